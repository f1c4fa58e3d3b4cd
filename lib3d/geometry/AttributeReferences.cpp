// The reference work on the attribute sets inside geometry data records:
// single sets, arrays of sets and arrays of vertex records, shared or
// duplicated; and the checks of the counts and indices of those records.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiShared.h"
#include "lib3d/geometry/EiGeometry.h"

// Hands out, copies and drops the references that geometry records hold on attribute sets, and
// posts an error when a set, index or array is bad. The array functions take the way of copying as
// a function, so one loop with one rollback serves sharing and duplicating alike. A null set is a
// valid value throughout and copies to null. Copying overwrites the destination slots without
// releasing what they held, so they must own nothing beforehand.
TVxStatus EiAttributeSet_Share(Object* set, Object** result) {
    *result = set != nullptr ? EiShared_GetReference(set) : nullptr;
    return set == nullptr || *result != nullptr ? kVxSuccess : kVxFailure;
}

TVxStatus EiAttributeSet_DuplicateOrNull(Object* set, Object** result) {
    *result = set != nullptr ? EiObjectHierarchy_DuplicateObject(set) : nullptr;
    // Fails only when a set was given and no duplicate came back; *result is then null, so the
    // caller has nothing to release.
    return set == nullptr || *result != nullptr ? kVxSuccess : kVxFailure;
}

// Clears the slot as well, so releasing it twice does nothing the second time; the rollbacks and
// the Empty functions of records count on this.
void EiAttributeSet_Release(Object** set) {
    if (*set != nullptr) {
        EiObject_Dispose(*set);
        *set = nullptr;
    }
}

TVxStatus EiAttributeSet_Replace(Object** held, Object* set) {
    Object* taken = nullptr;
    // The new reference is taken before the old one goes. If the slot already holds this very set,
    // releasing first could drop its last reference. On failure the slot keeps its old set; a null
    // set simply clears it.
    if (!EiGeometry_CheckSet(set) || !EiAttributeSet_Share(set, &taken)) {
        return kVxFailure;
    }
    EiAttributeSet_Release(held);
    *held = taken;
    return kVxSuccess;
}

