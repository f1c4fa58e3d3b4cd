// The network carrier on ENet: one ENet host per carrier, channel 0 reliable
// and ordered, channel 1 unreliable. The packets are those of
// docs/formats/session-carrier.md.
#include "platform/carrier/PlatCarrier.h"
#include "platform/carrier/PlatCarrierGuard.h"
#include "platform/carrier/PlatCarrierLookup.h"
#include "platform/carrier/PlatCarrierPacket.h"

#include <enet/enet.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <random>

namespace {

using namespace PlatCarrierWire;

constexpr size_t kChannels = 2;
// A session lookup and a join ask again and again over their windows, which
// are long enough for a link that loses a fifth of its datagrams each way.
constexpr uint32_t kLookupMs = 4000;
constexpr uint32_t kJoinMs = 8000;
// A join starts a fresh connection this often until one is made (a few at
// once at most), and sends its hello again this often until it is
// answered: a lost datagram then costs this long, not the transport's
// resend, whose wait doubles each time.
constexpr uint32_t kRetryMs = 400;
constexpr size_t kTries = 3;
constexpr uint32_t kHelloAgainMs = 250;
// A connection whose hello is not answered in this time is given up for a
// fresh one (it may be made on this side only: the host has not heard the
// last step of the handshake, which it asks for again after half a second
// and a second more).
constexpr uint32_t kHelloWaitMs = 2500;
// Connections are pinged this often when nothing else is sent, and this
// many times at once when made.
constexpr uint32_t kPingMs = 100;
constexpr int kWarmUpPings = 32;
// A joiner waits up to this long for those to bring the transport's wait
// before a resend below this.
constexpr uint32_t kSettleMs = 2000;
constexpr uint32_t kSettledResendMs = 200;
// The host answers at most this many lookups a second.
constexpr uint32_t kAnswersPerSecond = 100;
// Leaving waits this long for the other side to hear of it; a host tells
// its players this often meanwhile.
constexpr uint32_t kLeaveMs = 1000;
constexpr uint32_t kFarewellAgainMs = 100;
constexpr uint32_t kServiceMs = 10;
constexpr size_t kMessageMax = 65536;
constexpr uint32_t kClosedByHost = 1;

enum class Provider { None, TcpIp, Ipx, Modem };

void iSendPacket(ENetPeer* peer, const std::vector<uint8_t>& bytes, bool reliable) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                            reliable ? static_cast<uint32_t>(ENET_PACKET_FLAG_RELIABLE) : 0u);
    if (packet != nullptr && enet_peer_send(peer, reliable ? 0 : 1, packet) != 0) {
        enet_packet_destroy(packet);
    }
}

// True while the millisecond clock has not reached until (across its wrap).
bool iBefore(uint32_t until) {
    return static_cast<int32_t>(until - enet_time_get()) > 0;
}

uint32_t iEarlier(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b) < 0 ? a : b;
}

// What a wait for the host's answer heard.
enum class Heard { Answer, Nothing, Ended };

class iNetCarrier;
// The carrier whose transport is being serviced on this thread: the
// transport's receive hook carries no context of its own.
thread_local iNetCarrier* tServiced = nullptr;

class iNetCarrier final : public PlatCarrier {
public:
    iNetCarrier(uint16_t port, PlatCarrierLoss loss) : port(port), loss(loss), random(loss.seed) {
        ready = enet_initialize() == 0;
    }
    ~iNetCarrier() override {
        Close();
        if (ready) {
            enet_deinitialize();
        }
    }

