// String primitives: NUL-terminated text padded to a multiple of 4 in binary,
// quoted with backslash escapes in text.
#include "lib3d/core/EiMemory.h"
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"

#include <cstring>

namespace {

// The longest string a fixed buffer holds besides its NUL, 1023 characters. A caller's buffer must
// have one byte more than this.
constexpr TVxUns32 kMaxCharacters = kVxStringBufferSize - 1;

// The next byte, telling a NUL in the data from the end of the data.
TVxStatus iTakeByte(TVxStorageObject storage, TVxStorageData* data, TVxUns8* byte) {
    if (data->current < data->limit) {
        *byte = *data->current++;
        return 1;
    }
    // The refill uses EiStorage_Read and not EiStorage_ReadByte, whose plain byte answer could not
    // tell a stored 0 from the end of the data.
    return EiStorage_Read(storage, 1, byte);
}

TVxUns8 iUnescape(TVxUns8 c) {
    switch (c) {
    case 'a':
        return 7;
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    case 'v':
        return 11;
    default:
        return c;
    }
}

// Writes characters of string with the escapes of the text form, up to bound
// characters; answers how many were written, or -1 when a transfer failed.
int64_t iWriteEscaped(TVxStorageObject storage, const char* string, uint64_t bound) {
    // written counts characters of the source, not bytes put out: a newline sends two bytes but
    // counts as one. On return string[written] tells the caller whether the text was cut: "abcd"
    // with bound 3 stops at 3, where 'd' still stands.
    TVxStorageData* data = EiStorage_Private(storage);
    uint64_t written = 0;
    for (; string[written] != 0 && written < bound; ++written) {
        const TVxUns8 c = TVxUns8(string[written]);
        const TVxUns8 escape = EiTextFormat_Escape(c);
        if (escape != 0 && EiStorage_PutByte(storage, data, '\\') == 0)
            return -1;
        if (EiStorage_PutByte(storage, data, escape != 0 ? escape : c) == 0)
            return -1;
    }
    return int64_t(written);
}

// Charges the padded size to the object first, then writes the characters and the padding, whose
// first zero is the NUL. Length 5 takes 8 bytes, 5 of text and 3 of padding; length 3 takes 4,
// with one zero.
TVxStatus iWriteBinary(const char* string, size_t length, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    const uint64_t n = uint64_t(length) + 1;
    const uint64_t padded = EiSize_Pad64(n);
    if (EiFile_TakeForWrite(data, padded) == 0)
        return 0;
    // The characters go out without a NUL of their own, so string may run on past length, as it
    // does when a long string is cut.
    return EiStorage_Write(data->storage, TVxUns32(length), string) &&
           EiStorage_WritePadding(data->storage, TVxUns32(padded - length));
}

// Past the opening quote of a text string, after the blanks before it;
// null at the end of the data or before anything else (a parse error).
TVxStorageData* iOpenQuote(TVxStorageObject storage) {
    const TVxUns8 first = EiText_SkipBlanks(storage);
    if (first == 0)
        return nullptr;
    if (first != '"') {
        EiError_Post(kVxErrorTextParse, "Unquoted String");
        return nullptr;
    }
    // EiText_SkipBlanks looked at the quote without taking it; it is taken here, so the callers
    // start at the first character.
    TVxStorageData* data = EiStorage_Private(storage);
    EiStorage_NextByte(storage, data);
    return data;
}

} // namespace

// Chooses the reader by the file's form; a file of neither form answers 0 without posting an
// error.
TVxStatus EiString_Read(char* buffer, TVxUns32* length, TVxFileObject file) {
    switch (EiFile_Private(file)->form) {
    case kVxFileForm_BinaryLittle:
    case kVxFileForm_BinaryBig:
        return EiString_ReadBinary(buffer, length, file);
    case kVxFileForm_Text:
        return EiString_ReadText(buffer, length, file);
    default:
        return 0;
    }
}

