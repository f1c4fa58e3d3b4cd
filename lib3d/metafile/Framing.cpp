// Object framing in both forms, the header object and file pointers. Binary
// objects are a 4-byte type, a 4-byte size and exactly that many data bytes;
// the text branches are in TextFraming.cpp.
#include "lib3d/metafile/Framing.h"
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/LocalTypes.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"

#include <cstring>

namespace {

constexpr TVxObjectType kHeaderType = VxFourCC("3DMF");
// What a big-endian header's type looks like when it is read in little-endian order, which is how
// Ei3DMetafile_ReadHeader makes its first try.
constexpr TVxObjectType kSwappedHeaderType = VxFourCC("FMD3");
// Two 2-byte version halves, 4 bytes of flags and an 8-byte file pointer: 2 + 2 + 4 + 8 = 16.
// EiMetafileObject_EndWrite refuses the header if the fields written do not add up to this.
constexpr TVxUns32 kHeaderSize = 16;
constexpr TVxUns32 kLabelTypeFileMode = 1;

void iNoHeader() {
    EiError_Post(kVxErrorNoFileHeader, "No header");
}

// The bytes a storage still holds after its position, when it can tell.
bool iStorageRemaining(TVxStorageObject storage, TVxUns32* remaining) {
    TVxUns32 size, position;
    // A position past the end counts as unknown, since the unsigned subtraction would otherwise
    // wrap to a huge remainder. On false the caller goes by its byte count alone.
    if (!EiStorage_GetSize(storage, &size) || !EiStorage_Tell(storage, &position) || position > size)
        return false;
    *remaining = size - position;
    return true;
}

// The class of a type read in a binary form.
TVxStatus iResolveType(EiObjectHeader* header, TVxFileObject file) {
    // Negative types are local to the file, so they are resolved through the file's own mapping
    // and not looked up directly in the class hierarchy.
    if (header->type < 0)
        return EiLocalType_Resolve(file, header);
    header->theClass = EiObjectHierarchy_FindClassByType(header->type);
    // An unregistered type is still a successful read. The caller learns of it from this flag and
    // can skip the object by its size.
    header->unknown = header->theClass == nullptr;
    return 1;
}

} // namespace

// ---------------------------------------------------------------------------
// File pointers

EiFilePointer* EiFilePointer_New(TVxFileObject file, TVxUns16 kind, TVxUns64 position, const char* name) {
    const size_t length = name != nullptr ? std::strlen(name) + 1 : 0;
    // The record and its name share one block, so a single free disposes of both. A name of 5
    // characters adds 6 bytes for the terminator, and no name adds none.
    auto* pointer = static_cast<EiFilePointer*>(EiMem_Allocate(sizeof(EiFilePointer) + length));
    if (pointer == nullptr)
        return nullptr;
    pointer->file = file;
    pointer->referenceCount = 1;
    pointer->kind = kind;
    pointer->position = position;
    pointer->name = nullptr;
    pointer->referred = kVxFalse;
    pointer->waitingAt = 0;
    if (name != nullptr) {
        // The name starts directly behind the record and is stored in lower case.
        pointer->name = reinterpret_cast<char*>(pointer + 1);
        EiString_ToLower(name, pointer->name);
    }
    return pointer;
}

// Takes one more reference and hands back the same record, passing null through. Each share needs
// its own EiFilePointer_Release.
EiFilePointer* EiFilePointer_Share(EiFilePointer* pointer) {
    if (pointer != nullptr)
        ++pointer->referenceCount;
    return pointer;
}

// Accepts null, so failure paths can release a pointer that was never made. The last release frees
// the name too, as it lies in the same block.
void EiFilePointer_Release(EiFilePointer* pointer) {
    if (pointer != nullptr && --pointer->referenceCount == 0)
        EiMem_Free(pointer);
}

