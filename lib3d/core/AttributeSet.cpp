// AttributeSet: the standard attributes in fixed slots with a presence mask,
// everything else as elements; inheritance, interpolation and the view state.
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiLeafSeams.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/math/VxMath.h"

#include <cstddef>
#include <cstring>

namespace {

// Null until EiAttributeSet_RegisterClass has registered the class, and null again after
// iSet_Unregister. iData looks up a set's private data through it, so masks and blocks can be
// reached only between those two calls.
ObjectClass* gAttributeSetClass = nullptr;
// Maps a view-state slot number to its attribute class. It must exist before the class-update
// methods are added, because iSlotTable_Add writes into it.
EiIndexTable* gSlotTable = nullptr;
// One instance held here by a single reference, with further references given out by
// EiAttributeSet_NewDefault. An edit made directly to it would show wherever it is shared, so
// iState_Submit switches to a new set before changing anything.
Object* gDefaultSet = nullptr;
// Edit index of the set that was edited last, whichever set that was. iEdited keeps it current,
// and registration resets it before the default set is filled.
TVxUns32 gLastEditIndex = 0;

// Byte offsets into the block, indexed by type - 1. Each is the previous offset plus the previous
// size, as in 16 + 12 = 28 for the fourth slot and 72 + 24 = 96 for the tenth, so a change to one
// size shifts the offsets after it.
constexpr TVxUns32 kSlotOffset[kEiAttributeSlotCount] = {0, 8, 16, 28, 32, 44, 56, 60, 72, 96};
constexpr TVxUns32 kSlotSize[kEiAttributeSlotCount] = {8, 8, 12, 4, 12, 12, 4, 12, 24, 4};
// One low bit per slot, 0x3FF for ten slots. Masking with it leaves out the shader and custom
// bits, which describe elements and have no bytes in the block.
constexpr TVxUns32 kStandardMask = (1u << kEiAttributeSlotCount) - 1;
// Ties the tables to the allocation size: 96 + 4 = 100 bytes. It tests just the last slot, so a
// gap or overlap between earlier slots would still compile.
static_assert(kSlotOffset[9] + kSlotSize[9] == kEiAttributeBlockSize, "slots fill the block");

// Both ends are included. A type must pass this test before it may index the slot tables or be
// handed to iSlot, since None and custom types would index outside them.
bool iIsStandard(TVxAttributeType type) {
    return type >= kVxAttributeTypeSurfaceUV && type <= kVxAttributeTypeHighlightState;
}
// Reaches one kind further than iIsStandard: the surface shader is stored as an element but has a
// mask bit of its own, so searches for custom elements have to skip it.
bool iIsFixedType(TVxAttributeType type) {
    return type >= kVxAttributeTypeSurfaceUV && type <= kVxAttributeTypeSurfaceShader;
}
// Type 1 gives bit 0 and type 4 gives 0x8. None would shift by -1, which is undefined, so callers
// rule it out first.
TVxUns32 iBit(TVxAttributeType type) {
    return 1u << (type - 1);
}

// The result points into the object itself, so changes through it take effect at once but do not
// count as an edit until iEdited is called.
EiAttributeSetData* iData(Object* set) {
    return static_cast<EiAttributeSetData*>(EiObject_GetPrivate(set, gAttributeSetClass));
}

// Needs a standard type and a block that exists. A set standard bit in the mask implies the block,
// so readers test the mask first and writers call iEnsureBlock.
TVxUns8* iSlot(EiAttributeSetData* data, TVxAttributeType type) {
    return reinterpret_cast<TVxUns8*>(data->block) + kSlotOffset[type - 1];
}

// Called after a change has gone through, so failed calls and calls that change nothing leave the
// edit index alone. The index is read after EiShared_Edited so that the global matches the set's
// current one.
void iEdited(Object* set) {
    EiShared_Edited(set);
    gLastEditIndex = EiShared_GetData(set)->editIndex;
}

// The block is made once at full size and kept until the set goes, so that
// pointers into it never move.
bool iEnsureBlock(EiAttributeSetData* data) {
    if (data->block == nullptr) {
        // Cleared memory means a slot that was never written reads as zeros, though the mask still
        // decides whether it counts as present.
        data->block = static_cast<TVxFloat32*>(EiMem_AllocateClear(kEiAttributeBlockSize));
        if (data->block == nullptr) {
            return false;
        }
        data->highestSlot = kEiAttributeSlotCount;
    }
    return true;
}

// Does nothing for a null bitset, a negative slot or a slot past the last word, so callers need no
// checks of their own. With two words, slot 37 sets bit 5 of word 1, and slot 64 is ignored.
void iMark(TVxUns32* dirty, TVxUns32 words, TVxInt32 slot) {
    if (dirty != nullptr && slot >= 0 && static_cast<TVxUns32>(slot) / 32 < words) {
        dirty[slot / 32] |= 1u << (slot % 32);
    }
}

bool iHasCustomElement(Object* set) {
    const EiElementArray* array = *EiSetElements_GetArray(set);
    // A set without elements may have a null array, so the loop condition tests the pointer before
    // the count on each pass.
    for (TVxUns32 i = 0; array != nullptr && i < array->count; ++i) {
        if (!iIsFixedType(EiElement_GetType(array->elements[i]))) {
            return true;
        }
    }
    return false;
}

// The first element type after `after` (from the start when fromStart) that
// is not a fixed type, or 0.
TVxAttributeType iNextCustom(Object* set, TVxAttributeType after, bool fromStart) {
    const EiElementArray* array = *EiSetElements_GetArray(set);
    for (TVxUns32 i = 0; array != nullptr && i < array->count; ++i) {
        const TVxElementType type = EiElement_GetType(array->elements[i]);
        // Returning the first match gives the next type only because the array is kept in
        // ascending type order. With fromStart the comparison is skipped, since custom types can
        // be negative and would fail a test against 0.
        if ((fromStart || type > after) && !iIsFixedType(type)) {
            return type;
        }
    }
    return kVxAttributeTypeNone;
}

} // namespace

