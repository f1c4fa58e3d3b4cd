// The packets of the session carrier (docs/formats/session-carrier.md):
// their kinds, their head, and a writer and a reader of their fields.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace PlatCarrierWire {

constexpr uint8_t kMagic[4] = {'T', 'V', 'X', 'C'};
constexpr uint16_t kVersion = 1;
constexpr size_t kNameMax = 63;

enum Packet : uint8_t {
    kEnumRequest = 1,
    kEnumReply = 2,
    kHello = 3,
    kWelcome = 4,
    kRefuse = 5,
    kName = 6,
    kPlayerAdded = 7,
    kPlayerRemoved = 8,
    kGame = 9,
};
enum Refusal : uint8_t { kRefuseWrongGame = 1, kRefuseFull = 2 };

class Writer {
public:
    // A packet of the transport's connections: its kind comes first.
    explicit Writer(uint8_t kind) { bytes.push_back(kind); }
    // A datagram of its own (a lookup's): the head comes first.
    Writer() = default;
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { Le(v, 2); }
    void U32(uint32_t v) { Le(v, 4); }
    void Raw(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void Name(const std::string& name) {
        const size_t n = std::min(name.size(), kNameMax);
        U8(static_cast<uint8_t>(n));
        Raw(name.data(), n);
    }
    void Head() {
        Raw(kMagic, 4);
        U16(kVersion);
    }
    std::vector<uint8_t> bytes;

private:
    void Le(uint32_t v, int n) {
        for (int i = 0; i < n; ++i) {
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }
};

// Reads a packet field by field; any read past the end sets ok false and
// yields zeros, so a short packet is simply refused at the end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : at(data), left(size) {}
    uint8_t U8() { return static_cast<uint8_t>(Le(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Le(2)); }
    uint32_t U32() { return Le(4); }
    bool Raw(void* out, size_t size) {
        if (!ok || left < size) {
            ok = false;
            return false;
        }
        std::memcpy(out, at, size);
        at += size;
        left -= size;
        return true;
    }
    std::string Name() {
        const size_t n = U8();
        if (!ok || n > kNameMax || left < n) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(at), n);
        at += n;
        left -= n;
        // A name stops at its first zero, as the game reads it.
        s.resize(std::strlen(s.c_str()));
        return s;
    }
    bool Head() {
        uint8_t magic[4] = {};
        return Raw(magic, 4) && std::memcmp(magic, kMagic, 4) == 0 && U16() == kVersion;
    }
    const uint8_t* Rest() const { return at; }
    size_t Left() const { return left; }
    bool ok = true;

private:
    uint32_t Le(int n) {
        if (!ok || left < static_cast<size_t>(n)) {
            ok = false;
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            v |= static_cast<uint32_t>(at[i]) << (8 * i);
        }
        at += n;
        left -= static_cast<size_t>(n);
        return v;
    }
    const uint8_t* at;
    size_t left;
};

} // namespace PlatCarrierWire
