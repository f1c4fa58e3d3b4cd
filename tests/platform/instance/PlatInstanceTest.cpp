/*
 * Exercises a named lock that is kept as a file in a folder, each test working in a ScratchFolder
 * of its own. PlatInstanceState asks about a name from outside, while PlatInstanceLock objects
 * take it with Acquire and give it up with Release or on destruction. Acquire answers Free when
 * the caller now has the lock, Held when another holder has it and Unusable when no lock can be
 * made there.
 */
#include "platform/instance/PlatInstance.h"

#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {

TEST(PlatInstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    ScratchFolder dir;
    EXPECT_EQ(PlatInstanceState(dir.Str(), "Tvx5Mutex"), PlatLockState::Free);
    PlatInstanceLock first;
    ASSERT_EQ(first.Acquire(dir.Str(), "Tvx5Mutex"), PlatLockState::Free);
    EXPECT_EQ(PlatInstanceState(dir.Str(), "Tvx5Mutex"), PlatLockState::Held);
    // One held name says nothing about another name in the same folder.
    EXPECT_EQ(PlatInstanceState(dir.Str(), "Tvx5AutorunMutex"), PlatLockState::Free);
    PlatInstanceLock second;
    // Both holders live in one process, so the refusal has to work between objects. A POSIX fcntl
    // record lock belongs to the whole process and would let the second one in.
    EXPECT_EQ(second.Acquire(dir.Str(), "Tvx5Mutex"), PlatLockState::Held);
    first.Release();
    EXPECT_EQ(PlatInstanceState(dir.Str(), "Tvx5Mutex"), PlatLockState::Free);
    EXPECT_EQ(second.Acquire(dir.Str(), "Tvx5Mutex"), PlatLockState::Free);
}

TEST(PlatInstanceLock, LettingGoRemovesTheLockFile) {
    ScratchFolder dir;
    const std::string file = dir / "Tvx5Mutex.lock";
    {
        PlatInstanceLock lock;
        ASSERT_EQ(lock.Acquire(dir.Str(), "Tvx5Mutex"), PlatLockState::Free);
        EXPECT_TRUE(std::filesystem::exists(file));
        lock.Release();
        EXPECT_FALSE(std::filesystem::exists(file));
        // Taken again so that the destructor, not an explicit Release, has a lock to let go of at
        // the closing brace.
        ASSERT_EQ(lock.Acquire(dir.Str(), "Tvx5Mutex"), PlatLockState::Free);
    }
    EXPECT_FALSE(std::filesystem::exists(file)) << "the holder going out of scope lets go";
}

// A holder whose file no longer carries the name removes nothing: the file
// the name now names is someone else's lock.
TEST(PlatInstanceLock, AHolderRemovesOnlyItsOwnFile) {
    ScratchFolder dir;
    const std::string file = dir / "Tvx5Mutex.lock";
    PlatInstanceLock first;
    ASSERT_EQ(first.Acquire(dir.Str(), "Tvx5Mutex"), PlatLockState::Free);
    // Moving the file frees the name while first still holds its lock, so second can make a file
    // of its own under that name.
    std::filesystem::rename(file, dir / "moved.lock");
    PlatInstanceLock second;
    ASSERT_EQ(second.Acquire(dir.Str(), "Tvx5Mutex"), PlatLockState::Free);
    first.Release();
    // Removal by name alone would have deleted second's file here, and a third holder could then
    // have come in beside it.
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(PlatInstanceState(dir.Str(), "Tvx5Mutex"), PlatLockState::Held);
    second.Release();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PlatInstanceLock, NamesCannotReachOutsideTheFolder) {
    ScratchFolder dir;
    PlatInstanceLock lock;
    // The folder part of the name is dropped and not followed: the lock turns up as plain "escape"
    // in the same folder.
    ASSERT_EQ(lock.Acquire(dir.Str(), "../escape"), PlatLockState::Free);
    EXPECT_EQ(PlatInstanceState(dir.Str(), "escape"), PlatLockState::Held);
    // Nothing usable is left of a bare "..", so it is refused.
    EXPECT_EQ(lock.Acquire(dir.Str(), ".."), PlatLockState::Unusable);
}

// Whatever is planted in place of a lock file or its folder is refused at
// once with a reason: nothing blocks, nothing is written through a link.
TEST(PlatInstanceLock, PlantedFilesInPlaceOfTheLockAreRefusedWithoutBlocking) {
    struct Case {
        // The name only labels the case in failure output; reason is a fragment to be found in the
        // text Acquire gives.
        const char* name;
        void (*plant)(const std::string& folder, const std::string& lock);
        const char* reason;
    };
    const Case cases[] = {
        {"fifo",
         [](const std::string&, const std::string& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); },
         "is not a regular file"},
        {"folder",
         [](const std::string&, const std::string& lock) { std::filesystem::create_directory(lock); },
         "is not a regular file"},
        {"link",
         [](const std::string& folder, const std::string& lock) {
             // The target does not exist and lies beside the lock folder. Opening through the link
             // with creation would make it, which the last check of the loop would notice.
             std::filesystem::create_symlink(folder + "/../outside.lock", lock);
         },
         "is a symbolic link"},
        {"root is a file",
         [](const std::string& folder, const std::string&) {
             std::filesystem::remove_all(folder);
             std::ofstream(folder) << "x";
         },
         "is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        // The lock folder sits one level below the scratch folder, so that a case can replace it
        // whole or point a link out of it.
        const std::string folder = dir / "user";
        std::filesystem::create_directory(folder);
        c.plant(folder, folder + "/Tvx5Mutex.lock");
        std::string why;
        PlatInstanceLock lock;
        EXPECT_EQ(lock.Acquire(folder, "Tvx5Mutex", &why), PlatLockState::Unusable);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_FALSE(lock.Held());
        // Cleared so that the text left by Acquire cannot pass for a reason given by
        // PlatInstanceState.
        why.clear();
        EXPECT_EQ(PlatInstanceState(folder, "Tvx5Mutex", &why), PlatLockState::Unusable);
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(std::filesystem::exists(dir / "outside.lock"));
    }
}

} // namespace
