#include "game/net/KzLobby.h"

#include "KzNetTestPort.h"
#include "game/frame/KzExceptions.h"
#include "game/net/KzNetMgr.h"
#include "platform/clock/PlatClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// The test lobby library's own entries, for the test to drive it.
struct iTestLobby {
    iTestLobby() {
        // The folder is the one SetUp gives the lobby, so the entries fetched here act on the
        // library the lobby talks to. The check is a non-fatal one because a constructor cannot
        // use the fatal assertions.
        EXPECT_TRUE(module.Open(std::string(KZ_TEST_LOBBY_DIR) + "/" + PLAT_LOBBY_FILE))
            << module.LastError();
        script = module.Function<void (*)(const char*)>("TestLobby_Script");
        join = module.Function<void (*)(const char*, const char*)>("TestLobby_Join");
        leave = module.Function<void (*)(int32_t)>("TestLobby_Leave");
        disconnect = module.Function<void (*)()>("TestLobby_Disconnect");
        chat = module.Function<void (*)(const char*)>("TestLobby_Chat");
        registered = module.Function<int32_t (*)()>("TestLobby_Registered");
        count = module.Function<int32_t (*)(const char*)>("TestLobby_Count");
    }
    // The pointers below lead into the library's code and are good only while this module stays
    // open.
    PlatModule module;
    void (*script)(const char*) = nullptr;
    void (*join)(const char*, const char*) = nullptr;
    void (*leave)(int32_t) = nullptr;
    void (*disconnect)() = nullptr;
    void (*chat)(const char*) = nullptr;
    int32_t (*registered)() = nullptr;
    int32_t (*count)(const char*) = nullptr;
};

// One received message in a form that is easy to compare. The sender starts at -1 so that an
// untouched notice cannot pass for one from the lobby, which is sender 0.
struct iNotice {
    int32_t sender = -1;
    int32_t kind = 0;
    int32_t playerId = 0;
    std::string name;
    int32_t length = 0;
};

std::vector<std::string> gChat;

// A free function has no fixture to write to, so the lines collect in a global, which SetUp
// empties before each test.
void iChat(const char* text) {
    gChat.emplace_back(text);
}

class KzLobbyTest : public ::testing::Test {
protected:
    // Folder, port and hooks have to be in place before a test calls Start, which loads the
    // library and opens the transport.
    void SetUp() override {
        gChat.clear();
        port = KzNetTestPort();
        lobby.SetLibraryFolder(KZ_TEST_LOBBY_DIR);
        lobby.Transport().SetPort(port);
        lobby.Transport().narrate = [](const char*, const KzVector&) {};
        lobby.showChatLine = &iChat;
    }

    // The host's lobby running with lobby player 1 (Brin) beside it, and
    // Brin's own transport talking to the host.
    KzUdpPeer* StartWithBrin(KzUdpTransport& brin) {
        EXPECT_EQ(StartWith("me=0;players=Host@127.0.0.1,Brin@127.0.0.2"), KzLobby::kConnected);
        // Renewing the list gives Brin a peer and also queues a notification about him. It is
        // taken here so that later receives see only what the transport brings.
        lobby.Players();
        iNotice notice;
        EXPECT_TRUE(Take(notice));
        brin.SetPort(port);
        // A second loopback address lets both transports use the same port number on one machine.
        brin.SetLocalAddress(kKzLoopback2);
        EXPECT_EQ(brin.Start(), 1);
        // The peer carries the host's game player id, 1, which is what Brin later sees as the
        // sender.
        return brin.AddPeer(kKzLoopback1, 1);
    }

