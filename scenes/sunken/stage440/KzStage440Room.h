// Room 440, the dock entrance of the sunken city: an underwater dock before
// a gate of two doors. Which door stands open is kept in state object 86 so
// that later visits and the other players of a network game see it; the
// hero opens one by the hinge (door A), a throw or a spell (door B), which
// calls the triton guards out. With a door open the hero who goes down
// through the gate is carried into room 450; from there he comes back
// through it. Fish swim about the dock. With the peace of the sunken city
// the guards are gone and the gate is left alone.
#pragma once

#include "game/world/KzStateObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class KzCharacter;
class KzConversationPage;
class KzGraphic;
class KzHero;
class KzMessageTree;
class KzScript;
class KzScriptAtom;
class KzStateObject;
class Sound;
struct KzAttackRecord;
struct KzConversationHookArgs;
struct KzRoomEvent;

// The saved state block.
struct KzStage440State {
    int32_t hingeUntreated; // 0: 1 until the tool has been used on the hinge
    int32_t hingeFast;      // 4: 1 until the hinge has been oiled after that
    int32_t hinge14Treated; // 8: the tool used on the second hinge
    int32_t visitMode;      // 12: 1 peaceful, 2 one posted guard, 0 otherwise
};
static_assert(sizeof(KzStage440State) == 16);
static_assert(offsetof(KzStage440State, visitMode) == 12);

class KzStage440Room : public KzRoom {
public:
    explicit KzStage440Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage440Room() override = default;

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

    static KzStage440Room* Current();

    // The gate's state as the room reads it: 0, 1 or 2 (anything else that
    // came in over the network reads as closed).
    int32_t GateValue() const;

private:
    // Where the guards go to next when they leave the gate (runs 12, 15-19).
    static int32_t NextGuardPost();
    // Set-up.
    void SetUpHero();
    int32_t InitialVisitMode();
    void SetUpFishAtEntry();
    void SetUpGuardsAtEntry();
    void ArriveFrom(int32_t previous);
    bool RoomMaster() const;
    bool NetworkGame() const;
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag, bool on);
    KzCharacter* FindCharacter(int32_t id) const;
    KzScript* NewScript(int32_t capacity, bool callback);
    static void AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code, const void* target,
                        int32_t v1 = 0, int32_t v2 = 0, int32_t v3 = 0);

    // The gate.
    void SetGateRegions(int32_t mode);
    void OpenGateByState(int32_t animate);
    void OpenGateA(int32_t animate);
    void OpenGateB(int32_t animate);
    void CallGuards();
    void LinkIntoView(KzGraphic* graphic);
    void DeleteGatePictures();
    void SetArea(int32_t key, int32_t enabled);
    void SetGateState(int32_t value);

    // Guards and fish.
    void SetUpGuard(KzCharacter* guard, int32_t posted);
    void SetUpFish(KzCharacter* fish);
    void CreateFish();
    static int32_t GuardTargetFilter(KzCharacter* guard, KzCharacter* candidate);
    static int32_t OnGuardDeath(KzCharacter* guard);
    static int32_t OnGuardNotify(KzCharacter* guard, int32_t type, KzRoomEvent* event);
    static int32_t OnFishHit(KzCharacter* fish, KzAttackRecord* attack, int32_t* reaction);
    static int32_t OnFishNotify(KzCharacter* fish, int32_t type, KzRoomEvent* event);
    int32_t KnockOutGuard(KzCharacter* guard);

    // The hero and the music.
    static int32_t OnHeroHit(KzCharacter* hero, KzAttackRecord* attack, int32_t* reaction);
    static int32_t OnHeroDeath(KzCharacter* hero);
    static void OnBattleMusic(int32_t phase, int32_t fadeMs);
    void BattleMusic(bool starting);
    void ReleaseBattleMusic(int32_t fadeMs);

    // The way in and the way back.
    bool IsGateRegion(int32_t region) const;
    void AddGuardAtoms(KzScript* script, uint32_t cond, int32_t standAside);
    void EnterGate();
    void ComeThroughGate(int32_t placeAtEntry10);
    void ParkGuards();

    // Script codes.
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    uint32_t RunCode(KzScriptAtom* atom);

    // Events (KzStage440Events.cpp).
    int32_t OnLook(KzRoomEvent* event);
    int32_t OnHand(KzRoomEvent* event);
    int32_t OnItem(KzRoomEvent* event);
    int32_t OnSpell(KzRoomEvent* event);
    int32_t OnHingeItem(int32_t verb);
    int32_t OnHinge14Item(int32_t verb);
    int32_t OnDoorItem(int32_t noun, int32_t verb);
    void StartGateTalk(int32_t noun);
    void ShowText(int32_t noun, int32_t verb, int32_t condition);
    void Say(int32_t noun, int32_t verb, int32_t condition);
    void ThrowAtGate(int32_t item);
    static bool IsThrowItem(int32_t item);
    static int32_t OnGateConverse(KzConversationHookArgs* reply, int32_t phase);
    int32_t GateReplyOffered(const KzConversationHookArgs& reply) const;
    int32_t GateReplyChosen(KzConversationHookArgs& reply);
    static uint32_t OnThrowHits(KzScriptAtom* atom, int32_t item);
    static uint32_t OpenGateFromThrow(KzScriptAtom* atom, int32_t picture);

    KzStage440State state{};

    int32_t restored = 0;
    Sound* loopSound = nullptr;
    Sound* passageSound = nullptr;
    Sound* battleMusic = nullptr;
    KzMessageTree* roomTree = nullptr;
    KzObjectRef<KzStateObject> gateState; // object 86
    KzGraphic* gatePictureA = nullptr;
    KzGraphic* gatePictureB = nullptr;
    KzGraphic* gateOpenPictureB = nullptr;
    int32_t gateOpen = 0;
    int32_t heroShielded = 0;
    int32_t passing = 0;
    int32_t guardsCalled = 0;
    int32_t darkView = 0;
    int32_t guardsUp = 0;
    int32_t region124Holds = 0;
    int32_t pollStarted = 0;
    int32_t pollStart = 0; // the game clock of the gate poll's first frame
    KzHero* hero = nullptr;
};
