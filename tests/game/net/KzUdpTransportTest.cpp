/*
 * Tests the numbered, repeating transport over UDP, first its number rules alone, then a single
 * transport against a socket the test holds, and last two transports over a bad line. Sequence
 * numbers run from 7 to 65535 and back to 7, because the heads 0 to 5 are taken by control and
 * unnumbered messages and 6 stands for nothing yet. In the fixture tests, datagrams are mostly
 * handed straight to HandleDatagram, so their effect on the peer can be checked at once, and the
 * replies are read from the socket. Time moves only when a test advances the manual clock.
 */
#include "game/net/KzUdpTransport.h"

#include "KzNetTestPort.h"
#include "platform/clock/PlatClock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Fate = KzUdpTransport::Fate;

// Shared by the tests, as the narrate hook is a free function without an object of its own; each
// user clears it first.
std::vector<std::string> gNarrated;

void iCapture(const char* text, const KzVector&) {
    gNarrated.emplace_back(text);
}

// A numbered message: the number in two bytes, low byte first, then one byte of payload. 65510
// (0xFFE6) becomes 230, 255.
Bytes iSequenced(uint16_t number, uint8_t payload) {
    return {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8), payload};
}

// A control message: the head, then the number it is about. Head 0 asks for a message again, 1
// acknowledges up to the number, and 2 gives up what came before it.
Bytes iControl(uint16_t head, uint16_t number) {
    return {static_cast<uint8_t>(head), static_cast<uint8_t>(head >> 8), static_cast<uint8_t>(number),
            static_cast<uint8_t>(number >> 8)};
}

// A transport on 127.0.0.2 with one peer on 127.0.0.1, where the test reads
// what the transport sends and hands it datagrams as its receive thread would.
class KzUdpTransportTest : public ::testing::Test {
protected:
    // The remote socket is bound before the transport starts, so the first ping finds it open.
    // Both ends use the same port and differ in their loopback address. Port, address and
    // narration are set before Start, which binds the socket and may already report.
    void SetUp() override {
        gNarrated.clear();
        port = KzNetTestPort();
        ASSERT_TRUE(remote.Open());
        ASSERT_TRUE(remote.Bind(PlatUdpAddress{kKzLoopback1, port}));
        transport.narrate = &iCapture;
        transport.SetPort(port);
        transport.SetLocalAddress(kKzLoopback2);
        ASSERT_EQ(transport.Start(), 1);
        peer = transport.AddPeer(kKzLoopback1, 13);
        // Taken off here so that the first datagram a test reads is one it caused itself.
        ASSERT_EQ(Next(), (Bytes{4, 0})); // the first ping
    }
    void TearDown() override { transport.Stop(); }

    // The next datagram the peer gets, or nothing within the wait.
    Bytes Next(int waitMs = 2000) {
        uint8_t buffer[4096];
        // A negative result means that nothing came within the wait, and gives an empty list.
        // Tests that expect silence pass a short wait, since they always spend all of it.
        const int got = remote.Receive(buffer, sizeof buffer, nullptr, waitMs);
        return got < 0 ? Bytes{} : Bytes(buffer, buffer + got);
    }
    // Runs on the test's own thread and returns when the datagram is dealt with, so no waiting is
    // needed before a check.
    void From(const Bytes& datagram) {
        transport.HandleDatagram(PlatUdpAddress{kKzLoopback1, port}, datagram.data(),
                                 static_cast<int32_t>(datagram.size()));
    }
    // The answer to a ping. Until it comes, messages to the peer are kept back and not sent.
    void Confirm() { From({5, 0}); }
    int32_t Send(uint8_t payload) { return transport.SendTo(peer, 1, &payload, 1, 0, 0); }
    std::vector<uint16_t> Held() const {
        std::vector<uint16_t> numbers;
        KzForEach<KzUdpPacket>(peer->hold, [&](KzUdpPacket* p) { numbers.push_back(p->sequence); });
        return numbers;
    }
    // Empties the queue of delivered packets. The number is read before the packet is freed, and
    // freeing it is what lets the next peek move on.
    std::vector<uint16_t> TakeDelivered() {
        std::vector<uint16_t> numbers;
        while (KzUdpPacket* p = transport.PeekReceived()) {
            numbers.push_back(p->sequence);
            transport.FreeReceived(p);
        }
        return numbers;
    }

