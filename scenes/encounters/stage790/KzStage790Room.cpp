/*
 * Passes the numbers of the three open sea rooms to the shared underwater base, which holds the
 * behaviour.
 */
#include "scenes/encounters/stage790/KzStage790Room.h"

#include "scenes/framework/KzModule.h"

namespace {

constexpr KzUnderwaterDesign kDesign{
    .kind = KzUnderwaterDesign::kOpenSea,
    .roomFile = 790,
    .rooms = {790, 800, 801},
    .stateObjects = {568, 569, 570},
};

} // namespace

KzStage790Room::KzStage790Room(KzRoomServices* services) : KzUnderwaterRoom(services, kDesign) {}

KZ_SCENE_MODULE(KzStage790Room)
