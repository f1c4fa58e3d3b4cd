// Display groups: the groups views draw, pick, bound and write. The state
// word says which loops see the group and whether it opens a scope of its
// own in the view state; the ordered kind keeps its objects sorted by
// category with a table of where each category's run begins; the IO proxy
// shows a view one representation of several.
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/EiSceneSeams.h"

#include <bit>
#include <cstring>

namespace {

// Each pointer is the key to its level's instance data. Ordered and proxy groups sit below the
// display class, so they carry its state word as well as their own data.
ObjectClass* gDisplayClass = nullptr;
ObjectClass* gOrderedClass = nullptr;
ObjectClass* gProxyClass = nullptr;

constexpr TVxDisplayGroupState kiNewState = 61;
// Serves twice: as the last category of ordered groups, and as the type the proxy passes over when
// it looks for something to show.
constexpr TVxObjectType kiUnknown = VxFourCC("unkn");

TVxDisplayGroupState* iState(const Object* group) {
    return static_cast<TVxDisplayGroupState*>(EiObject_GetPrivate(group, gDisplayClass));
}

// An inline group opens no scope in the view state. The bit is read at the start of a loop and
// again at its end, so it must not change in between, or pushes and pops no longer match.
bool iInline(const Object* group) {
    return (*iState(group) & kVxDisplayGroupStateMaskIsInline) != 0;
}

GroupPosition* iFirst(Object* group) {
    GroupPosition* position = nullptr;
    EiGroup_GetFirstPosition(group, &position);
    return position;
}

// The cast back relies on the links being the first member of GroupPosition. Null after the last
// position stays null.
GroupPosition* iNext(Object* group, GroupPosition* position) {
    return reinterpret_cast<GroupPosition*>(
        EiList_Next(&EiGroup_GetData(group)->positions, &position->links));
}

GroupPosition* iPrevious(Object* group, GroupPosition* position) {
    return reinterpret_cast<GroupPosition*>(
        EiList_Previous(&EiGroup_GetData(group)->positions, &position->links));
}

// Null for an empty group, as the list's tail is null then.
GroupPosition* iLast(Object* group) {
    return reinterpret_cast<GroupPosition*>(EiList_Last(&EiGroup_GetData(group)->positions));
}

// ---------------------------------------------------------------------------
// DisplayGroup

TVxStatus iDisplayNew(TVxObject, void* privateData, const void*) {
    *static_cast<TVxDisplayGroupState*>(privateData) = kiNewState;
    return kVxSuccess;
}

TVxStatus iDisplayDuplicate(TVxObject, const void* fromPrivate, TVxObject, void* toPrivate) {
    *static_cast<TVxDisplayGroupState*>(toPrivate) = *static_cast<const TVxDisplayGroupState*>(fromPrivate);
    return kVxSuccess;
}

// Tests for an entry in the class's method cache. The handlers below answer this method with the
// value 1, so the slot is a flag and not a function to call.
bool iDrawable(const Object* object) {
    return object->theClass->methodCache[kEiCacheIsDrawable] != nullptr;
}

// Accepts drawable objects that are shapes (level 1) or attribute sets (level 2).
TVxBoolean iDisplayAccept(TVxGroupObject, TVxObject object) {
    const ObjectClass* c = object->theClass;
    const bool shapeOrSet =
        EiClass_TypeAt(c, 1) == VxFourCC("shap") || EiClass_TypeAt(c, 2) == VxFourCC("attr");
    return iDrawable(object) && shapeOrSet ? kVxTrue : kVxFalse;
}

TVxFunctionPointer iDisplayMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iDisplayNew);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iDisplayDuplicate);
    case kVxXMethodTypeObjectIsDrawable:
        return EiMethod_FromValue(1);
    default:
        return EiClassIO_GetFormatMethod(kVxGroupTypeDisplay, method);
    }
}

TVxFunctionPointer iDisplayVirtualMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeGroupAcceptObject:
        return EiMethod_From(&iDisplayAccept);
    case kVxXMethodTypeGroupStartIterate:
        return EiMethod_From(&EiDisplayGroup_IterateFirst);
    // The method is named for the end of a step: it runs after an object has been handled, and
    // either moves on to the next one or closes the loop.
    case kVxXMethodTypeGroupEndIterate:
        return EiMethod_From(&EiDisplayGroup_IterateNext);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// OrderedDisplayGroup

using iOrdered = EiOrderedDisplayGroupData;

iOrdered* iOrder(const Object* group) {
    return static_cast<iOrdered*>(EiObject_GetPrivate(group, gOrderedClass));
}

