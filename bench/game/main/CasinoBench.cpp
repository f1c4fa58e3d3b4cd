// One frame of the casino table's 3D: the board's three rings spinning, three
// pieces in flight and the arm, updated and drawn into the table's 480 x 320
// colour and depth buffers (the depth cleared first), as the table page does
// every frame; the game as tvx5 wires it, headless (5-6-5), over the sample
// data set.
#include "game/frame/KzGame.h"
#include "game/main/KzGameWiring.h"
#include "game/rooms/KzCasinoModels.h"
#include "game/scene/KzMeshRenderer.h"
#include "platform/clock/PlatClock.h"
#include "platform/display/PlatDisplay.h"
#include "platform/files/PlatFileSystem.h"
#include "platform/input/PlatInput.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

void BM_CasinoTableFrame(benchmark::State& state) {
    const std::filesystem::path user = std::filesystem::temp_directory_path() / "tvx-casino-bench";
    std::filesystem::create_directories(user);
    PlatFileSystem& files = PlatFileSystem::Current();
    files.SetInstallRoot(TVX_SAMPLE_DATA_DIR);
    files.SetUserRoot(user.string());
    PlatManualClock clock{1000};
    std::unique_ptr<PlatDisplay> display = PlatOpenHeadlessDisplay(PlatPixelFormat::RGB565);
    PlatScriptedInput input;
    KzPlatform platform;
    platform.clock = &clock;
    platform.display = display.get();
    platform.input = &input;
    platform.lockFolder = user.c_str();
    {
        KzGame game(platform, KzGameWiring());
        game.CreateManagers();
        std::vector<uint16_t> colour(480 * 320, 0), depth(480 * 320, 0xFFFF);
        KzDrawTarget colourTarget{colour.data(), 960, 480, 320};
        KzDrawTarget depthTarget{depth.data(), 960, 480, 320};
        KzCasinoBoard board;
        KzCasinoArm arm;
        KzThrownPiece pieces[3];
        board.SetTarget(&colourTarget, &depthTarget);
        arm.model->SetTarget(&colourTarget, &depthTarget);
        board.SetRingRate(0, -0.00187955);
        board.SetRingRate(1, 0.0021614825);
        board.SetRingRate(2, -0.00150364);
        const KzVector start{8.0, -4.0, -4.0};
        auto launch = [&](KzThrownPiece& piece, int32_t k) {
            const KzVector target{-995.0, -10.0 + 10.0 * k, 3.0 + 4.0 * k};
            const double d = std::hypot(target.x - start.x, target.y - start.y);
            piece.Reset();
            piece.Launch(start, target, KzVector{0, 0, 1}, KzVector{1, 1, 0}, static_cast<int32_t>(d),
                         static_cast<int32_t>(2 * d), 0.5, 10 * k);
        };
        for (int32_t k = 0; k < 3; ++k) {
            pieces[k].SetTarget(&colourTarget, &depthTarget);
            launch(pieces[k], k);
            pieces[k].Update(300.0 * k); // spread along their paths
        }
        for (auto _ : state) {
            std::fill(depth.begin(), depth.end(), uint16_t{0xFFFF});
            board.Update(KzGame::kFrameTime);
            board.Render();
            for (int32_t k = 0; k < 3; ++k) {
                if (pieces[k].Update(KzGame::kFrameTime)) {
                    launch(pieces[k], k);
                }
                pieces[k].Render();
            }
            arm.Update(KzGame::kFrameTime);
            arm.model->Render();
            benchmark::DoNotOptimize(colour.data());
        }
    }
    std::filesystem::remove_all(user);
}
BENCHMARK(BM_CasinoTableFrame)->Unit(benchmark::kMicrosecond);

} // namespace
