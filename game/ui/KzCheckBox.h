// A check box (picture 120011: frame 0 empty, 1 ticked, 2 and 3 the same
// pressed) with a text beside it. A click does not change the value: the
// page's command does, with SetValue.
#pragma once

#include "game/frame/KzVector.h"
#include "game/ui/KzElement.h"

class KzGraphic;

class KzCheckBox : public KzElement {
public:
    // The text is kept by pointer; the box's baseline is at point.y.
    KzCheckBox(const KzPoint& point, const char* text, int32_t style, const KzVector& colour);
    ~KzCheckBox() override;

    void SetValue(int32_t value) override;
    void Draw() override;
    int32_t HitTest(const KzPoint& point) override;
    void MouseDown(const KzPoint& point, int32_t hit) override;
    int32_t MouseUp(const KzPoint& point) override;
    void MouseDrag(const KzPoint& point) override;

    KzGraphic* graphic = nullptr;
    const char* text = nullptr;
    int32_t frame = 0;
    KzRect hitRect{};
    KzPoint textPoint{};
    int32_t style = 0;
    KzVector colour;

private:
    void DrawBox();
};
