// Drawing and capture headless: the adaptive subdivision under a clock the
// test drives, the capture's size, orientation and background, golden
// pictures with the wireframe and the interactive renderer, and the strip,
// its menus, tool tips and the cursor rule.
#include "ViewerTestSupport.h"
#include "tests/platform/TestGolden.h"

#include "platform/clock/PlatClock.h"
#include "platform/display/PlatPng.h"

#include <cstdlib>
#include <cstring>

namespace {

using ViewerDraw = ViewerHost;

// A clock that moves by a set step at each reading and counts its readings.
class SteppingClock : public PlatClock {
public:
    // Moves before it answers, so the first reading is already one step past the start. Two
    // readings in a row differ by exactly step, and with step 0 a frame seems to take no time at
    // all.
    uint32_t Ticks() override {
        ++reads;
        now += step;
        return now;
    }
    // Returns at once and leaves now alone, so a wait neither slows the test nor disturbs the
    // count of readings.
    void SleepUntil(uint32_t) override {}
    uint32_t now = 1000;
    uint32_t step = 0;
    int reads = 0;
};

// Answers 0 when the view has no renderer, which a caller can compare like any other type. The
// reference from the view is released here, after the type has been read from it.
TVxObjectType RendererType(TVxWinViewerObject viewer) {
    TVxRendererObject renderer = nullptr;
    VxView_GetRenderer(VxWinViewerGetView(viewer), &renderer);
    const TVxObjectType type = renderer != nullptr ? VxRenderer_GetType(renderer) : 0;
    if (renderer != nullptr) {
        VxObject_Dispose(renderer);
    }
    return type;
}

// A failed ASSERT in a helper leaves the helper, not the test that called it; the test then runs
// on with the renderer it had.
void UseWireFrame(TVxWinViewerObject viewer) {
    ASSERT_EQ(VxView_SetRendererByType(VxWinViewerGetView(viewer), VxFourCC("wrfr")), 1);
}

// Gives the pixels row by row from the top, so pixel (x, y) stands at y * w + x. Without a bitmap
// the vector is empty and w and h are 0, which makes the size checks of the callers fail first.
std::vector<uint32_t> Capture(TVxWinViewerObject viewer, int32_t& w, int32_t& h) {
    PlatBitmap* bitmap = VxWinViewerGetBitmap(viewer);
    std::vector<uint32_t> rgb;
    w = h = 0;
    if (bitmap == nullptr) {
        return rgb;
    }
    PlatBitmapObject info{};
    // These are EXPECTs because an ASSERT cannot be used in a function that returns a value.
    EXPECT_GT(PlatGetObject(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bitsPixel, 32);
    w = bitmap->Width();
    h = bitmap->Height();
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            rgb.push_back(bitmap->GetRGB(x, y));
        }
    }
    // The bitmap belongs to the caller of VxWinViewerGetBitmap, so it is deleted here once the
    // last pixel is copied.
    PlatDeleteObject(bitmap);
    return rgb;
}

// A model in the upper half of the view: a box wider than high, above the centre.
std::string UpperModel() {
    // The small lower box moves the middle of the bounds: together the boxes span y from -1 to 3,
    // with the middle at 1, while the wide box starts at 1.5. On its own the wide box would be
    // centred and could not tell up from down.
    return ViewerStream(ViewerBoxMesh(-3, 1.5f, -0.5f, 3, 3, 0.5f) +
                        ViewerBoxMesh(-0.2f, -1, -0.2f, 0.2f, -0.5f, 0.2f));
}

