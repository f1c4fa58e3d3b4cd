// The room view as the scene models see it: the camera they follow, the
// light colour of the room, and the per-column dirty spans under which the
// background is restored before the next frame. The room view of the rooms
// is one of these; it has no virtual operations of its own here, so that the
// room view keeps its own slot order.
#pragma once

#include "game/frame/KzMatrix.h"
#include "game/frame/KzVector.h"

#include <cstdint>

struct KzViewCamera {
    KzVector eye;
    // The camera depth that maps to depth value 65535.
    double referenceDistance = 5000.0;
};

class KzWorldView {
public:
    static constexpr int32_t kColumns = 640;
    // A column whose top is this has no dirty span.
    static constexpr int32_t kNoSpan = 0x7FFF;

    KzWorldView() { ClearSpans(); }

    // For every column from left to right - 1 (view coordinates): the dirty
    // top goes up to top and the dirty bottom down to bottom where they do
    // not reach that far already.
    void ClipSpan(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // No column dirty.
    void ClearSpans();
    // Tints the room with a light colour (white: no tint).
    void SetLightColour(const KzVector& colour) { lightColour = colour; }
    // Starts shaking the view: the amplitude falls to 0 over ms.
    void Shake(int32_t ms, double amplitude) {
        shakeMs = ms;
        shakeAmplitude = amplitude;
    }

    KzViewCamera camera;
    // Camera space = rotation x (point - eye); depth along its third row.
    KzMatrix rotation;
    // The renderer's projection scale is half the target width times this.
    double focalFactor = 1.0;
    KzVector lightColour{1.0, 1.0, 1.0};
    int32_t shakeMs = 0; // of the last Shake
    double shakeAmplitude = 0.0;
    int32_t dirtyTop[kColumns];
    int32_t dirtyBottom[kColumns];
};

// The view of the current room, as the room host shows it (null while none
// is shown).
KzWorldView* KzCurrentView();
