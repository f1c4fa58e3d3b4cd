// A storage over a file descriptor that the caller owns and closes; the
// storage only positions it and transfers through it.
#include "lib3d/metafile/StorageKinds.h"
#include "platform/fdio/PlatFd.h"

#include <cerrno>
#include <cstdint>
#include <unistd.h>

namespace {

// Set once by EiWin32Storage_RegisterClass. Creating a storage and finding its private data both
// go through it, so registration has to come first.
ObjectClass* iWin32Class = nullptr;

// The private data is a single int, the descriptor. Handing out its address lets
// VxWin32Storage_Set replace it in place.
int* iWin32_Handle(TVxStorageObject storage) {
    return static_cast<int*>(EiObject_GetPrivate(storage, iWin32Class));
}

void iWin32_PostError(const char* call) {
    EiWin32Error_Post(PlatFd_LastError(), call);
}

// Positions beyond 32 bits cannot be described to the buffered store.
bool iWin32_Fits(int64_t value) {
    return value >= 0 && value <= int64_t(UINT32_MAX);
}

TVxStatus iWin32_New(TVxObject, void* privateData, const void* initData) {
    *static_cast<int*>(privateData) = *static_cast<const int*>(initData);
    return 1;
}

TVxStatus iWin32_Open(TVxStorageObject storage, TVxUns32) {
    // The descriptor arrives at whatever position its owner left it, so each open rewinds it to
    // byte 0.
    if (!PlatFd_Seek(*iWin32_Handle(storage), 0, PlatSeekFrom::Start, nullptr)) {
        iWin32_PostError("SetFilePointer");
        return 0;
    }
    return 1;
}

TVxStatus iWin32_Seek(TVxStorageObject storage, TVxUns32 whence, TVxUns32 offset) {
    const PlatSeekFrom from = whence == 0   ? PlatSeekFrom::Start
                              : whence == 1 ? PlatSeekFrom::Current
                                            : PlatSeekFrom::End;
    // From the start, the offset is unsigned and reaches the full 32 bits. From the current
    // position or the end it is reread as signed, so 0xFFFFFFFC moves 4 bytes back instead of
    // 4294967292 forward.
    const int64_t distance = whence == 0 ? int64_t(offset) : int64_t(TVxInt32(offset));
    if (!PlatFd_Seek(*iWin32_Handle(storage), distance, from, nullptr)) {
        iWin32_PostError("SetFilePointer");
        return 0;
    }
    return 1;
}

TVxStatus iWin32_Tell(TVxStorageObject storage, TVxUns32* position) {
    int64_t at;
    // A move of 0 from the current position changes nothing and only reports where the descriptor
    // stands. Without the range check, position 4294967296 would be narrowed to 0.
    if (!PlatFd_Seek(*iWin32_Handle(storage), 0, PlatSeekFrom::Current, &at) || !iWin32_Fits(at)) {
        iWin32_PostError("SetFilePointer (Get)");
        return 0;
    }
    *position = TVxUns32(at);
    return 1;
}

TVxUns32 iWin32_Read(TVxStorageObject storage, TVxUns32 count, void* destination) {
    TVxUns32 got = 0;
    if (!PlatFd_Read(*iWin32_Handle(storage), destination, count, &got))
        iWin32_PostError("ReadFile");
    // With 40 bytes left, a request for 100 answers 40 and marks the end. A failed read that falls
    // short sets the mark too, after posting its error.
    if (got < count)
        EiStorage_MarkEndOfMedium(storage);
    return got;
}

TVxUns32 iWin32_Write(TVxStorageObject storage, TVxUns32 count, const void* source) {
    TVxUns32 written = 0;
    // Unlike in iWin32_Read, the mark does not depend on the count: a successful write sets it
    // even when all bytes went out.
    if (PlatFd_Write(*iWin32_Handle(storage), source, count, &written))
        EiStorage_MarkEndOfMedium(storage);
    else
        iWin32_PostError("WriteFile");
    return written;
}

// A descriptor of something other than a file (a pipe, a terminal) has
// nothing to cut.
TVxStatus iWin32_Truncate(TVxStorageObject storage, TVxUns32 size) {
    // ftruncate leaves the file position alone, so after a cut it may lie beyond the new size;
    // iWin32_AtEnd counts that as the end.
    if (::ftruncate(*iWin32_Handle(storage), off_t(size)) == 0 || errno == EINVAL) {
        return 1;
    }
    iWin32_PostError("SetEndOfFile");
    return 0;
}

// Compares in 64 bits, so sizes past the 32-bit range still work here. An empty file is at its end
// at once, since 0 >= 0.
TVxStatus iWin32_AtEnd(TVxStorageObject storage, TVxBoolean* atEnd) {
    int64_t at, size;
    if (!PlatFd_Seek(*iWin32_Handle(storage), 0, PlatSeekFrom::Current, &at) ||
        !PlatFd_Size(*iWin32_Handle(storage), &size)) {
        iWin32_PostError("SetFilePointer (Get), GetFileSize");
        return 0;
    }
    *atEnd = at >= size;
    return 1;
}

TVxStatus iWin32_Size(TVxStorageObject storage, TVxUns32* size) {
    int64_t bytes;
    // A file of 4 GiB or more fails here and leaves *size untouched.
    if (!PlatFd_Size(*iWin32_Handle(storage), &bytes) || !iWin32_Fits(bytes)) {
        iWin32_PostError("GetFileSize");
        return 0;
    }
    *size = TVxUns32(bytes);
    return 1;
}

// Only construction is answered; no method here closes the descriptor when the storage goes away.
TVxFunctionPointer iWin32_MetaHandler(TVxMethodType code) {
    return code == VxFourCC("newo") ? EiMethod_From(iWin32_New) : nullptr;
}

// EiMethod_From gives all entries one pointer type, so a function's signature must match what
// callers of its code expect.
const TVxMethodEntry kWin32VirtualMethods[] = {
    {VxFourCC("stop"), EiMethod_From(iWin32_Open)},  {VxFourCC("strd"), EiMethod_From(iWin32_Read)},
    {VxFourCC("stwr"), EiMethod_From(iWin32_Write)}, {VxFourCC("stsk"), EiMethod_From(iWin32_Seek)},
    {VxFourCC("sttl"), EiMethod_From(iWin32_Tell)},  {VxFourCC("stef"), EiMethod_From(iWin32_AtEnd)},
    {VxFourCC("stsz"), EiMethod_From(iWin32_Size)},  {VxFourCC("sttr"), EiMethod_From(iWin32_Truncate)},
};

TVxFunctionPointer iWin32_VirtualMetaHandler(TVxMethodType code) {
    return EiMethodTable_Find(kWin32VirtualMethods, code);
}

} // namespace

