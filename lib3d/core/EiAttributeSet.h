// Attribute classes and attribute sets.
//
// The ten standard attributes whose data are plain floats (types 1 to 10)
// live in fixed slots of one block, with a presence mask; the surface shader,
// Edited and the attribute types of hosts and plug-ins are elements.
//
// Pointers into a set stay valid for the set's whole life. The slot block is
// allocated once at its full size (kEiAttributeBlockSize) when the first
// standard attribute arrives and is freed only when the set is deleted, so
// adding, clearing, emptying or inheriting never moves it: a pointer from
// EiAttributeSet_GetPointer to a standard attribute keeps pointing at that
// attribute's slot. The data of an element attribute (the surface shader, the
// types of hosts and plug-ins) lives in its element object, which stays put
// until that attribute is cleared, or replaced when its class has copy or
// delete methods but no replace method ('ecpr'). A holder learns that values may have changed
// from the set's edit index, which every change raises (and from
// EiAttributeSet_GetLastEditIndex), and then re-reads presence through the
// mask: a slot whose attribute was cleared keeps its memory but no meaning.
#pragma once

#include "lib3d/core/EiSet.h"

// Class-private data of the Attribute level.
struct EiAttributeClassData {
    TVxXAttributeCopyInheritMethod copyInherit;
    TVxBoolean inherit;
};

enum : TVxUns32 {
    kEiAttributeSlotCount = 10,
    kEiAttributeBlockSize = 100,
    // View-state slots of inheritable element attributes start here.
    kEiAttributeFirstElementSlot = 32,
    kEiAttributeMaskShader = 1u << 10,
    kEiAttributeMaskCustom = 1u << 31,
};

// Instance data of the AttributeSet level.
struct EiAttributeSetData {
    TVxUns32 mask;
    TVxUns32 highestSlot; // the highest standard type the block has room for; 0: no block
    TVxFloat32* block;
};

// One level of the attribute-set view state.
struct EiAttributeSetState {
    Object* set;
    TVxUns32* dirty; // one bit per slot of the slot table
    TVxUns32 dirtyWords;
    EiAttributeSetState* below;
};

TVxStatus EiAttributeClass_RegisterStandard();
ObjectClass* EiAttribute_GetClass();
EiAttributeClassData* EiAttributeClass_GetData(const ObjectClass* objectClass);
TVxBoolean EiAttributeClass_IsInheritable(const ObjectClass* objectClass);
// The view-state slot of an attribute class: 0 to 9 for types 1 to 10, 32
// plus the sibling index for another inheritable class, else -1.
TVxInt32 EiAttributeType_ToSlot(const ObjectClass* attributeClass);
// The byte offset of a standard type's slot and its size.
TVxUns32 EiAttributeType_SlotOffset(TVxAttributeType type);
TVxUns32 EiAttributeType_SlotSize(TVxAttributeType type);

TVxStatus EiAttributeSet_RegisterClass();
ObjectClass* EiAttributeSet_GetClass();
Object* EiAttributeSet_New();
// The library's default set: TransparencyColor (1, 1, 1), AmbientCoefficient
// 1, DiffuseColor and SpecularColor (0.5, 0.5, 0.5), SpecularControl 4,
// HighlightState 0. A new reference.
Object* EiAttributeSet_NewDefault();
TVxStatus EiAttributeSet_Add(Object* set, TVxAttributeType type, const void* data);
TVxStatus EiAttributeSet_Get(Object* set, TVxAttributeType type, void* destination);
TVxBoolean EiAttributeSet_Contains(Object* set, TVxAttributeType type);
void* EiAttributeSet_GetPointer(Object* set, TVxAttributeType type);
TVxStatus EiAttributeSet_GetNextAttributeType(Object* set, TVxAttributeType* type);
TVxStatus EiAttributeSet_Clear(Object* set, TVxAttributeType type);
TVxStatus EiAttributeSet_Empty(Object* set);
TVxUns32 EiAttributeSet_GetMask(Object* set);
TVxUns32 EiAttributeSet_GetLastEditIndex();
// result = child over parent; either may be null. The slots taken from the
// child are marked in dirty (a bit array of dirtyWords words), when given.
TVxStatus EiAttributeSet_Inherit(Object* parent, Object* child, Object* result, TVxUns32* dirty,
                                 TVxUns32 dirtyWords);
// A new set between vertex sets b and c (t from b to c), with face set a;
// null when nothing can be interpolated.
Object* EiAttributeSet_Interpolate(Object* a, Object* b, Object* c, TVxFloat32 t);

// The attribute class in a view-state slot, or null.
ObjectClass* EiAttributeClass_FromSlot(TVxUns32 slot);
TVxUns32 EiAttributeClass_SlotCount();

// The view's current attribute set (a new reference) and one attribute of it.
TVxStatus EiView_GetAttributeSetState(Object* view, Object** set);
TVxStatus EiView_GetAttributeState(Object* view, TVxAttributeType type, void* destination);
