#include "game/world/KzWorldWiring.h"

#include "game/frame/KzGame.h"
#include "game/world/KzScript.h"
#include "game/world/KzWorldMgr.h"

void KzCreateWorldMgr(KzGame&) {
    gKzWorldMgr = new KzWorldMgr;
}

void KzDestroyWorldMgr(KzGame&) {
    delete gKzWorldMgr;
    gKzWorldMgr = nullptr;
}

void KzStepScripts(KzGame& game) {
    KzRunScripts(game.scripts);
}
