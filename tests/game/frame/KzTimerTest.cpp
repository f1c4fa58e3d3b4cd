/*
 * Drives timers by hand through KzTimerList::Tick and checks which callbacks have run after each
 * tick. Most timers get Record as their callback and the address of a Log as its argument. The Log
 * collects the timers that fired and also carries orders, which Record obeys while the list is
 * still inside Tick: restart the timer, delete another one, delete itself.
 */
#include "game/frame/KzPools.h"
#include "game/frame/KzTimer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Log {
    std::vector<KzTimer*> fired;
    KzTimer* restart = nullptr; // started again from its callback
    KzTimer* victim = nullptr;  // deleted from the callback
    bool deleteSelf = false;
};

void Record(void* source, KzCallbackArg argument) {
    auto* log = reinterpret_cast<Log*>(argument);
    auto* timer = static_cast<KzTimer*>(source);
    log->fired.push_back(timer);
    // The order matters: the restart needs a live timer, so deleting the timer itself comes last
    // and nothing touches it afterwards.
    if (timer == log->restart)
        timer->Start(50);
    if (log->victim != nullptr) {
        delete log->victim;
        // Cleared so that a later callback with the same Log does not delete the victim a second
        // time.
        log->victim = nullptr;
    }
    if (log->deleteSelf)
        delete timer;
}

KzCallbackArg Arg(Log& log) {
    return reinterpret_cast<KzCallbackArg>(&log);
}

TEST(KzTimer, FiresOnceWhenItsTimeRunsOut) {
    KzTimerList list;
    Log log;
    auto* timer = new KzTimer(&list, Record, Arg(log));
    EXPECT_FALSE(timer->IsRunning()) << "made stopped";
    EXPECT_TRUE(KzTimerPool().Owns(timer));
    timer->Start(100);
    list.Tick(60, false);
    EXPECT_TRUE(log.fired.empty());
    // The two ticks add up to 120, which is past the 100 asked for; after the first, 40 are still
    // left.
    list.Tick(60, false);
    ASSERT_EQ(log.fired.size(), 1u);
    EXPECT_EQ(log.fired[0], timer);
    EXPECT_EQ(timer->remaining, KzTimer::kStopped);
    list.Tick(1000, false);
    EXPECT_EQ(log.fired.size(), 1u);
}

TEST(KzTimer, WritingMinusOneStopsIt) {
    KzTimerList list;
    Log log;
    auto* timer = new KzTimer(&list, Record, Arg(log));
    timer->Start(10);
    timer->remaining = -1;
    list.Tick(100, false);
    EXPECT_TRUE(log.fired.empty());
}

TEST(KzTimer, PauseMarkHoldsItWhilePagesAreOpen) {
    KzTimerList list;
    Log log;
    auto* held = new KzTimer(&list, Record, Arg(log));
    auto* free = new KzTimer(&list, Record, Arg(log));
    // With mark 0 this timer runs even when Tick gets true. The other keeps its default mark and
    // loses none of its 50, so it fires only in the second tick.
    free->pauseMark = 0;
    held->Start(50);
    free->Start(50);
    list.Tick(100, true);
    ASSERT_EQ(log.fired, (std::vector<KzTimer*>{free}));
    list.Tick(100, false);
    EXPECT_EQ(log.fired, (std::vector<KzTimer*>{free, held}));
}

TEST(KzTimer, CallbackMayRestartItOrDeleteTimers) {
    KzTimerList list;
    Log log;
    auto* first = new KzTimer(&list, Record, Arg(log));
    auto* second = new KzTimer(&list, Record, Arg(log));
    first->Start(10);
    second->Start(10);
    log.restart = first;
    log.victim = second; // due this tick, deleted before its turn
    list.Tick(10, false);
    EXPECT_EQ(log.fired, (std::vector<KzTimer*>{first}));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(first->IsRunning()) << "restarted; counts from the next tick";
    log.restart = nullptr;
    log.deleteSelf = true;
    // The restart set a full 50 during the previous tick, so exactly 50 more makes it due again.
    list.Tick(50, false);
    EXPECT_EQ(log.fired.size(), 2u);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(KzTimer, DeletingUnlinksIt) {
    KzTimerList list;
    auto* a = new KzTimer(&list, nullptr, 0);
    auto* b = new KzTimer(&list, nullptr, 0);
    delete a;
    EXPECT_EQ(list.First(), b);
    EXPECT_EQ(list.Count(), 1);
}

} // namespace
