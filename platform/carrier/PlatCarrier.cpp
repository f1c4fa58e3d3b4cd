/*
 * Packs and unpacks compound addresses, and stands in for a session carrier using plain lists in
 * memory. A test fills the sessions, players and queued messages; the enumeration calls and
 * Receive hand them out, while Open, Send and Close record what they were given. Setting result
 * makes the connection, session and player calls fail before they change anything.
 * GetPlayerAddress ties the two halves together, since it builds its answer with the address
 * builder.
 */
#include "platform/carrier/PlatCarrier.h"

#include <algorithm>
#include <cstring>

namespace {

// Lays out the first three fields lowest byte first but d highest byte first, whatever the byte
// order of the machine. For the TCP/IP provider, 0x36E95EE0 becomes E0 5E E9 36, 0x8577 becomes 77
// 85, and d starts 96 0C.
constexpr PlatGuid iGuid(uint32_t a, uint16_t b, uint16_t c, uint64_t d) {
    PlatGuid g;
    for (int i = 0; i < 4; ++i) {
        g.bytes[i] = static_cast<uint8_t>(a >> (8 * i));
    }
    for (int i = 0; i < 2; ++i) {
        g.bytes[4 + i] = static_cast<uint8_t>(b >> (8 * i));
        g.bytes[6 + i] = static_cast<uint8_t>(c >> (8 * i));
    }
    for (int i = 0; i < 8; ++i) {
        g.bytes[8 + i] = static_cast<uint8_t>(d >> (8 * (7 - i)));
    }
    return g;
}

// Each element of a compound address: its 16-byte kind, a uint32 size, then
// the size bytes of data.
constexpr uint32_t kElementHead = 20;

} // namespace

const PlatGuid kPlatProviderTcpIp = iGuid(0x36E95EE0, 0x8577, 0x11CF, 0x960C0080C7534E82ull);
const PlatGuid kPlatProviderIpx = iGuid(0x685BC400, 0x9D2C, 0x11CF, 0xA9CD00AA006886E3ull);
const PlatGuid kPlatProviderModem = iGuid(0x44EAA760, 0xCB68, 0x11CF, 0x9C4E00A0C905425Eull);
const PlatGuid kPlatAddressProvider = iGuid(0x07D916C0, 0xE0AF, 0x11CF, 0x9C4E00A0C905425Eull);
const PlatGuid kPlatAddressInternet = iGuid(0xC4A54DA0, 0xE0AF, 0x11CF, 0x9C4E00A0C905425Eull);
const PlatGuid kPlatAddressModem = iGuid(0xF6DCC200, 0xA2FE, 0x11D0, 0x9C4F00A0C905425Eull);
const PlatGuid kPlatAddressPhone = iGuid(0x78EC89A0, 0xE0AF, 0x11CF, 0x9C4E00A0C905425Eull);

int32_t PlatAddressBuilder::CreateCompoundAddress(const PlatAddressElement* elements, uint32_t count,
                                                  void* buffer, uint32_t* size) {
    if (size == nullptr || (count != 0 && elements == nullptr)) {
        return kPlatCarrierInvalidParams;
    }
    // Summed in 64 bits so that a total too large for the uint32 size is noticed. Two elements of
    // 0x80000000 bytes would come to just 40 in 32 bits.
    uint64_t needed = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (elements[i].size != 0 && elements[i].data == nullptr) {
            return kPlatCarrierInvalidParams;
        }
        needed += kElementHead + static_cast<uint64_t>(elements[i].size);
    }
    if (needed > UINT32_MAX) {
        return kPlatCarrierInvalidParams;
    }
    // Nothing has been written yet, so a caller can ask with a null buffer, allocate the size
    // reported and call again. One element with a single data byte needs 21.
    if (buffer == nullptr || *size < needed) {
        *size = static_cast<uint32_t>(needed);
        return kPlatCarrierBufferTooSmall;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(out, elements[i].kind.bytes, 16);
        for (int b = 0; b < 4; ++b) {
            out[16 + b] = static_cast<uint8_t>(elements[i].size >> (8 * b));
        }
        // An element without data may carry a null pointer, which memcpy must not be given even
        // for zero bytes.
        if (elements[i].size != 0) {
            std::memcpy(out + kElementHead, elements[i].data, elements[i].size);
        }
        out += kElementHead + elements[i].size;
    }
    *size = static_cast<uint32_t>(needed);
    return kPlatCarrierOk;
}

