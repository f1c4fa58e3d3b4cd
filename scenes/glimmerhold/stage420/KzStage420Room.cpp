/*
 * Runs one visit to room 420, from the choice of its state to the release of what it made. Init
 * settles the state block first, because the props, the hero, the two characters and the greeting
 * are all placed according to it. Longer actions run as scripts that go on after the method that
 * starts them has returned; busy words in the room mark them as running, and the scripts clear
 * these words themselves. Update reads the words on each call to decide what may start, while
 * OnObjectEvent moves the visit on as the hero crosses the house.
 */
#include "scenes/glimmerhold/stage420/KzStage420Room.h"

#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/glimmerhold/stage420/KzStage420Keys.h"

#include <cmath>

using namespace stage420;

namespace {

// Up to this gap Tolberic only turns to the hero; beyond it he moves closer.
constexpr double kFollowGap = 10.0;
constexpr int32_t kNear = 30; // the square round the house's middle
constexpr double kFollowRadius = 30.0;

// Null goes in and comes out, so callers test only the result. The cast is unchecked: the object
// must really be a KzModelObject.
KzSceneModel* iSceneModel(KzWorldObject* object) {
    auto* model = object != nullptr ? static_cast<KzModelObject*>(object) : nullptr;
    return model != nullptr ? model->SceneModel() : nullptr;
}

// The room compares its yes-or-no words with 1 and flips dimLight by subtraction, so a stored 5
// has to become 1 before it is used.
int32_t iYesNo(int32_t word) {
    return word != 0 ? 1 : 0;
}

} // namespace

KzStage420Room::KzStage420Room(KzRoomServices* services) : KzRoom(services) {
    services->ZeroMemory(&state, sizeof state);
    state.dimLight = 1;
}

KzStage420Room* KzStage420Room::Current() {
    return static_cast<KzStage420Room*>(gKzRoom);
}

// Hands out the live block, not a copy: whatever is written through the pointer is the room's
// state at once, which is why Init checks a restored block.
void KzStage420Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage420Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage420Room::SetFlag(int32_t flag) {
    services->state.SetFlag(flag, true);
}

// The first matching test wins, so the order is part of the rule. With none of these flags set the
// first entry gives state 0 and sets fRm420Event1Finished; the next finds that flag and gives 1,
// setting fGlimmerhold1; the one after gives 2, for as long as fGlimmerhold2 stays unset.
void KzStage420Room::ChooseState() {
    if (Flag(fTolbericDrug)) {
        SetFlag(fGlimmerhold6);
        state.state = 6;
    } else if (Flag(fNTBank) && !Flag(fGlimmerhold3) && !Flag(fVintaresArrested)) {
        // No flag is set here, so later entries choose state 3 again until one of the tested flags
        // changes. It also comes before the first visit's test.
        state.state = 3;
    } else if (Flag(fRm420Event1Finished) && !Flag(fGlimmerhold1) && !Flag(fGlimmerhold3)) {
        SetFlag(fGlimmerhold1);
        state.state = 1;
    } else if (!Flag(fRm420Event1Finished)) {
        SetFlag(fRm420Event1Finished);
        state.onArrivalPoint = 1;
        state.state = 0;
    } else if (Flag(fGlimmerhold1) && !Flag(fGlimmerhold2)) {
        state.state = 2;
    } else {
        // Without hero stats the mask is 0, which leads to state 4.
        const int32_t mask = services->heroStats != nullptr ? services->heroStats->GetClassMask() : 0;
        state.state = (mask & kMagicUserBit) != 0 ? 5 : 4;
    }
}

// A saved block is outside input: a state outside 0-6 is no visit at all,
// and the visit starts afresh; every other word is a yes or no, the zone
// one of the five parts of the house.
void KzStage420Room::NormaliseRestoredBlock() {
    if (state.state < 0 || state.state >= kStates) {
        services->ZeroMemory(&state, sizeof state);
        state.dimLight = 1;
        // Init reads this word again after the call. Clearing it gives the hero a normal entry,
        // with placement, greeting and autosave, instead of a half-restored one.
        restored = 0;
        ChooseState();
        return;
    }
    if (state.zone < 0 || state.zone > 4) {
        state.zone = 0;
    }
    for (int32_t* word : {&state.giftSceneDone, &state.dimLight, &state.arrivalDone, &state.optionsUsed,
                          &state.companionMoved, &state.onArrivalPoint, &state.giftSceneStarted}) {
        *word = iYesNo(*word);
    }
}

