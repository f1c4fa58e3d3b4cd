// Room 520, the labyrinth's treasure vault: eight trapped treasures, an
// alarm device that calls guards through their door, an item on a raised
// ledge, the Minotaur and, outside a break-in, the creature whose death
// starts the vault's collapse and a countdown of four stages. Two state
// objects of the world (198, 200) hold what every player of a network game
// shares: the alarm device's state, the alarms raised at the treasures, the
// creature's lines and the ledge items taken.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"

#include <cstddef>
#include <cstdint>

// Pointers and references to these types need no definition, so declaring the names is enough here
// and keeps their headers out of every includer. Code that looks inside one of them must include
// its full definition itself.
struct KzAttackRecord;
class KzCharacter;
class KzClusterObject;
class KzConversationPage;
class KzEffect;
class KzGraphic;
class KzHero;
class KzMessageTree;
class KzPage;
class KzScript;
class KzScriptAtom;
class KzStateObject;
class KzTimer;
class Sound;
struct KzConversationHookArgs;

// Also a part of the saved layout, since it sizes treasureDone. With 8, the array spans 104 to 135
// and chestTaken lands on 136; with 9, chestTaken would move to 140 and the asserts below would
// stop the build.
inline constexpr int32_t kStage520Treasures = 8;
// Sizes the saved guardWatching as well as the room's own guard arrays. Two words from 96 end at
// 104, where treasureDone must begin, so a third slot changes the saved layout too.
inline constexpr int32_t kStage520GuardSlots = 2;

// The saved state block: 35 words, 0 no and 1 yes unless stated.
struct KzStage520State {
    // A block that is all zeros has mode 0, which is none of the three listed values, so a new
    // block needs its mode set before anything branches on it. The fields are plain integers, so
    // the type does not enforce the ranges noted beside them.
    int32_t mode;                               // 0: 1 break-in, 2 single-player visit, 3 network visit
    int32_t alarmRaised;                        // 4
    int32_t callHeldBack;                       // 8: copies of bits 0-2 of object 198
    int32_t callBlocked;                        // 12
    int32_t blockFound;                         // 16
    int32_t fighterEntered;                     // 20
    int32_t fighterArmed;                       // 24
    int32_t fighterSummoned;                    // 28
    int32_t musicType;                          // 32: 0-12
    int32_t woundWarned;                        // 36
    int32_t minotaurFighting;                   // 40
    int32_t deepWoundWarned;                    // 44
    int32_t creatureDead;                       // 48
    int32_t ledgeItemTaken;                     // 52
    int32_t creatureSearched;                   // 56
    int32_t trophyTaken;                        // 60
    int32_t heroOnLedge;                        // 64
    int32_t introSeen;                          // 68
    int32_t reinforcementsLeft;                 // 72: 0-16
    int32_t countdownRunning;                   // 76
    int32_t fighterWarned;                      // 80
    // Zero is both the first running stage and the value in a fresh block. Stage alone therefore
    // cannot tell whether the countdown has begun; countdownRunning is kept separately.
    int32_t stage;                              // 84: 0-3 running, 4 lost, 5 won
    // Kept beside stage so that the block can describe a stage partway through: stage 2 with 6000
    // here means that six seconds remain of at most fifteen.
    int32_t stageTimeLeft;                      // 88: ms
    int32_t guardPosting;                       // 92: 0 stands, 1 keeps watch, 2 arrives
    // Has one entry for each guard slot, the same size as guards and guardArriving in the room.
    // Those two lie outside this block.
    int32_t guardWatching[kStage520GuardSlots]; // 96
    // Entry i sits at byte 104 + 4 * i, so entry 3 is at 116.
    int32_t treasureDone[kStage520Treasures];   // 104
    int32_t chestTaken;                         // 136
};
// 24 single words up to guardPosting, 2 for the guards, 8 for the treasures and 1 for the chest
// make 35 words, or 140 bytes.
static_assert(sizeof(KzStage520State) == 140);
// The total size would not notice two fields changing places, so key offsets are pinned too.
// Swapping two single words ahead of stage still passes every assert, so the order of those fields
// must be kept by hand.
static_assert(offsetof(KzStage520State, stage) == 84);
static_assert(offsetof(KzStage520State, guardWatching) == 96);
static_assert(offsetof(KzStage520State, treasureDone) == 104);
static_assert(offsetof(KzStage520State, chestTaken) == 136);

class KzStage520Room : public KzRoom {
public:
    // Passes on the services only; the members take the initial values given at their
    // declarations, so state starts as all zeros and the pointers as null.
    explicit KzStage520Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage520Room() override;

    // The block goes out through a bare address and a byte count, with no field names or types,
    // which is why the layout of KzStage520State is pinned by asserts.
    void GetStateBlock(void** data, int32_t* size) override;
    // The parameter has the same name as the member restored and hides it inside the function, so
    // the member must be written as this->restored.
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override;
    void OnCombatEnd(int32_t reason) override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;
    void OnNetCharacterCreated(KzCharacter* character) override;

