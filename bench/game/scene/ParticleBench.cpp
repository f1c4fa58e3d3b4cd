// The particle pool in a headless game over a room view: one frame (update
// and draw) of 1,024 live particles of mixed kinds, and each emitter's
// burst into an empty pool.
#include "game/frame/KzGame.h"
#include "game/scene/KzMeshRenderer.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzWorldView.h"
#include "game/world/KzModelObject.h"
#include "game/world/KzRoomHost.h"
#include "platform/clock/PlatClock.h"
#include "platform/display/PlatDisplay.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The camera at (0, 0, 40) looking along +x over the 640 x 416 view.
struct iParticleScene {
    // The platform record takes plain pointers to the clock and display and must be filled before
    // KzGame is built from it. The room host, view and frame time follow, since they belong to the
    // game made here.
    iParticleScene() : display(PlatOpenHeadlessDisplay(PlatPixelFormat::RGB565)) {
        platform.clock = &clock;
        platform.display = display.get();
        game = std::make_unique<KzGame>(platform, KzGameHooks{});
        host = std::make_unique<KzRoomHost>(999, 0, 0);
        KzMeshRenderer camera;
        // SetCamera is used only to work out the rotation matrix. The eye is copied into the view
        // separately, so a change to the position here must also be made in view.camera.eye.
        camera.SetCamera({0, 0, 40}, {1, 0, 0}, {0, 0, 1}, 1.0);
        view.rotation = camera.cameraMatrix;
        view.camera.eye = {0, 0, 40};
        host->roomView = &view;
        game->frameTime = 20;
        game->frameTimeD = 20.0;
        game->ClearDepthMap();
        gKzParticleSystem = &particles;
    }
    // The global is cleared before the members are destroyed, so it never points at a dead pool.
    // Two scenes alive at once would overwrite each other's pointer.
    ~iParticleScene() { gKzParticleSystem = nullptr; }

    // Declaration order matters: members are destroyed in reverse, so the game goes before the
    // display and clock whose addresses the platform holds.
    PlatManualClock clock{1000};
    std::unique_ptr<PlatDisplay> display;
    KzPlatform platform;
    std::unique_ptr<KzGame> game;
    std::unique_ptr<KzRoomHost> host;
    KzWorldView view;
    KzParticleSystem particles;
};

