/*
 * Keeps one font per style, measures and wraps text with it, and blends the glyphs into the target
 * surface. DrawWrapped cuts lines with FitLine and passes each to DrawTextN, which aligns it, has
 * DrawRun blend it and sends the touched area to Report. Measuring and drawing take their advances
 * from the same glyph records, so widths and pen positions agree. SetTarget has to come before
 * drawing; while the surface has no pixels, the drawing calls still return their widths or line
 * counts but change nothing.
 */
#include "game/frame/KzFontMgr.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzPixel.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"

#include <algorithm>
#include <memory>
#include <string>

KzFontMgr* gKzFontMgr = nullptr;

namespace {

// Channel layout of the two pixel formats; in 5-6-5 green is handled as the
// upper five of its six bits.
struct Channels {
    int redShift;
    int greenShift;
};

// Stops at the terminator or at count, whichever comes first, so INT32_MAX stands for the whole
// text. A negative count gives 0.
int32_t Length(const char* text, int32_t count) {
    int32_t n = 0;
    while (n < count && text[n] != 0) {
        ++n;
    }
    return n;
}

} // namespace

// DrawRun reads this table for each blended pixel, so the loading constructor delegates to this
// one to have it filled as well.
KzFontMgr::KzFontMgr() {
    KzFillBlendTable(blend);
}

KzFontMgr::KzFontMgr(KzResourceMgr& resources) : KzFontMgr() {
    for (int style = 0; style < kStyleCount; ++style) {
        int32_t size = 0;
        // The block is released at the end of each pass; the parsed font holds its own copies and
        // keeps no pointer into it.
        std::unique_ptr<void, KzResourceBlockFree> data(
            resources.Load(kKzResFont, style, &size, {kKzFontMaxSize, "Damaged font"}));
        KzFontData font;
        std::string error;
        if (!KzParseFont(static_cast<const uint8_t*>(data.get()), static_cast<size_t>(size), font, error)) {
            KzFatal("Damaged font", ("style " + std::to_string(style) + ": " + error).c_str());
        }
        fonts[style] = std::move(font);
    }
}

void KzFontMgr::SetFont(int style, KzFontData font) {
    // A style out of range is ignored here, whereas Font clamps it when reading: style 9 reads
    // font 7 and style -1 reads font 0.
    if (style >= 0 && style < kStyleCount) {
        fonts[style] = std::move(font);
    }
}

const KzFontData& KzFontMgr::Font(int32_t style) const {
    return fonts[std::clamp(style, 0, kStyleCount - 1)];
}

int32_t KzFontMgr::LineHeight(int32_t style) const {
    return Font(style).lineHeight;
}

int32_t KzFontMgr::TextWidthN(const char* text, int32_t count, int32_t style) const {
    if (!text) {
        return 0;
    }
    const KzFontData& font = Font(style);
    int32_t width = 0;
    for (int32_t i = 0; i < count && text[i] != 0; ++i) {
        // A character without a glyph adds no width, just as DrawRun does not move the pen for it.
        if (const KzGlyph* g = font.Glyph(static_cast<unsigned char>(text[i]))) {
            width += g->advance;
        }
    }
    return width;
}

int32_t KzFontMgr::TextWidth(const char* text, int32_t style) const {
    return TextWidthN(text, INT32_MAX, style);
}

// Walks the text once, remembering the position after the latest break. With a width of 50 and
// advances of 10, "aaa bbb" reaches 60 at the second b and returns 4, the first word and its
// space.
int32_t KzFontMgr::FitLine(const char* text, int32_t width, int32_t style) const {
    if (!text) {
        return 0;
    }
    const KzFontData& font = Font(style);
    int32_t used = 0;
    int32_t lastBreak = 0;
    int32_t i = 0;
    for (; text[i] != 0; ++i) {
        const char c = text[i];
        if (c == '\n') {
            // The line feed is counted in the line, so the caller's next line starts behind it.
            return i + 1;
        }
        const KzGlyph* g = font.Glyph(static_cast<unsigned char>(c));
        used += g ? g->advance : 0;
        // Spaces are handled before the overflow test, which lets them overhang and keeps them
        // from opening the next line. A hyphen is handled after it, because it has to fit itself.
        if (c == ' ') {
            lastBreak = i + 1;
            continue;
        }
        if (used > width) {
            // At least 1 is returned even when the first character is too wide; with 0, the loops
            // in CountLines and DrawWrapped would not end.
            return lastBreak > 0 ? lastBreak : std::max(i, 1);
        }
        if (c == '-') {
            lastBreak = i + 1;
        }
    }
    return i;
}

int32_t KzFontMgr::CountLines(const char* text, int32_t width, int32_t style) const {
    int32_t lines = 0;
    // Steps exactly as DrawWrapped does, so both give the same count for the same width. Null or
    // empty text has 0 lines, and a final line feed opens no further line: "a\n" counts as 1.
    for (const char* p = text; p && *p != 0; p += FitLine(p, width, style)) {
        ++lines;
    }
    return lines;
}

void KzFontMgr::Report(const KzRect& rect) const {
    if (target.dirty && !rect.IsEmpty()) {
        target.dirty(target.dirtyContext, rect);
    }
}

