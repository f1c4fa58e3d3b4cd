// tvx5 as a program: started headless on a scratch data folder, it must
// leave the expected profile and frame behind and report errors by status.
#include "platform/display/PlatPng.h"
#include "platform/files/PlatFile.h"
#include "tests/platform/TestFolder.h"
#include "tests/platform/TestProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// GoogleTest builds a fresh fixture for each test, so a test may delete or overwrite files under
// dir without affecting the next one.
class Tvx5ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "data");
        // The temporary stream closes at the end of this statement, so the byte is on disk before
        // a program starts. Tests that need a missing configuration delete this file again.
        std::ofstream(dir / "data/Tvx5.CFG", std::ios::binary) << '\x01';
        // The resources the game needs to start (its fonts) from the sample data set.
        std::filesystem::copy(std::string(TVX_SAMPLE_DATA_DIR) + "/DATA", dir / "data/DATA",
                              std::filesystem::copy_options::recursive);
    }

    // Runs tvx5 with the arguments (headless unless the environment comes
    // first); returns its exit status.
    int Run(const std::string& args, const std::string& environment = "", bool headless = true) const {
        const char* bin = std::getenv("TVX_RUNTIME_DIR");
        // The shell reads the leading NAME=value words as variables for this one command, so
        // environment has to come first. Paths are wrapped in single quotes and therefore must not
        // contain one. The args follow the fixed options, and 2> truncates stderr.txt on every
        // call.
        const std::string command = environment + " XDG_DATA_HOME='" + (dir / "xdg") + "' '" +
                                    std::string(bin ? bin : ".") + "/tvx5' " +
                                    (headless ? "--headless " : "") + "--data '" + (dir / "data") + "' " +
                                    args + " 2>'" + (dir / "stderr.txt") + "'";
        // std::system returns a wait status, not an exit code. Anything but a normal exit becomes
        // -1, which can't be mistaken for the 0, 1 or 2 the tests expect.
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    // Holds the text of the latest Run only, so check it before running again. A file that can't
    // be opened yields an empty string.
    std::string Errors() const {
        std::ifstream in(dir / "stderr.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    ScratchFolder dir;
};

// The ASSERT lines leave only this helper; the calling test continues after a failure. Both sizes
// are compared before the pixels because the loop indexes b by a's length. Differing pixels are
// counted rather than stopping at the first, so the message shows how far off the picture is.
void iExpectSameImage(const std::string& got, const std::string& stored) {
    std::vector<uint32_t> a, b;
    int aw = 0, ah = 0, bw = 0, bh = 0;
    ASSERT_TRUE(PlatReadPng(got, a, aw, ah)) << got;
    ASSERT_TRUE(PlatReadPng(stored, b, bw, bh)) << stored;
    ASSERT_EQ(aw, bw);
    ASSERT_EQ(ah, bh);
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        differ += a[i] != b[i] ? 1 : 0;
    }
    EXPECT_EQ(differ, 0u) << got << " differs from " << stored;
}

TEST_F(Tvx5ProgramTest, SixtyHeadlessFramesLeaveTheDefaultProfileAndTheStartScreen) {
    for (const char* format : {"555", "565"}) {
        // Without this the second format would start with the profile the first one left, and the
        // checks below would not show that a default one is created.
        std::filesystem::remove_all(dir / "xdg");
        const std::string png = dir / (std::string("frame") + format + ".png");
        ASSERT_EQ(Run(std::string("--frames 60 --pixel-format ") + format + " --dump-frame '" + png + "'"), 0)
            << Errors();
        iExpectSameImage(png, std::string(TVX_TEST_DATA) + "/start" + format + ".png");
        std::vector<uint8_t> profile;
        ASSERT_TRUE(PlatReadWholeFile(dir / "xdg/tvx5/WDATA/Tvx5.PRF", profile));
        // Has to be an ASSERT: the indexes below, up to 58, are valid only once the size is known.
        ASSERT_EQ(profile.size(), 192u);
        EXPECT_EQ(profile[4], 18);   // version
        EXPECT_EQ(profile[12], 38);  // action 0: Up
        EXPECT_EQ(profile[58], 104); // and Pad 8
    }
}

TEST_F(Tvx5ProgramTest, StartedByTheLobbyWithTheShippedLibraryItShowsTheStartScreen) {
    // The shipped lobby library reports no lobby: the game goes on at start
    // screen 0 instead of ending.
    const std::string png = dir / "lobby.png";
    // The trailing word is a plain argument after the options. The expected picture is the same
    // one the ordinary 565 start is compared with.
    ASSERT_EQ(Run("--frames 60 --pixel-format 565 --dump-frame '" + png + "' nexa"), 0) << Errors();
    iExpectSameImage(png, std::string(TVX_TEST_DATA) + "/start565.png");
}

TEST_F(Tvx5ProgramTest, AScriptedPlayerMakesAHeroFromTheStartScreen) {
    // Enter on the start screen, the offered name replaced by a typed one,
    // a statistic raised and the next one refused its lowering.
    std::ofstream script(dir / "input.txt");
    script << "60 key-down Enter\n61 key-up Enter\n";
    int32_t frame = 62;
    // Each key takes two frames, down then up: the four presses start at 62, 64, 66 and 68,
    // leaving frame at 70 for Shift.
    for (int i = 0; i < 4; ++i, frame += 2) {
        script << frame << " key-down Bkspc\n" << frame + 1 << " key-up Bkspc\n";
    }
    script << frame << " key-down Shift\n";
    for (const char* key : {"Z", "E", "D"}) {
        // Z goes down at 71 and up at 72, E at 73 and 74, D at 75 and 76.
        script << frame + 1 << " key-down " << key << "\n" << frame + 2 << " key-up " << key << "\n";
        frame += 2;
        // Shift is released on the frame that releases Z, so only the first letter is typed with
        // it held.
        if (key[0] == 'Z') {
            script << frame << " key-up Shift\n";
        }
    }
    for (const char* key : {"Up", "Tab", "Down"}) {
        // Here frame still names D's release, 76, so it advances before writing: Up at 78, Tab at
        // 80, Down at 82. The last release is at 83, well within the 120 frames run below.
        frame += 2;
        script << frame << " key-down " << key << "\n" << frame + 1 << " key-up " << key << "\n";
    }
    // Flushes the script to disk before the program reads it.
    script.close();
    for (const char* format : {"555", "565"}) {
        std::filesystem::remove_all(dir / "xdg");
        const std::string png = dir / (std::string("hero") + format + ".png");
        ASSERT_EQ(Run("--input '" + (dir / "input.txt") + "' --frames 120 --pixel-format " + format +
                      " --dump-frame '" + png + "'"),
                  0)
            << Errors();
        iExpectSameImage(png, std::string(TVX_TEST_DATA) + "/hero" + format + ".png");
    }
}

// The single-instance lock goes with the program on every orderly end: a
// run played out, and a start refused for its missing configuration.
TEST_F(Tvx5ProgramTest, EveryOrderlyEndRemovesTheInstanceLock) {
    const std::string lock = dir / "xdg/tvx5/Tvx5Mutex.lock";
    ASSERT_EQ(Run("--frames 5"), 0) << Errors();
    // Shows that the run really used this data folder, so the missing lock below isn't just a
    // wrong path.
    EXPECT_TRUE(std::filesystem::exists(dir / "xdg/tvx5/WDATA/Tvx5.PRF"));
    EXPECT_FALSE(std::filesystem::exists(lock));
    std::filesystem::remove(dir / "data/Tvx5.CFG");
    EXPECT_EQ(Run("--frames 5"), 1);
    EXPECT_FALSE(std::filesystem::exists(lock));
}

// A window but no sound device (the audio library pointed at an empty
// configuration): the game says so in one line of its own and plays silent.
TEST_F(Tvx5ProgramTest, WithoutASoundDeviceItSaysSoOnceAndGoesOn) {
    std::ofstream(dir / "no-devices.conf") << "";
    const std::string environment =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH='" + (dir / "no-devices.conf") + "'";
    // The last argument drops --headless, so the SDL drivers named in the environment are used.
    ASSERT_EQ(Run("--frames 5", environment, false), 0) << Errors();
    const std::string errors = Errors();
    // rfind with position 0 matches only at the very start. Together with the single newline this
    // means nothing else, such as the audio library's own messages, may reach stderr.
    EXPECT_EQ(errors.rfind("tvx5: no sound device (", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

TEST_F(Tvx5ProgramTest, MissingConfigShowsItsTextAndFails) {
    std::filesystem::remove(dir / "data/Tvx5.CFG");
    EXPECT_EQ(Run("--frames 5"), 1);
    EXPECT_NE(Errors().find("Config file missing."), std::string::npos);
}

TEST_F(Tvx5ProgramTest, AMissingMessageFileEndsTheStartWithItsName) {
    // Only the copy made by SetUp is touched, not the sample data set.
    std::filesystem::remove(dir / "data/DATA/SAMPLE.SPK");
    std::filesystem::remove(dir / "data/DATA/MSG/000000.MSG");
    EXPECT_EQ(Run("--frames 5"), 1);
    // The message is expected to spell the path with backslashes, although the file on disk is
    // reached with slashes.
    EXPECT_NE(Errors().find("DATA\\MSG\\000000.MSG"), std::string::npos) << Errors();
}

TEST_F(Tvx5ProgramTest, AnInputScriptDrivesTheRunOrIsRefusedWithItsLine) {
    const std::string script = dir / "input.txt";
    std::ofstream(script) << "# close the window after a few frames\n2 key-down Esc\n3 key-up Esc\n5 quit\n";
    // No --frames here: the script's quit at frame 5 has to end the run.
    EXPECT_EQ(Run("--input '" + script + "'"), 0) << Errors();
    std::ofstream(script) << "1 key-down Esc\n2 fly\n";
    EXPECT_EQ(Run("--input '" + script + "' --frames 5"), 2);
    EXPECT_NE(Errors().find("line 2: unknown step 'fly'"), std::string::npos) << Errors();
    EXPECT_EQ(Run("--input '" + (dir / "missing.txt") + "'"), 2);
    EXPECT_NE(Errors().find("cannot read the input script"), std::string::npos) << Errors();
}

TEST_F(Tvx5ProgramTest, BadOptionsAreRefused) {
    EXPECT_EQ(Run("--frames many"), 2);
    EXPECT_EQ(Run("--pixel-format 888"), 2);
    EXPECT_EQ(Run("--no-such-option 1"), 2);
    // Run has already passed a valid --data; this second one comes last and has no value.
    EXPECT_EQ(Run("--data"), 2);
    // This value has no equals sign; the next has one with nothing before it.
    EXPECT_EQ(Run("--volume KZ5_GAME"), 2);
    EXPECT_EQ(Run("--volume =dir"), 2);
}

TEST_F(Tvx5ProgramTest, DataThatIsNoFolderIsNamed) {
    std::ofstream(dir / "plain") << "x";
    for (const std::string data : {dir / "plain", dir / "missing"}) {
        const TestRun run =
            RunTestProgram({TestProgram("tvx5"), "--headless", "--data", data, "--frames", "1"});
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(data + " is not a folder"), std::string::npos) << run.output;
        // The folder check must come before the search for the configuration, or both messages
        // would appear.
        EXPECT_EQ(run.output.find("Config file missing."), std::string::npos) << run.output;
    }
}

// A frame dump that meets a full disk leaves the old picture whole and no
// temporary file beside it.
TEST_F(Tvx5ProgramTest, FullDiskKeepsTheOldFrameDump) {
    const std::string png = dir / "dump/frame.png";
    std::filesystem::create_directories(dir / "dump");
    const std::vector<std::string> argv = {TestProgram("tvx5"), "--headless", "--data",       dir / "data",
                                           "--frames",          "1",          "--dump-frame", png};
    const std::vector<std::string> env = {"XDG_DATA_HOME=" + (dir / "xdg")};
    // An unrestricted run supplies the full size of the dump, from which the limits below are
    // derived, up to one byte short of complete.
    ASSERT_EQ(RunTestProgram(argv, -1, env).status, 0);
    const long long size = static_cast<long long>(std::filesystem::file_size(png));
    for (const long long limit : {0LL, 1LL, 57LL, size / 2, size - 1}) {
        SCOPED_TRACE(limit);
        // Restored each round, so every limit is tested against the same old content.
        std::ofstream(png) << "old frame";
        const TestRun run = RunTestProgram(argv, limit, env);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("cannot write " + png), std::string::npos) << run.output;
        std::vector<uint8_t> kept;
        ASSERT_TRUE(PlatReadWholeFile(png, kept));
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "old frame");
        // One entry means frame.png alone; the profile data goes to xdg, outside this folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "dump"), {}), 1);
    }
}

TEST_F(Tvx5ProgramTest, UnwritableDumpFileIsAnError) {
    // The arguments are well formed and only the writing fails, hence status 1 rather than the 2
    // given for bad options.
    EXPECT_EQ(Run("--frames 1 --dump-frame '" + (dir / "no/such/folder.png") + "'"), 1);
}

} // namespace
