// One frame of the casino table's 3D: the board's three rings spinning, three
// pieces in flight and the arm, updated and drawn into the table's 480 x 320
// colour and depth buffers (the depth cleared first), as the table page does
// every frame; and one whole frame of the table page with the same three
// pieces in flight (its update: the arm after the mouse, the models, the
// host; its drawing: the room and host, the play area through the buffers,
// the elements). The game as tvx5 wires it, headless (5-6-5), over the
// sample data set.
#include "game/frame/KzGame.h"
#include "game/main/KzGameWiring.h"
#include "game/rooms/casino/KzCasinoModels.h"
#include "game/rooms/casino/KzCasinoPages.h"
#include "game/ui/KzInterfaceMgr.h"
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

// The game as tvx5 wires it, headless over the sample data, with a scratch
// user folder of its own.
struct iBenchGame {
    explicit iBenchGame(const char* folder)
        : user(std::filesystem::temp_directory_path() / folder),
          display(PlatOpenHeadlessDisplay(PlatPixelFormat::RGB565)) {
        std::filesystem::create_directories(user);
        PlatFileSystem& files = PlatFileSystem::Current();
        files.SetInstallRoot(TVX_SAMPLE_DATA_DIR);
        files.SetUserRoot(user.string());
        platform.clock = &clock;
        platform.display = display.get();
        platform.input = &input;
        platform.lockFolder = user.c_str();
        game = std::make_unique<KzGame>(platform, KzGameWiring());
        game->CreateManagers();
    }
    ~iBenchGame() {
        game.reset();
        std::filesystem::remove_all(user);
    }

    std::filesystem::path user;
    PlatManualClock clock{1000};
    std::unique_ptr<PlatDisplay> display;
    PlatScriptedInput input;
    KzPlatform platform;
    std::unique_ptr<KzGame> game;
};

// Piece k thrown again at its own target from the hand.
void iLaunch(KzThrownPiece& piece, int32_t k) {
    const KzVector start{8.0, -4.0, -4.0};
    const KzVector target{-995.0, -10.0 + 10.0 * k, 3.0 + 4.0 * k};
    const double d = std::hypot(target.x - start.x, target.y - start.y);
    piece.Reset();
    piece.Launch(start, target, KzVector{0, 0, 1}, KzVector{1, 1, 0}, static_cast<int32_t>(d),
                 static_cast<int32_t>(2 * d), 0.5, 10 * k);
}

// Three pieces launched and spread along their paths.
void iLaunchThree(KzThrownPiece* pieces) {
    for (int32_t k = 0; k < 3; ++k) {
        iLaunch(pieces[k], k);
        pieces[k].Update(300.0 * k);
    }
}

void BM_CasinoTableFrame(benchmark::State& state) {
    const iBenchGame bench("tvx-casino-bench");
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
    for (KzThrownPiece& piece : pieces) {
        piece.SetTarget(&colourTarget, &depthTarget);
    }
    iLaunchThree(pieces);
    for (auto _ : state) {
        std::fill(depth.begin(), depth.end(), uint16_t{0xFFFF});
        board.Update(KzGame::kFrameTime);
        board.Render();
        for (int32_t k = 0; k < 3; ++k) {
            if (pieces[k].Update(KzGame::kFrameTime)) {
                iLaunch(pieces[k], k);
            }
            pieces[k].Render();
        }
        arm.Update(KzGame::kFrameTime);
        arm.model->Render();
        benchmark::DoNotOptimize(colour.data());
    }
}
BENCHMARK(BM_CasinoTableFrame)->Unit(benchmark::kMicrosecond);

void BM_CasinoTablePageFrame(benchmark::State& state) {
    iBenchGame bench("tvx-casino-page-bench");
    KzGame& game = *bench.game;
    game.frameTime = KzGame::kFrameTime;
    game.frameTimeD = KzGame::kFrameTime;
    auto* page = new KzCasinoTablePage(0);
    page->Begin();
    gKzInterfaceMgr->ShowPage(page, 1);
    gKzInterfaceMgr->SetMousePos(KzPoint{330, 200});
    iLaunchThree(page->pieces);
    for (auto _ : state) {
        bench.clock.Advance(KzGame::kFrameTime);
        page->Update();
        for (int32_t k = 0; k < 3; ++k) {
            if (page->pieces[k].flying == 0) {
                iLaunch(page->pieces[k], k);
            }
        }
    }
    gKzInterfaceMgr->CloseAllPages();
}
BENCHMARK(BM_CasinoTablePageFrame)->Unit(benchmark::kMicrosecond);

} // namespace