// Walks the buffer twice: pass 0 checks the lengths, pass 1 makes the callbacks. The data pointer
// handed out points into the caller's buffer, so it lives no longer than that buffer and may be
// unaligned. An empty address is valid and gives no callbacks.
int32_t PlatAddressBuilder::EnumAddress(ElementCallback callback, const void* address, uint32_t size,
                                        void* context) {
    if (callback == nullptr || (address == nullptr && size != 0)) {
        return kPlatCarrierInvalidParams;
    }
    const auto* at = static_cast<const uint8_t*>(address);
    uint32_t left = size;
    // Check the whole buffer before the first callback, so a bad address
    // reports nothing at all.
    for (uint32_t pass = 0; pass < 2; ++pass) {
        at = static_cast<const uint8_t*>(address);
        left = size;
        while (left != 0) {
            if (left < kElementHead) {
                return kPlatCarrierInvalidParams;
            }
            uint32_t length = 0;
            for (int b = 0; b < 4; ++b) {
                length |= static_cast<uint32_t>(at[16 + b]) << (8 * b);
            }
            // Compared by subtraction, which cannot wrap because left is at least 20 here. Adding
            // 20 to a length near UINT32_MAX would give a small number and let it through.
            if (length > left - kElementHead) {
                return kPlatCarrierInvalidParams;
            }
            if (pass == 1) {
                PlatGuid kind;
                std::memcpy(kind.bytes, at, 16);
                // Stopping early is the callback's choice, not a failure, so the answer is still
                // success.
                if (!callback(kind, length, at + kElementHead, context)) {
                    return kPlatCarrierOk;
                }
            }
            at += kElementHead + length;
            left -= kElementHead + length;
        }
    }
    return kPlatCarrierOk;
}

int32_t PlatRecordingCarrier::InitializeConnection(const void*, uint32_t, uint32_t) {
    return result;
}

// A general failure in result wins over openResult. The description and flags are recorded only on
// success, so a failed Open leaves those of the previous one in place.
int32_t PlatRecordingCarrier::Open(const PlatSessionDesc& desc, uint32_t flags) {
    if (result != kPlatCarrierOk) {
        return result;
    }
    if (openResult == kPlatCarrierOk) {
        opened = desc;
        // The caller's name may be gone after the call, so it is copied and opened.name is pointed
        // at the copy. A null name is recorded as an empty one.
        openedName = desc.name != nullptr ? desc.name : "";
        opened.name = openedName.c_str();
        openFlags = flags;
    }
    return openResult;
}

// The server player has its fixed id 1 and uses up no number, so with the default start the
// ordinary players get 2, 3 and so on. The name is not recorded.
int32_t PlatRecordingCarrier::CreatePlayer(int32_t* id, const PlatPlayerName&, uint32_t flags) {
    if (result != kPlatCarrierOk) {
        return result;
    }
    if (id == nullptr) {
        return kPlatCarrierInvalidParams;
    }
    *id = (flags & kPlatPlayerServer) != 0 ? kPlatServerPlayer : nextPlayerId++;
    return kPlatCarrierOk;
}

int32_t PlatRecordingCarrier::EnumSessions(const PlatSessionDesc& desc, SessionCallback callback,
                                           void* context) {
    if (result != kPlatCarrierOk) {
        return result;
    }
    // The list is not filtered: each session is reported under the application asked for. The name
    // points into the session's own string, so a callback that wants to keep it must copy it, and
    // must not change the list during the walk.
    for (const Session& s : sessions) {
        PlatSessionDesc found;
        found.instance = s.instance;
        found.application = desc.application;
        found.currentPlayers = s.current;
        found.maxPlayers = s.max;
        found.name = s.name.c_str();
        if (!callback(found, context)) {
            break;
        }
    }
    return kPlatCarrierOk;
}

int32_t PlatRecordingCarrier::EnumPlayers(PlayerCallback callback, void* context) {
    if (result != kPlatCarrierOk) {
        return result;
    }
    for (const auto& [id, name] : players) {
        PlatPlayerName record;
        // Both names share the one string in players, valid as long as that entry is left
        // unchanged.
        record.shortName = record.longName = name.c_str();
        if (!callback(id, record, context)) {
            break;
        }
    }
    return kPlatCarrierOk;
}

