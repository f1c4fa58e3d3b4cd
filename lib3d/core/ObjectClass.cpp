// Method lookup, overrides and the queries on class records, with the
// exported class interface.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiObject.h"
#include "lib3d/core/EiSet.h"

#include <cstring>

// Answers questions about class records: which function serves a method, which types a class
// descends from and where its private data lies. A record links to its parent and also carries the
// types of its whole path in typePath, so type queries read that array while method lookup follows
// the parent links. EiObjectClass_GetPath turns those links into a list with the root first, which
// EiObjectClass_GetMethod searches for overrides and virtual metahandlers. The exported functions
// run behind an EiAPIGuard and pass on to the internal ones.
void EiObjectClass_GetPath(const ObjectClass* objectClass, TVxUns32* count, ObjectClass** path) {
    TVxUns32 depth = 0;
    // The count stops at kEiClassMaxDepth, the size of the arrays that callers pass as path.
    for (const ObjectClass* level = objectClass; level != nullptr && depth < kEiClassMaxDepth;
         level = level->parent) {
        ++depth;
    }
    *count = depth;
    const ObjectClass* level = objectClass;
    // Filled from the back, since the links lead from leaf to root. A class with two ancestors has
    // depth 3: path[2] is the class, path[1] its parent and path[0] the root.
    for (TVxUns32 i = depth; i-- > 0; level = level->parent) {
        path[i] = const_cast<ObjectClass*>(level);
    }
}

TVxFunctionPointer EiObjectClass_GetMethod(const ObjectClass* objectClass, TVxMethodType method) {
    if (objectClass == nullptr) {
        return nullptr;
    }
    ObjectClass* path[kEiClassMaxDepth];
    TVxUns32 depth = 0;
    EiObjectClass_GetPath(objectClass, &depth, path);
    // The highest override on the path wins, then the class's own
    // metahandler, then the nearest virtual metahandler.
    for (TVxUns32 level = 0; level < depth; ++level) {
        // Starting at the root means that an ancestor's override beats anything a subclass
        // supplies, the subclass's own override included.
        for (TVxUns32 i = 0; i < path[level]->overrideCount; ++i) {
            if (path[level]->overrides[i].method == method) {
                return path[level]->overrides[i].function;
            }
        }
    }
    // A plain metahandler is asked for its own class alone; a parent's is not consulted. What
    // subclasses should inherit has to come from a virtual metahandler.
    if (objectClass->metaHandler != nullptr) {
        if (TVxFunctionPointer found = objectClass->metaHandler(method)) {
            return found;
        }
    }
    // Runs from the class itself up to the root, so a nearer level shadows a farther one.
    for (TVxUns32 level = depth; level-- > 0;) {
        if (path[level]->virtualMetaHandler != nullptr) {
            if (TVxFunctionPointer found = path[level]->virtualMetaHandler(method)) {
                return found;
            }
        }
    }
    return nullptr;
}

TVxFunctionPointer EiObjectClass_FindOverride(const ObjectClass* objectClass, TVxMethodType method) {
    // Searches from the class upwards, the opposite order to EiObjectClass_GetMethod;
    // EiObjectClass_AddOverride needs to know only whether there is an override on the path.
    for (const ObjectClass* level = objectClass; level != nullptr; level = level->parent) {
        for (TVxUns32 i = 0; i < level->overrideCount; ++i) {
            if (level->overrides[i].method == method) {
                return level->overrides[i].function;
            }
        }
    }
    return nullptr;
}

TVxStatus EiObjectClass_AddOverride(ObjectClass* objectClass, TVxMethodType method,
                                    TVxFunctionPointer function) {
    // An override already present on the class or an ancestor is kept and the new one refused.
    if (objectClass == nullptr || EiObjectClass_FindOverride(objectClass, method) != nullptr) {
        return kVxFailure;
    }
    // The result goes to a separate pointer first, so on failure the record keeps its array and
    // count.
    auto* grown = static_cast<EiMethodOverride*>(EiMem_Reallocate(
        objectClass->overrides, sizeof(EiMethodOverride) * (objectClass->overrideCount + 1)));
    if (grown == nullptr) {
        return kVxFailure;
    }
    objectClass->overrides = grown;
    // methodCache is not touched here, so this call alone does not change what cached lookups
    // return.
    objectClass->overrides[objectClass->overrideCount++] = EiMethodOverride{method, function};
    return kVxSuccess;
}

