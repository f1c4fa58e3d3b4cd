// Hostile coordinates, colours, depths and texture coordinates never make a
// routine write outside its buffers or read outside its texture.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "raster/sw/AxSwDrawRoutines.h"
#include "raster/sw/SpanPath.h"
#include "raster/sw/TriangleSetup.h"
#include "raster/sw/VectorFamilies.h"
#include "tests/raster/sw/AxSwTestTarget.h"

namespace {

constexpr int32_t k32 = kAxSwPixel_RGB32, k24 = kAxSwPixel_RGB24, k8 = kAxSwPixel_Indexed8;

const struct {
    AxSwRasterTriFn fn;
    int32_t target;
} kMembers[] = {
    {AxSwRasterShadedTri32Z, k32},      {AxSwRasterShadedTri32NoZ, k32},  {AxSwRasterShadedTri24Z, k24},
    {AxSwRasterShadedTri24NoZ, k24},    {AxSwRasterShadedTri8Z, k8},      {AxSwRasterShadedTri8NoZ, k8},
    {AxSwRasterShadedTri8NdZ, k8},      {AxSwRasterShadedTri8NdNoZ, k8},  {AxSwRasterTexTri32Z, k32},
    {AxSwRasterTexTri32NoZ, k32},       {AxSwRasterTexTri24Z, k24},       {AxSwRasterTexTri24NoZ, k24},
    {AxSwRasterTexTri8Z, k8},           {AxSwRasterTexTri8NoZ, k8},       {AxSwRasterLitTexTri32Z, k32},
    {AxSwRasterLitTexTri32NoZ, k32},    {AxSwRasterLitTexTri24Z, k24},    {AxSwRasterLitTexTri24NoZ, k24},
    {AxSwRasterLitTexTri8Z, k8},        {AxSwRasterLitTexTri8NoZ, k8},    {AxSwRasterCutoutTexTri32Z, k32},
    {AxSwRasterCutoutTexTri32NoZ, k32}, {AxSwRasterCutoutTexTri24Z, k24}, {AxSwRasterCutoutTexTri24NoZ, k24},
    {AxSwRasterCutoutTexTri8Z, k8},     {AxSwRasterCutoutTexTri8NoZ, k8},
};

TEST(AxSwHostileInput, HundredThousandTrianglesStayInsideTheirBuffers) {
    std::mt19937 rng(1234);
    // Textures of every kind, sampled by whatever coordinates arrive.
    TestTexture textures[] = {{kAxSwPixel_RGB555, 3, 2, true, 0x7FFF},
                              {kAxSwPixel_ARGB1555, 2, 3, true, 0x4210},
                              {kAxSwPixel_RGB32, 4, 0, true, 0x123456},
                              {kAxSwPixel_ARGB32, 1, 1, false, 0x80FFFFFF}};
    for (size_t m = 0; m < std::size(kMembers); ++m) {
        for (int depthBytes : {0, 2, 4}) {
            TestTarget t(13, 11, kMembers[m].target, depthBytes);
            for (int n = 0; n < 100000 / int(std::size(kMembers) * 3) + 1; ++n) {
                t.ras.depthTest = std::uniform_int_distribution<uint32_t>(0, 8)(rng);
                t.ras.textureMode = std::uniform_int_distribution<uint32_t>(0, 31)(rng);
                t.ras.palettised = n & 1;
                t.ras.texture = &textures[n % 4].view;
                const AxSwVertexIn a = HostileVertex(rng), b = HostileVertex(rng), c = HostileVertex(rng);
                kMembers[m].fn(t.ras, a, b, c, rng());
            }
            ASSERT_TRUE(t.GuardsIntact()) << "member " << m << " depth " << depthBytes;
        }
    }
}

// The linears worked out side by side are those worked out one at a time,
// for ordinary, thin and hostile triangles and values, steps beyond 32 bits
// and not-a-number included, and depths, which run up to 2^32.
TEST(AxSwHostileInput, LinearsSideBySideAreTheLinearsOneAtATime) {
    std::mt19937 rng(47);
    std::uniform_real_distribution<float> unit(0, 1);
    int compared = 0;
    for (int n = 0; n < 200000; ++n) {
        const int kind = n % 3;
        auto vertex = [&] {
            AxSwVertexIn v = kind == 0 ? HostileVertex(rng) : V(40 * unit(rng), 40 * unit(rng), 0, 0, 0);
            if (kind == 2)
                v.y = std::floor(v.y) + 0.5f + unit(rng) * 0.01f; // thin: rows barely covered
            return v;
        };
        const AxSwVertexIn a = vertex(), b = vertex(), c = vertex();
        AxSwTriangle t;
        if (!AxSwSetUpTriangle(a, b, c, t))
            continue;
        float v[7][3];
        for (int k = 0; k < 5; ++k)
            for (float& f : v[k])
                f = kind == 0 ? Hostile(rng, 1e6f) : 300.0f * unit(rng) - 20.0f;
        for (int k = 5; k < 7; ++k)
            for (float& f : v[k])
                f = AxSwDepthValue(n % 7 == 0 ? 1.0f - unit(rng) * 1e-4f : unit(rng), kAxSwDepthBias2);
        AxSwLinear side[7];
        AxSwMakeLinears(t, v, side);
        for (int k = 0; k < 7; ++k) {
            const AxSwLinear one = AxSwMakeLinear(t, v[k][0], v[k][1], v[k][2]);
            ASSERT_EQ(std::memcmp(&one, &side[k], sizeof one), 0) << "triangle " << n << " value " << k;
        }
        ++compared;
    }
    EXPECT_GT(compared, 50000);
}

// The shaded set-up's edges worked out side by side, and its linears worked
// out four side by side from the vertices' colours and depths (as the walk
// takes them one by one and side by side), are those worked out one at a time, for ordinary and hostile
// vertices (edges beyond the 64-bit range, not-a-number and empty triangles included), with and without
// depth, on 2- and 4-byte buffers, biased and not.
TEST(AxSwHostileInput, ShadedSetUpSideBySideIsTheSetUpOneAtATime) {
#if AX_SW_VECTORS
    if (AxSwBestSpanPath() < AxSwSpanPath::kAvx2)
        GTEST_SKIP() << "no vectors of four doubles";
    std::mt19937 rng(79);
    std::uniform_real_distribution<float> unit(0, 1);
    int compared = 0;
    for (int n = 0; n < 100000; ++n) {
        const bool hostile = n % 2 == 0;
        auto vertex = [&] {
            AxSwVertexIn v = hostile ? HostileVertex(rng)
                                     : V(40 * unit(rng), 40 * unit(rng), unit(rng), unit(rng), unit(rng));
            v.z = hostile ? Hostile(rng, 4.0f) : unit(rng);
            return v;
        };
        const AxSwVertexIn a = vertex(), b = vertex(), c = vertex();
        AxSwTriangle t, side;
        const bool drawn = AxSwSetUpTriangle(a, b, c, t);
        ASSERT_EQ(AxSwAvx2::SetUpShaded(a, b, c, side), drawn) << "triangle " << n;
        if (!drawn)
            continue;
        const uint64_t edges[6] = {t.longX, t.longStep, t.upperX, t.upperStep, t.lowerX, t.lowerStep};
        const uint64_t sideEdges[6] = {side.longX,     side.longStep, side.upperX,
                                       side.upperStep, side.lowerX,   side.lowerStep};
        ASSERT_EQ(std::memcmp(edges, sideEdges, sizeof edges), 0) << "triangle " << n;
        AxSwRaster ras{};
        ras.depthBytes = n % 4 < 2 ? 2 : 4;
        const uint32_t flags = n % 3 == 0 ? kAxSwTriangle_DepthBias : 0;
        const bool useDepth = n % 5 != 0;
        AxSwLinear one[4], four[4];
        AxSwAvx2::ShadedSides sides;
        AxSwShadedLinears(ras, t, flags, useDepth, one);
        AxSwAvx2::MakeShadedLinears(ras, t, flags, useDepth, four, sides);
        ASSERT_EQ(std::memcmp(one, four, sizeof one), 0) << "triangle " << n;
        for (int k = 0; k < 4; ++k) {
            const AxSwLinear side{sides.edge[k], sides.row[k], sides.pixel[k]};
            ASSERT_EQ(std::memcmp(&one[k], &side, sizeof side), 0) << "triangle " << n << " value " << k;
        }
        ++compared;
    }
    EXPECT_GT(compared, 40000);
#else
    GTEST_SKIP() << "no vectors";
#endif
}

// The rows' one-conversion truncation of a float and a half is the checked
// one for every float: random bit patterns (not-a-number and infinities
// among them) and the edges of the 32- and 64-bit ranges.
TEST(AxSwHostileInput, TruncationOfAFloatAndAHalfIsTheCheckedOne) {
    std::vector<float> values = {0.5f,          -0.5f,   2147483520.0f,  2147483648.0f,
                                 4294967296.0f, 0x1p62f, 0x1.fffffep62f, 9.2e18f,
                                 -9.2e18f,      0x1p63f, -0x1p63f,       0x1.000002p63f};
    std::mt19937 rng(62);
    for (int n = 0; n < 200000; ++n) {
        const uint32_t bits = static_cast<uint32_t>(rng());
        float v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    for (const float v : values)
        for (const double half : {0.5, -0.5})
            ASSERT_EQ(AxSwTruncHalf(v, half), AxSwTrunc(v + half)) << v << " " << half;
}

// The set-up's order of the vertices for every arrangement of three heights
// out of two values and not-a-number, ties included: T, M, B by ascending y,
// stable in the order P1, P0, P2, where P0 goes above P1 only when
// P1.y > P0.y and P2 above a vertex only when its y is strictly smaller
// (comparisons with not-a-number are false).
TEST(AxSwHostileInput, VerticesSortByHeightStablyForTiesAndNotANumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float heights[] = {1.0f, 2.0f, nan};
    for (float y0 : heights) {
        for (float y1 : heights) {
            for (float y2 : heights) {
                const AxSwVertexIn p0 = V(0, y0), p1 = V(1, y1), p2 = V(2, y2);
                const AxSwVertexIn* upper = y1 > y0 ? &p0 : &p1;
                const AxSwVertexIn* lower = y1 > y0 ? &p1 : &p0;
                const AxSwVertexIn* want[3] = {upper, lower, &p2};
                if (y2 < upper->y)
                    want[0] = &p2, want[1] = upper, want[2] = lower;
                else if (y2 < lower->y)
                    want[1] = &p2, want[2] = lower;
                AxSwTriangle t;
                AxSwSortVertices(p0, p1, p2, t);
                EXPECT_EQ(t.top, want[0]) << y0 << " " << y1 << " " << y2;
                EXPECT_EQ(t.mid, want[1]) << y0 << " " << y1 << " " << y2;
                EXPECT_EQ(t.bot, want[2]) << y0 << " " << y1 << " " << y2;
            }
        }
    }
}

TEST(AxSwHostileInput, PointsLinesAndBitmapsStayInsideTheirBuffers) {
    std::mt19937 rng(99);
    std::vector<uint8_t> bits(64 * 8, 0xFF);
    for (int32_t type :
         {kAxSwPixel_RGB32, kAxSwPixel_RGB24, kAxSwPixel_ARGB1555, kAxSwPixel_RGB565, kAxSwPixel_Indexed8}) {
        for (int depthBytes : {0, 2, 4}) {
            TestTarget t(13, 11, type, depthBytes);
            for (int n = 0; n < 3000; ++n) {
                t.ras.depthTest = std::uniform_int_distribution<uint32_t>(0, 8)(rng);
                const AxSwVertexIn a = HostileVertex(rng), b = HostileVertex(rng);
                AxSwRasterPlotPoint(t.ras, a);
                AxSwRasterPlotLine(t.ras, a, b);
                const int32_t kind = n % 5;
                const AxSwBitmapView bm{kind, {1 + n % 20, 1 + n % 7, 64, bits.data()}};
                AxSwRasterBlitBitmap(t.ras, a, bm);
            }
            ASSERT_TRUE(t.GuardsIntact()) << "type " << type << " depth " << depthBytes;
        }
    }
}

TEST(AxSwHostileInput, TextureHeaderLargerThanItsLevelsReadsNothing) {
    TestTexture tex(kAxSwPixel_RGB32, 2, 2, false, 0xFFFFFF);
    tex.view.log2Width = 12; // claims 4096 x 4 texels over a 4 x 4 level
    TestTarget t(8, 8, kAxSwPixel_RGB32);
    t.ras.texture = &tex.view;
    AxSwRasterTexTri32NoZ(t.ras, TV(0, 0, 0, 0), TV(8, 0, 1, 0), TV(0, 8, 0, 1), 0);
    EXPECT_EQ(t.Get(1, 1), 0u);
}

} // namespace