    uint16_t port = 0;
    // Declared before the transport, which is built with it and so must also be destroyed first.
    PlatManualClock clock;
    KzUdpTransport transport{clock};
    PlatUdpSocket remote;
    KzUdpPeer* peer = nullptr;
};

} // namespace

// 6 plays two parts: it is the value before the first message and the value after 65535 was
// delivered, and 7 follows in both cases.
TEST(KzUdpSequence, SevenFollowsTheLastNumberAndNothingYet) {
    EXPECT_EQ(KzUdpTransport::Successor(6), 7);
    EXPECT_EQ(KzUdpTransport::Successor(7), 8);
    EXPECT_EQ(KzUdpTransport::Successor(65534), 65535);
    EXPECT_EQ(KzUdpTransport::Successor(65535), 7);
}

// Deliver is for the number due next, Hold for one further ahead, Drop for one already passed.
// Ahead is meant across the wrap: after 65500 the small number 8 is held, while after 100 the
// large number 40000 is taken as a leftover from before the wrap. After 65534, 7 is held and not
// delivered, because 65535 is still missing.
TEST(KzUdpSequence, ClassifiesAgainstTheLastDeliveredNumber) {
    struct Case {
        uint16_t last;
        uint16_t number;
        Fate fate;
    };
    const Case cases[] = {
        {200, 201, Fate::Deliver},
        {200, 202, Fate::Hold},
        {200, 203, Fate::Hold},
        {200, 199, Fate::Drop},
        {200, 200, Fate::Drop},
        {65500, 65501, Fate::Deliver},
        {65500, 8, Fate::Hold},
        {65500, 65535, Fate::Hold},
        {65500, 40000, Fate::Drop},
        {65500, 65499, Fate::Drop},
        {65500, 32769, Fate::Hold},
        // The boundary itself is half a cycle away either way: dropped, never
        // delivered out of order.
        {65500, 32770, Fate::Drop},
        {100, 40000, Fate::Drop},
        {100, 90, Fate::Drop},
        {100, 101, Fate::Deliver},
        {100, 32770, Fate::Hold},
        {100, 32771, Fate::Drop},
        {6, 7, Fate::Deliver},
        {6, 6, Fate::Drop},
        {65534, 65535, Fate::Deliver},
        {65534, 7, Fate::Hold},
        {500, 6, Fate::Drop},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KzUdpTransport::Classify(c.last, c.number), c.fate) << c.last << " " << c.number;
    }
}

// With 200 delivered last, 203 leaves two numbers missing and is held quietly, while 202 leaves
// just 201 missing and asks for it at once. The second 202 is not held twice, and 199 and 200 are
// behind. When 201 comes, the held 202 and 203 follow in the same call.
TEST_F(KzUdpTransportTest, HoldsAheadOfAGapAndAsksForTheMissingNumberOnlyRightBehindIt) {
    peer->lastDelivered = 200;
    From(iSequenced(203, 'c'));
    EXPECT_EQ(Next(100), Bytes{}); // L + 3: no request yet
    From(iSequenced(202, 'b'));
    EXPECT_EQ(Next(), iControl(0, 201));
    From(iSequenced(202, 'b')); // a second copy
    From(iSequenced(199, 'x'));
    From(iSequenced(200, 'x'));
    EXPECT_EQ(Held(), (std::vector<uint16_t>{202, 203}));
    EXPECT_EQ(TakeDelivered(), std::vector<uint16_t>{});
    From(iSequenced(201, 'a'));
    EXPECT_EQ(TakeDelivered(), (std::vector<uint16_t>{201, 202, 203}));
    EXPECT_EQ(peer->lastDelivered, 203);
    EXPECT_TRUE(peer->hold.IsEmpty());
}

