/*
 * Carries game messages between players over UDP and puts sequenced ones back in order. SendTo
 * numbers an outgoing sequenced message and keeps a copy in the peer's history, or parks it in
 * pending until ConfirmPeer runs. Incoming datagrams pass from ReceiveLoop through HandleDatagram
 * to the delivered list, some by way of the hold list, and the game takes them with PeekReceived
 * and FreeReceived. Service, called regularly, repairs losses with acknowledgements, resend
 * requests and pings. Address and port must be set before Start.
 */
#include "game/net/KzUdpTransport.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "platform/clock/PlatClock.h"

#include <cstring>
#include <string>

namespace {

// Sequence numbers run 7..65535 and round again; 6 stands before 7.
constexpr uint16_t kLastSequence = 65535;
// 65535 - 7 + 1 = 65529 usable numbers, the length of one full round.
constexpr int32_t kSequenceCount = kLastSequence - KzUdpTransport::kFirstSequence + 1;
// From this last delivered number on, small numbers are taken as coming after
// the wrap; below 128, numbers above 32770 as late ones from before it.
constexpr uint16_t kWrapZone = 65415;
constexpr uint16_t kLowZone = 128;
constexpr uint16_t kHalfWay = 32770;

// Low byte first whatever the machine's own byte order: the bytes 34 12 (hex) read as 0x1234.
uint16_t iReadU16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

void iWriteU16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Steps from a to b along the sequence (6 counts as the number before 7).
int32_t iDistance(uint16_t a, uint16_t b) {
    // Position in the round: 7 gives 0 and 65535 gives 65528. 6 also gives 65528, so it stands one
    // step before 7, just as 65535 does.
    const auto index = [](uint16_t n) {
        return n < KzUdpTransport::kFirstSequence ? kSequenceCount - 1 : n - KzUdpTransport::kFirstSequence;
    };
    // The difference can be as low as -65528, so one round is added to keep the remainder from
    // going negative. From 65534 to 8 it is 1 - 65527 + 65529 = 3 steps: 65535, 7, 8.
    return (index(b) - index(a) + kSequenceCount) % kSequenceCount;
}

// The last delivered number as it is stored: 65535 is written as 6, so that
// 7 is the next one in the table of the small numbers.
uint16_t iStored(uint16_t number) {
    // With 6 stored, Classify uses its low-number rule, so a repeat of 65535 is above 32770 and
    // dropped while 7 is due next.
    return number == kLastSequence ? KzUdpPeer::kNothingYet : number;
}

KzUdpPacket* iFirst(const KzList& list) {
    return static_cast<KzUdpPacket*>(list.First());
}

struct iErrorRow {
    int code;
    KzUdpTransport::ErrorText text;
};

constexpr const char* kNoInternet = "Internet support does not appear to be available on this machine.";

// DescribeError takes the first row whose code matches, so the order is free but a repeated code
// would hide the later row.
constexpr iErrorRow kErrorRows[] = {
    {PlatUdpCode::kInterrupted, {"WSAEINTR", "A blocking function was canceled."}},
    {PlatUdpCode::kAccess, {"WSAEACCES", "Illegal IP address given (BROADCAST)."}},
    {PlatUdpCode::kFault, {"WSAEFAULT", "IP name fault."}},
    {PlatUdpCode::kInvalid, {"WSAEINVAL", "Invalid parameters passed to a networking function."}},
    {PlatUdpCode::kTooManyFiles,
     {"WSAEMFILE",
      "No additional network \"channels\" available.  Please shut down all other currently running "
      "programs and try again."}},
    {PlatUdpCode::kInProgress, {"WSAEINPROGRESS", "This game attempted to do too much at one time."}},
    {PlatUdpCode::kNotSocket, {"WSAENOTSOCK", "The specified socket is not really a socket"}},
    {PlatUdpCode::kDestinationRequired,
     {"WSAEDESTADDRREQ", "This game did not specify a network address for a remote player."}},
    {PlatUdpCode::kMessageSize, {"WSAEMSGSIZE", "Attempted to send a network message that was too large."}},
    {PlatUdpCode::kProtocolType, {"WSAEPROTOTYPE", kNoInternet}},
    {PlatUdpCode::kProtocolNotSupported, {"WSAEPROTONOSUPPORT", kNoInternet}},
    {PlatUdpCode::kSocketTypeNotSupported, {"WSAESOCKTNOSUPPORT", kNoInternet}},
    {PlatUdpCode::kFamilyNotSupported, {"WSAEFNOSUPPORT", kNoInternet}},
    {PlatUdpCode::kOperationNotSupported,
     {"WSAEOPNOTSUPP", "Out of bound data option set, but that option is not currently available."}},
    {PlatUdpCode::kAddressInUse,
     {"WSAEADDRINUSE", "Can not establish a listen socket, because the address/port is in use."}},
    {PlatUdpCode::kAddressNotAvailable,
     {"WSAEADDRNOTAVAIL", "This computer can not communicate with a remote player."}},
    {PlatUdpCode::kNetworkDown, {"WSAENETDOWN", "Your network connection appears to be down."}},
    {PlatUdpCode::kNetworkUnreachable,
     {"WSAENETUNREACH",
      "Couldn't reach the Internet at this time.  Make sure that you are connected to the Internet "
      "properly and try again."}},
    {PlatUdpCode::kNetworkReset, {"WSAENETRESET", "Connection reset by remote machine."}},
    {PlatUdpCode::kConnectionAborted, {"WSAECONNABORTED", "The connection was aborted by remote player."}},
    {PlatUdpCode::kConnectionReset, {"WSAECONNRESET", "The connection was reset by a remote player."}},
    {PlatUdpCode::kNoBuffers,
     {"WSAENOBUFS",
      "No buffer space available for network \"channels\".  Please shut down all other currently "
      "running programs and try again."}},
    {PlatUdpCode::kNotConnected, {"WSAENOTCONN", "Network socket not connected."}},
    {PlatUdpCode::kShutDown, {"WSAESHUTDOWN", "Data sent to socket after it has been shut down."}},
    {PlatUdpCode::kTimedOut, {"WSAETIMEDOUT", "Connection timed out."}},
    {PlatUdpCode::kHostUnreachable,
     {"WSAEHOSTUNREACH", "Remote player's machine is currently not reachable."}},
    {PlatUdpCode::kNotInitialised, {"WSANOTINITIALISED", "This game did not set up networking properly."}},
};

} // namespace

