// The plug-in's heap: the C library's heap behind a failure injection hook.
#include "irplugin/IRMemory.h"

#include <cstdlib>

namespace {

// Negative means injection is off. Zero or more is the number of allocations that still succeed
// before the first failure.
int32_t gFailCountdown = -1;
int32_t gFailTimes = 0;
bool gFailureFired = false;

bool iInjectFailure() {
    if (gFailCountdown < 0) {
        return false;
    }
    if (gFailCountdown > 0) {
        --gFailCountdown;
        return false;
    }
    gFailureFired = true;
    // After the last failure the countdown returns to -1. Armed with count 2 and times 2, two
    // calls succeed, two return null and the fifth succeeds.
    if (--gFailTimes <= 0) {
        gFailCountdown = -1;
    }
    return true;
}

} // namespace

void IRMem_FailAllocationAfter(int32_t count, int32_t times) {
    gFailCountdown = count;
    gFailTimes = times;
    gFailureFired = false;
}

bool IRMem_InjectedFailureFired() {
    return gFailureFired;
}

void* IRMem_Allocate(size_t size) {
    return iInjectFailure() ? nullptr : malloc(size == 0 ? 1 : size);
}

void* IRMem_Reallocate(void* block, size_t size) {
    // An injected failure returns before realloc, so the old block is untouched.
    return iInjectFailure() ? nullptr : realloc(block, size == 0 ? 1 : size);
}

void IRMem_Free(void* block) {
    free(block);
}