// Both renderers of the library set count as interactive, so both adapt.
TEST_F(ViewerDraw, AFastRendererRefinesTheSubdivisionWithinOneDrawAndASlowFrameCoarsensIt) {
    TVxWinViewerObject viewer = Make(0x0002);
    UseWireFrame(viewer);
    ASSERT_TRUE(Use(viewer, ViewerCube()));
    SteppingClock clock;
    // Installed after the model is loaded, so the count starts with the first draw. The clock is a
    // local of the test and has to live through each draw that reads it.
    PlatSetTickClock(&clock);
    // 8, 12, 18, 27, 40.5, 60.75, 91.125, 136.6875: eight frames of two readings each.
    ASSERT_EQ(VxWinViewerDrawContent(viewer), 1);
    // The size grows by half each time, 8 * 1.5^7 = 136.6875, and 16 readings are those eight
    // frames. Refining goes on after 91.125 here and ends at 115.3 in the last run below, so the
    // limit lies between the two.
    EXPECT_EQ(clock.reads, 16);
    clock.reads = 0;
    ASSERT_EQ(VxWinViewerDrawContent(viewer), 1);
    EXPECT_EQ(clock.reads, 2); // nothing left to refine
    // A frame longer than a second drops to 2 x 2 and draws once more.
    clock.step = 600;
    // The draw does not reset the counter, so it is cleared before each one; otherwise the exact
    // counts would add up over the draws.
    clock.reads = 0;
    ASSERT_EQ(VxWinViewerDrawContent(viewer), 1);
    EXPECT_EQ(clock.reads, 6);
    // From 2 the fast frames refine again: 3, 4.5, ... up to 115.3: eleven frames.
    clock.step = 0;
    clock.reads = 0;
    ASSERT_EQ(VxWinViewerDrawContent(viewer), 1);
    // The frame at 2 counts too: it is followed by ten refinements, 2 * 1.5^10 being about 115.3,
    // which makes eleven frames and 22 readings.
    EXPECT_EQ(clock.reads, 22);
    VxWinViewerDispose(viewer);
}

TEST_F(ViewerDraw, TheCaptureIsAnUprightPictureOfThePaneOnWhite) {
    // The flags lack 0x4, the bit that brings the control strip, so the pane fills the window and
    // the capture can be compared with the full 160 x 120.
    TVxWinViewerObject viewer = Make(0x0002, {0, 0, 160, 120});
    UseWireFrame(viewer);
    // Alpha comes first in ColorARGB, so this is red with alpha 0. A background other than white
    // is needed to show that the capture does not take it over.
    const ColorARGB red{0, 1, 0, 0};
    ASSERT_EQ(VxWinViewerSetBackgroundColor(viewer, &red), 1);
    int32_t w = 0, h = 0;
    std::vector<uint32_t> rgb = Capture(viewer, w, h);
    // The size is asserted, not just expected, since the loops and indexes below rely on it.
    ASSERT_EQ(w, 160);
    ASSERT_EQ(h, 120);
    for (uint32_t p : rgb) {
        ASSERT_EQ(p, 0xFFFFFFu); // without a model only the background
    }
    ASSERT_TRUE(Use(viewer, UpperModel()));
    // Set once more after the load, so the second capture also runs against a red window whatever
    // the load did to the colour.
    VxWinViewerSetBackgroundColor(viewer, &red);
    rgb = Capture(viewer, w, h);
    int top = 0, bottom = 0;
    // Counts the pixels that differ from white in rows 0 to 59 and in rows 60 to 119. An
    // upside-down picture would swap the two sums.
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            (y < h / 2 ? top : bottom) += rgb[static_cast<size_t>(y * w + x)] != 0xFFFFFF ? 1 : 0;
        }
    }
    EXPECT_GT(top, 2 * bottom); // the wide part stands above the centre
    EXPECT_EQ(rgb[0], 0xFFFFFFu);
    TestExpectGoldenRgb("capture-wireframe", rgb, w, h);
    // The window itself clears to its own colour.
    ASSERT_EQ(VxWinViewerDrawContent(viewer), 1);
    // GetRGB packs red into the high byte, so red reads as 0xFF0000. The pixel is near the corner,
    // where the model does not reach.
    EXPECT_EQ(PlatWindowBitmap(PlatGetDC(VxWinViewerGetWindow(viewer)))->GetRGB(1, 1), 0xFF0000u);
    VxWinViewerDispose(viewer);
}

