// Sprite blits of each frame encoding, blended and shaded blits, and the
// drawing of a whole page of widgets, on the headless display (5-6-5).
#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/KzSurface.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceWiring.h"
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

} // namespace
