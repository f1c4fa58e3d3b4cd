// The global allocation operators over TheHeap.
//
// They are not part of kzframe: a program or shared object takes them by
// linking the CMake target `kzheap` (tvx5 and every scene module do; test
// programs and tools only when they ask). In an executable the operators are
// exported as usual, so the standard library's own allocations go through
// TheHeap too. In a shared object they are kept local, so each scene module
// uses its own copy of TheHeap; blocks still cross freely, since the one
// release routine (KzPool::PoolFree) frees any block by its header.
//
// new throws Kz::MemoryException (a std::bad_alloc) when memory is exhausted;
// the nothrow forms return null instead; delete ignores null. Over-aligned
// requests get blocks of their own.
//
// Sanitizers: a replaced operator new hides blocks from AddressSanitizer's
// own heap checks, so the pools poison their headers, free space and slack
// themselves (see KzPool.h); large and over-aligned blocks stay ordinary
// system allocations that it watches directly; leaked pool pages show up in
// LeakSanitizer's report once the pools close at exit.
#pragma once

#include "game/frame/KzPool.h"
