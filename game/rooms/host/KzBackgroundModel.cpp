/*
 * Passes part visibility and view attachment on to the wrapped scene model, which the constructor
 * puts at its first frame only when animation 0 has frames.
 */
#include "game/rooms/host/KzBackgroundModel.h"

KzBackgroundModel::KzBackgroundModel(int32_t modelNumber) : model(modelNumber) {
    if (model.Instance().FrameCount(0) > 0) {
        model.SetAnimation(0);
        model.SetFrame(0);
    }
}

KzBackgroundModel::~KzBackgroundModel() = default;

void KzBackgroundModel::SetPartShown(int32_t part, int32_t shown) {
    model.SetPartShowCount(part, shown != 0 ? 1 : 0);
}

int32_t KzBackgroundModel::IsPartShown(int32_t part) {
    return model.IsPartShown(part);
}

void KzBackgroundModel::AttachToView(KzWorldView* view) {
    model.AttachToView(view);
}
