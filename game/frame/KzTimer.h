// Millisecond countdowns with a callback, linked into the game's timer list
// and ticked once a frame by frame time. A timer is made stopped; Start arms
// it; when its time runs out the callback is called once with (timer,
// argument) and may start the timer again or delete it. -1 in the remaining
// time means stopped (rooms stop a timer by writing -1 there). While the pause
// mark is set (the default) the frame skips the timer while any page is open.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzList.h"
#include "game/frame/KzPools.h"

#include <cstdint>

class KzTimer : public KzListNode {
public:
    KZ_POOL_OPERATORS(KzTimerPool())

    // Links the new, stopped timer at the end of list (may be null).
    KzTimer(KzList* list, KzCallbackFn function, KzCallbackArg argument);
    // Unlinks it; deleting frees it into its pool.
    ~KzTimer() override;
    void Unlink() override;
    virtual void Start(std::int32_t ms);

    void Stop() { remaining = kStopped; }
    bool IsRunning() const { return remaining != kStopped; }

    static constexpr std::int32_t kStopped = -1;
    std::int32_t remaining = kStopped; // milliseconds left, or kStopped
    std::int32_t pauseMark = 1;        // non-zero: held while a page is open
    KzCallbackFn function;
    KzCallbackArg argument;

private:
    friend class KzTimerList;
    bool due = false;
};

// The game's timer list; it deletes the timers still in it when it goes.
class KzTimerList : public KzOwnedList {
public:
    // Counts every running timer down by frameTime ms (skipping paused timers
    // while pageOpen) and calls back, once each, those that ran out. Callbacks
    // may start, stop, create or delete any timer, this one included; timers
    // started by a callback count down from the next tick on.
    void Tick(std::int32_t frameTime, bool pageOpen);
};
