/*
 * Shows one key binding and runs its side of a capture. Enter in OnKey starts it by blanking the
 * code, marking the keys page and having the keyboard record its key states; Update then blinks
 * the box until EndCapture stores a code or SetFocus breaks off. Each change of state redraws at
 * once.
 */
#include "game/ui/KzKeyBindingField.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzSurface.h"
#include "game/ui/KzKeyboard.h"
#include "game/ui/KzKeysPage.h"

namespace {

constexpr KzVector kBlack{0.0, 0.0, 0.0};
constexpr KzVector kEdge{0.7, 0.5, 0.3};
constexpr KzVector kLit{1.0, 1.0, 0.5};

KzRect iGrown(const KzRect& r, int32_t dx, int32_t dy) {
    return KzRect{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

} // namespace

KzKeyBindingField::KzKeyBindingField(const KzRect& area, int32_t keyCode, int32_t textStyle,
                                     const KzVector& textColour)
    : rect(area), style(textStyle), colour(textColour), code(keyCode) {}

void KzKeyBindingField::Draw() {
    const KzSurfaceLock lock(gKzGame->surface);
    // The fill goes first because the two inner focus frames lie within its area; it also wipes
    // them once focus is gone.
    gKzGame->FillRect(iGrown(rect, 3, 2), kBlack);
    gKzGame->FrameRect(iGrown(rect, 4, 3), kEdge);
    if (focused != 0) {
        const bool lit = capturing != 0 && blinkPhase != 0;
        if (lit) {
            gKzGame->FrameRect(iGrown(rect, 4, 3), kLit);
        }
        gKzGame->FrameRect(iGrown(rect, 3, 2), lit ? kLit : kEdge);
        gKzGame->FrameRect(iGrown(rect, 2, 1), lit ? kLit : kEdge);
    }
    if (code >= 0) {
        KzPage::DrawText(KzKeyboard::KeyName(code), style,
                         KzPoint{(rect.left + rect.right) / 2, rect.bottom - 2}, colour, 1);
    }
}

int32_t KzKeyBindingField::HitTest(const KzPoint& point) {
    return iGrown(rect, 3, 2).Contains(point) ? 1 : 0;
}

int32_t KzKeyBindingField::AcceptsFocus() {
    return 1;
}

void KzKeyBindingField::SetFocus(int32_t on) {
    focused = on;
    capturing = 0;
    Draw();
}

void KzKeyBindingField::OnKey(int32_t key) {
    // Only the low byte is compared, so higher bits in the key value make no difference.
    const int32_t low = key & 0xFF;
    if (low == 13) {
        capturing = 1;
        blinkPhase = 1;
        blinkCountdown = kBlinkTime;
        code = -1;
        Draw();
        if (auto* keys = dynamic_cast<KzKeysPage*>(page)) {
            keys->capturing = 1;
        }
        if (gKzKeyboard != nullptr) {
            gKzKeyboard->TakeSnapshot();
        }
    } else if (low == 8) {
        code = -1;
        Draw();
    }
}

void KzKeyBindingField::Update() {
    if (capturing == 0) {
        return;
    }
    // At 30 ms a frame, 400 falls to -20 on the 14th frame and the phase flips. The overshoot is
    // dropped, as the countdown restarts at the full time.
    blinkCountdown -= gKzGame->frameTime;
    if (blinkCountdown < 1) {
        blinkCountdown = kBlinkTime;
        blinkPhase ^= 1;
        Draw();
    }
}

void KzKeyBindingField::EndCapture(int32_t newCode) {
    code = newCode;
    capturing = 0;
    Draw();
}
