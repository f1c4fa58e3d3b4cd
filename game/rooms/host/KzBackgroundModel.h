// The 3D background model of a room view: a model in the room's own
// coordinates that belongs to the view's background, drawn with the view
// after the panorama and before the room's objects, against the depth map.
// The view's camera record names it (0: the view has none); the view makes
// it with itself and owns it. Rooms show and hide its parts (the heads of
// the cave's hydra are parts of it).
//
// Scene modules call the virtual operations by slot; their order is fixed.
#pragma once

#include "game/scene/KzSceneModel.h"

#include <cstdint>

class KzWorldView;

class KzBackgroundModel {
public:
    // The model of the number at the first frame of its first animation
    // (when it has one). Kz::ResNotFound passes through.
    explicit KzBackgroundModel(int32_t modelNumber);
    KzBackgroundModel(const KzBackgroundModel&) = delete;
    KzBackgroundModel& operator=(const KzBackgroundModel&) = delete;

    // Slot 0: shows (1) or hides (0) the part with that number (any other
    // value shows it); nothing for a part the model does not have.
    virtual void SetPartShown(int32_t part, int32_t shown);
    // Slot 1: non-zero while the part is shown.
    virtual int32_t IsPartShown(int32_t part);
    // After the operations, so that they keep their slots.
    virtual ~KzBackgroundModel();

    // The view's: its camera and light, the frame's placement, drawing.
    void AttachToView(KzWorldView* view);
    void SetLight(const KzVector& colour) { model.SetLight(colour); }
    void Update() { model.Update(); }
    void Draw() { model.Draw(); }

    KzSceneModel& Scene() { return model; }

private:
    KzSceneModel model;
};
