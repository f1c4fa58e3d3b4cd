#include "game/frame/KzSectionFile.h"

#include "game/frame/KzCrc32.h"

#include <cstring>

namespace {

constexpr uint8_t kMagic[4] = {'K', 'Z', '5', 'P'};
constexpr uint8_t kVersion[6] = {'1', '.', '0', '0', '0', ' '};
constexpr size_t kHeaderSize = 4 + 6 + 4 + 4;

uint32_t iTag(const char* text) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

} // namespace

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
    if (length != size - kHeaderSize) {
        error = std::string(what) + ": length does not match the header";
        return false;
    }
    if (KzCrc32(data + kHeaderSize, length) != crc) {
        error = std::string(what) + " is damaged (check word)";
        return false;
    }
    body = data + kHeaderSize;
    bodySize = length;
    return true;
}

size_t KzBeginSection(KzByteWriter& body, const char* tag) {
    body.U32(iTag(tag));
    const size_t at = body.Size();
    body.U32(0);
    return at;
}

void KzEndSection(KzByteWriter& body, size_t at) {
    body.PatchU32(at, static_cast<uint32_t>(body.Size() - at - 4));
}

bool KzNextSection(KzByteReader& in, const uint8_t* body, const char* tag, KzByteReader& part,
                   std::string& error) {
    const uint32_t found = in.U32();
    const uint32_t length = in.U32();
    if (!in.Ok() || found != iTag(tag) || !in.Has(length)) {
        error = std::string("section ") + tag + " missing or cut short";
        return false;
    }
    part = KzByteReader(body + in.Position(), length);
    in.Skip(length);
    return true;
}
