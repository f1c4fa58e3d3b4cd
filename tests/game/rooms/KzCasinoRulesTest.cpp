// The casino's rules apart from its pages: difficulty sets and speed
// factors, the board mapping and special zones, the flight of a piece,
// rings and colours of landings, and both games' win tests.
#include "game/rooms/casino/KzCasinoRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Calls the rule functions directly with values on and just past their limits, so no page or
// running game is needed. Most are plain functions of their arguments. Two types carry state:
// KzThrowPath is set, then planned with a power, then advanced by Position until it reports the
// landing, and KzCasinoColumns gathers landings by column until Clear. Both win tests read the
// same columns, one by colour and one by position.
constexpr double kPi = std::numbers::pi;

TEST(KzCasinoRules, DifficultySetsAndSpeedFactors) {
    struct Case {
        int32_t difficulty, pieces, level;
        double ringSpeed;
    };
    // The sets change between 33 and 34 and between 67 and 68, so both sides of each border are
    // tried along with the two ends. Harder means fewer pieces and faster rings.
    for (const Case& c : {Case{0, 5, 0, 0.35}, Case{33, 5, 0, 0.35}, Case{34, 4, 1, 0.75},
                          Case{67, 4, 1, 0.75}, Case{68, 3, 2, 1.0}, Case{100, 3, 2, 1.0}}) {
        const KzCasinoLevel set = KzCasinoLevelOf(c.difficulty);
        EXPECT_EQ(set.pieces, c.pieces) << c.difficulty;
        EXPECT_EQ(set.level, c.level) << c.difficulty;
        EXPECT_DOUBLE_EQ(set.ringSpeed, c.ringSpeed) << c.difficulty;
    }
    // The factor rises after every third win, by 0.1 here and by 0.45 in the second game: 5 wins
    // still count as one rise, 6 as two, giving 1.2 and 1.9.
    EXPECT_DOUBLE_EQ(KzNormalSpeedFactor(2), 1.0);
    EXPECT_DOUBLE_EQ(KzNormalSpeedFactor(3), 1.1) << "after the third win";
    EXPECT_DOUBLE_EQ(KzNormalSpeedFactor(5), 1.1);
    EXPECT_DOUBLE_EQ(KzNormalSpeedFactor(6), 1.2) << "after the sixth";
    EXPECT_DOUBLE_EQ(KzSecondSpeedFactor(3), 1.45);
    EXPECT_DOUBLE_EQ(KzSecondSpeedFactor(6), 1.9);
    // Both factors end at 4.0, so the largest count neither overflows nor speeds the game up
    // without end.
    EXPECT_DOUBLE_EQ(KzNormalSpeedFactor(INT32_MAX), 4.0) << "wins count up to their limit";
    EXPECT_DOUBLE_EQ(KzSecondSpeedFactor(INT32_MAX), 4.0);
    // A negative count is treated as no wins; it must not slow the game below 1.0.
    EXPECT_DOUBLE_EQ(KzSecondSpeedFactor(-3), 1.0);
    // The two values fit 100 divided by the skill, with the skill held to 500: 900 gives 100 / 500
    // = 0.2 and not 0.11.
    EXPECT_DOUBLE_EQ(KzSkillFactor(100), 1.0);
    EXPECT_DOUBLE_EQ(KzSkillFactor(900), 0.2) << "at most 500 counts";
}

TEST(KzCasinoRules, ScreenPointsMapToTheHandPlaneAndTheBoard) {
    const KzVector hand = KzScreenToBoard(320, 240, true);
    EXPECT_EQ(hand, (KzVector{0.0, -4.0, 0.0}));
    // With false the point lands on the board, which lies in the plane x = -995; the targets
    // further down use the same x.
    const KzVector board = KzScreenToBoard(560, 0, false);
    EXPECT_EQ(board, (KzVector{-995.0, 33.5, 37.5}));
    struct Case {
        double y, z;
        bool special;
        double snapped;
    };
    // Within a zone z jumps to one of two fixed values, depending on which side of a border it
    // lies: at y = -28, 5 goes to 12 and 4 goes to -3. The last two cases lie outside, one by y
    // and one by z, and keep their z.
    for (const Case& c :
         {Case{-28.0, 5.0, true, 12.0}, Case{-28.0, 4.0, true, -3.0}, Case{-34.0, 0.0, true, 6.0},
          Case{-34.0, -5.0, true, -11.0}, Case{-10.0, 5.0, false, 5.0}, Case{-28.0, 13.5, false, 13.5}}) {
        // The function changes the target in place, and its answer tells whether it did; so the
        // target is built anew for each case.
        KzVector target{-995.0, c.y, c.z};
        EXPECT_EQ(KzSnapSpecialZone(target), c.special) << c.y << " " << c.z;
        EXPECT_EQ(target.z, c.snapped) << c.y << " " << c.z;
    }
}

