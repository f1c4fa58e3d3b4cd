// The outdoor room of an outer island, one design for the five exteriors
// (580 Tinos, 590 Paros, 600 Naxos, 610 Keros, 620 Ios), built with its
// island's table (KzIslands.h). The hero lands from the overland map and
// walks to the huts; every hut door leads into a hut room of the island's
// hut module, and coming out of a hut puts him at that hut's door.
//
// While the island is occupied up to ten guards stand about; whenever the
// hero searches a fallen guard a reinforcement comes out of the nearest hut
// that still has more than two. Unsearched deaths are handed back from the
// huts' reserves when the room goes. The chest hut's door opens a
// conversation (KzHutDoorTalk) while guards are inside it.
//
// Naxos (KzStage600Room) adds its night watch through the protected hooks.
#pragma once

#include "scenes/framework/KzModule.h"
#include "scenes/islands/common/KzHutDoorTalk.h"
#include "scenes/islands/common/KzIslands.h"

#include <cstdint>

class KzIslandExteriorRoom : public KzRoom {
public:
    static constexpr int32_t kGuardSlots = 10;
    static constexpr int32_t kReinforcementEntry = 30; // where a reinforcement waits inside
    static constexpr int32_t kWalkEntry = 51;
    static constexpr int32_t kSummonThreshold = 2;
    static constexpr double kSummonRange = 5000.0;

    KzIslandExteriorRoom(KzRoomServices* services, KzIsland island);
    ~KzIslandExteriorRoom() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override;
    void OnCombatEnd(int32_t reason) override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;

    // The C callbacks the room hands to the engine.
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    static int32_t OnGuardEvent(KzCharacter* guard, int32_t code, KzRoomEvent* event);
    static int32_t OnGuardDied(KzCharacter* guard);
    static int32_t OnHeroHit(KzCharacter* hero, KzAttackRecord* attack, int32_t* reaction);

    // The door scripts: the hero goes into hut room `room` through door k,
    // or comes out of it.
    void EnterHut(int32_t room, int32_t k);
    void ExitHut(int32_t room, int32_t k);
    // A reinforcement from the nearest hut with more guards than the
    // threshold; none when no hut qualifies.
    void SummonGuard(int32_t threshold);
    void StartGuardOut(KzCharacter* guard, int32_t k, int32_t entry);
    // The conversation at the chest hut's door; 1 when it started.
    int32_t StartHutTalk();

    const KzIslandInfo& Info() const { return info; }
    int32_t DeadGuards() const { return deadGuards; }
    int32_t DayCountdown() const { return dayCountdown; }
    bool DoorScriptRunning() const { return doorScript != 0; }

protected:
    // The saved state block: only Naxos uses it (its island state).
    struct StateBlock {
        int32_t islandState;
    };
    static_assert(sizeof(StateBlock) == 4);

    // The room's own script codes; anything else is the atom's own action.
    virtual uint32_t Step(KzScriptAtom* atom);
    // A guard's notification.
    virtual int32_t GuardEvent(KzCharacter* guard, int32_t code, KzRoomEvent* event);
    // Step 9 of the entry: the guards, or the peaceful island's ambience.
    virtual void PlaceGuards(int32_t restored);
    // The stinger, then the combat ambience.
    void PlayStinger();

    // Up to ten guards standing about (found again in a restored game).
    void PlaceRoamingGuards(int32_t restored);
    // A restored game's guards and reinforcements found again by id.
    void AdoptSavedGuards(bool deathCallback);
    // The plain-action search of a fallen guard that every island shares.
    int32_t SearchGuard(KzCharacter* guard);
    // Guard slot j gets the character found or made (null: none) with the
    // room's callbacks.
    void KeepGuard(int32_t j, KzCharacter* guard, bool deathCallback);
    KzCharacter* FindCharacter(int32_t id) const;
    KzCharacter* MakeGuard(int32_t id, int32_t entry);
    // Exterior door k, or null when the world does not hold it.
    Kz2DObject* Door(int32_t k) const;
    int32_t DoorOfNoun(int32_t noun) const;
    KzScript* NewScript(int32_t capacity);
    bool Network() const;
    GameStateBlock& State() const { return services->state; }
    int32_t& Roaming() const { return KzRoamingCounter(services->state, info); }
    int32_t HutCounter(int32_t k) const;

    StateBlock state{};
    const KzIslandInfo& info;
    KzMessageTree* roomTree = nullptr;
    KzMessageTree* nameTree = nullptr;
    KzMessageTree* islandTree = nullptr;
    KzHero* hero = nullptr;
    const char* guardName = "";
    // The ids of the characters the room holds: the guards and the
    // reinforcements of each hut counter (0: none).
    int32_t guards[kGuardSlots] = {};
    int32_t reinforcementsA[kGuardSlots] = {};
    int32_t reinforcementsB[kGuardSlots] = {};
    int32_t deadGuards = 0;
    int32_t dayCountdown = 0;
    Sound* nightLoop = nullptr;
    Sound* shoreLoop = nullptr;
    int32_t doorScript = 0;
    bool exitPlayed = false; // the door script of coming out runs once a visit
    KzHutDoorTalk talk;

private:
    static KzScript* TalkScript(int32_t capacity);
    static bool TalkEnter();
    Sound* StartLoop(int32_t sound);
    void ReturnUnsearched();
    int32_t DoorOfHutRoom(int32_t room) const;
};