TEST_F(ViewerDraw, TheInteractiveRendererCapturesTheSameModelShaded) {
    TVxWinViewerObject viewer = Make(0x0002, {0, 0, 160, 120});
    // The viewer is disposed of before the skip because GTEST_SKIP returns from the test at once.
    if (RendererType(viewer) != VxFourCC("irnd")) {
        VxWinViewerDispose(viewer);
        GTEST_SKIP() << "the interactive renderer plug-in is not built";
    }
    ASSERT_TRUE(Use(viewer, UpperModel()));
    int32_t w = 0, h = 0;
    const std::vector<uint32_t> rgb = Capture(viewer, w, h);
    ASSERT_EQ(w, 160);
    TestExpectGoldenRgb("capture-interactive", rgb, w, h);
    VxWinViewerDispose(viewer);
}

TEST_F(ViewerDraw, TheBadgeIsAndedIntoThePanesCorner) {
    // Bit 0x1 adds the badge to the active flag. There is no model, so whatever is not white in
    // the frame has to come from the badge.
    TVxWinViewerObject viewer = Make(0x0003, {0, 0, 160, 120});
    UseWireFrame(viewer);
    ASSERT_EQ(VxWinViewerDraw(viewer), 1);
    PlatBitmap* frame = PlatWindowBitmap(PlatGetDC(VxWinViewerGetWindow(viewer)));
    int inked = 0;
    for (int32_t y = 0; y < 120; ++y) {
        for (int32_t x = 0; x < 160; ++x) {
            // The bitmap is 16 wide and 20 high, at 20 pixels from the left and the lower edge:
            // columns 20 to 35 and, with 120 - 20 - 20 = 80, rows 80 to 99.
            const bool inBadge = x >= 20 && x < 36 && y >= 80 && y < 100;
            if (frame->GetRGB(x, y) != 0xFFFFFF) {
                EXPECT_TRUE(inBadge) << x << "," << y; // only the bitmap's own 16 x 20
                ++inked;
            }
        }
    }
    // Without this a frame that shows no badge at all would pass, as the loop complains just about
    // ink in the wrong place.
    EXPECT_GT(inked, 0);
    VxWinViewerDispose(viewer);
}

using ViewerStrip = ViewerHost;

// Asks the strip for one button's state flags; the callers mask the bits they need.
uint8_t State(PlatWindow* strip, int32_t command) {
    return static_cast<uint8_t>(
        PlatSendMessage(strip, kPlatTb_GetState, static_cast<PlatWParam>(command), 0));
}

TEST_F(ViewerStrip, TheDefaultFlagsShowAllButZoomWithOrbitChecked) {
    // Flags of 0 ask for the defaults, which the later calls spell out as 0x09BE.
    TVxWinViewerObject viewer = Make(0);
    PlatWindow* strip = VxWinViewerGetControlStrip(viewer);
    ASSERT_NE(strip, nullptr);
    for (int32_t shown : {40003, 40001, 40004, 40005, 40016}) {
        // Masking both bits and comparing with one of them checks two things at once: the button
        // is enabled and it is not hidden.
        EXPECT_EQ(State(strip, shown) & (kPlatTbState_Hidden | kPlatTbState_Enabled), kPlatTbState_Enabled)
            << shown;
    }
    EXPECT_NE(State(strip, 40017) & kPlatTbState_Hidden, 0);
    EXPECT_NE(State(strip, 40004) & kPlatTbState_Checked, 0);

    // Clearing the active flag greys the shown buttons and leaves zoom alone.
    VxWinViewerSetFlags(viewer, 0x09BE & ~0x2);
    for (int32_t shown : {40003, 40001, 40004, 40005, 40016}) {
        EXPECT_EQ(State(strip, shown) & kPlatTbState_Enabled, 0) << shown;
    }
    // Zoom is hidden here, and the change of the active flag touches the shown buttons alone, so
    // its enabled bit survives.
    EXPECT_NE(State(strip, 40017) & kPlatTbState_Enabled, 0);

    // Camera mode keeps the check; a rebuilt strip checks orbit.
    VxWinViewerSetFlags(viewer, 0x09BE);
    // Another mode is chosen first, so the check on the camera button has to come from the next
    // call. Modes are given as single bits, 8 for the camera, not as the command numbers of the
    // strip.
    VxWinViewerSetCurrentButton(viewer, 16);
    ASSERT_EQ(VxWinViewerSetCurrentButton(viewer, 8), 1);
    EXPECT_NE(State(strip, 40001) & kPlatTbState_Checked, 0);
    EXPECT_EQ(VxWinViewerGetCurrentButton(viewer), 8u);
    VxWinViewerSetFlags(viewer, 0x09BA); // strip off
    EXPECT_EQ(VxWinViewerGetControlStrip(viewer), nullptr);
    VxWinViewerSetFlags(viewer, 0x09FE); // on again, with zoom
    // Taking bit 0x4 away destroyed the strip, so the old pointer must not be used again and the
    // new strip has to be fetched. 0x09FE is 0x09BE with 0x40, the zoom bit, added.
    strip = VxWinViewerGetControlStrip(viewer);
    ASSERT_NE(strip, nullptr);
    EXPECT_NE(State(strip, 40004) & kPlatTbState_Checked, 0);
    EXPECT_EQ(State(strip, 40017) & kPlatTbState_Hidden, 0);
    // 7 is no single button bit, so the call refuses it.
    EXPECT_EQ(VxWinViewerSetCurrentButton(viewer, 7), 0);
    PlatRect r{};
    EXPECT_EQ(VxWinViewerGetButtonRect(viewer, 256, &r), 1);
    EXPECT_GT(r.right, r.left);
    TVxUns32 w = 0, h = 0;
    EXPECT_EQ(VxWinViewerGetMinimumDimension(viewer, &w, &h), 1);
    // The least width of the viewer is the right edge of button 256, so the whole strip fits into
    // it.
    EXPECT_EQ(w, static_cast<TVxUns32>(r.right));
    VxWinViewerDispose(viewer);
}