// The constructing thread is remembered as the main thread, and ReportError shows failures at once
// only there. The clock is kept by reference and must outlive the transport.
KzUdpTransport::KzUdpTransport(PlatClock& clock) : clock(clock), mainThread(std::this_thread::get_id()) {}

KzUdpTransport::~KzUdpTransport() {
    // The receive thread must have ended before any member it uses is destroyed.
    Stop();
    delivered.DeleteAll();
}

uint16_t KzUdpTransport::Successor(uint16_t number) {
    // Plain counting would take 65535 on to 0, which is the head of a resend request.
    return number >= kLastSequence ? kFirstSequence : static_cast<uint16_t>(number + 1);
}

// Decides from the two numbers alone and changes nothing. HandleDatagram acts on the result.
KzUdpTransport::Fate KzUdpTransport::Classify(uint16_t last, uint16_t number) {
    // 6 is never sent, and the last delivered number comes only once.
    if (number < kFirstSequence || number == last) {
        return Fate::Drop;
    }
    // Tested before the zones, so the rules below only have to tell a gap from a late arrival.
    if (number == Successor(last)) {
        return Fate::Deliver;
    }
    // With 100 delivered last, 105 is held, 90 is dropped as old, and 40000 is dropped as left
    // over from before the wrap.
    if (last < kLowZone) {
        return number > kHalfWay || number < last ? Fate::Drop : Fate::Hold;
    }
    // Far from the wrap a plain comparison is enough: after 1000, 1002 is held and 998 dropped.
    // From 65415 on the last rule applies: after 65500, both 65502 and 20 are held, while 40000 is
    // dropped.
    if (last < kWrapZone) {
        return number < last ? Fate::Drop : Fate::Hold;
    }
    // Near the wrap: above the last is still ahead, and so is every small
    // number from after the wrap; the half in between is late.
    return number > last || number < kHalfWay ? Fate::Hold : Fate::Drop;
}

