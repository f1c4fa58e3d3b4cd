// The question game of room 390 driven by clicks through the conversation
// page, as the room drives it: its result after every answer, Continue to
// go on, and the result of leaving.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/GameStateBlock.h"
#include "game/rooms/pages/KzQuizPage.h"
#include "game/frame/KzMessageTree.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzTextBox.h"
#include "scenes/framework/KzRoomServices.h"

#include <string>
#include <vector>

namespace {

std::vector<int32_t> gResults;

void iResult(int32_t result) {
    gResults.push_back(result);
}

class KzQuiz : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        NewGame();
        gResults.clear();
    }
    void TearDown() override {
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->CloseAllPages();
        }
    }
    KzQuizContinueFn OpenQuiz() {
        return reinterpret_cast<KzQuizContinueFn>(
            gKzRoomServices->OpenStage390Page2(reinterpret_cast<intptr_t>(&iResult)));
    }
    // Chooses the answer of the condition on the conversation page shown.
    void Answer(int32_t condition) {
        Frames(1);
        auto* talk = Top<KzConversationPage>();
        ASSERT_NE(talk, nullptr);
        for (int32_t i = 0; i < talk->rowsUsed; ++i) {
            const KzConversationPage::Row& row = talk->rows[static_cast<size_t>(i)];
            if (row.node != nullptr && row.node->message->condition == condition) {
                const KzLabel* label = row.label;
                ClickAt(KzPoint{label->textRect.left + 4, label->anchor.y - 3});
                return;
            }
        }
        ADD_FAILURE() << "no answer " << condition;
    }
    // Answers 'r' right and 'w' wrong, each followed by the continue button
    // and the room's Continue; after a wrong answer the player starts the
    // next question.
    void Play(KzQuizContinueFn next, const std::string& answers) {
        KzQuizPage* page = KzQuizPage::open;
        ASSERT_NE(page, nullptr);
        for (const char a : answers) {
            if (Top<KzConversationPage>() == nullptr) {
                Click(page->startButton); // the first question, or the next after a wrong answer
            }
            Answer(a == 'r' ? 21 : 22);
            ASSERT_EQ(Top<KzQuizPage>(), page);
            EXPECT_EQ(page->continueButton->visible, 1);
            Click(page->continueButton);
            EXPECT_EQ(Ui().currentPage, nullptr) << "the room has its turn";
            next();
            EXPECT_NE(KzQuizPage::open, nullptr);
        }
    }
};

TEST_F(KzQuiz, FiveRightAnswersWinOnTheNinthQuestion) {
    const KzQuizContinueFn next = OpenQuiz();
    ASSERT_NE(next, nullptr);
    KzQuizPage* page = KzQuizPage::open;
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->comment->text, "Answer five questions rightly.");
    Play(next, "rwrwrrrrr");
    EXPECT_EQ(gResults, (std::vector<int32_t>{0, 1, 0, 1, 0, 0, 0, 0, 2}));
    EXPECT_EQ(page->question, 8) << "all nine asked";
    EXPECT_STREQ(page->comment->text, "Five right answers: you have won.");
    EXPECT_TRUE(game->gameState->Flag(316));
    EXPECT_EQ(page->defaultButton, page->exitButton);
    EXPECT_EQ(page->startButton->held, 1);
    EXPECT_STREQ(page->exitButton->hoverText, "Leave with your prize");
    Key(13); // Enter runs the default: leave
    EXPECT_EQ(KzQuizPage::open, nullptr);
    EXPECT_EQ(gResults.back(), 2);
    EXPECT_EQ(gResults.size(), 10u);
}

TEST_F(KzQuiz, TheThirdWrongAnswerLosesAfterRightOnes) {
    const KzQuizContinueFn next = OpenQuiz();
    ASSERT_NE(next, nullptr);
    KzQuizPage* page = KzQuizPage::open;
    Play(next, "rrww");
    EXPECT_STREQ(page->comment->text, "Another wrong answer. One more and the game is lost.");
    EXPECT_EQ(page->startButton->held, 0) << "after a wrong answer the next question is the player's";
    EXPECT_EQ(page->defaultButton, page->exitButton);
    Play(next, "w");
    EXPECT_EQ(gResults, (std::vector<int32_t>{0, 0, 1, 1, 3}));
    EXPECT_STREQ(page->comment->text, "The third wrong answer: the game is lost.");
    EXPECT_EQ(page->startButton->held, 1);
    Key(27);
    EXPECT_EQ(KzQuizPage::open, nullptr);
    EXPECT_EQ(gResults.back(), 3);
    EXPECT_FALSE(game->gameState->Flag(316));
    next(); // nothing once the page is closed
    EXPECT_EQ(Ui().currentPage, nullptr);
}

TEST_F(KzQuiz, LeavingBeforeAWinReportsALoss) {
    const KzQuizContinueFn next = OpenQuiz();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(OpenQuiz(), nullptr) << "one at a time";
    Play(next, "rrw");
    EXPECT_EQ(Top<KzQuizPage>(), KzQuizPage::open) << "no question before the player starts one";
    Key(27);
    EXPECT_EQ(KzQuizPage::open, nullptr);
    EXPECT_EQ(gResults, (std::vector<int32_t>{0, 0, 1, 3}));
    gResults.clear();

    ASSERT_NE(OpenQuiz(), nullptr);
    Click(KzQuizPage::open->exitButton);
    EXPECT_EQ(KzQuizPage::open, nullptr);
    EXPECT_EQ(gResults, std::vector<int32_t>{3});
    EXPECT_FALSE(game->gameState->Flag(316));
}

// A quit while the room has its turn (the page off the stack, waiting for
// a Continue that never comes): the page goes with the game.
TEST_F(KzQuiz, AQuitWhileTheRoomHasItsTurnLeavesNothing) {
    const KzQuizContinueFn next = OpenQuiz();
    ASSERT_NE(next, nullptr);
    KzQuizPage* page = KzQuizPage::open;
    Click(page->startButton);
    Answer(21);
    Click(page->continueButton);
    EXPECT_EQ(Ui().currentPage, nullptr) << "the room has its turn";
    ASSERT_EQ(KzQuizPage::open, page);
    game.reset();
    EXPECT_EQ(KzQuizPage::open, nullptr);
}

TEST_F(KzQuiz, ALineOfTheQuizStillBeingSaidEndsWhenThePageCloses) {
    ASSERT_NE(OpenQuiz(), nullptr);
    KzQuizPage* page = KzQuizPage::open;
    ASSERT_NE(page->tree->Find(49, 0, 25, 1), nullptr); // the first question
    gKzRoomServices->Say(page->tree, 49, 0, 25, nullptr, 0, nullptr, -1, nullptr);
    ASSERT_EQ(gKzRoomServices->currentMessage.tree, page->tree);
    Key(27);
    ASSERT_EQ(KzQuizPage::open, nullptr);
    EXPECT_EQ(gKzRoomServices->currentMessage.tree, nullptr) << "the line went with its file";
    Frames(400); // nothing of the freed file is read when the line would have ended
}

} // namespace
