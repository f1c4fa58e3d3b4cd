// One frame of the hero creation page with its turning preview: the game
// as tvx5 wires it, headless (5-6-5), over the sample data set.
#include "game/frame/KzGame.h"
#include "game/main/KzGameWiring.h"
#include "game/ui/KzHeroCreatePage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "platform/clock/PlatClock.h"
#include "platform/display/PlatDisplay.h"
#include "platform/files/PlatFileSystem.h"
#include "platform/input/PlatInput.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// Times whole calls of KzGame::Frame while the hero creation page is open. The platform objects
// are set up first and handed to the game by pointer, so they are declared outside the game's
// scope and outlive it.
void BM_HeroCreationFrame(benchmark::State& state) {
    const std::filesystem::path user = std::filesystem::temp_directory_path() / "tvx-front-bench";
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
        // The inner scope destroys the game before its user folder is removed below.
        KzGame game(platform, KzGameWiring());
        game.CreateManagers();
        gKzInterfaceMgr->ScreenAction(0);
        // The cast also gives null when there is no current page, so either case reports an error
        // instead of timing the wrong screen.
        if (dynamic_cast<KzHeroCreatePage*>(gKzInterfaceMgr->currentPage) == nullptr) {
            state.SkipWithError("hero creation did not open");
            return;
        }
        for (auto _ : state) {
            // Time moves by exactly one frame per iteration, however fast the loop runs.
            clock.Advance(KzGame::kFrameTime);
            game.Frame();
        }
    }
    std::filesystem::remove_all(user);
}
BENCHMARK(BM_HeroCreationFrame)->Unit(benchmark::kMicrosecond);

} // namespace
