#include "game/rooms/host/KzObjectPicture.h"

#include "game/frame/KzFile.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/ui/KzGraphic.h"

#include <algorithm>

KzObjectPicture* KzObjectPicture::Create(int32_t picture, KzRoomView* view) {
    if (gKzResourceMgr == nullptr ||
        std::unique_ptr<KzFile>(gKzResourceMgr->Open(kKzResSprite, picture)) == nullptr) {
        return nullptr;
    }
    auto graphic = std::make_unique<KzGraphic>(picture);
    // Its object steps the frames; the graphic itself stands still.
    graphic->flags = 0;
    if (view != nullptr && !view->PreparePicture(graphic.get())) {
        return nullptr;
    }
    auto* made = new KzObjectPicture(std::move(graphic), view);
    if (view != nullptr) {
        view->objectPictures.Append(made);
    }
    return made;
}

KzObjectPicture::KzObjectPicture(std::unique_ptr<KzGraphic> graphic, KzRoomView* view)
    : graphic(std::move(graphic)), view(view) {}

KzObjectPicture::~KzObjectPicture() = default;

int32_t KzObjectPicture::FrameCount() const {
    return graphic->FrameCount();
}

int32_t KzObjectPicture::FrameDelay() const {
    return std::max(graphic->delay, 0);
}

void KzObjectPicture::ShowFrame(int32_t frame) {
    const int32_t count = FrameCount();
    if (view == nullptr || count <= 0) {
        return;
    }
    frame = std::clamp(frame, 0, count - 1);
    if (frame == shown) {
        return;
    }
    shown = frame;
    // What lay beneath comes back first, so that a keyed frame leaves nothing
    // of the one before.
    graphic->RestoreBackground();
    graphic->framePos = frame << 16;
    graphic->Draw(1);
    view->RedrawRect(KzRoomView::GraphicRect(*graphic));
}
