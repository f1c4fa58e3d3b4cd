// How the world joins the game object: the network stand-in, the state slots
// and the world manager among the manager singletons (the world manager with
// the game's rules host, the world's script actions and its sections of
// saved games), the room host that room changes build, and the world's steps
// of each frame.
#pragma once

#include "game/frame/KzRoomTarget.h"

#include <cstdint>

struct KzGameHooks;
class KzGame;

// Sets the factories and hooks below.
void KzWireWorld(KzGameHooks& hooks);

// The network manager: the stand-in that applies every message at once.
void KzCreateNetMgr(KzGame& game);
void KzDestroyNetMgr(KzGame& game);
// The world manager alone.
void KzCreateWorldMgr(KzGame& game);
void KzDestroyWorldMgr(KzGame& game);
// The world manager with its character kinds, the game's rules host (which
// opens message file 0 and the points table), the script actions of the
// world and of sounds, and the saved-game sections WRLD, HERO and PLAY.
void KzCreateLiveWorld(KzGame& game);
void KzDestroyLiveWorld(KzGame& game);

// Steps every script in the game's list once.
void KzStepScripts(KzGame& game);
// The room host's per-frame work: its proximity triggers.
void KzUpdateRoom(KzGame& game);
// The fight loop and the hero's timed effects, by the frame time.
void KzStepCombat(KzGame& game);
// The per-frame update of the current room's objects, unless a page covers
// the room (in a network game they go on).
void KzUpdateRoomObjects(KzGame& game);
// The room change: the old room goes, the hero moves to the target room's
// list (placed at the target's entry point unless the game is restored) and
// a new room host is built; a change to the room shown only switches the
// view. Room 900, the overland map, leaves no room shown.
void KzWorldChangeRoom(KzGame& game, KzRoomTarget* target, int32_t arrival, int32_t restored);
// The same for a change out of the overland map when fromMap is set: with no
// room shown, the previous room is then the map's.
void KzWorldChangeRoom(KzGame& game, KzRoomTarget* target, int32_t arrival, int32_t restored, bool fromMap);
// The room shown goes (shut-down).
void KzTearDownRoom(KzGame& game);
// A new game or a load: the room goes and the world lists are emptied.
void KzResetWorld(KzGame& game);
