// Each data-record class created, read back, edited, copied, emptied and
// disposed, and its bounds.
#include "GeometryTestSupport.h"
#include "tests/lib3d/core/TestSupport.h"

namespace {

// Takes data-record geometries through their life and then measures their bounds. The life tests
// share a pattern: create from a stack record, read with GetData and release with EmptyData, edit,
// duplicate, and look into the copy with EiObject_Peek. Reference counts at each stage show who
// holds an attribute set. The bounds test at the end runs a table of maker functions against
// expected boxes.
constexpr ColorRGB kRed{1, 0, 0};
constexpr ColorRGB kBlue{0, 0, 1};

using GeometryClasses = TestGeometryFixture;

// Duplicating gives sets that are new objects with the same contents;
// GetData shares the very sets.
void ExpectDuplicateSet(Object* original, Object* duplicate) {
    // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
    // line.
    ASSERT_NE(duplicate, nullptr);
    EXPECT_NE(duplicate, original);
    // Compares the attribute values a snapshot reads: diffuse, normal, transparency, ambient and
    // UV. A difference in another attribute would go unnoticed.
    EXPECT_EQ(TestSnapshot(duplicate), TestSnapshot(original));
}

TEST_F(GeometryClasses, PointKeepsItsPositionAndSharesOrDuplicatesItsSet) {
    Object* set = Set({.diffuse = kRed});
    const TVxPointData data{{1, 2, 3}, set};
    Object* point = VxPoint_New(&data);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(VxGeometry_GetType(point), kVxGeometryTypePoint);
    // One reference is the fixture's, the other belongs to the point.
    EXPECT_EQ(TestReferenceCount(set), 2);

    TVxPointData read{};
    ASSERT_EQ(VxPoint_GetData(point, &read), kVxSuccess);
    EXPECT_EQ(TestArray(read.point), TestArray(Point3D{1, 2, 3}));
    EXPECT_EQ(read.pointAttributeSet, set);
    // The record from GetData carries its own reference to the set. EmptyData gives that back and
    // clears the pointer, so a GetData without it would leave the counts below too high.
    EXPECT_EQ(VxPoint_EmptyData(&read), kVxSuccess);
    EXPECT_EQ(read.pointAttributeSet, nullptr);

    const Point3D moved{-1, 0, 5};
    EXPECT_EQ(VxPoint_SetPosition(point, &moved), kVxSuccess);
    Point3D position{};
    EXPECT_EQ(VxPoint_GetPosition(point, &position), kVxSuccess);
    EXPECT_EQ(TestArray(position), TestArray(moved));

    Object* copy = VxObject_Duplicate(point);
    ASSERT_NE(copy, nullptr);
    // Peek shows the record inside the object, not a copy with references, so it is neither
    // emptied nor disposed here.
    const auto* copied = static_cast<const TVxPointData*>(EiObject_Peek(copy));
    ExpectDuplicateSet(set, copied->pointAttributeSet);
    EXPECT_EQ(TestArray(copied->point), TestArray(moved));

    const TVxPointData bare{{0, 0, 0}, nullptr};
    EXPECT_EQ(VxPoint_SetData(point, &bare), kVxSuccess);
    // The copy is still alive at this point. A count of 1 therefore also proves that it holds a
    // duplicate and not another reference to this set.
    EXPECT_EQ(TestReferenceCount(set), 1);
    EXPECT_EQ(VxObject_Dispose(point), kVxSuccess);
    EXPECT_EQ(VxObject_Dispose(copy), kVxSuccess);
}

TEST_F(GeometryClasses, LineVertexSetsAreReplacedAndReleased) {
    Object* first = Set({.diffuse = kRed});
    Object* lineSet = Set({.ambient = 0.5f});
    const TVxLineData data{{{{0, 0, 0}, first}, {{1, 1, 1}, nullptr}}, lineSet};
    Object* line = VxLine_New(&data);
    ASSERT_NE(line, nullptr);

    Object* held = nullptr;
    EXPECT_EQ(VxLine_GetVertexAttributeSet(line, 1, &held), kVxSuccess);
    EXPECT_EQ(held, nullptr);
    // Replacing a vertex set with null must release the old one: first drops from 2 to 1, the
    // fixture's own reference.
    EXPECT_EQ(VxLine_SetVertexAttributeSet(line, 0, nullptr), kVxSuccess);
    EXPECT_EQ(TestReferenceCount(first), 1);
    EXPECT_EQ(VxLine_SetVertexAttributeSet(line, 1, first), kVxSuccess);
    EXPECT_EQ(VxLine_GetVertexAttributeSet(line, 1, &held), kVxSuccess);
    EXPECT_EQ(held, first);
    VxObject_Dispose(held);

    const Point3D end{4, 5, 6};
    EXPECT_EQ(VxLine_SetVertexPosition(line, 1, &end), kVxSuccess);
    Point3D position{};
    EXPECT_EQ(VxLine_GetVertexPosition(line, 1, &position), kVxSuccess);
    EXPECT_EQ(TestArray(position), TestArray(end));

    // Taken after the edits, so first is now expected on vertex 1 and nothing on vertex 0.
    Object* copy = VxObject_Duplicate(line);
    ASSERT_NE(copy, nullptr);
    const auto* copied = static_cast<const TVxLineData*>(EiObject_Peek(copy));
    ExpectDuplicateSet(first, copied->vertices[1].attributeSet);
    ExpectDuplicateSet(lineSet, copied->lineAttributeSet);
    EXPECT_EQ(copied->vertices[0].attributeSet, nullptr);

    TVxLineData read{};
    ASSERT_EQ(VxLine_GetData(line, &read), kVxSuccess);
    EXPECT_EQ(read.lineAttributeSet, lineSet);
    // Clears the sets of the vertices as well as that of the line, since GetData took references
    // to both kinds.
    EXPECT_EQ(VxLine_EmptyData(&read), kVxSuccess);
    EXPECT_EQ(read.lineAttributeSet, nullptr);
    EXPECT_EQ(read.vertices[1].attributeSet, nullptr);
    VxObject_Dispose(line);
    VxObject_Dispose(copy);
    // With line and copy gone, just the fixture's references remain. A higher count would mean a
    // leak in one of the calls above.
    EXPECT_EQ(TestReferenceCount(first), 1);
    EXPECT_EQ(TestReferenceCount(lineSet), 1);
}

TEST_F(GeometryClasses, TriangleIsCopiedEditedAndEmptied) {
    Object* vertexSet = Set({.normal = Vector3D{0, 0, 1}});
    Object* triangleSet = Set({.diffuse = kBlue});
    const TVxTriangleData data{{{{0, 0, 0}, vertexSet}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, vertexSet}},
                               triangleSet};
    Object* triangle = VxTriangle_New(&data);
    ASSERT_NE(triangle, nullptr);
    // The same set sits on two corners and counts once for each: 1 for the fixture plus 2.
    EXPECT_EQ(TestReferenceCount(vertexSet), 3);