void KzUdpTransport::SetImpairment(const PlatUdpImpairment& setting) {
    faults = setting;
    impaired = true;
}

int32_t KzUdpTransport::GameTime() const {
    // Service measures its period with this. Ping stamps pingTime from the platform clock
    // directly, so the two values should not be mixed.
    return gKzGame != nullptr ? gKzGame->gameClock : static_cast<int32_t>(clock.Ticks());
}

int32_t KzUdpTransport::Start() {
    // Ends an earlier run first, so Start can be called again. This also sets stop, which must be
    // cleared below or the new loop would leave after its first Receive.
    EndReceiving();
    bytesSent = 0;
    datagramsSent = 0;
    stop = 0;
    running = 0;
    threadUp = false;
    if (!socket.Open()) {
        ReportError("socket()");
        return 0;
    }
    if (impaired) {
        socket.SetImpairment(faults);
    }
    if (!socket.Bind(PlatUdpAddress{ownIp, port})) {
        ReportError("bind()");
    } else if (thread.Start(&KzUdpTransport::ReceiveEntry, this)) {
        // ReceiveLoop sets running before threadUp, so once this wait ends, Receiving no longer
        // gives 0 merely because the thread has not begun.
        while (!threadUp.load()) {
            std::this_thread::yield();
        }
    }
    // Both marks begin at the present time, so the first acknowledgements and pings from Service
    // come a full period after Start.
    lastService = GameTime();
    lastStatus = lastService;
    ShowDeferredReport();
    return 1;
}

// The order matters: stop is set before the wake so the loop sees it, and the socket is closed
// only after the thread has ended. Do not call this holding lock A or B, since the receive thread
// may need them to finish and Join would wait forever.
void KzUdpTransport::EndReceiving() {
    stop = 1;
    socket.Wake();
    thread.Join();
    running = 0;
    socket.Close();
}

void KzUdpTransport::Stop() {
    EndReceiving();
    // The own address does not survive a Stop, so SetLocalAddress is needed again before the next
    // Start.
    ownIp = 0;
    RemoveAllPeers();
}

// The thread takes a plain function and a pointer; this turns the pointer back into the transport.
void KzUdpTransport::ReceiveEntry(void* self) {
    static_cast<KzUdpTransport*>(self)->ReceiveLoop();
}

void KzUdpTransport::ReceiveLoop() {
    running = 1;
    threadUp = true;
    for (;;) {
        running = 1;
        PlatUdpAddress from;
        const int got = socket.Receive(receiveBuffer.data(), kMostDatagram, &from);
        // Checked before the error test, so a Receive that fails because of a shutdown is not
        // reported to the player.
        if (stop.load() != 0 || got == PlatUdpSocket::kWoken) {
            break;
        }
        // Any other failure ends receiving until the next Start. ReportError is on the receive
        // thread here, so it only stores the failure for later showing.
        if (got < 0) {
            ReportError("recvfrom()");
            break;
        }
        // A datagram longer than any the transport sends was cut: drop it.
        if (got <= kMostDatagram) {
            // The buffer is reused for the next datagram; whatever is kept is copied into a
            // KzUdpPacket first.
            HandleDatagram(from, receiveBuffer.data(), got);
        }
    }
    running = 0;
}

// The caller holds lock A. If two peers share an address, the first in the list gets all its
// datagrams.
KzUdpPeer* KzUdpTransport::FindPeer(const PlatUdpAddress& from) const {
    for (KzListNode* node = peers.First(); node != nullptr; node = node->Next()) {
        auto* peer = static_cast<KzUdpPeer*>(node);
        if (peer->address == from) {
            return peer;
        }
    }
    return nullptr;
}

