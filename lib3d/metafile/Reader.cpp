// The read loop. Each object being read has a record on the reader's stack,
// from its header (state 0) through its own data (1) and its children (2) to
// finished (3). Groups opened by BeginGroup collect the objects that follow
// until their EndGroup, on a group stack of the enclosing record or of the
// top level.
#include "lib3d/metafile/Reader.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/geometry/EiGeometry.h"
#include "lib3d/metafile/AttributeSetLists.h"
#include "lib3d/metafile/ClassIO.h"
#include "lib3d/metafile/GeometryFormats.h"
#include "lib3d/metafile/LocalTypes.h"
#include "lib3d/metafile/MetafileClasses.h"
#include "lib3d/metafile/Storage.h"
#include "lib3d/metafile/TableOfContents.h"
#include "lib3d/metafile/Unknown.h"

#include <cstring>

namespace {

// Containers and groups open at once; each level read costs stack, and
// deeply nested groups cost stack when they are torn down.
constexpr TVxUns32 kMaxNesting = 128;
// EiFile_PeekType gives this in a text file for an object without a known class; in other forms
// the type from the header is given instead.
constexpr TVxObjectType kUnknownTextType = VxFourCC("uktx");

// One open group. Records are reached through plain pointers kept across later pushes (below here,
// parent in EiReadRecord), so this code relies on the pool leaving its entries where they are.
struct iGroupRecord {
    Object* group; // a reference, or none
    // Copied from the record that opened the group. When a top-level read fails, the storage goes
    // back to this mark.
    EiFileMark mark;
    // The mode the reader had when the group was opened. iCloseGroup looks at the mode of the
    // enclosing group to decide whether a finished inner group is added to it or handed to the
    // caller.
    TVxUns32 readInGroup;
    const iGroupRecord* below; // the group open before it on the same stack
};

// An all-zero stack is a valid empty one. Hence records and reader states need no set-up for their
// groups, and iGroupTop must test count before it touches pool.
struct iGroupStack {
    EiPool* pool; // made on first use
    TVxUns32 count;
};

} // namespace

// One object being read. The record on top of the pool is the innermost, and parent leads
// outwards. The record owns its header, its object reference and its groups; iPopFree lets go of
// them together.
struct EiReadRecord {
    EiReadRecord* parent;
    TVxUns32 state;
    EiFileMark mark;        // where the object or its container starts, and the counts before it
    // Used as a flag here: a container whose size reads as 0 is stored as 1, so that it still
    // counts as wrapped.
    TVxUns32 containerSize; // non-zero: wrapped in a container
    EiObjectHeader header;
    TVxUns32 objectSize;
    // Empty until the class has read its data or has passed its root to EiFile_IsEndOfContainer.
    // It stays empty for element data, which goes into the object of the parent record.
    Object* object; // a reference, or none
    iGroupStack groups;
    // Set for a group class wrapped in a BeginGroup, or by EiFile_BeginGroupObject while the class
    // is reading. iReadNext and EiFile_SkipNext act on it.
    TVxBoolean opensGroup;
};

// The state of one reading position. States form a chain through next: EiFile_PushReadState puts a
// fresh one in front to read elsewhere in the file, and EiFile_PopReadState returns to the one
// behind it.
struct EiReaderState {
    EiReaderState* next; // the state below, while this one reads elsewhere
    TVxUns32 savedBytesLeft;
    TVxUns32 savedTextDepth;
    TVxUns32 savedCountDepth;
    // The mode asked for, applied to groups opened from now on. It is kept apart from
    // groupModeInForce, so a change made while a group is open does not alter how that group is
    // being read.
    TVxUns32 readInGroup;
    // Taken from readInGroup when a group opens. It drops back to one-by-one when an inner group
    // closes inside a group that was opened that way.
    TVxUns32 groupModeInForce;
    iGroupStack topGroups;
    EiPool* records;
    TVxUns32 recordCount;
    TVxUns32 openGroups; // on every stack, for the nesting bound
    // Where the last top-level read failed and left the storage.
    TVxBoolean stuck;
    TVxUns32 stuckAt;
};

