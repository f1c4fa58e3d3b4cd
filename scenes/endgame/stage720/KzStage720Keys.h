// The numbers room 720 is made of: its files, models, kinds, entry points,
// regions, items, sounds and times.
#pragma once

#include "scenes/framework/KzGameFlags.h"
#include "scenes/framework/KzRoomServices.h"

#include <cstdint>

namespace KzStage720Keys {

// Angles are in radians; the plank and arm angles and their turning rates are written as multiples
// of this.
inline constexpr double kPi = 3.14159265358979;
inline constexpr int32_t kRoomFile = 720;
inline constexpr int32_t kNamesFile = 199;
inline constexpr int32_t kTextOnly = -1;
inline constexpr int32_t kFirstView = 3;

// Entry points.
inline constexpr int32_t kRockPlaceEntry = 0;
inline constexpr int32_t kCatapultEntry = 1;
inline constexpr int32_t kArmEntry = 2;
inline constexpr int32_t kLandingEntry = 4;
inline constexpr int32_t kClimbUpperEntry = 5;
// Where ride 2 sets the hero down, having begun at kRideEntryB; ride 1 runs from kRideEntryA to
// kRideEndA.
inline constexpr int32_t kRideEntryLow = 8;
inline constexpr int32_t kFlightNearEntry = 9;
inline constexpr int32_t kRockEntry = 11; // also the climb's lower end
inline constexpr int32_t kThrowEndEntry = 13;
inline constexpr int32_t kArmRideEntry = 15;
inline constexpr int32_t kNestEntry = 31;
inline constexpr int32_t kRideEndA = 34;
inline constexpr int32_t kRideEntryA = 35;
inline constexpr int32_t kRideEntryB = 36;
inline constexpr int32_t kRockViewEntry = 37;
inline constexpr int32_t kRopeLowEntry = 38;
// StartRope lifts this end by 7 units, the distance the hero hangs below the rope on the way up.
inline constexpr int32_t kRopeHighEntry = 39;
inline constexpr int32_t kNestItemEntry = 554;

// Regions.
inline constexpr int32_t kLowerRideRegion = 1641;
// Ride 2 starts here, ride 1 in kLowerRideRegion. EndRide and LandRock write 1641 and 1650 as
// plain numbers, so a change here has to be made there too.
inline constexpr int32_t kUpperRideRegion = 1650;

// Models and kinds.
inline constexpr int32_t kRockModel = 680;
inline constexpr int32_t kPlankModel = 684;
inline constexpr int32_t kArmModel = 686;
inline constexpr int32_t kBaseModel = 698;
inline constexpr int32_t kNestModelBegun = 666;
inline constexpr int32_t kNestModel = 688;
inline constexpr int32_t kRockMarkerKind = 137;
inline constexpr int32_t kHorseKind = 110;
inline constexpr int32_t kHorseName = 43; // (199, 43, 4, 1, 1)

// Items, spells, flags.
inline constexpr int32_t kFlightCharm = 101157;
inline constexpr int32_t kNestItem = 101197;
inline constexpr int32_t kFeather = 101206;
inline constexpr int32_t kPotionA = 91; // item codes used on the hero
inline constexpr int32_t kPotionB = 95;
inline constexpr int32_t kPotionItemA = 101137;
inline constexpr int32_t kPotionItemB = 101142;
inline constexpr int32_t kPotionReward = 101139;
inline constexpr int32_t kGlideItem = 130;
inline constexpr int32_t kFlightSpell = 101512;
inline constexpr int32_t kFeatherPuzzle = 620;
inline constexpr int32_t kPotionPuzzle = 638;

// Sounds.
inline constexpr int32_t kLoopA = 60511;
inline constexpr int32_t kLoopB = 60505;
inline constexpr int32_t kNightSound = 60249;
inline constexpr int32_t kRollingSound = 60502;

// Angles, distances and times (ms).
inline constexpr double kPlankDown = 0.38 * kPi;
inline constexpr double kPlankUp = 0.65 * kPi;
inline constexpr double kMarkerReach = 6.0;
// Upper limit of the rock's flight; it lands earlier if it falls to the plank's height first.
inline constexpr double kRockFlightMs = 1300.0;
inline constexpr double kLaunchMs = 2800.0;
inline constexpr double kThrowMs = 1700.0;
// Planned length of the glide, used to work out its starting velocity; the glide is cut off at
// twice this, 8000 ms.
inline constexpr double kDescentMs = 4000.0;
inline constexpr double kRideMs = 3000.0;
inline constexpr double kDayBegins = 23400.0;
inline constexpr double kDayEnds = 64800.0;

// The region triggers that send the hero on a walk: {trigger, entry}.
inline constexpr KzRoomTableEntry kWalks[] = {{1, 41},  {2, 40},  {10, 42}, {11, 43}, {20, 21}, {21, 44},
                                              {30, 17}, {31, 45}, {40, 22}, {41, 23}, {50, 19}, {51, 46}};

} // namespace KzStage720Keys
