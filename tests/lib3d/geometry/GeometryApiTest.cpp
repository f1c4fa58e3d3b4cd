// The exported geometry families through the shared library, where no view
// exists yet: objects are made and read back, and submits are refused.
#include "lib3d/core/Vx.h"
#include "tests/lib3d/core/TestSupport.h"

namespace {

// Drives the exported geometry calls the way an application would: stack records are turned into
// objects, queried and disposed. Refusals are checked in pairs, the failing status first and then
// the error it leaves in TestLastError. The tests that make objects first open a TestLibrary,
// while the last test runs without one to see the calls fail.
TEST(GeometryApi, ObjectsAreMadeAndSubmitsOutsideAViewLoopAreRefused) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    Point3D points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    TVxTriMeshTriangleData triangle{{0, 1, 2}};
    TVxTriMeshData mesh{};
    mesh.numTriangles = 1;
    mesh.triangles = &triangle;
    mesh.numPoints = 3;
    mesh.points = points;
    Object* triMesh = VxTriMesh_New(&mesh);
    ASSERT_NE(triMesh, nullptr);
    EXPECT_EQ(VxGeometry_GetType(triMesh), kVxGeometryTypeTriMesh);
    EXPECT_EQ(VxTriMesh_Submit(&mesh, nullptr), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    Object* view = VxView_New();
    // A real view gets past the object check that stopped the null one, but no loop was started on
    // it, so the error differs.
    EXPECT_EQ(VxTriMesh_Submit(&mesh, view), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorViewNotInLoop);
    VxObject_Dispose(view);
    // The mesh record points at this triangle, so the edit reaches SetData. With three points the
    // valid indices are 0 to 2, and 3 is one too far.
    triangle.pointIndices[2] = 3;
    EXPECT_EQ(VxTriMesh_SetData(triMesh, &mesh), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    EXPECT_EQ(VxObject_Dispose(triMesh), kVxSuccess);
}

// Each polygonal family is there and knows its type.
TEST(GeometryApi, PolygonalFamiliesAreExported) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    // Shared by three records: the contour and the polyhedron use the first three vertices, the 2
    // by 2 grid needs all four.
    TVxVertex3D vertices[4] = {
        {{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}, {{1, 1, 0}, nullptr}};
    TVxGeneralPolygonContourData contour{3, vertices};
    const TVxGeneralPolygonData polygon{1, &contour, kVxGeneralPolygonShapeHintConvex, nullptr};
    TVxPolyhedronTriangleData face{{0, 1, 2}, kVxPolyhedronEdgeAll, nullptr};
    const TVxPolyhedronData polyhedron{3, vertices, 0, nullptr, 1, &face, nullptr};
    const TVxTriGridData grid{2, 2, vertices, nullptr, nullptr};
    TVxUns8 bits[4] = {0x80};
    const TVxMarkerData marker{{0, 0, 0}, 0, 0, {bits, 1, 1, 1, kVxEndianBig}, nullptr};
    const struct {
        TVxGeometryObject object;
        TVxObjectType type;
    } made[] = {{VxGeneralPolygon_New(&polygon), kVxGeometryTypeGeneralPolygon},
                {VxPolyhedron_New(&polyhedron), kVxGeometryTypePolyhedron},
                {VxTriGrid_New(&grid), kVxGeometryTypeTriGrid},
                {VxMarker_New(&marker), kVxGeometryTypeMarker}};
    for (const auto& entry : made) {
        ASSERT_NE(entry.object, nullptr);
        EXPECT_EQ(VxGeometry_GetType(entry.object), entry.type);
        EXPECT_EQ(VxObject_Dispose(entry.object), kVxSuccess);
    }
}

TEST(GeometryApi, ConicsAreMadeReadAndRefusedThroughTheLibrary) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    const TVxTorusData data{{0, 0, 0}, {0, 0, 0.25f}, {1, 0, 0}, {0, 1, 0}, 1, 0, 1, 0, 1,
                            0,         nullptr,       nullptr};
    Object* torus = VxTorus_New(&data);
    ASSERT_NE(torus, nullptr);
    EXPECT_EQ(VxGeometry_GetType(torus), kVxGeometryTypeTorus);
    TVxFloat32 ratio = 0;
    EXPECT_EQ(VxTorus_GetRatio(torus, &ratio), kVxSuccess);
    EXPECT_EQ(ratio, 1.0f);
    Vector3D radius{};
    // A torus is a valid geometry but not a cone, hence an error about the class rather than the
    // object.
    EXPECT_EQ(VxCone_GetMajorRadius(torus, &radius), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObjectClass);
    EXPECT_EQ(VxTorus_Submit(&data, nullptr), kVxFailure);
    EXPECT_EQ(VxObject_Dispose(torus), kVxSuccess);
    // Nine one-bit pixels need two bytes a row, and two rows make 4.
    EXPECT_EQ(VxBitmap_GetImageSize(9, 2), 4u);
}

// No TestLibrary is made here, so creation gives null, the type is 0 and the setter fails.
TEST(GeometryApi, FunctionsNeedTheLibrary) {
    const TVxPointData point{{0, 0, 0}, nullptr};
    EXPECT_EQ(VxPoint_New(&point), nullptr);
    EXPECT_EQ(VxGeometry_GetType(nullptr), 0);
    EXPECT_EQ(VxTriGrid_SetFacetAttributeSet(nullptr, 0, nullptr), kVxFailure);
}

} // namespace
