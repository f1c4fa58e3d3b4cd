// Groups: an ordered sequence of objects held at positions of a circular
// list, the group method table that subclasses override, the cycle check,
// and the walk that submits a group and its nested groups to a view.
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSceneSeams.h"

#include <cstring>

namespace {

// Null until Group itself is registered. The lookups of group data and method tables go through
// it.
ObjectClass* gGroupClass = nullptr;

// Library-wide counter of the cycle checks.
TVxUns32 gCycleCounter = 0;

constexpr TVxObjectType kiShape = VxFourCC("shap");
constexpr TVxObjectType kiString = VxFourCC("strn");

// Each class has its own table, so passing a parent class gives that parent's entries. The class
// must be Group or one below it.
EiGroupMethods* iMethodsOf(const ObjectClass* objectClass) {
    return static_cast<EiGroupMethods*>(EiObjectClass_GetClassPrivate(objectClass, gGroupClass));
}

// The cast is the reverse of iNode only while links is the first member of GroupPosition. A null
// node stays null, which is what ends the loops over positions.
GroupPosition* iPosition(EiListNode* node) {
    return reinterpret_cast<GroupPosition*>(node);
}
EiListNode* iNode(GroupPosition* position) {
    return &position->links;
}

EiList* iList(const Object* group) {
    return &EiGroup_GetData(group)->positions;
}

GroupPosition* iFirst(const Object* group) {
    return iPosition(EiList_First(iList(group)));
}
GroupPosition* iLast(const Object* group) {
    return iPosition(EiList_Last(iList(group)));
}
// The list is passed along with the node because a circular list has no null link to mark its end.
GroupPosition* iNext(const Object* group, GroupPosition* position) {
    return iPosition(EiList_Next(iList(group), iNode(position)));
}
GroupPosition* iPrevious(const Object* group, GroupPosition* position) {
    return iPosition(EiList_Previous(iList(group), iNode(position)));
}

// The refusal of a null position or one of another group.
TVxBoolean iCheckPosition(const Object* group, const GroupPosition* position) {
    if (position == nullptr) {
        EiError_Post(kVxErrorInvalidGroupPosition, "Must pass non-NULL position");
        return kVxFalse;
    }
    // Each position records its group when it is created, so this needs no walk through the list.
    if (position->group != group) {
        EiError_Post(kVxErrorInvalidGroupPosition, "Position doesn't belong to group");
        return kVxFalse;
    }
    return kVxTrue;
}

// Calls visit(class, its table) for every class from the group's own class
// up to, but not including, Group that keeps a private block in positions.
template <typename F> bool iForEachPrivateBlock(const Object* group, const ObjectClass* stop, F visit) {
    // Goes from the most derived class upwards. Group is left out because its share of a position
    // is the GroupPosition record itself; stop lets a caller leave out a class and those above it.
    for (const ObjectClass* level = group->theClass;
         level != nullptr && level != gGroupClass && level != stop; level = level->parent) {
        const EiGroupMethods* methods = iMethodsOf(level);
        if (methods->positionPrivateSize > 0 && !visit(level, *methods)) {
            return false;
        }
    }
    return true;
}

// Calls the delete method for the private blocks of the classes below stop; a null stop covers
// them all. The memory of the position stays allocated.
void iReleaseBlocks(const Object* group, GroupPosition* position, const ObjectClass* stop) {
    iForEachPrivateBlock(group, stop, [&](const ObjectClass*, const EiGroupMethods& methods) {
        if (methods.positionDelete != nullptr) {
            methods.positionDelete(reinterpret_cast<unsigned char*>(position) +
                                   methods.positionPrivateOffset);
        }
        return true;
    });
}

GroupPosition* iNewPosition(Object* group, Object* object) {
    const EiGroupMethods* methods = EiGroup_GetMethods(group);
    // The class's own block is the last one, so its end is the size of the whole position. With a
    // 32-byte record, a class with 8 private bytes has offset 32 and size 40, and a class below it
    // with 4 more has offset 40 and size 44.
    TVxUns32 size = methods->positionPrivateOffset + methods->positionPrivateSize;
    if (size < sizeof(GroupPosition)) {
        size = sizeof(GroupPosition);
    }
    auto* position = static_cast<GroupPosition*>(EiMem_AllocateClear(size));
    if (position == nullptr) {
        return nullptr;
    }
    const ObjectClass* failed = nullptr;
    iForEachPrivateBlock(group, nullptr, [&](const ObjectClass* level, const EiGroupMethods& m) {
        void* block = reinterpret_cast<unsigned char*>(position) + m.positionPrivateOffset;
        // The block's method gets the object as an argument, since position->object is still null
        // at this point.
        if (m.positionNew != nullptr && m.positionNew(block, object, nullptr) != kVxSuccess) {
            failed = level;
            return false;
        }
        return true;
    });
    if (failed != nullptr) {
        // Undoes just the blocks already built. If C derives from B and B's method fails, C's
        // block is released, while B's and those above it were never set up.
        iReleaseBlocks(group, position, failed);
        EiMem_Free(position);
        return nullptr;
    }
    position->group = group;
    // The reference is taken last, so the failure paths above have none to give back.
    position->object = EiShared_GetReference(object);
    return position;
}

// Unlinks a position of the group and frees it; the caller receives the
// group's reference to the object.
Object* iFreePosition(Object* group, GroupPosition* position) {
    // The node must leave the list while its memory is still valid; the object pointer is likewise
    // read before the free.
    EiList_Unlink(iList(group), iNode(position));
    iReleaseBlocks(group, position, nullptr);
    Object* object = position->object;
    EiMem_Free(position);
    return object;
}

// Starts from the first position each turn, because the one just freed cannot be advanced from. It
// bypasses the class's removePosition method.
void iEmptyPositions(Object* group) {
    while (GroupPosition* position = iFirst(group)) {
        EiObject_Dispose(iFreePosition(group, position));
    }
}

// Groups whose last reference a group being deleted held; they are disposed
// one after another by the outermost deletion, so that deleting a deeply
// nested scene does not nest a call per level.
EiPool* gDoomedGroups = nullptr;
// True while an outermost deletion is at work; nested deletions see it and leave the disposal of
// their subgroups to that one.
bool gDeletingGroups = false;

// Gives up the group's reference to a former member. A subgroup that would be deleted by this is
// queued; anything else is disposed of at once.
void iReleaseMember(Object* object) {
    // With more than one reference the disposal only lowers the count, so there is no deletion to
    // put off.
    const bool lastGroupReference = EiClass_TypeAt(object->theClass, 2) == kVxShapeTypeGroup &&
                                    EiShared_GetData(object)->referenceCount == 1;
    if (lastGroupReference && gDeletingGroups) {
        if (gDoomedGroups == nullptr) {
            gDoomedGroups = EiPool_New(sizeof(Object*));
        }
        auto** slot = gDoomedGroups != nullptr ? static_cast<Object**>(EiPool_Push(gDoomedGroups)) : nullptr;
        if (slot != nullptr) {
            *slot = object;
            return;
        }
    }
    // Also reached when the pool or its slot could not be allocated. The object is then released
    // directly, at the price of a nested call.
    EiObject_Dispose(object);
}

// For A holding B holding C, deleting A queues B. Disposing of B comes back here as a nested call
// that queues C and returns, and the loop of the outermost call then takes C.
void iDeletePositions(Object* group) {
    const bool outermost = !gDeletingGroups;
    gDeletingGroups = true;
    while (GroupPosition* position = iFirst(group)) {
        iReleaseMember(iFreePosition(group, position));
    }
    if (!outermost) {
        return;
    }
    while (gDoomedGroups != nullptr && EiPool_Top(gDoomedGroups) != nullptr) {
        // The pointer is copied and the entry popped before the disposal, because that disposal
        // may push further groups onto the same pool.
        Object* doomed = *static_cast<Object**>(EiPool_Top(gDoomedGroups));
        EiPool_Pop(gDoomedGroups);
        EiObject_Dispose(doomed);
    }
    EiPool_Delete(gDoomedGroups, nullptr);
    gDoomedGroups = nullptr;
    // Cleared after the loop, so that the deletions the loop sets off still count as nested.
    gDeletingGroups = false;
}

// ---------------------------------------------------------------------------
// Group's own table entries

TVxBoolean iAcceptShared(TVxGroupObject, TVxObject object) {
    return object->theClass->typePath[0] == kVxObjectTypeShared ? kVxTrue : kVxFalse;
}

// Level 2 of the type path is the one below shape, where the types of groups and lights stand.
TVxBoolean iAcceptLights(TVxGroupObject, TVxObject object) {
    return EiClass_TypeAt(object->theClass, 2) == kVxShapeTypeLight ? kVxTrue : kVxFalse;
}

// Strings are told apart one level higher than lights, directly below the shared type.
TVxBoolean iAcceptStrings(TVxGroupObject, TVxObject object) {
    return EiClass_TypeAt(object->theClass, 1) == kiString ? kVxTrue : kVxFalse;
}

// Tests the start position too, so a search for the next match must pass the position after the
// current one. Finding nothing is a success with a null position.
template <typename F>
TVxStatus iSearch(GroupPosition* start, F step, GroupPosition* (*advance)(const Object*, GroupPosition*),
                  const Object* group, GroupPosition** position) {
    for (GroupPosition* p = start; p != nullptr; p = advance(group, p)) {
        if (step(p->object)) {
            *position = p;
            return kVxSuccess;
        }
    }
    *position = nullptr;
    return kVxSuccess;
}

auto iOfType(TVxObjectType type) {
    return [type](const Object* object) { return EiObjectClass_IsType(object->theClass, type) != 0; };
}
// Compares by identity: an equal but separate object does not match.
auto iSame(const Object* object) {
    return [object](const Object* candidate) { return candidate == object; };
}

// Searches through the method table, so a class with its own position search is counted by its own
// rules. On failure the count holds what was found so far.
TVxStatus iCountOfType(TVxGroupObject group, TVxObjectType type, TVxUns32* count) {
    const EiGroupMethods* methods = EiGroup_GetMethods(group);
    *count = 0;
    GroupPosition* position = nullptr;
    if (!methods->getFirstPositionOfType(group, type, &position)) {
        return kVxFailure;
    }
    while (position != nullptr) {
        ++*count;
        if (!methods->getNextPositionOfType(group, type, &position)) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

TVxStatus iEmptyOfType(TVxGroupObject group, TVxObjectType type) {
    const EiGroupMethods* methods = EiGroup_GetMethods(group);
    // Each turn searches from the beginning, because the position found before has been removed
    // and freed.
    for (;;) {
        GroupPosition* position = nullptr;
        if (!methods->getFirstPositionOfType(group, type, &position)) {
            return kVxFailure;
        }
        if (position == nullptr) {
            return kVxSuccess;
        }
        Object* object = methods->removePosition(group, position);
        // Without this exit a position that cannot be removed would be found again on each turn.
        if (object == nullptr) {
            return kVxFailure;
        }
        // removePosition hands over the group's reference, which ends here.
        EiObject_Dispose(object);
    }
}

// The four object searches below differ in start and direction. The first and last ones include
// the end they start from.
TVxStatus iFirstObject(TVxGroupObject group, TVxObject object, TVxGroupPosition* position) {
    return iSearch(iFirst(group), iSame(object), iNext, group, position);
}
TVxStatus iLastObject(TVxGroupObject group, TVxObject object, TVxGroupPosition* position) {
    return iSearch(iLast(group), iSame(object), iPrevious, group, position);
}
// Here *position is input as well as output, and it must be a position of this group; the exported
// caller checks that.
TVxStatus iNextObject(TVxGroupObject group, TVxObject object, TVxGroupPosition* position) {
    return iSearch(iNext(group, *position), iSame(object), iNext, group, position);
}
TVxStatus iPreviousObject(TVxGroupObject group, TVxObject object, TVxGroupPosition* position) {
    return iSearch(iPrevious(group, *position), iSame(object), iPrevious, group, position);
}

// ---------------------------------------------------------------------------
// Class methods

TVxStatus iGroupNew(TVxObject, void* privateData, const void*) {
    // A null tail with a count of 0 is the empty list. Stamp 0 is a value that iNextStamp does not
    // hand out, so a new group matches no cycle check.
    auto* data = static_cast<EiGroupData*>(privateData);
    data->positions.tail = nullptr;
    data->positions.count = 0;
    data->cycleStamp = 0;
    return kVxSuccess;
}

void iGroupDelete(TVxObject group, void*) {
    iDeletePositions(group);
}

// The new group holds duplicates of the source's objects, in order.
TVxStatus iGroupDuplicate(TVxObject from, const void*, TVxObject to, void* toPrivate) {
    // The appends below link into this list, so it has to be empty before the first of them.
    iGroupNew(to, toPrivate, nullptr);
    for (GroupPosition* p = iFirst(from); p != nullptr; p = iNext(from, p)) {
        // Each position is duplicated separately, so an object held at two positions becomes two
        // copies.
        Object* copy = EiObjectHierarchy_DuplicateObject(p->object);
        // Adds directly, without the acceptance and cycle checks or the class's own addObject.
        GroupPosition* added = copy != nullptr ? EiGroup_DefaultAddObject(to, copy) : nullptr;
        if (copy != nullptr) {
            // The new position holds its own reference, so the one from the duplication is dropped
            // whether or not the add worked.
            EiObject_Dispose(copy);
        }
        if (added == nullptr) {
            // The copies made so far are released, so a failure leaves the target empty.
            iEmptyPositions(to);
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// Fills the group method table of every class of the subtree.
TVxStatus iGroupRegister(TVxObjectClass objectClass, void* classPrivate) {
    auto* m = static_cast<EiGroupMethods*>(classPrivate);
    // Looks up each method for the class being registered. The results are kept in the table, so
    // later calls need no lookup.
    auto look = [objectClass](TVxMethodType code) { return EiObjectClass_GetMethod(objectClass, code); };
    m->acceptObject = EiMethod_As<TVxXGroupAcceptObjectMethod>(look(kVxXMethodTypeGroupAcceptObject));
    m->addObject = EiMethod_As<TVxXGroupAddObjectMethod>(look(kVxXMethodTypeGroupAddObject));
    m->addObjectBefore = EiMethod_As<TVxXGroupAddObjectAtMethod>(look(kVxXMethodTypeGroupAddObjectBefore));
    m->addObjectAfter = EiMethod_As<TVxXGroupAddObjectAtMethod>(look(kVxXMethodTypeGroupAddObjectAfter));
    m->setPositionObject =
        EiMethod_As<TVxXGroupSetPositionObjectMethod>(look(kVxXMethodTypeGroupSetPositionObject));
    m->removePosition = EiMethod_As<TVxXGroupRemovePositionMethod>(look(kVxXMethodTypeGroupRemovePosition));
    const ObjectClass* parent = objectClass->parent;
    // A class's block starts where its parent's ends, so the parent's table must be filled first.
    // While Group itself is registered gGroupClass is still null, and its offset is 0.
    if (parent != nullptr && gGroupClass != nullptr && EiObjectClass_IsType(parent, kVxShapeTypeGroup)) {
        const EiGroupMethods* above = iMethodsOf(parent);
        m->positionPrivateOffset = above->positionPrivateOffset + above->positionPrivateSize;
    } else {
        m->positionPrivateOffset = 0;
    }
    // This entry carries a number in place of a function pointer.
    m->positionPrivateSize = EiMethod_AsValue<TVxUns32>(look(kVxXMethodTypeGroupPositionSize));
    // A class without a private block is passed over by iForEachPrivateBlock, so its position
    // methods are not needed.
    if (m->positionPrivateSize > 0) {
        m->positionNew = EiMethod_As<TVxXGroupPositionNewMethod>(look(kVxXMethodTypeGroupPositionNew));
        m->positionCopy = EiMethod_As<TVxXGroupPositionCopyMethod>(look(kVxXMethodTypeGroupPositionCopy));
        m->positionDelete =
            EiMethod_As<TVxXGroupPositionDeleteMethod>(look(kVxXMethodTypeGroupPositionDelete));
    }
    m->getFirstPositionOfType =
        EiMethod_As<TVxXGroupPositionOfTypeMethod>(look(kVxXMethodTypeGroupGetFirstPositionOfType));
    m->getLastPositionOfType =
        EiMethod_As<TVxXGroupPositionOfTypeMethod>(look(kVxXMethodTypeGroupGetLastPositionOfType));
    m->getNextPositionOfType =
        EiMethod_As<TVxXGroupPositionOfTypeMethod>(look(kVxXMethodTypeGroupGetNextPositionOfType));
    m->getPrevPositionOfType =
        EiMethod_As<TVxXGroupPositionOfTypeMethod>(look(kVxXMethodTypeGroupGetPrevPositionOfType));
    m->countObjectsOfType =
        EiMethod_As<TVxXGroupCountObjectsOfTypeMethod>(look(kVxXMethodTypeGroupCountObjectsOfType));
    m->emptyObjectsOfType =
        EiMethod_As<TVxXGroupEmptyObjectsOfTypeMethod>(look(kVxXMethodTypeGroupEmptyObjectsOfType));
    m->getFirstObjectPosition =
        EiMethod_As<TVxXGroupObjectPositionMethod>(look(kVxXMethodTypeGroupGetFirstObjectPosition));
    m->getLastObjectPosition =
        EiMethod_As<TVxXGroupObjectPositionMethod>(look(kVxXMethodTypeGroupGetLastObjectPosition));
    m->getNextObjectPosition =
        EiMethod_As<TVxXGroupObjectPositionMethod>(look(kVxXMethodTypeGroupGetNextObjectPosition));
    m->getPrevObjectPosition =
        EiMethod_As<TVxXGroupObjectPositionMethod>(look(kVxXMethodTypeGroupGetPrevObjectPosition));
    m->startIterate = EiMethod_As<TVxXGroupStartIterateMethod>(look(kVxXMethodTypeGroupStartIterate));
    m->endIterate = EiMethod_As<TVxXGroupEndIterateMethod>(look(kVxXMethodTypeGroupEndIterate));
    m->endRead = EiMethod_As<TVxXGroupEndReadMethod>(look(kVxXMethodTypeGroupEndRead));
    return kVxSuccess;
}

TVxStatus iGroupSubmit(TVxObject group, TVxObject view);

// Holds what belongs to Group itself: creating, deleting and duplicating its data, filling the
// table, and the size of its position record.
TVxFunctionPointer iGroupMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iGroupNew);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iGroupDelete);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iGroupDuplicate);
    case kVxXMethodTypeObjectClassRegister:
        return EiMethod_From(&iGroupRegister);
    case kVxXMethodTypeGroupPositionSize:
        // Group counts the whole record as its share, which makes the blocks of the classes below
        // start behind it.
        return EiMethod_FromValue(sizeof(GroupPosition));
    default:
        return EiClassIO_GetFormatMethod(kVxShapeTypeGroup, method);
    }
}

// The default behaviour of groups. LightGroup and InfoGroup are registered without a handler of
// this kind and answer just the acceptance method themselves, so a change here reaches them too.
TVxFunctionPointer iGroupVirtualMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeGroupAcceptObject:
        return EiMethod_From(&iAcceptShared);
    case kVxXMethodTypeGroupAddObject:
        return EiMethod_From(&EiGroup_DefaultAddObject);
    case kVxXMethodTypeGroupAddObjectBefore:
        return EiMethod_From(&EiGroup_DefaultAddObjectBefore);
    case kVxXMethodTypeGroupAddObjectAfter:
        return EiMethod_From(&EiGroup_DefaultAddObjectAfter);
    case kVxXMethodTypeGroupSetPositionObject:
        return EiMethod_From(&EiGroup_DefaultSetPositionObject);
    case kVxXMethodTypeGroupRemovePosition:
        return EiMethod_From(&EiGroup_DefaultRemovePosition);
    case kVxXMethodTypeGroupGetFirstPositionOfType:
        return EiMethod_From(&EiGroup_DefaultGetFirstPositionOfType);
    case kVxXMethodTypeGroupGetLastPositionOfType:
        return EiMethod_From(&EiGroup_DefaultGetLastPositionOfType);
    case kVxXMethodTypeGroupGetNextPositionOfType:
        return EiMethod_From(&EiGroup_DefaultGetNextPositionOfType);
    case kVxXMethodTypeGroupGetPrevPositionOfType:
        return EiMethod_From(&EiGroup_DefaultGetPrevPositionOfType);
    case kVxXMethodTypeGroupCountObjectsOfType:
        return EiMethod_From(&EiGroup_DefaultCountObjectsOfType);
    case kVxXMethodTypeGroupEmptyObjectsOfType:
        return EiMethod_From(&iEmptyOfType);
    case kVxXMethodTypeGroupGetFirstObjectPosition:
        return EiMethod_From(&iFirstObject);
    case kVxXMethodTypeGroupGetLastObjectPosition:
        return EiMethod_From(&iLastObject);
    case kVxXMethodTypeGroupGetNextObjectPosition:
        return EiMethod_From(&iNextObject);
    case kVxXMethodTypeGroupGetPrevObjectPosition:
        return EiMethod_From(&iPreviousObject);
    case kVxXMethodTypeGroupStartIterate:
        return EiMethod_From(&EiGroup_DefaultStartIterate);
    case kVxXMethodTypeGroupEndIterate:
        return EiMethod_From(&EiGroup_DefaultEndIterate);
    case kVxXMethodTypeObjectSubmit:
        return EiMethod_From(&iGroupSubmit);
    default:
        return nullptr;
    }
}

