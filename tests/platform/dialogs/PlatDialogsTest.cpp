/*
 * Checks that scripted dialogs give queued answers first, then a default that depends on the
 * buttons, and record each box shown.
 */
#include "platform/dialogs/PlatDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatScriptedDialogs, RecordsTextsAndAnswersFromTheScript) {
    PlatScriptedDialogs dialogs;
    dialogs.QueueAnswer(kPlatChoiceRetry);
    EXPECT_EQ(dialogs.MessageBox("Please insert the CD.", "Thornvale V", PlatButtons::RetryCancel),
              kPlatChoiceRetry);
    // The queue is empty by now, so RetryCancel falls back to Cancel.
    EXPECT_EQ(dialogs.MessageBox("Again.", "Thornvale V", PlatButtons::RetryCancel), kPlatChoiceCancel);
    EXPECT_EQ(dialogs.MessageBox("Done.", "Thornvale V", PlatButtons::Ok), kPlatChoiceOk);
    ASSERT_EQ(dialogs.ShownBoxes().size(), 3u);
    EXPECT_EQ(dialogs.ShownBoxes()[0].text, "Please insert the CD.");
    EXPECT_EQ(dialogs.ShownBoxes()[2].buttons, PlatButtons::Ok);
}

} // namespace
