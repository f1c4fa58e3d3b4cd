// Win32DCDrawContext: a draw context over a window's own device context. It
// always double-buffers: renderers draw into a device-independent section
// (the back buffer) selected into a memory device context, and the region's
// flush hook copies it into the window. The back buffer's format follows the
// display's depth; a 16-bit display is probed for 5-5-5 or 5-6-5.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/view/EiDeviceDrawContext.h"
#include "lib3d/view/EiDrawContext.h"

#include "platform/gdi/PlatDisplayProbe.h"
#include "platform/gdi/PlatWindow.h"

#include <algorithm>

namespace {

// Keeps a window's memory device context and back buffer in step with its device context, client
// size and colour depth. The class is registered with a meta handler that supplies creation,
// validation and deletion; creation only stores the device context, and validation does the
// building. Validation measures the window, makes the single draw region on first use, rebuilds
// the memory device context when needed and then allocates the bits. The region carries the hooks
// that present and release the image. The region's ownsImage links the steps: teardown clears it,
// and validation allocates whenever it finds it clear. Registration must come first, since the
// private data is looked up through this class pointer.
ObjectClass* gWin32Class = nullptr;

constexpr const char* kValidate = "iWin32DCDrawContext_Validate";
constexpr const char* kAllocate = "iWin32DCDrawContext_AllocateBackBufferBits";
constexpr const char* kDeleteBits = "iWin32DCDrawContext_DeleteBackBufferBits";
constexpr const char* kDelete = "iWin32DCDrawContext_Delete";

// The format must hold exactly one %s, which takes the function name. Returning the failure status
// lets a caller post and leave in one statement.
TVxStatus iFail(const char* format, const char* function) {
    EiError_Post(kVxErrorWindowsError, EiError_Format(format, function));
    return kVxFailure;
}

// Takes the back buffer out of the memory device context and deletes it,
// when the region owns it.
void iDeleteBackBufferBits(Object* drawContext, VxXDrawRegion* region) {
    // The region is null when deletion comes before the first successful validation. A region
    // without an owned image has nothing to undo, so repeated calls do no harm.
    if (region == nullptr || region->ownsImage == 0) {
        return;
    }
    EiWin32DCData* data = EiWin32DCDrawContext_GetData(drawContext);
    if (data->backBuffer != nullptr) {
        // GDI does not delete a bitmap that is still selected into a device context, so the bitmap
        // that was there before goes back in first.
        if (data->memoryDC != nullptr && data->previousBitmap != nullptr) {
            PlatSelectBitmap(data->memoryDC, data->previousBitmap);
        }
        if (!PlatDeleteObject(data->backBuffer)) {
            iFail("%s: Attempt delete back buffer (DIB section) failed.", kDeleteBits);
        }
    }
    // The records are cleared even when the delete failed. The pixel memory belongs to the
    // section, so region->image must not outlive it, and the cleared ownsImage makes the next
    // validation allocate again.
    data->previousBitmap = nullptr;
    data->backBuffer = nullptr;
    region->image = nullptr;
    region->ownsImage = kVxFalse;
    region->imageRelease = nullptr;
}

void iReleaseImage(VxXDrawRegion* region) {
    iDeleteBackBufferBits(region->drawContext, region);
}

// Copies the back buffer into the window.
TVxStatus iPresent(VxXDrawRegion* region) {
    // The copy is one to one at the size the last validation stored, with no scaling. A failed
    // copy is reported through the status only; no error is posted here.
    const EiDrawContextData* context = EiDrawContext_GetData(region->drawContext);
    const EiWin32DCData* data = EiWin32DCDrawContext_GetData(region->drawContext);
    return PlatBitBlt(data->windowDC, 0, 0, context->deviceWidth, context->deviceHeight, data->memoryDC, 0, 0,
                      kPlatRop_SourceCopy)
               ? kVxSuccess
               : kVxFailure;
}

// The back buffer's layout for the display's depth.
struct iBackBufferFormat {
    // pixelSize is in bits, while rowBytes is in bytes and includes the padding that brings each
    // row to a multiple of four, as a device-independent bitmap requires.
    TVxXDevicePixelType pixelType;
    TVxUns32 pixelSize;
    TVxUns32 rowBytes;
    uint32_t masks[3]; // all zero: no masks (BI_RGB)
};

iBackBufferFormat iFormatFor(PlatDC* windowDC, TVxUns32 width) {
    switch (PlatGetDeviceCaps(windowDC, kPlatDeviceCaps_BitsPixel)) {
    case 24:
        // Adding 3 and clearing the low two bits rounds up to a multiple of four: a width of 5
        // needs 15 bytes, and (15 + 3) & ~3 gives 16.
        return {kVxXDevicePixelTypeRGB24, 24, (3 * width + 3) & ~3u, {}};
    case 16: {
        uint8_t probe[kPlatProbeBytes];
        // The depth alone cannot tell 5-5-5 from 5-6-5, so pixels are read back from the display
        // and both tests receive the count that the read returned.
        const int32_t read = PlatProbeReadBack(windowDC, probe, sizeof probe);
        const TVxUns32 rowBytes = (2 * width + 3) & ~3u;
        // Neither test passing counts as 5-5-5.
        if (!PlatProbeIs555(probe, read) && PlatProbeIs565(probe, read)) {
            return {kVxXDevicePixelTypeRGB16_565, 16, rowBytes, {0xF800, 0x07E0, 0x001F}};
        }
        return {kVxXDevicePixelTypeRGB16, 16, rowBytes, {0x7C00, 0x03E0, 0x001F}};
    }
    default: // 32 bits, and displays of any other depth
        // Four bytes per pixel are already aligned, so no rounding is needed. On a display of
        // another depth the blit in iPresent converts the colours.
        return {kVxXDevicePixelTypeRGB32, 32, 4 * width, {}};
    }
}

// Expects context->regions, the memory device context and the device size to be set, as iValidate
// does before calling. On a failure after the old buffer is gone, ownsImage stays clear, so a
// later validation tries again.
TVxStatus iAllocateBackBufferBits(Object* drawContext) {
    EiDrawContextData* context = EiDrawContext_GetData(drawContext);
    EiWin32DCData* data = EiWin32DCDrawContext_GetData(drawContext);
    VxXDrawRegion* region = context->regions;
    auto* info = static_cast<PlatBitmapInfo*>(EiMem_AllocateRaw(sizeof(PlatBitmapInfo)));
    if (info == nullptr) {
        EiError_Post(kVxErrorOutOfMemory,
                     EiError_Format("%s: Attempt to allocate bitmapinfo header failed.", kAllocate));
        return kVxFailure;
    }
    const TVxInt32 w = context->deviceWidth;
    const TVxInt32 h = context->deviceHeight;
    region->deviceScaleX = region->windowScaleX = static_cast<TVxFloat32>(w);
    region->deviceScaleY = region->windowScaleY = static_cast<TVxFloat32>(h);
    Matrix4x4& device = region->deviceTransform;
    EiMatrix4x4_SetIdentity(&device);
    // Maps -1 to 1 in x and y onto the device, with y flipped because rows run downwards. With 640
    // x 480 and zero offsets, x = -1 goes to 0 and x = 1 to 640, while y = 1 goes to -240 + 240 =
    // 0 and y = -1 to 480.
    device.value[0][0] = w * 0.5f;
    device.value[3][0] = w * 0.5f + region->deviceOffsetX;
    device.value[1][1] = -h * 0.5f;
    device.value[3][1] = h * 0.5f + region->deviceOffsetY;
    // The old section must go before the new one is stored, because data and region hold just one
    // set of handles.
    iDeleteBackBufferBits(drawContext, region);
    region->descriptor.width = static_cast<TVxUns32>(w);
    region->descriptor.height = static_cast<TVxUns32>(h);

    const iBackBufferFormat format = iFormatFor(data->windowDC, static_cast<TVxUns32>(w));
    *info = {};
    info->header.size = sizeof(PlatBitmapInfoHeader);
    info->header.width = w;
    info->header.height = -h; // rows top-down
    info->header.planes = 1;
    info->header.bitCount = static_cast<uint16_t>(format.pixelSize);
    // Only 5-6-5 and 5-5-5 fill in the masks. The 24-bit and 32-bit layouts leave them zero and
    // keep the compression field at its zeroed value, BI_RGB.
    if (format.masks[0] != 0) {
        info->header.compression = kPlatCompression_BitFields;
        std::copy_n(format.masks, 3, info->masks);
    }
    void* bits = nullptr;
    PlatBitmap* section = PlatCreateDIBSection(data->windowDC, info, kPlatDibColors_RGB, &bits);
    // The header is needed only during the creation call, so it is freed before the result is
    // tested and no return path has to do it.
    EiMem_FreeRaw(info);
    if (section == nullptr) {
        return iFail("%s: Attempt create back buffer failed - CreateDIBSection.", kAllocate);
    }
    // The bitmap handed back is kept so that iDeleteBackBufferBits can select it again before
    // deleting the section.
    PlatBitmap* previous = PlatSelectBitmap(data->memoryDC, section);
    if (previous == nullptr) {
        // The section is not yet recorded in data, so it has to be deleted here or nothing would
        // release it.
        PlatDeleteObject(section);
        return iFail("%s: Attempt create back buffer failed - selecting bitmap into memory DC.", kAllocate);
    }
    data->backBuffer = section;
    data->previousBitmap = previous;
    region->ownsImage = kVxTrue;
    // Teardown clears this hook along with the image, so each new buffer installs it again.
    region->imageRelease = iReleaseImage;
    region->image = bits;
    // A back buffer remade in another format (the context now over a DC of
    // another depth) tells the renderer so.
    if (region->descriptor.pixelSize != format.pixelSize ||
        region->descriptor.pixelType != format.pixelType) {
        // The comparison has to precede the assignments below, which overwrite the old format.
        context->validationFlags |= kVxXDrawContextValidationDeviceFormat;
    }
    region->descriptor.pixelSize = format.pixelSize;
    region->descriptor.pixelType = format.pixelType;
    region->descriptor.rowBytes = format.rowBytes;
    region->descriptor.bitOrder = kVxEndianBig;
    region->descriptor.byteOrder = kVxEndianLittle;
    return kVxSuccess;
}

TVxStatus iValidate(Object* drawContext) {
    EiDrawContextData* context = EiDrawContext_GetData(drawContext);
    EiWin32DCData* data = EiWin32DCDrawContext_GetData(drawContext);
    if (data->windowDC == nullptr) {
        return iFail("%s: hdc is NULL", kValidate);
    }
    PlatWindow* window = PlatWindowFromDC(data->windowDC);
    if (window == nullptr) {
        return iFail("%s: Attempt to retrieve HWND associated with DC failed", kValidate);
    }
    // Private ownership is checked only when the device flag is set. The context keeps the handle
    // between calls, which needs a window class whose device context is not returned to a shared
    // pool.
    if ((context->validationFlags & kVxXDrawContextValidationDevice) != 0 &&
        (PlatGetClassLong(window, kPlatClassLong_Style) & kPlatClassStyle_OwnDC) == 0) {
        return iFail("%s: DC is not private; window class must be CS_OWNDC", kValidate);
    }
    PlatRect client{};
    if (!PlatGetClientRect(window, &client)) {
        return iFail("%s: Attempt to get dimensions of window failed.", kValidate);
    }
    // A client rectangle starts at (0, 0), so right and bottom are the width and height. The flag
    // raised here leads to a new back buffer at the end of this same call.
    if (client.right != context->deviceWidth || client.bottom != context->deviceHeight) {
        context->validationFlags |= kVxXDrawContextValidationDeviceSize;
        context->deviceWidth = client.right;
        context->deviceHeight = client.bottom;
        context->spare[0] = 0;
        context->spare[1] = 0;
    }
    context->doubleBufferState = kVxTrue;
    VxXDrawRegion* region = context->regions;
    if (region == nullptr) {
        region = EiDrawRegion_New(drawContext);
        if (region == nullptr) {
            return kVxFailure;
        }
        // The base calls the clear hook only for a non-zero clear method.
        region->clearHook = EiMemoryRegion_ClearToColor;
        region->flushHook = iPresent;
        region->imageRelease = iReleaseImage;
        region->isActive = kVxTrue;
        region->clipFlags = kVxXDrawRegionClipNone;
        // The pane is not applied: the region covers the client area from (0, 0).
        region->deviceOffsetX = region->deviceOffsetY = 0;
        region->windowOffsetX = region->windowOffsetY = 0;
        // Stored before the allocation below, which finds its region through the context.
        context->regions = region;
    }
    if ((context->validationFlags & kVxXDrawContextValidationDevice) != 0 || data->memoryDC == nullptr) {
        // The back buffer leaves the old memory device context before it goes.
        iDeleteBackBufferBits(drawContext, region);
        if (data->memoryDC != nullptr) {
            if (!PlatDeleteDC(data->memoryDC)) {
                return iFail("%s: Attempt delete back buffer (memory DC) failed.", kValidate);
            }
            data->memoryDC = nullptr;
        }
        data->memoryDC = PlatCreateCompatibleDC(data->windowDC);
        if (data->memoryDC == nullptr) {
            return iFail("%s: Attempt create back buffer (memory DC) failed.", kValidate);
        }
    }
    // Rebuilding the memory device context has cleared ownsImage, so a new one gets a new buffer
    // even when the window size is unchanged.
    if ((context->validationFlags & kVxXDrawContextValidationDeviceSize) != 0 || region->ownsImage == 0) {
        return iAllocateBackBufferBits(drawContext);
    }
    return kVxSuccess;
}

TVxStatus iWin32_New(TVxObject object, void* privateData, const void* initData) {
    // The null region marks a context that has not been validated; iValidate creates the region
    // when it sees this.
    EiDrawContext_GetData(object)->regions = nullptr;
    auto* data = static_cast<EiWin32DCData*>(privateData);
    *data = {};
    data->windowDC = static_cast<const Win32DCDrawContextData*>(initData)->hdc;
    return kVxSuccess;
}

void iWin32_Delete(TVxObject object, void* privateData) {
    auto* data = static_cast<EiWin32DCData*>(privateData);
    // The buffer goes first, while the memory device context it is selected into still exists.
    iDeleteBackBufferBits(object, EiDrawContext_GetData(object)->regions);
    if (data->memoryDC != nullptr) {
        if (PlatDeleteDC(data->memoryDC)) {
            data->memoryDC = nullptr;
        } else {
            iFail("%s: Attempt delete double buffer (memory DC) failed.", kDelete);
        }
    }
}

TVxFunctionPointer iWin32_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeDrawContextValidate:
        return EiMethod_From(&iValidate);
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iWin32_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iWin32_Delete);
    default:
        return nullptr;
    }
}

