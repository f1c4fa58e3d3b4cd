#include "game/scene/KzViewEffects.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMath.h"
#include "game/scene/KzLightDraw.h"
#include "game/scene/KzSpellMgr.h"
#include "game/scene/KzWorldView.h"
#include "game/world/KzModelObject.h"

#include <cmath>

namespace {

double iFrameMs() {
    return gKzGame != nullptr ? gKzGame->frameTimeD : 0.0;
}

// The position of a model object (the origin for any other object).
KzVector iPositionOf(const KzWorldObject* object) {
    const KzVector* at = KzEffect::PositionOf(object);
    return at != nullptr ? *at : KzVector{};
}

// Whether the flash acts now: the first alive takes the spell manager's
// mark and keeps it until it goes.
bool iTakeFlash(const KzEffect* flash) {
    if (gKzSpellMgr == nullptr) {
        return true;
    }
    if (gKzSpellMgr->tintFlash == nullptr) {
        gKzSpellMgr->tintFlash = flash;
    }
    return gKzSpellMgr->tintFlash == flash;
}

void iReleaseFlash(const KzEffect* flash) {
    if (gKzSpellMgr != nullptr && gKzSpellMgr->tintFlash == flash) {
        gKzSpellMgr->tintFlash = nullptr;
    }
}

} // namespace

KzFadeEffect::KzFadeEffect(int32_t duration, int32_t stepped) : duration(duration), stepped(stepped) {}

bool KzFadeEffect::Update() {
    KzWorldView* view = KzCurrentView();
    if (!begun && view != nullptr) {
        target = view->lightColour;
        begun = true;
    }
    elapsed += iFrameMs();
    double level = duration > 0 ? std::min(elapsed / duration, 1.0) : 1.0;
    if (stepped != 0) {
        level = std::floor(level * kSteps) / kSteps;
    }
    if (view != nullptr && begun) {
        view->SetLightColour(target.Multiply(level));
    }
    if (level < 1.0) {
        return true;
    }
    completion.Call(this);
    return false;
}

KzTintFlashEffect::KzTintFlashEffect(const KzVector& colour, int32_t ms)
    : colour(colour), amount(0.0, 1.0, ms > 0 ? 2.0 / ms : 1.0, KzValueAnimator::kPingPong) {}

KzTintFlashEffect::~KzTintFlashEffect() {
    if (acting) {
        // Going before its end, it still leaves the view as it found it.
        if (KzWorldView* view = KzCurrentView()) {
            view->SetLightColour(start);
        }
        iReleaseFlash(this);
    }
}

bool KzTintFlashEffect::Update() {
    KzWorldView* view = KzCurrentView();
    // Whether it acts is settled once, on its first update with a view: a
    // flash that found another acting waits out its time.
    if (!decided && view != nullptr) {
        decided = true;
        acting = iTakeFlash(this);
        start = view->lightColour;
    }
    amount.Step(iFrameMs());
    if (amount.IsRunning()) {
        if (acting && view != nullptr) {
            view->SetLightColour(start.Add(colour.Subtract(start).Multiply(amount.Value())));
        }
        return true;
    }
    if (acting && view != nullptr) {
        view->SetLightColour(start);
    }
    iReleaseFlash(this);
    acting = false;
    return false;
}

KzMoveToEffect::KzMoveToEffect(const KzVector& point, int32_t duration)
    : point(point), amount(0.0, 1.0, duration > 0 ? 2.0 / duration : 1.0, KzValueAnimator::kRun) {}

KzMoveToEffect::KzMoveToEffect(KzWorldObject* object, int32_t duration)
    : KzMoveToEffect(iPositionOf(object), duration) {
    Follow(object);
}

bool KzMoveToEffect::Update() {
    KzWorldView* view = KzCurrentView();
    if (view == nullptr) {
        return true;
    }
    if (!begun) {
        start = view->camera.eye;
        begun = true;
    }
    if (Key() != nullptr) {
        point = iPositionOf(Key());
    }
    amount.Step(iFrameMs());
    const double step = std::floor(amount.Value() * kSteps) / kSteps;
    view->camera.eye = start.Add(point.Subtract(start).Multiply(step));
    return amount.IsRunning();
}

KzRippleEffect::KzRippleEffect(const KzVector& point) : point(point) {}

KzRippleEffect::KzRippleEffect(KzWorldObject* object) : KzRippleEffect(iPositionOf(object)) {
    Follow(object);
}

bool KzRippleEffect::Update() {
    if (Key() != nullptr) {
        point = iPositionOf(Key());
    }
    if (!radius.IsRunning()) {
        return !started;
    }
    started = true;
    // The animator never deletes itself; the effect goes instead.
    radius.flags &= ~KzValueAnimator::kDeleteWhenDone;
    radius.Step(iFrameMs());
    return true;
}

void KzRippleEffect::Draw() {
    const double r = radius.Value();
    KzLightPainter painter;
    if (!started || !(r > 0.0) || !painter.Begin()) {
        return;
    }
    const double high = radius.High() > 0.0 ? radius.High() : r;
    const KzLightColour light(colour, std::max(0.0, 1.0 - r / high));
    KzVector previous = point.Add({r, 0.0, 0.0});
    for (int32_t i = 1; i <= kSegments; ++i) {
        const double angle = i * KzMath::twoPi / kSegments;
        const KzVector next = point.Add({r * std::cos(angle), r * std::sin(angle), 0.0});
        painter.Line(previous, next, light);
        previous = next;
    }
}
