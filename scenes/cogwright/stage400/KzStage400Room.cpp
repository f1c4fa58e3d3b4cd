// Room 400: set-up and tear-down, the scene choice, the lift, the room's
// script codes, the picture boards, the workbench, the lab and the way out.
#include "scenes/cogwright/stage400/KzStage400Room.h"

#include "game/frame/KzGame.h"
#include "game/frame/Sound.h"
#include "game/scene/KzMovingEffect.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzPage.h"
#include "game/ui/KzPicture.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzScript.h"
#include "game/world/KzScriptAtom.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <iterator>

namespace {

// The three message files behind roomTree (405), talkTree (400) and nameTree (199). A noun, verb
// and condition passed to Say mean something only together with the tree they belong to.
constexpr int32_t kRoomFile = 405;
constexpr int32_t kTalkFile = 400;
constexpr int32_t kNameFile = 199;
constexpr int32_t kTextOnly = -1;
constexpr int32_t kBeach = 390;

// Flags.
constexpr int32_t kFlagGaveTPizza = 184;
constexpr int32_t kFlagGaveGPizza = 185;
constexpr int32_t kFlagIcarus = 226;
constexpr int32_t kFlagPassedTest = 349;
constexpr int32_t kFlagRiteFiveBegun = 382;
constexpr int32_t kFlagRiteFourBegun = 386;
constexpr int32_t kFlagRiteOneBegun = 394;
constexpr int32_t kFlagRiteOneDone = 395;
constexpr int32_t kFlagRiteSixBegun = 403;
constexpr int32_t kFlagRiteThreeBegun = 406;
constexpr int32_t kFlagCGD1 = 458;
constexpr int32_t kFlagCGD4 = 461;
constexpr int32_t kFlagCGD7 = 464;
constexpr int32_t kFlagCGN1 = 474;
constexpr int32_t kFlagCGN4 = 477;
constexpr int32_t kFlagCGN7 = 480;
// The wing work goes through this flag, then kFlagWingFeathers, then kFlagMadeIcarus; OnUseItem
// won't take the feathers before the wax, and MakeWings asks for both.
constexpr int32_t kFlagWaxWing = 563;
constexpr int32_t kFlagWingFeathers = 572;
constexpr int32_t kFlagEnterLab = 617;
constexpr int32_t kFlagMadeIcarus = 646;
constexpr int32_t kFlagScienceLab = 695;

// The flags the scene rows set by day and by night.
constexpr struct {
    // Compared with state.scene; a scene with no row, such as 1, sets neither flag from this
    // table.
    int32_t scene;
    int32_t dayFlag;
    int32_t nightFlag;
} kSceneFlags[] = {{7, kFlagCGD7, kFlagCGN7}, {6, 463, 479}, {3, 460, 476}, {2, 459, 475}};

// Nouns.
constexpr int32_t kUpperBoardNoun = 7;
constexpr int32_t kLowerBoardNoun = 8;
constexpr int32_t kLiftNoun = 12;
constexpr int32_t kSwingNoun = 20;
constexpr int32_t kTestNoun = 22;
constexpr int32_t kTestNoun2 = 25;
constexpr int32_t kWorkbenchNoun = 27;
constexpr int32_t kLabDoorNoun = 64;
constexpr int32_t kRoomTextNoun = 41;
constexpr int32_t kWaxNoun = 43;
constexpr int32_t kFeatherNoun = 44;

// Nouns that send the hero to kDoorInside when acted on from below. The upper board (7) is here
// because OnAct answers it only upstairs.
constexpr int32_t kDownstairsNouns[] = {6, 7, 11, 13};
// The counterpart for a hero who is upstairs: these nouns send him to kUpstairsLanding. The lower
// board (8) and the workbench (27) are here because OnAct answers them only downstairs.
constexpr int32_t kUpstairsNouns[] = {1, 2, 3, 4, 8, 10, 14, 15, 16, 17, 18, 19, 27};
// A look at one of these gets no reply while state.labLocked is set.
constexpr int32_t kLabNouns[] = {14, 15, 16, 17, 18, 26};

// Entry points.
constexpr int32_t kDoorInside = 7;
constexpr int32_t kLowerBoardEntry = 12;
constexpr int32_t kUpstairsLanding = 18;
constexpr int32_t kLiftBottom = 26;
constexpr int32_t kLiftTop = 27;
constexpr int32_t kLabFloorEntry = 28;
constexpr int32_t kDoorWalk = 30;

// Objects, models, pictures and sounds.
constexpr int32_t kWings[] = {80, 81};
constexpr int32_t kLiftObject = 82;
constexpr int32_t kPlayingObject = 83;
constexpr int32_t kLabFloorModel = 704;
constexpr int32_t kUpperPictures = 150000;
constexpr int32_t kLowerPictures = 153000;
constexpr int32_t kRoomHum = 60429;
constexpr int32_t kMachineHum = 60986;
constexpr int32_t kLiftSound = 60421;
constexpr int32_t kMusic = 70154;
constexpr int32_t kLabOpens = 60932;
constexpr int32_t kWaxItem = 101207;
constexpr int32_t kFeatherItem = 101206;

// The lab's regions, soft-blocked until the lab opens.
constexpr int32_t kLabRegions[] = {52, 53, 54, 55, 12, 13, 14, 56, 59, 57, 58, 26, 27, 147};
// Left open in scene 7 and soft-blocked by Init in the other scenes.
constexpr int32_t kHallRegion = 34;

// The room's table of entry points and their keys.
constexpr KzRoomTableEntry kRoomTable[] = {{13, 10}, {33, 21}, {26, 12}, {12, 8}, {999, 999}};

// The room's script codes.
enum Code : int32_t {
    // The lowest code, as kLowerPicture is the highest: OnScriptAtom claims the whole span from
    // 110 to 124. A new code outside these ends would never reach RunAtom unless the range test
    // there moves with it. A number in the span without a case, such as 112, falls to RunAtom's
    // default and does nothing.
    kTessamarClosing = 110,
    kGaldrickClosing = 111,
    kStopAmbience = 113,
    kPlayMusic = 114,
    kMusicEnded = 115,
    kLiftAtTop = 116,
    kLiftTopPlace = 117,
    kLiftTopDone = 118,
    kLiftAtBottom = 119,
    kLiftBottomDone = 120,
    kLiftSoundStarts = 121,
    kLowerPicture = 122,
};

bool iIn(const int32_t* first, const int32_t* last, int32_t v) {
    return std::find(first, last, v) != last;
}

// Gives null both for an absent object and for one of another type, so a caller needs a single
// test before using frames.
Kz2DObject* iFind2D(KzRoomServices* services, int32_t id) {
    KzWorldObject* object = services->FindRoomObject(id);
    return object != nullptr && object->type == kKz2DType ? static_cast<Kz2DObject*>(object) : nullptr;
}

} // namespace

