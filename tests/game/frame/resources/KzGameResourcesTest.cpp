// The resource and font managers in the game's start-up, on the headless platform.
#include "game/frame/KzFontMgr.h"
#include "game/frame/KzResourceMgr.h"
#include "tests/game/frame/KzGameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Brings up the two managers through their factory hooks, draws a word and follows it to the
// display, then shuts the game down.
TEST(KzGameResources, ManagersComeUpInTheGameAndTextMarksTheFrameDirty) {
    KzHeadless host;
    host.WriteConfig();
    // The managers look in the host's install folder, so the sample fonts have to be there before
    // CreateManagers.
    std::filesystem::copy(std::string(TVX_SAMPLE_DATA_DIR) + "/DATA", host.dir / "install/DATA",
                          std::filesystem::copy_options::recursive);
    KzGameHooks hooks;
    hooks.factories[kKzResourceMgr] = {KzCreateResourceMgr, KzDestroyResourceMgr};
    hooks.factories[kKzFontMgr] = {KzCreateFontMgr, KzDestroyFontMgr};
    {
        // The inner block ends the game before the host, whose platform it uses.
        KzGame game(host.platform, hooks);
        game.CreateManagers();
        ASSERT_NE(gKzResourceMgr, nullptr);
        ASSERT_NE(gKzFontMgr, nullptr);
        EXPECT_EQ(gKzResourceMgr->profile, &game.profile);
        EXPECT_EQ(gKzResourceMgr->Packages().WaitForPackages(), 1);

        game.surface.Lock();
        const int32_t width = gKzFontMgr->DrawText("Hello", 3, KzPoint{100, 100}, KzVector(1, 1, 1), 0);
        game.surface.Unlock();
        const KzRect dirty = game.DirtyRect();
        EXPECT_FALSE(dirty.IsEmpty());
        EXPECT_GE(dirty.left, 100);
        // The text starts at x = 100, so no touched pixel may lie beyond its returned width.
        EXPECT_LE(dirty.right, 100 + width);
        EXPECT_LE(dirty.bottom, 101 + gKzFontMgr->LineHeight(3));
        game.UpdateDisplay();
        const uint16_t* frame = host.display->Screen();
        EXPECT_TRUE(std::find(frame, frame + 640 * 480, 0xFFDF) != frame + 640 * 480); // full white in 5-6-5

        // Without the lock nothing is drawn.
        game.UpdateDisplay();
        gKzFontMgr->DrawText("Hello", 3, KzPoint{300, 300}, KzVector(1, 1, 1), 0);
        // The rectangle must be empty before this drawing; the display update just above sees to
        // that, so anything in it would come from DrawText.
        EXPECT_TRUE(game.DirtyRect().IsEmpty());
        game.Shutdown();
        EXPECT_EQ(gKzFontMgr, nullptr);
        EXPECT_EQ(gKzResourceMgr, nullptr);
    }
}

} // namespace
