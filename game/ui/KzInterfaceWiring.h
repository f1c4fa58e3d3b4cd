// The play interface's place in the game: the factories of the interface
// manager (made after the resource manager), of the inventory (after it,
// with its section of saved games) and of the keyboard, their hooks into the
// game object's input, frame, room changes and resets (the keyboard step and
// the game menu on Esc among them), their answers to the rules, and the
// script actions of the interface.
#pragma once

#include "game/frame/KzGameHooks.h"

void KzWireInterface(KzGameHooks& hooks);

void KzCreateInterfaceMgr(KzGame& game);
void KzDestroyInterfaceMgr(KzGame& game);
void KzCreateInventoryMgr(KzGame& game);
void KzDestroyInventoryMgr(KzGame& game);

// Script actions 42 (a message in a box, waiting until it closes), 67 (a
// conversation, waiting until it ends), 71 (the scene word) and 72 (a
// narration in white).
void KzInstallInterfaceActions();
