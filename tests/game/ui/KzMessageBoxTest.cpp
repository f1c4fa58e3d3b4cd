// Message boxes and the game-over page: the results of keys and buttons,
// the end callback that runs once, the mood music by room and flags, the
// page's buttons, and the script actions that open boxes and narrations.
#include "KzUiDoubles.h"
#include "KzUiFixture.h"

#include "game/frame/KzMessageTree.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzFilePage.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzScreenPage.h"
#include "game/ui/KzTextBox.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The test fixture runs a headless game in which a box's outcome arrives through its end callback,
// and that callback writes into the fixture itself. A test can therefore read the count and the
// result after the box has closed, without touching the box again.
class KzMessageBoxTest : public ::testing::Test {
protected:
    KzMessageBoxTest() : world(PlatPixelFormat::RGB565, KzUiWorld::kFonts | KzUiWorld::kInterface) {
        world.Frame(20);
    }
    KzInterfaceMgr& Mgr() { return *gKzInterfaceMgr; }
    // A box whose end callback counts its runs and keeps the result.
    KzMessageBoxPage* Box(const char* n1, const char* n2, const char* n3) {
        // A null name leaves that button out but keeps its slot, so a lone second name still fills
        // buttons[1] and gives result 2.
        auto* box = new KzMessageBoxPage("Are you sure?", n1, n2, n3);
        box->Set(
            [](void* page, KzCallbackArg self) {
                // The callback argument is the fixture's own address passed as an integer. The
                // result is read from the page here, so the box has to store it before it runs the
                // callback and must still exist while the callback runs.
                auto* test = reinterpret_cast<KzMessageBoxTest*>(self);
                ++test->ends;
                test->result = static_cast<KzMessageBoxPage*>(page)->result;
            },
            reinterpret_cast<KzCallbackArg>(this));
        // The callback is set before the page is shown, so no key or click can end the box
        // unreported.
        Mgr().ShowPage(box, 0);
        return box;
    }
    // A press and a release at the centre of the button's hit rectangle, sent through the game so
    // that the usual mouse routing is tested too. For edges 100 and 200 the centre is 150.
    void Click(const KzButton* button) {
        const KzRect r = button->hitRect;
        const KzPoint at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        world.game->OnMouseDown(at);
        world.game->OnMouseUp(at);
    }

    KzUiLog log;
    KzUiWorld world;
    int32_t ends = 0;
    int32_t result = -1;
};

TEST_F(KzMessageBoxTest, KeysAndButtonsGiveTheirResultsAndTheCallbackRunsOnce) {
    // Enter takes button 1 when it has a name and gives 0 otherwise, even if button 2 exists. Esc
    // gives 0 whatever the names, and a click gives the button's own number.
    struct Case {
        const char* what;
        const char* names[3];
        int32_t key;    // 0: a click on the button below
        int32_t button; // 1-3
        int32_t result;
    } const cases[] = {
        {"no names, Enter", {nullptr, nullptr, nullptr}, 13, 0, 0},
        {"no names, Esc", {nullptr, nullptr, nullptr}, 27, 0, 0},
        {"only name 2, Enter", {nullptr, "No", nullptr}, 13, 0, 0},
        {"name 1, Enter", {"Yes", nullptr, nullptr}, 13, 0, 1},
        {"three names, Esc", {"Yes", "No", "Maybe"}, 27, 0, 0},
        {"three names, button 3", {"Yes", "No", "Maybe"}, 0, 3, 3},
        {"three names, button 2", {"Yes", "No", "Maybe"}, 0, 2, 2},
        {"only name 2, its button", {nullptr, "No", nullptr}, 0, 2, 2},
    };
    for (const Case& c : cases) {
        ends = 0;
        // No case expects -1, so a callback that fails to run cannot pass for a result of 0.
        result = -1;
        KzMessageBoxPage* box = Box(c.names[0], c.names[1], c.names[2]);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(box->buttons[i] != nullptr, c.names[i] != nullptr) << c.what;
        }
        world.game->OnKey(65); // other keys do nothing
        EXPECT_EQ(ends, 0) << c.what;
        if (c.key != 0) {
            world.game->OnKey(c.key);
        } else {
            // Button numbers start at 1 and the array at 0: button 3 is buttons[2].
            Click(box->buttons[c.button - 1]);
        }
        // The count was still 0 after the ignored key, so exactly one run belongs to the key or
        // click just sent.
        EXPECT_EQ(ends, 1) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(Mgr().currentPage, nullptr) << c.what;
    }
}