TEST(KzCasinoRules, AThrowTakesDAtFullPowerAnd2DAtNoneAndEndsAtTheTarget) {
    const double theta = 40.0 / 180.0 * kPi;
    const double h = KzLandingHeight(theta);
    const KzVector start{3.0, -2.5, -2.0};
    const KzVector target{-995.0, 7.0, 9.0};
    const KzVector end = target.Add(KzVector{0.0, 0.0, h});
    // The distance leaves height out: 998 and 9.5 give about 998.05, cut to 998, and the doubled
    // one is cut to 1996.
    const double d = std::hypot(target.x - start.x, target.y - start.y);
    for (const double power : {1.0, 0.0, 0.5}) {
        SCOPED_TRACE(power);
        KzThrowPath path;
        path.Set(start, end, KzVector{0, 0, 1}, KzVector{1, 1, 0}, static_cast<int32_t>(d),
                 static_cast<int32_t>(2 * d));
        path.Plan(power);
        // Duration falls evenly with power: 1996 at none, 1497 at half and 998 at full.
        EXPECT_DOUBLE_EQ(path.duration, static_cast<int32_t>(2 * d) - static_cast<int32_t>(d) * power);
        KzVector at;
        double t = 0.0;
        bool landed = false;
        double highest = start.z;
        // Position moves the path on by the step it is given and answers true on landing. The
        // limit on t ends the loop for a path that does not land, and the check below then fails
        // instead of hanging.
        while (!landed && t < 10000.0) {
            landed = path.Position(16.0, at);
            t += 16.0;
            highest = std::max(highest, at.z);
        }
        ASSERT_TRUE(landed);
        // The landing belongs to the first step that reaches the duration: at full power 998 / 16
        // is 62.4, so step 63 lands at t = 1008.
        EXPECT_GE(t, path.duration);
        EXPECT_LT(t, path.duration + 16.0);
        // An exact comparison, so the last step has to give the end point itself and not a rounded
        // or overshot one.
        EXPECT_EQ(at, end) << "exactly the target raised by h";
        EXPECT_GT(highest, end.z) << "it flies up before it drops";
    }
}

TEST(KzCasinoRules, RingsEndAtTheirRadii) {
    struct Case {
        double y;
        int32_t ring;
    };
    // A radius belongs to the ring it closes: 6.67 is still ring 2 and 6.6701 is ring 1. Beyond
    // 21.7 the answer is -1, no ring.
    for (const Case& c : {Case{0.0, 2}, Case{6.67, 2}, Case{6.6701, 1}, Case{13.17, 1}, Case{13.1701, 0},
                          Case{21.7, 0}, Case{21.7001, -1}}) {
        EXPECT_EQ(KzRingOf(c.y, 3.0), c.ring) << c.y;
        // The centre is at y = 0, z = 3, so this measures the same distance along z.
        EXPECT_EQ(KzRingOf(0.0, 3.0 - c.y), c.ring) << "below the centre " << c.y;
    }
}

