// The adventurers' guild hall (room 380) on the room bench: the scene each
// game state chooses and its cast, the speeches and their flags, the items
// for the guild master, the topics, the hour of rest, the exercise, a saved
// block from outside, leaving by the door and tvx5 itself clicking the bench.
#include "tests/scenes/city/KzCityRoomBench.h"
#include "tests/scenes/city/common/KzTalkPages.h"

#include "game/world/KzRoomHost.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/world/KzHeroStats.h"
#include "scenes/city/stage380/KzStage380Room.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Event types handed to Event, PersonEvent and HandleEvent as plain numbers. They have to agree
// with the types the room answers to, since the result expected in each test belongs to that kind
// of event.
constexpr int32_t kLook = 9;
constexpr int32_t kAct = 13;
constexpr int32_t kUseItem = 14;

// Fixture for room 380. A test changes scenario first, then calls Enter or Restore, which build
// the room from it, and then lets time run with Frames, Pass or Until before looking at people,
// flags, pages and the trace. A change to scenario after that point would come too late for the
// room already built.
class KzStage380 : public KzCityRoomBench {
protected:
    // The table tests also call this by hand after TearDown, so that each row gets a new bench.
    // The framework's own SetUp is then undone by the first row's TearDown, and its final TearDown
    // closes the bench of the last row.
    void SetUp() override {
        KzCityRoomBench::SetUp();
        scenario.room = {380, 0, 0};
        scenario.day = 10;
    }
    // Returns a copy of the room's state at the moment of the call, so call it again after frames
    // have run instead of keeping the old copy.
    KzStage380State Block() const { return BlockAs<KzStage380State>(); }
    // Finds the first person in the room with this model number, or null when there is none. The
    // tests use the null both as a failed lookup and as proof that a person is not part of the
    // cast.
    KzCharacter* OfKind(int32_t kind) const {
        for (KzCharacter* person : People()) {
            if (person->modelNumber == kind) {
                return person;
            }
        }
        return nullptr;
    }
    bool SaidKey(const std::string& key) const {
        const std::vector<std::string> said = Said();
        return std::find(said.begin(), said.end(), key) != said.end();
    }
    // Polls the condition in steps of 100 ms of bench time. It is tested before any time passes,
    // so one that already holds costs nothing, and once more after the last step. With 3000 ms
    // that makes 30 passes and up to 31 tests; with 0 ms there is a single test. Callers that
    // ignore the result just give the room time to settle.
    bool Until(const std::function<bool()>& done, int32_t ms) {
        for (int32_t t = 0; t < ms; t += 100) {
            if (done()) {
                return true;
            }
            Pass(100);
        }
        return done();
    }
};

} // namespace

TEST_F(KzStage380, EachGameStateChoosesItsSceneAndCast) {
    struct iCase {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        bool network;
        // The flags are set before the room is entered. Scene and cast are separate numbers:
        // scenes 1, 4, 11, 12 and 13 share cast 1, scenes 2 and 7 share cast 2, and scene 3 has
        // cast 3.
        int32_t scene, cast;
    } const cases[] = {
        {"the first visit", {}, false, 1, 1},
        {"a network game", {}, true, 13, 1},
        {"after the first", {{202, true}}, false, 2, 2},
        {"the second scene done", {{202, true}, {205, true}}, false, 3, 3},
        {"the fourth", {{202, true}, {394, true}}, false, 4, 1},
        {"the seventh", {{202, true}, {407, true}}, false, 7, 2},
        {"the eleventh", {{202, true}, {401, true}, {203, true}}, false, 11, 1},
        {"all played", {{202, true}, {205, true}, {206, true}}, false, 12, 1},
    };
    for (const iCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // This has to come after SetUp, which starts the scenario anew, and before Enter, which
        // chooses the scene from it.
        scenario.flags = c.flags;
        scenario.network = c.network;
        Enter();
        Frames(2);
        EXPECT_EQ(Block().scene, c.scene);
        EXPECT_EQ(Block().cast, c.cast);
        EXPECT_NE(OfKind(58), nullptr) << "the guild master is always there";
        // Model 20 belongs to cast 2 and model 25 to cast 3. With flags 202 and 205 the cast is 3,
        // so model 25 must be found and model 20 must not; under cast 1 both lookups give null.
        EXPECT_EQ(OfKind(20) != nullptr, c.cast == 2);
        EXPECT_EQ(OfKind(25) != nullptr, c.cast == 3);
    }
}

