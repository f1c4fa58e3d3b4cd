// The internal forms that have no exported twin: float helpers, the 4-vector
// normalisation, normal arrays, polygon planes, the written-order quaternion
// product, and the rank factorisation with the flat-land plane.
#include "MathTestSupport.h"

#include "lib3d/core/math/EiMath.h"

#include <climits>
#include <limits>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Pins down the internal math functions with literal inputs and answers worked by hand. The
// largest part is a chain: EiMatrix3x3_Factor packs a 3x3 matrix into pivots and multipliers, and
// EiMatrix_ComputeFlatLand takes that packed form together with the full matrix to find the plane
// a flattening matrix maps onto. The factor table fixes the layout that the second step receives.
// ComputeFlatLand joins the two steps for the tests on the MathPosts fixture, which also look at
// the posted warnings.
TEST(EiFloat, TruncateAndRound) {
    struct Case {
        float x;
        TVxInt32 truncated;
        TVxInt32 rounded;
    };
    // The rounded column equals x plus a half, cut towards zero. For -1.3 that is -0.8, hence 0,
    // and for -2.6 it is -2.1, hence -2, so negative values do not simply go to the nearest
    // integer.
    const Case cases[] = {
        {2.5f, 2, 3},
        {0.5f, 0, 1},
        {-0.7f, 0, 0},
        {-1.3f, -1, 0},
        {-2.6f, -2, -2},
        {7, 7, 7},
        // Beyond the integer range the results saturate; NaN gives 0.
        {1e20f, INT_MAX, INT_MAX},
        {-1e20f, INT_MIN, INT_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EiFloat_Truncate(c.x), c.truncated) << c.x;
        EXPECT_EQ(EiFloat_Round(c.x), c.rounded) << c.x;
    }
    EXPECT_FLOAT_EQ(EiFloat_Lerp(2, 6, 0.25f), 3);
}

TEST(EiVector4, NormalizeUsesAllFourFields) {
    // The length over four fields is 2, which gives 0.5 in each; a length over x, y and z alone
    // would give about 0.577.
    const RationalPoint4D v = {1, 1, 1, 1};
    RationalPoint4D r;
    EXPECT_EQ(EiVector4_Normalize(&v, &r), &r);
    EXPECT_RECORD_NEAR(r, (RationalPoint4D{0.5f, 0.5f, 0.5f, 0.5f}), 1e-7f);
    const RationalPoint4D tiny = {0, 0, 0, 1e-8f};
    // A length of 1e-8 is refused with a null return, yet the result is still written: it now
    // holds the input in place of the halves from the call above.
    EXPECT_EQ(EiVector4_Normalize(&tiny, &r), nullptr);
    EXPECT_RECORD_EQ(r, tiny);
}

TEST(EiPoint3D, RationalFormsWithoutResults) {
    const Point3D p = {1, 2, 3};
    RationalPoint4D h;
    EiPoint3D_ToRationalPoint4D(&p, &h);
    EXPECT_THAT(Floats(h), ElementsAre(1, 2, 3, 1));
    Matrix4x4 m;
    VxMatrix4x4_SetTranslate(&m, 1, 1, 1);
    // h is both source and result. The translation sits in the fourth row of the matrix, and w = 1
    // adds it once: (1 + 1, 2 + 1, 3 + 1, 1).
    EiRationalPoint4D_TransformCopy(&h, &m, &h);
    EXPECT_THAT(Floats(h), ElementsAre(2, 3, 4, 1));
}

TEST(EiNormal, TransformArrayTurnsAndNormalizes) {
    // A quarter turn about z that also stretches x.
    const Matrix3x3 m = Rows3({{{0, 3, 0}, {-1, 0, 0}, {0, 0, 1}}});
    const Vector3D normals[2] = {{1, 0, 0}, {0, 0, 2}};
    Vector3D out[2];
    // As row vectors the normals map to (0, 3, 0) and (0, 0, 2); scaling to unit length then
    // removes both the stretch and the input length.
    EiNormal_TransformArray(&m, normals, out, 2, sizeof(Vector3D), 14);
    EXPECT_RECORD_NEAR(out[0], (Vector3D{0, 1, 0}), 1e-7f);
    EXPECT_RECORD_NEAR(out[1], (Vector3D{0, 0, 1}), 1e-7f);
}

