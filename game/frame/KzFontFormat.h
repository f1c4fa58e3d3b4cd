// The font resource (type 17, one per text style): line metrics, one record
// per character and a block of glyph coverage in blend weights 0-31 (layout in
// docs/formats/font.md). Decoding and checking only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t kKzFontMagic[4] = {'K', 'Z', 'F', 'N'};
constexpr uint16_t kKzFontVersion = 1;
constexpr size_t kKzFontHeaderSize = 20;
constexpr size_t kKzGlyphRecordSize = 16;
constexpr int kKzFontMaxGlyphSide = 255;
constexpr uint8_t kKzFontFullCover = 31;
// The largest font: 256 glyphs of the largest side, each with its own coverage.
constexpr size_t kKzFontMaxSize =
    kKzFontHeaderSize + 256 * kKzGlyphRecordSize + 256 * kKzFontMaxGlyphSide * kKzFontMaxGlyphSide;

struct KzGlyph {
    int16_t advance = 0; // pen movement in pixels
    int16_t left = 0;    // first bitmap column relative to the pen
    int16_t top = 0;     // rows of the bitmap above the baseline
    uint16_t width = 0, height = 0;
    uint32_t offset = 0; // into the coverage block, width x height bytes row by row
};

struct KzFontData {
    int lineHeight = 0;
    int ascent = 0;
    int firstCharacter = 0;
    std::vector<KzGlyph> glyphs;
    std::vector<uint8_t> coverage;

    // The glyph of a character (as an unsigned byte), or null when the font has none.
    const KzGlyph* Glyph(unsigned char c) const {
        const int i = static_cast<int>(c) - firstCharacter;
        return i >= 0 && i < static_cast<int>(glyphs.size()) ? &glyphs[i] : nullptr;
    }
};

bool KzParseFont(const uint8_t* data, size_t size, KzFontData& out, std::string& error);
