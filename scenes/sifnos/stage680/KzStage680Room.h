// Rooms 680 (by night) and 681 (by day), the outside of the walled
// stronghold on Sifnos. By night six guards (world objects 489-494) stand
// about the grounds; the hero may knock one out with the blackjack, climb
// the wall and the drain, float over the same places with the levitation
// spell, and slip into the stronghold through the drain gate (rooms 690 and
// 691 at entry point 22) or go in by its door (entry point 0). Once the
// stronghold is dealt with (flag 467) the guards are gone.
#pragma once

#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class KzCharacter;
class KzHero;
class KzMessageTree;
class KzMonster;
class KzScript;
class KzScriptAtom;
class Sound;
struct KzConversationHookArgs;
struct KzRoomEvent;
struct KzVector;

// The saved state block: four bytes the room never writes nor reads.
struct KzStage680State {
    int32_t unused;
};
static_assert(sizeof(KzStage680State) == 4);

class KzStage680Room : public KzRoom {
public:
    static constexpr int32_t kGuards = 6;
    static constexpr int32_t kFirstGuardId = 489;

    // Where the hero stands, by the region he is in.
    enum Place : int32_t { kNowhere, kWallFoot, kOnWall, kAboveDrain, kAtDrainGate };

    explicit KzStage680Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage680Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override;
    void OnCombatEnd(int32_t reason) override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage680Room* Current();
    static Place PlaceOfRegion(int32_t region);

    // Read by the tests.
    int32_t Number() const { return room; }
    int32_t Levitating() const { return levitating; }
    int32_t Climbing() const { return climbing; }
    KzMonster* Guard(int32_t k) const { return k >= 0 && k < kGuards ? guards[k].Get() : nullptr; }
    const Sound* Music() const { return music; }
    const Sound* NightAmbience() const { return nightAmbience; }

private:
    bool Flag(int32_t flag) const;
    Place HeroPlace() const;
    int32_t Say(int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript();
    void ScoreFlag(int32_t flag);
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    uint32_t RunCode(KzScriptAtom* atom);
    void KnockOutStep(int32_t slot);
    bool EntryPoint(int32_t entry, KzVector& position) const;

    // Guards.
    void SetUpGuards();
    int32_t SlotOf(const KzCharacter* guard) const;
    bool AllGuardsDown() const;
    void SoundAlarm();
    int32_t TryBlackjack(KzCharacter* guard);
    static int32_t OnGuardEvent(KzCharacter* guard, int32_t type, KzRoomEvent* event);
    static int32_t OnGuardDeath(KzCharacter* guard);
    static int32_t OnGuardTarget(KzCharacter* guard, KzCharacter* candidate);
    static int32_t OnHeroEvent(KzCharacter* hero, int32_t type, KzRoomEvent* event);
    static void OnCombatMusic(int32_t phase, int32_t fadeMs);

    // Climbs, the drain and levitation.
    int32_t SelectedItem() const;
    int32_t LevitationRequest();
    int32_t Levitate();
    void ClimbUp();
    void ClimbDown();
    void ClimbIntoDrain();
    void ClimbOutOfDrain();
    void EnterByDrain(int32_t mode);
    void DrainTalk();
    static int32_t OnDrainTalk(KzConversationHookArgs* reply, int32_t phase);
    static uint32_t EndLevitation(KzScriptAtom* atom);
    void PlaceAt(KzScript* script, int32_t entry);

    // Sounds.
    Sound* StartLoop(int32_t number, int32_t fadeMs);
    void FadeOut(Sound*& sound);

    KzStage680State state{};
    int32_t room = 680;
    // 1 while a levitation runs (it also holds back the climbs and the drain
    // entry); 1 while the upward wall climb runs. Both start at 0 with the room.
    int32_t levitating = 0;
    int32_t climbing = 0;
    KzHero* hero = nullptr;
    KzMessageTree* tree680 = nullptr;
    KzMessageTree* tree681 = nullptr;
    KzMessageTree* tree199 = nullptr;
    Sound* ambience = nullptr;
    Sound* nightAmbience = nullptr;
    Sound* music = nullptr;
    KzObjectRef<KzMonster> guards[kGuards];
};
