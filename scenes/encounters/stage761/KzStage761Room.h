// Rooms 761 and 766, the second shoreline arena: every hero leaves by the
// departure, the path inland walks out to the map without moving the
// journey on, and room 766 holds a pillar and an item.
#pragma once

#include "scenes/encounters/common/KzShorelineRoom.h"

using KzStage761State = KzShorelineState;

class KzStage761Room : public KzShorelineRoom {
public:
    explicit KzStage761Room(KzRoomServices* services);
};
