/*
 * Checks the 16-byte header of a sound and turns its PCM frames into 22050 Hz, 16-bit stereo. The
 * header check fills a KzSoundInfo, and a KzSoundConverter built from that info then converts the
 * frames in one go or piece by piece. The converter remembers the last frame between calls, so
 * pieces must come in order.
 */
#include "KzSoundFormat.h"

#include "KzByteReader.h"

bool KzParseSoundHeader(const uint8_t* data, size_t size, uint64_t resourceSize, KzSoundInfo& out,
                        std::string& error) {
    if (!KzCheckMagic(data, size, kKzSoundHeaderSize, kKzSoundMagic, "sound", error)) {
        return false;
    }
    KzByteReader r(data + 4, kKzSoundHeaderSize - 4);
    const uint16_t version = r.U16();
    const uint8_t channels = r.U8();
    const uint8_t bits = r.U8();
    const uint32_t rate = r.U32();
    const uint32_t frames = r.U32();
    if (version != kKzSoundVersion) {
        error = "unknown sound version " + std::to_string(version);
        return false;
    }
    if (channels != 1 && channels != 2) {
        error = "a sound has 1 or 2 channels, not " + std::to_string(channels);
        return false;
    }
    if (bits != 8 && bits != 16) {
        error = "a sound has 8 or 16 bits, not " + std::to_string(bits);
        return false;
    }
    if (rate != 11025 && rate != 22050) {
        error = "a sound plays at 11025 or 22050 Hz, not " + std::to_string(rate);
        return false;
    }
    if (frames > kKzSoundMaxFrames) {
        error = "sound longer than an hour";
        return false;
    }
    KzSoundInfo info;
    info.channels = channels;
    info.bits = bits;
    info.rate = static_cast<int>(rate);
    info.frames = frames;
    // The size must match exactly, so later reads of frames * FrameBytes() stay inside the
    // resource: 100 mono frames of 16 bits need 16 + 200 = 216 bytes.
    if (resourceSize != kKzSoundHeaderSize + info.DataBytes()) {
        error = "sound of " + std::to_string(resourceSize) + " bytes where its header asks for " +
                std::to_string(kKzSoundHeaderSize + info.DataBytes());
        return false;
    }
    // Written after the last check, so a failed call leaves out as it was.
    out = info;
    return true;
}

size_t KzSoundConverter::Convert(const uint8_t* src, size_t frames, int16_t* out) {
    const size_t step = info.FrameBytes();
    int16_t* o = out;
    for (size_t i = 0; i < frames; ++i, src += step) {
        int32_t left = 0;
        int32_t right = 0;
        if (info.bits == 8) {
            // Unsigned 8-bit samples centre on 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            left = (static_cast<int32_t>(src[0]) - 128) * 256;
            right = info.channels == 2 ? (static_cast<int32_t>(src[1]) - 128) * 256 : left;
        } else {
            left = static_cast<int16_t>(static_cast<uint16_t>(src[0] | (src[1] << 8)));
            right = info.channels == 2 ? static_cast<int16_t>(static_cast<uint16_t>(src[2] | (src[3] << 8)))
                                       : left;
        }
        // From 11025 Hz, a frame of 200 after one of 100 gives 150 and then 200. The previous
        // values outlive the call, so the midpoint is right across pieces too.
        if (info.rate != kKzSoundRate) {
            if (!started) {
                previousLeft = left;
                previousRight = right;
            }
            *o++ = static_cast<int16_t>((previousLeft + left) / 2);
            *o++ = static_cast<int16_t>((previousRight + right) / 2);
        }
        *o++ = static_cast<int16_t>(left);
        *o++ = static_cast<int16_t>(right);
        previousLeft = left;
        previousRight = right;
        started = true;
    }
    // o counts single samples, two to a stereo frame.
    return static_cast<size_t>(o - out) / 2;
}