// Differs from a plain group only in what it accepts; other requests go to the format methods of
// its type.
TVxFunctionPointer iLightGroupMetaHandler(TVxMethodType method) {
    return method == kVxXMethodTypeGroupAcceptObject ? EiMethod_From(&iAcceptLights)
                                                     : EiClassIO_GetFormatMethod(kVxGroupTypeLight, method);
}

TVxFunctionPointer iInfoGroupMetaHandler(TVxMethodType method) {
    return method == kVxXMethodTypeGroupAcceptObject ? EiMethod_From(&iAcceptStrings)
                                                     : EiClassIO_GetFormatMethod(kVxGroupTypeInfo, method);
}

// ---------------------------------------------------------------------------
// Cycle check

// The next counter value; 0 is left out, as it marks a group never checked.
TVxUns32 iNextStamp() {
    // After 0xFFFFFFFF the unsigned counter wraps to 0, and the second step makes it 1.
    if (++gCycleCounter == 0) {
        ++gCycleCounter;
    }
    return gCycleCounter;
}

// A group whose subgroups are partly visited, kept so that the walk can return to it.
struct iCycleItem {
    Object* group;
    GroupPosition* position; // the next subgroup position still to take
};

// Asks the group's own method, so the check follows the subgroups as that class presents them.
TVxStatus iFirstSubgroup(Object* group, GroupPosition** position) {
    return EiGroup_GetMethods(group)->getFirstPositionOfType(group, kVxShapeTypeGroup, position);
}