// The list is kept in the order of delivery and not by size, so 7 and 8 stand behind 65520
// although they arrived in between. 40000 is behind 65500 and dropped. 65501 is delivered alone,
// as 65502 is still missing.
TEST_F(KzUdpTransportTest, NumbersFromAfterTheWrapAreHeldBehindThoseBeforeIt) {
    peer->lastDelivered = 65500;
    From(iSequenced(65510, 0));
    From(iSequenced(8, 0));
    From(iSequenced(65520, 0));
    From(iSequenced(7, 0));
    From(iSequenced(40000, 0));
    EXPECT_EQ(Held(), (std::vector<uint16_t>{65510, 65520, 7, 8}));
    From(iSequenced(65501, 0));
    EXPECT_EQ(TakeDelivered(), std::vector<uint16_t>{65501});
}

TEST_F(KzUdpTransportTest, DeliveringTheLastNumberWrapsToSixAndTakesAHeldSeven) {
    peer->lastDelivered = 65534;
    From(iSequenced(65535, 0));
    EXPECT_EQ(peer->lastDelivered, 6);
    // Set back by hand to play the wrap again, this time with 7 already held. The first 65535 was
    // never taken from the queue, so it heads the list of delivered numbers below.
    peer->lastDelivered = 65533;
    From(iSequenced(7, 0));
    From(iSequenced(65535, 0));
    EXPECT_EQ(Held(), (std::vector<uint16_t>{65535, 7}));
    From(iSequenced(65534, 0));
    EXPECT_EQ(TakeDelivered(), (std::vector<uint16_t>{65535, 65534, 65535, 7}));
    EXPECT_EQ(peer->lastDelivered, 7);
}

TEST_F(KzUdpTransportTest, ALongRunOfHeldNumbersAcrossTheWrapZoneStillWraps) {
    // The run is held while the last delivered number is below the wrap zone,
    // and delivered through 65535 in one go.
    peer->lastDelivered = 65400;
    // The counter is wider than a sequence number on purpose: a 16-bit one would go from 65535 to
    // 0 and never end the loop. The 134 numbers held here have to fit within kMostHeld.
    for (uint32_t n = 65402; n <= 65535; ++n) {
        From(iSequenced(static_cast<uint16_t>(n), 0));
    }
    From(iSequenced(65401, 0));
    EXPECT_EQ(peer->lastDelivered, 6);
    TakeDelivered();
    // Shows that the last delivered number really became 6 after the long run: 7 is due and comes
    // through at once.
    From(iSequenced(7, 0));
    EXPECT_EQ(TakeDelivered(), std::vector<uint16_t>{7});
}

TEST_F(KzUdpTransportTest, SequencedMessagesAreNumberedFromSevenAndWrapAfterTheLast) {
    Confirm();
    ASSERT_EQ(Send('a'), 1);
    EXPECT_EQ(Next(), iSequenced(7, 'a'));
    // Jumps to the end of the range, so that the next message must take 7 and not 0.
    peer->lastSent = 65535;
    ASSERT_EQ(Send('b'), 1);
    EXPECT_EQ(Next(), iSequenced(7, 'b'));
    ASSERT_EQ(transport.SendTo(peer, 0, "u", 1, 0, 0), 1);
    // An unnumbered message has head 3 and then its payload, and takes no sequence number.
    EXPECT_EQ(Next(), (Bytes{3, 0, 'u'}));
}

// Send returns 1 for the waiting messages too, but they get no number yet: lastSent stays 6. When
// the answer comes, they leave in the order they were given, as 7, 8 and 9.
TEST_F(KzUdpTransportTest, AnUnconfirmedPeerGetsItsMessagesNumberedOnlyAfterItAnswers) {
    EXPECT_EQ(Send('a'), 1);
    EXPECT_EQ(Send('b'), 1);
    EXPECT_EQ(Send('c'), 1);
    EXPECT_EQ(Next(100), Bytes{});
    EXPECT_EQ(peer->lastSent, 6);
    // The answer to the first ping comes over the network.
    const uint8_t answer[2] = {5, 0};
    // Sent through the real socket, so this also covers the way through the receive thread.
    ASSERT_EQ(remote.SendTo(PlatUdpAddress{kKzLoopback2, port}, answer, 2), 2);
    EXPECT_EQ(Next(), iSequenced(7, 'a'));
    EXPECT_EQ(Next(), iSequenced(8, 'b'));
    EXPECT_EQ(Next(), iSequenced(9, 'c'));
    EXPECT_EQ(peer->confirmed, 1);
}

