/*
 * Feeds the shared underwater base a table for the sea off a beach: one room file, three rooms and
 * three state objects.
 */
#include "scenes/encounters/stage795/KzStage795Room.h"

#include "scenes/framework/KzModule.h"

namespace {

constexpr KzUnderwaterDesign kDesign{
    .kind = KzUnderwaterDesign::kShorelineSea,
    .roomFile = 795,
    .rooms = {795, 805, 806},
    .stateObjects = {565, 566, 567},
};

} // namespace

KzStage795Room::KzStage795Room(KzRoomServices* services) : KzUnderwaterRoom(services, kDesign) {}

KZ_SCENE_MODULE(KzStage795Room)
