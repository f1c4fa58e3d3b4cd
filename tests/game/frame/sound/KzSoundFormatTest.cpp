/*
 * Checks the parsing of sound resources and their conversion to interleaved 16-bit stereo at 22050
 * Hz. Good resources come from the sound writer, are parsed and then run through one converter in
 * pieces; broken ones are put together by hand. Both sets are parameter tables, and the name in
 * each row becomes part of the test's name.
 */
#include "game/frame/KzSoundFormat.h"
#include "tools/formats/TvxByteWriter.h"
#include "tools/sndc/TvxSoundWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> Resource(const TvxPcm& pcm) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(TvxWriteSound(pcm, bytes, error)) << error;
    return bytes;
}

// Converts a whole resource, in pieces of `piece` source frames.
std::vector<int16_t> Convert(const std::vector<uint8_t>& bytes, size_t piece) {
    KzSoundInfo info;
    std::string error;
    EXPECT_TRUE(KzParseSoundHeader(bytes.data(), bytes.size(), bytes.size(), info, error)) << error;
    // Two samples for each output frame; a source at 11025 Hz gives twice as many output frames as
    // it has itself.
    std::vector<int16_t> out(info.OutputFrames() * 2);
    // One converter serves all pieces, because the midpoint at 11025 Hz needs the last frame of
    // the piece before.
    KzSoundConverter converter(info);
    size_t made = 0;
    // piece must be at least 1, or the position would not advance. With 3 frames and a piece of 2,
    // n is 2 and then 1.
    for (uint32_t at = 0; at < info.frames; at += static_cast<uint32_t>(piece)) {
        const size_t n = std::min<size_t>(piece, info.frames - at);
        made += converter.Convert(bytes.data() + kKzSoundHeaderSize + at * info.FrameBytes(), n,
                                  out.data() + made * 2);
    }
    EXPECT_EQ(made, info.OutputFrames());
    return out;
}

TvxPcm Raw(int channels, int bits, int rate, std::vector<uint8_t> data) {
    TvxPcm pcm;
    pcm.channels = channels;
    pcm.bits = bits;
    pcm.rate = rate;
    pcm.data = std::move(data);
    return pcm;
}

struct ConversionCase {
    const char* name;
    TvxPcm pcm;
    std::vector<int16_t> expected; // interleaved stereo at 22050 Hz
};

class KzSoundConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(KzSoundConversion, GivesStereoSixteenBitFramesAtTheMixerRate) {
    const ConversionCase& c = GetParam();
    const std::vector<uint8_t> bytes = Resource(c.pcm);
    EXPECT_EQ(Convert(bytes, 1000), c.expected);
    // Streaming converts in small pieces; the result is the same.
    EXPECT_EQ(Convert(bytes, 1), c.expected);
}

