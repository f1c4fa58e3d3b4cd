// Marker ('mrkr') and PixmapMarker ('mrkp') in a metafile: the anchor and
// the two offsets, then the image's description and its height x rowBytes
// bytes. The marker's attribute set follows as an object of its container.
#include "lib3d/core/EiLeafSeams.h"
#include "lib3d/core/EiShader.h"
#include "lib3d/geometry/EiGeometryKind.h"
#include "lib3d/metafile/File.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/metafile/Writer.h"

namespace {

// Label types of the pixel type and of the bit and byte orders.
constexpr TVxUns32 kLabelPixelType = 18;
constexpr TVxUns32 kLabelOrder = 19;
// The anchor and offsets, then the image's description.
constexpr TVxUns32 kPlaceSize = 20;
constexpr TVxUns32 kMarkerSize = kPlaceSize + 16;
constexpr TVxUns32 kPixmapMarkerSize = kPlaceSize + 28;

TVxStatus iRefuse(const char* text) {
    EiError_Post(kVxErrorInvalidFileData, text);
    return kVxFailure;
}

TVxStatus iPlace_Read(Point3D* place, TVxInt32* xOffset, TVxInt32* yOffset, TVxFileObject file) {
    return EiPoint3D_Read(place, file) && EiInt32_Read(xOffset, file) && EiInt32_Read(yOffset, file);
}

TVxStatus iPlace_Write(const Point3D& place, TVxInt32 xOffset, TVxInt32 yOffset, TVxFileObject file) {
    return EiPoint3D_Write(&place, file) && EiComment_Write("origin", file) && EiInt32_Write(xOffset, file) &&
           EiComment_Write("xOffset", file) && EiInt32_Write(yOffset, file) &&
           EiComment_Write("yOffset", file);
}

// The image bytes of height x rowBytes, checked against what is left of the
// object before anything is allocated.
TVxStatus iImageSize(TVxUns32 height, TVxUns32 rowBytes, TVxFileObject file, TVxUns32* size) {
    const uint64_t bytes = uint64_t{height} * rowBytes;
    if (bytes > UINT32_MAX - 7) {
        EiError_Post(kVxErrorReadBeyondObjectData, nullptr);
        return kVxFailure;
    }
    *size = static_cast<TVxUns32>(bytes);
    return EiRawData_CheckSize(bytes, file);
}

// The declared size of a marker with an image of `image` bytes.
TVxStatus iSubmitSize(Object* view, TVxUns32 fixed, uint64_t image, const void* record, Object* set) {
    const uint64_t size = fixed + EiSize_Pad64(image);
    if (size > UINT32_MAX) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return kVxFailure;
    }
    return EiView_SubmitWriteData(view, static_cast<TVxUns32>(size), record, nullptr) &&
           (set == nullptr || EiView_SubmitWriteObject(view, set));
}

// ---------------------------------------------------------------------------
// Marker

// A bitmap whose rows are narrower than its width is refused, not mended:
// the marker would read past each row.
Object* iMarker_Read(TVxFileObject file) {
    TVxMarkerData marker{};
    Bitmap& bitmap = marker.bitmap;
    TVxInt32 order = 0;
    TVxUns32 size = 0;
    if (!iPlace_Read(&marker.location, &marker.xOffset, &marker.yOffset, file) ||
        !EiUns32_Read(&bitmap.width, file) || !EiUns32_Read(&bitmap.height, file) ||
        !EiUns32_Read(&bitmap.rowBytes, file) || !EiLabel_ReadValue(kLabelOrder, &order, file)) {
        return nullptr;
    }
    bitmap.bitOrder = static_cast<TVxEndian>(order);
    if (uint64_t{bitmap.width} > uint64_t{bitmap.rowBytes} * 8) {
        iRefuse("Marker bitmap width is larger than 8 x rowBytes");
        return nullptr;
    }
    if (!iImageSize(bitmap.height, bitmap.rowBytes, file, &size)) {
        return nullptr;
    }
    bitmap.image = EiBitmap_NewImage(EiSize_Pad(size));
    if (bitmap.image == nullptr) {
        return nullptr;
    }
    Object* made =
        EiRawData_Read(bitmap.image, size, file) ? EiGeometryFormat_Made(EiMarker_New(&marker)) : nullptr;
    EiBitmap_Empty(&bitmap);
    return made;
}

TVxStatus iMarker_Traverse(Object* /*object*/, const void* record, Object* view) {
    const auto* marker = static_cast<const TVxMarkerData*>(record);
    return iSubmitSize(view, kMarkerSize, uint64_t{marker->bitmap.height} * marker->bitmap.rowBytes, record,
                       marker->markerAttributeSet);
}

TVxStatus iMarker_Write(const void* record, TVxFileObject file) {
    const auto* marker = static_cast<const TVxMarkerData*>(record);
    return iPlace_Write(marker->location, marker->xOffset, marker->yOffset, file) &&
           EiBitmap_Write(&marker->bitmap, file);
}

