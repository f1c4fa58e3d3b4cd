// Room 370, the house the hero climbs into through a window from the upper
// town. Four residents live there: three sleep behind their doors until
// something wakes them, one (resident 66) is about and notices a hero who
// comes too close. The house holds a safe with a trap (the staged game
// page), a table with an item on it and a blackbird on a stand that the
// hero reaches only from the table pushed beneath it; he may take the bird
// and leave a copy in its place. Noise, a lock pick at the wrong place or a
// talk with a sleeper wakes the household, who come out and fight one
// after another.
//
// The room object holds the saved state block first (where the hero is,
// the table, the item on it and the residents' world ids); everything after
// it lives for one visit.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzVector.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>

class KzCharacter;
class KzClusterObject;
class KzCombatant;
class KzGraphic;
class KzHero;
class KzMessageTree;
class KzNpc;
class KzScript;
class KzScriptAtom;
class KzStagedGamePage;
class KzType4Object;
class Kz2DObject;
struct KzAttackRecord;
struct KzConversationHookArgs;
struct KzRoomEvent;

struct KzStage370State {
    int32_t mode;         // 1 in the house, 2 by the window, 3 hanging in it, 4 on the table
    int32_t tableMoved;   // 1 once the table stands under the stand
    int32_t itemTaken;    // 1 once the item on the table is gone
    int32_t resident66Id; // world ids of the residents
    int32_t resident65Id;
    int32_t resident68Id;
    int32_t resident67Id;
};
static_assert(sizeof(KzStage370State) == 28);
static_assert(offsetof(KzStage370State, itemTaken) == 8);
static_assert(offsetof(KzStage370State, resident67Id) == 24);

class KzStage370Room : public KzRoom {
public:
    explicit KzStage370Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage370Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t value) override;

    static KzStage370Room* Current();

    enum Mode : int32_t { kInHouse = 1, kByWindow = 2, kHanging = 3, kOnTable = 4 };
    // The residents, in the order of the state block's ids after 66.
    enum Resident : int32_t { k65 = 0, k66 = 1, k67 = 2, k68 = 3, kResidents = 4 };
    // The room's script codes.
    enum Action : int32_t {
        kDoor121 = 111,
        kDoor122 = 112,
        kDoor123 = 113,
        kItemFalls = 114,
        kItemGone = 115,
        kShow65 = 116,
        kShow67 = 117,
        kShow68 = 118,
        kSpeech66 = 119,
        kTakeBird = 120,
        kBirdTaken = 121,
        kBirdSwapped = 122,
        kCopyOnStand = 123,
        kKnockOut = 124,
        kRaiseHero = 125,
        kLowerHero = 126,
        kOntoTableTop = 127,
        kBackDown = 128,
        // The walk along the table top: finishes once the hero's x has
        // passed the atom's first value (in tenths), or after
        // kMostTableWalkMs should he never get there.
        kUntilHeroPasses = 129,
    };
    static constexpr double kMostTableWalkMs = 2000.0;
    static constexpr uint32_t kWaitRunning = 0x20000000;
    static constexpr uint32_t kWaitFinished = 0x80000000;
    static constexpr int32_t kMostResidentValueGrowth = 1000;

    KzStage370State state{};
    // 1: the talk at that hot spot is refused.
    int32_t spot14Closed = 0;
    int32_t spot5Closed = 0;
    int32_t spot23Closed = 0;
    int32_t spot21Closed = 0;
    int32_t graphicsAttached = 0;
    KzType4Object* bird = nullptr;
    KzType4Object* copy = nullptr;
    KzMessageTree* tree199 = nullptr;
    KzVector itemPlace;
    double itemHeading = 0.0;
    KzClusterObject* clusters[3] = {};
    KzType4Object* item = nullptr;

    // The visit.
    KzHero* hero = nullptr;
    KzMessageTree* tree370 = nullptr;
    KzMessageTree* tree375 = nullptr;
    KzGraphic* door121 = nullptr; // picture 370095
    KzGraphic* door123 = nullptr; // picture 370096
    KzObjectRef<Kz2DObject> safe;
    KzObjectRef<KzCombatant> residents[kResidents];
    KzObjectRef<KzNpc> table;
    KzObjectRef<KzNpc> fifth;
    KzStagedGamePage* safeGame = nullptr;
    uint32_t waitWord = 0;
    int32_t speechDone = 0;
    int32_t speechRunning = 0; // a speech of resident 66 is under way
    int32_t birdTaken = 0;
    int32_t resident66Stunned = 0;
    int32_t fell = 0;
    int32_t exitDone = 0;
    int32_t firstHit = 1;
    int32_t resident67Growth = 0; // hits that have raised resident 67 so far
    char keysHeld[5] = {};
    KzVector trapPoint;
    KzVector fallPoint;

    // Shared by the room's parts.
    KzCombatant* Resident(int32_t r) const;
    bool Fighting(int32_t r) const;
    bool Out(int32_t r) const;
    bool AnyResidentFighting() const;
    void AlertAll();
    void Resident66Speech(int32_t verb, int32_t condition, int32_t attackValue);
    void StartSafeGame();
    void ClimbIn();
    void LeaveTable();
    void Door(int32_t code, int32_t value);
    KzScript* NewScript(int32_t capacity, bool withRoomCodes);
    void Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, int32_t a = 0, int32_t b = 0,
                 int32_t c = 0);
    void Talk(int32_t noun, int32_t verb, int32_t condition,
              int32_t (*hook)(KzConversationHookArgs*, int32_t));
    void SetAttack(int32_t r, int32_t value);

