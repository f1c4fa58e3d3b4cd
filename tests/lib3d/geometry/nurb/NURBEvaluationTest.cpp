// The NURB evaluator against closed forms and a double-precision reference:
// knot search, span points and their derivative points, patch points with
// normals, exact derivatives, Bézier extraction and the segment counts.
#include "NurbTestSupport.h"

#include <cmath>
#include <limits>

namespace {

// Calls the evaluator's internal functions directly on small arrays, without objects or views. A
// curve or patch piece is given by as many points as its order and the 2 * order - 2 knots around
// one span, so a caller with a whole knot vector first searches for the span and then shifts both
// pointers. Results are compared with Bernstein sums, hand-worked numbers, or double-precision
// references evaluated on the same piece. Random pieces come from generators with fixed seeds, so
// a failing trial can be repeated.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Exact comparison, for results that must be untouched copies of a control point. A NaN in either
// point makes it false.
bool Same(const RationalPoint4D& a, const RationalPoint4D& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

double Distance(const TestVec3& a, const TestVec3& b) {
    return TestLength(TestMinus(a, b));
}

TEST(NURBEvaluation, KnotSearchFindsTheHalfOpenIntervalOrNone) {
    // The answer is the index i with knots[i] <= t < knots[i + 1]. For t = 0 that is 2, the last
    // of the repeated zeros, and 0.5 already belongs to the interval that starts there. The last
    // knot, values outside and NaN belong to none.
    const float knots[] = {0, 0, 0, 0.5f, 1, 1, 1};
    struct Case {
        float t;
        TVxInt32 span;
    } cases[] = {{0, 2}, {0.25f, 2}, {0.5f, 3}, {0.99f, 3}, {1, -1}, {-0.1f, -1}, {2, -1}, {kNaN, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(EiNURB_FindKnotSpan(knots, 7, c.t), c.span) << "t = " << c.t;
    }
    // A single knot bounds no interval.
    EXPECT_EQ(EiNURB_FindKnotSpan(knots, 1, 0), -1);
}

TEST(NURBEvaluation, AnOrderTwoSpanGivesItsControlPointsAsAAndB) {
    const RationalPoint4D points[] = {{1, 2, 3, 1}, {6, 4, 2, 2}};
    const float knots[] = {0.5f, 2};
    RationalPoint4D a, point, b, a1, b1;
    // t = 1 lies a third of the way from 0.5 to 2, so x = 1 + 5 / 3. The outcome is still
    // multiplied by its weight; the division is left to the caller.
    ASSERT_TRUE(EiNURB_EvaluateSpan(points, 2, knots, 1, &a, &point, &b));
    EXPECT_TRUE(Same(a, points[0]));
    EXPECT_TRUE(Same(b, points[1]));
    EXPECT_NEAR(point.x, 1 + (6 - 1) / 3.0f, 1e-6);
    // Order 2 has a single interpolation and no level before it, so both pairs fall back on the
    // two control points.
    ASSERT_TRUE(EiNURB_EvaluateSpanSecondOrder(points, 2, knots, 1, &a1, &a, &point, &b, &b1));
    EXPECT_TRUE(Same(a1, points[0]) && Same(a, points[0]));
    EXPECT_TRUE(Same(b1, points[1]) && Same(b, points[1]));

    // A bilinear piece: no second derivative in either direction.
    const RationalPoint4D grid[] = {{0, 0, 0, 1}, {2, 0, 1, 1}, {0, 3, 0, 1}, {2, 3, 5, 1}};
    const float local[] = {0, 1};
    // The third number is the distance between rows in the point array, here the two points of a
    // row.
    const EiNURBPatchPiece piece{2, 2, 2, local, local, grid};
    EiNURBPatchDerivatives d{};
    ASSERT_TRUE(EiNURBPatch_EvaluateDerivatives(&piece, 0.3f, 0.6f, &d));
    // Exactly zero, not merely small: a direction of order 2 has no second-order term.
    EXPECT_EQ(TestLength(TestVec(d.uu)), 0);
    EXPECT_EQ(TestLength(TestVec(d.vv)), 0);
    EXPECT_NEAR(d.u.x, 2, 1e-6);
    EXPECT_NEAR(d.v.y, 3, 1e-6);
    EXPECT_NEAR(d.uv.z, 4, 1e-5); // z = u + 4uv
}

TEST(NURBEvaluation, ARationalQuadraticTracesTheUnitCircle) {
    const float w = std::sqrt(2.0f) / 2;
    // The middle point is the corner (1, 1) with weight w. At t = 0.5 the sum is x = 0.25 + 0.5 *
    // 0.7071 = 0.6036 over a weight of 0.8536, which is 0.7071 as on the circle.
    const RationalPoint4D points[] = {{1, 0, 0, 1}, {w, w, 0, w}, {0, 1, 0, 1}};
    const float knots[] = {0, 0, 0, 1, 1, 1};
    // Stops at t = 0.99, since the knot search finds no span at t = 1.
    for (int k = 0; k < 100; ++k) {
        const float t = float(k) / 100;
        const TVxInt32 s = EiNURB_FindKnotSpan(knots, 6, t);
        ASSERT_EQ(s, 2);
        RationalPoint4D p;
        // Order 3 needs three points from s - 2 on and four knots from s - 1 on. With s = 2 these
        // are all the points and the knots 0, 0, 1, 1.
        ASSERT_TRUE(EiNURB_EvaluateCurvePoint(points + s - 2, 3, knots + s - 1, t, &p));
        EXPECT_NEAR(std::hypot(p.x / p.w, p.y / p.w), 1, 1e-6) << "t = " << t;
    }
}

TEST(NURBEvaluation, UnitWeightsGiveThePolynomialResults) {
    // A cubic Bézier curve and the tensor patch of two of them.
    const RationalPoint4D points[] = {{0, 0, 0, 1}, {1, 2, 0, 1}, {3, 2, 1, 1}, {4, 0, 2, 1}};
    const float knots[] = {0, 0, 0, 1, 1, 1};
    const auto bernstein = [](int i, double t) {
        const double c[] = {1, 3, 3, 1};
        return c[i] * std::pow(t, i) * std::pow(1 - t, 3 - i);
    };
    for (double t : {0.0, 0.2, 0.5, 0.7, 0.95}) {
        RationalPoint4D p;
        ASSERT_TRUE(EiNURB_EvaluateCurvePoint(points, 4, knots, float(t), &p));
        TestVec3 expected{0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            expected = {expected.x + bernstein(i, t) * points[i].x,
                        expected.y + bernstein(i, t) * points[i].y,
                        expected.z + bernstein(i, t) * points[i].z};
        }
        // With unit weights the interpolation has to reproduce 1 without any rounding error.
        EXPECT_EQ(p.w, 1);
        EXPECT_LT(Distance({p.x, p.y, p.z}, expected), 1e-5) << "t = " << t;
    }
    RationalPoint4D net[16];
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            // x depends on the column alone and y on the row alone, so exchanged directions would
            // show up at once. z is a product, so it needs both.
            net[j * 4 + i] = {points[i].x, points[j].y, points[i].z * points[j].z, 1};
        }
    }
    const EiNURBPatchPiece piece{4, 4, 4, knots, knots, net};
    EiNURBPatchSample samples[3];
    // One call gives several samples at a fixed u, with v starting at 0.1 and growing by 0.25:
    // 0.1, 0.35 and 0.6.
    ASSERT_TRUE(EiNURBPatch_EvaluatePointsAndNormals(&piece, 0.3f, 0.1f, 0.25f, 3, samples));
    for (int k = 0; k < 3; ++k) {
        const double u = 0.3;
        const double v = 0.1 + 0.25 * k;
        TestVec3 expected{0, 0, 0};
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i < 4; ++i) {
                const double b = bernstein(i, u) * bernstein(j, v);
                expected = {expected.x + b * net[j * 4 + i].x, expected.y + b * net[j * 4 + i].y,
                            expected.z + b * net[j * 4 + i].z};
            }
        }
        EXPECT_LT(Distance(TestVec(samples[k].position), expected), 1e-5) << "sample " << k;
        EXPECT_NEAR(TestLength(TestVec(samples[k].normal)), 1, 1e-5);
    }
}

