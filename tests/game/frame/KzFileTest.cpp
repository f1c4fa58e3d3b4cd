/*
 * Exercises KzFile on real files in a scratch folder with separate install and user roots. The
 * fixture puts one small pack into the install root; the tests read it through a window, write a
 * new file into the user root and try opens that must be refused. Open, SetWindow, Read and Write
 * answer 0 for success and 1 for failure, while Seek answers the new position or -1.
 */
#include "game/frame/KzFile.h"

#include "platform/files/PlatFileSystem.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class KzFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "install/DATA");
        // A 6-byte header and two entries of 12 bytes: resource-one at offset 6, resource-two at
        // 18, 30 bytes in all. The tests ask for PACK.SPK, so the lookup must ignore case.
        std::ofstream(dir / "install/DATA/Pack.spk", std::ios::binary) << "HEADERresource-oneresource-two";
        PlatFileSystem::Current().SetInstallRoot(dir / "install");
        PlatFileSystem::Current().SetUserRoot(dir / "user");
    }
    ScratchFolder dir;
};

TEST_F(KzFileTest, WindowReadsAsAFileOfItsOwn) {
    KzFile file;
    ASSERT_EQ(file.Open("DATA\\PACK.SPK", 0, 0), 0);
    ASSERT_EQ(file.SetWindow(6, 12), 0);
    EXPECT_EQ(file.Length(), 12);
    EXPECT_EQ(file.Tell(), 0);
    char buf[13] = {};
    ASSERT_EQ(file.Read(12, buf), 0);
    EXPECT_STREQ(buf, "resource-one");
    EXPECT_EQ(file.Read(1, buf), 1); // the end of the resource, not the next one
    // Counted from the end of the window, not of the file: 12 - 3 = 9.
    EXPECT_EQ(file.Seek(-3, 2), 9);
    ASSERT_EQ(file.Read(3, buf), 0);
    EXPECT_EQ(std::string(buf, 3), "one");
    // Targets outside 0 to 12 are refused and leave the position where the last read ended.
    EXPECT_EQ(file.Seek(13, 0), -1);
    EXPECT_EQ(file.Seek(-1, 0), -1);
    EXPECT_EQ(file.Tell(), 12);
    EXPECT_EQ(file.Seek(0, 0), 0);
    EXPECT_EQ(file.Read(13, buf), 1);
    EXPECT_EQ(file.Tell(), 0); // a failed read moves nothing
}

TEST_F(KzFileTest, WindowOutsideTheFileIsRefused) {
    KzFile file;
    ASSERT_EQ(file.Open("DATA\\PACK.SPK", 0, 0), 0);
    // 20 + 100 runs past the 30 bytes. A refused window changes nothing, so the length is still
    // the whole file's.
    EXPECT_EQ(file.SetWindow(20, 100), 1);
    EXPECT_EQ(file.SetWindow(-1, 2), 1);
    EXPECT_EQ(file.SetWindow(0, -2), 1);
    EXPECT_EQ(file.Length(), 30);
}

TEST_F(KzFileTest, CreateWritesIntoTheUserRootOnly) {
    KzFile file;
    ASSERT_EQ(file.Open("DATA\\Autosave.KZ5", 1, 1), 0);
    EXPECT_EQ(file.Write(4, "KZ5P"), 0);
    file.Close();
    EXPECT_TRUE(std::filesystem::exists(dir / "user/DATA/Autosave.KZ5"));
    EXPECT_FALSE(std::filesystem::exists(dir / "install/DATA/Autosave.KZ5"));
    ASSERT_EQ(file.Open("DATA\\autosave.kz5", 0, 0), 0);
    char buf[4];
    EXPECT_EQ(file.Read(4, buf), 0);
    EXPECT_EQ(file.Write(1, "x"), 1); // opened for reading
}

TEST_F(KzFileTest, MissingAndUnsafePathsDoNotOpen) {
    KzFile file;
    EXPECT_EQ(file.Open("DATA\\NONE.SPK", 0, 0), 1);
    // This path leads to a file that exists, so only the step upwards can be what gets it refused.
    EXPECT_EQ(file.Open("..\\install\\DATA\\Pack.spk", 0, 0), 1);
    EXPECT_EQ(file.Open(nullptr, 0, 0), 1);
    EXPECT_FALSE(file.IsOpen());
    char buf[1];
    EXPECT_EQ(file.Read(1, buf), 1);
    EXPECT_EQ(file.Seek(0, 0), -1);
}

} // namespace