TEST_F(ViewerStrip, TheCameraMenuListsTheViewsAndTheModelsCameras) {
    TVxWinViewerObject viewer = Make(0);
    ASSERT_TRUE(Use(viewer, ViewerCube()));
    PlatWindow* strip = VxWinViewerGetControlStrip(viewer);
    PlatRect r{};
    ASSERT_EQ(VxWinViewerGetButtonRect(viewer, 8, &r), 1);
    // The choice is scripted before the click, because the menu takes its answer while it is being
    // shown.
    PlatScriptMenuChoice(10002); // the view from behind
    const int before = PlatLastShownMenu().count;
    // Two pixels inside the button's rectangle, so the click hits the button and not its border.
    PlatSendMessage(strip, kPlatMsg_LButtonDown, kPlatMk_LButton, PlatMakePoint(r.left + 2, r.top + 2));
    PlatPumpMessages();
    ASSERT_EQ(PlatLastShownMenu().count, before + 1);
    // A reference into the shared record of the last menu; it describes another menu as soon as
    // one is shown. Seven items are the fit and six views.
    const std::vector<PlatMenuItem>& items = PlatLastShownMenu().items;
    ASSERT_EQ(items.size(), 7u); // a model without cameras of its own
    EXPECT_EQ(items[0].text, "適切に配置する");
    EXPECT_EQ(items[6].id, 10006u);
    EXPECT_LT(Camera(viewer).cameraData.placement.cameraLocation.z, 0.0f);
    VxWinViewerDispose(viewer);
}

