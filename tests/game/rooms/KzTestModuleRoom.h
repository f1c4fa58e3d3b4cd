// The running game with the test scene module as the start room's module:
// the hero in the start room, the engine interface at hand, and a click in
// the play area as the mouse gives one.
#pragma once

#include "scenes/framework/KzRoomServices.h"
#include "tests/game/main/KzLiveGame.h"

#include <filesystem>

class KzTestModuleRoom : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        std::filesystem::copy_file(TVX_TEST_MODULE, (host.dir / "install/WDATA/ROOMS") + "/STAGE250.DLL",
                                   std::filesystem::copy_options::overwrite_existing);
        Start();
        hero = NewGame(0);
        services = gKzRoomServices;
    }
    void Click(const KzPoint& point) {
        const int32_t at[2] = {point.x, point.y};
        services->DoCursorActionAt(at, nullptr);
    }

    KzHero* hero = nullptr;
    KzRoomServices* services = nullptr;
};
