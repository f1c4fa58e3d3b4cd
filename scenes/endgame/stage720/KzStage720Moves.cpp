// Room 720's moves: each frame the pending walk, the plank rides, the rock,
// the hero's sequence state and the arm; and the scripts that begin and end
// each sequence.
#include "scenes/endgame/stage720/KzStage720Keys.h"
#include "scenes/endgame/stage720/KzStage720Room.h"

#include "game/scene/KzSpellEffects.h"
#include "scenes/framework/KzEntryLocation.h"
#include "scenes/framework/KzHeldSound.h"
#include "scenes/framework/KzModule.h"

#include <cmath>

using namespace KzStage720Keys;

namespace {

// Without a game the frame lasts 0 ms, so timers and paths stand still.
double iFrameMs(KzRoomServices* services) {
    return services->game != nullptr ? static_cast<double>(services->game->frameTime) : 0.0;
}

} // namespace

// The arm comes after the sequence, so a throw that UpdateArm begins takes its first step on the
// next frame, with the timer still at 0.
void KzStage720Room::Update() {
    UpdateAmbience();
    const double dt = iFrameMs(services);
    // The steps below use hero without testing it, so this return is their guard; the ambience
    // goes on without him.
    if (hero == nullptr) {
        return;
    }
    UpdatePendingWalk();
    UpdateRides(dt);
    UpdateRock(dt);
    UpdateSequence(dt);
    UpdateArm(dt);
}

// Moves the position and nothing else. The hero's region is left as it was, which is why the
// sequences clear it before they move him and have it updated at the end.
void KzStage720Room::SetHero(const KzVector& at) {
    if (hero != nullptr) {
        hero->position = at;
    }
}

// pendingWalk holds an entry point number, 0 for none. The walk waits until no sequence is on and
// the hero has no running command, so it cannot cut into either.
void KzStage720Room::UpdatePendingWalk() {
    if (pendingWalk == 0 || state.sequence != kIdle || hero->RunningCommand() >= 0) {
        return;
    }
    // In these scripts the number given to NewScript is at least the number of steps added, five
    // here; keep it so when adding a step.
    KzScript* script = NewScript(5);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // The state is set by this step and also directly after Start, so the next frame cannot begin
    // a second walk before the step has run.
    script->AddSetInt(kKzAfterPrevious, 0, &state.sequence, kPendingWalk);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 250, hero, pendingWalk);
    script->AddSetInt(kKzAfterPrevious, 0, &state.sequence, kIdle);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
    // Walking on: the next trigger the walk crosses clears the entry.
    state.sequence = kPendingWalk;
}

// A trigger together with the right region starts a script that walks the hero to the plank; the
// script then sets state.ride, and from that frame on this method slides him and tilts the plank
// until EndRide takes over.
void KzStage720Room::UpdateRides(double dt) {
    KzFreeModel* p = plank;
    const auto start = [&](int32_t entry, int32_t ride, int32_t sound) {
        rideTimer = 0.0;
        KzScript* script = NewScript(7);
        if (script == nullptr) {
            return;
        }
        script->AddBlockInput(kKzFromStart, 0);
        script->AddCommand(kKzAfterPrevious, 0, hero, 28, nullptr);
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, entry);
        script->AddClearRegion(kKzAfterPrevious, 0, hero);
        // Property 0 is taken away for the ride and given back by the script in EndRide.
        script->AddSetProperty0(kKzAfterPrevious, 0, hero, 0);
        script->AddSetInt(kKzAfterPrevious, 0, &state.ride, ride);
        script->AddPlaySample(kKzAfterPrevious, 0, sound, 1.0, 0);
        script->Start();
    };
    // The trigger is used up before the ride starts; otherwise the hero, still standing in the
    // region, would start it again on the next frame.
    if (triggerA != 0 && hero->region == kLowerRideRegion) {
        triggerA = 0;
        start(kRideEntryA, 1, 60890);
    } else if (triggerB != 0 && hero->region == kUpperRideRegion) {
        triggerB = 0;
        start(kRideEntryB, 2, 60891);
    }
    if (state.ride == 1) {
        rideTimer += dt;
        // The height comes from the elapsed time, not from the last height, so frame length does
        // not matter: at 1500 of 3000 ms he is half way between z35 and z34.
        hero->position.z = z35 - rideTimer * (z35 - z34) / kRideMs;
        if (p != nullptr) {
            // Over 3000 ms this adds 0.29 kPi, so a plank that began at kPlankDown (0.38 kPi)
            // reaches 0.67 kPi before EndRide sets it to 0.65 kPi.
            p->angleX = state.plankAngle + kPi * rideTimer * 0.0000966667;
        }
        // A long frame can carry him past the end, so the height is clamped before the ride is
        // closed.
        if (hero->position.z <= z34) {
            hero->position.z = z34;
            EndRide(1);
        }
    } else if (state.ride == 2) {
        rideTimer += dt;
        hero->position.z = z36 - rideTimer * (z36 - z8) / kRideMs;
        if (p != nullptr) {
            // 3000 ms take off 0.27 kPi, which brings 0.65 kPi down to the 0.38 kPi of kPlankDown.
            p->angleX = state.plankAngle - kPi * rideTimer * 0.00009;
        }
        if (hero->position.z <= z8) {
            hero->position.z = z8;
            EndRide(2);
        }
    }
}

