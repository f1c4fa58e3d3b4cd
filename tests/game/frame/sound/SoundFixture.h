// A sound manager on an on-demand sink, with a resource manager over a
// scratch install folder into which each test writes its sounds.
#pragma once

#include "game/frame/KzProfile.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/Sound.h"
#include "platform/audio/PlatAudio.h"
#include "platform/files/PlatFileSystem.h"
#include "tests/platform/TestFolder.h"
#include "tools/formats/TvxByteWriter.h"
#include "tools/sndc/TvxSoundWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// 16-bit PCM whose frame i is (left(i), right(i)).
inline TvxPcm Pcm16(int channels, int rate, int frames, const std::function<int16_t(int)>& left,
                    const std::function<int16_t(int)>& right = nullptr) {
    // A right function given with one channel is ignored, and stereo without one repeats the left
    // value: two stereo frames of f come out as f(0), f(0), f(1), f(1).
    TvxPcm pcm;
    pcm.channels = channels;
    pcm.bits = 16;
    pcm.rate = rate;
    TvxByteWriter w;
    for (int i = 0; i < frames; ++i) {
        w.I16(left(i));
        if (channels == 2) {
            w.I16(right ? right(i) : left(i));
        }
    }
    pcm.data = std::move(w.bytes);
    return pcm;
}

// Stereo 22050 Hz frames of one value.
inline TvxPcm Level(int frames, int16_t value) {
    return Pcm16(2, 22050, frames, [value](int) { return value; });
}

// Tests derived from this write a sound into the scratch folder, play it through mgr and read the
// result back with Render and Side. Audio comes only when a test asks for it, so timing depends on
// the ms requested and not on a real clock.
class SoundTest : public ::testing::Test {
protected:
    // The roots are set before the resource manager is built over files, and the global points at
    // it before the sound manager exists. This runs in the constructor, so everything is ready
    // before a derived test's SetUp.
    SoundTest() {
        files.SetInstallRoot(scratch / "install");
        files.SetUserRoot(scratch / "user");
        profile.SetDefaults();
        resources = std::make_unique<KzResourceMgr>(files, nullptr, nullptr);
        gKzResourceMgr = resources.get();
        mgr = std::make_unique<KzSoundMgr>(&audio, &profile);
    }
    // The sound manager goes first, while the resource manager and the global pointer to it are
    // still in place. The global is cleared at the end so that it does not outlast this test.
    ~SoundTest() override {
        mgr.reset();
        resources.reset();
        gKzResourceMgr = nullptr;
    }

    // The type's extension doubles as the folder name under install/DATA. A failed ASSERT returns
    // only from this helper: the failure is recorded, but the calling test goes on.
    void WriteBytes(int type, const std::string& file, const std::vector<uint8_t>& bytes) const {
        const std::string folder = scratch / ("install/DATA/" + std::string(KzResourceExtension(type)));
        ASSERT_TRUE(TvxWriteFile(folder + "/" + file, bytes));
    }
    void WriteSound(int32_t number, const TvxPcm& pcm) const {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(TvxWriteSound(pcm, bytes, error)) << error;
        char name[16];
        // Sound 42 becomes "000042.SND". Even the longest int32_t, eleven characters with its
        // sign, fits: with ".SND" and the terminator it takes exactly 16 bytes.
        std::snprintf(name, sizeof name, "%06d.SND", number);
        WriteBytes(kKzResSound, name, bytes);
    }
    void WriteSpeech(const std::string& name, const TvxPcm& pcm) const {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(TvxWriteSound(pcm, bytes, error)) << error;
        // Unlike WriteSound, the caller gives the whole file name, extension included.
        WriteBytes(kKzResSpeech, name, bytes);
    }

    // The next ms of output, as interleaved left and right samples.
    std::vector<int16_t> Render(int ms) { return audio.Render(ms); }
    // Frames of the output: the left or the right side of each.
    static std::vector<int16_t> Side(const std::vector<int16_t>& samples, int side, size_t from = 0,
                                     size_t count = SIZE_MAX) {
        // from and count are in frames, not samples. For {1, 2, 3, 4, 5, 6} with side 1, from 1
        // and count 1 the result is {4}; a from past the end gives an empty vector.
        std::vector<int16_t> out;
        for (size_t i = from; i < samples.size() / 2 && out.size() < count; ++i) {
            out.push_back(samples[i * 2 + side]);
        }
        return out;
    }

    // Members are destroyed in reverse order, so the folder outlives the file system and the
    // managers that work on it.
    ScratchFolder scratch;
    PlatFileSystem files;
    KzProfile profile{};
    PlatNullAudio audio;
    std::unique_ptr<KzResourceMgr> resources;
    std::unique_ptr<KzSoundMgr> mgr;
};
