// The tessellation's point chains, iterators, point accumulator and vector
// caches.
#include "NurbTestSupport.h"

#include "lib3d/geometry/nurb/EiNURBTess.h"

#include <vector>

namespace {

// An arena for one test, freed with it.
class TessChains : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, yet TearDown still runs and frees the arena.
    void SetUp() override {
        ASSERT_TRUE(library.Ok());
        EiNURBTessArena_Init(&arena);
    }
    void TearDown() override { EiNURBTessArena_FreeAll(&arena); }

    // Copies the points run by run, from the first block to the last, into one flat vector. The
    // result is a snapshot: later writes to the chain don't show in it, so a test that changes a
    // point calls this again.
    std::vector<EiNURBTessPoint> Points(const EiNURBTessChain* chain) {
        std::vector<EiNURBTessPoint> points;
        for (const EiNURBTessBlock* block = chain->first; block != nullptr; block = block->next) {
            points.insert(points.end(), block->points, block->points + block->count);
            // An open chain would also end at the null link, but a closed one leads back to its
            // first block, so the walk has to stop after the last block. An empty chain has no
            // first block and gives an empty vector.
            if (block == chain->last) {
                break;
            }
        }
        return points;
    }

    TestLibrary library;
    // Value-initialised, so that TearDown doesn't work on indeterminate members when SetUp stops
    // before the arena is initialised.
    EiNURBTessArena arena{};
};

// The arguments are start, end, step and point count. The start is left out of the result: the
// points are start + step, start + 2 * step and so on, and the last one is the given end. With a
// count of 1 that leaves just the end, (1, 2), and both of its indices are -1.
TEST_F(TessChains, MakeLineStepsFromTheStartAndEndsExactlyAtTheEnd) {
    EiNURBTessChain* one = EiNURBTess_MakeLine(0, 0, 1, 2, 1, 2, 1, &arena);
    ASSERT_NE(one, nullptr);
    const std::vector<EiNURBTessPoint> single = Points(one);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].u, 1);
    EXPECT_EQ(single[0].v, 2);
    EXPECT_EQ(single[0].position, -1);
    EXPECT_EQ(single[0].normal, -1);

    EiNURBTessChain* line = EiNURBTess_MakeLine(1, 0, 0, 0, -0.1f, 0, 10, &arena);
    const std::vector<EiNURBTessPoint> points = Points(line);
    ASSERT_EQ(points.size(), 10u);
    // The expected values are summed in float the same way, since the comparison is exact.
    // Computing 1 - 0.1 * k would round differently for some of the points.
    float u = 1;
    for (int k = 0; k < 9; ++k) {
        u += -0.1f;
        EXPECT_EQ(points[k].u, u) << "point " << k;
    }
    // Ten additions of -0.1f to 1 miss zero by a rounding error, so an exact 0 shows that the last
    // point is taken from the end argument and not from the sum.
    EXPECT_EQ(points[9].u, 0);
    EXPECT_EQ(EiNURBTessChain_CountPoints(line), 10);
    // A count of zero gives a chain without blocks, not a null chain.
    EXPECT_EQ(EiNURBTess_MakeLine(0, 0, 1, 1, 1, 1, 0, &arena)->first, nullptr);
}

TEST_F(TessChains, IteratorsStopAtTheEndsOfAnOpenChainAndWrapAroundARing) {
    // Makes (1, 0), (2, 0), (3, 0), then appends (3, 1), (3, 2) as a second run. As the start is
    // left out of a line, the corner (3, 0) occurs once and the total is 5.
    EiNURBTessChain* chain = EiNURBTess_MakeLine(0, 0, 3, 0, 1, 0, 3, &arena);
    EiNURBTessChain_Append(&chain, EiNURBTess_MakeLine(3, 0, 3, 2, 0, 1, 2, &arena), &arena);
    ASSERT_EQ(EiNURBTessChain_CountPoints(chain), 5);

    EiNURBTessIterator at;
    // A step past either end of an open chain returns null and leaves the iterator on the point
    // where it stood.
    EiNURBTessIterator_End(&at, chain);
    EXPECT_EQ(EiNURBTessIterator_Next(&at), nullptr);
    EXPECT_EQ(EiNURBTessIterator_Point(&at)->v, 2);
    EiNURBTessIterator_Begin(&at, chain);
    EXPECT_EQ(EiNURBTessIterator_Previous(&at), nullptr);
    EXPECT_EQ(EiNURBTessIterator_Point(&at)->u, 1);
    // Across the block boundary and back.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NE(EiNURBTessIterator_Next(&at), nullptr);
    }
    // Three steps from (1, 0) pass (2, 0) and (3, 0) and reach (3, 1), the first point of the
    // second run.
    EXPECT_EQ(EiNURBTessIterator_Point(&at)->v, 1);
    EiNURBTessIterator_Previous(&at);
    EXPECT_EQ(EiNURBTessIterator_Point(&at)->u, 3);

    // The ends (3, 2) and (1, 0) differ, so closing drops no point. From now on a step past the
    // last point arrives at the first, and a step back from there arrives at the last again.
    EiNURBTessChain_Close(chain, &arena);
    EiNURBTessIterator_End(&at, chain);
    EXPECT_NE(EiNURBTessIterator_Next(&at), nullptr);
    EXPECT_EQ(EiNURBTessIterator_Point(&at)->u, 1);
    EXPECT_NE(EiNURBTessIterator_Previous(&at), nullptr);
    EXPECT_EQ(EiNURBTessIterator_Point(&at)->v, 2);
    // Counting has to end after one turn, although the ring itself has no end.
    EXPECT_EQ(EiNURBTessChain_CountPoints(chain), 5);
    EiNURBTessChain_Free(chain, &arena);
}

