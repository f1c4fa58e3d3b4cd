// Points and vectors: setting, conversion, arithmetic, measures, weighted
// sums, normalising, polar and spherical coordinates.
#include "MathTestSupport.h"

using ::testing::ElementsAre;

// The arguments run from 1 to 31 without a repeat, so a swapped field or a value stored in the
// wrong record shows up at once. Each setter returns its output pointer, the convention that lets
// later tests dereference a call's result directly.
TEST(VxValueTypes, SetStoresArgumentsInFieldOrder) {
    Point2D p2;
    Param2D uv;
    Point3D p3;
    RationalPoint3D r3;
    RationalPoint4D r4;
    Vector2D v2;
    Vector3D v3;
    PolarPoint polar;
    SphericalPoint sphere;
    ColorRGB rgb;
    ColorARGB argb;
    EXPECT_EQ(VxPoint2D_Set(&p2, 1, 2), &p2);
    EXPECT_EQ(VxParam2D_Set(&uv, 3, 4), &uv);
    EXPECT_EQ(VxPoint3D_Set(&p3, 5, 6, 7), &p3);
    EXPECT_EQ(VxRationalPoint3D_Set(&r3, 8, 9, 10), &r3);
    EXPECT_EQ(VxRationalPoint4D_Set(&r4, 11, 12, 13, 14), &r4);
    EXPECT_EQ(VxVector2D_Set(&v2, 15, 16), &v2);
    EXPECT_EQ(VxVector3D_Set(&v3, 17, 18, 19), &v3);
    EXPECT_EQ(VxPolarPoint_Set(&polar, 20, 21), &polar);
    EXPECT_EQ(VxSphericalPoint_Set(&sphere, 22, 23, 24), &sphere);
    EXPECT_EQ(VxColorRGB_Set(&rgb, 25, 26, 27), &rgb);
    EXPECT_EQ(VxColorARGB_Set(&argb, 28, 29, 30, 31), &argb);
    EXPECT_THAT(Floats(p2), ElementsAre(1, 2));
    EXPECT_THAT(Floats(uv), ElementsAre(3, 4));
    EXPECT_THAT(Floats(p3), ElementsAre(5, 6, 7));
    EXPECT_THAT(Floats(r3), ElementsAre(8, 9, 10));
    EXPECT_THAT(Floats(r4), ElementsAre(11, 12, 13, 14));
    EXPECT_THAT(Floats(v2), ElementsAre(15, 16));
    EXPECT_THAT(Floats(v3), ElementsAre(17, 18, 19));
    EXPECT_THAT(Floats(polar), ElementsAre(20, 21));
    EXPECT_THAT(Floats(sphere), ElementsAre(22, 23, 24));
    EXPECT_THAT(Floats(rgb), ElementsAre(25, 26, 27));
    EXPECT_THAT(Floats(argb), ElementsAre(28, 29, 30, 31));
}

// Going up a dimension appends 1, for vectors as well as points; going down divides by the last
// field and drops it, so (6, 9, 3) becomes (6 / 3, 9 / 3) = (2, 3). The last field must therefore
// not be zero in these inputs.
TEST(VxValueTypes, ConversionsAddOrDivideByTheLastField) {
    const Point2D p2 = {2, 4};
    const Vector2D v2 = {3, 5};
    const RationalPoint3D r3 = {6, 9, 3};
    const Vector3D v3 = {8, 4, 2};
    const Point3D p3 = {1, 2, 3};
    const RationalPoint4D r4 = {2, 4, 8, 4};
    RationalPoint3D outR3;
    Vector3D outV3;
    Point2D outP2;
    Vector2D outV2;
    RationalPoint4D outR4;
    Point3D outP3;
    EXPECT_THAT(Floats(*VxPoint2D_To3D(&p2, &outR3)), ElementsAre(2, 4, 1));
    EXPECT_THAT(Floats(*VxVector2D_To3D(&v2, &outV3)), ElementsAre(3, 5, 1));
    EXPECT_THAT(Floats(*VxRationalPoint3D_To2D(&r3, &outP2)), ElementsAre(2, 3));
    EXPECT_THAT(Floats(*VxVector3D_To2D(&v3, &outV2)), ElementsAre(4, 2));
    EXPECT_THAT(Floats(*VxPoint3D_To4D(&p3, &outR4)), ElementsAre(1, 2, 3, 1));
    EXPECT_THAT(Floats(*VxRationalPoint4D_To3D(&r4, &outP3)), ElementsAre(0.5f, 1, 2));
}