// The index in this table is the category number, the bit in the mask and the sort order all at
// once. A light is category 5, so it comes after cameras (4) and before geometry (6). Nine entries
// need bits 0 to 8, which fit the 16-bit mask.
constexpr TVxObjectType kiCategoryTypes[] = {
    VxFourCC("xfrm"), VxFourCC("styl"), VxFourCC("attr"), VxFourCC("shdr"), VxFourCC("cmra"),
    VxFourCC("lght"), VxFourCC("gmtr"), VxFourCC("grup"), kiUnknown,
};
// Must stay the index of the "grup" entry above.
constexpr TVxInt32 kiGroupCategory = 7;

TVxInt32 iCategoryOfType(TVxObjectType type) {
    // Display groups are a level below the group type and have no table entry, so asking for them
    // is treated as asking for the whole group category.
    if (type == kVxGroupTypeDisplay) {
        return kiGroupCategory;
    }
    for (TVxInt32 k = 0; k < static_cast<TVxInt32>(sizeof kiCategoryTypes / sizeof kiCategoryTypes[0]); ++k) {
        if (kiCategoryTypes[k] == type) {
            return k;
        }
    }
    // Types outside the table, such as a particular geometry, have no run of their own; the
    // lookups then fall back to the group level's default search.
    return -1;
}

TVxInt32 iCategory(const GroupPosition* position) {
    return EiOrderedDisplayGroup_GetCategory(position->object);
}

bool iHas(const iOrdered* o, TVxInt32 k) {
    return (o->mask >> k) & 1;
}

// The number of present categories below k: the run index of k when present.
TVxInt32 iRank(TVxInt32 mask, TVxInt32 k) {
    // Counts the set bits below k. With categories 1, 5 and 6 present the mask is 98; the rank of
    // 6 is popcount(98 & 63) = 2, so geometry is run 2. For an absent category the result is the
    // run index it would get if added.
    return std::popcount(static_cast<TVxUns32>(mask) & ((1u << k) - 1u));
}

// The table holds no entry for run 0, which starts at the group's first position. Entry i is
// therefore the start of run i + 1, and runCount is the number of runs after the first.
GroupPosition* iRunStart(Object* group, const iOrdered* o, TVxInt32 run) {
    return run == 0 ? iFirst(group) : o->runs[run - 1];
}

// The last position of a run.
GroupPosition* iRunEnd(Object* group, const iOrdered* o, TVxInt32 run) {
    // The end is not stored: it is the position just before the next run's start, or the group's
    // last position for the final run.
    return run == o->runCount ? iLast(group) : iPrevious(group, o->runs[run]);
}

// Resizes the table to `entries`; a failure leaves it as it was.
bool iResizeRuns(iOrdered* o, TVxInt32 entries) {
    // Freed here and not through a reallocation to zero bytes, where a null result could not be
    // told from a failure.
    if (entries == 0) {
        EiMem_Free(o->runs);
        o->runs = nullptr;
        return true;
    }
    auto* runs = static_cast<GroupPosition**>(EiMem_Reallocate(o->runs, sizeof(GroupPosition*) * entries));
    if (runs == nullptr) {
        return false;
    }
    o->runs = runs;
    return true;
}

// Opens entry `index` of a table that already has room for runCount + 1.
void iInsertRun(iOrdered* o, TVxInt32 index, GroupPosition* position) {
    // Shifts the later entries up with memmove because source and target overlap. runCount still
    // has its old value here; the caller raises it afterwards.
    memmove(o->runs + index + 1, o->runs + index, sizeof(GroupPosition*) * (o->runCount - index));
    o->runs[index] = position;
}

void iEdited(Object* group) {
    EiShared_Edited(group);
}

void iRefuseUncategorised(Object* object, bool named, const char* text) {
    // The message carries the object's class name or the given text, depending on the flag.
    EiError_Post(kVxErrorGroupRejectsObject, named ? object->theClass->name : text);
}

