// The WireFrame renderer: its frame, pass and region cycle, the state the
// view feeds it, the device mapping and clip bounds of a region, the
// routine choice by pixel type, the idle check, and the colour packing.
#include "tests/lib3d/view/ViewTestSupport.h"

#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/wireframe/EiWireFrame.h"

namespace {

// Most tests start a frame and then look at the renderer's private state directly. The image is 8
// by 4 pixels of 32 bits, and the expected bounds, offsets and matrix entries below follow from
// that size.
class WireFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.Ok());
        view = VxView_New();
        camera = TestNewCamera();
        // The clear colour is given alpha first, so {1, 0, 0, 1} is opaque blue, read back further
        // down as 0xFF0000FF.
        drawContext = pixels.NewDrawContext(TestDrawContextData({1, 0, 0, 1}));
        ASSERT_EQ(VxView_SetRendererByType(view, kVxRendererTypeWireFrame), kVxSuccess);
        ASSERT_EQ(VxView_SetCamera(view, camera), kVxSuccess);
        ASSERT_EQ(VxView_SetDrawContext(view, drawContext), kVxSuccess);
    }
    // The guard bytes are checked last, so a stray write made while the objects are disposed is
    // caught too.
    void TearDown() override {
        VxObject_Dispose(view);
        VxObject_Dispose(camera);
        VxObject_Dispose(drawContext);
        EXPECT_TRUE(pixels.GuardsIntact());
    }
    // Validates the context now, so that changes to its region stay for
    // the next start (nothing is left for the start to rebuild).
    VxXDrawRegion* Region() {
        TVxUns32 width = 0;
        TVxUns32 height = 0;
        EXPECT_EQ(EiDrawContext_GetWindowSize(drawContext, &width, &height), kVxSuccess);
        EiDrawContext_ClearValidationFlags(drawContext);
        return EiDrawContext_GetDrawRegion(drawContext);
    }
    TVxWireFramePrivate* Private() {
        return static_cast<TVxWireFramePrivate*>(EiView_GetLoopRendererPrivate(view));
    }
    TVxStatus SubmitTriangle() {
        const TVxTriangleData triangle = {{{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}},
                                          nullptr};
        return VxTriangle_Submit(&triangle, view);
    }

    // Declared first, so it is built before the pixmap and destroyed after it, when TearDown has
    // already disposed the objects.
    TestLibrary library;
    TestPixmap pixels{8, 4, kVxPixelTypeRGB32, 32};
    Object* view = nullptr;
    Object* camera = nullptr;
    Object* drawContext = nullptr;
};

TEST_F(WireFrame, ADrawContextWithoutActiveRegionsTakesOnePass) {
    // With no active region the frame still starts, with a null region in the state, and a submit
    // must still succeed. The single pass then ends as done rather than asking for another
    // traversal.
    Region()->isActive = kVxFalse;
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(Private()->state.region, nullptr);
    EXPECT_EQ(SubmitTriangle(), kVxSuccess);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    EXPECT_EQ(pixels.Row(0)[0], 0xA5); // nothing cleared
}

// One pass per active region; the second pass keeps the matrices the first
// one fetched and the update methods changed.
TEST_F(WireFrame, TwoActiveRegionsTakeTwoPassesAndOneFetchOfTheMatrices) {
    VxXDrawRegion* first = Region();
    VxXDrawRegion* second = EiDrawRegion_New(drawContext);
    ASSERT_NE(second, nullptr);
    // The struct copy below overwrites the link that the new region was given, so the link is
    // saved here and put back after the copy.
    VxXDrawRegion* const secondNext = second->next;
    *second = *first;
    second->next = secondNext;
    // The copy also brought over the first region's private pointers. They are reset so that the
    // two regions do not share one renderer record.
    second->rendererPrivate = nullptr;
    second->handedOut = nullptr;
    first->next = second;
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(Private()->state.region, first);
    EXPECT_FALSE(Private()->matricesStale);
    EXPECT_NE(Private()->state.worldToFrustum.value[2][3], 0); // the camera's
    // 42 is a marker. A second fetch of the camera's matrices would overwrite it, so finding it
    // again in the second pass shows that the matrices were kept.
    Private()->state.worldToFrustum.value[0][1] = 42;
    // This one call ends the first region and starts the second. The state therefore already
    // points at the second region before anything is traversed again.
    ASSERT_EQ(VxView_EndRendering(view), kVxViewStatusRetraverse);
    EXPECT_EQ(Private()->state.region, second);
    EXPECT_EQ(Private()->state.worldToFrustum.value[0][1], 42);
    EXPECT_TRUE(first->ended);
    EXPECT_TRUE(second->started);
    ASSERT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    // The frame is over here, so the private data is reached through the view's renderer instead
    // of Private(). The camera and draw context it held for the frame must be null again.
    const auto* wireFrame =
        static_cast<const TVxWireFramePrivate*>(EiRenderer_GetLeafData(EiView_GetData(view)->renderer));
    EXPECT_EQ(wireFrame->camera, nullptr);
    EXPECT_EQ(wireFrame->state.drawContext, nullptr);
}

