/*
 * Wraps one owned sprite as a page element. Drawing comes from the page or, while the sprite is
 * animated (flags not 0), from Update, and each draw marks the sprite's rectangle dirty.
 */
#include "game/ui/KzPicture.h"

#include "game/frame/KzGame.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzPage.h"

KzPicture::KzPicture(const KzPoint& point, int32_t picture) : graphic(new KzGraphic(picture)) {
    graphic->x = point.x;
    graphic->y = point.y;
}

KzPicture::~KzPicture() {
    delete graphic;
}

void KzPicture::SetGraphic(int32_t picture) {
    // The old sprite must live until its position has been copied.
    auto* next = new KzGraphic(picture);
    next->x = graphic->x;
    next->y = graphic->y;
    delete graphic;
    graphic = next;
}

void KzPicture::Draw() {
    if (freeze != 0) {
        // With flags at 0 the sprite counts as still for this one draw; restoring them lets the
        // animation go on.
        const int32_t flags = graphic->flags;
        graphic->flags = 0;
        KzPage::DrawGraphic(graphic, 1);
        graphic->flags = flags;
    } else {
        // A still picture is always drawn, an animated one when its frame changes.
        KzPage::DrawGraphic(graphic, graphic->flags == 0 ? 1 : 0);
    }
    gKzGame->AddDirtyRect(graphic->GetRect());
}

int32_t KzPicture::HitTest(const KzPoint& point) {
    return graphic->HitTest(point.x, point.y) != 0 ? 1 : 0;
}

void KzPicture::Update() {
    if (graphic->flags != 0) {
        Draw();
    }
    KzElement::Update();
}
