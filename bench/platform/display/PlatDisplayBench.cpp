// Presentation of the 640 x 480 frame: the whole frame (a flip) against the
// dirty rectangle of a typical frame (a walking character and a label).
#include "platform/display/PlatDisplay.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PresentFullFrame(benchmark::State& state) {
    auto display = PlatOpenHeadlessDisplay(PlatPixelFormat::RGB565);
    for (auto _ : state) {
        display->Flip();
        benchmark::DoNotOptimize(display->Screen());
    }
    state.SetBytesProcessed(state.iterations() * PlatDisplay::kPitch * PlatDisplay::kHeight);
}
BENCHMARK(BM_PresentFullFrame);

void BM_PresentDirtyRect(benchmark::State& state) {
    auto display = PlatOpenHeadlessDisplay(PlatPixelFormat::RGB565);
    const PlatRect dirty{200, 120, 200 + static_cast<int>(state.range(0)),
                         120 + static_cast<int>(state.range(1))};
    for (auto _ : state) {
        display->Present(&dirty, 1);
        benchmark::DoNotOptimize(display->Screen());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1) * 2);
}
BENCHMARK(BM_PresentDirtyRect)->Args({96, 160})->Args({320, 240});

} // namespace
