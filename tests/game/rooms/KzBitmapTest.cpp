// The overland map picture: generated bitmaps load, damaged ones are refused
// with a reason, the view stays inside the picture, a scrolled cache holds
// what a fresh load holds, and the lit area is drawn in full colour.
#include "game/frame/KzExceptions.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzSurface.h"
#include "game/rooms/overland/KzBitmap.h"
#include "game/rooms/overland/KzPolygon.h"
#include "platform/files/PlatFileSystem.h"
#include "platform/display/PlatDisplay.h"
#include "tests/platform/TestFolder.h"
#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxOverlandWriter.h"

#include <gtest/gtest.h>

namespace {

// Builds a small palette picture from a formula, writes it to a scratch file and opens that
// through KzBitmap, so expected pixels are computed and not stored. Land() supplies the
// description, PixelAt() the colour index at a point, Patched() a damaged copy, and the fixture
// turns bytes into an open file. CenterOn moves the view over the picture and, with a surface
// attached, draws it. The drawing tests then read the headless display's frame back and compare it
// pixel by pixel.
constexpr int kWidth = 96;
constexpr int kHeight = 60;

// The remainder keeps the index in 0 to 199, inside the 200 colours of Land(). A step right adds 7
// and a step down adds 13, so a cache that is off by one column or row shows at once. Example:
// (30, 18) gives 210 + 234 = 444, which is index 44.
uint8_t PixelAt(int x, int y) {
    return static_cast<uint8_t>((x * 7 + y * 13) % 200);
}

TvxOverlandPictureDesc Land() {
    TvxOverlandPictureDesc desc;
    desc.width = kWidth;
    desc.height = kHeight;
    // For colour 90 the three channels all differ, so an exchange of red and blue would change the
    // values expected of it.
    for (int i = 0; i < 200; ++i) {
        desc.palette.push_back(
            {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)});
    }
    // x runs innermost, so the pixel (x, y) lands at index y * 96 + x, with the top row first.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            desc.pixels.push_back(PixelAt(x, y));
        }
    }
    return desc;
}

class KzBitmapTest : public ::testing::Test {
protected:
    // The counter gives each call a path of its own, so a file that an earlier bitmap may still
    // hold open is not overwritten. The caller gets ownership and passes it on to Open. The checks
    // here do not stop the test; a failed write still returns a file object.
    std::unique_ptr<KzFile> FileOf(const std::vector<uint8_t>& bytes) {
        const std::string path = scratch / ("picture-" + std::to_string(files++));
        EXPECT_TRUE(TvxWriteFile(path, bytes));
        auto file = std::make_unique<KzFile>();
        EXPECT_EQ(file->OpenHost(path, 0, 0), 0);
        return file;
    }

    // Every cached pixel against the picture itself.
    static void ExpectCacheHoldsThePicture(const KzBitmap& bitmap) {
        // The loops run in picture coordinates, so this belongs after a CenterOn: straight after
        // Open the cache's left edge is -1, outside the picture. A fatal failure in here leaves
        // this helper alone; the caller has to ask HasFatalFailure() itself.
        for (int y = bitmap.CacheTop(); y < bitmap.CacheTop() + bitmap.CacheHeight(); ++y) {
            for (int x = bitmap.CacheLeft(); x < bitmap.CacheLeft() + bitmap.CacheWidth(); ++x) {
                ASSERT_EQ(bitmap.CachedPixel(x, y), PixelAt(x, y)) << x << ", " << y;
            }
        }
    }

    // Left, top, right and bottom, the last two exclusive: 40 columns by 24 rows.
    const int view[4] = {0, 0, 40, 24};
    ScratchFolder scratch;
    int files = 0;
};

// Writes the low size bytes of value at offset at, lowest byte first. The bytes come in by value,
// so the caller's good picture stays whole for the next case. at + size must lie within them.
// Example: 300 in 4 bytes becomes 2C 01 00 00.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return bytes;
}

} // namespace