    const Point3D corner{0, 2, 0};
    EXPECT_EQ(VxTriangle_SetVertexPosition(triangle, 2, &corner), kVxSuccess);
    TVxTriangleData read{};
    ASSERT_EQ(VxTriangle_GetData(triangle, &read), kVxSuccess);
    EXPECT_EQ(TestArray(read.vertices[2].point), TestArray(corner));
    EXPECT_EQ(read.triangleAttributeSet, triangleSet);
    EXPECT_EQ(read.vertices[0].attributeSet, vertexSet);
    EXPECT_EQ(VxTriangle_EmptyData(&read), kVxSuccess);
    // GetData raised the count to 5 for the two corners, and EmptyData brought it back to 3.
    EXPECT_EQ(TestReferenceCount(vertexSet), 3);

    Object* copy = VxObject_Duplicate(triangle);
    ASSERT_NE(copy, nullptr);
    const auto* copied = static_cast<const TVxTriangleData*>(EiObject_Peek(copy));
    ExpectDuplicateSet(vertexSet, copied->vertices[0].attributeSet);
    ExpectDuplicateSet(triangleSet, copied->triangleAttributeSet);
    // Sharing is not kept by a duplicate: corners 0 and 2 had one set between them, and the copy
    // has a separate one for each.
    EXPECT_NE(copied->vertices[0].attributeSet, copied->vertices[2].attributeSet);

    const TVxTriangleData bare{{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}}, nullptr};
    // A record without sets releases the three references the triangle held, two to vertexSet and
    // one to triangleSet.
    EXPECT_EQ(VxTriangle_SetData(triangle, &bare), kVxSuccess);
    EXPECT_EQ(TestReferenceCount(vertexSet), 1);
    EXPECT_EQ(TestReferenceCount(triangleSet), 1);
    VxObject_Dispose(triangle);
    VxObject_Dispose(copy);
}

