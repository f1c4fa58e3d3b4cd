// IPv4 datagram sockets. A PlatUdpSocket owns one socket and closes it when it
// goes; a receive blocks until a datagram arrives or another thread wakes it.
// Failures answer -1 (or false) and leave the socket-layer error code of the
// failure for PlatUdp_LastError on the failing thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

// An IPv4 address and port. The address is kept as the four bytes of the
// address in network order read as a little-endian word (the way the lobby
// hands addresses over, and the way a socket address holds it); the port is
// a plain number.
struct PlatUdpAddress {
    uint32_t ip = 0;
    uint16_t port = 0;
    bool operator==(const PlatUdpAddress&) const = default;
};

// The address word of a.b.c.d.
constexpr uint32_t PlatIpv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return uint32_t{a} | uint32_t{b} << 8 | uint32_t{c} << 16 | uint32_t{d} << 24;
}

// Faults a test can put on the datagrams a socket sends, drawn from a seeded
// generator so that a run repeats: a share of datagrams is lost, a share sent
// twice, and a share held back and sent after the next one (or when the
// socket closes). Shares are 0..1.
struct PlatUdpImpairment {
    uint32_t seed = 1;
    double loss = 0.0;
    double duplicate = 0.0;
    double reorder = 0.0;
};

// The error codes of the socket layer that the game reports by name. Each
// host error number maps onto one of them (PlatUdp_CodeOf); kUnknown for the
// rest.
namespace PlatUdpCode {
constexpr int kInterrupted = 10004;
constexpr int kAccess = 10013;
constexpr int kFault = 10014;
constexpr int kInvalid = 10022;
constexpr int kTooManyFiles = 10024;
constexpr int kInProgress = 10036;
constexpr int kNotSocket = 10038;
constexpr int kDestinationRequired = 10039;
constexpr int kMessageSize = 10040;
constexpr int kProtocolType = 10041;
constexpr int kProtocolNotSupported = 10043;
constexpr int kSocketTypeNotSupported = 10044;
constexpr int kOperationNotSupported = 10045;
constexpr int kFamilyNotSupported = 10047;
constexpr int kAddressInUse = 10048;
constexpr int kAddressNotAvailable = 10049;
constexpr int kNetworkDown = 10050;
constexpr int kNetworkUnreachable = 10051;
constexpr int kNetworkReset = 10052;
constexpr int kConnectionAborted = 10053;
constexpr int kConnectionReset = 10054;
constexpr int kNoBuffers = 10055;
constexpr int kNotConnected = 10057;
constexpr int kShutDown = 10058;
constexpr int kTimedOut = 10060;
constexpr int kHostUnreachable = 10065;
constexpr int kNotInitialised = 10093;
constexpr int kUnknown = 0;
} // namespace PlatUdpCode

// The socket-layer code of a host error number.
int PlatUdp_CodeOf(int hostError);
// The socket-layer code of the last failure on this thread (0: none yet).
int PlatUdp_LastError();

class PlatUdpSocket {
public:
    // What Receive answers when another thread woke it, and when its wait
    // ran out.
    static constexpr int kWoken = -2;
    static constexpr int kTimedOut = -3;

    PlatUdpSocket();
    ~PlatUdpSocket();
    PlatUdpSocket(const PlatUdpSocket&) = delete;
    PlatUdpSocket& operator=(const PlatUdpSocket&) = delete;

    // Creates the socket (closing one held before); false on failure.
    bool Open();
    // Binds it to an address; false on failure.
    bool Bind(const PlatUdpAddress& address);
    // Sends one whole datagram: the count sent, or -1.
    int SendTo(const PlatUdpAddress& to, const void* data, int length);
    // Waits for one datagram and its source, copying at most size bytes: its
    // full length (more than size when it was cut), -1 on failure, kWoken
    // once Wake was called, kTimedOut after waitMs (negative: no limit).
    int Receive(void* buffer, int size, PlatUdpAddress* from, int waitMs = -1);
    // Ends a Receive waiting on another thread, and every later one, until
    // the socket is opened again. Safe from any thread while the socket is
    // open.
    void Wake();
    // Sends what the impairment held back, then closes.
    void Close();
    bool IsOpen() const { return fd >= 0; }

    // Faults on every datagram sent from now on (none by default).
    void SetImpairment(const PlatUdpImpairment& impairment);

private:
    int RawSendTo(const PlatUdpAddress& to, const void* data, int length);

    struct Impaired;
    int fd = -1;
    int wakeFd = -1;
    // Serialises the impairment's draws and its held-back datagram; the
    // socket itself needs no lock (a send and a receive may overlap).
    std::mutex impairLock;
    std::unique_ptr<Impaired> impaired;
};
