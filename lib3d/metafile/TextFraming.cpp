// The text form's framing: an object is its class name, optionally after a
// label definition, and its data between parentheses; pointers are names
// ending in '>'. Small objects stay on one line, larger ones indent.
#include "lib3d/metafile/Framing.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Token buffers are declared two bytes larger than this. A token is refused only once it holds
// 1025 characters, and the terminator then goes to index 1025, the last one of the buffer.
constexpr TVxUns32 kMaxToken = 1024;
// The test is on the declared data size, not on the characters written: 20 stays on the line, 21
// starts a new one.
constexpr TVxUns32 kOneLineSize = 20; // objects of at most this many data bytes stay on one line
constexpr int kMessageToken = 400;    // how much of a token a message shows

// A class-name token: up to a blank other than a space (consumed) or a left
// parenthesis (left unread); inner spaces are kept, trailing ones dropped.
TVxStatus iReadClassName(TVxStorageObject storage, char (&token)[kMaxToken + 2]) {
    if (EiText_SkipBlanks(storage) == 0)
        return 0;
    TVxStorageData* data = EiStorage_Private(storage);
    TVxUns32 length = 0;
    for (;;) {
        const TVxUns8 c = EiStorage_NextByte(storage, data);
        if (c == 0)
            return 0;
        if (c == '(') {
            // The parenthesis goes back because EiText_BeginRead and EiText_SeekLabel expect to
            // find it next.
            EiStorage_StepBack(data);
            break;
        }
        if (c != ' ' && EiText_IsBlank(c))
            break;
        if (c == '#' || c == ')') {
            EiStorage_StepBack(data);
            token[length] = 0;
            EiError_Post(kVxErrorTextParse,
                         EiError_Format("Scanning %%s from \"%.*s\"", kMessageToken, token));
            return 0;
        }
        token[length++] = char(c);
        if (length > kMaxToken) {
            token[length] = 0;
            EiError_Post(kVxErrorTextParse, EiError_Format("Token \"%.*s\" exceeds max length, scanning %%s",
                                                           kMessageToken, token));
            return 0;
        }
    }
    while (length > 0 && token[length - 1] == ' ')
        --length;
    token[length] = 0;
    if (length == 0) {
        // Reached when the first character that is not blank is a left parenthesis, so the data
        // has no class name before it.
        EiError_Post(kVxErrorTextParse, "Scanning %s from \"\"");
        return 0;
    }
    return 1;
}

TVxStatus iWriteText(TVxFileData* data, const char* text) {
    return EiStorage_Write(data->storage, TVxUns32(std::strlen(text)), text);
}

} // namespace

// True when the name has no registered class and would still come back unchanged from
// iReadClassName. Outer spaces would be trimmed, a final colon would turn it into a label, and the
// characters refused in the loop would end the token or fail it.
TVxBoolean EiText_IsUnknownClassToken(const char* name) {
    const size_t length = std::strlen(name);
    if (length == 0 || length > kMaxToken || name[0] == ' ' || name[length - 1] == ' ' ||
        name[length - 1] == ':')
        return kVxFalse;
    for (size_t i = 0; i < length; ++i) {
        const TVxUns8 c = TVxUns8(name[i]);
        if ((c != ' ' && EiText_IsBlank(c)) || c == '(' || c == ')' || c == '#')
            return kVxFalse;
    }
    return EiObjectHierarchy_FindClassByName(name) == nullptr;
}

// Fills either theClass and type or, for a name with no class, unknown and an allocated copy of
// the name; both count as success. The header has to come in cleared, since fields that do not
// apply are left alone. A failure can come after the label was set, so the caller releases the
// header then too.
TVxStatus EiText_ReadObjectType(EiObjectHeader* header, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    char token[kMaxToken + 2];
    if (!iReadClassName(data->storage, token))
        return 0;
    const size_t length = std::strlen(token);
    if (token[length - 1] == ':') {
        // A label definition names the position after it.
        token[length - 1] = 0;
        // The blank that ended the label token is already consumed, so the position lies behind
        // it, ahead of the class name.
        TVxUns32 position;
        EiStorage_Tell(data->storage, &position);
        header->label = EiFilePointer_New(file, kEiFilePointerLocated, position, token);
        if (header->label == nullptr || !iReadClassName(data->storage, token))
            return 0;
    }
    header->theClass = EiObjectHierarchy_FindClassByName(token);
    if (header->theClass != nullptr) {
        header->type = EiObjectClass_GetLeafType(header->theClass);
        return 1;
    }
    header->unknown = kVxTrue;
    const size_t nameLength = std::strlen(token) + 1;
    header->name = static_cast<char*>(EiMem_Allocate(nameLength));
    if (header->name == nullptr)
        return 0;
    std::memcpy(header->name, token, nameLength);
    return 1;
}