TVxStatus iNextSubgroup(Object* group, GroupPosition** position) {
    return EiGroup_GetMethods(group)->getNextPositionOfType(group, kVxShapeTypeGroup, position);
}

// Whether adding `added` to `target` keeps every group acyclic: a walk over
// the groups reachable from `added` that visits each group once, however
// many paths lead to it, and meets `target` only when there would be a cycle.
TVxBoolean iIsAcyclic(Object* target, Object* added) {
    // Two fresh stamps per check make the marks of earlier checks read as unvisited, with no pass
    // to clear them. From a counter of 0 the target gets 1 and visited groups get 2.
    const TVxUns32 targetStamp = iNextStamp();
    const TVxUns32 visitedStamp = iNextStamp();
    EiGroup_GetData(target)->cycleStamp = targetStamp;
    // A group added to itself is a cycle that the walk below would not notice, since it tests
    // subgroups and not its starting point.
    if (added == target) {
        EiError_Post(kVxErrorGroupRejectsObject, "Cycle detected.");
        return kVxFalse;
    }
    EiGroup_GetData(added)->cycleStamp = visitedStamp;
    EiPool* stack = nullptr;
    TVxBoolean result = kVxTrue;
    iCycleItem current = {added, nullptr};
    // No stack exists yet, so this can return directly. A failed search refuses the object,
    // because freedom from cycles was not shown.
    if (!iFirstSubgroup(added, &current.position)) {
        return kVxFalse;
    }
    for (;;) {
        // The current group has no subgroups left, so the walk goes back to the last one put
        // aside. With none put aside, all reachable groups were seen without meeting the target.
        while (current.position == nullptr) {
            if (stack == nullptr || EiPool_Top(stack) == nullptr) {
                EiPool_Delete(stack, nullptr);
                return result;
            }
            current = *static_cast<iCycleItem*>(EiPool_Top(stack));
            EiPool_Pop(stack);
        }
        // The subgroup is read before the position moves on. Moving on first means that a group
        // put aside later resumes at its next subgroup.
        Object* subgroup = current.position->object;
        if (!iNextSubgroup(current.group, &current.position)) {
            result = kVxFalse;
            break;
        }
        EiGroupData* data = EiGroup_GetData(subgroup);
        // Say B is in A, T is in B, and A is to be added to T. T is stamped 1 and A and B 2; B's
        // subgroup T then shows 1, and the add is refused.
        if (data->cycleStamp == targetStamp) {
            EiError_Post(kVxErrorGroupRejectsObject, "Cycle detected.");
            result = kVxFalse;
            break;
        }
        // Reached before along another path. Skipping it keeps the work to one visit per group,
        // even where many groups share subgroups.
        if (data->cycleStamp == visitedStamp) {
            continue;
        }
        data->cycleStamp = visitedStamp;
        GroupPosition* first = nullptr;
        if (!iFirstSubgroup(subgroup, &first)) {
            result = kVxFalse;
            break;
        }
        if (first == nullptr) {
            continue;
        }
        // Put aside only when subgroups remain, so a plain chain of nested groups needs no stack
        // at all.
        if (current.position != nullptr) {
            if (stack == nullptr) {
                stack = EiPool_New(sizeof(iCycleItem));
            }
            auto* item = stack != nullptr ? static_cast<iCycleItem*>(EiPool_Push(stack)) : nullptr;
            // Without room to remember the group the walk would be incomplete, so the object is
            // refused.
            if (item == nullptr) {
                result = kVxFalse;
                break;
            }
            *item = current;
        }
        current = {subgroup, first};
    }
    // The breaks above arrive here with result false; the accepting return is the one inside the
    // loop.
    EiPool_Delete(stack, nullptr);
    return result;
}

