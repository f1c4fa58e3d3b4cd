// The library's allocator: every block of the library comes from here, and an
// exhausted heap posts -28482 (out of memory) with no text.
#pragma once

#include "lib3d/core/Vx.h"

void* EiMem_Allocate(size_t size);
// Zero-filled form of EiMem_Allocate.
void* EiMem_AllocateClear(size_t size);
// The old block stays valid when this fails.
void* EiMem_Reallocate(void* block, size_t size);
void EiMem_Free(void* block);
// A block cut to size bytes, posting nothing: the block itself, still whole,
// when it cannot be cut (nor when failures are injected: cutting never fails).
void* EiMem_Shrink(void* block, size_t size);

// Blocks of whole 2 MB pages straight from the system, for a block that
// grows large and is written from its start (huge pages where the system
// gives them: one first-touch fault for each 2 MB instead of each 4 KB; a
// growing moves the pages, not the bytes). Sizes are whole multiples of
// kEiMemPageBlock. Null, posting nothing, where the system gives none or a
// failure is injected (the caller then keeps to the blocks above); a block
// that does not grow stays valid. A cut keeps the whole system pages that
// hold size bytes and gives the length it keeps.
constexpr size_t kEiMemPageBlock = size_t(2) * 1024 * 1024;
void* EiMem_AllocatePages(size_t size);
void* EiMem_ReallocatePages(void* block, size_t size, size_t grown);
size_t EiMem_ShrinkPages(void* block, size_t size, size_t kept);
void EiMem_FreePages(void* block, size_t size);

// Allocation without any post (used where no error may be posted).
void* EiMem_AllocateRaw(size_t size);
void EiMem_FreeRaw(void* block);

// Overlap-safe copy, source first as the library has it.
void EiMem_Move(const void* source, void* destination, size_t count);
void EiMem_Clear(void* block, size_t count);

// Test hook: the allocation `count` allocations from now (0: the next one)
// through EiMem_Allocate, EiMem_Reallocate or EiMem_AllocateRaw fails: only
// that one (transient), or it and every one after it (persistent); a
// negative count switches injection off. EiMem_FailAllocationAfter is the
// transient form. EiMem_InjectedFailureFired tells whether a failure has
// happened since the hook was armed.
VX_API void EiMem_FailAllocations(TVxInt32 count, TVxBoolean persistent);
VX_API void EiMem_FailAllocationAfter(TVxInt32 count);
VX_API TVxBoolean EiMem_InjectedFailureFired(void);
