// Elements, element classes, sets and the element-container class table that
// sets and shapes share, so that one element interface serves both.
#pragma once

#include "lib3d/core/EiError.h"
#include "lib3d/core/EiObject.h"
#include "lib3d/core/EiShared.h"
#include "lib3d/core/VxXSet.h"

// Class-private data of the Element level, filled for every element class.
struct EiElementClassData {
    TVxElementType type;
    TVxUns32 dataSize;
    TVxXElementCopyAddMethod copyAdd;
    TVxXElementCopyReplaceMethod copyReplace;
    TVxXElementCopyGetMethod copyGet;
    TVxXElementCopyDuplicateMethod copyDuplicate;
    TVxXElementDeleteMethod deleteData;
};

// The elements of a set or shape, sorted by ascending element type (signed).
struct EiElementArray {
    TVxUns32 count;
    Object* elements[1]; // count entries
};

// Class-private data that Set and Shape carry directly after SharedObject.
struct EiElementContainerClassData {
    TVxXSetAddMethod add;
    TVxXSetGetMethod get;
    TVxXSetContainsMethod contains;
    TVxXSetClearMethod clear;
    TVxXSetEmptyMethod empty;
    TVxXSetGetPointerMethod getPointer;
    TVxXSetGetNextTypeMethod getNextType;
    // The view-state part; the view framework gives out slots.
    TVxInt32 slotShared;
    TVxInt32 slotIndex;
    TVxUns32 stateSize;
    TVxXViewStateInitMethod stateInit;
    TVxXViewStateSubmitMethod stateSubmit;
    TVxXViewStatePushMethod statePush;
    TVxXViewStateUpdateMethod stateUpdate;
    TVxXViewStateGetMethod stateGet;
    TVxFunctionPointer statePop;
    TVxXViewStateDeleteMethod stateDelete;
};

// ---------------------------------------------------------------------------
// Element classes

TVxStatus EiElement_RegisterClasses();
ObjectClass* EiElement_GetClass();
EiElementClassData* EiElementClass_GetData(const ObjectClass* elementClass);
// The class of an element type, or warning -28295 and null.
ObjectClass* EiElementClass_FindByType(TVxElementType type);
// The same without any post.
ObjectClass* EiElementClass_LookUp(TVxElementType type);
TVxStatus EiElementType_GetElementSize(TVxElementType type, TVxUns32* size);
ObjectClass* EiElementClass_Register(TVxObjectType parentType, TVxElementType type, const char* name,
                                     TVxUns32 dataSize, TVxMetaHandler metaHandler);
// The element type of an element object, and its data.
TVxElementType EiElement_GetType(const Object* element);
void* EiElement_GetData(const Object* element);
// A copy of an attribute element made with its class's 'acpi'.
Object* EiAttribute_NewInherited(Object* element);
// The virtual metahandler of every element class.
TVxFunctionPointer EiElement_VirtualMetaHandler(TVxMethodType method);

// ---------------------------------------------------------------------------
// Sets and the shared element interface

TVxStatus EiSet_RegisterClasses();
ObjectClass* EiSet_GetClass();
Object* EiSet_New();

// Work on any set or shape through its class table.
TVxStatus EiSet_Add(Object* object, TVxElementType type, const void* data);
TVxStatus EiSet_Get(Object* object, TVxElementType type, void* destination);
TVxBoolean EiSet_Contains(Object* object, TVxElementType type);
TVxStatus EiSet_Clear(Object* object, TVxElementType type);
TVxStatus EiSet_Empty(Object* object);
void* EiSet_GetPointer(Object* object, TVxElementType type);
TVxStatus EiSet_GetNextType(Object* object, TVxElementType* type);

// The plain element methods ('sadd' ... 'sgnt') that Set and Shape answer.
TVxStatus EiSetElements_Add(Object* object, TVxElementType type, const void* data);
TVxStatus EiSetElements_Get(Object* object, TVxElementType type, void* destination);
TVxBoolean EiSetElements_Contains(Object* object, TVxElementType type);
TVxStatus EiSetElements_Clear(Object* object, TVxElementType type);
TVxStatus EiSetElements_Empty(Object* object);
void* EiSetElements_GetPointer(Object* object, TVxElementType type);
TVxStatus EiSetElements_GetNextType(Object* object, TVxElementType* type);
TVxFunctionPointer EiSetElements_MetaHandler(TVxMethodType method);

// The element array of a set or shape (the slot holding its pointer).
EiElementArray** EiSetElements_GetArray(Object* object);
// The metahandler Set and Shape share: 'newo', 'dlte', 'dupl', 'rgst'.
TVxFunctionPointer EiElementContainer_MetaHandler(TVxMethodType method);
TVxStatus EiElementContainer_RegisterClass(TVxObjectClass objectClass, void* classPrivate);
// The container table of a set or shape class, or null for another class.
EiElementContainerClassData* EiElementContainer_GetClassData(const ObjectClass* objectClass);

// ---------------------------------------------------------------------------
// Shapes

TVxStatus EiShape_RegisterClass();
ObjectClass* EiShape_GetClass();
TVxStatus EiShape_GetSet(Object* shape, Object** set);
TVxStatus EiShape_SetSet(Object* shape, Object* set);

// ---------------------------------------------------------------------------
// Helpers of the exported functions

// A live object whose class path holds the type; else -28474 posted.
TVxBoolean EiObject_CheckType(const Object* object, TVxObjectType type);
// The view argument of an export: a live view, else -28474 posted.
inline TVxBoolean EiObject_CheckView(const Object* view) {
    return EiObject_CheckType(view, kVxObjectTypeView);
}
// The type at a depth of the object's class path (0-based), or 0.
TVxObjectType EiObject_GetTypeAt(const Object* object, TVxUns32 depth);

// A new reference to a shared object, or null for null.
inline Object* EiShared_ShareOrNull(Object* object) {
    return object != nullptr ? EiShared_GetReference(object) : nullptr;
}
// Releases the reference held in *held (when any) and clears it.
inline void EiObject_DisposeAndClear(Object** held) {
    if (*held != nullptr) {
        EiObject_Dispose(*held);
        *held = nullptr;
    }
}
// The element methods of an element whose data is one counted reference to
// an object of heldType (a set, a surface shader); null for other codes.
TVxFunctionPointer EiReferenceElement_Method(TVxMethodType method, TVxObjectType heldType);

// The body of an export that takes an object of a class family: the entry
// guard, then the handle and type check, then the body.
template <typename R, typename F> R EiAPI_WithObject(R failure, Object* object, TVxObjectType type, F body) {
    EiAPIGuard guard;
    if (!guard || !EiObject_CheckType(object, type)) {
        return failure;
    }
    return body();
}
