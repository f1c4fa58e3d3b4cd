// Unknown objects: their classes, the reading of an object no class reads,
// the writing back in the file's form, element 32 and the exports.
#include "lib3d/metafile/Unknown.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/metafile/ClassIO.h"
#include "lib3d/metafile/File.h"
#include "lib3d/metafile/Framing.h"
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/LocalTypes.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"
#include "lib3d/metafile/Writer.h"

#include <cstdio>
#include <cstring>

namespace {

// iBinary_Read and iBinary_Write both pass this set, so that a byte order written as a label is
// read back as the same value.
constexpr TVxUns32 kLabelByteOrder = 19;
// Large contents are read in pieces of this size, the block growing as
// they arrive, so that a size alone makes no large allocation.
constexpr TVxUns32 kReadPiece = 1u << 20;

// All four are filled by EiUnknown_RegisterClasses. The first three also select the private block
// in the accessors below.
ObjectClass* gUnknownClass = nullptr;
ObjectClass* gTextClass = nullptr;
ObjectClass* gBinaryClass = nullptr;
ObjectClass* gBinaryTypeClass = nullptr;

// The data comes first: the writer's record of an UnknownBinary is &data.
struct iBinary {
    TVxUnknownBinaryData data;
    char* typeString; // owned, or none
    // Written in binary in the unknown-binary form: read where nothing
    // could take it (an attribute read alone) though a class of this
    // library reads its type, which would read it as that class when written
    // back under its type; or read from that form in a binary file.
    bool wrapped;
};

// Works on text and binary objects alike, since both classes are registered beneath gUnknownClass
// and so have its dirty flag in addition to their own record.
TVxBoolean* iDirty(Object* unknown) {
    return static_cast<TVxBoolean*>(EiObject_GetPrivate(unknown, gUnknownClass));
}
TVxUnknownTextData* iText(Object* unknown) {
    return static_cast<TVxUnknownTextData*>(EiObject_GetPrivate(unknown, gTextClass));
}
iBinary* iBin(Object* unknown) {
    return static_cast<iBinary*>(EiObject_GetPrivate(unknown, gBinaryClass));
}

// A null text gives null, and so does a failed allocation. Callers that must tell the two apart
// test the source as well.
char* iCopyText(const char* text) {
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(EiMem_Allocate(length));
    if (copy != nullptr)
        std::memcpy(copy, text, length);
    return copy;
}

// ---------------------------------------------------------------------------
// Unknown

TVxStatus iUnknown_New(TVxObject, void* privateData, const void*) {
    *static_cast<TVxBoolean*>(privateData) = kVxTrue;
    return 1;
}

TVxFunctionPointer iUnknown_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        // An unknown object starts out dirty; in this code only VxUnknown_SetDirtyState changes
        // that.
        return EiMethod_From(iUnknown_New);
    case kVxXMethodTypeObjectIsDrawable:
        return EiMethod_FromValue(kVxTrue);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// UnknownText: a name and its contents in one block

// A one-block copy of a record: the name, its NUL, the contents, their NUL.
bool iText_Copy(const TVxUnknownTextData& from, TVxUnknownTextData* to) {
    *to = TVxUnknownTextData{};
    // A record without a name is valid only when it has no contents either, and its copy is then
    // empty too.
    if (from.objectName == nullptr)
        return from.contents == nullptr;
    const size_t name = std::strlen(from.objectName) + 1;
    // Absent contents take 0 bytes and an empty string takes 1, so the copy keeps the two apart.
    // The name "Foo" with contents "1 2" takes 4 + 4 bytes, and the contents start at offset 4.
    const size_t contents = from.contents != nullptr ? std::strlen(from.contents) + 1 : 0;
    auto* block = static_cast<char*>(EiMem_Allocate(name + contents));
    if (block == nullptr)
        return false;
    std::memcpy(block, from.objectName, name);
    to->objectName = block;
    if (from.contents != nullptr) {
        std::memcpy(block + name, from.contents, contents);
        to->contents = block + name;
    }
    return true;
}

// Frees a record laid out by iText_Copy. Contents that do not begin right behind the name's NUL,
// or that come without a name, show that the record was put together elsewhere; it is refused and
// left untouched.
TVxStatus iText_Empty(TVxUnknownTextData* data) {
    if ((data->objectName != nullptr && data->contents != nullptr &&
         data->contents != data->objectName + std::strlen(data->objectName) + 1) ||
        (data->objectName == nullptr && data->contents != nullptr)) {
        EiError_Post(kVxErrorNotAllocatedByLibrary, "ErUnknownText_EmptyData: I didn't allocate this");
        return 0;
    }
    // One call releases both strings, because the contents lie in the name's block. The record is
    // then reset so that no pointer to the freed block remains.
    EiMem_Free(data->objectName);
    *data = TVxUnknownTextData{};
    return 1;
}

// The object takes over the block behind the record, so whoever created the record must not free
// it once the object exists. The block must have the layout of iText_Copy, or iText_Delete could
// not release it.
TVxStatus iText_New(TVxObject, void* privateData, const void* initData) {
    // The record given is adopted as it is.
    *static_cast<TVxUnknownTextData*>(privateData) = *static_cast<const TVxUnknownTextData*>(initData);
    return 1;
}

void iText_Delete(TVxObject, void* privateData) {
    iText_Empty(static_cast<TVxUnknownTextData*>(privateData));
}

// Hands out the object's own record without copying. It stays valid only as long as the object
// does.
const void* iText_Peek(TVxObject object) {
    return iText(object);
}

// Ownership of the block passes to this function whatever the outcome: to the new object, or back
// to the allocator when none can be made. Callers therefore never free the record afterwards.
Object* iText_Adopt(TVxUnknownTextData* record) {
    Object* made = EiObjectHierarchy_NewObject(gTextClass, record);
    if (made == nullptr)
        iText_Empty(record);
    return made;
}

Object* iText_Duplicate(TVxObject object) {
    TVxUnknownTextData copy;
    return iText_Copy(*iText(object), &copy) ? iText_Adopt(&copy) : nullptr;
}

// In a binary file the name and the text are read whole, as long as the
// writer wrote them: the string buffer's bound would cut a captured text.
Object* iText_ReadBinary(TVxFileObject file) {
    char* name = nullptr;
    char* contents = nullptr;
    TVxUns32 nameLength = 0, contentsLength = 0;
    if (!EiString_ReadBinaryWhole(&name, &nameLength, file))
        return nullptr;
    // An object without contents is written with its name alone.
    if (EiFile_Private(file)->bytesLeft != 0 && !EiString_ReadBinaryWhole(&contents, &contentsLength, file)) {
        EiMem_Free(name);
        return nullptr;
    }
    // The two strings were allocated separately. iText_Copy joins them in the single block that
    // iText_Empty requires, and the separate ones are freed whether or not that worked.
    TVxUnknownTextData record{name, contents}, copy;
    const bool copied = iText_Copy(record, &copy);
    EiMem_Free(name);
    EiMem_Free(contents);
    return copied ? iText_Adopt(&copy) : nullptr;
}

// In text an UnknownText object holds its name and, when it has one, its
// body as quoted strings, each read whole.
Object* iText_Read(TVxFileObject file) {
    if (EiFile_Private(file)->form != kVxFileForm_Text)
        return iText_ReadBinary(file);
    char* name = nullptr;
    char* contents = nullptr;
    TVxUns32 nameLength = 0, contentsLength = 0;
    if (!EiString_ReadTextWhole(&name, &nameLength, file))
        return nullptr;
    // A closing parenthesis right after the name means there are no contents, which is kept apart
    // from an empty quoted string.
    if (EiText_HasMoreData(file) && !EiString_ReadTextWhole(&contents, &contentsLength, file)) {
        EiMem_Free(name);
        return nullptr;
    }
    TVxUnknownTextData record{name, contents}, copy;
    const bool copied = iText_Copy(record, &copy);
    EiMem_Free(contents);
    EiMem_Free(name);
    return copied ? iText_Adopt(&copy) : nullptr;
}

// The NUL is counted, so even an empty string takes space in the file.
TVxUns32 iPaddedLength(const char* text) {
    return EiSize_Pad(TVxUns32(std::strlen(text) + 1));
}

// Whether a body reads back as itself when written between an object's
// parentheses: the form the text reader captures (tokens, quoted strings
// and balanced parentheses, one space after each but the last).
bool iIsCapturedForm(const char* text) {
    // For example "( 1 2 )" passes, with the depth going to 1 and back to 0. "(1 2)" fails because
    // no space follows the parenthesis, and "1 2 " fails because nothing follows the last space.
    size_t depth = 0;
    const char* p = text;
    for (;;) {
        const TVxUns8 c = TVxUns8(*p);
        if (c == '(') {
            ++depth;
            ++p;
        } else if (c == ')') {
            if (depth == 0)
                return false;
            --depth;
            ++p;
        } else if (c == '"') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string. A text that ends inside the string is refused.
            for (++p; *p != '"'; ++p) {
                if (*p == 0 || (*p == '\\' && *++p == 0))
                    return false;
            }
            ++p;
        } else if (c == 0 || c == '#' || EiText_IsBlank(c)) {
            // Reached where an item should begin. An empty body, a second blank in a row and a
            // comment sign all end here, because capturing would not give them back.
            return false;
        } else {
            while (*p != 0 && !EiText_IsBlank(TVxUns8(*p)) && *p != '(' && *p != ')' && *p != '"' &&
                   *p != '#')
                ++p;
        }
        if (*p == 0)
            return depth == 0;
        // After an item there must be exactly one space and then something more. This also refuses
        // items that touch, such as a token directly followed by a quote, which the capture would
        // separate.
        if (*p != ' ' || p[1] == 0)
            return false;
        ++p;
    }
}

