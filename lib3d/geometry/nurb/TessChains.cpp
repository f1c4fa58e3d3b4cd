// Point chains, their arena and iterators, the point accumulator and the
// vector caches of the patch tessellation.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/geometry/nurb/EiNURBTess.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// ---------------------------------------------------------------------------
// Pools

namespace {

// A pool asks for memory this many records at a time, so 24-byte records take one allocation of
// the header room plus 64 * 24 = 1536 bytes.
constexpr TVxUns32 kiRecordsPerChunk = 64;
// Point runs are carved from chunks of at least this many points.
constexpr TVxInt32 kiPointsPerChunk = 1024;

// Sits at the start of each pool chunk and links it to the chunk allocated before it, which is how
// EiNURBTessPool_FreeAll finds them all.
struct iChunkHeader {
    void* next;
};

// Room for the header, rounded so that the records that follow are aligned.
constexpr size_t kiHeaderSize = (sizeof(iChunkHeader) + alignof(std::max_align_t) - 1) /
                                alignof(std::max_align_t) * alignof(std::max_align_t);

} // namespace

void EiNURBTessPool_Init(EiNURBTessPool* pool, TVxUns32 recordSize) {
    pool->freeList = nullptr;
    pool->chunks = nullptr;
    // A free record stores the free list's link in its own first bytes, so a record can't be
    // smaller than a pointer: with 8-byte pointers, a request for 4 becomes 8.
    pool->recordSize = std::max<TVxUns32>(recordSize, sizeof(void*));
}

// Pops the head of the free list, first refilling the list from a new chunk when it is empty. The
// record comes back uncleared, its first bytes still holding the old link, so the caller must set
// every field. Null means that memory ran out, and the pool is then unchanged.
void* EiNURBTessPool_Take(EiNURBTessPool* pool) {
    if (pool->freeList == nullptr) {
        auto* chunk =
            static_cast<char*>(EiMem_Allocate(kiHeaderSize + size_t{pool->recordSize} * kiRecordsPerChunk));
        if (chunk == nullptr) {
            return nullptr;
        }
        reinterpret_cast<iChunkHeader*>(chunk)->next = pool->chunks;
        pool->chunks = chunk;
        // Each record is pushed at the head of the list, so the chunk's last record is the first
        // one handed out.
        for (TVxUns32 i = 0; i < kiRecordsPerChunk; ++i) {
            EiNURBTessPool_Give(pool, chunk + kiHeaderSize + size_t{i} * pool->recordSize);
        }
    }
    void* record = pool->freeList;
    memcpy(&pool->freeList, record, sizeof(void*));
    return record;
}

// Overwrites the start of the record with the list link. Anything still needed from the record,
// such as a block's next pointer, has to be read before this call. A record may be given back once
// only, or the list would loop.
void EiNURBTessPool_Give(EiNURBTessPool* pool, void* record) {
    memcpy(record, &pool->freeList, sizeof(void*));
    pool->freeList = record;
}

// Releases whole chunks, so records still in use become invalid too. The record size is kept and
// the lists end up empty, which leaves the pool ready for use again.
void EiNURBTessPool_FreeAll(EiNURBTessPool* pool) {
    while (pool->chunks != nullptr) {
        void* next = static_cast<iChunkHeader*>(pool->chunks)->next;
        EiMem_Free(pool->chunks);
        pool->chunks = next;
    }
    pool->freeList = nullptr;
}

// ---------------------------------------------------------------------------
// Arena

struct EiNURBTessArenaChunk {
    EiNURBTessArenaChunk* previous;
    // Capacity and use are counted in points, not bytes, and the header room is not part of
    // either.
    TVxInt32 capacity;
    TVxInt32 used;
};

namespace {

EiNURBTessPoint* iChunkPoints(EiNURBTessArenaChunk* chunk) {
    return reinterpret_cast<EiNURBTessPoint*>(reinterpret_cast<char*>(chunk) + kiHeaderSize);
}

} // namespace

