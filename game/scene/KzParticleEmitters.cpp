// The 37 emitters. Each is one loop of rounds; every random draw R(n) is a
// separate RandomInclusive(n) of the game, angles are indices into the
// 256-entry tables (pi / 128 apart), and a particle takes the values Alloc
// gives it unless its recipe names another.
#include "game/scene/KzParticleSystem.h"

#include "game/scene/KzLightDraw.h"
#include "game/world/KzModelObject.h"

#include <cmath>

namespace {

// Harmful glows: one in every 32 rounds of the cones and jets, the first
// included.
bool iHarmfulRound(int32_t round) {
    // Tests the low five bits, so 100 rounds give four harmful ones: 0, 32, 64 and 96. The count
    // starts again at 0 in each call, so a call that runs even one round makes a harmful glow;
    // calling a cone with amount 2 once per frame makes one each time.
    return (round & 31) == 0;
}

// A vector at right angles to w: in the dot product with w the six terms cancel in pairs. It is
// quadratic in w and not of unit length, so {1, 0, 0} gives {0, 0, 1} but {2, 0, 0} gives {0, 0,
// 4}. Callers that need a unit vector pass it through iUnit.
KzVector iSide(const KzVector& w) {
    return {w.y * w.y - w.x * w.z, w.z * w.z - w.x * w.y, w.x * w.x - w.y * w.z};
}

// The vector divided by its length; a zero (or not finite) vector stays as
// it is, so that no NaN reaches a particle.
KzVector iUnit(const KzVector& v) {
    const double length = v.Length();
    return length > 0.0 && std::isfinite(length) ? v.Divide(length) : v;
}

// W along v, U = side(W), V = W x U, each of unit length.
struct Frame {
    // The members are initialised in the order they are declared, and u needs w while v needs
    // both, so w, u, v must stay declared in that order. Along {0, 0, 5} gives w = {0, 0, 1}, u =
    // {0, 1, 0} and v = {-1, 0, 0}. A zero vector leaves all three zero, and offsets built from
    // them vanish.
    explicit Frame(const KzVector& along) : w(iUnit(along)), u(iUnit(iSide(w))), v(iUnit(w.Cross(u))) {}
    KzVector w, u, v;
};

// motion holds one mode at a time, so a harmful particle cannot also drag or orbit. The two
// parameters are shared between modes as well: drag keeps its rate in motionParamB and orbit in
// motionParamA. The cones and jets that call this set no other motion.
void iMakeHarmful(KzParticle& p, int32_t hitAmount, int32_t hitKind) {
    p.motion = kKzHarmful;
    p.motionParamA.value = hitAmount;
    p.motionParamB.value = hitKind;
}

// Indexed by R(3), which draws 0 to 3; a change in the number of colours has to be matched there.
const KzVector kWhirlColours[4] = {{0.35, 0.25, 0.1}, {0.3, 0.3, 0.3}, {0.4, 0.3, 0.15}, {0.2, 0.2, 0.2}};
// Picked by i & 3, so the sparks go through the four in turn and the table must keep four entries;
// kBeamSparkColours is used the same way.
const KzVector kTrailSparkColours[4] = {{1, 1, 0.5}, {1, 1, 0}, {0.5, 1, 0}, {0, 1, 0}};
const KzVector kBeamSparkColours[4] = {{1, 1, 0.1}, {0.5, 1, 0.1}, {0.5, 1, 0.5}, {1, 1, 1}};

// Eight sizes in rotation, 0.02 to 0.16: round 0 gives 0.02, round 7 gives 0.16 and round 8 is
// back at 0.02. It makes no random draw.
double iBubbleSize(int32_t i) {
    return ((i & 7) + 1) * 0.02;
}

} // namespace

// Clears the motion vectors so that a recipe can leave them out: the floating burst relies on the
// zero acceleration, and the plain sparkle ring and the droplets on the zero velocity. Other
// fields keep what Alloc set. Null comes back when Alloc gives no particle, and the emitters then
// stop and return 0.
KzParticle* KzParticleSystem::Take(int8_t kind) {
    KzParticle* p = Alloc(kind);
    if (p != nullptr) {
        p->velocity = {};
        p->acceleration = {};
    }
    return p;
}

// Fills in velocity, acceleration and life; position, colour and size are left to the caller. The
// horizontal speed reaches 0.0102 units per ms in a random direction, the vertical one runs from
// -0.01024 to 0.0102, and life is 500 to 755 ms.
void KzParticleSystem::Spray(KzParticle& p) {
    const int32_t a = R(255);
    const double s = R(255) * 0.00004;
    p.velocity = {s * cosTable[a], s * sinTable[a], (R(511) - 256) * 0.00004};
    p.acceleration = {0.0, 0.0, -0.00002};
    p.life = R(255) + 500;
}

// Scales each channel by its own factor between 0.75 and 1.68, so the hue shifts along with the
// brightness. Nothing is clamped here: a channel of 1.0 can come out as 1.68, while a channel of 0
// stays 0.
KzVector KzParticleSystem::Tint(const KzVector& c) const {
    const double r = c.x * (0.75 + R(31) * 0.03);
    const double g = c.y * (0.75 + R(31) * 0.03);
    return {r, g, c.z * (0.75 + R(31) * 0.03)};
}

// An offset of -15 to 16 steps of j on each axis, drawn in the order x, y, z. With j = 0.02 that
// is -0.3 to 0.32.
KzVector KzParticleSystem::Jitter(double j) const {
    const double x = (R(31) - 15) * j;
    const double y = (R(31) - 15) * j;
    return {x, y, (R(31) - 15) * j};
}

