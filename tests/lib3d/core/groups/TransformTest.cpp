// Transforms: their matrices, the view's transform slot and the matrices
// derived from it.
#include "tests/lib3d/core/groups/GroupTestSupport.h"

#include <cstring>
#include <numbers>

namespace {

// Checks transforms in two ways: by the matrix that an object gives, and by where a view places
// points once transforms have been submitted to it. The later submit acts on a point first, so a
// chain is read from its last submit back to its first. Further tests ask the view for matrices
// derived from its state, which need an invertible matrix or a camera, and look at the flags and
// renderer calls that result. The fixture's view is already in a pass when a test begins; a test
// that wants a clean matrix or a changed camera calls StartPass again.
constexpr TVxFloat32 kHalfPi = std::numbers::pi_v<float> / 2;

using Transforms = SceneTest;

TEST_F(Transforms, TranslateThenScaleActsScaleFirst) {
    const Vector3D translate = {1, 2, 3};
    const Vector3D scale = {2, 2, 2};
    TVxObject t = VxTranslateTransform_New(&translate);
    TVxObject s = VxScaleTransform_New(&scale);
    ASSERT_EQ(VxTransform_Submit(t, view.Handle()), kVxSuccess);
    ASSERT_EQ(VxTransform_Submit(s, view.Handle()), kVxSuccess);
    // Scale first: (1, 0, 0) becomes (2, 0, 0), and adding (1, 2, 3) gives (3, 2, 3). The other
    // order would give (4, 4, 6).
    EXPECT_POINT_NEAR(Placed({1, 0, 0}), 3, 2, 3);
    VxObject_Dispose(t);
    VxObject_Dispose(s);
}

// One leaf with a point before and after it. make is a plain function pointer, so the lambdas in
// the table can't capture anything; the caller disposes of what they return.
struct LeafCase {
    const char* name;
    TVxObject (*make)();
    Point3D in;
    Point3D out;
};

const LeafCase kLeafCases[] = {
    {"RotateZ",
     [] {
         // A positive angle about z carries the x axis onto the y axis. The next two entries
         // follow the same cycle: y onto z about x, and z onto x about y.
         const TVxRotateTransformData d = {kVxAxisZ, kHalfPi};
         return VxRotateTransform_New(&d);
     },
     {1, 0, 0},
     {0, 1, 0}},
    {"RotateX",
     [] {
         const TVxRotateTransformData d = {kVxAxisX, kHalfPi};
         return VxRotateTransform_New(&d);
     },
     {0, 1, 0},
     {0, 0, 1}},
    {"RotateY",
     [] {
         const TVxRotateTransformData d = {kVxAxisY, kHalfPi};
         return VxRotateTransform_New(&d);
     },
     {0, 0, 1},
     {1, 0, 0}},
    {"RotateAboutPoint",
     [] {
         // Relative to the centre (1, 1, 0) the point is (1, 0, 0). The quarter turn makes that
         // (0, 1, 0), and adding the centre back gives (1, 2, 0).
         const TVxRotateAboutPointTransformData d = {kVxAxisZ, kHalfPi, {1, 1, 0}};
         return VxRotateAboutPointTransform_New(&d);
     },
     {2, 1, 0},
     {1, 2, 0}},
    {"RotateAboutAxis",
     [] {
         // The same turn given by an origin and a direction. The point's height of 5 lies along
         // the axis, so it must come through unchanged.
         const TVxRotateAboutAxisTransformData d = {{1, 1, 0}, {0, 0, 1}, kHalfPi};
         return VxRotateAboutAxisTransform_New(&d);
     },
     {2, 1, 5},
     {1, 2, 5}},
    {"Quaternion",
     [] {
         // The scalar part comes first. Read as the last member, it would make this a turn about
         // x, which leaves (1, 0, 0) where it is.
         const Quaternion q = {std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)}; // a quarter turn about z
         return VxQuaternionTransform_New(&q);
     },
     {1, 0, 0},
     {0, 1, 0}},
    {"Matrix",
     [] {
         Matrix4x4 m;
         VxMatrix4x4_SetTranslate(&m, 0, 0, 7);
         return VxMatrixTransform_New(&m);
     },
     {1, 2, 3},
     {1, 2, 10}},
    {"Scale",
     [] {
         // The negative factor mirrors y, so a leaf that dropped the sign would fail.
         const Vector3D v = {1, -2, 3};
         return VxScaleTransform_New(&v);
     },
     {1, 1, 1},
     {1, -2, 3}},
    {"Reset", [] { return VxResetTransform_New(); }, {4, 5, 6}, {4, 5, 6}},
};

