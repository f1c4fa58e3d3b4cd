/*
 * Extends the saved state with the item id and count, and skips drawing between a view being
 * attached and the next update.
 */
#include "game/world/KzItemObject.h"

#include "game/world/KzWorldHost.h"

void KzItemObject::Save(KzByteWriter& out) const {
    KzModelObject::Save(out);
    out.I32(item);
    out.I32(quantity);
}

bool KzItemObject::Load(KzByteReader& in) {
    if (!KzModelObject::Load(in)) {
        return false;
    }
    item = in.I32();
    quantity = in.I32();
    // Item 101101 fits only model 201, since 201 + 100900 = 101101.
    return in.Ok() && item == modelNumber + kModelBase && quantity >= 0;
}

void KzItemObject::Activate(KzWorldHost* newHost, int32_t argument) {
    KzModelObject::Activate(newHost, argument);
    // The base activation may have made the model just now, so it must run first.
    if (model != nullptr) {
        model->RestAtEnd(0);
    }
}

void KzItemObject::AttachView(KzWorldView* view) {
    KzModelObject::AttachView(view);
    updated = 0;
}

bool KzItemObject::Update() {
    updated = 1;
    return KzModelObject::Update();
}

void KzItemObject::Draw() {
    if (updated != 0) {
        KzModelObject::Draw();
    }
}

void KzItemObject::AfterDraw() {
    if (updated != 0) {
        KzModelObject::AfterDraw();
    }
}