// Settles the plank and swaps the passable regions to match its tilt: ride 1 closes 1641 and 1606
// and opens 1650, 1651 and 1642, ride 2 does the reverse. The two lists have to stay mirror
// images.
void KzStage720Room::EndRide(int32_t which) {
    state.plankAngle = which == 1 ? kPlankUp : kPlankDown;
    if (KzFreeModel* p = plank) {
        p->angleX = state.plankAngle;
    }
    // Cleared before the script is asked for, so the slide stops even when no script can be had.
    state.ride = 0;
    KzScript* script = NewScript(10);
    if (script == nullptr) {
        return;
    }
    if (which == 1) {
        script->AddSoftBlockRegion(kKzFromStart, 0, 1641);
        script->AddSoftBlockRegion(kKzAfterPrevious, 0, 1606);
        script->AddUnblockRegion(kKzAfterPrevious, 0, 1650);
        script->AddUnblockRegion(kKzAfterPrevious, 0, 1651);
        script->AddUnblockRegion(kKzAfterPrevious, 0, 1642);
        script->AddPlaceAtEntryPosition(kKzAfterPrevious, 0, hero, kRideEndA);
        script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
        script->AddSetProperty0(kKzAfterPrevious, 0, hero, 1);
    } else {
        script->AddUnblockRegion(kKzFromStart, 0, 1641);
        script->AddUnblockRegion(kKzAfterPrevious, 0, 1606);
        script->AddSoftBlockRegion(kKzAfterPrevious, 0, 1650);
        script->AddSoftBlockRegion(kKzAfterPrevious, 0, 1651);
        script->AddSoftBlockRegion(kKzAfterPrevious, 0, 1642);
        script->AddPlaceAtEntryPosition(kKzAfterPrevious, 0, hero, kRideEntryLow);
        script->AddSetProperty0(kKzAfterPrevious, 0, hero, 1);
        // With the rock in state 1 the ride leads on to its launch: LaunchRock becomes the
        // script's callback, the hero turns to the upper end of the climb, and the region update
        // is left out.
        if (state.rockState == 1) {
            script->SetCallback(LaunchRock);
            script->AddFaceEntry(kKzAfterPrevious, 0, hero, kClimbUpperEntry, 0);
        } else {
            script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
        }
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// State 1 rocks the rock to and fro with a rolling sound, state 2 flies it along its path, and in
// other states it is left alone.
void KzStage720Room::UpdateRock(double dt) {
    KzFreeModel* r = rock;
    if (r == nullptr) {
        return;
    }
    if (state.rockState == 1) {
        // The null test keeps this to one looping sound; if creating it fails, the next frame
        // tries again.
        if (rolling == nullptr) {
            rolling = services->CreateSound(kRollingSound, 0);
            if (rolling != nullptr) {
                rolling->Channel().keep = 1;
                rolling->SetLoops(-1);
                rolling->SetPosition(&r->position, 0, 0, 0);
                rolling->Play();
            }
        }
        // The tilt swings between 0.425 and 0.525 kPi at 0.0004 kPi per ms, about 250 ms each way.
        // The direction flips just outside the limits and holds in between, so the rock does not
        // jitter at an edge.
        r->angleY += (rocking == 0 ? 1.0 : -1.0) * kPi * 0.0004 * dt;
        if (r->angleY > 0.525 * kPi) {
            rocking = 1;
        } else if (r->angleY < 0.425 * kPi) {
            rocking = 0;
        }
    } else if (state.rockState == 2) {
        KzDeleteSound(rolling);
        const KzVector resting(state.rock[0], state.rock[1], state.rock[2]);
        // Worked out afresh from the resting place and the elapsed time, so frame length does not
        // bend the path; the min keeps a long last frame from going past its end.
        r->position = PathPoint(resting, rockVelocity, acceleration, std::min(rockTimer, kRockFlightMs));
        rockTimer += dt;
        // It lands once it comes down to the plank's height, or at the end
        // of its path (which is the landing point) whatever the map.
        const bool falling = rockVelocity.z + acceleration.z * rockTimer < 0.0;
        // Height counts once the rock is falling: a rock that starts at or below z35 would
        // otherwise land on its first frame.
        if ((falling && r->position.z <= z35) || rockTimer >= kRockFlightMs) {
            LandRock();
        }
    }
}

// Ends the rock's flight and begins the hero's: the plank tips up, the rock is fixed at its
// landing point, and the script puts the hero into kLaunch, which UpdateSequence carries out.
void KzStage720Room::LandRock() {
    state.plankAngle = kPlankUp;
    if (KzFreeModel* p = plank) {
        p->angleX = state.plankAngle;
    }
    state.rockState = 0;
    // Both ride regions are on this list, whereas EndRide leaves one of the two unblocked.
    for (int32_t region : {1641, 1650, 1651, 1642}) {
        Soft(region);
    }
    if (KzFreeModel* r = rock) {
        r->position = landing;
        r->angleX += kPi / 4.0;
    }
    rockTimer = 0.0;
    // kLaunch counts from this timer; a value left by an earlier sequence would start the throw
    // part way or end it at once.
    sequenceTimer = 0.0;
    if (KzScript* script = NewScript(5)) {
        script->AddSetInt(kKzFromStart, 0, &state.sequence, kLaunch);
        script->AddClearRegion(kKzAfterPrevious, 0, hero);
        script->AddSetProperty0(kKzAfterPrevious, 0, hero, 0);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 27, -1);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 27, -1);
        script->Start();
    }
    if (Sound* thud = services->CreateSound(60501, 0)) {
        thud->Channel().keep = 0;
        thud->Play();
    }
}

