/*
 * Exercises the region manager on small maps of square cells, 10 units wide: finding the region
 * under a point, floor and ceiling heights, blocking, movement, triggers, path search and line of
 * sight. A map is loaded into the manager first, and the tests then pass it a position together
 * with the region that position lies in. A move returns both anew, and the next move must start
 * from that pair. Trigger crossings come back through an event receiver that notes them, so their
 * number and order can be compared.
 */
#include "tests/game/world/regions/KzRegionTestMaps.h"

#include "game/frame/KzMath.h"

#include <cmath>

namespace {

// Keeps the values in the order they arrive, so a trigger that fires twice shows up as two
// entries.
class Recorder : public KzRegionEvents {
public:
    void OnObjectEvent(KzWorldObject*, int32_t value) override { objectEvents.push_back(value); }
    void RequestView(int32_t view) override { views.push_back(view); }
    std::vector<int32_t> objectEvents;
    std::vector<int32_t> views;
};

class KzTestRoom : public KzRegionTest {
protected:
    KzTestRoom() {
        Load(TvxTestRoom());
        regions.SetEvents(&recorder);
    }
    Recorder recorder;
};

// Leaves the height out: moves and paths are compared in the ground plane only.
void ExpectNear(const KzVector& got, double x, double y) {
    EXPECT_NEAR(got.x, x, 1e-6);
    EXPECT_NEAR(got.y, y, 1e-6);
}

TEST_F(KzTestRoom, EntryPointsGivePositionHeadingAndTheRegionFoundFromThePosition) {
    KzVector position;
    // Starting values that differ from the expected results, so the checks below prove all of them
    // were written.
    double heading = -1.0;
    int32_t region = -2;
    ASSERT_EQ(regions.GetEntryPoint(1, &position, &heading, &region), 0);
    ExpectNear(position, 45.0, 15.0);
    EXPECT_EQ(heading, KzMath::halfPi);
    EXPECT_EQ(region, TestCell(4, 1));
    // The room has two entry points, 0 and 1. A number outside them gives a nonzero result and
    // writes nothing.
    EXPECT_NE(regions.GetEntryPoint(2, &position, &heading, &region), 0);
    EXPECT_NE(regions.GetEntryPoint(-1, &position, &heading, &region), 0);
    EXPECT_EQ(region, TestCell(4, 1)); // untouched
}

TEST_F(KzTestRoom, RegionLookupFindsTheCellUnderAPoint) {
    // The room is 5 by 3 cells, so x runs to 50 and y to 30. The point (25, 15) lies in the
    // blocked middle cell and is found all the same: a block stops movers, not the lookup.
    const struct {
        double x, y;
        int32_t region;
    } cases[] = {
        {5, 5, TestCell(0, 0)}, {49, 29, TestCell(4, 2)}, {25, 15, TestCell(2, 1)}, {-1, 5, -1}, {5, 31, -1},
        {50.5, 0, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(regions.FindRegion(KzVector(c.x, c.y, 0.0)), c.region) << c.x << "," << c.y;
    }
}

TEST_F(KzRegionTest, StackedRegionsAreToldApartByTheHeightWithItsOffset) {
    TvxRegionMapDesc map = TvxGridRoom(1, 1, 10.0);
    // A copy of cell 0, corners included, so two regions cover the same ground and just the height
    // can tell them apart.
    TvxRegionDesc bridge = map.regions[0];
    bridge.floor = KzPlane{0.0, 0.0, 1.0, -5.0}; // z = 5
    bridge.ceiling = KzPlane{0.0, 0.0, 1.0, -15.0};
    map.regions.push_back(bridge);
    Load(map);
    // The region chosen has the highest floor not above height plus offset. With floors at 0 and
    // 5, height 4 gives the ground, 4 + 1 reaches the bridge, and 6 - 2 falls back to the ground.
    EXPECT_EQ(regions.FindRegion(KzVector(5, 5, 0.0)), 0);
    EXPECT_EQ(regions.FindRegion(KzVector(5, 5, 4.0)), 0);
    EXPECT_EQ(regions.FindRegion(KzVector(5, 5, 5.0)), 1);
    EXPECT_EQ(regions.FindRegion(KzVector(5, 5, 4.0), 1.0), 1);
    EXPECT_EQ(regions.FindRegion(KzVector(5, 5, 6.0), -2.0), 0);
    EXPECT_EQ(regions.FindRegion(KzVector(5, 5, -3.0)), 0); // below every floor: the lowest
}

TEST_F(KzRegionTest, FloorAndCeilingFollowTheirPlanes) {
    TvxRegionMapDesc map = TvxGridRoom(1, 1, 10.0);
    map.regions[0].floor = KzPlane{-0.5, 0.0, 1.0, -1.0};  // z = 0.5 x + 1
    map.regions[0].ceiling = KzPlane{0.0, 2.0, -1.0, 8.0}; // z = 2 y + 8
    Load(map);
    const KzVector p(4.0, 3.0, 0.0);
    // Planes are a*x + b*y + c*z + d = 0 solved for z. At (4, 3) the floor is 0.5 x 4 + 1 = 3 and
    // the ceiling 2 x 3 + 8 = 14; the ceiling's negative c shows that the sign of c is taken into
    // account.
    EXPECT_DOUBLE_EQ(regions.FloorHeight(0, p), 3.0);
    EXPECT_DOUBLE_EQ(regions.RegionFloor(0, p), 3.0);
    EXPECT_DOUBLE_EQ(regions.RegionCeiling(0, p), 14.0);
    EXPECT_DOUBLE_EQ(regions.GetFloorHeight(p), 3.0);
    // A point off the map quietly gives 0, while a region number outside the map, below, gives 0
    // and a debug text.
    EXPECT_DOUBLE_EQ(regions.GetFloorHeight(KzVector(20.0, 3.0, 0.0)), 0.0);
    EXPECT_TRUE(debugTexts.empty());
    EXPECT_DOUBLE_EQ(regions.FloorHeight(1, p), 0.0);
    ASSERT_EQ(debugTexts.size(), 1u);
    EXPECT_EQ(debugTexts[0].back(), '\n');
}

TEST_F(KzTestRoom, BlockingMarksChangeOnlyRegionsOfTheMap) {
    KzRegion* r = regions.SoftBlockRegion(TestCell(2, 1));
    ASSERT_EQ(r, regions.Region(TestCell(2, 1)));
    EXPECT_EQ(r->flags, static_cast<uint32_t>(kKzRegionSoftBlock)); // loses the block bit
    // Blocking adds its bit to the soft block, whereas soft-blocking above replaced the hard one.
    // Unblocking then clears both.
    EXPECT_EQ(regions.BlockRegion(TestCell(2, 1))->flags,
              static_cast<uint32_t>(kKzRegionSoftBlock | kKzRegionBlock));
    EXPECT_EQ(regions.UnblockRegion(TestCell(2, 1))->flags, 0u);
    // The 15 cells are numbered 0 to 14, so this is the first number past the end.
    EXPECT_EQ(regions.BlockRegion(15), nullptr);
    EXPECT_EQ(regions.SoftBlockRegion(-1), nullptr);
    EXPECT_EQ(regions.UnblockRegion(1000), nullptr);
}

TEST_F(KzTestRoom, AWallStopsAMoverAndTheRestOfTheStepSlidesAlongIt) {
    // The wall at x = 0 is met halfway, at (0, 6.5). The remaining step (-5, 1.5) keeps just its
    // part along the wall, which ends at y = 8.
    const KzMoveResult slid = regions.Move(nullptr, KzVector(5, 5, 2), 0, KzVector(-10, 3, 7), KzMoveRules{});
    EXPECT_TRUE(slid.blocked);
    EXPECT_NEAR(slid.position.x, 0.0, 1e-6);
    // Even a rounding error must not leave the mover on the far side of the wall.
    EXPECT_GE(slid.position.x, 0.0);
    EXPECT_NEAR(slid.position.y, 8.0, 1e-6);
    EXPECT_EQ(slid.position.z, 2.0); // height is the caller's
    EXPECT_EQ(slid.region, 0);

    KzMoveRules stop;
    stop.slide = false;
    // Without sliding the move ends where it meets the wall: half of the step, so y = 5 + 2 = 7.
    const KzMoveResult stopped = regions.Move(nullptr, KzVector(5, 5, 0), 0, KzVector(-10, 4, 0), stop);
    ExpectNear(stopped.position, 0.0, 7.0);

    const KzMoveResult free = regions.Move(nullptr, KzVector(5, 5, 0), 0, KzVector(10, 12, 0), KzMoveRules{});
    EXPECT_FALSE(free.blocked);
    ExpectNear(free.position, 15.0, 17.0);
    EXPECT_EQ(free.region, TestCell(1, 1));
}

TEST_F(KzTestRoom, BlockedRegionsStopEveryMoverSoftBlocksOnlyThoseThatDoNotIgnoreThem) {
    KzMoveRules plain;
    KzMoveRules ignoring;
    ignoring.ignoreSoftBlocks = true;
    const KzVector from(15, 5, 0);
    const KzVector step(10, 0, 0);
    // Ignoring soft blocks gives no passage through a hard one, so both sets of rules must stop
    // here.
    for (const KzMoveRules& rules : {plain, ignoring}) {
        // east of (1, 1) is the blocked middle cell
        const KzMoveResult r = regions.Move(nullptr, KzVector(15, 15, 0), TestCell(1, 1), step, rules);
        EXPECT_TRUE(r.blocked);
        EXPECT_EQ(r.region, TestCell(1, 1));
    }
    const KzMoveResult soft = regions.Move(nullptr, from, TestCell(1, 0), step, plain);
    EXPECT_TRUE(soft.blocked);
    EXPECT_EQ(soft.region, TestCell(1, 0));
    // The mover is halted on the border of the soft-blocked cell at x = 20, halfway along its step
    // to 25.
    EXPECT_NEAR(soft.position.x, 20.0, 1e-6);
    const KzMoveResult through = regions.Move(nullptr, from, TestCell(1, 0), step, ignoring);
    EXPECT_FALSE(through.blocked);
    EXPECT_EQ(through.region, TestCell(2, 0));
    // A mover inside a blocked region may leave it.
    const KzMoveResult out =
        regions.Move(nullptr, KzVector(25, 15, 0), TestCell(2, 1), KzVector(0, 10, 0), plain);
    EXPECT_FALSE(out.blocked);
    EXPECT_EQ(out.region, TestCell(2, 2));
}

TEST_F(KzTestRoom, CrossingATriggerEdgeReachesTheRoomOncePerCrossing) {
    KzMoveResult r =
        regions.Move(nullptr, KzVector(35, 25, 0), TestCell(3, 2), KzVector(4, 0, 0), KzMoveRules{});
    EXPECT_TRUE(recorder.objectEvents.empty());
    // The edge lies at x = 40. This step goes from 39 to 43 and crosses it; the ones before and
    // after stay on one side.
    r = regions.Move(nullptr, r.position, r.region, KzVector(4, 0, 0), KzMoveRules{});
    EXPECT_EQ(r.crossings, 1);
    r = regions.Move(nullptr, r.position, r.region, KzVector(4, 0, 0), KzMoveRules{});
    EXPECT_EQ(recorder.objectEvents, std::vector<int32_t>{7});
    // Back west through the same edge (its trigger lies on the other side): once more.
    regions.Move(nullptr, r.position, r.region, KzVector(-10, 0, 0), KzMoveRules{});
    EXPECT_EQ(recorder.objectEvents, (std::vector<int32_t>{7, 7}));
    EXPECT_TRUE(recorder.views.empty());
}

TEST_F(KzTestRoom, ViewTriggersActOnlyForMoversThatSwitchViews) {
    // The step from x = 5 to 15 crosses an edge with a view trigger. With the default rules
    // nothing is reported.
    regions.Move(nullptr, KzVector(5, 5, 0), 0, KzVector(10, 0, 0), KzMoveRules{});
    EXPECT_TRUE(recorder.views.empty());
    KzMoveRules hero;
    hero.switchesViews = true;
    regions.Move(nullptr, KzVector(5, 5, 0), 0, KzVector(10, 0, 0), hero);
    EXPECT_EQ(recorder.views, std::vector<int32_t>{1});
    EXPECT_TRUE(recorder.objectEvents.empty());
}

double PathLength(const KzVector& from, const std::vector<KzVector>& path) {
    double length = 0.0;
    // Starts from the mover's position because a path lists the corners and the target but not its
    // own start.
    KzVector at = from;
    for (const KzVector& p : path) {
        length += std::hypot(p.x - at.x, p.y - at.y);
        at = p;
    }
    return length;
}

TEST_F(KzTestRoom, PathsGoAroundBlockedRegionsPulledTightAtTheCorners) {
    KzLocation a, b;
    ASSERT_TRUE(regions.GetLocation(0, a));
    ASSERT_TRUE(regions.GetLocation(1, b));
    std::vector<KzVector> path;
    ASSERT_TRUE(regions.FindPath(a.position, a.region, b.position, b.region, KzMoveRules{}, path));
    // The soft block south of the middle closes that side: round the north.
    ASSERT_EQ(path.size(), 3u);
    ExpectNear(path[0], 20.0, 20.001); // a little off the corners
    ExpectNear(path[1], 30.0, 20.001);
    ExpectNear(path[2], 45.0, 15.0);

    KzMoveRules ignoring;
    ignoring.ignoreSoftBlocks = true;
    // Region -1 leaves it to the manager to find the region from the position.
    ASSERT_TRUE(regions.FindPath(a.position, -1, b.position, -1, ignoring, path));
    ASSERT_EQ(path.size(), 3u);
    // With the soft block ignored, north and south are equally long, so the length is compared and
    // not the side taken.
    EXPECT_NEAR(PathLength(a.position, path), 2.0 * std::hypot(15.0, 5.001) + 10.0, 1e-9);

    // A target inside a blocked region cannot be reached, and neither can one off the map, as
    // next.
    EXPECT_FALSE(regions.FindPath(a.position, a.region, KzVector(25, 15, 0), -1, KzMoveRules{}, path));
    EXPECT_FALSE(regions.FindPath(a.position, a.region, KzVector(60, 15, 0), -1, KzMoveRules{}, path));
    ASSERT_TRUE(regions.FindPath(a.position, a.region, KzVector(8, 12, 0), -1, KzMoveRules{}, path));
    ASSERT_EQ(path.size(), 1u); // same region: straight there
}

TEST_F(KzRegionTest, NoPathWhereBlocksCutTheMapInTwo) {
    TvxRegionMapDesc map = TvxGridRoom(3, 1, 10.0);
    map.regions[1].flags = kKzRegionBlock;
    Load(map);
    // Begins with a point in it to show that a failed search empties the list.
    std::vector<KzVector> path{KzVector()};
    EXPECT_FALSE(regions.FindPath(KzVector(5, 5, 0), 0, KzVector(25, 5, 0), 2, KzMoveRules{}, path));
    EXPECT_TRUE(path.empty());
    regions.UnblockRegion(1);
    EXPECT_TRUE(regions.FindPath(KzVector(5, 5, 0), 0, KzVector(25, 5, 0), 2, KzMoveRules{}, path));
}

TEST_F(KzRegionTest, LineOfSightStopsAtWallsButSeesOverBlockedRegions) {
    TvxRegionMapDesc map = TvxGridRoom(2, 2, 10.0);
    // Each cell has its own edge with its own neighbour, so a wall for both directions needs both
    // sides cleared.
    map.regions[0].edges[kTvxEast].neighbour = -1; // a wall between (0, 0) and (1, 0)
    map.regions[1].edges[kTvxWest].neighbour = -1;
    map.regions[3].flags = kKzRegionBlock;
    Load(map);
    EXPECT_FALSE(regions.LineOfSight(KzVector(5, 5, 0), 0, KzVector(15, 5, 0)));
    EXPECT_TRUE(regions.LineOfSight(KzVector(5, 5, 0), 0, KzVector(5, 15, 0)));
    EXPECT_TRUE(regions.LineOfSight(KzVector(5, 12, 0), 2, KzVector(15, 18, 0))); // over the blocked cell
    // At x = 10 this line has come down to y = 7, which is below the wall's end at 10, so the wall
    // is in the way.
    EXPECT_FALSE(regions.LineOfSight(KzVector(2, 12, 0), 2, KzVector(18, 2, 0)));
    EXPECT_FALSE(regions.LineOfSight(KzVector(-5, 5, 0), -1, KzVector(5, 5, 0)));

    std::vector<KzVector> path;
    // The wall closes the direct way and the blocked cell 3 the way round, so there is no path
    // until that cell is opened.
    EXPECT_FALSE(regions.FindPath(KzVector(5, 5, 0), 0, KzVector(15, 5, 0), 1, KzMoveRules{}, path));
    regions.UnblockRegion(3);
    ASSERT_TRUE(regions.FindPath(KzVector(5, 5, 0), 0, KzVector(15, 5, 0), 1, KzMoveRules{}, path));
    ASSERT_EQ(path.size(), 4u); // round the end of the wall, a little off its corner
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(path[i].x, 10.0, 2e-3);
        EXPECT_NEAR(path[i].y, 10.0, 2e-3);
        // The first corner must not lie in cell 1, because the straight line to it from cell 0
        // would cut through the wall.
        EXPECT_FALSE(path[i].x > 10.0 && path[i].y < 10.0 && i == 0);
    }
    ExpectNear(path[3], 15.0, 5.0);
}

} // namespace
