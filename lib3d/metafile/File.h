// The File: a 3DMF metafile open over one Storage. It owns the per-file state
// of the metafile engine: the form (binary in either byte order, or text),
// the byte accounting of the object being read or written, the text layout
// state, the header, the reader or writer state and the file-local types.
#pragma once

#include "lib3d/metafile/MfCore.h"
#include "lib3d/metafile/VxFile.h"

struct EiPool;
struct TVxTree;
struct EiFilePointer;
struct EiReaderState;
struct EiWriterState;
struct EiTypeDeclaration;
struct EiTocState;

constexpr TVxObjectType kVxObjectTypeFile = VxFourCC("file");

// Forms of a metafile.
enum : TVxUns32 {
    kVxFileForm_BinaryLittle = 0,
    kVxFileForm_Text = 1,
    kVxFileForm_BinaryBig = 2,
};

// The version written into every header: 1.5.
constexpr TVxUns32 kVxFileVersion = 0x10005u;

// The header of a file open for reading or writing.
struct EiFileHeader {
    TVxUns32 version; // major in the high 16 bits, minor in the low
    TVxUns32 flags;   // the Stream and Database bits
    EiFilePointer* tableOfContents;
};

struct TVxFileData {
    TVxUns8 open;
    TVxUns8 inWritePass;
    TVxUns8 cancelled;
    TVxUns8 inIdleMethod;
    TVxUns32 mode;
    TVxStorageObject storage; // a reference, or none
    TVxFileIdleMethod idleMethod;
    TVxUns32 idleData;
    TVxUns32 form;
    TVxUns32 bytesLeft;  // in the current object; all ones outside any object
    EiPool* savedCounts; // the enclosing objects' bytes left
    TVxUns32 savedCountDepth;
    TVxUns32 textDepth; // open parentheses of the text form
    TVxUns8 indentation;
    TVxUns8 atLineStart;
    TVxUns8 newline;
    EiFileHeader* header;  // from a successful open until close or cancel
    EiReaderState* reader; // while open for reading
    EiWriterState* writer; // while open for writing
    TVxUns32 customTypesPending;
    TVxTree* localTypes;                    // file-local type declarations, made on first use
    EiTypeDeclaration* declarationsToWrite; // last in, first out
    TVxUns32 busy;                          // reading or writing calls in progress
    EiTocState* toc;                        // the tables of contents, while open
    TVxUns32 labelCounter;                  // text: the labels named so far
};

// Reading, writing and cancelling: a call that may reach the storage keeps the
// reader or writer state alive while it runs, so that an idle method that
// cancels the file in the middle leaves nothing dangling; the state goes when
// the outermost call ends.
class EiFileBusy {
public:
    explicit EiFileBusy(TVxFileObject file);
    ~EiFileBusy();
    EiFileBusy(const EiFileBusy&) = delete;
    EiFileBusy& operator=(const EiFileBusy&) = delete;

private:
    TVxFileObject file;
};

TVxStatus EiFile_RegisterClasses();
ObjectClass* EiFile_GetClass();
TVxFileObject EiFile_New();
TVxFileData* EiFile_Private(TVxFileObject file);
// 1 when the File is open and not cancelled; else -28442 "File not open" and 0.
TVxStatus EiFile_CheckOpen(TVxFileObject file);
// 0 when the File is (or now gets) cancelled, else 1.
TVxStatus EiFile_Idle(TVxFileObject file);
TVxStatus EiFile_Cancel(TVxFileObject file);
// The version of the file's header; 0 when it has none.
TVxUns32 EiFile_GetVersion(TVxFileObject file);
TVxObject EiFile_ReadObject(TVxFileObject file);

TVxStatus VxFile_StartWrite(TVxFileObject file);
// A view loop status: 0 done, 2 error, 3 cancelled.
TVxInt32 VxFile_EndWrite(TVxFileObject file);

// The saved byte counts of the enclosing objects.
TVxStatus EiFile_PushCount(TVxFileData* data, TVxUns32 count);
// The count saved last, removed; false when none is saved.
bool EiFile_PopCount(TVxFileData* data, TVxUns32* count);
// Leaving an object: the enclosing object's count becomes the bytes left.
void EiFile_LeaveObject(TVxFileData* data);
// Drops the counts saved above a depth.
void EiFile_PopCountsTo(TVxFileData* data, TVxUns32 depth);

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
inline bool EiFile_IsBinary(const TVxFileData* data) {
    return data->form == kVxFileForm_BinaryLittle || data->form == kVxFileForm_BinaryBig;
}
