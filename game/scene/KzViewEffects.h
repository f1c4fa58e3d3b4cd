// Effects that act on the current room view rather than draw into it: the
// fade of its light colour, the tint flash, the camera move, and the ripple
// (which draws its expanding ring at a point). Each reads the view it acts on
// every frame, so that it does nothing while no view is shown.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzValueAnimator.h"
#include "game/frame/KzVector.h"
#include "game/scene/KzEffect.h"

#include <cstdint>

// The view's light colour from black to what it was, in one smooth step or
// eight, over the duration; then the completion runs and the effect goes.
class KzFadeEffect : public KzEffect {
public:
    static constexpr int32_t kSteps = 8;

    KzFadeEffect(int32_t duration, int32_t stepped);

    bool Update() override;

    int32_t duration;
    int32_t stepped;
    double elapsed = 0.0;
    KzCallback completion;

private:
    bool begun = false;
    KzVector target; // the view's colour when the fade began
};

// The view's tint from its present colour toward a colour and back within
// ms (the animator runs from 0 to 1 and back at 2 / ms), then the starting
// tint again. Only the first tint flash alive acts; later ones wait out
// their time doing nothing.
class KzTintFlashEffect : public KzEffect {
public:
    KzTintFlashEffect(const KzVector& colour, int32_t ms);
    ~KzTintFlashEffect() override;

    bool Update() override;

    KzVector colour;
    KzValueAnimator amount;

private:
    bool decided = false;
    bool acting = false;
    KzVector start;
};

// The view's camera from where it stands toward a point (or an object's
// position) in 36 steps: the animator runs from 0 to 1 at 2 / duration; the
// camera stays where the move ends.
class KzMoveToEffect : public KzEffect {
public:
    static constexpr int32_t kSteps = 36;

    KzMoveToEffect(const KzVector& point, int32_t duration);
    KzMoveToEffect(KzWorldObject* object, int32_t duration);

    bool Update() override;

    KzVector point;
    KzValueAnimator amount;

private:
    bool begun = false;
    KzVector start;
};

// A ring on the ground around a point (or an object), whose radius is the
// value of its animator: nothing shows until the room starts it, and the
// effect goes once the animator has run and stopped. It fades as it grows.
class KzRippleEffect : public KzEffect {
public:
    static constexpr int32_t kSegments = 48;

    explicit KzRippleEffect(const KzVector& point);
    explicit KzRippleEffect(KzWorldObject* object);

    bool Update() override;
    void Draw() override;

    KzVector point;
    KzVector colour{0.4, 0.6, 0.9};
    KzValueAnimator radius;

private:
    bool started = false;
};
