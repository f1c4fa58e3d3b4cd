/*
 * Makes the pictures of room objects and draws their frames into the view's picture. Create ends
 * in a counted picture without a graphic, a drawn one that the view lists, or null. ShowFrame
 * draws only while the view is there and the frame changes.
 */
#include "game/rooms/host/KzObjectPicture.h"

#include "game/frame/KzExceptions.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/ui/KzGraphic.h"

#include <algorithm>

KzObjectPicture* KzObjectPicture::Create(int32_t picture, KzRoomView* view, KnownFrames* known) {
    if (view == nullptr && known != nullptr) {
        if (const auto found = known->find(picture); found != known->end()) {
            return new KzObjectPicture(nullptr, nullptr, found->second);
        }
    }
    std::unique_ptr<KzGraphic> graphic;
    try {
        graphic = std::make_unique<KzGraphic>(picture);
    } catch (const Kz::ResNotFound&) {
        return nullptr;
    }
    const KzPictureFrames frames{graphic->FrameCount(), std::max(graphic->delay, 0)};
    // Kept even if the view then refuses the picture, since the count and delay do not depend on a
    // view.
    if (known != nullptr) {
        (*known)[picture] = frames;
    }
    // Its object steps the frames; the graphic itself stands still.
    graphic->flags = 0;
    if (view == nullptr) {
        return new KzObjectPicture(nullptr, nullptr, frames);
    }
    if (!view->PreparePicture(graphic.get())) {
        return nullptr;
    }
    auto* made = new KzObjectPicture(std::move(graphic), view, frames);
    view->objectPictures.Append(made);
    return made;
}

KzObjectPicture::KzObjectPicture(std::unique_ptr<KzGraphic> graphic, KzRoomView* view, KzPictureFrames frames)
    : graphic(std::move(graphic)), view(view), frames(frames) {}

KzObjectPicture::~KzObjectPicture() = default;

int32_t KzObjectPicture::FrameCount() const {
    return frames.count;
}

int32_t KzObjectPicture::FrameDelay() const {
    return frames.delay;
}

void KzObjectPicture::ShowFrame(int32_t frame) {
    const int32_t count = FrameCount();
    if (view == nullptr || graphic == nullptr || count <= 0) {
        return;
    }
    // Limited before the comparison: with 5 frames a request for 7 shows frame 4, and a request
    // for 8 after it draws nothing.
    frame = std::clamp(frame, 0, count - 1);
    if (frame == shown) {
        return;
    }
    shown = frame;
    // What lay beneath comes back first, so that a keyed frame leaves nothing
    // of the one before.
    graphic->RestoreBackground();
    // The position is 16.16 fixed point, so frame 4 becomes 0x40000.
    graphic->framePos = frame << 16;
    graphic->Draw(1);
    view->RedrawRect(KzRoomView::GraphicRect(*graphic));
}
