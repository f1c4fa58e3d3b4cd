// The polled keyboard: for each of the 23 game actions two alternative
// virtual-key codes (the profile's two sets), and after every Poll whether
// each action and each digit key 0-9 is held. The keys page captures a new
// binding with TakeSnapshot and FirstChangedKey.
//
// Codes come from the profile file, so every code is checked before it names
// a key: a code outside 0-255 is never held and has no name.
#pragma once

#include "game/frame/KzProfile.h"

#include <cstdint>

class PlatInput;

class KzKeyboard {
public:
    static constexpr int32_t kActions = KzProfile::kKeyCount;
    static constexpr int32_t kChatAction = 22;
    static constexpr int32_t kInventoryAction = 16;
    static constexpr int32_t kKeys = 256;
    // A changed key counts only this long after the snapshot.
    static constexpr int32_t kSnapshotQuiet = 250;
    static constexpr int32_t kMostNameLength = 15;

    // Copies both code sets of the profile; input may be null (nothing is
    // ever held).
    KzKeyboard(const KzProfile& profile, const PlatInput* input);

    // Reads the held state of every action (either code down) and digit.
    void Poll();
    // Records which of the 256 virtual keys are held and the game clock;
    // Enter counts as up, so that releasing the Enter that started a capture
    // is no change.
    void TakeSnapshot();
    // -1 until more than 250 ms of game clock have passed since the
    // snapshot; then the lowest virtual key whose state differs from it, or
    // -1.
    int32_t FirstChangedKey() const;
    // Whether a virtual key (any code) is held now.
    bool IsDown(int32_t code) const;

    // The name the keys page shows for a code: the key's own name, its
    // number in three digits ("003") for a key without one, empty for a
    // code outside 1-255.
    static const char* KeyName(int32_t code);

    int16_t codes[kActions];
    int16_t altCodes[kActions];
    uint8_t actionPressed[kActions] = {};
    uint8_t digitPressed[10] = {};
    uint8_t snapshot[kKeys] = {};
    int32_t snapshotTime = 0;

    // The game frame's own: the chat action went down at the last Poll.
    int32_t chatRequested = 0;
    // The game frame's own: a page was up at its last step (a key that went
    // down then was that page's).
    int32_t pageWasUp = 0;

private:
    const PlatInput* input;
};

// The keyboard while it exists.
extern KzKeyboard* gKzKeyboard;

class KzGame;
// The keyboard among the game's managers (from the game's profile and input).
void KzCreateKeyboard(KzGame& game);
void KzDestroyKeyboard(KzGame& game);
// The game frame's keyboard step: in play, a chat action pressed during the
// frame before opens the chat page of a network game, and a digit key 1-9
// newly held selects its quick slot with a pulse; then Poll. A chat action
// that went down while a page was up (the Enter that sent a chat line) opens
// nothing. The inventory action newly held acts as the icon bar's inventory
// icon: it opens the hero's inventory, or closes it when it is open. In play,
// the hero's keyboard hook (a room's) is called with the action flags while
// the hero is not busy.
void KzKeyboardStep(KzGame& game);
