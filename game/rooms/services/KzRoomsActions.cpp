// The script actions that reach the game through the engine interface or
// the current room: Say (40), TalkerSay (41), the end-of-game notice (20),
// the view's light fade (37), the room change (65) and the objects a scene
// makes and removes when due (85-87).
#include "game/rooms/host/KzRoomsWiring.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzRoomTarget.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/scene/KzMovingEffect.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "game/world/KzScriptAtom.h"
#include "scenes/framework/KzRoomServices.h"

#include <cmath>

namespace {

int32_t iSaid(int32_t, KzCallbackArg atom) {
    reinterpret_cast<KzScriptAtom*>(atom)->Complete();
    return 0;
}

int32_t iLow(int32_t packed) {
    return static_cast<int16_t>(packed & 0xFFFF);
}

int32_t iHigh(int32_t packed) {
    return static_cast<int16_t>(static_cast<uint32_t>(packed) >> 16);
}

KzRoomView* iCurrentView() {
    return gKzGame != nullptr && gKzGame->roomHost != nullptr ? gKzGame->roomHost->currentView : nullptr;
}

// Target: the tree; values: noun, verb, condition, text (extra 1: a
// portrait). Waits until said.
uint32_t iSay(KzScriptAtom& atom) {
    KzRoomServices* services = gKzRoomServices;
    if (services == nullptr) {
        return kKzAtomDone;
    }
    // A portrait of its own (AddPortraitSay) shows in the current view.
    KzRoomView* view = iCurrentView();
    const auto portrait = static_cast<int32_t>(atom.extra[0]);
    KzTalkerAnimator* place = portrait > 0 && view != nullptr ? view->TalkerPlace() : nullptr;
    const int32_t said =
        services->Say(static_cast<KzMessageTree*>(atom.target.p), atom.value[0].i, atom.value[1].i,
                      atom.value[2].i, iSaid, reinterpret_cast<KzCallbackArg>(&atom),
                      static_cast<const char*>(atom.value[3].p), place != nullptr ? portrait : -1, place);
    // A message that is not there, or whose group has ended, finishes here
    // (the completion may have run already).
    return said != 0 ? kKzAtomWaiting : kKzAtomDone;
}

// A Say or TalkerSay still going when its script goes forgets the atom.
void iForgetSay(KzScriptAtom& atom) {
    KzRoomServices* services = gKzRoomServices;
    if (services == nullptr) {
        return;
    }
    const auto argument = reinterpret_cast<KzCallbackArg>(&atom);
    if (services->sayCallback.function == iSaid && services->sayCallback.argument == argument) {
        services->sayCallback = {nullptr, 0};
    }
}

// Target: the character (null: the message's speaker); values: the tree,
// noun | verb << 16, condition | sequence << 16, text. Waits until said.
uint32_t iTalkerSay(KzScriptAtom& atom) {
    KzRoomServices* services = gKzRoomServices;
    if (services == nullptr) {
        return kKzAtomDone;
    }
    auto* object = static_cast<KzWorldObject*>(atom.target.p);
    auto* character =
        object != nullptr && object->type == kKzCharacterType ? static_cast<KzCharacter*>(object) : nullptr;
    services->TalkerSay(character, static_cast<KzMessageTree*>(atom.value[0].p), iLow(atom.value[1].i),
                        iHigh(atom.value[1].i), iLow(atom.value[2].i), iHigh(atom.value[2].i),
                        static_cast<const char*>(atom.value[3].p), iSaid,
                        reinterpret_cast<KzCallbackArg>(&atom));
    return kKzAtomWaiting; // unless the completion came at once, which finished the atom
}

void iForgetTalkerSay(KzScriptAtom&) {
    if (gKzRoomServices != nullptr && gKzRoomServices->talkerTextCallback == iSaid) {
        gKzRoomServices->talkerTextCallback = nullptr;
    }
}

// Values: the message, the background; the notice itself (motion -1).
uint32_t iNotice(KzScriptAtom& atom) {
    if (gKzRoomServices != nullptr) {
        gKzRoomServices->ShowNoticeMessage(atom.value[0].i, atom.value[1].i, -1);
    }
    return kKzAtomDone;
}

bool iFiniteColour(const KzVector& c) {
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
}

// Values 1-3 the colour, 4 the ms: the current view's light colour moves
// from where it is toward the colour a little every frame, then is set
// exactly. Without a view there is nothing to fade.
uint32_t iViewLightFade(KzScriptAtom& atom) {
    KzRoomView* view = iCurrentView();
    const KzVector goal{atom.value[0].d, atom.value[1].d, atom.value[2].d};
    if (view == nullptr || !iFiniteColour(goal)) {
        return kKzAtomDone;
    }
    if (atom.state != kKzAtomRunning) {
        atom.work[0] = view->lightColour.x;
        atom.work[1] = view->lightColour.y;
        atom.work[2] = view->lightColour.z;
    }
    const double ms = atom.value[3].i;
    if (!(ms > 0.0) || atom.t >= ms) {
        view->SetLightColour(goal);
        return kKzAtomDone;
    }
    const double f = atom.t / ms;
    view->SetLightColour(KzVector{atom.work[0] + (goal.x - atom.work[0]) * f,
                                  atom.work[1] + (goal.y - atom.work[1]) * f,
                                  atom.work[2] + (goal.z - atom.work[2]) * f});
    return kKzAtomRunning;
}

// Values: room, view, entry, arrival: recorded for the next frame.
uint32_t iRoomChange(KzScriptAtom& atom) {
    if (gKzRoomServices != nullptr) {
        const KzRoomTarget target{atom.value[0].i, atom.value[1].i, atom.value[2].i};
        gKzRoomServices->RequestRoomChange(&target, atom.value[3].i);
    }
    return kKzAtomDone;
}

// Target: where the new object is stored (KzWorldObject**); values 1-3 the
// position, 4 the model, extra 1 the first value.
uint32_t iCreateType4(KzScriptAtom& atom) {
    const KzVector at{atom.value[0].d, atom.value[1].d, atom.value[2].d};
    if (gKzRoomServices == nullptr || !iFiniteColour(at)) {
        return kKzAtomDone;
    }
    KzType4Object* object =
        gKzRoomServices->CreateType4Object(atom.value[3].i, at, static_cast<int32_t>(atom.extra[0]), 0);
    if (auto** out = static_cast<KzWorldObject**>(atom.target.p)) {
        *out = object;
    }
    return kKzAtomDone;
}

// Values: the item and the entry point: an object of it there for every
// player.
uint32_t iCreateWorldItem(KzScriptAtom& atom) {
    if (gKzRoomServices != nullptr) {
        gKzRoomServices->SendCreateItem(atom.value[0].i, atom.value[1].i, 1, 0);
    }
    return kKzAtomDone;
}

// Value 1: the id of the object that leaves the room for every player.
uint32_t iRemoveWorldObject(KzScriptAtom& atom) {
    if (gKzRoomServices != nullptr) {
        gKzRoomServices->SendDeleteObject(atom.value[0].i, 0);
    }
    return kKzAtomDone;
}

} // namespace

void KzInstallRoomsActions() {
    KzScriptAtom::SetAction(kKzActViewLightFade, iViewLightFade);
    KzScriptAtom::SetAction(kKzActRoomChange, iRoomChange);
    KzScriptAtom::SetAction(kKzActCreateType4, iCreateType4);
    KzScriptAtom::SetAction(kKzActCreateWorldItem, iCreateWorldItem);
    KzScriptAtom::SetAction(kKzActRemoveWorldObject, iRemoveWorldObject);
    KzScriptAtom::SetAction(kKzActSay, iSay);
    KzScriptAtom::SetCancel(kKzActSay, iForgetSay);
    KzScriptAtom::SetAction(kKzActTalkerSay, iTalkerSay);
    KzScriptAtom::SetCancel(kKzActTalkerSay, iForgetTalkerSay);
    KzScriptAtom::SetAction(kKzActNotice, iNotice);
}
