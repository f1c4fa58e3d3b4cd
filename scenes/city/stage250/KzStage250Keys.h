// The numbers room 250 shares with its data: message files, items, entry
// points of its region map, hot-spot nouns, sounds, pictures and the room's
// own script codes.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/ui/KzConversationPage.h"

#include <cstdint>

namespace KzInn {

// Message files: the room's own texts, the patrons' talk, names, item texts,
// the casino's texts and the hot spots' texts (the room's messages).
inline constexpr int32_t kFileRoom = 250;
inline constexpr int32_t kFilePatrons = 200;
inline constexpr int32_t kFileNames = 199;
inline constexpr int32_t kFileItems = 101;
inline constexpr int32_t kFileCasino = 257;
inline constexpr int32_t kFileSpots = 255;

// Items.
inline constexpr int32_t kFirstDrink = 101217;
inline constexpr int32_t kLastDrink = 101221;
inline constexpr int32_t kStrongDrink = 101221;
inline constexpr int32_t kSmallBeer = 101220;
inline constexpr int32_t kItemPotion = 101169;
inline constexpr int32_t kItemLetter = 101170;
inline constexpr int32_t kItemCharm = 101188;
inline constexpr int32_t kItemToken = 101175;
inline constexpr int32_t kMoney = 101191;

// The visit scene of a network game.
inline constexpr int32_t kSceneNetwork = 16;

// Entry points.
inline constexpr int32_t kEntryBar = 32;
inline constexpr int32_t kEntryFireplace = 34;
inline constexpr int32_t kEntryFirstLamp = 35;
inline constexpr int32_t kEntryStairs = 42;
inline constexpr int32_t kEntryCasino = 43;
inline constexpr int32_t kEntryFire = 44;
inline constexpr int32_t kEntryDoorIn = 45;
inline constexpr int32_t kEntryHost = 30;
inline constexpr int32_t kEntryDoor = 26;
inline constexpr int32_t kEntryGhostStart = 62;
inline constexpr int32_t kEntryGhostEnd = 63;
inline constexpr int32_t kEntryBackTable = 84;
inline constexpr int32_t kEntryBackTableEast = 86;
inline constexpr int32_t kSpotEntryCount = 10;

// Hot-spot nouns (the room's messages, file 255).
inline constexpr int32_t kNounFire = 20;
inline constexpr int32_t kNounMantel = 21;
inline constexpr int32_t kNounStairs = 27;
inline constexpr int32_t kNounBackTable = 31;
inline constexpr int32_t kNounBar = 32;
inline constexpr int32_t kNounCasks = 33;
inline constexpr int32_t kNounBackWindow = 34;
inline constexpr int32_t kNounNotice = 35;
inline constexpr int32_t kNounDoor = 40;
inline constexpr int32_t kNounCasino = 51;

// The room's state object (the music's turn), pictures, models and sounds.
inline constexpr int32_t kMusicObject = 52;
inline constexpr int32_t kOverlayPicture = 250097;
inline constexpr int32_t kClusterModel = 820;
inline constexpr int32_t kHostSong = 70180;
inline constexpr int32_t kGhostPeriod = 25000;
inline constexpr int32_t kCoinSound = 60300;

// The room's script codes (its step callback takes them).
inline constexpr int32_t kCodePath = 100;
inline constexpr int32_t kCodeSparkle = 102;
inline constexpr int32_t kCodePayment = 103;
inline constexpr int32_t kCodeCasino = 107;
inline constexpr int32_t kCodeFilter = 108;

// A conversation hook as the script's conversation step carries it.
inline KzCallbackFn HookAsCallback(KzConversationHook hook) {
    return reinterpret_cast<KzCallbackFn>(reinterpret_cast<void (*)()>(hook));
}

} // namespace KzInn
