// Quaternions: construction, products, normalising, interpolation, matrices
// and the rotation of vectors and points.
#include "MathTestSupport.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Checks the quaternion functions, whose components are written in the order w, x, y, z. Turn
// builds a quaternion from an axis and an angle, Rotate applies one to a vector, and many tests
// compare rotated vectors so that they check the effect and not just the components. Others
// compare with the matrix builders, which must turn the same way for the same angles. Tests on the
// MathPosts fixture also check which warning or error a failure posts, and whether the result was
// written.
const float kHalf = std::sqrt(0.5f);

// The result is copied out through the returned pointer before the local q goes away. The axis is
// used as given, so an axis that is not of unit length gives a quaternion that is not either.
Quaternion Turn(float x, float y, float z, float angle) {
    Quaternion q;
    const Vector3D axis = {x, y, z};
    return *VxQuaternion_SetRotateAboutAxis(&q, &axis, angle);
}

// Takes the vector by value and transforms it in place, so the caller's vector keeps its value.
Vector3D Rotate(const Quaternion& q, Vector3D v) {
    VxVector3D_TransformQuaternion(&v, &q, &v);
    return v;
}

} // namespace

TEST(VxQuaternion, SetIdentityCopyInvertAndDot) {
    Quaternion q;
    EXPECT_THAT(Floats(*VxQuaternion_Set(&q, 1, 2, 3, 4)), ElementsAre(1, 2, 3, 4));
    Quaternion c;
    EXPECT_RECORD_EQ(*VxQuaternion_Copy(&q, &c), q);
    // Inverting negates x, y and z and does not divide by the squared length, which is 30 here. It
    // is therefore a true inverse for unit quaternions and not for this one.
    EXPECT_THAT(Floats(*VxQuaternion_Invert(&q, &c)), ElementsAre(1, -2, -3, -4));
    EXPECT_FLOAT_EQ(VxQuaternion_Dot(&q, &c), 1 - 4 - 9 - 16);
    EXPECT_THAT(Floats(*VxQuaternion_SetIdentity(&q)), ElementsAre(1, 0, 0, 0));
}

TEST(VxQuaternion, IsIdentityAllowsBothSignsAndOneUnitOfRounding) {
    struct Case {
        Quaternion q;
        TVxBoolean expected;
    };
    // 1.1920929e-7 is FLT_EPSILON, the gap between 1 and the next float. Deviations of that size
    // pass, while 1e-6, about eight times as large, is refused. Both signs pass because q and -q
    // are the same rotation.
    const Case cases[] = {
        {{1, 0, 0, 0}, kVxTrue},
        {{-1, 0, 0, 0}, kVxTrue},
        {{0.99999988f, 1.1920929e-7f, -1.1920929e-7f, 0}, kVxTrue},
        {{1, 1e-6f, 0, 0}, kVxFalse},
        {{0.9999990f, 0, 0, 0}, kVxFalse},
        {{0, 0, 0, 1}, kVxFalse},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VxQuaternion_IsIdentity(&c.q), c.expected) << c.q.w << " " << c.q.x;
    }
}

TEST(VxQuaternion, AxisTurnsUseHalfAngles) {
    Quaternion q;
    const float a = 1.2f;
    const float c = std::cos(a / 2);
    const float s = std::sin(a / 2);
    // The spellings with and without an underscore must agree for each axis, so they are checked
    // in pairs against the same cosine and sine of 0.6.
    EXPECT_RECORD_NEAR(*VxQuaternion_SetRotateX(&q, a), (Quaternion{c, s, 0, 0}), 1e-7f);
    EXPECT_RECORD_NEAR(*VxQuaternion_SetRotate_X(&q, a), (Quaternion{c, s, 0, 0}), 1e-7f);
    EXPECT_RECORD_NEAR(*VxQuaternion_SetRotateY(&q, a), (Quaternion{c, 0, s, 0}), 1e-7f);
    EXPECT_RECORD_NEAR(*VxQuaternion_SetRotate_Y(&q, a), (Quaternion{c, 0, s, 0}), 1e-7f);
    EXPECT_RECORD_NEAR(*VxQuaternion_SetRotateZ(&q, a), (Quaternion{c, 0, 0, s}), 1e-7f);
    EXPECT_RECORD_NEAR(*VxQuaternion_SetRotate_Z(&q, a), (Quaternion{c, 0, 0, s}), 1e-7f);
    // The axis is not normalised.
    EXPECT_RECORD_NEAR(Turn(0, 2, 0, a), (Quaternion{c, 0, 2 * s, 0}), 1e-7f);
}

