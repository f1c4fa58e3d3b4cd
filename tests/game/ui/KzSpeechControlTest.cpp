// The narration box and the caption, and the control of what is said: the
// order in which StopSpeech ends speech, the player's skips, the pause while
// the game menu is open, and the talkers' places.
#include "KzUiDoubles.h"
#include "KzUiFixture.h"

#include "game/frame/KzFontMgr.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzSoundMixer.h"
#include "game/frame/Sound.h"
#include "game/ui/KzGameMenuPage.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzTalker.h"
#include "game/world/KzCombatant.h"
#include "game/world/KzHero.h"
#include "game/world/KzMonster.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"

#include "tools/formats/TvxLipSyncWriter.h"
#include "tools/formats/TvxMessageCompiler.h"
#include "tools/sndc/TvxSoundWriter.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the interface manager behind gKzInterfaceMgr through direct calls, keys, clicks and 20 ms
// frames, then reads its public fields to see what is shown or said. The golden-frame test builds
// a world for each pixel format; the others share a fixture that adds a hero, sound and one short
// spoken line. Speech that ends reports through callbacks into a KzUiLog, so the order of the
// log's lines is the order of the stops. Timed behaviour moves on through world.Frame, which is
// why the tests count frames.
constexpr KzVector kWhite{1, 1, 1};

// Holds what a spoken line needs: a hero whose speaking count talkers change, a silent sound and a
// lip-sync track. Talkers are made with bare new and left to the manager, so a test deletes none
// itself.
class KzSpeechControlTest : public ::testing::Test {
protected:
    explicit KzSpeechControlTest(PlatPixelFormat format = PlatPixelFormat::RGB565)
        : world(format, KzUiWorld::kFonts | KzUiWorld::kInterface | KzUiWorld::kSound) {
        hero = std::make_unique<KzHero>(1, 10, "Tester");
        world.game->hero = hero.get();
        world.Frame(20);
        std::vector<uint8_t> bytes;
        std::string error;
        TvxPcm pcm;
        pcm.channels = 1;
        // 22050 samples of two bytes each, 44100 bytes in all, for the one channel.
        pcm.data.assign(22050 * 2, 0); // one silent second
        EXPECT_TRUE(TvxWriteSound(pcm, bytes, error)) << error;
        // The sound and the track differ in their first letter, a or s; Speak is given the s name
        // and the rest must match for both to be found.
        world.AddNamedResource(kKzResSpeech, "a0000000.001", bytes);
        world.AddNamedResource(kKzResLipSync, "s0000000.001", TvxWriteLipSync({{5, 1}}));
    }
    // The body runs before the members are destroyed, so the talkers go while the hero, the world
    // and the log still exist.
    ~KzSpeechControlTest() override { gKzInterfaceMgr->ClearTalkers(1); }

    KzInterfaceMgr& Mgr() { return *gKzInterfaceMgr; }
    // A speaking talker for a character of model 500.
    KzTalker* SpeakingTalker(KzMonster& speaker) {
        speaker.modelNumber = 500;
        auto* talker = new KzTalker(&speaker, 0);
        talker->endCallback.Set(
            [](void*, KzCallbackArg log) { reinterpret_cast<KzUiLog*>(log)->Add("talker"); },
            reinterpret_cast<KzCallbackArg>(&log));
        talker->Speak("s0000000.001");
        return talker;
    }

    // Declared before world and so destroyed after it: callbacks hold a bare pointer to this log.
    KzUiLog log;
    KzUiWorld world;
    std::unique_ptr<KzHero> hero;
};

TEST(KzSpeechControl, NarrationAndCaptionMatchTheirStoredFrames) {
    for (const PlatPixelFormat format : {PlatPixelFormat::RGB555, PlatPixelFormat::RGB565}) {
        KzUiWorld world(format, KzUiWorld::kFonts | KzUiWorld::kInterface);
        world.game->FillRect(KzRect{0, 0, 640, 416}, KzVector{0.3, 0.5, 0.7});
        gKzInterfaceMgr->ShowNarration("The wind howls through the empty streets of the lower town, and "
                                       "somewhere a door bangs.",
                                       KzVector{1, 0.9, 0.6});
        gKzInterfaceMgr->ShowCaption("You found 12 gold coins.", kWhite);
        world.Frame(20);
        // One picture covers both boxes, so a change to either alters the stored frame of each
        // format.
        KzExpectGolden(world.host.display->Frame(), std::string("narration-") + KzFormatName(format), format);
    }
}

