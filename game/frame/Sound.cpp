/*
 * A sound is a handle on one mixer channel: construction reserves it and fills its play list, the
 * operations act on it by index, and destruction frees it. Constructors throw when there is no
 * sound manager, but later operations use the global manager directly and need it to exist. Stop
 * may delete the object, so callers must not touch a sound without the keep byte afterwards.
 */
#include "Sound.h"

#include "KzExceptions.h"
#include "KzSoundMgr.h"
#include "KzTrace.h"

namespace {

KzSoundMgr& iManager() {
    if (gKzSoundMgr == nullptr) {
        throw KzNoSound();
    }
    return *gKzSoundMgr;
}

// 69999 is still an effect, 70000 already music.
int iGroupOf(int32_t number) {
    return number >= 70000 ? KzSoundMixer::kGroupMusic : KzSoundMixer::kGroupEffects;
}

} // namespace

Sound::Sound(int32_t number, int32_t streamed) : number(number), streamed(streamed != 0 ? 1 : 0) {
    KzSoundMgr& mgr = iManager();
    channel = mgr.Mixer().Reserve(this, iGroupOf(number));
    if (channel < 0) {
        throw G2::TooManySounds();
    }
    try {
        mgr.AddToPlayList(*this, number, this->streamed != 0);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the channel has
        // to be given back here.
        mgr.Mixer().Free(channel);
        throw;
    }
}

// The number stays 0, which is how TraceStart recognises speech.
Sound::Sound(iNamed, const char* name) : streamed(1) {
    KzSoundMgr& mgr = iManager();
    channel = mgr.Mixer().Reserve(this, KzSoundMixer::kGroupSpeech);
    if (channel < 0) {
        throw G2::TooManySounds();
    }
    try {
        mgr.AddSpeech(*this, name);
    } catch (...) {
        mgr.Mixer().Free(channel);
        throw;
    }
}

Sound* Sound::SoundNamed(const char* name) {
    return new Sound(iNamed{}, name);
}

Sound::~Sound() {
    // The manager may be gone before the last sound is, so it is tested here.
    if (channel >= 0 && gKzSoundMgr != nullptr) {
        gKzSoundMgr->Mixer().Free(channel);
    }
}

KzSoundChannel& Sound::Channel() const {
    return gKzSoundMgr->Mixer().Channel(channel);
}

int32_t Sound::IsPlaying() {
    return gKzSoundMgr->Mixer().IsActive(channel) ? 1 : 0;
}

void Sound::Play() {
    gKzSoundMgr->Mixer().Start(channel, 0);
    TraceStart();
}

void Sound::PlayAfter(int32_t ms, int32_t) {
    gKzSoundMgr->Mixer().Start(channel, KzSoundMixer::FramesOf(ms));
    TraceStart();
}

void Sound::TraceStart() const {
    // Speech lines have no number; they are traced as the lines said.
    if (number != 0) {
        KzTrace("sound %d", number);
    }
}

void Sound::Stop() {
    const KzSoundChannel& c = Channel();
    if (c.ending) {
        return;
    }
    gKzSoundMgr->Mixer().Stop(channel);
    // The keep byte is read from the mixer's record; after the delete no member may be used.
    if (c.keep == 0) {
        delete this;
    }
}

void Sound::Pause() {
    gKzSoundMgr->Mixer().SetPaused(channel, true);
}

void Sound::Resume() {
    gKzSoundMgr->Mixer().SetPaused(channel, false);
}

void Sound::SetLoops(int32_t count) {
    gKzSoundMgr->Mixer().SetLoops(channel, count);
}

void Sound::SetVolume(double volume) {
    gKzSoundMgr->Mixer().SetVolume(channel, volume);
}

void Sound::FadeTo(double volume, int32_t ms, int32_t stopAtEnd) {
    gKzSoundMgr->Mixer().FadeTo(channel, volume, KzSoundMixer::FramesOf(ms), stopAtEnd != 0);
}

void Sound::FadeIn(int32_t ms) {
    gKzSoundMgr->Mixer().FadeIn(channel, KzSoundMixer::FramesOf(ms));
}

void Sound::SetPosition(const KzVector* point, int32_t, int32_t, int32_t) {
    Place(point, nullptr, nullptr);
}

void Sound::SetNonPositional() {
    KzSoundChannel& c = Channel();
    c.positional = false;
    // Forgets the followed object too, so the channel keeps no pointer to its position, and puts
    // both gains back to full.
    c.followed = nullptr;
    c.followedPosition = nullptr;
    gKzSoundMgr->Mixer().SetGains(channel, 1.0f, 1.0f);
}

void Sound::QueueNext(int32_t next) {
    gKzSoundMgr->AddToPlayList(*this, next, streamed != 0);
}

void Sound::Follow(const void* object, const KzVector* position) {
    // The position serves twice: as the starting point, which is copied, and as the source, which
    // is kept by pointer and must stay valid while followed.
    Place(position, object, position);
}

void Sound::Place(const KzVector* point, const void* object, const KzVector* source) {
    if (point == nullptr) {
        SetNonPositional();
        return;
    }
    KzSoundChannel& c = Channel();
    c.positional = true;
    c.position = *point;
    c.followed = object;
    c.followedPosition = source;
    // Applies the new place at once instead of waiting for the next service step.
    gKzSoundMgr->UpdatePositions();
}
