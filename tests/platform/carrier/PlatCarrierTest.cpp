/*
 * Exercises the network carrier over the loopback interface, from compound addresses up to whole
 * sessions with simulated packet loss. The session tests share a fixture that opens a host on a
 * free port, makes client carriers for that port and gathers what each carrier receives in an
 * Inbox. Carriers are polled, so a blocking client call needs the host drained on a second thread,
 * while everything else is drained in turn on the test's own thread until a condition holds. A
 * carrier is given its address first, then opens a session, then creates its player, and then
 * sends. The lookup and guard tests call the packet checks directly on hand-built bytes, without a
 * session.
 */
#include "platform/carrier/PlatCarrier.h"
#include "platform/carrier/PlatCarrierGuard.h"
#include "platform/carrier/PlatCarrierLookup.h"
#include "tests/platform/carrier/TestForgedRequests.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Builds an address in two calls: the first passes no buffer and must fail with the needed size,
// the second fills a buffer of that size. The terminating zero of the internet text is counted in
// its element. The checks are EXPECT because gtest's ASSERT cannot be used in a function that
// returns a value.
std::vector<uint8_t> iAddress(const PlatGuid& provider, const char* internet = nullptr) {
    std::vector<PlatAddressElement> elements{{kPlatAddressProvider, 16, provider.bytes}};
    if (internet != nullptr) {
        elements.push_back(
            {kPlatAddressInternet, static_cast<uint32_t>(std::strlen(internet) + 1), internet});
    }
    uint32_t size = 0;
    EXPECT_EQ(PlatAddressBuilder::CreateCompoundAddress(
                  elements.data(), static_cast<uint32_t>(elements.size()), nullptr, &size),
              kPlatCarrierBufferTooSmall);
    std::vector<uint8_t> buffer(size);
    EXPECT_EQ(PlatAddressBuilder::CreateCompoundAddress(
                  elements.data(), static_cast<uint32_t>(elements.size()), buffer.data(), &size),
              kPlatCarrierOk);
    return buffer;
}

TEST(PlatAddress, ElementsComeBackInOrder) {
    const std::vector<uint8_t> address = iAddress(kPlatProviderTcpIp, "127.0.0.1");
    std::vector<std::pair<PlatGuid, std::string>> seen;
    auto each = [](const PlatGuid& kind, uint32_t size, const void* data, void* context) {
        auto& out = *static_cast<std::vector<std::pair<PlatGuid, std::string>>*>(context);
        out.emplace_back(kind, std::string(static_cast<const char*>(data), size));
        return true;
    };
    ASSERT_EQ(
        PlatAddressBuilder::EnumAddress(each, address.data(), static_cast<uint32_t>(address.size()), &seen),
        kPlatCarrierOk);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, kPlatAddressProvider);
    EXPECT_EQ(std::memcmp(seen[0].second.data(), kPlatProviderTcpIp.bytes, 16), 0);
    EXPECT_EQ(seen[1].first, kPlatAddressInternet);
    // Nine characters and the terminating zero make the ten bytes.
    EXPECT_EQ(seen[1].second, std::string("127.0.0.1", 10));
}

TEST(PlatAddress, TruncatedOrOverlongElementsAreRefusedBeforeAnyCallback) {
    const std::vector<uint8_t> good = iAddress(kPlatProviderTcpIp, "10.0.0.1");
    std::vector<uint8_t> overlong = good;
    overlong[16] = 0xff; // the first element claims more than there is
    // In turn: the last byte missing, a cut after 19 bytes, the inflated size, and three stray
    // bytes. The first of them still has a whole provider element in front, so a walk that checked
    // each element just before reporting it would call back once and fail the count below.
    const std::vector<std::vector<uint8_t>> bad{
        {good.begin(), good.end() - 1}, {good.begin(), good.begin() + 19}, overlong, {1, 2, 3}};
    for (const auto& address : bad) {
        int calls = 0;
        auto count = [](const PlatGuid&, uint32_t, const void*, void* context) {
            ++*static_cast<int*>(context);
            return true;
        };
        EXPECT_EQ(PlatAddressBuilder::EnumAddress(count, address.data(),
                                                  static_cast<uint32_t>(address.size()), &calls),
                  kPlatCarrierInvalidParams);
        EXPECT_EQ(calls, 0);
    }
}

// The application identifier shared by the host and the searches, bytes 0xA0 to 0xAF. All sixteen
// differ, so a copy that is shifted or cut short does not compare equal.
const PlatGuid kApp = [] {
    PlatGuid g;
    for (int i = 0; i < 16; ++i) {
        g.bytes[i] = static_cast<uint8_t>(0xA0 + i);
    }
    return g;
}();

// One carrier's received messages, gathered while a test waits.
struct Inbox {
    struct Message {
        int32_t from;
        std::vector<uint8_t> bytes;
        std::string name; // of a create-player notification
    };
    // Takes messages until Receive returns something other than a message or a drop, so it does
    // not wait for more. A dropped message is counted and the loop goes on, since others may be
    // queued behind it.
    void Drain(PlatCarrier& carrier) {
        uint8_t buffer[1024];
        for (;;) {
            int32_t from = -1;
            // Set anew each round, because Receive takes the room available through it and hands
            // back the message's length.
            uint32_t size = sizeof buffer;
            const int32_t result = carrier.Receive(&from, nullptr, kPlatReceiveAll, buffer, &size);
            if (result == kPlatCarrierDropped) {
                ++dropped;
                continue;
            }
            if (result != kPlatCarrierOk) {
                return;
            }
            Message m{from, std::vector<uint8_t>(buffer, buffer + size), {}};
            int32_t kind = 0;
            std::memcpy(&kind, buffer, 4);
            // Game payloads begin with a four-byte number as well, so the kind says something
            // about a notification only together with the system player as sender.
            if (from == kPlatSystemPlayer && kind == kPlatSysCreatePlayer) {
                PlatSysCreatePlayer record;
                std::memcpy(&record, buffer, sizeof record);
                m.name = record.name.shortName;
            }
            messages.push_back(std::move(m));
        }
    }
    std::vector<Message> messages;
    // Messages that Receive reported as dropped, for instance one longer than the 1024-byte buffer
    // in Drain.
    int dropped = 0;
};

