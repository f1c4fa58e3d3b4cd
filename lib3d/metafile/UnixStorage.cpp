// Storages over stdio streams: UnixStorage over a stream that the caller owns,
// UnixPath over a path whose stream the storage opens at every open and
// closes at every close.
#include "lib3d/metafile/StorageKinds.h"
#include "platform/fdio/PlatFd.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {

// The closing NUL is not counted, so the longest path accepted takes 1024 bytes in memory.
constexpr TVxUns32 kMaxPathLength = 1023;

// Both pointers are filled at registration. They tell EiObject_GetPrivate which class's block of
// private data to return, so no accessor here works before registration.
ObjectClass* iUnixClass = nullptr;
ObjectClass* iUnixPathClass = nullptr;

// Returns the address of the slot, not the stream, so that callers can replace it. It serves path
// storages as well: UnixPath is registered beneath UnixStorage, and a path storage therefore has
// this stream slot besides its own path slot.
FILE** iUnix_Stream(TVxStorageObject storage) {
    return static_cast<FILE**>(EiObject_GetPrivate(storage, iUnixClass));
}

char** iUnixPath_Path(TVxStorageObject storage) {
    return static_cast<char**>(EiObject_GetPrivate(storage, iUnixPathClass));
}

// The stream is noted and stays the caller's: neither this class's close method nor its setter
// calls fclose on it. A path storage is created with a null stream here and gets one when it is
// opened.
TVxStatus iUnix_New(TVxObject, void* privateData, const void* initData) {
    *static_cast<FILE**>(privateData) = static_cast<const TVxUnixStorageParams*>(initData)->stream;
    return 1;
}

// The open mode is ignored, because the caller's stream already has one. Each open goes back to
// the first byte, wherever the caller or an earlier use left the position.
TVxStatus iUnix_Open(TVxStorageObject storage, TVxUns32) {
    FILE* stream = *iUnix_Stream(storage);
    if (stream == nullptr) {
        EiError_Post(kVxErrorNullParameter, "UnixStorage");
        return 0;
    }
    if (std::fseek(stream, 0, SEEK_SET) != 0) {
        // A console or a pipe cannot be positioned; it is read from where it stands.
        if (errno == ENODEV || errno == ESPIPE)
            EiUnixError_Post(errno, "ENODEV:seek in a console");
        // A failed seek does not fail the open. The flags are cleared so that an old error or end
        // mark on the stream does not stop the reads that follow.
        std::clearerr(stream);
    }
    return 1;
}

TVxStatus iUnix_Close(TVxStorageObject) {
    return 1;
}

TVxStatus iUnix_Seek(TVxStorageObject storage, TVxUns32 whence, TVxUns32 offset) {
    // Whence 0 counts from the start and 1 from the current position; any other value counts from
    // the end.
    const int from = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
    // From the start the offset is a plain unsigned distance; otherwise its bits are taken as a
    // signed number. With whence 1, an offset of 0xFFFFFFFC becomes -4 and moves four bytes back.
    const long distance = whence == 0 ? long(offset) : long(TVxInt32(offset));
    FILE* stream = *iUnix_Stream(storage);
    return stream != nullptr && std::fseek(stream, distance, from) == 0 ? 1 : 0;
}

// Takes a bare stream so that it also works on the temporary stream with which iUnixPath_Size
// measures a closed storage.
TVxStatus iUnix_TellStream(FILE* stream, TVxUns32* position) {
    const long at = stream != nullptr ? std::ftell(stream) : -1;
    // Positions are handed out in 32 bits. One past 4294967295 is reported as a failure instead of
    // being cut to its low bits, and the caller's variable is then left unset.
    if (at < 0 || uint64_t(at) > UINT32_MAX)
        return 0;
    *position = TVxUns32(at);
    return 1;
}

TVxStatus iUnix_Tell(TVxStorageObject storage, TVxUns32* position) {
    return iUnix_TellStream(*iUnix_Stream(storage), position);
}

TVxUns32 iUnix_Read(TVxStorageObject storage, TVxUns32 count, void* destination) {
    FILE* stream = *iUnix_Stream(storage);
    // A null stream reads as an empty one: nothing arrives, and a request for one byte or more
    // marks the end of the medium below.
    const size_t got = stream != nullptr ? std::fread(destination, 1, count, stream) : 0;
    if (got < count)
        EiStorage_MarkEndOfMedium(storage);
    return TVxUns32(got);
}

