// Rooms 790, 800 and 801, the open sea floor: the hero swims among the fish
// and the monsters of the room's encounter and goes back up to the waters
// off the beach he came from.
#pragma once

#include "scenes/encounters/common/KzUnderwaterRoom.h"

using KzStage790State = KzUnderwaterState;

class KzStage790Room : public KzUnderwaterRoom {
public:
    explicit KzStage790Room(KzRoomServices* services);
};
