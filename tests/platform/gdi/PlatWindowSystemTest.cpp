// The window system headless: creation and destruction messages, window
// words with their style notifications, subclassing, posted messages and
// paints, focus and capture, the control strip, scripted popup menus, the
// clipboard and dropped files.
#include "platform/gdi/PlatShell.h"
#include "platform/gdi/PlatToolbar.h"
#include "platform/gdi/PlatWindow.h"

#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One message as the procedure received it. The parameters are kept raw, so a pointer carried in l
// may no longer be valid once the message has been handled.
struct Seen {
    PlatWindow* window;
    uint32_t message;
    PlatWParam w;
    PlatLParam l;
};
std::vector<Seen> gSeen;
// The answer RecordingProc gives to kPlatMsg_Create; -1 makes the creation fail. SetUp puts it
// back to 0, so a test that changes it does not affect the next.
PlatLResult gCreateAnswer = 0;
std::vector<uint32_t> gPosFlags;
std::vector<int32_t> gNotifyCodes;

// Records a message before handling it, so messages sent from inside the default handling come
// later in gSeen than the one that caused them. Flags and notify codes are copied out here, while
// the structure that l points to is still there to read.
PlatLResult RecordingProc(PlatWindow* window, uint32_t message, PlatWParam w, PlatLParam l) {
    gSeen.push_back({window, message, w, l});
    if (message == kPlatMsg_WindowPosChanged) {
        gPosFlags.push_back(reinterpret_cast<const PlatWindowPos*>(l)->flags);
    }
    if (message == kPlatMsg_Notify) {
        gNotifyCodes.push_back(reinterpret_cast<const PlatNotifyHeader*>(l)->code);
    }
    if (message == kPlatMsg_Create) {
        return gCreateAnswer;
    }
    return PlatDefWindowProc(window, message, w, l);
}

// The procedure that SubclassProc replaced. It has to be set before SubclassProc forwards a
// message, because the call goes on through it.
PlatWndProc gOriginal = nullptr;
int gSubclassCalls = 0;
PlatLResult SubclassProc(PlatWindow* window, uint32_t message, PlatWParam w, PlatLParam l) {
    ++gSubclassCalls;
    return PlatCallWindowProc(gOriginal, window, message, w, l);
}

class PlatWindowSystem : public ::testing::Test {
protected:
    void SetUp() override {
        gSeen.clear();
        gCreateAnswer = 0;
        // The name is registered in mixed case, and one test creates its window as "recording" to
        // show that case does not matter. The paint test expects the background given here to come
        // out as 0xFFFFFF.
        const PlatWindowClassInfo info{"Recording", kPlatClassStyle_OwnDC, RecordingProc,
                                       4,           kPlatColor_Window + 1, nullptr};
        ASSERT_TRUE(PlatRegisterClassEx(&info));
    }
    void TearDown() override {
        // Empties the queue first, so that a message left posted by one test is not delivered
        // during the next, which clears gSeen and registers the class again.
        PlatPumpMessages();
        EXPECT_TRUE(PlatUnregisterClass("Recording"));
    }
    // The messages of one window in the order they came, so that a test can ignore what other
    // windows received.
    std::vector<uint32_t> Messages(PlatWindow* window) const {
        std::vector<uint32_t> out;
        for (const Seen& s : gSeen) {
            if (s.window == window) {
                out.push_back(s.message);
            }
        }
        return out;
    }
};

