// Views, renderers and draw contexts through the shared library: a frame
// rendered into a host pixmap with the built-in renderer, the submits and
// state queries of the exported interface, and a frame under every
// allocation failure.
#include "tests/lib3d/core/TestSupport.h"

#include <cstring>
#include <numbers>
#include <vector>

namespace {

// Draws a one-triangle scene into a four by four host pixmap and checks what the exported calls
// report. The fixture joins a wireframe renderer, a pixmap draw context and the scene's camera in
// one view, and the tests then submit objects to that view between a start and an end call. State
// submitted in a frame is read back from the view, while the sweeps repeat the work with
// allocations failing. The view uses the context and the scene, so it is disposed before both.
struct Scene {
    Scene() {
        const TVxViewAngleAspectCameraData data = {
            {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}},
            std::numbers::pi_v<float> / 2,
            1};
        camera = VxViewAngleAspectCamera_New(&data);
        group = VxDisplayGroup_New();
        const Vector3D move{1, 0, 0};
        Object* translate = VxTranslateTransform_New(&move);
        Object* fill = VxFillStyle_New(kVxFillStyleEdges);
        const TVxTriangleData triangle = {{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}},
                                          nullptr};
        Object* shape = VxTriangle_New(&triangle);
        // The order of adding matters: the translation comes before the triangle, so it moves the
        // triangle from x 0..1 to x 1..2.
        for (Object* o : {translate, fill, shape}) {
            VxGroup_AddObject(group, o);
            // The group keeps its own reference, so disposing here drops the creator's one and the
            // objects live until the group goes.
            VxObject_Dispose(o);
        }
    }
    ~Scene() {
        VxObject_Dispose(camera);
        VxObject_Dispose(group);
    }
    Object* camera = nullptr;
    Object* group = nullptr;
};

class ViewApi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.Ok());
        PixmapDrawContextData data{};
        data.drawContextData.clearImageMethod = kVxClearMethodWithColor;
        data.drawContextData.clearImageColor = {1, 1, 1, 1};
        // A row is 8 bytes, four pixels of 16 bits, so the four rows fill exactly the 16 elements
        // of memory.
        data.pixmap = {memory.data(), 4, 4, 8, 16, kVxPixelTypeRGB16_565, kVxEndianLittle, kVxEndianLittle};
        drawContext = VxPixmapDrawContext_New(&data);
        view = VxView_New();
        ASSERT_EQ(VxView_SetRendererByType(view, kVxRendererTypeWireFrame), kVxSuccess);
        ASSERT_EQ(VxView_SetDrawContext(view, drawContext), kVxSuccess);
        ASSERT_EQ(VxView_SetCamera(view, scene.camera), kVxSuccess);
    }
    void TearDown() override {
        VxObject_Dispose(view);
        VxObject_Dispose(drawContext);
    }

    // Declared first so that the library is up before Scene creates its objects and is still there
    // when Scene disposes them, since members are destroyed in reverse order.
    TestLibrary library;
    // The fill value differs from the clear colour, so a pixel that the clear missed shows up.
    std::vector<TVxUns16> memory = std::vector<TVxUns16>(16, 0x1234);
    Scene scene;
    Object* drawContext = nullptr;
    Object* view = nullptr;
};

