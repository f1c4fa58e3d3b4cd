// The question series of room 400 driven by clicks through the conversation
// page: series won only with five right answers, the code and the score
// event of a win, and the way out after three lost series.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/GameStateBlock.h"
#include "game/rooms/pages/KzTrialPage.h"
#include "game/frame/KzMessageTree.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzTextBox.h"
#include "game/world/KzHero.h"
#include "scenes/framework/KzRoomServices.h"

#include <string>

namespace {

// Plays the trial as a user would: Series presses the start button of the trial page, Answer picks
// rows on the conversation page that opens over it, and after the last answer the trial page must
// be on top again.
class KzTrial : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        hero = NewGame();
    }
    void TearDown() override {
        // One test destroys the game itself, so there may be no interface manager left to close
        // pages on.
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->CloseAllPages();
        }
    }
    // Finds the answer by its message's condition, not by its row, so the order in which answers
    // are listed does not matter. The frame run first lets the page bring up the current question.
    void Answer(int32_t condition) {
        Frames(1);
        auto* talk = Top<KzConversationPage>();
        ASSERT_NE(talk, nullptr);
        for (int32_t i = 0; i < talk->rowsUsed; ++i) {
            const KzConversationPage::Row& row = talk->rows[static_cast<size_t>(i)];
            if (row.node != nullptr && row.node->message->condition == condition) {
                ClickAt(KzPoint{row.label->textRect.left + 4, row.label->anchor.y - 3});
                // Leaves at once, since the click may have changed the rows the loop is walking.
                return;
            }
        }
        ADD_FAILURE() << "no answer " << condition;
    }
    // One series: 'r' a right answer, 'w' a wrong one.
    void Series(const std::string& answers) {
        KzTrialPage* page = KzTrialPage::open;
        ASSERT_NE(page, nullptr);
        Click(page->startButton);
        for (const char a : answers) {
            // Condition 3 marks the right answer of a question and 4 a wrong one.
            Answer(a == 'r' ? 3 : 4);
        }
        EXPECT_EQ(Top<KzTrialPage>(), page) << answers;
    }
    std::string Comment() { return KzTrialPage::open->comment->text; }

    KzHero* hero = nullptr;
};

TEST_F(KzTrial, TheFirstSetFollowsAttributesThenClassBits) {
    struct Case {
        int32_t a12, a13, classes, set;
    };
    // Both attributes give set 3 whatever the class, one of them gives set 2. With neither, class
    // bit 2 gives set 1 and the other masks tried give 0. The second and third series ignore the
    // hero and use sets 4 and 5.
    for (const Case& c : {Case{1, 1, kKzClassFighter, 3}, Case{1, 1, 8, 3}, Case{0, 1, 8, 2},
                          Case{1, 0, 2 | 8, 2}, Case{0, 0, 2, 1}, Case{0, 0, 1, 0}, Case{0, 0, 4, 0}}) {
        KzHeroStats& stats = hero->stats;
        stats.SetAttribute(12, c.a12);
        stats.SetAttribute(13, c.a13);
        stats.classMask = c.classes;
        EXPECT_EQ(KzTrialPage::ChooseSet(&stats, 0), c.set) << c.a12 << c.a13 << " " << c.classes;
        EXPECT_EQ(KzTrialPage::ChooseSet(&stats, 1), 4);
        EXPECT_EQ(KzTrialPage::ChooseSet(&stats, 2), 5);
    }
}

