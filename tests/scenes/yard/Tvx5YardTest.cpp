// tvx5 as a room's checker runs it: a headless new game in the yard
// (--room 250) with a trace and an input script that clicks its hot spots
// and waits on what the room says, sets and asks for; the network flag and
// the previous room of the start options.
#include "tests/platform/TestFolder.h"
#include "tests/platform/TestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The window and the door of the yard's first view, as the hero stands at
// entry point 0.
constexpr int kWindowX = 504;
constexpr int kWindowY = 298;
constexpr int kDoorX = 354;
constexpr int kDoorY = 289;

std::string iClick(int frame, int x, int y) {
    std::ostringstream out;
    out << frame << " mouse-move " << x << ' ' << y << '\n'
        << frame + 1 << " mouse-down " << x << ' ' << y << " left\n"
        << frame + 2 << " mouse-up " << x << ' ' << y << '\n';
    return out.str();
}

class Tvx5Yard : public ::testing::Test {
protected:
    TestRun Run(const std::string& script, std::vector<std::string> options = {}) {
        std::ofstream(dir / "input.txt") << script;
        std::vector<std::string> argv = {
            TestProgram("tvx5"), "--headless",      "--data",  TVX_YARD_DATA_DIR, "--room",   "250",
            "--trace",           dir / "trace.txt", "--input", dir / "input.txt", "--frames", "20000"};
        argv.insert(argv.end(), options.begin(), options.end());
        return RunTestProgram(argv, -1, {"XDG_DATA_HOME=" + (dir / "xdg")});
    }
    std::vector<std::string> Trace() const {
        std::ifstream in(dir / "trace.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // The position of a line in the trace (its end when absent).
    size_t At(const std::vector<std::string>& lines, const std::string& line) const {
        return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }

    ScratchFolder dir;
};

} // namespace

TEST_F(Tvx5Yard, AScriptClicksTheYardAndWaitsOnWhatItSaysSetsAndAsksFor) {
    // The window: a line said and the yard's flag set. Once the line has
    // been said, the door: room 200, which has no module, is refused.
    const std::string script = iClick(10, kWindowX, kWindowY) + "13 wait 20000 say 998 12 4 0 1\n" +
                               "13 wait 20000 flag 700 1\n" + iClick(150, kDoorX, kDoorY) +
                               "153 wait 20000 refused 200\n" + "154 quit\n";
    const TestRun run = Run(script);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = Trace();
    const size_t room = At(lines, "room 250");
    const size_t said = At(lines, "say 998 12 4 0 1");
    const size_t flag = At(lines, "flag 700 1");
    const size_t refused = At(lines, "refused 200");
    ASSERT_LT(refused, lines.size());
    EXPECT_LT(room, said);
    EXPECT_LT(said, flag) << "flags are compared at the frame's end";
    EXPECT_LT(flag, refused);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "room 250"), 1) << "the yard stays shown";
}

TEST_F(Tvx5Yard, AWaitThatIsNotMetEndsTheRunWithItsLine) {
    const TestRun run = Run(iClick(10, kWindowX, kWindowY) + "13 wait 300 flag 701 1\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.output.find("flag 701 1"), std::string::npos) << run.output;
}

TEST_F(Tvx5Yard, TheNetworkFlagOfTheStartOptionsTakesTheRoomsNetworkPath) {
    // In a network game the yard's door leads into the player's own bedroom.
    const TestRun run =
        Run(iClick(10, kDoorX, kDoorY) + "13 wait 20000 room 260\n14 quit\n", {"--network-game"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = Trace();
    EXPECT_LT(At(lines, "room 250"), At(lines, "room 260"));
}

TEST_F(Tvx5Yard, APreviousRoomOutsideTheGameIsRefusedBeforeTheStart) {
    for (const char* room : {"201", "-1", "x", "10000"}) {
        const TestRun run = Run("1 quit\n", {"--previous-room", room});
        EXPECT_EQ(run.status, 2) << room;
        EXPECT_NE(run.output.find("--previous-room takes a room of the game"), std::string::npos)
            << run.output;
    }
    EXPECT_EQ(Run("1 quit\n", {"--previous-room", "210"}).status, 0);
}