// Whether an unknown text object goes into a text file under its own name
// with its body as it stands, which read back give the same name and body;
// any other (a name of a class this library reads, holding a blank or a
// parenthesis, a body of unbalanced parentheses, as a binary file may give
// them) is written as an UnknownText object of quoted strings.
bool iText_WritesPlain(const TVxUnknownTextData& data) {
    // An empty string as contents is not plain: written bare it would leave nothing between the
    // parentheses and be read back as no contents at all.
    return EiText_IsUnknownClassToken(data.objectName) &&
           (data.contents == nullptr || iIsCapturedForm(data.contents));
}

// The bytes a string takes as a quoted text string.
uint64_t iQuotedSize(const char* text) {
    // Summed in 64 bits, so that a very long string cannot wrap to a small size before the caller
    // compares it with the 32-bit limit.
    return EiSize_Pad64(uint64_t(std::strlen(text)) + 3);
}

// Announces the size of what iText_Write will put out, so the three cases here must match the
// branches there. A record without a name writes nothing and still succeeds.
TVxStatus iText_Traverse(Object*, const void* record, Object* view) {
    const auto* data = static_cast<const TVxUnknownTextData*>(record);
    if (data->objectName == nullptr)
        return 1;
    TVxFileObject file = EiView_GetWriteFile(view);
    if (file == nullptr)
        return 0;
    // In the plain text case only the contents count, since the name goes out as the object's own
    // name. In the other two cases the name is part of the data.
    uint64_t size;
    if (EiFile_Private(file)->form != kVxFileForm_Text)
        size = uint64_t(iPaddedLength(data->objectName)) +
               (data->contents != nullptr ? iPaddedLength(data->contents) : 0);
    else if (iText_WritesPlain(*data))
        size = data->contents != nullptr ? iPaddedLength(data->contents) : 0;
    else
        size = iQuotedSize(data->objectName) + (data->contents != nullptr ? iQuotedSize(data->contents) : 0);
    // An object's size is submitted in 32 bits, so a larger sum has to be refused here, before the
    // conversion would shorten it.
    if (size > 0xFFFFFFFFu) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return 0;
    }
    return EiView_SubmitWriteData(view, TVxUns32(size), record, nullptr);
}