// Does not look for the terminator, so count must already be cut to the text, as DrawTextN does
// with Length.
KzRect KzFontMgr::DrawRun(const char* text, int32_t count, const KzFontData& font, int32_t x, int32_t y,
                          uint16_t colour) {
    KzRect touched;
    const KzSurface* surface = target.surface;
    if (!surface || !surface->pixels) {
        return touched; // not locked
    }
    const Channels ch = target.is555 ? Channels{KzPixel555::kRedShift, KzPixel555::kGreenShift}
                                     : Channels{KzPixel565::kRedShift, KzPixel565::kGreenShift};
    const int cr = (colour >> ch.redShift) & 31, cg = (colour >> ch.greenShift) & 31, cb = colour & 31;
    const KzRect screen{0, 0, surface->width, surface->height};
    for (int32_t i = 0; i < count; ++i) {
        const KzGlyph* g = font.Glyph(static_cast<unsigned char>(text[i]));
        if (!g) {
            continue;
        }
        // top counts upwards from the baseline: with y 100, top 12 and height 15 the box covers
        // rows 88 to 102.
        const KzRect box{x + g->left, y - g->top, x + g->left + g->width, y - g->top + g->height};
        const KzRect clip = box.Intersection(screen);
        // The pen moves before the clipping test, so glyphs off the screen still push the later
        // ones to their places.
        x += g->advance;
        if (clip.IsEmpty()) {
            continue;
        }
        touched = touched.Union(clip);
        for (int32_t py = clip.top; py < clip.bottom; ++py) {
            // The pitch is in bytes, so the row is found by byte arithmetic before going back to
            // 16-bit pixels.
            uint16_t* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(surface->pixels) +
                                                        static_cast<ptrdiff_t>(py) * surface->pitch);
            // Rows and columns of the mask count from the unclipped box, which keeps a partly
            // hidden glyph aligned with its coverage.
            const uint8_t* mask =
                font.coverage.data() + g->offset + static_cast<size_t>(py - box.top) * g->width;
            for (int32_t px = clip.left; px < clip.right; ++px) {
                const int a = mask[px - box.left];
                if (a == 0) {
                    continue;
                }
                const uint16_t d = row[px];
                // The two weights add up to 31: a weight of 31 uses the text colour's row 31 and
                // the old pixel's row 0.
                const int r = blend[a][cr] + blend[31 - a][(d >> ch.redShift) & 31];
                const int gr = blend[a][cg] + blend[31 - a][(d >> ch.greenShift) & 31];
                const int b = blend[a][cb] + blend[31 - a][d & 31];
                row[px] = static_cast<uint16_t>((r << ch.redShift) | (gr << ch.greenShift) | b);
            }
        }
    }
    return touched;
}

int32_t KzFontMgr::DrawTextN(const char* text, int32_t count, int32_t style, const KzPoint& point,
                             const KzVector& colour, int32_t flags) {
    if (!text) {
        return 0;
    }
    const int32_t n = Length(text, count);
    const int32_t width = TextWidthN(text, n, style);
    int32_t x = point.x;
    if (flags == 1) {
        // The half is rounded down: a width of 25 centred on x 100 starts at 88.
        x -= width / 2;
    } else if (flags == 2) {
        x -= width;
    }
    Report(DrawRun(text, n, Font(style), x, point.y, KzPixelOfColour(colour, target.is555)));
    return width;
}

int32_t KzFontMgr::DrawText(const char* text, int32_t style, const KzPoint& point, const KzVector& colour,
                            int32_t alignment) {
    return DrawTextN(text, INT32_MAX, style, point, colour, alignment);
}

int32_t KzFontMgr::DrawWrapped(const char* text, int32_t style, const KzRect& rect, const KzVector& colour,
                               int32_t alignment) {
    const int32_t height = LineHeight(style);
    int32_t lines = 0;
    int32_t y = rect.top + height;
    for (const char* p = text; p && *p != 0; y += height, ++lines) {
        const int32_t n = FitLine(p, rect.Width(), style);
        // The break itself (line feed, spaces at the end) is not drawn, so
        // centred and right-aligned lines sit where their words are.
        int32_t shown = n;
        while (shown > 0 && (p[shown - 1] == ' ' || p[shown - 1] == '\n')) {
            --shown;
        }
        const int32_t x =
            alignment == 1 ? rect.left + rect.Width() / 2 : (alignment == 2 ? rect.right : rect.left);
        DrawTextN(p, shown, style, KzPoint{x, y}, colour, alignment);
        // Moves by n, not shown, so the undrawn break is passed over and does not start the next
        // line.
        p += n;
    }
    return lines;
}

void KzCreateFontMgr(KzGame& game) {
    if (!gKzResourceMgr) {
        return;
    }
    // The target below holds pointers into the game, so the game has to outlive the manager. The
    // pixel format is copied once, here.
    gKzFontMgr = new KzFontMgr(*gKzResourceMgr);
    KzTextTarget target;
    target.surface = &game.surface;
    target.is555 = game.is555;
    target.dirty = [](void* context, const KzRect& rect) {
        static_cast<KzGame*>(context)->AddDirtyRect(rect);
    };
    target.dirtyContext = &game;
    gKzFontMgr->SetTarget(target);
}

void KzDestroyFontMgr(KzGame&) {
    delete gKzFontMgr;
    // Deleting null does nothing, so this also works when creation returned early for want of a
    // resource manager.
    gKzFontMgr = nullptr;
}
