// The File object: opening for reading or writing, closing, cancelling,
// the idle check that the storage runs after each transfer, the write pass
// of the writing renderer, and the exported VxFile_ interface.
#include "lib3d/metafile/File.h"
#include "lib3d/metafile/Framing.h"
#include "lib3d/metafile/LocalTypes.h"
#include "lib3d/metafile/MetafileClasses.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Reader.h"
#include "lib3d/metafile/Storage.h"
#include "lib3d/metafile/TableOfContents.h"
#include "lib3d/metafile/Writer.h"

namespace {

// Moves a File between closed, open and cancelled, with its state in the TVxFileData that
// EiFile_Private finds through this class. An open builds the reader or writer, the header and the
// table of contents, and sets the open flag last. A cancel marks the File and drops that state, at
// once or when the outermost EiFileBusy ends, but the File still has to be closed. The exports
// check handle and class in iFileCall, then use the Ei functions. The class stays null until
// EiFile_RegisterClasses has run, so that comes before the first EiFile_New.
ObjectClass* iFileClass = nullptr;

// What each open starts from, in both directions.
void iResetCounts(TVxFileData* data) {
    // All ones lets EiFile_Take accept values that belong to no object.
    data->bytesLeft = 0xFFFFFFFFu;
    // An earlier session may have ended inside nested objects, and its saved counts must not be
    // restored into this one.
    EiFile_PopCountsTo(data, 0);
    data->textDepth = 0;
    data->indentation = 0;
    data->atLineStart = 1;
    // Needs a storage, which both opens have checked through iNeedStorage.
    data->newline = EiStorage_ClassData(data->storage)->newline;
}

// The reader or writer state, the header and the file-local types go.
void iDiscardState(TVxFileData* data) {
    // Runs again when a cancelled File is closed, so it must stay harmless on state that is
    // already gone.
    EiReader_Delete(data);
    EiWriter_Delete(data);
    EiToc_Free(data);
    Ei3DMetafile_FreeHeader(data);
}

TVxStatus iFile_New(TVxObject, void* privateData, const void*) {
    auto* data = static_cast<TVxFileData*>(privateData);
    *data = TVxFileData{};
    data->bytesLeft = 0xFFFFFFFFu;
    data->atLineStart = 1;
    data->newline = 10;
    data->form = kVxFileForm_BinaryLittle;
    data->savedCounts = EiPool_NewSized(16, sizeof(TVxUns32));
    return data->savedCounts != nullptr;
}

TVxStatus iFile_Close(TVxFileObject file);

void iFile_Delete(TVxObject file, void* privateData) {
    auto* data = static_cast<TVxFileData*>(privateData);
    // The close comes first because it still needs the writer, the storage and the local types
    // that the lines below release.
    if (data->open)
        iFile_Close(file);
    iDiscardState(data);
    EiLocalType_FreeAll(data);
    if (data->storage != nullptr) {
        // iFile_Close attaches the storage again when it ends, so the File has to be detached here
        // before its reference is given up.
        EiStorage_DetachFile(data->storage, file);
        EiObject_Dispose(data->storage);
        data->storage = nullptr;
    }
    EiPool_Delete(data->savedCounts, nullptr);
}

const TVxMethodEntry kFileMethods[] = {
    {VxFourCC("newo"), EiMethod_From(iFile_New)},
    {VxFourCC("dlte"), EiMethod_From(iFile_Delete)},
};

TVxFunctionPointer iFile_MetaHandler(TVxMethodType code) {
    return EiMethodTable_Find(kFileMethods, code);
}

TVxStatus iNeedStorage(const TVxFileData* data) {
    if (data->storage == nullptr) {
        EiError_Post(kVxErrorFileCannotOpen, "ErFile_Open");
        return 0;
    }
    // An open file is refused before anything of it changes.
    if (data->open) {
        EiError_Post(kVxErrorStorageAlreadyOpen, "Storage already open");
        return 0;
    }
    return 1;
}

TVxStatus iFile_OpenRead(TVxFileObject file, TVxUns32* mode) {
    TVxFileData* data = EiFile_Private(file);
    if (!iNeedStorage(data))
        return 0;
    // A cancel lasts until the next open; without this reset EiFile_CheckOpen would go on refusing
    // the File.
    data->cancelled = 0;
    data->inIdleMethod = 0;
    EiLocalType_FreeAll(data);
    iResetCounts(data);
    TVxUns32 found = 0;
    // Each step runs after the one before it has succeeded, and the first failure drops whatever
    // was built so far.
    if (!EiReader_New(file) || !Ei3DMetafile_ReadHeader(file, &found) || !EiToc_Open(file)) {
        iDiscardState(data);
        // The failure may have come before the storage was open, hence the question.
        // iFile_OpenWrite needs none, as it opens the storage itself.
        if (EiStorage_IsOpen(data->storage))
            EiStorage_Abandon(data->storage);
        return 0;
    }
    data->mode = found;
    if (mode != nullptr)
        *mode = found;
    // Set last, so that a failed open leaves the File closed and iNeedStorage lets a later attempt
    // through.
    data->open = 1;
    return 1;
}

TVxStatus iFile_OpenWrite(TVxFileObject file, TVxUns32 mode) {
    TVxFileData* data = EiFile_Private(file);
    if (!iNeedStorage(data))
        return 0;
    TVxUns32 storageMode = kVxStorageMode_Write;
    if (mode & kVxFileModeText)
        storageMode |= kVxStorageMode_Text;
    if (mode & kVxFileModeStream)
        storageMode |= kVxStorageMode_Stream;
    // Comes before any change to the File's state, so a storage that fails to open leaves that
    // state as it was.
    if (!EiStorage_Open(data->storage, storageMode))
        return 0;
    data->cancelled = 0;
    data->inIdleMethod = 0;
    // Writing picks between two forms: text when the mode has kVxFileModeText, else big-endian
    // binary. The form is settled before the writer is made and the header goes out.
    data->form = mode & kVxFileModeText ? kVxFileForm_Text : kVxFileForm_BinaryBig;
    data->mode = mode;
    data->customTypesPending = 0;
    EiLocalType_FreeAll(data);
    data->labelCounter = 0;
    iResetCounts(data);
    if (!EiWriter_New(file) || !Ei3DMetafile_WriteHeader(file) || !EiToc_Open(file)) {
        iDiscardState(data);
        EiStorage_Abandon(data->storage);
        return 0;
    }
    data->open = 1;
    return 1;
}

TVxStatus iFile_Close(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    // The one refusal that leaves the File open. Past this point it ends up closed even when the
    // result is 0. EiFile_Cancel clears the flag, so a cancelled pass does not block the close.
    if (data->inWritePass) {
        EiError_Post(kVxErrorFileClosedInWriteLoop, nullptr);
        return 0;
    }
    TVxStatus status = 1;
    // After a cancel outside any busy call the writer is already gone, and the final flush and
    // tables are skipped.
    if (data->writer != nullptr) {
        // The idle method may cancel during these writes; the guard keeps the writer alive until
        // the block ends.
        EiFileBusy busy(file);
        status = EiWriter_Flush(file) && EiToc_WriteTables(file) && EiToc_ClearWaitingPointers(file);
        // A text file ends with the line end of its last object, not with
        // the indentation of a line that never comes.
        if (status && data->form == kVxFileForm_Text && data->atLineStart)
            status = EiStorage_Seek(data->storage, 1, TVxUns32(-(TVxInt32(data->indentation) + 1)));
    }
    iDiscardState(data);
    EiLocalType_FreeAll(data);
    data->open = 0;
    // The bytes still buffered go out whether or not the file was cancelled:
    // the storage runs no idle check for a file that is closing. A file
    // written ends where its writing ended, whatever its medium held.
    if (data->storage != nullptr) {
        // Detached while the last bytes go out, then attached again, because the File keeps its
        // storage and can be opened once more.
        EiStorage_DetachFile(data->storage, file);
        const TVxStatus ended = EiStorage_EndHere(data->storage);
        // EiStorage_Close is called first in the condition, so the storage is closed even when
        // EiStorage_EndHere failed.
        if (!EiStorage_Close(data->storage) || !ended)
            status = 0;
        EiStorage_AttachFile(data->storage, file);
    }
    return status;
}

} // namespace