// Adds at the end of the object's category, wherever that lies in the group. Three cases follow:
// an empty group, a category already present, and a new category that needs its own run.
GroupPosition* iOrderedAdd(TVxGroupObject group, TVxObject object) {
    const TVxInt32 c = EiOrderedDisplayGroup_GetCategory(object);
    if (c < 0) {
        iRefuseUncategorised(object, true, nullptr);
        return nullptr;
    }
    iOrdered* o = iOrder(group);
    GroupPosition* position = nullptr;
    // One run needs no table, so the mask is all there is to record.
    if (o->mask == 0) {
        position = EiGroup_DefaultAddObject(group, object);
        if (position != nullptr) {
            o->mask = static_cast<TVxInt16>(1 << c);
        }
    } else if (iHas(o, c)) {
        // Goes in just before the next run's start, or at the end of the group for the last run.
        // No run start moves, so the table stays as it is.
        const TVxInt32 run = iRank(o->mask, c);
        position = run == o->runCount ? EiGroup_DefaultAddObject(group, object)
                                      : EiGroup_DefaultAddObjectBefore(group, o->runs[run], object);
    } else {
        // Room is obtained before the group is touched, so running out of memory here leaves
        // group, mask and table consistent.
        if (!iResizeRuns(o, o->runCount + 1)) {
            return nullptr;
        }
        const TVxInt32 mask = o->mask | (1 << c);
        const TVxInt32 run = iRank(mask, c);
        if (run == 0) {
            // The new run takes the front, so the former first position now starts run 1 and gets
            // the entry that run 0 never needed.
            GroupPosition* oldFirst = iFirst(group);
            position = EiGroup_DefaultAddObjectBefore(group, oldFirst, object);
            if (position != nullptr) {
                iInsertRun(o, 0, oldFirst);
            }
        } else {
            // With styles then geometry, the table is [g1]. A light has rank 1 in the new mask,
            // goes in before runs[0], which is g1, and takes entry 0, giving [l1, g1]. A rank of
            // runCount + 1 means the new run comes last, so the object is appended.
            position = run == o->runCount + 1
                           ? EiGroup_DefaultAddObject(group, object)
                           : EiGroup_DefaultAddObjectBefore(group, o->runs[run - 1], object);
            if (position != nullptr) {
                iInsertRun(o, run - 1, position);
            }
        }
        if (position == nullptr) {
            // Gives the extra room back. Neither mask nor run count has changed yet, so the table
            // still describes the group.
            iResizeRuns(o, o->runCount);
            return nullptr;
        }
        // Updated after the insertion, because iInsertRun works with the old run count.
        o->mask = static_cast<TVxInt16>(mask);
        ++o->runCount;
    }
    if (position != nullptr) {
        iEdited(group);
    }
    return position;
}

// True at the end of the group or where the following object has another category.
bool iLastOfRun(Object* group, GroupPosition* position) {
    GroupPosition* next = iNext(group, position);
    return next == nullptr || iCategory(next) != iCategory(position);
}

// Allows the insertion when the result is still sorted, and posts an ordering error otherwise. The
// checks work on run indexes: e is the run of the given position, d the run the object belongs to
// or would open.
GroupPosition* iOrderedAddAfter(TVxGroupObject group, TVxGroupPosition position, TVxObject object) {
    iOrdered* o = iOrder(group);
    const TVxInt32 c = EiOrderedDisplayGroup_GetCategory(object);
    if (c < 0) {
        iRefuseUncategorised(object, false, nullptr);
        return nullptr;
    }
    const TVxInt32 e = iRank(o->mask, iCategory(position));
    const TVxInt32 d = iRank(o->mask, c);
    // Equal ranks with the category present mean it is the same category as the position. The
    // object follows an existing member of the run, so no run start changes.
    if (iHas(o, c) && d == e) {
        return EiGroup_DefaultAddObjectAfter(group, position, object);
    }
    // The object belongs to the very next run, which is right when nothing of the current run
    // follows. With styles then geometry, a light after the last style has e = 0 and d = 1 and is
    // allowed; after a geometry e = 1 and d = 1 with no light present, so it is refused.
    if (d == e + 1 && iLastOfRun(group, position)) {
        if (!iHas(o, c)) {
            // The new run's place is exactly here, so the general insertion finds the same spot
            // and also grows the table.
            return iOrderedAdd(group, object);
        }
        GroupPosition* added = EiGroup_DefaultAddObjectAfter(group, position, object);
        if (added != nullptr) {
            // The object went in front of the run's former first member, so it becomes the run's
            // start.
            o->runs[d - 1] = added;
            iEdited(group);
        }
        return added;
    }
    EiError_Post(kVxErrorOrderedGroupViolated, nullptr);
    return nullptr;
}

GroupPosition* iOrderedAddBefore(TVxGroupObject group, TVxGroupPosition position, TVxObject object) {
    // Before a position is the same as after its predecessor, so the ordering rules are kept in
    // one place. What remains below is insertion before the group's first position.
    if (GroupPosition* previous = iPrevious(group, position)) {
        return iOrderedAddAfter(group, previous, object);
    }
    iOrdered* o = iOrder(group);
    const TVxInt32 c = EiOrderedDisplayGroup_GetCategory(object);
    if (c < 0) {
        iRefuseUncategorised(object, false, "AddObjectBefore");
        return nullptr;
    }
    if (!iHas(o, c)) {
        return iOrderedAdd(group, object);
    }
    // The object is of the first category present and becomes the new head. Run 0 has no table
    // entry, so there is nothing to update.
    if (iRank(o->mask, c) == 0) {
        return EiGroup_DefaultAddObjectBefore(group, position, object);
    }
    EiError_Post(kVxErrorOrderedGroupViolated, nullptr);
    return nullptr;
}

