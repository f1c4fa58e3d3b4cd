// The provider of the saved game's section ROOM: the current room's state
// block (KzRoom::GetStateBlock), checked against the room it names.
#pragma once

class KzGame;
struct KzSaveProvider;

KzSaveProvider KzRoomStateProvider(KzGame* game);
