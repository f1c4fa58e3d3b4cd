// Room 390: the hot spots and objects the player clicks, the levers, the
// gauge page, the gate and the door, and the gondola's completion.
#include "game/frame/KzGame.h"
#include "game/frame/Sound.h"
#include "game/net/KzNetMgr.h"
#include "game/scene/KzMovingEffect.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzScript.h"
#include "scenes/cogwright/stage390/KzStage390Keys.h"
#include "scenes/cogwright/stage390/KzStage390Room.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <cmath>

using namespace stage390;

namespace {

// Both markers are negative, so they can't be mistaken for a real stage in the next column, which
// runs from 61 to 67.
constexpr int32_t kNoVerb = -1;
constexpr int32_t kLaunch = -2; // the stage-67 items send the gondola up

// The gondola's completion: stage and item verb -> the next stage.
struct KzGondolaStep {
    // Compared with beach->gondolaStage. The same number also serves as the noun for the spoken
    // line and for the gondola's message tree.
    int16_t stage;
    int16_t verb;
    int16_t next;   // kNoVerb: only said; kLaunch: the launch
    int16_t flag;   // set, or 0
    // The swap deletes the old gondola object and creates a new one, see CompleteGondola.
    int16_t fitted; // 1: the gondola becomes model 644
    int16_t showPart;
    int32_t sound;
};

// CompleteGondola takes the first row that matches both stage and verb, so a pair should appear
// once. One full route is 60 with 100 to 61, 129 to 64, 133 to 65, 94 to 67, and then 104 or 128
// launches. A pair without a row leaves the stage as it is.
constexpr KzGondolaStep kGondolaSteps[] = {
    {60, 94, kNoVerb, 0, 0, 0, 0},
    {60, 133, kNoVerb, 0, 0, 0, 0},
    {60, 100, 61, kFlagBalloonStart, 0, 0, 60915},
    {60, 129, 62, kFlagBalloonStart, 1, 0, 60913},
    {60, 196, 63, kFlagBalloonStart, 1, 0, 60913},
    {61, 129, 64, 0, 1, 0, 60915},
    {62, 94, 63, 0, 0, 0, 60914},
    {62, 100, 64, 0, 0, 0, 60915},
    {63, 100, 66, 0, 0, 0, 60915},
    {64, 94, 66, 0, 0, 0, 60914},
    {64, 133, 65, 0, 0, 1, 60916},
    {65, 94, 67, 0, 0, 0, 60914},
    {66, 133, 67, 0, 0, 1, 60916},
    {67, 104, kLaunch, 0, 0, 0, kLaunchSound},
    {67, 128, kLaunch, 0, 0, 0, kLaunchSound},
};

// The items the completion verbs stand for.
constexpr struct {
    // The launch verbs 104 and 128 have no entry here, because the launch takes nothing from the
    // inventory.
    int16_t verb;
    int32_t item;
} kGondolaItems[] = {{94, 101141}, {100, 101156}, {129, 101204}, {133, 101209}, {196, 101223}};

// Both x limits are exclusive, and a y of exactly 180 lies in neither half.
bool iInBox(double x, double y, double x0, double x1, bool yAbove) {
    return x0 < x && x < x1 && (yAbove ? y > 180.0 : y < 180.0);
}

} // namespace

// A room without a network manager counts as a single-player game.
bool KzStage390Room::NetworkRunning() const {
    return services->network != nullptr && services->network->IsNetworkGame();
}

