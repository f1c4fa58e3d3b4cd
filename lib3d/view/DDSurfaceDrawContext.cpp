// DDSurfaceDrawContext: a draw context over a drawing surface that the host
// owns. Its one region covers the pane (or the whole surface); the surface
// memory is reached by locking the surface when a region starts and
// unlocking it when the region ends, unless the renderer asks not to lock.
// Clearing is a colour-fill blit of the whole surface before the lock, with
// the fill value found by writing the colour into the corner pixel through
// the surface's device context and reading it back.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/view/EiDeviceDrawContext.h"
#include "lib3d/view/EiDrawContext.h"

#include "platform/gdi/PlatGdi.h"

#include <algorithm>
#include <cstring>

namespace {

ObjectClass* gSurfaceClass = nullptr;

PlatSurface* iSurface(Object* drawContext) {
    return EiDDSurfaceDrawContext_GetData(drawContext)->descriptor.surface;
}

void iPostTarget(const char* text) {
    EiError_Post(kVxErrorDrawContextTargetInvalid, text);
}

// The surface's description now; a missing surface counts as an invalid object.
bool iReadDescription(PlatSurface* surface, PlatSurfaceDesc* desc) {
    *desc = {};
    desc->size = sizeof *desc;
    const PlatResult result = surface != nullptr ? surface->GetSurfaceDesc(desc) : kPlatErr_InvalidObject;
    if (result == kPlat_Ok) {
        return true;
    }
    if (result == kPlatErr_InvalidObject) {
        iPostTarget("DDSurfaceDrawContext: invalid object");
    } else if (result == kPlatErr_InvalidParams) {
        iPostTarget("DDSurfaceDrawContext: invalid params");
    }
    return false;
}

// The value of the surface's first pixel in its own format.
uint32_t iFirstPixel(const void* pixels, TVxUns32 pixelSize, int32_t pitch) {
    uint32_t word = 0;
    std::memcpy(&word, pixels, std::min<size_t>(sizeof word, pitch > 0 ? static_cast<size_t>(pitch) : 0));
    if (pixelSize < 8) {
        // Pixels below a byte start at the byte's most significant bits.
        return (word & 0xFF) >> (8 - pixelSize);
    }
    return pixelSize >= 32 ? word : word & ((1u << pixelSize) - 1);
}

// The fill value of a colour in the surface's format: the colour is written
// into the corner pixel through the device context and read back through a
// lock, and the corner pixel is put back. A surface that cannot be locked
// gives all ones.
uint32_t iColorMatch(PlatSurface* surface, PlatColorRef color, TVxUns32 pixelSize) {
    PlatDC* dc = nullptr;
    PlatColorRef remembered = kPlatColor_Invalid;
    if (surface->GetDC(&dc) == kPlat_Ok) {
        remembered = PlatGetPixel(dc, 0, 0);
        PlatSetPixel(dc, 0, 0, color);
        surface->ReleaseDC(dc);
    }
    uint32_t value = 0xFFFFFFFFu;
    PlatSurfaceDesc desc{};
    desc.size = sizeof desc;
    if (surface->Lock(nullptr, &desc, kPlatLock_Wait, nullptr) == kPlat_Ok) {
        if (desc.surface != nullptr && desc.width != 0 && desc.height != 0) {
            value = iFirstPixel(desc.surface, pixelSize, desc.pitch);
        }
        surface->Unlock(nullptr);
    } else {
        PlatSurfaceDesc now{};
        const bool primary =
            iReadDescription(surface, &now) && (now.caps & kPlatSurfaceCaps_PrimarySurface) != 0;
        iPostTarget(primary ? "DDSurfaceDrawContext: Failed to lock Primary Surface"
                            : "DDSurfaceDrawContext: Failed to lock NON-PRIMARY Surface");
    }
    if (remembered != kPlatColor_Invalid && surface->GetDC(&dc) == kPlat_Ok) {
        PlatSetPixel(dc, 0, 0, remembered);
        surface->ReleaseDC(dc);
    }
    return value;
}

// The clear hook, which the base calls before the start hook locks.
TVxStatus iBlitClear(VxXDrawRegion* region, const ColorARGB* color) {
    Object* drawContext = region->drawContext;
    TVxDrawContextClearImageMethod method = kVxClearMethodNone;
    EiDrawContext_GetClearImageMethod(drawContext, &method);
    if ((EiDDSurfaceDrawContext_GetData(drawContext)->startFlags & kVxXDrawRegionServicesClearBuffer) == 0 ||
        method == kVxClearMethodNone) {
        return kVxSuccess;
    }
    auto channel = [](TVxFloat32 c) {
        return static_cast<PlatColorRef>(EiFloat_Truncate(c * 255.0f)) & 0xFF;
    };
    const PlatColorRef gdiColor = channel(color->r) | channel(color->g) << 8 | channel(color->b) << 16;
    PlatSurface* surface = iSurface(drawContext);
    if (surface == nullptr) {
        return kVxFailure; // replaced by none since the last validation
    }
    PlatBltFx fx{};
    fx.size = sizeof fx;
    fx.fillColor = iColorMatch(surface, gdiColor, region->descriptor.pixelSize);
    const PlatResult result =
        surface->Blt(nullptr, nullptr, nullptr, kPlatBlt_ColorFill | kPlatBlt_Wait, &fx);
    if (result == kPlat_Ok) {
        return kVxSuccess;
    }
    const char* name = PlatSurfaceResultName(result);
    iPostTarget(name != nullptr ? EiError_Format("DDSurfaceDrawContext (Blt Clear): %s", name)
                                : "DDSurfaceDrawContext (Blt Clear): Other error!");
    return kVxFailure;
}

// The start hook: locks the whole surface unless the renderer draws through
// the surface itself. A lock that gives less than the region was validated
// for fails, so that no renderer draws past the surface's rows.
TVxStatus iLock(VxXDrawRegion* region) {
    if ((EiDDSurfaceDrawContext_GetData(region->drawContext)->startFlags &
         kVxXDrawRegionServicesDontLockDDSurface) != 0) {
        return kVxSuccess;
    }
    PlatSurface* surface = iSurface(region->drawContext);
    PlatSurfaceDesc desc{};
    desc.size = sizeof desc;
    if (surface == nullptr || surface->Lock(nullptr, &desc, kPlatLock_Wait, nullptr) != kPlat_Ok) {
        return kVxFailure;
    }
    const TVxXDrawRegionDescriptor& d = region->descriptor;
    const bool tooSmall =
        desc.surface == nullptr || desc.pitch < 0 ||
        static_cast<uint64_t>(desc.pitch) * 8 < static_cast<uint64_t>(d.width) * d.pixelSize ||
        ((desc.flags & kPlatSurfaceDesc_Width) != 0 && desc.width < d.width) ||
        ((desc.flags & kPlatSurfaceDesc_Height) != 0 && desc.height < d.height);
    if (tooSmall) {
        surface->Unlock(nullptr);
        return kVxFailure;
    }
    region->image = desc.surface;
    region->descriptor.rowBytes = static_cast<TVxUns32>(desc.pitch);
    return kVxSuccess;
}

// The end hook; also called when the start did not lock.
TVxStatus iUnlock(VxXDrawRegion* region) {
    if (PlatSurface* surface = iSurface(region->drawContext); surface != nullptr) {
        surface->Unlock(nullptr);
    }
    return kVxSuccess;
}

// The region's pixel type and size for a surface's pixel format, or false.
bool iPixelFormat(const PlatPixelFormat& format, TVxXDevicePixelType* type, TVxUns32* size) {
    if ((format.flags & kPlatPixelFormat_RGB) == 0) {
        return false;
    }
    const bool alpha = (format.flags & kPlatPixelFormat_AlphaPixels) != 0;
    // Palettised formats, also with the bit count of their own index size.
    static const struct {
        uint32_t flags;
        TVxXDevicePixelType type;
        TVxUns32 size;
    } kPalettes[] = {
        {kPlatPixelFormat_PaletteIndexed8 | kPlatPixelFormat_PaletteIndexedTo8, kVxXDevicePixelTypeIndexed8,
         8},
        {kPlatPixelFormat_PaletteIndexed4, kVxXDevicePixelTypeIndexed4, 4},
        {kPlatPixelFormat_PaletteIndexed2, kVxXDevicePixelTypeIndexed2, 2},
        {kPlatPixelFormat_PaletteIndexed1, kVxXDevicePixelTypeIndexed1, 1},
    };
    switch (format.rgbBitCount) {
    case 16:
        *size = 16;
        if (format.redMask == 0x7C00 && format.greenMask == 0x03E0) {
            *type = alpha ? kVxXDevicePixelTypeARGB16 : kVxXDevicePixelTypeRGB16;
        } else if (format.redMask == 0xF800 && format.greenMask == 0x07E0) {
            *type = kVxXDevicePixelTypeRGB16_565;
        }
        return true; // other masks leave the type as it was
    case 24:
        *type = kVxXDevicePixelTypeRGB24;
        *size = 24;
        return true;
    case 32:
        *type = alpha ? kVxXDevicePixelTypeARGB32 : kVxXDevicePixelTypeRGB32;
        *size = 32;
        return true;
    default:
        for (const auto& palette : kPalettes) {
            if ((format.flags & palette.flags) != 0 &&
                (format.rgbBitCount == 8 || format.rgbBitCount == palette.size)) {
                *type = palette.type;
                *size = palette.size;
                return true;
            }
        }
        return false;
    }
}

TVxStatus iValidate(Object* drawContext) {
    EiDrawContextData* context = EiDrawContext_GetData(drawContext);
    EiDDSurfaceData* data = EiDDSurfaceDrawContext_GetData(drawContext);
    VxXDrawRegion* region = context->regions;
    bool rebuild = false;
    if (region == nullptr) {
        region = EiDrawRegion_New(drawContext);
        if (region == nullptr) {
            return kVxFailure;
        }
        region->flushHook = nullptr; // the host presents its surface
        region->clearHook = iBlitClear;
        region->startHook = iLock;
        region->endHook = iUnlock;
        context->regions = region;
        rebuild = true;
    }
    PlatSurfaceDesc now{};
    if (!iReadDescription(data->descriptor.surface, &now)) {
        return kVxFailure;
    }
    constexpr TVxXDrawContextValidation kRebuild =
        kVxXDrawContextValidationMask | kVxXDrawContextValidationDevice |
        kVxXDrawContextValidationDeviceSize | kVxXDrawContextValidationDeviceFormat |
        kVxXDrawContextValidationDeviceLayout;
    // A surface restored or replaced behind the same descriptor may come
    // back in another size, format or row spacing: the region is rebuilt
    // for it and a renderer told what changed.
    if (now.height != data->recorded.height || now.width != data->recorded.width) {
        context->validationFlags |= kVxXDrawContextValidationDeviceSize;
    }
    if (std::memcmp(&now.pixelFormat, &data->recorded.pixelFormat, sizeof now.pixelFormat) != 0) {
        context->validationFlags |= kVxXDrawContextValidationDeviceFormat;
    }
    if (now.pitch != data->recorded.pitch) {
        context->validationFlags |= kVxXDrawContextValidationDeviceLayout;
    }
    if (!rebuild && (context->validationFlags & kRebuild) == 0) {
        return kVxSuccess;
    }
    // What the region is built for becomes the record to compare with.
    data->recorded = now;
    region->isActive = kVxTrue;
    region->clipFlags = kVxXDrawRegionClipNone;
    const auto width = static_cast<TVxFloat32>(now.width);
    const auto height = static_cast<TVxFloat32>(now.height);
    TVxFloat32 x0 = 0, y0 = 0, w = width, h = height;
    if (context->paneState == kVxTrue) {
        // The pane clipped to the surface; one that misses it covers nothing.
        x0 = std::max(context->pane.min.x, 0.0f);
        y0 = std::max(context->pane.min.y, 0.0f);
        w = std::max(std::min(context->pane.max.x, width) - x0, 0.0f);
        h = std::max(std::min(context->pane.max.y, height) - y0, 0.0f);
    }
    region->deviceScaleX = region->windowScaleX = w;
    region->deviceScaleY = region->windowScaleY = h;
    region->deviceOffsetX = x0;
    region->deviceOffsetY = y0;
    region->windowOffsetX = region->windowOffsetY = 0;
    const auto wholeW = static_cast<TVxFloat32>(EiFloat_Truncate(w));
    const auto wholeH = static_cast<TVxFloat32>(EiFloat_Truncate(h));
    Matrix4x4& device = region->deviceTransform;
    EiMatrix4x4_SetIdentity(&device);
    device.value[0][0] = wholeW * 0.5f;
    device.value[3][0] = wholeW * 0.5f + x0;
    device.value[1][1] = -wholeH * 0.5f;
    device.value[3][1] = wholeH * 0.5f + y0;
    region->ownsImage = kVxFalse;
    region->image = nullptr;
    TVxXDrawRegionDescriptor& descriptor = region->descriptor;
    descriptor.rowBytes = 0;
    descriptor.width = now.width;
    descriptor.height = now.height;
    if (!iPixelFormat(now.pixelFormat, &descriptor.pixelType, &descriptor.pixelSize)) {
        iPostTarget("DDSurfaceDrawContext: Unsupported pixel depth/format");
        return kVxFailure;
    }
    descriptor.bitOrder = kVxEndianBig;
    descriptor.byteOrder = kVxEndianLittle;
    context->deviceWidth = static_cast<TVxInt32>(now.width);
    context->deviceHeight = static_cast<TVxInt32>(now.height);
    context->spare[0] = 0;
    context->spare[1] = 0;
    // A mask record is reserved but neither filled nor consulted.
    if (context->maskState == kVxTrue && descriptor.clipMask == nullptr) {
        descriptor.clipMask = static_cast<Bitmap*>(EiMem_AllocateClear(sizeof(Bitmap)));
        if (descriptor.clipMask == nullptr) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

TVxStatus iRegionStart(VxXDrawRegion* region, TVxUns32 services) {
    EiDDSurfaceDrawContext_GetData(region->drawContext)->startFlags = services;
    return kVxSuccess;
}

TVxStatus iSurface_New(TVxObject object, void* privateData, const void* initData) {
    EiDrawContext_GetData(object)->regions = nullptr;
    auto* data = static_cast<EiDDSurfaceData*>(privateData);
    *data = {};
    data->descriptor = static_cast<const DDSurfaceDrawContextData*>(initData)->ddSurfaceDescriptor;
    return iReadDescription(data->descriptor.surface, &data->recorded) ? kVxSuccess : kVxFailure;
}

// The surface stays the host's.
void iSurface_Delete(TVxObject, void*) {}

TVxFunctionPointer iSurface_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeDrawContextValidate:
        return EiMethod_From(&iValidate);
    case kEiMethodTypeDrawContextRegionStart:
        return EiMethod_From(&iRegionStart);
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iSurface_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iSurface_Delete);
    default:
        return nullptr;
    }
}