TEST_F(Transforms, EveryLeafPlacesItsPointWhereItsMatrixSays) {
    for (const LeafCase& c : kLeafCases) {
        SCOPED_TRACE(c.name);
        TVxObject transform = c.make();
        ASSERT_NE(transform, nullptr);
        Matrix4x4 m;
        ASSERT_EQ(VxTransform_GetMatrix(transform, &m), kVxSuccess);
        Point3D out;
        VxPoint3D_Transform(&c.in, &m, &out);
        EXPECT_POINT_NEAR(out, c.out.x, c.out.y, c.out.z);
        // Starts from a fresh matrix; otherwise the transforms of the earlier cases would pile up
        // in the view.
        view.StartPass();
        ASSERT_EQ(VxTransform_Submit(transform, view.Handle()), kVxSuccess);
        EXPECT_POINT_NEAR(Placed(c.in), c.out.x, c.out.y, c.out.z);
        VxObject_Dispose(transform);
    }
}

TEST_F(Transforms, TypeIsTheLeafType) {
    const TVxRotateAboutAxisTransformData d = {{0, 0, 0}, {0, 0, 1}, 1};
    TVxObject transform = VxRotateAboutAxisTransform_New(&d);
    // One handle answers at two levels: its leaf type here, and the type that all transforms share
    // as shapes below.
    EXPECT_EQ(VxTransform_GetType(transform), kVxTransformTypeRotateAboutAxis);
    EXPECT_EQ(VxShape_GetType(transform), kVxShapeTypeTransform);
    VxObject_Dispose(transform);
}

