// A visit to the casino played as a player plays it, headless on the manual
// clock: the menu's question and the stake, the table with its host, pieces
// thrown from the arm at the rings, rings stopping, the landings read as a
// win or a loss, the host's remarks, the result page and its buttons, the
// win counters and the second game unlocked on the third normal win; and
// the table as the player sees it, in both pixel formats.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/KzMessageTree.h"
#include "game/rooms/casino/KzCasinoPages.h"
#include "game/rooms/pages/KzMessageListPage.h"
#include "game/ui/KzMessageBoxPage.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/game/KzGolden.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
std::vector<int32_t> gRemarks; // the host's remarks (15, 8, n) of file 250, in order

class KzCasinoVisit : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        StartHeadless();
    }
    virtual void StartHeadless() {
        Start();
        Prepare();
    }
    void Prepare() {
        NewGame();
        services = gKzRoomServices;
        services->state.difficulty = 0; // five pieces, taken in order
        texts.reset(services->CreateMessageTree(257));
        gRemarks.clear();
        services->sayTrace = [](int32_t file, int32_t noun, int32_t verb, int32_t condition, int32_t) {
            if (file == 250 && noun == 15 && verb == 8) {
                gRemarks.push_back(condition);
            }
        };
    }
    void TearDown() override { gKzInterfaceMgr->CloseAllPages(); }

    static KzElement* Element(KzPage* page, int32_t number) {
        for (KzListNode* node = page->elements.First(); node != nullptr; node = node->Next()) {
            if (static_cast<KzElement*>(node)->number == number) {
                return static_cast<KzElement*>(node);
            }
        }
        return nullptr;
    }
    // Frames until the condition holds; false when it never does.
    template <typename F> bool FramesUntil(F done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            Frames(1);
        }
        return done();
    }
    // The menu through the engine interface, the game chosen and the stake
    // question answered "Yes".
    KzCasinoTablePage* OpenTable(bool secondGame = false) {
        auto* menu = dynamic_cast<KzCasinoMenuPage*>(services->OpenCasinoMenu());
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr) {
            return nullptr;
        }
        Click(static_cast<KzButton*>(Element(menu, secondGame ? menu->secondButton : menu->normalButton)));
        auto* question = Top<KzMessageBoxPage>();
        EXPECT_NE(question, nullptr);
        if (question == nullptr) {
            return nullptr;
        }
        EXPECT_STREQ(question->text, texts->GetText(1, 8, secondGame ? 86 : 85, 1));
        Click(question->buttons[1]);
        return Top<KzCasinoTablePage>();
    }
    // The mouse point whose throw (without aim error) lands at (y, z) of
    // the board.
    static KzPoint Aim(double y, double z) {
        return KzPoint{static_cast<int32_t>(std::lround(320.0 + (y + 4.0) * 240.0 / 37.5)),
                       static_cast<int32_t>(std::lround(240.0 - z * 240.0 / 37.5))};
    }
    // A point q from the board's centre, `degrees` round from straight up.
    static KzPoint AimAt(double q, double degrees) {
        const double a = degrees * kPi / 180.0;
        return Aim(q * std::sin(a), 3.0 + q * std::cos(a));
    }
    // The piece in the hand thrown at a point: the press starts the gauge,
    // the release a few frames later swings the arm; true once it landed.
    bool ThrowAt(KzCasinoTablePage* table, const KzPoint& at) {
        if (!FramesUntil([&] { return table->state == KzCasinoTablePage::kInHand; })) {
            return false;
        }
        Ui().SetMousePos(at);
        Frames(1);
        const int32_t before = table->thrown;
        game->OnMouseDown(at);
        EXPECT_EQ(table->state, KzCasinoTablePage::kGauge);
        Frames(4);
        game->OnMouseUp(at);
        return FramesUntil(
            [&] { return table->thrown > before && table->state != KzCasinoTablePage::kFlight; });
    }

    KzRoomServices* services = nullptr;
    std::unique_ptr<KzMessageTree> texts; // the casino's
};

