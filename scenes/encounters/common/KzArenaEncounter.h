// The monster set of a shoreline arena: the monsters an encounter code asks
// for, placed on free entry points of the beach, their names and message
// keys by kind, what a kill scores, the pause while the hero departs, and
// the rebuild from the ids a saved game holds. One set per room; the
// module's monster callbacks reach it through Current().
#pragma once

#include "game/world/KzWorldObject.h"

#include <cstdint>

class KzCharacter;
class KzMessageTree;
class KzRoomServices;

class KzArenaEncounter {
public:
    static constexpr int32_t kSlots = 16;
    static constexpr int32_t kSpawnEntries = 18; // entry points 0-17 hold monsters
    static constexpr int32_t kDragonling = 114;
    static constexpr int32_t kLyingDead = 0x8000;

    explicit KzArenaEncounter(KzRoomServices* services);
    ~KzArenaEncounter();
    KzArenaEncounter(const KzArenaEncounter&) = delete;
    KzArenaEncounter& operator=(const KzArenaEncounter&) = delete;

    static KzArenaEncounter* Current();

    // A fresh visit: the monsters of code (at most kSlots in all) on the
    // entries of list that are not -1 yet (each one taken is set to -1).
    // Returns the number made.
    int32_t Spawn(int32_t* entryList, uint32_t code);
    // A saved game: the monsters of ids found again in the room (an id that
    // names no monster of the room, or one already taken, leaves its slot
    // empty).
    void Restore(const int32_t (&saved)[kSlots]);
    // Tells a paladin what waits: 0 when no monster is alive.
    int32_t Announce();
    void Pause();
    void Resume();
    // Every monster of the set gets the entry point as a way point of kind 1.
    void SetWayPoint(int32_t entry);
    void DeleteAll();

    // The living noun of a kind's name and message key, and its dead noun
    // (the living one for a kind outside the table).
    static int32_t KindNouns(int32_t kind, int32_t* dead);
    // The points flag of a kind, 0 for none.
    static int32_t PointsFlag(int32_t kind);
    void AwardKill(int32_t kind);

    const int32_t (&Ids() const)[kSlots] { return ids; }
    KzCharacter* Monster(int32_t slot) const {
        return slot >= 0 && slot < kSlots ? monsters[slot].Get() : nullptr;
    }
    int32_t Count() const { return count; }
    int32_t Active() const { return active; }

private:
    KzCharacter* SpawnMonster(int32_t kind, int32_t* entryList);
    KzCharacter* FindMonster(int32_t id) const;
    void SetUpMonster(KzCharacter* monster);
    KzMessageTree* Names();
    static int32_t OnMonsterDeath(KzCharacter* monster);
    static int32_t MayTarget(KzCharacter* monster, KzCharacter* candidate);

    KzRoomServices* services;
    int32_t count = 0;
    KzObjectRef<KzCharacter> monsters[kSlots];
    int32_t ids[kSlots] = {};
    int32_t savedState[kSlots] = {};
    int32_t savedMotion[kSlots] = {};
    KzMessageTree* nameTree = nullptr;
    int32_t active = 1;
};
