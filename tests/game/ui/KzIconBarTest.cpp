// The icon bar: both layouts against stored frames, the gauge arithmetic and
// its drop colours, the clock, the quick slots under clicks, the carried item
// and the compass.
#include "KzUiFixture.h"

#include "game/frame/KzMath.h"
#include "game/frame/KzPixel.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzItemInfoPage.h"
#include "game/world/KzHero.h"

#include "tools/picc/TvxSamplePictures.h"

#include <memory>

namespace {

// Position of the top bar in the large layout, 64 pixels wide and 6 high with right and bottom
// exclusive. At most 62 pixels of a row light up.
constexpr KzRect kFirstGaugeB{67, 430, 131, 436};

// A hero whose three pools stand at a value of a maximum of 300.
std::unique_ptr<KzHero> iHero(bool magic) {
    auto hero = std::make_unique<KzHero>(1, 10, "Tester");
    for (int32_t a = 0; a < KzStats::kAttributeCount; ++a) {
        hero->stats.value[a] = 300;
    }
    // Magic skill decides whether the hero counts as a magic user, and so whether the panel shows
    // three bars or two.
    hero->stats.value[KzStats::kMagicSkill] = magic ? 300 : 0;
    hero->stats.value[KzStats::kHealth] = 300;
    hero->stats.value[KzStats::kStamina] = 200;
    hero->stats.value[KzStats::kMagic] = magic ? 100 : 0;
    return hero;
}

class KzIconBarTest : public ::testing::Test {
protected:
    // TEST_F builds the fixture without arguments, so these tests run in 565. The interface part
    // of the world has to be loaded, because Mgr and Inventory follow global pointers.
    explicit KzIconBarTest(PlatPixelFormat format = PlatPixelFormat::RGB565)
        : world(format, KzUiWorld::kFonts | KzUiWorld::kInterface) {}

    KzInterfaceMgr& Mgr() { return *gKzInterfaceMgr; }
    KzInventoryMgr& Inventory() { return *gKzInventoryMgr; }
    // Reads the host's frame. The gauge tests call it right after DrawGauges, with no Frame in
    // between.
    uint16_t Pixel(int32_t x, int32_t y) { return world.host.FramePixel(x, y); }
    uint16_t ColourPixel(const KzVector& colour) { return KzPixelOfColour(colour, world.game->is555); }
    // The view size and the hero are set before ActivatePanel, so the panel is built for the right
    // layout and the right number of bars.
    void Enter(KzHero* hero, bool large) {
        world.game->SetViewSize(large ? 1 : 0, 0);
        world.game->hero = hero;
        Mgr().ActivatePanel();
        world.Frame(20);
        world.Frame(20); // frames of 20 ms from here on
    }
    // The pixels of a row of the first gauge bar that are not black.
    int32_t Lit(int32_t row) {
        // Counts, rather than finds an edge, so it gives the bar's length without caring which
        // colour it has.
        int32_t n = 0;
        for (int32_t x = kFirstGaugeB.left; x < kFirstGaugeB.right; ++x) {
            n += Pixel(x, kFirstGaugeB.top + row) != 0 ? 1 : 0;
        }
        return n;
    }