TEST_F(GeometryClasses, PolygonCopiesItsVertexArray) {
    Object* set = Set({.diffuse = kRed});
    TVxVertex3D vertices[4] = {
        {{0, 0, 0}, set}, {{2, 0, 0}, nullptr}, {{2, 2, 0}, nullptr}, {{0, 2, 0}, nullptr}};
    const TVxPolygonData data{4, vertices, set};
    Object* polygon = VxPolygon_New(&data);
    ASSERT_NE(polygon, nullptr);
    vertices[1].point = {9, 9, 9}; // the object holds its own copy

    TVxPolygonData read{};
    ASSERT_EQ(VxPolygon_GetData(polygon, &read), kVxSuccess);
    ASSERT_EQ(read.numVertices, 4u);
    // GetData hands out a vertex array of its own, neither the caller's nor a view of it.
    // EmptyData has to be called to give it back, and it resets the count along with the pointer.
    EXPECT_NE(read.vertices, vertices);
    EXPECT_EQ(TestArray(read.vertices[1].point), TestArray(Point3D{2, 0, 0}));
    EXPECT_EQ(read.vertices[0].attributeSet, set);
    EXPECT_EQ(VxPolygon_EmptyData(&read), kVxSuccess);
    EXPECT_EQ(read.numVertices, 0u);
    EXPECT_EQ(read.vertices, nullptr);

    // Index 3 is the last of four vertices. The set is now held by vertex 0, vertex 3 and the
    // polygon as a whole.
    EXPECT_EQ(VxPolygon_SetVertexAttributeSet(polygon, 3, set), kVxSuccess);
    Object* held = nullptr;
    EXPECT_EQ(VxPolygon_GetVertexAttributeSet(polygon, 3, &held), kVxSuccess);
    EXPECT_EQ(held, set);
    VxObject_Dispose(held);

    Object* copy = VxObject_Duplicate(polygon);
    ASSERT_NE(copy, nullptr);
    const auto* copied = static_cast<const TVxPolygonData*>(EiObject_Peek(copy));
    ASSERT_EQ(copied->numVertices, 4u);
    ExpectDuplicateSet(set, copied->vertices[3].attributeSet);
    ExpectDuplicateSet(set, copied->polygonAttributeSet);
    VxObject_Dispose(polygon);
    VxObject_Dispose(copy);
    // All three uses in the polygon must be released by its disposal, and the copy's duplicates
    // never counted here.
    EXPECT_EQ(TestReferenceCount(set), 1);
}

TEST_F(GeometryClasses, PolyLineSegmentArrayIsMadeOnFirstUse) {
    TVxVertex3D vertices[3] = {{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{1, 1, 0}, nullptr}};
    const TVxPolyLineData data{3, vertices, nullptr, nullptr};
    Object* polyLine = VxPolyLine_New(&data);
    ASSERT_NE(polyLine, nullptr);

    // Starts as a non-null junk value, its own address, so the null expected below must have been
    // written by the getter. It must not be disposed or followed.
    Object* held = reinterpret_cast<Object*>(&held);
    // Three vertices make two segments, 0 and 1. The record came without a segment array, which
    // reads as success with no set and not as an error.
    EXPECT_EQ(VxPolyLine_GetSegmentAttributeSet(polyLine, 1, &held), kVxSuccess);
    EXPECT_EQ(held, nullptr);
    Object* set = Set({.diffuse = kRed});
    // The first set creates the whole array, so the untouched entry 0 has to be null and not left
    // uninitialized.
    EXPECT_EQ(VxPolyLine_SetSegmentAttributeSet(polyLine, 1, set), kVxSuccess);
    const auto* stored = static_cast<const TVxPolyLineData*>(EiObject_Peek(polyLine));
    ASSERT_NE(stored->segmentAttributeSet, nullptr);
    EXPECT_EQ(stored->segmentAttributeSet[0], nullptr);
    EXPECT_EQ(stored->segmentAttributeSet[1], set);

    Object* copy = VxObject_Duplicate(polyLine);
    ASSERT_NE(copy, nullptr);
    const auto* copied = static_cast<const TVxPolyLineData*>(EiObject_Peek(copy));
    ASSERT_NE(copied->segmentAttributeSet, nullptr);
    // An empty entry stays empty in the copy, and no blank set is made for it.
    EXPECT_EQ(copied->segmentAttributeSet[0], nullptr);
    ExpectDuplicateSet(set, copied->segmentAttributeSet[1]);

    TVxPolyLineData read{};
    ASSERT_EQ(VxPolyLine_GetData(polyLine, &read), kVxSuccess);
    EXPECT_EQ(read.segmentAttributeSet[1], set);
    EXPECT_EQ(VxPolyLine_EmptyData(&read), kVxSuccess);
    EXPECT_EQ(read.segmentAttributeSet, nullptr);
    EXPECT_EQ(VxPolyLine_SetSegmentAttributeSet(polyLine, 1, nullptr), kVxSuccess);
    // Emptying the read record and clearing the segment leave the fixture's reference. The copy,
    // still alive, has its own duplicate.
    EXPECT_EQ(TestReferenceCount(set), 1);
    VxObject_Dispose(polyLine);
    VxObject_Dispose(copy);
}

// ---------------------------------------------------------------------------
// Bounds

