// The inn's common room on arrival: the visit event each game state
// chooses, who is there, the paint, the music and the walk in from the
// street or down the stairs with the sheet when it is ready.
#include "tests/scenes/city/stage290/KzInnCommonRoomBench.h"

namespace {

// Each test fills the scenario first and then enters the room, because EnterWith builds the new
// game from the scenario just before it requests the room change. After that the tests step frames
// and read back three things: the saved block, the people present and the trace of sounds and
// spoken lines. The table test checks the state shortly after arrival, while the others follow one
// arrival script through its steps in order.
class KzStage290Entry : public KzInnCommonRoom {};

// Rows are filled by position. Since event and kinds follow the fields with defaults, each row has
// to spell out everything before them, and a field inserted in the middle would shift the values
// of all rows. A previousRoom of -1 stands for no room to come from.
struct iEntryCase {
    const char* what;
    std::vector<std::pair<int32_t, bool>> flags;
    double time = 43200;
    int32_t previousRoom = -1;
    bool network = false;
    int32_t word1212 = 0, word1216 = 0, word1220 = -1;
    int32_t event;
    std::vector<int32_t> kinds; // of the people present
    int32_t music;              // 0: none within 2 s
    int32_t flagSet = 0;        // by the choice (0: none looked for)
    bool painted = false;
};

} // namespace

TEST_F(KzStage290Entry, EachGameStateChoosesItsVisitEventAndCast) {
    // Some rows are near twins that isolate one condition. With flags 227 and 230 at 70000 seconds
    // (19:26:40), word1216 at 5 gives event 5, while 6 gives event 8. With flag 322 on day 10,
    // word1216 at 3 gives event 4, while 10, the same day, gives event 8. The row for event 4
    // starts without flag 230 but expects both the flag and the painted room, so the choice has to
    // set it during the entry itself.
    const iEntryCase cases[] = {
        {"the first visit", {}, 43200, -1, false, 0, 0, -1, 1, {52}, 70060, 227},
        {"after midnight the innkeeper sleeps", {{227, true}}, 3600, -1, false, 0, 0, -1, 8, {}, 70060},
        {"a first network visit", {}, 43200, -1, true, 0, 0, -1, 9, {52}, 70060, 291},
        {"a later network visit", {{291, true}}, 43200, -1, true, 0, 0, -1, 10, {52}, 70060},
        {"the sheet is sewn", {{227, true}}, 43200, -1, false, 0, 0, 4, 8, {52}, 70060},
        {"the deed was given", {{227, true}, {628, true}}, 43200, -1, false, 0, 0, -1, 7, {52}, 70060},
        {"the fifth rite has begun", {{227, true}, {382, true}}, 43200, -1, false, 0, 0, -1, 6, {52}, 70060},
        {"the evening show",
         {{227, true}, {230, true}},
         70000,
         230,
         false,
         0,
         5,
         -1,
         5,
         {52, 113, 38},
         0,
         231,
         true},
        {"no show the day after the painting",
         {{227, true}, {230, true}},
         70000,
         230,
         false,
         0,
         6,
         -1,
         8,
         {52},
         70060,
         0,
         true},
        {"the picture was shown", {{227, true}, {455, true}}, 43200, -1, false, 0, 0, -1, 2, {52}, 70060},
        {"the painting is agreed",
         {{227, true}, {322, true}},
         43200,
         -1,
         false,
         0,
         3,
         -1,
         4,
         {52, 39},
         0,
         230,
         true},
        {"not on the day it was agreed",
         {{227, true}, {322, true}},
         43200,
         -1,
         false,
         0,
         10,
         -1,
         8,
         {52},
         70060},
        {"the recipe was given", {{227, true}, {176, true}}, 43200, -1, false, 4, 0, -1, 3, {52}, 70060},
        {"an evening with Venna singing",
         {{227, true}, {231, true}},
         70000,
         -1,
         false,
         0,
         0,
         -1,
         8,
         {52, 38},
         70058},
        {"an ordinary day", {{227, true}}, 43200, -1, false, 0, 0, -1, 8, {52}, 70060},
    };
    for (const iEntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture has already been set up once for the test, so each row tears that down and
        // builds a new one. The scenario has to be filled after SetUp, which puts the room, day
        // and time back to their defaults.
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        scenario.timeOfDay = c.time;
        scenario.previousRoom = c.previousRoom;
        scenario.network = c.network;
        EnterWith({c.word1212, c.word1216, c.word1220});
        Frames(2);
        Pass(1600); // the music starts 1.5 s after the entry
        Frames(1);
        const KzStage290State block = Block();
        EXPECT_EQ(block.visitEvent, c.event);
        EXPECT_EQ(block.greetingPending, 1);
        // SetUp fixes the day at 10, so this is 10 % 6 + 1 = 5. The sequence runs from 1 to 6.
        EXPECT_EQ(block.daySequence, 10 % 6 + 1);
        // With a sequence of 5 the condition is 3 + 5 - 1 = 7. Event 7 has its own condition, 60,
        // whatever the day.
        EXPECT_EQ(block.mealCondition, c.event == 7 ? 60 : 3 + block.daySequence - 1);
        std::vector<int32_t> kinds;
        for (KzCharacter* person : People()) {
            kinds.push_back(person->modelNumber);
        }
        // Both lists are sorted because the order of People() doesn't matter here. A person too
        // many, or the same kind twice, still fails the comparison.
        std::sort(kinds.begin(), kinds.end());
        std::vector<int32_t> expected = c.kinds;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(kinds, expected);
        if (c.music != 0) {
            EXPECT_TRUE(Played(c.music));
        }
        // The song that doesn't belong to the row must stay silent. A row with music 0 matches
        // neither number, so both are checked.
        for (int32_t song : {70058, 70060}) {
            if (song != c.music) {
                EXPECT_FALSE(Played(song)) << song;
            }
        }
        if (c.flagSet != 0) {
            EXPECT_TRUE(Flag(c.flagSet));
        }
        // Emptying the trace leaves only the answer to the look below, not what was said on
        // arrival.
        trace.Take();
        EXPECT_EQ(Event(kLook, 0, 1), 0);
        Frames(1);
        EXPECT_TRUE(SaidKey(c.painted ? "295 0 1 9 1" : "295 0 1 0 1")) << "the paint";
        // Kind 113 is expected in the evening show row alone; elsewhere OfKind returns null and
        // the check is passed over.
        if (KzCharacter* strutwell = OfKind(113)) {
            EXPECT_EQ(strutwell->particleContact, 0);
        }
    }
}

