/*
 * Checks the input that is filled by hand instead of by a device: pushed events come back in order
 * through Poll or Wait, while key states are set and read separately by virtual key.
 */
#include "platform/input/PlatInput.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatScriptedInput, EventsComeOutInOrder) {
    PlatScriptedInput input;
    input.Push({PlatEventType::MouseDown, 10, 20, 0, 0, 0});
    input.Push({PlatEventType::Key, 0, 0, 0, kPlatKeyEscape, 0});
    PlatEvent e;
    ASSERT_TRUE(input.Poll(e));
    EXPECT_EQ(e.type, PlatEventType::MouseDown);
    EXPECT_EQ(e.x, 10);
    ASSERT_TRUE(input.Wait(e, 100));
    EXPECT_EQ(e.key, 27);
    EXPECT_FALSE(input.Poll(e));
}

TEST(PlatScriptedInput, KeyStatesByVirtualKey) {
    PlatScriptedInput input;
    input.SetKeyDown(38, true);
    EXPECT_TRUE(input.IsKeyDown(38));
    EXPECT_FALSE(input.IsKeyDown(40));
    // Codes just outside 0 to 255 read as not held.
    EXPECT_FALSE(input.IsKeyDown(-1));
    EXPECT_FALSE(input.IsKeyDown(256));
    input.SetKeyDown(38, false);
    EXPECT_FALSE(input.IsKeyDown(38));
}

} // namespace