// Steps back along the path by up to 0.93 of a frame, which spreads a moving emitter's particles
// over the gap since the last frame instead of bunching them at p. In a 20 ms frame the largest
// draw gives 31 * 20 * 0.03 = 18.6 ms of travel. With zero velocity the result is p.
KzVector KzParticleSystem::Behind(const KzVector& p, const KzVector& v) const {
    return p.Subtract(v.Multiply(R(31) * FrameMs() * 0.03));
}

// A unit direction from two table indices: a turns about the vertical and b is the angle from
// straight up, so b = 0 points up, 64 is level and 127 is almost straight down. Equal steps of b
// crowd the directions towards the two poles.
KzVector KzParticleSystem::Sphere(int32_t a, int32_t b) const {
    return {sinTable[b] * cosTable[a], sinTable[b] * sinTable[a], cosTable[b]};
}

// Slots 0 and 36 and the tinted spray: rounds of dot, dot, glow sprayed from
// the position.
int32_t KzParticleSystem::EmitRedSpray(const KzVector* position, int32_t amount) {
    const KzVector red{0.8, 0.0, 0.0};
    // The address of a local is enough, because the colour is copied into each particle before the
    // call returns.
    return EmitTintedSpray(position, &red, amount);
}

int32_t KzParticleSystem::EmitTintedSpray(const KzVector* position, const KzVector* color, int32_t amount) {
    if (position == nullptr || color == nullptr) {
        return 0;
    }
    // A round makes three particles but stands for two of amount, so amount 10 gives 5 rounds, 15
    // particles and a return value of 5. An amount of 1 makes nothing.
    const int32_t rounds = amount >> 1;
    for (int32_t i = 0; i < rounds; ++i) {
        for (int k = 0; k < 3; ++k) {
            KzParticle* p = Take(k < 2 ? kKzDot : kKzGlow);
            if (p == nullptr) {
                // Running out of particles ends the whole emitter with 0, although the particles
                // filled so far are not taken back. A return of 0 therefore does not prove that
                // nothing was emitted. The other emitters do the same.
                return 0;
            }
            p->position = *position;
            Spray(*p);
            if (k < 2) {
                p->color = *color;
            } else {
                p->size = 0.08 + R(255) * 0.0005;
                // The glow gets the tint at three eighths, so red 0.8 becomes 0.3 behind the
                // full-strength dots.
                p->color = color->Multiply(0.375);
            }
        }
    }
    return rounds;
}

// Slots 2 and 3: dots in every direction at equal steps of angle, speeds
// from 0 to power x 0.00595 units per ms; stronger bursts fall faster.
int32_t KzParticleSystem::Bursts(const KzVector* position, const KzVector* color, double power,
                                 int32_t amount, bool falling) {
    if (position == nullptr || color == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < amount; ++i) {
        KzParticle* p = Take(kKzDot);
        if (p == nullptr) {
            return 0;
        }
        p->position = *position;
        const int32_t a = R(255), b = R(127), c = R(127);
        // c sets the speed and b the angle from the vertical, so one draw of each gives the whole
        // vector. With power 1 and c = 127 the speed is 127 * 0.000046875 = 0.00595; h is the part
        // of it that lies in the horizontal plane.
        const double e = power * 0.000046875 * c;
        const double h = e * sinTable[b];
        p->velocity = {h * cosTable[a], h * sinTable[a], e * cosTable[b]};
        // Without falling the acceleration stays at the zero set by Take, and the dots fly
        // straight.
        if (falling) {
            p->acceleration = {0.0, 0.0, -0.00001 * power};
        }
        // Stronger bursts also last longer: power 1 gives 500 to 755 ms and power 5 gives 900 to
        // 1155 ms. The limit of 1 << 30 leaves room for the other terms, 655 at most, within
        // int32_t.
        p->life = R(255) + KzTruncClamped(100.0 * power, 1 << 30) + 400;
        p->color = Tint(*color);
    }
    // A zero or negative amount skips the loop and is reported as 0.
    return amount > 0 ? amount : 0;
}

int32_t KzParticleSystem::EmitBurst(const KzVector* position, const KzVector* color, double power,
                                    int32_t amount) {
    return Bursts(position, color, power, amount, true);
}

int32_t KzParticleSystem::EmitFloatingBurst(const KzVector* position, const KzVector* color, double power,
                                            int32_t amount) {
    return Bursts(position, color, power, amount, false);
}

int32_t KzParticleSystem::EmitDustPuff(const KzVector* position, int32_t amount) {
    if (position == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < amount; ++i) {
        KzParticle* p = Take(kKzDot);
        if (p == nullptr) {
            return 0;
        }
        p->position = *position;
        const int32_t a = R(255), b = R(127);
        // d reaches 0.00595. As the cosine has 1 added to it, the upward speed runs from 0 to 2 *
        // d, and the acceleration set below is what brings the dust down again.
        const double d = R(127) * 0.000046875;
        // Never downwards.
        p->velocity = {d * sinTable[b] * cosTable[a], d * sinTable[b] * sinTable[a], d * (cosTable[b] + 1.0)};
        p->acceleration = {0.0, 0.0, -0.00001};
        p->life = R(255) + 500;
        p->color = {0.52, 0.38, 0.15};
    }
    return amount > 0 ? amount : 0;
}

