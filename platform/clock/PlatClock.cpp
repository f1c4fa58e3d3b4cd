/*
 * Implements the host clock on the steady clock, counted in milliseconds, and the manual clock's
 * jump to a requested tick.
 */
#include "PlatClock.h"

#include <chrono>
#include <thread>

namespace {

class iSystemClock : public PlatClock {
public:
    uint32_t Ticks() override {
        const auto since = std::chrono::steady_clock::now() - start;
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
    void SleepUntil(uint32_t tick) override {
        for (;;) {
            // The wrapped difference read as signed tells future from past: tick 5 with Ticks() at
            // 0xFFFFFFFB gives 10, so it sleeps 10 ms. A tick 2^31 or more ahead counts as already
            // reached.
            const auto left = static_cast<int32_t>(tick - Ticks());
            if (left <= 0) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(left));
        }
    }
    void Yield() override { std::this_thread::yield(); }

private:
    // Starts at one second so that a zero "last time" is always in the past.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now() - std::chrono::seconds(1);
};

} // namespace

std::unique_ptr<PlatClock> PlatMakeSystemClock() {
    return std::make_unique<iSystemClock>();
}

void PlatManualClock::SleepUntil(uint32_t tick) {
    if (static_cast<int32_t>(tick - now) > 0) {
        now = tick;
    }
}
