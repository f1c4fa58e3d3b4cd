// The numbers room 480 works with: message files, items and flags, entry
// points, sounds, music pieces and the room's script codes.
#pragma once

#include <cstdint>

namespace stage480 {

constexpr int32_t kRoomFile = 485; // the room's texts
constexpr int32_t kTalkFile = 480; // the Sibyl's texts

constexpr int32_t kSibylKind = 64;
constexpr int32_t kSibylEntry = 11;
constexpr int32_t kViewGraphic = 480000;

// Items, their objects and flags.
constexpr int32_t kLotus = 101163;
constexpr int32_t kLotusObjectId = 148;
constexpr int32_t kDestiny = 101196;
constexpr int32_t kAmulet = 101185;
constexpr int32_t kCoinVerb = 47;
constexpr int32_t kDeadlyVerb = 105;
constexpr int32_t kTakeSpellVerb = 144;
constexpr int32_t kSenseVerb = 30;
constexpr int32_t fGotAmulet = 193;
constexpr int32_t fGotDestiny = 195;
constexpr int32_t fGotLotus = 197;
constexpr int32_t fKnowsHades = 261;
constexpr int32_t pfDelos = 608;
constexpr int32_t pfDestiny = 609;
constexpr int32_t pfLotus = 645;
// The rites of a network game: begun, done.
constexpr int32_t fRiteTwoBegun = 411, fRiteTwoDone = 412;
constexpr int32_t fRiteThreeBegun = 406, fRiteThreeDone = 407;
constexpr int32_t fRiteFourBegun = 386, fRiteFourDone = 387;
constexpr int32_t fRiteFiveBegun = 382, fRiteFiveDone = 383;
constexpr int32_t fRiteSixBegun = 403, fRiteSixDone = 404;

// Nouns.
constexpr int32_t kSibylNoun = 10;
constexpr int32_t kBasinNoun = 12;
constexpr int32_t kOfferingNoun = 13;
constexpr int32_t kWritingNoun = 14;
constexpr int32_t kLotusNoun = 16;
constexpr int32_t kHeroNoun = 17;
constexpr int32_t kDestinyNoun = 18;
constexpr int32_t kTripodNoun = 19;

// Entry points.
constexpr int32_t kPayEntry = 4;
constexpr int32_t kDestinyEntry = 12;
constexpr int32_t kLotusEntry = 13;
constexpr int32_t kAcrossEntry = 14;
constexpr int32_t kDestinyTakeEntry = 15;
constexpr int32_t kCleftEntry = 17;
constexpr int32_t kSibylFrontEntry = 18;

// Sounds and music.
constexpr int32_t kAmbientLoop = 60464;
constexpr int32_t kSourceLoop = 60439;
constexpr int32_t kCoinSound = 60583;
constexpr int32_t kWakeSound = 60644;
constexpr int32_t kStoneSound = 60645;
constexpr int32_t kDestinySound = 60646;
constexpr int32_t kCleftSound = 60647;
constexpr int32_t kLotusSound = 60440;
constexpr int32_t kProphecyPiece = 70172;
constexpr int32_t kIntroPiece = 70173;

// The room's script codes.
enum Code : int32_t {
    kGlowCode = 110,
    kAmuletCode = 111,
    kLotusGlowOffCode = 112,
    kSmokeCode = 113,
    kGesturesCode = 114,
    kGesturesStopCode = 115,
    kLotusScoreCode = 116,
    kDestinyScoreCode = 117,
};

} // namespace stage480
