// A small progress bar: a 176 x 8 black box in a bevel, filled with green
// bands in proportion to the value (the element's value) of the maximum. It
// takes no presses.
#pragma once

#include "game/ui/KzElement.h"

class KzProgressBar : public KzPlainElement {
public:
    KzProgressBar(const KzPoint& point, int32_t maximum);

    void Draw() override;
    int32_t HitTest(const KzPoint& point) override;

    int32_t maximum = 0;
    KzPoint position{};
};
