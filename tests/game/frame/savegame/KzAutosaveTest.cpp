#include "game/frame/KzSaveGame.h"
#include "game/world/KzScript.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldSave.h"
#include "game/world/KzWorldWiring.h"
#include "tests/game/frame/KzGameFixture.h"

#include <gtest/gtest.h>

// The game object's autosave and its load go through its own saved game,
// and the game resets before a loaded game is applied.
TEST(KzAutosave, GameWritesAndReadsItsAutosave) {
    KzHeadless host;
    KzWorldMgr world;
    static int resets = 0;
    resets = 0;
    KzGameHooks hooks;
    hooks.resetGame = [](KzGame&) { ++resets; };
    KzGame game(host.platform, hooks);
    ASSERT_TRUE(game.saves.AddProvider(KzWorldSaveProvider(&world)));

    game.gameState->day = 12;
    world.AddObject(780, new KzStateObject(524, 9), 0);
    ASSERT_EQ(game.Autosave(), 0);
    game.gameState->day = 13;
    world.Clear();
    ASSERT_EQ(game.LoadAutosave(), 0) << game.saves.LastError();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(game.gameState->day, 12);
    EXPECT_EQ(static_cast<KzStateObject*>(world.FindObject(780, 524))->value, 9);
}

// The game's frame steps its running scripts.
TEST(KzAutosave, GameFrameStepsTheRunningScripts) {
    KzHeadless host;
    KzGameHooks hooks;
    hooks.scripts = KzStepScripts;
    KzGame game(host.platform, hooks);
    int32_t value = 0;
    auto* script = new KzScript(1);
    script->AddSetInt(kKzFromStart, 1, &value, 5);
    script->Start();
    EXPECT_EQ(value, 0);
    game.Frame(); // the first frame starts the frame clock: no time passes
    EXPECT_EQ(value, 0);
    host.clock.Advance(100);
    game.Frame();
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(game.scripts.IsEmpty());
}