KzUdpPeer* KzUdpTransport::AddPeer(uint32_t ip, int32_t playerId) {
    // The peer is filled in before it joins the list, because the receive thread can find it as
    // soon as lock A is released. The list owns it from then on.
    auto* peer = new KzUdpPeer();
    peer->address = PlatUdpAddress{ip, port};
    peer->playerId = playerId;
    {
        const std::lock_guard<std::recursive_mutex> a(lockA);
        peers.Append(peer);
    }
    Ping(peer);
    return peer;
}

void KzUdpTransport::RemovePeer(KzUdpPeer* peer) {
    if (peer == nullptr) {
        return;
    }
    const std::lock_guard<std::recursive_mutex> a(lockA);
    const std::lock_guard<std::recursive_mutex> b(lockB);
    // A peer that is not in this transport's list is left alone.
    if (peer->Owner() != &peers) {
        return;
    }
    // What it sent and the game has not taken yet goes with it: a packet
    // must never outlive the peer it names.
    KzForEach<KzUdpPacket>(delivered, [peer](KzUdpPacket* packet) {
        if (packet->peer == peer) {
            delete packet;
        }
    });
    // Deleting the peer also has to take it out of the list, since RemoveAllPeers loops until the
    // list is empty.
    delete peer;
}

void KzUdpTransport::RemoveAllPeers() {
    // Held across the whole loop so the receive thread cannot handle a datagram halfway through.
    // The mutex is recursive, so RemovePeer can take it again.
    const std::lock_guard<std::recursive_mutex> a(lockA);
    while (!peers.IsEmpty()) {
        RemovePeer(static_cast<KzUdpPeer*>(peers.First()));
    }
}

int32_t KzUdpTransport::SendTo(KzUdpPeer* peer, int32_t sequenced, const void* data, int32_t length,
                               uint16_t resend, int32_t control) {
    // A control datagram already holds its head; a game message gets two bytes for it. The longest
    // game message is therefore 2046 bytes.
    const int32_t size = control != 0 ? length : length + 2;
    if (peer == nullptr || length < 0 || (data == nullptr && length > 0) || size < 2 ||
        size > kMostDatagram) {
        return 0;
    }
    std::array<uint8_t, kMostDatagram> datagram;
    uint8_t* const body = control != 0 ? datagram.data() : datagram.data() + 2;
    if (length > 0) {
        std::memcpy(body, data, static_cast<size_t>(length));
    }
    const std::lock_guard<std::recursive_mutex> a(lockA);
    // Only a new sequenced message takes a number and a history entry. A resend is in the history
    // already and keeps its old number.
    const bool fresh = sequenced != 0 && resend == 0 && control == 0;
    if (control == 0) {
        uint16_t head = kUnsequenced;
        if (resend != 0) {
            head = resend;
        } else if (sequenced != 0) {
            std::unique_lock<std::recursive_mutex> b(lockB);
            // The queued copy carries 0 in place of a number, and lastSent does not move.
            // ConfirmPeer needs lock A too, so a message cannot slip into pending just after it
            // was emptied.
            if (peer->confirmed == 0) {
                peer->pending.Append(new KzUdpPacket(peer, 0, body, length));
                return 1;
            }
            b.unlock();
            // lastSent starts at 6, so the first message is 7. Lock A stays held until after the
            // socket call, so new messages are handed to the socket in number order.
            peer->lastSent = Successor(peer->lastSent);
            head = peer->lastSent;
        }
        iWriteU16(datagram.data(), head);
    }
    const int sent = socket.SendTo(peer->address, datagram.data(), size);
    // Counted even when the send fails. A sequenced message of 10 bytes adds 10 + 2 + 42 = 54.
    bytesSent += size + kDatagramOverhead;
    datagramsSent += 1;
    // Lock A is still held, so the receive thread cannot process an acknowledgement or resend
    // request for this number before it is in the history.
    if (fresh) {
        const std::lock_guard<std::recursive_mutex> b(lockB);
        peer->history.Append(new KzUdpPacket(peer, peer->lastSent, body, length));
        // The 121st entry pushes out the oldest. If the peer still asks for that one,
        // OnResendRequest answers with a skip.
        if (++peer->historyCount > kMostHistory) {
            delete peer->history.First();
            --peer->historyCount;
        }
    }
    if (sent == size) {
        return 1;
    }
    if (sent < 0) {
        return 0; // a sequenced message stays in the history for a resend
    }
    KzFatal("Unable to recognize SendTo response.", "");
}

