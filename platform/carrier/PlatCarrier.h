// The session carrier of network play without the online lobby: a small
// layer that opens a session of up to a given number of players on one host,
// finds the sessions a host offers, and carries game messages between the
// players, guaranteed and in order or not guaranteed. Every player's traffic
// goes through the host, which forwards it and fills in the true sender, so
// a player cannot speak in another's name.
//
// Results are PlatCarrierResult values (0 success). System notifications
// reach Receive as messages from player 0 in the records below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A 16-byte identifier (application, session instance, address element).
struct PlatGuid {
    uint8_t bytes[16] = {};
    bool operator==(const PlatGuid&) const = default;
};

enum PlatCarrierResult : int32_t {
    kPlatCarrierOk = 0,
    kPlatCarrierInvalidParams = 1,  // a bad argument or address
    kPlatCarrierNoConnection = 2,   // no connection initialised, or not this one
    kPlatCarrierUnavailable = 3,    // the chosen provider cannot do this here
    kPlatCarrierNoSession = 4,      // no session is open, or the one asked for is gone
    kPlatCarrierSessionFull = 5,    // the session has its maximum of players
    kPlatCarrierRefused = 6,        // the host does not accept this program or session
    kPlatCarrierTimedOut = 7,       // the host did not answer in time
    kPlatCarrierBufferTooSmall = 8, // the size needed is in the size argument
    kPlatCarrierNoMessage = 9,      // nothing is waiting
    kPlatCarrierDropped = 10,       // a message longer than the buffer was thrown away
    kPlatCarrierNoPlayer = 11,      // no such player
    kPlatCarrierAlreadyOpen = 12,
    kPlatCarrierPortInUse = 13, // another program holds the port the host would listen on
};

// The service providers, and the address elements that name them.
extern const PlatGuid kPlatProviderTcpIp;
extern const PlatGuid kPlatProviderIpx;
extern const PlatGuid kPlatProviderModem;
extern const PlatGuid kPlatAddressProvider; // data: 16 bytes of provider identifier
extern const PlatGuid kPlatAddressInternet; // data: the address text with its terminator
extern const PlatGuid kPlatAddressModem;    // data: the modem name(s), each terminated, then an empty one
extern const PlatGuid kPlatAddressPhone;    // data: the phone number with its terminator

struct PlatAddressElement {
    PlatGuid kind;
    uint32_t size = 0;
    const void* data = nullptr;
};

// Builds and reads compound addresses: a list of elements in one buffer.
class PlatAddressBuilder {
public:
    // Writes the elements into buffer; with a null buffer or one smaller than
    // size, sets size to what is needed and answers kPlatCarrierBufferTooSmall.
    static int32_t CreateCompoundAddress(const PlatAddressElement* elements, uint32_t count, void* buffer,
                                         uint32_t* size);
    // Calls back for each element in order until the callback answers false.
    // kPlatCarrierInvalidParams for a buffer that does not hold whole elements.
    using ElementCallback = bool (*)(const PlatGuid& kind, uint32_t size, const void* data, void* context);
    static int32_t EnumAddress(ElementCallback callback, const void* address, uint32_t size, void* context);
};

// The session description: field order as the game fills it; size is
// sizeof(PlatSessionDesc).
struct PlatSessionDesc {
    uint32_t size = sizeof(PlatSessionDesc);
    uint32_t flags = 0;
    PlatGuid instance;
    PlatGuid application;
    uint32_t maxPlayers = 0;
    uint32_t currentPlayers = 0;
    const char* name = nullptr; // zero-terminated; read during the call only
    const char* password = nullptr;
    uint32_t reserved[2] = {};
    uint32_t user[4] = {};
};

struct PlatPlayerName {
    uint32_t size = sizeof(PlatPlayerName);
    uint32_t flags = 0;
    const char* shortName = nullptr;
    const char* longName = nullptr;
};

// System notifications, as Receive writes them into the buffer from player 0.
enum : int32_t {
    kPlatSysCreatePlayer = 3,
    kPlatSysDestroyPlayer = 5,
    kPlatSysSessionLost = 49,
};
struct PlatSysCreatePlayer {
    int32_t kind = kPlatSysCreatePlayer;
    int32_t playerType = 0;
    int32_t playerId = 0;
    int32_t currentPlayers = 0;
    const void* data = nullptr;
    uint32_t dataSize = 0;
    PlatPlayerName name; // shortName stays valid until the next Receive
    int32_t parentId = 0;
    uint32_t playerFlags = 0;
};
struct PlatSysDestroyPlayer {
    int32_t kind = kPlatSysDestroyPlayer;
    int32_t playerType = 0;
    int32_t playerId = 0;
    const void* localData = nullptr;
    uint32_t localDataSize = 0;
    const void* remoteData = nullptr;
    uint32_t remoteDataSize = 0;
    PlatPlayerName name;
    int32_t parentId = 0;
    uint32_t playerFlags = 0;
};
struct PlatSysSessionLost {
    int32_t kind = kPlatSysSessionLost;
};

enum : uint32_t {
    kPlatOpenJoin = 1,
    kPlatOpenCreate = 2,
    kPlatPlayerServer = 256, // the session's server player, whose id is 1
    kPlatSendGuaranteed = 1,
    kPlatReceiveAll = 1,
};

