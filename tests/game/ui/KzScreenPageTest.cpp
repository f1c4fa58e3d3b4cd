// The start screen and the credits on the headless game: the title music's
// cycle on the on-demand mixer, the first run's choice of the view from the
// frame times, the menu's keys and hidden entry, the intro, and the credits'
// scroll over a script of the test's own.
#include "KzUiFixture.h"

#include "game/frame/KzMessageTree.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzSoundMixer.h"
#include "game/frame/Sound.h"
#include "game/scene/KzModelLibrary.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzCreditsPage.h"
#include "game/ui/KzFilePage.h"
#include "game/ui/KzHeroCreatePage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzScreenPage.h"
#include "tools/formats/TvxMessageCompiler.h"
#include "tools/sndc/TvxSoundWriter.h"

#include <algorithm>
#include <vector>

namespace {

KzGameHooks iWithModels() {
    KzGameHooks hooks;
    hooks.factories[kKzModelLibrary] = {KzCreateModelLibrary, KzDestroyModelLibrary};
    return hooks;
}

class KzScreenPageTest : public ::testing::Test {
protected:
    KzScreenPageTest()
        : world(PlatPixelFormat::RGB565, KzUiWorld::kFonts | KzUiWorld::kInterface | KzUiWorld::kSound,
                iWithModels()) {
        world.Frame(20);
    }
    KzInterfaceMgr& Mgr() { return *gKzInterfaceMgr; }
    template <typename P> P* Top() { return dynamic_cast<P*>(Mgr().currentPage); }
    void Sound(int32_t number, int32_t ms) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(TvxWriteSound(TvxTone(1, 16, 22050, ms, {{440, 0.2}}, {}, 0, 0), bytes, error)) << error;
        world.AddResource(kKzResSound, number, std::move(bytes));
    }
    // The sound numbers of the sounds alive now.
    std::vector<int32_t> Playing() {
        std::vector<int32_t> numbers;
        for (int i = 0; i < KzSoundMixer::kChannelCount; ++i) {
            if (const ::Sound* s = gKzSoundMgr->Mixer().Channel(i).sound) {
                numbers.push_back(s->Number());
            }
        }
        return numbers;
    }
    void Click(const KzPoint& at) {
        world.game->OnMouseDown(at);
        world.game->OnMouseUp(at);
    }
    void Click(const KzButton* button) {
        const KzRect r = button->hitRect;
        Click(KzPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }

    KzUiWorld world;
};

TEST_F(KzScreenPageTest, TheTitleMusicGoesRoundItsFourTracks) {
    for (const int32_t track : KzScreenPage::kTracks) {
        Sound(track, 200);
    }
    Mgr().SwitchScreen(0);
    auto* page = Top<KzScreenPage>();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->ambience, nullptr);
    EXPECT_EQ(page->ambience->Number(), KzScreenPage::kAmbience);
    std::vector<int32_t> heard;
    for (int frame = 0; frame < 60 && heard.size() < 5; ++frame) {
        if (page->music != nullptr && (heard.empty() || heard.back() != page->music->Number())) {
            heard.push_back(page->music->Number());
        }
        world.Frame(20);
    }
    EXPECT_EQ(heard, (std::vector<int32_t>{70000, 70173, 70158, 70008, 70000}));
    // Screen 1 (after the intro) begins on the third track.
    Mgr().CloseTopPage();
    Mgr().SwitchScreen(1);
    ASSERT_NE(Top<KzScreenPage>()->music, nullptr);
    EXPECT_EQ(Top<KzScreenPage>()->music->Number(), 70158);
    EXPECT_EQ(Top<KzScreenPage>()->track, 0);
}