// ---------------------------------------------------------------------------
// Submit walk

struct iWalkItem {
    Object* group; // a reference, once the group has produced an object
    // Position and object are filled in by the view's begin step and moved on by its end step. A
    // null object means that the group has nothing more to submit.
    GroupPosition* position;
    Object* object;
};

// The fields are cleared because the begin step may leave them alone, and the null tests that
// follow rely on them.
iWalkItem* iPushItem(EiPool* stack) {
    auto* item = static_cast<iWalkItem*>(EiPool_Push(stack));
    if (item != nullptr) {
        *item = {nullptr, nullptr, nullptr};
    }
    return item;
}

iWalkItem* iTop(EiPool* stack) {
    return static_cast<iWalkItem*>(EiPool_Top(stack));
}

// Ends the groups still open after a failure, innermost first.
void iUnwind(EiPool* stack, Object* view) {
    while (iWalkItem* item = iTop(stack)) {
        if (item->object != nullptr) {
            // The object is released and set to null first, so the end step finds no current
            // object to release again.
            EiObject_Dispose(item->object);
            item->object = nullptr;
        }
        // The view still gets an end for each group it began. The call may also produce the next
        // object, which is dropped below.
        EiView_EndGroup(view, item->group, &item->position, &item->object);
        if (item->object != nullptr) {
            EiObject_Dispose(item->object);
        }
        if (item->group != nullptr) {
            EiObject_Dispose(item->group);
        }
        EiPool_Pop(stack);
    }
}

