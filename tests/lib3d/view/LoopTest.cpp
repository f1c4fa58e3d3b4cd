// The view's loop: passes and their statuses, cancel, idle progress, sync and
// end of frame, changes refused during a loop, the camera matrices, and what
// happens to the draw context when a loop fails.
#include "tests/lib3d/view/ViewTestSupport.h"

#include "lib3d/core/math/EiMath.h"

namespace {

constexpr TVxMethodType kStartFrame = kVxXMethodTypeRendererStartFrame;
constexpr TVxMethodType kStartPass = kVxXMethodTypeRendererStartPass;
constexpr TVxMethodType kEndPass = kVxXMethodTypeRendererEndPass;
constexpr TVxMethodType kCancel = kVxXMethodTypeRendererCancel;
constexpr TVxMethodType kUpdateStyle = kVxXMethodTypeRendererUpdateStyle;

class Loops : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.Ok());
        view = VxView_New();
        drawContext = contexts.New();
        Use(recorder);
        ASSERT_EQ(VxView_SetDrawContext(view, drawContext), kVxSuccess);
    }
    void TearDown() override {
        VxObject_Dispose(view);
        VxObject_Dispose(drawContext);
    }
    void Use(TestRenderer& renderer) {
        Object* object = renderer.New();
        ASSERT_EQ(VxView_SetRenderer(view, object), kVxSuccess);
        VxObject_Dispose(object);
    }
    TVxStatus SubmitTriangle() {
        const TVxTriangleData triangle = {{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}},
                                          nullptr};
        return VxTriangle_Submit(&triangle, view);
    }

    TestLibrary library;
    TestRenderer recorder{{.styleUpdates = {kVxStyleTypeFill}}};
    TestDrawContextClass contexts;
    Object* view = nullptr;
    Object* drawContext = nullptr;
};

TEST_F(Loops, EndWithoutStartIsAnError) {
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusError);
    EXPECT_EQ(TestLastError(), kVxErrorViewNotInLoop);
    EXPECT_STREQ(TestLastErrorText(), "EiView_End");
    EXPECT_TRUE(recorder.calls.empty());
}

// Each pass starts with the update methods of the dirty state, then 'rdst';
// the frame start and the draw context's start and end come once.
TEST_F(Loops, EveryPassStartsAfreshAndTheFrameOnce) {
    recorder.endPassResults = {kVxViewStatusRetraverse, kVxViewStatusRetraverse};
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusRetraverse);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusRetraverse);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    EXPECT_EQ(recorder.Count(kStartFrame), 1u);
    EXPECT_EQ(recorder.Count(kStartPass), 3u);
    EXPECT_EQ(recorder.Count(kEndPass), 3u);
    EXPECT_EQ(contexts.counts.validate, 1);
    EXPECT_EQ(contexts.counts.endFrame, 1);
    std::vector<TVxMethodType> starts;
    for (TVxMethodType code : recorder.Codes()) {
        if (code == kUpdateStyle || code == kStartPass || code == kStartFrame) {
            starts.push_back(code);
        }
    }
    EXPECT_EQ(starts, (std::vector<TVxMethodType>{kStartFrame, kUpdateStyle, kStartPass, kUpdateStyle,
                                                  kStartPass, kUpdateStyle, kStartPass}));
}