// Copied with memcpy because the byte vector holds no int32_t object to point at. The message must
// have at least four bytes.
int32_t iKind(const Inbox::Message& m) {
    int32_t kind = 0;
    std::memcpy(&kind, m.bytes.data(), 4);
    return kind;
}
// The player's identifier lies at byte 8 of both the create and the destroy notification. Check
// the kind first, as the callers do: a game message may be as short as four bytes.
int32_t iPlayerOf(const Inbox::Message& m) {
    int32_t id = 0;
    std::memcpy(&id, m.bytes.data() + 8, 4);
    return id;
}

// A host carrier on a free port of this machine, serviced on its own thread
// while a client blocks in a join or a session search.
class CarrierSession : public ::testing::Test {
protected:
    // Tries up to 20 ports and keeps the first carrier that opens; a candidate that fails is
    // destroyed at the end of its round. The port member stays at the value that worked, and
    // Client relies on that.
    void SetUp() override {
        for (int attempt = 0; attempt < 20 && host == nullptr; ++attempt) {
            // Gives ports from 30000 to 59999 that start at different places for test processes
            // running side by side. Process 1000 on its third attempt gets 30000 + (7000 + 262) %
            // 30000 = 37262.
            port = static_cast<uint16_t>(30000 + (getpid() * 7 + attempt * 131) % 30000);
            auto candidate = PlatMakeNetworkCarrier(port, HostLoss());
            const auto address = iAddress(kPlatProviderTcpIp);
            ASSERT_EQ(
                candidate->InitializeConnection(address.data(), static_cast<uint32_t>(address.size()), 0),
                kPlatCarrierOk);
            PlatSessionDesc desc;
            desc.application = kApp;
            // The host's own player counts towards these three, which leaves room for two clients.
            desc.maxPlayers = 3;
            desc.name = "Evening game";
            if (candidate->Open(desc, kPlatOpenCreate) == kPlatCarrierOk) {
                host = std::move(candidate);
            }
        }
        ASSERT_NE(host, nullptr);
        PlatPlayerName name;
        name.shortName = "Hostess";
        int32_t id = 0;
        ASSERT_EQ(host->CreatePlayer(&id, name, kPlatPlayerServer), kPlatCarrierOk);
        EXPECT_EQ(id, kPlatServerPlayer);
    }

    // The link's loss as each carrier receives (none here).
    virtual PlatCarrierLoss HostLoss() const { return {}; }
    // The argument is the client's number, from 1 in the order in which Client was called, so that
    // a derived fixture can give each carrier losses of its own.
    virtual PlatCarrierLoss ClientLoss(uint32_t) const { return {}; }

    // The carrier comes back initialised but in no session; Join, or Find and then Open, does the
    // rest. It is given the host's port, whatever the address says.
    std::unique_ptr<PlatCarrier> Client(const PlatGuid& provider = kPlatProviderTcpIp, const char* at = "") {
        auto client = PlatMakeNetworkCarrier(port, ClientLoss(++clients));
        const auto address = iAddress(provider, at);
        EXPECT_EQ(client->InitializeConnection(address.data(), static_cast<uint32_t>(address.size()), 0),
                  kPlatCarrierOk);
        return client;
    }

