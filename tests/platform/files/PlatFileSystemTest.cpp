/*
 * Checks how game paths with backslashes and loose case are mapped onto an install root and a user
 * root. Reads look in the user root first and then in the install root, while paths for writing
 * lie in the user root; a path that would leave its root gives an empty string. The fixture builds
 * a small install tree, and tests add user files to see them take over.
 */
#include "platform/files/PlatFileSystem.h"

#include "platform/files/PlatFile.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class PlatFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "install/WData/Rooms");
        std::filesystem::create_directories(dir / "install/data");
        std::ofstream(dir / "install/WData/Rooms/Stage210.dll") << "module";
        std::ofstream(dir / "install/WData/tvx5.prf") << "install";
        std::ofstream(dir / "install/data/A.SAV") << "a";
        files.SetInstallRoot(dir / "install");
        files.SetUserRoot(dir / "user");
    }
    ScratchFolder dir;
    PlatFileSystem files;
};

TEST_F(PlatFileSystemTest, FindsInstallFilesWithoutRegardToCase) {
    EXPECT_EQ(files.FindForRead("WDATA\\ROOMS\\STAGE210.DLL"), dir / "install/WData/Rooms/Stage210.dll");
    EXPECT_EQ(files.FindForRead("wdata/rooms/stage210.dll"), dir / "install/WData/Rooms/Stage210.dll");
    EXPECT_EQ(files.FindForRead("WDATA\\ROOMS\\STAGE999.DLL"), "");
}

TEST_F(PlatFileSystemTest, UserRootComesFirstAndTakesAllWrites) {
    // PathForWrite must also create the folders on the way, since nothing else makes user/WDATA
    // before the stream below opens its file.
    const std::string out = files.PathForWrite("WDATA\\Tvx5.PRF");
    EXPECT_EQ(out, dir / "user/WDATA/Tvx5.PRF");
    // Asking for a write path creates no file, so the read still finds the install copy.
    EXPECT_EQ(files.FindForRead("WDATA\\Tvx5.PRF"), dir / "install/WData/tvx5.prf");
    std::ofstream(out) << "user";
    EXPECT_EQ(files.FindForRead("WDATA\\Tvx5.PRF"), out);
    // an existing name keeps its case
    EXPECT_EQ(files.PathForWrite("wdata\\TVX5.prf"), out);
}

TEST_F(PlatFileSystemTest, PathsThatLeaveTheirRootAreRefused) {
    // In turn: a step above the root, the same from inside a folder, a drive letter, a control
    // character, and a path without a file name.
    for (const char* bad : {"..\\secret", "WDATA\\..\\..\\x", "C:\\x", "WDATA\\a\x01z", "WDATA\\"}) {
        EXPECT_EQ(files.PathForWrite(bad), "") << bad;
    }
    // Followed from the install root, the dots would lead back to an existing file, so the empty
    // answer means refused and not merely missed.
    EXPECT_EQ(files.FindForRead("..\\install\\WData\\tvx5.prf"), "");
    // leading separators and "." stay inside
    EXPECT_EQ(files.PathForWrite("\\.\\x.txt"), dir / "user/x.txt");
}

TEST_F(PlatFileSystemTest, ListsByPatternFromBothRootsOnce) {
    ASSERT_TRUE(files.MakeDirectory("DATA"));
    std::ofstream(dir / "user/DATA/b.sav") << "b";
    std::ofstream(dir / "user/DATA/a.sav") << "a again";
    std::ofstream(dir / "user/DATA/c.txt") << "c";
    const auto names = files.List("DATA", "*.SAV");
    // The install's A.SAV and the user's a.sav count as one name, listed in the user's spelling,
    // and c.txt fails the pattern.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "a.sav");
    EXPECT_EQ(names[1], "b.sav");
    EXPECT_TRUE(files.List("NOWHERE", "*").empty());
}

