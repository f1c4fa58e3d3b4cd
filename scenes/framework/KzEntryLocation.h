// An entry point of the current room as a location (position, heading and
// region): the one way the rooms read one, since the services' lookup wants
// all three and answers 0 when it found the point.
#pragma once

#include "game/world/KzRegionManager.h"
#include "scenes/framework/KzRoomServices.h"

#include <cstdint>

inline bool KzEntryLocation(KzRoomServices* services, int32_t entry, KzLocation& out) {
    KzLocation found;
    if (services == nullptr ||
        services->GetEntryPoint(entry, &found.position, &found.heading, &found.region) != 0) {
        return false;
    }
    out = found;
    return true;
}