TEST_F(Transforms, BadAxisIsRefusedWhenTheMatrixIsNeeded) {
    const TVxRotateTransformData d = {kVxAxisX, 1};
    TVxObject rotate = VxRotateTransform_New(&d);
    // The setter accepts an axis that doesn't exist. The error comes only when something needs the
    // matrix, so both GetMatrix and Submit have to be ready to fail.
    EXPECT_EQ(VxRotateTransform_SetAxis(rotate, 3), kVxSuccess);
    Matrix4x4 m;
    EXPECT_EQ(VxTransform_GetMatrix(rotate, &m), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    EXPECT_EQ(VxTransform_Submit(rotate, view.Handle()), kVxFailure);

    // Creation doesn't check the axis either; the object exists, and its matrix is what gets
    // refused.
    const TVxRotateAboutPointTransformData p = {7, 1, {0, 0, 0}};
    TVxObject aboutPoint = VxRotateAboutPointTransform_New(&p);
    EXPECT_EQ(VxTransform_GetMatrix(aboutPoint, &m), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    VxObject_Dispose(rotate);
    VxObject_Dispose(aboutPoint);
}

TEST_F(Transforms, SettersStoreWithoutMarkingEdited) {
    const Vector3D v = {1, 2, 3};
    TVxObject t = VxTranslateTransform_New(&v);
    const TVxUns32 edit = VxShared_GetEditIndex(t);
    const Vector3D w = {4, 5, 6};
    EXPECT_EQ(VxTranslateTransform_Set(t, &w), kVxSuccess);
    Vector3D got;
    EXPECT_EQ(VxTranslateTransform_Get(t, &got), kVxSuccess);
    EXPECT_EQ(got.z, 6);
    // The new value is in place, yet the index hasn't moved, so the edit index can't be used to
    // notice a changed transform.
    EXPECT_EQ(VxShared_GetEditIndex(t), edit);
    VxObject_Dispose(t);
}

TEST_F(Transforms, LeafSetterRefusesAnotherLeaf) {
    const Vector3D v = {1, 2, 3};
    TVxObject scale = VxScaleTransform_New(&v);
    Matrix4x4 m;
    VxMatrix4x4_SetIdentity(&m);
    EXPECT_EQ(VxMatrixTransform_Set(scale, &m), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    Vector3D got;
    // The refused call must leave the scale's own data alone.
    VxScaleTransform_Get(scale, &got);
    EXPECT_EQ(got.x, 1);
    VxObject_Dispose(scale);
}

TEST_F(Transforms, ResetAndPopRestoreTheOuterMatrix) {
    const Vector3D v = {1, 0, 0};
    // This form takes the data directly, so there is no object to dispose of.
    ASSERT_EQ(VxTranslateTransform_Submit(&v, view.Handle()), kVxSuccess);
    ASSERT_EQ(EiView_PushState(view.Handle()), kVxSuccess);
    const Vector3D w = {0, 5, 0};
    ASSERT_EQ(VxTranslateTransform_Submit(&w, view.Handle()), kVxSuccess);
    EXPECT_POINT_NEAR(Placed({0, 0, 0}), 1, 5, 0);
    // Reset replaces the whole matrix of the inner level, including what it took over from the
    // outer one: (1, 5, 0) goes to (0, 0, 0). The outer level isn't touched, so the pop brings (1,
    // 0, 0) back.
    ASSERT_EQ(VxResetTransform_Submit(view.Handle()), kVxSuccess);
    EXPECT_POINT_NEAR(Placed({0, 0, 0}), 0, 0, 0);
    ASSERT_EQ(EiView_PopState(view.Handle()), kVxSuccess);
    EXPECT_POINT_NEAR(Placed({0, 0, 0}), 1, 0, 0);
}

TEST_F(Transforms, SingularLocalToWorldHasNoInverse) {
    // A factor of 0 flattens y, so the matrix has a zero determinant.
    const Vector3D flat = {1, 0, 1};
    ASSERT_EQ(VxScaleTransform_Submit(&flat, view.Handle()), kVxSuccess);
    Matrix4x4 m;
    EXPECT_EQ(EiView_GetWorldToLocalMatrixState(view.Handle(), &m), kVxFailure);
    EXPECT_EQ(EiView_GetLocalToWorldInverseTransposeMatrixState(view.Handle(), &m), kVxFailure);
    // The flag has to stay clear after a failure, or a later request would take the matrix for a
    // finished one.
    EXPECT_EQ(TransformState()->validFlags & kEiTransformValidWorldToLocal, 0u);
}

TEST_F(Transforms, InverseTransposeIsTheTransposedInverse) {
    // Three different factors, so that mixed-up axes would show in the results.
    const Vector3D v = {2, 4, 8};
    ASSERT_EQ(VxScaleTransform_Submit(&v, view.Handle()), kVxSuccess);
    const Vector3D t = {1, 2, 3};
    ASSERT_EQ(VxTranslateTransform_Submit(&t, view.Handle()), kVxSuccess);
    Matrix4x4 inverse, inverseTranspose;
    ASSERT_EQ(EiView_GetWorldToLocalMatrixState(view.Handle(), &inverse), kVxSuccess);
    ASSERT_EQ(EiView_GetLocalToWorldInverseTransposeMatrixState(view.Handle(), &inverseTranspose),
              kVxSuccess);
    // The translation comes first, then the scale: (p + t) * s.
    EXPECT_POINT_NEAR(Placed({0, 0, 0}), 2, 8, 24);
    Point3D back;
    const Point3D placed = {2, 8, 24};
    VxPoint3D_Transform(&placed, &inverse, &back);
    EXPECT_POINT_NEAR(back, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Equal to the last bit, as transposing only moves values. The inverse keeps its
            // translation (-1, -2, -3) in row 3, so the -1 at [3][0] turns up at [0][3] here.
            EXPECT_EQ(inverseTranspose.value[i][j], inverse.value[j][i]);
        }
    }
}

TEST_F(Transforms, CameraDependentMatricesNeedACamera) {
    Matrix4x4 m;
    // No camera has been set on the view, and this matrix can't be made without one.
    EXPECT_EQ(EiView_GetLocalToFrustumMatrixState(view.Handle(), &m), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorCameraNotSet);
}

// The camera stands at z = 10 and looks at the origin, with a quarter-turn view angle and a depth
// range of 1 to 100. The caller owns the returned reference.
TVxObject NewCamera() {
    const TVxViewAngleAspectCameraData d = {
        {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}}, kHalfPi, 1};
    return VxViewAngleAspectCamera_New(&d);
}

// The camera edit takes effect at the next loop, whose transform state
// drops the matrices made with the old camera.
TEST_F(Transforms, LocalToFrustumIsKeptUntilTheCameraIsEdited) {
    TVxObject camera = NewCamera();
    view.SetCamera(camera);
    view.StartPass();
    const Vector3D v = {10, 0, 0};
    ASSERT_EQ(VxTranslateTransform_Submit(&v, view.Handle()), kVxSuccess);
    Matrix4x4 m;
    ASSERT_EQ(EiView_GetLocalToFrustumMatrixState(view.Handle(), &m), kVxSuccess);
    // The local origin lies 10 to the side and 10 in front of the camera. Half of a quarter turn
    // reaches 10 * tan(45 degrees) = 10 there, so x is 1. Depth runs from 0 at distance 1 to -1 at
    // 100, which gives -(100 * 9) / (10 * 99) = -10/11.
    EXPECT_POINT_NEAR(TestProject(m, {0, 0, 0}), 1, 0, -10.0f / 11.0f);
    EXPECT_NE(TransformState()->validFlags & kEiTransformValidLocalToFrustum, 0u);
    Matrix4x4 again;
    ASSERT_EQ(EiView_GetLocalToFrustumMatrixState(view.Handle(), &again), kVxSuccess);
    EXPECT_EQ(memcmp(&m, &again, sizeof(m)), 0);

    const TVxCameraPlacement moved = {{0, 0, 20}, {0, 0, 0}, {0, 1, 0}};
    ASSERT_EQ(VxCamera_SetPlacement(camera, &moved), kVxSuccess);
    view.StartPass();
    // A new pass starts without the earlier translation, so it has to be submitted again.
    ASSERT_EQ(VxTranslateTransform_Submit(&v, view.Handle()), kVxSuccess);
    ASSERT_EQ(EiView_GetLocalToFrustumMatrixState(view.Handle(), &m), kVxSuccess);
    // From z = 20 the view reaches 20 to the side, so the offset of 10 lands at 0.5.
    EXPECT_NEAR(TestProject(m, {0, 0, 0}).x, 0.5f, 1e-5);
    VxObject_Dispose(camera);
}

// The matrix updates of the transform state reach the renderer at the
// flush that comes before the next geometry.
std::vector<const TestRendererCall*> MatrixUpdates(TestView& view) {
    // The pointers lead into the recorder's own list, so they must be used before that list is
    // cleared or grows.
    std::vector<const TestRendererCall*> updates;
    for (const TestRendererCall& call : view.Recorder().calls) {
        if (call.code == kVxXMethodTypeRendererUpdateMatrix) {
            updates.push_back(&call);
        }
    }
    return updates;
}

TEST_F(Transforms, RendererGetsTheMatricesItAsksForInItsOrder) {
    TVxObject camera = NewCamera();
    view.SetCamera(camera);
    view.Use({.matrixMask = 1 | 2 | 4 | 8 | 16 | 32});
    view.StartPass();
    // Drops what the start of the pass recorded, leaving only the updates caused by the
    // translation.
    view.Recorder().Clear();
    const Vector3D v = {1, 2, 3};
    ASSERT_EQ(VxTranslateTransform_Submit(&v, view.Handle()), kVxSuccess);
    ASSERT_EQ(EiView_FlushDirtyState(view.Handle()), kVxSuccess);
    std::vector<TVxInt64> order;
    for (const TestRendererCall* update : MatrixUpdates(view)) {
        order.push_back(update->index);
        EXPECT_TRUE(update->matrix.has_value());
    }
    // The order isn't that of the mask bits: index 5 is sent before 3 and 4.
    EXPECT_EQ(order, (std::vector<TVxInt64>{0, 1, 2, 5, 3, 4}));
    // The z translation sits in the bottom row, as points are row vectors.
    EXPECT_EQ(MatrixUpdates(view)[0]->matrix->value[3][2], 3);

    // A matrix that cannot be had is sent as none.
    view.Use({.matrixMask = 2});
    view.StartPass();
    view.Recorder().Clear();
    // x is flattened, so there is no inverse to send. The submit and the flush still succeed, and
    // the renderer is told with an update that holds no matrix.
    const Vector3D flat = {0, 1, 1};
    ASSERT_EQ(VxScaleTransform_Submit(&flat, view.Handle()), kVxSuccess);
    ASSERT_EQ(EiView_FlushDirtyState(view.Handle()), kVxSuccess);
    ASSERT_EQ(MatrixUpdates(view).size(), 1u);
    EXPECT_FALSE(MatrixUpdates(view)[0]->matrix.has_value());
    VxObject_Dispose(camera);
}

TEST_F(Transforms, SubmitOutsideALoopFails) {
    // The fixture starts with the loop running, so it has to be ended first.
    view.EndLoop();
    const Vector3D v = {1, 2, 3};
    EXPECT_EQ(VxTranslateTransform_Submit(&v, view.Handle()), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorViewNotInLoop);
}

TEST_F(Transforms, DuplicateCopiesTheData) {
    const Vector3D v = {1, 2, 3};
    TVxObject t = VxTranslateTransform_New(&v);
    TVxObject copy = VxObject_Duplicate(t);
    ASSERT_NE(copy, nullptr);
    const Vector3D w = {9, 9, 9};
    // Changing the original after the copy was made shows that the two don't share their data.
    VxTranslateTransform_Set(t, &w);
    Vector3D got;
    VxTranslateTransform_Get(copy, &got);
    EXPECT_EQ(got.x, 1);
    EXPECT_EQ(got.z, 3);
    VxObject_Dispose(t);
    VxObject_Dispose(copy);
}

} // namespace