TEST_F(PlatWindowSystem, CreationSendsTheRecordAndAFailedCreateLeavesNothing) {
    int param = 7;
    PlatWindow* w = PlatCreateWindowEx(kPlatWsEx_NoParentNotify, "recording", "Title", 0x1234, 5, 6, 40, 30,
                                       nullptr, 99, &param);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Messages(w), (std::vector<uint32_t>{kPlatMsg_NcCreate, kPlatMsg_Create}));
    EXPECT_EQ(PlatGetWindowLong(w, kPlatLong_Id), 99);
    EXPECT_EQ(PlatGetWindowLong(w, kPlatLong_Style), 0x1234);
    EXPECT_EQ(PlatGetWindowLong(w, kPlatLong_ExStyle), static_cast<intptr_t>(kPlatWsEx_NoParentNotify));
    // Eight bytes hold seven letters and the terminator, so the nine letters of "Recording" are
    // cut to "Recordi" and the returned length is 7, without the terminator.
    char name[8];
    EXPECT_EQ(PlatGetClassName(w, name, sizeof name), 7);
    EXPECT_STREQ(name, "Recordi");
    EXPECT_TRUE(PlatDestroyWindow(w));
    EXPECT_FALSE(PlatIsWindow(w));

    gSeen.clear();
    // With -1 as the answer the caller gets null, but the window has already been through two
    // messages. The third, kPlatMsg_Destroy, lets the procedure release whatever it set up during
    // creation.
    gCreateAnswer = -1;
    EXPECT_EQ(PlatCreateWindowEx(0, "Recording", "", 0, 0, 0, 10, 10, nullptr, 0, nullptr), nullptr);
    ASSERT_EQ(gSeen.size(), 3u);
    EXPECT_EQ(gSeen[2].message, kPlatMsg_Destroy);
}

TEST_F(PlatWindowSystem, StyleWordsNotifyAndSubclassingChainsTheProcedure) {
    PlatWindow* w = PlatCreateWindowEx(0, "Recording", "", 0x10, 0, 0, 10, 10, nullptr, 0, nullptr);
    gSeen.clear();
    // The call returns the old word, 0x10, and the procedure hears of the change through a single
    // message that carries the index of the word in w.
    EXPECT_EQ(PlatSetWindowLong(w, kPlatLong_Style, 0x20), 0x10);
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].message, kPlatMsg_StyleChanged);
    EXPECT_EQ(static_cast<intptr_t>(gSeen[0].w), kPlatLong_Style);

    // The procedure is a window word like the style, so setting it returns the previous one as an
    // integer. That value is the next link of the chain and must be kept.
    gOriginal = reinterpret_cast<PlatWndProc>(
        PlatSetWindowLong(w, kPlatLong_WndProc, reinterpret_cast<intptr_t>(SubclassProc)));
    EXPECT_EQ(gOriginal, RecordingProc);
    gSubclassCalls = 0;
    PlatSendMessage(w, kPlatMsg_User, 1, 2);
    // The message passes through SubclassProc once and is then forwarded to RecordingProc, which
    // is why it also appears at the end of gSeen.
    EXPECT_EQ(gSubclassCalls, 1);
    EXPECT_EQ(gSeen.back().message, kPlatMsg_User);
    PlatDestroyWindow(w);
}

TEST_F(PlatWindowSystem, PostedMessagesComeInOrderThenPaintsAndNoneForDestroyedWindows) {
    PlatWindow* a = PlatCreateWindowEx(0, "Recording", "", 0, 0, 0, 4, 4, nullptr, 0, nullptr);
    PlatWindow* b = PlatCreateWindowEx(0, "Recording", "", 0, 0, 0, 4, 4, nullptr, 0, nullptr);
    gSeen.clear();
    // Invalidated before anything is posted, yet the paint is expected last: posted messages are
    // delivered ahead of paints.
    PlatInvalidateRect(a, nullptr, true);
    // The negative x shows that a coordinate keeps its sign when two of them are packed into one
    // parameter and taken apart again.
    PlatPostMessage(a, kPlatMsg_LButtonDown, kPlatMk_LButton, PlatMakePoint(-3, 2));
    PlatPostMessage(b, kPlatMsg_User, 0, 0);
    // Destroying b also drops the kPlatMsg_User still queued for it. Clearing gSeen afterwards
    // removes the destruction messages, so only what the pump delivers is counted.
    PlatDestroyWindow(b);
    gSeen.clear();
    // The pump counts the press and the paint. The erase is sent from within the paint, so it adds
    // to gSeen but not to this count.
    EXPECT_EQ(PlatPumpMessages(), 2);
    ASSERT_EQ(gSeen.size(), 3u); // the press, the paint and the erase inside it
    EXPECT_EQ(gSeen[0].message, kPlatMsg_LButtonDown);
    EXPECT_EQ(PlatPointX(gSeen[0].l), -3);
    EXPECT_EQ(PlatPointY(gSeen[0].l), 2);
    EXPECT_EQ(gSeen[1].message, kPlatMsg_Paint);
    EXPECT_EQ(gSeen[2].message, kPlatMsg_EraseBackground);
    EXPECT_FALSE(PlatIsInvalid(a));
    EXPECT_EQ(PlatWindowBitmap(PlatGetDC(a))->GetRGB(1, 1), 0xFFFFFFu);
    PlatDestroyWindow(a);
}