    int32_t InitializeConnection(const void* address, uint32_t size, uint32_t) override {
        if (open) {
            return kPlatCarrierAlreadyOpen;
        }
        struct Parsed {
            PlatGuid provider;
            std::string internet;
            bool bad = false;
        } parsed;
        auto element = [](const PlatGuid& kind, uint32_t size, const void* data, void* context) {
            auto& p = *static_cast<Parsed*>(context);
            if (kind == kPlatAddressProvider) {
                if (size != 16) {
                    p.bad = true;
                    return false;
                }
                std::memcpy(p.provider.bytes, data, 16);
            } else if (kind == kPlatAddressInternet) {
                const auto* text = static_cast<const char*>(data);
                const void* end = size == 0 ? nullptr : std::memchr(text, 0, size);
                if (end == nullptr) {
                    p.bad = true;
                    return false;
                }
                p.internet.assign(text);
            }
            return true;
        };
        if (address == nullptr ||
            PlatAddressBuilder::EnumAddress(element, address, size, &parsed) != kPlatCarrierOk ||
            parsed.bad) {
            return kPlatCarrierInvalidParams;
        }
        if (parsed.provider == kPlatProviderTcpIp) {
            provider = Provider::TcpIp;
        } else if (parsed.provider == kPlatProviderIpx) {
            provider = Provider::Ipx;
        } else if (parsed.provider == kPlatProviderModem) {
            provider = Provider::Modem;
        } else {
            return kPlatCarrierInvalidParams;
        }
        const auto blank = [](char c) { return c == ' ' || c == '\t'; };
        while (!parsed.internet.empty() && blank(parsed.internet.back())) {
            parsed.internet.pop_back();
        }
        const size_t first = parsed.internet.find_first_not_of(" \t");
        hostName = first == std::string::npos ? "127.0.0.1" : parsed.internet.substr(first);
        return kPlatCarrierOk;
    }

    int32_t Open(const PlatSessionDesc& desc, uint32_t flags) override {
        if (!ready || provider == Provider::None) {
            return kPlatCarrierNoConnection;
        }
        if (open) {
            return kPlatCarrierAlreadyOpen;
        }
        if (desc.size != sizeof(PlatSessionDesc)) {
            return kPlatCarrierInvalidParams;
        }
        if (provider != Provider::TcpIp) {
            return kPlatCarrierUnavailable;
        }
        return flags == kPlatOpenCreate ? OpenAsHost(desc)
               : flags == kPlatOpenJoin ? Join(desc)
                                        : kPlatCarrierInvalidParams;
    }

    int32_t CreatePlayer(int32_t* id, const PlatPlayerName& name, uint32_t flags) override {
        if (id == nullptr) {
            return kPlatCarrierInvalidParams;
        }
        if (!open) {
            return kPlatCarrierNoSession;
        }
        ownName = name.shortName != nullptr ? std::string(name.shortName).substr(0, kNameMax) : std::string();
        if (isHost) {
            if ((flags & kPlatPlayerServer) == 0 || ownId != 0) {
                return kPlatCarrierInvalidParams;
            }
            ownId = kPlatServerPlayer;
        } else {
            if (server == nullptr) {
                return kPlatCarrierNoSession; // the host has gone meanwhile
            }
            Writer out(kName);
            out.Name(ownName);
            iSendPacket(server, out.bytes, true);
            enet_host_flush(host);
        }
        *id = ownId;
        return kPlatCarrierOk;
    }

    int32_t EnumSessions(const PlatSessionDesc& desc, SessionCallback callback, void* context) override {
        if (!ready || provider == Provider::None) {
            return kPlatCarrierNoConnection;
        }
        if (callback == nullptr || desc.size != sizeof(PlatSessionDesc)) {
            return kPlatCarrierInvalidParams;
        }
        if (provider != Provider::TcpIp) {
            return kPlatCarrierOk; // nothing is ever found there
        }
        ENetAddress address{};
        if (!Resolve(address)) {
            return kPlatCarrierOk; // no such host: no session
        }
        PlatSessionDesc found;
        std::string name;
        if (PlatCarrierLookup::Find(
                address, desc.application, kLookupMs, [this] { return Lost(); }, found, name)) {
            callback(found, context);
        }
        return kPlatCarrierOk;
    }

    int32_t EnumPlayers(PlayerCallback callback, void* context) override {
        if (callback == nullptr) {
            return kPlatCarrierInvalidParams;
        }
        if (!open) {
            return kPlatCarrierNoSession;
        }
        for (const Player& p : players) {
            if (!p.named) {
                continue;
            }
            PlatPlayerName name;
            name.shortName = name.longName = p.name.c_str();
            if (!callback(p.id, name, context)) {
                break;
            }
        }
        return kPlatCarrierOk;
    }

    int32_t GetPlayerAddress(int32_t id, void* buffer, uint32_t* size) override {
        if (size == nullptr) {
            return kPlatCarrierInvalidParams;
        }
        if (id != kPlatSystemPlayer) {
            return kPlatCarrierNoPlayer;
        }
        if (provider != Provider::Modem) {
            return kPlatCarrierUnavailable;
        }
        // No modem is known here: the list holds only its ending empty name.
        const char none = 0;
        const PlatAddressElement modems{kPlatAddressModem, 1, &none};
        return PlatAddressBuilder::CreateCompoundAddress(&modems, 1, buffer, size);
    }