// Returns 0 both for the first slot and for types without one; EiAttributeType_SlotSize tells the
// two apart, as its 0 always means no slot.
TVxUns32 EiAttributeType_SlotOffset(TVxAttributeType type) {
    return iIsStandard(type) ? kSlotOffset[type - 1] : 0;
}
TVxUns32 EiAttributeType_SlotSize(TVxAttributeType type) {
    return iIsStandard(type) ? kSlotSize[type - 1] : 0;
}

ObjectClass* EiAttributeSet_GetClass() {
    return gAttributeSetClass;
}

Object* EiAttributeSet_New() {
    return EiObjectHierarchy_NewObject(gAttributeSetClass, nullptr);
}

// Hands out another reference to the one default set, not a copy. The caller releases it and
// should not edit it in place.
Object* EiAttributeSet_NewDefault() {
    return EiShared_ShareOrNull(gDefaultSet);
}

// The whole mask, with the shader and custom bits next to the standard ones. The custom bit says
// that there is at least one custom element, not which.
TVxUns32 EiAttributeSet_GetMask(Object* set) {
    return iData(set)->mask;
}

TVxUns32 EiAttributeSet_GetLastEditIndex() {
    return gLastEditIndex;
}

// Standard values are copied into the block, while shader and custom values go to the element
// array. The mask bit is set after the value is stored, so a failed call never announces an
// attribute that is not there. None is accepted as a no-op and does not count as an edit.
TVxStatus EiAttributeSet_Add(Object* set, TVxAttributeType type, const void* data) {
    if (type == kVxAttributeTypeNone) {
        return kVxSuccess;
    }
    EiAttributeSetData* own = iData(set);
    if (iIsStandard(type)) {
        if (data == nullptr) {
            EiError_Post(kVxErrorNullParameter, "EiAttributeSet_Add");
            return kVxFailure;
        }
        if (!iEnsureBlock(own)) {
            return kVxFailure;
        }
        // Reads exactly the slot's size from the caller's memory, so the data must have that
        // type's layout: 12 bytes for a colour, 4 for a coefficient.
        memcpy(iSlot(own, type), data, kSlotSize[type - 1]);
        own->mask |= iBit(type);
    } else {
        if (!EiSetElements_Add(set, type, data)) {
            return kVxFailure;
        }
        // Custom elements share a single bit, whatever their number, which is why
        // EiAttributeSet_Clear has to search the array before dropping it.
        own->mask |= type == kVxAttributeTypeSurfaceShader ? kEiAttributeMaskShader : kEiAttributeMaskCustom;
    }
    iEdited(set);
    return kVxSuccess;
}

TVxStatus EiAttributeSet_Get(Object* set, TVxAttributeType type, void* destination) {
    if (!iIsStandard(type)) {
        return EiSetElements_Get(set, type, destination);
    }
    EiAttributeSetData* own = iData(set);
    if ((own->mask & iBit(type)) == 0) {
        return kVxFailure;
    }
    // For a standard attribute a null destination turns the call into a presence test: the status
    // tells whether it is set and nothing is copied.
    if (destination != nullptr) {
        memcpy(destination, iSlot(own, type), kSlotSize[type - 1]);
    }
    return kVxSuccess;
}

TVxBoolean EiAttributeSet_Contains(Object* set, TVxAttributeType type) {
    if (!iIsStandard(type)) {
        return EiSetElements_Contains(set, type);
    }
    return (iData(set)->mask & iBit(type)) != 0 ? kVxTrue : kVxFalse;
}

// For a standard type the pointer leads into the block and stays valid as long as the set does,
// even after the attribute is cleared. Writing through it skips iEdited, so the edit index does
// not show the change.
void* EiAttributeSet_GetPointer(Object* set, TVxAttributeType type) {
    if (type == kVxAttributeTypeNone) {
        EiError_Post(kVxErrorAttributeTypeNone,
                     EiError_Format("%s: Can't get type 'None'", "EiAttributeSet_GetPointer"));
        return nullptr;
    }
    if (!iIsStandard(type)) {
        return EiSetElements_GetPointer(set, type);
    }
    EiAttributeSetData* own = iData(set);
    return (own->mask & iBit(type)) != 0 ? iSlot(own, type) : nullptr;
}

// Steps through the types present, with the cursor in *type. None starts the walk, and None with
// success ends it. Standard types come first in ascending order, then the shader, then custom
// elements. With type 3, the shader and one custom element present, the calls give 3, the shader,
// the custom type and None.
TVxStatus EiAttributeSet_GetNextAttributeType(Object* set, TVxAttributeType* type) {
    const TVxAttributeType current = *type;
    if (current < kVxAttributeTypeNone || current > kVxAttributeTypeSurfaceShader) {
        // A custom cursor has to name a registered element class, but that class need not be in
        // this set: the search continues with the next larger type. An unknown type ends the walk
        // with failure.
        if (EiElementClass_FindByType(current) == nullptr) {
            *type = kVxAttributeTypeNone;
            return kVxFailure;
        }
        *type = iNextCustom(set, current, false);
        return kVxSuccess;
    }
    // The custom bit is masked out because it stands for no single type; the loop must stop on
    // bits that translate back to one.
    const TVxUns32 present = iData(set)->mask & (kStandardMask | kEiAttributeMaskShader);
    // When the cursor is already at the shader the loop body does not run, and control goes
    // straight to the custom elements.
    for (TVxAttributeType next = current + 1; next <= kVxAttributeTypeSurfaceShader; ++next) {
        if ((present & iBit(next)) != 0) {
            *type = next;
            return kVxSuccess;
        }
    }
    *type = iNextCustom(set, 0, true);
    return kVxSuccess;
}

