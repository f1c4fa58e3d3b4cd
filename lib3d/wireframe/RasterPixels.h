// The pixel side of the wireframe raster routines: a cursor per group of
// region pixel types that stores a packed value at its pixel and moves by
// pixels and rows, and the clip-mask cursor of the masked routines. One
// generic routine body takes a cursor and a mask, so every pixel type and
// both forms share one line, point and marker walk.
//
// Cursors only ever touch the pixel under them: a packed word is read when
// the first pixel of it is stored and written back when the cursor leaves
// it, so moving past the last pixel of a run reads nothing. In debug builds
// every store asserts that it lies inside the region's image.
#pragma once

#include "lib3d/core/math/EiMath.h"
#include "lib3d/wireframe/EiWireFrame.h"

#include <cassert>
#include <cstring>

// The image a routine draws into, from the drawing state.
struct iRasterImage {
    TVxUns8* base;
    TVxUns32 rowBytes;
    TVxXDevicePixelType pixelType;
#ifndef NDEBUG
    TVxUns32 width;
    TVxUns32 height;
#endif

    explicit iRasterImage(const TVxWireFrameState* state)
        : base(state->imageBase), rowBytes(state->descriptor->rowBytes),
          pixelType(state->descriptor->pixelType)
#ifndef NDEBUG
          ,
          width(state->descriptor->width), height(state->descriptor->height)
#endif
    {
    }
    void AssertInside([[maybe_unused]] TVxInt32 x, [[maybe_unused]] TVxInt32 y,
                      [[maybe_unused]] TVxUns32 rowEnd) const {
        assert(x >= 0 && y >= 0 && TVxUns32(x) < width && TVxUns32(y) < height && rowEnd <= rowBytes);
    }
};

// Pixels of one or more whole bytes: 32-bit words, three bytes, 16-bit
// words, bytes.
template <TVxUns32 Bytes> class iByteCursor {
public:
    static constexpr TVxUns32 kBits = Bytes * 8;

    iByteCursor(const iRasterImage& image, TVxInt32 x, TVxInt32 y)
        : image(image), pixel(image.base + size_t(y) * image.rowBytes + size_t(x) * Bytes)
#ifndef NDEBUG
          ,
          x(x), y(y)
#endif
    {
    }
    void Put(TVxUns32 value) {
#ifndef NDEBUG
        image.AssertInside(x, y, TVxUns32(x + 1) * Bytes);
#endif
        if constexpr (Bytes == 3) {
            // Memory order: value >> 16, value >> 8, value.
            pixel[0] = static_cast<TVxUns8>(value >> 16);
            pixel[1] = static_cast<TVxUns8>(value >> 8);
            pixel[2] = static_cast<TVxUns8>(value);
        } else if constexpr (Bytes == 4) {
            std::memcpy(pixel, &value, 4);
        } else if constexpr (Bytes == 2) {
            const auto half = static_cast<TVxUns16>(value);
            std::memcpy(pixel, &half, 2);
        } else {
            *pixel = static_cast<TVxUns8>(value);
        }
    }
    void StepX(TVxInt32 step) {
        pixel += step * TVxInt32(Bytes);
#ifndef NDEBUG
        x += step;
#endif
    }
    void StepY(TVxInt32 step) {
        pixel += step * TVxInt64(image.rowBytes);
#ifndef NDEBUG
        y += step;
#endif
    }
    void Finish() {}

private:
    const iRasterImage& image;
    TVxUns8* pixel;
#ifndef NDEBUG
    TVxInt32 x;
    TVxInt32 y;
#endif
};

