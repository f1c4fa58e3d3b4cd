// The library's allocator over the run-time heap.
#include "lib3d/core/EiMemory.h"

#include "lib3d/core/EiError.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Allocations left before the injected failure (negative: none armed), and
// whether the failure stays once it has come.
TVxInt32 gFailCountdown = -1;
// When false, one failure disarms the countdown; when true, it stays at 0 and later requests fail
// too.
bool gFailurePersists = false;
// Stays set after the failure until the next arming, so a test can tell whether its failure point
// was reached.
bool gFailureFired = false;

// Called once per request by the allocating functions, so each call uses up one count. A countdown
// of 2 lets two requests through and fails the third.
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

// A count of 0 fails the very next request, and a negative count disarms injection.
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
    // Injected and real failures meet here, so callers see the same null and the same posted
    // error.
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

// On failure the old block is untouched and still belongs to the caller. A null block acts as a
// fresh allocation.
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

// Takes no part in failure injection and posts no error: if the heap refuses, the larger block is
// still good and is returned.
void* EiMem_Shrink(void* block, size_t size) {
    void* cut = realloc(block, size == 0 ? 1 : size);
    return cut != nullptr ? cut : block;
}

#if defined(__linux__)

void* EiMem_AllocatePages(size_t size) {
    // The upper limit keeps the enlarged span below from wrapping. Failure is reported by null
    // alone, with no error posted.
    if (size == 0 || size % kEiMemPageBlock != 0 || size > SIZE_MAX / 2 || iInjectFailure())
        return nullptr;
    // One page block more, so that a start on a 2 MB boundary lies inside;
    // the ends around it go back.
    const size_t span = size + kEiMemPageBlock;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const uintptr_t first = reinterpret_cast<uintptr_t>(mapped);
    // For 2 MB blocks, a mapping at 0x300000 starts at 0x400000; the 1 MB before it and the 1 MB
    // left at the end are unmapped.
    const uintptr_t start = (first + kEiMemPageBlock - 1) & ~uintptr_t(kEiMemPageBlock - 1);
    if (start > first)
        munmap(mapped, start - first);
    if (first + span > start + size)
        munmap(reinterpret_cast<void*>(start + size), first + span - (start + size));
    void* block = reinterpret_cast<void*>(start);
#if defined(MADV_HUGEPAGE)
    // Only a hint, so its result is ignored; the mapping works with ordinary pages too.
    madvise(block, size, MADV_HUGEPAGE);
#endif
    return block;
}

void* EiMem_ReallocatePages(void* block, size_t size, size_t grown) {
    if (grown < size || grown % kEiMemPageBlock != 0 || grown > SIZE_MAX / 2 || iInjectFailure())
        return nullptr;
    // The block may move, so the old address is dead after success; after failure the old mapping
    // remains.
    void* moved = mremap(block, size, grown, MREMAP_MAYMOVE);
    return moved == MAP_FAILED ? nullptr : moved;
}

// Returns the length still mapped, which the caller must use from then on, also for
// EiMem_FreePages.
size_t EiMem_ShrinkPages(void* block, size_t size, size_t kept) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t whole = (kept == 0 ? 1 : kept) + page - 1;
    // Rounds up to whole pages: with 4096-byte pages, keeping 5000 bytes keeps 8192, and keeping 0
    // keeps one page.
    kept = whole - whole % page;
    if (kept >= size || munmap(static_cast<unsigned char*>(block) + kept, size - kept) != 0)
        return size;
    return kept;
}

void EiMem_FreePages(void* block, size_t size) {
    if (block != nullptr)
        munmap(block, size);
}

#else

// Without Linux mappings, null tells the caller that page blocks are not to be had.
void* EiMem_AllocatePages(size_t) {
    return nullptr;
}
void* EiMem_ReallocatePages(void*, size_t, size_t) {
    return nullptr;
}
size_t EiMem_ShrinkPages(void*, size_t size, size_t) {
    return size;
}
void EiMem_FreePages(void*, size_t) {}

#endif

// Counts towards injected failures like EiMem_Allocate but posts no error.
void* EiMem_AllocateRaw(size_t size) {
    return iInjectFailure() ? nullptr : malloc(size == 0 ? 1 : size);
}

void EiMem_FreeRaw(void* block) {
    free(block);
}

// The source comes first, the reverse of memmove's order.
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
