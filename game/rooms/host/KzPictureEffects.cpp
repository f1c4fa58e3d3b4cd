/*
 * Draws room pictures into the current world view and hands that view the area they covered. The
 * overlay draws its picture as it stands; the sprite effect cuts its picture into strips one pixel
 * thick and shifts each along a sine wave. Update only advances the phase of that wave and Draw
 * reads it, so the speed follows frame time.
 */
#include "game/rooms/host/KzPictureEffects.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMath.h"
#include "game/scene/KzLightDraw.h"
#include "game/scene/KzWorldView.h"
#include "game/ui/KzGraphic.h"
#include "game/world/KzRoomHost.h"

#include <cmath>

namespace {

// Marks what a picture covers dirty in the view, so that the background is
// put back under it before the next frame.
void iMarkDirty(const KzRect& r) {
    if (KzWorldView* view = KzCurrentView(); view != nullptr && !r.IsEmpty()) {
        view->ClipSpan(r.left, r.top, r.right, r.bottom);
    }
}

} // namespace

KzOverlayEffect::KzOverlayEffect(int32_t graphic) : picture(std::make_unique<KzGraphic>(graphic)) {}

// Defined here because the header only forward-declares KzGraphic, and unique_ptr needs the
// complete type to delete it.
KzOverlayEffect::~KzOverlayEffect() = default;

void KzOverlayEffect::Draw() {
    if (KzCurrentView() == nullptr) {
        return;
    }
    picture->Draw(1);
    iMarkDirty(picture->GetRect());
}

// For graphic 260312, 260312 / 100 is 2603, whose last digit gives view 3. A wavelength that is
// zero or not finite becomes 1, since Draw divides by it.
KzSpriteEffect::KzSpriteEffect(int32_t graphic, double direction, double amplitude, double wavelength,
                               double phaseSpeed)
    : picture(std::make_unique<KzGraphic>(graphic)), view(graphic / 100 % 10),
      vertical(std::fabs(std::sin(direction)) > std::fabs(std::cos(direction))),
      amplitude(std::isfinite(amplitude) ? amplitude : 0.0),
      wavelength(std::isfinite(wavelength) && wavelength != 0.0 ? wavelength : 1.0),
      phaseSpeed(std::isfinite(phaseSpeed) ? phaseSpeed : 0.0) {
    layer = view;
}

KzSpriteEffect::~KzSpriteEffect() = default;

bool KzSpriteEffect::Update() {
    const double ms = gKzGame != nullptr ? gKzGame->frameTimeD : 0.0;
    // Wrapping by a full turn leaves the sine unchanged and keeps the phase from growing without
    // bound.
    phase = std::fmod(phase + phaseSpeed * KzMath::twoPi * ms, KzMath::twoPi);
    return true;
}

void KzSpriteEffect::Draw() {
    if (KzCurrentView() == nullptr || gKzGame == nullptr || gKzGame->roomHost == nullptr ||
        gKzGame->roomHost->view != view) {
        return;
    }
    picture->Animate();
    const KzRect whole = picture->GetRect();
    const int32_t x = picture->x, y = picture->y;
    const int32_t lines = vertical ? whole.Width() : whole.Height();
    KzRect dirty;
    for (int32_t i = 0; i < lines; ++i) {
        const int32_t shift =
            KzTruncClamped(std::round(amplitude * std::sin(KzMath::twoPi * i / wavelength + phase)), 1 << 16);
        KzRect line = vertical ? KzRect{x + i, y + shift, x + i + 1, whole.bottom + shift}
                               : KzRect{x + shift, y + i, whole.right + shift, y + i + 1};
        picture->x = vertical ? x : x + shift;
        picture->y = vertical ? y + shift : y;
        picture->DrawClipped(line);
        dirty = dirty.Union(line);
    }
    // The next Draw takes its base position from here, so a shift left in place would add up from
    // frame to frame.
    picture->x = x;
    picture->y = y;
    iMarkDirty(dirty);
}
