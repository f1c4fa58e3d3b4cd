/*
 * Runs a room with two views and a gate: Init sets up sounds, hooks and messages, and the first
 * change to view 0 makes the gate graphic. Acting on the gate queues a script that ends in a room
 * change, while a spell opens it and records that in the saved state, from which a restored visit
 * draws it. Walking out instead starts a fade whose callback requests the change. Update keeps the
 * day or night loop in step with the clock. The hooks and callbacks are static and reach the room
 * through Current, so Shutdown takes the hooks off the hero again.
 */
#include "scenes/city/stage750/KzStage750Room.h"

#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

namespace {

constexpr int32_t kRoomFile = 750;
constexpr int32_t kTextOnly = -1;
constexpr int32_t kGatePicture = 750099;
constexpr int32_t kGateOpenCel = 10;
constexpr int32_t kWindLoop = 60676;
constexpr int32_t kDayLoop = 60062;
constexpr int32_t kNightLoop = 60403;
constexpr int32_t kGateOpens = 60344;
constexpr int32_t kGateCloses = 60345;
constexpr int32_t kLoopFade = 20000;
constexpr int32_t kLeavingFade = 2000;
constexpr int32_t kWalkOutFade = 800;
constexpr double kDayStart = 23400.0;
constexpr double kDayEnd = 64800.0;
constexpr int32_t kLowTown = 230;
constexpr int32_t kGateStone = 101197;
constexpr int32_t kStoneEntries[] = {7, 8, 9, 10, 11};
constexpr int32_t kOpenSpell = 143;
constexpr int32_t kHeldKeys = 15; // the hero's movement and action keys

enum Noun : int16_t {
    kGateNoun = 8,
    kLookoutNoun = 11, // opens the second view
    kBackNoun = 19,    // in the second view: back to the gate
};

enum Entry : int32_t {
    kGateInside = 1,
    kGateWalk = 3,
    kGateFace = 4,
    kLookout = 5,
    kWestExit = 6,
    kLowTownEntry = 51,
};

constexpr int32_t kWestRegion = 255;

// The hot spot the hero walks to first: the lookout.
constexpr KzRoomTableEntry kApproach[] = {{kLookout, kLookoutNoun}};

} // namespace

// The cast is unchecked, so this is for code that runs while this room, or none, is the current
// one; callers test for null.
KzStage750Room* KzStage750Room::Current() {
    return static_cast<KzStage750Room*>(gKzRoom);
}

void KzStage750Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// Both bounds are exclusive: a time of exactly 23400 or 64800 counts as night.
bool KzStage750Room::Day() const {
    const double t = services->state.timeOfDay;
    return t > kDayStart && t < kDayEnd;
}

// Hooks and sounds are set up on every entry, since they are not part of the saved block. A fresh
// entry starts with the gate closed whatever the block held.
void KzStage750Room::Init(int32_t restored) {
    hero = services->game->hero;
    // A saved block's word is a yes or no.
    state.gateOpen = restored != 0 && state.gateOpen != 0 ? 1 : 0;
    services->StartAmbience(0, 1000, 1000);
    tree750 = services->CreateMessageTree(kRoomFile);
    services->SetRoomMessages(tree750, 1, kApproach, 0);
    if (hero != nullptr) {
        hero->notifyHook = OnHeroEvent;
        hero->keyboardHook = OnHeroKeys;
    }
    windLoop = services->CreateSound(kWindLoop, 1);
    windLoop->Channel().keep = 1;
    windLoop->SetLoops(-1);
    windLoop->Play();
    // The step below starts the loop of the time of day.
    dayLoopOn = Day() ? 0 : 1;
    StepAmbience();
    // A restored visit stops here, so it neither replays the arrival from the low town nor places
    // stones again.
    if (restored != 0) {
        return;
    }
    if (services->game->previousRoom == kLowTown) {
        fromLowTown = 1;
        services->Say(tree750, 8, 8, 3, nullptr, 0, nullptr, kTextOnly, nullptr);
    }
    PlaceGateStones();
}