TEST(VxValueTypes, ArithmeticWorksComponentByComponent) {
    const Point2D a2 = {5, 7};
    const Point2D b2 = {1, 2};
    // The inputs are sums of powers of two, so the differences are exact in a float and can be
    // compared without a tolerance.
    const Param2D a2uv = {0.75f, 0.5f};
    const Param2D b2uv = {0.25f, 0.125f};
    const Vector2D v2 = {1, -1};
    const Point3D a3 = {5, 7, 9};
    const Point3D b3 = {1, 2, 3};
    const Vector3D v3 = {1, -1, 2};
    Vector2D d2;
    Vector3D d3;
    Point2D p2;
    Param2D uv;
    Point3D p3;
    EXPECT_THAT(Floats(*VxPoint2D_Subtract(&a2, &b2, &d2)), ElementsAre(4, 5));
    EXPECT_THAT(Floats(*VxParam2D_Subtract(&a2uv, &b2uv, &d2)), ElementsAre(0.5f, 0.375f));
    EXPECT_THAT(Floats(*VxPoint3D_Subtract(&a3, &b3, &d3)), ElementsAre(4, 5, 6));
    EXPECT_THAT(Floats(*VxPoint2D_Vector2D_Add(&a2, &v2, &p2)), ElementsAre(6, 6));
    // Parameters are not clamped to the range 0 to 1: 0.75 + 1 = 1.75 and 0.5 - 1 = -0.5 are kept
    // as they are.
    EXPECT_THAT(Floats(*VxParam2D_Vector2D_Add(&a2uv, &v2, &uv)), ElementsAre(1.75f, -0.5f));
    EXPECT_THAT(Floats(*VxPoint3D_Vector3D_Add(&a3, &v3, &p3)), ElementsAre(6, 6, 11));
    EXPECT_THAT(Floats(*VxPoint2D_Vector2D_Subtract(&a2, &v2, &p2)), ElementsAre(4, 8));
    EXPECT_THAT(Floats(*VxParam2D_Vector2D_Subtract(&a2uv, &v2, &uv)), ElementsAre(-0.25f, 1.5f));
    EXPECT_THAT(Floats(*VxPoint3D_Vector3D_Subtract(&a3, &v3, &p3)), ElementsAre(4, 8, 7));

    // These two are not const because the negations at the end write back into them; they have to
    // stay last, since the earlier checks rely on the original values.
    Vector2D w2 = {2, 3};
    Vector3D w3 = {2, 3, 4};
    EXPECT_THAT(Floats(*VxVector2D_Add(&w2, &v2, &d2)), ElementsAre(3, 2));
    EXPECT_THAT(Floats(*VxVector3D_Add(&w3, &v3, &d3)), ElementsAre(3, 2, 6));
    EXPECT_THAT(Floats(*VxVector2D_Subtract(&w2, &v2, &d2)), ElementsAre(1, 4));
    EXPECT_THAT(Floats(*VxVector3D_Subtract(&w3, &v3, &d3)), ElementsAre(1, 4, 2));
    EXPECT_THAT(Floats(*VxVector2D_Scale(&w2, 0.5f, &d2)), ElementsAre(1, 1.5f));
    EXPECT_THAT(Floats(*VxVector3D_Scale(&w3, -2, &d3)), ElementsAre(-4, -6, -8));
    // In place: the output is one of the inputs.
    EXPECT_THAT(Floats(*VxVector2D_Negate(&w2, &w2)), ElementsAre(-2, -3));
    EXPECT_THAT(Floats(*VxVector3D_Negate(&w3, &w3)), ElementsAre(-2, -3, -4));
}

