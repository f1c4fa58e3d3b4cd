/*
 * Runs a push button through its up, pressed and lit looks: the mouse handlers, Hold, Release and
 * Update change the state, and Draw turns it into a frame of the picture. Over decides whether a
 * point hits, by rectangle or by pixel, and HitTest adds the rule that a held button takes no
 * hits. A press starts in MouseDown, MouseDrag follows the pointer and drives the repeat callback,
 * and MouseUp settles the look that remains.
 */
#include "game/ui/KzButton.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzSurface.h"
#include "game/frame/KzText.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzPage.h"

namespace {

constexpr int32_t kPressSound = 60347;
constexpr int32_t kReleaseSound = 60346;
constexpr int32_t kFirstRepeat = 200; // ms before a held button repeats, then every kRepeat
constexpr int32_t kRepeat = 100;

// The standard buttons are hit 5 pixels inside their picture; three arrows on
// their pixels.
bool iShrunk(int32_t picture) {
    return picture == 120000 || picture == 120001;
}
bool iPixelHit(int32_t picture) {
    return picture >= 120002 && picture <= 120004;
}

} // namespace

KzButton::KzButton(const KzPoint& point, const char* text, int32_t picture, int32_t hover, int32_t textStyle)
    : graphic(new KzGraphic(picture)), hoverMode(hover), style(textStyle) {
    graphic->x = point.x;
    graphic->y = point.y;
    CopyText(text, name, sizeof name);
    // Read after x and y are set, because the text point and the hit rectangle follow from the
    // placed picture. A rectangle from 100,50 to 200,70 puts the text at 150,65 and, for a shrunk
    // picture, takes hits from 105,55 to 195,65.
    const KzRect r = graphic->GetRect();
    textPoint = KzPoint{r.left + r.Width() / 2, r.top + r.Height() / 2 + 5};
    hitRect = iShrunk(picture) ? KzRect{r.left + 5, r.top + 5, r.right - 5, r.bottom - 5} : r;
    pixelHit = iPixelHit(picture) ? 1 : 0;
    pressSound = hover != 0 ? 0 : kPressSound;
    releaseSound = hover != 0 ? 0 : kReleaseSound;
}

KzButton::~KzButton() {
    delete graphic;
}

void KzButton::Draw() {
    const KzSurfaceLock lock(gKzGame->surface);
    if (keepBackground != 0) {
        // The first draw saves what lies under the button; later draws put it back first, so that
        // the previous frame does not show through the new one.
        if (backgroundSaved == 0) {
            graphic->SaveBackground();
            backgroundSaved = 1;
        } else {
            graphic->RestoreBackground();
        }
    }
    // The frame number sits in the upper 16 bits, so state 2 gives 0x20000.
    graphic->framePos = state << 16;
    KzPage::DrawGraphic(graphic, 1);
    if (name[0] != 0) {
        const KzPoint at = state == 1 ? KzPoint{textPoint.x + 1, textPoint.y + 1} : textPoint;
        KzPage::DrawText(name, style, at, KzVector{0.0, 0.0, 0.0}, 1);
    }
    gKzGame->AddDirtyRect(graphic->GetRect());
}

int32_t KzButton::Over(const KzPoint& point) {
    if (pixelHit != 0) {
        return graphic->HitTest(point.x, point.y) != 0 ? 1 : 0;
    }
    return hitRect.Contains(point) ? 1 : 0;
}

int32_t KzButton::HitTest(const KzPoint& point) {
    return held != 0 ? 0 : Over(point);
}

int32_t KzButton::IsOver(const KzPoint& point) {
    return Over(point);
}

void KzButton::MouseDown(const KzPoint&, int32_t) {
    PlaySound(pressSound);
    state = 1;
    Draw();
    if (repeat != nullptr) {
        repeatTimer = kFirstRepeat;
        repeat(this);
    }
}

// Sliding off raises the button; sliding back presses it again and restarts the delay at 200 ms.
// While it stays pressed, the frame time comes off the timer: at 30 ms a frame the first repeat
// falls on the seventh call. The timer is then set to 100 without carrying the overshoot over.
void KzButton::MouseDrag(const KzPoint& point) {
    if (HitTest(point) == 1) {
        if (state == 0) {
            state = 1;
            Draw();
            if (repeat != nullptr) {
                repeatTimer = kFirstRepeat;
                repeat(this);
            }
        } else if (repeat != nullptr) {
            repeatTimer -= gKzGame->frameTime;
            if (repeatTimer <= 0) {
                repeatTimer = kRepeat;
                repeat(this);
            }
        }
    } else if (state == 1) {
        state = 0;
        Draw();
    }
}

int32_t KzButton::MouseUp(const KzPoint& point) {
    const int32_t over = HitTest(point);
    if (over != 0) {
        PlaySound(releaseSound);
    }
    if (state != 0) {
        // A hover button still under the pointer goes back to lit, not up. The held test keeps the
        // lit look if Hold was called during the press, since HitTest answers 0 from then on.
        state = (hoverMode != 0 && over != 0) || held != 0 ? 2 : 0;
        Draw();
    }
    return 1;
}

void KzButton::Update() {
    if (hoverMode != 0 && gKzInterfaceMgr != nullptr) {
        const int32_t over = HitTest(gKzInterfaceMgr->mousePos);
        // Only state 0 may light up here, so hovering does not disturb a button that is pressed.
        if (over != 0 && state == 0) {
            state = 2;
            PlaySound(hoverSound);
            Draw();
        } else if (over == 0 && state == 2) {
            state = 0;
            Draw();
        }
    }
    KzElement::Update();
}

void KzButton::Hold() {
    if (held == 0) {
        held = 1;
        state = 2;
        if (visible != 0) {
            Draw();
        }
    }
}

void KzButton::Release() {
    if (held != 0) {
        held = 0;
        state = 0;
        if (visible != 0) {
            Draw();
        }
    }
}
