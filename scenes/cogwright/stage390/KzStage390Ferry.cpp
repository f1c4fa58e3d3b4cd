// Room 390: riding the ferry, its stops at the landing stages, and the
// jumps into it from a stage and out of it onto one. Every jump follows
// start + V t - A t^2 / 2 (A the beach's gravity vector) and is aimed to
// land on its target after 450 ms.
#include "game/frame/KzGame.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzScript.h"
#include "scenes/cogwright/stage390/KzStage390Keys.h"
#include "scenes/cogwright/stage390/KzStage390Room.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cmath>

using namespace stage390;

namespace {

// Carries the hero between stage and ferry, and brings the ferry to a halt. BoardFerry and
// LeaveFerry work out the seat and the starting velocity, then StartJumpScript blocks input, turns
// the hero and raises a jump flag; from then on StepJumps moves him until his y passes the target.
// RideFerry holds him on the seat between the two jumps. The flags and the jump clock live in the
// beach record, and boatAtFarSide picks which pair of seat, stage and velocity is in use, so it
// must not change during a jump.
constexpr double kJumpTime = 450.0; // ms
// The same two angles as kNewBrakeFree and kNewBrakeSet in KzStage390Room.cpp. StepBrakeLever
// compares the lever's angleY with those, so both places have to change together.
constexpr double kReleased = 2.27;  // the brake lever about y, released
constexpr double kSet = 1.57;
constexpr int32_t kJumpAnimation = 78;

} // namespace

// Solves the flight equation for V. The gravity term added here is the one JumpPosition takes away
// again, so the two cancel at 450 ms and the hero is exactly at the target. A target 90 units off
// in y gives 90 / 450 = 0.2 units per ms.
KzVector KzStage390Room::JumpVelocity(const KzVector& from, const KzVector& to) const {
    return to.Subtract(from)
        .Add(gravityVector.ScaledBy(kJumpTime * kJumpTime / 2.0))
        .ScaledBy(1.0 / kJumpTime);
}

// Reads the shared clock beach->jumpTime. StepJumps adds the frame time after calling this, so a
// jump's first frame shows the start point itself.
KzVector KzStage390Room::JumpPosition(const KzVector& start, const KzVector& velocity) const {
    const double t = beach->jumpTime;
    return start.Add(velocity.ScaledBy(t)).Subtract(gravityVector.ScaledBy(t * t / 2.0));
}

// Runs after StepFerry in Update, so the seat follows the place the ferry has reached in this
// frame. It stands back while leavingJump is set, because StepJumps then owns the hero's position.
void KzStage390Room::RideFerry() {
    if (beach->heroAboard == 0 || beach->leavingJump != 0 || boat == nullptr || hero == nullptr) {
        return;
    }
    // The seat (2.5, 0, -15) turned with the ferry: about x, then y, then z.
    const double ax = boat->angleX;
    const double ay = boat->angleY;
    const double h = boat->heading;
    // On a level ferry with heading 0 the offset stays (2.5, 0, -15). With the tilt of -0.28 about
    // x it becomes about (2.5, -4.15, -14.42), so the hero leans with the boat.
    const KzVector rx(2.5, 15.0 * std::sin(ax), -15.0 * std::cos(ax));
    const KzVector ry(rx.x * std::cos(ay) + rx.z * std::sin(ay), rx.y,
                      -rx.x * std::sin(ay) + rx.z * std::cos(ay));
    const KzVector rz(ry.x * std::cos(h) - ry.y * std::sin(h), ry.x * std::sin(h) + ry.y * std::cos(h), ry.z);
    hero->position = boat->position.Add(rz);
}

