// NURBCurve and NURBPatch through their exported families: data checks,
// accessors, bounds, the curve's PolyLine and its cache, the trim-loop
// refusals, and tessellations that run out of memory part way.
#include "NurbTestSupport.h"
#include "tests/lib3d/view/ViewTestSupport.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// Small curves and patches whose results can be worked out by hand go through the exported
// functions, and what comes back is compared with those results. Data is passed in two ways, as an
// object made by New or as bare data given to the class's own Submit, and a TestNurbView records
// the PolyLines and triangles that come out. CurvePoints wraps that round trip for tests that need
// just the vertices. Refusals are read from the returned status and from the last error or
// warning, which outlives a single call, so warnings are cleared before a check that depends on
// them.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class NURBClasses : public ::testing::Test {
protected:
    // The library is a member, so it exists before this runs and goes away after the test body. A
    // fatal failure here makes the framework skip the body.
    void SetUp() override { ASSERT_TRUE(library.Ok()); }
    TestLibrary library;
};

// The segment from (0, 0, 0) to (1, 0, 0) as an order-2 curve.
TestCurve Segment() {
    // A control point holds its position already multiplied by its weight: (2, 0, 0) with weight 2
    // is the point (1, 0, 0). The unequal weights keep the shape straight but make the steps along
    // it uneven, which shows whether the weight is divided out.
    return {2, {{0, 0, 0, 1}, {2, 0, 0, 2}}, {0, 0, 1, 1}};
}

// A cubic through five points with an interior knot of multiplicity 2.
TestCurve CreasedCubic() {
    // Five points of order 3 need 5 + 3 = 8 knots. The pair of 0.5 at indices 3 and 4 leaves two
    // spans with a length, [0, 0.5) and [0.5, 1), and an empty one between them.
    TestCurve curve{3, {}, {0, 0, 0, 0.5f, 0.5f, 1, 1, 1}};
    for (int i = 0; i < 5; ++i) {
        // The points zigzag through (0, 0), (1, 1), (2, 0), (3, 1) and (4, 0), so x equals the
        // index.
        curve.points.push_back({float(i), float(i % 2), 0, 1});
    }
    return curve;
}

// The PolyLine points of the curve's tessellation under a style.
std::vector<Point3D> CurvePoints(TestCurve& curve, SubdivisionStyleData style) {
    // A new view for each call, so no PolyLine of an earlier call can be counted.
    TestNurbView view;
    view.Style(style.method, style.c1, style.c2);
    TVxNURBCurveData data = curve.Data();
    TVxGeometryObject object = VxNURBCurve_New(&data);
    EXPECT_NE(object, nullptr);
    EXPECT_EQ(view.Submit(object), kVxSuccess);
    VxObject_Dispose(object);
    // Returned by value, because the view ends with this function. Unless exactly one PolyLine was
    // recorded the result is empty, and the caller's check of the size fails.
    return view.polyLines.size() == 1 ? view.polyLines[0].points : std::vector<Point3D>{};
}

TEST_F(NURBClasses, ConstantSubdivisionOfACurveIsCorrectedAndCountedPerSpan) {
    struct Case {
        const char* name;
        // The two ends are not symmetric: a negative value lands on the upper limit of 1000, like
        // one that is too large, while NaN lands on the lower limit of 1.
        float c1;
        // One more than the number of segments, since the curve has a single span: 0.7 is raised
        // to 1 and gives 2 vertices, 2.9 is cut to 2 and gives 3, and the limit of 1000 gives
        // 1001.
        size_t vertices;
        const char* warning;
    } cases[] = {
        {"below 1", 0.7f, 2, "EiNURBCurve_Tesselate: Subdivision value must be at least 1. Using 1"},
        {"truncated", 2.9f, 3, nullptr},
        {"negative", -3, 1001, "EiNURBCurve_Tesselate: Subdivision value must be at most 1000. Using 1000"},
        {"beyond any count", 1e30f, 1001,
         "EiNURBCurve_Tesselate: Subdivision value must be at most 1000. Using 1000"},
        {"not a number", kNaN, 2, "EiNURBCurve_Tesselate: Subdivision value must be at least 1. Using 1"},
    };
    for (const Case& c : cases) {
        // The row that expects no warning follows one that raises a warning, so a warning left
        // over from the row before would make it fail.
        VxWarning_Get(nullptr);
        TestCurve curve = Segment();
        EXPECT_EQ(CurvePoints(curve, {kVxSubdivisionMethodConstant, c.c1, 0}).size(), c.vertices) << c.name;
        if (c.warning != nullptr) {
            EXPECT_EQ(TestLastWarning(), kVxWarningInternalInconsistency) << c.name;
            EXPECT_STREQ(TestLastWarningText(), c.warning) << c.name;
        } else {
            EXPECT_EQ(TestLastWarning(), kVxWarningNone) << c.name;
        }
    }
}

