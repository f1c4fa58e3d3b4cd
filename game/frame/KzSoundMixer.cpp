/*
 * Mixes channels of samples and streams into the output's buffer. The output calls Pull, which
 * hands its buffer to a mixer thread and waits; a loader thread reads streams ahead into ring
 * buffers, and the main thread controls the channels. channelLock guards channel state, pullLock
 * the hand-over and loaderLock the stream list, while a ring passes from loader to mixer through
 * its atomic read and written counters. End just marks a channel; the main thread collects the
 * marks with TakeEnded, so callbacks and deletion stay off the mixer thread.
 */
#include "KzSoundMixer.h"

#include "KzExceptions.h"
#include "KzFile.h"
#include "KzProfile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Source frames the loader reads at a time.
constexpr uint32_t kReadFrames = 2048;

int16_t iClampSample(float value) {
    const long v = std::lrint(value);
    return static_cast<int16_t>(std::clamp<long>(v, -32768, 32767));
}

} // namespace

// The byte size is taken in the base initialiser, which runs before data takes over the vector;
// after the move its size would be lost. The cap at INT32_MAX makes it fit the cache's counter.
KzSoundSample::KzSoundSample(int32_t number, std::vector<int16_t> frames)
    : KzSizedListNode(static_cast<int32_t>(std::min<size_t>(frames.size() * sizeof(int16_t), INT32_MAX))),
      number(number), data(std::move(frames)) {}

// A new fade sets out from the value reached so far, so one fade replacing another causes no jump.
// Zero or negative lengths set the target at once.
void KzSoundRamp::Start(double target, int64_t frames) {
    if (frames <= 0) {
        Set(target);
        return;
    }
    from = value;
    to = target;
    done = 0;
    total = frames;
}

// True just for the call that completes the ramp; a ramp already done gives false. From 1 to 0
// over 4 frames, steps of 1 give 0.75, 0.5, 0.25 and 0, the last with true. The final value is
// copied from to, free of rounding.
bool KzSoundRamp::Advance(int64_t frames) {
    if (done >= total) {
        return false;
    }
    done = std::min(total, done + frames);
    value = done >= total ? to : from + (to - from) * static_cast<double>(done) / static_cast<double>(total);
    return done >= total;
}

// ---- Streams -------------------------------------------------------------

KzSoundStream::KzSoundStream()
    : raw(static_cast<size_t>(kReadFrames) * 4), converted(static_cast<size_t>(kReadFrames) * 4),
      ring(static_cast<size_t>(kRingFrames) * 2) {}

KzSoundStream::~KzSoundStream() = default;

// The first entry sets up the converter. When an entry arrives after the list ran out, part still
// points at the last one, so the next Fill steps on from there.
void KzSoundStream::AddPart(Part entry) {
    std::lock_guard<std::mutex> hold(lock);
    parts.push_back(std::move(entry));
    if (parts.size() == 1) {
        converter = KzSoundConverter(parts[0].info);
    }
    // A list that ran out before this entry came goes on with it.
    finished.store(false, std::memory_order_release);
}

void KzSoundStream::SetLoops(int32_t count) {
    std::lock_guard<std::mutex> hold(lock);
    loops = count;
    loopsLeft = count;
}

// Resets both ring counters without regard to a reader, so the mixer must not be using the stream;
// KzSoundMixer::Start sets the channel to Idle first for this. An empty list is finished from the
// outset.
void KzSoundStream::Restart() {
    std::lock_guard<std::mutex> hold(lock);
    part = 0;
    frame = 0;
    loopsLeft = loops;
    if (!parts.empty()) {
        converter = KzSoundConverter(parts[0].info);
    }
    read.store(0);
    written.store(0);
    finished.store(parts.empty(), std::memory_order_release);
}

// offset counts from the first PCM byte, after the header. Data in memory is copied; a file is
// positioned first, and a failed seek or read gives false, which makes Fill end the stream.
bool KzSoundStream::ReadPart(const Part& entry, uint64_t offset, size_t bytes, uint8_t* out) const {
    if (entry.block) {
        std::memcpy(out, entry.block.get() + kKzSoundHeaderSize + offset, bytes);
        return true;
    }
    const auto at = static_cast<int32_t>(kKzSoundHeaderSize + offset);
    return entry.file && entry.file->Seek(at, 0) == at &&
           entry.file->Read(static_cast<int32_t>(bytes), out) == 0;
}

