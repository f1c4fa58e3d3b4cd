/*
 * Gives the shared shoreline room the numbers for its first kind and adds no behaviour: the
 * constructor hands the constant table to KzShorelineRoom, which does the work.
 */
#include "scenes/encounters/stage760/KzStage760Room.h"

#include "scenes/framework/KzModule.h"

namespace {

constexpr KzShorelineDesign kDesign{
    .kind = KzShorelineDesign::kFirst,
    .roomFile = 760,
    .otherRoom = 765,
    .sprites = {760007, 760008, 0},
    .amplitude = 2.0,
    .pillarEntry = 26,
    .terrain = 0,
    .wayPoint = 29,
    .mapEntry = 37,
    .mapSpread = 5,
    .seaFrom = {31, 0, 0, 0},
    .seaTo = {0, 0, 0, 0},
    .seaSpread = 6,
    .item = 101210,
    .itemEntry = 43,
    .exitNouns = {1, 2},
    .reachNoun = 0,
    .firstExit = 18,
    .lastExit = 25,
    .mapNoun = 3,
    .walkOutNoun = 0,
    .walkOutEntry = 0,
    .sparkleOffset = KzVector{0.0, 0.0, -5.0},
    .sparkles = 750,
    .otherRoomKey = 1,
};

} // namespace

// The table is a namespace constant, so it outlives the room it is passed to.
KzStage760Room::KzStage760Room(KzRoomServices* services) : KzShorelineRoom(services, kDesign) {}

KZ_SCENE_MODULE(KzStage760Room)
