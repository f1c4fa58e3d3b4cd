// The triangle families: one generic body each for shaded, plain textured,
// lit textured and cutout textured members. A member is a family with a pixel
// store (PixelStores.h) and a depth mode; the body chooses its depth loop and
// span path once per triangle, never per pixel.
#pragma once

#include "raster/sw/TexSampler.h"

// Depth loops. Bytes 0 is no depth at all; kRepeat is the textured per-pixel
// test, which from a span's second pixel on compares against the stored half
// repeated in both halves of a word.
template <int Bytes, bool Always = false, bool Repeat = false> struct AxSwDepthOp {
    static constexpr int kBytes = Bytes;
    static constexpr bool kAlways = Always;
    static constexpr bool kRepeat = Repeat;
    static bool Test(const uint8_t* zp, uint32_t z, bool first) {
        if constexpr (Bytes == 0 || kAlways) {
            return true;
        } else if constexpr (Bytes == 4) {
            return z < AxSwGet32(zp);
        } else {
            const uint32_t s = AxSwGet16(zp);
            if (kRepeat && !first)
                return z < s * 65537u;
            return (z >> 16) < s;
        }
    }
    static void Write(uint8_t* zp, uint32_t z) {
        if constexpr (Bytes == 4)
            AxSwPut32(zp, z);
        else if constexpr (Bytes == 2)
            AxSwPut16(zp, z >> 16);
    }
};
using AxSwNoDepth = AxSwDepthOp<0>;

// Calls fn(depth op) with the loop the context's depth buffer and depth state
// call for; a context without a buffer draws without depth.
template <bool kRepeat, class Fn> inline void AxSwWithDepth(const AxSwRaster& ras, bool useDepth, Fn&& fn) {
    if (!useDepth || !ras.HasDepth())
        return fn(AxSwNoDepth{});
    const bool always = ras.depthTest == kAxSwDepth_AlwaysPass;
    if (ras.depthBytes == 4)
        return always ? fn(AxSwDepthOp<4, true>{}) : fn(AxSwDepthOp<4, false, kRepeat>{});
    return always ? fn(AxSwDepthOp<2, true>{}) : fn(AxSwDepthOp<2, false, kRepeat>{});
}

inline double AxSwBiasedDepth(const AxSwRaster& ras, uint32_t flags) {
    if (!(flags & kAxSwTriangle_DepthBias))
        return kAxSwDepthBias;
    return ras.depthBytes == 4 ? kAxSwDepthBias4 : kAxSwDepthBias2;
}

// Walk state shared by every family: the addresses of a span's pixels and the
// ordered offset of the pixel under the cursor. The offset is fixed by the
// span's first pixel and flips with the column's parity at every step.
struct AxSwSpanCursor {
    uint8_t* p;
    uint8_t* zp;
    int32_t step;
    int32_t zstep;
    int32_t dither;
    int32_t ditherFlip;
};

template <int PixelBytes, class Depth>
[[gnu::always_inline]] inline AxSwSpanCursor AxSwStartSpan(const AxSwRaster& ras, const AxSwSpan& s) {
    AxSwSpanCursor c;
    c.p = ras.Row(s.y) + static_cast<int64_t>(s.x0) * PixelBytes;
    c.zp = Depth::kBytes ? ras.DepthAt(s.x0, s.y) : nullptr;
    c.step = s.dir * PixelBytes;
    c.zstep = s.dir * Depth::kBytes;
    c.dither = AxSwDither(s.x0, s.y, ras.palettised);
    c.ditherFlip = AxSwDither(1, 0, ras.palettised);
    return c;
}

template <class Depth> inline void AxSwAdvance(AxSwSpanCursor& c) {
    c.p += c.step;
    if constexpr (Depth::kBytes != 0)
        c.zp += c.zstep;
    c.dither ^= c.ditherFlip;
}

// Depth along the long edge, corrected to a span's first pixel.
struct AxSwDepthWalk {
    AxSwLinear z;
    uint32_t SpanStart(const AxSwSpan& s) const {
        return z.edge + static_cast<uint32_t>(static_cast<int32_t>(z.pixelStep) >> 5) * s.f +
               s.skip * z.pixelStep;
    }
};