TEST(VxQuaternion, MultiplyTurnsByTheFirstThenTheSecond) {
    const Quaternion qx = Turn(1, 0, 0, kPi / 2);
    const Quaternion qy = Turn(0, 1, 0, kPi / 2);
    Quaternion both;
    // The first argument acts first. In the usual notation this is the product qy qx, the reverse
    // of the written order.
    VxQuaternion_Multiply(&qx, &qy, &both);
    // (0, 1, 0) about x to (0, 0, 1), then about y to (1, 0, 0).
    EXPECT_RECORD_NEAR(Rotate(both, {0, 1, 0}), (Vector3D{1, 0, 0}), 1e-6f);
    // The result may be either input.
    Quaternion a = qx;
    VxQuaternion_Multiply(&a, &qy, &a);
    EXPECT_RECORD_EQ(a, both);
    Quaternion b = qy;
    // Here the second factor is overwritten; together with the case above this covers both
    // overlaps.
    VxQuaternion_Multiply(&qx, &b, &b);
    EXPECT_RECORD_EQ(b, both);
}

TEST(VxQuaternion, RotateXYZTurnsAboutXThenYThenZ) {
    Quaternion q;
    VxQuaternion_SetRotateXYZ(&q, kPi / 2, kPi / 2, 0);
    EXPECT_RECORD_NEAR(Rotate(q, {0, 1, 0}), (Vector3D{1, 0, 0}), 1e-6f);
    // The same as the matrix that turns by the same angles.
    Quaternion r;
    VxQuaternion_SetRotate_XYZ(&r, 0.3f, -1.1f, 2.0f);
    Matrix4x4 fromQuaternion;
    Matrix4x4 fromAngles;
    VxMatrix4x4_SetQuaternion(&fromQuaternion, &r);
    VxMatrix4x4_SetRotate_XYZ(&fromAngles, 0.3f, -1.1f, 2.0f);
    // Ties the two conventions together: a change of sign or order in either the quaternion or the
    // matrix builder breaks this comparison.
    EXPECT_RECORD_NEAR(fromQuaternion, fromAngles, 1e-6f);
    Quaternion s;
    VxQuaternion_SetRotateXYZ(&s, 0.3f, -1.1f, 2.0f);
    EXPECT_RECORD_EQ(s, r);
}

TEST(VxQuaternion, MatrixOfAQuaternionMatchesTheRotationBuilders) {
    Quaternion q;
    VxQuaternion_SetRotateZ(&q, kPi / 2);
    Matrix4x4 fromQuaternion;
    Matrix4x4 rotation;
    VxMatrix4x4_SetQuaternion(&fromQuaternion, &q);
    VxMatrix4x4_SetRotate_Z(&rotation, kPi / 2);
    EXPECT_RECORD_NEAR(fromQuaternion, rotation, 1e-6f);
    // Vectors turn the same way through the matrix and the quaternion.
    const Quaternion odd = Turn(0.48f, 0.6f, 0.64f, 2.5f);
    VxMatrix4x4_SetQuaternion(&fromQuaternion, &odd);
    const Vector3D v = {1, -2, 0.5f};
    Vector3D byMatrix;
    VxVector3D_Transform(&v, &fromQuaternion, &byMatrix);
    EXPECT_RECORD_NEAR(Rotate(odd, v), byMatrix, 1e-5f);
}

TEST(VxQuaternion, TransformRotatesVectorsAndPointsAndScalesByTheSquaredLength) {
    const Quaternion q = Turn(0, 0, 1, kPi / 2);
    EXPECT_RECORD_NEAR(Rotate(q, {1, 0, 0}), (Vector3D{0, 1, 0}), 1e-6f);
    Point3D p = {1, 0, 3};
    EXPECT_EQ(VxPoint3D_TransformQuaternion(&p, &q, &p), &p);
    EXPECT_RECORD_NEAR(p, (Point3D{0, 1, 3}), 1e-6f);
    // The quaternion enters the rotation twice, so doubling it scales the vector by 2 * 2 = 4
    // while the direction stays the same.
    const Quaternion doubled = {2 * q.w, 2 * q.x, 2 * q.y, 2 * q.z};
    EXPECT_RECORD_NEAR(Rotate(doubled, {1, 0, 0}), (Vector3D{0, 4, 0}), 1e-5f);
}

