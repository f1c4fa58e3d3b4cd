// Rooms 700-705, the inland battle grounds: the overland map sends the party
// into one of them and up to five monsters wait there. Rooms 700-703 fight
// what the journey left in their state object; room 704 holds a pillar and
// an ambush by five guards until it has been beaten (and once more, with a
// creature lying by the pillar, on the first visit after Naxos was freed);
// room 705 holds a pillar and the bee hives that give wax. Rooms 704 and 705
// remember the day of the last visit: a return on the same day meets the
// survivors of the kind fought there. The monsters' ids are kept in the
// game's state block, which a saved game brings back (checked on restore).
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class KzCharacter;
class KzHero;
class KzMessageTree;
class KzMonster;
class KzNpc;
class KzScriptAtom;
class Sound;
struct KzAttackRecord;
struct KzEncounterCode;
struct KzRoomEvent;

// The room's own state block: four bytes the room never uses.
struct KzStage700State {
    int32_t unused; // 0
};
static_assert(sizeof(KzStage700State) == 4);

class KzStage700Room : public KzRoom {
public:
    static constexpr int32_t kTableSize = 5;

    explicit KzStage700Room(KzRoomServices* services);
    ~KzStage700Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override;
    void OnCombatEnd(int32_t reason) override;
    void OnViewChanged(int32_t) override {}
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject*, int32_t) override {}

    static KzStage700Room* Current();

    // The name noun and message key of a kind, its dead key and points flag
    // (false for a kind outside the table).
    struct Kind {
        int32_t kind;
        int16_t nameNoun;
        int16_t messageKey;
        int16_t deadKey;
        int32_t pointsFlag;
    };
    static const Kind* FindKind(int32_t kind);

    int32_t Mode() const { return mode; }
    int32_t Total() const { return total; }
    int32_t LastNoun() const { return lastNoun; }
    KzMonster* Monster(int32_t i) const {
        return i >= 0 && i < kTableSize ? table[i].monster.Get() : nullptr;
    }
    int32_t MonsterEntry(int32_t i) const { return i >= 0 && i < kTableSize ? table[i].entry : -1; }
    KzCharacter* Pillar() const { return pillar; }
    KzCharacter* Creature() const { return creature; }
    KzCharacter* Hives() const { return beeHives; }
    const Sound* Music() const { return music; }

private:
    struct Entry {
        KzObjectRef<KzMonster> monster;
        int32_t entry = 0;
        int32_t kind = 0;
    };

    bool Day() const;
    void SetUp();
    void StartSounds();
    void NextAmbience();
    void CreateSetPieces();
    void CreatePillar(int32_t kind);
    void PlaceHero();
    void PickEncounter();
    void FillTable(const KzEncounterCode& code);
    void SpawnMonsters();
    void RestoreMonsters();
    KzMonster* FindSavedMonster(int32_t id, int32_t upTo) const;
    void SetUpMonster(KzMonster* monster);
    const char* KindName(int32_t kind);
    void Announce();
    int32_t* DayWord();
    int32_t* KindWord();
    int32_t* KillWord();
    void GatherWax();

    static int32_t OnMonsterEvent(KzCharacter* monster, int32_t type, KzRoomEvent* event);
    static int32_t OnMonsterDeath(KzCharacter* character);
    static int32_t AcceptAttack(KzCharacter*, KzAttackRecord*, int32_t*) { return 1; }
    static int32_t RefuseAttack(KzCharacter*, KzAttackRecord*, int32_t*) { return 0; }
    static int32_t OnPillarEvent(KzCharacter* pillar, int32_t type, KzRoomEvent* event);
    static int32_t OnHivesEvent(KzCharacter* hives, int32_t type, KzRoomEvent* event);
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    static void OnAmbienceDone(void* sound, intptr_t);
    static void OnBattleMusic(int32_t, int32_t) {}

    KzStage700State state{};
    int32_t mode = 0;
    int32_t roomNumber = 0;
    int32_t total = 0;
    int32_t filled = 0;
    int32_t lastNoun = 0;
    int32_t pillarKind = 0;
    int32_t nightSoundArmed = 1;
    Entry table[kTableSize];
    KzHero* hero = nullptr;
    KzMessageTree* roomTree = nullptr;
    KzMessageTree* nameTree = nullptr;
    KzObjectRef<KzCharacter> pillar;
    KzObjectRef<KzCharacter> creature;
    KzObjectRef<KzCharacter> beeHives;
    KzVector pillarPoint;
    bool lentPillarPoint = false;
    Sound* music = nullptr;
    Sound* ambience = nullptr;
    Sound* nightSound = nullptr;
    Sound* randomSound = nullptr;
};
