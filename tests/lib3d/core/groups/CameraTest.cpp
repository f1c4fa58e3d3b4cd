// Cameras: the matrices of every camera kind on their numeric cases, the
// view port, staleness and edit marking.
#include "tests/lib3d/core/groups/GroupTestSupport.h"

#include <numbers>

namespace {

// Builds cameras of three kinds from data with round numbers and checks their matrices by
// projecting chosen points through them. The view angle and view plane cases share one placement,
// with the eye at (0, 0, 10) looking at the origin, so expected values follow from a distance of
// 10. In the frustum x/w and y/w run from -1 to 1, and z/w from 0 at the hither plane to -1 at the
// yon plane. The other tests cover the edit index, unusable placements, calls on the wrong kind,
// duplicates and the hand-over to the view.
constexpr TVxFloat32 kHalfPi = std::numbers::pi_v<float> / 2;
// The view port starts at the corner (-1, 1) and is 2 wide and 2 high, which is the whole square.
const TVxCameraData kLookingAtOrigin = {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}};

using Cameras = SceneTest;

TVxObject NewViewAngle(TVxFloat32 aspect) {
    // With a right angle as field of view the half extent seen at distance d is d itself, as the
    // tangent of 45 degrees is 1. At the origin, 10 away, that gives 10.
    const TVxViewAngleAspectCameraData d = {kLookingAtOrigin, kHalfPi, aspect};
    return VxViewAngleAspectCamera_New(&d);
}

Matrix4x4 WorldToFrustum(TVxObject camera) {
    Matrix4x4 m;
    EXPECT_EQ(VxCamera_GetWorldToFrustum(camera, &m), kVxSuccess);
    return m;
}

TEST_F(Cameras, ViewAngleCameraWithSquareAspect) {
    TVxObject camera = NewViewAngle(1);
    const Matrix4x4 m = WorldToFrustum(camera);
    EXPECT_NEAR(TestProject(m, {10, 0, 0}).x, 1, 1e-5);
    // At distance d the depth comes to -100 * (d - 1) / (99 * d), so d = 10 gives -900 / 990 =
    // -10/11, d = 1 gives 0 and d = 100 gives -1.
    EXPECT_POINT_NEAR(TestProject(m, {0, 0, 0}), 0, 0, -10.0f / 11.0f);
    EXPECT_NEAR(TestProject(m, {0, 0, 9}).z, 0, 1e-5);    // the hither plane
    EXPECT_NEAR(TestProject(m, {0, 0, -90}).z, -1, 1e-5); // the yon plane
    EXPECT_EQ(VxCamera_GetType(camera), kVxCameraTypeViewAngleAspect);
    VxObject_Dispose(camera);
}

struct AspectCase {
    TVxFloat32 aspect;
    Point3D edgeX; // maps to x/w = 1
    Point3D edgeY; // maps to y/w = 1
};

TEST_F(Cameras, FieldOfViewIsVerticalFromAspectOneUpAndHorizontalBelow) {
    // The angle fixes a half extent of 10 on the shorter side, and the aspect stretches the other:
    // aspect 2 gives 10 * 2 = 20 in x, aspect 0.5 gives 10 / 0.5 = 20 in y.
    const AspectCase cases[] = {
        {2, {20, 0, 0}, {0, 10, 0}},
        {0.5f, {10, 0, 0}, {0, 20, 0}},
        {1, {10, 0, 0}, {0, 10, 0}},
    };
    for (const AspectCase& c : cases) {
        SCOPED_TRACE(c.aspect);
        TVxObject camera = NewViewAngle(c.aspect);
        const Matrix4x4 m = WorldToFrustum(camera);
        EXPECT_NEAR(TestProject(m, c.edgeX).x, 1, 1e-5);
        EXPECT_NEAR(TestProject(m, c.edgeY).y, 1, 1e-5);
        VxObject_Dispose(camera);
    }
}

