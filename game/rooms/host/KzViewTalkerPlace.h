// The place of a stand-alone talker portrait (a face that speaks out of the
// scenery) in a room view: the portrait of an animator talker is stamped
// into the view's turned picture at its cel's own position, as the view's
// graphics are, and what lay beneath comes back before each new mouth frame
// and when the portrait goes.
//
// Who deletes what: the talker owns its portrait and deletes it, telling the
// place first; the view owns only the graphics in its list, and a portrait
// is never put there. The place belongs to its view: when the view goes, the
// talkers still shown through it are deleted (without their end callbacks,
// as the room whose line it was is going) and the engine's Say forgets it.
#pragma once

#include "game/frame/KzSurface.h"
#include "game/ui/KzTalker.h"

#include <cstdint>

class KzGraphic;
class KzRoomView;

class KzViewTalkerPlace : public KzTalkerAnimator {
public:
    explicit KzViewTalkerPlace(KzRoomView& view);
    ~KzViewTalkerPlace() override;
    KzViewTalkerPlace(const KzViewTalkerPlace&) = delete;
    KzViewTalkerPlace& operator=(const KzViewTalkerPlace&) = delete;

    // Before the talker draws the portrait's current cel.
    void DrawFrame(const KzRect& rect) override;
    // A portrait to show in the view; one shown before is taken off, and its
    // talker's later drawing goes nowhere.
    void AttachGraphic(KzGraphic* portrait) override;
    void PortraitGone(KzGraphic* portrait) override;

    // The portrait shown now (the talker's), or null.
    const KzGraphic* Shown() const { return shown; }

private:
    // The shown portrait's pixels off the picture, and it draws nowhere.
    void TakeOff(KzGraphic& portrait);

    KzRoomView& view;
    KzGraphic* shown = nullptr;
    int32_t drawnFrame = -1;
    // A surface never locked: a graphic aimed at it draws nothing.
    KzSurface nowhere;
};
