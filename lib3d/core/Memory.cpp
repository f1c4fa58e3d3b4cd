// The library's allocator over the run-time heap.
#include "lib3d/core/EiMemory.h"

#include "lib3d/core/EiError.h"

#include <cstdlib>
#include <cstring>

namespace {

// Allocations left before the injected failure (negative: none armed), and
// whether the failure stays once it has come.
TVxInt32 gFailCountdown = -1;
bool gFailurePersists = false;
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
    if (!gFailurePersists) {
        gFailCountdown = -1;
    }
    return true;
}

} // namespace

VX_API void EiMem_FailAllocations(TVxInt32 count, TVxBoolean persistent) {
    gFailCountdown = count;
    gFailurePersists = persistent != 0;
    gFailureFired = false;
}

VX_API void EiMem_FailAllocationAfter(TVxInt32 count) {
    EiMem_FailAllocations(count, kVxFalse);
}

VX_API TVxBoolean EiMem_InjectedFailureFired(void) {
    return gFailureFired ? kVxTrue : kVxFalse;
}

void* EiMem_Allocate(size_t size) {
    // A zero-sized request still gets a block of its own, so that null
    // always means failure.
    void* block = iInjectFailure() ? nullptr : malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        EiError_Post(kVxErrorOutOfMemory, nullptr);
    }
    return block;
}

void* EiMem_AllocateClear(size_t size) {
    void* block = EiMem_Allocate(size);
    if (block != nullptr) {
        memset(block, 0, size);
    }
    return block;
}

void* EiMem_Reallocate(void* block, size_t size) {
    void* grown = iInjectFailure() ? nullptr : realloc(block, size == 0 ? 1 : size);
    if (grown == nullptr) {
        EiError_Post(kVxErrorOutOfMemory, nullptr);
    }
    return grown;
}

void EiMem_Free(void* block) {
    free(block);
}

void* EiMem_Shrink(void* block, size_t size) {
    void* cut = realloc(block, size == 0 ? 1 : size);
    return cut != nullptr ? cut : block;
}

void* EiMem_AllocateRaw(size_t size) {
    return iInjectFailure() ? nullptr : malloc(size == 0 ? 1 : size);
}

void EiMem_FreeRaw(void* block) {
    free(block);
}

void EiMem_Move(const void* source, void* destination, size_t count) {
    // memmove copies overlapping ranges correctly in either direction.
    if (count != 0) {
        memmove(destination, source, count);
    }
}

void EiMem_Clear(void* block, size_t count) {
    if (count != 0) {
        memset(block, 0, count);
    }
}
