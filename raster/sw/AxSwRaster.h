// The software engine's drawing view of one context: the draw buffer, the
// depth buffer and the states its point, line, bitmap and triangle routines
// read, with the number helpers and pixel packers they share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE__) && defined(__x86_64__)
#include <xmmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

// One vertex as the routines read it: the 16 floats of a textured vertex, of
// which a shaded vertex supplies the first eight.
struct AxSwVertexIn {
    float x, y, z, wInverse;
    float red, green, blue, alpha;
    float uDivW, vDivW;
    float diffuseRed, diffuseGreen, diffuseBlue;
    float highlightRed, highlightGreen, highlightBlue;
};
static_assert(sizeof(AxSwVertexIn) == 64);

// One texture level as the sampler sees it.
struct AxSwImageView {
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    const uint8_t* pixels;
};

// The current texture: its header words and a way to reach level k, asked
// once per triangle.
struct AxSwTexView {
    uint32_t flags;
    int32_t log2Width;
    int32_t log2Height;
    int32_t levelCount;
    int32_t pixelType;
    const void* record;
    AxSwImageView (*level)(const void* record, int32_t k);
};

// A bitmap as the blit reads it: its pixel type and direct-colour image.
struct AxSwBitmapView {
    int32_t pixelType;
    AxSwImageView image;
};

struct AxSwRaster {
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pixelBytes = 0;
    int32_t pixelType = 0;
    uint8_t* depthBuffer = nullptr;
    int32_t depthBytes = 0;
    uint32_t depthTest = 0;
    uint32_t textureMode = 0;
    const AxSwTexView* texture = nullptr;
    int32_t palettised = 0;
    const uint8_t* inverseMap = nullptr; // 256 palette words, then 4096 cells

    bool HasDepth() const { return depthBuffer != nullptr && (depthBytes == 2 || depthBytes == 4); }
    uint8_t* Row(int64_t y) const { return pixels + y * rowBytes; }
    uint8_t* DepthAt(int64_t x, int64_t y) const {
        return depthBuffer + (y * width + x) * (depthBytes == 4 ? 4 : 2);
    }
};

constexpr uint32_t kAxSwTriangle_DepthBias = 0x1;
constexpr uint32_t kAxSwDepth_AlwaysPass = 7;

constexpr int32_t kAxSwPixel_Mask1 = 0;
constexpr int32_t kAxSwPixel_RGB555 = 1;
constexpr int32_t kAxSwPixel_ARGB1555 = 2;
constexpr int32_t kAxSwPixel_RGB32 = 3;
constexpr int32_t kAxSwPixel_ARGB32 = 4;
constexpr int32_t kAxSwPixel_Indexed8 = 6;
constexpr int32_t kAxSwPixel_RGB565 = 7;
constexpr int32_t kAxSwPixel_RGB24 = 8;

// Conversion toward zero to 64 bits, as a two's-complement pattern. A value
// that has no 64-bit integer (not a number, infinite, huge) gives 0, as the
// processor's integer-indefinite result does in its low half.
inline uint64_t AxSwTrunc64(double v) {
    if (!(v > -9.2e18 && v < 9.2e18))
        return 0;
    return static_cast<uint64_t>(static_cast<int64_t>(v));
}
// The same with the low 32 bits kept.
inline uint32_t AxSwTruncU(double v) {
    return static_cast<uint32_t>(AxSwTrunc64(v));
}
inline int32_t AxSwTrunc(double v) {
    return static_cast<int32_t>(AxSwTruncU(v));
}
// AxSwTrunc of a single-precision value in one conversion: a float beyond
// the range AxSwTrunc64 converts is a multiple of 2^39 or has no 64-bit
// integer, and either way the low 32 bits of the processor's conversion are
// 0, as AxSwTrunc gives.
inline int32_t AxSwTruncF(float v) {
#if defined(__SSE__) && defined(__x86_64__)
    return static_cast<int32_t>(_mm_cvttss_si64(_mm_set_ss(v)));
#else
    return AxSwTrunc(v);
#endif
}
// AxSwTrunc(v + half) of a single-precision v and a half of either sign, in
// one conversion: where the sum leaves the range AxSwTrunc64 converts, v is
// a float of 2^62 or more in size, a multiple of 2^39 that the half does not
// move, or has no 64-bit integer; either way the low 32 bits of the
// processor's conversion are 0, as AxSwTrunc gives.
inline int32_t AxSwTruncHalf(float v, double half) {
#if defined(__SSE2__) && defined(__x86_64__)
    return static_cast<int32_t>(_mm_cvttsd_si64(_mm_set_sd(v + half)));
#else
    return AxSwTrunc(v + half);
#endif
}

// Saturation of a channel index: what the clamp table holds for an index
// inside it, with every index kept inside it.
inline uint32_t AxSwSaturate(int32_t i) {
    return static_cast<uint32_t>(std::clamp(i, 0, 255));
}