TEST_F(KzMessageBoxTest, TheBoxSitsInItsFrameWithButtonsFromTheRight) {
    KzMessageBoxPage* box = Box("Yes", "No", "Maybe");
    EXPECT_EQ(box->rect, box->frame->GetRect());
    EXPECT_EQ(box->rect.left, 150);
    EXPECT_EQ(box->rect.top, 150);
    // Button 1 is the rightmost and each further one lies 100 pixels to the left: 376, 276, 176.
    EXPECT_EQ(box->buttons[0]->graphic->x, 376);
    EXPECT_EQ(box->buttons[1]->graphic->x, 276);
    EXPECT_EQ(box->buttons[2]->graphic->x, 176);
    // The text keeps 23 pixels from each edge of the frame, so with the frame at 150, 150 it
    // starts at 173, 173.
    EXPECT_EQ(box->textBox->rect,
              (KzRect{box->rect.left + 23, box->rect.top + 23, box->rect.right - 23, box->rect.bottom - 23}));
    EXPECT_EQ(static_cast<KzElement*>(box->elements.Last()), box->textBox);
    // A text longer than the box holds is cut.
    const std::string longText(5000, 'x');
    // This box is never shown and has no callback set, so deleting it by hand leaves the count for
    // the other box alone.
    auto* big = new KzMessageBoxPage(longText.c_str(), nullptr, nullptr, nullptr);
    EXPECT_EQ(std::string(big->text).size(), 1119u);
    delete big;
    // Deleted while open, the box still reports once.
    delete box;
    // No key or click came before, so this one run comes from the deletion, which also takes the
    // page off the manager.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Mgr().currentPage, nullptr);
}

TEST_F(KzMessageBoxTest, TheMoodMusicFollowsTheRoomAndTheFlags) {
    KzCombatMgr combat;
    gKzCombatMgr = &combat;
    // Room 510 shows the order of the rules: flag 401 gives 70092, flag 403 gives 70198, and a
    // fight with the same flag 403 gives 70100. In room 450 flag 403 alone gives 70092, but adding
    // 401 turns it back to 70198, the number that also comes out for room -1.
    struct Case {
        int32_t room;
        std::vector<int32_t> flags;
        bool fighting;
        int32_t music;
    } const cases[] = {
        {735, {}, false, 70092},    {740, {}, false, 70092},         {730, {}, false, 70198},
        {355, {}, false, 70091},    {510, {401}, false, 70092},      {510, {403}, false, 70198},
        {510, {403}, true, 70100},  {450, {403, 401}, false, 70198}, {450, {403}, false, 70092},
        {633, {394}, false, 70092}, {600, {394}, false, 70092},      {633, {}, false, 70198},
        {-1, {401}, false, 70198},
    };
    for (const Case& c : cases) {
        *world.game->gameState = GameStateBlock{};
        // Each case starts from a blank game state, so flags set for an earlier row cannot change
        // a later one.
        for (const int32_t flag : c.flags) {
            world.game->gameState->SetFlag(flag, true);
        }
        if (c.fighting) {
            combat.StartCombat();
        }
        EXPECT_EQ(KzNoticePage::MoodMusic(c.room), c.music) << c.room;
        // Ends the fight before the next row, which would otherwise get the fighting music as
        // well.
        combat.EndCombat(0);
    }
    // The combat manager is a local of this test, so the global pointer is cleared before it goes
    // out of scope.
    gKzCombatMgr = nullptr;
}

