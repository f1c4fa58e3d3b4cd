// The patch tessellation through a view: cell grid and subdivision, rings,
// strips and the triangles with their attributes, and oracles over random
// patches (watertight, counter-clockwise, area-preserving, on the surface).
#include "NurbTestSupport.h"
#include "tests/lib3d/view/ViewTestSupport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

using UV = std::pair<float, float>;

// Tessellates patches through a recording view and checks the resulting triangles, mostly by their
// surface UVs, which serve as exact keys for points in the parameter plane. The first tests use
// small patches whose counts can be worked out by hand; the last one builds random patches and
// checks them against the double-precision evaluator. Tessellate is the usual path from a patch
// and a style to a list of triangles, while tests that need a set, a camera or a status drive the
// view themselves. The helpers read the optional UVs and normals unchecked, so each vertex must
// carry them.
UV Key(const TestNurbVertex& vertex) {
    return {vertex.surfaceUV->u, vertex.surfaceUV->v};
}

// Signed area in the parameter plane, positive when the corners run counter-clockwise in (u, v).
// The floats are widened before subtracting, so small triangles keep their sign.
double Area(const TestNurbTriangle& t) {
    const Param2D& a = *t.vertices[0].surfaceUV;
    const Param2D& b = *t.vertices[1].surfaceUV;
    const Param2D& c = *t.vertices[2].surfaceUV;
    return 0.5 * ((double(b.u) - a.u) * (double(c.v) - a.v) - (double(b.v) - a.v) * (double(c.u) - a.u));
}

class PatchTessellation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.Ok()); }

    // The triangles of the patch under a style, submitted as an object.
    std::vector<TestNurbTriangle> Tessellate(TestPatch& patch, SubdivisionStyleData style) {
        TestNurbView view;
        // The style goes in ahead of the patch because it governs only what is submitted after it.
        view.Style(style.method, style.c1, style.c2);
        TVxNURBPatchData data = patch.Data();
        TVxGeometryObject object = VxNURBPatch_New(&data);
        EXPECT_NE(object, nullptr);
        if (object != nullptr) {
            EXPECT_EQ(view.Submit(object), kVxSuccess);
            VxObject_Dispose(object);
        }
        // Returns a copy, as the view and its lists end with this call.
        return view.triangles;
    }

    TestLibrary library;
};

SubdivisionStyleData Constant(float c1, float c2) {
    return {kVxSubdivisionMethodConstant, c1, c2};
}

// Collects the distinct u values (or v values, when u is false) of vertices whose other parameter
// lies strictly between low and high. A band such as (-1, 0.0001) therefore picks out the side at
// 0, where n segments give n + 1 values.
std::set<float> Values(const std::vector<TestNurbTriangle>& triangles, bool u, float low, float high) {
    std::set<float> values;
    for (const TestNurbTriangle& t : triangles) {
        for (const TestNurbVertex& vertex : t.vertices) {
            const float other = u ? vertex.surfaceUV->v : vertex.surfaceUV->u;
            if (other > low && other < high) {
                values.insert(u ? vertex.surfaceUV->u : vertex.surfaceUV->v);
            }
        }
    }
    return values;
}

