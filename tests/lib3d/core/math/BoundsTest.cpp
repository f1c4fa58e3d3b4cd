// Bounding boxes and spheres: unions and construction from point arrays.
#include "MathTestSupport.h"

using ::testing::ElementsAre;

namespace {

// Checks unions and construction of bounding boxes and spheres against results worked out by hand.
// Small helpers build the non-empty inputs, and the two Expect helpers first make sure a result
// isn't marked empty and then compare its values. The calls return the result they were given, so
// a test can compare that pointer or pass what it points at straight to a helper. Several tests
// use one record as both input and result, which the calls have to allow. Rational points stand
// for x/w, y/w and z/w.
BoundingBox Box(Point3D min, Point3D max) {
    return {min, max, kVxFalse};
}
BoundingSphere Sphere(Point3D origin, float radius) {
    return {origin, radius, kVxFalse};
}

// Exact comparison works for boxes, because their corners are picked from the input coordinates
// and not computed by rounding steps.
void ExpectBox(const BoundingBox& box, Point3D min, Point3D max) {
    EXPECT_FALSE(box.isEmpty);
    EXPECT_RECORD_EQ(box.min, min);
    EXPECT_RECORD_EQ(box.max, max);
}

// Centres and radii come from distances, so they get a small tolerance.
void ExpectSphere(const BoundingSphere& sphere, Point3D origin, float radius) {
    EXPECT_FALSE(sphere.isEmpty);
    EXPECT_RECORD_NEAR(sphere.origin, origin, 1e-6f);
    EXPECT_NEAR(sphere.radius, radius, 1e-6f);
}

} // namespace

TEST(VxBoundingBox, CopyAndSetKeepEveryField) {
    const Point3D min = {1, 2, 3};
    const Point3D max = {4, 5, 6};
    BoundingBox box;
    EXPECT_EQ(VxBoundingBox_Set(&box, &min, &max, 7), &box);
    // The flag is stored as given and isn't reduced to true or false.
    EXPECT_EQ(box.isEmpty, 7);
    ExpectBox(VxBoundingBox_Set(&box, &min, &max, kVxFalse)[0], min, max);
    BoundingBox copy;
    EXPECT_EQ(VxBoundingBox_Copy(&box, &copy), &copy);
    ExpectBox(copy, min, max);
    // Copying a record onto itself must leave it as it was.
    EXPECT_EQ(VxBoundingBox_Copy(&copy, &copy), &copy);
    ExpectBox(copy, min, max);
}

TEST(VxBoundingBox, UnionOfTwoEmptyBoxesOnlyMarksTheResultEmpty) {
    const BoundingBox empty = {{0, 0, 0}, {0, 0, 0}, kVxTrue};
    // The 9s show what is left alone: with two empty inputs only the flag is written, so the
    // corners of an empty box mean nothing.
    BoundingBox result = Box({9, 9, 9}, {9, 9, 9});
    EXPECT_EQ(VxBoundingBox_Union(&empty, &empty, &result), &result);
    EXPECT_TRUE(result.isEmpty);
    EXPECT_THAT(Floats(result.min), ElementsAre(9, 9, 9));
    EXPECT_THAT(Floats(result.max), ElementsAre(9, 9, 9));
}

TEST(VxBoundingBox, UnionWithAnEmptyBoxCopiesTheOther) {
    // The corners are far wider than b, so a union that looked at them despite the flag would give
    // the wrong box.
    const BoundingBox empty = {{-100, -100, -100}, {100, 100, 100}, kVxTrue};
    const BoundingBox b = Box({1, 2, 3}, {4, 5, 6});
    BoundingBox result;
    ExpectBox(*VxBoundingBox_Union(&empty, &b, &result), b.min, b.max);
    ExpectBox(*VxBoundingBox_Union(&b, &empty, &result), b.min, b.max);
}

TEST(VxBoundingBox, UnionTakesTheSmallerMinsAndLargerMaxes) {
    BoundingBox a = Box({0, 5, -1}, {1, 6, 0});
    const BoundingBox b = Box({-2, 6, -3}, {0, 9, -2});
    EXPECT_EQ(VxBoundingBox_Union(&a, &b, &a), &a);
    // Axis by axis: x takes -2 from b and 1 from a, y takes 5 from a and 9 from b, z takes -3 from
    // b and 0 from a.
    ExpectBox(a, {-2, 5, -3}, {1, 9, 0});
}

TEST(VxBoundingBox, UnionWithAPointGrowsTheBox) {
    // The corners are the wrong way round and must be ignored; the first point becomes both min
    // and max.
    const BoundingBox empty = {{5, 5, 5}, {-5, -5, -5}, kVxTrue};
    const Point3D p = {1, 2, 3};
    BoundingBox box;
    ExpectBox(*VxBoundingBox_UnionPoint3D(&empty, &p, &box), p, p);
    const Point3D q = {0, 4, 3};
    ExpectBox(*VxBoundingBox_UnionPoint3D(&box, &q, &box), {0, 2, 3}, {1, 4, 3});
    // Stands for (2, -1, 10), which lowers the y minimum to -1 and raises the x and z maxima to 2
    // and 10.
    const RationalPoint4D h = {4, -2, 20, 2};
    ExpectBox(*VxBoundingBox_UnionRationalPoint4D(&box, &h, &box), {0, -1, 3}, {2, 4, 10});
}

