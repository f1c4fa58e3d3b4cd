// Arrays kept in ascending order of a compare function. The caller owns the
// block and keeps the count; insertion expects room for one more element.
#pragma once

#include "lib3d/metafile/MfCore.h"

using TVxArrayCompare = int (*)(const void* key, const void* element);

// 1 and the index of an element comparing equal; else 0 and the insertion index.
TVxBoolean EiArray_BinarySearch(const void* key, const void* array, TVxUns32 count, TVxUns32 elementSize,
                                TVxArrayCompare compare, TVxUns32* index);
TVxBoolean EiArray_LinearSearch(const void* key, const void* array, TVxUns32 count, TVxUns32 elementSize,
                                TVxArrayCompare compare, TVxUns32* index);
void EiArray_InsertAt(void* array, TVxUns32 count, TVxUns32 elementSize, const void* element, TVxUns32 index);
void EiArray_RemoveAt(void* array, TVxUns32 count, TVxUns32 elementSize, void* element, TVxUns32 index);
// Reallocates *array to count elements; count 0 frees it and clears the pointer.
TVxStatus EiArray_Resize(void** array, TVxUns32 count, TVxUns32 elementSize);