// A ping from the peer proves as much as an answer to ours would, so it confirms the peer as well
// as being answered.
TEST_F(KzUdpTransportTest, APingIsAnsweredAndConfirmsThePeer) {
    From({4, 0});
    EXPECT_EQ(Next(), (Bytes{5, 0}));
    EXPECT_EQ(peer->confirmed, 1);
}

// 121 messages take the numbers 7 to 127. The history keeps 120 of them, so 7 has fallen out and 8
// is the oldest.
TEST_F(KzUdpTransportTest, HistoryKeepsTheNewest120AndAnswersResendRequests) {
    Confirm();
    for (int i = 0; i < 121; ++i) {
        ASSERT_EQ(Send(static_cast<uint8_t>(i)), 1);
        ASSERT_EQ(Next(), iSequenced(static_cast<uint16_t>(7 + i), static_cast<uint8_t>(i)));
    }
    EXPECT_EQ(peer->historyCount, 120);
    EXPECT_EQ(peer->history.Count(), 120);
    EXPECT_EQ(static_cast<KzUdpPacket*>(peer->history.First())->sequence, 8);

    From(iControl(0, 50)); // kept: resent with its own number
    // The payload counts from 0 where the number counts from 7, so message 50 carries 43.
    EXPECT_EQ(Next(), iSequenced(50, 43));
    From(iControl(0, 7)); // older than the history: where the kept numbers begin
    // The answer is a skip to 28, which lies 20 past the oldest number kept. With a short history
    // the skip names the oldest itself, as a later test shows.
    EXPECT_EQ(Next(), iControl(2, 28));
    From(iControl(0, 128)); // the next number: nothing sent yet
    EXPECT_EQ(Next(100), Bytes{});
    EXPECT_EQ(peer->lastSent, 127);
    EXPECT_EQ(peer->historyCount, 120);

    From(iControl(1, 100)); // acknowledged up to 100
    EXPECT_EQ(static_cast<KzUdpPacket*>(peer->history.First())->sequence, 101);
    // 8 to 100 are dropped and 101 to 127 remain, which is 27.
    EXPECT_EQ(peer->historyCount, 27);
}

// The three messages are 65534, 65535 and 7. A receiver that has delivered 65535 stands at 6 and
// acknowledges that, so 6 must clear both numbers before the wrap and leave 7.
TEST_F(KzUdpTransportTest, AnAcknowledgementOfSixAfterTheWrapTakesBackTheLastNumber) {
    Confirm();
    peer->lastSent = 65533;
    for (int i = 0; i < 3; ++i) {
        Send(0);
        Next();
    }
    From(iControl(1, 6));
    ASSERT_EQ(peer->historyCount, 1);
    EXPECT_EQ(static_cast<KzUdpPacket*>(peer->history.First())->sequence, 7);
}

// The history holds 31 to 35 and 12 is long gone, so the peer is told to go on from 31.
TEST_F(KzUdpTransportTest, AShortHistoryAnswersAResendWithItsOldest) {
    Confirm();
    peer->lastSent = 30;
    for (int i = 0; i < 5; ++i) {
        Send(0);
        Next();
    }
    From(iControl(0, 12));
    EXPECT_EQ(Next(), iControl(2, 31));
}

