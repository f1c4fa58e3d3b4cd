/*
 * Step moves the value, measures how far it passed the limit, then turns round, jumps back or
 * finishes.
 */
#include "game/frame/KzValueAnimator.h"

#include <algorithm>

int KzValueAnimator::Step(double frameTime) {
    if (flags == 0) {
        return 1;
    }
    const double range = high - low;
    const bool down = (flags & kDescending) != 0;
    value += down ? -rate * frameTime : rate * frameTime;
    const double overshoot = down ? low - value : value - high;
    if (overshoot < 0.0) {
        return 1;
    }
    // The limit is reached; carry the overshoot on only when reflecting.
    const double carry = (flags & kReflect) != 0 ? std::clamp(overshoot, 0.0, std::max(range, 0.0)) : 0.0;
    const bool backAtStart = turned;
    if ((flags & kPingPong) != 0 && (!backAtStart || (flags & kLoop) != 0)) {
        flags ^= kDescending;
        turned = !turned;
        // Rising from 9 by 3 with a high of 10 overshoots by 2: reflecting gives 8, otherwise 10.
        value = down ? low + carry : high - carry;
        return 1;
    }
    if ((flags & kLoop) != 0 && (flags & kPingPong) == 0) {
        value = down ? high - carry : low + carry;
        return 1;
    }
    value = down ? low : high;
    const bool deleteSelf = (flags & kDeleteWhenDone) != 0;
    // Cleared before the callback, so that a Set made there survives; deleteSelf was read first
    // for the same reason.
    flags = 0;
    turned = false;
    callback.Call(this);
    if (deleteSelf) {
        delete this;
        return 0;
    }
    return 1;
}
