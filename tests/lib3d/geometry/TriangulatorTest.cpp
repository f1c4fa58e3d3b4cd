// The general-polygon triangulator against small fixtures, each checked by
// an area oracle (the triangles cover the polygon's area with its holes)
// and an orientation oracle (every triangle turns as contour 0 does), and a
// randomised run of hostile polygons.
#include "GeometryTestSupport.h"

#include "lib3d/geometry/EiTriangulator.h"

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace {

using Triangulator = TestGeometryFixture;

// A polygon whose contours the test fills; data() points into them.
struct TestPolygon {
    // The records built by Data() point into these vectors. Adding or inserting vertices can move
    // them, so Data() has to be called again after each change.
    std::vector<std::vector<TVxVertex3D>> contours;
    std::vector<TVxGeneralPolygonContourData> records;
    TVxGeneralPolygonData record{};

    TestPolygon& Contour(std::initializer_list<Point3D> points, Object* set = nullptr) {
        std::vector<TVxVertex3D>& contour = contours.emplace_back();
        for (const Point3D& p : points) {
            contour.push_back({p, set});
        }
        return *this;
    }
    const TVxGeneralPolygonData* Data(Object* polygonSet = nullptr) {
        records.clear();
        for (std::vector<TVxVertex3D>& contour : contours) {
            records.push_back({static_cast<TVxUns32>(contour.size()), contour.data()});
        }
        // The hint is the same for convex and crossing fixtures, so no test leans on a promise
        // about the shape.
        record = {static_cast<TVxUns32>(records.size()), records.data(), kVxGeneralPolygonShapeHintComplex,
                  polygonSet};
        return &record;
    }
};

// Signed area of the triangle seen in the xy plane, positive when it turns counter-clockwise: (0,
// 0), (2, 0), (0, 2) gives (2 * 2 - 0 * 0) / 2 = 2. The first operand is widened so the
// differences are taken in double.
double Shoelace(const Point3D& a, const Point3D& b, const Point3D& c) {
    return ((double{b.x} - a.x) * (double{c.y} - a.y) - (double{c.x} - a.x) * (double{b.y} - a.y)) / 2;
}

// Half the length of the cross product of two edges. It has no sign and works in a tilted plane,
// but cannot tell which way the triangle turns.
double Area3D(const Point3D& a, const Point3D& b, const Point3D& c) {
    const double ux = double{b.x} - a.x, uy = double{b.y} - a.y, uz = double{b.z} - a.z;
    const double vx = double{c.x} - a.x, vy = double{c.y} - a.y, vz = double{c.z} - a.z;
    const double x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
    return std::sqrt(x * x + y * y + z * z) / 2;
}

// triangles is a flat list with three vertex pointers per triangle. The areas are unsigned, so
// overlapping triangles add up to too much instead of cancelling out.
double CoveredArea(const EiTriangulation* result) {
    double area = 0;
    for (TVxUns32 t = 0; t < result->numTriangles; ++t) {
        area += Area3D(result->triangles[3 * t]->point, result->triangles[3 * t + 1]->point,
                       result->triangles[3 * t + 2]->point);
    }
    return area;
}

// Signed like Shoelace, with the modulo joining the last vertex to the first. Lobes of opposite
// turn cancel: the contour (0, 0), (2, 2), (2, 0), (0, 2) gives 0 although it covers 2.
double ContourArea(const std::vector<TVxVertex3D>& contour) {
    double area = 0;
    for (size_t i = 0; i < contour.size(); ++i) {
        const Point3D& a = contour[i].point;
        const Point3D& b = contour[(i + 1) % contour.size()].point;
        area += (double{a.x} * b.y - double{b.x} * a.y) / 2;
    }
    return area;
}

// The oracles, for polygons in the plane z = 0: the triangles cover the
// expected area, and each one turns the way contour 0 does (clockwise when
// contour 0 has no area).
void ExpectCovers(const EiTriangulation* result, TestPolygon& polygon, double area) {
    ASSERT_TRUE(result->complete);
    EXPECT_NEAR(CoveredArea(result), area, 1e-4);
    const bool counterClockwise = ContourArea(polygon.contours[0]) > 0;
    for (TVxUns32 t = 0; t < result->numTriangles; ++t) {
        SCOPED_TRACE(t);
        const double turn = Shoelace(result->triangles[3 * t]->point, result->triangles[3 * t + 1]->point,
                                     result->triangles[3 * t + 2]->point);
        // The slack of 1e-9 lets triangles without area pass, since they turn neither way.
        EXPECT_TRUE(counterClockwise ? turn > -1e-9 : turn < 1e-9) << turn;
    }
}

std::vector<const TVxVertex3D*> Corners(const EiTriangulation* result) {
    // Pointers are compared and not coordinates, so a test can tell which input vertex was used,
    // and in which order.
    return {result->triangles, result->triangles + 3 * result->numTriangles};
}

bool Inside(const Point3D& p, float x0, float y0, float x1, float y1) {
    return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1;
}

// ---------------------------------------------------------------------------
// Direct cases

TEST_F(Triangulator, TriangleAndQuadrilateralsGiveTheirDirectTrianglesInInputOrder) {
    TestPolygon triangle;
    triangle.Contour({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
    const EiTriangulation* result = EiGeneralPolygon_Triangulate(triangle.Data());
    ExpectCovers(result, triangle, 2);
    const std::vector<TVxVertex3D>& t = triangle.contours[0];
    EXPECT_EQ(Corners(result), (std::vector<const TVxVertex3D*>{&t[0], &t[1], &t[2]}));

    // Equal diagonals: the second diagonal, (V0, V1, V3) and (V3, V1, V2).
    TestPolygon convex;
    convex.Contour({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    result = EiGeneralPolygon_Triangulate(convex.Data());
    ExpectCovers(result, convex, 2);
    const std::vector<TVxVertex3D>& c = convex.contours[0];
    EXPECT_EQ(Corners(result), (std::vector<const TVxVertex3D*>{&c[0], &c[1], &c[3], &c[3], &c[1], &c[2]}));

    // The reflex corner's diagonal is the shorter: (V0, V2, V3), (V0, V1, V2).
    TestPolygon concave;
    concave.Contour({{0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {0, 4, 0}});
    // V0-V2 has the squared length 2 against 32 for V1-V3, so here the other pair of triangles
    // comes out.
    result = EiGeneralPolygon_Triangulate(concave.Data());
    ExpectCovers(result, concave, 4);
    const std::vector<TVxVertex3D>& d = concave.contours[0];
    EXPECT_EQ(Corners(result), (std::vector<const TVxVertex3D*>{&d[0], &d[2], &d[3], &d[0], &d[1], &d[2]}));
}

TEST_F(Triangulator, ConcaveQuadrilateralWhoseShorterDiagonalLiesOutsideIsSplitInside) {
    TestPolygon dart;
    // V1-V3 has length 2 and V0-V2 length 9, yet V1-V3 runs beyond the reflex corner V2. Splitting
    // there would give areas of 10 and 1, a total of 11 where the dart covers 9, so the area check
    // catches it.
    dart.Contour({{0, 0, 0}, {10, -1, 0}, {9, 0, 0}, {10, 1, 0}});
    const EiTriangulation* result = EiGeneralPolygon_Triangulate(dart.Data());
    ExpectCovers(result, dart, ContourArea(dart.contours[0]));
    EXPECT_EQ(result->numTriangles, 2u);
}

TEST_F(Triangulator, QuadrilateralAcrossXIsProjectedOnYAndZWithTheDiagonalChosenByY) {
    // By y alone V0-V2 is the shorter diagonal; by y and z it would be V1-V3.
    TestPolygon quad;
    quad.Contour({{5, 0, 0}, {5, 1, 1}, {5, 0.5f, 3}, {5, -1, 1.2f}});
    const EiTriangulation* result = EiGeneralPolygon_Triangulate(quad.Data());
    // Checked without ExpectCovers: its turn test drops z, and with x fixed at 5 each triangle
    // would have no area in the xy plane.
    ASSERT_TRUE(result->complete);
    const std::vector<TVxVertex3D>& q = quad.contours[0];
    // In y the diagonals measure 0.5 for V0-V2 and 2 for V1-V3. With z added their squares would
    // be 9.25 and 4.04, which reverses the choice.
    EXPECT_EQ(Corners(result), (std::vector<const TVxVertex3D*>{&q[0], &q[2], &q[3], &q[0], &q[1], &q[2]}));
}

// ---------------------------------------------------------------------------
// The general method

TEST_F(Triangulator, BowTieGivesItsTwoLobesWithANewVertexOnEachCrossingEdge) {
    TestPolygon bowTie;
    bowTie.Contour({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});
    const EiTriangulation* result = EiGeneralPolygon_Triangulate(bowTie.Data());
    // The edges cross at (1, 1), which leaves two triangles of area 1 each. The contour's own
    // signed area is 0, so ExpectCovers wants both clockwise.
    ExpectCovers(result, bowTie, 2);
    EXPECT_EQ(result->numTriangles, 2u);
    // Two vertices share the place, one for each crossing edge, so that each can carry attributes
    // taken from its own edge.
    ASSERT_EQ(result->numNewVertices, 2u);
    for (TVxUns32 i = 0; i < 2; ++i) {
        EXPECT_EQ(TestArray(result->newVertices[i]->point), TestArray(Point3D{1, 1, 0}));
    }
}

TEST_F(Triangulator, DuplicateClosingAndConsecutiveVerticesGiveNoDegenerateTriangles) {
    TestPolygon square;
    square.Contour({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}});
    const EiTriangulation* result = EiGeneralPolygon_Triangulate(square.Data());
    ExpectCovers(result, square, 4);
    for (TVxUns32 t = 0; t < result->numTriangles; ++t) {
        const Point3D& a = result->triangles[3 * t]->point;
        const Point3D& b = result->triangles[3 * t + 1]->point;
        const Point3D& c = result->triangles[3 * t + 2]->point;
        EXPECT_FALSE(TestArray(a) == TestArray(b) || TestArray(b) == TestArray(c) ||
                     TestArray(a) == TestArray(c));
    }
}

TEST_F(Triangulator, TrianglesTurnAsTheContourDoes) {
    TestPolygon counterClockwise;
    counterClockwise.Contour({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2, 1, 0}, {0, 3, 0}});
    // The outline is a 4 by 3 rectangle less a notch of area 4, so 8 is expected.
    ExpectCovers(EiGeneralPolygon_Triangulate(counterClockwise.Data()), counterClockwise,
                 ContourArea(counterClockwise.contours[0]));
    TestPolygon clockwise;
    clockwise.Contour({{0, 3, 0}, {2, 1, 0}, {4, 3, 0}, {4, 0, 0}, {0, 0, 0}});
    const EiTriangulation* result = EiGeneralPolygon_Triangulate(clockwise.Data());
    ExpectCovers(result, clockwise, -ContourArea(clockwise.contours[0]));
    EXPECT_EQ(result->numTriangles, 3u);
}

TEST_F(Triangulator, SquareWithAHoleLeavesTheHoleOpenAndAnIslandFillsItAgain) {
    // A hole has to stay open whichever way it turns. When it turns like the outer contour, a rule
    // that fills wherever the windings do not sum to zero would close it.
    for (const bool holeClockwise : {true, false}) {
        SCOPED_TRACE(holeClockwise);
        TestPolygon ring;
        ring.Contour({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
        if (holeClockwise) {
            ring.Contour({{3, 3, 0}, {3, 7, 0}, {7, 7, 0}, {7, 3, 0}});
        } else {
            ring.Contour({{3, 3, 0}, {7, 3, 0}, {7, 7, 0}, {3, 7, 0}});
        }
        const EiTriangulation* result = EiGeneralPolygon_Triangulate(ring.Data());
        ExpectCovers(result, ring, 84);
        for (TVxUns32 t = 0; t < result->numTriangles; ++t) {
            const Point3D* p[3] = {&result->triangles[3 * t]->point, &result->triangles[3 * t + 1]->point,
                                   &result->triangles[3 * t + 2]->point};
            // The total area alone could be met by wrong triangles, so the centroids must also
            // stay out of the hole.
            const Point3D centroid{(p[0]->x + p[1]->x + p[2]->x) / 3, (p[0]->y + p[1]->y + p[2]->y) / 3, 0};
            EXPECT_FALSE(Inside(centroid, 3, 3, 7, 7)) << t;
        }

        ring.Contour({{4, 4, 0}, {6, 4, 0}, {6, 6, 0}, {4, 6, 0}});
        result = EiGeneralPolygon_Triangulate(ring.Data());
        ExpectCovers(result, ring, 88);
    }
}

TEST_F(Triangulator, FigureEightFillsBothLobesWithSetsInterpolatedAlongTheirOwnEdges) {
    Object* red = Set({.diffuse = ColorRGB{1, 0, 0}});
    Object* blue = Set({.diffuse = ColorRGB{0, 0, 1}});
    Object* green = Set({.diffuse = ColorRGB{0, 1, 0}});
    Object* white = Set({.diffuse = ColorRGB{1, 1, 1}});
    TestPolygon eight;
    eight.Contour({{0, 0, 0}, {1, 0, 0}, {3, 2, 0}, {4, 2, 0}, {4, 0, 0}, {3, 0, 0}, {1, 2, 0}, {0, 2, 0}});
    // The crossing edges run (1, 0)-(3, 2) and (3, 0)-(1, 2), crossing at (2, 1).
    eight.contours[0][1].attributeSet = red;
    eight.contours[0][2].attributeSet = blue;
    eight.contours[0][5].attributeSet = green;
    eight.contours[0][6].attributeSet = white;
    const EiTriangulation* result = EiGeneralPolygon_Triangulate(eight.Data());
    ASSERT_TRUE(result->complete);
    // Each lobe is a 1 by 2 rectangle and a triangle of area 1, so 3 a side and 6 in all.
    EXPECT_NEAR(CoveredArea(result), 6, 1e-4);
    ASSERT_EQ(result->numNewVertices, 2u);
    std::vector<std::array<float, 3>> colours;
    for (TVxUns32 i = 0; i < 2; ++i) {
        EXPECT_EQ(TestArray(result->newVertices[i]->point), TestArray(Point3D{2, 1, 0}));
        const TestSetSnapshot snapshot = TestSnapshot(result->newVertices[i]->attributeSet);
        ASSERT_TRUE(snapshot.diffuse.has_value());
        colours.push_back(*snapshot.diffuse);
    }
    // The order of the new vertices is left open, so the colours are sorted first. Halfway between
    // red and blue lies (0.5, 0, 0.5), halfway between green and white (0.5, 1, 0.5); a mix across
    // the two edges would give other values.
    std::sort(colours.begin(), colours.end());
    EXPECT_EQ(colours, (std::vector<std::array<float, 3>>{{0.5f, 0, 0.5f}, {0.5f, 1, 0.5f}}));
}

TEST_F(Triangulator, ContoursOfFewerThanThreeDistinctVerticesGiveNoTriangles) {
    TestPolygon none;
    const TVxGeneralPolygonData empty{0, nullptr, 0, nullptr};
    EXPECT_EQ(EiGeneralPolygon_Triangulate(&empty)->numTriangles, 0u);
    none.Contour({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    EXPECT_EQ(EiGeneralPolygon_Triangulate(none.Data())->numTriangles, 0u);
    none.Contour({{5, 5, 0}, {5, 5, 0}, {5, 5, 0}, {5, 5, 0}, {5, 5, 0}});
    none.Contour({{2, 2, 0}, {3, 3, 0}});
    const EiTriangulation* result = EiGeneralPolygon_Triangulate(none.Data());
    // Nothing to fill is a valid answer and not a failure, so complete stays set with zero
    // triangles.
    EXPECT_TRUE(result->complete);
    EXPECT_EQ(result->numTriangles, 0u);
}

TEST_F(Triangulator, PolygonsBeyondTheNodeLimitOrWithoutFiniteCoordinatesAreRefused) {
    // A tower at the limit: a point at the bottom, then two walls of 16383
    // vertices; it sweeps without a split.
    TestPolygon tower;
    std::vector<TVxVertex3D>& walls = tower.contours.emplace_back();
    walls.push_back({{0, 0, 0}, nullptr});
    for (int k = 1; k <= 16383; ++k) {
        walls.push_back({{1, static_cast<float>(k), 0}, nullptr});
    }
    for (int k = 16383; k >= 1; --k) {
        walls.push_back({{-1, static_cast<float>(k), 0}, nullptr});
    }
    // 1 + 2 * 16383 = 32767 vertices, exactly the limit.
    ASSERT_EQ(walls.size(), kEiTriangulatorMaxNodes);
    const EiTriangulation* result = EiGeneralPolygon_Triangulate(tower.Data());
    // The tip is a triangle of area 1, and above it stand 16382 rows of area 2. A polygon of n
    // vertices without holes or crossings gives n - 2 triangles.
    ExpectCovers(result, tower, 1 + 2 * 16382);
    EXPECT_EQ(result->numTriangles, kEiTriangulatorMaxNodes - 2);

    // One vertex more, lying on the edge from (0, 0) to (1, 1), leaves the shape as it was: only
    // the count causes the refusal.
    walls.insert(walls.begin() + 1, {{0.5f, 0.5f, 0}, nullptr});
    result = EiGeneralPolygon_Triangulate(tower.Data());
    EXPECT_FALSE(result->complete);
    // The refusal has to empty the result as well, or the triangles of the call before would seem
    // to belong to this polygon.
    EXPECT_EQ(result->numTriangles, 0u);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);

    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        TestPolygon broken;
        broken.Contour({{0, 0, 0}, {1, 0, 0}, {1, bad, 0}, {0, 1, 0}, {0.5f, 0.5f, 0}});
        result = EiGeneralPolygon_Triangulate(broken.Data());
        EXPECT_FALSE(result->complete);
        EXPECT_EQ(result->numTriangles, 0u);
    }
}

TEST_F(Triangulator, EveryAllocationFailureEndsCleanlyWithoutTriangles) {
    TestPolygon ring;
    ring.Contour({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 12, 0}});
    ring.Contour({{3, 3, 0}, {3, 7, 0}, {7, 7, 0}, {7, 3, 0}});
    // This contour crosses itself at (1.5, 1.5), so the failures also meet the work for new
    // vertices, besides that for the hole.
    ring.Contour({{1, 1, 0}, {2, 2, 0}, {1, 2, 0}, {2, 1, 0}});
    // Each run starts from an empty workspace, so that every allocation of
    // a first triangulation is met.
    EiTriangulator_Exit();
    const EiTriangulation* result = nullptr;
    TestSweepAllocationFailures(
        [&] {
            result = EiGeneralPolygon_Triangulate(ring.Data());
            return result->complete != 0;
        },
        [&](bool done) {
            if (!done) {
                EXPECT_EQ(result->numTriangles, 0u);
                EXPECT_EQ(TestLastError(), kVxErrorOutOfMemory);
            }
            EiTriangulator_Exit();
        });
    EXPECT_GT(result->numTriangles, 0u);
}

// ---------------------------------------------------------------------------
// Hostile polygons

struct HostileCase {
    TestPolygon polygon;
    bool simple = false; // the area oracle applies
    // Meaningful only while simple is set; MakeChaos, MakeComb, MakeHoles and MakeSpiral leave
    // both at their defaults.
    double area = 0;
};

// A simple star-shaped contour around the origin (angles sorted, radii
// random), turning either way, optionally with a star hole well inside it.
void MakeStar(std::mt19937& random, HostileCase* c) {
    std::uniform_int_distribution<int> count(3, 24);
    std::uniform_real_distribution<double> unit(0, 1);
    // All cases of a test come from one generator, so an added or removed draw changes this case
    // and those after it.
    const bool withHole = unit(random) < 0.3;
    const int n = count(random);
    std::vector<double> angles(n);
    for (double& angle : angles) {
        angle = unit(random) * 2 * M_PI;
    }
    std::sort(angles.begin(), angles.end());
    // Star-shaped around the origin, hence simple: no gap of half a turn.
    bool starShaped = angles.back() - angles.front() < 2 * M_PI - 1e-3 &&
                      angles.front() + 2 * M_PI - angles.back() < M_PI - 1e-3;
    // Neighbouring angles have to pass the same limits as the gap across the wrap above: more than
    // 1e-3, so that no two corners share a ray, and less than half a turn, since a wider gap would
    // put the origin outside the contour.
    for (size_t i = 1; i < angles.size(); ++i) {
        starShaped =
            starShaped && angles[i] - angles[i - 1] > 1e-3 && angles[i] - angles[i - 1] < M_PI - 1e-3;
    }
    if (!starShaped) {
        // The fallback has gaps of 2, 2 and about 2.28, all below pi. The count n no longer holds
        // then, so the loops use angles.size().
        angles = {0, 2, 4};
    }
    const bool reverse = unit(random) < 0.5;
    // The hole reuses the outline's angles. In each sector its corners lie on the same two rays at
    // radii up to 2 while the outline's start at 4, so the hole stays inside even where an outline
    // edge passes close to the origin.
    const auto contour = [&](double inner, double outer, bool backwards) {
        std::vector<TVxVertex3D>& points = c->polygon.contours.emplace_back();
        for (int i = 0; i < static_cast<int>(angles.size()); ++i) {
            const double angle = angles[backwards ? angles.size() - 1 - i : i];
            const double radius = inner + (outer - inner) * unit(random);
            points.push_back({{static_cast<float>(radius * std::cos(angle)),
                               static_cast<float>(radius * std::sin(angle)), 0},
                              nullptr});
        }
        return std::fabs(ContourArea(points));
    };
    c->area = contour(4, 10, reverse);
    if (withHole) {
        c->area -= contour(0.5, 2, unit(random) < 0.5);
    }
    // Repeated vertices and collinear runs keep the polygon simple.
    std::vector<TVxVertex3D>& outline = c->polygon.contours[0];
    if (unit(random) < 0.3) {
        const size_t at = static_cast<size_t>(unit(random) * (outline.size() - 1));
        outline.insert(outline.begin() + static_cast<std::ptrdiff_t>(at), outline[at]);
    }
    if (unit(random) < 0.3) {
        // The index ends at size - 2, so outline[at + 1] exists; the closing edge is not cut.
        const size_t at = static_cast<size_t>(unit(random) * (outline.size() - 1));
        const Point3D& a = outline[at].point;
        const Point3D& b = outline[at + 1].point;
        // Built as copies before the insertion, because a and b refer into outline and the
        // insertion can move it. The points sit at a third and two thirds: 0 to 3 gives 1 and 2.
        const std::vector<TVxVertex3D> run = {{{(2 * a.x + b.x) / 3, (2 * a.y + b.y) / 3, 0}, nullptr},
                                              {{(a.x + 2 * b.x) / 3, (a.y + 2 * b.y) / 3, 0}, nullptr}};
        outline.insert(outline.begin() + static_cast<std::ptrdiff_t>(at + 1), run.begin(), run.end());
    }
    c->simple = true;
}

// A skyline: a rectilinear outline of random integer heights over a
// baseline, full of horizontal edges and equal coordinates, with a hole
// under its lowest roof.
void MakeSkyline(std::mt19937& random, HostileCase* c) {
    std::uniform_int_distribution<int> count(1, 12);
    std::uniform_int_distribution<int> height(3, 8);
    const int n = count(random);
    std::vector<int> heights(n);
    for (int& h : heights) {
        h = height(random);
    }
    std::vector<TVxVertex3D>& outline = c->polygon.contours.emplace_back();
    outline.push_back({{0, 0, 0}, nullptr});
    outline.push_back({{static_cast<float>(n), 0, 0}, nullptr});
    // Walks back from right to left with two points per column. Neighbours of equal height repeat
    // a point, and unequal ones leave a vertical edge.
    for (int x = n; x > 0; --x) {
        outline.push_back({{static_cast<float>(x), static_cast<float>(heights[x - 1]), 0}, nullptr});
        outline.push_back({{static_cast<float>(x - 1), static_cast<float>(heights[x - 1]), 0}, nullptr});
    }
    c->area = std::fabs(ContourArea(outline));
    if (count(random) % 2 == 0) {
        const float top = static_cast<float>(*std::min_element(heights.begin(), heights.end())) - 1;
        const float right = static_cast<float>(n) - 0.5f;
        c->polygon.contours.push_back({{{0.5f, 1, 0}, nullptr},
                                       {{0.5f, top, 0}, nullptr},
                                       {{right, top, 0}, nullptr},
                                       {{right, 1, 0}, nullptr}});
        // With n = 4 and a lowest height of 5 this is (3.5 - 0.5) * (4 - 1) = 9. With n = 1 the
        // hole has no width and nothing is subtracted.
        c->area -= (right - 0.5) * (top - 1);
    }
    c->simple = true;
}

// A bow-tie at a random place, size and angle, its crossing edges cut into
// runs of collinear vertices: its two lobes are its area.
void MakeBowTie(std::mt19937& random, HostileCase* c) {
    std::uniform_real_distribution<double> unit(0, 1);
    // Sizes run from 0.001 to 1000, evenly over the powers of ten.
    const double scale = std::pow(10.0, 6 * unit(random) - 3);
    const double px = (unit(random) - 0.5) * scale * 10, py = (unit(random) - 0.5) * scale * 10;
    // The second line is at least 0.3 radians away from the first in either direction, so the
    // crossing point stays well defined.
    const double a1 = unit(random) * M_PI, a2 = a1 + 0.3 + unit(random) * (M_PI - 0.6);
    const auto at = [&](double angle, double length) {
        return Point3D{float(px + length * scale * std::cos(angle)),
                       float(py + length * scale * std::sin(angle)), 0};
    };
    const Point3D centre{float(px), float(py), 0};
    // The negative lengths put v0 and v3 on the far side of centre, so both edges pass through it.
    const Point3D v0 = at(a1, -0.2 - unit(random)), v1 = at(a1, 0.2 + unit(random));
    const Point3D v2 = at(a2, 0.2 + unit(random)), v3 = at(a2, -0.2 - unit(random));
    const int cuts = static_cast<int>(unit(random) * 4);
    std::vector<TVxVertex3D>& points = c->polygon.contours.emplace_back();
    const auto run = [&](const Point3D& from, const Point3D& to) {
        // The end point is not added here, so the caller appends it exactly. With cuts at 1, t
        // takes 0 and 0.5.
        for (int k = 0; k <= cuts; ++k) {
            const float t = float(k) / float(cuts + 1);
            points.push_back({{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y), 0}, nullptr});
        }
    };
    run(v0, v1);
    points.push_back({v1, nullptr});
    run(v2, v3);
    points.push_back({v3, nullptr});
    // The lobes are the triangles between centre and the two uncut edges, v1-v2 and v3-v0.
    c->area = std::fabs(Shoelace(centre, v1, v2)) + std::fabs(Shoelace(centre, v3, v0));
    c->simple = true;
}

// Random points: crossings, collinear runs, repeated vertices, huge and tiny
// coordinates, the odd NaN, in a random plane.
void MakeChaos(std::mt19937& random, HostileCase* c) {
    std::uniform_int_distribution<int> count(0, 12);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_real_distribution<float> unit(-1, 1);
    // At 1e30 a product of two coordinates can overflow a float, and at 1e-30 it falls to zero.
    const float scales[] = {1, 1e-30f, 1e30f, 1e5f, 1e-5f};
    const float scale = scales[kind(random) % 5];
    const int contours = 1 + kind(random) % 3;
    for (int k = 0; k < contours; ++k) {
        std::vector<TVxVertex3D>& points = c->polygon.contours.emplace_back();
        const int n = count(random);
        for (int i = 0; i < n; ++i) {
            Point3D p{unit(random) * scale, unit(random) * scale, unit(random) * scale * 0.01f};
            switch (kind(random)) {
            case 0:
                if (!points.empty()) {
                    p = points.back().point; // a repeated vertex
                }
                break;
            case 1:
                if (points.size() >= 2) { // a collinear run
                    const Point3D& a = points[points.size() - 2].point;
                    const Point3D& b = points.back().point;
                    p = {2 * b.x - a.x, 2 * b.y - a.y, 2 * b.z - a.z};
                }
                break;
            case 2:
                // The grid is a quarter unit whatever the scale: at 1e-5 and 1e-30 x and y drop to
                // zero, at 1e30 they do not move.
                p.x = std::round(p.x * 4) / 4; // on a coarse grid: touching vertices
                p.y = std::round(p.y * 4) / 4;
                break;
            case 3:
                if (kind(random) == 0) {
                    p.y = std::numeric_limits<float>::quiet_NaN();
                }
                break;
            default:
                break;
            }
            if (kind(random) < 3) {
                // z is drawn a hundred times smaller than x, so exchanging them in about three
                // points of ten throws the contour well out of its plane.
                std::swap(p.x, p.z);
            }
            points.push_back({p, nullptr});
        }
    }
}

// Each corner must be one of the caller's vertices or one of this result's new ones. A pointer
// left from an earlier polygon belongs to neither.
bool PointsIntoPolygonOrResult(const TestPolygon& polygon, const EiTriangulation* result,
                               const TVxVertex3D* v) {
    for (const std::vector<TVxVertex3D>& contour : polygon.contours) {
        if (!contour.empty() && v >= contour.data() && v < contour.data() + contour.size()) {
            return true;
        }
    }
    for (TVxUns32 i = 0; i < result->numNewVertices; ++i) {
        if (v == result->newVertices[i]) {
            return true;
        }
    }
    return false;
}

// One hostile polygon: a star, a skyline, a bow-tie or chaos; `also`, when
// given, makes a tenth of them instead of chaos.
void MakeHostile(std::mt19937& random, HostileCase* c,
                 const std::function<void(HostileCase*)>& also = nullptr) {
    std::uniform_real_distribution<double> unit(0, 1);
    // One draw picks the kind: stars take 0.3, skylines and bow-ties 0.1 each, so about half of
    // the cases are simple. Chaos gets the rest, with also taking 0.1 out of it.
    const double pick = unit(random);
    if (pick < 0.3) {
        MakeStar(random, c);
    } else if (pick < 0.4) {
        MakeSkyline(random, c);
    } else if (pick < 0.5) {
        MakeBowTie(random, c);
    } else if (pick < 0.6 && also) {
        also(c);
    } else {
        MakeChaos(random, c);
    }
}

TEST_F(Triangulator, HundredThousandHostilePolygonsTriangulateSafely) {
    // The fixed seed makes a reported case number repeatable from run to run.
    std::mt19937 random(20240611);
    TVxUns32 simple = 0;
    for (int i = 0; i < 100000; ++i) {
        HostileCase c;
        MakeHostile(random, &c);
        const EiTriangulation* result = EiGeneralPolygon_Triangulate(c.polygon.Data());
        for (TVxUns32 t = 0; t < 3 * result->numTriangles; ++t) {
            ASSERT_TRUE(PointsIntoPolygonOrResult(c.polygon, result, result->triangles[t])) << "case " << i;
        }
        if (c.simple) {
            ++simple;
            ASSERT_TRUE(result->complete) << "case " << i;
            if (std::fabs(CoveredArea(result) - c.area) > 1e-4 * c.area) {
                // Printed before the ASSERT below ends the test. Nine digits are enough to restore
                // a float exactly.
                for (auto& contour : c.polygon.contours) {
                    printf("contour\n");
                    for (auto& v : contour)
                        printf("  %.9g %.9g\n", v.point.x, v.point.y);
                }
                for (TVxUns32 t = 0; t < result->numTriangles; ++t) {
                    printf("tri");
                    for (int k = 0; k < 3; ++k)
                        printf(" (%.6g %.6g)", result->triangles[3 * t + k]->point.x,
                               result->triangles[3 * t + k]->point.y);
                    printf("\n");
                }
            }
            ASSERT_NEAR(CoveredArea(result), c.area, 1e-4 * c.area) << "case " << i;
        }
    }
    // About half of the 100000 cases are expected to be simple, so 40000 leaves ample room; a
    // lower count would mean that the area oracle ran too seldom.
    EXPECT_GT(simple, 40000u);
}

// ---------------------------------------------------------------------------
// The split search: the chain found among the chains ordered by u is the one
// the walk over every open chain finds

// Teeth hanging from a straight back, each of random length, the whole
// turned by an angle; the sweep keeps one chain per tooth open at once.
void MakeComb(std::mt19937& random, HostileCase* c, int teeth, double angle, bool ragged) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<TVxVertex3D>& outline = c->polygon.contours.emplace_back();
    const double cs = std::cos(angle), sn = std::sin(angle);
    const auto add = [&](double x, double y) {
        outline.push_back({{float(x * cs - y * sn), float(x * sn + y * cs), 0}, nullptr});
    };
    for (int i = 0; i < 2 * teeth - 1; ++i) {
        // Even steps are tooth tips, odd ones the gaps at height 5. Three teeth give (0, 0), (1,
        // 5), (2, 0), (3, 5), (4, 0) and then the back at 50. Ragged tips stay within 4, so they
        // remain under the gaps.
        add(i, i % 2 == 0 ? (ragged ? 4 * unit(random) : 0) : 5);
    }
    add(2 * teeth - 2, 50);
    add(0, 50);
}

// A square of n x n square holes; every hole's lowest corner splits a chain.
void MakeHoles(HostileCase* c, int n) {
    // Each hole takes a cell of 3 with 1 left over: for n = 12 the side is 37 and the holes reach
    // from 1 to 36, so no hole touches another or the border.
    const float side = float(3 * n + 1);
    c->polygon.contours.push_back(
        {{{0, 0, 0}, nullptr}, {{side, 0, 0}, nullptr}, {{side, side, 0}, nullptr}, {{0, side, 0}, nullptr}});
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            // Diamonds, so that each hole starts at a single lowest corner.
            const float x = 3 * float(column) + 2, y = 3 * float(row) + 1;
            c->polygon.contours.push_back({{{x, y, 0}, nullptr},
                                           {{x - 1, y + 1, 0}, nullptr},
                                           {{x, y + 2, 0}, nullptr},
                                           {{x + 1, y + 1, 0}, nullptr}});
        }
    }
}

// A band wound into a spiral of the given turns.
void MakeSpiral(HostileCase* c, double turns, int steps) {
    std::vector<TVxVertex3D>& outline = c->polygon.contours.emplace_back();
    const auto at = [](double t, double r) {
        return Point3D{float(r * std::cos(t)), float(r * std::sin(t)), 0};
    };
    const double end = turns * 2 * M_PI;
    for (int i = 0; i <= steps; ++i) {
        const double t = end * i / steps;
        // The inner edge runs outwards and the outer one back, 3 further out. A turn adds 2 pi,
        // about 6.28, to the radius, which at equal angles leaves about 3.28 between windings.
        outline.push_back({at(t, 1 + t), nullptr});
    }
    for (int i = steps; i >= 0; --i) {
        const double t = end * i / steps;
        outline.push_back({at(t, 1 + t + 3), nullptr});
    }
}

// A triangle's corners as a comparable value: a corner of the polygon by
// its contour and index, a new vertex by its coordinates.
struct CornerKey {
    // Both stay -1 for a new vertex. Each triangulation makes its own, so their addresses cannot
    // be compared across runs.
    long contour;
    long index;
    float x, y, z;
    bool operator==(const CornerKey&) const = default;
};

// Triangle order and corner order are kept, so equal lists mean the same triangles in the same
// sequence, not just the same cover.
std::vector<CornerKey> Keys(const TestPolygon& polygon, const EiTriangulation* result) {
    std::vector<CornerKey> keys;
    for (TVxUns32 t = 0; t < 3 * result->numTriangles; ++t) {
        const TVxVertex3D* v = result->triangles[t];
        CornerKey key{-1, -1, v->point.x, v->point.y, v->point.z};
        for (size_t k = 0; k < polygon.contours.size(); ++k) {
            const std::vector<TVxVertex3D>& contour = polygon.contours[k];
            if (!contour.empty() && v >= contour.data() && v < contour.data() + contour.size()) {
                key.contour = long(k);
                key.index = v - contour.data();
            }
        }
        keys.push_back(key);
    }
    return keys;
}

struct SplitSearchFixture : Triangulator {
    void TearDown() override {
        // The search mode outlives a single call, so it is put back here even if a test stopped
        // halfway; other tests would run in it otherwise.
        EiTriangulator_SetSplitSearch(kEiSplitSearchOrdered);
        Triangulator::TearDown();
    }
    // Both searches agree at every start vertex, and the triangles of the
    // ordered search (also the default for few chains) are the walk's.
    void ExpectSameTriangles(HostileCase& c, const std::string& name) {
        SCOPED_TRACE(name);
        // Called for its effect: the count left by earlier triangulations is taken away before the
        // checked run.
        EiTriangulator_TakeSplitSearchDifferences();
        EiTriangulator_SetSplitSearch(kEiSplitSearchChecked);
        EiGeneralPolygon_Triangulate(c.polygon.Data());
        EXPECT_EQ(EiTriangulator_TakeSplitSearchDifferences(), 0u);
        EiTriangulator_SetSplitSearch(kEiSplitSearchLinear);
        const EiTriangulation* result = EiGeneralPolygon_Triangulate(c.polygon.Data());
        // Copied into values before the next call, which may overwrite what result points to.
        const std::vector<CornerKey> linear = Keys(c.polygon, result);
        const TVxBoolean linearComplete = result->complete;
        EiTriangulator_SetSplitSearch(kEiSplitSearchOrdered);
        result = EiGeneralPolygon_Triangulate(c.polygon.Data());
        EXPECT_EQ(result->complete, linearComplete);
        ASSERT_EQ(Keys(c.polygon, result), linear);
        if (c.simple) {
            EXPECT_NEAR(CoveredArea(result), c.area, 1e-4 * c.area);
        }
    }
};

TEST_F(SplitSearchFixture, OrderedSearchGivesTheLinearSearchsTrianglesOnCombsSpiralsHolesAndHostilePolygons) {
    std::mt19937 random(7741);
    struct Shape {
        const char* name;
        std::function<void(HostileCase*)> make;
    };
    const std::vector<Shape> shapes = {
        {"comb", [&](HostileCase* c) { MakeComb(random, c, 300, 0, false); }},
        {"ragged comb", [&](HostileCase* c) { MakeComb(random, c, 300, 0, true); }},
        {"comb upside down", [&](HostileCase* c) { MakeComb(random, c, 300, M_PI, true); }},
        {"comb turned a little", [&](HostileCase* c) { MakeComb(random, c, 300, 0.3, true); }},
        {"comb on its side", [&](HostileCase* c) { MakeComb(random, c, 300, M_PI / 2, false); }},
        {"comb nearly on its side",
         [&](HostileCase* c) { MakeComb(random, c, 300, M_PI / 2 - 1e-4, false); }},
        {"comb with teeth repeated",
         [&](HostileCase* c) {
             MakeComb(random, c, 150, 0.1, true);
             std::vector<TVxVertex3D>& outline = c->polygon.contours[0];
             // Going backwards keeps the insertions from shifting the places still to come: 301
             // vertices give i = 298, 291 and so on down to 4.
             for (std::ptrdiff_t i = std::ptrdiff_t(outline.size()) - 3; i > 0; i -= 7) {
                 outline.insert(outline.begin() + i, outline[size_t(i)]);
             }
         }},
        {"two combs crossing",
         [&](HostileCase* c) {
             MakeComb(random, c, 120, 0, true);
             MakeComb(random, c, 120, 0.5, true);
         }},
        {"holes", [&](HostileCase* c) { MakeHoles(c, 12); }},
        {"spiral", [&](HostileCase* c) { MakeSpiral(c, 6, 400); }},
        {"spiral of few steps", [&](HostileCase* c) { MakeSpiral(c, 9, 60); }},
    };
    for (const Shape& shape : shapes) {
        HostileCase c;
        shape.make(&c);
        ExpectSameTriangles(c, shape.name);
    }
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 3000; ++i) {
        HostileCase c;
        MakeHostile(random, &c, [&](HostileCase* comb) {
            // From 2 to 91 teeth, which covers polygons with few open chains as well as with many.
            MakeComb(random, comb, 2 + int(unit(random) * 90), unit(random) * 2 * M_PI, unit(random) < 0.5);
        });
        ExpectSameTriangles(c, "hostile case " + std::to_string(i));
        // A failed ASSERT leaves only ExpectSameTriangles, so the loop has to ask for failures
        // itself to stop at the first bad case.
        if (HasFailure()) {
            break;
        }
    }
}

} // namespace
