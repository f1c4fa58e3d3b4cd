// Room 420's numbers: message files, flags, props, entry points, sounds.
#pragma once

#include <cstdint>

namespace stage420 {

inline constexpr int32_t kRoomFile = 420;
inline constexpr int32_t kPropFile = 425;
inline constexpr int32_t kNameFile = 199;
inline constexpr int32_t kLine = 8;
inline constexpr int32_t kTextOnly = -1;

// Flags of the story.
inline constexpr int32_t fGlimmerhold1 = 22;
inline constexpr int32_t fGlimmerhold2 = 23;
inline constexpr int32_t fGlimmerhold3 = 24;
inline constexpr int32_t fGlimmerhold6 = 25;
inline constexpr int32_t fVintaresArrested = 27;
inline constexpr int32_t fTolbericDrug = 157;
inline constexpr int32_t fNTBank = 314;
inline constexpr int32_t fRm420Event1Finished = 424;
inline constexpr int32_t pfDrugChocolate = 616;
inline constexpr int32_t pfWhirlwind = 722;
inline constexpr int32_t pfWizardWhirl = 725;

inline constexpr int32_t kMagicUserBit = 2;
inline constexpr int32_t kPaladinBit = 8;

// Character kinds.
inline constexpr int32_t kTolbericKind = 62;
inline constexpr int32_t kCompanionKind = 63;

// The props, in the order of the room's table.
enum Prop : int32_t { kTable, kTeaset, kChair, kCouch, kSecondChair, kVase, kPopcorn, kMoon };
struct PropRow {
    int32_t kind;
    const char* name;
    int32_t entry;
    int16_t noun; // in the prop tree
};
inline constexpr PropRow kProps[] = {
    {119, "table", 6, 14}, {124, "teaset", 10, 23}, {118, "chair", 2, 17},   {120, "couch", 7, 13},
    {118, "chair", 1, 16}, {123, "vase", 8, 19},    {122, "popcorn", 3, 15}, {121, "moon", 16, 20},
};
inline constexpr int32_t kCouchKind = 120;
inline constexpr int32_t kMoonKind = 121;
inline constexpr int32_t kSeatMoon = 4;
inline constexpr int32_t kSeatCouch = 5;
inline constexpr int32_t kNoSeat = 6;

// Entry points.
inline constexpr int32_t kArrival = 0;
inline constexpr int32_t kFrontDoor = 11;
inline constexpr int32_t kCompanionPlace = 15;
inline constexpr int32_t kBeforeTheDoor = 54;
inline constexpr int32_t kGiftWalk = 4;

inline constexpr int32_t kDoorNoun = 1;
inline constexpr int32_t kDoorGraphic = 420097;
inline constexpr int32_t kBlockedRegion = 79;
inline constexpr double kReach = 20.0;

inline constexpr int32_t kDoorOpens = 61005;
inline constexpr int32_t kDoorCloses = 61006;
inline constexpr int32_t kPreloaded = 60116;

// The conversations' openers by state 1-6: Tolberic's (noun 1) and the
// companion's (noun 2); 0 none.
inline constexpr int32_t kTolbericTalk[] = {0, 75, 76, 77, 79, 80, 0};
inline constexpr int32_t kCompanionTalk[] = {0, 0, 76, 77, 79, 80, 81};
inline constexpr int32_t kGiftDoneTalk = 78;

// Items handed to the two characters, by the verb they come with.
inline constexpr int32_t kItemLetter = 101144;
inline constexpr int32_t kWhirlwindSpell = 101520;
inline constexpr int32_t kChocolate = 101145;

// Room codes of the script step that the events use.
inline constexpr int32_t kGiveItemCode = 123;
inline constexpr int32_t kScoreCode = 128;
inline constexpr int32_t kPopCode = 110;

} // namespace stage420
