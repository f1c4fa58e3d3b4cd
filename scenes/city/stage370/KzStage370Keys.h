// Room 370's numbers: message files, pictures, models, sounds, flags, entry
// points and the table of its four residents.
#pragma once

#include "game/ui/KzConversationPage.h"
#include "scenes/city/stage370/KzStage370Room.h"

#include <cstdint>

namespace stage370 {

// Holds the numbers shared by the room's source files and the table that ties each resident to his
// message nouns, entry point and saved id. Room code addresses a resident by index, and that index
// is also his row in the table. KzStage370Room.h comes in because the table points at members of
// the state block and takes its length from the class.
inline constexpr int32_t kPeopleFile = 370;
inline constexpr int32_t kRoomFile = 375;
inline constexpr int32_t kNamesFile = 199;
inline constexpr int32_t kDoor121Picture = 370095;
inline constexpr int32_t kDoor123Picture = 370096;
inline constexpr int32_t kTalkBackground = 120042;
inline constexpr int32_t kTalkScrollBar = 120045;
inline constexpr int32_t kClusterModel = 820;
inline constexpr int32_t kItemModel = 242;
inline constexpr int32_t kBirdModel = 270;
inline constexpr int32_t kTableKind = 116;
inline constexpr int32_t kSafeId = 70;

inline constexpr int32_t kSafeSound = 60408;
inline constexpr int32_t kDoorSound = 60584;
inline constexpr int32_t kTableSound = 60586;
inline constexpr int32_t kTrapSound = 60381;
inline constexpr int32_t kFallSound = 60570;
inline constexpr int32_t kLandSound = 60572;

inline constexpr int32_t kAlertFlag = 92;
inline constexpr int32_t kChangedBirdFlag = 107;
inline constexpr int32_t kEscapeFlag = 158;
inline constexpr int32_t kRobbedSafeFlag = 426;
inline constexpr int32_t kWindowEscapeFlag = 571;
inline constexpr int32_t kKnockOutFlag = 610;

inline constexpr int32_t kItem = 101142;
inline constexpr int32_t kBird = 101170;
inline constexpr int32_t kCopy = 101222;
inline constexpr int32_t kPickVerb = 49;
inline constexpr int32_t kCopyVerb = 185;
inline constexpr int32_t kCosh = 103;

inline constexpr int32_t kItemEntry = 48;
inline constexpr int32_t kStandEntry = 33;
inline constexpr int32_t kTableTopEntry = 45;

inline constexpr int32_t kPeaceful = 0;
inline constexpr int32_t kHostile = 4;
// Compared with a resident's fightState, while kHostile goes through SendProperty17; the equal
// value 4 does not make the two interchangeable.
inline constexpr int32_t kFightState = 4;
inline constexpr double kWatchDistance = 10.0;

// Hot spots of file 375.
enum Noun : int16_t {
    kWindow = 3,
    kSpot5 = 5,
    kTable = 9,
    kSpot14 = 14,
    kSafe = 17,
    kSpot21 = 21,
    kStand = 22,
    kSpot23 = 23,
    kPassage = 27,
    kWayDown = 33,
};

struct iResidentRecord {
    int32_t id;
    int32_t kind;
    int32_t nameNoun; // file 199
    int32_t startEntry;
    int32_t noun370;
    // A pointer to member lets one loop reach the right id: with row k68, state.*idField is
    // resident68Id.
    int32_t KzStage370State::*idField;
};
// Row order must match the resident indices, since SetUpResidents fills residents[r] from row r.
// The noun370 values also stand as literals in Wake and Resident66Speech, for example 3 for
// resident 68.
inline constexpr iResidentRecord kResidentRecords[KzStage370Room::kResidents] = {
    {65, 42, 1, 20, 4, &KzStage370State::resident65Id},
    {66, 43, 2, 21, 1, &KzStage370State::resident66Id},
    {67, 44, 3, 23, 2, &KzStage370State::resident67Id},
    {68, 45, 4, 19, 3, &KzStage370State::resident68Id},
};

// A conversation hook as the script's conversation atom carries it.
inline KzCallbackFn TalkHook(KzConversationHook hook) {
    // The pointer has to be cast back to KzConversationHook before it is called; a call through
    // another function type is undefined.
    return reinterpret_cast<KzCallbackFn>(reinterpret_cast<void (*)()>(hook));
}

} // namespace stage370
