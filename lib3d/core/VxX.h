// Extension interface of the Vexel 3D scene library: what renderer plug-ins
// and host extensions use to add classes, look up methods and post codes.
// Functions marked "extension only" work only while a library call is in
// progress (that is, from code the library calls back).
#pragma once

#include "lib3d/core/Vx.h"

// A method as a metahandler hands it out; callers cast it to the method's own
// signature. For a few codes ('vrsn', 'isdr') the answer is a value.
typedef void (*TVxFunctionPointer)(void);
typedef TVxFunctionPointer (*TVxMetaHandler)(TVxMethodType methodType);

// Class-level method signatures.
typedef TVxInt32 TVxXClassVersion;
typedef TVxStatus (*TVxXClassRegisterMethod)(TVxObjectClass objectClass, void* classPrivate);
typedef void (*TVxXClassReplaceMethod)(TVxObjectClass oldClass, void* oldPrivate, TVxObjectClass newClass,
                                       void* newPrivate);
typedef void (*TVxXClassUnregisterMethod)(TVxObjectClass objectClass, void* classPrivate);

// Instance-level method signatures.
typedef TVxStatus (*TVxXObjectNewMethod)(TVxObject object, void* privateData, const void* initData);
typedef void (*TVxXObjectDeleteMethod)(TVxObject object, void* privateData);
typedef TVxStatus (*TVxXObjectDisposeMethod)(TVxObject object);
typedef TVxObject (*TVxXObjectCopyMethod)(TVxObject object);
typedef TVxStatus (*TVxXObjectDuplicateMethod)(TVxObject fromObject, const void* fromPrivate,
                                               TVxObject toObject, void* toPrivate);
typedef const void* (*TVxXObjectPeekMethod)(TVxObject object);
typedef TVxStatus (*TVxXObjectSubmitMethod)(TVxObject object, TVxObject view);
typedef TVxStatus (*TVxXSharedEditedMethod)(TVxObject object);

// Method codes of the object system.
enum VX_ENUM_TYPE(TVxMethodType) {
    kVxXMethodTypeObjectClassVersion = VX_FOURCC('v', 'r', 's', 'n'),
    kVxXMethodTypeObjectClassRegister = VX_FOURCC('r', 'g', 's', 't'),
    kVxXMethodTypeObjectClassReplace = VX_FOURCC('r', 'g', 'r', 'p'),
    kVxXMethodTypeObjectClassUnregister = VX_FOURCC('u', 'n', 'r', 'g'),
    kVxXMethodTypeObjectNew = VX_FOURCC('n', 'e', 'w', 'o'),
    kVxXMethodTypeObjectDelete = VX_FOURCC('d', 'l', 't', 'e'),
    kVxXMethodTypeObjectDispose = VX_FOURCC('d', 'i', 's', 'p'),
    kVxXMethodTypeObjectCopy = VX_FOURCC('c', 'o', 'p', 'y'),
    kVxXMethodTypeObjectDuplicate = VX_FOURCC('d', 'u', 'p', 'l'),
    kVxXMethodTypeObjectPeek = VX_FOURCC('p', 'e', 'e', 'k'),
    kVxXMethodTypeObjectSubmit = VX_FOURCC('s', 'u', 'b', 'm'),
    kVxXMethodTypeObjectIsDrawable = VX_FOURCC('i', 's', 'd', 'r'),
    kVxXMethodTypeSharedEdited = VX_FOURCC('o', 'b', 'e', 'd'),
    kVxXMethodTypeObjectRead = VX_FOURCC('r', 'e', 'a', 'd'),
    kVxXMethodTypeObjectWrite = VX_FOURCC('w', 'r', 'i', 't'),
    kVxXMethodTypeObjectTraverse = VX_FOURCC('t', 'r', 'v', 's'),
};

// ---------------------------------------------------------------------------
// Errors (extension only)

VX_API void VxXError_Post(TVxError code);
VX_API void VxXWarning_Post(TVxWarning code);
VX_API void VxXNotice_Post(TVxNotice code);

// ---------------------------------------------------------------------------
// Classes

VX_API TVxObjectClass VxXObjectHierarchy_RegisterClass(TVxObjectType parentType, TVxObjectType* newType,
                                                       const char* name, TVxMetaHandler metaHandler,
                                                       TVxMetaHandler virtualMetaHandler,
                                                       TVxUns32 classPrivateSize, TVxUns32 instanceSize);
// Registers a class under a fixed four-character type (a class of that type
// already registered is replaced by a newer version). No guard: plug-ins
// call it while they register.
VX_API TVxObjectClass EiObjectHierarchy_RegisterClassByType(TVxObjectType parentType, TVxObjectType type,
                                                            const char* name, TVxMetaHandler metaHandler,
                                                            TVxMetaHandler virtualMetaHandler,
                                                            TVxUns32 classPrivateSize, TVxUns32 instanceSize);
VX_API TVxStatus VxXObjectHierarchy_UnregisterClass(TVxObjectClass objectClass);
VX_API TVxObjectClass VxXObjectHierarchy_FindClassByType(TVxObjectType type);
VX_API TVxStatus VxXObjectHierarchy_GetClassVersion(TVxObjectType type, TVxXClassVersion* version);
VX_API TVxFunctionPointer VxXObjectClass_GetMethod(TVxObjectClass objectClass, TVxMethodType methodType);
VX_API TVxStatus VxXObjectClass_GetType(TVxObjectClass objectClass, TVxObjectType* type);
VX_API TVxObjectType VxXObjectClass_GetLeafType(TVxObjectClass objectClass);
VX_API void* VxXObjectClass_GetPrivate(TVxObjectClass objectClass, TVxObject object);
VX_API TVxObjectClass VxXObject_GetClass(TVxObject object);
VX_API TVxObject VxXObjectHierarchy_NewObject(TVxObjectClass objectClass, const void* initData);

// ---------------------------------------------------------------------------
// Plug-in libraries

// Identifies a plug-in: any non-zero value unique to it; plug-ins pass the
// address of something of their own (the library compares, never calls it).
typedef uintptr_t TVxLibraryId;
typedef TVxStatus (*TVxXSharedLibraryRegister)(void);

typedef struct TVxXSharedLibraryInfo {
    TVxXSharedLibraryRegister registerFunction;
    TVxLibraryId sharedLibrary;
} TVxXSharedLibraryInfo;

enum VX_ENUM_TYPE(TVxUns32) { kVxXSharedLibraryMaxRegistrations = 255 };

VX_API TVxStatus VxXSharedLibrary_Register(const TVxXSharedLibraryInfo* info);
VX_API TVxStatus VxXSharedLibrary_Unregister(TVxLibraryId sharedLibrary);

// ---------------------------------------------------------------------------
// Elements, attribute classes and view-state methods

#include "lib3d/core/VxXSet.h"

// Group methods and the private blocks of group positions.
#include "lib3d/core/VxXGroup.h"

// Renderer methods, view services for extensions and draw regions.
#include "lib3d/view/VxXView.h"