// For the static callbacks, which have no object of their own. The cast checks nothing, so it
// holds only while gKzRoom is null or is this room.
KzStage400Room* KzStage400Room::Current() {
    return static_cast<KzStage400Room*>(gKzRoom);
}

// Hands out the address of the live block, not a copy, so what is written there lands straight in
// state. Its size and layout follow the struct: adding or reordering a field changes what an older
// block would mean.
void KzStage400Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage400Room::Day() const {
    return IsDay(services->state.timeOfDay);
}

bool KzStage400Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage400Room::SetFlag(int32_t flag) {
    services->state.SetFlag(flag, true);
}

// Use this for steps that count towards the hero's score. Without hero stats the flag is set
// plainly, so later tests of it still come out true.
void KzStage400Room::AwardFlag(int32_t flag) {
    if (services->heroStats != nullptr) {
        services->heroStats->ScoreFlag(flag);
    } else {
        SetFlag(flag);
    }
}

void KzStage400Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// Removes one by adding a count of -1.
void KzStage400Room::TakeOne(int32_t item) {
    if (services->inventory != nullptr) {
        services->inventory->Add(item, -1, 0);
    }
}

// Zero stands for nothing in hand, whether no item is selected or there is no interface to ask;
// OnUseItem relies on that.
int32_t KzStage400Room::SelectedItem() const {
    KzInventoryItem* used =
        services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
    return used != nullptr ? used->item : 0;
}

// The atom carries no script, object or sound, just a number. The script must have OnScriptAtom as
// its callback, because that is what turns the number into a call of RunAtom.
void KzStage400Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code) {
    script->AddAtom(cond, delay, code, KzScriptPtr(nullptr), {}, {}, {}, {});
}

// A lift ride takes one from the permit at its start and gives one back when it is done, so a
// permit of 1 goes to 0 and returns to 1. Each path that ends a ride must make the matching call
// with +1.
void KzStage400Room::HoldRoom(int32_t delta) {
    services->savePermit += delta;
    if (services->savePermit < 0) {
        services->savePermit = 0;
    }
}