// Rebuilds mask and run table from the positions, taking `replaced` as of
// category `category`; nothing changes when the table cannot be allocated.
bool iRebuildRuns(Object* group, const GroupPosition* replaced, TVxInt32 category) {
    // Works in two passes: the first counts the category changes to size the table, the second
    // records where they occur. Categories 1, 1, 6, 6, 7 give the mask 2 + 64 + 128 = 194 and two
    // entries, for the third and fifth positions.
    iOrdered* o = iOrder(group);
    // Lets the caller work out the table for an object that is not yet stored in its position.
    auto categoryOf = [&](const GroupPosition* p) { return p == replaced ? category : iCategory(p); };
    TVxInt32 mask = 0;
    TVxInt32 changes = 0;
    // -1 marks the start of the walk, so the first position never counts as a change.
    TVxInt32 previous = -1;
    for (GroupPosition* p = iFirst(group); p != nullptr; p = iNext(group, p)) {
        const TVxInt32 k = categoryOf(p);
        mask |= 1 << k;
        changes += previous >= 0 && k != previous ? 1 : 0;
        previous = k;
    }
    GroupPosition** runs = nullptr;
    // A group with one run, or none, keeps a null table.
    if (changes > 0) {
        runs = static_cast<GroupPosition**>(EiMem_Allocate(sizeof(GroupPosition*) * changes));
        if (runs == nullptr) {
            return false;
        }
    }
    TVxInt32 run = 0;
    previous = -1;
    for (GroupPosition* p = iFirst(group); p != nullptr; p = iNext(group, p)) {
        const TVxInt32 k = categoryOf(p);
        if (previous >= 0 && k != previous) {
            runs[run++] = p;
        }
        previous = k;
    }
    // The old table goes once the new one is complete.
    EiMem_Free(o->runs);
    o->runs = runs;
    o->mask = static_cast<TVxInt16>(mask);
    o->runCount = static_cast<TVxInt16>(changes);
    return true;
}

TVxStatus iOrderedSet(TVxGroupObject group, TVxGroupPosition position, TVxObject object) {
    const TVxInt32 c = EiOrderedDisplayGroup_GetCategory(object);
    if (c < 0) {
        iRefuseUncategorised(object, true, nullptr);
        return kVxFailure;
    }
    const TVxInt32 current = iCategory(position);
    GroupPosition* previous = iPrevious(group, position);
    GroupPosition* next = iNext(group, position);
    // The new category may equal a neighbour's or lie between the two. Between a style (1) and a
    // geometry (6), a light (5) fits and a group (7) is refused.
    if ((previous != nullptr && c < iCategory(previous)) || (next != nullptr && c > iCategory(next))) {
        EiError_Post(kVxErrorOrderedGroupViolated, "Out of order in ordered group.");
        return kVxFailure;
    }
    // Done before the object is replaced, since this step can fail and the group must then be
    // unchanged. An object of the same category moves no run start and needs no rebuild.
    if (c != current && !iRebuildRuns(group, position, c)) {
        return kVxFailure;
    }
    EiGroup_DefaultSetPositionObject(group, position, object);
    if (c != current) {
        iEdited(group);
    }
    return kVxSuccess;
}

// Removal marks the group edited whenever it changes the mask or the run
// table, the same rule as insertion.
TVxObject iOrderedRemove(TVxGroupObject group, TVxGroupPosition position) {
    // A null position, or one from another group, is left to the group level, and the table is not
    // touched.
    if (position == nullptr || position->group != group) {
        return EiGroup_DefaultRemovePosition(group, position);
    }
    iOrdered* o = iOrder(group);
    const TVxInt32 b = iCategory(position);
    if (b < 0 || !iHas(o, b)) {
        EiError_Post(kVxErrorInvalidGroupPosition, "RemoveObject");
        return nullptr;
    }
    // Neighbours, category and run are read while the position is still linked; after the removal
    // below they can no longer be found from it.
    GroupPosition* previous = iPrevious(group, position);
    GroupPosition* next = iNext(group, position);
    const TVxInt32 run = iRank(o->mask, b);
    Object* object = EiGroup_DefaultRemovePosition(group, position);
    if (object == nullptr) {
        return nullptr;
    }
    // With a single run there is no table, and the mask changes only when the last object has
    // gone.
    if (o->runCount == 0) {
        if (iFirst(group) == nullptr) {
            o->mask = 0;
            iEdited(group);
        }
        return object;
    }
    // The removed position was not the first of its run, so no table entry referred to it.
    if (previous != nullptr && iCategory(previous) == b) {
        return object;
    }
    if (next == nullptr || iCategory(next) != b) {
        // The run has become empty and loses its entry. If it was run 0, entry 0 goes instead: the
        // following run moves to the front, where its start is implied. Removing the only style
        // from [l1, g1] leaves [g1], with l1 at the head.
        const TVxInt32 entry = run > 0 ? run - 1 : 0;
        memmove(o->runs + entry, o->runs + entry + 1, sizeof(GroupPosition*) * (o->runCount - entry - 1));
        // The block is kept at its size until the table empties.
        if (--o->runCount == 0) {
            iResizeRuns(o, 0);
        }
        o->mask = static_cast<TVxInt16>(o->mask & ~(1 << b));
        iEdited(group);
    } else if (run > 0) {
        o->runs[run - 1] = next;
        iEdited(group);
    }
    return object;
}

