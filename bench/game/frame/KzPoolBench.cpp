// Allocation speed of a pool under many live small blocks, against the system.
#include "game/frame/KzPool.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// One round over n live blocks of 32 to 160 bytes: fills them, releases and
// refills every second one, then releases them all.
template <class Allocate, class Release>
void Round(std::vector<void*>& blocks, Allocate allocate, Release release) {
    const std::size_t n = blocks.size();
    for (std::size_t i = 0; i < n; ++i)
        blocks[i] = allocate(32 + (i % 5) * 32);
    for (std::size_t i = 0; i < n; i += 2)
        release(blocks[i]);
    for (std::size_t i = 0; i < n; i += 2)
        blocks[i] = allocate(32);
    for (void* b : blocks)
        release(b);
    benchmark::DoNotOptimize(blocks.data());
}

void SetPairs(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * state.range(0) * 3 / 2));
}

// The pool empties at the end of every round and starts again from whole pages.
void BM_PoolManyLiveBlocks(benchmark::State& state) {
    std::vector<void*> blocks(static_cast<std::size_t>(state.range(0)));
    KzPool pool("Bench", 0x10000);
    for (auto _ : state)
        Round(
            blocks, [&pool](std::size_t size) { return pool.PoolAlloc(size); }, KzPool::PoolFree);
    SetPairs(state);
}
BENCHMARK(BM_PoolManyLiveBlocks)->Arg(1000)->Arg(20000)->Arg(100000);

// The same with one block kept in use throughout, as in a heap that never
// empties: the released blocks of each round serve the next.
void BM_PoolManyLiveBlocksKeptBusy(benchmark::State& state) {
    std::vector<void*> blocks(static_cast<std::size_t>(state.range(0)));
    KzPool pool("Bench", 0x10000);
    void* const kept = pool.PoolAlloc(64);
    for (auto _ : state)
        Round(
            blocks, [&pool](std::size_t size) { return pool.PoolAlloc(size); }, KzPool::PoolFree);
    KzPool::PoolFree(kept);
    SetPairs(state);
}
BENCHMARK(BM_PoolManyLiveBlocksKeptBusy)->Arg(1000)->Arg(20000)->Arg(100000);

void BM_SystemManyLiveBlocks(benchmark::State& state) {
    std::vector<void*> blocks(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        Round(blocks, std::malloc, std::free);
    SetPairs(state);
}
BENCHMARK(BM_SystemManyLiveBlocks)->Arg(1000)->Arg(20000)->Arg(100000);

void BM_SystemManyLiveBlocksKeptBusy(benchmark::State& state) {
    std::vector<void*> blocks(static_cast<std::size_t>(state.range(0)));
    void* const kept = std::malloc(64);
    for (auto _ : state)
        Round(blocks, std::malloc, std::free);
    std::free(kept);
    SetPairs(state);
}
BENCHMARK(BM_SystemManyLiveBlocksKeptBusy)->Arg(1000)->Arg(20000)->Arg(100000);

} // namespace