namespace {

// The order is that of reading, and a record does not go back to an earlier state. iEndObject
// relies on the state to know how many nested counts are still to be closed.
enum iState : TVxUns32 { kHeaderRead, kReadingData, kReadingChildren, kFinished };

EiReaderState* iReader(TVxFileObject file) {
    return EiFile_Private(file)->reader;
}

// The reader state, or -28437 when the file is not being read.
EiReaderState* iReaderOrPost(TVxFileObject file) {
    EiReaderState* reader = iReader(file);
    if (reader == nullptr)
        EiError_Post(kVxErrorNotInReadMethod, "No read state in file");
    return reader;
}

EiReadRecord* iTop(const EiReaderState* reader) {
    return static_cast<EiReadRecord*>(EiPool_Top(reader->records));
}

// A header marked unknown or without a class matches no type, even if its type number is equal.
// Such an object is kept as unknown data rather than treated as a container, group mark or junk.
bool iIs(const EiObjectHeader& header, TVxObjectType type) {
    return !header.unknown && header.theClass != nullptr && header.type == type;
}

bool iIsTableOfContents(const EiObjectHeader& header) {
    return !header.unknown && header.theClass != nullptr && header.theClass == EiTableOfContents_GetClass();
}

// The first entry of the class's type path is compared, so this holds for subclasses at any depth.
bool iIsShared(const Object* object) {
    return object->theClass->typePath[0] == kVxObjectTypeShared;
}

bool iIsEndGroup(const Object* object) {
    return object != nullptr && object->theClass == EiEndGroup_GetClass();
}

TVxUns32 iVersion(TVxFileObject file) {
    return EiFile_GetVersion(file);
}

// ---------------------------------------------------------------------------
// Group stacks

iGroupRecord* iGroupTop(const iGroupStack& stack) {
    return stack.count > 0 ? static_cast<iGroupRecord*>(EiPool_Top(stack.pool)) : nullptr;
}

// On success the record takes over the caller's reference to the group; on failure the caller
// still has it and must dispose of it. A null group is allowed and stands for a group that
// collects nothing.
TVxStatus iGroupPush(EiReaderState* reader, iGroupStack& stack, Object* group, const EiFileMark& mark) {
    if (stack.pool == nullptr && (stack.pool = EiPool_NewSized(8, sizeof(iGroupRecord))) == nullptr)
        return 0;
    // Fetched before the push, after which the top would be the new record itself.
    const iGroupRecord* below = iGroupTop(stack);
    auto* record = static_cast<iGroupRecord*>(EiPool_Push(stack.pool));
    if (record == nullptr)
        return 0;
    *record = iGroupRecord{group, mark, reader->readInGroup, below};
    ++stack.count;
    ++reader->openGroups;
    return 1;
}

// The group of the top record, which the caller now owns.
Object* iGroupPop(EiReaderState* reader, iGroupStack& stack) {
    // The stack must not be empty. The pointer is copied out first, because the record is gone
    // after the pop.
    Object* group = iGroupTop(stack)->group;
    EiPool_Pop(stack.pool);
    --stack.count;
    --reader->openGroups;
    return group;
}

void iGroupStackFree(EiReaderState* reader, iGroupStack& stack) {
    while (stack.count > 0)
        if (Object* group = iGroupPop(reader, stack))
            EiObject_Dispose(group);
    EiPool_Delete(stack.pool, nullptr);
    stack.pool = nullptr;
}

// A null record means top level, where no object encloses what is read.
iGroupStack& iStackOf(EiReaderState* reader, EiReadRecord* record) {
    return record != nullptr ? record->groups : reader->topGroups;
}

// ---------------------------------------------------------------------------
// Records

EiReadRecord* iPush(EiReaderState* reader, const EiReadRecord& made) {
    // The header in made, with its label, passes to the record. If the push fails it still belongs
    // to the caller, as iNextHeader shows by releasing it.
    auto* record = static_cast<EiReadRecord*>(EiPool_Push(reader->records));
    if (record == nullptr)
        return nullptr;
    *record = made;
    ++reader->recordCount;
    return record;
}

// Frees the top record without touching the position in the file. iEndObject moves forward past
// the object before calling this, and iAbort moves back to its start.
void iPopFree(EiReaderState* reader) {
    EiReadRecord* record = iTop(reader);
    EiMetafileObject_ReleaseHeader(&record->header);
    if (record->object != nullptr) {
        // The container of the object has ended: so have the sets of its lists.
        EiAttributeSetList_EndOfParent(record->object);
        // These calls need the object, so they come before the record's reference is given up,
        // which may be the last one.
        EiTriMesh_EndOfRead(record->object);
        EiMesh_EndOfRead(record->object);
        EiObject_Dispose(record->object);
    }
    iGroupStackFree(reader, record->groups);
    EiPool_Pop(reader->records);
    --reader->recordCount;
}

// Takes over the caller's reference. Passing the object already held is fine as long as the caller
// brings a reference of its own, as iEndOfContainer does.
void iReplaceObject(EiReadRecord* record, Object* object) {
    if (record->object != nullptr) {
        EiAttributeSetList_EndOfParent(record->object);
        EiObject_Dispose(record->object);
    }
    record->object = object;
}

// Error unwinding: the object and its container are given back what they
// took from the enclosing counts, and the storage goes back to its start.
void iAbort(TVxFileObject file, EiReaderState* reader) {
    // The rewind comes first because the mark lies in the record that iPopFree frees.
    EiFile_Rewind(file, iTop(reader)->mark);
    iPopFree(reader);
}

// Pops the top record, skipping what is left of it in the file.
TVxStatus iEndObject(TVxFileObject file, EiReaderState* reader) {
    // The record is popped even when skipping fails, so callers must not use it, or end it again,
    // after this returns.
    EiReadRecord* record = iTop(reader);
    TVxStatus ok = 1;
    switch (record->state) {
    case kReadingChildren:
        // The object's own data was closed on the way to this state, so one count is left: the
        // container's.
        ok = EiMetafileObject_SkipRest(file);
        break;
    case kFinished:
        // Both the data and any container were closed by iEndOfContainer. Skipping again here
        // would eat into the enclosing object.
        break;
    default:
        // Skipping an object that was only peeked at is ordinary, so the warning is kept for a
        // class that began to read and left data behind.
        if (record->state == kReadingData && EiMetafileObject_HasMoreData(file))
            EiWarning_Post(kVxWarningObjectSkipped, "Skipping Object before done reading");
        ok = EiMetafileObject_SkipRest(file);
        // Two counts are open in these states when there is a container: first the object's data,
        // then the container around it.
        if (ok && record->containerSize != 0)
            ok = EiMetafileObject_SkipRest(file);
        break;
    }
    iPopFree(reader);
    return ok;
}

// Whether the record's container has no further child; moves the record on
// from its own data to its children, and leaves the container at its end.
TVxBoolean iEndOfContainer(TVxFileObject file, EiReadRecord* record, Object* root) {
    switch (record->state) {
    case kHeaderRead:
        // A child's header has been peeked at but not read, so the container around it does have a
        // further child.
        if (record->parent != nullptr && record->parent->containerSize != 0)
            return 0;
        EiError_Post(kVxErrorNoFileHeader, "Somehow a header NOT inside a container appeared in stack");
        return 1;
    case kReadingData:
        // Moved on before the data is closed, so that after a failed EndRead iEndObject closes the
        // container alone and not the data a second time.
        record->state = kReadingChildren;
        if (!EiMetafileObject_EndRead(file))
            return 1;
        // A class still inside its read method passes the object it is building. Storing it in the
        // record gives iAttach something to attach the children to before the method has returned.
        if (root != nullptr && root != record->object)
            iReplaceObject(record, EiShared_GetReference(root));
        // Without a container there is no place for children, so the object ends with its own
        // data.
        if (record->containerSize == 0) {
            record->state = kFinished;
            return 1;
        }
        [[fallthrough]];
    case kReadingChildren:
        if (EiMetafileObject_HasMoreData(file))
            return 0;
        // Once finished, a repeated call falls to the default case and answers 1 without closing
        // the container twice.
        record->state = kFinished;
        EiMetafileObject_EndRead(file);
        return 1;
    default:
        return 1;
    }
}

// The next header, pushed as a record in state 0; the top record when it was
// only peeked.
EiReadRecord* iNextHeader(TVxFileObject file, EiReaderState* reader) {
    EiReadRecord* top = iTop(reader);
    if (top != nullptr) {
        // A header already peeked at is given again, so peeking repeatedly does not advance the
        // file.
        if (top->state == kHeaderRead)
            return top;
        // The class must finish its own data and test for the end of the container before reading
        // a child; otherwise leftover data would be taken for a header.
        if (top->state == kReadingData && EiMetafileObject_HasMoreData(file)) {
            EiError_Post(kVxErrorContainerEndNotTested, "Need to call IsEndOfContainer first!");
            return nullptr;
        }
        if (top->state == kFinished)
            return nullptr;
        // This also does the step from data to children when the data has been used up, so a
        // caller that goes straight to the next object still closes the data properly.
        if (iEndOfContainer(file, top, nullptr)) {
            EiError_Post(kVxErrorReadBeyondObjectData, "No more objects in container!");
            return nullptr;
        }
    }
    // Records and open groups count together: with 100 records and 28 open groups the sum is 128
    // and the next header is refused. Damaged or hostile nesting thus ends in an error, not an
    // exhausted stack.
    if (reader->recordCount + reader->openGroups >= kMaxNesting) {
        EiError_Post(kVxErrorNoFileHeader, "Objects nested too deeply");
        return nullptr;
    }
    // Goes round again just for an empty container, which is passed over with a warning.
    for (;;) {
        EiReadRecord made{};
        made.parent = top;
        // Taken before the header is read, so a rewind restores both the position and the counts
        // of the enclosing object.
        EiFile_Mark(file, &made.mark);
        TVxUns32 size;
        bool ok = EiMetafileObject_ReadType(&made.header, file) && EiMetafileObject_BeginRead(&size, file);
        if (ok && (iIs(made.header, kEiTypeContainer) || iIs(made.header, kEiTypeBeginGroup))) {
            if (!EiMetafileObject_HasMoreData(file)) {
                EiWarning_Post(kVxWarningListCountWrong, "Empty container");
                EiMetafileObject_ReleaseHeader(&made.header);
                if (EiMetafileObject_EndRead(file))
                    continue;
                EiFile_Rewind(file, made.mark);
                return nullptr;
            }
            // The record takes the container's label with the root's class.
            const bool beginGroup = made.header.type == kEiTypeBeginGroup;
            // Moved out of the header so that releasing the header does not release it too. It
            // goes back in once the root's header has been read, in place of the root's own label.
            EiFilePointer* label = made.header.label;
            made.header.label = nullptr;
            EiMetafileObject_ReleaseHeader(&made.header);
            // From here on size is reused for the root object. The container's size is kept as
            // non-zero because the other methods test it to learn whether there is a container.
            made.containerSize = size != 0 ? size : 1;
            ok = EiMetafileObject_ReadType(&made.header, file) && EiMetafileObject_BeginRead(&size, file);
            EiFilePointer_Release(made.header.label);
            made.header.label = label;
            // A BeginGroup around anything but a group class does not set this, and its root is
            // then read like that of a plain container.
            made.opensGroup = beginGroup && EiClass_IsGroup(made.header.theClass);
        }
        made.objectSize = size;
        EiReadRecord* record = ok ? iPush(reader, made) : nullptr;
        // Reached when reading the header failed or the record could not be pushed. Either way the
        // header is still owned here and the file goes back to where this object began.
        if (record == nullptr) {
            EiMetafileObject_ReleaseHeader(&made.header);
            EiFile_Rewind(file, made.mark);
        }
        return record;
    }
}

// The next header, passing over junk and, with the flag, tables of contents.
EiReadRecord* iPeek(TVxFileObject file, EiReaderState* reader, TVxUns32 flags) {
    for (;;) {
        EiReadRecord* record = iNextHeader(file, reader);
        // With kEiReadOne the next header is given whatever it is, junk and tables of contents
        // included. The caller then deals with them, as iReadNext does.
        if (record == nullptr || (flags & kEiReadOne))
            return record;
        const bool passOver = iIs(record->header, kEiTypeJunk) ||
                              ((flags & kEiReadSkipTableOfContents) && iIsTableOfContents(record->header));
        if (!passOver)
            return record;
        if (!iEndObject(file, reader))
            return nullptr;
    }
}

// State 1: the object's own data, read by its class.
TVxStatus iReadData(TVxFileObject file, EiReadRecord* record) {
    // Set before the class runs, because its calls to EiFile_IsEndOfData and
    // EiFile_IsEndOfContainer go by this state.
    record->state = kReadingData;
    const EiObjectHeader& header = record->header;
    Object* made = nullptr;
    if (iIs(header, kEiTypeEndGroup)) {
        made = EiEndGroup_New();
        if (made == nullptr)
            return 0;
    } else if (!header.unknown && header.theClass != nullptr &&
               EiClassIO_CanRead(header.theClass, iVersion(file))) {
        // Element data has no object of its own: the class reads it into the parent's object, and
        // this record's object stays empty. If there is no parent object, the data is kept as an
        // unknown object.
        if (header.theClass->notSharedInMetafile) {
            Object* parent = record->parent != nullptr ? record->parent->object : nullptr;
            EiFileMark data;
            if (parent != nullptr) {
                // The class may have read part of the data before asking for it to be kept as
                // unknown, so the position is marked and restored for EiUnknown_ReadData to start
                // at the beginning.
                EiFile_Mark(file, &data);
                const TVxStatus status = EiClassIO_CallReadData(header.theClass, parent, file);
                if (status != kEiReadDataKeepAsUnknown)
                    return status;
                if (!EiFile_Rewind(file, data))
                    return 0;
            }
            made = EiUnknown_ReadData(file, header, parent == nullptr);
        } else {
            made = EiClassIO_CallRead(header.theClass, file);
        }
        if (made == nullptr)
            return 0;
    } else {
        // An object no class of this library reads is kept as it stands.
        made = EiUnknown_ReadData(file, header);
        if (made == nullptr)
            return 0;
    }
    // The class may already have stored its root in the record through EiFile_IsEndOfContainer.
    // That reference is let go here and the one the class returned takes its place.
    iReplaceObject(record, made);
    return 1;
}

// Attaches a child to the enclosing record: to its open group when the
// group takes it, else to its object through the attach methods.
TVxStatus iAttach(TVxFileObject file, EiReadRecord* record, Object* child, bool fallback, bool* attached) {
    *attached = false;
    // The caller keeps its own reference to the child in every case. With fallback off, a child
    // that nothing takes is reported as success with attached false, and iReadNext hands it to its
    // caller. The callers that pass fallback ignore attached.
    if (const iGroupRecord* open = iGroupTop(record->groups)) {
        if (open->group != nullptr) {
            // Asking whether the group takes the child can post an error. A refusal is an ordinary
            // answer here, so the error channel is put back as it was.
            const EiErrorChannelSnapshot errors = EiErrorManager_Save(kEiErrorChannelError);
            if (EiGroup_CanAddObject(open->group, child)) {
                *attached = true;
                return EiGroup_AddObject(open->group, child) != nullptr;
            }
            EiErrorManager_Restore(kEiErrorChannelError, errors);
        }
        if (!fallback)
            return 1;
    }
    // Happens for element data, and while a class reads children without having given its root.
    // This counts as success, with the child unattached.
    if (record->object == nullptr)
        return 1;
    if (EiClassIO_Attach(child, record->object, iVersion(file))) {
        *attached = true;
        return 1;
    }
    return !fallback || EiUnknown_Attach(child, record->object);
}

// Closes the innermost open group of a stack, as an EndGroup does. The
// caller's slot holds the EndGroup object read, or none.
TVxStatus iCloseGroup(EiReaderState* reader, iGroupStack& stack, Object** slot) {
    iGroupRecord* top = iGroupTop(stack);
    // Nothing is closed, and the slot keeps the EndGroup object, which the caller then receives
    // like any other object.
    if (top == nullptr) {
        EiWarning_Post(kVxWarningUnbalancedGroups, "EndGroup without BeginGroup");
        return 1;
    }
    if (top->group != nullptr) {
        if (!EiObjectClass_IsType(top->group->theClass, kVxShapeTypeGroup))
            return 0;
        // Called while the stack still holds its reference, so the group is alive and
        // EiFile_IsGathering still finds it.
        if (TVxXGroupEndReadMethod endRead = EiGroup_GetMethods(top->group)->endRead)
            endRead(top->group);
    }
    Object* closed = iGroupPop(reader, stack);
    // The caller was given the group when it opened, so the stack's reference is just let go. The
    // slot keeps the EndGroup, which tells the caller that the group has ended.
    if (reader->groupModeInForce == kVxReadGroupOneByOne) {
        if (closed != nullptr)
            EiObject_Dispose(closed);
        return 1;
    }
    // An enclosing record that holds no group cannot take the closed one. The code then goes on as
    // for an outermost group and puts it in the slot.
    if (const iGroupRecord* enclosing = iGroupTop(stack);
        enclosing != nullptr && enclosing->group != nullptr) {
        if (closed == nullptr)
            return 1;
        if (slot != nullptr && *slot != nullptr) {
            EiObject_Dispose(*slot);
            *slot = nullptr;
        }
        // The inner group was read whole inside one read one by one, for instance after
        // EiFile_SetReadInGroup was called between the two. It goes to the caller complete, and
        // the objects after it come one by one again.
        if (enclosing->readInGroup == kVxReadGroupOneByOne) {
            if (slot != nullptr)
                *slot = closed;
            else
                EiObject_Dispose(closed);
            reader->groupModeInForce = kVxReadGroupOneByOne;
            return 1;
        }
        // A group the enclosing group refuses is left out, as other objects are.
        const EiErrorChannelSnapshot errors = EiErrorManager_Save(kEiErrorChannelError);
        TVxStatus added = EiGroup_AddObject(enclosing->group, closed) != nullptr;
        // A refusal by the group becomes a warning; any other failure to add is passed on as an
        // error.
        if (!added && EiError_Get() == kVxErrorGroupRejectsObject) {
            EiErrorManager_Restore(kEiErrorChannelError, errors);
            EiWarning_Post(kVxWarningPutInSetNotGroup, "Could not add to group; put in set");
            added = 1;
        }
        EiObject_Dispose(closed);
        return added;
    }
    // An outermost group: it replaces the EndGroup in the slot, so the caller sees the finished
    // group and not the mark that closed it. Without a slot, as from EiFile_SkipNext, the group is
    // let go.
    if (slot != nullptr && closed != nullptr) {
        if (*slot != nullptr)
            EiObject_Dispose(*slot);
        *slot = closed;
    } else if (closed != nullptr) {
        EiObject_Dispose(closed);
    }
    return 1;
}

TVxStatus iReadNext(TVxFileObject file, TVxUns32 flags, Object** result);

// After an object's data: its children, the groups they left open, then the
// end of the object. A new reference to the object goes to the caller.
TVxStatus iFinish(TVxFileObject file, EiReaderState* reader, EiReadRecord* record, Object** out) {
    *out = nullptr;
    TVxStatus ok = 1;
    if (!iIs(record->header, kEiTypeEndGroup)) {
        while (!iEndOfContainer(file, record, nullptr)) {
            Object* child = nullptr;
            // kEiReadOne makes this return after a single object. A null child with success is
            // normal: it was junk, a skipped table of contents, or already attached by iReadNext.
            if (!iReadNext(file, kEiReadOne | kEiReadSkipTableOfContents, &child)) {
                ok = 0;
                break;
            }
            if (child != nullptr) {
                bool attached;
                // Here fallback is on. No caller is left to receive a child that neither an open
                // group nor the attach methods took, so it is kept with the object as unknown data
                // where possible.
                ok = iAttach(file, record, child, true, &attached);
                EiObject_Dispose(child);
                if (!ok)
                    break;
            }
        }
        // Groups whose EndGroup did not come before the container's end are closed innermost
        // first. An inner one normally goes into the group around it and leaves closed empty; the
        // outermost is then attached to the object.
        while (record->groups.count > 0) {
            Object* closed = nullptr;
            if (!iCloseGroup(reader, record->groups, &closed)) {
                ok = 0;
                break;
            }
            if (closed == nullptr)
                continue;
            bool attached = false;
            if (reader->groupModeInForce != kVxReadGroupOneByOne &&
                !iAttach(file, record, closed, true, &attached))
                ok = 0;
            EiObject_Dispose(closed);
            if (!ok)
                break;
        }
    }
    // Done before iEndObject, which frees the header, the mark and the record's reference. It is
    // done even if a child failed, so when iRecover accepts the error the object itself still
    // reaches the caller.
    if (record->object != nullptr) {
        *out = EiShared_GetReference(record->object);
        EiToc_RecordRead(file, record->header, record->mark.position, record->object);
    }
    if (!iEndObject(file, reader))
        ok = 0;
    return ok;
}

// The errors after which a damaged object is skipped and reading goes on.
bool iRecoverable(TVxError error) {
    // The range test depends on the numeric order of the error codes: a code added between these
    // two becomes recoverable. kVxErrorNone covers a step that failed without posting an error.
    return error == kVxErrorNone || (error >= kVxErrorTextParse && error <= kVxErrorUnresolvableReference) ||
           error == kVxErrorContainerEndNotTested || error == kVxErrorReadBeyondObjectData ||
           error == kVxErrorGroupsStillOpen;
}

// After a failed step: a damaged object is passed over with warning -28290
// when the error allows it, what is left of it skipped.
bool iRecover(TVxFileObject file, EiReaderState* reader, bool dataFailed) {
    if (!iRecoverable(EiError_Get()) || (dataFailed && EiFile_Private(file)->cancelled))
        return false;
    // When the data failed, the record is still on top and is ended here. When iFinish failed, it
    // has already popped the record, and ending again would drop the enclosing object.
    if (dataFailed && !iEndObject(file, reader))
        return false;
    EiError_Clear();
    EiWarning_Post(kVxWarningUnexpectedObjectSkipped, "Skipped for safety");
    return true;
}

// Adds an object read while a group read whole is open to that group.
TVxStatus iAddToOpenGroup(TVxFileObject file, EiReadRecord* enclosing, iGroupRecord* open, Object* object) {
    bool added = false;
    // A record without a group sends the object on to the enclosing object. At top level there is
    // none, and the object is simply let go by iReadNext.
    if (open->group != nullptr) {
        const EiErrorChannelSnapshot errors = EiErrorManager_Save(kEiErrorChannelError);
        if (EiGroup_CanAddObject(open->group, object)) {
            if (EiGroup_AddObject(open->group, object) == nullptr)
                return 0;
            added = true;
        } else if (EiError_Get() == kVxErrorGroupRejectsObject) {
            EiErrorManager_Restore(kEiErrorChannelError, errors);
            // The refused object stays with the group as unknown data. One that is not shared is
            // left out, and both cases give the same warning.
            if (iIsShared(object) && !EiUnknown_Attach(object, open->group))
                return 0;
            added = true;
            EiWarning_Post(kVxWarningPutInSetNotGroup, "Could not add to group; put in set");
        }
    }
    bool attached;
    // Reached for a record without a group, or when the group said no for a reason other than
    // refusing this object.
    if (!added && enclosing != nullptr && !iAttach(file, enclosing, object, true, &attached))
        return 0;
    return 1;
}

TVxStatus iReadNext(TVxFileObject file, TVxUns32 flags, Object** result) {
    *result = nullptr;
    EiReaderState* reader = iReaderOrPost(file);
    if (reader == nullptr)
        return 0;
    TVxFileData* data = EiFile_Private(file);
    const EiReadRecord* first = iTop(reader);
    // A header peeked at earlier is counted as this call's own. With 3 records and a peeked one on
    // top, entryDepth is 2, so a failure removes the peeked record as well and leaves the
    // enclosing ones alone.
    const bool peeked = first != nullptr && first->state == kHeaderRead;
    const bool atTop = first == nullptr || (peeked && first->parent == nullptr);
    const TVxUns32 entryDepth = reader->recordCount - (peeked ? 1 : 0);
    Object* held = nullptr;
    for (;;) {
        EiReadRecord* record = iPeek(file, reader, flags);
        if (record == nullptr)
            break;
        // Copied because the record is popped before the mark is needed to open a group.
        const EiFileMark mark = record->mark;
        bool ok;
        // iPeek lets junk through only with kEiReadOne. Skipping it then gives success with no
        // object.
        if (iIs(record->header, kEiTypeJunk)) {
            ok = EiFile_SkipNext(file, 0);
        } else {
            Object* known = nullptr;
            bool opensGroup = false;
            if (EiToc_Recognise(file, record->header, mark.position, &known)) {
                // Read before through a reference: the object held stands for it.
                held = known;
                // Skipping with no flags also passes over the members of a group up to its
                // EndGroup. They are already in the object held, which is why opensGroup stays
                // false here.
                ok = EiFile_SkipNext(file, 0);
                if (!ok && !iRecover(file, reader, false))
                    break;
            } else {
                ok = iReadData(file, record);
                const bool dataFailed = !ok;
                // Read after iReadData, since the class may set it through
                // EiFile_BeginGroupObject, and before iFinish, which frees the record.
                opensGroup = record->opensGroup;
                if (ok)
                    ok = iFinish(file, reader, record, &held);
                if (!ok && !iRecover(file, reader, dataFailed))
                    break;
                if (held != nullptr && iIsShared(held) && !iIsEndGroup(held)) {
                    EiEditTracking* tracking;
                    if (!EiShared_GetEditTracking(held, &tracking))
                        break;
                    // Taken once the children have been read, so the index noted is the one the
                    // object has when reading is done.
                    tracking->recordedEditIndex = TVxInt32(EiShared_GetData(held)->editIndex);
                }
            }
            ok = 1;
            // The record of the object just read is gone by now, so the top is the object that
            // encloses it, or null at top level.
            EiReadRecord* enclosing = iTop(reader);
            iGroupStack& stack = iStackOf(reader, enclosing);
            if (opensGroup) {
                // Only a group collects what follows; a BeginGroup around an
                // object of another class (one of an unknown class, say) opens
                // a group that collects nothing.
                Object* group = held != nullptr && EiObject_IsType(held, kVxShapeTypeGroup)
                                    ? EiShared_GetReference(held)
                                    : nullptr;
                // The stack gets a reference of its own, apart from the one in held, so a group
                // read one by one can be given to the caller while it is still open.
                if (!iGroupPush(reader, stack, group, mark)) {
                    if (group != nullptr)
                        EiObject_Dispose(group);
                    break;
                }
                reader->groupModeInForce = reader->readInGroup;
                // Reading whole, the caller gets nothing until the group closes. Its reference is
                // dropped and kEiReadOne cleared, so the loop goes on through the members to the
                // EndGroup. In the other mode the still empty group is returned now.
                if (reader->readInGroup == kVxReadGroupWhole) {
                    if (held != nullptr)
                        EiObject_Dispose(held);
                    held = nullptr;
                    flags &= ~kEiReadOne;
                }
            } else if (iIsEndGroup(held)) {
                if (!iCloseGroup(reader, stack, &held))
                    break;
            } else if (held != nullptr && stack.count > 0) {
                // Objects of the EiType_GetClass class are not gathered: they go to the caller
                // even in the middle of a group read whole. So do the members of a group read one
                // by one.
                if (reader->groupModeInForce == kVxReadGroupWhole && held->theClass != EiType_GetClass()) {
                    const TVxStatus added = iAddToOpenGroup(file, enclosing, iGroupTop(stack), held);
                    EiObject_Dispose(held);
                    held = nullptr;
                    if (!added)
                        break;
                }
            } else if (held != nullptr) {
                if ((flags & kEiReadSkipTableOfContents) && held->theClass == EiTableOfContents_GetClass()) {
                    EiObject_Dispose(held);
                    held = nullptr;
                } else if (enclosing != nullptr) {
                    bool attached;
                    // No fallback here: a child that the enclosing object does not adopt stays in
                    // held and goes to the caller, which may be the class's own read method.
                    if (!iAttach(file, enclosing, held, false, &attached))
                        break;
                    if (attached) {
                        EiObject_Dispose(held);
                        held = nullptr;
                    }
                }
            }
        }
        if (!ok)
            break;
        // The result may be null, with success, when the object was junk or was attached to the
        // enclosing object.
        if (flags & kEiReadOne) {
            *result = held;
            return 1;
        }
        EiReadRecord* enclosing = iTop(reader);
        if (enclosing != nullptr) {
            if (held != nullptr) {
                *result = held;
                return 1;
            }
            // Nothing to return and no more children: the call succeeds with a null result.
            // Otherwise the loop reads the next child.
            if (iEndOfContainer(file, enclosing, nullptr)) {
                if (enclosing->groups.count > 0) {
                    EiError_Post(kVxErrorGroupsStillOpen, "There are still groups around!");
                    // Closes groups until one comes out as a result or none are left. The error
                    // stays posted although the call succeeds, so a caller must look at the error
                    // as well as the status.
                    while (enclosing->groups.count > 0 && *result == nullptr)
                        if (!iCloseGroup(reader, enclosing->groups, result))
                            break;
                }
                return 1;
            }
            continue;
        }
        if (held != nullptr) {
            *result = held;
            return 1;
        }
    }
    // Failure: what was read is let go; the records this call entered go, and
    // at top level every open group too, back to where reading stood.
    if (held != nullptr)
        EiObject_Dispose(held);
    // After a cancel nothing is unwound: records and groups stay until the reader state is freed.
    if (data->cancelled) {
        if (EiWarning_Get() == kVxWarningUnexpectedObjectSkipped)
            EiWarning_Clear();
        return 0;
    }
    // Inside an object, the records that were there at entry belong to callers still at work on
    // them, so they are kept. At top level nothing is kept.
    const TVxUns32 keep = atTop ? 0 : entryDepth;
    // Innermost first, so each rewind goes further back and the last one leaves the file at the
    // start of the outermost record removed.
    while (reader->recordCount > keep)
        iAbort(file, reader);
    if (atTop) {
        while (reader->topGroups.count > 0) {
            // Copied before the pop frees the record. The last rewind leaves the storage at the
            // start of the outermost open group.
            const EiFileMark at = iGroupTop(reader->topGroups)->mark;
            if (Object* group = iGroupPop(reader, reader->topGroups))
                EiObject_Dispose(group);
            EiFile_Rewind(file, at);
        }
        reader->stuck = kVxTrue;
        // The position after unwinding is where the next read would start and fail again;
        // EiFile_IsStuck compares against it.
        EiStorage_Tell(data->storage, &reader->stuckAt);
    }
    return 0;
}

} // namespace