TEST(VxValueTypes, DistancesLengthsAndProducts) {
    const Point2D a2 = {1, 1};
    const Point2D b2 = {4, 5};
    const Param2D a2uv = {0, 0};
    // 0.6 and 0.8 have no exact float form, so the distance of 1 needs the few units of rounding
    // that EXPECT_FLOAT_EQ allows.
    const Param2D b2uv = {0.6f, 0.8f};
    const Point3D a3 = {1, 2, 3};
    // The differences are (2, 3, 6), and 4 + 9 + 36 = 49, which gives a whole-number distance of
    // 7.
    const Point3D b3 = {3, 5, 9};
    const RationalPoint3D a3w = {0, 0, 1};
    const RationalPoint3D b3w = {3, 0, 5};
    const RationalPoint4D a4 = {0, 0, 0, 1};
    const RationalPoint4D b4 = {0, 0, 0, 2};
    EXPECT_FLOAT_EQ(VxPoint2D_Distance(&a2, &b2), 5);
    EXPECT_FLOAT_EQ(VxPoint2D_DistanceSquared(&a2, &b2), 25);
    EXPECT_FLOAT_EQ(VxParam2D_Distance(&a2uv, &b2uv), 1);
    EXPECT_FLOAT_EQ(VxParam2D_DistanceSquared(&a2uv, &b2uv), 1);
    EXPECT_FLOAT_EQ(VxPoint3D_Distance(&a3, &b3), 7);
    EXPECT_FLOAT_EQ(VxPoint3D_DistanceSquared(&a3, &b3), 49);
    // w counts like any other field and nothing is divided by it.
    EXPECT_FLOAT_EQ(VxRationalPoint3D_Distance(&a3w, &b3w), 5);
    EXPECT_FLOAT_EQ(VxRationalPoint3D_DistanceSquared(&a3w, &b3w), 25);
    EXPECT_FLOAT_EQ(VxRationalPoint4D_Distance(&a4, &b4), 1);
    EXPECT_FLOAT_EQ(VxRationalPoint4D_DistanceSquared(&a4, &b4), 1);

    const Vector2D u2 = {3, 4};
    const Vector2D w2 = {-1, 2};
    const Vector3D u3 = {2, 3, 6};
    const Vector3D w3 = {1, -1, 1};
    EXPECT_FLOAT_EQ(VxVector2D_Length(&u2), 5);
    EXPECT_FLOAT_EQ(VxVector3D_Length(&u3), 7);
    EXPECT_FLOAT_EQ(VxVector2D_Dot(&u2, &w2), 5);
    EXPECT_FLOAT_EQ(VxVector3D_Dot(&u3, &w3), 5);
    // In two dimensions the cross product is a single signed number, x1 * y2 - y1 * x2 = 3 * 2 - 4
    // * -1 = 10. Swapping the operands would flip its sign.
    EXPECT_FLOAT_EQ(VxVector2D_Cross(&u2, &w2), 10);
}

TEST(VxValueTypes, CrossProductMayOverwriteAnInput) {
    Vector3D x = {1, 0, 0};
    const Vector3D y = {0, 1, 0};
    EXPECT_EQ(VxVector3D_Cross(&x, &y, &x), &x);
    EXPECT_THAT(Floats(x), ElementsAre(0, 0, 1));
    Vector3D a = {2, 3, 4};
    const Vector3D b = {5, 6, 7};
    // The first component is 3 * 7 - 4 * 6 = -3. Storing it in a.x too early would spoil the
    // second, which needs the old 2: 4 * 5 - 2 * 7 = 6, against 20 + 21 = 41 with the new value.
    VxVector3D_Cross(&a, &b, &a);
    EXPECT_THAT(Floats(a), ElementsAre(3 * 7 - 4 * 6, 4 * 5 - 2 * 7, 2 * 6 - 3 * 5));
}

