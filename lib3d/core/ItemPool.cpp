// Last-in first-out pool of fixed-size items: one allocation per block of
// items instead of one per item.
#include "lib3d/core/EiContainers.h"
#include "lib3d/core/EiMemory.h"

namespace {

// Hands out items in stack order from a chain of equally sized blocks, each linked to the one
// before it. The first block shares its allocation with the pool header, while later ones are
// allocated when a push finds the current block full and freed when a pop empties them. Position
// is held as the current block plus its free count, from which the top and next-free pointers are
// recomputed after every change.
constexpr TVxUns32 kItemAlignment = alignof(std::max_align_t);
// Rounded up so that the first item is aligned: an 8-byte header with 16-byte alignment takes 16
// bytes.
constexpr size_t kBlockHeader = (sizeof(EiPoolBlock) + kItemAlignment - 1) / kItemAlignment * kItemAlignment;

TVxUns8* iItems(EiPoolBlock* block) {
    return reinterpret_cast<TVxUns8*>(block) + kBlockHeader;
}

// Counts the current block alone; blocks behind it are full.
TVxUns32 iUsed(const EiPool* pool) {
    return pool->itemsPerBlock - pool->freeInBlock;
}

void* iItemAt(const EiPool* pool, EiPoolBlock* block, TVxUns32 index) {
    return iItems(block) + static_cast<size_t>(index) * pool->itemStride;
}

size_t iBlockSize(const EiPool* pool) {
    return kBlockHeader + static_cast<size_t>(pool->itemsPerBlock) * pool->itemStride;
}

// Must follow every change to currentBlock or freeInBlock. With 8 items per block and 5 free, top
// is item 2 and nextFree is item 3.
void iSetTop(EiPool* pool) {
    const TVxUns32 used = iUsed(pool);
    pool->top = used == 0 ? nullptr : iItemAt(pool, pool->currentBlock, used - 1);
    pool->nextFree = pool->freeInBlock == 0 ? nullptr : iItemAt(pool, pool->currentBlock, used);
}

} // namespace

EiPool* EiPool_NewSized(TVxUns32 itemsPerBlock, TVxUns32 itemSize) {
    // The count must fit the 16-bit fields, and the size limit keeps the rounding below from
    // wrapping.
    if (itemsPerBlock == 0 || itemsPerBlock > 0xFFFF || itemSize == 0 ||
        itemSize > 0xFFFFFFFFu - kItemAlignment) {
        return nullptr;
    }
    // With 16-byte alignment, a 20-byte item gets a stride of 32.
    const TVxUns32 stride = (itemSize + kItemAlignment - 1) / kItemAlignment * kItemAlignment;
    const size_t head = (sizeof(EiPool) + kItemAlignment - 1) / kItemAlignment * kItemAlignment;
    const size_t block = kBlockHeader + static_cast<size_t>(itemsPerBlock) * stride;
    auto* memory = static_cast<TVxUns8*>(EiMem_Allocate(head + block));
    if (memory == nullptr) {
        return nullptr;
    }
    auto* pool = reinterpret_cast<EiPool*>(memory);
    pool->itemSize = itemSize;
    pool->itemStride = stride;
    pool->itemsPerBlock = static_cast<TVxUns16>(itemsPerBlock);
    pool->freeInBlock = static_cast<TVxUns16>(itemsPerBlock);
    pool->firstBlock = reinterpret_cast<EiPoolBlock*>(memory + head);
    pool->firstBlock->previous = nullptr;
    pool->currentBlock = pool->firstBlock;
    iSetTop(pool);
    return pool;
}

EiPool* EiPool_New(TVxUns32 itemSize) {
    TVxUns32 log2 = 0;
    while (log2 < 31 && (itemSize >> (log2 + 1)) != 0) {
        ++log2;
    }
    // Smaller items share a block: size 20 gives log2 4 and 64 >> 4 = 4 items, while sizes from 64
    // up get one each.
    const TVxUns32 perBlock = log2 >= 6 ? 1 : (64u >> log2);
    return EiPool_NewSized(perBlock, itemSize);
}

void* EiPool_Push(EiPool* pool) {
    if (pool == nullptr) {
        return nullptr;
    }
    if (pool->freeInBlock == 0) {
        auto* block = static_cast<EiPoolBlock*>(EiMem_Allocate(iBlockSize(pool)));
        if (block == nullptr) {
            return nullptr;
        }
        // Linked in only after the allocation succeeded, so a failed push leaves the pool
        // unchanged.
        block->previous = pool->currentBlock;
        pool->currentBlock = block;
        pool->freeInBlock = pool->itemsPerBlock;
    }
    --pool->freeInBlock;
    iSetTop(pool);
    // The item's bytes are not cleared; the caller fills them.
    return pool->top;
}

void* EiPool_Top(const EiPool* pool) {
    return pool != nullptr ? pool->top : nullptr;
}

void EiPool_Pop(EiPool* pool) {
    if (pool == nullptr || pool->top == nullptr) {
        return;
    }
    ++pool->freeInBlock;
    // The first block is kept even when empty, because it lies inside the pool's own allocation.
    if (iUsed(pool) == 0 && pool->currentBlock != pool->firstBlock) {
        EiPoolBlock* empty = pool->currentBlock;
        pool->currentBlock = empty->previous;
        // The block now current is full, so its last item becomes the top.
        pool->freeInBlock = 0;
        EiMem_Free(empty);
    }
    iSetTop(pool);
}

// Visits the newest block first, but items within a block from oldest to newest. The pool's
// position is reset only after the walk, so the function must not push or pop on this pool.
void EiPool_Empty(EiPool* pool, EiPoolItemFunction function) {
    if (pool == nullptr) {
        return;
    }
    TVxUns32 used = iUsed(pool);
    for (EiPoolBlock* block = pool->currentBlock; block != nullptr;) {
        if (function != nullptr) {
            for (TVxUns32 i = 0; i < used; ++i) {
                function(iItemAt(pool, block, i));
            }
        }
        EiPoolBlock* previous = block->previous;
        if (block != pool->firstBlock) {
            EiMem_Free(block);
        }
        block = previous;
        used = pool->itemsPerBlock; // every older block is full
    }
    pool->currentBlock = pool->firstBlock;
    pool->freeInBlock = pool->itemsPerBlock;
    iSetTop(pool);
}

void EiPool_Delete(EiPool* pool, EiPoolItemFunction function) {
    if (pool == nullptr) {
        return;
    }
    EiPool_Empty(pool, function);
    // This also releases the first block.
    EiMem_Free(pool);
}