TVxStatus EiText_BeginRead(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (EiText_SkipBlanks(data->storage) != '(') {
        EiError_Post(kVxErrorNoFileHeader, "Expected LParen");
        return 0;
    }
    // EiText_SkipBlanks only looks at the next character; this call consumes the parenthesis.
    EiStorage_NextByte(data->storage, EiStorage_Private(data->storage));
    ++data->textDepth;
    return 1;
}

// Only a right parenthesis means no more data. The end of the storage also answers true, so a loop
// over the data has to stop on a failed read as well.
TVxBoolean EiText_HasMoreData(TVxFileObject file) {
    return EiText_SkipBlanks(EiFile_Private(file)->storage) != ')';
}

// Closes what EiText_BeginRead opened. Data the reader did not use is passed over with a warning,
// and the call still succeeds if the closing parenthesis is found. The depth drops in either case.
TVxStatus EiText_EndRead(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (data->textDepth > 0)
        --data->textDepth;
    if (EiText_SkipBlanks(data->storage) == ')') {
        EiStorage_NextByte(data->storage, EiStorage_Private(data->storage));
        return 1;
    }
    EiWarning_Post(kVxWarningObjectSkipped, "Skipping for safety!");
    return EiText_SkipToMatchingParenthesis(data->storage);
}

// The caller has already consumed the left parenthesis, hence the count starts at 1. For "a (b)
// c)" it goes 1, 2, 1, 0 and the storage is left just behind the last character. Returns 0 if the
// data ends first.
TVxStatus EiText_SkipToMatchingParenthesis(TVxStorageObject storage) {
    TVxStorageData* data = EiStorage_Private(storage);
    TVxUns32 open = 1;
    for (;;) {
        TVxUns8 c = EiStorage_NextByte(storage, data);
        switch (c) {
        case 0:
            return 0;
        case '(':
            ++open;
            break;
        case ')':
            if (--open == 0)
                return 1;
            break;
        // Parentheses inside a string must not be counted, or a text such as "a)" would close the
        // object too early.
        case '"':
            // A string runs to the next quote; a backslash makes the next character plain.
            while ((c = EiStorage_NextByte(storage, data)) != '"') {
                // The character after a backslash is consumed here, so an escaped quote never
                // reaches the loop's test.
                if (c == 0 || (c == '\\' && EiStorage_NextByte(storage, data) == 0))
                    return 0;
            }
            break;
        default:
            break;
        }
    }
}

TVxStatus EiText_WriteObjectType(const char* className, EiFilePointer* pointer, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    // The amounts taken from the byte count here, in EiText_BeginWrite and in
    // EiText_WriteFilePointer do not depend on how many characters the text form needs.
    if (!EiFile_TakeForWrite(data, 4))
        return 0;
    // Only a label something refers to is written; the target counts as
    // written either way.
    if (pointer != nullptr && pointer->name != nullptr && pointer->referred) {
        if (!EiText_WriteNewLine(file) || !iWriteText(data, pointer->name) || !iWriteText(data, ":"))
            return 0;
        data->atLineStart = 0;
        TVxUns32 position;
        // The line break after the colon is needed for reading: iReadClassName would take a class
        // name on the same line as part of the label.
        if (!EiText_WriteNewLine(file) || !EiStorage_Tell(data->storage, &position))
            return 0;
        pointer->kind = kEiFilePointerLocated;
        pointer->position = position;
    } else if (pointer != nullptr) {
        pointer->kind = kEiFilePointerLocated;
        // No label was written, so the position says nothing; the kind alone keeps
        // EiText_WriteFilePointer from treating the pointer as waiting.
        pointer->position = 0;
    }
    if (!EiText_WriteNewLine(file) || !iWriteText(data, className))
        return 0;
    data->atLineStart = 0;
    return 1;
}