TVxStatus EiReader_New(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    // Cleared memory gives empty stacks, no next state and stuck unset, so just the record pool
    // needs making.
    auto* reader = static_cast<EiReaderState*>(EiMem_AllocateClear(sizeof(EiReaderState)));
    if (reader == nullptr)
        return 0;
    reader->records = EiPool_NewSized(8, sizeof(EiReadRecord));
    if (reader->records == nullptr) {
        EiMem_Free(reader);
        return 0;
    }
    data->reader = reader;
    return 1;
}

namespace {

// The records go before the pool that holds them. The state must already be unlinked from the
// file, as both callers do first.
void iReaderFree(EiReaderState* reader) {
    while (reader->recordCount > 0)
        iPopFree(reader);
    iGroupStackFree(reader, reader->topGroups);
    EiPool_Delete(reader->records, nullptr);
    EiMem_Free(reader);
}

} // namespace

void EiReader_Delete(TVxFileData* data) {
    // Frees the whole chain, including states pushed to read elsewhere and not popped, as may be
    // left after a cancelled read.
    while (EiReaderState* reader = data->reader) {
        data->reader = reader->next;
        iReaderFree(reader);
    }
}

namespace {

bool iGathers(const iGroupStack& stack, const Object* group) {
    for (const iGroupRecord* open = iGroupTop(stack); open != nullptr; open = open->below)
        if (open->group == group)
            return true;
    return false;
}

} // namespace