// A non-zero argument means the state block already holds an earlier visit's values. The order
// matters: the platform is looked up before its frame is set, and the scene is chosen before the
// characters are placed, since the scene 7 script needs thirdNpc to exist.
void KzStage400Room::Init(int32_t restored) {
    hero = services->game->hero;
    roomTree = services->CreateMessageTree(kRoomFile);
    services->SetRoomMessages(roomTree, static_cast<int32_t>(std::size(kRoomTable)), kRoomTable, 0);
    services->state.reachDistance = 20.0;
    nameTree = services->CreateMessageTree(kNameFile);
    talkTree = services->CreateMessageTree(kTalkFile);

    // A saved block's words are yes or no; one scientist at most was up.
    if (restored != 0) {
        for (int32_t* word : {&state.heroUpstairs, &state.tessamarTalked, &state.galdrickTalked,
                              &state.galdrickUp, &state.tessamarUp}) {
            *word = *word != 0 ? 1 : 0;
        }
        if (state.galdrickUp != 0 && state.tessamarUp != 0) {
            state.galdrickUp = state.tessamarUp = 0;
        }
    }
    // Set on a restore too, so the lab is shut at each entry; the region blocks at the end of Init
    // go with it.
    state.labLocked = 1;
    state.reserved20 = 0;
    liftLowering = liftRising = 0;
    // ShowPicture steps the counter before using it, so -1 makes picture 0 the first one shown.
    upperPicture = lowerPicture = -1;
    liftPlatform = iFind2D(services, kLiftObject);
    if (Kz2DObject* machine = iFind2D(services, kPlayingObject)) {
        machine->SetFrame(Kz2DObject::kPlayContinuously);
    }
    if (restored == 0) {
        state.galdrickUp = state.tessamarUp = 0;
        // The starting height decides the floor: above 10.0 counts as upstairs. A restore skips
        // this and keeps the saved word.
        state.heroUpstairs = hero != nullptr && hero->position.z > 10.0 ? 1 : 0;
        if (liftPlatform != nullptr) {
            // The platform has to stand where the hero is. With 28 frames that is frame 27 at the
            // top and 0 at the bottom, and a ride down depends on it starting from the top frame.
            liftPlatform->SetFrame(state.heroUpstairs != 0 ? kLiftFrames - 1 : 0);
        }
        StartArrival();
    }
    SetUpWorkbench();
    // The floor section that OnLabPageDone later lifts by driving its z. It may be null, and both
    // places that use it test for that.
    labFloor =
        services->CreateType4ObjectAtOffset(kLabFloorModel, kLabFloorEntry, KzVector(0.0, -5.5, 10.0), 0, 0);
    if (labFloor != nullptr) {
        labFloor->scale = 1.0 / 12.0;
        labFloor->clickable = 0;
    }
    ChooseAndMarkScene();
    PlaceCharacters(restored);
    if (state.scene == 7) {
        if (KzScript* script = services->CreateScript(3); script != nullptr && thirdNpc != nullptr) {
            // Once a script has been started it is left alone; one that can't be used, here for
            // want of the third character, is deleted unstarted.
            script->AddSetMotion(kKzFromStart, 0, thirdNpc, 2);
            script->AddAnimate(kKzWithPrevious, 10, thirdNpc, 25, 1);
            script->Start();
        } else {
            delete script;
        }
    } else {
        services->SoftBlockRegion(kHallRegion);
    }
    StartMusic();
    for (int32_t region : kLabRegions) {
        services->SoftBlockRegion(region);
    }
}

