// Room 390, the bridge beach of the scientists' island: two landing stages
// across a stretch of water with a ferry between them, a power lever and a
// brake lever that drive it, a crane over a winged gondola lying in the
// water, a gauge page whose test opens the gate to the laboratory (room
// 400), and a door back to the docks (room 210).
//
// What the machines remember for good lives in the beach record inside the
// game state (KzBeachState, bytes 664-783 of the block); the ferry's place
// on its circuit and the gondola's launch live only in the room's saved
// block. Both are outside input on a saved game and are range-checked
// before anything indexes or counts with them.
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>

class KzCastEffect;
class KzCharacter;
class KzConversationPage;
class KzFreeModel;
class KzGraphic;
class KzHero;
class KzLaunchPage;
class KzMessageTree;
class KzClusterObject;
class KzFragmentObject;
class KzSceneModelObject;
class KzType4Object;
class Kz2DObject;
class Sound;
struct KzConversationHookArgs;
struct KzRoomEvent;
struct KzScriptAtom;

// The beach record in the game state (block offsets 664-783).
struct KzBeachState {
    uint8_t powerLeverDown;    // 0: the power lever is down (power off)
    uint8_t brakeSet;          // 1
    uint8_t oldBrakeGone;      // 2: the broken brake lever lies in the water
    uint8_t newBrakeFitted;    // 3
    uint8_t powerOn;           // 4
    uint8_t gondolaHeld;       // 5: the crane holds the gondola
    uint8_t craneResetDue;     // 6
    uint8_t gondolaFollows;    // 7
    int32_t powerLeverMoving;  // 8
    int32_t brakeLeverMoving;  // 12
    int32_t oldBrakeFlying;    // 16
    int32_t armFrame;          // 20: 16.16
    int32_t armTarget;         // 24
    int32_t hookFrame;         // 28: 16.16
    int32_t hookTarget;        // 32
    int32_t reserved36;        // 36
    double hookHeightTarget;   // 40
    double hookHeight;         // 48
    double turnTarget;         // 56
    double turn;               // 64
    int32_t boardingJump;      // 72
    int32_t leavingJump;       // 76
    uint8_t heroAboard;        // 80
    uint8_t boatMoving;        // 81
    uint8_t boatAtFarSide;     // 82
    uint8_t reserved83;        // 83
    int32_t wingsDescending;   // 84
    int32_t wingsLanded;       // 88
    int32_t gondolaPresent;    // 92
    double jumpTime;           // 96
    double brakeFlightTime;    // 104
    uint8_t craneOrderPending; // 112
    uint8_t hookWasOpen;       // 113
    int16_t gondolaStage;      // 114: 60-67
    int32_t gauge;             // 116: 0-25 in steps of 5
};
static_assert(sizeof(KzBeachState) == 120);
static_assert(offsetof(KzBeachState, powerLeverMoving) == 8);
static_assert(offsetof(KzBeachState, armFrame) == 20);
static_assert(offsetof(KzBeachState, hookHeightTarget) == 40);
static_assert(offsetof(KzBeachState, boardingJump) == 72);
static_assert(offsetof(KzBeachState, heroAboard) == 80);
static_assert(offsetof(KzBeachState, wingsDescending) == 84);
static_assert(offsetof(KzBeachState, jumpTime) == 96);
static_assert(offsetof(KzBeachState, craneOrderPending) == 112);
static_assert(offsetof(KzBeachState, gondolaStage) == 114);
static_assert(offsetof(KzBeachState, gauge) == 116);

// The room's saved block.
struct KzStage390State {
    KzVector boatPosition;    // 0
    KzVector gondolaPosition; // 24
    KzVector partPosition;    // 48
    KzVector clusterPosition; // 72
    int32_t boatTurning;      // 96
    int32_t boatTilted;       // 100
    int32_t reserved104;      // 104
    int32_t boatLeg;          // 108: 0-9
    int32_t flapTarget;       // 112
    int32_t flapFrame;        // 116: 16.16
    int32_t launchPhase;      // 120: 0-3
    int32_t reserved124;      // 124
    double boatHeading;       // 128
    double clusterHeading;    // 136
};
static_assert(sizeof(KzStage390State) == 144);
static_assert(offsetof(KzStage390State, boatTurning) == 96);
static_assert(offsetof(KzStage390State, boatLeg) == 108);
static_assert(offsetof(KzStage390State, launchPhase) == 120);
static_assert(offsetof(KzStage390State, boatHeading) == 128);
static_assert(offsetof(KzStage390State, clusterHeading) == 136);

