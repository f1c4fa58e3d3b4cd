// A message waiting in the lobby glue's queue for KzLobby::Receive: one of the
// system notifications it builds from the lobby's player news (sender 0), in
// the records the session carrier gives for its own system messages, so the
// session manager reads both carriers alike. The records keep the carrier's
// field order and meaning; their pointers are pointer-sized.
#pragma once

#include "game/frame/KzList.h"
#include "platform/carrier/PlatCarrier.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using KzLobbyCreatePlayer = PlatSysCreatePlayer;
using KzLobbyDestroyPlayer = PlatSysDestroyPlayer;
using KzLobbySessionLost = PlatSysSessionLost;

class KzLobbyMessage : public KzListNode {
public:
    static constexpr int32_t kCreatePlayer = kPlatSysCreatePlayer;
    static constexpr int32_t kDestroyPlayer = kPlatSysDestroyPlayer;
    static constexpr int32_t kSessionLost = kPlatSysSessionLost;
    static constexpr size_t kNameBytes = 100;

    // A created player: takes the name buffer (allocated with new[]).
    static KzLobbyMessage* CreatePlayer(int32_t playerId, char* name);
    static KzLobbyMessage* DestroyPlayer(int32_t playerId);
    static KzLobbyMessage* SessionLost();
    // Frees a name buffer the receiver has not taken.
    ~KzLobbyMessage() override;

    // Hands the name buffer to whoever copied the bytes out.
    void ReleaseName() { name = nullptr; }

    std::vector<uint8_t> bytes;
    int32_t sender = 0; // 0: a system notification

private:
    template <typename Record> explicit KzLobbyMessage(const Record& record);
    char* name = nullptr;
};