TEST(NURBEvaluation, CoincidentLocalKnotsInterpolateWithWeightZero) {
    // At the second level both knots of the interpolation are 0.
    const RationalPoint4D points[] = {{1, 1, 1, 1}, {2, 0, 0, 1}, {4, 0, 0, 1}};
    const float knots[] = {0, 0, 0, 1};
    RationalPoint4D p;
    // The first level gives points[0] and (3, 0, 0). The second would divide by a knot difference
    // of 0; a weight of 0 there keeps points[0], exactly and finite.
    ASSERT_TRUE(EiNURB_EvaluateCurvePoint(points, 3, knots, 0.5f, &p));
    EXPECT_TRUE(Same(p, points[0]));
}

TEST(NURBEvaluation, AClampedPatchWithAPoleHasAUnitNormalThere) {
    // The first row collapses to the pole (0, 0, 1); the rows after it rise
    // from a ring at the pole's height, so the tangent plane there is level.
    const RationalPoint4D points[] = {{0, 0, 1, 1},  {0, 0, 1, 1},    {0, 0, 1, 1},  // v = 0: the pole
                                      {1, -1, 1, 1}, {1, 0, 1, 1},    {1, 1, 1, 1},  //
                                      {2, -2, 0, 1}, {2, 0, 0.5f, 1}, {2, 2, 0, 1}}; //
    const float knots[] = {0, 0, 1, 1};
    // At v = 0 the u derivative vanishes because the whole row is one point, so the plain cross
    // product of the two derivatives has no length. The normal has to be found in another way.
    const EiNURBPatchPiece piece{3, 3, 3, knots, knots, points};
    for (float u : {0.0f, 0.3f, 0.5f, 0.9f}) {
        EiNURBPatchSample pole;
        EiNURBPatchSample near;
        ASSERT_TRUE(EiNURBPatch_EvaluatePointsAndNormals(&piece, u, 0, 0, 1, &pole));
        // A little off the pole the ordinary cross product works, which gives a direction to
        // compare with.
        ASSERT_TRUE(EiNURBPatch_EvaluatePointsAndNormals(&piece, u, 0.001f, 0, 1, &near));
        EXPECT_NEAR(TestLength(TestVec(pole.normal)), 1, 1e-5) << "u = " << u;
        EXPECT_NEAR(std::fabs(pole.normal.z), 1, 1e-4) << "u = " << u;
        const double along =
            pole.normal.x * near.normal.x + pole.normal.y * near.normal.y + pole.normal.z * near.normal.z;
        // The check of z above accepts either sign. This one demands that the normal at the pole
        // points to the same side as its neighbours.
        EXPECT_GT(along, 0.99) << "u = " << u;
    }
}

