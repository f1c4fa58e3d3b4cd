/*
 * Forwards each call to the matching operation of the room object, with no state and no checks of
 * its own. Apart from the delete, the callers must pass a room that is not null.
 */
#include "game/rooms/host/KzRoomCalls.h"

#include "scenes/framework/KzRoom.h"

// Goes on the function that makes the call, because the sanitizer places its check in the caller.
#define KZ_ROOM_CALL __attribute__((no_sanitize("vptr")))

KZ_ROOM_CALL void KzRoomInit(KzRoom* room, int32_t restored) {
    room->Init(restored);
}

KZ_ROOM_CALL void KzRoomShutdown(KzRoom* room) {
    room->Shutdown();
}

// A null room is allowed, as delete ignores it, so a release after a build that made no room can
// still come through here.
KZ_ROOM_CALL void KzRoomDelete(KzRoom* room) {
    delete room;
}

KZ_ROOM_CALL void KzRoomViewChanged(KzRoom* room, int32_t view) {
    room->OnViewChanged(view);
}

KZ_ROOM_CALL void KzRoomUpdate(KzRoom* room) {
    room->Update();
}

KZ_ROOM_CALL void KzRoomCombatStart(KzRoom* room) {
    room->OnCombatStart();
}

KZ_ROOM_CALL void KzRoomCombatEnd(KzRoom* room, int32_t reason) {
    room->OnCombatEnd(reason);
}

KZ_ROOM_CALL void KzRoomObjectEvent(KzRoom* room, KzWorldObject* object, int32_t code) {
    room->OnObjectEvent(object, code);
}

KZ_ROOM_CALL int32_t KzRoomHandleEvent(KzRoom* room, int32_t type, KzRoomEvent* event) {
    return room->HandleEvent(type, event);
}

KZ_ROOM_CALL void KzRoomStateBlock(KzRoom* room, void** data, int32_t* size) {
    room->GetStateBlock(data, size);
}

KZ_ROOM_CALL void KzRoomItemTaken(KzRoom* room, int32_t item) {
    room->OnItemTaken(item);
}

KZ_ROOM_CALL void KzRoomNetCharacterCreated(KzRoom* room, KzCharacter* character) {
    room->OnNetCharacterCreated(character);
}

KZ_ROOM_CALL void KzRoomLead(KzRoom* room) {
    room->OnRoomLead();
}
