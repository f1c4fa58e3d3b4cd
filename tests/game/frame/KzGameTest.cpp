/*
 * Runs KzGame on the headless platform and checks its drawing, dirty areas, surface locks, frame
 * steps, input routing, manager order and autosave. Tests build a game from the fixture's platform
 * and a set of hooks, many of which write short words through iLog, so that the order of calls can
 * be compared as a list. The hooks capture nothing, so what they share with a test sits in gLog or
 * in static variables. Drawn pixels are read from the frame and presented ones from the display's
 * screen. Clock and input are under the test's control, which makes frame times and key presses
 * exact.
 */
#include "KzGameFixture.h"

#include "game/frame/KzFile.h"

#include "platform/input/PlatInputScript.h"

#include <string>
#include <vector>

namespace {

// Points at the running test's list between SetUp and TearDown and is null otherwise, when iLog
// drops its text.
std::vector<std::string>* gLog = nullptr;

void iLog(const std::string& what) {
    if (gLog != nullptr) {
        gLog->push_back(what);
    }
}

// Each test makes its games in its own body, so they are destroyed before host, whose platform
// they were built on.
class KzGameTest : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    KzHeadless host;
    std::vector<std::string> log;
};

TEST_F(KzGameTest, VirtualOperationsKeepTheirSlots) {
    KzGame game(host.platform, KzGameHooks{});
    // The slot order is what scene modules are compiled against.
    using Vtable = void* const*;
    // Reads the table's address from the first word of the object, where the Itanium C++ ABI puts
    // it. The functions found there take the object as an explicit first argument.
    const auto* table = *reinterpret_cast<const Vtable*>(&game);
    ASSERT_NE(table, nullptr);
    KzGame* const base = &game;
    // Calls through the table by slot reach the named operations.
    auto random = reinterpret_cast<int32_t (*)(KzGame*, int32_t)>(table[2]);
    auto inclusive = reinterpret_cast<int32_t (*)(KzGame*, int32_t)>(table[3]);
    // Slot 2 stays below its bound and slot 3 may reach it; over 200 draws a swap of the two would
    // almost surely show.
    for (int i = 0; i < 200; ++i) {
        EXPECT_LT(random(base, 5), 5);
        EXPECT_LE(inclusive(base, 1), 1);
    }
    // No number lies below a bound of 0, so the answer is defined as 0.
    EXPECT_EQ(random(base, 0), 0);
    auto addDirty = reinterpret_cast<void (*)(KzGame*, const KzRect&)>(table[0]);
    addDirty(base, KzRect{1, 2, 3, 4});
    EXPECT_EQ(game.DirtyRect(), (KzRect{1, 2, 3, 4}));
}

TEST_F(KzGameTest, BlendTableIsTheFlooredProduct) {
    KzGame game(host.platform, KzGameHooks{});
    // An entry is a x b / 31 for two five-bit values, rounded down. 31 acts as one, so 31 x 16 /
    // 31 gives 16 back unchanged.
    EXPECT_EQ(game.blend[31][31], 31);
    EXPECT_EQ(game.blend[31][16], 16);
    EXPECT_EQ(game.blend[16][16], 8);  // 256 / 31 = 8.26
    EXPECT_EQ(game.blend[30][30], 29); // 900 / 31 = 29.03
    EXPECT_EQ(game.blend[0][31], 0);
}

TEST_F(KzGameTest, PresentsTheUnionOfThisAndThePreviousDirtyArea) {
    KzGame game(host.platform, KzGameHooks{});
    game.FillRect(KzRect{0, 0, 640, 480}, KzVector{1, 1, 1});
    game.AddDirtyRect(KzRect{}); // an empty one changes nothing
    EXPECT_EQ(game.DirtyRect(), (KzRect{0, 0, 640, 480}));
    game.UpdateDisplay();
    // White in 565 is 31 << 11 | 31 << 6 | 31 = 0xFFDF: green also has five bits of value, and its
    // lowest bit stays clear.
    EXPECT_EQ(host.display->Screen()[0], 0xFFDF);

    game.FillRect(KzRect{10, 10, 20, 20}, KzVector{0, 0, 0});
    game.FillRect(KzRect{30, 5, 40, 15}, KzVector{0, 0, 0});
    // The dirty area is one bounding rectangle, with the least left and top and the greatest right
    // and bottom, so it also covers pixels that neither fill touched.
    EXPECT_EQ(game.DirtyRect(), (KzRect{10, 5, 40, 20}));
    game.UpdateDisplay(); // this frame's area and the previous frame's (all)
    EXPECT_EQ(host.display->Screen()[10 * 640 + 10], 0);
    // UpdateDisplay leaves the current area empty; what it held lives on as the previous frame's
    // area.
    EXPECT_EQ(game.DirtyRect(), KzRect{});

    game.FillRect(KzRect{100, 100, 110, 110}, KzVector{0, 0, 0});
    game.FillRect(KzRect{0, 0, 640, 480}, KzVector{1, 0, 0});
    game.AddDirtyRect(KzRect{}); // keeps the dirty area
    const int before = host.display->PresentCount();
    game.UpdateDisplay();
    EXPECT_EQ(host.display->PresentCount(), before + 1);
    game.UpdateDisplay(); // nothing new, but last frame's area goes again
    game.UpdateDisplay(); // now nothing at all
    EXPECT_EQ(host.display->PresentCount(), before + 2);
}