    // Runs work on this thread while the host (and the players in
    // alsoServiced, as their programs would) are serviced on another.
    void WithHostServiced(const std::function<void()>& work) {
        // While work runs, the host, hostInbox and the carriers in alsoServiced belong to the pump
        // thread, so work must not touch them. After the join below this thread may read the
        // inboxes again without a lock.
        std::atomic<bool> stop{false};
        std::thread pump([&] {
            while (!stop) {
                hostInbox.Drain(*host);
                for (auto& [carrier, inbox] : alsoServiced) {
                    inbox->Drain(*carrier);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        work();
        stop = true;
        pump.join();
    }

    std::vector<PlatSessionDesc> Find(PlatCarrier& client, std::vector<std::string>* names = nullptr) {
        std::vector<PlatSessionDesc> found;
        struct Context {
            std::vector<PlatSessionDesc>* found;
            std::vector<std::string>* names;
        } context{&found, names};
        auto each = [](const PlatSessionDesc& desc, void* c) {
            auto& ctx = *static_cast<Context*>(c);
            ctx.found->push_back(desc);
            // A caller that wants to compare names gets them as strings of its own, copied while
            // the callback runs.
            if (ctx.names != nullptr) {
                ctx.names->push_back(desc.name);
            }
            return true;
        };
        PlatSessionDesc query;
        query.application = kApp;
        // EnumSessions blocks while it waits for answers, and the host can answer only when
        // something calls Receive on it, hence the second thread.
        WithHostServiced([&] { EXPECT_EQ(client.EnumSessions(query, each, &context), kPlatCarrierOk); });
        return found;
    }

    // Searches, opens the first session found and creates the player, and returns the result of
    // the first step that fails. An empty search gives kPlatCarrierNoSession. In that case, and
    // when Open fails, *id is left as it was.
    int32_t Join(PlatCarrier& client, const char* name, int32_t* id) {
        std::vector<PlatSessionDesc> found = Find(client);
        if (found.empty()) {
            return kPlatCarrierNoSession;
        }
        int32_t result = 0;
        WithHostServiced([&] {
            result = client.Open(found[0], kPlatOpenJoin);
            if (result == kPlatCarrierOk) {
                PlatPlayerName player;
                player.shortName = name;
                result = client.CreatePlayer(id, player, 0);
            }
        });
        return result;
    }

    // Services every carrier (the host too, unless told not to) until the
    // condition holds or the time (a second) has passed.
    bool Until(const std::function<bool()>& done, std::vector<std::pair<PlatCarrier*, Inbox*>> others,
               int ms = 1000, bool withHost = true) {
        // Everything is serviced on the calling thread, so the condition may read the inboxes
        // freely. Each round drains first and asks afterwards, so the condition sees what has just
        // arrived. The steady clock keeps the limit right when the system time is changed.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            // Must be off while another thread is inside a call on the host, or two threads would
            // use one carrier at once.
            if (withHost) {
                hostInbox.Drain(*host);
            }
            for (auto& [carrier, inbox] : others) {
                inbox->Drain(*carrier);
            }
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    uint16_t port = 0;
    std::unique_ptr<PlatCarrier> host;
    Inbox hostInbox;
    // Counts the calls of Client and numbers each carrier for ClientLoss.
    uint32_t clients = 0;
    // Bare pointers to carriers and inboxes that a test owns. They have to outlive each
    // WithHostServiced call made while they are listed here.
    std::vector<std::pair<PlatCarrier*, Inbox*>> alsoServiced;
};

// The blanks around the typed address are there on purpose: the session must be found in spite of
// them.
TEST_F(CarrierSession, FindsTheSessionAtTheTypedAddressOnly) {
    auto client = Client(kPlatProviderTcpIp, "  127.0.0.1 ");
    std::vector<std::string> names;
    const auto found = Find(*client, &names);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(names[0], "Evening game");
    EXPECT_EQ(found[0].currentPlayers, 1u);
    EXPECT_EQ(found[0].maxPlayers, 3u);

    // Another program's identifier finds nothing; IPX never finds a session.
    PlatSessionDesc other;
    other.application.bytes[0] = 1;
    // Shared by the two searches below, so the zero at the end speaks for both.
    int calls = 0;
    auto count = [](const PlatSessionDesc&, void* c) {
        ++*static_cast<int*>(c);
        return true;
    };
    WithHostServiced([&] { EXPECT_EQ(client->EnumSessions(other, count, &calls), kPlatCarrierOk); });
    auto ipx = Client(kPlatProviderIpx);
    PlatSessionDesc query;
    query.application = kApp;
    EXPECT_EQ(ipx->EnumSessions(query, count, &calls), kPlatCarrierOk);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ipx->Open(query, kPlatOpenCreate), kPlatCarrierUnavailable);
}

TEST_F(CarrierSession, ModemProviderReportsAnEmptyModemList) {
    auto modem = Client(kPlatProviderModem);
    uint32_t size = 0;
    ASSERT_EQ(modem->GetPlayerAddress(0, nullptr, &size), kPlatCarrierBufferTooSmall);
    std::vector<uint8_t> address(size);
    ASSERT_EQ(modem->GetPlayerAddress(0, address.data(), &size), kPlatCarrierOk);
    std::string names;
    auto each = [](const PlatGuid& kind, uint32_t n, const void* data, void* c) {
        if (kind == kPlatAddressModem) {
            static_cast<std::string*>(c)->assign(static_cast<const char*>(data), n);
        }
        return true;
    };
    // The string starts out empty and is assigned only when a modem element turns up. Comparing
    // with a single zero byte therefore proves two things: the element is present, and its list
    // holds just the terminator.
    ASSERT_EQ(PlatAddressBuilder::EnumAddress(each, address.data(), size, &names), kPlatCarrierOk);
    EXPECT_EQ(names, std::string(1, '\0'));
}

TEST_F(CarrierSession, PlayersJoinTalkThroughTheHostAndLeave) {
    auto first = Client();
    auto second = Client();
    Inbox firstInbox, secondInbox;
    int32_t firstId = 0, secondId = 0;
    ASSERT_EQ(Join(*first, "Ana", &firstId), kPlatCarrierOk);
    ASSERT_EQ(Join(*second, "Bo", &secondId), kPlatCarrierOk);
    // 0 is the system player and 1 the host's, so joined players start at 2.
    EXPECT_GE(firstId, 2);
    EXPECT_NE(firstId, secondId);

    // The second player sees the host and the first as already there.
    std::vector<std::pair<int32_t, std::string>> roster;
    auto each = [](int32_t id, const PlatPlayerName& name, void* c) {
        static_cast<std::vector<std::pair<int32_t, std::string>>*>(c)->emplace_back(id, name.shortName);
        return true;
    };
    ASSERT_EQ(second->EnumPlayers(each, &roster), kPlatCarrierOk);
    // The second player's own entry is not part of its roster.
    EXPECT_EQ(roster, (std::vector<std::pair<int32_t, std::string>>{{1, "Hostess"}, {firstId, "Ana"}}));

    // The host and the first player are told of their new players by name.
    auto created = [](const Inbox& inbox, int32_t id, const char* name) {
        for (const auto& m : inbox.messages) {
            // The order of these tests matters: the identifier is read only once the message is
            // known to be a create notification, which is long enough to hold it.
            if (m.from == 0 && iKind(m) == kPlatSysCreatePlayer && iPlayerOf(m) == id && m.name == name) {
                return true;
            }
        }
        return false;
    };
    std::vector<std::pair<PlatCarrier*, Inbox*>> clients{{first.get(), &firstInbox},
                                                         {second.get(), &secondInbox}};
    ASSERT_TRUE(Until(
        [&] {
            return created(hostInbox, firstId, "Ana") && created(hostInbox, secondId, "Bo") &&
                   created(firstInbox, secondId, "Bo");
        },
        clients));

    // Guaranteed messages arrive in order; the host stamps the true sender
    // on what it forwards, whatever the packet claimed.
    for (uint8_t i = 0; i < 20; ++i) {
        // The last byte numbers the message, so that the order of arrival can be checked below.
        const uint8_t message[5] = {7, 0, 0, 0, i};
        ASSERT_EQ(first->Send(firstId, secondId, kPlatSendGuaranteed, message, sizeof message),
                  kPlatCarrierOk);
    }
    const uint8_t toHost[6] = {3, 0, 0, 0, 'h', 0};
    ASSERT_EQ(second->Send(secondId, kPlatServerPlayer, kPlatSendGuaranteed, toHost, sizeof toHost),
              kPlatCarrierOk);
    const uint8_t fromHost[4] = {6, 0, 0, 0};
    ASSERT_EQ(host->Send(kPlatServerPlayer, firstId, kPlatSendGuaranteed, fromHost, sizeof fromHost),
              kPlatCarrierOk);
    // Leaves out the notifications, whose sender is 0, so that the counts below concern the
    // players' messages alone.
    auto games = [](const Inbox& inbox) {
        std::vector<Inbox::Message> out;
        for (const auto& m : inbox.messages) {
            if (m.from != 0) {
                out.push_back(m);
            }
        }
        return out;
    };
    ASSERT_TRUE(Until(
        [&] {
            return games(secondInbox).size() == 20 && games(hostInbox).size() == 1 &&
                   games(firstInbox).size() == 1;
        },
        clients));
    for (uint8_t i = 0; i < 20; ++i) {
        EXPECT_EQ(games(secondInbox)[i].from, firstId);
        // Message i must carry the number i, which fails on a lost, repeated or swapped message
        // even though the count is 20.
        EXPECT_EQ(games(secondInbox)[i].bytes, (std::vector<uint8_t>{7, 0, 0, 0, i}));
    }
    EXPECT_EQ(games(hostInbox)[0].from, secondId);
    EXPECT_EQ(games(hostInbox)[0].bytes, std::vector<uint8_t>(toHost, toHost + 6));
    EXPECT_EQ(games(firstInbox)[0].from, kPlatServerPlayer);
    // The first carrier does not own the second's player, so sending in its name is refused at the
    // sender already.
    EXPECT_EQ(first->Send(secondId, firstId, kPlatSendGuaranteed, toHost, 6), kPlatCarrierNoSession);

    // A third joiner would make four of three.
    auto third = Client();
    int32_t thirdId = 0;
    EXPECT_EQ(Join(*third, "Cy", &thirdId), kPlatCarrierSessionFull);

    // A player that leaves is reported destroyed; the host closing is
    // reported to the others as the host player destroyed.
    first->Close();
    auto destroyed = [](const Inbox& inbox, int32_t id) {
        for (const auto& m : inbox.messages) {
            if (m.from == 0 && iKind(m) == kPlatSysDestroyPlayer && iPlayerOf(m) == id) {
                return true;
            }
        }
        return false;
    };
    // The first carrier has closed and is no longer serviced; the second must hear of it from the
    // host.
    std::vector<std::pair<PlatCarrier*, Inbox*>> remaining{{second.get(), &secondInbox}};
    ASSERT_TRUE(
        Until([&] { return destroyed(hostInbox, firstId) && destroyed(secondInbox, firstId); }, remaining));
    host->Close();
    ASSERT_TRUE(Until([&] { return destroyed(secondInbox, kPlatServerPlayer); }, remaining));
}

TEST_F(CarrierSession, PlayersWhoJoinTogetherAreEachToldOfTheOther) {
    // Both are welcomed before either has named its player; then each names
    // its player, the second first.
    auto first = Client();
    auto second = Client();
    // One search serves both clients: the descriptor it returns is passed to each Open.
    const auto session = Find(*first);
    ASSERT_EQ(session.size(), 1u);
    WithHostServiced([&] {
        EXPECT_EQ(first->Open(session[0], kPlatOpenJoin), kPlatCarrierOk);
        EXPECT_EQ(second->Open(session[0], kPlatOpenJoin), kPlatCarrierOk);
    });
    int32_t firstId = 0, secondId = 0;
    PlatPlayerName name;
    name.shortName = "Bo";
    // The host is not being serviced here, so CreatePlayer has to succeed without waiting for its
    // reply.
    ASSERT_EQ(second->CreatePlayer(&secondId, name, 0), kPlatCarrierOk);
    // Makes sure that the host has taken in Bo's name before Ana's is sent. Without this wait the
    // order would depend on which packet came first. No client is drained, so both inboxes below
    // start with everything their carriers were sent.
    ASSERT_TRUE(Until([&] { return hostInbox.messages.size() == 1; }, {}));
    name.shortName = "Ana";
    ASSERT_EQ(first->CreatePlayer(&firstId, name, 0), kPlatCarrierOk);
    Inbox firstInbox, secondInbox;
    auto told = [](const Inbox& inbox, int32_t id) {
        return std::any_of(inbox.messages.begin(), inbox.messages.end(), [id](const Inbox::Message& m) {
            return m.from == 0 && iKind(m) == kPlatSysCreatePlayer && iPlayerOf(m) == id;
        });
    };
    // Ana was welcomed before Bo had a name and named herself after him, so her roster at the
    // welcome could not include him. Both directions have to be reported for the players to know
    // each other.
    EXPECT_TRUE(Until([&] { return told(firstInbox, secondId) && told(secondInbox, firstId); },
                      {{first.get(), &firstInbox}, {second.get(), &secondInbox}}));
}

TEST_F(CarrierSession, MessagesLongerThanTheBufferAreDroppedNotStuck) {
    auto client = Client();
    int32_t id = 0;
    ASSERT_EQ(Join(*client, "Ana", &id), kPlatCarrierOk);
    // Longer than the 1024-byte buffer that Drain offers, so Receive cannot deliver it.
    std::vector<uint8_t> large(2000, 9);
    const uint8_t small[4] = {1, 0, 0, 0};
    ASSERT_EQ(client->Send(id, 1, kPlatSendGuaranteed, large.data(), static_cast<uint32_t>(large.size())),
              kPlatCarrierOk);
    ASSERT_EQ(client->Send(id, 1, kPlatSendGuaranteed, small, sizeof small), kPlatCarrierOk);
    Inbox clientInbox;
    ASSERT_TRUE(Until(
        [&] {
            // The host also gets the notification of Ana's joining, whose sender is 0. Asking for
            // the last message to be from her player waits past that one for the small message,
            // which was sent after the large one.
            return hostInbox.dropped == 1 && !hostInbox.messages.empty() &&
                   hostInbox.messages.back().from == id;
        },
        {{client.get(), &clientInbox}}));
    EXPECT_EQ(hostInbox.messages.back().bytes, std::vector<uint8_t>(small, small + 4));
}

// For a lost session the id is ignored and not read from the message; callers pass 0. For the
// other kinds it must match the player named in the notification.
bool iToldOf(const Inbox& inbox, int32_t kind, int32_t id) {
    return std::any_of(inbox.messages.begin(), inbox.messages.end(), [kind, id](const Inbox::Message& m) {
        return m.from == kPlatSystemPlayer && iKind(m) == kind &&
               (kind == kPlatSysSessionLost || iPlayerOf(m) == id);
    });
}

int64_t iMsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

TEST_F(CarrierSession, ForgedConnectionRequestsDoNotKeepAPlayerOut) {
    // A hundred requests that are never followed up, half of them from the
    // player's own address, and then the player joins at once.
    const auto start = std::chrono::steady_clock::now();
    // Two loopback addresses stand for two machines: one is the joiner's own, the other is foreign
    // to it. Neither sender is asked to answer afterwards, so its requests stay unfinished.
    TestForgedRequests elsewhere(port, 50, "127.0.0.2");
    TestForgedRequests here(port, 50, "127.0.0.1");
    ASSERT_NE(elsewhere.sender, nullptr);
    ASSERT_NE(here.sender, nullptr);
    auto client = Client();
    int32_t id = 0;
    ASSERT_EQ(Join(*client, "Ana", &id), kPlatCarrierOk);
    // Covers the session search as well as the join, since the clock started before the requests
    // were made.
    EXPECT_LT(iMsSince(start), 2000);
    EXPECT_TRUE(Until([&] { return iToldOf(hostInbox, kPlatSysCreatePlayer, id); }, {}));
}

TEST_F(CarrierSession, ConnectionsThatNeverSayHelloAreDroppedAfterAboutASecond) {
    // Two connections that complete the transport's handshake and then say
    // nothing: the host ends each of them, and no sooner than its time.
    TestForgedRequests silent(port, 2);
    const auto start = std::chrono::steady_clock::now();
    int64_t firstEnded = -1;
    // Host and connections take turns on this thread. The loop ends as soon as both connections
    // have ended, or after 2.5 s if the host keeps them.
    while (iMsSince(start) < 2500 && silent.ended < 2) {
        hostInbox.Drain(*host);
        silent.Answer(5);
        if (silent.ended > 0 && firstEnded < 0) {
            firstEnded = iMsSince(start);
        }
    }
    EXPECT_EQ(silent.connected, 2);
    EXPECT_EQ(silent.ended, 2);
    // The clock starts after the requests were made, so the measured time can fall a little short
    // of the host's own; 900 leaves room for that in a limit of about a second.
    EXPECT_GE(firstEnded, 900);
    EXPECT_TRUE(hostInbox.messages.empty()) << "nobody joined";
}

TEST_F(CarrierSession, AFloodFromOneAddressLeavesAJoinerFromAnotherInTheMiddleOfItsGreeting) {
    // A joiner from one address has its connection and has not said hello
    // yet when another address floods the host with requests; its hello is
    // still welcomed.
    const auto session = Find(*Client());
    ASSERT_EQ(session.size(), 1u);
    TestForgedRequests joiner(port, 1, "127.0.0.1");
    // Takes the joiner as far as a finished transport connection and stops there, so that the
    // flood meets it before its hello.
    for (int i = 0; i < 200 && joiner.connected == 0; ++i) {
        hostInbox.Drain(*host);
        joiner.Answer(2);
    }
    ASSERT_EQ(joiner.connected, 1);
    TestForgedRequests flood(port, 100, "127.0.0.2");
    // Gives the host 20 rounds, at least 40 ms, to take in the flood while the joiner stays
    // silent.
    for (int i = 0; i < 20; ++i) {
        hostInbox.Drain(*host);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The hello is 39 bytes long: the kind 3, the six-byte head, the application from byte 7 and
    // the session's instance from byte 23, which is 7 + 16.
    uint8_t hello[1 + 6 + 32] = {3, 'T', 'V', 'X', 'C', 1, 0};
    std::memcpy(hello + 7, kApp.bytes, 16);
    std::memcpy(hello + 23, session[0].instance.bytes, 16);
    // ENet copies the bytes into the packet and queues it here; it leaves when the sending side is
    // next serviced.
    enet_peer_send(&joiner.sender->peers[0], 0,
                   enet_packet_create(hello, sizeof hello, ENET_PACKET_FLAG_RELIABLE));
    for (int i = 0; i < 200 && joiner.kinds.empty(); ++i) {
        hostInbox.Drain(*host);
        joiner.Answer(2);
    }
    EXPECT_EQ(joiner.kinds, std::vector<uint8_t>{4}) << "welcomed";
    EXPECT_EQ(joiner.ended, 0);
}

// Seven bytes of head and kind, then the application's sixteen, then zeros up to the size. A size
// below 23 cuts into these fields instead: 6 leaves the head alone, without the kind.
std::vector<uint8_t> iQuery(const PlatGuid& application, size_t size = PlatCarrierLookup::kQuerySize) {
    std::vector<uint8_t> query{'T', 'V', 'X', 'C', 1, 0, 1};
    query.insert(query.end(), application.bytes, application.bytes + 16);
    query.resize(size);
    return query;
}

TEST(PlatCarrierLookup, OnlyAWholeQueryForTheSessionsApplicationIsAnsweredAndNeverAtLength) {
    PlatSessionDesc session;
    session.application = kApp;
    session.instance.bytes[0] = 9;
    session.maxPlayers = 4;
    const std::string name(63, 'n');
    const std::vector<uint8_t> query = iQuery(kApp);
    ASSERT_TRUE(PlatCarrierLookup::IsLookup(query.data(), query.size()));
    const std::vector<uint8_t> answer =
        PlatCarrierLookup::AnswerFor(query.data(), query.size(), session, name, 2);
    ASSERT_FALSE(answer.empty());
    // A host that follows this never sends out more bytes than it was asked with, even for a name
    // of 63 characters.
    EXPECT_LE(answer.size(), query.size()) << "no answer is longer than its query";
    EXPECT_EQ(std::vector<uint8_t>(answer.begin(), answer.begin() + 7),
              (std::vector<uint8_t>{'T', 'V', 'X', 'C', 1, 0, 2}));
    // After the seven bytes of head and kind come the sixteen of the instance, 7 to 22, then the
    // current and the greatest number of players.
    EXPECT_EQ(answer[7], 9);
    EXPECT_EQ(answer[23], 2);
    EXPECT_EQ(answer[24], 4);

    PlatGuid other = kApp;
    // Changes the last byte from 0xAF to 0xAE, a difference that a comparison of fewer than
    // sixteen bytes would miss.
    other.bytes[15] ^= 1;
    std::vector<uint8_t> wrongMagic = query, wrongVersion = query, wrongKind = query;
    wrongMagic[3] = 'D';
    wrongVersion[4] = 2;
    wrongKind[6] = 3;
    // Each row spoils the good query in one way, and its text is printed when the check fails. The
    // empty row passes a length of 0, for which the vector's data pointer may be null.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } refused[] = {
        {"short of the padding", iQuery(kApp, PlatCarrierLookup::kQuerySize - 1)},
        {"only the head", iQuery(kApp, 6)},
        {"nothing", {}},
        {"another program", iQuery(other)},
        {"another head", wrongMagic},
        {"another version", wrongVersion},
        {"another kind", wrongKind},
    };
    for (const auto& c : refused) {
        EXPECT_TRUE(PlatCarrierLookup::AnswerFor(c.bytes.data(), c.bytes.size(), session, name, 2).empty())
            << c.what;
    }
}

TEST(PlatCarrierGuard, OnlyAWholeRequestOfTheTransportIsTakenForANewConnection) {
    // A request: addressed to no peer yet (0xFFF), optionally with its sent
    // time, and a whole connect command first.
    const auto request = [](uint8_t flags, size_t commandBytes, uint8_t command = 0x82) {
        // ENet's header starts with a 16-bit number in network order: twelve bits of peer and the
        // flags above them. With the flag 0x80 for a sent time the bytes are 0x8F 0xFF, and two
        // bytes of time follow; 0x40 marks a compressed packet.
        std::vector<uint8_t> bytes{static_cast<uint8_t>(0x0F | flags), 0xFF};
        if ((flags & 0x80) != 0) {
            bytes.insert(bytes.end(), {0x12, 0x34});
        }
        // The command starts at byte 4 with a sent time and at byte 2 without one.
        const size_t at = bytes.size();
        bytes.resize(at + commandBytes);
        if (commandBytes != 0) {
            bytes[at] = command;
        }
        // Written only when the whole command fits, since the field would otherwise reach past the
        // end of a shortened one.
        if (commandBytes >= sizeof(ENetProtocolConnect)) {
            bytes[at + offsetof(ENetProtocolConnect, connectID)] = 0xAB;
        }
        return bytes;
    };
    std::vector<uint8_t> toPeer = request(0x80, sizeof(ENetProtocolConnect));
    // The peer number becomes 0xF05 in place of 0xFFF; everything else stays a good request.
    toPeer[1] = 0x05;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool taken;
    } cases[] = {
        {"with its sent time", request(0x80, sizeof(ENetProtocolConnect)), true},
        {"without", request(0x00, sizeof(ENetProtocolConnect)), true},
        {"a command cut short", request(0x80, sizeof(ENetProtocolConnect) - 1), false},
        {"no command", request(0x80, 0), false},
        {"another command", request(0x80, sizeof(ENetProtocolConnect), 0x85), false},
        {"compressed", request(0x40, sizeof(ENetProtocolConnect)), false},
        {"to a peer", toPeer, false},
        {"one byte", {0x0F}, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) {
        uint32_t id = 0;
        EXPECT_EQ(PlatCarrierGuard::IsConnectRequest(c.bytes.data(), c.bytes.size(), id), c.taken) << c.what;
        if (c.taken) {
            // Only the first byte of the identifier was set, and on a little-endian machine that
            // is the low one.
            EXPECT_EQ(id & 0xFF, 0xABu) << c.what;
        }
    }
}

TEST(PlatCarrier, AHostOnAPortThatAnotherProgramHoldsSaysSo) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    socklen_t size = sizeof at;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    // Binding to port 0 lets the system choose a free port, and this reads back which one it took.
    // The carrier is then made for a port that is certainly held.
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size), 0);
    auto carrier = PlatMakeNetworkCarrier(ntohs(at.sin_port));
    const auto address = iAddress(kPlatProviderTcpIp);
    ASSERT_EQ(carrier->InitializeConnection(address.data(), static_cast<uint32_t>(address.size()), 0),
              kPlatCarrierOk);
    PlatSessionDesc desc;
    desc.application = kApp;
    desc.maxPlayers = 2;
    EXPECT_EQ(carrier->Open(desc, kPlatOpenCreate), kPlatCarrierPortInUse);
    close(fd);
    // The same carrier opens at the second try, so a refused Open must leave its connection
    // initialised.
    EXPECT_EQ(carrier->Open(desc, kPlatOpenCreate), kPlatCarrierOk) << "free again";
}

// A host and two players, every carrier losing a share of what it receives
// (so the link loses it both ways), drawn from a seeded generator.
struct LossCase {
    // A fraction of one: 0.2 loses every fifth packet on average.
    double share;
    uint32_t seed;
};

// gtest finds this by its name and the argument's type, and prints a failing case with it instead
// of the raw bytes.
void PrintTo(const LossCase& loss, std::ostream* out) {
    *out << loss.share * 100 << "% loss, seed " << loss.seed;
}

// A guaranteed message that is lost again and again is sent again later
// each time (the transport doubles its wait), so the last of a few dozen can
// take seconds: on a quiet machine a step of this test has taken up to 7.5 s
// at a fifth lost, and on a machine busy with other tests more than 20 s.
// A step that is really stuck still fails: the transport itself gives a
// peer up after 30 s without an answer.
constexpr int kSlowLinkMs = 60000;

// Runs the same host set-up with loss switched on. The overrides take effect in SetUp because
// gtest calls it after the whole object has been constructed.
class LossyCarrierSession : public CarrierSession, public ::testing::WithParamInterface<LossCase> {
protected:
    // The host and two clients use three seeds in a row: case 14 has 42, 43 and 44, and case 15
    // would begin at 45. The factor of 3 thus keeps neighbouring cases from sharing a sequence.
    PlatCarrierLoss HostLoss() const override { return {GetParam().share, GetParam().seed * 3}; }
    PlatCarrierLoss ClientLoss(uint32_t n) const override {
        return {GetParam().share, GetParam().seed * 3 + n};
    }

