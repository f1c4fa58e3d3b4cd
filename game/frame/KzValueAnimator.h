// A double moved each step by rate x frame time (ms) between a low and a high
// value, with a completion callback. Owners step their animators themselves.
//
// Flags: kRun 1, kLoop 2, kPingPong 4, kDescending 8, kDeleteWhenDone 0x10,
// kReflect 0x20. The animator moves while any flag is set: towards high, or
// towards low with kDescending.
// - At the limit it moves to, a plain animator stops there.
// - kPingPong turns round at the far limit and stops when it gets back to the
//   limit it started from; with kLoop it keeps turning.
// - kLoop alone jumps back to the limit it started from and goes on.
// - kReflect carries the step's overshoot past a limit over into the next
//   stretch instead of dropping it.
// On stopping it clears its flags, calls its callback with (animator, user
// data), and with kDeleteWhenDone deletes itself (it must then have been made
// with new).
#pragma once

#include "game/frame/KzCallback.h"

#include <cstdint>

class KzValueAnimator {
public:
    enum : std::uint32_t {
        kRun = 1,
        kLoop = 2,
        kPingPong = 4,
        kDescending = 8,
        kDeleteWhenDone = 0x10,
        kReflect = 0x20,
    };

    KzValueAnimator() = default;
    KzValueAnimator(double value, double high, double rate, std::uint32_t flags) {
        Set(value, high, rate, flags);
    }
    KzValueAnimator(const KzValueAnimator&) = delete;
    KzValueAnimator& operator=(const KzValueAnimator&) = delete;
    virtual ~KzValueAnimator() = default;

    // value becomes the current and the low value; rate is per millisecond.
    // Written here: scene modules call it on animators that are parts of the
    // engine's objects (a light's brightness, a ripple's radius), where the
    // call binds to this class itself.
    void Set(double value, double high, double rate, std::uint32_t flags) {
        this->value = value;
        low = value;
        this->high = high;
        this->rate = rate;
        this->flags = flags;
        turned = false;
    }
    // Advances by frameTime ms. Returns 0 only when the animator deleted
    // itself (the object is then gone), else 1. Virtual, after the
    // destructor: scene modules step the animators they made through the
    // engine interface.
    virtual int Step(double frameTime);

    bool IsRunning() const { return flags != 0; }
    double Value() const { return value; }
    double Low() const { return low; }
    double High() const { return high; }
    double Rate() const { return rate; }
    KzCallback& Callback() { return callback; }

    double value = 0.0;
    double low = 0.0;
    double high = 0.0;
    double rate = 0.0;
    std::uint32_t flags = 0;

private:
    // Whether the limit reached now is the one the animator started from.
    bool turned = false;
    KzCallback callback;
};