// Runs on a fresh entry only. Input is blocked for the whole script and handed back by its last
// atom, after the 750 delay before the hero is stopped.
void KzStage400Room::StartArrival() {
    KzScript* script = services->CreateScript(8);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddCommand(kKzAfterPrevious, 0, hero, 1, nullptr);
    script->AddStopAction(kKzAfterPrevious, 750, hero);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The wing pictures are rebuilt from the flags on each entry: untouched at first, frame 1 once
// waxed, frame 2 once feathered. When the wings have been made, both objects are removed.
void KzStage400Room::SetUpWorkbench() {
    for (int32_t id : kWings) {
        if (Flag(kFlagMadeIcarus)) {
            if (services->FindRoomObject(id) != nullptr) {
                services->SendDeleteObject(id, 0);
            }
            continue;
        }
        if (Kz2DObject* wing = iFind2D(services, id)) {
            // Feathers are tested first because the wax flag is set by then as well; the other way
            // round, feathered wings would show as merely waxed.
            if (Flag(kFlagWingFeathers)) {
                wing->SetFrame(2);
            } else if (Flag(kFlagWaxWing)) {
                wing->SetFrame(1);
            }
        }
    }
}

void KzStage400Room::ChooseAndMarkScene() {
    const bool day = Day();
    // The values are given by position, so this list has to keep the order of the fields in
    // KzStage400Story. All are bools, and the compiler would accept two that had been swapped.
    const KzStage400Story story{day,
                                Flag(kFlagRiteOneBegun),
                                Flag(kFlagRiteOneDone),
                                Flag(kFlagRiteThreeBegun),
                                Flag(kFlagRiteFourBegun),
                                Flag(kFlagRiteFiveBegun),
                                Flag(kFlagRiteSixBegun),
                                Flag(kFlagCGD1),
                                Flag(kFlagCGN1),
                                Flag(kFlagCGD4),
                                Flag(kFlagCGN4)};
    // Worked out afresh from time and flags on each entry, a restore included, so a saved scene
    // number is overwritten here.
    state.scene = ChooseScene(story);
    for (const auto& row : kSceneFlags) {
        if (row.scene == state.scene) {
            // For example, scene 6 sets flag 463 by day and 479 by night.
            SetFlag(day ? row.dayFlag : row.nightFlag);
        }
    }
    if (state.scene == 1) {
        AwardFlag(kFlagEnterLab);
        // Scene 1 starts the talks over, whatever the two words held before.
        state.tessamarTalked = state.galdrickTalked = 0;
    } else if (state.scene == 7) {
        AwardFlag(kFlagScienceLab);
    }
}

// Starts two looping hums and a short script that silences the ambience and then begins the tune.
// From there the tune keeps itself going: kPlayMusic leads to kMusicEnded, which leads back to
// kPlayMusic.
void KzStage400Room::StartMusic() {
    musicSound = nullptr;
    roomHum = services->CreateSound(kRoomHum, 1);
    if (roomHum != nullptr) {
        roomHum->SetLoops(-1);
        roomHum->Channel().keep = 1;
        roomHum->SetVolume(0.0);
        roomHum->Play();
        // Comes up from silence to half volume; OnLabPageDone raises it to full when the lab
        // opens.
        roomHum->FadeTo(0.5, 1000, 0);
    }
    machineHum = services->CreateSound(kMachineHum, 0);
    if (machineHum != nullptr) {
        machineHum->SetLoops(-1);
        const KzVector at(44.99, 18.48, 3.5);
        machineHum->SetPosition(&at, 1, 0, 0);
        machineHum->Channel().keep = 0;
        machineHum->SetVolume(1.0);
        machineHum->Play();
    }
    if (KzScript* script = services->CreateScript(5)) {
        script->callback = OnScriptAtom;
        AddCode(script, kKzFromStart, 1000, kStopAmbience);
        AddCode(script, kKzAfterPrevious, 500, kPlayMusic);
        script->Start();
    }
}

// The lift.

int32_t KzStage400Room::RideLift() {
    KzScript* script = services->CreateScript(20);
    if (script == nullptr || hero == nullptr || liftPlatform == nullptr) {
        delete script;
        return 0;
    }
    // Comes after the null tests, so a ride that can't start neither holds the room nor switches
    // gravity off.
    HoldRoom(-1);
    // StepLift sets the hero's height itself, and gravity would work against it. The codes at the
    // top and bottom turn it on again.
    hero->SetGravity(0);
    const bool up = state.heroUpstairs == 0;
    script->callback = OnScriptAtom;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, up ? kLiftBottom : kLiftTop);
    script->AddFaceHeading(kKzAfterPrevious, 0, hero, up ? 5.66 : 2.55);
    script->AddAnimate(kKzAfterPrevious, 10, hero, 0, 0);
    script->AddAnimate(kKzAfterPrevious, 10, hero, 74, 0);
    script->AddAnimateToFrame(kKzAfterPrevious | kKzDetached, 0, liftPlatform,
                              up ? Kz2DObject::kLastFrame : 0, 0, 0);
    // The script writes through this pointer later, once the walk is over. Setting the word here
    // directly would move the hero's height before he reached the platform.
    script->AddSetInt(kKzAfterPrevious | kKzDetached, 0, up ? &liftRising : &liftLowering, 1);
    // Can be cleared this early because StepLift adds no time until one of the two ride words is
    // set.
    liftClock = 0.0;
    AddCode(script, kKzAfterPrevious | kKzDetached, 250, kLiftSoundStarts);
    script->Start();
    return 0;
}

// Needs a platform, which StepLift has checked. For the counted case with a delay of 70, 700 ms
// gives 10 steps: frame 10 on the way up, 27 - 10 = 17 on the way down.
int32_t KzStage400Room::LiftFrame(double ms) {
    // The platform's own frame where its picture's frames step; a platform
    // whose frames the engine does not time shows its target at once, and
    // the ride then counts the frames itself at the platform's delay.
    if (liftPlatform->frameCount > 1) {
        return liftPlatform->frame;
    }
    liftClock += ms;
    const int32_t delay = liftPlatform->frameDelay > 0 ? liftPlatform->frameDelay : 70;
    const int32_t steps = static_cast<int32_t>(liftClock / delay);
    return liftRising != 0 ? steps : kLiftFrames - 1 - steps;
}

