// The target of a room change: room number, camera view and entry point.
#pragma once

#include <cstdint>

struct KzRoomTarget {
    int32_t room = 0;
    int32_t view = 0;
    int32_t entry = 0;
    bool operator==(const KzRoomTarget&) const = default;
};
static_assert(sizeof(KzRoomTarget) == 12);
