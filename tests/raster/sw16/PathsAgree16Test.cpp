// Every 16-bit member draws the same on every span path.
#include <gtest/gtest.h>

#include "tests/raster/sw/PathsAgree.h"
#include "tests/raster/sw16/Tri16Test.h"

namespace {

// Sixteen triangles fanned across a 96 x 24 target, with rows of 1 to about
// 90 pixels, drawn by m on every path after prepare(target): true when every
// path leaves the scalar path's frame. shade(vertex, triangle, corner) gives
// each vertex its channels.
template <class Prepare, class ShadeVertex>
::testing::AssertionResult FanDrawsAlike(const Member16& m, Prepare&& prepare, ShadeVertex&& shade) {
    std::unique_ptr<TestTarget> reference;
    for (AxSwSpanPath path : AvailableSpanPaths()) {
        const SpanPathInUse use(path);
        auto t = std::make_unique<TestTarget>(96, 24, m.target, m.depth ? 2 : 0);
        prepare(*t);
        for (int n = 0; n < 16; ++n) {
            AxSwVertexIn v[3] = {TV(1, 1, 0, 0), TV(95, 2 + n % 5, 3, 0), TV(3 + n, 23, 0, 2)};
            for (int k = 0; k < 3; ++k) {
                shade(v[k], n, k);
                v[k].z = 0.9f - 0.05f * n;
            }
            m.fn(t->ras, v[0], v[1], v[2], 0);
        }
        if (!reference)
            reference = std::move(t);
        else if (t->colour != reference->colour || t->depth != reference->depth)
            return ::testing::AssertionFailure() << m.name << " differs on path " << int(path);
    }
    return ::testing::AssertionSuccess();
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

} // namespace