EiFileBusy::EiFileBusy(TVxFileObject file) : file(file) {
    // Guards nest: two of them take the count through 1, 2, 1, 0, and the state is dropped at the
    // final 0 if a cancel came in between.
    ++EiFile_Private(file)->busy;
}

// A cancel in the middle of a call leaves the reader or writer state to the
// end of the outermost one.
EiFileBusy::~EiFileBusy() {
    TVxFileData* data = EiFile_Private(file);
    if (--data->busy == 0 && data->cancelled)
        iDiscardState(data);
}

TVxStatus EiFile_RegisterClasses() {
    iFileClass = EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, kVxObjectTypeFile, "File",
                                                       iFile_MetaHandler, nullptr, 0, sizeof(TVxFileData));
    return iFileClass != nullptr;
}

ObjectClass* EiFile_GetClass() {
    return iFileClass;
}

TVxFileObject EiFile_New() {
    return EiObjectHierarchy_NewObject(iFileClass, nullptr);
}

TVxFileData* EiFile_Private(TVxFileObject file) {
    // Makes no class check of its own; the exports have done that in iFileCall.
    return static_cast<TVxFileData*>(EiObject_GetPrivate(file, iFileClass));
}

TVxStatus EiFile_CheckOpen(TVxFileObject file) {
    const TVxFileData* data = EiFile_Private(file);
    // A cancelled File keeps its open flag until it is closed, so the flag alone does not show
    // that it can be used.
    if (!data->open || data->cancelled || data->storage == nullptr) {
        EiError_Post(kVxErrorFileNotOpen, "File not open");
        return 0;
    }
    return 1;
}

