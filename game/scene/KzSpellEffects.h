// The effects of casting: the cast line between an actor and a point (a
// rope, a climbing line, a beam), the delayed throw that turns a thrower's
// throw into a flying item, the picked-up item that floats to its taker, and
// the jets of the harmful sprays. Each follows the actor it belongs to and
// goes with it.
#pragma once

#include "game/frame/KzVector.h"
#include "game/scene/KzEffect.h"

#include <cstdint>

class KzCharacter;

// A line of light from a first to a second point that rooms may move each
// frame. Style 0 shows the whole line at once; styles 1-3 throw it out from
// the first point at value / 100 units per ms. The state is 1 while it
// goes out and 4 once it reaches the second point.
class KzCastEffect : public KzEffect {
public:
    static constexpr int32_t kGoing = 1;
    static constexpr int32_t kReached = 4;

    KzCastEffect(KzCharacter* actor, const KzVector& first, const KzVector& second, int32_t style,
                 double value);

    bool Update() override;
    void Draw() override;

    KzVector first;
    KzVector second;
    double width = 1.0; // of its segments
    int32_t style;
    double value;
    int32_t state = kGoing;
    double reach = 0.0; // how far out it is, 0 to 1
};

// The thrower turns toward the point, and after kDelay ms the item flies
// from 5 above it toward the point; the effect then ends.
class KzActorReactEffect : public KzEffect {
public:
    static constexpr int32_t kDelay = 250;
    // A throw's arc rises this far above its higher end; without gravity
    // it flies straight at kSpeed units per ms.
    static constexpr double kApex = 3.0;
    static constexpr double kSpeed = 0.03;

    KzActorReactEffect(KzCharacter* thrower, const KzVector& target, int32_t item, int32_t value);

    bool Update() override;

    KzVector target;
    int32_t item;
    int32_t value;
    int32_t waited = 0;
};

// A picked-up item's glow that floats from where it lay to its taker over
// kDuration ms.
class KzSpellModelEffect : public KzEffect {
public:
    static constexpr int32_t kDuration = 600;

    KzSpellModelEffect(KzCharacter* actor, int32_t item, const KzVector& position, double heading);

    bool Update() override;
    void Draw() override;

    int32_t item;
    KzVector from;
    double heading;
    int32_t elapsed = 0;
};

// A harmful spray from the caster toward a point for a lifetime: one of the
// jet emitters (slots 9-17) every frame, its harmful glows carrying the
// strength per ms.
class KzJetEffect : public KzEffect {
public:
    KzJetEffect(KzCharacter* caster, const KzVector& target, int32_t slot, int32_t strength,
                int32_t lifetime);

    bool Update() override;

    KzVector target;
    int32_t slot;
    int32_t strength;
    int32_t left;
};
