// The working parts of the patch tessellation: chains of parameter points
// (cell sides, cell rings, the interior lines of a cell) carved from an arena,
// the point accumulator, and the vector caches that hold every evaluated
// position and normal once, which points refer to by index.
//
// All of it belongs to one tessellation and is freed together at its end.
// The tessellation is single-threaded: the point accumulator is static, so
// only one patch may be tessellated at a time.
#pragma once

#include "lib3d/core/Vx.h"

// ---------------------------------------------------------------------------
// Points, blocks and chains

// A point of the (u, v) plane and the cache entries of its position and
// normal; -1 while not evaluated (or to be evaluated again on this side of a
// crease).
struct EiNURBTessPoint {
    TVxFloat32 u;
    TVxFloat32 v;
    TVxInt32 position;
    TVxInt32 normal;
};
static_assert(sizeof(EiNURBTessPoint) == 16, "two floats and two indices");

// A run of consecutive points; the run may be shared with other blocks.
struct EiNURBTessBlock {
    EiNURBTessPoint* points;
    TVxInt32 count;
    EiNURBTessBlock* next;
    EiNURBTessBlock* previous;
};

// An open chain ends at its first and last blocks; a ring links its last
// block to its first and back; an empty chain has no blocks.
struct EiNURBTessChain {
    EiNURBTessBlock* first;
    EiNURBTessBlock* last;
};

// Fixed-size records handed out and taken back without a call to the
// allocator once a chunk has been made.
struct EiNURBTessPool {
    void* freeList;
    void* chunks;
    TVxUns32 recordSize;
};
void EiNURBTessPool_Init(EiNURBTessPool* pool, TVxUns32 recordSize);
void* EiNURBTessPool_Take(EiNURBTessPool* pool); // null on allocation failure
void EiNURBTessPool_Give(EiNURBTessPool* pool, void* record);
void EiNURBTessPool_FreeAll(EiNURBTessPool* pool);

// Point runs are carved from large allocations and never freed one by one;
// block and chain headers come from pools.
struct EiNURBTessArenaChunk;
struct EiNURBTessArena {
    EiNURBTessArenaChunk* chunks; // the newest first
    EiNURBTessPool blocks;
    EiNURBTessPool chains;
};
void EiNURBTessArena_Init(EiNURBTessArena* arena);
EiNURBTessPoint* EiNURBTessArena_Alloc(TVxInt32 count, EiNURBTessArena* arena);
void EiNURBTessArena_FreeAll(EiNURBTessArena* arena);

// A block of count new points; null for count <= 0 or on failure.
EiNURBTessBlock* EiNURBTessBlock_New(TVxInt32 count, EiNURBTessArena* arena);
// A chain of one block of count points, or an empty chain for count <= 0;
// null on failure.
EiNURBTessChain* EiNURBTessChain_New(TVxInt32 count, EiNURBTessArena* arena);
// Gives back the headers of a chain (open or ring) and the chain itself.
void EiNURBTessChain_Free(EiNURBTessChain* chain, EiNURBTessArena* arena);
TVxInt32 EiNURBTessChain_CountPoints(const EiNURBTessChain* chain);
// A new chain whose blocks share the point runs of chain, in order.
EiNURBTessChain* EiNURBTessChain_ShallowCopy(const EiNURBTessChain* chain, EiNURBTessArena* arena);
// Links chain after the one in *slot (or puts it there when the slot is
// empty) and frees chain's header. A first point that repeats the slot's last
// point in u and v is dropped, its known indices going to the kept point.
void EiNURBTessChain_Append(EiNURBTessChain** slot, EiNURBTessChain* chain, EiNURBTessArena* arena);
// Makes the chain a ring, dropping a first point that repeats the last.
void EiNURBTessChain_Close(EiNURBTessChain* chain, EiNURBTessArena* arena);