// The three control heads come without their number, and the last datagram is too short even for a
// head. None may bring an answer or touch the history; the short acknowledgement in particular
// must not clear the message that is kept.
TEST_F(KzUdpTransportTest, MalformedAndStrangersDatagramsChangeNothing) {
    Confirm();
    Send('a');
    Next();
    From({0, 0});
    From({1, 0});
    From({2, 0});
    From({9});
    EXPECT_EQ(Next(100), Bytes{});
    EXPECT_EQ(peer->historyCount, 1);
    EXPECT_EQ(peer->lastDelivered, 6);
    // The right address on another port is somebody else.
    const Bytes seven = iSequenced(7, 0);
    // Number 7 is exactly what the peer is due, so it would be delivered if the sender were
    // matched by address alone.
    transport.HandleDatagram(PlatUdpAddress{kKzLoopback1, static_cast<uint16_t>(port + 1)}, seven.data(), 3);
    EXPECT_EQ(TakeDelivered(), std::vector<uint16_t>{});
}

// Number 7 never comes, so nothing can be delivered and everything from 9 on has to be held. Twice
// the limit is offered; what goes beyond it is refused, and the counter must agree with the real
// length of the list.
TEST_F(KzUdpTransportTest, TheHoldListIsBounded) {
    for (uint16_t n = 9; n < 9 + 2 * KzUdpTransport::kMostHeld; ++n) {
        From(iSequenced(n, 0));
    }
    EXPECT_EQ(peer->holdCount, KzUdpTransport::kMostHeld);
    EXPECT_EQ(peer->hold.Count(), KzUdpTransport::kMostHeld);
}

// After 10, the skip to 20 gives up 11 to 14 and 16 to 19. The held 15 is still delivered, then 20
// and 21 in a row; 30 stays held because 22 is missing.
TEST_F(KzUdpTransportTest, ASkipGivesUpTheMissingNumbersAndDeliversWhatIsHeld) {
    peer->lastDelivered = 10;
    From(iSequenced(15, 0));
    From(iSequenced(20, 0));
    From(iSequenced(21, 0));
    From(iSequenced(30, 0));
    From(iControl(2, 20));
    EXPECT_EQ(TakeDelivered(), (std::vector<uint16_t>{15, 20, 21}));
    EXPECT_EQ(peer->lastDelivered, 21);
    EXPECT_EQ(Held(), std::vector<uint16_t>{30});
    // A skip to a number the peer still keeps leaves it due next.
    From(iControl(2, 25));
    // Nothing between 22 and 24 was held, so the skip only moves the last delivered number to one
    // before 25.
    EXPECT_EQ(peer->lastDelivered, 24);
    From(iSequenced(25, 0));
    EXPECT_EQ(TakeDelivered(), std::vector<uint16_t>{25});
    // Behind the last delivered number: nothing moves.
    From(iControl(2, 12));
    EXPECT_EQ(peer->lastDelivered, 25);
}

TEST_F(KzUdpTransportTest, ServiceAcknowledgesRequestsTheGapsAndPings) {
    Confirm();
    peer->lastDelivered = 100;
    for (uint16_t n : {102, 104, 105, 110}) {
        From(iSequenced(n, 0));
    }
    // Number 102 came right behind the missing 101 and caused a request at once. That is read away
    // here so it is not taken for one sent by Service.
    while (!Next(50).empty()) {
    }
    transport.Service();
    EXPECT_EQ(Next(100), Bytes{}); // the period has not passed
    clock.Advance(5000);
    transport.Service();
    EXPECT_EQ(Next(), iControl(1, 100));
    // The gaps among the held numbers after 100: 101, 103, and 106 to 109. Past 110, the last one
    // held, nothing is known to be missing. The acknowledgement goes out before these requests and
    // the ping after them.
    for (uint16_t n : {101, 103, 106, 107, 108, 109}) {
        EXPECT_EQ(Next(), iControl(0, n));
    }
    EXPECT_EQ(Next(), (Bytes{4, 0}));
    EXPECT_EQ(Next(100), Bytes{});
}

TEST_F(KzUdpTransportTest, StopReturnsOnceTheReceiveThreadHasEnded) {
    EXPECT_TRUE(transport.Receiving());
    transport.Stop();
    EXPECT_FALSE(transport.Receiving());
    // Stop empties the list of peers and clears the local address, so the fixture's peer must not
    // be used afterwards and the address has to be set again before the next Start.
    EXPECT_TRUE(transport.Peers().IsEmpty());
    EXPECT_EQ(transport.LocalAddress(), 0u);
    // A later start begins again.
    transport.SetLocalAddress(kKzLoopback2);
    EXPECT_EQ(transport.Start(), 1);
    EXPECT_TRUE(transport.Receiving());
}