// The region's pixels are cleared at its start, and the region maps the
// frustum onto its pixels.
TEST_F(WireFrame, ARegionStartClearsItAndMapsTheFrustumOntoItsPixels) {
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    const TVxWireFrameState& state = Private()->state;
    EXPECT_EQ(state.imageBase, pixels.Row(0));
    // The bounds are inclusive pixel positions: 8 columns give 0 to 7 and 4 rows give 0 to 3. The
    // last pair is the depth range, -1 to 0.
    const TVxFloat32 bounds[6] = {0, 7, 0, 3, -1, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(state.clipBounds[i], bounds[i]) << "bound " << i;
    }
    // Device x is 3.5 * x + 3.5, so frustum x from -1 to 1 lands on pixels 0 to 7. Device y is
    // -1.5 * y + 1.5, so the top edge, y = 1, lands on row 0 and y = -1 on row 3. The offsets
    // stand in row 3 of the matrix.
    EXPECT_EQ(state.frustumToDevice.value[0][0], 3.5f);
    EXPECT_EQ(state.frustumToDevice.value[1][1], -1.5f);
    EXPECT_EQ(state.frustumToDevice.value[3][0], 3.5f);
    EXPECT_EQ(state.frustumToDevice.value[3][1], 1.5f);
    TVxUns32 word = 0;
    // Byte 28 of row 3 is pixel 7, the last of the image, so the clear must have reached the far
    // corner.
    memcpy(&word, pixels.Row(3) + 28, 4);
    EXPECT_EQ(word, 0xFF0000FFu); // the clear colour, blue
    EXPECT_EQ(state.routines, &Private()->plain);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
}

TEST_F(WireFrame, AnUnsupportedPixelTypeDrawsNothingAndTheFrameCompletes) {
    VxXDrawRegion* region = Region();
    // 0 and 11 lie just outside the types 1 to 10 that the colour packing test covers. The frame
    // must start and end normally with drawing routines that do nothing, and report the problem as
    // a warning only.
    for (TVxXDevicePixelType type : {0u, 11u}) {
        SCOPED_TRACE(type);
        region->descriptor.pixelType = type;
        ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
        EXPECT_EQ(TestLastWarning(), kVxWarningUnsupportedPixelType);
        EXPECT_STREQ(TestLastWarningText(), "unsupported pixel depth/type");
        EXPECT_EQ(Private()->state.routines->line, &EiWireFrame_NoLine);
        EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    }
}

TEST_F(WireFrame, WithoutACameraTheFrameDoesNotStart) {
    ASSERT_EQ(VxView_SetCamera(view, nullptr), kVxSuccess);
    EXPECT_EQ(VxView_StartRendering(view), kVxFailure);
    // The failed start must leave the view usable: once it has a camera again, the same view
    // starts and completes a frame.
    ASSERT_EQ(VxView_SetCamera(view, camera), kVxSuccess);
    EXPECT_EQ(VxView_StartRendering(view), kVxSuccess);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
}

