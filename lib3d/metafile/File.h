// The File record as far as the storage and the primitive readers and writers
// use it: the form, the byte accounting of the current object, the text layout
// state and the idle check that the storage runs after each transfer.
#pragma once

#include "lib3d/metafile/MfCore.h"

constexpr TVxObjectType kVxObjectTypeFile = VxFourCC("file");

// Forms of a metafile.
enum : TVxUns32 {
    kVxFileForm_BinaryLittle = 0,
    kVxFileForm_Text = 1,
    kVxFileForm_BinaryBig = 2,
};

using TVxFileIdleMethod = TVxStatus (*)(TVxFileObject file, TVxUns32 idleData);

struct TVxFileData {
    TVxUns8 cancelled;
    TVxUns8 inIdleMethod;
    TVxStorageObject storage; // a reference, or none
    TVxFileIdleMethod idleMethod;
    TVxUns32 idleData;
    TVxUns32 form;
    TVxUns32 bytesLeft; // in the current object; all ones outside any object
    TVxUns8 indentation;
    TVxUns8 atLineStart;
    TVxUns8 newline;
};

TVxStatus EiFile_RegisterClasses();
TVxFileObject EiFile_New();
TVxFileData* EiFile_Private(TVxFileObject file);
// 1 when the File can transfer values; else -28442 "File not open" and 0.
TVxStatus EiFile_CheckOpen(TVxFileObject file);
// 0 when the File is (or now gets) cancelled, else 1.
TVxStatus EiFile_Idle(TVxFileObject file);

// Byte accounting of the current object: a value takes its binary size from
// the bytes left, in every form, before it is transferred.
// Reading past the object posts kVxErrorReadBeyondObjectData, writing past its declared size
// kVxErrorWriteBeyondObjectSize.
inline TVxStatus EiFile_Take(TVxFileData* data, uint64_t size, TVxError pastTheEnd) {
    if (data->bytesLeft < size) {
        EiError_Post(pastTheEnd, nullptr);
        return 0;
    }
    data->bytesLeft -= TVxUns32(size);
    return 1;
}
inline TVxStatus EiFile_TakeForRead(TVxFileData* data, uint64_t size) {
    return EiFile_Take(data, size, kVxErrorReadBeyondObjectData);
}
inline TVxStatus EiFile_TakeForWrite(TVxFileData* data, uint64_t size) {
    return EiFile_Take(data, size, kVxErrorWriteBeyondObjectSize);
}

inline bool EiFile_IsKnownForm(const TVxFileData* data) {
    return data->form <= kVxFileForm_BinaryBig;
}