TVxStatus iText_Write(const void* record, TVxFileObject file) {
    const auto* data = static_cast<const TVxUnknownTextData*>(record);
    TVxFileData* fileData = EiFile_Private(file);
    switch (fileData->form) {
    case kVxFileForm_BinaryBig:
    case kVxFileForm_BinaryLittle:
        return EiString_WriteWhole(data->objectName, file) &&
               (data->contents == nullptr || EiString_WriteWhole(data->contents, file));
    case kVxFileForm_Text: {
        // Asks the same question as iText_Traverse; a different answer would make the size written
        // differ from the size announced.
        if (!iText_WritesPlain(*data))
            return EiString_WriteTextUnbounded(data->objectName, kVxTrue, file) &&
                   (data->contents == nullptr || EiString_WriteTextUnbounded(data->contents, kVxTrue, file));
        // The captured tokens go back as they were read.
        if (data->contents == nullptr)
            return 1;
        const TVxUns32 length = TVxUns32(std::strlen(data->contents));
        // The extra byte is the space written after the contents. For "1 2 3" the length is 5, so
        // room for 6 bytes, padded, is taken, the same amount that iText_Traverse counted with the
        // NUL.
        if (!EiFile_TakeForWrite(fileData, EiSize_Pad64(uint64_t(length) + 1)))
            return 0;
        // The contents go straight to the storage, past the text writer, so its note of whether a
        // line has just begun must be updated by hand.
        fileData->atLineStart = 0;
        return EiStorage_Write(fileData->storage, length, data->contents) &&
               EiStorage_Write(fileData->storage, 1, " ");
    }
    default:
        EiError_Post(kVxErrorInternalError, "EiUnknownText_Write: Invalid unknown object type");
        return 0;
    }
}

// ---------------------------------------------------------------------------
// UnknownBinary

TVxStatus iBinary_Check(const TVxUnknownBinaryData& data, const char* text) {
    // Size and contents have to be both present or both absent. A size without a block would be
    // read through null, and a block without a size would never be copied.
    if ((data.size != 0) != (data.contents != nullptr)) {
        EiError_Post(kVxErrorNotAllocatedByLibrary, text);
        return 0;
    }
    return 1;
}

// Takes over both pointers of the record, the contents and the type string; iBinary_Delete frees
// them separately, as they are separate blocks.
TVxStatus iBinary_New(TVxObject, void* privateData, const void* initData) {
    *static_cast<iBinary*>(privateData) = *static_cast<const iBinary*>(initData);
    return 1;
}

void iBinary_Delete(TVxObject, void* privateData) {
    auto* data = static_cast<iBinary*>(privateData);
    EiMem_Free(data->data.contents);
    EiMem_Free(data->typeString);
    *data = iBinary{};
}

const void* iBinary_Peek(TVxObject object) {
    return &iBin(object)->data;
}

// As with text records, ownership passes in either case: if no object can be made, both blocks are
// freed here.
Object* iBinary_Adopt(iBinary* record) {
    Object* made = EiObjectHierarchy_NewObject(gBinaryClass, record);
    if (made == nullptr) {
        EiMem_Free(record->data.contents);
        EiMem_Free(record->typeString);
    }
    return made;
}

bool iBinary_Copy(const iBinary& from, iBinary* to) {
    *to = iBinary{from.data, nullptr, from.wrapped};
    // Cleared before the check, so that a failed copy does not hold a pointer to the source's
    // bytes, which its owner will free.
    to->data.contents = nullptr;
    if (!iBinary_Check(from.data, "Copying TVxUnknownBinaryData"))
        return false;
    if (from.data.size != 0) {
        to->data.contents = static_cast<char*>(EiMem_Allocate(from.data.size));
        if (to->data.contents == nullptr)
            return false;
        std::memcpy(to->data.contents, from.data.contents, from.data.size);
    }
    // No type string is a normal case and leaves null. If copying one fails, the contents already
    // copied are released, and the target must not be used after the false result.
    if (from.typeString != nullptr && (to->typeString = iCopyText(from.typeString)) == nullptr) {
        EiMem_Free(to->data.contents);
        return false;
    }
    return true;
}

Object* iBinary_Duplicate(TVxObject object) {
    iBinary copy;
    return iBinary_Copy(*iBin(object), &copy) ? iBinary_Adopt(&copy) : nullptr;
}