// Builds a datagram of 2 bytes, or 4 with a number. The control flag makes SendTo bypass
// numbering, pending and history, so pings reach peers that are not yet confirmed.
int32_t KzUdpTransport::SendControl(KzUdpPeer* peer, uint16_t head, const uint16_t* number) {
    uint8_t datagram[4];
    iWriteU16(datagram, head);
    if (number != nullptr) {
        iWriteU16(datagram + 2, *number);
    }
    return SendTo(peer, 0, datagram, number != nullptr ? 4 : 2, 0, 1);
}

void KzUdpTransport::Ping(KzUdpPeer* peer) {
    peer->pingTime = static_cast<int32_t>(clock.Ticks());
    SendControl(peer, kPing, nullptr);
}

void KzUdpTransport::RequestResend(KzUdpPeer* peer, uint16_t number) {
    SendControl(peer, kResendRequest, &number);
}

void KzUdpTransport::ConfirmPeer(KzUdpPeer* peer) {
    const std::lock_guard<std::recursive_mutex> a(lockA);
    const std::lock_guard<std::recursive_mutex> b(lockB);
    // Must be set before the loop, or SendTo would put each message back into pending.
    peer->confirmed = 1;
    KzForEach<KzUdpPacket>(peer->pending, [this, peer](KzUdpPacket* waiting) {
        // Numbers are given in the order the messages were queued: three waiting for a new peer
        // become 7, 8 and 9. SendTo copies the bytes, so the waiting packet can be deleted
        // afterwards.
        SendTo(peer, 1, waiting->Data(), waiting->Length(), 0, 0);
        delete waiting;
    });
}

// The packet stays in the list and is still owned by it. The pointer holds until FreeReceived, or
// until its peer is removed.
KzUdpPacket* KzUdpTransport::PeekReceived() {
    const std::lock_guard<std::recursive_mutex> b(lockB);
    return iFirst(delivered);
}

void KzUdpTransport::FreeReceived(KzUdpPacket* packet) {
    const std::lock_guard<std::recursive_mutex> b(lockB);
    if (packet != nullptr && packet->Owner() == &delivered) {
        delete packet;
    }
}