// Runs one step of the current sequence. The sequences share sequenceTimer, so whatever starts a
// timed one has to zero it first. States without a case, such as kArmWalk and kDescentWalk, do
// nothing here, because a script is walking the hero then.
void KzStage720Room::UpdateSequence(double dt) {
    double& t = sequenceTimer;
    switch (state.sequence) {
    case kLaunch:
        // The end is tested before the move, so the hero is put exactly on the target however long
        // the last frame was.
        if (t >= kLaunchMs) {
            SetHero(launchTarget);
            // Set at once as well as by the script: with the timer back at 0, a frame that still
            // saw kLaunch would begin the flight again.
            state.sequence = kIdle;
            if (KzScript* script = NewScript(4)) {
                script->AddSetInt(kKzFromStart, 0, &state.sequence, kIdle);
                script->AddSetProperty0(kKzAfterPrevious, 0, hero, 1);
                script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                script->Start();
            }
            t = 0.0;
            return;
        }
        SetHero(PathPoint(launchStart, launchVelocity, acceleration, t));
        t += dt;
        return;
    case kArmThrow:
        if (t >= kThrowMs) {
            state.sequence = kIdle;
            if (KzScript* script = NewScript(7)) {
                script->AddSetInt(kKzFromStart, 0, &state.sequence, kIdle);
                script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
                script->AddSetProperty0(kKzAfterPrevious, 0, hero, 1);
                // The landing is exact through this step, not through SetHero as in kLaunch.
                script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, kThrowEndEntry, 0);
                script->AddCommand(kKzAfterPrevious, 500, hero, 28, nullptr);
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                script->Start();
            }
            t = 0.0;
            return;
        }
        SetHero(PathPoint(throwStart, throwVelocity, acceleration, t));
        t += dt;
        return;
    case kClimb:
        UpdateClimb(dt);
        return;
    case kFall: {
        // With no starting velocity the hero drops from fallStart under the room's acceleration
        // alone, until he reaches height 0.
        KzVector at = PathPoint(fallStart, KzVector(), acceleration, t);
        t += dt;
        if (at.z <= 0.0) {
            at.z = 0.0;
            // kLying puts the hero back at fallStart on each frame, so its height has to become 0
            // as well or he would jump up to where he fell from.
            fallStart.z = 0.0;
            SetHero(at);
            hero->heading = 2.5;
            state.sequence = kLying;
            if (KzScript* script = NewScript(8)) {
                script->AddSetInt(kKzFromStart, 0, &state.sequence, kLying);
                script->AddAnimate(kKzAfterPrevious, 0, hero, 69, -1);
                script->AddSetInt(kKzAfterPrevious, 1000, &state.sequence, kIdle);
                script->AddSetProperty0(kKzAfterPrevious, 0, hero, 1);
                script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
                // Gives back the hold that StartClimb took with -1; EndClimb does the same for a
                // climb without a fall.
                script->AddHoldRoom(kKzAfterPrevious, 0, 1);
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                script->AddNoticeMessage(kKzAfterPrevious, 0, 99, 0, -1);
                script->Start();
            }
            return;
        }
        SetHero(at);
        return;
    }
    case kLying:
        SetHero(fallStart);
        return;
    case kRopeOut:
    case kRopePull:
    case kRopeUpBegins:
    case kRopeDownBegins:
    case kRopeUp:
    case kRopeDown:
        UpdateRope(dt);
        return;
    case kDescent: {
        // Half the room's acceleration: the glide falls slower.
        const KzVector half = acceleration.Multiply(0.5);
        // StartDescent works out descentVelocity with this same halved acceleration. Change the
        // factor in both places, or the path no longer leads to the target.
        KzVector at = PathPoint(descentStart, descentVelocity, half, t);
        t += dt;
        // The time limit ends a path that does not come down to height 0; in both cases the hero
        // is set on the target.
        if (at.z <= 0.0 || t > 2.0 * kDescentMs) {
            // Undoes the motion rate that StartDescent gave him for the glide.
            hero->motion.rate = 0.0;
            hero->motion.movement = 0.0;
            SetHero(descentTarget);
            state.sequence = kIdle;
            if (KzScript* script = NewScript(5)) {
                script->AddSetInt(kKzFromStart, 0, &state.sequence, kIdle);
                script->AddAnimate(kKzAfterPrevious, 0, hero, 66, 5);
                script->AddSetProperty0(kKzAfterPrevious, 0, hero, 1);
                script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                script->Start();
            }
            return;
        }
        SetHero(at);
        return;
    }
    case kFlightReady:
        // Keeps the spell's effect off while he walks to the starting place; SetUpFlight turns it
        // on.
        hero->SetSpellEffect(kFlightSpell, 0);
        return;
    case kFlightSetUp:
        // Lasts a single frame, since SetUpFlight itself moves the state on to kFlightRise or
        // kFlightCross.
        SetUpFlight();
        return;
    case kFlightRise:
    case kFlightCross:
        UpdateFlight(dt);
        return;
    default:
        return;
    }
}

