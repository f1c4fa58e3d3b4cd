/*
 * Keeps glows and particles in step with the object they follow, looking up its position anew each
 * time. The glows only count time in Update and paint in Draw, while the emitter and the held
 * particle do their work in Update through the particle system and inherit the empty Draw. A
 * lifetime of 0 or less sets forever, which stops the countdown.
 */
#include "game/scene/KzGlowEffects.h"

#include "game/frame/KzGame.h"
#include "game/scene/KzLightDraw.h"
#include "game/world/KzCharacter.h"

#include <algorithm>

namespace {

int32_t iFrameTime() {
    return gKzGame != nullptr ? gKzGame->frameTime : 0;
}

} // namespace

KzObjectGlowEffect::KzObjectGlowEffect(KzWorldObject* object, const KzVector& colour, int32_t lifetime,
                                       double size, double lift)
    : colour(colour), size(size), lift(lift), left(lifetime), fadeMs(kFadeMs),
      forever(lifetime <= 0 ? 1 : 0) {
    Follow(object);
}

bool KzObjectGlowEffect::Update() {
    if (forever != 0) {
        return true;
    }
    left -= iFrameTime();
    return left > 0;
}

void KzObjectGlowEffect::End(int32_t ms) {
    forever = 0;
    // At least 1 ms, because Draw divides by fadeMs. Setting both to the same value starts the
    // fade at full strength from this moment.
    left = std::max(ms, 1);
    fadeMs = left;
}

void KzObjectGlowEffect::Draw() {
    const KzVector* at = PositionOf(Key());
    KzLightPainter painter;
    if (at == nullptr || !painter.Begin()) {
        return;
    }
    // With 250 of 500 ms left the fade is 0.5, so the default intensity of 0.6 is painted at 0.3.
    const double fade = forever != 0 || left >= fadeMs ? 1.0 : static_cast<double>(left) / fadeMs;
    painter.Glow(at->Add({0.0, 0.0, lift}), size, colour, intensity * fade);
}

KzActorGlowEffect::KzActorGlowEffect(KzCharacter* actor, const KzVector& colour, int32_t lifetime)
    : KzObjectGlowEffect(actor, colour, lifetime, kActorSize, kMiddle) {}

KzObjectEmitterEffect::KzObjectEmitterEffect(KzCharacter* character, const KzVector& colour, int32_t lifetime)
    : colour(colour), left(lifetime), forever(lifetime <= 0 ? 1 : 0) {
    Follow(character);
}

bool KzObjectEmitterEffect::Update() {
    // Without a position nothing is emitted, but the lifetime below still runs.
    const KzVector* at = PositionOf(Key());
    if (at != nullptr && gKzParticleSystem != nullptr && gKzGame != nullptr) {
        // Spread over the character's height and a little round it.
        const KzVector point =
            at->Add({(gKzGame->RandomInclusive(20) - 10) * 0.1, (gKzGame->RandomInclusive(20) - 10) * 0.1,
                     gKzGame->RandomInclusive(90) * 0.1});
        gKzParticleSystem->EmitDroplets(&point, &colour, std::max(iFrameTime() / 5, 1));
    }
    if (forever != 0) {
        return true;
    }
    left -= iFrameTime();
    return left > 0;
}

KzParticleEffect::KzParticleEffect(const KzVector& point, const KzVector& colour, double size, double low,
                                   double high, double rate)
    : point(point), colour(colour), size(size),
      swing(low, high, rate, KzValueAnimator::kPingPong | KzValueAnimator::kLoop) {}

KzParticleEffect::KzParticleEffect(KzWorldObject* object, const KzVector& colour, double size, double low,
                                   double high, double rate)
    : KzParticleEffect(KzVector{}, colour, size, low, high, rate) {
    Follow(object);
    // Takes the place at once, so the point is right before the first update.
    if (const KzVector* at = PositionOf(object)) {
        point = *at;
    }
}

KzParticleEffect::~KzParticleEffect() {
    particle.Release();
}

bool KzParticleEffect::Update() {
    // If the lookup gives nothing, the last point is kept; an effect made at a fixed point always
    // takes this path.
    if (const KzVector* at = PositionOf(Key())) {
        point = *at;
    }
    swing.flags &= ~KzValueAnimator::kDeleteWhenDone; // embedded: it must not delete itself
    swing.Step(gKzGame != nullptr ? gKzGame->frameTimeD : 0.0);
    // Written as a negation so that a NaN size hides the particle too.
    if (!(size > 0.0)) {
        particle.Release(); // hidden
        return true;
    }
    if (!particle && gKzParticleSystem != nullptr) {
        particle = gKzParticleSystem->Hold(kKzGlow);
    }
    // The record is rewritten every frame while it is still ours; once it
    // is lost (a full pool, a room's Clear) a new one is held next frame.
    if (KzParticle* p = particle.Get()) {
        p->position = point;
        // Velocity and acceleration are zeroed so that the particle stays on the point, and its
        // life is renewed so that it does not run out while held.
        p->velocity = {};
        p->acceleration = {};
        p->color = colour;
        p->size = size * swing.Value();
        p->life = 1 << 20;
    }
    return true;
}
