// Conversations from message files, run headless on scripted clicks: the
// reply menus, the hook's five reasons, terminal marks, timed runs, the
// Space skip, talkers 72 and 73 spoken by the characters 103 and 104, the
// replies that stay revealed, a stored frame of the menu, and broken files.
#include "KzUiFixture.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzFontMgr.h"
#include "game/frame/KzMessageFormat.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzStateSlots.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzTalker.h"
#include "game/world/KzHero.h"
#include "game/world/KzNpc.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "game/world/KzWorldMgr.h"

#include "tools/formats/TvxMessageCompiler.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRoom = 250;

// What the hook heard: reason, keys and the speaking character's model, at
// which time; and what it answers.
struct Heard {
    int32_t reason, noun, verb, condition, sequence, model, at;
    bool operator==(const Heard&) const = default;
};
struct HookLog {
    std::vector<Heard> heard;
    int32_t answer[5] = {1, 1, 1, 1, 1};
    int32_t ends = 0;
};
HookLog* gHook = nullptr;

int32_t iHook(KzConversationHookArgs* args, int32_t reason) {
    gHook->heard.push_back(Heard{reason, args->noun, args->verb, args->condition, args->sequence,
                                 args->character != nullptr ? args->character->modelNumber : 0,
                                 gKzGame->gameClock});
    return gHook->answer[reason];
}

std::vector<int32_t> iReasons(const std::vector<Heard>& heard) {
    std::vector<int32_t> reasons;
    for (const Heard& h : heard) {
        reasons.push_back(h.reason);
    }
    return reasons;
}

class KzConversationTest : public ::testing::Test {
protected:
    KzConversationTest()
        : world(PlatPixelFormat::RGB565, KzUiWorld::kFonts | KzUiWorld::kInterface | KzUiWorld::kSound |
                                             KzUiWorld::kSlots | KzUiWorld::kWorld) {
        gHook = &hook;
        tree = std::make_unique<KzMessageTree>(250);
        hero = std::make_unique<KzHero>(1, 10, "Tester");
        world.game->hero = hero.get();
        world.Frame(20);
    }
    ~KzConversationTest() override {
        room.reset();
        gKzInterfaceMgr->CloseAllPages();
        gKzInterfaceMgr->ClearTalkers(1);
        gHook = nullptr;
    }

    // The gatekeeper (103) and his clerk (104) in the room.
    void Characters() {
        for (const int32_t model : {103, 104}) {
            auto* npc = new KzNpc(gKzWorldMgr->TakeObjectId(), 1, model == 103 ? "Gatekeeper" : "Clerk");
            npc->modelNumber = model;
            npc->side = model == 104 ? 1 : 0;
            gKzWorldMgr->AddObject(kRoom, npc, 0);
        }
        room = std::make_unique<KzRoomHost>(kRoom, 0, 0);
    }
    KzConversationPage* Open(KzMessageTree* messages) {
        page = new KzConversationPage(messages, 1, 120042, 120045);
        page->hook = iHook;
        page->completion.Set([](void*, KzCallbackArg log) { ++reinterpret_cast<HookLog*>(log)->ends; },
                             reinterpret_cast<KzCallbackArg>(&hook));
        return page;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame(20);
        }
    }
    // A click on a row of the menu.
    void ClickRow(int32_t row) {
        const KzLabel* label = page->rows[row].label;
        const KzPoint at{label->textRect.left + 4, label->anchor.y - 3};
        world.game->OnMouseDown(at);
        world.game->OnMouseUp(at);
    }
    std::vector<std::string> RowTexts() {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < page->rowsUsed; ++i) {
            texts.push_back(page->rows[i].label->text);
        }
        return texts;
    }
    KzStateEntry* State(KzMessageTree& messages, int32_t noun, int32_t verb, int32_t condition) {
        return messages.State(*gKzStateSlots, *messages.Find(noun, verb, condition, 1));
    }
    // Frames until the hook has heard a reason (at most n).
    void Until(int32_t reason, size_t count, int n = 200) {
        for (int i = 0; i < n; ++i) {
            size_t seen = 0;
            for (const Heard& h : hook.heard) {
                seen += h.reason == reason ? 1 : 0;
            }
            if (seen >= count) {
                return;
            }
            world.Frame(20);
        }
    }

    HookLog hook;
    KzUiWorld world;
    std::unique_ptr<KzMessageTree> tree;
    std::unique_ptr<KzHero> hero;
    std::unique_ptr<KzRoomHost> room;
    KzConversationPage* page = nullptr;
};