// Reads to the NUL even when the string is longer than the buffer, so that the storage ends up
// behind the string; buffer must hold kVxStringBufferSize bytes. length may be null.
TVxStatus EiString_ReadBinary(char* buffer, TVxUns32* length, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    TVxStorageData* storage = EiStorage_Private(data->storage);
    // Characters are taken only while the object still has room for them and the NUL.
    const uint64_t room = data->bytesLeft;
    uint64_t taken = 0;
    for (;;) {
        // bytesLeft is not lowered inside the loop, so the limit is kept against taken. With room
        // 8 and no NUL in 8 bytes, the ninth turn finds 9 > 8 and fails.
        if (taken + 1 > room) {
            EiError_Post(kVxErrorReadBeyondObjectData, "String not terminated correctly.");
            return 0;
        }
        TVxUns8 c;
        if (iTakeByte(data->storage, storage, &c) == 0)
            return 0;
        if (c == 0)
            break;
        ++taken;
        if (taken >= kVxStringBufferSize)
            EiWarning_Post(kVxWarningStringTooLong, "String is too long");
        // Characters 1 to 1023 go to slots 0 to 1022; all later ones land in the last slot, which
        // the NUL below overwrites.
        buffer[taken <= kMaxCharacters ? taken - 1 : kMaxCharacters] = char(c);
    }
    const TVxUns32 delivered = TVxUns32(taken < kMaxCharacters ? taken : kMaxCharacters);
    buffer[delivered] = 0;
    if (length != nullptr)
        *length = delivered;
    // The string, its NUL and the padding are charged at once: 5 characters take 8 bytes, of which
    // 2 are still to be skipped.
    const uint64_t consumed = EiSize_Pad64(taken + 1);
    if (EiFile_TakeForRead(data, consumed) == 0)
        return 0;
    return EiStorage_SkipPadding(data->storage, TVxUns32(consumed - taken - 1));
}

// Reads a string of any length into a block that the caller then owns and frees with EiMem_Free.
// On failure the outputs stay null and 0. Here length must not be null.
TVxStatus EiString_ReadBinaryWhole(char** string, TVxUns32* length, TVxFileObject file) {
    *string = nullptr;
    *length = 0;
    TVxFileData* data = EiFile_Private(file);
    TVxStorageData* storage = EiStorage_Private(data->storage);
    const uint64_t room = data->bytesLeft;
    uint64_t capacity = 64;
    auto* block = static_cast<char*>(EiMem_Allocate(capacity));
    if (block == nullptr)
        return 0;
    uint64_t taken = 0;
    for (;;) {
        TVxUns8 c;
        if (taken + 1 > room) {
            EiError_Post(kVxErrorReadBeyondObjectData, "String not terminated correctly.");
            EiMem_Free(block);
            return 0;
        }
        if (iTakeByte(data->storage, storage, &c) == 0) {
            EiMem_Free(block);
            return 0;
        }
        // taken is below room at this point, so even the capped size leaves a place for this byte:
        // with room 100 the block grows from 64 to 100.
        if (taken == capacity) {
            // The object's room (above taken) bounds the block.
            capacity = capacity * 2 < room ? capacity * 2 : room;
            auto* grown = static_cast<char*>(EiMem_Reallocate(block, capacity));
            // A failed reallocation leaves the old block allocated, so it still has to be freed.
            if (grown == nullptr) {
                EiMem_Free(block);
                return 0;
            }
            block = grown;
        }
        // The NUL is stored before the loop ends, so the block comes out terminated.
        block[taken] = char(c);
        if (c == 0)
            break;
        ++taken;
    }
    const uint64_t consumed = EiSize_Pad64(taken + 1);
    if (EiFile_TakeForRead(data, consumed) == 0 ||
        EiStorage_SkipPadding(data->storage, TVxUns32(consumed - taken - 1)) == 0) {
        EiMem_Free(block);
        return 0;
    }
    *string = block;
    *length = TVxUns32(taken);
    return 1;
}

