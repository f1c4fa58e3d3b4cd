// Bitmap and pixmap marker raster routines: the visible part of a marker's
// 1-bit bitmap (its 1 bits in the marker's colour) or of its colour pixmap
// (each opaque pixel converted to the region's type, or in the highlight
// colour) copied row by row to the region, over the pixel cursors of
// RasterPixels.h, plain or through the clip mask.
#include "lib3d/core/EiObject.h"
#include "lib3d/geometry/EiGeometry.h"
#include "lib3d/wireframe/EiWireFrameRaster.h"
#include "lib3d/wireframe/RasterPixels.h"

namespace {

// The visible columns and rows of a clip record over a width x height
// image; false when nothing of it is visible.
bool iVisiblePart(const TVxWireFrameMarkerClip* clip, TVxUns32 width, TVxUns32 height, TVxInt32* columns,
                  TVxInt32* rows) {
    if (clip->skipLeft < 0 || clip->skipRight < 0 || clip->skipTop < 0 || clip->skipBottom < 0) {
        return false;
    }
    const TVxInt64 c = TVxInt64{width} - clip->skipLeft - clip->skipRight;
    const TVxInt64 r = TVxInt64{height} - clip->skipTop - clip->skipBottom;
    if (c < 1 || r < 1 || c > 0x7FFFFFFF || r > 0x7FFFFFFF) {
        return false;
    }
    *columns = static_cast<TVxInt32>(c);
    *rows = static_cast<TVxInt32>(r);
    return true;
}

// Walks the visible rows and columns from the first visible pixel at
// (x0, y0): draw(column, row) answers whether to store and what.
template <class Cursor, class Mask, class Draw>
void iMarkerWalk(TVxWireFrameState* state, Mask& mask, const RationalPoint4D* position,
                 const TVxWireFrameMarkerClip* clip, TVxInt32 columns, TVxInt32 rows, Draw draw) {
    const iRasterImage image(state);
    const TVxInt32 x0 = EiFloat_Truncate(position->x);
    const TVxInt32 y0 = EiFloat_Truncate(position->y);
    for (TVxInt32 r = 0; r < rows; ++r) {
        Cursor cursor(image, x0, y0 + r);
        mask.Seek(x0, y0 + r);
        const TVxUns32 sourceRow = TVxUns32(clip->skipTop + r);
        for (TVxInt32 c = 0; c < columns; ++c) {
            TVxUns32 value = 0;
            if (draw(TVxUns32(clip->skipLeft + c), sourceRow, &value) && mask.Test()) {
                cursor.Put(value);
            }
            if (c + 1 < columns) {
                cursor.StepX(1);
                mask.StepX(1);
            }
        }
        cursor.Finish();
    }
}

template <class Cursor, class Mask>
void iBitmapMarker(TVxWireFrameState* state, const RationalPoint4D* position,
                   const TVxWireFrameMarkerClip* clip, const ColorRGB* color) {
    const auto* bitmap = static_cast<const Bitmap*>(clip->source);
    TVxInt32 columns = 0;
    TVxInt32 rows = 0;
    if (bitmap == nullptr || bitmap->image == nullptr ||
        !iVisiblePart(clip, bitmap->width, bitmap->height, &columns, &rows) ||
        bitmap->rowBytes < (TVxUns64{bitmap->width} + 7) / 8) {
        return;
    }
    Mask mask;
    if (!mask.Start(state)) {
        return;
    }
    // Bits are read most significant first, whatever the bitmap's bit order.
    const TVxUns32 value = EiWireFrame_PackColor(color, state->descriptor->pixelType);
    const TVxUns8* image = bitmap->image;
    const size_t rowBytes = bitmap->rowBytes;
    iMarkerWalk<Cursor>(state, mask, position, clip, columns, rows,
                        [&](TVxUns32 column, TVxUns32 row, TVxUns32* out) {
                            *out = value;
                            return (image[row * rowBytes + column / 8] & (0x80u >> (column % 8))) != 0;
                        });
}

// ---------------------------------------------------------------------------
// Pixmap markers

// An opaque source pixel's 8-bit channels.
struct iChannels {
    TVxUns32 alpha; // the "ARGB32" alpha byte, else 0xFF
    TVxUns32 red;
    TVxUns32 green;
    TVxUns32 blue;
};

// Source pixels: little-endian words of 32 or 16 bits by the pixel type.
template <TVxPixelType Type> struct iSource {
    static constexpr TVxUns32 kBytes = Type == kVxPixelTypeRGB32 || Type == kVxPixelTypeARGB32 ? 4 : 2;

    // False for a transparent pixel.
    static bool Read(const TVxUns8* p, iChannels* c) {
        if constexpr (kBytes == 4) {
            const TVxUns32 word =
                TVxUns32{p[0]} | TVxUns32{p[1]} << 8 | TVxUns32{p[2]} << 16 | TVxUns32{p[3]} << 24;
            c->alpha = Type == kVxPixelTypeARGB32 ? word >> 24 : 0xFF;
            c->red = word >> 16 & 0xFF;
            c->green = word >> 8 & 0xFF;
            c->blue = word & 0xFF;
            return Type != kVxPixelTypeARGB32 || c->alpha != 0;
        } else {
            const TVxUns32 half = TVxUns32{p[0]} | TVxUns32{p[1]} << 8;
            c->alpha = 0xFF;
            c->red = (half >> 10 & 0x1F) << 3;
            c->green = (half >> 5 & 0x1F) << 3;
            c->blue = (half & 0x1F) << 3;
            return Type != kVxPixelTypeARGB16 || (half & 0x8000) != 0;
        }
    }
};

// An opaque pixel in the region's format: 32-bit words keep the source's
// alpha, 16-bit words drop the channels' low bits, palette indices take the
// top bits of the pixel's grey (truncated, not rounded).
template <TVxUns32 Bits> TVxUns32 iConvert(const iChannels& c, TVxXDevicePixelType type) {
    if constexpr (Bits == 32) {
        return c.alpha << 24 | c.red << 16 | c.green << 8 | c.blue;
    } else if constexpr (Bits == 24) {
        return c.blue << 16 | c.green << 8 | c.red;
    } else if constexpr (Bits == 16) {
        return type == kVxXDevicePixelTypeRGB16_565
                   ? (c.red >> 3) << 11 | (c.green >> 2) << 5 | c.blue >> 3
                   : 0x8000 | (c.red >> 3) << 10 | (c.green >> 3) << 5 | c.blue >> 3;
    } else {
        const auto grey = static_cast<TVxUns32>(0.30 * c.red + 0.59 * c.green + 0.11 * c.blue);
        return grey >> (8 - Bits);
    }
}

// The highlight colour of 32-bit regions: each channel times 255
// truncated, under the pixel's own alpha.
TVxUns32 iHighlight32(const ColorRGB* color) {
    auto channel = [](TVxFloat32 c) { return static_cast<TVxUns32>(EiFloat_Truncate(c * 255.0f)) & 0xFF; };
    return channel(color->r) << 16 | channel(color->g) << 8 | channel(color->b);
}

template <class Cursor, class Mask, TVxPixelType Type>
void iPixmapMarker(TVxWireFrameState* state, const RationalPoint4D* position,
                   const TVxWireFrameMarkerClip* clip, const ColorRGB* highlight) {
    const auto* pixmap = static_cast<const StoragePixmap*>(clip->source);
    TVxInt32 columns = 0;
    TVxInt32 rows = 0;
    if (!iVisiblePart(clip, pixmap->width, pixmap->height, &columns, &rows)) {
        return;
    }
    using Source = iSource<Type>;
    const TVxUns8* block = EiStoragePixmap_GetBytes(pixmap, Source::kBytes);
    if (block == nullptr) {
        return;
    }
    Mask mask;
    if (!mask.Start(state)) {
        return;
    }
    const TVxXDevicePixelType type = state->descriptor->pixelType;
    constexpr TVxUns32 kBits = Cursor::kBits;
    const TVxUns32 lit = highlight == nullptr ? 0
                         : kBits == 32        ? iHighlight32(highlight)
                                              : EiWireFrame_PackColor(highlight, type);
    const size_t rowBytes = pixmap->rowBytes;
    iMarkerWalk<Cursor>(state, mask, position, clip, columns, rows,
                        [&](TVxUns32 column, TVxUns32 row, TVxUns32* out) {
                            iChannels c;
                            if (!Source::Read(block + row * rowBytes + column * Source::kBytes, &c)) {
                                return false;
                            }
                            if (highlight == nullptr) {
                                *out = iConvert<kBits>(c, type);
                            } else {
                                *out = kBits == 32 ? lit | c.alpha << 24 : lit;
                            }
                            return true;
                        });
}

// The routine of the pixmap's own pixel type; other types draw nothing.
template <class Cursor, class Mask>
void iPixmapMarkerOfType(TVxWireFrameState* state, const RationalPoint4D* position,
                         const TVxWireFrameMarkerClip* clip, const ColorRGB* highlight) {
    const auto* pixmap = static_cast<const StoragePixmap*>(clip->source);
    if (pixmap == nullptr) {
        return;
    }
    switch (pixmap->pixelType) {
    case kVxPixelTypeRGB32:
        return iPixmapMarker<Cursor, Mask, kVxPixelTypeRGB32>(state, position, clip, highlight);
    case kVxPixelTypeARGB32:
        return iPixmapMarker<Cursor, Mask, kVxPixelTypeARGB32>(state, position, clip, highlight);
    case kVxPixelTypeRGB16:
        return iPixmapMarker<Cursor, Mask, kVxPixelTypeRGB16>(state, position, clip, highlight);
    case kVxPixelTypeARGB16:
        return iPixmapMarker<Cursor, Mask, kVxPixelTypeARGB16>(state, position, clip, highlight);
    default:
        return;
    }
}

} // namespace

