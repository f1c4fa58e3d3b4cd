// The game's calls of a room object's operations. The room's class and its
// type information live in the scene module, out of the game's sight, so
// these calls are kept apart from the sanitizer's dynamic-type check (which
// would look for the module's type information in the game).
#pragma once

#include <cstdint>

class KzCharacter;
class KzRoom;
class KzWorldObject;
struct KzRoomEvent;

void KzRoomInit(KzRoom* room, int32_t restored);
void KzRoomShutdown(KzRoom* room);
void KzRoomDelete(KzRoom* room);
void KzRoomViewChanged(KzRoom* room, int32_t view);
void KzRoomUpdate(KzRoom* room);
void KzRoomCombatStart(KzRoom* room);
void KzRoomCombatEnd(KzRoom* room, int32_t reason);
void KzRoomObjectEvent(KzRoom* room, KzWorldObject* object, int32_t code);
int32_t KzRoomHandleEvent(KzRoom* room, int32_t type, KzRoomEvent* event);
void KzRoomStateBlock(KzRoom* room, void** data, int32_t* size);
void KzRoomItemTaken(KzRoom* room, int32_t item);
void KzRoomNetCharacterCreated(KzRoom* room, KzCharacter* character);
void KzRoomLead(KzRoom* room);