void EiNURBTessArena_Init(EiNURBTessArena* arena) {
    arena->chunks = nullptr;
    EiNURBTessPool_Init(&arena->blocks, sizeof(EiNURBTessBlock));
    EiNURBTessPool_Init(&arena->chains, sizeof(EiNURBTessChain));
}

// Cuts a run of consecutive points from the newest chunk. Only that chunk is tried: with 1000 of
// 1024 points used, a request for 30 opens a new chunk and the 24 left over stay unused. A request
// for 5000 gets a chunk of exactly 5000. Runs never move and are not given back singly, so
// pointers to them hold until EiNURBTessArena_FreeAll. The points are not initialised.
EiNURBTessPoint* EiNURBTessArena_Alloc(TVxInt32 count, EiNURBTessArena* arena) {
    EiNURBTessArenaChunk* chunk = arena->chunks;
    if (chunk == nullptr || chunk->capacity - chunk->used < count) {
        const TVxInt32 capacity = std::max(count, kiPointsPerChunk);
        chunk = static_cast<EiNURBTessArenaChunk*>(
            EiMem_Allocate(kiHeaderSize + sizeof(EiNURBTessPoint) * size_t(capacity)));
        if (chunk == nullptr) {
            return nullptr;
        }
        static_assert(sizeof(EiNURBTessArenaChunk) <= kiHeaderSize, "the chunk header fits its room");
        chunk->previous = arena->chunks;
        chunk->capacity = capacity;
        chunk->used = 0;
        arena->chunks = chunk;
    }
    EiNURBTessPoint* run = iChunkPoints(chunk) + chunk->used;
    chunk->used += count;
    return run;
}

// Ends the life of every point run, block and chain made from this arena, whether or not the
// chains were freed before.
void EiNURBTessArena_FreeAll(EiNURBTessArena* arena) {
    while (arena->chunks != nullptr) {
        EiNURBTessArenaChunk* previous = arena->chunks->previous;
        EiMem_Free(arena->chunks);
        arena->chunks = previous;
    }
    EiNURBTessPool_FreeAll(&arena->blocks);
    EiNURBTessPool_FreeAll(&arena->chains);
}

// ---------------------------------------------------------------------------
// Blocks and chains

namespace {

// Makes a block that refers to the points without owning them. Several blocks may refer to one
// run, which is what shallow copies rely on.
EiNURBTessBlock* iNewHeader(EiNURBTessPoint* points, TVxInt32 count, EiNURBTessArena* arena) {
    auto* block = static_cast<EiNURBTessBlock*>(EiNURBTessPool_Take(&arena->blocks));
    if (block != nullptr) {
        *block = {points, count, nullptr, nullptr};
    }
    return block;
}

EiNURBTessChain* iNewChain(EiNURBTessArena* arena) {
    auto* chain = static_cast<EiNURBTessChain*>(EiNURBTessPool_Take(&arena->chains));
    if (chain != nullptr) {
        *chain = {nullptr, nullptr};
    }
    return chain;
}

// Links a block after the chain's last block.
void iLinkBlock(EiNURBTessChain* chain, EiNURBTessBlock* block) {
    // Expects an open chain. In a closed one, the last block's link back to the first would be
    // replaced here.
    block->previous = chain->last;
    block->next = nullptr;
    if (chain->last != nullptr) {
        chain->last->next = block;
    } else {
        chain->first = block;
    }
    chain->last = block;
}

// Compares exactly, with no tolerance. Points meet only if their parameters are the same floats,
// as when both were copied from the same knot values rather than reached by adding steps.
bool iSamePlace(const EiNURBTessPoint& a, const EiNURBTessPoint& b) {
    return a.u == b.u && a.v == b.v;
}

// Drops the first point of a chain's first block (the block itself when it
// held only that point); the chain keeps at least its other blocks.
void iDropFirstPoint(EiNURBTessChain* chain, EiNURBTessArena* arena) {
    EiNURBTessBlock* first = chain->first;
    // Only this block's view of the run moves on. The point stays in the arena, so other blocks
    // over the same run still begin with it.
    ++first->points;
    if (--first->count > 0) {
        return;
    }
    chain->first = first->next;
    if (chain->first != nullptr) {
        chain->first->previous = nullptr;
    } else {
        chain->last = nullptr;
    }
    EiNURBTessPool_Give(&arena->blocks, first);
}

} // namespace

