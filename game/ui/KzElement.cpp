/*
 * Gives page elements their shared behaviour, chiefly a hover text box. SetText works out the box
 * once and keeps it inside the page; Update, run every frame, counts down the delay while the
 * mouse is over the element and then paints the box over the page. Since the box is painted
 * straight onto the screen, removing it means drawing the page again.
 */
#include "game/ui/KzElement.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/Sound.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzPage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kHoverStyle = 5;
constexpr int32_t kHoverDelay = 1000; // ms the mouse rests before the box shows
const KzVector kHoverFill{0.7, 0.5, 0.3};
const KzVector kBlack{0.0, 0.0, 0.0};

} // namespace

KzElement::~KzElement() {
    // The page must not keep its focus on a deleted element. Either the page or the manager may be
    // absent here.
    if (page != nullptr && page->focus == this) {
        page->focus = nullptr;
    }
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->Forget(this);
    }
}

void KzElement::SetValue(int32_t v) {
    value = v;
}

void KzElement::SetText(const char* text, const KzPoint& point, int32_t anchored, int32_t redraw) {
    if (hoverShown != 0) {
        hoverShown = 0;
        if (page != nullptr) {
            page->Draw();
        }
    }
    hoverText = text;
    if (text == nullptr || gKzFontMgr == nullptr) {
        return;
    }
    redrawOnHide = redraw;
    // The box is about twice as wide as it is high, at least 96 pixels; a
    // text of one line gets a box just as wide as it is.
    const int32_t h = gKzFontMgr->LineHeight(kHoverStyle);
    const int32_t w = gKzFontMgr->TextWidth(text, kHoverStyle);
    // Example: w = 1200 and h = 12 give sqrt(14400) * 1.5 = 180. The width is kept even so that
    // its two halves add up to it exactly in the centred box below.
    int32_t d = static_cast<int32_t>(std::sqrt(static_cast<double>(w) * h) * 1.5) & ~1;
    d = std::max(d, 96);
    const int32_t lines = gKzFontMgr->CountLines(text, d, kHoverStyle);
    if (lines == 1) {
        d = (w & ~1) + 2;
    }
    const int32_t bottom = point.y + lines * h + 4;
    // The point is the top left corner when anchored, otherwise the middle of the top edge. Both
    // forms are d + 6 wide, which leaves the 3 pixel margins Update draws with.
    hoverBox = anchored != 0 ? KzRect{point.x, point.y, point.x + d + 6, bottom}
                             : KzRect{point.x - (d >> 1) - 3, point.y, point.x + (d >> 1) + 3, bottom};
    if (page == nullptr) {
        return;
    }
    const KzRect& inside = page->rect;
    int32_t dx = 0;
    if (hoverBox.right > inside.right) {
        dx = inside.right - hoverBox.right;
    }
    // Tested last so that it wins: a box wider than the page keeps its left edge visible.
    if (hoverBox.left < inside.left) {
        dx = inside.left - hoverBox.left;
    }
    const int32_t dy = hoverBox.bottom > inside.bottom ? inside.bottom - hoverBox.bottom : 0;
    hoverBox = KzRect{hoverBox.left + dx, hoverBox.top + dy, hoverBox.right + dx, hoverBox.bottom + dy};
}

int32_t KzElement::IsOver(const KzPoint& point) {
    return HitTest(point);
}

int32_t KzElement::AcceptsFocus() {
    return 0;
}

void KzElement::SetFocus(int32_t) {}

void KzElement::OnKey(int32_t) {}

void KzElement::Update() {
    if (hoverText != nullptr && gKzInterfaceMgr != nullptr && IsOver(gKzInterfaceMgr->mousePos) != 0) {
        // hoverShown is set as soon as the mouse arrives, before anything is painted; a clock of 0
        // or less tells that the box is on screen. Leaving early resets the flag, so the full
        // delay starts again.
        if (hoverShown == 0) {
            hoverShown = 1;
            hoverClock = kHoverDelay;
        } else if (hoverClock > 0) {
            hoverClock -= gKzGame->frameTime;
        }
        if (hoverClock <= 0) {
            gKzGame->FillRect(hoverBox, kHoverFill);
            gKzGame->FrameRect(hoverBox, kBlack);
            KzPage::DrawWrappedText(
                hoverText, kHoverStyle,
                KzRect{hoverBox.left + 3, hoverBox.top, hoverBox.right - 3, hoverBox.bottom}, kBlack, 1);
        }
        return;
    }
    if (hoverShown != 0) {
        hoverShown = 0;
        // Only a box that was drawn needs erasing.
        if (hoverClock <= 0 && redrawOnHide != 0 && page != nullptr) {
            page->Draw();
        }
    }
}

void KzElement::PlaySound(int32_t number) {
    if (number == 0 || gKzSoundMgr == nullptr) {
        return;
    }
    // With too many sounds playing, this one is dropped and the caller carries on.
    try {
        (new Sound(number, 0))->Play();
    } catch (const G2::TooManySounds&) {
    }
}

void KzPlainElement::MouseDown(const KzPoint&, int32_t) {}

int32_t KzPlainElement::MouseUp(const KzPoint&) {
    return 1;
}

void KzPlainElement::MouseDrag(const KzPoint&) {}