// A member writes only a target whose pixels are as wide as its store's.
template <class Store> inline bool AxSwStoreFits(const AxSwRaster& ras) {
    return ras.pixels != nullptr && ras.pixelBytes == Store::kBytes && Store::Ready(ras);
}

// Whether the integer part of an 8.16 value that starts at v and adds step
// (wrapping at 32 bits) at each of a span's `count` pixels stays within 0 to
// top all along it. The ends are worked out in 64 bits: when neither leaves
// the 32-bit range nothing wraps, and the value moves one way only.
inline bool AxSwSpanWithin(uint32_t v, uint32_t step, int32_t count, int32_t top) {
    const int64_t first = static_cast<int32_t>(v);
    const int64_t last = first + int64_t{static_cast<int32_t>(step)} * (count - 1);
    const int64_t lo = std::min(first, last), hi = std::max(first, last);
    return lo >= 0 && hi < (int64_t{top} + 1) * 65536;
}

// ---- Gouraud-shaded triangles ----------------------------------------------

template <class Store, class Depth> struct AxSwShadedRows {
    const AxSwRaster& ras;
    Store store;
    AxSwLinear c[3];
    AxSwDepthWalk depth;

    AxSwShadedRows(const AxSwRaster& ras, const AxSwTriangle&, const AxSwLinear (&colour)[3],
                   const AxSwDepthWalk& depth)
        : ras(ras), store(ras), c{colour[0], colour[1], colour[2]}, depth(depth) {}

    void WalkRows(const AxSwTriangle& t) { AxSwScalar::WalkTriangle(ras, t, *this); }

    void SkipRows(uint32_t n) {
        for (auto& l : c)
            l.SkipRows(n);
        depth.z.SkipRows(n);
    }
    void NextRow() {
        for (auto& l : c)
            l.NextRow();
        depth.z.NextRow();
    }
    void Span(const AxSwSpan& s) {
        const uint32_t r = c[0].edge + s.skip * c[0].pixelStep;
        const uint32_t g = c[1].edge + s.skip * c[1].pixelStep;
        const uint32_t b = c[2].edge + s.skip * c[2].pixelStep;
        if constexpr (Store::kShadedSaturates) {
            // A span whose channels stay clear of both ends, offset included,
            // needs no saturation: its pixels are the plain packed channels.
            const int32_t top = 255 - AxSwDither(1, 0, ras.palettised);
            if (AxSwSpanWithin(r, c[0].pixelStep, s.count, top) &&
                AxSwSpanWithin(g, c[1].pixelStep, s.count, top) &&
                AxSwSpanWithin(b, c[2].pixelStep, s.count, top))
                return Walk<true>(s, r, g, b);
        }
        Walk<false>(s, r, g, b);
    }
    // The steps and the store are copied for the span: a pixel or depth write
    // may alias anything, and would otherwise make the loop reload them.
    template <bool kClear> void Walk(const AxSwSpan& s, uint32_t r, uint32_t g, uint32_t b) {
        const Store st = store;
        const uint32_t dr = c[0].pixelStep, dg = c[1].pixelStep, db = c[2].pixelStep, dz = depth.z.pixelStep;
        uint32_t z = depth.SpanStart(s);
        AxSwSpanCursor cur = AxSwStartSpan<Store::kBytes, Depth>(ras, s);
        for (int32_t i = 0; i < s.count; ++i) {
            if (Depth::Test(cur.zp, z, i == 0)) {
                Depth::Write(cur.zp, z);
                if constexpr (kClear)
                    st.Pack(cur.p, static_cast<uint32_t>(AxSwHigh(r) + cur.dither),
                            static_cast<uint32_t>(AxSwHigh(g) + cur.dither),
                            static_cast<uint32_t>(AxSwHigh(b) + cur.dither));
                else
                    st.Shaded(cur.p, r, g, b, cur.dither);
            }
            r += dr;
            g += dg;
            b += db;
            z += dz;
            AxSwAdvance<Depth>(cur);
        }
    }
};

