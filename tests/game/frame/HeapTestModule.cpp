// A small shared object that links its own copy of TheHeap, as a scene module
// does, for the tests of blocks crossing the module boundary.
#include "game/frame/KzHeap.h"

#include <cstddef>

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT void* HeapTestNew(std::size_t size) {
    return new char[size];
}
EXPORT void HeapTestDelete(void* block) {
    delete[] static_cast<char*>(block);
}
EXPORT bool HeapTestOwns(const void* block) {
    return TheHeap().Owns(block);
}
EXPORT const void* HeapTestHeap() {
    return &TheHeap();
}
EXPORT void HeapTestExhaust() {
    KzPool::FailSystemAllocationsAfter(0);
    try {
        ::operator delete(::operator new(0x8000));
    } catch (...) {
        KzPool::FailSystemAllocationsAfter(-1);
        throw;
    }
    KzPool::FailSystemAllocationsAfter(-1);
}
