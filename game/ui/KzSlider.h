// A horizontal slider on a picture of four cels: 0 the bar with its two
// buttons (frame 1 is the look with nothing to slide), 1 and 2 the pressed
// buttons, 3 the thumb. The buttons step the value by one (repeating while
// held), the thumb drags it; the change callback runs after every change the
// user makes. KzScrollBar is the same along y.
//
// The value is the element's value, 0 to the maximum; the page sets it with
// SetValue and draws when it wants.
#pragma once

#include "game/ui/KzElement.h"

class KzGraphic;

class KzSlider : public KzElement {
public:
    using ChangeFn = void (*)(KzSlider* widget);

    // A negative maximum is 0.
    KzSlider(const KzPoint& point, int32_t maximum, int32_t picture);
    ~KzSlider() override;

    void Draw() override;
    // 2 the first button, 3 the second, 6 the thumb, 0 elsewhere.
    int32_t HitTest(const KzPoint& point) override;
    void MouseDown(const KzPoint& point, int32_t part) override;
    int32_t MouseUp(const KzPoint& point) override;
    void MouseDrag(const KzPoint& point) override;

    // Parts of the bar.
    enum : int32_t { kNone = 0, kFirstButton = 2, kSecondButton = 3, kThumb = 6 };

    int32_t maximum = 0;
    ChangeFn change = nullptr;
    KzPoint position{};
    KzGraphic* graphic = nullptr;
    int32_t firstLength = 0;
    int32_t secondLength = 0;
    int32_t thumbLength = 0;
    int32_t breadth = 0;
    int32_t track = 0; // 0 for a picture whose bar is shorter than its parts
    int32_t thumbPos = 0;
    int32_t pressedPart = kNone;
    int32_t firstPressed = 0;
    int32_t secondPressed = 0;
    int32_t offsetByOne = 0;
    int32_t repeatTimer = 0;

protected:
    // Lengths from the cels: along x for the slider, along y for the bar.
    void Measure(bool vertical);
    // The part at a place given along and across the bar, with the point's
    // offset from the thumb.
    int32_t PartAt(int32_t along, int32_t across, int32_t fromThumb) const;
    // A drag at a place along the bar over the given part.
    void DragTo(int32_t along, int32_t part);
    // The thumb's offset from the end of the first button for the value.
    int32_t ThumbOffset() const;
    // Draws cel at (x, y).
    void DrawCel(int32_t cel, int32_t frame, int32_t x, int32_t y);
    // One step of the value towards the pressed button; true when it moved.
    bool Step(int32_t part);
};
