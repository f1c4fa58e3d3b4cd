/*
 * Builds small WAVE files in memory and checks that the reader accepts or refuses them as it
 * should. An accepted file goes on through the sound writer, and the result is parsed with the
 * game's own header parser, so writer and parser are held to one format. Refused files differ from
 * a valid one in a chosen way and must leave a reason in the error text. The built-in sample
 * sounds go through the same parser.
 */
#include "game/frame/KzSoundFormat.h"
#include "tools/formats/TvxByteWriter.h"
#include "tools/sndc/TvxSoundWriter.h"

#include <gtest/gtest.h>

namespace {

// A WAVE file with a format chunk (tag, channels, rate, bits), an optional
// chunk before the data, and the data bytes.
std::vector<uint8_t> Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& data, bool extraChunk = false) {
    TvxByteWriter w;
    w.Bytes("RIFF", 4);
    // The size is not known yet and is patched at the end.
    w.U32(0);
    w.Bytes("WAVE", 4);
    w.Bytes("fmt ", 4);
    w.U32(16);
    w.U16(tag);
    w.U16(channels);
    w.U32(rate);
    // Bytes per second, then bytes per frame: stereo of 16 bits at 11025 gives 44100 and 4.
    w.U32(rate * channels * bits / 8);
    w.U16(static_cast<uint16_t>(channels * bits / 8));
    w.U16(bits);
    if (extraChunk) {
        w.Bytes("LIST", 4);
        w.U32(3); // odd: a pad byte follows
        w.Bytes("abc", 3);
        w.U8(0);
    }
    w.Bytes("data", 4);
    w.U32(static_cast<uint32_t>(data.size()));
    w.Bytes(data.data(), data.size());
    // The RIFF size leaves out its own field and the tag before it, hence the 8. Eight data bytes
    // with the extra chunk make a file of 64 bytes, and 56 is written.
    w.PatchU32(4, static_cast<uint32_t>(w.Size() - 8));
    return w.bytes;
}

TEST(TvxSoundWriter, AWaveFileBecomesASoundResourceOfTheSameFrames) {
    const std::vector<uint8_t> frames = {1, 2, 3, 4, 5, 6, 7, 8};
    // The extra chunk has an odd size, so the reader reaches the data only if it skips the pad
    // byte too.
    const std::vector<uint8_t> wav = Wav(1, 2, 11025, 16, frames, true);
    TvxPcm pcm;
    std::string error;
    ASSERT_TRUE(TvxReadWav(wav.data(), wav.size(), pcm, error)) << error;
    std::vector<uint8_t> sound;
    ASSERT_TRUE(TvxWriteSound(pcm, sound, error)) << error;
    KzSoundInfo info;
    ASSERT_TRUE(KzParseSoundHeader(sound.data(), sound.size(), sound.size(), info, error)) << error;
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.bits, 16);
    EXPECT_EQ(info.rate, 11025);
    // Eight bytes at 4 bytes a frame.
    EXPECT_EQ(info.frames, 2u);
    EXPECT_EQ(std::vector<uint8_t>(sound.begin() + kKzSoundHeaderSize, sound.end()), frames);
}

struct BadWav {
    const char* name;
    std::vector<uint8_t> bytes;
};

// Shortens a finished file without touching its chunk sizes, so they promise more than is there.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

class TvxReadWavRejects : public ::testing::TestWithParam<BadWav> {};

TEST_P(TvxReadWavRejects, WithAReason) {
    const std::vector<uint8_t>& bytes = GetParam().bytes;
    TvxPcm pcm;
    std::string error;
    EXPECT_FALSE(TvxReadWav(bytes.data(), bytes.size(), pcm, error));
    EXPECT_FALSE(error.empty());
}

// A header takes 44 bytes here, so the cut at 46 leaves two of the four data bytes, and the cut at
// 36 ends right behind the format chunk. HalfFrame has 3 bytes where a frame needs 4. The names
// become part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, TvxReadWavRejects,
                         ::testing::Values(BadWav{"Empty", {}},
                                           BadWav{"NotRiff", std::vector<uint8_t>(64, 'x')},
                                           BadWav{"Truncated", Cut(Wav(1, 1, 22050, 16, {1, 2, 3, 4}), 46)},
                                           BadWav{"NoData", Cut(Wav(1, 1, 22050, 16, {}), 36)},
                                           BadWav{"Float", Wav(3, 1, 22050, 32, {0, 0, 0, 0})},
                                           BadWav{"Rate44100", Wav(1, 1, 44100, 16, {0, 0})},
                                           BadWav{"TwentyFourBits", Wav(1, 1, 22050, 24, {0, 0, 0})},
                                           BadWav{"SixChannels", Wav(1, 6, 22050, 8, {0, 0, 0, 0, 0, 0})},
                                           BadWav{"HalfFrame", Wav(1, 2, 22050, 16, {0, 0, 0})}),
                         [](const ::testing::TestParamInfo<BadWav>& info) { return info.param.name; });

TEST(TvxSoundWriter, TheSampleSoundsAreWholeResources) {
    for (const TvxResourceItem& item : TvxSampleSounds()) {
        KzSoundInfo info;
        std::string error;
        EXPECT_TRUE(KzParseSoundHeader(item.bytes.data(), item.bytes.size(), item.bytes.size(), info, error))
            << item.number << item.name << ": " << error;
        // A header with no sound behind it could parse, so the length is checked separately.
        EXPECT_GT(info.frames, 0u);
    }
}

} // namespace