TVxStatus EiFile_PushCount(TVxFileData* data, TVxUns32 count) {
    auto* entry = static_cast<TVxUns32*>(EiPool_Push(data->savedCounts));
    if (entry == nullptr)
        return 0;
    *entry = count;
    // Raised after the push has succeeded, so the depth matches the number of entries in the pool.
    ++data->savedCountDepth;
    return 1;
}

bool EiFile_PopCount(TVxFileData* data, TVxUns32* count) {
    // The depth, not the pool, tells whether anything is saved, so EiPool_Top is not asked on an
    // empty pool.
    if (data->savedCountDepth == 0)
        return false;
    *count = *static_cast<TVxUns32*>(EiPool_Top(data->savedCounts));
    EiPool_Pop(data->savedCounts);
    --data->savedCountDepth;
    return true;
}

void EiFile_LeaveObject(TVxFileData* data) {
    TVxUns32 enclosing;
    // The saved count replaces whatever the inner object left over: with 40 saved and 8 unused
    // inside, 40 remain. With nothing saved, bytesLeft stays as it is.
    if (EiFile_PopCount(data, &enclosing))
        data->bytesLeft = enclosing;
}

void EiFile_PopCountsTo(TVxFileData* data, TVxUns32 depth) {
    TVxUns32 count;
    // With three counts saved and a depth of 1, two are dropped. They are discarded and not
    // restored, so bytesLeft does not change.
    while (data->savedCountDepth > depth && EiFile_PopCount(data, &count)) {
    }
}

TVxStatus EiFile_Idle(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    // An idle method may itself use the storage and so come back here; answering 1 at once
    // prevents endless recursion. This test precedes the one for a cancel, which is reported once
    // the method has returned.
    if (data->inIdleMethod)
        return 1;
    if (data->cancelled)
        return 0;
    if (data->idleMethod == nullptr)
        return 1;
    data->inIdleMethod = 1;
    const TVxStatus keepGoing = data->idleMethod(file, data->idleData);
    data->inIdleMethod = 0;
    if (keepGoing == 0)
        EiFile_Cancel(file);
    // Covers both ways to cancel: the method returned 0, or it called VxFile_Cancel itself and
    // returned something else.
    return data->cancelled ? 0 : 1;
}

