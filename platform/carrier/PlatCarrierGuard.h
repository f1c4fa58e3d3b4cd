// The host's watch over its connection slots. Anyone who can reach the
// host's port can ask for a connection, and a request that is never followed
// up would hold its slot until the transport gives up on it (many seconds).
// So a connection that has not said the game's hello soon after it was made
// is dropped, an address keeps only a few such half-open connections, and a
// new request always finds a slot while half-open ones hold them: forged
// requests cannot keep players out.
#pragma once

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class PlatCarrierGuard {
public:
    // How far a connection has come in the game's own greeting.
    enum class Stage {
        HalfOpen, // no hello yet (a session finder never says one)
        Welcomed, // its hello was welcomed; its player has no name yet
        Joined,   // its player is named: in the session
    };
    using StageOf = std::function<Stage(const ENetPeer&)>;

    // Time to say hello once the connection is made; and for the
    // transport's own handshake before it, from the moment the request was
    // first heard of (a lost answer of the handshake is sent again only
    // after half a second, then a second more).
    static constexpr uint32_t kHelloMs = 1000;
    static constexpr uint32_t kHandshakeMs = 3000;
    // Time to name the player once its hello was welcomed: the joiner waits
    // up to 2 s for the link to settle before it sends the name, and on a
    // lossy link each resend of a lost name waits twice as long as the last
    // (5 s ran a slow joiner out of time at a fifth lost).
    static constexpr uint32_t kNameMs = 10000;
    static constexpr size_t kHalfOpenPerAddress = 3;
    // Slots beyond the session's other players: finders and joiners in the
    // middle of their greeting.
    static constexpr size_t kSpareSlots = 4;

    // The host's slots for a session of maxPlayers (the host counts).
    static size_t SlotsFor(uint32_t maxPlayers);
    // True when the datagram asks for a new connection; its request's id.
    static bool IsConnectRequest(const uint8_t* data, size_t size, uint32_t& connectId);
    // Ends a connection at once, telling the other side when it is up.
    static void Drop(ENetPeer& peer);

    PlatCarrierGuard(ENetHost& host, StageOf stageOf);

    // Notes every slot in use, and since when.
    void Track(uint32_t now);
    // A connection's time starts again: it was made, or its hello welcomed.
    void Restart(const ENetPeer& peer, uint32_t now);
    // Before the transport reads a datagram from an address: a request for
    // a new connection is given a slot, dropping the oldest half-open
    // connections of that address (or of any, with no slot free).
    void BeforeDatagram(const uint8_t* data, size_t size, const ENetAddress& from, uint32_t now);
    // The connections whose time has run out, for the carrier to forget and
    // drop.
    std::vector<ENetPeer*> Expired(uint32_t now);

private:
    struct Slot {
        bool live = false;
        uint32_t connectId = 0;
        uint32_t since = 0;
    };
    bool HalfOpen(const ENetPeer& peer) const;
    // The oldest half-open connection (of one address, or of any).
    ENetPeer* OldestHalfOpen(const ENetAddress* from);
    size_t HalfOpenFrom(const ENetAddress& from) const;
    void Release(ENetPeer& peer);

    ENetHost& host;
    StageOf stageOf;
    std::vector<Slot> slots; // one per peer of the host, by index
};