// Clearing something that is absent succeeds without counting as an edit. A standard attribute
// loses just its mask bit; its bytes stay in the block until the next add overwrites them.
TVxStatus EiAttributeSet_Clear(Object* set, TVxAttributeType type) {
    if (type == kVxAttributeTypeNone) {
        return kVxSuccess;
    }
    EiAttributeSetData* own = iData(set);
    if (iIsStandard(type)) {
        if ((own->mask & iBit(type)) == 0) {
            return kVxSuccess;
        }
        own->mask &= ~iBit(type);
    } else {
        if (!EiSetElements_Contains(set, type)) {
            return kVxSuccess;
        }
        if (!EiSetElements_Clear(set, type)) {
            return kVxFailure;
        }
        if (type == kVxAttributeTypeSurfaceShader) {
            own->mask &= ~kEiAttributeMaskShader;
        } else if (!iHasCustomElement(set)) {
            own->mask &= ~kEiAttributeMaskCustom;
        }
    }
    iEdited(set);
    return kVxSuccess;
}

// Keeps the block for reuse, so pointers handed out earlier still lead to valid memory even though
// the mask now says nothing is there.
TVxStatus EiAttributeSet_Empty(Object* set) {
    iData(set)->mask = 0;
    EiSetElements_Empty(set);
    iEdited(set);
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Inheritance

namespace {

// Owns the copies until iReplaceInheritable moves them out. Whatever is still here on an early
// return is disposed by the destructor, so a merge that fails halfway needs no cleanup code at the
// call site.
struct iMergedElements {
    Object** items = nullptr;
    TVxUns32 count = 0;
    ~iMergedElements() {
        for (TVxUns32 i = 0; i < count; ++i) {
            if (items[i] != nullptr) {
                EiObject_Dispose(items[i]);
            }
        }
        EiMem_Free(items);
    }
};

TVxUns32 iElementCount(Object* set) {
    const EiElementArray* array = set != nullptr ? *EiSetElements_GetArray(set) : nullptr;
    return array != nullptr ? array->count : 0;
}

// The index must be below iElementCount, which also guarantees that the array is not null.
Object* iElementAt(Object* set, TVxUns32 index) {
    return (*EiSetElements_GetArray(set))->elements[index];
}

// Copies of the inheritable elements of parent and child in type order, the
// child's winning; the slots of those taken from the child are marked.
bool iMergeInheritable(Object* parent, Object* child, iMergedElements* merged, TVxUns32* dirty,
                       TVxUns32 words) {
    const TVxUns32 parentCount = iElementCount(parent);
    const TVxUns32 childCount = iElementCount(child);
    // The extra entry keeps the size above zero when neither set has elements, so a null result
    // can be read as out of memory.
    merged->items =
        static_cast<Object**>(EiMem_AllocateClear(sizeof(Object*) * (size_t{parentCount} + childCount + 1)));
    if (merged->items == nullptr) {
        return false;
    }
    TVxUns32 p = 0;
    TVxUns32 c = 0;
    // A two-way merge that relies on both arrays being in ascending type order. With parent types
    // 11 and 20 and child types 20 and 30, it takes 11 from the parent, then 20 and 30 from the
    // child.
    while (p < parentCount || c < childCount) {
        Object* fromParent = p < parentCount ? iElementAt(parent, p) : nullptr;
        Object* fromChild = c < childCount ? iElementAt(child, c) : nullptr;
        Object* taken = nullptr;
        if (fromChild != nullptr &&
            (fromParent == nullptr || EiElement_GetType(fromChild) <= EiElement_GetType(fromParent))) {
            if (fromParent != nullptr && EiElement_GetType(fromChild) == EiElement_GetType(fromParent)) {
                // On equal types the parent's element is skipped together with the child's;
                // otherwise it would be taken on the next pass as a duplicate.
                ++p;
            }
            ++c;
            taken = fromChild;
        } else {
            ++p;
            taken = fromParent;
        }
        // Tested after both positions have moved on, so skipping an element cannot stall the loop.
        if (!EiAttributeClass_IsInheritable(taken->theClass)) {
            continue;
        }
        // Copies are needed because the result may be the parent or the child itself, and
        // iReplaceInheritable disposes of the result's old inheritable elements.
        Object* copy = EiAttribute_NewInherited(taken);
        if (copy == nullptr) {
            return false;
        }
        merged->items[merged->count++] = copy;
        if (taken == fromChild) {
            iMark(dirty, words, EiAttributeType_ToSlot(taken->theClass));
        }
    }
    return true;
}

// The result's inheritable elements give way to the merged ones; the
// result's other elements stay. Nothing changes when this fails.
bool iReplaceInheritable(Object* result, iMergedElements* merged) {
    // Works on the address of the set's array pointer, because the array is rebuilt at its new
    // size and swapped in at the end.
    EiElementArray** slot = EiSetElements_GetArray(result);
    const TVxUns32 oldCount = *slot != nullptr ? (*slot)->count : 0;
    TVxUns32 kept = 0;
    for (TVxUns32 i = 0; i < oldCount; ++i) {
        kept += EiAttributeClass_IsInheritable((*slot)->elements[i]->theClass) ? 0 : 1;
    }
    const TVxUns32 total = kept + merged->count;
    EiElementArray* fresh = nullptr;
    // With no elements left the set ends up with a null array, which the readers in this code
    // treat as empty.
    if (total > 0) {
        fresh = static_cast<EiElementArray*>(
            EiMem_Allocate(offsetof(EiElementArray, elements) + sizeof(Object*) * size_t{total}));
        if (fresh == nullptr) {
            return false;
        }
    }
    TVxUns32 out = 0;
    TVxUns32 m = 0;
    // Runs one pass beyond the old elements: that last pass, with old null, places the merged
    // elements larger than everything kept. Kept types 20 and 40 with merged 15 and 50 give 15,
    // 20, 40, 50.
    for (TVxUns32 i = 0; i <= oldCount; ++i) {
        Object* old = i < oldCount ? (*slot)->elements[i] : nullptr;
        if (old != nullptr && EiAttributeClass_IsInheritable(old->theClass)) {
            continue;
        }
        while (m < merged->count &&
               (old == nullptr || EiElement_GetType(merged->items[m]) < EiElement_GetType(old))) {
            fresh->elements[out++] = merged->items[m];
            // Clearing the entry passes ownership to the new array, so the destructor of
            // iMergedElements will not dispose of the element a second time.
            merged->items[m++] = nullptr;
        }
        if (old != nullptr) {
            fresh->elements[out++] = old;
        }
    }
    // Disposal waits until the new array is complete and the allocation can no longer fail. Kept
    // elements are not disposed of, as the new array now holds the same pointers.
    for (TVxUns32 i = 0; i < oldCount; ++i) {
        if (EiAttributeClass_IsInheritable((*slot)->elements[i]->theClass)) {
            EiObject_Dispose((*slot)->elements[i]);
        }
    }
    EiMem_Free(*slot);
    if (fresh != nullptr) {
        fresh->count = total;
    }
    *slot = fresh;
    merged->count = 0;
    return true;
}

// Both blocks must exist. The two sets must also differ, since memcpy does not allow overlapping
// ranges.
void iCopyStandard(EiAttributeSetData* to, EiAttributeSetData* from, TVxAttributeType type) {
    memcpy(iSlot(to, type), iSlot(from, type), kSlotSize[type - 1]);
    to->mask |= iBit(type);
}

} // namespace

// Combines parent and child into result, the child winning wherever both have an attribute. Result
// may be the parent or the child. It is not emptied first, so standard attributes that neither
// input has stay as they were. Slots supplied by the child are marked in dirty, which may be null;
// those taken from the parent are not marked.
TVxStatus EiAttributeSet_Inherit(Object* parent, Object* child, Object* result, TVxUns32* dirty,
                                 TVxUns32 dirtyWords) {
    if (parent == nullptr && child == nullptr) {
        return EiAttributeSet_Empty(result);
    }
    // When the three are one set there is nothing to combine, so no edit is recorded.
    if (parent != nullptr && parent == child && parent == result) {
        return kVxSuccess;
    }
    EiAttributeSetData* resultData = iData(result);
    EiAttributeSetData* parentData = parent != nullptr ? iData(parent) : nullptr;
    EiAttributeSetData* childData = child != nullptr ? iData(child) : nullptr;
    // The masks are read before result changes. If result is the child, copying parent slots adds
    // bits to the child's own mask, and the loop below must still see the original ones.
    const TVxUns32 parentMask = parentData != nullptr ? parentData->mask & kStandardMask : 0;
    const TVxUns32 childMask = childData != nullptr ? childData->mask & kStandardMask : 0;
    // Done before the elements are touched, so that running out of memory here or in the merge
    // leaves result unchanged.
    if ((parentMask | childMask) != 0 && !iEnsureBlock(resultData)) {
        return kVxFailure;
    }
    iMergedElements merged;
    if (!iMergeInheritable(parent, child, &merged, dirty, dirtyWords) ||
        !iReplaceInheritable(result, &merged)) {
        return kVxFailure;
    }
    for (TVxAttributeType type = kVxAttributeTypeSurfaceUV; type <= kVxAttributeTypeHighlightState; ++type) {
        if ((childMask & iBit(type)) != 0) {
            // When result is the child the value is already in place, but the slot is still
            // marked, because the child supplied it.
            if (result != child) {
                iCopyStandard(resultData, childData, type);
            }
            iMark(dirty, dirtyWords, type - 1);
        } else if ((parentMask & iBit(type)) != 0 && result != parent) {
            iCopyStandard(resultData, parentData, type);
        }
    }
    // Recomputed from the final array, since the replacement may have added or removed the shader
    // and custom elements in one go.
    resultData->mask &= ~(kEiAttributeMaskShader | kEiAttributeMaskCustom);
    if (EiSetElements_Contains(result, kVxAttributeTypeSurfaceShader)) {
        resultData->mask |= kEiAttributeMaskShader;
    }
    if (iHasCustomElement(result)) {
        resultData->mask |= kEiAttributeMaskCustom;
    }
    iEdited(result);
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Interpolation

namespace {

// Blends slot by slot as floats: t = 0 gives from and t = 1 gives towards, so 4 and 8 at 0.25 give
// 5. t is not clamped. Both sources must have the attribute, and the target's block must exist.
void iLerp(EiAttributeSetData* to, TVxAttributeType type, EiAttributeSetData* from,
           EiAttributeSetData* towards, TVxFloat32 t) {
    const TVxUns32 count = kSlotSize[type - 1] / sizeof(TVxFloat32);
    // Six floats hold the largest slot, which is 24 bytes. A larger slot would overrun these
    // arrays.
    TVxFloat32 a[6];
    TVxFloat32 b[6];
    TVxFloat32 out[6];
    memcpy(a, iSlot(from, type), kSlotSize[type - 1]);
    memcpy(b, iSlot(towards, type), kSlotSize[type - 1]);
    for (TVxUns32 i = 0; i < count; ++i) {
        out[i] = a[i] + (b[i] - a[i]) * t;
    }
    memcpy(iSlot(to, type), out, kSlotSize[type - 1]);
    to->mask |= iBit(type);
}

TVxUns32 iStandardMask(Object* set) {
    return set != nullptr ? iData(set)->mask & kStandardMask : 0;
}

} // namespace

// Blends standard attributes into a new set that the caller owns; elements are not carried over.
// Without a, the blend runs from b to c, and without b or c it runs from the remaining one to a.
// At least two sets are needed, otherwise the result is null.
Object* EiAttributeSet_Interpolate(Object* a, Object* b, Object* c, TVxFloat32 t) {
    const TVxUns32 maskA = iStandardMask(a);
    const TVxUns32 maskB = iStandardMask(b);
    const TVxUns32 maskC = iStandardMask(c);
    if (a == nullptr && (b == nullptr || c == nullptr)) {
        return nullptr;
    }
    if (a != nullptr && b == nullptr && c == nullptr) {
        return nullptr;
    }
    // With three sets, null also means that no standard attribute is shared by two of them. With
    // two sets this is not tested, and the result can be an empty set.
    if (a != nullptr && b != nullptr && c != nullptr && (maskB & maskC) == 0 &&
        (maskA & (maskB | maskC)) == 0) {
        return nullptr;
    }
    Object* result = EiAttributeSet_New();
    if (result == nullptr) {
        return nullptr;
    }
    EiAttributeSetData* out = iData(result);
    if ((maskA | maskB | maskC) != 0 && !iEnsureBlock(out)) {
        EiObject_Dispose(result);
        return nullptr;
    }
    EiAttributeSetData* dataA = a != nullptr ? iData(a) : nullptr;
    EiAttributeSetData* dataB = b != nullptr ? iData(b) : nullptr;
    EiAttributeSetData* dataC = c != nullptr ? iData(c) : nullptr;
    for (TVxAttributeType type = kVxAttributeTypeSurfaceUV; type <= kVxAttributeTypeHighlightState; ++type) {
        const TVxUns32 bit = iBit(type);
        if (a == nullptr) {
            if ((maskB & maskC & bit) != 0) {
                iLerp(out, type, dataB, dataC, t);
            }
        } else if (b == nullptr || c == nullptr) {
            const TVxUns32 maskX = b != nullptr ? maskB : maskC;
            if ((maskX & maskA & bit) != 0) {
                iLerp(out, type, b != nullptr ? dataB : dataC, dataA, t);
            }
        } else if ((maskB & bit) != 0) {
            if ((maskC & bit) != 0) {
                iLerp(out, type, dataB, dataC, t);
            } else if ((maskA & bit) != 0) {
                iLerp(out, type, dataB, dataA, t);
            }
        } else if ((maskA & maskC & bit) != 0) {
            iLerp(out, type, dataA, dataC, t);
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// The slot table: the attribute class of every view-state slot

namespace {

// Attribute classes without a view-state slot report a negative number. They are accepted without
// an entry, so that this does not count as a failure.
TVxStatus iSlotTable_Add(ObjectClass* /*observer*/, ObjectClass* attributeClass) {
    const TVxInt32 slot = EiAttributeType_ToSlot(attributeClass);
    if (slot < 0) {
        return kVxSuccess;
    }
    return EiIndexTable_Set(gSlotTable, static_cast<TVxUns32>(slot), attributeClass);
}

void iSlotTable_Remove(ObjectClass* /*observer*/, ObjectClass* attributeClass) {
    const TVxInt32 slot = EiAttributeType_ToSlot(attributeClass);
    // The entry is cleared only if it still names this class, so removing a class cannot wipe out
    // another one that has since taken the slot.
    if (slot >= 0 && EiIndexTable_Get(gSlotTable, static_cast<TVxUns32>(slot)) == attributeClass) {
        EiIndexTable_Clear(gSlotTable, static_cast<TVxUns32>(slot));
    }
}

} // namespace

ObjectClass* EiAttributeClass_FromSlot(TVxUns32 slot) {
    return static_cast<ObjectClass*>(EiIndexTable_Get(gSlotTable, slot));
}

TVxUns32 EiAttributeClass_SlotCount() {
    return EiIndexTable_GetCount(gSlotTable);
}

// ---------------------------------------------------------------------------
// View state: one entry per level of the view's state stack

namespace {

TVxUns32 iDirtyWords() {
    // Rounds up to whole words: 32 slots need one word, 33 need two.
    return (EiAttributeClass_SlotCount() + 31) / 32;
}

TVxUns32* iNewDirty(TVxUns32 words) {
    // The spare word keeps the allocation above zero bytes even with no slots, so null means
    // failure.
    return static_cast<TVxUns32*>(EiMem_AllocateClear(sizeof(TVxUns32) * (words + 1)));
}

TVxStatus iState_Init(TVxObject /*view*/, void* entry) {
    auto* state = static_cast<EiAttributeSetState*>(entry);
    state->dirtyWords = iDirtyWords();
    state->dirty = iNewDirty(state->dirtyWords);
    if (state->dirty == nullptr) {
        return kVxFailure;
    }
    const TVxUns32 slots = EiAttributeClass_SlotCount();
    // Everything starts out dirty, so the first update sends the view each slot it asks for,
    // whether or not a submit has changed it.
    for (TVxUns32 slot = 0; slot < slots; ++slot) {
        iMark(state->dirty, state->dirtyWords, static_cast<TVxInt32>(slot));
    }
    // The bottom level starts on the shared default set instead of a copy; iState_Submit replaces
    // it when something is submitted.
    state->set = EiAttributeSet_NewDefault();
    state->below = nullptr;
    return kVxSuccess;
}

TVxStatus iState_Push(TVxObject /*view*/, void* entryBelow, void* newEntry, TVxObjectClass /*objectClass*/,
                      TVxObject object, const void* /*data*/) {
    auto* below = static_cast<EiAttributeSetState*>(entryBelow);
    auto* state = static_cast<EiAttributeSetState*>(newEntry);
    // The size comes from the level below, not from the current slot count, so both bitsets have
    // the same length and can be combined word by word.
    state->dirtyWords = below->dirtyWords;
    state->dirty = iNewDirty(state->dirtyWords);
    state->set = state->dirty != nullptr ? EiAttributeSet_New() : nullptr;
    if (state->set == nullptr ||
        !EiAttributeSet_Inherit(below->set, object, state->set, state->dirty, state->dirtyWords)) {
        if (state->set != nullptr) {
            EiObject_Dispose(state->set);
        }
        EiMem_Free(state->dirty);
        *state = EiAttributeSetState{};
        return kVxFailure;
    }
    // Slots that the level below has not sent yet are unsent for this level too, since it inherits
    // their values.
    for (TVxUns32 i = 0; i < state->dirtyWords; ++i) {
        state->dirty[i] |= below->dirty[i];
    }
    // Keeps the address of the entry itself, so the entry below must stay where it is for as long
    // as this level exists.
    state->below = below;
    return kVxSuccess;
}

TVxStatus iState_Submit(TVxObject /*view*/, void* entry, TVxObjectClass /*objectClass*/, TVxObject object,
                        const void* /*data*/) {
    auto* state = static_cast<EiAttributeSetState*>(entry);
    // With the level as sole owner, the submitted set is merged in place, the level's set serving
    // as both parent and result. A second reference, for instance one handed out by iState_Get,
    // takes the other path, so its holder keeps an unchanged set.
    if (state->set == nullptr || EiShared_GetData(state->set)->referenceCount == 1) {
        return state->set != nullptr
                   ? EiAttributeSet_Inherit(state->set, object, state->set, state->dirty, state->dirtyWords)
                   : kVxFailure;
    }
    // A level that shares its set (the bottom level shares the library's
    // default set) gets a set of its own, so the submit changes no one else's.
    Object* own = EiAttributeSet_New();
    if (own == nullptr || !EiAttributeSet_Inherit(state->set, object, own, state->dirty, state->dirtyWords)) {
        EiObject_DisposeAndClear(&own);
        return kVxFailure;
    }
    // The old set is released only after the merge has succeeded, so a failed submit leaves the
    // level with the set it had.
    EiObject_Dispose(state->set);
    state->set = own;
    return kVxSuccess;
}

// Gives the caller a reference that it must dispose of. While that reference is held, the next
// submit on this level builds a new set.
TVxStatus iState_Get(TVxObject /*view*/, void* entry, void* destination) {
    Object* set = static_cast<EiAttributeSetState*>(entry)->set;
    *static_cast<Object**>(destination) = EiShared_ShareOrNull(set);
    return kVxSuccess;
}

// Sends the view those slots that are both dirty and wanted by its update mask, with null for an
// attribute that is absent. The bits are cleared only after every send has succeeded, so a failure
// halfway leaves them set and the next update repeats the slots.
TVxStatus iState_Update(TVxObject view, void* entry) {
    auto* state = static_cast<EiAttributeSetState*>(entry);
    TVxUns32 maskBits = 0;
    const TVxUns32* wanted = EiView_GetAttributeUpdateMask(view, &maskBits);
    // Stops at the shorter bitset: one dirty word and a 40-bit mask give 32 slots, so neither
    // array is read past its end.
    const TVxUns32 slots = state->dirtyWords * 32 < maskBits ? state->dirtyWords * 32 : maskBits;
    for (TVxUns32 slot = 0; wanted != nullptr && slot < slots; ++slot) {
        const TVxUns32 bit = 1u << (slot % 32);
        if ((state->dirty[slot / 32] & wanted[slot / 32] & bit) == 0) {
            continue;
        }
        TVxAttributeType type = static_cast<TVxAttributeType>(slot + 1);
        // Below this limit the type is simply slot + 1. Higher slots belong to elements, whose
        // type has to come from the class in the slot table; a slot without a class is sent as
        // null.
        if (slot >= kEiAttributeFirstElementSlot) {
            const ObjectClass* slotClass = EiAttributeClass_FromSlot(slot);
            type = slotClass != nullptr ? EiElementClass_GetData(slotClass)->type : kVxAttributeTypeNone;
        }
        const void* value = state->set != nullptr && type != kVxAttributeTypeNone
                                ? EiAttributeSet_GetPointer(state->set, type)
                                : nullptr;
        if (!EiView_UpdateAttribute(view, slot, value)) {
            return kVxFailure;
        }
        // The view now holds this level's value, so the level below must send its own again once
        // this one is popped.
        if (state->below != nullptr) {
            iMark(state->below->dirty, state->below->dirtyWords, static_cast<TVxInt32>(slot));
        }
    }
    memset(state->dirty, 0, sizeof(TVxUns32) * state->dirtyWords);
    return kVxSuccess;
}

void iState_Delete(TVxObject /*view*/, void* entry) {
    auto* state = static_cast<EiAttributeSetState*>(entry);
    if (state->set != nullptr) {
        EiObject_Dispose(state->set);
        state->set = nullptr;
    }
    // Slots still dirty here are handed down so that the level below sends them again. A below
    // entry without a set is left alone, but it is still read, so levels must be deleted from the
    // top down.
    EiAttributeSetState* below = state->below;
    if (below != nullptr && below->set != nullptr && state->dirty != nullptr) {
        const TVxUns32 words = below->dirtyWords < state->dirtyWords ? below->dirtyWords : state->dirtyWords;
        for (TVxUns32 i = 0; i < words; ++i) {
            below->dirty[i] |= state->dirty[i];
        }
    }
    EiMem_Free(state->dirty);
    state->dirty = nullptr;
}

// ---------------------------------------------------------------------------
// Class methods

TVxStatus iSet_New(TVxObject /*object*/, void* privateData, const void* /*initData*/) {
    *static_cast<EiAttributeSetData*>(privateData) = EiAttributeSetData{0, 0, nullptr};
    return kVxSuccess;
}

void iSet_Delete(TVxObject /*object*/, void* privateData) {
    auto* data = static_cast<EiAttributeSetData*>(privateData);
    EiMem_Free(data->block);
    *data = EiAttributeSetData{0, 0, nullptr};
}

// Gives the copy a block of its own, so that later edits to one set do not reach the other. The
// mask is copied whole, shader and custom bits included, though no elements are copied here.
TVxStatus iSet_Duplicate(TVxObject /*fromObject*/, const void* fromPrivate, TVxObject /*toObject*/,
                         void* toPrivate) {
    const auto* from = static_cast<const EiAttributeSetData*>(fromPrivate);
    auto* to = static_cast<EiAttributeSetData*>(toPrivate);
    *to = EiAttributeSetData{from->mask, 0, nullptr};
    if (from->block != nullptr) {
        if (!iEnsureBlock(to)) {
            return kVxFailure;
        }
        memcpy(to->block, from->block, kEiAttributeBlockSize);
    }
    return kVxSuccess;
}

TVxStatus iSet_Submit(TVxObject object, TVxObject view) {
    return EiView_SubmitAttributeSet(view, object->theClass, object, iData(object));
}

// This and the following wrappers adapt the attribute functions to the method table's signatures,
// so calls through the general set interface keep the mask and edit index in step as well.
TVxStatus iSet_AddMethod(TVxObject set, TVxElementType type, const void* data) {
    return EiAttributeSet_Add(set, type, data);
}
TVxStatus iSet_GetMethod(TVxObject set, TVxElementType type, void* destination) {
    return EiAttributeSet_Get(set, type, destination);
}
TVxBoolean iSet_ContainsMethod(TVxObject set, TVxElementType type) {
    return EiAttributeSet_Contains(set, type);
}
TVxStatus iSet_ClearMethod(TVxObject set, TVxElementType type) {
    return EiAttributeSet_Clear(set, type);
}
TVxStatus iSet_EmptyMethod(TVxObject set) {
    return EiAttributeSet_Empty(set);
}
void* iSet_GetPointerMethod(TVxObject set, TVxElementType type) {
    return EiAttributeSet_GetPointer(set, type);
}
TVxStatus iSet_GetNextTypeMethod(TVxObject set, TVxElementType* type) {
    return EiAttributeSet_GetNextAttributeType(set, type);
}

void iSet_Unregister(TVxObjectClass /*objectClass*/, void* /*classPrivate*/) {
    // The default set is an instance of this class, so it goes first, while the class pointer and
    // slot table are still in place.
    if (gDefaultSet != nullptr) {
        EiObject_Dispose(gDefaultSet);
        gDefaultSet = nullptr;
    }
    EiIndexTable_Delete(gSlotTable);
    gSlotTable = nullptr;
    gAttributeSetClass = nullptr;
}

// Answers with a method, or for a plain property such as drawability or state size with the value
// itself packed as a function pointer. Types not handled here are passed to the class IO lookup.
TVxFunctionPointer iAttributeSet_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iSet_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iSet_Delete);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iSet_Duplicate);
    case kVxXMethodTypeObjectIsDrawable:
        return EiMethod_FromValue(kVxTrue);
    case kVxXMethodTypeObjectSubmit:
        return EiMethod_From(&iSet_Submit);
    case kVxXMethodTypeObjectClassUnregister:
        return EiMethod_From(&iSet_Unregister);
    case kVxXMethodTypeSetAdd:
        return EiMethod_From(&iSet_AddMethod);
    case kVxXMethodTypeSetGet:
        return EiMethod_From(&iSet_GetMethod);
    case kVxXMethodTypeSetContains:
        return EiMethod_From(&iSet_ContainsMethod);
    case kVxXMethodTypeSetClear:
        return EiMethod_From(&iSet_ClearMethod);
    case kVxXMethodTypeSetEmpty:
        return EiMethod_From(&iSet_EmptyMethod);
    case kVxXMethodTypeSetGetPointer:
        return EiMethod_From(&iSet_GetPointerMethod);
    case kVxXMethodTypeSetGetNextType:
        return EiMethod_From(&iSet_GetNextTypeMethod);
    case kVxXMethodTypeViewStateSize:
        return EiMethod_FromValue(sizeof(EiAttributeSetState));
    case kVxXMethodTypeViewStateInit:
        return EiMethod_From(&iState_Init);
    case kVxXMethodTypeViewStatePush:
        return EiMethod_From(&iState_Push);
    case kVxXMethodTypeViewStateSubmit:
        return EiMethod_From(&iState_Submit);
    case kVxXMethodTypeViewStateGet:
        return EiMethod_From(&iState_Get);
    case kVxXMethodTypeViewStateUpdate:
        return EiMethod_From(&iState_Update);
    case kVxXMethodTypeViewStateDelete:
        return EiMethod_From(&iState_Delete);
    default:
        return EiClassIO_GetFormatMethod(kVxSetTypeAttribute, method);
    }
}

Object* iNewDefaultSet() {
    Object* set = EiAttributeSet_New();
    if (set == nullptr) {
        return nullptr;
    }
    const ColorRGB white{1.0f, 1.0f, 1.0f};
    const ColorRGB grey{0.5f, 0.5f, 0.5f};
    const TVxFloat32 ambient = 1.0f;
    const TVxFloat32 specularControl = 4.0f;
    const TVxUns32 highlight = 0;
    // EiAttributeSet_Add copies by slot size, so each local must match its slot's layout. The
    // chain stops at the first failure and the partly filled set is disposed of. Types not added
    // here are absent from the default set, and getting them from it fails.
    if (EiAttributeSet_Add(set, kVxAttributeTypeTransparencyColor, &white) &&
        EiAttributeSet_Add(set, kVxAttributeTypeAmbientCoefficient, &ambient) &&
        EiAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &grey) &&
        EiAttributeSet_Add(set, kVxAttributeTypeSpecularColor, &grey) &&
        EiAttributeSet_Add(set, kVxAttributeTypeSpecularControl, &specularControl) &&
        EiAttributeSet_Add(set, kVxAttributeTypeHighlightState, &highlight)) {
        return set;
    }
    EiObject_Dispose(set);
    return nullptr;
}

} // namespace

