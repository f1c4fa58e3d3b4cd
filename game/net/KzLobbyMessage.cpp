#include "game/net/KzLobbyMessage.h"

#include <cstring>

KzLobbyMessage::KzLobbyMessage(int32_t kind, size_t size, int32_t playerId) : bytes(size, 0) {
    std::memcpy(bytes.data() + kKindAt, &kind, sizeof kind);
    if (size >= kPlayerAt + sizeof playerId) {
        std::memcpy(bytes.data() + kPlayerAt, &playerId, sizeof playerId);
    }
}

KzLobbyMessage::~KzLobbyMessage() {
    delete[] name;
}

KzLobbyMessage* KzLobbyMessage::CreatePlayer(int32_t playerId, char* playerName) {
    auto* message = new KzLobbyMessage(kCreatePlayer, kCreateSize, playerId);
    message->name = playerName;
    std::memcpy(message->bytes.data() + kNameAt, &playerName, sizeof playerName);
    return message;
}

KzLobbyMessage* KzLobbyMessage::DestroyPlayer(int32_t playerId) {
    return new KzLobbyMessage(kDestroyPlayer, kDestroySize, playerId);
}

KzLobbyMessage* KzLobbyMessage::SessionLost() {
    return new KzLobbyMessage(kSessionLost, kLostSize, 0);
}
