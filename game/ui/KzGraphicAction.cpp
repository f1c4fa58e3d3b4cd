#include "game/ui/KzGraphicAction.h"

#include "game/ui/KzGraphic.h"
#include "game/world/KzScriptAtom.h"

namespace {

uint32_t iAnimateGraphic(KzScriptAtom& atom) {
    auto* graphic = static_cast<KzGraphic*>(atom.target.p);
    if (graphic == nullptr) {
        return kKzAtomDone;
    }
    const int32_t flags = atom.value[0].i;
    if (flags == 0 || (flags & (kKzAnimLoop | kKzAnimFirstPass)) != 0 || graphic->cel == nullptr ||
        graphic->delay <= 0) {
        graphic->flags = flags;
        return kKzAtomDone;
    }
    graphic->flags = flags | kKzAnimCallback;
    graphic->Set(KzGraphicAnimationDone, reinterpret_cast<KzCallbackArg>(&atom));
    return kKzAtomWaiting;
}

// A cancelled step leaves the graphic playing but no longer reports to it.
void iCancelAnimateGraphic(KzScriptAtom& atom) {
    auto* graphic = static_cast<KzGraphic*>(atom.target.p);
    if (graphic != nullptr && graphic->Function() == KzGraphicAnimationDone &&
        graphic->Argument() == reinterpret_cast<KzCallbackArg>(&atom)) {
        graphic->Set(nullptr, 0);
    }
}

} // namespace

void KzGraphicAnimationDone(void* graphic, KzCallbackArg atom) {
    static_cast<KzGraphic*>(graphic)->Set(nullptr, 0);
    reinterpret_cast<KzScriptAtom*>(atom)->Complete();
}

void KzInstallGraphicActions() {
    KzScriptAtom::SetAction(kKzActAnimateGraphic, iAnimateGraphic);
    KzScriptAtom::SetCancel(kKzActAnimateGraphic, iCancelAnimateGraphic);
}