TEST_F(MathPosts, SetMatrixRecoversTheRotation) {
    Matrix4x4 m;
    VxMatrix4x4_SetRotate_Z(&m, kPi / 2);
    Quaternion q;
    EXPECT_EQ(VxQuaternion_SetMatrix(&q, &m), &q);
    EXPECT_RECORD_NEAR(q, (Quaternion{kHalf, 0, 0, kHalf}), 1e-6f);
    // Columns are normalised first: a uniform scale is no rotation.
    m = Rows4({{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}});
    EXPECT_EQ(VxQuaternion_SetMatrix(&q, &m), &q);
    EXPECT_RECORD_NEAR(q, (Quaternion{1, 0, 0, 0}), 1e-7f);
    // Round trips through the other branches: half turns about x, y and z.
    const Quaternion halfTurns[] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // A half turn has w = 0, so x, y and z cannot be recovered by dividing by w. Each of the three
    // cases has a different largest component to start from.
    for (const Quaternion& h : halfTurns) {
        VxMatrix4x4_SetQuaternion(&m, &h);
        EXPECT_EQ(VxQuaternion_SetMatrix(&q, &m), &q);
        EXPECT_RECORD_NEAR(q, h, 1e-6f);
    }
    // A half turn about the diagonal of the xy plane, written exactly.
    m = Rows4({{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}});
    EXPECT_EQ(VxQuaternion_SetMatrix(&q, &m), &q);
    // Here x and y are equally large and w and z are 0, so the choice of the largest component is
    // a tie.
    EXPECT_RECORD_NEAR(q, (Quaternion{0, kHalf, kHalf, 0}), 1e-6f);
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(MathPosts, SetMatrixOfAZeroColumnPostsAnError) {
    Matrix4x4 m = Identity4();
    // This was the one non-zero entry of the first column, which now has no length to normalise
    // by.
    m.value[0][0] = 0;
    Quaternion q = {7, 7, 7, 7};
    EXPECT_EQ(VxQuaternion_SetMatrix(&q, &m), nullptr);
    EXPECT_THAT(Floats(q), ElementsAre(7, 7, 7, 7));
    EXPECT_THAT(Errors(), ElementsAre(kVxErrorZeroLengthVector));
}

TEST_F(MathPosts, SetMatrixThatGivesNoUnitQuaternionPostsAFatalError) {
    // Every column along x: not a rotation.
    const Matrix4x4 m = Rows4({{{1, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}});
    Quaternion q;
    // The columns have unit length, so the zero-length check does not stop this matrix; the
    // failure is found from the finished quaternion.
    EXPECT_EQ(VxQuaternion_SetMatrix(&q, &m), nullptr);
    EXPECT_THAT(Errors(), ElementsAre(kVxErrorInternalError));
    // The quaternion is written all the same.
    EXPECT_NEAR(q.w, kHalf, 1e-6f);
}

TEST_F(MathPosts, NormalizeScalesToUnitLength) {
    const Quaternion q = {0, 3, 0, 4};
    Quaternion r;
    EXPECT_EQ(VxQuaternion_Normalize(&q, &r), &r);
    // The length is 5, so the components become 3 / 5 and 4 / 5.
    EXPECT_RECORD_NEAR(r, (Quaternion{0, 0.6f, 0, 0.8f}), 1e-7f);
    // Already of unit length: a separate result still receives it.
    const Quaternion unit = {1, 0, 0, 0};
    EXPECT_EQ(VxQuaternion_Normalize(&unit, &r), &r);
    EXPECT_RECORD_EQ(r, unit);
    EXPECT_THAT(Warnings(), IsEmpty());
}

TEST_F(MathPosts, NormalizeOfZeroPostsAWarningAndLeavesTheResult) {
    const Quaternion zero = {0, 1e-5f, 0, 0};
    Quaternion r = {7, 7, 7, 7};
    // Failure is reported by returning the address of the input, not null, so a test for null
    // would miss it. A length of 1e-5 already counts as zero.
    EXPECT_EQ(VxQuaternion_Normalize(&zero, &r), &zero);
    EXPECT_THAT(Floats(r), ElementsAre(7, 7, 7, 7));
    EXPECT_THAT(Warnings(), ElementsAre(kVxWarningZeroQuaternion));
}

TEST_F(MathPosts, SetRotateXYZWithUnderscoreRefusesANullQuaternion) {
    EXPECT_EQ(VxQuaternion_SetRotate_XYZ(nullptr, 1, 2, 3), nullptr);
    EXPECT_THAT(Errors(), ElementsAre(kVxErrorNullParameter));
}

TEST(VxQuaternion, SetRotateVectorToVectorTakesTheFirstOntoTheSecond) {
    struct Case {
        Vector3D a;
        Vector3D b;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}},
        {{0, 0, 1}, {kHalf, 0, -kHalf}},
        {{0.6f, 0.8f, 0}, {0, 0.6f, -0.8f}},
        {{0, 1, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        Quaternion q;
        EXPECT_EQ(VxQuaternion_SetRotateVectorToVector(&q, &c.a, &c.b), &q);
        // The last pair is opposite, where the cross product is zero and gives no axis, so it
        // needs an axis chosen another way.
        EXPECT_RECORD_NEAR(Rotate(q, c.a), c.b, 1e-6f);
    }
}

TEST(VxQuaternion, SetRotateVectorToVectorOfOppositeVectorsTurnsAboutAPerpendicular) {
    const Vector3D x = {1, 0, 0};
    const Vector3D minusX = {-1, 0, 0};
    Quaternion q;
    VxQuaternion_SetRotateVectorToVector(&q, &x, &minusX);
    // This is a half turn about z. The matrix builder turns about y for the same two vectors, so
    // the two results agree on where x goes but are not the same rotation.
    EXPECT_RECORD_NEAR(q, (Quaternion{0, 0, 0, 1}), 1e-7f);
}

TEST(VxQuaternion, MatchReflectionPicksTheSignOnTheReferenceSide) {
    const Quaternion q = {0.5f, 0.5f, 0.5f, 0.5f};
    const Quaternion same = {1, 0, 0, 0};
    const Quaternion opposite = {-1, 0, 0, 0};
    const Quaternion nan = {std::nanf(""), 0, 0, 0};
    Quaternion r;
    // The sign follows the dot product with the reference: 0.5 here keeps q, and -0.5 below
    // negates it.
    EXPECT_RECORD_EQ(*VxQuaternion_MatchReflection(&q, &same, &r), q);
    EXPECT_THAT(Floats(*VxQuaternion_MatchReflection(&q, &opposite, &r)),
                ElementsAre(-0.5f, -0.5f, -0.5f, -0.5f));
    // A NaN dot product compares false with zero and ends up in the negated case.
    EXPECT_THAT(Floats(*VxQuaternion_MatchReflection(&q, &nan, &r)), ElementsAre(-0.5f, -0.5f, -0.5f, -0.5f));
}

TEST(VxQuaternion, InterpolateLinearFollowsTheArc) {
    const Quaternion identity = {1, 0, 0, 0};
    const Quaternion halfTurnZ = {0, 0, 0, 1};
    Quaternion r;
    // The quaternions are 90 degrees apart as 4-vectors. Halfway is 45 degrees, which is a turn of
    // 90 degrees because quaternions hold half angles; a quarter of the way gives a turn of 45
    // degrees.
    EXPECT_RECORD_NEAR(*VxQuaternion_InterpolateLinear(&identity, &halfTurnZ, 0.5f, &r),
                       Turn(0, 0, 1, kPi / 2), 1e-6f);
    EXPECT_RECORD_NEAR(*VxQuaternion_InterpolateLinear(&identity, &halfTurnZ, 0.25f, &r),
                       Turn(0, 0, 1, kPi / 4), 1e-6f);
}

TEST(VxQuaternion, InterpolateLinearOfNearlyEqualQuaternionsPicksAnEnd) {
    const Quaternion q1 = {1, 0, 0, 0};
    const Quaternion q2 = {1, 0, 0, 1e-8f};
    const Quaternion minusQ1 = {-1, 0, 0, 0};
    Quaternion r;
    // The arc is too short to divide by its sine, so the nearer end is returned. A t of exactly
    // 0.5 still belongs to the first end.
    EXPECT_RECORD_EQ(*VxQuaternion_InterpolateLinear(&q1, &q2, 0.5f, &r), q1);
    EXPECT_RECORD_EQ(*VxQuaternion_InterpolateLinear(&q1, &q2, 0.51f, &r), q2);
    // Opposite quaternions have a sine of zero as well and define no unique arc, so they are
    // handled the same way.
    EXPECT_RECORD_EQ(*VxQuaternion_InterpolateLinear(&q1, &minusQ1, 0.2f, &r), q1);
    EXPECT_RECORD_EQ(*VxQuaternion_InterpolateLinear(&q1, &minusQ1, 0.8f, &r), minusQ1);
}

TEST_F(MathPosts, InterpolateFastBlendsThenNormalizes) {
    const Quaternion identity = {1, 0, 0, 0};
    const Quaternion quarterZ = Turn(0, 0, 1, kPi / 2);
    Quaternion r;
    VxQuaternion_InterpolateFast(&identity, &quarterZ, 0.5f, &r);
    // At t = 0.5 the normalised straight blend meets the arc by symmetry, so this midpoint is
    // exact apart from rounding.
    EXPECT_RECORD_NEAR(r, Turn(0, 0, 1, kPi / 4), 1e-6f);
    EXPECT_THAT(Warnings(), IsEmpty());
    // Opposite signs of one rotation blend to zero: no direction to keep.
    const Quaternion minusIdentity = {-1, 0, 0, 0};
    // 0.5 * 1 + 0.5 * -1 = 0. The call still returns its result, which holds the zero blend, so
    // the warning is the sign of failure.
    EXPECT_EQ(VxQuaternion_InterpolateFast(&identity, &minusIdentity, 0.5f, &r), &r);
    EXPECT_THAT(Floats(r), ElementsAre(0, 0, 0, 0));
    EXPECT_THAT(Warnings(), ElementsAre(kVxWarningZeroQuaternion));
}
