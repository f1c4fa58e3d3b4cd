// tvx5 itself, headless, in each of the ten island modules (tvx5 --room N
// on the sample data set): an input script clicks a hot spot of the room's
// first view and waits on the line the click says. The click's point is
// worked out on the room bench from the same data, as the completeness run
// finds it: the point of the view showing the hot spot nearest its middle.
#include "tests/scenes/islands/KzIslandBench.h"

#include "game/frame/KzGame.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/world/KzRoomHost.h"
#include "tests/platform/TestFolder.h"
#include "tests/platform/TestProcess.h"

#include <fstream>
#include <sstream>

namespace {

struct iRun {
    int32_t room;
    int32_t noun;
    const char* said; // the say line waited on
    bool network;
};

void PrintTo(const iRun& run, std::ostream* out) {
    *out << run.room;
}

// The exteriors' nets and the huts' pots, which the engine answers with the
// room file's line, and Paros's boat, which the room itself answers in a
// network game.
const iRun kRuns[] = {
    {580, 40, "say 580 40 4 0 1", false}, {581, 20, "say 581 20 4 0 1", false},
    {590, 49, "say 590 16 4 1 1", true},  {591, 20, "say 591 20 4 0 1", false},
    {600, 40, "say 600 40 4 0 1", false}, {601, 20, "say 601 20 4 0 1", false},
    {610, 40, "say 610 40 4 0 1", false}, {611, 20, "say 611 20 4 0 1", false},
    {620, 40, "say 620 40 4 0 1", false}, {621, 20, "say 621 20 4 0 1", false},
};

// After a hut's entry script, which holds the hero.
constexpr int kClickFrame = 120;
constexpr int kScanStep = 2;

class Tvx5Islands : public KzIslandBench, public ::testing::WithParamInterface<iRun> {
protected:
    // The frame pixel of the hot spot nearest its middle in the view shown
    // once the room has run until the click's frame.
    bool SpotPoint(int32_t noun, KzPoint& point) {
        scenario.room = {GetParam().room, 0, 0};
        scenario.network = GetParam().network;
        Enter();
        Frames(kClickFrame);
        KzRoomView* shown = game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
        KzPoint in{};
        if (shown == nullptr || !shown->HotSpotPoint(noun, in, kScanStep)) {
            return false;
        }
        point = KzPoint{in.x + game->viewRect.left, in.y + game->viewRect.top};
        return true;
    }

    ScratchFolder dir;
};

std::string iRunName(const ::testing::TestParamInfo<iRun>& info) {
    return std::to_string(info.param.room);
}

} // namespace

TEST_P(Tvx5Islands, AClickOnAHotSpotSaysItsLine) {
    const iRun& run = GetParam();
    KzPoint at{};
    ASSERT_TRUE(SpotPoint(run.noun, at)) << "hot spot " << run.noun << " is not in sight";
    std::ostringstream script;
    script << kClickFrame << " mouse-move " << at.x << ' ' << at.y << '\n'
           << kClickFrame + 1 << " mouse-down " << at.x << ' ' << at.y << " left\n"
           << kClickFrame + 2 << " mouse-up " << at.x << ' ' << at.y << '\n'
           << kClickFrame + 3 << " wait 20000 " << run.said << '\n'
           << kClickFrame + 4 << " quit\n";
    std::ofstream(dir / "input.txt") << script.str();
    std::vector<std::string> argv = {TestProgram("tvx5"), "--headless",      "--data",
                                     TVX_SAMPLE_DATA_DIR, "--room",          std::to_string(run.room),
                                     "--trace",           dir / "trace.txt", "--input",
                                     dir / "input.txt",   "--frames",        "20000"};
    if (run.network) {
        argv.push_back("--network-game");
    }
    const TestRun result = RunTestProgram(argv, -1, {"XDG_DATA_HOME=" + (dir / "xdg")});
    ASSERT_EQ(result.status, 0) << script.str() << result.output;
    std::ifstream in(dir / "trace.txt");
    bool entered = false;
    bool said = false;
    for (std::string line; std::getline(in, line);) {
        entered = entered || line == "room " + std::to_string(run.room);
        said = said || (entered && line == run.said);
    }
    EXPECT_TRUE(said) << "the line after the room's entry";
}

INSTANTIATE_TEST_SUITE_P(Modules, Tvx5Islands, ::testing::ValuesIn(kRuns), iRunName);
