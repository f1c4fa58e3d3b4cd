/*
 * Lays a font out as a 20-byte header, one 16-byte record per glyph and then the coverage bytes of
 * all glyphs, whose count stands last in the header.
 */
#include "tools/formats/TvxFontWriter.h"

#include "tools/formats/TvxByteWriter.h"

std::vector<uint8_t> TvxWriteFont(const KzFontData& font) {
    TvxByteWriter w;
    w.Bytes(kKzFontMagic, 4);
    w.U16(kKzFontVersion);
    w.U16(static_cast<uint16_t>(font.lineHeight));
    w.U16(static_cast<uint16_t>(font.ascent));
    w.U16(static_cast<uint16_t>(font.firstCharacter));
    w.U16(static_cast<uint16_t>(font.glyphs.size()));
    w.U16(0);
    w.U32(static_cast<uint32_t>(font.coverage.size()));
    for (const KzGlyph& g : font.glyphs) {
        w.I16(g.advance);
        w.I16(g.left);
        w.I16(g.top);
        w.U16(g.width);
        w.U16(g.height);
        w.U16(0);
        w.U32(g.offset);
    }
    w.Bytes(font.coverage.data(), font.coverage.size());
    // A member is not moved implicitly on return; without std::move the buffer would be copied.
    return std::move(w.bytes);
}
