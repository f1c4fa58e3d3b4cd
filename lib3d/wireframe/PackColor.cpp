// The colour packing and pixel addressing of the ten region pixel types that
// the wireframe raster routines write.
#include "lib3d/wireframe/EiWireFrame.h"

#include <cmath>

namespace {

// trunc(value): toward zero, in 64 bits so that the low bits of any
// product of a colour channel survive; NaN and values beyond the range
// give 0 instead of an undefined conversion.
TVxInt64 iTruncate(double value) {
    return std::fabs(value) < 9.0e18 ? static_cast<TVxInt64>(value) : 0;
}

// A channel scaled to a field of (levels + 1) values, rounded.
TVxUns32 iChannel(TVxFloat32 c, double levels, TVxUns32 mask) {
    return static_cast<TVxUns32>(iTruncate(double{c} * levels + 0.5)) & mask;
}

} // namespace

TVxUns32 EiWireFrame_PackColor(const ColorRGB* color, TVxXDevicePixelType pixelType) {
    switch (pixelType) {
    case kVxXDevicePixelTypeRGB32:
    case kVxXDevicePixelTypeARGB32:
        return 0xFF000000u | (iChannel(color->r, 255, 0xFF) << 16) | (iChannel(color->g, 255, 0xFF) << 8) |
               iChannel(color->b, 255, 0xFF);
    case kVxXDevicePixelTypeRGB24:
        return 0xFF000000u | (iChannel(color->b, 255, 0xFF) << 16) | (iChannel(color->g, 255, 0xFF) << 8) |
               iChannel(color->r, 255, 0xFF);
    case kVxXDevicePixelTypeRGB16:
    case kVxXDevicePixelTypeARGB16:
        return 0x8000u | (iChannel(color->r, 31, 0x1F) << 10) | (iChannel(color->g, 31, 0x1F) << 5) |
               iChannel(color->b, 31, 0x1F);
    case kVxXDevicePixelTypeRGB16_565:
        return (iChannel(color->r, 31, 0x1F) << 11) | (iChannel(color->g, 63, 0x3F) << 5) |
               iChannel(color->b, 31, 0x1F);
    default:
        break;
    }
    // The palette types: the luminance is rounded to 0 or 1 before it is
    // scaled to the index range.
    const TVxInt64 level = iTruncate(0.30 * color->r + 0.59 * color->g + 0.11 * color->b + 0.5);
    switch (pixelType) {
    case kVxXDevicePixelTypeIndexed8:
        return static_cast<TVxUns32>(level * 255) & 0xFF;
    case kVxXDevicePixelTypeIndexed4:
        return static_cast<TVxUns32>(level * 15) & 0xF;
    case kVxXDevicePixelTypeIndexed2:
        return static_cast<TVxUns32>(level * 3) & 3;
    case kVxXDevicePixelTypeIndexed1:
        return static_cast<TVxUns32>(level) & 1;
    default:
        return 0;
    }
}

EiWireFramePixelUnit EiWireFrame_PixelUnit(TVxXDevicePixelType pixelType) {
    switch (pixelType) {
    case kVxXDevicePixelTypeRGB32:
    case kVxXDevicePixelTypeARGB32:
        return {4, 1};
    case kVxXDevicePixelTypeRGB24:
        return {3, 1};
    case kVxXDevicePixelTypeRGB16:
    case kVxXDevicePixelTypeARGB16:
    case kVxXDevicePixelTypeRGB16_565:
        return {2, 1};
    case kVxXDevicePixelTypeIndexed8:
        return {1, 1};
    case kVxXDevicePixelTypeIndexed4:
        return {4, 8};
    case kVxXDevicePixelTypeIndexed2:
        return {4, 16};
    case kVxXDevicePixelTypeIndexed1:
        return {4, 32};
    default:
        return {0, 0};
    }
}

EiWireFramePixelAddress EiWireFrame_PixelAddress(TVxUns32 x, TVxXDevicePixelType pixelType) {
    const EiWireFramePixelUnit unit = EiWireFrame_PixelUnit(pixelType);
    if (unit.pixels == 0) {
        return {0, 0, 0};
    }
    if (unit.pixels == 1) {
        return {x * unit.bytes, 0, unit.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * unit.bytes)) - 1};
    }
    // The leftmost pixel of a word holds its most significant bits.
    const TVxUns32 bits = 32 / unit.pixels;
    const TVxUns32 shift = 32 - bits - x % unit.pixels * bits;
    return {x / unit.pixels * 4, shift, ((1u << bits) - 1) << shift};
}