// In binary the record starts as a placeholder at position 0, which means that no field waits for
// it yet. In text it gets a generated label name instead.
EiFilePointer* EiFilePointer_NewForWrite(ObjectClass* objectClass, TVxFileObject file) {
    if (EiFile_Private(file)->form != kVxFileForm_Text)
        return EiFilePointer_New(file, kEiFilePointerPlaceholder, 0, nullptr);
    char* name = EiText_NewLabelName(objectClass, file);
    if (name == nullptr)
        return nullptr;
    EiFilePointer* pointer = EiFilePointer_New(file, kEiFilePointerNamed, 0, name);
    // EiFilePointer_New made its own copy of the name, so this one is freed whether or not the
    // record could be allocated.
    EiMem_Free(name);
    return pointer;
}

// The result is cleared first, so after a failed binary read the caller holds null and can still
// pass it to EiFilePointer_Release.
TVxStatus EiFilePointer_Read(EiFilePointer** pointer, TVxFileObject file) {
    *pointer = nullptr;
    TVxFileData* data = EiFile_Private(file);
    if (data->form == kVxFileForm_Text)
        return EiText_ReadFilePointer(pointer, file);
    TVxUns64 offset;
    if (!EiUns64_Read(&offset, file))
        return 0;
    *pointer = EiFilePointer_New(file, kEiFilePointerLocated, offset, nullptr);
    return *pointer != nullptr;
}

TVxStatus EiFilePointer_Write(EiFilePointer* pointer, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (data->form == kVxFileForm_Text)
        return EiText_WriteFilePointer(pointer, file);
    // A placeholder's position is the address of a waiting field or 0, not that of the target, so
    // zero is written until the target's place is known.
    const TVxUns64 value = pointer->kind == kEiFilePointerPlaceholder ? 0 : pointer->position;
    if (!EiUns64_Write(value, file))
        return 0;
    if (pointer->kind == kEiFilePointerPlaceholder) {
        // The field waits for its target, which patches it when it is written.
        TVxUns32 at;
        EiStorage_Tell(data->storage, &at);
        // The storage now stands behind the 8-byte field, so the field began 8 bytes earlier. For
        // the header's table pointer the storage is at 24 and the field at 16, which is where
        // EiFilePointer_Define will write the real offset.
        pointer->position = at - 8;
    }
    return 1;
}

TVxStatus EiFilePointer_Define(EiFilePointer* pointer, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    TVxUns32 here;
    if (!EiStorage_Tell(data->storage, &here))
        return 0;
    // No field waits for this target, so recording the position is enough. Zero can serve as the
    // mark for that because the header's type stands at offset 0, never a pointer field.
    if (pointer->kind != kEiFilePointerPlaceholder || pointer->position == 0) {
        pointer->kind = kEiFilePointerLocated;
        pointer->position = here;
        return 1;
    }
    // The field's address must be saved before position is overwritten with the target's, as both
    // use the same member.
    const TVxUns32 field = TVxUns32(pointer->position);
    pointer->kind = kEiFilePointerLocated;
    pointer->position = here;
    // A failed patch is only a warning: the object itself can still be written, though the earlier
    // field does not lead to it.
    if (!EiStorage_Seek(data->storage, 0, field) || !EiUns64_Write(here, file))
        EiWarning_Post(kVxWarningCannotBackPatch, "Can't back-patch binary pointer");
    // Patching moved the storage back to the field. Without this seek the object would be written
    // over what follows that field.
    return EiStorage_Seek(data->storage, 0, here);
}

// ---------------------------------------------------------------------------
// Reading

TVxStatus EiMetafileObject_ReadType(EiObjectHeader* header, TVxFileObject file) {
    *header = EiObjectHeader{};
    TVxFileData* data = EiFile_Private(file);
    // Noted before anything is consumed, so that it is the address of the type field and not of
    // the size behind it.
    EiStorage_Tell(data->storage, &header->position);
    // EiBinary_ReadWord stays outside the byte accounting, so the four bytes of the type are taken
    // from the enclosing object here.
    if (!EiFile_TakeForRead(data, 4))
        return 0;
    if (data->form == kVxFileForm_Text)
        return EiText_ReadObjectType(header, file);
    TVxUns32 word;
    if (!EiFile_IsBinary(data) || !EiBinary_ReadWord(data, &word))
        return 0;
    header->type = TVxObjectType(word);
    return iResolveType(header, file);
}

