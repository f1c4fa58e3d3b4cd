// Raw data (binary padded to a multiple of 4, text as hexadecimal groups) and
// bitmaps, whose image is raw data.
#include "lib3d/core/EiShader.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"

#include <cstring>

namespace {

// Moves byte blocks between memory and a File, and builds bitmap reading and writing on top of
// that. Reads and writes first take the padded size from the current object, then branch on the
// form: text goes through the hexadecimal routines, binary through the storage plus padding.
// EiBitmap_Read also calls EiRawData_CheckSize before it allocates, since its image size comes
// from the file.
constexpr TVxUns32 kHexPerLine = 16;
constexpr TVxUns32 kLabelType_BitOrder = 19;

// Gives 0 to 15 for a digit of either case ('a' and 'A' are both 10) and -1 for any other byte,
// including 0.
int iHexValue(TVxUns8 c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// What ended a hexadecimal group: the next group follows, or the data ended.
enum class iGroupEnd { NextGroup, DataEnd };

} // namespace

TVxStatus EiRawData_CheckSize(uint64_t count, TVxFileObject file) {
    const TVxFileData* data = EiFile_Private(file);
    uint64_t needed = EiSize_Pad64(count);
    // Text is measured in characters against the storage alone, not against bytesLeft: 5 bytes
    // need 10 characters here but 8 bytes in binary. The 0x marks and blanks are not counted, so
    // this is a lower bound and the read can still fail later.
    if (data->form == kVxFileForm_Text)
        needed = count * 2; // two hexadecimal digits a byte
    bool fits = data->form == kVxFileForm_Text || needed <= data->bytesLeft;
    TVxUns32 size, position;
    // A storage that cannot report its size or position leaves the earlier answer standing.
    // Testing position <= size first keeps the unsigned subtraction from wrapping.
    if (fits && EiStorage_GetSize(data->storage, &size) && EiStorage_Tell(data->storage, &position))
        fits = position <= size && needed <= uint64_t(size - position);
    if (!fits) {
        EiError_Post(kVxErrorReadBeyondObjectData, nullptr);
        return 0;
    }
    return 1;
}

TVxStatus EiRawData_Read(unsigned char* buffer, TVxUns32 count, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (!EiFile_IsKnownForm(data))
        return 0;
    // Padded in 64 bits, because a count within 3 of the 32-bit limit could wrap to 0. Text takes
    // this same padded size although it stores no padding.
    const uint64_t size = EiSize_Pad64(count);
    if (EiFile_TakeForRead(data, size) == 0)
        return 0;
    if (data->form == kVxFileForm_Text)
        return EiRawData_ReadHex(buffer, count, file);
    // For a count of 5, size is 8: 5 bytes go to buffer and 3 are skipped. The difference is at
    // most 3, so the cast loses nothing.
    return EiStorage_Read(data->storage, count, buffer) &&
           EiStorage_SkipPadding(data->storage, TVxUns32(size - count));
}

TVxStatus EiRawData_Write(const unsigned char* buffer, TVxUns32 count, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (!EiFile_IsKnownForm(data))
        return 0;
    const uint64_t size = EiSize_Pad64(count);
    // Taken before a byte is written, so a refused size leaves the storage untouched by this call.
    if (EiFile_TakeForWrite(data, size) == 0)
        return 0;
    if (data->form == kVxFileForm_Text)
        return EiRawData_WriteHex(buffer, count, file);
    return EiStorage_Write(data->storage, count, buffer) &&
           EiStorage_WritePadding(data->storage, TVxUns32(size - count));
}

TVxStatus EiRawData_WriteHex(const unsigned char* buffer, TVxUns32 count, TVxFileObject file) {
    static const char digits[] = "0123456789ABCDEF";
    TVxFileData* data = EiFile_Private(file);
    if (EiText_WriteNewLine(file) == 0)
        return 0;
    TVxStorageData* storage = EiStorage_Private(data->storage);
    // One group per line, 16 bytes each: 40 bytes give lines of 16, 16 and 8. A count of 0 writes
    // only the line end above.
    for (TVxUns32 done = 0; done < count;) {
        if (EiStorage_PutByte(data->storage, storage, '0') == 0 ||
            EiStorage_PutByte(data->storage, storage, 'x') == 0)
            return 0;
        for (TVxUns32 i = 0; i < kHexPerLine && done < count; ++i, ++done) {
            if (EiStorage_PutByte(data->storage, storage, digits[buffer[done] >> 4]) == 0 ||
                EiStorage_PutByte(data->storage, storage, digits[buffer[done] & 15]) == 0)
                return 0;
        }
        // The digits went straight to the storage through EiStorage_PutByte, which is not given
        // the File, so its line flag is cleared here before the line is ended.
        data->atLineStart = 0;
        if (EiText_WriteNewLine(file) == 0)
            return 0;
    }
    return 1;
}

TVxStatus EiRawData_ReadHex(unsigned char* buffer, TVxUns32 count, TVxFileObject file) {
    TVxStorageObject storage = EiFile_Private(file)->storage;
    TVxStorageData* data = EiStorage_Private(storage);
    TVxUns32 stored = 0;
    iGroupEnd end = iGroupEnd::NextGroup;
    // Stops as soon as count bytes are stored, leaving whatever follows the last digit unread, a
    // closing ')' included. A count of 0 reads nothing and succeeds.
    while (stored < count && end == iGroupEnd::NextGroup) {
        const TVxUns8 first = EiText_SkipBlanks(storage);
        if (first != '0')
            break; // left unread: the data ends here
        EiStorage_NextByte(storage, data);
        const TVxUns8 x = EiStorage_NextByte(storage, data);
        if (x != 'x' && x != 'X')
            break;
        while (stored < count) {
            const TVxUns8 high = EiStorage_NextByte(storage, data);
            // Must come before iHexValue, which gives -1 for 0 as for other non-digits; the loop
            // would then skip it and read on.
            if (high == 0)
                return 0;
            const int highValue = iHexValue(high);
            if (highValue < 0) {
                if (EiText_IsBlank(high) || high == '#')
                    break;
                if (high == ')') {
                    end = iGroupEnd::DataEnd;
                    break;
                }
                // Other characters found between two digit pairs are skipped without ending the
                // group.
                continue;
            }
            const TVxUns8 low = EiStorage_NextByte(storage, data);
            if (low == 0)
                return 0;
            const int lowValue = iHexValue(low);
            if (lowValue >= 0) {
                buffer[stored++] = TVxUns8(highValue << 4 | lowValue);
                continue;
            }
            if (EiText_IsBlank(low) || low == '#' || low == ')') {
                // A lone last digit becomes the high half of a byte: "A" followed by a blank
                // stores 0xA0, with a warning and not an error.
                EiWarning_Post(kVxWarningOddHexDigits, "Odd number of characters");
                buffer[stored++] = TVxUns8(highValue << 4);
                if (low == ')')
                    end = iGroupEnd::DataEnd;
                break;
            }
        }
    }
    // Reached with too few bytes when a group does not open with 0x or when ')' came early.
    if (stored < count) {
        EiError_Post(kVxErrorTextParse, "Parsing hex string");
        return 0;
    }
    return 1;
}

TVxStatus EiBitmap_Read(Bitmap* bitmap, TVxFileObject file) {
    // Cleared first, so that every failing return leaves the caller without an image pointer.
    bitmap->image = nullptr;
    if (!EiUns32_Read(&bitmap->width, file) || !EiUns32_Read(&bitmap->height, file) ||
        !EiUns32_Read(&bitmap->rowBytes, file))
        return 0;
    if (bitmap->height == 0 || bitmap->rowBytes == 0) {
        EiError_Post(kVxErrorInvalidObject, "bitmap is of zero size");
        return 0;
    }
    const uint64_t rowBits = uint64_t(bitmap->rowBytes) * 8;
    // Width is repaired where a zero height or rowBytes is refused: with rowBytes 4, a width of 40
    // or 0 becomes 32. The cap matters for a zero width when rowBytes is 2^29 or more, as the bits
    // then exceed 32 bits.
    if (bitmap->width == 0 || bitmap->width > rowBits) {
        EiWarning_Post(kVxWarningListCountMismatch,
                       bitmap->width == 0 ? "bitmap width is 0" : "bitmap width is > rowBytes");
        bitmap->width = rowBits <= UINT32_MAX ? TVxUns32(rowBits) : UINT32_MAX;
    }
    TVxInt32 bitOrder;
    if (!EiLabel_ReadValue(kLabelType_BitOrder, &bitOrder, file))
        return 0;
    bitmap->bitOrder = TVxUns32(bitOrder);
    // The image size comes from the file: it must fit in what is left before anything is allocated.
    const uint64_t n = uint64_t(bitmap->height) * bitmap->rowBytes;
    // Leaves room for padding, so that the padded size still fits the 32-bit argument of
    // EiBitmap_NewImage.
    if (n > UINT32_MAX - 7) {
        EiError_Post(kVxErrorReadBeyondObjectData, nullptr);
        return 0;
    }
    if (!EiRawData_CheckSize(n, file))
        return 0;
    // Bitmap images come from the core's maker, so that emptying knows them.
    unsigned char* image = EiBitmap_NewImage(TVxUns32(EiSize_Pad64(n)));
    if (image == nullptr)
        return 0;
    if (!EiRawData_Read(image, TVxUns32(n), file)) {
        // bitmap->image is still null here, so a temporary Bitmap carries the new block to
        // EiBitmap_Empty for release.
        Bitmap made{image, bitmap->width, bitmap->height, bitmap->rowBytes, bitmap->bitOrder};
        EiBitmap_Empty(&made);
        return 0;
    }
    bitmap->image = image;
    return 1;
}

// Writes the fields in the order EiBitmap_Read expects them. The chain stops at the first failure,
// and what was written before it stays in the file.
TVxStatus EiBitmap_Write(const Bitmap* bitmap, TVxFileObject file) {
    const uint64_t n = uint64_t(bitmap->height) * bitmap->rowBytes;
    if (n > UINT32_MAX) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return 0;
    }
    return EiUns32_Write(bitmap->width, file) && EiComment_Write("width", file) &&
           EiUns32_Write(bitmap->height, file) && EiComment_Write("height", file) &&
           EiUns32_Write(bitmap->rowBytes, file) && EiComment_Write("rowBytes", file) &&
           EiLabel_WriteValue(kLabelType_BitOrder, TVxInt32(bitmap->bitOrder), file) &&
           EiComment_Write("bitOrder", file) && EiRawData_Write(bitmap->image, TVxUns32(n), file);
}
