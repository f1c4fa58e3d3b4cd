// A message waiting in the lobby glue's queue for KzLobby::Receive: one of the
// system notifications it builds from the lobby's player news (sender 0), in
// the records the session carrier gives for its own system messages, so the
// session manager reads both carriers alike. The records keep the carrier's
// field order and meaning; their pointers are pointer-sized.
#pragma once

#include "game/frame/KzList.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct KzLobbyPlayerName {
    uint32_t size = sizeof(KzLobbyPlayerName);
    uint32_t flags = 0;
    char* shortName = nullptr; // a buffer of KzLobbyMessage::kNameBytes; the receiver frees it
    char* longName = nullptr;
};

struct KzLobbyCreatePlayer {
    int32_t kind = 3;
    int32_t playerType = 0;
    int32_t playerId = 0;
    int32_t currentPlayers = 0;
    const void* data = nullptr;
    uint32_t dataSize = 0;
    KzLobbyPlayerName name;
    int32_t parentId = 0;
    uint32_t playerFlags = 0;
};

struct KzLobbyDestroyPlayer {
    int32_t kind = 5;
    int32_t playerType = 0;
    int32_t playerId = 0;
    const void* localData = nullptr;
    uint32_t localDataSize = 0;
    const void* remoteData = nullptr;
    uint32_t remoteDataSize = 0;
    KzLobbyPlayerName name;
    int32_t parentId = 0;
    uint32_t playerFlags = 0;
};

struct KzLobbySessionLost {
    int32_t kind = 49;
};

static_assert(offsetof(KzLobbyCreatePlayer, playerId) == 8 && offsetof(KzLobbyDestroyPlayer, playerId) == 8,
              "the player id stands where the session manager reads it for either carrier");

class KzLobbyMessage : public KzListNode {
public:
    static constexpr int32_t kCreatePlayer = 3;
    static constexpr int32_t kDestroyPlayer = 5;
    static constexpr int32_t kSessionLost = 49;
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
