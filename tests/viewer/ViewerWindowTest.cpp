// The viewer window: its flags from the window style, the pane, the class
// check, the exports' null handling, the notifications to the parent and the
// window procedure's commands.
#include "ViewerTestSupport.h"
#include "tests/platform/TestGolden.h"

#include <cmath>
#include <sstream>

namespace {

using ViewerWindow = ViewerHost;

// The low 16 bits of the window style hold the flags. A style of 0 stands for the defaults,
// 0x09BE, while 0x0002 is taken as it is.
TEST_F(ViewerWindow, StyleBitsBecomeTheViewerFlags) {
    const struct {
        TVxUns32 style;
        TVxUns32 flags;
    } cases[] = {{0, 0x09BE}, {0x8041, 0x01FF}, {0x0002, 0x0002}};
    for (const auto& c : cases) {
        TVxWinViewerObject viewer = Make(c.style);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(VxWinViewerGetFlags(viewer), c.flags) << c.style;
        VxWinViewerDispose(viewer);
    }
    TVxWinViewerObject viewer = Make(0x0002);
    PlatWindow* window = VxWinViewerGetWindow(viewer);
    const intptr_t style = PlatGetWindowLong(window, kPlatLong_Style);
    // Changing the style behind the viewer's back shows that VxWinViewerGetFlags reads the window
    // and not a stored copy. The upper half is kept, as it holds the window's ordinary style bits.
    PlatSetWindowLong(window, kPlatLong_Style, (style & ~0xFFFF) | 0x0006);
    EXPECT_EQ(VxWinViewerGetFlags(viewer), 0x0006u);
    EXPECT_NE(VxWinViewerGetControlStrip(viewer), nullptr);
    // The extended style has no part in the flags, so they stay 0x0006.
    PlatSetWindowLong(window, kPlatLong_ExStyle, 0x0002);
    EXPECT_EQ(VxWinViewerGetFlags(viewer), 0x0006u);
    // Setting 0 brings back the defaults, just as creating with 0 does, and must leave the upper
    // half of the style alone.
    EXPECT_EQ(VxWinViewerSetFlags(viewer, 0), 1);
    EXPECT_EQ(VxWinViewerGetFlags(viewer), 0x09BEu);
    EXPECT_EQ(PlatGetWindowLong(window, kPlatLong_Style) & ~0xFFFF, style & ~0xFFFF);
    VxWinViewerDispose(viewer);
}

// The bit 0x0800 refuses drops. The defaults contain it, yet a viewer made with 0 starts out
// accepting files, because the caller's own flags decide at creation.
TEST_F(ViewerWindow, DropsFollowTheCallersFlagsUntilAFlagChangeTouchesThem) {
    TVxWinViewerObject viewer = Make(0); // the defaults refuse drops, the caller's 0 did not
    PlatWindow* window = VxWinViewerGetWindow(viewer);
    EXPECT_NE(PlatGetWindowLong(window, kPlatLong_ExStyle) & kPlatWsEx_AcceptFiles, 0);
    // 0x01BE is 0x09BE without 0x0800, so drops stay accepted; putting the bit back below is the
    // change that takes the accept style away.
    VxWinViewerSetFlags(viewer, 0x01BE);
    EXPECT_NE(PlatGetWindowLong(window, kPlatLong_ExStyle) & kPlatWsEx_AcceptFiles, 0);
    VxWinViewerSetFlags(viewer, 0x09BE);
    EXPECT_EQ(PlatGetWindowLong(window, kPlatLong_ExStyle) & kPlatWsEx_AcceptFiles, 0);
    VxWinViewerDispose(viewer);
}

// The flags 0x0002 leave out the strip, so the pane can take the whole window. At 27 rows the
// bounds are not taken up and the pane keeps its starting size of 100 by 100.
TEST_F(ViewerWindow, APaneNeedsMoreThan28RowsAndFollowsTheSize) {
    TVxWinViewerObject viewer = Make(0x0002, {0, 0, 120, 27});
    PlatRect pane{};
    VxWinViewerGetBounds(viewer, &pane);
    EXPECT_EQ(pane.left, 0);
    EXPECT_EQ(pane.top, 0);
    EXPECT_EQ(pane.right, 100);
    EXPECT_EQ(pane.bottom, 100);

    PlatRect bounds{0, 0, 120, 28};
    VxWinViewerSetBounds(viewer, &bounds);
    VxWinViewerGetBounds(viewer, &pane);
    EXPECT_EQ(pane.bottom, 100); // 28 rows are refused
    // 29 rows is the first height accepted. The pane becomes 120 by 29 and the camera's aspect
    // follows, 120 / 29 or about 4.14.
    bounds.bottom = 29;
    VxWinViewerSetBounds(viewer, &bounds);
    VxWinViewerGetBounds(viewer, &pane);
    EXPECT_EQ(pane.right, 120);
    EXPECT_EQ(pane.bottom, 29);
    EXPECT_NEAR(Camera(viewer).aspectRatioXToY, 120.0f / 29.0f, 1e-5);

    // A pure move keeps the pane and the aspect, even when the camera's changed.
    TVxViewAngleAspectCameraData data = Camera(viewer);
    // 3 differs from the pane's own 4.14, so an aspect worked out afresh during the move would
    // show.
    data.aspectRatioXToY = 3;
    SetCamera(viewer, data);
    // 130 - 10 is 120 and 39 - 10 is 29: the same size at another place.
    bounds = {10, 10, 130, 39};
    VxWinViewerSetBounds(viewer, &bounds);
    EXPECT_EQ(Camera(viewer).aspectRatioXToY, 3.0f);
    VxWinViewerDispose(viewer);
}

// The strip's height is measured from its window and not written as a number, so the test holds
// for any strip height. The pane gets the rest of the 200 rows and the full width.
TEST_F(ViewerWindow, TheStripTakesItsHeightFromThePane) {
    TVxWinViewerObject viewer = Make(0, {0, 0, 300, 200});
    PlatRect pane{}, strip{};
    VxWinViewerGetBounds(viewer, &pane);
    ASSERT_TRUE(PlatGetWindowRect(VxWinViewerGetControlStrip(viewer), &strip));
    EXPECT_EQ(pane.bottom, 200 - (strip.bottom - strip.top));
    EXPECT_EQ(pane.right, 300);
    TVxUns32 w = 0, h = 0;
    EXPECT_EQ(VxWinViewerGetDimension(viewer, &w, &h), 1);
    EXPECT_EQ(w, 300u);
    EXPECT_EQ(h, static_cast<TVxUns32>(pane.bottom));
    VxWinViewerDispose(viewer);
}

// The lookup goes by window class: the viewer's window gives its viewer, while the host, the strip
// and a null window give null.
TEST_F(ViewerWindow, OnlyWindowsOfTheClassHaveAViewer) {
    TVxWinViewerObject viewer = Make(0);
    EXPECT_EQ(VxWinViewerGetViewer(VxWinViewerGetWindow(viewer)), viewer);
    const PlatCursorImage* icon = PlatGetClassIcon(VxWinViewerGetWindow(viewer));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->resource, 128);
    EXPECT_EQ(icon->argb.size(), 32u * 32u);
    EXPECT_EQ(PlatGetClassLong(VxWinViewerGetWindow(viewer), kPlatClassLong_Style), kPlatClassStyle_OwnDC);
    EXPECT_EQ(VxWinViewerGetViewer(host), nullptr);
    EXPECT_EQ(VxWinViewerGetViewer(VxWinViewerGetControlStrip(viewer)), nullptr);
    EXPECT_EQ(VxWinViewerGetViewer(nullptr), nullptr);
    // A window created straight from the class name, without VxWinViewerNew, gets a viewer too,
    // and here it goes away by destroying the window.
    PlatWindow* direct =
        PlatCreateWindowEx(0, "VX3DViewpaneWindow", "", kPlatWs_Child, 0, 0, 50, 50, host, 3, nullptr);
    ASSERT_NE(direct, nullptr);
    EXPECT_NE(VxWinViewerGetViewer(direct), nullptr);
    PlatDestroyWindow(direct);
    VxWinViewerDispose(viewer);
}

