// The overland map's polygons and span lists: point and segment tests against
// hand-worked answers, the region file reader on good and damaged blocks, and
// scan conversion.
#include "game/rooms/overland/KzPolygon.h"
#include "game/rooms/overland/KzSpanList.h"
#include "tools/formats/TvxOverlandWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The corners run from the top left along the top edge, so the edges count as 1 top, 2 right, 3
// bottom and 4 left. The crossing test below relies on that numbering.
KzPolygon Square(int16_t id, int16_t flags = 0) {
    return KzPolygon(id, '*', flags, {{10, 10}, {20, 10}, {20, 20}, {10, 20}});
}

// Turns one row into a vector that compares by value. The count is of intervals, not numbers, so
// interval i sits at 2 * i and 2 * i + 1; a row with count 0 gives an empty vector.
std::vector<std::pair<int, int>> Pairs(const KzSpanList& list, int row) {
    const KzSpanRow r = list.Row(row);
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < r.count; ++i) {
        out.emplace_back(r.pairs[2 * i], r.pairs[2 * i + 1]);
    }
    return out;
}

} // namespace

TEST(KzPolygon, ContainsFollowsTheCrossingRuleAndTheHalfOpenBox) {
    struct Case {
        const char* what;
        KzPolygon polygon;
        int x, y;
        int16_t expected;
    };
    // Contains answers with the polygon's id, or 0 for outside, so the ids here are nonzero. In
    // the concave shape, row 20 is inside only from x = 0 to 7.5 and from 22.5 to 30: x = 15 falls
    // in the notch and x = 4 in the left arm, though both lie in the box.
    const Case cases[] = {
        {"two points contain nothing", KzPolygon(5, '*', 0, {{0, 0}, {100, 100}}), 50, 50, 0},
        {"no points contain nothing", KzPolygon(5, '*', 0, {}), 0, 0, 0},
        {"middle", Square(7), 15, 15, 7},
        {"top edge is inside", Square(7), 15, 10, 7},
        {"right edge is outside", Square(7), 20, 15, 0},
        {"bottom edge is outside", Square(7), 15, 20, 0},
        {"beyond the box", Square(7), 25, 15, 0},
        {"concave notch", KzPolygon(3, '.', 0, {{0, 0}, {30, 0}, {30, 30}, {15, 10}, {0, 30}}), 15, 20, 0},
        {"concave arm", KzPolygon(3, '.', 0, {{0, 0}, {30, 0}, {30, 30}, {15, 10}, {0, 30}}), 4, 20, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.polygon.Contains(c.x, c.y), c.expected) << c.what;
    }
}