    int32_t Send(int32_t from, int32_t to, uint32_t flags, const void* data, uint32_t size) override {
        if ((data == nullptr && size != 0) || size > kMessageMax) {
            return kPlatCarrierInvalidParams;
        }
        if (!open || ownId == 0 || from != ownId) {
            return kPlatCarrierNoSession;
        }
        const bool reliable = (flags & kPlatSendGuaranteed) != 0;
        Writer out(kGame);
        out.U32(static_cast<uint32_t>(from));
        out.U32(static_cast<uint32_t>(to));
        out.Raw(data, size);
        if (!isHost) {
            if (server == nullptr) {
                return kPlatCarrierNoSession;
            }
            iSendPacket(server, out.bytes, reliable);
        } else {
            Player* target = FindPlayer(to);
            if (target == nullptr) {
                return kPlatCarrierNoPlayer;
            }
            iSendPacket(target->peer, out.bytes, reliable);
        }
        enet_host_flush(host);
        return kPlatCarrierOk;
    }

    int32_t Receive(int32_t* from, int32_t* to, uint32_t, void* buffer, uint32_t* size) override {
        if (from == nullptr || size == nullptr || (buffer == nullptr && *size != 0)) {
            return kPlatCarrierInvalidParams;
        }
        Pump();
        if (inbox.empty()) {
            return kPlatCarrierNoMessage;
        }
        Incoming next = std::move(inbox.front());
        inbox.pop_front();
        if (next.bytes.size() > *size) {
            return kPlatCarrierDropped;
        }
        if (next.from == kPlatSystemPlayer && next.kind == kPlatSysCreatePlayer) {
            PlatSysCreatePlayer record;
            record.playerId = next.player;
            lastName = next.name;
            record.name.shortName = record.name.longName = lastName.c_str();
            std::memcpy(buffer, &record, sizeof record);
        } else if (next.from == kPlatSystemPlayer && next.kind == kPlatSysDestroyPlayer) {
            PlatSysDestroyPlayer record;
            record.playerId = next.player;
            std::memcpy(buffer, &record, sizeof record);
        } else if (!next.bytes.empty()) {
            std::memcpy(buffer, next.bytes.data(), next.bytes.size());
        }
        *size = static_cast<uint32_t>(next.bytes.size());
        *from = next.from;
        if (to != nullptr) {
            *to = ownId;
        }
        return kPlatCarrierOk;
    }

    int32_t Close() override {
        guard.reset();
        if (host != nullptr) {
            Leave();
            enet_host_destroy(host);
        }
        host = nullptr;
        server = nullptr;
        open = isHost = false;
        ownId = 0;
        players.clear();
        inbox.clear();
        return kPlatCarrierOk;
    }

private:
    struct Player {
        int32_t id = 0;
        std::string name;
        ENetPeer* peer = nullptr; // on the host; null on a client
        bool named = false;
    };
    struct Incoming {
        int32_t from = 0;
        std::vector<uint8_t> bytes; // a game message; for a notification, its record's size
        int32_t kind = 0;
        int32_t player = 0;
        std::string name;
    };

    // The transport's service with this carrier's receive hook in force.
    int Service(ENetHost* on, ENetEvent* event, uint32_t waitMs) {
        iNetCarrier* const outer = tServiced;
        tServiced = this;
        const int result = enet_host_service(on, event, waitMs);
        tServiced = outer;
        return result;
    }

    static int ENET_CALLBACK Intercept(ENetHost* on, ENetEvent*) {
        return tServiced != nullptr && tServiced->Refuse(*on) ? 1 : 0;
    }

    // Before the transport reads the datagram it has just received: true
    // when it is thrown away (the loss of a test link). On the host a
    // request for a new connection is given a slot first.
    bool Refuse(ENetHost& on) {
        if (Lost()) {
            return true;
        }
        if (guard == nullptr || &on != host) {
            return false;
        }
        if (PlatCarrierLookup::IsLookup(on.receivedData, on.receivedDataLength)) {
            AnswerLookup(on.receivedData, on.receivedDataLength, on.receivedAddress);
            return true; // not the transport's
        }
        guard->BeforeDatagram(on.receivedData, on.receivedDataLength, on.receivedAddress, enet_time_get());
        return false;
    }

    // A datagram that arrives is lost on the test link.
    bool Lost() { return loss.share > 0.0 && static_cast<double>(random()) < loss.share * 4294967296.0; }