constexpr int32_t kPlatSystemPlayer = 0;
constexpr int32_t kPlatServerPlayer = 1;
// The host of a session listens on this UDP port unless told otherwise.
constexpr uint16_t kPlatCarrierDefaultPort = 24912;

class PlatCarrier {
public:
    virtual ~PlatCarrier() = default;

    // Chooses the service provider from a compound address of size bytes (its provider
    // element, and for TCP/IP the internet address of the host to ask for
    // sessions: loopback when empty or missing).
    virtual int32_t InitializeConnection(const void* address, uint32_t size, uint32_t flags) = 0;
    // Creates (kPlatOpenCreate) or joins (kPlatOpenJoin, the instance of an
    // enumerated session) a session. Joining a full session is refused; a
    // join that gets no answer is tried again for a few seconds. A host whose
    // port another program holds gets kPlatCarrierPortInUse.
    virtual int32_t Open(const PlatSessionDesc& desc, uint32_t flags) = 0;
    // The own player: the server player (id 1) on the host, else the id the
    // host gives.
    virtual int32_t CreatePlayer(int32_t* id, const PlatPlayerName& name, uint32_t flags) = 0;
    // The sessions of the application that the address of the connection
    // offers; the callback answers false to stop. The host is asked again
    // and again for a few seconds, so that a lossy link still finds it.
    using SessionCallback = bool (*)(const PlatSessionDesc& desc, void* context);
    virtual int32_t EnumSessions(const PlatSessionDesc& desc, SessionCallback callback, void* context) = 0;
    // The other players already in the joined session.
    using PlayerCallback = bool (*)(int32_t id, const PlatPlayerName& name, void* context);
    virtual int32_t EnumPlayers(PlayerCallback callback, void* context) = 0;
    // The compound address of a player; for player 0 after InitializeConnection
    // with the modem provider, the list of modems (here always empty). With a
    // null or small buffer, the size needed.
    virtual int32_t GetPlayerAddress(int32_t id, void* buffer, uint32_t* size) = 0;
    virtual int32_t Send(int32_t from, int32_t to, uint32_t flags, const void* data, uint32_t size) = 0;
    // The next message: from a player id, or a system notification from 0.
    // A message longer than *size is thrown away (kPlatCarrierDropped).
    virtual int32_t Receive(int32_t* from, int32_t* to, uint32_t flags, void* buffer, uint32_t* size) = 0;
    // Leaves or ends the session: the other side is told, and the carrier
    // waits until it has heard (about a second at most).
    virtual int32_t Close() = 0;
};

// A lossy link for tests of play under loss: each datagram the carrier
// receives is thrown away with the share given (0..1), drawn from a generator
// seeded so that a run repeats. Every carrier of a game dropping what it
// receives puts the loss on both directions.
struct PlatCarrierLoss {
    double share = 0.0;
    uint32_t seed = 1;
};

// The carrier over UDP on this machine's network, the host listening on the
// port given (kPlatCarrierDefaultPort by default).
std::unique_ptr<PlatCarrier> PlatMakeNetworkCarrier(uint16_t port = kPlatCarrierDefaultPort,
                                                    PlatCarrierLoss loss = {});

// A carrier for tests that reaches no network: it records what is sent and
// hands out the messages and sessions the test queues.
class PlatRecordingCarrier : public PlatCarrier {
public:
    struct Sent {
        int32_t from, to;
        uint32_t flags;
        std::vector<uint8_t> bytes;
    };
    struct Queued {
        int32_t from;
        std::vector<uint8_t> bytes;
        std::string name; // of a create-player record
    };

    int32_t InitializeConnection(const void* address, uint32_t size, uint32_t flags) override;
    int32_t Open(const PlatSessionDesc& desc, uint32_t flags) override;
    int32_t CreatePlayer(int32_t* id, const PlatPlayerName& name, uint32_t flags) override;
    int32_t EnumSessions(const PlatSessionDesc& desc, SessionCallback callback, void* context) override;
    int32_t EnumPlayers(PlayerCallback callback, void* context) override;
    int32_t GetPlayerAddress(int32_t id, void* buffer, uint32_t* size) override;
    int32_t Send(int32_t from, int32_t to, uint32_t flags, const void* data, uint32_t size) override;
    int32_t Receive(int32_t* from, int32_t* to, uint32_t flags, void* buffer, uint32_t* size) override;
    int32_t Close() override;

    // A game message from a player, or a system notification from player 0
    // (its record's bytes; a create-player record takes the name given).
    void QueueMessage(int32_t from, const void* data, size_t size);
    void QueuePlayerCreated(int32_t id, const std::string& name);
    void QueuePlayerDestroyed(int32_t id);
    void QueueSessionLost();

    std::vector<Sent> sent;
    std::vector<Queued> queued;
    struct Session {
        PlatGuid instance;
        std::string name;
        uint32_t current = 0, max = 0;
    };
    std::vector<Session> sessions;                        // what EnumSessions finds
    std::vector<std::pair<int32_t, std::string>> players; // what EnumPlayers finds
    int32_t result = kPlatCarrierOk;                      // answer of every call but Send and Receive
    int32_t openResult = kPlatCarrierOk;                  // Open's answer while result is ok
    int32_t nextPlayerId = 2;
    int32_t closed = 0;
    uint32_t openFlags = 0;
    PlatSessionDesc opened;
    std::string openedName;

private:
    std::string lastName; // the name the last create-player record points at
};