TVxBoolean EiObjectClass_IsValid(const ObjectClass* objectClass) {
    // Null is answered with false, but any other pointer must be readable, since the mark is read
    // from the record.
    return objectClass != nullptr && objectClass->checkMark == kEiClassCheckMark ? kVxTrue : kVxFalse;
}

TVxBoolean EiObjectClass_IsType(const ObjectClass* objectClass, TVxObjectType type) {
    if (!EiObjectClass_IsValid(objectClass)) {
        EiError_Post(kVxErrorInvalidObject, "VxObject_IsType");
        return kVxFalse;
    }
    // typePath runs from the root to the own type, so a class is of its own type and of each
    // ancestor's type.
    for (TVxUns32 i = 0; i < objectClass->depth; ++i) {
        if (objectClass->typePath[i] == type) {
            return kVxTrue;
        }
    }
    return kVxFalse;
}

void** EiObjectClass_GetIORecords(ObjectClass* objectClass) {
    // Gives the address of the slot, not its content, so that the caller can fill or replace it.
    return objectClass != nullptr ? &objectClass->ioRecords : nullptr;
}

void* EiObjectClass_GetClassPrivate(const ObjectClass* objectClass, const ObjectClass* level) {
    if (objectClass == nullptr || level == nullptr || level->classPrivateSize == 0) {
        return nullptr;
    }
    // Class data lies in the same block as the record, and each record has room for its ancestors'
    // levels too. The same level therefore gives a different address for each class record.
    return const_cast<char*>(reinterpret_cast<const char*>(objectClass)) + level->classPrivateOffset;
}

TVxObjectType EiObjectClass_GetLeafType(const ObjectClass* objectClass) {
    // Records are built with a depth of at least 1, so the index stays in range; 0 stands for no
    // class.
    return objectClass != nullptr ? objectClass->typePath[objectClass->depth - 1] : 0;
}

// Gives the type one level below classA on the way to classB. With depths 2 and 4, typePath[1]
// must agree in both and the result is classB's typePath[2]. For equal depths it is classA's own
// type.
TVxObjectType _GetSubClassType(const ObjectClass* classA, const ObjectClass* classB) {
    if (classA == nullptr || classB == nullptr) {
        return 0;
    }
    const char* nameA = classA->name != nullptr ? classA->name : "(no name)";
    const char* nameB = classB->name != nullptr ? classB->name : "(no name)";
    // Tested before typePath is compared, so that classA's depth is a valid index into classB's
    // path.
    if (classB->depth < classA->depth) {
        EiError_Post(kVxErrorNeedSubclassNotSibling,
                     EiError_Format("_GetSubClassType(%s, %s)", nameA, nameB));
        return 0;
    }
    if (classB->typePath[classA->depth - 1] != classA->typePath[classA->depth - 1]) {
        EiError_Post(kVxErrorInvalidObjectClass,
                     EiError_Format("_GetSubClassType: %s is not a subclass of %s!", nameB, nameA));
        return 0;
    }
    return classB == classA || classB->depth == classA->depth ? classA->typePath[classA->depth - 1]
                                                              : classB->typePath[classA->depth];
}

// ---------------------------------------------------------------------------
// Exported class interface

namespace {

bool iCheckClass(const ObjectClass* objectClass) {
    if (!EiObjectClass_IsValid(objectClass)) {
        EiError_Post(kVxErrorInvalidObjectClass, "Invalid Object Class");
        return false;
    }
    return true;
}

} // namespace

VX_API TVxObjectClass VxXObjectHierarchy_RegisterClass(TVxObjectType parentType, TVxObjectType* newType,
                                                       const char* name, TVxMetaHandler metaHandler,
                                                       TVxMetaHandler virtualMetaHandler,
                                                       TVxUns32 classPrivateSize, TVxUns32 instanceSize) {
    EiAPIGuard guard;
    if (!guard) {
        return nullptr;
    }
    return EiObjectHierarchy_RegisterExtensionClass(parentType, newType, name, metaHandler,
                                                    virtualMetaHandler, classPrivateSize, instanceSize);
}

VX_API TVxStatus VxXObjectHierarchy_UnregisterClass(TVxObjectClass objectClass) {
    EiAPIGuard guard;
    return guard ? EiObjectHierarchy_UnregisterClass(objectClass) : kVxFailure;
}