TEST_F(KzScreenPageTest, TheFirstRunOfASlowMachineChoosesTheFramedView) {
    const struct {
        int32_t firstRun;
        uint32_t frameMs;
        int32_t large;
    } cases[] = {{1, 21, 0}, {1, 20, 1}, {0, 21, 1}};
    for (const auto& c : cases) {
        world.game->profile.settings[KzProfile::kLargeView] = 1;
        world.game->firstRun = c.firstRun;
        auto* page = new KzScreenPage(0);
        Mgr().ShowPage(page, 1);
        for (int frame = 0; frame < 32; ++frame) {
            world.Frame(c.frameMs);
        }
        EXPECT_EQ(std::count(std::begin(page->frameTimes), std::end(page->frameTimes),
                             static_cast<int32_t>(c.frameMs)),
                  KzScreenPage::kFrameHistory);
        Mgr().CloseTopPage();
        EXPECT_EQ(world.game->firstRun, 0);
        EXPECT_EQ(world.game->profile.settings[KzProfile::kLargeView], c.large) << c.frameMs;
        EXPECT_EQ(world.game->viewRect, c.large != 0 ? KzGame::kLargeView : KzGame::kFramedView);
        KzProfile written{};
        if (c.firstRun != 0) {
            ASSERT_EQ(KzLoadProfile(written), KzProfileState::Loaded);
            EXPECT_EQ(written.settings[KzProfile::kLargeView], c.large);
        }
    }
}

TEST_F(KzScreenPageTest, EnterIsTheNewGameWithBothSoundsAndEscDoesNothingOnTheMainMenu) {
    Mgr().SwitchScreen(0);
    auto* page = Top<KzScreenPage>();
    ASSERT_NE(page, nullptr);
    world.game->OnKey(27);
    EXPECT_EQ(Top<KzScreenPage>(), page);
    EXPECT_EQ(page->subMenu[0], nullptr);
    // The network entry is there but hidden: where it would be, Restore is hit.
    EXPECT_EQ(page->menu[1]->visible, 0);
    EXPECT_EQ(page->menu[1]->hitRect, page->menu[2]->hitRect);

    world.game->OnKey(13);
    const std::vector<int32_t> playing = Playing();
    EXPECT_NE(std::find(playing.begin(), playing.end(), 60347), playing.end());
    EXPECT_NE(std::find(playing.begin(), playing.end(), 60346), playing.end());
    auto* hero = Top<KzHeroCreatePage>();
    ASSERT_NE(hero, nullptr) << "without a network manager hero creation opens at once";
    EXPECT_EQ(hero->mode, 0);
    EXPECT_EQ(Mgr().pageStack.Count(), 1) << "the start screen went";
}

TEST_F(KzScreenPageTest, RestoreOpensTheSavedGamesAndTheIntroComesBackToScreenOne) {
    Mgr().SwitchScreen(0);
    Click(KzPoint{314, 285}); // the hidden entry's place: Restore
    auto* files = Top<KzFilePage>();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->mode, KzFilePage::kRestore);
    world.game->OnKey(27); // no game chosen: the start screen again
    ASSERT_NE(Top<KzScreenPage>(), nullptr);

    // No movie plays here: the intro ends at once, with the cursor shown.
    Click(Top<KzScreenPage>()->menu[3]);
    ASSERT_NE(Top<KzScreenPage>(), nullptr);
    ASSERT_NE(Top<KzScreenPage>()->music, nullptr);
    EXPECT_EQ(Top<KzScreenPage>()->music->Number(), 70158);
    EXPECT_TRUE(world.host.display->CursorShown());
    Click(Top<KzScreenPage>()->menu[4]); // quit
    EXPECT_EQ(world.game->quit, 1);
}

// The credits over a script of the test's own: a heading, an empty line, a
// pair, a pair with a blank line before it, a name of two lines, an entry
// with no text, and a last name.
constexpr KzCreditsRow kScript[] = {{3, -1, 0, 0},  {0, 0, 0, 0},  {10, 1, 20, -1}, {10, 2, 20, 2},
                                    {0, 0, 20, -3}, {50, 1, 0, 0}, {0, 0, 20, -4}};

