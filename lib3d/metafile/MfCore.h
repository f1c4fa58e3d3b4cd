// What the metafile layer uses of the library core: handles, error posting,
// memory, the class tree and shared objects. MfCoreSeam.cpp stands in for the
// core runtime until it is built in; the names and contracts are the core's own.
#pragma once

#include <cstddef>
#include <cstdint>

#define VX_EXPORT extern "C" __attribute__((visibility("default")))

using TVxInt8 = int8_t;
using TVxUns8 = uint8_t;
using TVxInt16 = int16_t;
using TVxUns16 = uint16_t;
using TVxInt32 = int32_t;
using TVxUns32 = uint32_t;
using TVxFloat32 = float;
using TVxFloat64 = double;
using TVxStatus = int32_t; // 1 success, 0 failure
using TVxBoolean = TVxUns8;
using TVxObjectType = int32_t;
using TVxMethodType = uint32_t;
using TVxError = int32_t;
using TVxWarning = int32_t;

// A 64-bit value is kept as two 32-bit words, the low word first.
struct TVxUns64 {
    TVxUns32 lo;
    TVxUns32 hi;
};
struct TVxInt64 {
    TVxUns32 lo;
    TVxInt32 hi;
};
static_assert(sizeof(TVxUns64) == 8 && sizeof(TVxInt64) == 8);

struct TVxOpaqueObject;
using TVxObject = TVxOpaqueObject*;
using TVxSharedObject = TVxObject;
using TVxStorageObject = TVxObject;
using TVxFileObject = TVxObject;
using TVxStringObject = TVxObject;

struct EiObjectClass;

using TVxFunctionPointer = void (*)();
using TVxMetaHandler = TVxFunctionPointer (*)(TVxMethodType);

// Instance-level methods of the class tree.
using TVxObjectNewMethod = TVxStatus (*)(TVxObject, void* privateData, const void* initData);
using TVxObjectDeleteMethod = void (*)(TVxObject, void* privateData);
using TVxClassRegisterMethod = TVxStatus (*)(EiObjectClass*, void* classPrivate);

// Entry and exit guards of every exported function.
TVxStatus EiAPI_Enter();
void EiAPI_Exit();

// Error channels; posting never stops the caller.
TVxBoolean EiError_Post(TVxError code, const char* text);
void EiWarning_Post(TVxWarning code, const char* text);
TVxError EiError_Get();
TVxWarning EiWarning_Get();
void EiError_Clear();
void EiWarning_Clear();
void EiUnixError_Post(int number, const char* text);
void EiWin32Error_Post(int number, const char* text);

// Memory: allocation failure posts -28482 and answers none.
void* EiMem_Allocate(TVxUns32 size);
void* EiMem_Reallocate(void* block, TVxUns32 size);
void EiMem_Free(void* block);
void EiMem_Move(const void* source, void* destination, TVxUns32 size);

// Class tree and objects.
EiObjectClass* EiObjectHierarchy_RegisterClassByType(TVxObjectType parentType, TVxObjectType type,
                                                     const char* name, TVxMetaHandler metaHandler,
                                                     TVxMetaHandler virtualMetaHandler, TVxUns32 classSize,
                                                     TVxUns32 instanceSize);
TVxStatus EiObjectHierarchy_UnregisterClass(EiObjectClass* objectClass);
EiObjectClass* EiObjectHierarchy_FindClassByType(TVxObjectType type);
TVxObject EiObjectHierarchy_NewObject(EiObjectClass* objectClass, const void* initData);
TVxFunctionPointer EiObjectClass_GetMethod(EiObjectClass* objectClass, TVxMethodType code);
TVxBoolean EiObjectClass_IsType(EiObjectClass* objectClass, TVxObjectType type);
TVxBoolean EiObject_IsType(TVxObject object, TVxObjectType type);
// The type on the path of b one level below a (b is a or descends from it); a's own type when b is a.
TVxObjectType EiObjectClass_GetSubClassType(EiObjectClass* a, EiObjectClass* b);
TVxObjectType EiObjectClass_GetType(EiObjectClass* objectClass);
// This class's part of the class-private data of the level that levelClass names.
void* EiObjectClass_GetLevelData(EiObjectClass* objectClass, EiObjectClass* levelClass);
EiObjectClass* VxXObject_GetClass(TVxObject object);
void* VxXObjectClass_GetPrivate(EiObjectClass* levelClass, TVxObject object);
TVxStatus EiObject_Dispose(TVxObject object);
TVxSharedObject EiShared_GetReference(TVxSharedObject object);
void EiShared_Edited(TVxSharedObject object);
TVxStringObject EiCString_New(const char* text);
TVxStatus EiCString_GetString(TVxStringObject string, char** text);
void EiCString_EmptyData(char** text);

// Metahandlers answer with a function, a few codes with a plain value.
template <typename M> TVxFunctionPointer EiMethod(M method) {
    return reinterpret_cast<TVxFunctionPointer>(method);
}
inline TVxFunctionPointer EiMethodValue(uintptr_t value) {
    return reinterpret_cast<TVxFunctionPointer>(value);
}

// A metahandler as a table of the codes it answers.
struct TVxMethodEntry {
    TVxMethodType code;
    TVxFunctionPointer method;
};

template <size_t N>
TVxFunctionPointer EiMethodTable_Find(const TVxMethodEntry (&table)[N], TVxMethodType code) {
    for (const TVxMethodEntry& entry : table)
        if (entry.code == code)
            return entry.method;
    return nullptr;
}

// Fetches a method of a class by code, typed.
template <typename M> M EiClass_Method(EiObjectClass* objectClass, TVxMethodType code) {
    return reinterpret_cast<M>(EiObjectClass_GetMethod(objectClass, code));
}

// Library start-up and shut-down (reference counted).
VX_EXPORT TVxStatus VxInitialize();
VX_EXPORT TVxStatus VxExit();
VX_EXPORT TVxStatus VxObject_Dispose(TVxObject object);

// The body of an exported function: the entry check, the call, the exit step.
template <typename R, typename F> R EiAPI_Guard(R failure, F body) {
    if (!EiAPI_Enter())
        return failure;
    const R result = body();
    EiAPI_Exit();
    return result;
}