// Works only on a moving ferry with the hero aboard; an empty ferry passes both stages.
// boatAtFarSide still names the stage it left, so 0 means that it is bound for the far one.
void KzStage390Room::StepLandingStages() {
    if (beach->boatMoving == 0 || beach->heroAboard == 0 || boat == nullptr || hero == nullptr) {
        return;
    }
    hero->heading = boat->heading;
    KzVector& p = boat->position;
    const bool farBound = beach->boatAtFarSide == 0;
    // The signal comes 8 units of x before the stop on both sides: -27 against -35 going out, -110
    // against -102 coming back. The y test keeps other parts of the circuit with the same x from
    // matching.
    const bool signal = farBound ? p.x < -27.0 && p.y > 280.0 : p.x > -110.0 && p.y < 175.0;
    const bool stop = farBound ? p.x < -35.0 && p.y > 280.0 : p.x > -102.0 && p.y < 175.0;
    if (signal && brakeSignal != nullptr) {
        brakeSignal->SetFrameWithSound(7, kSignalSound, 0);
    }
    if (!stop) {
        return;
    }
    if (!farBound) {
        p.x = std::min(p.x, -98.0);
    }
    if (brakeLever != nullptr) {
        brakeLever->angleY = kSet;
    }
    // The leg number is left alone, so the ferry sails on along the same leg when the brake is
    // released.
    beach->brakeSet = 1;
    beach->boatMoving = 0;
    // Turning the side over swaps the limits above for the next ride and decides which stage
    // LeaveFerry accepts.
    beach->boatAtFarSide = farBound ? 1 : 0;
    if (farBound) {
        RequestView(2);
    }
}

// Finds the seat from the heading alone, as for a level ferry, and aims the jump from the stage on
// the ferry's present side. StepJumps later reads the seat and the velocity as a pair.
void KzStage390Room::PrepareBoarding() {
    if (boat == nullptr) {
        return;
    }
    const double h = boat->heading;
    const KzVector seat(boat->position.x + 2.5 * std::cos(h), boat->position.y + 2.5 * std::sin(h),
                        boat->position.z - 15.0);
    if (beach->boatAtFarSide != 0) {
        farSeat = seat;
        farBoardVelocity = JumpVelocity(farStage, farSeat);
    } else {
        nearSeat = seat;
        nearBoardVelocity = JumpVelocity(nearStage, nearSeat);
    }
}

// Returns 1 when the ferry cannot be boarded and 0 once the jump has been set going. At the far
// stage the hero's height decides; at the near stage it is the ferry's own place.
int32_t KzStage390Room::BoardFerry(KzRoomEvent* event) {
    const bool atNearStage =
        boat->position.x > -119.0 && boat->position.x < -98.0 && boat->position.y < 172.0;
    const bool mayJump = hero != nullptr && ((beach->boatAtFarSide != 0 && hero->position.z < 10.0) ||
                                             (beach->boatAtFarSide == 0 && atNearStage));
    if (beach->boatMoving != 0 || !mayJump) {
        // The engine answers that the ferry is out of reach.
        event->distance = 1000000.0;
        return 1;
    }
    // The jump starts from the stage the boarding was prepared for.
    PrepareBoarding();
    const KzVector d = boat->position.Subtract(hero->position);
    // StepJumps writes the hero's position itself, so gravity must not pull at him as well. It
    // stays off for the whole ride and comes back when a leaving jump lands.
    hero->SetGravity(0);
    StartJumpScript(true, beach->boatAtFarSide != 0, std::atan2(d.y, d.x));
    return 0;
}

// Answers 0 in either case. The ferry must be at rest on the side asked for. Gravity needs no
// change here, since boarding switched it off.
int32_t KzStage390Room::LeaveFerry(bool farSide) {
    if (beach->boatMoving != 0 || (beach->boatAtFarSide != 0) != farSide || hero == nullptr ||
        boat == nullptr) {
        return 0; // refused, silently
    }
    if (farSide) {
        farLeaveVelocity = JumpVelocity(hero->position, farStage);
        // StepJumps starts the leaving jump from farSeat, so it takes the place the hero really
        // stands in, the same point the velocity was worked out from.
        farSeat = hero->position;
    } else {
        nearLeaveVelocity = JumpVelocity(hero->position, nearStage);
        nearSeat = boat->position.Subtract(KzVector(0.0, 0.0, 15.0));
    }
    StartJumpScript(false, farSide, -1.57);
    return 0;
}