TEST_F(KzCasinoVisit, AWonGameAnotherLostOneAndLeaving) {
    SetPurse(25);
    services->state.deposit = 0;
    services->state.casino1484 = 2; // this visit's win is the third
    EXPECT_FALSE(services->state.Flag(KzCasinoTablePage::kUnlockFlag));

    KzCasinoTablePage* table = OpenTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(KzCasinoMenuPage::open, nullptr) << "the menu closes before the table opens";
    EXPECT_EQ(services->GetMoney(), 15) << "the stake of 10 is paid";
    EXPECT_EQ(table->level.pieces, 5);
    EXPECT_TRUE(services->state.Flag(KzCasinoTablePage::kVisitFlag));
    EXPECT_EQ(Ui().quickSlotsFrozen, 1);
    // This game's rings stand still at their start, and the throws go where
    // they are aimed: the same direction on each ring reads one colour.
    for (int32_t r = 0; r < 3; ++r) {
        table->board.SetRingRate(r, 0.0);
    }
    table->level.aimError = 0.0;
    const double rings[3] = {3.0, 10.0, 17.0}; // inner, middle, outer
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(ThrowAt(table, AimAt(rings[k], 20.0)));
        EXPECT_EQ(table->pieces[k].onRing, 1);
        EXPECT_EQ(table->pieces[k].ring, 2 - k);
    }
    EXPECT_EQ(table->ended, 1) << "three rings of one colour win before the last pieces";
    EXPECT_EQ(table->wins, 1);
    EXPECT_EQ(services->GetMoney(), 65) << "the prize of 50";
    EXPECT_EQ(services->state.casino1484, 3);
    EXPECT_TRUE(services->state.Flag(KzCasinoTablePage::kUnlockFlag))
        << "the third win opens the second game";
    EXPECT_DOUBLE_EQ(table->normalSpeed, 1.1);
    ASSERT_FALSE(gRemarks.empty());
    EXPECT_EQ(gRemarks.back(), 183);
    EXPECT_EQ(table->hostNow, table->host[0].get()) << "the host talks";
    ASSERT_TRUE(FramesUntil([&] { return Top<KzCasinoResultPage>() != nullptr; }));
    auto* result = Top<KzCasinoResultPage>();
    EXPECT_EQ(table->speaking, 0);

    // Another game, paid; this time every piece flies past the board.
    Click(result->againButton);
    EXPECT_EQ(Top<KzCasinoTablePage>(), table);
    EXPECT_EQ(services->GetMoney(), 55);
    EXPECT_EQ(table->thrown, 0);
    EXPECT_TRUE(table->board.Spinning(0) && table->board.Spinning(1) && table->board.Spinning(2));
    EXPECT_DOUBLE_EQ(table->board.rings[0]->Spin(-1).rate[0], -0.00187955 * 1.1 * 0.35);
    gRemarks.clear();
    for (int32_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(ThrowAt(table, KzPoint{550, 90}));
        EXPECT_EQ(table->pieces[k].onRing, 0);
        if (k == 0) {
            EXPECT_EQ(table->speaking, 1);
            Key(' ');
            EXPECT_EQ(table->speaking, 0) << "Space ends the host's remark";
        }
    }
    ASSERT_TRUE(FramesUntil([&] { return table->ended != 0; }));
    EXPECT_EQ(table->losses, 1);
    ASSERT_GE(gRemarks.size(), 2u);
    EXPECT_EQ(gRemarks.front(), 176) << "a throw off the board";
    EXPECT_EQ(gRemarks.back(), 184) << "the rings still spin: lost";
    ASSERT_TRUE(FramesUntil([&] { return Top<KzCasinoResultPage>() != nullptr; }));
    result = Top<KzCasinoResultPage>();
    EXPECT_STREQ(static_cast<KzLabel*>(Element(result, 10))->text, "1") << "wins";
    EXPECT_STREQ(static_cast<KzLabel*>(Element(result, 12))->text, "1") << "losses";

    Click(result->leaveButton);
    Frames(1);
    EXPECT_EQ(KzCasinoTablePage::open, nullptr) << "the table closed itself";
    EXPECT_EQ(Ui().currentPage, nullptr);
    EXPECT_EQ(Ui().quickSlotsFrozen, 0);
    EXPECT_EQ(services->GetMoney(), 55);
}

