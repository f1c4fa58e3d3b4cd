// Connection requests as anyone who can reach a host's port can send them:
// each a new connection of the carrier's transport, never followed up (the
// answers are never read), or followed up only as far as the transport's
// own handshake, without the game's hello.
#pragma once

#include <enet/enet.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

class TestForgedRequests {
public:
    // count requests to the port of loopback, sent from the loopback address
    // given (any of 127.0.0.0/8 serves).
    TestForgedRequests(uint16_t port, size_t count, const char* from = "127.0.0.1") {
        enet_initialize();
        ENetAddress local{};
        enet_address_set_host(&local, from);
        sender = enet_host_create(&local, count, 2, 0, 0);
        ENetAddress to{};
        enet_address_set_host(&to, "127.0.0.1");
        to.port = port;
        for (size_t i = 0; sender != nullptr && i < count; ++i) {
            enet_host_connect(sender, &to, 2, 0);
        }
        if (sender != nullptr) {
            enet_host_flush(sender);
        }
    }
    ~TestForgedRequests() {
        if (sender != nullptr) {
            enet_host_destroy(sender);
        }
        enet_deinitialize();
    }
    TestForgedRequests(const TestForgedRequests&) = delete;
    TestForgedRequests& operator=(const TestForgedRequests&) = delete;

    // Answers the host for up to ms milliseconds (so that the transport's
    // handshake completes, and nothing more is said unless the test sends
    // it); the connections made and ended in that time are counted.
    void Answer(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        ENetEvent event;
        while (sender != nullptr && std::chrono::steady_clock::now() < end) {
            if (enet_host_service(sender, &event, 5) <= 0) {
                continue;
            }
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                ++connected;
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                ++ended;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                if (event.packet->dataLength != 0) {
                    kinds.push_back(event.packet->data[0]);
                }
                enet_packet_destroy(event.packet);
            }
        }
    }

    ENetHost* sender = nullptr;
    int connected = 0;
    int ended = 0;
    std::vector<uint8_t> kinds; // of the packets the host sent
};
