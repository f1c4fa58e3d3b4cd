// Room 220's numbers shared by its two sources: files, flags, entry points,
// regions, sounds and the room's own script codes.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/ui/KzConversationPage.h"

#include <cstdint>

namespace kz220 {

inline constexpr int32_t kRoomFile = 225;
inline constexpr int32_t kPeopleFile = 220;
inline constexpr int32_t kUnusedFile = 221;
inline constexpr int32_t kWatchFile = 200;
inline constexpr int32_t kNamesFile = 199;
inline constexpr int32_t kWitnessFile = 210;
inline constexpr int32_t kTextOnly = -1;
inline constexpr int32_t kLook = 1;
inline constexpr int32_t kAct = 4;
inline constexpr int32_t kLine = 8;
inline constexpr int32_t kTalkBackground = 120042;
inline constexpr int32_t kTalkScrollBar = 120045;

inline constexpr int32_t kHalls = 240;
inline constexpr int32_t kAntechamber = 350;
inline constexpr int32_t kGrounds = 355;
inline constexpr int32_t kHouse = 360;
inline constexpr int32_t kRooftops = 370;
inline constexpr int32_t kPassage = 415;
inline constexpr int32_t kPicture = 420;

inline constexpr int32_t kAttitudeHostile = 4;
inline constexpr int32_t kLockPickSkill = 13;
inline constexpr int32_t kClimbSkill = 9;
inline constexpr int32_t kLockPick = 101160;
inline constexpr int32_t kRope = 101;

// Script codes of the room (OnStreetAtom).
enum Code : int32_t {
    kNothing = 110,
    kGiftAndTopic = 111,
    kVisitorLeaves = 112,
    kVisitorShows = 113,
    kThrow = 114,
    kVisitorLiesDown = 115,
    kWarning = 116,
    kVisitorStill = 117,
    kAttackerGoes = 118,
    kEscort = 119,
    kGift = 120,
    kGiveItem = 121,
    kFade = 122,
    kNextMorning = 123,
};

// A conversation hook as the script's conversation atom carries it.
inline KzCallbackFn TalkHook(KzConversationHook hook) {
    return reinterpret_cast<KzCallbackFn>(reinterpret_cast<void (*)()>(hook));
}

// The visitor's greeting and topic conditions by visitor code 0-7
// (messages (3, 8, c) of file 220).
inline constexpr int32_t kLastVisitor = 7;
inline constexpr int32_t kGreetings[kLastVisitor + 1] = {0, 9, 24, 32, 39, 44, 51, 0};
inline constexpr int32_t kTopics[kLastVisitor + 1] = {0, 76, 77, 86, 87, 88, 89, 90};

} // namespace kz220
