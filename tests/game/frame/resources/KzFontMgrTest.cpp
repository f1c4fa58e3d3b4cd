/*
 * Checks how text is broken into lines, measured and drawn, mostly with a made-up font whose
 * widths can be added up by hand. Drawing goes to a KzTextTarget, which must be set first and
 * which reports each touched rectangle through its dirty callback. One test draws the eight sample
 * fonts and compares the picture with a stored one. The last two build font managers on resource
 * folders with cut, missing or oversized fonts and expect the constructor to throw.
 */
#include "game/frame/KzExceptions.h"
#include "game/frame/KzFontMgr.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzSurface.h"
#include "tests/game/KzGolden.h"
#include "platform/files/PlatFileSystem.h"
#include "game/frame/KzResourceNames.h"
#include "tests/platform/TestFolder.h"
#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxPackageWriter.h"

#include "tests/game/frame/KzMemorySurface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Characters 32-126: a space is 2 pixels wide, every other character 4; 'A'
// has a 2 x 2 mask {31, 16 / 0, 31} standing on the baseline.
KzFontData BoxFont() {
    KzFontData font;
    font.lineHeight = 10;
    font.ascent = 8;
    font.firstCharacter = 32;
    // 126 - 32 + 1 = 95 glyphs. A character's glyph is found at its code less 32, so 'A' is at 65
    // - 32 = 33.
    font.glyphs.resize(95);
    for (KzGlyph& g : font.glyphs) {
        g.advance = 4;
    }
    font.glyphs[0].advance = 2;
    KzGlyph& a = font.glyphs['A' - 32];
    // Replaces the whole glyph, so the advance of 4 has to be given again.
    a = KzGlyph{4, 0, 2, 2, 2, 0};
    font.coverage = {31, 16, 0, 31};
    return font;
}

KzFontMgr BoxFonts() {
    KzFontMgr fonts;
    // All styles get the same font, so the style numbers passed in the tests below do not change a
    // result.
    for (int style = 0; style < KzFontMgr::kStyleCount; ++style) {
        fonts.SetFont(style, BoxFont());
    }
    return fonts;
}

TEST(KzFontMgr, FitLineBreaksAfterSpacesHyphensAndLineEnds) {
    const KzFontMgr fonts = BoxFonts();
    struct Case {
        const char* text;
        int width;
        int fits;
    };
    // "abc def" is 12 + 2 + 12 = 26 wide, so in 20 it goes back to the break after the space and
    // keeps 4 characters. "well-" takes 20 of 30 and "well-known" would take 40. Spaces at the
    // break stay with the line even beyond its width, so "abc   " fits in 12 with all 6
    // characters.
    const Case cases[] = {
        {"", 100, 0},        {"abc", 100, 3},
        {"abc def", 100, 7}, {"abc def", 20, 4},         // after the space
        {"abc def", 14, 4},                              // the space may overhang
        {"abcdef", 10, 2},                               // no break: cut where it overflows
        {"a", 0, 1},                                     // always at least one character
        {"ab\ncd", 100, 3},                              // the line feed belongs to its line
        {"\n", 10, 1},       {"well-known fact", 30, 5}, // after the hyphen
        {"abc   ", 12, 6},   {"abc  def", 12, 5},
        {"abc", 12, 3}, // exactly the width fits
        {"abcd", 12, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fonts.FitLine(c.text, c.width, 0), c.fits) << '"' << c.text << "\" in " << c.width;
    }
    EXPECT_EQ(fonts.FitLine(nullptr, 10, 0), 0);
}

TEST(KzFontMgr, CountLinesWrapsLikeFitLine) {
    const KzFontMgr fonts = BoxFonts();
    struct Case {
        const char* text;
        int width;
        int lines;
    };
    // The line feed at the end of "a\nb\n" opens no third line, but an empty line in between
    // counts. With width 0 each of the 11 characters takes its own line. In 16, "three" needs 20
    // and is cut into "thre" and "e", which gives four lines.
    const Case cases[] = {
        {"", 100, 0},           {"abc def", 20, 2},       {"abc def ghi", 100, 1},
        {"a\nb\n", 100, 2},     {"abcdef", 10, 3},        {"a\n\nb", 100, 3},
        {"abc def ghi", 0, 11}, {"one two three", 28, 2}, {"one two three", 16, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fonts.CountLines(c.text, c.width, 0), c.lines) << '"' << c.text << "\" in " << c.width;
    }
}

