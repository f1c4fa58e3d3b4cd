/*
 * Puts one buffer between callers that read or write small pieces and a medium reached through a
 * table of class methods. An open storage tracks two positions: bufferStart is the medium offset
 * of the buffer's first byte, and mediumPosition is where the medium itself stands. Reading
 * refills the buffer when current reaches limit, while writing moves current ahead and lets limit
 * catch up before a flush or a seek. Transfers too big for the buffer go straight to the medium.
 * Getting and setting data on a closed storage bypasses the buffer altogether. The classes must be
 * registered before any storage is used, since the private data is looked up through
 * iStorageClass.
 */
#include "lib3d/metafile/Storage.h"
#include "lib3d/metafile/File.h"
#include "lib3d/metafile/StorageKinds.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr TVxUns32 kPreferredBufferSize = 4096;
// Must stay above kKeptOnRefill: a refill keeps up to 16 bytes, so even the smallest buffer has
// 112 left to read into.
constexpr TVxUns32 kMinimumBufferSize = 128;
constexpr TVxUns32 kKeptOnRefill = 16; // allows a step back right after a refill

ObjectClass* iStorageClass = nullptr;

// Fills the method table of a storage class. Callers here test open, reopen, close, size, name,
// truncate and window for null, but call seek, read and write directly, so each kind of storage
// has to supply those three.
TVxStatus iStorage_Register(ObjectClass* objectClass, void* classPrivate) {
    auto* table = static_cast<TVxStorageClassData*>(classPrivate);
    table->open = EiClass_Method<TVxStorageOpenMethod>(objectClass, VxFourCC("stop"));
    table->reopen = EiClass_Method<TVxStorageOpenMethod>(objectClass, VxFourCC("stro"));
    table->close = EiClass_Method<TVxStorageCloseMethod>(objectClass, VxFourCC("stcl"));
    table->seek = EiClass_Method<TVxStorageSeekMethod>(objectClass, VxFourCC("stsk"));
    table->tell = EiClass_Method<TVxStorageTellMethod>(objectClass, VxFourCC("sttl"));
    table->read = EiClass_Method<TVxStorageReadMethod>(objectClass, VxFourCC("strd"));
    table->write = EiClass_Method<TVxStorageWriteMethod>(objectClass, VxFourCC("stwr"));
    table->atEnd = EiClass_Method<TVxStorageAtEndMethod>(objectClass, VxFourCC("stef"));
    table->size = EiClass_Method<TVxStorageSizeMethod>(objectClass, VxFourCC("stsz"));
    table->name = EiClass_Method<TVxStorageNameMethod>(objectClass, VxFourCC("stst"));
    table->truncate = EiClass_Method<TVxStorageTruncateMethod>(objectClass, VxFourCC("sttr"));
    table->window = EiClass_Method<TVxStorageWindowMethod>(objectClass, VxFourCC("stwn"));
    // This entry carries a byte value in place of a function; a class that gives none gets 10, the
    // line feed.
    const auto newline = EiMethod_AsValue<uintptr_t>(EiObjectClass_GetMethod(objectClass, VxFourCC("stnl")));
    table->newline = newline != 0 ? TVxUns8(newline) : 10;
    return 1;
}

TVxStatus iStorage_New(TVxObject, void* privateData, const void*) {
    auto* data = static_cast<TVxStorageData*>(privateData);
    *data = TVxStorageData{};
    data->preferredSize = kPreferredBufferSize;
    return 1;
}

void iStorage_Delete(TVxObject storage, void* privateData) {
    // Close posts an error for a storage that is not open, hence the test. Closing also writes out
    // bytes still waiting in the buffer.
    if (static_cast<TVxStorageData*>(privateData)->isOpen)
        EiStorage_Close(storage);
}

const TVxMethodEntry kStorageMethods[] = {
    {VxFourCC("rgst"), EiMethod_From(iStorage_Register)},
    {VxFourCC("newo"), EiMethod_From(iStorage_New)},
    {VxFourCC("dlte"), EiMethod_From(iStorage_Delete)},
};

TVxFunctionPointer iStorage_MetaHandler(TVxMethodType code) {
    return EiMethodTable_Find(kStorageMethods, code);
}