void KzStage420Room::Init(int32_t restoredGame) {
    restored = restoredGame != 0 ? 1 : 0;
    // SetUpTolberic leaves the seat alone in state 6, so it has to start as no seat here.
    seat = kNoSeat;
    // These words are not in the saved block. No script of an earlier visit is there to clear
    // them, so each Init starts them at 0.
    sceneBusy = followBusy = companionBusy = tolbericTrickBusy = companionArrivalBusy = 0;
    moonOn = companionOptionsUsed = teleporting = 0;
    if (restored == 0) {
        ChooseState();
    } else {
        NormaliseRestoredBlock();
    }
    services->BlockRegion(kBlockedRegion);
    services->state.reachDistance = kReach;
    roomTree = services->CreateMessageTree(kRoomFile);
    nameTree = services->CreateMessageTree(kNameFile);
    propTree = services->CreateMessageTree(kPropFile);
    services->SetRoomMessages(propTree, 0, nullptr, 0);
    services->GetSoundControl(kPreloaded);

    CreateProps();
    SetUpHero(restored);
    SetUpTolberic();
    SetUpCompanion();
    // Comes after both characters are made, since the attachments tie furniture to them.
    AttachProps();
    GreetHero();
    CompanionArrival();
    if (restored == 0 && services->game != nullptr) {
        services->game->Autosave();
    }
    services->StartAmbience(1, 5000, 2000);
}

void KzStage420Room::CreateProps() {
    for (int32_t i = 0; i < kPropCount; ++i) {
        const PropRow& row = kProps[i];
        // On the first visit this chair's place in props stays null, as it does for a prop that
        // could not be made; users of the array must allow for both.
        if (i == kSecondChair && state.state == 0) {
            continue;
        }
        KzNpc* prop = services->CreateNpc(row.kind, row.name, row.entry, OnPropEvent);
        props[i] = prop;
        if (prop == nullptr) {
            continue;
        }
        prop->SetMessageTree(propTree, row.noun);
        if (i == kVase) {
            prop->scale = 0.14;
        }
    }
    KzNpc* moon = props[kMoon];
    if (moon == nullptr) {
        return;
    }
    if (KzSceneModel* model = iSceneModel(moon)) {
        // Scales the model's present colours component by component: a colour of 1, 1, 1 becomes
        // 0.94, 1.0, 0.5, a yellowish tint.
        const KzVector factor{0.94, 1.0, 0.5};
        model->SetBaseColours(model->ambientFactor.MultiplyComponents(factor),
                              model->diffuseFactor.MultiplyComponents(factor), 1);
    }
    moon->solid = 0;
    moon->position.z += 1.8;
    // In state 2 the moon keeps the heading and tilt it was created with.
    if (state.state != 2) {
        moon->heading = 0.0;
        moon->angleY = 0.6;
    }
}

void KzStage420Room::LightHero(double level) {
    if (KzSceneModel* model = iSceneModel(services->game != nullptr ? services->game->hero : nullptr)) {
        model->SetLightColour(KzVector{level, level, level});
    }
}

void KzStage420Room::SetUpHero(int32_t restoredGame) {
    KzHero* hero = services->game != nullptr ? services->game->hero : nullptr;
    if (hero == nullptr) {
        return;
    }
    // The first visit ignores dimLight and uses full level. The light is set for a restored game
    // too, because only dimLight is saved and not the model's colour.
    LightHero(state.state == 0 ? 1.0 : state.dimLight == 1 ? 0.6 : 0.8);
    StartBobbing(hero, 501);
    // A restored hero is not placed again; he only gets his motion back. What follows is for a
    // fresh entry.
    if (restoredGame != 0) {
        hero->SetMotion(4);
        return;
    }
    state.zone = state.state == 0 ? 1 : 0;
    services->ResetObjectState(hero);
    hero->PlaceAtEntryPoint(state.state == 0 ? kArrival : kFrontDoor, 0);
    services->KickObject(hero);
    // Input is blocked and released by the same script, so if no script can be made the player is
    // never left without control.
    if (KzScript* script = services->CreateScript(3)) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddSetMotion(kKzAfterPrevious, 0, hero, 4);
        script->AddUnblockInput(kKzAfterPrevious, 1500, 1);
        script->Start();
    }
}