TVxUns32 iUnix_Write(TVxStorageObject storage, TVxUns32 count, const void* source) {
    FILE* stream = *iUnix_Stream(storage);
    // The null test is repeated in the condition below because a write of zero bytes to a null
    // stream gives 0 of 0, which would otherwise pass as complete and reach fflush, where null
    // means all open streams.
    const size_t written = stream != nullptr ? std::fwrite(source, 1, count, stream) : 0;
    if (written < count || stream == nullptr || std::fflush(stream) != 0) {
        // The stream took the bytes into its buffer but the medium refused
        // them: none counts as written, so the failure reaches the caller.
        EiStorage_MarkEndOfMedium(storage);
        return 0;
    }
    return TVxUns32(written);
}

// A stream over something other than a file (a pipe, a console, a stream
// of the caller's own making) has nothing to cut.
TVxStatus iUnix_Truncate(TVxStorageObject storage, TVxUns32 size) {
    FILE* stream = *iUnix_Stream(storage);
    // The buffer must reach the descriptor before the cut, since ftruncate knows nothing of bytes
    // still held by stdio and these would be written after it. A null stream counts as success, a
    // failed flush as failure.
    if (stream == nullptr || std::fflush(stream) != 0)
        return stream == nullptr;
    const int fd = ::fileno(stream);
    // A stream without a descriptor, and a descriptor that answers EINVAL or EBADF, count as
    // having nothing to cut. Other errors are posted and fail the call.
    if (fd < 0 || ::ftruncate(fd, off_t(size)) == 0 || errno == EINVAL || errno == EBADF)
        return 1;
    EiUnixError_Post(errno, std::strerror(errno));
    return 0;
}

TVxStatus iUnix_AtEnd(TVxStorageObject storage, TVxBoolean* atEnd) {
    FILE* stream = *iUnix_Stream(storage);
    if (stream == nullptr)
        return 0;
    std::fgetc(stream);
    *atEnd = std::feof(stream) != 0;
    std::fseek(stream, -1, SEEK_CUR);
    return 1;
}

// Measures by seeking to the end and asking for the position there, so the stream must be one that
// can be positioned. A null stream fails in the first tell, before any seek.
TVxStatus iUnix_SizeOfStream(FILE* stream, TVxUns32* size) {
    TVxUns32 at;
    if (iUnix_TellStream(stream, &at) == 0 || std::fseek(stream, 0, SEEK_END) != 0)
        return 0;
    const TVxStatus status = iUnix_TellStream(stream, size);
    // The old position is restored even when the size did not fit 32 bits, so that asking for a
    // size does not disturb a read in progress.
    std::fseek(stream, long(at), SEEK_SET);
    return status;
}

TVxStatus iUnix_Size(TVxStorageObject storage, TVxUns32* size) {
    return iUnix_SizeOfStream(*iUnix_Stream(storage), size);
}

const TVxMethodEntry kUnixMethods[] = {
    {VxFourCC("newo"), EiMethod_From(iUnix_New)},
    {VxFourCC("stop"), EiMethod_From(iUnix_Open)},
    {VxFourCC("stcl"), EiMethod_From(iUnix_Close)},
};

TVxFunctionPointer iUnix_MetaHandler(TVxMethodType code) {
    return EiMethodTable_Find(kUnixMethods, code);
}

const TVxMethodEntry kUnixVirtualMethods[] = {
    {VxFourCC("strd"), EiMethod_From(iUnix_Read)},     {VxFourCC("stwr"), EiMethod_From(iUnix_Write)},
    {VxFourCC("stsk"), EiMethod_From(iUnix_Seek)},     {VxFourCC("sttl"), EiMethod_From(iUnix_Tell)},
    {VxFourCC("stef"), EiMethod_From(iUnix_AtEnd)},    {VxFourCC("stsz"), EiMethod_From(iUnix_Size)},
    {VxFourCC("sttr"), EiMethod_From(iUnix_Truncate)}, {VxFourCC("stnl"), EiMethod_FromValue<uintptr_t>(10)},
};

TVxFunctionPointer iUnix_VirtualMetaHandler(TVxMethodType code) {
    return EiMethodTable_Find(kUnixVirtualMethods, code);
}

// The open mode of the run-time library for a storage mode.
void iUnixPath_ModeText(TVxUns32 mode, char text[5]) {
    char* p = text;
    if (mode & kVxStorageMode_Read)
        *p++ = 'r';
    if (mode & kVxStorageMode_Write)
        *p++ = 'w';
    if (!(mode & kVxStorageMode_Text))
        *p++ = 'b';
    if (mode & kVxStorageMode_Update)
        *p++ = '+';
    *p = 0;
}

void iUnixPath_PostErrno() {
    const int number = errno;
    EiUnixError_Post(number, std::strerror(number));
}

// A copy of a path of 1 to 1023 characters, or none.
char* iUnixPath_Copy(const char* path) {
    if (path == nullptr)
        return nullptr;
    const size_t length = strnlen(path, kMaxPathLength + 1);
    if (length == 0 || length > kMaxPathLength)
        return nullptr;
    auto* copy = static_cast<char*>(EiMem_Allocate(TVxUns32(length + 1)));
    if (copy != nullptr)
        std::memcpy(copy, path, length + 1);
    return copy;
}

