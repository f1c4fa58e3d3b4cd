// The span paths of the triangle members (scalar, SSE2, AVX2) against each
// other: the same random triangles in every state combination must leave the
// same colour and depth buffers on every path the processor has.
#pragma once

#include <cmath>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "raster/sw/AxSwDrawRoutines.h"
#include "raster/sw/SpanPath.h"
#include "tests/raster/sw/AxSwTestTarget.h"

// Makes a path the one in use for the length of a scope.
struct SpanPathInUse {
    AxSwSpanPath before = AxSwCurrentSpanPath();
    explicit SpanPathInUse(AxSwSpanPath path) { AxSwUseSpanPath(path); }
    ~SpanPathInUse() { AxSwUseSpanPath(before); }
};

// The paths this processor runs, the scalar reference first.
inline std::vector<AxSwSpanPath> AvailableSpanPaths() {
    std::vector<AxSwSpanPath> paths;
    for (AxSwSpanPath p : {AxSwSpanPath::kScalar, AxSwSpanPath::kSse2, AxSwSpanPath::kAvx2})
        if (p <= AxSwBestSpanPath())
            paths.push_back(p);
    return paths;
}

inline TestTexture NoiseTexture(int32_t kind, std::mt19937& rng, int32_t log2W = 5, int32_t log2H = 4,
                                bool mips = true) {
    TestTexture tex(kind, log2W, log2H, mips);
    for (int32_t k = 0; k < tex.view.levelCount; ++k)
        for (int32_t y = 0; y < tex.heights[k]; ++y)
            for (int32_t x = 0; x < tex.widths[k]; ++x)
                tex.Set(k, x, y, static_cast<uint32_t>(rng()));
    return tex;
}

// A vertex mostly inside a w x h target, with channels and lighting that now
// and then leave their ranges, as the thin triangles of a real frame do, and
// now and then values meant to break a routine.
inline AxSwVertexIn RandomPathVertex(std::mt19937& rng, float w, float h) {
    std::uniform_real_distribution<float> x(-6, w + 6), y(-6, h + 6), unit(0, 1), wide(-0.6f, 1.6f);
    const int kind = std::uniform_int_distribution<int>(0, 15)(rng);
    auto channel = [&] { return kind == 0 ? Hostile(rng, 1) : kind < 3 ? wide(rng) : unit(rng); };
    AxSwVertexIn v = TV(x(rng), y(rng), 3 * unit(rng), 3 * unit(rng), unit(rng), 0.25f + 2 * unit(rng));
    if (kind == 0) {
        v.z = Hostile(rng, 1), v.wInverse = Hostile(rng, 2);
        v.uDivW = Hostile(rng, 4), v.vDivW = Hostile(rng, 4);
    }
    v.red = channel(), v.green = channel(), v.blue = channel();
    v.diffuseRed = channel(), v.diffuseGreen = channel(), v.diffuseBlue = channel();
    v.highlightRed = channel() - 0.3f, v.highlightGreen = channel() - 0.3f,
    v.highlightBlue = channel() - 0.3f;
    return v;
}

// One state combination of a target and its triangles.
struct PathCase {
    int32_t width, height, depthBytes;
    uint32_t depthTest, textureMode, palettised;
    int32_t texture;
    uint32_t seed;
    // Every triangle without perspective: one 1/w, a multiple of 1/8, at all
    // three vertices and rows on quarter pixels, so that the products of the
    // set-up are exact and Q does not change along a span.
    bool affine;
    // Triangles about a dozen pixels across, whose rows are mostly shorter
    // than a vector window.
    bool small;
};

inline std::string Describe(const PathCase& c) {
    return std::to_string(c.width) + "x" + std::to_string(c.height) + " depth " +
           std::to_string(c.depthBytes) + "/" + std::to_string(c.depthTest) + " mode " +
           std::to_string(c.textureMode) + " texture " + std::to_string(c.texture) + " palettised " +
           std::to_string(c.palettised) + (c.affine ? " affine" : "") + (c.small ? " small" : "");
}

