// The exported scene leaves and groups through the shared library.
#include "tests/lib3d/core/TestSupport.h"

namespace {

// Drives a transform, an ordered group, a camera and a view through the public Vx calls alone. It
// then checks that a submit is refused twice for different reasons, first because the view is null
// and then because the view has not been put in a rendering loop.
TEST(SceneApi, LeavesAndGroupsWorkThroughTheSharedLibrary) {
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    const Vector3D v = {1, 2, 3};
    TVxObject t = VxTranslateTransform_New(&v);
    ASSERT_NE(t, nullptr);
    Matrix4x4 m;
    ASSERT_EQ(VxTransform_GetMatrix(t, &m), kVxSuccess);
    // The translation sits in the last row of the matrix, so the z of (1, 2, 3) is read at
    // value[3][2].
    EXPECT_EQ(m.value[3][2], 3);
    TVxObject group = VxOrderedDisplayGroup_New();
    ASSERT_NE(VxGroup_AddObject(group, t), nullptr);
    TVxUns32 count = 0;
    EXPECT_EQ(VxGroup_CountObjectsOfType(group, kVxShapeTypeTransform, &count), kVxSuccess);
    EXPECT_EQ(count, 1u);
    const TVxViewAngleAspectCameraData d = {
        {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}}, 1, 1};
    TVxObject camera = VxViewAngleAspectCamera_New(&d);
    EXPECT_EQ(VxCamera_GetWorldToFrustum(camera, &m), kVxSuccess);
    // A submit needs a view, and the view a loop.
    EXPECT_EQ(VxDisplayGroup_Submit(group, nullptr), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    TVxObject view = VxView_New();
    EXPECT_EQ(VxDisplayGroup_Submit(group, view), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorViewNotInLoop);
    for (TVxObject o : {t, group, camera, view}) {
        VxObject_Dispose(o);
    }
}

} // namespace
