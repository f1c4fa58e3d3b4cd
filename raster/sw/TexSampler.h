// The texture sampler of the textured triangle members: per-triangle set-up
// (coordinate inset, gradients, mip level, texel scales, row values), texel
// addressing and the texel kinds.
#pragma once

#include <bit>
#include <cmath>

#include "raster/sw/PixelStores.h"
#include "raster/sw/TriangleSetup.h"

struct AxSwTexSetup {
    const uint8_t* texels = nullptr;
    int32_t lw = 0, lh = 0;
    uint32_t wmask = 0, hmask = 0;
    int32_t kind = 0;
    float dS = 0, dR = 0, dQ = 0;
    float S = 0, R = 0, Q = 0;
    float rowS = 0, rowR = 0, rowQ = 0;

    void SkipRows(uint32_t n) {
        S += static_cast<float>(n) * rowS;
        R += static_cast<float>(n) * rowR;
        Q += static_cast<float>(n) * rowQ;
    }
    void NextRow() {
        S += rowS;
        R += rowR;
        Q += rowQ;
    }
    uint32_t Index(int32_t col, int32_t row) const {
        return ((static_cast<uint32_t>(row) & hmask) << lw) + (static_cast<uint32_t>(col) & wmask);
    }
};

constexpr bool AxSwIsWideKind(int kind) {
    return kind == kAxSwPixel_RGB32 || kind == kAxSwPixel_ARGB32;
}

// Reads texel `index` of a level of kind Kind; false when it is transparent.
template <int Kind> inline bool AxSwFetch(const uint8_t* texels, uint32_t index, AxSwTexel& t) {
    if constexpr (AxSwIsWideKind(Kind)) {
        t.raw = AxSwGet32(texels + static_cast<size_t>(index) * 4);
        t.r = (t.raw >> 16) & 255;
        t.g = (t.raw >> 8) & 255;
        t.b = t.raw & 255;
        return Kind == kAxSwPixel_RGB32 || (t.raw & 0x80000000u) != 0;
    } else {
        t.raw = AxSwGet16(texels + static_cast<size_t>(index) * 2);
        t.r = AxSwWiden5((t.raw >> 10) & 31);
        t.g = AxSwWiden5((t.raw >> 5) & 31);
        t.b = AxSwWiden5(t.raw & 31);
        return Kind == kAxSwPixel_RGB555 || (t.raw & 0x8000u) != 0;
    }
}

// Texel coordinates of a group of four pixels from the exact coordinates (in
// 1/32 texel) at its first pixel and at the next group's: linear in between.
inline void AxSwFourPixelCoords(int32_t c0, int32_t c4, int32_t (&out)[4]) {
    auto sum = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    };
    const int32_t mid = sum(c0, c4) >> 1;
    out[0] = c0 >> 5;
    out[1] = sum(c0, mid) >> 6;
    out[2] = mid >> 5;
    out[3] = sum(c4, mid) >> 6;
}

// 2^n for 0 <= n <= 127, built from its exponent bits: the library call
// would cost more than the rest of a small triangle's texture set-up.
inline float AxSwPowerOfTwo(int32_t n) {
    return std::bit_cast<float>(static_cast<uint32_t>(127 + n) << 23);
}

// The biased exponent of a single-precision value's pattern.
inline int32_t AxSwExponent(float v) {
    return static_cast<int32_t>(std::bit_cast<uint32_t>(v) >> 23);
}

// Texture set-up of one triangle. False when there is nothing to sample: no
// texture, a pixel type without a texel kind, or a level whose description
// does not hold the texels the sampler would address.
inline bool AxSwSetUpTexture(const AxSwRaster& ras, const AxSwTriangle& t, AxSwTexSetup& x) {
    const AxSwTexView* tex = ras.texture;
    if (tex == nullptr || tex->level == nullptr || tex->levelCount < 1)
        return false;
    if (tex->pixelType < kAxSwPixel_RGB555 || tex->pixelType > kAxSwPixel_ARGB32)
        return false;
    x.kind = tex->pixelType;

    const AxSwVertexIn* v[3] = {t.top, t.mid, t.bot};
    float s[3], r[3], q[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = v[i]->uDivW;
        r[i] = v[i]->vDivW;
        q[i] = v[i]->wInverse;
        if (ras.textureMode & 8) {
            s[i] = 0.9998f * s[i] + 0.0001f * q[i];
            r[i] = 0.9998f * r[i] + 0.0001f * q[i];
        }
        r[i] = -r[i];
    }
    const float inv = t.inv;
    auto rowStep = [&](const float* a) { return inv * (a[0] * t.dyMB + a[1] * t.dyBT - a[2] * t.dyMT); };
    const float ds = rowStep(s), dr = rowStep(r), dq = rowStep(q);

    int32_t level = 0;
    if (tex->flags & 2) {
        auto colStep = [&](const float* a) { return inv * (a[0] * t.dxBM - a[1] * t.dxBT + a[2] * t.dxMT); };
        const float gs = colStep(s), gr = colStep(r);
        const float k = 4.5f / (q[0] + q[1] + q[2]);
        const float su = std::max(std::fabs(ds), std::fabs(gs)) * k;
        const float sv = std::max(std::fabs(dr), std::fabs(gr)) * k;
        const int64_t lu = int64_t{AxSwExponent(su)} - 127 + tex->log2Width;
        const int64_t lv = int64_t{AxSwExponent(sv)} - 127 + tex->log2Height;
        level = static_cast<int32_t>(std::clamp<int64_t>(std::max(lu, lv), 0, tex->levelCount - 1));
    }
    x.lw = std::max(tex->log2Width - level, 0);
    x.lh = std::max(tex->log2Height - level, 0);
    if (x.lw + x.lh > 30)
        return false;
    const AxSwImageView img = tex->level(tex->record, level);
    const int64_t texelBytes = AxSwIsWideKind(x.kind) ? 4 : 2;
    if (img.pixels == nullptr || img.height < 1 || img.rowBytes < 1 ||
        (int64_t{1} << (x.lw + x.lh)) * texelBytes > int64_t{img.rowBytes} * img.height)
        return false;
    x.texels = img.pixels;
    x.wmask = (1u << x.lw) - 1;
    x.hmask = (1u << x.lh) - 1;

    const float su = AxSwPowerOfTwo(x.lw + 5), sv = AxSwPowerOfTwo(x.lh + 5);
    x.dS = su * ds;
    x.dR = sv * dr;
    x.dQ = dq;
    const float invHeight = 1.0f / t.dyBT;
    const float slopeS = (s[2] - s[0]) * invHeight, slopeR = (r[2] - r[0]) * invHeight,
                slopeQ = (q[2] - q[0]) * invHeight;
    x.S = su * (s[0] + t.fracT * slopeS);
    x.R = sv * (r[0] + t.fracT * slopeR);
    x.Q = q[0] + t.fracT * slopeQ;
    x.rowS = su * slopeS;
    x.rowR = sv * slopeR;
    x.rowQ = slopeQ;
    return true;
}
