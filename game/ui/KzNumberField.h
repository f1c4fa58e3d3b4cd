// A number in a black box: the element's value in decimal, at the box's
// left, centre or right on its bottom edge, with an optional border. It
// redraws itself when its value is set.
#pragma once

#include "game/frame/KzVector.h"
#include "game/ui/KzElement.h"

class KzNumberField : public KzPlainElement {
public:
    KzNumberField(const KzRect& rect, int32_t value, int32_t style, const KzVector& colour,
                  int32_t alignment);

    void SetValue(int32_t value) override;
    void Draw() override;
    int32_t HitTest(const KzPoint& point) override;

    KzRect rect{};
    int32_t anchorX = 0;
    int32_t baselineY = 0;
    int32_t style = 0;
    int32_t alignment = 0;
    KzVector colour;
    KzVector borderColour; // (0, 0, 0): no border
};
