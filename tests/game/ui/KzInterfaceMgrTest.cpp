/*
 * Runs the global interface manager inside a test world and checks page stacking, mouse and key
 * routing, double clicks and the cursor. Test pages and elements write what happens to them into
 * one shared log, and a game hook collects the points of presses that reach the room, so the tests
 * can compare order as well as results. Presses enter through the game, which can pass them on to
 * the room, or straight through the manager, whose OnMouseDown returns 0 for a press it leaves
 * alone. Showing a page draws it and so logs a line, which is why tests clear the log after
 * ShowPage.
 */
#include "KzUiDoubles.h"
#include "KzUiFixture.h"

#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzHero.h"

#include "platform/cursors/PlatCursors.h"

namespace {

using Lines = std::vector<std::string>;

// The hook lambda captures nothing, so it reaches the running fixture's list through this pointer.
// It is null outside a fixture's lifetime, and the hook then drops the point.
std::vector<KzPoint>* gHandedOn = nullptr;

KzGameHooks iRecordingHooks() {
    KzGameHooks hooks;
    hooks.cursorActionAt = [](KzGame&, const KzPoint& p) {
        if (gHandedOn != nullptr) {
            gHandedOn->push_back(p);
        }
    };
    return hooks;
}

class KzInterfaceMgrTest : public ::testing::Test {
protected:
    KzInterfaceMgrTest() : world(PlatPixelFormat::RGB565, KzUiWorld::kInterface, iRecordingHooks()) {
        // Set in the constructor body, when handedOn is already constructed; the world is built
        // before that list exists.
        gHandedOn = &handedOn;
    }
    // Runs before the members are destroyed. handedOn goes before the world, so a press handed on
    // during the world's teardown would otherwise write into a dead list.
    ~KzInterfaceMgrTest() override { gHandedOn = nullptr; }
    KzInterfaceMgr& Mgr() { return *gKzInterfaceMgr; }
    // The page is the caller's until it is shown; after that, closing it deletes it.
    KzTestPage* Page(const char* name) { return new KzTestPage(&log, name); }