int32_t KzParticleSystem::EmitDriftingBubbles(const KzVector* position, double vx, double vy,
                                              int32_t amount) {
    if (position == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < amount; ++i) {
        KzParticle* p = Take(kKzRing);
        if (p == nullptr) {
            return 0;
        }
        // Drag reads its rate from motionParamB, so the two lines belong together. The sideways
        // speed is the caller's and the same for the whole batch; the random part is in the rise,
        // the start position and the delay.
        p->motion = kKzDrag;
        p->motionParamB.rate = 0.003;
        const double x = (R(31) - 15) * 0.05, y = (R(31) - 15) * 0.05;
        // x and y are drawn beforehand and z inside the braces, so the draws keep the order x, y,
        // z. The cloud is up to 0.8 across each horizontal axis but only about 0.05 up or down.
        p->position = position->Add({x, y, (R(31) - 15) * 0.003});
        p->velocity = {vx, vy, 0.0009 + R(31) * 0.00003};
        p->life = R(1023) + 2000;
        p->delay = R(127);
        p->color = {0.0, 0.5, 1.0};
        p->shapeParam = 2.0;
        p->size = iBubbleSize(i);
    }
    return amount > 0 ? amount : 0;
}

int32_t KzParticleSystem::EmitRisingMotes(const KzVector* position, int32_t amount) {
    if (position == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < amount; ++i) {
        KzParticle* p = Take(kKzDot);
        if (p == nullptr) {
            return 0;
        }
        const double x = (R(31) - 15) * 0.02;
        p->position = position->Add({x, (R(31) - 15) * 0.02, 0.0});
        // A steady rise of 0.0009 to 0.00183 units per ms with no acceleration. Over a life of at
        // least 10000 ms a mote climbs 9 units or more.
        p->velocity = {0.0, 0.0, 0.0009 + R(31) * 0.00003};
        p->life = R(2048) + 10000;
        p->color = {0.0, 1.0, 1.0};
    }
    return amount > 0 ? amount : 0;
}

int32_t KzParticleSystem::EmitBubbleCloud(const KzVector* position, int32_t amount) {
    if (position == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < amount; ++i) {
        KzParticle* p = Take(kKzRing);
        if (p == nullptr) {
            return 0;
        }
        const double x = (R(31) - 15) * 0.05, y = (R(31) - 15) * 0.05;
        p->position = position->Add({x, y, (R(31) - 15) * 0.003});
        // Unlike the drifting bubbles these start in random directions at up to 0.00508 units per
        // ms, and the upward acceleration then makes the cloud rise.
        const double s = R(127) * 0.00004;
        const int32_t a = R(255), b = R(127);
        p->velocity = Sphere(a, b).Multiply(s);
        p->acceleration = {0.0, 0.0, 0.000004}; // rising
        p->motion = kKzDrag;
        p->motionParamB.rate = 0.003;
        p->life = R(1023) + 2000;
        p->delay = R(127);
        p->color = {0.0, 0.5, 1.0};
        p->shapeParam = 2.0;
        p->size = iBubbleSize(i);
    }
    return amount > 0 ? amount : 0;
}

int32_t KzParticleSystem::EmitFountain(const KzVector* position, int32_t amount, const KzVector* color) {
    if (position == nullptr || color == nullptr) {
        return 0;
    }
    const int32_t rounds = amount >> 1;
    for (int32_t i = 0; i < rounds; ++i) {
        for (int k = 0; k < 2; ++k) {
            KzParticle* p = Take(k == 0 ? kKzDot : kKzGlow);
            if (p == nullptr) {
                return 0;
            }
            p->position = *position;
            const int32_t a = R(255);
            const double s = R(255) * 0.00008;
            // The upward speed is 0.02048 to 0.04088 units per ms. Against a fall of 0.00005 per
            // ms it is used up after about 410 to 818 ms, and life is at least 1000 ms, so each
            // particle is already coming down when it ends.
            p->velocity = {s * cosTable[a], s * sinTable[a], (R(255) + 256) * 0.00008};
            p->acceleration = {0.0, 0.0, -0.00005};
            p->life = R(511) + 1000;
            p->color = *color;
            if (k == 1) {
                p->size = 0.08 + R(255) * 0.0005;
            }
        }
    }
    return rounds;
}

// Slots 9-11: rounds of dot and glow spread in a cone along D from the
// origin (U = side(D) and V = D x U, not normalised, or the skewed side of
// slot 10).
int32_t KzParticleSystem::Cone(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                               int32_t amount, bool skewed, const KzVector& dot, const KzVector& glow,
                               int32_t hitKind) {
    if (origin == nullptr || direction == nullptr) {
        return 0;
    }
    const KzVector& d = *direction;
    const KzVector u =
        skewed ? KzVector{d.y * d.y - d.x * d.z, d.z * d.z - d.x * d.z, d.x * d.x - d.y * d.y} : iSide(d);
    // For a d of unit length iSide's u and this v are equally long and the cone is round. For
    // another length v is longer than u by that factor: {2, 0, 0} gives u = {0, 0, 4} and v = {0,
    // -8, 0}. The length of direction thus changes the shape and width of the cone as well as its
    // speed.
    const KzVector v = d.Cross(u);
    const int32_t rounds = amount >> 1;
    for (int32_t i = 0; i < rounds; ++i) {
        for (int k = 0; k < 2; ++k) {
            KzParticle* p = Take(k == 0 ? kKzDot : kKzGlow);
            if (p == nullptr) {
                return 0;
            }
            // Starts are scattered over the first 1.275 lengths of d, so the cone is already drawn
            // out in its first frame.
            p->position = origin->Add(d.Multiply(R(255) * 0.005));
            const int32_t a = R(255);
            const double m = R(255) * 0.001;
            // m, at most 0.255, is the sideways share and a the angle round the axis. The final
            // 0.03 turns the sum into units per ms, so a unit d flies at 0.03 along the axis.
            p->velocity = d.Add(u.Multiply(m * cosTable[a])).Add(v.Multiply(m * sinTable[a])).Multiply(0.03);
            p->life = R(511) + 1000;
            if (k == 0) {
                p->color = dot;
            } else {
                p->size = 0.08 + R(255) * 0.0005;
                p->color = glow;
                // The test sits in the glow branch, so the dots of a harmful round do no harm:
                // amount 128 makes 64 rounds and two harmful glows, in rounds 0 and 32.
                if (iHarmfulRound(i)) {
                    iMakeHarmful(*p, hitAmount, hitKind);
                }
            }
        }
    }
    return rounds;
}