    void AnswerLookup(const uint8_t* data, size_t size, const ENetAddress& from) {
        const uint32_t now = enet_time_get();
        if (now - answerSecond >= 1000) {
            answerSecond = now;
            answers = 0;
        }
        const std::vector<uint8_t> answer =
            PlatCarrierLookup::AnswerFor(data, size, session, sessionName, PlayerCount());
        if (answer.empty() || answers >= kAnswersPerSecond) {
            return;
        }
        ++answers;
        ENetBuffer out{const_cast<uint8_t*>(answer.data()), answer.size()};
        enet_socket_send(host->socket, &from, &out, 1);
    }

    ENetHost* MakeHost(const ENetAddress* address, size_t peers) {
        ENetHost* made = enet_host_create(address, peers, kChannels, 0, 0);
        if (made != nullptr) {
            made->intercept = Intercept;
        }
        return made;
    }

    bool Resolve(ENetAddress& address) const {
        address = ENetAddress{};
        address.port = port;
        return enet_address_set_host(&address, hostName.c_str()) == 0;
    }

    // The transport's estimate of a connection's round trip sets how soon a
    // lost datagram is sent again; it starts at half a second and each
    // answered ping moves it only an eighth of the way, so a new connection
    // is pinged a few dozen times at once, and often when nothing else is
    // sent. And the transport is told never to thin out unguaranteed
    // packets, of which the game sends few, and whose repeats (a hello, its
    // welcome, a host's farewell) stand in for resends.
    static void Tune(ENetPeer& peer) {
        for (int i = 0; i < kWarmUpPings; ++i) {
            enet_peer_ping(&peer);
        }
        enet_peer_ping_interval(&peer, kPingMs);
        enet_peer_throttle_configure(&peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                     ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
    }

    // Connects to the host before the time until. A fresh attempt starts
    // every kRetryMs while none has succeeded (the oldest is given up when
    // kTries are under way), so that a lost datagram of a handshake costs
    // little. Null when no connection was made in time.
    ENetPeer* Connect(ENetHost* client, const ENetAddress& address, uint32_t until) {
        std::vector<ENetPeer*> tries;
        uint32_t next = enet_time_get();
        ENetPeer* made = nullptr;
        ENetEvent event;
        while (made == nullptr && iBefore(until)) {
            if (!iBefore(next)) {
                if (tries.size() >= client->peerCount) {
                    enet_peer_reset(tries.front());
                    tries.erase(tries.begin());
                }
                if (ENetPeer* peer = enet_host_connect(client, &address, kChannels, 0)) {
                    tries.push_back(peer);
                }
                next = enet_time_get() + kRetryMs;
            }
            if (Service(client, &event, kServiceMs) <= 0) {
                continue;
            }
            const auto tried = std::find(tries.begin(), tries.end(), event.peer);
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_CONNECT && tried != tries.end()) {
                made = event.peer;
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && tried != tries.end()) {
                tries.erase(tried);
            }
        }
        for (ENetPeer* peer : tries) {
            if (peer != made) {
                PlatCarrierGuard::Drop(*peer);
            }
        }
        if (made != nullptr) {
            Tune(*made);
        }
        return made;
    }

