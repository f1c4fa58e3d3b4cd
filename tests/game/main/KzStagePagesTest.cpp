// The staged memory game and room 420's picture page, opened through the
// engine interface as the rooms open them and played by clicks, keys and
// frames on the manual clock.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/GameStateBlock.h"
#include "game/rooms/pages/KzStage420Page.h"
#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzPicture.h"
#include "game/world/KzNpc.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzScript.h"
#include "platform/display/PlatDisplay.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/game/KzGolden.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Page = KzStagedGamePage;

// What the hooks below record. The hooks are plain functions without a test object, so their
// records live outside the fixture, which clears them before each test.
std::string gDebug;
std::vector<KzCallbackArg> gClosed;
std::vector<std::string> gSaid; // "file/noun/verb/condition" of each line said

// Writes a line's four numbers as one text, such as "140/1/8/3", so that tests can count, order
// and compare lines as strings. The last argument is not kept.
void iSaid(int32_t file, int32_t noun, int32_t verb, int32_t condition, int32_t) {
    gSaid.push_back(std::to_string(file) + "/" + std::to_string(noun) + "/" + std::to_string(verb) + "/" +
                    std::to_string(condition));
}

// Appends, so reasons from several failed openings pile up; a test that looks for a fresh one
// clears the text first.
void iDebug(const char* text) {
    gDebug += text;
}

// The value is the one OpenGame put in the notifier, so an entry tells which level's page has
// closed, and the number of entries how often it was told.
void iClosed(void*, KzCallbackArg level) {
    gClosed.push_back(level);
}

// Whether the entries are the numbers 0 to kTiles - 1, each once. A sorted copy must have every
// number at its own index: with 0, 0, 2 the second 0 stands where 1 belongs, and a number out of
// range fails in the same way.
bool iPermutation(const int32_t (&entries)[Page::kTiles]) {
    std::vector<int32_t> sorted(std::begin(entries), std::end(entries));
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < Page::kTiles; ++i) {
        if (sorted[static_cast<size_t>(i)] != i) {
            return false;
        }
    }
    return true;
}