TVxBoolean EiFile_IsGathering(TVxFileObject file, const Object* group) {
    if (group == nullptr)
        return kVxFalse;
    // States further down the chain are searched too: a reference followed from inside a group
    // leads to a new state while the group stays open in the one below.
    for (const EiReaderState* reader = EiFile_Private(file)->reader; reader != nullptr;
         reader = reader->next) {
        if (iGathers(reader->topGroups, group))
            return kVxTrue;
        for (const EiReadRecord* record = iTop(reader); record != nullptr; record = record->parent)
            if (iGathers(record->groups, group))
                return kVxTrue;
    }
    return kVxFalse;
}

// Tells whether a location names an object that is still on some record stack, in any state of the
// chain; such an object is not finished yet.
TVxBoolean EiFile_IsBeingRead(TVxFileObject file, const EiFilePointer* location) {
    const TVxFileData* data = EiFile_Private(file);
    if (location == nullptr)
        return kVxFalse;
    const bool text = data->form == kVxFileForm_Text;
    if (text && location->name == nullptr)
        return kVxFalse;
    for (const EiReaderState* reader = data->reader; reader != nullptr; reader = reader->next)
        for (const EiReadRecord* record = iTop(reader); record != nullptr; record = record->parent) {
            const EiFilePointer* label = record->header.label;
            // Text files are matched by label name, other forms by position. The position is that
            // of the container when there is one, since the mark is taken before the container's
            // header.
            if (text ? label != nullptr && label->name != nullptr &&
                           std::strcmp(label->name, location->name) == 0
                     : location->kind == kEiFilePointerLocated && record->mark.position == location->position)
                return kVxTrue;
        }
    return kVxFalse;
}