TEST_F(KzConversationTest, AConversationRunsOnClicksThroughItsTalkersAndEnds) {
    Characters();
    Open(tree.get())->Start(1, 8, 0);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, page);
    EXPECT_EQ(page->PageType(), kKzPageConversation);
    EXPECT_EQ(iReasons(hook.heard), (std::vector<int32_t>{1, 1, 1}));
    Frames(1);
    EXPECT_EQ(RowTexts(),
              (std::vector<std::string>{"Who guards this gate?", "What is the book for?", "Farewell."}));

    // The gatekeeper's three lines, through his talker, one after another.
    hook.heard.clear();
    ClickRow(0);
    EXPECT_EQ(State(*tree, 2, 8, 1)->chosen, 1);
    ASSERT_NE(gKzInterfaceMgr->talkerPlaces[0], nullptr);
    EXPECT_EQ(gKzInterfaceMgr->talkerPlaces[0]->character->modelNumber, 103);
    EXPECT_EQ(hero->speaking, 1);
    Until(4, 3);
    const std::vector<Heard> expected = {
        {2, 2, 8, 1, 1, 0, hook.heard[0].at},   {3, 3, 8, 1, 1, 103, hook.heard[1].at},
        {1, 2, 8, 4, 1, 0, hook.heard[2].at},   {4, 3, 8, 1, 1, 103, hook.heard[3].at},
        {3, 3, 8, 1, 2, 103, hook.heard[4].at}, {4, 3, 8, 1, 2, 103, hook.heard[5].at},
        {3, 3, 8, 1, 3, 103, hook.heard[6].at}, {4, 3, 8, 1, 3, 103, hook.heard[7].at},
    };
    EXPECT_EQ(hook.heard, expected);
    EXPECT_EQ(hero->speaking, 0);
    Frames(1);
    // The reply the answer revealed is listed under it.
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Who guards this gate?", "May I pass?",
                                                    "What is the book for?", "Farewell."}));
    EXPECT_EQ(page->rows[1].label->anchor.x, page->rows[0].label->anchor.x + 20);

    // The clerk answers through his talker on the right.
    hook.heard.clear();
    ClickRow(2);
    ASSERT_NE(gKzInterfaceMgr->talkerPlaces[2], nullptr);
    EXPECT_EQ(gKzInterfaceMgr->talkerPlaces[2]->character->modelNumber, 104);
    Until(4, 1);
    EXPECT_EQ(hook.heard.back().model, 104);

    // A terminal reply ends it: nothing is said, the page goes.
    hook.heard.clear();
    Frames(1);
    ClickRow(3);
    EXPECT_EQ(iReasons(hook.heard), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(hook.ends, 1);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
    EXPECT_TRUE(gKzInterfaceMgr->talkers.IsEmpty());

    // Revealed replies stay in a later conversation on the same file.
    hook.heard.clear();
    Open(tree.get())->Start(1, 8, 0);
    Frames(2);
    EXPECT_EQ(RowTexts().size(), 4u);
    EXPECT_EQ(page->rows[0].label->colour, (KzVector{1.0, 1.0, 0.3})); // chosen before
    EXPECT_EQ(page->rows[1].label->colour, (KzVector{0.0, 0.0, 0.0}));
    page->OnKey(27); // Esc: the close button
    EXPECT_EQ(hook.ends, 2);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
}

TEST_F(KzConversationTest, TheReplyMenuMatchesItsStoredFrame) {
    world.game->FillRect(KzRect{0, 0, 640, 416}, KzVector{0.2, 0.3, 0.25});
    Open(tree.get())->Start(1, 8, 0);
    gKzInterfaceMgr->SetMousePos(KzPoint{0, 0});
    Frames(1);
    KzExpectGolden(world.host.display->Frame(), "conversation-565", PlatPixelFormat::RGB565);
}

TEST_F(KzConversationTest, LinesWithoutTalkersLastFiftyMillisecondsPerCharacterInARun) {
    Open(tree.get())->Start(1, 8, 0);
    Frames(1);
    hook.heard.clear();
    ClickRow(0); // nobody of 103 in the room: timed texts
    EXPECT_STREQ(gKzInterfaceMgr->narrationText, "I do, and have for twenty years.");
    Until(3, 3);
    ASSERT_EQ(iReasons(hook.heard), (std::vector<int32_t>{2, 3, 1, 3, 3}));
    EXPECT_EQ(hook.heard[3].at - hook.heard[1].at, 50 * 32);
    EXPECT_EQ(hook.heard[4].at - hook.heard[3].at, 50 * 24);
    Frames(60);
    EXPECT_EQ(page->textTimer, nullptr);
    // A single line lasts 250 ms, and its narration stays.
    Frames(1);
    hook.heard.clear();
    ClickRow(2);
    EXPECT_NE(page->textTimer, nullptr);
    Frames(12);
    EXPECT_NE(page->textTimer, nullptr);
    Frames(1);
    EXPECT_EQ(page->textTimer, nullptr);
    EXPECT_STREQ(gKzInterfaceMgr->narrationText, "Names, dates and tolls.");
    EXPECT_EQ(gKzInterfaceMgr->narrationShown, 1);
    // Running scripts go with their room: the page lets go of its timer.
    ClickRow(2);
    ASSERT_NE(page->textTimer, nullptr);
    KzDeleteScripts(world.game->scripts);
    EXPECT_EQ(page->textTimer, nullptr);
    page->OnKey(27);
}