// A cancel in pass 2 stops every submit short of the renderer; the frame of
// pass 1 is still pending and the next sync ends it.
TEST_F(Loops, CancelInTheSecondPassEndsWithCancelled) {
    int endFrames = 0;
    ASSERT_EQ(VxView_SetEndFrameMethod(
                  view, [](TVxViewObject, void* count) { ++*static_cast<int*>(count); }, &endFrames),
              kVxSuccess);
    recorder.endPassResults = {kVxViewStatusRetraverse};
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    ASSERT_EQ(VxView_EndRendering(view), kVxViewStatusRetraverse);
    ASSERT_EQ(VxView_Cancel(view), kVxSuccess);
    EXPECT_EQ(recorder.Count(kCancel), 1u);
    recorder.Clear();
    EXPECT_EQ(SubmitTriangle(), kVxSuccess);
    EXPECT_EQ(VxPush_Submit(view), kVxSuccess);
    EXPECT_EQ(VxPop_Submit(view), kVxSuccess);
    EXPECT_EQ(VxView_Flush(view), kVxSuccess);
    const BoundingBox box{{0, 0, 0}, {1, 1, 1}, kVxFalse};
    EXPECT_EQ(VxView_IsBoundingBoxVisible(view, &box), kVxFalse);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusCancelled);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(contexts.counts.endFrame, 0);
    EXPECT_EQ(endFrames, 0);
    EXPECT_EQ(VxView_Sync(view), kVxSuccess);
    EXPECT_EQ(recorder.Count(kVxXMethodTypeRendererSync), 1u);
    EXPECT_EQ(endFrames, 1);
}

TEST_F(Loops, ACancelledLoopThatWasNeverEndedIsCleanedUpByTheNextStart) {
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    ASSERT_EQ(VxPush_Submit(view), kVxSuccess);
    ASSERT_EQ(VxView_Cancel(view), kVxSuccess);
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(EiViewState_GetDepth(view), 1u);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
}

// Progress reports (0, final) first, then the values until current reaches
// final; a final of 0 is reported as 1.
TEST_F(Loops, IdleProgressReportsItsStartAndStopsAtTheEnd) {
    struct Report {
        TVxUns32 current, completed;
        bool operator==(const Report&) const = default;
    };
    std::vector<Report> reports;
    const TVxViewIdleProgressMethod record = [](TVxViewObject, const void* list, TVxUns32 current,
                                                TVxUns32 completed) -> TVxStatus {
        static_cast<std::vector<Report>*>(const_cast<void*>(list))->push_back({current, completed});
        return kVxSuccess;
    };
    const auto progress = [this](TVxUns32 current, TVxUns32 completed) {
        EiAPIGuard guard;
        return VxXView_IdleProgress(view, current, completed);
    };
    ASSERT_EQ(VxView_SetIdleProgressMethod(view, record, &reports), kVxSuccess);
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(progress(5, 10), kVxSuccess);
    EXPECT_EQ(progress(10, 10), kVxSuccess);
    EXPECT_EQ(progress(12, 10), kVxSuccess);
    EXPECT_EQ(reports, (std::vector<Report>{{0, 10}, {5, 10}, {10, 10}}));
    reports.clear();
    ASSERT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    ASSERT_EQ(VxView_Sync(view), kVxSuccess);
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(progress(0, 0), kVxSuccess);
    EXPECT_EQ(reports, (std::vector<Report>{{0, 1}}));
    ASSERT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    // Outside any library call the extension entry is refused.
    EXPECT_EQ(VxXView_IdleProgress(view, 1, 2), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorAccessRestricted);
}

TEST_F(Loops, AnIdleMethodThatAnswersZeroCancelsTheLoop) {
    ASSERT_EQ(VxView_SetIdleMethod(
                  view, [](TVxViewObject, const void*) -> TVxStatus { return kVxFailure; }, nullptr),
              kVxSuccess);
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    {
        EiAPIGuard guard;
        EXPECT_EQ(VxXView_IdleProgress(view, 0, 0), kVxFailure);
        EXPECT_EQ(VxXView_IdleProgress(view, 0, 0), kVxSuccess);
    }
    EXPECT_EQ(recorder.Count(kCancel), 1u);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusCancelled);
}

