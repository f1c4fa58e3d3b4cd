// Room 420, Tolberic's house on Glimmerhold. The wizard Tolberic, his
// companion and the furniture of the house float in the air. The visit's
// state (0-6) is chosen by the story on every fresh entry: the first visit
// (0) is Tolberic's greeting and a question whose answers both send the hero
// away by magic; in the others the hero talks with Tolberic and the
// companion, gives them things, and leaves by the door to room 410.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/world/KzNpc.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include "game/frame/KzVector.h"

#include <cstddef>
#include <cstdint>

class KzAttachment;
class KzCharacter;
class KzEffect;
class KzType4Object;
class KzMultiModelObject;
class KzSceneModelObject;
class Sound;
class KzFlightPath;
class KzConversationPage;
class KzGraphic;
class KzMessageTree;
class KzScript;
struct KzConversationHookArgs;
struct KzScriptAtom;

// The saved state block: the visit's state and what of the visit has run.
struct KzStage420State {
    int32_t state;            // 0: visit state 0-6
    int32_t giftSceneDone;    // 4: the state-3 gift scene has ended
    int32_t zone;             // 8: the part of the house the hero was last in, 0-4
    int32_t dimLight;         // 12: 1 the hero lit at 0.6, 0 at 0.8
    int32_t arrivalDone;      // 16: the arrival event of the state has run
    int32_t optionsUsed;      // 20: one of Tolberic's options 3-9 was spoken
    int32_t companionMoved;   // 24: state 2: the companion is at its place
    int32_t onArrivalPoint;   // 28: state 0: the hero has not left entry point 0
    int32_t giftSceneStarted; // 32: the gift scene has started (once)
};
static_assert(sizeof(KzStage420State) == 36);
static_assert(offsetof(KzStage420State, zone) == 8);
static_assert(offsetof(KzStage420State, onArrivalPoint) == 28);
static_assert(offsetof(KzStage420State, giftSceneStarted) == 32);

// The room's own table of bob paths: one a floating object at a time.
inline constexpr int32_t KzFlightPathSlots = 20;

class KzStage420Room : public KzRoom {
public:
    static constexpr int32_t kStates = 7;
    static constexpr int32_t kPropCount = 8;
    static constexpr int32_t kMostPaths = KzFlightPathSlots;
    static constexpr uint32_t kBobPathMs = 700;
    static constexpr int32_t kSparks = 10;
    // The attachments: the table under the teaset, the chair with the
    // companion, the couch and the moon with Tolberic.
    enum Attached : int32_t { kTeasetTable, kChairFollower, kCouchFollower, kMoonFollower, kAttachments };

    explicit KzStage420Room(KzRoomServices* services);

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage420Room* Current();

    const KzStage420State& State() const { return state; }
    int32_t PathsInUse() const {
        int32_t n = 0;
        for (const KzFlightPath* slot : paths) {
            n += slot != nullptr ? 1 : 0;
        }
        return n;
    }
    // A bob's path of the room's table, or null when every place is taken.
    KzFlightPath* MakePath(const KzVector& from, const KzVector& to, const KzVector& velocity,
                           const KzVector& acceleration, uint32_t ms = kBobPathMs);
    void FreePath(KzFlightPath* path);
    KzCharacter* Tolberic() const { return tolberic; }
    KzCharacter* Companion() const { return companion; }
    KzCharacter* Prop(int32_t index) const {
        return index >= 0 && index < kPropCount ? static_cast<KzCharacter*>(props[index]) : nullptr;
    }

