// Rooms 760 and 765, the first shoreline arena: the beach where a hero of
// class bit 16 or 32 moves on at once, the path inland leads straight back
// to the map, and room 765 holds a pillar and an item by it.
#pragma once

#include "scenes/encounters/common/KzShorelineRoom.h"

using KzStage760State = KzShorelineState;

class KzStage760Room : public KzShorelineRoom {
public:
    explicit KzStage760Room(KzRoomServices* services);
};
