/*
 * Checks the vector, matrix, quaternion and rectangle types against values worked out by hand and
 * against each other. Results that are exact in binary floating point are compared with EXPECT_EQ;
 * those that pass through sines, roots or inexact quotients go through the ExpectNear helpers,
 * which allow an absolute error per component.
 */
#include "game/frame/KzMath.h"
#include "game/frame/KzMatrix.h"
#include "game/frame/KzQuaternion.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzVector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectNear(const KzMatrix& a, const KzMatrix& b, double eps = 1e-12) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a.At(i, j), b.At(i, j), eps) << i << "," << j;
}

void ExpectNear(const KzVector& a, const KzVector& b, double eps = 1e-12) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(KzMath, ConstantsFollowFromFourArctanOne) {
    const double pi = 4.0 * std::atan(1.0);
    // Exact equality holds because dividing by 2 or 128 and doubling change only the exponent of a
    // double, without rounding.
    EXPECT_EQ(KzMath::pi, pi);
    EXPECT_EQ(KzMath::halfPi, pi / 2);
    EXPECT_EQ(KzMath::piOver128, pi / 128);
    EXPECT_EQ(KzMath::twoPi, 2 * pi);
}

TEST(KzVector, Arithmetic) {
    const KzVector a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a.Add(b), KzVector(5, -3, 9));
    EXPECT_EQ(a.Subtract(b), KzVector(-3, 7, -3));
    EXPECT_EQ(a.Multiply(2), KzVector(2, 4, 6));
    EXPECT_EQ(a.Divide(4), KzVector(0.25, 0.5, 0.75));
    EXPECT_EQ(a.MultiplyComponents(b), KzVector(4, -10, 18));
    EXPECT_EQ(ScaleVector(3, a), a.ScaledBy(3));
    EXPECT_EQ(a.Negated(), KzVector(-1, -2, -3));
    EXPECT_EQ(KzVector(1, 0, 0).Cross(KzVector(0, 1, 0)), KzVector(0, 0, 1));
    KzVector v(3, 0, 4);
    EXPECT_EQ(v.Length(), 5);
    // Normalize takes the length from its caller: (3, 0, 4) with length 5 becomes (0.6, 0, 0.8).
    v.Normalize(v.Length());
    ExpectNear(v, KzVector(0.6, 0, 0.8));
}

TEST(KzMatrix, RotationsTurnCounterClockwiseAboutTheirAxis) {
    const double q = KzMath::halfPi;
    // The quarter turns follow the cycle x to y, y to z, z to x, which fixes the sign of each
    // rotation.
    ExpectNear(KzMatrix::RotationZ(q).Transform({1, 0, 0}), {0, 1, 0});
    ExpectNear(KzMatrix::RotationX(q).Transform({0, 1, 0}), {0, 0, 1});
    ExpectNear(KzMatrix::RotationY(q).Transform({0, 0, 1}), {1, 0, 0});
}

TEST(KzMatrix, ProductAppliesTheRightFactorFirst) {
    const KzMatrix a = KzMatrix::RotationZ(0.3), b(1, 2, 3, 0, 1, 4, 5, 6, 0);
    const KzVector v(0.5, -1, 2);
    ExpectNear((a * b).Transform(v), a.Transform(b.Transform(v)));
    KzMatrix s = b;
    s.Scale(2);
    // Row 2, column 1 holds 6 in b, so scaling by 2 gives 12. The indices start at 0 and the row
    // comes first.
    EXPECT_EQ(s.At(2, 1), 12);
}

TEST(KzMatrix, InverseRoundTrips) {
    const KzMatrix cases[] = {
        KzMatrix::RotationX(0.7) * KzMatrix::RotationZ(-1.2),
        KzMatrix(1, 2, 3, 0, 1, 4, 5, 6, 0),
        KzMatrix(2, 0, 0, 0, 0.5, 0, 0, 0, -4),
        KzMatrix(1e-3, 0, 0, 0, 1e3, 0, 0, 0, 1),
    };
    for (const KzMatrix& m : cases) {
        // Both orders are checked, with a wider tolerance than the default for the rounding that
        // the inverse and the product add up.
        ExpectNear(m * m.Inverse(), KzMatrix::Identity(), 1e-9);
        ExpectNear(m.Inverse() * m, KzMatrix::Identity(), 1e-9);
    }
    // The determinant is -24 + 40 - 15 = 1, so the inverse has whole-number entries.
    ExpectNear(KzMatrix(1, 2, 3, 0, 1, 4, 5, 6, 0).Inverse(), KzMatrix(-24, 18, 5, 20, -15, -4, -5, 4, 1));
}

TEST(KzMatrix, SingularInverseIsTheIdentity) {
    // Inverse reports no error and returns the identity instead. In the third case 1e-110 cubed is
    // 1e-330, which a double rounds to 0; in the last, 1 / 1e-320 is beyond the largest double.
    const KzMatrix cases[] = {
        KzMatrix(0, 0, 0, 0, 0, 0, 0, 0, 0), KzMatrix(1, 2, 3, 2, 4, 6, 7, 8, 9), // two rows dependent
        KzMatrix(1e-110, 0, 0, 0, 1e-110, 0, 0, 0, 1e-110),                       // determinant underflows
        KzMatrix(1, 0, 0, 0, 1, 0, 0, 0, 1e-320),                                 // quotient would overflow
    };
    for (const KzMatrix& m : cases) {
        EXPECT_EQ(m.Inverse(), KzMatrix::Identity());
    }
}

TEST(KzQuaternion, AxisAngleMatchesTheRotationMatrix) {
    // The axis has length 5, so the match holds only if FromAxisAngle does not depend on the axis
    // being a unit vector.
    ExpectNear(KzQuaternion::FromAxisAngle(0.8, {0, 0, 5}).ToMatrix(), KzMatrix::RotationZ(0.8));
    ExpectNear(KzQuaternion::FromAxisAngle(-0.4, {2, 0, 0}).ToMatrix(), KzMatrix::RotationX(-0.4));
    const KzVector axis(1, 1, 1);
    const KzMatrix third = KzQuaternion::FromAxisAngle(KzMath::twoPi / 3, axis).ToMatrix();
    // A third of a turn about the diagonal carries each coordinate axis to the next, so x lands on
    // y.
    ExpectNear(third.Transform({1, 0, 0}), {0, 1, 0}, 1e-12);
    // A zero axis gives no direction to turn about, and the result is no rotation.
    ExpectNear(KzQuaternion::FromAxisAngle(1.0, {0, 0, 0}).ToMatrix(), KzMatrix::Identity());
}

TEST(KzRect, RightAndBottomAreExclusive) {
    const KzRect r{10, 20, 30, 40};
    EXPECT_EQ(r.Width(), 20);
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({30, 20}));
    EXPECT_FALSE(r.Contains({10, 40}));
    // An empty rectangle adds nothing to a union; counting its corner would stretch r to {0, 0,
    // 30, 40}.
    EXPECT_EQ(r.Union({0, 0, 0, 0}), r);
    EXPECT_EQ(r.Union({25, 35, 50, 45}), (KzRect{10, 20, 50, 45}));
    // The two only touch at x = 30, which r excludes, so the result is the all-zero rectangle.
    EXPECT_EQ(r.Intersection({30, 0, 40, 100}), KzRect{});
    EXPECT_EQ((KzPoint{5, 7}.Difference({2, 10})), (KzPoint{3, -3}));
}

} // namespace