// The red, green and blue values at T, M, B, in ch[0] to ch[2].
inline void AxSwColourValues(const AxSwTriangle& t, float (*ch)[3]) {
    const AxSwVertexIn* v[3] = {t.top, t.mid, t.bot};
    for (int i = 0; i < 3; ++i) {
        ch[0][i] = AxSwColourValue(v[i]->red);
        ch[1][i] = AxSwColourValue(v[i]->green);
        ch[2][i] = AxSwColourValue(v[i]->blue);
    }
}

inline void AxSwColourLinears(const AxSwTriangle& t, AxSwLinear (&c)[3]) {
    float ch[3][3];
    AxSwColourValues(t, ch);
    AxSwMakeLinears(t, ch, c);
}

inline void AxSwDepthValues(const AxSwRaster& ras, const AxSwTriangle& t, uint32_t flags, float (&z)[3]) {
    const double bias = AxSwBiasedDepth(ras, flags);
    z[0] = AxSwDepthValue(t.top->z, bias);
    z[1] = AxSwDepthValue(t.mid->z, bias);
    z[2] = AxSwDepthValue(t.bot->z, bias);
}

// The linears of a shaded triangle's red, green, blue and depth, side by
// side: the depth values are zero without depth.
inline void AxSwShadedLinears(const AxSwRaster& ras, const AxSwTriangle& t, uint32_t flags, bool useDepth,
                              AxSwLinear (&l)[4]) {
    float v[4][3] = {};
    AxSwColourValues(t, v);
    if (useDepth)
        AxSwDepthValues(ras, t, flags, v[3]);
    AxSwMakeLinears(t, v, l);
}

inline AxSwLinear AxSwDepthLinear(const AxSwRaster& ras, const AxSwTriangle& t, uint32_t flags) {
    float z[3];
    AxSwDepthValues(ras, t, flags, z);
    return AxSwMakeLinear(t, z[0], z[1], z[2]);
}

// The body of a shaded member: Store for its tested (and depth-free) loops,
// StoreAlways for the always-pass loop; Rows<Store, Depth op> walks its spans.
template <template <class, class> class Rows, class Store, class StoreAlways, bool kDepth>
[[gnu::always_inline]] inline void AxSwDrawShaded(const AxSwRaster& ras, const AxSwVertexIn& p0,
                                                  const AxSwVertexIn& p1, const AxSwVertexIn& p2,
                                                  uint32_t flags) {
    AxSwTriangle t;
    if (!AxSwStoreFits<Store>(ras) || !AxSwSetUpTriangle(p0, p1, p2, t))
        return;
    const bool useDepth = kDepth && ras.HasDepth();
    AxSwLinear l[4];
    AxSwShadedLinears(ras, t, flags, useDepth, l);
    const AxSwLinear c[3] = {l[0], l[1], l[2]};
    const AxSwDepthWalk depth{useDepth ? l[3] : AxSwLinear{}};
    AxSwWithDepth<false>(ras, useDepth, [&](auto op) {
        using Op = decltype(op);
        if constexpr (Op::kBytes != 0 && std::is_same_v<Op, AxSwDepthOp<Op::kBytes, true>>) {
            Rows<StoreAlways, Op>(ras, t, c, depth).WalkRows(t);
        } else {
            Rows<Store, Op>(ras, t, c, depth).WalkRows(t);
        }
    });
}

// ---- Textured triangles ------------------------------------------------------

enum class AxSwTexFamily { Plain, Lit, Cutout };

// Lighting and vertex colour of the lit and cutout families.
struct AxSwLightWalk {
    AxSwLinear d, h;
    AxSwLinear c[3];
};

