/*
 * Shows a glow whose brightness comes from an embedded animator, drawn through a KzLightPainter
 * made afresh for each Draw. Update steps the animator by the frame time and returns false once a
 * fade marked kDeleteWhenDone has stopped.
 */
#include "game/scene/KzLightEffect.h"

#include "game/frame/KzGame.h"
#include "game/scene/KzLightDraw.h"

KzLightEffect::KzLightEffect(const KzVector& position, const KzVector& colour, double radius)
    : position(position), colour(colour), radius(radius), brightness(1.0, 1.0, 0.0, 0) {}

bool KzLightEffect::Update() {
    // The embedded animator must not delete itself: the effect goes instead.
    const bool goes = (brightness.flags & KzValueAnimator::kDeleteWhenDone) != 0;
    brightness.flags &= ~KzValueAnimator::kDeleteWhenDone;
    if (brightness.IsRunning()) {
        brightness.Step(gKzGame != nullptr ? gKzGame->frameTimeD : 0.0);
    }
    if (goes && !brightness.IsRunning()) {
        return false;
    }
    // The flag goes back on while the fade runs, because the next Update reads it again to learn
    // that the effect must end.
    if (goes) {
        brightness.flags |= KzValueAnimator::kDeleteWhenDone;
    }
    return true;
}

void KzLightEffect::FadeOut(double low, double rate) {
    const double from = brightness.Value();
    brightness.Set(low, from, rate, KzValueAnimator::kDescending | KzValueAnimator::kDeleteWhenDone);
    brightness.value = from;
}

void KzLightEffect::Draw() {
    KzLightPainter painter;
    if (painter.Begin()) {
        painter.Glow(position, radius * kGlowPerRadius, colour, brightness.Value());
    }
}