TEST_F(KzTrial, AWinInTheThirdSeriesStillGivesTheCode) {
    ASSERT_EQ(gKzRoomServices->OpenStage400Page3(), 1);
    KzTrialPage* page = Top<KzTrialPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Comment(), "Answer five questions rightly to pass a trial.");
    // Taken before the first series, so that the check for 50 more points after the win also shows
    // that the two lost series added nothing.
    const int32_t score = hero->stats.ScorePoints();
    Series("rrrrw"); // four right of five lose
    EXPECT_EQ(page->set, 3);
    EXPECT_EQ(Comment(), "The first trial is lost. Two remain.");
    EXPECT_EQ(page->won, false);
    Series("wrrrr");
    EXPECT_EQ(page->set, 4);
    EXPECT_EQ(Comment(), "The second trial is lost. One remains.");
    Series("rrrrr");
    EXPECT_EQ(page->set, 5);
    EXPECT_EQ(Comment(), "The third trial is passed.");
    EXPECT_TRUE(page->won);
    EXPECT_TRUE(game->gameState->Flag(349));
    EXPECT_EQ(hero->stats.ScorePoints(), score + 50);
    EXPECT_STREQ(page->closeButton->name, "Claim the secret");
    EXPECT_EQ(game->gameState->half1248, 0) << "the code comes on leaving";

    // The first Esc after a win does not close the page: it stores the code and hint and shows the
    // reminder. A second one closes it.
    Key(27);
    const int32_t code = game->gameState->half1248;
    const int32_t hint = game->gameState->half1250;
    // Any of the five pairs is accepted, but code and hint must come from the same pair: 40 with
    // 24 passes, 40 with 26 does not.
    const int32_t pairs[][2] = {{40, 24}, {41, 26}, {42, 25}, {43, 22}, {44, 23}};
    bool known = false;
    for (const auto& p : pairs) {
        known = known || (p[0] == code && p[1] == hint);
    }
    EXPECT_TRUE(known) << code << " " << hint;
    EXPECT_EQ(Comment().rfind("Remember: ", 0), 0u);
    EXPECT_NE(KzTrialPage::open, nullptr);
    Key(27); // gone while the hint is still said; its end frees the texts
    EXPECT_EQ(KzTrialPage::open, nullptr);
    Frames(200);
}

// A quit while the hint of a won trial is still said (the page gone
// before its end): the game goes with the page's texts.
TEST_F(KzTrial, AQuitWhileTheHintIsSaidLeavesNothing) {
    ASSERT_EQ(gKzRoomServices->OpenStage400Page3(), 1);
    // Stops at the first win, as a won trial has no further series to start.
    for (int i = 0; i < 3 && !KzTrialPage::open->won; ++i) {
        Series("rrrrr");
    }
    ASSERT_TRUE(KzTrialPage::open->won);
    Key(27);
    Key(27);
    EXPECT_EQ(KzTrialPage::open, nullptr);
    // Makes sure the hint is still running; if it had ended, destroying the game below would not
    // test the case.
    ASSERT_NE(gKzRoomServices->currentMessage.tree, nullptr) << "the hint is being said";
    Frames(2);
    game.reset();
}

TEST_F(KzTrial, NoWayOutBeforeTheEndAndNoCodeAfterThreeLosses) {
    ASSERT_NE(KzTrialPage::Open(), nullptr);
    KzTrialPage* page = KzTrialPage::open;
    // Before the first series Esc is refused: the page stays open, and the comment line says why.
    Key(27);
    EXPECT_EQ(KzTrialPage::open, page);
    EXPECT_EQ(page->closeButton->visible, 0);
    EXPECT_EQ(Comment(), "You may not leave before the trials are done.");
    Key(13); // Enter starts the first series
    EXPECT_NE(Top<KzConversationPage>(), nullptr);
    // Enter has already started this series, so Series, which clicks the start button, cannot be
    // used. All five questions are asked even though the first wrong answer has lost it.
    for (int32_t i = 0; i < 5; ++i) {
        Answer(4);
    }
    EXPECT_EQ(page->closeButton->visible, 1);
    Series("rrrwr");
    Series("wwwww");
    EXPECT_TRUE(page->over);
    EXPECT_EQ(Comment(), "All three trials are lost.");
    EXPECT_STREQ(page->closeButton->name, "Go");
    EXPECT_FALSE(game->gameState->Flag(349));
    Click(page->closeButton);
    EXPECT_EQ(KzTrialPage::open, nullptr);
    // Leaving after three losses goes through the same close button as a win, but no code is
    // stored.
    EXPECT_EQ(game->gameState->half1248, 0);
}

} // namespace
