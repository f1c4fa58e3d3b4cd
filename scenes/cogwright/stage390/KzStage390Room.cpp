// Room 390: the room object, its saved block and the beach record, set-up
// and tear-down, the views and the per-frame work of the ferry and levers.
#include "scenes/cogwright/stage390/KzStage390Room.h"

#include "game/frame/KzGame.h"
#include "game/frame/Sound.h"
#include "game/rooms/money/KzLaunchPage.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/scene/KzClusterObject.h"
#include "game/scene/KzModelInstance.h"
#include "game/scene/KzMovingEffect.h"
#include "game/scene/KzMultiModelObject.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSceneModel.h"
#include "game/scene/KzSceneModelObject.h"
#include "game/scene/KzSpellEffects.h"
#include "game/scene/KzSpellMgr.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzGraphic.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "scenes/cogwright/stage390/KzStage390Keys.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <cmath>
#include <cstring>

using namespace stage390;

namespace {

// Runs the room from entry to exit. Init ties the room to the beach record, which outlives the
// visit, checks it and builds the models to match; Update then advances every machine once a frame
// in a fixed order. The levers do not move the ferry themselves: they set powerOn, brakeSet and
// boatMoving, and StepFerry acts on the last. Static hooks for the hero find the room through
// Current. Shutdown takes the hooks and models away and lets go of the record, so Init has to run
// again before any step.
constexpr double kBoatScale = 1.0 / 12.0;
constexpr double kCraneScale = 1.0 / 6.0;
constexpr double kLeverScale = 0.3;
constexpr double kNewBrakeScale = 0.1125;
// Both kinds of lever swing through 0.7 radians, which at kLeverRate takes about 446 ms.
constexpr double kLeverUp = 0.7;       // the power lever and the broken brake lever released
constexpr double kNewBrakeSet = 1.57;  // the new brake lever, about y
constexpr double kNewBrakeFree = 2.27; // released
constexpr double kLeverRate = 0.00157; // radians per ms
constexpr double kTurnRate = 0.00157;
constexpr double kTilt = -0.28;
constexpr double kLongestDescent = 10000.0; // ms
constexpr double kKickTime = 2000.0;        // ms to the water
constexpr double kGravity = 0.002;          // the maps' default, units per ms squared
constexpr double kHighestLaunch = 80.0;     // units above the beach
constexpr int32_t kGaugeFull = 25;

// The circuit's points in leg order and the height of each.
constexpr int32_t kLegEntriesInOrder[KzStage390Room::kLegs] = {9, 10, 25, 24, 11, 12, 23, 13, 14, 15};
constexpr double kLegHeights[KzStage390Room::kLegs] = {2.3313,  2.3313,  2.3313,  11.4535, 11.4535,
                                                       18.3157, 18.3157, 18.3157, 11.4038, 2.3313};

bool iFinite(const KzVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The id may belong to an object of another kind, so the type is tested before the cast. Callers
// get null for a wrong type as well as for a missing object.
Kz2DObject* iFind2D(KzRoomServices* services, int32_t id) {
    KzWorldObject* object = services->FindRoomObject(id);
    return object != nullptr && object->type == kKz2DType ? static_cast<Kz2DObject*>(object) : nullptr;
}

} // namespace

KzStage390Room::KzStage390Room(KzRoomServices* services) : KzRoom(services) {}

// The cast is not checked at run time. It holds only while the current room is this one, which is
// why the hooks are taken off the hero in Shutdown.
KzStage390Room* KzStage390Room::Current() {
    return static_cast<KzStage390Room*>(gKzRoom);
}

// Copies the live positions into the block first, since the models and not the block are kept up
// to date during play. The caller receives the address of the member itself. A model that does not
// exist leaves its old values in place.
void KzStage390Room::GetStateBlock(void** data, int32_t* size) {
    if (boat != nullptr) {
        state.boatPosition = boat->position;
        state.boatHeading = boat->heading;
    }
    if (gondola != nullptr) {
        state.gondolaPosition = gondola->position;
    }
    if (gondolaPart != nullptr) {
        state.partPosition = gondolaPart->position;
    }
    if (KzClusterObject* cloud = cluster) {
        state.clusterPosition = cloud->position;
        state.clusterHeading = cloud->heading;
    }
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage390Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage390Room::SetFlag(int32_t flag) {
    services->state.SetFlag(flag, true);
}

// Scores the flag through the hero's statistics where there are any; without them the flag is
// still set, so the game's progress is not lost.
void KzStage390Room::AwardFlag(int32_t flag) {
    if (services->heroStats != nullptr) {
        services->heroStats->ScoreFlag(flag);
    } else {
        SetFlag(flag);
    }
}

bool KzStage390Room::GateOpen() const {
    return Flag(kFlagOpenTest) && !Flag(kFlagScienceLab);
}

void KzStage390Room::Say(int32_t noun, int32_t verb, int32_t condition) {
    services->Say(roomTree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// Only leaves a request in the game object. The view has not changed yet when this returns.
void KzStage390Room::RequestView(int32_t view) {
    services->game->viewChangePending = 1;
    services->game->pendingView = view;
}

// The order matters in several places: the record is checked before anything reads it, the message
// tree exists before the models that take it, and the saved positions are put back after the
// models are made.
void KzStage390Room::Init(int32_t restored) {
    hero = services->game->hero;
    // The beach record is the game's own, but a saved game brought it in.
    beach = reinterpret_cast<KzBeachState*>(services->state.rulesSettings);
    // Done on every entry. The room's own block needs its check only after a restore, as a new
    // visit fills it further down.
    CheckBeachState(*beach);
    if (restored != 0) {
        CheckRoomState(state);
    }

    roomTree = services->CreateMessageTree(kRoomFile);
    services->SetRoomMessages(roomTree, 0, nullptr, 0);
    // The waving pictures of the water, over the three views.
    for (int32_t graphic : {390002, 390103, 390202, 390001, 390101, 390102, 390201}) {
        services->CreateSpriteEffect(graphic, 0.0, 5.0, 32.0, 0.0003);
    }
    if (GateOpen()) {
        services->SetViewAnimationFrame(kGateNoun, 1);
    } else {
        services->BlockRegion(kGateRegion);
        services->SetViewAnimationFrame(kGateNoun, 0);
    }
    if (hero != nullptr) {
        hero->notifyHook = OnHeroNotify;
    }
    craneIdleTime = 0;
    // Entering counts as the start of a sway, so the ferry first rocks 1300 ms after arrival, and
    // without the creak that goes with later ones.
    swayActive = 1;
    swayStart = services->game->gameClock;
    nextSway = swayStart;
    swayAmplitude = 0.3;

    boat = services->CreateFreeModel(kBoatModel, kFerryEntry, 0, 0);
    if (boat != nullptr) {
        boat->scale = kBoatScale;
    }
    SetUpGondola();
    gondolaBobber = nullptr;
    if (gondola != nullptr && !Flag(kFlagGotWingedGondola) && beach->gondolaHeld == 0) {
        // The gondola rocks in the water until the crane's hook takes it.
        gondolaBobber = services->CreateModelObject(1, gondola);
        if (gondolaBobber != nullptr) {
            static const KzVector kRock(0.0, 0.0, 0.3);
            gondolaBobber->PushOscillate(kKzFromStart, 0, 0, 0, &kRock, 2000, 0.0);
            gondolaBobber->StartWith(gondola);
        }
    }

    if (restored == 0) {
        // A new visit starts the ferry afresh and with nobody aboard. Its side follows from the
        // room the hero comes from. The levers and the crane keep what the record says.
        state.boatLeg = kFreshLeg;
        state.boatTurning = state.boatTilted = 0;
        state.flapTarget = state.flapFrame = state.launchPhase = 0;
        beach->heroAboard = 0;
        beach->boatAtFarSide = services->game->previousRoom == kLab ? 1 : 0;
        if (boat != nullptr) {
            boat->clickable = 1;
            boat->position.z = 17.48;
            boat->position.y += 2.0;
        }
    } else {
        if (boat != nullptr) {
            boat->position = state.boatPosition;
            boat->heading = state.boatHeading;
            // With the hero aboard the ferry must not take clicks, the same rule StepJumps keeps
            // when a jump lands.
            boat->clickable = beach->heroAboard != 0 ? 0 : 1;
        }
        if (gondola != nullptr) {
            gondola->position = state.gondolaPosition;
        }
        if (gondolaPart != nullptr) {
            gondolaPart->position = state.partPosition;
        }
        // The cloud is made during phase 1, which then becomes phase 2. A game saved from phase 2
        // on therefore needs it made again here, while one saved in phase 1 makes it in
        // StepLaunch.
        if (state.launchPhase >= 2 && gondola != nullptr) {
            MakeLaunchCloud(state.clusterPosition, false, state.clusterHeading);
        }
    }
    // True only after a restore, since a new visit has just cleared the flag. Hooks are pointers
    // and not part of the saved block, so the key hook is set again.
    if (beach->heroAboard != 0 && hero != nullptr) {
        hero->region = -1;
        hero->SetGravity(0);
        hero->keyboardHook = OnHeroKeys;
    }
    if (!Flag(kFlagIcarus)) {
        services->StartAmbience(0, 1000, 1000);
    }
    // Must come before ComputePoints, which reads the brake lever's position as the start of its
    // flight into the water.
    SetUpMachines(restored);
    ComputePoints();

    dockDoor = iFind2D(services, kDockDoorObject);
    if (dockDoor != nullptr) {
        dockDoor->SetFrame(0);
    }
    for (int32_t id : kPlayingObjects) {
        if (Kz2DObject* object = iFind2D(services, id)) {
            object->SetFrame(Kz2DObject::kPlayContinuously);
        }
    }
    powerLightNear = services->CreateGraphic(kPowerLightNear);
    powerLightFar = services->CreateGraphic(kPowerLightFar);
    brakeLight = services->CreateGraphic(kBrakeLight);
    viewGraphicsShown0 = viewGraphicsShown1 = 0;
    gaugeObject = iFind2D(services, kGaugeObject);
    brakeSignal = iFind2D(services, kBrakeSignalObject);
    if (brakeSignal != nullptr) {
        brakeSignal->SetFrame(beach->brakeSet != 0 ? 7 : 0);
    }
    // Once this flag is set the gauge shows full whatever the record held, and the record is
    // brought into line with it.
    if (Flag(kFlagScienceLab)) {
        beach->gauge = kGaugeFull;
    }
    if (gaugeObject != nullptr) {
        gaugeObject->SetFrame(beach->gauge);
    }
    StartAmbienceLoop();
    if (Flag(kFlagIcarus)) {
        StartWingsFlight();
    }
    // The door opens for the hero only on a real arrival from the docks, not when a game is
    // restored.
    if (restored == 0 && services->game->previousRoom == kDocks) {
        StartDoorArrival();
    }
    for (int32_t sound : {60577, 60578, 60908, 60909}) {
        services->GetSoundControl(sound);
    }
}

// With no gondola present both pointers stay null, and the code that uses them tests for that.
// After a restore Init replaces the positions given here with the saved ones.
void KzStage390Room::SetUpGondola() {
    if (beach->gondolaPresent == 0) {
        return;
    }
    KzVector at;
    double heading = 0.0;
    int32_t region = -1;
    services->GetEntryPoint(kGondolaEntry, &at, &heading, &region);
    at.z = -14.75;
    // Once won, the gondola stands at a fixed place instead of in the water, its region is blocked
    // softly, and it answers to another noun.
    const bool won = Flag(kFlagGotWingedGondola);
    if (won) {
        services->SoftBlockRegion(kGondolaRegion);
        at = KzVector(48.51, 350.33, 35.14);
    }
    const int32_t model = beach->gondolaStage <= 61 ? kGondolaModel : kGondolaFittedModel;
    gondola = services->CreateType4Object(model, at, 0, 0);
    if (gondola != nullptr) {
        gondola->scale = kBoatScale;
        gondola->heading = heading;
        gondola->SetMessageTree(roomTree, won ? kGondolaNoun : kGondolaInWaterNoun);
    }
    gondolaPart = services->CreateFreeModel(kGondolaPartModel, 0, 0, 0);
    if (gondolaPart != nullptr) {
        gondolaPart->scale = kCraneScale;
        gondolaPart->position = KzVector(48.51, 350.33, 19.79);
        // The part is seen at stages 65 and 67 only. Otherwise it still exists, because StepLaunch
        // takes its position to place the hero and the cloud.
        const bool shown = beach->gondolaStage == 65 || beach->gondolaStage == 67;
        gondolaPart->shown = shown ? 1 : 0;
        if (KzSceneModel* model = gondolaPart->SceneModel(); model != nullptr && !shown) {
            model->Hide();
        }
    }
}

void KzStage390Room::SetUpMachines(int32_t restored) {
    powerLever = services->CreateFreeModel(kLeverModel, kPowerLeverEntry, 0, 0);
    if (powerLever != nullptr) {
        powerLever->scale = kLeverScale;
        // The lever stands up while the power is on, so powerLeverDown == 0 gives the raised
        // angle. StepPowerLever ends its swings at these same two angles.
        powerLever->angleX = beach->powerLeverDown == 0 ? kLeverUp : 0.0;
    }
    SetUpBrakeLever();
    craneArm = services->CreateFreeModel(kCraneArmModel, kCraneEntry, 0, 0);
    if (craneArm != nullptr) {
        craneArm->scale = kCraneScale;
        // The stored turn is a quarter circle ahead of the model's heading: the default of 1.57
        // gives heading 0.
        craneArm->heading = beach->turn - 1.57;
        craneArm->SetMessageTree(roomTree, kCraneNoun);
        if (KzSceneModel* model = craneArm->SceneModel()) {
            // The record keeps frames in 16.16, so 15 << 16 gives frame 15 here.
            model->SetFrame(beach->armFrame >> 16);
            model->SetLightColours(KzVector(0.6, 0.5, 0.4), KzVector(0.6, 0.5, 0.4), 1);
        }
    }
    craneHook = services->CreateFreeModel(kCraneHookModel, kCraneEntry, 0, 0);
    if (craneHook != nullptr) {
        craneHook->scale = kCraneScale;
        if (KzSceneModel* model = craneHook->SceneModel()) {
            model->SetFrame(beach->hookFrame >> 16);
        }
        // The hook hangs at the arm's tip, at its own height once it moved.
        PlaceHook(restored == 0);
        // On a new visit the stored height is taken from where the hook really hangs, so that
        // target and height agree and the hook has no reason to move.
        if (restored == 0) {
            beach->hookHeightTarget = beach->hookHeight = craneHook->position.z;
        }
        // The crane's rope: a line of the hero's, made here only (no casting
        // pose), with both ends at the hook until the hook moves.
        if (hero != nullptr && services->spells != nullptr) {
            KzCastEffect* rope =
                services->spells->ShowCastLine(hero, craneHook->position, craneHook->position, 0, 3.0);
            if (rope != nullptr) {
                rope->width = 1.5;
            }
        }
    }
}

// Three cases: the new lever, which turns about y; the old one in place, which turns about x; and
// the old one gone, whose model is made at the water's entry point and keeps its default angles.
// StepBrakeLever chooses its axis by the same newBrakeFitted test.
void KzStage390Room::SetUpBrakeLever() {
    if (beach->newBrakeFitted != 0) {
        brakeLever = services->CreateFreeModel(kNewBrakeModel, kBrakeLeverEntry, 0, 0);
        if (brakeLever != nullptr) {
            brakeLever->scale = kNewBrakeScale;
            brakeLever->position.z = -8.0;
            brakeLever->angleY = beach->brakeSet != 0 ? kNewBrakeSet : kNewBrakeFree;
            brakeLever->SetMessageTree(roomTree, kNewBrakeNoun);
        }
        return;
    }
    brakeLever = services->CreateFreeModel(kLeverModel,
                                           beach->oldBrakeGone != 0 ? kWaterEntry : kBrakeLeverEntry, 0, 0);
    if (brakeLever != nullptr) {
        brakeLever->scale = kLeverScale;
        if (beach->oldBrakeGone == 0) {
            brakeLever->position.z = -7.5;
            brakeLever->angleX = beach->brakeSet == 0 ? kLeverUp : 0.0;
        }
    }
}

// The pull of a region of the map, a magnitude; a region that is not there or
// has no usable value gives the maps' default, so that every fall ends.
double KzStage390Room::RegionGravity(int32_t region) const {
    // The finite test and the test above zero go together: a stored infinity or a zero would
    // otherwise get into the flight formulas.
    const KzRegion* r = services->regions != nullptr ? services->regions->Region(region) : nullptr;
    return r != nullptr && std::isfinite(r->gravity) && r->gravity > 0.0 ? r->gravity : kGravity;
}

// Needs the brake lever to exist already, and has to run before the first Update, since StepFerry
// reads the legs built here.
void KzStage390Room::ComputePoints() {
    double heading = 0.0;
    int32_t region = -1;
    // The region found with the near stage sets the pull for all the jumps and for the kicked
    // lever; the regions returned by the later calls are not used.
    services->GetEntryPoint(kNearStageEntry, &nearStage, &heading, &region);
    gravityVector = KzVector(0.0, 0.0, -RegionGravity(region));
    services->GetEntryPoint(kFarStageEntry, &farStage, &heading, &region);
    services->GetEntryPoint(kFlightEnd, &flightEnd, &heading, &region);
    if (brakeLever != nullptr) {
        oldBrakeStart = brakeLever->position;
    }
    KzVector water;
    services->GetEntryPoint(kWaterEntry, &water, &heading, &region);
    // Worked out as in JumpVelocity, but for a flight of 2000 ms: the added gravity term is the
    // one StepKickedLever takes away again.
    kickVelocity = water.Subtract(oldBrakeStart)
                       .Add(gravityVector.ScaledBy(kKickTime * kKickTime / 2.0))
                       .ScaledBy(1.0 / kKickTime);
    KzVector points[kLegs];
    for (int32_t m = 0; m < kLegs; ++m) {
        services->GetEntryPoint(kLegEntriesInOrder[m], &points[m], &heading, &region);
        // The map's own heights are replaced by the table, so x and y come from the entry points
        // and z from here.
        points[m].z = kLegHeights[m];
    }
    // Moved before the legs are built, so the end of the last leg and the start of the first shift
    // together and the loop stays closed.
    points[0].y += 2.0;
    BuildLegs(points, legs);
}

void KzStage390Room::StartAmbienceLoop() {
    roomLoop = services->CreateSound(kRoomLoop, 1);
    if (roomLoop != nullptr) {
        roomLoop->SetLoops(-1);
        roomLoop->SetVolume(0.0);
        roomLoop->Play();
        roomLoop->FadeTo(1.0, 2000, 0);
    }
    // LoopIn takes a non-null pointer as a loop already playing, so both must be null before the
    // first view change.
    viewLoop = powerHum = nullptr;
}

// Without a script nothing is blocked, so the player is not left without controls. A missing door
// drops the two animations but still gives a block with its release.
void KzStage390Room::StartDoorArrival() {
    KzScript* script = services->CreateScript(4);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (dockDoor != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, dockDoor, 8, 0, 0);
        script->AddAnimateToFrame(kKzAfterPrevious, 0, dockDoor, 0, kDoorCloses, 0);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The caller's pointer also serves as the sign that the loop is running, so repeated calls start
// no second one. If the sound cannot be made the pointer stays null and a later call tries again.
void KzStage390Room::LoopIn(Sound*& sound, int32_t number, int32_t ms) {
    if (sound != nullptr) {
        return;
    }
    sound = services->CreateSound(number, 1);
    if (sound != nullptr) {
        sound->SetLoops(-1);
        sound->SetVolume(0.0);
        sound->Play();
        sound->FadeTo(1.0, ms, 0);
    }
}

// Clears the pointer at once, while the sound is still fading. A LoopIn during the fade therefore
// starts a new sound rather than reusing this one.
void KzStage390Room::FadeOut(Sound*& sound, int32_t ms) {
    if (sound != nullptr) {
        sound->FadeTo(0.0, ms, 1);
        sound = nullptr;
    }
}

void KzStage390Room::OnViewChanged(int32_t view) {
    if (view == 0) {
        FadeOut(viewLoop, 500);
    } else {
        LoopIn(viewLoop, kViewLoop, 2000);
    }
    // The hum belongs to view 1 and is heard while the lever is off its lowest position, so it
    // goes by the angle and not by powerOn.
    if (view == 1 && powerLever != nullptr && powerLever->angleX > 0.0) {
        LoopIn(powerHum, kPowerHum, 1000);
    } else {
        FadeOut(powerHum, 500);
    }
    KzRoomView* shown = services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
    // The graphics are attached once a visit, with the frames that fit the levers at that moment;
    // SetPowerLights changes the power lights afterwards. The flag is left at 0 while no view
    // exists, so a later change tries again.
    if (view == 0 && viewGraphicsShown0 == 0 && shown != nullptr) {
        if (powerLightNear != nullptr) {
            shown->AttachGraphic(powerLightNear);
            powerLightNear->framePos = (beach->powerLeverDown == 0 ? 2 : 0) << 16;
            powerLightNear->Draw(1);
        }
        if (brakeLight != nullptr) {
            shown->AttachGraphic(brakeLight);
            brakeLight->framePos = beach->brakeSet != 0 ? 1 << 16 : 0;
            brakeLight->Draw(1);
        }
        viewGraphicsShown0 = 1;
    }
    if (view == 1 && viewGraphicsShown1 == 0 && shown != nullptr && powerLightFar != nullptr) {
        shown->AttachGraphic(powerLightFar);
        powerLightFar->framePos = (beach->powerLeverDown == 0 ? 10 : 0) << 16;
        powerLightFar->Draw(1);
        viewGraphicsShown1 = 1;
    }
    if (view == 2) {
        services->SetViewAnimationFrame(kGateNoun, Flag(kFlagOpenTest) ? 1 : 0);
    }
}

// StepFerry moves the boat before RideFerry seats the hero on it, and StepLandingStages then
// judges the new place. StepJumps comes after both levers, so a brake it sets moving is handled on
// the next frame.
void KzStage390Room::Update() {
    const double ms = services->game->frameTimeD;
    StepWings(ms);
    StepFerry(ms);
    RideFerry();
    StepLandingStages();
    StepPowerLever(ms);
    StepBrakeLever(ms);
    StepCrane(ms);
    FollowHook();
    StepJumps(ms);
    StepKickedLever(ms);
    StepLaunch(ms);
    StepLookoutJoke();
}

// The lookout's joke: with the power on, a hero who comes up to the
// lookout loses his hat (or what he wears on his head) to a gust that
// throws it at the viewer; it bursts before the camera and a notice
// follows. Once a visit.
void KzStage390Room::StepLookoutJoke() {
    KzRoomView* view = services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
    if (hero == nullptr || view == nullptr) {
        return;
    }
    const KzVector camera = view->Camera().position;
    KzParticleSystem* particles = services->particles;
    if (KzFragmentObject* flung = fragment) {
        // The flying part does not have to hit the camera exactly; coming within 10 units is
        // enough to burst it.
        if (services->Distance(flung->position, camera) < 10.0) {
            if (particles != nullptr) {
                particles->EmitRedSpray(&flung->position, 500);
            }
            if (Sound* sound = services->CreateSound(60351, 0)) {
                sound->SetPosition(&flung->position, 0, 0, 0);
                sound->SetVolume(1.5);
                sound->Play();
            }
            delete flung;
            if (KzScript* script = services->CreateScript(1)) {
                script->AddNoticeMessage(kKzFromStart, 3000, 95, 0, 0);
                script->Start();
            }
        }
        // While a part is in the air the test that starts the joke is not reached.
        return;
    }
    static const KzVector kLookout(-144.2, 131.7, 10.0);
    if (fragmentDone != 0 || beach->powerOn == 0 || services->DistanceToObject(hero, kLookout, 0) >= 10.0) {
        return;
    }
    KzSceneModel* model = hero->SceneModel();
    // The first part shown among 6, 7 and 8 is thrown. With none shown, or without a model, it is
    // part 8.
    int32_t part = 8;
    for (int32_t p : {6, 7, 8}) {
        if (model != nullptr && model->IsPartShown(p) >= 1) {
            part = p;
            break;
        }
    }
    KzFragmentObject* flung = services->CreateFragmentObject(hero, part);
    if (flung == nullptr) {
        // A failed creation also uses up the joke, so it is not tried again on each frame the hero
        // stands here.
        fragmentDone = 1;
        return;
    }
    fragment = flung;
    // Once a visit, also when the part falls short of the viewer and goes
    // by itself.
    fragmentDone = 1;
    if (model != nullptr) {
        // All three parts are hidden on the hero, not just the one that was thrown.
        for (int32_t p : {6, 7, 8}) {
            model->HidePart(p);
        }
    }
    flung->position = hero->position.Add(KzVector(0.0, 0.0, 6.0));
    // Aims at the camera for a flight of 1000 ms: 500000 is 1000 * 1000 / 2, the fall in that time
    // for a pull of 1. With a pull of 0.002 this adds 1000 units of height, or 1 unit per ms
    // upwards.
    flung->velocity = camera.Subtract(flung->position)
                          .Add(KzVector(0.0, 0.0, 500000.0 * RegionGravity(hero->region)))
                          .ScaledBy(0.001);
    hero->ExecuteCommand(KzCommand{18, 1}, 0);
    if (particles != nullptr) {
        particles->EmitRedSpray(&flung->position, 200);
    }
}

// The broken brake lever kicked into the water: it flies to entry point 21
// in 2000 ms. Where the water there is shallower than the depth at which it
// sinks, the flight ends at its target time.
void KzStage390Room::StepKickedLever(double ms) {
    if (beach->oldBrakeFlying != 1 || beach->newBrakeFitted != 0 || brakeLever == nullptr) {
        return;
    }
    // Taken before the frame time is added, so the first frame draws the lever at its starting
    // place.
    const double t = beach->brakeFlightTime;
    brakeLever->position =
        oldBrakeStart.Add(kickVelocity.ScaledBy(t)).Subtract(gravityVector.ScaledBy(t * t / 2.0));
    beach->brakeFlightTime += ms;
    // Over the full 2000 ms this makes 10 radians, a little more than one and a half turns.
    brakeLever->angleX += 0.005 * ms;
    if (brakeLever->position.z <= -20.0 || t >= kKickTime) {
        beach->oldBrakeFlying = 0;
        if (Sound* splash = services->CreateSound(60626, 0)) {
            splash->Play();
        }
        brakeLever->shown = 0;
        if (KzSceneModel* model = brakeLever->SceneModel()) {
            model->Hide();
        }
    }
}

// The launch: the hero stands in the gondola, its wings beat slowly up to
// frame 10 and then through frames 10-20 while it rises and drifts away;
// once it has left the picture the game goes on to the overland map.
void KzStage390Room::StepLaunch(double ms) {
    // Phase 0 means no launch. The hero, the gondola and its part must all be there; the cloud may
    // be missing.
    if (state.launchPhase == 0 || gondola == nullptr || gondolaPart == nullptr || hero == nullptr) {
        return;
    }
    KzSceneModel* model = gondola->SceneModel();
    switch (state.launchPhase) {
    case 1:
        services->ResetObjectState(hero);
        // The hero is placed relative to the part, so moving them by equal amounts later keeps him
        // standing in the gondola.
        hero->position = gondolaPart->position.Add(KzVector(-1.5, 1.0, 0.0));
        hero->heading = gondola->heading;
        state.flapTarget = 10;
        MakeLaunchCloud(gondolaPart->position.Add(KzVector(0.0, 0.0, 1.0)), true, 0.0);
        if (Sound* sound = services->CreateSound(60912, 0)) {
            sound->Play();
        }
        launchRise = 0.0;
        launchSeen = 0;
        state.launchPhase = 2;
        return;
    case 2:
        // One frame in 201 ms: a step of 16 ms adds 5216 in 16.16. Getting from frame 0 to the
        // target 10 takes about two seconds, after which phase 3 begins.
        state.flapFrame += static_cast<int32_t>(ms * 65536.0 / 201.0);
        if ((state.flapFrame >> 16) >= state.flapTarget) {
            state.flapFrame = state.flapTarget << 16;
            state.launchPhase = 3;
        }
        break;
    default: {
        // Three times as fast as before, at 67 ms a frame. Passing frame 20 goes back to 10, so
        // one beat has 11 frames and lasts about 737 ms.
        state.flapFrame += static_cast<int32_t>(ms * 65536.0 / 67.0);
        if ((state.flapFrame >> 16) > 20) {
            state.flapFrame = 10 << 16;
            if (Sound* beat = services->CreateSound(60757, 0)) {
                beat->PlayAfter(250, 0);
            }
        }
        const double d = 0.005 * ms;
        // The sideways drift happens only in frames 15 to 20 of a beat, while the rise goes on
        // throughout, so the gondola moves away in pushes.
        const double e = (state.flapFrame >> 16) >= 15 ? 0.01 * ms : 0.0;
        // All four get the same offset in the same frame, otherwise the hero or the cloud would
        // slide out of the gondola.
        for (KzModelObject* moving :
             {static_cast<KzModelObject*>(gondola), static_cast<KzModelObject*>(hero),
              static_cast<KzModelObject*>(gondolaPart), static_cast<KzModelObject*>(cluster.Get())}) {
            if (moving != nullptr) {
                moving->position = moving->position.Add(KzVector(e, -e, d));
            }
        }
        launchRise += d;
        const bool drawn = gondola->screenRect.Width() > 0;
        // Remembers that the gondola has been drawn at least once. Without this an empty rectangle
        // before the first drawing would end the launch at once.
        launchSeen = launchSeen != 0 || drawn ? 1 : 0;
        // Out of the picture: drawn before and no longer, or well above it
        // where nothing draws it at all.
        if ((launchSeen != 0 && !drawn) || launchRise >= kHighestLaunch) {
            // Phase 0 stops this method from asking for the room change a second time, and
            // clearing gondolaPresent keeps SetUpGondola from making the gondola on the next
            // visit.
            state.launchPhase = 0;
            beach->gondolaPresent = 0;
            delete cluster.Get();
            Hold(-1);
            const KzRoomTarget map{kOverland, 0, 0};
            services->RequestRoomChange(&map, 0);
        }
        break;
    }
    }
    if (model != nullptr) {
        model->SetFrame(state.flapFrame >> 16);
    }
}

// The cloud of steam the gondola rises in: at a point, facing away from the
// viewer, or with a saved heading.
void KzStage390Room::MakeLaunchCloud(const KzVector& at, bool faceAway, double heading) {
    // There is one cloud at a time; a second call leaves the existing one where it is.
    if (cluster != nullptr) {
        return;
    }
    KzClusterObject* cloud = services->CreateClusterObjectAt(0, 0, 0, 300, 50, kLaunchCloudModel);
    if (cloud == nullptr) {
        return;
    }
    cluster = cloud;
    cloud->position = at;
    if (faceAway) {
        // The direction runs from the camera to the cloud. Without a view the vector (1, 0, 0)
        // gives heading 0.
        const KzRoomView* view =
            services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
        const KzVector from =
            view != nullptr ? at.Subtract(view->Camera().position) : KzVector(1.0, 0.0, 0.0);
        heading = std::atan2(from.y, from.x);
    }
    cloud->heading = heading;
}

// The wings flight: the hero glides down from above the water onto the
// beach and, after a while there, the game goes on to the overland map.

void KzStage390Room::StartWingsFlight() {
    // The script lifts the hero to the start point, blocks input and raises wingsDescending after
    // a wait of 3000 ms. Until that flag is up StepWings only keeps the wings on his back.
    if (hero == nullptr) {
        return;
    }
    if (KzScript* script = services->CreateScript(8)) {
        script->AddPlaceAtEntryPosition(kKzFromStart, 0, hero, kFlightStart);
        script->AddBlockInput(kKzAfterPrevious, 0);
        script->AddSetInt(kKzAfterPrevious, 3000, &beach->wingsDescending, 1);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 66, 6);
        script->AddCommand(kKzAfterPrevious, 2800, hero, 4, nullptr);
        script->AddCommand(kKzWithPrevious, 1000, hero, 3, nullptr);
        script->Start();
    }
    wingsModel = services->CreateFreeModel(kWingsModel, kFlightStart, 0, 0);
    if (wingsModel != nullptr) {
        wingsModel->scale = kBoatScale;
    }
    services->StopAmbience(2000);
    flightMusicStarted = 0;
    descentTime = 0.0;
}

// Called once from StepWings, which has already tested the hero. Gravity stays off and the region
// unset until the stay on the beach is over; StepWings restores both.
void KzStage390Room::Land() {
    hero->position = flightEnd;
    beach->jumpTime = 0.0;
    beach->wingsDescending = 0;
    hero->SetGravity(0);
    hero->region = -1;
    // The landing pose, on a script bound to the hero.
    if (KzMultiModelObject* pose = services->CreateMultiModelObject(4, hero)) {
        // The region is cleared before the pose is played, and the script runs on the hero
        // himself.
        pose->AddClearRegion(kKzFromStart, 0, hero);
        pose->PushAnimation(kKzAfterPrevious, 0, kLandingAnimation, 2);
        pose->StartWith(hero);
    }
    services->StartAmbience(13, 1, 1000);
    landTimer = 0.0;
    beach->wingsLanded = 1;
    fadeStarted = 0;
}

void KzStage390Room::StepWings(double ms) {
    if (hero == nullptr) {
        return;
    }
    // The wings are a separate model, so place and heading are copied each frame. A hero frame
    // above 39 leaves the wings on the frame they last had.
    if (Flag(kFlagIcarus) && wingsModel != nullptr) {
        wingsModel->position = hero->position;
        wingsModel->heading = hero->heading;
        // The wings beat with the hero's flight frames (0-39).
        KzSceneModel* heroModel = hero->SceneModel();
        KzSceneModel* wings = wingsModel->SceneModel();
        if (heroModel != nullptr && wings != nullptr && heroModel->instance != nullptr) {
            const int32_t frame = heroModel->instance->CurrentFrame();
            if (frame >= 0 && frame <= 39) {
                wings->SetFrame(frame);
            }
        }
    }
    if (beach->wingsDescending != 0) {
        if (flightMusicStarted == 0) {
            flightMusic = services->CreateSound(kFlightMusic, 1);
            if (flightMusic != nullptr) {
                flightMusic->Channel().keep = 0;
                flightMusic->Play();
            }
            // Set even when the music could not be made, so there is just one attempt in a flight.
            flightMusicStarted = 1;
        }
        // A glide that never comes down to the beach (the hero held up)
        // lands after a time, so that the controls always come back.
        descentTime += ms;
        if (hero->position.y <= flightEnd.y || descentTime >= kLongestDescent) {
            Land();
        }
        // The frame that lands stops here, so the time on the beach begins to count on the next
        // one.
        return;
    }
    if (beach->wingsLanded == 0) {
        return;
    }
    landTimer += ms;
    if (landTimer > 7359.0 && fadeStarted == 0) {
        // The timer jumps ahead so that one variable can time both waits: 7359 ms until the fade,
        // then from 30000 to 31499 the 1500 ms the fade itself takes.
        landTimer = 30000.0;
        services->StartFadeSteps(1500, nullptr, 0);
        fadeStarted = 1;
    }
    if (landTimer > 31499.0) {
        hero->SetGravity(1);
        beach->wingsLanded = 0;
        if (KzScript* script = services->CreateScript(3)) {
            // Gravity was switched back on above, so the hero gets his region again before input
            // is released and the room changes.
            script->AddUpdateRegion(kKzFromStart, 0, hero);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->AddRoomChange(kKzAfterPrevious, 0, kOverland, 0, 0, 0);
            script->Start();
        }
    }
}

void KzStage390Room::StepFerry(double ms) {
    if (boat == nullptr) {
        return;
    }
    // A stretch of the circuit where the boat leans. The test goes by place alone, so a ferry at
    // rest there stays tilted as well.
    const bool inTilt = boat->position.x > -85.0 && boat->position.x < -75.0 && boat->position.y < 180.0;
    if (inTilt) {
        boat->angleX = kTilt;
        state.boatTilted = 1;
    } else if (state.boatTilted != 0) {
        // The angle is put back once, on leaving the stretch. After that angleX belongs to
        // StepSway, and clearing it each frame would wipe out the rocking.
        state.boatTilted = 0;
        boat->angleX = 0.0;
    }
    StepSway();
    // The leg is range-checked on restore; the table has ten.
    const KzFerryLeg& leg = legs[state.boatLeg];
    // The ferry turns on the spot before it sails, even if it has been stopped in the meantime. It
    // turns only towards a larger heading; one already at or beyond the leg's is set to it in a
    // single step. A turn of 0.5 takes about 319 ms.
    if (state.boatTurning != 0) {
        if (boat->heading < leg.heading) {
            boat->heading += kTurnRate * ms;
        } else {
            boat->heading = leg.heading;
            state.boatTurning = 0;
        }
    } else if (beach->boatMoving != 0) {
        KzVector& p = boat->position;
        p = p.Add(leg.step.ScaledBy(ms));
        // Three of the limits are out of reach, so one decides. The position is then set to the
        // next leg's exact start, which drops the overshoot of a long frame and keeps errors from
        // adding up.
        if (p.x > leg.xMax || p.x < leg.xMin || p.y > leg.yMax || p.y < leg.yMin) {
            state.boatLeg = (state.boatLeg + 1) % kLegs;
            p = legs[state.boatLeg].start;
            state.boatTurning = 1;
        }
    }
}

// Now and then the ferry rocks about its length for a few seconds (never
// while it is tilted), with a creak.
void KzStage390Room::StepSway() {
    KzGame* game = services->game;
    const int32_t now = game->gameClock;
    if (swayActive != 0) {
        const int32_t v = now - swayStart;
        // A negative time means that the clock now stands before the recorded start. Ending the
        // sway then keeps it from waiting until the clock catches up.
        if (v >= 5000 || v < 0) {
            swayActive = 0;
            if (state.boatTilted == 0) {
                boat->angleX = 0.0;
            }
            nextSway = now + game->Random(10000);
            swayAmplitude = game->Random(20) * 0.01;
        } else if (v >= 1300 && state.boatTilted == 0) {
            // Nothing moves in the first 1300 ms. The swing then dies away evenly and reaches zero
            // at 3700 ms more, just as the sway ends at 5000. With amplitude 0.3, t = 314 gives
            // about 1 * 0.915 * 0.3 = 0.27 radians.
            const double t = v - 1300.0;
            boat->angleX = std::sin(t * 0.005) * (1.0 - t / 3700.0) * swayAmplitude;
        }
        return;
    }
    // The creak is heard at once, while the rocking follows 1300 ms later.
    if (now > nextSway) {
        swayStart = now;
        swayActive = 1;
        if (Sound* sound = services->CreateSound(60577, 0)) {
            sound->SetPosition(&boat->position, 0, 0, 0);
            sound->Play();
        }
    }
}

// Takes whole frame numbers and stores them in 16.16. A light that could not be made is passed
// over.
void KzStage390Room::SetPowerLights(int32_t nearFrame, int32_t farFrame) {
    if (powerLightNear != nullptr) {
        powerLightNear->framePos = nearFrame << 16;
    }
    if (powerLightFar != nullptr) {
        powerLightFar->framePos = farFrame << 16;
    }
}

// powerLeverDown names the position the swing started from and so gives the direction. It changes,
// with powerOn and the lights, only when the lever arrives.
void KzStage390Room::StepPowerLever(double ms) {
    if (beach->powerLeverMoving != 1 || powerLever == nullptr) {
        return;
    }
    if (beach->powerLeverDown != 0) {
        powerLever->angleX += kLeverRate * ms;
        if (powerLever->angleX < kLeverUp) {
            return;
        }
        powerLever->angleX = kLeverUp;
        beach->powerLeverMoving = 0;
        beach->powerLeverDown = 0;
        beach->powerOn = 1;
        SetPowerLights(2, 10);
        LoopIn(powerHum, kPowerHum, 1000);
        Say(kPowerTextNoun, 4, 9);
        // StepBrakeLever makes the matching test of powerOn, so the ferry starts with whichever of
        // the two levers finishes last.
        if (beach->brakeSet == 0) {
            beach->boatMoving = 1;
        }
        return;
    }
    powerLever->angleX -= kLeverRate * ms;
    if (powerLever->angleX > 0.0) {
        return;
    }
    powerLever->angleX = 0.0;
    beach->powerLeverMoving = 0;
    beach->powerLeverDown = 1;
    beach->powerOn = 0;
    SetPowerLights(0, 0);
    FadeOut(powerHum, 500);
    // Losing the power stops the ferry where it is, even between the stages, and leaves the brake
    // as it was.
    beach->boatMoving = 0;
    Say(kPowerTextNoun, 4, 0);
}

void KzStage390Room::StepBrakeLever(double ms) {
    if (beach->brakeLeverMoving != 1 || brakeLever == nullptr) {
        return;
    }
    const bool fitted = beach->newBrakeFitted != 0;
    // A reference, so the two swings below serve both levers: the new one between 1.57 and 2.27
    // about y, the broken one between 0 and 0.7 about x.
    double& angle = fitted ? brakeLever->angleY : brakeLever->angleX;
    const double set = fitted ? kNewBrakeSet : 0.0;
    const double released = fitted ? kNewBrakeFree : kLeverUp;
    // brakeSet keeps its old value during the whole swing and turns over at the end. Other code
    // that sets brakeLeverMoving therefore gets the opposite of the present position.
    if (beach->brakeSet != 0) {
        angle += kLeverRate * ms;
        if (angle < released) {
            return;
        }
        angle = released;
        beach->brakeLeverMoving = 0;
        beach->brakeSet = 0;
        if (beach->powerOn != 0) {
            beach->boatMoving = 1;
        }
        return;
    }
    angle -= kLeverRate * ms;
    if (angle > set) {
        return;
    }
    angle = set;
    beach->brakeLeverMoving = 0;
    beach->brakeSet = 1;
    beach->boatMoving = 0;
}

void KzStage390Room::OnMessage(int32_t, void* data) {
    if (data == nullptr || brakeLever == nullptr || beach == nullptr) {
        return;
    }
    const KzVector& at = *static_cast<const KzVector*>(data);
    // The finite test is needed besides the distance: a distance that is not a number would
    // compare false with >= 5.0 and count as a hit.
    if (!iFinite(at) || services->Distance(at, brakeLever->position) >= 5.0) {
        return;
    }
    const int32_t classes = services->heroStats != nullptr ? services->heroStats->GetClassMask() : 0;
    // Only a set brake can be struck loose, and only from aboard. The broken lever also asks for
    // class bit 2 or 4, whereas the new one yields to any class.
    if (beach->brakeSet == 0 || beach->heroAboard == 0 ||
        (beach->newBrakeFitted == 0 && (classes & (2 | 4)) == 0)) {
        return;
    }
    if (Sound* hit = services->CreateSound(kHitSound, 0)) {
        hit->Play();
    }
    // The release itself is left to StepBrakeLever, which swings the lever and then starts the
    // ferry if there is power.
    beach->brakeLeverMoving = 1;
    beach->brakeFlightTime = 0.0;
    if (brakeSignal != nullptr) {
        brakeSignal->SetFrameWithSound(0, kSignalSound, 0);
    }
}

int32_t KzStage390Room::OnHeroNotify(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage390Room* room = Current();
    if (room == nullptr || room->beach == nullptr || event == nullptr) {
        return 1;
    }
    // Gives 0 for verb 154 in events of type 7 or 15 while the hero is aboard, and 1 for
    // everything else, also when there is no room or event.
    return (type == 7 || type == 15) && room->beach->heroAboard != 0 && event->verb == 154 ? 0 : 1;
}

int32_t KzStage390Room::OnHeroKeys(const char keys[23]) {
    KzStage390Room* room = Current();
    if (room == nullptr || room->beach == nullptr || keys == nullptr) {
        return 0;
    }
    // Returns 1 when one of the first two keys is down and the hero is aboard, otherwise 0. The
    // hook is set only for the ride, but the flag is tested here as well.
    return room->beach->heroAboard != 0 && (keys[0] != 0 || keys[1] != 0) ? 1 : 0;
}

// Models go before the message tree that some of them were given, and the beach pointer goes last.
void KzStage390Room::Shutdown() {
    delete fragment.Get();
    delete cluster.Get();
    gondolaBobber = nullptr; // a started script: the engine's
    for (KzFreeModel** model :
         {&boat, &gondolaPart, &powerLever, &brakeLever, &craneArm, &craneHook, &wingsModel}) {
        delete *model;
        *model = nullptr;
    }
    delete gondola;
    gondola = nullptr;
    // The lever's talk, if open, went with every page before the room change.
    leverTalk = nullptr;
    for (Sound** loop : {&turnSound, &armSound, &hookHeightSound}) {
        FadeOut(*loop, 100);
    }
    hookSound = nullptr;
    // A panel on the page stack went with every page before the room
    // change; one off the stack is the room's to delete.
    if (cranePanel != nullptr && panelShown == 0) {
        delete static_cast<KzPage*>(cranePanel);
    }
    cranePanel = nullptr;
    if (services->spells != nullptr) {
        // Ends the cast line that SetUpMachines made as the crane's rope.
        services->spells->SendCastEnd();
    }
    FadeOut(roomLoop, 1000);
    FadeOut(viewLoop, 500);
    FadeOut(powerHum, 500);
    for (KzGraphic** graphic : {&powerLightNear, &powerLightFar, &brakeLight}) {
        delete *graphic;
        *graphic = nullptr;
    }
    if (hero != nullptr) {
        // Another owner may have replaced the hook meanwhile, so it is cleared only if it still
        // points to this room's function.
        if (hero->notifyHook == OnHeroNotify) {
            hero->notifyHook = nullptr;
        }
        if (hero->keyboardHook == OnHeroKeys) {
            hero->keyboardHook = nullptr;
        }
    }
    delete roomTree;
    roomTree = nullptr;
    // The record belongs to the game state and is not deleted. With the pointer null, OnMessage
    // and both hero hooks return at their first test.
    beach = nullptr;
}

KZ_SCENE_MODULE(KzStage390Room)