// loopsLeft is the number of repeats still due; a negative count repeats without end. With entries
// A, B, C and one loop the order is A B C B C, and a single A plays twice.
bool KzSoundStream::NextPart() {
    if (part + 1 < parts.size()) {
        ++part;
    } else if (loopsLeft != 0) {
        if (loopsLeft > 0) {
            --loopsLeft;
        }
        // With a queued list the opening entry plays once; the rest repeats.
        part = parts.size() > 1 ? 1 : 0;
    } else {
        return false;
    }
    frame = 0;
    // The next entry may have another format, and a fresh converter starts its midpoints anew
    // instead of blending from the entry before.
    converter = KzSoundConverter(parts[part].info);
    return true;
}

// Reads until the ring is full, the list is over or a read fails. The lock keeps the loader and a
// Start on the main thread from filling at once; Readable and WantsFill do without it and rely on
// the atomic counters.
void KzSoundStream::Fill() {
    std::lock_guard<std::mutex> hold(lock);
    size_t emptyHops = 0;
    while (!finished.load(std::memory_order_relaxed)) {
        if (part >= parts.size()) {
            finished.store(true, std::memory_order_release);
            return;
        }
        const Part& entry = parts[part];
        if (frame >= entry.info.frames) {
            // A list of empty entries that loops would never end.
            if (!NextPart() || ++emptyHops > parts.size() + 1) {
                finished.store(true, std::memory_order_release);
                return;
            }
            continue;
        }
        const uint64_t w = written.load(std::memory_order_relaxed);
        const auto space = static_cast<uint32_t>(kRingFrames - (w - read.load(std::memory_order_acquire)));
        // Space is in output frames, so at 11025 Hz it takes half as many source frames: 101 free
        // frames take 50. kReadFrames keeps the read within the size of raw and converted.
        const uint32_t want = std::min(
            {space / static_cast<uint32_t>(converter.Factor()), entry.info.frames - frame, kReadFrames});
        if (want == 0) {
            return;
        }
        const size_t bytes = entry.info.FrameBytes() * want;
        if (!ReadPart(entry, static_cast<uint64_t>(frame) * entry.info.FrameBytes(), bytes, raw.data())) {
            finished.store(true, std::memory_order_release);
            return;
        }
        const size_t made = converter.Convert(raw.data(), want, converted.data());
        for (size_t i = 0; i < made; ++i) {
            const size_t at = static_cast<size_t>((w + i) % kRingFrames) * 2;
            ring[at] = converted[i * 2];
            ring[at + 1] = converted[i * 2 + 1];
        }
        // Published after the samples are in place; the release pairs with the acquire in
        // Readable, so the mixer does not see unwritten frames.
        written.store(w + made, std::memory_order_release);
        frame += want;
        emptyHops = 0;
    }
}

bool KzSoundStream::WantsFill() const {
    if (finished.load(std::memory_order_acquire)) {
        return false;
    }
    const uint64_t filled = written.load(std::memory_order_acquire) - read.load(std::memory_order_acquire);
    return filled <= kRingFrames / 2;
}

// Gives the unbroken run up to the ring's end, so a wrapped stretch takes two calls: with 100
// frames held and 30 before the end, the first gives 30 and, after Consume, the next gives 70.
const int16_t* KzSoundStream::Readable(uint32_t& frames) const {
    const uint64_t r = read.load(std::memory_order_relaxed);
    const uint64_t w = written.load(std::memory_order_acquire);
    const auto at = static_cast<uint32_t>(r % kRingFrames);
    frames = static_cast<uint32_t>(std::min<uint64_t>(w - r, kRingFrames - at));
    return ring.data() + static_cast<size_t>(at) * 2;
}

// ---- The mixer -----------------------------------------------------------

