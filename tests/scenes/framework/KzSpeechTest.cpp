// Messages and speech of the engine interface in the running game, on the
// headless mixer and the manual clock: the speaker of a line, the kinds of
// groups and their one completion, the stop mark, the narrator's box, the
// timing of a text line and the music under a spoken line; and the hero's
// money and equipment, called by the test module.
#include "tests/scenes/framework/KzTestModule.h"

#include "game/frame/KzMessageFormat.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/Sound.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzTalker.h"
#include "game/world/KzNpc.h"
#include "game/world/KzScript.h"
#include "tests/game/main/KzLiveGame.h"
#include "tools/formats/TvxMessageCompiler.h"
#include "tools/sndc/TvxSoundWriter.h"

#include "platform/audio/PlatAudio.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Line = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>; // file, noun, verb, condition, sequence

// Both lists are global because the hook and the completion that fill them are plain functions and
// cannot capture a fixture. SetUp empties them, and tests empty them again between steps.
std::vector<Line> gSaid;
std::vector<int32_t> gDone;

// Installed as the services' sayTrace, it notes each line as it is said, so gSaid shows the order
// of a group as well as its content.
void iTrace(int32_t file, int32_t noun, int32_t verb, int32_t condition, int32_t sequence) {
    gSaid.emplace_back(file, noun, verb, condition, sequence);
}

// Keeps the result along with the fact of the call: an in-order group reports 0 at its end, a
// message of a wrapping group reports 1.
int32_t iDone(int32_t result, KzCallbackArg) {
    gDone.push_back(result);
    return 0;
}

constexpr int32_t kFile = 333;
// The columns used here are noun, verb, condition, sequence, talker, and two places later the kind
// of the group: 0 is said in order, 1 wraps, 2 picks any. The first message of a group gives the
// kind, later ones have a dash. The number after @file must equal kFile, under which the compiled
// messages are stored and the tree is opened.
constexpr const char* kSource = "@file 333\n"
                                "1\t8\t1\t1\t0\t0\t0\t-\t-\tOne.\n"
                                "1\t8\t1\t2\t0\t0\t-\t-\t-\tTwo.\n"
                                "1\t8\t1\t3\t0\t0\t-\t-\t-\tThree.\n"
                                "1\t8\t2\t1\t0\t0\t1\t-\t-\tWrap one.\n"
                                "1\t8\t2\t2\t0\t0\t-\t-\t-\tWrap two.\n"
                                "1\t8\t3\t1\t0\t0\t2\t-\t-\tAny one.\n"
                                "1\t8\t3\t2\t0\t0\t-\t-\t-\tAny two.\n"
                                "2\t8\t1\t1\t2\t0\t0\t-\t-\tThe narrator speaks.\n"
                                "3\t8\t1\t1\t72\t0\t0\t-\t-\tThe gatekeeper's line.\n"
                                "3\t8\t2\t1\t70\t0\t0\t-\t-\tA line of seventy or seventy-two.\n"
                                "3\t8\t3\t1\t73\t0\t0\t-\t-\tA line of nobody here.\n"
                                "4\t8\t1\t1\t0\t0\t0\t-\t-\tTwenty-five letters here.\n"
                                "5\t8\t1\t1\t0\t0\t0\t-\t-\tA spoken line.\n"
                                "6\t8\t1\t1\t0\t0\t0\t-\t-\t%s is here.\n";

