// Sprite blits of each frame encoding, blended and shaded blits, the drawing
// of a whole page of widgets, and the interface manager's work of a frame of
// play, on the headless display (5-6-5).
#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzSurface.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInterfaceWiring.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzTalker.h"
#include "game/world/KzHero.h"
#include "game/world/KzNpc.h"
#include "platform/clock/PlatClock.h"
#include "platform/display/PlatDisplay.h"
#include "platform/files/PlatFileSystem.h"
#include "platform/input/PlatInput.h"
#include "tests/game/ui/KzDemoPage.h"
#include "tools/formats/TvxPackageWriter.h"
#include "tools/formats/TvxPictureWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

constexpr int32_t kSide = 256;

// The headless game with the resource, font and interface managers over a
// folder of its own pictures, the sample data set behind it.
class Bench {
public:
    Bench() : display(PlatOpenHeadlessDisplay(PlatPixelFormat::RGB565)) {
        PlatFileSystem& files = PlatFileSystem::Current();
        files.SetInstallRoot(root.string());
        files.SetVolume("KZ5_INSTALL", TVX_SAMPLE_DATA_DIR);
        std::vector<TvxResourceItem> items;
        for (int32_t format = 0; format <= 4; ++format) {
            items.push_back(TvxResourceItem{kKzResSprite, 900 + format, "", Picture(format)});
        }
        std::string error;
        TvxWriteLooseFiles(root.string() + "/DATA", items, error);
        platform.clock = &clock;
        platform.display = display.get();
        platform.input = &input;
        KzGameHooks hooks;
        hooks.factories[kKzResourceMgr] = {KzCreateResourceMgr, KzDestroyResourceMgr};
        hooks.factories[kKzFontMgr] = {KzCreateFontMgr, KzDestroyFontMgr};
        hooks.factories[kKzSoundMgr] = {KzCreateSoundMgr, KzDestroySoundMgr};
        KzWireInterface(hooks);
        game = std::make_unique<KzGame>(platform, hooks);
        game->CreateManagers();
    }
    ~Bench() {
        game.reset();
        std::filesystem::remove_all(root);
    }

    // A 256 x 256 frame of bands: runs of 1 to 8 pixels, a tenth of them key.
    static std::vector<uint8_t> Picture(int32_t format) {
        TvxPictureDesc desc;
        desc.format = format;
        for (int i = 0; i < 256; ++i) {
            desc.palette[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 129);
        }
        TvxCelDesc cel{0, 0, kSide, kSide, 0, 0, {}};
        std::vector<uint8_t> frame;
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                const int32_t run = (x + y * 3) / (1 + (y % 8));
                frame.push_back(run % 10 == 0 ? 255 : static_cast<uint8_t>(run % 200));
                if (format == 1) {
                    frame.push_back(static_cast<uint8_t>(y));
                }
            }
        }
        cel.frames.push_back(std::move(frame));
        desc.cels.push_back(std::move(cel));
        std::vector<uint8_t> bytes;
        std::string error;
        TvxWritePicture(desc, bytes, error);
        return bytes;
    }

    std::filesystem::path root = std::filesystem::temp_directory_path() / "tvx-ui-bench";
    PlatManualClock clock{1000};
    std::unique_ptr<PlatDisplay> display;
    PlatScriptedInput input;
    KzPlatform platform;
    std::unique_ptr<KzGame> game;
};

enum class Blit { Draw, Blended, Shaded };

void BM_SpriteBlit(benchmark::State& state, int32_t format, Blit blit) {
    Bench bench;
    std::vector<uint16_t> depth(640 * 480);
    uint16_t* depthPixels = depth.data();
    KzGraphic sprite(900 + format, nullptr, &depthPixels);
    sprite.x = 100;
    sprite.y = 100;
    KzSurfaceLock lock(bench.game->surface);
    sprite.SaveBackground();
    for (auto _ : state) {
        switch (blit) {
        case Blit::Draw:
            sprite.Draw(1);
            break;
        case Blit::Blended:
            sprite.DrawBlended(0.3);
            break;
        case Blit::Shaded:
            sprite.DrawShaded(0.7);
            break;
        }
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSide * kSide,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_SpriteBlit, plain, 0, Blit::Draw);
BENCHMARK_CAPTURE(BM_SpriteBlit, plain_depth, 1, Blit::Draw);
BENCHMARK_CAPTURE(BM_SpriteBlit, rle, 2, Blit::Draw);
BENCHMARK_CAPTURE(BM_SpriteBlit, rle_keyed, 3, Blit::Draw);
BENCHMARK_CAPTURE(BM_SpriteBlit, rle_saved, 4, Blit::Draw);
BENCHMARK_CAPTURE(BM_SpriteBlit, plain_blended, 0, Blit::Blended);
BENCHMARK_CAPTURE(BM_SpriteBlit, rle_keyed_blended, 3, Blit::Blended);
BENCHMARK_CAPTURE(BM_SpriteBlit, rle_keyed_shaded, 3, Blit::Shaded);

// The demo page drawn whole: background, every widget and its texts.
void BM_DemoPageDraw(benchmark::State& state) {
    Bench bench;
    auto* page = new KzDemoPage;
    gKzInterfaceMgr->ShowPage(page, 0);
    for (auto _ : state) {
        page->Draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DemoPageDraw)->Unit(benchmark::kMicrosecond);

// One frame of the interface in play: the icon bar with three gauges, nine
// quick slots with one pulsing, compass and clock, two talkers (one speaking
// with its lip-sync track) and a narration box, in the framed layout (drawn
// once, then kept) and the full-width one (drawn over the room every frame).
void BM_InterfaceFrame(benchmark::State& state) {
    Bench bench;
    KzGame& game = *bench.game;
    game.SetViewSize(static_cast<int32_t>(state.range(0)), 0);
    KzHero hero(1, 10, "Bench");
    for (int32_t& v : hero.stats.value) {
        v = 300;
    }
    game.hero = &hero;
    gKzInterfaceMgr->compassShown = 1;
    const int32_t items[] = {101101, 101104, 101108, 101110, 101114, 101116, 101143, 101173, 101191};
    for (const int32_t item : items) {
        gKzInventoryMgr->Add(item, 3, 0);
    }
    gKzInterfaceMgr->ActivatePanel();
    gKzInterfaceMgr->quickSlotPulse[2].Set(
        1.0, 3.0, 0.012, KzValueAnimator::kRun | KzValueAnimator::kPingPong | KzValueAnimator::kLoop);
    KzNpc keeper(2, 1, "Gatekeeper");
    KzNpc clerk(3, 1, "Clerk");
    keeper.modelNumber = 103;
    clerk.modelNumber = 104;
    keeper.gaugeCount = clerk.gaugeCount = 2;
    auto* speaking = new KzTalker(&keeper, 0);
    new KzTalker(&clerk, 2);
    gKzInterfaceMgr->ShowNarration("The gatekeeper looks you up and down, then turns to his clerk and asks "
                                   "whether your name is in the book.",
                                   KzVector{1, 1, 1});
    game.frameTime = 20;
    game.frameTimeD = 20.0;
    for (auto _ : state) {
        if (!speaking->HasTrack()) {
            speaking->Speak("s6y00308.011");
        }
        gKzInterfaceMgr->Update();
        benchmark::ClobberMemory();
    }
    gKzInterfaceMgr->ClearTalkers(1);
}
BENCHMARK(BM_InterfaceFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
