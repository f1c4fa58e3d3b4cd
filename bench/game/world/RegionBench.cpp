// Path finding on a 200-region map and 100 characters walking on it for one
// frame.
#include "game/world/KzNpc.h"
#include "tools/regiongen/TvxTestRooms.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kCols = 20;
constexpr int kRows = 10;
constexpr double kCell = 10.0;

// 20 x 10 cells with three walls of blocked cells that leave a gap at
// alternate ends, so that paths wind through the map.
std::unique_ptr<KzRegionManager> WindingMap() {
    // Regions are stored row by row, so a cell's index is row * kCols + column. Columns 5 and 15
    // are blocked in rows 0 to 8 and open in row 9; column 10 is blocked in rows 1 to 9 and open
    // in row 0.
    TvxRegionMapDesc map = TvxGridRoom(kCols, kRows, kCell);
    for (int row = 0; row < kRows - 1; ++row) {
        map.regions[static_cast<size_t>(row * kCols + 5)].flags = kKzRegionBlock;
        map.regions[static_cast<size_t>((row + 1) * kCols + 10)].flags = kKzRegionBlock;
        map.regions[static_cast<size_t>(row * kCols + 15)].flags = kKzRegionBlock;
    }
    TvxAddCellEntry(map, kCell, 0, 0, 0.0);
    TvxAddCellEntry(map, kCell, kCols - 1, 0, 0.0);
    const std::vector<uint8_t> bytes = TvxWriteRegionMap(map);
    auto regions = std::make_unique<KzRegionManager>();
    std::string error;
    regions->LoadBlock(bytes.data(), bytes.size(), error);
    return regions;
}

void BM_FindPath200Regions(benchmark::State& state) {
    const auto regions = WindingMap();
    // Both ends are cell centres in row 0, at x = 5 and x = 195. A path must go down to row 9, up
    // to row 0, down again and back up to get across.
    const KzVector from(5, 5, 0);
    const KzVector to(kCols * kCell - 5, 5, 0);
    std::vector<KzVector> path;
    for (auto _ : state) {
        benchmark::DoNotOptimize(regions->FindPath(from, -1, to, -1, KzMoveRules{}, path));
    }
    state.counters["corners"] = static_cast<double>(path.size());
}
BENCHMARK(BM_FindPath200Regions);

void BM_HundredCharactersWalkOneFrame(benchmark::State& state) {
    const auto regions = WindingMap();
    // The walkers find their map through this global. It is reset before the map is freed at the
    // end of the function.
    gKzRegionManager = regions.get();
    std::vector<std::unique_ptr<KzNpc>> walkers;
    for (int i = 0; i < 100; ++i) {
        auto walker = std::make_unique<KzNpc>(i, 1, "walker");
        walker->PlaceAt(i % 2, 0);
        // Walkers that start at the same place are spread 0.15 apart in y, up to 7.35.
        walker->position.y += (i / 2) * 0.15;
        walkers.push_back(std::move(walker));
    }
    for (auto _ : state) {
        for (size_t i = 0; i < walkers.size(); ++i) {
            KzNpc& w = *walkers[i];
            // An idle walker is sent to the opposite half of the map, the middle being x = 100, so
            // the walking never runs out.
            if (w.RunningCommand() < 0) {
                w.MoveToLocation(w.position.x < kCols * kCell / 2 ? 1 : 0);
            }
            w.Step(20.0);
        }
    }
    gKzRegionManager = nullptr;
}
BENCHMARK(BM_HundredCharactersWalkOneFrame);

} // namespace
