// Arrays of numbers: in binary they move between the storage and the array
// in blocks with one byte-order pass over each block, instead of a call per
// value. Text, and an array that the object or the storage cannot hold whole,
// go value by value through the one-value primitives, so that every error is
// posted where and as those post it.
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// The bytes moved at a time; the File's idle method runs between blocks.
constexpr size_t kBlock = 256 * 1024;
// The bytes put in big-endian order at a time before they are written.
constexpr size_t kWriteBlock = 64 * 1024;

// Reverses the bytes of each of count values of 2 or 4 bytes.
template <size_t size> void iSwapBytes(unsigned char* bytes, size_t count) {
    static_assert(size == 2 || size == 4);
    for (size_t i = 0; i < count; ++i) {
        if constexpr (size == 2) {
            uint16_t word;
            std::memcpy(&word, bytes + i * size, size);
            word = __builtin_bswap16(word);
            std::memcpy(bytes + i * size, &word, size);
        } else {
            uint32_t word;
            std::memcpy(&word, bytes + i * size, size);
            word = __builtin_bswap32(word);
            std::memcpy(bytes + i * size, &word, size);
        }
    }
}

template <size_t size> void iToHost(const TVxFileData* data, unsigned char* bytes, size_t count) {
    if constexpr (size > 1)
        if (data->form == kVxFileForm_BinaryBig)
            iSwapBytes<size>(bytes, count);
}

bool iWhole(const TVxFileData* data, uint64_t bytes, bool reading) {
    if (!EiFile_IsBinary(data) || bytes > data->bytesLeft)
        return false;
    TVxUns32 size, position;
    if (!reading || !EiStorage_GetSize(data->storage, &size) || !EiStorage_Tell(data->storage, &position))
        return true;
    return position <= size && bytes <= uint64_t(size - position);
}

// One number as the one-value reader's quick path takes it from the
// storage's buffer; false, with nothing taken, where that reader goes on to
// read the token itself.
template <typename T> bool iText_TakeBuffered(TVxStorageData* storage, T* value) {
    if constexpr (std::is_floating_point_v<T>) {
        return EiText_ReadBufferedFloat(storage, value);
    } else {
        int64_t read;
        if (!EiText_ReadBufferedInteger(storage, &read))
            return false;
        *value = T(uint64_t(read));
        return true;
    }
}

// count text numbers read in turn, each as readOne reads it and each handed
// to accept before the next is read; the numbers that lie whole in the
// storage's buffer are taken there, with the object's bytes counted as
// readOne counts them, and only the others go through readOne.
template <typename T, TVxStatus (*readOne)(T*, TVxFileObject), typename Accept>
TVxStatus iText_ReadEach(TVxUns32 count, T* values, TVxFileObject file, Accept accept) {
    TVxFileData* data = EiFile_Private(file);
    TVxStorageData* storage = EiStorage_Private(data->storage);
    for (TVxUns32 i = 0; i < count; ++i) {
        if (data->bytesLeft >= sizeof(T) && iText_TakeBuffered(storage, &values[i]))
            data->bytesLeft -= TVxUns32(sizeof(T));
        else if (readOne(&values[i], file) == 0)
            return 0;
        if (accept(values[i]) == 0)
            return 0;
    }
    return 1;
}

template <typename T, TVxStatus (*readOne)(T*, TVxFileObject), typename Accept>
TVxStatus iReadEach(TVxUns32 count, T* values, TVxFileObject file, Accept accept) {
    if (EiFile_Private(file)->form == kVxFileForm_Text)
        return iText_ReadEach<T, readOne>(count, values, file, accept);
    for (TVxUns32 i = 0; i < count; ++i)
        if (readOne(&values[i], file) == 0 || accept(values[i]) == 0)
            return 0;
    return 1;
}

