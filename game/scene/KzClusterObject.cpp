/*
 * The constructor fixes each member's offset, size and phase at random; after that Update moves
 * only the blink countdown and the flicker phases on by the frame time, and Draw turns them into
 * poses of one shared model. An expired cluster neither updates nor draws. Without a game object
 * the random numbers and the frame time are 0.
 */
#include "game/scene/KzClusterObject.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMath.h"
#include "game/scene/KzSpellMgr.h"
#include "game/world/KzWorldHost.h"

#include <cmath>

namespace {

int32_t iRandom(int32_t n) {
    return gKzGame != nullptr ? gKzGame->RandomInclusive(n) : 0;
}

} // namespace

KzClusterObject::KzClusterObject(int32_t id, int32_t modelNumber, double size, double spread)
    : KzModelObject(kKzClusterType, id, modelNumber > 0 ? modelNumber : kDefaultModel) {
    solid = 0;
    scale = std::isfinite(size) ? size : 0.1;
    spread = std::isfinite(spread) ? spread : 0.0;
    for (int32_t i = 0; i < kMembers; ++i) {
        // 256 steps of pi/128 make one full turn. The radius is what is drawn evenly, so members
        // gather towards the centre.
        const double angle = iRandom(255) * KzMath::piOver128;
        const double r = iRandom(255) / 255.0 * spread;
        offset[i] = {r * std::cos(angle), r * std::sin(angle), (iRandom(255) / 255.0 - 0.5) * spread};
        memberScale[i] = 0.5 + iRandom(255) / 255.0;
        phase[i] = iRandom(255) * KzMath::piOver128;
    }
}

KzClusterObject::~KzClusterObject() = default;

void KzClusterObject::SetBlink(int32_t onMs, int32_t offMs) {
    blinkOn = onMs;
    blinkOff = offMs > 0 ? offMs : 0;
    blinkLeft = onMs;
    blinkShown = onMs >= 0 ? 1 : 0;
}

void KzClusterObject::Start(int32_t a, int32_t b, int32_t c) {
    values[0] = a, values[1] = b, values[2] = c;
    running = 1;
    startTime = gKzGame != nullptr ? gKzGame->gameClock : 0;
}

void KzClusterObject::Deactivate(KzWorldHost* from, int32_t argument) {
    KzModelObject::Deactivate(from, argument);
    if (companion != 0 && gKzSpellMgr != nullptr) {
        gKzSpellMgr->Discard(this);
    }
}

bool KzClusterObject::Update() {
    if (expired != 0) {
        return false;
    }
    const int32_t ms = gKzGame != nullptr ? gKzGame->frameTime : 0;
    if (blinkOn > 0) {
        blinkLeft -= ms;
        // Overshoot carries into the next phase, so a long frame can flip more than once: with 100
        // on, 50 off and 30 left, 100 ms gives -70 (hidden), then -20 (shown), then 80 left.
        while (blinkLeft <= 0) {
            blinkShown ^= 1;
            const int32_t next = blinkShown != 0 ? blinkOn : blinkOff;
            if (next <= 0) {
                // With no off time the cluster stays hidden until the next update flips it back.
                blinkLeft = 0;
                break;
            }
            blinkLeft += next;
        }
    }
    for (double& p : phase) {
        p = std::fmod(p + 0.01 * ms, KzMath::twoPi);
    }
    return true;
}

void KzClusterObject::Draw() {
    if (model == nullptr || shown == 0 || blinkShown == 0 || expired != 0) {
        return;
    }
    const double c = std::cos(heading), s = std::sin(heading);
    for (int32_t i = 0; i < kMembers; ++i) {
        const KzVector& o = offset[i];
        const KzVector at = position.Add({o.x * c - o.y * s, o.x * s + o.y * c, o.z});
        // Each member flickers in size.
        const double flicker = 0.85 + 0.15 * std::sin(phase[i]);
        // The members share the model, so each must be posed, updated and drawn before the next
        // pose overwrites it.
        model->SetPose(at, heading, angleY, angleX, scale * memberScale[i] * flicker);
        model->Update();
        model->Draw();
    }
}