// Calls that return a status, a count or flags share one table, since 0 is the refusal for each of
// them. An export added to the API needs a row here or, if it returns a pointer, a check below.
TEST_F(ViewerWindow, EveryExportRefusesANullViewer) {
    TVxUns32 a = 0, b = 0;
    PlatRect r{};
    ColorARGB color{};
    char text[8];
    const TVxStatus results[] = {
        VxWinViewerDispose(nullptr),
        VxWinViewerUseFile(nullptr, 0),
        VxWinViewerUseData(nullptr, "x", 1),
        VxWinViewerUseGroup(nullptr, nullptr),
        VxWinViewerWriteFile(nullptr, 1),
        VxWinViewerWriteData(nullptr, nullptr, 0, &a),
        VxWinViewerCut(nullptr),
        VxWinViewerCopy(nullptr),
        VxWinViewerPaste(nullptr),
        VxWinViewerClear(nullptr),
        VxWinViewerDraw(nullptr),
        VxWinViewerDrawContent(nullptr),
        VxWinViewerDrawControlStrip(nullptr),
        VxWinViewerSetBackgroundColor(nullptr, &color),
        VxWinViewerGetBackgroundColor(nullptr, &color),
        VxWinViewerMouseDown(nullptr, 1, 1),
        VxWinViewerContinueTracking(nullptr, 1, 1),
        VxWinViewerMouseUp(nullptr, 1, 1),
        VxWinViewerAdjustCursor(nullptr, 1, 1),
        VxWinViewerCursorChanged(nullptr),
        static_cast<TVxStatus>(VxWinViewerGetCurrentButton(nullptr)),
        VxWinViewerSetCurrentButton(nullptr, 8),
        VxWinViewerGetButtonRect(nullptr, 8, &r),
        VxWinViewerGetMinimumDimension(nullptr, &a, &b),
        VxWinViewerSetFlags(nullptr, 0),
        static_cast<TVxStatus>(VxWinViewerGetFlags(nullptr)),
        static_cast<TVxStatus>(VxWinViewerGetState(nullptr)),
        VxWinViewerSetBounds(nullptr, &r),
        VxWinViewerGetBounds(nullptr, &r),
        VxWinViewerSetDimension(nullptr, 1, 1),
        VxWinViewerGetDimension(nullptr, &a, &b),
        VxWinViewerSetWindow(nullptr, host),
        VxWinViewerUndo(nullptr),
        VxWinViewerGetUndoString(nullptr, text, sizeof text, &a),
        VxWinViewerGetCameraCount(nullptr, &a),
        VxWinViewerSetCameraNumber(nullptr, 1),
        VxWinViewerSetCameraView(nullptr, 2),
        VxWinViewerRestoreView(nullptr),
        VxWinViewerGetVersion(nullptr, &b),
        VxWinViewerGetVersion(&a, nullptr),
        VxWinViewerGetReleaseVersion(nullptr),
    };
    // The number in a failure is the row's place in the table, counted from 0.
    for (size_t i = 0; i < std::size(results); ++i) {
        EXPECT_EQ(results[i], 0) << "export " << i;
    }
    EXPECT_EQ(VxWinViewerGetGroup(nullptr), nullptr);
    EXPECT_EQ(VxWinViewerGetBitmap(nullptr), nullptr);
    EXPECT_EQ(VxWinViewerGetView(nullptr), nullptr);
    EXPECT_EQ(VxWinViewerGetControlStrip(nullptr), nullptr);
    EXPECT_EQ(VxWinViewerGetWindow(nullptr), nullptr);
    // The version calls take no viewer and succeed once their pointers are valid; the table above
    // holds their null cases.
    ASSERT_EQ(VxWinViewerGetVersion(&a, &b), 1);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 5u);
    ASSERT_EQ(VxWinViewerGetReleaseVersion(&a), 1);
    EXPECT_EQ(a, 0x01548000u);
}

