// The world's shares of a saved game: the world manager's lists (section
// WRLD), the hero's statistics (HERO) and where play stands (PLAY). Each part
// is checked in full before anything changes. When a game is loaded the
// lists replace the current ones, the hero is the local hero found in them
// and takes the saved statistics, and the saved room is entered restored.
#pragma once

#include "game/frame/KzSaveGame.h"

class KzGame;
class KzWorldMgr;

KzSaveProvider KzWorldSaveProvider(KzWorldMgr* world);
KzSaveProvider KzHeroStatsProvider(KzGame* game);
KzSaveProvider KzPlaceProvider(KzGame* game);
