// A sound played by resource number (type 16), streamed from its resource or
// played from the sample cache, or a speech line by its 12-character name
// (type 14, always streamed). Each sound holds one of the mixer's 96 channels
// from construction to deletion; constructing one while all are held raises
// G2::TooManySounds, and without a sound manager KzNoSound.
//
// Its completion record (the KzCallback it derives from) runs from the sound
// manager's service step on the main thread when the sound has played to its
// end or a fade with stop has reached its target; never for Stop or delete.
// After that, a sound whose channel's keep byte is clear is deleted (unless
// the callback deleted or restarted it): callers that only play a sound keep
// no reference. Owners that hold a sound set the keep byte; its end, Stop and
// the reset of all sounds then only stop it.
//
// Play lists: QueueNext appends sounds. A loop repeats the whole list when it
// has one entry; with queued entries the first plays once as an opening and
// the queued ones repeat. SetLoops(n) gives n repeats after the first pass
// (0 plays once), -1 repeats until stopped.
//
// Groups: speech is group 2, sound numbers from 70000 (music, ambience)
// group 1, all others (effects) group 0.
//
// Scene modules call the virtual operations by slot; their order is fixed
// (slots 0 and 1 are the completion record's, the unused ones hold
// placeholders).
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzPool.h"
#include "game/frame/KzPools.h"
#include "game/frame/KzVector.h"

#include <cstdint>

struct KzSoundChannel;

#define KZ_SOUND_SLOT(n)                                                                                     \
    virtual void Slot##n() {}

class Sound : public KzCallback {
public:
    KZ_POOL_OPERATORS(KzSoundPool())

    Sound(int32_t number, int32_t streamed);
    // A streamed speech sound from the named resource of type 14.
    static Sound* SoundNamed(const char* name);
    // Stops the sound and frees its channel.
    ~Sound() override;

    // Slot 2: non-zero from Play until the sound ends or stops (also while
    // it waits for a delayed start or is paused).
    virtual int32_t IsPlaying();
    KZ_SOUND_SLOT(3)
    KZ_SOUND_SLOT(4)
    KZ_SOUND_SLOT(5)
    KZ_SOUND_SLOT(6)
    KZ_SOUND_SLOT(7)
    KZ_SOUND_SLOT(8)
    KZ_SOUND_SLOT(9)
    KZ_SOUND_SLOT(10)
    // Slot 11: starts from the beginning with the mixer's next frame.
    virtual void Play();
    // Slot 12: starts ms after the mixer's present time (0: at once); flag
    // is unused.
    virtual void PlayAfter(int32_t ms, int32_t flag);
    // Slot 13: stops and deletes the sound; a kept sound only stops. Nothing
    // while the end of this sound is being handled.
    virtual void Stop();
    // Slots 14, 15
    virtual void Pause();
    virtual void Resume();
    // Slot 16
    virtual void SetLoops(int32_t count);
    // Slot 17: 1.0 normal; up to 2.0 for positional sounds. Ends a fade.
    virtual void SetVolume(double volume);
    // Slot 18: moves the volume linearly to volume over ms (0: at once);
    // with stopAtEnd the sound ends at the target.
    virtual void FadeTo(double volume, int32_t ms, int32_t stopAtEnd);
    // Slot 19: from silence up to the present volume over ms.
    virtual void FadeIn(int32_t ms);
    // Slot 20: plays the sound at a point of the room, heard within a radius
    // of 30.0 of the listener; null plays it without position. The other
    // arguments are unused.
    virtual void SetPosition(const KzVector* point, int32_t flag, int32_t a, int32_t b);
    // Slot 21
    virtual void SetNonPositional();
    // Slot 22: appends a sound to the play list (streamed like this one or
    // not).
    virtual void QueueNext(int32_t number);
    // Slot 23: follows the position of an object while it plays: position is
    // read at every service step until KzSoundMgr::DeleteSoundsFollowing
    // (object), which the object's owner calls before it goes.
    virtual void Follow(const void* object, const KzVector* position);
    // Slot 24: the channel record, whose keep byte owners set and clear
    // directly.
    virtual KzSoundChannel& Channel() const;

    // The names other callers use for two of them.
    void SetLoop(int32_t count) { SetLoops(count); }
    void ClearPosition() { SetNonPositional(); }

    int32_t ChannelIndex() const { return channel; }
    int32_t Number() const { return number; }
    int32_t Streamed() const { return streamed; }

private:
    struct iNamed {};
    Sound(iNamed, const char* name);
    // Positional at point; source, when given, is read again at every service.
    void Place(const KzVector* point, const void* object, const KzVector* source);
    // "sound N" in the trace, for a sound of a number that starts.
    void TraceStart() const;

    int32_t channel = -1;
    int32_t number = 0;
    int32_t streamed = 0;
};

#undef KZ_SOUND_SLOT
