/*
 * Switches the music by number, holding one current piece in sound: Set usually fades the old
 * piece out, has Start create and hold the next, and records the new state last. FadeOut forgets
 * its piece at once, so the old one can still be fading while the next begins.
 */
#include "scenes/framework/KzEndgameMusic.h"

#include "game/frame/KzSoundMixer.h"
#include "game/frame/Sound.h"
#include "scenes/framework/KzRoomServices.h"

void KzEndgameMusic::FadeOut(int32_t ms) {
    if (sound != nullptr) {
        sound->Channel().keep = 0;
        sound->FadeTo(0.0, ms, 1);
        sound = nullptr;
    }
}

Sound* KzEndgameMusic::Start(KzRoomServices* services, int32_t number, bool loop) {
    sound = services->CreateSound(number, 1);
    if (sound != nullptr) {
        sound->Channel().keep = 1;
        if (loop) {
            sound->SetLoops(-1);
        }
    }
    return sound;
}

void KzEndgameMusic::Set(KzRoomServices* services, int32_t next, int32_t fadeMs) {
    if (services == nullptr) {
        return;
    }
    switch (next) {
    case 0:
        FadeOut(fadeMs);
        services->StopAmbience(fadeMs);
        break;
    case 1:
        // Asking for 1 again leaves the running piece alone, where 2, 4 and 6 start theirs afresh.
        if (state != 1 && Start(services, 70193, true) != nullptr) {
            sound->SetVolume(0.0);
            sound->Play();
            sound->FadeTo(1.0, 3000, 0);
        }
        break;
    case 2:
        FadeOut(2000);
        if (Start(services, 70207, true) != nullptr) {
            sound->Play();
        }
        break;
    case 3:
        FadeOut(2000);
        services->StartAmbience(12, 2000, 2000);
        break;
    case 4:
        FadeOut(2000);
        // The lead is not stored in sound, so a later FadeOut does not reach it and it plays to
        // its end.
        if (Sound* lead = services->CreateSound(70183, 1)) {
            lead->Channel().keep = 0;
            lead->Play();
        }
        if (Start(services, 70207, true) != nullptr) {
            sound->PlayAfter(1657, 0);
        }
        break;
    case 5:
        FadeOut(5000);
        services->StopAmbience(5000);
        break;
    case 6:
        FadeOut(2000);
        if (Start(services, 70208, false) != nullptr) {
            sound->Play();
        }
        break;
    case 7:
        FadeOut(3000);
        break;
    case 8:
        FadeOut(2000);
        break;
    default:
        return; // no such state: the music stays as it is
    }
    // Recorded even if no sound could be created, so a repeated 1 does not try again.
    state = next;
}