class KzSpeech : public KzLiveGame {
protected:
    // The order matters: the data files are written before Start, the services are fetched once
    // the game is up, and the trace is set after NewGame, with both lists emptied last, so that a
    // test sees only its own lines.
    void SetUp() override {
        KzLiveGame::SetUp();
        std::vector<uint8_t> bytes;
        std::string error;
        int file = 0;
        ASSERT_TRUE(TvxCompileMessages(kSource, bytes, file, error)) << error;
        std::vector<TvxResourceItem> items = {TvxResourceItem{kKzResMessages, kFile, "", bytes}};
        // A spoken line of 400 ms for (5, 8, 1, 1), and a looping tune.
        char name[kKzSpeechNameLength + 1];
        // The name is made from the file number and 5, 8, 1, 1, so only "A spoken line." has a
        // recording among the messages above. The others can only run as text.
        KzMakeSpeechName(name, 'a', kFile, 5, 8, 1, 1);
        // The speech is a hundredth as loud as the tune below, 100 against 10000, so it hardly
        // disturbs the music level measured while it plays.
        items.push_back(TvxResourceItem{kKzResSpeech, 0, name, Pcm(400, 100)});
        items.push_back(TvxResourceItem{kKzResSound, kTune, "", Pcm(200, 10000)});
        ASSERT_TRUE(TvxWriteLooseFiles(host.dir / "install/DATA", items, error)) << error;
        Start();
        services = gKzRoomServices;
        hero = NewGame();
        tree.reset(services->CreateMessageTree(kFile));
        services->sayTrace = iTrace;
        gSaid.clear();
        gDone.clear();
    }
    void TearDown() override {
        // A failed ASSERT in SetUp returns before services is assigned, and TearDown runs all the
        // same.
        if (services != nullptr) {
            services->sayTrace = nullptr;
        }
        tree.reset();
    }

    // Makes 16-bit stereo sound at one constant level, low byte first. The count assumes 22050
    // frames a second: 400 ms are 8820 frames, 17640 samples, 35280 bytes. As the level never
    // changes, any sample of the mix later tells the volume.
    static std::vector<uint8_t> Pcm(int ms, int16_t level) {
        TvxPcm pcm;
        pcm.channels = 2;
        for (int i = 0; i < ms * 22050 / 1000 * 2; ++i) {
            pcm.data.push_back(static_cast<uint8_t>(level & 0xFF));
            pcm.data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(level) >> 8));
        }
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(TvxWriteSound(pcm, bytes, error)) << error;
        return bytes;
    }
    // The model number is what the talker number of a line is matched against, so setting it is
    // enough to make a speaker.
    KzNpc* Character(int32_t talker) {
        KzNpc* npc = services->CreateNpc(1, "", 0, nullptr);
        npc->modelNumber = talker;
        return npc;
    }
    int32_t Say(int32_t noun, int32_t condition, int32_t mode = -1, const char* text = nullptr) {
        return services->Say(tree.get(), noun, 8, condition, iDone, 0, text, mode, nullptr);
    }
    // Frames until the completion ran, at most n.
    void RunUntilDone(int n = 200) {
        // Stops as soon as gDone holds anything, so a test must empty the list before the next
        // line or no frame runs at all. The limit turns a completion that never comes into a
        // failed check instead of an endless loop.
        for (int i = 0; i < n && gDone.empty(); ++i) {
            Frames(1);
        }
    }
    Line Of(int32_t noun, int32_t verb, int32_t condition, int32_t sequence) const {
        return Line{kFile, noun, verb, condition, sequence};
    }

    static constexpr int32_t kTune = 70500;
    KzRoomServices* services = nullptr;
    KzHero* hero = nullptr;
    std::unique_ptr<KzMessageTree> tree;
};

TEST_F(KzSpeech, TheSpeakerIsTheRoomsCharacterOfTheTalkerNumber) {
    // The order of creation decides the middle case: 72 enters the room before 70 and therefore
    // gets the line of talker 70.
    KzNpc* seventyTwo = Character(72);
    KzNpc* seventy = Character(70);
    KzNpc* gatekeeper = Character(103);
    struct Case {
        int32_t condition;
        KzNpc* speaker; // null: timed text
    };
    // 72 is said by 103; 70 by 70 or 72, whichever comes first in the room.
    for (const Case& c : {Case{1, gatekeeper}, Case{2, seventyTwo}, Case{3, nullptr}}) {
        SCOPED_TRACE(c.condition);
        // Removes the talkers of the round before; otherwise an old one would still be found on
        // its character below.
        gKzInterfaceMgr->ClearTalkers(1);
        EXPECT_EQ(Say(3, c.condition), 1);
        for (KzNpc* npc : {seventyTwo, seventy, gatekeeper}) {
            EXPECT_EQ(npc->talker != nullptr, npc == c.speaker);
        }
        EXPECT_EQ(services->textScript != nullptr, true) << "no recording: the line is timed text";
        RunUntilDone();
        EXPECT_EQ(gDone.size(), 1u);
        gDone.clear();
    }
    EXPECT_EQ(gSaid, (std::vector<Line>{Of(3, 8, 1, 1), Of(3, 8, 2, 1), Of(3, 8, 3, 1)}));
}

