#include "game/scene/KzSpellMgr.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/Sound.h"
#include "game/scene/KzEffect.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzRoomHost.h"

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
    discarded.DeleteAll();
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
    discarded.DeleteAll();
    effects.DeleteAll();
    underlay.DeleteAll();
    tintFlash = nullptr;
    SetLightPoints(0, nullptr);
}

void KzSpellMgr::Discard(KzWorldObject* object) {
    if (object != nullptr) {
        discarded.Append(object);
    }
}

void KzSpellMgr::PlaySound(int32_t sound, const KzVector* at) const {
    if (soundTrace != nullptr) {
        soundTrace(sound);
    }
    KzRoomHost* host = gKzGame != nullptr ? gKzGame->roomHost : nullptr;
    try {
        if (at != nullptr && host != nullptr) {
            host->PlaySoundAt(sound, *at, 0);
        } else {
            (new Sound(sound, 0))->Play();
        }
    } catch (const G2::TooManySounds&) {
    } catch (const KzNoSound&) {
    } catch (const Kz::ResNotFound&) {
    }
}

void KzSpellMgr::ThrownItemGone(int32_t item) const {
    if (dropThrownItem != nullptr) {
        dropThrownItem(item);
    }
}

namespace {

void iCast(int32_t sender, const uint8_t* message, int32_t length) {
    if (gKzSpellMgr != nullptr) {
        gKzSpellMgr->ReceiveCast(sender, message, length);
    }
}
void iThrow(int32_t sender, const uint8_t* message, int32_t length) {
    if (gKzSpellMgr != nullptr) {
        gKzSpellMgr->ReceiveThrow(sender, message, length);
    }
}
void iCastStart(int32_t sender, const uint8_t* message, int32_t length) {
    if (gKzSpellMgr != nullptr) {
        gKzSpellMgr->ReceiveCastStart(sender, message, length);
    }
}
void iCastDrop(int32_t sender, const uint8_t* message, int32_t length) {
    if (gKzSpellMgr != nullptr) {
        gKzSpellMgr->ReceiveCastDrop(sender, message, length);
    }
}

} // namespace

void KzCreateSpellMgr(KzGame&) {
    gKzSpellMgr = new KzSpellMgr();
    gKzShowSpellEffect = KzShowSpellEffect;
    if (gKzNetMgr != nullptr) {
        gKzNetMgr->SetReceiver(kKzMsgCast, iCast);
        gKzNetMgr->SetReceiver(kKzMsgThrow, iThrow);
        gKzNetMgr->SetReceiver(kKzMsgCastStart, iCastStart);
        gKzNetMgr->SetReceiver(kKzMsgCastDrop, iCastDrop);
    }
}

void KzDestroySpellMgr(KzGame&) {
    if (gKzNetMgr != nullptr) {
        for (const int32_t type : {kKzMsgCast, kKzMsgThrow, kKzMsgCastStart, kKzMsgCastDrop}) {
            gKzNetMgr->SetReceiver(type, nullptr);
        }
    }
    gKzShowSpellEffect = nullptr;
    delete gKzSpellMgr;
    gKzSpellMgr = nullptr;
}
