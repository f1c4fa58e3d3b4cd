// Room 735's numbers: game flags, items, spells, effects, sounds, pictures,
// world objects, message files and the room's script action codes.
#pragma once

#include "scenes/framework/KzDragonFight.h"
#include "scenes/framework/KzGameFlags.h"

#include <cstdint>

namespace stage735 {

// Items (and their nouns) and spells.
inline constexpr int32_t kPotionA = 101133; // noun 41
inline constexpr int32_t kPotionB = 101129; // noun 42
inline constexpr int32_t kAxe = 101128;     // noun 84
inline constexpr int32_t kSwordA = 101124;  // noun 80
inline constexpr int32_t kSwordB = 101125;  // noun 81
inline constexpr int32_t kGiftA = 101132;   // noun 87
inline constexpr int32_t kGiftB = 101135;   // noun 89
inline constexpr int32_t kPoison = 101112;  // noun 68
inline constexpr int32_t kFireRing = 101177;
inline constexpr int32_t kFireProofEffect = 101136;
inline constexpr int32_t kFireResistEffect = 101515;
inline constexpr int32_t kDragonDrain = kKzDragonDrain;
inline constexpr int32_t kSorvelShield = 101705;
inline constexpr int32_t kEndSpell = 101525;
inline constexpr int32_t kSorvelHealing = 101527;

// World objects.
inline constexpr int32_t kDragonObject = 536;
inline constexpr int32_t kFirstStateObject = 542; // 542-549

// Character kinds the room makes, the fire's model.
inline constexpr int32_t kPillarKind = 129;
inline constexpr int32_t kExtraKind = 63;
inline constexpr int32_t kSecondExtraKind = 62;
inline constexpr int32_t kFireModel = 820;

// Message files.
inline constexpr int32_t kRoomFile = 730;
inline constexpr int32_t kNarrationFile = 731;
inline constexpr int32_t kDialogueFile = 732;
inline constexpr int32_t kNamesFile = 199;

// Sounds.
inline constexpr int32_t kLoopSound = 60667;
inline constexpr int32_t kBeamSound = 61000;
inline constexpr int32_t kHoldSound = 60921;
inline constexpr int32_t kBoundSound = 60934;
inline constexpr int32_t kLosingSound = 60524;
inline constexpr int32_t kDrainSound = 60763;
inline constexpr int32_t kFlightSound = 60749;
inline constexpr int32_t kBindSound = 60938;

// Notices and movies.
inline constexpr int32_t kSacrificeNotice = 84;
inline constexpr int32_t kLostNotice = 86;
inline constexpr int32_t kLosingMovie = 5;
inline constexpr int32_t kSacrificeMovie = 6;

// The room's script actions.
enum Action : int32_t {
    kHeal = 100,
    kStartTimer = 101,
    kHeroComment = 102,
    kAlongPath = 103,
    kMoveTo = 104,
    kTint = 105,
    kMovie = 106,
    kRemoveBeams = 107,
    kFlightCluster = 108,
    kDeleteFlightCluster = 109,
    kEndGlow = 110,
    kFade = 111,
    kMusic = 112,
    kSpeechLevel = 113,
    kFocus = 114,
    kDragonScript = 115,
    kHold = 116,
    kComment = 117,
    kTalker = 118,
    kBackToFight = 119,
    kToRoom740 = 120,
};

inline constexpr KzFightCodes kFightCodes{kComment, kFade, kMovie};

} // namespace stage735
