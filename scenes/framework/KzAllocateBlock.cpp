/*
 * Turns a size and a kind into the matching heap or KzPool call.
 */
#include "scenes/framework/KzAllocateBlock.h"

#include "game/frame/KzPool.h"

void* AllocateBlock(int32_t size, uint32_t kind) {
    // Checked before the cast to size_t, where a negative size would become a huge one.
    if (size < 0 || size > kKzMostBlock) {
        return nullptr;
    }
    const auto bytes = static_cast<std::size_t>(size);
    switch (kind) {
    case 0:
        return TheHeap().PoolAlloc(bytes, true);
    case 1:
    case 2:
    case 3:
    case 4:
        // Kinds 2 and 4 clear; 3 and 4 are the locked ones.
        return KzPool::AllocateOwnBlock(bytes, kind % 2 == 0, kind >= 3);
    default:
        return nullptr;
    }
}

void ReleaseBlock(void* block) {
    KzPool::PoolFree(block);
}