TVxStatus EiMetafileObject_BeginRead(TVxUns32* size, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (data->form == kVxFileForm_Text) {
        *size = 0xFFFFFFFFu;
        return EiText_BeginRead(file);
    }
    if (!EiFile_TakeForRead(data, 4))
        return 0;
    TVxUns32 objectSize;
    if (!EiBinary_ReadWord(data, &objectSize))
        return 0;
    // An object fits in what encloses it and in what the storage still holds,
    // so that no size taken from a file can make a reader allocate beyond it.
    TVxUns32 remaining;
    // Both limits apply when the storage can tell its size. When it cannot, the enclosing object's
    // count is the one limit left.
    if (data->bytesLeft < objectSize ||
        (iStorageRemaining(data->storage, &remaining) && remaining < objectSize)) {
        EiError_Post(kVxErrorReadBeyondObjectData, nullptr);
        return 0;
    }
    // What the enclosing object keeps is saved before the count is narrowed. With 100 bytes left
    // and an object of 40, 60 is pushed and bytesLeft becomes 40.
    if (!EiFile_PushCount(data, data->bytesLeft - objectSize))
        return 0;
    data->bytesLeft = objectSize;
    *size = objectSize;
    return 1;
}

TVxBoolean EiMetafileObject_HasMoreData(TVxFileObject file) {
    const TVxFileData* data = EiFile_Private(file);
    if (data->form == kVxFileForm_Text)
        return EiText_HasMoreData(file);
    return data->bytesLeft != 0;
}

// Leaves the object as well as skipping its data, so EiMetafileObject_EndRead must not be called
// after it for the same object.
TVxStatus EiMetafileObject_SkipRest(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (data->form == kVxFileForm_Text) {
        if (!EiText_SkipToMatchingParenthesis(data->storage))
            return 0;
        // The scan has passed the closing parenthesis, so one nesting level is given up. The test
        // keeps the unsigned depth from wrapping below zero.
        if (data->textDepth > 0)
            --data->textDepth;
        return 1;
    }
    if (data->bytesLeft != 0 && !EiStorage_Seek(data->storage, 1, data->bytesLeft))
        return 0;
    EiFile_LeaveObject(data);
    return 1;
}

TVxStatus EiMetafileObject_EndRead(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (data->form == kVxFileForm_Text)
        return EiText_EndRead(file);
    // Unread data is not an error when reading. EiMetafileObject_SkipRest moves past it and
    // restores the enclosing count itself, which is why this branch returns directly.
    if (data->bytesLeft != 0) {
        EiWarning_Post(kVxWarningObjectSkipped, "Skipping for safety!");
        return EiMetafileObject_SkipRest(file);
    }
    EiFile_LeaveObject(data);
    return 1;
}

// Must run before a header is used for another EiMetafileObject_ReadType, since that call resets
// the header without freeing the label and name it held.
void EiMetafileObject_ReleaseHeader(EiObjectHeader* header) {
    EiFilePointer_Release(header->label);
    EiMem_Free(header->name);
    *header = EiObjectHeader{};
}

// The mark copies the counters but not the saved counts themselves, so it is good only while the
// objects open at this point have not been left.
TVxStatus EiFile_Mark(TVxFileObject file, EiFileMark* mark) {
    const TVxFileData* data = EiFile_Private(file);
    mark->bytesLeft = data->bytesLeft;
    mark->savedCountDepth = data->savedCountDepth;
    mark->textDepth = data->textDepth;
    return EiStorage_Tell(data->storage, &mark->position);
}

