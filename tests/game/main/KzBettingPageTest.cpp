// The betting board and the bet page in the running game: the first opening
// sets the schedule up, a reopening within two hours moves no pool, the
// fee is taken from the account when the purse would run low, bets are
// refused or placed, and closing with stakes says so.
#include "tests/game/main/KzFrontEnd.h"

#include "game/rooms/money/KzBetPage.h"
#include "game/rooms/money/KzBettingPage.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzTextField.h"
#include "scenes/framework/KzRoomServices.h"

#include <cstring>
#include <string>

namespace {

// Runs the betting board and the bet page opened from it. The tests set purse, deposit and time in
// the game state, open the board through the room services and place bets by command. Outcomes are
// read from the state's counters and from the message box on top, whose text is compared with the
// board's own texts.
class KzBettingInGame : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        NewGame();
        services = gKzRoomServices;
        // The clock is static, so without this reset a board opened in an earlier test could
        // decide whether the pools move here.
        KzBettingPage::clock = KzBettingClock{};
    }
    void TearDown() override { gKzInterfaceMgr->CloseAllPages(); }
    KzBettingPage* OpenBoard() {
        // The result is the page pointer, null if no board opened, so callers assert on it.
        services->OpenStage720Page();
        return KzBettingPage::open;
    }
    std::string Label(const KzBettingPage* board, int32_t n) { return board->LabelAt(n)->text; }
    // The question or notice on top, as its text.
    std::string Notice() {
        const auto* box = Top<KzMessageBoxPage>();
        // The placeholder lets a missing box fail as a readable text comparison.
        return box != nullptr ? box->text : std::string("(none)");
    }
    // Needs an open board, because the text comes through KzBettingPage::open.
    std::string OfficeText(int32_t n) { return KzBettingPage::open->Text(n); }

    KzRoomServices* services = nullptr;
};

TEST_F(KzBettingInGame, TheFirstOpeningSetsUpTheWeekAndAReopeningMovesNoPool) {
    // The later 7000 seconds stay under the 7200 of two hours, so the reopening must leave the
    // pools as they are.
    services->state.timeOfDay = 30000.0;
    KzBettingPage* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(Ui().currentPage, board);
    // This is a reference to the live state, which is why the pools are copied out before the
    // board is reopened.
    const GameStateBlock& state = services->state;
    EXPECT_EQ(state.counters1[0], 1570);
    EXPECT_EQ(state.counters2[0], 628);
    EXPECT_EQ(Label(board, KzBettingPage::kWeekName), "Tobin");
    EXPECT_EQ(Label(board, KzBettingPage::kSideB), "Brannoc");
    EXPECT_EQ(Label(board, KzBettingPage::kDay), "Day 1");
    EXPECT_EQ(Label(board, KzBettingPage::kDay + 4), "") << "the hero is not entered";
    int32_t pools[2][30];
    std::memcpy(pools[0], state.counters1, sizeof pools[0]);
    std::memcpy(pools[1], state.counters2, sizeof pools[1]);
    Key(27);
    EXPECT_EQ(KzBettingPage::open, nullptr);
    services->state.timeOfDay += 7000.0;
    ASSERT_NE(OpenBoard(), nullptr);
    EXPECT_EQ(std::memcmp(pools[0], state.counters1, sizeof pools[0]), 0);
    EXPECT_EQ(std::memcmp(pools[1], state.counters2, sizeof pools[1]), 0);
}

TEST_F(KzBettingInGame, TheFeeComesFromTheAccountWhenThePurseWouldRunLow) {
    SetPurse(120);
    services->state.deposit = 500;
    KzBettingPage* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    // The board counts purse and deposit together, 120 + 500 = 620.
    EXPECT_EQ(board->money, 620);
    // Paying from the purse would leave 120 - 100 = 20, below 50, so the deposit pays and drops to
    // 400.
    EXPECT_TRUE(board->PayFee(100));
    EXPECT_EQ(services->GetMoney(), 120);
    EXPECT_EQ(services->state.deposit, 400);
    EXPECT_EQ(board->money, 520);
    EXPECT_EQ(std::string(Ui().narrationText), OfficeText(151));
    EXPECT_TRUE(board->PayFee(100)) << "120 - 100 leaves less than 50: the account again";
    SetPurse(1000);
    // Now 1000 - 100 = 900 stays well above 50, so the purse pays. The 5000 that follows is more
    // than purse and deposit hold together, and the call returns false.
    EXPECT_TRUE(board->PayFee(100));
    EXPECT_EQ(services->GetMoney(), 900);
    EXPECT_FALSE(board->PayFee(5000));
    EXPECT_EQ(services->GetMoney(), 900) << "nothing taken";
}

