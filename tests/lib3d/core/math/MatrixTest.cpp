// Matrices: products, inversion, determinants, the adjoint and the rotation
// builders.
#include "MathTestSupport.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Checks the 3x3 and 4x4 matrix functions against worked numbers and against each other, for
// example a matrix times its inverse. Points are row vectors multiplied from the left, with the
// translation in the last row, so Product(a, b) applies a first and b second; the expected values
// rest on that convention. Apply sends a point through a matrix, and Sentinel4 prefills results to
// show whether a call wrote them. Tests on the MathPosts fixture run with the library started and
// read the posted codes, while the plain ones do not start it.
Matrix4x4 Product(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    VxMatrix4x4_Multiply(&a, &b, &r);
    return r;
}

// Takes the point by value, so transforming it in place leaves the caller's copy alone.
Point3D Apply(const Matrix4x4& m, Point3D p) {
    VxPoint3D_Transform(&p, &m, &p);
    return p;
}

// Gives a matrix with 42 in all sixteen places. No expected result in these tests looks like it,
// so a result that still equals it was not written.
Matrix4x4 Sentinel4() {
    Matrix4x4 m;
    for (auto& row : m.value) {
        for (float& v : row) {
            v = 42;
        }
    }
    return m;
}

// Matrices that need pivoting, scaling and sign changes to invert.
const Matrix4x4 kInvertible[] = {
    Rows4({{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 2, 3, 1}}}),
    Rows4({{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}}}),
    Rows4({{{1e-3f, 2, 3, 4}, {5, 6, 7, 8.5f}, {-2, 0.5f, 9, 1}, {4, -3, 2, 7}}}),
    Rows4({{{0, 0, 0, 5}, {0, 0, -2, 0}, {0, 7, 0, 0}, {1, 0, 0, 0}}}),
};

} // namespace

