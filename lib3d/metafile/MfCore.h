// What the metafile layer takes from the library core (errors, memory, the
// class tree, objects and shared objects) and its own small helpers on top.
#pragma once

#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiObject.h"
#include "lib3d/core/EiShared.h"
#include "lib3d/core/EiString.h"

// The objects the metafile layer hands around.
typedef TVxObject TVxStorageObject;
typedef TVxObject TVxFileObject;
typedef TVxObject TVxStringObject;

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

// A class's method for a code, typed.
template <typename M> M EiClass_Method(const ObjectClass* objectClass, TVxMethodType code) {
    return EiMethod_As<M>(EiObjectClass_GetMethod(objectClass, code));
}

// The body of an exported function between the entry check and the exit step.
template <typename R, typename F> R EiAPI_Guard(R failure, F body) {
    EiAPIGuard guard;
    if (!guard)
        return failure;
    return body();
}

// The same for an export that takes an object: a null or dead handle is refused
// (the core posts why) before anything reads it.
template <typename R, typename F> R EiAPI_GuardObject(R failure, const Object* object, F body) {
    EiAPIGuard guard;
    if (!guard || !EiObject_CheckHandle(object))
        return failure;
    return body();
}