TEST(KzFontMgr, MeasuresTexts) {
    const KzFontMgr fonts = BoxFonts();
    // 4 + 4 + 2 + 4 = 14.
    EXPECT_EQ(fonts.TextWidth("ab c", 3), 14);
    EXPECT_EQ(fonts.TextWidthN("ab c", 2, 3), 8);
    // A count beyond the end of the text stops at its terminator.
    EXPECT_EQ(fonts.TextWidthN("ab", 10, 3), 8);
    // Code 233 lies above the last glyph and the line feed below the first, so 'a' alone counts.
    EXPECT_EQ(fonts.TextWidth("a\xe9\n", 3), 4); // no glyph, no width
    EXPECT_EQ(fonts.TextWidth(nullptr, 3), 0);
    EXPECT_EQ(fonts.LineHeight(5), 10);
}

// A small surface of 8 x 4 pixels with a text target on it that notes the reported rectangles. The
// target keeps pointers to this object and its surface, so a Canvas must stay where it was made.
struct Canvas {
    explicit Canvas(int32_t is555, uint16_t fill) : memory(8, 4, fill) {
        target.surface = &memory.surface;
        target.is555 = is555;
        target.dirty = [](void* self, const KzRect& r) { static_cast<Canvas*>(self)->dirty.push_back(r); };
        target.dirtyContext = this;
    }
    uint16_t At(int x, int y) const { return memory.pixels[y * 8 + x]; }
    MemorySurface memory;
    std::vector<KzRect> dirty;
    KzTextTarget target;
};

TEST(KzFontMgr, BlendsGlyphCoverageInBothPixelFormats) {
    struct Case {
        int32_t is555;
        uint16_t blue, white, half;
    };
    // Half cover of white over blue: red and green T[16][31] = 16, blue 16 + 15.
    const Case cases[] = {{1, 0x001F, 0x7FFF, 0x421F}, {0, 0x001F, 0xFFDF, 0x841F}};
    // 0x421F is red 16, green 16, blue 31. In 5-6-5 the five-bit green level is doubled, so half
    // cover gives green 32 (0x841F) and white has green 62, which makes it 0xFFDF and not 0xFFFF.
    for (const Case& c : cases) {
        KzFontMgr fonts = BoxFonts();
        Canvas canvas(c.is555, c.blue);
        fonts.SetTarget(canvas.target);
        EXPECT_EQ(fonts.DrawText("A", 0, KzPoint{1, 3}, KzVector(1, 1, 1), 0), 4);
        // The baseline is at y = 3, so the two mask rows fall on y = 1 and 2, and x = 1 is the
        // first column. Cover 31 gives the pure text colour, 16 the mix, and 0 leaves the blue
        // alone.
        const uint16_t expected[4][8] = {
            {c.blue, c.blue, c.blue, c.blue, c.blue, c.blue, c.blue, c.blue},
            {c.blue, c.white, c.half, c.blue, c.blue, c.blue, c.blue, c.blue},
            {c.blue, c.blue, c.white, c.blue, c.blue, c.blue, c.blue, c.blue},
            {c.blue, c.blue, c.blue, c.blue, c.blue, c.blue, c.blue, c.blue},
        };
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) {
                EXPECT_EQ(canvas.At(x, y), expected[y][x]) << x << "," << y << " 555=" << c.is555;
            }
        }
        ASSERT_EQ(canvas.dirty.size(), 1u);
        // Right and bottom are exclusive: columns 1-2 and rows 1-2 were touched.
        EXPECT_EQ(canvas.dirty[0], (KzRect{1, 1, 3, 3}));
    }
}