TEST_F(KzStage380, TheScenesSpeechPlaysOnceAndSetsItsFlag) {
    Enter();
    Frames(2);
    KzCharacter* master = OfKind(58);
    ASSERT_NE(master, nullptr);
    // Take empties the trace, so the keys looked for below come from this click and not from the
    // arrival.
    trace.Take();
    EXPECT_EQ(PersonEvent(master, kAct), 0);
    // The flag is expected at once, with no frame run in between, while the speech and the page of
    // topics take time and are therefore waited for.
    EXPECT_TRUE(Flag(202));
    EXPECT_TRUE(Until([&] { return SaidKey("380 1 8 1 1"); }, 3000)) << "the greeting";
    EXPECT_TRUE(Until([&] { return KzOpenTalk(Pages()) == "380 1 8 99"; }, 3000));
    KzEndTalks(Pages());
    // The hero has to be free again before the second click, and the trace is emptied afterwards;
    // otherwise the first greeting would still be found and the check for its absence would fail.
    Until([&] { return game->hero->busy == 0; }, 2000);
    trace.Take();
    PersonEvent(master, kAct);
    Frames(2);
    EXPECT_FALSE(SaidKey("380 1 8 1 1")) << "the greeting once a visit";
    KzEndTalks(Pages());
    EXPECT_EQ(PersonEvent(master, kLook, 1), 0);
}

TEST_F(KzStage380, TheHallsHotSpotsAnswerAsTheTableSays) {
    struct iCase {
        const char* what;
        int32_t type, noun, result;
        // An empty talk means that no page may be open. The bench shows why result and talk are
        // both needed: it returns 0 as the board does, yet opens no page, while the banner and the
        // look return 1.
        std::string talk;
    } const cases[] = {
        {"the notice board", kAct, 19, 0, "385 19 4 0"},
        {"the trophies", kAct, 24, 0, "385 24 4 0"},
        {"the bench", kAct, 10, 0, ""},
        {"the banner", kAct, 5, 1, ""},
        {"a look", kLook, 19, 1, ""},
    };
    for (const iCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Enter();
        Frames(2);
        EXPECT_EQ(Event(c.type, c.noun), c.result);
        EXPECT_EQ(KzOpenTalk(Pages()), c.talk);
        KzEndTalks(Pages());
    }
    // Runs in the hall of the last row, which is still entered. An event pointer of null must be
    // answered with 1 and not be read.
    EXPECT_EQ(Room()->HandleEvent(kAct, nullptr), 1);
}

TEST_F(KzStage380, AnHourOfRestOnTheBench) {
    // The time of day is counted in seconds: 10 * 3600 = 36000 is ten o'clock, so an hour of rest
    // must end with the clock at eleven.
    scenario.timeOfDay = 10 * 3600.0;
    Enter();
    Frames(2);
    Event(kAct, 10);
    EXPECT_TRUE(Until([&] { return game->hero->busy == 0; }, 8000));
    int32_t day = 0, hour = 0, minute = 0, second = 0;
    services->GetTime(&day, &hour, &minute, &second);
    // Just the hour is compared, because the minutes and seconds may have moved on while the bench
    // ran.
    EXPECT_EQ(hour, 11);
}