    KzUiWorld world;
};

TEST(KzIconBar, BothLayoutsMatchTheirStoredFrames) {
    for (const PlatPixelFormat format : {PlatPixelFormat::RGB555, PlatPixelFormat::RGB565}) {
        for (const bool large : {false, true}) {
            // A new world for each of the four combinations, so no clock, item or selection
            // carries over from one stored frame to the next.
            KzUiWorld world(format, KzUiWorld::kFonts | KzUiWorld::kInterface);
            auto hero = iHero(true);
            hero->heading = 1.0;
            // 47100 seconds after midnight, which the clock shows as 1:05 in the afternoon.
            world.game->gameState->timeOfDay = 13 * 3600 + 5 * 60;
            world.game->gameState->day = 3;
            world.game->SetViewSize(large ? 1 : 0, 0);
            world.game->hero = hero.get();
            gKzInterfaceMgr->compassShown = 1;
            for (size_t i = 0; i < 9; ++i) {
                gKzInventoryMgr->Add(kTvxSampleItems[i], i == 8 ? 250 : 1, KzInventoryMgr::kHero);
            }
            gKzInterfaceMgr->selectedSlot = 1;
            gKzInterfaceMgr->ActivatePanel();
            world.Frame(20);
            const std::string name = std::string("panel-") + (large ? "b" : "a") + "-" + KzFormatName(format);
            KzExpectGolden(world.host.display->Frame(), name, format);
        }
    }
}

TEST_F(KzIconBarTest, GaugeBarsFillTheirSixtyTwoPixelsByTheValue) {
    auto hero = iHero(true);
    Enter(hero.get(), true);
    struct Case {
        int32_t value, maximum;
        int32_t middle, top; // lit pixels of rows 2 and 1
    } const cases[] = {
        {300, 300, 62, 60}, {1, 1000, 1, 0}, {0, 300, 0, 0}, {150, 300, 31, 30}, {600, 300, 62, 60},
    };
    for (const Case& c : cases) {
        // The lit length is the value's share of 62: 150 of 300 gives 31. A value just above 0
        // still shows one pixel, 1 of 1000, and a value above the maximum stops at 62. The outer
        // rows are shorter, 60 at most.
        hero->stats.maxHealthOverride = c.maximum;
        hero->stats.value[KzStats::kHealth] = c.value;
        // The cases go down as well as up. Clearing the clock and the last value keeps a lower
        // value from starting the drop colours.
        Mgr().gaugeDropClock[0] = 0;
        Mgr().lastGaugeValue[0] = 0;
        Mgr().DrawGauges();
        EXPECT_EQ(Lit(2), c.middle) << c.value << " of " << c.maximum;
        EXPECT_EQ(Lit(3), c.middle) << c.value << " of " << c.maximum;
        EXPECT_EQ(Lit(1), c.top) << c.value << " of " << c.maximum;
        EXPECT_EQ(Lit(4), c.top) << c.value << " of " << c.maximum;
    }
    // A maximum of 0 draws nothing.
    hero->stats.value[0] = hero->stats.value[3] = 0;
    // With the override at 0 and attributes 0 and 3 cleared the maximum is 0, so a health of 5 has
    // nothing to be divided by.
    hero->stats.maxHealthOverride = 0;
    hero->stats.value[KzStats::kHealth] = 5;
    Mgr().DrawGauges();
    EXPECT_EQ(Lit(2), 0);
}

TEST_F(KzIconBarTest, AFallingGaugeShowsItsDropColoursForFiveHundredMilliseconds) {
    auto hero = iHero(true);
    Enter(hero.get(), true);
    // One pixel in from the left, which stays lit at 100 of 300, so only its colour changes and
    // not whether the bar reaches it.
    const int32_t x = kFirstGaugeB.left + 1;
    const int32_t y = kFirstGaugeB.top + 2;
    EXPECT_EQ(Pixel(x, y), ColourPixel(KzVector{1, 0.5, 0.5}));
    hero->stats.value[KzStats::kHealth] = 100;
    Mgr().UpdateHealthGauge(hero.get()); // the hero's own: the bars are drawn
    EXPECT_EQ(Pixel(x, y), ColourPixel(KzVector{1, 1, 0.5}));
    // The drop clock started at 500 and the drawing took this frame's 20 ms.
    for (int i = 0; i < 23; ++i) {
        // 23 frames make 460 ms; with the 20 ms of the first drawing that is 480, still below 500.
        // The frame after the loop reaches 500 and ends the drop.
        world.Frame(20);
    }
    EXPECT_EQ(Pixel(x, y), ColourPixel(KzVector{1, 1, 0.5}));
    world.Frame(20);
    EXPECT_EQ(Pixel(x, y), ColourPixel(KzVector{1, 0.5, 0.5}));
    // A rise starts no drop.
    hero->stats.value[KzStats::kHealth] = 200;
    Mgr().UpdateGauges(hero.get());
    EXPECT_EQ(Pixel(x, y), ColourPixel(KzVector{1, 0.5, 0.5}));
}

TEST_F(KzIconBarTest, AHeroWithoutMagicHasTwoBarsTheFirstSixPixelsLower) {
    auto hero = iHero(false);
    Enter(hero.get(), true);
    const int32_t x = kFirstGaugeB.left + 1;
    // The + 2 picks a middle row of the bar. Without magic the first bar starts 6 pixels lower and
    // the second at 29; with magic the third starts at 38.
    EXPECT_EQ(Pixel(x, kFirstGaugeB.top + 6 + 2), ColourPixel(KzVector{1, 0.5, 0.5}));
    EXPECT_EQ(Pixel(x, kFirstGaugeB.top + 29 + 2), ColourPixel(KzVector{0.7, 1, 0.7}));
    EXPECT_NE(Pixel(x, kFirstGaugeB.top + 2), ColourPixel(KzVector{1, 0.5, 0.5}));
    // The magic gauge turns violet while the hero holds item 101237.
    auto mage = iHero(true);
    mage->heldItem = 101237;
    Enter(mage.get(), true);
    EXPECT_EQ(Pixel(x, kFirstGaugeB.top + 38 + 2), ColourPixel(KzVector{0.7, 0.4, 1}));
    mage->heldItem = 0;
    // The colour is chosen while drawing, so a change of the held item shows only after the gauges
    // are drawn again.
    Mgr().DrawGauges();
    EXPECT_EQ(Pixel(x, kFirstGaugeB.top + 38 + 2), ColourPixel(KzVector{0.4, 0.4, 1}));
}

TEST(KzIconBar, TheClockReadsTwelveHoursWithItsMorningAndAfternoonTexts) {
    struct Case {
        double time;
        const char* text;
    } const cases[] = {
        {30 * 60, "12:30 am"},
        {12 * 3600 + 5 * 60, "12:05 pm"},
        {13 * 3600, "1:00 pm"},
        {9 * 3600 + 7 * 60, "9:07 am"},
        {23 * 3600 + 59 * 60 + 59, "11:59 pm"},
        {86400 + 60, "12:01 am"},
        {-5.0, "12:00 am"},
    };
    // Hour 0 and hour 12 both read 12, and seconds are dropped, not rounded. 86400 + 60 wraps to
    // one minute past midnight, while -5 counts as 0 and does not wrap back to 11:59 pm.
    for (const Case& c : cases) {
        char line[32];
        FormatClock(c.time, "am", "pm", line, sizeof line);
        EXPECT_STREQ(line, c.text) << c.time;
    }
    char shortLine[4];
    // The result is the number of characters that were stored, 3 beside the terminator, not the 7
    // of the full text.
    EXPECT_EQ(FormatClock(13 * 3600, "am", "pm", shortLine, sizeof shortLine), 3);
    EXPECT_STREQ(shortLine, "1:0");
}

TEST_F(KzIconBarTest, ClicksOnTheQuickSlotsSelectAndDeselectAndSlotsMoveWithTheSelection) {
    auto hero = iHero(true);
    Enter(hero.get(), true);
    KzInventoryItem* coins = Inventory().Add(101191, 10, 0);
    KzInventoryItem* sword = Inventory().Add(101110, 1, 0);
    // Add puts each new item into the first free quick slot, which the clicks below rely on.
    ASSERT_EQ(Mgr().quickSlots[0], coins);
    ASSERT_EQ(Mgr().quickSlots[1], sword);
    const KzRect row = Mgr().quickSlotRow;
    // Slots are 40 pixels wide and the click lands in the middle. `at` is the time since the last
    // click in milliseconds, not a moment, and both clocks must advance because a click is judged
    // as single or double by it.
    const auto click = [&](int32_t slot, int32_t at) {
        world.host.clock.Advance(at);
        world.game->gameClock += at;
        world.game->OnMouseDown(KzPoint{row.left + 40 * slot + 20, row.top + 20});
        world.game->OnMouseUp(KzPoint{row.left + 40 * slot + 20, row.top + 20});
    };
    // Starts from walking, so that the change to action mode must come from choosing an item.
    Mgr().SetMoveMode(0);
    click(1, 1000);
    EXPECT_EQ(Mgr().selectedSlot, 1);
    EXPECT_EQ(Mgr().SelectedItem(), sword);
    EXPECT_EQ(Mgr().moveMode, 1); // a chosen item is used in action mode
    click(1, 1000);
    EXPECT_EQ(Mgr().selectedSlot, -1);
    click(5, 1000); // an empty slot
    EXPECT_EQ(Mgr().selectedSlot, -1);
    click(0, 1000);
    // As a single click this would deselect slot 0, as the second click on slot 1 did above.
    click(0, 100); // a double click keeps it selected and shows the slot's item
    EXPECT_EQ(Mgr().selectedSlot, 0);
    // The cast gives null if some other page is on top, which the assertion then catches.
    const auto* info = dynamic_cast<const KzItemInfoPage*>(Mgr().currentPage);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->quickSlot, 0);
    EXPECT_EQ(info->entry, coins);
    Mgr().CloseTopPage();

