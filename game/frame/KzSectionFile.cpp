/*
 * Builds and opens the framing around tagged sections for the encode and decode templates. When
 * writing, each section is begun with an empty length that is filled in at its end, and the
 * finished body goes behind an 18-byte header. When reading, the header and check word are
 * verified before sections are handed out one at a time.
 */
#include "game/frame/KzSectionFile.h"

#include "game/frame/KzCrc32.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kMagic[4] = {'K', 'Z', '5', 'P'};
constexpr uint8_t kVersion[6] = {'1', '.', '0', '0', '0', ' '};
constexpr size_t kHeaderSize = 4 + 6 + 4 + 4;

} // namespace

// The first character is the lowest byte, so "GSTB" gives 0x42545347; text needs at least four
// characters.
uint32_t KzSectionTag(const char* text) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

std::string KzSectionTagText(uint32_t tag) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>(tag >> (8 * i));
        // One unprintable byte, a space included, turns the whole tag into hex.
        if (c < 33 || c > 126) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08x", tag);
            return hex;
        }
        text += c;
    }
    return text;
}

std::vector<uint8_t> KzFrameSections(const KzByteWriter& body) {
    KzByteWriter file;
    file.Bytes(kMagic, sizeof kMagic);
    file.Bytes(kVersion, sizeof kVersion);
    file.U32(static_cast<uint32_t>(body.Size()));
    file.U32(KzCrc32(body.Data().data(), body.Size()));
    file.Bytes(body.Data().data(), body.Size());
    return std::move(file.Data());
}

bool KzOpenSections(const uint8_t* data, size_t size, const char* what, const uint8_t*& body,
                    size_t& bodySize, std::string& error) {
    if (!KzCheckMagic(data, size, kHeaderSize, kMagic, what, error)) {
        return false;
    }
    if (std::memcmp(data + 4, kVersion, sizeof kVersion) != 0) {
        error = std::string(what) + " of another version";
        return false;
    }
    KzByteReader header(data + 10, 8);
    const uint32_t length = header.U32();
    const uint32_t crc = header.U32();
    // Relies on KzCheckMagic having refused anything shorter than the header, or the subtraction
    // would wrap. Extra bytes at the end are refused too.
    if (length != size - kHeaderSize) {
        error = std::string(what) + ": length does not match the header";
        return false;
    }
    if (KzCrc32(data + kHeaderSize, length) != crc) {
        error = std::string(what) + " is damaged (check word)";
        return false;
    }
    // Points into the caller's data, which must outlive the body.
    body = data + kHeaderSize;
    bodySize = length;
    return true;
}

size_t KzBeginSection(KzByteWriter& body, const char* tag) {
    body.U32(KzSectionTag(tag));
    const size_t at = body.Size();
    body.U32(0);
    return at;
}

// With at = 4 and a body of 20 bytes, the length is 20 - 4 - 4 = 12, without the length word
// itself.
void KzEndSection(KzByteWriter& body, size_t at) {
    body.PatchU32(at, static_cast<uint32_t>(body.Size() - at - 4));
}

bool KzTakeSection(KzByteReader& in, const uint8_t* body, uint32_t& tag, KzByteReader& part,
                   std::string& error) {
    tag = in.U32();
    const uint32_t length = in.U32();
    if (!in.Ok() || !in.Has(length)) {
        error = "a section is cut short";
        return false;
    }
    // The window is made before Skip moves the position; body must be the start of the bytes that
    // in reads.
    part = KzByteReader(body + in.Position(), length);
    in.Skip(length);
    return true;
}
