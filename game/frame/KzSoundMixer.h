// The sound mixer: 96 channels mixed into the one 22050 Hz 16-bit stereo
// output stream, with three volume groups (0 effects, 1 music and ambience,
// 2 speech) whose volumes are profile settings 2, 3 and 1 in per cent.
//
// Threads and locks. The main thread controls the channels; the mixer thread
// mixes whenever the output asks for frames (Pull hands the request over and
// waits, so what the main thread did before a pull is heard from its first
// frame on); the loader thread keeps the rings of streamed channels filled.
// Neither of the two runs any code of the game: the end of a sound is only
// marked, and the main thread's service step (KzSoundMgr::Service) takes the
// marks and runs the completion callbacks.
//   - the channel lock guards the mixer's fields of every channel (below) and
//     the group levels; the mixer holds it while it mixes one pull;
//   - the loader lock guards the loader's list of streams and its requests;
//   - each stream's own lock guards its play list and file positions.
// A thread that holds more than one takes them in that order only (channel,
// loader, stream); the loader thread never takes the channel lock, and the
// mixer reads a stream's ring without a lock (one writer, one reader).
// Neither thread allocates or frees memory: streams are made and deleted on
// the main thread, which waits for the loader's sweep before it deletes one.
#pragma once

#include "game/frame/KzFile.h"
#include "game/frame/KzSizedList.h"
#include "game/frame/KzSoundFormat.h"
#include "game/frame/KzVector.h"

#include "platform/threads/PlatThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class Sound;
struct KzProfile;

// A sound of the sample cache, converted to the mixer's form. Channels that
// play it count as users; the cache frees only samples without users.
class KzSoundSample : public KzSizedListNode {
public:
    KzSoundSample(int32_t number, std::vector<int16_t> frames);
    int32_t Number() const { return number; }
    uint32_t Frames() const { return static_cast<uint32_t>(data.size() / 2); }
    const int16_t* Data() const { return data.data(); }

    int32_t users = 0;

private:
    int32_t number;
    std::vector<int16_t> data; // interleaved left, right
};

// A linear ramp of a level, counted in output frames.
struct KzSoundRamp {
    double value = 1.0;
    double from = 1.0;
    double to = 1.0;
    int64_t done = 0;
    int64_t total = 0;

    void Set(double level) {
        value = from = to = level;
        done = total = 0;
    }
    void Start(double target, int64_t frames);
    bool Running() const { return done < total; }
    // Moves on by frames; true when the ramp reaches its target on the way.
    bool Advance(int64_t frames);
};

// The play list of a streamed channel: open resources read piece by piece
// into a ring of mixer frames by the loader thread.
class KzSoundStream {
public:
    static constexpr uint32_t kRingFrames = 32768;

    // One entry of the play list: a resource read from a file window or, for
    // a whole block that was loaded already, from memory.
    struct Part {
        std::unique_ptr<KzFile> file;
        std::shared_ptr<const uint8_t> block;
        KzSoundInfo info;
    };

    KzSoundStream();
    ~KzSoundStream();
    void AddPart(Part part);
    void SetLoops(int32_t loops);
    // Back to the first frame of the first entry, with an empty ring.
    // Only while no mixer reads the ring.
    void Restart();
    // Reads and converts until the ring is full or the list has ended.
    void Fill();
    bool WantsFill() const;

    // Mixer side: the readable frames that lie together in the ring.
    const int16_t* Readable(uint32_t& frames) const;
    void Consume(uint32_t frames) { read.fetch_add(frames, std::memory_order_release); }
    bool Drained() const {
        return finished.load(std::memory_order_acquire) &&
               read.load() == written.load(std::memory_order_acquire);
    }

private:
    bool ReadPart(const Part& part, uint64_t offset, size_t bytes, uint8_t* out) const;
    // Moves to the next entry or back to the loop's start; false at the end.
    bool NextPart();

    std::mutex lock;
    std::vector<Part> parts;
    size_t part = 0;
    uint32_t frame = 0; // next source frame of the part
    int32_t loops = 0;
    int32_t loopsLeft = 0;
    KzSoundConverter converter{KzSoundInfo{}};
    // The loader's buffers, made with the stream: the loader thread never
    // allocates.
    std::vector<uint8_t> raw;
    std::vector<int16_t> converted;
    std::vector<int16_t> ring;
    std::atomic<uint64_t> written{0};
    std::atomic<uint64_t> read{0};
    std::atomic<bool> finished{true};
};

enum class KzSoundEnd : uint8_t { Played, Faded, Released };

// One channel. The first fields belong to the main thread; the mixer never
// touches them. The rest are the mixer's and change under the channel lock.
struct KzSoundChannel {
    enum class State : uint8_t { Free, Idle, Waiting, Playing, Ended };

    // Main thread.
    uint8_t keep = 0; // set by owners that hold the sound: its end or a stop does not delete it
    Sound* sound = nullptr;
    uint32_t generation = 0; // counts the reservations of the channel
    bool released = false;   // the owner let go: deleted once it is idle
    bool ending = false;     // its end is being handled (a stop is under way)
    bool positional = false;
    KzVector position;
    const void* followed = nullptr;
    const KzVector* followedPosition = nullptr;

    // Mixer (channel lock).
    State state = State::Free;
    bool paused = false;
    int group = 0;
    int64_t startFrame = 0;
    std::vector<KzSoundSample*> samples;   // cached play list
    std::shared_ptr<KzSoundStream> stream; // or a streamed one
    size_t part = 0;
    uint32_t cursor = 0;
    int32_t loops = 0; // repeats after the first pass; -1 without end
    int32_t loopsLeft = 0;
    KzSoundRamp volume;
    bool stopAtFadeEnd = false;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    KzSoundEnd endReason = KzSoundEnd::Played;
};

