// IRArray: the plug-in's growable array of fixed-size elements. Callers
// reserve exactly what they need (usually count + 1, or the vertex count of
// the primitive at hand); there is no growth factor.
#pragma once

#include "lib3d/core/Vx.h"

struct IRArray {
    TVxUns32 elementSize; // set once, kept when the array is freed
    TVxUns32 count;       // elements in use
    TVxUns32 capacity;    // elements allocated
    void* data;           // null while nothing is allocated
};

void IRArray_Init(IRArray* array, TVxUns32 elementSize);
// Room for at least n elements. With enough room nothing happens; else the
// block is resized to exactly n elements. A failure leaves an allocated
// array unchanged and an empty one with capacity 0.
TVxStatus IRArray_Reserve(IRArray* array, TVxUns32 n);
// Reserves count + 1 and hands out the new last element, zero-filled
// (null when the array cannot grow).
void* IRArray_Append(IRArray* array);
void IRArray_Free(IRArray* array);

template <typename T> T* IRArray_Data(const IRArray& array) {
    return static_cast<T*>(array.data);
}
// Element i, or null when i is not below the count.
template <typename T> T* IRArray_Find(const IRArray& array, TVxUns32 index) {
    return index < array.count ? IRArray_Data<T>(array) + index : nullptr;
}
