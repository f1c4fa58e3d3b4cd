// A scenario file through tvxscenario into a saved game, and that saved game
// run by tvx5 --load (the room built from it, Init with 1) and loaded in
// process with the scenario's game state and state block; a scenario file
// that does not fit is refused with its line.
#include "tests/scenes/bench/KzRoomBench.h"

#include "game/frame/KzFile.h"
#include "platform/files/PlatFileSystem.h"
#include "tests/platform/TestProcess.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The scenario tool and the game run as child processes, and every path they use lies under
// host.dir, so a test works on its own install and its own saves.
class Tvx5Scenario : public KzRoomBench {
protected:
    void SetUp() override {
        KzRoomBench::SetUp();
        InstallModule(TVX_TEST_MODULE, 250);
    }
    TestRun Write(const std::string& file, const std::string& name) {
        return RunTestProgram({TestProgram("tvxscenario"), "--data", Data(), file, name}, -1, Env());
    }
    std::string Data() const { return host.dir / "install"; }
    std::vector<std::string> Env() const { return {"XDG_DATA_HOME=" + (host.dir / "xdg")}; }
    // For Bench this gives host.dir/xdg/tvx5/Saved Games/Bench.SAV. The xdg part must match the
    // data home Env passes to the child, or the tests look in the wrong folder.
    std::string Written(const std::string& name) const {
        return host.dir / ("xdg/tvx5/Saved Games/" + name + ".SAV");
    }
};

std::vector<std::string> iLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST_F(Tvx5Scenario, TheSavedGameOfAScenarioFileRunsFromTvx5Load) {
    const TestRun written = Write(std::string(TVX_BENCH_DATA) + "/test-room.scenario", "Bench");
    ASSERT_EQ(written.status, 0) << written.output;
    // The tool's output names the same options that the run below passes by hand.
    EXPECT_NE(written.output.find("--load Bench --previous-room 210"), std::string::npos) << written.output;

    const std::string trace = host.dir / "trace.txt";
    const TestRun run =
        RunTestProgram({TestProgram("tvx5"), "--headless", "--data", Data(), "--load", "Bench",
                        "--previous-room", "210", "--trace", trace, "--frames", "10"},
                       -1, Env());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = iLines(trace);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "room 250");
    // Init(1) directly after the state block is read marks a restore; a fresh entry would show as
    // Init(0), which the next check rules out.
    EXPECT_NE(run.output.find("GetStateBlock();\nInit(1);"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Init(0);"), std::string::npos) << run.output;

    // The same file in process holds the scenario.
    const std::string into = PlatFileSystem::Current().PathForWrite("Saved Games\\Bench.SAV");
    // The child wrote under its own data home, while Open below resolves names through this
    // process's file system, so the save is first copied to where Open looks.
    std::filesystem::copy_file(Written("Bench"), into);
    KzFile file;
    ASSERT_EQ(file.Open("Saved Games\\Bench.SAV", 0, 0), 0);
    ASSERT_EQ(game->LoadGame(file), 0) << game->saves.LastError();
    ASSERT_EQ(RoomNumber(), 250);
    EXPECT_EQ(State().day, 3);
    EXPECT_EQ(State().difficulty, 80);
    EXPECT_TRUE(Flag(12));
    EXPECT_FALSE(Flag(140));
    EXPECT_EQ(Money(), 120);
    EXPECT_EQ(Count(101110), 1);
    EXPECT_EQ(Count(101143), 3);
    const std::vector<uint8_t> block = RoomState();
    // Must stop the test here: with fewer than 8 bytes, begin() + 8 below would run past the end.
    ASSERT_GE(block.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 8),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 0}));
}

TEST_F(Tvx5Scenario, AScenarioThatDoesNotFitIsRefusedWithItsLineAndNothingIsWritten) {
    const std::string file = host.dir / "bad.scenario";
    std::ofstream(file) << "room 250\nflag 900\n";
    const TestRun run = Write(file, "Bad");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("line 2: flag takes"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(Written("Bad")));
    EXPECT_EQ(Write(host.dir / "missing.scenario", "Bad").status, 1);
}