// The styles and attributes the view sends reach the renderer's state.
TEST_F(WireFrame, UpdatesFollowTheViewState) {
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    TVxWireFramePrivate* wireFrame = Private();
    // No colour has been submitted yet, so this is the value the frame starts with.
    EXPECT_EQ(wireFrame->currentColor.r, 0.5f);
    ASSERT_EQ(VxFillStyle_Submit(kVxFillStylePoints, view), kVxSuccess);
    ASSERT_EQ(VxBackfacingStyle_Submit(kVxBackfacingStyleCulled, view), kVxSuccess);
    ASSERT_EQ(VxOrientationStyle_Submit(kVxOrientationStyleClockwise, view), kVxSuccess);
    const ColorRGB red{1, 0, 0};
    ASSERT_EQ(VxAttribute_Submit(kVxAttributeTypeDiffuseColor, &red, view), kVxSuccess);
    Object* highlight = VxAttributeSet_New();
    ASSERT_EQ(VxHighlightStyle_Submit(highlight, view), kVxSuccess);
    // The state is read only after a primitive has gone through, so the checks hold whether an
    // update arrives at its own submit or just before the drawing.
    ASSERT_EQ(SubmitTriangle(), kVxSuccess);
    EXPECT_EQ(wireFrame->fillStyle, kVxFillStylePoints);
    // The flags are compared as a whole, so a stray extra bit fails the test as well.
    EXPECT_EQ(wireFrame->state.flags, 1u | kEiWireFrameClockwise);
    EXPECT_EQ(wireFrame->currentColor.r, 1);
    EXPECT_EQ(wireFrame->currentColor.g, 0);
    EXPECT_EQ(wireFrame->highlightStyle, highlight);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    // One reference is left, the test's own. A reference taken for the frame must have been given
    // back by its end.
    EXPECT_EQ(EiShared_GetData(highlight)->referenceCount, 1);
    VxObject_Dispose(highlight);
}

// A translation moves the eye point the other way; a flattening one leaves
// a plane to test faces against.
TEST_F(WireFrame, TheLocalToWorldGivesTheBackFaceReferences) {
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    const Vector3D move{1, 2, 0};
    ASSERT_EQ(VxTranslateTransform_Submit(&move, view), kVxSuccess);
    ASSERT_EQ(SubmitTriangle(), kVxSuccess);
    // This is a reference into the live state, so the checks after the second transform see the
    // updated values.
    const TVxWireFrameState& state = Private()->state;
    EXPECT_EQ(state.backFacingMode, kEiWireFrameBackFacingFull);
    // The eye point is kept in local coordinates: the eye at (0, 0, 10) less the move (1, 2, 0)
    // gives (-1, -2, 10).
    EXPECT_NEAR(state.eyePoint.x, -1, 1e-5);
    EXPECT_NEAR(state.eyePoint.y, -2, 1e-5);
    EXPECT_NEAR(state.eyePoint.z, 10, 1e-5);
    EXPECT_EQ(state.localToWorld.value[3][1], 2);
    // A z scale of 0 makes the local to world matrix singular, so the eye cannot be taken back
    // into local space. The mode changes to flat and the failed inversion is reported as a
    // warning.
    const Vector3D flat{1, 1, 0};
    ASSERT_EQ(VxScaleTransform_Submit(&flat, view), kVxSuccess);
    ASSERT_EQ(SubmitTriangle(), kVxSuccess);
    EXPECT_EQ(state.backFacingMode, kEiWireFrameBackFacingFlat);
    EXPECT_EQ(TestLastWarning(), kVxWarningNonInvertibleMatrix);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
}

// The 5000th draw call of a pass asks the host whether to go on.
TEST_F(WireFrame, TheIdleCheckRunsEveryFiveThousandDrawCalls) {
    // The idle method is a lambda without captures, as a plain function pointer needs, so the
    // counter has to be static. It is reset because a static keeps its value when the test is
    // repeated in one process.
    static int asked;
    asked = 0;
    ASSERT_EQ(VxView_SetIdleMethod(
                  view,
                  [](TVxViewObject, const void*) -> TVxStatus {
                      ++asked;
                      return kVxFailure;
                  },
                  nullptr),
              kVxSuccess);
    ASSERT_EQ(VxView_StartRendering(view), kVxSuccess);
    EiAPIGuard guard;
    // Counting from 1 makes one call fewer than the interval, 4999 for 5000, and none of them may
    // ask the host. The next call completes the interval and asks; the refusal makes it return
    // false and the frame end as cancelled.
    for (int i = 1; i < kEiWireFrameIdleInterval; ++i) {
        ASSERT_TRUE(EiWireFrame_IdleCheck(view, Private()));
    }
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(EiWireFrame_IdleCheck(view, Private()));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusCancelled);
}

