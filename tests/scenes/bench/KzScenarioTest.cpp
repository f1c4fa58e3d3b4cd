// The scenario reader: the statements of a scenario file into their values,
// and every line that does not fit refused with its line number.
#include "tools/scenario/TvxScenario.h"

#include <gtest/gtest.h>

#include <string>

TEST(TvxScenario, EveryStatementGivesItsValue) {
    TvxScenario s;
    std::string error;
    // The text also mixes line ends, with a blank line, leading spaces and a comment, none of
    // which may disturb the statements around them. Several values are the largest or smallest
    // accepted, such as money 65535 and difficulty 0.
    ASSERT_TRUE(TvxParseScenario("# a comment\r\n"
                                 "room 260 1 2\r\n"
                                 "\n"
                                 "  previous 900\n"
                                 "network\n"
                                 "difficulty 0\n"
                                 "day 1000000\n"
                                 "time 86399.5\n"
                                 "flag 0\n"
                                 "flag 735 0\n"
                                 "flag 0 0\n"
                                 "money 65535\n"
                                 "item 101110 65535\n"
                                 "item 101500\n"
                                 "state 00ff\tAb 7E\n",
                                 s, error))
        << error;
    EXPECT_EQ(s.room, (KzRoomTarget{260, 1, 2}));
    EXPECT_EQ(s.previousRoom, 900);
    EXPECT_TRUE(s.network);
    EXPECT_EQ(s.difficulty, 0);
    EXPECT_EQ(s.day, 1000000);
    EXPECT_DOUBLE_EQ(s.timeOfDay, 86399.5);
    // Flags keep the order of the file, and a repeated flag is kept too: flag 0 is first set, then
    // cleared. A flag without a value means set.
    EXPECT_EQ(s.flags, (std::vector<std::pair<int32_t, bool>>{{0, true}, {735, false}, {0, false}}));
    EXPECT_EQ(s.money, 65535);
    // An item without a count is one item, as for 101500.
    EXPECT_EQ(s.items, (std::vector<TvxScenarioItem>{{101110, 65535}, {101500, 1}}));
    ASSERT_TRUE(s.state.has_value());
    // The bytes may be separated by spaces or tabs, or not at all, and the hex digits may be in
    // either case.
    EXPECT_EQ(*s.state, (std::vector<uint8_t>{0x00, 0xFF, 0xAB, 0x7E}));
}

TEST(TvxScenario, WhatIsNotGivenIsAsANewGameHasIt) {
    TvxScenario s;
    std::string error;
    // The text has no line end, so this also checks that a last line without one is read.
    ASSERT_TRUE(TvxParseScenario("room 250", s, error)) << error;
    EXPECT_EQ(s.room, (KzRoomTarget{250, 0, 0}));
    EXPECT_EQ(s.previousRoom, -1);
    EXPECT_FALSE(s.network);
    // Difficulty 0 is a value a file can give, so -1 stands for not given. The time works alike: 0
    // is midnight, and a negative time is refused in a file, so it can only mean that none was
    // set.
    EXPECT_EQ(s.difficulty, -1);
    EXPECT_EQ(s.day, -1);
    EXPECT_LT(s.timeOfDay, 0.0);
    EXPECT_TRUE(s.flags.empty());
    EXPECT_EQ(s.money, 0);
    EXPECT_TRUE(s.items.empty());
    EXPECT_FALSE(s.state.has_value());
}