    // Waits up to two seconds for a message of the transport; 1 when one
    // came.
    int32_t ReceiveSoon(int32_t& sender, uint8_t* buffer, int32_t size, int32_t& length) {
        int32_t taken = 0;
        // 400 tries with 5 ms between them make the two seconds. The sleep is real time, since
        // datagrams do not travel on the manual clock. A timeout returns the 0 of the last try.
        for (int i = 0; i < 400 && (taken = lobby.Receive(sender, buffer, size, &length)) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return taken;
    }

    // Starts the lobby with the script; the result of Start.
    int32_t StartWith(const char* text) {
        // The script must be set first, because Start already acts on what it says.
        double_.script(text);
        return lobby.Start(isHost);
    }

    // Takes one waiting message, read as a notification.
    bool Take(iNotice& notice) {
        uint8_t buffer[1024];
        int32_t sender = -1;
        if (lobby.Receive(sender, buffer, sizeof buffer, &notice.length) == 0) {
            return false;
        }
        notice.sender = sender;
        // The kind is the first four bytes of a message. It is copied out, as are the records
        // below, because a byte buffer need not be aligned for them.
        std::memcpy(&notice.kind, buffer, sizeof notice.kind);
        // Sender 0 is checked as well as the kind, so a player's message that happens to begin
        // with the same number is not read as a record. For other kinds playerId and name keep
        // what an earlier take left in a reused notice.
        if (sender == 0 && notice.kind == KzLobbyMessage::kCreatePlayer) {
            KzLobbyCreatePlayer record;
            std::memcpy(&record, buffer, sizeof record);
            notice.playerId = record.playerId;
            notice.name = record.name.shortName;
            // The record holds a pointer to the name, and the receiver has to release it. The text
            // is copied into the notice first, as the pointer is dead afterwards.
            KzLobby::FreeName(record.name.shortName);
        } else if (sender == 0 && notice.kind == KzLobbyMessage::kDestroyPlayer) {
            KzLobbyDestroyPlayer record;
            std::memcpy(&record, buffer, sizeof record);
            notice.playerId = record.playerId;
        }
        return true;
    }

    uint16_t port = 0;
    PlatManualClock clock;
    // Declared before the lobby and therefore destroyed after it, like the clock: the lobby can
    // still use both while it is torn down.
    iTestLobby double_;
    KzLobby lobby{clock};
    // Neither 1 (host) nor 0 (client), so a test can tell that a failed call left it alone.
    int32_t isHost = -1;
};

} // namespace

// Lobby number 0 becomes player 1, and a higher number n becomes 10 + n, so 3 gives 13. The two
// functions undo each other.
TEST(KzLobbyIds, LobbyNumbersMapOntoGamePlayerIds) {
    EXPECT_EQ(KzLobby::PlayerIdOf(0), 1);
    EXPECT_EQ(KzLobby::PlayerIdOf(3), 13);
    EXPECT_EQ(KzLobby::LobbyNumberOf(1), 0);
    EXPECT_EQ(KzLobby::LobbyNumberOf(13), 3);
}

TEST(KzLobbyStandIn, TheShippedLibraryReportsTheLobbyUnavailable) {
    PlatManualClock clock;
    KzLobby lobby(clock);
    lobby.SetLibraryFolder(KZ_RUNTIME_DIR);
    int32_t isHost = -1;
    EXPECT_EQ(lobby.Start(isHost), KzLobby::kFailed);
    EXPECT_EQ(isHost, -1);
    EXPECT_FALSE(lobby.Transport().Receiving());
}

TEST(KzLobbyStandIn, AMissingLibraryIsFatal) {
    PlatManualClock clock;
    KzLobby lobby(clock);
    const std::string empty = (std::filesystem::temp_directory_path() / "kz_no_lobby_here").string();
    lobby.SetLibraryFolder(empty);
    int32_t isHost = 0;
    // Caught by hand because both texts of the error are compared, not just its type.
    try {
        lobby.Start(isHost);
        FAIL() << "no fatal error";
    } catch (const Kz::Fatal& fatal) {
        EXPECT_STREQ(fatal.Message(), "Could not load NEXA dll.");
        EXPECT_STREQ(fatal.Detail(), "");
    }
}

// With init=0 the library refuses to initialise. Start must still close it once and leave nothing
// registered.
TEST_F(KzLobbyTest, AFailedStartClosesTheLibrarysSession) {
    EXPECT_EQ(StartWith("init=0"), KzLobby::kFailed);
    EXPECT_EQ(double_.count("closes"), 1);
    EXPECT_EQ(double_.registered(), 0);
}

TEST_F(KzLobbyTest, StartPollsEverySecondUntilTheGameConnects) {
    const uint32_t before = clock.Ticks();
    ASSERT_EQ(StartWith("me=0;connect=3;players=Host@127.0.0.1"), KzLobby::kConnected);
    EXPECT_EQ(isHost, 1);
    EXPECT_EQ(double_.count("polls"), 3);
    // The third poll connects, and three waits of 1000 ticks give 3000 on the manual clock.
    EXPECT_EQ(clock.Ticks() - before, 3000u);
    EXPECT_EQ(double_.registered(), 63);
    EXPECT_TRUE(lobby.Transport().Receiving());
    EXPECT_EQ(lobby.Transport().LocalAddress(), kKzLoopback1);
    lobby.Close();
    EXPECT_EQ(double_.registered(), 0);
    EXPECT_FALSE(lobby.Transport().Receiving());
}

