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
    EXPECT_EQ(pool.PageCount(), 0u) << "an empty page goes back to the system";
}

TEST(KzPool, FirstFitTakesTheEarliestHoleThatFits) {
    KzPool pool("Test", 4096);
    char* a = Alloc(pool, 64);
    char* small = Alloc(pool, 32);
    char* c = Alloc(pool, 64);
    char* big = Alloc(pool, 128);
    char* e = Alloc(pool, 64);
    KzPool::PoolFree(small);
    KzPool::PoolFree(big);
    EXPECT_EQ(Alloc(pool, 100), big) << "the small hole comes first but is too small";
    EXPECT_EQ(Alloc(pool, 16), small);
    for (char* p : {a, small, c, big, e})
        KzPool::PoolFree(p);
    EXPECT_EQ(pool.PageCount(), 0u);
}

TEST(KzPool, FirstFitPrefersEarlierPages) {
    KzPool pool("Test", 1024);
    std::vector<char*> first; // fills the first page with 208-byte slots
    for (int i = 0; i < 4; ++i)
        first.push_back(Alloc(pool, 160));
    char* tail = Alloc(pool, 16);
    char* second = Alloc(pool, 160); // no room left: a second page
    ASSERT_EQ(pool.PageCount(), 2u);
    KzPool::PoolFree(first[1]);
    EXPECT_EQ(Alloc(pool, 160), first[1]) << "the hole in the first page";
    KzPool::PoolFree(first[2]);
    char* wide = Alloc(pool, 200); // too wide for the hole: the second page
    EXPECT_NE(wide, first[2]);
    KzPool::PoolFree(first[3]); // the hole widens
    EXPECT_EQ(Alloc(pool, 200), first[2]);
    for (char* p : {first[0], first[1], first[2], tail, second, wide})
        KzPool::PoolFree(p);
    EXPECT_EQ(pool.PageCount(), 0u);
}

TEST(KzPool, ReleasedNeighboursMergeIntoOneHole) {
    KzPool pool("Test", 4096);
    char* a = Alloc(pool, 96);
    char* b = Alloc(pool, 96);
    char* c = Alloc(pool, 96);
    char* keep = Alloc(pool, 16);
    KzPool::PoolFree(a);
    KzPool::PoolFree(c);
    KzPool::PoolFree(b); // joins both sides
    EXPECT_EQ(Alloc(pool, 3 * 96 + 2 * sizeof(KzBlockHeader)), a);
    KzPool::PoolFree(a);
    KzPool::PoolFree(keep);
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

#if defined(__SANITIZE_ADDRESS__)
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
