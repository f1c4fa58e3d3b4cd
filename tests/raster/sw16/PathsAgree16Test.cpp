// Every 16-bit member draws the same on every span path.
#include <gtest/gtest.h>

#include "tests/raster/sw/PathsAgree.h"
#include "tests/raster/sw16/Tri16Test.h"

namespace {

TEST(AxSwTri16, EveryPathDrawsWhatTheScalarPathDraws) {
    uint32_t seed = 16;
    for (const auto* family : {kShaded16, kPlain16, kLit16, kCutout16})
        for (int i = 0; i < 8; ++i) {
            const Member16& m = family[i];
            EXPECT_TRUE(PathsAgree(m.fn, m.target, m.depth, ++seed, 150)) << m.name;
        }
}

// Lit spans whose highlight reaches about +-16,384 in its integer part
// (highlight sums near 192; 385 passes the 16-bit range) work out their pixels in narrower lanes on one
// side of that bound and in wider ones on the other: the two sides, and spans
// that cross from one to the other, draw as the scalar path does. The
// texture is bright noise, so the products of diffuse factor and texel are
// large too.
TEST(AxSwTri16, LitPathsAgreeAroundTheNarrowLightBound) {
    std::mt19937 rng(47);
    const TestTexture tex = NoiseTexture(kAxSwPixel_RGB555, rng);
    const float sums[] = {191.0f, 192.2f, 193.0f, 385.0f, -191.0f, -192.2f, -193.0f, -385.0f};
    for (int i = 0; i < 8; ++i) {
        const Member16& m = kLit16[i];
        std::unique_ptr<TestTarget> reference;
        for (AxSwSpanPath path : AvailableSpanPaths()) {
            const SpanPathInUse use(path);
            auto t = std::make_unique<TestTarget>(96, 24, m.target, m.depth ? 2 : 0);
            t->ras.texture = &tex.view;
            t->ras.textureMode = 3;
            for (int n = 0; n < 16; ++n) {
                AxSwVertexIn v[3] = {TV(1, 1, 0, 0), TV(95, 2 + n % 5, 3, 0), TV(3 + n, 23, 0, 2)};
                for (int k = 0; k < 3; ++k) {
                    const float h = sums[(n + k * (n % 3 + 1)) % 8] / 3;
                    v[k].highlightRed = v[k].highlightGreen = v[k].highlightBlue = h;
                    v[k].diffuseRed = v[k].diffuseGreen = v[k].diffuseBlue = 2;
                    v[k].z = 0.9f - 0.05f * n;
                }
                m.fn(t->ras, v[0], v[1], v[2], 0);
            }
            if (!reference)
                reference = std::move(t);
            else
                EXPECT_TRUE(t->colour == reference->colour && t->depth == reference->depth)
                    << m.name << " on path " << int(path);
        }
    }
}

} // namespace