TEST_F(KzSpeechControlTest, BoxesAreMeasuredFromTheTextsAreaAndCutToTheirBuffers) {
    const int32_t h = gKzFontMgr->LineHeight(7);
    const int32_t w = gKzFontMgr->TextWidth("Hark!", 7);
    // The root is cut to a whole number before the factor, then the width is rounded up to a
    // multiple of 4. With w 50 and h 10 the root is 22, 22 * 3 is 66, and b is 68: the box runs
    // from 286 to 354, evenly about 320.
    const int32_t b = (static_cast<int32_t>(std::sqrt(static_cast<double>(w) * h)) * 3 + 3) & ~3;
    Mgr().ShowNarration("Hark!", kWhite);
    EXPECT_EQ(Mgr().narrationBox, (KzRect{320 - b / 2, 8, 320 + b / 2, h + 12}));
    // Four times the root, so a caption is wider than a narration of the same text: w 50 and h 10
    // give 88, from 276 to 364.
    const int32_t c = (static_cast<int32_t>(std::sqrt(static_cast<double>(w) * h)) * 4 + 3) & ~3;
    Mgr().ShowCaption("Hark!", kWhite);
    EXPECT_EQ(Mgr().captionBox, (KzRect{320 - c / 2, 416 - h - 12, 320 + c / 2, 416 - 8}));
    // Message texts are data: a longer one is cut, never overrun.
    const std::string longText(3000, 'a');
    Mgr().ShowNarration(longText.c_str(), kWhite);
    // 1023 characters and the closing zero make 1024 bytes; the caption below keeps 255 and its
    // zero.
    EXPECT_EQ(std::string(Mgr().narrationText), std::string(1023, 'a'));
    Mgr().ShowCaption(longText.c_str(), kWhite);
    EXPECT_EQ(std::string(Mgr().captionText), std::string(255, 'a'));
    // No text: the narration goes, the caption stays.
    Mgr().ShowNarration(nullptr, kWhite);
    EXPECT_EQ(Mgr().narrationShown, 0);
    Mgr().ShowCaption(nullptr, kWhite);
    EXPECT_EQ(Mgr().captionShown, 1);
}

TEST_F(KzSpeechControlTest, CaptionsLastSixSecondsAndAPageOverTheViewDropsThemForGood) {
    Mgr().ShowCaption("Later.", kWhite);
    // 299 frames make 5980 ms, so the caption is still up; the next frame reaches 6000 and takes
    // it away.
    for (int i = 0; i < 299; ++i) {
        world.Frame(20);
    }
    EXPECT_EQ(Mgr().captionShown, 1);
    world.Frame(20);
    EXPECT_EQ(Mgr().captionShown, 0);
    Mgr().ShowCaption("Sooner.", kWhite);
    world.Frame(20);
    auto* page = new KzTestPage(&log);
    Mgr().ShowPage(page, 1);
    world.Frame(20);
    EXPECT_EQ(Mgr().captionShown, 0);
    Mgr().CloseTopPage();
    world.Frame(20);
    // The page clears the shown flag itself instead of just covering the caption, so closing the
    // page brings nothing back.
    EXPECT_EQ(Mgr().captionShown, 0);
}

TEST_F(KzSpeechControlTest, TheNarrationGoesWhileTheHeroWalksAfterFiveSeconds) {
    KzRoomHost room(250, 0, 0);
    Mgr().ShowNarration("Walk on.", kWhite);
    // A movement other than zero makes the hero count as walking, which this way of dropping the
    // narration needs.
    hero->motion.movement = 0.005;
    for (int i = 0; i < 250; ++i) {
        world.Frame(20);
    }
    EXPECT_EQ(Mgr().narrationShown, 1); // 5000 ms, not more
    // At 5020 ms the time is up and the hero walks, so speaking is the one thing that still holds
    // the narration.
    hero->speaking = 1;
    world.Frame(20);
    EXPECT_EQ(Mgr().narrationShown, 1); // not while the hero speaks
    hero->speaking = 0;
    world.Frame(20);
    EXPECT_EQ(Mgr().narrationShown, 0);
}