// The first (or last) position of a type: the start (or end) of its run.
TVxStatus iOrderedEndOfType(TVxGroupObject group, TVxObjectType type, TVxGroupPosition* position,
                            bool first) {
    // Types that stand for a category are answered from the mask and the table without searching
    // the group; others take the default search.
    const TVxInt32 c = iCategoryOfType(type);
    if (c < 0) {
        return first ? EiGroup_DefaultGetFirstPositionOfType(group, type, position)
                     : EiGroup_DefaultGetLastPositionOfType(group, type, position);
    }
    const iOrdered* o = iOrder(group);
    // An absent category is not an error: the position is null and the call succeeds.
    if (!iHas(o, c)) {
        *position = nullptr;
    } else {
        const TVxInt32 run = iRank(o->mask, c);
        *position = first ? iRunStart(group, o, run) : iRunEnd(group, o, run);
    }
    return kVxSuccess;
}

TVxStatus iOrderedFirstOfType(TVxGroupObject group, TVxObjectType type, TVxGroupPosition* position) {
    return iOrderedEndOfType(group, type, position, true);
}

TVxStatus iOrderedLastOfType(TVxGroupObject group, TVxObjectType type, TVxGroupPosition* position) {
    return iOrderedEndOfType(group, type, position, false);
}

// The next (or previous) position of a type: from a position before (or
// after) its run the run's start (or end), within the run its neighbour
// while that is still of the type.
TVxStatus iOrderedStepOfType(TVxGroupObject group, TVxObjectType type, TVxGroupPosition* position,
                             bool forward) {
    const TVxInt32 c = iCategoryOfType(type);
    if (c < 0) {
        return forward ? EiGroup_DefaultGetNextPositionOfType(group, type, position)
                       : EiGroup_DefaultGetPrevPositionOfType(group, type, position);
    }
    const iOrdered* o = iOrder(group);
    if (!iHas(o, c)) {
        *position = nullptr;
        return kVxSuccess;
    }
    // Compares runs, not objects. With styles, lights and geometry as runs 0, 1 and 2, going
    // forward to lights from a style jumps to the first light, from a light to the next one if
    // there is one, and from a geometry to null.
    const TVxInt32 here = iRank(o->mask, iCategory(*position));
    const TVxInt32 run = iRank(o->mask, c);
    if (forward ? here < run : here > run) {
        *position = forward ? iRunStart(group, o, run) : iRunEnd(group, o, run);
    } else if (here == run) {
        GroupPosition* step = forward ? iNext(group, *position) : iPrevious(group, *position);
        *position = step != nullptr && iCategory(step) == c ? step : nullptr;
    } else {
        *position = nullptr;
    }
    return kVxSuccess;
}

TVxStatus iOrderedNextOfType(TVxGroupObject group, TVxObjectType type, TVxGroupPosition* position) {
    return iOrderedStepOfType(group, type, position, true);
}

TVxStatus iOrderedPreviousOfType(TVxGroupObject group, TVxObjectType type, TVxGroupPosition* position) {
    return iOrderedStepOfType(group, type, position, false);
}

TVxStatus iOrderedCountOfType(TVxGroupObject group, TVxObjectType type, TVxUns32* count) {
    const TVxInt32 c = iCategoryOfType(type);
    if (c < 0) {
        return EiGroup_DefaultCountObjectsOfType(group, type, count);
    }
    const iOrdered* o = iOrder(group);
    *count = 0;
    if (iHas(o, c)) {
        const TVxInt32 run = iRank(o->mask, c);
        // The start of the next run, or null for the last run, which is also what iNext returns at
        // the end of the group. The walk covers this run alone.
        GroupPosition* end = run == o->runCount ? nullptr : o->runs[run];
        for (GroupPosition* p = iRunStart(group, o, run); p != end; p = iNext(group, p)) {
            ++*count;
        }
    }
    return kVxSuccess;
}

TVxStatus iOrderedNew(TVxObject, void* privateData, const void*) {
    *static_cast<iOrdered*>(privateData) = {0, 0, nullptr};
    return kVxSuccess;
}

void iOrderedDelete(TVxObject, void* privateData) {
    auto* o = static_cast<iOrdered*>(privateData);
    // Frees the table and not the positions its entries point to; these are the group level's.
    EiMem_Free(o->runs);
    o->runs = nullptr;
}