void BM_ParticleFrame(benchmark::State& state) {
    iParticleScene scene;
    KzParticleSystem& p = scene.particles;
    // The loop takes exactly kCount particles from a pool that nothing has drawn on yet, and
    // writes through each result at once.
    for (int32_t i = 0; i < KzParticleSystem::kCount; ++i) {
        KzParticle* q = p.Alloc(static_cast<int8_t>(i % 5));
        // Depths run from 60 to 204 in steps of 4. Because the sideways and vertical offsets scale
        // with depth, the particles keep the same angular spread at every distance. For i = 1 the
        // depth is 64, y is -13 * 64 / 40 = -20.8 and z is 40 - 64 / 50 = 38.72.
        const double depth = 60.0 + (i % 37) * 4.0;
        q->life = 1 << 30;
        q->position = {depth, ((i * 7) % 41 - 20) * depth / 40.0, 40.0 + ((i * 13) % 29 - 14) * depth / 50.0};
        // Velocity, motion and ageing all follow i % 3, so they are tied together: each drag
        // particle drifts towards -y with ageing 0, while the free ones stand still or drift
        // towards +y.
        q->velocity = {0.0, 0.001 * ((i % 3) - 1), 0.0};
        q->acceleration = {};
        // Blue follows i % 5, as the kind does, so each kind has one blue level. Red cycles
        // separately through seven levels from 0.3 to 0.9.
        q->color = {0.3 + (i % 7) * 0.1, 0.5, 0.9 - (i % 5) * 0.1};
        q->size = 0.1 + (i % 4) * 0.05; // the emitters' glow sizes
        q->motion = static_cast<int8_t>(i % 3 == 0 ? kKzDrag : kKzFree);
        q->motionParamB.rate = 0.0001;
        q->ageing = static_cast<int8_t>(i % 3); // fading and growing would grow without end at this life
    }
    for (auto _ : state) {
        // The spans are emptied off the clock, so each timed frame starts from the same view
        // state.
        state.PauseTiming();
        scene.view.ClearSpans();
        state.ResumeTiming();
        p.Update();
        // Drawing needs the surface locked. The lock and unlock are inside the timed part and
        // count towards the frame.
        scene.game->surface.Lock();
        p.Draw();
        scene.game->surface.Unlock();
    }
    // Read after the last frame, this shows whether the pool stayed full: anything below kCount
    // means particles died during the run.
    state.counters["live"] = p.LiveCount();
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

// Each emitter slot's burst, with the arguments a caller would give.
void BM_EmitterBurst(benchmark::State& state) {
    iParticleScene scene;
    KzParticleSystem& p = scene.particles;
    const KzVector at{100, 0, 40};
    const KzVector colour{1.0, 0.6, 0.2};
    const KzVector way{1.0, 0.2, 0.1};
    const KzVector speed{0.01, 0.0, 0.0};
    KzModelObject object(kKzFreeModelType, 1, 820);
    object.position = at;
    // The benchmark argument is a position in this list, so inserting or reordering entries
    // changes which emitter a slot number reports. The lambdas capture the locals above by
    // reference, which is sound because both live until the function returns.
    const std::vector<std::function<int32_t()>> slots = {
        [&] { return p.EmitRedSpray(&at, 64); },
        [&] { return p.EmitTintedSpray(&at, &colour, 64); },
        [&] { return p.EmitBurst(&at, &colour, 3.0, 200); },
        [&] { return p.EmitFloatingBurst(&at, &colour, 1.0, 100); },
        [&] { return p.EmitDustPuff(&at, 32); },
        [&] { return p.EmitDriftingBubbles(&at, 0.001, 0.0, 32); },
        [&] { return p.EmitRisingMotes(&at, 32); },
        [&] { return p.EmitBubbleCloud(&at, 32); },
        [&] { return p.EmitFountain(&at, 64, &colour); },
        [&] { return p.EmitPaleCone(&at, &way, 5, 40); },
        [&] { return p.EmitPaleConeSkewed(&at, &way, 5, 40); },
        [&] { return p.EmitYellowCone(&at, &way, 5, 40); },
        [&] { return p.EmitArcingJet(&at, &way, 5, 40); },
        [&] { return p.EmitYellowJet(&at, &way, 5, 40); },
        [&] { return p.EmitYellowJetB(&at, &way, 5, 40); },
        [&] { return p.EmitBlueJet(&at, &way, 5, 40); },
        [&] { return p.EmitBlueJetB(&at, &way, 5, 40); },
        [&] { return p.EmitTealJet(&at, &way, 5, 40); },
        [&] { return p.EmitTrailPuffs(&at, &speed, &colour, 20); },
        [&] { return p.EmitRedDrips(&at, &speed, 20); },
        [&] { return p.EmitTintedDrips(&at, &speed, &colour, 20); },
        [&] { return p.EmitSmokeTrail(&at, &speed, 20); },
        [&] { return p.EmitSparkleRing(&at, &speed, 20); },
        [&] { return p.EmitSparkleRingSpread(&at, &speed, 20); },
        [&] { return p.EmitBubbleTrail(&at, &speed, 20); },
        [&] { return p.EmitTorus(&at, &way, 2.0, 4.0, 0.001, 0.002); },
        [&] { return p.EmitStreakFan(&at, 1.0, 0.0, &colour); },
        [&] { return p.EmitWhirlwind(&at, 1000); },
        [&] { return p.EmitWhirlpool(&at, 1000); },
        [&] { return p.EmitTrailSparks(&at, &speed, 20); },
        [&] { return p.EmitCircleSwirl(&at, &colour); },
        [&] { return p.EmitImplosion(&at, &colour); },
        [&] { return p.EmitFallingGlitter(&at); },
        [&] { return p.EmitGlitterOnObject(&object, &colour); },
        [&] { return p.EmitBeamSparks(&at, &way, 0, 40); },
        [&] { return p.EmitDroplets(&at, &colour, 20); },
        [&] { return p.EmitRedSpatter(&at); },
    };
    const auto& emit = slots[static_cast<size_t>(state.range(0))];
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, bursts would pile up and later iterations would measure a pool that is
        // already full.
        p.Clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(emit());
    }
    // One more burst into an empty pool, off the clock, makes the counter report the particles of
    // a single call.
    p.Clear();
    emit();
    state.counters["particles"] = p.LiveCount();
}
// DenseRange includes both ends, so 0 to 36 covers the 37 entries. The upper bound must change
// with the list.
BENCHMARK(BM_EmitterBurst)->DenseRange(0, 36)->ArgName("slot")->Unit(benchmark::kMicrosecond);

} // namespace