// The order matters: the slot table comes first because the update methods write to it, and the
// default set last because creating it needs the registered class.
TVxStatus EiAttributeSet_RegisterClass() {
    gLastEditIndex = 0;
    gSlotTable = EiIndexTable_New();
    if (gSlotTable == nullptr) {
        return kVxFailure;
    }
    gAttributeSetClass = EiObjectHierarchy_RegisterClassByType(kVxSharedTypeSet, kVxSetTypeAttribute,
                                                               "AttributeSet", iAttributeSet_MetaHandler,
                                                               nullptr, 0, sizeof(EiAttributeSetData));
    if (gAttributeSetClass == nullptr) {
        EiIndexTable_Delete(gSlotTable);
        gSlotTable = nullptr;
        return kVxFailure;
    }
    if (!EiObjectHierarchy_AddClassUpdateMethods(gAttributeSetClass, kVxElementTypeAttribute, iSlotTable_Add,
                                                 iSlotTable_Remove)) {
        return kVxFailure;
    }
    gDefaultSet = iNewDefaultSet();
    return gDefaultSet != nullptr ? kVxSuccess : kVxFailure;
}

// On success the caller owns a reference to the set and must dispose of it.
TVxStatus EiView_GetAttributeSetState(Object* view, Object** set) {
    *set = nullptr;
    return EiView_GetState(view, gAttributeSetClass, set);
}

