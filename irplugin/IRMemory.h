// The plug-in's own heap. Every block of the interactive renderer (its
// arrays, the converted texture images) comes from here, never from the
// scene library's allocator, so the two can be torn down independently.
#pragma once

#include <cstddef>
#include <cstdint>

// A zero-sized request still gets a block of its own: null always means
// the heap is exhausted.
void* IRMem_Allocate(size_t size);
// The old block stays valid when this fails; a null block is a new one.
void* IRMem_Reallocate(void* block, size_t size);
void IRMem_Free(void* block);

// Test hook: the allocation `count` allocations from now (0: the next one)
// fails, and so do the times - 1 allocations after it; a negative count
// switches injection off. IRMem_InjectedFailureFired tells whether a
// failure has happened since the hook was armed.
void IRMem_FailAllocationAfter(int32_t count, int32_t times = 1);
bool IRMem_InjectedFailureFired();
