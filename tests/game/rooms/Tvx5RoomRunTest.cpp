// tvx5 as a player runs it, headless: a new game in the start room with the
// test yard's room and the test module as the room's module, a click on the
// floor, and the frames it dumps, which must show the room's background with
// the hero in it.
#include "game/rooms/host/KzRoomView.h"

#include "platform/display/PlatPng.h"
#include "platform/files/PlatFile.h"
#include "tests/platform/TestFolder.h"
#include "tests/platform/TestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

constexpr int kViewHeight = 416;

// What a dumped frame shows of the room: how many play-area pixels have a
// colour of the room's palette, how many are neither that nor black (the
// hero), and the middle column of the door's colour.
struct iFrame {
    int room = 0;
    int other = 0;
    double doorColumn = 0.0;
};

class Tvx5RoomRun : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string data = TVX_SAMPLE_DATA_DIR;
        std::filesystem::copy(data, dir / "data", std::filesystem::copy_options::recursive);
        // The test yard's rooms stand in for the start room's (its package
        // sorts before the sample set's), and the test module for its module.
        const std::string yard = TVX_YARD_DATA_DIR;
        std::filesystem::copy_file(yard + "/DATA/0YARD.SPK", dir / "data/DATA/0YARD.SPK",
                                   std::filesystem::copy_options::overwrite_existing);
        const std::string module = dir / "data/WDATA/ROOMS/STAGE250.DLL";
        std::filesystem::copy_file(TVX_TEST_MODULE, module,
                                   std::filesystem::copy_options::overwrite_existing);
        std::vector<uint8_t> camera;
        ASSERT_TRUE(PlatReadWholeFile(yard + "/DATA/CAM/002500.CAM", camera));
        KzCameraRecord record;
        std::string error;
        ASSERT_TRUE(KzParseCameraRecord(camera.data(), camera.size(), record, error)) << error;
        // Colours as the PNG holds them: 5-6-5 widened to 8 bits per channel.
        uint16_t packed[256];
        KzPackPalette(record.palette, 0, packed);
        for (int i = 0; i < 256; ++i) {
            palette.insert(iWiden(packed[i]));
        }
        door = iWiden(packed[3 * 32 + 31]);
    }

    static uint32_t iWiden(uint16_t p) {
        const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
        return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }

    TestRun Run(int frames, const std::string& png, const std::string& script) {
        std::ofstream(dir / "input.txt") << script;
        return RunTestProgram({TestProgram("tvx5"), "--headless", "--data", dir / "data", "--room", "250",
                               "--frames", std::to_string(frames), "--input", dir / "input.txt",
                               "--dump-frame", dir / png},
                              -1, {"XDG_DATA_HOME=" + (dir / "xdg")});
    }

    iFrame Read(const std::string& png) {
        std::vector<uint32_t> rgb;
        int w = 0, h = 0;
        iFrame f;
        EXPECT_TRUE(PlatReadPng(dir / png, rgb, w, h));
        if (w != 640 || h != 480) {
            ADD_FAILURE() << "a frame of " << w << " x " << h;
            return f;
        }
        double doorSum = 0.0;
        int doorCount = 0;
        for (int y = 0; y < kViewHeight; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t c = rgb[static_cast<size_t>(y) * w + x] & 0xFFFFFF;
                if (palette.count(c) != 0) {
                    ++f.room;
                } else if (c != 0) {
                    ++f.other;
                }
                if (c == door) {
                    doorSum += x;
                    ++doorCount;
                }
            }
        }
        f.doorColumn = doorCount > 0 ? doorSum / doorCount : -1.0;
        return f;
    }

    ScratchFolder dir;
    std::set<uint32_t> palette;
    uint32_t door = 0;
};

TEST_F(Tvx5RoomRun, ANewGameShowsTheStartRoomWithTheHeroWhoWalksWhereTheFloorIsClicked) {
    const std::string click = "5 mouse-move 520 390\n6 mouse-down 520 390\n7 mouse-up 520 390\n";
    const TestRun before = Run(5, "before.png", click);
    ASSERT_EQ(before.status, 0) << before.output;
    const TestRun after = Run(200, "after.png", click);
    ASSERT_EQ(after.status, 0) << after.output;

    const iFrame a = Read("before.png");
    const iFrame b = Read("after.png");
    for (const iFrame& f : {a, b}) {
        EXPECT_GT(f.room, 640 * kViewHeight * 9 / 10) << "the room's background fills the play area";
        EXPECT_GT(f.other, 300) << "the hero is drawn over it";
        EXPECT_LT(f.other, 5000);
    }
    // The hero walked to the right and the view turned after him: the door
    // moved to the left.
    ASSERT_GT(a.doorColumn, 0.0);
    ASSERT_GT(b.doorColumn, 0.0);
    EXPECT_LT(b.doorColumn, a.doorColumn - 60.0);
}

TEST_F(Tvx5RoomRun, ANewGameFromTheStartScreenEndsWithTheHeroInTheStartRoom) {
    // Enter on the start screen, Play in hero creation, Yes to its question
    // about the points left.
    std::ofstream(dir / "input.txt")
        << "60 key-down Enter\n61 key-up Enter\n"
           "80 mouse-move 487 383\n81 mouse-down 487 383\n82 mouse-up 487 383\n"
           "100 mouse-move 325 289\n101 mouse-down 325 289\n102 mouse-up 325 289\n";
    const TestRun run =
        RunTestProgram({TestProgram("tvx5"), "--headless", "--data", dir / "data", "--frames", "160",
                        "--input", dir / "input.txt", "--dump-frame", dir / "start.png"},
                       -1, {"XDG_DATA_HOME=" + (dir / "xdg")});
    ASSERT_EQ(run.status, 0) << run.output;
    const iFrame f = Read("start.png");
    EXPECT_GT(f.room, 640 * kViewHeight * 9 / 10) << "the start room fills the play area";
    EXPECT_GT(f.other, 300) << "with the hero in it";
    EXPECT_GT(f.doorColumn, 0.0);
}

TEST_F(Tvx5RoomRun, ARoomWithoutAModuleOnDiskEndsWithTheRoomLoadFailure) {
    std::filesystem::remove(dir / "data/WDATA/ROOMS/STAGE250.DLL");
    // A module of that name in the user's own folder is never loaded.
    std::filesystem::create_directories(dir / "xdg/tvx5/WDATA/ROOMS");
    std::filesystem::copy_file(TVX_TEST_MODULE, dir / "xdg/tvx5/WDATA/ROOMS/STAGE250.DLL");
    const TestRun run = Run(5, "none.png", "");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("Room load failed."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("STAGE250.DLL"), std::string::npos) << run.output;
}

TEST_F(Tvx5RoomRun, ASavedGameThatIsNotThereEndsTheRunWithItsName) {
    const TestRun run = RunTestProgram(
        {TestProgram("tvx5"), "--headless", "--data", dir / "data", "--load", "Nowhere", "--frames", "5"}, -1,
        {"XDG_DATA_HOME=" + (dir / "xdg")});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("Saved game not loaded."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Nowhere.SAV"), std::string::npos) << run.output;
}

} // namespace