void KzUdpTransport::HandleDatagram(const PlatUdpAddress& from, const uint8_t* data, int32_t length) {
    if (data == nullptr || length < 2) {
        return;
    }
    // Held until the datagram is fully handled, so the peer found here cannot be removed
    // meanwhile.
    const std::lock_guard<std::recursive_mutex> a(lockA);
    KzUdpPeer* const peer = FindPeer(from);
    if (peer == nullptr) {
        return;
    }
    const uint16_t head = iReadU16(data);
    // lastDelivered is never below 6, so this cannot swallow a control head; it drops a repeat of
    // the newest message early.
    if (head == peer->lastDelivered) {
        return;
    }
    switch (head) {
    case kResendRequest:
    case kAcknowledge:
    case kSkip: {
        if (length < 4) {
            return; // a control datagram without its number
        }
        const uint16_t number = iReadU16(data + 2);
        head == kResendRequest ? OnResendRequest(peer, number)
        : head == kAcknowledge ? OnAcknowledge(peer, number)
                               : OnSkipTo(peer, number);
        return;
    }
    // Goes straight to the game without regard to numbering, so it can overtake sequenced messages
    // still held behind a gap.
    case kUnsequenced: {
        auto* packet = new KzUdpPacket(peer, head, data + 2, length - 2);
        const std::lock_guard<std::recursive_mutex> b(lockB);
        delivered.Append(packet);
        return;
    }
    // One ping confirms both sides: the receiver by the ping itself, the sender by the answer.
    case kPing:
        SendControl(peer, kPingAnswer, nullptr);
        [[fallthrough]];
    case kPingAnswer:
        // Pings keep coming every period, but pending needs emptying only once.
        if (peer->confirmed == 0) {
            ConfirmPeer(peer);
        }
        return;
    default:
        break;
    }
    const Fate fate = Classify(peer->lastDelivered, head);
    if (fate == Fate::Drop) {
        return;
    }
    auto* packet = new KzUdpPacket(peer, head, data + 2, length - 2);
    if (fate == Fate::Deliver) {
        DeliverInOrder(packet);
    } else {
        // The packet now belongs to the function called, which queues or deletes it.
        HoldOutOfOrder(packet, peer->lastDelivered >= kWrapZone);
    }
}

bool KzUdpTransport::HoldOutOfOrder(KzUdpPacket* packet, bool wrap) {
    KzUdpPeer* const peer = packet->peer;
    const uint16_t last = peer->lastDelivered;
    const uint16_t number = packet->sequence;
    // Asks at once only when exactly one number is missing: after 10, the arrival of 12 requests
    // 11. Wider gaps wait for Service.
    if (number == Successor(Successor(last))) {
        RequestResend(peer, Successor(last));
    }
    const std::lock_guard<std::recursive_mutex> b(lockB);
    bool duplicate = false;
    KzForEach<KzUdpPacket>(peer->hold, [&](KzUdpPacket* held) { duplicate |= held->sequence == number; });
    // A refused packet is deleted here, so the caller must not touch it again.
    if (duplicate || peer->holdCount >= kMostHeld) {
        delete packet;
        return false;
    }
    // Held packets keep the order of the sequence: numbers from after the
    // wrap (below the last delivered) sort behind those from before it.
    KzListNode* after = nullptr; // insert after this one; null: at the front
    // With 65500 delivered last and 65503, 65510, 8 held, 65520 stops at 8, which is below the
    // last, and goes in after 65510.
    if (!wrap || number > last) {
        KzListNode* node = peer->hold.First();
        for (; node != nullptr; node = node->Next()) {
            const uint16_t s = static_cast<KzUdpPacket*>(node)->sequence;
            if (s > number || (wrap && s < last)) {
                break;
            }
        }
        // When nothing sorts behind the new packet it goes last. With an empty list, or a stop at
        // the first node, this is null and means the front.
        after = node != nullptr ? node->Previous() : peer->hold.Last();
    } else {
        // A number from after the wrap is placed from the back: with 65510 and 8 held, 9 goes
        // after 8 and 7 goes after 65510. If nothing stops the loop, it goes to the front.
        for (KzListNode* node = peer->hold.Last(); node != nullptr; node = node->Previous()) {
            const uint16_t s = static_cast<KzUdpPacket*>(node)->sequence;
            if (s < number || s > last) {
                after = node;
                break;
            }
        }
    }
    peer->hold.InsertAfter(packet, after);
    ++peer->holdCount;
    return true;
}

// The packet must be the successor of the last delivered one; Classify has established that.
void KzUdpTransport::DeliverInOrder(KzUdpPacket* packet) {
    KzUdpPeer* const peer = packet->peer;
    const std::lock_guard<std::recursive_mutex> b(lockB);
    delivered.Append(packet);
    peer->lastDelivered = iStored(packet->sequence);
    DeliverHeld(peer);
}

