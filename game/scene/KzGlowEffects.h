// Effects of light that stay with an object or a point: the glow around an
// object or a character for a lifetime, the emitter on the hero, and the
// particle effect whose one held particle swings in size.
#pragma once

#include "game/frame/KzValueAnimator.h"
#include "game/frame/KzVector.h"
#include "game/scene/KzEffect.h"
#include "game/scene/KzParticleSystem.h"

#include <cstdint>

class KzCharacter;

// A glow of a colour around an object (centred raised by a lift) for a
// lifetime in ms (0 or less: until ended), fading out over its last half
// second; End fades it out over ms from now.
class KzObjectGlowEffect : public KzEffect {
public:
    static constexpr int32_t kFadeMs = 500;
    static constexpr double kSize = 3.0;

    KzObjectGlowEffect(KzWorldObject* object, const KzVector& colour, int32_t lifetime, double size = kSize,
                       double lift = 0.0);

    bool Update() override;
    void Draw() override;
    void End(int32_t ms);

    KzVector colour;
    double size;
    double lift;
    double intensity = 0.6;
    int32_t left;    // ms of its life left
    int32_t fadeMs;  // the fade at its end
    int32_t forever; // no lifetime: it lasts until ended
};

// The same around a character, centred at its middle.
class KzActorGlowEffect : public KzObjectGlowEffect {
public:
    static constexpr double kMiddle = 5.0;
    static constexpr double kActorSize = 4.0;

    KzActorGlowEffect(KzCharacter* actor, const KzVector& colour, int32_t lifetime);
};

// A spell's lasting effect on a character (KzCharacter::SetSpellEffect): a
// glow in the spell's colour until the effect is ended.
class KzSpellGlowEffect : public KzActorGlowEffect {
public:
    KzSpellGlowEffect(KzCharacter* actor, int32_t spell, const KzVector& colour)
        : KzActorGlowEffect(actor, colour, 0), spell(spell) {}

    // Still shown (not fading out after End).
    bool Lasting() const { return forever != 0; }

    int32_t spell;
};

// Droplets of a colour falling about the hero's character for a lifetime
// (0 or less: until deleted), a particle for every 5 ms of frame time.
class KzObjectEmitterEffect : public KzEffect {
public:
    KzObjectEmitterEffect(KzCharacter* character, const KzVector& colour, int32_t lifetime);

    bool Update() override;

    KzVector colour;
    int32_t left;
    int32_t forever;
};

// One held glow particle at a point or following an object: its drawn
// size is size times the swing's value, which runs from low to high and
// back for ever. A size of 0 hides it.
class KzParticleEffect : public KzEffect {
public:
    KzParticleEffect(const KzVector& point, const KzVector& colour, double size, double low, double high,
                     double rate);
    KzParticleEffect(KzWorldObject* object, const KzVector& colour, double size, double low, double high,
                     double rate);
    // Lets go of its particle.
    ~KzParticleEffect() override;

    bool Update() override;

    KzVector point;
    KzVector colour;
    double size;
    KzValueAnimator swing;

private:
    KzParticleHandle particle;
};
