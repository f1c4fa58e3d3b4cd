#include "game/frame/KzHeap.h"

namespace {

// Set once TheHeap has closed at exit or module unload; later requests (from
// destructors that run after it) get blocks of their own.
bool theHeapClosed = false;

class TheHeapPool : public KzPool {
public:
    constexpr TheHeapPool() : KzPool("TheHeap", 0x10000) {}
    ~TheHeapPool() { theHeapClosed = true; }
};

} // namespace

KzPool& TheHeap() {
    static TheHeapPool heap;
    return heap;
}

void* KzHeapAlloc(std::size_t size, std::size_t alignment) {
    if (alignment > 16 || theHeapClosed) {
        return KzPool::AllocateOwnBlock(size, false, false, alignment < 16 ? 16 : alignment);
    }
    return TheHeap().PoolAlloc(size);
}