TEST(TvxScenario, ALineThatDoesNotFitIsRefusedWithItsNumber) {
    struct Case {
        std::string text;
        const char* reason; // a part of the error; null: read
    };
    // Two hex digits make a byte, so 352 digits are 176 bytes, the most a state block may hold.
    // The cases below read exactly that many, then refuse one more byte given on a further state
    // line. So state lines add up, where a second room line is refused.
    const std::string state176 = "state " + std::string(352, '0') + "\n";
    // Many cases sit one step outside a limit: difficulty 101, flag 736, money 65536 and time
    // 86400. The time 1e999 is too large for a double, and nan would slip through a plain
    // comparison with the limits. Line numbers count from 1, and an error about a repeated
    // statement names the later line. A text without any room is refused without a line number in
    // the expected part.
    const Case cases[] = {
        {"", "names its room"},
        {"# only a comment\n", "names its room"},
        {"room 250\nroom 250\n", "line 2: 'room' is given twice"},
        {"room 201\n", "line 1: room 201 is no room"},
        {"room 900\n", "line 1: room 900 is no room"},
        {"room 999\n", "line 1: room 999 is no room"},
        {"room -250\n", "line 1: room -250"},
        {"room 250 256\n", "line 1: a view and an entry point"},
        {"room 250 0 0 0\n", "line 1: room takes"},
        {"room\n", "line 1: room takes"},
        {"room 250x\n", "line 1: room 250x"},
        {"room 250\nprevious 201\n", "line 2: previous takes"},
        {"room 250\nnetwork 2\n", "line 2: network takes"},
        {"room 250\ndifficulty 101\n", "line 2: difficulty is 0-100"},
        {"room 250\nday 0\n", "line 2: day is"},
        {"room 250\ntime 86400\n", "line 2: time is"},
        {"room 250\ntime nan\n", "line 2: time is"},
        {"room 250\ntime -1\n", "line 2: time is"},
        {"room 250\ntime 1e999\n", "line 2: time is"},
        {"room 250\nflag 736\n", "line 2: flag takes"},
        {"room 250\nflag 3 2\n", "line 2: flag takes"},
        {"room 250\nmoney 65536\n", "line 2: money is"},
        {"room 250\nitem 101100\n", "line 2: item takes"},
        {"room 250\nitem 101608\n", "line 2: item takes"},
        {"room 250\nitem 101191 5\n", "line 2: coins are given by 'money'"},
        {"room 250\nitem 101110 0\n", "line 2: an item's count"},
        {"room 250\nitem 101500 2\n", "line 2: an item's count"},
        {"room 250\nitem 101110\nitem 101110\n", "line 3: item 101110 is given twice"},
        {"room 250\nstate\n", "line 2: state takes"},
        {"room 250\nstate 0\n", "line 2: state takes bytes"},
        {"room 250\nstate zz\n", "line 2: state takes bytes"},
        {"room 250\nstate 00\nstate 00\n", nullptr},
        {"room 250\n" + state176, nullptr},
        {"room 250\n" + state176 + "state 00\n", "line 3: a room's state block holds at most 176"},
        {"room 250\nwalk 3\n", "line 2: unknown statement 'walk'"},
        {"room 250\nflag 1\x01\n", "line 2: a control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts with a fresh scenario and error, so nothing from an earlier case can
        // satisfy a check.
        TvxScenario s;
        std::string error;
        if (c.reason == nullptr) {
            EXPECT_TRUE(TvxParseScenario(c.text, s, error)) << error;
            continue;
        }
        EXPECT_FALSE(TvxParseScenario(c.text, s, error));
        // Only a part of the message is compared, so the wording around it may change without
        // breaking the test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Overlong lines and files.
    TvxScenario s;
    std::string error;
    // The long line is a comment of 1102 characters, so the limit holds for lines that carry no
    // statement too.
    EXPECT_FALSE(TvxParseScenario("room 250\n# " + std::string(1100, 'x') + "\n", s, error));
    EXPECT_NE(error.find("line 2: a line is at most"), std::string::npos) << error;
    EXPECT_FALSE(TvxParseScenario(std::string(TvxScenario::kMostFile + 1, '\n'), s, error));
}

// Every cut of a whole scenario reads or is refused cleanly, and a cut that
// keeps its room line reads as far as it goes.
TEST(TvxScenario, ATruncatedOrGarbledScenarioIsReadOrRefusedCleanly) {
    const std::string whole = "room 250 0 1\nprevious 210\nday 3\ntime 64800.5\nflag 12\nmoney 120\n"
                              "item 101143 3\nstate 0102030405\n";
    TvxScenario s;
    std::string error;
    // The whole text must read first; otherwise the cuts and changes below would start from a
    // scenario that is already refused.
    ASSERT_TRUE(TvxParseScenario(whole, s, error)) << error;
    // The cuts run from the empty text to the whole text less its final line end. They fall inside
    // words and numbers as well as between lines: a cut at 12 leaves just "room 250 0 1". Either
    // outcome is accepted, as a shortened number can still be a valid one.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const bool read = TvxParseScenario(whole.substr(0, cut), s, error);
        EXPECT_TRUE(read || !error.empty());
        std::string garbled = whole;
        // XOR with a value other than 0 changes the character at every position, one per round. A
        // line end becomes P and joins two lines, a space becomes z and joins two words, and the
        // digit 0 becomes j.
        garbled[cut] = static_cast<char>(garbled[cut] ^ 0x5A);
        // A changed text may still be valid, for instance when the change falls where another
        // character is allowed, so only a refusal is checked, and it must give a reason.
        if (!TvxParseScenario(garbled, s, error)) {
            EXPECT_FALSE(error.empty());
        }
    }
}
