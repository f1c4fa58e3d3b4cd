// The game messages 0-28: their types, fixed lengths and the rules a message
// must meet before its receiver runs (who may send it, where it is handled,
// which rooms it may name), and the little-endian field helpers the builders
// and receivers share.
#pragma once

#include <cstdint>
#include <cstring>

enum KzNetMessage : int32_t {
    kKzMsgPing = 0,
    kKzMsgPingAnswer = 1,
    kKzMsgRoomLead = 2,
    kKzMsgText = 3,
    kKzMsgStatus = 4,
    kKzMsgWelcome = 5,
    kKzMsgStartPlay = 6,
    kKzMsgObjectCount = 7,
    kKzMsgHeroState = 8,
    kKzMsgRoomChange = 9,
    kKzMsgObject = 10,
    kKzMsgTakeObject = 11,
    kKzMsgDeleteObject = 12,
    kKzMsgCreateCharacter = 13,
    kKzMsgCreateCharacterWithId = 14,
    kKzMsgCreateItem = 15,
    kKzMsgCreateItemAt = 16,
    kKzMsgPlaceItem = 17,
    kKzMsgCreateEffectObject = 18,
    kKzMsgProperty = 19,
    kKzMsgSpellCast = 20,
    kKzMsgSpellThrow = 21,
    kKzMsgSpellCastStart = 22,
    kKzMsgSpellCastDrop = 23,
    kKzMsgPlace = 24,
    kKzMsgPlaceAndCommand = 25,
    kKzMsgLookUp = 26,
    kKzMsgLeave = 27,
    kKzMsgStats = 28,
};

// What may follow a message's fixed part.
enum class KzNetTail : uint8_t {
    None,  // exactly the fixed length
    Text,  // a zero-terminated text that ends the message (3)
    State, // a saved state of any length up to the buffer (8, 9, 10)
    Sized, // uint16 length at 10, then exactly that many bytes (19)
};
// Who may send it.
enum class KzNetFrom : uint8_t {
    Anyone,
    Host,         // only the host (id 1)
    HostOnClient, // on a client only the host; on the host anyone
};
// Which room numbers the room field may hold.
enum class KzNetRooms : uint8_t {
    Table,         // one of the world manager's table
    TableOrMap,    // or the overland map, 900
    TableMapOrNone // or -1, no room loaded
};

struct KzNetLayout {
    int16_t length; // the fixed part, type included
    KzNetTail tail;
    KzNetFrom from;
    bool hostHandles; // handled only on the host
    int8_t roomAt;    // offset of the int16 room, -1 when none
    KzNetRooms rooms;
};

extern const KzNetLayout kKzNetLayouts[29];

constexpr int32_t kKzOverlandRoom = 900;
constexpr int32_t kKzItemOffset = 100900;  // messages 15-17 (and 11's model numbers)
constexpr int32_t kKzSpellOffset = 101000; // messages 20 and 21

// Little-endian fields at byte offsets of a message.
inline void KzPut16(uint8_t* m, int at, int32_t v) {
    m[at] = static_cast<uint8_t>(v);
    m[at + 1] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8);
}
inline void KzPut32(uint8_t* m, int at, int32_t v) {
    for (int i = 0; i < 4; ++i) {
        m[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    }
}
inline void KzPutF32(uint8_t* m, int at, double v) {
    uint32_t bits = 0;
    const float f = static_cast<float>(v);
    std::memcpy(&bits, &f, 4);
    KzPut32(m, at, static_cast<int32_t>(bits));
}
inline int32_t KzGetI16(const uint8_t* m, int at) {
    return static_cast<int16_t>(static_cast<uint16_t>(m[at] | (m[at + 1] << 8)));
}
inline int32_t KzGetU16(const uint8_t* m, int at) {
    return m[at] | (m[at + 1] << 8);
}
inline int32_t KzGetI32(const uint8_t* m, int at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= static_cast<uint32_t>(m[at + i]) << (8 * i);
    }
    return static_cast<int32_t>(v);
}
inline double KzGetF32(const uint8_t* m, int at) {
    const uint32_t bits = static_cast<uint32_t>(KzGetI32(m, at));
    float f = 0.0f;
    std::memcpy(&f, &bits, 4);
    return f;
}
