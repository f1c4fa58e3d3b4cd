// Room 500, the guarded main entrance of the labyrinth: three camera views
// (it opens in view 2), a gate (world object 151) and two doors (149, 150),
// a wall with ledges the hero can climb, and up to fifteen guards and
// sentries the room places itself (in a network game fourteen guards that
// are world objects of the room). A guard that sees the hero raises the
// alarm (flag 110); while any guard watches him the gate, the doors and the
// conversations are refused.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzVector.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class Kz2DObject;
class KzCharacter;
class KzConversationPage;
class KzEffect;
class KzHero;
class KzMessageTree;
class KzProximityTrigger;
class KzScript;
class KzScriptAtom;
class Sound;
struct KzConversationHookArgs;
struct KzRoomEvent;

// Guard slots of the saved block, in its order.
enum KzStage500Guard : int32_t {
    kGuardA,
    kGuardK,
    kGuardL,
    kGuardB,
    kGuardC,
    kGuardD,
    kGuardE,
    kGuardM,
    kGuardN,
    kGuardO,
    kGuardF,
    kGuardG,
    kGuardH,
    kGuardI,
    kGuardJ,
    kStage500Guards,
};

// The saved state block.
struct KzStage500State {
    int32_t alarmRaised;               // 0: flag 110 as it was at a fresh entry
    int32_t onLedge;                   // 4: the hero stands on the wall's ledge
    int32_t exitArmed;                 // 8: region events 3 and 4 lead the hero out
    int32_t reserved;                  // 12
    int32_t gatePushes;                // 16: pushes at the closed gate so far
    int32_t guardIds[kStage500Guards]; // 20: world ids of the guards by slot
};
static_assert(sizeof(KzStage500State) == 80);
static_assert(offsetof(KzStage500State, gatePushes) == 16);
static_assert(offsetof(KzStage500State, guardIds) == 20);

class KzStage500Room : public KzRoom {
public:
    explicit KzStage500Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage500Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage500Room* Current();

    // A guard and whether the hero knocked it out; watching: the watcher
    // count (1 A, 2 B) its sighting of the hero added to, 0 none.
    struct Holder {
        KzObjectRef<KzCharacter> guard;
        int32_t knockedOut = 0;
        int32_t watching = 0;
        int32_t sentry = 0;
    };

    static constexpr int32_t kExtraGuards = 5;
    static constexpr int32_t kNetworkGuards = 14;

    // Read by the tests.
    int32_t WatchersA() const { return watchersA; }
    int32_t WatchersB() const { return watchersB; }
    int32_t Scenario() const { return scenario; }
    int32_t ExtraGuards() const { return extraCount; }
    const Holder& GuardHolder(int32_t slot) const { return holders[slot]; }
    const Holder& NetworkHolder(int32_t k) const { return netHolders[k]; }

private:
    bool GateOpen() const;
    void SetLightPoint(const KzVector* point);
    bool Night() const;
    int32_t Say(int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity);
    static void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, const void* target);
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    uint32_t RunCode(KzScriptAtom* atom);

    // Guards.
    void CreateRoster(int32_t restored);
    void FindSavedGuard(int32_t slot);
    void SetUpGuard(int32_t slot, KzCharacter* guard, int32_t restored);
    void PlaceNetworkGuards(int32_t restored);
    Holder* HolderOf(const KzCharacter* guard);
    void SetCombatStates(int32_t view);
    void RaiseAlarm(KzCharacter* seer);
    void BringExtraGuard();
    void KnockOut(KzCharacter* guard);
    int32_t BlowFromBehind(KzCharacter* guard, bool sentry);
    static int32_t OnGuardEvent(KzCharacter* guard, int32_t type, KzRoomEvent* event);
    static int32_t OnSentryEvent(KzCharacter* guard, int32_t type, KzRoomEvent* event);
    static int32_t OnGuardTarget(KzCharacter* guard, KzCharacter* target);
    static int32_t OnGuardDeath(KzCharacter* guard);
    static int32_t OnSentryDeath(KzCharacter* guard);

    // The hero.
    static int32_t OnHeroEvent(KzCharacter* hero, int32_t type, KzRoomEvent* event);
    static int32_t OnHeroSpell(KzCharacter* hero, KzCharacter* caster, int32_t spell, int32_t a, int32_t b,
                               int32_t c);
    static int32_t OnHeroDeath(KzCharacter* hero);
    static void OnLedgeWatch(KzProximityTrigger* trigger, int32_t inside);

    // Gate, doors and climbs.
    void OpenGate();
    void OpenGateScript(KzScript* script);
    void WalkThroughDoor(int32_t n);
    void ForceDoor(int32_t noun);
    void PushGate();
    void PushDoor();
    void Climb(int32_t how);
    void OverTheWall(bool down);
    void DoorEntryScript(int32_t door, int32_t openSound, int32_t closeSound, int32_t region, int32_t walkTo);
    void WalkInScript(int32_t entry);
    void Converse(int32_t noun, int32_t verb, int32_t condition);
    static int32_t OnConverse(KzConversationHookArgs* args, int32_t reason);

    // Sounds.
    static void UpdateAmbience(void* source, KzCallbackArg argument);
    static void StartAlarmAmbience(void* source, KzCallbackArg argument);
    void LetGo(Sound*& sound, int32_t ms);

    KzStage500State state{};

    KzHero* hero = nullptr;
    KzMessageTree* tree500 = nullptr;
    KzMessageTree* tree199 = nullptr;
    KzConversationPage* page = nullptr;
    Sound* alarm = nullptr;
    Sound* ambientLoop = nullptr;
    Sound* ambient = nullptr;
    Sound* nightLoop = nullptr;
    int32_t view = 2;
    int32_t previousView = -1;
    int32_t scenario = 1;
    int32_t network = 0;
    int32_t levitating = 0;
    Holder* talkTarget = nullptr;
    Holder holders[kStage500Guards];
    Holder netHolders[kNetworkGuards];
    Holder extras[kExtraGuards];
    int32_t watchersA = 0;
    int32_t watchersB = 0;
    int32_t extraCount = 0;
    int32_t extraPending = 0;
    int32_t livingGuards = 0;
    KzObjectRef<Kz2DObject> doors[2];
    KzObjectRef<Kz2DObject> gate;
    KzProximityTrigger* ledgeWatch[3] = {};
    KzCharacter* ledgeReport[3] = {}; // at entry points 17, 18, 19
    KzEffect* sprite = nullptr;
    KzVector target{};
    int32_t pushRequested = 0;
    int32_t doorPushRequested = 0;
    int32_t doorNoun = 0;
};
