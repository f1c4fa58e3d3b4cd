// Datagrams from a lobby game's peer, as the transport's receive thread
// hands them on: records of one length byte and that many bytes, after a
// start value for the last delivered number. Whatever arrives, the peer's
// lists stay within their bounds and the held packets stay in sequence
// order, and nothing leaves this machine (the transport is not started).
#include "game/net/KzUdpTransport.h"
#include "platform/clock/PlatClock.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    PlatManualClock clock;
    KzUdpTransport transport(clock);
    transport.narrate = [](const char*, const KzVector&) {};
    const uint32_t ip = PlatIpv4(127, 0, 0, 1);
    KzUdpPeer* peer = transport.AddPeer(ip, 11);
    transport.ConfirmPeer(peer);
    peer->lastDelivered = static_cast<uint16_t>(data[0] | data[1] << 8);
    if (peer->lastDelivered < KzUdpPeer::kNothingYet || peer->lastDelivered == 65535) {
        peer->lastDelivered = KzUdpPeer::kNothingYet;
    }
    const PlatUdpAddress from{ip, transport.Port()};
    for (size_t at = 2; at < size;) {
        const size_t length = data[at++];
        const size_t take = length < size - at ? length : size - at;
        transport.HandleDatagram(from, data + at, static_cast<int32_t>(take));
        at += take;
        if (transport.SendTo(peer, 1, data, static_cast<int32_t>(take), 0, 0) != 0) {
            std::abort(); // no socket: nothing is sent
        }
        if (peer->holdCount > KzUdpTransport::kMostHeld || peer->holdCount != peer->hold.Count() ||
            peer->historyCount > KzUdpTransport::kMostHistory ||
            peer->historyCount != peer->history.Count() || peer->lastDelivered == 65535) {
            std::abort();
        }
    }
    while (KzUdpPacket* packet = transport.PeekReceived()) {
        transport.FreeReceived(packet);
    }
    return 0;
}