// The normal is the cross product of two edges, and its direction follows the order of the points:
// counterclockwise in the xy plane gives +z.
TEST(VxValueTypes, CrossProductTriIsTheTriangleNormal) {
    const Point3D p1 = {0, 0, 0};
    const Point3D p2 = {1, 0, 0};
    const Point3D p3 = {1, 1, 0};
    Vector3D n;
    EXPECT_THAT(Floats(*VxPoint3D_CrossProductTri(&p1, &p2, &p3, &n)), ElementsAre(0, 0, 1));
    const Point3D q3 = {3, 0, 2};
    // The normal is not scaled to unit length. Edge (1, 0, 0) crossed with (2, 0, 2) gives (0, -2,
    // 0), whose length is twice the triangle's area of 1.
    EXPECT_THAT(Floats(*VxPoint3D_CrossProductTri(&p1, &p2, &q3, &n)), ElementsAre(0, -2, 0));
}

TEST(VxValueTypes, RRatioWeighsTheTwoPoints) {
    const Point3D p1 = {4, 0, 8};
    const Point3D p2 = {0, 4, 0};
    Point3D r;
    // The first weight belongs to the first point: x = (3 * 4 + 1 * 0) / (3 + 1) = 3. Only the
    // proportion matters, so the weights need not sum to 1.
    EXPECT_RECORD_NEAR(*VxPoint3D_RRatio(&p1, &p2, 3, 1, &r), (Point3D{3, 1, 6}), 1e-6f);
    // A second weight of 0 has to return the first point exactly, hence the tolerance of 0.
    EXPECT_RECORD_NEAR(*VxPoint3D_RRatio(&p1, &p2, 1, 0, &r), p1, 0);
    EXPECT_RECORD_NEAR(*VxPoint3D_RRatio(&p1, &p2, 2, 2, &r), (Point3D{2, 2, 4}), 1e-6f);
    const Point2D a2 = {0, 0};
    const Point2D b2 = {4, 8};
    Point2D r2;
    EXPECT_RECORD_NEAR(*VxPoint2D_RRatio(&a2, &b2, 1, 3, &r2), (Point2D{3, 6}), 1e-6f);
    const Param2D a2uv = {1, 0};
    const Param2D b2uv = {0, 1};
    Param2D ruv;
    EXPECT_RECORD_NEAR(*VxParam2D_RRatio(&a2uv, &b2uv, 1, 1, &ruv), (Param2D{0.5f, 0.5f}), 1e-6f);
    const RationalPoint4D a4 = {0, 0, 0, 1};
    const RationalPoint4D b4 = {4, 4, 4, 3};
    RationalPoint4D r4;
    // w is averaged like the other fields, (1 + 3) / 2 = 2; the points are not projected first.
    EXPECT_RECORD_NEAR(*VxRationalPoint4D_RRatio(&a4, &b4, 1, 1, &r4), (RationalPoint4D{2, 2, 2, 2}), 1e-6f);
}

// Two weights for the fixed pair of points in the test, and the combination they should give.
struct AffineCase {
    std::array<float, 2> weights;
    Point3D expected;
};

TEST(VxValueTypes, AffineCombDividesWeightsThatDoNotSumToOne) {
    const Point3D points[2] = {{2, 4, 6}, {4, 8, 10}};
    const AffineCase cases[] = {
        {{0.5f, 0.5f}, {3, 6, 8}},                                   // already sums to 1
        {{1, 1}, {3, 6, 8}},                                         // divided by the sum 2
        {{0.99995f, 0}, {2 * 0.99995f, 4 * 0.99995f, 6 * 0.99995f}}, // within 0.0001 of 1: as is
        {{3, 1}, {2.5f, 5, 7}},
    };
    for (const AffineCase& c : cases) {
        Point3D r;
        // The tolerance has to stay below the effect of the skipped division. Dividing by 0.99995
        // would turn the third case into (2, 4, 6), which is 0.0001 off in x and 0.0003 in z, well
        // above 1e-5.
        EXPECT_RECORD_NEAR(*VxPoint3D_AffineComb(points, c.weights.data(), 2, &r), c.expected, 1e-5f)
            << c.weights[0] << ", " << c.weights[1];
    }
}

