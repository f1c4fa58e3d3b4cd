/*
 * Pins the names and page sizes reported by the listed pool accessors and by the heap, then checks
 * that a class declared with the pool operators is allocated from the pool it names.
 */
#include "game/frame/KzPools.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(KzPools, KnownPoolsHaveTheirNamesAndPageSizes) {
    struct Case {
        KzPool& (*pool)();
        const char* name;
        std::uint32_t pageSize;
    };
    const Case cases[] = {
        {KzPagePool, "KzPage", 4096},
        {KzElementPool, "KzElement", 8192},
        {KzGraphicPool, "KzGraphic", 3872},
        {KzTimerPool, "KzTimer", 1184},
        {KzMessageTreePool, "KzMessageTree", 2048},
        {KzInventoryItemPool, "KzInventoryItem", 2336},
        {KzScriptPool, "KzScript", 4096},
        {KzSoundPool, "Sound", 4096},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.pool().Name(), c.name);
        EXPECT_EQ(c.pool().PageSize(), c.pageSize) << c.name;
    }
    EXPECT_STREQ(TheHeap().Name(), "TheHeap");
    EXPECT_EQ(TheHeap().PageSize(), 0x10000u);
}

struct Pooled {
    KZ_POOL_OPERATORS(KzPagePool())
    int value = 7;
};

TEST(KzPools, PooledClassLivesInItsPool) {
    auto* p = new Pooled;
    // Ask before the delete, while p still points to a live object. Plain operator new would not
    // give an address this pool owns.
    EXPECT_TRUE(KzPagePool().Owns(p));
    EXPECT_EQ(p->value, 7);
    delete p;
}

} // namespace
