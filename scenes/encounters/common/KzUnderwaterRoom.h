// The one design of the rooms under the sea (modules 790 and 795, each
// serving its room and two variants): the hero swims among a school of
// fifteen fish and the monsters of an encounter code in a blue-green light,
// bubbles rise from two vents, and the flag that counts the time under water
// is set while the room is shown. Module 795 is the sea floor off a beach
// (the hero dives in from one and goes back to it, or swims off along the
// journey); module 790 is the open sea floor below it (the hero swims back
// up to where he came from). What the two do differently is their
// KzUnderwaterDesign.
#pragma once

#include "game/frame/KzRoomTarget.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class KzCharacter;
class KzHero;
class KzMessageTree;
class KzScriptAtom;
class Sound;
struct KzRoomEvent;

// The saved state block. Module 795 saves the first 164 bytes (no return
// target).
struct KzUnderwaterState {
    static constexpr int32_t kMonsters = 20;
    static constexpr int32_t kFish = 15;

    int32_t counts[3];             // 0: of groups A, B, C
    int32_t kinds[3];              // 12
    int32_t monsterIds[kMonsters]; // 24: in spawn order, group A first
    int32_t fishIds[kFish];        // 104
    KzRoomTarget returnTarget;     // 164: where module 790's exits lead
};
static_assert(sizeof(KzUnderwaterState) == 176);
inline constexpr int32_t kKzShorelineSeaBlock = 164;

struct KzUnderwaterDesign {
    enum Kind : int32_t { kOpenSea = 0, kShorelineSea = 1 };

    Kind kind;
    int32_t roomFile;        // of the room's messages
    int32_t rooms[3];        // the rooms the module serves ...
    int32_t stateObjects[3]; // ... and the state objects of their next encounter
};

class KzUnderwaterRoom : public KzRoom {
public:
    static constexpr int32_t kFishNoun = 40;

    KzUnderwaterRoom(KzRoomServices* services, const KzUnderwaterDesign& design);
    ~KzUnderwaterRoom() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override {}
    void OnCombatEnd(int32_t) override {}
    void OnViewChanged(int32_t) override {}
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;
    void OnNetCharacterCreated(KzCharacter*) override {}

    static KzUnderwaterRoom* Current();

    // The name noun and points flag of a kind under the sea (0 for a kind
    // outside the table).
    static int32_t KindNoun(int32_t kind);
    static int32_t KindPoints(int32_t kind);

    const KzUnderwaterState& Block() const { return state; }
    KzCharacter* Monster(int32_t slot) const {
        return slot >= 0 && slot < KzUnderwaterState::kMonsters ? monsters[slot].Get() : nullptr;
    }
    KzCharacter* Fish(int32_t i) const {
        return i >= 0 && i < KzUnderwaterState::kFish ? fish[i].Get() : nullptr;
    }
    int32_t MonsterCount() const { return monsterCount; }
    int32_t MaxMonsters() const { return maxMonsters; }
    int32_t LastNoun() const { return lastNoun; }
    int32_t LastPointsFlag() const { return lastPointsFlag; }
    const KzRoomTarget& ReturnTarget() const { return returnTarget; }
    const KzRoomTarget& BeachTarget() const { return beachTarget; }
    int32_t BubbleCountdown(int32_t i) const { return i == 0 || i == 1 ? bubbles[i] : 0; }

private:
    static constexpr int32_t kSwimOffCode = 110;

    bool OpenSea() const { return design.kind == KzUnderwaterDesign::kOpenSea; }
    uint32_t EncounterCode() const;
    void CreateFish(int32_t restored);
    void SetUpHero();
    void SpawnGroup(int32_t kind, int32_t count);
    void SpawnMonster(int32_t kind, const char* name);
    void SetUpKind(KzCharacter* monster, int32_t kind);
    void RestoreMonsters();
    void RestoreFish();
    void SanitizeBlock();
    void Arrive();
    void Announce();
    void StartSeaLoop();
    KzCharacter* FindCharacter(int32_t id) const;
    bool Taken(const KzCharacter* character) const;
    void LeaveToReturnTarget(bool walk);
    void SwimOff();
    void BackToBeach();
    void SwimAway(int32_t entry, const KzRoomTarget& target, int32_t delay, bool swimOff);
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    static int32_t OnMonsterDeath(KzCharacter* monster);
    static void Tint(KzCharacter* character, double r, double g, double b);

    const KzUnderwaterDesign& design;
    KzUnderwaterState state{};
    KzObjectRef<KzCharacter> monsters[KzUnderwaterState::kMonsters];
    KzObjectRef<KzCharacter> fish[KzUnderwaterState::kFish];
    int32_t maxMonsters = 0;
    int32_t lastNoun = 0;
    int32_t lastPointsFlag = 0;
    int32_t monsterCount = 0;
    int32_t currentRoom = 0;
    Sound* seaLoop = nullptr;
    KzRoomTarget returnTarget{};
    KzRoomTarget beachTarget{};
    KzMessageTree* roomTree = nullptr;
    KzMessageTree* creatureTree = nullptr;
    KzMessageTree* spareTree = nullptr;
    KzMessageTree* nameTree = nullptr;
    KzHero* hero = nullptr;
    int32_t bubbles[2] = {};
};
