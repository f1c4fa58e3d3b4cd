// Room 210, the docks: the city's harbour front. A ship at the quay sails to
// the island (room 390), a door leads into the school (270) by day and the
// inn door into the inn (250) in the evening, two street exits lead on (200
// and 230), the hero may dive from the quay (791), the passage agent sells
// the passage out of the city to the overland map (900), and heroes of two
// classes go from here to their own bedroom (260 and up).
//
// Who stands on the docks follows the time of day, the day and the game
// flags: the dock trader and the passage agent by day, two dock workers from
// 6:30 to 18:00, a brawler in the evening, a night caller after midnight and
// now and then a passer-by. Attacking a peaceful person of the docks brings
// the raid (four guards, flag 247) down on the hero.
//
// The room object holds the saved state block first; everything after it
// lives for one visit. The plain callbacks the engine calls (script steps,
// event and attack filters, conversation hooks, timers, the trade ends) are
// static members that find the room through the module's gKzRoom.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzVector.h"
#include "game/ui/KzConversationPage.h"
#include "game/world/KzCharacter.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>

class Kz2DObject;
class KzGraphic;
class KzHero;
class KzMessageTree;
class KzScript;
class KzScriptAtom;
class KzTimer;
class Sound;
struct KzAttackRecord;
struct KzRoomEvent;
struct KzRoomTableEntry;

// The saved state block: fixed-width fields at the offsets saved games hold.
struct KzStage210State {
    int32_t traderStage;       // 0: the dock trader's stage 1-8
    int32_t agentStage;        // 4: the passage agent's stage 1-7
    int32_t nightStage;        // 8: the night caller's stage 1-3
    int32_t traderGreeting;    // 12: the trader greets by stage at the next talk
    int32_t agentGreeting;     // 16: the agent greets by stage when talked to
    int32_t nightGreeting;     // 20: the night caller greets by stage at the next talk
    uint8_t reserved24[24];    // 24: never used
    int32_t guardPresent;      // 48: the guard stays on the docks
    int32_t brawlStarted;      // 52: the brawler was provoked this visit
    uint8_t cleared56[8];      // 56: cleared on every entry, not read
    int32_t overlaysShown;     // 64: the overlay graphics are on view 0
    int32_t raidMonsterIds[4]; // 68: world ids of the raid's four guards
    int32_t agentHere;         // 84: schedule latch of the passage agent
    int32_t nightCallerHere;   // 88: schedule result of the night caller
    int32_t brawlerHere;       // 92: schedule latch of the brawler
    int32_t traderHere;        // 96: schedule latch of the dock trader
    int32_t reserved100;       // 100: never used
};
static_assert(sizeof(KzStage210State) == 104);
static_assert(offsetof(KzStage210State, guardPresent) == 48);
static_assert(offsetof(KzStage210State, overlaysShown) == 64);
static_assert(offsetof(KzStage210State, raidMonsterIds) == 68);
static_assert(offsetof(KzStage210State, agentHere) == 84);
static_assert(offsetof(KzStage210State, traderHere) == 96);

class KzStage210Room : public KzRoom {
public:
    explicit KzStage210Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage210Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    // The room the module made, or null while there is none.
    static KzStage210Room* Current();

private:
    // The people of the docks, in the order of their pointers below.
    enum Person : int32_t {
        kTrader,
        kAgent,
        kNightCaller,
        kPasserBy,
        kBrawler,
        kGuard,
        kWorker1,
        kWorker2,
        kPeople,
    };
    static constexpr int32_t kRaidGuards = 4;
    static constexpr int32_t kQuayItems = 5;
    static constexpr int32_t kOverlays = 3;

    // Entry and leaving (KzStage210Room.cpp).
    void ClearPointers();
    void PlaceQuayItems();
    void OpenTrees();
    void SetUpDoorAndShip();
    void StartLoops();
    void StepLoops();
    void StepRandomCall();
    void UpdateInnDoor();
    void ShowOverlays();
    void PlayArrival();
    void DeletePeople();
    void DeleteTrees();