KzSoundMixer::KzSoundMixer(const KzProfile* profile) : profile(profile) {
    streams.reserve(kChannelCount);
    sweepList.reserve(kChannelCount);
    RefreshVolumes();
    if (!mixerThread.Start(&KzSoundMixer::MixerThread, this, PlatThreadPriority::TimeCritical)) {
        KzFatal("KzSoundMixer", "Cannot start the mixer thread");
    }
    if (!loaderThread.Start(&KzSoundMixer::LoaderThread, this)) {
        {
            // The destructor does not run when a constructor throws, so the mixer thread must be
            // stopped and joined here before KzFatal.
            std::lock_guard<std::mutex> hold(pullLock);
            quitting = true;
        }
        pullWake.notify_all();
        mixerThread.Join();
        KzFatal("KzSoundMixer", "Cannot start the loader thread");
    }
}

KzSoundMixer::~KzSoundMixer() {
    {
        std::lock_guard<std::mutex> hold(pullLock);
        quitting = true;
    }
    pullWake.notify_all();
    {
        std::lock_guard<std::mutex> hold(loaderLock);
        loaderQuit = true;
    }
    loaderWake.notify_all();
    mixerThread.Join();
    loaderThread.Join();
    for (int i = 0; i < kChannelCount; ++i) {
        Free(i);
    }
}

// Blocks the calling thread until the buffer is filled, so out is not touched after the return.
// While quitting, the buffer gets silence, since the mixer thread may be gone.
void KzSoundMixer::Pull(int16_t* out, int frames) {
    if (frames <= 0) {
        return;
    }
    std::unique_lock<std::mutex> hold(pullLock);
    if (quitting) {
        std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(int16_t));
        return;
    }
    pullOut = out;
    pullFrames = frames;
    pullPending = true;
    pullWake.notify_all();
    pullWake.wait(hold, [this] { return !pullPending; });
}

void KzSoundMixer::MixerThread(void* self) {
    static_cast<KzSoundMixer*>(self)->MixRequests();
}

void KzSoundMixer::LoaderThread(void* self) {
    static_cast<KzSoundMixer*>(self)->LoadRequests();
}

void KzSoundMixer::MixRequests() {
    std::unique_lock<std::mutex> hold(pullLock);
    for (;;) {
        pullWake.wait(hold, [this] { return pullPending || quitting; });
        // A pull that came in before quitting is still served, or its caller would wait for good.
        if (pullPending) {
            Mix(pullOut, pullFrames);
            pullPending = false;
            pullWake.notify_all();
        }
        if (quitting) {
            return;
        }
    }
}

void KzSoundMixer::LoadRequests() {
    std::unique_lock<std::mutex> hold(loaderLock);
    for (;;) {
        loaderWake.wait(hold, [this] { return loaderWanted || loaderQuit; });
        if (loaderQuit) {
            return;
        }
        loaderWanted = false;
        const uint64_t sweep = sweepsAsked;
        sweepList.assign(streams.begin(), streams.end()); // within the reserved room
        sweeping = true;
        // The sweep runs unlocked because it may read files, and WakeLoader on the mixer thread
        // must not wait for that. sweepList is a copy, so the stream list can change meanwhile.
        hold.unlock();
        for (KzSoundStream* stream : sweepList) {
            stream->Fill();
        }
        hold.lock();
        sweeping = false;
        sweepsDone = sweep;
        loaderDone.notify_all();
    }
}

void KzSoundMixer::WakeLoader() {
    {
        std::lock_guard<std::mutex> hold(loaderLock);
        loaderWanted = true;
    }
    loaderWake.notify_all();
}

// Waits for a sweep that begins after this call. If a running sweep took number 5, this asks for
// 6; the running one reports 5, and the pass after it reports 6.
void KzSoundMixer::SettleLoader() {
    std::unique_lock<std::mutex> hold(loaderLock);
    const uint64_t sweep = ++sweepsAsked;
    loaderWanted = true;
    loaderWake.notify_all();
    loaderDone.wait(hold, [&] { return sweepsDone >= sweep || loaderQuit; });
}