TEST_F(KzStage290Entry, ComingInFromTheStreetTheDoorShutsBehindTheHero) {
    Visited();
    scenario.previousRoom = 230;
    Enter();
    // The waits follow the script's order: first the sound of the door, then the walk. The hero
    // must be free again on the very frame in which he passes -2.9, as no frames run between the
    // two checks.
    EXPECT_TRUE(FramesUntil([&] { return Played(60328); }, 400)) << "the door shuts";
    // The hero walks on to the foot of the room (entry point 17).
    EXPECT_TRUE(FramesUntil([&] { return game->hero->position.y < -2.9; }, 400));
    EXPECT_EQ(game->hero->busy, 0);
    EXPECT_EQ(Said(), Keys{});
}

// Both ways in, the street (230) and the stairs (300), must lead to the same hand-over. The steps
// are tied to each other: first line, sheet, flags 188 and 696, second line, hero released.
TEST_F(KzStage290Entry, TheSheetIsHandedOverBetweenTheTwoHalvesOfHerLine) {
    for (int32_t from : {230, 300}) {
        SCOPED_TRACE(from);
        TearDown();
        SetUp();
        Visited();
        scenario.previousRoom = from;
        EnterWith({0, 0, 6});
        ASSERT_EQ(Block().visitEvent, 8);
        ASSERT_TRUE(FramesUntil([&] { return SaidKey("290 1 8 65 1"); }, 600));
        // Checked on the frame in which the first line is seen, with no frames between, so a sheet
        // given together with the line would fail.
        EXPECT_EQ(Count(101204), 0) << "not before the first half";
        ASSERT_TRUE(FramesUntil([&] { return Count(101204) == 1; }, 600));
        EXPECT_TRUE(Flag(188));
        EXPECT_TRUE(Flag(696));
        EXPECT_TRUE(FramesUntil([&] { return SaidKey("290 1 8 65 2"); }, 600));
        EXPECT_TRUE(FramesUntil([&] { return game->hero->busy == 0; }, 400));
    }
    // Once given, the next arrival has no sheet for him.
    LeaveAndReturn(250);
    // This runs on the game of the last pass, the one from the stairs. The frames give a second
    // hand-over time to begin, and the count would then be 2.
    Frames(300);
    EXPECT_EQ(Count(101204), 1);
}

TEST_F(KzStage290Entry, TheEveningShowOpensItsTalkOnArrival) {
    Visited();
    scenario.flags.push_back({230, true});
    scenario.timeOfDay = 70000;
    scenario.previousRoom = 230;
    Enter();
    ASSERT_EQ(Block().visitEvent, 5);
    // The line is waited for before the page, so the talk must both speak and stay open as a
    // conversation.
    EXPECT_TRUE(FramesUntil([&] { return SaidKey("290 1 8 43 1"); }, 600));
    EXPECT_TRUE(FramesUntil([&] { return Talk() == "290 1 8 43"; }, 600));
    EXPECT_EQ(Block().arrivalTalkStarted, 1);
    EndTalks();
}

TEST_F(KzStage290Entry, DownTheStairsTheHeroTurnsRoundAndWalksIn) {
    Visited();
    scenario.previousRoom = 300;
    Enter();
    // The arrival from upstairs ends with the same door sound as the one from the street. Only
    // after it is the hero's release waited for, so being idle before the script starts can't pass
    // for its end.
    EXPECT_TRUE(FramesUntil([&] { return Played(60328); }, 600));
    EXPECT_TRUE(FramesUntil([&] { return game->hero->busy == 0; }, 200));
}
