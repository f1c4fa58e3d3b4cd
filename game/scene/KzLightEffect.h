// A point light: a glow of its colour at a position its owner may move every
// frame, whose brightness is the value of its animator. Rooms grow it with
// brightness.Set(0.0, 8.0, 0.01, kRun) and let it fade and go with the flags
// kDescending | kDeleteWhenDone from 8.0; the effect, not the animator, is
// deleted when such a fade ends.
#pragma once

#include "game/frame/KzValueAnimator.h"
#include "game/frame/KzVector.h"
#include "game/scene/KzEffect.h"

class KzLightEffect : public KzEffect {
public:
    // The glow's radius in world units for a light of radius 1.
    static constexpr double kGlowPerRadius = 0.1;

    KzLightEffect(const KzVector& position, const KzVector& colour, double radius);

    bool Update() override;
    void Draw() override;

    // Falls from its brightness to low at rate per ms and then goes.
    void FadeOut(double low, double rate);

    KzVector position;
    KzVector colour;
    double radius;
    KzValueAnimator brightness; // its value is the brightness; 1.0 at first
};