TEST_F(KzGameTest, DirtyRectsAreClippedToTheScreen) {
    KzGame game(host.platform, KzGameHooks{});
    game.AddDirtyRect(KzRect{-50, -50, 10, 10});
    game.AddDirtyRect(KzRect{630, 470, 900, 900});
    // Clipped, the two are (0, 0) to (10, 10) and (630, 470) to (640, 480). Their bounding
    // rectangle is the whole screen, though only two corners were named.
    EXPECT_EQ(game.DirtyRect(), (KzRect{0, 0, 640, 480}));
}

TEST_F(KzGameTest, PerColumnDirtySpansGrowAndClear) {
    KzGame game(host.platform, KzGameHooks{});
    // A column whose top is not above its bottom has nothing dirty. The test compares with >= so
    // that it does not depend on which empty values are stored.
    EXPECT_GE(game.dirtyTop[5], game.dirtyBottom[5]);
    game.AddDirtySpans(KzRect{4, 100, 6, 120});
    game.AddDirtySpans(KzRect{5, 90, 7, 110});
    EXPECT_EQ(game.dirtyTop[4], 100);
    EXPECT_EQ(game.dirtyBottom[4], 120);
    // Column 5 lies in both rectangles and gets 90 to 120. Column 4 is only in the first and 6
    // only in the second; 7 stays empty, because the right edge is exclusive.
    EXPECT_EQ(game.dirtyTop[5], 90);
    EXPECT_EQ(game.dirtyBottom[5], 120);
    EXPECT_EQ(game.dirtyTop[6], 90);
    EXPECT_EQ(game.dirtyBottom[6], 110);
    EXPECT_GE(game.dirtyTop[7], game.dirtyBottom[7]);
    game.AddDirtySpans(KzRect{630, 0, 700, 10}); // clipped
    // 630 to 700 is cut at 640, which makes 639 the last column marked.
    EXPECT_EQ(game.dirtyBottom[639], 10);
    game.ClearDirtySpans();
    EXPECT_GE(game.dirtyTop[5], game.dirtyBottom[5]);
}

TEST_F(KzGameTest, SurfaceLocksNest) {
    KzGame game(host.platform, KzGameHooks{});
    // The pixel pointer is there only while a lock is held: null before the first Lock and again
    // after the last Unlock.
    EXPECT_EQ(game.surface.pixels, nullptr);
    game.surface.Lock();
    uint16_t* pixels = game.surface.pixels;
    ASSERT_NE(pixels, nullptr);
    // In bytes: 640 pixels of 2 bytes each.
    EXPECT_EQ(game.surface.pitch, 1280);
    game.surface.Lock();
    EXPECT_EQ(game.surface.lockCount, 2);
    game.FillRect(KzRect{0, 0, 1, 1}, KzVector{1, 1, 1}); // locks and unlocks inside
    // The count goes from 2 to 1, so the surface is still locked and the pointer must not change.
    game.surface.Unlock();
    EXPECT_EQ(game.surface.pixels, pixels);
    game.surface.Unlock();
    EXPECT_EQ(game.surface.pixels, nullptr);
    EXPECT_EQ(game.surface.lockCount, 0);
    game.surface.Unlock(); // one too many does nothing
    EXPECT_EQ(game.surface.lockCount, 0);
}

struct ColourCase {
    KzVector colour;
    uint16_t p555;
    uint16_t p565;
};

