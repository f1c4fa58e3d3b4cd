// tvx5 itself, headless, in one room (tvx5 --room N on the sample data set):
// an input script clicks a hot spot of the room's first view and waits on
// the line the click says. The click's point is found on the room bench
// from the same data, as the completeness run finds it: the point of the
// view showing the hot spot nearest the middle of what it shows of it.
#pragma once

#include "game/frame/KzGame.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/world/KzRoomHost.h"
#include "tests/platform/TestFolder.h"
#include "tests/platform/TestProcess.h"
#include "tests/scenes/bench/KzRoomBench.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct KzSpotRun {
    int32_t room;
    int32_t noun;
    std::string said; // the say line waited on
    int32_t clickFrame = 60;
};

// The frame pixel of the hot spot nearest its middle in the view the game
// shows; false when the view does not show it.
inline bool KzSpotPoint(const KzGame& game, int32_t noun, KzPoint& point) {
    KzRoomView* shown = game.roomHost != nullptr ? game.roomHost->currentView : nullptr;
    KzPoint in{};
    if (shown == nullptr || !shown->HotSpotPoint(noun, in)) {
        return false;
    }
    point = KzPoint{in.x + game.viewRect.left, in.y + game.viewRect.top};
    return true;
}

// Runs tvx5 on the sample data in the room with the input script and checks
// that the line is traced after the room's entry.
inline void KzRunRoomScript(int32_t room, const std::string& script, const std::string& said,
                            const std::string& dataDir) {
    ScratchFolder dir;
    std::ofstream(dir / "input.txt") << script;
    const std::vector<std::string> argv = {
        TestProgram("tvx5"),  "--headless", "--data",          dataDir,   "--room",
        std::to_string(room), "--trace",    dir / "trace.txt", "--input", dir / "input.txt",
        "--frames",           "20000"};
    const TestRun result = RunTestProgram(argv, -1, {"XDG_DATA_HOME=" + (dir / "xdg")});
    ASSERT_EQ(result.status, 0) << script << result.output;
    std::ifstream in(dir / "trace.txt");
    bool entered = false;
    bool found = false;
    std::string lines;
    for (std::string line; std::getline(in, line);) {
        entered = entered || line == "room " + std::to_string(room);
        found = found || (entered && line == said);
        lines += line + "\n";
    }
    EXPECT_TRUE(found) << "the line after the room's entry\n" << script << lines;
}

// The input steps of a left click at a point from a frame on.
inline std::string KzClickSteps(int32_t frame, const KzPoint& at) {
    std::ostringstream steps;
    steps << frame << " mouse-move " << at.x << ' ' << at.y << '\n'
          << frame + 1 << " mouse-down " << at.x << ' ' << at.y << " left\n"
          << frame + 2 << " mouse-up " << at.x << ' ' << at.y << '\n';
    return steps.str();
}

// A click on the hot spot at its point at the run's click frame, then the
// wait for its line.
inline void KzRunSpotClick(const KzSpotRun& run, const KzPoint& at, const std::string& dataDir) {
    std::ostringstream script;
    script << KzClickSteps(run.clickFrame, at) << run.clickFrame + 3 << " wait 20000 " << run.said << '\n'
           << run.clickFrame + 4 << " quit\n";
    KzRunRoomScript(run.room, script.str(), run.said, dataDir);
}
