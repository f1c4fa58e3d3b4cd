// The game's one pool of 1024 short-lived points of light (sparks, drops,
// puffs, bubbles, glows and streaks) and the 37 emitters that scatter them.
// A particle is created by an emitter, or taken one at a time with Alloc and
// filled by its taker; after that it lives on its own until its life runs
// out. Update moves every live particle by the frame time and works out its
// screen rectangle in the current room view; Draw adds it to the locked
// frame against the depth map; Clear (the room teardown) frees them all.
//
// Scene modules call the emitters by slot through the pointer the engine
// interface hands them, so the 37 virtual operations keep their order; the
// virtual destructor is declared after them, so that they keep their slots.
// They read and write the KzParticle fields directly.
//
// An effect that rewrites one record every frame holds it through a
// KzParticleHandle, which turns null once the record is no longer its own
// (freed by Update or Clear, or handed to someone else), so that it never
// writes a record after that.
#pragma once

#include "game/frame/KzVector.h"

#include <cstdint>

class KzGame;
class KzWorldObject;

// Particle kinds, motion kinds and ageing modes.
enum KzParticleKind : int8_t { kKzDot = 0, kKzStreak = 1, kKzGlow = 2, kKzRing = 3, kKzTallRing = 4 };
enum KzParticleMotion : int8_t { kKzFree = 0, kKzOrbit = 1, kKzDrag = 2, kKzHarmful = 3 };
enum KzParticleAgeing : int8_t { kKzAgeNone = 0, kKzFade = 1, kKzTwinkle = 2, kKzFadeAndGrow = 3 };

// A motion parameter: a rate (orbit spin in radians per ms, drag per ms) or,
// for harmful particles, a whole number in its first four bytes (the hit
// amount per ms, the hit kind).
union KzParticleParam {
    double rate;
    int32_t value;
};
static_assert(sizeof(KzParticleParam) == 8);

struct KzParticle {
    int16_t inUse;
    int16_t visible; // this frame's Update found it on screen
    int8_t kind;
    int8_t motion;
    int8_t ageing;
    int8_t firstFrame; // 1 after Alloc; a streak is not shown in the frame of its first update
    int32_t life;      // ms left
    int32_t delay;     // ms before it starts; negative: started
    KzVector color;    // 0..1, larger saturates; never negative
    KzVector position;
    KzVector velocity;     // units per ms
    KzVector acceleration; // units per ms squared
    KzVector orbitCenter;
    KzVector orbitAxis;
    KzParticleParam motionParamA;
    KzParticleParam motionParamB;
    double intensity;
    // Radius of glows and rings; a streak keeps its tail's screen point here.
    double size;
    // Sharpness of rings, or the pulse phase of a twinkle; a streak keeps its
    // head's screen point here.
    double shapeParam;
    KzVector prevCameraPos;
    KzVector cameraPos;
    int32_t screenRect[4]; // left, top, right, bottom (exclusive), in the view
};

class KzParticleSystem;

// A record one owner keeps rewriting. Get is null once the record has been
// freed or handed out again; Release frees it while it is still the owner's.
class KzParticleHandle {
public:
    KzParticleHandle() = default;
    KzParticle* Get() const;
    void Release();
    explicit operator bool() const { return Get() != nullptr; }

private:
    friend class KzParticleSystem;
    KzParticleSystem* system = nullptr;
    int32_t index = -1;
    uint32_t serial = 0;
};

class KzParticleSystem {
public:
    static constexpr int32_t kCount = 1024;
    // Nearer than this in camera space a particle is not shown.
    static constexpr double kNearLimit = 5.0; // the same as kKzNearLimit

    KzParticleSystem();
    KzParticleSystem(const KzParticleSystem&) = delete;
    KzParticleSystem& operator=(const KzParticleSystem&) = delete;