// Samples of 16 bits are little endian: 0x34, 0x12 is 0x1234. An 8-bit sample v is unsigned with
// 128 as silence and becomes (v - 128) * 256, so 255 gives 32512 and 0 gives -32768. Mono goes to
// both sides. At 11025 Hz the first frame has none before it and is given twice: 100, 200, 0 turns
// into 100, 100, 150, 200, 100, 0 on each side.
INSTANTIATE_TEST_SUITE_P(
    Forms, KzSoundConversion,
    ::testing::Values(
        ConversionCase{"Stereo16At22050",
                       Raw(2, 16, 22050, {0x10, 0x00, 0xF0, 0xFF, 0x00, 0x80, 0xFF, 0x7F}),
                       {16, -16, -32768, 32767}},
        ConversionCase{
            "Mono16At22050", Raw(1, 16, 22050, {0x34, 0x12, 0xCC, 0xED}), {0x1234, 0x1234, -0x1234, -0x1234}},
        ConversionCase{"Mono8At22050", Raw(1, 8, 22050, {128, 255, 0}), {0, 0, 32512, 32512, -32768, -32768}},
        ConversionCase{"Stereo8At22050", Raw(2, 8, 22050, {129, 127}), {256, -256}},
        // The lower rate doubles each frame: the midpoint from the previous
        // frame, then the frame.
        ConversionCase{"Mono16At11025",
                       Raw(1, 16, 11025, {0x64, 0x00, 0xC8, 0x00, 0x00, 0x00}),
                       {100, 100, 100, 100, 150, 150, 200, 200, 100, 100, 0, 0}},
        ConversionCase{"Stereo8At11025",
                       Raw(2, 8, 11025, {130, 126, 134, 122}),
                       {512, -512, 512, -512, 1024, -1024, 1536, -1536}}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

struct BadCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

// The data size is given apart from the frame count, so that a case can make the two disagree.
std::vector<uint8_t> Header(uint16_t version, uint8_t channels, uint8_t bits, uint32_t rate, uint32_t frames,
                            size_t dataBytes) {
    TvxByteWriter w;
    w.Bytes(kKzSoundMagic, 4);
    w.U16(version);
    w.U8(channels);
    w.U8(bits);
    w.U32(rate);
    w.U32(frames);
    w.bytes.resize(w.bytes.size() + dataBytes, 0);
    return w.bytes;
}

class KzSoundHeaderRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(KzSoundHeaderRejects, ABrokenResourceWithAReason) {
    const std::vector<uint8_t>& bytes = GetParam().bytes;
    KzSoundInfo info;
    // A marker value: a rejected header must leave the caller's frame count as it was.
    info.frames = 77;
    std::string error;
    EXPECT_FALSE(KzParseSoundHeader(bytes.data(), bytes.size(), bytes.size(), info, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(info.frames, 77u);
}

std::vector<uint8_t> Garbage() {
    std::vector<uint8_t> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    return bytes;
}

// Where the form is wrong the data size still fits it, so the size cannot be the reason: three
// 16-bit channels take 6 bytes a frame, 12 for 2 frames. Four stereo 16-bit frames need 16 bytes,
// so 15 and 17 both fail. 0x40000001 frames of 4 bytes make 0x100000004, which wraps to 4 in 32
// bits, just the amount of data present.
INSTANTIATE_TEST_SUITE_P(
    Cases, KzSoundHeaderRejects,
    ::testing::Values(BadCase{"Empty", {}}, BadCase{"ShortHeader", {'K', 'Z', 'S', 'N', 1, 0, 1, 16}},
                      BadCase{"Garbage", Garbage()}, BadCase{"Version2", Header(2, 1, 16, 22050, 2, 4)},
                      BadCase{"ThreeChannels", Header(1, 3, 16, 22050, 2, 12)},
                      BadCase{"NoChannels", Header(1, 0, 16, 22050, 0, 0)},
                      BadCase{"TwelveBits", Header(1, 1, 12, 22050, 2, 3)},
                      BadCase{"Rate44100", Header(1, 1, 16, 44100, 2, 4)},
                      BadCase{"TruncatedData", Header(1, 2, 16, 22050, 4, 15)},
                      BadCase{"Oversized", Header(1, 2, 16, 22050, 4, 17)},
                      BadCase{"FramesPastAnHour", Header(1, 1, 8, 22050, kKzSoundMaxFrames + 1, 0)},
                      BadCase{"FrameCountWrapsTheSize", Header(1, 2, 16, 22050, 0x40000001u, 4)}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

TEST(KzSoundHeader, ReadsTheForm) {
    const std::vector<uint8_t> bytes = Header(1, 2, 8, 11025, 3, 6);
    KzSoundInfo info;
    std::string error;
    ASSERT_TRUE(KzParseSoundHeader(bytes.data(), bytes.size(), bytes.size(), info, error)) << error;
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.bits, 8);
    EXPECT_EQ(info.rate, 11025);
    EXPECT_EQ(info.frames, 3u);
    // The 6 data bytes are 3 frames of two 8-bit samples, and the lower rate doubles them to 6
    // output frames.
    EXPECT_EQ(info.OutputFrames(), 6u);
}

} // namespace
