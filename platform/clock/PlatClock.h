// Millisecond time of the host. The count wraps at 32 bits like the system
// tick count the game was written for; differences of two readings stay right
// across the wrap when taken as unsigned.
#pragma once

#include <cstdint>
#include <memory>

class PlatClock {
public:
    virtual ~PlatClock() = default;
    // Milliseconds since an arbitrary start.
    virtual uint32_t Ticks() = 0;
    // Returns once Ticks() has reached tick (or at once when it has).
    virtual void SleepUntil(uint32_t tick) = 0;
    // Gives the rest of the time slice to other threads.
    virtual void Yield() {}
};

// The steady clock of the host.
std::unique_ptr<PlatClock> PlatMakeSystemClock();

// A clock that moves only when told to, so frame times are the same on every
// run. SleepUntil moves it forward to the tick asked for.
class PlatManualClock : public PlatClock {
public:
    explicit PlatManualClock(uint32_t start = 0) : now(start) {}
    uint32_t Ticks() override { return now; }
    void SleepUntil(uint32_t tick) override;
    void Advance(uint32_t ms) { now += ms; }
    void Set(uint32_t tick) { now = tick; }

private:
    uint32_t now;
};
