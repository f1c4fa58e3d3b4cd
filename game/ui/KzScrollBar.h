// A vertical scroll bar: KzSlider along y. Picture 120009 counts its first
// button one pixel longer. With a maximum of 0 it takes no hits.
#pragma once

#include "game/ui/KzSlider.h"

class KzScrollBar : public KzSlider {
public:
    KzScrollBar(const KzPoint& point, int32_t maximum, int32_t picture);

    void Draw() override;
    int32_t HitTest(const KzPoint& point) override;
    void MouseDrag(const KzPoint& point) override;
};
