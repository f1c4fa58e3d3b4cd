/*
 * Draws a bar, finds which part of it the mouse is over and turns presses and drags into a value,
 * along x for the slider and along y for the scroll bar. Measure takes the lengths from the cels,
 * and drawing, hit tests and drags all reckon with them. Draw also stores the thumb's place, which
 * HitTest reads, so a changed value has to be drawn before the thumb can be hit at its new place.
 * MouseDown records the pressed part, and the drags that follow act on that part.
 */
#include "game/ui/KzSlider.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzSurface.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzPage.h"
#include "game/ui/KzScrollBar.h"

#include <algorithm>

namespace {

constexpr int32_t kFirstRepeat = 200; // ms a held button waits, then steps every kRepeat
constexpr int32_t kRepeat = 100;
constexpr int32_t kScrollPicture = 120009;

} // namespace

KzSlider::KzSlider(const KzPoint& point, int32_t max, int32_t picture)
    : maximum(std::max(max, 0)), position(point), graphic(new KzGraphic(picture)) {
    Measure(false);
}

KzSlider::~KzSlider() {
    delete graphic;
}

// The track is what the bar leaves after both buttons and the thumb: a bar of 200 with buttons of
// 16 and a thumb of 20 gives 148.
void KzSlider::Measure(bool vertical) {
    auto along = [&](int32_t cel) { return vertical ? graphic->CelHeight(cel) : graphic->CelWidth(cel); };
    firstLength = along(1) + offsetByOne;
    secondLength = along(2);
    thumbLength = along(3);
    breadth = vertical ? graphic->CelWidth(0) : graphic->CelHeight(0);
    track = std::max(along(0) - firstLength - secondLength - thumbLength, 0);
}

// Needs a maximum above 0, since it divides by it; both Draw methods ask only then. A track of 100
// at value 3 of 7 gives 300 / 7 = 42.
int32_t KzSlider::ThumbOffset() const {
    const int64_t v = std::clamp(value, 0, maximum);
    return static_cast<int32_t>(static_cast<uint64_t>(track) * static_cast<uint64_t>(v) /
                                static_cast<uint64_t>(maximum));
}

void KzSlider::DrawCel(int32_t cel, int32_t frame, int32_t x, int32_t y) {
    graphic->SetCel(cel, frame);
    graphic->x = x;
    graphic->y = y;
    KzPage::DrawGraphic(graphic, 1);
}

void KzSlider::Draw() {
    const KzSurfaceLock lock(gKzGame->surface);
    DrawCel(0, maximum == 0 ? 1 : 0, position.x, position.y);
    // The rectangle is taken while the graphic still stands on the bar; the next DrawCel moves it
    // to the thumb or a button.
    gKzGame->AddDirtyRect(graphic->GetRect());
    if (maximum != 0) {
        thumbPos = position.x + firstLength + ThumbOffset();
        DrawCel(3, 0, thumbPos, position.y);
    }
    if (firstPressed != 0) {
        DrawCel(2, 0, position.x, position.y);
    } else if (secondPressed != 0) {
        DrawCel(1, 0, position.x + firstLength + thumbLength + track, position.y);
    }
}

// The unsigned compares turn a negative offset into a huge number, so one test covers both ends of
// a part.
int32_t KzSlider::PartAt(int32_t along, int32_t across, int32_t fromThumb) const {
    if (static_cast<uint32_t>(across) >= static_cast<uint32_t>(breadth)) {
        return kNone;
    }
    if (static_cast<uint32_t>(along) < static_cast<uint32_t>(firstLength)) {
        return kFirstButton;
    }
    const int32_t second = firstLength + thumbLength + track;
    if (along >= second && along < second + secondLength) {
        return kSecondButton;
    }
    if (static_cast<uint32_t>(fromThumb) < static_cast<uint32_t>(thumbLength)) {
        return kThumb;
    }
    return kNone;
}

int32_t KzSlider::HitTest(const KzPoint& point) {
    const KzPoint d = point.Difference(position);
    return PartAt(d.x, d.y, point.x - thumbPos);
}

bool KzSlider::Step(int32_t part) {
    if (part == kFirstButton && value > 0) {
        --value;
    } else if (part == kSecondButton && value < maximum) {
        ++value;
    } else {
        return false;
    }
    // The callback finds the new value set, but the bar not yet redrawn.
    if (change != nullptr) {
        change(this);
    }
    return true;
}