TVxStatus EiText_BeginWrite(TVxUns32 size, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    // The sum is made in 64 bits so that a size close to the 32-bit limit does not wrap to a small
    // one.
    if (!EiFile_TakeForWrite(data, uint64_t(size) + 4))
        return 0;
    // Raised before the line break below, so that the object's data is indented one level deeper
    // than its class name.
    ++data->indentation;
    if (!iWriteText(data, " ("))
        return 0;
    data->atLineStart = 0;
    if (!(size > kOneLineSize ? EiText_WriteNewLine(file) : iWriteText(data, " ")))
        return 0;
    // The enclosing object's count is saved after this object was taken from it. With 100 bytes
    // left, an object of size 40 takes 44, so 56 is saved and 40 becomes the new count.
    if (!EiFile_PushCount(data, data->bytesLeft))
        return 0;
    data->bytesLeft = size;
    ++data->textDepth;
    return 1;
}

TVxStatus EiText_EndWrite(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    // The size given to EiText_BeginWrite has to be used up exactly by the writes in between.
    if (data->bytesLeft != 0) {
        EiError_Post(kVxErrorObjectDataNotFullyUsed, nullptr);
        return 0;
    }
    if (data->indentation > 0)
        --data->indentation;
    // The parenthesis stands one level out: the last tab is written over,
    // through the storage even when its buffer was flushed since.
    if (data->atLineStart && !EiStorage_Seek(data->storage, 1, TVxUns32(-1)))
        return 0;
    if (!iWriteText(data, ")"))
        return 0;
    data->atLineStart = 0;
    if (!EiText_WriteNewLine(file))
        return 0;
    EiFile_LeaveObject(data);
    if (data->textDepth > 0)
        --data->textDepth;
    return 1;
}

// Reads "label5>" as a pointer named label5 with no position yet; EiText_SeekLabel can find the
// position later. The new pointer goes to the caller.
TVxStatus EiText_ReadFilePointer(EiFilePointer** pointer, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (!EiFile_TakeForRead(data, 8))
        return 0;
    char token[kMaxToken + 2];
    if (!EiText_ReadToken(file, "%s", token))
        return 0;
    const size_t length = std::strlen(token);
    if (length == 0 || token[length - 1] != '>') {
        EiError_Post(kVxErrorTextParse, "File Pointers end with '>'");
        return 0;
    }
    token[length - 1] = 0;
    *pointer = EiFilePointer_New(file, kEiFilePointerNamed, 0, token);
    return *pointer != nullptr;
}

TVxStatus EiText_WriteFilePointer(EiFilePointer* pointer, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (!EiFile_TakeForWrite(data, 8))
        return 0;
    // Text now stands on the line, so EiText_EndWrite must not step back over its last character.
    data->atLineStart = 0;
    // Notes where the name of a target not yet written begins, for EiText_ClearWaitingPointer.
    // There is room for one place, so writing the same pointer again replaces the earlier one.
    if (pointer->kind != kEiFilePointerLocated && pointer->name != nullptr &&
        !EiStorage_Tell(data->storage, &pointer->waitingAt))
        return 0;
    return iWriteText(data, pointer->name != nullptr ? pointer->name : "") && iWriteText(data, "> ");
}

// Does nothing, with success, for a pointer whose target was written or that never waited; a
// waitingAt of 0 means the latter.
TVxStatus EiText_ClearWaitingPointer(EiFilePointer* pointer, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (pointer == nullptr || pointer->kind == kEiFilePointerLocated || pointer->waitingAt == 0 ||
        pointer->name == nullptr)
        return 1;
    TVxUns32 here;
    if (!EiStorage_Tell(data->storage, &here))
        return 0;
    char blanks[kMaxToken + 2];
    const size_t length = std::min(std::strlen(pointer->name), size_t(kMaxToken));
    std::memset(blanks, ' ', length + 1);
    // The name and its '>' are replaced by the same number of characters, so nothing behind them
    // moves: "label5>" becomes '>' and six spaces, a pointer without a name.
    blanks[0] = '>';
    if (!EiStorage_Seek(data->storage, 0, pointer->waitingAt) ||
        !EiStorage_Write(data->storage, TVxUns32(length + 1), blanks)) {
        EiWarning_Post(kVxWarningCannotBackPatch, "Can't back-patch text pointer");
    }
    pointer->waitingAt = 0;
    // A failed patch is only a warning; the result tells whether writing can go on at the old end.
    return EiStorage_Seek(data->storage, 0, here);
}

