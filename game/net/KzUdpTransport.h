// The reliable datagram transport of lobby games: game messages go straight
// between the players' machines, unsequenced (delivered when they arrive) or
// sequenced (numbered per peer, kept until acknowledged, resent on request,
// held back ahead of a gap and delivered strictly in order). The wire format
// is docs/formats/lobby-transport.md; it is unauthenticated.
//
// A receive thread does all receiving and answering; the main thread sends,
// takes delivered packets and runs Service once per frame. Lock A guards the
// peer list and every send, lock B every packet list; whoever takes both
// takes A first, and code holding only B never takes A.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzVector.h"
#include "game/net/KzUdpPacket.h"
#include "game/net/KzUdpPeer.h"
#include "platform/threads/PlatThread.h"
#include "platform/udp/PlatUdp.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PlatClock;

class KzUdpTransport {
public:
    static constexpr uint16_t kDefaultPort = 4000;
    // Heads below the first sequence number.
    static constexpr uint16_t kResendRequest = 0;
    static constexpr uint16_t kAcknowledge = 1;
    static constexpr uint16_t kSkip = 2;
    static constexpr uint16_t kUnsequenced = 3;
    static constexpr uint16_t kPing = 4;
    static constexpr uint16_t kPingAnswer = 5;
    static constexpr uint16_t kFirstSequence = 7;
    static constexpr int32_t kMostDatagram = 2048;
    static constexpr int32_t kMostHistory = 120;
    // Packets held ahead of a gap per peer; later ones are dropped and come
    // again through the resend requests.
    static constexpr int32_t kMostHeld = 256;
    static constexpr int32_t kServicePeriod = 5000;
    static constexpr int32_t kMostRequestsPerService = 6;
    // Every datagram counts its length plus the IP and UDP heads.
    static constexpr int32_t kDatagramOverhead = 42;

    // How a sequenced datagram is taken against the last delivered number.
    enum class Fate { Drop, Deliver, Hold };

    // Writes narration lines: the text and its colour.
    using Narrate = void (*)(const char* text, const KzVector& colour);

    explicit KzUdpTransport(PlatClock& clock);
    // Stops the receive thread and drops every peer and packet.
    ~KzUdpTransport();
    KzUdpTransport(const KzUdpTransport&) = delete;
    KzUdpTransport& operator=(const KzUdpTransport&) = delete;

    // The next sequence number: 7 follows 65535 (and 6, "nothing yet").
    static uint16_t Successor(uint16_t number);
    static Fate Classify(uint16_t lastDelivered, uint16_t number);

    // The port of every player (default 4000); set before Start.
    void SetPort(uint16_t number) { port = number; }
    uint16_t Port() const { return port; }
    // The own address word (PlatUdpAddress::ip); set before Start.
    void SetLocalAddress(uint32_t ip) { ownIp = ip; }
    uint32_t LocalAddress() const { return ownIp; }
    // Test faults on every datagram sent after the next Start.
    void SetImpairment(const PlatUdpImpairment& faults);

    // Opens the socket on the own address and starts the receive thread. 0
    // when no socket can be made; a socket that cannot be bound is reported
    // and the transport then only sends.
    int32_t Start();
    // Ends the receive thread (returns once it has ended), closes the
    // socket, clears the own address and removes every peer.
    void Stop();
    bool Receiving() const { return running.load() != 0; }

    // A new unconfirmed peer at ip on the transport's port, pinged at once.
    KzUdpPeer* AddPeer(uint32_t ip, int32_t playerId);
    // Deletes the peer with everything it keeps and its undelivered packets.
    void RemovePeer(KzUdpPeer* peer);
    void RemoveAllPeers();

    // Sends data to the peer: sequenced (numbered and kept), or unsequenced;
    // resend is the number a resent message keeps (0 for a new one); with
    // control set, data is a whole control datagram with its head. 1 when
    // sent or queued for an unconfirmed peer, 0 when it failed or does not
    // fit one datagram.
    int32_t SendTo(KzUdpPeer* peer, int32_t sequenced, const void* data, int32_t length, uint16_t resend,
                   int32_t control);

    // The first delivered packet, or null; FreeReceived unlinks and deletes it.
    KzUdpPacket* PeekReceived();
    void FreeReceived(KzUdpPacket* packet);

    // Once per frame: every 5000 ms of game clock each peer gets its
    // acknowledgement, its resend requests and a ping. Shows any failure the
    // receive thread reported.
    void Service();

    void Ping(KzUdpPeer* peer);
    void RequestResend(KzUdpPeer* peer, uint16_t number);
    // Marks the peer confirmed and sends what waited for it, numbered now.
    void ConfirmPeer(KzUdpPeer* peer);

    // The failure of a socket call (named in the report) as the two lines
    // the player is shown. From the receive thread it waits for Service.
    void ReportError(const char* call);
    struct ErrorText {
        const char* name;
        const char* explanation;
    };
    static ErrorText DescribeError(int code);
    // The report's two lines for a socket-layer code and the call that
    // failed: the error's name in red, its explanation in yellow.
    struct ReportLine {
        std::string text;
        KzVector colour;
    };
    static std::vector<ReportLine> ReportLines(int code, const char* call);

    // What the receive thread does with one datagram from an address.
    void HandleDatagram(const PlatUdpAddress& from, const uint8_t* data, int32_t length);

    // The peers, under lock A.
    const KzList& Peers() const { return peers; }
    int32_t BytesSent() const { return bytesSent; }
    int32_t DatagramsSent() const { return datagramsSent; }

    // Shows the report's lines (the interface's ShowNarration, set by the
    // wiring; null shows nothing).
    Narrate narrate = nullptr;

private:
    // Ends the receive thread and closes the socket.
    void EndReceiving();
    static void ReceiveEntry(void* self);
    void ReceiveLoop();
    KzUdpPeer* FindPeer(const PlatUdpAddress& from) const;
    int32_t SendControl(KzUdpPeer* peer, uint16_t head, const uint16_t* number);
    // The receive thread's handlers; lock A is held.
    void OnResendRequest(KzUdpPeer* peer, uint16_t number);
    void OnAcknowledge(KzUdpPeer* peer, uint16_t number);
    void OnSkipTo(KzUdpPeer* peer, uint16_t number);
    // Each takes the packet; false when it was dropped (and deleted).
    bool HoldOutOfOrder(KzUdpPacket* packet, bool wrap);
    void DeliverInOrder(KzUdpPacket* packet);
    // Moves held packets that follow the last delivered number on; lock B.
    void DeliverHeld(KzUdpPeer* peer);
    void ShowReport(int code, const char* call) const;
    void ShowDeferredReport();
    int32_t GameTime() const;

    KzOwnedList delivered;
    KzOwnedList peers;
    PlatThread thread;
    std::atomic<int32_t> stop{0};
    std::atomic<int32_t> running{0};
    std::atomic<bool> threadUp{false}; // the receive thread has begun
    PlatUdpSocket socket;
    uint32_t ownIp = 0;
    int32_t bytesSent = 0;
    int32_t datagramsSent = 0;
    int32_t lastService = 0;
    int32_t lastStatus = 0;

    PlatClock& clock;
    uint16_t port = kDefaultPort;
    bool impaired = false;
    PlatUdpImpairment faults;
    std::recursive_mutex lockA;
    std::recursive_mutex lockB;
    const std::thread::id mainThread;
    // A failure of the receive thread waiting to be shown (code 0: none).
    int deferredCode = 0;
    const char* deferredCall = nullptr;
    bool deferred = false;
    std::array<uint8_t, kMostDatagram> receiveBuffer{};
};