// The position of the storage is not saved here, so a caller that moves it must bring it back
// itself.
TVxStatus EiFile_PushReadState(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    EiReaderState* below = data->reader;
    if (below == nullptr) {
        EiError_Post(kVxErrorNotInReadMethod, "No read state in file");
        return 0;
    }
    // EiReader_New writes the new state into this field, so the old one is held in below and put
    // back if that fails.
    data->reader = nullptr;
    if (!EiReader_New(file)) {
        data->reader = below;
        return 0;
    }
    EiReaderState* reader = data->reader;
    reader->next = below;
    reader->savedBytesLeft = data->bytesLeft;
    reader->savedTextDepth = data->textDepth;
    reader->savedCountDepth = data->savedCountDepth;
    // The limit of the object being read does not apply elsewhere in the file, so it is lifted to
    // the largest value until EiFile_PopReadState restores it.
    data->bytesLeft = 0xFFFFFFFFu;
    return 1;
}

void EiFile_PopReadState(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    EiReaderState* reader = data->reader;
    // The base state, which has nothing below it, is not popped this way; EiReader_Delete frees
    // it.
    if (reader == nullptr || reader->next == nullptr)
        return;
    data->reader = reader->next;
    data->bytesLeft = reader->savedBytesLeft;
    data->textDepth = reader->savedTextDepth;
    // Drops the counts pushed since the matching push, such as those of objects left half read
    // when reading elsewhere failed.
    EiFile_PopCountsTo(data, reader->savedCountDepth);
    iReaderFree(reader);
}

