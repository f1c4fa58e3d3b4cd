// Rooms 690 (by night) and 691 (by day), the inside of the stronghold on
// Sifnos: a yard with two ladders up to a gallery, a door and a drain out to
// the exterior (rooms 680 and 681) and a stack of item 101118. By night the
// garrison holds it: up to fifteen guards, the general (world object 514) and
// the wizard (515), deployed by the difficulty and by how the hero came in,
// with music that follows the fight. By day six other characters stand in
// the yard at night hours only.
#pragma once

#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class KzCharacter;
class KzClusterObject;
class Kz2DObject;
class KzHero;
class KzMessageTree;
class KzMonster;
class KzScript;
class KzScriptAtom;
class Sound;
struct KzAttackRecord;
struct KzRoomEvent;
struct KzVector;

// The saved state block: four bytes the room never writes nor reads.
struct KzStage690State {
    int32_t unused;
};
static_assert(sizeof(KzStage690State) == 4);

class KzStage690Room : public KzRoom {
public:
    static constexpr int32_t kGarrison = 25;
    static constexpr int32_t kGarrisonIds = 17;
    static constexpr int32_t kGeneralSlot = 15;
    static constexpr int32_t kWizardSlot = 16;
    static constexpr int32_t kDayGuards = 6;
    static constexpr int32_t kMostTaken = 100;

    explicit KzStage690Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage690Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override;
    void OnCombatEnd(int32_t reason) override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;
    void OnNetCharacterCreated(KzCharacter* character) override;

    static KzStage690Room* Current();
    // The difficulty level of a difficulty setting: 0 up to 33, 1 up to 66, 2 above.
    static constexpr int32_t LevelOf(int32_t difficulty) {
        return difficulty <= 33 ? 0 : (difficulty <= 66 ? 1 : 2);
    }

    // Read by the tests.
    int32_t Number() const { return room; }
    int32_t InCombat() const { return inCombat; }
    int32_t WizardHits() const { return wizardHits; }
    int32_t WizardTeleporting() const { return wizardTeleporting; }
    KzMonster* Member(int32_t slot) const {
        return slot >= 0 && slot < kGarrison ? garrison[slot].Get() : nullptr;
    }
    KzMonster* DayGuard(int32_t k) const { return k >= 0 && k < kDayGuards ? dayGuards[k].Get() : nullptr; }
    const Sound* NightAmbience() const { return nightAmbience; }
    bool HasAlertLayers() const { return alertLayers[0] != nullptr; }

private:
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag);
    int32_t Say(int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity);
    void ScoreFlag(int32_t flag);
    double HeroHeight() const;
    bool Thief() const;
    int32_t& Taken();
    int32_t& Kills();
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    uint32_t RunCode(KzScriptAtom* atom);

    // The yard: exits, climbs and the stack.
    void DoorExit(bool walkOut);
    void DrainExit();
    void ClimbUp(int32_t foot, int32_t top, int32_t walkOff);
    void ClimbDown(int32_t top, int32_t foot);
    int32_t TakeFromStack();
    int32_t RedirectDown(const KzVector& hero, const KzVector& target);

    // Music.
    void SetUpSounds();
    Sound* NewSound(int32_t number, int32_t streamed, int32_t keep);
    void FadeOutMusic();
    void FadeOutLayers();
    void StartRoomMusic();
    void StartAlertMusic();
    void StartGeneralMusic();
    void Victory();
    void OnHeroDied();
    static void OnSequenceLoop(void* source, intptr_t argument);
    static void OnVictoryMusicDone(void* source, intptr_t argument);
    static void LetGo(Sound*& sound);

    // The garrison.
    void SetUpGarrison();
    void FindGarrison();
    void PutInPlay(KzMonster* monster);
    void TakeOutOfPlay(KzMonster* monster);
    void PutSlotsInPlay(int32_t first, int32_t last);
    void Deploy(int32_t kind);
    void SummonWizard(bool withEntrance);
    void SummonGeneral(bool withEntrance);
    void RallyGuards();
    void RaiseAlarm();
    int32_t TryBlackjack(KzMonster* guard);
    void StandDown();
    void CountWizardHit(KzCharacter* character, int32_t damage);
    void OnGuardDied(KzCharacter* character);
    bool Present(int32_t slot) const;
    bool Alive(int32_t slot) const;
    int32_t SlotOf(const KzCharacter* character) const;
    void ReleaseCharacter(KzCharacter* character);
    static int32_t OnGuardEvent(KzCharacter* member, int32_t type, KzRoomEvent* event);
    static int32_t OnHit(KzCharacter* character, KzAttackRecord* attack, int32_t* value);
    static int32_t OnCharacterDeath(KzCharacter* character);

    KzStage690State state{};
    int32_t room = 690;
    KzHero* hero = nullptr;
    KzMessageTree* roomTree = nullptr;
    KzClusterObject* clusters[4] = {};
    KzObjectRef<Kz2DObject> doorObject;
    KzObjectRef<Kz2DObject> drainObject;
    Sound* ambience = nullptr;
    Sound* nightAmbience = nullptr;
    Sound* music = nullptr;
    Sound* alertLayers[3] = {};
    Sound* sequenceA = nullptr;
    Sound* sequenceB = nullptr;
    Sound* victoryMusic = nullptr;
    KzObjectRef<KzMonster> garrison[kGarrison];
    KzObjectRef<KzMonster> dayGuards[kDayGuards];
    int32_t wizardSpot = 0;
    // Values of one load of the room (0 whenever it is loaded).
    int32_t inCombat = 0;
    int32_t alertPlayed = 0;
    int32_t wizardHits = 0;
    int32_t wizardTeleporting = 0;
    int32_t dawnFading = 0; // room 691: the night loop is going out
};