struct BoundsCase {
    // Named in the trace, so a failure tells which row of the table it came from.
    const char* name;
    // Makes a new object that the caller must dispose. It is called with the library entered
    // through EiAPIGuard.
    Object* (*make)();
    BoundingBox expected;
};

// Used by both the polygon and the polyline, which therefore expect the same box: x from -1 to 3,
// y from -2 to 4, z from 0 to 1.
TVxVertex3D kSquare[4] = {
    {{-1, -2, 0}, nullptr}, {{3, -2, 0}, nullptr}, {{3, 4, 1}, nullptr}, {{-1, 4, 1}, nullptr}};

Object* iPoint() {
    const TVxPointData data{{2, -3, 4}, nullptr};
    return VxPoint_New(&data);
}
// Neither end is the minimum on all axes: x and y are lowest at the second, z at the first. Taking
// an end as a corner of the box would fail.
Object* iLine() {
    const TVxLineData data{{{{1, 5, -1}, nullptr}, {{-2, 0, 3}, nullptr}}, nullptr};
    return VxLine_New(&data);
}
Object* iTriangle() {
    const TVxTriangleData data{{{{0, 0, 0}, nullptr}, {{4, 0, -2}, nullptr}, {{1, 3, 0}, nullptr}}, nullptr};
    return VxTriangle_New(&data);
}
Object* iPolygon() {
    const TVxPolygonData data{4, kSquare, nullptr};
    return VxPolygon_New(&data);
}
Object* iPolyLine() {
    const TVxPolyLineData data{4, kSquare, nullptr, nullptr};
    return VxPolyLine_New(&data);
}
// The stored bounding box is not where the points are: bounds come from the
// points.
Object* iTriMesh() {
    // Both triangles together use all four points, and the box is (0, 0, -7) to (5, 6, 0).
    Point3D points[4] = {{0, 0, 0}, {5, 0, 0}, {0, 6, 0}, {0, 0, -7}};
    TVxTriMeshTriangleData triangles[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
    TVxTriMeshData data{};
    data.numTriangles = 2;
    data.triangles = triangles;
    data.numPoints = 4;
    data.points = points;
    data.bBox = {{100, 100, 100}, {200, 200, 200}, kVxFalse};
    return VxTriMesh_New(&data);
}
// A bundle has no bounds of its own: its members give them.
Object* iBundle() {
    Object* bundle = EiGeometryBundle_New();
    Object* point = iPoint();
    Object* line = iLine();
    // The bundle keeps its members by itself, which lets the local references go before it is
    // returned.
    EiGeometryBundle_Add(bundle, point);
    EiGeometryBundle_Add(bundle, line);
    VxObject_Dispose(point);
    VxObject_Dispose(line);
    // Point (2, -3, 4) joined with the line's box (-2, 0, -1) to (1, 5, 3) gives (-2, -3, -1) to
    // (2, 5, 4).
    return bundle;
}

// Each box is its minimum, its maximum and the empty flag. The point's box has no extent, yet it
// is not empty.
const BoundsCase kBoundsCases[] = {
    {"Point", iPoint, {{2, -3, 4}, {2, -3, 4}, kVxFalse}},
    {"Line", iLine, {{-2, 0, -1}, {1, 5, 3}, kVxFalse}},
    {"Triangle", iTriangle, {{0, 0, -2}, {4, 3, 0}, kVxFalse}},
    {"Polygon", iPolygon, {{-1, -2, 0}, {3, 4, 1}, kVxFalse}},
    {"PolyLine", iPolyLine, {{-1, -2, 0}, {3, 4, 1}, kVxFalse}},
    {"TriMesh", iTriMesh, {{0, 0, -7}, {5, 6, 0}, kVxFalse}},
    {"GeometryBundle", iBundle, {{-2, -3, -1}, {2, 5, 4}, kVxFalse}},
};

TEST_F(GeometryClasses, BoundsHoldEveryPointAndNoMore) {
    for (const BoundsCase& c : kBoundsCases) {
        SCOPED_TRACE(c.name);
        Object* geometry;
        {
            // The bundle maker calls Ei functions, which run inside the guard. The block ends it
            // before TestBoundObject enters the library with a guard of its own.
            EiAPIGuard guard;
            geometry = c.make();
        }
        ASSERT_NE(geometry, nullptr);
        const BoundingBox box = TestBoundObject(geometry);
        EXPECT_FALSE(box.isEmpty);
        // Exact comparison is fine, as the coordinates are small whole numbers that floats hold
        // exactly.
        EXPECT_EQ(TestArray(box.min), TestArray(c.expected.min));
        EXPECT_EQ(TestArray(box.max), TestArray(c.expected.max));
        VxObject_Dispose(geometry);
    }
}

} // namespace