// In state 6 he is absent: tolberic stays null, and code that uses him has to test for it.
void KzStage420Room::SetUpTolberic() {
    if (state.state == 6) {
        return;
    }
    const char* name = nameTree != nullptr ? nameTree->GetText(32, 4, 1, 1) : nullptr;
    seat = kSeatCouch;
    int32_t entry = 19;
    int32_t motion = 2;
    if (state.state == 0) {
        // Only the entry point differs here; the couch and motion 2 stay as set above.
        entry = 1;
    } else if (state.state == 2) {
        seat = kSeatMoon;
        // arrivalDone tells whether the moonrise has begun. A game restored after it puts him
        // straight at entry 17 with motion 0; before it he waits at 16 with motion 1.
        entry = state.arrivalDone == 1 ? 17 : 16;
        motion = state.arrivalDone == 1 ? 0 : 1;
    }
    KzNpc* npc = services->CreateNpc(kTolbericKind, name != nullptr ? name : "", entry, OnTolbericEvent);
    tolberic = npc;
    if (npc == nullptr) {
        return;
    }
    npc->SetMessageTree(roomTree, 1);
    npc->SetMotion(motion);
    npc->scale = 0.11;
    StartBobbing(npc, 0);
    followBusy = 0;
}

void KzStage420Room::SetUpCompanion() {
    const char* name = nameTree != nullptr ? nameTree->GetText(33, 4, 1, 1) : nullptr;
    int32_t entry = 20;
    if (state.state == 0) {
        entry = 2;
    } else if (state.state == 2) {
        // Entry 5 is where CompanionArrival starts its walk. Once companionMoved is set, a
        // restored game puts the companion at the walk's end instead.
        entry = state.companionMoved == 1 ? kCompanionPlace : 5;
    }
    KzNpc* npc = services->CreateNpc(kCompanionKind, name != nullptr ? name : "", entry, OnCompanionEvent);
    companion = npc;
    if (npc == nullptr) {
        return;
    }
    npc->SetMessageTree(roomTree, 2);
    npc->scale = 0.11;
    StartBobbing(npc, 0);
}

void KzStage420Room::GreetHero() {
    if (state.state == 2) {
        // After the moonrise the moon's attachment runs from the start; before it, the flag stays
        // 0 and the follower waits for the scene.
        moonOn = state.arrivalDone == 1 ? 1 : 0;
        attached[kMoonFollower] = moonOn;
        return;
    }
    if (state.state != 0 || restored != 0) {
        return;
    }
    KzHero* hero = services->game != nullptr ? services->game->hero : nullptr;
    if (hero != nullptr) {
        // The hold is a count that others may add to as well. idleHeld remembers this room's
        // share, so that Shutdown takes back no more than that.
        ++hero->hold;
        idleHeld = 1;
    }
    if (KzScript* script = services->CreateScript(4)) {
        script->AddSay(kKzFromStart, 2000, roomTree, 1, kLine, 2, nullptr);
        script->AddSay(kKzAfterPrevious, 0, roomTree, 1, kLine, 34, nullptr);
        script->AddCallWithValue(kKzAfterPrevious, 0, AskQuestion, 6);
        // The answer's scene lets go of the hero.
        script->AddBlockInput(kKzAfterPrevious, 0);
        script->Start();
    }
}

// Also runs in a restored game if the companion had not yet been marked as moved.
void KzStage420Room::CompanionArrival() {
    if (state.state != 2 || state.companionMoved != 0 || companion == nullptr) {
        return;
    }
    KzScript* walk = services->CreateScript(4);
    KzScript* script = services->CreateScript(6);
    // The two scripts are of use only together. If one could not be made the other is deleted, and
    // deleting null does nothing.
    if (walk == nullptr || script == nullptr) {
        delete walk;
        delete script;
        return;
    }
    companionArrivalBusy = 1;
    companionWalk = walk;
    walk->AddSetMotion(kKzFromStart, 0, companion, 2);
    walk->AddWalkToEntryPositionFacing(kKzFromStart, 2200, companion, kCompanionPlace);
    walk->AddFaceEntry(kKzAfterPrevious, 0, companion, kCompanionPlace, 0);
    walk->AddSetMotion(kKzAfterPrevious, 0, companion, 0);
    script->AddSay(kKzFromStart, 2000, roomTree, 2, kLine, 14, nullptr);
    // Set before the walk starts, not after it. Update turns the companion to the hero while this
    // word is 0, which would work against the walk; and a game saved during the walk restores the
    // companion at its place.
    script->AddSetInt(kKzAfterPrevious, 0, &state.companionMoved, 1);
    script->AddRunScript(kKzAfterPrevious, 0, walk);
    // Once taken up the walk is the engine's; until then the room's.
    script->AddCall(kKzWithPrevious, 0, ForgetCompanionWalk);
    script->AddSetInt(kKzAfterPrevious, 0, &companionArrivalBusy, 0);
    script->Start();
}

