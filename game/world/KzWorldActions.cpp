#include "game/world/KzWorldActions.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/Sound.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzModelObject.h"
#include "game/world/KzScript.h"
#include "game/world/KzStats.h"
#include "game/world/KzWorldHost.h"

#include <algorithm>

namespace {

// Target: the 2D object; v1 the frame, v2 a sound (0 none), v3 its delay.
// Waits until the frame shows.
uint32_t iAnimateToFrame(KzScriptAtom& atom) {
    auto* object = dynamic_cast<Kz2DObject*>(static_cast<KzWorldObject*>(atom.target.p));
    if (object == nullptr) {
        return kKzAtomDone;
    }
    if (atom.state != kKzAtomRunning) {
        if (atom.value[1].i != 0) {
            object->SetFrameWithSound(atom.value[0].i, atom.value[1].i, atom.value[2].i);
        } else {
            object->SetFrame(atom.value[0].i);
        }
    }
    return object->AtTarget() ? kKzAtomDone : kKzAtomRunning;
}

// Target: the model object; v1 the animation.
uint32_t iPreloadAnimation(KzScriptAtom& atom) {
    auto* object = dynamic_cast<KzModelObject*>(static_cast<KzWorldObject*>(atom.target.p));
    if (object != nullptr && object->model != nullptr) {
        object->model->PreloadAnimation(atom.value[0].i);
    }
    return kKzAtomDone;
}

// v1: + 1 holds the room, - 1 lets it go; the count stays at 0 or above.
uint32_t iHoldRoom(KzScriptAtom& atom) {
    if (gKzGame != nullptr) {
        int32_t& hold = *gKzGame->roomHold;
        hold = static_cast<int32_t>(std::max<int64_t>(0, int64_t{hold} + atom.value[0].i));
    }
    return kKzAtomDone;
}

// v1: the game flag.
template <bool On> uint32_t iFlag(KzScriptAtom& atom) {
    if (GameStateBlock* state = KzRules().GameState()) {
        state->SetFlag(atom.value[0].i, On);
    }
    return kKzAtomDone;
}

// The sound an atom started or took, while it still exists.
Sound* iHeldSound(const KzScriptAtom& atom) {
    if (gKzSoundMgr == nullptr) {
        return nullptr;
    }
    const double channel = atom.work[1];
    if (!(channel >= 0.0 && channel < KzSoundMixer::kChannelCount)) {
        return nullptr;
    }
    const KzSoundChannel& c = gKzSoundMgr->Mixer().Channel(static_cast<int>(channel));
    return c.sound != nullptr && c.generation == static_cast<uint32_t>(atom.work[2]) ? c.sound : nullptr;
}

void iHold(KzScriptAtom& atom, const Sound& sound) {
    atom.work[1] = sound.ChannelIndex();
    atom.work[2] = sound.Channel().generation;
}

// A new sound, or null when every channel is busy or there is no sound.
Sound* iNewSound(int32_t number, int32_t streamed) {
    try {
        return new Sound(number, streamed);
    } catch (const G2::TooManySounds&) {
    } catch (const KzNoSound&) {
    }
    return nullptr;
}

uint32_t iUntilEnded(const KzScriptAtom& atom) {
    Sound* sound = iHeldSound(atom);
    return sound != nullptr && sound->IsPlaying() != 0 ? kKzAtomRunning : kKzAtomDone;
}

// v1 the sound, v2 the volume, v3 the loops; 43 streams it and stores it
// through v4 (Sound**) when given, which then holds it. Waits for its end.
uint32_t iPlaySound(KzScriptAtom& atom) {
    if (atom.state == kKzAtomRunning) {
        return iUntilEnded(atom);
    }
    const bool streamed = atom.code == kKzActPlaySound;
    Sound* sound = iNewSound(atom.value[0].i, streamed ? 1 : 0);
    if (sound == nullptr) {
        return kKzAtomDone;
    }
    sound->SetVolume(atom.value[1].d);
    sound->SetLoops(atom.value[2].i);
    if (auto** out = static_cast<Sound**>(atom.value[3].p); streamed && out != nullptr) {
        sound->Channel().keep = 1;
        *out = sound;
    }
    sound->Play();
    iHold(atom, *sound);
    return kKzAtomRunning;
}

// Target: Sound**; v1 the volume, v2 the loops. Plays it again, waits.
uint32_t iReplaySound(KzScriptAtom& atom) {
    if (atom.state == kKzAtomRunning) {
        return iUntilEnded(atom);
    }
    auto** held = static_cast<Sound**>(atom.target.p);
    Sound* sound = held != nullptr ? *held : nullptr;
    if (sound == nullptr) {
        return kKzAtomDone;
    }
    sound->SetVolume(atom.value[0].d);
    sound->SetLoops(atom.value[1].i);
    sound->Play();
    iHold(atom, *sound);
    return kKzAtomRunning;
}

// Target: Sound**; v1 the volume, v2 the ms. A fade to 0 stops the sound at
// its end and lets it go (the variable no longer holds it); the atom waits
// for the fade (for a fade to 0, for the sound's end).
uint32_t iFadeSound(KzScriptAtom& atom) {
    const bool toSilence = !(atom.value[0].d > 0.0);
    if (atom.state == kKzAtomRunning) {
        if (toSilence) {
            return iUntilEnded(atom);
        }
        return iHeldSound(atom) != nullptr && atom.t < atom.value[1].i ? kKzAtomRunning : kKzAtomDone;
    }
    auto** held = static_cast<Sound**>(atom.target.p);
    Sound* sound = held != nullptr ? *held : nullptr;
    if (sound == nullptr) {
        return kKzAtomDone;
    }
    if (toSilence) {
        gKzSoundMgr->Release(sound);
        *held = nullptr;
    }
    sound->FadeTo(atom.value[0].d, atom.value[1].i, toSilence ? 1 : 0);
    iHold(atom, *sound);
    return kKzAtomRunning;
}

// A fade that is cancelled lets its sound go: it plays on to its end.
void iCancelFade(KzScriptAtom& atom) {
    if (Sound* sound = iHeldSound(atom); sound != nullptr && gKzSoundMgr != nullptr) {
        gKzSoundMgr->Release(sound);
    }
}

// v1 the sound: its sample goes into the cache.
uint32_t iPreloadSound(KzScriptAtom& atom) {
    if (gKzSoundMgr != nullptr) {
        gKzSoundMgr->GetSample(atom.value[0].i);
    }
    return kKzAtomDone;
}

} // namespace

void KzInstallWorldActions() {
    KzScriptAtom::SetAction(kKzActAnimateToFrame, iAnimateToFrame);
    KzScriptAtom::SetAction(kKzActPreloadAnimation, iPreloadAnimation);
    KzScriptAtom::SetAction(kKzActHoldRoom, iHoldRoom);
    KzScriptAtom::SetAction(kKzActSetFlag, iFlag<true>);
    KzScriptAtom::SetAction(kKzActClearFlag, iFlag<false>);
}

void KzInstallSoundActions() {
    KzScriptAtom::SetAction(kKzActPlaySound, iPlaySound);
    KzScriptAtom::SetAction(kKzActPlaySample, iPlaySound);
    KzScriptAtom::SetAction(kKzActFadeSound, iFadeSound);
    KzScriptAtom::SetCancel(kKzActFadeSound, iCancelFade);
    KzScriptAtom::SetAction(kKzActReplaySound, iReplaySound);
    KzScriptAtom::SetAction(kKzActPreloadSound, iPreloadSound);
}
