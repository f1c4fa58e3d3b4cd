#include "game/frame/KzExceptions.h"
#include "game/frame/KzPool.h"
#include "game/frame/KzRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

char* Alloc(KzPool& pool, std::size_t size) {
    return static_cast<char*>(pool.PoolAlloc(size));
}

// Makes the next system allocations fail for the length of a scope.
struct SystemRefuses {
    explicit SystemRefuses(int after = 0) { KzPool::FailSystemAllocationsAfter(after); }
    ~SystemRefuses() { KzPool::FailSystemAllocationsAfter(-1); }
};

TEST(KzBlockHeader, KeepsItsFieldsInOrderAndBlocksAligned) {
    EXPECT_EQ(sizeof(KzBlockHeader), 48u);
    EXPECT_EQ(offsetof(KzBlockHeader, page), 0u);
    EXPECT_LT(offsetof(KzBlockHeader, previous), offsetof(KzBlockHeader, next));
    EXPECT_LT(offsetof(KzBlockHeader, next), offsetof(KzBlockHeader, inUse));
    EXPECT_LT(offsetof(KzBlockHeader, inUse), offsetof(KzBlockHeader, size));
    EXPECT_LT(offsetof(KzBlockHeader, size), offsetof(KzBlockHeader, capacity));
    EXPECT_LT(offsetof(KzBlockHeader, capacity), offsetof(KzBlockHeader, ownFlags));
}

TEST(KzPool, AllocatesAlignedBlocksInItsPages) {
    KzPool pool("Test", 4096);
    char* a = Alloc(pool, 10);
    char* b = Alloc(pool, 100);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
    EXPECT_TRUE(pool.Owns(a));
    EXPECT_TRUE(pool.Owns(b));
    EXPECT_EQ(pool.PageCount(), 1u);
    EXPECT_EQ(pool.BlocksInUse(), 2u);
    std::memset(a, 1, 10);
    std::memset(b, 2, 100);
    KzPool::PoolFree(a);
    KzPool::PoolFree(b);
    EXPECT_EQ(pool.BlocksInUse(), 0u);
    EXPECT_EQ(pool.PageCount(), 0u) << "no page holds a block in use";
}

// Sizes above KzPool::kSmallHole are searched first fit: the lowest-addressed
// hole that fits, whatever page it lies in.
constexpr std::size_t kSearched = KzPool::kSmallHole + 64;

TEST(KzPool, FirstFitTakesTheEarliestHoleThatFits) {
    KzPool pool("Test", 0x10000);
    char* a = Alloc(pool, 2 * kSearched);
    char* small = Alloc(pool, kSearched);
    char* c = Alloc(pool, 2 * kSearched);
    char* big = Alloc(pool, 3 * kSearched);
    char* e = Alloc(pool, 2 * kSearched);
    KzPool::PoolFree(small);
    KzPool::PoolFree(big);
    EXPECT_EQ(Alloc(pool, 2 * kSearched + 100), big) << "the small hole comes first but is too small";
    EXPECT_EQ(Alloc(pool, kSearched - 10), small);
    for (char* p : {a, small, c, big, e})
        KzPool::PoolFree(p);
    EXPECT_EQ(pool.PageCount(), 0u);
    EXPECT_TRUE(pool.FilingIsConsistent());
}

TEST(KzPool, FirstFitTakesTheLowestHoleAcrossPages) {
    KzPool pool("Test", 0x4000); // 16336 bytes of blocks a page
    constexpr std::size_t kSlot = 3504, kStride = kSlot + sizeof(KzBlockHeader);
    std::vector<char*> first; // four slots, then a tail too short for a fifth
    for (int i = 0; i < 4; ++i)
        first.push_back(Alloc(pool, kSlot));
    char* tail = Alloc(pool, 16);
    char* second = Alloc(pool, kSlot); // no room left: a second page
    ASSERT_EQ(pool.PageCount(), 2u);
    auto lower = [](char* x, char* y) { return x < y ? x : y; };
    KzPool::PoolFree(first[1]);
    char* const refill = Alloc(pool, kSlot);
    EXPECT_EQ(refill, lower(first[1], second + kStride)) << "the hole, or the second page's rest";
    const bool firstPageLower = refill == first[1];
    KzPool::PoolFree(first[2]);
    // Too wide for the one slot: the second page's rest, or, when that page
    // lies lower, its rest after the refill.
    char* const wide = Alloc(pool, kSlot + 200);
    EXPECT_EQ(wide, firstPageLower ? second + kStride : refill + kStride);
    KzPool::PoolFree(first[3]); // the hole widens
    char* const wider = Alloc(pool, kSlot + 200);
    EXPECT_EQ(wider, lower(firstPageLower ? first[2] : first[1], wide + kSlot + 208 + sizeof(KzBlockHeader)));
    EXPECT_TRUE(pool.FilingIsConsistent());
    for (char* p : {first[0], tail, second, refill, wide, wider})
        KzPool::PoolFree(p);
    EXPECT_EQ(pool.PageCount(), 0u);
}

