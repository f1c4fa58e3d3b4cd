// Per-format pixel stores of the triangle members. Each store knows how its
// format writes a shaded pixel (8.16 channels), a plain texel, lit channels
// and the vertex colour behind a transparent cutout texel; the families in
// TriangleFamilies.h do everything else. A store has:
//   kBytes, kLitOffsetInFour (whether lit channels get the ordered offset on
//   the four-pixel path), kShadedSaturates (whether Shaded is Pack of the
//   channels' integer parts plus d, each saturated at 0 and 255), a
//   constructor and Ready() from the drawing view,
//   Shaded(p, R, G, B, d), Plain<Kind, Four>(p, texel, d), Pack(p, r, g, b)
//   and CutoutClear(p, R, G, B, H, d); d is the pixel's ordered offset.
#pragma once

#include "raster/sw/AxSwRaster.h"

// A texel read from a level: its word and its 8-bit channels.
struct AxSwTexel {
    uint32_t raw;
    uint32_t r, g, b;
};

struct AxSwStore32 {
    static constexpr int kBytes = 4;
    static constexpr bool kLitOffsetInFour = false;
    static constexpr bool kShadedSaturates = false;
    explicit AxSwStore32(const AxSwRaster&) {}
    static bool Ready(const AxSwRaster&) { return true; }

    void Shaded(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, int32_t) const {
        AxSwPut32(p, 0xFF000000u | (r & 0xFFFF0000u) | ((g & 0x00FF0000u) >> 8) |
                         static_cast<uint32_t>(static_cast<int32_t>(b) >> 16));
    }
    template <int Kind, bool Four> void Plain(uint8_t* p, const AxSwTexel& t, int32_t) const {
        if constexpr (Four && Kind == kAxSwPixel_RGB32)
            AxSwPut32(p, t.raw | 0xFF000000u);
        else if constexpr (Four && Kind == kAxSwPixel_ARGB32)
            AxSwPut32(p, t.raw);
        else
            AxSwPack32(p, t.r, t.g, t.b);
    }
    void Pack(uint8_t* p, uint32_t r, uint32_t g, uint32_t b) const { AxSwPack32(p, r, g, b); }
    void CutoutClear(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, uint32_t, int32_t) const {
        Shaded(p, r, g, b, 0);
    }
};

struct AxSwStore24 {
    static constexpr int kBytes = 3;
    static constexpr bool kLitOffsetInFour = false;
    static constexpr bool kShadedSaturates = false;
    explicit AxSwStore24(const AxSwRaster&) {}
    static bool Ready(const AxSwRaster&) { return true; }

    void Shaded(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, int32_t) const {
        AxSwPack24(p, static_cast<uint32_t>(AxSwHigh(r)), static_cast<uint32_t>(AxSwHigh(g)),
                   static_cast<uint32_t>(AxSwHigh(b)));
    }
    template <int, bool> void Plain(uint8_t* p, const AxSwTexel& t, int32_t) const {
        AxSwPack24(p, t.r, t.g, t.b);
    }
    void Pack(uint8_t* p, uint32_t r, uint32_t g, uint32_t b) const { AxSwPack24(p, r, g, b); }
    void CutoutClear(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, uint32_t, int32_t) const {
        Shaded(p, r, g, b, 0);
    }
};

// 8-bit indexed targets: channels dithered, saturated, cut to a colour cell
// of the inverse colour map.
struct AxSwStore8 {
    static constexpr int kBytes = 1;
    static constexpr bool kLitOffsetInFour = true;
    static constexpr bool kShadedSaturates = true;
    const uint8_t* map;
    explicit AxSwStore8(const AxSwRaster& ras) : map(ras.inverseMap) {}
    static bool Ready(const AxSwRaster& ras) { return ras.inverseMap != nullptr; }

    void Cell(uint8_t* p, uint32_t r, uint32_t g, uint32_t b) const { *p = AxSwInverse(map, r, g, b); }
    void Shaded(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, int32_t d) const {
        Cell(p, AxSwSaturate(AxSwHigh(r) + d), AxSwSaturate(AxSwHigh(g) + d), AxSwSaturate(AxSwHigh(b) + d));
    }
    template <int, bool Four> void Plain(uint8_t* p, const AxSwTexel& t, int32_t d) const {
        if constexpr (Four)
            Cell(p, AxSwSaturate(static_cast<int32_t>(t.r) + d), AxSwSaturate(static_cast<int32_t>(t.g) + d),
                 AxSwSaturate(static_cast<int32_t>(t.b) + d));
        else
            Cell(p, t.r, t.g, t.b);
    }
    void Pack(uint8_t* p, uint32_t r, uint32_t g, uint32_t b) const { Cell(p, r, g, b); }
    void CutoutClear(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, uint32_t h, int32_t d) const {
        const int32_t lift = d + AxSwHigh(h);
        Cell(p, AxSwSaturate(lift + AxSwHigh(r)), AxSwSaturate(lift + AxSwHigh(g)),
             AxSwSaturate(lift + AxSwHigh(b)));
    }
};

// The undithered 8-bit shaded store: the top four bits of each channel.
struct AxSwStore8Nd : AxSwStore8 {
    static constexpr bool kShadedSaturates = false;
    using AxSwStore8::AxSwStore8;
    void Shaded(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, int32_t) const {
        *p = map[1024 + (((r >> 20) & 15) << 8 | ((g >> 20) & 15) << 4 | ((b >> 20) & 15))];
    }
};