TEST_F(ViewApi, AFrameClearsThePixmapAndFollowsTheSubmittedState) {
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    for (TVxUns16 pixel : memory) {
        // Nothing has been submitted yet, so the clear belongs to starting the frame. White gives
        // 0xF800 for red, 0x07C0 for green and 0x001F for blue, 0xFFDF together: green's lowest
        // bit stays 0.
        EXPECT_EQ(pixel, 0xFFDF);
    }
    Object* style = VxFillStyle_New(kVxFillStylePoints);
    Object* shader = VxPhongIllumination_New();
    EXPECT_EQ(VxStyle_Submit(style, view), kVxSuccess);
    EXPECT_EQ(VxShader_Submit(shader, view), kVxSuccess);
    // Starts with a value other than the submitted one, so a getter that succeeds without writing
    // is noticed.
    TVxFillStyle fill = kVxFillStyleFilled;
    ASSERT_EQ(VxView_GetFillStyleState(view, &fill), kVxSuccess);
    EXPECT_EQ(fill, kVxFillStylePoints);
    // A shader is a valid object but not a style, so the style submit has to refuse it.
    EXPECT_EQ(VxStyle_Submit(shader, view), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidObject);
    ASSERT_EQ(VxPush_Submit(view), kVxSuccess);
    const Vector3D move{0, 3, 0};
    ASSERT_EQ(VxTranslateTransform_Submit(&move, view), kVxSuccess);
    Matrix4x4 m;
    ASSERT_EQ(VxView_GetLocalToWorldMatrixState(view, &m), kVxSuccess);
    // Translations sit in the fourth row of the matrix, so a move of 3 along y is read at [3][1];
    // the pop below brings back the 0 from before the push.
    EXPECT_EQ(m.value[3][1], 3);
    ASSERT_EQ(VxPop_Submit(view), kVxSuccess);
    ASSERT_EQ(VxView_GetLocalToWorldMatrixState(view, &m), kVxSuccess);
    EXPECT_EQ(m.value[3][1], 0);
    EXPECT_EQ(VxDisplayGroup_Submit(scene.group, view), kVxSuccess);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    EXPECT_EQ(VxView_Sync(view), kVxSuccess);
    VxObject_Dispose(style);
    VxObject_Dispose(shader);
}

TEST_F(ViewApi, TheBoundingBoxOfTheSceneComesThroughTheExports) {
    ASSERT_EQ(VxView_StartBoundingBox(view, kVxComputeBoundsExact), kVxSuccess);
    ASSERT_EQ(VxDisplayGroup_Submit(scene.group, view), kVxSuccess);
    BoundingBox box{};
    ASSERT_EQ(VxView_EndBoundingBox(view, &box), kVxViewStatusDone);
    // The triangle spans 0..1 in x and y, and the group's translation adds 1 to x only, which
    // gives x 1..2 and a largest y of 1.
    EXPECT_EQ(box.min.x, 1);
    EXPECT_EQ(box.max.x, 2);
    EXPECT_EQ(box.max.y, 1);
}

// Whatever allocation fails, the frame fails cleanly, nothing leaks, and the
// draw context is free for the next frame.
TEST_F(ViewApi, AFrameSurvivesEveryAllocationFailure) {
    TestSweepAllocationFailures([&] {
        const bool started = VxView_StartRendering(view) == kVxSuccess;
        // The && keeps the submit and the end from running on a frame that did not start.
        const bool submitted = started && VxDisplayGroup_Submit(scene.group, view) == kVxSuccess;
        // Depends on started alone, so a frame whose submit failed is still ended and does not
        // stay open for the next round.
        const bool ended = started && VxView_EndRendering(view) == kVxViewStatusDone;
        VxView_Sync(view);
        return started && submitted && ended;
    });
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
}

TEST_F(ViewApi, NewViewsAndContextsSurviveEveryAllocationFailure) {
    TestSweepAllocationFailures([&] {
        Object* made = VxView_New();
        PixmapDrawContextData data{};
        data.pixmap = {memory.data(), 4, 4, 8, 16, kVxPixelTypeRGB16_565, kVxEndianLittle, kVxEndianLittle};
        // One byte per row covers the four mask pixels. The array lives in the lambda, and the
        // context using it is disposed before the lambda returns.
        TVxUns8 bits[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        data.drawContextData.mask = Bitmap{bits, 4, 4, 1, 0};
        data.drawContextData.maskState = kVxTrue;
        Object* context = VxPixmapDrawContext_New(&data);
        Object* renderer = VxRenderer_NewFromType(kVxRendererTypeWireFrame);
        // All three creations are tried even when an earlier one failed, so the loop below must
        // skip the null ones and dispose the rest.
        const bool ok = made != nullptr && context != nullptr && renderer != nullptr;
        for (Object* o : {made, context, renderer}) {
            if (o != nullptr) {
                VxObject_Dispose(o);
            }
        }
        return ok;
    });
}

} // namespace
