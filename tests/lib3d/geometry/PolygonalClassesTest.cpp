// GeneralPolygon, Polyhedron, TriGrid, Marker and PixmapMarker: their cached
// decompositions, what renderers receive for them, their accessors, and the
// records they refuse.
#include "GeometryTestSupport.h"

#include "lib3d/geometry/EiFullDecomp.h"
#include "lib3d/geometry/EiGeometryKind.h"
#include "lib3d/geometry/EiTriangulator.h"
#include "lib3d/metafile/StorageKinds.h"

#include <cmath>

namespace {

constexpr ColorRGB kRed{1, 0, 0};
constexpr ColorRGB kBlue{0, 0, 1};

using PolygonalClasses = TestGeometryFixture;

// Keeps the positions in the order they arrived and drops the attributes, so comparing two results
// also compares the winding and the starting vertex of a triangle.
std::vector<std::array<float, 3>> Points(const TestReceived& received) {
    std::vector<std::array<float, 3>> points;
    for (const TestReceivedVertex& vertex : received.vertices) {
        points.push_back(vertex.point);
    }
    return points;
}

// Looks up the private block that belongs to the object's own leaf class. The cast is unchecked,
// so pass only geometries whose class keeps an EiGeometryPrivate there.
EiGeometryPrivate* Cache(Object* geometry) {
    return static_cast<EiGeometryPrivate*>(EiObject_GetPrivate(geometry, geometry->theClass));
}

// ---------------------------------------------------------------------------
// GeneralPolygon

struct SquareWithHole {
    // Runs counterclockwise seen from +z, which makes the polygon's computed normal (0, 0, 1).
    TVxVertex3D outer[4] = {
        {{0, 0, 0}, nullptr}, {{4, 0, 0}, nullptr}, {{4, 4, 0}, nullptr}, {{0, 4, 0}, nullptr}};
    // Runs clockwise, opposite to the outer contour.
    TVxVertex3D hole[4] = {
        {{1, 1, 0}, nullptr}, {{1, 3, 0}, nullptr}, {{3, 3, 0}, nullptr}, {{3, 1, 0}, nullptr}};
    // The contours point at this object's own arrays, and data points at the contours. A copied
    // SquareWithHole would still refer to the original's members, so tests use it in place and
    // hand out only &data.
    TVxGeneralPolygonContourData contours[2] = {{4, outer}, {4, hole}};
    TVxGeneralPolygonData data{2, contours, kVxGeneralPolygonShapeHintComplex, nullptr};
};

// The view draws nothing but triangles, so the polygon has to be decomposed. Eight vertices with
// one hole give 8 + 2 * 1 - 2 = 8 triangles. Getting the same object addresses from the second
// submit shows that the pieces came from the cache and were not built again.
TEST_F(PolygonalClasses, GeneralPolygonDecomposesOnceIntoACachedBundleUntilAVertexMoves) {
    SquareWithHole square;
    Object* polygon = VxGeneralPolygon_New(&square.data);
    ASSERT_NE(polygon, nullptr);
    TestGeometryView view({kVxGeometryTypeTriangle});
    std::vector<Object*> pieces;
    view.inspect = [&](TVxObjectType, Object* geometry, const void*) { pieces.push_back(geometry); };
    ASSERT_EQ(TestSubmitObject(polygon, view), kVxSuccess);
    const std::vector<Object*> first = pieces;
    ASSERT_EQ(first.size(), 8u);
    pieces.clear();
    ASSERT_EQ(TestSubmitObject(polygon, view), kVxSuccess);
    EXPECT_EQ(pieces, first);

    const Point3D moved{0, 5, 0};
    // Moves (0, 4, 0) to (0, 5, 0). The outline stays simple and keeps its vertex count, so 8
    // triangles are still expected; only the cached ones are out of date and must go.
    ASSERT_EQ(VxGeneralPolygon_SetVertexPosition(polygon, 0, 3, &moved), kVxSuccess);
    EXPECT_EQ(Cache(polygon)->decomposition, nullptr);
    pieces.clear();
    ASSERT_EQ(TestSubmitObject(polygon, view), kVxSuccess);
    ASSERT_EQ(pieces.size(), 8u);
    EXPECT_NE(pieces[0], first[0]);
    VxObject_Dispose(polygon);
}

// The hint does not change the shape, so the triangles must match point for point even though
// setting it empties the cache and forces a new decomposition.
TEST_F(PolygonalClasses, GeneralPolygonShapeHintDiscardsTheTrianglesButGivesTheSameOnes) {
    SquareWithHole square;
    Object* polygon = VxGeneralPolygon_New(&square.data);
    TestGeometryView view({kVxGeometryTypeTriangle});
    ASSERT_EQ(TestSubmitObject(polygon, view), kVxSuccess);
    // Copied by value, because the view's list is cleared before the second submit.
    const std::vector<TestReceived> before = view.received;
    ASSERT_EQ(VxGeneralPolygon_SetShapeHint(polygon, kVxGeneralPolygonShapeHintConcave), kVxSuccess);
    EXPECT_EQ(Cache(polygon)->decomposition, nullptr);
    TVxGeneralPolygonShapeHint hint = 0;
    EXPECT_EQ(VxGeneralPolygon_GetShapeHint(polygon, &hint), kVxSuccess);
    EXPECT_EQ(hint, kVxGeneralPolygonShapeHintConcave);
    // 3 is not an accepted hint, and the setter refuses it rather than storing it.
    EXPECT_EQ(VxGeneralPolygon_SetShapeHint(polygon, 3), kVxFailure);
    view.received.clear();
    ASSERT_EQ(TestSubmitObject(polygon, view), kVxSuccess);
    ASSERT_EQ(view.received.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(Points(view.received[i]), Points(before[i]));
    }
    VxObject_Dispose(polygon);
}

TEST_F(PolygonalClasses, GeneralPolygonPlaneIsItsSetsNormalUntilTheSetChanges) {
    SquareWithHole square;
    // The contours alone would give +z. A set normal of -z therefore shows that the plane is taken
    // from the set and not from the vertices.
    square.data.generalPolygonAttributeSet = Set({.normal = Vector3D{0, 0, -1}});
    Object* polygon = VxGeneralPolygon_New(&square.data);
    // Peek gives the object's own record rather than a copy, so held follows later changes to the
    // polygon and is not emptied by the test.
    const auto* held = static_cast<const TVxGeneralPolygonData*>(EiObject_Peek(polygon));
    TVxPlaneEquation plane{};
    ASSERT_EQ(EiGeneralPolygon_GetPlaneEquation(polygon, held, &plane), kVxSuccess);
    EXPECT_EQ(TestArray(plane.normal), TestArray(Vector3D{0, 0, -1}));

    // The first query may have left a plane in the cache. Replacing the set has to discard it, or
    // the next query would still answer with -z.
    ASSERT_EQ(VxGeometry_SetAttributeSet(polygon, Set({.normal = Vector3D{0, 1, 0}})), kVxSuccess);
    ASSERT_EQ(EiGeneralPolygon_GetPlaneEquation(polygon, held, &plane), kVxSuccess);
    EXPECT_EQ(TestArray(plane.normal), TestArray(Vector3D{0, 1, 0}));
    // The polygon passes through the origin, so a plane through it has constant 0 whatever its
    // normal.
    EXPECT_FLOAT_EQ(plane.constant, 0);

    // With no set left to supply a normal, the plane falls back to the one computed from the
    // contours, +z.
    ASSERT_EQ(VxGeometry_SetAttributeSet(polygon, nullptr), kVxSuccess);
    ASSERT_EQ(EiGeneralPolygon_GetPlaneEquation(polygon, held, &plane), kVxSuccess);
    EXPECT_EQ(TestArray(plane.normal), TestArray(Vector3D{0, 0, 1}));

    // A copy keeps the plane it had.
    Object* copy = VxObject_Duplicate(polygon);
    ASSERT_NE(copy, nullptr);
    TVxPlaneEquation copied{};
    ASSERT_EQ(EiGeneralPolygon_GetPlaneEquation(
                  copy, static_cast<const TVxGeneralPolygonData*>(EiObject_Peek(copy)), &copied),
              kVxSuccess);
    EXPECT_EQ(TestArray(copied.normal), TestArray(plane.normal));
    VxObject_Dispose(copy);
    VxObject_Dispose(polygon);
}

// The three points lie on one line, so the Newell sums cancel. For x, the terms (yi - yj)(zi + zj)
// are -1, -3 and 4, which add up to 0; y and z cancel in the same way.
TEST_F(PolygonalClasses, GeneralPolygonWithoutANewellNormalHasNoPlane) {
    TVxVertex3D line[3] = {{{0, 0, 0}, nullptr}, {{1, 1, 1}, nullptr}, {{2, 2, 2}, nullptr}};
    TVxGeneralPolygonContourData contour{3, line};
    const TVxGeneralPolygonData data{1, &contour, 0, nullptr};
    Object* polygon = VxGeneralPolygon_New(&data);
    const auto* held = static_cast<const TVxGeneralPolygonData*>(EiObject_Peek(polygon));
    // The second pass makes sure that a failed query leaves nothing behind that would let a later
    // one succeed.
    for (int query = 0; query < 2; ++query) {
        // Starts from values the call must overwrite, so the zeros checked below can only have
        // been written by the failing query.
        TVxPlaneEquation plane{{9, 9, 9}, 9};
        EXPECT_EQ(EiGeneralPolygon_GetPlaneEquation(polygon, held, &plane), kVxFailure);
        EXPECT_EQ(TestArray(plane.normal), TestArray(Vector3D{0, 0, 0}));
        EXPECT_EQ(plane.constant, 0);
    }
    VxObject_Dispose(polygon);
}

// The polygon has contours 0 and 1 with vertices 0 to 3 each. The refused calls use the first
// index past an end, while the other index is valid.
TEST_F(PolygonalClasses, GeneralPolygonAccessorsCheckBothIndices) {
    SquareWithHole square;
    Object* red = Set({.diffuse = kRed});
    Object* polygon = VxGeneralPolygon_New(&square.data);
    Point3D position{};
    // Contour 1 is the hole, and its vertex 2 is (3, 3, 0).
    EXPECT_EQ(VxGeneralPolygon_GetVertexPosition(polygon, 1, 2, &position), kVxSuccess);
    EXPECT_EQ(TestArray(position), TestArray(Point3D{3, 3, 0}));
    EXPECT_EQ(VxGeneralPolygon_GetVertexPosition(polygon, 2, 0, &position), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    EXPECT_EQ(VxGeneralPolygon_SetVertexPosition(polygon, 1, 4, &position), kVxFailure);
    EXPECT_EQ(VxGeneralPolygon_SetVertexAttributeSet(polygon, 0, 4, red), kVxFailure);
    // A refused setter must not keep a reference. The one counted here is the test's own.
    EXPECT_EQ(TestReferenceCount(red), 1);
    EXPECT_EQ(VxGeneralPolygon_SetVertexAttributeSet(polygon, 1, 3, red), kVxSuccess);
    Object* read = nullptr;
    EXPECT_EQ(VxGeneralPolygon_GetVertexAttributeSet(polygon, 1, 3, &read), kVxSuccess);
    EXPECT_EQ(read, red);
    // The getter hands out a reference of its own, which has to be released or the counts below
    // would be one too high.
    VxObject_Dispose(read);

    TVxGeneralPolygonData copy{};
    ASSERT_EQ(VxGeneralPolygon_GetData(polygon, &copy), kVxSuccess);
    EXPECT_EQ(copy.numContours, 2u);
    // The copied record shares the polygon's set instead of duplicating it, hence the same
    // address.
    EXPECT_EQ(copy.contours[1].vertices[3].attributeSet, red);
    EXPECT_EQ(VxGeneralPolygon_EmptyData(&copy), kVxSuccess);
    EXPECT_EQ(copy.contours, nullptr);
    // Emptying the copy gives back its references. What remains is the test's reference and the
    // one held by vertex 3 of the hole.
    EXPECT_EQ(TestReferenceCount(red), 2);

    const BoundingBox box = TestBoundObject(polygon);
    EXPECT_EQ(TestArray(box.max), TestArray(Point3D{4, 4, 0}));
    VxObject_Dispose(polygon);
    EXPECT_EQ(TestReferenceCount(red), 1);
}

TEST_F(PolygonalClasses, GeneralPolygonTooLargeToTriangulateFailsItsSubmit) {
    // One vertex more than the triangulator takes. The points lie on a unit circle, so the outline
    // is convex and simple, and its size is the only ground for refusal.
    std::vector<TVxVertex3D> circle(kEiTriangulatorMaxNodes + 1);
    for (size_t i = 0; i < circle.size(); ++i) {
        const double angle = 2 * M_PI * static_cast<double>(i) / static_cast<double>(circle.size());
        circle[i] = {{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 0}, nullptr};
    }
    TVxGeneralPolygonContourData contour{static_cast<TVxUns32>(circle.size()), circle.data()};
    const TVxGeneralPolygonData data{1, &contour, 0, nullptr};
    TestGeometryView view({kVxGeometryTypeTriangle});
    // Submits the bare record without making an object. The failure must reach the caller, and no
    // partial set of triangles may reach the renderer.
    EXPECT_EQ(VxGeneralPolygon_Submit(&data, view.View()), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    EXPECT_TRUE(view.received.empty());
}

// ---------------------------------------------------------------------------
// Polyhedron

// A tetrahedron's four faces over four vertices.
struct Tetrahedron {
    TVxVertex3D vertices[4] = {
        {{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}, {{0, 0, 1}, nullptr}};
    // Each face is wound so that its normal points outward; for example (0, 2, 1) gives (0, 0,
    // -1). The faces carry four different edge flags, so a flag copied from the wrong triangle
    // shows up.
    TVxPolyhedronTriangleData triangles[4] = {{{0, 2, 1}, kVxPolyhedronEdgeAll, nullptr},
                                              {{0, 1, 3}, kVxPolyhedronEdge01, nullptr},
                                              {{0, 3, 2}, kVxPolyhedronEdgeNone, nullptr},
                                              {{1, 2, 3}, kVxPolyhedronEdge20, nullptr}};
    // A triangle index of -1 says that the edge has no second triangle. The array is not attached
    // to data by default; tests that need edges set both numEdges and edges.
    TVxPolyhedronEdgeData edges[2] = {{{0, 1}, {0, 1}, nullptr}, {{1, 2}, {0, -1}, nullptr}};
    // The record points into this object, so a change to vertices or triangles is seen by the next
    // call given &data, and a copied Tetrahedron would still refer to the original.
    TVxPolyhedronData data{4, vertices, 0, nullptr, 4, triangles, nullptr};
};

TEST_F(PolygonalClasses, PolyhedronWithoutEdgesCopiesDuplicatesAndEmptiesWithoutAnEdgeArray) {
    Tetrahedron shape;
    // One triangle has a set and the others have none, so copying has to cope with both.
    shape.triangles[1].triangleAttributeSet = Set({.diffuse = kRed});
    Object* polyhedron = VxPolyhedron_New(&shape.data);
    ASSERT_NE(polyhedron, nullptr);
    TVxPolyhedronData read{};
    ASSERT_EQ(VxPolyhedron_GetData(polyhedron, &read), kVxSuccess);
    EXPECT_EQ(read.numEdges, 0u);
    EXPECT_EQ(read.edges, nullptr);
    EXPECT_EQ(read.numTriangles, 4u);
    // GetData shares the sets of the polyhedron, whereas the duplicate made further down must have
    // sets of its own.
    EXPECT_EQ(read.triangles[1].triangleAttributeSet, shape.triangles[1].triangleAttributeSet);
    EXPECT_EQ(VxPolyhedron_EmptyData(&read), kVxSuccess);
    EXPECT_EQ(read.triangles, nullptr);
    EXPECT_EQ(read.numTriangles, 0u);

    Object* copy = VxObject_Duplicate(polyhedron);
    ASSERT_NE(copy, nullptr);
    const auto* copied = static_cast<const TVxPolyhedronData*>(EiObject_Peek(copy));
    EXPECT_EQ(copied->edges, nullptr);
    ASSERT_NE(copied->triangles[1].triangleAttributeSet, nullptr);
    EXPECT_NE(copied->triangles[1].triangleAttributeSet, shape.triangles[1].triangleAttributeSet);
    EXPECT_EQ(copied->triangles[3].edgeFlag, kVxPolyhedronEdge20);
    VxObject_Dispose(copy);
    VxObject_Dispose(polyhedron);
    // The read record, the duplicate and the polyhedron are gone by now. A higher count would mean
    // that one of them kept its reference.
    EXPECT_EQ(TestReferenceCount(shape.triangles[1].triangleAttributeSet), 1);
}

TEST_F(PolygonalClasses, PolyhedronTriangleColourWinsOverThePolyhedronsAfterDecomposition) {
    Tetrahedron shape;
    shape.data.polyhedronAttributeSet = Set({.diffuse = kBlue, .ambient = 0.5f});
    // Sets diffuse only, so triangle 2 must take its colour from here and its ambient value of 0.5
    // from the polyhedron. Inheritance works attribute by attribute and not set by set.
    shape.triangles[2].triangleAttributeSet = Set({.diffuse = kRed});
    Object* polyhedron = VxPolyhedron_New(&shape.data);
    TestGeometryView view({kVxGeometryTypeTriangle});
    ASSERT_EQ(TestSubmitObject(polyhedron, view), kVxSuccess);
    ASSERT_EQ(view.received.size(), 4u);
    EXPECT_EQ(view.received[2].set.diffuse, TestArray(kRed));
    EXPECT_EQ(view.received[2].set.ambient, 0.5f);
    EXPECT_EQ(view.received[0].set.diffuse, TestArray(kBlue));
    // Triangle 3 names vertices 1, 2 and 3, and they must arrive in that order.
    EXPECT_EQ(Points(view.received[3]), (std::vector<std::array<float, 3>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    EXPECT_FALSE(view.received[0].withObject);
    VxObject_Dispose(polyhedron);
}

TEST_F(PolygonalClasses, PolyhedronTriangleAndEdgeSettersReferenceTheNewSetAndReleaseTheOld) {
    Tetrahedron shape;
    Object* red = Set({.diffuse = kRed});
    shape.triangles[0].triangleAttributeSet = red;
    shape.edges[1].edgeAttributeSet = red;
    shape.data.numEdges = 2;
    shape.data.edges = shape.edges;
    Object* polyhedron = VxPolyhedron_New(&shape.data);
    ASSERT_NE(polyhedron, nullptr);
    // One reference is the test's, one is held by triangle 0 and one by edge 1.
    EXPECT_EQ(TestReferenceCount(red), 3);

    const TVxPolyhedronTriangleData bare{{3, 2, 1}, kVxPolyhedronEdge12, nullptr};
    // Replacing a triangle's record releases the set it held, which brings the count from 3 to 2.
    ASSERT_EQ(VxPolyhedron_SetTriangleData(polyhedron, 0, &bare), kVxSuccess);
    EXPECT_EQ(TestReferenceCount(red), 2);
    TVxPolyhedronTriangleData triangle{};
    ASSERT_EQ(VxPolyhedron_GetTriangleData(polyhedron, 0, &triangle), kVxSuccess);
    EXPECT_EQ(triangle.vertexIndices[0], 3u);
    EXPECT_EQ(triangle.edgeFlag, kVxPolyhedronEdge12);
    EXPECT_EQ(triangle.triangleAttributeSet, nullptr);

    TVxPolyhedronEdgeData edge{};
    ASSERT_EQ(VxPolyhedron_GetEdgeData(polyhedron, 1, &edge), kVxSuccess);
    EXPECT_EQ(edge.edgeAttributeSet, red);
    EXPECT_EQ(edge.triangleIndices[1], -1);
    // GetEdgeData added a reference for the caller. It must be dropped here for the count after
    // SetEdgeData to be 1.
    VxObject_Dispose(edge.edgeAttributeSet);
    const TVxPolyhedronEdgeData plain{{2, 3}, {3, 2}, nullptr};
    ASSERT_EQ(VxPolyhedron_SetEdgeData(polyhedron, 1, &plain), kVxSuccess);
    EXPECT_EQ(TestReferenceCount(red), 1);
    VxObject_Dispose(polyhedron);
}

// With four vertices and four triangles the valid indices are 0 to 3, and an edge may also use -1
// for a missing triangle. Each bad value is put right before the next is tried, so a refusal has a
// single cause.
TEST_F(PolygonalClasses, PolyhedronIndicesOutsideItsCountsAreRefusedEverywhere) {
    Tetrahedron shape;
    shape.triangles[3].vertexIndices[2] = 4;
    EXPECT_EQ(VxPolyhedron_New(&shape.data), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    shape.triangles[3].vertexIndices[2] = 3;
    shape.data.numEdges = 2;
    shape.data.edges = shape.edges;
    shape.edges[1].triangleIndices[0] = 4;
    EXPECT_EQ(VxPolyhedron_New(&shape.data), nullptr);
    // -1 is the only negative triangle index allowed. The same edge keeps -1 in its second slot,
    // and the record is accepted once this slot is back to 0.
    shape.edges[1].triangleIndices[0] = -2;
    EXPECT_EQ(VxPolyhedron_New(&shape.data), nullptr);
    shape.edges[1].triangleIndices[0] = 0;
    // A count of 2 without an array is reported as a null parameter, unlike an index out of range.
    shape.data.edges = nullptr;
    EXPECT_EQ(VxPolyhedron_New(&shape.data), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorNullParameter);
    shape.data.edges = shape.edges;

    Object* polyhedron = VxPolyhedron_New(&shape.data);
    ASSERT_NE(polyhedron, nullptr);
    const TVxPolyhedronTriangleData outside{{0, 1, 7}, 0, nullptr};
    EXPECT_EQ(VxPolyhedron_SetTriangleData(polyhedron, 0, &outside), kVxFailure);
    const TVxPolyhedronTriangleData fine{{0, 1, 2}, 0, nullptr};
    // The record itself is valid here, so it is the triangle number 4 that must be refused.
    EXPECT_EQ(VxPolyhedron_SetTriangleData(polyhedron, 4, &fine), kVxFailure);
    const TVxPolyhedronEdgeData badEdge{{0, 9}, {0, 1}, nullptr};
    EXPECT_EQ(VxPolyhedron_SetEdgeData(polyhedron, 0, &badEdge), kVxFailure);
    TVxPolyhedronEdgeData edge{};
    EXPECT_EQ(VxPolyhedron_GetEdgeData(polyhedron, 2, &edge), kVxFailure);
    Point3D point{};
    EXPECT_EQ(VxPolyhedron_GetVertexPosition(polyhedron, 4, &point), kVxFailure);
    const auto* held = static_cast<const TVxPolyhedronData*>(EiObject_Peek(polyhedron));
    // Both refused triangles have 1 in this slot, so finding 2 proves that neither was stored, not
    // even in part.
    EXPECT_EQ(held->triangles[0].vertexIndices[1], 2u);
    EXPECT_EQ(held->edges[0].vertexIndices[1], 1u);

    // A whole new record has to be checked before the old one is replaced. After the refusal held
    // must still be readable and still have 0 in this slot.
    shape.triangles[0].vertexIndices[0] = 5;
    EXPECT_EQ(VxPolyhedron_SetData(polyhedron, &shape.data), kVxFailure);
    EXPECT_EQ(held->triangles[0].vertexIndices[0], 0u);
    VxObject_Dispose(polyhedron);
}

// Plants a decomposition by hand and changes the polyhedron's set. The cached object must stay and
// take over the new set, unlike after a moved vertex or a changed hint in GeneralPolygon, where
// the cache is thrown away.
TEST_F(PolygonalClasses, PolyhedronSetHandsTheNewSetToACachedFullDecomposition) {
    Tetrahedron shape;
    Object* polyhedron = VxPolyhedron_New(&shape.data);
    const TVxFullDecompCounts none{};
    Object* decomp = EiFullDecomp_New(&none);
    ASSERT_NE(decomp, nullptr);
    // The polyhedron owns the decomposition from here on, so the test does not dispose of it.
    Cache(polyhedron)->decomposition = decomp;
    Object* red = Set({.diffuse = kRed});
    ASSERT_EQ(VxGeometry_SetAttributeSet(polyhedron, red), kVxSuccess);
    EXPECT_EQ(Cache(polyhedron)->decomposition, decomp);
    EXPECT_EQ(EiFullDecomp_GetData(decomp)->geometryAttributeSet, red);
    // The test, the polyhedron and the decomposition hold one reference each. Disposing of the
    // polyhedron must release the last two.
    EXPECT_EQ(TestReferenceCount(red), 3);
    VxObject_Dispose(polyhedron);
    EXPECT_EQ(TestReferenceCount(red), 1);
}

// ---------------------------------------------------------------------------
// TriGrid

// rows x columns vertices at (column, -row, 0), so that row 0 is the top.
struct Grid {
    std::vector<TVxVertex3D> vertices;
    TVxTriGridData data{};
    // Vertices are stored row by row, so the vertex at row r and column c has index r * columns +
    // c. In a 2 x 3 grid, index 5 is row 1, column 2, at (2, -1, 0).
    Grid(TVxUns32 rows, TVxUns32 columns) {
        for (TVxUns32 r = 0; r < rows; ++r) {
            for (TVxUns32 c = 0; c < columns; ++c) {
                vertices.push_back({{static_cast<float>(c), -static_cast<float>(r), 0}, nullptr});
            }
        }
        // Takes the address only after the last push_back, since growing the vector can move its
        // buffer. Tests may edit vertices in place but must not add any or copy the Grid.
        data = {rows, columns, vertices.data(), nullptr, nullptr};
    }
    std::array<float, 3> At(TVxUns32 index) const { return TestArray(vertices[index].point); }
};

TEST_F(PolygonalClasses, TriGridCellsSplitAlongAlternatingDiagonals) {
    Grid square(2, 2);
    TestGeometryView view({kVxGeometryTypeTriangle});
    ASSERT_EQ(VxTriGrid_Submit(&square.data, view.View()), kVxSuccess);
    ASSERT_EQ(view.received.size(), 2u);
    // TL 0, TR 1, BL 2, BR 3: (BL, TL, TR) and (BL, TR, BR).
    EXPECT_EQ(Points(view.received[0]), (std::vector{square.At(2), square.At(0), square.At(1)}));
    EXPECT_EQ(Points(view.received[1]), (std::vector{square.At(2), square.At(1), square.At(3)}));

    // Cells alternate like a chessboard. In the second cell row plus column is odd, so it is cut
    // from TL to BR instead of from BL to TR, and both diagonals meet at vertex 1.
    Grid wide(2, 3);
    view.received.clear();
    ASSERT_EQ(VxTriGrid_Submit(&wide.data, view.View()), kVxSuccess);
    ASSERT_EQ(view.received.size(), 4u);
    // The second cell: TL 1, TR 2, BL 4, BR 5: (BR, BL, TL) and (BR, TL, TR).
    EXPECT_EQ(Points(view.received[2]), (std::vector{wide.At(5), wide.At(4), wide.At(1)}));
    EXPECT_EQ(Points(view.received[3]), (std::vector{wide.At(5), wide.At(1), wide.At(2)}));
}

TEST_F(PolygonalClasses, TriGridBecomesATriMeshWithFaceNormalsWhenTheRendererDrawsMeshes) {
    Grid grid(3, 3);
    // Raises the centre vertex to (1, -1, 1), so that not all the face normals are equal.
    grid.vertices[4].point.z = 1;
    Object* object = VxTriGrid_New(&grid.data);
    ASSERT_NE(object, nullptr);
    TestGeometryView view({kVxGeometryTypeTriMesh});
    // The expectations below run only if the renderer is called. The flag makes the test fail when
    // it is not, or when an ASSERT leaves the lambda early.
    bool seen = false;
    view.inspect = [&](TVxObjectType type, Object* geometry, const void* data) {
        ASSERT_EQ(type, kVxGeometryTypeTriMesh);
        EXPECT_EQ(geometry, nullptr);
        const auto* mesh = static_cast<const TVxTriMeshData*>(data);
        EXPECT_EQ(mesh->numPoints, 9u);
        // Six horizontal edges, six vertical ones and four diagonals make 16. An edge shared by
        // two triangles is counted once.
        EXPECT_EQ(mesh->numEdges, 16u);
        EXPECT_EQ(mesh->numTriangles, 8u);
        EXPECT_EQ(EiTriMeshData_Check(mesh), kVxSuccess);
        EXPECT_EQ(mesh->numVertexAttributeTypes, 0u);
        ASSERT_EQ(mesh->numTriangleAttributeTypes, 1u);
        const TVxTriMeshAttributeData& normals = mesh->triangleAttributeTypes[0];
        EXPECT_EQ(normals.attributeType, kVxAttributeTypeNormal);
        EXPECT_EQ(normals.attributeUseArray, nullptr);
        const auto* values = static_cast<const Vector3D*>(normals.data);
        // Rows run down the y axis, so the triangles turn clockwise seen from
        // +z; the second leans on the raised centre.
        EXPECT_EQ(TestArray(values[0]), TestArray(Vector3D{0, 0, -1}));
        // The second triangle joins (0, -1, 0), (1, 0, 0) and (1, -1, 1). Its cross product is (1,
        // -1, -1), which normalized has z of about -0.577, between the two bounds.
        EXPECT_LT(values[1].z, -0.5f);
        EXPECT_GT(values[1].z, -1.0f);
        // The first cell's edges: its diagonal, its left edge, its top edge.
        EXPECT_EQ(mesh->edges[0].pointIndices[0], 3u);
        EXPECT_EQ(mesh->edges[0].pointIndices[1], 1u);
        // The left edge of the first cell lies on the border of the grid, so it has no second
        // triangle.
        EXPECT_EQ(mesh->edges[1].triangleIndices[1], -1);
        EXPECT_EQ(mesh->edges[2].pointIndices[1], 1u);
        EXPECT_EQ(mesh->bBox.max.z, 1.0f);
        seen = true;
    };
    ASSERT_EQ(TestSubmitObject(object, view), kVxSuccess);
    EXPECT_TRUE(seen);
    VxObject_Dispose(object);
}

TEST_F(PolygonalClasses, TriGridWithNormalsOnSomeVerticesIsDrawnAsTriangles) {
    Grid grid(3, 3);
    // Only the centre vertex has a normal. The view would also accept a TriMesh, so receiving
    // triangles shows that the partly present attribute ruled the mesh out.
    grid.vertices[4].attributeSet = Set({.normal = Vector3D{0, 0, 1}});
    grid.data.triGridAttributeSet = Set({.diffuse = kRed});
    TestGeometryView view({kVxGeometryTypeTriMesh, kVxGeometryTypeTriangle});
    ASSERT_EQ(VxTriGrid_Submit(&grid.data, view.View()), kVxSuccess);
    // Four cells of two triangles each.
    ASSERT_EQ(view.received.size(), 8u);
    for (const TestReceived& received : view.received) {
        EXPECT_EQ(received.type, kVxGeometryTypeTriangle);
        EXPECT_EQ(received.set.diffuse, TestArray(kRed));
    }
}

TEST_F(PolygonalClasses, TriGridBecomesAPolyhedronWhenTheRendererDrawsThem) {
    Grid grid(3, 3);
    Object* facets[8] = {};
    // Facets are numbered two to a cell, row by row. Facet 5 is therefore the second triangle of
    // cell 2, at row 1, column 0.
    facets[5] = Set({.diffuse = kBlue});
    grid.data.facetAttributeSet = facets;
    // The view accepts both kinds, and the polyhedron must be preferred to the mesh.
    TestGeometryView view({kVxGeometryTypePolyhedron, kVxGeometryTypeTriMesh});
    bool seen = false;
    view.inspect = [&](TVxObjectType type, Object*, const void* data) {
        ASSERT_EQ(type, kVxGeometryTypePolyhedron);
        const auto* polyhedron = static_cast<const TVxPolyhedronData*>(data);
        EXPECT_EQ(polyhedron->numVertices, 9u);
        EXPECT_EQ(polyhedron->numEdges, 16u);
        ASSERT_EQ(polyhedron->numTriangles, 8u);
        // The facet's set is passed on as it is and not duplicated.
        EXPECT_EQ(polyhedron->triangles[5].triangleAttributeSet, facets[5]);
        EXPECT_EQ(polyhedron->triangles[7].edgeFlag, kVxPolyhedronEdgeAll);
        // Cell (1, 1) is even: its second triangle is (BL, TR, BR).
        EXPECT_EQ(std::vector<TVxUns32>(polyhedron->triangles[7].vertexIndices,
                                        polyhedron->triangles[7].vertexIndices + 3),
                  (std::vector<TVxUns32>{7, 5, 8}));
        seen = true;
    };
    ASSERT_EQ(VxTriGrid_Submit(&grid.data, view.View()), kVxSuccess);
    EXPECT_TRUE(seen);
    // Whatever references the temporary polyhedron took must be gone once the submit returns.
    EXPECT_EQ(TestReferenceCount(facets[5]), 1);
}

TEST_F(PolygonalClasses, TriGridOfOneRowOrOfTooManyVerticesIsRefused) {
    Grid row(1, 4);
    EXPECT_EQ(VxTriGrid_New(&row.data), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidFileData);
    EXPECT_STREQ(TestLastErrorText(), "Degenerate TriGrid");
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits. The counts must be refused before a
    // wrapped product is used as a size.
    TVxTriGridData huge{65536, 65536, nullptr, nullptr, nullptr};
    EXPECT_EQ(VxTriGrid_New(&huge), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    // 3 * 0x7FFFFFFF wraps to 0x7FFFFFFD, which is not 0, so looking for a zero product would not
    // catch it.
    huge = {3, 0xFFFFFFFFu / 2, nullptr, nullptr, nullptr};
    EXPECT_EQ(VxTriGrid_New(&huge), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
}

TEST_F(PolygonalClasses, TriGridAccessorsCheckRowsColumnsAndFacets) {
    Grid grid(2, 3);
    Object* object = VxTriGrid_New(&grid.data);
    Point3D point{};
    EXPECT_EQ(VxTriGrid_GetVertexPosition(object, 1, 2, &point), kVxSuccess);
    EXPECT_EQ(TestArray(point), TestArray(Point3D{2, -1, 0}));
    EXPECT_EQ(VxTriGrid_GetVertexPosition(object, 2, 0, &point), kVxFailure);
    EXPECT_EQ(VxTriGrid_SetVertexPosition(object, 0, 3, &point), kVxFailure);
    Object* red = Set({.diffuse = kRed});
    Object* facet = nullptr;
    // No facet sets were given. Reading a valid facet still succeeds and yields null.
    EXPECT_EQ(VxTriGrid_GetFacetAttributeSet(object, 3, &facet), kVxSuccess);
    EXPECT_EQ(facet, nullptr);
    // A 2 x 3 grid has two cells and so four facets, numbered 0 to 3.
    EXPECT_EQ(VxTriGrid_SetFacetAttributeSet(object, 4, red), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    // The grid was created without a facet array, so this first set must bring one into being,
    // with the other facets left null.
    EXPECT_EQ(VxTriGrid_SetFacetAttributeSet(object, 3, red), kVxSuccess);
    EXPECT_EQ(VxTriGrid_GetFacetAttributeSet(object, 3, &facet), kVxSuccess);
    EXPECT_EQ(facet, red);
    VxObject_Dispose(facet);
    EXPECT_EQ(VxTriGrid_SetVertexAttributeSet(object, 1, 1, red), kVxSuccess);
    // The test's reference, facet 3 and the vertex at row 1, column 1.
    EXPECT_EQ(TestReferenceCount(red), 3);

    Object* copy = VxObject_Duplicate(object);
    ASSERT_NE(copy, nullptr);
    const auto* copied = static_cast<const TVxTriGridData*>(EiObject_Peek(copy));
    ASSERT_NE(copied->facetAttributeSet, nullptr);
    // The duplicate gets its own set for this facet, while facets without one stay null.
    EXPECT_NE(copied->facetAttributeSet[3], red);
    EXPECT_EQ(copied->facetAttributeSet[0], nullptr);
    EXPECT_EQ(TestBoundObject(copy).min.y, -1.0f);
    VxObject_Dispose(copy);
    VxObject_Dispose(object);
    EXPECT_EQ(TestReferenceCount(red), 1);
}

// ---------------------------------------------------------------------------
// Marker and PixmapMarker

TEST_F(PolygonalClasses, MarkerOffsetsAndBitmapAreItsOwnCopies) {
    // Two rows of four bytes. Only the first byte of a row holds pixels, since the bitmap is 2
    // pixels wide at one bit each.
    TVxUns8 image[2 * 4] = {0x80, 0, 0, 0, 0x40, 0, 0, 0};
    TVxMarkerData data{{1, 2, 3}, 4, 5, {image, 2, 2, 4, kVxEndianBig}, nullptr};
    Object* marker = VxMarker_New(&data);
    ASSERT_NE(marker, nullptr);
    ASSERT_EQ(VxMarker_SetYOffset(marker, -7), kVxSuccess);
    TVxInt32 offset = 0;
    EXPECT_EQ(VxMarker_GetYOffset(marker, &offset), kVxSuccess);
    EXPECT_EQ(offset, -7);
    EXPECT_EQ(VxMarker_GetXOffset(marker, &offset), kVxSuccess);
    EXPECT_EQ(offset, 4);

    const auto* held = static_cast<const TVxMarkerData*>(EiObject_Peek(marker));
    EXPECT_NE(held->bitmap.image, image);
    EXPECT_EQ(held->bitmap.rowBytes, 1u); // repacked rows
    Bitmap read{};
    ASSERT_EQ(VxMarker_GetBitmap(marker, &read), kVxSuccess);
    EXPECT_EQ(read.image[0], 0x80);
    // Steps by the row size of the copy. The source's 4 bytes a row would run past the repacked
    // image.
    EXPECT_EQ(read.image[read.rowBytes], 0x40);
    EXPECT_EQ(VxBitmap_Empty(&read), kVxSuccess);

    // The bounds are the marker's position alone; its offsets and bitmap size do not widen them.
    const BoundingBox box = TestBoundObject(marker);
    EXPECT_EQ(TestArray(box.min), TestArray(Point3D{1, 2, 3}));
    EXPECT_EQ(TestArray(box.max), TestArray(Point3D{1, 2, 3}));
    VxObject_Dispose(marker);
}

TEST_F(PolygonalClasses, MarkerBitmapWiderThanItsRowsIsRefusedEverywhere) {
    TVxUns8 image[8] = {};
    // Two bytes a row hold 8 * 2 = 16 pixels, so a width of 17 is one too many and 16, tried next,
    // just fits.
    TVxMarkerData data{{0, 0, 0}, 0, 0, {image, 17, 4, 2, kVxEndianBig}, nullptr};
    EXPECT_EQ(VxMarker_New(&data), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    data.bitmap.width = 16;
    Object* marker = VxMarker_New(&data);
    ASSERT_NE(marker, nullptr);
    data.bitmap.width = 17;
    EXPECT_EQ(VxMarker_SetData(marker, &data), kVxFailure);
    EXPECT_EQ(VxMarker_SetBitmap(marker, &data.bitmap), kVxFailure);
    // The width is fine, but height times rowBytes is 2^62, whose low 32 bits are 0. A size
    // computed in 32 bits would look empty.
    const Bitmap overflowing{image, 8, 0x80000000u, 0x80000000u, kVxEndianBig};
    EXPECT_EQ(VxMarker_SetBitmap(marker, &overflowing), kVxFailure);
    const Bitmap missing{nullptr, 8, 8, 1, kVxEndianBig};
    EXPECT_EQ(VxMarker_SetBitmap(marker, &missing), kVxFailure);
    // All the refused setters must have left the bitmap from creation in place.
    EXPECT_EQ(static_cast<const TVxMarkerData*>(EiObject_Peek(marker))->bitmap.width, 16u);
    VxObject_Dispose(marker);
}

TEST_F(PolygonalClasses, PixmapMarkerWhoseStorageIsTooShortIsRefused) {
    unsigned char pixels[2 * 8] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Two rows of 8 bytes need 16, and this storage holds 15.
    Object* storage = VxMemoryStorage_New(pixels, sizeof(pixels) - 1);
    ASSERT_NE(storage, nullptr);
    TVxPixmapMarkerData data{{0, 0, 0}, 1, 1, {storage, 2, 2, 8, 32, kVxPixelTypeARGB32, 0, 0}, nullptr};
    EXPECT_EQ(VxPixmapMarker_New(&data), nullptr);
    EXPECT_STREQ(TestLastErrorText(), "Texture image isn't big enough.");
    VxObject_Dispose(storage);

    data.pixmap.image = storage = VxMemoryStorage_New(pixels, sizeof(pixels));
    Object* marker = VxPixmapMarker_New(&data);
    ASSERT_NE(marker, nullptr);
    Object* shorter = VxMemoryStorage_New(pixels, 15);
    data.pixmap.image = shorter;
    EXPECT_EQ(VxPixmapMarker_SetData(marker, &data), kVxFailure);
    EXPECT_EQ(VxPixmapMarker_SetPixmap(marker, &data.pixmap), kVxFailure);
    // Puts the full storage back, so that the pixel size of 16 with a 32-bit pixel type is the
    // only thing wrong in the next call.
    data.pixmap.image = storage;
    data.pixmap.pixelSize = 16;
    EXPECT_EQ(VxPixmapMarker_SetPixmap(marker, &data.pixmap), kVxFailure);

    StoragePixmap read{};
    ASSERT_EQ(VxPixmapMarker_GetPixmap(marker, &read), kVxSuccess);
    // The marker keeps a storage of its own, not the one it was given.
    EXPECT_NE(read.image, storage);
    unsigned char* block = nullptr;
    TVxUns32 size = 0;
    ASSERT_EQ(VxMemoryStorage_GetBuffer(read.image, &block, &size, nullptr), kVxSuccess);
    EXPECT_EQ(size, 16u);
    // The source bytes count up from 1, so index 12 holds 13.
    EXPECT_EQ(block[12], 13);
    VxObject_Dispose(read.image);
    TVxInt32 offset = 0;
    EXPECT_EQ(VxPixmapMarker_SetXOffset(marker, 9), kVxSuccess);
    // Setting the x offset must leave the y offset at the value given on creation.
    EXPECT_EQ(VxPixmapMarker_GetYOffset(marker, &offset), kVxSuccess);
    EXPECT_EQ(offset, 1);
    VxObject_Dispose(marker);
    VxObject_Dispose(shorter);
    VxObject_Dispose(storage);
}

} // namespace
