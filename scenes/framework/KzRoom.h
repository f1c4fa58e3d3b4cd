// The room object of a scene module: the module's one subclass of KzRoom is
// what its Constructor returns, and the game drives the room only through
// these fourteen virtual operations, in this slot order (the game and the
// modules are built apart, so the order is the interface). Slot 0 is the
// destructor; the game deletes a room with delete, which runs the module's
// own code and gives the block back through the one release routine.
//
// The object holds the KzRoomServices pointer right after its table and the
// room's own fields after that; by convention the saved state block starts
// there and is one contiguous run of bytes that GetStateBlock reports.
//
// Every operation but GetStateBlock and Init has a default: HandleEvent
// answers 1 (the engine's default handling follows) and the others do
// nothing. The two without one are pure; calling one on a room that has not
// supplied it (a room already destroyed down to its base) ends the program
// with a message naming the fault.
#pragma once

#include "game/frame/KzPool.h"

#include <cstddef>
#include <cstdint>

class KzCharacter;
class KzRoomServices;
class KzWorldObject;
struct KzRoomEvent;

class KzRoom {
public:
    explicit KzRoom(KzRoomServices* services) : services(services) {}
    KzRoom(const KzRoom&) = delete;
    KzRoom& operator=(const KzRoom&) = delete;

    // Slot 0: the room's own clean-up; the block goes back to its allocator.
    virtual ~KzRoom() = default;
    // Slot 1: the saved state block (its address and length in bytes).
    virtual void GetStateBlock(void** data, int32_t* size) = 0;
    // Slot 2: 0 on entry; 1 after the game copied a saved state block back.
    virtual void Init(int32_t restored) = 0;
    // Slot 3: the first step of tearing the room down.
    virtual void Shutdown();
    // Slots 4 and 5: a fight begins and ends.
    virtual void OnCombatStart();
    virtual void OnCombatEnd(int32_t reason);
    // Slot 6: the room host switched to a camera view.
    virtual void OnViewChanged(int32_t view);
    // Slot 7: once per frame.
    virtual void Update();
    // Slot 8: an event for the room; 0 when handled, anything else lets the
    // engine's default handling run. 1 here.
    virtual int32_t HandleEvent(int32_t type, KzRoomEvent* event);
    // Slot 9: an object crossed a trigger edge of the region map.
    virtual void OnObjectEvent(KzWorldObject* object, int32_t code);
    // Slot 10: this player took an item (network play).
    virtual void OnItemTaken(int32_t item);
    // Slot 11: a message of a moving effect of the scene.
    virtual void OnMessage(int32_t id, void* data);
    // Slot 12: a network message made a character (or null) in this room.
    virtual void OnNetCharacterCreated(KzCharacter* character);
    // Slot 13: this player became the leader of its room.
    virtual void OnRoomLead();

    // Room objects come from AllocateBlock (KzConstructRoom) or from the
    // module's operator new; the one release routine frees both.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* block) noexcept { KzPool::PoolFree(block); }

    KzRoomServices* services;
};