// ---------------------------------------------------------------------------
// PixmapMarker

Object* iPixmapMarker_Read(TVxFileObject file) {
    TVxPixmapMarkerData marker{};
    StoragePixmap& pixmap = marker.pixmap;
    TVxInt32 pixelType = 0, bitOrder = 0, byteOrder = 0;
    TVxUns32 size = 0;
    if (!iPlace_Read(&marker.position, &marker.xOffset, &marker.yOffset, file) ||
        !EiUns32_Read(&pixmap.width, file) || !EiUns32_Read(&pixmap.height, file) ||
        !EiUns32_Read(&pixmap.rowBytes, file) || !EiUns32_Read(&pixmap.pixelSize, file) ||
        !EiLabel_ReadValue(kLabelPixelType, &pixelType, file) ||
        !EiLabel_ReadValue(kLabelOrder, &bitOrder, file) ||
        !EiLabel_ReadValue(kLabelOrder, &byteOrder, file) ||
        !iImageSize(pixmap.height, pixmap.rowBytes, file, &size)) {
        return nullptr;
    }
    pixmap.pixelType = static_cast<TVxPixelType>(pixelType);
    pixmap.bitOrder = static_cast<TVxEndian>(bitOrder);
    pixmap.byteOrder = static_cast<TVxEndian>(byteOrder);
    auto* block = static_cast<unsigned char*>(EiMem_Allocate(size > 0 ? size : 1));
    if (block == nullptr) {
        return nullptr;
    }
    if (!EiRawData_Read(block, size, file)) {
        EiMem_Free(block);
        return nullptr;
    }
    // A storage over the bytes for the marker to copy from; the block stays
    // this reader's whatever becomes of the storage.
    pixmap.image = EiMemoryStorage_New(block, size);
    EiMem_Free(block);
    if (pixmap.image == nullptr) {
        return nullptr;
    }
    Object* made = EiGeometryFormat_Made(EiPixmapMarker_New(&marker));
    EiObject_Dispose(pixmap.image);
    return made;
}

TVxStatus iPixmapMarker_Traverse(Object* /*object*/, const void* record, Object* view) {
    const auto* marker = static_cast<const TVxPixmapMarkerData*>(record);
    const StoragePixmap& pixmap = marker->pixmap;
    unsigned char* block = nullptr;
    TVxUns32 validSize = 0;
    const uint64_t image = uint64_t{pixmap.height} * pixmap.rowBytes;
    if (pixmap.image == nullptr || !EiMemoryStorage_GetBuffer(pixmap.image, &block, &validSize, nullptr) ||
        image > (block != nullptr ? validSize : 0)) {
        EiError_Post(kVxErrorSubObjectIncomplete, "Texture image isn't big enough.");
        return kVxFailure;
    }
    return iSubmitSize(view, kPixmapMarkerSize, image, record, marker->pixmapMarkerAttributeSet);
}

TVxStatus iPixmapMarker_Write(const void* record, TVxFileObject file) {
    const auto* marker = static_cast<const TVxPixmapMarkerData*>(record);
    const StoragePixmap& pixmap = marker->pixmap;
    unsigned char* block = nullptr;
    TVxUns32 validSize = 0;
    if (!EiMemoryStorage_GetBuffer(pixmap.image, &block, &validSize, nullptr)) {
        return kVxFailure;
    }
    return iPlace_Write(marker->position, marker->xOffset, marker->yOffset, file) &&
           EiUns32_Write(pixmap.width, file) && EiComment_Write("width", file) &&
           EiUns32_Write(pixmap.height, file) && EiComment_Write("height", file) &&
           EiUns32_Write(pixmap.rowBytes, file) && EiComment_Write("rowBytes", file) &&
           EiUns32_Write(pixmap.pixelSize, file) && EiComment_Write("pixelSize", file) &&
           EiLabel_WriteValue(kLabelPixelType, static_cast<TVxInt32>(pixmap.pixelType), file) &&
           EiLabel_WriteValue(kLabelOrder, static_cast<TVxInt32>(pixmap.bitOrder), file) &&
           EiLabel_WriteValue(kLabelOrder, static_cast<TVxInt32>(pixmap.byteOrder), file) &&
           EiRawData_Write(block, pixmap.height * pixmap.rowBytes, file);
}

} // namespace

TVxFunctionPointer EiMarkerFormat_GetMethod(TVxMethodType method) {
    return EiGeometryFormat_Method(method, &iMarker_Read, &iMarker_Traverse, &iMarker_Write);
}

TVxFunctionPointer EiPixmapMarkerFormat_GetMethod(TVxMethodType method) {
    return EiGeometryFormat_Method(method, &iPixmapMarker_Read, &iPixmapMarker_Traverse,
                                   &iPixmapMarker_Write);
}