TVxStatus EiFile_Cancel(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (data->cancelled)
        return 1;
    // Noted before iDiscardState can delete the reader. A cancelled read posts an error, while a
    // cancelled write shows up as status 3 from VxFile_EndWrite.
    const bool reading = data->reader != nullptr;
    data->cancelled = 1;
    // A view that cancels its writing loop ends no pass: the cancel ends it,
    // so that the file can be closed.
    data->inWritePass = 0;
    // Inside a busy call the state is still in use, and the last EiFileBusy to end drops it
    // instead.
    if (data->busy == 0)
        iDiscardState(data);
    if (reading)
        EiError_Post(kVxErrorFileCancelled, "File cancelled");
    return 1;
}

TVxUns32 EiFile_GetVersion(TVxFileObject file) {
    const TVxFileData* data = EiFile_Private(file);
    return data->header != nullptr ? data->header->version : 0;
}

TVxObject EiFile_ReadObject(TVxFileObject file) {
    for (;;) {
        Object* object = nullptr;
        if (!EiFile_ReadNext(file, kEiReadSkipTableOfContents, &object) || object == nullptr)
            return nullptr;
        // Type declarations are objects in the file too, but callers want the next real one, so
        // they are released and reading goes on.
        if (object->theClass != EiType_GetClass())
            return object;
        EiObject_Dispose(object);
    }
}

TVxStatus VxFile_StartWrite(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (data->inWritePass) {
        EiError_Post(kVxErrorWriteLoopInProgress, nullptr);
        return 0;
    }
    // Also refuses a File open for reading, and one whose writer went with a cancel.
    if (data->writer == nullptr) {
        EiError_Post(kVxErrorFileNotOpenForWriting, nullptr);
        return 0;
    }
    data->inWritePass = 1;
    return 1;
}

TVxInt32 VxFile_EndWrite(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    // Tested first because the cancel has already cleared inWritePass; otherwise a cancelled loop
    // would be reported as one that never started.
    if (data->cancelled) {
        data->inIdleMethod = 0;
        data->inWritePass = 0;
        return 3;
    }
    if (!data->inWritePass) {
        EiError_Post(kVxErrorWriteLoopNotStarted, nullptr);
        return 2;
    }
    if (!data->open) {
        EiError_Post(kVxErrorFileNotOpen, "VxFile_EndWrite");
        return 2;
    }
    TVxStatus flushed;
    {
        // The block ends the guard before the flags are looked at, so a cancel during the flush
        // has dropped the writer by then.
        EiFileBusy busy(file);
        flushed = EiWriter_Flush(file);
    }
    data->inWritePass = 0;
    // Goes before the flush result, so that a cancel during the flush gives 3 and not the error
    // status 2.
    if (data->cancelled)
        return 3;
    return flushed ? 0 : 2;
}

// ---------------------------------------------------------------------------
// Exported interface

