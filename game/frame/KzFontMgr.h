// The game's text styles 0-7 and the drawing of text on the frame surface.
// Each style is a font resource (type 17, number = style; docs/formats/font.md)
// whose glyphs are coverage masks blended over the frame with the blend table.
// Texts are single-byte (Latin-1); a text point's y is the baseline; alignment
// 0 puts the point at the left end, 1 at the centre (x - width / 2), 2 at the
// right end (x - width). A line feed ends a line and has no width.
// Drawing needs the target locked (the frame surface between Lock and Unlock);
// every drawing call reports the area it touched to the dirty sink.
#pragma once

#include "game/frame/KzFontFormat.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzVector.h"

#include <cstdint>

class KzResourceMgr;

class KzSurface;

// Where text is drawn: a surface of 16-bit pixels (its pixel pointer, pitch
// and size as they are while it is locked), 5-5-5 when is555 is set (else
// 5-6-5), and who hears about the rectangles drawn on.
struct KzTextTarget {
    KzSurface* surface = nullptr;
    int32_t is555 = 1;
    void (*dirty)(void* context, const KzRect& rect) = nullptr;
    void* dirtyContext = nullptr;
};

class KzFontMgr {
public:
    static constexpr int kStyleCount = 8;

    // Loads the eight fonts; Kz::ResNotFound when one is missing, Kz::Fatal
    // when one is damaged.
    explicit KzFontMgr(KzResourceMgr& resources);
    // Fonts given directly (tests, tools).
    KzFontMgr();
    void SetFont(int style, KzFontData font);

    void SetTarget(const KzTextTarget& target) { this->target = target; }
    const KzTextTarget& Target() const { return target; }

    // Draws the text; returns its width.
    int32_t DrawText(const char* text, int32_t style, const KzPoint& point, const KzVector& colour,
                     int32_t alignment);
    // The first count characters (fewer at the end of the text); flags are
    // the alignment.
    int32_t DrawTextN(const char* text, int32_t count, int32_t style, const KzPoint& point,
                      const KzVector& colour, int32_t flags);
    // The lines of FitLine, each at the left, centre or right of the
    // rectangle; the first baseline at top + line height. Returns the lines.
    int32_t DrawWrapped(const char* text, int32_t style, const KzRect& rect, const KzVector& colour,
                        int32_t alignment);

    int32_t TextWidth(const char* text, int32_t style) const;
    int32_t TextWidthN(const char* text, int32_t count, int32_t style) const;
    int32_t LineHeight(int32_t style) const;
    // Lines of the text wrapped to the width.
    int32_t CountLines(const char* text, int32_t width, int32_t style) const;
    // Characters of the text that fit in the width: the line ends after the
    // last space or hyphen that fits, or after a line feed. A line that has
    // no such break is cut where it overflows, but takes at least one
    // character, so that wrapping always moves on. Spaces at the end of a
    // line may overhang the width.
    int32_t FitLine(const char* text, int32_t width, int32_t style) const;

private:
    const KzFontData& Font(int32_t style) const;
    // Draws count characters from x at baseline y; returns the area touched.
    KzRect DrawRun(const char* text, int32_t count, const KzFontData& font, int32_t x, int32_t y,
                   uint16_t colour);
    void Report(const KzRect& rect) const;

    KzFontData fonts[kStyleCount];
    KzTextTarget target;
    uint8_t blend[32][32];
};

// The game's font manager while it exists.
extern KzFontMgr* gKzFontMgr;

class KzGame;
// The manager's place in the game's start-up: made after the resource
// manager, drawing on the game's frame surface in its pixel format and
// marking what it draws dirty.
void KzCreateFontMgr(KzGame& game);
void KzDestroyFontMgr(KzGame& game);