// Null stands for a count of zero or less as well as for lack of memory, so callers that allow an
// empty result must test the count themselves.
EiNURBTessBlock* EiNURBTessBlock_New(TVxInt32 count, EiNURBTessArena* arena) {
    if (count <= 0) {
        return nullptr;
    }
    EiNURBTessPoint* points = EiNURBTessArena_Alloc(count, arena);
    return points != nullptr ? iNewHeader(points, count, arena) : nullptr;
}

// A count of zero or less gives an empty chain, not a failure. Otherwise the chain has one block
// whose points the caller must fill in.
EiNURBTessChain* EiNURBTessChain_New(TVxInt32 count, EiNURBTessArena* arena) {
    EiNURBTessChain* chain = iNewChain(arena);
    if (chain == nullptr || count <= 0) {
        return chain;
    }
    EiNURBTessBlock* block = EiNURBTessBlock_New(count, arena);
    if (block == nullptr) {
        EiNURBTessPool_Give(&arena->chains, chain);
        return nullptr;
    }
    iLinkBlock(chain, block);
    return chain;
}

// Returns the blocks and the chain to their pools, while the points stay in the arena, since other
// chains may share them. A null chain is accepted: iBuildRing passes one when its first side
// fails.
void EiNURBTessChain_Free(EiNURBTessChain* chain, EiNURBTessArena* arena) {
    if (chain == nullptr) {
        return;
    }
    if (chain->last != nullptr) {
        chain->last->next = nullptr; // a ring is opened first
    }
    for (EiNURBTessBlock* block = chain->first; block != nullptr;) {
        EiNURBTessBlock* next = block->next;
        EiNURBTessPool_Give(&arena->blocks, block);
        block = next;
    }
    EiNURBTessPool_Give(&arena->chains, chain);
}

// Stops at the last block as well as at a null link, because in a closed ring the next pointers
// never become null.
TVxInt32 EiNURBTessChain_CountPoints(const EiNURBTessChain* chain) {
    TVxInt32 count = 0;
    for (const EiNURBTessBlock* block = chain->first; block != nullptr; block = block->next) {
        count += block->count;
        if (block == chain->last) {
            break;
        }
    }
    return count;
}

// New blocks over the same points. The copy can be appended, trimmed and closed without changing
// the links of the source, but a write to a point shows in both. The copy of a ring is open.
EiNURBTessChain* EiNURBTessChain_ShallowCopy(const EiNURBTessChain* chain, EiNURBTessArena* arena) {
    EiNURBTessChain* copy = iNewChain(arena);
    if (copy == nullptr) {
        return nullptr;
    }
    for (const EiNURBTessBlock* block = chain->first; block != nullptr; block = block->next) {
        EiNURBTessBlock* shared = iNewHeader(block->points, block->count, arena);
        if (shared == nullptr) {
            EiNURBTessChain_Free(copy, arena);
            return nullptr;
        }
        iLinkBlock(copy, shared);
        if (block == chain->last) {
            break;
        }
    }
    return copy;
}