// Group's level has appended the duplicates in order; the runs are found
// again on the new positions.
TVxStatus iOrderedDuplicate(TVxObject, const void*, TVxObject to, void* toPrivate) {
    *static_cast<iOrdered*>(toPrivate) = {0, 0, nullptr};
    // The data must be emptied first, because the rebuild frees whatever table pointer it finds
    // there. The source's table cannot be copied, as its entries point to positions in the source
    // group. Passing null for the replaced position makes the rebuild read categories from the
    // stored objects.
    return iRebuildRuns(to, nullptr, 0) ? kVxSuccess : kVxFailure;
}

// The insertion, replacement and removal methods have to be answered together: one left to the
// default would change positions without keeping mask and table in step.
TVxFunctionPointer iOrderedMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iOrderedNew);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iOrderedDelete);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iOrderedDuplicate);
    case kVxXMethodTypeObjectIsDrawable:
        return EiMethod_FromValue(1);
    case kVxXMethodTypeGroupAddObject:
        return EiMethod_From(&iOrderedAdd);
    case kVxXMethodTypeGroupAddObjectBefore:
        return EiMethod_From(&iOrderedAddBefore);
    case kVxXMethodTypeGroupAddObjectAfter:
        return EiMethod_From(&iOrderedAddAfter);
    case kVxXMethodTypeGroupSetPositionObject:
        return EiMethod_From(&iOrderedSet);
    case kVxXMethodTypeGroupRemovePosition:
        return EiMethod_From(&iOrderedRemove);
    case kVxXMethodTypeGroupGetFirstPositionOfType:
        return EiMethod_From(&iOrderedFirstOfType);
    case kVxXMethodTypeGroupGetLastPositionOfType:
        return EiMethod_From(&iOrderedLastOfType);
    case kVxXMethodTypeGroupGetNextPositionOfType:
        return EiMethod_From(&iOrderedNextOfType);
    case kVxXMethodTypeGroupGetPrevPositionOfType:
        return EiMethod_From(&iOrderedPreviousOfType);
    case kVxXMethodTypeGroupCountObjectsOfType:
        return EiMethod_From(&iOrderedCountOfType);
    default:
        return EiClassIO_GetFormatMethod(kVxDisplayGroupTypeOrdered, method);
    }
}

// ---------------------------------------------------------------------------
// IOProxyDisplayGroup

GroupPosition** iRepresentation(const Object* group) {
    return static_cast<GroupPosition**>(EiObject_GetPrivate(group, gProxyClass));
}

TVxStatus iProxyNew(TVxObject, void* privateData, const void*) {
    *static_cast<GroupPosition**>(privateData) = nullptr;
    return kVxSuccess;
}

TVxStatus iProxyDuplicate(TVxObject to, const void*, TVxObject, void* toPrivate) {
    // The cached position belongs to the source group, so the duplicate starts without one and
    // chooses again when first iterated.
    return iProxyNew(to, toPrivate, nullptr);
}

// Wider than iDisplayAccept: being drawable is enough, with no test for shapes or attribute sets.
TVxBoolean iProxyAccept(TVxGroupObject, TVxObject object) {
    return iDrawable(object) ? kVxTrue : kVxFalse;
}

// Every change clears the cached representation first.
GroupPosition* iProxyAdd(TVxGroupObject group, TVxObject object) {
    *iRepresentation(group) = nullptr;
    return EiGroup_DefaultAddObject(group, object);
}
GroupPosition* iProxyAddBefore(TVxGroupObject group, TVxGroupPosition position, TVxObject object) {
    *iRepresentation(group) = nullptr;
    return EiGroup_DefaultAddObjectBefore(group, position, object);
}
GroupPosition* iProxyAddAfter(TVxGroupObject group, TVxGroupPosition position, TVxObject object) {
    *iRepresentation(group) = nullptr;
    return EiGroup_DefaultAddObjectAfter(group, position, object);
}
TVxStatus iProxySet(TVxGroupObject group, TVxGroupPosition position, TVxObject object) {
    *iRepresentation(group) = nullptr;
    return EiGroup_DefaultSetPositionObject(group, position, object);
}
// The cache may hold the very position being removed, so it must not survive the call. For
// additions the reason differs: a new object may be a better choice than the one cached.
TVxObject iProxyRemove(TVxGroupObject group, TVxGroupPosition position) {
    *iRepresentation(group) = nullptr;
    return EiGroup_DefaultRemovePosition(group, position);
}

// The first object that is not unknown, else the first object.
TVxStatus iProxyStart(TVxGroupObject group, TVxGroupPosition* position, TVxObject* object,
                      TVxViewObject view) {
    *position = nullptr;
    *object = nullptr;
    GroupPosition** representation = iRepresentation(group);
    // The choice is kept until the group changes, so later loops skip the search.
    if (*representation == nullptr) {
        GroupPosition* first = iFirst(group);
        // The fallback when all objects are of unknown type; null for an empty group.
        GroupPosition* chosen = first;
        for (GroupPosition* p = first; p != nullptr; p = iNext(group, p)) {
            if (!EiObjectClass_IsType(p->object->theClass, kiUnknown)) {
                chosen = p;
                break;
            }
        }
        *representation = chosen;
    }
    // An empty group succeeds with a null object, and no view state has been pushed.
    if (*representation == nullptr) {
        return kVxSuccess;
    }
    // Pushed before the outputs are filled and before a reference is taken, so a failure has
    // nothing to release and leaves both outputs null.
    if (!iInline(group) && !EiView_PushState(view)) {
        return kVxFailure;
    }
    *position = *representation;
    *object = EiShared_GetReference((*representation)->object);
    return kVxSuccess;
}

