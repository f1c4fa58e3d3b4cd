/*
 * Checks the file object, whole-file reads and atomic writes on real files in a scratch folder.
 * Reads and writes pass through a descriptor layer where a test can plant a fault at a chosen
 * call; the fault is state outside the file object, so it has to be cleared afterwards. An atomic
 * write is held to two outcomes: the new contents in place, or the old ones untouched.
 */
#include "platform/files/PlatFile.h"

#include "platform/fdio/PlatFd.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {

TEST(PlatFile, CreateWriteSeekRead) {
    ScratchFolder dir;
    PlatFile file;
    ASSERT_TRUE(file.Open(dir / "a.bin", PlatOpenMode::Create));
    ASSERT_TRUE(file.Write("abcdef", 6));
    EXPECT_EQ(file.Size(), 6);
    // Origin 2 counts from the end: 6 - 2 = 4, which leaves two bytes for a read that asks for
    // eight.
    EXPECT_EQ(file.Seek(-2, 2), 4);
    char buf[8] = {};
    EXPECT_EQ(file.Read(buf, 8), 2);
    EXPECT_STREQ(buf, "ef");
    // A refused seek answers -1 and leaves the position at 6, where the read ended. An unknown
    // origin such as 7 is refused as well.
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
    // A failed Open also gives up the file held before, so the object ends closed although r.bin
    // was open.
    EXPECT_FALSE(file.Open(dir.Str(), PlatOpenMode::Read));
    EXPECT_FALSE(file.Open(dir / "missing", PlatOpenMode::Read));
    EXPECT_FALSE(file.IsOpen());
}

TEST(PlatFile, PipeInPlaceOfAFileIsRefusedWithoutBlocking) {
    ScratchFolder dir;
    // A plain blocking open of a fifo for reading waits for a writer, and as none comes here it
    // would hang the test.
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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Str()), {}),
              1); // no temporary file stays
}

// Whatever is planted at the target or at a guessable temporary name is
// never written through: a link is replaced, a device or folder is refused.
TEST(PlatFile, AtomicWriteNeverWritesThroughWhatIsPlanted) {
    ScratchFolder dir;
    const std::string outside = dir / "outside.bin";
    std::ofstream(outside) << "precious";
    const std::string path = dir / "p.bin";
    // The most obvious temporary name leads to another file. The write must neither follow the
    // link nor fail because of it.
    std::filesystem::create_symlink(outside, path + ".tmp");
    ASSERT_TRUE(PlatWriteFileAtomically(path, "one", 3));
    std::filesystem::remove(path);
    // Now the target itself is a link. Writing through it would change outside.bin, so the link
    // has to give way to a regular file.
    std::filesystem::create_symlink(outside, path);
    ASSERT_TRUE(PlatWriteFileAtomically(path, "two", 3));
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    std::vector<uint8_t> data;
    ASSERT_TRUE(PlatReadWholeFile(outside, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "precious");

    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    EXPECT_FALSE(PlatWriteFileAtomically(dir / "pipe", "x", 1));
    std::filesystem::create_directory(dir / "folder");
    EXPECT_FALSE(PlatWriteFileAtomically(dir / "folder", "x", 1));
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

// Each write failing in turn (once, for good, or half-done) leaves the old
// file whole and nothing beside it.
TEST(PlatFile, AtomicWriteThatFailsLeavesTheOldFileAndNoTemporary) {
    ScratchFolder dir;
    const std::string path = dir / "p.bin";
    std::ofstream(path) << "old contents";
    const std::string big(3 * 1024 * 1024, 'n');
    for (const PlatFaultMode mode : {PlatFaultMode::Transient, PlatFaultMode::Persistent}) {
        for (const bool shortWrite : {false, true}) {
            // With no calls skipped the first write is hit. The four rounds pair both modes with a
            // full failure and with a short write.
            PlatFd_InjectFault(PlatIoKind::Write, 0, mode, shortWrite);
            EXPECT_FALSE(PlatWriteFileAtomically(path, big.data(), static_cast<int64_t>(big.size())));
            // A persistent fault left in place would reach into the next round and later tests.
            EXPECT_TRUE(PlatFd_ClearFault());
            std::vector<uint8_t> data;
            ASSERT_TRUE(PlatReadWholeFile(path, data));
            EXPECT_EQ(std::string(data.begin(), data.end()), "old contents");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Str()), {}), 1);
        }
    }
}

// Reads check the kind and size of a file before reading any of it.
TEST(PlatFile, WholeFileReadsRefuseWhatIsNoFileOrTooLarge) {
    ScratchFolder dir;
    std::ofstream(dir / "ten") << "0123456789";
    // The first link points to itself and can never be resolved; the second points to a name that
    // is never created.
    std::filesystem::create_symlink(dir / "loop", dir / "loop");
    std::filesystem::create_symlink(dir / "gone", dir / "dangling");
    struct Case {
        std::string path;
        int64_t limit;
        const char* why;
    };
    // Reading /dev/zero would never come to an end, so its kind has to be checked before any byte
    // is read. The file ten fails at a limit of 9 and passes at 10 below: the limit is inclusive.
    const Case cases[] = {
        {dir / "missing", 100, "no such file"},   {dir.Str(), 100, "a folder"},
        {"/dev/zero", 100, "not a regular file"}, {dir / "loop", 100, "in a loop"},
        {dir / "dangling", 100, "leads nowhere"}, {dir / "ten", 9, "larger than 9 bytes"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data;
        std::string why;
        EXPECT_FALSE(PlatReadWholeFile(c.path, data, c.limit, &why)) << c.path;
        // The reason is looked for inside the message, so the wording around it is free to change.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
        EXPECT_TRUE(data.empty());
    }
    std::vector<uint8_t> data;
    EXPECT_TRUE(PlatReadWholeFile(dir / "ten", data, 10));
}

// The injected faults reach reads too, and a transient one hits one call.
TEST(PlatFile, InjectedReadFaultsFailOneReadOrAll) {
    ScratchFolder dir;
    std::ofstream(dir / "f") << "abcdef";
    PlatFile file;
    ASSERT_TRUE(file.Open(dir / "f", PlatOpenMode::Read));
    char buf[4];
    // One call is skipped, so the first read succeeds, the second fails and the third works again.
    PlatFd_InjectFault(PlatIoKind::Read, 1, PlatFaultMode::Transient);
    EXPECT_EQ(file.Read(buf, 2), 2);
    EXPECT_EQ(file.Read(buf, 2), -1);
    EXPECT_EQ(file.Read(buf, 2), 2);
    EXPECT_TRUE(PlatFd_ClearFault());
    PlatFd_InjectFault(PlatIoKind::Read, 0, PlatFaultMode::Persistent);
    EXPECT_EQ(file.Read(buf, 1), -1);
    EXPECT_EQ(file.Read(buf, 1), -1);
    EXPECT_TRUE(PlatFd_ClearFault());
}

TEST(PlatFile, AtomicWriteIntoMissingFolderFailsCleanly) {
    ScratchFolder dir;
    // The missing folders are not made on the way, so callers have to create them first.
    EXPECT_FALSE(PlatWriteFileAtomically(dir / "no/such/p.bin", "x", 1));
}

} // namespace
