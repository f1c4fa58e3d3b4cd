// The exported geometry families through the shared library, where no view
// exists yet: objects are made and read back, and submits are refused.
#include "lib3d/core/Vx.h"
#include "tests/lib3d/core/TestSupport.h"

namespace {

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
    EXPECT_EQ(VxTriMesh_Submit(&mesh, view), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorViewNotInLoop);
    VxObject_Dispose(view);
    triangle.pointIndices[2] = 3;
    EXPECT_EQ(VxTriMesh_SetData(triMesh, &mesh), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    EXPECT_EQ(VxObject_Dispose(triMesh), kVxSuccess);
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
    EXPECT_EQ(VxCone_GetMajorRadius(torus, &radius), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObjectClass);
    EXPECT_EQ(VxTorus_Submit(&data, nullptr), kVxFailure);
    EXPECT_EQ(VxObject_Dispose(torus), kVxSuccess);
    EXPECT_EQ(VxBitmap_GetImageSize(9, 2), 4u);
}

TEST(GeometryApi, FunctionsNeedTheLibrary) {
    const TVxPointData point{{0, 0, 0}, nullptr};
    EXPECT_EQ(VxPoint_New(&point), nullptr);
    EXPECT_EQ(VxGeometry_GetType(nullptr), 0);
}

} // namespace