TVxStatus EiView_GetAttributeState(Object* view, TVxAttributeType type, void* destination) {
    Object* set = nullptr;
    if (!EiView_GetAttributeSetState(view, &set) || set == nullptr) {
        return kVxFailure;
    }
    // The value is fetched before the reference is given up, because the set may not outlive the
    // dispose.
    const TVxStatus status = EiAttributeSet_Get(set, type, destination);
    EiObject_Dispose(set);
    return status;
}

// ---------------------------------------------------------------------------
// Exported attribute-set interface

namespace {

// Lets the exported functions state just their own call and the value to return on failure, while
// the attribute-set type check is requested in one place.
template <typename R, typename F> R iWithSet(R failure, Object* set, F body) {
    return EiAPI_WithObject<R>(failure, set, kVxSetTypeAttribute, body);
}

} // namespace

VX_API TVxAttributeSet VxAttributeSet_New(void) {
    EiAPIGuard guard;
    return guard ? EiAttributeSet_New() : nullptr;
}

VX_API TVxStatus VxAttributeSet_Add(TVxAttributeSet set, TVxAttributeType type, const void* data) {
    return iWithSet<TVxStatus>(kVxFailure, set, [&] { return EiAttributeSet_Add(set, type, data); });
}

VX_API TVxStatus VxAttributeSet_Get(TVxAttributeSet set, TVxAttributeType type, void* data) {
    return iWithSet<TVxStatus>(kVxFailure, set, [&] { return EiAttributeSet_Get(set, type, data); });
}