// An export on a context of this kind, with the argument it needs.
template <typename F> TVxStatus iWithWin32(Object* drawContext, const void* argument, F body) {
    // The private data is looked up inside the lambda, so that happens only once
    // EiDrawContext_KindCall runs the body.
    return EiDrawContext_KindCall(drawContext, kVxDrawContextTypeWin32DC, argument,
                                  [&] { return body(EiWin32DCDrawContext_GetData(drawContext)); });
}

} // namespace

TVxStatus EiWin32DCDrawContext_RegisterClass() {
    // The size given here is that of the private block that iWin32_New fills and
    // EiWin32DCDrawContext_GetData returns.
    gWin32Class = EiObjectHierarchy_RegisterClassByType(kVxSharedTypeDrawContext, kVxDrawContextTypeWin32DC,
                                                        "Win32DCDrawContext", iWin32_MetaHandler, nullptr, 0,
                                                        sizeof(EiWin32DCData));
    return gWin32Class != nullptr ? kVxSuccess : kVxFailure;
}

EiWin32DCData* EiWin32DCDrawContext_GetData(Object* drawContext) {
    return static_cast<EiWin32DCData*>(EiObject_GetPrivate(drawContext, gWin32Class));
}

VX_API TVxDrawContextObject VxWin32DCDrawContext_New(const Win32DCDrawContextData* contextData) {
    return EiDrawContext_NewOfKind(gWin32Class, contextData);
}

VX_API TVxStatus VxWin32DCDrawContext_SetDC(TVxDrawContextObject drawContext, PlatDC* hdc) {
    return iWithWin32(drawContext, &hdc, [&](EiWin32DCData* data) {
        // Only the handle changes here. The memory device context and back buffer made for the
        // previous one stay until validation replaces them.
        data->windowDC = hdc;
        EiDrawContext_DeviceReplaced(drawContext);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxWin32DCDrawContext_GetDC(TVxDrawContextObject drawContext, PlatDC** hdc) {
    return iWithWin32(drawContext, hdc, [&](EiWin32DCData* data) {
        *hdc = data->windowDC;
        return kVxSuccess;
    });
}