TEST(EiPolygon, NewellNormalFollowsTheWinding) {
    const Point3D square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Vector3D n;
    EiPolygon_NewellNormal(4, square, &n, sizeof(Point3D));
    // Twice the area, towards the side from which the loop runs
    // counter-clockwise.
    EXPECT_THAT(Floats(n), ElementsAre(0, 0, 2));
    const Point3D reversed[4] = {square[3], square[2], square[1], square[0]};
    EiPolygon_NewellNormal(4, reversed, &n, sizeof(Point3D));
    EXPECT_THAT(Floats(n), ElementsAre(0, 0, -2));
    // No vertices: no normal, and nothing is read.
    n = {7, 7, 7};
    EiPolygon_NewellNormal(0, nullptr, &n, sizeof(Point3D));
    EXPECT_THAT(Floats(n), ElementsAre(0, 0, 0));
}

TEST(EiPolygon, PlaneEquationOfALoop) {
    const Point3D square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    TVxPlaneEquation plane;
    EXPECT_EQ(EiPolygon_PlaneEquation(4, square, &plane, sizeof(Point3D)), kVxSuccess);
    EXPECT_RECORD_NEAR(plane, (TVxPlaneEquation{{0, 0, 1}, 0}), 0);

    // A tilted triangle inside a larger vertex record.
    struct Vertex {
        Point3D position;
        float extra;
    };
    const Vertex tilted[3] = {{{0, 0, 1}, 9}, {{1, 0, 0}, 9}, {{0, 1, 0}, 9}};
    // The last argument is the byte distance from one vertex to the next. Stepping by
    // sizeof(Point3D) would read the second vertex as (9, 1, 0), picking up the extra field.
    EXPECT_EQ(EiPolygon_PlaneEquation(3, &tilted[0].position, &plane, sizeof(Vertex)), kVxSuccess);
    // Points on the plane satisfy normal . p + constant = 0: for (0, 0, 1) that is k - k.
    const float k = 1 / std::sqrt(3.0f);
    EXPECT_RECORD_NEAR(plane, (TVxPlaneEquation{{k, k, k}, -k}), 1e-6f);
}