TEST_F(KzSpeech, AnInOrderGroupIsSaidWholeOtherKindsOneMessageASay) {
    // One call says all three messages and reports once, so the limit is raised to leave time for
    // the whole group.
    EXPECT_EQ(Say(1, 1), 1);
    RunUntilDone(400);
    EXPECT_EQ(gSaid, (std::vector<Line>{Of(1, 8, 1, 1), Of(1, 8, 1, 2), Of(1, 8, 1, 3)}));
    EXPECT_EQ(gDone, std::vector<int32_t>{0}) << "once, at the end of the group";

    gSaid.clear();
    // Three calls over two messages bring the first one round again, and each call has a
    // completion of its own.
    for (int i = 0; i < 3; ++i) {
        gDone.clear();
        EXPECT_EQ(Say(1, 2), 1);
        RunUntilDone();
        EXPECT_EQ(gDone, std::vector<int32_t>{1});
    }
    EXPECT_EQ(gSaid, (std::vector<Line>{Of(1, 8, 2, 1), Of(1, 8, 2, 2), Of(1, 8, 2, 1)})) << "wrapping";

    gSaid.clear();
    gDone.clear();
    EXPECT_EQ(Say(1, 3), 1);
    RunUntilDone();
    // Either message may come up, so only the number of lines is checked.
    ASSERT_EQ(gSaid.size(), 1u);
    EXPECT_EQ(gDone.size(), 1u);
    // A message that is not there says nothing and calls nothing.
    gDone.clear();
    EXPECT_EQ(Say(9, 9), 0);
    Frames(5);
    EXPECT_TRUE(gDone.empty());
}

TEST_F(KzSpeech, TheStopMarkEndsTheChainAndTheSkipGoesOn) {
    EXPECT_EQ(Say(1, 1), 1);
    // Waits for the second line to begin, so that the stop falls inside the group with a third
    // message still to come.
    for (int i = 0; i < 200 && gSaid.size() < 2; ++i) {
        Frames(1);
    }
    ASSERT_EQ(gSaid.size(), 2u);
    // With 0 the whole chain ends, and the completion has run by the time the call returns, since
    // no frame passes before the check.
    EXPECT_EQ(gKzInterfaceMgr->StopSpeech(0), 1);
    EXPECT_EQ(gDone.size(), 1u) << "the chain ended after the second";
    Frames(100);
    EXPECT_EQ(gSaid.size(), 2u);
    EXPECT_EQ(gDone.size(), 1u);

    // The player's skip cuts the line short and the group goes on.
    gSaid.clear();
    gDone.clear();
    EXPECT_EQ(Say(1, 1), 1);
    Frames(1);
    // With 1 only the current line ends: the other two messages still follow and the group reports
    // 0 as if nothing had been skipped.
    EXPECT_EQ(gKzInterfaceMgr->StopSpeech(1), 1);
    RunUntilDone(400);
    EXPECT_EQ(gSaid.size(), 3u);
    EXPECT_EQ(gDone, std::vector<int32_t>{0});
}

TEST_F(KzSpeech, TheNarratorWithoutATextSpeaksInABox) {
    EXPECT_EQ(Say(2, 1), 1);
    // The box is there straight after the call, without a frame in between, and no text script is
    // started for it.
    auto* box = dynamic_cast<KzMessageBoxPage*>(gKzInterfaceMgr->currentPage);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->text, "The narrator speaks.");
    EXPECT_EQ(services->textScript, nullptr);
    game->OnKey(13); // Enter: the box's only button
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
    EXPECT_EQ(gDone, std::vector<int32_t>{0}) << "once, as its in-order group ends";

    // With a text of its own it is a timed line.
    gDone.clear();
    EXPECT_EQ(Say(2, 1, -1, "Told otherwise."), 1);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
    EXPECT_STREQ(gKzInterfaceMgr->narrationText, "Told otherwise.");
    RunUntilDone();
    EXPECT_EQ(gDone.size(), 1u);
}