VX_API TVxBoolean VxAttributeSet_Contains(TVxAttributeSet set, TVxAttributeType type) {
    return iWithSet<TVxBoolean>(kVxFalse, set, [&] { return EiAttributeSet_Contains(set, type); });
}

VX_API TVxStatus VxAttributeSet_Clear(TVxAttributeSet set, TVxAttributeType type) {
    return iWithSet<TVxStatus>(kVxFailure, set, [&] { return EiAttributeSet_Clear(set, type); });
}

VX_API TVxStatus VxAttributeSet_Empty(TVxAttributeSet set) {
    return iWithSet<TVxStatus>(kVxFailure, set, [&] { return EiAttributeSet_Empty(set); });
}

VX_API TVxStatus VxAttributeSet_GetNextAttributeType(TVxAttributeSet set, TVxAttributeType* type) {
    return iWithSet<TVxStatus>(kVxFailure, set, [&] {
        // A null cursor yields 0, the failure status, before the internal function can dereference
        // it.
        return type != nullptr ? EiAttributeSet_GetNextAttributeType(set, type) : 0;
    });
}

VX_API TVxStatus VxAttributeSet_Inherit(TVxAttributeSet parent, TVxAttributeSet child,
                                        TVxAttributeSet result) {
    EiAPIGuard guard;
    // Result is required, while parent and child may be null and are type-checked only when given.
    // No dirty bitset is passed, since slot marks matter only to the view state.
    if (!guard || !EiObject_CheckType(result, kVxSetTypeAttribute) ||
        (parent != nullptr && !EiObject_CheckType(parent, kVxSetTypeAttribute)) ||
        (child != nullptr && !EiObject_CheckType(child, kVxSetTypeAttribute))) {
        return kVxFailure;
    }
    return EiAttributeSet_Inherit(parent, child, result, nullptr, 0);
}

VX_API void* VxXAttributeSet_GetPointer(TVxAttributeSet set, TVxAttributeType type) {
    EiAPIGuard guard(EiAPIGuard::kExtension);
    if (!guard || !EiObject_CheckType(set, kVxSetTypeAttribute)) {
        return nullptr;
    }
    return EiAttributeSet_GetPointer(set, type);
}

VX_API TVxUns32 VxXAttributeSet_GetMask(TVxAttributeSet set) {
    return iWithSet<TVxUns32>(0, set, [&] { return EiAttributeSet_GetMask(set); });
}