TEST_F(NURBClasses, AnOrderTwoCurveStepsAlongItsSegmentAndStopsShortOfTheEnd) {
    TestCurve curve = Segment();
    // Four segments on the one span: vertices at t = 0, 0.25, 0.5 and 0.75, then the last one.
    const std::vector<Point3D> points = CurvePoints(curve, {kVxSubdivisionMethodConstant, 4, 0});
    ASSERT_EQ(points.size(), 5u);
    for (int k = 0; k < 4; ++k) {
        // x = 2t / (1 + t) for a weight 2 at the end.
        const float t = float(k) / 4;
        // Numerator and denominator are interpolated apart: x * w runs from 0 to 2 and w from 1 to
        // 2. At t = 0.5 that is 1 / 1.5, about 0.667, and not the 0.5 of an unweighted segment.
        EXPECT_NEAR(points[k].x, 2 * t / (1 + t), 1e-6) << "vertex " << k;
        EXPECT_EQ(points[k].y, 0);
    }
    // The last vertex is taken at t = 0.9999, since the knot search works on half-open intervals
    // and finds no span at the last knot. The result is about 0.99995, far enough from 1 for the
    // tolerance of 1e-6 to tell them apart.
    EXPECT_NEAR(points[4].x, 2 * 0.9999 / 1.9999, 1e-6);
    EXPECT_LT(points[4].x, 1);
}

TEST_F(NURBClasses, ARepeatedInteriorKnotAddsNoVertices) {
    TestCurve curve = CreasedCubic();
    // Vertices 0 to 3 lie at t = 0, 0.125, 0.25 and 0.375. The empty span adds none, so vertex 4
    // is the first of the second span, at t = 0.5.
    const std::vector<Point3D> points = CurvePoints(curve, {kVxSubdivisionMethodConstant, 4, 0});
    EXPECT_EQ(points.size(), 9u); // 4 + 0 + 4 segments and the last vertex
    // At the crease the curve passes through its middle control point.
    EXPECT_NEAR(points[4].x, 2, 1e-6);
    EXPECT_NEAR(points[4].y, 0, 1e-6);
}

TEST_F(NURBClasses, WorldAndScreenSpaceCountSegmentsFromTheControlNet) {
    TestCurve curve = Segment();
    // The segment's Bézier legs are 1 long: ceil(1 / 0.3) = 4 segments; a
    // tolerance beyond the length gives one.
    EXPECT_EQ(CurvePoints(curve, {kVxSubdivisionMethodWorldSpace, 0.3f, 0}).size(), 5u);
    // A tolerance of 5 against a leg of 1 still leaves ceil(1 / 5) = 1 segment, hence two
    // vertices.
    EXPECT_EQ(CurvePoints(curve, {kVxSubdivisionMethodWorldSpace, 5, 0}).size(), 2u);
    // Even when raised to the least value, 0.00001, the tolerance would ask for 100000 segments;
    // the count stops at 100 for a span, a lower limit than the 1000 of constant subdivision.
    EXPECT_EQ(CurvePoints(curve, {kVxSubdivisionMethodWorldSpace, 0.000001f, 0}).size(), 101u);
    // The submissions above may have left a warning; clearing it ties the text checked below to
    // the value -1.
    VxWarning_Get(nullptr);
    EXPECT_EQ(CurvePoints(curve, {kVxSubdivisionMethodWorldSpace, -1, 0}).size(), 101u);
    EXPECT_STREQ(TestLastWarningText(),
                 "EiNURBCurve_Tesselate: Subdivision value must be at least 0.00001. Using 0.00001");
    // Without a draw context to measure pixels in, a span gets 20 segments.
    EXPECT_EQ(CurvePoints(curve, {kVxSubdivisionMethodScreenSpace, 2, 0}).size(), 21u);
}