// Plays the staged game as a player would. A test opens a level with OpenGame, gets past the
// showing of the symbols with EndReveal, and then calls WaitForPick before each Pick. The frames
// move the page on, so a step that depends on time needs RunUntil or RunToGone before it is
// checked.
class KzStagePages : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        NewGame();
        gDebug.clear();
        gClosed.clear();
        gSaid.clear();
        // The hooks belong to the room services of the running game, so they are set after Start
        // and NewGame.
        gKzRoomServices->debugText = iDebug;
        gKzRoomServices->sayTrace = iSaid;
    }
    void TearDown() override {
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->CloseAllPages();
        }
    }

    // The page of a level, made, given a notifier and shown as a room does.
    Page* OpenGame(int32_t level, int32_t difficulty = 10) {
        // The page is given neither value directly: level and difficulty go through the game
        // state, and so must be there before the page is made.
        game->gameState->stagedGameLevel = level;
        game->gameState->difficulty = difficulty;
        auto* page = static_cast<Page*>(gKzRoomServices->CreateStagedGamePage());
        // Null means that the page could not be made. It is then not shown and nobody is notified,
        // and the caller gets the null.
        if (page != nullptr) {
            page->notifier = {iClosed, level};
            gKzRoomServices->ShowPage(page);
        }
        return page;
    }
    // Frames until the test holds or the page has gone; whether it held.
    bool RunUntil(const std::function<bool(Page&)>& test, int32_t frames = 3000) {
        for (int32_t i = 0; i < frames; ++i) {
            // Page::open is read again for each frame, because the page may close itself during
            // any of them. The condition is tried before a frame is run, so one that already holds
            // costs no frame.
            if (Page::open == nullptr) {
                return false;
            }
            if (test(*Page::open)) {
                return true;
            }
            Frames(1);
        }
        return false;
    }
    // The limit on the frames makes a page that never closes fail the test instead of hanging it.
    bool RunToGone(int32_t frames = 3000) {
        for (int32_t i = 0; i < frames && Page::open != nullptr; ++i) {
            Frames(1);
        }
        return Page::open == nullptr;
    }
    void ClickPicture(const KzPicture* picture) { ClickAt(Centre(picture->graphic->GetRect())); }
    // Waits for the reveal, then ends it with the dial cover at levels 0-2.
    void EndReveal(int32_t level) {
        ASSERT_TRUE(RunUntil([](Page& p) { return p.step >= 3; }));
        // Level 3 shows each tile once and goes on by itself, so there is nothing to click.
        if (level < 3) {
            ClickPicture(Page::open->dialCover);
        }
    }
    bool WaitForPick() {
        // Phase, step and advance are tested together: this is the state in which the tests pick,
        // with the dial at rest on the round's symbol and no change of step pending.
        return RunUntil([](Page& p) { return p.phase == Page::kWaiting && p.step == 14 && p.advance == 0; });
    }
    // The closed tile of the round's symbol, or one of another symbol.
    static int32_t Tile(const Page& p, bool right) {
        for (int32_t t = 0; t < Page::kTiles; ++t) {
            // framePos holds the cel number in its upper 16 bits and a fraction below: 0x00018000
            // is cel 1, half way to the next. A cover on cel 0 is closed. The first tile that fits
            // is taken, and -1 means that none is left.
            const bool closed = (p.coverPictures[t]->graphic->framePos >> 16) == 0;
            if (closed && (p.symbolOf[t] == p.targetOrder[p.round]) == right) {
                return t;
            }
        }
        return -1;
    }
    // A click on a point of the tile that no later element covers.
    void ClickTile(int32_t tile) {
        Page& p = *Page::open;
        const KzRect r = p.coverPictures[tile]->graphic->GetRect();
        // Tries every second point in both directions, which is a quarter of the points, and
        // clicks the first that suits.
        for (int32_t y = r.top; y < r.bottom; y += 2) {
            for (int32_t x = r.left; x < r.right; x += 2) {
                KzElement* top = nullptr;
                for (KzListNode* n = p.elements.First(); n != nullptr; n = n->Next()) {
                    auto* e = static_cast<KzElement*>(n);
                    if (e->visible != 0 && e->HitTest(KzPoint{x, y}) != 0) {
                        // Later elements lie above earlier ones, so the last visible one hit is
                        // the one a click would reach.
                        top = e;
                    }
                }
                // A tile is made of three pictures, and a point counts when any of them is on top.
                if (top == p.coverPictures[tile] || top == p.symbolPictures[tile] ||
                    top == p.basePictures[tile]) {
                    ClickAt(KzPoint{x, y});
                    return;
                }
            }
        }
        FAIL() << "tile " << tile << " is covered everywhere";
    }
    void Pick(bool right) {
        const int32_t tile = Tile(*Page::open, right);
        // A failed ASSERT leaves only this method; the calling test goes on with its next line.
        ASSERT_GE(tile, 0);
        ClickTile(tile);
    }
    // The lights that are lit or lighting up.
    static int32_t Lit(KzPicture* const (&lights)[Page::kMaxLights]) {
        int32_t lit = 0;
        for (KzPicture* light : lights) {
            // Levels with fewer lights leave the rest of the array null. Flags other than 0 mean a
            // running animation, so a light counts from the moment it starts, while it is still on
            // cel 0.
            const KzGraphic* g = light != nullptr ? light->graphic : nullptr;
            lit += g != nullptr && ((g->framePos >> 16) > 0 || g->flags != 0) ? 1 : 0;
        }
        return lit;
    }
    bool FlagLost() const { return game->gameState->Flag(Page::kLostFlag); }
    bool FlagLeft() const { return game->gameState->Flag(Page::kLeftFlag); }
};