// The exclamation mark makes Cato a player who is not connected. He keeps lobby number 2, so the
// ids are 11 and 13 with a gap, and 12 never shows up.
TEST_F(KzLobbyTest, TheHostQueuesItsPlayersAheadOfWhatWaitsAndAsksOnlyForListedNumbers) {
    ASSERT_EQ(StartWith("me=0;players=Host@127.0.0.1,Brin@127.0.0.2,!Cato@127.0.0.3,Dara@127.0.0.4"),
              KzLobby::kConnected);
    double_.disconnect(); // waiting before the list is renewed
    const std::vector<KzLobby::Player> players = lobby.Players();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].playerId, 11);
    EXPECT_STREQ(players[0].name, "Brin");
    EXPECT_EQ(players[1].playerId, 13);
    EXPECT_LT(double_.count("asked"), 4);

    iNotice notice;
    // The disconnect was queued first, yet the two players come before it, and in list order.
    // Putting each new record at the very front would give 13 before 11.
    ASSERT_TRUE(Take(notice));
    EXPECT_EQ(notice.sender, 0);
    EXPECT_EQ(notice.kind, 3);
    EXPECT_EQ(notice.playerId, 11);
    EXPECT_EQ(notice.name, "Brin");
    EXPECT_EQ(notice.length, static_cast<int32_t>(sizeof(KzLobbyCreatePlayer)));
    ASSERT_TRUE(Take(notice));
    EXPECT_EQ(notice.playerId, 13);
    EXPECT_EQ(notice.name, "Dara");
    ASSERT_TRUE(Take(notice));
    // This notification is nothing but its kind, hence four bytes.
    EXPECT_EQ(notice.kind, 49);
    EXPECT_EQ(notice.length, 4);
    EXPECT_FALSE(Take(notice));

    // One peer per other connected player, at its lobby address.
    std::vector<PlatUdpAddress> peers;
    KzForEach<KzUdpPeer>(lobby.Transport().Peers(), [&](KzUdpPeer* p) { peers.push_back(p->address); });
    EXPECT_EQ(peers, (std::vector<PlatUdpAddress>{{kKzLoopback2, port}, {PlatIpv4(127, 0, 0, 4), port}}));
}

TEST_F(KzLobbyTest, AClientQueuesNothingButHasAPeerForTheHost) {
    ASSERT_EQ(StartWith("me=1;players=Host@127.0.0.1,Brin@127.0.0.2,Nemo"), KzLobby::kConnected);
    EXPECT_EQ(isHost, 0);
    const std::vector<KzLobby::Player> players = lobby.Players();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].playerId, 1);
    EXPECT_EQ(players[1].playerId, 12);
    iNotice notice;
    EXPECT_FALSE(Take(notice));
    // A player the lobby gives no address gets no peer.
    EXPECT_EQ(lobby.Transport().Peers().Count(), 1);
    // Player 12 is Nemo, who has no peer. The send must pass without effect, and the host's peer
    // is still the first one.
    lobby.Send(12, 1, "x", 1, 0);
    const auto* peer = static_cast<const KzUdpPeer*>(lobby.Transport().Peers().First());
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->address.ip, kKzLoopback1);
    EXPECT_EQ(peer->playerId, 1);

    int32_t id = 0;
    char name[8];
    lobby.GetOwnPlayer(id, name, sizeof name);
    EXPECT_EQ(id, 11);
    EXPECT_STREQ(name, "Brin");
}

TEST_F(KzLobbyTest, PlayerNewsFromTheLibrarysThreadBecomesNotifications) {
    ASSERT_EQ(StartWith("me=0;players=Host@127.0.0.1,Brin@127.0.0.2"), KzLobby::kConnected);
    lobby.Players();
    iNotice notice;
    ASSERT_TRUE(Take(notice));

    const std::string longName(80, 'x');
    double_.join(longName.c_str(), "127.0.0.3");
    ASSERT_TRUE(Take(notice));
    EXPECT_EQ(notice.kind, 3);
    EXPECT_EQ(notice.playerId, 12);
    EXPECT_EQ(notice.name, longName); // the notification holds up to 99 characters
    const std::vector<KzLobby::Player> players = lobby.Players();
    // Both have to be taken, or the leave notification below would be read too late.
    ASSERT_TRUE(Take(notice)); // the renewed list announces Brin and the new player again
    ASSERT_TRUE(Take(notice));
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(std::string(players[1].name), longName.substr(0, KzLobbyPlayer::kNameBytes - 1));

    // Lobby number 1 is Brin, so player 11 goes and one of the two peers stays.
    double_.leave(1);
    ASSERT_TRUE(Take(notice));
    EXPECT_EQ(notice.kind, 5);
    EXPECT_EQ(notice.playerId, 11);
    EXPECT_EQ(notice.length, static_cast<int32_t>(sizeof(KzLobbyDestroyPlayer)));
    EXPECT_EQ(lobby.Transport().Peers().Count(), 1);

    double_.leave(7); // nobody: only the notification
    ASSERT_TRUE(Take(notice));
    EXPECT_EQ(notice.playerId, 17);

    double_.chat("the lobby says hello");
    EXPECT_TRUE(gChat.empty()); // shown on the main thread
    lobby.Service();
    EXPECT_EQ(gChat, std::vector<std::string>{"the lobby says hello"});
}

