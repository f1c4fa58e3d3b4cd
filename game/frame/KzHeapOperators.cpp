// The replaceable global allocation operators, over TheHeap. Built into the
// `kzheap` target only (see KzHeap.h), never into kzframe itself.
#include "game/frame/KzHeap.h"

#include <new>

namespace {

// An exception leaving a noexcept function would end the program, so any failure is turned into
// null here.
void* NoThrow(std::size_t size, std::size_t alignment) noexcept {
    try {
        return KzHeapAlloc(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

void* operator new(std::size_t size) {
    return KzHeapAlloc(size);
}
void* operator new[](std::size_t size) {
    return KzHeapAlloc(size);
}
// Alignments up to 16 are still served from the pool while it is open; larger ones get a block of
// their own.
void* operator new(std::size_t size, std::align_val_t a) {
    return KzHeapAlloc(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return KzHeapAlloc(size, static_cast<std::size_t>(a));
}
// 16 is the largest alignment that KzHeapAlloc still takes from the pool.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return NoThrow(size, 16);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return NoThrow(size, 16);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return NoThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return NoThrow(size, static_cast<std::size_t>(a));
}

// Every form of delete ends in PoolFree, which works from the block alone, so it does not matter
// which form of new made the block.
void operator delete(void* block) noexcept {
    KzPool::PoolFree(block);
}
void operator delete[](void* block) noexcept {
    KzPool::PoolFree(block);
}
// The size is left unused, because the block's header already tells PoolFree how to release it.
void operator delete(void* block, std::size_t) noexcept {
    KzPool::PoolFree(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    KzPool::PoolFree(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    KzPool::PoolFree(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    KzPool::PoolFree(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    KzPool::PoolFree(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    KzPool::PoolFree(block);
}
// The nothrow forms of delete are called by the language itself, when a constructor throws inside
// a nothrow new expression.
void operator delete(void* block, const std::nothrow_t&) noexcept {
    KzPool::PoolFree(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    KzPool::PoolFree(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    KzPool::PoolFree(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    KzPool::PoolFree(block);
}
