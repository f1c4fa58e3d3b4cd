/*
 * Shows a talker's portrait within a room view's own picture, at most one at a time. AttachGraphic
 * puts a portrait in place, DrawFrame clears the last mouth frame before the talker draws the
 * next, and PortraitGone or the destructor takes the portrait off. One that is taken off or
 * refused is aimed at a surface that takes no drawing, so its talker needs no word of the change.
 */
#include "game/rooms/host/KzViewTalkerPlace.h"

#include "game/rooms/host/KzRoomView.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "scenes/framework/KzRoomServices.h"

KzViewTalkerPlace::KzViewTalkerPlace(KzRoomView& view) : view(view) {}

KzViewTalkerPlace::~KzViewTalkerPlace() {
    if (gKzRoomServices != nullptr && gKzRoomServices->sayMode.place == this) {
        gKzRoomServices->sayMode.place = nullptr;
    }
    if (gKzInterfaceMgr != nullptr) {
        for (KzListNode* node = gKzInterfaceMgr->talkers.First(); node != nullptr;) {
            // Read before the delete below, after which node can no longer be asked.
            KzListNode* const next = node->Next();
            auto* talker = static_cast<KzTalker*>(node);
            if (!talker->ForCharacter() && talker->animator == this) {
                talker->endCallback.Set(nullptr, 0);
                delete talker; // tells PortraitGone while the picture is still there
            }
            node = next;
        }
    }
    if (shown != nullptr) {
        TakeOff(*shown);
        shown = nullptr;
    }
}

void KzViewTalkerPlace::DrawFrame(const KzRect&) {
    if (shown == nullptr) {
        return;
    }
    // A keyed mouth frame would leave the one before showing through.
    const int32_t frame = shown->framePos >> 16;
    // The cel number is the upper 16 bits of framePos: 0x28000 is cel 2. The -1 set by
    // AttachGraphic matches no cel from 0 up, so the first draw restores too.
    if (frame != drawnFrame) {
        shown->RestoreBackground();
        drawnFrame = frame;
    }
    view.RedrawRect(KzRoomView::GraphicRect(*shown));
}

void KzViewTalkerPlace::AttachGraphic(KzGraphic* portrait) {
    if (shown != nullptr && shown != portrait) {
        TakeOff(*shown);
    }
    shown = nullptr;
    drawnFrame = -1;
    if (portrait == nullptr) {
        return;
    }
    if (!view.PreparePicture(portrait)) {
        // shown stays null here, so DrawFrame and PortraitGone pass this portrait by.
        portrait->target = &nowhere;
        portrait->depth = nullptr;
        return;
    }
    shown = portrait;
}

void KzViewTalkerPlace::PortraitGone(KzGraphic* portrait) {
    if (portrait != nullptr && portrait == shown) {
        TakeOff(*shown);
        shown = nullptr;
        drawnFrame = -1;
    }
}

void KzViewTalkerPlace::TakeOff(KzGraphic& portrait) {
    if (portrait.target != &nowhere) {
        portrait.RestoreBackground();
        view.RedrawRect(KzRoomView::GraphicRect(portrait));
    }
    portrait.target = &nowhere;
    portrait.depth = nullptr;
}