// Takes over the chain, which must be open. With an empty slot the chain itself becomes the
// result; otherwise its blocks move over and its record returns to the pool, so the caller must
// not use the pointer again.
void EiNURBTessChain_Append(EiNURBTessChain** slot, EiNURBTessChain* chain, EiNURBTessArena* arena) {
    EiNURBTessChain* kept = *slot;
    if (kept == nullptr) {
        *slot = chain;
        return;
    }
    if (kept->last != nullptr && chain->first != nullptr) {
        EiNURBTessPoint& last = kept->last->points[kept->last->count - 1];
        const EiNURBTessPoint& first = chain->first->points[0];
        if (iSamePlace(last, first)) {
            // A point found at the end of one chain and the start of the next is kept once, with
            // the indices of both. If the last has position 7 and no normal, and the first has no
            // position and normal 3, the result is 7 and 3. Where both have an index, the later
            // chain's wins. The write reaches every chain that shares the point.
            if (first.position != -1) {
                last.position = first.position;
            }
            if (first.normal != -1) {
                last.normal = first.normal;
            }
            iDropFirstPoint(chain, arena);
        }
    }
    // The chain may be empty by now, if the dropped point was its only one.
    if (chain->first != nullptr) {
        chain->first->previous = kept->last;
        if (kept->last != nullptr) {
            kept->last->next = chain->first;
        } else {
            kept->first = chain->first;
        }
        kept->last = chain->last;
    }
    EiNURBTessPool_Give(&arena->chains, chain);
}

// Joins the ends into a ring, after which walks must stop at the last block or count points. An
// empty chain is left as it is.
void EiNURBTessChain_Close(EiNURBTessChain* chain, EiNURBTessArena* arena) {
    if (chain->first == nullptr) {
        return;
    }
    // A ring of one point keeps it.
    const EiNURBTessPoint& last = chain->last->points[chain->last->count - 1];
    if ((chain->first != chain->last || chain->first->count > 1) &&
        iSamePlace(last, chain->first->points[0])) {
        // Unlike in EiNURBTessChain_Append, the dropped point's indices are not carried over to
        // the last point.
        iDropFirstPoint(chain, arena);
    }
    // With a single block, both links point to the block itself.
    chain->last->next = chain->first;
    chain->first->previous = chain->last;
}

// Makes n points that leave out the start and include the end. From 0 to 1 with step 0.25 and n =
// 4 they are 0.25, 0.5, 0.75 and 1.
EiNURBTessChain* EiNURBTess_MakeLine(TVxFloat32 startU, TVxFloat32 startV, TVxFloat32 endU, TVxFloat32 endV,
                                     TVxFloat32 stepU, TVxFloat32 stepV, TVxInt32 n, EiNURBTessArena* arena) {
    EiNURBTessChain* chain = EiNURBTessChain_New(n, arena);
    if (chain == nullptr || n <= 0) {
        return chain;
    }
    EiNURBTessPoint* points = chain->first->points;
    TVxFloat32 u = startU;
    TVxFloat32 v = startV;
    for (TVxInt32 k = 0; k + 1 < n; ++k) {
        u += stepU;
        v += stepV;
        points[k] = {u, v, -1, -1};
    }
    // The end is stored as given, not summed, so rounding in the steps can't keep it from matching
    // the corner exactly.
    points[n - 1] = {endU, endV, -1, -1};
    return chain;
}

// ---------------------------------------------------------------------------
// Iterators

void EiNURBTessIterator_Begin(EiNURBTessIterator* iterator, const EiNURBTessChain* chain) {
    *iterator = {chain, chain->first, 0};
}

// Stands on the last point, not past it, so a caller that steps back before reading skips that
// point. iReverseSide does this to leave out the corner where its own side starts.
void EiNURBTessIterator_End(EiNURBTessIterator* iterator, const EiNURBTessChain* chain) {
    *iterator = {chain, chain->last, chain->last != nullptr ? chain->last->count - 1 : 0};
}

// At the end of an open chain it returns null and stays on the last point, so one call too many
// does no harm. In a ring it wraps to the first point and never returns null. The chain must have
// a block.
EiNURBTessBlock* EiNURBTessIterator_Next(EiNURBTessIterator* iterator) {
    if (iterator->index + 1 < iterator->block->count) {
        ++iterator->index;
        return iterator->block;
    }
    if (iterator->block->next == nullptr) {
        return nullptr;
    }
    iterator->block = iterator->block->next;
    iterator->index = 0;
    return iterator->block;
}