// Shows one object per loop: it releases the reference taken by iProxyStart, reports the end by a
// null object, and pops the state that start pushed for a group that is not inline.
TVxStatus iProxyEnd(TVxGroupObject group, TVxGroupPosition* position, TVxObject* object, TVxViewObject view) {
    if (*object != nullptr) {
        EiObject_Dispose(*object);
    }
    *object = nullptr;
    *position = nullptr;
    return iInline(group) ? kVxSuccess : EiView_PopState(view);
}

// Both iterate methods are replaced as a pair, because iProxyEnd never advances and has to be
// matched with iProxyStart.
TVxFunctionPointer iProxyMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iProxyNew);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iProxyDuplicate);
    case kVxXMethodTypeObjectIsDrawable:
        return EiMethod_FromValue(1);
    case kVxXMethodTypeGroupAcceptObject:
        return EiMethod_From(&iProxyAccept);
    case kVxXMethodTypeGroupAddObject:
        return EiMethod_From(&iProxyAdd);
    case kVxXMethodTypeGroupAddObjectBefore:
        return EiMethod_From(&iProxyAddBefore);
    case kVxXMethodTypeGroupAddObjectAfter:
        return EiMethod_From(&iProxyAddAfter);
    case kVxXMethodTypeGroupSetPositionObject:
        return EiMethod_From(&iProxySet);
    case kVxXMethodTypeGroupRemovePosition:
        return EiMethod_From(&iProxyRemove);
    case kVxXMethodTypeGroupStartIterate:
        return EiMethod_From(&iProxyStart);
    case kVxXMethodTypeGroupEndIterate:
        return EiMethod_From(&iProxyEnd);
    default:
        return EiClassIO_GetFormatMethod(kVxDisplayGroupTypeIOProxy, method);
    }
}

Object* iNew(ObjectClass* objectClass) {
    return EiObjectHierarchy_NewObject(objectClass, nullptr);
}

// Runs the body for an object that passes as a display group, ordered and proxy groups included;
// otherwise the caller gets the failure value.
template <typename R, typename F> R iWithDisplayGroup(R failure, Object* group, F body) {
    return EiSceneCall<R>(failure, group, kVxGroupTypeDisplay, body);
}

} // namespace

// ---------------------------------------------------------------------------
// Registration and internal operations

TVxStatus EiDisplayGroup_RegisterClass() {
    // The parent comes first, since the ordered and proxy classes are registered below it.
    gDisplayClass = EiObjectHierarchy_RegisterClassByType(
        kVxShapeTypeGroup, kVxGroupTypeDisplay, "DisplayGroup", iDisplayMetaHandler,
        iDisplayVirtualMetaHandler, 0, sizeof(TVxDisplayGroupState));
    if (gDisplayClass == nullptr) {
        return kVxFailure;
    }
    gOrderedClass = EiObjectHierarchy_RegisterClassByType(kVxGroupTypeDisplay, kVxDisplayGroupTypeOrdered,
                                                          "OrderedDisplayGroup", iOrderedMetaHandler, nullptr,
                                                          0, sizeof(iOrdered));
    // Skipped when the ordered class failed, so the single test that follows covers both classes.
    gProxyClass = gOrderedClass == nullptr
                      ? nullptr
                      : EiObjectHierarchy_RegisterClassByType(kVxGroupTypeDisplay, kVxDisplayGroupTypeIOProxy,
                                                              "IOProxyDisplayGroup", iProxyMetaHandler,
                                                              nullptr, 0, sizeof(GroupPosition*));
    return gProxyClass != nullptr ? EiDisplayGroupState_RegisterClass() : kVxFailure;
}

Object* EiDisplayGroup_New() {
    return iNew(gDisplayClass);
}
Object* EiOrderedDisplayGroup_New() {
    return iNew(gOrderedClass);
}
Object* EiIOProxyDisplayGroup_New() {
    return iNew(gProxyClass);
}

TVxStatus EiDisplayGroup_GetState(Object* group, TVxDisplayGroupState* state) {
    *state = *iState(group);
    return kVxSuccess;
}

// Replaces the whole word; to change one bit, read the state first and write it back.
TVxStatus EiDisplayGroup_SetState(Object* group, TVxDisplayGroupState state) {
    *iState(group) = state;
    return EiScene_Edited(group);
}