    static KzStage520Room* Current();

    // The countdown's stages and the longest time a stage runs.
    static constexpr int32_t kFirstStageMs = 30000;
    // With 30000 for the first stage and 15000 for each of the other three, the whole countdown
    // lasts at most 75000 ms.
    static constexpr int32_t kStageMs = 15000;
    // The two outcomes continue the numbering of the running stages 0 to 3, so stage < kLost holds
    // exactly while a stage is running. A fifth stage would collide with this value.
    static constexpr int32_t kLost = 4;
    static constexpr int32_t kWon = 5;

    // Read by the tests.
    const KzStage520State& Block() const { return state; }
    // Returns a stored number and does not look at the slots, so code that fills or empties a slot
    // has to keep guardCount in step.
    int32_t GuardCount() const { return guardCount; }
    // The range is tested before the array is read: slots 0 and 1 reach guards, while -1 or 2
    // gives null. Callers must check the result.
    KzCharacter* Guard(int32_t slot) const {
        return slot >= 0 && slot < kStage520GuardSlots ? guards[slot].Get() : nullptr;
    }
    KzCharacter* Minotaur() const { return minotaur.Get(); }
    KzCharacter* Creature() const { return creature.Get(); }
    KzCharacter* Fighter() const { return fighter.Get(); }
    int32_t SharedBits() const;
    int32_t LedgeBits() const;
    static int32_t TreasureIndex(int32_t noun);
    static int32_t TreasureContainer(int32_t noun);
    static int32_t FreeGuardId(KzRoomServices* services, int32_t first);

private:
    int32_t ChooseMode() const;
    void CheckSavedBlock();
    bool IsRoomMaster() const;
    bool Engaged(KzCharacter* character) const;
    bool Danger() const;
    bool IsLedgeItem(const KzRoomEvent* event) const;
    int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity);
    // The four words default to 0, so a step that needs no data can leave them out. Being static,
    // it sees no room, and all it works on must come in as arguments.
    static void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, int32_t target,
                        int32_t w1 = 0, int32_t w2 = 0, int32_t w3 = 0, int32_t w4 = 0);
    void AddFlash(KzScript* script, uint32_t cond, int32_t delay, int32_t r, int32_t g, int32_t b,
                  int32_t ms);
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    uint32_t RunCode(KzScriptAtom* atom);

    // Shared state.
    void SetSharedBits(int32_t bits);
    void ClearSharedBits(int32_t bits);
    // Unlike the shared bits, which have both a set and a clear function, the item bits have no
    // clearing counterpart in this class.
    void SetItemBits(int32_t bits);

    // Music.
    void SetMusic(int32_t type);
    void FadeMusic(int32_t ms, bool forget);
    Sound* Loop(int32_t id, double volume);

    // Treasures, the device and the ledge.
    int32_t TreasureAction(int32_t noun);
    int32_t OnSpellEvent(KzRoomEvent* event);
    void Converse(int32_t noun, int32_t condition);
    void OpenTrapGame(int32_t noun);
    void SetOffTrap(int32_t noun);
    void StartAlarm(int32_t delay);
    void OpenTreasure(int32_t noun);
    void SetUpLedgeItems();
    void TakeLedgeItem();
    void TouchTrap();
    void ClimbUp();
    void ClimbDown();
    void PlayBlastDeath(int32_t notice);
    // The static hooks have no this pointer, so they can reach a room's fields only through an
    // argument or through Current(). As members they may still use the private parts.
    static int32_t OnTreasureTopic(KzConversationHookArgs* args, int32_t reason);
    static void OnTrapGameDone(void* source, KzCallbackArg noun);
    static void OnOpenTreasureTimer(void* source, KzCallbackArg noun);
    static void OnTreasurePageClosed(void* source, KzCallbackArg noun);

    // Guards.
    void RequestGuard(int32_t id, int32_t entry, int32_t posting);
    void FindGuards();
    void PostGuards(int32_t first, int32_t second, int32_t posting);
    void SetUpGuard(KzCharacter* guard);
    void WakeGuards();
    void CallReinforcements();
    void PlayGuardArrival(int32_t slot, KzCharacter* guard);
    KzScript* MakeGuardDoorScript(int32_t delay);
    int32_t SlotOf(const KzCharacter* guard) const;
    static int32_t OnGuardEvent(KzCharacter* guard, int32_t type, KzRoomEvent* event);
    static int32_t OnGuardHit(KzCharacter* guard, KzAttackRecord* hit, int32_t* reaction);
    static int32_t OnGuardSpell(KzCharacter* guard, KzCharacter* caster, int32_t spell, int32_t a, int32_t b,
                                int32_t c);
    static int32_t GuardTargetFilter(KzCharacter* guard, KzCharacter* target);
    static int32_t OnGuardDeath(KzCharacter* guard);

    // The Minotaur and the creature.
    void FindMinotaur();
    void SetUpMinotaur(KzCharacter* found);
    void SetUpCreature();
    static int32_t OnMinotaurEvent(KzCharacter* minotaur, int32_t type, KzRoomEvent* event);
    static int32_t OnMinotaurHit(KzCharacter* minotaur, KzAttackRecord* hit, int32_t* reaction);
    static int32_t OnMinotaurDeath(KzCharacter* minotaur);
    // The second argument is unnamed because it goes unused, but it must stay for the function to
    // have the same type as callbacks such as OnOpenTreasureTimer, which receive a noun there. The
    // source is a void pointer and must be cast back to the very type it was registered as.
    static void OnPoisonTimer(void* source, KzCallbackArg);
    static int32_t OnCreatureEvent(KzCharacter* creature, int32_t type, KzRoomEvent* event);
    static int32_t OnCreatureTopic(KzConversationHookArgs* args, int32_t reason);

    // The fighter of a single-player visit.
    void SetUpFighter();
    KzScript* MakeFighterEntranceScript();
    bool StartFighterArming();
    bool StartFighterLine();
    void PlaceFighterInside();
    static int32_t OnFighterEvent(KzCharacter* fighter, int32_t type, KzRoomEvent* event);
    static int32_t OnFighterHit(KzCharacter* fighter, KzAttackRecord* hit, int32_t* reaction);
    static int32_t OnFighterDeath(KzCharacter* fighter);
    static int32_t FighterTargetFilter(KzCharacter* fighter, KzCharacter* target);

    // The collapse and the countdown.
    void PlayCollapse(int32_t delay);
    // The time is passed in and not implied by n, so the caller picks it: up to 30000 for stage 0
    // and 15000 for later ones.
    void BeginStage(int32_t n, int32_t ms);
    void ShowStage(int32_t n);
    int32_t AdvanceStage();
    void PlayFall();
    void PlayEscape(int32_t entry);
    bool AllTasksDone() const;
    void MakeGlow();
    double GlowSize() const;
    void SetGlowSize(double size);
    void GrowGlow(double to);
    void ShrinkGlow();
    void FighterReacts(int32_t n);
    static void OnMovieDone(void* source, KzCallbackArg);

    // The vault's fixed lights: flames over the hearth and two glows in the
    // corner.
    void MakeFixedLights();

    // The hero.
    static int32_t OnHeroEvent(KzCharacter* hero, int32_t type, KzRoomEvent* event);
    static int32_t OnHeroHit(KzCharacter* hero, KzAttackRecord* hit, int32_t* reaction);
    static int32_t OnHeroDeath(KzCharacter* hero);

    // The fields after this one are not in the saved block. Whatever they hold has to be rebuilt
    // or left at its default when a block is restored.
    KzStage520State state{};

    int32_t restored = 0;
    int32_t treasurePageOpen = 0;
    int32_t regionHold = 0;
    int32_t regionEvents = 0;
    int32_t creatureLine = 0;
    int32_t poisonStarted = 0;
    int32_t creatureLootDue = 0;
    int32_t guardDoorBusy = 0;
    int32_t guardCount = 0;
    int32_t guardArriving[kStage520GuardSlots] = {};
    int32_t arrivalEntry = 16;
    // Starts at -1, like faceStamp and unlike the flags around it, so 0 does not mean untouched
    // here.
    int32_t heldCallStamp = -1;
    int32_t faceStamp = -1;
    KzObjectRef<KzCharacter> guards[kStage520GuardSlots];
    KzObjectRef<KzCharacter> minotaur;
    KzObjectRef<KzCharacter> creature;
    KzObjectRef<KzCharacter> fighter;
    int32_t fighterEntering = 0;
    // The companion who takes the hero away; the escape script deletes it.
    KzCharacter* companion = nullptr;
    // The stage glow (the spell manager's; the pointer clears when it goes).
    KzEffect* stageGlow = nullptr;
    int32_t glowBusy = 0;
    int32_t fighterBusy = 0;
    int32_t moviePlaying = 0;
    int32_t fighterArming = 0;
    int32_t collapsing = 0;
    int32_t fighterLine = 0;
    KzClusterObject* clusters[3] = {};
    // One entry for the flames and two for the glows that MakeFixedLights is declared for.
    KzEffect* fixedLights[3] = {};
    KzObjectRef<KzStateObject> sharedState;
    KzObjectRef<KzStateObject> ledgeState;
    KzHero* hero = nullptr;
    KzMessageTree* roomTree = nullptr;
    KzMessageTree* actionTree = nullptr;
    KzMessageTree* nameTree = nullptr;
    KzConversationPage* page = nullptr;
    KzPage* trapGame = nullptr;
    KzPage* treasurePage = nullptr;
    KzTimer* treasureTimer = nullptr;
    KzTimer* poisonTimer = nullptr;
    Sound* music = nullptr;
    Sound* stageMusic = nullptr;
    Sound* heldCall = nullptr;
    KzGraphic* guardDoorPicture = nullptr;
    KzGraphic* fighterDoorPicture = nullptr;
};
