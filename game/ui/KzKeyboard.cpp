/*
 * Polls the platform's key states into action and digit flags, and turns fresh presses into game
 * actions. KzKeyboardStep drives this: it saves the old flags, calls Poll and compares, so a held
 * key acts once. Separately, TakeSnapshot and FirstChangedKey serve key binding by comparing the
 * live keys with a recorded state.
 */
#include "game/ui/KzKeyboard.h"

#include "game/frame/KzGame.h"
#include "game/ui/KzChatPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzHero.h"

#include "platform/input/PlatInput.h"
#include "platform/strings/PlatStrings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

KzKeyboard* gKzKeyboard = nullptr;

namespace {

constexpr int32_t kEnter = 13;

int32_t iClock() {
    return gKzGame != nullptr ? gKzGame->gameClock : 0;
}

// The names of codes 1-255, built once from the program's string table.
std::array<std::string, KzKeyboard::kKeys> iBuildNames() {
    std::array<std::string, KzKeyboard::kKeys> names;
    for (int32_t code = 1; code < KzKeyboard::kKeys; ++code) {
        if (const char* name = PlatLoadString(code)) {
            names[static_cast<size_t>(code)] = std::string(name).substr(0, KzKeyboard::kMostNameLength);
        } else {
            // A code without a string is named by its number in three digits, 7 as "007". Entry 0
            // stays empty.
            char digits[8];
            std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(code));
            names[static_cast<size_t>(code)] = digits;
        }
    }
    return names;
}

} // namespace

KzKeyboard::KzKeyboard(const KzProfile& profile, const PlatInput* source) : input(source) {
    std::copy(std::begin(profile.keys), std::end(profile.keys), codes);
    std::copy(std::begin(profile.altKeys), std::end(profile.altKeys), altCodes);
}

bool KzKeyboard::IsDown(int32_t code) const {
    // The range check lets an unbound action, code -1, read as not pressed.
    return input != nullptr && code >= 0 && code < kKeys && input->IsKeyDown(code);
}

void KzKeyboard::Poll() {
    const uint8_t chatBefore = actionPressed[kChatAction];
    for (int32_t i = 0; i < kActions; ++i) {
        actionPressed[i] = IsDown(codes[i]) || IsDown(altCodes[i]) ? 1 : 0;
    }
    for (int32_t i = 0; i < 10; ++i) {
        digitPressed[i] = IsDown('0' + i) ? 1 : 0;
    }
    // Only the change from up to down raises the request. It stays set until the next
    // KzKeyboardStep, which opens the page.
    if (chatBefore == 0 && actionPressed[kChatAction] != 0) {
        chatRequested = 1;
    }
}

void KzKeyboard::TakeSnapshot() {
    for (int32_t key = 0; key < kKeys; ++key) {
        snapshot[key] = IsDown(key) ? 1 : 0;
    }
    // Enter may still be down from starting the capture. Recorded as up, its release is no change,
    // but if it is held beyond the quiet time FirstChangedKey returns it.
    snapshot[kEnter] = 0;
    snapshotTime = iClock();
}

int32_t KzKeyboard::FirstChangedKey() const {
    if (static_cast<int64_t>(iClock()) - snapshotTime <= kSnapshotQuiet) {
        return -1;
    }
    for (int32_t key = 0; key < kKeys; ++key) {
        // Either direction counts: a key held during the snapshot is returned when it is released.
        // With several changes the lowest code wins.
        if ((IsDown(key) ? 1 : 0) != snapshot[key]) {
            return key;
        }
    }
    return -1;
}

const char* KzKeyboard::KeyName(int32_t code) {
    // Built on the first call and kept, so the returned pointers stay valid afterwards.
    static const std::array<std::string, kKeys> names = iBuildNames();
    return code > 0 && code < kKeys ? names[static_cast<size_t>(code)].c_str() : "";
}

void KzCreateKeyboard(KzGame& game) {
    gKzKeyboard = new KzKeyboard(game.profile, game.Platform().input);
}

void KzDestroyKeyboard(KzGame&) {
    delete gKzKeyboard;
    gKzKeyboard = nullptr;
}

void KzKeyboardStep(KzGame& game) {
    KzKeyboard* const keyboard = gKzKeyboard;
    if (keyboard == nullptr) {
        return;
    }
    const bool pageUp = gKzInterfaceMgr != nullptr && gKzInterfaceMgr->currentPage != nullptr;
    const bool inPlay =
        game.gameMode == kKzModePlay && gKzInterfaceMgr != nullptr && !pageUp && game.hero != nullptr;
    // Handles the press found by the previous step's Poll. The request is used up even when chat
    // cannot open now.
    if (keyboard->chatRequested != 0) {
        keyboard->chatRequested = 0;
        if (inPlay && KzNetworkGame()) {
            keyboard->pageWasUp = 1;
            gKzInterfaceMgr->ShowPage(new KzChatPage(), 0);
            return;
        }
    }
    // Must be copied before Poll, which overwrites the flags.
    uint8_t before[10];
    std::copy(std::begin(keyboard->digitPressed), std::end(keyboard->digitPressed), before);
    const uint8_t inventoryBefore = keyboard->actionPressed[KzKeyboard::kInventoryAction];
    keyboard->Poll();
    // Drops a chat press made while a page is up, or found in the first step after it closed, so a
    // key typed into the page does not open chat.
    if (keyboard->pageWasUp != 0 || pageUp) {
        keyboard->chatRequested = 0;
    }
    keyboard->pageWasUp = pageUp ? 1 : 0;
    // Stands before the inPlay test, so the inventory key also works while a page is up.
    if (inventoryBefore == 0 && keyboard->actionPressed[KzKeyboard::kInventoryAction] != 0 &&
        game.gameMode != kKzModeMovie && game.hero != nullptr && gKzInterfaceMgr != nullptr &&
        gKzInterfaceMgr->inventoryIcon != nullptr) {
        gKzInterfaceMgr->InventoryKey();
    }
    if (!inPlay) {
        return;
    }
    for (int32_t digit = 1; digit <= KzInterfaceMgr::kQuickSlots; ++digit) {
        // Key 1 pulses slot 0. Since Poll also runs outside play, a digit already held when play
        // resumes is not taken as a new press.
        if (before[digit] == 0 && keyboard->digitPressed[digit] != 0) {
            gKzInterfaceMgr->PulseQuickSlot(digit - 1);
        }
    }
    // The room's hook on the hero's keys is asked with the 23 action flags
    // on every frame in which the hero is free to move.
    KzHero* hero = game.hero;
    if (hero->keyboardHook != nullptr && hero->busy < 1) {
        hero->keyboardHook(reinterpret_cast<const char*>(keyboard->actionPressed));
    }
}
