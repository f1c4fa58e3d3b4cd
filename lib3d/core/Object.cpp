// Objects: built level by level from the root down, torn down from the leaf
// up, with the live-instance count of every class.
#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiContainers.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiObject.h"

namespace {

// Every object that is built and not yet freed. A handle that is not here
// is never dereferenced, so disposing an object twice is reported for every
// class without reading the freed block.
EiPointerSet gLiveObjects;

// Reads a slot of methodCache as method type F. iBuildRecord resolves the slots when a class is
// registered, inherited methods included, so work on an object needs no lookup of its own. A null
// slot means that the class has no such method, and callers have to test for it.
template <typename F> F iCached(const ObjectClass* level, EiMethodCacheIndex index) {
    return EiMethod_As<F>(level->methodCache[index]);
}

// 'dlte' of the levels from `from` up to the root.
void iDeleteLevels(Object* object, ObjectClass* const* path, TVxUns32 from) {
    // The unsigned counter is tested before it is lowered, so the loop ends after level 0 without
    // wrapping. With from = 2 the body runs for levels 2, 1 and 0.
    for (TVxUns32 level = from + 1; level-- > 0;) {
        if (auto remove = iCached<TVxXObjectDeleteMethod>(path[level], kEiCacheDelete)) {
            remove(object, EiObject_GetPrivate(object, path[level]));
        }
    }
}

// Allocates the block and counts it; null after posting on failure.
Object* iAllocate(ObjectClass* objectClass, size_t size) {
    auto* object = static_cast<Object*>(EiMem_AllocateClear(size));
    if (object == nullptr) {
        return nullptr;
    }
    // A block that cannot be entered in gLiveObjects is given back at once, because
    // EiObject_IsLive would deny it and EiObject_Free would then refuse to release it.
    if (!gLiveObjects.Insert(object)) {
        EiMem_Free(object);
        return nullptr;
    }
    // liveInstances is left to the callers: iBuild raises it before the 'newo' methods run,
    // EiObjectHierarchy_DuplicateObject after the last level has succeeded.
    object->theClass = objectClass;
    return object;
}

// Takes the address out of the set before the allocator can hand it out again. No 'dlte' runs and
// liveInstances stays as it is, so callers deal with both first.
void iDiscard(Object* object) {
    gLiveObjects.Erase(object);
    EiMem_Free(object);
}

// Runs 'newo' of the levels below `levels` of the path; false after the
// built levels were torn down again.
bool iBuildLevels(Object* object, ObjectClass* const* path, TVxUns32 levels, const void* initData) {
    for (TVxUns32 level = 0; level < levels; ++level) {
        const ObjectClass* levelClass = path[level];
        auto init = iCached<TVxXObjectNewMethod>(levelClass, kEiCacheNew);
        // A level with instanceSize 0 has no private data to set up, so its 'newo' is not called.
        if (levelClass->instanceSize > 0 && init != nullptr &&
            !init(object, EiObject_GetPrivate(object, levelClass), initData)) {
            // The failing level gets no 'dlte' of its own. A failure at level 2 passes 1, which
            // tears down levels 1 and 0; at level 0 nothing was built, and level - 1 would wrap.
            if (level > 0) {
                iDeleteLevels(object, path, level - 1);
            }
            return false;
        }
    }
    return true;
}

} // namespace

// The offset counts from the start of the object and is the same for every object with this level
// on its path, because iBuildRecord lays a level out behind its parent's data. The level must
// belong to the object's class; that is not checked here.
void* EiObject_GetPrivate(const Object* object, const ObjectClass* level) {
    if (object == nullptr || level == nullptr || level->instanceSize == 0) {
        return nullptr;
    }
    return const_cast<char*>(reinterpret_cast<const char*>(object)) + level->instanceOffset;
}

TVxBoolean EiObject_IsLive(const Object* object) {
    return object != nullptr && gLiveObjects.Contains(object) ? kVxTrue : kVxFalse;
}