void KzUdpTransport::DeliverHeld(KzUdpPeer* peer) {
    // After 11, with 12, 13 and 15 held, 12 and 13 move on and 15 stays because 14 is missing.
    // Appending must also unlink the packet from hold, since the loop reads the first one anew
    // each time.
    for (KzUdpPacket* held = iFirst(peer->hold);
         held != nullptr && held->sequence == Successor(peer->lastDelivered); held = iFirst(peer->hold)) {
        delivered.Append(held);
        --peer->holdCount;
        peer->lastDelivered = iStored(held->sequence);
    }
}

void KzUdpTransport::OnResendRequest(KzUdpPeer* peer, uint16_t number) {
    // SendTo and SendControl take lock A while B is held here. That keeps the lock order only
    // because HandleDatagram already holds A.
    const std::lock_guard<std::recursive_mutex> b(lockB);
    const auto* newest = static_cast<const KzUdpPacket*>(peer->history.Last());
    if (newest == nullptr || number == Successor(newest->sequence)) {
        return; // nothing with that number was sent yet
    }
    for (KzListNode* node = peer->history.Last(); node != nullptr; node = node->Previous()) {
        const auto* kept = static_cast<const KzUdpPacket*>(node);
        if (kept->sequence == number) {
            SendTo(peer, 1, kept->Data(), kept->Length(), number, 0);
            return;
        }
    }
    // Gone from the history: tell the peer where the kept numbers begin, a
    // little past the oldest so that the skip outruns the next trims.
    KzListNode* from = peer->history.First();
    // With 100 to 219 kept, this stops at the twenty-first entry and names 120.
    for (int i = 0; i < 20 && from->Next() != nullptr; ++i) {
        from = from->Next();
    }
    // With fewer than 21 kept, the walk would end at the newest and give up messages that can
    // still be resent, so the oldest is named instead.
    if (peer->historyCount < 21) {
        from = peer->history.First();
    }
    const uint16_t keptFrom = static_cast<const KzUdpPacket*>(from)->sequence;
    SendControl(peer, kSkip, &keptFrom);
}

void KzUdpTransport::OnAcknowledge(KzUdpPeer* peer, uint16_t number) {
    // A peer that has just taken 65535 stores it as 6.
    if (number == KzUdpPeer::kNothingYet) {
        number = kLastSequence;
    }
    const std::lock_guard<std::recursive_mutex> b(lockB);
    KzListNode* found = peer->history.First();
    while (found != nullptr && static_cast<KzUdpPacket*>(found)->sequence != number) {
        found = found->Next();
    }
    // Also the usual case for a repeated acknowledgement, or for a peer that has taken nothing yet
    // and reports 6.
    if (found == nullptr) {
        return;
    }
    // One acknowledgement covers everything before it: with 10 to 15 kept, 12 leaves 13, 14 and
    // 15.
    while (peer->history.First() != found) {
        delete peer->history.First();
        --peer->historyCount;
    }
    delete found;
    --peer->historyCount;
}

void KzUdpTransport::OnSkipTo(KzUdpPeer* peer, uint16_t number) {
    const std::lock_guard<std::recursive_mutex> b(lockB);
    // Only a number ahead of the last delivered one moves anything; the
    // numbers before it are given up, held ones among them delivered.
    const int32_t steps = iDistance(peer->lastDelivered, number);
    // More than half a round ahead (over 32764 steps) counts as behind, so an old skip cannot move
    // the peer forward by nearly a full round.
    if (number < kFirstSequence || steps == 0 || steps > kSequenceCount / 2) {
        return;
    }
    // After 10, with 12, 14 and 15 held, a skip to 14 gives up 11 and 13 and delivers 12.
    // DeliverHeld then moves 14 and 15. Hold is sorted, so checking its first packet is enough.
    for (uint16_t next = Successor(peer->lastDelivered); next != number; next = Successor(next)) {
        KzUdpPacket* held = iFirst(peer->hold);
        if (held != nullptr && held->sequence == next) {
            delivered.Append(held);
            --peer->holdCount;
        }
        peer->lastDelivered = iStored(next);
    }
    // The given number is the next one due; it and what follows it may be
    // held already.
    DeliverHeld(peer);
}

