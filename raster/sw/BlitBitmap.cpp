// Bitmap drawing: one bitmap pixel to one target pixel at a vertex, cut to
// the draw area, with the vertex depth and, for 1-bit masks, its colour.
#include "raster/sw/AxSwDrawRoutines.h"
#include "raster/sw/TriangleFamilies.h"

namespace {

// Draws a bitmap by clipping its rectangle once and then copying pixel by pixel without further
// bounds checks. Each source pixel is read into an iSource, which says whether it is drawn and
// carries both its 8-bit channels and its original word. Drawn pixels pass the depth test, write
// depth and are then packed for the target. The word is kept beside the channels so that 16-bit
// sources and mask colours can reach some targets without a detour through 8 bits.
struct iSource {
    bool drawn;
    uint32_t r, g, b; // 8-bit channels
    uint32_t word;    // the 16- or 32-bit source word, or the mask colour
};

// The target pixel of a source pixel, by the target's size and layout.
void iPut(const AxSwRaster& ras, uint8_t* p, int32_t kind, const iSource& s) {
    const bool wide = kind == kAxSwPixel_RGB32 || kind == kAxSwPixel_ARGB32;
    const bool mask = kind == kAxSwPixel_Mask1;
    switch (ras.pixelBytes) {
    case 4:
        // A mask colour keeps the vertex alpha in its top byte; other sources are written with
        // alpha 255.
        AxSwPut32(p, mask ? s.word : 0xFF000000u | s.r << 16 | s.g << 8 | s.b);
        break;
    case 3:
        AxSwPack24(p, s.r, s.g, s.b);
        break;
    case 2:
        if (ras.pixelType == kAxSwPixel_RGB565) {
            if (!mask && !wide) {
                // Green grows from five bits to six by repeating its top bit at the bottom, so 31
                // becomes 63 and 16 becomes 33, and full green stays full.
                const uint32_t g5 = (s.word >> 5) & 31;
                AxSwPut16(p, ((s.word >> 10) & 31) << 11 | (g5 << 1 | g5 >> 4) << 5 | (s.word & 31));
            } else {
                AxSwPut16(p, (s.r >> 3) << 11 | (s.g >> 2) << 5 | (s.b >> 3));
            }
        } else if (mask) {
            // The target's top bit is the top bit of the mask's alpha byte: alpha 0.5 gives 127
            // and clears it, 0.6 gives 153 and sets it.
            AxSwPut16(p, (s.word >> 31) << 15 | (s.r >> 3) << 10 | (s.g >> 3) << 5 | (s.b >> 3));
        } else if (!wide) {
            AxSwPut16(p, s.word | 0x8000u);
        } else {
            AxSwPut16(p, 0x8000u | (s.r >> 3) << 10 | (s.g >> 3) << 5 | (s.b >> 3));
        }
        break;
    case 1:
        *p = AxSwInverse(ras.inverseMap, s.r, s.g, s.b);
        break;
    default:
        break;
    }
}

iSource iRead(int32_t kind, const uint8_t* row, int64_t col, uint32_t maskWord) {
    iSource s{};
    switch (kind) {
    case kAxSwPixel_Mask1:
        // Mask bits run from the high end of each byte: column 10 is bit 5 of byte 1.
        s.drawn = (row[col >> 3] >> (7 - (col & 7))) & 1;
        s.word = maskWord;
        s.r = (maskWord >> 16) & 255, s.g = (maskWord >> 8) & 255, s.b = maskWord & 255;
        break;
    case kAxSwPixel_RGB555:
    case kAxSwPixel_ARGB1555: {
        s.word = AxSwGet16(row + col * 2);
        s.drawn = kind == kAxSwPixel_RGB555 || (s.word & 0x8000u);
        s.r = AxSwWiden5((s.word >> 10) & 31), s.g = AxSwWiden5((s.word >> 5) & 31),
        s.b = AxSwWiden5(s.word & 31);
        break;
    }
    // Only the two 32-bit kinds get here, because the caller rejects kinds outside 0 to 4.
    default: {
        s.word = AxSwGet32(row + col * 4);
        // Alpha is a switch, not a blend: 128 or more draws the pixel, anything less skips it.
        s.drawn = kind == kAxSwPixel_RGB32 || (s.word & 0x80000000u);
        s.r = (s.word >> 16) & 255, s.g = (s.word >> 8) & 255, s.b = s.word & 255;
        break;
    }
    }
    return s;
}

// An 8-bit target's cell of a 16-bit source keeps the top four of its five bits.
iSource iForCell(const AxSwRaster& ras, int32_t kind, iSource s) {
    if (ras.pixelBytes == 1 && (kind == kAxSwPixel_RGB555 || kind == kAxSwPixel_ARGB1555)) {
        s.r = ((s.word >> 10) & 31) << 3;
        s.g = ((s.word >> 5) & 31) << 3;
        s.b = (s.word & 31) << 3;
    }
    return s;
}

template <class Depth>
void iBlitRows(const AxSwRaster& ras, const AxSwImageView& img, int32_t kind, int64_t srcX, int64_t srcY,
               int64_t dstX, int64_t dstY, int64_t w, int64_t h, uint32_t z, uint32_t maskWord) {
    // The rectangle must already lie inside both the image and the draw area.
    for (int64_t j = 0; j < h; ++j) {
        const uint8_t* src = img.pixels + (srcY + j) * img.rowBytes;
        uint8_t* dst = ras.Row(dstY + j);
        for (int64_t i = 0; i < w; ++i) {
            const iSource s = iRead(kind, src, srcX + i, maskWord);
            // Skipped before the depth step, so transparent pixels leave the depth buffer
            // unchanged.
            if (!s.drawn)
                continue;
            uint8_t* zp = Depth::kBytes ? ras.DepthAt(dstX + i, dstY + j) : nullptr;
            if (!Depth::Test(zp, z, false))
                continue;
            Depth::Write(zp, z);
            iPut(ras, dst + (dstX + i) * ras.pixelBytes, kind, iForCell(ras, kind, s));
        }
    }
}

uint32_t iMaskChannel(float c) {
    // The factor stays just under 256, so 1.0 gives 255 without a clamp. Inputs are expected in 0
    // to 1; a larger result would spill into the next channel when the mask word is assembled.
    return AxSwTruncU(c * 255.99);
}

} // namespace