// Empties the set and nothing more: blocks are not freed and liveInstances is not changed. Handles
// from before then count as not live.
void EiObject_ForgetAll() {
    gLiveObjects.Clear();
}

namespace {

// Builds an object whose own level has ownSize bytes: the ancestors' 'newo'
// from the root down, then leafInit (when given) for the own level.
Object* iBuild(ObjectClass* objectClass, TVxUns32 ownSize, TVxXObjectNewMethod leafInit,
               const void* initData) {
    if (!EiObjectClass_IsValid(objectClass)) {
        EiError_Post(kVxErrorInvalidObjectClass, "Invalid Object Class");
        return nullptr;
    }
    // instanceOffset already covers the Object header and the ancestors' data, so offset 64 with
    // ownSize 24 asks for 88 bytes. The sum is made in size_t, so it does not wrap at 32 bits
    // where size_t is wider.
    Object* object = iAllocate(objectClass, size_t{objectClass->instanceOffset} + ownSize);
    if (object == nullptr) {
        return nullptr;
    }
    // Counted before the 'newo' methods run; the failure exit below takes it back.
    ++objectClass->liveInstances;
    ObjectClass* path[kEiClassMaxDepth];
    TVxUns32 depth = 0;
    EiObjectClass_GetPath(objectClass, &depth, path);
    // depth - 1 leaves out the own level, whose initialiser is leafInit. A valid class has a depth
    // of at least 1, so this cannot wrap.
    bool built = iBuildLevels(object, path, depth - 1, initData);
    if (built && ownSize > 0 && leafInit != nullptr &&
        !leafInit(object, EiObject_GetPrivate(object, objectClass), initData)) {
        // The ancestors are levels 0 to depth - 2. With depth 3 a failing leaf tears down levels 1
        // and 0; with depth 1 there are none, and depth - 2 would wrap.
        if (depth > 1) {
            iDeleteLevels(object, path, depth - 2);
        }
        built = false;
    }
    if (!built) {
        --objectClass->liveInstances;
        iDiscard(object);
        return nullptr;
    }
    return object;
}

} // namespace

Object* EiObjectHierarchy_NewObjectWithInit(ObjectClass* objectClass, TVxXObjectNewMethod leafInit,
                                            const void* initData) {
    // instanceSize is read from a valid record only; for an invalid one 0 is passed and iBuild
    // posts the error.
    return iBuild(objectClass, EiObjectClass_IsValid(objectClass) ? objectClass->instanceSize : 0, leafInit,
                  initData);
}

Object* EiObjectHierarchy_NewObject(ObjectClass* objectClass, const void* initData) {
    // Tested here as well as in iBuild, because the arguments below read the record before iBuild
    // gets to check it.
    if (!EiObjectClass_IsValid(objectClass)) {
        EiError_Post(kVxErrorInvalidObjectClass, "Invalid Object Class");
        return nullptr;
    }
    return iBuild(objectClass, objectClass->instanceSize,
                  iCached<TVxXObjectNewMethod>(objectClass, kEiCacheNew), initData);
}

Object* EiObjectHierarchy_NewObjectWithSize(ObjectClass* objectClass, TVxUns32 ownSize,
                                            const void* initData) {
    // Without a leafInit the own level's ownSize bytes are left for the caller to fill, while the
    // ancestors' 'newo' methods still run.
    return iBuild(objectClass, ownSize, nullptr, initData);
}

