// Room 740's numbers: game flags, items, spells, sounds, world objects,
// message files and the room's script action codes.
#pragma once

#include "scenes/framework/KzDragonFight.h"
#include "scenes/framework/KzGameFlags.h"

#include <cstdint>

namespace stage740 {

// GiveItem compares the noun numbers noted here with the event's verb, then removes the item on
// the same line: 41 takes away one kPotionA.
inline constexpr int32_t kPotionA = 101133; // noun 41
inline constexpr int32_t kPotionB = 101129; // noun 42
inline constexpr int32_t kGiftA = 101132;   // noun 87
inline constexpr int32_t kGiftB = 101135;   // noun 89
inline constexpr int32_t kSwordA = 101124;  // noun 80
inline constexpr int32_t kSwordB = 101125;  // noun 81
inline constexpr int32_t kAxe = 101128;     // noun 84
// Looked for in two ways: Update asks for it as an effect on the hero, OnObjectEvent as an item
// carried.
inline constexpr int32_t kFireProof = 101136;
inline constexpr int32_t kDragonDrain = kKzDragonDrain;
inline constexpr int32_t kEndSpell = 101525;
inline constexpr int32_t kSorvelHealing = 101527;

// In order: health of the dragon, Bramul, Marn and Ilvane, Ilvane's held item, then the potions of
// Marn, Bramul and Ilvane.
inline constexpr int32_t kFirstStateObject = 542; // 542-549, kept in room 735
inline constexpr int32_t kStateRoom = 735;
inline constexpr int32_t kPillarKind = 129;
inline constexpr int32_t kFireModel = 820;

inline constexpr int32_t kRoomFile = 730;
inline constexpr int32_t kNarrationFile = 731;
inline constexpr int32_t kDialogueFile = 732;
inline constexpr int32_t kNamesFile = 199;

inline constexpr int32_t kLoopSound = 60667;
inline constexpr int32_t kLosingSound = 60524;
inline constexpr int32_t kArrivalSound = 60759;
inline constexpr int32_t kDrainSound = 60763;
inline constexpr int32_t kVictorySound = 70210;

inline constexpr int32_t kLostNotice = 86;
inline constexpr int32_t kLosingMovie = 5;
inline constexpr int32_t kVictoryMovie = 6;

// Carried by the room's script steps, so each value must stay distinct.
enum Action : int32_t {
    kHeal = 100,
    kHeroComment = 101,
    kAlongPath = 102,
    kTilt = 103,
    kFocus = 104,
    kMovie = 105,
    kFade = 106,
    kMusic = 107,
    kSpeechLevel = 108,
    kComment = 109,
    kHold = 110,
    kAutosave = 111,
    kLastMusic = 112,
};

// Passes the room's own codes to the shared end-spell and hero-death steps; the order is comment,
// fade, movie.
inline constexpr KzFightCodes kFightCodes{kComment, kFade, kMovie};

} // namespace stage740