    // The selected entry moves from slot 1 to slot 4, the selection with it.
    Mgr().selectedSlot = 1;
    // The selection belongs to the entry, not to the slot number: it follows the sword to 4 and
    // then to 0, and is dropped when other items take the sword's place.
    Mgr().SetQuickSlot(4, sword);
    EXPECT_EQ(Mgr().quickSlots[1], nullptr);
    EXPECT_EQ(Mgr().quickSlots[4], sword);
    EXPECT_EQ(Mgr().selectedSlot, 4);
    // Onto a taken slot: what lay there leaves the bar.
    Mgr().SetQuickSlot(0, sword);
    EXPECT_EQ(Mgr().quickSlots[0], sword);
    EXPECT_EQ(Mgr().QuickSlotOf(coins), -1);
    EXPECT_EQ(Mgr().selectedSlot, 0);
    // A new entry into the selected slot clears the selection.
    Mgr().SetQuickSlot(0, coins);
    EXPECT_EQ(Mgr().selectedSlot, -1);
    Mgr().selectedSlot = 0;
    Mgr().RemoveFromQuickSlots(coins);
    EXPECT_EQ(Mgr().selectedSlot, -1);
    EXPECT_EQ(Mgr().FirstEmptyQuickSlot(), 0);
    Mgr().selectedSlot = 0;
    Mgr().Deselect();
    EXPECT_EQ(Mgr().SelectedItem(), nullptr);
}