    std::vector<Inbox::Message> Games(const Inbox& inbox, int32_t from) const {
        std::vector<Inbox::Message> out;
        for (const auto& m : inbox.messages) {
            if (m.from == from) {
                out.push_back(m);
            }
        }
        return out;
    }
};

TEST_P(LossyCarrierSession, PlayersJoinTalkLeaveAndHearTheHostQuit) {
    auto first = Client();
    auto second = Client();
    Inbox firstInbox, secondInbox;
    int32_t firstId = 0, secondId = 0;
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Join(*first, "Ana", &firstId), kPlatCarrierOk);
    const int64_t joinMs = iMsSince(start);
    // Ana's carrier has to be serviced while Bo joins, or what the host sends her would go
    // unanswered for as long as the join takes.
    alsoServiced = {{first.get(), &firstInbox}};
    ASSERT_EQ(Join(*second, "Bo", &secondId), kPlatCarrierOk);
    // From here on Until services both clients on this thread.
    alsoServiced.clear();
    std::vector<std::pair<PlatCarrier*, Inbox*>> both{{first.get(), &firstInbox},
                                                      {second.get(), &secondInbox}};
    ASSERT_TRUE(Until(
        [&] {
            return iToldOf(hostInbox, kPlatSysCreatePlayer, firstId) &&
                   iToldOf(hostInbox, kPlatSysCreatePlayer, secondId) &&
                   iToldOf(firstInbox, kPlatSysCreatePlayer, secondId);
        },
        both, kSlowLinkMs))
        << "host heard of Ana " << iToldOf(hostInbox, kPlatSysCreatePlayer, firstId) << ", of Bo "
        << iToldOf(hostInbox, kPlatSysCreatePlayer, secondId) << "; Ana heard of Bo "
        << iToldOf(firstInbox, kPlatSysCreatePlayer, secondId);
    const int64_t heardMs = iMsSince(start);

