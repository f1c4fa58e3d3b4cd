// Room 250, the inn with its casino, where a new game begins. On every fresh
// arrival one of sixteen visit scenes is chosen from the game flags and the
// day; the scene decides who of the inn's seven named people is there and
// what they say. The room dresses itself (a fire, seven lights, four flame
// clusters, an overlay picture, music that turns through three tracks from
// visit to visit), warms the hero near the fireplace, sells drinks at the bar
// (tipsy, drunk and finally senseless, which costs all the money carried and
// four hours), guards the casino door (a one-time fee from day 26 on), lets a
// few patrons wander between the tables and, now and then, a ghost glide
// through the back room.
//
// The room object holds the saved state block first; everything after it
// lives for one visit. The plain callbacks the engine calls (script steps,
// event filters, conversation hooks, timers, the message box) are static
// members that find the room through the module's gKzRoom.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzRoomTarget.h"
#include "game/frame/KzVector.h"
#include "game/ui/KzConversationPage.h"
#include "game/world/KzCharacter.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>

class KzClusterObject;
class KzEffect;
class KzFlightPath;
class KzFreeModel;
class KzGraphic;
class KzHero;
class KzMessageTree;
class KzNpc;
class KzScript;
class KzScriptAtom;
class KzTimer;
class KzWorldObject;
class Sound;
struct KzRoomEvent;
struct KzRoomTableEntry;

// The saved state block: eleven 32-bit fields at the offsets saved games hold.
struct KzStage250State {
    int32_t visitScene;      // 0: the visit scene 1-16 chosen on arrival
    int32_t drinkGivenNoun1; // 4: a drink was given to the noun-1 character (not read)
    int32_t drinks;          // 8: drinks taken this stay, 0-4
    int32_t glowOn;          // 12: the fireplace warms the hero
    int32_t greetingDone;    // 16: the host's greeting has been given
    int32_t areaEntered;     // 20: the hero crossed into the taproom once
    int32_t noun3Talked;     // 24: the drinker's talk script has started
    int32_t noun5Talked;     // 28: the old woman has been talked to
    int32_t noun4SceneLine;  // 32: the host's extra line of the first scene was said
    int32_t noun6Talked;     // 36: the tinker has been talked to
    int32_t noun7Talked;     // 40: the cloaked guest has been talked to
};
static_assert(sizeof(KzStage250State) == 44);
static_assert(offsetof(KzStage250State, drinks) == 8);
static_assert(offsetof(KzStage250State, noun7Talked) == 40);

class KzStage250Room : public KzRoom {
public:
    static constexpr int32_t kScenes = 16;
    static constexpr int32_t kMostDrinks = 4;
    static constexpr int32_t kMostPatrons = 4;
    static constexpr int32_t kWanderPoints = 10;

    explicit KzStage250Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage250Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    // The room the module made, or null while there is none.
    static KzStage250Room* Current();
    // The visit scene the rules choose for the game state now (no flag set).
    int32_t ChooseScene(bool mark);

    KzStage250State state{};

    // The named people, in the order Init makes them.
    enum Person : int32_t { kNoun1, kNoun3, kNoun7, kNoun4, kNoun5, kNoun6, kNoun17, kPeople };

    // One patron wandering between the tables.
    struct Patron {
        KzNpc* npc;
        KzTimer* timer;
        int32_t kind;
        int32_t home;
        int32_t door;
        int32_t current;
        int32_t countdown;
        int32_t busy;
        int32_t robbed;
        int32_t pointCount;
        int32_t points[kWanderPoints];
    };

private:
    // Entry and leaving (KzStage250Room.cpp).
    void ValidateRestoredState();
    void OpenTrees();
    void CreatePeople();
    void DressRoom();
    void StartMusic();
    void DeleteDrinks();
    void StepGlow();
    void StepGhostClock();
    void StepNoun1Caption();
    int32_t HandleDoor();