void KzSoundMixer::Register(KzSoundStream* stream) {
    std::lock_guard<std::mutex> hold(loaderLock);
    streams.push_back(stream);
}

// Erasing is not enough: the loader may be working from its copy of the list, so this waits for a
// running sweep to end. The stream may be destroyed after that.
void KzSoundMixer::Unregister(KzSoundStream* stream) {
    std::unique_lock<std::mutex> hold(loaderLock);
    streams.erase(std::remove(streams.begin(), streams.end(), stream), streams.end());
    loaderDone.wait(hold, [this] { return !sweeping; });
}

// The buffer is mixed in pieces of at most kPieceFrames, which bounds acc and sets how finely
// group and overall fades step. mixed is the running frame count that start times refer to.
void KzSoundMixer::Mix(int16_t* out, int frames) {
    bool wantLoad = false;
    {
        std::lock_guard<std::mutex> hold(channelLock);
        float acc[kPieceFrames * 2];
        const int64_t start = mixed.load(std::memory_order_relaxed);
        for (int done = 0; done < frames;) {
            const int n = std::min(kPieceFrames, frames - done);
            std::fill(acc, acc + n * 2, 0.0f);
            MixPiece(acc, start + done, n, wantLoad);
            for (int i = 0; i < n * 2; ++i) {
                out[done * 2 + i] = iClampSample(acc[i]);
            }
            done += n;
        }
        mixed.store(start + frames, std::memory_order_release);
    }
    if (wantLoad) {
        WakeLoader();
    }
}

// Group and overall levels hold for a whole piece and move on after it, whether or not a channel
// plays. A paused channel is skipped entirely, so its own fade and position stand still.
void KzSoundMixer::MixPiece(float* acc, int64_t first, int frames, bool& wantLoad) {
    float scale[kGroupCount];
    for (int g = 0; g < kGroupCount; ++g) {
        scale[g] = static_cast<float>(groupVolume[g] * groupLevel[g].value * masterLevel.value);
    }
    for (KzSoundChannel& c : channels) {
        if ((c.state == KzSoundChannel::State::Waiting || c.state == KzSoundChannel::State::Playing) &&
            !c.paused) {
            MixChannel(c, acc, first, frames, scale[c.group], wantLoad);
        }
    }
    for (KzSoundRamp& level : groupLevel) {
        level.Advance(frames);
    }
    masterLevel.Advance(frames);
}

