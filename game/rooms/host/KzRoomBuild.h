// The rooms subsystem's part of the room host and of the room change.
#pragma once

#include "game/frame/KzRoomTarget.h"

#include <cstdint>
#include <vector>

class KzGame;
class KzWorldObject;

// Installs the room host's steps that build the record, views, module and
// room object (and tear them down); KzRemoveRoomHostParts takes them away.
void KzInstallRoomHostParts();
void KzRemoveRoomHostParts();

// Network message 9: type 9, room, the hero object's id, the restored flag,
// two bytes not set (0), then the hero's saved state; 12 + its size bytes.
std::vector<uint8_t> KzRoomChangeMessage(int32_t room, const KzWorldObject* hero, int32_t restored);

// KzGame::ChangeRoom: a room outside the world's table throws
// Kz::BadRoomNumber, a room without one of the game's scene modules is
// refused (the current room stays, a debug text names it); then message 9,
// and the world's change with the engine interface reset for a new host.
void KzRoomsChangeRoom(KzGame& game, KzRoomTarget* target, int32_t arrival, int32_t restored);
