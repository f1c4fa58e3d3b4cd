// The class record and the class tables: registration (with replacement of
// an older version), unregistration, class observers and method lookup.
#pragma once

#include "lib3d/core/EiContainers.h"
#include "lib3d/core/EiTrie.h"
#include "lib3d/core/VxX.h"

enum : TVxUns32 {
    kEiClassCheckMark = 0xFEEDFACEu,
    kEiClassMaxDepth = 16,
    // Every level's part of an object or of a class record starts on this
    // boundary, so that level data may hold pointers and doubles.
    kEiClassDataAlignment = 8,
};

// The method cache of a class, filled once at registration, in this order.
enum EiMethodCacheIndex : TVxUns32 {
    kEiCacheRegister,
    kEiCacheReplace,
    kEiCacheUnregister,
    kEiCacheNew,
    kEiCacheDelete,
    kEiCacheDispose,
    kEiCacheCopy,
    kEiCacheDuplicate,
    kEiCachePeek,
    kEiCacheSubmit,
    kEiCacheIsDrawable, // the metahandler's answer, used as a flag
    kEiCacheCount,
};

// Observer callbacks: add(observing class, class) -> status, remove(...).
typedef TVxStatus (*EiClassAddFunction)(ObjectClass* observer, ObjectClass* objectClass);
typedef void (*EiClassRemoveFunction)(ObjectClass* observer, ObjectClass* objectClass);

struct EiClassObserver {
    ObjectClass* observer;
    EiClassAddFunction add;
    EiClassRemoveFunction remove;
};

struct EiSubClassRecord {
    EiHashTable* subClasses; // own type -> class record
    TVxUns32 observerCount;
    EiClassObserver* observers;
};

struct EiMethodOverride {
    TVxMethodType method;
    TVxFunctionPointer function;
};

struct ObjectClass {
    TVxUns32 checkMark;
    TVxUns32 version;
    TVxUns32 depth;
    TVxObjectType typePath[kEiClassMaxDepth];
    char* name;
    ObjectClass* parent;
    EiSubClassRecord* subClassRecord;
    TVxInt32 siblingIndex;
    TVxUns32 observedCount;
    ObjectClass** observed;
    TVxUns32 overrideCount;
    EiMethodOverride* overrides;
    TVxMetaHandler metaHandler;
    TVxMetaHandler virtualMetaHandler;
    TVxUns32 classPrivateOffset;
    TVxUns32 classPrivateSize;
    TVxUns32 instanceOffset;
    TVxUns32 instanceSize;
    TVxUns32 libraryId;
    TVxInt32 liveInstances;
    TVxFunctionPointer methodCache[kEiCacheCount];
    // A small integer unique among the registered classes, for per-class
    // tables of renderers and the metafile layer.
    TVxUns32 registrationIndex;
    // Kept by the metafile layer's class I/O registration.
    TVxBoolean metafileIO;
    TVxBoolean notSharedInMetafile;
    void* ioRecords;
    // The class-private data of every level follows, root first.
};

// An instance: its class pointer, then every level's instance data.
struct Object {
    ObjectClass* theClass;
};

// ---------------------------------------------------------------------------
// Registration

struct EiClassInfo {
    TVxObjectType type;
    const char* name;
    TVxMetaHandler metaHandler;
    TVxMetaHandler virtualMetaHandler;
    TVxUns32 classPrivateSize;
};

EiClassInfo* EiClassInfo_Set(EiClassInfo* info, TVxObjectType type, const char* name,
                             TVxMetaHandler metaHandler, TVxMetaHandler virtualMetaHandler,
                             TVxUns32 classPrivateSize);
EiClassInfo* EiClassInfo_SetSimple(EiClassInfo* info, TVxObjectType type, const char* name,
                                   TVxMetaHandler metaHandler);

ObjectClass* EiObjectHierarchy_RegisterClass(TVxObjectType parentType, TVxObjectType type, const char* name,
                                             TVxMetaHandler metaHandler, TVxMetaHandler virtualMetaHandler,
                                             TVxUns32 classPrivateSize, TVxUns32 instanceSize,
                                             ObjectClass* replacedClass);
