// Sounds and the sound manager as the rooms use them: made, placed, looped,
// faded and waited for, and the sounds that follow an object let go.
#include "tests/scenes/probe/KzProbe.h"

namespace {

void iEnded(void*, KzCallbackArg) {}

} // namespace

KZ_PROBE_STEP(Sounds) {
    KzRoomServices* s = probe.services;
    KzSoundMgr* m = s->sounds;
    if (!KZ_PROBE_CHECK(m != nullptr)) {
        return;
    }
    KZ_PROBE_CHECK(s->GetSoundControl(60028) != nullptr);
    Sound* sound = s->CreateSound(60028, 0);
    if (!KZ_PROBE_CHECK(sound != nullptr)) {
        return;
    }
    const KzVector at = probe.hero->position;
    sound->SetPosition(&at, 0, 0, 0);
    sound->ClearPosition();
    sound->SetNonPositional();
    sound->SetLoops(0);
    sound->SetLoop(0);
    sound->SetVolume(0.5);
    sound->Set(iEnded, 0);
    // A sound the room holds: its end only stops it.
    sound->Channel().keep = 1;
    sound->Play();
    KZ_PROBE_CHECK(sound->IsPlaying() != 0);
    sound->FadeTo(1.0, 0, 0);
    // The room waits for its end, as rooms do in their shutdown, and lets
    // it go.
    KZ_PROBE_CHECK(m->WaitForSound(sound) == 1);
    KZ_PROBE_CHECK(sound->Function() == iEnded);
    KZ_PROBE_CHECK(m->WaitUntilDone(sound) == 0);
    sound->Channel().keep = 0;
    delete sound;

    Sound* later = s->CreateSound(60028, 0);
    if (KZ_PROBE_CHECK(later != nullptr)) {
        later->QueueNext(60028);
        later->PlayAfter(10, 0);
        later->Follow(probe.hero, nullptr);
        m->DeleteSoundsFollowing(probe.hero);
    }
    m->FadeChannel(1, 0, 0.3, 500);
    m->FadeChannel(1, 0, 1.0, 500);
}
