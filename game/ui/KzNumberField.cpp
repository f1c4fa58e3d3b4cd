/*
 * Paints a decimal number over a freshly blackened box, so the digits of the old value never show
 * through, and reports the box as dirty.
 */
#include "game/ui/KzNumberField.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzText.h"
#include "game/ui/KzPage.h"

KzNumberField::KzNumberField(const KzRect& r, int32_t v, int32_t textStyle, const KzVector& textColour,
                             int32_t align)
    : rect(r), baselineY(r.bottom), style(textStyle), alignment(align), colour(textColour) {
    // Across 10 to 50, alignment 0 anchors at 10, 1 at 30 and any other value at 50.
    anchorX = align == 0 ? r.left : align == 1 ? (r.left + r.right) / 2 : r.right;
    value = v;
}

void KzNumberField::SetValue(int32_t v) {
    value = v;
    // A hidden field only stores the value; the next Draw shows it.
    if (visible != 0) {
        Draw();
    }
}

void KzNumberField::Draw() {
    char digits[16];
    IntToText(value, digits, sizeof digits);
    gKzGame->FillRect(KzRect{rect.left, rect.top, rect.right, rect.bottom + 1}, KzVector{0.0, 0.0, 0.0});
    if (!(borderColour == KzVector{0.0, 0.0, 0.0})) {
        gKzGame->FrameRect(KzRect{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1},
                           borderColour);
    }
    KzPage::DrawText(digits, style, KzPoint{anchorX, baselineY}, colour, alignment);
    gKzGame->AddDirtyRect(rect);
}

int32_t KzNumberField::HitTest(const KzPoint& point) {
    return rect.Contains(point) ? 1 : 0;
}