TEST_F(KzSpeech, ATextLineStaysSixtyMillisecondsACharacter) {
    Frames(1); // frames of 20 ms from here on
    EXPECT_EQ(Say(4, 1), 1);
    EXPECT_EQ(gKzInterfaceMgr->narrationShown, 1);
    EXPECT_STREQ(gKzInterfaceMgr->narrationText, "Twenty-five letters here.");
    int32_t ms = 0;
    // Counts frame time until the completion comes. The line has 25 characters, so 25 * 60 = 1500
    // ms, or 75 frames of 20 ms; the bound of 3000 only stops a line that never ends.
    for (; ms < 3000 && gDone.empty(); ms += KzGame::kFrameTime) {
        Frames(1);
    }
    EXPECT_EQ(ms, 1500);
    EXPECT_EQ(gDone, std::vector<int32_t>{0});

    // An empty line shows nothing and ends with the next frame.
    static int ended = 0;
    // The counter is static because the lambda below has to convert to a plain function pointer
    // and may capture nothing. It is set back by hand, since a static keeps its value if the test
    // runs again in the same process.
    ended = 0;
    // Without this the text of the line before could still be showing, and the check for 0 would
    // not speak for the empty line.
    gKzInterfaceMgr->EraseNarration();
    services->TalkerSay(
        nullptr, tree.get(), 4, 8, 1, 1, "", [](int32_t, KzCallbackArg) { return ++ended; }, 0);
    EXPECT_EQ(gKzInterfaceMgr->narrationShown, 0);
    EXPECT_EQ(ended, 0);
    Frames(1);
    EXPECT_EQ(ended, 1);
}

// A line shown by a portrait of its own whose picture the data lacks is
// said as text, its completion coming as for any text line, and no talker is
// left behind.
TEST_F(KzSpeech, ALinesPortraitThatIsMissingLeavesTheLineAsText) {
    // Counts whether the line ever uses the animator it was given. With the picture missing, both
    // counts must stay 0.
    struct Place : KzTalkerAnimator {
        void DrawFrame(const KzRect&) override { ++drawn; }
        void AttachGraphic(KzGraphic*) override { ++attached; }
        int drawn = 0;
        int attached = 0;
    } place;
    Frames(1);
    EXPECT_EQ(services->Say(tree.get(), 4, 8, 1, iDone, 0, nullptr, 123456, &place), 1);
    EXPECT_TRUE(gKzInterfaceMgr->talkers.IsEmpty());
    EXPECT_STREQ(gKzInterfaceMgr->narrationText, "Twenty-five letters here.");
    RunUntilDone();
    EXPECT_EQ(gDone, std::vector<int32_t>{0});
    EXPECT_EQ(gSaid, std::vector<Line>{Of(4, 8, 1, 1)});
    EXPECT_EQ(place.attached + place.drawn, 0);
}

TEST_F(KzSpeech, MusicIsLoweredWhileALineIsSpoken) {
    Sound* tune = new Sound(kTune, 0);
    // The tune lasts only 200 ms while the test renders far more, so it has to loop without end.
    tune->SetLoops(-1);
    tune->Play();
    PlatNullAudio* sink = gKzSoundMgr->OnDemandSink();
    ASSERT_NE(sink, nullptr);
    // Renders 20 ms and takes the last sample, which is enough because the tune is constant. An
    // empty result counts as silence.
    const auto level = [&] {
        const std::vector<int16_t> out = sink->Render(20);
        return out.empty() ? 0.0 : static_cast<double>(out.back());
    };
    Frames(1); // the profile's volumes come into the mixer
    const double full = level();
    // Makes sure that music is really heard, as full is the divisor in every check below.
    ASSERT_GT(full, 1000.0);
    // A text line leaves the music alone.
    EXPECT_EQ(Say(4, 1), 1);
    // Half a second is rendered before measuring, so that a change of volume has time to finish.
    sink->Render(500);
    EXPECT_NEAR(level() / full, 1.0, 0.02);
    gKzInterfaceMgr->StopSpeech(0);
    gDone.clear();

    // Mode 0 plays the recording, while the default of -1 used by the other calls gives text. Only
    // the recording sets speechSound and brings the music down to about 0.3 of its level.
    EXPECT_EQ(Say(5, 1, 0), 1);
    ASSERT_NE(services->speechSound, nullptr);
    sink->Render(500);
    EXPECT_NEAR(level() / full, 0.3, 0.02);
    RunUntilDone(100);
    EXPECT_EQ(gDone, std::vector<int32_t>{0}) << "once, as its in-order group ends";
    EXPECT_EQ(services->speechSound, nullptr);
    sink->Render(500);
    EXPECT_NEAR(level() / full, 1.0, 0.02);
    tune->Stop();
}