// Clears every field a closed storage does not keep.
void iStorage_ClearState(TVxStorageData* data) {
    // preferredSize and attachedFile are left alone and outlive a close. The own buffer must be
    // freed before this, because its pointer is lost here.
    data->mode = 0;
    data->bufferStart = 0;
    data->bufferSize = 0;
    data->buffer = data->ownBuffer = data->current = data->limit = nullptr;
    data->mediumPosition = 0;
    data->mediumSize = 0;
    data->sizeKnown = data->isOpen = data->endOfMedium = 0;
}

void iStorage_EmptyBuffer(TVxStorageData* data) {
    data->current = data->limit = data->buffer;
}

// An empty buffer: for a storage open for writing text, the medium's own
// bytes at its position where it offers them (the text writer lays its
// lines out there, and they are written out without a copy), else and for
// reading the storage's own buffer. Binary writing keeps the own buffer:
// its values are put together in a block of the writer's and copied
// anyway, and a copy into the cache-warm buffer was measured faster.
void iStorage_Restart(TVxStorageObject storage, TVxStorageData* data, const TVxStorageClassData* table) {
    constexpr TVxUns32 kWritingText = kVxStorageMode_Write | kVxStorageMode_Text;
    // The window is asked for at the medium's present position, so callers move the medium first
    // and restart the buffer afterwards. mode and bufferSize must be set by then as well.
    TVxUns8* window = (data->mode & kWritingText) == kWritingText && table->window != nullptr
                          ? table->window(storage, data->bufferSize)
                          : nullptr;
    data->buffer = window != nullptr ? window : data->ownBuffer;
    iStorage_EmptyBuffer(data);
}

void iStorage_StartBuffer(TVxStorageObject storage, TVxStorageData* data, const TVxStorageClassData* table,
                          TVxUns32 mode) {
    data->bufferStart = 0;
    data->mediumPosition = 0;
    data->mediumSize = 0;
    data->sizeKnown = 0;
    data->isOpen = 1;
    data->endOfMedium = 0;
    // Set before the restart, which picks the buffer by mode.
    data->mode = mode;
    iStorage_Restart(storage, data, table);
}

// After each transfer the File using the storage may cancel (its idle method).
TVxStatus iStorage_IdleCheck(TVxStorageData* data) {
    // A 0 from the file fails the fill or flush that called this, although the bytes have already
    // been transferred.
    if (data->attachedFile != nullptr && EiObject_IsType(data->attachedFile, VxFourCC("file")))
        return EiFile_Idle(data->attachedFile);
    return 1;
}

void iStorage_MediumEnded(TVxStorageData* data) {
    // A transfer that fell short shows where the medium ends, so the size is known without asking
    // the class for it.
    data->mediumSize = data->mediumPosition;
    data->sizeKnown = 1;
}

// Called when the held bytes are used up. The last 16 or fewer move to the front and new ones
// follow them. With a buffer of 4096 the first fill ends at 4096; the second keeps 16, sets
// bufferStart to 4080, reads 4080 more and leaves mediumPosition at 8176.
TVxStatus iStorage_Fill(TVxStorageObject storage, TVxStorageData* data, const TVxStorageClassData* table) {
    const TVxUns32 valid = TVxUns32(data->limit - data->buffer);
    TVxUns32 space = data->bufferSize;
    if (valid > 0) {
        const TVxUns32 keep = std::min(valid, kKeptOnRefill);
        std::memmove(data->buffer, data->limit - keep, keep);
        data->bufferStart = data->mediumPosition - keep;
        data->current = data->buffer + keep;
        space -= keep;
    } else {
        data->bufferStart = data->mediumPosition;
        data->current = data->buffer;
    }
    // Capped at space, so that limit cannot pass the end of the buffer whatever the method
    // returns.
    const TVxUns32 got = std::min(table->read(storage, space, data->current), space);
    data->mediumPosition += got;
    data->limit = data->current + got;
    // A short read settles the size but does not set endOfMedium; that is done through
    // EiStorage_MarkEndOfMedium.
    if (got < space)
        iStorage_MediumEnded(data);
    return iStorage_IdleCheck(data);
}