void KzSoundMixer::MixChannel(KzSoundChannel& c, float* acc, int64_t first, int frames, float scale,
                              bool& wantLoad) {
    int at = 0;
    if (c.state == KzSoundChannel::State::Waiting) {
        if (c.startFrame >= first + frames) {
            return;
        }
        // With first at 1000 and 256 frames, a start at 1100 begins at frame 100 of the piece; a
        // start already past begins at 0.
        at = static_cast<int>(std::max<int64_t>(0, c.startFrame - first));
        c.state = KzSoundChannel::State::Playing;
    }
    size_t emptyHops = 0;
    while (at < frames) {
        const int16_t* src = nullptr;
        uint32_t available = 0;
        if (c.stream) {
            src = c.stream->Readable(available);
            if (available == 0) {
                // An empty ring ends the sound only when the stream is drained; otherwise the rest
                // of this piece stays silent and the channel tries again with the next.
                if (c.stream->Drained()) {
                    End(c, KzSoundEnd::Played);
                } else {
                    wantLoad = true; // ran dry: the channel waits for the loader
                }
                return;
            }
        } else {
            if (c.part >= c.samples.size()) {
                End(c, KzSoundEnd::Played);
                return;
            }
            const KzSoundSample* sample = c.samples[c.part];
            if (c.cursor >= sample->Frames()) {
                bool next = c.part + 1 < c.samples.size();
                if (next) {
                    ++c.part;
                } else if (c.loopsLeft != 0 && ++emptyHops <= c.samples.size() + 1) {
                    if (c.loopsLeft > 0) {
                        --c.loopsLeft;
                    }
                    // With a queued list the opening sample plays once; the rest repeats.
                    c.part = c.samples.size() > 1 ? 1 : 0;
                    next = true;
                }
                if (!next) {
                    End(c, KzSoundEnd::Played);
                    return;
                }
                c.cursor = 0;
                continue;
            }
            src = sample->Data() + static_cast<size_t>(c.cursor) * 2;
            available = sample->Frames() - c.cursor;
        }
        const int n = static_cast<int>(std::min<uint32_t>(available, static_cast<uint32_t>(frames - at)));
        float* a = acc + at * 2;
        bool faded = false;
        int used = n;
        if (!c.volume.Running()) {
            const auto left = static_cast<float>(c.volume.value * scale * c.gainLeft);
            const auto right = static_cast<float>(c.volume.value * scale * c.gainRight);
            for (int i = 0; i < n; ++i) {
                a[i * 2] += static_cast<float>(src[i * 2]) * left;
                a[i * 2 + 1] += static_cast<float>(src[i * 2 + 1]) * right;
            }
        } else {
            for (int i = 0; i < n; ++i) {
                const auto left = static_cast<float>(c.volume.value * scale * c.gainLeft);
                const auto right = static_cast<float>(c.volume.value * scale * c.gainRight);
                a[i * 2] += static_cast<float>(src[i * 2]) * left;
                a[i * 2 + 1] += static_cast<float>(src[i * 2 + 1]) * right;
                if (c.volume.Advance(1) && c.stopAtFadeEnd) {
                    faded = true;
                    used = i + 1;
                    break;
                }
            }
        }
        if (c.stream) {
            c.stream->Consume(static_cast<uint32_t>(used));
        } else {
            c.cursor += static_cast<uint32_t>(used);
        }
        at += used;
        emptyHops = 0;
        if (faded) {
            End(c, KzSoundEnd::Faded);
            return;
        }
    }
    if (c.stream && c.stream->WantsFill()) {
        wantLoad = true;
    }
}

// Needs channelLock, which the callers hold. The flag lets TakeEnded return without taking the
// lock when nothing has ended.
void KzSoundMixer::End(KzSoundChannel& c, KzSoundEnd reason) {
    c.state = KzSoundChannel::State::Ended;
    c.endReason = reason;
    endsPending.store(true, std::memory_order_release);
}

void KzSoundMixer::Rewind(KzSoundChannel& c) {
    c.part = 0;
    c.cursor = 0;
    c.loopsLeft = c.loops;
}

// ---- Channel control (main thread) ----------------------------------------

int KzSoundMixer::Reserve(Sound* sound, int group) {
    // Takes the first free channel, or gives -1 when there is none. keep, released and positional
    // are not set here because Free clears them.
    std::lock_guard<std::mutex> hold(channelLock);
    for (int i = 0; i < kChannelCount; ++i) {
        KzSoundChannel& c = channels[i];
        if (c.state != KzSoundChannel::State::Free) {
            continue;
        }
        c.state = KzSoundChannel::State::Idle;
        c.group = std::clamp(group, 0, kGroupCount - 1);
        c.paused = false;
        c.loops = 0;
        Rewind(c);
        c.volume.Set(1.0);
        c.stopAtFadeEnd = false;
        c.gainLeft = c.gainRight = 1.0f;
        c.sound = sound;
        ++c.generation;
        return i;
    }
    return -1;
}

// The stream is moved out and unregistered after channelLock is dropped, because Unregister can
// wait for a file read and mixing would stall meanwhile. The local pointer keeps the stream alive
// until then.
void KzSoundMixer::Free(int index) {
    std::shared_ptr<KzSoundStream> stream;
    {
        std::lock_guard<std::mutex> hold(channelLock);
        KzSoundChannel& c = channels[index];
        for (KzSoundSample* sample : c.samples) {
            --sample->users;
        }
        c.samples.clear();
        stream = std::move(c.stream);
        c.stream.reset();
        c.state = KzSoundChannel::State::Free;
        c.keep = 0;
        c.sound = nullptr;
        c.released = false;
        c.ending = false;
        c.positional = false;
        c.followed = nullptr;
        c.followedPosition = nullptr;
    }
    if (stream) {
        Unregister(stream.get());
    }
}