TEST_F(KzLobbyTest, MessagesTravelOnTheTransportBothWays) {
    // Lobby player 1 on its own transport.
    KzUdpTransport brin(clock);
    KzUdpPeer* host = StartWithBrin(brin);
    ASSERT_NE(host, nullptr);

    // The length 6 counts the terminator, which lets the receiving side compare the bytes as a
    // string.
    lobby.Send(11, 1, "hello", 6, 0);
    lobby.Send(12, 1, "nobody", 7, 0); // no such player
    KzUdpPacket* got = nullptr;
    for (int i = 0; i < 400 && (got = brin.PeekReceived()) == nullptr; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->peer->playerId, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(got->Data()), "hello");
    // Released after the checks, since they read inside the packet.
    brin.FreeReceived(got);

    brin.SendTo(host, 1, "back", 5, 0, 0);
    uint8_t buffer[64];
    int32_t sender = 0;
    int32_t length = 0;
    ASSERT_EQ(ReceiveSoon(sender, buffer, sizeof buffer, length), 1);
    EXPECT_EQ(sender, 11);
    EXPECT_EQ(length, 5);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer), "back");

    // A packet longer than the caller's buffer is dropped, not copied.
    brin.SendTo(host, 1, "a longer message", 17, 0, 0);
    brin.SendTo(host, 1, "ok", 3, 0, 0);
    // The limit is 8 bytes here although the buffer has 64: the message of 17 is dropped and the
    // one of 3 is returned in its place.
    ASSERT_EQ(ReceiveSoon(sender, buffer, 8, length), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer), "ok");
}

// A datagram may carry more than any game message (up to 2048 bytes); one
// longer than the session manager's buffer is dropped, never an end of the
// game, and what follows it arrives as sent.
TEST_F(KzLobbyTest, AGameMessageLongerThanTheGamesBufferIsDroppedAndTheGameGoesOn) {
    KzUdpTransport brin(clock);
    KzUdpPeer* host = StartWithBrin(brin);
    ASSERT_NE(host, nullptr);
    // Has to be longer than the receiving buffer and still short enough for one datagram, so that
    // the drop happens in Receive.
    const std::vector<uint8_t> oversized(KzNetMgr::kBufferSize + 476, 0x5A);
    brin.SendTo(host, 1, oversized.data(), static_cast<int32_t>(oversized.size()), 0, 0);
    brin.SendTo(host, 1, "next", 5, 0, 0);
    uint8_t buffer[KzNetMgr::kBufferSize];
    int32_t sender = 0;
    int32_t length = 0;
    ASSERT_EQ(ReceiveSoon(sender, buffer, sizeof buffer, length), 1);
    EXPECT_EQ(sender, 11);
    EXPECT_EQ(length, 5);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer), "next");
    EXPECT_EQ(lobby.Receive(sender, buffer, sizeof buffer, &length), 0) << "nothing else waits";
}

TEST_F(KzLobbyTest, EndGameClosesThisGameAndWaitsForTheNext) {
    ASSERT_EQ(StartWith("me=1;connect=2;players=Host@127.0.0.1,Brin@127.0.0.2"), KzLobby::kConnected);
    lobby.Players();
    EXPECT_EQ(lobby.EndGame(isHost), KzLobby::kConnected);
    EXPECT_EQ(double_.count("gameclose"), 1);
    EXPECT_EQ(double_.count("polls"), 2);
    EXPECT_EQ(isHost, 0);
    EXPECT_TRUE(lobby.Transport().Receiving());
    // The ended game's peers are gone although the transport is receiving for the next one.
    EXPECT_TRUE(lobby.Transport().Peers().IsEmpty());
}

TEST_F(KzLobbyTest, EndGameWithoutAStartedLibraryFails) {
    EXPECT_EQ(lobby.EndGame(isHost), KzLobby::kFailed);
    EXPECT_EQ(isHost, -1);
}

// With close=0 the library refuses to close the game. EndGame then reports failure and the
// transport no longer receives.
TEST_F(KzLobbyTest, EndGameFailsWhenTheLobbyCannotCloseTheGame) {
    ASSERT_EQ(StartWith("me=1;close=0;players=Host@127.0.0.1,Brin@127.0.0.2"), KzLobby::kConnected);
    EXPECT_EQ(lobby.EndGame(isHost), KzLobby::kFailed);
    EXPECT_FALSE(lobby.Transport().Receiving());
}
