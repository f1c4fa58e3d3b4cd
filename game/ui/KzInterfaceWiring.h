// The interface manager's place in the game: its factory (made after the
// resource manager) and its hooks into the game object's input and frame.
#pragma once

#include "game/frame/KzGameHooks.h"

void KzWireInterface(KzGameHooks& hooks);

void KzCreateInterfaceMgr(KzGame& game);
void KzDestroyInterfaceMgr(KzGame& game);
