// Room 220's events: the hot spots, the rooftop route, the arena and house
// entrances, the passage spot, the gate guards and the arrest, the night
// figure, object 20 and the visitor's story.
#include "scenes/city/stage220/KzStage220Keys.h"
#include "scenes/city/stage220/KzStage220Room.h"

#include "game/scene/KzLightEffect.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <cstdint>
#include <limits>

using namespace kz220;

namespace {

// Answers what the player does to the spots and people of room 220. HandleEvent and the static
// character filters sort events by noun, type and room state, and most answers are scripts that
// walk the hero, speak or change the room, often with input blocked meanwhile. The rooftop route
// runs on the room's stage number: a table row must match both spot and stage, and starting it
// moves the stage on. Static callbacks find the room through Current(). The visitor's timer and
// flags such as 380 link the visitor's scene to what the guards do afterwards.
constexpr int32_t kQueryLook = 1;
constexpr int32_t kQueryAct = 5;
constexpr int32_t kQueryUse = 6;

// The climbs between the roofs (at a query, or noun 79 on arrival).
struct ClimbRow {
    int32_t noun;
    int32_t stage;
    // Written into the hero's motion before the script starts, while jump further down is handed
    // to the jump step itself; the two can differ, as 2.0 and 5.0 do for noun 59 at stage 4.
    double motion;
    int32_t entry;
    int32_t walk; // 0 facing, 1 with heading, 2 placed only
    // Opened just before the jump and soft-blocked again after it; -1 marks an unused place.
    int32_t regions[2];
    int32_t reblockAfter; // ms, 0 at once
    int32_t jumpTo;
    double jump;
    int32_t object20;  // 1 hostile first, 2 peaceful first, 0 none
    int32_t walkAfter; // an entry walked to after the place, -1 none
    int32_t next;
};
// Each pair of noun and stage occurs once, so the order of the rows does not matter. Noun 59 shows
// why the stage is part of the key: from stage 4 it jumps to entry 17, from stage 6 to entry 18,
// and both end at stage 5.
constexpr ClimbRow kClimbs[] = {
    {79, 2, 5.0, 65, 0, {552, -1}, 1000, 24, 5.0, 0, -1, 1},
    {32, 4, 5.0, 53, 0, {372, -1}, 1000, 21, 5.0, 0, -1, 3},
    {33, 4, 5.0, 53, 0, {372, -1}, 1000, 21, 5.0, 0, -1, 3},
    {58, 6, 3.0, 30, 1, {290, -1}, 0, 19, 3.0, 1, -1, 7},
    {59, 4, 2.0, 16, 0, {288, 551}, 0, 17, 5.0, 0, -1, 5},
    {59, 6, 5.0, 51, 0, {289, -1}, 0, 18, 6.0, 0, 18, 5},
    {63, 3, 3.0, 54, 0, {466, -1}, 0, 65, 3.0, 0, -1, 2},
    {67, 5, 2.0, 31, 2, {289, -1}, 0, 51, 2.0, 0, -1, 6},
    {67, 7, 5.0, 49, 0, {290, -1}, 0, 50, 5.0, 2, -1, 6},
};

// The rope down from the roofs (item verb 101).
struct DownRow {
    int32_t nouns[2];
    int32_t stage;
    int32_t walk;
    // The foot of the rope, where the hero is set down at the end. It is the same entry from which
    // LineUp starts the matching climb: 21, 52, 42 and 56.
    int32_t from;
    int32_t to;
    int32_t place;
    int32_t face;
    int32_t delay;
    int32_t next;
};
constexpr DownRow kDowns[] = {
    {{29, -1}, 4, 47, 21, 69, 70, 69, 4000, 3},
    {{30, 71}, 4, 16, 52, 55, 71, 71, 7500, 5},
    {{32, 33}, 3, 54, 42, 66, 67, 66, 4000, 2},
    {{63, -1}, 2, 65, 56, 72, 73, 72, 5000, 1},
};

bool Among(int32_t noun, std::initializer_list<int32_t> nouns) {
    return std::find(nouns.begin(), nouns.end(), noun) != nouns.end();
}

// The point of an entry point (the origin when there is none).
KzVector* EntryPoint(KzRoomServices* services, int32_t entry, KzVector* out) {
    *out = KzVector{};
    services->GetEntryPoint(entry, out, nullptr, nullptr);
    // Handing the pointer back lets the call stand as an argument of a line effect step.
    return out;
}

// Entry points of the line effects, kept while their scripts run.
KzVector gLinePoints[4];

} // namespace

// The engine's defaults apply to object 20 always.
int32_t KzStage220Room::Object20Filter(KzCharacter*, int32_t, KzRoomEvent*) {
    return 1;
}

// A result of 1 leaves the event to the engine's defaults, 0 means it has been dealt with here.
// The stage tests for nouns 22, 23, 52, 24 and 36 are made in this switch, so their handlers do
// not repeat them.
int32_t KzStage220Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    switch (noun) {
    case 1:
    case 16:
        if (type == kKzEventAct && hero != nullptr) {
            if (KzScript* script = services->CreateScript(10)) {
                script->AddWalkToEntryPositionFacing(kKzFromStart, 0, hero, 43);
                script->Start();
            }
            return 0;
        }
        return 1;
    case 2:
        if (type == kKzEventLook || type == kKzEventAct) {
            services->OpenStage220Page();
            return 0;
        }
        return 1;
    case 3:
    case 18:
        // OnStreetDefeat sets flag 247 when a guard or object 19 falls, and from then on the reach
        // query for nouns 3 and 18 is answered with 0.
        if (type == kKzEventQueryReach) {
            return Flag(247) ? 0 : 1;
        }
        return 1;
    case 9:
    case 77:
        if (!SinglePlayer()) {
            return 1;
        }
        if (type == kKzEventAct) {
            TryEnterArena();
            return 0;
        }
        // Only the shut door has a look line of its own; with the door open the look goes on to
        // the engine.
        if (type == kKzEventLook && arenaDoorOpen == 0) {
            Say(tree225, 77, kLook, 0);
            return 0;
        }
        return 1;
    case 37:
        if (!SinglePlayer()) {
            return 1;
        }
        if (type == kKzEventAct) {
            TryEnterArena();
            return 0;
        }
        if (type == kKzEventLook) {
            if (arenaDoorOpen != 0) {
                Say(tree225, 10, kLook, 0);
            } else {
                // With the door shut a look at noun 37 counts as an attempt to enter.
                // TryEnterArena cannot let the hero in then, because both of its ways in need
                // arenaDoorOpen; it picks a refusal or a short pause.
                TryEnterArena();
            }
            return 0;
        }
        return 1;
    case 13:
    case 14:
    case 57:
        return Passage(type, event);
    case 22:
        return stage == 7 ? Noun22(type, event) : 1;
    case 23:
    case 52:
        return stage == 7 ? Noun23(type) : 1;
    case 24:
        return stage == 1 ? Noun24(type) : 1;
    case 31:
        if (type == kKzEventLook) {
            KzVector under{};
            KzRoomView* view = services->game != nullptr && services->game->roomHost != nullptr
                                   ? services->game->roomHost->currentView
                                   : nullptr;
            int32_t c = 31;
            if (view != nullptr && services->interfaceMgr != nullptr && hero != nullptr) {
                // The cursor's point of the play area, through the picture
                // the view shows there.
                const KzPoint at = services->interfaceMgr->mousePos;
                const KzRect& area = services->game->viewRect;
                // The mouse position is first made relative to the view rectangle: with x at 400
                // and the area's left edge at 80, the view is asked about x 320.
                view->PlayPointToWorldByDepth(under, KzPoint{at.x - area.left, at.y - area.top});
                c = hero->position.z - under.z > 29.0 ? 0 : 31;
            }
            Say(tree225, 31, kLook, c);
        }
        return 1;
    case 36:
        return stage == 1 ? HouseDoor(type, event) : 1;
    case 29:
    case 30:
    case 71:
    case 32:
    case 33:
    case 35:
    case 58:
    case 59:
    case 63:
    case 67:
    case 79:
        return Rooftop(type, event);
    default:
        return 1;
    }
}