// Random pieces of orders 2 to 4 with random interior knots and weights.
struct RandomPiece {
    TVxUns32 uOrder, vOrder;
    std::vector<float> uKnots, vKnots;
    std::vector<RationalPoint4D> points;
    // The result points into this object's vectors, so it must not be used after they change or
    // the RandomPiece is gone.
    EiNURBPatchPiece Piece() const {
        return {uOrder, vOrder, uOrder, uKnots.data(), vKnots.data(), points.data()};
    }
};

RandomPiece NewRandomPiece(TestRandom& random) {
    RandomPiece p;
    p.uOrder = 2 + random.Below(3);
    p.vOrder = 2 + random.Below(3);
    const auto knots = [&](TVxUns32 n) {
        // Steps of at least 0.1 keep the knots strictly increasing, so no interpolation divides by
        // zero and the middle interval has a length.
        std::vector<float> k(2 * n - 2);
        float at = random.Uniform(-1, 0);
        for (float& value : k) {
            value = at;
            at += random.Uniform(0.1f, 0.6f);
        }
        return k;
    };
    p.uKnots = knots(p.uOrder);
    p.vKnots = knots(p.vOrder);
    for (TVxUns32 i = 0; i < p.uOrder * p.vOrder; ++i) {
        // Weights stay well above 0, and the coordinates are multiplied by them, so the points in
        // space keep to the cube from -1 to 1.
        const float w = random.Uniform(0.5f, 2);
        p.points.push_back(
            {random.Uniform(-1, 1) * w, random.Uniform(-1, 1) * w, random.Uniform(-1, 1) * w, w});
    }
    return p;
}

