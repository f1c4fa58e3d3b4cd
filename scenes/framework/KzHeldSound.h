// Letting go of a sound a room held (its keep byte set) when the room goes:
// its completion record is cleared first, since it would call into the
// module after the module has been unloaded. A sound still playing plays on
// to its end and goes by itself; a stopped one is deleted now.
#pragma once

#include "game/frame/KzSoundMixer.h"
#include "game/frame/Sound.h"

inline void KzLetGoOfHeldSound(Sound*& sound) {
    if (sound == nullptr) {
        return;
    }
    sound->Set(nullptr, 0);
    if (sound->IsPlaying() != 0) {
        sound->Channel().keep = 0;
    } else {
        delete sound;
    }
    sound = nullptr;
}

// Deleting a sound a room owns outright (a loop, a sound it made and never
// lets play on), its completion record cleared first.
inline void KzDeleteSound(Sound*& sound) {
    if (sound != nullptr) {
        sound->Set(nullptr, 0);
        delete sound;
        sound = nullptr;
    }
}