// Picks one of three outcomes, a refusal, the way in or a silent pause, and the order of the tests
// decides: flag 105 first, then the day match, then the hour. Input is blocked before the choice,
// so each outcome has to queue its own unblock; a new branch without one would leave the player
// locked.
void KzStage220Room::TryEnterArena() {
    // Set only once the hero is really let in, so a second click during the walk cannot queue
    // another room change.
    if (enteringArena != 0) {
        return;
    }
    KzScript* script = NewScript(20);
    if (script == nullptr) {
        return;
    }
    if (hero != nullptr) {
        script->AddStopAction(kKzFromStart, 0, hero);
    }
    script->AddBlockInput(kKzAfterPrevious, 0);
    auto refuse = [&](int32_t noun, int32_t verb, int32_t condition) {
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->AddSay(kKzAfterPrevious, 0, tree225, noun, verb, condition, nullptr);
    };
    auto enter = [&] {
        enteringArena = 1;
        script->AddUnblockRegion(kKzAfterPrevious, 0, 471);
        if (hero != nullptr) {
            script->AddWalkToEntryFacing(kKzAfterPrevious, 100, hero, 45, 0);
        }
        script->AddRoomChange(kKzAfterPrevious, 1000, kAntechamber, 0, 0, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    };
    const bool fromArena = previousRoom == kAntechamber || previousRoom == kGrounds;
    if (Flag(105)) {
        refuse(9, kAct, 15);
    } else if (services->state.word1224 == services->state.day) {
        // The refusal holds for the one day stored in word1224: with 12 stored, day 12 refuses and
        // day 13 goes on to the tests of the hour.
        refuse(77, kAct, 0);
    } else if (IsDay()) {
        // By day an open door admits a hero who comes from kAntechamber or kGrounds, or any hero
        // while flag 26 is clear. With flag 26 set and another room behind him he is refused. That
        // leaves a shut door, where input stays blocked for a second and nothing is said.
        if ((fromArena || !Flag(26)) && arenaDoorOpen != 0) {
            enter();
        } else if (Flag(26) && !fromArena) {
            refuse(77, kAct, 0);
        } else {
            script->AddUnblockInput(kKzAfterPrevious, 1000, 1);
        }
    } else if (IsNight()) {
        refuse(77, kAct, 0);
    } else if (arenaDoorOpen != 0) {
        // Reached in hours that count neither as day nor as night: here the door alone decides,
        // without flag 26 or the previous room.
        enter();
    } else {
        script->AddUnblockInput(kKzAfterPrevious, 1000, 1);
    }
    script->Start();
}

// The rooftop route.

int32_t KzStage220Room::Rooftop(int32_t type, KzRoomEvent* event) {
    const int32_t noun = event->noun;
    const bool rope = event->verb == kRope;
    // The rope does its work already at the use query: LineUp or LineDown starts the script from
    // here, and 0 ends the matter.
    if (type == kQueryUse && rope) {
        if (Among(noun, {29, 30, 71}) && stage == 1) {
            Say(tree225, 2, kRope, 45);
            return 1;
        }
        // The stage is not looked at, so in waking hours this stops the rope up from stage 1 and
        // the rope down from stage 2 alike.
        if (noun == 63 && IsWakingHours()) {
            Say(tree225, kRope, kAct, 5);
            return 1;
        }
        // Neither spot has a row in the rope tables. Returning 0 ends the query without a line.
        if (noun == 79 || (noun == 59 && stage == 4)) {
            return 0;
        }
        // The second call must not run after the first has succeeded, and the short-circuit sees
        // to that. Noun 29 at stage 3 goes up and sets stage 4, for which LineDown has a row with
        // the same noun, so it would start a second script leading straight down again.
        if (LineUp(noun) == 0 || LineDown(noun) == 0) {
            return 0;
        }
        return 1;
    }
    if (type == kQueryAct && noun != 79) {
        return Climb(noun, type);
    }
    if (type == kKzEventAct) {
        if (noun == 79) {
            return Climb(noun, type);
        }
        if (noun == 35 && stage == 2) {
            IntoTheHouseOverTheRoof();
            return 0;
        }
    }
    return 1;
}

// Looks for the row of this noun and the current stage and queues the whole climb as one script.
// Noun 32 at stage 4 walks the hero to entry 53, opens region 372, jumps to entry 21, soft-blocks
// the region 1000 ms later and sets stage 3. The result is 1 when no row fits, the hero is missing
// or no script can be made.
int32_t KzStage220Room::Climb(int32_t noun, int32_t) {
    for (const ClimbRow& row : kClimbs) {
        if (row.noun != noun || row.stage != stage || hero == nullptr) {
            continue;
        }
        KzScript* script = services->CreateScript(15);
        if (script == nullptr) {
            return 1;
        }
        // The hero's motion value before the climb: the height of its jump.
        hero->motion.jumpHeight = row.motion;
        // Object 20 is told before the jump is queued: on the way to stage 7 it turns hostile, on
        // the way back from there by noun 67 it is calmed and loses its target. Once defeated it
        // is left alone.
        if (row.object20 != 0 && object20 != nullptr && object20Defeated == 0) {
            if (row.object20 == 1) {
                object20->SendProperty17(kAttitudeHostile);
            } else {
                object20->SendProperty17(0);
                object20->ClearTarget();
            }
        }
        script->AddBlockInput(kKzFromStart, 0);
        if (row.walk == 0) {
            script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, row.entry);
        } else if (row.walk == 1) {
            script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, row.entry, 0);
        }
        // Walk modes 0 and 1 have already brought the hero here; the placement makes the jump
        // start exactly at the entry. For mode 2 it is the only move.
        script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, row.entry, 0);
        if (row.walkAfter >= 0) {
            script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, row.walkAfter);
        }
        // The regions have to be open before the jump step, as the hero crosses them in it; the
        // second loop closes them behind him.
        for (int32_t region : row.regions) {
            if (region >= 0) {
                script->AddUnblockRegion(kKzAfterPrevious, 0, region);
            }
        }
        script->AddFaceEntryAndAnimate(kKzAfterPrevious, 0, hero, row.jumpTo, row.jump);
        for (int32_t region : row.regions) {
            if (region >= 0) {
                script->AddSoftBlockRegion(kKzAfterPrevious, row.reblockAfter, region);
            }
        }
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
        // The stage changes when the script is started, not when the hero lands, so an event that
        // comes in between is already judged by the new stage.
        SetStage(row.next);
        return 0;
    }
    return 1;
}

// Sends the hero up the rope and returns 0 once a climb has begun. Noun 63 at stage 1, for
// example, walks him to entry 56, runs the line to entry 57, waits until he has climbed past the
// row's height, walks him to entry 42 and sets stage 2.
int32_t KzStage220Room::LineUp(int32_t noun) {
    struct UpRow {
        int32_t nouns[3];
        int32_t stage;
        // The delay d belongs to the walk to this entry; e below is the delay of the line effect
        // to the target.
        int32_t entry, d;
        int32_t target, e;
        double value;
        // Adds a 3000 ms pause that runs alongside the line effect.
        bool noOp;
        int32_t f, g;
        int32_t threshold; // the height the hero climbs past, in tenths
        int32_t next;
    };
    // The thresholds are in tenths, so 230 stands for a height of 23 and 60 for a height of 6.
    // Nouns 29, 30 and 71 have two rows that both lead to stage 4, from stage 3 and from stage 5.
    static constexpr UpRow kUps[] = {
        {{29, 30, 71}, 3, 21, 50, 69, 1000, -2.0, true, 1000, 50, 230, 4},
        {{29, 30, 71}, 5, 52, 50, 55, 0, -2.0, false, 1000, 50, 230, 4},
        {{32, 33, -1}, 2, 42, 0, 41, 1000, -2.0, true, 0, 500, 140, 3},
        {{63, -1, -1}, 1, 56, 50, 57, 0, 3.0, false, 1000, 50, 60, 2},
    };
    for (const UpRow& row : kUps) {
        if (!Among(noun, {row.nouns[0], row.nouns[1], row.nouns[2]}) || row.stage != stage ||
            hero == nullptr) {
            continue;
        }
        // Rooftop has already answered this case with a line; the test here keeps the climb itself
        // shut in waking hours.
        if (noun == 63 && IsWakingHours()) {
            return 1;
        }
        KzScript* script = services->CreateScript(20);
        if (script == nullptr) {
            return 1;
        }
        script->AddBlockInput(kKzFromStart, 0);
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, row.d, hero, row.entry);
        script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, row.entry, 0);
        // The hero's region is cleared for the time on the rope. Each landing below queues
        // AddUpdateRegion to set it again, and a new landing has to do the same.
        script->AddClearRegion(kKzAfterPrevious, 0, hero);
        // The step gets the address of a point at file scope, because the script is still running
        // after this method has returned and a local point would be gone by then.
        script->AddLineEffectB(kKzAfterPrevious, row.e, EntryPoint(services, row.target, &gLinePoints[0]), 2,
                               row.value);
        if (row.noOp) {
            script->AddNoOp(kKzWithPrevious, 3000);
        }
        script->AddAnimate(kKzAfterPrevious, row.f, hero, 35, -1);
        script->AddAnimate(kKzAfterPrevious, row.g, hero, 36, -1);
        // This step waits for the hero's height instead of the step before it. The landing steps
        // follow it in the chain, so they too wait until he is up.
        script->AddAnimate(kKzOnHeightCrossed, row.threshold, hero, 38, -1);
        // The landing is chosen by the stage reached. Stage 4 can be reached from two sides and
        // asks for the old stage as well: from stage 3 the hero comes over entry 14, from stage 5
        // he is put at entry 16. The default serves the climb to stage 2.
        switch (row.next) {
        case 4:
            if (row.stage == 3) {
                script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, 14, 0);
                script->AddStopAction(kKzAfterPrevious, 0, hero);
                script->AddEndLineEffect(kKzAfterPrevious, 0);
                script->AddWalkToEntryPosition(kKzAfterPrevious, 50, hero, 14);
                script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
                script->AddPlaceAtEntry(kKzAfterPrevious, 500, hero, 14, 0);
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                // Input is already free again here, so the player may act while the hero takes
                // these last steps.
                script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 50, hero, 16);
            } else {
                script->AddStopAction(kKzAfterPrevious, 0, hero);
                script->AddEndLineEffect(kKzAfterPrevious, 0);
                script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, 16, 0);
                script->AddAnimate(kKzAfterPrevious, 100, hero, 39, -1);
                script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
                script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 100, hero, 53);
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            }
            break;
        case 3:
            script->AddStopAction(kKzAfterPrevious, 0, hero);
            script->AddPlaceAtEntryPosition(kKzAfterPrevious, 0, hero, 41);
            script->AddEndLineEffect(kKzAfterPrevious, 0);
            script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 500, hero, 21);
            break;
        default:
            script->AddEndLineEffect(kKzAfterPrevious, 0);
            script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
            script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 100, hero, 42);
            script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, 42, 0);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            break;
        }
        if (services->heroStats != nullptr) {
            // The result is not read: the climb goes on whatever the skill check gives.
            services->heroStats->UseSkill(kClimbSkill, 300, 0);
        }
        script->Start();
        SetStage(row.next);
        return 0;
    }
    return 1;
}

