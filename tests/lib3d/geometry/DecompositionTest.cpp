// What a renderer receives for the classes it does not draw: polygons as
// fans of triangles, polylines as lines, meshes as triangles with their
// attribute arrays; and -28488 for a class with no decomposition.
#include "GeometryTestSupport.h"
#include "tests/lib3d/core/TestSupport.h"

namespace {

constexpr ColorRGB kRed{1, 0, 0};
// The mesh holds this as the colour of its second face, whose use flag is 0. The value must
// survive copying, yet no triangle may arrive with it.
constexpr ColorRGB kGreen{0, 1, 0};
constexpr ColorRGB kBlue{0, 0, 1};
constexpr ColorRGB kGrey{0.5f, 0.5f, 0.5f};

using Decomposition = TestGeometryFixture;

// Keeps the corners in the order received, so a triangle with the right points in another order,
// and so perhaps another winding, fails the comparison.
std::vector<std::array<float, 3>> Points(const TestReceived& received) {
    std::vector<std::array<float, 3>> points;
    for (const TestReceivedVertex& vertex : received.vertices) {
        points.push_back(vertex.point);
    }
    return points;
}

// ---------------------------------------------------------------------------
// Polygon

TEST_F(Decomposition, PolygonArrivesAsAFanOfTrianglesWithItsSets) {
    Object* polygonSet = Set({.diffuse = kRed});
    Object* cornerSet = Set({.normal = Vector3D{0, 0, 1}});
    TVxVertex3D vertices[5] = {{{0, 0, 0}, nullptr},
                               {{2, 0, 0}, nullptr},
                               {{3, 2, 0}, cornerSet},
                               {{1, 3, 0}, nullptr},
                               {{-1, 2, 0}, nullptr}};
    const TVxPolygonData data{5, vertices, polygonSet};
    TestGeometryView view({kVxGeometryTypeTriangle});
    EXPECT_EQ(VxPolygon_Submit(&data, view.View()), kVxSuccess);

    ASSERT_EQ(view.received.size(), 3u);
    const std::array<float, 3> p[5] = {{0, 0, 0}, {2, 0, 0}, {3, 2, 0}, {1, 3, 0}, {-1, 2, 0}};
    // Every triangle of the fan starts at corner 0 and takes the next two neighbours, so n corners
    // give n - 2 triangles: five give (0,1,2), (0,2,3) and (0,3,4).
    const std::vector<std::array<float, 3>> fans[3] = {
        {p[0], p[1], p[2]}, {p[0], p[2], p[3]}, {p[0], p[3], p[4]}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(view.received[i].type, kVxGeometryTypeTriangle);
        // Data submitted directly has no object behind it; the same polygon submitted as an object
        // arrives with withObject set.
        EXPECT_FALSE(view.received[i].withObject);
        EXPECT_EQ(Points(view.received[i]), fans[i]);
        EXPECT_EQ(view.received[i].set, TestSnapshotOf({.diffuse = kRed}));
    }
    // Vertex 2 is the third corner of the first triangle and the second corner of the next, so its
    // set must arrive in both places. Vertex 3 has no set, and the corner after it must not
    // inherit one.
    EXPECT_EQ(view.received[0].vertices[2].set, TestSnapshotOf({.normal = Vector3D{0, 0, 1}}));
    EXPECT_EQ(view.received[1].vertices[1].set, TestSnapshotOf({.normal = Vector3D{0, 0, 1}}));
    EXPECT_FALSE(view.received[1].vertices[2].set.exists);
    // A count of 1 is the test's own reference: whatever the submission took while building the
    // triangles has been given back.
    EXPECT_EQ(TestReferenceCount(polygonSet), 1);
    EXPECT_EQ(TestReferenceCount(cornerSet), 1);
}

TEST_F(Decomposition, PolygonObjectCachesItsTrianglesUntilAVertexMoves) {
    TVxVertex3D vertices[4] = {
        {{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{1, 1, 0}, nullptr}, {{0, 1, 0}, nullptr}};
    const TVxPolygonData data{4, vertices, nullptr};
    Object* polygon = VxPolygon_New(&data);
    ASSERT_NE(polygon, nullptr);
    // The view keeps adding to received over several submissions: entries 0 and 1 come from the
    // first one, 2 and 3 from the second.
    TestGeometryView view({kVxGeometryTypeTriangle});
    EXPECT_EQ(TestSubmitObject(polygon, view), kVxSuccess);
    const auto* stored = static_cast<const TVxPolygonData*>(EiObject_Peek(polygon));
    ASSERT_EQ(view.received.size(), 2u);
    EXPECT_TRUE(view.received[0].withObject);

    const Point3D moved{2, 2, 0};
    // Moving a vertex has to drop the cached triangles; otherwise the second submission would
    // still deliver the old corner {1, 1, 0}.
    EXPECT_EQ(VxPolygon_SetVertexPosition(polygon, 2, &moved), kVxSuccess);
    EXPECT_EQ(TestSubmitObject(polygon, view), kVxSuccess);
    ASSERT_EQ(view.received.size(), 4u);
    // Vertex 2 is the last corner of triangle (0,1,2) and the middle one of (0,2,3), hence the two
    // different corner indices.
    EXPECT_EQ(view.received[2].vertices[2].point, TestArray(moved));
    EXPECT_EQ(view.received[3].vertices[1].point, TestArray(moved));
    EXPECT_EQ(stored->numVertices, 4u);
    VxObject_Dispose(polygon);
}

TEST_F(Decomposition, PolygonOfTwoVerticesSubmitsNothingAndFails) {
    TVxVertex3D vertices[2] = {{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}};
    // Two vertices would give 2 - 2 = 0 triangles. For a polygon that is a failure, whereas a
    // polyline too short for any line still submits with success.
    const TVxPolygonData data{2, vertices, nullptr};
    TestGeometryView view({kVxGeometryTypeTriangle});
    EXPECT_EQ(VxPolygon_Submit(&data, view.View()), kVxFailure);
    EXPECT_TRUE(view.received.empty());
}

TEST_F(Decomposition, PolygonNormalAttributeWinsOverTheWinding) {
    TVxVertex3D vertices[3] = {{{0, 0, 2}, nullptr}, {{1, 0, 2}, nullptr}, {{0, 1, 2}, nullptr}};
    TVxPolygonData data{3, vertices, nullptr};
    TVxPlaneEquation plane{};
    ASSERT_EQ(EiPolygon_GetPlaneEquation(nullptr, &data, &plane), kVxSuccess);
    EXPECT_EQ(TestArray(plane.normal), TestArray(Vector3D{0, 0, 1}));
    // The constant is minus the dot product of the normal and a point of the plane. With normal
    // (0,0,1) and points at z = 2 that is -2.
    EXPECT_FLOAT_EQ(plane.constant, -2.0f);
    // This normal points against the winding, so the result shows which of the two was used. The
    // constant must follow it: the dot product becomes -2 and the constant 2.
    data.polygonAttributeSet = Set({.normal = Vector3D{0, 0, -1}});
    ASSERT_EQ(EiPolygon_GetPlaneEquation(nullptr, &data, &plane), kVxSuccess);
    EXPECT_EQ(TestArray(plane.normal), TestArray(Vector3D{0, 0, -1}));
    EXPECT_FLOAT_EQ(plane.constant, 2.0f);
}

TEST_F(Decomposition, CollinearTriangleHasAZeroPlane) {
    // The three points lie on one line, so the edges (1,1,1) and (2,2,2) have a zero cross product
    // and there is no direction to normalise. The call still succeeds and returns zeros.
    const TVxTriangleData data{{{{0, 0, 0}, nullptr}, {{1, 1, 1}, nullptr}, {{2, 2, 2}, nullptr}}, nullptr};
    // The plane starts out filled with nines so that a call which left it untouched would not pass
    // for one that wrote zeros.
    TVxPlaneEquation plane{{9, 9, 9}, 9};
    ASSERT_EQ(EiTriangle_GetPlaneEquation(nullptr, &data, &plane), kVxSuccess);
    EXPECT_EQ(TestArray(plane.normal), TestArray(Vector3D{0, 0, 0}));
    EXPECT_EQ(plane.constant, 0.0f);
}

// ---------------------------------------------------------------------------
// PolyLine

TEST_F(Decomposition, PolyLineArrivesAsLinesWithSegmentValuesWinning) {
    Object* polyLineSet = Set({.diffuse = kBlue, .ambient = 0.25f});
    Object* segmentSet = Set({.diffuse = kRed});
    Object* vertexSet = Set({.transparency = kGrey});
    TVxVertex3D vertices[3] = {{{0, 0, 0}, nullptr}, {{1, 0, 0}, vertexSet}, {{1, 1, 0}, nullptr}};
    // The first segment has no set and takes the polyline's values whole. The second overrides the
    // diffuse colour only, so it arrives red but keeps the ambient value 0.25 of the polyline.
    Object* segments[2] = {nullptr, segmentSet};
    const TVxPolyLineData data{3, vertices, segments, polyLineSet};
    Object* polyLine = VxPolyLine_New(&data);
    ASSERT_NE(polyLine, nullptr);

    TestGeometryView view({kVxGeometryTypeLine});
    EXPECT_EQ(TestSubmitObject(polyLine, view), kVxSuccess);
    ASSERT_EQ(view.received.size(), 2u);
    EXPECT_EQ(Points(view.received[0]), (std::vector<std::array<float, 3>>{{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(Points(view.received[1]), (std::vector<std::array<float, 3>>{{1, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(view.received[0].set, TestSnapshotOf({.diffuse = kBlue, .ambient = 0.25f}));
    EXPECT_EQ(view.received[1].set, TestSnapshotOf({.diffuse = kRed, .ambient = 0.25f}));
    // Vertex 1 ends the first line and starts the second, so its set is expected on both.
    EXPECT_EQ(view.received[0].vertices[1].set, TestSnapshotOf({.transparency = kGrey}));
    EXPECT_EQ(view.received[1].vertices[0].set, TestSnapshotOf({.transparency = kGrey}));

    // The polyline's own sets are left as they were.
    const auto* stored = static_cast<const TVxPolyLineData*>(EiObject_Peek(polyLine));
    EXPECT_EQ(stored->vertices[1].attributeSet, vertexSet);
    // Merging must happen in a set of its own. Had the polyline's ambient value been written into
    // the segment's set, this snapshot would hold more than the red colour.
    EXPECT_EQ(TestSnapshot(segmentSet), TestSnapshotOf({.diffuse = kRed}));
    VxObject_Dispose(polyLine);
    // Disposing of the polyline must also release the lines made from it, or their references to
    // these sets would remain.
    EXPECT_EQ(TestReferenceCount(vertexSet), 1);
    EXPECT_EQ(TestReferenceCount(segmentSet), 1);
}

TEST_F(Decomposition, PolyLineInImmediateModeSubmitsEachLine) {
    TVxVertex3D vertices[4] = {
        {{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{2, 0, 0}, nullptr}, {{3, 0, 0}, nullptr}};
    const TVxPolyLineData data{4, vertices, nullptr, nullptr};
    TestGeometryView view({kVxGeometryTypeLine});
    EXPECT_EQ(VxPolyLine_Submit(&data, view.View()), kVxSuccess);
    ASSERT_EQ(view.received.size(), 3u);
    for (const TestReceived& line : view.received) {
        EXPECT_FALSE(line.withObject);
        // With no sets on either level the line arrives with none at all, not with an empty one.
        EXPECT_FALSE(line.set.exists);
    }
    EXPECT_EQ(view.received[2].vertices[1].point, (std::array<float, 3>{3, 0, 0}));
}

TEST_F(Decomposition, PolyLineOfOneVertexYieldsNoLines) {
    TVxVertex3D vertex{{0, 0, 0}, nullptr};
    // One vertex makes a valid polyline with 1 - 1 = 0 segments, so both creation and submission
    // succeed and nothing is drawn.
    const TVxPolyLineData data{1, &vertex, nullptr, nullptr};
    Object* polyLine = VxPolyLine_New(&data);
    ASSERT_NE(polyLine, nullptr);
    TestGeometryView view({kVxGeometryTypeLine});
    EXPECT_EQ(TestSubmitObject(polyLine, view), kVxSuccess);
    EXPECT_TRUE(view.received.empty());
    VxObject_Dispose(polyLine);
}

// ---------------------------------------------------------------------------
// TriMesh

void ExpectMeshTriangles(const TestGeometryView& view) {
    ASSERT_EQ(view.received.size(), 2u);
    EXPECT_EQ(Points(view.received[0]), (std::vector<std::array<float, 3>>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(Points(view.received[1]), (std::vector<std::array<float, 3>>{{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    // The first face adds its red to the grey transparency of the mesh. The second face's colour
    // is marked as unused, so only the value from the mesh set is left.
    EXPECT_EQ(view.received[0].set, TestSnapshotOf({.diffuse = kRed, .transparency = kGrey}));
    EXPECT_EQ(view.received[1].set, TestSnapshotOf({.transparency = kGrey}));
    EXPECT_EQ(view.received[0].vertices[1].set, TestSnapshotOf({.normal = Vector3D{0, 1, 0}}));
    // The middle corner here is the point (1,1,0), while in the first triangle it was (1,0,0). The
    // differing normals show that values are looked up by point, not by corner position.
    EXPECT_EQ(view.received[1].vertices[1].set, TestSnapshotOf({.normal = Vector3D{1, 0, 0}}));
    // Point 3 has no normal: its corner carries none, not the one before.
    EXPECT_EQ(view.received[1].vertices[2].set, TestSetSnapshot{.exists = true});
}

TEST_F(Decomposition, TriMeshArrivesAsTrianglesWithFaceAndVertexValues) {
    TestMeshFixture mesh(Set({.transparency = kGrey}));
    TestGeometryView view({kVxGeometryTypeTriangle});
    EXPECT_EQ(VxTriMesh_Submit(&mesh.data, view.View()), kVxSuccess);
    ExpectMeshTriangles(view);
}

TEST_F(Decomposition, TriMeshAttributeArraysSurviveCopyAndDecomposition) {
    Object* meshSet = Set({.transparency = kGrey});
    Object* original;
    {
        // The fixture goes away with this block, so all that is read later must come from the
        // arrays the object copied.
        TestMeshFixture mesh(meshSet);
        original = VxTriMesh_New(&mesh.data);
    }
    ASSERT_NE(original, nullptr);
    Object* copy = VxObject_Duplicate(original);
    ASSERT_NE(copy, nullptr);

    TVxTriMeshData read{};
    ASSERT_EQ(VxTriMesh_GetData(copy, &read), kVxSuccess);
    // A duplicate gets its own attribute set with equal values. Reading data from an object, by
    // contrast, hands out the object's own set.
    EXPECT_NE(read.triMeshAttributeSet, meshSet);
    EXPECT_EQ(TestSnapshot(read.triMeshAttributeSet), TestSnapshot(meshSet));
    ASSERT_EQ(read.numTriangleAttributeTypes, 1u);
    const auto* colours = static_cast<const ColorRGB*>(read.triangleAttributeTypes[0].data);
    // The colour under a cleared use flag is copied as well, together with the flag that keeps it
    // from being applied.
    EXPECT_EQ(TestArray(colours[1]), TestArray(kGreen));
    EXPECT_EQ(read.triangleAttributeTypes[0].attributeUseArray[1], 0);
    ASSERT_EQ(read.numEdgeAttributeTypes, 1u);
    EXPECT_EQ(static_cast<const float*>(read.edgeAttributeTypes[0].data)[0], 0.75f);
    ASSERT_EQ(read.numVertexAttributeTypes, 1u);
    EXPECT_EQ(read.vertexAttributeTypes[0].attributeUseArray[3], 0);
    EXPECT_EQ(read.edges[0].triangleIndices[1], 1);
    EXPECT_EQ(TestArray(read.bBox.max), TestArray(Point3D{1, 1, 0}));
    EXPECT_EQ(VxTriMesh_EmptyData(&read), kVxSuccess);
    // One sum checks four counts. They must go back to 0 so that a loop over the emptied record
    // does not touch arrays that are gone.
    EXPECT_EQ(read.numTriangles + read.numEdges + read.numPoints + read.numVertexAttributeTypes, 0u);
    EXPECT_TRUE(read.bBox.isEmpty);

    // The data read from the copy has been emptied by now, so this also shows that emptying it
    // took nothing away from the copy itself.
    for (Object* mesh : {original, copy}) {
        TestGeometryView view({kVxGeometryTypeTriangle});
        EXPECT_EQ(TestSubmitObject(mesh, view), kVxSuccess);
        ExpectMeshTriangles(view);
    }
    VxObject_Dispose(original);
    VxObject_Dispose(copy);
    // With both meshes gone only the test's reference is left; a leaked triangle or merged set
    // that still held the mesh set would raise the count.
    EXPECT_EQ(TestReferenceCount(meshSet), 1);
}

TEST_F(Decomposition, TriMeshGetDataSharesTheMeshSet) {
    Object* meshSet = Set({.ambient = 0.5f});
    TestMeshFixture mesh(meshSet);
    Object* triMesh = VxTriMesh_New(&mesh.data);
    ASSERT_NE(triMesh, nullptr);
    TVxTriMeshData read{};
    ASSERT_EQ(VxTriMesh_GetData(triMesh, &read), kVxSuccess);
    // The set is shared but the points are not: changing the set through this record would change
    // the mesh too, whereas the arrays belong to the caller.
    EXPECT_EQ(read.triMeshAttributeSet, meshSet);
    EXPECT_NE(read.points, mesh.points);
    // The caller has to empty what VxTriMesh_GetData filled in, since the record holds copied
    // arrays and a shared set.
    VxTriMesh_EmptyData(&read);
    VxObject_Dispose(triMesh);
}

// ---------------------------------------------------------------------------
// Classes the renderer cannot draw, and bundles

TEST_F(Decomposition, ClassWithoutDecompositionPostsUnsupportedAndGoesOn) {
    const TVxTriangleData triangle{{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}},
                                   nullptr};
    const TVxLineData line{{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}}, nullptr};
    const TVxPointData point{{0, 0, 0}, nullptr};
    // No class is named, so this renderer draws nothing and each submission has to fall back on
    // decomposition.
    TestGeometryView view;
    // A class that can be neither drawn nor broken down posts an error yet returns success, so
    // code that wants to notice it must look at the error, not at the status.
    EXPECT_EQ(VxTriangle_Submit(&triangle, view.View()), kVxSuccess);
    EXPECT_EQ(TestLastError(), kVxErrorUnsupportedFunctionality);
    EXPECT_EQ(VxLine_Submit(&line, view.View()), kVxSuccess);
    EXPECT_EQ(TestLastError(), kVxErrorUnsupportedFunctionality);
    EXPECT_EQ(VxPoint_Submit(&point, view.View()), kVxSuccess);
    EXPECT_EQ(TestLastError(), kVxErrorUnsupportedFunctionality);
    // A polygon decomposes into triangles, which the renderer cannot draw
    // either: each posts and the submit still succeeds.
    TVxVertex3D vertices[3] = {{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}};
    const TVxPolygonData polygon{3, vertices, nullptr};
    EXPECT_EQ(VxPolygon_Submit(&polygon, view.View()), kVxSuccess);
    EXPECT_EQ(TestLastError(), kVxErrorUnsupportedFunctionality);
    EXPECT_TRUE(view.received.empty());
}

TEST_F(Decomposition, SubmitWithoutAViewLoopIsRefused) {
    const TVxPointData point{{0, 0, 0}, nullptr};
    EXPECT_EQ(VxPoint_Submit(&point, nullptr), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    // A null view is not an object at all, while this one is a proper view that is merely outside
    // a rendering loop; hence the two different errors.
    Object* view = VxView_New();
    EXPECT_EQ(VxPoint_Submit(&point, view), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorViewNotInLoop);
    VxObject_Dispose(view);
}

TEST_F(Decomposition, BundleSubmitsItsMembersInOrder) {
    // The handles are declared outside the block because they are used after the guard has been
    // released.
    Object* bundle;
    Object* triangles[3];
    {
        EiAPIGuard guard;
        bundle = EiGeometryBundle_New();
        for (int i = 0; i < 3; ++i) {
            // Triangle i starts at x = i, so the first corner alone tells which member arrived and
            // in what place.
            const float x = static_cast<float>(i);
            const TVxTriangleData data{{{{x, 0, 0}, nullptr}, {{x + 1, 0, 0}, nullptr}, {{x, 1, 0}, nullptr}},
                                       nullptr};
            triangles[i] = EiTriangle_New(&data);
            EXPECT_EQ(EiGeometryBundle_Add(bundle, triangles[i]), kVxSuccess);
        }
    }
    // One reference is the test's and one the bundle's; adding a member does not take over the
    // caller's reference.
    EXPECT_EQ(TestReferenceCount(triangles[1]), 2);
    TestGeometryView view({kVxGeometryTypeTriangle});
    EXPECT_EQ(TestSubmitObject(bundle, view), kVxSuccess);
    ASSERT_EQ(view.received.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(view.received[i].withObject);
        EXPECT_EQ(view.received[i].vertices[0].point, (std::array<float, 3>{static_cast<float>(i), 0, 0}));
    }
    Object* copy = VxObject_Duplicate(bundle);
    ASSERT_NE(copy, nullptr);
    TestGeometryView copied({kVxGeometryTypeTriangle});
    EXPECT_EQ(TestSubmitObject(copy, copied), kVxSuccess);
    EXPECT_EQ(copied.received.size(), 3u);
    // Duplicating a bundle duplicates its members. If the copy shared the triangles, the count
    // would now be 3.
    EXPECT_EQ(TestReferenceCount(triangles[1]), 2);

    VxObject_Dispose(bundle);
    VxObject_Dispose(copy);
    for (Object* triangle : triangles) {
        // After both bundles are gone the test still owns one reference to each triangle and has
        // to dispose of it itself.
        EXPECT_EQ(TestReferenceCount(triangle), 1);
        VxObject_Dispose(triangle);
    }
}

} // namespace