// An export on a context of this kind, with the argument it needs.
template <typename F> TVxStatus iWithSurface(Object* drawContext, const void* argument, F body) {
    return EiDrawContext_KindCall(drawContext, kVxDrawContextTypeDDSurface, argument,
                                  [&] { return body(EiDDSurfaceDrawContext_GetData(drawContext)); });
}

} // namespace

TVxStatus EiDDSurfaceDrawContext_RegisterClass() {
    gSurfaceClass = EiObjectHierarchy_RegisterClassByType(
        kVxSharedTypeDrawContext, kVxDrawContextTypeDDSurface, "DDSurfaceDrawContext", iSurface_MetaHandler,
        nullptr, 0, sizeof(EiDDSurfaceData));
    return gSurfaceClass != nullptr ? kVxSuccess : kVxFailure;
}

EiDDSurfaceData* EiDDSurfaceDrawContext_GetData(Object* drawContext) {
    return static_cast<EiDDSurfaceData*>(EiObject_GetPrivate(drawContext, gSurfaceClass));
}

VX_API TVxDrawContextObject VxDDSurfaceDrawContext_New(const DDSurfaceDrawContextData* contextData) {
    return EiDrawContext_NewOfKind(gSurfaceClass, contextData);
}

VX_API TVxStatus VxDDSurfaceDrawContext_SetDirectDrawSurface(TVxDrawContextObject drawContext,
                                                             const DDSurfaceDescriptor* descriptor) {
    return iWithSurface(drawContext, descriptor, [&](EiDDSurfaceData* data) {
        data->descriptor = *descriptor;
        EiDrawContext_DeviceReplaced(drawContext);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxDDSurfaceDrawContext_GetDirectDrawSurface(TVxDrawContextObject drawContext,
                                                             DDSurfaceDescriptor* descriptor) {
    return iWithSurface(drawContext, descriptor, [&](EiDDSurfaceData* data) {
        *descriptor = data->descriptor;
        return kVxSuccess;
    });
}
