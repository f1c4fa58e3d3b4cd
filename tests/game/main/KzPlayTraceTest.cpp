// The trace lines by which a room is checked from outside, in the running
// game: every way a message line is said or shown, the game flags compared
// at the end of each frame, a room change refused, the page stack, sounds
// started and the codes a room's script callback takes up.
#include "tests/game/main/KzLiveGame.h"

#include "game/frame/KzFile.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/Sound.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzPageTrace.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/game/KzTraceLines.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Runs a live game and collects its trace lines, so that a test can act through the room services
// and compare the lines that come of it.
class KzPlayTrace : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        Start();
        NewGame();
        services = gKzRoomServices;
        Frames(2);
        // Drops the lines of the start and of the first two frames, so each test begins with an
        // empty trace and sees what it caused itself.
        trace.Take();
    }
    void TearDown() override {
        // The tree goes first, while the game it was made in is still running.
        tree.reset();
        game.reset();
    }
    // The fixture holds one tree at a time: a second call frees the first, and pointers to it are
    // then dead.
    KzMessageTree* Tree(int32_t file) {
        tree.reset(services->CreateMessageTree(file));
        return tree.get();
    }
    GameStateBlock& State() { return *game->gameState; }

    // Starting picks lines by their beginning and leaves them in place, so it can be asked again
    // and again. Take returns everything gathered and empties the trace.
    KzTraceLines trace;
    KzRoomServices* services = nullptr;
    std::unique_ptr<KzMessageTree> tree;
};

} // namespace