TEST_F(NURBClasses, ScreenSpaceCountsPixelsOfTheSmallerSide) {
    // The unit segment spans half the orthographic frustum's width, which
    // the smaller side's 100 pixels cover: ceil(50 / c1) segments; c1 is at
    // least 0.5.
    TestPixmap pixmap(200, 100, kVxPixelTypeRGB32, 32);
    Object* drawContext = pixmap.NewDrawContext(TestDrawContextData());
    const TVxOrthographicCameraData lens{
        {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}}, -1, 1, 1, -1};
    Object* camera = VxOrthographicCamera_New(&lens);
    {
        // The block ends the view's life before the draw context and the camera it was given are
        // disposed.
        TestNurbView view(drawContext, camera);
        TestCurve curve = Segment();
        TVxNURBCurveData data = curve.Data();
        // 50 / 5 gives 10 segments; 0.25 is raised to 0.5 and gives 50 / 0.5 = 100; 50 / 100 is
        // rounded up to 1. Each count has one vertex more.
        for (const auto& [c1, vertices] :
             {std::pair{5.0f, 11u}, std::pair{0.25f, 101u}, std::pair{100.0f, 2u}}) {
            // Without this the PolyLines of earlier rounds would stay in the list, and element 0
            // would be that of the first round.
            view.Clear();
            view.Style(kVxSubdivisionMethodScreenSpace, c1);
            ASSERT_EQ(VxNURBCurve_Submit(&data, view.View()), kVxSuccess);
            ASSERT_EQ(view.polyLines.size(), 1u);
            EXPECT_EQ(view.polyLines[0].points.size(), vertices) << "c1 = " << c1;
        }
    }
    VxObject_Dispose(drawContext);
    VxObject_Dispose(camera);
}

TEST_F(NURBClasses, AMethodWithoutARuleTessellatesNothing) {
    TestCurve curve = Segment();
    TVxNURBCurveData data = curve.Data();
    TestNurbView view;
    // The view takes the unknown method number as it is; the failure comes when the curve is
    // submitted, with no fallback to some default count.
    view.Style(9, 2);
    EXPECT_EQ(VxNURBCurve_Submit(&data, view.View()), kVxFailure);
    EXPECT_TRUE(view.polyLines.empty());
}