TVxStatus iUnixPath_New(TVxObject, void* privateData, const void* initData) {
    char* copy = iUnixPath_Copy(static_cast<const TVxUnixStorageParams*>(initData)->path);
    *static_cast<char**>(privateData) = copy;
    return copy != nullptr;
}

void iUnixPath_Delete(TVxObject, void* privateData) {
    EiMem_Free(*static_cast<char**>(privateData));
}

// A stream over the path, only when it names a regular file: a FIFO or a
// device would block the open or the reads, and a directory reads nothing.
FILE* iUnixPath_OpenStream(const char* path, TVxUns32 mode) {
    // Five bytes hold the longest text the mode can give: four letters and the NUL.
    char text[5];
    iUnixPath_ModeText(mode, text);
    const int fd = PlatFd_OpenRegular(path, (mode & kVxStorageMode_Write) != 0);
    if (fd < 0)
        return nullptr;
    // On success the stream owns the descriptor and fclose closes it; on failure the descriptor is
    // still ours and has to be closed here.
    FILE* stream = ::fdopen(fd, text);
    if (stream == nullptr) {
        // The close may change errno, and the callers that report the failure read errno after
        // this function returns.
        const int saved = errno;
        ::close(fd);
        errno = saved;
    }
    return stream;
}

TVxStatus iUnixPath_Open(TVxStorageObject storage, TVxUns32 mode) {
    // The slot is written only after a successful open, so a failed one leaves it as it was.
    FILE* stream = iUnixPath_OpenStream(*iUnixPath_Path(storage), mode);
    if (stream == nullptr) {
        iUnixPath_PostErrno();
        return 0;
    }
    *iUnix_Stream(storage) = stream;
    return 1;
}

// Changes the mode by closing the stream and opening the path again, so the new stream does not
// keep the old position. If the new open fails, the slot holds null and later reads and writes
// give 0 bytes.
TVxStatus iUnixPath_Reopen(TVxStorageObject storage, TVxUns32 mode) {
    FILE** stream = iUnix_Stream(storage);
    if (*stream != nullptr)
        std::fclose(*stream);
    *stream = iUnixPath_OpenStream(*iUnixPath_Path(storage), mode);
    if (*stream == nullptr) {
        iUnixPath_PostErrno();
        return 0;
    }
    return 1;
}

TVxStatus iUnixPath_Close(TVxStorageObject storage) {
    FILE** stream = iUnix_Stream(storage);
    // The slot is emptied before fclose, because the stream is gone after that call even when it
    // reports an error; a pointer left behind would be used again.
    FILE* closing = *stream;
    *stream = nullptr;
    // fclose writes out what is still buffered, so an error here can mean lost data and is passed
    // to the caller.
    if (closing != nullptr && std::fclose(closing) != 0) {
        iUnixPath_PostErrno();
        return 0;
    }
    return 1;
}

// An open storage is measured through its own stream, which also counts what has been written to
// it. A closed one gets a stream just for the measurement.
TVxStatus iUnixPath_Size(TVxStorageObject storage, TVxUns32* size) {
    if (EiStorage_IsOpen(storage))
        return iUnix_Size(storage, size);
    FILE* stream = iUnixPath_OpenStream(*iUnixPath_Path(storage), kVxStorageMode_Read);
    // A path that cannot be opened, such as a file not yet created, counts as empty: size 0 and
    // success, with no error posted.
    if (stream == nullptr) {
        *size = 0;
        return 1;
    }
    const TVxStatus status = iUnix_SizeOfStream(stream, size);
    std::fclose(stream);
    return status;
}

TVxStatus iUnixPath_Name(TVxStorageObject storage, TVxStringObject* name) {
    *name = EiCString_New(*iUnixPath_Path(storage));
    return *name != nullptr;
}

const TVxMethodEntry kUnixPathMethods[] = {
    {VxFourCC("newo"), EiMethod_From(iUnixPath_New)},   {VxFourCC("dlte"), EiMethod_From(iUnixPath_Delete)},
    {VxFourCC("stop"), EiMethod_From(iUnixPath_Open)},  {VxFourCC("stro"), EiMethod_From(iUnixPath_Reopen)},
    {VxFourCC("stcl"), EiMethod_From(iUnixPath_Close)}, {VxFourCC("stsz"), EiMethod_From(iUnixPath_Size)},
    {VxFourCC("stst"), EiMethod_From(iUnixPath_Name)},
};

TVxFunctionPointer iUnixPath_MetaHandler(TVxMethodType code) {
    return EiMethodTable_Find(kUnixPathMethods, code);
}