TEST_F(PlatWindowSystem, ChildrenGoWithTheirParentAndMovesReportTheirFlags) {
    PlatWindow* parent = PlatCreateWindowEx(0, "Recording", "", 0, 10, 20, 50, 50, nullptr, 0, nullptr);
    PlatWindow* child = PlatCreateWindowEx(0, "Recording", "", kPlatWs_Child, 3, 4, 5, 5, parent, 1, nullptr);
    PlatRect r{};
    // The child was placed at (3, 4) inside a parent at (10, 20). The window rectangle adds the
    // two, which gives (13, 24).
    ASSERT_TRUE(PlatGetWindowRect(child, &r));
    EXPECT_EQ(r.left, 13);
    EXPECT_EQ(r.top, 24);
    gPosFlags.clear();
    // The first call changes only x, from 10 to 11, and reports kPlatSwp_NoSize. The second keeps
    // the position, widens 50 to 60 and reports kPlatSwp_NoMove.
    PlatMoveWindow(parent, 11, 20, 50, 50, false);
    PlatMoveWindow(parent, 11, 20, 60, 50, false);
    EXPECT_EQ(gPosFlags, (std::vector<uint32_t>{kPlatSwp_NoSize, kPlatSwp_NoMove}));
    gSeen.clear();
    // Only the parent is destroyed by hand. Each window gets one message, the parent's before the
    // child's, and the child's handle is no longer a window afterwards.
    PlatDestroyWindow(parent);
    EXPECT_FALSE(PlatIsWindow(child));
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].window, parent);
    EXPECT_EQ(gSeen[1].window, child);
}

TEST_F(PlatWindowSystem, FocusMovesWithKillBeforeSet) {
    PlatWindow* a = PlatCreateWindowEx(0, "Recording", "", 0, 0, 0, 4, 4, nullptr, 0, nullptr);
    PlatWindow* b = PlatCreateWindowEx(0, "Recording", "", 0, 0, 0, 4, 4, nullptr, 0, nullptr);
    PlatSetFocus(a);
    gSeen.clear();
    PlatSetFocus(b);
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].message, kPlatMsg_KillFocus);
    EXPECT_EQ(gSeen[0].window, a);
    EXPECT_EQ(gSeen[1].message, kPlatMsg_SetFocus);
    PlatSetCapture(b);
    // The destroyed window held both focus and capture. Both become null; the focus does not go
    // back to a, which had it before.
    PlatDestroyWindow(b);
    EXPECT_EQ(PlatGetFocus(), nullptr);
    EXPECT_EQ(PlatGetCapture(), nullptr);
    PlatDestroyWindow(a);
}