TEST(NURBEvaluation, ExactPatchDerivativesAgreeWithCentralDifferences) {
    TestRandom random(31);
    double worst = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const RandomPiece p = NewRandomPiece(random);
        const EiNURBPatchPiece piece = p.Piece();
        // The piece is valid between its two middle knots; for order 4 these are knots 2 and 3 of
        // six.
        const float ua = p.uKnots[p.uOrder - 2], ub = p.uKnots[p.uOrder - 1];
        const float va = p.vKnots[p.vOrder - 2], vb = p.vKnots[p.vOrder - 1];
        const float u = random.Uniform(ua, ub);
        const float v = random.Uniform(va, vb);
        EiNURBPatchDerivatives d{};
        ASSERT_TRUE(EiNURBPatch_EvaluateDerivatives(&piece, u, v, &d));

        // The second differences divide by h * h = 1e-8. Rounding in float, about 1e-7, would
        // drown them; in double it stays near 1e-8.
        const double h = 1e-4;
        const auto s = [&](double du, double dv) { return TestPiecePoint(piece, u + du, v + dv); };
        const auto combine = [](const TestVec3& a, const TestVec3& b, double k) {
            return TestVec3{(a.x - b.x) * k, (a.y - b.y) * k, (a.z - b.z) * k};
        };
        const TestVec3 center = s(0, 0);
        const TestVec3 su = combine(s(h, 0), s(-h, 0), 1 / (2 * h));
        const TestVec3 sv = combine(s(0, h), s(0, -h), 1 / (2 * h));
        const TestVec3 up = s(h, 0), um = s(-h, 0), vp = s(0, h), vm = s(0, -h);
        const TestVec3 suu{(up.x - 2 * center.x + um.x) / (h * h), (up.y - 2 * center.y + um.y) / (h * h),
                           (up.z - 2 * center.z + um.z) / (h * h)};
        const TestVec3 svv{(vp.x - 2 * center.x + vm.x) / (h * h), (vp.y - 2 * center.y + vm.y) / (h * h),
                           (vp.z - 2 * center.z + vm.z) / (h * h)};
        // The mixed derivative comes from the four diagonal neighbours, (pp - pm - mp + mm) / (4 *
        // h * h).
        const TestVec3 pp = s(h, h), pm = s(h, -h), mp = s(-h, h), mm = s(-h, -h);
        const double k = 1 / (4 * h * h);
        const TestVec3 suv{(pp.x - pm.x - mp.x + mm.x) * k, (pp.y - pm.y - mp.y + mm.y) * k,
                           (pp.z - pm.z - mp.z + mm.z) * k};
        const struct {
            const char* name;
            Vector3D exact;
            TestVec3 reference;
        } checks[] = {
            {"u", d.u, su}, {"v", d.v, sv}, {"uu", d.uu, suu}, {"vv", d.vv, svv}, {"uv", d.uv, suv}};
        for (const auto& check : checks) {
            // Relative to the reference where that is longer than 1, absolute below, so a
            // derivative near zero does not turn rounding into a large error.
            const double error =
                Distance(TestVec(check.exact), check.reference) / std::max(TestLength(check.reference), 1.0);
            worst = std::max(worst, error);
            EXPECT_LT(error, 1e-3) << check.name << " in trial " << trial << " at (" << u << ", " << v << ")";
        }
    }
    // Goes into the test report, to show how near the limit of 1e-3 the evaluator comes.
    RecordProperty("worst", std::to_string(worst));
}

TEST(NURBEvaluation, BezierPointsOfASpanTraceTheSameCurve) {
    TestRandom random(7);
    for (int trial = 0; trial < 50; ++trial) {
        const RandomPiece p = NewRandomPiece(random);
        const TVxUns32 n = p.uOrder;
        // The extraction works in place, so it gets a copy of the first row; the original points
        // are still needed for the reference.
        std::vector<RationalPoint4D> bezier(p.points.begin(), p.points.begin() + n);
        ASSERT_TRUE(EiNURB_ExtractBezierSpan(bezier.data(), p.uKnots.data(), n, 1));
        const double a = p.uKnots[n - 2], b = p.uKnots[n - 1];
        // f = 1 can be included here, as neither form searches for a span.
        for (double f : {0.0, 0.3, 0.8, 1.0}) {
            const double t = a + f * (b - a);
            const TestPoint4 spline = TestDeBoor(p.points.data(), 1, n, p.uKnots.data(), t);
            // The Bézier form in Bernstein terms of f.
            TestPoint4 curve{0, 0, 0, 0};
            for (TVxUns32 i = 0; i < n; ++i) {
                // The gamma function of n is (n - 1)!, so this is (n - 1)! / (i! * (n - 1 - i)!).
                // For n = 4 and i = 1 it is 6 / (1 * 2) = 3.
                const double binomial = std::tgamma(n) / (std::tgamma(i + 1) * std::tgamma(n - i));
                const double weight = binomial * std::pow(f, i) * std::pow(1 - f, n - 1 - i);
                curve = {curve.x + weight * bezier[i].x, curve.y + weight * bezier[i].y,
                         curve.z + weight * bezier[i].z, curve.w + weight * bezier[i].w};
            }
            EXPECT_NEAR(curve.x, spline.x, 1e-4);
            EXPECT_NEAR(curve.y, spline.y, 1e-4);
            // The weight is compared too, since a wrong weight would bend the curve after the
            // division.
            EXPECT_NEAR(curve.w, spline.w, 1e-4);
        }
    }
}