TEST_F(KzConversationTest, SpaceCutsALineShortAndAnotherChoiceStopsTheRun) {
    Characters();
    Open(tree.get())->Start(1, 8, 0);
    Frames(1);
    hook.heard.clear();
    ClickRow(0);
    Until(3, 2); // the second line begins
    world.game->OnKey(' ');
    Until(3, 3);
    EXPECT_EQ(hook.heard.back().sequence, 3); // the third follows at once
    Frames(60);
    // Choosing another reply during a line ends the run.
    tree->ResetSequence(3, 8, 1);
    Frames(1);
    hook.heard.clear();
    ClickRow(0);
    Until(3, 2);
    Frames(1);
    ClickRow(2);
    Until(4, 2, 100);
    for (const Heard& h : hook.heard) {
        EXPECT_FALSE(h.reason == 3 && h.noun == 3 && h.condition == 1 && h.sequence == 3);
    }
}

TEST_F(KzConversationTest, TheHookCanKeepAnAnswerOrALineUnsaid) {
    Characters();
    Open(tree.get())->Start(1, 8, 0);
    Frames(1);
    hook.answer[2] = 0;
    hook.heard.clear();
    ClickRow(1);
    EXPECT_EQ(iReasons(hook.heard), (std::vector<int32_t>{2}));
    EXPECT_EQ(gKzInterfaceMgr->currentPage, page);
    hook.answer[2] = 1;
    hook.answer[3] = 0;
    hook.heard.clear();
    ClickRow(0);
    Frames(30);
    // The first line is vetoed, so its run stops there.
    EXPECT_EQ(iReasons(hook.heard), (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(hero->speaking, 0);
    // A reply the hook does not offer is not listed.
    hook.answer[1] = 0;
    page->Start(1, 8, 0);
    Frames(1);
    EXPECT_EQ(page->rowsUsed, 0);
}

// A message file compiled from lines of text. The compiler refuses a
// reference to a message the file lacks; such a reference (a damaged or
// older file) is made by renaming the last reference to the first key
// afterwards.
std::unique_ptr<KzMessageTree> iTree(const std::string& source, const int32_t (*dangling)[4] = nullptr) {
    std::vector<uint8_t> bytes;
    int32_t file = 0;
    std::string error;
    EXPECT_TRUE(TvxCompileMessages(source, bytes, file, error)) << error;
    if (dangling != nullptr) {
        KzMessageFileView view;
        EXPECT_TRUE(KzParseMessageFile(bytes.data(), bytes.size(), view, error)) << error;
        const KzMessageFileRecord& last = view.records.back();
        char name[kKzSpeechNameLength + 1];
        KzMakeSpeechName(name, 's', file, (*dangling)[0], (*dangling)[1], (*dangling)[2], (*dangling)[3]);
        char* at = const_cast<char*>(view.Reference(last, last.referenceCount - 1));
        std::copy(name, name + kKzSpeechNameLength, at);
    }
    return std::make_unique<KzMessageTree>(file, bytes.data(), bytes.size());
}

TEST_F(KzConversationTest, CyclicReferencesLongRepliesAndTerminalAnswersAreHandled) {
    // A refers to its answer, which refers back to A and to itself, and to
    // a message the file does not have.
    static const int32_t kMissing[4] = {9, 9, 9, 1};
    auto cyclic =
        iTree("@file 600\n"
              "1\t1\t0\t1\t-\t-\t0\t-\t2/1/0/1\tOpening\n"
              "2\t1\t0\t1\t-\t-\t0\t-\t3/1/0/1\tAsk again and again, a question long enough to take "
              "more than one row of the menu.\n"
              "3\t1\t0\t1\t-\t-\t0\t-\t2/1/0/1,3/1/0/1,1/1/0/1\tAgain.\n",
              &kMissing);
    Open(cyclic.get())->Start(1, 1, 0);
    Frames(1);
    EXPECT_GT(page->rowsUsed, 1); // one reply over several rows
    for (int32_t i = 0; i < page->rowsUsed; ++i) {
        EXPECT_EQ(page->rows[i].node, page->rows[0].node);
    }
    ClickRow(page->rowsUsed - 1); // any row of it chooses it
    EXPECT_EQ(State(*cyclic, 2, 1, 0)->chosen, 1);
    Frames(30);
    gKzInterfaceMgr->RemovePage(page);
    page->End();

    // An answer of three lines whose first is terminal plays all three off
    // the stack, then the conversation ends.
    auto ending = iTree("@file 601\n"
                        "1\t1\t0\t1\t-\t-\t0\t-\t2/1/0/1\tOpening\n"
                        "2\t1\t0\t1\t-\t-\t0\t-\t3/1/0/1\tGoodbye then.\n"
                        "3\t1\t0\t1\t-\t-\t0\tT\t-\tOne.\n3\t1\t0\t2\t-\t-\t-\t-\t-\tTwo.\n"
                        "3\t1\t0\t3\t-\t-\t-\t-\t-\tThree.\n");
    hook.heard.clear();
    Open(ending.get())->Start(1, 1, 0);
    Frames(1);
    ClickRow(0);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr); // off the stack
    Until(0, 1);
    EXPECT_EQ(iReasons(hook.heard), (std::vector<int32_t>{1, 2, 3, 3, 3, 0}));
    EXPECT_EQ(hook.ends, 2);

    // A chosen reply without an answer is the message file's fault.
    auto broken =
        iTree("@file 602\n1\t1\t0\t1\t-\t-\t0\t-\t2/1/0/1\tOpening\n2\t1\t0\t1\t-\t-\t0\t-\t-\tAlone.\n");
    Open(broken.get())->Start(1, 1, 0);
    Frames(1);
    EXPECT_THROW(ClickRow(0), Kz::Fatal);
    gKzInterfaceMgr->RemovePage(page);
    page->End();
    // An opening message that does not exist gives an empty menu.
    Open(broken.get())->Start(7, 7, 7);
    Frames(1);
    EXPECT_EQ(page->rowsUsed, 0);
    gKzInterfaceMgr->RemovePage(page);
    page->End();
}

TEST_F(KzConversationTest, TheNarratorsLinesAreShownInAMessageBox) {
    auto narrated = iTree("@file 603\n"
                          "1\t1\t0\t1\t-\t-\t0\t-\t2/1/0/1\tOpening\n"
                          "2\t1\t0\t1\t-\t-\t0\t-\t3/1/0/1\tLook around.\n"
                          "3\t1\t0\t1\t2\t-\t0\t-\t-\tThe square is empty.\n");
    Open(narrated.get())->Start(1, 1, 0);
    Frames(1);
    hook.heard.clear();
    ClickRow(0);
    auto* box = dynamic_cast<KzMessageBoxPage*>(gKzInterfaceMgr->currentPage);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->text, "The square is empty.");
    world.game->OnKey(13);
    EXPECT_EQ(iReasons(hook.heard), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(gKzInterfaceMgr->currentPage, page);
}

TEST_F(KzConversationTest, AScriptWaitingOnAConversationTheInterfaceClosedLetsGoOfIt) {
    // A room change and the game's end close every page first, then the
    // room's scripts go: the step waiting on the page must not reach for it.
    Characters();
    auto* script = new KzScript(1);
    script->AddConversation(kKzFromStart, 0, tree.get(), 1, 8, 0, nullptr, 1);
    script->Start();
    ASSERT_NE(dynamic_cast<KzConversationPage*>(gKzInterfaceMgr->currentPage), nullptr);
    gKzInterfaceMgr->CloseAllPages();
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
    delete script; // under the sanitizer a read of the closed page fails here

    // While the page stands, the step going lets it end without a callback.
    auto* cut = new KzScript(1);
    cut->AddConversation(kKzFromStart, 0, tree.get(), 1, 8, 0, nullptr, 1);
    cut->Start();
    auto* open = dynamic_cast<KzConversationPage*>(gKzInterfaceMgr->currentPage);
    ASSERT_NE(open, nullptr);
    delete cut;
    EXPECT_EQ(open->completion.Function(), nullptr);
    gKzInterfaceMgr->CloseAllPages();
}

// A script's conversation step whose page the interface deletes without an
// end (all pages closed) completes once, and the script's later deletion no
// longer reaches the page.
TEST_F(KzConversationTest, AScriptsConversationEndsWithItsPageHoweverThePageGoes) {
    auto* script = new KzScript(2);
    script->AddConversation(kKzFromStart, 0, tree.get(), 1, 8, 0, nullptr, 0);
    int32_t after = 0;
    script->AddSetInt(kKzAfterPrevious, 0, &after, 1);
    script->Start();
    Frames(2);
    ASSERT_NE(dynamic_cast<KzConversationPage*>(gKzInterfaceMgr->currentPage), nullptr);
    gKzInterfaceMgr->CloseAllPages();
    Frames(3);
    EXPECT_EQ(after, 1);
    // And a script deleted while its conversation is open lets go of it.
    auto* cut = new KzScript(1);
    cut->AddConversation(kKzFromStart, 0, tree.get(), 1, 8, 0, nullptr, 0);
    cut->Start();
    Frames(1);
    delete cut;
    gKzInterfaceMgr->CloseAllPages();
}

} // namespace