VX_API TVxStatus VxObjectClass_Unregister(TVxObjectClass objectClass) {
    // No guard here, because the function called takes its own.
    return VxXObjectHierarchy_UnregisterClass(objectClass);
}

VX_API TVxObjectClass VxXObjectHierarchy_FindClassByType(TVxObjectType type) {
    EiAPIGuard guard;
    return guard ? EiObjectHierarchy_FindClassByType(type) : nullptr;
}

VX_API TVxFunctionPointer VxXObjectClass_GetMethod(TVxObjectClass objectClass, TVxMethodType methodType) {
    EiAPIGuard guard;
    if (!guard || !iCheckClass(objectClass)) {
        return nullptr;
    }
    return EiObjectClass_GetMethod(objectClass, methodType);
}

VX_API TVxStatus VxXObjectHierarchy_GetClassVersion(TVxObjectType type, TVxXClassVersion* version) {
    EiAPIGuard guard;
    if (!guard) {
        return kVxFailure;
    }
    const ObjectClass* objectClass = EiObjectHierarchy_FindClassByType(type);
    if (objectClass == nullptr) {
        return kVxFailure;
    }
    // version may be null; the call then just tells whether the type is registered.
    if (version != nullptr) {
        *version = static_cast<TVxXClassVersion>(objectClass->version);
    }
    return kVxSuccess;
}

VX_API TVxStatus VxXObjectClass_GetType(TVxObjectClass objectClass, TVxObjectType* type) {
    EiAPIGuard guard;
    if (!guard || !iCheckClass(objectClass) || type == nullptr) {
        return kVxFailure;
    }
    *type = EiObjectClass_GetLeafType(objectClass);
    return kVxSuccess;
}

VX_API TVxObjectType VxXObjectClass_GetLeafType(TVxObjectClass objectClass) {
    EiAPIGuard guard;
    if (!guard || !iCheckClass(objectClass)) {
        return 0;
    }
    return EiObjectClass_GetLeafType(objectClass);
}

VX_API void* VxXObjectClass_GetPrivate(TVxObjectClass objectClass, TVxObject object) {
    EiAPIGuard guard;
    // A class's offset means something only in objects whose path includes that class, so the type
    // is checked before the address is worked out.
    if (!guard || !iCheckClass(objectClass) || object == nullptr ||
        !EiObject_CheckType(object, EiObjectClass_GetLeafType(objectClass))) {
        return nullptr;
    }
    return EiObject_GetPrivate(object, objectClass);
}

VX_API TVxBoolean VxObjectHierarchy_IsTypeRegistered(TVxObjectType type) {
    EiAPIGuard guard;
    return guard && EiObjectHierarchy_FindClassByType(type) != nullptr ? kVxTrue : kVxFalse;
}

VX_API TVxBoolean VxObjectHierarchy_IsNameRegistered(const char* name) {
    EiAPIGuard guard;
    return guard && EiObjectHierarchy_FindClassByName(name) != nullptr ? kVxTrue : kVxFalse;
}

VX_API TVxStatus VxObjectHierarchy_GetTypeFromString(const char* name, TVxObjectType* type) {
    EiAPIGuard guard;
    if (!guard) {
        // The output is cleared even when the guard refuses, as
        // EiObjectHierarchy_GetTypeFromString does on its own failures, so the caller does not
        // read an old value.
        if (type != nullptr) {
            *type = 0;
        }
        return kVxFailure;
    }
    return EiObjectHierarchy_GetTypeFromString(name, type);
}

VX_API TVxStatus VxObjectHierarchy_GetStringFromType(TVxObjectType type, char* buffer) {
    EiAPIGuard guard;
    if (!guard) {
        // An empty string on refusal matches what the internal function leaves on failure.
        // Otherwise the buffer must hold kVxClassNameMaxLength + 1 bytes.
        if (buffer != nullptr) {
            buffer[0] = '\0';
        }
        return kVxFailure;
    }
    return EiObjectHierarchy__GetStringFromType(type, buffer);
}

VX_API TVxStatus VxObjectHierarchy_GetSubClassData(TVxObjectType type, TVxSubClassData* data) {
    EiAPIGuard guard;
    return guard ? EiObjectHierarchy_GetSubClassData(type, data) : kVxFailure;
}

VX_API TVxStatus VxObjectHierarchy_EmptySubClassData(TVxSubClassData* data) {
    EiAPIGuard guard;
    return guard ? EiObjectHierarchy_EmptySubClassData(data) : kVxFailure;
}