    // Guaranteed lines each way, through the host and to it, all in order.
    constexpr uint8_t kLines = 10;
    for (uint8_t i = 0; i < kLines; ++i) {
        const uint8_t line[5] = {3, 0, 0, 0, i};
        ASSERT_EQ(first->Send(firstId, secondId, kPlatSendGuaranteed, line, sizeof line), kPlatCarrierOk);
        ASSERT_EQ(second->Send(secondId, kPlatServerPlayer, kPlatSendGuaranteed, line, sizeof line),
                  kPlatCarrierOk);
        ASSERT_EQ(host->Send(kPlatServerPlayer, firstId, kPlatSendGuaranteed, line, sizeof line),
                  kPlatCarrierOk);
    }
    ASSERT_TRUE(Until(
        [&] {
            // The counts must match exactly, so surplus lines can keep the wait from ending.
            return Games(secondInbox, firstId).size() == kLines &&
                   Games(hostInbox, secondId).size() == kLines &&
                   Games(firstInbox, kPlatServerPlayer).size() == kLines;
        },
        both, kSlowLinkMs))
        << "lines arrived: Ana to Bo " << Games(secondInbox, firstId).size() << ", Bo to the host "
        << Games(hostInbox, secondId).size() << ", the host to Ana "
        << Games(firstInbox, kPlatServerPlayer).size();
    const int64_t linesMs = iMsSince(start);
    for (uint8_t i = 0; i < kLines; ++i) {
        const std::vector<uint8_t> line{3, 0, 0, 0, i};
        EXPECT_EQ(Games(secondInbox, firstId)[i].bytes, line);
        EXPECT_EQ(Games(hostInbox, secondId)[i].bytes, line);
        EXPECT_EQ(Games(firstInbox, kPlatServerPlayer)[i].bytes, line);
    }

