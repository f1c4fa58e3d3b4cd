// A line of text at an anchor point (its baseline), left, centred or right
// of it. The label measures the rectangle it covers but draws only when its
// page draws it.
#pragma once

#include "game/frame/KzVector.h"
#include "game/ui/KzElement.h"

class KzLabel : public KzPlainElement {
public:
    KzLabel(const KzPoint& anchor, const char* text, int32_t style, const KzVector& colour,
            int32_t alignment);

    void Draw() override;
    // The text rectangle.
    int32_t HitTest(const KzPoint& point) override;
    // Slot 14: copies at most 255 characters and measures them; no redraw.
    virtual void SetLabelText(const char* text);
    // Slot 15: fills the text rectangle black.
    virtual void Erase();

    KzRect textRect{};
    KzPoint anchor{};
    int32_t style = 0;
    int32_t alignment = 0;
    KzVector colour;
    char text[256] = {};
};
