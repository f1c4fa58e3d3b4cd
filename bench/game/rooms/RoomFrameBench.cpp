// One frame of the start room, headless (5-6-5), over the sample data set,
// with the game as tvx5 wires it: the hero and nine more characters in the
// room, each an animated body, the panorama, its depth and the interface.
// Still: the camera stands and only the models' spans are redrawn; Turning:
// the hero walks to and fro, so the view turns and the whole panorama is
// drawn every frame; Busy: turning with 1,024 particles glowing in the yard
// and an explosion (its particles, light and shake) every second.
#include "game/frame/KzGame.h"
#include "game/main/KzGameWiring.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSpellMgr.h"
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

enum class iLoad { kStill, kTurning, kBusy };

// Fills the particle system with long-lived glows spread over the yard.
void iFillParticles() {
    KzParticleSystem& p = *gKzParticleSystem;
    for (int32_t i = 0; i < KzParticleSystem::kCount; ++i) {
        KzParticle* q = p.Alloc(static_cast<int8_t>(i % 5));
        if (q == nullptr) {
            return;
        }
        q->life = 1 << 30;
        q->position = {2.0 + (i * 7) % 29, 2.0 + (i * 13) % 17, 1.0 + (i * 5) % 9};
        q->velocity = {0.0, 0.001 * ((i % 3) - 1), 0.0};
        q->acceleration = {};
        q->color = {0.3 + (i % 7) * 0.1, 0.5, 0.9 - (i % 5) * 0.1};
        q->size = 0.1 + (i % 4) * 0.05;
        q->motion = static_cast<int8_t>(i % 3 == 0 ? kKzDrag : kKzFree);
        q->motionParamB.rate = 0.0001;
        q->ageing = static_cast<int8_t>(i % 3);
    }
}

void iRoomFrame(benchmark::State& state, iLoad load) {
    const bool turning = load != iLoad::kStill;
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
        int32_t frame = 0;
        if (load == iLoad::kBusy) {
            iFillParticles();
        }
        for (auto _ : state) {
            if (load == iLoad::kBusy && frame++ % 50 == 0 && gKzSpellMgr != nullptr) {
                gKzSpellMgr->Explosion(KzVector{8.0 + frame % 16, 10.0, 3.0}, KzVector{1.0, 0.6, 0.2});
            }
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
    iRoomFrame(state, iLoad::kStill);
}
void BM_RoomFrameTurning(benchmark::State& state) {
    iRoomFrame(state, iLoad::kTurning);
}
void BM_RoomFrameBusy(benchmark::State& state) {
    iRoomFrame(state, iLoad::kBusy);
}
BENCHMARK(BM_RoomFrameStill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomFrameTurning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomFrameBusy)->Unit(benchmark::kMillisecond);

} // namespace
