/*
 * Runs the main-thread side of sound: loads and caches samples, queues samples or streams on mixer
 * channels, places positional sounds and acts on sounds that ended. The output pulls mixed frames
 * from the mixer, which marks ended channels; Service later collects those marks, runs the
 * callbacks and deletes sounds that are not kept. A channel's sound pointer and generation number
 * together tell whether a sound is still there after a callback has run. Sounds must go before the
 * cached samples, because channels hold plain pointers to samples.
 */
#include "KzSoundMgr.h"

#include "KzExceptions.h"
#include "KzFile.h"
#include "KzGame.h"
#include "KzResourceMgr.h"
#include "KzResourceNames.h"
#include "Sound.h"

#include "platform/audio/PlatAudio.h"

#include <algorithm>
#include <chrono>
#include <thread>

KzSoundMgr* gKzSoundMgr = nullptr;

namespace {

// How long the main thread lets the output run between services while it waits.
constexpr int kWaitStepMs = 20;

KzResourceMgr& iResources(const std::string& path) {
    if (gKzResourceMgr == nullptr) {
        throw Kz::ResNotFound(path.c_str());
    }
    return *gKzResourceMgr;
}

// resourceSize is separate from size because a streamed sound has just its header in memory here,
// while the check needs the length of the whole resource.
KzSoundInfo iCheckedInfo(const uint8_t* data, size_t size, uint64_t resourceSize, const std::string& path) {
    KzSoundInfo info;
    std::string error;
    if (!KzParseSoundHeader(data, size, resourceSize, info, error)) {
        KzFatal("Bad sound resource", (path + ": " + error).c_str());
    }
    return info;
}

void iWaitDone(void*, KzCallbackArg argument) {
    *reinterpret_cast<bool*>(argument) = true;
}

} // namespace

KzSoundMgr::KzSoundMgr(PlatAudioOutput* audio, const KzProfile* profile) : mixer(profile), output(audio) {
    gKzSoundMgr = this;
    const auto pull = [this](int16_t* samples, int frames) { mixer.Pull(samples, frames); };
    if (output == nullptr || !output->Start(pull)) {
        ownSink = std::make_unique<PlatNullAudio>();
        output = ownSink.get();
        output->Start(pull);
    }
    // A given output that is itself a PlatNullAudio also counts as on demand and has to be driven
    // by Render.
    onDemand = dynamic_cast<PlatNullAudio*>(output);
}

KzSoundMgr::~KzSoundMgr() {
    output->Stop();
    for (int i = 0; i < KzSoundMixer::kChannelCount; ++i) {
        delete mixer.Channel(i).sound;
    }
    // Deleting a sample unlinks it from the cache, so First() moves on until the list is empty.
    while (cache.First() != nullptr) {
        delete static_cast<KzSoundSample*>(cache.First());
    }
    if (gKzSoundMgr == this) {
        gKzSoundMgr = nullptr;
    }
}

void KzSoundMgr::FadeAll(double level, int32_t ms) {
    mixer.FadeAll(level, KzSoundMixer::FramesOf(ms));
}

void KzSoundMgr::FadeChannel(int32_t channel, int32_t, double level, int32_t ms) {
    if (channel == KzSoundMixer::kGroupEffects || channel == KzSoundMixer::kGroupMusic) {
        mixer.FadeGroup(channel, level, KzSoundMixer::FramesOf(ms));
    }
}

// Deletes nothing itself: a playing sound goes in HandleEnd once its end is collected, an idle one
// in the last loop of Service.
void KzSoundMgr::Release(Sound* sound) {
    if (sound == nullptr) {
        return;
    }
    KzSoundChannel& c = sound->Channel();
    c.keep = 0;
    c.released = true;
}

KzSoundSample* KzSoundMgr::GetSample(int32_t number) {
    for (KzListNode* node = cache.First(); node != nullptr; node = node->Next()) {
        auto* sample = static_cast<KzSoundSample*>(node);
        if (sample->Number() == number) {
            cache.Touch(sample);
            return sample;
        }
    }
    const std::string path = KzResourceLoosePath(kKzResSound, number);
    int32_t size = 0;
    const std::unique_ptr<const uint8_t, KzResourceBlockFree> block(static_cast<const uint8_t*>(
        iResources(path).Load(kKzResSound, number, &size, {kKzSoundMaxSize, "Bad sound resource"})));
    const size_t length = static_cast<size_t>(std::max(size, 0));
    const KzSoundInfo info = iCheckedInfo(block.get(), length, length, path);
    // Two samples per output frame: 1000 frames at 11025 Hz become 2000 stereo frames, which are
    // 4000 samples or 8000 bytes in the cache.
    std::vector<int16_t> frames(info.OutputFrames() * 2);
    KzSoundConverter(info).Convert(block.get() + kKzSoundHeaderSize, info.frames, frames.data());
    auto* sample = new KzSoundSample(number, std::move(frames));
    cache.Append(sample);
    // The oldest samples that nobody plays go first; the new one stays.
    for (KzListNode* node = cache.First(); node != nullptr && cache.OverBudget();) {
        auto* old = static_cast<KzSoundSample*>(node);
        // Steps on before the delete, which unlinks the old node.
        node = node->Next();
        // The new sample has no users until AddSample, so it needs its own exemption. The cache
        // can stay over budget when the other samples are in use.
        if (old != sample && old->users == 0) {
            delete old;
        }
    }
    return sample;
}