TEST_F(KzStage380, TheGuildMasterTakesHisTwoItems) {
    // Verb 47 is the same for each item here, so what differs between the calls is the item the
    // hero carries. Each of the two is taken from him and has its own speech, 9 for 101162 and 18
    // for 101199.
    for (int32_t item : {101162, 101199}) {
        SCOPED_TRACE(item);
        TearDown();
        SetUp();
        Enter();
        Frames(2);
        Carry(item, 1);
        EXPECT_EQ(PersonEvent(OfKind(58), kUseItem, 47), 0);
        EXPECT_EQ(Count(item), 0);
        EXPECT_TRUE(Until([&] { return SaidKey(item == 101162 ? "380 1 9 0 1" : "380 1 18 0 1"); }, 3000));
    }
    // Uses the bench of the last row, where 101199 has already been handed over, so 101150 is the
    // item left to judge by.
    Carry(101150, 1);
    EXPECT_EQ(PersonEvent(OfKind(58), kUseItem, 47), 1) << "another item is not his";
}

TEST_F(KzStage380, TheExerciseTrainsUntilAKeyAndGivesTheLockBack) {
    Enter();
    Frames(2);
    // The permit is a counter, so the test remembers its value and expects one less during the
    // training and the same value afterwards, whatever the bench starts with.
    const int32_t permit = services->savePermit;
    EXPECT_EQ(Event(kAct, 17), 0);
    EXPECT_TRUE(Until([&] { return services->savePermit == permit - 1; }, 3000)) << "locked while training";
    EXPECT_EQ(Event(kAct, 17), 1) << "once";
    Pass(100);
    ASSERT_NE(game->hero->keyboardHook, nullptr);
    char keys[23] = {};
    // One key down is enough. The hook's answer of 1 reports the key as used, and the exercise
    // then winds down over time, which is why the permit and the hero's controls are waited for.
    keys[0] = 1;
    EXPECT_EQ(game->hero->keyboardHook(keys), 1);
    EXPECT_TRUE(Until([&] { return services->savePermit == permit && game->hero->busy == 0; }, 6000));
    EXPECT_EQ(game->hero->keyboardHook, nullptr);
    // Started again and ended by leaving: nothing stays held.
    Event(kAct, 17);
    // Leaving proves something only once the exercise has taken its permit, so the test waits for
    // the counter to drop before it goes.
    Until([&] { return services->savePermit == permit - 1; }, 3000);
    LeaveAndReturn(250);
    EXPECT_EQ(services->savePermit, permit);
    EXPECT_EQ(game->hero->hold, 0);
}

// The hall's two pictures lie at the head of the view's list, so that the
// view's own graphics draw over them; a restore puts them there again.
TEST_F(KzStage380, TheHallsPicturesLieAtTheHeadOfTheView) {
    // The two passes share one bench and depend on their order: the second saves and loads the
    // hall which the first has entered, so there is no TearDown between them.
    for (bool restored : {false, true}) {
        SCOPED_TRACE(restored ? "restored" : "entered");
        if (restored) {
            SaveAndLoad();
        } else {
            Enter();
        }
        Frames(2);
        auto* hall = static_cast<KzStage380Room*>(Room());
        KzRoomView* view = game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
        ASSERT_NE(view, nullptr);
        ASSERT_NE(hall->door, nullptr);
        ASSERT_NE(hall->exercisePicture, nullptr);
        // The door is compared as the list node it derives from. It must come first and the
        // exercise picture directly after it, so both the place and the order of the two are
        // fixed.
        EXPECT_EQ(view->graphics.First(), static_cast<KzListNode*>(hall->door));
        EXPECT_EQ(hall->door->Next(), static_cast<KzListNode*>(hall->exercisePicture));
    }
}

