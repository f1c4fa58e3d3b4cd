/*
 * Lets script steps play a graphic's animation and choose the frames it runs through. A step that
 * has to wait leaves its own address in the graphic as the callback argument;
 * KzGraphicAnimationDone later completes the step through it, and a cancel takes it out again.
 */
#include "game/ui/KzGraphicAction.h"

#include "game/ui/KzGraphic.h"
#include "game/world/KzScriptAtom.h"

#include <algorithm>

namespace {

uint32_t iAnimateGraphic(KzScriptAtom& atom) {
    auto* graphic = static_cast<KzGraphic*>(atom.target.p);
    if (graphic == nullptr) {
        return kKzAtomDone;
    }
    const int32_t flags = atom.value[0].i;
    // Flags 0x08 are stored as 0x28 and the step waits; 0x0A holds the loop bit, so it is done at
    // once.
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
    // The argument is compared too, since another step may have claimed the graphic meanwhile and
    // still needs its callback.
    if (graphic != nullptr && graphic->Function() == KzGraphicAnimationDone &&
        graphic->Argument() == reinterpret_cast<KzCallbackArg>(&atom)) {
        graphic->Set(nullptr, 0);
    }
}

// Target: the graphic; values 1 and 2 the first and last frame it plays,
// kept within its frames.
uint32_t iFrameRange(KzScriptAtom& atom) {
    auto* graphic = static_cast<KzGraphic*>(atom.target.p);
    const int32_t frames = graphic != nullptr ? graphic->FrameCount() : 0;
    if (frames <= 0) {
        return kKzAtomDone;
    }
    const int32_t first = std::clamp(atom.value[0].i, 0, frames - 1);
    const int32_t last = std::clamp(atom.value[1].i, first, frames - 1);
    // The end is exclusive, in 16.16: with 10 frames, values 4 and 20 give 4 << 16 to 10 << 16.
    graphic->loopStart = first << 16;
    graphic->loopEnd = (last + 1) << 16;
    return kKzAtomDone;
}

} // namespace

void KzGraphicAnimationDone(void* graphic, KzCallbackArg atom) {
    auto* shown = static_cast<KzGraphic*>(graphic);
    // Cleared before completing, so the graphic no longer refers to a finished step.
    shown->Set(nullptr, 0);
    if (shown->Owner() == nullptr && shown->home != nullptr) {
        shown->home->Append(shown);
    }
    reinterpret_cast<KzScriptAtom*>(atom)->Complete();
}

void KzInstallGraphicActions() {
    KzScriptAtom::SetAction(kKzActAnimateGraphic, iAnimateGraphic);
    KzScriptAtom::SetCancel(kKzActAnimateGraphic, iCancelAnimateGraphic);
    KzScriptAtom::SetAction(kKzActFrameRange, iFrameRange);
}
