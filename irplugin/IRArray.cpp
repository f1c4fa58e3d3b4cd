// The plug-in's growable arrays, on the plug-in's own heap.
#include "irplugin/IRArray.h"

#include "irplugin/IRMemory.h"

#include <cstring>

void IRArray_Init(IRArray* array, TVxUns32 elementSize) {
    *array = IRArray{elementSize, 0, 0, nullptr};
}

TVxStatus IRArray_Reserve(IRArray* array, TVxUns32 n) {
    if (array->data != nullptr && array->capacity >= n) {
        return kVxSuccess;
    }
    // Widened before multiplying: with a 64-bit size_t, 0x10000000 elements of 32 bytes come to
    // 2^33, which a 32-bit product would wrap to 0.
    const size_t bytes = size_t{n} * array->elementSize;
    void* block = IRMem_Reallocate(array->data, bytes);
    if (block == nullptr) {
        if (array->data == nullptr) {
            array->capacity = 0;
        }
        return kVxFailure;
    }
    array->data = block;
    array->capacity = n;
    return kVxSuccess;
}

void* IRArray_Append(IRArray* array) {
    // At UINT32_MAX, count + 1 would wrap to 0 and the reserve would succeed without making room.
    if (array->count == UINT32_MAX || !IRArray_Reserve(array, array->count + 1)) {
        return nullptr;
    }
    // Worked out after the reserve, which may move the block; element pointers taken before an
    // append may be stale.
    void* element = static_cast<unsigned char*>(array->data) + size_t{array->count} * array->elementSize;
    memset(element, 0, array->elementSize);
    ++array->count;
    return element;
}

void IRArray_Free(IRArray* array) {
    IRMem_Free(array->data);
    array->data = nullptr;
    array->count = 0;
    array->capacity = 0;
}
