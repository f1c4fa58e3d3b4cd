// Marker and PixmapMarker: a screen-aligned image anchored at a 3D location,
// drawn at its own size whatever the camera, shifted by whole pixels. A
// Marker carries a one-bit bitmap, a PixmapMarker a full-colour pixmap in a
// memory storage. Neither decomposes; both bound by their location alone.
#include "lib3d/core/EiLeafSeams.h"
#include "lib3d/core/EiShader.h"
#include "lib3d/geometry/EiGeometryKind.h"

namespace {

// The largest image the library copies (as the image records have it).
constexpr uint64_t kLargestImage = 0x7FFFFFF0u;

TVxStatus iRefuse(TVxError error, const char* text) {
    EiError_Post(error, text);
    return kVxFailure;
}

TVxStatus iCheckOrder(TVxEndian order) {
    return order <= kVxEndianLittle ? kVxSuccess
                                    : iRefuse(kVxErrorInvalidParameter, "Unknown bit or byte order");
}

// The rows the copy reads must lie in the image: a row holds the width's
// bits, and height x rowBytes is counted in 64 bits.
TVxStatus iCheckBitmap(const Bitmap& bitmap) {
    if (uint64_t{bitmap.width} > uint64_t{bitmap.rowBytes} * 8) {
        return iRefuse(kVxErrorInvalidParameter, "Marker bitmap width is larger than 8 x rowBytes");
    }
    if (uint64_t{bitmap.height} * bitmap.rowBytes > kLargestImage) {
        return iRefuse(kVxErrorInvalidParameter, "Marker bitmap is too large");
    }
    if (bitmap.image == nullptr && bitmap.width > 0 && bitmap.height > 0) {
        return iRefuse(kVxErrorNullParameter, "Marker bitmap has no image");
    }
    return iCheckOrder(bitmap.bitOrder);
}

// The pixmap must sit in a memory storage that holds height x rowBytes
// bytes, with rows wide enough for width pixels of its type.
TVxStatus iCheckPixmap(const StoragePixmap& pixmap) {
    if (pixmap.pixelType > kVxPixelTypeARGB16) {
        return iRefuse(kVxErrorInvalidParameter, "Unknown pixmap pixel type");
    }
    const TVxUns32 bits = pixmap.pixelType <= kVxPixelTypeARGB32 ? 32 : 16;
    if (pixmap.pixelSize != bits) {
        return iRefuse(kVxErrorInvalidParameter, "Pixmap pixel size does not match its pixel type");
    }
    if (uint64_t{pixmap.width} * bits > uint64_t{pixmap.rowBytes} * 8) {
        return iRefuse(kVxErrorInvalidParameter, "Pixmap rowBytes is smaller than its width needs");
    }
    if (!iCheckOrder(pixmap.bitOrder) || !iCheckOrder(pixmap.byteOrder)) {
        return kVxFailure;
    }
    Object* storage = pixmap.image;
    if (storage == nullptr) {
        return iRefuse(kVxErrorNullParameter, "Pixmap has no image storage");
    }
    if (!EiObject_IsLive(storage) || !EiObjectClass_IsType(storage->theClass, VxFourCC("mems"))) {
        return iRefuse(kVxErrorInvalidObject, "Pixmap image is not a memory storage");
    }
    unsigned char* block = nullptr;
    TVxUns32 validSize = 0;
    if (!EiMemoryStorage_GetBuffer(storage, &block, &validSize, nullptr)) {
        return kVxFailure;
    }
    if (uint64_t{pixmap.height} * pixmap.rowBytes > (block != nullptr ? validSize : 0)) {
        return iRefuse(kVxErrorInvalidParameter, "Texture image isn't big enough.");
    }
    return kVxSuccess;
}

} // namespace

const TVxUns8* EiStoragePixmap_GetBytes(const StoragePixmap* pixmap, TVxUns32 bytesPerPixel) {
    Object* storage = pixmap->image;
    if (storage == nullptr || !EiObject_IsLive(storage) ||
        !EiObjectClass_IsType(storage->theClass, VxFourCC("mems"))) {
        return nullptr;
    }
    unsigned char* block = nullptr;
    TVxUns32 validSize = 0;
    EiMemoryStorage_GetBuffer(storage, &block, &validSize, nullptr);
    if (block == nullptr || TVxUns64{pixmap->rowBytes} < TVxUns64{pixmap->width} * bytesPerPixel ||
        TVxUns64{pixmap->height} * pixmap->rowBytes > validSize) {
        return nullptr;
    }
    return block;
}

namespace {

// Both records: the anchor, the offsets, the image and the set; the image
// is checked, copied and emptied by the functions of its record.
template <typename D, typename I, Point3D D::*kPlace, I D::*kImage, Object* D::*kSet,
          TVxStatus (*kCheckImage)(const I&), TVxStatus (*kCopyImage)(const I*, I*),
          TVxStatus (*kEmptyImage)(I*)>
struct iMarkerBase {
    using Data = D;
    static constexpr EiGeometryDecomposeMethod kDecompose = nullptr;
    static constexpr TVxMetaHandler kPickFinder = nullptr;

