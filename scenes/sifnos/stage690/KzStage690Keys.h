// The numbers the stronghold's inside uses: rooms, flags, world objects,
// nouns, sounds, script codes and the garrison's table.
#pragma once

#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomObjects.h"
#include "scenes/sifnos/stage690/KzStage690Room.h"

#include <cstdint>

namespace stage690 {

constexpr int32_t kNightRoom = 690;
constexpr int32_t kDayRoom = 691;
constexpr int32_t kNightExterior = 680;
constexpr int32_t kDayExterior = 681;
constexpr int32_t kTextOnly = -1;

// Flags.
constexpr int32_t fGeneralDead690 = 213;
constexpr int32_t fRiteTwoBegun = 411;
constexpr int32_t fSifnos1 = 465;
constexpr int32_t fSifnosAlarmed = 466;
constexpr int32_t fSifnosDone = 467;
constexpr int32_t fSifnosAtDrainGate = 468;
constexpr int32_t fSifnosGeneral = 469;
constexpr int32_t fSifnosOutHouse = 470;
constexpr int32_t fSifnosWizard = 471;
constexpr int32_t fSifnosDoor = 472;
constexpr int32_t fSprungLeak = 490;
constexpr int32_t pfAugment = 592;
constexpr int32_t pfDidBlackJack = 610;
constexpr int32_t pfShield = 698;
constexpr int32_t pfSifnosStealth = 702;
constexpr int32_t pfWizard = 724;

// Game-state words, as indices of the block's words at 1104: 1116, 1120.
constexpr int32_t kTakenWord = 3;
constexpr int32_t kKillsWord = 4;

// World objects.
constexpr int32_t kNightDoor = 497;
constexpr int32_t kNightDrain = 498;
constexpr int32_t kDayDoor = 516;
constexpr int32_t kDayDrain = 517;
constexpr int32_t kGarrisonIdList[KzStage690Room::kGarrisonIds] = {
    499, 500, 501, 502, 505, 506, 507, 508, 509, 510, 503, 504, 511, 512, 513, 514, 515};
constexpr int32_t kDayGuardIds[KzStage690Room::kDayGuards] = {518, 519, 520, 521, 522, 523};
// Knocking out guard 507 (slot 6) brings the wizard.
constexpr int32_t kSummonerSlot = 6;

// Items, effects and spells.
constexpr int32_t kStackItem = 101118;
constexpr int32_t kBlackjack = 101159;
constexpr int32_t kCharmEffect = 101604;

// Hot-spot nouns and verbs.
constexpr int16_t kDoorA = 1;
constexpr int16_t kDoorB = 33;
constexpr int16_t kStackA = 11;
constexpr int16_t kStackB = 23;
constexpr int16_t kLadderA = 13;
constexpr int16_t kLadderB = 14;
constexpr int16_t kDrain = 18;
constexpr int16_t kOpenVerb = 143;
constexpr int16_t kRefusedSpellVerb = 154;
constexpr int16_t kKillingSpellVerb = 145;

struct WalkTarget {
    int16_t noun;
    int32_t entry;
};
constexpr WalkTarget kWalkTargets[] = {{18, 37}, {36, 46}, {37, 47}, {38, 49}, {39, 48}};
constexpr int32_t kAnyDistance[] = {1, 8, 9, 13, 14, 26, 33, 56};

// The spots the hero walks to first: {entry point, noun}.
constexpr KzRoomTableEntry kApproach[] = {{9, 13}, {8, 14},  {10, 23}, {11, 11},
                                          {5, 1},  {36, 18}, {5, 33},  {51, 25}};

constexpr int32_t kClusterEntries[] = {3, 4, 6, 7};
constexpr int32_t kClusterModel = 820;

// Sounds.
constexpr int32_t kAmbience = 60675;
constexpr int32_t kNightLoop = 60403;
constexpr int32_t kMusic = 70188;
constexpr int32_t kAlertLayer = 70183;
constexpr int32_t kSequenceA[] = {70189, 70189, 70102, 70191, 70191, 70189, 70189};
constexpr int32_t kSequenceB[] = {70190, 70191, 70191, 70189, 70190, 70191, 70189, 70190, 70191};
constexpr int32_t kVictoryMusic = 70184;
constexpr int32_t kLament = 70092;
constexpr int32_t kDoorSound = 60357;
constexpr int32_t kTakeSound = 60214;
constexpr int32_t kDoorOpens = 60883;
constexpr int32_t kDrainSound = 60584;
constexpr int32_t kAlarm = 60529;

constexpr double kDayStart = 23400.0;
constexpr double kDayEnd = 64800.0;
constexpr int32_t kNoMotion = 0x8000;

// Object-event codes.
constexpr int32_t kWizardCheck = 100;
constexpr int32_t kDayLeave = 102;

// Script codes of the room.
enum Code : int32_t {
    kGravity = 113,
    kKnockedOut = 115,
    kScore = 116,
    kMusicAgain = 117,
};

// The garrison's kinds: living noun, combat state when put in play, dead noun.
struct Kind {
    int32_t kind;
    int16_t living;
    int32_t combatState;
    int16_t dead;
};
constexpr Kind kKinds[] = {{74, 40, 4, 43}, {75, 42, 4, 45}, {76, 41, 10, 44}, {95, 50, 8, 51}};

inline const Kind* KindOf(int32_t kind) {
    for (const Kind& k : kKinds) {
        if (k.kind == kind) {
            return &k;
        }
    }
    return nullptr;
}

} // namespace stage690
