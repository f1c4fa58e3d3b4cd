/*
 * Ties an effect's lifetime to its list, its owner's pointer and the object it follows; both ways
 * out of a list tell the spell manager first.
 */
#include "game/scene/KzEffect.h"

#include "game/scene/KzSpellMgr.h"
#include "game/world/KzModelObject.h"

KzEffect::~KzEffect() {
    if (holder != nullptr && *holder == this) {
        *holder = nullptr;
    }
    if (gKzSpellMgr != nullptr) {
        gKzSpellMgr->Leaving(this);
    }
}

void KzEffect::Unlink() {
    if (gKzSpellMgr != nullptr) {
        gKzSpellMgr->Leaving(this);
    }
    KzListNode::Unlink();
}

bool KzEffect::Update() {
    return true;
}

void KzEffect::Draw() {}

void KzEffect::Follow(KzWorldObject* object) {
    key = object;
    // Remembered apart from key, which alone could not tell a vanished object from none.
    keyed = object != nullptr;
}

const KzVector* KzEffect::PositionOf(const KzWorldObject* object) {
    const auto* model = dynamic_cast<const KzModelObject*>(object);
    return model != nullptr ? &model->position : nullptr;
}