TVxStatus EiFile_ReadNext(TVxFileObject file, TVxUns32 flags, Object** result) {
    EiFileBusy busy(file);
    return iReadNext(file, flags, result);
}

TVxObjectType EiFile_PeekType(TVxFileObject file, TVxBoolean skipTableOfContents) {
    EiFileBusy busy(file);
    EiReaderState* reader = iReaderOrPost(file);
    if (reader == nullptr)
        return 0;
    // The header stays on the stack in state 0, so the next read or skip takes up this same
    // object.
    const EiReadRecord* record =
        iPeek(file, reader, skipTableOfContents ? TVxUns32(kEiReadSkipTableOfContents) : 0u);
    if (record == nullptr)
        return 0;
    const EiObjectHeader& header = record->header;
    if (!header.unknown && header.theClass != nullptr)
        return EiObjectClass_GetLeafType(header.theClass);
    return EiFile_Private(file)->form == kVxFileForm_Text ? kUnknownTextType : header.type;
}

// Skips one object, or a whole group when the object opens one. With kEiSkipRaw, groups are
// ignored and exactly one object goes.
TVxStatus EiFile_SkipNext(TVxFileObject file, TVxUns32 flags) {
    EiFileBusy busy(file);
    EiReaderState* reader = iReaderOrPost(file);
    if (reader == nullptr)
        return 0;
    // Groups opened during this skip and not yet ended. For a group, one member and its EndGroup
    // it goes 1, 1, 0 and the loop stops after the third object.
    TVxInt32 open = 0;
    bool closed = true;
    do {
        EiReadRecord* record = iNextHeader(file, reader);
        if (record == nullptr)
            return 0;
        if (!(flags & kEiSkipRaw)) {
            if (record->opensGroup) {
                ++open;
            } else if (iIs(record->header, kEiTypeEndGroup)) {
                if (open == 0) {
                    EiWarning_Post(kVxWarningUnbalancedGroups, "Skipping end group object");
                    // This EndGroup belongs to a group opened by earlier reading, so that group is
                    // closed just as reading would close it. The stack is the parent's, because
                    // the EndGroup's own record is on top.
                    if (!iCloseGroup(reader, iStackOf(reader, record->parent), nullptr))
                        closed = false;
                } else {
                    --open;
                }
            }
        }
        if (!iEndObject(file, reader))
            return 0;
    } while (open > 0);
    return closed;
}