TVxStatus EiAttributeSetArray_Copy(Object* const* source, Object** destination, TVxUns32 count,
                                   EiAttributeSetCopyFunction copy) {
    for (TVxUns32 i = 0; i < count; ++i) {
        if (!copy(source[i], &destination[i])) {
            // Undoes the entries before the failed one: with a count of 6 and a failure at i = 3,
            // entries 0, 1 and 2 are released and set to null. Entry 3 is already null, as both
            // copy functions leave null on failure, and 4 and 5 were not written.
            EiAttributeSetArray_Release(destination, i);
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

TVxStatus EiAttributeSetArray_Share(Object* const* source, Object** destination, TVxUns32 count) {
    return EiAttributeSetArray_Copy(source, destination, count, EiAttributeSet_Share);
}

TVxStatus EiAttributeSetArray_Duplicate(Object* const* source, Object** destination, TVxUns32 count) {
    return EiAttributeSetArray_Copy(source, destination, count, EiAttributeSet_DuplicateOrNull);
}

TVxStatus EiAttributeSetArray_Release(Object** sets, TVxUns32 count) {
    for (TVxUns32 i = 0; i < count; ++i) {
        EiAttributeSet_Release(&sets[i]);
    }
    return kVxSuccess;
}

TVxStatus EiVertexArray_Copy(const TVxVertex3D* source, TVxVertex3D* destination, TVxUns32 count,
                             EiAttributeSetCopyFunction copy) {
    for (TVxUns32 i = 0; i < count; ++i) {
        destination[i].point = source[i].point;
        if (!copy(source[i].attributeSet, &destination[i].attributeSet)) {
            // Only the sets are undone; the points written so far stay in the destination.
            EiVertexArray_Release(destination, i);
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

TVxStatus EiVertexArray_Share(const TVxVertex3D* source, TVxVertex3D* destination, TVxUns32 count) {
    return EiVertexArray_Copy(source, destination, count, EiAttributeSet_Share);
}

TVxStatus EiVertexArray_Duplicate(const TVxVertex3D* source, TVxVertex3D* destination, TVxUns32 count) {
    return EiVertexArray_Copy(source, destination, count, EiAttributeSet_DuplicateOrNull);
}

TVxStatus EiVertexArray_Release(TVxVertex3D* vertices, TVxUns32 count) {
    for (TVxUns32 i = 0; i < count; ++i) {
        EiAttributeSet_Release(&vertices[i].attributeSet);
    }
    return kVxSuccess;
}

TVxStatus EiVertexArray_NewCopy(const TVxVertex3D* source, TVxUns32 count, EiAttributeSetCopyFunction copy,
                                TVxVertex3D** destination) {
    *destination = nullptr;
    // No vertices means a null array and success, so callers must go by the status and not by the
    // pointer.
    if (count == 0) {
        return kVxSuccess;
    }
    auto* vertices = static_cast<TVxVertex3D*>(EiMem_AllocateClear(sizeof(TVxVertex3D) * count));
    if (vertices == nullptr) {
        return kVxFailure;
    }
    if (!EiVertexArray_Copy(source, vertices, count, copy)) {
        // The failed copy has already released its sets, which leaves only the memory to free.
        EiMem_Free(vertices);
        return kVxFailure;
    }
    *destination = vertices;
    return kVxSuccess;
}

void EiVertexArray_Free(TVxVertex3D** vertices, TVxUns32* count) {
    if (*vertices != nullptr) {
        // The sets go first, while the array and its count can still be read. Both are reset
        // afterwards, so a second call does nothing.
        EiVertexArray_Release(*vertices, *count);
        EiMem_Free(*vertices);
        *vertices = nullptr;
    }
    *count = 0;
}

TVxStatus EiGeneralConic_InheritAttributeSet(Object* geometrySet, Object* partSet, Object** result) {
    if (geometrySet == nullptr || partSet == nullptr) {
        // With at most one set present there is nothing to merge, so the result is that same
        // object with one more reference, or null for two nulls. The caller releases the result
        // either way and must not edit it as if it were its own.
        return EiAttributeSet_Share(geometrySet != nullptr ? geometrySet : partSet, result);
    }
    *result = EiAttributeSet_New();
    if (*result == nullptr) {
        return kVxFailure;
    }
    if (!EiAttributeSet_Inherit(geometrySet, partSet, *result, nullptr, 0)) {
        EiAttributeSet_Release(result);
        return kVxFailure;
    }
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Checks

TVxStatus EiGeometry_CheckPointer(const void* pointer) {
    if (pointer == nullptr) {
        EiError_Post(kVxErrorNullParameter, "NULL pointer as parameter");
        return kVxFailure;
    }
    return kVxSuccess;
}

TVxStatus EiGeometry_CheckIndex(TVxUns32 index, TVxUns32 count) {
    // As the numbers are unsigned, one comparison covers the range: of 6 entries, index 5 passes
    // and 6 fails, and a count of 0 refuses every index.
    if (index >= count) {
        EiError_Post(kVxErrorInvalidParameter,
                     EiError_Format("Index %u is out of range (%u entries)", index, count));
        return kVxFailure;
    }
    return kVxSuccess;
}

TVxStatus EiGeometry_CheckSet(const Object* set) {
    // The object must prove live before its class is read, so the order of the tests matters.
    if (set != nullptr &&
        (!EiObject_IsLive(set) || !EiObjectClass_IsType(set->theClass, kVxSetTypeAttribute))) {
        EiError_Post(kVxErrorInvalidObject, "Object is not an attribute set");
        return kVxFailure;
    }
    return kVxSuccess;
}

TVxStatus EiGeometry_CheckVertices(const TVxVertex3D* vertices, TVxUns32 count) {
    if (!EiGeometry_CheckArray(vertices, count)) {
        return kVxFailure;
    }
    for (TVxUns32 i = 0; i < count; ++i) {
        if (!EiGeometry_CheckSet(vertices[i].attributeSet)) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

TVxStatus EiGeometry_CheckArray(const void* array, TVxUns32 count) {
    // A null array is fine for 0 entries; the vertex loop above then never reads it.
    if (count > 0 && array == nullptr) {
        EiError_Post(kVxErrorNullParameter, EiError_Format("NULL array for %u entries", count));
        return kVxFailure;
    }
    return kVxSuccess;
}