// Reads count bytes of the current object into a new block, growing it as
// the bytes arrive; the object's byte count has been checked already.
char* iReadBytes(TVxFileObject file, TVxUns32 count) {
    TVxFileData* data = EiFile_Private(file);
    char* block = nullptr;
    TVxUns32 done = 0;
    while (done < count) {
        // With 2.5 MiB to read, the pieces are 1 MiB, 1 MiB and 0.5 MiB. A file that claims a huge
        // size but ends early costs about one piece more than it really holds.
        const TVxUns32 piece = count - done < kReadPiece ? count - done : kReadPiece;
        auto* grown = static_cast<char*>(EiMem_Reallocate(block, size_t(done) + piece));
        if (grown == nullptr || !EiFile_TakeForRead(data, piece) ||
            !EiStorage_Read(data->storage, piece, grown + done)) {
            // When the reallocation failed the old block is still valid and must be freed; when
            // the read failed the grown block has already replaced it.
            EiMem_Free(grown != nullptr ? grown : block);
            return nullptr;
        }
        block = grown;
        done += piece;
    }
    // A count of 0 gives null, the same as a failure, so the caller asks only when there is
    // something to read.
    return block;
}

// Reads the wrapped form: type, size and byte order, then the bytes, in the order iBinary_Write
// puts them. The type string is not part of it; in text it follows as a sub-object and is stored
// by iBinaryType_ReadData.
Object* iBinary_Read(TVxFileObject file) {
    iBinary record{};
    TVxInt32 order = 0;
    if (!EiInt32_Read(&record.data.objectType, file) || !EiUns32_Read(&record.data.size, file) ||
        !EiLabel_ReadValue(kLabelByteOrder, &order, file))
        return nullptr;
    record.data.byteOrder = TVxUns32(order);
    // Recorded so that an object that came wrapped from a binary file goes back wrapped, even if
    // its type alone would not call for it.
    record.wrapped = EiFile_Private(file)->form != kVxFileForm_Text;
    if (record.data.size != 0) {
        // The size comes from the file, so it is checked against the object before any memory is
        // allocated for it.
        if (!EiRawData_CheckSize(record.data.size, file))
            return nullptr;
        record.data.contents = static_cast<char*>(EiMem_Allocate(EiSize_Pad64(record.data.size)));
        if (record.data.contents == nullptr)
            return nullptr;
        if (!EiRawData_Read(reinterpret_cast<unsigned char*>(record.data.contents), record.data.size, file)) {
            EiMem_Free(record.data.contents);
            return nullptr;
        }
    }
    return iBinary_Adopt(&record);
}

// Announces the data and, in a text file, the type name behind it. An object type of 0 means an
// empty record, which writes nothing and succeeds.
TVxStatus iBinary_Traverse(Object* object, const void* record, Object* view) {
    const auto* data = static_cast<const TVxUnknownBinaryData*>(record);
    if (data->objectType == 0)
        return 1;
    TVxFileObject file = EiView_GetWriteFile(view);
    if (file == nullptr)
        return 0;
    const bool text = EiFile_Private(file)->form == kVxFileForm_Text;
    // The 12 bytes are the type, the size and the byte order that iBinary_Write puts before the
    // contents when the object is wrapped. Unwrapped, the contents stand alone.
    const uint64_t size = EiSize_Pad64(data->size) + (EiUnknownBinary_IsWrapped(record, file) ? 12 : 0);
    if (size > 0xFFFFFFFFu) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return 0;
    }
    if (!EiView_SubmitWriteData(view, TVxUns32(size), record, nullptr))
        return 0;
    // The record given to the writer is only the public data, so the type string has to come from
    // the object itself; without an object there is none to write.
    const char* typeString = object != nullptr ? iBin(object)->typeString : nullptr;
    // Binary files get no type name from here; the object's own data is then all there is.
    if (!text || typeString == nullptr)
        return 1;
    TVxUns32 stringSize;
    return EiString_GetSize(typeString, &stringSize) &&
           EiView_SubmitSubObjectData(view, gBinaryTypeClass, stringSize, typeString, nullptr);
}

TVxStatus iBinary_Write(const void* record, TVxFileObject file) {
    const auto* data = static_cast<const TVxUnknownBinaryData*>(record);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data->contents);
    // Unwrapped bytes go out bare. The answer must equal the one iBinary_Traverse used for the
    // size, and it does, since both ask the same function about the same record and file.
    if (!EiUnknownBinary_IsWrapped(record, file))
        return data->size == 0 || EiRawData_Write(bytes, data->size, file);
    return EiInt32_Write(data->objectType, file) && EiUns32_Write(data->size, file) &&
           EiLabel_WriteValue(kLabelByteOrder, TVxInt32(data->byteOrder), file) &&
           EiComment_Write("byteOrder", file) &&
           (data->size == 0 || EiRawData_Write(bytes, data->size, file));
}

// The type name of an UnknownBinary read in text arrives as its sub-object.
TVxStatus iBinaryType_ReadData(Object* parent, TVxFileObject file) {
    char name[kVxStringBufferSize];
    if (!EiString_Read(name, nullptr, file))
        return 0;
    // Under any other parent the name has been read, which keeps the file position right, and is
    // then dropped without an error.
    if (parent == nullptr || parent->theClass != gBinaryClass)
        return 1;
    char* copy = iCopyText(name);
    if (copy == nullptr)
        return 0;
    // The old string is freed only after the copy succeeded, so a second type name replaces the
    // first and a failed copy leaves the first in place.
    EiMem_Free(iBin(parent)->typeString);
    iBin(parent)->typeString = copy;
    return 1;
}

// The record is the type string itself, as iBinary_Traverse submitted it.
TVxStatus iBinaryType_Write(const void* record, TVxFileObject file) {
    return EiString_Write(static_cast<const char*>(record), file);
}

