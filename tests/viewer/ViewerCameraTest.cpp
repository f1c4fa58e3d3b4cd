// Standard views, fitting, the clip planes, undo texts, and the camera
// manipulations by scripted mouse and key messages, against the formulas.
#include "ViewerTestSupport.h"

#include <cmath>
#include <cstring>

namespace {

using ViewerCamera = ViewerHost;

// For values near one, such as directions and centres. Lengths worked out from the diagonal in
// float arithmetic get the wider 1e-3 at their checks.
constexpr float kTolerance = 1e-4f;

float Distance(const Point3D& a, const Point3D& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST_F(ViewerCamera, TheFrontViewLooksFromPlusZAtTwiceTheWidenedDiagonal) {
    TVxWinViewerObject viewer = Make(0x0002, {0, 0, 200, 100});
    ASSERT_TRUE(Use(viewer, ViewerStream(ViewerBoxMesh(1, 2, 3, 3, 4, 5))));
    // The box is 2 on each side, so its diagonal is the root of 12, about 3.464, and its centre is
    // (2, 3, 4). Widened by a third the diagonal is about 4.619, which puts the camera at z = 4 +
    // 9.238.
    const float d = std::sqrt(12.0f);
    const float g = d * 4.0f / 3.0f;
    const TVxViewAngleAspectCameraData c = Camera(viewer);
    EXPECT_NEAR(c.cameraData.placement.cameraLocation.x, 2, kTolerance);
    EXPECT_NEAR(c.cameraData.placement.cameraLocation.y, 3, kTolerance);
    EXPECT_NEAR(c.cameraData.placement.cameraLocation.z, 4 + 2 * g, 1e-3);
    EXPECT_NEAR(c.cameraData.placement.upVector.y, 1, kTolerance);
    // The camera is 8/3 of the diagonal from the centre. The planes lie 2/3 of the diagonal before
    // and behind the centre, at 6/3 and 10/3.
    EXPECT_NEAR(c.cameraData.range.hither, 2 * d, 1e-3);
    EXPECT_NEAR(c.cameraData.range.yon, 10.0f / 3.0f * d, 1e-3);
    EXPECT_NEAR(c.fov, 1.25 * std::atan(1.0 / 3.0), 1e-5);
    // The number is given beside the formula, so a slip in the formula as written here would show.
    EXPECT_NEAR(c.fov, 0.40219, 1e-5);
    EXPECT_NEAR(c.aspectRatioXToY, 2.0f, kTolerance);
    VxWinViewerDispose(viewer);
}

TEST_F(ViewerCamera, FitPlacesTheCameraOnItsLineOfSightAtEightSeventhsOfTheDiagonal) {
    TVxWinViewerObject viewer = Make(0);
    ASSERT_TRUE(Use(viewer, ViewerCube()));
    TVxViewAngleAspectCameraData c = Camera(viewer);
    // A 3-4-5 triangle: the camera is 50 from the centre, with y / z = 0.75. A fit that keeps the
    // line of sight must keep this ratio while the distance shrinks to about 3.96. The narrow
    // angle set next must be replaced by the fit as well.
    c.cameraData.placement.cameraLocation = {0, 30, 40};
    c.fov = 0.1f;
    SetCamera(viewer, c);
    // Sent to the strip as a command, so the path from the strip to the viewer is tested along
    // with the fit.
    PlatSendMessage(VxWinViewerGetControlStrip(viewer), kPlatMsg_Command, 10000, 0);
    const float d = std::sqrt(12.0f);
    // As the fit leaves it, before the redraw fits the planes to the box.
    c = ViewerCameraAtViewChosen();
    EXPECT_NEAR(Distance(c.cameraData.placement.cameraLocation, {0, 0, 0}), 8.0f / 7.0f * d, 1e-3);
    EXPECT_NEAR(c.cameraData.placement.cameraLocation.y / c.cameraData.placement.cameraLocation.z, 0.75,
                1e-4);
    // The camera stands at 8/7 of the diagonal, and the planes lie 4/7 of it to either side of the
    // centre.
    EXPECT_NEAR(c.cameraData.range.hither, 4.0f / 7.0f * d, 1e-3);
    EXPECT_NEAR(c.cameraData.range.yon, 12.0f / 7.0f * d, 1e-3);
    EXPECT_NEAR(c.fov, 1.25 * std::atan(1.0), 1e-5);
    EXPECT_NEAR(c.fov, 0.98175, 1e-5);
    EXPECT_EQ(ViewerNotices().back().code, kVxWinViewerNotifyViewChosen);
    EXPECT_EQ(ViewerNotices().back().value, 1u);
    char text[64];
    TVxUns32 needed = 0;
    VxWinViewerGetUndoString(viewer, text, sizeof text, &needed);
    EXPECT_STREQ(text, "適切に配置を取り消し");
    VxWinViewerDispose(viewer);
}

TEST_F(ViewerCamera, APointModelIsWidenedBeforeItsDiagonalIsTaken) {
    TVxWinViewerObject viewer = Make(0x0002);
    ASSERT_TRUE(Use(viewer, ViewerStream(ViewerBoxMesh(1, 1, 1, 1, 1, 1))));
    // The point becomes a cube with sides of 0.0002. Unwidened, the diagonal would be 0, and the
    // camera would stand on the point with its near plane at 0.
    const float d = std::sqrt(3.0f) * 0.0002f;
    const TVxViewAngleAspectCameraData c = Camera(viewer);
    EXPECT_NEAR(c.cameraData.placement.cameraLocation.z - 1, 2 * d * 4 / 3, 1e-5);
    EXPECT_GT(c.cameraData.range.hither, 0.0f);
    VxWinViewerDispose(viewer);
}

TEST_F(ViewerCamera, TopAndBottomViewsUseMinusForwardAsUpAndOtherNumbersAreRefused) {
    TVxWinViewerObject viewer = Make(0x0002);
    ASSERT_TRUE(Use(viewer, ViewerCube()));
    // Seen from straight above or below, an up vector along y would be parallel to the line of
    // sight and leave the roll undefined, so views 6 and 7 take -z.
    const struct {
        TVxUns32 view;
        Point3D direction; // of the location from the centre
        Vector3D up;
    } cases[] = {{2, {0, 0, 1}, {0, 1, 0}}, {3, {0, 0, -1}, {0, 1, 0}}, {4, {-1, 0, 0}, {0, 1, 0}},
                 {5, {1, 0, 0}, {0, 1, 0}}, {6, {0, 1, 0}, {0, 0, -1}}, {7, {0, -1, 0}, {0, 0, -1}}};
    for (const auto& c : cases) {
        ASSERT_EQ(VxWinViewerSetCameraView(viewer, c.view), 1) << c.view;
        const TVxCameraPlacement p = Camera(viewer).cameraData.placement;
        // The cube is centred on the origin, so the location divided by its length is the
        // direction itself, whatever distance the view chose.
        const float length = Distance(p.cameraLocation, {0, 0, 0});
        EXPECT_NEAR(p.cameraLocation.x / length, c.direction.x, kTolerance) << c.view;
        EXPECT_NEAR(p.cameraLocation.y / length, c.direction.y, kTolerance) << c.view;
        EXPECT_NEAR(p.cameraLocation.z / length, c.direction.z, kTolerance) << c.view;
        EXPECT_NEAR(p.upVector.y, c.up.y, kTolerance) << c.view;
        EXPECT_NEAR(p.upVector.z, c.up.z, kTolerance) << c.view;
    }
    for (TVxUns32 bad : {0u, 1u, 8u, 100u}) {
        EXPECT_EQ(VxWinViewerSetCameraView(viewer, bad), 0) << bad;
    }
    VxWinViewerDispose(viewer);
}

TEST_F(ViewerCamera, UndoTextsFollowTheLastChangeAndAShortBufferGetsATerminatedText) {
    TVxWinViewerObject viewer = Make(0);
    ASSERT_TRUE(Use(viewer, ViewerCube()));
    TVxUns32 needed = 0;
    EXPECT_EQ(VxWinViewerGetUndoString(viewer, nullptr, 0, &needed), 0); // nothing to undo yet
    ASSERT_EQ(VxWinViewerSetCurrentButton(viewer, 8), 1);
    // 0x25 is the left arrow key. The answer 0 means the key was used.
    EXPECT_EQ(PlatSendMessage(VxWinViewerGetWindow(viewer), kPlatMsg_KeyDown, 0x25, 0), 0);
    // Without a buffer the call just reports the size. It counts bytes and the closing zero: ten
    // characters of three bytes each make 31.
    ASSERT_EQ(VxWinViewerGetUndoString(viewer, nullptr, 0, &needed), 1);
    const std::string text = "カメラ変更を取り消し";
    EXPECT_EQ(needed, text.size() + 1);
    std::string buffer(needed, 'x');
    EXPECT_EQ(VxWinViewerGetUndoString(viewer, buffer.data(), needed, &needed), 1);
    EXPECT_STREQ(buffer.c_str(), text.c_str());
    char shortBuffer[8];
    std::memset(shortBuffer, 'x', sizeof shortBuffer);
    EXPECT_EQ(VxWinViewerGetUndoString(viewer, shortBuffer, sizeof shortBuffer, &needed), 0);
    EXPECT_STREQ(shortBuffer, "カメ"); // two whole characters of three bytes fit before the zero
    char longBuffer[64];
    // The longer buffer gets the whole text and yet the answer is 0. In these calls 1 comes back
    // for the exact size or for a size query, so a caller cannot take 0 to mean that nothing was
    // written.
    EXPECT_EQ(VxWinViewerGetUndoString(viewer, longBuffer, sizeof longBuffer, &needed), 0);
    EXPECT_STREQ(longBuffer, text.c_str());
    ASSERT_EQ(VxWinViewerUndo(viewer), 1);
    // Undo goes back a single step: once it is used, there is no text and nothing more to undo.
    EXPECT_EQ(VxWinViewerGetUndoString(viewer, nullptr, 0, &needed), 0);
    EXPECT_EQ(VxWinViewerUndo(viewer), 0);

    const struct {
        TVxUns32 view;
        const char* text;
    } views[] = {
        {2, "正面からのビューを取り消し"}, {7, "下からのビューを取り消し"}, {0, "リセットを取り消し"}};
    for (const auto& v : views) {
        // View 0 is this table's own mark for restoring the view. The view call itself refuses
        // that number.
        ASSERT_EQ(v.view == 0 ? VxWinViewerRestoreView(viewer) : VxWinViewerSetCameraView(viewer, v.view), 1);
        char got[64];
        VxWinViewerGetUndoString(viewer, got, sizeof got, &needed);
        EXPECT_STREQ(got, v.text);
    }
    VxWinViewerDispose(viewer);
}

TEST_F(ViewerCamera, ClipPlanesFollowTheCameraInsideAndFarFromTheBox) {
    TVxWinViewerObject viewer = Make(0x0002);
    ASSERT_TRUE(Use(viewer, ViewerCube()));
    const float d = std::sqrt(12.0f);
    TVxViewAngleAspectCameraData c = Camera(viewer);
    // The camera is inside the box, 0.5 from its centre. The near plane would come out at 0.5 -
    // 7.10, behind the camera, so it is held at a thousandth of the diagonal, about 0.0035.
    c.cameraData.placement.cameraLocation = {0.5f, 0, 0};
    SetCamera(viewer, c);
    // The planes are fitted during the redraw, so the camera has to be read after it. The ranges
    // still held in c are stale and get replaced.
    ASSERT_EQ(VxWinViewerDraw(viewer), 1);
    EXPECT_NEAR(Camera(viewer).cameraData.range.hither, 0.001f * d, 1e-6);
    EXPECT_NEAR(Camera(viewer).cameraData.range.yon, 0.5f + 2.05f * d, 1e-4);
    c.cameraData.placement.cameraLocation = {0, 0, 100};
    SetCamera(viewer, c);
    ASSERT_EQ(VxWinViewerDraw(viewer), 1);
    // 100 - 7.10, about 92.90: far outside the box the near plane moves out with the camera.
    EXPECT_NEAR(Camera(viewer).cameraData.range.hither, 100 - 2.05f * d, 1e-3);
    VxWinViewerDispose(viewer);

    // A flat model is one wider on each side of its flat axis.
    TVxWinViewerObject flat = Make(0x0002);
    ASSERT_TRUE(Use(flat, ViewerStream(ViewerBoxMesh(-1, -1, 0, 1, 1, 0))));
    c = Camera(flat);
    c.cameraData.placement.cameraLocation = {0, 0, 50};
    SetCamera(flat, c);
    ASSERT_EQ(VxWinViewerDraw(flat), 1);
    // Widened, the flat box measures 2 by 2 by 2, and the near plane is at about 42.90. Taken as
    // it is, its diagonal would be the root of 8 and the plane at about 44.20, which the tolerance
    // tells apart.
    EXPECT_NEAR(Camera(flat).cameraData.range.hither, 50 - 2.05f * std::sqrt(12.0f), 1e-3);
    VxWinViewerDispose(flat);
}

// Manipulation by scripted messages.
class ViewerDrag : public ViewerHost {
protected:
    void SetUp() override {
        // The base is set up first and torn down last, so the viewer lives wholly within it. If
        // the model cannot be loaded, the fatal check keeps the test body from running.
        ViewerHost::SetUp();
        // The pane is square and 200 wide, so the aspect ratio is 1, and the pixel distances in
        // the tests read easily as shares of the pane.
        viewer = Make(0x0002, {0, 0, 200, 200});
        window = VxWinViewerGetWindow(viewer);
        ASSERT_TRUE(Use(viewer, ViewerCube()));
    }
    void TearDown() override {
        VxWinViewerDispose(viewer);
        ViewerHost::TearDown();
    }
    void Press(int32_t x, int32_t y) {
        PlatSendMessage(window, kPlatMsg_LButtonDown, kPlatMk_LButton, PlatMakePoint(x, y));
    }
    // Carries the button as held down, so it belongs between a press and a release.
    void Move(int32_t x, int32_t y) {
        PlatSendMessage(window, kPlatMsg_MouseMove, kPlatMk_LButton, PlatMakePoint(x, y));
    }
    // The button is already up when this message is sent, hence no button flag. The answer is
    // handed back for tests that check it.
    PlatLResult Release(int32_t x, int32_t y) {
        return PlatSendMessage(window, kPlatMsg_LButtonUp, 0, PlatMakePoint(x, y));
    }
    TVxWinViewerObject viewer = nullptr;
    PlatWindow* window = nullptr;
};

TEST_F(ViewerDrag, AShiftDragOfHalfThePaneTurnsTheCameraAQuarterAboutOneAxis) {
    // 16 is the Shift key. The viewer looks at the key's state, not at a flag in the mouse
    // message.
    PlatSetAsyncKeyState(16, true);
    const Point3D start = Camera(viewer).cameraData.placement.cameraLocation;
    Press(50, 100);
    Move(150, 100);
    Release(150, 100);
    Point3D end = Camera(viewer).cameraData.placement.cameraLocation;
    EXPECT_NEAR(end.y, start.y, 1e-3);
    // 100 of 200 pixels make 90 degrees, so the whole distance along z is now along x. The sign is
    // left open, since the test is about the amount of the turn.
    EXPECT_NEAR(std::fabs(end.x), start.z, 1e-3); // a quarter turn about y
    EXPECT_NEAR(end.z, 0, 1e-3);

    // Back to the front view, so that the second drag again starts on the z axis, and an x of 0
    // proves there was no turn about y.
    VxWinViewerSetCameraView(viewer, 2);
    Press(100, 100);
    Move(130, 130); // |dy| = |dx|: about x only
    Release(130, 130);
    end = Camera(viewer).cameraData.placement.cameraLocation;
    EXPECT_NEAR(end.x, 0, 1e-3);
    EXPECT_GT(std::fabs(end.y), 0.1f);
    char text[64];
    TVxUns32 needed = 0;
    VxWinViewerGetUndoString(viewer, text, sizeof text, &needed);
    EXPECT_STREQ(text, "回転を取り消し");
}

TEST_F(ViewerDrag, DollyStepsAreClampedAndStopOutsideTheOrbitSphere) {
    VxWinViewerSetCurrentButton(viewer, 16);
    const float start = Camera(viewer).cameraData.placement.cameraLocation.z;
    // Moving the mouse down brings the camera nearer by d (0.991^-50 - 1).
    const float expected = start * (std::pow(0.991f, -50.0f) - 1.0f);
    Press(100, 50);
    Move(100, 100);
    const float after50 = Camera(viewer).cameraData.placement.cameraLocation.z;
    EXPECT_NEAR(start - after50, expected, 1e-3);
    Release(100, 100);
    // The same starting distance as before, so that 80 pixels can be compared directly with the 50
    // above.
    VxWinViewerSetCameraView(viewer, 2);
    Press(100, 20);
    Move(100, 100); // dy = 80 counts as 50
    EXPECT_NEAR(Camera(viewer).cameraData.placement.cameraLocation.z, after50, 1e-4);
    ViewerNotices().clear();
    Move(100, 100); // dy = 0: no move, but undo is saved and the view redrawn
    EXPECT_NEAR(Camera(viewer).cameraData.placement.cameraLocation.z, after50, 1e-4);
    EXPECT_EQ(VxWinViewerGetState(viewer) & 2, 2u);
    for (int i = 0; i < 40; ++i) {
        // Every step is the largest that counts, from y = 150 up to 2100. The positions leave the
        // pane, but the drag goes on until the button is released.
        Move(100, 150 + 50 * i); // always nearer
    }
    // Half the cube's diagonal, the sphere through its corners. The camera must stay outside it
    // however often the mouse moves.
    const float radius = std::sqrt(3.0f);
    EXPECT_GT(Camera(viewer).cameraData.placement.cameraLocation.z, radius);
    Release(100, 100);
}

TEST_F(ViewerDrag, AZoomStepWidensTheAngleAndKeepsTheModelsSize) {
    VxWinViewerSetCurrentButton(viewer, 64);
    const TVxViewAngleAspectCameraData before = Camera(viewer);
    Press(100, 50);
    Move(100, 70);
    Release(100, 70);
    const TVxViewAngleAspectCameraData after = Camera(viewer);
    EXPECT_GT(after.fov, before.fov);
    // Half the height seen at the model's distance. If the angle widens while this product stays
    // the same, the camera has come nearer by just enough to make up for it.
    const float sizeBefore = std::tan(before.fov / 2) * before.cameraData.placement.cameraLocation.z;
    const float sizeAfter = std::tan(after.fov / 2) * after.cameraData.placement.cameraLocation.z;
    EXPECT_NEAR(sizeAfter, sizeBefore, 1e-3);
    // Compared exactly: a zoom moves the camera and must not touch the point it looks at.
    EXPECT_EQ(after.cameraData.placement.pointOfInterest.z, before.cameraData.placement.pointOfInterest.z);
}

TEST_F(ViewerDrag, ATrackballPressOffTheSphereUsesThePlane) {
    const PlatCursorShape* grab = nullptr;
    Press(100, 100); // the centre: on the sphere
    // Read while the button is down, since the cursor tells which kind of drag the press began.
    grab = PlatGetCursor();
    Release(100, 100);
    Press(2, 2); // a corner: off the sphere
    const PlatCursorShape* off = PlatGetCursor();
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->system);
    EXPECT_EQ(off->image.resource, 114);
    EXPECT_EQ(off->image.hotX, 16);
    EXPECT_EQ(off->image.hotY, 15);
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(grab->image.resource, 116);
    // Both points lie on the plane through the centre facing the camera: the
    // turn is about the line of sight, so the camera rolls where it stands.
    const TVxCameraPlacement start = Camera(viewer).cameraData.placement;
    // Seen from the pane's centre, the mouse goes from 45 to about 54 degrees off the vertical. A
    // roll of that size tilts the up vector well past the 0.05 checked below.
    Move(30, 2);
    const TVxCameraPlacement end = Camera(viewer).cameraData.placement;
    EXPECT_NEAR(Distance(start.cameraLocation, end.cameraLocation), 0, 1e-4);
    EXPECT_GT(std::fabs(end.upVector.x - start.upVector.x), 0.05f);
    // A release outside the pane ends the drag and answers 0.
    EXPECT_EQ(VxWinViewerMouseUp(viewer, 500, 500), 0);
}

TEST_F(ViewerDrag, APanKeepsThePickedPointUnderTheMouse) {
    VxWinViewerSetCurrentButton(viewer, 128);
    const TVxViewAngleAspectCameraData before = Camera(viewer);
    Press(100, 100); // the middle of the cube's front face, at z = 1
    Move(120, 100);
    Release(120, 100);
    const TVxViewAngleAspectCameraData after = Camera(viewer);
    // The picked point is on the face at z = 1, so the depth is measured to that face and not to
    // the cube's centre.
    const float depth = before.cameraData.placement.cameraLocation.z - 1;
    const float halfW = std::tan(before.fov / 2) * depth * before.aspectRatioXToY;
    // The pane shows 2 * halfW at this depth over 200 pixels, so 20 pixels are a tenth of it. The
    // camera goes left for a mouse going right, which keeps the point under the mouse.
    EXPECT_NEAR(after.cameraData.placement.cameraLocation.x, -2 * halfW * 20 / 200, 1e-3);
    char text[64];
    TVxUns32 needed = 0;
    VxWinViewerGetUndoString(viewer, text, sizeof text, &needed);
    EXPECT_STREQ(text, "移動を取り消し");
}

TEST_F(ViewerDrag, APanWithoutAHitAnchorsAtTheOrigin) {
    VxWinViewerSetCurrentButton(viewer, 128);
    const TVxViewAngleAspectCameraData before = Camera(viewer);
    Press(10, 10); // beside the cube
    Move(30, 10);
    Release(30, 10);
    const TVxViewAngleAspectCameraData after = Camera(viewer);
    // With nothing hit, the depth runs to the origin, one unit more than to the front face, so the
    // same 20 pixels move the camera a little further.
    const float depth = before.cameraData.placement.cameraLocation.z;
    const float halfW = std::tan(before.fov / 2) * depth * before.aspectRatioXToY;
    EXPECT_NEAR(after.cameraData.placement.cameraLocation.x, -2 * halfW * 20 / 200, 1e-3);
    // The point of interest moves by the same amount as the camera, so the direction of view does
    // not change.
    EXPECT_NEAR(after.cameraData.placement.pointOfInterest.x, -2 * halfW * 20 / 200, 1e-3);
}

TEST_F(ViewerDrag, ABadgePressNeverMovesTheCameraAndItsReleaseShowsTheStrip) {
    VxWinViewerSetFlags(viewer, 0x0003);
    const Point3D start = Camera(viewer).cameraData.placement.cameraLocation;
    ViewerNotices().clear();
    // This point is in the lower left of the pane, on the badge. The press claims the whole drag,
    // so the later move over the model has no effect on the camera.
    Press(30, 180);
    Move(100, 100);
    EXPECT_EQ(Release(100, 100), 0);
    EXPECT_EQ(Distance(Camera(viewer).cameraData.placement.cameraLocation, start), 0.0f);
    // The badge's bit 0x1 is gone and the strip's bit 0x4 is set. The other flags are masked out.
    EXPECT_EQ(VxWinViewerGetFlags(viewer) & 0x5, 0x4u);
    EXPECT_NE(VxWinViewerGetControlStrip(viewer), nullptr);
    EXPECT_EQ(Codes().back(), kVxWinViewerNotifyStripShown);
}

TEST_F(ViewerDrag, BrightnessKeysStopAtOneAndAtZero) {
    // Reads the brightnesses in the group's order, so an index means the same light on each call.
    // The group and the lights are references the caller has to dispose of.
    auto brightnesses = [&] {
        std::vector<float> values;
        TVxGroupObject lights = nullptr;
        VxView_GetLightGroup(VxWinViewerGetView(viewer), &lights);
        TVxGroupPosition position = nullptr;
        for (VxGroup_GetFirstPosition(lights, &position); position != nullptr;
             VxGroup_GetNextPosition(lights, &position)) {
            TVxObject light = nullptr;
            VxGroup_GetPositionObject(lights, position, &light);
            float b = 0;
            VxLight_GetBrightness(light, &b);
            values.push_back(b);
            VxObject_Dispose(light);
        }
        VxObject_Dispose(lights);
        return values;
    };
    ASSERT_EQ(brightnesses().size(), 4u);
    // The answer 1 marks a key that was not used, unlike the arrow key's 0 above.
    EXPECT_EQ(PlatSendMessage(window, kPlatMsg_KeyDown, 'D', 0), 1); // no Ctrl
    PlatSetAsyncKeyState(17, true);
    for (int i = 0; i < 20; ++i) {
        PlatSendMessage(window, kPlatMsg_KeyDown, 'B', 0);
    }
    // Exact, since the last step must land on the limit itself and not on a sum close to it.
    EXPECT_EQ(brightnesses()[0], 1.0f);
    EXPECT_EQ(brightnesses()[3], 1.0f);
    // More presses than on the way up, since rounding can leave a tiny rest that takes one more
    // step to clear, as the next test shows.
    for (int i = 0; i < 25; ++i) {
        PlatSendMessage(window, kPlatMsg_KeyDown, 'D', 0);
    }
    EXPECT_EQ(brightnesses()[0], 0.0f);
    EXPECT_EQ(brightnesses()[3], 0.0f);
    // The key state is set outside the viewer, so it is put back by hand.
    PlatSetAsyncKeyState(17, false);
}

TEST_F(ViewerDrag, DarkeningTheAmbientLightGoesDownInStepsToZero) {
    PlatSetAsyncKeyState(17, true);
    const float expected[] = {0.25f, 0.2f, 0.15f, 0.1f, 0.05f};
    auto ambient = [&] {
        TVxGroupObject lights = nullptr;
        VxView_GetLightGroup(VxWinViewerGetView(viewer), &lights);
        TVxGroupPosition position = nullptr;
        // The ambient light is the last in the group.
        VxGroup_GetLastPosition(lights, &position);
        TVxObject light = nullptr;
        VxGroup_GetPositionObject(lights, position, &light);
        // Starts at a value no light has, so a failed read cannot pass for darkness.
        float b = -1;
        VxLight_GetBrightness(light, &b);
        VxObject_Dispose(light);
        VxObject_Dispose(lights);
        return b;
    };
    for (float e : expected) {
        PlatSendMessage(window, kPlatMsg_KeyDown, 'D', 0);
        EXPECT_NEAR(ambient(), e, 1e-6);
    }
    PlatSendMessage(window, kPlatMsg_KeyDown, 'D', 0);
    // Steps of 0.05 are not exact in binary, so after 0.05 the sixth press leaves a rest below a
    // millionth instead of 0. The seventh would go below zero and is held at exactly 0.
    EXPECT_GT(ambient(), 0.0f);
    EXPECT_LT(ambient(), 1e-6f);
    PlatSendMessage(window, kPlatMsg_KeyDown, 'D', 0);
    EXPECT_EQ(ambient(), 0.0f);
    PlatSetAsyncKeyState(17, false);
}

} // namespace