TEST_F(PatchTessellation, ABicubicBezierPatchIsOneCellDividedByTheConstantCounts) {
    TestPatch patch = TestFlatPatch(4, 4, 4, 4);
    const std::vector<TestNurbTriangle> triangles = Tessellate(patch, Constant(4, 4));
    // A ring of 16 points and 3 lines of 3 points: 25 vertices, 32 triangles.
    EXPECT_EQ(triangles.size(), 32u);
    // The first check reads the side v = 0, the next one the side u = 1. On both, 4 segments must
    // give 5 values.
    EXPECT_EQ(Values(triangles, true, -1, 0.0001f), (std::set<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(Values(triangles, false, 0.9999f, 2).size(), 5u);
    const std::set<float> interior = Values(triangles, true, 0.01f, 0.99f);
    EXPECT_EQ(interior.size(), 5u); // the two sides and three lines
    for (const TestNurbTriangle& t : triangles) {
        EXPECT_GT(Area(t), 0);
    }
}

TEST_F(PatchTessellation, CellsOfTwoByTwoAndCellsBeyondTheirStepGiveTheirTriangles) {
    struct Case {
        const char* name;
        SubdivisionStyleData style;
        size_t triangles;
    } cases[] = {
        {"a ring of 8 and one line of one point", Constant(2, 2), 8},
        {"a method without a rule divides every side once", {7, 1, 1}, 2},
        {"one step each way", Constant(1, 1), 2},
    };
    for (const Case& c : cases) {
        TestPatch patch = TestFlatPatch(2, 2, 2, 2);
        const std::vector<TestNurbTriangle> triangles = Tessellate(patch, c.style);
        EXPECT_EQ(triangles.size(), c.triangles) << c.name;
        for (const TestNurbTriangle& t : triangles) {
            EXPECT_GT(Area(t), 0) << c.name;
        }
    }
}

TEST_F(PatchTessellation, ConstantValuesAreCorrectedAndCapped) {
    struct Case {
        const char* name;
        float c1, c2;
        size_t uSegments, vSegments;
        bool warns;
    } cases[] = {
        {"a fractional count divides fractionally", 2.5f, 1, 3, 1, false},
        {"c1 above 100 warns and the cap applies", 500, 2, 64, 2, true},
        {"c2 has no upper check but the cap", 10, 500, 10, 64, false},
        {"a count of 0 warns and becomes 1", 10, 0.3f, 10, 1, true},
        {"a negative c2 reads as a large count", 3, -2, 3, 64, false},
        {"not a number reads as no count", std::nanf(""), 4, 1, 4, true},
    };
    for (const Case& c : cases) {
        // Without this, a correction reported for one case could still be read as the warning of
        // the next.
        VxWarning_Get(nullptr); // clears the warning channel
        TestPatch patch = TestFlatPatch(2, 2, 2, 2);
        const std::vector<TestNurbTriangle> triangles = Tessellate(patch, Constant(c.c1, c.c2));
        // The u count is read along the side v = 0 and the v count along u = 0, so each direction
        // is checked on its own.
        EXPECT_EQ(Values(triangles, true, -1, 0.0001f).size(), c.uSegments + 1) << c.name;
        EXPECT_EQ(Values(triangles, false, -1, 0.0001f).size(), c.vSegments + 1) << c.name;
        EXPECT_EQ(TestLastWarning() == kVxWarningValueCorrected, c.warns) << c.name;
    }
}

TEST_F(PatchTessellation, VerticesCarryTheirNormalAndBothUVs) {
    TestPatch patch = TestFlatPatch(3, 3, 4, 4);
    // Domains other than [0, 1] make the two UVs differ: u runs over [2, 4] and v over [-1, 0], so
    // a surface UV of (3, -0.5) must have the shading UV (0.5, 0.5).
    patch.uKnots = TestClampedKnots(3, {3}, 2, 4);
    patch.vKnots = TestClampedKnots(3, {-0.5f}, -1, 0);
    TVxAttributeSet set = VxAttributeSet_New();
    TestNurbView view;
    view.Style(kVxSubdivisionMethodConstant, 3, 3);
    TVxNURBPatchData data = patch.Data(set);
    ASSERT_EQ(VxNURBPatch_Submit(&data, view.View()), kVxSuccess);
    ASSERT_FALSE(view.triangles.empty());
    std::set<std::pair<float, float>> shadingCorners;
    for (const TestNurbTriangle& t : view.triangles) {
        // The patch's own set must reach each triangle as the same object, hence the pointer
        // comparison.
        EXPECT_EQ(t.set, set);
        for (const TestNurbVertex& vertex : t.vertices) {
            // The optionals are dereferenced below, so a missing attribute has to end the test
            // here.
            ASSERT_TRUE(vertex.normal && vertex.surfaceUV && vertex.shadingUV);
            // The grid is flat in z = 0 and counter-clockwise from above.
            EXPECT_NEAR(vertex.normal->z, 1, 1e-5);
            EXPECT_NEAR(vertex.shadingUV->u, (vertex.surfaceUV->u - 2) / 2, 1e-6);
            EXPECT_NEAR(vertex.shadingUV->v, vertex.surfaceUV->v + 1, 1e-6);
            // The near comparisons would let the corners drift a little; collecting them in a set
            // also demands exactly (0, 0) and (1, 1).
            if ((vertex.surfaceUV->u == 2 && vertex.surfaceUV->v == -1) ||
                (vertex.surfaceUV->u == 4 && vertex.surfaceUV->v == 0)) {
                shadingCorners.insert({vertex.shadingUV->u, vertex.shadingUV->v});
            }
        }
    }
    EXPECT_EQ(shadingCorners, (std::set<std::pair<float, float>>{{0, 0}, {1, 1}}));
    VxObject_Dispose(set);
}

// What the triangles hold at the parameter points on u = U: the distinct
// positions, and the distinct normals of the cells on either side.
struct LineValues {
    std::set<std::tuple<float, float, float>> positions;
    std::set<std::tuple<float, float, float>> leftNormals, rightNormals;
};

std::map<float, LineValues> AlongU(const std::vector<TestNurbTriangle>& triangles, float U) {
    std::map<float, LineValues> along;
    for (const TestNurbTriangle& t : triangles) {
        // A vertex on the line belongs to cells on both sides, so the triangle's centre decides
        // which side its normal counts for. This relies on no triangle crossing u = U.
        const float centre =
            (t.vertices[0].surfaceUV->u + t.vertices[1].surfaceUV->u + t.vertices[2].surfaceUV->u) / 3;
        for (const TestNurbVertex& vertex : t.vertices) {
            // Exact equality works only if the tessellation emits the knot value itself rather
            // than a sum of steps close to it.
            if (vertex.surfaceUV->u == U) {
                LineValues& values = along[vertex.surfaceUV->v];
                values.positions.insert({vertex.position.x, vertex.position.y, vertex.position.z});
                (centre < U ? values.leftNormals : values.rightNormals)
                    .insert({vertex.normal->x, vertex.normal->y, vertex.normal->z});
            }
        }
    }
    return along;
}

TEST_F(PatchTessellation, KnotLinesSharePositionsAsFarAsTheSurfaceIsContinuous) {
    // A tent: the middle column of control points is lifted, and at u = 0.5
    // the surface passes through it with a crease.
    TestPatch crease = TestFlatPatch(3, 2, 5, 2);
    // A double knot at order 3 leaves the surface continuous but not its slope, and makes it
    // interpolate the middle column at u = 0.5.
    crease.uKnots = TestClampedKnots(3, {0.5f, 0.5f});
    // Points are stored row by row, 5 to a row, so 2 and 7 are the middle column in both rows.
    crease.points[2].z = crease.points[7].z = 1;
    for (const auto& [v, values] : AlongU(Tessellate(crease, Constant(2, 2)), 0.5f)) {
        EXPECT_EQ(values.positions.size(), 1u) << "v = " << v;
        ASSERT_EQ(values.leftNormals.size(), 1u) << "v = " << v;
        ASSERT_EQ(values.rightNormals.size(), 1u) << "v = " << v;
        // One normal on each side, and the two unequal, shows that the normals were not averaged
        // across the crease.
        EXPECT_NE(*values.leftNormals.begin(), *values.rightNormals.begin()) << "v = " << v;
    }

    // A step: with full multiplicity the two sides end at different points.
    TestPatch step = TestFlatPatch(3, 2, 6, 2);
    // Three equal knots at order 3 separate the halves: the left one ends at column 2 with z = 0,
    // the right one starts at column 3 with z = 1.
    step.uKnots = TestClampedKnots(3, {0.5f, 0.5f, 0.5f});
    for (TVxUns32 c = 3; c < 6; ++c) {
        step.points[c].z = step.points[c + 6].z = 1;
    }
    const std::map<float, LineValues> along = AlongU(Tessellate(step, Constant(2, 2)), 0.5f);
    // With no vertices on the line, the loop below would pass without checking anything.
    ASSERT_FALSE(along.empty());
    for (const auto& [v, values] : along) {
        EXPECT_EQ(values.positions.size(), 2u) << "v = " << v;
    }

    // A smooth interior knot shares normals as well.
    TestPatch smooth = TestFlatPatch(3, 2, 4, 2);
    smooth.points[1].z = 1;
    for (const auto& [v, values] : AlongU(Tessellate(smooth, Constant(2, 2)), 0.5f)) {
        EXPECT_EQ(values.positions.size(), 1u) << "v = " << v;
        // The sets are compared whole and exactly: both cells must compute the same normal bit for
        // bit, or shading would show a seam.
        EXPECT_EQ(values.leftNormals, values.rightNormals) << "v = " << v;
    }
}

TEST_F(PatchTessellation, ASharedSideTakesTheSmallerStepOfItsCells) {
    // Linear in both directions, so that the nets are the control points:
    // the lower cell's rows are 1 long (4 steps of 0.25), the upper cell's
    // top row 2.5 (10 steps).
    TestPatch patch{2,
                    2,
                    3,
                    2,
                    {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {0, 2, 0, 1}, {2.5f, 2, 0, 1}},
                    {0, 0, 1, 1},
                    {0, 0, 0.5f, 1, 1}};
    const std::vector<TestNurbTriangle> triangles =
        Tessellate(patch, {kVxSubdivisionMethodWorldSpace, 0.25f, 0});
    // Counts the distinct u values on one line of constant v, which is one more than the number of
    // steps there.
    const auto pointsAt = [&](float v) {
        std::set<float> us;
        for (const TestNurbTriangle& t : triangles) {
            for (const TestNurbVertex& vertex : t.vertices) {
                if (vertex.surfaceUV->v == v) {
                    us.insert(vertex.surfaceUV->u);
                }
            }
        }
        return us.size();
    };
    EXPECT_EQ(pointsAt(0), 5u);
    // The shared row is itself only 1 long, yet it must take the upper cell's 10 steps. Were each
    // cell to keep its own count, the lower one would have 5 points against 11, and the surface
    // could crack along the row.
    EXPECT_EQ(pointsAt(0.5f), 11u);
    EXPECT_EQ(pointsAt(1), 11u);
}

TEST_F(PatchTessellation, ScreenSpaceCountsPixelsOfTheSmallerSide) {
    // The unit square spans half the orthographic frustum each way, which the
    // smaller side's 100 pixels cover: ceil(50 / c1) steps.
    TestPixmap pixmap(200, 100, kVxPixelTypeRGB32, 32);
    Object* drawContext = pixmap.NewDrawContext(TestDrawContextData());
    const TVxOrthographicCameraData lens{
        {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}}, -1, 1, 1, -1};
    Object* camera = VxOrthographicCamera_New(&lens);
    TestPatch patch = TestFlatPatch(2, 2, 2, 2);
    TVxNURBPatchData data = patch.Data();
    for (const bool measured : {true, false}) {
        // A new view for each case, destroyed at the end of the iteration, so the draw context and
        // camera outlive the views that use them.
        TestNurbView view(measured ? drawContext : nullptr, camera);
        view.Style(kVxSubdivisionMethodScreenSpace, 5);
        ASSERT_EQ(VxNURBPatch_Submit(&data, view.View()), kVxSuccess);
        // Without a draw context, 20 steps.
        const size_t steps = measured ? 10 : 20;
        // Both directions must show the same count, although the pixmap is twice as wide as it is
        // high.
        EXPECT_EQ(Values(view.triangles, true, -1, 0.0001f).size(), steps + 1) << measured;
        EXPECT_EQ(Values(view.triangles, false, -1, 0.0001f).size(), steps + 1) << measured;
    }
    VxObject_Dispose(drawContext);
    VxObject_Dispose(camera);
}

TEST_F(PatchTessellation, KnotsAtTheEdgeOfFloatPrecisionEndCleanly) {
    // Steps lost to rounding (far from 0), tiny and huge domains: each
    // tessellation ends, whether it can give triangles or not.
    const struct {
        const char* name;
        // Near 1e7 neighbouring floats are 1 apart, so the domain holds only three values and a
        // step of 2/64 added to a knot changes nothing. The denormal domain spans only a few
        // representable values.
        float first, last;
    } cases[] = {{"far from zero", 1e7f, 1e7f + 2},
                 {"tiny", 0, 1e-30f},
                 {"huge", -1e37f, 1e37f},
                 {"denormal", 0, 1e-44f}};
    for (const auto& c : cases) {
        for (const SubdivisionStyleData style :
             {Constant(64, 64), SubdivisionStyleData{kVxSubdivisionMethodWorldSpace, 0.001f, 0}}) {
            TestPatch patch = TestFlatPatch(3, 3, 5, 5);
            // The middle value, entered twice, splits the domain into two cells: 3 + 2 + 3 knots
            // for 5 points of order 3. It is found from the difference, so that it stays inside
            // the domain.
            patch.uKnots = TestClampedKnots(
                3, {c.first + (c.last - c.first) / 2, c.first + (c.last - c.first) / 2}, c.first, c.last);
            patch.vKnots = patch.uKnots;
            TestNurbView view;
            view.Style(style.method, style.c1, style.c2);
            TVxNURBPatchData data = patch.Data();
            TVxGeometryObject object = VxNURBPatch_New(&data);
            ASSERT_NE(object, nullptr) << c.name;
            // The status is left unread, since these domains may fail to give triangles; a loop
            // that never advances would hang here.
            view.Submit(object);
            VxObject_Dispose(object);
        }
    }
}

// ---------------------------------------------------------------------------
// Random patches

struct RandomPatch {
    TestPatch patch;
    std::vector<float> uBreaks, vBreaks; // interior values of full multiplicity
    SubdivisionStyleData style;
};

std::vector<float> RandomKnots(TestRandom& random, TVxUns32 order, TVxUns32 count,
                               std::vector<float>* fullBreaks) {
    std::vector<float> interior;
    // Exactly count - order interior knots are handed out, so the final vector has count + order
    // entries whatever multiplicities are drawn. Order 3 with 7 points has 4 to place, for example
    // 3 at one value and 1 at the next.
    TVxUns32 remaining = count - order;
    float at = 0;
    while (remaining > 0) {
        // The bound is at least 1 while knots remain, and the minimum keeps a draw from exceeding
        // either the order or what is left.
        const TVxUns32 multiplicity = 1 + random.Below(std::min(order, remaining));
        // A step of at least 0.05 keeps the distinct values strictly increasing, so no cell
        // becomes too thin for the tolerances used later.
        at += random.Uniform(0.05f, 0.4f);
        interior.insert(interior.end(), multiplicity, at);
        // Only full multiplicity lets the surface jump; a lower one still joins the positions on
        // both sides.
        if (multiplicity == order) {
            fullBreaks->push_back(at);
        }
        remaining -= multiplicity;
    }
    return TestClampedKnots(order, interior, 0, at + random.Uniform(0.05f, 0.4f));
}

RandomPatch NewRandomPatch(TestRandom& random) {
    RandomPatch r;
    TestPatch& p = r.patch;
    p.uOrder = 2 + random.Below(3);
    p.vOrder = 2 + random.Below(3);
    // At least as many columns as the order, the fewest that give one cell, and up to 4 more.
    p.columns = p.uOrder + random.Below(5);
    p.rows = p.vOrder + random.Below(5);
    p.uKnots = RandomKnots(random, p.uOrder, p.columns, &r.uBreaks);
    p.vKnots = RandomKnots(random, p.vOrder, p.rows, &r.vBreaks);
    for (TVxUns32 j = 0; j < p.rows; ++j) {
        for (TVxUns32 i = 0; i < p.columns; ++i) {
            // Weights stay well above 0, so dividing by the blended weight is always defined.
            const float w = random.Uniform(0.5f, 2);
            // Coordinates are multiplied by the weight because control points are homogeneous; the
            // evaluator's final division undoes it. The jitter of at most 0.3 keeps neighbouring
            // points of the unit grid in order.
            p.points.push_back({(float(i) + random.Uniform(-0.3f, 0.3f)) * w,
                                (float(j) + random.Uniform(-0.3f, 0.3f)) * w, random.Uniform(-1, 1) * w, w});
        }
    }
    r.style = random.Below(2) == 0
                  ? Constant(1 + random.Uniform(0, 6), 1 + random.Uniform(0, 6))
                  : SubdivisionStyleData{kVxSubdivisionMethodWorldSpace, random.Uniform(0.1f, 1), 0};
    return r;
}

// The Euclidean points of every piece whose closed cell holds (u, v).
std::vector<TestVec3> SurfacePoints(const TVxNURBPatchData& data, double u, double v) {
    std::vector<TestVec3> points;
    // Here su counts pieces from their first control point, unlike the knot interval TestPieceAt
    // starts from; its cell lies between knots su + order - 1 and su + order.
    for (TVxUns32 su = 0; su + data.uOrder <= data.numColumns; ++su) {
        const double u0 = data.uKnots[su + data.uOrder - 1], u1 = data.uKnots[su + data.uOrder];
        // Cells are closed on both ends, so a point on a knot line is evaluated from both sides
        // and one on a crossing from up to four pieces. Where the surface jumps, the results
        // differ and each is a valid answer.
        if (u0 == u1 || u < u0 || u > u1) {
            continue;
        }
        for (TVxUns32 sv = 0; sv + data.vOrder <= data.numRows; ++sv) {
            const double v0 = data.vKnots[sv + data.vOrder - 1], v1 = data.vKnots[sv + data.vOrder];
            if (v0 == v1 || v < v0 || v > v1) {
                continue;
            }
            const EiNURBPatchPiece piece{
                data.uOrder,          data.vOrder,
                data.numColumns,      data.uKnots + su + 1,
                data.vKnots + sv + 1, data.controlPoints + su + size_t{sv} * data.numColumns};
            points.push_back(TestPiecePoint(piece, u, v));
        }
    }
    return points;
}

// Exact comparison is enough, as the breaks are the very floats that went into the knot vector.
bool OnFullBreak(const std::vector<float>& breaks, float value) {
    return std::find(breaks.begin(), breaks.end(), value) != breaks.end();
}

TEST_F(PatchTessellation, RandomPatchesAreWatertightCounterClockwiseAndOnTheSurface) {
    TestRandom random(2024);
    for (int trial = 0; trial < 120; ++trial) {
        RandomPatch r = NewRandomPatch(random);
        const TVxNURBPatchData data = r.patch.Data();
        const std::vector<TestNurbTriangle> triangles = Tessellate(r.patch, r.style);
        ASSERT_FALSE(triangles.empty()) << "trial " << trial;
        // The domain runs from knot order - 1 to knot numColumns (numRows for v); the clamped
        // knots outside it repeat the end values.
        const float uMin = data.uKnots[data.uOrder - 1], uMax = data.uKnots[data.numColumns];
        const float vMin = data.vKnots[data.vOrder - 1], vMax = data.vKnots[data.numRows];

        // The area of each cell, from its triangles' centroids.
        std::map<std::pair<int, int>, double> cellAreas;
        const auto cellOf = [](const std::vector<float>& knots, double t) {
            // Gives the index of the first knot above t, so the cell lies between that knot and
            // the one before it. With knots 0 0 0.3 0.7 0.7, t = 0.4 gives 3 and the cell [0.3,
            // 0.7].
            return int(std::upper_bound(knots.begin(), knots.end(), float(t)) - knots.begin());
        };
        std::map<std::pair<UV, UV>, int> edges;
        std::map<UV, std::vector<Point3D>> positions;
        for (const TestNurbTriangle& t : triangles) {
            const double area = Area(t);
            ASSERT_GT(area, 0) << "trial " << trial;
            double cu = 0, cv = 0;
            for (int k = 0; k < 3; ++k) {
                cu += t.vertices[k].surfaceUV->u / 3.0;
                cv += t.vertices[k].surfaceUV->v / 3.0;
                // Edges are stored with their direction. Neighbours that both run
                // counter-clockwise cross a shared edge in opposite directions, so each directed
                // edge may occur only once.
                ++edges[{Key(t.vertices[k]), Key(t.vertices[(k + 1) % 3])}];
                positions[Key(t.vertices[k])].push_back(t.vertices[k].position);
                EXPECT_NEAR(TestLength(TestVec(*t.vertices[k].normal)), 1, 1e-4) << "trial " << trial;
            }
            // A centroid lies strictly inside its triangle, so it names one cell even when corners
            // sit on knot lines.
            cellAreas[{cellOf(r.patch.uKnots, cu), cellOf(r.patch.vKnots, cv)}] += area;
        }
        for (const auto& [cell, area] : cellAreas) {
            const double width = r.patch.uKnots[cell.first] - r.patch.uKnots[cell.first - 1];
            const double height = r.patch.vKnots[cell.second] - r.patch.vKnots[cell.second - 1];
            // All triangles have positive area, so a sum equal to the cell's rectangle excludes
            // gaps and overlaps that change the area, as well as triangles reaching into a
            // neighbour.
            EXPECT_NEAR(area, width * height, 1e-5 * width * height) << "trial " << trial;
        }
        double total = 0;
        for (const auto& [cell, area] : cellAreas) {
            total += area;
        }
        // A cell without triangles has no entry in the map and escapes the loop above; the total
        // over the whole domain exposes it.
        EXPECT_NEAR(total, (double(uMax) - uMin) * (double(vMax) - vMin), 1e-5) << "trial " << trial;

        // Each interior edge once each way; boundary edges once.
        for (const auto& [edge, count] : edges) {
            ASSERT_EQ(count, 1) << "trial " << trial;
            const auto& [a, b] = edge;
            // Both ends must lie on the same side of the domain. An edge that cuts across a corner
            // touches two sides but is interior and needs its reverse.
            const bool boundary = (a.first == b.first && (a.first == uMin || a.first == uMax)) ||
                                  (a.second == b.second && (a.second == vMin || a.second == vMax));
            // A vertex in the middle of a neighbour's longer edge shows up here, because the long
            // edge then has no reverse.
            EXPECT_EQ(edges.count({b, a}), boundary ? 0u : 1u)
                << "trial " << trial << " edge (" << a.first << ", " << a.second << ") - (" << b.first << ", "
                << b.second << ")";
        }

        // One position per parameter point, except across lines where the
        // surface may jump; every one on the surface.
        for (const auto& [uv, at] : positions) {
            // Breaks relax only the comparison between positions; the distance to the surface is
            // still checked there.
            const bool mayJump = OnFullBreak(r.uBreaks, uv.first) || OnFullBreak(r.vBreaks, uv.second);
            const std::vector<TestVec3> surface = SurfacePoints(data, uv.first, uv.second);
            ASSERT_FALSE(surface.empty());
            for (const Point3D& p : at) {
                if (!mayJump) {
                    // Exact equality, not a tolerance: cells that meet at a point must produce the
                    // same floats, or hairline gaps would open between them.
                    EXPECT_TRUE(p.x == at[0].x && p.y == at[0].y && p.z == at[0].z)
                        << "trial " << trial << " at (" << uv.first << ", " << uv.second << ")";
                }
                double nearest = 1e30;
                for (const TestVec3& s : surface) {
                    // Takes the closest of the candidate pieces, since a vertex on a break belongs
                    // to just one of the sides.
                    nearest = std::min(nearest, TestLength(TestMinus(TestVec(p), s)));
                }
                EXPECT_LT(nearest, 1e-4)
                    << "trial " << trial << " at (" << uv.first << ", " << uv.second << ")";
            }
        }
    }
}

} // namespace