TEST_F(KzStagePages, EveryLevelIsWonByRightPicksWithTheMusicInItsOrder) {
    for (int32_t level = 0; level < Page::kLevels; ++level) {
        SCOPED_TRACE(level);
        // Both flags start out set, so finding them clear at the end proves that the page cleared
        // them.
        game->gameState->SetFlag(Page::kLostFlag, true);
        game->gameState->SetFlag(Page::kLeftFlag, true);
        gClosed.clear();
        Page* page = OpenGame(level);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->level, level);
        EndReveal(level);
        std::vector<int32_t> music;
        for (int32_t round = 0; round < Page::kSuccessesNeeded[level]; ++round) {
            ASSERT_TRUE(WaitForPick()) << round;
            EXPECT_TRUE(iPermutation(page->symbolOf));
            EXPECT_TRUE(iPermutation(page->targetOrder));
            EXPECT_TRUE(iPermutation(page->revealOrder));
            ASSERT_NE(page->roundMusic, nullptr);
            // Noted in every round and compared as a whole at the end, after the page has gone.
            music.push_back(page->roundMusic->Number());
            EXPECT_EQ(page->dial->graphic->framePos >> 16, Page::kDialCel[page->targetOrder[page->round]])
                << "the dial rests on the round's symbol";
            EXPECT_NE(page->timeGauge->graphic->flags, 0) << "the gauge runs";
            Pick(true);
            ASSERT_TRUE(RunUntil([round](Page& p) { return p.successes == round + 1; }));
        }
        EXPECT_EQ(Lit(page->successLights), Page::kSuccessesNeeded[level]);
        ASSERT_TRUE(RunToGone());
        EXPECT_FALSE(FlagLost());
        EXPECT_FALSE(FlagLeft());
        EXPECT_EQ(gClosed, std::vector<KzCallbackArg>{level}) << "the room is told once";
        // One such line for each right pick. The record is cleared after each level, so the count
        // is for this level alone.
        EXPECT_EQ(std::count(gSaid.begin(), gSaid.end(), "140/1/8/3"), Page::kSuccessesNeeded[level]);
        gSaid.clear();
        // The numbers go up by one each round and start over after four: 70095, 70096, 70097,
        // 70098, then 70095 again.
        std::vector<int32_t> expected{70095};
        for (size_t r = 1; r < music.size(); ++r) {
            expected.push_back(70095 + static_cast<int32_t>(r % 4));
        }
        EXPECT_EQ(music, expected);
        Frames(60);
    }
}

TEST_F(KzStagePages, TheDialTurnsOnlyForwardAndTheGaugeStopsWithTheWin) {
    Page* page = OpenGame(3);
    ASSERT_NE(page, nullptr);
    EndReveal(3);
    ASSERT_TRUE(WaitForPick());
    int32_t wraps = 0;
    // Starts at 1 because the winning pick is made after the loop: n successes have n - 1 turns of
    // the dial between them.
    for (int32_t round = 1; round < Page::kSuccessesNeeded[3]; ++round) {
        const int32_t from = page->lastDialCel;
        Pick(true);
        const int32_t last = page->dial->graphic->FrameCount() - 1;
        bool throughLast = false;
        int32_t cel = from;
        bool backwards = false;
        // Does the work of WaitForPick but looks at the dial after every frame on the way.
        ASSERT_TRUE(RunUntil([&](Page& p) {
            const int32_t now = p.dial->graphic->framePos >> 16;
            throughLast = throughLast || now == last;
            // A lower cel is allowed only as the step from the last cel to 0. The last cel must
            // therefore be seen in some frame; a jump from an earlier cel to 0 would count as
            // backwards.
            backwards = backwards || (now < cel && !(cel == last && now == 0));
            cel = now;
            return p.phase == Page::kWaiting && p.step == 14 && p.advance == 0;
        })) << round;
        const int32_t to = Page::kDialCel[page->targetOrder[page->round]];
        EXPECT_EQ(cel, to);
        EXPECT_FALSE(backwards) << round;
        // A target below the starting cel can be reached only through the end of the animation,
        // and a higher one must be reached without it.
        EXPECT_EQ(throughLast, to < from) << round;
        wraps += to < from ? 1 : 0;
    }
    // Without at least one such turn the checks above would pass and show nothing about the wrap.
    EXPECT_GT(wraps, 0) << "the sample's shuffle has a turn through the last cel";
    Pick(true);
    ASSERT_TRUE(RunUntil([](Page& p) { return p.phase == Page::kFinished; }));
    EXPECT_EQ(page->timeGauge->graphic->flags, 0) << "the win stops the gauge";
}

