// The engine interface's place in the game: its factory (the last manager,
// since it copies the pointers of the others) and the room change, which
// resets it for every new room before the world builds the room host.
#pragma once

#include "game/frame/KzGameHooks.h"

class KzHero;
class KzNetMgr;

void KzWireRooms(KzGameHooks& hooks);

// The engine interface, with the script actions that say messages through
// it (Say, TalkerSay and the end-of-game notice).
void KzCreateRoomServices(KzGame& game);
// What network messages ask of the rooms (KzRoomsNetFront.cpp).
void KzRoomsConnectNet(KzNetMgr& net);
void KzDestroyRoomServices(KzGame& game);
void KzInstallRoomsActions();
// Gives the spell manager the inventory's part of throws (or takes it back).
void KzRoomsConnectSpells(class KzSpellMgr* spells, bool connect);
// The room view's work of the frame: the current view's update and
// drawing, or the objects' update in a room without views.
void KzRoomsRoomView(KzGame& game);
// The clock of play while a room is shown: the time of day (a game second
// every 13.88888 ms), the day number past midnight and the play time.
void KzRoomsGameTime(KzGame& game);
// A new game straight into a room: the world's new-game objects, and a hero
// of the first body with middling attributes standing at the target's
// entry point.
void KzNewGameIn(KzGame& game, const KzRoomTarget& target);
// The same short of entering the room: the game reset, the world set up and
// the hero in the room's list (null without a world).
KzHero* KzNewGameHero(KzGame& game, int32_t room);