int32_t KzParticleSystem::EmitPaleCone(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                       int32_t amount) {
    // Passes the dot colour, then the glow colour, then the hit kind that goes into the harmful
    // glows.
    return Cone(origin, direction, hitAmount, amount, false, {1, 1, 1}, {0.42, 0.56, 0.7}, 101505);
}

int32_t KzParticleSystem::EmitPaleConeSkewed(const KzVector* origin, const KzVector* direction,
                                             int32_t hitAmount, int32_t amount) {
    return Cone(origin, direction, hitAmount, amount, true, {1, 1, 1}, {0.42, 0.56, 0.7}, 101505);
}

int32_t KzParticleSystem::EmitYellowCone(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                         int32_t amount) {
    return Cone(origin, direction, hitAmount, amount, false, {1, 1, 0}, {0.7, 0.21, 0}, 101710);
}

int32_t KzParticleSystem::EmitArcingJet(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                        int32_t amount) {
    if (origin == nullptr || direction == nullptr) {
        return 0;
    }
    const KzVector& d = *direction;
    // The direction is normalised for the speed, so the jet leaves at 0.03 units per ms whatever
    // the length of d; the start positions below still use d as given. A zero direction leaves
    // just the random part of the velocity.
    const KzVector n = iUnit(d).Multiply(0.03);
    const int32_t rounds = amount >> 1;
    for (int32_t i = 0; i < rounds; ++i) {
        for (int k = 0; k < 2; ++k) {
            KzParticle* p = Take(k == 0 ? kKzDot : kKzGlow);
            if (p == nullptr) {
                return 0;
            }
            p->position = origin->Add(d.Multiply(R(255) * 0.005));
            const double x = (R(255) - 128) * 0.00004, y = (R(255) - 128) * 0.00004;
            p->velocity = n.Add({x, y, (R(255) - 128) * 0.00004});
            // The fall bends the path into an arc: after 600 ms the downward speed matches the
            // jet's own 0.03. The jets made by Jet have no such pull and stay straight.
            p->acceleration = {0.0, 0.0, -0.00005};
            p->life = R(511) + 1000;
            if (k == 0) {
                p->color = {0.2, 1.0, 0.2};
            } else {
                p->size = 0.1 + R(255) * 0.0008;
                p->color = {0.28, 0.56, 0.07};
                if (iHarmfulRound(i)) {
                    iMakeHarmful(*p, hitAmount, 101700);
                }
            }
        }
    }
    return rounds;
}

// Slots 13-17: rounds of dot, streak, glow and a second glow (harmful every
// 32nd round) along D; colours in that order.
int32_t KzParticleSystem::Jet(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                              int32_t amount, const KzVector (&colours)[4], int32_t hitKind) {
    if (origin == nullptr || direction == nullptr) {
        return 0;
    }
    const KzVector& d = *direction;
    const KzVector n = iUnit(d).Multiply(0.03);
    // The index k picks both the kind here and the entry of colours, so the two arrays have to
    // stay in the same order. Only k = 3 can turn harmful; the glow at k = 2 is there for its
    // looks.
    constexpr int8_t kKinds[4] = {kKzDot, kKzStreak, kKzGlow, kKzGlow};
    // Four particles to a round, so the total is amount rounded down to a multiple of 4: amount
    // 130 gives 32 rounds and 128 particles, of which one is harmful. Below 4 nothing is emitted.
    const int32_t rounds = amount >> 2;
    for (int32_t i = 0; i < rounds; ++i) {
        for (int k = 0; k < 4; ++k) {
            KzParticle* p = Take(kKinds[k]);
            if (p == nullptr) {
                return 0;
            }
            p->position = origin->Add(d.Multiply(R(255) * 0.005));
            const double x = (R(255) - 128) * 0.00003, y = (R(255) - 128) * 0.00003;
            // Each axis strays by -0.00384 to 0.00381 from the common velocity, about an eighth of
            // the speed at most.
            p->velocity = n.Add({x, y, (R(255) - 128) * 0.00003});
            p->life = R(511) + 1000;
            p->color = colours[k];
            if (k >= 2) {
                p->size = 0.1 + R(255) * 0.0008;
            }
            if (k == 3 && iHarmfulRound(i)) {
                iMakeHarmful(*p, hitAmount, hitKind);
            }
        }
    }
    return rounds;
}

namespace {
// In the order of k in Jet: dot, streak, plain glow, glow that can be harmful. The two glow
// colours are darker than the first two.
const KzVector kYellowJet[4] = {{1, 0.9, 0}, {1, 0.5, 0}, {0.56, 0.42, 0.07}, {0.56, 0.21, 0}};
const KzVector kBlueJet[4] = {{0, 0.9, 1}, {0, 0.5, 1}, {0.07, 0.42, 0.56}, {0, 0.21, 0.56}};
const KzVector kTealJet[4] = {{0, 1, 0.9}, {0, 1, 0.5}, {0.07, 0.56, 0.42}, {0, 0.56, 0.21}};
} // namespace