TEST(VxValueTypes, AffineCombOfEveryFamilyIncludesW) {
    const float weights[3] = {1, 1, 2};
    const Point2D p2[3] = {{0, 0}, {4, 0}, {0, 4}};
    const Param2D uv[3] = {{0, 0}, {1, 0}, {0, 1}};
    // The weights sum to 4, and w is combined with them too: (1 * 1 + 1 * 1 + 2 * 3) / 4 = 2.
    const RationalPoint3D r3[3] = {{0, 0, 1}, {4, 0, 1}, {0, 4, 3}};
    const RationalPoint4D r4[3] = {{0, 0, 0, 1}, {4, 0, 0, 1}, {0, 4, 8, 3}};
    Point2D o2;
    Param2D ouv;
    RationalPoint3D o3;
    RationalPoint4D o4;
    EXPECT_RECORD_NEAR(*VxPoint2D_AffineComb(p2, weights, 3, &o2), (Point2D{1, 2}), 1e-6f);
    EXPECT_RECORD_NEAR(*VxParam2D_AffineComb(uv, weights, 3, &ouv), (Param2D{0.25f, 0.5f}), 1e-6f);
    EXPECT_RECORD_NEAR(*VxRationalPoint3D_AffineComb(r3, weights, 3, &o3), (RationalPoint3D{1, 2, 2}), 1e-6f);
    EXPECT_RECORD_NEAR(*VxRationalPoint4D_AffineComb(r4, weights, 3, &o4), (RationalPoint4D{1, 2, 4, 2}),
                       1e-6f);
}

TEST(VxValueTypes, AffineCombOfNothingIsZero) {
    const Point3D points[1] = {{5, 5, 5}};
    const float weights[1] = {1};
    Point3D r = {9, 9, 9};
    // With a count of 0 there is no weight sum to divide by. The result is written as zero instead
    // of keeping the 9s, and the points and weights passed in have no influence on it.
    EXPECT_THAT(Floats(*VxPoint3D_AffineComb(points, weights, 0, &r)), ElementsAre(0, 0, 0));
}

TEST(VxValueTypes, NormalizeGivesUnitLengthOrNullForAShortVector) {
    const Vector3D v = {0, 3, 4};
    Vector3D r;
    EXPECT_EQ(VxVector3D_Normalize(&v, &r), &r);
    EXPECT_RECORD_NEAR(r, (Vector3D{0, 0.6f, 0.8f}), 1e-7f);

    const Vector3D tiny = {1e-8f, 0, 0};
    Vector3D out = {7, 7, 7};
    // A vector too short to normalise is copied to the output unchanged and the return value is
    // null. A caller that chains on the result has to check it first, while the output record
    // itself still holds a defined value.
    EXPECT_EQ(VxVector3D_Normalize(&tiny, &out), nullptr);
    EXPECT_RECORD_EQ(out, tiny);

    Vector2D v2 = {-6, 8};
    // In place, (-6, 8) is divided by its length 10; the length has to be taken before either
    // field changes.
    EXPECT_EQ(VxVector2D_Normalize(&v2, &v2), &v2);
    EXPECT_RECORD_NEAR(v2, (Vector2D{-0.6f, 0.8f}), 1e-7f);
    const Vector2D zero2 = {0, 0};
    Vector2D out2 = {1, 1};
    EXPECT_EQ(VxVector2D_Normalize(&zero2, &out2), nullptr);
    EXPECT_RECORD_EQ(out2, zero2);
}

// A point and its polar form, given as radius and then angle in radians.
struct PolarCase {
    Point2D point;
    PolarPoint expected;
};

