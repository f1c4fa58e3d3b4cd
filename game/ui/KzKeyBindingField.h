// One key binding on the keys page: a black box with the key's name. Enter
// on the focused field starts a capture (the box blinks until the page
// takes the next changed key), Backspace clears the binding.
#pragma once

#include "game/frame/KzRect.h"
#include "game/frame/KzVector.h"
#include "game/ui/KzElement.h"

class KzKeyBindingField : public KzPlainElement {
public:
    static constexpr int32_t kBlinkTime = 400; // ms per blink phase

    // code -1: no binding.
    KzKeyBindingField(const KzRect& rect, int32_t code, int32_t style, const KzVector& colour);

    void Draw() override;
    // Its box (the rectangle widened by 3 and 2 pixels).
    int32_t HitTest(const KzPoint& point) override;
    int32_t AcceptsFocus() override;
    // Ends a capture and draws.
    void SetFocus(int32_t on) override;
    // Enter starts a capture (the owner keys page learns of it and the
    // keyboard takes its snapshot); Backspace clears the code.
    void OnKey(int32_t key) override;
    // The blink while capturing.
    void Update() override;

    // Ends a capture with the code it leaves, and draws.
    void EndCapture(int32_t newCode);

    KzRect rect{};
    int32_t style = 0;
    KzVector colour;
    int32_t code = -1;
    int32_t focused = 0;
    int32_t capturing = 0;
    int32_t blinkPhase = 0;
    int32_t blinkCountdown = 0;
};
