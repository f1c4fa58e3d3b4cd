// The bank page in the running game: where the account's fee comes from,
// typing and stepping the amount, transfers that never move more than there
// is (also over a balance a saved game made negative or huge), and the
// remarks said on the way.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/KzMessageTree.h"
#include "game/rooms/money/KzBankPage.h"
#include "game/rooms/pages/KzRoomPage.h"
#include "game/ui/KzCheckBox.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzTextField.h"
#include "scenes/framework/KzRoomServices.h"

#include <limits>
#include <string>
#include <vector>

namespace {

// The lambdas that record remarks and closings capture nothing, so they write to these two
// globals. SetUp empties both, which keeps the counts separate for each test.
std::vector<int32_t> gRemarks; // conditions of (1, 8, c) said from the bank's tree
int32_t gDone = 0;

// Runs the bank page on a purse and balance chosen by the test. OpenWith puts both into the game
// state and opens the page. Commands, keys and clicks then move money, and the tests compare the
// state, the shown fields and the remarks collected in gRemarks.
class KzBank : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        NewGame();
        services = gKzRoomServices;
        // The fixture owns this tree. The page only gets a pointer to it, so it has to live until
        // the page is closed and its speech has stopped.
        tree = services->CreateMessageTree(kBankFile);
        gRemarks.clear();
        gDone = 0;
        services->sayTrace = [](int32_t file, int32_t noun, int32_t verb, int32_t condition, int32_t) {
            // Lines from other files or with another noun or verb are left out, so the tests can
            // compare the whole list exactly.
            if (file == kBankFile && noun == 1 && verb == 8) {
                gRemarks.push_back(condition);
            }
        };
    }
    void TearDown() override {
        // Pages close first because closing can itself say a remark, as the parting remark 48
        // shows; only then is there nothing left to start speech from the tree.
        gKzInterfaceMgr->CloseAllPages();
        KzStopSpeechOf(tree); // a remark still said ends before its texts go
        delete tree;
    }
    // The hero's purse and the account before the page opens.
    KzBankPage* OpenWith(int32_t purse, int32_t balance, bool account = false) {
        // Purse, balance and flag go in before Open, since the page picks its direction and first
        // amount from them. The callback counts closings in gDone.
        SetPurse(purse);
        services->state.deposit = balance;
        services->state.SetFlag(KzBankPage::kAccountFlag, account);
        return KzBankPage::Open([](void*, KzCallbackArg) { ++gDone; }, tree, tree);
    }
    int32_t Purse() { return services->GetMoney(); }
    int32_t Balance() { return services->state.deposit; }
    std::string Shown(const KzBankPage* page) { return page->amountBox->text; }

    static constexpr int32_t kBankFile = 340; // the texts room 340 hands the page
    KzRoomServices* services = nullptr;
    KzMessageTree* tree = nullptr;
};

TEST_F(KzBank, TheFeeComesFromThePurseTheBalanceOrBoth) {
    struct Case {
        int32_t purse, balance;
        int32_t purseAfter, balanceAfter;
        bool opened;
    };
    // The fee is 1000. With 1500/0 the purse pays it all, and with 300/2000 the balance does. With
    // 1000/600 the balance gives its 600 and the purse the other 400, although the purse alone
    // could have paid. 600/300 makes only 900, so nothing is taken.
    const Case cases[] = {
        {1500, 0, 500, 0, true},
        {1000, 600, 600, 0, true},
        {300, 2000, 300, 1000, true},
        {600, 300, 600, 300, false}, // less than 1000 together
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.purse << "/" << c.balance);
        // SetUp runs once for the whole test, so remarks from the previous case are dropped here.
        gRemarks.clear();
        KzBankPage* page = OpenWith(c.purse, c.balance);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->element[KzBankPage::kOpenAccount]->visible, 1);
        EXPECT_EQ(page->element[KzBankPage::kOpenTitle]->visible, 0);
        page->RunCommand(KzBankPage::kOpenAccount);
        EXPECT_EQ(Purse(), c.purseAfter);
        EXPECT_EQ(Balance(), c.balanceAfter);
        EXPECT_EQ(page->purse, c.purseAfter) << "shown";
        EXPECT_EQ(page->balance, c.balanceAfter);
        EXPECT_EQ(services->state.Flag(KzBankPage::kAccountFlag), c.opened);
        EXPECT_EQ(page->element[KzBankPage::kOpenAccount]->visible, c.opened ? 0 : 1);
        EXPECT_EQ(page->element[KzBankPage::kOpenText]->visible, c.opened ? 1 : 0);
        EXPECT_EQ(gRemarks, c.opened ? std::vector<int32_t>{32} : std::vector<int32_t>{});
        // The page opens with the largest possible amount, so paying the fee must lower it too:
        // 1500 would no longer fit a purse of 500.
        EXPECT_LE(page->amount, page->Maximum());
        page->RunCommand(KzBankPage::kClose);
        EXPECT_EQ(KzBankPage::open, nullptr);
    }
}