int KzSoundMixer::BusyCount() const {
    std::lock_guard<std::mutex> hold(channelLock);
    return static_cast<int>(
        std::count_if(std::begin(channels), std::end(channels),
                      [](const KzSoundChannel& c) { return c.state != KzSoundChannel::State::Free; }));
}

// users counts queue entries, so a sample queued twice counts twice, and GetSample evicts only
// samples at 0. Free takes the counts back.
void KzSoundMixer::AddSample(int index, KzSoundSample* sample) {
    std::lock_guard<std::mutex> hold(channelLock);
    ++sample->users;
    channels[index].samples.push_back(sample);
}

void KzSoundMixer::SetStream(int index, std::shared_ptr<KzSoundStream> stream) {
    Register(stream.get());
    std::lock_guard<std::mutex> hold(channelLock);
    channels[index].stream = std::move(stream);
}

void KzSoundMixer::Start(int index, int64_t delay) {
    KzSoundChannel& c = channels[index];
    std::shared_ptr<KzSoundStream> stream;
    {
        std::lock_guard<std::mutex> hold(channelLock);
        // Idle takes the channel away from the mixer, which then leaves the ring alone while it is
        // reset and refilled without channelLock.
        c.state = KzSoundChannel::State::Idle;
        stream = c.stream;
    }
    if (stream) {
        // The first ring is read here, so that the sound is there from its
        // first frame; the loader takes over from then on.
        stream->SetLoops(c.loops);
        stream->Restart();
        stream->Fill();
    }
    std::lock_guard<std::mutex> hold(channelLock);
    Rewind(c);
    c.paused = false;
    // Read after the fill, so time spent reading does not eat into the delay. A negative delay
    // counts as 0.
    c.startFrame = mixed.load(std::memory_order_relaxed) + std::max<int64_t>(0, delay);
    c.state = KzSoundChannel::State::Waiting;
}

// Marks no end, so no callback follows; an end not yet collected is dropped too.
void KzSoundMixer::Stop(int index) {
    std::lock_guard<std::mutex> hold(channelLock);
    KzSoundChannel& c = channels[index];
    if (c.state != KzSoundChannel::State::Free) {
        c.state = KzSoundChannel::State::Idle;
        c.paused = false;
        Rewind(c);
    }
}

void KzSoundMixer::SetPaused(int index, bool paused) {
    std::lock_guard<std::mutex> hold(channelLock);
    channels[index].paused = paused;
}

// Counts repeats beyond the first play: 2 plays three times, and a negative value becomes -1,
// which repeats without end.
void KzSoundMixer::SetLoops(int index, int32_t loops) {
    std::lock_guard<std::mutex> hold(channelLock);
    KzSoundChannel& c = channels[index];
    c.loops = loops < 0 ? -1 : loops;
    c.loopsLeft = c.loops;
    if (c.stream) {
        c.stream->SetLoops(c.loops);
    }
}

void KzSoundMixer::SetVolume(int index, double volume) {
    std::lock_guard<std::mutex> hold(channelLock);
    channels[index].volume.Set(volume);
    channels[index].stopAtFadeEnd = false;
}

void KzSoundMixer::FadeTo(int index, double volume, int64_t frames, bool stopAtEnd) {
    std::lock_guard<std::mutex> hold(channelLock);
    KzSoundChannel& c = channels[index];
    c.volume.Start(volume, frames);
    c.stopAtFadeEnd = stopAtEnd;
    // A fade that is over at once, or that no playing moves on, ends now.
    if (stopAtEnd && (frames <= 0 || c.state == KzSoundChannel::State::Idle)) {
        c.volume.Set(volume);
        End(c, KzSoundEnd::Faded);
    }
}

void KzSoundMixer::FadeIn(int index, int64_t frames) {
    std::lock_guard<std::mutex> hold(channelLock);
    KzSoundChannel& c = channels[index];
    // A fade under way gives its goal, not its current value: at 0.3 on the way to 0.8, the sound
    // now rises from 0 to 0.8.
    const double target = c.volume.Running() ? c.volume.to : c.volume.value;
    c.volume.Set(0.0);
    c.volume.Start(target, frames);
    c.stopAtFadeEnd = false;
}

