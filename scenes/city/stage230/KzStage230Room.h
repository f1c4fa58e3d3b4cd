// Room 230, the streets of the low town: a gate to the west entrance (room
// 750), a house door (room 290), the guild's door (room 380), a side door,
// the door of a watch house and passages to other streets. Each entry
// chooses one of eleven scenes from the game flags: a resident who leaves
// by the side door, a contact who waits at night and is killed, an ambush,
// a night fight in a street closed off and lit by nine blue lights, visits
// that send the hero to the hall of kings (room 240), the resident as a
// partner for conversations and a raid of five guards. The scene and the
// fight's marks are eight words of the game-state block, saved with the
// game; the room's own state block holds nothing.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzVector.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzWorldObject.h"
#include "scenes/city/stage230/KzBlueLight.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class Kz2DObject;
class KzCharacter;
class KzCombatant;
class KzConversationPage;
class KzGraphic;
class KzMessageTree;
class KzMonster;
class KzScript;
class Sound;
struct KzAttackRecord;
struct KzConversationHookArgs;
struct KzRoomEvent;
struct KzScriptAtom;

// The room's eight words in the game-state block (offset 864).
struct KzStage230Words {
    int32_t scene;        // 0: 0-11, 0 none
    int32_t rewardGiven;  // 4: the contact paid for the token
    int32_t yieldShown;   // 8: the assailant yielded once
    int32_t untouched[2]; // 12: not this room's
    int32_t fightBegun;   // 20: the night fight has begun
    int32_t tauntShown;   // 24: the taunt of the network fight was said
    int32_t standingLost; // 28: the contact's death cost standing
};
static_assert(sizeof(KzStage230Words) == 32);

// The saved state block: nothing of the room's own.
struct KzStage230State {
    int32_t unused;
};
static_assert(sizeof(KzStage230State) == 4);

class KzStage230Room : public KzRoom {
public:
    static constexpr int32_t kWordsOffset = 864;
    static constexpr int32_t kLights = 9;
    static constexpr int32_t kGuards = 5;
    static constexpr int32_t kAmbushers = 7;
    static constexpr int32_t kNameBytes = 30;

    explicit KzStage230Room(KzRoomServices* services);
    ~KzStage230Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;
    void OnNetCharacterCreated(KzCharacter* character) override;

    static KzStage230Room* Current();

    // The rules of entry (a fresh entry; the words' scene is set).
    int32_t ChooseScene();
    const KzStage230Words& Words() const { return *words; }
    const KzBlueLight& Light(int32_t k) const { return lights[k]; }
    bool FightActive() const { return fightActive != 0; }
    const char* ActorName(int32_t k) const { return names[k]; }
    int32_t PoisonCounter() const { return poisonCounter; }
    // The blast's strength on the hero at a distance from its point.
    static constexpr int32_t BlastStrength(double distance) {
        // Full strength within 4, a hundredth beyond 10, and 100 over the
        // whole distance between.
        const double d = distance <= 4.0 ? 1.0 : distance > 10.0 ? 100.0 : distance;
        return 100 / static_cast<int32_t>(d);
    }