    // The first player leaves while the others play on.
    std::atomic<bool> left{false};
    // Close gets a thread of its own so that this one can go on servicing the host and the second
    // player meanwhile. The first carrier is missing from the list below because two threads must
    // not use it at once.
    std::thread leaving([&] {
        first->Close();
        left = true;
    });
    EXPECT_TRUE(Until(
        [&] {
            return left && iToldOf(hostInbox, kPlatSysDestroyPlayer, firstId) &&
                   iToldOf(secondInbox, kPlatSysDestroyPlayer, firstId);
        },
        {{second.get(), &secondInbox}}, kSlowLinkMs));
    // The thread refers to first and left, so it has to end before they do.
    leaving.join();
    const int64_t leftMs = iMsSince(start);

    // The host quits: the second player hears it as the host leaving, not
    // as a lost connection.
    start = std::chrono::steady_clock::now();
    std::thread quitting([&] { host->Close(); });
    // The host is left out of the servicing because the other thread is inside its Close. The
    // limit is 3 s here, not the long one, so the news has to get through quickly even on the
    // worst link.
    EXPECT_TRUE(Until([&] { return iToldOf(secondInbox, kPlatSysDestroyPlayer, kPlatServerPlayer); },
                      {{second.get(), &secondInbox}}, 3000, false));
    const int64_t quitMs = iMsSince(start);
    quitting.join();
    // Asked after the destroy notification has come: a client that took the quitting for a broken
    // link would have this one instead or as well.
    EXPECT_FALSE(iToldOf(secondInbox, kPlatSysSessionLost, 0));
    std::printf(
        "loss %.0f%% seed %u: join %lld ms (heard at %lld, lines at %lld, left at %lld), quit %lld ms\n",
        GetParam().share * 100, GetParam().seed, static_cast<long long>(joinMs),
        static_cast<long long>(heardMs), static_cast<long long>(linesMs), static_cast<long long>(leftMs),
        static_cast<long long>(quitMs));
}