    // Waits until the time until for a packet of one of the kinds from the
    // peer; packets of other kinds are passed over.
    Heard Await(ENetHost* client, ENetPeer* peer, uint8_t kind, std::vector<uint8_t>& out, uint32_t until,
                uint8_t other = 0) {
        ENetEvent event;
        while (iBefore(until)) {
            if (Service(client, &event, kServiceMs) <= 0) {
                continue;
            }
            if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer) {
                return Heard::Ended;
            }
            if (event.type != ENET_EVENT_TYPE_RECEIVE) {
                continue;
            }
            const uint8_t* data = event.packet->data;
            const size_t size = event.packet->dataLength;
            const bool wanted = size != 0 && (data[0] == kind || (other != 0 && data[0] == other));
            if (wanted) {
                out.assign(data, data + size);
            }
            enet_packet_destroy(event.packet);
            if (wanted) {
                return Heard::Answer;
            }
        }
        return Heard::Nothing;
    }

    // Tells the other side that this carrier leaves, and services the
    // transport until it has heard, or for kLeaveMs: one told only once
    // would stay in a dead session whenever that datagram was lost. A player
    // disconnects once what it sent has arrived. A host tells each player
    // with a farewell, unguaranteed and again every kFarewellAgainMs, once
    // everything sent before has arrived (or half the time is gone), which
    // the player answers by disconnecting: a transport's own resend waits
    // longer each time and could leave it behind. Those that have not
    // answered in time are told once more.
    void Leave() {
        const uint32_t value = isHost ? kClosedByHost : 0;
        std::vector<ENetPeer*> told;
        if (isHost) {
            for (size_t i = 0; i < host->peerCount; ++i) {
                ENetPeer& peer = host->peers[i];
                if (peer.state == ENET_PEER_STATE_DISCONNECTED) {
                    continue;
                }
                if (FindPeer(&peer) != nullptr) {
                    told.push_back(&peer);
                } else {
                    PlatCarrierGuard::Drop(peer);
                }
            }
        } else if (server != nullptr) {
            enet_peer_disconnect_later(server, 0);
            told.push_back(server);
        }
        Writer farewell(kPlayerRemoved);
        farewell.U32(kPlatServerPlayer);
        const auto waiting = [&told] {
            return std::any_of(told.begin(), told.end(), [](const ENetPeer* peer) {
                return peer->state != ENET_PEER_STATE_DISCONNECTED;
            });
        };
        const uint32_t end = enet_time_get() + kLeaveMs;
        const uint32_t late = end - kLeaveMs / 2;
        uint32_t again = enet_time_get();
        ENetEvent event;
        while (waiting() && iBefore(end)) {
            if (isHost && !iBefore(again)) {
                again = enet_time_get() + kFarewellAgainMs;
                for (ENetPeer* peer : told) {
                    const bool sent = enet_list_empty(&peer->outgoingCommands) &&
                                      enet_list_empty(&peer->sentReliableCommands);
                    if (peer->state == ENET_PEER_STATE_CONNECTED && (sent || !iBefore(late))) {
                        iSendPacket(peer, farewell.bytes, false);
                    }
                }
            }
            if (Service(host, &event, kServiceMs) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            }
        }
        for (ENetPeer* peer : told) {
            if (peer->state != ENET_PEER_STATE_DISCONNECTED) {
                enet_peer_disconnect_now(peer, value);
            }
        }
    }

    int32_t OpenAsHost(const PlatSessionDesc& desc) {
        if (desc.maxPlayers < 1 || desc.maxPlayers > 255) {
            return kPlatCarrierInvalidParams;
        }
        ENetAddress address{};
        address.host = ENET_HOST_ANY;
        address.port = port;
        errno = 0;
        host = MakeHost(&address, PlatCarrierGuard::SlotsFor(desc.maxPlayers));
        if (host == nullptr) {
            return errno == EADDRINUSE ? kPlatCarrierPortInUse : kPlatCarrierUnavailable;
        }
        guard = std::make_unique<PlatCarrierGuard>(*host, [this](const ENetPeer& peer) {
            const Player* player = FindPeer(&peer);
            return player == nullptr ? PlatCarrierGuard::Stage::HalfOpen
                   : player->named   ? PlatCarrierGuard::Stage::Joined
                                     : PlatCarrierGuard::Stage::Welcomed;
        });
        session = desc;
        sessionName = desc.name != nullptr ? std::string(desc.name).substr(0, kNameMax) : std::string();
        session.name = sessionName.c_str();
        std::random_device random;
        for (uint8_t& b : session.instance.bytes) {
            b = static_cast<uint8_t>(random());
        }
        open = isHost = true;
        ownId = 0;
        nextId = 2;
        return kPlatCarrierOk;
    }

    int32_t Join(const PlatSessionDesc& desc) {
        ENetAddress address{};
        if (!Resolve(address)) {
            return kPlatCarrierTimedOut;
        }
        host = MakeHost(nullptr, kTries);
        if (host == nullptr) {
            return kPlatCarrierUnavailable;
        }
        Writer hello(kHello);
        hello.Head();
        hello.Raw(desc.application.bytes, 16);
        hello.Raw(desc.instance.bytes, 16);
        int32_t result = kPlatCarrierTimedOut;
        const uint32_t end = enet_time_get() + kJoinMs;
        while (result == kPlatCarrierTimedOut && iBefore(end)) {
            server = Connect(host, address, end);
            if (server == nullptr) {
                break;
            }
            // Unguaranteed, again and again, and the host answers each: a
            // guaranteed hello sent now, before the connection's round trip
            // is known, would be sent again only after half a second and
            // longer each time, and would hold up the name behind it.
            std::vector<uint8_t> reply;
            const uint32_t helloEnd = iEarlier(enet_time_get() + kHelloWaitMs, end);
            Heard heard = Heard::Nothing;
            while (heard == Heard::Nothing && iBefore(helloEnd)) {
                iSendPacket(server, hello.bytes, false);
                heard = Await(host, server, kWelcome, reply,
                              iEarlier(enet_time_get() + kHelloAgainMs, helloEnd), kRefuse);
            }
            if (heard == Heard::Answer) {
                Reader in(reply.data() + 1, reply.size() - 1);
                if (reply[0] == kRefuse) {
                    result = in.U8() == kRefuseFull ? kPlatCarrierSessionFull : kPlatCarrierRefused;
                } else {
                    result = ReadWelcome(in) ? kPlatCarrierOk : kPlatCarrierRefused;
                }
            } else {
                if (heard == Heard::Nothing) {
                    enet_peer_disconnect_now(server, 0);
                }
                server = nullptr;
            }
        }
        if (result != kPlatCarrierOk) {
            if (server != nullptr) {
                enet_peer_disconnect_now(server, 0);
            }
            enet_host_destroy(host);
            host = nullptr;
            server = nullptr;
            players.clear();
            return result;
        }
        open = true;
        isHost = false;
        Settle();
        return server != nullptr ? kPlatCarrierOk : kPlatCarrierTimedOut;
    }

    // Before the player is named, the pings sent when the connection was
    // made have brought the transport's wait before a resend down to the
    // link's own: a guaranteed packet is sent again after a wait fixed when
    // it is first sent (and twice as long each time), which is longest
    // while the estimate is still moving from its start, and a late name
    // would hold up all that follows it. What arrives meanwhile is taken in
    // as ever.
    void Settle() {
        const uint32_t end = enet_time_get() + kSettleMs;
        while (server != nullptr && iBefore(end) &&
               server->roundTripTime + 4 * server->roundTripTimeVariance > kSettledResendMs) {
            Pump(kServiceMs);
        }
    }

    bool ReadWelcome(Reader& in) {
        const int32_t id = static_cast<int32_t>(in.U32());
        const uint8_t count = in.U8();
        players.clear();
        for (uint8_t i = 0; i < count && in.ok; ++i) {
            Player p;
            p.id = static_cast<int32_t>(in.U32());
            p.name = in.Name();
            p.named = true;
            players.push_back(std::move(p));
        }
        if (!in.ok || id < 2) {
            players.clear();
            return false;
        }
        ownId = id;
        return true;
    }

    Player* FindPlayer(int32_t id) {
        for (Player& p : players) {
            if (p.id == id && p.named) {
                return &p;
            }
        }
        return nullptr;
    }

    const Player* FindPeer(const ENetPeer* peer) const {
        for (const Player& p : players) {
            if (p.peer == peer) {
                return &p;
            }
        }
        return nullptr;
    }
    Player* FindPeer(const ENetPeer* peer) {
        for (Player& p : players) {
            if (p.peer == peer) {
                return &p;
            }
        }
        return nullptr;
    }

    void Notify(int32_t kind, int32_t player, const std::string& name = {}) {
        Incoming note;
        note.from = kPlatSystemPlayer;
        note.kind = kind;
        note.player = player;
        note.name = name;
        note.bytes.resize(kind == kPlatSysCreatePlayer    ? sizeof(PlatSysCreatePlayer)
                          : kind == kPlatSysDestroyPlayer ? sizeof(PlatSysDestroyPlayer)
                                                          : sizeof(PlatSysSessionLost));
        if (kind == kPlatSysSessionLost) {
            const PlatSysSessionLost record;
            std::memcpy(note.bytes.data(), &record, sizeof record);
        }
        inbox.push_back(std::move(note));
    }

    // Takes in what has arrived, waiting up to waitMs for it.
    void Pump(uint32_t waitMs = 0) {
        if (host == nullptr) {
            return;
        }
        ENetEvent event;
        while (host != nullptr && Service(host, &event, waitMs) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                const std::vector<uint8_t> bytes(event.packet->data,
                                                 event.packet->data + event.packet->dataLength);
                const bool reliable = event.channelID == 0;
                enet_packet_destroy(event.packet);
                if (!bytes.empty()) {
                    if (isHost) {
                        HostPacket(event.peer, bytes, reliable);
                    } else if (event.peer == server) {
                        ClientPacket(bytes);
                    }
                }
            } else if (event.type == ENET_EVENT_TYPE_CONNECT && guard != nullptr) {
                guard->Restart(*event.peer, enet_time_get()); // its time to say hello starts
                Tune(*event.peer);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                if (isHost) {
                    HostLost(event.peer);
                } else if (event.peer == server) {
                    server = nullptr;
                    if (event.data == kClosedByHost) {
                        Notify(kPlatSysDestroyPlayer, kPlatServerPlayer);
                    } else {
                        Notify(kPlatSysSessionLost, 0);
                    }
                }
            }
        }
        if (guard != nullptr) {
            DropExpired();
        }
    }

    // Connections that have not said hello, or not named their player, in
    // their time: their slots are freed for others.
    void DropExpired() {
        for (ENetPeer* peer : guard->Expired(enet_time_get())) {
            Forget(*peer);
            PlatCarrierGuard::Drop(*peer);
        }
    }

    // A welcomed player that has not named itself: it was never announced,
    // so it goes without a word.
    void Forget(const ENetPeer& peer) {
        players.erase(std::remove_if(players.begin(), players.end(),
                                     [&peer](const Player& p) { return p.peer == &peer && !p.named; }),
                      players.end());
    }

    uint32_t PlayerCount() const { return 1 + static_cast<uint32_t>(players.size()); }

    // The welcome of a joined player: its id and the players named so far,
    // the host first.
    std::vector<uint8_t> WelcomeOf(const Player& joined) const {
        Writer out(kWelcome);
        out.U32(static_cast<uint32_t>(joined.id));
        std::vector<const Player*> roster;
        for (const Player& p : players) {
            if (p.named) {
                roster.push_back(&p);
            }
        }
        out.U8(static_cast<uint8_t>(roster.size() + 1));
        out.U32(kPlatServerPlayer);
        out.Name(ownName);
        for (const Player* p : roster) {
            out.U32(static_cast<uint32_t>(p->id));
            out.Name(p->name);
        }
        return out.bytes;
    }

    // A welcome that never reached its joiner leaves a player behind when
    // the same program tries again on a fresh connection: the new hello
    // replaces it (it was never announced).
    void DropEarlierTry(const ENetPeer& peer) {
        for (Player& old : players) {
            if (!old.named && old.peer != &peer && old.peer->address.host == peer.address.host &&
                old.peer->address.port == peer.address.port) {
                PlatCarrierGuard::Drop(*old.peer);
                old.peer = nullptr;
            }
        }
        players.erase(
            std::remove_if(players.begin(), players.end(), [](const Player& p) { return p.peer == nullptr; }),
            players.end());
    }

    void HostPacket(ENetPeer* peer, const std::vector<uint8_t>& bytes, bool reliable) {
        Reader in(bytes.data() + 1, bytes.size() - 1);
        Player* player = FindPeer(peer);
        switch (bytes[0]) {
        case kHello: {
            if (player != nullptr) {
                // The joiner says it again until it is answered, and is
                // answered each time (unguaranteed, as the first welcome:
                // a lost guaranteed one would hold up all that follows it).
                if (!player->named) {
                    iSendPacket(peer, WelcomeOf(*player), false);
                }
                return;
            }
            PlatGuid application, instance;
            const bool ours = in.Head() && in.Raw(application.bytes, 16) && in.Raw(instance.bytes, 16) &&
                              application == session.application && instance == session.instance;
            if (ours) {
                DropEarlierTry(*peer);
            }
            if (!ours || PlayerCount() >= session.maxPlayers) {
                Writer out(kRefuse);
                out.U8(ours ? kRefuseFull : kRefuseWrongGame);
                iSendPacket(peer, out.bytes, true);
                enet_peer_disconnect_later(peer, 0);
                return;
            }
            Player joined;
            joined.id = nextId++;
            joined.peer = peer;
            iSendPacket(peer, WelcomeOf(joined), false);
            players.push_back(std::move(joined));
            guard->Restart(*peer, enet_time_get()); // its time to name its player starts
            return;
        }
        case kName: {
            if (player == nullptr || player->named) {
                return;
            }
            const std::string name = in.Name();
            if (!in.ok) {
                return;
            }
            player->name = name;
            player->named = true;
            Writer out(kPlayerAdded);
            out.U32(static_cast<uint32_t>(player->id));
            out.Name(name);
            // Every other player welcomed so far, named or not: one whose
            // welcome came before this name would otherwise never learn of
            // it (its roster holds only the players named by then).
            for (const Player& other : players) {
                if (other.peer != peer) {
                    iSendPacket(other.peer, out.bytes, true);
                }
            }
            Notify(kPlatSysCreatePlayer, player->id, name);
            return;
        }
        case kGame: {
            if (player == nullptr || !player->named) {
                return;
            }
            in.U32(); // the sender named in the packet is not believed
            const int32_t to = static_cast<int32_t>(in.U32());
            if (!in.ok) {
                return;
            }
            if (to == kPlatServerPlayer) {
                Incoming message;
                message.from = player->id;
                message.bytes.assign(in.Rest(), in.Rest() + in.Left());
                inbox.push_back(std::move(message));
                return;
            }
            Player* target = FindPlayer(to);
            if (target == nullptr || target == player) {
                return;
            }
            Writer out(kGame);
            out.U32(static_cast<uint32_t>(player->id));
            out.U32(static_cast<uint32_t>(to));
            out.Raw(in.Rest(), in.Left());
            iSendPacket(target->peer, out.bytes, reliable);
            return;
        }
        default:
            return;
        }
    }

    void HostLost(ENetPeer* peer) {
        const auto it =
            std::find_if(players.begin(), players.end(), [peer](const Player& p) { return p.peer == peer; });
        if (it == players.end()) {
            return;
        }
        const Player gone = *it;
        players.erase(it);
        if (!gone.named) {
            return;
        }
        Writer out(kPlayerRemoved);
        out.U32(static_cast<uint32_t>(gone.id));
        for (const Player& other : players) {
            if (other.named) {
                iSendPacket(other.peer, out.bytes, true);
            }
        }
        Notify(kPlatSysDestroyPlayer, gone.id);
    }

    void ClientPacket(const std::vector<uint8_t>& bytes) {
        Reader in(bytes.data() + 1, bytes.size() - 1);
        switch (bytes[0]) {
        case kGame: {
            const int32_t from = static_cast<int32_t>(in.U32());
            in.U32();
            if (!in.ok || from == kPlatSystemPlayer) {
                return;
            }
            Incoming message;
            message.from = from;
            message.bytes.assign(in.Rest(), in.Rest() + in.Left());
            inbox.push_back(std::move(message));
            return;
        }
        case kPlayerAdded: {
            Player p;
            p.id = static_cast<int32_t>(in.U32());
            p.name = in.Name();
            p.named = true;
            if (!in.ok || p.id < 2 || p.id == ownId || FindPlayer(p.id) != nullptr) {
                return;
            }
            Notify(kPlatSysCreatePlayer, p.id, p.name);
            players.push_back(std::move(p));
            return;
        }
        case kPlayerRemoved: {
            // With the host's own id: the host closes the session.
            const int32_t id = static_cast<int32_t>(in.U32());
            const auto it =
                std::find_if(players.begin(), players.end(), [id](const Player& p) { return p.id == id; });
            if (!in.ok || it == players.end()) {
                return;
            }
            players.erase(it);
            Notify(kPlatSysDestroyPlayer, id);
            if (id == kPlatServerPlayer && server != nullptr) {
                // The host's farewell, answered by leaving at once.
                enet_peer_disconnect_now(server, 0);
                server = nullptr;
            }
            return;
        }
        default:
            return;
        }
    }

    const uint16_t port;
    const PlatCarrierLoss loss;
    std::mt19937 random;
    std::unique_ptr<PlatCarrierGuard> guard; // the host's, while it listens
    uint32_t answerSecond = 0;               // lookups answered since then
    uint32_t answers = 0;
    bool ready = false;
    Provider provider = Provider::None;
    std::string hostName = "127.0.0.1";
    ENetHost* host = nullptr;
    ENetPeer* server = nullptr; // a client's connection to its host
    bool open = false;
    bool isHost = false;
    int32_t ownId = 0;
    int32_t nextId = 2;
    std::string ownName;
    PlatSessionDesc session;
    std::string sessionName;
    std::vector<Player> players; // the host's remote players, or a client's roster of the others
    std::deque<Incoming> inbox;
    std::string lastName;
};

} // namespace

std::unique_ptr<PlatCarrier> PlatMakeNetworkCarrier(uint16_t port, PlatCarrierLoss loss) {
    return std::make_unique<iNetCarrier>(port, loss);
}
