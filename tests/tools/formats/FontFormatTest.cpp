/*
 * Turns a two-glyph font into bytes with TvxWriteFont and reads it back with KzParseFont. The
 * parser is then given cut, lengthened and damaged copies, which it has to refuse. TinyFont
 * supplies the shared fixture, and the positions in the damage table hold only for its layout: a
 * header, two glyph records, five coverage bytes.
 */
#include "game/frame/KzFontFormat.h"
#include "tools/formats/TvxFontWriter.h"

#include <gtest/gtest.h>

namespace {

KzFontData TinyFont() {
    KzFontData font;
    font.lineHeight = 4;
    font.ascent = 3;
    font.firstCharacter = 65;
    font.glyphs.resize(2);
    // The masks lie one after the other in coverage: four bytes from offset 0 for the first glyph,
    // one byte at offset 4 for the second.
    font.glyphs[0] = KzGlyph{3, 0, 2, 2, 2, 0};
    font.glyphs[1] = KzGlyph{2, 1, 1, 1, 1, 4};
    font.coverage = {31, 0, 16, 31, 8};
    return font;
}

TEST(KzFontFormat, WrittenFontReadsBack) {
    const std::vector<uint8_t> bytes = TvxWriteFont(TinyFont());
    ASSERT_EQ(bytes.size(), kKzFontHeaderSize + 2 * kKzGlyphRecordSize + 5);
    KzFontData font;
    std::string error;
    ASSERT_TRUE(KzParseFont(bytes.data(), bytes.size(), font, error)) << error;
    EXPECT_EQ(font.lineHeight, 4);
    EXPECT_EQ(font.ascent, 3);
    ASSERT_NE(font.Glyph('B'), nullptr);
    EXPECT_EQ(font.Glyph('B')->offset, 4u);
    EXPECT_EQ(font.Glyph('B')->left, 1);
    // Characters start at 65, so 'A' and 'B' have glyphs, while 'C' and '@' (64) lie just outside
    // and give null.
    EXPECT_EQ(font.Glyph('C'), nullptr);
    EXPECT_EQ(font.Glyph('@'), nullptr);
    EXPECT_EQ(font.coverage[2], 16);
}

TEST(KzFontFormat, FontWithoutGlyphsReadsBack) {
    KzFontData empty;
    empty.lineHeight = 1;
    empty.firstCharacter = 32;
    const std::vector<uint8_t> bytes = TvxWriteFont(empty);
    KzFontData font;
    std::string error;
    ASSERT_TRUE(KzParseFont(bytes.data(), bytes.size(), font, error)) << error;
    EXPECT_EQ(font.Glyph('A'), nullptr);
}

TEST(KzFontFormat, TruncatedAndDamagedFontsAreRejected) {
    const std::vector<uint8_t> good = TvxWriteFont(TinyFont());
    for (size_t size = 0; size < good.size(); ++size) {
        KzFontData font;
        std::string error;
        EXPECT_FALSE(KzParseFont(good.data(), size, font, error)) << size;
    }
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    };
    const size_t g0 = kKzFontHeaderSize;
    // Each row spoils one byte of a fresh copy. Ascent 5 exceeds the line height of 4, and mask
    // offset 5 leaves no room for the second glyph's pixel in five coverage bytes.
    const Case cases[] = {
        {"magic", 0, 'X'},
        {"version", 4, 2},
        {"line height", 6, 0},
        {"ascent", 8, 5},
        {"range", 11, 1},
        {"reserved", 14, 1},
        {"coverage size", 16, 9},
        {"advance", g0 + 1, 0x80},
        {"mask width", g0 + 6, 9},
        {"glyph pad", g0 + 10, 1},
        {"mask offset", g0 + 16 + 12, 5},
        {"coverage value", g0 + 32 + 1, 32},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        bytes[c.at] = c.value;
        KzFontData font;
        std::string error;
        EXPECT_FALSE(KzParseFont(bytes.data(), bytes.size(), font, error)) << c.what;
        EXPECT_FALSE(error.empty());
    }
    KzFontData font;
    std::string error;
    EXPECT_FALSE(KzParseFont(longer.data(), longer.size(), font, error));
}

} // namespace