TVxBoolean EiFile_IsEndOfData(TVxFileObject file) {
    EiReaderState* reader = iReaderOrPost(file);
    if (reader == nullptr)
        return 1;
    const EiReadRecord* record = iTop(reader);
    if (record == nullptr) {
        EiError_Post(kVxErrorNotInReadMethod, "_IsEndOfData: Not in a read method");
        return 1;
    }
    // In the later states the object's own data has been closed, and what is left in the container
    // is children, not data.
    if (record->state == kHeaderRead || record->state == kReadingData)
        return !EiMetafileObject_HasMoreData(file);
    return 1;
}

// Called by a class after reading its own data. With a root, children that belong to the root are
// read and attached here, and 0 means that the next child, already peeked at, is for the caller to
// read.
TVxBoolean EiFile_IsEndOfContainer(TVxFileObject file, Object* root) {
    EiFileBusy busy(file);
    EiReaderState* reader = iReaderOrPost(file);
    EiReadRecord* record = reader != nullptr ? iTop(reader) : nullptr;
    if (record == nullptr) {
        EiError_Post(kVxErrorNotInReadMethod, "_IsEndOfContainer: Not in a read method");
        return 1;
    }
    if (root == nullptr)
        return iEndOfContainer(file, record, nullptr);
    // Passing the root puts it in the record, so the children read below can be attached to it.
    if (iEndOfContainer(file, record, root))
        return 1;
    // Children that the root's class adopts (or that attach themselves, as
    // the unknown objects of a binary file do), and element data, are read
    // here; the first other child is left for the caller.
    for (;;) {
        const EiReadRecord* child = iPeek(file, reader, kEiReadSkipTableOfContents);
        if (child == nullptr)
            return 1;
        const ObjectClass* childClass = child->header.unknown ? nullptr : child->header.theClass;
        // An EndGroup, or a shared class the root has no attach method for, is left to the caller.
        // Unknown objects and element data are read here.
        if (iIs(child->header, kEiTypeEndGroup) ||
            (childClass != nullptr && !childClass->notSharedInMetafile &&
             !EiClassIO_HasAttachMethod(root->theClass, childClass, iVersion(file))))
            return 0;
        Object* read = nullptr;
        if (!iReadNext(file, kEiReadOne, &read))
            return 1;
        // A child returned unattached is let go, since this method has no way to hand it on.
        if (read != nullptr)
            EiObject_Dispose(read);
        if (iEndOfContainer(file, record, nullptr))
            return 1;
    }
}

