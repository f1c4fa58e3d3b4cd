// Box-filter resampling of texture images. Destination texel (x, y) covers
// the source columns floor(x step) to floor((x + 1) step) and the rows alike,
// both ends included, so neighbouring boxes share their edge texels; step is
// (source size - 1) / destination size in 16.16 fixed point. Each channel is
// averaged over its box with truncation.
#include "irplugin/IRTextureCache.h"

#include <cstring>

namespace {

// A texel layout: its size and where its channels sit.
struct iLayout {
    TVxUns32 bytes;
    TVxUns32 channels;
    TVxUns32 shift[4];
    TVxUns32 mask[4];
};

constexpr iLayout kiARGB32 = {4, 4, {24, 16, 8, 0}, {0xFF, 0xFF, 0xFF, 0xFF}};
constexpr iLayout kiRGB32 = {4, 3, {16, 8, 0, 0}, {0xFF, 0xFF, 0xFF, 0}};
constexpr iLayout kiARGB16 = {2, 4, {15, 10, 5, 0}, {0x1, 0x1F, 0x1F, 0x1F}};
constexpr iLayout kiRGB16 = {2, 3, {10, 5, 0, 0}, {0x1F, 0x1F, 0x1F, 0}};

template <const iLayout& L> TVxUns32 iLoad(const unsigned char* p) {
    if constexpr (L.bytes == 4) {
        TVxUns32 v;
        memcpy(&v, p, 4);
        return v;
    } else {
        TVxUns16 v;
        memcpy(&v, p, 2);
        return v;
    }
}

template <const iLayout& L> void iStore(unsigned char* p, TVxUns32 v) {
    if constexpr (L.bytes == 4) {
        memcpy(p, &v, 4);
    } else {
        const auto half = static_cast<TVxUns16>(v);
        memcpy(p, &half, 2);
    }
}

// The box of destination index i: first and last source index.
struct iSpan {
    TVxUns32 first;
    TVxUns32 last;
};
iSpan iBox(TVxUns32 i, uint64_t step) {
    return {static_cast<TVxUns32>((i * step) >> 16), static_cast<TVxUns32>(((i + uint64_t{1}) * step) >> 16)};
}

template <const iLayout& L>
void iResample(TVxUns32 sourceWidth, TVxUns32 sourceHeight, TVxUns32 sourceRowBytes, const void* source,
               TVxUns32 destinationWidth, TVxUns32 destinationHeight, TVxUns32 destinationRowBytes,
               void* destination) {
    if (destinationWidth == 0 || destinationHeight == 0 || sourceWidth == 0 || sourceHeight == 0) {
        return;
    }
    // 64-bit steps and sums: a channel sum over any box fits.
    const uint64_t stepX = (uint64_t{sourceWidth - 1} << 16) / destinationWidth;
    const uint64_t stepY = (uint64_t{sourceHeight - 1} << 16) / destinationHeight;
    const auto* from = static_cast<const unsigned char*>(source);
    auto* to = static_cast<unsigned char*>(destination);
    for (TVxUns32 y = 0; y < destinationHeight; ++y) {
        const iSpan rows = iBox(y, stepY);
        unsigned char* out = to + size_t{y} * destinationRowBytes;
        for (TVxUns32 x = 0; x < destinationWidth; ++x) {
            const iSpan columns = iBox(x, stepX);
            uint64_t sums[4] = {0, 0, 0, 0};
            for (TVxUns32 row = rows.first; row <= rows.last; ++row) {
                const unsigned char* line = from + size_t{row} * sourceRowBytes;
                for (TVxUns32 column = columns.first; column <= columns.last; ++column) {
                    const TVxUns32 texel = iLoad<L>(line + size_t{column} * L.bytes);
                    for (TVxUns32 c = 0; c < L.channels; ++c) {
                        sums[c] += (texel >> L.shift[c]) & L.mask[c];
                    }
                }
            }
            const uint64_t count = uint64_t{columns.last - columns.first + 1} * (rows.last - rows.first + 1);
            TVxUns32 texel = 0;
            for (TVxUns32 c = 0; c < L.channels; ++c) {
                texel |= static_cast<TVxUns32>(sums[c] / count) << L.shift[c];
            }
            iStore<L>(out + size_t{x} * L.bytes, texel);
        }
    }
}

} // namespace

void IRTexel_ResampleARGB32(TVxUns32 sw, TVxUns32 sh, TVxUns32 srb, const void* s, TVxUns32 dw, TVxUns32 dh,
                            TVxUns32 drb, void* d) {
    iResample<kiARGB32>(sw, sh, srb, s, dw, dh, drb, d);
}

void IRTexel_ResampleRGB32(TVxUns32 sw, TVxUns32 sh, TVxUns32 srb, const void* s, TVxUns32 dw, TVxUns32 dh,
                           TVxUns32 drb, void* d) {
    iResample<kiRGB32>(sw, sh, srb, s, dw, dh, drb, d);
}

void IRTexel_ResampleARGB16(TVxUns32 sw, TVxUns32 sh, TVxUns32 srb, const void* s, TVxUns32 dw, TVxUns32 dh,
                            TVxUns32 drb, void* d) {
    iResample<kiARGB16>(sw, sh, srb, s, dw, dh, drb, d);
}

void IRTexel_ResampleRGB16(TVxUns32 sw, TVxUns32 sh, TVxUns32 srb, const void* s, TVxUns32 dw, TVxUns32 dh,
                           TVxUns32 drb, void* d) {
    iResample<kiRGB16>(sw, sh, srb, s, dw, dh, drb, d);
}