// Walks nested groups through the view's group start and end, without
// recursion however deep they are nested.
TVxStatus iGroupSubmit(TVxObject group, TVxObject view) {
    // The stack holds one entry per open group, the innermost on top.
    EiPool* stack = EiPool_New(sizeof(iWalkItem));
    iWalkItem* item = stack != nullptr ? iPushItem(stack) : nullptr;
    if (item == nullptr) {
        EiPool_Delete(stack, nullptr);
        return kVxFailure;
    }
    TVxStatus result = EiView_BeginGroup(view, group, &item->position, &item->object);
    // Without an object there is nothing to submit and no group to end, so the walk stops here;
    // for a successful begin that is a success.
    if (result != kVxSuccess || item->object == nullptr) {
        EiPool_Delete(stack, nullptr);
        return result == kVxSuccess ? result : kVxFailure;
    }
    // Keeps the group alive for as long as its entry is on the stack, whatever the calls made
    // during the walk do to other references.
    item->group = EiShared_GetReference(group);
    bool failed = false;
    while (!failed && iTop(stack) != nullptr) {
        item = iTop(stack);
        // Copied out of the entry, because pushing a child makes another entry the top one.
        Object* object = item->object;
        // A nested group is not handed to EiView_SubmitObject but opened as a new entry.
        if (EiClass_TypeAt(object->theClass, 2) == kVxShapeTypeGroup) {
            iWalkItem* child = iPushItem(stack);
            if (child == nullptr) {
                failed = true;
                break;
            }
            result = EiView_BeginGroup(view, object, &child->position, &child->object);
            if (result != kVxSuccess) {
                if (child->object != nullptr) {
                    EiObject_Dispose(child->object);
                }
                // This child was not opened, so it is removed before the unwinding, which ends
                // each group left on the stack.
                EiPool_Pop(stack);
                failed = true;
                break;
            }
            if (child->object != nullptr) {
                child->group = EiShared_GetReference(object);
                // The child is now the top entry, and the next turn submits its first object.
                continue;
            }
            // The child had nothing to submit. Its entry goes, and the end step moves the parent
            // past it.
            EiPool_Pop(stack);
        } else if ((result = EiView_SubmitObject(view, object)) != kVxSuccess) {
            failed = true;
            break;
        }
        // The end step: advance the innermost group, closing finished ones.
        for (;;) {
            // Taken from the top again, since entries may have been pushed or popped. Take G with
            // a, H and c, where H holds b: after b, the end step of H gives null, H is popped, and
            // the end step of G gives c.
            item = iTop(stack);
            result = EiView_EndGroup(view, item->group, &item->position, &item->object);
            if (result != kVxSuccess) {
                failed = true;
                break;
            }
            // There is another object in this group, so the outer loop goes on with it.
            if (item->object != nullptr) {
                break;
            }
            // The group is finished. It was the current object of its parent, so the loop runs
            // once more to advance the parent as well.
            EiObject_Dispose(item->group);
            EiPool_Pop(stack);
            if (iTop(stack) == nullptr) {
                break;
            }
        }
    }
    if (failed) {
        // The groups opened so far are closed in the view and their references released before the
        // stack is deleted.
        iUnwind(stack, view);
        result = kVxFailure;
    }
    EiPool_Delete(stack, nullptr);
    return result;
}

// The class is looked up by its type on each call, so the group classes must be registered before
// the first group is made.
Object* iNewGroup(TVxObjectType type) {
    return EiObjectHierarchy_NewObject(EiObjectHierarchy_FindClassByType(type), nullptr);
}

// An export on a group with the handle checked.
template <typename R, typename F> R iWithGroup(R failure, Object* group, F body) {
    return EiSceneCall<R>(failure, group, kVxShapeTypeGroup, body);
}

// An export on a group that takes a pointer argument that must be there.
template <typename F> TVxStatus iWithGroupOut(Object* group, const void* argument, F body) {
    return EiSceneCallWith(group, kVxShapeTypeGroup, argument, body);
}