TEST_F(KzBitmapTest, AGeneratedPictureLoadsWithItsPaletteTwice) {
    KzBitmap bitmap;
    ASSERT_TRUE(bitmap.Open(FileOf(TvxWriteOverlandPicture(Land())), nullptr, view, 0)) << bitmap.Error();
    EXPECT_EQ(bitmap.Width(), kWidth);
    EXPECT_EQ(bitmap.Height(), kHeight);
    EXPECT_EQ(bitmap.ViewWidth(), 40);
    EXPECT_EQ(bitmap.CacheWidth(), 48); // a fifth wider than the view
    EXPECT_EQ(bitmap.CacheHeight(), 24);
    // No CenterOn has placed the cache yet, and -1 is the left edge expected until then.
    EXPECT_EQ(bitmap.CacheLeft(), -1);
    // Colour 90 is (90, 165, 45): 5-6-5 as it is, and at two thirds (60, 110, 30).
    EXPECT_EQ(bitmap.NormalColour(90), (90 >> 3) << 11 | (165 >> 2) << 5 | (45 >> 3));
    EXPECT_EQ(bitmap.DimColour(90), (60 >> 3) << 11 | (110 >> 2) << 5 | (30 >> 3));

    // The last argument of Open picks the pixel format: 1 gives 5-5-5, where green loses a bit.
    // 165 >> 3 is 20, so colour 90 becomes 11264 + 640 + 5 = 11909.
    KzBitmap old;
    ASSERT_TRUE(old.Open(FileOf(TvxWriteOverlandPicture(Land())), nullptr, view, 1));
    EXPECT_EQ(old.NormalColour(90), (90 >> 3) << 10 | (165 >> 3) << 5 | (45 >> 3));
}

