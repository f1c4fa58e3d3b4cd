/*
 * Tests a thread wrapper that runs a plain function with one pointer argument. Count notes its run
 * in a Work owned by the test, which must outlive the thread and is read only after a join,
 * explicit or by the destructor.
 */
#include "platform/threads/PlatThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct Work {
    std::atomic<int> runs{0};
    std::thread::id where;
};

void Count(void* argument) {
    auto* work = static_cast<Work*>(argument);
    // This field is not atomic; the join is what makes it ready to read on the test's thread.
    work->where = std::this_thread::get_id();
    ++work->runs;
}

TEST(PlatThread, RunsItsEntryOnANewThreadUntilJoined) {
    for (PlatThreadPriority priority : {PlatThreadPriority::Normal, PlatThreadPriority::TimeCritical}) {
        Work work;
        PlatThread thread;
        ASSERT_TRUE(thread.Start(Count, &work, priority));
        // Running stays true until Join even if Count has already returned, so this check does not
        // race with the thread.
        EXPECT_TRUE(thread.Running());
        EXPECT_FALSE(thread.Start(Count, &work)); // one at a time
        thread.Join();
        EXPECT_FALSE(thread.Running());
        EXPECT_EQ(work.runs.load(), 1);
        EXPECT_NE(work.where, std::this_thread::get_id());
        thread.Join(); // nothing more
    }
}

TEST(PlatThread, TheDestructorJoins) {
    // Declared outside the block so that it outlives the thread and can be read after the
    // destructor.
    Work work;
    {
        PlatThread thread;
        ASSERT_TRUE(thread.Start(Count, &work));
    }
    EXPECT_EQ(work.runs.load(), 1);
}

TEST(PlatThread, NoEntryStartsNothing) {
    PlatThread thread;
    EXPECT_FALSE(thread.Start(nullptr, nullptr));
    EXPECT_FALSE(thread.Running());
}

} // namespace