private:
    void SetUpResidents(int32_t restored);
    void SetUpTable();
    int32_t HangingEvent(int32_t type, KzRoomEvent* event);
    int32_t TableTopEvent(int32_t type, KzRoomEvent* event);
    int32_t HouseEvent(int32_t type, KzRoomEvent* event);
    void OpenSafe();
    void TalkAtSpot(int32_t noun);
    void Alarm();
    void Fall();
    void WakeBlock(KzScript* script, int32_t r, int32_t secondDoorValue, int32_t exitEntry, int32_t turn,
                   int32_t condition, int32_t attackValue, bool unblockAfterWalk);
    void WakeNext(int32_t first, int32_t second, int32_t third);
    void Wake(int32_t r);
    void TableScript(int32_t kind);
    void Trap();
    void ClimbOntoTable();
    void KnockOut();
    uint32_t Speech66Step(KzScriptAtom* atom);
    void CopyOnStand();
    void RaiseOrLower(bool raise);
    uint32_t TableTopStep(int32_t code);
    uint32_t UntilHeroPasses(KzScriptAtom* atom) const;
    void ItemFalls();
    uint32_t RunAction(KzScriptAtom* atom);
    uint32_t WaitFor(KzScript* sub);

public:
    static uint32_t OnHouseAtom(KzScriptAtom* atom);
    static int32_t HouseKeyHook(const char keys[23]);
    static int32_t ResidentEventFilter(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t Resident66EventFilter(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t TableEventFilter(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t Resident66AttackFilter(KzCharacter* character, KzAttackRecord* attack, int32_t* value);
    static int32_t Resident67AttackFilter(KzCharacter* character, KzAttackRecord* attack, int32_t* value);
    static int32_t OnResident65Defeated(KzCharacter* character);
    static int32_t OnResident66Defeated(KzCharacter* character);
    static int32_t OnResident68Defeated(KzCharacter* character);
    static int32_t OnWindowTalk(KzConversationHookArgs* record, int32_t kind);
    static int32_t OnSafeTalk(KzConversationHookArgs* record, int32_t kind);
    static int32_t OnTableTalk(KzConversationHookArgs* record, int32_t kind);
    static int32_t OnSpotTalk5(KzConversationHookArgs* record, int32_t kind);
    static int32_t OnSpotTalk14(KzConversationHookArgs* record, int32_t kind);
    static int32_t OnSpotTalk21(KzConversationHookArgs* record, int32_t kind);
    static int32_t OnSpotTalk23(KzConversationHookArgs* record, int32_t kind);
    static void OnSafeGameDone(void* notifier, KzCallbackArg argument);
};