EiNURBTessBlock* EiNURBTessIterator_Previous(EiNURBTessIterator* iterator) {
    if (iterator->index > 0) {
        --iterator->index;
        return iterator->block;
    }
    if (iterator->block->previous == nullptr) {
        return nullptr;
    }
    iterator->block = iterator->block->previous;
    iterator->index = iterator->block->count - 1;
    return iterator->block;
}

// ---------------------------------------------------------------------------
// The point accumulator

namespace {

struct iAccumulator {
    EiNURBTessPoint buffer[kEiNURBAccumulatorSize];
    // Holds the points already flushed; the count below covers only those still in the buffer.
    EiNURBTessChain* chain;
    TVxInt32 count;
};
// One for the library: only one tessellation runs at a time.
iAccumulator gAccumulator;

// Moves the buffered points into a block of their own after the chain.
TVxStatus iFlush(EiNURBTessArena* arena) {
    // The count must be above zero here, since an empty block would be taken for a failure. Both
    // callers see to that.
    EiNURBTessBlock* block = EiNURBTessBlock_New(gAccumulator.count, arena);
    if (block == nullptr) {
        EiNURBTessChain_Free(gAccumulator.chain, arena);
        // After a failure there is no chain left to add to, so a new EiNURBPointAccumulator_Start
        // must come before the next point.
        gAccumulator = {};
        return kVxFailure;
    }
    memcpy(block->points, gAccumulator.buffer, sizeof(EiNURBTessPoint) * size_t(gAccumulator.count));
    iLinkBlock(gAccumulator.chain, block);
    gAccumulator.count = 0;
    return kVxSuccess;
}

} // namespace

TVxStatus EiNURBPointAccumulator_Start(EiNURBTessArena* arena) {
    gAccumulator.chain = EiNURBTessChain_New(0, arena);
    gAccumulator.count = 0;
    return gAccumulator.chain != nullptr ? kVxSuccess : kVxFailure;
}

TVxStatus EiNURBPointAccumulator_Add(TVxFloat32 u, TVxFloat32 v, EiNURBTessArena* arena) {
    gAccumulator.buffer[gAccumulator.count++] = {u, v, -1, -1};
    // Flushing as soon as the buffer is full keeps the count below its size between calls, so the
    // next write is in range.
    return gAccumulator.count == kEiNURBAccumulatorSize ? iFlush(arena) : kVxSuccess;
}

// Hands the chain to the caller and clears the accumulator. If no points were added, the result is
// an empty chain, not null.
EiNURBTessChain* EiNURBPointAccumulator_Finish(EiNURBTessArena* arena) {
    if (gAccumulator.count > 0 && !iFlush(arena)) {
        return nullptr;
    }
    EiNURBTessChain* chain = gAccumulator.chain;
    gAccumulator = {};
    return chain;
}

// ---------------------------------------------------------------------------
// Vector caches