// The query forms of an event come here to be refused or given an entry point, the plain forms to
// be carried out. 1 is the answer wherever the room has nothing special to do; 0 refuses the event
// or, in most cases, says that the room has dealt with it.
int32_t KzStage390Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr || beach == nullptr) {
        return 1;
    }
    switch (type) {
    case KzQueryOf(kKzEventThrow):
        // Throwing something at the empty brake spot is rewritten in place into using it there, so
        // that OnUseItem can judge the item. This holds only between the loss of the old brake and
        // the fitting of the new one.
        if (event->noun == kBrakeSpotNoun && beach->oldBrakeGone != 0 && beach->newBrakeFitted == 0) {
            event->kind = kKzEventUseItem;
            event->entryPoint = kBrakeWalk;
        }
        return beach->heroAboard != 0 && event->verb == 154 ? 0 : 1;
    case KzQueryOf(kKzEventCastSpell):
        return beach->heroAboard != 0 && event->verb == 154 ? 0 : 1;
    case KzQueryOf(kKzEventWalk):
        return beach->heroAboard != 0 ? 0 : 1;
    case KzQueryOf(kKzEventAct):
        return OnQueryAct(event);
    case KzQueryOf(kKzEventUseItem):
    case kKzEventAttack:
        if (beach->heroAboard != 0) {
            return 0;
        }
        // These are the two verbs that OnUseItem accepts as a new brake. The noun isn't checked
        // here, so the walk to the brake is set whatever was clicked.
        if (event->verb == 73 || event->verb == 74) {
            event->entryPoint = kBrakeWalk;
            return 1;
        }
        // The null test matters: without it an event with no object would match a gondola that
        // doesn't exist.
        if (gondola != nullptr && event->object == gondola && Flag(kFlagGotWingedGondola)) {
            event->entryPoint = kGondolaWalk;
            event->turnAround = 1;
        }
        return 1;
    case kKzEventLook:
        return OnLook(event);
    case kKzEventAct:
        return OnAct(type, event);
    case kKzEventCastSpell:
        // Verb 143 works like a click by hand, but the type is passed on unchanged. OnAct
        // therefore skips its aboard test for it, and WalkOutOfDoor knows it must bring the hero
        // to the door itself.
        return event->verb == 143 ? OnAct(type, event) : 1;
    case kKzEventUseItem:
        return OnUseItem(event);
    case kKzEventQueryReach:
        return OnQueryReach(event);
    default:
        return 1;
    }
}

int32_t KzStage390Room::OnQueryAct(KzRoomEvent* event) {
    // The nouns come before the aboard test, because clicking a landing stage is how the hero gets
    // off the ferry. The other hot spots still answer 1 while he is aboard; the act itself is then
    // refused in OnAct.
    switch (event->noun) {
    case kNearStageNoun:
        return beach->heroAboard != 0 ? LeaveFerry(false) : 1;
    case kFarStageNoun:
    case kFarStageNoun2:
        return beach->heroAboard != 0 ? LeaveFerry(true) : 1;
    case kDoorNoun:
        event->entryPoint = kDoorWalk;
        return 1;
    case kStatusNoun:
        // The hero walks only when the status spot is out of reach; closer than that he acts from
        // where he stands.
        if (event->distance > services->state.reachDistance) {
            event->entryPoint = kStatusWalk;
        }
        return 1;
    case kGaugeNoun:
        event->entryPoint = kGaugeWalk;
        return 1;
    case kLookoutNoun:
        event->entryPoint = kLookoutWalk;
        return 1;
    case kWaterNoun:
        event->entryPoint = kWaterWalk;
        return 1;
    default:
        break;
    }
    if (beach->heroAboard != 0) {
        return 0;
    }
    // With null objects gone, a lever or boat pointer that is null can't match in the comparisons
    // below.
    if (event->object == nullptr) {
        return 1;
    }
    if (event->object == powerLever) {
        event->entryPoint = kPowerLeverWalk;
    } else if (event->object == brakeLever) {
        // While the boat is moving it gets no boarding preparation and no entry point. Once it
        // lies still, the entry point is chosen by the side it lies on.
        event->entryPoint = kBrakeWalk;
    } else if (event->object == boat && beach->boatMoving == 0) {
        PrepareBoarding();
        event->entryPoint = beach->boatAtFarSide != 0 ? kFarStageEntry : kNearStageEntry;
    } else if (gondola != nullptr && event->object == gondola && Flag(kFlagGotWingedGondola)) {
        event->entryPoint = kGondolaWalk;
        event->turnAround = 1;
    }
    return 1;
}

int32_t KzStage390Room::OnLook(KzRoomEvent* event) {
    if (event->noun == kGateNoun) {
        // The last argument picks the line: 0 for an open gate, 1 for a closed one.
        Say(kGateNoun, 1, GateOpen() ? 0 : 1);
        return 0;
    }
    if (gondola != nullptr && event->object == gondola) {
        if (!Flag(kFlagGotWingedGondola)) {
            Say(kGondolaInWaterNoun, 1, 0);
            return 0;
        }
        // Of the stages, only 65 has its own line on a look; the others fall through to the answer
        // 1.
        if (beach->gondolaStage == 65) {
            Say(65, 1, 0);
            return 0;
        }
    }
    return 1;
}