inline void AxSwLightLinears(const AxSwRaster& ras, const AxSwTriangle& t, AxSwLightWalk& w) {
    const AxSwVertexIn* v[3] = {t.top, t.mid, t.bot};
    float dh[2][3];
    float(&d)[3] = dh[0];
    float(&h)[3] = dh[1];
    for (int i = 0; i < 3; ++i) {
        if (ras.textureMode & 1) {
            const double sum = static_cast<double>(v[i]->diffuseRed) + v[i]->diffuseGreen + v[i]->diffuseBlue;
            d[i] = AxSwRoundToFloat(std::min(sum, 6.0) * kAxSwDiffuseScale + kAxSwColourBias);
        } else {
            d[i] = kAxSwUnitDiffuse;
        }
        if (ras.textureMode & 2) {
            const double sum =
                static_cast<double>(v[i]->highlightRed) + v[i]->highlightGreen + v[i]->highlightBlue;
            h[i] = AxSwRoundToFloat(sum * kAxSwHighlightScale + kAxSwColourBias);
        } else {
            h[i] = kAxSwColourBias;
        }
    }
    AxSwLinear l[2];
    AxSwMakeLinears(t, dh, l);
    w.d = l[0];
    w.h = l[1];
}

// One lit channel: the texel scaled in 128ths and raised, saturated.
inline uint32_t AxSwLit(uint32_t d, uint32_t h, uint32_t t, int32_t o) {
    return AxSwSaturate(o + AxSwHigh(h) + ((AxSwHigh(d) * static_cast<int32_t>(t)) >> 7));
}

// The texel coordinates along a span, stepped as the sampler defines them:
// from the row's values carried to the first pixel's sample point, per pixel
// on the per-pixel path, per group of four with coordinates in between on the
// four-pixel path. Coordinates are in 1/32 texel.
struct AxSwSpanTexels {
    const AxSwTexSetup& tx;
    float S, R, Q;

    [[gnu::always_inline]] AxSwSpanTexels(const AxSwTexSetup& t, const AxSwSpan& s) : tx(t) {
        // A distance of 32 takes the table's last entry.
        const float tt = (static_cast<float>(std::min(s.f, 31u)) + 0.5f) / 128.0f;
        S = tx.S + 4.0f * tx.dS * tt;
        R = tx.R + 4.0f * tx.dR * tt;
        Q = tx.Q + 4.0f * tx.dQ * tt;
        if (s.skip) {
            const float skip = static_cast<float>(s.skip);
            S += skip * tx.dS;
            R += skip * tx.dR;
            Q += skip * tx.dQ;
        }
    }
    // Per-pixel path: the texel of the pixel at hand, and the step to the next.
    uint32_t Index() const {
        const float iq = 1.0f / Q;
        return tx.Index(AxSwTruncF(S * iq) >> 5, AxSwTruncF(R * iq) >> 5);
    }
    void Step() {
        S += tx.dS;
        R += tx.dR;
        Q += tx.dQ;
    }
    // Four-pixel path: the exact coordinates at a group's first pixel, and
    // the texels of the four pixels of the next group.
    struct Four {
        int32_t u0, v0;
    };
    Four StartFour() const {
        const float iq = 1.0f / Q;
        return {AxSwTruncF(S * iq), AxSwTruncF(R * iq)};
    }
    void StepFour() {
        S += 4.0f * tx.dS;
        R += 4.0f * tx.dR;
        Q += 4.0f * tx.dQ;
    }
    void NextFour(Four& at, uint32_t (&index)[4]) {
        StepFour();
        const float iq = 1.0f / Q;
        const int32_t u4 = AxSwTruncF(S * iq), v4 = AxSwTruncF(R * iq);
        int32_t col[4], row[4];
        AxSwFourPixelCoords(at.u0, u4, col);
        AxSwFourPixelCoords(at.v0, v4, row);
        for (int j = 0; j < 4; ++j)
            index[j] = tx.Index(col[j], row[j]);
        at = {u4, v4};
    }
};