int32_t KzParticleSystem::EmitYellowJet(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                        int32_t amount) {
    // The paired emitters share a colour table and differ in the hit kind alone, so a change to
    // kYellowJet shows in both yellow jets and one to kBlueJet in both blue ones.
    return Jet(origin, direction, hitAmount, amount, kYellowJet, 101703);
}

int32_t KzParticleSystem::EmitYellowJetB(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                         int32_t amount) {
    return Jet(origin, direction, hitAmount, amount, kYellowJet, 101526);
}

int32_t KzParticleSystem::EmitBlueJet(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                      int32_t amount) {
    return Jet(origin, direction, hitAmount, amount, kBlueJet, 101704);
}

int32_t KzParticleSystem::EmitBlueJetB(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                       int32_t amount) {
    return Jet(origin, direction, hitAmount, amount, kBlueJet, 101708);
}

int32_t KzParticleSystem::EmitTealJet(const KzVector* origin, const KzVector* direction, int32_t hitAmount,
                                      int32_t amount) {
    return Jet(origin, direction, hitAmount, amount, kTealJet, 101709);
}

int32_t KzParticleSystem::EmitTrailPuffs(const KzVector* position, const KzVector* velocity,
                                         const KzVector* color, int32_t amount) {
    if (position == nullptr || velocity == nullptr || color == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < amount; ++i) {
        KzParticle* p = Take(kKzGlow);
        if (p == nullptr) {
            return 0;
        }
        // The position behind is stored before Jitter is called, so its single draw comes ahead of
        // Jitter's three. The emitter's velocity places the puff but is not handed on to it: the
        // puff itself sinks at 0.00032 to 0.00096 units per ms.
        const KzVector behind = Behind(*position, *velocity);
        p->position = behind.Add(Jitter(0.02));
        p->velocity = {0.0, 0.0, -(R(255) + 128) * 0.0000025};
        p->ageing = kKzFade;
        p->life = R(511) + 500;
        // Four sizes in turn, 0.1, 0.12, 0.14 and 0.16.
        p->size = 0.1 + (i & 3) * 0.02;
        p->color = *color;
    }
    return amount > 0 ? amount : 0;
}

int32_t KzParticleSystem::EmitRedDrips(const KzVector* position, const KzVector* velocity, int32_t amount) {
    const KzVector red{0.8, 0.0, 0.0};
    return EmitTintedDrips(position, velocity, &red, amount);
}

int32_t KzParticleSystem::EmitTintedDrips(const KzVector* position, const KzVector* velocity,
                                          const KzVector* color, int32_t amount) {
    if (position == nullptr || velocity == nullptr || color == nullptr) {
        return 0;
    }
    const int32_t rounds = amount >> 1;
    for (int32_t i = 0; i < rounds; ++i) {
        for (int k = 0; k < 2; ++k) {
            KzParticle* p = Take(k == 0 ? kKzDot : kKzGlow);
            if (p == nullptr) {
                return 0;
            }
            const KzVector behind = Behind(*position, *velocity);
            p->position = behind.Add(Jitter(0.02));
            // A constant sinking speed with no acceleration: over a life of 160 to 671 ms a drip
            // drops 0.16 to 0.67 units.
            p->velocity = {0.0, 0.0, -0.001};
            p->life = R(511) + 160;
            if (k == 0) {
                p->color = *color;
            } else {
                p->size = 0.08 + R(255) * 0.0005;
                p->color = color->Multiply(0.375);
            }
        }
    }
    return rounds;
}

int32_t KzParticleSystem::EmitSmokeTrail(const KzVector* position, const KzVector* velocity, int32_t amount) {
    if (position == nullptr || velocity == nullptr) {
        return 0;
    }
    const int32_t rounds = amount >> 1;
    for (int32_t i = 0; i < rounds; ++i) {
        for (int k = 0; k < 2; ++k) {
            // The glow comes first here, the reverse of the drips, so the k == 0 branch below is
            // the one that sets size and fading. The dots keep the ageing that Alloc gave them.
            KzParticle* p = Take(k == 0 ? kKzGlow : kKzDot);
            if (p == nullptr) {
                return 0;
            }
            const KzVector behind = Behind(*position, *velocity);
            p->position = behind.Add(Jitter(0.03));
            p->velocity = {0.0, 0.0, 0.0006};
            p->life = R(511) + 400;
            if (k == 0) {
                p->color = {0.3, 0.3, 0.3};
                p->ageing = kKzFade;
                p->size = 0.1 + (i & 3) * 0.04;
            } else {
                p->color = {0.7, 0.7, 0.7};
            }
        }
    }
    return rounds;
}

// Slots 22 and 23: dots on a ring across the path covered in the last
// frame; the spread ones fly apart from its axis.
int32_t KzParticleSystem::SparkleRings(const KzVector* position, const KzVector* velocity, int32_t amount,
                                       bool spread) {
    if (position == nullptr || velocity == nullptr) {
        return 0;
    }
    // Built once, since the whole batch shares one direction. With zero velocity u, v and the
    // travel are all zero, and the dots sit exactly on the position.
    const Frame f(*velocity);
    for (int32_t i = 0; i < amount; ++i) {
        KzParticle* p = Take(kKzDot);
        if (p == nullptr) {
            return 0;
        }
        const int32_t a = R(255);
        // A signed distance from the axis, -0.45 to 0.48; a negative one lands on the opposite
        // side of the circle. As it also takes small values, the dots fill the disc and not just
        // its rim.
        const double d = (R(31) - 15) * 0.03;
        // A point in time within the last frame: 0 is now and 255 is one full frame back.
        const double e = R(255) * FrameMs() / 255.0;
        const KzVector q = f.u.Multiply(cosTable[a] * d).Add(f.v.Multiply(sinTable[a] * d));
        p->position = position->Subtract(velocity->Multiply(e)).Add(q);
        p->life = R(255) + 256;
        if (!spread) {
            p->color = {1.0, 1.0, 0.5};
            // Skips the outward velocity, so a plain sparkle stays where it was placed.
            continue;
        }
        // q points away from the axis, so the speed grows with the distance: a dot 0.48 out leaves
        // at 0.0048 units per ms and one on the axis does not move.
        p->velocity = q.Multiply(0.01);
        // A single draw drives red and green together, so the colour slides from blue at t = 0 to
        // nearly white at t = 31.
        const int32_t t = R(31);
        p->color = {0.25 + 0.025 * t, 0.75 + t / 128.0, 1.0};
    }
    return amount > 0 ? amount : 0;
}