TEST_F(KzSpeech, TheHerosNameGoesIntoAText) {
    KzMessage* message = services->FindMessage(tree.get(), 6, 8, 1, 1);
    ASSERT_NE(message, nullptr);
    // The text is rewritten inside the message itself, which is why it is read back from
    // message->text.
    services->FormatMessageText(message);
    EXPECT_STREQ(message->text, "Tester is here.");
    // A name as long as an imported character file may carry is cut.
    KzMessage* again = services->FindMessage(tree.get(), 4, 8, 1, 1);
    KzMessageTree::SetText(*again, "%s");
    // The text is nothing but the placeholder, so its length afterwards is the length of the name
    // as cut: 2047 of 5000 characters.
    hero->name.assign(5000, 'x');
    services->FormatMessageText(again);
    EXPECT_EQ(std::strlen(again->text), 2047u);
}

TEST_F(KzSpeech, ModulesSayThroughTheirSlot) {
    KzTestModule m;
    m.Construct(services);
    EXPECT_EQ(m.Slot(77, {KzWord(tree.get()), 3, 8, 3, 0, -1}).result, 1);
    // The module passes its own completion and not iDone, so gDone stays empty and this runs its
    // full 200 frames. The module's log is what shows that the line ended.
    RunUntilDone();
    Frames(200);
    EXPECT_NE(m.Log().find("Said(0);"), std::string::npos) << m.Log();
    EXPECT_EQ(gSaid, std::vector<Line>{Of(3, 8, 3, 1)});
}

TEST_F(KzSpeech, MoneyAndEquipmentThroughTheModule) {
    KzTestModule m;
    m.Construct(services);
    KzInventoryMgr& inventory = *gKzInventoryMgr;
    struct Case {
        int32_t amount, sayIfShort, coinSound;
        int32_t paid, moneyAfter;
        bool remark, coin;
    };
    // The rows build on each other, because the money carries over: 0, then 120 after the negative
    // price, 90 after paying 30, and 0 after the rest. They cannot be reordered or dropped singly.
    const Case cases[] = {
        {0, 1, 1, 1, 0, false, false},      // nothing to pay, and nothing carried
        {10, 0, 1, 0, 0, false, false},     // short, silently
        {10, 1, 1, 0, 0, true, false},      // short, with the remark
        {-120, 0, 0, 1, 120, false, false}, // paid out
        {30, 0, 1, 1, 90, false, true},     // with the coin sound
        {90, 0, 0, 1, 0, false, false},     // all of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        gSaid.clear();
        const int32_t before = gKzSoundMgr->SoundCount();
        EXPECT_EQ(m.Slot(118, {c.amount, c.sayIfShort, c.coinSound}).result, c.paid);
        EXPECT_EQ(m.Slot(119).result, c.moneyAfter);
        EXPECT_EQ(!gSaid.empty(), c.remark);
        if (c.remark) {
            EXPECT_EQ(gSaid[0], (Line{160, 80, 4, 1, 1}));
        }
        EXPECT_EQ(gKzSoundMgr->SoundCount() - before, c.coin ? 1 : 0);
        // Ends the remark of a short payment so that it does not run on into the next row.
        gKzInterfaceMgr->StopSpeech(0);
    }

    KzInventoryItem* special = inventory.Add(101237, 1, KzInventoryMgr::kHero);
    ASSERT_NE(special, nullptr);
    const KzTestRequest none = m.Slot(60, {101237});
    // The item is carried but not worn, so it is not found. The second result is then 5, the
    // answer for no slot.
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(none.result2, 5);
    inventory.SetEquipSlot(2, special, 0);
    const KzTestRequest found = m.Slot(60, {101237});
    EXPECT_EQ(found.result, 1);
    EXPECT_EQ(found.result2, 2);
    EXPECT_EQ(m.Slot(59).result, 0);
    // The item moves from slot 2 to slot 0, the only place that operation 59 looks at; in slot 2
    // it answered 0.
    inventory.SetEquipSlot(2, nullptr, 0);
    inventory.SetEquipSlot(0, special, 0);
    EXPECT_EQ(m.Slot(59).result, 1);
    EXPECT_EQ(m.Slot(60, {0}).result2, 5) << "no item is none of the empty slots";
    EXPECT_EQ(m.Slot(60, {5}).result2, 5);
}

} // namespace