    // Rules shared by the room's parts.
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag, bool on);
    int32_t Day() const;
    bool NetworkGame() const;
    KzHero* Hero() const;
    int32_t Random(int32_t n) const;
    int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity, bool withCallback = false);
    static void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, const void* target,
                        int32_t v1 = 0, int32_t v2 = 0, int32_t v3 = 0, const void* v4 = nullptr);
    static uint32_t OnRoomAtom(KzScriptAtom* atom);
    uint32_t RunPath(KzScriptAtom* atom);
    uint32_t RunSparkle(KzScriptAtom* atom);
    int32_t CurrentView() const;
    void SetHeroLight(const KzVector& colour);
    bool CarriesDrink();
    void LeaveWithDrinkCheck(const KzRoomTarget& target);
    int32_t SceneLine() const;

    // Drinking, the drunk scenes and the casino door (KzStage250Drinks.cpp).
    void AdjustTarget(KzRoomEvent* event) const;
    int32_t DrunkCheck();
    void Drink(int32_t item);
    static int32_t OnHeroEvent(KzCharacter* hero, int32_t type, KzRoomEvent* event);
    static int32_t OnHeroKeys(const char keys[23]);
    static uint32_t OnPulseStep(KzScriptAtom* atom, int32_t value);
    static void OnPulseTimer(void* timer, KzCallbackArg argument);
    void StartCasinoDoor();
    void OpenCasino();
    static void OnFeeAnswer(void* box, KzCallbackArg argument);
    bool PayFee(int32_t amount);

    // The named people (KzStage250People.cpp).
    KzNpc* MakePerson(Person who, int32_t model, int32_t nameNoun, int32_t entry,
                      KzCharacter::NotifyHookFn hook, int32_t noun);
    void SetUpNoun5();
    void SetUpNoun6();
    void SetUpNoun7();
    void SetUpNoun3();
    void SetUpNoun4();
    KzFreeModel* MakeSeat(int32_t entry, double scale);
    static void ScaleBaseColours(KzWorldObject* object, const KzVector& factor);
    static void SetLight(KzWorldObject* object, const KzVector& colour);
    int32_t CommonFilter(int32_t type, KzRoomEvent* event);
    void TakeDrinkBack(int32_t verb);
    int32_t RefuseDrink(int32_t noun, KzRoomEvent* event, bool roomSays);
    void OpenTalk(int32_t noun, int32_t verb, int32_t condition, KzConversationHook hook);
    void StartConversationScript(int32_t noun, int32_t verb, int32_t condition, KzConversationHook hook);
    void StartNoun3Talk();
    void StartNoun4Talk();
    void StartNoun5Talk();
    void StartNoun6Talk();
    void StartNoun7Talk();
    void StartGreeting();
    void OpenBar();
    int32_t ErrandItem(int32_t verb);
    void Reward();
    void CheckFlag297();
    void CheckFlag293();
    void Potion();
    void Letter();
    static uint32_t OnGiftStep(KzScriptAtom* atom);
    void GiftStep();
    void PickPocketNamed(int32_t noun);
    KzScript* CaughtScript(KzCharacter* victim);
    void ShowCoinText(int32_t amount);
    void PayOut(int32_t amount);
    void LeaveTo240();
    static void OnDepartureTimer(void* timer, KzCallbackArg argument);
    static uint32_t OnDeparted(KzScriptAtom* atom);
    static void OnHeroReactEnded(void* source, KzCallbackArg flag);
    static int32_t OnNoun1Event(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnNoun3Event(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnNoun4Event(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnNoun5Event(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnNoun6Event(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnNoun7Event(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnNoun17Event(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnNoun1Talk(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnNoun3Talk(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnNoun4Talk(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnNoun5Talk(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnNoun6Talk(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnNoun7Talk(KzConversationHookArgs* reply, int32_t kind);
    void ThiefReply(int32_t noun, int32_t awardFlag);
    int32_t SharedTalk(const KzConversationHookArgs* reply, int32_t kind, int32_t noun, int32_t flag,
                       bool award);

    // The patrons and the ghost (KzStage250Patrons.cpp).
    void CreatePatrons();
    void DeletePatrons();
    Patron* FindPatron(const KzCharacter* npc);
    void PatronStep(Patron& patron);
    void PatronTalk(Patron& patron, int32_t verb);
    void PatronPickPocket(Patron& patron);
    static void OnPatronTimer(void* timer, KzCallbackArg index);
    static int32_t OnPatronEvent(KzCharacter* who, int32_t type, KzRoomEvent* event);
    void GhostVisit();
    void GhostScene();
    static int32_t OnGhostEvent(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static uint32_t OnMakeGift(KzScriptAtom* atom);
    KzScriptAtom* AddPath(KzScript* script, uint32_t cond, int32_t delay, KzWorldObject** object,
                          const KzVector& from, const KzVector& to, int32_t ms, const int32_t* pause);

public:
    // The visit (not saved).
    KzMessageTree* tree250 = nullptr;
    KzMessageTree* tree255 = nullptr;
    KzMessageTree* tree101 = nullptr;
    KzMessageTree* tree200 = nullptr;
    KzMessageTree* tree199 = nullptr;
    KzMessageTree* tree257 = nullptr;
    Sound* music = nullptr;
    KzGraphic* overlay = nullptr;
    KzClusterObject* clusters[4] = {};
    KzEffect* lights[7] = {};
    KzFreeModel* seat = nullptr; // the bench two people sit on
    KzNpc* ghost = nullptr;
    int32_t ghostBusy = 0;
    int32_t ghostScript = 0;
    Sound* ghostSound = nullptr;
    Sound* ghostSceneSound = nullptr;
    KzWorldObject* ghostGift = nullptr; // the light the ghost hands over
    double glowFactor = 1.0;
    int32_t drunkGuard = 0;
    Sound* staggerSound = nullptr;
    KzTimer* pulseTimer = nullptr;
    double pulsePhase = 0.0;
    double pulseSeen = -1.0;
    KzNpc* people[kPeople] = {};
    int32_t noun3Mode = 0;
    int32_t noun7Mode = 0;
    int32_t noun4Mode = 0;
    int32_t clockCopy = 0;
    int32_t ghostClock = 0;
    int32_t ghostClockStarted = 0;
    int32_t departure = 1;
    KzTimer* departureTimer = nullptr;
    int32_t captionSaying = 0;
    KzPage* feeBox = nullptr;
    Patron patrons[kMostPatrons] = {};
    int32_t patronCount = 0;
};