// One straight leg of the ferry's circuit: the bounds whose crossing ends it.
struct KzFerryLeg {
    KzVector step; // per ms
    KzVector start;
    double heading = 0.0;
    double xMax = 0.0, yMax = 0.0, xMin = 0.0, yMin = 0.0;
};

class KzStage390Room : public KzRoom {
public:
    static constexpr int32_t kLegs = 10;
    static constexpr int32_t kFreshLeg = 6;
    static constexpr int32_t kArmFrames = 31;

    explicit KzStage390Room(KzRoomServices* services);
    ~KzStage390Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override {}
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnMessage(int32_t id, void* data) override;

    static KzStage390Room* Current();

    // A record or block read from a saved game, made safe to use: every
    // flag a yes or no, every frame, stage, leg, phase and gauge in its
    // range, every double finite; what is out of range takes its new-game
    // (or fresh-entry) value.
    static void CheckBeachState(KzBeachState& beach);
    static void CheckRoomState(KzStage390State& block);
    // The ferry's circuit from the ten points in leg order.
    static void BuildLegs(const KzVector (&points)[kLegs], KzFerryLeg (&legs)[kLegs]);

    // The gauge page's answers: 0 lower, 1 raise, 2 the test won, 3 lost.
    static void OnPanelAction(int32_t code);
    static int32_t OnHeroNotify(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnHeroKeys(const char keys[23]);

    const KzBeachState* Beach() const { return beach; }

    // The arm frame a reach of valueA percent gives: the last frame whose
    // tip reach the chosen reach meets.
    static int32_t ArmFrameForReach(int32_t valueA);
    // The crane panel's completion.
    static void OnCraneOrder(void* page, intptr_t argument);

private:
    void SetUpMachines(int32_t restored);
    void SetUpGondola();
    void SetUpBrakeLever();
    void ComputePoints();
    double RegionGravity(int32_t region) const;
    void StartDoorArrival();
    void StartAmbienceLoop();

    void StartWingsFlight();
    void StepWings(double ms);
    void Land();
    void StepFerry(double ms);
    void StepSway();
    void StepLookoutJoke();
    void MakeLaunchCloud(const KzVector& at, bool faceAway, double heading);
    void StepPowerLever(double ms);
    void StepBrakeLever(double ms);
    void StepKickedLever(double ms);
    void RideFerry();
    void StepLandingStages();
    void StepJumps(double ms);
    void PrepareBoarding();
    int32_t BoardFerry(KzRoomEvent* event);
    int32_t LeaveFerry(bool farSide);
    void StartJumpScript(bool boarding, bool farSide, double heading);
    KzVector JumpPosition(const KzVector& start, const KzVector& velocity) const;
    KzVector JumpVelocity(const KzVector& from, const KzVector& to) const;
    void StepLaunch(double ms);

    int32_t OnQueryAct(KzRoomEvent* event);
    int32_t OnAct(int32_t type, KzRoomEvent* event);
    int32_t OnUseItem(KzRoomEvent* event);
    int32_t OnLook(KzRoomEvent* event);
    int32_t OnQueryReach(KzRoomEvent* event);
    int32_t PullPowerLever();
    int32_t PullBrakeLever();
    int32_t CompleteGondola(int32_t verb);
    void WalkToGate();
    void WalkOutOfDoor(int32_t type);
    void OpenCranePanel();
    void TakeCraneOrder(int32_t valueA, int32_t valueB, int32_t choice, int32_t cancelled);
    KzVector ArmTip(int32_t frame) const;
    void PlaceHook(bool withHeight);
    KzCastEffect* Rope() const;
    void PlaceRope(bool fromTip);
    void StepCrane(double ms);
    void FollowHook();
    void FinishCraneMove();
    void Hold(int32_t delta);
    void LoopSound(Sound*& sound, int32_t number);

    void Say(int32_t noun, int32_t verb, int32_t condition);
    bool GateOpen() const;
    bool NetworkRunning() const;
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag);
    void AwardFlag(int32_t flag);
    void RequestView(int32_t view);
    void TakeItem(int32_t item);
    int32_t LeverDelay(bool truncateFirst) const;
    void SetPowerLights(int32_t nearFrame, int32_t farFrame);
    void FadeOut(Sound*& sound, int32_t ms);
    void LoopIn(Sound*& sound, int32_t number, int32_t ms);

