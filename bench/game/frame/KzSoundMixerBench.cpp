// Mixing 96 channels for one second of output (22050 frames); the rate of
// iterations per second is the multiple of real time ("x_realtime").
#include "game/frame/KzSoundMixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Times the sound mixer with its channels all playing at once, from ready samples or from streams
// held in memory. MixCached serves three benchmarks, which differ in whether fades run and in
// whether the output is asked for through Pull or Mix. One iteration yields kSecond stereo frames
// in all cases, and Report relies on that to turn iterations into a multiple of real time.
// Channels are set up in one order: reserve, attach the sound, set loops, start; they are freed
// after the timed loop.
constexpr int kSecond = 22050;

// Gives interleaved stereo, two values per frame, the second being the first negated. The peak of
// 3000 is far below the 16-bit limit of 32767, so neither the cast nor the negation can overflow.
std::vector<int16_t> Tone(int frames, double frequency) {
    std::vector<int16_t> data(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(3000.0 * std::sin(2.0 * M_PI * frequency * i / kSecond));
        data[i * 2] = v;
        data[i * 2 + 1] = static_cast<int16_t>(-v);
    }
    return data;
}

void Report(benchmark::State& state) {
    // kIsRate divides the count by the elapsed time: 10 iterations in half a second show as 20.
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Every channel loops a sample of its own length; with fades, each channel's
// volume ramps all the time (the frame-by-frame path).
void MixCached(benchmark::State& state, bool fading, bool pulled) {
    KzSoundMixer mixer(nullptr);
    std::vector<std::unique_ptr<KzSoundSample>> samples;
    for (int i = 0; i < KzSoundMixer::kChannelCount; ++i) {
        // Lengths grow by 97 frames per channel, so the loop ends do not fall together. AddSample
        // is handed a raw pointer while the vector keeps ownership.
        samples.push_back(std::make_unique<KzSoundSample>(60000 + i, Tone(5000 + i * 97, 110.0 + i * 7)));
        const int c = mixer.Reserve(nullptr, i % KzSoundMixer::kGroupCount);
        mixer.AddSample(c, samples.back().get());
        mixer.SetLoops(c, -1);
        mixer.SetGains(c, 0.7f, 0.9f);
        mixer.Start(c, 0);
    }
    std::vector<int16_t> out(static_cast<size_t>(kSecond) * 2);
    bool up = false;
    for (auto _ : state) {
        if (fading) {
            // The target alternates between 1.0 and 0.2, so a new fade has a distance to cover;
            // repeating one target would leave nothing to ramp.
            up = !up;
            for (int c = 0; c < KzSoundMixer::kChannelCount; ++c) {
                mixer.FadeTo(c, up ? 1.0 : 0.2, kSecond, false);
            }
        }
        if (pulled) {
            for (int at = 0; at < kSecond; at += 1024) {
                // The offset is doubled because a frame is two values. 22050 frames make 21 pulls
                // of 1024 and a last one of 546.
                mixer.Pull(out.data() + at * 2, std::min(1024, kSecond - at));
            }
        } else {
            mixer.Mix(out.data(), kSecond);
        }
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
    // The samples are declared after the mixer and so destroyed before it; the channels must let
    // go of them first.
    for (int c = 0; c < KzSoundMixer::kChannelCount; ++c) {
        mixer.Free(c);
    }
}

void BM_MixNinetySixCachedChannels(benchmark::State& state) {
    MixCached(state, false, false);
}
void BM_MixNinetySixFadingChannels(benchmark::State& state) {
    MixCached(state, true, false);
}
void BM_PullNinetySixChannelsThroughTheMixerThread(benchmark::State& state) {
    MixCached(state, false, true);
}

// Every channel streams from memory; the loader refills the rings between
// pieces of 4096 frames.
void BM_MixNinetySixStreamedChannels(benchmark::State& state) {
    KzSoundMixer mixer(nullptr);
    for (int i = 0; i < KzSoundMixer::kChannelCount; ++i) {
        const std::vector<int16_t> tone = Tone(40000, 110.0 + i * 7);
        // The array deleter is needed because a shared_ptr to a plain uint8_t would otherwise use
        // delete on memory from new[].
        auto block = std::shared_ptr<uint8_t>(new uint8_t[kKzSoundHeaderSize + 80000],
                                              std::default_delete<uint8_t[]>());
        for (size_t s = 0; s < 40000; ++s) {
            // Takes the first value of each stereo frame and stores it low byte first: -2 becomes
            // 0xFFFE, written as FE then FF.
            const auto v = static_cast<uint16_t>(tone[s * 2]);
            block.get()[kKzSoundHeaderSize + s * 2] = static_cast<uint8_t>(v & 0xFF);
            block.get()[kKzSoundHeaderSize + s * 2 + 1] = static_cast<uint8_t>(v >> 8);
        }
        KzSoundStream::Part part;
        part.block = block;
        part.info.channels = 1;
        part.info.bits = 16;
        part.info.rate = 11025;
        part.info.frames = 40000;
        auto stream = std::make_shared<KzSoundStream>();
        stream->AddPart(std::move(part));
        const int c = mixer.Reserve(nullptr, 1);
        mixer.SetStream(c, stream);
        mixer.SetLoops(c, -1);
        mixer.Start(c, 0);
    }
    std::vector<int16_t> out(static_cast<size_t>(kSecond) * 2);
    for (auto _ : state) {
        for (int at = 0; at < kSecond; at += 4096) {
            // Stands inside the timed loop, so waiting for the loader counts in the result. It
            // runs six times per iteration: five pieces of 4096 frames and one of 1570.
            mixer.SettleLoader();
            mixer.Mix(out.data() + at * 2, std::min(4096, kSecond - at));
        }
        benchmark::DoNotOptimize(out.data());
    }
    Report(state);
    for (int c = 0; c < KzSoundMixer::kChannelCount; ++c) {
        mixer.Free(c);
    }
}

} // namespace

// UseRealTime bases the rate on wall-clock time; by default it would rest on the CPU time of the
// benchmark's own thread.
BENCHMARK(BM_MixNinetySixCachedChannels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixNinetySixFadingChannels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PullNinetySixChannelsThroughTheMixerThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixNinetySixStreamedChannels)->Unit(benchmark::kMillisecond)->UseRealTime();
