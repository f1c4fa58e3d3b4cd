// PixmapDrawContext: a draw context over a pixmap in memory that the host
// owns, with one draw region covering the pane (or the whole pixmap) whose
// image is the pixmap's own memory.
#include "lib3d/core/EiError.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/view/EiDrawContext.h"

#include <algorithm>

namespace {

// Presents host memory as a drawing target by describing it in a draw region. Each context keeps a
// private copy of the host's Pixmap record, set at creation and replaced by
// VxPixmapDrawContext_SetPixmap. Validation turns that record and the pane into the region's
// offsets, device transform and image descriptor, and creates the region the first time. Only the
// record is copied, never the pixels, so the host's memory must outlive its use by the context.
ObjectClass* gPixmapClass = nullptr;

Pixmap* iPixmap(Object* drawContext) {
    return static_cast<Pixmap*>(EiObject_GetPrivate(drawContext, gPixmapClass));
}

// The region pixel type of a pixmap type and the pixel size it needs; 0
// for a type that has none.
struct iPixelFormat {
    TVxXDevicePixelType regionType;
    // In bits; iValidate compares it with the row length times 8.
    TVxUns32 pixelSize;
};

iPixelFormat iFormat(TVxPixelType type) {
    switch (type) {
    case kVxPixelTypeRGB32:
        return {kVxXDevicePixelTypeRGB32, 32};
    case kVxPixelTypeARGB32:
        return {kVxXDevicePixelTypeARGB32, 32};
    case kVxPixelTypeRGB16:
        return {kVxXDevicePixelTypeRGB16, 16};
    case kVxPixelTypeARGB16:
        return {kVxXDevicePixelTypeARGB16, 16};
    case kVxPixelTypeRGB16_565:
        return {kVxXDevicePixelTypeRGB16_565, 16};
    case kVxPixelTypeRGB24:
        return {kVxXDevicePixelTypeRGB24, 24};
    default:
        return {0, 0};
    }
}

// The pixmap's clear hook: a memory clear when the clear method asks for the
// colour; other methods clear nothing.
TVxStatus iClearHook(VxXDrawRegion* region, const ColorARGB* color) {
    // Starts as none, so nothing is cleared unless the context reports a method.
    TVxDrawContextClearImageMethod method = kVxClearMethodNone;
    EiDrawContext_GetClearImageMethod(region->drawContext, &method);
    if (method == kVxClearMethodWithColor) {
        EiMemoryRegion_ClearToColor(region, color);
    }
    return kVxSuccess;
}

TVxStatus iValidate(Object* drawContext) {
    EiDrawContextData* context = EiDrawContext_GetData(drawContext);
    const Pixmap* pixmap = iPixmap(drawContext);
    VxXDrawRegion* region = context->regions;
    constexpr TVxXDrawContextValidation kRebuild =
        kVxXDrawContextValidationPane | kVxXDrawContextValidationMask | kVxXDrawContextValidationDeviceSize;
    // An existing region is kept untouched unless the pane, mask or device size was flagged as
    // changed.
    if (region != nullptr && (context->validationFlags & kRebuild) == 0) {
        return kVxSuccess;
    }
    // The region is made once and refilled on later rebuilds, so the clear hook needs setting only
    // here.
    if (region == nullptr) {
        region = EiDrawRegion_New(drawContext);
        if (region == nullptr) {
            return kVxFailure;
        }
        region->flushHook = nullptr;
        region->clearHook = iClearHook;
        context->regions = region;
    }
    region->isActive = kVxTrue;
    region->clipFlags = kVxXDrawRegionClipNone;
    const auto width = static_cast<TVxFloat32>(pixmap->width);
    const auto height = static_cast<TVxFloat32>(pixmap->height);
    TVxFloat32 x0 = 0;
    TVxFloat32 y0 = 0;
    TVxFloat32 w = width;
    TVxFloat32 h = height;
    if (context->paneState == kVxTrue) {
        // The pane clipped to the pixmap; one that misses it covers nothing.
        x0 = std::max(context->pane.min.x, 0.0f);
        y0 = std::max(context->pane.min.y, 0.0f);
        // For a pixmap 320 wide, a pane from 10 to 500 gives x0 = 10 and w = 320 - 10 = 310. A
        // pane from 400 to 500 gives 320 - 400 = -80, which the outer max turns into 0 rather than
        // a negative width.
        w = std::max(std::min(context->pane.max.x, width) - x0, 0.0f);
        h = std::max(std::min(context->pane.max.y, height) - y0, 0.0f);
    }
    region->deviceScaleX = region->windowScaleX = w;
    region->deviceScaleY = region->windowScaleY = h;
    region->deviceOffsetX = x0;
    region->deviceOffsetY = y0;
    region->windowOffsetX = 0;
    region->windowOffsetY = 0;
    region->startHook = nullptr;
    region->endHook = nullptr;
    Matrix4x4& device = region->deviceTransform;
    EiMatrix4x4_SetIdentity(&device);
    // Maps -1..1 in x to x0..x0 + w, with the translation in the last row. With w = 310 and x0 =
    // 10, x becomes 155x + 165, so -1 lands on 10 and 1 on 320.
    device.value[0][0] = w * 0.5f;
    device.value[3][0] = w * 0.5f + x0;
    // The negative scale flips y, since rows count downwards: with h = 200 and y0 = 0, y = 1 lands
    // on row 0 and y = -1 on 200.
    device.value[1][1] = h * -0.5f;
    device.value[3][1] = h * 0.5f + y0;
    // The memory belongs to the host, so the region must not be marked as its owner.
    region->ownsImage = kVxFalse;
    region->image = pixmap->image;
    TVxXDrawRegionDescriptor& descriptor = region->descriptor;
    // The descriptor spans the whole pixmap even when a pane is set, because image is the pixmap's
    // start and not the pane's corner; the pane enters only through the offsets, scales and
    // transform.
    descriptor.width = pixmap->width;
    descriptor.height = pixmap->height;
    descriptor.rowBytes = pixmap->rowBytes;
    // The row check works in bits, widened to 64 so that large sizes do not wrap. An RGB24 pixmap
    // 100 pixels wide needs 2400 bits: 300 rowBytes pass, 299 give 2392 and fail.
    const iPixelFormat format = iFormat(pixmap->pixelType);
    // A pixel size or row length the type does not fit would let drawing
    // run past the host's rows.
    if (format.regionType == 0 || pixmap->pixelSize != format.pixelSize ||
        uint64_t{pixmap->rowBytes} * 8 < uint64_t{pixmap->width} * format.pixelSize) {
        EiError_Post(kVxErrorDrawContextTargetInvalid, "PixmapDrawContext: Unsupported bitmap depth");
        return kVxFailure;
    }
    descriptor.pixelType = format.regionType;
    descriptor.pixelSize = pixmap->pixelSize;
    descriptor.bitOrder = pixmap->bitOrder;
    descriptor.byteOrder = pixmap->byteOrder;
    // The pane may have fractional edges, so a width of 310.7 is reported as 310 whole pixels.
    context->deviceWidth = EiFloat_Truncate(w);
    context->deviceHeight = EiFloat_Truncate(h);
    context->spare[0] = 0;
    context->spare[1] = 0;
    return kVxSuccess;
}

TVxStatus iPixmap_New(TVxObject object, void* privateData, const void* initData) {
    // A null region list makes the first validation build the region. The init data is read
    // unchecked in the next step, so it must point to a PixmapDrawContextData.
    EiDrawContext_GetData(object)->regions = nullptr;
    *static_cast<Pixmap*>(privateData) = static_cast<const PixmapDrawContextData*>(initData)->pixmap;
    return kVxSuccess;
}

// Nothing to release: the private record owns no memory, and its image stays with the host.
void iPixmap_Delete(TVxObject, void*) {}

TVxFunctionPointer iPixmap_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeDrawContextValidate:
        return EiMethod_From(&iValidate);
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iPixmap_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iPixmap_Delete);
    default:
        return nullptr;
    }
}

