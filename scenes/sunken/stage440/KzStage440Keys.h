// Room 440's numbers: flags, nouns, verbs, items, sounds, pictures, entry
// points, regions and the room's script codes.
#pragma once

#include <cstdint>

namespace stage440 {

constexpr int32_t kRoomFile = 440;
constexpr int32_t kNamesFile = 199;
constexpr int32_t kTextOnly = -1;

// Flags.
constexpr int32_t fAtlantisPeace = 36;
constexpr int32_t fHingeOff = 222;
constexpr int32_t fTritonAlarm = 524;
constexpr int32_t fTritonDead = 525;
constexpr int32_t fUnderWater = 551;
constexpr int32_t pfDidBlackJack = 610;

// World objects.
constexpr int32_t kGateStateId = 86;
constexpr int32_t kFirstGuard = 87;
// The last guard id must stay below the first fish id: 87 + 9 = 96. With a larger count the loops
// over guards would also reach the fish.
constexpr int32_t kGuardCount = 9; // 87-95
constexpr int32_t kFirstFish = 96;
// CreateFish caps its random number at this, so ids from 96 up never run past 105.
constexpr int32_t kFishCount = 10; // 96-105
constexpr int32_t kGuardKind = 79;
constexpr int32_t kFirstFishKind = 106;
constexpr int32_t kFishKinds = 4; // 106-109

// Gate states (object 86).
constexpr int32_t kGateClosed = 0;
// ArriveFrom tells door A from the other two states by its odd value, so renumbering the states
// would change that test.
constexpr int32_t kGateDoorA = 1;
constexpr int32_t kGateDoorB = 2;

// Pictures.
constexpr int32_t kDoorAPicture = 440098;
constexpr int32_t kDoorBPicture = 440099;
constexpr int32_t kDoorBOpenPicture = 440097;
// OpenGateA shifts this left by 16 bits for the picture's frame position, so the whole frame
// number sits in the upper half.
constexpr int32_t kDoorALastFrame = 39;

// Sounds.
constexpr int32_t kLoopSound = 60056;
constexpr int32_t kPassageSound = 60531;
constexpr int32_t kBattleMusic = 70204;
constexpr int32_t kDeathMusic = 70128;
constexpr int32_t kDoorBSound = 60496;
constexpr int32_t kDoorASound = 60495;
constexpr int32_t kCreakSound = 60497;
constexpr int32_t kGiveSound = 60498;
constexpr int32_t kHitSound = 60499;
constexpr int32_t kOilSound = 60990;
constexpr int32_t kKnockSound = 60275;
constexpr int32_t kTapSound = 60976;
constexpr int32_t kLastTapSound = 60977;
// These repeat the numbers of five constants above, so a changed sound number has to be changed
// here too.
constexpr int32_t kPreloaded[] = {60496, 60495, 60497, 60498, 60499};

// Nouns.
constexpr int32_t kGateNoun = 12;
constexpr int32_t kHingeNoun = 13;
constexpr int32_t kHinge14Noun = 14;
constexpr int32_t kDoorLeftNoun = 16;
constexpr int32_t kDoorRightNoun = 17;
constexpr int32_t kWallNoun = 23;
constexpr int32_t kHeroNoun = 24;
// OnFishNotify picks one by a random number modulo 3, which ties the length of this list to that
// line.
constexpr int32_t kFishNouns[] = {29, 30, 31};
// The fish carry this noun in their message tree, and the two spell messages are filed under it.
// Looks and touches use kFishNouns instead.
constexpr int32_t kFishNoun = 32;
constexpr int32_t kGuardNoun = 33;
constexpr int32_t kDownGuardNoun = 34;
constexpr int32_t kPeaceNoun = 0;

// Verbs.
constexpr int32_t kLook = 1;
constexpr int32_t kHand = 4;
constexpr int32_t kSays = 8;
constexpr int32_t kOil = 49;
constexpr int32_t kTool = 102;
constexpr int32_t kBlackjack = 103;
constexpr int32_t kPryA = 124;
constexpr int32_t kPryB = 125;
constexpr int32_t kOpenSpell = 143;
constexpr int32_t kPeaceSpell = 30;

// The throw items and the verbs that name them.
constexpr int32_t kThrowItems[] = {101117, 101118, 101119, 101120, 101126, 101235};
constexpr int32_t kThrowVerbs[] = {73, 74, 75, 76, 82, 204};

// Spells that kill a fish.
constexpr int32_t kFishSpellA = 101503;
constexpr int32_t kFishSpellB = 101505;

// Entry points.
constexpr int32_t kMapEntry = 21;
constexpr int32_t kTempleEntry = 8;
constexpr int32_t kThrowEntry = 8;
constexpr int32_t kPryEntry = 7;
constexpr int32_t kHingeEntry = 43;
constexpr int32_t kHinge14Entry = 44;
constexpr int32_t kPostEntry = 14;
// Guard k is called to entry 23 + k, so nine guards use 23 to 31.
constexpr int32_t kFirstCallEntry = 23;
constexpr int32_t kInsideEntry = 10;
constexpr int32_t kLedInEntry = 12;
constexpr int32_t kGateWalkEntry = 45;
// ParkGuards counts up from here, one entry for each guard it parks. Nine guards take 34 to 42,
// and the next number, 43, is already the hinge's entry.
constexpr int32_t kFirstParkEntry = 34;
constexpr int32_t kFishEntries = 4; // 3-6
constexpr int32_t kFirstFishEntry = 3;

// Screen areas (hot-spot keys of the view).
constexpr int32_t kOffAreas[] = {23, 27, 28};

// Rooms.
constexpr int32_t kMainEntrance = 450;
constexpr int32_t kOverland = 900;
constexpr int32_t kTemple = 460;

// The room's script codes.
enum Code : int32_t {
    kHomeCode = 100,
    kAmbienceCode = 101,
    kCallGuardCode = 102,
    kHoldCode = 103,
    kSolidCode = 104,
    kDoorBOpenCode = 105,
    kFadeCode = 106,
    kRegion124Code = 107,
};

// Conversation reply conditions.
constexpr int32_t kTapReply = 6;
constexpr int32_t kThrowReply = 7;
constexpr int32_t kSkilledReply = 9;
constexpr int32_t kOilReply = 17;

// A motion value: a killed fish is put into it, and ParkGuards leaves a guard in this motion where
// he lies.
constexpr int32_t kLyingDead = 0x8000;
constexpr int32_t kEngaged = 4;
constexpr int32_t kHeroSlowMotion = 6;

} // namespace stage440
