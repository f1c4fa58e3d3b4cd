// Room 720, the winged-horse nest: a cliff with the nest high above the
// floor and the winged horse circling over the swinging arm. The hero gets
// up (and down) by a catapult plank that the loose rock fires, by the arm
// that throws him, by a glide with the feather item and by the flight
// spell; every such move is a state of the hero's sequence, run frame by
// frame by Update and begun and ended by short scripts.
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class KzCastEffect;
class KzCharacter;
class KzGraphic;
class KzHero;
class KzMessageTree;
class KzMultiModelObject;
class KzNpc;
class KzProximityTrigger;
class KzScript;
class Sound;
struct KzRoomEvent;
struct KzScriptAtom;

// The saved state block (56 bytes, little-endian).
struct KzStage720State {
    double rock[3];     // 0: the rock's resting position
    double rockHeading; // 24: rewritten on every entry
    double plankAngle;  // 32: radians
    int32_t ride;       // 40: 0 none, 1 from the entry-35 end, 2 from the entry-36 end
    int32_t rockState;  // 44: 0 resting, 1 rocking, 2 flying
    int32_t sequence;   // 48: the hero's sequence state, 0-19
    int32_t armState;   // 52: 0 resting, 1 rising, 2 sinking
};
static_assert(sizeof(KzStage720State) == 56);

class KzStage720Room : public KzRoom {
public:
    // Hero sequence states.
    enum Sequence : int32_t {
        kIdle = 0,
        kLaunch = 1,
        kArmWalk = 2,
        kArmThrow = 3,
        kClimb = 4,
        kFall = 5,
        kLying = 6,
        kRopeOut = 7,
        kRopePull = 8,
        kRopeUpBegins = 9,
        kRopeDownBegins = 10,
        kRopeUp = 11,
        kRopeDown = 12,
        kDescentWalk = 13,
        kDescent = 14,
        kFlightReady = 15,
        kFlightSetUp = 16,
        kFlightRise = 17,
        kFlightCross = 18,
        kPendingWalk = 19,
        kLastSequence = 19,
    };
    static constexpr int32_t kGraphics = 4;
    static constexpr double kDefaultGravity = 0.002; // the region map's own default

    explicit KzStage720Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage720Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override {}
    void OnCombatEnd(int32_t) override {}
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t trigger) override;
    void OnItemTaken(int32_t) override {}
    // A thrown object landed at the point (a KzVector).
    void OnMessage(int32_t message, void* point) override;
    void OnNetCharacterCreated(KzCharacter*) override {}
    void OnRoomLead() override {}

    static KzStage720Room* Current();

    // The point reached t ms along a path that starts at p0 and reaches p1
    // at T under the room's acceleration a (gravity pulls z down):
    // p(t) = p0 + v t + a t^2 / 2 with v = (p1 - p0 - a T^2 / 2) / T.
    static KzVector LaunchVelocity(const KzVector& p0, const KzVector& p1, const KzVector& a, double T) {
        if (!(T > 0.0)) {
            return KzVector();
        }
        return p1.Subtract(p0).Subtract(a.Multiply(T * T / 2.0)).Multiply(1.0 / T);
    }
    static KzVector PathPoint(const KzVector& p0, const KzVector& v, const KzVector& a, double t) {
        return p0.Add(v.Multiply(t)).Add(a.Multiply(t * t / 2.0));
    }

    static int32_t HeroEvent(KzCharacter* character, int32_t kind, KzRoomEvent* event);
    static int32_t HeroSpellFilter(KzCharacter* character, KzCharacter* caster, int32_t spell, int32_t a,
                                   int32_t b, int32_t c);
    static void RideTriggerA(KzProximityTrigger* trigger, int32_t inside);
    static void RideTriggerB(KzProximityTrigger* trigger, int32_t inside);
    static uint32_t LaunchRock(KzScriptAtom* atom);
    static uint32_t ArmLaunch(KzScriptAtom* atom);
    static uint32_t RoomAction(KzScriptAtom* atom, int32_t action);
    static uint32_t ClimbStart(KzScriptAtom* atom);
    static uint32_t CastDropAction(KzScriptAtom* atom);

    const KzStage720State& State() const { return state; }
    KzFreeModel* Rock() const { return rock; }
    KzFreeModel* Plank() const { return plank; }
    KzFreeModel* Arm() const { return arm; }
    KzFreeModel* Base() const { return base; }
    KzFreeModel* Nest() const { return nest; }
    KzNpc* RockMarker() const { return rockMarker; }
    KzNpc* Horse() const { return horse; }
    int32_t PendingWalk() const { return pendingWalk; }
    const KzVector& Acceleration() const { return acceleration; }
    const KzVector& LandingPoint() const { return landing; }
    const KzVector& RockHome() const { return rockHome; }
    const KzVector& LaunchStart() const { return launchStart; }
    const KzVector& LaunchTarget() const { return launchTarget; }
    int32_t FlightTarget() const { return flightTarget; }
    int32_t NightFlag() const { return nightFlag; }
    Sound* NightSound() const { return nightSound; }
    int32_t Trigger(int32_t which) const { return which == 0 ? triggerA : triggerB; }
    double ArmTilt() const {
        const KzFreeModel* a = arm;
        return a != nullptr ? a->angleY : 0.0;
    }
    double ArmLower() const { return armLower; }
    double ArmUpper() const { return armUpper; }