class KzCreditsTest : public KzScreenPageTest {
protected:
    KzCreditsTest() {
        std::vector<uint8_t> bytes;
        std::string error;
        int file = 0;
        EXPECT_TRUE(TvxCompileMessages("@file 997\n"
                                       "3\t0\t0\t1\t0\t0\t0\t-\t-\tTitle\n"
                                       "10\t0\t0\t1\t0\t0\t0\t-\t-\tRole\n"
                                       "10\t0\t0\t2\t0\t0\t-\t-\t-\tRole two\n"
                                       "20\t0\t0\t1\t0\t0\t0\t-\t-\tName\n"
                                       "20\t0\t0\t2\t0\t0\t-\t-\t-\tName two\n"
                                       "20\t0\t0\t3\t0\t0\t-\t-\t-\tFirst\\nSecond\n"
                                       "20\t0\t0\t4\t0\t0\t-\t-\t-\tLast\n",
                                       bytes, file, error))
            << error;
        world.AddResource(kKzResMessages, 997, std::move(bytes));
    }
    KzCreditsPage* Open() {
        auto* page = new KzCreditsPage();
        page->script = kScript;
        page->entryCount = static_cast<int32_t>(std::size(kScript));
        Mgr().ShowPage(page, 1);
        return page;
    }
    // One row of the credits: 20 pixels, in frames of 55 ms (2 pixels each).
    void Step() {
        for (int i = 0; i < 10; ++i) {
            world.Frame(55);
        }
    }
};

TEST_F(KzCreditsTest, RowsRiseTwentyPixelsEvery550MsAndStopAfterTheLastEntry) {
    KzCreditsPage* page = Open();
    world.Frame(55);
    EXPECT_EQ(page->scroll, 2 << 16);
    for (int i = 0; i < 9; ++i) {
        world.Frame(55);
    }
    EXPECT_EQ(page->scroll, 0);
    EXPECT_EQ(page->currentEntry, 0);
    EXPECT_EQ(page->rows[22].left, "Title");
    EXPECT_EQ(page->rows[22].style, 0);
    EXPECT_EQ(page->rows[22].leftColour, (KzVector{0.4, 0.8, 1.0}));
    Step(); // the empty line
    EXPECT_EQ(page->rows[21].left, "Title");
    EXPECT_TRUE(page->rows[22].left.empty() && page->rows[22].right.empty());
    Step();
    EXPECT_EQ(page->rows[22].left, "Role");
    EXPECT_EQ(page->rows[22].right, "Name");
    EXPECT_EQ(page->rows[22].rightColour, (KzVector{1.0, 1.0, 1.0}));
    Step(); // a blank line before it: one row lower, and a step without an entry
    EXPECT_EQ(page->rows[23].left, "Role two");
    EXPECT_EQ(page->stepsToWait, 1);
    Step();
    EXPECT_EQ(page->rows[22].left, "Role two");
    EXPECT_EQ(page->currentEntry, 3);
    Step(); // two lines: the second in grey, 4 pixels higher, on the next row
    EXPECT_EQ(page->rows[22].right, "First");
    EXPECT_EQ(page->rows[23].right, "Second");
    EXPECT_EQ(page->rows[23].style, 5);
    EXPECT_EQ(page->rows[23].yOffset, -4);
    EXPECT_EQ(page->rows[23].rightColour, (KzVector{0.8, 0.8, 0.8}));
    Step();
    EXPECT_EQ(page->currentEntry, 4);
    Step(); // the entry without a text is skipped
    EXPECT_EQ(page->currentEntry, 6);
    EXPECT_EQ(page->rows[22].right, "Last");
    Step();
    EXPECT_EQ(page->currentEntry, page->entryCount);
    const int32_t still = page->scroll;
    Step();
    EXPECT_EQ(page->scroll, still);
    EXPECT_EQ(page->rows[21].right, "Last");
    // Any key goes back to the start screen.
    world.game->OnKey('x');
    EXPECT_NE(Top<KzScreenPage>(), nullptr);
    EXPECT_EQ(Mgr().panelActive, 0);
}

TEST_F(KzCreditsTest, TheMusicsEndGoesBackToTheStartScreen) {
    Sound(KzCreditsPage::kMusic, 100);
    KzCreditsPage* page = Open();
    ASSERT_NE(page->music, nullptr);
    for (int i = 0; i < 10 && Top<KzCreditsPage>() != nullptr; ++i) {
        world.Frame(20);
    }
    EXPECT_NE(Top<KzScreenPage>(), nullptr);
}

} // namespace
