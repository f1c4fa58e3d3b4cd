// The sound manager: it owns every Sound (through the mixer's channels), the
// sample cache, the listener of positional sounds and the sound output, and
// its service step, once per frame on the main thread, runs what the mixer
// marked: completion callbacks and the deletion of sounds that ended.
//
// The sample cache holds converted samples by sound number within a byte
// budget; the least recently used samples that no channel plays are dropped
// first when it runs over.
//
// Positional sounds: the listener's orientation turns a world direction into
// the listener's own (x to the right, y ahead, z up). A sound at distance d
// is heard at 1 - d / 30 (nothing from 30 on), panned by p = x / d: the left
// gain is min(1, 1 - p), the right one min(1, 1 + p).
//
// Scene modules call the virtual operations by slot (the channel fade is
// the third); their order is fixed.
#pragma once

#include "game/frame/KzMatrix.h"
#include "game/frame/KzSizedList.h"
#include "game/frame/KzSoundMixer.h"
#include "game/frame/KzVector.h"

#include <cstdint>
#include <memory>

class KzGame;
class PlatAudioOutput;
class PlatNullAudio;
class Sound;

class KzSoundMgr {
public:
    static constexpr int32_t kCacheBudget = 8 << 20;
    static constexpr double kHearingRadius = 30.0;

    // Pulls the output through the mixer; with no output (or one that does
    // not start) an on-demand sink of its own stands in. profile may be null.
    KzSoundMgr(PlatAudioOutput* output, const KzProfile* profile);
    // Deletes every sound, kept or not.
    virtual ~KzSoundMgr();
    KzSoundMgr(const KzSoundMgr&) = delete;
    KzSoundMgr& operator=(const KzSoundMgr&) = delete;

    // Moves the overall level to level over ms.
    virtual void FadeAll(double level, int32_t ms);
    // Moves the level of music channel 0 (effects) or 1 (music and ambience)
    // to level over ms; callers pass 0 for reserved. Speech is never lowered.
    virtual void FadeChannel(int32_t channel, int32_t reserved, double level, int32_t ms);
    // When the sound plays or waits for its start: replaces its completion
    // record, services the sound system until the sound has ended (or was
    // stopped or deleted) and gives the record back when the sound is still
    // there; 1. Otherwise 0 at once.
    virtual int32_t WaitForSound(Sound* sound);
    // Deletes every sound that follows the object.
    virtual void DeleteSoundsFollowing(const void* object);

    // The owner lets go of a sound: its keep byte is cleared, it plays on to
    // its end and is deleted then (at the next service step when it is not
    // playing).
    void Release(Sound* sound);
    // The cached sample of a sound number, loaded (and converted) when it is
    // not there. Raises Kz::ResNotFound for a missing sound, Kz::Fatal for a
    // damaged one.
    KzSoundSample* GetSample(int32_t number);
    int32_t WaitUntilDone(Sound* sound) { return WaitForSound(sound); }
    void SetListenerMatrix(const KzVector& position, const KzMatrix& orientation);
    // The per-frame step: new group volumes from the profile, positions of
    // followed objects, then the ends the mixer marked.
    void Service();

    KzSoundMixer& Mixer() { return mixer; }
    KzSizedList& Cache() { return cache; }
    // Sounds in existence.
    int32_t SoundCount() const;
    // The on-demand sink in use (headless, or no output), else null.
    PlatNullAudio* OnDemandSink() const { return onDemand; }

    // The gains of a point for a listener (see above).
    static void PositionGains(const KzVector& listener, const KzMatrix& orientation, const KzVector& point,
                              float& left, float& right);

private:
    friend class Sound;
    // Loads the sound and adds it to the sound's channel.
    void AddToPlayList(Sound& sound, int32_t number, bool streamed);
    void AddSpeech(Sound& sound, const char* name);
    void AddStreamPart(Sound& sound, KzSoundStream::Part part);
    void UpdatePositions();
    void HandleEnd(const KzSoundMixer::Ending& ending);
    // Lets the output move on while the main thread waits.
    void LetTimePass();

    KzSoundMixer mixer;
    KzSizedList cache{kCacheBudget};
    KzVector listener;
    KzMatrix orientation;
    std::unique_ptr<PlatNullAudio> ownSink;
    PlatAudioOutput* output = nullptr;
    PlatNullAudio* onDemand = nullptr;
};

// The game's sound manager while it exists.
extern KzSoundMgr* gKzSoundMgr;

// The manager's place in the game: made on the game's output and profile;
// the service step of the frame also moves an on-demand sink on by the
// frame's time.
void KzCreateSoundMgr(KzGame& game);
void KzDestroySoundMgr(KzGame& game);
void KzSoundService(KzGame& game);
