/*
 * Checks the exact pixels and depths that the point, line and bitmap routines leave in small
 * in-memory targets. Each test builds its own targets, sets depth state where it matters, draws,
 * and reads back single pixels, the coverage picture or whole buffers, so no test depends on
 * another. Bitmap sources come from a small helper that owns the bytes its view points at. The
 * expected values are literal results of truncation, bit widening and depth comparison, which
 * differ between the three kinds of primitive, so a number from one group does not carry over to
 * another.
 */
#include <gtest/gtest.h>

#include "raster/sw/AxSwDrawRoutines.h"
#include "tests/raster/sw/AxSwTestTarget.h"

namespace {

// ---- points ----

TEST(AxSwPlotPoint, TruncatesThePosition) {
    // Rounding to nearest would light column 4 instead of column 3.
    TestTarget t(8, 8, kAxSwPixel_RGB32);
    AxSwRasterPlotPoint(t.ras, V(3.7f, 2.2f));
    EXPECT_EQ(t.Coverage(0),
              "........\n........\n...#....\n........\n........\n........\n........\n........\n");
    EXPECT_EQ(t.Get(3, 2), 0xFFFFFFFFu);
}

TEST(AxSwPlotPoint, StoresOfEveryFormat) {
    struct Case {
        int32_t type;
        // Green 0.5 becomes 0x80 in eight bits and 16 of 31 in five; in RGB565 that 16 is shifted
        // up one place to 32, giving 0xFC00.
        uint32_t expected;
    } cases[] = {{kAxSwPixel_RGB32, 0xFFFF8000},
                 {kAxSwPixel_RGB24, 0xFF8000},
                 {kAxSwPixel_ARGB1555, 0xFE00},
                 {kAxSwPixel_RGB565, 0xFC00},
                 {kAxSwPixel_Indexed8, CellByte(0xF80)}};
    for (const Case& c : cases) {
        TestTarget t(4, 4, c.type);
        AxSwRasterPlotPoint(t.ras, V(1, 1, 1, 0.5f, 0));
        EXPECT_EQ(t.Get(1, 1), c.expected) << c.type;
    }
    TestTarget t(4, 4, kAxSwPixel_RGB565);
    AxSwRasterPlotPoint(t.ras, V(1, 1, 1, 1, 1));
    EXPECT_EQ((t.Get(1, 1) >> 5) & 63, 62u); // five bits of green in the upper five of six
}

TEST(AxSwPlotPoint, OnlyDepthStateOneTests) {
    TestTarget t(4, 4, kAxSwPixel_RGB32, 2);
    // Smaller depths pass, so a stored zero rejects the point while testing is on. In state 2 the
    // same point is drawn and also replaces the stored depth.
    t.FillDepth(0);
    t.ras.depthTest = 1;
    AxSwRasterPlotPoint(t.ras, V(1, 1));
    EXPECT_EQ(t.Get(1, 1), 0u);
    t.ras.depthTest = 2;
    AxSwRasterPlotPoint(t.ras, V(1, 1));
    EXPECT_EQ(t.Get(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(t.Depth(1, 1), 0x7FFFu);
}

// ---- lines ----

TEST(AxSwPlotLine, CoversTheMajorCentresInsideTheLine) {
    // A pixel centre exactly on the lower end is left out and one on the upper end is drawn: from
    // 0.5 to 10.5, column 0 stays empty and column 10 is lit. Swapping the ends changes nothing,
    // and a line of no length draws nothing.
    struct Case {
        AxSwVertexIn a, b;
        const char* rows;
    } cases[] = {
        {V(0, 0.5f), V(10, 0.5f), "##########..\n............\n............\n"},
        {V(0.5f, 0.5f), V(10.5f, 0.5f), ".##########.\n............\n............\n"},
        {V(10.5f, 0.5f), V(0.5f, 0.5f), ".##########.\n............\n............\n"},
        {V(3, 1), V(3, 1), "............\n............\n............\n"},
        {V(0, 0), V(3, 3), "#...........\n.#..........\n..#.........\n"}, // equal lengths are y-major
    };
    for (const Case& c : cases) {
        TestTarget t(12, 3, kAxSwPixel_RGB32);
        AxSwRasterPlotLine(t.ras, c.a, c.b);
        EXPECT_EQ(t.Coverage(0), c.rows);
    }
}

TEST(AxSwPlotLine, EitherVertexOrderDrawsTheSamePixels) {
    TestTarget a(16, 16, kAxSwPixel_RGB32, 4), b(16, 16, kAxSwPixel_RGB32, 4);
    // Colour and depth differ between the ends, so stepping from the other end with other rounding
    // would show in the buffers even where the coverage matched.
    const AxSwVertexIn p = V(1.3f, 2.7f, 1, 0, 0.2f, 0.1f), q = V(14.2f, 9.6f, 0, 1, 0.7f, 0.8f);
    AxSwRasterPlotLine(a.ras, p, q);
    AxSwRasterPlotLine(b.ras, q, p);
    EXPECT_EQ(a.colour, b.colour);
    EXPECT_EQ(a.depth, b.depth);
}

TEST(AxSwPlotLine, TwoByteDepthComparesAgainstTheRepeatedHalf) {
    // Depth 0.75 gives 0xBFFF4100: high half 0xBFFF, low half below it.
    TestTarget t(12, 3, kAxSwPixel_RGB32, 2);
    // The stored half is widened to 0xBFFFBFFF for the line, and 0xBFFF4100 lies below that, so
    // the line passes.
    t.FillDepth(0xBFFF);
    AxSwRasterPlotLine(t.ras, V(0, 0.5f, 1, 1, 1, 0.75f), V(10, 0.5f, 1, 1, 1, 0.75f));
    EXPECT_EQ(t.Get(4, 0), 0xFFFFFFFFu);
    // A triangle at the same depth fails.
    TestTarget u(12, 3, kAxSwPixel_RGB32, 2);
    u.FillDepth(0xBFFF);
    // Pixel (4, 0) has its centre well inside this triangle, so its staying empty comes from the
    // depth test and not from coverage.
    AxSwRasterShadedTri32Z(u.ras, V(0, 0, 1, 1, 1, 0.75f), V(12, 0, 1, 1, 1, 0.75f), V(0, 3, 1, 1, 1, 0.75f),
                           0);
    EXPECT_EQ(u.Get(4, 0), 0u);
}

TEST(AxSwPlotLine, LineStoresOfSixteenBitTargets) {
    TestTarget a(4, 2, kAxSwPixel_RGB565), b(4, 2, kAxSwPixel_ARGB1555);
    AxSwRasterPlotLine(a.ras, V(0, 0.5f, 1, 1, 1), V(4, 0.5f, 1, 1, 1));
    AxSwRasterPlotLine(b.ras, V(0, 0.5f, 0, 0, 0), V(4, 0.5f, 0, 0, 0));
    // A line fills all six green bits, where a point of the same white stops at 62. The 0x8000
    // below is black with the alpha bit set.
    EXPECT_EQ(a.Get(1, 0), 0xFFFFu);
    EXPECT_EQ(b.Get(1, 0), 0x8000u);
}

TEST(AxSwPlotLine, GradientGoldenInEveryFormat) {
    // x-major, columns 1 to 4; the minor position starts at 0.5 uncorrected and
    // steps half a pixel; red steps 4191027 from 6553.
    const int32_t xs[4] = {1, 2, 3, 4}, ys[4] = {0, 1, 1, 2};
    // The 16.16 red values are 6553, 4197580, 8388607 and 12579634; dropping the fraction gives 0,
    // 64, 127 and 191. The third is one short of 128, hence 0x7F.
    const uint32_t reds[4] = {0x00, 0x40, 0x7F, 0xBF};
    for (int32_t type : {kAxSwPixel_RGB32, kAxSwPixel_RGB24, kAxSwPixel_Indexed8}) {
        // The first pixel of the line is black, which a zero background would hide in the 24-bit
        // format, so the target starts from another value.
        TestTarget t(6, 3, type, 0, 0x5A);
        AxSwRasterPlotLine(t.ras, V(0.5f, 0.5f, 0, 0, 0), V(4.5f, 2.5f, 1, 0, 0));
        int drawn = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x)
                drawn += t.Get(x, y) != 0x5A;
        EXPECT_EQ(drawn, 4);
        for (int i = 0; i < 4; ++i) {
            // The indexed format keeps the upper four bits of red, so 0x7F goes in as 7 and 0xBF
            // as 11.
            const uint32_t want = type == kAxSwPixel_RGB32   ? 0xFF000000u | reds[i] << 16
                                  : type == kAxSwPixel_RGB24 ? reds[i] << 16
                                                             : CellByte((reds[i] >> 4) << 8);
            EXPECT_EQ(t.Get(xs[i], ys[i]), want) << type << " pixel " << i;
        }
    }
}

// ---- bitmaps ----

struct TestBitmap {
    std::vector<uint8_t> bytes;
    // Points into bytes, so a copy of a TestBitmap would still view the storage of the one it was
    // copied from.
    AxSwBitmapView view{};
    TestBitmap(int32_t type, int32_t w, int32_t h, int32_t rowBytes) : bytes(size_t(rowBytes) * h) {
        // rowBytes is the distance between rows and may exceed the pixels' own size, as the mask
        // bitmaps below use. The bytes start at zero, so mask bits not set by a test are clear.
        view = {type, {w, h, rowBytes, bytes.data()}};
    }
    void Set32(int x, int y, uint32_t v) {
        std::memcpy(&bytes[size_t(y) * view.image.rowBytes + x * 4], &v, 4);
    }
    void Set16(int x, int y, uint32_t v) {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(&bytes[size_t(y) * view.image.rowBytes + x * 2], &w, 2);
    }
};

TEST(AxSwBlitBitmap, IsCutAtEveryEdgeOfTheDrawArea) {
    TestBitmap bm(kAxSwPixel_RGB32, 10, 10, 40);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            bm.Set32(x, y, uint32_t(y << 8 | x));
    TestTarget t(8, 8, kAxSwPixel_RGB32);
    // -3.7 truncates towards zero to -3, so target column 0 shows bitmap column 3; rounding down
    // would show column 4. Column 6 takes the last bitmap column, 9, and column 7 is past it.
    AxSwRasterBlitBitmap(t.ras, V(-3.7f, 2.2f), bm.view);
    EXPECT_EQ(t.Get(0, 2), 0xFF000003u);
    EXPECT_EQ(t.Get(6, 7), 0xFF000509u);
    EXPECT_EQ(t.Get(7, 2), 0u);
    TestTarget u(8, 8, kAxSwPixel_RGB32);
    // Four rows are cut off at the top and the bitmap would run to column 14, so the top and right
    // edges are both exercised. Pixel (7, 5) is bitmap column 2, row 9.
    AxSwRasterBlitBitmap(u.ras, V(5, -4), bm.view);
    EXPECT_EQ(u.Get(5, 0), 0xFF000400u);
    EXPECT_EQ(u.Get(7, 5), 0xFF000902u);
    EXPECT_TRUE(u.GuardsIntact());
}

TEST(AxSwBlitBitmap, MaskEnteredPartwayThroughAByte) {
    TestBitmap bm(kAxSwPixel_Mask1, 10, 1, 4);
    // Bits run from the top of each byte: column 9 is bit 1 of byte 1, 0x80 >> 1. Drawing at -9
    // makes it the first visible column.
    bm.bytes[1] = 0x40; // column 9
    TestTarget t(8, 1, kAxSwPixel_RGB32);
    AxSwRasterBlitBitmap(t.ras, V(-9, 0, 1, 0, 0), bm.view);
    EXPECT_EQ(t.Coverage(0), "#.......\n");
}

TEST(AxSwBlitBitmap, MaskColourCarriesTheVertexAlpha) {
    TestBitmap bm(kAxSwPixel_Mask1, 1, 1, 4);
    bm.bytes[0] = 0x80;
    AxSwVertexIn at = V(0, 0, 1, 0.5f, 0);
    at.alpha = 0.25f;
    TestTarget a(2, 1, kAxSwPixel_RGB32), b(2, 1, kAxSwPixel_ARGB1555);
    AxSwRasterBlitBitmap(a.ras, at, bm.view);
    AxSwRasterBlitBitmap(b.ras, at, bm.view);
    // Channels truncate here: alpha 0.25 gives 0x3F and green 0.5 gives 0x7F, where a point gives
    // 0x80. With one alpha bit, 0.25 leaves it clear.
    EXPECT_EQ(a.Get(0, 0), 0x3FFF7F00u);
    EXPECT_EQ(b.Get(0, 0), 0x7DE0u);
    at.alpha = 1.0f;
    AxSwRasterBlitBitmap(a.ras, at, bm.view);
    AxSwRasterBlitBitmap(b.ras, at, bm.view);
    EXPECT_EQ(a.Get(0, 0) >> 24, 0xFFu);
    EXPECT_EQ(b.Get(0, 0), 0xFDE0u);
}

TEST(AxSwBlitBitmap, TransparentPixelsAreSkippedAndWriteNoDepth) {
    TestBitmap argb(kAxSwPixel_ARGB32, 2, 1, 8);
    // 0x7F and 0x80 sit on either side of the alpha threshold. The drawn pixel is stored with
    // alpha 0xFF, not with its own 0x80.
    argb.Set32(0, 0, 0x7F112233);
    argb.Set32(1, 0, 0x80112233);
    TestTarget t(2, 1, kAxSwPixel_RGB32, 4);
    // With every depth passing, only transparency can keep the first pixel out.
    t.ras.depthTest = kAxSwDepth_AlwaysPass;
    AxSwRasterBlitBitmap(t.ras, V(0, 0), argb.view);
    EXPECT_EQ(t.Get(0, 0), 0u);
    EXPECT_EQ(t.Get(1, 0), 0xFF112233u);
    EXPECT_EQ(t.Depth(0, 0), 0xFFFFFFFFu);
    EXPECT_NE(t.Depth(1, 0), 0xFFFFFFFFu);
    TestBitmap a1555(kAxSwPixel_ARGB1555, 2, 1, 4);
    a1555.Set16(0, 0, 0x7FFF);
    a1555.Set16(1, 0, 0xFFFF);
    TestTarget u(2, 1, kAxSwPixel_RGB565);
    AxSwRasterBlitBitmap(u.ras, V(0, 0), a1555.view);
    EXPECT_EQ(u.Get(0, 0), 0u);
    EXPECT_EQ(u.Get(1, 0), 0xFFFFu);
}

TEST(AxSwBlitBitmap, DepthAgainstTheRepeatedStoredHalf) {
    TestBitmap bm(kAxSwPixel_RGB555, 1, 1, 2);
    // RGB555 has no alpha, so the clear top bit does not make this white pixel transparent as it
    // does in ARGB1555.
    bm.Set16(0, 0, 0x7FFF);
    struct Case {
        float z;
        bool drawn;
    } cases[] = {{0.5f, true}, {0.50002f, false}}; // 0x7FFF8200 and 0x8000D200 against 0x80008000
    for (const Case& c : cases) {
        TestTarget t(1, 1, kAxSwPixel_ARGB1555, 2);
        t.FillDepth(0x8000);
        AxSwRasterBlitBitmap(t.ras, V(0, 0, 0, 0, 0, c.z), bm.view);
        EXPECT_EQ(t.Get(0, 0), c.drawn ? 0xFFFFu : 0u) << c.z;
    }
}

TEST(AxSwBlitBitmap, SixteenBitSourcesOnEveryTarget) {
    TestBitmap bm(kAxSwPixel_RGB555, 1, 1, 2);
    // Each channel is 16 of 31. Widening repeats the upper bits below: 16 << 3 | 16 >> 2 is 0x84,
    // and six-bit green is 33, giving 0x8430 where a plain shift would give 0x8410.
    bm.Set16(0, 0, 0x4210);
    struct Case {
        int32_t type;
        uint32_t expected;
    } cases[] = {{kAxSwPixel_RGB32, 0xFF848484},
                 {kAxSwPixel_RGB24, 0x848484},
                 {kAxSwPixel_RGB565, 0x8430},
                 {kAxSwPixel_ARGB1555, 0xC210},
                 {kAxSwPixel_Indexed8, CellByte(0x888)}};
    for (const Case& c : cases) {
        TestTarget t(1, 1, c.type);
        AxSwRasterBlitBitmap(t.ras, V(0, 0), bm.view);
        EXPECT_EQ(t.Get(0, 0), c.expected) << c.type;
    }
}

} // namespace