void KzUdpTransport::Service() {
    ShowDeferredReport();
    const int32_t now = GameTime();
    const bool acknowledge = now - lastStatus >= kServicePeriod;
    if (acknowledge) {
        lastStatus = now;
    }
    if (now - lastService < kServicePeriod) {
        return;
    }
    lastService = now;
    const std::lock_guard<std::recursive_mutex> a(lockA);
    KzForEach<KzUdpPeer>(peers, [this, acknowledge](KzUdpPeer* peer) {
        if (acknowledge) {
            // 6 can mean nothing yet or 65535; OnAcknowledge on the other side sorts that out.
            SendControl(peer, kAcknowledge, &peer->lastDelivered);
        }
        {
            const std::lock_guard<std::recursive_mutex> b(lockB);
            uint16_t due = Successor(peer->lastDelivered);
            const KzUdpPacket* held = iFirst(peer->hold);
            if (held == nullptr) {
                // If the newest message was lost, no later packet shows the gap, so the next
                // number is requested blindly.
                RequestResend(peer, due); // a probe; ignored when nothing is numbered so yet
            }
            // Walks the numbers and the held packets side by side: after 10, with 12 and 15 held,
            // it requests 11, 13 and 14. The walk ends past the last held packet.
            for (int32_t requests = 0; held != nullptr; due = Successor(due)) {
                if (held->sequence == due) {
                    held = static_cast<const KzUdpPacket*>(held->Next());
                    continue;
                }
                RequestResend(peer, due);
                // At most six requests per peer and period; what is still missing is asked for
                // next time.
                if (++requests == kMostRequestsPerService) {
                    break;
                }
            }
        }
        // Repeated for confirmed peers too, so a first ping that got lost is made good a period
        // later.
        Ping(peer);
    });
}

KzUdpTransport::ErrorText KzUdpTransport::DescribeError(int code) {
    for (const iErrorRow& row : kErrorRows) {
        if (row.code == code) {
            return row.text;
        }
    }
    return {"UNKNOWN", "Unknown error has been found."};
}

void KzUdpTransport::ReportError(const char* call) {
    const int code = PlatUdp_LastError();
    if (std::this_thread::get_id() == mainThread) {
        ShowReport(code, call);
        return;
    }
    // Only one failure is kept, and a newer one replaces it. The call name is stored as a pointer,
    // so it must stay valid, as a string literal does.
    const std::lock_guard<std::recursive_mutex> b(lockB);
    deferred = true;
    deferredCode = code;
    deferredCall = call;
}

void KzUdpTransport::ShowDeferredReport() {
    int code = 0;
    const char* call = nullptr;
    {
        const std::lock_guard<std::recursive_mutex> b(lockB);
        if (!deferred) {
            return;
        }
        deferred = false;
        code = deferredCode;
        call = deferredCall;
    }
    // Shown after lock B is released, so the narration callback does not run under it.
    ShowReport(code, call);
}

// A network-down error from recvfrom() gives "Internet Messaging Error: WSAENETDOWN   Winsock
// Call: recvfrom()" and then its explanation. A null call leaves the name empty.
std::vector<KzUdpTransport::ReportLine> KzUdpTransport::ReportLines(int code, const char* call) {
    const ErrorText text = DescribeError(code);
    return {{std::string("Internet Messaging Error: ") + text.name +
                 "   Winsock Call: " + (call != nullptr ? call : ""),
             KzVector{1.0, 0.0, 0.0}},
            {std::string("In Plain English: ") + text.explanation, KzVector{1.0, 1.0, 0.0}}};
}

void KzUdpTransport::ShowReport(int code, const char* call) const {
    if (narrate == nullptr) {
        return;
    }
    for (const ReportLine& line : ReportLines(code, call)) {
        // The text lives only until the loop ends, so a callback that keeps it must copy it.
        narrate(line.text.c_str(), line.colour);
    }
}