TVxStatus EiWin32Storage_RegisterClass() {
    // The sizeof(int) must match what iWin32_New stores and iWin32_Handle reads.
    iWin32Class =
        EiObjectHierarchy_RegisterClassByType(kVxObjectTypeStorage, kVxStorageTypeWin32, "Win32Storage",
                                              iWin32_MetaHandler, iWin32_VirtualMetaHandler, 0, sizeof(int));
    return iWin32Class != nullptr;
}

TVxStorageObject EiWin32Storage_New(int handle) {
    return EiObjectHierarchy_NewObject(iWin32Class, &handle);
}

VX_API TVxStorageObject VxWin32Storage_New(int handle) {
    return EiAPI_Guard<TVxStorageObject>(nullptr, [&] { return EiWin32Storage_New(handle); });
}

VX_API TVxStatus VxWin32Storage_Set(TVxStorageObject storage, int handle) {
    return EiAPI_WithObject<TVxStatus>(0, storage, kVxStorageTypeWin32, [&] {
        // Swapping descriptors while open would skip the rewind done by iWin32_Open. The old
        // descriptor is not closed.
        if (EiStorage_IsOpen(storage)) {
            EiError_Post(kVxErrorStorageInUse, nullptr);
            return 0;
        }
        *iWin32_Handle(storage) = handle;
        return 1;
    });
}

VX_API TVxStatus VxWin32Storage_Get(TVxStorageObject storage, int* handle) {
    return EiAPI_WithObject<TVxStatus>(0, storage, kVxStorageTypeWin32, [&] {
        // Demands exactly this class; otherwise *handle is left unwritten.
        if (storage->theClass != iWin32Class) {
            EiError_Post(kVxErrorAccessRestricted, nullptr);
            return 0;
        }
        *handle = *iWin32_Handle(storage);
        return 1;
    });
}
