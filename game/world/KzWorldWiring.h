// How the world joins the game object: the world manager among the manager
// singletons, and the per-frame step of the running scripts.
#pragma once

class KzGame;

void KzCreateWorldMgr(KzGame& game);
void KzDestroyWorldMgr(KzGame& game);
// Steps every script in the game's list once.
void KzStepScripts(KzGame& game);