namespace {

// The body of an export on a File: the entry check, then the handle, then
// the class (-28473 "Invalid Object Class").
template <typename R, typename F> R iFileCall(R failure, TVxFileObject file, F body) {
    EiAPIGuard guard;
    // The class can be asked for once the handle is known to be valid, so the order of the two
    // checks matters.
    if (!guard || !EiObject_CheckHandle(file))
        return failure;
    if (!EiObject_IsType(file, kVxObjectTypeFile)) {
        EiError_Post(kVxErrorInvalidObjectClass, "Invalid Object Class");
        return failure;
    }
    return body();
}

// The type of the next object, reading and releasing the declarations before it.
TVxObjectType iNextType(TVxFileObject file) {
    for (;;) {
        // Peeking leaves an object of any other type unread for the next read. Declarations are
        // consumed, so even a query can move the file forward.
        const TVxObjectType type = EiFile_PeekType(file, kVxTrue);
        if (type != kEiTypeType)
            return type;
        Object* declaration = nullptr;
        if (!EiFile_ReadNext(file, kEiReadSkipTableOfContents, &declaration))
            return 0;
        if (declaration != nullptr)
            EiObject_Dispose(declaration);
    }
}

TVxBoolean iIsEndOfFile(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (!data->open) {
        EiError_Post(kVxErrorFileNotOpen, nullptr);
        return 1;
    }
    if (data->reader == nullptr) {
        // Starts at 1 so that the File counts as ended when the storage cannot answer.
        TVxBoolean atEnd = 1;
        return EiStorage_IsEndOfFile(data->storage, &atEnd) ? atEnd : 1;
    }
    EiFileBusy busy(file);
    if (EiFile_IsStuck(file))
        return 1;
    // Blanks after the last object of a text file are not data. Running off the end while skipping
    // them may post an I/O error, which is cleared because the end is a normal answer here; other
    // errors stay posted.
    if (data->form == kVxFileForm_Text && EiText_SkipBlanks(data->storage) == 0) {
        if (EiError_Get() == kVxErrorStorageIOFailed)
            EiError_Clear();
        return 1;
    }
    // Declarations with nothing after them count as the end, since iNextType reads past them and
    // finds no type.
    if (iNextType(file) != 0)
        return 0;
    if (EiError_Get() == kVxErrorStorageIOFailed)
        EiError_Clear();
    return 1;
}

} // namespace

VX_API TVxFileObject VxFile_New(void) {
    return EiAPI_Guard<TVxFileObject>(nullptr, [] { return EiFile_New(); });
}

VX_API TVxStatus VxFile_SetStorage(TVxFileObject file, TVxStorageObject storage) {
    return iFileCall<TVxStatus>(0, file, [&]() -> TVxStatus {
        if (storage != nullptr && !EiObject_CheckType(storage, kVxObjectTypeStorage))
            return 0;
        TVxFileData* data = EiFile_Private(file);
        // The storage of an open file is in use by the reader or the writer.
        if (data->open) {
            EiError_Post(kVxErrorStorageInUse, nullptr);
            return 0;
        }
        TVxStorageObject old = data->storage;
        if (old != nullptr && !EiStorage_DetachFile(old, file))
            return 0;
        // If the new storage cannot be attached, the old one is put back and the File keeps it,
        // with its reference untouched.
        if (storage != nullptr && !EiStorage_AttachFile(storage, file)) {
            if (old != nullptr)
                EiStorage_AttachFile(old, file);
            return 0;
        }
        if (old != nullptr)
            EiObject_Dispose(old);
        // The File takes a reference of its own, so the caller still has to dispose of the one it
        // holds. Null leaves the File without a storage.
        data->storage = storage != nullptr ? EiShared_GetReference(storage) : nullptr;
        return 1;
    });
}

VX_API TVxStatus VxFile_GetStorage(TVxFileObject file, TVxStorageObject* storage) {
    return iFileCall<TVxStatus>(0, file, [&] {
        // Each call hands out a new reference that the caller must dispose of. A File without a
        // storage gives null and still succeeds.
        TVxStorageObject held = EiFile_Private(file)->storage;
        *storage = held != nullptr ? EiShared_GetReference(held) : nullptr;
        return 1;
    });
}

VX_API TVxStatus VxFile_SetIdleMethod(TVxFileObject file, TVxFileIdleMethod method, TVxUns32 idleData) {
    return iFileCall<TVxStatus>(0, file, [&] {
        TVxFileData* data = EiFile_Private(file);
        // A null method turns the check off: EiFile_Idle then lets each transfer go on.
        data->idleMethod = method;
        data->idleData = idleData;
        return 1;
    });
}

VX_API TVxStatus VxFile_OpenRead(TVxFileObject file, TVxUns32* mode) {
    return iFileCall<TVxStatus>(0, file, [&] { return iFile_OpenRead(file, mode); });
}

VX_API TVxStatus VxFile_OpenWrite(TVxFileObject file, TVxUns32 mode) {
    return iFileCall<TVxStatus>(0, file, [&] { return iFile_OpenWrite(file, mode); });
}

