#include "game/frame/KzClock.h"

KzFrameClock::KzFrameClock(const KzClock& source) : source(&source) {}

void KzFrameClock::BeginFrame() {
    const std::uint32_t now = source->Milliseconds();
    // Unsigned difference, so that the wrap at 2^32 still gives the elapsed time.
    const std::uint32_t elapsed = started ? now - clock : 0;
    frameTime = elapsed > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<std::int32_t>(elapsed);
    clock = now;
    started = true;
}

void KzFrameClock::Restart() {
    clock = source->Milliseconds();
    frameTime = 0;
    started = true;
}
