/*
 * Describes the third kind of shoreline room as data for the shared base class, with no logic of
 * its own.
 */
#include "scenes/encounters/stage762/KzStage762Room.h"

#include "scenes/framework/KzModule.h"

namespace {

// Of the tables for 760, 761 and 762, this one alone fills the third sprite and reachNoun, and it
// leaves pillarEntry at 0.
constexpr KzShorelineDesign kDesign{
    .kind = KzShorelineDesign::kThird,
    .roomFile = 762,
    .otherRoom = 767,
    .sprites = {762000, 762001, 762002},
    .amplitude = 4.0,
    .pillarEntry = 0,
    .terrain = 2,
    .wayPoint = 28,
    .mapEntry = 29,
    .mapSpread = 12,
    .seaFrom = {42, 43, 45, 49},
    .seaTo = {46, 44, 47, 48},
    .seaSpread = 4,
    .item = 101199,
    .itemEntry = 27,
    .exitNouns = {1, 3},
    .reachNoun = 2,
    .firstExit = 50,
    .lastExit = 60,
    .mapNoun = 0,
    .walkOutNoun = 0,
    .walkOutEntry = 0,
    .sparkleOffset = KzVector{-5.0, -7.0, -5.0},
    .sparkles = 150,
    .otherRoomKey = 0,
};

} // namespace

KzStage762Room::KzStage762Room(KzRoomServices* services) : KzShorelineRoom(services, kDesign) {}

KZ_SCENE_MODULE(KzStage762Room)
