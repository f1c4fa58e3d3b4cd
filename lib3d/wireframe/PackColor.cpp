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

EiWireFramePixelAddress EiWireFrame_PixelAddress(TVxUns32 x, TVxXDevicePixelType pixelType) {
    switch (pixelType) {
    case kVxXDevicePixelTypeRGB32:
    case kVxXDevicePixelTypeARGB32:
        return {4 * x, 0, 0xFFFFFFFFu};
    case kVxXDevicePixelTypeRGB24:
        return {3 * x, 0, 0xFFFFFFu};
    case kVxXDevicePixelTypeRGB16:
    case kVxXDevicePixelTypeARGB16:
    case kVxXDevicePixelTypeRGB16_565:
        return {2 * x, 0, 0xFFFFu};
    case kVxXDevicePixelTypeIndexed8:
        return {x, 0, 0xFFu};
    // The leftmost pixel of a word holds its most significant bits.
    case kVxXDevicePixelTypeIndexed4:
        return {4 * (x / 8), 28 - 4 * (x % 8), 0xFu << (28 - 4 * (x % 8))};
    case kVxXDevicePixelTypeIndexed2:
        return {4 * (x / 16), 30 - 2 * (x % 16), 0x3u << (30 - 2 * (x % 16))};
    case kVxXDevicePixelTypeIndexed1:
        return {4 * (x / 32), 31 - x % 32, 1u << (31 - x % 32)};
    default:
        return {0, 0, 0};
    }
}