Object* EiObjectHierarchy_CopyObject(Object* object) {
    ObjectClass* objectClass = object->theClass;
    auto copy = iCached<TVxXObjectCopyMethod>(objectClass, kEiCacheCopy);
    if (copy == nullptr) {
        EiWarning_Post(kVxWarningNoDuplicateMethod,
                       EiError_Format("Object \"%s\" does not support Duplicate method",
                                      objectClass->name != nullptr ? objectClass->name : "(no name)"));
        return nullptr;
    }
    // The copy method supplies the new object with its own level done; the loop below then carries
    // over the ancestors' data from the parent up to the root. A level without a duplicate method
    // keeps what the copy method gave it.
    Object* duplicate = copy(object);
    if (duplicate == nullptr) {
        return nullptr;
    }
    for (ObjectClass* level = objectClass->parent; level != nullptr; level = level->parent) {
        auto duplicateLevel = iCached<TVxXObjectDuplicateMethod>(level, kEiCacheDuplicate);
        if (duplicateLevel != nullptr &&
            duplicateLevel(object, EiObject_GetPrivate(object, level), duplicate,
                           EiObject_GetPrivate(duplicate, level)) != kVxSuccess) {
            // The duplicate is a complete object by now, so it goes through the normal release,
            // which needs it to be in gLiveObjects and counted.
            EiObjectHierarchy_FreeInstance(objectClass, duplicate);
            return nullptr;
        }
    }
    return duplicate;
}

Object* EiObjectHierarchy_DuplicateObject(Object* object) {
    ObjectClass* objectClass = object->theClass;
    // A class without a duplicate method of its own is copied through its copy method instead.
    if (objectClass->methodCache[kEiCacheDuplicate] == nullptr) {
        return EiObjectHierarchy_CopyObject(object);
    }
    Object* duplicate =
        iAllocate(objectClass, size_t{objectClass->instanceOffset} + objectClass->instanceSize);
    if (duplicate == nullptr) {
        return nullptr;
    }
    ObjectClass* path[kEiClassMaxDepth];
    TVxUns32 depth = 0;
    EiObjectClass_GetPath(objectClass, &depth, path);
    for (TVxUns32 level = 0; level < depth; ++level) {
        const ObjectClass* levelClass = path[level];
        void* from = EiObject_GetPrivate(object, levelClass);
        void* to = EiObject_GetPrivate(duplicate, levelClass);
        bool ok = true;
        // A level without a duplicate method starts afresh from its 'newo', which gets null as
        // initData here and has to cope with it. A level with neither method stays as allocated.
        if (auto duplicateLevel = iCached<TVxXObjectDuplicateMethod>(levelClass, kEiCacheDuplicate)) {
            ok = duplicateLevel(object, from, duplicate, to) == kVxSuccess;
        } else if (auto init = iCached<TVxXObjectNewMethod>(levelClass, kEiCacheNew)) {
            ok = init(duplicate, to, nullptr) != 0;
        }
        if (!ok) {
            if (level > 0) {
                iDeleteLevels(duplicate, path, level - 1);
            }
            iDiscard(duplicate);
            return nullptr;
        }
    }
    // Raised last, so the failure exit above has no count to take back.
    ++objectClass->liveInstances;
    return duplicate;
}

TVxStatus EiObjectHierarchy_FreeInstance(ObjectClass* objectClass, Object* object) {
    // Liveness is tested first, since reading theClass of a freed object would touch released
    // memory.
    if (!EiObject_IsLive(object) || object->theClass->liveInstances <= 0) {
        EiError_Post(kVxErrorInvalidObjectClass, "An object has been disposed twice!");
        return kVxFailure;
    }
    --object->theClass->liveInstances;
    // The levels go from the leaf to the root, so a 'dlte' can still use its ancestors' data. The
    // object stays in gLiveObjects until iDiscard.
    for (ObjectClass* level = objectClass; level != nullptr; level = level->parent) {
        if (auto remove = iCached<TVxXObjectDeleteMethod>(level, kEiCacheDelete)) {
            remove(object, EiObject_GetPrivate(object, level));
        }
    }
    iDiscard(object);
    return kVxSuccess;
}

TVxStatus EiObject_Free(Object* object) {
    if (!EiObject_IsLive(object)) {
        EiError_Post(kVxErrorInvalidObjectClass, "An object has been disposed twice!");
        return kVxFailure;
    }
    return EiObjectHierarchy_FreeInstance(object->theClass, object);
}

TVxStatus EiObject_Dispose(Object* object) {
    if (!EiObject_IsLive(object)) {
        EiError_Post(kVxErrorInvalidObjectClass, "An object has been disposed twice!");
        return kVxFailure;
    }
    // A dispose method takes over completely: nothing is freed here after it returns, and its
    // status is passed on.
    if (auto dispose = iCached<TVxXObjectDisposeMethod>(object->theClass, kEiCacheDispose)) {
        return dispose(object);
    }
    return EiObject_Free(object);
}

