// Ports for the network tests: one per test process, so that tests running
// side by side on one machine never share one. Addresses are on loopback.
#pragma once

#include "platform/udp/PlatUdp.h"

#include <unistd.h>

#include <cstdint>

inline uint16_t KzNetTestPort() {
    return static_cast<uint16_t>(20000 + getpid() % 30000);
}

constexpr uint32_t kKzLoopback1 = PlatIpv4(127, 0, 0, 1);
constexpr uint32_t kKzLoopback2 = PlatIpv4(127, 0, 0, 2);