void KzSoundMgr::AddToPlayList(Sound& sound, int32_t number, bool streamed) {
    if (!streamed) {
        mixer.AddSample(sound.ChannelIndex(), GetSample(number));
        return;
    }
    const std::string path = KzResourceLoosePath(kKzResSound, number);
    KzSoundStream::Part part;
    part.file.reset(iResources(path).Open(kKzResSound, number));
    if (!part.file) {
        throw Kz::ResNotFound(path.c_str());
    }
    uint8_t header[kKzSoundHeaderSize] = {};
    const int32_t length = part.file->Length();
    const size_t got = std::min<size_t>(kKzSoundHeaderSize, static_cast<size_t>(std::max(length, 0)));
    if (part.file->Read(static_cast<int32_t>(got), header) != 0) {
        KzFatal("Error reading resource", path.c_str());
    }
    part.info = iCheckedInfo(header, got, static_cast<uint64_t>(std::max(length, 0)), path);
    AddStreamPart(sound, std::move(part));
}

void KzSoundMgr::AddSpeech(Sound& sound, const char* name) {
    std::string lower = name != nullptr ? name : "";
    KzResourceNormaliseName(lower);
    // Used for error texts; the lookup itself gets the name as passed.
    const std::string path = KzResourceLoosePathNamed(kKzResSpeech, lower);
    int32_t size = 0;
    KzSoundStream::Part part;
    part.block.reset(static_cast<const uint8_t*>(iResources(path).LoadNamed(
                         kKzResSpeech, name, &size, {kKzSoundMaxSize, "Bad sound resource"})),
                     KzResourceBlockFree{});
    const size_t length = static_cast<size_t>(std::max(size, 0));
    part.info = iCheckedInfo(part.block.get(), length, length, path);
    AddStreamPart(sound, std::move(part));
}

void KzSoundMgr::AddStreamPart(Sound& sound, KzSoundStream::Part part) {
    const KzSoundChannel& c = mixer.Channel(sound.ChannelIndex());
    std::shared_ptr<KzSoundStream> stream = c.stream;
    if (!stream) {
        stream = std::make_shared<KzSoundStream>();
        // The stream is registered while still empty, so the loader may mark it finished; AddPart
        // clears that mark.
        mixer.SetStream(sound.ChannelIndex(), stream);
    }
    stream->AddPart(std::move(part));
}

void KzSoundMgr::PositionGains(const KzVector& at, const KzMatrix& turn, const KzVector& point, float& left,
                               float& right) {
    const KzVector offset = point.Subtract(at);
    const double distance = offset.Length();
    if (distance >= kHearingRadius) {
        left = right = 0.0f;
        return;
    }
    const double level = 1.0 - distance / kHearingRadius;
    // At distance 0 there is no direction, so pan is 0 and both gains are 1. The clamp keeps
    // rounding from making a gain negative. A point 15 straight to the right gives level 0.5 and
    // pan 1, so left is 0 and right is 0.5.
    const double pan = distance > 0.0 ? std::clamp(turn.Transform(offset).x / distance, -1.0, 1.0) : 0.0;
    left = static_cast<float>(level * std::min(1.0, 1.0 - pan));
    right = static_cast<float>(level * std::min(1.0, 1.0 + pan));
}

void KzSoundMgr::SetListenerMatrix(const KzVector& position, const KzMatrix& turn) {
    listener = position;
    orientation = turn;
    UpdatePositions();
}

void KzSoundMgr::UpdatePositions() {
    for (int i = 0; i < KzSoundMixer::kChannelCount; ++i) {
        KzSoundChannel& c = mixer.Channel(i);
        if (c.sound == nullptr || !c.positional) {
            continue;
        }
        if (c.followedPosition != nullptr) {
            // The followed position is read through a pointer at each update, so it must outlive
            // the sound, or DeleteSoundsFollowing must come first.
            c.position = *c.followedPosition;
        }
        float left = 0.0f;
        float right = 0.0f;
        PositionGains(listener, orientation, c.position, left, right);
        mixer.SetGains(i, left, right);
    }
}

