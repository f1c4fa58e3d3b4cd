/*
 * Tests UDP sockets over loopback, from a plain datagram to a line that loses, repeats and
 * reorders by seed. iPair opens and binds both ends, and iSendThrough sends numbered words across
 * it and returns them in order of arrival. What the line did can then be read from the numbers
 * alone.
 */
#include "platform/udp/PlatUdp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Two loopback addresses let both sockets bind the same port number without a clash.
constexpr uint32_t kFirst = PlatIpv4(127, 0, 0, 1);
constexpr uint32_t kSecond = PlatIpv4(127, 0, 0, 2);

uint16_t iPort() {
    // Gives a port from 20000 to 49999 that depends on the process, so test programs running side
    // by side seldom collide.
    return static_cast<uint16_t>(20000 + getpid() % 30000);
}

struct iPair {
    iPair() {
        EXPECT_TRUE(from.Open());
        EXPECT_TRUE(from.Bind(PlatUdpAddress{kFirst, port}));
        EXPECT_TRUE(to.Open());
        EXPECT_TRUE(to.Bind(PlatUdpAddress{kSecond, port}));
    }
    // The first word of every datagram that arrives within a short wait.
    std::vector<int> Arrived() {
        std::vector<int> words;
        int word = 0;
        // Ends at the first wait of 50 ms that brings nothing, or at any result other than one
        // whole word.
        while (to.Receive(&word, sizeof word, nullptr, 50) == sizeof word) {
            words.push_back(word);
        }
        return words;
    }
    // Member defaults are set before the constructor body runs, so both binds already see the
    // port.
    uint16_t port = iPort();
    PlatUdpSocket from;
    PlatUdpSocket to;
};

std::vector<int> iSendThrough(const PlatUdpImpairment& faults, int count) {
    iPair pair;
    pair.from.SetImpairment(faults);
    for (int i = 0; i < count; ++i) {
        // A datagram that the line loses still reports its 4 bytes as sent.
        EXPECT_EQ(pair.from.SendTo(PlatUdpAddress{kSecond, pair.port}, &i, sizeof i), 4);
    }
    pair.from.Close(); // sends what was held back
    // Reading starts after the last send, so everything sent has to fit in the receiver's buffer.
    return pair.Arrived();
}

} // namespace

TEST(PlatUdp, ADatagramArrivesWithItsSourceAddressAndPort) {
    iPair pair;
    ASSERT_EQ(pair.from.SendTo(PlatUdpAddress{kSecond, pair.port}, "hello", 5), 5);
    char buffer[3];
    PlatUdpAddress source;
    EXPECT_EQ(pair.to.Receive(buffer, sizeof buffer, &source, 1000), 5); // its whole length, though cut
    EXPECT_EQ(std::memcmp(buffer, "hel", 3), 0);
    EXPECT_EQ(source, (PlatUdpAddress{kFirst, pair.port}));
    // The cut-off "lo" is gone: the next receive finds nothing and times out.
    EXPECT_EQ(pair.to.Receive(buffer, sizeof buffer, &source, 10), PlatUdpSocket::kTimedOut);
}

TEST(PlatUdp, WakeEndsAReceiveWaitingOnAnotherThread) {
    iPair pair;
    int got = 0;
    std::thread waiting([&] {
        char buffer[16];
        got = pair.to.Receive(buffer, sizeof buffer, nullptr);
    });
    // This may run before the other thread has reached Receive. The wake must then be remembered,
    // or a receive given no time limit would never return and the join would hang.
    pair.to.Wake();
    waiting.join();
    EXPECT_EQ(got, PlatUdpSocket::kWoken);
}

TEST(PlatUdp, FailuresKeepTheSocketLayersCode) {
    iPair pair;
    PlatUdpSocket third;
    ASSERT_TRUE(third.Open());
    // The pair already holds this address and port.
    EXPECT_FALSE(third.Bind(PlatUdpAddress{kFirst, pair.port}));
    EXPECT_EQ(PlatUdp_LastError(), PlatUdpCode::kAddressInUse);
    PlatUdpSocket closed;
    EXPECT_EQ(closed.SendTo(PlatUdpAddress{kFirst, pair.port}, "x", 1), -1);
    EXPECT_EQ(PlatUdp_LastError(), PlatUdpCode::kNotSocket);
    // Host error numbers are turned into Winsock codes, and one without a match becomes kUnknown.
    EXPECT_EQ(PlatUdp_CodeOf(EHOSTUNREACH), 10065);
    EXPECT_EQ(PlatUdp_CodeOf(ENOENT), PlatUdpCode::kUnknown);
}

TEST(PlatUdp, AnImpairedLineLosesRepeatsAndReordersAsItsSeedSays) {
    const PlatUdpImpairment faults{42, 0.1, 0.1, 0.1};
    const std::vector<int> first = iSendThrough(faults, 200);
    // A new pair with the same seed must repeat the same losses, repeats and order exactly.
    EXPECT_EQ(iSendThrough(faults, 200), first);

    std::vector<int> seen(200, 0); // few enough for the receive buffer
    int outOfOrder = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        ++seen[static_cast<size_t>(first[i])];
        // Counts each step down in the sequence: 0, 2, 1, 3 has one, at the 1.
        outOfOrder += i > 0 && first[i] < first[i - 1] ? 1 : 0;
    }
    int lost = 0;
    int twice = 0;
    for (int n : seen) {
        lost += n == 0 ? 1 : 0;
        twice += n > 1 ? 1 : 0;
    }
    // One in ten of 200 is about 20; the bounds are wide enough for the scatter of a random
    // sequence.
    EXPECT_GT(lost, 8);
    EXPECT_LT(lost, 35);
    EXPECT_GT(twice, 8);
    EXPECT_GT(outOfOrder, 8);

    // With all rates at zero the same route must deliver everything once and in order, so the
    // faults seen above come from the impairment.
    const std::vector<int> clean = iSendThrough(PlatUdpImpairment{1, 0.0, 0.0, 0.0}, 100);
    ASSERT_EQ(clean.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(clean[static_cast<size_t>(i)], i);
    }
}