namespace {

// Starts at -1, which no box here returns, so a callback that never ran can be told from the
// results 0 and 1.
int32_t gBoxResult = -1;
void iBoxClosed(void* page, KzCallbackArg) {
    gBoxResult = static_cast<KzMessageBoxPage*>(page)->result;
}

TEST_F(KzSpeech, MessageBoxesComeFromTextsAndTrees) {
    gBoxResult = -1;
    KzPage* page = services->ShowMessageBox3("Go in?", "Yes", "No", nullptr, iBoxClosed, 0);
    auto* box = dynamic_cast<KzMessageBoxPage*>(page);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, page);
    EXPECT_NE(box->buttons[0], nullptr);
    EXPECT_NE(box->buttons[1], nullptr);
    EXPECT_EQ(box->buttons[2], nullptr);
    // Enter takes the first button, and the result counts buttons from 1, which leaves 0 for a box
    // without any.
    game->OnKey(13);
    EXPECT_EQ(gBoxResult, 1);

    gBoxResult = -1;
    box = dynamic_cast<KzMessageBoxPage*>(
        services->ShowMessageBoxFromTree(tree.get(), 4, 8, 1, 1, iBoxClosed, 0));
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->text, "Twenty-five letters here.");
    EXPECT_EQ(box->buttons[0], nullptr);
    game->OnKey(13);
    EXPECT_EQ(gBoxResult, 0) << "no button to take";
    // A message that does not exist opens no page and returns null.
    EXPECT_EQ(services->ShowMessageBoxFromTree(tree.get(), 9, 9, 9, 1, iBoxClosed, 0), nullptr);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
}

TEST_F(KzSpeech, NoticesWaitForTheNextFrame) {
    KzPage* first = services->ShowNotice("The end.", 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(game->endPage, first);
    // The second notice takes the place of the first, which is gone from here on, so first must
    // not be used again.
    KzPage* second = services->ShowNoticeMessage(57, 0, -1);
    EXPECT_EQ(game->endPage, second) << "the newer notice (the older is gone)";
    Frames(1);
    EXPECT_EQ(game->endPage, nullptr);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, second) << "shown after the reset";
    gKzInterfaceMgr->CloseAllPages();

    // With a motion the hero is knocked out first; the notice follows.
    hero = NewGame();
    // The last argument is the motion: -1 in the calls above means none and returns the page at
    // once. With a motion there is no page yet, so the call returns null and the notice has to be
    // awaited frame by frame.
    EXPECT_EQ(services->ShowNoticeMessage(57, 0, 0), nullptr);
    EXPECT_EQ(game->endPage, nullptr);
    EXPECT_EQ(hero->RunningCommand(), 18);
    for (int i = 0; i < 200 && gKzInterfaceMgr->currentPage == nullptr; ++i) {
        Frames(1);
    }
    EXPECT_NE(dynamic_cast<KzNoticePage*>(gKzInterfaceMgr->currentPage), nullptr) << "and the game was reset";
}

