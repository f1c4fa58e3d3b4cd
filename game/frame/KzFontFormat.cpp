/*
 * Turns the bytes of a font resource into line metrics, glyph records and a coverage block. One
 * reader passes over header, records and coverage in file order, and each stage is checked before
 * the next relies on it. KzFontMgr indexes the coverage and its blend table straight from the
 * values accepted here, so loosening a check here needs a matching check there.
 */
#include "game/frame/KzFontFormat.h"

#include "game/frame/KzByteReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool KzParseFont(const uint8_t* data, size_t size, KzFontData& out, std::string& error) {
    // out is emptied first and filled only at the end, so a failed parse leaves an empty font
    // instead of half of one.
    out = KzFontData();
    if (!KzCheckMagic(data, size, kKzFontHeaderSize, kKzFontMagic, "font", error)) {
        return false;
    }
    KzByteReader in(data + 4, size - 4);
    const uint16_t version = in.U16();
    const uint16_t lineHeight = in.U16();
    const uint16_t ascent = in.U16();
    const uint16_t first = in.U16();
    const uint16_t count = in.U16();
    const uint16_t reserved = in.U16();
    const uint32_t coverageSize = in.U32();
    if (version != kKzFontVersion) {
        error = "unsupported font version " + std::to_string(version);
        return false;
    }
    if (lineHeight < 1 || lineHeight > kKzFontMaxGlyphSide || ascent > lineHeight || reserved != 0 ||
        first + count > 256) {
        error = "bad font metrics or character range";
        return false;
    }
    // Summed in 64 bits so that a large coverageSize cannot wrap. Two glyphs with 100 bytes of
    // coverage need 20 + 32 + 100 = 152 bytes. The match also bounds both resizes below by the
    // real size of the data.
    const uint64_t expected =
        kKzFontHeaderSize + static_cast<uint64_t>(count) * kKzGlyphRecordSize + coverageSize;
    if (expected != size || size > kKzFontMaxSize) {
        error = "counts and sizes do not fit the file size " + std::to_string(size);
        return false;
    }
    KzFontData font;
    font.lineHeight = lineHeight;
    font.ascent = ascent;
    font.firstCharacter = first;
    font.glyphs.resize(count);
    for (uint16_t i = 0; i < count; ++i) {
        KzGlyph& g = font.glyphs[i];
        g.advance = in.I16();
        g.left = in.I16();
        g.top = in.I16();
        g.width = in.U16();
        g.height = in.U16();
        const uint16_t pad = in.U16();
        g.offset = in.U32();
        const bool fits =
            g.width <= kKzFontMaxGlyphSide && g.height <= kKzFontMaxGlyphSide &&
            static_cast<uint64_t>(g.offset) + static_cast<uint64_t>(g.width) * g.height <= coverageSize;
        if (!in.Ok() || pad != 0 || g.advance < 0 || g.advance > kKzFontMaxGlyphSide || !fits ||
            std::abs(g.left) > kKzFontMaxGlyphSide || std::abs(g.top) > kKzFontMaxGlyphSide) {
            error = "glyph " + std::to_string(first + i) + " does not fit the font";
            return false;
        }
    }
    font.coverage.resize(coverageSize);
    in.Bytes(font.coverage.data(), coverageSize);
    // A weight above 31 would index past the 32 rows of the blend table when the glyph is drawn.
    if (!in.Ok() || std::any_of(font.coverage.begin(), font.coverage.end(),
                                [](uint8_t v) { return v > kKzFontFullCover; })) {
        error = "glyph coverage outside 0-31";
        return false;
    }
    out = std::move(font);
    return true;
}