TEST_F(KzBank, DigitsGoInAtTheCaretAndBackspaceBeforeTheFirstDigitDoesNothing) {
    KzBankPage* page = OpenWith(20000, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->deposit, 1) << "the balance is below the purse";
    EXPECT_EQ(page->depositBox->value, 1);
    EXPECT_EQ(page->withdrawBox->value, 0);
    page->SetAmount(true, 1234);
    EXPECT_EQ(Shown(page), "1234");
    // The cursor counts back from the end of the text, with 0 after the last digit. Two presses to
    // the left give -2, and the box's caret is length plus cursor, 4 - 2 = 2.
    Key(28);
    Key(28);
    EXPECT_EQ(page->cursor, -2);
    EXPECT_EQ(page->amountBox->caret, 2) << "the box's caret follows";
    // The 7 goes between 12 and 34. The cursor stays at -2, so in the longer text the caret is 5 -
    // 2 = 3.
    Key('7');
    EXPECT_EQ(page->amount, 12734);
    EXPECT_EQ(Shown(page), "12734");
    EXPECT_EQ(page->amountBox->caret, 3) << "after the new digit";
    // Six presses on five digits: the cursor stops at -5, in front of the first digit, where
    // backspace has nothing to remove.
    for (int i = 0; i < 6; ++i) {
        Key(28);
    }
    EXPECT_EQ(page->cursor, -5);
    Key(8);
    EXPECT_EQ(page->amount, 12734);
    // A digit that would pass the purse gives the purse.
    Key(29);
    // Five presses to the right bring the cursor from -5 back to 0. The 9 would then make 127349,
    // which is cut to the purse of 20000.
    Key(29);
    Key(29);
    Key(29);
    Key(29);
    Key('9');
    EXPECT_EQ(page->amount, 20000);
    EXPECT_EQ(page->up->held, 1);
}

TEST_F(KzBank, TheArrowsStepByATenthOfTheMaximumAndStopThere) {
    KzBankPage* page = OpenWith(95, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->amount, 95);
    EXPECT_EQ(page->up->held, 1) << "at the maximum";
    page->SetAmount(true, 0);
    EXPECT_EQ(Shown(page), "") << "no text for 0";
    EXPECT_EQ(page->down->held, 1);
    EXPECT_EQ(page->transfer->held, 1);
    Click(page->up);
    // A tenth of 95 is 9.5, and the step is 10.
    EXPECT_EQ(page->amount, 10);
    EXPECT_EQ(page->down->held, 0);
    EXPECT_EQ(page->transfer->held, 0);
    // Nine steps reach 95 and the other three must leave it there. Calling StepAmount directly
    // also runs it while the up button is held, so the limit is tested in the amount itself.
    for (int i = 0; i < 12; ++i) {
        KzBankPage::StepAmount(page->up);
    }
    EXPECT_EQ(page->amount, 95);
    EXPECT_EQ(page->up->held, 1);
    KzBankPage::StepAmount(page->down);
    // Steps count from the current amount, not from multiples of 10: 95 goes to 85, then 75.
    EXPECT_EQ(page->amount, 85);
    Key(31);
    EXPECT_EQ(page->amount, 75) << "the down key steps the same";
}

