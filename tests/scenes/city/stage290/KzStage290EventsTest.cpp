// The inn's common room answering the hero: the hot spots, the key of the
// first visit, the stairs, the meal at the table stepped on the manual clock,
// and the way out to the street.
#include "tests/scenes/city/stage290/KzInnCommonRoomBench.h"

namespace {

// Events go straight into the room's handler, and the scripts they start are then stepped by
// frames until a line, a sound, an item or a flag shows how far they have come. The trace is
// emptied between phases so that a later check can't be met by an earlier line. Short scripts are
// followed with FramesUntil, and the long meal with Until, whose steps are 100 ms.
class KzStage290Events : public KzInnCommonRoom {};

// The result alone doesn't tell the rows apart: 1 comes back from a door that opens a page as well
// as from the hearth, where nothing is said or opened. That is why said and talk are compared in
// every row, with empty values meaning that nothing may happen.
struct iEventCase {
    const char* what;
    int32_t type;
    int32_t noun;
    int32_t verb;
    int32_t result;
    std::vector<std::string> said = {};
    int32_t entryPoint = -1;
    std::string talk = ""; // the page opened
    bool key = false;      // the hero carries the key
    std::vector<std::pair<int32_t, bool>> flags = {};
};

} // namespace

TEST_F(KzStage290Events, EachHotSpotAnswersAsTheTableSays) {
    const iEventCase cases[] = {
        {"going for the street door", kQueryAct, 3, 4, 1, {}, 0},
        {"going for the table", kQueryAct, 8, 4, 1, {}, 23},
        {"going for the bench", kQueryAct, 19, 4, 1, {}, 23},
        {"going for a guest room", kQueryAct, 5, 4, 1, {}, -1},
        {"a look round the room", kLook, 0, 1, 0, {"295 0 1 0 1"}},
        {"a look round the painted room", kLook, 0, 1, 0, {"295 0 1 9 1"}, -1, "", false, {{230, true}}},
        {"a look at the stairs door once slept upstairs",
         kLook,
         11,
         1,
         0,
         {"295 11 1 11 1"},
         -1,
         "",
         false,
         {{68, true}}},
        {"a look at the stairs door before", kLook, 11, 1, 1},
        {"the stairs door", kAct, 11, 4, 1, {}, -1, "295 11 4 0"},
        {"a guest room's door", kAct, 5, 4, 1, {}, -1, "295 5 4 0"},
        {"the other guest room's door", kAct, 10, 4, 1, {}, -1, "295 10 4 0"},
        {"the key on a guest room's door", kUseItem, 5, 132, 0, {"295 5 132 8 1"}},
        {"the key on the stairs door without the key", kUseItem, 11, 132, 0, {"295 11 4 6 1"}},
        {"the hearth", kAct, 1, 4, 1},
        {"an item on the hearth", kUseItem, 1, 47, 1},
    };
    for (const iEventCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Without flag 227 this would be the first visit, in which the street door answers with
        // the hand-over of the key instead.
        Visited();
        for (const auto& flag : c.flags) {
            scenario.flags.push_back(flag);
        }
        Enter();
        Frames(2);
        trace.Take();
        // A new event for each row, so an entry point written by one answer can't carry over into
        // the next. Rows that expect -1 require the handler to leave no entry point behind.
        KzRoomEvent event;
        EXPECT_EQ(Event(c.type, c.noun, c.verb, &event), c.result);
        Frames(2);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(event.entryPoint, c.entryPoint);
        if (c.noun == 3 && c.type == kQueryAct) {
            EXPECT_EQ(event.turnAround, 1);
        }
        EXPECT_EQ(Talk(), c.talk);
        EndTalks();
    }
    // A null event must be survived and answered with 1.
    EXPECT_EQ(Room()->HandleEvent(kAct, nullptr), 1);
}

TEST_F(KzStage290Events, TheStairsDoorIsOutOfReachFromAfar) {
    Visited();
    Enter();
    KzRoomEvent event;
    event.noun = 11;
    event.distance = 3.5;
    // Reach is refused at 3.5 and granted at 2.0. The limit lies somewhere between, and the test
    // doesn't pin it down.
    EXPECT_EQ(Room()->HandleEvent(kQueryReach, &event), 0);
    event.distance = 2.0;
    EXPECT_EQ(Room()->HandleEvent(kQueryReach, &event), 1);
}