// Called from Update and does nothing between rides. It ties the hero's height to the platform's
// frame and, at the last frame, posts a code that lets RunAtom finish the ride.
void KzStage400Room::StepLift() {
    if ((liftRising == 0 && liftLowering == 0) || liftPlatform == nullptr || hero == nullptr) {
        return;
    }
    // Whatever the frame, the height comes from the lift's 28.
    const int32_t frame = LiftFrame(services->game->frameTimeD);
    hero->position.z = LiftHeight(frame);
    // Tested with >= here and <= below, since one long game frame can carry the counted value past
    // the end without landing on it.
    if (liftRising != 0 && frame >= kLiftFrames - 1) {
        // Cleared before the script is made, so the next update returns early and the arrival code
        // is posted once.
        liftRising = 0;
        if (KzScript* script = services->CreateScript(4)) {
            script->callback = OnScriptAtom;
            AddCode(script, kKzFromStart, 0, kLiftAtTop);
            script->Start();
        }
    } else if (liftLowering != 0 && frame <= 0) {
        liftLowering = 0;
        if (KzScript* script = services->CreateScript(4)) {
            script->callback = OnScriptAtom;
            AddCode(script, kKzFromStart, 0, kLiftAtBottom);
            script->Start();
        }
    }
}

void KzStage400Room::Update() {
    StepLift();
}

// Receives the atoms of scripts that mix ordinary steps with this room's codes. An atom outside
// the code range is executed as usual, so walks and animations in the same script still work.
uint32_t KzStage400Room::OnScriptAtom(KzScriptAtom* atom) {
    KzStage400Room* room = Current();
    if (atom == nullptr) {
        return 1;
    }
    if (room == nullptr || atom->code < kTessamarClosing || atom->code > kLowerPicture) {
        return atom->Execute();
    }
    room->RunAtom(atom->code);
    return 1;
}

// One step of a chain: a case does its work and, where more is to follow, builds a script whose
// own codes come back here. Cases that build a script break to the shared start at the end; those
// that build none return.
void KzStage400Room::RunAtom(int32_t code) {
    KzScript* script = nullptr;
    auto make = [&](int32_t capacity) {
        // On failure script stays null, and the start at the end is then skipped.
        script = services->CreateScript(capacity);
        if (script != nullptr) {
            script->callback = OnScriptAtom;
        }
        return script != nullptr;
    };
    switch (code) {
    case kTessamarClosing:
    case kGaldrickClosing: {
        // Code 111 gives 0, so noun 1 speaks and flag 538 is set; code 110 gives 1, for noun 3 and
        // flag 536.
        const int32_t who = code == kGaldrickClosing ? 0 : 1;
        Say(talkTree, who == 0 ? 1 : 3, 38, 0);
        SetFlag(who == 0 ? 538 : 536);
        return;
    }
    case kStopAmbience:
        services->StopAmbience(1000);
        return;
    case kPlayMusic:
        if (make(5)) {
            // The address of musicSound is passed so that Shutdown can reach a tune that is still
            // playing and fade it.
            script->AddPlaySound(kKzFromStart, 0, kMusic, 1.0, 0, reinterpret_cast<void**>(&musicSound));
            AddCode(script, kKzAfterPrevious, 0, kMusicEnded);
        }
        break;
    case kMusicEnded:
        // The tune is over, so Shutdown must not find it here; the next one begins after a pause
        // of 60000.
        musicSound = nullptr;
        if (make(5)) {
            AddCode(script, kKzFromStart, 60000, kPlayMusic);
        }
        break;
    case kLiftAtTop:
        // Clearing the pointer matters as much as the delete: kLiftSoundStarts makes a sound only
        // when it finds null, so the next ride would otherwise be silent.
        delete liftSound;
        liftSound = nullptr;
        if (make(10) && hero != nullptr) {
            script->AddPlaceAtEntryPosition(kKzFromStart, 0, hero, kLiftTop);
            AddCode(script, kKzAfterPrevious, 70, kLiftTopPlace);
        }
        break;
    case kLiftTopPlace:
        if (make(10) && hero != nullptr) {
            script->AddPlaceAtEntryPosition(kKzFromStart, 0, hero, kLiftTop);
            script->AddAnimate(kKzAfterPrevious, 0, hero, 0, -1);
            script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, kUpstairsLanding);
            script->Start();
            // Already started above, so the shared start at the end must not see it again.
            script = nullptr;
        }
        // The ride is over once the hero stands at the top: the controls
        // come back at once rather than after the step off the lift, which
        // on a blocked landing would never end and keep them locked.
        RunAtom(kLiftTopDone);
        break;
    // Reached by the direct call from kLiftTopPlace, not through a script atom. Here the ride up
    // truly ends: gravity returns, the floor word changes and the hold is released.
    case kLiftTopDone:
        if (hero != nullptr) {
            hero->SetGravity(1);
        }
        state.heroUpstairs = 1;
        HoldRoom(1);
        if (make(1)) {
            script->AddUnblockInput(kKzFromStart, 0, 1);
        }
        break;
    case kLiftAtBottom:
        delete liftSound;
        liftSound = nullptr;
        if (hero != nullptr) {
            hero->SetGravity(1);
        }
        if (make(10) && hero != nullptr) {
            script->AddPlaceAtEntryPosition(kKzFromStart, 0, hero, kLiftBottom);
            script->AddAnimate(kKzAfterPrevious, 0, hero, 0, -1);
            AddCode(script, kKzAfterPrevious, 0, kLiftBottomDone);
        }
        break;
    case kLiftBottomDone:
        // The floor word changes only now, with the hero already placed at the foot of the lift,
        // so events handled during the ride still see him as upstairs.
        state.heroUpstairs = 0;
        HoldRoom(1);
        if (hero != nullptr) {
            hero->SetGravity(1);
        }
        if (make(20) && hero != nullptr) {
            script->AddWalkToEntryPositionFacing(kKzFromStart, 0, hero, kDoorInside);
            // Runs alongside the walk with a delay of 1000 instead of waiting for it to end, so
            // input returns even if the walk to the door takes longer.
            script->AddUnblockInput(kKzWithPrevious, 1000, 1);
        }
        break;
    case kLiftSoundStarts:
        if (liftSound == nullptr) {
            liftSound = services->CreateSound(kLiftSound, 0);
            if (liftSound != nullptr) {
                liftSound->Channel().keep = 1;
                liftSound->Play();
            }
        }
        return;
    case kLowerPicture:
        ShowPicture(lowerPicture, kLowerPictures);
        return;
    default:
        return;
    }
    if (script != nullptr) {
        script->Start();
    }
}

