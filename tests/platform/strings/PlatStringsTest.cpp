/*
 * Checks the lookup from virtual-key codes to short key names, for codes that have a name and for
 * codes that must give null.
 */
#include "platform/strings/PlatStrings.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatStrings, KeyNamesByVirtualKeyCode) {
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {
        {1, "LBut"},    {8, "Bkspc"}, {13, "Enter"}, {16, "Shift"},  {38, "Up"},     {48, "0"},
        {57, "9"},      {65, "A"},    {90, "Z"},     {96, "Pad 0"},  {105, "Pad 9"}, {106, "Pad *"},
        {111, "Pad /"}, {112, "F1"},  {135, "F24"},  {145, "ScrLk"}, {220, "\\"},    {222, "'"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(PlatLoadString(c.code), nullptr) << c.code;
        EXPECT_STREQ(PlatLoadString(c.code), c.name);
    }
}

TEST(PlatStrings, CodesWithoutANameHaveNoString) {
    // Covers gaps between named keys and both ends of the range. Cut to eight bits, 257 would
    // become 1 and wrongly give "LBut".
    for (const int code : {0, 3, 5, 108, 146, 185, 255, 256, 257, -1}) {
        EXPECT_EQ(PlatLoadString(code), nullptr) << code;
    }
}

} // namespace
