// The casino's models in the running game: rings that spin within a turn and
// stop, a piece that flies its time and lands on its target, the arm's
// raise, swing with its release, and return to rest, and all of it drawn
// into the table's own buffers.
#include "tests/game/main/KzFrontEnd.h"

#include "game/rooms/casino/KzCasinoModels.h"
#include "game/scene/KzMeshRenderer.h"
#include "game/scene/KzModelInstance.h"
#include "tests/game/KzGolden.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Drives the casino's board, thrown piece and arm by hand: the tests call Update with chosen time
// steps and read the angles, flags and positions after it, so the results do not hang on a clock.
// The board and piece take their rates and flight times from the test, while the arm goes through
// raise, swing and rest in that order. For drawing, the models share one colour and one depth
// buffer, set with SetTarget before Render. The last test compares such a picture with a stored
// one for two pixel formats.
constexpr double kTurn = 2.0 * 3.14159265358979323846;

class KzCasinoModels : public KzFrontEnd {
protected:
    // The base SetUp copies the sample packages into the install folder, so it has to run before
    // Start, which brings the game up from that folder.
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        NewGame();
    }
};

TEST_F(KzCasinoModels, RingsSpinWithinATurnAndStop) {
    KzCasinoBoard board;
    // The middle ring turns against the other two. At rate times time, ring 0 covers about 180
    // radians in 2000 steps of 16, some 28 turns, so the bound below holds only if the angle is
    // wrapped.
    board.SetRingRate(0, -0.00187955 * 3);
    board.SetRingRate(1, 0.0021614825 * 3);
    board.SetRingRate(2, -0.00150364 * 3);
    for (int i = 0; i < 2000; ++i) {
        board.Update(16.0);
        for (int32_t r = 0; r < 3; ++r) {
            // The absolute value is needed because rates of both signs may carry an angle to
            // either side of zero.
            ASSERT_LE(std::abs(board.RingAngle(r)), kTurn) << r << " at " << i;
        }
    }
    EXPECT_TRUE(board.Spinning(1));
    board.SetRingRate(1, 0.0);
    EXPECT_FALSE(board.Spinning(1));
    const double stopped = board.RingAngle(1);
    // A long step after the stop: the angle must stay equal to the last bit, and ring 0 must not
    // have been put back to zero along with it.
    board.Update(500.0);
    EXPECT_EQ(board.RingAngle(1), stopped);
    EXPECT_NE(board.RingAngle(0), 0.0);
}

TEST_F(KzCasinoModels, APieceFliesItsTimeAndLandsOnTheTarget) {
    const KzVector start{2.0, -3.0, 4.0};
    const KzVector target{-995.0, 6.0, 8.0};
    // Distance over x and y alone, z left out: here about 997.04. Cut to whole numbers it gives a
    // flight time of 997 at full power and 1994 at none.
    const double d = std::hypot(target.x - start.x, target.y - start.y);
    for (const double power : {1.0, 0.0}) {
        SCOPED_TRACE(power);
        KzThrownPiece piece;
        EXPECT_EQ(piece.thrown, 0);
        piece.Launch(start, target, KzVector{0, 0, 1}, KzVector{1, 1, 0}, static_cast<int32_t>(d),
                     static_cast<int32_t>(2 * d), power, 20);
        EXPECT_NEAR(piece.launchAngle, 50.0 / 180.0 * 3.14159265358979323846, 1e-12);
        double t = 0.0;
        bool landed = false;
        // The bound on t ends the loop for a piece that never lands, and the ASSERT after it then
        // fails instead of the test hanging.
        while (!landed && t < 20000.0) {
            landed = piece.Update(16.0);
            t += 16.0;
        }
        ASSERT_TRUE(landed);
        // In steps of 16 the first moments not before 997 and 1994 are 1008 and 2000; a landing
        // earlier than the flight time is the error looked for.
        EXPECT_GE(t, power == 1.0 ? static_cast<int32_t>(d) : static_cast<int32_t>(2 * d));
        EXPECT_EQ(piece.flying, 0);
        EXPECT_EQ(piece.current, piece.landedModel.get());
        const KzVector at = piece.Position();
        // x and y must equal the target exactly, while z may carry a rounding error from the curve
        // of the flight.
        EXPECT_EQ(at.x, target.x);
        EXPECT_EQ(at.y, target.y);
        EXPECT_NEAR(at.z, target.z, 1e-9);
        // Update returns true for the landing step alone. A caller that scores on true would
        // otherwise count the same piece again.
        EXPECT_FALSE(piece.Update(16.0)) << "it lands once";
        piece.Reset();
        EXPECT_EQ(piece.thrown, 0);
        EXPECT_EQ(piece.current, piece.flyingModel.get());
    }
}