TEST(VxMatrix, IdentityCopyAndTranspose) {
    // Sixteen different entries, so an element copied or transposed to the wrong place cannot go
    // unnoticed.
    Matrix4x4 m = Rows4({{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}});
    Matrix4x4 copy;
    EXPECT_EQ(VxMatrix4x4_Copy(&m, &copy), &copy);
    EXPECT_RECORD_EQ(copy, m);
    EXPECT_EQ(VxMatrix4x4_Copy(&m, &m), &m);
    EXPECT_RECORD_EQ(m, copy);
    // In place, entries (r, c) and (c, r) have to be exchanged; plain assignment would lose one of
    // each pair.
    EXPECT_EQ(VxMatrix4x4_Transpose(&m, &m), &m);
    EXPECT_THAT(Floats(m), ElementsAre(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));

    Matrix3x3 n = Rows3({{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}});
    Matrix3x3 n2;
    EXPECT_EQ(VxMatrix3x3_Copy(&n, &n2), &n2);
    EXPECT_RECORD_EQ(n2, n);
    EXPECT_EQ(VxMatrix3x3_Transpose(&n, &n), &n);
    EXPECT_THAT(Floats(n), ElementsAre(1, 4, 7, 2, 5, 8, 3, 6, 9));
    EXPECT_EQ(VxMatrix3x3_SetIdentity(&n), &n);
    EXPECT_THAT(Floats(n), ElementsAre(1, 0, 0, 0, 1, 0, 0, 0, 1));
    EXPECT_EQ(VxMatrix4x4_SetIdentity(&m), &m);
    EXPECT_THAT(Floats(m), ElementsAre(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
}

TEST(VxMatrix, MultiplyAppliesTheFirstMatrixFirst) {
    Matrix4x4 move;
    Matrix4x4 scale;
    VxMatrix4x4_SetTranslate(&move, 1, 0, 0);
    VxMatrix4x4_SetScale(&scale, 2, 3, 4);
    // Move, then scale: (1, 1, 1) -> (2, 1, 1) -> (4, 3, 4).
    EXPECT_THAT(Floats(Apply(Product(move, scale), {1, 1, 1})), ElementsAre(4, 3, 4));
    // The result may be either input.
    Matrix4x4 m = move;
    // Each result row needs the whole old row of the first factor, and each result column the
    // whole old column of the second. Both kinds of overlap are tried, because a product written
    // straight into the result would read entries it had already replaced.
    VxMatrix4x4_Multiply(&m, &scale, &m);
    EXPECT_RECORD_EQ(m, Product(move, scale));
    m = scale;
    VxMatrix4x4_Multiply(&move, &m, &m);
    EXPECT_RECORD_EQ(m, Product(move, scale));

    const Matrix3x3 a = Rows3({{{1, 2, 0}, {0, 1, 0}, {3, 0, 1}}});
    Matrix3x3 b = Rows3({{{2, 0, 0}, {1, 1, 0}, {0, 0, 5}}});
    // The result overlaps the second factor. Its last row is 3 * (2, 0, 0) + 1 * (0, 0, 5) = (6,
    // 0, 5).
    VxMatrix3x3_Multiply(&a, &b, &b);
    EXPECT_THAT(Floats(b), ElementsAre(4, 2, 0, 1, 1, 0, 6, 0, 5));
}

TEST(VxMatrix, BuildersForTwoDimensions) {
    Matrix3x3 m;
    EXPECT_THAT(Floats(*VxMatrix3x3_SetTranslate(&m, 5, -6)), ElementsAre(1, 0, 0, 0, 1, 0, 5, -6, 1));
    EXPECT_THAT(Floats(*VxMatrix3x3_SetScale(&m, 2, 3)), ElementsAre(2, 0, 0, 0, 3, 0, 0, 0, 1));
    // A quarter turn about (1, 1): the centre stays, (2, 1) goes to (1, 2).
    const Point2D centre = {1, 1};
    VxMatrix3x3_SetRotateAboutPoint(&m, &centre, kPi / 2);
    Point2D p = centre;
    EXPECT_RECORD_NEAR(*VxPoint2D_Transform(&p, &m, &p), centre, 1e-6f);
    // The point is reset because the call above wrote its result into it. Relative to the centre
    // (2, 1) is (1, 0), which turns to (0, 1) and moves back to (1, 2).
    p = {2, 1};
    EXPECT_RECORD_NEAR(*VxPoint2D_Transform(&p, &m, &p), (Point2D{1, 2}), 1e-6f);
}

TEST(VxMatrix, BuildersForThreeDimensions) {
    Matrix4x4 m;
    EXPECT_THAT(Floats(*VxMatrix4x4_SetTranslate(&m, 1, 2, 3)),
                ElementsAre(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1));
    EXPECT_THAT(Floats(*VxMatrix4x4_SetScale(&m, 2, 3, 4)),
                ElementsAre(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1));
}

TEST(VxMatrix, PositiveRotationsTurnEachAxisTowardsTheNext) {
    struct Case {
        // The three axis builders share this signature, so one loop can run them from a table.
        Matrix4x4* (*build)(Matrix4x4*, float);
        Point3D from;
        Point3D to;
    };
    const Case cases[] = {
        {VxMatrix4x4_SetRotate_X, {0, 1, 0}, {0, 0, 1}},
        {VxMatrix4x4_SetRotate_Y, {0, 0, 1}, {1, 0, 0}},
        {VxMatrix4x4_SetRotate_Z, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Matrix4x4 m;
        EXPECT_EQ(c.build(&m, kPi / 2), &m);
        // kPi / 2 is a rounded value, so the cosine is not exactly 0 and the comparison needs a
        // tolerance.
        EXPECT_RECORD_NEAR(Apply(m, c.from), c.to, 1e-6f);
    }
}

TEST(VxMatrix, RotateXYZTurnsAboutXThenYThenZ) {
    Matrix4x4 xyz;
    Matrix4x4 rx;
    Matrix4x4 ry;
    Matrix4x4 rz;
    VxMatrix4x4_SetRotate_XYZ(&xyz, 0.3f, -1.1f, 2.0f);
    VxMatrix4x4_SetRotate_X(&rx, 0.3f);
    VxMatrix4x4_SetRotate_Y(&ry, -1.1f);
    VxMatrix4x4_SetRotate_Z(&rz, 2.0f);
    // Three different angles of mixed sign make the order matter: multiplying the axis matrices in
    // another order would give another matrix.
    EXPECT_RECORD_NEAR(xyz, Product(Product(rx, ry), rz), 1e-6f);
    // Only a y angle: the y rotation itself.
    VxMatrix4x4_SetRotate_XYZ(&xyz, 0, 0.7f, 0);
    VxMatrix4x4_SetRotate_Y(&ry, 0.7f);
    EXPECT_RECORD_NEAR(xyz, ry, 1e-7f);
    // Quarter turns: +y goes to +z about x, then to +x about y.
    VxMatrix4x4_SetRotate_XYZ(&xyz, kPi / 2, kPi / 2, 0);
    EXPECT_RECORD_NEAR(Apply(xyz, {0, 1, 0}), (Point3D{1, 0, 0}), 1e-6f);
}

TEST(VxMatrix, RotateAboutPointKeepsThePointFixed) {
    const Point3D centre = {1, 2, 3};
    Matrix4x4 m;
    VxMatrix4x4_SetRotateAboutPoint(&m, &centre, 0, 0, kPi / 2);
    EXPECT_RECORD_NEAR(Apply(m, centre), centre, 1e-6f);
    // Relative to the centre the point is (1, 0, 0). The z turn makes it (0, 1, 0), and adding the
    // centre back gives (1, 3, 3).
    EXPECT_RECORD_NEAR(Apply(m, {2, 2, 3}), (Point3D{1, 3, 3}), 1e-6f);
}

TEST(VxMatrix, RotateAboutAxisUsesTheAxisAsGiven) {
    const Point3D origin = {0, 0, 0};
    const Vector3D longAxis = {0, 0, 2};
    Matrix4x4 m;
    // At angle 0 the sine and 1 - cosine are both 0, so the terms holding the axis vanish and its
    // length has no effect.
    VxMatrix4x4_SetRotateAboutAxis(&m, &origin, &longAxis, 0);
    EXPECT_RECORD_NEAR(m, Identity4(), 0);
    // A quarter turn about a non-unit axis turns and scales.
    VxMatrix4x4_SetRotateAboutAxis(&m, &origin, &longAxis, kPi / 2);
    // With cosine 0 and sine 1, x maps to the cross product of axis and x, which is (0, 2, 0).
    // Along the axis the factor is the squared length, so z maps to (0, 0, 4). Callers who want a
    // pure rotation must pass a unit axis.
    EXPECT_RECORD_NEAR(Apply(m, {1, 0, 0}), (Point3D{0, 2, 0}), 1e-6f);
    EXPECT_RECORD_NEAR(Apply(m, {0, 0, 1}), (Point3D{0, 0, 4}), 1e-6f);
    // With a unit axis through a point off the origin.
    const Point3D pivot = {1, 1, 0};
    const Vector3D z = {0, 0, 1};
    VxMatrix4x4_SetRotateAboutAxis(&m, &pivot, &z, kPi / 2);
    EXPECT_RECORD_NEAR(Apply(m, pivot), pivot, 1e-6f);
    EXPECT_RECORD_NEAR(Apply(m, {2, 1, 5}), (Point3D{1, 2, 5}), 1e-6f);
}

TEST(VxMatrix, RotateVectorToVectorTakesTheFirstOntoTheSecond) {
    struct Case {
        Vector3D a;
        Vector3D b;
    };
    // Keeps (h, 0, -h) at unit length. The vectors in the table are unit vectors, since a pure
    // rotation cannot change a length.
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {h, 0, -h}}, {{0.6f, 0.8f, 0}, {0, 0.6f, -0.8f}},
        {{1, 0, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        Matrix4x4 m;
        EXPECT_EQ(VxMatrix4x4_SetRotateVectorToVector(&m, &c.a, &c.b), &m);
        Vector3D r;
        EXPECT_RECORD_NEAR(*VxVector3D_Transform(&c.a, &m, &r), c.b, 1e-6f);
        // A pure rotation: no scaling, no mirroring.
        EXPECT_NEAR(VxMatrix4x4_Determinant(&m), 1, 1e-5f);
    }
}

TEST(VxMatrix, RotateVectorToVectorOfEqualVectorsIsTheIdentity) {
    const Vector3D x = {1, 0, 0};
    // Prefilled so that the identity has to be written in full, including the fourth row and
    // column.
    Matrix4x4 m = Sentinel4();
    VxMatrix4x4_SetRotateVectorToVector(&m, &x, &x);
    EXPECT_RECORD_EQ(m, Identity4());
}

TEST(VxMatrix, RotateVectorToVectorOfOppositeVectorsTurnsAboutThePerpendicularAxis) {
    // m = (-1, 0, 0) has its smallest component in y: a half turn about y.
    const Vector3D x = {1, 0, 0};
    const Vector3D minusX = {-1, 0, 0};
    Matrix4x4 m;
    VxMatrix4x4_SetRotateVectorToVector(&m, &x, &minusX);
    EXPECT_RECORD_NEAR(m, Rows4({{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}}), 1e-7f);
}

TEST_F(MathPosts, InverseTimesMatrixIsTheIdentity) {
    // Two of these matrices have zeros along the whole diagonal, so elimination without row
    // exchanges would divide by zero at the first step.
    for (const Matrix4x4& m : kInvertible) {
        Matrix4x4 inverse;
        ASSERT_EQ(VxMatrix4x4_Invert(&m, &inverse), &inverse);
        // Both orders of the product are checked, with a small tolerance for the rounding of the
        // elimination.
        EXPECT_RECORD_NEAR(Product(m, inverse), Identity4(), 2e-6f);
        EXPECT_RECORD_NEAR(Product(inverse, m), Identity4(), 2e-6f);
        // In place gives the same values.
        Matrix4x4 inPlace = m;
        ASSERT_EQ(VxMatrix4x4_Invert(&inPlace, &inPlace), &inPlace);
        EXPECT_RECORD_EQ(inPlace, inverse);
    }
    const Matrix3x3 n = Rows3({{{0, 2, 1}, {1, 0, 0}, {3, 1, 4}}});
    // The 3x3 form is tried in place, with a zero in the top left corner that rules out taking the
    // first row as the first pivot row.
    Matrix3x3 inverse = n;
    ASSERT_EQ(VxMatrix3x3_Invert(&inverse, &inverse), &inverse);
    Matrix3x3 product;
    VxMatrix3x3_Multiply(&n, &inverse, &product);
    EXPECT_RECORD_NEAR(product, Rows3({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}), 1e-6f);
    EXPECT_THAT(Warnings(), IsEmpty());
}

TEST_F(MathPosts, SingularMatrixIsNotInvertedAndPostsAWarning) {
    const Matrix4x4 singular[] = {
        Rows4({{{1, 2, 3, 4}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}), // a zero row
        Rows4({{{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 1, 0}, {0, 0, 0, 1}}}), // dependent rows
        Rows4({{{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 1}}}), // zero pivot after elimination
    };
    for (const Matrix4x4& m : singular) {
        // A fresh sentinel for each case: a failed inversion must return null and leave the result
        // as it was, with no half-eliminated values in it.
        Matrix4x4 result = Sentinel4();
        EXPECT_EQ(VxMatrix4x4_Invert(&m, &result), nullptr);
        EXPECT_RECORD_EQ(result, Sentinel4());
        EXPECT_THAT(Warnings(), ElementsAre(kVxWarningNonInvertibleMatrix));
        // The log grows with each post. Without this the second matrix would find two warnings
        // where the check expects one.
        Clear();
    }
    const Matrix3x3 n = Rows3({{{1, 2, 3}, {1, 2, 3}, {0, 0, 1}}});
    Matrix3x3 result = Rows3({{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}});
    EXPECT_EQ(VxMatrix3x3_Invert(&n, &result), nullptr);
    EXPECT_THAT(Floats(result), ElementsAre(7, 7, 7, 7, 7, 7, 7, 7, 7));
    EXPECT_THAT(Warnings(), ElementsAre(kVxWarningNonInvertibleMatrix));
    // A singular matrix counts as a warning for inversion; the 4x4 determinant below posts an
    // error for the same condition.
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(MathPosts, FourByFourDeterminant) {
    struct Case {
        Matrix4x4 m;
        float expected;
    };
    const Case cases[] = {
        {Identity4(), 1},
        {Rows4({{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}), -1},
        {Rows4({{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 2, 3, 1}}}), 24},
        {Rows4({{{0, 0, 0, 5}, {0, 0, -2, 0}, {0, 7, 0, 0}, {1, 0, 0, 0}}}), -70},
        {Rows4({{{1, 2, 3, 4}, {5, 6, 7, 8}, {2, 6, 4, 8}, {3, 1, 1, 2}}}), 72},
    };
    for (const Case& c : cases) {
        // The tolerance scales with the expected value: 1e-5 for the identity, 7e-4 for the
        // determinant of -70.
        EXPECT_NEAR(VxMatrix4x4_Determinant(&c.m), c.expected, 1e-5f * std::fabs(c.expected));
    }
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(MathPosts, FourByFourDeterminantOfASingularMatrixPostsAnError) {
    const Matrix4x4 m = Rows4({{{1, 2, 3, 4}, {1, 2, 3, 4}, {0, 1, 0, 0}, {0, 0, 0, 1}}});
    // Two equal rows make the determinant 0. The 4x4 form returns that value and also posts an
    // error, so a caller who expects singular input must reckon with the post.
    EXPECT_EQ(VxMatrix4x4_Determinant(&m), 0);
    EXPECT_THAT(Errors(), ElementsAre(kVxErrorValueNotComputable));
    EXPECT_THAT(Warnings(), IsEmpty());
}

TEST_F(MathPosts, ThreeByThreeDeterminantNeverFails) {
    const Matrix3x3 equalRows = Rows3({{{1, 2, 3}, {1, 2, 3}, {4, 5, 6}}});
    // Equal rows again, but the 3x3 form returns 0 without posting anything.
    EXPECT_EQ(VxMatrix3x3_Determinant(&equalRows), 0);
    const Matrix3x3 m = Rows3({{{2, 0, 1}, {1, 3, 2}, {1, 1, 2}}});
    EXPECT_FLOAT_EQ(VxMatrix3x3_Determinant(&m), 6);
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_THAT(Warnings(), IsEmpty());
}

TEST(VxMatrix, AdjointTimesMatrixIsTheDeterminant) {
    Matrix3x3 m = Rows3({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    Matrix3x3 adjoint;
    EXPECT_THAT(Floats(*VxMatrix3x3_Adjoint(&m, &adjoint)), ElementsAre(1, 0, 0, 0, 1, 0, 0, 0, 1));
    m = Rows3({{{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}});
    // Each diagonal entry is the product of the other two, 3 * 4, 2 * 4 and 2 * 3, which is the
    // determinant 24 divided by the entry.
    EXPECT_THAT(Floats(*VxMatrix3x3_Adjoint(&m, &adjoint)), ElementsAre(12, 0, 0, 0, 8, 0, 0, 0, 6));
    m = Rows3({{{2, -1, 3}, {0, 5, 1}, {4, 2, -2}}});
    VxMatrix3x3_Adjoint(&m, &adjoint);
    Matrix3x3 product;
    VxMatrix3x3_Multiply(&m, &adjoint, &product);
    const float det = VxMatrix3x3_Determinant(&m);
    // The matrix is not symmetric, so cofactors left untransposed would fail here. The determinant
    // is -24 - 4 - 60 = -88, and it appears on the diagonal of the product.
    EXPECT_RECORD_NEAR(product, Rows3({{{det, 0, 0}, {0, det, 0}, {0, 0, det}}}), 1e-4f);
}

TEST(VxMatrix, FailuresNeedNoRunningLibrary) {
    // Value operations may be called before VxInitialize; a failure still
    // gives its result without a crash.
    ASSERT_EQ(VxIsInitialized(), kVxFalse);
    const Matrix4x4 zero = {};
    Matrix4x4 result = Sentinel4();
    EXPECT_EQ(VxMatrix4x4_Invert(&zero, &result), nullptr);
    EXPECT_RECORD_EQ(result, Sentinel4());
    EXPECT_EQ(VxMatrix4x4_Determinant(&zero), 0);
}