// The menus, tips and undo texts come from the English table unless the
// messages locale (LC_ALL, else LC_MESSAGES, else LANG) is Japanese.
TEST_F(ViewerStrip, ItsTextsAreEnglishUnlessTheMessagesLocaleIsJapanese) {
    TVxWinViewerObject viewer = Make(0);
    ASSERT_TRUE(Use(viewer, ViewerCube()));
    PlatWindow* strip = VxWinViewerGetControlStrip(viewer);
    PlatRect r{};
    ASSERT_EQ(VxWinViewerGetButtonRect(viewer, 8, &r), 1);
    // Each row names the three variables and the expected language. LC_ALL set to English wins
    // over two Japanese ones, and "jv_ID" shows that a leading j is not enough.
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        bool japanese;
    } cases[] = {
        {nullptr, nullptr, nullptr, false},       {"", "", "C.UTF-8", false},
        {nullptr, nullptr, "ja_JP.UTF-8", true},  {nullptr, nullptr, "ja", true},
        {nullptr, "ja_JP.eucJP", "en_US", true},  {"en_GB.UTF-8", "ja_JP", "ja_JP", false},
        {"ja@cjknarrow", nullptr, nullptr, true}, {nullptr, nullptr, "jv_ID", false},
    };
    for (const auto& c : cases) {
        // Holds the locale for one round of the loop. The viewer and its strip were made before,
        // so the texts have to be looked up when they are used, not when the strip is built.
        ViewerLocale locale(c.all, c.messages, c.lang);
        const std::string where = std::string(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") +
                                  " " + (c.lang ? c.lang : "-");
        // Fitting is what the undo text below names, so the choice has to be carried out, by the
        // click and the pump, before that text is read.
        PlatScriptMenuChoice(10000); // fit
        PlatSendMessage(strip, kPlatMsg_LButtonDown, kPlatMk_LButton, PlatMakePoint(r.left + 2, r.top + 2));
        PlatPumpMessages();
        const std::vector<PlatMenuItem>& items = PlatLastShownMenu().items;
        ASSERT_EQ(items.size(), 7u) << where;
        EXPECT_EQ(items[0].text, c.japanese ? "適切に配置する" : "Fit") << where;
        EXPECT_EQ(items[6].text, c.japanese ? "下からのビュー" : "Bottom View") << where;
        char text[64] = "";
        TVxUns32 needed = 0;
        VxWinViewerGetUndoString(viewer, text, sizeof text, &needed);
        EXPECT_STREQ(text, c.japanese ? "適切に配置を取り消し" : "Undo Fit") << where;
        // The strip's request for a tip goes to the viewer's window: the header names the strip as
        // sender and the button's command as id, and the answer comes back through textPointer.
        PlatToolTipText tip{};
        tip.header = {strip, 40005, kPlatNotify_NeedText};
        PlatSendMessage(VxWinViewerGetWindow(viewer), kPlatMsg_Notify, 40005,
                        reinterpret_cast<PlatLParam>(&tip));
        EXPECT_STREQ(tip.textPointer, c.japanese ? "移動・上下左右" : "Move Up/Down/Left/Right") << where;
    }
    VxWinViewerDispose(viewer);
}

TEST_F(ViewerStrip, PasteIsGreyedWithoutTheViewersFormatAndUnknownTipsAreEmpty) {
    TVxWinViewerObject viewer = Make(0);
    ASSERT_TRUE(Use(viewer, ViewerCube()));
    PlatWindow* window = VxWinViewerGetWindow(viewer);
    PlatSendMessage(window, kPlatMsg_RButtonUp, 0, PlatMakePoint(10, 10));
    // A copy this time, because further menus are shown below and would replace the record.
    std::vector<PlatMenuItem> items = PlatLastShownMenu().items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "カット");
    EXPECT_EQ(items[0].flags & kPlatMf_Grayed, 0u);
    // These ids overlap with the camera menu, where 10007 and up are the model's own cameras;
    // 10009 is paste here and the third camera there.
    EXPECT_EQ(items[2].id, 10009u);
    EXPECT_NE(items[2].flags & kPlatMf_Grayed, 0u);
    VxWinViewerCopy(viewer);
    // The copy makes paste available, then the same click shows the menu and picks clear. State 0
    // afterwards means neither a model nor an undo: a clear cannot be taken back.
    PlatScriptMenuChoice(10010); // clear
    PlatSendMessage(window, kPlatMsg_RButtonUp, 0, PlatMakePoint(10, 10));
    PlatPumpMessages();
    EXPECT_EQ(PlatLastShownMenu().items[2].flags & kPlatMf_Grayed, 0u);
    EXPECT_EQ(VxWinViewerGetState(viewer), 0u);
    PlatSendMessage(window, kPlatMsg_RButtonUp, 0, PlatMakePoint(10, 10));
    EXPECT_NE(PlatLastShownMenu().items[0].flags & kPlatMf_Grayed, 0u); // nothing to cut

    PlatToolTipText tip{};
    tip.header = {VxWinViewerGetControlStrip(viewer), 40005, kPlatNotify_NeedText};
    EXPECT_EQ(PlatSendMessage(window, kPlatMsg_Notify, 40005, reinterpret_cast<PlatLParam>(&tip)), 1);
    EXPECT_STREQ(tip.textPointer, "移動・上下左右");
    tip.header.id = 12345;
    // Leaves old text in the buffer, and textPointer still holds the earlier tip, so an empty
    // answer proves that the handler replaced them.
    std::strcpy(tip.text, "old");
    EXPECT_EQ(PlatSendMessage(window, kPlatMsg_Notify, 12345, reinterpret_cast<PlatLParam>(&tip)), 1);
    EXPECT_STREQ(tip.textPointer, "");
    PlatToolbarButtonInfo info{};
    char text[80];
    info.header = {VxWinViewerGetControlStrip(viewer), 4013, kPlatNotify_GetButtonInfo};
    // Asks for a button by its place instead of its command. Place 3 is zoom, which is reported
    // although the default flags hide it; the name is copied into the buffer given here.
    info.item = 3;
    info.text = text;
    info.textSize = sizeof text;
    EXPECT_EQ(PlatSendMessage(window, kPlatMsg_Notify, 4013, reinterpret_cast<PlatLParam>(&info)), 1);
    EXPECT_EQ(info.button.command, 40017);
    EXPECT_STREQ(text, "ズーム");
    // Places run from 0 to 5, so 6 is the first one past the end and answers 0.
    info.item = 6;
    EXPECT_EQ(PlatSendMessage(window, kPlatMsg_Notify, 4013, reinterpret_cast<PlatLParam>(&info)), 0);
    VxWinViewerDispose(viewer);
}