const void* EiObject_Peek(Object* object) {
    auto peek = iCached<TVxXObjectPeekMethod>(object->theClass, kEiCachePeek);
    // The object must be live, because theClass is read without a check. Null means no peek method
    // or a null answer from it.
    return peek != nullptr ? peek(object) : nullptr;
}

TVxBoolean EiObject_IsType(const Object* object, TVxObjectType type) {
    if (object == nullptr) {
        EiError_Post(kVxErrorInvalidObject, "VxObject_IsType");
        return kVxFalse;
    }
    return EiObjectClass_IsType(object->theClass, type);
}

// ---------------------------------------------------------------------------
// Exported object interface

TVxBoolean EiObject_CheckHandle(const Object* object) {
    // Has to pass before theClass of a caller's handle is read; the exported functions rely on &&
    // and || stopping at a failed check.
    if (object == nullptr) {
        EiError_Post(kVxErrorInvalidObject, "NULL object as parameter");
        return kVxFalse;
    }
    if (!EiObject_IsLive(object)) {
        EiError_Post(kVxErrorInvalidObject, nullptr);
        return kVxFalse;
    }
    return kVxTrue;
}

VX_API TVxStatus VxObject_Dispose(TVxObject object) {
    EiAPIGuard guard;
    if (!guard) {
        return kVxFailure;
    }
    // Null is sorted out here and other dead handles are left to EiObject_Dispose, so they are
    // reported as disposed twice and not as invalid objects.
    if (object == nullptr) {
        EiError_Post(kVxErrorInvalidObject, "NULL object as parameter");
        return kVxFailure;
    }
    return EiObject_Dispose(object);
}

VX_API TVxObject VxObject_Duplicate(TVxObject object) {
    EiAPIGuard guard;
    return guard && EiObject_CheckHandle(object) ? EiObjectHierarchy_DuplicateObject(object) : nullptr;
}

VX_API TVxBoolean VxObject_IsDrawable(TVxObject object) {
    EiAPIGuard guard;
    if (!guard || !EiObject_CheckHandle(object)) {
        return kVxFalse;
    }
    // Having the method is the whole answer; it is not called.
    return object->theClass->methodCache[kEiCacheIsDrawable] != nullptr ? kVxTrue : kVxFalse;
}

VX_API TVxBoolean VxObject_IsWritable(TVxObject object, TVxObject file) {
    EiAPIGuard guard;
    return guard && EiObject_CheckHandle(object) ? EiClassIO_GetObjectMethods(object, file) : kVxFalse;
}

VX_API TVxObjectType VxObject_GetType(TVxObject object) {
    EiAPIGuard guard;
    // Entry 0 is the type at the root of the class's path, whereas VxObject_GetLeafType gives the
    // last entry.
    return guard && EiObject_CheckHandle(object) ? object->theClass->typePath[0] : 0;
}

VX_API TVxObjectType VxObject_GetLeafType(TVxObject object) {
    EiAPIGuard guard;
    return guard && EiObject_CheckHandle(object) ? EiObjectClass_GetLeafType(object->theClass) : 0;
}

VX_API TVxBoolean VxObject_IsType(TVxObject object, TVxObjectType type) {
    EiAPIGuard guard;
    return guard && EiObject_CheckHandle(object) ? EiObject_IsType(object, type) : kVxFalse;
}

VX_API TVxObject VxXObjectHierarchy_NewObject(TVxObjectClass objectClass, const void* initData) {
    EiAPIGuard guard;
    return guard ? EiObjectHierarchy_NewObject(objectClass, initData) : nullptr;
}

VX_API TVxObjectClass VxXObject_GetClass(TVxObject object) {
    EiAPIGuard guard;
    return guard && EiObject_CheckHandle(object) ? object->theClass : nullptr;
}