// The picture boards.

void KzStage400Room::ShowPicture(int32_t& counter, int32_t first) {
    counter = counter + 1;
    if (counter > 2 || counter < 0) {
        counter = 0;
    }
    KzPage* page = services->CreateSmallPage(ClosePicturePage);
    if (page == nullptr) {
        return;
    }
    if (KzPicture* picture = services->CreateGraphicElement(KzPoint{80, 80}, first + 1000 * counter)) {
        page->AddElement(picture);
    }
    services->ShowPage(page);
}

void KzStage400Room::ShowUpperPictures() {
    ShowPicture(upperPicture, kUpperPictures);
}

// The picture isn't shown here: the script first walks the hero to the board, and its
// kLowerPicture code then comes back through RunAtom to call ShowPicture.
void KzStage400Room::ShowLowerPictures() {
    KzScript* script = services->CreateScript(6);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->callback = OnScriptAtom;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, kLowerBoardEntry, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 48, -1);
    AddCode(script, kKzAfterPrevious, 500, kLowerPicture);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Given to CreateSmallPage as a plain function, so it finds the room through Current.
void KzStage400Room::ClosePicturePage(int32_t) {
    if (KzStage400Room* room = Current()) {
        room->services->CloseTopPage();
    }
}

// Events.

bool KzStage400Room::AwakeHasHadPizza(bool say) {
    const bool had = galdrickActive != 0 ? Flag(kFlagGaveGPizza) : Flag(kFlagGaveTPizza);
    if (!had && say) {
        Say(talkTree, galdrickActive != 0 ? 1 : 3, 8, 9);
    }
    return had;
}

int32_t KzStage400Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    const bool upstairs = state.heroUpstairs != 0;
    switch (type) {
    case kKzEventQueryReach:
        // RideLift walks the hero to the platform itself, so the lift is the one noun that answers
        // 0 here.
        return noun == kLiftNoun ? 0 : 1;
    case KzQueryOf(kKzEventAct):
        // Only the entry point is changed, and only for the listed nouns; for others, such as the
        // lift from below, the event keeps the one it came with.
        if (!upstairs && iIn(std::begin(kDownstairsNouns), std::end(kDownstairsNouns), noun)) {
            event->entryPoint = kDoorInside;
        } else if (upstairs && iIn(std::begin(kUpstairsNouns), std::end(kUpstairsNouns), noun)) {
            event->entryPoint = kUpstairsLanding;
        } else if (upstairs && noun == kLiftNoun) {
            event->entryPoint = kLiftTop;
        }
        return 1;
    case kKzEventAct:
        return OnAct(event);
    case kKzEventUseItem:
        return noun == kWorkbenchNoun ? OnUseItem(event) : 1;
    case kKzEventLook:
        if (noun == kWorkbenchNoun && !Flag(kFlagMadeIcarus)) {
            Say(roomTree, kWaxNoun, 1, 0);
            return 0;
        }
        if (state.labLocked != 0 && iIn(std::begin(kLabNouns), std::end(kLabNouns), noun)) {
            // Swallowed without a word, so nothing is described that lies behind the closed lab.
            return 0;
        }
        return 1;
    default:
        return 1;
    }
}

