#include "tools/fontgen/TvxFontGen.h"

#include "game/frame/KzResourceNames.h"
#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxFontWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

// The pages place their labels for the game's own narrow faces: rows of the
// small styles stand 12 pixels apart and the conversation's rows (style 3)
// one pixel more than a line of style 2 (a label covers its line height
// above the baseline and 2 below), captions share a column with their
// values and bars, and a caption is centred on a 48-pixel box; the sample
// faces are chosen so that every label of every page fits (condensed where
// the columns are narrow).
constexpr TvxFontStyle kStyles[8] = {
    {"DejaVuSans.ttf", 11},              // 0 small text
    {"DejaVuSans-Bold.ttf", 11},         // 1 titles of the pages
    {"DejaVuSansCondensed.ttf", 10},     // 2 statistics, fields and conversation text
    {"DejaVuSans-Bold.ttf", 9},          // 3 buttons, headings and conversation rows
    {"DejaVuSerif.ttf", 14},             // 4 page text
    {"DejaVuSans-Bold.ttf", 9},          // 5 portrait names, descriptions and small rows
    {"DejaVuSansCondensed-Bold.ttf", 9}, // 6 figure rows, gauge labels and hover boxes
    {"DejaVuSerif.ttf", 13},             // 7 narration and captions
};

constexpr int kFirst = 32;
constexpr int kCount = 224;

struct Library {
    FT_Library handle = nullptr;
    ~Library() {
        if (handle) {
            FT_Done_FreeType(handle);
        }
    }
};

struct Face {
    FT_Face handle = nullptr;
    ~Face() {
        if (handle) {
            FT_Done_Face(handle);
        }
    }
};

int RoundedPixels(FT_Pos value) {
    return static_cast<int>((value + 32) >> 6);
}

} // namespace

const TvxFontStyle& TvxFontStyleOf(int style) {
    return kStyles[std::clamp(style, 0, 7)];
}

bool TvxRenderFont(const std::string& fontFile, int pixelSize, KzFontData& out, std::string& error) {
    Library library;
    Face face;
    if (FT_Init_FreeType(&library.handle) != 0) {
        error = "FreeType does not start";
        return false;
    }
    if (FT_New_Face(library.handle, fontFile.c_str(), 0, &face.handle) != 0 ||
        FT_Set_Pixel_Sizes(face.handle, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        error = "cannot open font " + fontFile;
        return false;
    }
    out = KzFontData();
    out.firstCharacter = kFirst;
    out.lineHeight = std::min(RoundedPixels(face.handle->size->metrics.height), kKzFontMaxGlyphSide);
    out.ascent = std::min(RoundedPixels(face.handle->size->metrics.ascender), out.lineHeight);
    out.glyphs.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        const int c = kFirst + i;
        if (c >= 127 && c < 160) {
            continue; // control characters of Latin-1 stay empty
        }
        if (FT_Load_Char(face.handle, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) !=
            0) {
            continue;
        }
        const FT_GlyphSlot slot = face.handle->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        KzGlyph& g = out.glyphs[i];
        g.advance = static_cast<int16_t>(std::clamp(RoundedPixels(slot->advance.x), 0, kKzFontMaxGlyphSide));
        g.left = static_cast<int16_t>(slot->bitmap_left);
        g.top = static_cast<int16_t>(slot->bitmap_top);
        g.width = static_cast<uint16_t>(std::min<unsigned>(bitmap.width, kKzFontMaxGlyphSide));
        g.height = static_cast<uint16_t>(std::min<unsigned>(bitmap.rows, kKzFontMaxGlyphSide));
        g.offset = static_cast<uint32_t>(out.coverage.size());
        for (unsigned y = 0; y < g.height; ++y) {
            const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
            for (unsigned x = 0; x < g.width; ++x) {
                out.coverage.push_back(static_cast<uint8_t>((row[x] * kKzFontFullCover + 127) / 255));
            }
        }
    }
    return true;
}

bool TvxGenerateFonts(const std::string& fontFolder, const std::string& outFolder, std::string& error) {
    for (int style = 0; style < 8; ++style) {
        KzFontData font;
        const TvxFontStyle& s = kStyles[style];
        if (!TvxRenderFont(fontFolder + "/" + s.file, s.pixelSize, font, error)) {
            return false;
        }
        std::string path = KzResourceLoosePath(kKzResFont, style).substr(5);
        std::replace(path.begin(), path.end(), '\\', '/');
        if (!TvxWriteFile(outFolder + "/" + path, TvxWriteFont(font))) {
            error = "cannot write " + outFolder + "/" + path;
            return false;
        }
    }
    return true;
}
