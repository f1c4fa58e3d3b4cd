// Line and point raster routines: one body each over the pixel cursors of
// RasterPixels.h, plain or through the clip mask. Lines step one pixel
// along their major axis and carry the minor one in a 24-bit fixed-point
// accumulator, both endpoints drawn.
#include "lib3d/wireframe/EiWireFrameRaster.h"
#include "lib3d/wireframe/RasterPixels.h"

#include <cstdlib>

namespace {

// The fixed-point scale of the slope, one below 2^24, and the carry.
constexpr TVxFloat32 kiSlopeScale = 16777215.0f;
// A fraction of one whole pixel scales to 16777215, still below the carry, so a start on the far
// edge of its pixel does not step by itself.
constexpr TVxInt32 kiCarry = 1 << 24;

// One axis of a line: its pixel step (+1 or -1, a negative zero counting
// as positive) and the start's fraction in fixed point, by the slope's sign.
struct iMinorAxis {
    TVxInt32 step;
    // Minor-axis advance per major step, held non-negative; the direction is in step alone.
    TVxInt32 slope;
    // How far the start lies into its pixel, measured in the direction of travel; iWalk steps when
    // the sum reaches kiCarry.
    TVxInt32 accumulator;
};

// majorCount must not be 0. startPixel is the rounded start, so adding 0.5 measures from the
// pixel's lower edge: start 10.25 in pixel 10 gives 0.75, or 12582911.
iMinorAxis iMinor(TVxFloat32 delta, TVxInt32 majorCount, TVxFloat32 start, TVxInt32 startPixel) {
    TVxInt32 slope = EiFloat_Truncate(delta / static_cast<TVxFloat32>(majorCount) * kiSlopeScale);
    const TVxInt32 fraction =
        EiFloat_Truncate((start - static_cast<TVxFloat32>(startPixel) + 0.5f) * kiSlopeScale);
    if (slope >= 0) {
        return {1, slope, fraction};
    }
    // Travelling down, the distance is counted from the upper edge instead: 12582911 becomes
    // 4194304, a quarter pixel. iWalk then needs only one carry test for both directions.
    slope = -slope;
    return {-1, slope, 16777215 - fraction};
}

// Walks n + 1 pixels along the major axis (StepMajor), stepping the minor
// axis on each carry (StepMinor); the pixel under the cursor is stored
// where the mask lets it.
template <class Cursor, class Mask, class StepMajor, class StepMinor>
void iWalk(Cursor& cursor, Mask& mask, TVxUns32 value, TVxInt32 n, TVxInt32 majorStep, iMinorAxis minor,
           StepMajor stepMajor, StepMinor stepMinor) {
    // From (0,0) to (4,2), slope and start are both 8388607. The sums carry on the second and
    // fourth steps, giving (0,0), (1,0), (2,1), (3,1), (4,2).
    TVxInt32 accumulator = minor.accumulator;
    for (TVxInt32 k = 0;; ++k) {
        accumulator += minor.slope;
        // The mask only holds back the store; the stepping goes on, so a masked line follows the
        // same pixels as a plain one.
        if (mask.Test()) {
            cursor.Put(value);
        }
        // Leaving before the steps keeps cursor and mask from moving past the end pixel, which may
        // be the last one inside the clip bounds. With n of 0 a single pixel is drawn. The loop
        // ends only on equality, so n must not be negative.
        if (k == n) {
            break;
        }
        stepMajor(majorStep);
        if (accumulator >= kiCarry) {
            accumulator -= kiCarry;
            stepMinor(minor.step);
        }
    }
}

template <class Cursor, class Mask>
void iLine(TVxWireFrameState* state, const RationalPoint4D* a, const RationalPoint4D* b,
           const ColorRGB* color) {
    Mask mask;
    if (!mask.Start(state)) {
        return;
    }
    const iRasterImage image(state);
    const TVxUns32 value = EiWireFrame_PackColor(color, image.pixelType);
    // No bounds are checked here; the endpoints must already round to pixels inside the region's
    // clip bounds.
    const TVxInt32 x0 = EiFloat_Round(a->x);
    const TVxInt32 y0 = EiFloat_Round(a->y);
    const TVxInt32 x1 = EiFloat_Round(b->x);
    const TVxInt32 y1 = EiFloat_Round(b->y);
    const TVxFloat32 dx = b->x - a->x;
    const TVxFloat32 dy = b->y - a->y;
    Cursor cursor(image, x0, y0);
    mask.Seek(x0, y0);
    // Cursor and mask start on the same pixel and must move together, or the mask would be tested
    // for a different pixel than the one stored.
    auto stepX = [&](TVxInt32 s) {
        cursor.StepX(s);
        mask.StepX(s);
    };
    auto stepY = [&](TVxInt32 s) {
        cursor.StepY(s);
        mask.StepY(s);
    };
    // Used when both ends round to the same minor pixel: the zero slope never carries, so the line
    // stays straight.
    const iMinorAxis none = {0, 0, 0};
    // Distances are compared in rounded pixels. Ties, including exact diagonals and single-pixel
    // lines, take the x-major branch.
    if (std::abs(y1 - y0) > std::abs(x1 - x0)) {
        const TVxInt32 step = dy < 0 ? -1 : 1;
        // Taking n by the sign of the step keeps it a non-negative count in either direction.
        const TVxInt32 n = step < 0 ? y0 - y1 : y1 - y0;
        const iMinorAxis minor = x1 == x0 ? none : iMinor(dx, n, a->x, x0);
        iWalk(cursor, mask, value, n, step, minor, stepY, stepX);
    } else {
        const TVxInt32 step = dx < 0 ? -1 : 1;
        const TVxInt32 n = step < 0 ? x0 - x1 : x1 - x0;
        // When n is 0, y1 equals y0 as well, so iMinor is never called with a zero divisor.
        const iMinorAxis minor = y1 == y0 ? none : iMinor(dy, n, a->y, y0);
        iWalk(cursor, mask, value, n, step, minor, stepX, stepY);
    }
    cursor.Finish();
}

template <class Cursor, class Mask>
void iPoint(TVxWireFrameState* state, const RationalPoint4D* point, const ColorRGB* color) {
    Mask mask;
    if (!mask.Start(state)) {
        return;
    }
    const iRasterImage image(state);
    // Rounded as iLine rounds its endpoints, so a point covers the same pixel as a line end at
    // that position.
    const TVxInt32 x = EiFloat_Round(point->x);
    const TVxInt32 y = EiFloat_Round(point->y);
    mask.Seek(x, y);
    // The mask is asked first, so a clipped point builds no cursor and packs no colour.
    if (mask.Test()) {
        Cursor cursor(image, x, y);
        cursor.Put(EiWireFrame_PackColor(color, image.pixelType));
        cursor.Finish();
    }
}

} // namespace

