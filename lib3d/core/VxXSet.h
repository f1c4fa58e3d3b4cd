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

enum : TVxMethodType {
    kVxXMethodTypeElementCopyAdd = VxFourCC("ecpa"),
    kVxXMethodTypeElementCopyReplace = VxFourCC("ecpr"),
    kVxXMethodTypeElementCopyGet = VxFourCC("ecpg"),
    kVxXMethodTypeElementCopyDuplicate = VxFourCC("ecpd"),
    kVxXMethodTypeElementDelete = VxFourCC("edel"),
    kVxXMethodTypeElementAccessType = VxFourCC("elat"), // value: the element type
    kVxXMethodTypeAttributeInherit = VxFourCC("inht"),  // value: non-zero when inheritable
    kVxXMethodTypeAttributeCopyInherit = VxFourCC("acpi"),
    // Element methods of set and shape classes.
    kVxXMethodTypeSetAdd = VxFourCC("sadd"),
    kVxXMethodTypeSetGet = VxFourCC("sget"),
    kVxXMethodTypeSetContains = VxFourCC("scnt"),
    kVxXMethodTypeSetClear = VxFourCC("sclr"),
    kVxXMethodTypeSetEmpty = VxFourCC("semt"),
    kVxXMethodTypeSetGetPointer = VxFourCC("sgpt"),
    kVxXMethodTypeSetGetNextType = VxFourCC("sgnt"),
    // View-state methods.
    kVxXMethodTypeViewStateSize = VxFourCC("spss"), // value: bytes per state entry
    kVxXMethodTypeViewStateInit = VxFourCC("spsi"),
    kVxXMethodTypeViewStatePush = VxFourCC("spsh"),
    kVxXMethodTypeViewStateSubmit = VxFourCC("spso"),
    kVxXMethodTypeViewStateUpdate = VxFourCC("spsu"),
    kVxXMethodTypeViewStateGet = VxFourCC("spsg"),
    kVxXMethodTypeViewStatePop = VxFourCC("spsp"),
    kVxXMethodTypeViewStateDelete = VxFourCC("spsd"),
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