TEST(KzCasinoRules, ColoursBySectorWithTheirBorderTolerance) {
    // A landing straight beside the centre (u = -pi/2): phi is the ring's
    // angle less pi/2.
    struct Case {
        double phi, tolerance;
        int32_t colour, alternate;
    };
    // The cases fit nine sectors of 40 degrees, 0.698 each, coloured 0, 1, 2 in turn: 2.2 falls in
    // the fourth and is 0 again, and -0.01 falls in the last, which is 2. Close to a border the
    // neighbour's colour comes back as the alternate, so 0.688 is 0 or 1; otherwise it is -1. With
    // no tolerance 0.01 has no alternate.
    const Case cases[] = {
        {0.1, 0.6, 0, -1}, {0.01, 0.6, 0, 2},  {0.01, 0.0, 0, -1}, {0.688, 0.6, 0, 1}, {0.8, 0.6, 1, -1},
        {2.2, 0.6, 0, -1}, {-0.1, 0.6, 2, -1}, {-0.01, 0.6, 2, 0}, {-0.8, 0.6, 1, -1}, {0.03, 1.2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phi << " " << c.tolerance);
        const KzCasinoColour read = KzReadColour(-10.0, 3.0, c.phi + kPi / 2, c.tolerance);
        EXPECT_EQ(read.colour, c.colour);
        EXPECT_EQ(read.alternate, c.alternate);
    }
    // A negative ring angle counts a turn on.
    const KzCasinoColour turned = KzReadColour(-10.0, 3.0, 0.8 + kPi / 2 - 2 * kPi, 0.6);
    EXPECT_EQ(turned.colour, 1);
}

TEST(KzCasinoRules, TheNormalGameWantsOneColourOnEveryRing) {
    KzCasinoColumns columns;
    // Each landing brings a colour and an alternate, and either may make the match. The positions
    // are arbitrary, as this win does not look at them.
    columns.Add(0, {1, -1}, 0.0, 20.0);
    columns.Add(1, {2, 1}, 10.0, 3.0);
    EXPECT_FALSE(columns.NormalWin());
    columns.Add(2, {0, -1}, 0.0, 1.0);
    // The columns now offer 1, then 2 or 1, then 0, which share no colour. The next landing on the
    // last column brings the 1.
    EXPECT_FALSE(columns.NormalWin());
    columns.Add(2, {1, -1}, 0.0, 0.0);
    EXPECT_TRUE(columns.NormalWin()) << "1 on all three, one as an alternate";
    columns.Clear();
    // All three columns hold -1, which would count as equal if missing values were compared like
    // colours.
    columns.Add(0, {-1, -1}, 0.0, 0.0);
    columns.Add(1, {-1, -1}, 0.0, 0.0);
    columns.Add(2, {-1, -1}, 0.0, 0.0);
    EXPECT_FALSE(columns.NormalWin()) << "missing values match nothing";
}

TEST(KzCasinoRules, TheSecondGameWantsTheLandingsOnALine) {
    struct Case {
        double y[3], z[3];
        bool aligned;
    };
    // The third case bends by about 2 degrees, from a slope of 0.1 to 0.14, and still passes. In
    // the last case the first two points coincide, so there is no direction between them, and that
    // counts as aligned.
    const Case cases[] = {
        {{0, 5, 10}, {0, 0, 0}, true},     // along y
        {{0, 0, 0}, {18, 9, 1}, true},     // along z
        {{0, 5, 10}, {0, 0.5, 1.2}, true}, // a few degrees off
        {{0, 5, 10}, {0, 3, 0}, false},    // bent
        {{0, 10, 5}, {0, 0, 4}, false},    // a corner in the middle
        {{2, 2, 9}, {2, 2, 5}, true},      // two on one point
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KzAligned(c.y, c.z), c.aligned) << c.y[1] << " " << c.z[1];
    }
    KzCasinoColumns columns;
    columns.Add(0, {1, -1}, -10.0, 3.0);
    columns.Add(1, {1, -1}, 0.0, 3.0);
    columns.Add(2, {1, -1}, 10.0, 9.0);
    EXPECT_TRUE(columns.NormalWin());
    EXPECT_FALSE(columns.AlignedWin()) << "the third is off the line";
    // The new landing in column 2 decides: the bend drops from about 31 degrees to 3. The colours
    // stay as they were, so the two wins are independent.
    columns.Add(2, {1, -1}, 10.0, 3.5);
    EXPECT_TRUE(columns.AlignedWin());
}

} // namespace
