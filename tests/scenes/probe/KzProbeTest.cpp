// The link probe in the running game: every step of the probe module, each
// in a game of its own with a hero in the start room; and every scene module
// of the build, which exports only Constructor and imports nothing of tvx5.
#include "tests/scenes/framework/KzModuleSymbols.h"
#include "tests/scenes/probe/KzProbeProtocol.h"

#include "game/world/Kz2DObject.h"
#include "game/world/KzStateObject.h"
#include "platform/modules/PlatModule.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/game/main/KzLiveGame.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class KzLinkProbe : public KzLiveGame {
protected:
    using ConstructorFn = KzRoom* (*)(KzRoomServices*);

    // A fresh game with the hero in the start room, the room's door and
    // state object there, and the probe's room made in it as the game makes
    // a room. The room's first view has a background model.
    void SetUp() override {
        KzLiveGame::SetUp();
        SetBackgroundModel(kStartRoom * 10, 10);
    }
    void Enter() {
        Start();
        NewGame();
        gKzWorldMgr->AddObject(kStartRoom, new Kz2DObject(kKzProbeDoorId, 0), 0);
        // The start room's state object comes with a new game's world (the
        // inn's); a world without it gets one.
        if (gKzWorldMgr->FindObject(kStartRoom, kKzProbeStateId) == nullptr) {
            gKzWorldMgr->AddObject(kStartRoom, new KzStateObject(kKzProbeStateId, 0), 0);
        }
        ASSERT_TRUE(module.Open(TVX_PROBE_MODULE)) << module.LastError();
        const auto constructor = module.Function<ConstructorFn>("Constructor");
        ASSERT_NE(constructor, nullptr);
        room = constructor(gKzRoomServices);
        ASSERT_NE(room, nullptr);
    }
    // The room goes, then the game (whose teardown may still call what the
    // module handed it), then the module.
    void Leave() {
        delete room;
        room = nullptr;
        game.reset();
        module.Close();
    }
    void TearDown() override { Leave(); }

    KzProbeRequest Ask(int32_t command, int32_t index = 0, KzProbeContext* context = nullptr) {
        KzProbeRequest request;
        request.command = command;
        request.index = index;
        request.context = context;
        room->OnMessage(kKzProbeRequest, &request);
        return request;
    }

    std::vector<std::string> StepNames() {
        std::vector<std::string> names;
        const auto count = static_cast<int32_t>(Ask(kKzProbeCount).result);
        for (int32_t i = 0; i < count; ++i) {
            const auto* name = reinterpret_cast<const char*>(Ask(kKzProbeName, i).result);
            names.emplace_back(name != nullptr ? name : "");
        }
        return names;
    }

    static void Advance(void* self, int32_t ms) {
        auto* probe = static_cast<KzLinkProbe*>(self);
        for (int32_t t = 0; t < ms; t += static_cast<int32_t>(KzGame::kFrameTime)) {
            probe->Frames(1);
        }
    }

    PlatModule module;
    KzRoom* room = nullptr;
};

TEST_F(KzLinkProbe, EveryStepRunsInTheRunningGame) {
    Enter();
    const std::vector<std::string> names = StepNames();
    ASSERT_FALSE(names.empty());
    Leave();
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        Enter();
        ASSERT_EQ(StepNames(), names) << "the same steps at every load";
        auto context = std::make_unique<KzProbeContext>();
        context->services = gKzRoomServices;
        context->game = game.get();
        context->hero = game->hero;
        context->advance = Advance;
        context->advanceSelf = this;
        const KzProbeRequest run = Ask(kKzProbeRun, static_cast<int32_t>(i), context.get());
        EXPECT_EQ(run.result, 0) << context->log;
        EXPECT_GT(context->checks, 0) << "a step checks what its calls did";
        Leave();
    }
}

std::vector<std::string> iModuleFiles() {
    std::vector<std::string> files;
    std::istringstream folders(TVX_MODULE_FOLDERS);
    for (std::string folder; std::getline(folders, folder, '|');) {
        for (const std::string& file : PlatListFilesWithExtension(folder, ".DLL")) {
            files.push_back(file);
        }
    }
    return files;
}

TEST(KzSceneModules, EachExportsOnlyConstructorAndImportsNothingOfTheGame) {
    const std::set<std::string> game = KzDynamicSymbols(TVX_TVX5, true);
    if (game.empty()) {
        GTEST_SKIP() << "nm is not there";
    }
    const std::vector<std::string> files = iModuleFiles();
    bool probeSeen = false;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        probeSeen = probeSeen || file == TVX_PROBE_MODULE;
        EXPECT_EQ(KzDynamicSymbols(file, true), std::set<std::string>{"Constructor"});
        for (const std::string& name : KzDynamicSymbols(file, false)) {
            EXPECT_FALSE(KzIsGamesOwn(name, game)) << name << " would come from tvx5";
        }
    }
    EXPECT_TRUE(probeSeen) << "the probe is among the modules checked";
}

} // namespace