TEST(VxBoundingBox, SetFromPointsCoversEveryPoint) {
    BoundingBox box = Box({7, 7, 7}, {7, 7, 7});
    // C++ has no arrays of length zero, so one element is given and the count of 0 says not to
    // read it.
    const Point3D none[1] = {{0, 0, 0}};
    EXPECT_EQ(VxBoundingBox_SetFromPoints3D(&box, none, 0, sizeof(Point3D)), &box);
    EXPECT_TRUE(box.isEmpty);
    const Point3D two[2] = {{0, 0, 0}, {1, -1, 2}};
    ExpectBox(*VxBoundingBox_SetFromPoints3D(&box, two, 2, sizeof(Point3D)), {0, -1, 0}, {1, 0, 2});
    // Stride 14 steps by 12 bytes.
    ExpectBox(*VxBoundingBox_SetFromPoints3D(&box, two, 2, 14), {0, -1, 0}, {1, 0, 2});
    // A stride of 24 takes every other point.
    const Point3D four[4] = {{0, 0, 0}, {99, 99, 99}, {1, -1, 2}, {-99, -99, -99}};
    // The 99s lie between the points that should be read, so a wrong step would stretch the box.
    ExpectBox(*VxBoundingBox_SetFromPoints3D(&box, four, 2, 24), {0, -1, 0}, {1, 0, 2});
    // Divided by w, these are the two points used above, so the box is the same.
    const RationalPoint4D h[2] = {{0, 0, 0, 1}, {2, -2, 4, 2}};
    ExpectBox(*VxBoundingBox_SetFromRationalPoints4D(&box, h, 2, sizeof(RationalPoint4D)), {0, -1, 0},
              {1, 0, 2});
}

TEST(VxBoundingSphere, CopyAndSetKeepEveryField) {
    const Point3D origin = {1, 2, 3};
    BoundingSphere s;
    EXPECT_EQ(VxBoundingSphere_Set(&s, &origin, 4, kVxFalse), &s);
    ExpectSphere(s, origin, 4);
    BoundingSphere copy;
    EXPECT_EQ(VxBoundingSphere_Copy(&s, &copy), &copy);
    ExpectSphere(copy, origin, 4);
}

TEST(VxBoundingSphere, UnionOfEmptySpheres) {
    const BoundingSphere empty = {{0, 0, 0}, 0, kVxTrue};
    // As with boxes, a union of two empty spheres sets the flag and leaves the old origin in
    // place.
    BoundingSphere result = Sphere({9, 9, 9}, 9);
    VxBoundingSphere_Union(&empty, &empty, &result);
    EXPECT_TRUE(result.isEmpty);
    EXPECT_THAT(Floats(result.origin), ElementsAre(9, 9, 9));
    const BoundingSphere s = Sphere({1, 2, 3}, 4);
    ExpectSphere(*VxBoundingSphere_Union(&empty, &s, &result), {1, 2, 3}, 4);
    ExpectSphere(*VxBoundingSphere_Union(&s, &empty, &result), {1, 2, 3}, 4);
}

TEST(VxBoundingSphere, UnionEnclosesBothSpheres) {
    struct Case {
        BoundingSphere s1;
        BoundingSphere s2;
        BoundingSphere expected;
    };
    // When neither sphere holds the other, the result spans both along the line of centres. The
    // first pair reaches from x = -1 to 4, so the centre is 1.5 and the radius 2.5; the fourth
    // reaches from y = -1 to 7, giving 3 and 4. Concentric spheres have a distance of 0, which
    // gives no direction to move the centre in.
    const Case cases[] = {
        {Sphere({0, 0, 0}, 1), Sphere({3, 0, 0}, 1), Sphere({1.5f, 0, 0}, 2.5f)},
        {Sphere({0, 0, 0}, 5), Sphere({1, 0, 0}, 1), Sphere({0, 0, 0}, 5)}, // s1 holds s2
        {Sphere({1, 0, 0}, 1), Sphere({0, 0, 0}, 5), Sphere({0, 0, 0}, 5)}, // s2 holds s1
        {Sphere({0, 0, 0}, 1), Sphere({0, 4, 0}, 3), Sphere({0, 3, 0}, 4)},
        // Concentric: the larger one, whichever comes first.
        {Sphere({2, 2, 2}, 5), Sphere({2, 2, 2}, 1), Sphere({2, 2, 2}, 5)},
        {Sphere({2, 2, 2}, 1), Sphere({2, 2, 2}, 5), Sphere({2, 2, 2}, 5)},
    };
    for (const Case& c : cases) {
        BoundingSphere result;
        VxBoundingSphere_Union(&c.s1, &c.s2, &result);
        ExpectSphere(result, c.expected.origin, c.expected.radius);
    }
}