TEST_F(KzCasinoVisit, AStakeThatCannotBePaidOpensNothing) {
    SetPurse(5);
    services->state.deposit = 3;
    auto* menu = dynamic_cast<KzCasinoMenuPage*>(services->OpenCasinoMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Element(menu, menu->secondButton)->visible, 0) << "locked until the third normal win";
    Click(static_cast<KzButton*>(Element(menu, menu->normalButton)));
    Click(Top<KzMessageBoxPage>()->buttons[1]);
    auto* refusal = Top<KzMessageBoxPage>();
    ASSERT_NE(refusal, nullptr);
    EXPECT_STREQ(refusal->text, texts->GetText(1, 8, 87, 1));
    EXPECT_EQ(KzCasinoTablePage::open, nullptr);
    EXPECT_EQ(services->GetMoney(), 5);
    EXPECT_EQ(services->state.deposit, 3);
    Click(refusal->buttons[0]);
    EXPECT_EQ(Top<KzCasinoMenuPage>(), menu) << "the menu stays";
}

TEST_F(KzCasinoVisit, TheSecondGameAtTheHardestLevelHasPiecesChosenAndAGaugeThatThrowsByItself) {
    SetPurse(100);
    services->state.SetFlag(KzCasinoTablePage::kUnlockFlag, true);
    services->state.casino1488 = 2;
    services->state.difficulty = 80; // three pieces, the gauge throws by itself
    KzCasinoTablePage* table = OpenTable(true);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(services->GetMoney(), 50);
    EXPECT_EQ(table->mode, 1);
    EXPECT_EQ(table->level.level, 2);
    EXPECT_DOUBLE_EQ(table->secondSpeed, 1.3);
    // At level 2 a piece must be chosen first: a press on the board does nothing.
    ASSERT_TRUE(FramesUntil([&] { return table->state == KzCasinoTablePage::kChoosing; }));
    game->OnMouseDown(KzPoint{320, 240});
    game->OnMouseUp(KzPoint{320, 240});
    EXPECT_EQ(table->state, KzCasinoTablePage::kChoosing);
    Click(table->pieceButtons[1]);
    EXPECT_EQ(table->state, KzCasinoTablePage::kInHand);
    EXPECT_EQ(table->current, 1);
    EXPECT_EQ(table->pieceButtons[1]->visible, 0);
    // Held down, the gauge throws once it ran through its frames.
    const KzPoint at{550, 90};
    Ui().SetMousePos(at);
    game->OnMouseDown(at);
    ASSERT_TRUE(FramesUntil([&] { return table->state == KzCasinoTablePage::kFlight; }, 200));
    game->OnMouseUp(at);
    EXPECT_EQ(table->thrown, 1);
}

// Win counters of a saved game are brought into range when the table
// opens, and the rings turn at most four times as fast as at first.
TEST_F(KzCasinoVisit, SavedWinCountersAreClampedWhenTheTableOpens) {
    struct Case {
        bool secondGame;
        int32_t saved, kept;
        double speed;
    };
    for (const Case& c : {Case{false, INT32_MAX, kKzMostNormalWins, 4.0}, Case{false, -7, 0, 1.0},
                          Case{true, INT32_MAX, kKzMostSecondWins, 4.0}, Case{true, INT32_MIN, 0, 1.0}}) {
        SCOPED_TRACE(c.saved);
        SetPurse(100);
        services->state.SetFlag(KzCasinoTablePage::kUnlockFlag, true);
        int32_t& counter = c.secondGame ? services->state.casino1488 : services->state.casino1484;
        counter = c.saved;
        KzCasinoTablePage* table = OpenTable(c.secondGame);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(counter, c.kept);
        EXPECT_DOUBLE_EQ(c.secondGame ? table->secondSpeed : table->normalSpeed, c.speed);
        Ui().CloseAllPages();
        Frames(1);
    }
}