TEST(KzPool, ReleasedNeighboursMergeIntoOneHole) {
    KzPool pool("Test", 0x10000);
    char* a = Alloc(pool, kSearched);
    char* b = Alloc(pool, kSearched);
    char* c = Alloc(pool, kSearched);
    char* keep = Alloc(pool, 16);
    KzPool::PoolFree(a);
    KzPool::PoolFree(c);
    KzPool::PoolFree(b); // joins both sides
    EXPECT_TRUE(pool.FilingIsConsistent());
    EXPECT_EQ(Alloc(pool, 3 * kSearched + 2 * sizeof(KzBlockHeader)), a);
    KzPool::PoolFree(a);
    KzPool::PoolFree(keep);
}

// Small blocks are released into lists by size and wait there unmerged: the
// next request of their size takes the latest released one, touching nothing
// else; a request no waiting block fits merges them first, before it would
// ask the system for a page.
TEST(KzPool, ReleasedSmallBlocksServeTheirSizeAndMergeBeforeANewPage) {
    KzPool pool("Test", 1024);
    char* blocks[4];
    for (char*& b : blocks)
        b = Alloc(pool, 160);
    char* tail = Alloc(pool, 96); // takes the page's last 144 bytes
    KzPool::PoolFree(blocks[1]);
    KzPool::PoolFree(blocks[2]);
    EXPECT_EQ(Alloc(pool, 150), blocks[2]) << "the latest released block of the size";
    KzPool::PoolFree(blocks[2]);
    EXPECT_TRUE(pool.FilingIsConsistent());
    {
        SystemRefuses refuses;
        EXPECT_EQ(Alloc(pool, 200), blocks[1]) << "the two released blocks, merged";
    }
    EXPECT_EQ(pool.PageCount(), 1u);
    EXPECT_TRUE(pool.FilingIsConsistent());
    for (char* p : {blocks[0], blocks[1], blocks[3], tail})
        KzPool::PoolFree(p);
}

// A pool of 1024-byte pages: a kept 16-byte block and four 160-byte blocks
// on the first page, then four 160-byte blocks on each further page.
struct PagesOfFour {
    PagesOfFour(KzPool& pool, int pages) : keep(Alloc(pool, 16)) {
        for (int p = 0; p < pages; ++p) {
            auto& page = blocks.emplace_back();
            for (int i = 0; i < 4; ++i)
                page.push_back(Alloc(pool, 160));
        }
        EXPECT_EQ(pool.PageCount(), static_cast<std::uint32_t>(pages)) << "the layout this fixture expects";
    }
    void Release(int page) {
        for (char* b : blocks[static_cast<std::size_t>(page)])
            KzPool::PoolFree(b);
    }
    char* keep;
    std::vector<std::vector<char*>> blocks;
};

