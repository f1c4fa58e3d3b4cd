// Rooms 795, 805 and 806, the sea floor just off a beach: the hero dives in
// from the beach, swims among the fish and the monsters of the room's
// encounter, and goes back to the beach or swims off along the journey.
#pragma once

#include "scenes/encounters/common/KzUnderwaterRoom.h"

class KzStage795Room : public KzUnderwaterRoom {
public:
    explicit KzStage795Room(KzRoomServices* services);
};
