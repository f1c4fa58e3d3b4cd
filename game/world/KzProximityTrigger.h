// A watch on the current hero around a point of the room: its callback runs
// with 1 when the hero comes within the radius and with 0 when the hero
// leaves it again, once per crossing. Mode 0 measures in three dimensions,
// any other mode only across the floor (x and y). The room host owns its
// triggers and tests them once a frame; a trigger unlinks itself when it is
// deleted.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzVector.h"

#include <cstdint>

class KzProximityTrigger : public KzListNode {
public:
    using CallbackFn = void (*)(KzProximityTrigger* trigger, int32_t inside);

    // The point is copied.
    KzProximityTrigger(CallbackFn callback, const KzVector* point, double radius, int32_t mode);

    // Compares where the hero stands now with the last test; the callback
    // runs on a change. No hero counts as outside.
    void Test();

    CallbackFn callback;
    KzVector point;
    double radius;
    int32_t mode;
    int32_t inside = 0;
};
