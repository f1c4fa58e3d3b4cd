// tvx5 itself, headless, in the inn, the bedroom and the guild (tvx5 --room
// N on the sample data set): an input script clicks a hot spot of the
// room's first view once the room's entry has let the hero go, and waits on
// the line the click says. The click's point is worked out on the room bench
// from the same data: the point of the view showing the hot spot nearest its
// middle.
#include "tests/scenes/city/KzCityRoomBench.h"
#include "tests/scenes/city/common/KzSpotRun.h"

#include "game/frame/KzGame.h"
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
    int clickFrame; // after the entry's own script
    // A line that the first click's walk brings (a greeting that stops the
    // hero on the way) and after which the hot spot is clicked again.
    const char* interrupted = nullptr;
};

// Frames from the interrupting line to the second click: the line is over.
constexpr int kAfterInterruption = 400;

void PrintTo(const iRun& run, std::ostream* out) {
    *out << run.room;
}

// Hot spots the first view shows where the hero stands, which the engine
// answers with the room's own lines: the inn's fireplace (in a network game,
// where nobody greets the hero), the bedroom's window beside the door once
// the hero has walked in, the guild's table (the walk there crosses the line
// where the guildmaster greets and stops the hero, so it takes two clicks).
const iRun kRuns[] = {
    {250, 20, "say 255 20 4 0 1", true, 60},
    {260, 6, "say 260 6 4 0 1", false, 400},
    {280, 5, "say 285 5 4 0 1", false, 300, "say 280 1 8 1 1"},
};

class Tvx5InnRooms : public KzCityRoomBench, public ::testing::WithParamInterface<iRun> {
protected:
    // The frame pixel of the hot spot nearest its middle in the view shown
    // once the room has run until the click's frame.
    bool SpotPoint(int32_t noun, KzPoint& point) {
        scenario.room = {GetParam().room, 0, 0};
        scenario.network = GetParam().network;
        Enter();
        Frames(GetParam().clickFrame);
        return KzSpotPoint(*game, noun, point);
    }

    ScratchFolder dir;
};

std::string iRunName(const ::testing::TestParamInfo<iRun>& info) {
    return std::to_string(info.param.room);
}

} // namespace

TEST_P(Tvx5InnRooms, AClickOnAHotSpotSaysItsLine) {
    const iRun& run = GetParam();
    KzPoint at{};
    ASSERT_TRUE(SpotPoint(run.noun, at)) << "hot spot " << run.noun << " is not in sight";
    const int frame = run.clickFrame;
    std::ostringstream script;
    const auto click = [&](int at0) {
        script << at0 << " mouse-move " << at.x << ' ' << at.y << '\n'
               << at0 + 1 << " mouse-down " << at.x << ' ' << at.y << " left\n"
               << at0 + 2 << " mouse-up " << at.x << ' ' << at.y << '\n';
    };
    click(frame);
    int next = frame + 3;
    if (run.interrupted != nullptr) {
        script << next << " wait 20000 " << run.interrupted << '\n';
        click(next + kAfterInterruption);
        next += kAfterInterruption + 3;
    }
    script << next << " wait 20000 " << run.said << '\n' << next + 1 << " quit\n";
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

INSTANTIATE_TEST_SUITE_P(Rooms, Tvx5InnRooms, ::testing::ValuesIn(kRuns), iRunName);
