/*
 * Turns repeated distance tests into enter and leave notices by comparing the newest result with
 * the one kept from the test before.
 */
#include "game/world/KzProximityTrigger.h"

#include "game/frame/KzGame.h"
#include "game/world/KzHero.h"

KzProximityTrigger::KzProximityTrigger(CallbackFn callback, const KzVector* at, double radius, int32_t mode)
    : callback(callback), point(at != nullptr ? *at : KzVector()), radius(radius), mode(mode) {}

void KzProximityTrigger::Test() {
    const KzHero* hero = gKzGame != nullptr ? gKzGame->hero : nullptr;
    int32_t now = 0;
    if (hero != nullptr) {
        const double dx = hero->position.x - point.x;
        const double dy = hero->position.y - point.y;
        const double dz = mode == 0 ? hero->position.z - point.z : 0.0;
        now = dx * dx + dy * dy + dz * dz <= radius * radius ? 1 : 0;
    }
    if (now != inside) {
        // Stored before the call, so a callback that runs Test again with the hero unmoved is not
        // entered twice.
        inside = now;
        if (callback != nullptr) {
            callback(this, now);
        }
    }
}