TVxFunctionPointer iBinaryType_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeReadData:
        return EiMethod_From(iBinaryType_ReadData);
    case kEiMethodTypeWrite:
        return EiMethod_From(iBinaryType_Write);
    default:
        return nullptr;
    }
}

TVxFunctionPointer iText_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(iText_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(iText_Delete);
    case kVxXMethodTypeObjectCopy:
    // Copy and duplicate share one method: either way the new object gets a block of its own.
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(iText_Duplicate);
    case kVxXMethodTypeObjectPeek:
        return EiMethod_From(iText_Peek);
    case kVxXMethodTypeObjectIsDrawable:
        return EiMethod_FromValue(kVxTrue);
    case kEiMethodTypeRead:
        return EiMethod_From(iText_Read);
    case kEiMethodTypeAttach:
        return EiMethod_From(EiUnknown_Attach);
    case kEiMethodTypeTraverse:
        return EiMethod_From(iText_Traverse);
    case kEiMethodTypeWrite:
        return EiMethod_From(iText_Write);
    default:
        return nullptr;
    }
}

TVxFunctionPointer iBinary_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(iBinary_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(iBinary_Delete);
    case kVxXMethodTypeObjectCopy:
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(iBinary_Duplicate);
    case kVxXMethodTypeObjectPeek:
        return EiMethod_From(iBinary_Peek);
    case kVxXMethodTypeObjectIsDrawable:
        return EiMethod_FromValue(kVxTrue);
    case kEiMethodTypeRead:
        return EiMethod_From(iBinary_Read);
    case kEiMethodTypeAttach:
        return EiMethod_From(EiUnknown_Attach);
    case kEiMethodTypeTraverse:
        return EiMethod_From(iBinary_Traverse);
    case kEiMethodTypeWrite:
        return EiMethod_From(iBinary_Write);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// UnknownElement: element 32, one object

Object* iHeld(const void* source) {
    // The element's data is one object pointer, so a source is the address of such a pointer. A
    // null address and a null object both come out as null.
    return source != nullptr ? *static_cast<Object* const*>(source) : nullptr;
}

// The element data is overwritten without a look at its old value, so it must not hold a reference
// yet. Because the same method serves for getting, whoever gets the element receives a reference
// of their own and has to dispose of it.
TVxStatus iElement_CopyAdd(const void* source, void* elementData) {
    Object* object = iHeld(source);
    if (object == nullptr) {
        EiError_Post(kVxErrorNullParameter, "Adding unknown element");
        return 0;
    }
    *static_cast<Object**>(elementData) = EiShared_GetReference(object);
    return 1;
}

TVxStatus iElement_CopyReplace(const void* source, void* elementData) {
    Object* object = iHeld(source);
    if (object == nullptr) {
        EiError_Post(kVxErrorNullParameter, "Adding unknown element");
        return 0;
    }
    Object** held = static_cast<Object**>(elementData);
    // The new reference is taken before the old one is given up, so that replacing an object by
    // itself cannot destroy it in between.
    Object* old = *held;
    *held = EiShared_GetReference(object);
    if (old != nullptr)
        EiObject_Dispose(old);
    return 1;
}

// Gives up the element's reference and clears the slot, so a second call finds nothing to dispose
// of.
TVxStatus iElement_Delete(void* elementData) {
    Object** held = static_cast<Object**>(elementData);
    if (*held != nullptr)
        EiObject_Dispose(*held);
    *held = nullptr;
    return 1;
}

TVxFunctionPointer iElement_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeElementAccessType:
        return EiMethod_FromValue(kEiElementTypeUnknown);
    case kVxXMethodTypeElementCopyAdd:
    case kVxXMethodTypeElementCopyGet:
    case kVxXMethodTypeElementCopyDuplicate:
        return EiMethod_From(iElement_CopyAdd);
    case kVxXMethodTypeElementCopyReplace:
        return EiMethod_From(iElement_CopyReplace);
    case kVxXMethodTypeElementDelete:
        return EiMethod_From(iElement_Delete);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Reading unknown data

// The body of an unknown text object, up to the parenthesis that closes it
// (left unread): tokens and quoted strings as they stood, each followed by
// one space, nested parentheses kept, comments and other blanks dropped.
char* iCaptureText(TVxFileObject file) {
    TVxStorageObject storage = EiFile_Private(file)->storage;
    TVxStorageData* bytes = EiStorage_Private(storage);
    size_t length = 0, capacity = 64;
    auto* text = static_cast<char*>(EiMem_Allocate(capacity));
    const auto put = [&](char c) {
        // Two bytes are asked for, the character and a later NUL, so the final terminator fits
        // without another check. With a capacity of 64 the 63rd character still fits, and the next
        // one doubles the block to 128.
        if (length + 2 > capacity) {
            auto* grown = static_cast<char*>(EiMem_Reallocate(text, capacity * 2));
            if (grown == nullptr)
                return false;
            text = grown;
            capacity *= 2;
        }
        text[length++] = c;
        return true;
    };
    TVxUns32 depth = 0;
    bool ok = text != nullptr;
    while (ok) {
        // SkipBlanks only looks at the byte it returns, which is why the byte is consumed
        // separately below and a closing parenthesis can stay unread for the caller.
        const TVxUns8 c = EiText_SkipBlanks(storage);
        // The storage ended before the object's closing parenthesis, so the body is incomplete and
        // is discarded.
        if (c == 0) {
            ok = false;
            break;
        }
        if (c == ')' && depth == 0)
            break;
        EiStorage_NextByte(storage, bytes);
        if (c == '(' || c == ')') {
            // The depth cannot fall below zero, because a closing parenthesis at depth 0 has
            // already ended the loop.
            depth += c == '(' ? 1 : -1;
            ok = put(char(c)) && put(' ');
            continue;
        }
        ok = put(char(c));
        if (c == '"') {
            for (;;) {
                TVxUns8 s = EiStorage_NextByte(storage, bytes);
                if (s == 0 || !put(char(s))) {
                    ok = false;
                    break;
                }
                if (s == '"')
                    break;
                // The escaped character is copied without being looked at, so an escaped quote
                // does not end the string.
                if (s == '\\') {
                    s = EiStorage_NextByte(storage, bytes);
                    if (s == 0 || !put(char(s))) {
                        ok = false;
                        break;
                    }
                }
            }
        } else {
            for (;;) {
                const TVxUns8 t = EiStorage_NextByte(storage, bytes);
                // The blank is consumed and replaced by the single space added below. At the end
                // of the storage the token ends too, and the next round reports the failure.
                if (t == 0 || EiText_IsBlank(t))
                    break;
                if (t == '(' || t == ')' || t == '"' || t == '#') {
                    // The byte begins the next item, so it is given back. The input 1  2(3) up to
                    // the closing parenthesis is thus captured as "1 2 ( 3 )", with spaces where
                    // there were none.
                    EiStorage_StepBack(bytes);
                    break;
                }
                if (!put(char(t))) {
                    ok = false;
                    break;
                }
            }
        }
        ok = ok && put(' ');
    }
    if (!ok) {
        EiMem_Free(text);
        return nullptr;
    }
    // Every item left a space behind it; the last one is dropped. An empty body has none to drop
    // and becomes an empty string.
    if (length > 0)
        --length;
    text[length] = 0;
    return text;
}

Object* iUnknownText_Read(TVxFileObject file, const EiObjectHeader& header) {
    char* contents = iCaptureText(file);
    if (contents == nullptr)
        return nullptr;
    // The name in the header comes first, then that of the class found for the type, and a fixed
    // word if there is neither.
    const char* name = header.name != nullptr       ? header.name
                       : header.theClass != nullptr ? header.theClass->name
                                                    : "Unknown";
    TVxUnknownTextData record{const_cast<char*>(name), contents[0] != 0 ? contents : nullptr}, copy;
    // The name still belongs to the header or the class. The copy gives the object its own, in one
    // block with the contents.
    const bool copied = iText_Copy(record, &copy);
    EiMem_Free(contents);
    return copied ? iText_Adopt(&copy) : nullptr;
}

// Takes everything left of the current object as raw bytes, so the header must have been read and
// nothing after it. The flag alone marks an object that is to be written back wrapped.
Object* iUnknownBinary_Read(TVxFileObject file, const EiObjectHeader& header, bool alone) {
    TVxFileData* data = EiFile_Private(file);
    iBinary record{};
    record.wrapped = alone;
    record.data.objectType = header.type;
    record.data.size = data->bytesLeft;
    // The bytes are kept in the order of the file they came from: 1 for little-endian, 0 for
    // big-endian. EiUnknownBinary_IsWrapped compares this value with the file being written.
    record.data.byteOrder = data->form == kVxFileForm_BinaryLittle ? 1 : 0;
    if (record.data.size != 0 && (record.data.contents = iReadBytes(file, record.data.size)) == nullptr)
        return nullptr;
    // A negative type is one the file declares for itself, so the number alone means little
    // outside that file and the declared name is kept as well. A type with no declared name is
    // accepted without one.
    if (header.type < 0) {
        const char* declared = EiLocalType_GetName(file, header.type);
        if (declared != nullptr && (record.typeString = iCopyText(declared)) == nullptr) {
            EiMem_Free(record.data.contents);
            return nullptr;
        }
    }
    return iBinary_Adopt(&record);
}

} // namespace