TEST_F(KzBitmapTest, DamagedPicturesAreRefusedWithAReason) {
    const std::vector<uint8_t> good = TvxWriteOverlandPicture(Land());
    TvxOverlandPictureDesc narrow = Land();
    // Picture rows have to be a multiple of 4 wide. The writer answers such a description with no
    // bytes, as the last line of the test checks, so the table gets its 94 wide picture by
    // patching a good one.
    narrow.width = 94;
    narrow.pixels.assign(94 * kHeight, 1);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case but the empty one starts from the good bytes and spoils one thing, so the refusal
    // can be traced to it. Offsets are 14 for the file header plus the place in the 40 byte header
    // behind it; the palette starts at 54. Cutting at 50 therefore ends inside the headers, and 54
    // + 100 leaves 25 of the 200 four-byte colours. A single missing byte at the end is enough to
    // be refused.
    const Case cases[] = {
        {"empty", {}},
        {"headers cut short", std::vector<uint8_t>(good.begin(), good.begin() + 50)},
        {"bad magic", Patched(good, 0, 0x4D43, 2)},
        {"compressed", Patched(good, 14 + 16, 1, 4)},
        {"300 colours", Patched(good, 14 + 32, 300, 4)},
        {"24 bits per pixel", Patched(good, 14 + 14, 24, 2)},
        {"top-down height", Patched(good, 14 + 8, static_cast<uint32_t>(-kHeight), 4)},
        {"zero width", Patched(good, 14 + 4, 0, 4)},
        {"width not a multiple of 4", Patched(good, 14 + 4, 94, 4)},
        {"pixel rows cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"palette cut short", std::vector<uint8_t>(good.begin(), good.begin() + 54 + 100)},
    };
    for (const Case& c : cases) {
        KzBitmap bitmap;
        EXPECT_FALSE(bitmap.Open(FileOf(c.bytes), nullptr, view, 0)) << c.what;
        EXPECT_FALSE(bitmap.Error().empty()) << c.what;
        EXPECT_FALSE(bitmap.IsLoaded()) << c.what;
        bitmap.CenterOn(10, 10); // draws nothing and touches nothing
    }
    EXPECT_TRUE(TvxWriteOverlandPicture(narrow).empty());
}

TEST_F(KzBitmapTest, CenterOnKeepsTheViewInsideThePicture) {
    KzBitmap bitmap;
    ASSERT_TRUE(bitmap.Open(FileOf(TvxWriteOverlandPicture(Land())), nullptr, view, 0));
    struct Case {
        int x, y, left, top;
    };
    // The view's corner is the centre less half the view (20, 12), held to 0..56 across and 0..36
    // down, which is the picture's size less the view's. (95, 59) would give (75, 47) and stops at
    // (56, 36); (5000, 10) stops at 56 on one axis and at 0 on the other.
    const Case cases[] = {
        {50, 30, 30, 18}, {0, 0, 0, 0}, {-500, -500, 0, 0}, {95, 59, 56, 36}, {5000, 10, 56, 0},
    };
    for (const Case& c : cases) {
        bitmap.CenterOn(c.x, c.y);
        EXPECT_EQ(bitmap.ViewLeft(), c.left) << c.x << ", " << c.y;
        EXPECT_EQ(bitmap.ViewTop(), c.top) << c.x << ", " << c.y;
        // The cache must cover the view's full width and still end inside the picture. With the
        // view at 56 that leaves one place for its 48 columns, 48 to 95.
        EXPECT_LE(bitmap.CacheLeft(), bitmap.ViewLeft());
        EXPECT_GE(bitmap.CacheLeft() + bitmap.CacheWidth(), bitmap.ViewLeft() + bitmap.ViewWidth());
        EXPECT_LE(bitmap.CacheLeft() + bitmap.CacheWidth(), kWidth);
    }
}

TEST_F(KzBitmapTest, AScrolledCacheHoldsWhatAFreshLoadHolds) {
    const std::vector<uint8_t> bytes = TvxWriteOverlandPicture(Land());
    // Declared before the surface and the bitmaps, so it is destroyed after them; the surface is
    // given a bare pointer to it.
    const std::unique_ptr<PlatDisplay> display = PlatOpenHeadlessDisplay(PlatPixelFormat::RGB565);
    KzSurface surface;
    surface.Attach(display.get());
    KzBitmap walker;
    ASSERT_TRUE(walker.Open(FileOf(bytes), &surface, view, 0));
    // A walk right and down in small steps, back up-left, and two jumps.
    std::vector<std::pair<int, int>> path;
    // The view goes 2 columns and 1 row a step until it meets the right edge at i = 28 and the
    // bottom at i = 36, so the walk also covers steps along one axis and steps that move nothing.
    for (int i = 0; i < 40; ++i) {
        path.emplace_back(20 + 2 * i, 12 + i);
    }
    // Back by 3 columns and 2 rows a step, ending at (-17, -18), beyond the top left corner.
    for (int i = 0; i < 40; ++i) {
        path.emplace_back(100 - 3 * i, 60 - 2 * i);
    }
    // From the corner the view jumps 56 columns, more than the 48 the cache holds, so there is
    // nothing to reuse.
    path.emplace_back(90, 5);
    path.emplace_back(3, 55);
    for (const auto& [x, y] : path) {
        walker.CenterOn(x, y);
        ExpectCacheHoldsThePicture(walker);
        // Copied before the fresh bitmap is opened, because both draw on the same display. The
        // view sits at the top left of the screen, so the first 24 rows contain it.
        const std::vector<uint16_t> scrolled(display->Frame(), display->Frame() + PlatDisplay::kWidth * 24);

        KzBitmap fresh;
        ASSERT_TRUE(fresh.Open(FileOf(bytes), &surface, view, 0));
        fresh.CenterOn(x, y);
        const std::vector<uint16_t> drawn(display->Frame(), display->Frame() + PlatDisplay::kWidth * 24);
        ASSERT_EQ(scrolled, drawn) << x << ", " << y;
        // Ends the walk when the helper has failed fatally, so one wrong pixel is not reported
        // again for the rest of the 82 points.
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST_F(KzBitmapTest, TheLitAreaIsDrawnInFullColourAndTheRestDim) {
    const std::unique_ptr<PlatDisplay> display = PlatOpenHeadlessDisplay(PlatPixelFormat::RGB555);
    KzSurface surface;
    surface.Attach(display.get());
    // Away from the screen's corner on purpose, so that picture, view and screen coordinates
    // differ and a mix-up shows.
    const int placed[4] = {100, 50, 140, 74};
    KzBitmap bitmap;
    // The 1 has to match the display's RGB555, as the bitmap's colours go to the frame as they
    // are.
    ASSERT_TRUE(bitmap.Open(FileOf(TvxWriteOverlandPicture(Land())), &surface, placed, 1));
    // Spans are in picture coordinates with right and bottom exclusive, so columns 30 to 44 are
    // lit. The span is added before CenterOn, which does the drawing.
    bitmap.LitArea().AddSpan(30, 20, 45, 22); // rows 20 and 21 of the picture
    bitmap.CenterOn(50, 30);                  // view from (30, 18)
    const uint16_t* frame = display->Frame();
    for (int r = 0; r < 24; ++r) {
        for (int c = 0; c < 40; ++c) {
            const int x = 30 + c, y = 18 + r;
            const bool lit = (y == 20 || y == 21) && x >= 30 && x < 45;
            const uint16_t expected =
                lit ? bitmap.NormalColour(PixelAt(x, y)) : bitmap.DimColour(PixelAt(x, y));
            // Picture point (30, 20) is c = 0, r = 2 and so lies at column 100 of screen row 52.
            ASSERT_EQ(frame[(50 + r) * PlatDisplay::kWidth + 100 + c], expected) << c << ", " << r;
        }
    }
    // The cache is 48 wide and the view 40, so copying whole cache rows would spill over column
    // 140.
    EXPECT_EQ(frame[50 * PlatDisplay::kWidth + 99], 0); // nothing outside the rectangle
    EXPECT_EQ(frame[50 * PlatDisplay::kWidth + 140], 0);
}

TEST_F(KzBitmapTest, TheMapPictureAndRegionsLoadFromTheResources) {
    PlatFileSystem fileSystem;
    fileSystem.SetInstallRoot(scratch.Str());
    fileSystem.SetUserRoot(scratch / "user");
    KzResourceMgr resources(fileSystem, nullptr, nullptr);
    gKzResourceMgr = &resources;
    // Clears the global on every way out, including the return a failed ASSERT makes, so the next
    // test does not find a pointer to a local that is gone.
    struct Restore {
        ~Restore() { gKzResourceMgr = nullptr; }
    } restore;

    KzBitmap bitmap;
    KzPolygonSet regions;
    // With no files present the picture reports a reason that names its resource number, while the
    // region set comes back empty and does not throw.
    EXPECT_FALSE(bitmap.Load("overland.bmp", nullptr, view));
    EXPECT_NE(bitmap.Error().find("009000"), std::string::npos) << bitmap.Error();
    regions.Load("overland.rgn");
    EXPECT_TRUE(regions.Polygons().empty());

    ASSERT_TRUE(TvxWriteFile(scratch / "DATA/PIC/009000.PIC", TvxWriteOverlandPicture(Land())));
    ASSERT_TRUE(
        TvxWriteFile(scratch / "DATA/RGN/000900.RGN",
                     TvxWriteOverlandRegions({{56, '.', 0x10, {{0, 0}, {96, 0}, {96, 60}, {0, 60}}}})));
    // A new manager is made after the files are written and takes the first one's place; the
    // bitmap that failed before is used again and must now load.
    KzResourceMgr rescanned(fileSystem, nullptr, nullptr);
    gKzResourceMgr = &rescanned;
    EXPECT_TRUE(bitmap.Load("overland.bmp", nullptr, view)) << bitmap.Error();
    EXPECT_FALSE(regions.Load("overland.rgn")); // answers false whatever it found
    ASSERT_EQ(regions.Polygons().size(), 1u);
    EXPECT_EQ(regions.FindFirst(40, 30, 48, 16), &regions.Polygons()[0]);

    // Two bytes are no complete region file. Unlike a missing file, a damaged one throws, and the
    // polygon loaded before must survive it.
    ASSERT_TRUE(TvxWriteFile(scratch / "DATA/RGN/000900.RGN", {5, 0}));
    KzResourceMgr damaged(fileSystem, nullptr, nullptr);
    gKzResourceMgr = &damaged;
    EXPECT_THROW(regions.Load("overland.rgn"), Kz::Fatal);
    EXPECT_EQ(regions.Polygons().size(), 1u);
}
