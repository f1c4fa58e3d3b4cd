// The points table is read strictly: a table that does not fit is refused
// with its reason.
#include "game/world/KzPointsTable.h"
#include "tools/formats/TvxPointsWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Rows come back in the order written, with their four fields intact. Flag 700 appears twice and
// is accepted because the class masks 2 and 1 share no bit.
TEST(KzPointsTable, ReadsWhatTheWriterWrites) {
    const std::vector<uint8_t> table =
        TvxWritePointsTable({{700, 20, 2, 10}, {234, 25, 15, 1}, {700, 5, 1, 11}});
    std::vector<KzScoreEntry> rows;
    std::string error;
    ASSERT_TRUE(KzParsePointsTable(table.data(), table.size(), rows, error)) << error;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].flag, 700);
    EXPECT_EQ(rows[0].points, 20);
    EXPECT_EQ(rows[0].classMask, 2);
    EXPECT_EQ(rows[0].condition, 10);
    EXPECT_EQ(rows[2].classMask, 1) << "a flag may pay differently for another class";
    // An empty table is just the 12-byte header. The written vector is a temporary that lives
    // until the call has returned. Since rows still holds three entries here, the empty result
    // below shows that old contents are replaced.
    ASSERT_TRUE(KzParsePointsTable(TvxWritePointsTable({}).data(), 12, rows, error));
    EXPECT_TRUE(rows.empty());
}

TEST(KzPointsTable, RefusesATableThatDoesNotFit) {
    const std::vector<uint8_t> good = TvxWritePointsTable({{1, 2, 3, 4}});
    std::vector<uint8_t> version = good;
    // The header is patched by offset: byte 4 belongs to the version and byte 8 to the row count,
    // so the table named counted claims two rows while carrying one.
    version[4] = 2;
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> counted = good;
    counted[8] = 2;
    std::vector<uint8_t> garbage(40);
    for (size_t i = 0; i < garbage.size(); ++i) {
        garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    const struct {
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {std::vector<uint8_t>(good.begin(), good.begin() + 8), "shorter than a points table header"},
        {std::vector<uint8_t>(good.begin(), good.end() - 1), "row count does not match"},
        {longer, "row count does not match"},
        {counted, "row count does not match"},
        {garbage, "bad magic"},
        {version, "version 2"},
        {TvxWritePointsTable({{736, 1, 1, 1}}), "flag outside"},
        {TvxWritePointsTable({{-1, 1, 1, 1}}), "flag outside"},
        {TvxWritePointsTable({{1, 1001, 1, 1}}), "points outside"},
        {TvxWritePointsTable({{1, 1, 0, 1}}), "classes outside"},
        {TvxWritePointsTable({{1, 1, 16, 1}}), "classes outside"},
        {TvxWritePointsTable({{1, 1, 1, 0}}), "condition outside"},
        {TvxWritePointsTable({{5, 1, 3, 1}, {5, 2, 2, 2}}), "row 1: flag listed twice"},
    };
    for (const auto& c : cases) {
        // The dummy row is there to survive: a refused table must leave the caller's rows as they
        // were.
        std::vector<KzScoreEntry> rows{{9, 9, 9, 9}};
        std::string error;
        EXPECT_FALSE(KzParsePointsTable(c.bytes.data(), c.bytes.size(), rows, error)) << c.why;
        // Matching part of the message shows that the intended check did the refusing. In the last
        // case the masks 3 and 2 overlap in bit value 2, which makes flag 5 a duplicate.
        EXPECT_NE(error.find(c.why), std::string::npos) << c.why << ": " << error;
        EXPECT_EQ(rows.size(), 1u);
    }
}
