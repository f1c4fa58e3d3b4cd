/*
 * Sets up the second kind of shoreline room purely through a constant table passed to the shared
 * base class; a change in how the room behaves belongs in that base.
 */
#include "scenes/encounters/stage761/KzStage761Room.h"

#include "scenes/framework/KzModule.h"

namespace {

// The initializers have to keep the order in which the struct declares its fields.
constexpr KzShorelineDesign kDesign{
    .kind = KzShorelineDesign::kSecond,
    .roomFile = 761,
    .otherRoom = 766,
    .sprites = {761000, 761001, 0},
    .amplitude = 4.0,
    .pillarEntry = 22,
    .terrain = 1,
    .wayPoint = 25,
    .mapEntry = 26,
    .mapSpread = 6,
    .seaFrom = {23, 33, 34, 0},
    .seaTo = {37, 35, 36, 0},
    .seaSpread = 3,
    .item = 101210,
    .itemEntry = 34,
    .exitNouns = {3, 4},
    .reachNoun = 0,
    .firstExit = 37,
    .lastExit = 45,
    .mapNoun = 0,
    .walkOutNoun = 2,
    .walkOutEntry = 21,
    .sparkleOffset = KzVector{4.0, -5.0, 0.0},
    .sparkles = 180,
    .otherRoomKey = 1,
};

} // namespace

KzStage761Room::KzStage761Room(KzRoomServices* services) : KzShorelineRoom(services, kDesign) {}

KZ_SCENE_MODULE(KzStage761Room)