TEST_F(KzMessageBoxTest, TheGameOverPageShowsItsNoticeAndItsButtonsLeadOn) {
    KzRoomHost room(735, 0, 0);
    // A number takes the notice from the message data; the other constructor, used further down,
    // takes the text itself.
    auto* notice = new KzNoticePage(57, 0);
    EXPECT_EQ(notice->backgroundPicture, KzNoticePage::kBackground);
    EXPECT_STREQ(notice->noticeText, "You have fallen. Your journey ends here.");
    EXPECT_STREQ(notice->quitButton->name, "Quit");
    EXPECT_STREQ(notice->startButton->name, "Restore");
    EXPECT_STREQ(notice->continueButton->name, "Continue");
    EXPECT_EQ(notice->music, nullptr); // the sample data has no mood music
    // Shown after the reset of a game that ended.
    world.game->endPage = notice;
    // One frame is enough for the game to take the waiting page: the pointer is cleared and the
    // page becomes the current one.
    world.Frame(20);
    EXPECT_EQ(world.game->endPage, nullptr);
    EXPECT_EQ(Mgr().currentPage, notice);
    Click(notice->continueButton); // no autosave: the start screen
    EXPECT_NE(dynamic_cast<KzScreenPage*>(Mgr().currentPage), nullptr);
    Mgr().CloseAllPages();
    auto* restore = new KzNoticePage(57, 0);
    Mgr().ShowPage(restore, 1);
    Click(restore->startButton);
    auto* files = dynamic_cast<KzFilePage*>(Mgr().currentPage);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->mode, KzFilePage::kRestore);
    // The saved games replace the notice instead of lying on top of it, so only one page is left
    // on the stack.
    EXPECT_EQ(Mgr().pageStack.Count(), 1); // the notice went
    Mgr().CloseAllPages();
    auto* own = new KzNoticePage("In your own words.", 0);
    EXPECT_STREQ(own->noticeText, "In your own words.");
    Mgr().ShowPage(own, 1);
    Click(own->quitButton);
    // Quitting only raises the game's flag. The call returns and the test goes on to close the
    // page itself.
    EXPECT_EQ(world.game->quit, 1);
    Mgr().CloseTopPage();
}

TEST_F(KzMessageBoxTest, ScriptsShowABoxAndWaitForItAndShowNarrations) {
    KzMessageTree tree(160);
    auto* script = new KzScript(4);
    // The three steps form a chain: the box starts with the script, and the other two each wait
    // for the step before them. The narration can therefore appear only after the box has been
    // answered.
    script->AddMessagePage(kKzFromStart, 0, &tree, 50, 0, 0, 1);
    script->AddSetInterfaceValue(kKzAfterPrevious, 0, 0);
    script->AddNarration(kKzAfterPrevious, 0, "Told in white.");
    int32_t done = 0;
    // The argument carries the counter's address, so the counter has to outlive the script's
    // completion.
    script->completion.Set([](void*, KzCallbackArg d) { ++*reinterpret_cast<int32_t*>(d); },
                           reinterpret_cast<KzCallbackArg>(&done));
    script->Start();
    auto* box = dynamic_cast<KzMessageBoxPage*>(Mgr().currentPage);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->text, "Click a key field, then press the new key.");
    EXPECT_STREQ(box->buttons[0]->name, "OK");
    // Frames alone must not move the script past the open box, however many go by.
    for (int i = 0; i < 5; ++i) {
        world.Frame(20);
    }
    EXPECT_EQ(Mgr().sceneWord, 1); // still waiting
    world.game->OnKey(13);
    // The key only ends the box; the steps behind it run in the frames that follow.
    world.Frame(20);
    world.Frame(20);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Mgr().sceneWord, 0);
    EXPECT_STREQ(Mgr().narrationText, "Told in white.");
    // A script that goes while its box is open leaves the box without a
    // callback to a step that is gone.
    auto* cut = new KzScript(1);
    cut->AddMessagePage(kKzFromStart, 0, &tree, 154, 0, 0, 1);
    cut->Start();
    ASSERT_NE(Mgr().currentPage, nullptr);
    delete cut;
    world.game->OnKey(27);
    EXPECT_EQ(Mgr().currentPage, nullptr);
}

} // namespace