TEST(VxValueTypes, ToPolarGivesAnglesInOneTurn) {
    // atan2 returns angles from -pi to pi, so negative ones need a full turn added: (1, -1) gives
    // -pi / 4 and becomes 1.75 pi. The signed zeros matter because atan2(0, -0) is pi, yet the
    // origin has to report angle 0 whatever the signs of its zeros.
    const PolarCase cases[] = {
        {{1, 0}, {1, 0}},
        {{-1, 0}, {1, kPi}},
        {{0, -2}, {2, 1.5f * kPi}},
        {{0, -0.0f}, {0, 0}},
        {{-0.0f, 0}, {0, 0}},
        {{3, 4}, {5, std::atan2(4.0f, 3.0f)}},
        {{1, -1}, {std::sqrt(2.0f), 1.75f * kPi}},
        // A whisker below the +x axis stays within [0, 2 pi].
        {{1, -1e-30f}, {1, 6.2831855f}},
    };
    for (const PolarCase& c : cases) {
        PolarPoint r;
        EXPECT_RECORD_NEAR(*VxPoint2D_ToPolar(&c.point, &r), c.expected, 1e-6f)
            << c.point.x << ", " << c.point.y;
        EXPECT_GE(r.theta, 0.0f);
        // The upper bound is inclusive: a tiny negative angle plus 2 pi rounds to the float
        // 6.2831855 itself.
        EXPECT_LE(r.theta, 6.2831855f);
    }
}

TEST(VxValueTypes, FromPolarUndoesToPolar) {
    // The point lies in the second quadrant, where an angle found from y / x alone would come back
    // on the opposite side of the origin.
    const Point2D p = {-3, 2};
    PolarPoint polar;
    Point2D back;
    VxPoint2D_ToPolar(&p, &polar);
    EXPECT_RECORD_NEAR(*VxPolarPoint_ToPoint2D(&polar, &back), p, 1e-5f);
}

// The expected record holds rho, then theta, the angle around the z axis, then phi, the angle down
// from +z.
struct SphericalCase {
    Point3D point;
    SphericalPoint expected;
};

TEST(VxValueTypes, ToSphericalMeasuresFromTheZAxis) {
    const float tiny = 1.1920929e-7f;
    // An exact zero is not raised to 2^-23. With z = 0 the tiny case keeps phi at pi / 2, and in
    // the last case y = 0 keeps theta at pi, where a raised y would give 3 pi / 4. At the origin
    // both angles are 0.
    const SphericalCase cases[] = {
        {{0, 0, 5}, {5, 0, 0}},
        {{0, 0, -5}, {5, 0, 3.1415927f}},
        {{0, 0, 0}, {0, 0, 0}},
        {{-0.0f, 0, -0.0f}, {0, 0, 0}},
        {{2, 0, 0}, {2, 0, kPi / 2}},
        {{0, -3, 0}, {3, 1.5f * kPi, kPi / 2}},
        // Components below 2^-23 count as 2^-23 with their sign: both make
        // the same angle, where 1e-9 and 2e-9 would not.
        {{1e-9f, 2e-9f, 0}, {tiny * std::sqrt(2.0f), kPi / 4, kPi / 2}},
        {{-1e-9f, 0, 1}, {1, kPi, 0}},
    };
    for (const SphericalCase& c : cases) {
        SphericalPoint r;
        VxPoint3D_ToSpherical(&c.point, &r);
        // The tolerance grows with rho, 5e-6 for a radius of 5, but does not fall below 1e-6, so
        // that radii at or near 0 can still match.
        EXPECT_NEAR(r.rho, c.expected.rho, 1e-6f * std::fmax(1.0f, c.expected.rho));
        EXPECT_NEAR(r.theta, c.expected.theta, 1e-6f);
        EXPECT_NEAR(r.phi, c.expected.phi, 1e-6f);
    }
}

TEST(VxValueTypes, FromSphericalUsesPhiFromZ) {
    const SphericalPoint s = {2, 0, kPi / 2};
    Point3D p;
    // With phi = pi / 2 the point lies in the xy plane; measured from that plane instead, it would
    // be (0, 0, 2). The cosine of a rounded pi / 2 is not quite 0, hence the tolerance.
    EXPECT_RECORD_NEAR(*VxSphericalPoint_ToPoint3D(&s, &p), (Point3D{2, 0, 0}), 1e-6f);
    const Point3D q = {1, -2, 3};
    SphericalPoint sq;
    VxPoint3D_ToSpherical(&q, &sq);
    EXPECT_RECORD_NEAR(*VxSphericalPoint_ToPoint3D(&sq, &p), q, 1e-5f);
}