int32_t KzParticleSystem::EmitSparkleRing(const KzVector* position, const KzVector* velocity,
                                          int32_t amount) {
    return SparkleRings(position, velocity, amount, false);
}

int32_t KzParticleSystem::EmitSparkleRingSpread(const KzVector* position, const KzVector* velocity,
                                                int32_t amount) {
    return SparkleRings(position, velocity, amount, true);
}

int32_t KzParticleSystem::EmitBubbleTrail(const KzVector* position, const KzVector* velocity,
                                          int32_t amount) {
    if (position == nullptr || velocity == nullptr) {
        return 0;
    }
    const int32_t rounds = amount >> 1;
    for (int32_t i = 0; i < rounds; ++i) {
        for (int k = 0; k < 2; ++k) {
            KzParticle* p = Take(k == 0 ? kKzRing : kKzDot);
            if (p == nullptr) {
                return 0;
            }
            // Drawn anew for each particle, so the ring and the dot of one round do not lie
            // together.
            const KzVector behind = Behind(*position, *velocity);
            p->position = behind.Add(Jitter(0.03));
            p->velocity = {0.0, 0.0, 0.0009 + R(31) * 0.00003};
            p->life = R(511) + 1000;
            if (k == 0) {
                p->color = {0.0, 0.5, 1.0};
                p->shapeParam = 2.0;
                p->size = iBubbleSize(i);
            } else {
                p->color = {0.2, 0.8, 1.0};
            }
        }
    }
    return rounds;
}

int32_t KzParticleSystem::EmitTorus(const KzVector* centre, const KzVector* axis, double r0, double r1,
                                    double axialSpeed, double radialSpeed) {
    if (centre == nullptr || axis == nullptr) {
        return 0;
    }
    const Frame f(*axis);
    for (int32_t i = 0; i < 64; ++i) {
        KzParticle* p = Take(kKzDot);
        if (p == nullptr) {
            return 0;
        }
        // m is the angle round the axis and o the angle round the tube; u is the distance from the
        // middle of the tube, just under r1 at most. With r0 = 2 and r1 = 0.5 the dots lie between
        // about 1.5 and 2.5 from the axis.
        const int32_t m = R(255), o = R(255);
        const double u = R(255) * r1 / 256.0;
        const KzVector a = f.u.Multiply((u * cosTable[o] + r0) * cosTable[m]);
        const KzVector b = f.v.Multiply((r0 + u * cosTable[o]) * sinTable[m]);
        const KzVector c = f.w.Multiply(u * sinTable[o]);
        p->position = centre->Add(a).Add(b).Add(c);
        // a + b runs from the axis out to the dot, so radialSpeed is a rate per unit of distance:
        // 0.001 moves a dot 3 units out at 0.003 units per ms. axialSpeed goes with the unit
        // vector w and is a plain speed.
        p->velocity = a.Add(b).Multiply(radialSpeed).Add(f.w.Multiply(axialSpeed));
        p->motion = kKzOrbit;
        p->orbitCenter = *centre;
        p->orbitAxis = *axis;
        p->motionParamA.rate = 0.003;
        p->life = R(1023) + 1000;
        p->color = {0.0, 1.0, 0.0};
    }
    return 64;
}

int32_t KzParticleSystem::EmitStreakFan(const KzVector* position, double dx, double dy,
                                        const KzVector* color) {
    if (position == nullptr || color == nullptr) {
        return 0;
    }
    // A fan in the vertical plane across the direction.
    const KzVector h = iUnit({dy, -dx, 0.0});
    for (int32_t i = 0; i < 80; ++i) {
        // The first 20 rounds make a second streak, so 100 streaks are made while the return value
        // counts the 80 rounds.
        for (int k = 0; k < (i < 20 ? 2 : 1); ++k) {
            KzParticle* p = Take(kKzStreak);
            if (p == nullptr) {
                return 0;
            }
            p->position = *position;
            const int32_t a = R(255);
            // The first streak of a round is quick, 0.0072 to 0.0081, and together these form the
            // rim of the fan. The second takes 0 to 0.009 and fills the inside.
            const double speed = k == 0 ? (R(3) + 24) * 0.0003 : R(15) * 0.0006;
            // h is level and at right angles to {dx, dy}: a direction of {1, 0} gives h = {0, -1,
            // 0} and a fan in the y-z plane. If dx and dy are both 0, h is zero and the streaks
            // move straight up or down.
            p->velocity = {speed * cosTable[a] * h.x, speed * cosTable[a] * h.y, speed * sinTable[a]};
            p->life = R(511) + 500;
            p->color = *color;
        }
    }
    return 80;
}

