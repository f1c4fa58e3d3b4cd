// Room 390's checks of the beach record and the saved block, and the
// ferry's circuit: plain functions of the numbers alone, so that a saved
// game's values are made safe before the room uses any of them.
#include "scenes/cogwright/stage390/KzStage390Room.h"

#include <cmath>

namespace {

// Bad values are replaced rather than reported, so the room's step methods can index, shift and
// compare without checks of their own. Init runs CheckBeachState on each entry and CheckRoomState
// only after a restore. BuildLegs turns ten points into a closed loop of legs, which StepFerry
// then walks one after the other.
constexpr double kFerrySpeed = 0.015; // units per ms
constexpr int32_t kLastArmFrame = 30;
constexpr int32_t kLastFlapFrame = 20;
constexpr int32_t kFirstStage = 60;
constexpr int32_t kLastStage = 67;
constexpr int32_t kGaugeFull = 25;
constexpr int32_t kGaugeStep = 5;
constexpr double kUnbounded = 2147483647.0;
// Must stay in the same order as kLegEntriesInOrder in KzStage390Room.cpp, because BuildLegs picks
// a leg's limit by the entry number at the leg's index.
constexpr int32_t kLegEntries[KzStage390Room::kLegs] = {9, 10, 25, 24, 11, 12, 23, 13, 14, 15};

bool iFinite(const KzVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Other code tests some of these words with == 1, so a stored 255 has to become 1 and not merely
// count as non-zero.
uint8_t iYesNo(uint8_t v) {
    return v != 0 ? 1 : 0;
}

int32_t iYesNo(int32_t v) {
    return v != 0 ? 1 : 0;
}

// A 16.16 frame within 0..last, else the fallback.
int32_t iFixedFrame(int32_t frame, int32_t last, int32_t fallback) {
    // With last = 30 the highest value let through is 30 << 16 = 1966080, frame 30 with no
    // fraction; 1966081 already gives the fallback.
    return frame >= 0 && frame <= (last << 16) ? frame : fallback;
}

int32_t iWholeFrame(int32_t frame, int32_t last, int32_t fallback) {
    return frame >= 0 && frame <= last ? frame : fallback;
}

double iFiniteOr(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

} // namespace

void KzStage390Room::CheckBeachState(KzBeachState& b) {
    for (uint8_t* flag : {&b.powerLeverDown, &b.brakeSet, &b.oldBrakeGone, &b.newBrakeFitted, &b.powerOn,
                          &b.gondolaHeld, &b.craneResetDue, &b.gondolaFollows, &b.heroAboard, &b.boatMoving,
                          &b.boatAtFarSide, &b.craneOrderPending, &b.hookWasOpen}) {
        *flag = iYesNo(*flag);
    }
    for (int32_t* word : {&b.powerLeverMoving, &b.brakeLeverMoving, &b.oldBrakeFlying, &b.boardingJump,
                          &b.leavingJump, &b.wingsDescending, &b.wingsLanded, &b.gondolaPresent}) {
        *word = iYesNo(*word);
    }
    // The power lever's two words tell one thing: power on is lever up.
    b.powerOn = b.powerLeverDown != 0 ? 0 : 1;
    // Frames count in 16.16 while targets are whole, so the fallback 15 is shifted here and plain
    // in the next line.
    b.armFrame = iFixedFrame(b.armFrame, kLastArmFrame, 15 << 16);
    b.armTarget = iWholeFrame(b.armTarget, kLastArmFrame, 15);
    b.hookFrame = iFixedFrame(b.hookFrame, kLastArmFrame, 30 << 16);
    b.hookTarget = iWholeFrame(b.hookTarget, kLastArmFrame, 30);
    b.hookHeightTarget = iFiniteOr(b.hookHeightTarget, 0.0);
    b.hookHeight = iFiniteOr(b.hookHeight, 0.0);
    b.turnTarget = iFiniteOr(b.turnTarget, 1.57);
    b.turn = iFiniteOr(b.turn, 1.57);
    b.jumpTime = iFiniteOr(b.jumpTime, 0.0);
    b.brakeFlightTime = iFiniteOr(b.brakeFlightTime, 0.0);
    if (b.gondolaStage < kFirstStage || b.gondolaStage > kLastStage) {
        b.gondolaStage = kFirstStage;
    }
    // Only 0, 5, 10, 15, 20 and 25 pass; a stored 12 becomes 25.
    if (b.gauge < 0 || b.gauge > kGaugeFull || b.gauge % kGaugeStep != 0) {
        b.gauge = kGaugeFull;
    }
}

void KzStage390Room::CheckRoomState(KzStage390State& s) {
    for (KzVector* point : {&s.boatPosition, &s.gondolaPosition, &s.partPosition, &s.clusterPosition}) {
        if (!iFinite(*point)) {
            *point = KzVector();
        }
    }
    s.boatTurning = iYesNo(s.boatTurning);
    s.boatTilted = iYesNo(s.boatTilted);
    // StepFerry uses the leg as an array index without a test of its own, so it must be within the
    // table from here on.
    if (s.boatLeg < 0 || s.boatLeg >= kLegs) {
        s.boatLeg = kFreshLeg;
    }
    s.flapTarget = iWholeFrame(s.flapTarget, kLastFlapFrame, 0);
    s.flapFrame = iFixedFrame(s.flapFrame, kLastFlapFrame, 0);
    if (s.launchPhase < 0 || s.launchPhase > 3) {
        s.launchPhase = 0;
    }
    s.boatHeading = iFiniteOr(s.boatHeading, 0.0);
    s.clusterHeading = iFiniteOr(s.clusterHeading, 0.0);
}

// Leg m runs from point m to the next, and the last one leads back to point 0. StepFerry leaves a
// leg when the position passes its limit, so one limit is set and the other three stay out of
// reach.
void KzStage390Room::BuildLegs(const KzVector (&points)[kLegs], KzFerryLeg (&out)[kLegs]) {
    for (int32_t m = 0; m < kLegs; ++m) {
        const KzVector& start = points[m];
        const KzVector& end = points[(m + 1) % kLegs];
        const KzVector d = end.Subtract(start);
        const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        KzFerryLeg& leg = out[m];
        leg.start = start;
        leg.heading = std::atan2(d.y, d.x);
        // A step is the movement for 1 ms: a leg of 30 units takes 30 / 0.015 = 2000 ms. Two equal
        // points give a zero step instead of a division by zero.
        leg.step = length > 0.0 ? d.ScaledBy(kFerrySpeed / length) : KzVector();
        leg.xMax = leg.yMax = kUnbounded;
        leg.xMin = leg.yMin = -kUnbounded;
        // The limit is put on the axis and in the direction the leg mainly runs. A leg starting at
        // entry 9 ends when x exceeds that of its end point, one starting at 13 when y falls below
        // it.
        switch (kLegEntries[m]) {
        case 9:
        case 10:
        case 15:
            leg.xMax = end.x;
            break;
        case 11:
        case 24:
        case 25:
            leg.yMax = end.y;
            break;
        case 12:
        case 23:
            leg.xMin = end.x;
            break;
        default: // 13, 14
            leg.yMin = end.y;
            break;
        }
    }
}