TEST_F(ViewerStrip, TheCursorFollowsTheModeAndIsTheArrowOverTheBadge) {
    TVxWinViewerObject viewer = Make(0x0003, {0, 0, 200, 200});
    ASSERT_TRUE(Use(viewer, ViewerCube()));
    // Mode 32 has two zones: near the corner at 2, 2 it shows another cursor than in the middle,
    // unless shift is held. The rows at 30, 180 hit the badge, and x = 300 lies outside the 200
    // wide pane.
    struct {
        TVxUns32 button;
        int32_t x, y;
        bool shift;
        bool system;
        int id; // system cursor or own resource
    } cases[] = {
        {16, 100, 100, false, false, 115},
        {64, 100, 100, false, false, 115},
        {128, 100, 100, false, true, static_cast<int>(PlatSystemCursor::SizeAll)},
        {32, 100, 100, false, true, static_cast<int>(PlatSystemCursor::SizeAll)},
        {32, 2, 2, false, false, 114},
        {32, 2, 2, true, true, static_cast<int>(PlatSystemCursor::SizeAll)},
        {32, 30, 180, false, true, static_cast<int>(PlatSystemCursor::Arrow)},
        {16, 30, 180, false, true, static_cast<int>(PlatSystemCursor::Arrow)},
        {16, 300, 100, false, true, static_cast<int>(PlatSystemCursor::Arrow)},
    };
    for (const auto& c : cases) {
        VxWinViewerSetCurrentButton(viewer, c.button);
        // Key 16 is shift. It is set for every row, before the cursor is asked for, so no row
        // inherits the state of the one before.
        PlatSetAsyncKeyState(16, c.shift);
        ASSERT_EQ(VxWinViewerAdjustCursor(viewer, c.x, c.y), 1);
        const PlatCursorShape* cursor = PlatGetCursor();
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->system, c.system) << c.button << " " << c.x;
        // A system cursor is known by its id and one of the viewer's own by its resource number,
        // so the row's kind decides which of the two is compared.
        EXPECT_EQ(c.system ? static_cast<int>(cursor->id) : cursor->image.resource, c.id)
            << c.button << " " << c.x;
    }
    // The key state is shared by the whole process and is put back for whatever runs next.
    PlatSetAsyncKeyState(16, false);
    VxWinViewerSetCurrentButton(viewer, 8);
    EXPECT_EQ(VxWinViewerAdjustCursor(viewer, 100, 100), 0); // camera mode sets none
    VxWinViewerDispose(viewer);
}

} // namespace