private:
    bool Hero(KzVector& at) const;
    void SayRoom(int32_t noun, int32_t verb, int32_t condition);
    void Soft(int32_t region);
    void Open(int32_t region);
    KzScript* NewScript(int32_t capacity);
    bool HasCatapult() const;
    void BuildCatapult(int32_t restored);
    void BuildArm();
    void BuildHorse();
    void ReadPoints();
    void StartSounds();
    void UpdateAmbience();
    void FeatherTopUp();
    int32_t FeatherCount() const;
    KzWorldObject* FeatherObject() const;
    bool FeatherTarget(const KzRoomEvent& event) const;
    bool RockOnLanding() const;
    int32_t AnswerUseQuery(const KzRoomEvent& event);
    int32_t AnswerCastQuery(KzRoomEvent& event);
    int32_t AnswerAct(const KzRoomEvent& event);
    void DrinkScript(int32_t code);
    void RestScript();
    void PlaceRock(const KzVector& at);

    // The sequences (KzStage720Moves.cpp).
    void UpdatePendingWalk();
    void UpdateRides(double dt);
    void UpdateRock(double dt);
    void UpdateSequence(double dt);
    void UpdateArm(double dt);
    void UpdateFlight(double dt);
    void SetHero(const KzVector& at);
    void ArmRideScript();
    void PlaceHeroOnArm();
    void EndRide(int32_t which);
    void LandRock();
    void StartDescent();
    int32_t ChooseFlight();
    void SetUpFlight();
    void ArriveFlight();
    void StartClimb(int32_t direction);
    void UpdateClimb(double dt);
    void EndClimb(bool failedFirst);
    void StartRope();
    void UpdateRope(double dt);
    void FinishRope();
    KzCastEffect* Rope() const;

    KzStage720State state{};

    KzObjectRef<KzFreeModel> rock;
    KzObjectRef<KzFreeModel> plank;
    KzObjectRef<KzFreeModel> arm;
    KzObjectRef<KzFreeModel> base;
    KzObjectRef<KzFreeModel> nest;
    KzObjectRef<KzNpc> rockMarker;
    KzObjectRef<KzNpc> horse;
    KzObjectRef<KzWorldObject> itemObject; // item 101197 lying in the room, not owned
    KzHero* hero = nullptr;
    KzMessageTree* roomTree = nullptr;
    KzMessageTree* namesTree = nullptr;
    KzProximityTrigger* rideTriggers[2] = {};

    KzVector rockHome;
    KzVector landing;
    KzVector launchStart;
    KzVector launchTarget;
    KzVector entry13;
    KzVector entry11;
    KzVector climbUpper;
    KzVector throwStart;
    KzVector fallStart;
    KzVector descentStart;
    KzVector descentTarget;
    KzVector rockVelocity;
    KzVector launchVelocity;
    KzVector throwVelocity;
    KzVector descentVelocity;
    KzVector flightVertical;
    KzVector flightHorizontal;
    KzVector acceleration;
    KzVector ropeStart; // zero until the first rope climb
    KzVector ropeEnd;
    KzVector ropeVelocity;
    KzVector ropePosition;
    KzVector climbVelocity;
    KzVector checkpoint;
    int32_t climbDirection = 0;
    int32_t lastRopeState = 0;
    double z35 = 0.0, z34 = 0.0, z36 = 0.0, z8 = 0.0;

    double flightDuration = 0.0;
    int32_t flightTarget = 0;
    int32_t pendingWalk = 0;
    double rideTimer = 0.0;
    double rockTimer = 0.0;
    double sequenceTimer = 0.0;
    double upkeepTimer = 0.0;
    double nextUpkeep = 0.0;
    double armUpper = 0.0;
    double armLower = 0.0;
    int32_t nextRandomSound = 0;
    int32_t nextRustle = 0;
    int32_t rocking = 0;

    KzGraphic* graphics[kGraphics] = {};
    int32_t adopted[3] = {};
    Sound* loopA = nullptr;
    Sound* loopB = nullptr;
    Sound* nightSound = nullptr;
    Sound* rolling = nullptr;
    int32_t nightFlag = 0;
    int32_t triggerA = 0;
    int32_t triggerB = 0;
    KzVector spellPoints[4];
};