TEST_F(KzGameTest, FillRectWritesTheColourInEitherFormat) {
    // The last case has parts outside 0 to 1: 2 counts as 1 and -1 as 0, while 0.1 x 31 = 3.1
    // gives 3. In 555 that is 31 << 10 | 3 = 0x7C03.
    const ColourCase cases[] = {
        {{1, 1, 1}, 0x7FFF, 0xFFDF},    {{1, 0, 0}, 0x7C00, 0xF800},       {{0, 1, 0}, 0x03E0, 0x07C0},
        {{0, 0, 1}, 0x001F, 0x001F},    {{0.5, 0.5, 0.5}, 0x4210, 0x8410}, {{0, 0, 0}, 0x0000, 0x0000},
        {{2, -1, 0.1}, 0x7C03, 0xF803},
    };
    for (const PlatPixelFormat format : {PlatPixelFormat::RGB555, PlatPixelFormat::RGB565}) {
        KzHeadless h(format);
        KzGame game(h.platform, KzGameHooks{});
        for (const ColourCase& c : cases) {
            // One row of three pixels, x from 2 to 4 at y 3. The pixels (5, 3) and (2, 4) lie just
            // past the exclusive right and bottom edges and must stay 0.
            game.FillRect(KzRect{2, 3, 5, 4}, c.colour);
            const uint16_t want = format == PlatPixelFormat::RGB555 ? c.p555 : c.p565;
            EXPECT_EQ(h.FramePixel(2, 3), want);
            EXPECT_EQ(h.FramePixel(4, 3), want);
            EXPECT_EQ(h.FramePixel(5, 3), 0);
            EXPECT_EQ(h.FramePixel(2, 4), 0);
            // Bit 5 is green's spare lowest bit in 565 and must be clear in the expected value; in
            // 555 it is an ordinary green bit and may be set.
            EXPECT_EQ(want & 0x20, format == PlatPixelFormat::RGB565 ? 0 : want & 0x20);
        }
    }
}

TEST_F(KzGameTest, FrameRectDrawsOnlyTheOnePixelOutline) {
    KzGame game(host.platform, KzGameHooks{});
    game.FrameRect(KzRect{10, 10, 14, 13}, KzVector{0, 0, 1});
    // Right 14 and bottom 13 are exclusive, so the outline is 4 by 3 pixels, with its last column
    // at 13 and its last row at 12.
    const char* rows[] = {"####", "#..#", "####"};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(host.FramePixel(10 + x, 10 + y), rows[y][x] == '#' ? 0x1F : 0) << x << "," << y;
        }
    }
    EXPECT_EQ(host.FramePixel(14, 10), 0);
    EXPECT_EQ(host.FramePixel(10, 13), 0);
    game.FrameRect(KzRect{20, 20, 21, 21}, KzVector{0, 0, 1}); // one pixel
    EXPECT_EQ(host.FramePixel(20, 20), 0x1F);
    // Left equals right, so there is no column to draw, although the rectangle has a height.
    game.FrameRect(KzRect{30, 30, 30, 40}, KzVector{0, 0, 1}); // empty
    EXPECT_EQ(host.FramePixel(30, 30), 0);
}

TEST_F(KzGameTest, DimHalvesAndHighlightLiftsHalfwayToWhite) {
    for (const PlatPixelFormat format : {PlatPixelFormat::RGB555, PlatPixelFormat::RGB565}) {
        KzHeadless h(format);
        KzGame game(h.platform, KzGameHooks{});
        const bool is555 = format == PlatPixelFormat::RGB555;
        game.FillRect(KzRect{0, 0, 8, 8}, KzVector{1, 0.5, 0});
        // Halving rounds down, so 31 becomes 15. In 565 the result is 15 << 11 | 8 << 6 = 0x7A00.
        game.DimRect(KzRect{0, 0, 2, 2});
        // (31, 16, 0) -> (15, 8, 0)
        EXPECT_EQ(h.FramePixel(1, 1), is555 ? 0x3D00 : 0x7A00);
        // The dimmed area ends before 2, so this pixel still has the fill, in 555 31 << 10 | 16 <<
        // 5 = 0x7E00.
        EXPECT_EQ(h.FramePixel(2, 2), is555 ? 0x7E00 : 0xFC00);
        game.HighlightFrame(KzRect{2, 2, 6, 6});
        // (31, 16, 0) -> (31, 23, 15): floor(c x 16 / 31) + 15
        EXPECT_EQ(h.FramePixel(2, 2), is555 ? 0x7EEF : 0xFDCF);
        EXPECT_EQ(h.FramePixel(5, 4), is555 ? 0x7EEF : 0xFDCF);
        EXPECT_EQ(h.FramePixel(3, 3), is555 ? 0x7E00 : 0xFC00); // inside untouched
        game.FillRect(KzRect{0, 0, 1, 1}, KzVector{1, 1, 1});
        // The lift cannot overflow five bits: the largest part, 31, gives 16 + 15 = 31 again.
        game.HighlightFrame(KzRect{0, 0, 1, 1});
        EXPECT_EQ(h.FramePixel(0, 0), is555 ? 0x7FFF : 0xFFDF); // white stays white
    }
}

