// Operations on the image records: emptying and copying bitmaps, and the copy
// of a storage pixmap into a pixmap of 32-bit rows.
#include "lib3d/core/EiContainers.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiLeafSeams.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiShader.h"

#include <cstring>

namespace {

// The bitmap images this library made. An image is freed only when it is
// one of them, so that emptying never reads past a caller's own buffer to
// look for the guard word.
EiPointerSet gBitmapImages;

constexpr uint64_t kLargestBlock = 0x7FFFFFF0u;

// Packed rows rounded up to a whole word.
uint64_t iPackedSize(TVxUns32 width, TVxUns32 height) {
    return ((uint64_t{width} + 7) / 8 * height + 3) / 4 * 4;
}

bool iRefuse(const char* text) {
    EiError_Post(kVxErrorInvalidParameter, text);
    return false;
}

} // namespace

TVxUns8* EiBitmap_NewImage(TVxUns32 size) {
    if (size > kLargestBlock) {
        iRefuse("EiBitmap_NewImage: image too large");
        return nullptr;
    }
    auto* image = static_cast<TVxUns8*>(EiMem_AllocateClear(size_t{size} + sizeof(TVxUns32)));
    if (image == nullptr) {
        return nullptr;
    }
    const TVxUns32 guard = kVxBitmapGuard;
    memcpy(image + size, &guard, sizeof(guard));
    if (!gBitmapImages.Insert(image)) {
        EiMem_Free(image);
        return nullptr;
    }
    return image;
}

TVxStatus EiBitmap_Empty(Bitmap* bitmap) {
    if (bitmap->image == nullptr) {
        return kVxSuccess;
    }
    if (gBitmapImages.Erase(bitmap->image)) {
        EiMem_Free(bitmap->image);
        bitmap->image = nullptr;
    } else {
        EiWarning_Post(kVxWarningPossibleLeak,
                       "Cannot empty bitmap image allocated by app: may lead to memory leak.");
    }
    return kVxSuccess;
}

TVxStatus EiBitmap_Copy(const Bitmap* source, Bitmap* result) {
    if (source->image == nullptr) {
        *result = Bitmap{};
        return kVxSuccess;
    }
    const TVxUns32 rowBytes = static_cast<TVxUns32>((uint64_t{source->width} + 7) / 8);
    const uint64_t size = iPackedSize(source->width, source->height);
    if (size > kLargestBlock) {
        return iRefuse("EiBitmap_Copy: bitmap too large");
    }
    if (source->rowBytes < rowBytes) {
        return iRefuse("EiBitmap_Copy: rowBytes is smaller than the width needs");
    }
    TVxUns8* image = EiBitmap_NewImage(static_cast<TVxUns32>(size));
    if (image == nullptr) {
        return kVxFailure;
    }
    // A bitmap of width 0 has no bytes to copy, however many rows it claims.
    for (TVxUns32 row = 0; row < source->height && rowBytes > 0; ++row) {
        memcpy(image + size_t{row} * rowBytes, source->image + size_t{row} * source->rowBytes, rowBytes);
    }
    *result = Bitmap{image, source->width, source->height, rowBytes, source->bitOrder};
    return kVxSuccess;
}

TVxStatus EiStoragePixmap_Empty(StoragePixmap* pixmap) {
    if (pixmap->image != nullptr) {
        EiObject_Dispose(pixmap->image);
        pixmap->image = nullptr;
    }
    return kVxSuccess;
}

TVxStatus EiStoragePixmap_CopyRows(const StoragePixmap* source, const unsigned char* block,
                                   TVxUns32 validSize, unsigned char* destination, TVxUns32 destinationSize) {
    const uint64_t rowBytes = uint64_t{source->width} * 4;
    const uint64_t copied = rowBytes < source->rowBytes ? rowBytes : source->rowBytes;
    if (rowBytes * source->height > destinationSize) {
        return iRefuse("EiStoragePixmap_ToPixmap: pixmap larger than the copy");
    }
    if (source->height > 0 && copied > 0 &&
        uint64_t{source->rowBytes} * (source->height - 1) + copied > validSize) {
        return iRefuse("EiStoragePixmap_ToPixmap: pixmap larger than its storage");
    }
    for (TVxUns32 row = 0; row < source->height && copied > 0; ++row) {
        memcpy(destination + rowBytes * row, block + uint64_t{source->rowBytes} * row, copied);
    }
    return kVxSuccess;
}

TVxStatus EiStoragePixmap_ToPixmap(const StoragePixmap* source, StoragePixmap* result) {
    if (source->image == nullptr) {
        EiError_Post(kVxErrorNullParameter, "EiStoragePixmap_ToPixmap: no storage");
        return kVxFailure;
    }
    if (!EiObject_IsLive(source->image) || !EiObjectClass_IsType(source->image->theClass, VxFourCC("mems"))) {
        EiError_Post(kVxErrorInvalidObject, "EiStoragePixmap_ToPixmap: storage is not a memory storage");
        return kVxFailure;
    }
    const uint64_t size = uint64_t{source->width} * 4 * source->height;
    if (size > kLargestBlock) {
        return iRefuse("EiStoragePixmap_ToPixmap: pixmap too large");
    }
    unsigned char* block = nullptr;
    TVxUns32 validSize = 0;
    if (!EiMemoryStorage_GetBuffer(source->image, &block, &validSize, nullptr)) {
        return kVxFailure;
    }
    auto* copy = static_cast<unsigned char*>(EiMem_AllocateClear(size));
    if (copy == nullptr) {
        return kVxFailure;
    }
    Object* storage = nullptr;
    if (EiStoragePixmap_CopyRows(source, block, block != nullptr ? validSize : 0, copy,
                                 static_cast<TVxUns32>(size))) {
        storage = EiMemoryStorage_New(copy, static_cast<TVxUns32>(size));
    }
    EiMem_Free(copy);
    if (storage == nullptr) {
        return kVxFailure;
    }
    *result = StoragePixmap{storage,           source->width,     source->height,   source->width * 4,
                            source->pixelSize, source->pixelType, source->bitOrder, source->byteOrder};
    return kVxSuccess;
}

VX_API TVxStatus VxBitmap_Empty(Bitmap* bitmap) {
    EiAPIGuard guard;
    return guard && bitmap != nullptr ? EiBitmap_Empty(bitmap) : kVxFailure;
}

VX_API TVxUns32 VxBitmap_GetImageSize(TVxUns32 width, TVxUns32 height) {
    EiAPIGuard guard;
    if (!guard) {
        return 0;
    }
    const uint64_t size = uint64_t{height} * ((uint64_t{width} + 7) / 8);
    if (size > UINT32_MAX) {
        EiError_Post(kVxErrorInvalidParameter, "VxBitmap_GetImageSize: image too large");
        return 0;
    }
    return static_cast<TVxUns32>(size);
}