    static TVxStatus Check(const Data* data) {
        return kCheckImage(data->*kImage) && EiGeometry_CheckSet(data->*kSet);
    }
    static TVxStatus Copy(const Data* source, Data* destination, EiAttributeSetCopyFunction copySet) {
        *destination = *source;
        destination->*kSet = nullptr;
        if (!kCopyImage(&(source->*kImage), &(destination->*kImage))) {
            destination->*kImage = I{};
            return kVxFailure;
        }
        if (!copySet(source->*kSet, &(destination->*kSet))) {
            kEmptyImage(&(destination->*kImage));
            return kVxFailure;
        }
        return kVxSuccess;
    }
    static void Empty(Data* data) {
        kEmptyImage(&(data->*kImage));
        data->*kImage = I{};
        EiAttributeSet_Release(&(data->*kSet));
    }
    static Object** WholeSet(Data* data) { return &(data->*kSet); }
    static TVxStatus Bound(const Data* data, Object* view) {
        return EiView_AddBoundingPoints(view, 1, &(data->*kPlace), sizeof(Point3D));
    }
    static Point3D* Place(Data* data) { return &(data->*kPlace); }
};

struct iMarkerKind
    : iMarkerBase<TVxMarkerData, Bitmap, &TVxMarkerData::location, &TVxMarkerData::bitmap,
                  &TVxMarkerData::markerAttributeSet, iCheckBitmap, EiBitmap_Copy, EiBitmap_Empty> {
    static constexpr TVxObjectType kType = kVxGeometryTypeMarker;
    static constexpr const char* kName = "Marker";
    static TVxFunctionPointer FormatMethod(TVxMethodType method) { return EiMarkerFormat_GetMethod(method); }
};

struct iPixmapMarkerKind
    : iMarkerBase<TVxPixmapMarkerData, StoragePixmap, &TVxPixmapMarkerData::position,
                  &TVxPixmapMarkerData::pixmap, &TVxPixmapMarkerData::pixmapMarkerAttributeSet, iCheckPixmap,
                  EiStoragePixmap_ToPixmap, EiStoragePixmap_Empty> {
    static constexpr TVxObjectType kType = kVxGeometryTypePixmapMarker;
    static constexpr const char* kName = "PixmapMarker";
    static TVxFunctionPointer FormatMethod(TVxMethodType method) {
        return EiPixmapMarkerFormat_GetMethod(method);
    }
};

using iMarker = EiGeometryKind<iMarkerKind>;
using iPixmapMarker = EiGeometryKind<iPixmapMarkerKind>;

} // namespace

TVxStatus EiMarker_RegisterClass() {
    return iMarker::Register();
}

TVxStatus EiPixmapMarker_RegisterClass() {
    return iPixmapMarker::Register();
}

Object* EiMarker_New(const TVxMarkerData* data) {
    return iMarker::NewObject(data);
}

TVxStatus EiMarker_EmptyData(TVxMarkerData* data) {
    return iMarker::EmptyData(data);
}

Object* EiPixmapMarker_New(const TVxPixmapMarkerData* data) {
    return iPixmapMarker::NewObject(data);
}

TVxStatus EiPixmapMarker_EmptyData(TVxPixmapMarkerData* data) {
    return iPixmapMarker::EmptyData(data);
}

TVxStatus EiPixmapMarker_CheckPixmap(const StoragePixmap* pixmap) {
    return iCheckPixmap(*pixmap);
}

// ---------------------------------------------------------------------------
// Exported marker interfaces