TEST_F(KzGameTest, BevelIsLightTopLeftDarkBottomRight) {
    KzHeadless h(PlatPixelFormat::RGB555);
    KzGame game(h.platform, KzGameHooks{});
    game.BevelRect(KzRect{0, 0, 6, 5}, KzVector{0.5, 0.5, 0.5});
    // A face of 0.5 gets edges of 0.75 and 0.25. Scaled by 31 these are 23.25 and 7.75, rounded to
    // 23 and 8; 23 in all three parts is 23 << 10 | 23 << 5 | 23 = 0x5EF7.
    const uint16_t light = 0x5EF7; // 0.75 -> 23
    const uint16_t dark = 0x2108;  // 0.25 -> 8
    const uint16_t mid = 0x4210;   // 0.5 -> 16
    // L is light, M the face, D dark. The top right and bottom left corners, where the edges meet,
    // are dark, and the dots are inner pixels that the bevel leaves alone.
    const char* rows[] = {"LLLLLD", "LMMMMD", "LM..MD", "LMMMMD", "DDDDDD"};
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const char c = rows[y][x];
            const uint16_t want = c == 'L' ? light : c == 'D' ? dark : c == 'M' ? mid : 0;
            EXPECT_EQ(h.FramePixel(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(KzGameTest, HLineDrawsFromInclusiveToExclusive) {
    KzGame game(host.platform, KzGameHooks{});
    game.HLine(5, 8, 2, KzVector{1, 0, 0});
    EXPECT_EQ(host.FramePixel(4, 2), 0);
    EXPECT_EQ(host.FramePixel(5, 2), 0xF800);
    EXPECT_EQ(host.FramePixel(7, 2), 0xF800);
    EXPECT_EQ(host.FramePixel(8, 2), 0);
    // Equal ends and ends in the wrong order draw nothing. Row 3 is used because row 2 already
    // holds the first line.
    game.HLine(8, 8, 3, KzVector{1, 0, 0});
    game.HLine(9, 3, 3, KzVector{1, 0, 0});
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(host.FramePixel(x, 3), 0);
    }
    game.HLine(-10, 700, 479, KzVector{1, 0, 0}); // clipped, no crash
    EXPECT_EQ(host.FramePixel(639, 479), 0xF800);
    // Clearing sets pixels to 0, so the line drawn first in row 2 is gone.
    game.ClearRect(KzRect{0, 0, 640, 480});
    EXPECT_EQ(host.FramePixel(5, 2), 0);
}

TEST_F(KzGameTest, SetViewSizeSwitchesLargeAndFramedViews) {
    KzGameHooks hooks;
    hooks.viewSizeChanged = [](KzGame&, int32_t large, int32_t redraw) {
        iLog("view " + std::to_string(large) + " " + std::to_string(redraw));
    };
    KzGame game(host.platform, hooks);
    game.FillRect(KzRect{0, 0, 640, 480}, KzVector{1, 1, 1});
    // The framed view is 480 by 320 pixels at (80, 80). Switching to it blackens the area around
    // it as far as row 415, which the two corner pixels (0, 0) and (639, 415) show.
    game.SetViewSize(0, 1);
    EXPECT_EQ(game.viewRect, (KzRect{80, 80, 560, 400}));
    EXPECT_EQ(game.profile.settings[KzProfile::kLargeView], 0);
    EXPECT_EQ(host.FramePixel(0, 0), 0);
    EXPECT_EQ(host.FramePixel(639, 415), 0);
    EXPECT_EQ(host.FramePixel(0, 416), 0xFFDF); // below the view area stays
    game.SetViewSize(1, 0);
    EXPECT_EQ(game.viewRect, (KzRect{0, 0, 640, 416}));
    EXPECT_EQ(game.profile.settings[KzProfile::kLargeView], 1);
    // Both calls reach the hook, which gets the size and the redraw flag just as they were passed.
    EXPECT_EQ(log, (std::vector<std::string>{"view 0 1", "view 1 0"}));
}

TEST_F(KzGameTest, ClearAndFlipLetsGoAndRestoreDisplayTakesBack) {
    KzGame game(host.platform, KzGameHooks{});
    game.FillRect(KzRect{0, 0, 640, 480}, KzVector{1, 1, 1});
    game.UpdateDisplay();
    const int before = host.display->PresentCount();
    // Presents twice, leaves the screen black and then suspends the display until RestoreDisplay.
    game.ClearAndFlip();
    EXPECT_EQ(host.display->PresentCount(), before + 2);
    EXPECT_EQ(host.display->Screen()[1000], 0);
    EXPECT_TRUE(host.display->Suspended());
    game.RestoreDisplay();
    EXPECT_FALSE(host.display->Suspended());
    // The whole screen is dirty after the display is taken back, so the next UpdateDisplay
    // presents all of it and not just later changes.
    EXPECT_EQ(game.DirtyRect(), (KzRect{0, 0, 640, 480}));
}

// Hooks that log one entry for each step, so a frame's log is the order of its calls. Steps with
// arguments add them: a room change logs the room, the arrival and the restored flag, as in
// "change 230 1 0".
KzGameHooks iLoggingHooks() {
    KzGameHooks h;
    h.narration = [](KzGame&) { iLog("narration"); };
    h.netPoll = [](KzGame&) { iLog("net"); };
    h.soundService = [](KzGame&) { iLog("sound"); };
    h.resumeSpeech = [](KzGame&) { iLog("resume"); };
    h.eraseCursorItem = [](KzGame&) { iLog("erase"); };
    h.stopSpeechAndClosePages = [](KzGame&) { iLog("stop"); };
    h.changeRoom = [](KzGame&, KzRoomTarget* t, int32_t arrival, int32_t restored) {
        iLog("change " + std::to_string(t->room) + " " + std::to_string(arrival) + " " +
             std::to_string(restored));
    };
    h.resetGame = [](KzGame&) { iLog("reset"); };
    h.startScreen = [](KzGame&, int32_t s) { iLog("screen " + std::to_string(s)); };
    h.showCredits = [](KzGame&) { iLog("credits"); };
    h.interfaceUpdate = [](KzGame&) { iLog("interface"); };
    h.keyboard = [](KzGame&) { iLog("keyboard"); };
    h.scripts = [](KzGame&) { iLog("scripts"); };
    h.roomUpdate = [](KzGame&) { iLog("room"); };
    h.combat = [](KzGame&) { iLog("combat"); };
    h.setView = [](KzGame&, int32_t v) { iLog("view " + std::to_string(v)); };
    h.daylightTint = [](KzGame&) { iLog("tint"); };
    h.gameTime = [](KzGame&) { iLog("time"); };
    h.roomView = [](KzGame&) { iLog("roomview"); };
    return h;
}

TEST_F(KzGameTest, FrameRunsItsStepsInOrder) {
    KzGame game(host.platform, iLoggingHooks());
    game.Frame();
    // No change is pending, the game is not paused and no room host is set, so the stop, change,
    // view, tint and resume steps are absent.
    EXPECT_EQ(log, (std::vector<std::string>{"narration", "net", "sound", "erase", "interface", "keyboard",
                                             "scripts", "room", "combat", "time", "roomview"}));
}

TEST_F(KzGameTest, PendingRoomChangeComesBeforeTheInterfaceAndTheRoom) {
    struct Case {
        int32_t room;
        std::vector<std::string> middle;
    };
    // Two negative numbers are commands and not rooms: -1 resets the game and shows start screen
    // 0, -2 resets it and shows the credits. 230 goes to changeRoom with the arrival command 1 set
    // below.
    const Case cases[] = {
        {-1, {"stop", "reset", "screen 0"}},
        {-2, {"stop", "reset", "credits"}},
        {230, {"stop", "change 230 1 0"}},
    };
    for (const Case& c : cases) {
        log.clear();
        KzGame game(host.platform, iLoggingHooks());
        game.roomChangePending = 1;
        // A view change that is pending together with a room change is dropped: the wanted log has
        // no view entry, yet the flag is cleared.
        game.viewChangePending = 1;
        game.pendingTarget = KzRoomTarget{c.room, 2, 3};
        game.arrivalCommand = 1;
        game.Frame();
        std::vector<std::string> want{"narration", "net", "sound", "erase"};
        want.insert(want.end(), c.middle.begin(), c.middle.end());
        for (const char* s : {"interface", "keyboard", "scripts", "room", "combat", "time", "roomview"}) {
            want.push_back(s);
        }
        EXPECT_EQ(log, want) << c.room;
        EXPECT_EQ(game.roomChangePending, 0);
        EXPECT_EQ(game.viewChangePending, 0);
        EXPECT_EQ(game.pendingTarget.entry, 3); // stays readable for the new room's Init
    }
}

TEST_F(KzGameTest, PauseHoldsTheWorldOnlyWhileAPageIsOpen) {
    KzGame game(host.platform, iLoggingHooks());
    // With a page open, the scripts, room, combat and time steps are skipped, while narration,
    // network, sound, interface, keyboard and the room view go on.
    game.paused = 1;
    game.gameMode = kKzModePage;
    game.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"narration", "net", "sound", "erase", "interface", "keyboard",
                                             "roomview"}));
    EXPECT_EQ(game.paused, 1);
    log.clear();
    // The frame itself ends the pause once no page is open. Speech resumes right after the sound
    // step, in the place where erase stands in a frame that was not paused.
    game.gameMode = kKzModePlay;
    game.Frame();
    EXPECT_EQ(game.paused, 0);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[3], "resume");
}