// The handle check of an object to be placed in a group.
TVxBoolean iCheckMember(Object* object) {
    return EiObject_CheckHandle(object);
}

} // namespace

// ---------------------------------------------------------------------------
// Registration and internal operations

TVxStatus EiGroup_RegisterClass() {
    // Both values are reset before Group is registered, because filling its method table depends
    // on gGroupClass being null.
    gCycleCounter = 0;
    gGroupClass = nullptr;
    ObjectClass* groupClass = EiObjectHierarchy_RegisterClassByType(
        kiShape, kVxShapeTypeGroup, "Group", iGroupMetaHandler, iGroupVirtualMetaHandler,
        sizeof(EiGroupMethods), sizeof(EiGroupData));
    if (groupClass == nullptr) {
        return kVxFailure;
    }
    // Must be set before the subclasses are registered: their tables take the position offset from
    // their parent, and that table is found through this pointer.
    gGroupClass = groupClass;
    // The registrations run in order and stop at the first that fails. The conditional applies to
    // the whole chain.
    return EiDisplayGroup_RegisterClass() &&
                   EiObjectHierarchy_RegisterClassByType(kVxShapeTypeGroup, kVxGroupTypeLight, "LightGroup",
                                                         iLightGroupMetaHandler, nullptr, 0, 0) != nullptr &&
                   EiObjectHierarchy_RegisterClassByType(kVxShapeTypeGroup, kVxGroupTypeInfo, "InfoGroup",
                                                         iInfoGroupMetaHandler, nullptr, 0, 0) != nullptr
               ? kVxSuccess
               : kVxFailure;
}

ObjectClass* EiGroup_GetClass() {
    return gGroupClass;
}
// Gives the table of the group's actual class, so a call through it reaches that class's
// overrides.
const EiGroupMethods* EiGroup_GetMethods(const Object* group) {
    return iMethodsOf(group->theClass);
}
EiGroupData* EiGroup_GetData(const Object* group) {
    return static_cast<EiGroupData*>(EiObject_GetPrivate(group, gGroupClass));
}

Object* EiGroup_New() {
    return iNewGroup(kVxShapeTypeGroup);
}
Object* EiLightGroup_New() {
    return iNewGroup(kVxGroupTypeLight);
}
Object* EiInfoGroup_New() {
    return iNewGroup(kVxGroupTypeInfo);
}

// Level 3 of the type path is the one below Group. A plain group has 0 there and reports the group
// type; a light group reports its own.
TVxObjectType EiGroup_GetGroupType(const Object* group) {
    const TVxObjectType below = EiClass_TypeAt(group->theClass, 3);
    return below != 0 ? below : kVxShapeTypeGroup;
}

// Posts the error itself when it refuses, so callers just return their failure value.
TVxBoolean EiGroup_CanAddObject(Object* group, Object* object) {
    // A position holds a counted reference, so whatever a class accepts must
    // be a shared object.
    const bool shared = object->theClass->typePath[0] == kVxObjectTypeShared;
    // The cycle check has already posted its own error, so this returns without a second one. It
    // needs group data on both sides, hence the type test in front.
    if (shared && EiClass_TypeAt(object->theClass, 2) == kVxShapeTypeGroup && !iIsAcyclic(group, object)) {
        return kVxFalse;
    }
    // The order matters: the class's acceptObject is not asked about an object that is not shared.
    if (!shared || !EiGroup_GetMethods(group)->acceptObject(group, object)) {
        // Adding a plain group to an info group gives the text: Adding "Group" to "InfoGroup".
        EiError_Post(kVxErrorGroupRejectsObject,
                     EiError_Format("Adding \"%s\" to \"%s\"",
                                    object->theClass->name != nullptr ? object->theClass->name : "",
                                    group->theClass->name != nullptr ? group->theClass->name : ""));
        return kVxFalse;
    }
    return kVxTrue;
}

// The addObject methods do not check what they are given, so the check has to come first here.
GroupPosition* EiGroup_AddObject(Object* group, Object* object) {
    return EiGroup_CanAddObject(group, object) ? EiGroup_GetMethods(group)->addObject(group, object)
                                               : nullptr;
}

TVxStatus EiGroup_GetPositionObject(Object* group, GroupPosition* position, Object** object) {
    *object = nullptr;
    // The output is already null at this point, so a refused position leaves no stale object
    // behind. On success the caller gets a reference of its own to dispose of.
    if (!iCheckPosition(group, position)) {
        return kVxFailure;
    }
    *object = EiShared_GetReference(position->object);
    return kVxSuccess;
}

TVxStatus EiGroup_GetFirstPosition(Object* group, GroupPosition** position) {
    *position = iFirst(group);
    return kVxSuccess;
}

TVxStatus EiGroup_GetNextPosition(Object* group, GroupPosition** position) {
    // The position is input and output. After the last one it becomes null, and asking again with
    // that null is refused with an error.
    if (!iCheckPosition(group, *position)) {
        return kVxFailure;
    }
    *position = iNext(group, *position);
    return kVxSuccess;
}

// The view is passed on for classes that choose their objects by it; the default methods ignore
// it.
TVxStatus EiGroup_StartIterate(Object* group, GroupPosition** position, Object** object, Object* view) {
    return EiGroup_GetMethods(group)->startIterate(group, position, object, view);
}

TVxStatus EiGroup_EndIterate(Object* group, GroupPosition** position, Object** object, Object* view) {
    return EiGroup_GetMethods(group)->endIterate(group, position, object, view);
}

// Hands out the first object with a reference that EiGroup_DefaultEndIterate releases. An empty
// group gives null for both outputs and still succeeds.
TVxStatus EiGroup_DefaultStartIterate(Object* group, GroupPosition** position, Object** object, Object*) {
    *position = iFirst(group);
    *object = *position != nullptr ? EiShared_GetReference((*position)->object) : nullptr;
    return kVxSuccess;
}

// Releases the current object and fetches the next one, so a loop runs until the object is null.
// The position must still be in the list, because the step to the next one starts from it.
TVxStatus EiGroup_DefaultEndIterate(Object* group, GroupPosition** position, Object** object, Object*) {
    if (*object != nullptr) {
        EiObject_Dispose(*object);
        *object = nullptr;
    }
    *position = *position != nullptr ? iNext(group, *position) : nullptr;
    if (*position != nullptr) {
        *object = EiShared_GetReference((*position)->object);
    }
    return kVxSuccess;
}