// Shared by both setters: replacing the stream or path of an open storage would leave its current
// stream without an owner or at odds with its path.
bool iUnix_RefuseOpen(TVxStorageObject storage) {
    if (!EiStorage_IsOpen(storage))
        return false;
    EiError_Post(kVxErrorStorageInUse, nullptr);
    return true;
}

} // namespace

TVxStatus EiUnixPathStorage_RegisterClass() {
    iUnixPathClass =
        EiObjectHierarchy_RegisterClassByType(kVxStorageTypeUnix, kVxStorageTypeUnixPath, "UnixPath",
                                              iUnixPath_MetaHandler, nullptr, 0, sizeof(char*));
    return iUnixPathClass != nullptr;
}

TVxStatus EiUnixStorage_RegisterClass() {
    iUnixClass =
        EiObjectHierarchy_RegisterClassByType(kVxObjectTypeStorage, kVxStorageTypeUnix, "UnixStorage",
                                              iUnix_MetaHandler, iUnix_VirtualMetaHandler, 0, sizeof(FILE*));
    // The parent class has to exist first, since UnixPath is registered under its type and uses
    // its stream slot.
    return iUnixClass != nullptr && EiUnixPathStorage_RegisterClass();
}

TVxStorageObject EiUnixStorage_New(FILE* stream) {
    // Both classes are created from the same kind of record, each filling its own field and
    // leaving the other null.
    const TVxUnixStorageParams params{stream, nullptr};
    return EiObjectHierarchy_NewObject(iUnixClass, &params);
}

TVxStatus EiUnixStorage_Set(TVxStorageObject storage, FILE* stream) {
    if (iUnix_RefuseOpen(storage))
        return 0;
    *iUnix_Stream(storage) = stream;
    return 1;
}

TVxStorageObject EiUnixPathStorage_New(const char* path) {
    const TVxUnixStorageParams params{nullptr, path};
    return EiObjectHierarchy_NewObject(iUnixPathClass, &params);
}

TVxStatus EiUnixPathStorage_Set(TVxStorageObject storage, const char* path) {
    if (iUnix_RefuseOpen(storage))
        return 0;
    // The new copy is made before the old path is freed. A path that is null, empty or too long
    // therefore leaves the storage unchanged, and a pointer to the storage's own path may be
    // passed in.
    char* copy = iUnixPath_Copy(path);
    if (copy == nullptr)
        return 0;
    char** own = iUnixPath_Path(storage);
    EiMem_Free(*own);
    *own = copy;
    return 1;
}

// The caller's buffer takes the path with its NUL and no length is passed, so it needs room for
// 1024 bytes, the longest path a storage can hold.
TVxStatus EiUnixPathStorage_Get(TVxStorageObject storage, char* path) {
    const char* own = *iUnixPath_Path(storage);
    std::memcpy(path, own, std::strlen(own) + 1);
    return 1;
}

VX_API TVxStorageObject VxUnixStorage_New(FILE* stream) {
    return EiAPI_Guard<TVxStorageObject>(nullptr, [&] { return EiUnixStorage_New(stream); });
}

VX_API TVxStatus VxUnixStorage_Set(TVxStorageObject storage, FILE* stream) {
    return EiAPI_WithObject<TVxStatus>(0, storage, kVxStorageTypeUnix,
                                       [&] { return EiUnixStorage_Set(storage, stream); });
}

VX_API TVxStatus VxUnixStorage_Get(TVxStorageObject storage, FILE** stream) {
    return EiAPI_WithObject<TVxStatus>(0, storage, kVxStorageTypeUnix, [&] {
        *stream = *iUnix_Stream(storage);
        return 1;
    });
}

VX_API TVxObjectType VxUnixStorage_GetType(TVxStorageObject storage) {
    // The answer is the kind registered below UnixStorage, which tells a path storage from a plain
    // stream storage.
    return EiAPI_WithObject<TVxObjectType>(0, storage, kVxStorageTypeUnix,
                                           [&] { return EiStorage_GetKindBelow(storage, iUnixClass); });
}

VX_API TVxStorageObject VxUnixPathStorage_New(const char* path) {
    return EiAPI_Guard<TVxStorageObject>(nullptr, [&] { return EiUnixPathStorage_New(path); });
}

VX_API TVxStatus VxUnixPathStorage_Set(TVxStorageObject storage, const char* path) {
    return EiAPI_WithObject<TVxStatus>(0, storage, kVxStorageTypeUnixPath,
                                       [&] { return EiUnixPathStorage_Set(storage, path); });
}

VX_API TVxStatus VxUnixPathStorage_Get(TVxStorageObject storage, char* path) {
    return EiAPI_WithObject<TVxStatus>(0, storage, kVxStorageTypeUnixPath,
                                       [&] { return EiUnixPathStorage_Get(storage, path); });
}