    KzUiLog log; // outlives the pages the world deletes
    KzUiWorld world;
    std::vector<KzPoint> handedOn;
};

TEST_F(KzInterfaceMgrTest, PageStack) {
    KzTestPage* a = Page("a");
    KzTestPage* b = Page("b");
    // Paints the view a non-zero colour, so that a pixel reading 0 later can only come from the
    // clearing.
    world.game->FillRect(KzRect{0, 0, 640, 416}, KzVector{1, 1, 1});
    Mgr().ShowPage(a, 1); // the view is cleared for a page over it
    world.game->UpdateDisplay();
    // Pixel (10, 10) of a screen 640 wide, well inside the rectangle filled above.
    EXPECT_EQ(world.host.display->Screen()[10 * 640 + 10], 0);
    EXPECT_EQ(world.game->gameMode, kKzModePage);
    EXPECT_EQ(Mgr().IsViewCovered(), 1);
    Mgr().ShowPage(b, 0);
    EXPECT_EQ(Mgr().pageStack.First(), b);
    EXPECT_EQ(log.lines, (Lines{"a draw", "b draw"}));
    log.lines.clear();
    Mgr().ShowPage(b, 0); // the current page is not drawn again
    EXPECT_EQ(log.lines, Lines{});

    // The first ShowPage blackened the view, so it is painted again to tell whether closing clears
    // it.
    world.game->FillRect(KzRect{0, 0, 640, 416}, KzVector{1, 1, 1});
    Mgr().CloseTopPage(); // a shows again, without clearing the view
    world.game->UpdateDisplay();
    EXPECT_EQ(log.lines, (Lines{"b deleted", "a draw"}));
    EXPECT_EQ(Mgr().currentPage, a);
    EXPECT_NE(world.host.display->Screen()[10 * 640 + 10], 0);

    log.lines.clear();
    // From here the test holds the page again, until the next ShowPage gives it back and ClosePage
    // deletes it.
    Mgr().RemovePage(a); // off the stack, not deleted
    EXPECT_EQ(log.lines, Lines{});
    EXPECT_EQ(Mgr().currentPage, nullptr);
    EXPECT_EQ(world.game->gameMode, kKzModePlay);
    EXPECT_EQ(Mgr().IsViewCovered(), 0);
    EXPECT_EQ(a->Owner(), nullptr);
    Mgr().ShowPage(a, 0);
    Mgr().ClosePage(a);
    EXPECT_EQ(log.lines, (Lines{"a draw", "a deleted"}));
    EXPECT_TRUE(Mgr().pageStack.IsEmpty());
    Mgr().CloseTopPage(); // nothing open: nothing happens
    EXPECT_EQ(world.game->gameMode, kKzModePlay);

    // Deleting a page directly leaves the manager nothing dangling.
    KzTestPage* c = Page("c");
    Mgr().ShowPage(c, 0);
    delete c;
    EXPECT_EQ(Mgr().currentPage, nullptr);
    // Would go through a stale page if the deletion had not taken it out of the manager.
    Mgr().Update();
}

TEST_F(KzInterfaceMgrTest, PressesInTheViewWithAndWithoutAPage) {
    world.game->OnMouseDown(KzPoint{300, 200}); // no page: the room's
    EXPECT_EQ(handedOn, (std::vector<KzPoint>{{300, 200}}));
    world.game->SetViewSize(0, 0);
    world.game->OnMouseDown(KzPoint{100, 120}); // in view coordinates
    // The view now starts at (80, 80), so 100,120 on the screen becomes 20,40 for the room.
    EXPECT_EQ(handedOn.back(), (KzPoint{20, 40}));
    EXPECT_EQ(Mgr().OnMouseDown(KzPoint{300, 200}), 0);
    EXPECT_EQ(Mgr().OnMouseDown(KzPoint{300, 450}), 1); // below the view: the icon bar's

    KzTestPage* page = Page("p");
    // Smaller than the view, which leaves 300,200 outside the page but still over the room.
    page->rect = KzRect{100, 100, 200, 200};
    page->AddElement(new KzTestElement(KzRect{120, 120, 140, 140}, &log));
    Mgr().ShowPage(page, 0);
    handedOn.clear();
    log.lines.clear();
    world.game->OnMouseDown(KzPoint{300, 200}); // outside the page, in the view: swallowed
    EXPECT_EQ(Mgr().OnMouseDown(KzPoint{300, 200}), 1);
    EXPECT_TRUE(handedOn.empty());
    EXPECT_EQ(log.lines, Lines{});
    world.game->OnMouseDown(KzPoint{130, 130});
    EXPECT_EQ(log.lines, (Lines{"e1 down 130,130 hit 5"}));
}

TEST_F(KzInterfaceMgrTest, ReleasesCompleteCommandsOnlyOverTheElement) {
    KzTestPage* page = Page("p");
    page->AddElement(new KzTestElement(KzRect{120, 120, 140, 140}, &log));
    Mgr().ShowPage(page, 0);
    log.lines.clear();
    EXPECT_EQ(Mgr().OnMouseUp(KzPoint{130, 130}), 0); // nothing holds the mouse
    Mgr().OnMouseDown(KzPoint{130, 130});
    Mgr().SetMousePos(KzPoint{135, 131});
    // Passes the position stored by SetMousePos to the element that holds the mouse, giving the
    // drag line at 135,131.
    Mgr().TrackMouse();
    // The pressed element still gets this release, as "e1 up 300,300" in the log shows; only the
    // page's command is left out.
    EXPECT_EQ(Mgr().OnMouseUp(KzPoint{300, 300}), 0); // released outside: no command
    Mgr().OnMouseDown(KzPoint{130, 130});
    EXPECT_EQ(Mgr().OnMouseUp(KzPoint{131, 131}), 3);
    EXPECT_EQ(log.lines, (Lines{"e1 down 130,130 hit 5", "e1 drag 135,131", "e1 up 300,300",
                                "e1 down 130,130 hit 5", "e1 up 131,131", "p command 1"}));
    Mgr().TrackMouse(); // released: no drag
    EXPECT_EQ(log.lines.size(), 6u);
}

TEST_F(KzInterfaceMgrTest, APageMayCloseItselfFromItsCommand) {
    KzTestPage* lower = Page("lower");
    KzTestPage* page = Page("upper");
    page->closeOnCommand = true;
    page->AddElement(new KzTestElement(KzRect{120, 120, 140, 140}, &log));
    Mgr().ShowPage(lower, 0);
    Mgr().ShowPage(page, 0);
    log.lines.clear();
    Mgr().OnMouseDown(KzPoint{130, 130});
    // The page is deleted while OnMouseUp is still running, so the manager may not touch it once
    // its command returns. The log fixes the order: command, deletion, then the lower page drawn.
    EXPECT_EQ(Mgr().OnMouseUp(KzPoint{130, 130}), 7);
    EXPECT_EQ(log.lines, (Lines{"e1 down 130,130 hit 5", "e1 up 130,130", "upper command 1", "upper deleted",
                                "lower draw"}));
    EXPECT_EQ(Mgr().currentPage, lower);
    lower->closeOnCommand = true;
    Mgr().OnMouseDown(KzPoint{90, 90}); // a press on no element closes it too
    EXPECT_EQ(Mgr().currentPage, nullptr);
}

TEST_F(KzInterfaceMgrTest, KeysGoToTheOpenPage) {
    EXPECT_EQ(Mgr().OnKey(' '), 0);
    KzTestPage* page = Page("p");
    // An empty rectangle: the key has to arrive through the page's focus, not through a position.
    auto* field = new KzTestElement(KzRect{}, &log, 1);
    page->AddElement(field);
    page->focus = field;
    Mgr().ShowPage(page, 0);
    log.lines.clear();
    EXPECT_EQ(Mgr().OnKey(' '), 1);
    EXPECT_EQ(log.lines, (Lines{"e1 key 32"}));
}

TEST_F(KzInterfaceMgrTest, DoubleClicks) {
    // One step of a running sequence; the time counts from the press before it.
    struct Press {
        KzPoint at;
        uint32_t after; // ms
        int32_t doubled;
    };
    // Each row is judged against the one before, so their order matters. The reach is uneven: in
    // the fifth row 303 to 307 is 4 to the right and fails, while the last row goes 4 left and 4
    // up and still counts as double.
    const Press presses[] = {
        {{300, 300}, 0, 0},   {{303, 297}, 100, 1}, // 3 pixels apart
        {{303, 297}, 10, 0},                        // a third press is single again
        {{303, 297}, 600, 0},                       // too late
        {{307, 297}, 10, 0},                        // 4 to the right is too far
        {{303, 293}, 10, 1},                        // 4 up is near enough
    };
    for (const Press& p : presses) {
        world.Frame(p.after);
        Mgr().OnMouseDown(p.at);
        EXPECT_EQ(Mgr().doubleClick, p.doubled) << p.at.x << "," << p.at.y;
    }
    // A page made between two clicks breaks them apart.
    world.Frame(10);
    Mgr().OnMouseDown(KzPoint{10, 450});
    // Constructing the page is enough, it is never shown. Without it the second press, 10 ms later
    // at the same point, would be a double click.
    KzTestPage page(nullptr);
    world.Frame(10);
    Mgr().OnMouseDown(KzPoint{10, 450});
    EXPECT_EQ(Mgr().doubleClick, 0);
}

TEST_F(KzInterfaceMgrTest, CursorForEachState) {
    KzHero hero(1, 10, "hero");
    world.game->hero = &hero;
    KzInventoryItem coins(101191, 5, 0);
    int accepted = 1;
    // Static, so that the lambda below can read it without a capture.
    static int* gAccept;
    gAccept = &accepted;
    Mgr().canUseItemHere = [](KzInventoryItem*) { return *gAccept; };
    // The cursor is chosen during a frame, so one has to pass before it is read.
    auto cursor = [&]() {
        world.Frame(20);
        return world.host.display->Cursor()->resource;
    };
    struct State {
        const char* what;
        KzPoint mouse;
        int32_t moveMode, busy, speaking;
        bool item;
        int resource;
    };
    // Rows also settle which state wins: the busy row has speaking set as well and still gives
    // 117, and in walk mode a chosen item changes nothing, 101 either way.
    const State states[] = {
        {"outside the view", {300, 450}, 1, 0, 0, false, 115},
        {"action mode", {300, 200}, 1, 0, 0, false, 102},
        {"walk mode", {300, 200}, 0, 0, 0, false, 101},
        {"busy", {300, 200}, 1, 1, 1, false, 117},
        {"speaking", {300, 200}, 1, 0, 1, false, 118},
        {"an item the room takes", {300, 200}, 1, 0, 0, true, 110},
        {"an item in walk mode", {300, 200}, 0, 0, 0, true, 101},
        {"back outside", {300, 450}, 1, 0, 0, false, 115},
    };
    for (const State& s : states) {
        Mgr().SetMousePos(s.mouse);
        Mgr().moveMode = s.moveMode;
        Mgr().cursorMode = s.moveMode == 0 ? kKzCursorWalk : kKzCursorAction;
        hero.busy = s.busy;
        hero.speaking = s.speaking;
        Mgr().chosenItem = s.item ? &coins : nullptr;
        EXPECT_EQ(cursor(), s.resource) << s.what;
    }
    // A page brings the default cursor back.
    Mgr().SetMousePos(KzPoint{300, 200});
    EXPECT_EQ(cursor(), 102);
    Mgr().ShowPage(new KzTestPage(nullptr), 0);
    // Read without a frame in between: ShowPage itself changes the cursor. The next check runs a
    // frame with the mouse still over the view, where 102 would return if no page were open.
    EXPECT_EQ(world.host.display->Cursor()->resource, 115);
    EXPECT_EQ(cursor(), 115); // pages keep it
    // The hero is a local and dies before the fixture's world, which must not keep a pointer to
    // it.
    world.game->hero = nullptr;
}

TEST_F(KzInterfaceMgrTest, ARoomChangeClosesEveryPage) {
    Mgr().ShowPage(Page("a"), 0);
    Mgr().ShowPage(Page("b"), 1);
    log.lines.clear();
    world.game->Hooks().stopSpeechAndClosePages(*world.game);
    // Topmost first, and with no "a draw" between: unlike CloseTopPage, this does not show the
    // lower page again on the way.
    EXPECT_EQ(log.lines, (Lines{"b deleted", "a deleted"}));
    EXPECT_EQ(world.game->gameMode, kKzModePlay);
}

} // namespace