void KzSlider::MouseDown(const KzPoint&, int32_t part) {
    pressedPart = part;
    if (part == kFirstButton) {
        firstPressed = 1;
    } else if (part == kSecondButton) {
        secondPressed = 1;
    } else {
        return;
    }
    Step(part);
    Draw();
    repeatTimer = kFirstRepeat;
}

void KzSlider::DragTo(int32_t along, int32_t part) {
    if (pressedPart == kThumb) {
        // With nothing to slide (no maximum, no track) the thumb stays.
        if (maximum == 0 || track == 0) {
            return;
        }
        const uint32_t step = static_cast<uint32_t>(track) / static_cast<uint32_t>(maximum);
        // Puts the thumb's middle under the mouse and adds half a step, so the division rounds to
        // the nearest value. With a track of 100, maximum 10, first button 16 and thumb 10, a drag
        // at 66 gives 5 - 16 - 5 + 66 = 50 and value 5; at 65 it gives 49 and value 4.
        const int64_t p = std::max<int64_t>(int64_t{step >> 1} - firstLength - (thumbLength >> 1) + along, 0);
        const int32_t v = static_cast<int32_t>(std::min<uint64_t>(
            static_cast<uint64_t>(p) * static_cast<uint64_t>(maximum) / static_cast<uint64_t>(track),
            static_cast<uint64_t>(maximum)));
        if (v != value) {
            value = v;
            if (change != nullptr) {
                change(this);
            }
            Draw();
        }
        return;
    }
    if (pressedPart != kFirstButton && pressedPart != kSecondButton) {
        return;
    }
    int32_t& look = pressedPart == kFirstButton ? firstPressed : secondPressed;
    if (part == pressedPart) {
        bool redraw = false;
        // The timer runs only in these calls, and a call makes at most one step, however long the
        // frame was.
        repeatTimer -= gKzGame->frameTime;
        if (repeatTimer <= 0) {
            repeatTimer = kRepeat;
            redraw = Step(pressedPart);
        }
        if (look == 0) {
            look = 1;
            redraw = true;
        }
        if (redraw) {
            Draw();
        }
        return;
    }
    if (firstPressed != 0) {
        firstPressed = 0;
        Draw();
    } else if (secondPressed != 0) {
        secondPressed = 0;
        Draw();
    }
    // With the timer at 0, coming back onto the held button steps at once instead of waiting.
    repeatTimer = 0;
}

void KzSlider::MouseDrag(const KzPoint& point) {
    DragTo(point.x - position.x, HitTest(point));
}

int32_t KzSlider::MouseUp(const KzPoint&) {
    firstPressed = 0;
    secondPressed = 0;
    Draw();
    return 1;
}

KzScrollBar::KzScrollBar(const KzPoint& point, int32_t max, int32_t picture) : KzSlider(point, max, picture) {
    // The base constructor has measured along x. The offset has to be set before measuring again
    // along y, because Measure adds it to the first button's length.
    offsetByOne = picture == kScrollPicture ? 1 : 0;
    Measure(true);
}

void KzScrollBar::Draw() {
    const KzSurfaceLock lock(gKzGame->surface);
    DrawCel(0, maximum == 0 ? 1 : 0, position.x, position.y);
    gKzGame->AddDirtyRect(graphic->GetRect());
    if (maximum != 0) {
        thumbPos = position.y + firstLength + ThumbOffset();
        DrawCel(3, 0, position.x, thumbPos);
    }
    if (firstPressed != 0) {
        DrawCel(1, 0, position.x, position.y + offsetByOne);
    } else if (secondPressed != 0) {
        DrawCel(2, 0, position.x, position.y + firstLength + track + thumbLength - offsetByOne);
    }
}

int32_t KzScrollBar::HitTest(const KzPoint& point) {
    if (maximum == 0) {
        return kNone;
    }
    const KzPoint d = point.Difference(position);
    return PartAt(d.y, d.x, point.y - thumbPos);
}

void KzScrollBar::MouseDrag(const KzPoint& point) {
    DragTo(point.y - position.y, HitTest(point));
}