// A page whose blocks have all been released, while the pool still has
// blocks in use elsewhere, keeps them for their sizes: it no longer counts as
// a page in use, and its blocks come back, the latest first, without the
// system being asked for anything.
TEST(KzPool, AnEmptiedPageKeepsItsReleasedBlocksForReuse) {
    KzPool pool("Test", 1024);
    PagesOfFour pages(pool, 2);
    pages.Release(1);
    EXPECT_EQ(pool.PageCount(), 1u);
    EXPECT_EQ(pool.BlocksInUse(), 5u);
    EXPECT_TRUE(pool.FilingIsConsistent());
    {
        SystemRefuses refuses;
        for (int i = 3; i >= 0; --i)
            EXPECT_EQ(Alloc(pool, 150), pages.blocks[1][static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(pool.PageCount(), 2u);
    EXPECT_TRUE(pool.FilingIsConsistent());
    pages.Release(1);
    pages.Release(0);
    KzPool::PoolFree(pages.keep);
    EXPECT_EQ(pool.BlocksInUse(), 0u);
}

// The same when the page's last block in use is one merged at once: the page
// keeps the small blocks released on it before, rather than becoming a spare.
TEST(KzPool, APageWhoseLastBlockInUseMergesKeepsItsReleasedBlocks) {
    KzPool pool("Test", 8192);
    std::vector<char*> large{Alloc(pool, 2000)};
    char* small[3];
    for (char*& b : small)
        b = Alloc(pool, 150);
    while (pool.PageCount() == 1)
        large.push_back(Alloc(pool, 2000));
    char* const keep = large.back();
    large.pop_back();
    for (char* b : small)
        KzPool::PoolFree(b);
    for (char* b : large)
        KzPool::PoolFree(b);
    EXPECT_EQ(pool.PageCount(), 1u);
    EXPECT_TRUE(pool.Owns(small[0])) << "kept with its released blocks";
    EXPECT_TRUE(pool.FilingIsConsistent());
    std::vector<char*> again;
    {
        SystemRefuses refuses;
        for (int i = 2; i >= 0; --i) {
            again.push_back(Alloc(pool, 150));
            EXPECT_EQ(again.back(), small[i]) << i;
        }
    }
    EXPECT_TRUE(pool.FilingIsConsistent());
    for (char* b : again)
        KzPool::PoolFree(b);
    KzPool::PoolFree(keep);
}

// Only kIdlePages emptied pages keep their released blocks; every further
// page that empties becomes a spare at once. Either way the pool serves the
// same blocks again without asking the system for more pages.
TEST(KzPool, OnlyAFewEmptiedPagesKeepTheirReleasedBlocks) {
    KzPool pool("Test", 1024);
    constexpr int kPages = static_cast<int>(KzPool::kIdlePages) + 3;
    PagesOfFour pages(pool, kPages);
    for (int p = 0; p < kPages; ++p)
        pages.Release(p);
    EXPECT_EQ(pool.PageCount(), 1u) << "the kept block's";
    EXPECT_TRUE(pool.FilingIsConsistent());
    int stillListed = 0;
    for (int p = 1; p < kPages; ++p)
        stillListed += pool.Owns(pages.blocks[static_cast<std::size_t>(p)][0]);
    EXPECT_EQ(stillListed, static_cast<int>(KzPool::kIdlePages)) << "the others became spares";
    {
        SystemRefuses refuses;
        for (auto& page : pages.blocks)
            for (char*& b : page)
                b = Alloc(pool, 160);
    }
    EXPECT_EQ(pool.PageCount(), static_cast<std::uint32_t>(kPages));
    EXPECT_TRUE(pool.FilingIsConsistent());
    for (int p = 0; p < kPages; ++p)
        pages.Release(p);
    KzPool::PoolFree(pages.keep);
}

// Pages emptied beyond the few that keep their released blocks are set aside
// and become spares before the next block is handed out, whether the pool
// takes their blocks out of its lists one page at a time or, with as many
// pages set aside as pages in use, files again what the pages in use hold, in
// address order, and lets its idle pages go too. Either way the blocks still
// waiting on the pages in use serve their size first, and the pool fills all
// its pages again without asking the system for more.
TEST(KzPool, PagesEmptiedBeyondTheIdleOnesBecomeSparesBeforeTheNextBlock) {
    struct Case {
        const char* how;
        int pages, emptied;
        int firstPage, firstBlock; // of the first block served again
        bool idleKept;             // whether the idle pages keep their blocks
    };
    const int idle = static_cast<int>(KzPool::kIdlePages);
    const Case cases[] = {
        {"one page at a time", idle + 8, idle + 2, idle, 3, true}, // the latest released
        {"filed again", idle + 8, idle + 7, 0, 1, false},          // the lowest waiting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        KzPool pool("Test", 1024);
        PagesOfFour pages(pool, c.pages);
        char* const waiting[] = {pages.blocks[0][1], pages.blocks[0][2]};
        for (char* b : waiting)
            KzPool::PoolFree(b);
        for (int p = 1; p <= c.emptied; ++p)
            pages.Release(p);
        EXPECT_EQ(pool.PageCount(), static_cast<std::uint32_t>(c.pages - c.emptied));
        EXPECT_TRUE(pool.FilingIsConsistent());
        for (int p = 1; p <= c.emptied; ++p)
            EXPECT_EQ(pool.Owns(pages.blocks[static_cast<std::size_t>(p)][0]), p <= idle) << p;
        {
            SystemRefuses refuses;
            std::vector<char*> again;
            for (int i = 0; i < 4 * c.emptied + 2; ++i) {
                again.push_back(Alloc(pool, 150));
                ASSERT_TRUE(pool.FilingIsConsistent()) << i;
                if (i == 0) {
                    EXPECT_EQ(pool.Owns(pages.blocks[1][0]), c.idleKept);
                }
            }
            EXPECT_EQ(
                again[0],
                pages.blocks[static_cast<std::size_t>(c.firstPage)][static_cast<std::size_t>(c.firstBlock)]);
            for (char* b : waiting)
                EXPECT_NE(std::find(again.begin(), again.begin() + 4 * idle + 2, b),
                          again.begin() + 4 * idle + 2)
                    << "waiting blocks serve their size before any spare";
            for (int p = 1; p <= c.emptied; ++p)
                EXPECT_TRUE(pool.Owns(pages.blocks[static_cast<std::size_t>(p)][0])) << p;
            EXPECT_EQ(pool.PageCount(), static_cast<std::uint32_t>(c.pages));
            for (char* b : again)
                KzPool::PoolFree(b);
        }
        for (std::size_t i : {0u, 3u})
            KzPool::PoolFree(pages.blocks[0][i]);
        for (int p = c.emptied + 1; p < c.pages; ++p)
            pages.Release(p);
        EXPECT_TRUE(pool.FilingIsConsistent());
        KzPool::PoolFree(pages.keep);
        EXPECT_EQ(pool.BlocksInUse(), 0u);
    }
}

// Releasing a pool's last block in use turns every page into a spare as it
// stands: the next blocks are cut from the front of a whole page again, in
// address order, rather than taken from where the last ones were released.
// That holds whether the last block is small or merged at once, and whatever
// the other pages hold: released blocks waiting on idle pages, or holes.
TEST(KzPool, ReleasingTheLastBlockStartsAgainFromWholePages) {
    struct Case {
        const char* what;
        std::uint32_t pageSize;
        std::size_t size;      // of the blocks on the last page in use
        int otherPages;        // filled before it and emptied
        std::size_t otherSize; // of the blocks filling them
        int perPage;
    };
    const Case cases[] = {
        {"one page", 4096, 100, 0, 0, 0},
        {"small, idle pages", 1024, 150, 2, 150, 4},
        {"merged, an idle page", 8192, 2000, 1, 150, 39},
        {"merged, a page emptied into one hole", 8192, 2000, 1, 2000, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KzPool pool("Test", c.pageSize);
        std::vector<char*> starts, others;
        for (int p = 0; p < c.otherPages; ++p) {
            starts.push_back(Alloc(pool, c.otherSize));
            others.push_back(starts.back());
            for (int i = 1; i < c.perPage; ++i)
                others.push_back(Alloc(pool, c.otherSize));
        }
        ASSERT_EQ(pool.PageCount(), static_cast<std::uint32_t>(c.otherPages))
            << "the layout this case expects";
        char* blocks[3];
        for (char*& b : blocks)
            b = Alloc(pool, c.size);
        starts.push_back(blocks[0]);
        ASSERT_EQ(pool.PageCount(), static_cast<std::uint32_t>(c.otherPages + 1))
            << "the layout this case expects";
        for (char* b : others)
            KzPool::PoolFree(b);
        EXPECT_EQ(pool.PageCount(), 1u);
        EXPECT_EQ(pool.BlocksInUse(), 3u);
        EXPECT_TRUE(pool.FilingIsConsistent());
        for (char* b : blocks)
            KzPool::PoolFree(b);
        EXPECT_EQ(pool.BlocksInUse(), 0u);
        EXPECT_EQ(pool.PageCount(), 0u);
        for (char* start : starts)
            EXPECT_FALSE(pool.Owns(start)) << "a spare is none of the pool's pages";
        EXPECT_TRUE(pool.FilingIsConsistent());
        SystemRefuses refuses;
        char* const first = Alloc(pool, c.size);
        EXPECT_NE(std::find(starts.begin(), starts.end(), first), starts.end()) << "the front of a page";
        char* const second = Alloc(pool, c.size);
        EXPECT_EQ(second, first + ((c.size + 15) & ~std::size_t{15}) + sizeof(KzBlockHeader));
        EXPECT_TRUE(pool.FilingIsConsistent());
        KzPool::PoolFree(second);
        KzPool::PoolFree(first);
    }
}

// Closing a pool frees its emptied pages with the blocks waiting on them;
// pages still holding a block in use go with their last one (LeakSanitizer
// reports any page left behind).
TEST(KzPool, ReleasedBlocksGoWithTheirClosedPool) {
    auto* pool = new KzPool("Test", 1024);
    PagesOfFour pages(*pool, 3);
    pages.Release(1); // an emptied page
    for (std::size_t i = 0; i < 3; ++i) {
        KzPool::PoolFree(pages.blocks[0][i]); // waiting beside blocks in use
        KzPool::PoolFree(pages.blocks[2][i]);
    }
    delete pool;
    std::memset(pages.keep, 1, 16);
    KzPool::PoolFree(pages.keep);
    KzPool::PoolFree(pages.blocks[0][3]);
    KzPool::PoolFree(pages.blocks[2][3]);
}

TEST(KzPool, PagesWithoutBlocksAreKeptForReuse) {
    for (std::size_t size : {std::size_t{40}, kSearched}) {
        KzPool pool("Test", 0x10000);
        KzPool::PoolFree(Alloc(pool, size));
        EXPECT_EQ(pool.PageCount(), 0u);
        SystemRefuses refuses;
        char* again = Alloc(pool, size);
        EXPECT_TRUE(pool.Owns(again)) << size;
        KzPool::PoolFree(again);
    }
}

TEST(KzPool, LargeBlockGetsItsOwnAllocation) {
    KzPool pool("Test", 4096);
    char* quarter = Alloc(pool, 1024);
    char* large = Alloc(pool, 1025);
    EXPECT_TRUE(pool.Owns(quarter));
    EXPECT_FALSE(pool.Owns(large));
    EXPECT_EQ(KzBlockHeader::Of(large)->ownFlags, KzBlockHeader::kOwnAllocation);
    EXPECT_EQ(KzBlockHeader::Of(large)->size, 1025u);
    EXPECT_EQ(pool.BlocksInUse(), 1u);
    std::memset(large, 3, 1025);
    KzPool::PoolFree(large);
    KzPool::PoolFree(quarter);
}

TEST(KzPool, FullPageOpensAnother) {
    KzPool pool("Test", 1024);
    char* blocks[8];
    for (char*& b : blocks)
        b = Alloc(pool, 200);
    EXPECT_GE(pool.PageCount(), 2u);
    for (char* b : blocks)
        KzPool::PoolFree(b);
    EXPECT_EQ(pool.PageCount(), 0u);
}

TEST(KzPool, RandomTrafficKeepsBlocksApart) {
    struct Live {
        unsigned char* block;
        std::size_t size;
        unsigned char mark;
    };
    KzPool pool("Test", 4096);
    KzRandom random(2024);
    std::vector<Live> live;
    const auto intact = [](const Live& l) {
        for (std::size_t i = 0; i < l.size; ++i)
            if (l.block[i] != l.mark)
                return false;
        return true;
    };
    for (int step = 0; step < 20000; ++step) {
        if (live.size() < 300 && (live.empty() || random.Random(100) < 55)) {
            const auto size =
                static_cast<std::size_t>(random.RandomInclusive(random.Random(8) == 0 ? 1500 : 200));
            const auto mark = static_cast<unsigned char>(step);
            auto* block = static_cast<unsigned char*>(pool.PoolAlloc(size));
            std::memset(block, mark, size);
            live.push_back({block, size, mark});
        } else {
            const auto at = static_cast<std::size_t>(random.Random(static_cast<std::int32_t>(live.size())));
            ASSERT_TRUE(intact(live[at])) << "step " << step;
            KzPool::PoolFree(live[at].block);
            live[at] = live.back();
            live.pop_back();
        }
    }
    for (const Live& l : live) {
        ASSERT_TRUE(intact(l));
        KzPool::PoolFree(l.block);
    }
    EXPECT_EQ(pool.BlocksInUse(), 0u);
    EXPECT_EQ(pool.PageCount(), 0u);
    EXPECT_TRUE(pool.FilingIsConsistent());
}

// Traffic of small and searched sizes, with the filing checked after every
// step: released blocks, holes in lists and tree, neighbour marks and counts.
TEST(KzPool, RandomTrafficKeepsTheFilingConsistent) {
    KzPool pool("Test", 0x4000);
    KzRandom random(47);
    std::vector<char*> live;
    for (int step = 0; step < 6000; ++step) {
        if (live.size() < 200 && (live.empty() || random.Random(100) < 52)) {
            const std::int32_t kind = random.Random(4);
            const auto size = static_cast<std::size_t>(kind == 0   ? random.RandomInclusive(4096)
                                                       : kind == 1 ? KzPool::kSmallHole + random.Random(600)
                                                                   : random.RandomInclusive(300));
            live.push_back(Alloc(pool, size));
        } else {
            const auto at = static_cast<std::size_t>(random.Random(static_cast<std::int32_t>(live.size())));
            KzPool::PoolFree(live[at]);
            live[at] = live.back();
            live.pop_back();
        }
        ASSERT_TRUE(pool.FilingIsConsistent()) << "step " << step;
    }
    for (char* p : live)
        KzPool::PoolFree(p);
    EXPECT_TRUE(pool.FilingIsConsistent());
    EXPECT_EQ(pool.PageCount(), 0u);
}

// Small blocks over many small pages, now and then all released: pages empty,
// are kept for reuse or become spares, and the pool empties and starts again,
// with the filing and the counts checked after every step.
TEST(KzPool, RandomTrafficThatEmptiesPagesKeepsTheFilingConsistent) {
    for (const std::uint32_t pageSize : {1024u, 4096u}) {
        SCOPED_TRACE(pageSize);
        KzPool pool("Test", pageSize);
        KzRandom random(static_cast<std::int32_t>(pageSize));
        std::vector<char*> live;
        for (int step = 0; step < 6000; ++step) {
            if (step % 1500 == 1499) {
                for (char* p : live)
                    KzPool::PoolFree(p);
                live.clear();
            } else if (live.size() < 150 && (live.empty() || random.Random(100) < 50)) {
                live.push_back(Alloc(pool, static_cast<std::size_t>(random.RandomInclusive(pageSize / 4))));
            } else {
                // Mostly the latest blocks, so that whole pages empty.
                const auto n = static_cast<std::int32_t>(live.size());
                const auto at = static_cast<std::size_t>(n - 1 - random.Random(std::min(n, 8)));
                KzPool::PoolFree(live[at]);
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
            }
            ASSERT_TRUE(pool.FilingIsConsistent()) << "step " << step;
            ASSERT_EQ(pool.BlocksInUse(), live.size()) << "step " << step;
        }
        for (char* p : live)
            KzPool::PoolFree(p);
        EXPECT_EQ(pool.PageCount(), 0u);
    }
}

// While the process has one thread the pool serves its most frequent requests
// and releases without its lock; once another thread has run it takes the lock
// on every call. The same traffic gives the same blocks either way.
TEST(KzPool, TrafficGivesTheSameBlocksWithOneThreadOrSeveral) {
    const auto run = [] {
        KzPool pool("Test", 0x10000);
        KzRandom random(4747);
        std::vector<char*> live;
        std::vector<std::ptrdiff_t> offsets; // from a first block, all in one page
        char* const first = Alloc(pool, 16);
        for (int step = 0; step < 5000; ++step) {
            if (live.size() < 100 && (live.empty() || random.Random(100) < 55)) {
                const auto size = static_cast<std::size_t>(
                    random.Random(10) == 0 ? KzPool::kSmallHole + random.RandomInclusive(300)
                                           : random.RandomInclusive(200));
                live.push_back(Alloc(pool, size));
                offsets.push_back(live.back() - first);
            } else {
                const auto at =
                    static_cast<std::size_t>(random.Random(static_cast<std::int32_t>(live.size())));
                KzPool::PoolFree(live[at]);
                live[at] = live.back();
                live.pop_back();
            }
            EXPECT_TRUE(pool.FilingIsConsistent()) << "step " << step;
            EXPECT_EQ(pool.BlocksInUse(), live.size() + 1) << "step " << step;
        }
        EXPECT_EQ(pool.PageCount(), 1u);
        for (char* p : live)
            KzPool::PoolFree(p);
        KzPool::PoolFree(first);
        EXPECT_EQ(pool.PageCount(), 0u);
        return offsets;
    };
    if (!KzPoolLock::OnlyThread())
        GTEST_SKIP() << "another thread has run in this process before";
    const std::vector<std::ptrdiff_t> alone = run();
    std::thread([] {}).join();
    ASSERT_FALSE(KzPoolLock::OnlyThread());
    EXPECT_EQ(run(), alone);
}

// Neighbouring blocks of one page released from several threads at once: each
// release merges with free neighbours, whose headers other threads are reading.
TEST(KzPool, ReleasesFromSeveralThreadsShareOnePageSafely) {
    KzPool pool("Test", 4096);
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, t] {
            for (int round = 0; round < kRounds; ++round) {
                char* blocks[8];
                for (char*& b : blocks) {
                    b = Alloc(pool, 24 + static_cast<std::size_t>(t) * 8);
                    std::memset(b, t, 24);
                }
                for (char* b : blocks) {
                    KzPool::PoolFree(b);
                }
            }
        });
    }
    for (std::thread& th : threads) {
        th.join();
    }
    EXPECT_EQ(pool.BlocksInUse(), 0u);
}

TEST(KzPool, ZeroFillsOnRequest) {
    KzPool pool("Test", 4096);
    char* a = Alloc(pool, 64);
    std::memset(a, 0x5A, 64);
    KzPool::PoolFree(a);
    char* keep = Alloc(pool, 16);
    auto* z = static_cast<unsigned char*>(pool.PoolAlloc(64, true));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(z[i], 0) << i;
    KzPool::PoolFree(z);
    KzPool::PoolFree(keep);
}

TEST(KzPool, ExhaustionThrowsMemoryException) {
    KzPool pool("Test", 4096);
    {
        SystemRefuses refuses;
        EXPECT_THROW(pool.PoolAlloc(16), Kz::MemoryException) << "no page to be had";
        EXPECT_THROW(pool.PoolAlloc(2000), Kz::MemoryException) << "no own block to be had";
    }
    EXPECT_THROW(pool.PoolAlloc(std::size_t{1} << 40), Kz::MemoryException) << "beyond what a header records";
    EXPECT_EQ(pool.PageCount(), 0u);
    char* fine = Alloc(pool, 16);
    KzPool::PoolFree(fine);
}

// Each system allocation of a mixed workload fails in turn, once or for good:
// every failure is a Kz::MemoryException, the blocks handed out stay whole
// and counted, and once the system gives again the pool serves everything.
TEST(KzPool, EverySystemAllocationFailureLeavesThePoolWhole) {
    for (const bool persistent : {false, true}) {
        for (int n = 0;; ++n) {
            SCOPED_TRACE(testing::Message() << "allocation " << n << (persistent ? " and after" : ""));
            KzPool pool("Test", 4096);
            std::vector<std::pair<char*, std::size_t>> live;
            int thrown = 0;
            KzPool::FailSystemAllocationsAfter(n, persistent);
            for (int i = 0; i < 200; ++i) {
                const std::size_t size =
                    i % 7 == 0 ? 3000 : 16 + (i * 37) % 500; // own blocks and page blocks
                try {
                    char* block = Alloc(pool, size);
                    std::memset(block, i, size);
                    live.emplace_back(block, size);
                } catch (const Kz::MemoryException&) {
                    ++thrown;
                }
                if (i % 3 == 2 && !live.empty()) {
                    KzPool::PoolFree(live.front().first);
                    live.erase(live.begin());
                }
            }
            const bool fired = KzPool::SystemFailureFired();
            KzPool::FailSystemAllocationsAfter(-1);
            EXPECT_EQ(thrown > 0, fired);
            if (!persistent && fired) {
                EXPECT_EQ(thrown, 1);
            }
            const auto inPages = std::count_if(
                live.begin(), live.end(), [&](const auto& b) { return b.second <= pool.LargeBlockLimit(); });
            EXPECT_EQ(pool.BlocksInUse(), static_cast<std::uint32_t>(inPages));
            for (int i = 0; i < 20; ++i) {
                live.emplace_back(Alloc(pool, 100 + i), 100 + i);
            }
            for (const auto& [block, size] : live) {
                EXPECT_TRUE(pool.Owns(block) || size > pool.LargeBlockLimit());
                KzPool::PoolFree(block);
            }
            EXPECT_EQ(pool.BlocksInUse(), 0u);
            if (!fired) {
                EXPECT_GT(n, 10); // the workload asked the system that many times
                break;
            }
        }
    }
}

TEST(KzPool, OwnBlocksCarryTheStandardHeader) {
    struct Case {
        bool lock;
        std::uint32_t flags;
    };
    for (const Case c : {Case{false, 1u}, Case{true, 3u}}) {
        auto* block = static_cast<unsigned char*>(KzPool::AllocateOwnBlock(13, true, c.lock));
        const KzBlockHeader* h = KzBlockHeader::Of(block);
        EXPECT_EQ(h->inUse, 1);
        EXPECT_EQ(h->size, 13u);
        EXPECT_EQ(h->capacity, 16u) << "the size rounded to 8";
        EXPECT_EQ(h->ownFlags, c.flags);
        for (int i = 0; i < 13; ++i)
            ASSERT_EQ(block[i], 0);
        KzPool::PoolFree(block);
    }
    void* aligned = KzPool::AllocateOwnBlock(100, false, false, 256);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 256, 0u);
    KzPool::PoolFree(aligned);
    KzPool::PoolFree(nullptr);
}