TEST_F(KzGameTest, ViewChangeAfterTheRoomUpdateAndDaylightEvery500ms) {
    KzGame game(host.platform, iLoggingHooks());
    // Its address only serves to make roomHost non-null, and the logging hooks do not look at it.
    // The pointer is set back to null before the game is destroyed.
    int fakeHost = 0;
    game.roomHost = reinterpret_cast<KzRoomHost*>(&fakeHost);
    game.viewChangePending = 1;
    game.pendingView = 4;
    game.Frame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"narration", "net", "sound", "erase", "interface", "keyboard",
                                        "scripts", "room", "combat", "view 4", "tint", "time", "roomview"}));
    EXPECT_EQ(game.viewChangePending, 0);
    int tints = 0;
    // 50 steps of 20 ms make 1000 ms after the first frame, whose own tint is not counted, so one
    // tint in 500 ms comes to two.
    for (int i = 0; i < 50; ++i) {
        log.clear();
        host.clock.Advance(20);
        game.Frame();
        tints += static_cast<int>(std::count(log.begin(), log.end(), "tint"));
    }
    EXPECT_EQ(tints, 2); // 1000 ms
    game.roomHost = nullptr;
}

TEST_F(KzGameTest, FrameTakesTheGameClockAndFrameTime) {
    KzGame game(host.platform, KzGameHooks{});
    game.Frame();
    // The fixture's clock starts at 1000 and has not moved yet.
    EXPECT_EQ(game.gameClock, 1000);
    host.clock.Advance(33);
    game.Frame();
    EXPECT_EQ(game.gameClock, 1033);
    EXPECT_EQ(game.frameTime, 33);
    EXPECT_DOUBLE_EQ(game.frameTimeD, 33.0);
    host.clock.Advance(500);
    // Without this restart the 500 ms spent before it would be part of the next frame time, which
    // has to be 7.
    game.WaitFrame(); // restarts the frame clock
    host.clock.Advance(7);
    game.Frame();
    EXPECT_EQ(game.frameTime, 7);
}

