// The colours of the gauge bars of the icon bar and of the talkers' portraits:
// each bar is four lines of one pixel, drawn top to bottom in the four
// colours of its set; the drop set shows for a while after the value fell.
#pragma once

#include "game/frame/KzVector.h"

enum KzGaugeColourSet : int32_t {
    kKzGaugeHealth = 0,
    kKzGaugeStamina = 1,
    kKzGaugeMagic = 2,
    kKzGaugeMagicHeld = 3, // magic while the hero holds item 101237
};

// [set][0 normal, 1 drop][line]
inline constexpr KzVector kKzGaugeColours[4][2][4] = {
    {{{1, 0.3, 0.3}, {1, 0.5, 0.5}, {1, 0.4, 0.4}, {1, 0, 0}},
     {{1, 0.8, 0.3}, {1, 1, 0.5}, {1, 0.9, 0.4}, {1, 0.7, 0}}},
    {{{0.2, 1, 0.2}, {0.7, 1, 0.7}, {0.4, 1, 0.4}, {0, 0.9, 0}},
     {{0.6, 1, 0.6}, {0.85, 1, 0.85}, {0.7, 1, 0.7}, {0.5, 0.95, 0.5}}},
    {{{0.2, 0.2, 1}, {0.4, 0.4, 1}, {0.3, 0.3, 1}, {0, 0, 1}},
     {{0.6, 0.6, 1}, {0.7, 0.7, 1}, {0.65, 0.65, 1}, {0.5, 0.5, 1}}},
    {{{0.6, 0.2, 1}, {0.7, 0.4, 1}, {0.65, 0.3, 1}, {0.5, 0, 1}},
     {{0.8, 0.6, 1}, {0.85, 0.7, 1}, {0.825, 0.65, 1}, {0.75, 0.5, 1}}},
};