TEST_F(TessChains, AppendAndCloseDropARepeatedPointKeepingItsIndices) {
    EiNURBTessChain* chain = EiNURBTess_MakeLine(0, 0, 1, 0, 1, 0, 1, &arena);
    EiNURBTessChain* next = EiNURBTess_MakeLine(0, 0, 1, 1, 1, 0, 2, &arena); // (1, 0), (1, 1)
    // Marks the point that repeats (1, 0), the end of the first chain. Append keeps one of the
    // two, and the index 7 has to survive on it, while the normal index, unset in both, stays -1.
    next->first->points[0].position = 7;
    EiNURBTessChain_Append(&chain, next, &arena);
    std::vector<EiNURBTessPoint> points = Points(chain);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].position, 7);
    EXPECT_EQ(points[0].normal, -1);

    // A copy shares the runs: writes through one are seen through the other.
    EiNURBTessChain* copy = EiNURBTessChain_ShallowCopy(chain, &arena);
    // After the append the last run begins with (1, 1), which is point 1 of the whole chain. That
    // is why the write through the copy is looked for at index 1.
    copy->last->points[0].normal = 3;
    EXPECT_EQ(Points(chain)[1].normal, 3);

    // Adds (1, 0), which differs from the neighbouring (1, 1) and so is kept by the append: three
    // points. Closing then makes it the neighbour of the first point, which it equals, and two
    // remain.
    EiNURBTessChain_Append(&copy, EiNURBTess_MakeLine(1, 1, 1, 0, 0, -1, 1, &arena), &arena);
    EiNURBTessChain_Close(copy, &arena);
    EXPECT_EQ(EiNURBTessChain_CountPoints(copy), 2); // (1, 0) repeated at the end
}

TEST_F(TessChains, TheAccumulatorGathersItsPointsInBlocksOfThirtyTwo) {
    // Counts on both sides of a block's edge. 32 and 64 must not leave an empty block at the end,
    // and 33 and 65 must open a new one for a single point.
    for (const int n : {1, 31, 32, 33, 64, 65}) {
        ASSERT_TRUE(EiNURBPointAccumulator_Start(&arena));
        for (int k = 0; k < n; ++k) {
            ASSERT_TRUE(EiNURBPointAccumulator_Add(float(k), 0.5f, &arena));
        }
        EiNURBTessChain* chain = EiNURBPointAccumulator_Finish(&arena);
        ASSERT_NE(chain, nullptr);
        std::vector<int> counts;
        for (const EiNURBTessBlock* block = chain->first; block != nullptr; block = block->next) {
            counts.push_back(block->count);
        }
        // For example, 65 points give 65 / 32 = 2 full blocks and a rest of 1: {32, 32, 1}.
        std::vector<int> expected(n / 32, 32);
        if (n % 32 != 0) {
            expected.push_back(n % 32);
        }
        EXPECT_EQ(counts, expected) << n << " points";
        const std::vector<EiNURBTessPoint> points = Points(chain);
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(points[k].u, float(k));
            EXPECT_EQ(points[k].position, -1);
        }
        EiNURBTessChain_Free(chain, &arena);
    }
}

TEST_F(TessChains, TheThirtySecondPointTakesItsBlockAndFinishAddsNone) {
    ASSERT_TRUE(EiNURBPointAccumulator_Start(&arena));
    for (int k = 0; k < 31; ++k) {
        ASSERT_TRUE(EiNURBPointAccumulator_Add(float(k), 0, &arena));
    }
    // Only the 32nd point needs memory: the block it moves the buffer into.
    EiMem_FailAllocationAfter(0);
    EXPECT_FALSE(EiNURBPointAccumulator_Add(31, 0, &arena));
    // Switched off before the next Start, so that the failure can't hit the second half of the
    // test.
    EiMem_FailAllocationAfter(-1);

    // Starting again after the failed Add discards the 31 points gathered before: the chain below
    // holds 32 points, not more.
    ASSERT_TRUE(EiNURBPointAccumulator_Start(&arena));
    for (int k = 0; k < 32; ++k) {
        ASSERT_TRUE(EiNURBPointAccumulator_Add(float(k), 0, &arena));
    }
    // Armed after the 32nd point went in, so an allocation by Finish would trip the injection.
    EiMem_FailAllocationAfter(0);
    EiNURBTessChain* chain = EiNURBPointAccumulator_Finish(&arena);
    // Read right after Finish and before the injection is reset, so it reports on that one call.
    const bool allocated = EiMem_InjectedFailureFired() != 0;
    EiMem_FailAllocationAfter(-1);
    ASSERT_NE(chain, nullptr);
    EXPECT_FALSE(allocated);
    EXPECT_EQ(chain->first, chain->last);
    EXPECT_EQ(chain->first->count, 32);
    EXPECT_EQ(chain->first->points[31].u, 31);
}