// Children the root adopts are attached on the way; the others are read and let go.
TVxStatus EiFile_SkipToEndOfContainer(TVxFileObject file, Object* root) {
    while (!EiFile_IsEndOfContainer(file, root)) {
        Object* read = nullptr;
        if (!EiFile_ReadNext(file, kEiReadSkipTableOfContents, &read))
            return 0;
        if (read != nullptr)
            EiObject_Dispose(read);
    }
    return 1;
}

ObjectClass* EiFile_GetReadClass(TVxFileObject file) {
    const EiReaderState* reader = iReader(file);
    const EiReadRecord* record = reader != nullptr ? iTop(reader) : nullptr;
    return record != nullptr ? record->header.theClass : nullptr;
}

// For a group class to call while reading, when no BeginGroup came before it. iReadNext looks at
// the flag after the data is read, and then opens the group as if there had been one.
void EiFile_BeginGroupObject(TVxFileObject file) {
    EiReaderState* reader = iReader(file);
    EiReadRecord* record = reader != nullptr ? iTop(reader) : nullptr;
    if (record == nullptr || record->opensGroup)
        return;
    EiWarning_Post(kVxWarningListCountMismatch, "No begin group around a group object in metafile");
    record->opensGroup = kVxTrue;
}

// Reads the next object as element data directly into the given object, which need not be the one
// in the parent record. Junk is skipped and counts as success.
TVxStatus EiFile_ReadElementInto(Object* object, TVxFileObject file) {
    EiFileBusy busy(file);
    EiReaderState* reader = iReaderOrPost(file);
    if (reader == nullptr)
        return 0;
    const EiReadRecord* first = iTop(reader);
    const TVxUns32 entryDepth =
        reader->recordCount - (first != nullptr && first->state == kHeaderRead ? 1 : 0);
    EiReadRecord* record = iPeek(file, reader, kEiReadOne | kEiReadSkipTableOfContents);
    if (record == nullptr)
        return 0;
    if (iIs(record->header, kEiTypeJunk))
        return EiFile_SkipNext(file, 0);
    record->state = kReadingData;
    ObjectClass* elementClass = record->header.unknown ? nullptr : record->header.theClass;
    TVxStatus ok = 1;
    // An object that is no readable element does not fail the call: its data is left unread and
    // iFinish ends it.
    if (elementClass != nullptr && elementClass->notSharedInMetafile &&
        EiClassIO_CanRead(elementClass, iVersion(file)))
        ok = EiClassIO_CallReadData(elementClass, object, file);
    const bool dataFailed = !ok;
    Object* out = nullptr;
    // The record has no object, so children found here are read and let go.
    if (ok)
        ok = iFinish(file, reader, record, &out);
    if (out != nullptr)
        EiObject_Dispose(out);
    if (ok || iRecover(file, reader, dataFailed))
        return 1;
    if (!EiFile_Private(file)->cancelled) {
        // After an error that cannot be passed over, the peeked header goes too, and the file is
        // back before the element.
        while (reader->recordCount > entryDepth)
            iAbort(file, reader);
    }
    return 0;
}

// Applies to groups opened later; one already open keeps the mode it was opened with.
// kVxReadGroupKeep leaves the setting alone.
TVxStatus EiFile_SetReadInGroup(TVxFileObject file, TVxUns32 state) {
    EiReaderState* reader = iReaderOrPost(file);
    if (reader == nullptr)
        return 0;
    if (state != kVxReadGroupKeep)
        reader->readInGroup = state;
    return 1;
}

// Bit 2 is added to the mode while a top-level group is open, so a mode of 1 is then reported as
// 3. Groups open inside an object do not count.
TVxStatus EiFile_GetReadInGroup(TVxFileObject file, TVxUns32* state) {
    const EiReaderState* reader = iReaderOrPost(file);
    if (reader == nullptr)
        return 0;
    *state = reader->readInGroup | (reader->topGroups.count > 0 ? 2u : 0u);
    return 1;
}

// The flag stays set once a top-level read has failed, so the position decides: after the storage
// is moved elsewhere the answer is no.
TVxBoolean EiFile_IsStuck(TVxFileObject file) {
    const EiReaderState* reader = iReader(file);
    if (reader == nullptr || !reader->stuck)
        return 0;
    const EiReadRecord* top = iTop(reader);
    TVxUns32 position;
    // A peeked header has already moved the storage on, so the start of its object is compared
    // instead.
    if (top != nullptr)
        position = top->mark.position;
    else
        EiStorage_Tell(EiFile_Private(file)->storage, &position);
    return position == reader->stuckAt;
}