TEST(KzFontMgr, AlignsOnThePointAndClipsToTheTarget) {
    struct Case {
        int alignment;
        int x;
        KzRect touched;
    };
    // "AA" is 8 wide; its masks cover columns 0-1 and 4-5 from the start.
    const Case cases[] = {{0, 0, {0, 1, 6, 3}},
                          {1, 4, {0, 1, 6, 3}},
                          {2, 8, {0, 1, 6, 3}},
                          {2, 6, {2, 1, 4, 3}},
                          {0, 6, {6, 1, 8, 3}}};
    // Alignment 0 starts at the point, 1 centres on it and 2 ends there. Alignment 2 at x = 6
    // starts at 6 - 8 = -2, so the first mask is lost on the left and the second covers columns
    // 2-3. Alignment 0 at x = 6 keeps the first mask in columns 6-7 and loses the second on the
    // right.
    for (const Case& c : cases) {
        KzFontMgr fonts = BoxFonts();
        Canvas canvas(1, 0);
        fonts.SetTarget(canvas.target);
        fonts.DrawText("AA", 0, KzPoint{c.x, 3}, KzVector(1, 0, 0), c.alignment);
        ASSERT_EQ(canvas.dirty.size(), 1u) << c.alignment << " " << c.x;
        EXPECT_EQ(canvas.dirty[0], c.touched) << c.alignment << " " << c.x;
    }
    KzFontMgr fonts = BoxFonts();
    Canvas canvas(1, 0);
    fonts.SetTarget(canvas.target);
    fonts.DrawText("A", 0, KzPoint{-10, 50}, KzVector(1, 1, 1), 0); // entirely outside
    // Text that touches no pixel reports no rectangle, not even an empty one.
    EXPECT_TRUE(canvas.dirty.empty());
    // The result is the width of the one character asked for, not of the whole text.
    EXPECT_EQ(fonts.DrawTextN("AAAA", 1, 0, KzPoint{0, 3}, KzVector(1, 1, 1), 0), 4);
}

TEST(KzFontMgr, DrawWrappedPutsTheFirstBaselineOneLineDown) {
    KzFontMgr fonts = BoxFonts();
    MemorySurface memory(64, 40, 0);
    KzTextTarget target;
    target.surface = &memory.surface;
    std::vector<KzRect> dirty;
    target.dirty = [](void* d, const KzRect& r) { static_cast<std::vector<KzRect>*>(d)->push_back(r); };
    target.dirtyContext = &dirty;
    fonts.SetTarget(target);
    // Lines "AA " and "A": the first baseline at 2 + 10, the next at 22.
    EXPECT_EQ(fonts.DrawWrapped("AA A", 0, KzRect{10, 2, 20, 40}, KzVector(1, 1, 1), 2), 2);
    ASSERT_EQ(dirty.size(), 2u);
    // "AA" is 8 wide without its space and starts at 20 - 8 = 12, so its masks end before column
    // 18. They stand on baseline 12 and reach up to row 10.
    EXPECT_EQ(dirty[0], (KzRect{12, 10, 18, 12})); // right-aligned without the space
    EXPECT_EQ(dirty[1], (KzRect{16, 20, 18, 22}));
}

TEST(KzFontMgr, EightStylesWrappedAndAlignedMatchTheStoredFrame) {
    PlatFileSystem files;
    files.SetInstallRoot(TVX_SAMPLE_DATA_DIR);
    KzResourceMgr resources(files, nullptr, nullptr);
    KzFontMgr fonts(resources);
    // The background is packed as 5-5-5, the format in which the picture is compared below.
    MemorySurface memory(640, 480, (3 << 10) | (4 << 5) | 8); // dark blue-grey
    const std::vector<uint16_t>& frame = memory.pixels;
    KzTextTarget target;
    target.surface = &memory.surface;
    fonts.SetTarget(target);
    const char* text = "The quick brown fox jumps over the lazy dog - \xc4pfel, \xd6l & \xdc"
                       "bermut! 0123456789";
    const KzVector colours[3] = {KzVector(1, 1, 1), KzVector(1, 1, 0.3), KzVector(0.6, 0.9, 1)};
    int32_t top = 2;
    for (int style = 0; style < KzFontMgr::kStyleCount; ++style) {
        // The height comes from CountLines and is checked against the result of DrawWrapped, so
        // the two must break the text at the same places.
        const int32_t height = fonts.CountLines(text, 200, style) * fonts.LineHeight(style);
        for (int alignment = 0; alignment < 3; ++alignment) {
            // Three columns of 200 with gaps of 12 start at 8, 220 and 432; the last ends at 632,
            // inside the 640 pixels.
            const KzRect box{8 + 212 * alignment, top, 8 + 212 * alignment + 200, top + height};
            EXPECT_EQ(fonts.DrawWrapped(text, style, box, colours[alignment], alignment) *
                          fonts.LineHeight(style),
                      height);
        }
        top += height + 4;
    }
    // Rows below 480 would be clipped, and the stored picture could not show a mistake in them.
    EXPECT_LE(top, 480);
    KzExpectGolden(frame.data(), "text-styles", PlatPixelFormat::RGB555);
}

