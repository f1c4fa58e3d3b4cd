#include "platform/files/PlatFile.h"

#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace {

TEST(PlatFile, CreateWriteSeekRead) {
    ScratchFolder dir;
    PlatFile file;
    ASSERT_TRUE(file.Open(dir / "a.bin", PlatOpenMode::Create));
    ASSERT_TRUE(file.Write("abcdef", 6));
    EXPECT_EQ(file.Size(), 6);
    EXPECT_EQ(file.Seek(-2, 2), 4);
    char buf[8] = {};
    EXPECT_EQ(file.Read(buf, 8), 2);
    EXPECT_STREQ(buf, "ef");
    EXPECT_EQ(file.Seek(-1, 0), -1);
    EXPECT_EQ(file.Tell(), 6);
    EXPECT_EQ(file.Seek(1, 7), -1);
}

TEST(PlatFile, ReadOnlyRefusesWritesAndFoldersDoNotOpen) {
    ScratchFolder dir;
    std::ofstream(dir / "r.bin") << "x";
    PlatFile file;
    ASSERT_TRUE(file.Open(dir / "r.bin", PlatOpenMode::Read));
    EXPECT_FALSE(file.Write("y", 1));
    EXPECT_FALSE(file.Open(dir.Str(), PlatOpenMode::Read));
    EXPECT_FALSE(file.Open(dir / "missing", PlatOpenMode::Read));
    EXPECT_FALSE(file.IsOpen());
}

TEST(PlatFile, PipeInPlaceOfAFileIsRefusedWithoutBlocking) {
    ScratchFolder dir;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    PlatFile file;
    EXPECT_FALSE(file.Open(dir / "pipe", PlatOpenMode::Read));
    std::vector<uint8_t> data;
    EXPECT_FALSE(PlatReadWholeFile(dir / "pipe", data));
}

TEST(PlatFile, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    ScratchFolder dir;
    const std::string path = dir / "p.bin";
    std::ofstream(path) << "old contents";
    ASSERT_TRUE(PlatWriteFileAtomically(path, "new", 3));
    std::vector<uint8_t> data;
    ASSERT_TRUE(PlatReadWholeFile(path, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "new");
    EXPECT_FALSE(PlatFileExists(path + ".tmp"));
}

TEST(PlatFile, AtomicWriteIntoMissingFolderFailsCleanly) {
    ScratchFolder dir;
    EXPECT_FALSE(PlatWriteFileAtomically(dir / "no/such/p.bin", "x", 1));
}

} // namespace