// A static callback has no object, so it finds the room through Current. It reports done even
// without a room, so the script is not held up.
uint32_t KzStage420Room::ForgetCompanionWalk(KzScriptAtom*) {
    if (KzStage420Room* room = Current()) {
        room->companionWalk = nullptr;
    }
    return kKzAtomDone;
}

// The door is made once, on the first call that finds a view; the test for an existing door stops
// later view changes from making another. State 0 has no door.
void KzStage420Room::OnViewChanged(int32_t) {
    if (state.state == 0 || door != nullptr) {
        return;
    }
    KzRoomView* view = services->game != nullptr && services->game->roomHost != nullptr
                           ? services->game->roomHost->currentView
                           : nullptr;
    if (view == nullptr) {
        return;
    }
    door = services->CreateGraphic(kDoorGraphic);
    if (door == nullptr) {
        return;
    }
    view->AttachGraphic(door);
    door->SaveBackground();
    if (restored != 0) {
        return;
    }
    // The door closes behind the hero.
    door->framePos = 6 << 16;
    // The frame number sits in the upper 16 bits: 6 << 16 is 393216, or frame 6, and the backward
    // animation runs down from there.
    if (KzScript* script = services->CreateScript(2)) {
        script->AddPlaySample(kKzFromStart, 0, kDoorCloses, 1.0, 1);
        script->AddAnimateGraphic(kKzWithPrevious, 200, door, kKzAnimBackward);
        script->Start();
    }
}

void KzStage420Room::Update() {
    KzHero* hero = services->game != nullptr ? services->game->hero : nullptr;
    if (hero == nullptr) {
        return;
    }
    RandomMagic();
    if (state.onArrivalPoint == 1) {
        KzVector at;
        double heading = 0.0;
        int32_t region = -1;
        // Only x and y are compared, so bobbing up and down does not count as leaving. The exact
        // comparison works because the hero was placed on this very point. Once cleared, the word
        // lets Tolberic follow.
        if (services->GetEntryPoint(kArrival, &at, &heading, &region) == 0 &&
            (hero->position.x != at.x || hero->position.y != at.y)) {
            state.onArrivalPoint = 0;
        }
    }
    if (state.state == 1 && companionBusy == 0 && sceneBusy == 0 && CompanionUnderTheMouse()) {
        return;
    }
    // followBusy allows one follow script at a time; without it each call would start another.
    if (state.state == 0 && state.onArrivalPoint == 0 && tolberic != nullptr && followBusy == 0 &&
        teleporting == 0) {
        FollowHero();
    }
    if (companion != nullptr && (state.state == 0 || (state.state == 2 && state.companionMoved == 0))) {
        companion->FaceCharacter(hero);
    }
}

// Tolberic keeps near the hero on the first visit.
void KzStage420Room::FollowHero() {
    // Update has already tested game, hero and tolberic; any other caller must do the same.
    KzHero* hero = services->game->hero;
    KzNpc* wizard = tolberic;
    KzScript* script = services->CreateScript(2);
    if (script == nullptr) {
        return;
    }
    // Set only once a script exists, since the script is what clears it. A failed creation is
    // simply tried again on a later Update.
    followBusy = 1;
    const double gap = wizard->GapTo(*hero);
    if (gap > kFollowGap) {
        // He goes halfway: from x 100 towards a hero at x 60 the target is x 80. Repeated calls
        // close the distance in shrinking steps.
        KzVector target{(wizard->position.x + hero->position.x) / 2.0,
                        (wizard->position.y + hero->position.y) / 2.0, wizard->position.z};
        const int32_t hx = static_cast<int32_t>(hero->position.x);
        const int32_t hy = static_cast<int32_t>(hero->position.y);
        // With the hero near the middle, the target moves out to a circle of radius 30 in the
        // hero's direction. A hero at (3, 4) is 5 from the middle, so the target is (18, 24).
        if (hx >= -kNear && hx < kNear && hy >= -kNear && hy < kNear) {
            double length = std::hypot(hero->position.x, hero->position.y);
            // Avoids a division by zero when the hero stands exactly in the middle; the target is
            // then (0, 0).
            if (length == 0.0) {
                length = 0.01;
            }
            target.x = hero->position.x / length * kFollowRadius;
            target.y = hero->position.y / length * kFollowRadius;
        }
        // Already at the target, so there is no way to go and he only turns.
        if (target.x == wizard->position.x && target.y == wizard->position.y) {
            script->AddFaceObject(kKzFromStart, 0, wizard, hero);
        } else {
            script->GoToPoint(kKzFromStart, 0, wizard, target, -1);
        }
    } else {
        script->AddFaceObject(kKzFromStart, 0, wizard, hero);
    }
    script->AddSetInt(kKzAfterPrevious, 0, &followBusy, 0);
    script->Start();
}

