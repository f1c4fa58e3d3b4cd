// The running game in the test's process: the game object with the same
// factories and hooks as tvx5, headless on a manual clock, over a scratch
// install folder that holds the sample data's loose resources, the
// test-only yard (tests/scenes/yard) as the start room 250 with its module
// (and as the bedrooms, without their module), a region map for the start room (the layout of the
// sample test room) and a second room, 780, of the same yard and module but
// without a region map. NewGame does what the start screens will: a reset,
// the world of a new game, a hero in the start room, the room entered.
#pragma once

#include "game/frame/KzGame.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/Sound.h"
#include "game/main/KzGameWiring.h"
#include "game/world/KzHero.h"
#include "game/world/KzWorldMgr.h"
#include "tests/game/frame/KzGameFixture.h"
#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxPackageWriter.h"
#include "tools/regiongen/TvxSampleRoom.h"
#include "tools/regiongen/TvxTestRooms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class KzLiveGame : public ::testing::Test {
protected:
    static constexpr int32_t kStartRoom = 250;
    // A room of the world that no manifest of the sample data set describes
    // (the islands' huts end at 628): the fixture gives it a record without
    // a map, and its family's module file is the yard's module.
    static constexpr int32_t kOtherRoom = 629;
    static constexpr const char* kOtherModule = "STAGE621.DLL";

    void SetUp() override {
        InstallData(host.dir / "install");
        host.WriteConfig();
    }

    // The sample data's loose resources (no package) with the yard's over
    // them, and the room's map.
    static void InstallData(const std::string& root) {
        std::filesystem::copy(std::string(TVX_SAMPLE_DATA_DIR) + "/DATA", root + "/DATA",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy(std::string(TVX_YARD_DATA_DIR) + "/DATA", root + "/DATA",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        for (const char* package : {"SAMPLE.SPK", "0YARD.SPK"}) {
            std::filesystem::remove(root + "/DATA/" + package);
        }
        std::filesystem::create_directories(root + "/DATA/RGN");
        ASSERT_TRUE(TvxWriteFile(root + "/DATA/RGN/000250.RGN", TvxWriteRegionMap(TvxTestRoom())));
        std::vector<TvxResourceItem> other;
        std::string error;
        ASSERT_TRUE(TvxSampleRoomResources(other, error, kOtherRoom, false)) << error;
        ASSERT_TRUE(TvxWriteLooseFiles(root + "/DATA", other, error)) << error;
        const std::string rooms = root + "/WDATA/ROOMS";
        std::filesystem::create_directories(rooms);
        for (const char* room : {"STAGE250.DLL", kOtherModule, "STAGE780.DLL"}) {
            std::filesystem::copy(std::string(TVX_YARD_DATA_DIR) + "/WDATA/ROOMS/STAGE250.DLL",
                                  rooms + "/" + room);
        }
    }

    // The installed camera record of a view of the start room made to name
    // a 3D background model (written where the format keeps its number).
    void SetBackgroundModel(int32_t view, int32_t model) {
        char name[32];
        std::snprintf(name, sizeof name, "install/DATA/CAM/%06d.CAM", view);
        const std::filesystem::path file = host.dir / name;
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        ASSERT_GE(bytes.size(), 104u);
        for (int i = 0; i < 4; ++i) {
            bytes[static_cast<size_t>(100 + i)] =
                static_cast<uint8_t>(static_cast<uint32_t>(model) >> (8 * i));
        }
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The game with its managers, as tvx5 starts it.
    void Start(const KzGameHooks& hooks = KzGameWiring()) {
        game = std::make_unique<KzGame>(host.platform, hooks);
        game->CreateManagers();
    }

    // The world of a new game and a hero of a class in the start room at an
    // entry point.
    KzHero* NewGame(int32_t entry = 0) {
        game->ResetGame();
        gKzWorldMgr->SetUpNewGame();
        auto* hero = new KzHero(gKzWorldMgr->TakeObjectId(), 10, "Tester");
        hero->stats.SetClassFlags(kKzClassFighter);
        for (int32_t a = 0; a < KzStats::kAttributeCount; ++a) {
            hero->stats.SetAttribute(a, 50);
        }
        hero->stats.CompleteHero();
        gKzWorldMgr->AddObject(kStartRoom, hero, 0);
        game->hero = hero;
        KzRoomTarget start{kStartRoom, 0, entry};
        game->ChangeRoom(&start, 0, 0);
        return hero;
    }

    // Whether a sound of the number holds a mixer channel.
    static bool SoundOf(int32_t number) {
        for (int i = 0; i < KzSoundMixer::kChannelCount; ++i) {
            const Sound* s = gKzSoundMgr->Mixer().Channel(i).sound;
            if (s != nullptr && s->Number() == number) {
                return true;
            }
        }
        return false;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            host.clock.Advance(KzGame::kFrameTime);
            game->Frame();
        }
    }

    KzHeadless host;
    std::unique_ptr<KzGame> game;
};
