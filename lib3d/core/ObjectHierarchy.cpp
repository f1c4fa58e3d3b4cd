// The class tables and class registration: entering, replacing, observing
// and removing classes of the one class tree.
#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiObjectClass.h"
#include "lib3d/core/EiSharedLibrary.h"
#include "lib3d/core/EiStartUp.h"

#include <cstdint>
#include <cstring>

namespace {

// Keeps the one tree of classes and the tables that find them by type, name and index, all held in
// gTables. Registration builds a record, enters it in the tables, runs the register or replace
// methods from the root down and links it under its parent, which tells the ancestors' observers.
// When a stage fails, the finished ones are undone and a replaced version is put back. Removal has
// two steps: EiObjectHierarchy_RemoveClass takes a class out of tree and tables, then
// EiObjectHierarchy_FreeClass releases it. EiObjectHierarchy_InitClassTables must come before any
// registration.
struct EiPendingObserver {
    // The type the entry waits for. iApplyPending compares it with the own type of a newly
    // registered class.
    TVxObjectType targetType;
    EiClassObserver entry;
};

// A null typeTable marks the tables as not set up: lookups by type then find nothing and
// EiObjectHierarchy_RegisterClass returns null.
struct EiClassTables {
    EiHashTable* typeTable;
    EiTrie names;
    // Takes the place of a parent's record for classes registered with parentType 0. It stays
    // until shut-down even when it is empty.
    EiSubClassRecord* rootRecord;
    // Observers whose target is not registered yet, in an array that iAppend grows one entry at a
    // time.
    EiPendingObserver* pending;
    TVxUns32 pendingCount;
    // The next dynamic type to try. It is 0 while the tables are not set up, a value that
    // EiObjectHierarchy_GetNewDynamicType refuses.
    TVxObjectType dynamicType;
    TVxUns32 classCount;
    // Maps registrationIndex back to its class; an index is free again once its class has left the
    // tables.
    EiIndexTable* registrationIndices;
};

EiClassTables gTables = {};
// A plain reference that owns nothing; shut-down sets it back to null after the classes are freed.
ObjectClass* gTableOfContentsClass = nullptr;

TVxUns32 iAlign(TVxUns32 size) {
    // Rounds up to a multiple of the alignment. With an alignment of 8, size 13 gives 20 / 8 * 8 =
    // 16, and 16 gives 23 / 8 * 8 = 16 again.
    return (size + kEiClassDataAlignment - 1) / kEiClassDataAlignment * kEiClassDataAlignment;
}

TVxUns32 iFixedSize() {
    // Where the class data of a root level begins: the first aligned offset behind the record
    // itself.
    return iAlign(sizeof(ObjectClass));
}

TVxUns32 iTypeKey(TVxObjectType type) {
    // Keeps the bits, so dynamic type -1 becomes key 4294967295. iGatherSubClass casts the key
    // back to the type.
    return static_cast<TVxUns32>(type);
}

// The lower-cased name for the name dictionary; false when it is too long.
bool iLowerName(const char* name, char (&buffer)[kVxClassNameMaxLength + 1], TVxUns32* length) {
    // The test relies on EiString_BoundedLength giving more than the limit for a longer name. It
    // comes before the copy, because the buffer holds just the limit and a terminator.
    if (name == nullptr || EiString_BoundedLength(name, kVxClassNameMaxLength) > kVxClassNameMaxLength) {
        return false;
    }
    *length = EiString_ToLower(name, buffer);
    return true;
}

// ---------------------------------------------------------------------------
// Subclass records and observer lists

EiSubClassRecord* iNewSubClassRecord() {
    auto* record = static_cast<EiSubClassRecord*>(EiMem_AllocateClear(sizeof(EiSubClassRecord)));
    if (record == nullptr) {
        return nullptr;
    }
    record->subClasses = EiHashTable_New(3, nullptr);
    // A record without its table is not handed out, because the other functions use subClasses
    // without testing it.
    if (record->subClasses == nullptr) {
        EiMem_Free(record);
        return nullptr;
    }
    return record;
}

void iFreeSubClassRecord(EiSubClassRecord* record) {
    if (record != nullptr) {
        EiHashTable_Delete(record->subClasses);
        EiMem_Free(record->observers);
        EiMem_Free(record);
    }
}

// The subclass record of a class (the root record for null), created on need.
EiSubClassRecord* iSubClassRecord(ObjectClass* objectClass, bool create) {
    if (objectClass == nullptr) {
        return gTables.rootRecord;
    }
    // Records are made when a first subclass or observer needs one, so null with create false
    // means there is nothing to look at.
    if (objectClass->subClassRecord == nullptr && create) {
        objectClass->subClassRecord = iNewSubClassRecord();
    }
    return objectClass->subClassRecord;
}

TVxUns32 iSubClassCount(const ObjectClass* objectClass) {
    return objectClass->subClassRecord != nullptr ? EiHashTable_Count(objectClass->subClassRecord->subClasses)
                                                  : 0;
}

// Frees a class's subclass record when nothing is left in it.
void iDropEmptyRecord(ObjectClass* objectClass) {
    EiSubClassRecord* record = objectClass->subClassRecord;
    // Both lists must be empty, since a record serves subclasses and observers alike. A pointer to
    // the record taken earlier may dangle after this call, so callers make it their last step.
    if (record != nullptr && EiHashTable_Count(record->subClasses) == 0 && record->observerCount == 0) {
        iFreeSubClassRecord(record);
        objectClass->subClassRecord = nullptr;
    }
}

// Grows by one and stores the item. On failure array and count are unchanged and the list can
// still be used. The block may move, so pointers into the array do not outlast a call.
template <typename T> bool iAppend(T*& array, TVxUns32& count, const T& item) {
    auto* grown = static_cast<T*>(EiMem_Reallocate(array, sizeof(T) * (count + 1)));
    if (grown == nullptr) {
        return false;
    }
    array = grown;
    array[count++] = item;
    return true;
}

// Moves the kept items forward in their order and lowers the count; the block is not shrunk. Four
// items whose first and third match leave the second and fourth, with count 2.
template <typename T, typename Match> void iRemoveWhere(T* array, TVxUns32& count, Match match) {
    TVxUns32 kept = 0;
    for (TVxUns32 i = 0; i < count; ++i) {
        if (!match(array[i])) {
            array[kept++] = array[i];
        }
    }
    count = kept;
}

void iRemoveObserved(ObjectClass* observer, ObjectClass* target) {
    for (TVxUns32 i = 0; i < observer->observedCount; ++i) {
        // Takes out the first match and stops: an observer that attached twice to the same target
        // has two links, and each undo removes one of them.
        if (observer->observed[i] == target) {
            memmove(observer->observed + i, observer->observed + i + 1,
                    sizeof(ObjectClass*) * (observer->observedCount - i - 1));
            --observer->observedCount;
            return;
        }
    }
}

// Every class below root, subclasses before the class above them.
struct iClassList {
    ObjectClass** items = nullptr;
    TVxUns32 count = 0;
    // Frees the array of pointers, not the classes, which belong to the tree.
    ~iClassList() { EiMem_Free(items); }
};

TVxInt32 iCollect(TVxUns32 /*key*/, void* value, void* data);

bool iCollectBelow(const EiSubClassRecord* record, iClassList* list) {
    // A null record has nothing below it and counts as success. False means that the list could
    // not grow: a nonzero return from iCollect ends the walk and comes back from
    // EiHashTable_ForEach.
    return record == nullptr || EiHashTable_ForEach(record->subClasses, iCollect, list) == 0;
}

TVxInt32 iCollect(TVxUns32 /*key*/, void* value, void* data) {
    auto* objectClass = static_cast<ObjectClass*>(value);
    auto* list = static_cast<iClassList*>(data);
    // Going down before appending yields the order: a child with one grandchild is listed as
    // grandchild, child. The recursion is bounded, because registration refuses classes beyond
    // kEiClassMaxDepth.
    if (!iCollectBelow(objectClass->subClassRecord, list)) {
        return 1;
    }
    return iAppend(list->items, list->count, objectClass) ? 0 : 1;
}

TVxInt32 iFirstEntry(TVxUns32 /*key*/, void* value, void* data) {
    *static_cast<ObjectClass**>(data) = static_cast<ObjectClass*>(value);
    // Nonzero ends the walk at the first entry and tells iAnyLeaf that found has been set.
    return 1;
}

// A class without subclasses below the record, or null when it is empty.
ObjectClass* iAnyLeaf(const EiSubClassRecord* record) {
    ObjectClass* found = nullptr;
    // Each turn goes one level down. An empty table makes the walk return 0, so found stays null
    // when the starting record has no classes.
    while (record != nullptr && EiHashTable_ForEach(record->subClasses, iFirstEntry, &found) != 0) {
        record = found->subClassRecord;
        if (record == nullptr || EiHashTable_Count(record->subClasses) == 0) {
            break;
        }
    }
    return found;
}

// Links an observer entry into the target's record and tells it about every
// class below the target; undoes itself when an add fails.
TVxStatus iAttachObserver(ObjectClass* target, const EiClassObserver& entry) {
    // The list is gathered before anything is linked, so a lack of memory here needs no undo. The
    // callbacks later run over this copy and not inside a walk of the hash tables.
    iClassList below;
    if (!iCollectBelow(target->subClassRecord, &below)) {
        return kVxFailure;
    }
    EiSubClassRecord* record = iSubClassRecord(target, true);
    if (record == nullptr) {
        return kVxFailure;
    }
    // The link is kept on both sides: the target's record names the observer, and the observer's
    // list names the target. iDropObserverLinks needs the second one to find the targets when the
    // observer goes.
    if (!iAppend(entry.observer->observed, entry.observer->observedCount, target)) {
        iDropEmptyRecord(target);
        return kVxFailure;
    }
    if (!iAppend(record->observers, record->observerCount, entry)) {
        iRemoveObserved(entry.observer, target);
        iDropEmptyRecord(target);
        return kVxFailure;
    }
    for (TVxUns32 i = 0; i < below.count; ++i) {
        // An entry without an add function accepts everything. If the class at index 2 is refused,
        // remove is called for 1 and 0, but not for the refused class.
        if (entry.add != nullptr && !entry.add(entry.observer, below.items[i])) {
            for (TVxUns32 j = i; j-- > 0;) {
                if (entry.remove != nullptr) {
                    entry.remove(entry.observer, below.items[j]);
                }
            }
            // The new entry was appended last, so lowering the count takes it out. This requires
            // that the add callbacks do not append to the same record.
            --record->observerCount;
            iRemoveObserved(entry.observer, target);
            iDropEmptyRecord(target);
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// Takes an observer's entries out of the target's record (no callbacks).
void iDetachObserverEntries(ObjectClass* target, const ObjectClass* observer) {
    // The record may already be gone, since an earlier call for the same pair removes its entries
    // together and may drop the emptied record.
    if (target->subClassRecord == nullptr) {
        return;
    }
    EiSubClassRecord* record = target->subClassRecord;
    iRemoveWhere(record->observers, record->observerCount,
                 [observer](const EiClassObserver& entry) { return entry.observer == observer; });
    iDropEmptyRecord(target);
}

// ---------------------------------------------------------------------------
// Entering and leaving the tables

bool iAssignRegistrationIndex(ObjectClass* objectClass) {
    TVxUns32 index = 0;
    // Takes the lowest free index, so with 0, 1 and 3 in use the new class gets 2.
    while (EiIndexTable_Get(gTables.registrationIndices, index) != nullptr) {
        ++index;
    }
    if (!EiIndexTable_Set(gTables.registrationIndices, index, objectClass)) {
        return false;
    }
    objectClass->registrationIndex = index;
    return true;
}

void iRemoveFromTypeTable(ObjectClass* objectClass, bool fatalWhenMissing) {
    const TVxObjectType type = objectClass->typePath[objectClass->depth - 1];
    // The entry is removed only if it points to this very record; another class stored under the
    // same type stays.
    if (EiHashTable_Find(gTables.typeTable, iTypeKey(type)) == objectClass) {
        // A removal whose shrink fails still removes the entry.
        EiHashTable_RemoveNode(gTables.typeTable, iTypeKey(type));
        return;
    }
    const EiTypeText text = EiType_ToText(type);
    // The undo in iEnterClass expects the entry it has just made, so a missing one is an error
    // there; on ordinary removal it is a warning.
    if (fatalWhenMissing) {
        EiError_Post(kVxErrorInternalError,
                     EiError_Format("Can't delete object type %.4s from hash table", text.text));
    } else {
        EiWarning_Post(kVxWarningInternalInconsistency,
                       EiError_Format("unable to delete objectType '%.4s' from hash table", text.text));
    }
}

void iRemoveFromNames(ObjectClass* objectClass) {
    char lower[kVxClassNameMaxLength + 1];
    TVxUns32 length = 0;
    // A class without a name was not entered in the dictionary, so there is nothing to take out.
    // The name is lower-cased exactly as on entry, because the lower-cased text is the key.
    if (objectClass->name == nullptr || !iLowerName(objectClass->name, lower, &length)) {
        return;
    }
    if (!EiTrie_Remove(&gTables.names, lower, length, nullptr)) {
        EiWarning_Post(kVxWarningInternalInconsistency,
                       EiError_Format("unable to deleteArray \"%s\" from trie", objectClass->name));
    }
}

// Into the type table and the name dictionary.
TVxStatus iEnterClass(ObjectClass* objectClass) {
    const TVxObjectType type = objectClass->typePath[objectClass->depth - 1];
    const EiTypeText typeText = EiType_ToText(type);
    TVxBoolean exists = kVxFalse;
    if (!EiHashTable_Insert(gTables.typeTable, iTypeKey(type), objectClass, &exists)) {
        // exists separates a type already taken from other failures; a message is posted here for
        // the collision alone.
        if (exists) {
            EiError_Post(kVxErrorInvalidObjectType,
                         EiError_Format("Type Collision: Binary object type exists: %.4s", typeText.text));
        }
        return kVxFailure;
    }
    if (objectClass->name != nullptr) {
        char lower[kVxClassNameMaxLength + 1];
        TVxUns32 length = 0;
        // The result needs no test: the name is not null here, and iBuildRecord has refused names
        // above the limit.
        iLowerName(objectClass->name, lower, &length);
        // A name that cannot be entered for lack of memory keeps its -28482,
        // so that the failed registration reports why.
        if (!EiTrie_Insert(&gTables.names, lower, length, objectClass, &exists)) {
            if (exists) {
                EiError_Post(kVxErrorInvalidObjectName,
                             EiError_Format("Type Collision: Object name exists: %.4s", typeText.text));
            }
            iRemoveFromTypeTable(objectClass, true);
            return kVxFailure;
        }
    }
    // The index comes last; without one, name and type are taken out again, so a failed entry
    // leaves no trace and classCount is not raised.
    if (!iAssignRegistrationIndex(objectClass)) {
        iRemoveFromNames(objectClass);
        iRemoveFromTypeTable(objectClass, true);
        return kVxFailure;
    }
    ++gTables.classCount;
    return kVxSuccess;
}

void iLeaveTables(ObjectClass* objectClass) {
    iRemoveFromTypeTable(objectClass, false);
    iRemoveFromNames(objectClass);
    EiIndexTable_Clear(gTables.registrationIndices, objectClass->registrationIndex);
    // Keeps the unsigned count from wrapping below zero.
    if (gTables.classCount > 0) {
        --gTables.classCount;
    }
    // With the last class gone both tables should be empty, and leftovers are reported. This point
    // is also reached during a replacement when the replaced class was the only one.
    if (gTables.classCount == 0) {
        if (gTables.names.root.pointer != nullptr) {
            EiError_Post(kVxErrorInternalError, "All elements of name trie have not been removed");
            EiTrie_Delete(&gTables.names, nullptr);
        }
        if (EiHashTable_Count(gTables.typeTable) != 0) {
            EiError_Post(kVxErrorInternalError,
                         "All elements of object type hash table have not been removed");
        }
    }
}

// Tells the observers of every ancestor, root first, about a new class.
TVxStatus iNotifyAncestorsAdd(ObjectClass* objectClass) {
    ObjectClass* path[kEiClassMaxDepth];
    TVxUns32 depth = 0;
    EiObjectClass_GetPath(objectClass, &depth, path);
    // level + 1 < depth leaves out the class itself, because its observers watch the classes below
    // it.
    for (TVxUns32 level = 0; level + 1 < depth; ++level) {
        EiSubClassRecord* record = path[level]->subClassRecord;
        const TVxUns32 entries = record != nullptr ? record->observerCount : 0;
        for (TVxUns32 i = 0; i < entries; ++i) {
            const EiClassObserver& entry = record->observers[i];
            // Goes on when the entry has no add function or its add accepts the class; what
            // follows is the refusal.
            if (entry.add == nullptr || entry.add(entry.observer, objectClass)) {
                continue;
            }
            // Undo this level's entries already told, then the levels above.
            for (TVxUns32 j = i; j-- > 0;) {
                // If entry 2 at level 1 refuses, remove is called for entries 1 and 0 of that
                // level and then for those of level 0, last to first. The refusing entry is not
                // called.
                if (record->observers[j].remove != nullptr) {
                    record->observers[j].remove(record->observers[j].observer, objectClass);
                }
            }
            for (TVxUns32 up = level; up-- > 0;) {
                EiSubClassRecord* above = path[up]->subClassRecord;
                for (TVxUns32 j = above != nullptr ? above->observerCount : 0; j-- > 0;) {
                    if (above->observers[j].remove != nullptr) {
                        above->observers[j].remove(above->observers[j].observer, objectClass);
                    }
                }
            }
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// Every ancestor's observers, parent first, hear that a class goes.
void iNotifyAncestorsRemove(ObjectClass* objectClass) {
    for (ObjectClass* level = objectClass->parent; level != nullptr; level = level->parent) {
        EiSubClassRecord* record = level->subClassRecord;
        // Walks from the last entry to the first, the reverse of the order in which
        // iNotifyAncestorsAdd told them.
        for (TVxUns32 j = record != nullptr ? record->observerCount : 0; j-- > 0;) {
            if (record->observers[j].remove != nullptr) {
                record->observers[j].remove(record->observers[j].observer, objectClass);
            }
        }
    }
}

void iDetachFromParent(ObjectClass* objectClass) {
    // For a class without a parent this is the root record, which is why just a real parent's
    // record is dropped below.
    EiSubClassRecord* record = iSubClassRecord(objectClass->parent, false);
    if (record != nullptr) {
        EiHashTable_RemoveNode(record->subClasses, iTypeKey(objectClass->typePath[objectClass->depth - 1]));
    }
    if (objectClass->parent != nullptr) {
        iDropEmptyRecord(objectClass->parent);
    }
}

TVxStatus iAttachToParent(ObjectClass* objectClass) {
    EiSubClassRecord* record = iSubClassRecord(objectClass->parent, true);
    if (record == nullptr) {
        return kVxFailure;
    }
    // Counted before the insertion, so the first child gets sibling index 0 and the next one 1.
    const TVxUns32 siblings = EiHashTable_Count(record->subClasses);
    TVxBoolean exists = kVxFalse;
    if (!EiHashTable_Insert(record->subClasses, iTypeKey(objectClass->typePath[objectClass->depth - 1]),
                            objectClass, &exists)) {
        if (exists) {
            const EiTypeText type = EiType_ToText(objectClass->typePath[objectClass->depth - 1]);
            EiError_Post(kVxErrorInvalidObjectType, EiError_Format("Binary Type collision: %.4s", type.text));
        }
        // The record may have been created a moment ago for this class; it goes again if nothing
        // else uses it.
        if (objectClass->parent != nullptr) {
            iDropEmptyRecord(objectClass->parent);
        }
        return kVxFailure;
    }
    objectClass->siblingIndex = static_cast<TVxInt32>(siblings);
    // The class is already in the parent's table when the observers hear of it. If one refuses,
    // iNotifyAncestorsAdd has told the others to forget it, and the link is taken back here.
    if (!iNotifyAncestorsAdd(objectClass)) {
        iDetachFromParent(objectClass);
        // -1 marks a class that is not linked under a parent, the value iBuildRecord starts with.
        objectClass->siblingIndex = -1;
        return kVxFailure;
    }
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Level registration methods

void* iLevelData(const ObjectClass* record, const ObjectClass* level) {
    // record supplies the block and level the offset, so a new class paired with its parent gives
    // the new class's own copy of the parent level's data.
    return EiObjectClass_GetClassPrivate(record, level);
}

// The class at a given level of a record's path: the ancestors are shared,
// the last level is the record itself.
ObjectClass* iLevel(ObjectClass* const* path, TVxUns32 level) {
    return path[level];
}

void iUndoLevels(ObjectClass* newClass, ObjectClass* oldClass, ObjectClass* const* path, TVxUns32 done) {
    // Undoes levels done - 1 down to 0; with done = 2 these are levels 1 and 0.
    for (TVxUns32 level = done; level-- > 0;) {
        ObjectClass* levelClass = iLevel(path, level);
        // Both versions share the ancestor records, but the last level is the class itself. Its
        // data in the old version must be found with the old record's offset and size, which may
        // differ from the new ones.
        const ObjectClass* oldLevel = level + 1 == newClass->depth ? oldClass : levelClass;
        auto replace = EiMethod_As<TVxXClassReplaceMethod>(levelClass->methodCache[kEiCacheReplace]);
        auto unregister = EiMethod_As<TVxXClassUnregisterMethod>(levelClass->methodCache[kEiCacheUnregister]);
        // Mirrors the choice made in iRunLevels: data moved by the replace method goes back with
        // the two classes swapped, other levels are unregistered.
        if (oldClass != nullptr && replace != nullptr) {
            replace(newClass, iLevelData(newClass, levelClass), oldClass, iLevelData(oldClass, oldLevel));
        } else if (unregister != nullptr) {
            unregister(newClass, iLevelData(newClass, levelClass));
        }
    }
}

TVxStatus iRunLevels(ObjectClass* newClass, ObjectClass* oldClass) {
    ObjectClass* path[kEiClassMaxDepth];
    TVxUns32 depth = 0;
    EiObjectClass_GetPath(newClass, &depth, path);
    // Starts at the root, so a level's method finds the class data of its ancestors already set
    // up.
    for (TVxUns32 level = 0; level < depth; ++level) {
        ObjectClass* levelClass = iLevel(path, level);
        const ObjectClass* oldLevel = level + 1 == depth ? oldClass : levelClass;
        auto replace = EiMethod_As<TVxXClassReplaceMethod>(levelClass->methodCache[kEiCacheReplace]);
        auto registerLevel = EiMethod_As<TVxXClassRegisterMethod>(levelClass->methodCache[kEiCacheRegister]);
        // A replace method moves data from the old version to the new one and its outcome is not
        // tested. Without one the level is registered from scratch, and that may fail.
        if (oldClass != nullptr && replace != nullptr) {
            replace(oldClass, iLevelData(oldClass, oldLevel), newClass, iLevelData(newClass, levelClass));
        } else if (registerLevel != nullptr && !registerLevel(newClass, iLevelData(newClass, levelClass))) {
            // The failed level is left out: a failure at level 2 undoes levels 1 and 0.
            iUndoLevels(newClass, oldClass, path, level);
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

void iUnregisterLevels(ObjectClass* objectClass, bool replaced) {
    ObjectClass* path[kEiClassMaxDepth];
    TVxUns32 depth = 0;
    EiObjectClass_GetPath(objectClass, &depth, path);
    // Goes from the leaf to the root, so a level is cleaned up while its ancestors' class data
    // still stands.
    for (TVxUns32 level = depth; level-- > 0;) {
        ObjectClass* levelClass = path[level];
        if (replaced && levelClass->methodCache[kEiCacheReplace] != nullptr) {
            continue; // that level's data went to the new version
        }
        auto unregister = EiMethod_As<TVxXClassUnregisterMethod>(levelClass->methodCache[kEiCacheUnregister]);
        if (unregister != nullptr) {
            unregister(objectClass, iLevelData(objectClass, levelClass));
        }
    }
}

// Pending observers waiting for this class's type become its observers.
TVxStatus iApplyPending(ObjectClass* objectClass) {
    const TVxObjectType type = objectClass->typePath[objectClass->depth - 1];
    // No step in the loop header: after a removal the next entry has moved into place i and must
    // be looked at too.
    for (TVxUns32 i = 0; i < gTables.pendingCount;) {
        if (gTables.pending[i].targetType != type) {
            ++i;
            continue;
        }
        // A class being registered has no subclasses yet, so this makes the links without calling
        // add. The entry leaves the pending list after the links exist.
        if (!iAttachObserver(objectClass, gTables.pending[i].entry)) {
            return kVxFailure;
        }
        memmove(gTables.pending + i, gTables.pending + i + 1,
                sizeof(EiPendingObserver) * (gTables.pendingCount - i - 1));
        --gTables.pendingCount;
    }
    return kVxSuccess;
}

// Drops the observer links a class made, in both directions, without calls.
void iDropObserverLinks(ObjectClass* objectClass) {
    iRemoveWhere(gTables.pending, gTables.pendingCount,
                 [objectClass](const EiPendingObserver& p) { return p.entry.observer == objectClass; });
    while (objectClass->observedCount > 0) {
        ObjectClass* target = objectClass->observed[objectClass->observedCount - 1];
        // The count goes down before the entries are detached. A target listed twice is met again,
        // and the second call then finds nothing left to remove.
        --objectClass->observedCount;
        iDetachObserverEntries(target, objectClass);
    }
    if (objectClass->subClassRecord != nullptr) {
        EiSubClassRecord* record = objectClass->subClassRecord;
        // The other direction: the classes observing this one drop it from their lists, which
        // would otherwise hold a pointer to a freed record.
        for (TVxUns32 i = 0; i < record->observerCount; ++i) {
            iRemoveObserved(record->observers[i].observer, objectClass);
        }
        record->observerCount = 0;
    }
}

// Frees what the record owns and then the record. The class private data lies in the same block
// and needs no call of its own. Links to other classes must be gone before.
void iReleaseRecord(ObjectClass* objectClass) {
    iFreeSubClassRecord(objectClass->subClassRecord);
    EiMem_Free(objectClass->observed);
    EiMem_Free(objectClass->overrides);
    EiMem_Free(objectClass->name);
    objectClass->checkMark = 0;
    EiMem_Free(objectClass);
}

// Builds the record of steps 4 to 6 of a registration; null on failure.
ObjectClass* iBuildRecord(ObjectClass* parent, TVxObjectType type, const char* name,
                          TVxMetaHandler metaHandler, TVxMetaHandler virtualMetaHandler,
                          TVxUns32 classPrivateSize, TVxUns32 instanceSize, TVxUns32 version) {
    // Class data of this level starts behind the parent's. With an alignment of 8, a parent at
    // offset 200 with 20 bytes gives iAlign(220) = 224.
    const TVxUns32 privateOffset =
        parent != nullptr ? iAlign(parent->classPrivateOffset + parent->classPrivateSize) : iFixedSize();
    auto* objectClass =
        static_cast<ObjectClass*>(EiMem_AllocateClear(size_t{privateOffset} + iAlign(classPrivateSize)));
    if (objectClass == nullptr) {
        return nullptr;
    }
    objectClass->checkMark = kEiClassCheckMark;
    objectClass->version = version;
    objectClass->depth = parent != nullptr ? parent->depth + 1 : 1;
    if (parent != nullptr) {
        // The path is the parent's path with the own type added: under a parent of depth 2 the new
        // type goes to index 2 and the depth becomes 3.
        memcpy(objectClass->typePath, parent->typePath, sizeof(TVxObjectType) * parent->depth);
    }
    objectClass->typePath[objectClass->depth - 1] = type;
    objectClass->parent = parent;
    objectClass->siblingIndex = -1;
    objectClass->metaHandler = metaHandler;
    objectClass->virtualMetaHandler = virtualMetaHandler;
    objectClass->classPrivateOffset = privateOffset;
    objectClass->classPrivateSize = classPrivateSize;
    // Objects are laid out like class data: the own level starts behind the parent's, and a root
    // level behind the Object header. Offsets of a level therefore hold in its subclasses too.
    objectClass->instanceOffset =
        parent != nullptr ? iAlign(parent->instanceOffset + parent->instanceSize) : iAlign(sizeof(Object));
    objectClass->instanceSize = instanceSize;
    if (name != nullptr) {
        const TVxUns32 length = EiString_BoundedLength(name, kVxClassNameMaxLength);
        objectClass->name =
            length > kVxClassNameMaxLength ? nullptr : static_cast<char*>(EiMem_Allocate(length + 1));
        // A name above the limit is refused, not cut, and takes the same exit as a failed
        // allocation.
        if (objectClass->name == nullptr) {
            EiMem_Free(objectClass);
            return nullptr;
        }
        memcpy(objectClass->name, name, length + 1);
    }
    // Entry i fills methodCache[i], so the order here must match the EiMethodCacheIndex constants.
    static constexpr TVxMethodType kCacheCodes[kEiCacheCount] = {
        kVxXMethodTypeObjectClassRegister,
        kVxXMethodTypeObjectClassReplace,
        kVxXMethodTypeObjectClassUnregister,
        kVxXMethodTypeObjectNew,
        kVxXMethodTypeObjectDelete,
        kVxXMethodTypeObjectDispose,
        kVxXMethodTypeObjectCopy,
        kVxXMethodTypeObjectDuplicate,
        kVxXMethodTypeObjectPeek,
        kVxXMethodTypeObjectSubmit,
        kVxXMethodTypeObjectIsDrawable,
    };
    for (TVxUns32 i = 0; i < kEiCacheCount; ++i) {
        // Done after the other fields, because the lookup reads parent, metaHandler and
        // virtualMetaHandler from the record.
        objectClass->methodCache[i] = EiObjectClass_GetMethod(objectClass, kCacheCodes[i]);
        // Class data without a register method would have nobody to set it up. The break leads
        // past the loop to the code that frees the record.
        if (i == kEiCacheRegister && classPrivateSize > 0 && objectClass->methodCache[i] == nullptr) {
            EiError_Post(kVxErrorMetaHandlerRequired, "Register method is required when classSize > 0");
            break;
        }
        if (i == kEiCacheNew && instanceSize > 0 && objectClass->methodCache[i] == nullptr) {
            EiError_Post(kVxErrorMetaHandlerRequired, "New method is required when instanceSize > 0");
            break;
        }
        // Success returns from inside the loop at the last slot, so any way out of the loop by
        // break is a failure.
        if (i + 1 == kEiCacheCount) {
            return objectClass;
        }
    }
    EiMem_Free(objectClass->name);
    EiMem_Free(objectClass);
    return nullptr;
}

// Checks of step 3 before an old version is replaced.
TVxStatus iMayReplace(const ObjectClass* oldClass, TVxUns32 version) {
    // The new version must be strictly higher. Over version 3, another 3 gets the same-version
    // warning, 2 the newer-version warning, and 4 passes.
    if (version <= oldClass->version) {
        EiWarning_Post(kVxWarningRegistrationRefused, "VxXObjectHierarchy_RegisterClass: Can not register.");
        EiWarning_Post(version == oldClass->version ? kVxWarningSameClassVersion
                                                    : kVxWarningNewerClassVersion,
                       version == oldClass->version
                           ? "VxXObjectHierarchy_RegisterClass: Class with that version already exists."
                           : "VxXObjectHierarchy_RegisterClass: Newer version of class already exists.");
        return kVxFailure;
    }
    // Subclasses point to the old record as parent, and their offsets were worked out from its
    // sizes.
    if (iSubClassCount(oldClass) > 0) {
        EiError_Post(kVxErrorClassHasChildren,
                     "VxXObjectHierarchy_RegisterClass: Can't replace class which has children");
        return kVxFailure;
    }
    if (oldClass->subClassRecord != nullptr && oldClass->subClassRecord->observerCount > 0) {
        EiError_Post(
            kVxErrorClassHasObservers,
            "VxXObjectHierarchy_RegisterClass: Can't replace class which other classes reference with new "
            "version.");
        return kVxFailure;
    }
    // Live objects refer to the old record through theClass, and their layout follows its sizes.
    if (oldClass->liveInstances > 0) {
        EiError_Post(kVxErrorClassHasInstances,
                     "VxXObjectHierarchy_RegisterClass: Old class has objects instantiated!");
        return kVxFailure;
    }
    return kVxSuccess;
}

// A failed replacement puts the old version back where it was.
void iRestoreOldClass(ObjectClass* oldClass) {
    // EiObjectHierarchy_RemoveClass left the record whole, with its parent, name and type, so it
    // can be entered again. It gets a new registration index and sibling index, and the ancestors'
    // observers are told about it once more.
    if (iEnterClass(oldClass) && iAttachToParent(oldClass)) {
        return;
    }
    EiError_Post(kVxErrorClassReplacementLost,
                 EiError_Format(
                     "New version of class %s failed, and in the process, the old class was lost! RARE! DOH!",
                     oldClass->name != nullptr ? oldClass->name : "(no name)"));
    EiObjectHierarchy_FreeClass(oldClass, kVxFalse);
}

} // namespace

// ---------------------------------------------------------------------------
// Registration

EiClassInfo* EiClassInfo_Set(EiClassInfo* info, TVxObjectType type, const char* name,
                             TVxMetaHandler metaHandler, TVxMetaHandler virtualMetaHandler,
                             TVxUns32 classPrivateSize) {
    info->type = type;
    // Stores the pointer and does not copy the text, so the name must stay readable until the info
    // has been used to register the class.
    info->name = name;
    info->metaHandler = metaHandler;
    info->virtualMetaHandler = virtualMetaHandler;
    info->classPrivateSize = classPrivateSize;
    return info;
}

EiClassInfo* EiClassInfo_SetSimple(EiClassInfo* info, TVxObjectType type, const char* name,
                                   TVxMetaHandler metaHandler) {
    return EiClassInfo_Set(info, type, name, metaHandler, nullptr, 0);
}

ObjectClass* EiObjectHierarchy_RegisterClass(TVxObjectType parentType, TVxObjectType type, const char* name,
                                             TVxMetaHandler metaHandler, TVxMetaHandler virtualMetaHandler,
                                             TVxUns32 classPrivateSize, TVxUns32 instanceSize,
                                             ObjectClass* replacedClass) {
    if (gTables.typeTable == nullptr) {
        return nullptr;
    }
    ObjectClass* parent = nullptr;
    // parentType 0 asks for a class at the top of the tree, and parent stays null.
    if (parentType != 0) {
        parent = EiObjectHierarchy_FindClassByType(parentType);
        if (parent == nullptr) {
            const EiTypeText text = EiType_ToText(type);
            EiError_Post(
                kVxErrorInvalidObjectType,
                EiError_Format("ObjectHierarchy_RegisterClass: Class '%.4s' doesn't exist yet.", text.text));
            return nullptr;
        }
        if (parent->depth >= kEiClassMaxDepth) {
            // The type path holds sixteen levels; a deeper class is refused.
            EiError_Post(kVxErrorInvalidObjectClass, "Invalid Object Class");
            return nullptr;
        }
    }
    // The metahandler hands the version back in the form of a function pointer, which is turned
    // into a number again. Without a metahandler the version is 0, and iMayReplace then refuses to
    // replace anything.
    const TVxUns32 version = metaHandler != nullptr
                                 ? EiMethod_AsValue<TVxUns32>(metaHandler(kVxXMethodTypeObjectClassVersion))
                                 : 0;
    if (replacedClass != nullptr) {
        if (!iMayReplace(replacedClass, version)) {
            return nullptr;
        }
        // The old version must leave first, or its type or name would collide in iEnterClass. Its
        // record stays allocated, because the replace methods read it and a failure puts it back.
        EiObjectHierarchy_RemoveClass(replacedClass);
    }
    ObjectClass* objectClass = iBuildRecord(parent, type, name, metaHandler, virtualMetaHandler,
                                            classPrivateSize, instanceSize, version);
    // The flags record how far the registration came, so that the clean-up below undoes just those
    // stages.
    bool entered = false;
    bool levelsDone = false;
    bool ioDone = false;
    if (objectClass != nullptr && EiClassIO_Register(objectClass)) {
        ioDone = true;
        entered = iEnterClass(objectClass) != 0;
    }
    if (entered) {
        levelsDone = iRunLevels(objectClass, replacedClass) != 0;
    }
    // The parent link comes last, when the levels and observers are ready, because it shows the
    // class to the ancestors' observers. iAttachToParent undoes itself on failure, so the clean-up
    // below has no parent link to remove.
    if (levelsDone && iApplyPending(objectClass) && iAttachToParent(objectClass)) {
        if (replacedClass != nullptr) {
            // kVxTrue leaves out the unregister method of levels whose data the replace method has
            // moved.
            EiObjectHierarchy_FreeClass(replacedClass, kVxTrue);
        }
        // Without a running start-up the class joins no library and libraryId is not set;
        // EiObjectHierarchy_FreeClass checks it before removing the class from one.
        if (EiStartUp_GetCount() != 0) {
            objectClass->libraryId = EiSharedLibrary_AddClass(objectClass);
        }
        return objectClass;
    }
    // Release what was built, in reverse order.
    if (objectClass != nullptr) {
        // Needed when the levels succeeded but a later stage failed, so the full depth is passed.
        // If iRunLevels itself failed, it has already undone its levels.
        if (levelsDone) {
            ObjectClass* path[kEiClassMaxDepth];
            TVxUns32 depth = 0;
            EiObjectClass_GetPath(objectClass, &depth, path);
            iUndoLevels(objectClass, replacedClass, path, depth);
        }
        iDropObserverLinks(objectClass);
        if (entered) {
            iLeaveTables(objectClass);
        }
        if (ioDone) {
            EiClassIO_Release(objectClass);
        }
        iReleaseRecord(objectClass);
    }
    if (replacedClass != nullptr) {
        // Runs after the new record has left the tables, which frees the type and name for the old
        // version.
        iRestoreOldClass(replacedClass);
    }
    return nullptr;
}

VX_API TVxObjectClass EiObjectHierarchy_RegisterClassByType(TVxObjectType parentType, TVxObjectType type,
                                                            const char* name, TVxMetaHandler metaHandler,
                                                            TVxMetaHandler virtualMetaHandler,
                                                            TVxUns32 classPrivateSize,
                                                            TVxUns32 instanceSize) {
    // A class that already has this type is passed as the one to replace, so registering a type
    // again counts as an upgrade and has to pass iMayReplace.
    return EiObjectHierarchy_RegisterClass(parentType, type, name, metaHandler, virtualMetaHandler,
                                           classPrivateSize, instanceSize,
                                           EiObjectHierarchy_FindClassByType(type));
}

ObjectClass* EiObjectHierarchy_RegisterClassInfo(TVxObjectType parentType, const EiClassInfo* info) {
    // instanceSize 0 means that these classes add no private data to their objects, and so need no
    // new method for it.
    return EiObjectHierarchy_RegisterClassByType(parentType, info->type, info->name, info->metaHandler,
                                                 info->virtualMetaHandler, info->classPrivateSize, 0);
}

TVxStatus EiObjectHierarchy_GetNewDynamicType(TVxObjectType* type) {
    // The counter runs down from -1 and stops at the most negative type.
    if (gTables.dynamicType >= 0 || gTables.dynamicType == INT32_MIN) {
        return kVxFailure;
    }
    *type = gTables.dynamicType--;
    return kVxSuccess;
}

ObjectClass* EiObjectHierarchy_RegisterExtensionClass(TVxObjectType parentType, TVxObjectType* newType,
                                                      const char* name, TVxMetaHandler metaHandler,
                                                      TVxMetaHandler virtualMetaHandler,
                                                      TVxUns32 classPrivateSize, TVxUns32 instanceSize) {
    // The class to replace is found by name, in any letter case, since the new version gets a
    // fresh type.
    ObjectClass* existing = EiObjectHierarchy_FindClassByName(name);
    // Dynamic types count down past every type still in use; the counter
    // stops before it would wrap into the positive four-character types.
    while (gTables.dynamicType < 0 && gTables.dynamicType != INT32_MIN &&
           EiObjectHierarchy_FindClassByType(gTables.dynamicType) != nullptr) {
        --gTables.dynamicType;
    }
    // The loop above has just skipped the types in use, so the one taken here is free.
    TVxObjectType type = 0;
    if (!EiObjectHierarchy_GetNewDynamicType(&type)) {
        EiError_Post(kVxErrorInvalidObjectClass, "Invalid Object Class");
        return nullptr;
    }
    // Written before the registration runs, so the caller finds a type here even if that fails;
    // the returned class tells whether it worked.
    if (newType != nullptr) {
        *newType = type;
    }
    return EiObjectHierarchy_RegisterClass(parentType, type, name, metaHandler, virtualMetaHandler,
                                           classPrivateSize, instanceSize, existing);
}

// ---------------------------------------------------------------------------
// Unregistration

void EiObjectHierarchy_RemoveClass(ObjectClass* objectClass) {
    // Observers are told while the class can still be found and is still linked to its parent. The
    // record stays allocated, and either EiObjectHierarchy_FreeClass or iRestoreOldClass takes it
    // from here.
    iNotifyAncestorsRemove(objectClass);
    iDetachFromParent(objectClass);
    objectClass->siblingIndex = -1;
    iLeaveTables(objectClass);
}

TVxStatus EiObjectHierarchy_FreeClass(ObjectClass* objectClass, TVxBoolean replaced) {
    TVxStatus status = kVxSuccess;
    iRemoveWhere(gTables.pending, gTables.pendingCount,
                 [objectClass](const EiPendingObserver& p) { return p.entry.observer == objectClass; });
    // Expects a class that EiObjectHierarchy_RemoveClass has taken out. The unregister methods run
    // before the links and memory go, so they still see a complete record.
    iUnregisterLevels(objectClass, replaced != 0);
    if (objectClass->liveInstances > 0) {
        EiError_Post(kVxErrorClassStillReferenced,
                     EiError_Format("Class \"%s\" is still referenced %ld times.",
                                    objectClass->name != nullptr ? objectClass->name : "(no name)",
                                    static_cast<long>(objectClass->liveInstances)));
        // Objects still alive change the result but do not stop the release: the remaining steps
        // run just the same.
        status = kVxFailure;
    }
    iDropObserverLinks(objectClass);
    // The IO records hang on the class record, so they are released before iReleaseRecord frees
    // it.
    EiClassIO_Release(objectClass);
    if (objectClass->libraryId != 0) {
        EiSharedLibrary_RemoveClass(objectClass);
    }
    iReleaseRecord(objectClass);
    return status;
}

TVxStatus EiObjectHierarchy_UnregisterClass(ObjectClass* objectClass) {
    if (!EiObjectClass_IsValid(objectClass)) {
        EiError_Post(kVxErrorInvalidObjectClass, "Invalid Object Class");
        return kVxFailure;
    }
    if (iSubClassCount(objectClass) > 0) {
        // Its subclasses would be left pointing at a freed parent.
        EiError_Post(kVxErrorClassHasChildren,
                     "VxXObjectHierarchy_UnregisterClass: Can't unregister class which has children");
        return kVxFailure;
    }
    // An object reaches its 'dlte' methods through its class record, so the record has to outlast
    // its objects.
    if (objectClass->liveInstances > 0) {
        EiError_Post(kVxErrorObjectClassInUse,
                     EiError_Format("Object class is still referenced %d times", objectClass->liveInstances));
        return kVxFailure;
    }
    // Observers of this class do not block the removal; their links are dropped when the class is
    // freed.
    EiObjectHierarchy_RemoveClass(objectClass);
    return EiObjectHierarchy_FreeClass(objectClass, kVxFalse);
}

// ---------------------------------------------------------------------------
// Tables

TVxStatus EiObjectHierarchy_InitClassTables() {
    gTables = EiClassTables{};
    gTables.dynamicType = -1;
    gTables.typeTable = EiHashTable_New(250, nullptr);
    gTables.rootRecord = iNewSubClassRecord();
    gTables.registrationIndices = EiIndexTable_New();
    // If one table is missing, the others are given back too. Clearing gTables makes typeTable
    // null again, which the rest of the code reads as not set up.
    if (gTables.typeTable == nullptr || gTables.rootRecord == nullptr ||
        gTables.registrationIndices == nullptr) {
        EiHashTable_Delete(gTables.typeTable);
        iFreeSubClassRecord(gTables.rootRecord);
        EiIndexTable_Delete(gTables.registrationIndices);
        gTables = EiClassTables{};
        return kVxFailure;
    }
    return kVxSuccess;
}

TVxStatus EiObjectHierarchy_ExitClassTables() {
    // Without set-up, or after an earlier shut-down, there is nothing to do and that is a success.
    if (gTables.typeTable == nullptr) {
        return kVxSuccess;
    }
    TVxStatus status = kVxSuccess;
    // Leaves first, so that no class goes before its descendants; finding a
    // leaf needs no memory, so shut-down cannot fail half-way for lack of it.
    while (ObjectClass* objectClass = iAnyLeaf(gTables.rootRecord)) {
        // Takes the leaf out of its parent's table, so the next turn finds another class and the
        // loop ends once the root record is empty.
        EiObjectHierarchy_RemoveClass(objectClass);
        if (!EiObjectHierarchy_FreeClass(objectClass, kVxFalse)) {
            // A failure is remembered and the loop goes on, so that the remaining classes are
            // still released.
            status = kVxFailure;
        }
    }
    EiTrie_Delete(&gTables.names, nullptr);
    EiHashTable_Delete(gTables.typeTable);
    iFreeSubClassRecord(gTables.rootRecord);
    EiMem_Free(gTables.pending);
    EiIndexTable_Delete(gTables.registrationIndices);
    gTables = EiClassTables{};
    gTableOfContentsClass = nullptr;
    return status;
}

TVxUns32 EiObjectHierarchy_GetClassCount() {
    return gTables.classCount;
}

// ---------------------------------------------------------------------------
// Lookup and queries

ObjectClass* EiObjectHierarchy_FindClassByType(TVxObjectType type) {
    // 0 stands for no type, as in parentType for a class at the top, so it is not looked up.
    if (gTables.typeTable == nullptr || type == 0) {
        return nullptr;
    }
    return static_cast<ObjectClass*>(EiHashTable_Find(gTables.typeTable, iTypeKey(type)));
}

ObjectClass* EiObjectHierarchy_FindClassByName(const char* name) {
    char lower[kVxClassNameMaxLength + 1];
    TVxUns32 length = 0;
    void* value = nullptr;
    // The dictionary holds lower-cased names, so letter case does not matter. A null, overlong or
    // unknown name gives null.
    if (!iLowerName(name, lower, &length) || !EiTrie_Find(&gTables.names, lower, length, &value)) {
        return nullptr;
    }
    return static_cast<ObjectClass*>(value);
}

ObjectClass* EiObjectHierarchy_FindDependentClass(const ObjectClass* objectClass, TVxObjectType type) {
    if (objectClass == nullptr || objectClass->subClassRecord == nullptr) {
        return nullptr;
    }
    // Looks among the direct subclasses only; a class two levels down is not found here.
    return static_cast<ObjectClass*>(
        EiHashTable_Find(objectClass->subClassRecord->subClasses, iTypeKey(type)));
}

TVxStatus EiObjectHierarchy_AddClassUpdateMethods(ObjectClass* observer, TVxObjectType targetType,
                                                  EiClassAddFunction add, EiClassRemoveFunction remove) {
    ObjectClass* target = EiObjectHierarchy_FindClassByType(targetType);
    // The type is compared as well, because a type that is not registered gives a null target, and
    // the observer would then be put on the pending list to wait for itself.
    if (target == observer ||
        (observer != nullptr && observer->typePath[observer->depth - 1] == targetType)) {
        EiError_Post(kVxErrorInvalidObjectClass,
                     "EiObjectHierarchy_AddClassUpdateMethods: Can't update yourself!");
        return kVxFailure;
    }
    const EiClassObserver entry{observer, add, remove};
    if (target == nullptr) {
        const EiPendingObserver pending{targetType, entry};
        // Success here means that the entry is stored. It takes effect when a class with
        // targetType is registered.
        return iAppend(gTables.pending, gTables.pendingCount, pending) ? kVxSuccess : kVxFailure;
    }
    return iAttachObserver(target, entry);
}

ObjectClass* EiTableOfContents_GetClass() {
    return gTableOfContentsClass;
}
void EiTableOfContents_SetClass(ObjectClass* objectClass) {
    gTableOfContentsClass = objectClass;
}

TVxStatus EiObjectHierarchy__GetStringFromType(TVxObjectType type, char* buffer) {
    if (buffer == nullptr) {
        return kVxFailure;
    }
    // Emptied before the lookup, so the failures below leave the caller an empty string.
    buffer[0] = '\0';
    ObjectClass* objectClass = EiObjectHierarchy_FindClassByType(type);
    if (objectClass == nullptr) {
        return kVxFailure;
    }
    if (!EiObjectClass_IsValid(objectClass)) {
        EiError_Post(kVxErrorInvalidObjectClass,
                     "Internal Error in EiObjectHierarchy__GetStringFromType: Invalid Object Class");
        return kVxFailure;
    }
    if (objectClass->name == nullptr) {
        return kVxFailure;
    }
    // Names are bounded at registration, so the copy fits the caller's buffer
    // of kVxClassNameMaxLength + 1 bytes.
    const TVxUns32 length = EiString_BoundedLength(objectClass->name, kVxClassNameMaxLength);
    const TVxUns32 copied = length > kVxClassNameMaxLength ? kVxClassNameMaxLength : length;
    memcpy(buffer, objectClass->name, copied);
    buffer[copied] = '\0';
    return kVxSuccess;
}

TVxStatus EiObjectHierarchy_GetTypeFromString(const char* name, TVxObjectType* type) {
    if (type != nullptr) {
        *type = 0;
    }
    ObjectClass* objectClass = EiObjectHierarchy_FindClassByName(name);
    if (objectClass == nullptr) {
        return kVxFailure;
    }
    if (!EiObjectClass_IsValid(objectClass)) {
        EiError_Post(kVxErrorInvalidObjectClass,
                     "Internal Error in EiObjectHierarchy_GetTypeFromString: Invalid Object Class");
        return kVxFailure;
    }
    // type may be null; the call then just tells whether the name is registered.
    if (type != nullptr) {
        *type = EiObjectClass_GetLeafType(objectClass);
    }
    return kVxSuccess;
}

namespace {

struct iSubClassGather {
    TVxSubClassData* data;
    // Number of entries that classTypes has room for, while data->numClasses counts those in use.
    TVxUns32 capacity;
    bool skipInternalRenderers;
};

bool iIsInternalRenderer(TVxObjectType type) {
    static constexpr TVxObjectType kInternal[] = {VxFourCC("Rdbd"), VxFourCC("Rdbs"), VxFourCC("Rdbx"),
                                                  VxFourCC("Rdpk"), VxFourCC("Rdwr")};
    for (const TVxObjectType internal : kInternal) {
        if (type == internal) {
            return true;
        }
    }
    return false;
}

TVxInt32 iGatherSubClass(TVxUns32 key, void* /*value*/, void* context) {
    auto* gather = static_cast<iSubClassGather*>(context);
    const auto type = static_cast<TVxObjectType>(key);
    if (gather->skipInternalRenderers && iIsInternalRenderer(type)) {
        // Returning 0 continues the walk, so the type is left out without ending the list.
        return 0;
    }
    TVxSubClassData* data = gather->data;
    // Room grows in steps of 10 from 0: the first type makes room for 10, the eleventh for 20.
    if (data->numClasses == gather->capacity) {
        const TVxUns32 capacity = gather->capacity + 10;
        auto* grown =
            static_cast<TVxObjectType*>(EiMem_Reallocate(data->classTypes, sizeof(TVxObjectType) * capacity));
        if (grown == nullptr) {
            return 1;
        }
        // Stored in the caller's data at once, so that after a later failure
        // EiObjectHierarchy_GetSubClassData frees the current block.
        data->classTypes = grown;
        gather->capacity = capacity;
    }
    data->classTypes[data->numClasses++] = type;
    return 0;
}

} // namespace

TVxStatus EiObjectHierarchy_GetSubClassData(TVxObjectType type, TVxSubClassData* data) {
    if (data == nullptr) {
        return kVxFailure;
    }
    // Whatever data held before is overwritten without being freed, so a list from an earlier call
    // has to be emptied first.
    data->numClasses = 0;
    data->classTypes = nullptr;
    ObjectClass* objectClass = EiObjectHierarchy_FindClassByType(type);
    if (objectClass == nullptr) {
        // An unknown type has no subclasses to report.
        EiError_Post(kVxErrorInvalidObjectClass, "Invalid Object Class");
        return kVxFailure;
    }
    // No record means no subclasses: the answer is success with an empty list.
    if (objectClass->subClassRecord == nullptr) {
        return kVxSuccess;
    }
    // The list holds direct subclasses, and the filter applies only when 'rddr' itself is asked
    // for. On success the array belongs to the caller, who returns it through
    // EiObjectHierarchy_EmptySubClassData.
    iSubClassGather gather{data, 0, type == VxFourCC("rddr")};
    // A list that could not be completed is freed and cleared, so the caller gets the whole list
    // or none.
    if (EiHashTable_ForEach(objectClass->subClassRecord->subClasses, iGatherSubClass, &gather) != 0) {
        EiMem_Free(data->classTypes);
        data->numClasses = 0;
        data->classTypes = nullptr;
        return kVxFailure;
    }
    return kVxSuccess;
}

TVxStatus EiObjectHierarchy_EmptySubClassData(TVxSubClassData* data) {
    if (data == nullptr) {
        return kVxFailure;
    }
    // An empty list is fine as it is, so emptying the same data twice succeeds.
    if (data->numClasses == 0 && data->classTypes == nullptr) {
        return kVxSuccess;
    }
    // The loop stops at the first type that is not registered. The array goes to EiMem_Free only
    // if the pointer is set and each listed type is found; otherwise the fields are just cleared
    // and the call fails.
    bool valid = data->classTypes != nullptr;
    for (TVxUns32 i = 0; valid && i < data->numClasses; ++i) {
        valid = EiObjectHierarchy_FindClassByType(data->classTypes[i]) != nullptr;
    }
    if (!valid) {
        EiWarning_Post(kVxWarningValueCorrected,
                       "EiObjectHierarchy_EmptySubClassData: Invalid entries or bad numClasses");
        data->numClasses = 0;
        data->classTypes = nullptr;
        return kVxFailure;
    }
    EiMem_Free(data->classTypes);
    data->numClasses = 0;
    data->classTypes = nullptr;
    return kVxSuccess;
}
