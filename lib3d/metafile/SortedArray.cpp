/*
 * Works on a raw block of equal-sized elements by byte offset: a binary search gives the index at
 * which an insertion keeps the order, and the caller resizes the block beforehand and adjusts the
 * count afterwards.
 */
#include "lib3d/metafile/SortedArray.h"

#include <cstring>

namespace {

const unsigned char* iAt(const void* array, int64_t index, TVxUns32 elementSize) {
    return static_cast<const unsigned char*>(array) + index * elementSize;
}

} // namespace

TVxBoolean EiArray_BinarySearch(const void* key, const void* array, TVxUns32 count, TVxUns32 elementSize,
                                TVxArrayCompare compare, TVxUns32* index) {
    // Signed bounds let high fall to -1 for an empty array or a key below the first element. On a
    // miss low is the first greater element: for 10, 20, 30 and key 25, low rises to 2, high drops
    // to 1, and 2 is returned.
    int64_t low = 0;
    int64_t high = int64_t(count) - 1;
    int64_t middle = high / 2;
    while (high >= low) {
        const int order = compare(key, iAt(array, middle, elementSize));
        if (order == 0) {
            *index = TVxUns32(middle);
            return 1;
        }
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
        middle = (low + high) / 2;
    }
    *index = TVxUns32(low);
    return 0;
}

TVxBoolean EiArray_LinearSearch(const void* key, const void* array, TVxUns32 count, TVxUns32 elementSize,
                                TVxArrayCompare compare, TVxUns32* index) {
    // Needs no order; the first match wins, and *index is written only on a hit.
    for (TVxUns32 i = 0; i < count; ++i) {
        if (compare(key, iAt(array, i, elementSize)) == 0) {
            *index = i;
            return 1;
        }
    }
    return 0;
}

void EiArray_InsertAt(void* array, TVxUns32 count, TVxUns32 elementSize, const void* element,
                      TVxUns32 index) {
    auto* at = const_cast<unsigned char*>(iAt(array, index, elementSize));
    // The regions overlap, hence memmove. With index == count nothing moves and the element is
    // appended.
    std::memmove(at + elementSize, at, size_t(count - index) * elementSize);
    std::memcpy(at, element, elementSize);
}

void EiArray_RemoveAt(void* array, TVxUns32 count, TVxUns32 elementSize, void* element, TVxUns32 index) {
    auto* at = const_cast<unsigned char*>(iAt(array, index, elementSize));
    if (element != nullptr)
        std::memcpy(element, at, elementSize);
    // count still includes the removed element; index must be below it, or the unsigned difference
    // wraps.
    std::memmove(at, at + elementSize, size_t(count - index - 1) * elementSize);
}

TVxStatus EiArray_Resize(void** array, TVxUns32 count, TVxUns32 elementSize) {
    if (count == 0) {
        EiMem_Free(*array);
        *array = nullptr;
        return 1;
    }
    // A product wrapped to 32 bits would ask for too small a block.
    const uint64_t bytes = uint64_t(count) * elementSize;
    if (bytes > UINT32_MAX) {
        EiError_Post(kVxErrorOutOfMemory, nullptr);
        return 0;
    }
    void* block = EiMem_Reallocate(*array, TVxUns32(bytes));
    if (block == nullptr)
        return 0;
    *array = block;
    return 1;
}