TEST_F(TessChains, CachesSpillOverTheirDirectPagesIntoAnOverflowList) {
    EiNURBVectorCaches caches;
    EiNURBVectorCache_InitAll(&caches);
    // Fills the direct pages and three overflow pages more. The literals below rest on the direct
    // entries ending at index 65535 and on pages of 256 entries.
    const TVxInt32 total = kEiNURBCacheDirectEntries + 3 * kEiNURBCachePageSize;
    for (TVxInt32 i = 0; i < total; ++i) {
        // x holds the index itself, which a float represents exactly in this range, so a lookup
        // that lands on a wrong entry shows at once.
        const Point3D p{float(i), float(i % 7), 1};
        ASSERT_EQ(EiNURBVectorCache_AddPosition(&p, &caches), i);
    }
    const Vector3D n{0, 0, 1};
    // Normals are numbered apart from positions: the first one gets index 0 however many positions
    // came before.
    EXPECT_EQ(EiNURBVectorCache_AddNormal(&n, &caches), 0);

    EiNURBVectorCache& positions = caches.positions;
    ASSERT_NE(positions.overflow, nullptr);
    EXPECT_EQ(EiNURBVectorCache_GetPosition(65536, &caches)[0], 65536.0f);
    EXPECT_EQ(positions.cursor, positions.overflow); // the first overflow page
    // Page numbers count on from the direct pages: 65536 / 256 = 256.
    EXPECT_EQ(positions.cursorPage, 256);
    // One pass over the first overflow page keeps the cursor where it is.
    for (TVxInt32 i = 65536; i <= 65791; ++i) {
        ASSERT_EQ(EiNURBVectorCache_GetPosition(i, &caches)[0], float(i));
        ASSERT_EQ(positions.cursor, positions.overflow);
    }
    // One entry further begins the second overflow page, and the cursor moves on by one link.
    EXPECT_EQ(EiNURBVectorCache_GetPosition(65792, &caches)[0], 65792.0f);
    EXPECT_EQ(positions.cursor, positions.overflow->next);
    EXPECT_EQ(EiNURBVectorCache_GetPosition(total - 1, &caches)[0], float(total - 1));
    // Goes back from the last page to the first overflow page, so a lookup must also find entries
    // that lie before the cursor. 65540 % 7 is 6.
    EXPECT_EQ(EiNURBVectorCache_GetPosition(65540, &caches)[1], float(65540 % 7));
    EXPECT_EQ(EiNURBVectorCache_GetPosition(12345, &caches)[0], 12345.0f);
    // One past the last position, a negative index and a normal that was never added all give
    // null.
    EXPECT_EQ(EiNURBVectorCache_GetPosition(total, &caches), nullptr);
    EXPECT_EQ(EiNURBVectorCache_GetPosition(-1, &caches), nullptr);
    EXPECT_EQ(EiNURBVectorCache_GetNormal(1, &caches), nullptr);
    EiNURBVectorCache_FreeAll(&caches);
}

TEST_F(TessChains, AFailedAllocationLeavesNothingBehind) {
    // The body uses an arena and caches of its own, made and freed within one run, so that no run
    // depends on what an earlier one left. Its result tells whether it got to the end.
    TestSweepAllocationFailures([&] {
        EiNURBTessArena local;
        EiNURBTessArena_Init(&local);
        EiNURBVectorCaches caches;
        EiNURBVectorCache_InitAll(&caches);
        bool done = EiNURBPointAccumulator_Start(&local);
        // 70 points fill two blocks and leave 6 points over, for which Finish has to add a third
        // block.
        for (int k = 0; done && k < 70; ++k) {
            done = EiNURBPointAccumulator_Add(float(k), 0, &local) != 0;
        }
        done = done && EiNURBPointAccumulator_Finish(&local) != nullptr;
        // 300 entries beyond the direct pages reach into a second overflow page, so the growth of
        // the overflow list is covered too.
        for (TVxInt32 i = 0; done && i < kEiNURBCacheDirectEntries + 300; i += 1) {
            const Point3D p{1, 2, 3};
            done = EiNURBVectorCache_AddPosition(&p, &caches) == i;
        }
        // Reached whether or not a step failed, as a failure just clears done and the later steps
        // are skipped.
        EiNURBVectorCache_FreeAll(&caches);
        EiNURBTessArena_FreeAll(&local);
        return done;
    });
}

} // namespace