ObjectClass* EiUnknownBinary_GetClass() {
    return gBinaryClass;
}

ObjectClass* EiUnknownText_GetClass() {
    return gTextClass;
}

// Only the binary branch uses the flag alone, as a text file takes the wrapped form in any case.
Object* EiUnknown_ReadData(TVxFileObject file, const EiObjectHeader& header, TVxBoolean alone) {
    return EiFile_Private(file)->form == kVxFileForm_Text ? iUnknownText_Read(file, header)
                                                          : iUnknownBinary_Read(file, header, alone != 0);
}

// Keeps an unknown child on its parent in the parent's unknown element. The first object is stored
// directly; a second one turns the element into a group of both, and later ones join that group.
TVxStatus EiUnknown_Attach(Object* child, Object* parent) {
    const ObjectClass* parentClass = parent->theClass;
    // The depth is tested first, since a class nearer the root has no second entry in its type
    // path. Only sets and shapes have room for elements; for other parents the child is dropped
    // with a warning and the reading goes on.
    if (parentClass->depth < 2 ||
        (parentClass->typePath[1] != kVxSharedTypeSet && parentClass->typePath[1] != kVxSharedTypeShape)) {
        EiWarning_Post(kVxWarningNoPlaceForUnknown, "No place to store unknown object");
        return 1;
    }
    // A group read there is gathered like any other object, so that the
    // element holds either one object that is no group or a group made to
    // gather them.
    const bool group = EiObjectClass_IsType(child->theClass, kVxShapeTypeGroup);
    // The simple case, a first child that is no group. A first child that is a group gets a group
    // around it, so a group found in the element later is known to be a gathering one.
    if (!EiSet_Contains(parent, kEiElementTypeUnknown) && !group)
        return EiSet_Add(parent, kEiElementTypeUnknown, &child);
    Object* held = nullptr;
    if (EiSet_Contains(parent, kEiElementTypeUnknown) &&
        (!EiSet_Get(parent, kEiElementTypeUnknown, &held) || held == nullptr))
        return 0;
    TVxStatus ok;
    // The group in the element is extended in place, so the element need not be set again.
    if (held != nullptr && EiObjectClass_IsType(held->theClass, kVxShapeTypeGroup)) {
        ok = EiGroup_AddObject(held, child) != nullptr;
    } else {
        // Reached with one object held, or with none when the child is itself a group. The new
        // group takes the held object first and then the child, which keeps the order of reading.
        Object* gathering = EiGroup_New();
        ok = gathering != nullptr && (held == nullptr || EiGroup_AddObject(gathering, held) != nullptr) &&
             EiGroup_AddObject(gathering, child) != nullptr &&
             EiSet_Add(parent, kEiElementTypeUnknown, &gathering);
        // The element holds its own reference to the group, so the one from EiGroup_New is given
        // up whether or not the steps above worked.
        if (gathering != nullptr)
            EiObject_Dispose(gathering);
    }
    // EiSet_Get handed out a reference, which has to be given back on the success and failure
    // paths alike.
    if (held != nullptr)
        EiObject_Dispose(held);
    return ok;
}