// Sounds that follow nothing have a null followed pointer and would match a null object, hence the
// early return.
void KzSoundMgr::DeleteSoundsFollowing(const void* object) {
    if (object == nullptr) {
        return;
    }
    for (int i = 0; i < KzSoundMixer::kChannelCount; ++i) {
        const KzSoundChannel& c = mixer.Channel(i);
        if (c.sound != nullptr && c.followed == object) {
            delete c.sound;
        }
    }
}

int32_t KzSoundMgr::SoundCount() const {
    int32_t count = 0;
    for (int i = 0; i < KzSoundMixer::kChannelCount; ++i) {
        count += mixer.Channel(i).sound != nullptr ? 1 : 0;
    }
    return count;
}

void KzSoundMgr::HandleEnd(const KzSoundMixer::Ending& ending) {
    KzSoundChannel& c = mixer.Channel(ending.index);
    Sound* sound = c.sound;
    if (sound == nullptr) {
        return;
    }
    // Reserve raises the generation, so a new sound at the same address in the same channel is
    // still told apart from this one.
    const uint32_t generation = c.generation;
    c.ending = true;
    // An end marked by ReleaseAll skips the callback, but a sound that is not kept is still
    // deleted below.
    if (ending.reason != KzSoundEnd::Released) {
        sound->Call(sound);
    }
    // The callback may have deleted the sound (and a new one may hold the
    // channel now) or started it again.
    if (c.generation != generation || c.sound != sound) {
        return;
    }
    c.ending = false;
    // The callback may have restarted the sound; it is then waiting or playing and stays.
    if (c.keep == 0 && !mixer.IsActive(ending.index)) {
        delete sound;
    }
}

void KzSoundMgr::Service() {
    if (mixer.VolumesChanged()) {
        mixer.RefreshVolumes();
    }
    UpdatePositions();
    // TakeEnded sets the ended channels to Idle before the first callback runs. The list is local,
    // so a callback that waits for another sound can enter Service again.
    std::vector<KzSoundMixer::Ending> ended;
    mixer.TakeEnded(ended);
    for (const KzSoundMixer::Ending& ending : ended) {
        HandleEnd(ending);
    }
    for (int i = 0; i < KzSoundMixer::kChannelCount; ++i) {
        const KzSoundChannel& c = mixer.Channel(i);
        if (c.sound != nullptr && c.released && mixer.StateOf(i) == KzSoundChannel::State::Idle) {
            delete c.sound;
        }
    }
}

void KzSoundMgr::LetTimePass() {
    if (onDemand != nullptr) {
        // The output is not moved on by a device here, so without this render the awaited sound
        // would not advance.
        onDemand->Render(kWaitStepMs);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int32_t KzSoundMgr::WaitForSound(Sound* sound) {
    if (sound == nullptr) {
        return 0;
    }
    const int index = sound->ChannelIndex();
    KzSoundChannel& c = mixer.Channel(index);
    // An end not yet collected counts as busy, so the wait still sees it through. A paused sound
    // does not, since it would hold up the wait for as long as it stays paused.
    const auto busy = [&] {
        const KzSoundChannel::State state = mixer.StateOf(index);
        return state == KzSoundChannel::State::Ended ||
               ((state == KzSoundChannel::State::Waiting || state == KzSoundChannel::State::Playing) &&
                !c.paused);
    };
    if (c.sound != sound || !busy()) {
        return 0;
    }
    const uint32_t generation = c.generation;
    const KzCallbackFn function = sound->Function();
    const KzCallbackArg argument = sound->Argument();
    bool done = false;
    // done lives on this stack frame, so the old record must be put back before returning while
    // the sound is still there. The caller's own callback does not run for an end that falls
    // within the wait.
    sound->Set(iWaitDone, reinterpret_cast<KzCallbackArg>(&done));
    const auto there = [&] { return c.generation == generation && c.sound == sound; };
    for (;;) {
        Service();
        if (done || !there() || !busy()) {
            break;
        }
        LetTimePass();
    }
    if (there()) {
        sound->Set(function, argument);
    }
    return 1;
}

void KzCreateSoundMgr(KzGame& game) {
    gKzSoundMgr = new KzSoundMgr(game.Platform().audio, &game.profile);
}

void KzDestroySoundMgr(KzGame&) {
    delete gKzSoundMgr;
}

void KzSoundService(KzGame& game) {
    if (gKzSoundMgr == nullptr) {
        return;
    }
    if (PlatNullAudio* sink = gKzSoundMgr->OnDemandSink()) {
        // The frame's output is mixed with the volumes the profile has now.
        KzSoundMixer& mixer = gKzSoundMgr->Mixer();
        if (mixer.VolumesChanged()) {
            mixer.RefreshVolumes();
        }
        // Rendering comes before Service, so sounds that end within this frame's output are
        // handled in the same frame.
        sink->Render(game.frameTime);
    }
    gKzSoundMgr->Service();
}
