// A push button on a picture: frame 0 of its first cel up, 1 pressed, 2 lit
// or held, with its name centred on it. Hover-mode buttons light while the
// pointer is over them; a repeat callback makes a button act while it is
// held (scroll arrows).
#pragma once

#include "game/ui/KzElement.h"

class KzGraphic;

class KzButton : public KzElement {
public:
    using RepeatFn = void (*)(KzButton* button);

    // name may be null; it is copied (at most 63 characters).
    KzButton(const KzPoint& point, const char* name, int32_t picture, int32_t hoverMode, int32_t style);
    ~KzButton() override;

    void Draw() override;
    int32_t HitTest(const KzPoint& point) override;
    int32_t IsOver(const KzPoint& point) override;
    void MouseDown(const KzPoint& point, int32_t hit) override;
    int32_t MouseUp(const KzPoint& point) override;
    void MouseDrag(const KzPoint& point) override;
    void Update() override;
    // Slot 14: lets a held button go (up again).
    virtual void Release();
    // Slot 15: holds the button lit; it takes no hits until Release.
    virtual void Hold();

    KzGraphic* graphic = nullptr;
    char name[64] = {};
    KzRect hitRect{};
    KzPoint textPoint{};
    int32_t pixelHit = 0;
    int32_t state = 0; // 0 up, 1 pressed, 2 lit or held
    int32_t hoverMode = 0;
    int32_t held = 0;
    int32_t style = 0;
    RepeatFn repeat = nullptr;
    int32_t repeatTimer = 0;
    int32_t pressSound = 0;
    int32_t releaseSound = 0;
    int32_t hoverSound = 0;
    int32_t keepBackground = 0;
    int32_t backgroundSaved = 0;

private:
    // The hit test without the held check.
    int32_t Over(const KzPoint& point);
};