TEST_F(NURBClasses, AnObjectKeepsItsPolyLineWhileTheStyleAndMatrixHold) {
    TestCurve curve = CreasedCubic();
    TVxNURBCurveData data = curve.Data();
    TVxGeometryObject object = VxNURBCurve_New(&data);
    TestNurbView view;
    view.Style(kVxSubdivisionMethodConstant, 3);
    // The first submission builds the PolyLine and the next two must hand out the same object, so
    // equal handles are the sign that the cache was used.
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(view.Submit(object), kVxSuccess);
    }
    ASSERT_EQ(view.polyLines.size(), 3u);
    EXPECT_NE(view.polyLines[0].object, nullptr);
    EXPECT_EQ(view.polyLines[1].object, view.polyLines[0].object);
    EXPECT_EQ(view.polyLines[2].object, view.polyLines[0].object);
    // 3.5 is cut to 3, and the second value has no part in a curve's count. The cached PolyLine is
    // kept because the resulting subdivision is the same, although the style differs.
    view.Style(kVxSubdivisionMethodConstant, 3.5f, 9); // the same count
    ASSERT_EQ(view.Submit(object), kVxSuccess);
    EXPECT_EQ(view.polyLines[3].object, view.polyLines[0].object);
    // A count of 4 asks for other vertices, so element 4 must be a new object.
    view.Style(kVxSubdivisionMethodConstant, 4);
    ASSERT_EQ(view.Submit(object), kVxSuccess);
    EXPECT_NE(view.polyLines[4].object, view.polyLines[0].object);

    // From here on the count depends on lengths in world space, so the matrix matters as well as
    // the style. Elements 5 and 6 are drawn under one matrix and share their object.
    view.Style(kVxSubdivisionMethodWorldSpace, 0.5f);
    ASSERT_EQ(view.Submit(object), kVxSuccess);
    ASSERT_EQ(view.Submit(object), kVxSuccess);
    EXPECT_EQ(view.polyLines[6].object, view.polyLines[5].object);
    // Doubling the scale doubles the legs. In the first span the longest leg is sqrt(2), so ceil(2
    // * 1.414 / 0.5) = 6 segments become 12, and a PolyLine kept from before the scale would be
    // too coarse.
    const Vector3D twice{2, 2, 2};
    ASSERT_EQ(VxScaleTransform_Submit(&twice, view.View()), kVxSuccess);
    ASSERT_EQ(view.Submit(object), kVxSuccess);
    EXPECT_NE(view.polyLines[7].object, view.polyLines[6].object);
    EXPECT_GT(view.polyLines[7].points.size(), view.polyLines[6].points.size());

    // An edit drops the PolyLine.
    const RationalPoint4D moved{0, 5, 0, 1};
    ASSERT_EQ(VxNURBCurve_SetControlPoint(object, 2, &moved), kVxSuccess);
    // Style and matrix are as they were for element 7, so a new object here can come from the edit
    // alone.
    ASSERT_EQ(view.Submit(object), kVxSuccess);
    EXPECT_NE(view.polyLines[8].object, view.polyLines[7].object);
    VxObject_Dispose(object);
}

TEST_F(NURBClasses, ABareCurveIsDrawnAsABarePolyLine) {
    TestCurve curve = CreasedCubic();
    TVxNURBCurveData data = curve.Data();
    TestNurbView view;
    view.Style(kVxSubdivisionMethodConstant, 2);
    ASSERT_EQ(VxNURBCurve_Submit(&data, view.View()), kVxSuccess);
    ASSERT_EQ(view.polyLines.size(), 1u);
    // Bare data has no object in which a PolyLine could be kept, so the points are passed on as
    // plain data and no handle is recorded.
    EXPECT_EQ(view.polyLines[0].object, nullptr);
    // Two segments for each of the two spans with a length, and the last vertex.
    EXPECT_EQ(view.polyLines[0].points.size(), 5u);
}

TEST_F(NURBClasses, BoundsAreThoseOfTheControlPointsInSpace) {
    // The middle point (8, 8, 2) with weight 2 lies at (4, 4, 1) in space. A box taken from the
    // stored values would reach 8. The curve itself stays inside this box without touching all its
    // sides.
    TestCurve curve{3, {{0, 0, 0, 1}, {8, 8, 2, 2}, {1, -1, 0, 1}}, {0, 0, 0, 1, 1, 1}};
    TVxNURBCurveData curveData = curve.Data();
    TVxGeometryObject object = VxNURBCurve_New(&curveData);
    BoundingBox box = TestBoundingBox(object);
    EXPECT_EQ(box.min.x, 0);
    EXPECT_EQ(box.max.x, 4);
    EXPECT_EQ(box.min.y, -1);
    EXPECT_EQ(box.max.y, 4);
    EXPECT_EQ(box.max.z, 1);
    VxObject_Dispose(object);

    TestPatch patch = TestFlatPatch(2, 2, 2, 2);
    // The corner of the last row and column, at (2, 2, 2) once divided by its weight of 3.
    patch.points[3] = {6, 6, 6, 3};
    TVxNURBPatchData patchData = patch.Data();
    object = VxNURBPatch_New(&patchData);
    box = TestBoundingBox(object);
    EXPECT_EQ(box.max.x, 2);
    EXPECT_EQ(box.max.y, 2);
    EXPECT_EQ(box.max.z, 2);
    VxObject_Dispose(object);
}