// Brings the hero to the arm and hands over to ArmLaunch as the last step, when his property 0 and
// region have already been cleared and the arm can carry him.
void KzStage720Room::ArmRideScript() {
    KzScript* script = NewScript(8);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddCommand(kKzAfterPrevious, 0, hero, 28, nullptr);
    script->AddSetInt(kKzAfterPrevious, 2, &state.sequence, kArmWalk);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, kArmRideEntry, 0);
    script->AddSetProperty0(kKzAfterPrevious, 0, hero, 0);
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 35, -1);
    script->AddCall(kKzAfterPrevious, 0, ArmLaunch);
    script->Start();
}

// Runs as a script step without an object, so it looks the room up through Current(). Setting
// armState to 1 is what makes UpdateArm swing the arm and take the hero along.
uint32_t KzStage720Room::ArmLaunch(KzScriptAtom*) {
    KzStage720Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    if (room->services->game != nullptr) {
        room->services->game->pendingView = 0;
    }
    room->PlaceHeroOnArm();
    room->state.armState = 1;
    if (Sound* swing = room->services->CreateSound(61010, 0)) {
        swing->Channel().keep = 0;
        swing->Play();
    }
    return 1;
}

// The arm's tip: its local point (296.4, 0, 0) scaled and turned by the
// arm's tilt (about its own y axis) and heading (about z).
void KzStage720Room::PlaceHeroOnArm() {
    KzFreeModel* a = arm;
    if (a == nullptr || hero == nullptr) {
        return;
    }
    const double length = 296.4 * a->scale;
    // At a tilt of 0 the tip lies the full length away at the arm's own height; at a tilt of kPi /
    // 2 it is straight above the arm's position.
    const double reach = length * std::cos(a->angleY);
    const KzVector tip(a->position.x + reach * std::cos(a->heading),
                       a->position.y + reach * std::sin(a->heading),
                       a->position.z + length * std::sin(a->angleY));
    // The foot offset is taken off so that position.z plus footOffset equals the height of the
    // tip.
    SetHero(KzVector(tip.x, tip.y, tip.z - hero->motion.footOffset));
}

// State 1 swings the arm up with the hero on its tip, state 2 lets it sink back four times slower
// without him, and state 0 is rest.
void KzStage720Room::UpdateArm(double dt) {
    KzFreeModel* a = arm;
    if (a == nullptr) {
        return;
    }
    if (state.armState == 1) {
        a->angleY += kPi * 0.0004 * dt;
        PlaceHeroOnArm();
        if (a->angleY > armUpper) {
            state.armState = 2;
            // The hero was moved to the tip just above, so the throw starts where he is and he
            // does not jump. The velocity is made for kThrowMs, the time after which kArmThrow
            // ends.
            throwStart = hero->position;
            throwVelocity = LaunchVelocity(throwStart, entry13, acceleration, kThrowMs);
            sequenceTimer = 0.0;
            state.sequence = kArmThrow;
        }
    } else if (state.armState == 2) {
        a->angleY -= kPi * 0.0001 * dt;
        if (a->angleY < armLower) {
            state.armState = 0;
            // The overshoot of the last frame is removed, so that the next swing starts from the
            // same tilt.
            a->angleY = armLower;
        }
    }
}

// The climb along the line between entry points 11 and 5 (direction 1 up).
void KzStage720Room::StartClimb(int32_t direction) {
    KzLocation upper;
    KzLocation lower;
    // Both ends are looked up before anything is changed, so a missing entry point leaves the room
    // as it was.
    if (!KzEntryLocation(services, kClimbUpperEntry, upper) ||
        !KzEntryLocation(services, kRockEntry, lower)) {
        return;
    }
    climbDirection = direction != 0 ? 1 : 0;
    // Scaled to cover the whole line in 10000 ms whatever its length; after 5000 ms the hero is
    // half way.
    climbVelocity = climbDirection != 0 ? upper.position.Subtract(lower.position).Multiply(1.0 / 10000.0)
                                        : lower.position.Subtract(upper.position).Multiply(1.0 / 10000.0);
    KzScript* script = NewScript(5);
    if (script == nullptr) {
        return;
    }
    // The callback casts the line and starts the sequence: kRopeOut, kRopePull, then kClimb.
    script->SetCallback(ClimbStart);
    script->AddBlockInput(kKzFromStart, 0);
    // Pairs with the hold of 1 in EndClimb or in the fall; a new way out of the climb needs one
    // too.
    script->AddHoldRoom(kKzAfterPrevious, 0, -1);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero,
                                   climbDirection != 0 ? kRockEntry : kClimbUpperEntry);
    script->AddFaceEntry(kKzAfterPrevious, 0, hero, climbDirection != 0 ? kClimbUpperEntry : kRockEntry, 0);
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    script->Start();
}

uint32_t KzStage720Room::ClimbStart(KzScriptAtom*) {
    KzStage720Room* room = Current();
    if (room == nullptr || room->hero == nullptr) {
        return 1;
    }
    KzHero* hero = room->hero;
    // The line leaves from a point 4 units above the hero's position; kRopePull later lowers that
    // end towards him.
    const KzVector from(hero->position.x - 1.0, hero->position.y, hero->position.z + 4.0);
    const KzVector to = room->climbDirection != 0 ? room->climbUpper : room->entry11;
    if (room->services->spells != nullptr) {
        room->services->spells->SendCastStart(from, to, 3, 15.0);
    }
    hero->SetRegionMode(0);
    // Place of the last skill try that succeeded. UpdateClimb asks for the next one more than 10
    // units from here.
    room->checkpoint = hero->position;
    room->sequenceTimer = 0.0;
    room->state.sequence = kRopeOut;
    return 1;
}