namespace {

using iPage = TVxFloat32 (*)[3];

iPage iNewPage() {
    return static_cast<iPage>(EiMem_Allocate(sizeof(TVxFloat32[3]) * kEiNURBCachePageSize));
}

// The slot of the next entry, on a page made on first use; null on failure.
TVxFloat32* iNextSlot(EiNURBVectorCache* cache) {
    // The index is a signed 32-bit count, and iAdd could not raise it any further.
    if (cache->count == INT32_MAX) {
        EiError_Post(kVxErrorOutOfMemory, nullptr);
        return nullptr;
    }
    const TVxInt32 page = cache->count / kEiNURBCachePageSize;
    const TVxInt32 slot = cache->count % kEiNURBCachePageSize;
    iPage entries = nullptr;
    if (page < kEiNURBCacheDirectPages) {
        if (cache->pages[page] == nullptr && (cache->pages[page] = iNewPage()) == nullptr) {
            return nullptr;
        }
        entries = cache->pages[page];
    } else {
        // Entries are only appended, so a new overflow page is needed just when the page number
        // moves past that of the last node.
        if (cache->lastNode == nullptr || cache->lastPage != page) {
            auto* node = static_cast<EiNURBVectorCacheNode*>(EiMem_Allocate(sizeof(EiNURBVectorCacheNode)));
            if (node == nullptr) {
                return nullptr;
            }
            // The node joins the list only once it has its page, so a failure leaves the list as
            // it was and a later add can try again.
            if ((node->page = iNewPage()) == nullptr) {
                EiMem_Free(node);
                return nullptr;
            }
            node->next = nullptr;
            (cache->lastNode != nullptr ? cache->lastNode->next : cache->overflow) = node;
            cache->lastNode = node;
            cache->lastPage = page;
        }
        entries = cache->lastNode->page;
    }
    return entries[slot];
}

// Returns the new entry's index, or -1 on failure, the same value that marks a missing index in a
// point. Equal vectors are not looked up: each call makes a new entry.
TVxInt32 iAdd(const TVxFloat32 value[3], EiNURBVectorCache* cache) {
    TVxFloat32* slot = iNextSlot(cache);
    if (slot == nullptr) {
        return -1;
    }
    memcpy(slot, value, sizeof(TVxFloat32[3]));
    return cache->count++;
}

// Returns null for an index out of range, -1 included. The pointer stays good while entries are
// added, because pages don't move.
const TVxFloat32* iGet(TVxInt32 index, EiNURBVectorCache* cache) {
    if (index < 0 || index >= cache->count) {
        return nullptr;
    }
    const TVxInt32 page = index / kEiNURBCachePageSize;
    const TVxInt32 slot = index % kEiNURBCachePageSize;
    if (page < kEiNURBCacheDirectPages) {
        return cache->pages[page][slot];
    }
    // Consecutive lookups on one overflow page reuse the cursor; a later page
    // walks on from it, an earlier one from the head of the list.
    if (cache->cursor == nullptr || page < cache->cursorPage) {
        cache->cursor = cache->overflow;
        // The head of the overflow list is the first page after the direct ones, so a page two
        // further on is reached in two steps.
        cache->cursorPage = kEiNURBCacheDirectPages;
    }
    while (cache->cursorPage < page) {
        cache->cursor = cache->cursor->next;
        ++cache->cursorPage;
    }
    return cache->cursor->page[slot];
}

// Frees the direct pages and the overflow list, then resets the whole cache, so that neither the
// cursor nor the last node is left pointing at freed memory.
void iFree(EiNURBVectorCache* cache) {
    for (iPage& page : cache->pages) {
        EiMem_Free(page);
    }
    while (cache->overflow != nullptr) {
        EiNURBVectorCacheNode* next = cache->overflow->next;
        EiMem_Free(cache->overflow->page);
        EiMem_Free(cache->overflow);
        cache->overflow = next;
    }
    *cache = EiNURBVectorCache{};
}

} // namespace

// Resets without freeing, so it is meant for caches that hold no pages.
void EiNURBVectorCache_InitAll(EiNURBVectorCaches* caches) {
    *caches = EiNURBVectorCaches{};
}

void EiNURBVectorCache_FreeAll(EiNURBVectorCaches* caches) {
    iFree(&caches->positions);
    iFree(&caches->normals);
}

// Positions and normals are numbered separately: position 5 and normal 5 have nothing to do with
// each other.
TVxInt32 EiNURBVectorCache_AddPosition(const Point3D* position, EiNURBVectorCaches* caches) {
    const TVxFloat32 value[3] = {position->x, position->y, position->z};
    return iAdd(value, &caches->positions);
}

TVxInt32 EiNURBVectorCache_AddNormal(const Vector3D* normal, EiNURBVectorCaches* caches) {
    const TVxFloat32 value[3] = {normal->x, normal->y, normal->z};
    return iAdd(value, &caches->normals);
}

// The caches can't be const here, as a lookup on an overflow page moves the cursor.
const TVxFloat32* EiNURBVectorCache_GetPosition(TVxInt32 index, EiNURBVectorCaches* caches) {
    return iGet(index, &caches->positions);
}

const TVxFloat32* EiNURBVectorCache_GetNormal(TVxInt32 index, EiNURBVectorCaches* caches) {
    return iGet(index, &caches->normals);
}