TEST_F(KzCasinoVisit, AStakeFromTheCreditIsSaidAndTheVisitEndsCleanly) {
    SetPurse(5);
    services->state.deposit = 10;
    KzCasinoTablePage* table = OpenTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(services->GetMoney(), 5);
    EXPECT_EQ(services->state.deposit, 0);
    Frames(2);
    // Another game paid from the credit, and the table left while its text
    // is still shown.
    services->state.deposit = 10;
    table->StartGame(true);
    EXPECT_EQ(services->state.deposit, 0);
    EXPECT_NE(services->currentMessage.tree, nullptr);
    table->leave = 1;
    Frames(1);
    EXPECT_EQ(KzCasinoTablePage::open, nullptr);
    EXPECT_EQ(services->currentMessage.tree, nullptr) << "nothing is said from the closed table's texts";
    Frames(100);
}

TEST_F(KzCasinoVisit, AThrowIntoACornerZoneIsCalledOutAndTheRulesOpen) {
    SetPurse(10);
    KzCasinoTablePage* table = OpenTable();
    ASSERT_NE(table, nullptr);
    // Beside the board on the left, its height snapped to the zone's top.
    ASSERT_TRUE(ThrowAt(table, Aim(-28.0, 5.0)));
    EXPECT_EQ(table->pieces[0].onRing, 0);
    EXPECT_NEAR(table->pieces[0].Position().z, 12.0, 1e-9);
    EXPECT_EQ(table->specialThrows, 0) << "the remark ends the special throws";
    ASSERT_FALSE(gRemarks.empty());
    EXPECT_NE(gRemarks.back(), 176) << "one of the remarks for the corner";
    EXPECT_GE(gRemarks.back(), 175);
    EXPECT_LE(gRemarks.back(), 182);
    table->leave = 1;
    Frames(1);
    auto* menu = dynamic_cast<KzCasinoMenuPage*>(services->OpenCasinoMenu());
    ASSERT_NE(menu, nullptr);
    Click(static_cast<KzButton*>(Element(menu, menu->rulesButton)));
    EXPECT_NE(Top<KzMessageListPage>(), nullptr);
}

TEST_F(KzCasinoVisit, EscapeAsksAndLeaves) {
    SetPurse(10);
    KzCasinoTablePage* table = OpenTable();
    ASSERT_NE(table, nullptr);
    Key(27);
    auto* question = Top<KzMessageBoxPage>();
    ASSERT_NE(question, nullptr);
    EXPECT_STREQ(question->text, texts->GetText(1, 8, 137, 1));
    Click(question->buttons[0]); // "No"
    Frames(2);
    EXPECT_EQ(KzCasinoTablePage::open, table);
    Key(27);
    Click(Top<KzMessageBoxPage>()->buttons[1]); // "Yes"
    Frames(2);
    EXPECT_EQ(KzCasinoTablePage::open, nullptr);
}

// The table in both pixel formats: the host, one piece landed on the
// middle ring and the next in flight from the arm.
class KzCasinoTablePicture : public KzCasinoVisit, public ::testing::WithParamInterface<PlatPixelFormat> {
protected:
    void StartHeadless() override {
        host.OpenDisplay(GetParam());
        Start();
        Prepare();
    }
};

TEST_P(KzCasinoTablePicture, TheTableWithItsBoardAndPieces) {
    SetPurse(10);
    KzCasinoTablePage* table = OpenTable();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(ThrowAt(table, AimAt(10.0, 60.0)));
    ASSERT_EQ(table->pieces[0].onRing, 1);
    EXPECT_FALSE(table->board.Spinning(table->pieces[0].ring)) << "the ring it landed on stops";
    EXPECT_EQ(table->board.Spinning(0) + table->board.Spinning(1) + table->board.Spinning(2), 2);
    ASSERT_TRUE(FramesUntil([&] { return table->state == KzCasinoTablePage::kInHand; }));
    const KzPoint at = AimAt(17.0, 300.0);
    Ui().SetMousePos(at);
    game->OnMouseDown(at);
    Frames(4);
    game->OnMouseUp(at);
    ASSERT_TRUE(FramesUntil([&] { return table->state == KzCasinoTablePage::kFlight; }));
    Frames(40);
    const PlatPixelFormat format = GetParam();
    KzExpectGolden(host.display->Frame(), std::string("casino-table-") + KzFormatName(format), format);
}

INSTANTIATE_TEST_SUITE_P(Formats, KzCasinoTablePicture,
                         ::testing::Values(PlatPixelFormat::RGB555, PlatPixelFormat::RGB565));

} // namespace
