// The line, point and marker raster routines of every region pixel type,
// as the renderer installs them for a region: types 1 to 6 in pixmap draw
// contexts, 7 to 10 in palettised memory surfaces.
#include "tests/lib3d/wireframe/WireFrameTestSupport.h"

#include "lib3d/core/EiMemory.h"
#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/wireframe/EiWireFrameRaster.h"

#include <utility>

namespace {

using Pixels = std::vector<std::pair<TVxUns32, TVxUns32>>;

// The tests that loop over this table build a fresh region for each type, so one list of expected
// pixels has to hold for all ten pixel layouts. Colour values differ by type and are checked
// separately.
constexpr TVxXDevicePixelType kAllTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Gives a point with third component 0 and fourth component 1, so x and y are already in pixel
// units and need no divide.
RationalPoint4D At(TVxFloat32 x, TVxFloat32 y) {
    return {x, y, 0, 1};
}

// Every pixel of the list holds the packed colour.
void ExpectColor(const TestRegion& region, const Pixels& pixels, const ColorRGB& color) {
    // Checks only the listed pixels. Callers pair it with a comparison of Changed(), which catches
    // pixels written outside the list.
    for (const auto& [x, y] : pixels) {
        EXPECT_EQ(region.Pixel(x, y), TestPacked(color, region.type)) << x << "," << y;
    }
}

TEST(WireFrameRaster, LinesWriteTheirPixelsInEveryPixelType) {
    // Ties depend on the direction of drawing. From (0, 0) to (4, 2), x = 1 has y = 0.5 and stays
    // on row 0. Drawn back from (4, 2), the same x has the same y = 0.5 but is reached from row 1
    // and stays there. Swapping the end points of a case therefore changes its expected pixels.
    const struct {
        const char* name;
        RationalPoint4D a, b;
        // Changed() is compared with this list as a whole, so the order matters: by row, then by
        // x, whatever way the line was drawn. The vertical case runs from row 3 up to row 1 but is
        // listed from row 1 down.
        Pixels pixels; // in row order
    } cases[] = {
        {"half-way points stay on the lower row",
         At(0, 0),
         At(4, 2),
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {"half-way points stay on the starting side",
         At(4, 2),
         At(0, 0),
         {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {"one pixel", At(2.2f, 1.1f), At(2.4f, 0.9f), {{2, 1}}},
        {"|dx| = |dy| steps one row a pixel", At(3, 0), At(0, 3), {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        {"y-major", At(1, 0), At(2, 4), {{1, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        {"vertical", At(5, 3), At(5, 1), {{5, 1}, {5, 2}, {5, 3}}},
        {"horizontal across a word",
         At(28, 2),
         At(34, 2),
         {{28, 2}, {29, 2}, {30, 2}, {31, 2}, {32, 2}, {33, 2}, {34, 2}}},
    };
    for (TVxXDevicePixelType type : kAllTypes) {
        SCOPED_TRACE(type);
        // 40 columns leave room for the horizontal case, which crosses x = 32, where the second
        // 32-bit word of a one-bit row begins.
        TestRegion region(type, 40, 6);
        TVxWireFramePrivate* wireFrame = region.Start();
        ASSERT_NE(wireFrame, nullptr);
        TVxWireFrameState* state = region.State();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Restores the fill, so that Changed() reports this case alone and not the pixels of
            // the cases before it.
            region.Refill();
            state->routines->line(state, &c.a, &c.b, &kTestWhite);
            EXPECT_EQ(region.Changed(), c.pixels);
            ExpectColor(region, c.pixels, kTestWhite);
        }
        region.Refill();
        // Coordinates go to the nearest pixel, with the half going up here: 5.5 gives column 6 and
        // 2.49 gives row 2.
        const RationalPoint4D point = At(5.5f, 2.49f);
        state->routines->point(state, &point, &kTestWhite);
        EXPECT_EQ(region.Changed(), (Pixels{{6, 2}}));
        EXPECT_EQ(region.End(), kVxViewStatusDone);
        EXPECT_TRUE(region.GuardsIntact());
    }
}

// The fill 0x5A mixes ones and zeros, so a routine that set or cleared neighbouring bits would
// show. A fill of all zeros would hide cleared bits.
TEST(WireFrameRaster, OneBitLinesChangeOnlyTheirBitsAcrossWords) {
    TestRegion region(kVxXDevicePixelTypeIndexed1, 64, 2, 0x5A);
    ASSERT_NE(region.Start(), nullptr);
    TVxWireFrameState* state = region.State();
    const RationalPoint4D a = At(30, 1);
    const RationalPoint4D b = At(33, 1);
    state->routines->line(state, &a, &b, &kTestWhite);
    TVxUns32 words[2];
    std::memcpy(words, region.Row(1), sizeof words);
    // Pixel x sits at bit 31 - (x mod 32). Pixels 30 and 31 are the two lowest bits of the first
    // word, and pixels 32 and 33 are the two highest bits of the second.
    EXPECT_EQ(words[0], 0x5A5A5A5Au | 0x3u);
    EXPECT_EQ(words[1], 0x5A5A5A5Au | 0xC0000000u);
    std::memcpy(words, region.Row(0), sizeof words);
    EXPECT_EQ(words[0], 0x5A5A5A5Au);
    EXPECT_EQ(region.End(), kVxViewStatusDone);
}

// A clip mask over the region: one bit a pixel, bit 31 - (x mod 32) of its
// word, rows of 8 bytes.
struct TestClipMask {
    // Six rows of two words need 12 words, so 16 cover the region with some to spare. Since every
    // word is the same, the mask pattern repeats in each row.
    explicit TestClipMask(TVxUns32 word) : bits(16, word) {}
    // The record points into the vector and owns nothing, so this object must outlive any drawing
    // through the record.
    Bitmap Record() { return {reinterpret_cast<TVxUns8*>(bits.data()), 40, 6, 8, 0}; }
    std::vector<TVxUns32> bits;
};

// The line lies on row 1 and the point at (3, 2), so both routines are seen in one list. With
// 0xAAAAAAAA the top bit, column 0, is set and the odd columns are clear: the line keeps 0, 2, 4,
// 6 and 8, and the point in column 3 vanishes.
TEST(WireFrameRaster, MaskedRoutinesWriteWhereTheMaskSays) {
    const RationalPoint4D a = At(0, 1);
    const RationalPoint4D b = At(9, 1);
    const RationalPoint4D point = At(3, 2);
    const struct {
        const char* name;
        // False leaves the clip flag set with no mask record attached. The masked routines are
        // still chosen and must then draw nothing, rather than draw unclipped.
        bool mask;
        TVxUns32 word;
        Pixels pixels;
    } cases[] = {
        {"all ones: as the plain routines",
         true,
         0xFFFFFFFFu,
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {3, 2}}},
        {"all zeros: nothing", true, 0, {}},
        {"even columns only", true, 0xAAAAAAAAu, {{0, 1}, {2, 1}, {4, 1}, {6, 1}, {8, 1}}},
        {"no mask: nothing", false, 0, {}},
    };
    for (TVxXDevicePixelType type : kAllTypes) {
        SCOPED_TRACE(type);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TestRegion region(type, 40, 6);
            TestClipMask mask(c.word);
            VxXDrawRegion* drawRegion = region.Region();
            // The flag and the mask are put in place before Start(), and the state is then
            // expected to point at the masked set of routines.
            drawRegion->clipFlags = 1;
            if (c.mask) {
                // The region frees the record, not the bits.
                drawRegion->descriptor.clipMask = static_cast<Bitmap*>(EiMem_Allocate(sizeof(Bitmap)));
                *drawRegion->descriptor.clipMask = mask.Record();
            }
            TVxWireFramePrivate* wireFrame = region.Start();
            ASSERT_NE(wireFrame, nullptr);
            TVxWireFrameState* state = region.State();
            EXPECT_EQ(state->routines, &wireFrame->masked);
            // No refill is needed between the two calls: the case has its own region, and its
            // expected list is the sum of both.
            state->routines->line(state, &a, &b, &kTestWhite);
            state->routines->point(state, &point, &kTestWhite);
            EXPECT_EQ(region.Changed(), c.pixels);
            EXPECT_EQ(region.End(), kVxViewStatusDone);
        }
    }
}

// ---------------------------------------------------------------------------
// Bitmap markers

// A bitmap of rows of bytes, row bytes as given.
struct TestBitmap {
    // The record takes its pointer and its height from bytes, so bytes must stay declared before
    // record, as members are initialised in order of declaration. Height is size over row bytes: 4
    // bytes at 2 a row make 2 rows. A copy's record would still point at the first object's bytes.
    TestBitmap(std::vector<TVxUns8> rowBits, TVxUns32 width, TVxUns32 rowBytes, TVxEndian bitOrder = 0)
        : bytes(std::move(rowBits)), record{bytes.data(), width,
                                            static_cast<TVxUns32>(bytes.size() / rowBytes), rowBytes,
                                            bitOrder} {}
    std::vector<TVxUns8> bytes;
    Bitmap record;
};

TEST(WireFrameRaster, BitmapMarkersDrawTheirVisibleOneBits) {
    // 10 columns set, in two bytes a row (the second with its last 6 bits
    // past the width set too, and a third byte past the row).
    TestBitmap full({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 10, 3);
    TestBitmap littleEndian({0x80, 0x40}, 10, 2, kVxEndianLittle);
    // 0xA0 sets columns 0 and 2 and 0x40 sets column 1. Drawn at (1, 1), they give (1, 1) and (3,
    // 1), then (2, 2) on the next row.
    TestBitmap twoRows({0xA0, 0x00, 0x40, 0x00}, 10, 2);
    const struct {
        const char* name;
        const Bitmap* bitmap;
        // The first two numbers skip columns at the left and right, the next two skip rows. Skips
        // that use up the whole width (5 + 5 of 10) or the whole height (1 + 1 of 2) draw nothing,
        // and neither does a negative one.
        TVxWireFrameMarkerClip clip;
        // This is where the first visible column lands, not column 0 of the bitmap. With skipLeft
        // 3, column 3 goes to x = 5 and column 9 to x = 11.
        RationalPoint4D at;
        Pixels pixels;
    } cases[] = {
        {"skipLeft 3: columns 3 to 9",
         &full.record,
         {3, 0, 0, 1, nullptr},
         At(5, 1),
         {{5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}}},
        {"skipLeft 9: the last column alone", &full.record, {9, 0, 1, 0, nullptr}, At(2, 3), {{2, 3}}},
        {"most significant bit first, whatever the bit order",
         &littleEndian.record,
         {0, 0, 0, 0, nullptr},
         At(0, 0),
         {{0, 0}, {9, 0}}},
        {"rows move by the bitmap's row bytes",
         &twoRows.record,
         {0, 0, 0, 0, nullptr},
         At(1, 1),
         {{1, 1}, {3, 1}, {2, 2}}},
        {"no visible column", &full.record, {5, 5, 0, 0, nullptr}, At(0, 0), {}},
        {"no visible row", &full.record, {0, 0, 1, 1, nullptr}, At(0, 0), {}},
        {"negative skips", &full.record, {-3, 0, 0, 0, nullptr}, At(0, 0), {}},
    };
    for (TVxXDevicePixelType type : kAllTypes) {
        SCOPED_TRACE(type);
        TestRegion region(type, 40, 6);
        ASSERT_NE(region.Start(), nullptr);
        TVxWireFrameState* state = region.State();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            region.Refill();
            TVxWireFrameMarkerClip clip = c.clip;
            // The table leaves the source null, so the copy gets its bitmap here. The same field
            // takes a Bitmap for bitmapMarker and a StoragePixmap for pixmapMarker, so the record
            // must match the routine called.
            clip.source = c.bitmap;
            state->routines->bitmapMarker(state, &c.at, &clip, &kTestWhite);
            EXPECT_EQ(region.Changed(), c.pixels);
            ExpectColor(region, c.pixels, kTestWhite);
        }
        EXPECT_EQ(region.End(), kVxViewStatusDone);
        EXPECT_TRUE(region.GuardsIntact());
    }
}

TEST(WireFrameRaster, BitmapMarkersLeaveTheOtherFieldsAndBytes) {
    TestBitmap bits({0xA0}, 3, 1); // columns 0 and 2
    TVxWireFrameMarkerClip clip = {0, 0, 0, 0, &bits.record};
    {
        // Type 8: x0 = 5 is bits 8 to 11 of the row's first word.
        TestRegion region(kVxXDevicePixelTypeIndexed4, 16, 1, 0x11);
        ASSERT_NE(region.Start(), nullptr);
        const RationalPoint4D at = At(5, 0);
        region.State()->routines->bitmapMarker(region.State(), &at, &clip, &kTestWhite);
        TVxUns32 word = 0;
        std::memcpy(&word, region.Row(0), 4);
        // Pixel 6 lies between them in bits 4 to 7 and keeps its fill of 1.
        EXPECT_EQ(word, 0x11111F1Fu); // pixels 5 and 7
        EXPECT_EQ(region.End(), kVxViewStatusDone);
    }
    {
        // Type 3: the undrawn pixel between keeps its three bytes.
        TestRegion region(kVxXDevicePixelTypeRGB24, 4, 1, 0x33);
        ASSERT_NE(region.Start(), nullptr);
        const RationalPoint4D at = At(1, 0);
        const ColorRGB orange = {1, 0.5f, 0};
        region.State()->routines->bitmapMarker(region.State(), &at, &clip, &orange);
        // The bytes of a pixel run blue, green, red. Green 0.5 is 127.5 of 255 and rounds up to
        // 0x80.
        const TVxUns8 expected[12] = {0x33, 0x33, 0x33, 0x00, 0x80, 0xFF, 0x33, 0x33, 0x33, 0x00, 0x80, 0xFF};
        EXPECT_EQ(std::memcmp(region.Row(0), expected, 12), 0);
        EXPECT_EQ(region.End(), kVxViewStatusDone);
    }
}

TEST(WireFrameRaster, MaskedMarkersKeepMaskedPixelsInEveryRow) {
    TestBitmap bits({0xFF, 0xFF, 0xFF}, 8, 1);
    // Pixels whose column is odd are masked out, in every row.
    TestClipMask mask(0xAAAAAAAAu);
    for (TVxXDevicePixelType type : kAllTypes) {
        SCOPED_TRACE(type);
        TestRegion region(type, 40, 6);
        VxXDrawRegion* drawRegion = region.Region();
        drawRegion->clipFlags = 1;
        drawRegion->descriptor.clipMask = static_cast<Bitmap*>(EiMem_Allocate(sizeof(Bitmap)));
        *drawRegion->descriptor.clipMask = mask.Record();
        ASSERT_NE(region.Start(), nullptr);
        TVxWireFrameState* state = region.State();
        // Skipping 4 columns at the right leaves columns 0 to 3, at x = 2 to 5. The mask then
        // keeps x = 2 and 4 on each of the three rows.
        TVxWireFrameMarkerClip clip = {0, 4, 0, 0, &bits.record};
        const RationalPoint4D at = At(2, 1);
        state->routines->bitmapMarker(state, &at, &clip, &kTestWhite);
        EXPECT_EQ(region.Changed(), (Pixels{{2, 1}, {4, 1}, {2, 2}, {4, 2}, {2, 3}, {4, 3}}));
        EXPECT_EQ(region.End(), kVxViewStatusDone);
    }
}

// ---------------------------------------------------------------------------
// Pixmap markers

// A pixmap of one row in a Memory storage.
class TestStoragePixmap {
public:
    // A smaller validBytes makes the storage report less data than the row needs. The default is
    // cut down to the row's real length, so the storage never claims more than the buffer holds.
    TestStoragePixmap(TVxPixelType type, std::vector<TVxUns32> row, TVxUns32 validBytes = 0xFFFFFFFFu) {
        // Types up to ARGB32 take 4 bytes a pixel and all others 2, including the unsupported
        // types 4 and 5. Bits of a value above that size are dropped.
        const TVxUns32 size = type <= kVxPixelTypeARGB32 ? 4 : 2;
        for (TVxUns32 pixel : row) {
            for (TVxUns32 i = 0; i < size; ++i) {
                // Least significant byte first: 0x7FFF is stored as FF 7F.
                bytes.push_back(static_cast<unsigned char>(pixel >> (8 * i)));
            }
        }
        const auto width = static_cast<TVxUns32>(row.size());
        storage = EiMemoryStorage_New(bytes.data(), std::min<TVxUns32>(validBytes, width * size));
        record = {storage, width, 1, width * size, size * 8, type, 0, 0};
    }
    // The fixture owns the storage. Records copied from it share the same pointer and must not
    // dispose it.
    ~TestStoragePixmap() { VxObject_Dispose(storage); }
    std::vector<unsigned char> bytes;
    Object* storage;
    StoragePixmap record;
};

TEST(WireFrameRaster, PixmapMarkersConvertTheirPixels) {
    const ColorRGB orange = {1, 0.5f, 0};
    const struct {
        const char* name;
        TVxXDevicePixelType region;
        TVxPixelType source;
        TVxUns32 pixel;
        const ColorRGB* highlight;
        // Five-bit channels widen by a shift: 31 becomes 0xF8, whose top six bits are 62, hence
        // 0xFFDF on 5-6-5. Grey 76 is 0x4C, and narrower indices keep its top bits: 4, 1 and 0.
        // For 24 bits the first byte in memory is the highest of the value, so 0x123456 reads back
        // as 0x563412. Orange's green of 127.5 is cut to 0x7F on 32 bits but rounds to 0x80 on 24.
        TVxUns32 expected;
    } cases[] = {
        {"RGB16 white on 32 bits", 1, kVxPixelTypeRGB16, 0x7FFF, nullptr, 0xFFF8F8F8u},
        {"RGB16 white on 5-5-5", 4, kVxPixelTypeRGB16, 0x7FFF, nullptr, 0xFFFF},
        {"RGB16 white on 5-6-5", 6, kVxPixelTypeRGB16, 0x7FFF, nullptr, 0xFFDF},
        {"RGB16 draws whatever its top bit", 5, kVxPixelTypeRGB16, 0x0421, nullptr, 0x8421},
        {"ARGB16 with its top bit", 6, kVxPixelTypeARGB16, 0xFC00, nullptr, 0xF800},
        {"red to grey 76, 8 bits", 7, kVxPixelTypeRGB32, 0x00FF0000, nullptr, 76},
        {"red to grey 76, 4 bits", 8, kVxPixelTypeRGB32, 0x00FF0000, nullptr, 4},
        {"red to grey 76, 2 bits", 9, kVxPixelTypeRGB32, 0x00FF0000, nullptr, 1},
        {"red to grey 76, 1 bit", 10, kVxPixelTypeRGB32, 0x00FF0000, nullptr, 0},
        {"RGB32 black gains its alpha", 2, kVxPixelTypeRGB32, 0x00000000, nullptr, 0xFF000000u},
        {"ARGB32 keeps its alpha", 1, kVxPixelTypeARGB32, 0x01000000, nullptr, 0x01000000u},
        {"RGB32 on 24 bits", 3, kVxPixelTypeRGB32, 0x00123456, nullptr, 0x563412},
        {"RGB32 on 5-6-5", 6, kVxPixelTypeRGB32, 0x00FF8040, nullptr, 0xFC08},
        {"highlight truncates on 32 bits", 1, kVxPixelTypeRGB32, 0x00123456, &orange, 0xFFFF7F00u},
        {"highlight under the pixel's alpha", 2, kVxPixelTypeARGB32, 0x40123456, &orange, 0x40FF7F00u},
        {"highlight rounds on 24 bits", 3, kVxPixelTypeRGB32, 0x00123456, &orange, 0x0080FF},
        {"highlight packs on indices", 7, kVxPixelTypeRGB16, 0x0000, &orange, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fill must differ from the expected value at (3, 1), or the pixel would not count as
        // changed. In 0x5A the one-bit pixel 3 is 1, so even an expected 0 shows.
        TestRegion region(c.region, 8, 2, 0x5A);
        ASSERT_NE(region.Start(), nullptr);
        TestStoragePixmap pixmap(c.source, {c.pixel, c.pixel});
        // Skipping the first of two equal pixels leaves one to draw, at (3, 1).
        TVxWireFrameMarkerClip clip = {1, 0, 0, 0, &pixmap.record};
        const RationalPoint4D at = At(3, 1);
        region.State()->routines->pixmapMarker(region.State(), &at, &clip, c.highlight);
        EXPECT_EQ(region.Pixel(3, 1), c.expected);
        EXPECT_EQ(region.Changed().size(), 1u);
        EXPECT_EQ(region.End(), kVxViewStatusDone);
    }
}

// A transparent pixel still takes up its column: the middle one of three is left out and the third
// lands at x = 4, not 3.
TEST(WireFrameRaster, PixmapMarkersSkipTransparentPixelsInPlace) {
    const struct {
        const char* name;
        TVxPixelType source;
        std::vector<TVxUns32> row;
        Pixels pixels;
    } cases[] = {
        {"ARGB32 alpha 0", kVxPixelTypeARGB32, {0xFF0000FF, 0x00FFFFFF, 0xFF00FF00}, {{2, 0}, {4, 0}}},
        {"ARGB16 without its top bit", kVxPixelTypeARGB16, {0x801F, 0x7FFF, 0x83E0}, {{2, 0}, {4, 0}}},
        {"a source type beyond ARGB16", 4, {0xFFFF, 0xFFFF}, {}},
        {"another one", 5, {0xFFFFFF, 0xFFFFFF}, {}},
    };
    for (TVxXDevicePixelType type : kAllTypes) {
        SCOPED_TRACE(type);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TestRegion region(type, 8, 1, 0x00);
            ASSERT_NE(region.Start(), nullptr);
            TestStoragePixmap pixmap(c.source, c.row);
            TVxWireFrameMarkerClip clip = {0, 0, 0, 0, &pixmap.record};
            const RationalPoint4D at = At(2, 0);
            // The white highlight makes drawn pixels show against the zero fill in every type.
            // Without it, the blue pixel's grey of about 29 would become 0 in one bit and look
            // undrawn.
            region.State()->routines->pixmapMarker(region.State(), &at, &clip, &kTestWhite);
            EXPECT_EQ(region.Changed(), c.pixels);
            EXPECT_EQ(region.End(), kVxViewStatusDone);
        }
    }
}

TEST(WireFrameRaster, PixmapMarkersNeedAMemoryStorageHoldingEveryRow) {
    TestRegion region(kVxXDevicePixelTypeRGB32, 8, 2);
    ASSERT_NE(region.Start(), nullptr);
    TVxWireFrameState* state = region.State();
    const RationalPoint4D at = At(0, 0);
    TestStoragePixmap whole(kVxPixelTypeRGB32, {1, 2, 3});
    TVxWireFrameMarkerClip clip = {0, 0, 0, 0, &whole.record};
    // The complete pixmap must draw first. This shows that the empty results below come from the
    // one thing changed in each record.
    state->routines->pixmapMarker(state, &at, &clip, nullptr);
    EXPECT_EQ(region.Changed().size(), 3u);

    region.Refill();
    // Three pixels of 4 bytes need 12, so 11 valid bytes fall one short, and the whole marker is
    // dropped rather than just its last pixel.
    TestStoragePixmap shortStorage(kVxPixelTypeRGB32, {1, 2, 3}, 11);
    clip.source = &shortStorage.record;
    state->routines->pixmapMarker(state, &at, &clip, nullptr);
    StoragePixmap narrowRows = whole.record;
    // A row of 8 bytes cannot hold three 4-byte pixels, even though the storage itself has all 12.
    narrowRows.rowBytes = 8;
    clip.source = &narrowRows;
    state->routines->pixmapMarker(state, &at, &clip, nullptr);
    StoragePixmap noStorage = whole.record;
    noStorage.image = nullptr;
    clip.source = &noStorage;
    state->routines->pixmapMarker(state, &at, &clip, nullptr);
    // A live object of another kind: the routine has to check what the image is, not only that it
    // is there.
    Object* notStorage = VxAttributeSet_New();
    StoragePixmap otherKind = whole.record;
    otherKind.image = notStorage;
    clip.source = &otherKind;
    state->routines->pixmapMarker(state, &at, &clip, nullptr);
    VxObject_Dispose(notStorage);
    // One check covers all four rejected records. There is no refill between the calls, so a pixel
    // drawn by any of them would still be seen here.
    EXPECT_EQ(region.Changed().size(), 0u);
    EXPECT_EQ(region.End(), kVxViewStatusDone);
}

} // namespace
