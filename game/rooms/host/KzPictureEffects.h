// Effects that show pictures of the room in the view: the overlay (a still
// or animated picture over the panorama, such as a street's foreground) and
// the sprite effect (a picture whose rows or columns wave, such as water).
// Both live in the spell manager's second list, drawn beneath the scene
// models, and mark what they drew dirty in the view.
#pragma once

#include "game/scene/KzEffect.h"

#include <cstdint>
#include <memory>

class KzGraphic;

class KzOverlayEffect : public KzEffect {
public:
    // Loads the picture (Kz::ResNotFound when it is missing).
    explicit KzOverlayEffect(int32_t graphic);
    ~KzOverlayEffect() override;

    void Draw() override;

    std::unique_ptr<KzGraphic> picture;
};

// The picture is drawn only while the camera view shown is the hundreds
// digit of its number (graphic / 100 mod 10), which is also its layer. Its
// rows move sideways (direction 0) or its columns up and down (direction
// pi/2) by amplitude x sin(2 pi i / wavelength + phase) pixels, with the
// phase growing by phaseSpeed x 2 pi per ms.
class KzSpriteEffect : public KzEffect {
public:
    KzSpriteEffect(int32_t graphic, double direction, double amplitude, double wavelength, double phaseSpeed);
    ~KzSpriteEffect() override;

    bool Update() override;
    void Draw() override;

    std::unique_ptr<KzGraphic> picture;
    int32_t view;
    bool vertical;
    double amplitude;
    double wavelength;
    double phaseSpeed;
    double phase = 0.0;
};
