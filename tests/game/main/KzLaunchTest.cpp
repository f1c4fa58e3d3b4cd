// The launch settings page as a scene module uses it: made unshown, its
// arrows wrapping round at 0 and 100, the options, Reset, and Accept,
// Cancel and Escape, after which the page is still the module's to delete.
#include "tests/game/main/KzFrontEnd.h"

#include "game/rooms/money/KzLaunchPage.h"
#include "game/ui/KzCheckBox.h"
#include "scenes/framework/KzRoomServices.h"

namespace {

// Drives the launch page by clicks and keys in a running game and compares its value fields with
// what its controls show. SetUp starts a new game, has the room services make the page, gives it a
// callback and shows it, so each test begins with the page up. The callback captures nothing and
// leaves its arguments in these globals for the test to read. TearDown removes and deletes the
// page before it closes the rest.
int32_t gCalls = 0;
void* gSource = nullptr;
KzCallbackArg gArgument = 0;

class KzLaunch : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        NewGame();
        gCalls = 0;
        gSource = nullptr;
        KzPage* made = gKzRoomServices->CreateSpecialPage();
        page = dynamic_cast<KzLaunchPage*>(made);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Ui().IsOnStack(page), 0) << "not shown";
        page->Set(
            [](void* source, KzCallbackArg argument) {
                ++gCalls;
                gSource = source;
                gArgument = argument;
            },
            77);
        gKzRoomServices->ShowPage(page);
    }
    void TearDown() override {
        // The module's own: off the stack, deleted through the callback base.
        Ui().RemovePage(page);
        // The page must be off the stack by now, or CloseAllPages below could meet a pointer to
        // deleted memory.
        delete static_cast<KzCallback*>(page);
        Ui().CloseAllPages();
    }
    void ClickBox(const KzCheckBox* box) { ClickAt(Centre(box->hitRect)); }

    KzLaunchPage* page = nullptr;
};

TEST_F(KzLaunch, TheArrowsStepBy5AndWrapRound) {
    Click(page->oneDown);
    EXPECT_EQ(page->valueOne, 100) << "down at 0";
    EXPECT_EQ(page->oneField->value, 100);
    Click(page->oneUp);
    EXPECT_EQ(page->valueOne, 0) << "up at 100";
    for (int i = 0; i < 3; ++i) {
        Click(page->twoUp);
    }
    // Three steps up from 0 give 5, 10 and 15, and this one goes back to 10.
    Click(page->twoDown);
    EXPECT_EQ(page->valueTwo, 10);
    EXPECT_EQ(page->twoField->value, 10);
    EXPECT_EQ(page->valueOne, 0) << "each value has its own arrows";
}

TEST_F(KzLaunch, TheOptionsAndReset) {
    EXPECT_EQ(page->choice, 1);
    EXPECT_EQ(page->firstOption->value, 1);
    ClickBox(page->secondOption);
    EXPECT_EQ(page->choice, 0);
    EXPECT_EQ(page->firstOption->value, 0);
    EXPECT_EQ(page->secondOption->value, 1);
    // Both values leave 0 first, to 5 and, wrapping down, to 100, so that Reset has something to
    // undo.
    Click(page->oneUp);
    Click(page->twoDown);
    Click(page->resetButton);
    EXPECT_EQ(page->valueOne, 0);
    EXPECT_EQ(page->valueTwo, 0);
    EXPECT_EQ(page->oneField->value, 0);
    EXPECT_EQ(page->twoField->value, 0);
    EXPECT_EQ(page->choice, 1);
    EXPECT_EQ(page->firstOption->value, 1);
    EXPECT_EQ(page->secondOption->value, 0);
}

TEST_F(KzLaunch, AcceptAndCancelCallBackEscapeDoesNot) {
    struct Case {
        int how; // 0 accept, 1 cancel, 2 Escape
        int32_t calls, cancelled;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{1, 1, 1}, Case{2, 0, 0}}) {
        SCOPED_TRACE(c.how);
        gCalls = 0;
        // Cleared by hand, so that the 1 from the Cancel pass can't be taken for a result of the
        // Escape pass.
        page->cancelled = 0;
        gKzRoomServices->ShowPage(page);
        ASSERT_EQ(Ui().currentPage, page);
        Click(page->twoUp);
        if (c.how == 2) {
            Key(27);
        } else {
            Click(c.how == 0 ? page->acceptButton : page->cancelButton);
        }
        EXPECT_EQ(Ui().IsOnStack(page), 0);
        EXPECT_EQ(gCalls, c.calls);
        EXPECT_EQ(page->cancelled, c.cancelled);
        if (c.calls != 0) {
            EXPECT_EQ(gSource, static_cast<KzCallback*>(page)) << "the callback record";
            EXPECT_EQ(gArgument, 77);
        }
    }
    // Each of the three passes adds 5 to the same page, so neither closing it nor showing it again
    // resets a value.
    EXPECT_EQ(page->valueTwo, 15) << "the values wait for the module";
    EXPECT_STREQ(page->cancelButton->name, "Cancel");
}

} // namespace