GroupPosition* EiGroup_DefaultAddObject(Object* group, Object* object) {
    GroupPosition* position = iNewPosition(group, object);
    if (position != nullptr) {
        // The position is linked once it is complete, so a failed creation leaves the list as it
        // was.
        EiList_Append(iList(group), iNode(position));
    }
    return position;
}

// Expects a position of this group and an object already accepted; neither is checked here.
GroupPosition* EiGroup_DefaultAddObjectBefore(Object* group, GroupPosition* before, Object* object) {
    GroupPosition* position = iNewPosition(group, object);
    if (position != nullptr) {
        EiList_InsertBefore(iList(group), iNode(before), iNode(position));
    }
    return position;
}

GroupPosition* EiGroup_DefaultAddObjectAfter(Object* group, GroupPosition* after, Object* object) {
    GroupPosition* position = iNewPosition(group, object);
    if (position != nullptr) {
        EiList_InsertAfter(iList(group), iNode(after), iNode(position));
    }
    return position;
}

TVxStatus EiGroup_DefaultSetPositionObject(Object*, GroupPosition* position, Object* object) {
    Object* old = position->object;
    // The new reference is taken before the old one is dropped. If both are the same object and
    // the group holds its last reference, the other order would delete it.
    position->object = EiShared_GetReference(object);
    EiObject_Dispose(old);
    return kVxSuccess;
}

Object* EiGroup_DefaultRemovePosition(Object* group, GroupPosition* position) {
    // Checked here as well, because the methods that empty a group call this without a check of
    // their own.
    if (position == nullptr || position->group != group) {
        EiError_Post(kVxErrorInvalidGroupPosition, "Remove Position");
        return nullptr;
    }
    // The group's reference passes to the caller, who has to dispose of it.
    return iFreePosition(group, position);
}

// The four searches by type share iSearch. First and last start at an end of the list, next and
// previous one step away from *position, so the current position is not found again.
TVxStatus EiGroup_DefaultGetFirstPositionOfType(Object* group, TVxObjectType type, GroupPosition** position) {
    return iSearch(iFirst(group), iOfType(type), iNext, group, position);
}
TVxStatus EiGroup_DefaultGetLastPositionOfType(Object* group, TVxObjectType type, GroupPosition** position) {
    return iSearch(iLast(group), iOfType(type), iPrevious, group, position);
}
TVxStatus EiGroup_DefaultGetNextPositionOfType(Object* group, TVxObjectType type, GroupPosition** position) {
    return iSearch(iNext(group, *position), iOfType(type), iNext, group, position);
}
TVxStatus EiGroup_DefaultGetPrevPositionOfType(Object* group, TVxObjectType type, GroupPosition** position) {
    return iSearch(iPrevious(group, *position), iOfType(type), iPrevious, group, position);
}
TVxStatus EiGroup_DefaultCountObjectsOfType(Object* group, TVxObjectType type, TVxUns32* count) {
    return iCountOfType(group, type, count);
}

// ---------------------------------------------------------------------------
// Exported group interface

VX_API TVxGroupObject VxGroup_New(void) {
    // A guard that refuses the call gives null, the same answer as a failed creation.
    EiAPIGuard guard;
    return guard ? EiGroup_New() : nullptr;
}
VX_API TVxGroupObject VxLightGroup_New(void) {
    EiAPIGuard guard;
    return guard ? EiLightGroup_New() : nullptr;
}
VX_API TVxGroupObject VxInfoGroup_New(void) {
    EiAPIGuard guard;
    return guard ? EiInfoGroup_New() : nullptr;
}

VX_API TVxObjectType VxGroup_GetType(TVxGroupObject group) {
    // A handle that is refused gives type 0.
    return iWithGroup<TVxObjectType>(0, group, [&] { return EiGroup_GetGroupType(group); });
}

VX_API TVxGroupPosition VxGroup_AddObject(TVxGroupObject group, TVxObject object) {
    return iWithGroup<GroupPosition*>(nullptr, group, [&]() -> GroupPosition* {
        // The handle is checked first, because the acceptance check reads the object's class.
        return iCheckMember(object) ? EiGroup_AddObject(group, object) : nullptr;
    });
}

VX_API TVxGroupPosition VxGroup_AddObjectBefore(TVxGroupObject group, TVxGroupPosition position,
                                                TVxObject object) {
    return iWithGroup<GroupPosition*>(nullptr, group, [&]() -> GroupPosition* {
        // Position, handle and acceptance are checked in this order, and the first refusal ends
        // the call before the method runs.
        if (!iCheckPosition(group, position) || !iCheckMember(object) ||
            !EiGroup_CanAddObject(group, object)) {
            return nullptr;
        }
        return EiGroup_GetMethods(group)->addObjectBefore(group, position, object);
    });
}

VX_API TVxGroupPosition VxGroup_AddObjectAfter(TVxGroupObject group, TVxGroupPosition position,
                                               TVxObject object) {
    return iWithGroup<GroupPosition*>(nullptr, group, [&]() -> GroupPosition* {
        if (!iCheckPosition(group, position) || !iCheckMember(object) ||
            !EiGroup_CanAddObject(group, object)) {
            return nullptr;
        }
        return EiGroup_GetMethods(group)->addObjectAfter(group, position, object);
    });
}

VX_API TVxStatus VxGroup_GetPositionObject(TVxGroupObject group, TVxGroupPosition position,
                                           TVxObject* object) {
    return iWithGroupOut(group, object, [&] { return EiGroup_GetPositionObject(group, position, object); });
}

VX_API TVxStatus VxGroup_SetPositionObject(TVxGroupObject group, TVxGroupPosition position,
                                           TVxObject object) {
    return iWithGroup<TVxStatus>(kVxFailure, group, [&]() -> TVxStatus {
        // The same checks as for an add, as the new object enters the group. The old one stays in
        // place if any of them fails.
        if (!iCheckPosition(group, position) || !iCheckMember(object) ||
            !EiGroup_CanAddObject(group, object)) {
            return kVxFailure;
        }
        return EiGroup_GetMethods(group)->setPositionObject(group, position, object);
    });
}

VX_API TVxObject VxGroup_RemovePosition(TVxGroupObject group, TVxGroupPosition position) {
    return iWithGroup<Object*>(nullptr, group, [&]() -> Object* {
        // On success the caller receives the reference that the group held.
        return iCheckPosition(group, position) ? EiGroup_GetMethods(group)->removePosition(group, position)
                                               : nullptr;
    });
}

