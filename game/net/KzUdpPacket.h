// One datagram's message on its way through the transport: a sequenced
// message kept for resending, held back ahead of a gap, waiting for its peer
// to answer, or delivered to the game.
#pragma once

#include "game/frame/KzList.h"

#include <cstdint>
#include <vector>

class KzUdpPeer;

class KzUdpPacket : public KzListNode {
public:
    KzUdpPacket(KzUdpPeer* peer, uint16_t sequence, const uint8_t* data, int32_t length)
        : bytes(data, data + length), peer(peer), sequence(sequence) {}

    const uint8_t* Data() const { return bytes.data(); }
    int32_t Length() const { return static_cast<int32_t>(bytes.size()); }

    std::vector<uint8_t> bytes; // the game message, without the head
    KzUdpPeer* peer;            // where it came from or goes to
    uint16_t sequence;          // its number (the head for an unsequenced one)
};