// Renderer and draw-context changes wait for the frame: refused in the first
// pass, and in a later one after the sync it tries first has warned; once the
// frame is pending after the end of a renderer that syncs itself, the change
// syncs and goes through.
TEST_F(Loops, ChangesDuringALoopAreRefused) {
    TestRenderer other;
    Object* renderer = other.New();
    recorder.endPassResults = {kVxViewStatusRetraverse};
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(VxView_SetRenderer(view, renderer), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorViewChangedInLoop);
    EXPECT_STREQ(TestLastErrorText(), "EiView_SetRenderer");
    EXPECT_EQ(VxView_SetDrawContext(view, nullptr), kVxFailure);
    EXPECT_STREQ(TestLastErrorText(), "EiView_SetDrawContext");
    EXPECT_EQ(VxView_SetIdleMethod(view, nullptr, nullptr), kVxFailure);
    EXPECT_STREQ(TestLastErrorText(), "VxView_SetIdleMethod");
    ASSERT_EQ(VxView_EndRendering(view), kVxViewStatusRetraverse);
    EXPECT_EQ(VxView_SetRenderer(view, renderer), kVxFailure);
    EXPECT_EQ(TestLastWarning(), kVxWarningViewInUse);
    EXPECT_STREQ(TestLastWarningText(), "VxView_Sync - View is in use");
    EXPECT_EQ(TestLastError(), kVxErrorViewChangedInLoop);
    ASSERT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    EXPECT_EQ(VxView_SetRenderer(view, renderer), kVxSuccess);
    EXPECT_EQ(recorder.Count(kVxXMethodTypeRendererSync), 1u);
    VxObject_Dispose(renderer);
    EXPECT_EQ(VxView_Sync(view), kVxSuccess);
}

// The camera is needed only to compute a matrix: before any loop there is
// none; once computed, the matrix stays until a loop starts with an edited
// camera.
TEST_F(Loops, CameraMatricesNeedAPassCameraOnlyToBeComputed) {
    Matrix4x4 m;
    EXPECT_EQ(VxView_GetWorldToFrustumMatrixState(view, &m), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorCameraNotSet);
    EXPECT_STREQ(TestLastErrorText(), "Camera not set");
    Object* camera = TestNewCamera();
    ASSERT_EQ(VxView_SetCamera(view, camera), kVxSuccess);
    EXPECT_EQ(VxView_GetWorldToFrustumMatrixState(view, &m), kVxFailure);
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(recorder.Last(kStartPass)->object, camera);
    ASSERT_EQ(VxView_GetWorldToFrustumMatrixState(view, &m), kVxSuccess);
    ASSERT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    Matrix4x4 kept;
    ASSERT_EQ(VxView_GetWorldToFrustumMatrixState(view, &kept), kVxSuccess);
    EXPECT_EQ(memcmp(&m, &kept, sizeof(m)), 0);
    Matrix4x4 frustumToWorld;
    ASSERT_EQ(EiView_GetFrustumToWorld(view, &frustumToWorld), kVxSuccess);
    Matrix4x4 product;
    EiMatrix4x4_Multiply(&m, &frustumToWorld, &product);
    EXPECT_NEAR(product.value[0][0], 1, 1e-4);
    EXPECT_NEAR(product.value[3][2], 0, 1e-4);
    // An edited camera changes the matrices at the next loop.
    const TVxCameraPlacement moved = {{0, 0, 20}, {0, 0, 0}, {0, 1, 0}};
    ASSERT_EQ(VxCamera_SetPlacement(camera, &moved), kVxSuccess);
    ASSERT_EQ(VxView_Sync(view), kVxSuccess);
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    ASSERT_EQ(VxView_GetWorldToFrustumMatrixState(view, &kept), kVxSuccess);
    EXPECT_NE(memcmp(&m, &kept, sizeof(m)), 0);
    ASSERT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    VxObject_Dispose(camera);
}