int32_t KzStage400Room::ActOnLowerBoard() {
    // In scene 7 with the lab still shut there is no pizza condition. This has to be tested first,
    // because AwakeHasHadPizza speaks its refusal as it answers.
    if (state.scene == 7 && state.labLocked != 0) {
        ShowLowerPictures();
    } else if (AwakeHasHadPizza(true)) {
        ShowLowerPictures();
    }
    return 0;
}

int32_t KzStage400Room::OnAct(KzRoomEvent* event) {
    const bool upstairs = state.heroUpstairs != 0;
    switch (event->noun) {
    case kSwingNoun:
        services->OpenStage400Page(galdrickActive != 0 ? 1 : 2);
        return 1;
    case kLiftNoun:
        return RideLift();
    case kLowerBoardNoun:
        return upstairs ? 1 : ActOnLowerBoard();
    case kUpperBoardNoun:
        if (!upstairs) {
            return 1;
        }
        if (Day()) {
            // By day the upper board gives only this text; its pictures are shown at night.
            Say(roomTree, kRoomTextNoun, 8, 11);
        } else if ((state.scene == 7 && state.labLocked != 0) || AwakeHasHadPizza(true)) {
            ShowUpperPictures();
        }
        return 0;
    case kTestNoun:
    case kTestNoun2:
        if (Flag(kFlagPassedTest)) {
            // The test page left the condition of its closing message.
            Say(roomTree, kRoomTextNoun, 8, services->state.half1250);
        } else {
            services->OpenStage400Page3();
        }
        return 0;
    case kLabDoorNoun:
        if (!upstairs) {
            return 1;
        }
        // Outside scene 7 the door just answers with a message; the page that opens the lab
        // belongs to that scene.
        if (state.scene != 7) {
            Say(roomTree, kLabDoorNoun, 4, 84);
            return 0;
        }
        if (state.labLocked != 0) {
            // The callback travels as an integer, so the compiler can't check its signature;
            // OnLabPageDone must go on taking a single int32_t and returning nothing.
            services->OpenStage400Page2(reinterpret_cast<intptr_t>(&OnLabPageDone));
            return 0;
        }
        return 1;
    case kWorkbenchNoun:
        if (upstairs || Flag(kFlagMadeIcarus)) {
            return 1;
        }
        return MakeWings();
    default:
        return 1;
    }
}