TEST_F(PlatWindowSystem, StripChecksOneOfAGroupAndAsksTheParentForTips) {
    PlatWindow* parent = PlatCreateWindowEx(0, "Recording", "", 0, 0, 0, 200, 100, nullptr, 0, nullptr);
    // Two pictures of 4 by 3 pixels, 24 in all, matching the picture count and size passed to
    // PlatCreateToolbar. Their content does not matter to this test.
    const uint32_t strip[2 * 4 * 3] = {};
    // The first two buttons form a group in which one can be checked at a time. The separator
    // takes up index 2, so command 3 is found at index 3, and that last button lacks the enabled
    // state.
    const PlatToolbarButton buttons[] = {
        {0, 1, kPlatTbState_Enabled, kPlatTbStyle_CheckGroup, 0, 0},
        {1, 2, kPlatTbState_Enabled, kPlatTbStyle_CheckGroup, 0, 0},
        {0, 0, kPlatTbState_Enabled, kPlatTbStyle_Sep, 0, 0},
        {1, 3, 0, kPlatTbStyle_Button, 0, 0},
    };
    PlatWindow* bar = PlatCreateToolbar(parent, kPlatWs_Child | kPlatWs_Visible | kPlatTbs_ToolTips, 7, 2,
                                        strip, buttons, 4, 4, 3);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(PlatSendMessage(bar, kPlatTb_ButtonCount, 0, 0), 4);
    EXPECT_EQ(PlatSendMessage(bar, kPlatTb_CommandToIndex, 3, 0), 3);
    EXPECT_EQ(PlatSendMessage(bar, kPlatTb_CommandToIndex, 9, 0), -1);
    PlatSendMessage(bar, kPlatTb_CheckButton, 1, 1);
    // Checking command 2 clears command 1, because both belong to the same group.
    PlatSendMessage(bar, kPlatTb_CheckButton, 2, 1);
    EXPECT_EQ(PlatSendMessage(bar, kPlatTb_IsButtonChecked, 1, 0), 0);
    EXPECT_EQ(PlatSendMessage(bar, kPlatTb_IsButtonChecked, 2, 0), 1);

    PlatRect first{};
    ASSERT_EQ(PlatSendMessage(bar, kPlatTb_GetItemRect, 0, reinterpret_cast<PlatLParam>(&first)), 1);
    // A point just inside the first button, taken from the rectangle the strip reports, so the
    // test does not depend on how the strip lays out its buttons.
    const PlatLParam at = PlatMakePoint(first.left + 1, first.top + 1);
    gSeen.clear();
    gNotifyCodes.clear();
    // Press and release on the same button make a click: it checks command 1, clears command 2 and
    // sends the command to the parent. The move that follows, with no button held, makes the strip
    // ask the parent for the tip text.
    PlatSendMessage(bar, kPlatMsg_LButtonDown, kPlatMk_LButton, at);
    PlatSendMessage(bar, kPlatMsg_LButtonUp, 0, at);
    PlatSendMessage(bar, kPlatMsg_MouseMove, 0, at);
    PlatPumpMessages();
    EXPECT_EQ(PlatSendMessage(bar, kPlatTb_IsButtonChecked, 1, 0), 1);
    EXPECT_EQ(PlatSendMessage(bar, kPlatTb_IsButtonChecked, 2, 0), 0);
    bool command = false;
    // Looks through the whole record, since the parent may receive other messages around the
    // command and its place among them is not fixed.
    for (const Seen& s : gSeen) {
        command = command || (s.window == parent && s.message == kPlatMsg_Command && s.w == 1);
    }
    EXPECT_TRUE(command);
    EXPECT_EQ(gNotifyCodes, std::vector<int32_t>{kPlatNotify_NeedText});
    PlatDestroyWindow(parent);
}

TEST_F(PlatWindowSystem, MenusAnswerTheScriptAndPostTheCommandOfEnabledItemsOnly) {
    PlatWindow* owner = PlatCreateWindowEx(0, "Recording", "", 0, 0, 0, 4, 4, nullptr, 0, nullptr);
    PlatMenu* menu = PlatCreatePopupMenu();
    ASSERT_TRUE(PlatAppendMenu(menu, kPlatMf_String, 10, "one"));
    ASSERT_TRUE(PlatAppendMenu(menu, kPlatMf_Grayed, 11, "two"));
    // A string item without text is refused and adds nothing, which is why the menu shown later
    // has two items.
    EXPECT_FALSE(PlatAppendMenu(menu, kPlatMf_String, 12, nullptr));
    // Choices are queued and each PlatTrackPopupMenu call takes the next one. The first picks the
    // grayed item 11 and posts nothing, the second picks 10, so a single command with w = 10
    // arrives although both calls return true.
    PlatScriptMenuChoice(11);
    PlatScriptMenuChoice(10);
    gSeen.clear();
    EXPECT_TRUE(PlatTrackPopupMenu(menu, kPlatTpm_RightButton, 5, 6, owner));
    EXPECT_TRUE(PlatTrackPopupMenu(menu, kPlatTpm_RightButton, 5, 6, owner));
    PlatPumpMessages();
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].w, 10u);
    EXPECT_EQ(PlatLastShownMenu().items.size(), 2u);
    PlatDestroyMenu(menu);
    PlatDestroyWindow(owner);
}