TVxStatus EiFile_Rewind(TVxFileObject file, const EiFileMark& mark) {
    TVxFileData* data = EiFile_Private(file);
    data->bytesLeft = mark.bytesLeft;
    // Drops the counts pushed by objects entered since the mark, even if their reading stopped
    // halfway.
    EiFile_PopCountsTo(data, mark.savedCountDepth);
    data->textDepth = mark.textDepth;
    return EiStorage_Seek(data->storage, 0, mark.position);
}

// ---------------------------------------------------------------------------
// Writing

TVxStatus EiMetafileObject_WriteType(ObjectClass* objectClass, EiFilePointer* pointer, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (data->form == kVxFileForm_Text)
        return EiText_WriteObjectType(objectClass->name, pointer, file);
    // The pointer is defined while the storage still stands where the type will go, because file
    // pointers lead to an object's type field.
    if (pointer != nullptr && !EiFilePointer_Define(pointer, file))
        return 0;
    // The last entry of the path is the class's own type; those before it belong to its ancestors.
    return EiInt32_Write(objectClass->typePath[objectClass->depth - 1], file);
}

TVxStatus EiMetafileObject_BeginWrite(TVxUns32 size, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (data->form == kVxFileForm_Text)
        return EiText_BeginWrite(size, file);
    if (!EiUns32_Write(size, file))
        return 0;
    // A nested object may not declare more than its enclosing object has left, or the subtraction
    // below would wrap.
    if (data->bytesLeft < size) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return 0;
    }
    if (!EiFile_PushCount(data, data->bytesLeft - size))
        return 0;
    data->bytesLeft = size;
    return 1;
}

TVxStatus EiMetafileObject_EndWrite(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (data->form == kVxFileForm_Text)
        return EiText_EndWrite(file);
    // Stricter than reading: the size is already in the file, so a shortfall would make a reader
    // take the following object's bytes as data.
    if (data->bytesLeft != 0) {
        EiError_Post(kVxErrorObjectDataNotFullyUsed, nullptr);
        return 0;
    }
    EiFile_LeaveObject(data);
    return 1;
}

// ---------------------------------------------------------------------------
// The header object

TVxStatus Ei3DMetafile_ReadHeader(TVxFileObject file, TVxUns32* mode) {
    TVxFileData* data = EiFile_Private(file);
    if (!EiStorage_Open(data->storage, kVxStorageMode_Read))
        return 0;
    // Binary in the host's order first; "3DMF" read the other way round is
    // big-endian; a first word that names no class is tried as text.
    data->form = kVxFileForm_BinaryLittle;
    EiObjectHeader header;
    bool found = EiMetafileObject_ReadType(&header, file) != 0;
    // A type with neither a class nor the unknown flag is no header, and it does not lead to the
    // text attempt either.
    if (found && header.theClass == nullptr && !header.unknown)
        found = false;
    if (found && !header.unknown) {
        if (header.type == kSwappedHeaderType)
            data->form = kVxFileForm_BinaryBig;
        else if (header.type != kHeaderType)
            found = false;
    } else if (found) {
        // The binary attempt is undone before text is tried: its header is released, the count it
        // drew on is set back to all ones, and the storage is reopened in text mode.
        EiMetafileObject_ReleaseHeader(&header);
        data->bytesLeft = 0xFFFFFFFFu;
        data->form = kVxFileForm_Text;
        found = EiStorage_Reopen(data->storage, kVxStorageMode_Read | kVxStorageMode_Text) &&
                EiMetafileObject_ReadType(&header, file) && header.theClass != nullptr &&
                header.theClass->typePath[header.theClass->depth - 1] == kHeaderType;
    }
    EiMetafileObject_ReleaseHeader(&header);
    // Cleared memory leaves tableOfContents null, so the failure path below can release it even if
    // reading stopped before the pointer.
    auto* record = static_cast<EiFileHeader*>(EiMem_AllocateClear(sizeof(EiFileHeader)));
    TVxUns32 size;
    TVxUns16 major = 0, minor = 0;
    TVxInt32 flags = 0;
    found = found && record != nullptr;
    if (found) {
        // The fields are read in file order and the chain stops at the first failure. Extra data
        // behind the pointer is skipped with a warning by EiMetafileObject_EndRead.
        found = EiMetafileObject_BeginRead(&size, file) && EiUns16_Read(&major, file) &&
                EiUns16_Read(&minor, file) &&
                EiLabel_ReadValue(kLabelTypeFileMode | kVxLabelType_BitField, &flags, file) &&
                EiFilePointer_Read(&record->tableOfContents, file) && EiMetafileObject_EndRead(file);
    }
    // The file gets no header on failure. The pointer is released before the record that holds it,
    // and the storage opened above is closed again.
    if (!found) {
        if (record != nullptr)
            EiFilePointer_Release(record->tableOfContents);
        EiMem_Free(record);
        iNoHeader();
        EiStorage_Close(data->storage);
        return 0;
    }
    // Major goes in the high half and minor in the low half, so 1 and 5 give 0x00010005.
    record->version = TVxUns32(major) << 16 | minor;
    // Other bits from the file are dropped. Whether the file is text is taken from the form
    // detected above and added to the mode, not to the stored flags.
    record->flags = TVxUns32(flags) & (kVxFileModeStream | kVxFileModeDatabase);
    data->header = record;
    *mode = record->flags;
    if (data->form == kVxFileForm_Text)
        *mode |= kVxFileModeText;
    return 1;
}