// A ladder of conditions, each with its own message and an early return: pizza, wax, feathers,
// daylight, then the third rite. The first one unmet is the only one the player hears about.
int32_t KzStage400Room::MakeWings() {
    if (!(state.scene == 7 && state.labLocked != 0) && !AwakeHasHadPizza(true)) {
        return 0;
    }
    if (!Flag(kFlagWaxWing)) {
        Say(roomTree, kWaxNoun, 4, 0);
        return 0;
    }
    if (!Flag(kFlagWingFeathers)) {
        Say(roomTree, kFeatherNoun, 4, 0);
        return 0;
    }
    if (!Day()) {
        Say(roomTree, kRoomTextNoun, 8, 15);
        return 0;
    }
    if (!Flag(kFlagRiteThreeBegun)) {
        Say(talkTree, 1, 8, 87);
        return 0;
    }
    // The flags are set before the script is made, so the wings count as made even if the closing
    // fade and the move to the beach can't be built.
    AwardFlag(kFlagMadeIcarus);
    SetFlag(kFlagIcarus);
    SetFlag(kFlagCGD4);
    // Both the day and the night flag are set, although this point is reached only by day;
    // ChooseAndMarkScene passes both to the scene choice.
    SetFlag(kFlagCGN4);
    KzScript* script = services->CreateScript(5);
    if (script == nullptr) {
        return 0;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddViewLightFadeScalar(kKzAfterPrevious, 0, 0.0, 2000);
    script->AddSay(kKzAfterPrevious, 500, roomTree, kRoomTextNoun, 8, 14, nullptr);
    script->AddRoomChange(kKzAfterPrevious, 0, kBeach, 2, 26, 0);
    script->Start();
    return 0;
}

// Wax comes first and feathers need it. A step that succeeds changes both wing pictures, records
// its flag and uses up one item; a refused one leaves the item in hand. SetUpWorkbench shows the
// same frames from the flags on the next visit.
int32_t KzStage400Room::OnUseItem(KzRoomEvent* event) {
    if (Flag(kFlagMadeIcarus)) {
        return 1;
    }
    if (state.scene != 7 && !AwakeHasHadPizza(true)) {
        return 0;
    }
    const int32_t item = SelectedItem();
    if (item == 0) {
        return 1;
    }
    auto showWings = [&](int32_t frame) {
        for (int32_t id : kWings) {
            if (Kz2DObject* wing = iFind2D(services, id)) {
                wing->SetFrame(frame);
            }
        }
    };
    if (item == kWaxItem) {
        showWings(1);
        AwardFlag(kFlagWaxWing);
        Say(roomTree, kWaxNoun, 131, 0);
        TakeOne(kWaxItem);
        return 0;
    }
    if (item == kFeatherItem) {
        if (!Flag(kFlagWaxWing)) {
            Say(roomTree, kWaxNoun, 130, 0);
            return 0;
        }
        showWings(2);
        AwardFlag(kFlagWingFeathers);
        Say(roomTree, kFeatherNoun, 130, 0);
        TakeOne(kFeatherItem);
        return 0;
    }
    Say(talkTree, 3, event->verb, 0);
    return 1;
}

// Called with the page's result; zero leaves the lab locked and changes nothing. Otherwise the
// lock, the flags, the regions and the hum are all dealt with here, while a script raises the
// floor.
void KzStage400Room::OnLabPageDone(int32_t solved) {
    KzStage400Room* room = Current();
    if (room == nullptr || solved == 0) {
        return;
    }
    KzRoomServices* services = room->services;
    // Besides the door, this ends the scene 7 exemption from the pizza condition at the boards and
    // the workbench, and lets looks at the lab nouns through.
    room->state.labLocked = 0;
    room->SetFlag(room->galdrickActive != 0 ? kFlagCGD7 : kFlagCGN7);
    room->AwardFlag(kFlagScienceLab);
    if (room->labFloor != nullptr) {
        if (KzScript* script = services->CreateScript(10)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddPlaySample(kKzWithPrevious | kKzDetached, 10, kLabOpens, 1.0, 0);
            // The script writes to the floor's z over 4500 until it reaches 30.0, so labFloor has
            // to stay alive that long. Input stays blocked until the floor has arrived.
            script->AddInterpolateDouble(kKzWithPrevious, 20, 0, 0, &room->labFloor->position.z, 30.0, 0,
                                         4500);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->AddSay(kKzAfterPrevious, 0, room->talkTree, room->galdrickActive != 0 ? 2 : 4, 29, 55,
                           nullptr);
            script->Start();
        }
    }
    // Outside the script block, so the regions open even when there is no floor model or no script
    // to raise it.
    for (int32_t region : kLabRegions) {
        services->UnblockRegion(region);
    }
    if (room->roomHum != nullptr) {
        room->roomHum->SetVolume(1.0);
    }
}

// Only the hero's events count. Code 1 walks him to the door before the change of room, while code
// 2 asks for the change at once; both lead to the beach, at different entries.
void KzStage400Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    if (object == nullptr || object != hero) {
        return;
    }
    if (code == 1) {
        KzScript* script = services->CreateScript(8);
        if (script == nullptr) {
            return;
        }
        script->AddBlockInput(kKzFromStart, 0);
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, kDoorWalk);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->AddRoomChange(kKzAfterPrevious, 0, kBeach, 2, 32, 0);
        script->Start();
    } else if (code == 2) {
        const KzRoomTarget beach{kBeach, 2, 29};
        services->RequestRoomChange(&beach, 0);
    }
}

void KzStage400Room::Shutdown() {
    // The sounds are faded and let go, not deleted, since deleting them here would cut the fade
    // short. The null tests cover a tune between two plays and a lift at rest.
    if (musicSound != nullptr) {
        musicSound->Channel().keep = 0;
        musicSound->FadeTo(0.0, 1000, 1);
        musicSound = nullptr;
    }
    for (Sound** sound : {&roomHum, &machineHum, &liftSound}) {
        if (*sound != nullptr) {
            (*sound)->Channel().keep = 0;
            (*sound)->FadeTo(0.0, 500, 1);
            *sound = nullptr;
        }
    }
    // The room deletes what it made: the characters, the lab floor and the message trees. The hero
    // came from the game and is left alone.
    for (KzObjectRef<KzCharacter>& scientist : scientists) {
        delete scientist.Get();
        scientist = nullptr;
    }
    delete thirdNpc.Get();
    thirdNpc = nullptr;
    delete labFloor;
    labFloor = nullptr;
    delete roomTree;
    delete nameTree;
    delete talkTree;
    roomTree = nameTree = talkTree = nullptr;
}

KZ_SCENE_MODULE(KzStage400Room)
