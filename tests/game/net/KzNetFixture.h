// A network manager on a recording carrier beside a game object and a world
// manager, with player records made to order and a fake current room.
#pragma once

#include "game/frame/KzGame.h"
#include "game/net/KzNetMessages.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzRemoteHero.h"
#include "game/world/KzWorldMgr.h"
#include "platform/carrier/PlatCarrier.h"
#include "tests/game/frame/KzGameFixture.h"
#include "tests/game/world/KzWorldFakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class KzNetFixture : public ::testing::Test {
public:
    KzNetFixture() {
        saved = gKzNetMgr;
        gKzNetMgr = &net;
        gKzWorldMgr = &world;
        auto recording = std::make_unique<PlatRecordingCarrier>();
        carrier = recording.get();
        net.carrier = std::move(recording);
    }
    ~KzNetFixture() override {
        records.clear();
        world.Clear();
        world.host = nullptr;
        gKzWorldMgr = nullptr;
        gKzNetMgr = saved;
    }

    // This machine as host (id 1) or as client id; its own record in room.
    KzRemoteHero* Session(int32_t host, int32_t ownId, int32_t inRoom) {
        net.sessionRunning = 1;
        net.isHost = host;
        net.ownPlayerId = ownId;
        net.slotTaken[0] = static_cast<uint8_t>(host != 0 ? 1 : 0);
        net.hostPlayerId = KzNetMgr::kHostPlayer;
        own = Player(ownId, inRoom);
        net.ownHeroId = own->id;
        return own;
    }
    KzRemoteHero* Player(int32_t id, int32_t inRoom) {
        records.push_back(std::make_unique<KzRemoteHero>(id, 5000 + id));
        records.back()->currentRoom = inRoom;
        records.back()->name = "P" + std::to_string(id);
        return records.back().get();
    }
    // The current room is shown (the world's host).
    void InRoom(int32_t room) {
        shown = std::make_unique<KzFakeHost>(room);
        world.host = shown.get();
    }
    std::vector<int32_t> SentTo(int32_t type) const {
        std::vector<int32_t> out;
        for (const auto& sent : carrier->sent) {
            if (KzGetI32(sent.bytes.data(), 0) == type) {
                out.push_back(sent.to);
            }
        }
        return out;
    }

    KzHeadless headless;
    KzGame game{headless.platform, KzGameHooks{}};
    KzWorldMgr world;
    KzNetMgr net;
    PlatRecordingCarrier* carrier = nullptr;
    KzRemoteHero* own = nullptr;
    std::unique_ptr<KzFakeHost> shown;
    std::vector<std::unique_ptr<KzRemoteHero>> records;

private:
    KzNetMgr* saved = nullptr;
};

// Counts the messages above 28 that reach this machine's listeners.
class KzCountingListener : public KzNetListener {
public:
    bool OnMessage(int32_t sender, int32_t type, const uint8_t*) override {
        heard.push_back({sender, type});
        return true;
    }
    std::vector<std::pair<int32_t, int32_t>> heard;
};
