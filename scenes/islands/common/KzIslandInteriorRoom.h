// The hut rooms of an outer island, one design for the five hut modules
// (581 Tinos, 591 Paros, 601 Naxos, 611 Keros, 621 Ios); the room number
// tells which hut is shown. The hero comes in through the hut's door on
// the exterior and leaves through it; two huts of Paros and two of Naxos are
// joined by an inner door, and on Paros the one to the chest hut is guarded
// by the hut-door conversation.
//
// While the island is occupied the hut's counter of guards sit in it and
// fight; each one killed lowers the counter for good. The chest hut holds
// the island's chest during the first rite: opened, it shows its holder's
// contents, and taking the island's token from it frees the island.
#pragma once

#include "scenes/framework/KzModule.h"
#include "scenes/islands/common/KzHutDoorTalk.h"
#include "scenes/islands/common/KzIslands.h"

#include <cstdint>

class KzIslandInteriorRoom : public KzRoom {
public:
    static constexpr int32_t kGuardSlots = kKzHutGuardsMost;
    static constexpr int32_t kChestKind = 131;
    static constexpr double kChestScale = 0.4;

    KzIslandInteriorRoom(KzRoomServices* services, KzIsland island);
    ~KzIslandInteriorRoom() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatEnd(int32_t reason) override;
    void OnViewChanged(int32_t view) override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;

    // The C callbacks the room hands to the engine.
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    static int32_t OnGuardEvent(KzCharacter* guard, int32_t code, KzRoomEvent* event);
    static int32_t OnGuardDied(KzCharacter* guard);
    static int32_t OnChestEvent(KzCharacter* chest, int32_t code, KzRoomEvent* event);
    static void OnChestClosed(void* source, KzCallbackArg argument);
    static int32_t OnHeroHit(KzCharacter* hero, KzAttackRecord* attack, int32_t* reaction);

    void OpenChest();
    // Out through the hut's door to the exterior, arriving at the entry point.
    void LeaveHut(int32_t entry, int32_t doorId);
    // The door the hero came through closes behind him.
    void PlayEntryScript();

    const KzIslandInfo& Info() const { return info; }
    bool HasHut() const { return hasHut; }
    const KzHut& Hut() const { return hut; }
    KzCharacter* Chest() const { return chest; }
    bool DoorScriptRunning() const { return doorScript != 0; }

protected:
    // Saved with the game and never read.
    struct StateBlock {
        int32_t unused;
    };
    static_assert(sizeof(StateBlock) == 4);

    uint32_t Step(KzScriptAtom* atom);
    void PlaceGuards();
    void KeepGuard(int32_t j, KzCharacter* guard);
    KzCharacter* FindCharacter(int32_t id) const;
    KzScript* NewScript(int32_t capacity);
    int32_t Counter() const;
    void LowerCounter();
    bool ChestHut() const { return hasHut && hut.room == info.chestRoom; }
    void GoThroughInnerDoor();
    int32_t StartInnerTalk();
    void ShowChestContents();
    void ShutChest();
    GameStateBlock& State() const { return services->state; }

    StateBlock state{};
    const KzIslandInfo& info;
    int32_t restoredEntry = 0;
    int32_t roomNumber = 0;
    bool hasHut = false;
    KzHut hut;
    KzMessageTree* roomTree = nullptr;
    KzMessageTree* nameTree = nullptr;
    KzMessageTree* islandTree = nullptr;
    KzHero* hero = nullptr;
    const char* guardName = "";
    int32_t guards[kGuardSlots] = {}; // the ids of the guards the room holds (0: none)
    KzCharacter* chest = nullptr;
    Sound* fanfare = nullptr;
    int32_t doorScript = 0;
    bool entryPlayed = false; // the entry script runs once a visit
    KzHutDoorTalk talk;

private:
    static KzScript* TalkScript(int32_t capacity);
    static bool TalkEnter() { return false; }
};