TVxStatus iStorage_Flush(TVxStorageObject storage, TVxStorageData* data, const TVxStorageClassData* table) {
    // Writers advance current only. After a step back limit is the greater one and keeps the tail:
    // 100 bytes written, a seek to 40 and 10 more written leave current at 50 and limit at 100,
    // and all 100 go out. The position afterwards is 100, not 50.
    data->limit = std::max(data->limit, data->current);
    const TVxUns32 n = TVxUns32(data->limit - data->buffer);
    if (n == 0)
        return 1;
    const TVxUns32 got = table->write(storage, n, data->buffer);
    data->mediumPosition += got;
    // Restarted only after the write, because the bytes may lie in the medium's own window and the
    // next window starts behind them. On a short write the rest of the buffer is dropped here too.
    iStorage_Restart(storage, data, table);
    data->bufferStart = data->mediumPosition;
    if (got < n) {
        EiError_Post(kVxErrorStorageIOFailed, "While writing");
        iStorage_MediumEnded(data);
        return 0;
    }
    return iStorage_IdleCheck(data);
}

// Get and set data: one transfer on a closed storage, opened without a buffer for it.
template <typename Transfer>
TVxStatus iStorage_TransferClosed(TVxStorageObject storage, const char* name, TVxUns32 openMode,
                                  TVxUns32 mode, TVxUns32 offset, Transfer transfer) {
    TVxStorageData* data = EiStorage_Private(storage);
    const TVxStorageClassData* table = EiStorage_ClassData(storage);
    // An open storage has a buffer and a position that this transfer would upset, so it is
    // refused.
    if (data->isOpen) {
        EiError_Post(kVxErrorStorageDataUnavailable, name);
        return 0;
    }
    if (table->open != nullptr && table->open(storage, openMode) != 1)
        return 0;
    data->mode = mode;
    data->isOpen = 1;
    data->endOfMedium = 0;
    TVxStatus status = table->seek(storage, 0, offset);
    // The transfer stores its count in the caller's variable, which stays unwritten if the open or
    // the seek fails. The count does not affect the status: a short transfer still returns 1.
    if (status == 1)
        transfer(table);
    // Reached after a failed seek as well, so an opened medium gets its close call.
    if (table->close != nullptr && table->close(storage) == 0)
        status = 0;
    data->mode = 0;
    data->isOpen = 0;
    // The read may have marked the end of the medium; a closed storage does not keep that mark.
    data->endOfMedium = 0;
    return status;
}

} // namespace

ObjectClass* EiStorage_GetClass() {
    return iStorageClass;
}

TVxStorageData* EiStorage_Private(TVxStorageObject storage) {
    return static_cast<TVxStorageData*>(EiObject_GetPrivate(storage, iStorageClass));
}

// Looks in the object's actual class, so each kind of storage gets its own table.
const TVxStorageClassData* EiStorage_ClassData(TVxStorageObject storage) {
    return static_cast<const TVxStorageClassData*>(
        EiObjectClass_GetClassPrivate(storage->theClass, iStorageClass));
}

TVxStatus EiStorage_RegisterClasses() {
    iStorageClass = EiObjectHierarchy_RegisterClassByType(
        kVxObjectTypeShared, kVxObjectTypeStorage, "Storage", iStorage_MetaHandler, nullptr,
        sizeof(TVxStorageClassData), sizeof(TVxStorageData));
    // The base class comes first, and the chain stops at the first kind that fails to register.
    return iStorageClass != nullptr && EiMemoryStorage_RegisterClass() && EiUnixStorage_RegisterClass() &&
           EiWin32Storage_RegisterClass();
}

TVxStatus EiStorage_AttachFile(TVxStorageObject storage, TVxFileObject file) {
    TVxStorageData* data = EiStorage_Private(storage);
    // A storage takes one file at a time; a second attach fails, even with the same file, until
    // the first is detached.
    if (data->attachedFile != nullptr) {
        EiError_Post(kVxErrorStorageDataUnavailable, nullptr);
        return 0;
    }
    data->attachedFile = file;
    return 1;
}

TVxStatus EiStorage_DetachFile(TVxStorageObject storage, TVxFileObject file) {
    TVxStorageData* data = EiStorage_Private(storage);
    // Only the file that is attached can detach itself; for another one nothing changes and no
    // error is posted.
    if (data->attachedFile != file)
        return 0;
    data->attachedFile = nullptr;
    return 1;
}