// Scans the storage from its start for the label with the pointer's name. On success the storage
// stands before the label definition, so the object can be read from there together with its
// label; on failure it stays where the scan stopped. A caller that needs its old place has to save
// it first.
TVxStatus EiText_SeekLabel(TVxFileObject file, EiFilePointer* pointer) {
    TVxFileData* data = EiFile_Private(file);
    TVxStorageObject storage = data->storage;
    TVxStorageData* bytes = EiStorage_Private(storage);
    const TVxUns32 savedBytesLeft = data->bytesLeft;
    if (!EiStorage_Seek(storage, 0, 0))
        return 0;
    TVxUns32 levels = 0;
    for (;;) {
        // The containers entered close where their right parenthesis comes.
        TVxUns8 c;
        while (levels > 0 && (c = EiText_SkipBlanks(storage)) == ')') {
            EiStorage_NextByte(storage, bytes);
            --levels;
        }
        TVxUns32 at = 0;
        EiStorage_Tell(storage, &at);
        // The scan leaves the object being read, so that object's count must not apply to it. It
        // is put back right after the call, which keeps every return below from leaking the large
        // value.
        data->bytesLeft = 0xFFFFFFFFu;
        EiObjectHeader header{};
        const bool typed = EiText_ReadObjectType(&header, file) != 0;
        data->bytesLeft = savedBytesLeft;
        // Running out of objects ends here too. A storage failure keeps its own error instead of
        // being reported as a missing label.
        if (!typed) {
            EiMetafileObject_ReleaseHeader(&header);
            if (EiError_Get() != kVxErrorStorageIOFailed)
                EiError_Post(kVxErrorUnresolvableReference,
                             "Can't resolve: file pointer has no resolution location");
            return 0;
        }
        const bool labelled = header.label != nullptr;
        if (labelled && pointer->name != nullptr && std::strcmp(header.label->name, pointer->name) == 0) {
            pointer->kind = kEiFilePointerLocated;
            // This position lies behind the label, unlike the one the storage is moved to.
            pointer->position = header.label->position;
            EiMetafileObject_ReleaseHeader(&header);
            return EiStorage_Seek(storage, 0, at);
        }
        // Only labelled containers are entered; other objects, unlabelled containers included, are
        // passed over whole.
        const bool container = labelled && header.theClass != nullptr &&
                               (EiObjectClass_GetLeafType(header.theClass) == VxFourCC("cntr") ||
                                EiObjectClass_GetLeafType(header.theClass) == VxFourCC("bgng"));
        EiMetafileObject_ReleaseHeader(&header);
        if (EiText_SkipBlanks(storage) != '(') {
            EiError_Post(kVxErrorUnresolvableReference,
                         "Can't resolve: file pointer has no resolution location");
            return 0;
        }
        EiStorage_NextByte(storage, bytes);
        if (container) {
            // The children of a labelled container may carry labels too: the
            // root is passed over and the scan goes on inside.
            header = EiObjectHeader{};
            data->bytesLeft = 0xFFFFFFFFu;
            const bool rooted = EiText_ReadObjectType(&header, file) != 0;
            data->bytesLeft = savedBytesLeft;
            EiMetafileObject_ReleaseHeader(&header);
            if (!rooted || EiText_SkipBlanks(storage) != '(') {
                EiError_Post(kVxErrorUnresolvableReference,
                             "Can't resolve: file pointer has no resolution location");
                return 0;
            }
            EiStorage_NextByte(storage, bytes);
            if (!EiText_SkipToMatchingParenthesis(storage))
                return 0;
            // The root's parentheses are closed again, but the container's is still open, and the
            // loop above has to consume its right parenthesis.
            ++levels;
        } else if (!EiText_SkipToMatchingParenthesis(storage)) {
            return 0;
        }
    }
}

// Builds a lower-case name from the class and the file's counter. With the counter at 3, a class
// Box gives "box3", a type of -5 gives "custom5type3" and no class gives "label3". The counter
// moves on at each call, so the numbers differ within a file. The caller owns the copy, which is
// null if memory ran out.
char* EiText_NewLabelName(ObjectClass* objectClass, TVxFileObject file) {
    char name[kVxClassNameMaxLength + 32];
    const TVxObjectType type = objectClass != nullptr ? EiObjectClass_GetLeafType(objectClass) : 0;
    const TVxUns32 counter = EiFile_Private(file)->labelCounter++;
    if (objectClass == nullptr)
        std::snprintf(name, sizeof name, "Label%u", counter);
    else if (type < 0)
        std::snprintf(name, sizeof name, "Custom%lldType%u", -static_cast<long long>(type), counter);
    else
        std::snprintf(name, sizeof name, "%s%u", objectClass->name, counter);
    auto* copy = static_cast<char*>(EiMem_Allocate(std::strlen(name) + 1));
    if (copy != nullptr)
        EiString_ToLower(name, copy);
    return copy;
}