TEST_F(KzSpeechControlTest, StopSpeechEndsTheSoundThenTheTextScriptThenTheTalker) {
    EXPECT_EQ(Mgr().StopSpeech(1), 0);
    EXPECT_EQ(Mgr().OnKey(' '), 0); // the space key then goes nowhere
    // The engine's speech: its sound and its text script.
    struct Engine {
        Sound* sound = nullptr;
        KzScript* script = nullptr;
        KzUiLog* log = nullptr;
    } engine;
    engine.log = &log;
    // The slots hold the addresses of the two pointers, so the manager sees the sound and script
    // assigned later and can null the script pointer itself.
    Mgr().SetEngineSpeech(KzSpeechSlots{&engine.sound, &engine.script});
    engine.sound = Sound::SoundNamed("a0000000.001");
    engine.sound->Channel().keep = 1;
    engine.sound->Set(
        [](void* sound, KzCallbackArg owner) {
            // The callback owns the end of the sound: it deletes it and nulls the engine's
            // pointer, so the next StopSpeech passes on to the script.
            auto* e = reinterpret_cast<Engine*>(owner);
            e->log->Add("sound");
            delete static_cast<Sound*>(sound);
            e->sound = nullptr;
        },
        reinterpret_cast<KzCallbackArg>(&engine));
    engine.sound->Play();
    engine.script = new KzScript(1);
    engine.script->AddNoOp(kKzFromStart, 100000);
    engine.script->completion.Set(
        [](void*, KzCallbackArg l) { reinterpret_cast<KzUiLog*>(l)->Add("script"); },
        reinterpret_cast<KzCallbackArg>(&log));
    // No frame is run in this test, so each line in the log comes from a stop and not from speech
    // running out.
    engine.script->Start();
    KzMonster speaker(7, 3, "Speaker");
    SpeakingTalker(speaker);
    // The message being said, the first of a group in order.
    std::vector<uint8_t> file;
    int32_t number = 0;
    std::string error;
    ASSERT_TRUE(TvxCompileMessages(
        "@file 5\n1\t1\t1\t1\t-\t-\t0\t-\t-\tOne\n1\t1\t1\t2\t-\t-\t-\t-\t-\tTwo\n", file, number, error))
        << error;
    KzMessageTree tree(5, file.data(), file.size());
    // Two calls step the group through One to Two. The later result of 1 therefore shows that
    // StopSpeech set the group back to its start.
    tree.NextSequence(1, 1, 1, nullptr);
    tree.NextSequence(1, 1, 1, nullptr);
    KzMessage* said = tree.Find(1, 1, 1, 2);
    Mgr().SetUtterance(&tree, said);

    EXPECT_EQ(Mgr().StopSpeech(0), 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"sound"}));
    EXPECT_EQ(said->chainStopped, 1);
    EXPECT_EQ(tree.NextSequence(1, 1, 1, nullptr), 1); // the group starts again
    // Each call ends one source and returns 1; with nothing left to end, the result is 0.
    EXPECT_EQ(Mgr().StopSpeech(0), 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"sound", "script"}));
    EXPECT_EQ(engine.script, nullptr); // stopped for good: the engine forgets it
    EXPECT_EQ(said->interrupted, 0);
    // Unlike the two StopSpeech(0) calls before it, the key marks the message as interrupted.
    EXPECT_EQ(Mgr().OnKey(' '), 1); // the player's skip ends the talker's line
    EXPECT_EQ(log.lines, (std::vector<std::string>{"sound", "script", "talker"}));
    EXPECT_EQ(said->interrupted, 1);
    EXPECT_EQ(hero->speaking, 0);
    EXPECT_EQ(Mgr().StopSpeech(1), 0);
    // The tree and the engine slots are locals that the manager still points to, so both are
    // withdrawn before they go out of scope.
    Mgr().SetUtterance(nullptr, nullptr);
    Mgr().SetEngineSpeech(KzSpeechSlots{});
}

