// What the metafile layer takes from the library core (errors, memory, the
// class tree, objects and shared objects) and its own small helpers on top.
#pragma once

#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiObject.h"
#include "lib3d/core/EiSet.h"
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

// An export that takes an object of a class family is EiAPI_WithObject
// (lib3d/core/EiSet.h): a null or dead handle, or one of another class, is
// refused with -28474 before anything reads it.