TEST_F(PlatFileSystemTest, VolumesAnswerPresentWhenTheirFolderExists) {
    // The folder may be missing when the volume is set: availability follows the disk at the time
    // of asking, without a second SetVolume.
    files.SetVolume("KZ5_GAME", dir / "cd");
    EXPECT_FALSE(files.VolumeAvailable("KZ5_GAME"));
    std::filesystem::create_directories(dir / "cd/Data");
    std::ofstream(dir / "cd/Data/x.spk") << "p";
    EXPECT_TRUE(files.VolumeAvailable("kz5_game"));
    EXPECT_EQ(files.FindOnVolume("KZ5_GAME", "DATA\\X.SPK"), dir / "cd/Data/x.spk");
    EXPECT_FALSE(files.VolumeAvailable("KZ5_INSTALL"));
}

// Without HOME and XDG_DATA_HOME the user root is still absolute (the
// account's home), never a folder relative to where the game started.
TEST(PlatFileSystem, DefaultUserRootIsAlwaysAbsolute) {
    const char* names[] = {"HOME", "XDG_DATA_HOME"};
    std::string saved[2];
    bool had[2];
    for (int i = 0; i < 2; ++i) {
        const char* value = std::getenv(names[i]);
        // Tells an unset variable from one set to nothing, so that the restore below is exact.
        had[i] = value != nullptr;
        saved[i] = value != nullptr ? value : "";
        unsetenv(names[i]);
    }
    const std::string root = PlatFileSystem::DefaultUserRoot();
    // Relative values count as if they were unset, so the second root must equal the first.
    setenv("HOME", "relative/home", 1);
    setenv("XDG_DATA_HOME", "relative/data", 1);
    const std::string ignored = PlatFileSystem::DefaultUserRoot();
    for (int i = 0; i < 2; ++i) {
        had[i] ? setenv(names[i], saved[i].c_str(), 1) : unsetenv(names[i]);
    }
    EXPECT_EQ(root.front(), '/') << root;
    EXPECT_TRUE(root.ends_with("/.local/share/tvx5")) << root;
    EXPECT_EQ(ignored, root);
}

TEST(PlatPlainName, ReducesOutsideNamesToAPlainName) {
    struct Case {
        const char* in;
        const char* out;
    };
    // What follows the last slash, backslash or colon is kept, without control and wildcard
    // characters and without spaces or dots at its ends. A name with nothing left comes back
    // empty, which callers must be ready for. The split literal keeps the b out of the hex escape.
    const Case cases[] = {
        {"Hero.CH5", "Hero.CH5"},
        {"..\\..\\etc\\passwd", "passwd"},
        {"/abs/path/x.sav", "x.sav"},
        {"C:save.sav", "save.sav"},
        {"..", ""},
        {"...", ""},
        {"a\x01"
         "b\x7f",
         "ab"},
        {" name. ", "name"},
        {"we*ird?<>|\"", "weird"},
        {"dir/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlatPlainName(c.in), c.out) << c.in;
    }
}

TEST(PlatMatchPattern, DosWildcards) {
    EXPECT_TRUE(PlatMatchPattern("*.SAV", "game1.sav"));
    EXPECT_TRUE(PlatMatchPattern("STAGE???.DLL", "stage210.dll"));
    // A question mark needs a character of its own: 21 leaves the third one unfilled.
    EXPECT_FALSE(PlatMatchPattern("STAGE???.DLL", "stage21.dll"));
    EXPECT_TRUE(PlatMatchPattern("*", "anything"));
    EXPECT_FALSE(PlatMatchPattern("*.SAV", "game1.sav.bak"));
    // The first star takes the leading xx, the second the xx between a and the final b.
    EXPECT_TRUE(PlatMatchPattern("*a*b", "xxaxxb"));
    // A star in the name does not stop the pattern's star from matching more.
    EXPECT_TRUE(PlatMatchPattern("*", "*x"));
    EXPECT_TRUE(PlatMatchPattern("*.SAV", "*a.sav"));
}

} // namespace