// Each phase is stepped until its own flag drops to 0, with 400 steps as the limit, and the next
// phase starts from the angle the last one left.
TEST_F(KzCasinoModels, TheArmRaisesSwingsReleasingThePieceAndComesBackToRest) {
    KzCasinoArm arm;
    EXPECT_FALSE(arm.model->Instance().IsPartShown(0));
    arm.Raise();
    for (int i = 0; i < 400 && arm.raising != 0; ++i) {
        EXPECT_EQ(arm.Update(16.0), KzCasinoArm::kNone);
    }
    EXPECT_EQ(arm.raising, 0);
    EXPECT_DOUBLE_EQ(arm.Angle(), KzCasinoArm::kRaised) << "the overshoot turned back";
    // Part 0 starts hidden, so it is shown here by hand; otherwise the later check that it is
    // hidden would pass without the swing doing anything.
    arm.model->Instance().ShowPart(0);
    arm.Swing();
    int releases = 0;
    for (int i = 0; i < 400 && arm.swinging != 0; ++i) {
        if (arm.Update(16.0) == KzCasinoArm::kReleased) {
            ++releases;
            // The angle falls during the swing and a step can carry it past kRelease, so the
            // release is checked as "at or below", not as equal.
            EXPECT_LE(arm.Angle(), KzCasinoArm::kRelease);
        }
    }
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(arm.Angle(), 0.0);
    EXPECT_FALSE(arm.model->Instance().IsPartShown(0));
    EXPECT_TRUE(arm.model->Instance().IsPartShown(2));
    arm.Rest();
    KzCasinoArm::Event last = KzCasinoArm::kNone;
    for (int i = 0; i < 400 && arm.returning != 0; ++i) {
        last = arm.Update(16.0);
    }
    EXPECT_EQ(last, KzCasinoArm::kAtRest);
    EXPECT_DOUBLE_EQ(arm.Angle(), KzCasinoArm::kRest);
    arm.Aim(KzVector{-995.0, 10.0, 0.0});
    // The direction is taken from x = 40, not from the origin: atan2(10, -1035) is about 3.1319,
    // and the added half turn makes the heading about 6.2735.
    EXPECT_NEAR(arm.Heading(), std::atan2(10.0, -995.0 - 40.0) + 3.14159265358979323846, 1e-12);
}

TEST_F(KzCasinoModels, TheBoardThePiecesAndTheArmDrawIntoTheTablesBuffers) {
    std::vector<uint16_t> colour(480 * 320, 0), depth(480 * 320, 0xFFFF);
    // The pitch is in bytes: 480 pixels of two bytes make 960. The target points into the vector,
    // so the vector must neither be resized nor go away while models still draw.
    KzDrawTarget colourTarget{colour.data(), 960, 480, 320};
    KzDrawTarget depthTarget{depth.data(), 960, 480, 320};
    KzCasinoBoard board;
    KzCasinoArm arm;
    board.SetTarget(&colourTarget, &depthTarget);
    arm.model->SetTarget(&colourTarget, &depthTarget);
    board.Update(0.0);
    arm.Update(0.0);
    arm.model->Update(0.0);
    board.Render();
    // 0xFFFF is the value the depth buffer was filled with, so a pixel with another depth has been
    // drawn on.
    const auto drawn = std::count_if(depth.begin(), depth.end(), [](uint16_t d) { return d != 0xFFFF; });
    EXPECT_GT(drawn, 1000) << "the rings fill the middle of the table";
    EXPECT_NE(colour[160 * 480 + 240], 0) << "the board's centre";
}

// The board with a ring turned, two pieces landed and one in flight, and the
// arm aiming, in both pixel formats.
class KzCasinoPicture : public KzFrontEnd, public ::testing::WithParamInterface<PlatPixelFormat> {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        host.OpenDisplay(GetParam());
        Start();
        NewGame();
    }
};

TEST_P(KzCasinoPicture, TheBoardPiecesAndArm) {
    std::vector<uint16_t> colour(480 * 320, 0), depth(480 * 320, 0xFFFF);
    KzDrawTarget colourTarget{colour.data(), 960, 480, 320};
    KzDrawTarget depthTarget{depth.data(), 960, 480, 320};
    KzCasinoBoard board;
    KzCasinoArm arm;
    KzThrownPiece pieces[3];
    board.SetTarget(&colourTarget, &depthTarget);
    arm.model->SetTarget(&colourTarget, &depthTarget);
    board.SetRingRate(1, 0.001);
    board.Update(400.0);
    const KzVector start{8.0, -4.0, -4.0};
    const KzVector targets[3] = {{-995.0, -8.0, 12.0}, {-995.0, 9.0, 0.0}, {-995.0, 2.0, 6.0}};
    // The distances are about 1003, so a flight lasts between 1003 and 2006. After 5000 the first
    // two pieces have landed, and after 700 the third is still in the air.
    const double flown[3] = {5000.0, 5000.0, 700.0};
    for (int k = 0; k < 3; ++k) {
        const double d = std::hypot(targets[k].x - start.x, targets[k].y - start.y);
        pieces[k].SetTarget(&colourTarget, &depthTarget);
        pieces[k].Launch(start, targets[k], KzVector{0, 0, 1}, KzVector{1, 1, 0}, static_cast<int32_t>(d),
                         static_cast<int32_t>(2 * d), 0.5, 15 * k);
        pieces[k].Update(flown[k]);
    }
    arm.SetPosition(KzVector{0.0, 2.0, -20.0});
    arm.Aim(KzVector{-995.0, 2.0, 6.0});
    arm.Update(0.0);
    board.Render();
    for (KzThrownPiece& piece : pieces) {
        piece.Render();
    }
    arm.model->Render();
    // The format is part of the picture's name, so RGB555 and RGB565 have a reference each.
    KzExpectGolden(std::string("casino-3d-") + KzFormatName(GetParam()), colour.data(), 480, 320, 960,
                   GetParam());
}

INSTANTIATE_TEST_SUITE_P(Formats, KzCasinoPicture,
                         ::testing::Values(PlatPixelFormat::RGB555, PlatPixelFormat::RGB565));

} // namespace
