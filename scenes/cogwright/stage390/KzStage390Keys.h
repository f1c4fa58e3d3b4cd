// The numbers room 390 works with: its message file, nouns, entry points,
// flags, models, objects, pictures and sounds.
#pragma once

#include <cstdint>

namespace stage390 {

// Gives names to the ids that the room's code hands to the room services and to the frame, flag
// and region calls. The values refer to data outside the code, so one may change only together
// with the data it names. Flags, regions and objects are separate number ranges, and the same
// number can appear in more than one of them.
inline constexpr int32_t kLaunchCloudModel = 820;
inline constexpr int32_t kLandingAnimation = 66;

constexpr int32_t kRoomFile = 390;
constexpr int32_t kTextOnly = -1;

// Rooms.
constexpr int32_t kDocks = 210;
// Coming from here, Init puts the ferry at the far side.
constexpr int32_t kLab = 400;
constexpr int32_t kOverland = 900;

// Hot-spot nouns.
enum Noun : int32_t {
    kNearStageNoun = 5,
    kBrakeSpotNoun = 8,
    kFarStageNoun = 12,
    kDoorNoun = 19,
    kStatusNoun = 26,
    kFarStageNoun2 = 31,
    kGaugeNoun = 36,
    kGaugeBoardNoun = 37,
    kGateNoun = 38,
    kCraneFootNoun = 39,
    kCraneNoun = 41,
    kRoomTextNoun = 45,
    kPowerTextNoun = 46,
    kLookoutNoun = 47,
    kBrakeTextNoun = 58,
    kNewBrakeNoun = 59,
    kGondolaNoun = 60,
    kGondolaInWaterNoun = 68,
    kNetworkNoun = 69,
    kPanelNoun = 72,
    kWaterNoun = 73,
};

// Entry points.
enum Entry : int32_t {
    kPowerLeverEntry = 4,
    kPowerLeverWalk = 5,
    kDoorOutside = 7,
    kDoorWalk = 8,
    kGondolaEntry = 16,
    kCraneEntry = 17,
    kNearStageEntry = 18,
    kBrakeLeverEntry = 19,
    kBrakeWalk = 20,
    // The kicked brake lever flies to this point, and once it is gone SetUpBrakeLever makes its
    // model here.
    kWaterEntry = 21,
    kFarStageEntry = 22,
    // The ferry is created here. The same number is also one of the ten points of its circuit.
    kFerryEntry = 23,
    kFlightStart = 26,
    kFlightEnd = 27,
    kGondolaWalk = 29,
    kGateWalk = 31,
    kLookoutWalk = 34,
    kStatusWalk = 35,
    kWaterWalk = 36,
    kGaugeWalk = 37,
};

// Flags.
constexpr int32_t kFlagBalloonFlying = 41;
constexpr int32_t kFlagBalloonStart = 42;
constexpr int32_t kFlagGotWingedGondola = 199;
constexpr int32_t kFlagIcarus = 226;
// GateOpen wants this flag set and kFlagScienceLab clear.
constexpr int32_t kFlagOpenTest = 316;
constexpr int32_t kFlagCGD4 = 461;
constexpr int32_t kFlagCGN4 = 477;
constexpr int32_t kFlagWindmill = 570;
constexpr int32_t kFlagCogwright = 694;
constexpr int32_t kFlagScienceLab = 695;

// Regions.
constexpr int32_t kGateRegion = 647;
constexpr int32_t kGondolaRegion = 640;

// Models.
constexpr int32_t kBoatModel = 636;
// Serves for both the power lever and the broken brake lever; the new brake lever has a model of
// its own.
constexpr int32_t kLeverModel = 638;
constexpr int32_t kCraneArmModel = 639;
constexpr int32_t kCraneHookModel = 640;
constexpr int32_t kGondolaModel = 642;
// Taken for gondola stages above 61; stage 61 itself still gets kGondolaModel.
constexpr int32_t kGondolaFittedModel = 644;
constexpr int32_t kNewBrakeModel = 217;
constexpr int32_t kGondolaPartModel = 309;
constexpr int32_t kWingsModel = 115;

// World objects of the room's list.
constexpr int32_t kDockDoorObject = 71;
// Its frame number is the gauge value itself, 0 to 25.
constexpr int32_t kGaugeObject = 76;
constexpr int32_t kBrakeSignalObject = 77;
constexpr int32_t kPlayingObjects[] = {78, 79};

// Graphics.
constexpr int32_t kPowerLightNear = 390097;
constexpr int32_t kPowerLightFar = 390198;
constexpr int32_t kBrakeLight = 390096;

// Sounds.
constexpr int32_t kRoomLoop = 60575;
constexpr int32_t kViewLoop = 60576;
constexpr int32_t kLeverSound = 60578;
constexpr int32_t kDoorOpens = 60579;
constexpr int32_t kDoorCloses = 60580;
constexpr int32_t kPowerHum = 60582;
constexpr int32_t kFitSound = 60573;
constexpr int32_t kGaugeTick = 60739;
constexpr int32_t kSignalSound = 60975;
constexpr int32_t kLookoutSound = 60983;
constexpr int32_t kHitSound = 60617;
constexpr int32_t kGondolaKnock = 60915;
constexpr int32_t kLaunchSound = 60917;
constexpr int32_t kFlightMusic = 70079;

// Items.
constexpr int32_t kBrakeItemA = 101117;
constexpr int32_t kBrakeItemB = 101118;

// Animations of the hero.
constexpr int32_t kPullAnimation = 70;
constexpr int32_t kReachAnimation = 48;

} // namespace stage390