TEST_F(KzStagePages, TooManyMistakesLoseAfterTheFailureLights) {
    for (int32_t level = 0; level < Page::kLevels; ++level) {
        SCOPED_TRACE(level);
        Page* page = OpenGame(level);
        ASSERT_NE(page, nullptr);
        EndReveal(level);
        const int32_t allowed = Page::kMistakesAllowed[level];
        // Runs one time more than the mistakes allowed: with 2 allowed, the picks for mistakes 0
        // and 1 keep the game going and the third loses it.
        for (int32_t mistake = 0; mistake <= allowed; ++mistake) {
            ASSERT_TRUE(WaitForPick()) << mistake;
            const int32_t round = page->round;
            EXPECT_EQ(Lit(page->failureLights), mistake);
            Pick(false);
            // After the losing pick the page goes on to its end, so the test waits for it to go
            // instead of for another round.
            if (mistake < allowed) {
                ASSERT_TRUE(RunUntil([mistake](Page& p) { return p.mistakes == mistake + 1; }));
                EXPECT_EQ(page->round, round) << "the same symbol is sought again";
            }
        }
        ASSERT_TRUE(RunToGone());
        EXPECT_TRUE(FlagLost());
        EXPECT_FALSE(FlagLeft());
        EXPECT_EQ(std::count(gSaid.begin(), gSaid.end(), "140/1/8/2"), allowed + 1);
        ASSERT_FALSE(gSaid.empty());
        EXPECT_EQ(gSaid.back(), "140/1/8/6") << "the game lost is said last";
        gSaid.clear();
        Frames(60);
    }
}

TEST_F(KzStagePages, TheGaugeRunsOnceAcrossTheRoundsAndLosesWhenItEnds) {
    Page* page = OpenGame(1, 90); // 1000 ms a cel
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->difficultyClass, 2);
    EndReveal(1);
    ASSERT_TRUE(WaitForPick());
    Pick(true);
    ASSERT_TRUE(WaitForPick());
    // A gauge started again for the second round would be back on cel 0.
    EXPECT_GT(page->timeGauge->graphic->framePos >> 16, 0) << "not started again";
    // 35 cels of 1000 ms turned into frames, and 50 more for the loss to play out. Nothing is
    // picked meanwhile, so it is the gauge that ends the game.
    ASSERT_TRUE(RunToGone(35 * 1000 / KzGame::kFrameTime + 50));
    EXPECT_TRUE(FlagLost());
    EXPECT_FALSE(FlagLeft());
}