// Used as a step in EndClimb and FinishRope, so that the drop is sent at its place among the
// animations.
uint32_t KzStage720Room::CastDropAction(KzScriptAtom*) {
    KzStage720Room* room = Current();
    if (room != nullptr && room->services->spells != nullptr) {
        room->services->spells->SendCastDrop();
    }
    return 1;
}

// Moves the hero along the line by elapsed time and tests his skill on the way. Failing at the
// start ends the climb where he stands; failing later makes him fall, unless he is nearly at the
// end.
void KzStage720Room::UpdateClimb(double dt) {
    double& t = sequenceTimer;
    KzHeroStats* stats = services->heroStats;
    bool failedFirst = false;
    // A timer of exactly 0 marks the start of the climb, and missing stats count as a failed try.
    if (t == 0.0 && (stats == nullptr || stats->TrySkill(10, 350, 0) == 0)) {
        SayRoom(67, 8, 17);
        failedFirst = true;
    } else {
        SetHero((climbDirection != 0 ? entry11 : climbUpper).Add(climbVelocity.Multiply(t)));
        t += dt;
    }
    const KzVector& at = hero->position;
    // The ends are told by x alone: the way up runs towards smaller x, so reaching or passing
    // climbUpper.x ends it, and entry11.x ends the way down.
    if (failedFirst || (climbDirection != 0 && at.x <= climbUpper.x) ||
        (climbDirection == 0 && at.x >= entry11.x)) {
        EndClimb(failedFirst);
        return;
    }
    if (services->Distance(at, checkpoint) > 10.0) {
        if (stats != nullptr && stats->TrySkill(10, 350, 0) != 0) {
            checkpoint = at;
            return;
        }
        // Within 8 units of the end a failed try does not drop him. The checkpoint stays where it
        // was, so the next frame tries again until he succeeds or arrives.
        const bool farFromEnd = climbDirection != 0 ? at.x > climbUpper.x + 8.0 : at.x < entry11.x - 8.0;
        if (farFromEnd) {
            // He falls from a point 4 units aside in x and y at the same height, not from the line
            // itself.
            fallStart = KzVector(at.x + 4.0, at.y + 4.0, at.z);
            t = 0.0;
            state.sequence = kFall;
            if (KzScript* script = NewScript(7)) {
                script->AddSetInt(kKzFromStart, 0, &state.sequence, kFall);
                script->AddAnimate(kKzAfterPrevious, 0, hero, 2, 6);
                script->Start();
            }
        }
    }
}

// Closes a climb that ended without a fall: the line is dropped, and the region, property 0, room
// hold and input are given back.
void KzStage720Room::EndClimb(bool failedFirst) {
    state.sequence = kIdle;
    KzScript* script = NewScript(10);
    if (script == nullptr) {
        return;
    }
    script->AddSetInt(kKzFromStart, 0, &state.sequence, kIdle);
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 63, 1);
    // After a climb down that went well he keeps his heading; otherwise he turns to entry point
    // 11.
    if (climbDirection != 0 || failedFirst) {
        script->AddFaceEntry(kKzAfterPrevious, 0, hero, kRockEntry, failedFirst ? 1 : 0);
    }
    script->AddAnimate(kKzAfterPrevious, 0, hero, 56, 0);
    script->AddCall(kKzAfterPrevious, 0, CastDropAction);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 56, 2);
    script->AddSetProperty0(kKzAfterPrevious, 0, hero, 1);
    script->AddHoldRoom(kKzAfterPrevious, 0, 1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The cast is not checked at run time, so the callers depend on the hero's attached effect being a
// cast effect. Null comes back when there is no hero or no effect.
KzCastEffect* KzStage720Room::Rope() const {
    return hero != nullptr ? static_cast<KzCastEffect*>(hero->attachedEffect) : nullptr;
}

// The rope between entry points 38 and 39: from the lower end up, or from
// the upper end down.
void KzStage720Room::StartRope() {
    KzLocation low;
    KzLocation high;
    if (hero == nullptr || !KzEntryLocation(services, kRopeLowEntry, low) ||
        !KzEntryLocation(services, kRopeHighEntry, high)) {
        return;
    }
    const KzVector raised(high.position.x, high.position.y, high.position.z + 7.0);
    const bool below = hero->position.z < 15.0;
    ropeStart = below ? low.position : raised;
    ropeEnd = below ? raised : low.position;
    const KzVector span = ropeEnd.Subtract(ropeStart);
    const double length = std::sqrt(span.x * span.x + span.y * span.y + span.z * span.z);
    // The speed is 0.002 units per ms along the rope, so 20 units take 10000 ms. Two ends at the
    // same point give a zero velocity instead of a division by zero.
    ropeVelocity = length > 0.0 ? span.Multiply(0.002 / length) : KzVector();
    const double z = hero->position.z;
    if (z > 35.0) {
        SayRoom(67, 8, 4);
        return;
    }
    if (services->heroStats != nullptr) {
        services->heroStats->TrySkill(9, 300, 0);
    }
    KzScript* script = NewScript(9);
    if (script == nullptr) {
        return;
    }
    const bool up = z < 25.0;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, up ? kRopeLowEntry : kRopeHighEntry);
    script->AddFaceEntry(kKzAfterPrevious, 0, hero, up ? kRopeHighEntry : kRopeLowEntry, 0);
    // ropeEnd is a member, so its address stays good for as long as the room exists, however late
    // this step runs.
    script->AddLineEffectB(kKzAfterPrevious, 0, &ropeEnd, 3, up ? 5.0 : 0.0);
    script->AddPlaySample(kKzAfterPrevious, 0, 60620, 1.0, 0);
    if (up) {
        script->AddAnimate(kKzAfterPrevious, 0, hero, 56, 0);
        script->AddAnimate(kKzAfterPrevious, 1250, hero, 56, 2);
    }
    script->AddSay(kKzAfterPrevious | kKzDetached, 0, roomTree, 68, 101, up ? 0 : 5, nullptr);
    script->AddSetInt(kKzAfterPrevious, 0, &state.sequence, up ? kRopeUpBegins : kRopeDownBegins);
    script->Start();
}