std::vector<LossCase> iLossCases() {
    // Seed 14 at a fifth lost ran a join, or the naming of its player, out
    // of its time while the hello, its welcome and the name were sent
    // guaranteed before the link's round trip was known.
    std::vector<LossCase> cases{{0.0, 1}, {0.0, 2}, {0.05, 1}, {0.05, 2}};
#if !defined(__SANITIZE_ADDRESS__)
    // A fifth lost each way only in the optimised build: slowed down by the
    // sanitizers on a busy machine, a guaranteed stream there now and then
    // runs into the transport's own time limits, which is not what these
    // cases measure.
    cases.push_back({0.2, 14});
    // With these the list has 15 cases: four on the better links, seed 14 and seeds 1 to 10. Share
    // and seed together form the test's name, so no pair may occur twice.
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        cases.push_back({0.2, seed});
    }
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Links, LossyCarrierSession, ::testing::ValuesIn(iLossCases()),
                         [](const ::testing::TestParamInfo<LossCase>& info) {
                             // gtest allows letters, digits and underscores in these names, so the
                             // share becomes a whole percentage, as in Loss20Seed14. Adding 0.5
                             // rounds it: 0.29 * 100 comes out just below 29 and would otherwise
                             // be cut to 28.
                             return "Loss" + std::to_string(static_cast<int>(info.param.share * 100 + 0.5)) +
                                    "Seed" + std::to_string(info.param.seed);
                         });

TEST(PlatCarrier, CallsOutOfOrderAreRefused) {
    // The port does not matter, as no call here gets as far as opening a session on it.
    auto carrier = PlatMakeNetworkCarrier(1);
    PlatSessionDesc desc;
    EXPECT_EQ(carrier->Open(desc, kPlatOpenCreate), kPlatCarrierNoConnection);
    int32_t id = 0;
    EXPECT_EQ(carrier->CreatePlayer(&id, PlatPlayerName{}, kPlatPlayerServer), kPlatCarrierNoSession);
    EXPECT_EQ(carrier->Send(1, 2, 0, "x", 1), kPlatCarrierNoSession);
    const uint8_t garbage[7] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(carrier->InitializeConnection(garbage, sizeof garbage, 0), kPlatCarrierInvalidParams);
    uint8_t buffer[16];
    int32_t from = 0;
    uint32_t size = sizeof buffer;
    // Polling a carrier without a session gives the ordinary answer for an empty queue, which ends
    // a loop such as the one in Drain.
    EXPECT_EQ(carrier->Receive(&from, nullptr, 0, buffer, &size), kPlatCarrierNoMessage);
}

} // namespace