// Reads up to the closing quote, undoing escapes. A zero byte counts as the end of the data and
// fails the read.
TVxStatus EiString_ReadText(char* buffer, TVxUns32* length, TVxFileObject file) {
    TVxStorageObject storage = EiFile_Private(file)->storage;
    TVxStorageData* data = iOpenQuote(storage);
    if (data == nullptr)
        return 0;
    TVxUns32 count = 0;
    for (;;) {
        TVxUns8 c = EiStorage_NextByte(storage, data);
        if (c == 0)
            return 0;
        if (c == '"')
            break;
        if (c == '\\') {
            c = EiStorage_NextByte(storage, data);
            if (c == 0)
                return 0;
            c = iUnescape(c);
        }
        // This test follows the one for the quote, so a string of exactly 1023 characters passes
        // without a warning. Past that the rest is read and dropped.
        if (count == kMaxCharacters) {
            EiWarning_Post(kVxWarningStringTooLong, "Reading String");
            do {
                c = EiStorage_NextByte(storage, data);
                if (c == 0)
                    return 0;
            } while (c != '"');
            break;
        }
        buffer[count++] = char(c);
    }
    buffer[count] = 0;
    if (length != nullptr)
        *length = count;
    return 1;
}

// The text counterpart of EiString_ReadBinaryWhole, with the same ownership of the block and the
// same outputs on failure.
TVxStatus EiString_ReadTextWhole(char** string, TVxUns32* length, TVxFileObject file) {
    *string = nullptr;
    *length = 0;
    TVxStorageObject storage = EiFile_Private(file)->storage;
    TVxStorageData* data = iOpenQuote(storage);
    if (data == nullptr)
        return 0;
    uint64_t capacity = 64, count = 0;
    auto* block = static_cast<char*>(EiMem_Allocate(capacity));
    while (block != nullptr) {
        TVxUns8 c = EiStorage_NextByte(storage, data);
        if (c == '"')
            break;
        // A backslash at the end of the data leaves c at 0, which the next test takes as the end.
        if (c == '\\' && (c = EiStorage_NextByte(storage, data)) != 0)
            c = iUnescape(c);
        // The count is kept low enough for length plus NUL to fit 32 bits. An error is posted just
        // for that case, not for the end of the data.
        if (c == 0 || count + 1 >= 0xFFFFFFFFu) {
            if (c != 0)
                EiError_Post(kVxErrorStringTooLong, "Reading String");
            EiMem_Free(block);
            return 0;
        }
        // Grows one character early to keep a place for the NUL: at count 63 of 64 the block
        // becomes 128.
        if (count + 1 == capacity) {
            auto* grown = static_cast<char*>(EiMem_Reallocate(block, capacity * 2));
            if (grown == nullptr)
                EiMem_Free(block);
            // After a failed growth this sets block to null, which ends the loop and leads to the
            // same exit as a failed first allocation.
            block = grown;
            capacity *= 2;
        }
        if (block != nullptr)
            block[count++] = char(c);
    }
    if (block == nullptr)
        return 0;
    block[count] = 0;
    *string = block;
    *length = TVxUns32(count);
    return 1;
}

TVxStatus EiString_Write(const char* string, TVxFileObject file) {
    switch (EiFile_Private(file)->form) {
    case kVxFileForm_BinaryLittle:
    case kVxFileForm_BinaryBig:
        return EiString_WriteBinary(string, file);
    case kVxFileForm_Text:
        return EiString_WriteText(string, file);
    default:
        return 0;
    }
}

// strnlen keeps the scan within kVxStringBufferSize bytes. A longer string posts an error but is
// still written, cut, and the result is that of the write.
TVxStatus EiString_WriteBinary(const char* string, TVxFileObject file) {
    const size_t length = strnlen(string, kVxStringBufferSize);
    if (length >= kVxStringBufferSize) {
        EiError_Post(kVxErrorStringTooLong, nullptr);
        // The first 1023 characters; the padding zero ends the string.
        return iWriteBinary(string, kMaxCharacters, file);
    }
    return iWriteBinary(string, length, file);
}