int32_t PlatRecordingCarrier::GetPlayerAddress(int32_t, void* buffer, uint32_t* size) {
    if (result != kPlatCarrierOk) {
        return result;
    }
    // A single zero byte is the empty name that ends a modem list, so this is a list with no
    // modems, 21 bytes in all. The player id makes no difference.
    const char none = 0;
    const PlatAddressElement modems{kPlatAddressModem, 1, &none};
    return PlatAddressBuilder::CreateCompoundAddress(&modems, 1, buffer, size);
}

// Takes no notice of result, so sending still works while other calls are set to fail. The bytes
// are copied, and the caller may reuse its buffer at once.
int32_t PlatRecordingCarrier::Send(int32_t from, int32_t to, uint32_t flags, const void* data,
                                   uint32_t size) {
    if (data == nullptr && size != 0) {
        return kPlatCarrierInvalidParams;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    sent.push_back({from, to, flags, std::vector<uint8_t>(bytes, bytes + size)});
    return kPlatCarrierOk;
}

// Hands out the oldest queued message. On any answer but success, from, to and the size are left
// as they were.
int32_t PlatRecordingCarrier::Receive(int32_t* from, int32_t* to, uint32_t, void* buffer, uint32_t* size) {
    if (from == nullptr || size == nullptr || (buffer == nullptr && *size != 0)) {
        return kPlatCarrierInvalidParams;
    }
    if (queued.empty()) {
        return kPlatCarrierNoMessage;
    }
    // Taken off the queue before its length is checked, so a message that does not fit is lost:
    // 100 bytes offered a 64-byte buffer are dropped, and the next call moves on to the following
    // message.
    Queued next = std::move(queued.front());
    queued.erase(queued.begin());
    if (next.bytes.size() > *size) {
        return kPlatCarrierDropped;
    }
    // The length is checked first because the kind can be read only from a whole record. The name
    // pointers are filled in here, not when queueing, so that they point at lastName, which
    // outlives the queue entry; the next create-player record received overwrites it.
    if (next.from == kPlatSystemPlayer && next.bytes.size() == sizeof(PlatSysCreatePlayer)) {
        PlatSysCreatePlayer record;
        std::memcpy(&record, next.bytes.data(), sizeof record);
        if (record.kind == kPlatSysCreatePlayer) {
            lastName = next.name;
            record.name.shortName = record.name.longName = lastName.c_str();
            std::memcpy(next.bytes.data(), &record, sizeof record);
        }
    }
    std::memcpy(buffer, next.bytes.data(), next.bytes.size());
    *size = static_cast<uint32_t>(next.bytes.size());
    *from = next.from;
    // The receiver is optional and is always reported as 0.
    if (to != nullptr) {
        *to = 0;
    }
    return kPlatCarrierOk;
}

// Only counts the call; the queue, the sessions and the recorded messages stay for the test to
// look at.
int32_t PlatRecordingCarrier::Close() {
    ++closed;
    return kPlatCarrierOk;
}

void PlatRecordingCarrier::QueueMessage(int32_t from, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    queued.push_back({from, std::vector<uint8_t>(bytes, bytes + size), {}});
}

namespace {
// Copies the record's raw memory, padding included, so it suits only trivially copyable types.
template <typename Record> std::vector<uint8_t> iBytes(const Record& record) {
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}
} // namespace

// The name travels beside the record, whose own name pointers stay null until Receive sets them.
void PlatRecordingCarrier::QueuePlayerCreated(int32_t id, const std::string& name) {
    PlatSysCreatePlayer record;
    record.playerId = id;
    queued.push_back({kPlatSystemPlayer, iBytes(record), name});
}

void PlatRecordingCarrier::QueuePlayerDestroyed(int32_t id) {
    PlatSysDestroyPlayer record;
    record.playerId = id;
    queued.push_back({kPlatSystemPlayer, iBytes(record), {}});
}

void PlatRecordingCarrier::QueueSessionLost() {
    queued.push_back({kPlatSystemPlayer, iBytes(PlatSysSessionLost{}), {}});
}