VX_API TVxStatus VxFile_IsOpen(TVxFileObject file, TVxBoolean* isOpen) {
    return iFileCall<TVxStatus>(0, file, [&] {
        *isOpen = EiFile_Private(file)->open;
        return 1;
    });
}

VX_API TVxStatus VxFile_GetMode(TVxFileObject file, TVxUns32* mode) {
    return iFileCall<TVxStatus>(0, file, [&]() -> TVxStatus {
        const TVxFileData* data = EiFile_Private(file);
        if (!data->open) {
            EiError_Post(kVxErrorFileNotOpen, nullptr);
            return 0;
        }
        *mode = data->mode;
        return 1;
    });
}

VX_API TVxStatus VxFile_GetVersion(TVxFileObject file, TVxUns32* version) {
    return iFileCall<TVxStatus>(0, file, [&]() -> TVxStatus {
        const TVxFileData* data = EiFile_Private(file);
        // Goes by the header and not by the open flag, so a cancelled File whose state is gone
        // fails here while VxFile_IsOpen still gives 1. Version 0x10005 reads as major 1, minor 5.
        if (data->header == nullptr) {
            EiError_Post(kVxErrorFileNotOpen, nullptr);
            return 0;
        }
        *version = data->header->version;
        return 1;
    });
}

VX_API TVxBoolean VxFile_IsEndOfFile(TVxFileObject file) {
    // A bad handle or class answers 1, so that a loop reading until the end stops instead of
    // running on.
    return iFileCall<TVxBoolean>(1, file, [&] { return iIsEndOfFile(file); });
}

VX_API TVxObjectType VxFile_GetNextObjectType(TVxFileObject file) {
    return iFileCall<TVxObjectType>(0, file, [&]() -> TVxObjectType {
        EiFileBusy busy(file);
        return EiFile_IsStuck(file) ? 0 : iNextType(file);
    });
}

VX_API TVxBoolean VxFile_IsNextObjectOfType(TVxFileObject file, TVxObjectType type) {
    return iFileCall<TVxBoolean>(0, file, [&]() -> TVxBoolean {
        EiFileBusy busy(file);
        const TVxObjectType next = EiFile_IsStuck(file) ? 0 : iNextType(file);
        // Zero stands for no next object, so a caller asking for type 0 must not get a match at
        // the end of the file.
        return next != 0 && next == type;
    });
}

VX_API TVxObject VxFile_ReadObject(TVxFileObject file) {
    return iFileCall<TVxObject>(nullptr, file, [&] { return EiFile_ReadObject(file); });
}

VX_API TVxStatus VxFile_SkipObject(TVxFileObject file) {
    return iFileCall<TVxStatus>(0, file, [&] { return EiFile_SkipNext(file, 0); });
}

VX_API TVxBoolean VxFile_IsEndOfData(TVxFileObject file) {
    return iFileCall<TVxBoolean>(1, file, [&] { return EiFile_IsEndOfData(file); });
}

VX_API TVxBoolean VxFile_IsEndOfContainer(TVxFileObject file, TVxObject rootObject) {
    return iFileCall<TVxBoolean>(1, file, [&] { return EiFile_IsEndOfContainer(file, rootObject); });
}

VX_API TVxStatus VxFile_SetReadInGroup(TVxFileObject file, TVxUns32 state) {
    return iFileCall<TVxStatus>(0, file, [&] { return EiFile_SetReadInGroup(file, state); });
}

VX_API TVxStatus VxFile_GetReadInGroup(TVxFileObject file, TVxUns32* state) {
    return iFileCall<TVxStatus>(0, file, [&] { return EiFile_GetReadInGroup(file, state); });
}

VX_API TVxStatus VxFile_Cancel(TVxFileObject file) {
    // May be called from within the idle method; the busy count then puts off the release of the
    // state.
    return iFileCall<TVxStatus>(0, file, [&] { return EiFile_Cancel(file); });
}

VX_API TVxStatus VxFile_Close(TVxFileObject file) {
    return iFileCall<TVxStatus>(0, file, [&] { return iFile_Close(file); });
}