void AxSwRasterBlitBitmap(const AxSwRaster& ras, const AxSwVertexIn& at, const AxSwBitmapView& bitmap) {
    const int32_t kind = bitmap.pixelType;
    const AxSwImageView& img = bitmap.image;
    if (kind < kAxSwPixel_Mask1 || kind > kAxSwPixel_ARGB32 || img.pixels == nullptr || img.width < 1 ||
        img.height < 1 || img.rowBytes < 1)
        return;
    if (ras.pixelBytes < 1 || ras.pixelBytes > 4 || (ras.pixelBytes == 1 && ras.inverseMap == nullptr))
        return;
    // Written so that not-a-number fails too. Past this test the truncated position fits 32 bits.
    if (!(at.x > -2147483648.0f && at.x < 2147483648.0f && at.y > -2147483648.0f && at.y < 2147483648.0f))
        return;
    // Truncation is toward zero, so x = -0.5 lands in column 0. The 64-bit type keeps px + w from
    // overflowing near the 32-bit limits.
    const int64_t px = AxSwTrunc(at.x), py = AxSwTrunc(at.y);
    const uint32_t z = AxSwTruncU(AxSwDepthValue(at.z, kAxSwDepthBias));
    const uint32_t maskWord = iMaskChannel(at.alpha) << 24 | iMaskChannel(at.red) << 16 |
                              iMaskChannel(at.green) << 8 | iMaskChannel(at.blue);

    int64_t w = img.width, h = img.height;
    // The far edges are cut before the near ones, while px and py still match the uncut size. A
    // 300-wide image at -50 on a 100-wide target first gets w = 150, then w = 100 with srcX = 50.
    // In the other order the width would end at 150 and run past the row.
    if (py + h > ras.height)
        h = ras.height - py;
    if (px + w > ras.width)
        w = ras.width - px;
    int64_t srcY = 0, srcX = 0, dstY = py, dstX = px;
    if (py < 0) {
        h += py;
        srcY = -py;
        dstY = 0;
    }
    if (px < 0) {
        w += px;
        srcX = -px;
        dstX = 0;
    }
    // Also catches a bitmap wholly outside the area, whose size has gone to zero or below.
    if (w <= 0 || h <= 0)
        return;
    const bool useDepth = ras.depthTest != 0 && ras.HasDepth();
    AxSwWithDepth<true>(ras, useDepth, [&](auto op) {
        iBlitRows<decltype(op)>(ras, img, kind, srcX, srcY, dstX, dstY, w, h, z, maskWord);
    });
}
