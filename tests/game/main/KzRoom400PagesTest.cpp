// The keypad and the swinging picture of room 400, opened through the
// engine interface as the room opens them.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/GameStateBlock.h"
#include "game/rooms/pages/KzKeypadPage.h"
#include "game/rooms/pages/KzSwingPicturePage.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzPicture.h"
#include "scenes/framework/KzRoomServices.h"

#include <string>
#include <vector>

namespace {

std::vector<int32_t> gResults;

void iResult(int32_t right) {
    gResults.push_back(right);
}

class KzRoom400Pages : public KzFrontEnd {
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
    KzKeypadPage* OpenKeypad(int32_t code) {
        game->gameState->half1248 = static_cast<int16_t>(code);
        gKzRoomServices->OpenStage400Page2(reinterpret_cast<intptr_t>(&iResult));
        return Top<KzKeypadPage>();
    }
    // Presses: '0'-'8' a symbol button, 'c' clear, 'e' enter, 'x' Esc.
    void Press(KzKeypadPage* page, const std::string& presses) {
        for (const char p : presses) {
            if (p >= '0' && p <= '8') {
                Click(page->symbols[p - '0']);
            } else if (p == 'c') {
                Click(page->clearButton);
            } else if (p == 'e') {
                Click(page->enterButton);
            } else if (p == 'x') {
                Key(27);
            }
        }
    }
};

// The sample code 40 is "SMO": Sun (0) or Star (2), Moon (1), Oak (3).
TEST_F(KzRoom400Pages, TheKeypadTellsTheRoomOnceWhetherTheCodeWasRight) {
    struct Case {
        int32_t code;
        const char* presses;
        int32_t right;
    };
    for (const Case& c :
         {Case{0, "e", 1}, Case{0, "0e", 0}, Case{0, "ce", 1}, Case{40, "013e", 1}, Case{40, "213e", 1},
          Case{40, "0130e", 0}, Case{40, "01e", 0}, Case{40, "103e", 0}, Case{40, "1c013e", 1},
          Case{40, "01c3e", 0}, Case{40, "013x", 1}, Case{40, "01x", 0}, Case{40, "x", 0}, Case{0, "x", 1},
          Case{99, "e", 0}, Case{99, "013e", 0}}) {
        gResults.clear();
        KzKeypadPage* page = OpenKeypad(c.code);
        ASSERT_NE(page, nullptr) << c.presses;
        Press(page, c.presses);
        EXPECT_EQ(KzKeypadPage::open, nullptr) << c.code << " " << c.presses;
        EXPECT_EQ(gResults, std::vector<int32_t>{c.right}) << c.code << " " << c.presses;
        Frames(120); // the last line said, its texts go
    }
}

// A quit while the keypad's last line is still said: the game goes with
// the line's texts (LeakSanitizer sees nothing left).
TEST_F(KzRoom400Pages, AQuitWhileTheKeypadsLineIsSaidLeavesNothing) {
    KzKeypadPage* page = OpenKeypad(40);
    ASSERT_NE(page, nullptr);
    Press(page, "013e");
    EXPECT_EQ(KzKeypadPage::open, nullptr);
    ASSERT_NE(gKzRoomServices->currentMessage.tree, nullptr) << "its line is being said";
    Frames(2);
    game.reset();
}

TEST_F(KzRoom400Pages, TheSwingingPictureStartsInPlaceAndKeepsItsWay) {
    KzRoomServices& services = *gKzRoomServices;
    KzSwingPicturePage::direction = 1;
    auto* page = reinterpret_cast<KzSwingPicturePage*>(services.OpenStage400Page(1));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Top<KzSwingPicturePage>(), page);
    KzGraphic* swinging = page->swinging[0]->graphic;
    EXPECT_EQ(page->swinging[0]->visible, 1);
    EXPECT_EQ(page->swinging[1]->visible, 0);
    EXPECT_EQ(swinging->x, 84);
    EXPECT_EQ(swinging->y, 58);
    for (int32_t i = 0; i < 24; ++i) { // up to 108, where it turns
        page->Update();
    }
    EXPECT_EQ(swinging->x, 108);
    EXPECT_EQ(swinging->y, 34);
    page->Update();
    EXPECT_EQ(swinging->x, 107);
    EXPECT_EQ(swinging->y, 35);
    EXPECT_EQ(KzSwingPicturePage::direction, 0);
    Key(27);
    EXPECT_EQ(KzSwingPicturePage::open, nullptr);

    // The next opening starts in place and goes on leftwards.
    page = reinterpret_cast<KzSwingPicturePage*>(services.OpenStage400Page(0));
    ASSERT_NE(page, nullptr);
    swinging = page->swinging[1]->graphic;
    EXPECT_EQ(swinging->x, 84);
    page->Update();
    EXPECT_EQ(swinging->x, 83);
    EXPECT_EQ(swinging->y, 59);
    Key(13);
    EXPECT_EQ(KzSwingPicturePage::open, nullptr);
}

TEST_F(KzRoom400Pages, EveryVariantButOneShowsTheSecondView) {
    for (const int32_t variant : {0, 2, -1}) {
        auto* page = KzSwingPicturePage::Open(variant);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Set(), 1) << variant;
        EXPECT_EQ(page->swinging[0]->visible, 0) << variant;
        EXPECT_EQ(page->swinging[1]->visible, 1) << variant;
        // A press on any element closes it.
        ClickAt(KzPoint{page->swinging[1]->graphic->x + 20, page->swinging[1]->graphic->y + 40});
        EXPECT_EQ(KzSwingPicturePage::open, nullptr) << variant;
    }
}

} // namespace