TEST(NURBEvaluation, SegmentCountsFollowTheLongestLegs) {
    // Legs 5 and 0; the weight 2 point is (3, 4, 0) in space.
    const RationalPoint4D curve[] = {{0, 0, 0, 1}, {6, 8, 0, 2}, {3, 4, 0, 1}};
    EXPECT_EQ(EiNURBCurve_WorldSegmentCount(curve, 3, 3), 4u);              // ceil(2 * 5 / 3)
    EXPECT_EQ(EiNURBCurve_ScreenSegmentCount(curve, 200, 128, 3, 1), 640u); // 10 / (2 / 128)
    // A tolerance of 0 asks for infinitely many segments and gives the largest count, while NaN
    // and a side without pixels give 0. Limiting such counts is left to the caller.
    EXPECT_EQ(EiNURBCurve_WorldSegmentCount(curve, 3, 0), UINT32_MAX);
    EXPECT_EQ(EiNURBCurve_WorldSegmentCount(curve, 3, kNaN), 0u);
    EXPECT_EQ(EiNURBCurve_ScreenSegmentCount(curve, 0, 100, 3, 1), 0u);

    // Rows of legs 2, columns of 3: no order factor for patches.
    const RationalPoint4D net[] = {{0, 0, 0, 1}, {2, 0, 0, 1}, {0, 3, 0, 1}, {4, 6, 0, 2}};
    TVxUns32 u = 0, v = 0;
    // 2 / 0.5 = 4 along the rows and 3 / 0.5 = 6 along the columns; the last point is (2, 3, 0) in
    // space.
    EiNURBPatch_WorldSegmentCounts(net, 2, 2, 0.5f, 0.5f, &u, &v);
    EXPECT_EQ(u, 4u);
    EXPECT_EQ(v, 6u);
    // The smaller side, 64 pixels, covers 2 units, so a pixel is 1 / 32 and the legs of 3 take 96
    // segments.
    EiNURBPatch_ScreenSegmentCounts(net, 64, 80, 2, 2, 1, 1, &u, &v);
    EXPECT_EQ(u, 64u); // 2 / (2 / 64)
    EXPECT_EQ(v, 96u);
}

TEST(NURBEvaluation, OrdersOutsideTheWorkingBuffersAreRefused) {
    // Large enough for the greatest order tried: 40 points and 2 * 40 - 2 = 78 knots.
    std::vector<RationalPoint4D> points(40, RationalPoint4D{1, 1, 1, 1});
    std::vector<float> knots(80, 0);
    RationalPoint4D out{9, 9, 9, 9};
    RationalPoint4D a = out, b = out;
    for (TVxUns32 order : {0u, 1u, 16u, 40u}) {
        EXPECT_FALSE(EiNURB_EvaluateCurvePoint(points.data(), order, knots.data(), 0, &out));
        EXPECT_FALSE(EiNURB_EvaluateSpan(points.data(), order, knots.data(), 0, &a, &out, &b));
        EXPECT_FALSE(EiNURB_ExtractBezierSpan(points.data(), knots.data(), order, 1));
    }
    // Not one of the refused calls may have written to its result.
    EXPECT_TRUE(Same(out, RationalPoint4D{9, 9, 9, 9}));
    for (TVxUns32 order : {1u, 12u}) {
        const EiNURBPatchPiece piece{order, 3, order, knots.data(), knots.data(), points.data()};
        EiNURBPatchSample sample;
        EiNURBPatchDerivatives d;
        RationalPoint4D net[kEiNURBPatchMaxNet];
        EXPECT_FALSE(EiNURBPatch_EvaluatePointsAndNormals(&piece, 0, 0, 0, 1, &sample));
        EXPECT_FALSE(EiNURBPatch_EvaluateDerivatives(&piece, 0, 0, &d));
        EXPECT_FALSE(EiNURBPatch_ExtractBezierNet(&piece, net));
    }
}

} // namespace