TEST_F(Cameras, ViewPortShowsItsPartOfTheSquare) {
    TVxObject camera = NewViewAngle(1);
    // (5, 5, 0) lies at x/w = 0.5, y/w = 0.5 of the whole square.
    EXPECT_POINT_NEAR(TestProject(WorldToFrustum(camera), {5, 5, 0}), 0.5f, 0.5f, -10.0f / 11.0f);
    Matrix4x4 viewToFrustumBefore, viewToFrustumAfter;
    ASSERT_EQ(VxCamera_GetViewToFrustum(camera, &viewToFrustumBefore), kVxSuccess);
    // This is the upper right quarter, 0 to 1 in x and y. Its middle (0.5, 0.5) must move to the
    // centre of the frustum.
    const TVxCameraViewPort quarter = {{0, 1}, 1, 1};
    ASSERT_EQ(VxCamera_SetViewPort(camera, &quarter), kVxSuccess);
    EXPECT_POINT_NEAR(TestProject(WorldToFrustum(camera), {5, 5, 0}), 0, 0, -10.0f / 11.0f);
    ASSERT_EQ(VxCamera_GetViewToFrustum(camera, &viewToFrustumAfter), kVxSuccess);
    EXPECT_EQ(memcmp(&viewToFrustumBefore, &viewToFrustumAfter, sizeof(Matrix4x4)), 0);
    VxObject_Dispose(camera);
}

