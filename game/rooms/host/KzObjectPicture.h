// The picture of a room's 2D object (a door, a lid, a sign) in the room view
// shown: a graphic stamped into the view's turned picture that stands at the
// frame its object gives it. The object owns it; the view lists it so that,
// should the view go first, nothing is drawn into a picture that is gone.
//
// A picture lies over the view it was drawn for, which the view's camera
// record names; in another view it is not drawn (it would land at its place
// in that view's picture), only its frames are counted, so that the object's
// animation still takes its time.
#pragma once

#include "game/frame/KzList.h"
#include "game/world/KzWorldHost.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class KzGraphic;
class KzRoomView;

class KzObjectPicture : public KzWorldPicture, public KzListNode {
public:
    // Pictures whose frames are known, by number: a picture that is only
    // counted is not loaded again once its frames are known.
    using KnownFrames = std::unordered_map<int32_t, KzPictureFrames>;

    // Null when the data holds no such picture or it does not fit the view's
    // picture; a damaged picture raises Kz::Fatal as every graphic does.
    // Without a view it only gives its frame count and delay, from known
    // when it is there; the frames of a picture loaded go into known.
    static KzObjectPicture* Create(int32_t picture, KzRoomView* view, KnownFrames* known = nullptr);
    ~KzObjectPicture() override;
    KzObjectPicture(const KzObjectPicture&) = delete;
    KzObjectPicture& operator=(const KzObjectPicture&) = delete;

    int32_t FrameCount() const override;
    int32_t FrameDelay() const override;
    void ShowFrame(int32_t frame) override;
    // The frame drawn last (-1 before the first).
    int32_t Shown() const { return shown; }
    // Only of a picture drawn in a view.
    const KzGraphic& Graphic() const { return *graphic; }

    // The view is going: nothing is drawn from now on.
    void ViewGone() { view = nullptr; }

private:
    KzObjectPicture(std::unique_ptr<KzGraphic> graphic, KzRoomView* view, KzPictureFrames frames);

    std::unique_ptr<KzGraphic> graphic; // null for a picture only counted from known frames
    KzRoomView* view;
    KzPictureFrames frames;
    int32_t shown = -1;
};