    // Filters, callbacks and conversation hooks.
    static uint32_t ScriptStep(KzScriptAtom* atom);
    static uint32_t OnPoisonTick(KzScriptAtom* atom);
    static uint32_t LoseStanding(KzScriptAtom* atom);
    static int32_t OnDefeat(KzCharacter* fallen);
    static int32_t DefaultDefeat(KzCharacter* fallen);
    static int32_t AssailantAttackFilter(KzCharacter* target, KzAttackRecord* attack, int32_t* value);
    static int32_t HeroFilter(KzCharacter* hero, int32_t type, KzRoomEvent* event);
    static int32_t AssailantFilter(KzCharacter* assailant, int32_t type, KzRoomEvent* event);
    static int32_t DoorGuardFilter(KzCharacter* guard, int32_t type, KzRoomEvent* event);
    static int32_t ResidentFilter(KzCharacter* resident, int32_t type, KzRoomEvent* event);
    static int32_t ContactFilter(KzCharacter* contact, int32_t type, KzRoomEvent* event);
    static int32_t PassFilter(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t ResidentConversation(KzConversationHookArgs* args, int32_t kind);
    static int32_t ContactConversation(KzConversationHookArgs* args, int32_t kind);
    static int32_t SideDoorConversation(KzConversationHookArgs* args, int32_t kind);
    static int32_t HouseDoorConversation(KzConversationHookArgs* args, int32_t kind);
    static int32_t WatchDoorConversation(KzConversationHookArgs* args, int32_t kind);
    static void LockGameDone(void* page, KzCallbackArg argument);
    static void ResumeAmbience(void* sound, KzCallbackArg value);

private:
    // Entry (the room's first source).
    void ResetRoom();
    void FindStreetObjects();
    void StartSounds();
    void StartDayNight();
    void UpdateDayNight();
    void ReadNames();
    void RestoreScene();
    void ChooseLastStep();
    void StartRaid();
    void SetUpScene();
    void FindAmbushers();
    void ArmAmbushers();
    void StartResidentWalk();
    void CheckPoison();
    void SealStreet();
    void UnsealStreet();
    void StartLights();
    void FadeLights();
    uint32_t RunCode(KzScriptAtom* atom);
    void Blast(int32_t hitHero);
    void HitHero(int32_t strength, int32_t say);
    void RefreshMaxHealth();
    void PlaceAtEntry(KzCharacter* c, int32_t entry);

    // Events (the second source).
    int32_t Look(int32_t noun);
    int32_t Act(int32_t noun);
    int32_t CastSpell(int32_t noun, int32_t verb);
    int32_t UseItem(int32_t noun, int32_t verb);
    void GateScript();
    void GuildDoorScript(bool walk);
    void AddOpenDoorSteps(KzScript* script, bool unblock, int32_t soundDelay);
    void EnterHouse();
    void PickHouseLock();
    void PickSideDoorLock();
    void PickWatchDoorLock();
    void KnockAtWatchDoor();
    void ContactTakesItem();
    void SaveContact();
    void Murder();
    void Ambush();
    void ContactTalkStarts();
    void FightStarts();
    void PlayInterlude();
    void StartPoisonTicks(KzScript* script);
    int32_t AssailantAct();
    bool AnyAmbusherStanding() const;

    // Shared small steps.
    bool Flag(int32_t n) const;
    void SetFlag(int32_t n, bool on);
    bool NetworkGame() const;
    double Time() const;
    bool IsDay() const;
    int32_t Day() const;
    bool Class3() const;
    bool ClassBit(int32_t bit) const;
    bool Skills12And13() const;
    bool HasItem(int32_t item) const;
    void GiveItemOnce(int32_t item);
    bool UseSkill(int32_t skill, int32_t difficulty) const;
    void AdjustStanding(int32_t n);
    void AwardFlag(int32_t flag);
    int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    void SayIn(KzScript* script, uint32_t cond, int32_t delay, KzMessageTree* tree, int32_t noun,
               int32_t verb, int32_t condition);
    KzConversationPage* Talk(KzMessageTree* tree, int32_t closeButton, int32_t noun, int32_t verb,
                             int32_t condition, int32_t (*hook)(KzConversationHookArgs*, int32_t));
    KzScript* NewScript(int32_t capacity, bool withSteps = true);
    void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, const void* object = nullptr,
                 int32_t value = 0);
    KzCharacter* Npc(int32_t kind, int32_t name, int32_t entry, KzCharacter::NotifyHookFn hook);
    static void Show(KzWorldObject* o, bool shown);
    static int32_t Health(KzCharacter* c);

    KzStage230State state{};
    KzStage230Words* words = nullptr;
    KzStage230Words spareWords{}; // when the game has no state block
    KzObjectRef<KzCharacter> guards[kGuards];
    Sound* streetLoopA = nullptr;
    Sound* streetLoopB = nullptr;
    Sound* dayLoop = nullptr;
    Sound* nightLoop = nullptr;
    Sound* tune = nullptr;
    int32_t dayLoopOn = 0;
    int32_t nightLoopOn = 0;
    char names[4][kNameBytes] = {}; // names 24, 6, 34 and 21
    KzObjectRef<KzCharacter> resident;
    KzObjectRef<KzCharacter> contact;
    KzObjectRef<KzCharacter> streetGuard;
    KzObjectRef<KzCharacter> doorGuard;
    KzObjectRef<KzCharacter> rescuer;
    KzObjectRef<KzCharacter> assailant;
    KzObjectRef<KzCharacter> ambushers[kAmbushers];
    Kz2DObject* gate = nullptr;
    Kz2DObject* watchDoor = nullptr;
    Kz2DObject* sideDoor = nullptr;
    Kz2DObject* object35 = nullptr;
    Kz2DObject* object33 = nullptr;
    Kz2DObject* object36 = nullptr;
    Kz2DObject* houseDoor = nullptr;
    KzGraphic* graphics[4] = {};
    KzBlueLight lights[kLights];

    KzMessageTree* tree235 = nullptr;
    KzMessageTree* tree230 = nullptr;
    KzMessageTree* tree199 = nullptr;
    KzCharacter* hero = nullptr;
    KzVector lightPoint{};
    int32_t previousRoom = -1;
    int32_t fightActive = 0;
    int32_t cured = 0;
    int32_t poisonCounter = 0;
    int32_t raidStarted = 0;
    int32_t standingRewarded = 0;
    int32_t ambushShown = 0;
    int32_t assailantDefeated = 0;
    int32_t remark700Said = 0;
    int32_t remark22Pending = 1;
    int32_t remark21Pending = 1;
    int32_t firstHeroHit = 1;
    int32_t firstAssailantHit = 1;
};
