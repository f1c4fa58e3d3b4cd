/*
 * Advances and draws what a cast shows over time: a line growing between two points, a delayed
 * throw, a glow drifting to a character and a particle spray. Each effect follows a character,
 * moves on by the frame time in Update, and is over once Update returns false. Those that need the
 * character later fetch it through Key() and check it for null first. The throw and the spray
 * paint nothing themselves: they hand over to the world manager and the particle system.
 */
#include "game/scene/KzSpellEffects.h"

#include "game/frame/KzGame.h"
#include "game/scene/KzLightDraw.h"
#include "game/scene/KzMovingEffect.h"
#include "game/scene/KzParticleSystem.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"

#include <algorithm>
#include <cmath>

namespace {

// Without a game the frame time is 0, so timers stand still.
int32_t iFrameMs() {
    return gKzGame != nullptr ? gKzGame->frameTime : 0;
}

// The middle of a standing character, where spells and throws start.
constexpr double kMiddle = 5.0;

} // namespace

KzCastEffect::KzCastEffect(KzCharacter* actor, const KzVector& first, const KzVector& second, int32_t style,
                           double value)
    : first(first), second(second), style(style), value(std::isfinite(value) ? value : 0.0) {
    Follow(actor);
    // Style 0 skips the growth and shows the whole line from the first frame.
    if (style == 0) {
        state = kReached;
        reach = 1.0;
    }
}

bool KzCastEffect::Update() {
    if (state == kGoing) {
        const double length = second.Subtract(first).Length();
        // value is in units per 100 ms: with value 5, a 20 ms frame and a length of 10, step is 1
        // and reach grows by 0.1. A zero length counts as reached, which avoids dividing by it.
        const double step = value / 100.0 * iFrameMs();
        reach = length > 0.0 && step < length ? std::min(1.0, reach + step / length) : 1.0;
        if (reach >= 1.0) {
            state = kReached;
        }
    }
    // Never ends by itself, even when reached; KzSpellMgr deletes it on a cast drop or when the
    // player's next line replaces it.
    return true;
}

void KzCastEffect::Draw() {
    KzLightPainter painter;
    if (!painter.Begin()) {
        return;
    }
    static const KzVector kColours[4] = {{0.7, 0.6, 0.4}, {0.4, 0.7, 1.0}, {0.7, 0.6, 0.4}, {0.8, 0.7, 0.5}};
    // The style can come from a network message, so it is clamped before it indexes the four
    // colours.
    const KzVector& colour = kColours[std::clamp(style, 0, 3)];
    painter.Line(first, first.Add(second.Subtract(first).Multiply(reach)),
                 KzLightColour(colour, std::clamp(width, 0.1, 4.0) * 0.5));
}

KzActorReactEffect::KzActorReactEffect(KzCharacter* thrower, const KzVector& target, int32_t item,
                                       int32_t value)
    : target(target), item(item), value(value) {
    Follow(thrower);
}

bool KzActorReactEffect::Update() {
    auto* thrower = static_cast<KzCharacter*>(Key());
    if (thrower == nullptr) {
        return false;
    }
    waited += iFrameMs();
    // Until the delay is over the thrower keeps turning to the target, even while moving.
    if (waited < kDelay) {
        thrower->heading = std::atan2(target.y - thrower->position.y, target.x - thrower->position.x);
        return true;
    }
    // An arc that rises kApex above the higher end and falls onto the
    // point under the region's gravity (a straight line without gravity).
    const KzVector start = thrower->position.Add({0.0, 0.0, kMiddle});
    const KzVector to = target.Subtract(start);
    const KzRegion* region =
        gKzRegionManager != nullptr ? gKzRegionManager->Region(std::max(thrower->region, 0)) : nullptr;
    const double g = region != nullptr ? region->gravity : 0.0;
    KzVector velocity;
    if (g > 0.0) {
        const double rise = kApex + std::max(0.0, to.z);
        const double up = std::sqrt(2.0 * g * rise);
        // Time up plus time down. With g 2, rise 4 and to.z 0, up is 4 and t is 2 + 2 = 4. rise is
        // at least to.z, so the root stays real.
        const double t = up / g + std::sqrt(2.0 * (rise - to.z) / g);
        velocity = {to.x / t, to.y / t, up};
    } else {
        // At least 1, so a target at the start point cannot divide by zero.
        const double t = std::max(to.Length() / kSpeed, 1.0);
        velocity = to.Divide(t);
    }
    auto* flying = new KzThrownItem(item, value, thrower, std::atan2(to.y, to.x), velocity);
    if (gKzGame != nullptr && gKzGame->roomHost != nullptr && gKzWorldMgr != nullptr) {
        gKzWorldMgr->AddObject(gKzGame->roomHost->room, flying, 0);
    } else {
        delete flying;
    }
    // One throw only, whether or not the item found a room.
    return false;
}

KzSpellModelEffect::KzSpellModelEffect(KzCharacter* actor, int32_t item, const KzVector& position,
                                       double heading)
    : item(item), from(position), heading(heading) {
    Follow(actor);
}

bool KzSpellModelEffect::Update() {
    elapsed += iFrameMs();
    return elapsed < kDuration;
}

void KzSpellModelEffect::Draw() {
    auto* actor = static_cast<KzCharacter*>(Key());
    KzLightPainter painter;
    if (actor == nullptr || !painter.Begin()) {
        return;
    }
    const double f = std::min(1.0, static_cast<double>(elapsed) / kDuration);
    // Taken anew each draw, so the glow homes in on a moving actor.
    const KzVector to = actor->position.Add({0.0, 0.0, kMiddle});
    painter.Glow(from.Add(to.Subtract(from).Multiply(f)), 1.0, {1.0, 0.9, 0.6}, 1.0 - 0.5 * f);
}

// The clamp to 9-17 keeps slot - 9 inside the nine entries of kJets.
KzJetEffect::KzJetEffect(KzCharacter* caster, const KzVector& target, int32_t slot, int32_t strength,
                         int32_t lifetime)
    : target(target), slot(std::clamp(slot, 9, 17)), strength(strength), left(lifetime) {
    Follow(caster);
}

bool KzJetEffect::Update() {
    auto* caster = static_cast<KzCharacter*>(Key());
    KzParticleSystem* p = gKzParticleSystem;
    if (caster == nullptr) {
        return false;
    }
    const int32_t ms = iFrameMs();
    if (p != nullptr && ms > 0) {
        const KzVector origin = caster->position.Add({0.0, 0.0, kMiddle});
        // Not normalised, and recomputed from the caster's present place toward the fixed target.
        const KzVector direction = target.Subtract(origin);
        using Jet = int32_t (KzParticleSystem::*)(const KzVector*, const KzVector*, int32_t, int32_t);
        static constexpr Jet kJets[9] = {
            &KzParticleSystem::EmitPaleCone,   &KzParticleSystem::EmitPaleConeSkewed,
            &KzParticleSystem::EmitYellowCone, &KzParticleSystem::EmitArcingJet,
            &KzParticleSystem::EmitYellowJet,  &KzParticleSystem::EmitYellowJetB,
            &KzParticleSystem::EmitBlueJet,    &KzParticleSystem::EmitBlueJetB,
            &KzParticleSystem::EmitTealJet,
        };
        (p->*kJets[slot - 9])(&origin, &direction, strength, 2 * ms);
    }
    // Counted after emitting: 1000 ms at 20 ms a frame gives 50 emissions.
    left -= ms;
    return left > 0;
}