// Puts one stone at each of the five entries, but only if the hero's counter is not zero and no
// such stone is found already, which prevents duplicates on a later entry.
void KzStage750Room::PlaceGateStones() {
    KzHeroStats* stats = services->heroStats;
    // The first counter of the hero's pair of counters.
    if (stats == nullptr || stats->pair[0] == 0 || services->FindItemObject(kGateStone) != nullptr) {
        return;
    }
    for (int32_t entry : kStoneEntries) {
        services->SendCreateItem(kGateStone, entry, 5, 0);
    }
}

void KzStage750Room::Update() {
    StepAmbience();
}

void KzStage750Room::OnCombatEnd(int32_t) {
    services->StartAmbience(0, 1000, 1000);
}

// Acts only when the time of day and dayLoopOn disagree, so it can run on every update. By day
// with dayLoopOn 1 the test compares true with false and returns; once night falls both sides are
// false, the loops cross-fade and dayLoopOn becomes 0. Init sets the flag to the opposite of the
// present time to force the first start, when there is no old loop to fade.
void KzStage750Room::StepAmbience() {
    const bool day = Day();
    if (day != (dayLoopOn == 0)) {
        return;
    }
    // The old loop fades out and goes by itself; the new one fades in.
    if (currentLoop != nullptr) {
        currentLoop->Channel().keep = 0;
        currentLoop->FadeTo(0.0, kLoopFade, 1);
    }
    currentLoop = services->CreateSound(day ? kDayLoop : kNightLoop, 1);
    currentLoop->Channel().keep = 1;
    currentLoop->SetLoops(-1);
    currentLoop->SetVolume(0.0);
    currentLoop->Play();
    currentLoop->FadeTo(1.0, kLoopFade, 0);
    dayLoopOn = dayLoopOn != 0 ? 0 : 1;
}

void KzStage750Room::OnViewChanged(int32_t view) {
    if (view == 0 && gate == nullptr) {
        ShowGate();
    }
}

// Without a current view the gate stays null, so the next change to view 0 tries again. Once made,
// the graphic is kept through visits to view 1.
void KzStage750Room::ShowGate() {
    KzRoomView* view = services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
    if (view == nullptr) {
        return;
    }
    gate = services->CreateGraphic(kGatePicture);
    view->AttachGraphic(gate);
    if (fromLowTown != 0) {
        // It closes behind the hero.
        gate->framePos = kGateOpenCel << 16;
        gate->flags = kKzAnimBackward;
        services->CreateSound(kGateCloses, 0)->Play();
        fromLowTown = 0;
    } else {
        gate->framePos = state.gateOpen != 0 ? kGateOpenCel << 16 : 0;
    }
    gate->Draw(1);
}

// Only records the wanted view as pending; the gate is drawn later, from OnViewChanged.
void KzStage750Room::SwitchToView(int32_t view) {
    services->game->viewChangePending = 1;
    services->game->pendingView = view;
}

// Shows the hero's model again, which acting on the lookout hid; every way back from view 1 must
// pass through here or he would stay invisible.
void KzStage750Room::BackToGateView() {
    if (hero != nullptr) {
        if (KzSceneModel* model = hero->SceneModel()) {
            model->Show();
        }
    }
    SwitchToView(0);
}

int32_t KzStage750Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t view = services->currentView;
    // This comes before the switch, so in view 1 any event on the back noun, even a query, returns
    // to the gate.
    if (view == 1 && (event->noun == kBackNoun || type == KzQueryOf(kKzEventThrow))) {
        BackToGateView();
        return 0;
    }
    switch (type) {
    case KzQueryOf(kKzEventAct):
        if (event->noun == kGateNoun) {
            event->entryPoint = kGateWalk;
        } else if (view == 1 && hero != nullptr) {
            // The hero is hidden in view 1, so his own position is the target and he has nowhere
            // to walk.
            event->target = hero->position;
        }
        return 1;
    case kKzEventAct:
        if (event->noun == kLookoutNoun && view == 0) {
            if (hero != nullptr) {
                if (KzSceneModel* model = hero->SceneModel()) {
                    model->Hide();
                }
            }
            SwitchToView(1);
            return 0;
        }
        if (event->noun == kGateNoun) {
            // Read before the walk is queued: the result is 1 for a closed gate and 0 for an open
            // one.
            const int32_t closed = state.gateOpen == 0 ? 1 : 0;
            WalkThroughGate();
            return closed;
        }
        return 1;
    case kKzEventCastSpell:
        if (event->noun == kGateNoun && event->verb == kOpenSpell) {
            OpenGateBySpell();
        }
        return 1;
    case kKzEventQueryReach:
        return 0;
    default:
        return 1;
    }
}