TVxStatus EiStorage_Open(TVxStorageObject storage, TVxUns32 mode) {
    TVxStorageData* data = EiStorage_Private(storage);
    const TVxStorageClassData* table = EiStorage_ClassData(storage);
    const TVxUns32 direction = mode & (kVxStorageMode_Read | kVxStorageMode_Write);
    // The mask 0x1b admits the bits 1, 2, 8 and 16, so a mode containing 4 is refused. Of reading
    // and writing exactly one must be chosen.
    if ((mode & ~0x1bu) != 0 || direction == 0 || direction == (kVxStorageMode_Read | kVxStorageMode_Write)) {
        EiError_Post(kVxErrorInvalidParameter, "Invalid (or unsupported) file mode.");
        return 0;
    }
    if (data->isOpen) {
        EiError_Post(kVxErrorStorageAlreadyOpen, "Storage already open");
        return 0;
    }
    const TVxUns32 size = std::max(data->preferredSize, kMinimumBufferSize);
    // Allocated before the medium is opened, so a failed allocation leaves no open medium to close
    // again.
    auto* buffer = static_cast<TVxUns8*>(EiMem_Allocate(size));
    if (buffer == nullptr)
        return 0;
    if (table->open != nullptr && table->open(storage, mode) == 0) {
        EiMem_Free(buffer);
        return 0;
    }
    data->ownBuffer = buffer;
    data->bufferSize = size;
    iStorage_StartBuffer(storage, data, table, mode);
    if (mode & kVxStorageMode_Write)
        return 1;
    // Reading starts with a full buffer, so the first bytes are at hand on return. If this fill
    // gives 0 the storage still counts as open and keeps its buffer until EiStorage_Close or
    // EiStorage_Abandon.
    return iStorage_Fill(storage, data, table);
}

TVxStatus EiStorage_Reopen(TVxStorageObject storage, TVxUns32 mode) {
    TVxStorageData* data = EiStorage_Private(storage);
    const TVxStorageClassData* table = EiStorage_ClassData(storage);
    if (!data->isOpen)
        return EiStorage_Open(storage, mode);
    if (table->reopen != nullptr && table->reopen(storage, mode) == 0)
        return 0;
    if (mode & kVxStorageMode_Write) {
        // The medium goes back to 0 before the buffer is started, since a window is taken from
        // where the medium stands.
        if (data->mediumPosition != 0 && table->seek(storage, 0, 0) != 1)
            return 0;
        iStorage_StartBuffer(storage, data, table, mode);
        return 1;
    }
    if (table->seek(storage, 0, 0) != 1)
        return 0;
    data->bufferStart = 0;
    data->mediumPosition = 0;
    // The new mode has to be in place before the restart: after writing text, the old one would
    // choose the medium's window again, while reading needs the own buffer.
    data->mode = mode;
    iStorage_Restart(storage, data, table);
    return iStorage_Fill(storage, data, table);
}

// A failed flush does not stop the close: the buffer is freed, the state cleared and the medium
// closed all the same, and the failure shows in the returned status.
TVxStatus EiStorage_Close(TVxStorageObject storage) {
    TVxStorageData* data = EiStorage_Private(storage);
    const TVxStorageClassData* table = EiStorage_ClassData(storage);
    if (!data->isOpen) {
        EiError_Post(kVxErrorStorageNotOpen, nullptr);
        return 0;
    }
    TVxStatus status = 1;
    if (data->mode & kVxStorageMode_Write) {
        data->limit = std::max(data->limit, data->current);
        if (data->limit > data->buffer)
            status = iStorage_Flush(storage, data, table);
    }
    // Frees ownBuffer and not buffer, which may point into the medium's own bytes.
    EiMem_Free(data->ownBuffer);
    iStorage_ClearState(data);
    if (table->close != nullptr && table->close(storage) == 0)
        status = 0;
    return status;
}

// Cuts the medium off at the current position. A storage that is closed or open for reading is
// left alone and returns 1.
TVxStatus EiStorage_EndHere(TVxStorageObject storage) {
    TVxStorageData* data = EiStorage_Private(storage);
    const TVxStorageClassData* table = EiStorage_ClassData(storage);
    if (!data->isOpen || !(data->mode & kVxStorageMode_Write))
        return 1;
    TVxUns32 end;
    // Asked before the flush, which moves the position to the end of what it writes. With current
    // at 50 and limit at 100, end is 50, the flush writes 100 bytes, the cut leaves 50 and the
    // final seek returns there.
    EiStorage_Tell(storage, &end);
    data->limit = std::max(data->limit, data->current);
    if (data->limit > data->buffer && !iStorage_Flush(storage, data, table))
        return 0;
    // A medium that has no truncate method counts as a success; one whose truncate fails gives 0.
    if (table->truncate == nullptr || !table->truncate(storage, end))
        return table->truncate == nullptr;
    // The medium's position follows the cut, as the buffer's does.
    return EiStorage_Seek(storage, 0, end);
}

