// One other player of a lobby game as the transport sees it: its address, the
// numbering state of each direction and the sequenced messages it keeps.
#pragma once

#include "game/frame/KzList.h"
#include "platform/udp/PlatUdp.h"

#include <cstdint>

class KzUdpPeer : public KzListNode {
public:
    // "Nothing numbered yet": the start value of both counters.
    static constexpr uint16_t kNothingYet = 6;

    PlatUdpAddress address;
    int32_t confirmed = 0;                // set by its first ping or ping answer
    uint16_t lastSent = kNothingYet;      // the newest number sent to it
    uint16_t lastDelivered = kNothingYet; // the newest of its numbers delivered in order
    int32_t pingTime = 0;                 // tick count of the last ping sent to it
    int32_t playerId = 0;                 // reported as the sender of its messages
    KzOwnedList history;                  // sent and not yet acknowledged, oldest first
    KzOwnedList hold;                     // received ahead of a gap, in sequence order
    KzOwnedList pending;                  // given before it answered, not yet numbered
    int32_t historyCount = 0;
    int32_t holdCount = 0;
};
