// The script actions that say messages through the engine interface: Say
// (40), TalkerSay (41) and the end-of-game notice (20).
#include "game/rooms/host/KzRoomsWiring.h"

#include "game/world/KzCharacter.h"
#include "game/world/KzScript.h"
#include "game/world/KzScriptAtom.h"
#include "scenes/framework/KzRoomServices.h"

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

// Target: the tree; values: noun, verb, condition, text. Waits until said.
uint32_t iSay(KzScriptAtom& atom) {
    KzRoomServices* services = gKzRoomServices;
    if (services == nullptr) {
        return kKzAtomDone;
    }
    const int32_t said = services->Say(
        static_cast<KzMessageTree*>(atom.target.p), atom.value[0].i, atom.value[1].i, atom.value[2].i, iSaid,
        reinterpret_cast<KzCallbackArg>(&atom), static_cast<const char*>(atom.value[3].p), -1, nullptr);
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

} // namespace

void KzInstallRoomsActions() {
    KzScriptAtom::SetAction(kKzActSay, iSay);
    KzScriptAtom::SetCancel(kKzActSay, iForgetSay);
    KzScriptAtom::SetAction(kKzActTalkerSay, iTalkerSay);
    KzScriptAtom::SetCancel(kKzActTalkerSay, iForgetTalkerSay);
    KzScriptAtom::SetAction(kKzActNotice, iNotice);
}
