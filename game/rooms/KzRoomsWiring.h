// The engine interface's place in the game: its factory (the last manager,
// since it copies the pointers of the others) and the room change, which
// resets it for every new room before the world builds the room host.
#pragma once

#include "game/frame/KzGameHooks.h"

void KzWireRooms(KzGameHooks& hooks);

// The engine interface, with the script actions that say messages through
// it (Say, TalkerSay and the end-of-game notice).
void KzCreateRoomServices(KzGame& game);
void KzDestroyRoomServices(KzGame& game);
void KzInstallRoomsActions();
// Gives the spell manager the inventory's part of throws (or takes it back).
void KzRoomsConnectSpells(class KzSpellMgr* spells, bool connect);
// The room change of the world with the engine interface's part: for a new
// room host, ResetForRoom and the view it will show; the hero's statistics
// of the game's hero.
void KzRoomsChangeRoom(KzGame& game, KzRoomTarget* target, int32_t arrival, int32_t restored);