TEST_F(KzGameTest, PressesGoToTheInterfaceThenTheMapThenTheRoomInViewCoordinates) {
    // The answers of the interface and of the map to a press; changing them between presses
    // decides how far each one travels.
    static int used = 0;
    static int mapShown = 0;
    KzGameHooks hooks;
    hooks.interfaceMouseDown = [](KzGame&, const KzPoint& p) {
        iLog("ui " + std::to_string(p.x));
        return used;
    };
    hooks.overlandMapClick = [](KzGame&, const KzPoint&) { return mapShown; };
    hooks.cursorActionAt = [](KzGame&, const KzPoint& p) {
        iLog("room " + std::to_string(p.x) + "," + std::to_string(p.y));
    };
    hooks.stopMovie = [](KzGame&) { iLog("stop movie"); };
    hooks.interfaceMouseUp = [](KzGame&, const KzPoint&) { return 0; };
    KzGame game(host.platform, hooks);
    // The framed view starts at (80, 80), so a press at (100, 90) reaches the room as (20, 10).
    game.SetViewSize(0, 0);
    game.OnMouseDown(KzPoint{100, 90});
    EXPECT_EQ(game.buttonDown, 1);
    game.OnMouseUp(KzPoint{100, 90});
    EXPECT_EQ(game.buttonDown, 0);
    game.OnMouseDown(KzPoint{10, 10}); // outside the view
    mapShown = 1;
    game.OnMouseDown(KzPoint{100, 90});
    mapShown = 0;
    used = 1;
    game.OnMouseDown(KzPoint{100, 90});
    used = 0;
    game.gameMode = kKzModePage;
    game.OnMouseDown(KzPoint{100, 90});
    game.gameMode = kKzModeMovie;
    game.OnMouseDown(KzPoint{100, 90});
    // The first press reaches the room. The second is outside the view, the third is taken by the
    // map, the fourth by the interface, and the fifth falls on a page, so these four log only the
    // interface. During a movie the press does nothing but stop it.
    EXPECT_EQ(log, (std::vector<std::string>{"ui 100", "room 20,10", "ui 10", "ui 100", "ui 100", "ui 100",
                                             "stop movie"}));
}