// Draws the case's triangles with fn on a target of the given pixel type on
// the path in use and returns the target.
inline std::unique_ptr<TestTarget> DrawPathCase(AxSwRasterTriFn fn, int32_t pixelType, const PathCase& c,
                                                const TestTexture* textures, int triangles) {
    auto t = std::make_unique<TestTarget>(c.width, c.height, pixelType, c.depthBytes);
    std::mt19937 rng(c.seed);
    for (size_t i = 0; i < t->colour.size() - 2 * kGuard; ++i)
        t->colour[kGuard + i] = static_cast<uint8_t>(rng());
    for (size_t i = 0; i + 2 * kGuard < t->depth.size(); ++i)
        t->depth[kGuard + i] = static_cast<uint8_t>(rng() | 0xC0);
    t->ras.depthTest = c.depthTest;
    t->ras.textureMode = c.textureMode;
    t->ras.palettised = static_cast<int32_t>(c.palettised);
    t->ras.texture = &textures[c.texture].view;
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    for (int n = 0; n < triangles; ++n) {
        AxSwVertexIn v[3] = {RandomPathVertex(rng, w, h), RandomPathVertex(rng, w, h),
                             RandomPathVertex(rng, w, h)};
        if (c.affine)
            for (AxSwVertexIn& p : v) {
                p.wInverse = std::round(v[0].wInverse * 8.0f) / 8.0f;
                p.y = std::round(p.y * 4.0f) / 4.0f;
            }
        if (c.small) {
            const float sx = std::min(1.0f, 12.0f / w), sy = std::min(1.0f, 12.0f / h);
            for (AxSwVertexIn& p : v) {
                p.x = v[0].x + (p.x - v[0].x) * sx;
                p.y = v[0].y + (p.y - v[0].y) * sy;
            }
        }
        fn(t->ras, v[0], v[1], v[2], rng() & 1);
    }
    return t;
}

// Every path draws what the scalar path draws, over `cases` random state
// combinations of targets 1 to 90 pixels wide, and some up to 700.
inline ::testing::AssertionResult PathsAgree(AxSwRasterTriFn fn, int32_t pixelType, bool depth, uint32_t seed,
                                             int cases) {
    std::mt19937 rng(seed);
    // Besides small mipmapped ones, single 16-bit levels of 512 and 1,024
    // texels one way: the four-pixel walk works out the indices of levels
    // up to 512 texels each way in 16-bit lanes, and of larger ones in
    // 32-bit lanes.
    const TestTexture textures[] = {NoiseTexture(kAxSwPixel_RGB555, rng),
                                    NoiseTexture(kAxSwPixel_ARGB1555, rng),
                                    NoiseTexture(kAxSwPixel_RGB32, rng),
                                    NoiseTexture(kAxSwPixel_ARGB32, rng),
                                    NoiseTexture(kAxSwPixel_RGB555, rng, 9, 2, false),
                                    NoiseTexture(kAxSwPixel_ARGB1555, rng, 1, 9, false),
                                    NoiseTexture(kAxSwPixel_RGB555, rng, 10, 1, false),
                                    NoiseTexture(kAxSwPixel_RGB555, rng, 2, 10, false)};
    const std::vector<AxSwSpanPath> paths = AvailableSpanPaths();
    const uint32_t depthTests[] = {1, kAxSwDepth_AlwaysPass};
    for (int n = 0; n < cases; ++n) {
        PathCase c;
        // Now and then a target wide enough for spans of several hundred pixels.
        c.width = n % 8 == 7 ? std::uniform_int_distribution<int32_t>(300, 700)(rng)
                             : std::uniform_int_distribution<int32_t>(1, 90)(rng);
        c.height = std::uniform_int_distribution<int32_t>(1, 40)(rng);
        c.depthBytes = depth ? std::uniform_int_distribution<int32_t>(0, 2)(rng) * 2 : 0;
        c.depthTest = depthTests[rng() & 1];
        c.textureMode = std::uniform_int_distribution<uint32_t>(0, 15)(rng);
        // Now and then the wider offsets of an 8-bit display on another target.
        c.palettised = pixelType == kAxSwPixel_Indexed8 || n % 8 == 5 ? 1 : 0;
        c.texture =
            std::uniform_int_distribution<int32_t>(0, static_cast<int32_t>(std::size(textures)) - 1)(rng);
        c.seed = static_cast<uint32_t>(rng());
        c.affine = n % 4 == 1;
        c.small = n % 8 == 3;
        std::unique_ptr<TestTarget> reference;
        for (AxSwSpanPath path : paths) {
            const SpanPathInUse use(path);
            auto t = DrawPathCase(fn, pixelType, c, textures, 12);
            if (!t->GuardsIntact())
                return ::testing::AssertionFailure()
                       << "path " << int(path) << " wrote outside, " << Describe(c);
            if (!reference) {
                reference = std::move(t);
            } else if (t->colour != reference->colour || t->depth != reference->depth) {
                return ::testing::AssertionFailure() << "path " << int(path) << " differs, " << Describe(c);
            }
        }
    }
    return ::testing::AssertionSuccess();
}
