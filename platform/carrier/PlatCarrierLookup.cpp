/*
 * Answers and sends session lookups as single datagrams outside any ENet connection. On the host,
 * the carrier's receive hook tests each datagram with IsLookup and sends back whatever AnswerFor
 * builds. On the finder, Find blocks its caller, repeating the query on a socket of its own until
 * a whole answer is read or the window ends. The two sides share no state, only the byte order of
 * query and reply, so a change to one must be matched in the other.
 */
#include "platform/carrier/PlatCarrierLookup.h"

#include "platform/carrier/PlatCarrierPacket.h"

#include <cstring>

using namespace PlatCarrierWire;

namespace {

bool iBefore(uint32_t until) {
    // The signed difference holds across the clock's wrap: with until at 5 and the clock at
    // 0xFFFFFFFB it is 10, so still before. It needs spans under 2^31 ms.
    return static_cast<int32_t>(until - enet_time_get()) > 0;
}

} // namespace

bool PlatCarrierLookup::IsLookup(const uint8_t* data, size_t size) {
    return data != nullptr && size >= sizeof kMagic && std::memcmp(data, kMagic, sizeof kMagic) == 0;
}

std::vector<uint8_t> PlatCarrierLookup::AnswerFor(const uint8_t* data, size_t size,
                                                  const PlatSessionDesc& session,
                                                  const std::string& sessionName, uint32_t currentPlayers) {
    Reader in(data, size);
    PlatGuid application;
    if (size < kQuerySize || !in.Head() || in.U8() != kEnumRequest || !in.Raw(application.bytes, 16) ||
        !(application == session.application)) {
        return {};
    }
    Writer out;
    out.Head();
    out.U8(kEnumReply);
    out.Raw(session.instance.bytes, 16);
    // One byte is enough, as the carrier opens no session of more than 255 players.
    out.U8(static_cast<uint8_t>(currentPlayers));
    out.U8(static_cast<uint8_t>(session.maxPlayers));
    out.Name(sessionName);
    return out.bytes;
}

bool PlatCarrierLookup::Find(const ENetAddress& host, const PlatGuid& application, uint32_t windowMs,
                             const std::function<bool()>& lose, PlatSessionDesc& found, std::string& name) {
    const ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL) {
        return false;
    }
    Writer query;
    query.Head();
    query.U8(kEnumRequest);
    query.Raw(application.bytes, 16);
    // Pads the query with zeros; AnswerFor ignores anything shorter than kQuerySize.
    query.bytes.resize(kQuerySize);
    bool answered = false;
    const uint32_t end = enet_time_get() + windowMs;
    while (!answered && iBefore(end)) {
        ENetBuffer out{query.bytes.data(), query.bytes.size()};
        enet_socket_send(socket, &host, &out, 1);
        const uint32_t again = enet_time_get() + kAgainMs;
        while (!answered && iBefore(again) && iBefore(end)) {
            uint32_t condition = ENET_SOCKET_WAIT_RECEIVE;
            const uint32_t wait = static_cast<uint32_t>(static_cast<int32_t>(again - enet_time_get()));
            if (enet_socket_wait(socket, &condition, wait) != 0 ||
                (condition & ENET_SOCKET_WAIT_RECEIVE) == 0) {
                continue;
            }
            uint8_t bytes[128];
            ENetBuffer in{bytes, sizeof bytes};
            ENetAddress from{};
            const int length = enet_socket_receive(socket, &from, &in, 1);
            // lose() comes last, so only datagrams from the queried host are put to the loss test.
            if (length <= 0 || from.host != host.host || from.port != host.port || lose()) {
                continue;
            }
            Reader answer(bytes, static_cast<size_t>(length));
            PlatSessionDesc desc;
            if (!answer.Head() || answer.U8() != kEnumReply || !answer.Raw(desc.instance.bytes, 16)) {
                continue;
            }
            // The reply carries no application; the host answers only when it matches.
            desc.application = application;
            desc.currentPlayers = answer.U8();
            desc.maxPlayers = answer.U8();
            const std::string named = answer.Name();
            if (answer.ok) {
                found = desc;
                name = named;
                // Points into the caller's string, which must outlive found and stay unchanged.
                found.name = name.c_str();
                answered = true;
            }
        }
    }
    enet_socket_destroy(socket);
    return answered;
}