TEST(KzPool, BlocksOutliveTheirClosedPool) {
    auto* pool = new KzPool("Test", 4096);
    char* a = Alloc(*pool, 32);
    char* b = Alloc(*pool, 32);
    delete pool; // as when a scene module is unloaded
    std::memset(a, 1, 32);
    KzPool::PoolFree(a);
    KzPool::PoolFree(b); // the page goes with its last block
}

TEST(KzPoolDeathTest, ReleasingTwiceAborts) {
    KzPool pool("Test", 4096);
    char* a = Alloc(pool, 32);
    char* keep = Alloc(pool, 32);
    KzPool::PoolFree(a);
    EXPECT_DEATH(KzPool::PoolFree(a), "released twice");
    KzPool::PoolFree(keep);
}

// A released block is caught when it is released again wherever it waits:
// among blocks in use, on an emptied page kept for reuse, on a page that
// became a spare, as an emptied pool's last block, or on a page cut loose by
// its closed pool.
TEST(KzPoolDeathTest, ReleasingTwiceAbortsWhereverTheBlockWaits) {
    struct Case {
        const char* where;
        int pages;               // of the fixture
        int emptied;             // pages released, from the second on
        std::size_t page, block; // the block released twice
        bool lastBlock;          // the kept block goes too, emptying the pool
        bool closed;
    };
    const int spare = static_cast<int>(KzPool::kIdlePages) + 1;
    const Case cases[] = {
        {"among blocks in use", 1, 0, 0, 1, false, false},
        {"on an emptied page", 2, 1, 1, 2, false, false},
        {"on a spare page", spare + 1, spare, static_cast<std::size_t>(spare), 0, false, false},
        {"as the last block", 1, 0, 0, 3, true, false},
        {"on a page cut loose", 1, 0, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto* pool = new KzPool("Test", 1024);
        PagesOfFour pages(*pool, c.pages);
        for (int p = 1; p <= c.emptied; ++p)
            pages.Release(p);
        char* const twice = pages.blocks[c.page][c.block];
        if (c.page == 0)
            KzPool::PoolFree(twice);
        if (c.lastBlock) {
            for (std::size_t i = 0; i < 3; ++i)
                KzPool::PoolFree(pages.blocks[0][i]);
            KzPool::PoolFree(pages.keep);
        }
        if (c.closed)
            delete pool;
        EXPECT_DEATH(KzPool::PoolFree(twice), "released twice");
        if (!c.lastBlock) {
            for (std::size_t i = 0; i < 4; ++i)
                if (pages.blocks[0][i] != twice)
                    KzPool::PoolFree(pages.blocks[0][i]);
            for (int p = c.emptied + 1; p < c.pages; ++p)
                pages.Release(p);
            KzPool::PoolFree(pages.keep);
        }
        if (!c.closed)
            delete pool;
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Blocks waiting on an emptied page and the last block of an emptied pool
// are poisoned; a block reused from a kept page shows only what was asked.
TEST(KzPool, SanitizerSeesBlocksOfEmptiedPagesAndPools) {
    KzPool pool("Test", 1024);
    PagesOfFour pages(pool, 2);
    pages.Release(1);
    EXPECT_TRUE(__asan_address_is_poisoned(pages.blocks[1][0])) << "waiting on an emptied page";
    char* again = Alloc(pool, 100);
    ASSERT_EQ(again, pages.blocks[1][3]);
    EXPECT_FALSE(__asan_address_is_poisoned(again + 99));
    EXPECT_TRUE(__asan_address_is_poisoned(again + 100)) << "slack up to the capacity";
    KzPool::PoolFree(again);
    pages.Release(0);
    KzPool::PoolFree(pages.keep);
    EXPECT_TRUE(__asan_address_is_poisoned(pages.keep)) << "the last block of an emptied pool";
    EXPECT_TRUE(__asan_address_is_poisoned(pages.blocks[0][0]));
}

TEST(KzPool, SanitizerSeesHeadersSlackAndReleasedBlocks) {
    KzPool pool("Test", 4096);
    char* a = Alloc(pool, 20);
    char* keep = Alloc(pool, 16);
    EXPECT_FALSE(__asan_address_is_poisoned(a));
    EXPECT_FALSE(__asan_address_is_poisoned(a + 19));
    EXPECT_TRUE(__asan_address_is_poisoned(a + 20)) << "slack up to the capacity";
    EXPECT_TRUE(__asan_address_is_poisoned(a - 1)) << "the header";
    KzPool::PoolFree(a);
    EXPECT_TRUE(__asan_address_is_poisoned(a)) << "a released block";
    KzPool::PoolFree(keep);
}
#endif

} // namespace
