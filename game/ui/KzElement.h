// The base class of every widget: one interactive or decorative thing on a
// page (a button, a text, a field, a slider, a 3D view ...). An element lives
// in its page's owning list; its number, its 1-based place there, is the
// command number the page receives.
//
// Scene modules call the virtual operations by slot, so their order is fixed;
// every widget supplies the pure ones.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzPools.h"
#include "game/frame/KzRect.h"

#include <cstdint>

class KzPage;

class KzElement : public KzListNode {
public:
    KZ_POOL_OPERATORS(KzElementPool())

    KzElement() = default;
    // Unlinks from the page; the interface manager lets go of it.
    ~KzElement() override;

    // Slot 2: stores the value.
    virtual void SetValue(int32_t value);
    // Slot 3: the hover text, shown in a box after the mouse has rested on the
    // element, placed at the point (anchored: its top-left corner; else
    // centred on it) and moved inside the page. Hides a box that shows first.
    // The element must belong to a page; the text is kept by pointer.
    virtual void SetText(const char* text, const KzPoint& point, int32_t anchored, int32_t redrawOnHide);
    // Slot 4
    virtual void Draw() = 0;
    // Slot 5: non-zero when the point is on the element; the value goes to
    // MouseDown.
    virtual int32_t HitTest(const KzPoint& point) = 0;
    // Slot 6: HitTest.
    virtual int32_t IsOver(const KzPoint& point);
    // Slot 7: 0.
    virtual int32_t AcceptsFocus();
    // Slot 8, slot 9: nothing.
    virtual void SetFocus(int32_t on);
    virtual void OnKey(int32_t key);
    // Slots 10-12
    virtual void MouseDown(const KzPoint& point, int32_t hit) = 0;
    // Non-zero when the release completes a command.
    virtual int32_t MouseUp(const KzPoint& point) = 0;
    virtual void MouseDrag(const KzPoint& point) = 0;
    // Slot 13: the hover-text clock and box.
    virtual void Update();

    // Plays sound n once (nothing for 0, without sound output, or with every
    // mixer channel busy: a click is not worth ending the game for).
    static void PlaySound(int32_t number);

    int32_t number = 0;
    int32_t visible = 1;
    const char* hoverText = nullptr;
    KzRect hoverBox{};
    int32_t hoverShown = 0;
    int32_t redrawOnHide = 0;
    int32_t hoverClock = 1; // ms before the box shows
    int32_t value = 0;
    KzPage* page = nullptr;
    void* user = nullptr; // the owner page's; never read by the element
};

// An element that does nothing with the mouse itself: a press and a drag
// change nothing, and a release completes the click (the page decides).
class KzPlainElement : public KzElement {
public:
    void MouseDown(const KzPoint& point, int32_t hit) override;
    int32_t MouseUp(const KzPoint& point) override;
    void MouseDrag(const KzPoint& point) override;
};