// The 2 x 2 ordered offset of a pixel, widened for an 8-bit display.
constexpr int32_t AxSwDither(int64_t x, int64_t y, int32_t palettised) {
    const int32_t d = ((y & 1) ? 4 : 0) ^ ((x & 1) ? 6 : 0);
    return palettised ? d * 4 : d;
}

inline int32_t AxSwHigh(uint32_t v) {
    return static_cast<int32_t>(v) >> 16;
}

inline void AxSwPut32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
inline void AxSwPut16(uint8_t* p, uint32_t v) {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
}
inline uint32_t AxSwGet32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint32_t AxSwGet16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline uint32_t AxSwWiden5(uint32_t c) {
    return (c << 3) | (c >> 2);
}

// Packers of 8-bit channels into the target's pixel.
inline void AxSwPack32(uint8_t* p, uint32_t r, uint32_t g, uint32_t b) {
    AxSwPut32(p, 0xFF000000u | r << 16 | g << 8 | b);
}
inline void AxSwPack24(uint8_t* p, uint32_t r, uint32_t g, uint32_t b) {
    p[0] = static_cast<uint8_t>(b);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(r);
}
inline uint8_t AxSwInverse(const uint8_t* map, uint32_t r, uint32_t g, uint32_t b) {
    return map[1024 + (((r >> 4) & 15) << 8 | ((g >> 4) & 15) << 4 | ((b >> 4) & 15))];
}

// v rounded to single precision, as the set-up's values are defined. The
// empty asm hands the optimiser the rounded float as an opaque value: GCC 12
// at -O3, having vectorised the narrowing, folds it with a widening back to
// double that follows and keeps the unrounded double, so the same triangle
// would step differently where its set-up is inlined.
inline float AxSwRoundToFloat(double v) {
    float f = static_cast<float>(v);
#if defined(__GNUC__) && defined(__x86_64__)
    asm("" : "+x"(f));
#elif defined(__GNUC__)
    asm("" : "+m"(f));
#endif
    return f;
}

// Fixed-point units of the values stepped across a triangle.
//
// Colours are 8.16: a channel c of 0 to 1 becomes (255.8 c + 0.1) x 2^16, so
// vertex values run from 0.1 to 255.9 and a truncation inside the triangle
// stays in 0 to 255. The scale is taken in single precision.
constexpr double kAxSwChannelOne = 65536.0; // one step of a channel's integer part
constexpr double kAxSwColourScale = static_cast<float>(255.8 * kAxSwChannelOne);
constexpr float kAxSwColourBias = static_cast<float>(0.1 * kAxSwChannelOne);
// The lit values, in the same units: a diffuse sum (capped at 6) of 3 gives
// the factor 128 that leaves a texel unchanged, a highlight sum of 3 gives 255.
constexpr double kAxSwDiffuseScale = static_cast<float>(255.8 * kAxSwChannelOne / 6);
constexpr double kAxSwHighlightScale = static_cast<float>(255.8 * kAxSwChannelOne / 3);
constexpr float kAxSwUnitDiffuse = static_cast<float>(128 * kAxSwChannelOne);
//
// Depths are 32-bit unsigned, a 2-byte buffer keeping the top half. A depth
// z of 0 to 1 becomes z x scale + bias: the bias is 1024, and the depth-bias
// flag pushes a triangle one stored step further (2^16 on a 2-byte buffer,
// 2048 on a 4-byte one). The scale leaves room for the larger bias: z = 1,
// flagged, on a 2-byte buffer reaches 2^32 exactly and is kept at the
// farthest value below it.
constexpr double kAxSwDepthBias = 1024.0;
constexpr double kAxSwDepthBias2 = kAxSwDepthBias + 65536.0; // flagged, 2-byte buffer
constexpr double kAxSwDepthBias4 = kAxSwDepthBias + 2048.0;  // flagged, 4-byte buffer
constexpr double kAxSwDepthScale = 4294967296.0 - kAxSwDepthBias2;
constexpr double kAxSwDepthFarthest = 4294967296.0 - 256.0; // the largest float below 2^32
//
// Overflow bound of the widest span: every per-row and per-pixel step is
// truncated, so a value drifts from its exact one by less than one unit a
// step taken; at the far corner of the largest context (32767 rows and a
// 32767-pixel span) that is under 2^16, one step of a channel's integer part
// or of a 2-byte depth. The biases absorb the drift at the low ends for 6553
// steps (colour) and 1024 (depth); beyond that a channel near 0 saturates at
// 0 and a depth near 0 can wrap to the far end. Exact values lie inside their
// 32-bit ranges, so the sums never wrap within a triangle inside the area.

inline float AxSwColourValue(float c) {
    return AxSwRoundToFloat(c * kAxSwColourScale + kAxSwColourBias);
}
// A biased depth of 1.0 on a 2-byte buffer would reach 2^32; it stays the
// farthest value the range holds.
inline float AxSwDepthValue(float z, double bias) {
    return AxSwRoundToFloat(std::min(z * kAxSwDepthScale + bias, kAxSwDepthFarthest));
}
