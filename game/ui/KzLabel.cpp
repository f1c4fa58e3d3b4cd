/*
 * Measures its text whenever it is set and keeps the rectangle for hit tests and erasing, while
 * drawing works from the anchor. Changing the anchor, style or alignment directly leaves that
 * rectangle as it was.
 */
#include "game/ui/KzLabel.h"

#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzText.h"
#include "game/ui/KzPage.h"

KzLabel::KzLabel(const KzPoint& at, const char* label, int32_t textStyle, const KzVector& textColour,
                 int32_t align)
    : anchor(at), style(textStyle), alignment(align), colour(textColour) {
    SetLabelText(label);
}

void KzLabel::SetLabelText(const char* label) {
    CopyText(label, text, sizeof text);
    const int32_t h = gKzFontMgr != nullptr ? gKzFontMgr->LineHeight(style) : 0;
    const int32_t w = gKzFontMgr != nullptr ? gKzFontMgr->TextWidth(text, style) : 0;
    const int32_t x = anchor.x;
    const int32_t y = anchor.y;
    if (alignment == 0) {
        textRect = KzRect{x, y - h, x + w, y + 2};
    } else if (alignment == 1) {
        // Halving rounds down on both sides: a text 41 wide at x 100 covers 80 to 120.
        textRect = KzRect{x - (w >> 1), y - h, x + (w >> 1), y + 2};
    } else {
        textRect = KzRect{x - w, y - h, x, y + 2};
    }
}

void KzLabel::Draw() {
    KzPage::DrawText(text, style, anchor, colour, alignment);
}

void KzLabel::Erase() {
    gKzGame->ClearRect(textRect);
}

int32_t KzLabel::HitTest(const KzPoint& point) {
    return textRect.Contains(point) ? 1 : 0;
}
