#include "game/scene/KzSpellMgr.h"

#include "game/frame/KzGame.h"
#include "game/scene/KzEffect.h"

KzSpellMgr* gKzSpellMgr = nullptr;

namespace {

void iForgetEffectsOf(const KzWorldObject* object) {
    if (gKzSpellMgr != nullptr) {
        gKzSpellMgr->RemoveByKey(object);
    }
}

} // namespace

KzSpellMgr::KzSpellMgr() {
    gKzForgetEffectsOf = iForgetEffectsOf;
}

KzSpellMgr::~KzSpellMgr() {
    ClearAll();
    if (gKzForgetEffectsOf == iForgetEffectsOf) {
        gKzForgetEffectsOf = nullptr;
    }
}

KzEffect* KzSpellMgr::AddEffect(KzEffect* effect) {
    if (effect != nullptr) {
        effects.Append(effect);
    }
    return effect;
}

KzEffect* KzSpellMgr::AddUnderlay(KzEffect* effect) {
    if (effect == nullptr) {
        return nullptr;
    }
    effect->Unlink();
    KzListNode* after = nullptr;
    for (KzListNode* node = underlay.First(); node != nullptr; node = node->Next()) {
        if (static_cast<KzEffect*>(node)->layer > effect->layer) {
            break;
        }
        after = node;
    }
    underlay.InsertAfter(effect, after);
    return effect;
}

void KzSpellMgr::Leaving(KzEffect* effect) {
    if (walkNext == effect) {
        walkNext = effect->Next();
    }
    if (walkCurrent == effect) {
        walkCurrent = nullptr;
    }
}

void KzSpellMgr::RemoveByKey(const KzWorldObject* key) {
    if (key == nullptr) {
        return;
    }
    // A deleted effect may take others with it, so every deletion starts
    // the search again (the lists are short). The effect whose own
    // operation runs now is left to its walk, which deletes it once it finds
    // its object gone.
    for (bool found = true; found;) {
        found = false;
        for (KzOwnedList* list : {&effects, &underlay}) {
            for (KzListNode* node = list->First(); node != nullptr && !found;) {
                auto* effect = static_cast<KzEffect*>(node);
                node = node->Next();
                if (effect->Key() == key && effect != walkCurrent) {
                    delete effect;
                    found = true;
                }
            }
        }
    }
}

void KzSpellMgr::UpdateList(KzOwnedList& list) {
    for (KzListNode* node = list.First(); node != nullptr; node = walkNext) {
        auto* effect = static_cast<KzEffect*>(node);
        walkNext = node->Next();
        bool keep = !effect->Orphaned();
        if (keep) {
            walkCurrent = effect;
            keep = effect->Update();
            if (walkCurrent == nullptr) {
                continue; // it left the list (or went) during its update
            }
            walkCurrent = nullptr;
            keep = keep && !effect->Orphaned();
        }
        if (!keep) {
            delete effect;
        }
    }
    walkNext = nullptr;
}

void KzSpellMgr::UpdateEffects() {
    UpdateList(effects);
    UpdateList(underlay);
}

void KzSpellMgr::DrawList(const KzOwnedList& list) {
    for (KzListNode* node = list.First(); node != nullptr; node = walkNext) {
        auto* effect = static_cast<KzEffect*>(node);
        walkNext = node->Next();
        if (!effect->Orphaned()) {
            walkCurrent = effect;
            effect->Draw();
            walkCurrent = nullptr;
        }
    }
    walkNext = nullptr;
}

void KzSpellMgr::DrawEffects() {
    DrawList(effects);
}

void KzSpellMgr::DrawUnderlayEffects() {
    DrawList(underlay);
}

void KzSpellMgr::ClearAll() {
    effects.DeleteAll();
    underlay.DeleteAll();
    tintFlash = nullptr;
    SetLightPoints(0, nullptr);
}

void KzSpellMgr::SetLightPoints(int32_t count, const KzVector* points) {
    if (count <= 0 || points == nullptr) {
        count = 0;
        points = nullptr;
    }
    lightPointCount = count;
    lightPoints = points;
}

void KzCreateSpellMgr(KzGame&) {
    gKzSpellMgr = new KzSpellMgr();
}

void KzDestroySpellMgr(KzGame&) {
    delete gKzSpellMgr;
    gKzSpellMgr = nullptr;
}
