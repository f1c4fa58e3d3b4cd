// Session lookups. They do not ride on the transport's connections: a finder
// sends its query as a datagram of its own to the host's port, again every
// quarter second over the lookup window, and the host answers each query at
// once from that port. A lookup thus takes no connection slot of the host,
// and a lost query or answer costs a quarter second, not a connection. A
// query is padded to kQuerySize, longer than any answer, so that a forged
// sender address cannot make the host send more than it was sent.
#pragma once

#include "platform/carrier/PlatCarrier.h"

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PlatCarrierLookup {
public:
    static constexpr size_t kQuerySize = 96;
    static constexpr uint32_t kAgainMs = 250;

    // True when a datagram is a lookup's: it begins with the head, which no
    // datagram of the transport does.
    static bool IsLookup(const uint8_t* data, size_t size);
    // The host's answer to a query for its session; empty when the datagram
    // is no query of the session's application.
    static std::vector<uint8_t> AnswerFor(const uint8_t* data, size_t size, const PlatSessionDesc& session,
                                          const std::string& sessionName, uint32_t currentPlayers);
    // Asks the host at the address for a session of the application until
    // one answers or windowMs have passed; lose() says whether a datagram
    // that arrives is lost on the way (a test link). True with the session
    // (its name in name, which found.name points at).
    static bool Find(const ENetAddress& host, const PlatGuid& application, uint32_t windowMs,
                     const std::function<bool()>& lose, PlatSessionDesc& found, std::string& name);
};