TEST_F(KzBettingInGame, BetsAreRefusedOrPlacedAndClosingWithStakesSaysSo) {
    SetPurse(2000);
    KzBettingPage* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    Click(static_cast<KzButton*>(board->ElementAt(KzBettingPage::kRowButton + 1)));
    KzBetPage* bet = KzBetPage::open;
    ASSERT_NE(bet, nullptr);
    EXPECT_EQ(bet->row, 1);
    EXPECT_EQ(Ui().currentPage, bet);
    struct Case {
        int64_t amount;
        int32_t side; // -1 none
        int32_t refusal;
    };
    // 0 is no stake, 1001 is over the limit of 1000, and the third case has an amount but no side.
    // Each expects its own text.
    for (const Case& c : {Case{0, 0, 130}, Case{1001, 0, 152}, Case{500, -1, 41}}) {
        SCOPED_TRACE(c.refusal);
        // The earlier turns chose side A, so the case without a side depends on this clearing the
        // choice.
        bet->RunCommand(KzBetPage::kClear);
        if (c.side >= 0) {
            bet->RunCommand(c.side == 0 ? KzBetPage::kSideA : KzBetPage::kSideB);
        }
        bet->SetAmount(c.amount, true);
        bet->RunCommand(KzBetPage::kPlace);
        EXPECT_EQ(Notice(), OfficeText(c.refusal));
        // Notice reads the top box, so a notice left open would be mistaken for the next one.
        Ui().CloseTopPage();
        EXPECT_EQ(services->state.counters3[1], 0) << "nothing stored";
        EXPECT_EQ(services->GetMoney(), 2000) << "nothing paid";
    }
    // Below 0 from the down key at 0.
    bet->RunCommand(KzBetPage::kClear);
    Key(31);
    EXPECT_EQ(Notice(), OfficeText(131));
    Ui().CloseTopPage();
    EXPECT_EQ(bet->entered, 0);
    // 1000 on side B is taken; the odds follow the stake.
    bet->RunCommand(KzBetPage::kSideB);
    bet->SetAmount(1000, true);
    bet->RunCommand(KzBetPage::kPlace);
    // The sign of the stored stake holds the side: B is negative, A positive. The page's existing
    // value is the plain size, 1000.
    EXPECT_EQ(services->state.counters3[1], -1000);
    EXPECT_EQ(services->GetMoney(), 1000);
    EXPECT_EQ(bet->existing, 1000);
    EXPECT_EQ(Ui().currentPage, bet) << "no refusal";
    // Another coin would pass 1000 on this contest.
    bet->SetAmount(1, true);
    bet->RunCommand(KzBetPage::kPlace);
    EXPECT_EQ(Notice(), OfficeText(152));
    Ui().CloseTopPage();
    // The first press closes the bet page and returns to the board; the second closes the board,
    // which then reports the open stakes.
    Key(27);
    EXPECT_EQ(KzBetPage::open, nullptr);
    EXPECT_EQ(Ui().currentPage, board);
    Key(27);
    EXPECT_EQ(KzBettingPage::open, nullptr);
    // The text is written out because OfficeText can no longer be used once the board is closed.
    EXPECT_EQ(Notice(), "Your stakes wait for their contests.") << "text 36";
}

TEST_F(KzBettingInGame, AFeeThatFailsIsRefusedAndABetAgainstTheHeroCounts) {
    services->state.deposit = 0;
    SetPurse(0);
    // The entry flag is set before the board opens, and row 4 then names the hero on side B. In
    // the first test, without it, that row's day is empty.
    services->state.SetFlag(KzEntryFlag(0), true);
    KzBettingPage* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(Label(board, KzBettingPage::kSideB + 4), board->heroName);
    ASSERT_NE(KzBetPage::Open(4), nullptr);
    KzBetPage* bet = KzBetPage::open;
    bet->RunCommand(KzBetPage::kSideA);
    bet->SetAmount(100, true);
    bet->RunCommand(KzBetPage::kPlace);
    // With purse and deposit both at 0 the bet is refused, and flag 514 must stay unset.
    EXPECT_EQ(Notice(), OfficeText(10));
    Ui().CloseTopPage();
    EXPECT_FALSE(services->state.Flag(514));
    SetPurse(500);
    // Side and amount survive the refusal, so placing again is enough once there is money. Side A
    // is the hero's opponent, so the stake is stored as +100 and flag 514 is set.
    bet->RunCommand(KzBetPage::kPlace);
    EXPECT_EQ(services->state.counters3[4], 100);
    EXPECT_TRUE(services->state.Flag(514)) << "against the hero";
}

} // namespace