    // The emitters, in slot order. Each takes its particles with Alloc,
    // stops at the first null and returns 0 then (the particles made stay);
    // otherwise it returns its round count or its fixed count. Positions,
    // directions and colours are KzVector (a colour is red, green, blue).
    virtual int32_t EmitRedSpray(const KzVector* position, int32_t amount);                           // 0
    virtual int32_t EmitTintedSpray(const KzVector* position, const KzVector* color, int32_t amount); // 1
    virtual int32_t EmitBurst(const KzVector* position, const KzVector* color, double power,
                              int32_t amount); // 2
    virtual int32_t EmitFloatingBurst(const KzVector* position, const KzVector* color, double power,
                                      int32_t amount);                      // 3
    virtual int32_t EmitDustPuff(const KzVector* position, int32_t amount); // 4
    virtual int32_t EmitDriftingBubbles(const KzVector* position, double vx, double vy,
                                        int32_t amount);                                           // 5
    virtual int32_t EmitRisingMotes(const KzVector* position, int32_t amount);                     // 6
    virtual int32_t EmitBubbleCloud(const KzVector* position, int32_t amount);                     // 7
    virtual int32_t EmitFountain(const KzVector* position, int32_t amount, const KzVector* color); // 8
    virtual int32_t EmitPaleCone(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                 int32_t amount); // 9
    virtual int32_t EmitPaleConeSkewed(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                       int32_t amount); // 10
    virtual int32_t EmitYellowCone(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                   int32_t amount); // 11
    virtual int32_t EmitArcingJet(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                  int32_t amount); // 12
    virtual int32_t EmitYellowJet(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                  int32_t amount); // 13
    virtual int32_t EmitYellowJetB(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                   int32_t amount); // 14
    virtual int32_t EmitBlueJet(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                int32_t amount); // 15
    virtual int32_t EmitBlueJetB(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                 int32_t amount); // 16
    virtual int32_t EmitTealJet(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                int32_t amount); // 17
    virtual int32_t EmitTrailPuffs(const KzVector* position, const KzVector* velocity, const KzVector* color,
                                   int32_t amount);                                                   // 18
    virtual int32_t EmitRedDrips(const KzVector* position, const KzVector* velocity, int32_t amount); // 19
    virtual int32_t EmitTintedDrips(const KzVector* position, const KzVector* velocity, const KzVector* color,
                                    int32_t amount);                                                    // 20
    virtual int32_t EmitSmokeTrail(const KzVector* position, const KzVector* velocity, int32_t amount); // 21
    // No caller in the game or the rooms.
    virtual int32_t EmitSparkleRing(const KzVector* position, const KzVector* velocity, int32_t amount); // 22
    virtual int32_t EmitSparkleRingSpread(const KzVector* position, const KzVector* velocity,
                                          int32_t amount);                                               // 23
    virtual int32_t EmitBubbleTrail(const KzVector* position, const KzVector* velocity, int32_t amount); // 24
    // No caller in the game or the rooms.
    virtual int32_t EmitTorus(const KzVector* centre, const KzVector* axis, double r0, double r1,
                              double axialSpeed, double radialSpeed); // 25
    virtual int32_t EmitStreakFan(const KzVector* position, double dx, double dy,
                                  const KzVector* color);                                                // 26
    virtual int32_t EmitWhirlwind(const KzVector* position, int32_t lifeBase);                           // 27
    virtual int32_t EmitWhirlpool(const KzVector* position, int32_t lifeBase);                           // 28
    virtual int32_t EmitTrailSparks(const KzVector* position, const KzVector* velocity, int32_t amount); // 29
    virtual int32_t EmitCircleSwirl(const KzVector* position, const KzVector* color);                    // 30
    virtual int32_t EmitImplosion(const KzVector* centre, const KzVector* color);                        // 31
    virtual int32_t EmitFallingGlitter(const KzVector* position);                                        // 32
    // Around a model object's position raised by 7 (nothing for another
    // kind of object).
    virtual int32_t EmitGlitterOnObject(KzWorldObject* object, const KzVector* color); // 33
    virtual int32_t EmitBeamSparks(const KzVector* from, const KzVector* to, int32_t unused,
                                   int32_t amount);                                                // 34
    virtual int32_t EmitDroplets(const KzVector* position, const KzVector* color, int32_t amount); // 35
    virtual int32_t EmitRedSpatter(const KzVector* position);                                      // 36
    virtual ~KzParticleSystem();