TEST_F(KzStagePages, ExitLeavesAndResetStartsAgainWithTheSameLevel) {
    Page* page = OpenGame(2);
    ASSERT_NE(page, nullptr);
    EndReveal(2);
    ASSERT_TRUE(WaitForPick());
    Pick(true);
    ASSERT_TRUE(WaitForPick());
    // Taken before Reset, to tell what starts over from what carries on: successes and round go
    // back to 0, level and music counter stay.
    const int32_t counter = page->musicCounter;
    Click(page->resetButton);
    EXPECT_EQ(page->phase, Page::kStarting);
    EXPECT_EQ(page->timeGauge->graphic->flags, 0) << "no time runs out while the board closes";
    Click(page->exitButton);
    EXPECT_EQ(Page::open, page) << "Exit is ignored while Reset closes the board";
    // The phase changes with the click, but the board takes some frames to close; step 1 marks the
    // fresh start.
    ASSERT_TRUE(RunUntil([](Page& p) { return p.step == 1; }));
    EXPECT_EQ(page->successes, 0);
    EXPECT_EQ(page->round, 0);
    EXPECT_EQ(page->level, 2);
    EXPECT_EQ(page->musicCounter, counter) << "Reset keeps the music counter";
    EXPECT_EQ(Lit(page->successLights), 0);
    EndReveal(2);
    ASSERT_TRUE(WaitForPick());
    Click(page->exitButton);
    EXPECT_EQ(Page::open, nullptr);
    EXPECT_TRUE(FlagLeft());
    EXPECT_FALSE(FlagLost());
    // A single entry: Reset restarts the game in the same page and does not notify the room, only
    // the closing does.
    EXPECT_EQ(gClosed, std::vector<KzCallbackArg>{2});
}

TEST_F(KzStagePages, ClicksCountOnlyWhereThePlayerMayAct) {
    Page* page = OpenGame(1);
    ASSERT_NE(page, nullptr);
    // During the reveal a tile is no pick, however often it is clicked.
    ASSERT_TRUE(RunUntil([](Page& p) { return p.step >= 3; }));
    for (int32_t i = 0; i < 3; ++i) {
        ClickTile(5);
    }
    EXPECT_EQ(page->picked, 0);
    ClickPicture(page->dialCover);
    ASSERT_TRUE(WaitForPick());
    const int32_t right = Tile(*page, true);
    ClickTile(right);
    // picked holds the tile's number plus one, so that 0 can mean no pick; tile 0 is stored as 1.
    EXPECT_EQ(page->picked, right + 1);
    ASSERT_TRUE(RunUntil([](Page& p) { return p.phase == Page::kJudging; }));
    Click(page->exitButton);
    EXPECT_EQ(Page::open, page) << "Exit is ignored while a pick is judged";
    ASSERT_TRUE(WaitForPick());
    EXPECT_NE(page->coverPictures[right]->graphic->framePos >> 16, 0) << "a right pick stays open";
    ClickTile(right);
    EXPECT_EQ(page->picked, 0) << "an open tile cannot be picked";
    // The dial cover no longer ends a reveal once the rounds run.
    const int32_t step = page->step;
    ClickPicture(page->dialCover);
    EXPECT_EQ(page->step, step);
}

TEST_F(KzStagePages, TheLevelWordIsClampedAndTheLevelThreeRevealEndsByItself) {
    // Pairs of the stored level and the one played: 7 is too high and becomes 3, -2 becomes 0, and
    // 3 is the highest valid one and stays.
    for (const auto& [stored, level] : {std::pair{7, 3}, std::pair{-2, 0}, std::pair{3, 3}}) {
        Page* page = OpenGame(stored);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->level, level) << stored;
        // The last failure light the level can need must exist, so the number of lights follows
        // the clamped level and not the stored one.
        EXPECT_EQ(page->failureLights[Page::kMistakesAllowed[level] - 1] != nullptr, true);
        gKzInterfaceMgr->CloseAllPages();
    }
    Page* page = OpenGame(3);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunUntil([](Page& p) { return p.phase == Page::kRevealEnd; }));
    EXPECT_EQ(page->revealPosition, Page::kTiles) << "one pass";
    // The position now stands one past the last entry of revealOrder, so RevealTile must give the
    // entry before it, the tile shown last.
    EXPECT_EQ(page->RevealTile(), page->revealOrder[Page::kTiles - 1]);
    ASSERT_TRUE(WaitForPick());
    // Reset after the pass closes the last tile shown and starts again.
    Click(page->resetButton);
    ASSERT_TRUE(RunUntil([](Page& p) { return p.step == 1; }));
    EXPECT_EQ(page->revealPosition, 0);
}