TEST_F(KzIconBarTest, TheModeIconTogglesAndRestsOnItsFrameButNotWhileTheHeroSpeaks) {
    auto hero = iHero(true);
    Enter(hero.get(), false);
    KzGraphic* icon = Mgr().modeIcon;
    ASSERT_EQ(icon, Mgr().modeIconA);
    // The upper 16 bits of framePos are the frame. The icon rests on 25 in action mode and on 13
    // in walk mode.
    EXPECT_EQ(icon->framePos >> 16, 25);
    hero->speaking = 1;
    // The request is ignored, not kept for later: the mode is still 1 when the hero falls silent.
    Mgr().SetMoveMode(0);
    EXPECT_EQ(Mgr().moveMode, 1);
    hero->speaking = 0;
    world.game->OnMouseDown(KzPoint{icon->x + 30, icon->y + 30});
    EXPECT_EQ(Mgr().moveMode, 0);
    EXPECT_EQ(Mgr().cursorMode, kKzCursorWalk);
    // 40 frames of 20 ms give the icon 800 ms to run to its rest frame, where it leaves its list.
    for (int i = 0; i < 40; ++i) {
        world.Frame(20);
    }
    EXPECT_EQ(icon->framePos >> 16, 13);
    EXPECT_EQ(icon->Owner(), nullptr);
    Mgr().SetMoveMode(1);
    for (int i = 0; i < 40; ++i) {
        world.Frame(20);
    }
    EXPECT_EQ(icon->framePos >> 16, 25);
}

TEST_F(KzIconBarTest, TheCarriedItemNeverStartsRightOf608AndTheCompassTurnsWithTheHero) {
    auto hero = iHero(true);
    Enter(hero.get(), false);
    KzInventoryItem* coins = Inventory().Add(101191, 3, 0);
    Mgr().chosenItem = coins;
    Mgr().moveMode = 1;
    // Static, so that the lambda below can read it without a capture. It is set on its own line
    // because a static is initialised only once.
    static int32_t accept;
    accept = 1;
    Mgr().canUseItemHere = [](KzInventoryItem*) { return accept; };
    Mgr().SetMousePos(KzPoint{555, 200});
    world.Frame(20);
    EXPECT_EQ(Mgr().carriedItemShown, 1);
    // The item hangs 2 pixels right of and below the pointer where it can be used, and 12 where it
    // cannot: 559 + 12 = 571 further down.
    EXPECT_EQ(Mgr().carriedItemPos, (KzPoint{557, 202}));
    Mgr().SetMousePos(KzPoint{559, 300});
    accept = 0;
    world.Frame(20);
    EXPECT_EQ(Mgr().carriedItemPos, (KzPoint{571, 312}));
    // What it covered comes back at the start of the next frame.
    Mgr().SetMousePos(KzPoint{300, 440});
    world.Frame(20);
    EXPECT_EQ(Mgr().carriedItemShown, 0);
    world.game->SetViewSize(1, 0);
    Mgr().ActivatePanel();
    Mgr().SetMousePos(KzPoint{630, 100});
    world.Frame(20);
    // 630 plus either offset would be past 608, so the position is held there.
    EXPECT_EQ(Mgr().carriedItemPos.x, 608);

    // The compass has 36 frames of ten degrees each, and the fraction is cut off. Half a turn is
    // frame 18, -90 degrees wraps to 270 and gives 27, and just under a full turn stays on 35.
    struct Case {
        double heading;
        int32_t frame;
    } const cases[] = {{0.0, 0}, {KzMath::pi, 18}, {-KzMath::pi / 2, 27}, {2 * KzMath::pi - 0.01, 35}};
    world.game->SetViewSize(0, 0);
    Mgr().ActivatePanel();
    for (const Case& c : cases) {
        hero->heading = c.heading;
        world.Frame(20);
        EXPECT_EQ(Mgr().compassA->framePos >> 16, c.frame) << c.heading;
    }
}

} // namespace
