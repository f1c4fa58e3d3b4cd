// Rooms 762 and 767, the third shoreline arena: the departure walks to the
// nearest exit first, and room 767 offers a basket on the sand.
#pragma once

#include "scenes/encounters/common/KzShorelineRoom.h"

using KzStage762State = KzShorelineState;

class KzStage762Room : public KzShorelineRoom {
public:
    explicit KzStage762Room(KzRoomServices* services);
};
