// The two 16-bit pixel formats of the display. Colours are handled as three
// 5-bit channels in both: in 5-6-5 the green channel is the upper five of its
// six bits, so every computed 5-6-5 colour has its lowest green bit 0.
// Drawing routines are written once over these format descriptions.
#pragma once

#include "game/frame/KzVector.h"

#include <algorithm>
#include <cstdint>

struct KzPixel555 {
    static constexpr int kRedShift = 10;
    static constexpr int kGreenShift = 5;
};

struct KzPixel565 {
    static constexpr int kRedShift = 11;
    static constexpr int kGreenShift = 6;
};

template <typename F> constexpr uint16_t KzPackPixel(int r, int g, int b) {
    return static_cast<uint16_t>((r << F::kRedShift) | (g << F::kGreenShift) | b);
}

template <typename F> constexpr int KzRedOf(uint16_t p) {
    return (p >> F::kRedShift) & 31;
}
template <typename F> constexpr int KzGreenOf(uint16_t p) {
    return (p >> F::kGreenShift) & 31;
}
constexpr int KzBlueOf(uint16_t p) {
    return p & 31;
}

// A channel of a colour (0..1) as five bits, rounded to the nearest step.
inline int KzChannel5(double c) {
    return static_cast<int>(std::clamp(c, 0.0, 1.0) * 31.0 + 0.5);
}

template <typename F> inline uint16_t KzPixelOfColour(const KzVector& colour) {
    return KzPackPixel<F>(KzChannel5(colour.x), KzChannel5(colour.y), KzChannel5(colour.z));
}

// The pixel of a colour in the display's format (is555 non-zero: 5-5-5).
inline uint16_t KzPixelOfColour(const KzVector& colour, int32_t is555) {
    return is555 != 0 ? KzPixelOfColour<KzPixel555>(colour) : KzPixelOfColour<KzPixel565>(colour);
}

// The blend table of the text and frame drawing: table[i][j] = floor(i x j / 31),
// channel value i weighted by j thirty-firsts.
inline void KzFillBlendTable(uint8_t (&table)[32][32]) {
    for (int i = 0; i < 32; ++i) {
        for (int j = 0; j < 32; ++j) {
            table[i][j] = static_cast<uint8_t>(i * j / 31);
        }
    }
}