TEST_F(KzBank, TransfersMoveTheAmountBothWays) {
    KzBankPage* page = OpenWith(300, 2000, true);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->deposit, 0) << "withdrawing from the larger balance";
    EXPECT_EQ(page->amount, 2000);
    EXPECT_EQ(page->element[KzBankPage::kOpenTitle]->visible, 1);
    page->SetAmount(true, 700);
    Click(page->transfer);
    // Withdrawing 700 gives 300 + 700 = 1000 and 2000 - 700 = 1300. Remark 47 belongs to a
    // withdrawal, 46 to a deposit.
    EXPECT_EQ(Purse(), 1000);
    EXPECT_EQ(Balance(), 1300);
    EXPECT_EQ(page->amount, 0);
    EXPECT_EQ(gRemarks, std::vector<int32_t>{47});
    page->RunCommand(KzBankPage::kDeposit);
    EXPECT_EQ(page->depositBox->value, 1);
    EXPECT_EQ(page->withdrawBox->value, 0);
    // A transfer sets the amount back to 0, so it has to be entered again before the next one.
    page->SetAmount(true, 250);
    page->RunCommand(KzBankPage::kTransfer);
    EXPECT_EQ(Purse(), 750);
    EXPECT_EQ(Balance(), 1550);
    EXPECT_EQ(gRemarks, (std::vector<int32_t>{47, 46}));
    EXPECT_EQ(page->purseField->value, 750);
    EXPECT_EQ(page->balanceField->value, 1550);
    Key(13);
    EXPECT_EQ(KzBankPage::open, nullptr);
    EXPECT_EQ(gDone, 1);
    EXPECT_EQ(gRemarks.size(), 2u) << "an open account: no parting remark";
}

TEST_F(KzBank, ClosingAfterADepositBelowTheFeeWithoutAnAccountSaysSo) {
    KzBankPage* page = OpenWith(400, 100);
    ASSERT_NE(page, nullptr);
    // No amount is set here: the page opens on depositing the whole purse, 400, which makes 100 +
    // 400 = 500. That is below the fee of 1000, so closing adds remark 48 after the deposit's 46.
    page->RunCommand(KzBankPage::kTransfer);
    EXPECT_EQ(Balance(), 500);
    Key(27);
    EXPECT_EQ(KzBankPage::open, nullptr);
    EXPECT_EQ(gRemarks, (std::vector<int32_t>{46, 48}));
    EXPECT_EQ(gDone, 1);
}

TEST_F(KzBank, ABalanceFromASavedGameNeverPaysOutMoreThanItHoldsNorWraps) {
    // Negative: nothing to withdraw.
    KzBankPage* page = OpenWith(50, -400, true);
    ASSERT_NE(page, nullptr);
    // A balance below the purse opens the page on depositing, so withdrawing is chosen explicitly.
    // With -400 the maximum is 0, and the 1000 asked for is cut to that.
    page->RunCommand(KzBankPage::kWithdraw);
    page->SetAmount(true, 1000);
    EXPECT_EQ(page->amount, 0);
    page->RunCommand(KzBankPage::kTransfer);
    EXPECT_EQ(Purse(), 50);
    EXPECT_EQ(Balance(), -400);
    page->RunCommand(KzBankPage::kClose);
    // Near the largest balance: a deposit only fills it up.
    const int32_t top = std::numeric_limits<int32_t>::max();
    page = OpenWith(500, top - 100, true);
    ASSERT_NE(page, nullptr);
    // Here the balance is the larger side and the page opens on withdrawing, hence the switch.
    page->RunCommand(KzBankPage::kDeposit);
    page->SetAmount(true, 500);
    // Only 100 fits before the largest int32_t, so 500 is cut to 100. Adding all 500 would
    // overflow; the purse keeps the other 400.
    EXPECT_EQ(page->amount, 100);
    page->RunCommand(KzBankPage::kTransfer);
    EXPECT_EQ(Balance(), top);
    EXPECT_EQ(Purse(), 400);
}

} // namespace
