/*
 * Tests polygon hot spots: whether a point lies inside one, which spot of a list answers for a
 * point, and how a list is built from resource bytes. A list asks its spots in order and the first
 * that contains the point gives its key, so the order of Append or of the records decides where
 * spots overlap. Damaged resources must fail in the list's constructor with an error that names
 * the resource.
 */
#include "KzUiFixture.h"

#include "game/frame/KzExceptions.h"
#include "game/ui/KzHotSpot.h"

namespace {

// The number of points goes to the constructor before any is added, so it has to match the
// AddPoint calls that follow. The caller gets a bare pointer and decides who owns it.
KzHotSpot* iSpot(std::initializer_list<KzPoint> points, int32_t key = 7) {
    auto* spot = new KzHotSpot(static_cast<int32_t>(points.size()), key);
    for (const KzPoint& p : points) {
        spot->AddPoint(p);
    }
    return spot;
}

TEST(KzHotSpot, ContainsPoints) {
    struct Case {
        const char* what;
        std::vector<KzPoint> polygon;
        KzPoint point;
        int32_t inside;
    };
    const std::vector<KzPoint> square = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    const std::vector<KzPoint> diamond = {{10, 0}, {20, 10}, {10, 20}, {0, 10}};
    // Left and top borders belong to the polygon, the right edge does not: x = 10 is in the
    // square, x = 20 is out. On the diamond's middle row each corner has one neighbour above and
    // one below and counts as one crossing, so (12, 10) has one on either side and is inside.
    const Case cases[] = {
        {"square inside", square, {15, 15}, 1},
        {"square left border", square, {10, 15}, 1},
        {"square top border", square, {15, 10}, 1},
        {"square right edge of the box", square, {20, 15}, 0},
        {"square below", square, {15, 25}, 0},
        {"square left", square, {5, 15}, 0},
        {"diamond vertex row, inside", diamond, {12, 10}, 1},
        {"diamond vertex row, left of it", diamond, {1, 10}, 1},
        {"diamond vertex itself", diamond, {0, 10}, 1},
        {"diamond corner outside", diamond, {2, 2}, 0},
        // A vertex on the row with both neighbours below counts nothing.
        {"peak on the row", {{0, 20}, {10, 10}, {20, 20}, {20, 30}, {0, 30}}, {15, 10}, 0},
        {"peak row below the peak", {{0, 20}, {10, 10}, {20, 20}, {20, 30}, {0, 30}}, {10, 15}, 1},
        // A horizontal run on the row is looked past to the vertex after it.
        {"step on the row", {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {0, 20}}, {5, 10}, 1},
        {"step on the row, on the run",
         {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {0, 20}},
         {15, 10},
         1},
        {"two points", {{0, 0}, {10, 10}}, {5, 5}, 0},
    };
    for (const Case& c : cases) {
        auto* spot = new KzHotSpot(static_cast<int32_t>(c.polygon.size()), 1);
        for (const KzPoint& p : c.polygon) {
            spot->AddPoint(p);
        }
        EXPECT_EQ(spot->Contains(c.point), c.inside) << c.what;
        delete spot;
    }
}

// Spot a lies wholly within b, so (15, 15) is in both and the order in the list decides.
TEST(KzHotSpot, ListFindsEnabledAndDisabledSpots) {
    KzHotSpotList list;
    KzHotSpot* a = iSpot({{10, 10}, {20, 10}, {20, 20}, {10, 20}}, 3);
    KzHotSpot* b = iSpot({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 4);
    a->flags = 0; // found, but not labelled
    b->flags = 1;
    list.spots.Append(a);
    list.spots.Append(b);
    // Both spots contain the point; a was appended first, so its key is returned even though its
    // flags are 0.
    EXPECT_EQ(list.FindAt(KzPoint{15, 15}), 3);
    EXPECT_EQ(list.FindAt(KzPoint{50, 50}), 4);
    // A key of 0 means that no spot was found.
    EXPECT_EQ(list.FindAt(KzPoint{500, 50}), 0);
    EXPECT_EQ(list.Find(4), b);
    EXPECT_EQ(list.Find(5), nullptr);
    b->SetEnabled(0);
    EXPECT_EQ(list.AnyEnabledAt(KzPoint{50, 50}), 0);
    EXPECT_EQ(b->SetEnabled(1), 1);
    EXPECT_EQ(list.AnyEnabledAt(KzPoint{15, 15}), 1); // through b, a is not enabled
    // `disabled` is separate from the enabled flag and stronger: the spot is no longer found at
    // all. With b out and a not enabled, nothing enabled is left at (15, 15).
    b->disabled = 1;
    EXPECT_EQ(list.FindAt(KzPoint{50, 50}), 0);
    EXPECT_EQ(list.AnyEnabledAt(KzPoint{15, 15}), 0);
}

TEST(KzHotSpot, ResourcesBuildSpotsInFileOrder) {
    KzUiWorld world;
    std::vector<TvxHotSpotDesc> spots(3);
    spots[0] = {11, 1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
    // The empty record is skipped without an error, and the one after it must still be read from
    // the right place.
    spots[1] = {12, 0, {}}; // no points: no hot spot
    spots[2] = {13, 1, {{5, 5}, {30, 5}, {30, 30}}};
    world.AddResource(kKzResHotSpots, 9990, TvxWriteHotSpots(spots));
    KzHotSpotList list(9990);
    ASSERT_EQ(list.spots.Count(), 2);
    EXPECT_EQ(static_cast<KzHotSpot*>(list.spots.First())->key, 11);
    EXPECT_EQ(static_cast<KzHotSpot*>(list.spots.Last())->key, 13);
    // (8, 8) lies in the square and on the slanted edge of the triangle; the square comes first in
    // the file.
    EXPECT_EQ(list.FindAt(KzPoint{8, 8}), 11);
    EXPECT_EQ(list.FindAt(KzPoint{20, 9}), 13);
    EXPECT_EQ(list.Find(12), nullptr);
}

TEST(KzHotSpot, BadResourcesAreRefused) {
    KzUiWorld world;
    std::vector<TvxHotSpotDesc> spots(2);
    spots[0] = {1, 1, {{0, 0}, {10, 0}, {10, 10}}};
    spots[1] = {2, 1, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}};
    const std::vector<uint8_t> good = TvxWriteHotSpots(spots);
    // Loads the bytes as resource 9991 and tells whether the constructor threw. A refusal must
    // also carry the expected message and the resource number.
    auto refused = [&](const std::vector<uint8_t>& bytes) {
        world.AddResource(kKzResHotSpots, 9991, bytes);
        try {
            KzHotSpotList list(9991);
            return false;
        } catch (const Kz::Fatal& e) {
            EXPECT_STREQ(e.Message(), "Damaged hot-spot resource");
            EXPECT_NE(std::string(e.Detail()).find("hot spots 9991"), std::string::npos);
            return true;
        }
    };
    for (size_t n = 0; n < good.size(); ++n) {
        EXPECT_TRUE(
            refused(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n))))
            << n;
    }
    std::vector<uint8_t> more = good;
    more[0] = 3; // a third record that is not there
    EXPECT_TRUE(refused(more));
    std::vector<uint8_t> points = good;
    points[9] = 0x40; // the first record claims 0x4003 points
    EXPECT_TRUE(refused(points));
    std::vector<uint8_t> negative = good;
    // Sets the top bit of the count's second byte, so 2 becomes 0x8002.
    negative[1] = 0x80;
    EXPECT_TRUE(refused(negative));
    // The unchanged bytes still load under the same number, so the refusals above came from the
    // damage alone.
    EXPECT_FALSE(refused(good));
    EXPECT_THROW(KzHotSpotList(9992), Kz::ResNotFound);
}

TEST(KzHotSpot, ReleaseItemUseDeletesTheObjectAndClearsTheSlot) {
    // Any value but null will do: the slot is only overwritten, never followed.
    void* slot = reinterpret_cast<void*>(1);
    ReleaseItemUse(new KzListNode, reinterpret_cast<KzCallbackArg>(&slot));
    EXPECT_EQ(slot, nullptr);
    ReleaseItemUse(nullptr, 0);
}

} // namespace
