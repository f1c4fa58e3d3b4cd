/*
 * Limits how long and how many unfinished connections may hold the peers of an ENet host.
 * BeforeDatagram looks at a datagram ahead of the transport and, for a new connect request, makes
 * room by resetting the oldest half-open peers. Expired lists the peers that have run out of time
 * but leaves dropping them to its caller. Both call Track first, because the ages they compare
 * come from slots, which runs parallel to the host's peer array.
 */
#include "platform/carrier/PlatCarrierGuard.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace {

bool iSameHost(const ENetAddress& a, const ENetAddress& b) {
    return a.host == b.host;
}

} // namespace

// The host's own player needs no peer: 4 players take 3 slots plus the spare ones. The test also
// keeps a maximum of 0 from wrapping round.
size_t PlatCarrierGuard::SlotsFor(uint32_t maxPlayers) {
    return (maxPlayers > 1 ? maxPlayers - 1 : 0) + kSpareSlots;
}

bool PlatCarrierGuard::IsConnectRequest(const uint8_t* data, size_t size, uint32_t& connectId) {
    // A request is addressed to no peer yet, and its first command is the
    // connect; the header has the sent time when its flag says so. A
    // compressed datagram is refused by the transport unread.
    if (data == nullptr || size < 2) {
        return false;
    }
    const uint16_t head = static_cast<uint16_t>(data[0] << 8 | data[1]);
    if ((head & ENET_PROTOCOL_MAXIMUM_PEER_ID) != ENET_PROTOCOL_MAXIMUM_PEER_ID ||
        (head & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0) {
        return false;
    }
    // The command follows the two-byte header, or the two-byte sent time after it when there is
    // one.
    const size_t at = (head & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? 4 : 2;
    if (size < at + sizeof(ENetProtocolConnect) ||
        (data[at] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) {
        return false;
    }
    // Kept as it travels: the transport compares it so, unconverted.
    std::memcpy(&connectId, data + at + offsetof(ENetProtocolConnect, connectID), sizeof connectId);
    return true;
}

// A connected peer is sent a disconnect notice at once; one in any other state is just reset.
// Neither way produces a disconnect event on this side, so the caller has to do its own tidying
// up.
void PlatCarrierGuard::Drop(ENetPeer& peer) {
    if (peer.state == ENET_PEER_STATE_CONNECTED) {
        enet_peer_disconnect_now(&peer, 0);
    } else {
        enet_peer_reset(&peer);
    }
}

PlatCarrierGuard::PlatCarrierGuard(ENetHost& host, StageOf stageOf)
    : host(host), stageOf(std::move(stageOf)), slots(host.peerCount) {}

// Brings the slots into line with the peers. A changed connect id means the peer was reused for
// another connection between two calls, so its clock starts again; an unchanged one keeps its
// start time.
void PlatCarrierGuard::Track(uint32_t now) {
    for (size_t i = 0; i < host.peerCount; ++i) {
        const ENetPeer& peer = host.peers[i];
        Slot& slot = slots[i];
        if (peer.state == ENET_PEER_STATE_DISCONNECTED) {
            slot.live = false;
        } else if (!slot.live || slot.connectId != peer.connectID) {
            slot = Slot{true, peer.connectID, now};
        }
    }
}

// Gives the connection a full allowance from now, which Track does not do when only its stage
// changes.
void PlatCarrierGuard::Restart(const ENetPeer& peer, uint32_t now) {
    const size_t i = static_cast<size_t>(&peer - host.peers);
    if (i < slots.size()) {
        slots[i] = Slot{true, peer.connectID, now};
    }
}

bool PlatCarrierGuard::HalfOpen(const ENetPeer& peer) const {
    return peer.state != ENET_PEER_STATE_DISCONNECTED && stageOf(peer) == Stage::HalfOpen;
}

size_t PlatCarrierGuard::HalfOpenFrom(const ENetAddress& from) const {
    size_t count = 0;
    for (size_t i = 0; i < host.peerCount; ++i) {
        count += HalfOpen(host.peers[i]) && iSameHost(host.peers[i].address, from) ? 1 : 0;
    }
    return count;
}

// A null address means peers from any host. Start times are compared by signed difference:
// 0xFFFFFFF0 against 0x10 gives -32, so the first counts as older although its number is larger.
// The slots must be up to date.
ENetPeer* PlatCarrierGuard::OldestHalfOpen(const ENetAddress* from) {
    ENetPeer* oldest = nullptr;
    for (size_t i = 0; i < host.peerCount; ++i) {
        ENetPeer& peer = host.peers[i];
        if (!HalfOpen(peer) || (from != nullptr && !iSameHost(peer.address, *from))) {
            continue;
        }
        // Differences of the millisecond clock stay right across its wrap.
        if (oldest == nullptr ||
            static_cast<int32_t>(slots[i].since - slots[oldest - host.peers].since) < 0) {
            oldest = &peer;
        }
    }
    return oldest;
}

void PlatCarrierGuard::Release(ENetPeer& peer) {
    // Inside the transport's receive the peer is only reset: nothing is sent
    // from there. A half-open connection has no player to forget.
    enet_peer_reset(&peer);
    slots[static_cast<size_t>(&peer - host.peers)].live = false;
}

// Must run before the transport handles the datagram, since a peer freed afterwards comes too late
// for this request.
void PlatCarrierGuard::BeforeDatagram(const uint8_t* data, size_t size, const ENetAddress& from,
                                      uint32_t now) {
    uint32_t connectId = 0;
    if (!IsConnectRequest(data, size, connectId)) {
        return;
    }
    Track(now);
    bool free = false;
    for (size_t i = 0; i < host.peerCount; ++i) {
        const ENetPeer& peer = host.peers[i];
        if (peer.state == ENET_PEER_STATE_DISCONNECTED) {
            // All three must match: the same address and port with another connect id is a new
            // attempt.
            free = true;
        } else if (peer.address.host == from.host && peer.address.port == from.port &&
                   peer.connectID == connectId) {
            return; // a request sent again for a connection already under way
        }
    }
    // Goes down to one below the limit, leaving room for the request about to be handled. Ports
    // are ignored, so all connections from one host count together.
    while (HalfOpenFrom(from) >= kHalfOpenPerAddress) {
        Release(*OldestHalfOpen(&from));
        free = true;
    }
    // Only half-open peers give way. If there are none, nothing is released and the host stays
    // full.
    if (!free) {
        if (ENetPeer* oldest = OldestHalfOpen(nullptr)) {
            Release(*oldest);
        }
    }
}

std::vector<ENetPeer*> PlatCarrierGuard::Expired(uint32_t now) {
    Track(now);
    std::vector<ENetPeer*> out;
    for (size_t i = 0; i < host.peerCount; ++i) {
        ENetPeer& peer = host.peers[i];
        if (peer.state == ENET_PEER_STATE_DISCONNECTED) {
            continue;
        }
        const Stage stage = stageOf(peer);
        const bool made = peer.state == ENET_PEER_STATE_CONNECTED;
        // A half-open peer gets kHandshakeMs until the transport has connected it and kHelloMs
        // after that, both counted from the same start unless Restart is called. Joined peers also
        // get a value here, but the next test leaves them out.
        const uint32_t allowed = stage != Stage::HalfOpen ? kNameMs : made ? kHelloMs : kHandshakeMs;
        if (stage != Stage::Joined && now - slots[i].since > allowed) {
            out.push_back(&peer);
            // If the peer is still in use at the next Track, it starts a new allowance instead of
            // being listed again at once.
            slots[i].live = false;
        }
    }
    return out;
}
