// One frame of the topic reader's reading view: the page drawn (background,
// the reading frame, 16 rows of headings and lines, the buttons) and its
// elements updated, headless (5-6-5) over the sample data set.
#include "game/frame/GameStateBlock.h"
#include "game/frame/KzGame.h"
#include "game/main/KzGameWiring.h"
#include "game/rooms/pages/KzTopicPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "platform/clock/PlatClock.h"
#include "platform/display/PlatDisplay.h"
#include "platform/files/PlatFileSystem.h"
#include "platform/input/PlatInput.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

void BM_TopicReadingFrame(benchmark::State& state) {
    const std::filesystem::path user = std::filesystem::temp_directory_path() / "tvx-room-pages-bench";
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
        game.gameState->SetFlag(394, true);
        game.gameState->SetFlag(395, true);
        KzTopicPage* page = KzTopicPage::Open();
        if (page == nullptr) {
            state.SkipWithError("the topic reader did not open");
            return;
        }
        page->ChooseCategory(0);
        page->ReadRow(1); // chapter 3, with its paragraphs
        for (auto _ : state) {
            clock.Advance(KzGame::kFrameTime);
            page->Update();
        }
        gKzInterfaceMgr->CloseAllPages();
    }
    std::filesystem::remove_all(user);
}
BENCHMARK(BM_TopicReadingFrame)->Unit(benchmark::kMicrosecond);

} // namespace