// The line of the climb and of the rope: our line effect is going out
// (state 1) until it reaches its end (state 4); it rests from then on,
// which is when the sequences take it up.
void KzStage720Room::UpdateRope(double dt) {
    double& t = sequenceTimer;
    KzCastEffect* line = Rope();
    const int32_t lineState = line != nullptr ? line->state : 0;
    switch (state.sequence) {
    case kRopeOut:
        // On the frame the line first reports its end, just the sound is played; the next frame
        // finds lastRopeState equal and goes on to the pull. With no line the state is 0, which
        // also goes on instead of waiting.
        if (lineState == KzCastEffect::kReached && lastRopeState != KzCastEffect::kReached) {
            if (KzScript* script = NewScript(1)) {
                script->AddPlaySample(kKzFromStart, 0, 60620, 1.0, 0);
                script->Start();
            }
        } else if (lineState != KzCastEffect::kGoing) {
            state.sequence = kRopePull;
            t = 0.0;
            if (KzScript* script = NewScript(2)) {
                script->AddSetInt(kKzFromStart, 0, &state.sequence, kRopePull);
                script->AddAnimate(kKzAfterPrevious, 0, hero, 56, 0);
                script->Start();
            }
        }
        lastRopeState = lineState;
        return;
    case kRopePull: {
        // Falls from 3.5 to 0 in 700 ms, drawing the near end of the line down to the hero's
        // height.
        const double rise = 3.5 - 0.005 * t;
        if (line != nullptr) {
            line->first = KzVector(hero->position.x - 1.0, hero->position.y, hero->position.z + rise);
        }
        t += dt;
        if (rise <= 0.0) {
            // UpdateClimb takes a timer of 0 as the start of the climb, so without this the first
            // skill try would be skipped.
            t = 0.0;
            // Idle until the script sets kClimb, so that the hero is not moved during the
            // animations in between.
            state.sequence = kIdle;
            if (KzScript* script = NewScript(5)) {
                script->AddSetInt(kKzFromStart, 0, &state.sequence, kIdle);
                script->AddClearRegion(kKzAfterPrevious, 0, hero);
                script->AddAnimate(kKzAfterPrevious, 0, hero, 56, 2);
                script->AddAnimate(kKzAfterPrevious, 0, hero, 63, -1); // command 27 (animation) with 63
                script->AddSetInt(kKzWithPrevious, 1000, &state.sequence, kClimb);
                script->Start();
            }
        }
        return;
    }
    case kRopeUpBegins:
    case kRopeDownBegins: {
        const bool up = state.sequence == kRopeUpBegins;
        // The way up waits until the line has stopped going out; the way down needs no more than a
        // line to exist.
        if (line == nullptr || (up && lineState == KzCastEffect::kGoing)) {
            return;
        }
        if (!up) {
            line->first = ropeStart;
        }
        // From here on ropePosition is the point that travels along the rope, and the hero is
        // placed from it.
        ropePosition = hero->position;
        state.sequence = kIdle;
        if (KzScript* script = NewScript(6)) {
            script->AddSetInt(kKzFromStart, 0, &state.sequence, kIdle);
            script->AddSetProperty0(kKzAfterPrevious, 0, hero, 0);
            script->AddAnimate(kKzAfterPrevious, 0, hero, 35, -1);
            script->AddAnimate(kKzAfterPrevious, 0, hero, up ? 36 : 37, up ? -1 : 1);
            script->AddSetInt(kKzWithPrevious, 0, &state.sequence, up ? kRopeUp : kRopeDown);
            script->AddClearRegion(kKzAfterPrevious, 0, hero);
            script->Start();
        }
        return;
    }
    case kRopeUp:
        ropePosition = ropePosition.Add(ropeVelocity.Multiply(dt));
        // The travelling point began at the hero's own height, so hanging 7 below it would put him
        // under the lower end. It is moved up in steps of 10 ms first: on a vertical rope 7 units
        // take about 350 steps. The velocity test and the limit of 1000 keep the loop from running
        // on.
        for (int32_t guard = 0; ropePosition.z - 7.0 < ropeStart.z && ropeVelocity.z > 0.0 && guard < 1000;
             ++guard) {
            ropePosition = ropePosition.Add(ropeVelocity.Multiply(10.0));
        }
        SetHero(KzVector(ropePosition.x, ropePosition.y, ropePosition.z - 7.0));
        // Adding the 7 units again compares the point on the rope with ropeEnd, which was raised
        // by the same amount.
        if (hero->position.z + 7.0 >= ropeEnd.z) {
            FinishRope();
        }
        return;
    case kRopeDown:
        ropePosition = ropePosition.Add(ropeVelocity.Multiply(dt));
        // Going down he is placed on the travelling point itself, without the 7 units used on the
        // way up.
        SetHero(ropePosition);
        if (hero->position.z <= ropeEnd.z) {
            FinishRope();
        }
        return;
    default:
        return;
    }
}