template <typename T, TVxStatus (*readOne)(T*, TVxFileObject)>
TVxStatus iArray_Read(TVxUns32 count, T* values, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    const uint64_t bytes = uint64_t(count) * sizeof(T);
    if (!iWhole(data, bytes, true)) {
        if (data->form == kVxFileForm_Text)
            return iText_ReadEach<T, readOne>(count, values, file, [](T) { return TVxStatus(1); });
        for (TVxUns32 i = 0; i < count; ++i)
            if (readOne(&values[i], file) == 0)
                return 0;
        return 1;
    }
    data->bytesLeft -= TVxUns32(bytes);
    auto* out = reinterpret_cast<unsigned char*>(values);
    for (size_t left = size_t(bytes); left > 0;) {
        const size_t n = std::min(left, kBlock);
        if (EiStorage_Read(data->storage, TVxUns32(n), out) == 0)
            return 0;
        iToHost<sizeof(T)>(data, out, n / sizeof(T));
        out += n;
        left -= n;
        if (left > 0 && EiFile_Idle(file) == 0)
            return 0;
    }
    return 1;
}

template <typename T, TVxStatus (*writeOne)(T, TVxFileObject)>
TVxStatus iArray_Write(TVxUns32 count, const T* values, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    const uint64_t bytes = uint64_t(count) * sizeof(T);
    if (!iWhole(data, bytes, false)) {
        for (TVxUns32 i = 0; i < count; ++i)
            if (writeOne(values[i], file) == 0)
                return 0;
        return 1;
    }
    data->bytesLeft -= TVxUns32(bytes);
    const auto* in = reinterpret_cast<const unsigned char*>(values);
    if (sizeof(T) == 1 || data->form != kVxFileForm_BinaryBig)
        return EiStorage_Write(data->storage, TVxUns32(bytes), in);
    if constexpr (sizeof(T) > 1) {
        unsigned char block[kWriteBlock];
        for (size_t left = size_t(bytes); left > 0;) {
            const size_t n = std::min(left, sizeof block);
            std::memcpy(block, in, n);
            iSwapBytes<sizeof(T)>(block, n / sizeof(T));
            if (EiStorage_Write(data->storage, TVxUns32(n), block) == 0)
                return 0;
            in += n;
            left -= n;
        }
    }
    return 1;
}

} // namespace

bool EiFile_HoldsWhole(TVxFileObject file, uint64_t bytes) {
    return iWhole(EiFile_Private(file), bytes, true);
}

TVxStatus EiUns8Array_Read(TVxUns32 count, TVxUns8* values, TVxFileObject file) {
    return iArray_Read<TVxUns8, EiUns8_Read>(count, values, file);
}
TVxStatus EiUns16Array_Read(TVxUns32 count, TVxUns16* values, TVxFileObject file) {
    return iArray_Read<TVxUns16, EiUns16_Read>(count, values, file);
}
TVxStatus EiUns32Array_Read(TVxUns32 count, TVxUns32* values, TVxFileObject file) {
    return iArray_Read<TVxUns32, EiUns32_Read>(count, values, file);
}
TVxStatus EiFloat32Array_Read(TVxUns32 count, TVxFloat32* values, TVxFileObject file) {
    return iArray_Read<TVxFloat32, EiFloat32_Read>(count, values, file);
}

TVxStatus EiUns32Array_ReadEach(TVxUns32 count, TVxUns32* values, TVxFileObject file,
                                TVxStatus (*accept)(TVxUns32 value, const void* context),
                                const void* context) {
    return iReadEach<TVxUns32, EiUns32_Read>(count, values, file,
                                             [&](TVxUns32 value) { return accept(value, context); });
}

TVxStatus EiUns8Array_Write(TVxUns32 count, const TVxUns8* values, TVxFileObject file) {
    return iArray_Write<TVxUns8, EiUns8_Write>(count, values, file);
}
TVxStatus EiUns16Array_Write(TVxUns32 count, const TVxUns16* values, TVxFileObject file) {
    return iArray_Write<TVxUns16, EiUns16_Write>(count, values, file);
}
TVxStatus EiUns32Array_Write(TVxUns32 count, const TVxUns32* values, TVxFileObject file) {
    return iArray_Write<TVxUns32, EiUns32_Write>(count, values, file);
}
TVxStatus EiFloat32Array_Write(TVxUns32 count, const TVxFloat32* values, TVxFileObject file) {
    return iArray_Write<TVxFloat32, EiFloat32_Write>(count, values, file);
}
