#include "platform/instance/PlatInstance.h"

#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatInstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    ScratchFolder dir;
    EXPECT_FALSE(PlatInstanceExists(dir.Str(), "Tvx5Mutex"));
    PlatInstanceLock first;
    ASSERT_TRUE(first.Acquire(dir.Str(), "Tvx5Mutex"));
    EXPECT_TRUE(PlatInstanceExists(dir.Str(), "Tvx5Mutex"));
    EXPECT_FALSE(PlatInstanceExists(dir.Str(), "Tvx5AutorunMutex"));
    PlatInstanceLock second;
    EXPECT_FALSE(second.Acquire(dir.Str(), "Tvx5Mutex"));
    first.Release();
    EXPECT_FALSE(PlatInstanceExists(dir.Str(), "Tvx5Mutex"));
    EXPECT_TRUE(second.Acquire(dir.Str(), "Tvx5Mutex"));
}

TEST(PlatInstanceLock, NamesCannotReachOutsideTheFolder) {
    ScratchFolder dir;
    PlatInstanceLock lock;
    ASSERT_TRUE(lock.Acquire(dir.Str(), "../escape"));
    EXPECT_TRUE(PlatInstanceExists(dir.Str(), "escape"));
    EXPECT_FALSE(lock.Acquire(dir.Str(), ".."));
}

} // namespace