TEST(KzFontMgr, DamagedOrMissingFontsEndTheProgram) {
    // Styles 0-7 in a package, style 3 cut short.
    ScratchFolder scratch;
    std::vector<TvxResourceItem> items;
    for (int style = 0; style < KzFontMgr::kStyleCount; ++style) {
        TvxResourceItem item{kKzResFont, style, "", {}};
        ASSERT_TRUE(
            TvxReadFile(std::string(TVX_SAMPLE_DATA_DIR) + "/DATA/FNT/00000" + std::to_string(style) + ".FNT",
                        item.bytes));
        if (style == 3) {
            // One missing byte is enough to make the font invalid. The other styles stay whole, so
            // the error has to name style 3.
            item.bytes.resize(item.bytes.size() - 1);
        }
        items.push_back(std::move(item));
    }
    std::vector<uint8_t> package;
    std::string error;
    ASSERT_TRUE(TvxWritePackage(items, package, error)) << error;
    ASSERT_TRUE(TvxWriteFile(scratch / "DATA/FONTS.SPK", package));
    PlatFileSystem files;
    files.SetInstallRoot(scratch.Str());
    KzResourceMgr resources(files, nullptr, nullptr);
    try {
        KzFontMgr fonts(resources);
        // Reached only if the constructor accepts the cut font.
        ADD_FAILURE();
    } catch (const Kz::Fatal& e) {
        EXPECT_STREQ(e.Message(), "Damaged font");
        EXPECT_NE(std::string(e.Detail()).find("style 3"), std::string::npos);
    }
    PlatFileSystem empty;
    // Nothing exists under this root, so the error is a missing resource and not a damaged font.
    empty.SetInstallRoot(scratch / "nothing");
    KzResourceMgr none(empty, nullptr, nullptr);
    // The variable name is needed: KzFontMgr(none) on its own would declare a new, default-made
    // manager called none and throw nothing.
    EXPECT_THROW(KzFontMgr fonts(none), Kz::ResNotFound);
}

// A loose font far larger than any font is refused from its size alone,
// before a byte of it is read (a 2 GB sparse file would otherwise be read
// into memory first).
TEST(KzFontMgr, OversizedLooseFontIsRefusedBeforeReading) {
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "DATA/FNT");
    const std::string font = scratch / "DATA/FNT/000000.FNT";
    std::ofstream(font) << "KZFN";
    // 2147483646 still fits a signed 32-bit number, so the refusal has to come from the limit on
    // the size and not from an overflow.
    std::filesystem::resize_file(font, (uint64_t{2} << 30) - 2); // sparse, just under 2 GB
    PlatFileSystem files;
    files.SetInstallRoot(scratch.Str());
    KzResourceMgr resources(files, nullptr, nullptr);
    try {
        KzFontMgr fonts(resources);
        ADD_FAILURE();
    } catch (const Kz::Fatal& e) {
        EXPECT_STREQ(e.Message(), "Damaged font");
        // The wording tells this refusal from the one for a font that was read and found damaged.
        EXPECT_NE(std::string(e.Detail()).find("more than the format allows"), std::string::npos)
            << e.Detail();
    }
}

} // namespace
