// Properties every 16-bit member keeps: vertex order does not matter, two
// triangles sharing an edge cover their union once, 5-5-5 pixels always have
// their top bit, and hostile input never leaves the buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/raster/sw16/Tri16Test.h"

namespace {

// members points at an array of at least eight entries, since ForEachMember reads indices 0 to 7
// without a check. Tests take mode as a starting point and may add or clear bits before drawing.
struct Family {
    const Member16* members;
    uint32_t mode; // texture mode the family is installed for
};
const Family kFamilies[] = {{kShaded16, 0}, {kPlain16, 0}, {kLit16, 3}, {kCutout16, 7}};

// Calls fn once for each of the 32 pairs of member and mode, in the fixed order of kFamilies.
// Callbacks that draw from a shared rng rely on that order: moving a family changes the triangles
// that later members see under the same seed.
template <class Fn> void ForEachMember(Fn&& fn) {
    for (const Family& f : kFamilies)
        for (int i = 0; i < 8; ++i)
            fn(f.members[i], f.mode);
}

// Fills each level from the coordinates alone, so building a texture takes nothing from a test's
// rng. The product is unsigned and wraps modulo 2^32: neighbours in x differ by 7 times the
// multiplier, which changes high and low bits alike.
TestTexture PatternTexture(int32_t kind) {
    TestTexture tex(kind, 3, 3, true);
    for (int32_t k = 0; k < tex.view.levelCount; ++k)
        for (int32_t y = 0; y < tex.heights[k]; ++y)
            for (int32_t x = 0; x < tex.widths[k]; ++x)
                tex.Set(k, x, y, static_cast<uint32_t>((x * 7 + y * 13 + k) * 2654435761u));
    return tex;
}

// The last argument of TV runs from 0.5 to 1.5 and so keeps away from zero. C++ leaves open the
// order in which the arguments draw from rng, so a test should hold for whatever vertex comes out,
// not for one seed's exact values.
AxSwVertexIn RandomVertex(std::mt19937& rng, float size) {
    std::uniform_real_distribution<float> pos(0, size), unit(0, 1);
    AxSwVertexIn v = TV(pos(rng), pos(rng), 2 * unit(rng), 2 * unit(rng), unit(rng), 0.5f + unit(rng));
    v.red = unit(rng), v.green = unit(rng), v.blue = unit(rng);
    v.diffuseRed = v.diffuseGreen = v.diffuseBlue = unit(rng);
    v.highlightRed = v.highlightGreen = v.highlightBlue = 0.3f * unit(rng);
    return v;
}

// The first order is the reference, and colour and depth must match it bit for bit. Even n pairs
// the kT1555 texture with 2-byte depth, odd n the kTA32 texture with 4-byte depth.
TEST(AxSwTri16, PermutedVerticesDrawTheSamePixels) {
    std::mt19937 rng(17);
    TestTexture textures[] = {PatternTexture(kT1555), PatternTexture(kTA32)};
    ForEachMember([&](const Member16& m, uint32_t mode) {
        for (int n = 0; n < 40; ++n) {
            const AxSwVertexIn v[3] = {RandomVertex(rng, 24), RandomVertex(rng, 24), RandomVertex(rng, 24)};
            auto draw = [&](int i, int j, int k) {
                auto t = std::make_unique<TestTarget>(24, 24, m.target, m.depth ? 2 + 2 * (n & 1) : 0);
                t->ras.textureMode = mode;
                t->ras.texture = &textures[n % 2].view;
                m.fn(t->ras, v[i], v[j], v[k], 0);
                return t;
            };
            const auto ref = draw(0, 1, 2);
            // {1, 2, 0} and {2, 0, 1} only rotate the reference order; the other three reverse the
            // winding, so this also shows that neither side is culled.
            const int orders[5][3] = {{0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
            for (const auto& o : orders) {
                const auto t = draw(o[0], o[1], o[2]);
                ASSERT_EQ(t->colour, ref->colour) << m.name << " triangle " << n;
                ASSERT_EQ(t->depth, ref->depth) << m.name << " triangle " << n;
            }
        }
    });
}

// The halves go to separate targets, because on a single one a pixel drawn twice would look like a
// pixel drawn once. White texels and full channels make a drawn pixel nonzero, which is how
// coverage is read back.
TEST(AxSwTri16, TrianglesSharingAnEdgeCoverTheirUnionOnce) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0, 1);
    TestTexture white(kT555, 2, 2, false, 0x7FFF);
    ForEachMember([&](const Member16& m, uint32_t mode) {
        for (int n = 0; n < 40; ++n) {
            // A convex quad split along the diagonal from its top to its bottom vertex.
            const float ax = 8 + 16 * u(rng), ay = 0.2f + 4 * u(rng);
            const float cx = 8 + 16 * u(rng), cy = 27 + 4.5f * u(rng);
            const float by = ay + (cy - ay) * (0.1f + 0.8f * u(rng)),
                        dy = ay + (cy - ay) * (0.1f + 0.8f * u(rng));
            // b lies at least 1 to the left of both ends of the diagonal and d at least 1 to the
            // right, so the halves fall on opposite sides of it. The extremes are 8 - 1 - 7 = 0
            // and 24 + 1 + 7 = 32, which keeps the quad on the target.
            const float bx = std::min(ax, cx) - 1 - 7 * u(rng), dx = std::max(ax, cx) + 1 + 7 * u(rng);
            TestTarget left(32, 32, m.target, m.depth ? 2 : 0), right(32, 32, m.target, m.depth ? 2 : 0);
            auto vertex = [](float x, float y) {
                AxSwVertexIn v = TV(x, y, 0, 0);
                v.red = v.green = v.blue = 1;
                v.diffuseRed = v.diffuseGreen = v.diffuseBlue = 1;
                return v;
            };
            for (TestTarget* t : {&left, &right}) {
                // Clears only the bit of value 2: modes 3 and 7 become 1 and 5, and 0 stays.
                t->ras.textureMode = mode & ~2u;
                t->ras.texture = &white.view;
            }
            m.fn(left.ras, vertex(ax, ay), vertex(bx, by), vertex(cx, cy), 0);
            m.fn(right.ras, vertex(ax, ay), vertex(cx, cy), vertex(dx, dy), 0);
            for (int y = 0; y < 32; ++y) {
                int runs = 0;
                bool inside = false;
                for (int x = 0; x < 32; ++x) {
                    const bool l = left.Get(x, y) != 0, r = right.Get(x, y) != 0;
                    ASSERT_FALSE(l && r)
                        << m.name << " pixel " << x << "," << y << " drawn twice, quad " << n;
                    // A run begins at a covered pixel that follows an uncovered one. Coverage 0 1
                    // 1 0 1 counts two runs and fails as a gap; a row the quad misses counts none
                    // and passes.
                    if ((l || r) && !inside)
                        ++runs;
                    inside = l || r;
                }
                ASSERT_LE(runs, 1) << m.name << " row " << y << " has a gap, quad " << n;
            }
        }
    });
}

TEST(AxSwTri16, EveryFiveFiveFivePixelHasItsTopBit) {
    std::mt19937 rng(23);
    TestTexture textures[] = {PatternTexture(kT555), PatternTexture(kT1555), PatternTexture(kT32),
                              PatternTexture(kTA32)};
    ForEachMember([&](const Member16& m, uint32_t mode) {
        if (m.target != k555)
            return;
        TestTarget t(24, 24, m.target, m.depth ? 2 : 0, 0);
        for (int n = 0; n < 60; ++n) {
            // The steps of 3, 4 and 8 in n mix, so each texture is drawn under both depth tests
            // and with bit 8 both clear and set.
            t.ras.depthTest = n % 3 == 0 ? kAxSwDepth_AlwaysPass : 1;
            t.ras.textureMode = mode | (n & 8);
            t.ras.texture = &textures[n % 4].view;
            m.fn(t.ras, RandomVertex(rng, 24), RandomVertex(rng, 24), RandomVertex(rng, 24), 0);
        }
        // The target starts at 0 and keeps all 60 triangles, so 0 is accepted as a pixel that was
        // not reached; even black is stored as 0x8000.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_TRUE(t.Get(x, y) == 0 || (t.Get(x, y) & 0x8000) != 0)
                    << m.name << " at " << x << "," << y;
    });
}

TEST(AxSwTri16, HostileTrianglesStayInsideTheirBuffers) {
    std::mt19937 rng(1234);
    TestTexture textures[] = {{kT555, 3, 2, true, 0x7FFF},
                              {kT1555, 2, 3, true, 0x4210},
                              {kT32, 4, 0, true, 0x123456},
                              {kTA32, 1, 1, false, 0x80FFFFFF}};
    // The family's mode is ignored, so members also run under modes they are not installed for.
    // Members with depth also meet a target made with 0 depth bytes.
    ForEachMember([&](const Member16& m, uint32_t) {
        for (int depthBytes : {0, 2, 4}) {
            TestTarget t(13, 11, m.target, depthBytes);
            for (int n = 0; n < 1000; ++n) {
                // Both bounds are included: depth tests 0 to 8 and texture modes 0 to 31.
                t.ras.depthTest = std::uniform_int_distribution<uint32_t>(0, 8)(rng);
                t.ras.textureMode = std::uniform_int_distribution<uint32_t>(0, 31)(rng);
                t.ras.palettised = n & 1;
                t.ras.texture = &textures[n % 4].view;
                const AxSwVertexIn a = HostileVertex(rng), b = HostileVertex(rng), c = HostileVertex(rng);
                m.fn(t.ras, a, b, c, rng());
            }
            // Checked once after 1000 triangles on the same target, so a failure names the member
            // and depth size but not the triangle.
            ASSERT_TRUE(t.GuardsIntact()) << m.name << " depth " << depthBytes;
        }
    });
}

} // namespace
