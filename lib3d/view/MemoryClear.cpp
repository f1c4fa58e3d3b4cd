// The memory clear of regions whose pixels lie in memory: the region's
// rectangle filled with the draw context's clear colour, through its mask
// when the mask is in use.
#include "lib3d/core/EiError.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/view/EiDrawContext.h"

#include <cstring>

namespace {

// The colour as the bytes B, G, R, A of a pixel in memory.
struct iColorBytes {
    TVxUns8 b, g, r, a;
};

TVxUns8 iByte(TVxFloat32 channel) {
    return static_cast<TVxUns8>(EiFloat_Round(channel * 255.0f) & 0xFF);
}

// The 16-bit value of a type: 5-6-5 keeps only five bits of green (bit 5
// stays clear), the others are 1-5-5-5 with the alpha bit when A is set.
TVxUns16 iValue16(const iColorBytes& c, TVxXDevicePixelType type) {
    if (type == kVxXDevicePixelTypeRGB16_565) {
        return static_cast<TVxUns16>(((c.r >> 3) << 11) | ((c.g >> 3) << 6) | (c.b >> 3));
    }
    return static_cast<TVxUns16>((c.a != 0 ? 0x8000 : 0) | ((c.r >> 3) << 10) | ((c.g >> 3) << 5) |
                                 (c.b >> 3));
}

TVxUns32 iValue32(const iColorBytes& c) {
    return (TVxUns32{c.a} << 24) | (TVxUns32{c.r} << 16) | (TVxUns32{c.g} << 8) | c.b;
}

struct iRectangle {
    TVxUns8* image;
    TVxUns32 rowBytes;
    TVxUns32 pixelSize;
    TVxXDevicePixelType pixelType;
    TVxInt32 x0, y0, w, h;
    TVxUns8* Row(TVxInt32 i) const {
        return image + size_t(y0 + i) * rowBytes + size_t(x0) * (pixelSize / 8);
    }
};

// A run of count 16-bit pixels: two at a time as one 32-bit store, with a
// single pixel first when the run starts between words and last when one is
// left over.
void iFill16(TVxUns8* at, TVxUns32 count, TVxUns16 value) {
    if ((reinterpret_cast<uintptr_t>(at) & 3) != 0 && count > 0) {
        memcpy(at, &value, 2);
        at += 2;
        --count;
    }
    const TVxUns32 pair = TVxUns32{value} | (TVxUns32{value} << 16);
    for (; count >= 2; count -= 2, at += 4) {
        memcpy(at, &pair, 4);
    }
    if (count == 1) {
        memcpy(at, &value, 2);
    }
}

void iFill32(TVxUns8* at, TVxUns32 count, TVxUns32 value) {
    for (TVxUns32 i = 0; i < count; ++i, at += 4) {
        memcpy(at, &value, 4);
    }
}

void iFill24(TVxUns8* at, TVxUns32 count, const iColorBytes& c) {
    for (TVxUns32 i = 0; i < count; ++i, at += 3) {
        at[0] = c.b;
        at[1] = c.g;
        at[2] = c.r;
    }
}

// One pixel of the colour at the address.
void iStore(TVxUns8* at, const iRectangle& rect, const iColorBytes& c) {
    switch (rect.pixelSize) {
    case 8:
        *at = 0;
        break;
    case 16:
        iFill16(at, 1, iValue16(c, rect.pixelType));
        break;
    case 24:
        iFill24(at, 1, c);
        break;
    default:
        iFill32(at, 1, iValue32(c));
        break;
    }
}

bool iSupported(TVxUns32 pixelSize) {
    if (pixelSize == 8 || pixelSize == 16 || pixelSize == 24 || pixelSize == 32) {
        return true;
    }
    EiError_Post(kVxErrorDrawContextTargetInvalid, "EiMemoryRegion_Clear: Unsupported bitmap depth");
    return false;
}

void iClear(const iRectangle& rect, const iColorBytes& c, const TVxXDrawRegionDescriptor& descriptor) {
    if (!iSupported(rect.pixelSize)) {
        return;
    }
    TVxInt32 rows = rect.h;
    TVxUns32 perRow = static_cast<TVxUns32>(rect.w);
    // Rows without padding that the rectangle covers whole are one run.
    if (rect.x0 == 0 && rect.y0 == 0 && perRow == descriptor.width &&
        static_cast<TVxUns32>(rows) == descriptor.height &&
        uint64_t{rect.rowBytes} * 8 == uint64_t{descriptor.width} * rect.pixelSize) {
        perRow *= static_cast<TVxUns32>(rows);
        rows = 1;
    }
    for (TVxInt32 i = 0; i < rows; ++i) {
        TVxUns8* row = rect.Row(i);
        switch (rect.pixelSize) {
        case 8:
            memset(row, 0, perRow);
            break;
        case 16:
            iFill16(row, perRow, iValue16(c, rect.pixelType));
            break;
        case 24:
            iFill24(row, perRow, c);
            break;
        default:
            iFill32(row, perRow, iValue32(c));
            break;
        }
    }
}

// Pixel (j, i) of the rectangle passes where the mask has its bit set; the
// mask admits everything outside its own width and height.
void iClearMasked(const iRectangle& rect, const iColorBytes& c, const Bitmap& mask) {
    if (!iSupported(rect.pixelSize)) {
        return;
    }
    for (TVxInt32 i = 0; i < rect.h; ++i) {
        TVxUns8* at = rect.Row(i);
        for (TVxInt32 j = 0; j < rect.w; ++j, at += rect.pixelSize / 8) {
            const auto column = static_cast<TVxUns32>(j);
            const auto row = static_cast<TVxUns32>(i);
            const bool admitted =
                column >= mask.width || row >= mask.height ||
                (mask.image[size_t{row} * mask.rowBytes + column / 8] & (0x80u >> (column % 8))) != 0;
            if (admitted) {
                iStore(at, rect, c);
            }
        }
    }
}

} // namespace

TVxStatus EiMemoryRegion_ClearToColor(VxXDrawRegion* region, const ColorARGB* color) {
    const iColorBytes bytes = {iByte(color->b), iByte(color->g), iByte(color->r), iByte(color->a)};
    const iRectangle rect = {static_cast<TVxUns8*>(region->image),
                             region->descriptor.rowBytes,
                             region->descriptor.pixelSize,
                             region->descriptor.pixelType,
                             EiFloat_Truncate(region->deviceOffsetX),
                             EiFloat_Truncate(region->deviceOffsetY),
                             EiFloat_Truncate(region->deviceScaleX),
                             EiFloat_Truncate(region->deviceScaleY)};
    if (rect.image == nullptr || rect.w <= 0 || rect.h <= 0) {
        return kVxSuccess;
    }
    const EiDrawContextData* context = EiDrawContext_GetData(region->drawContext);
    if (context->maskState == 0 || context->mask.image == nullptr) {
        iClear(rect, bytes, region->descriptor);
    } else {
        iClearMasked(rect, bytes, context->mask);
    }
    return kVxSuccess;
}