// Writes without the length limit, to be read with EiString_ReadBinaryWhole. The form is not
// looked at, so the caller must know that the file is binary.
TVxStatus EiString_WriteWhole(const char* string, TVxFileObject file) {
    return iWriteBinary(string, std::strlen(string), file);
}

TVxStatus EiString_WriteText(const char* string, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    // The tighter of two limits applies, and which one it was decides the outcome of a cut: with 8
    // bytes left a string of 12 characters is an error, while one past 1023 characters is
    // shortened with a warning.
    const bool boundByObject = data->bytesLeft < kMaxCharacters;
    const uint64_t bound = boundByObject ? data->bytesLeft : kMaxCharacters;
    data->atLineStart = 0;
    TVxStorageData* storage = EiStorage_Private(data->storage);
    if (EiStorage_PutByte(data->storage, storage, '"') == 0)
        return 0;
    const int64_t written = iWriteEscaped(data->storage, string, bound);
    if (written < 0)
        return 0;
    if (string[written] != 0) {
        if (boundByObject) {
            EiError_Post(kVxErrorWriteBeyondObjectSize, "Writing text string");
            return 0;
        }
        EiWarning_Post(kVxWarningStringTooLong, "Writing text string");
    }
    // Text is charged as its binary form would be, without quotes and escapes: 5 characters count
    // 8 bytes.
    const uint64_t consumed = EiSize_Pad64(uint64_t(written) + 1);
    if (EiFile_TakeForWrite(data, consumed) == 0)
        return 0;
    if (EiStorage_PutByte(data->storage, storage, '"') == 0)
        return 0;
    data->atLineStart = 0;
    return EiText_WriteNewLine(file);
}

// Bounded by the object's remaining bytes alone; a string cut there gives a warning and the write
// goes on.
TVxStatus EiString_WriteTextUnbounded(const char* string, TVxBoolean withQuotes, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    TVxStorageData* storage = EiStorage_Private(data->storage);
    if (withQuotes && EiStorage_PutByte(data->storage, storage, '"') == 0)
        return 0;
    const int64_t written = iWriteEscaped(data->storage, string, data->bytesLeft);
    if (written < 0)
        return 0;
    if (string[written] != 0)
        EiWarning_Post(kVxWarningStringTooLong, "Writing text string");
    if (withQuotes && EiStorage_PutByte(data->storage, storage, '"') == 0)
        return 0;
    // Unlike EiString_WriteText this charges the quotes too: 6 characters count 12 bytes with them
    // and 8 without.
    const uint64_t consumed = EiSize_Pad64(uint64_t(written) + 1 + (withQuotes ? 2 : 0));
    if (EiFile_TakeForWrite(data, consumed) == 0)
        return 0;
    data->atLineStart = 0;
    return EiText_WriteNewLine(file);
}

// An overlong string measures exactly kVxStringBufferSize here, which EiString_GetSizeOfLength
// refuses.
TVxStatus EiString_GetSize(const char* string, TVxUns32* size) {
    return EiString_GetSizeOfLength(TVxUns32(strnlen(string, kVxStringBufferSize)), size);
}

// The binary size with NUL and padding: 0 gives 4, 3 gives 4, 1023 gives 1024. On refusal size is
// left untouched.
TVxStatus EiString_GetSizeOfLength(TVxUns32 length, TVxUns32* size) {
    if (length >= kVxStringBufferSize) {
        EiError_Post(kVxErrorStringTooLong, nullptr);
        return 0;
    }
    *size = EiSize_Pad(length + 1);
    return 1;
}

// The padding covers the extra bytes and the string together: 4 extra and 5 characters make 10,
// padded to 12. No length limit applies.
TVxStatus EiString_GetSizeWithExtra(const char* string, TVxUns32* size, TVxUns32 extra) {
    *size = TVxUns32(EiSize_Pad64(uint64_t(extra) + std::strlen(string) + 1));
    return 1;
}
