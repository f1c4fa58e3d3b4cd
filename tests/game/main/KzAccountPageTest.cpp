// The weekly account page in the running game: the fee opens the account
// and swaps the controls, an amount is paid and stored, a refused payment
// leaves the money alone, and reopening on the same day changes nothing.
#include "tests/game/main/KzFrontEnd.h"

#include "game/rooms/money/KzAccountPage.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzTextField.h"
#include "scenes/framework/KzRoomServices.h"

#include <cstring>

namespace {

// Runs the account page inside a started game. OpenOn sets the day in the game state and opens the
// page through the room services; the tests then drive it with keys, clicks or commands. They
// check both the page's own values and the state behind it, since an amount shown on the page is
// not yet proof that it was stored.
class KzAccountInGame : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        NewGame();
        services = gKzRoomServices;
        // The row codes are static and would otherwise carry over from one test to the next.
        KzAccountPage::rows = KzAccountRowCodes{};
    }
    void TearDown() override { gKzInterfaceMgr->CloseAllPages(); }
    // The day must be in the state before the page opens. EXPECT is used because ASSERT cannot
    // return from a function with a result, so callers check the returned page for null
    // themselves.
    KzAccountPage* OpenOn(int32_t day) {
        services->state.day = day;
        EXPECT_EQ(services->OpenStage280Page(), 1);
        return KzAccountPage::open;
    }
    // Reads the game state and not the page, so it still works once the page is closed.
    KzAccountValues Stored() { return KzReadAccount(services->state); }
    bool Shown(const KzAccountPage* page, int32_t number) { return page->ElementAt(number)->visible != 0; }

    KzRoomServices* services = nullptr;
};

TEST_F(KzAccountInGame, TheFeeOpensTheAccountAndAnAmountIsPaid) {
    SetPurse(1000);
    KzAccountPage* page = OpenOn(3);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->values.total, 630);
    // 630 / 5 + 200 is 326, the figure used in the sums below.
    EXPECT_EQ(page->values.fee, 630 / 5 + 200);
    EXPECT_FALSE(Shown(page, page->numbers.up)) << "the fee controls first";
    EXPECT_FALSE(Shown(page, page->numbers.quit));
    EXPECT_EQ(Ui().currentPage, page);
    EXPECT_EQ(services->OpenStage280Page(), 0) << "one at a time";

    Key(13); // pays the fee
    EXPECT_TRUE(services->state.Flag(kKzAccountOpenFlag));
    // The fee leaves the purse, 1000 - 326 = 674, and is added to the account's total, 630 + 326 =
    // 956.
    EXPECT_EQ(services->GetMoney(), 1000 - 326);
    EXPECT_EQ(page->money, 674);
    EXPECT_EQ(page->values.total, 630 + 326);
    EXPECT_TRUE(Shown(page, page->numbers.up));
    EXPECT_TRUE(Shown(page, page->numbers.quit));
    EXPECT_EQ(page->values.amount, 140) << "the minimum";
    EXPECT_STREQ(page->amountField->text, "140");
    EXPECT_EQ(page->downButton->held, 1) << "at the minimum";
    EXPECT_EQ(page->values.heroStatus, kKzAccountSettled);

    // One step is 10, so 140 becomes 150. Going above the minimum changes the status from settled
    // to charged even before anything is paid.
    Click(page->upButton);
    EXPECT_EQ(page->values.amount, 150);
    EXPECT_EQ(page->values.heroStatus, kKzAccountCharged) << "above the minimum";
    // The first key press takes 150 back to 140; the second meets the lower limit and changes
    // nothing.
    Key(31);
    EXPECT_EQ(page->values.amount, 140);
    Key(31);
    EXPECT_EQ(page->values.amount, 140) << "never below the minimum";
    Click(page->payButton);
    // Paying the minimum gives 674 - 140 = 534 in the purse and 956 + 140 = 1096 in the account.
    EXPECT_EQ(services->GetMoney(), 534);
    EXPECT_EQ(page->values.total, 1096);
    EXPECT_EQ(page->values.lastPayment, 140);
    // After the payment the button stays held and the amount field is empty, so the page offers no
    // second payment that day.
    EXPECT_EQ(page->payButton->held, 1);
    EXPECT_STREQ(page->amountField->text, "");
    Key(27);
    EXPECT_EQ(KzAccountPage::open, nullptr);
    const KzAccountValues stored = Stored();
    EXPECT_EQ(stored.total, 1096);
    EXPECT_EQ(stored.lastPayment, 140);
    EXPECT_EQ(stored.heroStatus, kKzAccountSettled) << "paid during this opening";
    EXPECT_EQ(services->GetMoney(), 534) << "nothing more taken at closing";

    // Again on the same day: nothing changes.
    const GameStateBlock before = services->state;
    // OpenOn writes day 3 again, the value already in the snapshot, so the byte comparison below
    // shows only what the opening itself changes.
    page = OpenOn(3);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->payButton->held, 1) << "settled for today";
    EXPECT_EQ(std::memcmp(&before, &services->state, sizeof before), 0);
}

// Covers two refusals: first the opening fee, then an amount due on an account that is already
// open.
TEST_F(KzAccountInGame, ARefusedPaymentLeavesTheMoneyAlone) {
    SetPurse(100);
    KzAccountPage* page = OpenOn(2);
    ASSERT_NE(page, nullptr);
    Click(page->payButton);
    auto* box = Top<KzMessageBoxPage>();
    ASSERT_NE(box, nullptr) << "the fee refused";
    EXPECT_FALSE(services->state.Flag(kKzAccountOpenFlag));
    EXPECT_EQ(services->GetMoney(), 100);
    // The notice lies on top of the page and has to go first, so that the next key reaches the
    // page itself.
    Ui().CloseTopPage();
    // An open account with more owed than the purse holds.
    Key(27);
    // Setting the flag directly gives an open account without paying the fee, which leaves the
    // purse at 100.
    services->state.SetFlag(kKzAccountOpenFlag, true);
    page = OpenOn(9);
    ASSERT_NE(page, nullptr);
    // Without this precondition the key below could simply pay, and the refusal would go untested.
    ASSERT_GT(page->values.amount, 100);
    Key(13);
    ASSERT_NE(Top<KzMessageBoxPage>(), nullptr);
    EXPECT_EQ(services->GetMoney(), 100);
    EXPECT_EQ(page->values.heroStatus, kKzAccountNothingDue);
}

TEST_F(KzAccountInGame, GivingTheAccountUpClosesThePage) {
    services->state.SetFlag(kKzAccountOpenFlag, true);
    KzAccountPage* page = OpenOn(2);
    ASSERT_NE(page, nullptr);
    page->RunCommand(page->numbers.quit);
    auto* question = Top<KzMessageBoxPage>();
    ASSERT_NE(question, nullptr);
    // The answer is put into the box before it closes, because closing is what hands the result on
    // to the account page.
    question->result = 2;
    Ui().CloseTopPage();
    EXPECT_TRUE(services->state.Flag(kKzAccountQuitFlag));
    EXPECT_EQ(KzAccountPage::open, nullptr);
    EXPECT_EQ(Ui().currentPage, nullptr);
}

} // namespace