// The scripted session whose notifications the committed log holds.
void RunNotifySession(TVxWinViewerObject viewer, PlatWindow* window) {
    // The order of these steps is the order of the log, so a step added, moved or dropped changes
    // what notifications.log must hold. The coordinates suit a viewer of 200 by 150.
    PlatSetFocus(window);
    PlatSetFocus(nullptr);
    const PlatLParam centre = PlatMakePoint(100, 60);
    // A left drag of 10 pixels to the right: press at (100, 60), move to (110, 60) and release
    // there. The double clicks and the right press after it stand alone, without a release.
    PlatSendMessage(window, kPlatMsg_LButtonDown, kPlatMk_LButton, centre);
    PlatSendMessage(window, kPlatMsg_MouseMove, kPlatMk_LButton, PlatMakePoint(110, 60));
    PlatSendMessage(window, kPlatMsg_LButtonUp, 0, PlatMakePoint(110, 60));
    PlatSendMessage(window, kPlatMsg_LButtonDblClk, kPlatMk_LButton, centre);
    PlatSendMessage(window, kPlatMsg_RButtonDown, kPlatMk_RButton, centre);
    PlatSendMessage(window, kPlatMsg_RButtonDblClk, kPlatMk_RButton, centre);
    // These commands go to the viewer's window; the ones for the camera menu further down go to
    // the strip, which has numbers of its own.
    PlatSendMessage(window, kPlatMsg_Command, 40001, 0);
    PlatSendMessage(window, kPlatMsg_Command, 40004, 0);
    PlatSendMessage(window, kPlatMsg_Command, 40017, 0);
    PlatSendMessage(window, kPlatMsg_Command, 40005, 0);
    VxWinViewerDrawContent(viewer);
    VxWinViewerDrawControlStrip(viewer);
    // The camera menu of the strip: fit, then the front view.
    PlatWindow* strip = VxWinViewerGetControlStrip(viewer);
    PlatSendMessage(strip, kPlatMsg_Command, 10000, 0);
    PlatSendMessage(strip, kPlatMsg_Command, 10001, 0);
    PlatSendMessage(strip, kPlatMsg_Command, 10007, 0);
    VxWinViewerSetFlags(viewer, 0x01BB); // badge on, strip off, drops taken
    // With the strip off the pane reaches down to row 150, so a point at row 130 lies inside it,
    // near the lower left corner.
    const PlatLParam badge = PlatMakePoint(30, 130);
    PlatSendMessage(window, kPlatMsg_LButtonDown, kPlatMk_LButton, badge);
    PlatSendMessage(window, kPlatMsg_LButtonUp, 0, badge);
    // Messages left by the badge click are handled before the drop, which keeps the notices of the
    // two steps apart and in order.
    PlatPumpMessages();
    // The parent just counts the dropped files, so the path need not exist.
    PlatDropFiles(window, {"/nonexistent/a.3dmf"});
    PlatPumpMessages();
}