template <class Store, class Depth, AxSwTexFamily Fam, int Kind, bool kFour> struct AxSwTexRows {
    static constexpr bool kLight = Fam != AxSwTexFamily::Plain;
    static constexpr bool kColour = Fam == AxSwTexFamily::Cutout;

    const AxSwRaster& ras;
    Store store;
    AxSwTexSetup tex;
    AxSwDepthWalk depth;
    AxSwLightWalk light;

    AxSwTexRows(const AxSwRaster& ras, const AxSwTriangle&, const AxSwTexSetup& tex,
                const AxSwDepthWalk& depth, const AxSwLightWalk& light)
        : ras(ras), store(ras), tex(tex), depth(depth), light(light) {}

    void WalkRows(const AxSwTriangle& t) { AxSwScalar::WalkTriangle(ras, t, *this); }
    // Draws a set-up triangle.
    static void Draw(const AxSwRaster& ras, const AxSwTriangle& t, const AxSwTexSetup& tex,
                     const AxSwDepthWalk& depth, const AxSwLightWalk& light) {
        AxSwTexRows(ras, t, tex, depth, light).WalkRows(t);
    }

    void SkipRows(uint32_t n) {
        tex.SkipRows(n);
        depth.z.SkipRows(n);
        if constexpr (kLight) {
            light.d.SkipRows(n);
            light.h.SkipRows(n);
        }
        if constexpr (kColour)
            for (auto& l : light.c)
                l.SkipRows(n);
    }
    void NextRow() { SkipRows(1); }

    // The values a pixel carries, and their steps along a span.
    struct Pixel {
        uint32_t z, d, h, c[3];
    };

    // Writes the pixel under the cursor for an opaque or transparent texel.
    static void Put(const Store& st, const AxSwSpanCursor& cur, const Pixel& px, bool opaque,
                    const AxSwTexel& t) {
        if (!opaque) {
            if constexpr (kColour)
                st.CutoutClear(cur.p, px.c[0], px.c[1], px.c[2], px.h, cur.dither);
            return;
        }
        if constexpr (kLight) {
            const int32_t o = (kFour && !Store::kLitOffsetInFour) ? 0 : cur.dither;
            st.Pack(cur.p, AxSwLit(px.d, px.h, t.r, o), AxSwLit(px.d, px.h, t.g, o),
                    AxSwLit(px.d, px.h, t.b, o));
        } else {
            st.template Plain<Kind, kFour>(cur.p, t, cur.dither);
        }
    }
    static void Step(Pixel& px, const Pixel& step) {
        px.z += step.z;
        if constexpr (kLight) {
            px.d += step.d;
            px.h += step.h;
        }
        if constexpr (kColour)
            for (int k = 0; k < 3; ++k)
                px.c[k] += step.c[k];
    }

    // The steps of a pixel's values along a span, and their values at its first pixel.
    Pixel Steps() const {
        Pixel step{};
        step.z = depth.z.pixelStep;
        if constexpr (kLight) {
            step.d = light.d.pixelStep;
            step.h = light.h.pixelStep;
        }
        if constexpr (kColour)
            for (int k = 0; k < 3; ++k)
                step.c[k] = light.c[k].pixelStep;
        return step;
    }
    Pixel First(const AxSwSpan& s, const Pixel& step) const {
        Pixel px{};
        px.z = depth.SpanStart(s);
        if constexpr (kLight) {
            px.d = light.d.edge + s.skip * step.d;
            px.h = light.h.edge + s.skip * step.h;
        }
        if constexpr (kColour)
            for (int k = 0; k < 3; ++k)
                px.c[k] = light.c[k].edge + s.skip * step.c[k];
        return px;
    }

    // The walk's values are copied for the span, as in the shaded family.
    void Span(const AxSwSpan& s) {
        const Store st = store;
        const AxSwTexSetup tx = tex;
        const Pixel step = Steps();
        Pixel px = First(s, step);
        AxSwSpanTexels coords(tx, s);
        AxSwSpanCursor cur = AxSwStartSpan<Store::kBytes, Depth>(ras, s);
        AxSwTexel texel;
        if constexpr (kFour) {
            AxSwSpanTexels::Four at = coords.StartFour();
            for (int32_t i = 0; i < s.count; i += 4) {
                uint32_t index[4];
                coords.NextFour(at, index);
                const int32_t n = std::min(4, s.count - i);
                for (int32_t j = 0; j < n; ++j) {
                    if (Depth::Test(cur.zp, px.z, i + j == 0)) {
                        if (AxSwFetch<Kind>(tx.texels, index[j], texel)) {
                            Depth::Write(cur.zp, px.z);
                            Put(st, cur, px, true, texel);
                        }
                    }
                    Step(px, step);
                    AxSwAdvance<Depth>(cur);
                }
            }
        } else {
            for (int32_t i = 0; i < s.count; ++i) {
                if (Depth::Test(cur.zp, px.z, i == 0)) {
                    Depth::Write(cur.zp, px.z);
                    const bool opaque = AxSwFetch<Kind>(tx.texels, coords.Index(), texel);
                    Put(st, cur, px, opaque, texel);
                }
                coords.Step();
                Step(px, step);
                AxSwAdvance<Depth>(cur);
            }
        }
    }
};