    // The story's scenes and the house's magic; each trick answers 1 when
    // it started something.
    void MoonriseScene();
    int32_t GiftScene();
    KzScript* SendMessenger();
    int32_t WispTrick();
    int32_t PropTrick();
    int32_t ZoneTrick();
    int32_t TolbericTrick();
    int32_t CompanionVisitTrick();
    int32_t CompanionTrick(int32_t entry);
    // The busy words of the scenes and tricks, for the bench.
    struct Busy {
        int32_t scene, wisp, prop, zone, tolberic, companion;
    };
    Busy BusyWords() const {
        return {sceneBusy, wispBusy, propTrickBusy, zoneTrickBusy, tolbericTrickBusy, companionBusy};
    }
    KzWorldObject* RideCloud() const { return rideCloud; }
    KzWorldObject* Wisp() const { return wisp; }
    KzWorldObject* Visitor() const { return visitor; }

private:
    // Entry.
    void ChooseState();
    void NormaliseRestoredBlock();
    void CreateProps();
    void SetUpHero(int32_t restored);
    void SetUpTolberic();
    void SetUpCompanion();
    void GreetHero();
    void CompanionArrival();
    void LightHero(double level);
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag);
    // The levitation.
    void StartBobbing(KzWorldObject* object, int32_t firstDelay);
    void Bob(KzScriptAtom* atom);
    uint32_t StepPath(KzScriptAtom* atom);
    void Attach(int32_t index, KzWorldObject* leader, KzWorldObject* follower, const KzVector& offset,
                double heading, double pitch);
    void AttachProps();
    void ReleaseMotion();
    // The frame.
    void FollowHero();
    // Events.
    int32_t OnTolbericType(int32_t type, KzRoomEvent* event);
    int32_t OnCompanionType(int32_t type, KzRoomEvent* event);
    void LeaveByTheDoor();
    void OpenConversation(int32_t noun, int32_t condition, int32_t (*hook)(KzConversationHookArgs*, int32_t));
    void Teleport(int32_t button);
    void TakeItem(int32_t item);
    int32_t OtherItemVerb(KzRoomEvent* event);
    void Say(int32_t noun, int32_t condition);
    static int32_t OnPropEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnTolbericEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnCompanionEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static uint32_t AskQuestion(KzScriptAtom* atom, int32_t question);
    static void OnQuestionAnswered(void* box, KzCallbackArg question);
    static int32_t OnTolbericConversation(KzConversationHookArgs* args, int32_t reason);
    static int32_t OnCompanionConversation(KzConversationHookArgs* args, int32_t reason);
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    static uint32_t ForgetCompanionWalk(KzScriptAtom* atom);
    // The magic.
    uint32_t Effect(KzScriptAtom* atom);
    uint32_t Pop(KzScriptAtom* atom);
    uint32_t FollowBolt(KzScriptAtom* atom);
    void RandomMagic();
    bool CompanionUnderTheMouse();
    void Crackle();
    void Fireworks();
    void Spin();
    void RideOnACloud();
    void CompanionRide();
    void Visit();
    void FadeTintBack(KzScript* script, uint32_t cond, intptr_t delay, int32_t ms);
    KzVector Tint() const;
    KzWorldObject** FreeSlot(KzWorldObject** slots, int32_t count);
    void ReleaseMagic();
    KzType4Object* MakeLight(int32_t entry);
    void PushPath(KzScript* script, uint32_t cond, intptr_t delay, KzWorldObject* object,
                  const KzVector& from, const KzVector& to, const KzVector& velocity,
                  const KzVector& acceleration, uint32_t ms);

    KzStage420State state{};

    int32_t restored = 0;
    KzMessageTree* roomTree = nullptr; // 420: the two characters and the talks
    KzMessageTree* propTree = nullptr; // 425: the props and the question
    KzMessageTree* nameTree = nullptr; // 199: the two characters' names
    KzGraphic* door = nullptr;
    KzObjectRef<KzNpc> tolberic;
    KzObjectRef<KzNpc> companion;
    KzObjectRef<KzNpc> props[kPropCount];
    int32_t seat = 6; // the prop through which events reach Tolberic: 4 the moon, 5 the couch
    int32_t sceneBusy = 0;
    int32_t followBusy = 0;
    int32_t companionBusy = 0;
    int32_t tolbericTrickBusy = 0;
    int32_t companionArrivalBusy = 0;
    int32_t moonOn = 0;
    int32_t companionOptionsUsed = 0;
    int32_t idleHeld = 0; // the hero's idle hold this room added
    int32_t teleporting = 0;
    KzScript* companionWalk = nullptr; // made on entry, run by the arrival's script
    KzFlightPath* paths[kMostPaths] = {};
    KzAttachment* attachments[kAttachments] = {};
    int32_t attached[kAttachments] = {}; // the attachments' run flags

    // The magic: the busy words, the objects the scenes and tricks make
    // (each deleted by its own script when it ends, or here when the room
    // goes first) and the time of the last ten-second tick (game clock).
    int32_t wispBusy = 0;
    int32_t propTrickBusy = 0;
    int32_t zoneTrickBusy = 0;
    int32_t rideOn = 0;
    int32_t lastTick = -1;
    KzWorldObject* teleportModel = nullptr;
    KzWorldObject* messenger = nullptr;
    KzWorldObject* zoneLight = nullptr;
    KzWorldObject* visitorLight = nullptr;
    KzWorldObject* rideCloud = nullptr;
    KzWorldObject* sparks[kSparks] = {};
    KzObjectRef<KzNpc> wisp;
    KzWorldObject* visitor = nullptr;
    KzAttachment* rideAttachment = nullptr;
    KzEffect* visitorBolt = nullptr; // cleared by the bolt when it goes
    Sound* humSound = nullptr;
};