class KzSoundMixer {
public:
    static constexpr int kChannelCount = 96;
    static constexpr int kGroupCount = 3;
    static constexpr int kGroupEffects = 0;
    static constexpr int kGroupMusic = 1;
    static constexpr int kGroupSpeech = 2;
    // Mixing runs in pieces of this many frames; group and overall levels
    // move between pieces, channel fades frame by frame.
    static constexpr int kPieceFrames = 256;

    // profile may be null (every group at 100 per cent).
    explicit KzSoundMixer(const KzProfile* profile);
    ~KzSoundMixer();
    KzSoundMixer(const KzSoundMixer&) = delete;
    KzSoundMixer& operator=(const KzSoundMixer&) = delete;

    // Any thread: fills frames stereo frames, mixed on the mixer thread.
    void Pull(int16_t* out, int frames);
    // The mixing itself, on the calling thread.
    void Mix(int16_t* out, int frames);
    // Waits until the loader has filled every stream's ring as far as it can.
    void SettleLoader();
    // Frames mixed so far: the mixer's present time.
    int64_t Now() const { return mixed.load(std::memory_order_acquire); }
    static int64_t FramesOf(int32_t ms) { return static_cast<int64_t>(ms) * kKzSoundRate / 1000; }

    // Main thread. A free channel, reserved for a sound of a group, or -1.
    int Reserve(Sound* sound, int group);
    // Stops and frees a channel; its samples lose a user.
    void Free(int index);
    KzSoundChannel& Channel(int index) { return channels[index]; }
    const KzSoundChannel& Channel(int index) const { return channels[index]; }
    int BusyCount() const;

    void AddSample(int index, KzSoundSample* sample);
    void SetStream(int index, std::shared_ptr<KzSoundStream> stream);
    // Starts from the beginning after delay frames (0: with the next frame).
    void Start(int index, int64_t delay);
    // Back to idle, silent at once.
    void Stop(int index);
    void SetPaused(int index, bool paused);
    void SetLoops(int index, int32_t loops);
    void SetVolume(int index, double volume);
    void FadeTo(int index, double volume, int64_t frames, bool stopAtEnd);
    // From silence up to the channel's present volume.
    void FadeIn(int index, int64_t frames);
    void SetGains(int index, float left, float right);
    // Waiting, playing or paused (started and not yet ended or stopped).
    bool IsActive(int index) const;
    bool IsPlaying(int index) const;
    KzSoundChannel::State StateOf(int index) const;
    // The channel's volume as its owner last set it: the level it goes to,
    // the length in frames of the fade that takes it there (0 when set at
    // once or never faded) and whether the channel stops on arrival.
    struct Fade {
        double target = 1.0;
        int64_t frames = 0;
        bool stopAtEnd = false;
    };
    Fade FadeOf(int index) const;

    // The level of a group (the music channel fades) and the overall level.
    void FadeGroup(int group, double level, int64_t frames);
    void FadeAll(double level, int64_t frames);
    // Takes the group volumes from the profile (settings 2, 3 and 1 for groups
    // 0, 1 and 2, per cent); nothing is stopped.
    void RefreshVolumes();
    // Whether the profile's volumes differ from the ones in use.
    bool VolumesChanged() const;
    // Marks every reserved channel as ended by release; the service step
    // then deletes their sounds (kept ones only stop).
    void ReleaseAll();

    struct Ending {
        int index;
        KzSoundEnd reason;
    };
    // The channels that ended since the last call, each set back to idle.
    void TakeEnded(std::vector<Ending>& out);

private:
    static void MixerThread(void* self);
    static void LoaderThread(void* self);
    void MixRequests();
    void LoadRequests();
    void MixPiece(float* acc, int64_t first, int frames, bool& wantLoad);
    void MixChannel(KzSoundChannel& c, float* acc, int64_t first, int frames, float scale, bool& wantLoad);
    // Resets a channel's position to the start of its play list.
    static void Rewind(KzSoundChannel& c);
    void End(KzSoundChannel& c, KzSoundEnd reason);
    void WakeLoader();
    void Register(KzSoundStream* stream);
    // Returns once the loader no longer reads the stream.
    void Unregister(KzSoundStream* stream);

    const KzProfile* profile;
    KzSoundChannel channels[kChannelCount];
    double groupVolume[kGroupCount] = {1.0, 1.0, 1.0};
    int32_t appliedSettings[kGroupCount] = {100, 100, 100};
    KzSoundRamp groupLevel[kGroupCount];
    KzSoundRamp masterLevel;
    std::atomic<int64_t> mixed{0};
    std::atomic<bool> endsPending{false};
    mutable std::mutex channelLock;

    // Pull requests for the mixer thread.
    std::mutex pullLock;
    std::condition_variable pullWake;
    int16_t* pullOut = nullptr;
    int pullFrames = 0;
    bool pullPending = false;
    bool quitting = false;

    // The loader.
    std::mutex loaderLock;
    std::condition_variable loaderWake;
    std::condition_variable loaderDone;
    std::vector<KzSoundStream*> streams;
    std::vector<KzSoundStream*> sweepList;
    bool sweeping = false;
    bool loaderWanted = false;
    bool loaderQuit = false;
    uint64_t sweepsAsked = 0;
    uint64_t sweepsDone = 0;

    PlatThread mixerThread;
    PlatThread loaderThread;
};