TEST_F(KzGameTest, UnusedEscapeInPlayOpensTheGameMenu) {
    KzGameHooks hooks;
    hooks.interfaceKey = [](KzGame&, int32_t key) { return key == 'x' ? 1 : 0; };
    hooks.pauseSpeech = [](KzGame&) { iLog("pause"); };
    hooks.openGameMenu = [](KzGame&) { iLog("menu"); };
    KzGame game(host.platform, hooks);
    // The hook uses up the x. Key 13 is left over but opens nothing, while 27, Escape, pauses
    // speech and then opens the menu. On a page the same Escape has no such effect.
    game.OnKey('x');
    game.OnKey(13);
    game.OnKey(27);
    game.gameMode = kKzModePage;
    game.OnKey(27);
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "menu"}));
}

TEST_F(KzGameTest, ManagersAreMadeInTheFixedOrderAndDestroyedInReverse) {
    static std::vector<int>* order = nullptr;
    std::vector<int> made;
    order = &made;
    KzGameHooks hooks;
    // One factory body for every manager: it finds its index by the game's count.
    for (int i = 0; i < kKzManagerCount; ++i) {
        // These two have no factory here, yet CreateManagers counts them as well, so managersMade
        // still equals the index of the manager being made.
        if (i == kKzSpellMgr || i == kKzCombatMgr) {
            continue; // stand-ins
        }
        hooks.factories[i].create = [](KzGame& g) { order->push_back(g.managersMade); };
        // The count is already lowered when destroy runs, so it names the manager going away. The
        // minus sign tells this from a creation, except for index 0, which reads the same both
        // ways.
        hooks.factories[i].destroy = [](KzGame& g) { order->push_back(-g.managersMade); };
    }
    {
        // The inner block ends the game's life before the comparison, so any destroy call made by
        // its destructor would show up in the list too.
        KzGame game(host.platform, hooks);
        game.CreateManagers();
        EXPECT_EQ(game.managersMade, kKzManagerCount);
        EXPECT_EQ(game.firstRun, 1); // the profile was read before the resource manager
        game.Shutdown();
        game.Shutdown(); // once only
    }
    std::vector<int> want;
    for (int i = 0; i < kKzManagerCount; ++i) {
        if (i != kKzSpellMgr && i != kKzCombatMgr) {
            want.push_back(i);
        }
    }
    for (int i = kKzManagerCount - 1; i >= 0; --i) {
        if (i != kKzSpellMgr && i != kKzCombatMgr) {
            want.push_back(-i);
        }
    }
    EXPECT_EQ(made, want);
    EXPECT_STREQ(KzManagerName(kKzParticleSystem), "KzParticleSystem");
    EXPECT_STREQ(KzManagerName(kKzRoomServices), "KzRoomServices");
    // Managers are made by rising index, so comparing the indices fixes which of these comes
    // first.
    EXPECT_LT(kKzKeyboard, kKzParticleSystem);
    EXPECT_LT(kKzParticleSystem, kKzSpellMgr);
    // The list is local to this test, so the static pointer must not keep its address.
    order = nullptr;
}

TEST_F(KzGameTest, RunReadsTheCommandLineAndStopsAfterTheFrameCount) {
    struct Case {
        const char* line;
        int32_t lobby;
        int32_t autostart;
    };
    // The lobby flag comes from "nexa" anywhere in the line, in any case. Autostart comes from an
    // "a" as the first character after leading blanks. So "anexa" sets both and "b a" neither.
    const Case cases[] = {{"", 0, 0},       {"a", 0, 1},     {"  abc", 0, 1},
                          {"x NeXa", 1, 0}, {"anexa", 1, 1}, {"b a", 0, 0}};
    for (const Case& c : cases) {
        KzGame game(host.platform, KzGameHooks{});
        KzStartOptions options;
        options.commandLine = c.line;
        options.maxFrames = 3;
        game.Run(options);
        EXPECT_EQ(game.lobby, c.lobby) << c.line;
        EXPECT_EQ(game.autostart, c.autostart) << c.line;
        EXPECT_EQ(game.framesRun, 3);
        EXPECT_EQ(game.frameTime, KzGame::kFrameTime); // the headless clock paces evenly
    }
}

