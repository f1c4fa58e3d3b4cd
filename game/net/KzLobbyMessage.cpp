/*
 * Builds each queued notification by copying a filled record byte for byte into the message, so
 * the receiver can read it in the record's own layout.
 */
#include "game/net/KzLobbyMessage.h"

#include <cstring>

template <typename Record> KzLobbyMessage::KzLobbyMessage(const Record& record) : bytes(sizeof record) {
    std::memcpy(bytes.data(), &record, sizeof record);
}

KzLobbyMessage::~KzLobbyMessage() {
    delete[] name;
}

KzLobbyMessage* KzLobbyMessage::CreatePlayer(int32_t playerId, char* playerName) {
    KzLobbyCreatePlayer record;
    record.playerId = playerId;
    record.name.shortName = playerName;
    auto* message = new KzLobbyMessage(record);
    // The copied bytes and this member hold the same pointer; unless ReleaseName comes first,
    // deleting the message frees the name.
    message->name = playerName;
    return message;
}

KzLobbyMessage* KzLobbyMessage::DestroyPlayer(int32_t playerId) {
    KzLobbyDestroyPlayer record;
    record.playerId = playerId;
    return new KzLobbyMessage(record);
}

KzLobbyMessage* KzLobbyMessage::SessionLost() {
    return new KzLobbyMessage(KzLobbySessionLost{});
}
