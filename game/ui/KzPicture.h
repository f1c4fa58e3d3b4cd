// A picture on a page: a sprite drawn at a point, hit on its pixels. An
// animated picture draws itself whenever its frame changes.
#pragma once

#include "game/ui/KzElement.h"

class KzGraphic;

class KzPicture : public KzPlainElement {
public:
    KzPicture(const KzPoint& point, int32_t picture);
    ~KzPicture() override;
    // Another picture at the same place (the old sprite is deleted).
    void SetGraphic(int32_t picture);

    void Draw() override;
    int32_t HitTest(const KzPoint& point) override;
    void Update() override;

    KzGraphic* graphic = nullptr;
    int32_t freeze = 0; // draws the current frame without advancing it
};
