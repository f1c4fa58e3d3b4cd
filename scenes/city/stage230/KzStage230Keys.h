// Room 230's numbers shared by its sources: files, rooms, objects, sounds,
// flags, hot-spot nouns and the room's own script codes.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/ui/KzConversationPage.h"

#include <cstdint>

namespace kz230 {

// ResetRoom opens one message tree for each of these three files, and Shutdown deletes the trees
// again.
inline constexpr int32_t kRemarksFile = 235; // the hero's remarks and the street's spots
inline constexpr int32_t kPeopleFile = 230;
inline constexpr int32_t kNamesFile = 199;
inline constexpr int32_t kTextOnly = -1;
inline constexpr int32_t kLook = 1;
inline constexpr int32_t kAct = 4;
inline constexpr int32_t kLine = 8;
inline constexpr int32_t kTalkBackground = 120042;
inline constexpr int32_t kTalkScrollBar = 120045;

// These are compared with previousRoom to tell where the hero came from, and kHall is also the
// target of a room change.
inline constexpr int32_t kDocks = 210;
inline constexpr int32_t kHall = 240;
inline constexpr int32_t kHouse = 290;
inline constexpr int32_t kGuild = 380;
inline constexpr int32_t kWestGate = 750;

// Game-state block words the room reads and writes.
inline constexpr int32_t kRoomWordCount = 8;
// Must equal the highest Scene value. Init accepts a saved scene word from 0 to this number, so a
// new scene 12 would be chosen afresh on restore until this is raised too.
inline constexpr int32_t kLastScene = 11;

// Scenes.
enum Scene : int32_t {
    // The scene is kept as a number in the game-state block and read back on restore, so
    // renumbering these would change what an existing saved game means.
    kPlainStreet = 0,
    kResidentLeaves = 1,
    kContactWaits = 2,
    kToTheHall = 3,
    kAmbush = 4,
    kPlaceOfItem = 5,
    kSpot60 = 6,
    kNightFight = 7,
    kNetworkFight = 8,
    kResidentTalks = 9,
    kResidentLater = 10,
    kRaid = 11,
};

// Hot-spot nouns.
enum Noun : int32_t {
    kItemPlace = 2,
    kGate = 3,
    kWatchDoor = 4,
    kResidentPlace = 5,
    kSideDoor = 6,
    kGuildDoor = 14,
    kSpot16 = 16,
    kHouseDoor = 55,
    kSpot60Noun = 60,
};

// Items.
inline constexpr int32_t kAntidote = 101130;
inline constexpr int32_t kPlaceItem = 101162;
inline constexpr int32_t kContactToken = 101153;
inline constexpr int32_t kReward = 101111;
inline constexpr int32_t kHouseKey = 101208;
inline constexpr int32_t kLockPickVerb = 49;
inline constexpr int32_t kOpenSpell = 143;
inline constexpr int32_t kForceSpell = 145;
inline constexpr int32_t kLightSpell = 30;

// Sounds.
inline constexpr int32_t kStreetLoopA = 60060;
inline constexpr int32_t kStreetLoopB = 60059;
inline constexpr int32_t kDayLoop = 60062;
inline constexpr int32_t kNightLoop = 60077;
inline constexpr int32_t kInterlude = 70106;
inline constexpr int32_t kDoorCloses = 60357;
inline constexpr int32_t kGateSound = 60344;
inline constexpr int32_t kGuildDoorSound = 60584;
inline constexpr int32_t kSideDoorOpens = 60595;
inline constexpr int32_t kSideDoorCloses = 60596;
inline constexpr int32_t kLockClick = 60678;
inline constexpr int32_t kLockOpens = 60466;
inline constexpr int32_t kLockFails = 60467;
inline constexpr int32_t kKnock = 60522;
inline constexpr int32_t kWatchDoorOpens = 60594;
inline constexpr int32_t kBlast = 60381;
inline constexpr int32_t kThrowSound = 60217;
inline constexpr int32_t kWatchTune = 70007;

// Regions.
inline constexpr int32_t kSideDoorRegion = 229;
inline constexpr int32_t kContactRegion = 327;
inline constexpr int32_t kBackLane = 172;

// Script codes of the room (ScriptStep).
enum Code : int32_t {
    // AddCode puts these numbers into a script together with the object they act on, as kFocus
    // does with the resident and then the hero.
    kThrowAtContact = 110,
    kThrowAtHero = 111,
    kAssailantTakesPlace = 112,
    kAssailantToAmbush = 113,
    kHeroHurt = 114,
    kHeroWeak = 115,
    kFocus = 116,
    kBlastAtDoor = 117,
    kVictoryFlag = 118,
    kVictoryItem = 119,
    kWatchTuneCode = 120,
    kTrapSound = 121,
    kTrapHit = 122,
    kPoisonHero = 123,
    kLightsOn = 124,
    kLightsOff = 125,
    kAssailantLeaves = 126,
    kAssailantGoes = 127,
    kComesIntoView = 128,
    kAmbience = 129,
    kFadeOutView = 130,
};

// A conversation hook as the script's conversation atom carries it.
inline KzCallbackFn TalkHook(KzConversationHook hook) {
    // The cast goes through a plain function pointer type because the two signatures differ. The
    // result is only a carrier: it must be cast back to KzConversationHook before it is called.
    return reinterpret_cast<KzCallbackFn>(reinterpret_cast<void (*)()>(hook));
}

} // namespace kz230