TEST_F(KzGameTest, FramesKeepTheirPaceAcrossTheClockWrap) {
    // 64 below the 32-bit wrap. The first of the six frames takes this value and the other five
    // add kFrameTime each, in unsigned arithmetic that wraps as the clock does.
    host.clock.Set(0xFFFFFFC0u);
    KzGame game(host.platform, KzGameHooks{});
    KzStartOptions options;
    options.maxFrames = 6;
    game.Run(options);
    EXPECT_EQ(game.frameTime, KzGame::kFrameTime);
    EXPECT_EQ(static_cast<uint32_t>(game.gameClock), 0xFFFFFFC0u + 5 * KzGame::kFrameTime);
}

TEST_F(KzGameTest, ModifierBitFollowsTheShiftKey) {
    KzGame game(host.platform, KzGameHooks{});
    KzStartOptions options;
    options.maxFrames = 1;
    // Key 16 is Shift. It is held for one run and released for the next on the same game, so the
    // bit must be cleared again and not only set.
    host.input.SetKeyDown(16, true);
    game.Run(options);
    EXPECT_EQ(game.modifiers, 1);
    host.input.SetKeyDown(16, false);
    game.Run(options);
    EXPECT_EQ(game.modifiers, 0);
}

TEST_F(KzGameTest, CloseEventAndQuitFlagEndTheLoop) {
    KzGame game(host.platform, KzGameHooks{});
    host.input.Push({PlatEventType::Quit, 0, 0, 0, 0, 0});
    KzStartOptions options;
    options.maxFrames = 1000;
    // The waiting Quit event is handled before the first frame, so none of the 1000 allowed frames
    // is run.
    game.Run(options);
    EXPECT_EQ(game.framesRun, 0);
    EXPECT_EQ(game.quit, 1);
}

TEST_F(KzGameTest, ScriptedInputReachesTheGameBeforeTheFrameOfItsStep) {
    std::vector<PlatInputStep> steps;
    std::string error;
    // Each line is a frame number and an event. Both Escape events belong to frame 2, and pressing
    // and releasing the key opens the menu once.
    ASSERT_TRUE(PlatParseInputScript("2 key-down Esc\n2 key-up Esc\n4 quit\n", steps, error)) << error;
    PlatScriptPlayer input(std::move(steps));
    host.platform.input = &input;
    static int menus = 0;
    static int menuFrame = -1;
    // Static values outlive the test, so the count is set again in case the test is repeated in
    // the same process.
    menus = 0;
    KzGameHooks hooks;
    hooks.openGameMenu = [](KzGame& g) {
        ++menus;
        menuFrame = g.framesRun;
    };
    KzGame game(host.platform, hooks);
    KzStartOptions options;
    options.maxFrames = 100;
    game.Run(options);
    EXPECT_EQ(menus, 1);
    // Frames count from 0: frames 0 and 1 have run when the menu opens, so the key arrived ahead
    // of frame 2 itself.
    EXPECT_EQ(menuFrame, 2);
    EXPECT_EQ(game.framesRun, 4); // the quit of frame 4 ends the loop before that frame
}

TEST_F(KzGameTest, AutosaveWritesOnlyWhatTheSaverCompleted) {
    static int result = 1;
    KzGameHooks hooks;
    // The bytes are written before the saver gives its answer, so even a save that reports failure
    // has begun a file, which Autosave must then drop.
    hooks.saveGame = [](KzGame&, KzFile& file) { return file.Write(4, "KZ5P") == 0 ? result : 1; };
    KzGame game(host.platform, hooks);
    const std::string path = host.dir / "user/DATA/Autosave.KZ5";
    EXPECT_EQ(game.Autosave(), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_empty(host.dir / "user/DATA")); // no temporary file stays
    // Success is the only case in which the file appears under its real name.
    result = 0;
    EXPECT_EQ(game.Autosave(), 0);
    EXPECT_EQ(std::filesystem::file_size(path), 4u);
    result = 1;
    EXPECT_EQ(game.Autosave(), 1); // a failed save keeps the old autosave
    EXPECT_EQ(std::filesystem::file_size(path), 4u);
}

} // namespace