TVxBoolean EiUnknownBinary_IsWrapped(const void* data, TVxFileObject file) {
    const TVxUns32 form = EiFile_Private(file)->form;
    // The pointer to the public data is also a pointer to the whole iBinary, as that is its first
    // member. The record must therefore come from an UnknownBinary object; a loose
    // TVxUnknownBinaryData has no flag behind it.
    const auto* binary = reinterpret_cast<const iBinary*>(static_cast<const TVxUnknownBinaryData*>(data));
    if (form == kVxFileForm_Text || binary->wrapped)
        return kVxTrue;
    const TVxInt32 type = binary->data.objectType;
    // Zero and negative types are not looked up, as no class can be meant by them here. Without a
    // class the bytes go out bare under their own type.
    ObjectClass* typeClass = type > 0 ? EiObjectHierarchy_FindClassByType(TVxObjectType(type)) : nullptr;
    if (typeClass == nullptr)
        return kVxFalse;
    // A class that reads no object of its type in the files this library
    // writes (a BeginGroup or Container standing as an object, a header)
    // would frame the bytes as something else, or refuse them.
    if (!EiClassIO_CanRead(typeClass, kVxFileVersion))
        return kVxTrue;
    // Bytes of the other order are read as garbage by the class of their type.
    const TVxUns32 order = form == kVxFileForm_BinaryLittle ? 1 : 0;
    // The type has a class that can read it, so the bytes may stand bare only if their order is
    // the file's. Big-endian bytes (0) bound for a little-endian file (1) are wrapped.
    return binary->data.byteOrder != order;
}

TVxInt32 EiUnknownBinary_GetObjectType(const void* data) {
    return static_cast<const TVxUnknownBinaryData*>(data)->objectType;
}

char* EiUnknownBinary_MakeTypeName(TVxInt32 type) {
    char name[32];
    // The sign is dropped, so type -5 gives "Unknown5Bin". Negating in 64 bits also works for the
    // lowest 32-bit value, which has no positive counterpart; that name has 20 characters and fits
    // the buffer.
    std::snprintf(name, sizeof name, "Unknown%lldBin", type < 0 ? -static_cast<long long>(type) : type);
    return iCopyText(name);
}

// Returns a new string in both cases, which the caller has to free. The object's own type string
// is never handed out.
char* EiUnknownBinary_TypeName(Object* unknown) {
    const iBinary* data = iBin(unknown);
    return data->typeString != nullptr ? iCopyText(data->typeString)
                                       : EiUnknownBinary_MakeTypeName(data->data.objectType);
}

const char* EiUnknownText_GetName(const void* data) {
    return static_cast<const TVxUnknownTextData*>(data)->objectName;
}

// Lets the code that writes the object's name use the same test as the code that writes its body,
// so the two agree.
TVxBoolean EiUnknownText_IsWrittenUnderItsName(const void* data) {
    return iText_WritesPlain(*static_cast<const TVxUnknownTextData*>(data));
}

TVxStatus EiUnknown_RegisterClasses() {
    gUnknownClass = EiObjectHierarchy_RegisterClassByType(
        kVxSharedTypeShape, kEiTypeUnknown, "Unknown", iUnknown_MetaHandler, nullptr, 0, sizeof(TVxBoolean));
    // The other classes are registered beneath this one, so without it there is no point in going
    // on.
    if (gUnknownClass == nullptr)
        return 0;
    gTextClass =
        EiObjectHierarchy_RegisterClassByType(kEiTypeUnknown, kEiTypeUnknownText, "UnknownText",
                                              iText_MetaHandler, nullptr, 0, sizeof(TVxUnknownTextData));
    gBinaryClass =
        EiObjectHierarchy_RegisterClassByType(kEiTypeUnknown, kEiTypeUnknownBinary, "UnknownBinary",
                                              iBinary_MetaHandler, nullptr, 0, sizeof(iBinary));
    gBinaryTypeClass =
        EiObjectHierarchy_RegisterClassByType(kVxObjectTypeMetafileData, kEiTypeUnknownBinaryType,
                                              "UnknownBinaryType", iBinaryType_MetaHandler, nullptr, 0, 0);
    // Objects read inside an unknown object are kept on it the same way.
    return gTextClass != nullptr && gBinaryClass != nullptr && gBinaryTypeClass != nullptr &&
           EiClassIO_AddAttachMethod(gTextClass, kVxObjectTypeShared, EiUnknown_Attach) &&
           EiClassIO_AddAttachMethod(gBinaryClass, kVxObjectTypeShared, EiUnknown_Attach) &&
           EiElementClass_Register(kVxObjectTypeElement, kEiTypeUnknownElement, "UnknownElement",
                                   sizeof(Object*), iElement_MetaHandler) != nullptr;
}

