// The inn's common room against what it cannot trust and across a save: a
// saved block and game-state words from a file, a stay saved in the middle,
// left and taken up again, and tvx5 itself headless in the room.
#include "tests/scenes/city/stage290/KzInnCommonRoomBench.h"

#include <climits>

namespace {

// Feeds the inn's common room what it has to put right by itself: out-of-range blocks and
// game-state words, a save made during the show, a second visit, and characters deleted while the
// room is up. A test fills scenario first, then enters or restores, steps frames or time, and
// checks the block, the flags and the people. The tests with a case table call TearDown() and
// SetUp() for each row, so that no row inherits another's room.
class KzStage290Faults : public KzInnCommonRoom {};

} // namespace

TEST_F(KzStage290Faults, ASavedBlockIsBroughtIntoRangeOnRestore) {
    struct iCase {
        const char* what;
        KzStage290State saved;
        int32_t event;
        int16_t sequence; // 0: today's
        int32_t flags;    // the four yes/no words as read back
    } const cases[] = {
        {"a visit event past the last", {99, 1234, 3, 7, 7, 7, 9, 9, 5}, 8, 3, 1},
        {"a negative visit event", {-4, -1, -9, 0, 0, 1, 0, 0, 0}, 8, 0, 0},
        {"a good block", {7, 60, 2, 1, 0, 1, 0, 0, 1}, 7, 2, -1},
    };
    for (const iCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Visited();
        scenario.state = BytesOf(c.saved);
        Restore();
        Frames(2);
        const KzStage290State block = Block();
        EXPECT_EQ(block.visitEvent, c.event);
        // A row with sequence 0 expects a value worked out afresh, 10 % 6 + 1 = 5. The first row's
        // 3 is in range and is kept, although the visit event beside it is replaced.
        const int16_t sequence = c.sequence != 0 ? c.sequence : static_cast<int16_t>(10 % 6 + 1);
        EXPECT_EQ(block.daySequence, sequence);
        // Event 7 keeps its saved 60. Otherwise the condition follows the sequence: the saved 1234
        // becomes 2 + 3 = 5 and the saved -1 becomes 2 + 5 = 7.
        EXPECT_EQ(block.mealCondition, c.event == 7 ? 60 : 2 + sequence);
        for (int32_t word :
             {block.danceAccepted, block.arrivalTalkStarted, block.greetingPending, block.freeMealTaken}) {
            EXPECT_TRUE(word == 0 || word == 1) << word;
        }
        EXPECT_EQ(block.reserved20, 0);
        EXPECT_EQ(block.reserved24, 0);
        // The innkeeper's talk runs on whatever was restored.
        if (KzCharacter* fiddock = Fiddock()) {
            PersonEvent(fiddock, kAct);
            Frames(2);
            EndTalks();
        }
    }
}

TEST_F(KzStage290Faults, TheInnsDayWordsAndRemarkCounterAreClamped) {
    struct iCase {
        const char* what;
        Words words;
        Words clamped;
    } const cases[] = {
        {"days far ahead", {INT_MAX, INT_MAX, INT_MAX, 200}, {10, 10, 10, 12}},
        {"days before the first", {INT_MIN, -5, -50, 12}, {0, 0, -1, 12}},
        {"days in range", {3, 4, 5, 7}, {3, 4, 5, 7}},
    };
    for (const iCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Visited();
        scenario.flags.push_back({230, true});
        scenario.timeOfDay = 70000;
        scenario.previousRoom = 230; // the show's rule adds five days to word 1216
        // INT_MAX plus five overflows a signed 32-bit word, so the clamp has to come before the
        // show's rule. The last row's 4 is expected back as 4, so the added days are not stored.
        // The lower bounds differ: -5 becomes 0 in word 1216, while -50 becomes -1 in word 1220.
        EnterWith(c.words);
        EXPECT_EQ(State().word1212, c.clamped.w1212);
        EXPECT_EQ(State().word1216, c.clamped.w1216);
        EXPECT_EQ(State().word1220, c.clamped.w1220);
        EXPECT_EQ(State().byte1492, c.clamped.remarks);
        EndTalks();
    }
}

TEST_F(KzStage290Faults, AStaySavedInTheMiddleOfTheShowIsTakenUpWithItsCast) {
    Visited();
    scenario.flags.push_back({230, true});
    scenario.timeOfDay = 70000;
    scenario.previousRoom = 230;
    EnterWith({});
    ASSERT_TRUE(Until([&] { return Talk() == "290 1 8 43"; }, 12000));
    EndTalks();
    // Taken after the talk is closed but before the save, so the later comparison covers the meal,
    // the day's sequence and the greeting as they stood in mid-show.
    const KzStage290State before = Block();
    ASSERT_EQ(before.visitEvent, 5);
    SaveAndLoad();
    Frames(2);
    Pass(1600);
    Frames(1);
    const KzStage290State after = Block();
    EXPECT_EQ(after.visitEvent, 5);
    EXPECT_EQ(after.mealCondition, before.mealCondition);
    EXPECT_EQ(after.daySequence, before.daySequence);
    EXPECT_EQ(after.greetingPending, before.greetingPending);
    EXPECT_NE(OfKind(38), nullptr) << "Venna";
    ASSERT_NE(OfKind(113), nullptr) << "Strutwell";
    EXPECT_EQ(OfKind(113)->particleContact, 0);
    for (int32_t song : {70058, 70059, 70060}) {
        EXPECT_FALSE(Played(song)) << "no music until the dance";
    }
}

TEST_F(KzStage290Faults, LeavingAndComingBackChoosesTheVisitAgain) {
    Enter();
    ASSERT_EQ(Block().visitEvent, 1);
    PersonEvent(Fiddock(), kAct);
    ASSERT_TRUE(FramesUntil([&] { return Talk() == "290 1 4 0"; }, 300));
    EndTalks();
    EXPECT_EQ(Block().greetingPending, 0);
    LeaveAndReturn(250);
    EXPECT_EQ(Block().visitEvent, 8) << "the first visit is over";
    EXPECT_EQ(Block().greetingPending, 1) << "a new visit greets again";
    EXPECT_TRUE(Flag(227));
}

TEST_F(KzStage290Faults, PeopleDeletedUnderTheRoomAreLeftAlone) {
    Visited();
    scenario.flags.push_back({322, true});
    EnterWith({});
    // The characters go without the room being asked. In the frames that follow, a pointer the
    // room still used would reach freed memory.
    delete Fiddock();
    delete OfKind(39);
    Frames(2);
    EXPECT_EQ(Event(kAct, 8), 1) << "no innkeeper, no meal";
    Room()->OnObjectEvent(game->hero, 0);
    Frames(2);
    // A new stay builds the cast again, so the innkeeper's loss lasts no longer than the visit.
    LeaveAndReturn(250);
    EXPECT_NE(Fiddock(), nullptr);
}

TEST_F(KzStage290Faults, Tvx5ClickingTheLampSaysItsLine) {
    Visited();
    Enter();
    Frames(1);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(12, x, y));
    EXPECT_TRUE(Tvx5ClickSays(290, x, y, 30, "say 295 12 4 0 1"));
}
