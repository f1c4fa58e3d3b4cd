// The game's named pools, each made on first use and closed when the program
// (or the scene module holding this copy) ends. Page sizes in bytes.
#pragma once

#include "game/frame/KzPool.h"

KzPool& KzPagePool();          // "KzPage" 4096: every page
KzPool& KzElementPool();       // "KzElement" 8192
KzPool& KzGraphicPool();       // "KzGraphic" 3872
KzPool& KzTimerPool();         // "KzTimer" 1184
KzPool& KzMessageTreePool();   // "KzMessageTree" 2048
KzPool& KzInventoryItemPool(); // "KzInventoryItem" 2336
KzPool& KzScriptPool();        // "KzScript" 4096: scripts and scripted objects
KzPool& KzEffectPool();        // "KzEffect" 4096
KzPool& KzSoundPool();         // "Sound" 4096
KzPool& KzFreeModelPool();     // "KzFreeModel" 4096: free-standing room models