// The trophies' topics: the medal's story, and the medal itself once.
TEST_F(KzStage380, TheTrophiesGiveTheMedalOnce) {
    struct iTrophyCase {
        const char* what;
        bool medal; // flag 644 before
        // The topic chosen: 8 asks for the story and 9 for the medal. Together with flag 644 it
        // gives the four rows.
        int32_t condition;
        const char* said;
        bool pageLeft;
    };
    const iTrophyCase cases[] = {
        {"the story, no medal yet", false, 8, "385 24 8 6 1", true},
        {"the story, the medal won", true, 8, "385 24 8 7 1", true},
        {"the medal given", false, 9, "385 24 8 9 1", false},
        {"the medal asked for again", true, 9, "385 24 0 7 1", true},
    };
    for (const iTrophyCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The flag is written even when it is false, so each row states its own start.
        scenario.flags = {{644, c.medal}};
        Enter();
        Frames(2);
        ASSERT_EQ(Event(kAct, 24), 0);
        ASSERT_EQ(KzOpenTalk(Pages()), "385 24 4 0");
        EXPECT_EQ(TalkReply(kKzTalkChosen, 24, 4, c.condition, 0), 0);
        EXPECT_TRUE(Until([&] { return SaidKey(c.said); }, 4000)) << ::testing::PrintToString(Said());
        // The flag ends up set if it was set before or if the medal was asked for. Asking for the
        // story with the flag unset must leave it unset.
        EXPECT_EQ(Flag(644), c.medal || c.condition == 9);
        // Of the four answers, the giving of the medal alone closes the page; the others leave the
        // topics open.
        EXPECT_EQ(!KzOpenTalk(Pages()).empty(), c.pageLeft);
        EXPECT_TRUE(Until([&] { return game->hero->busy == 0; }, 4000)) << "input released";
        KzEndTalks(Pages());
    }
}

// The notice board's topics play the hall music after their line, and it
// fades when the board's page closes; the fourth is only for a hero of
// skills 12 and 13.
TEST_F(KzStage380, TheNoticeBoardPlaysTheHallMusic) {
    Enter();
    Frames(2);
    ASSERT_EQ(Event(kAct, 19), 0);
    ASSERT_EQ(KzOpenTalk(Pages()), "385 19 4 0");
    // Skill 12 at zero is enough to hide the fourth topic. Both skills are then raised on the same
    // open page, so the offer is judged anew at each reply and not just when the page opens.
    game->hero->stats.value[12] = 0;
    EXPECT_EQ(TalkReply(kKzTalkOffer, 19, 4, 4, 0), 0) << "hidden";
    game->hero->stats.value[12] = 1;
    game->hero->stats.value[13] = 1;
    EXPECT_EQ(TalkReply(kKzTalkOffer, 19, 4, 4, 0), 1);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 19, 4, 1, 0), 0);
    auto* hall = static_cast<KzStage380Room*>(Room());
    EXPECT_TRUE(Until([&] { return hall->musicPlaying != 0; }, 5000)) << ::testing::PrintToString(Said());
    EXPECT_TRUE(SaidKey("385 19 8 1 1"));
    const std::vector<int32_t> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 60422), sounds.end());
    KzEndTalks(Pages());
    // The music fades over time, so its end is waited for, and the sound pointer must be cleared
    // along with the playing mark.
    EXPECT_TRUE(Until([&] { return hall->musicPlaying == 0 && hall->music == nullptr; }, 5000));
}

// Champion 4 gives a hero of skills 12 and 13 his lesson once; after it
// he plays the scene's speech, whose topic awards flag 31.
TEST_F(KzStage380, ChampionFoursLessonThenTheScenesTopicAward) {
    // Flag 202 alone gives scene 2 with cast 2, the cast that brings model 20 into the hall.
    scenario.flags = {{202, true}};
    Enter();
    Frames(2);
    ASSERT_EQ(Block().scene, 2);
    KzCharacter* champion = OfKind(20);
    ASSERT_NE(champion, nullptr);
    game->hero->stats.value[12] = 1;
    game->hero->stats.value[13] = 1;
    EXPECT_EQ(PersonEvent(champion, kAct), 0);
    ASSERT_EQ(KzOpenTalk(Pages()), "380 5 4 0");
    EXPECT_EQ(TalkReply(kKzTalkChosen, 5, 38, 0, 0), 0);
    EXPECT_TRUE(Flag(532));
    EXPECT_TRUE(Until([&] { return SaidKey("380 5 8 119 1"); }, 4000)) << ::testing::PrintToString(Said());
    // Both conditions matter before the second click: the hero must be free and the lesson's page
    // gone, or the click could meet the end of the lesson instead of starting the scene's speech.
    EXPECT_TRUE(Until([&] { return game->hero->busy == 0 && KzOpenTalk(Pages()).empty(); }, 4000));
    EXPECT_EQ(PersonEvent(champion, kAct), 0);
    ASSERT_TRUE(Until([&] { return KzOpenTalk(Pages()) == "380 5 8 100"; }, 4000)) << KzOpenTalk(Pages());
    // Checked just before the reply, so that the reply itself is shown to be what sets the flag.
    EXPECT_FALSE(Flag(31));
    EXPECT_EQ(TalkReply(kKzTalkChosen, 5, 29, 16, 0), 1);
    EXPECT_TRUE(Flag(31));
    KzEndTalks(Pages());
}