// Closes without a flush, so bytes waiting in the buffer are discarded. Unlike EiStorage_Close it
// closes the medium first, and if that fails the storage stays open with its buffer.
TVxStatus EiStorage_Abandon(TVxStorageObject storage) {
    if (storage == nullptr) {
        EiError_Post(kVxErrorFileCannotOpen, nullptr);
        return 0;
    }
    TVxStorageData* data = EiStorage_Private(storage);
    const TVxStorageClassData* table = EiStorage_ClassData(storage);
    if (!data->isOpen)
        return 1;
    if (table->close != nullptr && table->close(storage) == 0)
        return 0;
    EiMem_Free(data->ownBuffer);
    iStorage_ClearState(data);
    return 1;
}

TVxBoolean EiStorage_IsOpen(TVxStorageObject storage) {
    return EiStorage_Private(storage)->isOpen;
}

TVxStatus EiStorage_Seek(TVxStorageObject storage, TVxUns32 whence, TVxUns32 offset) {
    TVxStorageData* data = EiStorage_Private(storage);
    const TVxStorageClassData* table = EiStorage_ClassData(storage);
    TVxUns32 target;
    if (whence == 2) {
        TVxUns32 size;
        if (EiStorage_GetSize(storage, &size) == 0)
            return 0;
        // Unsigned wrap-around makes steps back work: a size of 1000 and an offset of 0xFFFFFFF6,
        // which is -10, give 990. The relative case below counts on the same.
        target = size + offset;
    } else if (whence == 0) {
        target = offset;
    } else {
        TVxUns32 position;
        EiStorage_Tell(storage, &position);
        target = position + offset;
    }
    // Raised first, so that bytes just written count as part of the buffer and survive a move
    // back.
    data->limit = std::max(data->limit, data->current);
    // The first comparison keeps the subtraction from wrapping. A target equal to the end of the
    // held bytes is still inside: with bufferStart 4080 and 4096 bytes held, 4080 to 8176 need no
    // call to the medium. endOfMedium stays set on this path, as the buffer still ends where it
    // did.
    if (data->bufferStart <= target && target - data->bufferStart <= TVxUns32(data->limit - data->buffer)) {
        data->current = data->buffer + (target - data->bufferStart);
        return 1;
    }
    data->endOfMedium = 0;
    // Pending bytes belong at the old position, so they must be written before the medium is
    // moved.
    if ((data->mode & kVxStorageMode_Write) && iStorage_Flush(storage, data, table) == 0)
        return 0;
    if (table->seek(storage, 0, target) != 1)
        return 0;
    // Nothing is read here: the buffer is left empty and the next read fills it.
    iStorage_Restart(storage, data, table);
    data->mediumPosition = data->bufferStart = target;
    return 1;
}

TVxStatus EiStorage_Tell(TVxStorageObject storage, TVxUns32* position) {
    // Without a buffer, as on a closed storage, the medium's position is the only one there is.
    const TVxStorageData* data = EiStorage_Private(storage);
    *position = data->buffer != nullptr ? data->bufferStart + TVxUns32(data->current - data->buffer)
                                        : data->mediumPosition;
    return 1;
}

