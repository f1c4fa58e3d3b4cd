// Storage: the buffered byte store under every metafile. The base class owns
// the buffer, the logical position and the end-of-file rule; each storage kind
// supplies its medium through the method codes below.
#pragma once

#include "lib3d/metafile/MfCore.h"
#include "lib3d/metafile/VxStorage.h"

// The class types of the storage kinds.
enum : TVxObjectType {
    kVxObjectTypeStorage = VxFourCC("strg"),
    kVxStorageTypeMemory = VxFourCC("mems"),
    kVxStorageTypeUnix = VxFourCC("uxst"),
    kVxStorageTypeUnixPath = VxFourCC("unix"),
    kVxStorageTypeWin32 = VxFourCC("wist"),
};

// Open mode bits.
enum : TVxUns32 {
    kVxStorageMode_Read = 0x1,
    kVxStorageMode_Write = 0x2,
    kVxStorageMode_Update = 0x4,
    kVxStorageMode_Text = 0x8,
    kVxStorageMode_Stream = 0x10,
};

// Medium methods; offsets and sizes are 32-bit, a negative offset in two's complement.
using TVxStorageOpenMethod = TVxStatus (*)(TVxStorageObject, TVxUns32 mode);
using TVxStorageCloseMethod = TVxStatus (*)(TVxStorageObject);
using TVxStorageSeekMethod = TVxStatus (*)(TVxStorageObject, TVxUns32 whence, TVxUns32 offset);
using TVxStorageTellMethod = TVxStatus (*)(TVxStorageObject, TVxUns32* position);
using TVxStorageReadMethod = TVxUns32 (*)(TVxStorageObject, TVxUns32 count, void* destination);
using TVxStorageWriteMethod = TVxUns32 (*)(TVxStorageObject, TVxUns32 count, const void* source);
using TVxStorageAtEndMethod = TVxStatus (*)(TVxStorageObject, TVxBoolean* atEnd);
using TVxStorageSizeMethod = TVxStatus (*)(TVxStorageObject, TVxUns32* size);
using TVxStorageNameMethod = TVxStatus (*)(TVxStorageObject, TVxStringObject* name);
// Cuts the medium at size bytes; a medium that cannot be cut (a pipe, a
// console) answers 1 and keeps what it holds.
using TVxStorageTruncateMethod = TVxStatus (*)(TVxStorageObject, TVxUns32 size);
// Bytes of the medium itself at its position, size of them, that the writing
// may lay out in place and then hand to the medium's write from there (which
// then keeps them without a copy); null where the medium has none, and the
// storage's own buffer is used. Asked only with nothing buffered.
using TVxStorageWindowMethod = TVxUns8* (*)(TVxStorageObject, TVxUns32 size);

// Class data of the Storage level: the medium table, filled by 'rgst' for every storage kind.
struct TVxStorageClassData {
    TVxStorageOpenMethod open;         // 'stop'
    TVxStorageOpenMethod reopen;       // 'stro'
    TVxStorageCloseMethod close;       // 'stcl'
    TVxStorageSeekMethod seek;         // 'stsk'
    TVxStorageTellMethod tell;         // 'sttl'
    TVxStorageReadMethod read;         // 'strd'
    TVxStorageWriteMethod write;       // 'stwr'
    TVxStorageAtEndMethod atEnd;       // 'stef'
    TVxStorageSizeMethod size;         // 'stsz'
    TVxStorageNameMethod name;         // 'stst'
    TVxStorageTruncateMethod truncate; // 'sttr'
    TVxStorageWindowMethod window;     // 'stwn'
    TVxUns8 newline;                   // 'stnl'
};

// Instance data of the Storage level.
struct TVxStorageData {
    TVxFileObject attachedFile; // no reference held
    TVxUns32 mode;
    TVxUns32 bufferStart;
    TVxUns32 preferredSize;
    TVxUns32 bufferSize;
    TVxUns8* buffer;    // ownBuffer, or the medium's window while writing
    TVxUns8* ownBuffer; // bufferSize bytes of the storage's own
    TVxUns8* current;
    TVxUns8* limit;
    TVxUns32 mediumPosition;
    TVxUns32 mediumSize;
    TVxUns8 sizeKnown;
    TVxUns8 isOpen;
    TVxUns8 endOfMedium;
};

ObjectClass* EiStorage_GetClass();
TVxStorageData* EiStorage_Private(TVxStorageObject storage);
const TVxStorageClassData* EiStorage_ClassData(TVxStorageObject storage);

TVxStatus EiStorage_RegisterClasses();
TVxStatus EiStorage_AttachFile(TVxStorageObject storage, TVxFileObject file);
TVxStatus EiStorage_DetachFile(TVxStorageObject storage, TVxFileObject file);
TVxStatus EiStorage_Open(TVxStorageObject storage, TVxUns32 mode);
TVxStatus EiStorage_Reopen(TVxStorageObject storage, TVxUns32 mode);
TVxStatus EiStorage_Close(TVxStorageObject storage);
// For a storage open for writing: writes out its buffer and ends its medium
// where the writing stands, so that nothing of an older, longer content,
// nor of a write that failed and was rewound, is left after it.
TVxStatus EiStorage_EndHere(TVxStorageObject storage);
TVxStatus EiStorage_Abandon(TVxStorageObject storage);
TVxBoolean EiStorage_IsOpen(TVxStorageObject storage);
TVxStatus EiStorage_Seek(TVxStorageObject storage, TVxUns32 whence, TVxUns32 offset);
TVxStatus EiStorage_Tell(TVxStorageObject storage, TVxUns32* position);
TVxStatus EiStorage_Read(TVxStorageObject storage, TVxUns32 count, void* destination);
TVxStatus EiStorage_Write(TVxStorageObject storage, TVxUns32 count, const void* source);
TVxUns8 EiStorage_ReadByte(TVxStorageObject storage);
TVxStatus EiStorage_UnreadByte(TVxStorageObject storage);
TVxStatus EiStorage_WriteByte(TVxStorageObject storage, TVxUns8 byte);
TVxStatus EiStorage_GetSize(TVxStorageObject storage, TVxUns32* size);
TVxStatus EiStorage_GetString(TVxStorageObject storage, TVxStringObject* name);
TVxStatus EiStorage_IsEndOfFile(TVxStorageObject storage, TVxBoolean* atEnd);
TVxStatus EiStorage_GetData(TVxStorageObject storage, TVxUns32 offset, TVxUns32 count, void* destination,
                            TVxUns32* countRead);
TVxStatus EiStorage_SetData(TVxStorageObject storage, TVxUns32 offset, TVxUns32 count, const void* source,
                            TVxUns32* countWritten);
void EiStorage_MarkEndOfMedium(TVxStorageObject storage);

// Byte access for the text readers and writers: the buffer is touched directly,
// the storage is called only at the buffer's edge.
inline TVxUns8 EiStorage_NextByte(TVxStorageObject storage, TVxStorageData* data) {
    return data->current < data->limit ? *data->current++ : EiStorage_ReadByte(storage);
}
inline void EiStorage_StepBack(TVxStorageData* data) {
    --data->current;
}
inline TVxStatus EiStorage_PutByte(TVxStorageObject storage, TVxStorageData* data, TVxUns8 byte) {
    if (data->current < data->buffer + data->bufferSize) {
        *data->current++ = byte;
        return 1;
    }
    return EiStorage_WriteByte(storage, byte);
}

// The type of a storage's class one level below levelClass; 0 when it is of levelClass itself.
TVxObjectType EiStorage_GetKindBelow(TVxStorageObject storage, ObjectClass* levelClass);