TEST_F(KzStage290Events, OnTheFirstVisitTheInnkeeperHandsOverTheKeyAtTheDoor) {
    Enter();
    ASSERT_EQ(Block().visitEvent, 1);
    // The answer is 0 both now and after the key is given, so what tells the two apart is what
    // follows: here the call back, later the room change.
    EXPECT_EQ(Event(kAct, 3), 0);
    Frames(1);
    EXPECT_TRUE(SaidKey("290 1 8 24 1")) << "at once";
    Frames(120); // the hero turns to her, then 2.5 s before he walks
    // The key must not arrive with the spoken line; it comes only after the hero has walked over.
    EXPECT_EQ(Count(kKey), 0);
    EXPECT_TRUE(FramesUntil([&] { return Count(kKey) == 1; }, 600));
    EXPECT_TRUE(Played(60214));
    EXPECT_EQ(game->hero->busy, 0);
    // With the key the door leads out; the street has no module here.
    trace.Take();
    // The same act on the same door as before. Carrying the key is what turns it from a hand-over
    // into the way out.
    EXPECT_EQ(Event(kAct, 3), 0);
    // LeavesFor drops the request once it has been seen, so the street is never entered.
    EXPECT_TRUE(LeavesFor({230, 0, 25}, 600));
    EXPECT_TRUE(Played(60327)) << "the door opened";
}

TEST_F(KzStage290Events, TheDoorTriggerCallsTheHeroBackOnceWhileTheKeyIsComing) {
    Enter();
    // The trigger is called directly, twice with no frame between, as if the hero had touched it
    // again before the script could move on. The second call must add no line.
    Room()->OnObjectEvent(game->hero, 0);
    Room()->OnObjectEvent(game->hero, 0);
    Frames(1);
    EXPECT_EQ(Said(), Keys{"290 1 8 24 1"}) << "one hand-over at a time";
    EXPECT_TRUE(FramesUntil([&] { return Count(kKey) == 1; }, 600));
    trace.Take();
    Room()->OnObjectEvent(game->hero, 0);
    Frames(1);
    EXPECT_EQ(Said(), Keys{}) << "not with the key";
}

TEST_F(KzStage290Events, UpTheStairsByKeyOrLockPick) {
    struct iCase {
        const char* what;
        int32_t verb;
        bool key;
        const char* said;
    } const cases[] = {
        {"the key", 132, true, "295 11 132 0 1"},
        {"a lock pick", 49, false, "295 11 49 0 1"},
    };
    for (const iCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Visited();
        if (c.key) {
            // The item has to be in the scenario before the entry, since the new game is made from
            // it. The lock pick row carries no key, so it proves that verb 49 works without one.
            scenario.items = {{kKey, 1}};
        }
        Enter();
        Frames(2);
        EXPECT_EQ(Event(kUseItem, 11, c.verb), 0);
        EXPECT_TRUE(FramesUntil([&] { return SaidKey(c.said); }, 100));
        EXPECT_TRUE(LeavesFor({300, 0, 0}, 800));
    }
}

TEST_F(KzStage290Events, TheGuestRoomDoorsPageKnocksOrRattlesTheLock) {
    Visited();
    Enter();
    Frames(2);
    Event(kAct, 5);
    ASSERT_EQ(Talk(), "295 5 4 0");
    EXPECT_EQ(Choose(5, 4, 1), 1);
    Frames(2);
    EXPECT_TRUE(Played(60427)) << "a knock";
    trace.Take();
    // Picking this lock only makes a noise: the page stays open for another reply and the hero
    // remains in room 290.
    EXPECT_EQ(Choose(5, 4, 4), 1);
    EXPECT_TRUE(FramesUntil([&] { return Played(60467); }, 100)) << "the pick rattles";
    EXPECT_EQ(Talk(), "295 5 4 0") << "the page stays open";
    EXPECT_EQ(RoomNumber(), 290);
    EndTalks();
    // The stairs page's lock pick is offered only to a hero with both skills.
    Event(kAct, 11);
    // This asks whether the reply is offered and doesn't take it. Comparing with the hero's own
    // skills keeps the check valid whatever the bench's hero can do.
    EXPECT_EQ(Choose(11, 4, 4, kKzTalkOffer), services->heroStats->HasSkills12And13());
    EXPECT_EQ(Choose(11, 4, 1), 1);
    Frames(2);
    EXPECT_TRUE(SaidKey("295 11 8 1 1"));
    EndTalks();
}