VX_API TVxStatus VxGroup_GetFirstPosition(TVxGroupObject group, TVxGroupPosition* position) {
    return iWithGroupOut(group, position, [&] { return EiGroup_GetFirstPosition(group, position); });
}

VX_API TVxStatus VxGroup_GetLastPosition(TVxGroupObject group, TVxGroupPosition* position) {
    return iWithGroupOut(group, position, [&] {
        *position = iLast(group);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxGroup_GetNextPosition(TVxGroupObject group, TVxGroupPosition* position) {
    return iWithGroupOut(group, position, [&] { return EiGroup_GetNextPosition(group, position); });
}

VX_API TVxStatus VxGroup_GetPreviousPosition(TVxGroupObject group, TVxGroupPosition* position) {
    return iWithGroupOut(group, position, [&]() -> TVxStatus {
        // On failure the caller's position stays unchanged.
        if (!iCheckPosition(group, *position)) {
            return kVxFailure;
        }
        *position = iPrevious(group, *position);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxGroup_CountObjects(TVxGroupObject group, TVxUns32* count) {
    return iWithGroupOut(group, count, [&] {
        *count = EiList_Count(iList(group));
        return kVxSuccess;
    });
}

VX_API TVxStatus VxGroup_EmptyObjects(TVxGroupObject group) {
    return iWithGroup<TVxStatus>(kVxFailure, group, [&]() -> TVxStatus {
        const EiGroupMethods* methods = EiGroup_GetMethods(group);
        while (GroupPosition* position = iFirst(group)) {
            // Goes through the class's method, so that an override sees each removal, unlike the
            // internal iEmptyPositions. The loop restarts from the first position each time.
            Object* object = methods->removePosition(group, position);
            // The position is still in the group, so going on would try the same one forever.
            if (object == nullptr) {
                return kVxFailure;
            }
            EiObject_Dispose(object);
        }
        return kVxSuccess;
    });
}

VX_API TVxStatus VxGroup_GetFirstPositionOfType(TVxGroupObject group, TVxObjectType type,
                                                TVxGroupPosition* position) {
    return iWithGroupOut(group, position, [&] {
        // No position check is needed, as *position is output only; the next and previous searches
        // read it and therefore check it.
        return EiGroup_GetMethods(group)->getFirstPositionOfType(group, type, position);
    });
}

VX_API TVxStatus VxGroup_GetLastPositionOfType(TVxGroupObject group, TVxObjectType type,
                                               TVxGroupPosition* position) {
    return iWithGroupOut(group, position, [&] {
        return EiGroup_GetMethods(group)->getLastPositionOfType(group, type, position);
    });
}

VX_API TVxStatus VxGroup_GetNextPositionOfType(TVxGroupObject group, TVxObjectType type,
                                               TVxGroupPosition* position) {
    return iWithGroupOut(group, position, [&] {
        // The method steps on from *position without checking it, so a null or foreign position
        // has to be refused here.
        return iCheckPosition(group, *position)
                   ? EiGroup_GetMethods(group)->getNextPositionOfType(group, type, position)
                   : kVxFailure;
    });
}

VX_API TVxStatus VxGroup_GetPreviousPositionOfType(TVxGroupObject group, TVxObjectType type,
                                                   TVxGroupPosition* position) {
    return iWithGroupOut(group, position, [&] {
        return iCheckPosition(group, *position)
                   ? EiGroup_GetMethods(group)->getPrevPositionOfType(group, type, position)
                   : kVxFailure;
    });
}

VX_API TVxStatus VxGroup_CountObjectsOfType(TVxGroupObject group, TVxObjectType type, TVxUns32* count) {
    // Uses the class's own counting method, which may differ from a plain search through the list.
    return iWithGroupOut(group, count,
                         [&] { return EiGroup_GetMethods(group)->countObjectsOfType(group, type, count); });
}

VX_API TVxStatus VxGroup_EmptyObjectsOfType(TVxGroupObject group, TVxObjectType type) {
    return iWithGroup<TVxStatus>(kVxFailure, group,
                                 [&] { return EiGroup_GetMethods(group)->emptyObjectsOfType(group, type); });
}

VX_API TVxStatus VxGroup_GetFirstObjectPosition(TVxGroupObject group, TVxObject object,
                                                TVxGroupPosition* position) {
    return iWithGroupOut(group, position, [&] {
        // The object's handle is not checked; the default search compares it as a pointer, and an
        // object not in the group gives null and success.
        return EiGroup_GetMethods(group)->getFirstObjectPosition(group, object, position);
    });
}

VX_API TVxStatus VxGroup_GetLastObjectPosition(TVxGroupObject group, TVxObject object,
                                               TVxGroupPosition* position) {
    return iWithGroupOut(group, position, [&] {
        return EiGroup_GetMethods(group)->getLastObjectPosition(group, object, position);
    });
}

VX_API TVxStatus VxGroup_GetNextObjectPosition(TVxGroupObject group, TVxObject object,
                                               TVxGroupPosition* position) {
    return iWithGroupOut(group, position, [&] {
        // Starts behind *position, so repeated calls go through all positions that hold the same
        // object.
        return iCheckPosition(group, *position)
                   ? EiGroup_GetMethods(group)->getNextObjectPosition(group, object, position)
                   : kVxFailure;
    });
}

VX_API TVxStatus VxGroup_GetPreviousObjectPosition(TVxGroupObject group, TVxObject object,
                                                   TVxGroupPosition* position) {
    return iWithGroupOut(group, position, [&] {
        return iCheckPosition(group, *position)
                   ? EiGroup_GetMethods(group)->getPrevObjectPosition(group, object, position)
                   : kVxFailure;
    });
}

VX_API void* VxXGroup_GetPositionPrivate(TVxGroupObject group, TVxGroupPosition position) {
    return iWithGroup<void*>(nullptr, group, [&]() -> void* {
        if (!iCheckPosition(group, position)) {
            return nullptr;
        }
        const EiGroupMethods* methods = EiGroup_GetMethods(group);
        // A plain group needs its own test: its size entry is not 0 but that of the record, and
        // its offset of 0 would hand out the list links.
        if (group->theClass == gGroupClass || methods->positionPrivateSize == 0) {
            return nullptr;
        }
        // This is the block of the group's own class. A block that a class further up keeps in the
        // position lies at a lower offset and is not returned.
        return reinterpret_cast<unsigned char*>(position) + methods->positionPrivateOffset;
    });
}
