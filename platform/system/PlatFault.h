// A failure that a test plants in a platform call, so that every error path
// of the code above the platform can be reached: after `skip` more calls
// succeed, the next `count` calls fail (a transient fault); a negative count
// fails every later call until the fault is cleared (a persistent one).
#pragma once

#include <cstdint>

class PlatFault {
public:
    void Plant(int32_t skipCalls, int32_t failCount) {
        skip = skipCalls;
        count = failCount;
    }
    void Clear() { Plant(0, 0); }
    // Asked once by every call: whether this call fails.
    bool Fires() {
        if (count == 0) {
            return false;
        }
        if (skip > 0) {
            --skip;
            return false;
        }
        if (count > 0) {
            --count;
        }
        return true;
    }

private:
    int32_t skip = 0;
    int32_t count = 0;
};
