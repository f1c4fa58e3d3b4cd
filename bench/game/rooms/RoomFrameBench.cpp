// One frame of the start room, headless (5-6-5), over the sample data set,
// with the game as tvx5 wires it: the hero and nine more characters in the
// room, each an animated body, the panorama, its depth and the interface.
// Still: the camera stands and only the models' spans are redrawn; Turning:
// the hero walks to and fro, so the view turns and the whole panorama is
// drawn every frame.
#include "game/frame/KzGame.h"
#include "game/main/KzGameWiring.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"
#include "platform/clock/PlatClock.h"
#include "platform/display/PlatDisplay.h"
#include "platform/files/PlatFileSystem.h"
#include "platform/input/PlatInput.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

constexpr int32_t kRoom = 250;

void iRoomFrame(benchmark::State& state, bool turning) {
    const std::filesystem::path user = std::filesystem::temp_directory_path() / "tvx-room-bench";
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
        game.ResetGame();
        auto* hero = new KzHero(gKzWorldMgr->TakeObjectId(), 10, "Bench");
        gKzWorldMgr->AddObject(kRoom, hero, 0);
        game.hero = hero;
        for (int i = 0; i < 9; ++i) {
            auto* other = new KzCharacter(gKzWorldMgr->TakeObjectId(), 12, "Other");
            other->modelNumber = (i % 3 == 0) ? 10 : (i % 3 == 1) ? 20 : 25;
            other->scale = KzHero::kBodyScale;
            other->position = KzVector{4.0 + 3.0 * i, 3.0 + (i % 3) * 6.0, 0.0};
            gKzWorldMgr->AddObject(kRoom, other, 0);
        }
        KzRoomTarget start{kRoom, 0, 0};
        game.ChangeRoom(&start, 0, 0);
        if (game.roomHost == nullptr || game.roomHost->currentView == nullptr) {
            state.SkipWithError("the room did not open");
            return;
        }
        int32_t entry = 1;
        for (auto _ : state) {
            if (turning && hero->RunningCommand() < 0) {
                hero->MoveToLocation(entry);
                entry = 1 - entry;
            }
            clock.Advance(KzGame::kFrameTime);
            game.Frame();
        }
    }
    std::filesystem::remove_all(user);
}

void BM_RoomFrameStill(benchmark::State& state) {
    iRoomFrame(state, false);
}
void BM_RoomFrameTurning(benchmark::State& state) {
    iRoomFrame(state, true);
}
BENCHMARK(BM_RoomFrameStill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomFrameTurning)->Unit(benchmark::kMillisecond);

} // namespace
