// A text wrapped into a rectangle. It takes no presses.
#pragma once

#include "game/frame/KzVector.h"
#include "game/ui/KzElement.h"

class KzTextBox : public KzPlainElement {
public:
    // text is copied, at most 1023 characters.
    KzTextBox(const KzRect& rect, const char* text, int32_t style, const KzVector& colour, int32_t alignment);

    void Draw() override;
    int32_t HitTest(const KzPoint& point) override;

    KzRect rect{};
    int32_t style = 0;
    int32_t alignment = 0;
    KzVector colour;
    char text[1024] = {};
};