TEST(EiPolygon, PlaneEquationOfADegenerateLoopLeavesTheConstant) {
    const Point3D collinear[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    // The sevens show what a failed call writes: the normal is overwritten with the zero vector,
    // while the constant stays.
    TVxPlaneEquation plane = {{7, 7, 7}, 7};
    EXPECT_EQ(EiPolygon_PlaneEquation(3, collinear, &plane, sizeof(Point3D)), kVxFailure);
    EXPECT_THAT(Floats(plane.normal), ElementsAre(0, 0, 0));
    EXPECT_EQ(plane.constant, 7);
    EXPECT_EQ(EiPolygon_PlaneEquation(0, nullptr, &plane, sizeof(Point3D)), kVxFailure);
    EXPECT_EQ(plane.constant, 7);
}

TEST(EiQuaternion, MultiplyTakesTheWrittenOrder) {
    const Quaternion i = {0, 1, 0, 0};
    const Quaternion j = {0, 0, 1, 0};
    Quaternion r;
    // i j = k, while the exported product gives j i = -k.
    EXPECT_THAT(Floats(*EiQuaternion_Multiply(&i, &j, &r)), ElementsAre(0, 0, 0, 1));
    EXPECT_THAT(Floats(*VxQuaternion_Multiply(&i, &j, &r)), ElementsAre(0, 0, 0, -1));
    // The left factor is also the result, so its old components must survive until the whole
    // product is formed.
    Quaternion a = i;
    EiQuaternion_Multiply(&a, &j, &a);
    EXPECT_THAT(Floats(a), ElementsAre(0, 0, 0, 1));
    EXPECT_THAT(Floats(*EiQuaternion_SetIdentity(&r)), ElementsAre(1, 0, 0, 0));
    EXPECT_THAT(Floats(*EiQuaternion_Invert(&j, &r)), ElementsAre(0, 0, -1, 0));
    EXPECT_FLOAT_EQ(EiQuaternion_Dot(&j, &j), 1);
}

// One matrix with the complete output expected from EiMatrix3x3_Factor; name labels the case in
// failure messages.
struct FactorCase {
    const char* name;
    Matrix3x3 input;
    // Pivot rows and elimination multipliers share one matrix. A multiplier goes into the column
    // numbered by its pivot step, not the column of the pivot: in "no x" the first pivot is the 2
    // in column 1, and the multiplier 1 / 2 lands in column 0.
    Matrix3x3 factor;
    // Entry i names the input row that ended up in place i. In "dependent", {1, 2, 0} means that
    // input row 1 came first.
    std::array<TVxInt32, 3> permutation;
    // Parity of the row swaps: -1 after one swap, 1 after none or two.
    float sign;
    TVxInt32 rank;
};

TEST(EiMatrix3x3, FactorRevealsTheRank) {
    const FactorCase cases[] = {
        {"identity",
         Rows3({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}),
         Rows3({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}),
         {0, 1, 2},
         1,
         3},
        {"flat z",
         Rows3({{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}),
         Rows3({{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}),
         {0, 1, 2},
         1,
         2},
        {"line",
         Rows3({{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}),
         Rows3({{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}),
         {0, 1, 2},
         1,
         1},
        {"zero",
         Rows3({{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}),
         Rows3({{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}),
         {0, 1, 2},
         1,
         0},
        // The largest magnitude of the first column is 5: rows 0 and 1 swap.
        {"swap",
         Rows3({{{0, 1, 0}, {-5, 0, 0}, {1, 0, 1}}}),
         Rows3({{{-5, 0, 0}, {0, 1, 0}, {-0.2f, 0, 1}}}),
         {1, 0, 2},
         -1,
         3},
        // 1e-6 is below 0.00001 of its column's largest magnitude.
        {"tiny pivot",
         Rows3({{{1, 1, 0}, {0, 1e-6f, 0}, {0, 0, 1}}}),
         Rows3({{{1, 1, 0}, {0, 0, 1}, {0, 0, 0}}}),
         {0, 2, 1},
         -1,
         2},
        // Empty first column: the pivots move right.
        {"no x",
         Rows3({{{0, 2, 4}, {0, 1, 1}, {0, 0, 0}}}),
         Rows3({{{0, 2, 4}, {0.5f, 0, -1}, {0, 0, 0}}}),
         {0, 1, 2},
         1,
         2},
        {"only z",
         Rows3({{{0, 0, 0}, {0, 0, 3}, {0, 0, 6}}}),
         Rows3({{{0, 0, 6}, {0.5f, 0, 0}, {0, 0, 0}}}),
         {2, 1, 0},
         -1,
         1},
        {"dependent",
         Rows3({{{1, 2, 3}, {2, 4, 6}, {1, 0, 1}}}),
         Rows3({{{2, 4, 6}, {0.5f, -2, -2}, {0.5f, 0, 0}}}),
         {1, 2, 0},
         1,
         2},
    };
    for (const FactorCase& c : cases) {
        // Factoring works in place, so the input is copied out of the constant table first.
        Matrix3x3 m = c.input;
        // The starting values of permutation, sign and rank are not valid outputs, which exposes
        // one that is left unwritten.
        TVxInt32 permutation[3] = {9, 9, 9};
        float sign = 0;
        TVxInt32 rank = -1;
        EiMatrix3x3_Factor(&m, permutation, &sign, &rank);
        EXPECT_RECORD_NEAR(m, c.factor, 1e-6f) << c.name;
        EXPECT_THAT(permutation, ElementsAre(c.permutation[0], c.permutation[1], c.permutation[2])) << c.name;
        EXPECT_EQ(sign, c.sign) << c.name;
        EXPECT_EQ(rank, c.rank) << c.name;
    }
}

namespace {

struct FlatLand {
    TVxStatus status;
    RationalPoint4D collapsed;
    TVxPlaneEquation plane;
};

// Factors the linear part of m and hands the packed result on with m itself, whose fourth row
// holds the translation. The eye is a direction for an orthographic camera and a homogeneous point
// otherwise.
FlatLand ComputeFlatLand(const Matrix4x4& m, bool orthographic, RationalPoint4D eye) {
    Matrix3x3 factor = Rows3({{{m.value[0][0], m.value[0][1], m.value[0][2]},
                               {m.value[1][0], m.value[1][1], m.value[1][2]},
                               {m.value[2][0], m.value[2][1], m.value[2][2]}}});
    TVxInt32 permutation[3];
    float sign;
    TVxInt32 rank;
    EiMatrix3x3_Factor(&factor, permutation, &sign, &rank);
    // Sevens fill the outputs beforehand, so a failing call can be seen to leave them alone.
    FlatLand out = {0, {7, 7, 7, 7}, {{7, 7, 7}, 7}};
    // The eye argument that does not apply to the camera kind is filled with NaN; a result
    // computed from it would turn NaN and fail the comparisons.
    const RationalPoint4D unused = {std::nanf(""), std::nanf(""), std::nanf(""), std::nanf("")};
    out.status = EiMatrix_ComputeFlatLand(&m, &factor, orthographic, orthographic ? &eye : &unused,
                                          orthographic ? &unused : &eye, &out.collapsed, &out.plane);
    return out;
}

} // namespace

TEST_F(MathPosts, FlatLandPlaneFacesTheEye) {
    const Matrix4x4 flatten = Rows4({{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}});
    FlatLand above = ComputeFlatLand(flatten, false, {0, 0, 5, 1});
    EXPECT_EQ(above.status, kVxSuccess);
    EXPECT_RECORD_NEAR(above.plane, (TVxPlaneEquation{{0, 0, 1}, 0}), 0);
    EXPECT_RECORD_NEAR(above.collapsed, (RationalPoint4D{0, 0, 1, 1}), 0);
    // Homogeneous (0, 0, -10, 2) is the point (0, 0, -5), on the other side of z = 0. The normal
    // and the collapsed direction both turn over, and w records the turn as -1.
    FlatLand below = ComputeFlatLand(flatten, false, {0, 0, -10, 2});
    EXPECT_RECORD_NEAR(below.plane, (TVxPlaneEquation{{0, 0, -1}, 0}), 0);
    EXPECT_RECORD_NEAR(below.collapsed, (RationalPoint4D{0, 0, -1, -1}), 0);
    // With an orthographic camera the eye direction decides.
    FlatLand ortho = ComputeFlatLand(flatten, true, {0, 0, -1, 1});
    EXPECT_RECORD_NEAR(ortho.plane, (TVxPlaneEquation{{0, 0, -1}, 0}), 0);
    EXPECT_THAT(Warnings(), IsEmpty());
}

TEST_F(MathPosts, FlatLandPlaneRunsThroughTheMovedOrigin) {
    // Squash y, then move by (1, 2, 3): everything lands on y = 2.
    const Matrix4x4 m = Rows4({{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}});
    FlatLand f = ComputeFlatLand(m, false, {0, 10, 0, 1});
    EXPECT_EQ(f.status, kVxSuccess);
    // The constant is -2 because the normal (0, 1, 0) and a point on y = 2 give 2 - 2 = 0.
    EXPECT_RECORD_NEAR(f.plane, (TVxPlaneEquation{{0, 1, 0}, -2}), 1e-6f);
    // The collapsed local direction is y. Seen from the eye's side the images
    // of x and z wind the other way, so the direction turns round: w = -1.
    EXPECT_RECORD_NEAR(f.collapsed, (RationalPoint4D{0, 1, 0, -1}), 1e-6f);
    Vector3D image;
    const Vector3D direction = {f.collapsed.x, f.collapsed.y, f.collapsed.z};
    // The collapsed direction is in local space: multiplied by the matrix it picks out the zero
    // second row. Vectors take no translation, so (1, 2, 3) does not show up.
    EXPECT_RECORD_NEAR(*VxVector3D_Transform(&direction, &m, &image), (Vector3D{0, 0, 0}), 0);
}

TEST_F(MathPosts, FlatLandNeedsTwoPivots) {
    // One non-zero row gives one pivot, so the image is a line and fixes no single plane. The call
    // fails and posts one warning.
    const Matrix4x4 line = Rows4({{{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}});
    FlatLand f = ComputeFlatLand(line, false, {0, 0, 5, 1});
    EXPECT_EQ(f.status, kVxFailure);
    EXPECT_THAT(Floats(f.collapsed), ElementsAre(7, 7, 7, 7));
    EXPECT_THAT(Floats(f.plane), ElementsAre(7, 7, 7, 7));
    EXPECT_THAT(Warnings(), ElementsAre(kVxWarningInternalInconsistency));
}