TEST_F(KzSpeechControlTest, AClickOnTheNarrationOrTheSpeakingPortraitSkipsTheLine) {
    KzMonster speaker(7, 3, "Speaker");
    KzTalker* talker = SpeakingTalker(speaker);
    const KzRect face = talker->portrait->GetRect();
    const KzPoint nose{face.left + 40, face.top + 45};
    EXPECT_EQ(Mgr().OnMouseDown(nose), 1);
    Mgr().OnMouseUp(nose);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"talker"}));
    // Skipping ends the line and not the talker, which can be given another at once.
    talker->Speak("s0000000.001");
    Mgr().ShowNarration("Listen.", kWhite);
    const KzRect box = Mgr().narrationBox;
    EXPECT_EQ(Mgr().OnMouseDown(KzPoint{box.left + 2, box.top + 2}), 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"talker", "talker"}));
    // Without speech skip nothing is cut.
    talker->Speak("s0000000.001");
    Mgr().speechSkip = 0;
    EXPECT_EQ(Mgr().OnMouseDown(KzPoint{box.left + 2, box.top + 2}), 0);
    EXPECT_EQ(talker->speaking, 1);
}

TEST_F(KzSpeechControlTest, PausingKeepsTheNarrationAndResumingShowsItAgainInWhite) {
    KzMonster speaker(7, 3, "Speaker");
    KzTalker* talker = SpeakingTalker(speaker);
    // Red, so that the white seen after resuming shows that the text is kept and the colour is
    // not.
    Mgr().ShowNarration("Paused words.", KzVector{1, 0, 0});
    world.game->OnKey(27); // Esc with no page: the speech pauses for the game menu
    EXPECT_EQ(talker->paused, 1);
    EXPECT_STREQ(Mgr().pendingNarration, "Paused words.");
    ASSERT_NE(dynamic_cast<KzGameMenuPage*>(Mgr().currentPage), nullptr);
    Mgr().CloseTopPage();
    // With the narration erased by hand, its later return can come from pendingNarration alone.
    Mgr().EraseNarration();
    // No frame runs between closing the menu and opening this page, so speech has no chance to
    // resume in the gap.
    Mgr().ShowPage(new KzTestPage(&log), 0);
    world.game->paused = 1;
    world.Frame(20);
    EXPECT_EQ(talker->paused, 1); // not while a page is open
    Mgr().CloseTopPage();
    world.Frame(20);
    EXPECT_EQ(world.game->paused, 0);
    EXPECT_EQ(talker->paused, 0);
    EXPECT_EQ(Mgr().narrationShown, 1);
    EXPECT_STREQ(Mgr().narrationText, "Paused words.");
    EXPECT_EQ(Mgr().narrationColour, kWhite);
    EXPECT_STREQ(Mgr().pendingNarration, "");
    // Pausing without a narration empties what would come back.
    Mgr().EraseNarration();
    Mgr().PauseSpeech();
    Mgr().ResumeSpeech();
    EXPECT_EQ(Mgr().narrationShown, 0);
}

TEST_F(KzSpeechControlTest, ClearTalkersKeepsAnEngagedCharactersPlaceUnlessAllAreCleared) {
    KzCombatant engaged(8, 3, "Guard");
    engaged.modelNumber = 500;
    engaged.engaged = 1;
    KzMonster other(9, 3, "Other");
    other.modelNumber = 500;
    auto* kept = new KzTalker(&engaged, 2);
    new KzTalker(&other, 0);
    // Argument 0 counts the left pair, places 0 and 1: the Guard in place 2 is left out, else this
    // would be 2.
    EXPECT_EQ(Mgr().CountTalkers(0), 1);
    EXPECT_EQ(Mgr().CountTalkers(1), 1); // places 1 to 3
    Mgr().ClearTalkers(0);
    EXPECT_EQ(Mgr().talkerPlaces[2], kept);
    EXPECT_EQ(Mgr().CountTalkers(0), 0);
    // This deletes the Guard's talker as well, so kept must not be used from here on; the
    // character's own pointer is nulled.
    Mgr().ClearTalkers(1);
    EXPECT_EQ(Mgr().CountTalkers(1), 0);
    EXPECT_EQ(engaged.talker, nullptr);
}

} // namespace
