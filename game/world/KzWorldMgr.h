// The world manager: one list of world objects for each room of its fixed
// table of 133 room numbers. The lists own their objects, which outlive the
// scene module of their room and are saved with the game. Objects are made
// by type; the types whose classes live in later subsystems (characters,
// effect and cluster objects) come through factories they register.
//
// Room table: the rooms of the scene modules and their shared numbers, plus
// the spare numbers 330, 430, 490 and 630 that complete the table; the
// overland map (900) keeps no objects here.
#pragma once

#include "game/frame/KzByteReader.h"
#include "game/frame/KzByteWriter.h"
#include "game/frame/KzList.h"
#include "game/frame/KzVector.h"
#include "game/world/KzWorldObject.h"

#include <array>
#include <cstdint>
#include <string>

class KzItemObject;
class KzWorldHost;
struct KzNewGamePlacement;

class KzWorldMgr {
public:
    static constexpr int32_t kRoomCount = 133;
    static const std::array<int32_t, kRoomCount> kRoomNumbers;
    // The first id handed out for a new game; rooms keep fixed ids below it.
    static constexpr int32_t kFirstFreeId = 1000;

    // Makes an object of a type for the world manager; a saved state follows
    // through its Load operation. The state to come (null for a new object)
    // may be read ahead in a copy to choose the class; null refuses it.
    using Factory = KzWorldObject* (*)(int32_t type, int32_t id, const KzByteReader* state);
    // Makes a character of a kind, named, for CreateCharacter.
    using CharacterFactory = KzWorldObject* (*)(int32_t id, int32_t kind, const char* name);
    // Gives a new effect object its position and value.
    using EffectSetter = void (*)(KzWorldObject* effect, const KzVector& position, int32_t value);

    KzWorldMgr();
    ~KzWorldMgr();
    KzWorldMgr(const KzWorldMgr&) = delete;
    KzWorldMgr& operator=(const KzWorldMgr&) = delete;

    // Index 0-132 of a room number; Kz::BadRoomNumber outside the table.
    static int32_t RoomIndex(int32_t room);
    // -1 outside the table.
    static int32_t FindRoomIndex(int32_t room);
    KzList& Objects(int32_t room) { return lists[RoomIndex(room)]; }

    void SetFactory(int32_t type, Factory factory);
    void SetCharacterFactory(CharacterFactory factory) { characterFactory = factory; }
    // Where a new game's items kept by holders go (the inventory, which the
    // world does not know): (item, count, holder).
    using HeldItemSink = void (*)(int32_t item, int32_t count, int32_t holder);
    void SetHeldItemSink(HeldItemSink sink) { heldItemSink = sink; }
    void SetEffectSetter(EffectSetter setter) { effectSetter = setter; }
    bool HasFactory(int32_t type) const;

    // Makes an object of type 0-7 (any other type is fatal), loads the saved
    // state when one is given and adds it to the room. Null when the state
    // does not load (nothing is added then).
    KzWorldObject* CreateObject(int32_t room, int32_t type, int32_t id, KzByteReader* state, int32_t arrival);
    // Unlinks the object from its room (deactivating it in the current
    // room) and deletes it.
    void DeleteObject(KzWorldObject* object, int32_t flag);
    // Adds the object to the room's list; in the current room it is also
    // added to the room host and activated.
    void AddObject(int32_t room, KzWorldObject* object, int32_t arrival);
    // The object of an id in a room, or null; a room below 0 searches every
    // list, id -1 finds nothing.
    KzWorldObject* FindObject(int32_t room, int32_t id) const;
    KzWorldObject* CreateCharacter(int32_t room, int32_t id, int32_t kind, const char* name, int32_t entry,
                                   int32_t arrival);
    KzItemObject* CreateItem(int32_t room, int32_t id, int32_t item, int32_t entry, int32_t quantity,
                             int32_t arrival);
    KzItemObject* CreateItemAt(int32_t room, int32_t id, int32_t item, const KzVector& position,
                               double heading, double pitch, double roll, int32_t quantity, int32_t arrival);
    // The effect object of a type-6 factory at a position, carrying a value
    // (null while no subsystem makes effect objects).
    KzWorldObject* CreateEffectObject(int32_t room, int32_t id, const KzVector& position, int32_t value);
    int32_t CountObjects() const;
    // Takes an id for a new shared object.
    int32_t TakeObjectId() { return nextObjectId++; }

    // Senders of the world messages: to the host in a network game, applied
    // here at once otherwise.
    void SendDeleteObject(int32_t room, int32_t id, int32_t kind);
    void SendCreateItem(int32_t room, int32_t item, int32_t entry, int32_t quantity);
    void SendCreateItemAt(int32_t room, int32_t item, const KzVector& position, double heading, double pitch,
                          double roll, int32_t quantity, int32_t flag);
    void SendCreateCharacter(int32_t room, int32_t kind, const char* name, int32_t entry);
    // An item object with a given id at an entry point (message 17).
    void SendPlaceItem(int32_t room, int32_t id, int32_t item, int32_t entry, int32_t quantity);
    void SendCreateEffectObject(int32_t room, const KzVector& position, int32_t value);

    // Deletes every object of every room and restarts the ids.
    void Clear();
    // Deletes every object, then makes the world objects of a new game from
    // the rooms' new-game tables (KzNewGame.h).
    void SetUpNewGame();

    // All lists, room by room, for a saved game.
    void Save(KzByteWriter& out) const;
    // Reads lists that Save wrote into a separate set, so that a bad one
    // changes nothing; Commit then replaces the current lists with it.
    class Staged;
    bool Read(KzByteReader& in, Staged& staged, std::string& error) const;
    void Commit(Staged& staged);

    int32_t nextObjectId = kFirstFreeId;
    KzWorldHost* host = nullptr; // the current room's host, or null

private:
    KzWorldObject* Make(int32_t type, int32_t id, const KzByteReader* state) const;
    // One placement of a room's new-game table.
    void Place(int32_t room, const KzNewGamePlacement& placement);

    KzOwnedList lists[kRoomCount];
    Factory factories[kKzWorldTypeCount] = {};
    CharacterFactory characterFactory = nullptr;
    HeldItemSink heldItemSink = nullptr;
    EffectSetter effectSetter = nullptr;
};

class KzWorldMgr::Staged {
public:
    KzOwnedList lists[kRoomCount];
    int32_t nextObjectId = kFirstFreeId;
};

// The one world manager (null outside its lifetime).
extern KzWorldMgr* gKzWorldMgr;