// Hands out what the buffer holds, refills it and repeats while the rest is smaller than the
// buffer. On failure the bytes already copied stay in destination and the position has moved past
// them.
TVxStatus EiStorage_Read(TVxStorageObject storage, TVxUns32 count, void* destination) {
    TVxStorageData* data = EiStorage_Private(storage);
    const TVxStorageClassData* table = EiStorage_ClassData(storage);
    auto* out = static_cast<TVxUns8*>(destination);
    for (;;) {
        const TVxUns32 held = TVxUns32(data->limit - data->current);
        if (count <= held) {
            std::memcpy(out, data->current, count);
            data->current += count;
            return 1;
        }
        std::memcpy(out, data->current, held);
        data->current += held;
        out += held;
        count -= held;
        // Tested only once the held bytes are used up, so the last ones are still delivered. A
        // fill can succeed without adding a byte; this flag is what ends the loop then.
        if (data->endOfMedium) {
            EiError_Post(kVxErrorStorageIOFailed, "While reading");
            return 0;
        }
        // A rest of at least a whole buffer is read straight into the destination, saving a copy.
        if (count >= data->bufferSize)
            break;
        if (iStorage_Fill(storage, data, table) == 0)
            return 0;
    }
    const TVxUns32 got = table->read(storage, count, out);
    data->mediumPosition += got;
    // The direct read passed the buffer by, so what it held no longer adjoins the medium's
    // position; it starts again empty behind the bytes read.
    data->bufferStart = data->mediumPosition;
    iStorage_Restart(storage, data, table);
    if (got >= count)
        return 1;
    EiError_Post(kVxErrorStorageIOFailed, "While reading somthing big");
    iStorage_MediumEnded(data);
    return 0;
}

TVxStatus EiStorage_Write(TVxStorageObject storage, TVxUns32 count, const void* source) {
    TVxStorageData* data = EiStorage_Private(storage);
    const TVxStorageClassData* table = EiStorage_ClassData(storage);
    auto* in = static_cast<const TVxUns8*>(source);
    for (;;) {
        const TVxUns32 room = TVxUns32(data->buffer + data->bufferSize - data->current);
        // An exact fit leaves the buffer full and unflushed; the next write finds no room and
        // flushes it then.
        if (count <= room) {
            std::memcpy(data->current, in, count);
            data->current += count;
            return 1;
        }
        std::memcpy(data->current, in, room);
        data->current += room;
        in += room;
        count -= room;
        if (data->buffer < data->current && iStorage_Flush(storage, data, table) == 0)
            return 0;
        // A rest that fits goes round once more into the emptied buffer. With a 4096 buffer
        // holding 4000, a write of 5000 puts in 96, flushes and has 4904 left, which goes out
        // directly.
        if (count > data->bufferSize)
            break;
    }
    const TVxUns32 got = table->write(storage, count, in);
    data->mediumPosition += got;
    // Follows the direct write so that a window, where one is used, begins at the medium's new
    // position.
    iStorage_Restart(storage, data, table);
    data->bufferStart = data->mediumPosition;
    if (got >= count)
        return 1;
    iStorage_MediumEnded(data);
    return 0;
}

// Returns 0 on failure, which is also a valid byte, so the value alone does not tell a caller that
// reading failed.
TVxUns8 EiStorage_ReadByte(TVxStorageObject storage) {
    TVxStorageData* data = EiStorage_Private(storage);
    // A loop and not a single test, because a fill may succeed and yet bring nothing.
    while (data->current >= data->limit) {
        if (data->endOfMedium) {
            EiError_Post(kVxErrorStorageIOFailed, "While reading");
            return 0;
        }
        if (iStorage_Fill(storage, data, EiStorage_ClassData(storage)) == 0)
            return 0;
    }
    return *data->current++;
}

TVxStatus EiStorage_UnreadByte(TVxStorageObject storage) {
    // Relies on the bytes that iStorage_Fill keeps in front of current, which make a step back
    // possible right after a refill.
    EiStorage_StepBack(EiStorage_Private(storage));
    return 1;
}

TVxStatus EiStorage_WriteByte(TVxStorageObject storage, TVxUns8 byte) {
    TVxStorageData* data = EiStorage_Private(storage);
    // The flush comes when the next byte needs room, not when the buffer becomes full. It resets
    // current, which is therefore read again below. limit stays behind until a flush, seek or
    // close raises it.
    if (data->current == data->buffer + data->bufferSize &&
        iStorage_Flush(storage, data, EiStorage_ClassData(storage)) == 0)
        return 0;
    *data->current++ = byte;
    return 1;
}

TVxStatus EiStorage_GetSize(TVxStorageObject storage, TVxUns32* size) {
    TVxStorageData* data = EiStorage_Private(storage);
    // The class is asked once and the answer kept; a short transfer may have supplied it already.
    // Without a size method the call fails and posts no error.
    if (!data->sizeKnown) {
        const TVxStorageClassData* table = EiStorage_ClassData(storage);
        if (table->size == nullptr || table->size(storage, &data->mediumSize) != 1)
            return 0;
        data->sizeKnown = 1;
    }
    *size = data->mediumSize;
    return 1;
}