// n points from (startU, startV) towards the end, k steps past the start for
// k = 1 .. n - 1 (repeated float addition), the last exactly at the end; the
// start itself is not in the chain and all indices are -1.
EiNURBTessChain* EiNURBTess_MakeLine(TVxFloat32 startU, TVxFloat32 startV, TVxFloat32 endU, TVxFloat32 endV,
                                     TVxFloat32 stepU, TVxFloat32 stepV, TVxInt32 n, EiNURBTessArena* arena);

// ---------------------------------------------------------------------------
// Iterators

struct EiNURBTessIterator {
    const EiNURBTessChain* chain;
    EiNURBTessBlock* block;
    TVxInt32 index;
};
void EiNURBTessIterator_Begin(EiNURBTessIterator* iterator, const EiNURBTessChain* chain);
void EiNURBTessIterator_End(EiNURBTessIterator* iterator, const EiNURBTessChain* chain);
// The point the iterator is at.
inline EiNURBTessPoint* EiNURBTessIterator_Point(const EiNURBTessIterator* iterator) {
    return &iterator->block->points[iterator->index];
}
// Each moves one point and answers the block it is then in; at the end (or
// start) of an open chain it stays and answers null. A ring wraps.
EiNURBTessBlock* EiNURBTessIterator_Next(EiNURBTessIterator* iterator);
EiNURBTessBlock* EiNURBTessIterator_Previous(EiNURBTessIterator* iterator);
inline bool EiNURBTessIterator_Equal(const EiNURBTessIterator& a, const EiNURBTessIterator& b) {
    return a.block == b.block && a.index == b.index;
}

// ---------------------------------------------------------------------------
// The point accumulator: points of unknown number gathered into blocks of 32.

enum : TVxInt32 { kEiNURBAccumulatorSize = 32 };
TVxStatus EiNURBPointAccumulator_Start(EiNURBTessArena* arena);
// On failure the chain being built is freed.
TVxStatus EiNURBPointAccumulator_Add(TVxFloat32 u, TVxFloat32 v, EiNURBTessArena* arena);
// The chain built, the remaining points flushed as its last block; null on
// failure (the chain then freed).
EiNURBTessChain* EiNURBPointAccumulator_Finish(EiNURBTessArena* arena);

// ---------------------------------------------------------------------------
// Vector caches: 256 pages of 256 vectors addressed directly, then a list of
// overflow pages.

enum : TVxInt32 {
    kEiNURBCachePageSize = 256,
    kEiNURBCacheDirectPages = 256,
    kEiNURBCacheDirectEntries = kEiNURBCachePageSize * kEiNURBCacheDirectPages,
};

struct EiNURBVectorCacheNode {
    TVxFloat32 (*page)[3];
    EiNURBVectorCacheNode* next;
};

struct EiNURBVectorCache {
    TVxFloat32 (*pages[kEiNURBCacheDirectPages])[3];
    EiNURBVectorCacheNode* overflow;
    TVxInt32 count;
    EiNURBVectorCacheNode* lastNode;
    TVxInt32 lastPage;
    EiNURBVectorCacheNode* cursor;
    TVxInt32 cursorPage;
};

struct EiNURBVectorCaches {
    EiNURBVectorCache positions;
    EiNURBVectorCache normals;
};

void EiNURBVectorCache_InitAll(EiNURBVectorCaches* caches);
void EiNURBVectorCache_FreeAll(EiNURBVectorCaches* caches);
// The new entry's index, or -1 on allocation failure.
TVxInt32 EiNURBVectorCache_AddPosition(const Point3D* position, EiNURBVectorCaches* caches);
TVxInt32 EiNURBVectorCache_AddNormal(const Vector3D* normal, EiNURBVectorCaches* caches);
// The entry's three floats, or null for an index that holds none.
const TVxFloat32* EiNURBVectorCache_GetPosition(TVxInt32 index, EiNURBVectorCaches* caches);
const TVxFloat32* EiNURBVectorCache_GetNormal(TVxInt32 index, EiNURBVectorCaches* caches);