void KzStage420Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    KzHero* hero = services->game != nullptr ? services->game->hero : nullptr;
    // Other objects' events are dropped, so the codes below speak of the hero alone.
    if (object == nullptr || object != hero) {
        return;
    }
    switch (code) {
    case 0:
        state.zone = 3;
        if (state.state == 2 && state.arrivalDone == 0) {
            // The moon rises; from its end on it follows Tolberic.
            state.arrivalDone = 1;
            MoonriseScene();
        }
        break;
    case 1:
        state.zone = 4;
        if (state.arrivalDone == 0) {
            // The line by state, 0 for none: state 1 speaks 52, state 3 speaks 23 and state 4
            // speaks 40. State 6 has no Tolberic, so the companion speaks instead.
            static constexpr int32_t kGreeting[kStates] = {0, 52, 0, 23, 40, 0, 0};
            if (kGreeting[state.state] != 0) {
                if (KzScript* script = services->CreateScript(6)) {
                    // While this is set, Update does not look for the companion under the mouse in
                    // state 1.
                    sceneBusy = 1;
                    script->AddBlockInput(kKzFromStart, 0);
                    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, kGiftWalk, 0);
                    script->AddSay(kKzAfterPrevious, 0, roomTree, 1, kLine, kGreeting[state.state], nullptr);
                    script->AddSetInt(kKzAfterPrevious, 0, &sceneBusy, 0);
                    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                    script->Start();
                }
            } else if (state.state == 6) {
                Say(2, 60);
            }
        }
        state.arrivalDone = 1;
        break;
    case 3:
    case 4:
    case 5:
        // Codes 3, 4 and 5 give zones 0, 1 and 2; codes 0 and 1 above give zones 3 and 4.
        state.zone = code - 3;
        break;
    case 6:
        // Flips between 0 and 1, which holds only because the word is kept to those two values.
        state.dimLight = 1 - state.dimLight;
        LightHero(state.dimLight == 1 ? 0.6 : 0.8);
        break;
    default:
        break;
    }
}

// Speaks at once, outside any script. Noun 1 is Tolberic and noun 2 the companion, as set on their
// message trees.
void KzStage420Room::Say(int32_t noun, int32_t condition) {
    services->Say(roomTree, noun, kLine, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// Motion and magic are released first, while the objects they move still exist.
void KzStage420Room::Shutdown() {
    ReleaseMotion();
    ReleaseMagic();
    // The companion's walk goes with the script that was to run it (the
    // room's scripts are deleted before the room shuts down).
    companionWalk = nullptr;
    delete door;
    door = nullptr;
    delete tolberic;
    delete companion;
    for (KzObjectRef<KzNpc>& prop : props) {
        delete prop;
    }
    if (idleHeld > 0 && services->game != nullptr && services->game->hero != nullptr) {
        KzHero* hero = services->game->hero;
        // Takes back this room's share and stops at 0: a hold of 3 with 1 of ours becomes 2, and a
        // hold of 1 becomes 0.
        hero->hold = hero->hold > idleHeld ? hero->hold - idleHeld : 0;
    }
    idleHeld = 0;
    // The trees go after the characters and props that were given them.
    delete roomTree;
    roomTree = nullptr;
    delete propTree;
    propTree = nullptr;
    delete nameTree;
    nameTree = nullptr;
}

KZ_SCENE_MODULE(KzStage420Room)
