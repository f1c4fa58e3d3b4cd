// The game menu's tips: each call shows the next of eight tips in a box with
// one button (or, once the hero no longer needs them, one closing text),
// going round after the eighth.
#pragma once

#include <cstdint>

class KzGameMenuTips {
public:
    static constexpr int32_t kTips = 8;

    // flag 1: tip (159, 0, 80 + counter, 1); 0: text (159, 0, 120, 1). The
    // counter moves on either way.
    static void Show(int32_t flag);

    static int32_t counter; // 0 to 7, from 0 when the program starts
};