TEST_F(KzStage290Events, TheMealIsServedStepByStepAndOnlyToTheHungry) {
    Visited();
    Enter();
    Frames(2);
    // On day 10 the sequence is 5 and the condition 7, so the lines awaited below are 290 1 8 7 1
    // when she serves and 290 7 8 107 5 while he eats.
    const int16_t condition = Block().mealCondition;
    EXPECT_EQ(Event(kAct, 8), 0);
    // The contact goes to 0 when he sits and must be 1 again at the end, or he would be left in
    // his seated state. The limit of 12000 ms is at most 120 steps.
    EXPECT_TRUE(Until([&] { return game->hero->particleContact == 0; }, 12000)) << "he sits down";
    EXPECT_TRUE(Until([&] { return SaidKey("290 1 8 " + std::to_string(condition) + " 1"); }, 24000));
    EXPECT_TRUE(Until([&] { return Played(61008); }, 4000));
    EXPECT_TRUE(Until([&] { return Flag(216); }, 12000)) << "eaten";
    // Not waited for: the line must already have been said when flag 216 marks the meal as eaten.
    EXPECT_TRUE(SaidKey("290 7 8 107 " + std::to_string(Block().daySequence)));
    EXPECT_TRUE(Until([&] { return game->hero->busy == 0; }, 24000));
    EXPECT_EQ(game->hero->particleContact, 1);
    // Fed, the next request is turned down.
    trace.Take();
    // The bench (19) is used here instead of the table (8), so the refusal also shows that both
    // lead to the same meal script.
    Event(kAct, 19);
    EXPECT_TRUE(Until([&] { return SaidKey("290 1 8 15 1"); }, 24000));
    EXPECT_TRUE(Until([&] { return game->hero->busy == 0; }, 24000));
}

TEST_F(KzStage290Events, InTheDeedsVisitOneMealIsFree) {
    Visited();
    scenario.flags.push_back({628, true});
    scenario.flags.push_back({216, true});
    Enter();
    ASSERT_EQ(Block().visitEvent, 7);
    Event(kAct, 8);
    // Set at once by the request, before any frame runs, so the free meal counts as taken even
    // while it is still being served.
    EXPECT_EQ(Block().freeMealTaken, 1);
    EXPECT_TRUE(Until([&] { return SaidKey("290 1 8 60 1"); }, 24000));
    // The first meal has to be over before the next request, so that the refusal answers a free
    // hero and not a script still running.
    EXPECT_TRUE(Until([&] { return game->hero->busy == 0; }, 24000));
    trace.Take();
    State().SetFlag(216, true); // fed again, and the free one is taken
    Event(kAct, 8);
    EXPECT_TRUE(Until([&] { return SaidKey("290 1 8 15 1"); }, 24000)) << "the second is not free";
    EXPECT_TRUE(Until([&] { return game->hero->busy == 0; }, 24000));
}

TEST_F(KzStage290Events, WithoutTheInnkeeperTheTableIsTheEnginesAndNetworkGuestsGetNoMeal) {
    Visited();
    scenario.timeOfDay = 3600;
    Enter();
    // At 3600 seconds nobody is in the room, so the answer is 1 and the table is left to the
    // engine.
    EXPECT_EQ(Event(kAct, 8), 1);
    TearDown();
    SetUp();
    scenario.network = true;
    Enter();
    Frames(2);
    trace.Take();
    // For a network guest the room does handle the table, hence 0, but the only result is a single
    // spoken line.
    EXPECT_EQ(Event(kAct, 8), 0);
    Frames(1);
    EXPECT_EQ(Said(), Keys{"290 1 8 81 1"});
}