void KzStage720Room::FinishRope() {
    if (services->regions != nullptr) {
        // The ride's script cleared the region, so it is looked up from his new position at once
        // rather than when the script reaches its update step.
        hero->region = services->regions->FindRegion(hero->position, hero->motion.footOffset);
    }
    state.sequence = kIdle;
    KzScript* script = NewScript(7);
    if (script == nullptr) {
        return;
    }
    script->AddSetInt(kKzFromStart, 0, &state.sequence, kIdle);
    script->AddSetProperty0(kKzAfterPrevious, 0, hero, 1);
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->AddCommand(kKzAfterPrevious, 0, hero, 28, nullptr);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 39, -1);
    script->AddCall(kKzWithPrevious, 1000, CastDropAction);
    script->AddUnblockInput(kKzWithPrevious, 0, 1);
    script->Start();
}

// The glide with item 130: the start and target entry points by where the
// hero stands and the view.
void KzStage720Room::StartDescent() {
    const KzVector& at = hero->position;
    int32_t start = 0;
    int32_t target = 0;
    if (at.x > -26.0) {
        // The first row whose bound lies above the hero's height wins, so the bounds have to rise
        // and the last row catches the rest. At height 40 the bound 27 fails and 53 fits: start
        // 13, target 30.
        static constexpr struct {
            double below;
            int32_t start, target;
        } kEast[] = {{27.0, 3, 33}, {53.0, 13, 30}, {65.0, 52, 33}, {1e300, 29, 30}};
        for (const auto& row : kEast) {
            if (at.z < row.below) {
                start = row.start;
                target = row.target;
                break;
            }
        }
    } else {
        static constexpr struct {
            double below;
            int32_t start, target;
        } kWest[] = {{30.0, 20, 26}, {35.0, 28, 24}, {46.5, 17, 26}, {49.5, 18, 24}, {75.0, 47, 26}};
        // This table has no row for the rest, so these values, chosen by the view, stand for
        // heights of 75 and up. At height 48 the row with 49.5 replaces them with 18 and 24.
        start = services->currentView == 1 ? 53 : 14;
        target = services->currentView == 1 ? 24 : 26;
        for (const auto& row : kWest) {
            if (at.z < row.below) {
                start = row.start;
                target = row.target;
                break;
            }
        }
    }
    KzLocation from;
    KzLocation to;
    if (!KzEntryLocation(services, start, from) || !KzEntryLocation(services, target, to)) {
        return;
    }
    descentStart = from.position;
    descentTarget = to.position;
    descentVelocity = LaunchVelocity(descentStart, descentTarget, acceleration.Multiply(0.5), kDescentMs);
    // Can be zeroed this early because kDescentWalk does not advance it; it starts to count when
    // the script sets kDescent.
    sequenceTimer = 0.0;
    KzScript* script = NewScript(10);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddSetInt(kKzAfterPrevious, 0, &state.sequence, kDescentWalk);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, start, 0);
    script->AddSay(kKzAfterPrevious | kKzDetached, 0, roomTree, 74, 130, 0, nullptr);
    script->AddSetProperty0(kKzAfterPrevious, 0, hero, 0);
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 8, -1);
    script->AddAnimate(kKzWithPrevious, 750, hero, 66, 4);
    script->AddSetInt(kKzWithPrevious, 0, &state.sequence, kDescent);
    script->Start();
    if (KzHero* h = hero) {
        h->motion.rate = 0.01;
    }
}

// The flight spell: the first place that matches sends the hero on a
// flight; elsewhere the spell proceeds (with a remark inside the cliff).
int32_t KzStage720Room::ChooseFlight() {
    // A result of 1 lets the spell go on as usual, 0 means that this room has dealt with it.
    if (hero == nullptr) {
        return 1;
    }
    const KzVector& at = hero->position;
    const int32_t view = services->currentView;
    const auto near = [&](int32_t entry, double within) {
        KzLocation loc;
        // An entry point that the map lacks counts as not near.
        return KzEntryLocation(services, entry, loc) && services->Distance(at, loc.position) < within;
    };
    struct iFlight {
        int32_t walk, target, noun, condition;
    };
    iFlight chosen{0, 0, 0, 0};
    bool viewChange = false;
    // The tests run in order and the first match wins, so nearness to entry point 9 goes before
    // the height bands. For example, in view 0 at x -40 and height 46.2, away from entries 9 and
    // 26, he walks to 22 and flies to 51.
    if (near(kFlightNearEntry, 20.0)) {
        chosen = {9, 49, 71, 0};
    } else if (view == 3 && at.x > -26.0 && at.z > 24.0 && at.z < 27.0) {
        chosen = {6, 43, 72, 0};
        viewChange = true;
    } else if (view == 0 && at.x > -26.0 && at.z > 41.0 && at.z < 49.0) {
        chosen = {13, 30, 68, 9};
    } else if (near(26, 15.0)) {
        chosen = {26, 20, 71, 0};
    } else if (view == 0 && at.x < -26.0 && at.z > 46.0 && at.z < 46.5) {
        chosen = {22, 51, 71, 8};
    } else if (view == 0 && at.x < -26.0 && at.z > 50.0 && at.z < 52.0) {
        chosen = {47, 14, 71, 8};
    } else if (at.x < -26.0 && at.z > 80.0) {
        chosen = {14, 47, 68, 5};
    } else if (view == 0 && at.x < -26.0 && at.z > 26.0 && at.z < 30.0) {
        chosen = {20, 26, 68, 9};
    } else {
        if (at.x > -100.0 && at.x < 115.0 && at.y < 100.0) {
            SayRoom(70, 154, 0);
        }
        return 1;
    }
    flightTarget = chosen.target;
    // The view change adds one step to the usual seven.
    KzScript* script = NewScript(viewChange ? 8 : 7);
    if (script == nullptr) {
        return 0;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // ArriveFlight gives this hold back.
    script->AddHoldRoom(kKzAfterPrevious, 0, -1);
    script->AddSetInt(kKzAfterPrevious, 0, &state.sequence, kFlightReady);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, chosen.walk);
    script->AddFaceEntry(kKzAfterPrevious, 0, hero, chosen.target, 0);
    if (viewChange) {
        script->AddCallWithValue(kKzAfterPrevious, 0, RoomAction, 112);
    }
    script->AddSetInt(kKzAfterPrevious, 500, &state.sequence, kFlightSetUp);
    script->AddSay(kKzAfterPrevious, 0, roomTree, chosen.noun, 154, chosen.condition, nullptr);
    script->Start();
    return 0;
}

