/*
 * Wraps a nonblocking wake counter and an IPv4 datagram socket in one object, and turns host error
 * numbers into the game's codes. Sends go straight to the socket unless an impairment is set; then
 * random draws, made under a lock, decide whether a datagram is dropped, doubled or held. A
 * receive polls the socket and the counter together, so another thread can end the wait. Failures
 * are kept per thread, and each early return records its code before answering. Open has to
 * succeed before the other socket calls can do anything useful.
 */
#include "PlatUdp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

namespace {

// One value per thread, so a failing send on one thread cannot overwrite the code a receiving
// thread is about to read. Success does not reset it.
thread_local int tLastError = 0;

struct iCodePair {
    int hostError;
    int code;
};

// Host error numbers and the socket-layer codes the game's report names.
constexpr iCodePair kCodes[] = {
    {EINTR, PlatUdpCode::kInterrupted},
    {EACCES, PlatUdpCode::kAccess},
    {EFAULT, PlatUdpCode::kFault},
    {EINVAL, PlatUdpCode::kInvalid},
    {EMFILE, PlatUdpCode::kTooManyFiles},
    {EINPROGRESS, PlatUdpCode::kInProgress},
    {ENOTSOCK, PlatUdpCode::kNotSocket},
    {EDESTADDRREQ, PlatUdpCode::kDestinationRequired},
    {EMSGSIZE, PlatUdpCode::kMessageSize},
    {EPROTOTYPE, PlatUdpCode::kProtocolType},
    {EPROTONOSUPPORT, PlatUdpCode::kProtocolNotSupported},
    {ESOCKTNOSUPPORT, PlatUdpCode::kSocketTypeNotSupported},
    {EOPNOTSUPP, PlatUdpCode::kOperationNotSupported},
    {EAFNOSUPPORT, PlatUdpCode::kFamilyNotSupported},
    {EADDRINUSE, PlatUdpCode::kAddressInUse},
    {EADDRNOTAVAIL, PlatUdpCode::kAddressNotAvailable},
    {ENETDOWN, PlatUdpCode::kNetworkDown},
    {ENETUNREACH, PlatUdpCode::kNetworkUnreachable},
    {ENETRESET, PlatUdpCode::kNetworkReset},
    {ECONNABORTED, PlatUdpCode::kConnectionAborted},
    {ECONNRESET, PlatUdpCode::kConnectionReset},
    {ENOBUFS, PlatUdpCode::kNoBuffers},
    {ENOTCONN, PlatUdpCode::kNotConnected},
    {ESHUTDOWN, PlatUdpCode::kShutDown},
    {ETIMEDOUT, PlatUdpCode::kTimedOut},
    {EHOSTUNREACH, PlatUdpCode::kHostUnreachable},
};

// Reads errno, so it has to run straight after the failed call, before any other call can change
// that value. The -1 lets callers record and return in one statement.
int iFail() {
    tLastError = PlatUdp_CodeOf(errno);
    return -1;
}

sockaddr_in iSocketAddress(const PlatUdpAddress& address) {
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = htons(address.port);
    out.sin_addr.s_addr = address.ip;
    return out;
}

} // namespace

int PlatUdp_CodeOf(int hostError) {
    for (const iCodePair& pair : kCodes) {
        if (pair.hostError == hostError) {
            return pair.code;
        }
    }
    // This is 0, the same value a thread holds before its first failure, so a 0 from
    // PlatUdp_LastError does not prove that nothing failed.
    return PlatUdpCode::kUnknown;
}

int PlatUdp_LastError() {
    return tLastError;
}

struct PlatUdpSocket::Impaired {
    PlatUdpImpairment setting;
    std::mt19937 random;
    // Draws lie from 0 up to but not including 1 and are compared with less-than, so a share of
    // 0.0 never triggers and a share of 1.0 always does.
    std::uniform_real_distribution<double> share{0.0, 1.0};
    bool holding = false;
    PlatUdpAddress heldTo;
    // A copy of the bytes, since the caller may reuse its buffer as soon as SendTo returns.
    std::vector<uint8_t> held;
};

PlatUdpSocket::PlatUdpSocket() = default;

PlatUdpSocket::~PlatUdpSocket() {
    Close();
}

bool PlatUdpSocket::Open() {
    // Also gives a reopened socket a fresh counter, which is what ends the effect of an earlier
    // Wake.
    Close();
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        iFail();
        return false;
    }
    // The wake-up counter ends a blocked receive without a datagram.
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        // The error is recorded before close, which could change errno. Dropping the socket as
        // well leaves the object either fully open or fully closed.
        iFail();
        close(fd);
        fd = -1;
        return false;
    }
    return true;
}

bool PlatUdpSocket::Bind(const PlatUdpAddress& address) {
    const sockaddr_in at = iSocketAddress(address);
    if (fd < 0) {
        tLastError = PlatUdpCode::kNotSocket;
        return false;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
        iFail();
        return false;
    }
    return true;
}

