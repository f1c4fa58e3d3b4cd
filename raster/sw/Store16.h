// Pixel stores of the 16-bit triangle members, 5-5-5 (top bit always set)
// and 5-6-5, dithered and undithered. They fill the store contract of
// PixelStores.h, so the shaded, plain, lit and cutout families draw 16-bit
// pixels with the same bodies as every other format.
#pragma once

#include "raster/sw/TexSampler.h"

// A pixel is written as a 16-bit word, not as bytes: the compiler then knows
// that the store leaves the walk's own values alone and keeps them in
// registers. aligned(1) keeps a buffer at an odd address legal.
typedef uint16_t AxSwPixel16 __attribute__((aligned(1)));
inline void AxSwPut16Pixel(uint8_t* p, uint32_t v) {
    *reinterpret_cast<AxSwPixel16*>(p) = static_cast<uint16_t>(v);
}

// One 16-bit layout: where the channels go, and how a 16-bit texel becomes
// a pixel by shifts and masks alone.
struct AxSwLayout555 {
    static uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) {
        return 0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    }
    static uint32_t FromTexel16(uint32_t t) { return t | 0x8000u; }
    // The top bits of 8.16 channels: each channel's bits 19 to 23.
    static uint32_t PackFixed(uint32_t r, uint32_t g, uint32_t b) {
        return 0x8000u | ((r >> 19) & 31) << 10 | ((g >> 19) & 31) << 5 | ((b >> 19) & 31);
    }
};

struct AxSwLayout565 {
    static uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) {
        return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    }
    // Red and green move up a bit; the texel's top green bit doubles as the lowest.
    static uint32_t FromTexel16(uint32_t t) {
        return ((t & 0x7FE0u) << 1) | ((t >> 4) & 0x20u) | (t & 0x1Fu);
    }
    static uint32_t PackFixed(uint32_t r, uint32_t g, uint32_t b) {
        return ((r >> 19) & 31) << 11 | ((g >> 18) & 63) << 5 | ((b >> 19) & 31);
    }
};

// kDither: the shaded pixels, the 32-bit texels of the four-pixel path and
// the lit channels of the four-pixel path take the ordered offset. The
// per-pixel path dithers lit and cutout channels in either form and never
// dithers a plain texel.
template <class L, bool Dither> struct AxSwStore16 {
    using Layout = L;
    static constexpr bool kDither = Dither;
    static constexpr int kBytes = 2;
    static constexpr bool kLitOffsetInFour = kDither;
    static constexpr bool kShadedSaturates = kDither;
    explicit AxSwStore16(const AxSwRaster&) {}
    static bool Ready(const AxSwRaster&) { return true; }

    // Channel plus offset, saturated at 0 and 255 as the clamp table does.
    static void Dithered(uint8_t* p, int32_t r, int32_t g, int32_t b, int32_t d) {
        AxSwPut16Pixel(p, Layout::Pack(AxSwSaturate(r + d), AxSwSaturate(g + d), AxSwSaturate(b + d)));
    }

    void Shaded(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, int32_t d) const {
        if constexpr (kDither)
            Dithered(p, AxSwHigh(r), AxSwHigh(g), AxSwHigh(b), d);
        else
            AxSwPut16Pixel(p, Layout::PackFixed(r, g, b));
    }
    template <int Kind, bool Four> void Plain(uint8_t* p, const AxSwTexel& t, int32_t d) const {
        if constexpr (Four && !AxSwIsWideKind(Kind))
            AxSwPut16Pixel(p, Layout::FromTexel16(t.raw));
        else if constexpr (Four && kDither)
            Dithered(p, static_cast<int32_t>(t.r), static_cast<int32_t>(t.g), static_cast<int32_t>(t.b), d);
        else
            AxSwPut16Pixel(p, Layout::Pack(t.r, t.g, t.b));
    }
    // Lit channels arrive saturated, the offset already added where it applies.
    void Pack(uint8_t* p, uint32_t r, uint32_t g, uint32_t b) const {
        AxSwPut16Pixel(p, Layout::Pack(r, g, b));
    }
    // Behind a transparent cutout texel: the vertex colour raised by the
    // highlight and the offset.
    void CutoutClear(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, uint32_t h, int32_t d) const {
        const int32_t lift = AxSwHigh(h);
        Dithered(p, AxSwHigh(r) + lift, AxSwHigh(g) + lift, AxSwHigh(b) + lift, d);
    }
};

using AxSwStore555 = AxSwStore16<AxSwLayout555, true>;
using AxSwStore555Nd = AxSwStore16<AxSwLayout555, false>;
using AxSwStore565 = AxSwStore16<AxSwLayout565, true>;
using AxSwStore565Nd = AxSwStore16<AxSwLayout565, false>;
