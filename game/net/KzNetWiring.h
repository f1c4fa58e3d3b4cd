// The network manager's place in the game: its factory, which also connects
// the network pages to it.
#pragma once

#include "game/frame/KzGameHooks.h"

void KzWireNet(KzGameHooks& hooks);
