#include "platform/carrier/PlatCarrier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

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
    EXPECT_EQ(seen[1].second, std::string("127.0.0.1", 10));
}

TEST(PlatAddress, TruncatedOrOverlongElementsAreRefusedBeforeAnyCallback) {
    const std::vector<uint8_t> good = iAddress(kPlatProviderTcpIp, "10.0.0.1");
    std::vector<uint8_t> overlong = good;
    overlong[16] = 0xff; // the first element claims more than there is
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
    void Drain(PlatCarrier& carrier) {
        uint8_t buffer[1024];
        for (;;) {
            int32_t from = -1;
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
            if (from == kPlatSystemPlayer && kind == kPlatSysCreatePlayer) {
                PlatSysCreatePlayer record;
                std::memcpy(&record, buffer, sizeof record);
                m.name = record.name.shortName;
            }
            messages.push_back(std::move(m));
        }
    }
    std::vector<Message> messages;
    int dropped = 0;
};

int32_t iKind(const Inbox::Message& m) {
    int32_t kind = 0;
    std::memcpy(&kind, m.bytes.data(), 4);
    return kind;
}
int32_t iPlayerOf(const Inbox::Message& m) {
    int32_t id = 0;
    std::memcpy(&id, m.bytes.data() + 8, 4);
    return id;
}

// A host carrier on a free port of this machine, serviced on its own thread
// while a client blocks in a join or a session search.
class CarrierSession : public ::testing::Test {
protected:
    void SetUp() override {
        for (int attempt = 0; attempt < 20 && host == nullptr; ++attempt) {
            port = static_cast<uint16_t>(30000 + (getpid() * 7 + attempt * 131) % 30000);
            auto candidate = PlatMakeNetworkCarrier(port);
            const auto address = iAddress(kPlatProviderTcpIp);
            ASSERT_EQ(
                candidate->InitializeConnection(address.data(), static_cast<uint32_t>(address.size()), 0),
                kPlatCarrierOk);
            PlatSessionDesc desc;
            desc.application = kApp;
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

    std::unique_ptr<PlatCarrier> Client(const PlatGuid& provider = kPlatProviderTcpIp, const char* at = "") {
        auto client = PlatMakeNetworkCarrier(port);
        const auto address = iAddress(provider, at);
        EXPECT_EQ(client->InitializeConnection(address.data(), static_cast<uint32_t>(address.size()), 0),
                  kPlatCarrierOk);
        return client;
    }

    // Runs work on this thread while the host is serviced on another.
    void WithHostServiced(const std::function<void()>& work) {
        std::atomic<bool> stop{false};
        std::thread pump([&] {
            while (!stop) {
                hostInbox.Drain(*host);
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
            if (ctx.names != nullptr) {
                ctx.names->push_back(desc.name);
            }
            return true;
        };
        PlatSessionDesc query;
        query.application = kApp;
        WithHostServiced([&] { EXPECT_EQ(client.EnumSessions(query, each, &context), kPlatCarrierOk); });
        return found;
    }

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

    // Services every carrier until the condition holds or a second passes.
    bool Until(const std::function<bool()>& done, std::vector<std::pair<PlatCarrier*, Inbox*>> others) {
        for (int i = 0; i < 500; ++i) {
            hostInbox.Drain(*host);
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
};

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
    EXPECT_GE(firstId, 2);
    EXPECT_NE(firstId, secondId);

    // The second player sees the host and the first as already there.
    std::vector<std::pair<int32_t, std::string>> roster;
    auto each = [](int32_t id, const PlatPlayerName& name, void* c) {
        static_cast<std::vector<std::pair<int32_t, std::string>>*>(c)->emplace_back(id, name.shortName);
        return true;
    };
    ASSERT_EQ(second->EnumPlayers(each, &roster), kPlatCarrierOk);
    EXPECT_EQ(roster, (std::vector<std::pair<int32_t, std::string>>{{1, "Hostess"}, {firstId, "Ana"}}));

    // The host and the first player are told of their new players by name.
    auto created = [](const Inbox& inbox, int32_t id, const char* name) {
        for (const auto& m : inbox.messages) {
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
        EXPECT_EQ(games(secondInbox)[i].bytes, (std::vector<uint8_t>{7, 0, 0, 0, i}));
    }
    EXPECT_EQ(games(hostInbox)[0].from, secondId);
    EXPECT_EQ(games(hostInbox)[0].bytes, std::vector<uint8_t>(toHost, toHost + 6));
    EXPECT_EQ(games(firstInbox)[0].from, kPlatServerPlayer);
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
    const auto session = Find(*first);
    ASSERT_EQ(session.size(), 1u);
    WithHostServiced([&] {
        EXPECT_EQ(first->Open(session[0], kPlatOpenJoin), kPlatCarrierOk);
        EXPECT_EQ(second->Open(session[0], kPlatOpenJoin), kPlatCarrierOk);
    });
    int32_t firstId = 0, secondId = 0;
    PlatPlayerName name;
    name.shortName = "Bo";
    ASSERT_EQ(second->CreatePlayer(&secondId, name, 0), kPlatCarrierOk);
    ASSERT_TRUE(Until([&] { return hostInbox.messages.size() == 1; }, {}));
    name.shortName = "Ana";
    ASSERT_EQ(first->CreatePlayer(&firstId, name, 0), kPlatCarrierOk);
    Inbox firstInbox, secondInbox;
    auto told = [](const Inbox& inbox, int32_t id) {
        return std::any_of(inbox.messages.begin(), inbox.messages.end(), [id](const Inbox::Message& m) {
            return m.from == 0 && iKind(m) == kPlatSysCreatePlayer && iPlayerOf(m) == id;
        });
    };
    EXPECT_TRUE(Until([&] { return told(firstInbox, secondId) && told(secondInbox, firstId); },
                      {{first.get(), &firstInbox}, {second.get(), &secondInbox}}));
}

TEST_F(CarrierSession, MessagesLongerThanTheBufferAreDroppedNotStuck) {
    auto client = Client();
    int32_t id = 0;
    ASSERT_EQ(Join(*client, "Ana", &id), kPlatCarrierOk);
    std::vector<uint8_t> large(2000, 9);
    const uint8_t small[4] = {1, 0, 0, 0};
    ASSERT_EQ(client->Send(id, 1, kPlatSendGuaranteed, large.data(), static_cast<uint32_t>(large.size())),
              kPlatCarrierOk);
    ASSERT_EQ(client->Send(id, 1, kPlatSendGuaranteed, small, sizeof small), kPlatCarrierOk);
    Inbox clientInbox;
    ASSERT_TRUE(Until(
        [&] {
            return hostInbox.dropped == 1 && !hostInbox.messages.empty() &&
                   hostInbox.messages.back().from == id;
        },
        {{client.get(), &clientInbox}}));
    EXPECT_EQ(hostInbox.messages.back().bytes, std::vector<uint8_t>(small, small + 4));
}

TEST(PlatCarrier, CallsOutOfOrderAreRefused) {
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
    EXPECT_EQ(carrier->Receive(&from, nullptr, 0, buffer, &size), kPlatCarrierNoMessage);
}

} // namespace
