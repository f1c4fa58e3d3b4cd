// A font resource as the font manager loads it, then every glyph's coverage
// read the way text drawing reads it.
#include "game/frame/KzFontFormat.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KzFontData font;
    std::string error;
    if (!KzParseFont(data, size, font, error)) {
        return 0;
    }
    volatile unsigned sum = 0;
    for (int c = 0; c < 256; ++c) {
        if (const KzGlyph* g = font.Glyph(static_cast<unsigned char>(c))) {
            const uint8_t* rows = font.coverage.data() + g->offset;
            for (size_t i = 0; i < size_t(g->width) * g->height; ++i) {
                sum = sum + font.coverage.at(g->offset + i) + rows[0];
            }
        }
    }
    return 0;
}