TEST_F(KzStagePages, AMissingOrDamagedPictureKeepsThePageShutWithAReason) {
    std::filesystem::remove(host.dir / "install/DATA/SAMPLE.SPK");
    const std::string dial = host.dir / "install/DATA/SPR/140001.SPR";
    ASSERT_TRUE(std::filesystem::exists(dial));
    std::filesystem::remove(dial);
    EXPECT_EQ(OpenGame(1), nullptr);
    EXPECT_NE(gDebug.find("The staged game cannot open"), std::string::npos) << gDebug;
    EXPECT_EQ(Page::open, nullptr);
    // The file exists again but holds five bytes, so this opening fails on its content and not on
    // its absence.
    ASSERT_TRUE(TvxWriteFile(dial, std::vector<uint8_t>{'S', 'P', 'R', 0, 1}));
    gDebug.clear();
    EXPECT_EQ(OpenGame(1), nullptr);
    EXPECT_NE(gDebug.find("cannot open"), std::string::npos);
    EXPECT_TRUE(gClosed.empty()) << "no notifier for a page never made";
    std::vector<uint8_t> good;
    ASSERT_TRUE(TvxReadFile(std::string(TVX_SAMPLE_DATA_DIR) + "/DATA/SPR/140001.SPR", good));
    // The good picture is put back, so that the next failure comes from the missing texts.
    ASSERT_TRUE(TvxWriteFile(dial, good));
    std::filesystem::remove(host.dir / "install/DATA/MSG/000140.MSG");
    gDebug.clear();
    EXPECT_EQ(OpenGame(1), nullptr) << "without its texts";
    EXPECT_NE(gDebug.find("The staged game cannot open"), std::string::npos);

    std::filesystem::remove(host.dir / "install/DATA/SPR/143003.SPR");
    EXPECT_EQ(gKzRoomServices->OpenStage420Page(), nullptr);
    // The record still holds the staged game's reason, so the search is for room 420's own words.
    EXPECT_NE(gDebug.find("Room 420's page cannot open"), std::string::npos) << gDebug;
}