// The exercise's two paces: a double click trains at 500 ms ticks on the
// fast loops, a single click at 1000 ms on the slow ones.
TEST_F(KzStage380, ADoubleClickGivesTheFastExercise) {
    struct iPaceCase {
        int32_t doubleClick;
        int32_t interval;
        int32_t loopB;
    };
    for (const iPaceCase& c : {iPaceCase{1, 500, 70179}, iPaceCase{0, 1000, 70178}}) {
        SCOPED_TRACE(c.doubleClick);
        TearDown();
        SetUp();
        Enter();
        Frames(2);
        // Set after the room is entered and before the click, since the click reads it to choose
        // the pace. It lies in a global object and not in the scenario, so the end of the loop
        // puts it back to 0.
        gKzInterfaceMgr->doubleClick = c.doubleClick;
        EXPECT_EQ(Event(kAct, 17), 0);
        Pass(1000);
        auto* hall = static_cast<KzStage380Room*>(Room());
        EXPECT_EQ(hall->tickInterval, c.interval);
        const std::vector<int32_t> sounds = Sounds();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), c.loopB), sounds.end())
            << ::testing::PrintToString(sounds);
        gKzInterfaceMgr->doubleClick = 0;
    }
}

TEST_F(KzStage380, ASavedSceneOutsideTheTableIsTheQuietOne) {
    struct iCase {
        KzStage380State saved;
        // Scenes 99 and -1 both fall back to scene 12 with cast 1. The last row keeps its valid
        // scene 2 but has its saved cast of 1 corrected to 2, so the saved cast is not relied on
        // even when the scene is good.
        int32_t scene, cast;
    } const cases[] = {{{99, 3, 0}, 12, 1}, {{-1, 9, 0}, 12, 1}, {{2, 1, 0}, 2, 2}};
    for (const iCase& c : cases) {
        SCOPED_TRACE(c.saved.scene);
        TearDown();
        SetUp();
        scenario.state = BytesOf(c.saved);
        Restore();
        Frames(2);
        EXPECT_EQ(Block().scene, c.scene);
        EXPECT_EQ(Block().cast, c.cast) << "the cast follows the scene";
        EXPECT_EQ(Block().restored, 1);
    }
}

TEST_F(KzStage380, TheDoorwayLeadsToTheLowTown) {
    Enter();
    Frames(2);
    Room()->OnObjectEvent(game->hero, 2300);
    EXPECT_TRUE(Until([&] { return PendingRoomChange() == KzRoomTarget{230, 0, 23}; }, 5000));
    // The change of room is still pending here. It is cancelled so that the save and load which
    // follow take place in the hall.
    game->roomChangePending = 0;
    SaveAndLoad();
    Frames(2);
    EXPECT_EQ(Block().restored, 1);
}

TEST_F(KzStage380, Tvx5ClickingAHotSpotOfTheHallSaysItsLine) {
    Enter();
    Frames(10);
    // The first of the hall's plain hot spots the view shows at the start.
    int32_t x = 0;
    int32_t y = 0;
    int32_t noun = 0;
    // The test of noun comes first, so once a spot is found SpotPoint is not called again and x
    // and y keep that spot's point. If none of the four is in view, noun stays 0 and the test
    // stops below.
    for (int32_t spot : {1, 26, 2, 25}) {
        if (noun == 0 && SpotPoint(spot, x, y)) {
            noun = spot;
        }
    }
    ASSERT_NE(noun, 0);
    EXPECT_TRUE(Tvx5ClickSays(380, x, y, 60, "say 385 " + std::to_string(noun) + " 4 0 1"));
}