// A frame start that fails, a validation that fails and a loop that ends in
// error each leave the draw context free for the next start.
TEST_F(Loops, AFailedLoopLeavesTheDrawContextFree) {
    recorder.failAfter[kStartFrame] = 0;
    EXPECT_EQ(VxView_StartRendering(view), kVxFailure);
    recorder.failAfter.clear();
    contexts.counts.failValidate = true;
    EXPECT_EQ(VxView_StartRendering(view), kVxFailure);
    contexts.counts.failValidate = false;
    recorder.endPassResults = {kVxViewStatusError};
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusError);
    ASSERT_EQ(VxView_Sync(view), kVxSuccess);
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    // A context in use by another view is refused without an error.
    Object* second = VxView_New();
    Object* renderer = recorder.New();
    ASSERT_EQ(VxView_SetRenderer(second, renderer), kVxSuccess);
    ASSERT_EQ(VxView_SetDrawContext(second, drawContext), kVxSuccess);
    ASSERT_EQ(VxView_Sync(view), kVxSuccess);
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(VxView_StartRendering(second), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorNone);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    VxObject_Dispose(renderer);
    VxObject_Dispose(second);
}

// Another loop cannot start inside a running one, and a view disposed in
// its loop lets its draw context go.
TEST_F(Loops, LoopsDoNotNestAndADisposedViewFreesItsDrawContext) {
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(VxView_StartBoundingBox(view, kVxComputeBoundsExact), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorViewChangedInLoop);
    EXPECT_EQ(recorder.Count(kCancel), 0u);
    VxObject_Dispose(view);
    view = VxView_New();
    Use(recorder);
    ASSERT_EQ(VxView_SetDrawContext(view, drawContext), kVxSuccess);
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
}

TEST_F(Loops, StartNeedsARendererAndADrawContext) {
    Object* bare = VxView_New();
    EXPECT_EQ(VxView_StartRendering(bare), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorRendererMissing);
    Object* renderer = recorder.New();
    ASSERT_EQ(VxView_SetRenderer(bare, renderer), kVxSuccess);
    EXPECT_EQ(VxView_StartRendering(bare), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorDrawContextMissing);
    EXPECT_STREQ(TestLastErrorText(), "VxView_StartRendering");
    EXPECT_EQ(VxView_Flush(bare), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorViewNotInLoop);
    EXPECT_EQ(VxView_Sync(bare), kVxFailure);
    EXPECT_STREQ(TestLastErrorText(), "VxView_Sync: No Draw Context");
    Matrix4x4 m;
    EXPECT_EQ(VxView_GetFrustumToWindowMatrixState(bare, &m), kVxFailure);
    EXPECT_STREQ(TestLastErrorText(), "Can't get frustum to window matrixwhen no draw context is present.");
    VxObject_Dispose(renderer);
    VxObject_Dispose(bare);
}

// Getters hand out new references; a renderer type set twice is made once.
TEST_F(Loops, SettersTakeReferencesAndGettersHandThemOut) {
    Object* renderer = nullptr;
    ASSERT_EQ(VxView_GetRenderer(view, &renderer), kVxSuccess);
    EXPECT_EQ(VxRenderer_GetType(renderer), recorder.Type());
    VxObject_Dispose(renderer);
    ASSERT_EQ(VxView_SetRendererByType(view, kVxRendererTypeGeneric), kVxSuccess);
    ASSERT_EQ(VxView_GetRenderer(view, &renderer), kVxSuccess);
    ASSERT_EQ(VxView_SetRendererByType(view, kVxRendererTypeGeneric), kVxSuccess);
    Object* again = nullptr;
    ASSERT_EQ(VxView_GetRenderer(view, &again), kVxSuccess);
    EXPECT_EQ(again, renderer);
    VxObject_Dispose(again);
    VxObject_Dispose(renderer);
    EXPECT_EQ(VxView_SetRendererByType(view, VxFourCC("none")), kVxFailure);
    Object* set = nullptr;
    ASSERT_EQ(VxView_GetDefaultAttributeSet(view, &set), kVxSuccess);
    EXPECT_NE(set, nullptr);
    VxObject_Dispose(set);
    ASSERT_EQ(VxView_SetDefaultAttributeSet(view, nullptr), kVxSuccess);
    ASSERT_EQ(VxView_GetDefaultAttributeSet(view, &set), kVxSuccess);
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(VxView_SetCamera(view, drawContext), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
}

} // namespace