TEST_F(NURBClasses, DataThatDoesNotFitIsRefused) {
    struct Case {
        const char* name;
        TVxUns32 order;
        // Apart from the row without knots, each list has points + order entries, for example 2 +
        // 1 = 3 for order 1 and 40 + 40 = 80 for order 40. The refusal therefore cannot come from
        // a wrong number of knots.
        std::vector<float> knots;
        size_t points;
        TVxError error;
    } cases[] = {
        {"order 1", 1, {0, 0, 1}, 2, kVxErrorInvalidParameter},
        {"order 40", 40, std::vector<float>(80, 0), 40, kVxErrorInvalidParameter},
        {"decreasing knots", 2, {0, 0.5f, 0.2f, 1}, 2, kVxErrorInvalidParameter},
        {"knots not finite", 2, {0, 0, kNaN, 1}, 2, kVxErrorInvalidParameter},
        {"fewer points than the order", 3, {0, 0, 0, 1, 1}, 2, kVxErrorInvalidParameter},
        {"no knots", 2, {}, 2, kVxErrorNullParameter},
    };
    for (const Case& c : cases) {
        TestCurve curve{c.order, std::vector<RationalPoint4D>(c.points, RationalPoint4D{1, 1, 1, 1}),
                        c.knots};
        TVxNURBCurveData data = curve.Data();
        // An empty vector may still give a pointer that is not null, so the null case is set by
        // hand.
        if (c.knots.empty()) {
            data.knots = nullptr;
        }
        EXPECT_EQ(VxNURBCurve_New(&data), nullptr) << c.name;
        EXPECT_EQ(TestLastError(), c.error) << c.name;
    }
    // A curve keeps its data when SetData is refused.
    TestCurve good = Segment();
    TVxNURBCurveData data = good.Data();
    TVxGeometryObject object = VxNURBCurve_New(&data);
    // The other fields still describe the good curve, so the order is what makes this data
    // unacceptable.
    data.order = 16;
    EXPECT_EQ(VxNURBCurve_SetData(object, &data), kVxFailure);
    // GetData fills a copy that the caller must release with EmptyData, which also sets its knots
    // pointer to null.
    TVxNURBCurveData held{};
    ASSERT_EQ(VxNURBCurve_GetData(object, &held), kVxSuccess);
    EXPECT_EQ(held.order, 2u);
    EXPECT_EQ(held.knots[3], 1);
    EXPECT_EQ(VxNURBCurve_EmptyData(&held), kVxSuccess);
    EXPECT_EQ(held.knots, nullptr);
    VxObject_Dispose(object);

    const struct {
        const char* name;
        TVxUns32 uOrder, vOrder;
    } orders[] = {{"u order 1", 1, 2}, {"v order 12", 2, 12}, {"u order 40", 40, 2}};
    for (const auto& c : orders) {
        // Twelve points each way are enough for order 12, so that row is refused for the order and
        // not for a lack of points.
        TestPatch patch = TestFlatPatch(2, 2, 12, 12);
        patch.uOrder = c.uOrder;
        patch.vOrder = c.vOrder;
        // The knot lists are brought to order + 12 entries. New entries are 1, the last knot
        // value, so the lists still do not decrease.
        patch.uKnots.resize(c.uOrder + 12, 1);
        patch.vKnots.resize(c.vOrder + 12, 1);
        TVxNURBPatchData patchData = patch.Data();
        EXPECT_EQ(VxNURBPatch_New(&patchData), nullptr) << c.name;
        EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter) << c.name;
    }
    TestPatch patch = TestFlatPatch(2, 3, 3, 3);
    // The v knots 0, 0, 0, 1, 1, 1 become 0, 0, 1, 0, 1, 1, which decrease once.
    std::swap(patch.vKnots[2], patch.vKnots[3]);
    TVxNURBPatchData patchData = patch.Data();
    EXPECT_EQ(VxNURBPatch_New(&patchData), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
}