TEST_F(Cameras, OrthographicCameraMapsItsDepthRange) {
    const TVxOrthographicCameraData d = {
        {{{0, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {0, 10}, {{-1, 1}, 2, 2}}, -1, 1, 1, -1};
    // Depth is linear here: the eye is at the origin looking down -z with a range of 0 to 10, so z
    // = -5 gives -5 / 10 = -0.5.
    TVxObject camera = VxOrthographicCamera_New(&d);
    const Matrix4x4 m = WorldToFrustum(camera);
    EXPECT_POINT_NEAR(TestProject(m, {0, 0, -10}), 0, 0, -1);
    EXPECT_POINT_NEAR(TestProject(m, {0, 0, 0}), 0, 0, 0);
    EXPECT_POINT_NEAR(TestProject(m, {1, -1, -5}), 1, -1, -0.5f);
    EXPECT_EQ(VxCamera_GetType(camera), kVxCameraTypeOrthographic);
    VxObject_Dispose(camera);
}

TEST_F(Cameras, ViewPlaneCameraMapsItsWindowOnThePlane) {
    // The view plane lies 5 in front of the eye, at world z = 5; the window
    // is centred at (1, 0.5) on it, 2 wide and 1 high on each side.
    const TVxViewPlaneCameraData d = {kLookingAtOrigin, 5, 2, 1, 1, 0.5f};
    TVxObject camera = VxViewPlaneCamera_New(&d);
    const Matrix4x4 m = WorldToFrustum(camera);
    // In x the window runs from 1 - 2 = -1 to 1 + 2 = 3, and its upper edge is at 0.5 + 1 = 1.5.
    EXPECT_NEAR(TestProject(m, {3, 0, 5}).x, 1, 1e-5);
    EXPECT_NEAR(TestProject(m, {1, 0, 5}).x, 0, 1e-5);
    EXPECT_NEAR(TestProject(m, {-1, 0, 5}).x, -1, 1e-5);
    EXPECT_NEAR(TestProject(m, {0, 1.5f, 5}).y, 1, 1e-5);
    EXPECT_NEAR(TestProject(m, {0, 0, 0}).z, -10.0f / 11.0f, 1e-5);
    EXPECT_EQ(VxCamera_GetType(camera), kVxCameraTypeViewPlane);
    VxObject_Dispose(camera);
}

TEST_F(Cameras, DegeneratePlacementFailsUntilItIsMended) {
    TVxObject camera = NewViewAngle(1);
    // The up vector is parallel to the view direction, so no sideways axis can be derived. The
    // setter still accepts it, and the failure shows when a matrix is asked for.
    const TVxCameraPlacement upAlongView = {{0, 0, 10}, {0, 0, 0}, {0, 0, 1}};
    ASSERT_EQ(VxCamera_SetPlacement(camera, &upAlongView), kVxSuccess);
    Matrix4x4 m;
    EXPECT_EQ(VxCamera_GetWorldToView(camera, &m), kVxFailure);
    EXPECT_EQ(TestLastWarning(), kVxWarningNonInvertibleMatrix);
    EXPECT_EQ(VxCamera_GetWorldToFrustum(camera, &m), kVxFailure);
    // With the eye on the target there is no view direction at all.
    const TVxCameraPlacement onTarget = {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}};
    ASSERT_EQ(VxCamera_SetPlacement(camera, &onTarget), kVxSuccess);
    EXPECT_EQ(VxCamera_GetWorldToView(camera, &m), kVxFailure);
    ASSERT_EQ(VxCamera_SetPlacement(camera, &kLookingAtOrigin.placement), kVxSuccess);
    ASSERT_EQ(VxCamera_GetWorldToView(camera, &m), kVxSuccess);
    Point3D p;
    const Point3D origin = {0, 0, 0};
    VxPoint3D_Transform(&origin, &m, &p);
    EXPECT_POINT_NEAR(p, 0, 0, -10);
    VxObject_Dispose(camera);
}

TEST_F(Cameras, EverySetterMarksTheCameraEdited) {
    TVxObject camera = NewViewAngle(1);
    TVxUns32 edit = VxShared_GetEditIndex(camera);
    EXPECT_NE(edit, 0u);
    // Stores the index it has just read, so each call tells only of edits since the call before
    // it.
    const auto changed = [&] {
        const TVxUns32 now = VxShared_GetEditIndex(camera);
        const bool moved = now != edit;
        edit = now;
        return moved;
    };
    const TVxCameraRange range = {2, 50};
    EXPECT_EQ(VxCamera_SetRange(camera, &range), kVxSuccess);
    EXPECT_TRUE(changed());
    EXPECT_EQ(VxViewAngleAspectCamera_SetAspectRatio(camera, 2), kVxSuccess);
    EXPECT_TRUE(changed());
    EXPECT_EQ(VxViewAngleAspectCamera_SetFOV(camera, 1), kVxSuccess);
    EXPECT_TRUE(changed());
    Matrix4x4 m;
    EXPECT_EQ(VxCamera_GetWorldToFrustum(camera, &m), kVxSuccess);
    // Computing a matrix is a read and must not count as an edit.
    EXPECT_FALSE(changed());
    TVxViewAngleAspectCameraData data;
    ASSERT_EQ(VxViewAngleAspectCamera_GetData(camera, &data), kVxSuccess);
    EXPECT_EQ(data.cameraData.range.yon, 50);
    EXPECT_EQ(data.aspectRatioXToY, 2);
    EXPECT_EQ(data.fov, 1);
    VxObject_Dispose(camera);
}

TEST_F(Cameras, LeafCallsRefuseAnotherCameraKind) {
    TVxObject camera = NewViewAngle(1);
    EXPECT_EQ(VxOrthographicCamera_SetLeft(camera, 5), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    TVxFloat32 aspect = 0;
    EXPECT_EQ(VxViewAngleAspectCamera_GetAspectRatio(camera, &aspect), kVxSuccess);
    EXPECT_EQ(aspect, 1);
    VxObject_Dispose(camera);
}

TEST_F(Cameras, DuplicateHasItsOwnData) {
    TVxObject camera = NewViewAngle(1);
    TVxObject copy = VxObject_Duplicate(camera);
    ASSERT_NE(copy, nullptr);
    VxViewAngleAspectCamera_SetAspectRatio(camera, 3);
    TVxFloat32 aspect = 0;
    VxViewAngleAspectCamera_GetAspectRatio(copy, &aspect);
    EXPECT_EQ(aspect, 1);
    // Had the copy followed the original to aspect 3, the half extent would be 30 and this point
    // would land at 1/3.
    EXPECT_NEAR(TestProject(WorldToFrustum(copy), {10, 0, 0}).x, 1, 1e-5);
    VxObject_Dispose(camera);
    VxObject_Dispose(copy);
}

TEST_F(Cameras, SubmitHandsTheCameraToTheView) {
    TVxObject camera = NewViewAngle(1);
    ASSERT_EQ(EiView_SubmitObject(view.Handle(), camera), kVxSuccess);
    // Comparing the whole list also catches a camera that is handed over twice.
    EXPECT_EQ(HandedTo(kVxXMethodTypeRendererSubmitCamera), std::vector<Object*>{camera});
    VxObject_Dispose(camera);
}

} // namespace