// A closed gate is opened first, which takes all eight script steps; an open one needs only four:
// block, walk, room change, unblock. The script is deleted here if there is no hero to move, as it
// was never started.
void KzStage750Room::WalkThroughGate() {
    KzScript* script = services->CreateScript(8);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (state.gateOpen == 0) {
        script->AddFaceEntry(kKzAfterPrevious, 200, hero, kGateFace, 0);
        if (gate != nullptr) {
            script->AddAnimateGraphic(kKzAfterPrevious, 1000, gate, 1);
        }
        script->AddPlaySample(kKzWithPrevious, 0, kGateOpens, 1.0, 0);
        script->AddFaceEntry(kKzWithPrevious, 400, hero, kGateInside, 0);
    }
    script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 400, hero, kGateInside);
    script->AddRoomChangeTo(kKzAfterPrevious, 0, KzRoomTarget{kLowTown, 0, kLowTownEntry}, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

void KzStage750Room::OpenGateBySpell() {
    if (KzScript* script = services->CreateScript(2)) {
        if (gate != nullptr) {
            script->AddAnimateGraphic(kKzFromStart, 0, gate, 1);
        }
        script->AddPlaySample(kKzWithPrevious, 0, kGateOpens, 1.0, 0);
        script->Start();
    }
    // Set outside the script, so the gate counts as open at once, before its animation has
    // finished.
    state.gateOpen = 1;
}

// Only code 0 for the hero himself starts the walk out. The script blocks input and does not
// release it; OnWalkedOut does that when the fade ends.
void KzStage750Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    if (code != 0 || object == nullptr || object != hero) {
        return;
    }
    // The hero walks out to the west while the view fades; the fade's end
    // takes him onto the overland map.
    services->StartFadeSteps(kWalkOutFade, OnWalkedOut, 0);
    if (KzScript* script = services->CreateScript(3)) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddUnblockRegion(kKzFromStart, 0, kWestRegion);
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, kWestExit);
        script->Start();
    }
}

void KzStage750Room::OnWalkedOut(void*, KzCallbackArg) {
    KzStage750Room* room = Current();
    if (room == nullptr) {
        return;
    }
    const KzRoomTarget map{900, 0, 0};
    room->services->RequestRoomChange(&map, 0);
    if (room->hero != nullptr) {
        room->hero->UnblockInput(1);
    }
}

int32_t KzStage750Room::OnHeroEvent(KzCharacter*, int32_t, KzRoomEvent*) {
    return 1;
}

// Looks at the first 15 of the 23 keys, and only in view 1. The first one held down returns to the
// gate and gives 1; otherwise the result is 0.
int32_t KzStage750Room::OnHeroKeys(const char keys[23]) {
    KzStage750Room* room = Current();
    if (room == nullptr || keys == nullptr || room->services->currentView != 1) {
        return 0;
    }
    for (int32_t i = 0; i < kHeldKeys; ++i) {
        if (keys[i] != 0) {
            room->BackToGateView();
            return 1;
        }
    }
    return 0;
}

void KzStage750Room::Shutdown() {
    delete gate;
    gate = nullptr;
    // Both loops fade out after the room and go by themselves.
    for (Sound** loop : {&windLoop, &currentLoop}) {
        if (*loop != nullptr) {
            (*loop)->Channel().keep = 0;
            (*loop)->FadeTo(0.0, kLeavingFade, 1);
            *loop = nullptr;
        }
    }
    if (hero != nullptr) {
        // Each hook is cleared only if it is still this room's, so one installed by other code in
        // the meantime survives.
        if (hero->notifyHook == OnHeroEvent) {
            hero->notifyHook = nullptr;
        }
        if (hero->keyboardHook == OnHeroKeys) {
            hero->keyboardHook = nullptr;
        }
    }
    delete tree750;
    tree750 = nullptr;
}

KZ_SCENE_MODULE(KzStage750Room)
