// The game clock: a millisecond source injected into the frame, and the
// per-frame values derived from it (the clock at the start of the frame and the
// frame time). The platform layer supplies the real source; tests use
// KzManualClock.
#pragma once

#include <cstdint>

class KzClock {
public:
    virtual ~KzClock() = default;
    // Milliseconds since some fixed start; wraps at 2^32.
    virtual std::uint32_t Milliseconds() const = 0;
};

// A clock that moves only when told to.
class KzManualClock : public KzClock {
public:
    explicit KzManualClock(std::uint32_t start = 0) : now(start) {}
    std::uint32_t Milliseconds() const override { return now; }
    void Advance(std::uint32_t ms) { now += ms; }
    void Set(std::uint32_t ms) { now = ms; }

private:
    std::uint32_t now;
};

class KzFrameClock {
public:
    explicit KzFrameClock(const KzClock& source);
    // Reads the source at the start of a frame: the game clock becomes its
    // value and the frame time the milliseconds since the previous frame
    // began (0 on the first).
    void BeginFrame();
    // Starts counting frame time afresh from now (after a long pause).
    void Restart();

    std::int32_t GameClock() const { return static_cast<std::int32_t>(clock); }
    std::int32_t FrameTime() const { return frameTime; }
    double FrameTimeD() const { return static_cast<double>(frameTime); }

private:
    const KzClock* source;
    std::uint32_t clock = 0;
    std::int32_t frameTime = 0;
    bool started = false;
};