// Palette indices of 4, 2 or 1 bits packed into 32-bit words (as the
// processor reads them), the leftmost pixel in the most significant bits.
template <TVxUns32 Bits> class iPackedCursor {
public:
    static constexpr TVxUns32 kBits = Bits;
    static constexpr TVxUns32 kPerWord = 32 / Bits;
    static constexpr TVxUns32 kField = (1u << Bits) - 1;

    iPackedCursor(const iRasterImage& image, TVxInt32 x, TVxInt32 y)
        : image(image), word(image.base + size_t(y) * image.rowBytes + size_t(TVxUns32(x) / kPerWord) * 4),
          shift(static_cast<TVxInt32>(32 - Bits - TVxUns32(x) % kPerWord * Bits))
#ifndef NDEBUG
          ,
          x(x), y(y)
#endif
    {
    }
    ~iPackedCursor() {
        Finish();
    }
    void Put(TVxUns32 value) {
        if (!loaded) {
#ifndef NDEBUG
            image.AssertInside(x, y, (TVxUns32(x) / kPerWord + 1) * 4);
#endif
            std::memcpy(&held, word, 4);
            loaded = true;
        }
        held = (held & ~(kField << shift)) | ((value & kField) << shift);
    }
    void StepX(TVxInt32 step) {
        shift -= step * TVxInt32(Bits);
        if (shift < 0 || shift >= 32) {
            Finish();
            word += step * 4;
            shift = step > 0 ? TVxInt32(32 - Bits) : 0;
        }
#ifndef NDEBUG
        x += step;
#endif
    }
    void StepY(TVxInt32 step) {
        Finish();
        word += step * TVxInt64(image.rowBytes);
#ifndef NDEBUG
        y += step;
#endif
    }
    void Finish() {
        if (loaded) {
            std::memcpy(word, &held, 4);
            loaded = false;
        }
    }

private:
    const iRasterImage& image;
    TVxUns8* word;
    TVxInt32 shift;
    TVxUns32 held = 0;
    bool loaded = false;
#ifndef NDEBUG
    TVxInt32 x;
    TVxInt32 y;
#endif
};

// The plain routines: every pixel passes.
class iNoMask {
public:
    bool Start(const TVxWireFrameState*) { return true; }
    void Seek(TVxInt32, TVxInt32) {}
    bool Test() const { return true; }
    void StepX(TVxInt32) {}
    void StepY(TVxInt32) {}
};

// The masked routines: the region's clip mask, one bit per device pixel
// from the region's device offset, bit 31 - (column mod 32) of the 32-bit
// word of its column. Pixels beyond the mask are masked out.
class iClipMask {
public:
    // False when the region has no clip mask: nothing is drawn.
    bool Start(const TVxWireFrameState* state) {
        mask = EiDrawRegion_GetClipMask(state->region);
        if (mask == nullptr || mask->image == nullptr) {
            return false;
        }
        offsetX = EiDrawRegion_GetDeviceOffsetX(state->region);
        offsetY = EiDrawRegion_GetDeviceOffsetY(state->region);
        return true;
    }
    void Seek(TVxInt32 x, TVxInt32 y) {
        column = EiFloat_Truncate(static_cast<TVxFloat32>(x) - offsetX);
        row = EiFloat_Truncate(static_cast<TVxFloat32>(y) - offsetY);
    }
    bool Test() const {
        if (column < 0 || row < 0 || TVxUns32(column) >= mask->width || TVxUns32(row) >= mask->height) {
            return false;
        }
        // Bit 31 - m of a little-endian word is bit 7 - m % 8 of its byte
        // 3 - m / 8.
        const TVxUns32 m = TVxUns32(column) % 32;
        const TVxUns32 byte = TVxUns32(column) / 32 * 4 + 3 - m / 8;
        if (byte >= mask->rowBytes) {
            return false;
        }
        return (mask->image[size_t(row) * mask->rowBytes + byte] >> (7 - m % 8) & 1) != 0;
    }
    void StepX(TVxInt32 step) { column += step; }
    void StepY(TVxInt32 step) { row += step; }

private:
    const Bitmap* mask = nullptr;
    TVxFloat32 offsetX = 0;
    TVxFloat32 offsetY = 0;
    TVxInt32 column = 0;
    TVxInt32 row = 0;
};
