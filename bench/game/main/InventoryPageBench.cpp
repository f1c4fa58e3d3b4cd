// One frame of the inventory page with 30 items carried: the page drawn
// (background, frames, icons, load gauge, quick slots) and its elements
// updated, in the items view and in the equipment view with the turning
// figure of the hero, headless (5-6-5) over the sample data set.
#include "game/frame/KzGame.h"
#include "game/main/KzGameWiring.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzInventoryPage.h"
#include "game/world/KzHero.h"
#include "platform/clock/PlatClock.h"
#include "platform/display/PlatDisplay.h"
#include "platform/files/PlatFileSystem.h"
#include "platform/input/PlatInput.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

void BM_InventoryPageFrame(benchmark::State& state) {
    const std::filesystem::path user = std::filesystem::temp_directory_path() / "tvx-inventory-bench";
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
        auto hero = std::make_unique<KzHero>(1, 10, "Bench");
        game.hero = hero.get();
        for (int32_t i = 0; i < 30; ++i) {
            gKzInventoryMgr->Add(101101 + i, 1, KzInventoryMgr::kHero);
        }
        gKzInventoryMgr->Equip(gKzInventoryMgr->Find(101110, KzInventoryMgr::kHero), 0);
        auto* page = new KzInventoryPage(KzInventoryMgr::kHero, static_cast<int32_t>(state.range(0)), 1);
        gKzInterfaceMgr->ShowPage(page, 1);
        for (auto _ : state) {
            clock.Advance(KzGame::kFrameTime);
            page->Draw();
            page->Update();
        }
        gKzInterfaceMgr->CloseAllPages();
        game.hero = nullptr;
    }
    std::filesystem::remove_all(user);
}
// 0 the items view, 1 the equipment view with the figure.
BENCHMARK(BM_InventoryPageFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
