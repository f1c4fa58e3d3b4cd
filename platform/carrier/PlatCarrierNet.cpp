// The network carrier on ENet: one ENet host per carrier, channel 0 reliable
// and ordered, channel 1 unreliable. The packets are those of
// docs/formats/session-carrier.md.
#include "platform/carrier/PlatCarrier.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>

namespace {

constexpr uint8_t kMagic[4] = {'T', 'V', 'X', 'C'};
constexpr uint16_t kVersion = 1;
constexpr size_t kChannels = 2;
constexpr size_t kHostPeers = 32; // the players and a few session finders at once
constexpr uint32_t kWaitMs = 2000;
constexpr size_t kNameMax = 63;
constexpr size_t kMessageMax = 65536;
constexpr uint32_t kClosedByHost = 1;

enum Packet : uint8_t {
    kEnumRequest = 1,
    kEnumReply = 2,
    kHello = 3,
    kWelcome = 4,
    kRefuse = 5,
    kName = 6,
    kPlayerAdded = 7,
    kPlayerRemoved = 8,
    kGame = 9,
};
enum Refusal : uint8_t { kRefuseWrongGame = 1, kRefuseFull = 2 };

enum class Provider { None, TcpIp, Ipx, Modem };

class iWriter {
public:
    explicit iWriter(uint8_t kind) { bytes.push_back(kind); }
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { Le(v, 2); }
    void U32(uint32_t v) { Le(v, 4); }
    void Raw(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    void Name(const std::string& name) {
        const size_t n = std::min(name.size(), kNameMax);
        U8(static_cast<uint8_t>(n));
        Raw(name.data(), n);
    }
    void Head() {
        Raw(kMagic, 4);
        U16(kVersion);
    }
    std::vector<uint8_t> bytes;

private:
    void Le(uint32_t v, int n) {
        for (int i = 0; i < n; ++i) {
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }
};

// Reads a packet field by field; any read past the end sets ok false and
// yields zeros, so a short packet is simply refused at the end.
class iReader {
public:
    iReader(const uint8_t* data, size_t size) : at(data), left(size) {}
    uint8_t U8() { return static_cast<uint8_t>(Le(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Le(2)); }
    uint32_t U32() { return Le(4); }
    bool Raw(void* out, size_t size) {
        if (!ok || left < size) {
            ok = false;
            return false;
        }
        std::memcpy(out, at, size);
        at += size;
        left -= size;
        return true;
    }
    std::string Name() {
        const size_t n = U8();
        if (!ok || n > kNameMax || left < n) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(at), n);
        at += n;
        left -= n;
        // A name stops at its first zero, as the game reads it.
        s.resize(std::strlen(s.c_str()));
        return s;
    }
    bool Head() {
        uint8_t magic[4] = {};
        return Raw(magic, 4) && std::memcmp(magic, kMagic, 4) == 0 && U16() == kVersion;
    }
    const uint8_t* Rest() const { return at; }
    size_t Left() const { return left; }
    bool ok = true;

private:
    uint32_t Le(int n) {
        if (!ok || left < static_cast<size_t>(n)) {
            ok = false;
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            v |= static_cast<uint32_t>(at[i]) << (8 * i);
        }
        at += n;
        left -= static_cast<size_t>(n);
        return v;
    }
    const uint8_t* at;
    size_t left;
};

void iSendPacket(ENetPeer* peer, const std::vector<uint8_t>& bytes, bool reliable) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                            reliable ? static_cast<uint32_t>(ENET_PACKET_FLAG_RELIABLE) : 0u);
    if (packet != nullptr && enet_peer_send(peer, reliable ? 0 : 1, packet) != 0) {
        enet_packet_destroy(packet);
    }
}

class iNetCarrier final : public PlatCarrier {
public:
    explicit iNetCarrier(uint16_t port) : port(port) { ready = enet_initialize() == 0; }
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
            iWriter out(kName);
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
        ENetHost* finder = enet_host_create(nullptr, 1, kChannels, 0, 0);
        if (finder == nullptr) {
            return kPlatCarrierUnavailable;
        }
        int32_t result = kPlatCarrierOk;
        ENetPeer* peer = Connect(finder);
        if (peer == nullptr) {
            result = kPlatCarrierOk; // no host there: no session
        } else {
            iWriter out(kEnumRequest);
            out.Head();
            out.Raw(desc.application.bytes, 16);
            iSendPacket(peer, out.bytes, true);
            std::vector<uint8_t> reply;
            if (Await(finder, peer, kEnumReply, reply)) {
                iReader in(reply.data() + 1, reply.size() - 1);
                PlatSessionDesc found;
                in.Raw(found.instance.bytes, 16);
                found.application = desc.application;
                found.currentPlayers = in.U8();
                found.maxPlayers = in.U8();
                const std::string name = in.Name();
                found.name = name.c_str();
                if (in.ok) {
                    callback(found, context);
                }
            }
            enet_peer_disconnect_now(peer, 0);
        }
        enet_host_destroy(finder);
        return result;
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
        iWriter out(kGame);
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
        if (host != nullptr) {
            if (isHost) {
                for (const Player& p : players) {
                    enet_peer_disconnect(p.peer, kClosedByHost);
                }
            } else if (server != nullptr) {
                enet_peer_disconnect(server, 0);
            }
            enet_host_flush(host);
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

    ENetPeer* Connect(ENetHost* client) {
        ENetAddress address{};
        if (enet_address_set_host(&address, hostName.c_str()) != 0) {
            return nullptr;
        }
        address.port = port;
        ENetPeer* peer = enet_host_connect(client, &address, kChannels, 0);
        if (peer == nullptr) {
            return nullptr;
        }
        ENetEvent event;
        const uint32_t start = enet_time_get();
        while (enet_time_get() - start < kWaitMs) {
            if (enet_host_service(client, &event, 50) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT && event.peer == peer) {
                    return peer;
                }
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    enet_packet_destroy(event.packet);
                }
                if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                    return nullptr;
                }
            }
        }
        enet_peer_reset(peer);
        return nullptr;
    }

    // Waits for a packet of one of the kinds from the peer; false on time-out
    // or disconnection.
    bool Await(ENetHost* client, ENetPeer* peer, uint8_t kind, std::vector<uint8_t>& out, uint8_t other = 0) {
        ENetEvent event;
        const uint32_t start = enet_time_get();
        while (enet_time_get() - start < kWaitMs) {
            if (enet_host_service(client, &event, 50) <= 0) {
                continue;
            }
            if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer) {
                return false;
            }
            if (event.type != ENET_EVENT_TYPE_RECEIVE) {
                continue;
            }
            const uint8_t* data = event.packet->data;
            const size_t size = event.packet->dataLength;
            if (size != 0 && (data[0] == kind || (other != 0 && data[0] == other))) {
                out.assign(data, data + size);
                enet_packet_destroy(event.packet);
                return true;
            }
            enet_packet_destroy(event.packet);
        }
        return false;
    }

    int32_t OpenAsHost(const PlatSessionDesc& desc) {
        if (desc.maxPlayers < 1 || desc.maxPlayers > 255) {
            return kPlatCarrierInvalidParams;
        }
        ENetAddress address{};
        address.host = ENET_HOST_ANY;
        address.port = port;
        host = enet_host_create(&address, kHostPeers, kChannels, 0, 0);
        if (host == nullptr) {
            return kPlatCarrierUnavailable;
        }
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
        host = enet_host_create(nullptr, 1, kChannels, 0, 0);
        if (host == nullptr) {
            return kPlatCarrierUnavailable;
        }
        server = Connect(host);
        int32_t result = kPlatCarrierTimedOut;
        if (server != nullptr) {
            iWriter out(kHello);
            out.Head();
            out.Raw(desc.application.bytes, 16);
            out.Raw(desc.instance.bytes, 16);
            iSendPacket(server, out.bytes, true);
            std::vector<uint8_t> reply;
            if (Await(host, server, kWelcome, reply, kRefuse)) {
                iReader in(reply.data() + 1, reply.size() - 1);
                if (reply[0] == kRefuse) {
                    result = in.U8() == kRefuseFull ? kPlatCarrierSessionFull : kPlatCarrierRefused;
                } else {
                    result = ReadWelcome(in) ? kPlatCarrierOk : kPlatCarrierRefused;
                }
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
        return kPlatCarrierOk;
    }

    bool ReadWelcome(iReader& in) {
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

    void Pump() {
        if (host == nullptr) {
            return;
        }
        ENetEvent event;
        while (host != nullptr && enet_host_service(host, &event, 0) > 0) {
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
    }

    uint32_t PlayerCount() const { return 1 + static_cast<uint32_t>(players.size()); }

    void HostPacket(ENetPeer* peer, const std::vector<uint8_t>& bytes, bool reliable) {
        iReader in(bytes.data() + 1, bytes.size() - 1);
        Player* player = FindPeer(peer);
        switch (bytes[0]) {
        case kEnumRequest: {
            PlatGuid application;
            if (!in.Head() || !in.Raw(application.bytes, 16) || !(application == session.application)) {
                return;
            }
            iWriter out(kEnumReply);
            out.Raw(session.instance.bytes, 16);
            out.U8(static_cast<uint8_t>(PlayerCount()));
            out.U8(static_cast<uint8_t>(session.maxPlayers));
            out.Name(sessionName);
            iSendPacket(peer, out.bytes, true);
            return;
        }
        case kHello: {
            PlatGuid application, instance;
            if (player != nullptr) {
                return;
            }
            const bool ours = in.Head() && in.Raw(application.bytes, 16) && in.Raw(instance.bytes, 16) &&
                              application == session.application && instance == session.instance;
            if (!ours || PlayerCount() >= session.maxPlayers) {
                iWriter out(kRefuse);
                out.U8(ours ? kRefuseFull : kRefuseWrongGame);
                iSendPacket(peer, out.bytes, true);
                enet_peer_disconnect_later(peer, 0);
                return;
            }
            Player joined;
            joined.id = nextId++;
            joined.peer = peer;
            iWriter out(kWelcome);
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
            iSendPacket(peer, out.bytes, true);
            players.push_back(std::move(joined));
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
            iWriter out(kPlayerAdded);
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
            iWriter out(kGame);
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
        iWriter out(kPlayerRemoved);
        out.U32(static_cast<uint32_t>(gone.id));
        for (const Player& other : players) {
            if (other.named) {
                iSendPacket(other.peer, out.bytes, true);
            }
        }
        Notify(kPlatSysDestroyPlayer, gone.id);
    }

    void ClientPacket(const std::vector<uint8_t>& bytes) {
        iReader in(bytes.data() + 1, bytes.size() - 1);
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
            const int32_t id = static_cast<int32_t>(in.U32());
            const auto it =
                std::find_if(players.begin(), players.end(), [id](const Player& p) { return p.id == id; });
            if (!in.ok || it == players.end()) {
                return;
            }
            players.erase(it);
            Notify(kPlatSysDestroyPlayer, id);
            return;
        }
        default:
            return;
        }
    }

    const uint16_t port;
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

std::unique_ptr<PlatCarrier> PlatMakeNetworkCarrier(uint16_t port) {
    return std::make_unique<iNetCarrier>(port);
}