// ---------------------------------------------------------------------------
// Exports

namespace {

// The guard lives until the body has returned, so the whole call runs under it. An object of
// another type gives the failure value and the body is not run.
template <typename R, typename F> R iWithUnknown(R failure, TVxObject object, TVxObjectType type, F body) {
    EiAPIGuard guard;
    if (!guard || !EiObject_CheckType(object, type))
        return failure;
    return body();
}

} // namespace

VX_API TVxObjectType VxUnknown_GetType(TVxObject unknown) {
    return iWithUnknown<TVxObjectType>(0, unknown, kEiTypeUnknown, [&] {
        // Unknown is registered under shape, which is entry 1 of the type path, so Unknown is
        // entry 2 and the text or binary kind entry 3. An object of plain Unknown has no entry 3
        // and gives 0.
        return unknown->theClass->depth > 3 ? unknown->theClass->typePath[3] : TVxObjectType(0);
    });
}

VX_API TVxStatus VxUnknown_GetDirtyState(TVxObject unknown, TVxBoolean* state) {
    return iWithUnknown<TVxStatus>(0, unknown, kEiTypeUnknown, [&]() -> TVxStatus {
        if (state == nullptr) {
            EiError_Post(kVxErrorNullParameter, nullptr);
            return 0;
        }
        *state = *iDirty(unknown);
        return 1;
    });
}

VX_API TVxStatus VxUnknown_SetDirtyState(TVxObject unknown, TVxBoolean state) {
    return iWithUnknown<TVxStatus>(0, unknown, kEiTypeUnknown, [&] {
        *iDirty(unknown) = state;
        return 1;
    });
}

VX_API TVxStatus VxUnknownText_GetData(TVxObject unknown, TVxUnknownTextData* data) {
    return iWithUnknown<TVxStatus>(0, unknown, kEiTypeUnknownText, [&]() -> TVxStatus {
        if (data == nullptr) {
            EiError_Post(kVxErrorNullParameter, nullptr);
            return 0;
        }
        // The caller gets a block of their own, to be released with VxUnknownText_EmptyData, which
        // relies on the layout made here.
        return iText_Copy(*iText(unknown), data);
    });
}

VX_API TVxStatus VxUnknownText_EmptyData(TVxUnknownTextData* data) {
    return EiAPI_Guard<TVxStatus>(0, [&]() -> TVxStatus { return data != nullptr && iText_Empty(data); });
}

VX_API TVxStatus VxUnknownBinary_GetData(TVxObject unknown, TVxUnknownBinaryData* data) {
    return iWithUnknown<TVxStatus>(0, unknown, kEiTypeUnknownBinary, [&]() -> TVxStatus {
        if (data == nullptr) {
            EiError_Post(kVxErrorNullParameter, nullptr);
            return 0;
        }
        iBinary copy;
        // The type string is left out of the temporary source, because only the public data is
        // handed on and a copied string would have no owner.
        if (!iBinary_Copy(iBinary{iBin(unknown)->data, nullptr, false}, &copy))
            return 0;
        *data = copy.data;
        return 1;
    });
}

VX_API TVxStatus VxUnknownBinary_EmptyData(TVxUnknownBinaryData* data) {
    return EiAPI_Guard<TVxStatus>(0, [&]() -> TVxStatus {
        if (data == nullptr || !iBinary_Check(*data, "Emptying TVxUnknownBinaryData"))
            return 0;
        // A type of 0 is what an emptied record holds, so contents beside it cannot have come from
        // VxUnknownBinary_GetData and are not freed.
        if (data->objectType == 0 && data->size != 0) {
            EiError_Post(kVxErrorNotAllocatedByLibrary, "Emptying binary data: I didn't allocate this.");
            return 0;
        }
        // An already empty record is left alone and counts as success, so emptying twice does no
        // harm.
        if (data->objectType != 0) {
            EiMem_Free(data->contents);
            *data = TVxUnknownBinaryData{};
        }
        return 1;
    });
}

// The string returned is a copy for the caller to release with VxUnknownBinary_EmptyTypeString.
VX_API TVxStatus VxUnknownBinary_GetTypeString(TVxObject unknown, char** typeString) {
    return iWithUnknown<TVxStatus>(0, unknown, kEiTypeUnknownBinary, [&]() -> TVxStatus {
        if (typeString == nullptr) {
            EiError_Post(kVxErrorNullParameter, nullptr);
            return 0;
        }
        const char* held = iBin(unknown)->typeString;
        *typeString = iCopyText(held);
        // Having no type string is a success with a null result; the call fails only if there is
        // one and it could not be copied.
        return held == nullptr || *typeString != nullptr;
    });
}

VX_API TVxStatus VxUnknownBinary_EmptyTypeString(char** typeString) {
    return EiAPI_Guard<TVxStatus>(0, [&]() -> TVxStatus {
        if (typeString == nullptr)
            return 0;
        EiMem_Free(*typeString);
        *typeString = nullptr;
        return 1;
    });
}