#define EI_WIREFRAME_MARKER_GROUP(suffix, Cursor)                                                            \
    void EiWireFrame_BitmapMarker##suffix(TVxWireFrameState* state, const RationalPoint4D* position,         \
                                          const TVxWireFrameMarkerClip* clip, const ColorRGB* color) {       \
        iBitmapMarker<Cursor, iNoMask>(state, position, clip, color);                                        \
    }                                                                                                        \
    void EiWireFrame_BitmapMarker##suffix##Masked(TVxWireFrameState* state, const RationalPoint4D* position, \
                                                  const TVxWireFrameMarkerClip* clip,                        \
                                                  const ColorRGB* color) {                                   \
        iBitmapMarker<Cursor, iClipMask>(state, position, clip, color);                                      \
    }                                                                                                        \
    void EiWireFrame_PixmapMarker##suffix(TVxWireFrameState* state, const RationalPoint4D* position,         \
                                          const TVxWireFrameMarkerClip* clip, const ColorRGB* highlight) {   \
        iPixmapMarkerOfType<Cursor, iNoMask>(state, position, clip, highlight);                              \
    }                                                                                                        \
    void EiWireFrame_PixmapMarker##suffix##Masked(TVxWireFrameState* state, const RationalPoint4D* position, \
                                                  const TVxWireFrameMarkerClip* clip,                        \
                                                  const ColorRGB* highlight) {                               \
        iPixmapMarkerOfType<Cursor, iClipMask>(state, position, clip, highlight);                            \
    }

EI_WIREFRAME_MARKER_GROUP(32, iByteCursor<4>)
EI_WIREFRAME_MARKER_GROUP(24, iByteCursor<3>)
EI_WIREFRAME_MARKER_GROUP(16, iByteCursor<2>)
EI_WIREFRAME_MARKER_GROUP(8, iByteCursor<1>)
EI_WIREFRAME_MARKER_GROUP(4, iPackedCursor<4>)
EI_WIREFRAME_MARKER_GROUP(2, iPackedCursor<2>)
EI_WIREFRAME_MARKER_GROUP(1, iPackedCursor<1>)