// Without a script the jump flag is never raised, so no flight begins. The input blocked here is
// given back by the script that StepJumps starts on landing.
void KzStage390Room::StartJumpScript(bool boarding, bool farSide, double heading) {
    KzScript* script = services->CreateScript(6);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (boarding) {
        script->AddClearRegion(kKzAfterPrevious, 0, hero);
    }
    if (!boarding && farSide) {
        script->AddFaceEntry(kKzAfterPrevious, 0, hero, kFarStageEntry, 0);
    } else {
        script->AddFaceHeading(kKzAfterPrevious, 0, hero, heading);
    }
    script->AddAnimate(kKzAfterPrevious, 0, hero, kJumpAnimation, -1);
    // The flag goes up 500 ms into the animation, and StepJumps does nothing until then. The
    // script keeps a pointer into the beach record to do this.
    script->AddSetInt(kKzWithPrevious, 500, boarding ? &beach->boardingJump : &beach->leavingJump, 1);
    script->Start();
    beach->jumpTime = 0.0;
}

// A jump ends when y passes the target, not when 450 ms are over, so a long frame cannot carry the
// hero on beyond it.
void KzStage390Room::StepJumps(double ms) {
    if (hero == nullptr) {
        return;
    }
    const bool far = beach->boatAtFarSide != 0;
    if (beach->boardingJump == 1) {
        hero->position =
            far ? JumpPosition(farStage, farBoardVelocity) : JumpPosition(nearStage, nearBoardVelocity);
        beach->jumpTime += ms;
        const KzVector& seat = far ? farSeat : nearSeat;
        // Seen from the far stage the seat lies at a lower y, from the near stage at a higher one,
        // so the test changes direction with the side.
        if (far ? hero->position.y <= seat.y : hero->position.y >= seat.y) {
            beach->boardingJump = 0;
            hero->position = seat;
            if (KzScript* script = services->CreateScript(2)) {
                script->AddUnblockInput(kKzFromStart, 0, 1);
                script->AddFaceHeading(kKzAfterPrevious, 0, hero, boat != nullptr ? boat->heading : 0.0);
                script->Start();
            }
            beach->heroAboard = 1;
            if (boat != nullptr) {
                boat->clickable = 0;
            }
            beach->jumpTime = 0.0;
            if (far) {
                // The brake lets go at once: with the power on the ferry sails back.
                beach->brakeLeverMoving = 1;
                if (brakeLever != nullptr) {
                    brakeLever->angleY = kReleased;
                }
                if (brakeSignal != nullptr) {
                    brakeSignal->SetFrameWithSound(0, kSignalSound, 0);
                }
                RequestView(1);
            }
            hero->keyboardHook = OnHeroKeys;
        }
    }
    if (beach->leavingJump == 1) {
        hero->position =
            far ? JumpPosition(farSeat, farLeaveVelocity) : JumpPosition(nearSeat, nearLeaveVelocity);
        beach->jumpTime += ms;
        const KzVector& stage = far ? farStage : nearStage;
        if (far ? hero->position.y >= stage.y : hero->position.y <= stage.y) {
            beach->leavingJump = 0;
            // Only the height is corrected; x and y stay where the flight crossed the stage's y.
            hero->position.z = stage.z;
            hero->SetGravity(1);
            if (KzScript* script = services->CreateScript(3)) {
                script->AddUpdateRegion(kKzFromStart, 0, hero);
                script->AddStopAction(kKzAfterPrevious, 0, hero);
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                script->Start();
            }
            // Has to be cleared in the same call as leavingJump. With that flag alone gone,
            // RideFerry would put the hero back on the seat in the next frame.
            beach->heroAboard = 0;
            if (boat != nullptr) {
                boat->clickable = 1;
            }
            beach->jumpTime = 0.0;
            // Takes the hook away only if it is still the ferry's own, so one set by other code
            // survives.
            if (hero->keyboardHook == OnHeroKeys) {
                hero->keyboardHook = nullptr;
            }
            if (far && !Flag(kFlagCogwright)) {
                AwardFlag(kFlagCogwright);
            }
        }
    }
}