int PlatUdpSocket::RawSendTo(const PlatUdpAddress& to, const void* data, int length) {
    if (fd < 0) {
        tLastError = PlatUdpCode::kNotSocket;
        return -1;
    }
    if (length < 0) {
        tLastError = PlatUdpCode::kInvalid;
        return -1;
    }
    const sockaddr_in at = iSocketAddress(to);
    const ssize_t sent = sendto(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&at), sizeof at);
    return sent < 0 ? iFail() : static_cast<int>(sent);
}

int PlatUdpSocket::SendTo(const PlatUdpAddress& to, const void* data, int length) {
    if (!impaired) {
        return RawSendTo(to, data, length);
    }
    const std::lock_guard<std::mutex> hold(impairLock);
    Impaired& fault = *impaired;
    // A lost datagram looks sent to the sender, as it does on a real network.
    if (fault.share(fault.random) < fault.setting.loss) {
        return length;
    }
    const bool twice = fault.share(fault.random) < fault.setting.duplicate;
    // At most one datagram is held at a time. With reorder at 1.0, sending A, B, C holds A, sends
    // B then A, and holds C. While one is held the draw is skipped, so the number of draws per
    // send varies but still repeats for the same seed and sends.
    const bool later = !fault.holding && fault.share(fault.random) < fault.setting.reorder;
    if (later) {
        fault.holding = true;
        fault.heldTo = to;
        fault.held.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
        return length;
    }
    const int sent = RawSendTo(to, data, length);
    if (twice) {
        RawSendTo(to, data, length);
    }
    // Released after the newer datagram, which is what swaps their order. A lost datagram returns
    // earlier, so the held one then waits for the next send that gets through.
    if (fault.holding) {
        fault.holding = false;
        RawSendTo(fault.heldTo, fault.held.data(), static_cast<int>(fault.held.size()));
    }
    // The answer concerns only the caller's own datagram, not the duplicate or the released one.
    return sent;
}

int PlatUdpSocket::Receive(void* buffer, int size, PlatUdpAddress* from, int waitMs) {
    if (fd < 0) {
        tLastError = PlatUdpCode::kNotSocket;
        return -1;
    }
    if (size < 0) {
        tLastError = PlatUdpCode::kInvalid;
        return -1;
    }
    pollfd waits[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        const int ready = poll(waits, 2, waitMs < 0 ? -1 : waitMs);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return iFail();
        }
        if (ready == 0) {
            return kTimedOut;
        }
        // Checked before the socket, so a wake wins even when a datagram is already waiting.
        if ((waits[1].revents & POLLIN) != 0) {
            return kWoken; // the counter stays set, so later receives end too
        }
        // An error condition also leaves the loop, so that recvfrom can fetch the pending error
        // and report it through iFail.
        if ((waits[0].revents & (POLLIN | POLLERR)) != 0) {
            break;
        }
    }
    sockaddr_in source{};
    socklen_t sourceLength = sizeof source;
    // MSG_TRUNC makes the result the datagram's real length: 1500 bytes received into a 512-byte
    // buffer answer 1500 with 512 copied. An empty datagram answers 0, which is not an end of
    // stream.
    const ssize_t got = recvfrom(fd, buffer, static_cast<size_t>(size), MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&source), &sourceLength);
    if (got < 0) {
        return iFail();
    }
    if (from != nullptr) {
        from->ip = source.sin_addr.s_addr;
        from->port = ntohs(source.sin_port);
    }
    return static_cast<int>(got);
}

void PlatUdpSocket::Wake() {
    if (wakeFd >= 0) {
        const uint64_t one = 1;
        // The result can be ignored: the write fails for a full counter only when it is already
        // nonzero, and then the poll wakes anyway.
        [[maybe_unused]] const ssize_t n = write(wakeFd, &one, sizeof one);
    }
}

void PlatUdpSocket::Close() {
    if (impaired) {
        const std::lock_guard<std::mutex> hold(impairLock);
        // Must happen while fd is still open, because RawSendTo refuses a closed socket.
        if (impaired->holding) {
            impaired->holding = false;
            RawSendTo(impaired->heldTo, impaired->held.data(), static_cast<int>(impaired->held.size()));
        }
    }
    if (fd >= 0) {
        close(fd);
        // Resetting both descriptors to -1 makes a second Close do nothing, as when the destructor
        // follows an explicit Close.
        fd = -1;
    }
    if (wakeFd >= 0) {
        close(wakeFd);
        wakeFd = -1;
    }
}

void PlatUdpSocket::SetImpairment(const PlatUdpImpairment& impairment) {
    const std::lock_guard<std::mutex> hold(impairLock);
    impaired = std::make_unique<Impaired>();
    impaired->setting = impairment;
    // Each call restarts the generator from the seed, so the same sends meet the same faults.
    // Close leaves the setting in place for the next Open.
    impaired->random.seed(impairment.seed);
}