// Slots 27 and 28: a funnel widening upwards, 12.8 units high, turning
// about the vertical through the position.
int32_t KzParticleSystem::Whirl(const KzVector* position, int32_t lifeBase, bool pool) {
    if (position == nullptr) {
        return 0;
    }
    // The pool makes a ring and a dot in each round, 800 particles in all, against 600 streaks for
    // the wind.
    const int32_t rounds = pool ? 400 : 600;
    for (int32_t i = 0; i < rounds; ++i) {
        for (int k = 0; k < (pool ? 2 : 1); ++k) {
            KzParticle* p = Take(!pool ? kKzStreak : k == 0 ? kKzRing : kKzDot);
            if (p == nullptr) {
                return 0;
            }
            const int32_t a = R(255);
            const double height = R(511) * 0.025;
            // The radius grows with the square of the height: 1.2 at the foot and up to about 4.6
            // at the top. The random factor also fills the space between, so the funnel is not a
            // bare shell.
            const double radius = 1.2 + height * height * R(255) * 0.000082;
            p->position = {position->x + radius * cosTable[a], position->y + radius * sinTable[a],
                           position->z + height};
            p->motion = kKzOrbit;
            // The centre is copied, so the funnel stays where it was made if the caller's position
            // changes later.
            p->orbitCenter = *position;
            p->orbitAxis = {0.0, 0.0, 1.0};
            p->motionParamA.rate = 0.008;
            p->life = lifeBase + R(pool ? 2047 : 4095);
            p->delay = R(1023);
            if (!pool) {
                p->color = kWhirlColours[R(3)];
            } else if (k == 0) {
                p->color = {0.0, 0.5, 1.0};
                p->shapeParam = 2.0;
                p->size = iBubbleSize(i);
            } else {
                p->color = {0.2, 0.8, 1.0};
            }
        }
    }
    return rounds;
}

int32_t KzParticleSystem::EmitWhirlwind(const KzVector* position, int32_t lifeBase) {
    return Whirl(position, lifeBase, false);
}

int32_t KzParticleSystem::EmitWhirlpool(const KzVector* position, int32_t lifeBase) {
    return Whirl(position, lifeBase, true);
}

int32_t KzParticleSystem::EmitTrailSparks(const KzVector* position, const KzVector* velocity,
                                          int32_t amount) {
    if (position == nullptr || velocity == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < amount; ++i) {
        KzParticle* p = Take(kKzDot);
        if (p == nullptr) {
            return 0;
        }
        const int32_t a = R(255);
        const double d = R(255) * 0.00156;
        const double e = R(255) * 0.00097;
        p->position = position->Add({d * cosTable[a], d * sinTable[a], e});
        // The sparks take on the emitter's velocity and travel along with it, unlike the trail
        // emitters that use Behind. The amount taken off, 0.000255 at most, makes them drop back a
        // little at different rates.
        p->velocity = velocity->Subtract({0.0, 0.0, R(255) * 0.000001});
        p->acceleration = {0.0, 0.0, -0.00001};
        p->life = R(255) + 500;
        p->color = kTrailSparkColours[i & 3];
    }
    return amount > 0 ? amount : 0;
}

int32_t KzParticleSystem::EmitCircleSwirl(const KzVector* position, const KzVector* color) {
    if (position == nullptr || color == nullptr) {
        return 0;
    }
    const KzVector& c = *position;
    for (int32_t i = 0; i < 128; ++i) {
        KzParticle* streak = Take(kKzStreak);
        if (streak == nullptr) {
            return 0;
        }
        const int32_t a = R(255);
        // Streaks start on a cylinder of radius 2.5, from 3.3 below the centre to 3.0 above it,
        // and circle its vertical axis. The dots below leave the centre in the horizontal plane
        // instead.
        streak->position = {c.x + 2.5 * cosTable[a], c.y + 2.5 * sinTable[a], c.z + (R(63) - 33) * 0.1};
        streak->motion = kKzOrbit;
        streak->orbitCenter = c;
        streak->orbitAxis = {0.0, 0.0, 1.0};
        streak->motionParamA.rate = 0.006;
        streak->ageing = kKzFade;
        streak->life = R(2047) + 200;
        streak->color = Tint(*color);
        KzParticle* dot = Take(kKzDot);
        if (dot == nullptr) {
            return 0;
        }
        dot->position = c;
        const int32_t b = R(255);
        const double e = R(15) * 0.003;
        dot->velocity = {e * cosTable[b], e * sinTable[b], 0.0};
        dot->life = R(511) + 500;
        dot->color = Tint(*color);
        // The limit of 16 also keeps the index 16 * i within the 256-entry tables, its last value
        // being 240. With these glows the full effect takes 128 * 2 + 16 = 272 particles, while
        // 128 is returned.
        if (i < 16) {
            KzParticle* glow = Take(kKzGlow);
            if (glow == nullptr) {
                return 0;
            }
            // Sixteen directions pi / 8 apart.
            glow->position = c;
            glow->velocity = KzVector{cosTable[16 * i], sinTable[16 * i], 0.0}.Multiply(0.024);
            glow->life = R(255) + 1000;
            glow->size = 0.2;
            glow->ageing = kKzFade;
            glow->color = Tint(*color);
        }
    }
    return 128;
}

int32_t KzParticleSystem::EmitImplosion(const KzVector* centre, const KzVector* color) {
    if (centre == nullptr || color == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < 256; ++i) {
        KzParticle* p = Take(i < 32 ? kKzGlow : kKzDot);
        if (p == nullptr) {
            return 0;
        }
        const int32_t a = R(255), b = R(127);
        const KzVector d = Sphere(a, b);
        // Reaches the centre after 800 ms.
        p->position = centre->Add(d.Multiply(7.0));
        // Distance, speed and life belong together: 7.0 / 0.00875 = 800. Changing one alone makes
        // the particles die short of the centre or fly past it.
        p->velocity = d.Multiply(-0.00875);
        p->life = 800;
        p->delay = R(127);
        p->color = Tint(*color);
        p->size = 0.2;
    }
    return 256;
}

