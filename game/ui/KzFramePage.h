// A page painted as a frame of 32 x 32 tiles (picture 120063, which the
// interface manager keeps) behind its background and elements; the base of
// the item information, choose-item and loot pages. It repaints itself every
// frame.
#pragma once

#include "game/ui/KzPage.h"

class KzFramePage : public KzPage {
public:
    // The rectangle with its left rounded down to a multiple of 4 and its
    // width and height (from there) down to multiples of 32.
    explicit KzFramePage(const KzRect& rect);

    void Draw() override;
    // The elements' update, then Draw.
    void Update() override;
};
