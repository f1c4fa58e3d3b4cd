// Every 16-bit member draws the same on every span path.
#include <gtest/gtest.h>

#include <utility>

#include "tests/raster/sw/PathsAgree.h"
#include "tests/raster/sw16/Tri16Test.h"

namespace {

// Draws with draw(target) on a 96 x 24 target of m's kind on every path
// after prepare(target): true when every path leaves the scalar path's frame.
template <class Prepare, class Draw>
::testing::AssertionResult PathsDrawAlike(const Member16& m, Prepare&& prepare, Draw&& draw) {
    std::unique_ptr<TestTarget> reference;
    for (AxSwSpanPath path : AvailableSpanPaths()) {
        const SpanPathInUse use(path);
        auto t = std::make_unique<TestTarget>(96, 24, m.target, m.depth ? 2 : 0);
        prepare(*t);
        draw(*t);
        if (!reference)
            reference = std::move(t);
        else if (t->colour != reference->colour || t->depth != reference->depth)
            return ::testing::AssertionFailure() << m.name << " differs on path " << int(path);
    }
    return ::testing::AssertionSuccess();
}

// Sixteen triangles fanned across the target, with rows of 1 to about 90
// pixels, drawn by m on every path after prepare(target). shade(vertex,
// triangle, corner) gives each vertex its channels.
template <class Prepare, class ShadeVertex>
::testing::AssertionResult FanDrawsAlike(const Member16& m, Prepare&& prepare, ShadeVertex&& shade) {
    return PathsDrawAlike(m, prepare, [&](TestTarget& t) {
        for (int n = 0; n < 16; ++n) {
            AxSwVertexIn v[3] = {TV(1, 1, 0, 0), TV(95, 2 + n % 5, 3, 0), TV(3 + n, 23, 0, 2)};
            for (int k = 0; k < 3; ++k) {
                shade(v[k], n, k);
                v[k].z = 0.9f - 0.05f * n;
            }
            m.fn(t.ras, v[0], v[1], v[2], 0);
        }
    });
}

TEST(AxSwTri16, EveryPathDrawsWhatTheScalarPathDraws) {
    uint32_t seed = 16;
    for (const auto* family : {kShaded16, kPlain16, kLit16, kCutout16})
        for (int i = 0; i < 8; ++i) {
            const Member16& m = family[i];
            EXPECT_TRUE(PathsAgree(m.fn, m.target, m.depth, ++seed, 150)) << m.name;
        }
}

// Lit and cutout spans near the bounds of the narrower lanes: a diffuse
// factor about -8,192 in its integer part (diffuse sums near -192; -385
// passes the 16-bit range) on one side and the other, and highlights about
// +-16,384 (sums near 192), which lift the colour behind transparent cutout
// texels. Both sides, and spans that cross from one to the other, draw as the
// scalar path does. The texture is bright noise, so the products of diffuse
// factor and texel are large too, and the highlights offset them.
TEST(AxSwTri16, LitPathsAgreeAroundTheNarrowLaneBounds) {
    const float bright[] = {191.0f, 192.2f, 193.0f, 385.0f, -191.0f, -192.2f, -193.0f, -385.0f};
    const float dark[] = {-191.0f, -192.1f, -192.2f, -193.0f, -385.0f, 6.0f, 2.0f, -150.0f};
    const float lifts[] = {150.0f, 190.0f, 230.0f, 0.0f, 192.2f, 120.0f, 250.0f, 385.0f};
    const struct {
        const char* name;
        const Member16* family;
        int32_t kind;
        const float* diffuse; // sums; null for 6 at every vertex
        const float* highlight;
    } cases[] = {
        {"lit, bright highlights", kLit16, kT555, nullptr, bright},
        {"lit, dark diffuse", kLit16, kT555, dark, lifts},
        {"cutout, bright highlights", kCutout16, kT1555, nullptr, bright},
        {"cutout, dark diffuse", kCutout16, kT1555, dark, lifts},
    };
    for (const auto& c : cases) {
        std::mt19937 rng(47);
        const TestTexture tex = NoiseTexture(c.kind, rng);
        for (int i = 0; i < 8; ++i) {
            const auto prepare = [&](TestTarget& t) {
                t.ras.texture = &tex.view;
                t.ras.textureMode = 3;
            };
            const auto shade = [&](AxSwVertexIn& v, int n, int k) {
                const int at = (n + k * (n % 3 + 1)) % 8;
                const float h = c.highlight[at] / 3, d = c.diffuse ? c.diffuse[at] / 3 : 2;
                v.highlightRed = v.highlightGreen = v.highlightBlue = h;
                v.diffuseRed = v.diffuseGreen = v.diffuseBlue = d;
                v.red = 0.1f * k, v.green = 0.4f, v.blue = 1 - 0.3f * k;
            };
            EXPECT_TRUE(FanDrawsAlike(c.family[i], prepare, shade)) << c.name;
        }
    }
}

// Shaded triangles a window's width across or less walk their rows their own
// way. Slivers, triangles across either side of the target, tall ones whose
// corners lie tens of thousands of rows above and below it (their values
// wrap while the rows are skipped), ones past the reach of that walk and
// one just too wide for it, ones whose short edge turns above, on, or below
// the first or last row drawn, each at eight sub-pixel offsets, both ways
// round and over steep colours and depths, draw as the scalar path does.
TEST(AxSwTri16, NarrowShadedTrianglesDrawAsTheScalarPathDoes) {
    const struct {
        const char* name;
        float corners[3][2];
    } cases[] = {
        {"a sliver", {{20.3f, 0.2f}, {20.6f, 23.7f}, {33.9f, 12.1f}}},
        {"across the left side", {{-6.5f, 1.5f}, {7.2f, 22.4f}, {0.3f, 9.9f}}},
        {"across the right side", {{88.7f, 0.4f}, {101.9f, 23.1f}, {95.5f, 5.5f}}},
        {"one column", {{12.5f, -0.5f}, {12.9f, 24.5f}, {12.7f, 10.0f}}},
        {"from far above to far below", {{30.25f, -60000.0f}, {41.75f, 60000.0f}, {35.5f, 12.3f}}},
        {"past the reach of the narrow walk", {{50.1f, -70000.0f}, {57.9f, 70000.0f}, {52.2f, 3.3f}}},
        {"fourteen columns", {{60.0f, 2.0f}, {74.0f, 20.0f}, {62.0f, 11.0f}}},
        {"fifteen columns", {{60.0f, 2.0f}, {75.0f, 20.0f}, {62.0f, 11.0f}}},
        {"its middle corner above the target", {{40.2f, -9.5f}, {46.8f, -3.3f}, {52.1f, 15.6f}}},
        {"its middle corner below the target", {{70.3f, 6.4f}, {76.9f, 27.8f}, {81.1f, 31.5f}}},
        {"its middle row the first drawn", {{20.1f, -3.0f}, {31.0f, 0.3f}, {24.4f, 18.6f}}},
        {"its middle row the last drawn", {{10.2f, 4.1f}, {15.9f, 23.2f}, {21.3f, 30.0f}}},
    };
    const int levels[3][3] = {{-40, 130, 300}, {255, 0, 90}, {17, 240, 128}};
    const float depths[3] = {0.93f, 0.11f, 0.57f};
    for (const auto& c : cases)
        for (const Member16& m : kShaded16) {
            const auto draw = [&](TestTarget& t) {
                for (int n = 0; n < 16; ++n) {
                    const float dx = 0.37f * static_cast<float>(n % 8),
                                dy = 0.29f * static_cast<float>(n % 8);
                    AxSwVertexIn v[3];
                    for (int k = 0; k < 3; ++k) {
                        v[k] = TV(c.corners[k][0] + dx, c.corners[k][1] + dy, 0, 0, depths[(k + n) % 3]);
                        v[k].red = Level(levels[0][k]), v[k].green = Level(levels[1][k]),
                        v[k].blue = Level(levels[2][k]);
                    }
                    if (n >= 8)
                        std::swap(v[1], v[2]);
                    m.fn(t.ras, v[0], v[1], v[2], 0);
                }
            };
            EXPECT_TRUE(PathsDrawAlike(
                m, [](TestTarget&) {}, draw))
                << c.name;
        }
}

// Shaded spans whose channels reach the ends of the store's range, or of the
// 8.16 value's integer part, where the ordered offset saturates at 255, at 0,
// or in the integer part itself (32,767 plus an offset), on targets with and
// without the wider 8-bit offsets. Rows of 1 to about 90 pixels take every
// span form, and every member draws as the scalar path does.
TEST(AxSwTri16, ShadedPathsAgreeWhereTheChannelsSaturate) {
    const struct {
        const char* name;
        int levels[3][3]; // red, green and blue integer parts at the three vertices
    } cases[] = {
        {"about 0 and 255", {{-4, 2, 253}, {251, 256, 260}, {-1, 0, 6}}},
        {"the top of the integer part",
         {{32760, 32767, 32766}, {32767, 32767, 32767}, {32700, 32767, 32767}}},
        {"the bottom of the integer part",
         {{-32768, -32760, -32700}, {-32768, -32768, -32767}, {-32768, 0, 0}}},
        {"steep, across the range in a few pixels",
         {{-20000, 20000, 0}, {30000, -30000, 255}, {0, 255, -255}}},
    };
    for (const auto& c : cases)
        for (const Member16& m : kShaded16)
            for (int32_t palettised = 0; palettised < 2; ++palettised) {
                const auto prepare = [&](TestTarget& t) { t.ras.palettised = palettised; };
                const auto shade = [&](AxSwVertexIn& v, int n, int k) {
                    const int at = (k + n) % 3;
                    v.red = Level(c.levels[0][at]), v.green = Level(c.levels[1][at]),
                    v.blue = Level(c.levels[2][at]);
                };
                EXPECT_TRUE(FanDrawsAlike(m, prepare, shade)) << c.name << ", palettised " << palettised;
            }
}

// Per-pixel textured spans test 2-byte depth from a span's second pixel on
// against the stored half repeated in both halves of a word, and its first
// pixel against the high half alone. A triangle at one depth drawn again
// over itself, at other texels, meets stored halves equal to the high half
// of its own depth: every row's first pixel fails, and the others pass where
// the low half is below the stored one. Drawn both ways round, over 32-bit
// texels and others, at depths of many low halves, with perspective, each
// path draws as the scalar path does.
TEST(AxSwTri16, TexturedSpansOverTheirOwnDepthsDrawAsTheScalarPathDoes) {
    std::mt19937 rng(90);
    const TestTexture textures[] = {NoiseTexture(kT32, rng), NoiseTexture(kTA32, rng),
                                    NoiseTexture(kT555, rng)};
    for (const TestTexture& tex : textures)
        for (const auto* family : {kPlain16, kLit16, kCutout16})
            for (int i = 0; i < 8; ++i) {
                const Member16& m = family[i];
                if (!m.depth)
                    continue;
                const auto prepare = [&](TestTarget& t) {
                    t.ras.texture = &tex.view;
                    t.ras.textureMode = 3;
                };
                const auto draw = [&](TestTarget& t) {
                    for (int n = 0; n < 12; ++n) {
                        const float z = 0.2f + 0.0613f * static_cast<float>(n);
                        for (int again = 0; again < 2; ++again) {
                            const float shift = 0.37f * static_cast<float>(again);
                            AxSwVertexIn v[3] = {TV(1, 1 + n % 3, shift, 0, z, 1.0f),
                                                 TV(95, 4 + n % 5, 3 + shift, 0.5f, z, 0.5f),
                                                 TV(3 + 7 * n, 23, shift, 2, z, 2.0f)};
                            if (n % 2 == 1)
                                std::swap(v[1], v[2]);
                            m.fn(t.ras, v[0], v[1], v[2], 0);
                        }
                    }
                };
                EXPECT_TRUE(PathsDrawAlike(m, prepare, draw)) << m.name;
            }
}

} // namespace
