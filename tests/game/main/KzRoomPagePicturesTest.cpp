// The topic reader and the score page as the player sees them, in both
// pixel formats: the topic reader's categories and a reading view, the
// score page's summary and its list of deeds.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/GameStateBlock.h"
#include "game/rooms/pages/KzScorePage.h"
#include "game/rooms/pages/KzTopicPage.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzPicture.h"
#include "game/world/KzHero.h"
#include "platform/display/PlatDisplay.h"
#include "tests/game/KzGolden.h"

#include <string>

namespace {

// Runs each test once per pixel format: the test parameter picks the display's format and the
// golden picture that the drawn frame is compared with.
class KzRoomPagePicture : public KzFrontEnd, public ::testing::WithParamInterface<PlatPixelFormat> {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        // The display is opened before Start, so the game already starts up with the format under
        // test.
        host.OpenDisplay(GetParam());
        Start();
        NewGame();
        Frames(2);
    }
    void TearDown() override {
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->CloseAllPages();
        }
    }
    // Runs three frames first, so that what the test's last click changed is drawn before the
    // frame is compared. The format's name ends the picture's name, which gives "topics" one
    // golden picture per format.
    void Expect(const std::string& name) {
        Frames(3);
        KzExpectGolden(host.display->Frame(), name + "-" + KzFormatName(GetParam()), GetParam());
    }
};

TEST_P(KzRoomPagePicture, TheTopicReadersCategoriesAndAChapter) {
    game->gameState->SetFlag(394, true);
    game->gameState->SetFlag(395, true);
    KzTopicPage* page = KzTopicPage::Open();
    ASSERT_NE(page, nullptr);
    Expect("topics");
    ClickAt(Centre(page->pictures[0]->graphic->GetRect()));
    Click(page->listRows[1]);
    ASSERT_TRUE(page->reading);
    Expect("topic-reading");
}

TEST_P(KzRoomPagePicture, TheScoreSummaryAndItsDeeds) {
    // The page's score is the sum of both figures, here 12 + 75 = 87.
    game->hero->stats.trainingPoints = 12;
    game->hero->stats.score = 75;
    // With this deed done the list shows a real entry instead of its line for no deeds.
    game->gameState->SetFlag(234, true);
    KzScorePage* page = KzScorePage::Open(nullptr);
    ASSERT_NE(page, nullptr);
    Expect("score");
    Click(page->listsButton);
    Expect("score-deeds");
}

INSTANTIATE_TEST_SUITE_P(Formats, KzRoomPagePicture,
                         ::testing::Values(PlatPixelFormat::RGB555, PlatPixelFormat::RGB565));

} // namespace