TVxStatus EiDisplayGroup_IterateFirst(Object* group, GroupPosition** position, Object** object,
                                      Object* view) {
    *position = iFirst(group);
    *object = nullptr;
    // An empty group ends here with success and a null object, before any state is pushed.
    if (*position == nullptr) {
        return kVxSuccess;
    }
    *object = EiShared_GetReference((*position)->object);
    // Pushed once for the whole loop, not per object. On failure the reference just taken is
    // released, so the caller has nothing to clean up.
    if (!iInline(group) && !EiView_PushState(view)) {
        EiObject_Dispose(*object);
        *object = nullptr;
        return kVxFailure;
    }
    return kVxSuccess;
}

// For a group of two that is not inline, the first call pushes and gives A, the next gives B, and
// the one after that gives null and pops. The position must still be in the group when the step is
// taken, as the next one is found through its links.
TVxStatus EiDisplayGroup_IterateNext(Object* group, GroupPosition** position, Object** object, Object* view) {
    if (*object != nullptr) {
        EiObject_Dispose(*object);
        *object = nullptr;
        *position = *position != nullptr ? iNext(group, *position) : nullptr;
        if (*position != nullptr) {
            *object = EiShared_GetReference((*position)->object);
            return kVxSuccess;
        }
    } else {
        *position = nullptr;
    }
    // Reached when no position is left, or when the caller passes a null object, which closes the
    // loop early. It balances the push in EiDisplayGroup_IterateFirst.
    return iInline(group) ? kVxSuccess : EiView_PopState(view);
}

EiOrderedDisplayGroupData* EiOrderedDisplayGroup_GetData(const Object* group) {
    return iOrder(group);
}

// Shapes are sorted by their level 2 type: a camera has "cmra" there and gets 4, and a group has
// "grup" and gets 7. The result is -1 for objects an ordered group cannot place, which its
// insertion methods refuse.
TVxInt32 EiOrderedDisplayGroup_GetCategory(const Object* object) {
    const ObjectClass* c = object->theClass;
    const TVxObjectType second = EiClass_TypeAt(c, 1);
    if (second == VxFourCC("shap")) {
        return iCategoryOfType(EiClass_TypeAt(c, 2));
    }
    if (second == VxFourCC("set ") && EiClass_TypeAt(c, 2) == VxFourCC("attr")) {
        // The index of "attr" in kiCategoryTypes. Attribute sets are not shapes, so they are
        // recognised separately, but they share the ordering.
        return 2;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Exported display-group interface

VX_API TVxGroupObject VxDisplayGroup_New(void) {
    // A guard that tests false makes the call return null without creating a group.
    EiAPIGuard guard;
    return guard ? EiDisplayGroup_New() : nullptr;
}
VX_API TVxGroupObject VxOrderedDisplayGroup_New(void) {
    EiAPIGuard guard;
    return guard ? EiOrderedDisplayGroup_New() : nullptr;
}
VX_API TVxGroupObject VxIOProxyDisplayGroup_New(void) {
    EiAPIGuard guard;
    return guard ? EiIOProxyDisplayGroup_New() : nullptr;
}

VX_API TVxObjectType VxDisplayGroup_GetType(TVxGroupObject group) {
    return iWithDisplayGroup<TVxObjectType>(0, group, [&] {
        // Level 4 holds the ordered or proxy type. It is 0 for a plain display group, which is
        // reported as the display type itself; a result of 0 from the function therefore means the
        // group failed the check.
        const TVxObjectType below = EiClass_TypeAt(group->theClass, 4);
        return below != 0 ? below : kVxGroupTypeDisplay;
    });
}

VX_API TVxStatus VxDisplayGroup_GetState(TVxGroupObject group, TVxDisplayGroupState* state) {
    return iWithDisplayGroup<TVxStatus>(kVxFailure, group, [&]() -> TVxStatus {
        // Tested once the group has passed its own check, so a bad group is dealt with before a
        // null output pointer.
        if (state == nullptr) {
            EiError_Post(kVxErrorNullParameter, nullptr);
            return kVxFailure;
        }
        return EiDisplayGroup_GetState(group, state);
    });
}

VX_API TVxStatus VxDisplayGroup_SetState(TVxGroupObject group, TVxDisplayGroupState state) {
    return iWithDisplayGroup<TVxStatus>(kVxFailure, group,
                                        [&] { return EiDisplayGroup_SetState(group, state); });
}

VX_API TVxStatus VxDisplayGroup_Submit(TVxGroupObject group, TVxViewObject view) {
    // The view is checked before anything is submitted; a view that fails the check gives 0, which
    // is a failure status.
    return iWithDisplayGroup<TVxStatus>(
        kVxFailure, group, [&] { return EiObject_CheckView(view) ? EiView_SubmitObject(view, group) : 0; });
}