    // The names the rooms use for some of the emitters above.
    int32_t Burst(const KzVector* position, const KzVector* color, double power, int32_t amount) {
        return EmitBurst(position, color, power, amount);
    }
    int32_t EmitBubbles(const KzVector* position, int32_t amount) {
        return EmitRisingMotes(position, amount);
    }
    int32_t EmitRisingSpray(const KzVector* position, int32_t amount, const KzVector* color) {
        return EmitFountain(position, amount, color);
    }
    int32_t EmitTinted(const KzVector* position, const KzVector* velocity, const KzVector* color,
                       int32_t amount) {
        return EmitTrailPuffs(position, velocity, color, amount);
    }
    int32_t EmitSparks(const KzVector* position, const KzVector* velocity, int32_t amount) {
        return EmitSmokeTrail(position, velocity, amount);
    }
    int32_t EmitAroundObject(KzWorldObject* object, const KzVector* color) {
        return EmitGlitterOnObject(object, color);
    }

    // The first free record by index, taken with kind and the start values
    // (motion and ageing 0, delay -1, intensity, size and shape 1.0); null
    // when all 1024 are taken. The taker sets life, colour, position,
    // velocity and acceleration before the next Update.
    KzParticle* Alloc(int8_t kind);
    // The same, held by its taker (an invalid handle when none is free).
    KzParticleHandle Hold(int8_t kind);
    // Moves every live particle by the game's frame time through the current
    // room view and marks its screen rectangle dirty there.
    void Update();
    // Draws what this frame's Update found on screen; the frame surface must
    // be locked.
    void Draw();
    // Frees every record at once, held ones included.
    void Clear();

    // Records taken.
    int32_t LiveCount() const;

    // The fields scene modules read, in order.
    KzParticle* pool;
    double sinTable[256];   // sin(i pi / 128)
    double cosTable[256];   // cos(i pi / 128)
    double pulseTable[256]; // 1 + 10 exp(-100 (i / 128 - 1)^2)

private:
    friend class KzParticleHandle;
    // RandomInclusive of the game (0 to n).
    int32_t R(int32_t n) const;
    double FrameMs() const;
    // Emitter building blocks (KzParticleEmitters.cpp).
    KzParticle* Take(int8_t kind);
    void Spray(KzParticle& p);
    int32_t Bursts(const KzVector* position, const KzVector* color, double power, int32_t amount,
                   bool falling);
    KzVector Tint(const KzVector& c) const;
    KzVector Jitter(double j) const;
    KzVector Behind(const KzVector& p, const KzVector& v) const;
    KzVector Sphere(int32_t a, int32_t b) const;
    int32_t Cone(const KzVector* origin, const KzVector* direction, int32_t hitAmount, int32_t amount,
                 bool skewed, const KzVector& dot, const KzVector& glow, int32_t hitKind);
    int32_t Jet(const KzVector* origin, const KzVector* direction, int32_t hitAmount, int32_t amount,
                const KzVector (&colours)[4], int32_t hitKind);
    int32_t Glitter(const KzVector& at, const KzVector* color, int32_t rounds, bool withGlows);
    int32_t SparkleRings(const KzVector* position, const KzVector* velocity, int32_t amount, bool spread);
    int32_t Whirl(const KzVector* position, int32_t lifeBase, bool pool);
    void Hurt(KzParticle& p, int32_t ms);

    uint32_t serials[kCount]; // bumped whenever a record changes hands
};

// The game's particle system while it exists.
extern KzParticleSystem* gKzParticleSystem;

void KzCreateParticleSystem(KzGame& game);
void KzDestroyParticleSystem(KzGame& game);
