// The module allocator front end. Every block follows the standard block
// header (KzBlockHeader), so the one release routine, KzPool::PoolFree, frees
// it from either side of the module boundary, also after the module that
// made it is gone.
//
// Kinds:
//   0  from the module's own "TheHeap", cleared;
//   1  a block of its own, not cleared;
//   2  a block of its own, cleared;
//   3  a block of its own marked locked (kLocked in the header), not cleared;
//   4  as 3, cleared.
// Locking is advisory (see KzPool.h): the mark is recorded and nothing is
// pinned. A block of its own asks the system for the size rounded up to 8
// plus the header: 64 bytes for 13.
//
// An unknown kind, a negative size or one above kKzMostBlock gives null
// without allocating. A request the system refuses throws
// Kz::MemoryException.
#pragma once

#include <cstdint>

constexpr int32_t kKzMostBlock = 0x7FFFFF00;

void* AllocateBlock(int32_t size, uint32_t kind);
// The release of a block of any kind (or of the game's); null is ignored.
void ReleaseBlock(void* block);