// The number takes two bytes in front of the payload, so kMostDatagram - 1 bytes are one too many
// and one byte less fits exactly. A refused message must not use up a number, or the receiver
// would wait for one that never comes.
TEST_F(KzUdpTransportTest, ADatagramTooLongForOneIsRefused) {
    Confirm();
    const std::vector<uint8_t> big(KzUdpTransport::kMostDatagram - 1, 0);
    EXPECT_EQ(transport.SendTo(peer, 1, big.data(), static_cast<int32_t>(big.size()), 0, 0), 0);
    EXPECT_EQ(peer->lastSent, 6);
    EXPECT_EQ(transport.SendTo(peer, 1, big.data(), static_cast<int32_t>(big.size()) - 1, 0, 0), 1);
}

// The host's error is first turned into a Winsock code and then looked up. ENOENT has no place in
// the table and shows what any unmapped error gives.
TEST(KzUdpTransportReport, NamesEachMappedErrorInPlainEnglish) {
    struct Case {
        int hostError;
        const char* name;
    };
    const Case cases[] = {
        {EINTR, "WSAEINTR"},
        {EACCES, "WSAEACCES"},
        {EFAULT, "WSAEFAULT"},
        {EINVAL, "WSAEINVAL"},
        {EMFILE, "WSAEMFILE"},
        {EINPROGRESS, "WSAEINPROGRESS"},
        {ENOTSOCK, "WSAENOTSOCK"},
        {EDESTADDRREQ, "WSAEDESTADDRREQ"},
        {EMSGSIZE, "WSAEMSGSIZE"},
        {EPROTOTYPE, "WSAEPROTOTYPE"},
        {EPROTONOSUPPORT, "WSAEPROTONOSUPPORT"},
        {ESOCKTNOSUPPORT, "WSAESOCKTNOSUPPORT"},
        {EOPNOTSUPP, "WSAEOPNOTSUPP"},
        {EAFNOSUPPORT, "WSAEFNOSUPPORT"},
        {EADDRINUSE, "WSAEADDRINUSE"},
        {EADDRNOTAVAIL, "WSAEADDRNOTAVAIL"},
        {ENETDOWN, "WSAENETDOWN"},
        {ENETUNREACH, "WSAENETUNREACH"},
        {ENETRESET, "WSAENETRESET"},
        {ECONNABORTED, "WSAECONNABORTED"},
        {ECONNRESET, "WSAECONNRESET"},
        {ENOBUFS, "WSAENOBUFS"},
        {ENOTCONN, "WSAENOTCONN"},
        {ESHUTDOWN, "WSAESHUTDOWN"},
        {ETIMEDOUT, "WSAETIMEDOUT"},
        {EHOSTUNREACH, "WSAEHOSTUNREACH"},
        {ENOENT, "UNKNOWN"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(KzUdpTransport::DescribeError(PlatUdp_CodeOf(c.hostError)).name, c.name) << c.hostError;
    }
    EXPECT_STREQ(KzUdpTransport::DescribeError(PlatUdp_CodeOf(EAFNOSUPPORT)).explanation,
                 "Internet support does not appear to be available on this machine.");
    EXPECT_STREQ(
        KzUdpTransport::DescribeError(PlatUdp_CodeOf(ENETUNREACH)).explanation,
        "Couldn't reach the Internet at this time.  Make sure that you are connected to the Internet "
        "properly and try again.");
    // Passed as a Winsock code directly, without going through an error of the host.
    EXPECT_STREQ(KzUdpTransport::DescribeError(10093).name, "WSANOTINITIALISED");
}

TEST(KzUdpTransportReport, AnAddressInUseIsShownAsTwoLines) {
    gNarrated.clear();
    const uint16_t port = KzNetTestPort();
    // Has to stay open until the end of the test: it is what makes the transport's bind fail.
    PlatUdpSocket taken;
    ASSERT_TRUE(taken.Open());
    ASSERT_TRUE(taken.Bind(PlatUdpAddress{kKzLoopback1, port}));
    PlatManualClock clock;
    KzUdpTransport transport(clock);
    transport.narrate = &iCapture;
    transport.SetPort(port);
    transport.SetLocalAddress(kKzLoopback1);
    EXPECT_EQ(transport.Start(), 1); // it can still send
    EXPECT_FALSE(transport.Receiving());
    ASSERT_EQ(gNarrated.size(), 2u);
    EXPECT_EQ(gNarrated[0], "Internet Messaging Error: WSAEADDRINUSE   Winsock Call: bind()");
    EXPECT_EQ(gNarrated[1],
              "In Plain English: Can not establish a listen socket, because the address/port is in use.");
}

// Two transports on loopback whose sockets lose, reorder and repeat a tenth
// of what they send each.
TEST(KzUdpTransportLoopback, DeliversEverySequencedMessageOnceAndInOrderOverABadLine) {
    gNarrated.clear();
    const uint16_t port = KzNetTestPort();
    PlatManualClock clock;
    KzUdpTransport a(clock);
    KzUdpTransport b(clock);
    a.narrate = &iCapture;
    b.narrate = &iCapture;
    uint32_t seed = 7;
    for (KzUdpTransport* t : {&a, &b}) {
        t->SetPort(port);
        // Each side gets its own seed, 7 and 8, so the two lines do not fail in step, and the
        // random choices are seeded the same way in every run.
        t->SetImpairment(PlatUdpImpairment{seed++, 0.1, 0.1, 0.1});
    }
    a.SetLocalAddress(kKzLoopback1);
    b.SetLocalAddress(kKzLoopback2);
    ASSERT_EQ(a.Start(), 1);
    ASSERT_EQ(b.Start(), 1);
    // Each side names the other by its player id: what reaches b is from player 1, and what
    // reaches a is from player 11. The take calls below check for these.
    KzUdpPeer* toB = a.AddPeer(kKzLoopback2, 11);
    KzUdpPeer* toA = b.AddPeer(kKzLoopback1, 1);

    constexpr int kMessages = 300;
    constexpr int kPerRound = 5;
    std::vector<int> gotAtB;
    std::vector<int> gotAtA;
    const auto take = [](KzUdpTransport& t, std::vector<int>& got, int32_t sender) {
        while (KzUdpPacket* p = t.PeekReceived()) {
            EXPECT_EQ(p->peer->playerId, sender);
            EXPECT_EQ(p->Length(), 4);
            int value = 0;
            std::memcpy(&value, p->Data(), sizeof value);
            got.push_back(value);
            t.FreeReceived(p);
        }
    };
    int sent = 0;
    // Sending 300 messages at 5 a round takes 60 rounds; the rest up to 1000 leaves time to repair
    // losses and ends the loop if a message never gets through.
    for (int round = 0; round < 1000 && (gotAtB.size() < kMessages || gotAtA.size() < kMessages); ++round) {
        for (int i = 0; i < kPerRound && sent < kMessages; ++i, ++sent) {
            a.SendTo(toB, 1, &sent, sizeof sent, 0, 0);
            b.SendTo(toA, 1, &sent, sizeof sent, 0, 0);
        }
        // A full service period passes in each round, so lost messages are asked for again and a
        // lost first ping is followed by another.
        clock.Advance(5000);
        a.Service();
        b.Service();
        // The receive threads run in real time, which the manual clock does not move, so they are
        // given a moment before the queues are read.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        take(b, gotAtB, 1);
        take(a, gotAtA, 11);
    }
    std::vector<int> expected(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        expected[i] = i;
    }
    // Comparing the whole lists finds a missing, repeated or misplaced message alike.
    EXPECT_EQ(gotAtB, expected);
    EXPECT_EQ(gotAtA, expected);
    // Lost and repeated datagrams are ordinary on such a line and must not be shown to the player
    // as errors.
    EXPECT_TRUE(gNarrated.empty());
}