TEST(PlatClipboard, HoldsNamedFormatsWhileOpen) {
    const uint32_t format = PlatRegisterClipboardFormat("Test Format");
    // Registered formats are numbered from 0xC000 up, apart from the predefined ones. Asking again
    // with the name in another case gives the same number.
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(PlatRegisterClipboardFormat("test format"), format);
    EXPECT_FALSE(PlatSetClipboardData(format, "x", 1)); // not open
    ASSERT_TRUE(PlatOpenClipboard(nullptr));
    EXPECT_FALSE(PlatOpenClipboard(nullptr));
    ASSERT_TRUE(PlatEmptyClipboard());
    ASSERT_TRUE(PlatSetClipboardData(format, "abc", 3));
    // Enumeration starts from 0 and continues from the last format returned; 0 as the result means
    // there are no more.
    EXPECT_EQ(PlatEnumClipboardFormats(0), format);
    EXPECT_EQ(PlatEnumClipboardFormats(format), 0u);
    ASSERT_NE(PlatGetClipboardData(format), nullptr);
    EXPECT_EQ(PlatGetClipboardData(format)->size(), 3u);
    EXPECT_TRUE(PlatCloseClipboard());
    // The data can be read only while the clipboard is open, so the same call that worked above
    // gives null after closing.
    EXPECT_EQ(PlatGetClipboardData(format), nullptr);
}

TEST_F(PlatWindowSystem, DropsReachWindowsThatAcceptThemAndShortcutsResolve) {
    PlatWindow* w = PlatCreateWindowEx(0, "Recording", "", 0, 0, 0, 4, 4, nullptr, 0, nullptr);
    EXPECT_FALSE(PlatDropFiles(w, {"/a"}));
    PlatDragAcceptFiles(w, true);
    gSeen.clear();
    ASSERT_TRUE(PlatDropFiles(w, {"/a", "/bb"}));
    // The drop arrives as a posted message, so it needs the pump. Its w carries the handle that
    // the queries below take, and PlatDragFinish ends its use after the last query.
    PlatPumpMessages();
    ASSERT_EQ(gSeen.size(), 1u);
    auto* drop = reinterpret_cast<PlatDrop*>(gSeen[0].w);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(PlatDragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    // Room for two characters and the terminator, so "/bb" is cut to "/b" and 2 is returned. Index
    // 2 lies past the two files and gives 0.
    char name[3];
    EXPECT_EQ(PlatDragQueryFile(drop, 1, name, sizeof name), 2u);
    EXPECT_STREQ(name, "/b");
    EXPECT_EQ(PlatDragQueryFile(drop, 2, name, sizeof name), 0u);
    PlatDragFinish(drop);
    PlatDestroyWindow(w);

    ScratchFolder dir;
    std::ofstream(dir / "target.3dmf") << "x";
    // Here a shortcut is a symbolic link whose name ends in .LNK; the capitals show that the case
    // of the ending does not matter.
    std::filesystem::create_symlink(dir / "target.3dmf", dir / "model.LNK");
    char path[4096];
    std::snprintf(path, sizeof path, "%s", (dir / "model.LNK").c_str());
    // The target replaces the shortcut's name in the same buffer. The second call therefore sees
    // target.3dmf and returns false.
    ASSERT_TRUE(PlatResolveShortcut(path, sizeof path));
    EXPECT_EQ(std::filesystem::path(path).filename(), "target.3dmf");
    EXPECT_FALSE(PlatResolveShortcut(path, sizeof path)); // a plain file is no shortcut
}

} // namespace