// An export on a context of this kind, with the argument it needs.
template <typename F> TVxStatus iWithPixmap(Object* drawContext, const void* argument, F body) {
    // The body captures its surroundings by reference, so it is valid only for the duration of
    // this call.
    return EiDrawContext_KindCall(drawContext, kVxDrawContextTypePixmap, argument,
                                  [&] { return body(iPixmap(drawContext)); });
}

} // namespace

// Must run before a context is created. The class is also the key with which iPixmap finds the
// private record, whose space is reserved here as sizeof(Pixmap).
TVxStatus EiPixmapDrawContext_RegisterClass() {
    gPixmapClass = EiObjectHierarchy_RegisterClassByType(kVxSharedTypeDrawContext, kVxDrawContextTypePixmap,
                                                         "PixmapDrawContext", iPixmap_MetaHandler, nullptr, 0,
                                                         sizeof(Pixmap));
    return gPixmapClass != nullptr ? kVxSuccess : kVxFailure;
}

VX_API TVxDrawContextObject VxPixmapDrawContext_New(const PixmapDrawContextData* contextData) {
    return EiDrawContext_NewOfKind(gPixmapClass, contextData);
}

VX_API TVxStatus VxPixmapDrawContext_SetPixmap(TVxDrawContextObject drawContext, const Pixmap* pixmap) {
    return iWithPixmap(drawContext, pixmap, [&](Pixmap* own) {
        // The differences are gathered before the record is overwritten, since afterwards the old
        // values are gone. A new type or pixel size counts as a format change, a new row length as
        // a layout change.
        TVxXDrawContextValidation changed = 0;
        if (pixmap->pixelType != own->pixelType || pixmap->pixelSize != own->pixelSize) {
            changed |= kVxXDrawContextValidationDeviceFormat;
        }
        if (pixmap->rowBytes != own->rowBytes) {
            changed |= kVxXDrawContextValidationDeviceLayout;
        }
        *own = *pixmap;
        // Called for every replacement, even if changed is still 0, as when the host swaps in a
        // second buffer of the same shape.
        EiDrawContext_DeviceReplaced(drawContext);
        EiDrawContext_Invalidated(drawContext, changed);
        return kVxSuccess;
    });
}

// Returns the record with its image pointer, not a copy of the pixels, so writing through it
// changes the host's own memory.
VX_API TVxStatus VxPixmapDrawContext_GetPixmap(TVxDrawContextObject drawContext, Pixmap* pixmap) {
    return iWithPixmap(drawContext, pixmap, [&](Pixmap* own) {
        *pixmap = *own;
        return kVxSuccess;
    });
}