TVxStatus Ei3DMetafile_WriteHeader(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    auto* record = static_cast<EiFileHeader*>(EiMem_AllocateClear(sizeof(EiFileHeader)));
    if (record == nullptr)
        return 0;
    record->version = kVxFileVersion;
    record->flags = data->mode & (kVxFileModeStream | kVxFileModeDatabase);
    // A text file of pure Stream mode never has a table: its header points
    // to nothing from the start.
    const bool noTable = data->form == kVxFileForm_Text && (record->flags & kVxFileModeStream) != 0 &&
                         (record->flags & kVxFileModeDatabase) == 0;
    // A named pointer without a name stands for nothing. Otherwise the table gets a real record,
    // which is defined when the table itself is written.
    record->tableOfContents = noTable ? EiFilePointer_New(file, kEiFilePointerNamed, 0, nullptr)
                                      : EiFilePointer_NewForWrite(EiTableOfContents_GetClass(), file);
    if (record->tableOfContents != nullptr)
        record->tableOfContents->referred = kVxTrue; // by the header itself
    ObjectClass* headerClass = EiObjectHierarchy_FindClassByType(kHeaderType);
    // The header goes at offset 0 and gets no pointer of its own. In binary, writing the table
    // pointer puts out zero and remembers the field for patching.
    const bool written =
        record->tableOfContents != nullptr && headerClass != nullptr && EiStorage_Seek(data->storage, 0, 0) &&
        EiMetafileObject_WriteType(headerClass, nullptr, file) &&
        EiMetafileObject_BeginWrite(kHeaderSize, file) &&
        EiUns16_Write(TVxUns16(kVxFileVersion >> 16), file) &&
        EiUns16_Write(TVxUns16(kVxFileVersion), file) &&
        EiLabel_WriteValue(kLabelTypeFileMode | kVxLabelType_BitField, TVxInt32(record->flags), file) &&
        EiFilePointer_Write(record->tableOfContents, file) && EiMetafileObject_EndWrite(file);
    if (!written) {
        EiFilePointer_Release(record->tableOfContents);
        EiMem_Free(record);
        return 0;
    }
    // From here the file data owns the record, until Ei3DMetafile_FreeHeader.
    data->header = record;
    return 1;
}

void Ei3DMetafile_FreeHeader(TVxFileData* data) {
    if (data->header != nullptr) {
        EiFilePointer_Release(data->header->tableOfContents);
        EiMem_Free(data->header);
        // Cleared so that a second call finds nothing to free.
        data->header = nullptr;
    }
}