// The body of a textured member of family Fam with pixel store Store, with or
// without depth; Rows<Store, Depth op, Fam, texel kind, four-pixel path> walks
// its spans. kRepeatedHalf: the per-pixel path tests 2-byte depth against the
// stored half repeated in both halves of a word from a span's second pixel
// on; without it every pixel compares the high half of its depth.
template <template <class, class, AxSwTexFamily, int, bool> class Rows, class Store, AxSwTexFamily Fam,
          bool kDepth, bool kRepeatedHalf = true>
[[gnu::always_inline]] inline void AxSwDrawTextured(const AxSwRaster& ras, const AxSwVertexIn& p0,
                                                    const AxSwVertexIn& p1, const AxSwVertexIn& p2,
                                                    uint32_t flags) {
    AxSwTriangle t;
    if (!AxSwStoreFits<Store>(ras) || !AxSwSetUpTriangle(p0, p1, p2, t))
        return;
    AxSwTexSetup tex;
    if (!AxSwSetUpTexture(ras, t, tex))
        return;
    AxSwLightWalk light{};
    if constexpr (Fam != AxSwTexFamily::Plain)
        AxSwLightLinears(ras, t, light);
    if constexpr (Fam == AxSwTexFamily::Cutout)
        AxSwColourLinears(t, light.c);
    const bool useDepth = kDepth && ras.HasDepth();
    const AxSwDepthWalk depth{useDepth ? AxSwDepthLinear(ras, t, flags) : AxSwLinear{}};
    const bool wide = AxSwIsWideKind(tex.kind);
    const bool always = useDepth && ras.depthTest == kAxSwDepth_AlwaysPass;
    // The four-pixel path serves 16-bit texels, and 32-bit texels against
    // 4-byte depth; the cutout family and the always-pass state walk per pixel.
    const bool four = Fam != AxSwTexFamily::Cutout && !always && (!wide || (useDepth && ras.depthBytes == 4));

    // Only the depth loops that can meet the step are built: the same test
    // as `four` on what the loop and the kind say.
    auto run = [&]<int Kind, bool kFour>() {
        AxSwWithDepth<!kFour && kRepeatedHalf>(ras, useDepth, [&](auto op) {
            using Op = decltype(op);
            if constexpr (kFour == (Fam != AxSwTexFamily::Cutout && !Op::kAlways &&
                                    (!AxSwIsWideKind(Kind) || Op::kBytes == 4)))
                Rows<Store, Op, Fam, Kind, kFour>::Draw(ras, t, tex, depth, light);
        });
    };
    auto byKind = [&]<bool kFour>() {
        switch (tex.kind) {
        case kAxSwPixel_RGB555:
            return run.template operator()<kAxSwPixel_RGB555, kFour>();
        case kAxSwPixel_ARGB1555:
            return run.template operator()<kAxSwPixel_ARGB1555, kFour>();
        case kAxSwPixel_RGB32:
            return run.template operator()<kAxSwPixel_RGB32, kFour>();
        default:
            return run.template operator()<kAxSwPixel_ARGB32, kFour>();
        }
    };
    if (four) {
        if constexpr (Fam != AxSwTexFamily::Cutout)
            byKind.template operator()<true>();
    } else {
        byKind.template operator()<false>();
    }
}
