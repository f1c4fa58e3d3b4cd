// Allocation speed of a pool under many live small blocks, against the system.
#include "game/frame/KzPool.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// Fills a pool with n live blocks of 32 to 160 bytes, then releases them.
void BM_PoolManyLiveBlocks(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<void*> blocks(n);
    KzPool pool("Bench", 0x10000);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i)
            blocks[i] = pool.PoolAlloc(32 + (i % 5) * 32);
        for (std::size_t i = 0; i < n; i += 2)
            KzPool::PoolFree(blocks[i]);
        for (std::size_t i = 0; i < n; i += 2)
            blocks[i] = pool.PoolAlloc(32);
        for (void* b : blocks)
            KzPool::PoolFree(b);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n * 3 / 2));
}
BENCHMARK(BM_PoolManyLiveBlocks)->Arg(1000)->Arg(20000)->Arg(100000);

void BM_SystemManyLiveBlocks(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<void*> blocks(n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i)
            blocks[i] = std::malloc(32 + (i % 5) * 32);
        for (std::size_t i = 0; i < n; i += 2)
            std::free(blocks[i]);
        for (std::size_t i = 0; i < n; i += 2)
            blocks[i] = std::malloc(32);
        for (void* b : blocks)
            std::free(b);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n * 3 / 2));
}
BENCHMARK(BM_SystemManyLiveBlocks)->Arg(1000)->Arg(20000)->Arg(100000);

} // namespace