TEST_F(KzStagePages, Room420StepsItsAnimationsEvery200MsAndSaysTwoLinesPerClick) {
    auto* page = static_cast<KzStage420Page*>(gKzRoomServices->OpenStage420Page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(gKzRoomServices->OpenStage420Page(), nullptr) << "one at a time";
    EXPECT_EQ(Top<KzStage420Page>(), page);
    auto inRoom = [&](const KzWorldObject* object) {
        for (const KzListNode* n = gKzWorldMgr->Objects(kStartRoom).First(); n != nullptr; n = n->Next()) {
            // Compares addresses and does not look into the object, so it can also be asked about
            // speakers whose page has closed.
            if (n == object) {
                return true;
            }
        }
        return false;
    };
    for (const KzNpc* speaker : page->speakers) {
        ASSERT_NE(speaker, nullptr);
        EXPECT_TRUE(inRoom(speaker));
        EXPECT_EQ(speaker->name, "Tolberic");
        // The speakers stand in the room's list of objects without being shown there.
        EXPECT_EQ(speaker->shown, 0);
    }
    KzGraphic& flame = *page->animated[0]->graphic;
    const auto cel = [&] { return flame.framePos >> 16; };
    EXPECT_EQ(cel(), 0);
    for (int32_t i = 0; i < 50; ++i) {
        page->Update(); // many frames in no time
    }
    EXPECT_EQ(cel(), 0);
    // 199 ms is one short of a step. The next millisecond makes the 200, and the second Update at
    // that same time must not step again.
    host.clock.Advance(199);
    page->Update();
    EXPECT_EQ(cel(), 0);
    host.clock.Advance(1);
    page->Update();
    page->Update();
    EXPECT_EQ(cel(), 1);
    for (int32_t step = 2; step <= 4; ++step) {
        // 250 ms is more than one step and less than two, so each round moves one cel. With the
        // step above that makes four, which brings the animation back to cel 0.
        host.clock.Advance(250);
        page->Update();
    }
    EXPECT_EQ(cel(), 0) << "wraps after its last cel";

    ClickAt(Centre(page->mainPicture->graphic->GetRect()));
    EXPECT_EQ(page->scripts.size(), 1u);
    // Bounded, so that a script that never ends fails the check below instead of hanging the test.
    for (int32_t i = 0; i < 1000 && !page->scripts.empty(); ++i) {
        Frames(1);
    }
    EXPECT_TRUE(page->scripts.empty()) << "the script ends after its two lines";
    EXPECT_EQ(gSaid, (std::vector<std::string>{"420/1/8/68", "420/2/8/68"}));
    gSaid.clear();
    ClickAt(Centre(page->mainPicture->graphic->GetRect()));
    ClickAt(Centre(page->mainPicture->graphic->GetRect()));
    EXPECT_EQ(page->scripts.size(), 2u) << "each click its own script";
    // Lets the first line begin, so that the page is closed in the middle of it.
    Frames(2);
    EXPECT_EQ(gKzRoomServices->currentMessage.tree, page->tree);
    ASSERT_NE(gKzRoomServices->currentMessage.message, nullptr);
    // Copied while the page is open, because the page cannot be asked for them once it has closed.
    const KzNpc* speakers[2] = {page->speakers[0], page->speakers[1]};
    Key(27);
    EXPECT_EQ(KzStage420Page::open, nullptr);
    // The message refers to the page's own tree, so it must not outlast the page.
    EXPECT_EQ(gKzRoomServices->currentMessage.tree, nullptr) << "its lines end with it";
    // The page can be opened again once the first has closed; this one is closed with the mouse
    // instead of a key.
    ASSERT_NE(gKzRoomServices->OpenStage420Page(), nullptr);
    ClickAt(KzPoint{459, 385}); // the exit button
    EXPECT_EQ(KzStage420Page::open, nullptr);
    for (const KzNpc* speaker : speakers) {
        EXPECT_FALSE(inRoom(speaker)) << "the speakers go with it";
    }
    // Frames go on after the close, with two scripts cut short, to show that the game runs on
    // without the page.
    Frames(100);
}

// The staged game and room 420's page compared with golden pictures, once per pixel format, with
// the playing helpers taken from KzStagePages.
class KzStagePagePicture : public KzStagePages, public ::testing::WithParamInterface<PlatPixelFormat> {
protected:
    void SetUp() override {
        // Calls the front end's SetUp and passes over that of KzStagePages, which would start the
        // game before the display is open. The debug and speech hooks are therefore not set, and
        // the records are not cleared for these tests.
        KzFrontEnd::SetUp();
        host.OpenDisplay(GetParam());
        Start();
        NewGame();
        Frames(2);
    }
    void Expect(const std::string& name) {
        Frames(3);
        KzExpectGolden(host.display->Frame(), name + "-" + KzFormatName(GetParam()), GetParam());
    }
};

TEST_P(KzStagePagePicture, TheStagedGameInARoundAndRoom420sPicture) {
    Page* page = OpenGame(0);
    ASSERT_NE(page, nullptr);
    EndReveal(0);
    ASSERT_TRUE(WaitForPick());
    // One right pick first, so that the picture also shows an opened tile and a lit success light.
    Pick(true);
    ASSERT_TRUE(WaitForPick());
    Expect("staged-game");
    Click(page->exitButton);
    Frames(100);
    ASSERT_NE(gKzRoomServices->OpenStage420Page(), nullptr);
    Expect("stage-420");
}

INSTANTIATE_TEST_SUITE_P(Formats, KzStagePagePicture,
                         ::testing::Values(PlatPixelFormat::RGB555, PlatPixelFormat::RGB565));

} // namespace