int32_t KzStage390Room::OnAct(int32_t type, KzRoomEvent* event) {
    // Only a plain act is refused aboard the ferry; a spell with verb 143 goes on to the switch.
    if (type == kKzEventAct && beach->heroAboard != 0) {
        return 0;
    }
    switch (event->noun) {
    case kStatusNoun:
        services->OpenStage390Page();
        return 0;
    case kGaugeNoun:
        // The page gets the address of OnPanelAction as an integer and returns a value that is
        // kept in gaugeResume. OnGaugeDone needs that value to continue the page, so it has to be
        // stored. Once kFlagOpenTest is set the page no longer opens.
        if (!Flag(kFlagOpenTest)) {
            gaugeResume = services->OpenStage390Page2(reinterpret_cast<intptr_t>(&OnPanelAction));
        }
        return 0;
    case kGaugeBoardNoun:
        if (Flag(kFlagScienceLab)) {
            Say(kRoomTextNoun, 8, 70);
        }
        return 0;
    case kGateNoun:
        // There are three cases: before kFlagOpenTest the hero only gets a line, with
        // kFlagScienceLab set he gets another, and in between he walks through to the lab.
        if (!Flag(kFlagOpenTest)) {
            Say(kGateNoun, 4, 1);
        } else if (Flag(kFlagScienceLab)) {
            Say(kRoomTextNoun, 8, 70);
        } else {
            WalkToGate();
        }
        return 0;
    case kLookoutNoun:
        // A script that was created but has no hero to animate is never started, so it is deleted
        // here. Deleting a null script does nothing, which lets one branch cover both failures.
        if (KzScript* script = services->CreateScript(4); script != nullptr && hero != nullptr) {
            script->AddAnimate(kKzFromStart, 0, hero, kReachAnimation, 0);
            script->AddPlaySample(kKzWithPrevious, 200, kLookoutSound, 1.0, 0);
            script->Start();
        } else {
            delete script;
        }
        return 1;
    case kDoorNoun:
        WalkOutOfDoor(type);
        return 1;
    case kPanelNoun:
        OpenCranePanel();
        return 0;
    default:
        break;
    }
    if (event->object == nullptr) {
        return 1;
    }
    if (gondola != nullptr && event->object == gondola) {
        if (!Flag(kFlagGotWingedGondola)) {
            Say(kGondolaInWaterNoun, 4, 0);
            return 0;
        }
        // The gondola's noun is its stage number, set through SetMessageTree in CompleteGondola,
        // so the knock is heard only at stages 64 and 65.
        if ((event->noun == 64 || event->noun == 65) && event->verb == 4) {
            if (Sound* knock = services->CreateSound(kGondolaKnock, 0)) {
                knock->Play();
            }
        }
        return 1;
    }
    if (event->object == powerLever) {
        return PullPowerLever();
    }
    if (event->object == brakeLever) {
        return PullBrakeLever();
    }
    if (event->object == boat) {
        return BoardFerry(event);
    }
    return 1;
}

int32_t KzStage390Room::OnUseItem(KzRoomEvent* event) {
    if (event->noun == kBrakeSpotNoun && beach->oldBrakeGone != 0 && beach->newBrakeFitted == 0) {
        if (event->verb == 73 || event->verb == 74) {
            KzScript* script = services->CreateScript(5);
            if (script == nullptr || hero == nullptr) {
                delete script;
                return 1;
            }
            script->AddBlockInput(kKzFromStart, 0);
            script->AddAnimate(kKzAfterPrevious, 0, hero, kPullAnimation, 0);
            // The brake is fitted 500 ms into the pull, not at the click. The verb travels with
            // the call because FitNewBrake needs it to tell which item to take.
            script->AddCallWithValue(kKzWithPrevious, 500, FitNewBrake, event->verb);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
            return 1;
        }
        // These two items get a spoken line and are neither fitted nor taken.
        if (event->verb == 75 || event->verb == 76) {
            Say(kBrakeSpotNoun, event->verb, 0);
            return 0;
        }
    }
    // The extra part counts as the gondola too, so an item may be used on either object. The test
    // for a null object keeps a null part from matching.
    const bool onGondola =
        event->object != nullptr && (event->object == gondola || event->object == gondolaPart);
    if (onGondola && gondola != nullptr && Flag(kFlagGotWingedGondola)) {
        return CompleteGondola(event->verb);
    }
    return 1;
}