// The mask type is a template argument, so plain and masked routines share one body. The
// signatures must match those declared in EiWireFrameRaster.h.
#define EI_WIREFRAME_LINE_GROUP(suffix, Cursor)                                                              \
    void EiWireFrame_Line##suffix(TVxWireFrameState* state, const RationalPoint4D* a,                        \
                                  const RationalPoint4D* b, const ColorRGB* color) {                         \
        iLine<Cursor, iNoMask>(state, a, b, color);                                                          \
    }                                                                                                        \
    void EiWireFrame_Line##suffix##Masked(TVxWireFrameState* state, const RationalPoint4D* a,                \
                                          const RationalPoint4D* b, const ColorRGB* color) {                 \
        iLine<Cursor, iClipMask>(state, a, b, color);                                                        \
    }                                                                                                        \
    void EiWireFrame_Point##suffix(TVxWireFrameState* state, const RationalPoint4D* point,                   \
                                   const ColorRGB* color) {                                                  \
        iPoint<Cursor, iNoMask>(state, point, color);                                                        \
    }                                                                                                        \
    void EiWireFrame_Point##suffix##Masked(TVxWireFrameState* state, const RationalPoint4D* point,           \
                                           const ColorRGB* color) {                                          \
        iPoint<Cursor, iClipMask>(state, point, color);                                                      \
    }

// The suffix is the pixel size in bits; iByteCursor takes that size in bytes, iPackedCursor in
// bits.
EI_WIREFRAME_LINE_GROUP(32, iByteCursor<4>)
EI_WIREFRAME_LINE_GROUP(24, iByteCursor<3>)
EI_WIREFRAME_LINE_GROUP(16, iByteCursor<2>)
EI_WIREFRAME_LINE_GROUP(8, iByteCursor<1>)
EI_WIREFRAME_LINE_GROUP(4, iPackedCursor<4>)
EI_WIREFRAME_LINE_GROUP(2, iPackedCursor<2>)
EI_WIREFRAME_LINE_GROUP(1, iPackedCursor<1>)
