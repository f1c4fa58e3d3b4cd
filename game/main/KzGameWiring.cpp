#include "KzGameWiring.h"

#include "game/frame/KzFontMgr.h"
#include "game/frame/KzResourceMgr.h"
#include "game/world/KzWorldWiring.h"

KzGameHooks KzGameWiring() {
    KzGameHooks hooks;
    // Subsystems set their factories and hooks here as they arrive; until
    // then the game runs with stand-ins and opens the test pattern.
    hooks.factories[kKzResourceMgr] = {KzCreateResourceMgr, KzDestroyResourceMgr};
    hooks.factories[kKzFontMgr] = {KzCreateFontMgr, KzDestroyFontMgr};
    hooks.factories[kKzWorldMgr] = {KzCreateWorldMgr, KzDestroyWorldMgr};
    hooks.scripts = KzStepScripts;
    return hooks;
}