TEST(KzPolygon, SegmentCrossingFindsTheFirstEdgeAndReflectsTheMovement) {
    const KzPolygon square = Square(1);
    // Filled with a value no unit vector holds, so the checks below fail if the call leaves it
    // unwritten.
    double bounce[2] = {9, 9};
    // Present position outside on the right, previous inside: the right edge
    // (the second) is crossed and the bounce points back inside, with the
    // movement along the edge kept as it came.
    const int present[2] = {22, 17};
    // The step (4, 4) meets x = 20 at (20, 15). Scaled to length one it is (0.707, 0.707), and the
    // vertical edge turns x round while y stays.
    const int previous[2] = {18, 13};
    EXPECT_EQ(square.SegmentCrossing(present, previous, bounce), 2);
    EXPECT_NEAR(bounce[0], -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(bounce[1], std::sqrt(0.5), 1e-12);

    // A segment ending on a corner touches the edge that starts there.
    const int above[2] = {20, 5};
    const int corner[2] = {20, 10};
    // Corner (20, 10) belongs to both edge 1 and edge 2; the lower number is expected.
    EXPECT_EQ(square.SegmentCrossing(above, corner, bounce), 1);

    const int far1[2] = {30, 30};
    const int far2[2] = {40, 35};
    EXPECT_EQ(square.SegmentCrossing(far1, far2, bounce), 0);
}

TEST(KzPolygon, AnOpenLineHasNoClosingEdge) {
    const std::vector<KzPolygonPoint> points = {{0, 0}, {10, 0}, {10, 10}};
    const KzPolygon closed(1, '*', 0, points);
    const KzPolygon open(1, '*', KzPolygon::kOpenLine, points);
    // Crosses only the closing edge, from (10, 10) back to (0, 0).
    const int from[2] = {2, 6};
    // The step meets the line x = y at (4, 4), which is edge 3 of the closed shape. With kOpenLine
    // that edge is left out and the answer is 0, no crossing.
    const int to[2] = {6, 2};
    double bounce[2];
    EXPECT_EQ(closed.SegmentCrossing(from, to, bounce), 3);
    EXPECT_EQ(open.SegmentCrossing(from, to, bounce), 0);
}

TEST(KzPolygon, DistanceToBorderUsesEdgeHeightsForLongEdgesAndCornersForShortOnes) {
    EXPECT_EQ(KzPolygon(1, '*', 0, {}).DistanceToBorder(5, 5), KzPolygon::kFarAway);
    const KzPolygon big(1, '*', 0, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // Heron's formula may land a hair under the whole height.
    EXPECT_NEAR(big.DistanceToBorder(50, 30), 30, 1);
    // The right edge at x = 100 is 7 away and is the nearest. The tolerance of 1 also lets 6 pass,
    // should the computed height fall just short and lose its fraction.
    EXPECT_NEAR(big.DistanceToBorder(93, 50), 7, 1);
    const KzPolygon small(1, '*', 0, {{0, 0}, {10, 0}, {0, 10}});
    // From (3, 4) the slanted side is only about 2.1 away, but sides of 10 and 14 count as short,
    // so corners are measured: 5 to (0, 0), about 8.1 and 6.7 to the others.
    EXPECT_EQ(small.DistanceToBorder(3, 4), 5); // the nearest corner
}

TEST(KzPolygonSet, SearchesByMaskInListOrderAndById) {
    KzPolygonSet set;
    set.Polygons() = {Square(1, 0x01), Square(2, 0x10), Square(3, 0x11), Square(4, 0x03), Square(5, 0x30)};
    struct Case {
        int select, want;
        std::vector<int> ids;
    };
    // A polygon matches when its flags masked by the first number equal the second: 0x11 & 48 is
    // 16, but 0x30 & 48 is 48, so 5 drops out of the second case. Polygon 4 is passed over even
    // with an empty mask, because of its 0x02 bit; Find still reaches it by id.
    const Case cases[] = {
        {1, 1, {1, 3}},
        {48, 16, {2, 3}},
        {0, 0, {1, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        std::vector<int> found;
        // FindNext takes no arguments, so the set itself has to remember the point, the masks and
        // the place reached.
        for (KzPolygon* p = set.FindFirst(15, 15, c.select, c.want); p != nullptr; p = set.FindNext()) {
            found.push_back(p->Id());
        }
        EXPECT_EQ(found, c.ids) << c.select << ", " << c.want;
    }
    EXPECT_EQ(set.FindFirst(25, 25, 0, 0), nullptr);
    ASSERT_NE(set.Find(4), nullptr);
    EXPECT_EQ(set.Find(4)->Flags(), 0x03);
    EXPECT_EQ(set.Find(9), nullptr);
}

TEST(KzPolygonSet, LoadsTheRegionFileAndRefusesCountsThatDoNotFit) {
    const std::vector<uint8_t> good = TvxWriteOverlandRegions({
        {56, '.', 0x10, {{0, 0}, {200, 0}, {200, 100}, {0, 100}}},
        {59, '*', 0x01, {{5, 6}, {40, 6}, {20, 30}}},
    });
    KzPolygonSet set;
    std::string error;
    ASSERT_TRUE(set.LoadBlock(good.data(), good.size(), error)) << error;
    ASSERT_EQ(set.Polygons().size(), 2u);
    const KzPolygon& barrier = set.Polygons()[1];
    EXPECT_EQ(barrier.Id(), 59);
    EXPECT_EQ(barrier.Terrain(), '*');
    EXPECT_EQ(barrier.PointCount(), 3);
    // The box is worked out from the points on loading: the smallest x and y are 5 and 6, the
    // largest 40 and 30.
    EXPECT_EQ(barrier.x0, 5);
    EXPECT_EQ(barrier.y0, 6);
    EXPECT_EQ(barrier.x1, 40);
    EXPECT_EQ(barrier.y1, 30);

    // Overwrites one 16-bit word, low byte first, in a copy, so the good block stays whole for the
    // next case. Offset 0 holds the polygon count and offset 8 the first polygon's point count.
    const auto patched = [&](size_t at, int16_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = static_cast<uint8_t>(value);
        bytes[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case bad[] = {
        {"empty", {}},
        {"one byte", {1}},
        {"negative polygon count", patched(0, -1)},
        {"polygon count past the end", patched(0, 3)},
        {"negative point count", patched(8, -4)},
        {"point count past the end", patched(8, 30000)},
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
    };
    for (const Case& c : bad) {
        std::string why;
        // For the empty case data() may be null, so the size has to be looked at before the first
        // read.
        EXPECT_FALSE(set.LoadBlock(c.bytes.data(), c.bytes.size(), why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        // The same set serves every case, so a refused block must leave the two polygons loaded
        // earlier in place.
        EXPECT_EQ(set.Polygons().size(), 2u) << c.what << " changed the set";
    }
}

TEST(KzPolygonSet, SavesFlagWordsAndRefusesAnotherCount) {
    KzPolygonSet set;
    set.Polygons() = {Square(1, 0x01), Square(2, 0x10)};
    KzByteWriter out;
    set.Save(out);
    ASSERT_EQ(out.Size(), set.SaveSize());
    // Changed after saving, so the 0x01 seen below can only have come from the saved words.
    set.Polygons()[0].SetFlags(0x40);
    KzByteReader in(out.Data().data(), out.Size());
    ASSERT_TRUE(set.Restore(in));
    EXPECT_EQ(set.Polygons()[0].Flags(), 0x01);

    KzPolygonSet other;
    other.Polygons() = {Square(1, 0x02)};
    // The first reader has already moved through the data, so this attempt needs its own. Two
    // saved words against one polygon must be refused before any flag is written.
    KzByteReader again(out.Data().data(), out.Size());
    EXPECT_FALSE(other.Restore(again));
    EXPECT_EQ(other.Polygons()[0].Flags(), 0x02);
}

TEST(KzSpanList, AddSpanKeepsRowsSortedAndDisjoint) {
    KzSpanList list;
    list.AddSpan(30, 0, 40, 1);
    // The arguments are left, top, right, bottom, with the bottom row left out: 0 to 1 fills row 0
    // alone. Adding the left interval second shows that the row is sorted on insertion.
    list.AddSpan(10, 0, 20, 1);
    EXPECT_EQ(Pairs(list, 0), (std::vector<std::pair<int, int>>{{10, 20}, {30, 40}}));
    list.AddSpan(20, 0, 30, 1); // touches both: one interval
    EXPECT_EQ(Pairs(list, 0), (std::vector<std::pair<int, int>>{{10, 40}}));
    list.AddSpan(5, 0, 12, 1);
    list.AddSpan(50, 0, 60, 1);
    EXPECT_EQ(Pairs(list, 0), (std::vector<std::pair<int, int>>{{5, 40}, {50, 60}}));
    // More pairs than a row's first capacity of four.
    for (int i = 0; i < 6; ++i) {
        // Gaps of five keep these six apart, so with the two already there the row holds eight.
        list.AddSpan(100 + 10 * i, 0, 105 + 10 * i, 1);
    }
    EXPECT_EQ(list.Row(0).count, 8);
    // Rows above the list are ignored; the list grows to the span's end.
    list.AddSpan(0, -3, 8, 3);
    // Rows -3 to 2 were asked for; 0 to 2 remain, hence three rows.
    EXPECT_EQ(list.RowCount(), 3);
    EXPECT_EQ(Pairs(list, 2), (std::vector<std::pair<int, int>>{{0, 8}}));
    EXPECT_EQ(list.Row(-1).count, 0);
}

TEST(KzSpanList, ATriangleHasOneSpanPerRowAndNoneAtItsApex) {
    const KzPolygon triangle(1, '*', 0, {{10, 0}, {20, 10}, {0, 10}});
    KzSpanList spans;
    BuildPolygonSpans(&spans, &triangle, nullptr);
    EXPECT_EQ(spans.Row(0).count, 0);
    // Each side moves one pixel per row, so row 4 spans 6 to 14. At row 0 both sides meet at x =
    // 10, an interval without width, which is dropped. Row 10 is the bottom edge and is left out.
    for (int y = 1; y < 10; ++y) {
        EXPECT_EQ(Pairs(spans, y), (std::vector<std::pair<int, int>>{{10 - y, 10 + y}})) << "row " << y;
    }
    EXPECT_EQ(spans.Row(10).count, 0);

    // A vertex the edges pass through adds one crossing, not two.
    const KzPolygon kite(2, '*', 0, {{10, 0}, {20, 5}, {20, 10}, {0, 10}, {0, 5}});
    KzSpanList kiteSpans;
    BuildPolygonSpans(&kiteSpans, &kite, nullptr);
    // If both edges at (0, 5) and both at (20, 5) counted, the crossings 0, 0, 20, 20 would pair
    // into two empty intervals and the row would vanish.
    EXPECT_EQ(Pairs(kiteSpans, 5), (std::vector<std::pair<int, int>>{{0, 20}}));
}

TEST(KzSpanList, RowsAboveThePictureAreIgnored) {
    const KzPolygon high(1, '*', 0, {{10, -8}, {20, 4}, {0, 4}});
    KzSpanList spans;
    BuildPolygonSpans(&spans, &high, nullptr);
    // The shape covers rows -8 to 3, of which 0 to 3 are kept.
    EXPECT_EQ(spans.RowCount(), 4);
    EXPECT_EQ(spans.Row(3).count, 1);
}

TEST(KzSpanList, LockKeepsEmptyRowsUntilTheLastUnlock) {
    KzSpanList list(3);
    list.Lock();
    list.Lock();
    // Three words (row count, locks, end mark) make 6 bytes, and each empty row adds three more
    // (index, capacity, count). Locks nest, so the first Unlock changes nothing; the second lets
    // the empty rows go.
    EXPECT_EQ(list.SaveSize(), 6u + 3 * 6);
    list.Unlock();
    EXPECT_EQ(list.SaveSize(), 6u + 3 * 6);
    list.Unlock();
    EXPECT_EQ(list.SaveSize(), 6u);
}

TEST(KzSpanList, SavedRowsComeBackAndDamagedOnesAreRefused) {
    KzSpanList list;
    list.AddSpan(5, 1, 9, 2);
    list.AddSpan(20, 3, 25, 5);
    KzByteWriter out;
    list.Save(out);
    ASSERT_EQ(out.Size(), list.SaveSize());
    KzSpanList copy;
    KzByteReader in(out.Data().data(), out.Size());
    ASSERT_TRUE(copy.Restore(in));
    EXPECT_EQ(copy.RowCount(), 5);
    // Rows 0 and 2 hold nothing and are not in the saved data, so they must come back as empty
    // rows in their old places.
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(Pairs(copy, y), Pairs(list, y)) << "row " << y;
    }

    // Saved layout: row count 5, locks, then row 1 (index, capacity, count,
    // pair) at 4, row 3 at 14, row 4 at 24, the end mark at 34.
    const auto patched = [&](size_t at, int16_t value) {
        std::vector<uint8_t> bytes = out.Data();
        bytes[at] = static_cast<uint8_t>(value);
        bytes[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
        return bytes;
    };
    // Within the row at 14, the capacity is at 16, the count at 18 and the pair at 20 and 22.
    // Writing 30 at 20 gives the pair 30 to 25, which holds nothing.
    const std::vector<uint8_t> bad[] = {
        patched(0, -1),                                                 // negative row count
        patched(2, -1),                                                 // negative lock count
        patched(14, 7),                                                 // row index past the rows
        patched(14, 1),                                                 // the same row twice
        patched(16, 0),                                                 // more pairs than capacity
        patched(20, 30),                                                // an empty pair
        std::vector<uint8_t>(out.Data().begin(), out.Data().end() - 2), // no end mark
    };
    for (size_t i = 0; i < std::size(bad); ++i) {
        KzSpanList target;
        // Existing content shows whether a refused restore touched the list: its one row and
        // interval must survive each case, even when the damage comes after a good row.
        target.AddSpan(1, 0, 2, 1);
        KzByteReader damaged(bad[i].data(), bad[i].size());
        EXPECT_FALSE(target.Restore(damaged)) << "case " << i;
        EXPECT_EQ(target.RowCount(), 1) << "case " << i;
        EXPECT_EQ(Pairs(target, 0), (std::vector<std::pair<int, int>>{{1, 2}})) << "case " << i;
    }
}