TEST_F(KzPlayTrace, EveryWayOfSayingOrShowingALineTracesItsKeys) {
    // Lines of the default messages.
    KzMessageTree* defaults = Tree(0);
    // A plain function pointer, so the lambdas can capture nothing and get the services and the
    // tree as arguments.
    struct Case {
        const char* how;
        void (*show)(KzRoomServices&, KzMessageTree*);
        Lines said;
    };
    // An expected line holds the number of the message file and then the four keys of the line.
    // Say is given just three keys, 2 0 0, and the trace completes them with 1, the first line of
    // the group.
    const Case cases[] = {
        {"Say",
         [](KzRoomServices& s, KzMessageTree* t) { s.Say(t, 2, 0, 0, nullptr, 0, nullptr, -1, nullptr); },
         {"say 0 2 0 0 1"}},
        {"the message line",
         [](KzRoomServices& s, KzMessageTree* t) { s.ShowMessageText(t, 1, 8, 31, 1); },
         {"say 0 1 8 31 1"}},
        {"the caption",
         [](KzRoomServices& s, KzMessageTree* t) { s.ShowMessageText2(t, 1, 8, 32, 1); },
         {"say 0 1 8 32 1"}},
        {"a message box from the tree",
         [](KzRoomServices& s, KzMessageTree* t) { s.ShowMessageBoxFromTree(t, 1, 8, 33, 1, nullptr, 0); },
         {"say 0 1 8 33 1"}},
        {"a script's message box",
         [](KzRoomServices& s, KzMessageTree* t) {
             KzScript* script = s.CreateScript(1);
             script->AddMessagePage(kKzFromStart, 0, t, 1, 8, 34, 1);
             script->Start();
         },
         {"say 0 1 8 34 1"}},
        {"the end-of-game notice",
         [](KzRoomServices& s, KzMessageTree*) { s.ShowNoticeMessage(57, 0, -1); },
         {"say 109 2 8 57 1"}},
        {"a line that is not there",
         [](KzRoomServices& s, KzMessageTree* t) {
             // Keys that lead to no line must leave no trace, whether the line is shown or said.
             s.ShowMessageText(t, 99, 99, 99, 1);
             s.Say(t, 99, 99, 99, nullptr, 0, nullptr, -1, nullptr);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.show(*services, defaults);
        // No frame runs between showing and checking, so the trace has to come from the call
        // itself. For the script this means that its first step runs within Start.
        EXPECT_EQ(trace.Starting("say "), c.said);
        // Closing, one frame and emptying the trace keep anything left of this case out of the
        // next one.
        gKzInterfaceMgr->CloseAllPages();
        Frames(1);
        trace.Take();
    }
}

TEST_F(KzPlayTrace, ALineSaidOnAConversationPageIsTraced) {
    // The gate conversation: the first reply's answer is a group of three
    // lines of the gatekeeper, who is not in the room, so they run as timed
    // texts one after another.
    auto* page = services->CreateConversationPage(Tree(250), 1, 120042, 120045);
    services->StartConversation(page, 1, 8, 0);
    Frames(1);
    EXPECT_EQ(trace.Starting("page "), (Lines{"page open 8 KzConversationPage"}));
    EXPECT_EQ(trace.Starting("say "), (Lines{})) << "the menu is shown, not said";
    trace.Take();
    const KzLabel* row = page->rows[0].label;
    // A point within the row's text: 4 pixels in from its left edge and 3 above the anchor.
    const KzPoint at{row->textRect.left + 4, row->anchor.y - 3};
    game->OnMouseDown(at);
    game->OnMouseUp(at);
    // The three texts take their time, so frames are run until all have been traced. The limit of
    // 400 makes a missing line fail the comparison below instead of looping for ever.
    for (int i = 0; i < 400 && trace.Starting("say ").size() < 3; ++i) {
        Frames(1);
    }
    EXPECT_EQ(trace.Starting("say "), (Lines{"say 250 3 8 1 1", "say 250 3 8 1 2", "say 250 3 8 1 3"}));
    gKzInterfaceMgr->CloseAllPages();
}

TEST_F(KzPlayTrace, FlagsAreTracedOnceAFrameAsTheyDifferFromTheFrameBefore) {
    State().SetFlag(12, true);
    State().SetFlag(700, true);
    Frames(1);
    EXPECT_EQ(trace.Take(), (Lines{"flag 12 1", "flag 700 1"}));
    Frames(3);
    EXPECT_EQ(trace.Take(), (Lines{})) << "unchanged";
    // Flag 700 stays set throughout and must not be named again.
    State().SetFlag(12, false);
    State().SetFlag(13, true); // set and cleared within the frame
    State().SetFlag(13, false);
    Frames(1);
    EXPECT_EQ(trace.Take(), (Lines{"flag 12 0"}));
    // A reset of the game is no change of play.
    game->ResetGame();
    Frames(1);
    // Flag 700 was still set before the reset, yet no flag line may follow. Other kinds of lines
    // are left out of account here.
    EXPECT_EQ(trace.Starting("flag "), (Lines{}));
}

TEST_F(KzPlayTrace, TheFlagsOfALoadedGameAreNoChangesButThoseAfterwardsAre) {
    State().SetFlag(400, true);
    Frames(1);
    ASSERT_EQ(KzReplaceFile("Saved Games\\Trace.SAV", [this](KzFile& file) { return game->SaveGame(file); }),
              KzReplaceResult::Written);
    // Cleared again and run for a frame, so that the last compared state differs from the file.
    // Without this, loading would change nothing and the test would prove nothing.
    State().SetFlag(400, false);
    Frames(1);
    trace.Take();
    KzFile file;
    ASSERT_EQ(file.Open("Saved Games\\Trace.SAV", 0, 0), 0);
    ASSERT_EQ(game->LoadGame(file), 0);
    Frames(1);
    EXPECT_EQ(trace.Starting("flag "), (Lines{}));
    EXPECT_TRUE(State().Flag(400));
    // Clearing the flag shows which state is compared against. Had the cleared state from before
    // the loading been kept, no difference would be seen and this line would be missing.
    State().SetFlag(400, false);
    Frames(1);
    EXPECT_EQ(trace.Starting("flag "), (Lines{"flag 400 0"}));
}

TEST_F(KzPlayTrace, AChangeToARoomWithoutAModuleIsRefusedAndTraced) {
    const KzRoomTarget nowhere{200, 0, 0};
    services->RequestRoomChange(&nowhere, 0);
    Frames(1);
    EXPECT_TRUE(trace.Has("refused 200"));
    // The refusal takes the place of a room line, and the room the game started in stays loaded.
    EXPECT_EQ(trace.Starting("room "), (Lines{}));
    ASSERT_NE(game->roomHost, nullptr);
    EXPECT_EQ(game->roomHost->room, kStartRoom);
}

TEST_F(KzPlayTrace, PagesAreTracedByKindAndClassWhenTheyOpenAndWhenTheyGo) {
    KzPage* box = services->ShowMessageBox("One", nullptr, 0);
    KzPage* inventory = services->CreateInventoryPage(0, 0);
    services->ShowPage(inventory);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(inventory, nullptr);
    // Taking a page off the stack gives the same close line as closing it for good, so the
    // inventory appears twice as opened and twice as closed.
    services->RemovePage(inventory); // off the stack, still there
    services->ShowPage(inventory);
    gKzInterfaceMgr->ClosePage(inventory);
    delete box; // deleted while on the stack
    EXPECT_EQ(trace.Starting("page "),
              (Lines{"page open 0 KzMessageBoxPage", "page open 3 KzInventoryPage",
                     "page close 3 KzInventoryPage", "page open 3 KzInventoryPage",
                     "page close 3 KzInventoryPage", "page close 0 KzMessageBoxPage"}));
}

TEST_F(KzPlayTrace, ASoundOfANumberIsTracedWhenItStarts) {
    Sound* sound = services->CreateSound(60214, 0);
    EXPECT_EQ(trace.Starting("sound "), (Lines{})) << "made, not started";
    sound->Play();
    // A delayed start is traced by the call too: no frame has run before the check.
    sound->PlayAfter(100, 0);
    EXPECT_EQ(trace.Starting("sound "), (Lines{"sound 60214", "sound 60214"}));
    delete sound;
}

namespace {

// Reports every atom as done at its first call, so the script can move on to the next.
uint32_t iStep(KzScriptAtom*) {
    return kKzAtomDone;
}

} // namespace

TEST_F(KzPlayTrace, ARoomsScriptCallbackIsTracedOnceForEachAtomItTakesUp) {
    KzScript* script = services->CreateScript(3);
    script->SetCallback(iStep);
    script->AddAtom(kKzFromStart, 0, 1001, KzScriptInt(0), {}, {}, {}, {});
    // This atom follows the previous one, so its code can be traced only once 1001 is done; the
    // ten frames below leave time for both.
    script->AddAtom(kKzAfterPrevious, 40, 1002, KzScriptInt(0), {}, {}, {}, {});
    script->Start();
    Frames(10);
    EXPECT_EQ(trace.Starting("code "), (Lines{"code 1001", "code 1002"}));
    // The engine's own steps, without a callback, are not a room's.
    KzScript* plain = services->CreateScript(1);
    plain->AddNoOp(kKzFromStart, 0);
    plain->Start();
    Frames(2);
    // The trace was not emptied, so the two codes from before are still there, and a third would
    // have come from the plain script.
    EXPECT_EQ(trace.Starting("code ").size(), 2u);
}

TEST_F(KzPlayTrace, APagesClassIsNamedWithoutItsNamespaces) {
    // The box is never shown, as the name is taken from the object's class alone.
    const KzMessageBoxPage box("Text", nullptr, nullptr, nullptr);
    EXPECT_EQ(KzPageTrace::ClassName(box), "KzMessageBoxPage");
}