int32_t KzStage390Room::OnQueryReach(KzRoomEvent* event) {
    switch (event->noun) {
    case kNearStageNoun:
    case kFarStageNoun:
    case kDoorNoun:
    case kFarStageNoun2:
        return 0;
    case kPanelNoun:
        // Beyond 6 units the distance is replaced by a huge one, which puts the panel out of any
        // ordinary reach even though the answer stays 1.
        if (event->distance > 6.0) {
            event->distance = 100000000.0;
        }
        return 1;
    default:
        break;
    }
    if (event->noun == kCraneFootNoun || (gondola != nullptr && event->object == gondola)) {
        // Past z 19 the answer is 0 for the crane foot and the gondola. Without a hero it is 1.
        return hero != nullptr && hero->position.z > 19.0 ? 0 : 1;
    }
    if (boat != nullptr && event->object == boat && hero != nullptr) {
        // The limit belongs to the far side: at exactly 10 units the answer is already 0.
        return services->DistanceToObject(boat, hero->position, 0) >= 10.0 ? 0 : 1;
    }
    return 1;
}

void KzStage390Room::WalkToGate() {
    KzScript* script = services->CreateScript(5);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    // Input stays blocked for the whole sequence, so the player can't steer the hero away between
    // the line, the walk and the room change 2000 ms later.
    script->AddBlockInput(kKzFromStart, 0);
    script->AddSay(kKzAfterPrevious, 0, roomTree, kGateNoun, 4, 0, nullptr);
    script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, kGateWalk);
    script->AddRoomChange(kKzAfterPrevious, 2000, kLab, 0, 0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

void KzStage390Room::WalkOutOfDoor(int32_t type) {
    KzScript* script = services->CreateScript(8);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (dockDoor != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, dockDoor, 8, kDoorOpens, 0);
    }
    // A click has already been given kDoorWalk as its entry point in OnQueryAct. A spell can come
    // from anywhere, so the script has to add that walk.
    if (type == kKzEventCastSpell) {
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, kDoorWalk, 0);
    }
    // The hero's region is cleared before he walks to kDoorOutside and updated at the end, so
    // these two atoms must enclose the walk.
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 250, hero, kDoorOutside);
    script->AddRoomChange(kKzAfterPrevious, 0, kDocks, 0, 47, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->Start();
}

// Gives the milliseconds a lever pull has to wait for the boat's present position, or 0 if the
// boat is in neither box or doesn't exist. The power lever passes false and the brake lever true.
int32_t KzStage390Room::LeverDelay(bool truncateFirst) const {
    if (boat == nullptr) {
        return 0;
    }
    const double x = boat->position.x;
    const double y = boat->position.y;
    if (iInBox(x, y, -127.0, -114.0, true)) {
        // The delay rises with x in whole steps of 150 ms. At x -120.5 the sum is 7.5, cut to 7,
        // which gives 1050 ms. The flag makes no difference in this box.
        return static_cast<int32_t>(std::trunc(x + 128.0)) * 150;
    }
    if (iInBox(x, y, -141.0, -129.0, false)) {
        // Here the delay falls as x rises. At x -135.5 the span is 6.5: cutting first gives 600
        // ms, cutting last gives 650 ms.
        const double span = 13.0 - (x + 142.0);
        return truncateFirst ? static_cast<int32_t>(std::trunc(span)) * 100
                             : static_cast<int32_t>(std::trunc(span * 100.0));
    }
    return 0;
}