// The counterpart of LineUp, with the line already in place when the hero gets on it. Noun 63 at
// stage 2 walks him to entry 65, draws the line between entries 56 and 72, places him at 73 with
// the heading of 72, plays the descent for 5000 ms, sets him down at 56 and returns to stage 1.
int32_t KzStage220Room::LineDown(int32_t noun) {
    for (const DownRow& row : kDowns) {
        if (!Among(noun, {row.nouns[0], row.nouns[1]}) || row.stage != stage || hero == nullptr) {
            continue;
        }
        KzScript* script = services->CreateScript(20);
        if (script == nullptr) {
            return 1;
        }
        double heading = 0.0;
        KzVector at{};
        // Only the heading is used; the point is taken because the call fills both.
        services->GetEntryPoint(row.face, &at, &heading, nullptr);
        script->AddBlockInput(kKzFromStart, 0);
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, row.walk);
        // Property 0 is off during the descent and set back to 1 by the last step, so the script
        // must not end before that step.
        script->AddSetProperty0(kKzAfterPrevious, 0, hero, 0);
        script->AddLineEffect(kKzAfterPrevious, 0, EntryPoint(services, row.from, &gLinePoints[1]),
                              EntryPoint(services, row.to, &gLinePoints[2]), 0, 3.0);
        script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, row.place, 0);
        script->AddFaceHeading(kKzAfterPrevious, 0, hero, heading);
        script->AddAnimate(kKzAfterPrevious, 50, hero, 37, -1);
        script->AddAnimate(kKzWithPrevious, row.delay, hero, 38, 4);
        script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, row.from, 0);
        script->AddEndLineEffect(kKzAfterPrevious, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->AddSetProperty0(kKzAfterPrevious, 0, hero, 1);
        if (services->heroStats != nullptr) {
            services->heroStats->UseSkill(kClimbSkill, 300, 0);
        }
        script->Start();
        SetStage(row.next);
        return 0;
    }
    return 1;
}

