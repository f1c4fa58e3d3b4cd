/*
 * Checks how the binary region map is read: a well-formed block loads, structural damage is
 * refused, and smaller inconsistencies are mended with a debug text. Most damage is made by
 * overwriting single words of a good generated block, so the offsets used here must match the
 * layout the writer produces. Loading a block directly keeps the old map when it fails, whereas
 * loading a room replaces the map in every case tested, even if by an empty one. The room tests
 * reach their blocks through a global resource manager, which their fixtures set and clear.
 */
#include "tests/game/world/regions/KzRegionTestMaps.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"
#include "platform/files/PlatFileSystem.h"
#include "tests/platform/TestFolder.h"
#include "tools/formats/TvxByteWriter.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

namespace {

// Writes the low byte first, whatever the host's byte order, over four existing bytes; the block
// does not grow.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Offsets in the block of the 3 x 1 grid below.
constexpr size_t kRegions = 32 + 16 * 8;
// The grid has 8 corners of 16 bytes after a 32-byte header, 3 regions of 96 and 12 edges of 16.
// The sections thus begin at 160, 448 and 640, and one entry of 40 bytes ends the block at 680.
constexpr size_t kEdges = kRegions + 96 * 3;
constexpr size_t kEntries = kEdges + 16 * 12;

// Prepares a good block for the tests to damage, and loads a different map of 15 regions and 2
// entries. Because the grid has 3 regions and 1 entry, a refused block that still changed the map
// would be noticed by these counts.
class KzRegionMapFormat : public KzRegionTest {
protected:
    KzRegionMapFormat() {
        TvxRegionMapDesc map = TvxGridRoom(3, 1, 10.0);
        TvxAddCellEntry(map, 10.0, 2, 0, 1.0);
        bytes = TvxWriteRegionMap(map);
        Load(TvxTestRoom()); // the map a failed load must leave alone
    }
    // The block is refused with an error and the test room stays.
    void ExpectRefused(const std::vector<uint8_t>& block) {
        std::string error;
        EXPECT_FALSE(regions.LoadBlock(block.data(), block.size(), error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(regions.RegionCount(), kTvxTestRoomCols * kTvxTestRoomRows);
        EXPECT_EQ(regions.EntryCount(), 2);
    }
    std::vector<uint8_t> bytes;
};

TEST_F(KzRegionMapFormat, TheGeneratedGridLoads) {
    std::string error;
    ASSERT_EQ(bytes.size(), kEntries + 40);
    ASSERT_TRUE(regions.LoadBlock(bytes.data(), bytes.size(), error)) << error;
    EXPECT_EQ(regions.RegionCount(), 3);
    KzLocation l;
    ASSERT_TRUE(regions.GetLocation(0, l));
    EXPECT_EQ(l.region, 2);
    EXPECT_EQ(l.heading, 1.0);
    EXPECT_TRUE(debugTexts.empty());
}

TEST_F(KzRegionMapFormat, TruncatedBlocksAreRefused) {
    // Runs from the empty block in steps of 7 up to 679, a single byte short of the full 680.
    for (size_t n = 0; n < bytes.size(); n += 7) {
        ExpectRefused(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
    }
}

TEST_F(KzRegionMapFormat, OversizedAndMiscountedBlocksAreRefused) {
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    ExpectRefused(longer);
    // Now the declared and the actual length agree at 681, so the refusal has to come from
    // comparing them with the 680 the counts add up to.
    PutU32(longer, 24, static_cast<uint32_t>(longer.size())); // declared, but not what the counts give
    ExpectRefused(longer);
    // The largest values test the size calculation itself: 0x10000000 records of 16 bytes or more
    // no longer fit in 32 bits, and a wrapped product could look like a small, plausible size.
    const struct {
        size_t at;
        uint32_t value;
    } cases[] = {{4, 2},     {8, 70000},       {12, 0},          {12, 5000},      {16, 300000},
                 {20, 2000}, {12, 0xFFFFFFFF}, {16, 0x0FFFFFFF}, {20, 0x10000000}};
    for (const auto& c : cases) {
        std::vector<uint8_t> block = bytes;
        PutU32(block, c.at, c.value);
        ExpectRefused(block);
    }
}

TEST_F(KzRegionMapFormat, GarbageIsRefused) {
    // A fixed seed gives the same blocks on each run, so a failure can be repeated.
    std::mt19937 random(5);
    for (int round = 0; round < 50; ++round) {
        std::vector<uint8_t> block(static_cast<size_t>(random() % 600));
        for (uint8_t& b : block) {
            b = static_cast<uint8_t>(random());
        }
        // Every other round gets the right opening bytes, so the garbage gets past that first
        // comparison and reaches the checks behind it.
        if (block.size() >= 4 && round % 2 == 0) {
            std::memcpy(block.data(), "KZRM", 4);
        }
        ExpectRefused(block);
    }
    std::vector<uint8_t> block = bytes;
    block[0] = 'X';
    ExpectRefused(block);
}

TEST_F(KzRegionMapFormat, IndicesOutsideTheirTablesAndBadPolygonsAreRefused) {
    // Regions own four edges each, at 0, 4 and 8 of the 12. A range starting at 9 would end at 13,
    // past the table, and one starting at 2 would share edges 2 and 3 with the first region.
    // Corners are numbered 0 to 7, so 8 is the first one outside.
    const struct {
        size_t at;
        uint32_t value;
    } cases[] = {
        {kRegions + 4, 10},         // first edge past the table
        {kRegions + 8, 2},          // too few edges
        {kRegions + 96 + 8, 65},    // too many
        {kRegions + 96 * 2 + 4, 9}, // range runs past the end
        {kEdges, 8},                // vertex outside
        {kEdges + 16 * 1, 0xFFFFFFFF},
        {kEdges + 16 * 2, 0},   // the first region's corners out of order: not convex
        {kRegions + 96 + 4, 2}, // the second region's edges overlap the first's
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> block = bytes;
        PutU32(block, c.at, c.value);
        ExpectRefused(block);
    }
    {
        // Two corners of the first region in one place: an edge of no length.
        std::vector<uint8_t> block = bytes;
        // Reads the corner index of the first region's third edge and stores it in the second edge
        // too, so both start at the same place.
        uint32_t next = 0;
        for (size_t i = 0; i < 4; ++i) {
            next |= static_cast<uint32_t>(block[kEdges + 16 * 2 + i]) << (8 * i);
        }
        PutU32(block, kEdges + 16 * 1, next);
        ExpectRefused(block);
    }
    // Clockwise corners.
    std::vector<uint8_t> block = bytes;
    // Exchanging the second and fourth corners keeps the square but reverses the direction in
    // which it is walked; nothing except the orientation is wrong.
    PutU32(block, kEdges + 16 * 1, 4);
    PutU32(block, kEdges + 16 * 3, 1);
    ExpectRefused(block);
}

TEST_F(KzRegionMapFormat, NumbersThatAreNotFiniteAreRefused) {
    const uint64_t nan = std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN());
    // One double each among the corners and the entries and two in the first region's record. Each
    // is written as two halves, the low one first.
    for (size_t at : {size_t{32}, kRegions + 16, kRegions + 40, kEntries + 24}) {
        std::vector<uint8_t> block = bytes;
        PutU32(block, at, static_cast<uint32_t>(nan));
        PutU32(block, at + 4, static_cast<uint32_t>(nan >> 32));
        ExpectRefused(block);
    }
}

TEST_F(KzRegionTest, RecoverableInconsistenciesAreMendedWithDebugTexts) {
    TvxRegionMapDesc map = TvxGridRoom(2, 1, 10.0);
    map.regions[0].edges[kTvxEast].neighbour = 7;       // outside: a wall
    map.regions[1].edges[kTvxEast].neighbour = 1;       // itself: a wall
    map.regions[1].edges[kTvxWest].triggerKind = 9;     // unknown: none
    // A plane whose z factor is 0 has no height above a point, as solving it would divide by zero.
    map.regions[1].floor = KzPlane{1.0, 0.0, 0.0, 3.0}; // vertical: level at 0
    map.regions[0].ceiling = KzPlane{0.0, 1.0, 0.0, 0.0};
    KzLocation entry;
    entry.position = KzVector(15, 5, 0);
    entry.region = 77;
    map.entries.push_back(entry);
    Load(map);
    // One text for each inconsistency above: two neighbours, one trigger kind, two planes and the
    // entry's region.
    EXPECT_EQ(debugTexts.size(), 6u);
    for (const std::string& text : debugTexts) {
        EXPECT_EQ(text.back(), '\n');
    }
    EXPECT_EQ(regions.Edge(regions.Region(0)->firstEdge + kTvxEast).neighbour, -1);
    EXPECT_EQ(regions.Edge(regions.Region(1)->firstEdge + kTvxEast).neighbour, -1);
    EXPECT_EQ(regions.Edge(regions.Region(1)->firstEdge + kTvxWest).triggerKind, kKzTriggerNone);
    EXPECT_EQ(regions.FloorHeight(1, KzVector(15, 5, 0)), 0.0);
    // A ceiling that cannot be used becomes practically unlimited, not level at 0, where it would
    // lie on the floor.
    EXPECT_GT(regions.RegionCeiling(0, KzVector(5, 5, 0)), 1e20);
    KzLocation l;
    ASSERT_TRUE(regions.GetLocation(0, l));
    // The unknown region 77 is replaced by the one found under the entry's position, (15, 5).
    EXPECT_EQ(l.region, 1);
    // The one-sided wall holds from the west; from the east the edge still leads on.
    EXPECT_TRUE(regions.Move(nullptr, KzVector(5, 5, 0), 0, KzVector(10, 0, 0), KzMoveRules{}).blocked);
    EXPECT_EQ(regions.Move(nullptr, KzVector(15, 5, 0), 1, KzVector(-10, 0, 0), KzMoveRules{}).region, 0);
}

class KzRegionRooms : public KzRegionTest {
protected:
    KzRegionRooms() {
        files.SetInstallRoot(TVX_SAMPLE_DATA_DIR);
        files.SetUserRoot(std::string(TVX_SAMPLE_DATA_DIR) + "/no-user");
        resources = new KzResourceMgr(files, nullptr, nullptr);
        gKzResourceMgr = resources;
    }
    ~KzRegionRooms() override {
        // The global is cleared before the manager is deleted so that it never points at a
        // destroyed object.
        gKzResourceMgr = nullptr;
        delete resources;
    }
    PlatFileSystem files;
    KzResourceMgr* resources = nullptr;
};

TEST_F(KzRegionRooms, TheSampleTestRoomLoadsFromTheResources) {
    regions.LoadRoom(kTvxTestRoom);
    EXPECT_EQ(regions.RegionCount(), kTvxTestRoomCols * kTvxTestRoomRows);
    EXPECT_EQ(regions.EntryCount(), 2);
    EXPECT_TRUE(debugTexts.empty());
}

TEST_F(KzRegionRooms, ARoomWithoutARegionMapGetsAnEmptyOne) {
    regions.LoadRoom(kTvxTestRoom);
    regions.LoadRoom(691); // the block of 690
    EXPECT_GT(regions.RegionCount(), 0);
    EXPECT_TRUE(debugTexts.empty());
    // A room number no scene module has, whose block the sample data can
    // never hold.
    regions.LoadRoom(996);
    EXPECT_EQ(regions.RegionCount(), 0);
    ASSERT_EQ(debugTexts.size(), 1u);
    EXPECT_NE(debugTexts[0].find("996"), std::string::npos);
    // An empty map has no walls: everything is in sight, and a move adds its full step in x and y
    // while the region stays -1.
    EXPECT_TRUE(regions.LineOfSight(KzVector(0, 0, 0), -1, KzVector(9, 9, 0)));
    const KzMoveResult r = regions.Move(nullptr, KzVector(1, 2, 3), -1, KzVector(1, 1, 0), KzMoveRules{});
    EXPECT_EQ(r.region, -1);
    EXPECT_EQ(r.position, KzVector(2, 3, 3));
}

// Region blocks served from a scratch folder of loose resource files.
class KzRegionScratch : public KzRegionTest {
protected:
    void Serve(const std::string& file, const std::vector<uint8_t>& block) {
        // A failed ASSERT returns from this function only; the test that called it carries on,
        // without a resource manager set.
        ASSERT_TRUE(TvxWriteFile(scratch / ("DATA/RGN/" + file), block));
        files.SetInstallRoot(scratch.Str());
        files.SetUserRoot(scratch / "user");
        resources = std::make_unique<KzResourceMgr>(files, nullptr, nullptr);
        gKzResourceMgr = resources.get();
    }
    // The body runs before the members are destroyed, so the global is cleared while the manager
    // still exists.
    ~KzRegionScratch() override { gKzResourceMgr = nullptr; }

    // Declared first and so destroyed last, which keeps the folder in place until the manager and
    // the file system using it are gone.
    ScratchFolder scratch;
    PlatFileSystem files;
    std::unique_ptr<KzResourceMgr> resources;
};

TEST_F(KzRegionScratch, ABadRegionBlockOfARoomIsAFatalErrorAndLeavesNoHalfMap) {
    std::vector<uint8_t> block = TvxWriteRegionMap(TvxGridRoom(2, 2, 10.0));
    block.resize(block.size() - 3);
    Serve("000005.RGN", block);
    Load(TvxTestRoom());
    // Caught by hand, not with EXPECT_THROW, because the message and the detail are examined as
    // well.
    try {
        regions.LoadRoom(5);
        ADD_FAILURE() << "no error";
    } catch (const Kz::Fatal& fatal) {
        EXPECT_STREQ(fatal.Message(), "KzRegionManager::LoadRoom");
        EXPECT_GT(std::strlen(fatal.Detail()), 0u);
    }
    // The test room loaded before is gone too: a failed room load does not fall back to the
    // previous map.
    EXPECT_EQ(regions.RegionCount(), 0);
}

TEST_F(KzRegionScratch, TheOverlandRegionFileIsNeverReadAsARoomMap) {
    // Not a room map at all: the overland layout starts with a polygon count.
    Serve("000900.RGN", {1, 0, 56, 0, '.', 0, 16, 0, 0, 0});
    // With a filled map beforehand, the count of 0 at the end shows that loading room 900 emptied
    // it.
    Load(TvxTestRoom());
    EXPECT_NO_THROW(regions.LoadRoom(900));
    EXPECT_EQ(regions.RegionCount(), 0);
}

} // namespace
