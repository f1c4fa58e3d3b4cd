// Points and vectors transformed by matrices, singly and in strided arrays.
#include "MathTestSupport.h"

#include <cstring>
#include <vector>

using ::testing::ElementsAre;

namespace {

// Rotates a quarter turn about z, scales by 2 and moves by (1, 2, 3).
Matrix4x4 Affine() {
    // Points are row vectors multiplied from the left, so the translation sits in the last row and
    // each result component is a dot product with one column: (1, 1, 1) gives x' = 0 - 2 + 0 + 1 =
    // -1.
    return Rows4({{{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 1}}});
}

} // namespace

TEST(VxTransform, PointsTakeTheTranslationAndVectorsDoNot) {
    const Matrix4x4 m = Affine();
    const Point3D p = {1, 1, 1};
    const Vector3D v = {1, 1, 1};
    Point3D tp;
    Vector3D tv;
    EXPECT_THAT(Floats(*VxPoint3D_Transform(&p, &m, &tp)), ElementsAre(-1, 4, 5));
    EXPECT_THAT(Floats(*VxVector3D_Transform(&v, &m, &tv)), ElementsAre(-2, 2, 2));
    // A w of 0.5 halves the translation, so x' = -2 + 0.5 * 1 = -1.5. The result stays
    // homogeneous: w is carried through and nothing is divided by it.
    const RationalPoint4D h = {1, 1, 1, 0.5f};
    RationalPoint4D th;
    EXPECT_THAT(Floats(*VxRationalPoint4D_Transform(&h, &m, &th)), ElementsAre(-1.5f, 3, 3.5f, 0.5f));
}

TEST(VxTransform, PointDividesByTheResultingW) {
    // The last column (0, 0, 1, 0) makes w' the source z: a projection.
    Matrix4x4 m = Identity4();
    m.value[2][3] = 1;
    m.value[3][3] = 0;
    Point3D p = {2, 4, 2};
    // Source and result are the same record, so all sums, w' = 2 included, have to be complete
    // before the first field is overwritten.
    EXPECT_EQ(VxPoint3D_Transform(&p, &m, &p), &p);
    EXPECT_THAT(Floats(p), ElementsAre(1, 2, 1));
}

TEST(VxTransform, TwoDimensionalFormsUseTheThreeByThree) {
    // Quarter turn, then a move by (5, 6) in row 2.
    const Matrix3x3 m = Rows3({{{0, 1, 0}, {-1, 0, 0}, {5, 6, 1}}});
    const Point2D p = {1, 2};
    const Param2D uv = {1, 2};
    const Vector2D v = {1, 2};
    Point2D tp;
    Param2D tuv;
    Vector2D tv;
    // x' = 1 * 0 + 2 * -1 + 5 = 3 and y' = 1 * 1 + 2 * 0 + 6 = 7. The vector form below leaves out
    // the 5 and the 6.
    EXPECT_THAT(Floats(*VxPoint2D_Transform(&p, &m, &tp)), ElementsAre(3, 7));
    EXPECT_THAT(Floats(*VxParam2D_Transform(&uv, &m, &tuv)), ElementsAre(3, 7));
    EXPECT_THAT(Floats(*VxVector2D_Transform(&v, &m, &tv)), ElementsAre(-2, 1));
    // A last column other than (0, 0, 1) divides.
    const Matrix3x3 h = Rows3({{{1, 0, 0}, {0, 1, 0}, {0, 0, 2}}});
    EXPECT_THAT(Floats(*VxPoint2D_Transform(&p, &h, &tp)), ElementsAre(0.5f, 1));
}

TEST(VxTransform, ArraysStepByTheirStrideRoundedToWholeWords) {
    const Matrix4x4 m = Affine();
    const Point3D points[3] = {{1, 1, 1}, {0, 0, 0}, {1, 0, -1}};
    Point3D out[3] = {};
    // A stride of 14 bytes steps by 12.
    EXPECT_EQ(VxPoint3D_To3DTransformArray(points, &m, out, 3, 14, 15), kVxSuccess);
    // The output stride of 15 drops to 12 as well, so the results land in consecutive elements of
    // out.
    EXPECT_THAT(Floats(out[0]), ElementsAre(-1, 4, 5));
    EXPECT_THAT(Floats(out[1]), ElementsAre(1, 2, 3));
    EXPECT_THAT(Floats(out[2]), ElementsAre(1, 4, 1));
}

TEST(VxTransform, ArraysMayBeTransformedInPlace) {
    const Matrix4x4 m = Affine();
    std::vector<Point3D> points = {{1, 1, 1}, {0, 0, 0}};
    EXPECT_EQ(
        VxPoint3D_To3DTransformArray(points.data(), &m, points.data(), 2, sizeof(Point3D), sizeof(Point3D)),
        kVxSuccess);
    EXPECT_THAT(Floats(points[0]), ElementsAre(-1, 4, 5));
    EXPECT_THAT(Floats(points[1]), ElementsAre(1, 2, 3));

    std::vector<RationalPoint4D> h = {{1, 1, 1, 1}, {0, 0, 0, 2}};
    EXPECT_EQ(VxRationalPoint4D_To4DTransformArray(h.data(), &m, h.data(), 2, 16, 16), kVxSuccess);
    EXPECT_THAT(Floats(h[0]), ElementsAre(-1, 4, 5, 1));
    // With w = 2 the translation counts twice, hence (2, 4, 6).
    EXPECT_THAT(Floats(h[1]), ElementsAre(2, 4, 6, 2));
}

TEST(VxTransform, To4DArrayKeepsWWithoutDividing) {
    Matrix4x4 m = Affine();
    m.value[0][3] = 1; // w' = x + 1
    // Records of 20 bytes: a point followed by two words of other data.
    struct Vertex {
        Point3D position;
        float extra[2];
    };
    // The 9s would leak into the second result if the source were stepped by the 12 bytes of a
    // bare point.
    const Vertex vertices[2] = {{{1, 1, 1}, {9, 9}}, {{3, 0, 0}, {9, 9}}};
    RationalPoint4D out[2];
    EXPECT_EQ(VxPoint3D_To4DTransformArray(&vertices[0].position, &m, out, 2, sizeof(Vertex), sizeof(out[0])),
              kVxSuccess);
    EXPECT_THAT(Floats(out[0]), ElementsAre(-1, 4, 5, 2));
    // x = 3 gives y' = 3 * 2 + 2 = 8 and w' = 3 + 1 = 4; a divided result would show y' = 2.
    EXPECT_THAT(Floats(out[1]), ElementsAre(1, 8, 3, 4));
}

TEST(VxTransform, EmptyArrayWritesNothing) {
    const Matrix4x4 m = Affine();
    const Point3D point = {1, 1, 1};
    Point3D out = {7, 7, 7};
    // A count of 0 is a success, not an error, and the 7s show that out is left alone.
    EXPECT_EQ(VxPoint3D_To3DTransformArray(&point, &m, &out, 0, 12, 12), kVxSuccess);
    EXPECT_THAT(Floats(out), ElementsAre(7, 7, 7));
}