// One line per notice in order of arrival, the code and then the value: code 7 with value 2 gives
// "7 2".
std::string NoticeLog(const std::vector<ViewerNotice>& notices) {
    std::ostringstream log;
    for (const ViewerNotice& n : notices) {
        log << n.code << ' ' << n.value << '\n';
    }
    return log.str();
}

// Clearing 0x0800 gives 0x81BE, a style that accepts drops, so the last step of the session can
// reach the parent. The cube is loaded first to give the commands a model to work on.
TEST_F(ViewerWindow, NotificationsOfAScriptedSessionMatchTheLog) {
    TVxWinViewerObject viewer = Make(0x89BE & ~0x0800); // with drops
    ASSERT_TRUE(Use(viewer, ViewerCube()));
    RunNotifySession(viewer, VxWinViewerGetWindow(viewer));
    TestExpectGoldenText("notifications.log", NoticeLog(ViewerNotices()));
    VxWinViewerDispose(viewer);
}

// Both viewers run the same session as the log test, so silence here comes from the missing parent
// or the style bit and not from a lack of events. One check at the end covers both, as nothing
// clears the list between them.
TEST_F(ViewerWindow, WindowsThatMayNotTellTheirParentOrHaveNoneSendNothing) {
    const PlatRect bounds{0, 0, 200, 150};
    TVxWinViewerObject orphan = VxWinViewerNew(nullptr, &bounds, 0);
    ASSERT_NE(orphan, nullptr);
    ASSERT_TRUE(Use(orphan, ViewerCube()));
    RunNotifySession(orphan, VxWinViewerGetWindow(orphan));
    VxWinViewerDispose(orphan);
    TVxWinViewerObject quiet = Make(0x89BE & ~0x0800);
    PlatWindow* window = VxWinViewerGetWindow(quiet);
    // The bit is added to the extended style already there, so the accept style for drops
    // survives. It is set before the model is loaded, which puts loading under the ban as well.
    PlatSetWindowLong(window, kPlatLong_ExStyle,
                      PlatGetWindowLong(window, kPlatLong_ExStyle) | kPlatWsEx_NoParentNotify);
    ASSERT_TRUE(Use(quiet, ViewerCube()));
    RunNotifySession(quiet, window);
    EXPECT_TRUE(ViewerNotices().empty());
    VxWinViewerDispose(quiet);
}

// Each command returns 0, so the result alone cannot tell them apart; whether the window still
// exists does. 40011 and 40014 leave it standing, and 40012 destroys it.
TEST_F(ViewerWindow, MenuCommandsOfTheFileMenuDoNothingButExit) {
    TVxWinViewerObject viewer = Make(0);
    PlatWindow* window = VxWinViewerGetWindow(viewer);
    EXPECT_EQ(PlatSendMessage(window, kPlatMsg_Command, 40011, 0), 0);
    EXPECT_EQ(PlatSendMessage(window, kPlatMsg_Command, 40014, 0), 0);
    EXPECT_TRUE(PlatIsWindow(window));
    EXPECT_EQ(PlatSendMessage(window, kPlatMsg_Command, 40012, 0), 0);
    EXPECT_FALSE(PlatIsWindow(window));
}

} // namespace
