/*
 * Starts sounds that either stay with the caller or play once, and fades them or the music
 * channel; without a sound manager nothing is started.
 */
#include "game/ui/KzHeldSound.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzSoundMixer.h"
#include "game/frame/Sound.h"

// Null means that nothing plays; KzFadeOutHeldSound accepts it, so a caller can pass the result on
// unchecked.
Sound* KzStartHeldSound(int32_t number, int32_t streamed, int32_t loops, int32_t fadeIn) {
    if (gKzSoundMgr == nullptr) {
        return nullptr;
    }
    try {
        auto* sound = new Sound(number, streamed);
        sound->Channel().keep = 1;
        sound->SetLoops(loops);
        if (fadeIn > 0) {
            sound->FadeIn(fadeIn);
        }
        sound->Play();
        return sound;
    } catch (const Kz::ResNotFound&) {
    } catch (const G2::TooManySounds&) {
    } catch (const KzNoSound&) {
    }
    return nullptr;
}

// Hands no pointer back, so the sound cannot be faded out later.
void KzPlayOnce(int32_t number) {
    if (gKzSoundMgr == nullptr) {
        return;
    }
    try {
        (new Sound(number, 0))->Play();
    } catch (const Kz::ResNotFound&) {
    } catch (const Kz::Fatal&) {
    } catch (const G2::TooManySounds&) {
    } catch (const KzNoSound&) {
    }
}

void KzFadeOutHeldSound(Sound* sound, int32_t ms) {
    if (sound == nullptr) {
        return;
    }
    // Drops the callback first, so that the fade cannot report to a caller that has let go.
    sound->Set(nullptr, 0);
    sound->FadeTo(0.0, ms, 1);
    gKzSoundMgr->Release(sound); // a sound lives only while the manager does
}

void KzFadeMusicChannel(double level) {
    constexpr int32_t kMusicChannel = 1;
    constexpr int32_t kMusicFade = 500;
    if (gKzSoundMgr != nullptr) {
        gKzSoundMgr->FadeChannel(kMusicChannel, 0, level, kMusicFade);
    }
}