TVxStatus EiStorage_GetString(TVxStorageObject storage, TVxStringObject* name) {
    *name = nullptr;
    const TVxStorageClassData* table = EiStorage_ClassData(storage);
    // A class without a name method is no error: the result is 1 and *name stays null.
    return table->name != nullptr ? table->name(storage, name) : 1;
}

TVxStatus EiStorage_IsEndOfFile(TVxStorageObject storage, TVxBoolean* atEnd) {
    TVxStorageData* data = EiStorage_Private(storage);
    if (!data->isOpen) {
        EiError_Post(kVxErrorStorageNotOpen, "Checking for EOF");
        return 0;
    }
    // Bytes written past limit mean the position is at the end, and limit is brought up to it.
    // Otherwise held bytes mean there is more, and only with none left does the medium's own mark
    // decide; no read is tried to find out.
    if ((data->mode & kVxStorageMode_Write) && data->limit < data->current) {
        data->limit = data->current;
        *atEnd = 1;
    } else if (data->current < data->limit) {
        *atEnd = 0;
    } else {
        *atEnd = data->endOfMedium;
    }
    return 1;
}

TVxStatus EiStorage_GetData(TVxStorageObject storage, TVxUns32 offset, TVxUns32 count, void* destination,
                            TVxUns32* countRead) {
    return iStorage_TransferClosed(
        storage, "VxStorage_GetData", kVxStorageMode_Read, kVxStorageMode_Read, offset,
        [&](const TVxStorageClassData* table) { *countRead = table->read(storage, count, destination); });
}

TVxStatus EiStorage_SetData(TVxStorageObject storage, TVxUns32 offset, TVxUns32 count, const void* source,
                            TVxUns32* countWritten) {
    // Opens the medium for update, while the storage itself carries the write mode during the
    // transfer.
    return iStorage_TransferClosed(
        storage, "VxStorage_SetData", kVxStorageMode_Update, kVxStorageMode_Write, offset,
        [&](const TVxStorageClassData* table) { *countWritten = table->write(storage, count, source); });
}

TVxObjectType EiStorage_GetKindBelow(TVxStorageObject storage, ObjectClass* levelClass) {
    ObjectClass* objectClass = storage->theClass;
    // An object of exactly levelClass has no kind below it and gives 0.
    return objectClass == levelClass ? 0 : _GetSubClassType(levelClass, objectClass);
}

void EiStorage_MarkEndOfMedium(TVxStorageObject storage) {
    // Makes EiStorage_Read and EiStorage_ReadByte fail once the buffer is used up. A seek that
    // leaves the buffer clears it again.
    EiStorage_Private(storage)->endOfMedium = 1;
}

VX_API TVxObjectType VxStorage_GetType(TVxStorageObject storage) {
    // The public calls go through EiAPI_WithObject with the storage type and leave the work to the
    // internal function of the same purpose.
    return EiAPI_WithObject<TVxObjectType>(0, storage, kVxObjectTypeStorage,
                                           [&] { return EiStorage_GetKindBelow(storage, iStorageClass); });
}

VX_API TVxStatus VxStorage_GetSize(TVxStorageObject storage, TVxUns32* size) {
    return EiAPI_WithObject<TVxStatus>(0, storage, kVxObjectTypeStorage,
                                       [&] { return EiStorage_GetSize(storage, size); });
}

// Needs a closed storage. As 1 is returned for a short read too, the caller has to compare
// *countRead with count.
VX_API TVxStatus VxStorage_GetData(TVxStorageObject storage, TVxUns32 offset, TVxUns32 count,
                                   unsigned char* data, TVxUns32* countRead) {
    return EiAPI_WithObject<TVxStatus>(0, storage, kVxObjectTypeStorage, [&] {
        return EiStorage_GetData(storage, offset, count, data, countRead);
    });
}

// Needs a closed storage as well, and *countWritten has to be compared with count in the same way.
VX_API TVxStatus VxStorage_SetData(TVxStorageObject storage, TVxUns32 offset, TVxUns32 count,
                                   const unsigned char* data, TVxUns32* countWritten) {
    return EiAPI_WithObject<TVxStatus>(0, storage, kVxObjectTypeStorage, [&] {
        return EiStorage_SetData(storage, offset, count, data, countWritten);
    });
}