void KzSoundMixer::SetGains(int index, float left, float right) {
    std::lock_guard<std::mutex> hold(channelLock);
    channels[index].gainLeft = left;
    channels[index].gainRight = right;
}

bool KzSoundMixer::IsActive(int index) const {
    std::lock_guard<std::mutex> hold(channelLock);
    const KzSoundChannel::State s = channels[index].state;
    return s == KzSoundChannel::State::Waiting || s == KzSoundChannel::State::Playing;
}

bool KzSoundMixer::IsPlaying(int index) const {
    std::lock_guard<std::mutex> hold(channelLock);
    return channels[index].state == KzSoundChannel::State::Playing && !channels[index].paused;
}

KzSoundChannel::State KzSoundMixer::StateOf(int index) const {
    std::lock_guard<std::mutex> hold(channelLock);
    return channels[index].state;
}

KzSoundMixer::Fade KzSoundMixer::FadeOf(int index) const {
    std::lock_guard<std::mutex> hold(channelLock);
    const KzSoundChannel& c = channels[index];
    return Fade{c.volume.to, c.volume.total, c.stopAtFadeEnd};
}

void KzSoundMixer::FadeGroup(int group, double level, int64_t frames) {
    if (group < 0 || group >= kGroupCount) {
        return;
    }
    std::lock_guard<std::mutex> hold(channelLock);
    groupLevel[group].Start(level, frames);
}

void KzSoundMixer::FadeAll(double level, int64_t frames) {
    std::lock_guard<std::mutex> hold(channelLock);
    masterLevel.Start(level, frames);
}

namespace {

// Profile settings of groups 0, 1 and 2.
constexpr int kGroupSettings[KzSoundMixer::kGroupCount] = {KzProfile::kVolumeGroup0, KzProfile::kVolumeGroup1,
                                                           KzProfile::kVolumeGroup2};

} // namespace

void KzSoundMixer::RefreshVolumes() {
    std::lock_guard<std::mutex> hold(channelLock);
    for (int g = 0; g < kGroupCount; ++g) {
        // Keeps the raw setting for comparison. With the clamped one, a setting of 150 would look
        // changed at each call of VolumesChanged.
        appliedSettings[g] = profile != nullptr ? profile->settings[kGroupSettings[g]] : 100;
        groupVolume[g] = std::clamp(appliedSettings[g], 0, 100) * 0.01;
    }
}

bool KzSoundMixer::VolumesChanged() const {
    if (profile == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> hold(channelLock);
    for (int g = 0; g < kGroupCount; ++g) {
        if (profile->settings[kGroupSettings[g]] != appliedSettings[g]) {
            return true;
        }
    }
    return false;
}

// Idle channels are marked as well. HandleEnd skips the callback for this reason and deletes the
// sounds whose keep is 0.
void KzSoundMixer::ReleaseAll() {
    std::lock_guard<std::mutex> hold(channelLock);
    for (KzSoundChannel& c : channels) {
        if (c.state != KzSoundChannel::State::Free) {
            End(c, KzSoundEnd::Released);
        }
    }
}

void KzSoundMixer::TakeEnded(std::vector<Ending>& out) {
    // The flag is cleared before the scan: an end marked in between is found now and leaves the
    // flag set, which costs one empty scan rather than a lost end.
    if (!endsPending.exchange(false, std::memory_order_acq_rel)) {
        return;
    }
    std::lock_guard<std::mutex> hold(channelLock);
    for (int i = 0; i < kChannelCount; ++i) {
        KzSoundChannel& c = channels[i];
        if (c.state == KzSoundChannel::State::Ended) {
            out.push_back(Ending{i, c.endReason});
            // Set to Idle before the callbacks run, so a callback can start the sound again and
            // HandleEnd can tell by IsActive that it did.
            c.state = KzSoundChannel::State::Idle;
            c.paused = false;
            Rewind(c);
        }
    }
}