ObjectClass* EiObjectHierarchy_RegisterClassInfo(TVxObjectType parentType, const EiClassInfo* info);
ObjectClass* EiObjectHierarchy_RegisterExtensionClass(TVxObjectType parentType, TVxObjectType* newType,
                                                      const char* name, TVxMetaHandler metaHandler,
                                                      TVxMetaHandler virtualMetaHandler,
                                                      TVxUns32 classPrivateSize, TVxUns32 instanceSize);
TVxStatus EiObjectHierarchy_GetNewDynamicType(TVxObjectType* type);

TVxStatus EiObjectHierarchy_UnregisterClass(ObjectClass* objectClass);
void EiObjectHierarchy_RemoveClass(ObjectClass* objectClass);
TVxStatus EiObjectHierarchy_FreeClass(ObjectClass* objectClass, TVxBoolean replaced);

TVxStatus EiObjectHierarchy_InitClassTables();
TVxStatus EiObjectHierarchy_ExitClassTables();
TVxUns32 EiObjectHierarchy_GetClassCount();

// ---------------------------------------------------------------------------
// Lookup and queries

ObjectClass* EiObjectHierarchy_FindClassByType(TVxObjectType type);
ObjectClass* EiObjectHierarchy_FindClassByName(const char* name);
ObjectClass* EiObjectHierarchy_FindDependentClass(const ObjectClass* objectClass, TVxObjectType type);

TVxStatus EiObjectHierarchy_AddClassUpdateMethods(ObjectClass* observer, TVxObjectType targetType,
                                                  EiClassAddFunction add, EiClassRemoveFunction remove);

TVxFunctionPointer EiObjectClass_GetMethod(const ObjectClass* objectClass, TVxMethodType method);
TVxStatus EiObjectClass_AddOverride(ObjectClass* objectClass, TVxMethodType method,
                                    TVxFunctionPointer function);
TVxFunctionPointer EiObjectClass_FindOverride(const ObjectClass* objectClass, TVxMethodType method);
// The class records from the root down to the class; count receives the depth.
void EiObjectClass_GetPath(const ObjectClass* objectClass, TVxUns32* count, ObjectClass** path);
TVxBoolean EiObjectClass_IsType(const ObjectClass* objectClass, TVxObjectType type);
TVxBoolean EiObjectClass_IsValid(const ObjectClass* objectClass);
void** EiObjectClass_GetIORecords(ObjectClass* objectClass);
// This level's part of the class-private data inside a class record, or null.
void* EiObjectClass_GetClassPrivate(const ObjectClass* objectClass, const ObjectClass* level);
TVxObjectType EiObjectClass_GetLeafType(const ObjectClass* objectClass);

// The type one level below classA on classB's path (classA's own type when
// they are the same class); 0 after posting when B does not descend from A.
TVxObjectType _GetSubClassType(const ObjectClass* classA, const ObjectClass* classB);

TVxStatus EiObjectHierarchy__GetStringFromType(TVxObjectType type, char* buffer);
TVxStatus EiObjectHierarchy_GetTypeFromString(const char* name, TVxObjectType* type);
TVxStatus EiObjectHierarchy_GetSubClassData(TVxObjectType type, TVxSubClassData* data);
TVxStatus EiObjectHierarchy_EmptySubClassData(TVxSubClassData* data);

// The TableOfContents class, kept when the metafile layer registers it.
ObjectClass* EiTableOfContents_GetClass();
void EiTableOfContents_SetClass(ObjectClass* objectClass);

// A metahandler answer that is a value rather than a function.
template <typename T> T EiMethod_AsValue(TVxFunctionPointer method) {
    return static_cast<T>(reinterpret_cast<uintptr_t>(method));
}
template <typename T> TVxFunctionPointer EiMethod_FromValue(T value) {
    return reinterpret_cast<TVxFunctionPointer>(static_cast<uintptr_t>(value));
}
template <typename F> F EiMethod_As(TVxFunctionPointer method) {
    return reinterpret_cast<F>(method);
}
template <typename F> TVxFunctionPointer EiMethod_From(F function) {
    return reinterpret_cast<TVxFunctionPointer>(function);
}
