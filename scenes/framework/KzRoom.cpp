#include "scenes/framework/KzRoom.h"

#include <cstdio>
#include <cstdlib>

// The defaults of slots 3-13: nothing happens, and an event is left to the
// engine's default handling.
void KzRoom::Shutdown() {}
void KzRoom::OnCombatStart() {}
void KzRoom::OnCombatEnd(int32_t) {}
void KzRoom::OnViewChanged(int32_t) {}
void KzRoom::Update() {}
int32_t KzRoom::HandleEvent(int32_t, KzRoomEvent*) {
    return 1;
}
void KzRoom::OnObjectEvent(KzWorldObject*, int32_t) {}
void KzRoom::OnItemTaken(int32_t) {}
void KzRoom::OnMessage(int32_t, void*) {}
void KzRoom::OnNetCharacterCreated(KzCharacter*) {}
void KzRoom::OnRoomLead() {}

// The run time's pure-call error, in every program and module that carries
// the framework: the only pure operations a room can reach are the two every
// room must supply, so the text names them.
extern "C" void __cxa_pure_virtual() {
    std::fputs("A room was asked for an operation it does not supply "
               "(KzRoom::GetStateBlock or KzRoom::Init): pure virtual call\n",
               stderr);
    std::abort();
}
