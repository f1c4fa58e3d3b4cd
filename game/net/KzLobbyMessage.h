// A message waiting in the lobby glue's queue for KzLobby::Receive: one of the
// system notifications it builds from the lobby's player news (sender 0), in
// the record layout the session manager reads for either carrier.
#pragma once

#include "game/frame/KzList.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class KzLobbyMessage : public KzListNode {
public:
    // Kinds and layouts of the notifications: the kind at byte 0, the game
    // player id at byte 8, and for a created player a pointer to its name
    // (a buffer of kNameBytes that the receiver frees with KzLobby::FreeName)
    // at byte 32.
    static constexpr int32_t kCreatePlayer = 3;
    static constexpr int32_t kDestroyPlayer = 5;
    static constexpr int32_t kSessionLost = 49;
    static constexpr size_t kKindAt = 0;
    static constexpr size_t kPlayerAt = 8;
    static constexpr size_t kNameAt = 32;
    static constexpr size_t kCreateSize = 48;
    static constexpr size_t kDestroySize = 52;
    static constexpr size_t kLostSize = 4;
    static constexpr size_t kNameBytes = 100;
    static_assert(kNameAt + sizeof(char*) <= kCreateSize, "the name pointer fits the record");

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
    KzLobbyMessage(int32_t kind, size_t size, int32_t playerId);
    char* name = nullptr;
};