TEST_F(KzSpeech, ANoticeWhileALineRunsAsTextResetsTheGameWithoutTheLinesScript) {
    ASSERT_EQ(Say(4, 1), 1);
    ASSERT_NE(services->textScript, nullptr);
    KzPage* notice = services->ShowNoticeMessage(57, 0, -1);
    Frames(1); // the reset deletes the line's script with the room, before the notice shows
    EXPECT_EQ(services->textScript, nullptr);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, notice);
    // 100 frames are 2000 ms, longer than the 1500 ms the line would have needed, so a script that
    // survived would have reported by now.
    Frames(100);
    EXPECT_TRUE(gDone.empty()) << "a line cut off by the reset reports nothing";
    gKzInterfaceMgr->CloseAllPages();
}

TEST_F(KzSpeech, AResetStopsTheLineBeingSaidBeforeTheRoomAndItsTreesGo) {
    ASSERT_EQ(Say(4, 1), 1);
    game->ResetGame();
    EXPECT_EQ(services->textScript, nullptr);
    // The room's trees go with the room; nothing of the line reads them after.
    tree.reset();
    // A new game is started on the same services, so anything left of the old line would show up
    // in the frames that follow.
    hero = NewGame();
    Frames(10);
    EXPECT_TRUE(gDone.empty()) << "a line cut off by the reset reports nothing";
}

TEST_F(KzSpeech, ScriptStepsWaitUntilTheirLineIsSaid) {
    KzScript* script = services->CreateScript(3);
    script->AddSay(kKzFromStart, 0, tree.get(), 1, 8, 2, nullptr);
    script->AddTalkerSay(kKzAfterPrevious, 0, nullptr, tree.get(), 3, 8, 3, 1, "Said by the script.");
    static int ended = 0;
    ended = 0;
    script->completion.Set([](void*, KzCallbackArg) { ++ended; }, 0);
    script->Start();
    // The first line is said within Start itself; the second step waits until that line has ended.
    EXPECT_EQ(gSaid, std::vector<Line>{Of(1, 8, 2, 1)});
    for (int i = 0; i < 200 && ended == 0; ++i) {
        Frames(1);
    }
    EXPECT_EQ(gSaid, (std::vector<Line>{Of(1, 8, 2, 1), Of(3, 8, 3, 1)}));
    EXPECT_EQ(ended, 1);

    // A script that goes while its line is said lets the line end alone.
    KzScript* cut = services->CreateScript(1);
    cut->AddSay(kKzFromStart, 0, tree.get(), 4, 8, 1, nullptr);
    cut->Start();
    // The line has begun but not ended here. Its callback must be cleared afterwards, or it would
    // still lead to the deleted script.
    delete cut;
    Frames(100);
    EXPECT_EQ(services->sayCallback.function, nullptr);
}

TEST_F(KzSpeech, TheHeroReactsThenSays) {
    gDone.clear();
    static int ended = 0;
    ended = 0;
    EXPECT_EQ(services->HeroReactAndSay(
                  tree.get(), 4, 8, 1, [](void*, KzCallbackArg) { ++ended; }, 0),
              1);
    // Checked before any frame has run: the hero is busy from the call itself and is released only
    // once the line has been said.
    EXPECT_EQ(hero->busy, 1) << "input blocked at once";
    for (int i = 0; i < 300 && ended == 0; ++i) {
        Frames(1);
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(hero->busy, 0);
    EXPECT_EQ(gSaid, std::vector<Line>{Of(4, 8, 1, 1)});
}

TEST_F(KzSpeech, AConversationStartsAndEndsThroughTheEngineInterface) {
    std::unique_ptr<KzMessageTree> gate(services->CreateMessageTree(250));
    KzConversationPage* page = services->CreateConversationPage(gate.get(), 1, 120042, 120045);
    ASSERT_NE(page, nullptr);
    // Static for the same reason as the counters above, as the hook is a plain function pointer,
    // and therefore emptied before use.
    static std::vector<int32_t> reasons;
    reasons.clear();
    page->hook = [](KzConversationHookArgs*, int32_t reason) {
        reasons.push_back(reason);
        return 1;
    };
    services->StartConversation(page, 1, 8, 0);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, page);
    EXPECT_EQ(services->EndConversation(page), 1);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
    ASSERT_FALSE(reasons.empty());
    // Only the last reason is fixed. The hook may be called for others while the conversation
    // runs, but its end must come last.
    EXPECT_EQ(reasons.back(), kKzTalkEnds);
}

} // namespace