// The anchor and the offsets of a marker class; an offset setter leaves the
// other offset as it is.
#define EI_MARKER_PLACE_EXPORTS(Prefix, Kind, Record)                                                        \
    VX_API TVxStatus Vx##Prefix##_GetPosition(TVxGeometryObject marker, Point3D* position) {                 \
        return Kind::WithObject<TVxStatus>(kVxFailure, marker, [&]() -> TVxStatus {                          \
            if (!EiGeometry_CheckPointer(position)) {                                                        \
                return kVxFailure;                                                                           \
            }                                                                                                \
            *position = *Record::Place(Kind::GetData(marker));                                               \
            return kVxSuccess;                                                                               \
        });                                                                                                  \
    }                                                                                                        \
    VX_API TVxStatus Vx##Prefix##_SetPosition(TVxGeometryObject marker, const Point3D* position) {           \
        return Kind::WithObject<TVxStatus>(kVxFailure, marker, [&]() -> TVxStatus {                          \
            if (!EiGeometry_CheckPointer(position)) {                                                        \
                return kVxFailure;                                                                           \
            }                                                                                                \
            *Record::Place(Kind::GetData(marker)) = *position;                                               \
            return kVxSuccess;                                                                               \
        });                                                                                                  \
    }                                                                                                        \
    VX_API TVxStatus Vx##Prefix##_GetXOffset(TVxGeometryObject marker, TVxInt32* xOffset) {                  \
        return Kind::WithObject<TVxStatus>(kVxFailure, marker, [&]() -> TVxStatus {                          \
            if (!EiGeometry_CheckPointer(xOffset)) {                                                         \
                return kVxFailure;                                                                           \
            }                                                                                                \
            *xOffset = Kind::GetData(marker)->xOffset;                                                       \
            return kVxSuccess;                                                                               \
        });                                                                                                  \
    }                                                                                                        \
    VX_API TVxStatus Vx##Prefix##_SetXOffset(TVxGeometryObject marker, TVxInt32 xOffset) {                   \
        return Kind::WithObject<TVxStatus>(kVxFailure, marker, [&]() -> TVxStatus {                          \
            Kind::GetData(marker)->xOffset = xOffset;                                                        \
            return kVxSuccess;                                                                               \
        });                                                                                                  \
    }                                                                                                        \
    VX_API TVxStatus Vx##Prefix##_GetYOffset(TVxGeometryObject marker, TVxInt32* yOffset) {                  \
        return Kind::WithObject<TVxStatus>(kVxFailure, marker, [&]() -> TVxStatus {                          \
            if (!EiGeometry_CheckPointer(yOffset)) {                                                         \
                return kVxFailure;                                                                           \
            }                                                                                                \
            *yOffset = Kind::GetData(marker)->yOffset;                                                       \
            return kVxSuccess;                                                                               \
        });                                                                                                  \
    }                                                                                                        \
    VX_API TVxStatus Vx##Prefix##_SetYOffset(TVxGeometryObject marker, TVxInt32 yOffset) {                   \
        return Kind::WithObject<TVxStatus>(kVxFailure, marker, [&]() -> TVxStatus {                          \
            Kind::GetData(marker)->yOffset = yOffset;                                                        \
            return kVxSuccess;                                                                               \
        });                                                                                                  \
    }

EI_GEOMETRY_DATA_EXPORTS(Marker, iMarker, TVxMarkerData)
EI_MARKER_PLACE_EXPORTS(Marker, iMarker, iMarkerKind)
EI_GEOMETRY_DATA_EXPORTS(PixmapMarker, iPixmapMarker, TVxPixmapMarkerData)
EI_MARKER_PLACE_EXPORTS(PixmapMarker, iPixmapMarker, iPixmapMarkerKind)

VX_API TVxStatus VxMarker_GetBitmap(TVxGeometryObject marker, Bitmap* bitmap) {
    return iMarker::WithObject<TVxStatus>(kVxFailure, marker, [&]() -> TVxStatus {
        return EiGeometry_CheckPointer(bitmap) ? EiBitmap_Copy(&iMarker::GetData(marker)->bitmap, bitmap) : 0;
    });
}

VX_API TVxStatus VxMarker_SetBitmap(TVxGeometryObject marker, const Bitmap* bitmap) {
    return iMarker::WithObject<TVxStatus>(kVxFailure, marker, [&]() -> TVxStatus {
        Bitmap copy{};
        if (!EiGeometry_CheckPointer(bitmap) || !iCheckBitmap(*bitmap) || !EiBitmap_Copy(bitmap, &copy)) {
            return kVxFailure;
        }
        TVxMarkerData* data = iMarker::GetData(marker);
        EiBitmap_Empty(&data->bitmap);
        data->bitmap = copy;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxPixmapMarker_GetPixmap(TVxGeometryObject pixmapMarker, StoragePixmap* pixmap) {
    return iPixmapMarker::WithObject<TVxStatus>(kVxFailure, pixmapMarker, [&]() -> TVxStatus {
        return EiGeometry_CheckPointer(pixmap)
                   ? EiStoragePixmap_ToPixmap(&iPixmapMarker::GetData(pixmapMarker)->pixmap, pixmap)
                   : 0;
    });
}

VX_API TVxStatus VxPixmapMarker_SetPixmap(TVxGeometryObject pixmapMarker, const StoragePixmap* pixmap) {
    return iPixmapMarker::WithObject<TVxStatus>(kVxFailure, pixmapMarker, [&]() -> TVxStatus {
        StoragePixmap copy{};
        if (!EiGeometry_CheckPointer(pixmap) || !iCheckPixmap(*pixmap) ||
            !EiStoragePixmap_ToPixmap(pixmap, &copy)) {
            return kVxFailure;
        }
        TVxPixmapMarkerData* data = iPixmapMarker::GetData(pixmapMarker);
        EiStoragePixmap_Empty(&data->pixmap);
        data->pixmap = copy;
        return kVxSuccess;
    });
}