    static int32_t OnLeverAnswer(KzConversationHookArgs* args, int32_t reason);
    static uint32_t FitNewBrake(KzScriptAtom* atom, int32_t verb);
    static void OnGaugeDone(void* script, intptr_t argument);

    KzStage390State state{};
    KzBeachState* beach = nullptr;
    KzFerryLeg legs[kLegs]{};

    KzMessageTree* roomTree = nullptr;
    KzHero* hero = nullptr;
    KzFreeModel* boat = nullptr;
    KzType4Object* gondola = nullptr;
    // The lookout's joke: the flung part (it may go by itself) and whether
    // the joke has been played this visit.
    KzObjectRef<KzFragmentObject> fragment;
    KzObjectRef<KzClusterObject> cluster; // the launch's cloud of steam
    int32_t fragmentDone = 0;
    // The ferry's sway (game clock ms).
    int32_t swayActive = 0;
    int32_t swayStart = 0;
    int32_t nextSway = 0;
    double swayAmplitude = 0.0;
    KzSceneModelObject* gondolaBobber = nullptr; // rocks the gondola in the water until the hook takes it
    KzFreeModel* gondolaPart = nullptr;
    KzFreeModel* powerLever = nullptr;
    KzFreeModel* brakeLever = nullptr;
    KzFreeModel* craneArm = nullptr;
    KzFreeModel* craneHook = nullptr;
    KzConversationPage* leverTalk = nullptr;
    Kz2DObject* dockDoor = nullptr;
    Kz2DObject* gaugeObject = nullptr;
    Kz2DObject* brakeSignal = nullptr;
    KzGraphic* powerLightNear = nullptr;
    KzGraphic* powerLightFar = nullptr;
    KzGraphic* brakeLight = nullptr;
    Sound* roomLoop = nullptr;
    Sound* viewLoop = nullptr;
    Sound* powerHum = nullptr;
    KzFreeModel* wingsModel = nullptr;
    Sound* flightMusic = nullptr;
    int32_t flightMusicStarted = 0;
    int32_t fadeStarted = 0;
    double landTimer = 0.0;
    double descentTime = 0.0;           // ms of the descent, for its time limit
    double launchRise = 0.0;            // units the gondola rose in the launch
    int32_t launchSeen = 0;             // the rising gondola was drawn
    KzLaunchPage* cranePanel = nullptr; // made on first use, the room's own
    int32_t panelShown = 0;             // on the page stack, where a room change deletes it
    Sound* turnSound = nullptr;
    Sound* armSound = nullptr;
    Sound* hookHeightSound = nullptr;
    Sound* hookSound = nullptr;
    intptr_t gaugeResume = 0; // the gauge page's function to go on
    int32_t viewGraphicsShown0 = 0;
    int32_t viewGraphicsShown1 = 0;
    int32_t panelCancelled = 1;
    int32_t craneIdleTime = 0;

    KzVector nearSeat;
    KzVector farSeat;
    KzVector nearBoardVelocity;
    KzVector farBoardVelocity;
    KzVector nearLeaveVelocity;
    KzVector farLeaveVelocity;
    KzVector gravityVector;
    KzVector nearStage;
    KzVector farStage;
    KzVector flightEnd;
    KzVector oldBrakeStart;
    KzVector kickVelocity;
};
