/*
 * Checks how pages pass mouse and keys to their elements, and how hover boxes, backgrounds, serial
 * numbers and tiled frames behave. Most input tests use doubles that write a line to a shared log
 * for each event, and compare the whole log, so an extra event fails as surely as a missing one.
 * The log has to outlive the pages and elements that write to it, which is why it is declared
 * before them or before the world that deletes them.
 */
#include "KzUiDoubles.h"
#include "KzUiFixture.h"

#include "game/frame/KzExceptions.h"
#include "game/ui/KzFramePage.h"
#include "game/frame/KzPixel.h"
#include "game/ui/KzGraphic.h"

#include <cstring>

namespace {

using Lines = std::vector<std::string>;

// Elements count from 1 in the order they were added. Where two overlap, the later one gets the
// press: 160,160 lies in the first square and in the third, which starts at 150,150, and the third
// answers.
TEST(KzPage, ElementsAreNumberedInOrderAndTheLastHitWins) {
    KzUiLog log; // outlives the pages the world deletes
    KzUiWorld world(PlatPixelFormat::RGB565, KzUiWorld::kInterface);
    auto* page = new KzTestPage(&log);
    for (const KzRect& r :
         {KzRect{100, 100, 200, 200}, KzRect{300, 100, 400, 200}, KzRect{150, 150, 250, 250}}) {
        page->AddElement(new KzTestElement(r, &log));
    }
    auto* third = static_cast<KzElement*>(page->elements.Last());
    EXPECT_EQ(third->number, 3);
    EXPECT_EQ(third->page, page);
    gKzInterfaceMgr->ShowPage(page, 0);
    // Drops whatever showing the page has logged, so that the next comparison sees the press
    // alone.
    log.lines.clear();
    page->OnMouseDown(KzPoint{160, 160}); // under elements 1 and 3
    EXPECT_EQ(log.lines, (Lines{"e3 down 160,160 hit 5"}));
    // The pressed element captures the mouse.
    EXPECT_EQ(gKzInterfaceMgr->capturing, third);
    log.lines.clear();
    // A press that hits no element still reaches the page, as a command without an element.
    page->OnMouseDown(KzPoint{90, 90});
    EXPECT_EQ(log.lines, (Lines{"page command none"}));
    third->visible = 0; // hidden elements take no presses
    log.lines.clear();
    // This point lies only in the third square, so hiding it leaves nothing to hit.
    page->OnMouseDown(KzPoint{240, 240});
    EXPECT_EQ(log.lines, (Lines{"page command none"}));
}

// Tab, key 9, looks for the next focusable element after the focus and goes round at the end. In
// the third case it starts at element 2, passes over element 3 and comes back to 1. If the search
// returns to the same element, no focus change is logged.
TEST(KzPage, TabWalksTheFocus) {
    struct Case {
        const char* what;
        std::vector<int32_t> focusable; // per element
        int32_t focusAt;                // 1-based, 0 none
        int32_t key;
        int32_t focusAfter;
        Lines log;
    };
    const Case cases[] = {
        {"from none to the first", {0, 1, 1}, 0, 9, 2, {"e2 focus"}},
        {"on to the next", {1, 0, 1}, 1, 9, 3, {"e1 unfocus", "e3 focus"}},
        {"wraps from the last", {1, 1, 0}, 2, 9, 1, {"e2 unfocus", "e1 focus"}},
        {"the only one keeps it", {0, 1, 0}, 2, 9, 2, {}},
        {"nothing to focus", {0, 0}, 0, 9, 0, {}},
        {"shift+tab too", {1, 1}, 1, 9 | 0x100, 2, {"e1 unfocus", "e2 focus"}},
        {"other keys go to the focus", {1, 1}, 2, 'x', 2, {"e2 key 120"}},
    };
    KzUiWorld world(PlatPixelFormat::RGB565, KzUiWorld::kInterface);
    for (const Case& c : cases) {
        KzUiLog log;
        // The page itself gets no log, so the lines come from the elements alone. It is declared
        // after the log and so is destroyed before it.
        KzTestPage page(nullptr);
        std::vector<KzElement*> elements;
        for (int32_t f : c.focusable) {
            elements.push_back(new KzTestElement(KzRect{}, &log, f));
            page.AddElement(elements.back());
        }
        // The focus is set directly, which logs nothing; the expected lines hold only what the key
        // causes.
        page.focus = c.focusAt > 0 ? elements[static_cast<size_t>(c.focusAt - 1)] : nullptr;
        page.OnKey(c.key);
        EXPECT_EQ(page.focus, c.focusAfter > 0 ? elements[static_cast<size_t>(c.focusAfter - 1)] : nullptr)
            << c.what;
        EXPECT_EQ(log.lines, c.log) << c.what;
    }
    KzTestPage empty(nullptr);
    // With no elements at all the search must still come to an end.
    empty.OnKey(9);
    EXPECT_EQ(empty.focus, nullptr);
}

TEST(KzPage, HoverBoxesArePlacedAndShownAfterASecond) {
    KzUiLog log;
    KzUiWorld world(PlatPixelFormat::RGB565, KzUiWorld::kFonts | KzUiWorld::kInterface);
    auto* page = new KzTestPage(&log);
    auto* element = new KzTestElement(KzRect{100, 100, 200, 200}, nullptr);
    page->AddElement(element);
    gKzInterfaceMgr->ShowPage(page, 0);
    const int32_t w = gKzFontMgr->TextWidth("Open", 5);
    const int32_t h = gKzFontMgr->LineHeight(5);
    element->SetText("Open", KzPoint{150, 120}, 1, 1);
    // The text width is rounded down to an even number and 2 is added, then 6 for the sides. A
    // width of 31 gives 30 + 2 + 6 = 38 pixels to the right of the point.
    EXPECT_EQ(element->hoverBox, (KzRect{150, 120, 150 + (w & ~1) + 2 + 6, 120 + h + 4}));
    element->SetText("Open", KzPoint{150, 120}, 0, 1);
    const int32_t d = (w & ~1) + 2;
    // With 0 as the third argument the box is centred on the point instead: the same width of 31
    // gives 131 to 169, again 38 pixels.
    EXPECT_EQ(element->hoverBox, (KzRect{150 - d / 2 - 3, 120, 150 + d / 2 + 3, 120 + h + 4}));
    element->SetText("Open", KzPoint{555, 395}, 1, 1); // moved back inside the page
    EXPECT_EQ(element->hoverBox.right, 560);
    EXPECT_EQ(element->hoverBox.bottom, 400);
    element->SetText("Open", KzPoint{150, 120}, 1, 1);

    // Leaving before the second is up shows nothing and redraws nothing.
    gKzInterfaceMgr->SetMousePos(KzPoint{150, 150});
    log.lines.clear();
    // Ten frames of 50 ms make half a second, well short of the delay.
    for (int i = 0; i < 10; ++i) {
        world.Frame(50);
    }
    gKzInterfaceMgr->SetMousePos(KzPoint{10, 10});
    world.Frame(50);
    EXPECT_EQ(log.lines, Lines{});
    EXPECT_EQ(element->hoverShown, 0);

    // Resting a second shows the box (its fill colour inside), leaving redraws.
    gKzInterfaceMgr->SetMousePos(KzPoint{150, 150});
    // Twelve frames of 100 ms make 1.2 seconds, enough to pass the delay.
    for (int i = 0; i < 12; ++i) {
        world.Frame(100);
    }
    world.game->UpdateDisplay();
    EXPECT_EQ(world.host.display->Screen()[(element->hoverBox.top + 1) * 640 + element->hoverBox.left + 1],
              KzPixelOfColour(KzVector{0.7, 0.5, 0.3}, 0));
    gKzInterfaceMgr->SetMousePos(KzPoint{10, 10});
    world.Frame(20);
    // The log has not been cleared since the check above, so the single line also proves that
    // showing the box did not redraw the page.
    EXPECT_EQ(log.lines, Lines{"page draw"});
}

TEST(KzPage, BackgroundsReplaceEachOther) {
    KzUiWorld world(PlatPixelFormat::RGB565, KzUiWorld::kInterface);
    KzTestPage page(nullptr);
    const uint32_t before = KzGraphicPool().BlocksInUse();
    page.LoadBackground(101000);
    page.LoadBackground(101000);
    // The pool is shared, so only the difference counts: two loads leave one block more than
    // before.
    EXPECT_EQ(KzGraphicPool().BlocksInUse(), before + 1); // the first was freed
    EXPECT_THROW(page.LoadBackground(404), Kz::ResNotFound);
    EXPECT_NE(page.background, nullptr); // the old one stays
}

TEST(KzPage, SerialsGrowAndJoinTextIsCut) {
    KzUiWorld world;
    KzTestPage a(nullptr);
    KzTestPage b(nullptr);
    EXPECT_EQ(b.serial, a.serial + 1);
    char out[64];
    EXPECT_STREQ(JoinText("Sword ", out, "of Ash"), "Sword of Ash");
    // The joined text is held to the 64 bytes of the buffer: 63 characters and the terminator,
    // with nothing left for the tail.
    const std::string longer(80, 'x');
    JoinText(longer.c_str(), out, "tail");
    EXPECT_EQ(std::strlen(out), 63u);
}

TEST(KzPage, FramePagesRoundTheirRectangleAndTileIt) {
    KzUiWorld world(PlatPixelFormat::RGB555, KzUiWorld::kInterface);
    class Framed : public KzFramePage {
    public:
        using KzFramePage::KzFramePage;
        int32_t OnCommand(KzElement*) override { return 0; }
    };
    Framed page(KzRect{83, 50, 83 + 100, 50 + 70});
    // The left edge moves from 83 to 80 while the top stays at 50, and the size shrinks from 100 x
    // 70 to 96 x 64, which gives 176 and 114 for the far edges.
    EXPECT_EQ(page.rect, (KzRect{80, 50, 176, 114}));
    page.Draw();
    world.game->UpdateDisplay();
    // The corner tile, blended at 0.3 over black: not black, and nothing outside.
    const uint16_t* screen = world.host.display->Screen();
    EXPECT_NE(screen[51 * 640 + 81], 0);
    EXPECT_EQ(screen[51 * 640 + 79], 0);
    // The bottom edge is exclusive, so row 114 is the first one below the page.
    EXPECT_EQ(screen[114 * 640 + 100], 0);
}

} // namespace
