/*
 * Draws a tick box with its text and shows the pressed look while the mouse is down on it. Bit 0
 * of the frame is the value and bit 1 the pressed look; the mouse handlers change only the frame,
 * and SetValue sets both value and frame.
 */
#include "game/ui/KzCheckBox.h"

#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzPage.h"

namespace {

constexpr int32_t kPicture = 120011;
constexpr int32_t kPressSound = 60347;
constexpr int32_t kReleaseSound = 60346;
constexpr int32_t kPressed = 2; // frame bit of the pressed look

} // namespace

KzCheckBox::KzCheckBox(const KzPoint& point, const char* label, int32_t textStyle, const KzVector& textColour)
    : graphic(new KzGraphic(kPicture)), text(label), style(textStyle), colour(textColour) {
    graphic->x = point.x;
    graphic->y = point.y - 12;
    textPoint = KzPoint{point.x + 20, point.y};
    const int32_t width = gKzFontMgr != nullptr ? gKzFontMgr->TextWidth(label, textStyle) : 0;
    // The text counts as part of the box: with point 100,50 and a text 60 wide, hits go from
    // 100,38 to 180,52. Without a font manager only the box and the gap beside it are hit.
    hitRect = KzRect{point.x, point.y - 12, point.x + 20 + width, point.y + 2};
}

KzCheckBox::~KzCheckBox() {
    delete graphic;
}

void KzCheckBox::SetValue(int32_t v) {
    if (v == value) {
        return;
    }
    value = v;
    frame = v;
    if (visible != 0) {
        Draw();
    }
}

// Draws the picture alone, since the text looks the same in each frame.
void KzCheckBox::DrawBox() {
    graphic->framePos = frame << 16;
    KzPage::DrawGraphic(graphic, 1);
    gKzGame->AddDirtyRect(hitRect);
}

void KzCheckBox::Draw() {
    DrawBox();
    KzPage::DrawText(text, style, textPoint, colour, 0);
}

int32_t KzCheckBox::HitTest(const KzPoint& point) {
    return hitRect.Contains(point) ? 1 : 0;
}

void KzCheckBox::MouseDown(const KzPoint&, int32_t) {
    frame = value + kPressed;
    PlaySound(kPressSound);
    DrawBox();
}

void KzCheckBox::MouseDrag(const KzPoint& point) {
    // Sliding off drops the pressed bit and sliding back sets it: frame 3 becomes 1 and then 3
    // again. The box is drawn only when the look changes.
    const int32_t look = hitRect.Contains(point) ? frame | kPressed : frame & 1;
    if (look != frame) {
        frame = look;
        DrawBox();
    }
}

int32_t KzCheckBox::MouseUp(const KzPoint& point) {
    // Leaves the look of the unchanged value.
    frame &= 1;
    if (hitRect.Contains(point)) {
        PlaySound(kReleaseSound);
    }
    DrawBox();
    return 1;
}