void KzStage220Room::IntoTheHouseOverTheRoof() {
    KzScript* script = services->CreateScript(10);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // Loaded before the walk, so the sound is ready when the hero arrives.
    script->AddPreloadSound(kKzAfterPrevious, 0, 60584);
    if (hero != nullptr) {
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 76, 0);
    }
    script->AddPlaySample(kKzAfterPrevious, 0, 60584, 1.0, 0);
    // Starts together with the sample. It carries 20 where EnterHouse carries 0, which keeps the
    // two ways into kHouse apart.
    script->AddRoomChange(kKzWithPrevious, 1000, kHouse, 0, 20, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The spots of the roofs and the street.

int32_t KzStage220Room::Noun22(int32_t type, KzRoomEvent* event) {
    switch (type) {
    case kQueryLook:
        Flag(158) || Flag(571) ? Say(tree225, 22, kAct, 36) : Say(tree225, 22, kLook, 31);
        return 0;
    case kKzEventAct:
        if (KzScript* script = services->CreateScript(10)) {
            if (hero != nullptr) {
                script->AddWalkToEntryFacing(kKzFromStart, 0, hero, 28, 0);
            }
            if (Flag(158) || Flag(571)) {
                script->AddSay(kKzAfterPrevious, 100, tree225, 22, kAct, 36, nullptr);
            } else if (Flag(169)) {
                script->AddConversation(kKzAfterPrevious, 100, tree225, 22, kAct, Flag(315) ? 19 : 27,
                                        TalkHook(OnNoun22Talk), 0);
            } else {
                script->AddSay(kKzAfterPrevious, 100, tree225, 22, kAct, 18, nullptr);
            }
            script->Start();
        }
        return 0;
    case kKzEventUseItem:
        if (event->verb == 49) {
            // The flag only changes the next talk, from page 27 to page 19; the 1 below still lets
            // the engine answer the use itself.
            SetFlag(315, true);
        }
        return 1;
    case kQueryAct:
    case kQueryUse:
        return 1;
    default:
        return 0;
    }
}

// Of all replies only 28 has an effect here: it takes the hero to kRooftops. The result is 1 in
// every case, so no reply is held back.
int32_t KzStage220Room::OnNoun22Talk(KzConversationHookArgs* args, int32_t reason) {
    KzStage220Room* room = Current();
    if (room == nullptr || args == nullptr || reason != kKzTalkChosen) {
        return 1;
    }
    if (args->noun == 22 && args->verb == kAct && args->condition == 28) {
        if (KzScript* script = room->services->CreateScript(10)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddRoomChange(kKzAfterPrevious, 1000, kRooftops, 0, 0, 0);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
    }
    return 1;
}

// For pages that need nothing from the room: each offer and choice gets the same 1.
int32_t KzStage220Room::OnPlainTalk(KzConversationHookArgs*, int32_t) {
    return 1;
}

int32_t KzStage220Room::Noun23(int32_t type) {
    switch (type) {
    case kQueryAct:
        return 1;
    case kKzEventAct:
        if (KzScript* script = services->CreateScript(10)) {
            const bool skilled = services->heroStats != nullptr && services->heroStats->HasSkills12And13();
            script->AddSay(kKzFromStart, 0, tree225, skilled ? 23 : 61, skilled ? kAct : kLine,
                           skilled ? 17 : 42, nullptr);
            if (Flag(169)) {
                script->AddConversation(kKzAfterPrevious, 100, tree225, 23, kAct, 26, TalkHook(OnPlainTalk),
                                        0);
            } else {
                script->AddSay(kKzAfterPrevious, 0, tree225, 23, kAct, 18, nullptr);
            }
            script->Start();
        }
        return 0;
    case kQueryLook:
        Say(tree225, 23, kLook, 31);
        return 0;
    default:
        return 0;
    }
}

int32_t KzStage220Room::Noun24(int32_t type) {
    const bool figureHere = object19 != nullptr && visible19 != 0;
    if (type == kQueryAct && figureHere) {
        Say(tree225, 24, kAct, 6);
        return 0;
    }
    if (type == kKzEventAct) {
        if ((IsWakingHours() && !figureHere) || object19Inactive != 0) {
            Talk(tree225, 24, kAct, 5, OnSpot24Talk);
            return 0;
        }
        return 1;
    }
    return 1;
}

int32_t KzStage220Room::OnSpot24Talk(KzConversationHookArgs* args, int32_t reason) {
    KzStage220Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    KzRoomServices* s = room->services;
    if (reason == kKzTalkOffer && args->noun == 24 && args->verb == kAct && args->condition == 4) {
        // Reply 4 is offered only to a hero who carries kLockPick.
        return s->inventory != nullptr && s->inventory->Find(kLockPick, KzInventoryMgr::kHero) != nullptr ? 1
                                                                                                          : 0;
    }
    if (reason != kKzTalkChosen || (args->condition != 1 && args->condition != 2)) {
        return 1;
    }
    // The sound is placed at entry 0. spotSoundOn is set only when there is a sound to play, so it
    // does not claim one that was not loaded.
    if (room->spotLoop != nullptr) {
        KzVector at{};
        s->GetEntryPoint(0, &at, nullptr, nullptr);
        room->spotLoop->SetPosition(&at, 1, 0, 0);
        room->spotLoop->SetLoops(-1);
        room->spotLoop->SetVolume(1.0);
        room->spotLoop->Play();
        room->spotLoop->FadeTo(1.0, 3000, 0);
        room->spotSoundOn = 1;
    }
    if (args->condition == 1) {
        if (KzScript* script = s->CreateScript(15)) {
            script->AddBlockInput(kKzFromStart, 0);
            if (room->hero != nullptr) {
                script->AddWalkToEntryFacing(kKzAfterPrevious, 0, room->hero, 9, 0);
                script->AddAnimate(kKzAfterPrevious, 0, room->hero, 54, 4);
            }
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            // Input has been given back before this, so the player is free during the second
            // before the line.
            script->AddSay(kKzAfterPrevious, 1000, room->tree225, 24, kLine, 1, nullptr);
            script->Start();
        }
    } else {
        room->Say(room->tree225, 24, kLine, 2);
    }
    return 1;
}

// The house door.

int32_t KzStage220Room::HouseDoor(int32_t type, KzRoomEvent* event) {
    if (type == kKzEventAct) {
        if (IsWakingHours()) {
            LookAtHouse();
        } else if (houseUnlocked != 0) {
            EnterHouse(50);
        } else {
            Talk(tree225, 36, kAct, 6, OnHouseDoorTalk);
        }
        return 0;
    }
    if (type == kKzEventUseItem && event->verb == 49) {
        if (IsWakingHours()) {
            Say(tree225, 36, 49, 5);
        } else if (const int32_t picked = services->heroStats != nullptr
                                              ? services->heroStats->UseSkill(kLockPickSkill, 350, 0)
                                              : 0) {
            houseUnlocked = picked;
            EnterHouse(44);
        } else {
            Say(tree225, 36, 49, 34);
        }
        return 0;
    }
    return 1;
}

// Offers reply 4 only with kLockPick in the inventory. Choosing it makes the same skill check,
// with 350, as using the pick on the door, so both ways have the same outcome. Reply 1 leads to
// LookAtHouse.
int32_t KzStage220Room::OnHouseDoorTalk(KzConversationHookArgs* args, int32_t reason) {
    KzStage220Room* room = Current();
    if (room == nullptr || args == nullptr || args->noun != 36 || args->verb != kAct) {
        return 1;
    }
    KzRoomServices* s = room->services;
    if (reason == kKzTalkOffer && args->condition == 4) {
        return s->inventory != nullptr && s->inventory->Find(kLockPick, KzInventoryMgr::kHero) != nullptr ? 1
                                                                                                          : 0;
    }
    if (reason == kKzTalkChosen && args->condition == 4) {
        const int32_t picked = s->heroStats != nullptr ? s->heroStats->UseSkill(kLockPickSkill, 350, 0) : 0;
        if (picked != 0) {
            room->houseUnlocked = picked;
            room->EnterHouse(44);
        } else {
            room->Say(room->tree225, 36, 49, 34);
        }
    } else if (reason == kKzTalkChosen && args->condition == 1) {
        room->LookAtHouse();
    }
    return 1;
}

void KzStage220Room::LookAtHouse() {
    KzScript* script = services->CreateScript(25);
    if (script == nullptr) {
        return;
    }
    const bool skilled = services->heroStats != nullptr && services->heroStats->GetSkill(kLockPickSkill) >= 1;
    const int32_t c = skilled ? (IsWakingHours() ? 48 : 49) : 0;
    script->AddBlockInput(kKzFromStart, 0);
    if (hero != nullptr) {
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 12, 0);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 54, 4);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddSay(kKzAfterPrevious, 100, tree225, 36, kAct, c, nullptr);
    script->Start();
}

// The condition picks the line spoken at the door: 50 when it was unlocked before, 44 when the
// lock has just been picked.
void KzStage220Room::EnterHouse(int32_t condition) {
    if (houseDoorPicture != nullptr) {
        houseDoorPicture->framePos = 0;
        houseDoorPicture->Draw(1);
        KzRoomView* view = services->game != nullptr && services->game->roomHost != nullptr
                               ? services->game->roomHost->currentView
                               : nullptr;
        if (view != nullptr) {
            // Only the rectangle of the door is redrawn, as nothing else in the view has changed.
            view->RedrawRect(houseDoorPicture->GetRect());
        }
    }
    KzScript* script = services->CreateScript(12);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPreloadSound(kKzAfterPrevious, 0, 60466);
    script->AddPreloadSound(kKzAfterPrevious, 0, 60584);
    script->AddPlaySample(kKzAfterPrevious, 0, 60466, 1.0, 0);
    script->AddSay(kKzAfterPrevious, 500, tree225, 36, 49, condition, nullptr);
    // The region has to be open before the walk, whose goal at entry 25 lies beyond the door.
    script->AddUnblockRegion(kKzAfterPrevious, 0, 287);
    if (hero != nullptr) {
        script->AddWalkToEntryFacing(kKzAfterPrevious, 1000, hero, 25, 0);
    }
    script->AddPlaySample(kKzAfterPrevious, 0, 60584, 1.0, 0);
    script->AddRoomChange(kKzWithPrevious, 1000, kHouse, 0, 0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The passage spot.

int32_t KzStage220Room::Passage(int32_t type, KzRoomEvent* event) {
    // Any hero may act on the spot; flag 157 decides between pages 13 and 9. Apart from that only
    // the spell with verb 145 is handled, and everything else goes to the engine.
    if (type == kKzEventAct) {
        Talk(tree225, 14, kAct, Flag(157) ? 13 : 9, OnSpot14Talk);
        return 0;
    }
    if (type != kKzEventCastSpell || event->verb != 145) {
        return 1;
    }
    KzScript* script = services->CreateScript(12);
    if (script == nullptr) {
        return 0;
    }
    // With flag 25 set the spell brings only a line. Otherwise it lights the spot and takes the
    // hero to kPassage, with input blocked until the room change.
    if (Flag(25)) {
        script->AddSay(kKzFromStart, 1000, tree225, 14, 145, 13, nullptr);
    } else {
        script->AddBlockInput(kKzFromStart, 0);
        // Detached, so loading the sound does not hold up the steps that follow.
        script->AddPreloadSound(kKzWithPrevious | kKzDetached, 0, 60640);
        script->AddSay(kKzAfterPrevious, 0, tree225, 14, 145, 9, nullptr);
        if (hero != nullptr) {
            script->AddWalkToEntryFacing(kKzWithPrevious, 500, hero, 26, 0);
        }
        script->AddCallWithValue(kKzAfterPrevious, 500, CastLight, 0);
        script->AddPlaySample(kKzWithPrevious | kKzDetached, 0, 60640, 1.0, 0);
        if (hero != nullptr) {
            script->AddCommand(kKzWithPrevious, 3000, hero, 25, nullptr);
        }
        script->AddRoomChange(kKzAfterPrevious, 2500, kPassage, 0, 0, 1);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    }
    script->Start();
    return 0;
}

// Called as a script step. It reports the step as done even when there is no room or no effect,
// because the script would otherwise not get to its room change.
uint32_t KzStage220Room::CastLight(KzScriptAtom*, int32_t) {
    KzStage220Room* room = Current();
    if (room == nullptr) {
        return kKzAtomDone;
    }
    KzEffect* effect = room->services->CreateLightEffect(room->lightPoint, KzVector{0.1, 0.5, 1.0}, 10.0);
    if (effect != nullptr) {
        // Brightness is a member of KzLightEffect, not of the returned base pointer, so the cast
        // relies on CreateLightEffect making that type.
        static_cast<KzLightEffect*>(effect)->brightness.Set(0.0, 16.0, 0.01, 20);
    }
    return kKzAtomDone;
}

// Decides which replies of the spot are shown and plays out the chosen one. Replies 7, 8 and 12
// share the animation, sound 60619 and a line; only reply 7 also casts the light and leads to
// kPassage.
int32_t KzStage220Room::OnSpot14Talk(KzConversationHookArgs* args, int32_t reason) {
    KzStage220Room* room = Current();
    if (room == nullptr || args == nullptr || args->noun != 14 || args->verb != kAct) {
        return 1;
    }
    KzRoomServices* s = room->services;
    const int32_t r = args->condition;
    const int32_t mask = s->heroStats != nullptr ? s->heroStats->GetClassMask() : 0;
    const bool bit1 = (mask & 2) != 0;
    if (reason == kKzTalkOffer) {
        // Reply 7 is for heroes without class bit 1 while flag 157 is clear, reply 8 for those
        // with the bit, reply 12 for a set flag 157. With mask 2 and the flag clear, 8 is shown
        // and 7 and 12 are hidden; with mask 1 it is 7 that is shown.
        const bool hidden = (bit1 && r == 7) || (!bit1 && r == 8) || (r == 7 && room->Flag(157)) ||
                            (r == 12 && !room->Flag(157));
        return hidden ? 0 : 1;
    }
    if (reason != kKzTalkChosen || (r != 7 && r != 8 && r != 12)) {
        return 1;
    }
    KzScript* script = s->CreateScript(20);
    KzCharacter* hero = room->hero;
    if (script != nullptr) {
        // Only reply 7 leaves the room, so only it blocks input, and its unblock at the end stands
        // under the same test.
        if (r == 7) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddPreloadSound(kKzAfterPrevious, 0, 60640);
        }
        script->AddPreloadSound(kKzAfterPrevious, 0, 60619);
        if (hero != nullptr) {
            script->AddAnimate(kKzAfterPrevious, 500, hero, 51, 0);
        }
        script->AddPlaySample(kKzWithPrevious | kKzDetached, 500, 60619, 1.0, 0);
        if (r == 7) {
            script->AddCallWithValue(kKzAfterPrevious, 500, CastLight, 0);
        }
        script->AddSay(kKzAfterPrevious, 0, room->tree225, 14, kLine, r, nullptr);
        if (r == 7) {
            script->AddPlaySample(kKzWithPrevious, 0, 60640, 1.0, 0);
            if (hero != nullptr) {
                script->AddCommand(kKzWithPrevious, 3000, hero, 25, nullptr);
            }
            script->AddRoomChange(kKzWithPrevious, 2500, kPassage, 0, 0, 1);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        }
        script->Start();
    }
    if (hero != nullptr) {
        hero->SendProperty7(0x55001D4C, 0x400009C4, 0);
    }
    return 0;
}

// The gate guards.

bool KzStage220Room::NightCatch() {
    // Flag 380 is set when the visitor is struck down, just before the timer starts. The catch
    // therefore waits for the timer to be off again and for a flag 380 that nobody has cleared by
    // helping or reporting.
    if (!Flag(380) || Flag(255) || state.visitorTimerOn != 0) {
        return false;
    }
    if (KzScript* script = services->CreateScript(20)) {
        script->AddBlockInput(kKzFromStart, 0);
        if (hero != nullptr) {
            script->AddStopAction(kKzAfterPrevious, 0, hero);
        }
        script->AddSay(kKzAfterPrevious, 500, tree200, 5, kLine, 1, nullptr);
        script->AddRoomChange(kKzAfterPrevious, 500, kHalls, 0, 0, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
    // True tells the caller that the hero is caught and that it has to stop, even if no script
    // could be made.
    return true;
}

// Serves both guards and tells them apart by pointer. The event types it does not name go to the
// engine.
int32_t KzStage220Room::GuardFilter(KzCharacter* guard, int32_t type, KzRoomEvent* event) {
    KzStage220Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    const bool is18 = guard == room->guard18;
    switch (type) {
    case kQueryLook:
    case kQueryAct:
    case kQueryUse:
        // Raised by the queries and lowered by the look, act or use that follows, so it stands
        // only while the hero is on the way to his action.
        room->guardQueryPending = 1;
        return 1;
    case kKzEventLook:
        room->guardQueryPending = 0;
        if (is18) {
            // Guard 18 has look lines of his own, alive or fallen. Guard 17 needs one only when
            // fallen; until then his look is left to the engine.
            room->Say(room->tree220, room->guard18Defeated != 0 ? 14 : 11, kLook, 0);
            return 0;
        }
        if (room->guard17Defeated != 0) {
            room->Say(room->tree220, 14, kLook, 0);
            return 0;
        }
        return 1;
    case kKzEventAct:
        room->guardQueryPending = 0;
        return room->GuardAct(guard, event);
    case kKzEventUseItem:
        room->guardQueryPending = 0;
        return room->GuardUseItem(event);
    default:
        return 1;
    }
}

// Runs through the guards' reasons by priority and stops at the first that applies: the night
// catch, guard 18, a fallen guard 17, the visitor's timer, the talk opened by flag 371, the hour,
// the street scene. Only when none applies does the guard let the hero into kHalls.
int32_t KzStage220Room::GuardAct(KzCharacter* guard, KzRoomEvent* event) {
    if (NightCatch()) {
        return 0;
    }
    if (guard == guard18) {
        // The event is rewritten and passed on, so the engine answers it with the line of noun 11.
        // Guard 18 holds no conversation here.
        event->noun = 11;
        return 1;
    }
    if (guard17Defeated != 0) {
        return 1;
    }
    // A hero who turns to the guard while the timer runs has reported in time. He is taken to
    // kHalls and gains 25 standing and flag 381, even when the script could not be made.
    if (state.visitorTimerOn != 0) {
        if (KzScript* script = services->CreateScript(10)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddSay(kKzAfterPrevious, 0, tree220, 2, kAct, 70, nullptr);
            script->AddRoomChange(kKzAfterPrevious, 0, kHalls, 0, 0, 0);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
        if (services->heroStats != nullptr) {
            services->heroStats->AdjustStanding(25);
            services->heroStats->AwardFlag(381);
        }
        // Cleared so that NightCatch does not seize a hero who has reported.
        SetFlag(380, false);
        return 0;
    }
    // Flag 371 is awarded in the visitor's conversation. It opens this page until flag 259 or 406
    // is set.
    if (Flag(371) && !Flag(259) && !Flag(406)) {
        Talk(tree220, 2, kAct, 95, OnGuardTalk);
        return 0;
    }
    if (!IsWakingHours()) {
        event->noun = 2;
        event->verb = kLine;
        event->condition = 112;
        return 1;
    }
    if (state.streetScene != 0 && state.streetScene != 1) {
        Talk(tree220, 2, kAct, 0, OnPlainTalk);
        return 0;
    }
    if (KzScript* script = services->CreateScript(15)) {
        script->AddBlockInput(kKzFromStart, 0);
        if (hero != nullptr) {
            script->AddStopAction(kKzAfterPrevious, 0, hero);
        }
        // Has to be open before the walk to entry 48 below.
        script->AddUnblockRegion(kKzAfterPrevious, 0, 338);
        script->AddSay(kKzAfterPrevious, 0, tree220, 2, kLine, 73, nullptr);
        if (hero != nullptr) {
            script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, 48);
        }
        script->AddRoomChange(kKzAfterPrevious, 0, kHalls, 0, 0, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
    // GuardFilter lowered this mark just before calling; it is raised again for the walk into
    // kHalls.
    guardQueryPending = 1;
    return 0;
}

// Takes what the hero hands to the guards. Outside single player the street scene decides which
// object counts; in single player the verb does, and an accepted object ends in Arrest.
int32_t KzStage220Room::GuardUseItem(KzRoomEvent* event) {
    KzHeroStats* stats = services->heroStats;
    int32_t verb = event->verb;
    if (!SinglePlayer()) {
        KzInventoryItem* active =
            services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
        const int32_t item = active != nullptr ? active->item : 0;
        auto award = [stats](int32_t flag) {
            if (stats != nullptr) {
                stats->AwardFlagAndSend(flag);
            }
        };
        // Each scene waits for one kind of object, scene 2 by item number, the others by verb. The
        // accepting line comes with an award; an object that is already settled, or not yet due,
        // gets condition 99.
        switch (state.streetScene) {
        case 2:
            if (item >= 101164 && item <= 101168) {
                // Say returns a value and award does not, so the cast to void gives both arms of
                // the conditional the same type.
                Flag(395) ? (void)Say(tree220, 2, 31, 99) : (Say(tree220, 2, 31, 0), award(399));
            }
            break;
        case 3:
            if (verb == 32) {
                Flag(412) ? (void)Say(tree220, 2, 32, 99) : (Say(tree220, 2, 32, 0), award(414));
            }
            break;
        case 4:
            if (verb == 33) {
                Flag(406) && !Flag(407) ? (Say(tree220, 2, 33, 0), award(410))
                                        : (void)Say(tree220, 2, 33, 99);
            }
            break;
        case 5:
            if (verb == 93) {
                Flag(386) && !Flag(387) ? (Say(tree220, 2, 35, 0), award(389))
                                        : (void)Say(tree220, 2, 35, 99);
            }
            break;
        case 6:
            if (verb == 36) {
                Flag(382) && !Flag(383) ? (Say(tree220, 2, 36, 0), award(385))
                                        : (void)Say(tree220, 2, 36, 99);
            }
            break;
        default:
            break;
        }
        return 1;
    }
    if (NightCatch()) {
        return 0;
    }
    // Late means more than five days after the stored day: stored day 10 is still in time on day
    // 15 and late on day 16. The sum is made in 64 bits so that adding 5 cannot overflow.
    const bool late =
        static_cast<int64_t>(services->state.day) > static_cast<int64_t>(services->state.words1252[0]) + 5;
    auto refuse = [event] {
        event->condition = 99;
        return 1;
    };
    if (verb == 31 || (verb >= 106 && verb <= 109)) {
        // Verbs 106 to 109 share the lines of verb 31.
        event->verb = 31;
        if (Flag(395)) {
            return refuse();
        }
        // With flags 234, 245 and 515 all clear, flag 399 is set and the award given. Otherwise
        // 234 leads to flag 396 and, failing that, 515 to flag 397; flag 245 alone sets none of
        // them. Arrest gets zeros because its flag and award are settled here.
        if (!Flag(234) && !Flag(245) && !Flag(515)) {
            SetFlag(399, true);
            if (stats != nullptr) {
                stats->AwardFlag(682);
            }
        } else if (Flag(234)) {
            SetFlag(396, true);
        } else if (Flag(515)) {
            SetFlag(397, true);
        }
        Arrest(0, 0, 31);
        return 0;
    }
    switch (verb) {
    case 32:
        // Arrest returns nothing, so the comma supplies the 0 that ends the event.
        return Flag(412) ? refuse() : (Arrest(414, 687, 32), 0);
    case 33:
        return Flag(407) ? refuse() : (Arrest(410, 685, 33), 0);
    case 34:
        if (Flag(387) || !Flag(386)) {
            return refuse();
        }
        // The same object counts either way, but in time it sets flag 389 and brings award 678,
        // while late it sets flag 388 and brings no award. Verb 35 below works alike with flags
        // 384 and 385.
        late ? Arrest(388, 0, 34) : Arrest(389, 678, 34);
        return 0;
    case 35:
    case 93:
        event->verb = 35;
        if (Flag(383)) {
            return refuse();
        }
        late ? Arrest(384, 0, 35) : Arrest(385, 676, 35);
        return 0;
    case 36:
        return Flag(404) || !Flag(403) ? refuse() : (Arrest(405, 684, 36), 0);
    default:
        return 1;
    }
}

// The common end of every accepted object. A 0 for flag, award or verb skips that part. Flags,
// award and standing are settled before the script is made, so they hold even if there is no
// script to take the hero to kHalls.
void KzStage220Room::Arrest(int32_t flag, int32_t award, int32_t verb) {
    KzHeroStats* stats = services->heroStats;
    SetFlag(400, true);
    if (flag != 0) {
        SetFlag(flag, true);
    }
    if (stats != nullptr) {
        if (award != 0) {
            stats->AwardFlagAndSend(award);
        }
        stats->AdjustStanding(250);
    }
    SetFlag(216, true);
    for (int32_t cleared : {224, 491, 370}) {
        SetFlag(cleared, false);
    }
    if (stats != nullptr) {
        stats->Rest(1.0);
    }
    KzScript* script = NewScript(15);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (hero != nullptr) {
        script->AddStopAction(kKzAfterPrevious, 0, hero);
    }
    if (verb != 0) {
        script->AddSay(kKzAfterPrevious, 500, tree220, 2, verb, 0, nullptr);
    }
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    services->GetTime(&day, &hour, &minute, &second);
    // Between 18:00 and 6:00 the time moves on as well. At 22:00 on day 3 the morning is that of
    // day 4; at 2:00 on day 4 it is that of the same day. The test against the largest int32 keeps
    // day + 1 from overflowing.
    if (hour >= 18 || hour < 6) {
        // A night in the cells: the next 6:00.
        const int32_t morning = hour >= 18 && day < std::numeric_limits<int32_t>::max() ? day + 1 : day;
        script->AddSay(kKzAfterPrevious, 1000, tree225, 61, kLine, 39, nullptr);
        AddCode(script, kKzWithPrevious, 2500, kFade, nullptr);
        // The day travels in the step's integer target; RunCode reads it there and sets 6:00. It
        // follows the fade, so the change of hour happens behind it.
        script->AddAtom(kKzAfterPrevious, 500, kNextMorning, KzScriptInt(morning), {}, {}, {}, {});
    } else {
        AddCode(script, kKzAfterPrevious, 500, kFade, nullptr);
    }
    script->AddRoomChange(kKzAfterPrevious, 0, kHalls, 0, 0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Handles the page that GuardAct opens under flag 371. Only the reply with verb 29 and condition 8
// counts: it sets flag 372, speaks and leads to kHalls.
int32_t KzStage220Room::OnGuardTalk(KzConversationHookArgs* args, int32_t reason) {
    KzStage220Room* room = Current();
    if (room == nullptr || args == nullptr || reason != kKzTalkChosen || args->verb != 29 ||
        args->condition != 8) {
        return 1;
    }
    room->SetFlag(372, true);
    if (KzScript* script = room->services->CreateScript(10)) {
        script->AddSay(kKzFromStart, 500, room->tree220, 1, 29, 8, nullptr);
        script->AddRoomChange(kKzAfterPrevious, 0, kHalls, 0, 0, 0);
        script->Start();
    }
    return 1;
}

// An attack on a guard shuts the gate, and the 1 lets the attack itself go on.
int32_t KzStage220Room::GuardAttacked(KzCharacter*, KzAttackRecord*, int32_t*) {
    KzStage220Room* room = Current();
    if (room != nullptr && room->gateClosed == 0) {
        if (KzScript* script = room->services->CreateScript(8)) {
            script->AddPreloadSound(kKzFromStart, 0, 60772);
            script->AddCallWithValue(kKzAfterPrevious, 0, CloseGate, 0);
            script->AddPlaySample(kKzWithPrevious, 500, 60772, 1.0, 0);
            script->Start();
        }
        // Set at once and not by the script, so a second blow in the meantime does not start a
        // second closing.
        room->gateClosed = 1;
    }
    return 1;
}

// Notes which of the three has fallen, because the filters, the witness test and NightCatch's
// neighbours in GuardAct depend on it. Anyone else leaves before flag 247 is set.
int32_t KzStage220Room::OnStreetDefeat(KzCharacter* fallen) {
    KzStage220Room* room = Current();
    if (room == nullptr || fallen == nullptr) {
        return 1;
    }
    if (fallen == room->guard17) {
        room->guard17Defeated = 1;
    } else if (fallen == room->guard18) {
        room->guard18Defeated = 1;
    } else if (fallen == room->object19) {
        room->object19Inactive = 1;
    } else {
        return 1;
    }
    room->SetFlag(247, true);
    return 1;
}

// The night figure and object 20.

int32_t KzStage220Room::Object19Filter(KzCharacter* figure, int32_t type, KzRoomEvent* event) {
    KzStage220Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    // Once the figure is inactive only the look query has an answer of its own; talk is no longer
    // possible and the rest is left to the engine.
    if (room->object19Inactive != 0) {
        if (type == kQueryLook) {
            room->Say(room->tree220, 12, kLook, 0);
            return 0;
        }
        return 1;
    }
    if (type == kKzEventLook) {
        room->Say(room->tree220, 8, kLook, 0);
        return 0;
    }
    // A hostile figure does not talk; its act event falls through to the engine.
    if (type == kKzEventAct && !room->Hostile(figure)) {
        if (KzScript* script = room->services->CreateScript(10)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddConversation(kKzAfterPrevious, 1000, room->tree220, 8, kAct, 0,
                                    TalkHook(OnObject19Talk), 0);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
        return 0;
    }
    return 1;
}

int32_t KzStage220Room::OnObject19Talk(KzConversationHookArgs* args, int32_t reason) {
    KzStage220Room* room = Current();
    if (room != nullptr && args != nullptr && reason == kKzTalkOffer && args->condition == 101) {
        // Flag 169, which also opens the conversations at nouns 22 and 23, decides whether reply
        // 101 is shown.
        return room->Flag(169) ? 1 : 0;
    }
    return 1;
}

// Does three things in turn: lets a guard who sees the blow speak up, sets flag 37, and then
// either turns the street hostile at the first blow or makes the figure stronger at a later one.
int32_t KzStage220Room::Object19Attacked(KzCharacter* figure, KzAttackRecord* attack, int32_t*) {
    KzStage220Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    if (room->witnessed == 0) {
        // A guard counts as a witness only if he exists, still stands and can see the figure. The
        // mark set below keeps the line from being spoken again at each blow.
        const bool seen = (room->guard17 != nullptr && room->guard17Defeated == 0 &&
                           room->guard17->CanSee(figure, 33, 0.0) != 0) ||
                          (room->guard18 != nullptr && room->guard18Defeated == 0 &&
                           room->guard18->CanSee(figure, 33, 0.0) != 0);
        if (seen) {
            // Made for this one line and owned here, hence the delete right after it.
            KzMessageTree* witness = room->services->CreateMessageTree(kWitnessFile);
            room->Say(witness, 3, kLine, 75);
            delete witness;
            room->witnessed = 1;
        }
    }
    room->SetFlag(37, true);
    // The first blow turns the figure and both guards hostile and returns before Grow, so the
    // figure gains strength only from the second blow on.
    if (room->firstBlow != 0) {
        for (KzCharacter* c : {figure, room->guard17, room->guard18}) {
            if (c != nullptr) {
                c->SendProperty17(kAttitudeHostile);
                c->SendProperty2(0);
            }
        }
        room->firstBlow = 0;
        return 1;
    }
    // The type is checked before the cast, because Grow needs a KzMonster.
    if (figure != nullptr && figure->type == kKzCharacterType && attack != nullptr) {
        Grow(static_cast<KzMonster*>(figure), attack->strength);
    }
    return 1;
}

void KzStage220Room::Grow(KzMonster* monster, int32_t strength) {
    if (monster == nullptr) {
        return;
    }
    // Each blow adds to the base values; a value is kept within what an
    // int32 holds (a blow's strength counted wide, the sum clamped), so no
    // run of blows overflows it.
    struct Step {
        int32_t n;
        double factor;
    };
    // A blow of 10 adds 50 to value 1, 10 to values 3 and 8, 25 to values 5 and 6 and 5 to value
    // 10. Fractions are cut off: a blow of 3 adds 7, not 7.5, to value 5.
    static constexpr Step kSteps[] = {{1, 5.0}, {3, 1.0}, {8, 1.0}, {5, 2.5}, {6, 2.5}, {10, 0.5}};
    KzStats* stats = monster->GetStats();
    // A negative strength counts as 0, so a blow cannot lower the values.
    const double s = std::max(0, strength);
    for (const Step& step : kSteps) {
        const double add = static_cast<double>(static_cast<int64_t>(s * step.factor));
        const double now = stats != nullptr ? stats->GetRaw(step.n) : 0.0;
        // The headroom left for this value: at 2147483600 only 47 more can be added, however
        // strong the blow.
        const double room = std::numeric_limits<int32_t>::max() - std::max(now, 0.0);
        monster->SetBaseValue(step.n, static_cast<int32_t>(std::min(add, std::max(room, 0.0))), 1);
    }
}

int32_t KzStage220Room::Object20Attacked(KzCharacter* object, KzAttackRecord* attack, int32_t*) {
    KzStage220Room* room = Current();
    if (room == nullptr || object == nullptr) {
        return 1;
    }
    object->SendProperty2(0);
    room->SetFlag(38, true);
    if (attack == nullptr) {
        return 1;
    }
    // The blow never takes the last of its health: the health it has when
    // the blow lands (the growth below rescales the pools).
    KzStats* stats = object->GetStats();
    const int64_t health = stats != nullptr ? stats->GetStat(KzStats::kHealth) : 0;
    // Copied before the blow may be set to 0, so that Grow still works with its full strength.
    const int32_t strength = attack->strength;
    // With 30 health a blow of 30 is set to 0, while one of 29 goes through and leaves 1. Health
    // is held in 64 bits, so the subtraction cannot overflow.
    if (health - strength <= 0) {
        attack->strength = 0;
    }
    Grow(static_cast<KzMonster*>(object), strength);
    return 1;
}

// The visitor.

int32_t KzStage220Room::VisitorFilter(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage220Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    // The timer splits the visitor's scene in two: while it runs he can still be helped, and
    // afterwards a set flag 380 means that help came too late.
    const bool timer = room->state.visitorTimerOn != 0;
    switch (type) {
    case kQueryAct:
    case kQueryUse:
        event->entryPoint = 38;
        if (!timer && room->Flag(380)) {
            room->Say(room->tree220, 16, 85, 0);
            return 0;
        }
        // Talking is stopped here with a line, but the use query passes, since an item is what can
        // help him in VisitorUseItem.
        if (timer && type == kQueryAct) {
            room->Say(room->tree220, 5, 29, 66);
            return 0;
        }
        return 1;
    case kKzEventLook:
        if (timer) {
            room->Say(room->tree220, 3, kLook, 94);
        } else {
            room->Say(room->tree220, room->Flag(380) ? 16 : 3, kLook, 0);
        }
        return 0;
    case kKzEventCastSpell:
        if (timer && (event->verb == 168 || event->verb == 169)) {
            room->Say(room->tree220, 3, 42, 94);
            return 0;
        }
        return 1;
    case kKzEventUseItem:
        return room->VisitorUseItem(event);
    case kKzEventAct:
        room->VisitorAct();
        return 0;
    case kKzEventQueryReach:
        return 0;
    default:
        return 1;
    }
}

// While the timer runs, only the item with verb 85 helps. At other times the item is a gift: its
// record or its verb decides whether he takes it and which answer the engine gives.
int32_t KzStage220Room::VisitorUseItem(KzRoomEvent* event) {
    KzHeroStats* stats = services->heroStats;
    if (state.visitorTimerOn != 0) {
        if (event->verb == 41 || event->verb == 42) {
            // Verbs 41 and 42 share one answer, so both are sent on as 42.
            event->verb = 42;
            event->condition = 94;
            return 1;
        }
        if (event->verb == 85) {
            if (services->inventory != nullptr) {
                // A count of -1 takes one of the item away.
                services->inventory->Add(101130, -1, KzInventoryMgr::kHero);
            }
            if (stats != nullptr) {
                stats->AdjustStanding(25);
                stats->AwardFlag(381);
            }
            Say(tree220, 3, 85, 94);
            // As in GuardAct, the cleared flag keeps NightCatch from seizing the hero, who goes to
            // kHalls with an escort instead.
            SetFlag(380, false);
            EscortToHall();
            return 0;
        }
        event->verb = 18;
        event->condition = 94;
        return 1;
    }
    KzInventoryItem* active =
        services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
    const KzItemRecord* record = active != nullptr && services->inventory != nullptr
                                     ? services->inventory->ItemInfo(active->item)
                                     : nullptr;
    // Of the items of kind 8 he takes those with verbs 13 to 16 and answers them all as 16; the
    // others stay with the hero and are answered as 17. This comes before the test for verb 9, so
    // an item of this kind does not reach it.
    if (record != nullptr && record->kind == 8) {
        if (event->verb >= 13 && event->verb <= 16) {
            if (services->inventory != nullptr) {
                services->inventory->Add(active->item, -1, KzInventoryMgr::kHero);
            }
            event->verb = 16;
        } else {
            event->verb = 17;
        }
        return 1;
    }
    if (active != nullptr && event->verb == 9 && services->inventory != nullptr) {
        services->inventory->Add(active->item, -1, KzInventoryMgr::kHero);
        if (stats != nullptr) {
            stats->AdjustStanding(5);
        }
        return 1;
    }
    if (event->verb == 97) {
        Say(tree225, 61, kLine, 43);
        return 0;
    }
    return 1;
}

// Opens the visitor's talk: a greeting if one is due, then the gift, then either the topic
// directly or a menu. The gift goes through script codes so that it comes after the greeting.
void KzStage220Room::VisitorAct() {
    KzScript* script = NewScript(10);
    if (script == nullptr) {
        return;
    }
    // Keeps the saved number inside the greeting table before it is used as an index.
    const int32_t code = std::clamp(state.visitor, 0, 7);
    script->AddBlockInput(kKzFromStart, 0);
    // Visitors 0 to 2 do not greet a hero who already has flag 373, which VisitorGift sets.
    if (code <= 2 && Flag(373)) {
        greetingPending = 0;
    }
    if (greetingPending == 1) {
        greetingPending = 0;
        if (kGreetings[code] != 0) {
            script->AddSay(kKzAfterPrevious, 500, tree220, 3, kLine, kGreetings[code], nullptr);
        }
    }
    const bool skilled = services->heroStats != nullptr && services->heroStats->HasSkills12And13();
    // The menu is only for a hero with both skills and flag 539 clear. Its reply 93 sets that
    // flag, so the next talk goes straight to the topic.
    if (!skilled || Flag(539)) {
        script->AddUnblockInput(kKzAfterPrevious, 1000, 1);
        AddCode(script, kKzAfterPrevious, 0, kGiftAndTopic, nullptr);
    } else {
        AddCode(script, kKzAfterPrevious, 1000, kGift, nullptr);
        script->AddUnblockInput(kKzAfterPrevious, 1000, 1);
        script->AddConversation(kKzAfterPrevious, 0, tree220, 3, kAct, 0, TalkHook(OnVisitorMenu), 0);
    }
    script->Start();
}

// Gives the one-time gift, marks the visit and returns the topic for OpenVisitorTopic. The topic
// is kept in the room as well, and is returned even when no script can be made.
int32_t KzStage220Room::VisitorGift() {
    const int32_t code = std::clamp(state.visitor, 0, kLastVisitor);
    topic = kTopics[code];
    KzScript* script = NewScript(15);
    if (script == nullptr) {
        return topic;
    }
    KzHeroStats* stats = services->heroStats;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPreloadSound(kKzAfterPrevious, 0, 60214);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    if (!Flag(373)) {
        // Set before the script runs, so a second talk cannot hand out the item again.
        SetFlag(373, true);
        int32_t condition = 10;
        if (stats != nullptr && stats->IsClass3() != 0) {
            SetFlag(374, true);
            script->AddAtom(kKzAfterPrevious, 0, kGiveItem, KzScriptInt(101184), {}, {}, {}, {});
            topic = 77;
        } else if (stats != nullptr && (stats->GetClassMask() & 15) == 4) {
            script->AddAtom(kKzAfterPrevious, 0, kGiveItem, KzScriptInt(101155), {}, {}, {}, {});
            script->AddPlaySample(kKzWithPrevious, 0, 60214, 1.0, 0);
            condition = 11;
        } else {
            script->AddAtom(kKzAfterPrevious, 0, kGiveItem, KzScriptInt(101184), {}, {}, {}, {});
            script->AddPlaySample(kKzWithPrevious, 0, 60214, 1.0, 0);
        }
        script->AddSay(kKzAfterPrevious, 0, tree220, 6, kLine, condition, nullptr);
    }
    SetFlag(373, true);
    SetFlag(374, true);
    // Indexed by visitor: 3 to 6 have flags 375 to 378, and 0 means there is no flag to set.
    static constexpr int32_t kVisited[kLastVisitor + 1] = {0, 0, 0, 375, 376, 377, 378, 0};
    if (kVisited[code] != 0) {
        SetFlag(kVisited[code], true);
    }
    script->Start();
    return topic;
}

void KzStage220Room::OpenVisitorTopic(int32_t t) {
    if (visitorPage != nullptr) {
        KzConversationPage* open = visitorPage;
        // Cleared before the old page is ended, so nothing that runs during the end still finds it
        // here.
        visitorPage = nullptr;
        services->EndConversation(open);
    }
    visitorPage = Talk(tree220, 3, kLine, t, OnVisitorTalk, t != 77 ? 1 : 0);
}

int32_t KzStage220Room::OnVisitorMenu(KzConversationHookArgs* args, int32_t reason) {
    KzStage220Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    if (reason == kKzTalkEnds) {
        // The page is gone after this, and OpenVisitorTopic must not try to end it again.
        room->visitorPage = nullptr;
        return 1;
    }
    if (reason != kKzTalkChosen || args->noun != 3 || args->verb != kAct) {
        return 1;
    }
    if (args->condition == 92) {
        room->visitorTopicShown = 1;
        // The number is clamped first, because it is used as an index into kTopics.
        room->OpenVisitorTopic(kTopics[std::clamp(room->state.visitor, 0, kLastVisitor)]);
    } else if (args->condition == 93) {
        room->services->HeroReactAndSay(room->tree220, 3, 38, 0, nullptr, 0);
        room->SetFlag(539, true);
    }
    return 1;
}

// Serves the topic pages. It sets the flags of two replies, holds back those meant for class 3,
// marks the last visitor's topic as shown and starts the attack when his conversation ends.
int32_t KzStage220Room::OnVisitorTalk(KzConversationHookArgs* args, int32_t reason) {
    KzStage220Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    KzHeroStats* stats = room->services->heroStats;
    if (args->noun == 3) {
        if (reason == kKzTalkChosen && args->verb == kAct && args->condition == 93) {
            room->services->HeroReactAndSay(room->tree220, 3, 38, 0, nullptr, 0);
            room->SetFlag(539, true);
            return 1;
        }
        if (reason == kKzTalkChosen && args->verb == 29 && args->condition == 29) {
            if (stats != nullptr) {
                // GuardAct reads this flag and opens its own page for it.
                stats->AwardFlag(371);
            }
            return 1;
        }
        if (reason == kKzTalkOffer && args->verb == 29 && (args->condition == 37 || args->condition == 49)) {
            // Replies 37 and 49 are shown to class 3 only; without stats they stay hidden.
            return stats != nullptr && stats->IsClass3() != 0 ? 1 : 0;
        }
    }
    if (args->noun == 5 && reason == kKzTalkLineEnded) {
        if (room->state.visitor == 7) {
            room->visitorTopicShown = 1;
            return 1;
        }
        return 0;
    }
    if (reason == kKzTalkEnds) {
        room->visitorPage = nullptr;
        // Only after visitor 7, and only if the scene has not played yet: a running timer or a set
        // flag 380 shows that he has already been struck down.
        if (room->state.visitor == 7 && room->state.visitorTimerOn == 0 && !room->Flag(380)) {
            room->StartAttackScene();
        }
    }
    return 1;
}

// Queues the scene as a chain: the visitor is stilled and the attacker shown, the attacker walks
// to entry 39 and throws, the visitor lies down and his timer starts, the attacker goes. Input is
// blocked until the chain has ended.
void KzStage220Room::StartAttackScene() {
    SetFlag(379, true);
    // An attacker made earlier is used again, so there is only one.
    if (attacker == nullptr) {
        attacker = services->CreateMonster(31, Name(9), 33, nullptr);
        if (attacker != nullptr) {
            attacker->SendProperty8(2.0);
        }
    }
    KzScript* script = NewScript(20);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (services->heroStats != nullptr && services->heroStats->IsClass3() != 0) {
        AddCode(script, kKzAfterPrevious, 0, kWarning, nullptr);
        script->AddNoOp(kKzWithPrevious, 1000);
    }
    if (visitor != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 0, visitor, 25, -1);
    }
    // The guard is passed as a mark, not as someone to act on: RunCode compares the target with
    // guard17 and shows the attacker when they match.
    AddCode(script, kKzAfterPrevious, 0, kVisitorStill, guard17);
    script->AddSay(kKzAfterPrevious, 0, tree220, 3, kLine, 64, nullptr);
    if (attacker != nullptr) {
        script->AddWalkToEntryFacing(kKzWithPrevious, 1700, attacker, 39, 0);
    }
    if (hero != nullptr) {
        script->AddAnimate(kKzWithPrevious | kKzDetached, 300, hero, 30, 3);
    }
    AddCode(script, kKzAfterPrevious, 0, kThrow, nullptr);
    AddCode(script, kKzAfterPrevious, 500, kVisitorLiesDown, nullptr);
    if (attacker != nullptr) {
        script->AddStopAction(kKzAfterPrevious, 500, attacker);
    }
    AddCode(script, kKzAfterPrevious, 1000, kAttackerGoes, nullptr);
    if (hero != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 500, hero, 30, 4);
        script->AddStopAction(kKzAfterPrevious, 0, hero);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, -1);
    script->Start();
}

void KzStage220Room::EscortToHall() {
    if (escort == nullptr) {
        escort = services->CreateNpc(69, "guard", 33, nullptr);
        if (escort != nullptr) {
            escort->SendProperty8(2.0);
        }
    }
    KzScript* script = services->CreateScript(10);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (escort != nullptr && hero != nullptr) {
        script->AddApproach(kKzAfterPrevious, 0, escort, hero);
    }
    script->AddSay(kKzAfterPrevious, 0, tree220, 2, kLine, 69, nullptr);
    script->AddRoomChange(kKzAfterPrevious, 0, kHalls, 0, 0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

uint32_t KzStage220Room::OnStreetAtom(KzScriptAtom* atom) {
    KzStage220Room* room = Current();
    // Codes outside this range belong to the engine and run its own step, as does every code when
    // there is no room. A code added for the room must lie between kNothing and kNextMorning.
    if (room == nullptr || atom->code < kNothing || atom->code > kNextMorning) {
        return atom->Execute();
    }
    return room->RunCode(atom);
}

uint32_t KzStage220Room::RunCode(KzScriptAtom* atom) {
    switch (atom->code) {
    case kGiftAndTopic:
        // The gift is given first, as the call inside runs before the topic opens and can change
        // it to 77.
        OpenVisitorTopic(VisitorGift());
        break;
    case kVisitorLeaves:
        if (visitor != nullptr) {
            if (KzSceneModel* model = visitor->SceneModel()) {
                model->Hide();
            }
            // With the hook gone, the hidden visitor no longer passes events to the room's filter.
            visitor->notifyHook = nullptr;
        }
        state.visitorGone = 1;
        state.visitor = 0;
        break;
    case kVisitorShows:
        if (visitor != nullptr) {
            if (KzSceneModel* model = visitor->SceneModel()) {
                model->Show();
            }
        }
        break;
    case kThrow:
        if (attacker != nullptr) {
            double heading = 0.0;
            KzVector at{};
            services->GetEntryPoint(39, &at, &heading, nullptr);
            attacker->FaceHeading(heading);
            // The fourth point is kept for the throw; the rope effects use the first three.
            services->GetEntryPoint(6, &gLinePoints[3], nullptr, nullptr);
            if (services->spells != nullptr) {
                services->spells->LaunchProjectile(attacker, 101112, &gLinePoints[3].x, 0, 0);
            }
        }
        break;
    case kVisitorLiesDown:
        // Comes together with the timer started below. While that runs, NightCatch holds back and
        // the hero has time to help or report.
        SetFlag(380, true);
        if (visitor != nullptr) {
            if (KzScript* script = services->CreateScript(5)) {
                script->AddAnimate(kKzFromStart, 0, visitor, 22, -1);
                script->AddCommand(kKzAfterPrevious, 0, visitor, 285, nullptr);
                script->Start();
            }
        }
        StartVisitorTimer();
        break;
    case kWarning:
        services->ShowMessageText2(tree220, 6, kLine, 65, 1);
        break;
    case kVisitorStill:
        if (visitor != nullptr) {
            visitor->SetMotion(0);
        }
        if (atom->target.p == guard17 && attacker != nullptr) {
            if (KzSceneModel* model = attacker->SceneModel()) {
                model->Show();
            }
        }
        break;
    case kAttackerGoes:
        if (attacker != nullptr) {
            attacker->ExecuteCommand(KzCommand{25, 0, 0, nullptr}, 0);
        }
        break;
    case kEscort:
        EscortToHall();
        break;
    case kGift:
        VisitorGift();
        break;
    case kGiveItem:
        if (services->inventory != nullptr) {
            // The item number is the integer that VisitorGift put into the step.
            services->inventory->Add(atom->target.i, 1, KzInventoryMgr::kHero);
        }
        break;
    case kFade:
        services->StartFadeSteps(2000, nullptr, 0);
        break;
    case kNextMorning:
        services->SetTime(atom->target.i, 6, -1, -1);
        break;
    default:
        break;
    }
    return kKzAtomDone;
}