// Slots 32 and 33: twinkling glitter falling from around a point. The
// vertical spread takes the cosine of b + 48, so it is lopsided.
int32_t KzParticleSystem::Glitter(const KzVector& at, const KzVector* color, int32_t rounds, bool withGlows) {
    // Stands in when color is null, as EmitFallingGlitter passes it.
    const KzVector grey{0.7, 0.7, 0.7};
    for (int32_t i = 0; i < rounds; ++i) {
        for (int k = 0; k < (withGlows ? 2 : 1); ++k) {
            KzParticle* p = Take(k == 0 ? kKzDot : kKzGlow);
            if (p == nullptr) {
                return 0;
            }
            const int32_t a = R(255), b = R(127);
            // b + 48 runs from 48 to 175 and stays within the table. The cosine there goes from
            // 0.38 through -1 to about -0.41, so most of the offsets point down.
            const KzVector d{sinTable[b] * cosTable[a], sinTable[b] * sinTable[a], cosTable[b + 48]};
            const double spread = R(127) * 0.01;
            // The start is spread up to 1.27 units around the point and then lowered by up to
            // 3.825, which makes a hanging curtain rather than a ball.
            p->position = at.Add(d.Multiply(spread)).Subtract({0.0, 0.0, R(255) * 0.015});
            p->velocity = {0.0, 0.0, -0.0005 - R(31) * 0.0000625};
            p->life = R(2047) + 800;
            p->delay = R(255);
            p->color = color != nullptr ? *color : grey;
            p->ageing = kKzTwinkle;
            p->shapeParam = R(255); // the pulse starts at a random phase
            if (k == 1) {
                p->size = 0.04 + R(255) * 0.0005;
            }
        }
    }
    return rounds;
}

int32_t KzParticleSystem::EmitFallingGlitter(const KzVector* position) {
    // Glitter takes the position by reference, so the null test has to come before the
    // dereference.
    return position != nullptr ? Glitter(*position, nullptr, 200, false) : 0;
}

int32_t KzParticleSystem::EmitGlitterOnObject(KzWorldObject* object, const KzVector* color) {
    // The cast gives null both for a null object and for one that is not a KzModelObject, so one
    // test covers the two cases.
    auto* model = dynamic_cast<KzModelObject*>(object);
    if (model == nullptr || color == nullptr) {
        return 0;
    }
    // The point 7 units above the object is worked out once, so the glitter does not follow an
    // object that moves on. It takes 250 rounds of two, 500 particles.
    return Glitter(model->position.Add({0.0, 0.0, 7.0}), color, 250, true);
}

int32_t KzParticleSystem::EmitBeamSparks(const KzVector* from, const KzVector* to, int32_t, int32_t amount) {
    if (from == nullptr || to == nullptr) {
        return 0;
    }
    const KzVector span = to->Subtract(*from);
    const double length = span.Length();
    // If the two ends coincide, length and frame are zero and all sparks stay at from without
    // moving.
    const Frame f(span);
    for (int32_t i = 0; i < amount; ++i) {
        KzParticle* p = Take(kKzDot);
        if (p == nullptr) {
            return 0;
        }
        const int32_t a = R(255);
        const double r = R(255) * 0.000008;
        // Uniform along the segment.
        p->position = from->Add(f.w.Multiply(R(65535) * length / 65536.0));
        p->velocity = f.u.Multiply(cosTable[a] * r).Add(f.v.Multiply(sinTable[a] * r));
        p->life = R(255) + 256;
        p->color = kBeamSparkColours[i & 3];
    }
    return amount > 0 ? amount : 0;
}

int32_t KzParticleSystem::EmitDroplets(const KzVector* position, const KzVector* color, int32_t amount) {
    if (position == nullptr || color == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < amount; ++i) {
        KzParticle* p = Take(kKzGlow);
        if (p == nullptr) {
            return 0;
        }
        // No velocity is set, so a droplet starts at rest, up to 0.765 below the position. The
        // acceleration brings it to 0.015 units per ms by the end of its 500 ms.
        p->position = position->Subtract({0.0, 0.0, R(255) * 0.003});
        p->acceleration = {0.0, 0.0, -0.00003};
        p->life = 500;
        p->color = *color;
        p->size = 0.04 + R(255) * 0.0005;
    }
    return amount > 0 ? amount : 0;
}

int32_t KzParticleSystem::EmitRedSpatter(const KzVector* position) {
    if (position == nullptr) {
        return 0;
    }
    const KzVector colours[3] = {{0.8, 0.0, 0.0}, {0.8, 0.8, 0.3}, {0.3, 0.1, 0.0}};
    // A fixed 50 rounds of two dots and a glow, 150 particles, moving as in EmitTintedSpray
    // because both use Spray. colours is indexed by k, so its last entry belongs to the glow.
    for (int32_t i = 0; i < 50; ++i) {
        for (int k = 0; k < 3; ++k) {
            KzParticle* p = Take(k < 2 ? kKzDot : kKzGlow);
            if (p == nullptr) {
                return 0;
            }
            p->position = *position;
            Spray(*p);
            p->color = colours[k];
            if (k == 2) {
                p->size = 0.08 + R(255) * 0.0005;
            }
        }
    }
    return 50;
}