// Fixes the direction and timing of the flight from where the hero stands once his walk is over,
// then picks the order of its two parts.
void KzStage720Room::SetUpFlight() {
    KzLocation target;
    if (!KzEntryLocation(services, flightTarget, target)) {
        // No such place in this map: the flight ends where it began.
        target.position = hero->position;
    }
    const KzVector& at = hero->position;
    // To a higher target he rises first and then crosses; otherwise he crosses first and then
    // sinks. Either way the crossing is done at the greater of the two heights.
    const bool higher = target.position.z > at.z;
    flightVertical = KzVector(0.0, 0.0, higher ? 0.005 : -0.005);
    const KzVector offset(target.position.x - at.x, target.position.y - at.y, 0.0);
    const double length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    flightDuration = 10.0 * length;
    // A target straight above or below gives a zero vector instead of a division by zero.
    flightHorizontal = length > 0.0 ? offset.Multiply(0.01 / length) : KzVector();
    sequenceTimer = 0.0;
    upkeepTimer = 0.0;
    nextUpkeep = 2000.0;
    state.sequence = higher ? kFlightRise : kFlightCross;
    if (KzScript* script = NewScript(3)) {
        script->AddSetInt(kKzFromStart, 0, &state.sequence, state.sequence);
        script->AddClearRegion(kKzAfterPrevious, 0, hero);
        script->AddSetMotion(kKzAfterPrevious, 0, hero, 9);
        script->Start();
    }
    hero->SetSpellEffect(kFlightSpell, 1);
}

void KzStage720Room::UpdateFlight(double dt) {
    KzLocation target;
    if (!KzEntryLocation(services, flightTarget, target)) {
        target.position = hero->position;
    }
    double& t = sequenceTimer;
    KzVector& at = hero->position;
    const double top = target.position.z;
    if (state.sequence == kFlightRise) {
        if (at.z < top) {
            at = at.Add(flightVertical.Multiply(dt));
        } else if (t > flightDuration) {
            ArriveFlight();
            return;
        } else if (t > 0.0) {
            at = at.Add(flightHorizontal.Multiply(dt));
            // Removes what the last rising step went over the target's height.
            at.z = top;
            t += dt;
        } else {
            // The timer stays at 0 while he rises; setting it to 1 starts the clock for the
            // crossing, which moves him from the next frame on.
            t = 1.0;
        }
    } else {
        if (t <= flightDuration) {
            at = at.Add(flightHorizontal.Multiply(dt));
        } else if (at.z > top) {
            at = at.Add(flightVertical.Multiply(dt));
            // He sinks straight down over the target, so x and y are held at its own.
            at.x = target.position.x;
            at.y = target.position.y;
        } else {
            ArriveFlight();
            return;
        }
        t += dt;
    }
    upkeepTimer += dt;
    if (upkeepTimer > nextUpkeep) {
        // The mark moves on instead of the timer going back to 0, so time over is not lost: an
        // upkeep at 2010 ms is followed by one after 4000 ms.
        nextUpkeep += 2000.0;
        if (services->heroStats != nullptr) {
            int32_t value = 0;
            services->heroStats->PrepareSpell(kFlightSpell, &value, 1);
        }
    }
}

// Puts the hero exactly on the target if the map has it, then gives back the room hold, region and
// input and turns off the effect that SetUpFlight turned on.
void KzStage720Room::ArriveFlight() {
    KzLocation target;
    if (KzEntryLocation(services, flightTarget, target)) {
        SetHero(target.position);
    }
    state.sequence = kIdle;
    if (KzScript* script = NewScript(6)) {
        script->AddSetInt(kKzFromStart, 0, &state.sequence, kIdle);
        script->AddSetMotion(kKzAfterPrevious, 0, hero, 0);
        script->AddHoldRoom(kKzAfterPrevious, 0, 1);
        script->AddSetProperty0(kKzAfterPrevious, 0, hero, 1);
        script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
    hero->SetSpellEffect(kFlightSpell, 0);
}
