// Extension interface of elements, attribute classes and the view-state
// methods that set and shape classes answer. Included by VxX.h.
#pragma once

#include "lib3d/core/VxSet.h"
#include "lib3d/core/VxX.h"

// Methods of an element class; without them an element's data is copied
// byte for byte and nothing is released.
typedef TVxStatus (*TVxXElementCopyAddMethod)(const void* source, void* elementData);
typedef TVxStatus (*TVxXElementCopyReplaceMethod)(const void* source, void* elementData);
typedef TVxStatus (*TVxXElementCopyGetMethod)(const void* elementData, void* destination);
typedef TVxStatus (*TVxXElementCopyDuplicateMethod)(const void* source, void* newElementData);
typedef TVxStatus (*TVxXElementDeleteMethod)(void* elementData);
// Copy for inheritance (attribute classes).
typedef TVxStatus (*TVxXAttributeCopyInheritMethod)(const void* source, void* newData);

enum VX_ENUM_TYPE(TVxMethodType) {
    kVxXMethodTypeElementCopyAdd = VX_FOURCC('e', 'c', 'p', 'a'),
    kVxXMethodTypeElementCopyReplace = VX_FOURCC('e', 'c', 'p', 'r'),
    kVxXMethodTypeElementCopyGet = VX_FOURCC('e', 'c', 'p', 'g'),
    kVxXMethodTypeElementCopyDuplicate = VX_FOURCC('e', 'c', 'p', 'd'),
    kVxXMethodTypeElementDelete = VX_FOURCC('e', 'd', 'e', 'l'),
    kVxXMethodTypeElementAccessType = VX_FOURCC('e', 'l', 'a', 't'), // value: the element type
    kVxXMethodTypeAttributeInherit = VX_FOURCC('i', 'n', 'h', 't'),  // value: non-zero when inheritable
    kVxXMethodTypeAttributeCopyInherit = VX_FOURCC('a', 'c', 'p', 'i'),
    // Element methods of set and shape classes.
    kVxXMethodTypeSetAdd = VX_FOURCC('s', 'a', 'd', 'd'),
    kVxXMethodTypeSetGet = VX_FOURCC('s', 'g', 'e', 't'),
    kVxXMethodTypeSetContains = VX_FOURCC('s', 'c', 'n', 't'),
    kVxXMethodTypeSetClear = VX_FOURCC('s', 'c', 'l', 'r'),
    kVxXMethodTypeSetEmpty = VX_FOURCC('s', 'e', 'm', 't'),
    kVxXMethodTypeSetGetPointer = VX_FOURCC('s', 'g', 'p', 't'),
    kVxXMethodTypeSetGetNextType = VX_FOURCC('s', 'g', 'n', 't'),
    // View-state methods.
    kVxXMethodTypeViewStateSize = VX_FOURCC('s', 'p', 's', 's'), // value: bytes per state entry
    kVxXMethodTypeViewStateInit = VX_FOURCC('s', 'p', 's', 'i'),
    kVxXMethodTypeViewStatePush = VX_FOURCC('s', 'p', 's', 'h'),
    kVxXMethodTypeViewStateSubmit = VX_FOURCC('s', 'p', 's', 'o'),
    kVxXMethodTypeViewStateUpdate = VX_FOURCC('s', 'p', 's', 'u'),
    kVxXMethodTypeViewStateGet = VX_FOURCC('s', 'p', 's', 'g'),
    kVxXMethodTypeViewStatePop = VX_FOURCC('s', 'p', 's', 'p'),
    kVxXMethodTypeViewStateDelete = VX_FOURCC('s', 'p', 's', 'd'),
};

typedef TVxStatus (*TVxXSetAddMethod)(TVxObject object, TVxElementType type, const void* data);
typedef TVxStatus (*TVxXSetGetMethod)(TVxObject object, TVxElementType type, void* destination);
typedef TVxBoolean (*TVxXSetContainsMethod)(TVxObject object, TVxElementType type);
typedef TVxStatus (*TVxXSetClearMethod)(TVxObject object, TVxElementType type);
typedef TVxStatus (*TVxXSetEmptyMethod)(TVxObject object);
typedef void* (*TVxXSetGetPointerMethod)(TVxObject object, TVxElementType type);
typedef TVxStatus (*TVxXSetGetNextTypeMethod)(TVxObject object, TVxElementType* type);

typedef TVxStatus (*TVxXViewStateInitMethod)(TVxObject view, void* entry);
typedef TVxStatus (*TVxXViewStatePushMethod)(TVxObject view, void* entryBelow, void* newEntry,
                                             TVxObjectClass objectClass, TVxObject object, const void* data);
typedef TVxStatus (*TVxXViewStateSubmitMethod)(TVxObject view, void* entry, TVxObjectClass objectClass,
                                               TVxObject object, const void* data);
typedef TVxStatus (*TVxXViewStateUpdateMethod)(TVxObject view, void* entry);
typedef TVxStatus (*TVxXViewStateGetMethod)(TVxObject view, void* entry, void* destination);
typedef void (*TVxXViewStateDeleteMethod)(TVxObject view, void* entry);

VX_API TVxObjectClass VxElementClass_Register(TVxElementType elementType, const char* name, TVxUns32 dataSize,
                                              TVxMetaHandler metaHandler);
VX_API TVxObjectClass VxXElementClass_Register(TVxElementType* elementType, const char* name,
                                               TVxUns32 dataSize, TVxMetaHandler metaHandler);
VX_API TVxStatus VxXElementType_GetElementSize(TVxElementType type, TVxUns32* size);

VX_API TVxObjectClass VxAttributeClass_Register(TVxAttributeType attributeType, const char* name,
                                                TVxUns32 dataSize, TVxMetaHandler metaHandler);
VX_API TVxObjectClass VxXAttributeClass_Register(TVxAttributeType* attributeType, const char* name,
                                                 TVxUns32 dataSize, TVxMetaHandler metaHandler);

// The value stored inside the set, valid for as long as the set lives (the
// slots of the standard attributes never move); extension only.
VX_API void* VxXAttributeSet_GetPointer(TVxAttributeSet set, TVxAttributeType type);
// Bit type - 1 for each standard attribute present (bit 10 the surface
// shader), bit 31 when custom attributes may be present.
VX_API TVxUns32 VxXAttributeSet_GetMask(TVxAttributeSet set);