TEST(VxBoundingSphere, UnionWithAPoint) {
    // The radius of 3 belongs to an empty sphere and must not reach the result, which is the point
    // with radius 0.
    const BoundingSphere empty = {{0, 0, 0}, 3, kVxTrue};
    const Point3D p = {1, 2, 3};
    BoundingSphere s;
    ExpectSphere(*VxBoundingSphere_UnionPoint3D(&empty, &p, &s), p, 0);
    const Point3D q = {1, 2, 7};
    // The old sphere is the single point z = 3, so the new one is centred halfway to z = 7 with
    // radius 2.
    ExpectSphere(*VxBoundingSphere_UnionPoint3D(&s, &q, &s), {1, 2, 5}, 2);
    // A point inside, even the centre itself, leaves the sphere as it is.
    const Point3D centre = {1, 2, 5};
    ExpectSphere(*VxBoundingSphere_UnionPoint3D(&s, &centre, &s), {1, 2, 5}, 2);
    // Stands for (1, 2, 11). The far side of the sphere is at z = 3, so the new one spans 3 to 11:
    // centre 7, radius 4.
    const RationalPoint4D h = {2, 4, 22, 2};
    ExpectSphere(*VxBoundingSphere_UnionRationalPoint4D(&s, &h, &s), {1, 2, 7}, 4);
}

TEST(VxBoundingSphere, SetFromPointsStartsFromTheFarthestPairAndGrows) {
    // The first two points are the farthest apart, at distance 2, and give centre (1, 0, 0) and
    // radius 1. The third is 1.5 from that centre, so the radius grows to (1 + 1.5) / 2 = 1.25 and
    // the centre moves 0.25 towards it.
    const Point3D points[3] = {{0, 0, 0}, {2, 0, 0}, {1, 1.5f, 0}};
    BoundingSphere s;
    EXPECT_EQ(VxBoundingSphere_SetFromPoints3D(&s, points, 3, sizeof(Point3D)), &s);
    ExpectSphere(s, {1, 0.25f, 0}, 1.25f);
    // The same points with w = 2 give the same sphere.
    const RationalPoint4D h[3] = {{0, 0, 0, 2}, {4, 0, 0, 2}, {2, 3, 0, 2}};
    ExpectSphere(*VxBoundingSphere_SetFromRationalPoints4D(&s, h, 3, sizeof(RationalPoint4D)), {1, 0.25f, 0},
                 1.25f);
}

TEST(VxBoundingSphere, SetFromPointsHoldsEveryPoint) {
    // One point appears twice, and no exact sphere is expected, only that it holds them all.
    const Point3D points[6] = {{0, 0, 0}, {1, 1, 1}, {-2, 0.5f, 3}, {4, -1, 0}, {0, 5, -2}, {1, 1, 1}};
    BoundingSphere s;
    VxBoundingSphere_SetFromPoints3D(&s, points, 6, sizeof(Point3D));
    EXPECT_FALSE(s.isEmpty);
    for (const Point3D& p : points) {
        // The slack is relative to the radius, as float rounding can leave a point on the surface
        // slightly outside.
        EXPECT_LE(VxPoint3D_Distance(&p, &s.origin), s.radius * (1 + 1e-6f));
    }
}

TEST(VxBoundingSphere, SetFromOnePointOrCoincidentPoints) {
    const Point3D one[1] = {{3, 4, 5}};
    BoundingSphere s;
    ExpectSphere(*VxBoundingSphere_SetFromPoints3D(&s, one, 1, sizeof(Point3D)), {3, 4, 5}, 0);
    // Here even the farthest pair is at distance 0, and the result must still be a sphere of
    // radius 0, not an empty one.
    const Point3D same[3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    ExpectSphere(*VxBoundingSphere_SetFromPoints3D(&s, same, 3, sizeof(Point3D)), {1, 1, 1}, 0);
    const RationalPoint4D h[1] = {{6, 8, 10, 2}};
    ExpectSphere(*VxBoundingSphere_SetFromRationalPoints4D(&s, h, 1, sizeof(RationalPoint4D)), {3, 4, 5}, 0);
}

TEST(VxBoundingSphere, SetFromNoPointsIsEmpty) {
    const Point3D none[1] = {{1, 2, 3}};
    BoundingSphere s = Sphere({9, 9, 9}, 9);
    EXPECT_EQ(VxBoundingSphere_SetFromPoints3D(&s, none, 0, sizeof(Point3D)), &s);
    EXPECT_TRUE(s.isEmpty);
    const RationalPoint4D h[1] = {{1, 2, 3, 1}};
    // Cleared so that the flag checked below can't be left over from the first call.
    s.isEmpty = kVxFalse;
    VxBoundingSphere_SetFromRationalPoints4D(&s, h, 0, sizeof(RationalPoint4D));
    EXPECT_TRUE(s.isEmpty);
}