// A control point of weight 0 lies at infinity: a curve ending there, or
// a patch with such a corner, would give points that are not finite to the
// renderer and to the bounds. Such points, and points that are not finite,
// are refused wherever control points come in.
TEST_F(NURBClasses, ControlPointsOfWeightZeroOrNotFiniteAreRefused) {
    // Dividing by a weight of 0 gives infinity for the first point and NaN for the second. The
    // others carry a coordinate or weight that is not finite itself.
    const RationalPoint4D bad[] = {{2, 0, 0, 0},
                                   {0, 0, 0, 0},
                                   {kNaN, 0, 0, 1},
                                   {0, 0, 0, kNaN},
                                   {std::numeric_limits<float>::infinity(), 0, 0, 1}};
    for (const RationalPoint4D& point : bad) {
        TestCurve curve = Segment();
        curve.points[1] = point;
        TVxNURBCurveData data = curve.Data();
        EXPECT_EQ(VxNURBCurve_New(&data), nullptr);
        EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);

        TestCurve good = Segment();
        TVxNURBCurveData goodData = good.Data();
        TVxGeometryObject object = VxNURBCurve_New(&goodData);
        ASSERT_NE(object, nullptr);
        // The index is valid and the object is sound, so the point alone causes the refusal.
        // SetData is tried with the same point inside a whole curve.
        EXPECT_EQ(VxNURBCurve_SetControlPoint(object, 1, &point), kVxFailure);
        EXPECT_EQ(VxNURBCurve_SetData(object, &data), kVxFailure);
        RationalPoint4D kept{};
        ASSERT_EQ(VxNURBCurve_GetControlPoint(object, 1, &kept), kVxSuccess);
        // The end point of the segment still has its weight of 2 after both refused calls.
        EXPECT_EQ(kept.w, 2);
        VxObject_Dispose(object);

        TestPatch patch = TestFlatPatch(2, 2, 2, 2);
        patch.points[3] = point;
        TVxNURBPatchData patchData = patch.Data();
        EXPECT_EQ(VxNURBPatch_New(&patchData), nullptr);
        EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
        TestPatch flat = TestFlatPatch(2, 2, 2, 2);
        TVxNURBPatchData flatData = flat.Data();
        TVxGeometryObject surface = VxNURBPatch_New(&flatData);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(VxNURBPatch_SetControlPoint(surface, 1, 1, &point), kVxFailure);
        VxObject_Dispose(surface);
    }
}

