// The world manager's share of a saved game: its lists go into the image,
// are checked in full before anything changes, and replace the current lists
// when the game is loaded.
#pragma once

#include "game/frame/KzSaveGame.h"

class KzWorldMgr;

KzSaveProvider KzWorldSaveProvider(KzWorldMgr* world);