TEST_F(WireFrame, TheNicknameIsCutToTheSizeAsked) {
    // The x filling proves that the call writes the terminator itself: after the five letters,
    // byte 5 would otherwise still be an x. The size passed does not count the terminator, so the
    // buffer needs one byte more than that size.
    unsigned char buffer[8] = "xxxxxxx";
    TVxUns32 count = 0;
    ASSERT_EQ(EiWireFrame_GetNickNameString(buffer, 5, &count), kVxSuccess);
    EXPECT_EQ(count, 5u);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "Vexel");
    // A null buffer only asks for the length, here all 18 characters, as the size of 100 does not
    // cut it.
    ASSERT_EQ(EiWireFrame_GetNickNameString(nullptr, 100, &count), kVxSuccess);
    EXPECT_EQ(count, 18u);
    char nickName[256];
    ASSERT_EQ(VxRendererClass_GetNickNameString(kVxRendererTypeWireFrame, nickName), kVxSuccess);
    EXPECT_STREQ(nickName, "Vexel 3D Wireframe");
    Object* renderer = VxRenderer_NewFromType(kVxRendererTypeWireFrame);
    EXPECT_EQ(VxRenderer_IsInteractive(renderer), kVxTrue);
    VxObject_Dispose(renderer);
}

// ---------------------------------------------------------------------------
// Colour packing

TEST(WireFramePixels, ColoursPackIntoEveryPixelType) {
    const ColorRGB white{1, 1, 1};
    const ColorRGB black{0, 0, 0};
    const ColorRGB red{1, 0, 0};
    const ColorRGB green{0, 1, 0};
    const ColorRGB half{0.5f, 0.5f, 0.5f};
    const struct {
        TVxXDevicePixelType type;
        TVxUns32 white, black, red, green, half;
    } cases[] = {
        {1, 0xFFFFFFFFu, 0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF808080u},
        {2, 0xFFFFFFFFu, 0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF808080u},
        {3, 0xFFFFFFFFu, 0xFF000000u, 0xFF0000FFu, 0xFF00FF00u, 0xFF808080u},
        {4, 0xFFFFu, 0x8000u, 0xFC00u, 0x83E0u, 0xC210u},
        {5, 0xFFFFu, 0x8000u, 0xFC00u, 0x83E0u, 0xC210u},
        {6, 0xFFFFu, 0, 0xF800u, 0x07E0u, 0x8410u},
        {7, 255, 0, 0, 255, 255},
        {8, 15, 0, 0, 15, 15},
        {9, 3, 0, 0, 3, 3},
        {10, 1, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(EiWireFrame_PackColor(&white, c.type), c.white);
        EXPECT_EQ(EiWireFrame_PackColor(&black, c.type), c.black);
        EXPECT_EQ(EiWireFrame_PackColor(&red, c.type), c.red);
        EXPECT_EQ(EiWireFrame_PackColor(&green, c.type), c.green);
        EXPECT_EQ(EiWireFrame_PackColor(&half, c.type), c.half);
    }
    // Channels are not clamped: each keeps the low bits of its field.
    const ColorRGB over{2, -1, 0};
    // Red is 2 * 255 = 510 = 0x1FE, which keeps 0xFE. Green is -255 plus the rounding half,
    // -254.5, cut to -254, whose low byte is 0x02.
    EXPECT_EQ(EiWireFrame_PackColor(&over, 1), 0xFF000000u | (0xFEu << 16) | (0x02u << 8));
}

TEST(WireFramePixels, SubBytePixelsLieInTheirWordFromTheTopBitDown) {
    const struct {
        TVxUns32 x;
        TVxXDevicePixelType type;
        TVxUns32 offset, shift, mask;
    } cases[] = {
        {9, 8, 4, 24, 0x0F000000u}, {0, 10, 0, 31, 0x80000000u}, {33, 10, 4, 30, 0x40000000u},
        {15, 9, 0, 0, 0x3u},        {7, 8, 0, 0, 0xFu},          {3, 3, 9, 0, 0xFFFFFFu},
        {5, 6, 10, 0, 0xFFFFu},     {2, 1, 8, 0, 0xFFFFFFFFu},   {6, 7, 6, 0, 0xFFu},
    };
    for (const auto& c : cases) {
        const EiWireFramePixelAddress address = EiWireFrame_PixelAddress(c.x, c.type);
        EXPECT_EQ(address.byteOffset, c.offset) << c.x << " of type " << c.type;
        EXPECT_EQ(address.shift, c.shift) << c.x << " of type " << c.type;
        EXPECT_EQ(address.mask, c.mask) << c.x << " of type " << c.type;
    }
}

} // namespace