TEST_F(NURBClasses, AccessorsCheckTheirIndicesAndKeepTheKnotsInOrder) {
    TestCurve curve = CreasedCubic();
    TVxNURBCurveData data = curve.Data();
    TVxGeometryObject object = VxNURBCurve_New(&data);
    // Marker values: the failing getters below must leave them as they are. The point is also
    // acceptable in itself, with weight 9, so the setter can refuse it just for its index.
    RationalPoint4D point{9, 9, 9, 9};
    float knot = 7;
    EXPECT_EQ(VxNURBCurve_GetControlPoint(object, 5, &point), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    EXPECT_EQ(VxNURBCurve_SetControlPoint(object, 5, &point), kVxFailure);
    EXPECT_EQ(VxNURBCurve_GetKnot(object, 8, &knot), kVxFailure);
    EXPECT_EQ(VxNURBCurve_SetKnot(object, 8, 2), kVxFailure);
    // A knot may move only between its neighbours. Knot 3 lies between knot 2 at 0 and knot 4 at
    // 0.5, so 0.6 is refused here and 0.4 is accepted below.
    EXPECT_EQ(VxNURBCurve_SetKnot(object, 3, 0.6f), kVxFailure); // above knot 4
    EXPECT_EQ(VxNURBCurve_SetKnot(object, 7, kNaN), kVxFailure);
    EXPECT_EQ(point.x, 9);
    EXPECT_EQ(knot, 7);
    ASSERT_EQ(VxNURBCurve_SetKnot(object, 3, 0.4f), kVxSuccess);
    ASSERT_EQ(VxNURBCurve_GetKnot(object, 3, &knot), kVxSuccess);
    // Compared exactly, because the value is stored and read back without arithmetic.
    EXPECT_EQ(knot, 0.4f);
    ASSERT_EQ(VxNURBCurve_GetControlPoint(object, 4, &point), kVxSuccess);
    EXPECT_EQ(point.x, 4);
    VxObject_Dispose(object);

    // Orders 3 and 3 with 5 columns and 3 rows: 5 + 3 = 8 knots in u and 3 + 3 = 6 in v. Rows come
    // first in the accessors, so row 3, column 5, u knot 8 and v knot 6 are each the first index
    // out of range.
    TestPatch patch = TestFlatPatch(3, 3, 5, 3);
    TVxNURBPatchData patchData = patch.Data();
    object = VxNURBPatch_New(&patchData);
    EXPECT_EQ(VxNURBPatch_SetControlPoint(object, 3, 0, &point), kVxFailure);
    EXPECT_EQ(VxNURBPatch_GetControlPoint(object, 0, 5, &point), kVxFailure);
    EXPECT_EQ(VxNURBPatch_SetUKnot(object, 8, 1), kVxFailure);
    EXPECT_EQ(VxNURBPatch_GetVKnot(object, 6, &knot), kVxFailure);
    EXPECT_EQ(VxNURBPatch_SetVKnot(object, 0, 0.5f), kVxFailure); // above knot 1
    ASSERT_EQ(VxNURBPatch_GetUKnot(object, 7, &knot), kVxSuccess);
    EXPECT_EQ(knot, 1);
    // The first knot has no neighbour below it, so any finite value up to knot 1 will do.
    ASSERT_EQ(VxNURBPatch_SetVKnot(object, 0, -1), kVxSuccess);
    ASSERT_EQ(VxNURBPatch_GetVKnot(object, 0, &knot), kVxSuccess);
    EXPECT_EQ(knot, -1);
    VxObject_Dispose(object);
}

TEST_F(NURBClasses, PatchesRefuseTrimLoops) {
    TestPatch patch = TestFlatPatch(2, 2, 2, 2);
    TVxNURBPatchData data = patch.Data();
    // The count alone is enough for New and Submit to refuse, even though no loop pointer was set.
    data.numTrimLoops = 1;
    EXPECT_EQ(VxNURBPatch_New(&data), nullptr);
    EXPECT_TRUE(
        TestLastErrorIs(kVxErrorUnsupportedFunctionality, "VxNURBPatch_New: trimLoops field must be NULL"));
    TestNurbView view;
    EXPECT_EQ(VxNURBPatch_Submit(&data, view.View()), kVxFailure);
    EXPECT_TRUE(TestLastErrorIs(kVxErrorUnsupportedFunctionality,
                                "VxNURBPatch_Submit: trimLoops field must be NULL"));
    EXPECT_TRUE(view.triangles.empty());

    // SetData tests only the pointer, and a stored copy holds no loops.
    data.numTrimLoops = 0;
    TVxGeometryObject object = VxNURBPatch_New(&data);
    data.numTrimLoops = 1;
    ASSERT_EQ(VxNURBPatch_SetData(object, &data), kVxSuccess);
    TVxNURBPatchData held{};
    ASSERT_EQ(VxNURBPatch_GetData(object, &held), kVxSuccess);
    EXPECT_EQ(held.numTrimLoops, 0u);
    EXPECT_EQ(held.trimLoops, nullptr);
    // The pointer is tested against null, so the address of any variable serves to make the field
    // non-null.
    int loop = 0;
    data.trimLoops = &loop;
    EXPECT_EQ(VxNURBPatch_SetData(object, &data), kVxFailure);
    EXPECT_TRUE(TestLastErrorIs(kVxErrorUnsupportedFunctionality,
                                "VxNURBPatch_SetData: trimLoops field must be NULL"));
    // The pointer was put there by the test and is no part of the copy. EmptyData refuses while it
    // is set; the call after it is cleared releases the copy.
    held.trimLoops = &loop;
    EXPECT_EQ(VxNURBPatch_EmptyData(&held), kVxFailure);
    held.trimLoops = nullptr;
    EXPECT_EQ(VxNURBPatch_EmptyData(&held), kVxSuccess);
    VxObject_Dispose(object);
}

TEST_F(NURBClasses, APatchControlPointIsFoundByRowAndColumn) {
    TestPatch patch = TestFlatPatch(3, 3, 5, 3);
    TVxNURBPatchData data = patch.Data();
    TVxGeometryObject object = VxNURBPatch_New(&data);
    const RationalPoint4D corner{10, 20, 30, 2};
    ASSERT_EQ(VxNURBPatch_SetControlPoint(object, 2, 4, &corner), kVxSuccess);
    TVxNURBPatchData held{};
    ASSERT_EQ(VxNURBPatch_GetData(object, &held), kVxSuccess);
    // Points are stored row by row, five to a row, so row 2, column 4 is element 2 * 5 + 4 = 14.
    EXPECT_EQ(held.controlPoints[14].x, 10);
    EXPECT_EQ(held.controlPoints[14].w, 2);
    VxNURBPatch_EmptyData(&held);
    RationalPoint4D back{};
    ASSERT_EQ(VxNURBPatch_GetControlPoint(object, 2, 4, &back), kVxSuccess);
    EXPECT_EQ(back.z, 30);

    // The clamped patch passes through it at u = uMax (index 4), v = vMax
    // (index 2).
    TestNurbView view;
    view.Style(kVxSubdivisionMethodConstant, 2, 2);
    ASSERT_EQ(view.Submit(object), kVxSuccess);
    // The expectations in the loop run just for vertices at that corner. The flag makes the test
    // fail if there are none, instead of passing without a check.
    bool found = false;
    for (const TestNurbTriangle& t : view.triangles) {
        for (const TestNurbVertex& vertex : t.vertices) {
            // Exact comparison is meant: the patch's last row and column must lie on the end of
            // the domain, unlike the last vertex of a curve.
            if (vertex.surfaceUV->u == 1 && vertex.surfaceUV->v == 1) {
                found = true;
                // (10, 20, 30) divided by the weight 2.
                EXPECT_NEAR(vertex.position.x, 5, 1e-5);
                EXPECT_NEAR(vertex.position.y, 10, 1e-5);
                EXPECT_NEAR(vertex.position.z, 15, 1e-5);
            }
        }
    }
    EXPECT_TRUE(found);
    VxObject_Dispose(object);
}

TEST_F(NURBClasses, ATessellationThatRunsOutOfMemoryReleasesEverything) {
    TestPatch patch = TestFlatPatch(3, 2, 4, 3);
    TVxNURBPatchData patchData = patch.Data();
    TVxGeometryObject patchObject = VxNURBPatch_New(&patchData);
    TestCurve curve = CreasedCubic();
    TVxNURBCurveData curveData = curve.Data();
    TVxGeometryObject curveObject = VxNURBCurve_New(&curveData);
    TestNurbView view;
    view.Style(kVxSubdivisionMethodConstant, 3, 2);
    size_t triangles = 0;
    // The first function is the work to be repeated under failing allocations, the second looks at
    // the outcome of a run. The work covers both classes, each as an object and as bare data.
    TestSweepAllocationFailures(
        [&] {
            // A run that fails part way may already have recorded some geometry, which must not be
            // added to that of the next run.
            view.Clear();
            const bool done = view.Submit(patchObject) && view.Submit(curveObject) &&
                              VxNURBCurve_Submit(&curveData, view.View()) &&
                              VxNURBPatch_Submit(&patchData, view.View());
            triangles = view.triangles.size();
            return done;
        },
        [&](bool done) {
            if (!done) {
                EXPECT_NE(TestLastError(), kVxSuccess);
            }
        });
    // The count is overwritten by each run, so this shows that the final run really drew the
    // patch.
    EXPECT_GT(triangles, 0u);
    view.Clear();
    VxObject_Dispose(patchObject);
    VxObject_Dispose(curveObject);
}

} // namespace