    // Rules of the time of day and the session.
    double Time() const;
    int32_t Day() const;
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag, bool on);
    bool SinglePlayer() const;
    bool Raid() const;
    bool InnEvening() const;
    bool TraderDaytime() const;
    int32_t ClassMask() const;

    // Speech and scripts.
    int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity);
    // The same for a scene of the hero: none (nothing made) without him.
    KzScript* HeroScript(int32_t capacity);
    static void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code,
                        const void* target = nullptr);
    static uint32_t OnRoomAtom(KzScriptAtom* atom);
    uint32_t RunCode(KzScriptAtom* atom);

    // Hot spots, exits and region events (KzStage210Events.cpp).
    int32_t HandleQuery(int32_t type, KzRoomEvent* event);
    int32_t HandleAct(KzRoomEvent* event);
    int32_t HandleSpell(KzRoomEvent* event);
    void OpenSpotTalk(int32_t noun, int32_t verb, int32_t condition);
    static int32_t OnSpotTalk(KzConversationHookArgs* reply, int32_t kind);
    int32_t SpotReplyShown(const KzConversationHookArgs& reply) const;
    int32_t SpotReplyChosen(const KzConversationHookArgs& reply);
    void StartBoarding(int32_t verb);
    void StartDive();
    void StartClimb();
    void OfferPassage(KzMessageTree* tree);
    static void OnPassageAnswer(void* box, KzCallbackArg argument);
    int32_t Fare() const;
    void GoToOwnBedroom();
    void PlayReplySound();
    uint32_t WaitForHeight(KzScriptAtom* atom);

    // The dock trader, the passage agent, the night caller and the passer-by
    // (KzStage210People.cpp).
    void ComputeTraderStage();
    void ComputeAgentStage();
    void ComputeNightStage(bool commit);
    bool TraderScheduled();
    bool AgentScheduled();
    bool NightCallerScheduled() const;
    bool PasserByScheduled() const;
    void SetUpTrader();
    void SetUpAgent();
    void SetUpNightCaller();
    void SetUpPasserBy();
    KzCharacter* MakePerson(Person who, int32_t kind, int32_t nameNoun, int32_t entry,
                            KzCharacter::NotifyHookFn filter, KzMessageTree* tree, int32_t noun);
    const char* Name(int32_t noun) const;
    void OpenPage(KzMessageTree* tree, KzConversationHook hook, int32_t noun, int32_t verb,
                  int32_t condition);
    void EndPage();
    static int32_t OnTraderEvent(KzCharacter* trader, int32_t type, KzRoomEvent* event);
    static int32_t OnAgentEvent(KzCharacter* agent, int32_t type, KzRoomEvent* event);
    static int32_t OnNightEvent(KzCharacter* caller, int32_t type, KzRoomEvent* event);
    static int32_t OnTraderTalk(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnAgentTalk(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnNightTalk(KzConversationHookArgs* reply, int32_t kind);
    static uint32_t OpenNightTalk(KzScriptAtom* atom, int32_t value);
    static void OnPasserByTimer(void* timer, KzCallbackArg argument);
    int32_t TraderUseItem(KzRoomEvent* event);
    int32_t AgentUseItem(KzRoomEvent* event);
    int32_t NightUseItem(KzRoomEvent* event);
    void TalkToTrader();
    void TalkToAgent();
    void TalkToNightCaller();
    void AnswerToken();
    void AwardHint(int32_t which);
    void TakeOne(int32_t item);
    void StartPasserByTimer();

    // The dock trader's buy and sell sessions (KzStage210Trade.cpp).
    int32_t PriceTier() const;
    void OpenBuySession();
    void OpenSellSession();
    static void OnBuyEnd(void* controller, KzCallbackArg argument);
    static void OnSellEnd(void* controller, KzCallbackArg argument);

    // The brawler, the guard, the dock workers and the raid
    // (KzStage210Brawl.cpp).
    bool BrawlerScheduled();
    void SetUpBrawler(int32_t restored);
    void SetUpGuard();
    void SetUpWorkers();
    void StartIdleProgram(KzCharacter* worker);
    KzCharacter* FindMonster(int32_t id, int32_t kind) const;
    int32_t Provoke();
    int32_t Warn();
    void BrawlCode(int32_t code);
    void StartRaid(int32_t restored, KzCharacter* attacked);
    int32_t WorkerEvent(KzCharacter* worker, int32_t type, KzRoomEvent* event);
    int32_t WorkerTheft(KzCharacter* worker, int32_t n);
    bool IsWorker(const KzCharacter* character) const;
    static int32_t OnBrawlerEvent(KzCharacter* brawler, int32_t type, KzRoomEvent* event);
    static int32_t OnBrawlerAttacked(KzCharacter* brawler, KzAttackRecord* attack, int32_t* value);
    static int32_t OnGuardEvent(KzCharacter* guard, int32_t type, KzRoomEvent* event);
    static int32_t OnGuardAttacked(KzCharacter* guard, KzAttackRecord* attack, int32_t* value);
    static int32_t OnWorkerEvent(KzCharacter* worker, int32_t type, KzRoomEvent* event);
    static int32_t OnPeacefulAttacked(KzCharacter* victim, KzAttackRecord* attack, int32_t* value);
    static int32_t OnHeroKeys(const char keys[23]);

    KzStage210State state{};

    // The visit.
    Sound* dayLoop = nullptr;
    Sound* nightLoop = nullptr;
    int32_t randomCallCountdown = 0;
    int32_t dayLoopOn = 0;
    int32_t nightLoopOn = 0;
    int32_t spare = 0;
    KzObjectRef<KzCharacter> people[kPeople]; // null once a person has gone, however he went
    KzMessageTree* tree210 = nullptr;
    KzMessageTree* tree211 = nullptr;
    KzMessageTree* tree212 = nullptr;
    KzMessageTree* tree215 = nullptr;
    KzMessageTree* tree250 = nullptr;
    KzMessageTree* tree200 = nullptr;
    KzMessageTree* tree205 = nullptr;
    KzMessageTree* tree199 = nullptr;
    Kz2DObject* shutters[2] = {};
    KzGraphic* overlays[kOverlays] = {};
    Kz2DObject* ship = nullptr;
    Kz2DObject* schoolDoor = nullptr;
    KzConversationPage* page = nullptr; // the last conversation page opened
    KzObjectRef<KzCharacter> raidGuards[kRaidGuards];
    KzHero* hero = nullptr;
    KzTimer* passerByTimer = nullptr;
    KzVector keptLight;
    int32_t keptTintWord = 1;
    int32_t innDoorClosed = 0;
    int32_t innDoorSet = 0; // the region has been set by the rule once
    int32_t extendedWares = 0;
    int32_t doorSpellUsed = 0;
    // The brawl.
    int32_t brawlRunning = 0;
    int32_t provocations = 0;
    int32_t guardWarned = 0;
    int32_t thefts[2] = {};
    int32_t fightKeyDown = 0; // the hero's fight key at the last frame
};