int32_t KzStage390Room::PullPowerLever() {
    if (NetworkRunning()) {
        Say(kNetworkNoun, 8, 58);
        return 0;
    }
    if (Flag(kFlagWindmill)) {
        Say(kPowerTextNoun, 4, 10);
        return 1;
    }
    // A pull moves the lever away from its present position. powerLeverDown itself isn't changed
    // here; the script only raises powerLeverMoving.
    const bool switchingOn = beach->powerLeverDown != 0;
    const int32_t wait = switchingOn ? 500 : 1000;
    const int32_t parameter = switchingOn ? 0 : 1;
    // The wait for the boat applies only when the lever is up and the brake is off.
    const int32_t delay = switchingOn || beach->brakeSet != 0 ? 0 : LeverDelay(false);
    KzScript* script = services->CreateScript(5);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return 0;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAnimate(kKzAfterPrevious, delay, hero, kPullAnimation, parameter);
    // The sound and the swing both start the wait after the pull begins (a
    // detached atom is no later atom's previous one).
    script->AddPlaySample(kKzWithPrevious | kKzDetached, wait, kLeverSound, 1.0, 0);
    // The script writes through this pointer later, so the beach state must outlive the script.
    script->AddSetInt(kKzWithPrevious, wait, &beach->powerLeverMoving, 1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
    return 0;
}

int32_t KzStage390Room::PullBrakeLever() {
    if (NetworkRunning()) {
        Say(kNetworkNoun, 8, 58);
        return 0;
    }
    // Without the new brake there is nothing to pull, so a conversation opens instead. Its hook,
    // OnLeverAnswer, can make the old brake come off and so free the spot for a new one.
    if (beach->newBrakeFitted == 0) {
        // A page of its own each time: one closed by the player is gone.
        leverTalk = services->CreateConversationPage(roomTree, 1, 120042, 120045);
        if (leverTalk != nullptr) {
            leverTalk->hook = OnLeverAnswer;
            services->StartConversation(leverTalk, kBrakeTextNoun, 4, 43);
        }
        return 0;
    }
    Say(kBrakeTextNoun, 4, 42);
    const bool set = beach->brakeSet != 0;
    // The light changes at once, before the pull and even if no script can be made. brakeSet isn't
    // touched here, so the value read above is still the old state.
    if (brakeLight != nullptr) {
        brakeLight->framePos = set ? 0 : 1 << 16;
        brakeLight->Draw(1);
    }
    KzScript* script = services->CreateScript(7);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return 0;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // Only setting the brake waits for the boat. The pull comes after this empty atom, so the
    // delay holds back everything that follows it.
    if (!set) {
        script->AddNoOp(kKzAfterPrevious, LeverDelay(true));
    }
    script->AddAnimate(kKzAfterPrevious, 0, hero, kPullAnimation, set ? 0 : 1);
    script->AddPlaySample(kKzWithPrevious | kKzDetached, 500, kLeverSound, 1.0, 0);
    // The swing starts 500 ms (set) or 1000 ms (released) after the pull begins.
    script->AddSetInt(kKzWithPrevious, set ? 500 : 1000, &beach->brakeLeverMoving, 1);
    if (brakeSignal != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, brakeSignal, set ? 0 : 7, kSignalSound, 0);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
    beach->brakeFlightTime = 0.0;
    return 0;
}

int32_t KzStage390Room::OnLeverAnswer(KzConversationHookArgs* args, int32_t reason) {
    KzStage390Room* room = Current();
    if (room == nullptr || room->beach == nullptr) {
        return 1;
    }
    // Reason 0 drops the room's pointer, so that it doesn't keep a page that has ended.
    if (reason == 0) {
        room->leverTalk = nullptr;
        return 1;
    }
    // The brake comes off only for reason 2 with condition 47, and only once, as oldBrakeGone
    // blocks a repeat.
    if (reason != 2 || args == nullptr || args->condition != 47 || room->beach->oldBrakeGone != 0) {
        return 1;
    }
    KzBeachState* beach = room->beach;
    // Set before the script starts, so another answer can't run this a second time. The flight
    // itself begins later, when the script sets oldBrakeFlying.
    beach->oldBrakeGone = 1;
    beach->oldBrakeFlying = 0;
    beach->brakeFlightTime = 0.0;
    KzScript* script = room->services->CreateScript(7);
    if (script == nullptr || room->hero == nullptr) {
        delete script;
        return 1;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddCommand(kKzAfterPrevious, 0, room->hero, 28, nullptr);
    script->AddPlaySample(kKzAfterPrevious | kKzDetached, 600, 60574, 1.0, 0);
    script->AddSetInt(kKzWithPrevious | kKzDetached, 1200, &beach->oldBrakeFlying, 1);
    // The sound and the flag before it are detached, so the previous atom is still the hero's
    // command, and the pull starts 100 ms after that command begins.
    script->AddAnimate(kKzWithPrevious, 100, room->hero, kPullAnimation, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
    return 1;
}

uint32_t KzStage390Room::FitNewBrake(KzScriptAtom*, int32_t verb) {
    // This is called by a script after a delay, so it looks the room up afresh and does nothing if
    // the room is gone or a brake is already fitted.
    KzStage390Room* room = Current();
    if (room == nullptr || room->beach == nullptr || room->beach->newBrakeFitted != 0) {
        return 1;
    }
    KzRoomServices* services = room->services;
    KzBeachState* beach = room->beach;
    // The old lever is deleted before its pointer is replaced. Later clicks are compared with the
    // new object, which also needs its own message tree.
    delete room->brakeLever;
    room->brakeLever = services->CreateFreeModel(kNewBrakeModel, kBrakeLeverEntry, 0, 0);
    if (room->brakeLever != nullptr) {
        room->brakeLever->scale = 0.1125;
        room->brakeLever->position.z = -8.0;
        // The angle follows the brake's state: 1.57 when set, 2.27 when released.
        room->brakeLever->angleY = beach->brakeSet != 0 ? 1.57 : 1.57 + 0.7;
        room->brakeLever->SetMessageTree(room->roomTree, kNewBrakeNoun);
    }
    beach->newBrakeFitted = 1;
    if (Sound* fit = services->CreateSound(kFitSound, 0)) {
        if (room->brakeLever != nullptr) {
            fit->SetPosition(&room->brakeLever->position, 1, 0, 0);
        }
        fit->Play();
    }
    // Verb 73 takes item A and any other verb item B; OnUseItem lets only 73 and 74 get this far.
    room->TakeItem(verb == 73 ? kBrakeItemA : kBrakeItemB);
    return 1;
}

void KzStage390Room::TakeItem(int32_t item) {
    KzInventoryMgr* inventory = services->inventory;
    // An item the hero doesn't have is left alone, so the count of -1 below is never applied to
    // something missing.
    if (inventory == nullptr || inventory->Find(item, 0) == nullptr) {
        return;
    }
    inventory->Add(item, -1, 0);
}

int32_t KzStage390Room::CompleteGondola(int32_t verb) {
    const KzGondolaStep* step = nullptr;
    for (const KzGondolaStep& s : kGondolaSteps) {
        if (s.stage == beach->gondolaStage && s.verb == verb) {
            step = &s;
            break;
        }
    }
    // Items that don't suit the present stage change nothing and get the answer 1.
    if (step == nullptr) {
        return 1;
    }
    // The item stays in the inventory, because this returns before the stage and the items are
    // touched.
    if (step->next == kNoVerb) {
        Say(step->stage, verb, 0);
        return 0;
    }
    if (step->next == kLaunch) {
        // The stage remains 67 after a launch, so this flag is what stops the launch from being
        // started twice.
        if (Flag(kFlagBalloonFlying)) {
            return 0;
        }
        AwardFlag(kFlagBalloonFlying);
        SetFlag(kFlagCGD4);
        SetFlag(kFlagCGN4);
        Say(kRoomTextNoun, 8, 53);
        if (Sound* sound = services->CreateSound(step->sound, 0)) {
            sound->Play();
        }
        state.launchPhase = 1;
        Hold(1);
        return 0;
    }
    // The old stage is kept because the line spoken further down belongs to it, while the
    // gondola's new noun comes from the new stage.
    const int32_t old = beach->gondolaStage;
    beach->gondolaStage = step->next;
    if (step->flag != 0) {
        SetFlag(step->flag);
    }
    if (step->fitted != 0 && gondola != nullptr) {
        // Position and heading are copied before the delete, since the new model has to stand
        // exactly where the old one did.
        const KzVector at = gondola->position;
        const double heading = gondola->heading;
        delete gondola;
        gondola = services->CreateType4Object(kGondolaFittedModel, at, 0, 0);
        if (gondola != nullptr) {
            gondola->scale = 1.0 / 12.0;
            gondola->heading = heading;
        }
    }
    if (step->showPart != 0 && gondolaPart != nullptr) {
        gondolaPart->shown = 1;
        if (KzSceneModel* model = gondolaPart->SceneModel()) {
            model->Show();
        }
    }
    Say(old, verb, 0);
    // This must follow the swap, because a newly created gondola has no noun yet. The test also
    // covers a new model that could not be created.
    if (gondola != nullptr) {
        gondola->SetMessageTree(roomTree, beach->gondolaStage);
    }
    if (Sound* sound = services->CreateSound(step->sound, 0)) {
        sound->Play();
    }
    for (const auto& item : kGondolaItems) {
        if (item.verb == verb) {
            TakeItem(item.item);
        }
    }
    return 0;
}

// The gauge page.

void KzStage390Room::OnPanelAction(int32_t code) {
    // Codes 0 and 1 lower and raise the gauge by one step, 2 sets it to zero and opens the gate,
    // and 3 sets it to 25. Any other code changes nothing but still runs the script, so the page
    // gets its completion.
    KzStage390Room* room = Current();
    if (room == nullptr || room->beach == nullptr) {
        return;
    }
    KzRoomServices* services = room->services;
    KzBeachState* beach = room->beach;
    KzScript* script = services->CreateScript(6);
    if (script == nullptr) {
        return;
    }
    const int32_t old = beach->gauge;
    script->AddBlockInput(kKzFromStart, 0);
    switch (code) {
    case 0:
    case 1: {
        // Steps of 5 keep the gauge between 0 and 25: from 20 it can still go up to 25, where a
        // further raise does nothing. The value is also the frame the gauge object is animated to.
        const bool moves = code == 0 ? old >= 5 : old <= 20;
        if (moves) {
            beach->gauge = old + (code == 0 ? -5 : 5);
            if (room->gaugeObject != nullptr) {
                script->AddAnimateToFrame(kKzAfterPrevious, 1000, room->gaugeObject, beach->gauge, 0, 0);
            }
            script->AddPlaySample(kKzWithPrevious | kKzDetached, 0, kGaugeTick, 1.0, 0);
        }
        // The pause is added even when the gauge didn't move, so the page waits in either case.
        script->AddNoOp(kKzAfterPrevious, 2000);
        break;
    }
    case 2:
        // The gate is opened directly, before the script starts, and so doesn't depend on the
        // gauge's animation.
        services->UnblockRegion(kGateRegion);
        services->SetViewAnimationFrame(kGateNoun, 1);
        beach->gauge = 0;
        if (room->gaugeObject != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 500, room->gaugeObject, 0, 0, 0);
        }
        // Below 5 the gauge has nowhere to fall, so there is no tick. The line is then detached,
        // and the atoms after it don't take it as their previous one.
        if (old >= 5) {
            script->AddPlaySample(kKzWithPrevious | kKzDetached, 0, kGaugeTick, 1.0, 0);
            script->AddSay(kKzWithPrevious, 0, room->roomTree, kRoomTextNoun, 8, 51, nullptr);
        } else {
            script->AddSay(kKzWithPrevious | kKzDetached, 0, room->roomTree, kRoomTextNoun, 8, 51, nullptr);
        }
        script->AddNoOp(kKzAfterPrevious, 0);
        break;
    case 3:
        beach->gauge = 25;
        if (room->gaugeObject != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 500, room->gaugeObject, 25, 0, 0);
        }
        // The tick is left out when the gauge already stood at 25.
        if (old <= 20) {
            script->AddPlaySample(kKzWithPrevious | kKzDetached, 0, kGaugeTick, 1.0, 0);
        }
        break;
    default:
        break;
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    // The completion is set before the start, so that OnGaugeDone is in place when the script
    // ends.
    script->completion.Set(OnGaugeDone, 0);
    script->Start();
}

void KzStage390Room::OnGaugeDone(void*, intptr_t) {
    KzStage390Room* room = Current();
    // gaugeResume is the value the page returned when OnAct opened it. Zero means there is nothing
    // to continue, and calling it would jump to a null address.
    if (room == nullptr || room->gaugeResume == 0) {
        return;
    }
    // The page hands back the function that takes it on to its next step.
    reinterpret_cast<void (*)()>(room->gaugeResume)();
}
