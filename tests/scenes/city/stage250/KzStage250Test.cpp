// The inn (room 250) on the room bench: the visit scene each arrival
// chooses and who is there, the room's and the hero's event answers, the
// drinks stepped on the manual clock to the senseless end, the casino door
// and its fee, the door out, a saved block from outside, and a stay saved,
// left and taken up again.
#include "tests/scenes/city/KzCityRoomBench.h"
#include "tests/scenes/city/common/KzTalkPages.h"

#include "game/ui/KzPage.h"
#include "game/world/KzHeroStats.h"
#include "scenes/city/stage250/KzStage250Room.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

// Event types passed to the room's HandleEvent and to a person's filter. The return value decides
// who goes on: 1 leaves the event to the engine, 0 means the room or the person has taken it over.
// Most result columns in the tables below read that way.
constexpr int32_t kQueryAct = 5;
constexpr int32_t kQuerySpell = 7;
constexpr int32_t kLook = 9;
constexpr int32_t kAct = 13;
constexpr int32_t kUseItem = 14;
constexpr int32_t kReach = 19;

constexpr int32_t kDrink = 101217; // drunk with verb 194
constexpr int32_t kSmallBeer = 101220;
// Key codes for OnKey: in the fee test the first accepts the message box and the second closes it
// unpaid.
constexpr int32_t kEnter = 13;
constexpr int32_t kEscape = 27;

// The named people by their nouns; the patrons and the ghost answer with
// others.
const std::set<int32_t> kNamed = {1, 3, 4, 5, 6, 7, 17};

// Fixture of the inn tests. A test fills in scenario first and then calls Enter or Restore, which
// start the room from it; flags, money or items put into scenario afterwards would come too late
// for the choice of the scene.
class KzStage250 : public KzCityRoomBench {
protected:
    // The table tests call this again between rows, after TearDown, so it must put back each
    // default that they rely on. The base goes first, since it prepares the scenario that is
    // changed here.
    void SetUp() override {
        KzCityRoomBench::SetUp();
        scenario.room = {250, 0, 0};
        scenario.day = 2;
        // Seconds since midnight: 36000 / 3600 is ten in the morning. The drinking test adds four
        // hours to the hour of the day and counts on not crossing midnight.
        scenario.timeOfDay = 36000.0;
    }

    // A copy of the room's state as it is now. It doesn't follow later changes, so call it again
    // after each step; to write into the live block, use GetStateBlock as the thief's reply test
    // does.
    KzStage250State Block() const { return BlockAs<KzStage250State>(); }

    // The named people present, by noun, in ascending order.
    std::set<int32_t> Cast() const {
        // Being a set, this shows who is there but hides a person who is there twice. The save
        // test counts the hosts by hand for that reason.
        std::set<int32_t> cast;
        for (int32_t noun : Nouns()) {
            if (kNamed.count(noun) != 0) {
                cast.insert(noun);
            }
        }
        return cast;
    }

    // A drink taken from the hand on the hero, as the inventory gives it.
    int32_t Drink(int32_t item, int32_t verb) {
        // The item has to be in the hand before the event is sent. The hero's own filter answers,
        // not the room's, with 0 when the room plays the drink itself and 1 when the engine goes
        // on.
        Carry(item);
        return PersonEvent(game->hero, kUseItem, verb);
    }

    // A quiet stay: the first visits are behind the hero (scene 14).
    void EnterQuietly() {
        // This replaces scenario.flags, so a test that needs another flag on arrival must list
        // them all itself; day, money and items set beforehand are kept. Flag 342 is the one scene
        // 3 sets when it has been seen, which matters to the tests that come here on day 25 or 26.
        scenario.flags = {{334, true}, {341, true}, {342, true}};
        Enter();
        ASSERT_EQ(Block().visitScene, 14);
        // One frame lets the arrival start, and Take then drops what it said and played, so Said
        // and Sounds hold only what the test causes.
        Frames(1);
        trace.Take();
    }
};

// One arrival: what the hero brings along and the scene and people it must give. A marks of 0
// leaves the flags unchecked; it doesn't claim that none was set.
struct iSceneCase {
    const char* what;
    std::vector<std::pair<int32_t, bool>> flags;
    int32_t day;
    int32_t item; // carried on arrival (0: none)
    bool network;
    int32_t scene;
    int32_t marks; // the flag the choice sets (0: none)
    std::set<int32_t> cast;
};

} // namespace

TEST_F(KzStage250, EachArrivalChoosesItsSceneAndItsPeople) {
    // Scene 1 sets flag 334, and with it the next arrival is scene 2. Scene 3 sets 342, so day 5
    // gives scene 3 first and scene 2 the next time. The story flags in the middle rows win over
    // scene 2, although 334 is set there too. Flag 175 only changes the people: scene 14 has {3,
    // 4, 7, 17} without it and {3, 4, 17} with it.
    const iSceneCase cases[] = {
        {"a new game", {}, 1, 0, false, 1, 334, {1, 3, 4, 5, 6, 7, 17}},
        {"the second arrival", {{334, true}}, 2, 0, false, 2, 0, {1, 3, 4, 6, 7, 17}},
        {"the second arrival from day 5", {{334, true}}, 5, 0, false, 3, 342, {3, 4, 7, 17}},
        {"day 5 once more", {{334, true}, {342, true}}, 5, 0, false, 2, 0, {1, 3, 4, 6, 7, 17}},
        {"the thief's trial", {{334, true}, {288, true}}, 2, 0, false, 13, 338, {3, 4, 7, 17}},
        {"the conspiracy found", {{334, true}, {169, true}}, 2, 0, false, 12, 337, {3, 4, 5, 7}},
        {"after the fire", {{334, true}, {254, true}}, 2, 0, false, 7, 346, {3, 4, 5, 7, 17}},
        {"with the letter", {{334, true}}, 2, 101170, false, 11, 0, {3, 4, 5, 7, 17}},
        {"with the potion", {{334, true}}, 2, 101169, false, 11, 0, {3, 4, 5, 7, 17}},
        {"the guild's word", {{334, true}, {313, true}}, 2, 0, false, 10, 335, {3, 4, 5, 7, 17}},
        {"the rite begun", {{334, true}, {386, true}}, 2, 0, false, 9, 348, {3, 4, 7, 17}},
        {"the second fire", {{334, true}, {253, true}}, 2, 0, false, 8, 347, {3, 4, 5, 7, 17}},
        {"the fifth", {{334, true}, {395, true}, {341, true}}, 2, 0, false, 5, 344, {3, 4, 6, 17}},
        {"the fourth", {{394, true}, {341, true}}, 2, 0, false, 4, 343, {1, 3, 4, 5, 6, 7, 17}},
        {"the last rite", {{334, true}, {341, true}, {382, true}}, 2, 0, false, 15, 340, {3, 4, 7, 17}},
        {"otherwise", {{334, true}, {341, true}}, 2, 0, false, 14, 0, {3, 4, 7, 17}},
        {"a network game", {}, 1, 0, true, 16, 0, {3, 4, 17}},
        {"the cloaked guest gone", {{334, true}, {341, true}, {175, true}}, 2, 0, false, 14, 0, {3, 4, 17}},
    };
    for (const iSceneCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework builds one fixture for the whole test, so each row tears it down and
        // builds it anew. Without this the flags and items of one row would decide the scene of
        // the next. TearDown comes first because the framework has already run SetUp.
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        scenario.day = c.day;
        scenario.network = c.network;
        if (c.item != 0) {
            scenario.items = {{c.item, 1}};
        }
        Enter();
        const KzStage250State block = Block();
        EXPECT_EQ(block.visitScene, c.scene);
        EXPECT_EQ(block.drinks, 0);
        EXPECT_EQ(block.greetingDone, 0);
        if (c.marks != 0) {
            EXPECT_TRUE(Flag(c.marks));
        }
        // The whole set is compared, so a named person too many fails as well as one missing.
        EXPECT_EQ(Cast(), c.cast);
        Frames(2);
    }
}

TEST_F(KzStage250, TheSceneOfTheMatchingDayComesOnEveryArrivalOfThatDay) {
    scenario.flags = {{334, true}, {546, true}};
    Enter();
    EXPECT_EQ(Block().visitScene, 2);
    // The scenario's day is 2, so this makes the stored day match. Until now flag 546 alone gave
    // scene 2.
    State().words1252[2] = 2; // the day another room wrote
    LeaveAndReturn(260);
    EXPECT_EQ(Block().visitScene, 6);
    EXPECT_TRUE(Flag(345));
    LeaveAndReturn(260);
    // Flag 345 is set by now and scene 6 still comes, unlike scene 3, which gives way once its
    // flag 342 is set.
    EXPECT_EQ(Block().visitScene, 6) << "scene 6 repeats on its day";
}

// Sends single events to the room in scene 14 and checks the answer and the lines that follow.
TEST_F(KzStage250, TheRoomAnswersEachEventAsItsTableSays) {
    struct iEventCase {
        const char* what;
        bool network;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        Keys said; // within 5 frames
    };
    // Spells 30 and 174 pass in silence, while 143 draws the refusal line and still returns 1: the
    // room comments on the spell but leaves the query to the engine. The hero's own filter answers
    // the same spell with 0. The casino door in a network game only says its line and asks no fee.
    const iEventCase cases[] = {
        {"a walk query", false, kQueryAct, 20, 4, 1, {}},
        {"the spell of light asked", false, kQuerySpell, 20, 30, 1, {}},
        {"the calming spell asked", false, kQuerySpell, 20, 174, 1, {}},
        {"another spell asked", false, kQuerySpell, 20, 143, 1, {"255 65 8 2 1"}},
        {"the stairs", false, kAct, 27, 4, 0, {}},
        {"the back table", false, kAct, 31, 4, 0, {}},
        {"the bar", false, kAct, 32, 4, 0, {}},
        {"the casino door in a network game", true, kAct, 51, 4, 0, {"255 65 8 4 1"}},
        {"a hot spot the engine answers", false, kAct, 35, 4, 1, {}},
        {"a look", false, kLook, 35, 1, 1, {}},
        {"the reach", false, kReach, 35, 4, 0, {}},
    };
    for (const iEventCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // On day 2 these two flags give scene 14, whose arrival leaves the room quiet enough to
        // compare the lines exactly.
        scenario.flags = {{334, true}, {341, true}};
        scenario.network = c.network;
        Enter();
        Frames(1);
        trace.Take();
        EXPECT_EQ(Event(c.type, c.noun, c.verb), c.result);
        // A line may start some frames after the event that asked for it. The comparison is exact,
        // so an empty list in the table means that nothing may be said in these frames.
        Frames(5);
        EXPECT_EQ(Said(), c.said);
        EXPECT_FALSE(PendingRoomChange().has_value());
    }
}

// The room may change the target of a walk query before the engine uses it, so the event is read
// back after the call.
TEST_F(KzStage250, AClickOnTheFloorOfTheFirstViewKeepsTheHeroOnIt) {
    EnterQuietly();
    game->hero->position.z = 0.0;
    KzRoomEvent event;
    event.noun = 0;
    event.kind = kQueryAct;
    event.target = KzVector{1.0, 2.0, 12.0};
    EXPECT_EQ(Room()->HandleEvent(kQueryAct, &event), 1);
    // A target at height 12 is brought down to 0, while the one at 20 below is left alone, so the
    // limit lies between the two.
    EXPECT_EQ(event.target.z, 0.0);
    event.target.z = 20.0;
    Room()->HandleEvent(kQueryAct, &event);
    EXPECT_EQ(event.target.z, 20.0) << "a target above the floor stays";
    // A query can come without an event; the room must then answer without reading a target.
    EXPECT_EQ(Room()->HandleEvent(kQueryAct, nullptr), 1);
}

// Four events to the hero: only the spell is held back with 0, the other three go on to the
// engine.
TEST_F(KzStage250, TheHerosFilterRefusesSpellsAndTastesTheSmallBeer) {
    EnterQuietly();
    EXPECT_EQ(PersonEvent(game->hero, kQuerySpell, 143), 0);
    EXPECT_EQ(Drink(kSmallBeer, 193), 1) << "the engine goes on with the small beer";
    EXPECT_EQ(PersonEvent(game->hero, kUseItem, 50), 1);
    EXPECT_EQ(PersonEvent(game->hero, kLook, 1), 1);
    Frames(2);
    // The refused spell gives the single line, the same one the room gives for spell 143. The
    // lists are compared whole, so a further remark or sound from the other events would fail.
    EXPECT_EQ(Said(), (Keys{"255 65 8 2 1"}));
    EXPECT_EQ(Sounds(), (std::vector<int32_t>{60924}));
    // The small beer doesn't bring the hero nearer to the senseless end.
    EXPECT_EQ(Block().drinks, 0);
}

TEST_F(KzStage250, DrinksMakeTheHeroTipsyThenSenselessOnTheDocks) {
    // Set before EnterQuietly, which keeps it, so that there is a purse to lose at the end.
    scenario.money = 120;
    EnterQuietly();
    for (int32_t drink = 1; drink <= 3; ++drink) {
        SCOPED_TRACE(drink);
        trace.Take();
        EXPECT_EQ(Drink(kDrink, 194), 0);
        EXPECT_EQ(Count(kDrink), 0) << "the glass is emptied";
        EXPECT_EQ(Block().drinks, drink);
        ASSERT_TRUE(FramesUntil([&] { return !Said().empty(); }, 400));
        EXPECT_EQ(Said(), (Keys{"101 3 8 " + std::to_string(11 + drink) + " 1"}));
        EXPECT_EQ(Sounds().front(), 60925 + drink);
        // Time for the drink's scene to finish before the next glass is raised.
        Frames(20);
    }
    // The fourth: senseless at the next action, all the money and four
    // hours gone, and the room left for the docks.
    EXPECT_EQ(Drink(kDrink, 194), 0);
    // The count reaches 4 at once, but the end doesn't start by itself: it waits for the next
    // action sent to the room.
    EXPECT_EQ(Block().drinks, 4);
    Frames(200);
    int32_t day = 0, hour = 0, minute = 0, second = 0;
    // The hour is read just before the action that starts the end, so the frames spent drinking
    // don't count towards the four hours.
    services->GetTime(&day, &hour, &minute, &second);
    trace.Take();
    EXPECT_EQ(Event(kQueryAct, 20), 0);
    EXPECT_TRUE(Flag(127));
    EXPECT_EQ(Money(), 0);
    int32_t later = 0, laterHour = 0;
    services->GetTime(&later, &laterHour, &minute, &second);
    // The stay began at ten in the morning, so the sum stays below 24 and the hours can be
    // compared without the day.
    EXPECT_EQ(laterHour, hour + 4);
    EXPECT_EQ(Event(kQueryAct, 20), 0) << "the scene runs: every action is taken over";
    EXPECT_TRUE(FramesUntil([&] { return PendingRoomChange().has_value(); }, 400)) << "out to the docks";
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{210, 0, 0}));
    EXPECT_TRUE(Played(60931));
    game->roomChangePending = 0; // the docks are another room's
}

TEST_F(KzStage250, AFifthDrinkLeavesTheCountAtFour) {
    EnterQuietly();
    for (int32_t i = 0; i < 5; ++i) {
        // No action is sent to the room between the drinks, so the senseless end, which begins
        // with one, doesn't cut the count short.
        Drink(kDrink, 194);
        Frames(150);
    }
    EXPECT_EQ(Block().drinks, 4);
}

// At level 3 chance decides on each action whether the hero staggers, so the test tries until it
// happens and then looks at how the scene holds the input and gives it back.
TEST_F(KzStage250, ADrunkHeroStaggersAboutOneActionInTenAndTheSceneEnds) {
    EnterQuietly();
    for (int32_t i = 0; i < 3; ++i) {
        Drink(kDrink, 194);
        Frames(150);
    }
    ASSERT_EQ(Block().drinks, 3);
    int32_t taken = 0;
    int32_t tries = 0;
    // With a chance of about one in ten, 500 tries without a stagger have a probability near 0.9
    // to the power of 500, about 1 in 10^23, so a failure here points to the rule and not to bad
    // luck.
    while (taken == 0 && tries < 500) {
        ++tries;
        taken = Event(kQueryAct, 20) == 0 ? 1 : 0;
    }
    ASSERT_EQ(taken, 1) << "no stagger in 500 actions";
    EXPECT_EQ(Event(kQueryAct, 20), 0) << "while it runs, every action";
    // Only the first byte is set, which stands for one key held down. The hook returns 1 to
    // swallow the move; with no key down it returns 0 even though the scene still runs.
    const char keys[23] = {1};
    EXPECT_EQ(game->hero->keyboardHook(keys), 1) << "and every move";
    const char none[23] = {};
    EXPECT_EQ(game->hero->keyboardHook(none), 0);
    Frames(400);
    EXPECT_EQ(Block().drinks, 3);
    int32_t free = 0;
    // Each action that goes on adds 1. Until the first one does, a new stagger is given time to
    // end, because while it runs all further actions would be taken over and the loop would prove
    // nothing.
    for (int32_t i = 0; i < 50; ++i) {
        free += Event(kQueryAct, 20);
        if (free == 0) {
            Frames(400); // a new stagger: let it end
        }
    }
    EXPECT_GT(free, 0) << "the scene ended and actions go on again";
}

TEST_F(KzStage250, TheCasinoIsFreeUntilDay25) {
    // The last free day; the next test starts on day 26, so the two hold the limit from both
    // sides.
    scenario.day = 25;
    EnterQuietly();
    EXPECT_EQ(Event(kAct, 51), 0);
    EXPECT_TRUE(FramesUntil([&] { return PageOpen("KzBettingPage"); }, 100));
    // A free visit doesn't count as the fee given, so it will still be asked later.
    EXPECT_FALSE(Flag(106));
}

TEST_F(KzStage250, FromDay26TheFeeIsAskedOnceAndTheCasinoOpensWhateverTheAnswer) {
    // Purse and credit before and after, with the key that answers the question.
    struct iFeeCase {
        const char* what;
        int32_t money;
        int32_t credit;
        int32_t key;
        bool paid;
        int32_t moneyAfter;
        int32_t creditAfter;
        Keys said;
    };
    // The fee is 500. A purse of 600 pays alone and keeps 100. If the purse falls short, a credit
    // that covers the fee pays all of it: 700 becomes 200 and the purse keeps its 100. If neither
    // is enough alone, the purse is emptied first: 300 and 300 leave 0 and 100. With 300 and 100
    // the sum is 400, so nothing is taken. A credit of -900 counts as 0 and stays as it was.
    const iFeeCase cases[] = {
        {"paid from the purse", 600, 0, kEnter, true, 100, 0, {}},
        {"paid from the credit", 100, 700, kEnter, true, 100, 200, {"257 1 8 151 1"}},
        {"paid from both", 300, 300, kEnter, true, 0, 100, {"257 1 8 151 1"}},
        // The doorman lets the hero look in even without the fee.
        {"too little in both", 300, 100, kEnter, false, 300, 100, {"257 1 8 12 1"}},
        {"a credit below zero counts as none", 300, -900, kEnter, false, 300, -900, {"257 1 8 12 1"}},
        {"the box closed", 600, 0, kEscape, false, 600, 0, {}},
    };
    for (const iFeeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.day = 26;
        scenario.money = c.money;
        EnterQuietly();
        // The credit is part of the running game's state, so it is set after the entry and before
        // the door asks for the fee.
        State().deposit = c.credit;
        EXPECT_EQ(Event(kAct, 51), 0);
        ASSERT_TRUE(FramesUntil([&] { return PageOpen("KzMessageBoxPage"); }, 100));
        game->OnKey(c.key);
        Frames(5);
        EXPECT_EQ(Flag(106), c.paid);
        EXPECT_EQ(Money(), c.moneyAfter);
        EXPECT_EQ(State().deposit, c.creditAfter);
        EXPECT_EQ(Said(), c.said);
        // Checked for each answer, since the door opens even when the fee is refused or can't be
        // paid.
        EXPECT_TRUE(PageOpen("KzBettingPage"));
        if (c.paid) {
            EXPECT_EQ(State().feeDay, 26);
        }
    }
}

TEST_F(KzStage250, TheFeeOnceGivenIsNotAskedAgain) {
    scenario.day = 30;
    // Written out in full, because EnterQuietly would replace the list and lose flag 106, which
    // records the fee as paid.
    scenario.flags = {{334, true}, {341, true}, {106, true}};
    scenario.money = 600;
    Enter();
    Event(kAct, 51);
    EXPECT_TRUE(FramesUntil([&] { return PageOpen("KzBettingPage"); }, 100));
    // The betting page must come without the question before it.
    EXPECT_FALSE(PageOpen("KzMessageBoxPage"));
    EXPECT_EQ(Money(), 600);
}

TEST_F(KzStage250, TheDoorKeepsTheGlassesInTheInn) {
    EnterQuietly();
    // Region 4 is the way out; the event reaches the room as if the hero had stepped into it.
    Room()->OnObjectEvent(game->hero, 4);
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{210, 0, 0})) << "with empty hands at once";
    game->roomChangePending = 0;

    // The second half needs an inn the hero hasn't already left, so the bench is built again.
    TearDown();
    SetUp();
    EnterQuietly();
    Carry(kDrink);
    Room()->OnObjectEvent(game->hero, 4);
    EXPECT_FALSE(PendingRoomChange().has_value());
    Frames(10);
    EXPECT_EQ(Said(), (Keys{"255 65 8 14 1"}));
    // After 90 frames in all the way out is still held back, and it must open within the next 40.
    // The two bounds together catch a wait that is too short as well as one that is too long.
    Frames(80);
    EXPECT_FALSE(PendingRoomChange().has_value());
    EXPECT_TRUE(FramesUntil([&] { return PendingRoomChange().has_value(); }, 40)) << "2 s after the line";
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{210, 0, 0}));
    game->roomChangePending = 0;
}

// Region 3 is a switch: each time the hero enters it the glow turns over, 0 to 1 and back to 0.
// Region 1 only sets its two marks.
TEST_F(KzStage250, RegionEventsWarmTheHeroAndMarkTheTaproom) {
    EnterQuietly();
    Room()->OnObjectEvent(game->hero, 3);
    EXPECT_EQ(Block().glowOn, 1);
    Room()->OnObjectEvent(game->hero, 3);
    EXPECT_EQ(Block().glowOn, 0);
    Room()->OnObjectEvent(game->hero, 1);
    EXPECT_EQ(Block().greetingDone, 1);
    EXPECT_EQ(Block().areaEntered, 1);
    // An event without an object must be ignored; had it counted, the glow would now be 1 again.
    Room()->OnObjectEvent(nullptr, 3);
    EXPECT_EQ(Block().glowOn, 0) << "only the hero's events count";
    Frames(5);
}

TEST_F(KzStage250, ASavedBlockOutsideItsRangesIsTakenInRange) {
    struct iRestoreCase {
        const char* what;
        // Filled by position: the scene comes first, the drinks third and the glow fourth. A field
        // added to KzStage250State before these moves the values in the rows below.
        KzStage250State saved;
        int32_t scene;
        int32_t drinks;
        int32_t glow;
    };
    // A scene outside its range throws the whole saved stay away: the 2 drinks and the glow of 1
    // are fine in themselves but come back as 0, and the scene is 14, the one these flags give on
    // a new arrival. Drinks outside their range are reset alone: the last row keeps its scene, and
    // its glow of 7 is taken as yes, so 1.
    const iRestoreCase cases[] = {
        {"a stay in scene 14", {14, 0, 2, 1, 1, 1, 0, 0, 0, 0, 0}, 14, 2, 1},
        {"a scene past the last", {99, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0}, 14, 0, 0},
        {"no scene", {0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0}, 14, 0, 0},
        {"a negative scene", {-5, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0}, 14, 0, 0},
        {"too many drinks", {14, 0, 77, 0, 0, 0, 0, 0, 0, 0, 0}, 14, 0, 0},
        {"negative drinks", {14, 0, -1, 7, 0, 0, 0, 0, 0, 0, 0}, 14, 0, 1},
    };
    for (const iRestoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = {{334, true}, {341, true}};
        // The block goes in as raw bytes, just as a saved game would bring it, and Restore reads
        // it in place of a fresh arrival.
        scenario.state = BytesOf(c.saved);
        Restore();
        const KzStage250State block = Block();
        EXPECT_EQ(block.visitScene, c.scene);
        EXPECT_EQ(block.drinks, c.drinks);
        EXPECT_EQ(block.glowOn, c.glow);
        Frames(5);
        Event(kQueryAct, 20); // a drunk check on what was restored
        Frames(5);
    }
}

TEST_F(KzStage250, AStaySavedInTheMiddleIsTakenUpAsItWas) {
    EnterQuietly();
    Drink(kDrink, 194);
    // Lets the drink's scene end, so that the save is made in a quiet moment with the drink
    // counted.
    Frames(150);
    Room()->OnObjectEvent(game->hero, 3);
    SaveAndLoad();
    const KzStage250State block = Block();
    EXPECT_EQ(block.visitScene, 14);
    EXPECT_EQ(block.drinks, 1);
    EXPECT_EQ(block.glowOn, 1);
    EXPECT_EQ(Cast(), (std::set<int32_t>{3, 4, 7, 17}));
    EXPECT_EQ(Nouns().size(), People().size());
    // Cast can't show a doubled person, so the hosts are counted one by one. Two would mean that
    // the loading placed the room's people beside those restored from the save.
    int32_t hosts = 0;
    for (int32_t noun : Nouns()) {
        hosts += noun == 4 ? 1 : 0;
    }
    EXPECT_EQ(hosts, 1) << "the people of the room once, not again beside the saved ones";
    Frames(10);
}

TEST_F(KzStage250, ALeaveAndReturnIsAFreshArrivalWithTheNextTrack) {
    // No flags are set, so this is scene 1, which sets flag 334; the return therefore finds scene
    // 2.
    Enter();
    ASSERT_EQ(Block().visitScene, 1);
    EXPECT_EQ(Sounds().front(), 70004) << "the first track";
    Carry(kDrink);
    LeaveAndReturn(260);
    EXPECT_EQ(Count(kDrink), 0) << "the glasses stayed in the inn";
    EXPECT_EQ(Block().visitScene, 2);
    EXPECT_EQ(Block().drinks, 0);
    EXPECT_EQ(Sounds().front(), 70067) << "the second track";
    LeaveAndReturn(260);
    // The third track; the return after it starts the round of three again with 70004.
    EXPECT_EQ(Sounds().front(), 70138);
    LeaveAndReturn(260);
    EXPECT_EQ(Sounds().front(), 70004);
}

TEST_F(KzStage250, APatronTalksByHisKindAndIsRobbedOnce) {
    EnterQuietly();
    KzCharacter* patron = nullptr;
    // Chance decides how many patrons come and of which kinds, so the first one found among the
    // nouns 69 to 72 is used.
    for (int32_t noun = 69; noun <= 72 && patron == nullptr; ++noun) {
        patron = PersonOfNoun(noun);
    }
    ASSERT_NE(patron, nullptr) << "two to four patrons on every arrival";
    // The noun gives the kind, counted from 0, and the line counts from 1: noun 70 is kind 1 and
    // says "200 2 4 0 1".
    const int32_t kind = patron->GetMessageNoun() - 69;
    EXPECT_EQ(PersonEvent(patron, kAct), 0);
    ASSERT_TRUE(FramesUntil([&] { return !Said().empty(); }, 100));
    EXPECT_EQ(Said(), (Keys{"200 " + std::to_string(kind + 1) + " 4 0 1"}));
    Frames(20);

    // A high skill keeps the theft from failing by chance, so what is left open is only the
    // amount.
    services->heroStats->SetStat(14, 600); // a sure hand
    const int32_t money = Money();
    EXPECT_EQ(PersonEvent(patron, kUseItem, 97), 0);
    const int32_t lifted = Money() - money;
    // The amount is drawn anew each time, so only its limits can be checked; the sum itself is
    // kept for the comparison after the second try.
    EXPECT_GE(lifted, 1);
    EXPECT_LE(lifted, 19);
    EXPECT_TRUE(Flag(667));
    Frames(20);
    trace.Take();
    EXPECT_EQ(PersonEvent(patron, kUseItem, 97), 0);
    Frames(2);
    EXPECT_EQ(Said(), (Keys{"255 65 8 15 1"})) << "an empty purse the second time";
    EXPECT_EQ(Money(), money + lifted);
}

TEST_F(KzStage250, ThePeopleAnswerAsTheirFiltersSay) {
    // One event to one person. An entryPoint of -1 means that the filter leaves the event's own
    // value alone; a number is the place it sends the hero to.
    struct iPersonCase {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags; // the scene
        int32_t noun;
        int32_t type;
        int32_t verb;
        int32_t item; // carried on the cursor (0: none)
        int32_t result;
        Keys said;
        int32_t entryPoint = -1;
        int32_t verbLeft = -1; // the verb the filter leaves for the engine (-1: not checked)
    };
    // Scene 1 has all the named people, so most rows use it. The other two lists give the scenes
    // where the host sings and where the drinker sits alone.
    const std::vector<std::pair<int32_t, bool>> first = {};
    const std::vector<std::pair<int32_t, bool>> third = {{334, true}}; // day 5: scene 3
    const std::vector<std::pair<int32_t, bool>> last = {{334, true}, {341, true}, {382, true}}; // scene 15
    // A walk query to someone seated returns 1 but names the place to walk to, 32 for the stool
    // and 89 for the seat. A drink given with verb 194 is handled as verb 135: the persons 3, 4
    // and 7 answer it themselves with a line, while for 5 and 6 the verb in the event is changed
    // to 135 and the engine goes on.
    const iPersonCase cases[] = {
        {"a spell asked of the drinker", first, 3, kQuerySpell, 143, 0, 0, {"255 65 8 2 1"}},
        {"the spell of light asked of the host", first, 4, kQuerySpell, 30, 0, 1, {}},
        {"the reach of the tinker", first, 6, kReach, 4, 0, 0, {}},
        {"the drinker's bar stool", first, 3, kQueryAct, 4, 0, 1, {}, 32},
        {"the cloaked guest's seat", first, 7, kQueryAct, 4, 0, 1, {}, 89},
        {"the old man looked at", first, 1, kLook, 1, 0, 0, {"250 1 1 0 1"}},
        {"the drinker looked at", first, 3, kLook, 1, 0, 0, {"250 3 1 224 1"}},
        {"the host looked at", first, 4, kLook, 1, 0, 0, {"250 4 1 224 1"}},
        {"the host looked at while he sings", third, 4, kLook, 1, 0, 0, {"250 4 1 196 1"}},
        {"the host busy", third, 4, kAct, 4, 0, 0, {"255 65 8 7 1"}},
        {"the drinker alone", last, 3, kAct, 4, 0, 0, {"255 65 8 8 1"}},
        {"the old man's pocket", first, 1, kUseItem, 97, 0, 0, {"250 1 97 0 1"}},
        {"the drinker's pocket", first, 3, kUseItem, 97, 0, 0, {"250 3 97 0 1"}},
        {"the host's pocket", first, 4, kUseItem, 97, 0, 0, {"250 4 97 0 1"}},
        {"the cloaked guest's pocket", first, 7, kUseItem, 97, 0, 0, {"250 7 97 0 1"}},
        {"a drink for the drinker", first, 3, kUseItem, 194, kDrink, 0, {"250 3 135 0 1"}},
        {"a drink for the host", first, 4, kUseItem, 194, kDrink, 0, {"250 4 135 0 1"}},
        {"a drink for the cloaked guest", first, 7, kUseItem, 194, kDrink, 0, {"250 7 135 0 1"}},
        {"a drink for the old woman", first, 5, kUseItem, 194, kDrink, 1, {}, -1, 135},
        {"a drink for the tinker", first, 6, kUseItem, 194, kDrink, 1, {}, -1, 135},
        {"the casino's money to the host", first, 4, kUseItem, 47, 0, 1, {}},
    };
    for (const iPersonCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        // The lists are compared by content: a row whose only flag is 334 arrives on day 5 and
        // gets scene 3. With day 2 the same flag would give scene 2.
        scenario.day = c.flags == third ? 5 : 2;
        Enter();
        Frames(1);
        KzCharacter* person = PersonOfNoun(c.noun);
        ASSERT_NE(person, nullptr);
        if (c.item != 0) {
            Carry(c.item);
        }
        const int32_t standing = services->heroStats->GetRaw(5);
        trace.Take();
        // Handed in so that the entry point and verb the filter writes can be read afterwards.
        KzRoomEvent event;
        EXPECT_EQ(PersonEvent(person, c.type, c.verb, &event), c.result);
        EXPECT_EQ(event.entryPoint, c.entryPoint);
        if (c.verbLeft >= 0) {
            EXPECT_EQ(event.verb, c.verbLeft);
        }
        // Waits only until as many lines as expected are there. A row that expects none doesn't
        // step at all, so it checks just what is said at once.
        for (int i = 0; i < 100 && Said().size() < c.said.size(); ++i) {
            Frames(1);
        }
        EXPECT_EQ(Said(), c.said);
        if (c.item != 0) {
            // The glass is taken in all five rows, also in the two where the engine goes on.
            EXPECT_EQ(Count(c.item), 0) << "the drink is taken back";
            EXPECT_GT(services->heroStats->GetRaw(5), standing) << "which his standing likes";
        }
    }
}

// In the back room the ghost may come every 25 s, once a stay: acting on it
// gives its light (standing and flag 520), the glide goes on after the
// scene and ends with the ghost gone; no second ghost comes in the stay.
TEST_F(KzStage250, TheGhostComesOnceAStayAndGivesItsLight) {
    // The ghost belongs to the second view, so the hero arrives there directly.
    scenario.room = {250, 1, 0};
    scenario.flags = {{334, true}, {341, true}, {342, true}};
    Enter();
    ASSERT_EQ(Block().visitScene, 14);
    Frames(2);
    KzCharacter* ghost = nullptr;
    // Whether the ghost comes is drawn anew in each period of 25 s, so up to 40 periods are tried
    // and the loop stops at the first ghost.
    for (int32_t period = 0; period < 40 && ghost == nullptr; ++period) {
        Pass(25000);
        Frames(1);
        ghost = PersonOfNoun(73);
    }
    ASSERT_NE(ghost, nullptr) << "the ghost never came";
    EXPECT_TRUE(Played(60866));
    const int32_t standing = services->heroStats->GetRaw(5);
    trace.Take();
    EXPECT_EQ(PersonEvent(ghost, kAct), 0);
    EXPECT_TRUE(Flag(520));
    // The raw value counts five for each point of standing, so 100 points are 500.
    EXPECT_EQ(services->heroStats->GetRaw(5), standing + 5 * 100) << "standing 100";
    // The hero is free again while the ghost still glides, so the end of the scene and the end of
    // the glide are waited for separately.
    ASSERT_TRUE(FramesUntil([&] { return game->hero->busy == 0; }, 1500)) << "the scene keeps the input";
    EXPECT_TRUE(Played(60666));
    EXPECT_TRUE(Played(60303));
    EXPECT_TRUE(Played(60034));
    ASSERT_TRUE(FramesUntil([&] { return Played(60259); }, 500));
    // A second act does nothing more once the light is given.
    if (PersonOfNoun(73) != nullptr) {
        // The ghost may already be gone here. If not, the event is left to the engine, as the
        // light has been given.
        EXPECT_EQ(PersonEvent(PersonOfNoun(73), kAct), 1);
    }
    ASSERT_TRUE(FramesUntil([&] { return PersonOfNoun(73) == nullptr; }, 2500)) << "the glide never ended";
    // Six more periods, 150 s in all, in which the chance would otherwise come round again.
    for (int32_t period = 0; period < 6; ++period) {
        Pass(25000);
        Frames(1);
        EXPECT_EQ(PersonOfNoun(73), nullptr) << "a second ghost in the stay";
    }
}

// The host's errands: each item handed over marks its flag and, carried,
// is taken for standing; the third marks flag 302 and the host thanks the
// hero; the fourth is the engine's to answer.
TEST_F(KzStage250, TheThirdErrandDoneIsThankedOnce) {
    struct Errand {
        int32_t verb;
        int32_t item;
        int32_t flag;
        int32_t answer;
        Keys said;
    };
    // The order matters: flag 302 must be missing after the first two rows and set from the third
    // on, whichever errand that is in the game's eyes. A row moved to another place would need
    // another answer and other lines.
    const Errand errands[] = {
        {9, 101162, 300, 1, {}},
        {11, 101144, 299, 1, {}},
        {52, 101186, 301, 0, {"250 4 52 0 1", "250 4 8 8 1"}},
        {53, 101173, 298, 1, {}},
    };
    for (const Errand& e : errands) {
        // EnterQuietly replaces the flags only, so the items put in here reach the hero.
        scenario.items.push_back({e.item, 1});
    }
    EnterQuietly();
    KzCharacter* host = PersonOfNoun(4);
    ASSERT_NE(host, nullptr);
    for (const Errand& e : errands) {
        SCOPED_TRACE(e.verb);
        Carry(e.item);
        const int32_t standing = services->heroStats->GetRaw(5);
        trace.Take();
        EXPECT_EQ(PersonEvent(host, kUseItem, e.verb), e.answer);
        gKzInterfaceMgr->chosenItem = nullptr; // the item handed over may be gone
        EXPECT_TRUE(Flag(e.flag));
        EXPECT_EQ(Count(e.item), 0);
        // Each errand adds 5 * 50 = 250 to the raw value, up to 1000. From 400, for example, the
        // four would give 650, 900, 1000 and 1000.
        EXPECT_EQ(services->heroStats->GetRaw(5), std::min(standing + 5 * 50, 1000))
            << "standing 50, up to its most";
        EXPECT_EQ(Flag(302), e.flag != 300 && e.flag != 299);
        for (int i = 0; i < 200 && Said().size() < e.said.size(); ++i) {
            Frames(1);
        }
        // The loop above stops at the expected number of lines; these frames give a line too many
        // the chance to show.
        Frames(5);
        EXPECT_EQ(Said(), e.said);
    }
}

// The host's reward token: the first task left gives its hint and the
// token stays; all done, the token is his.
TEST_F(KzStage250, TheRewardTokenHintsAtTheFirstTaskLeft) {
    constexpr int32_t kToken = 101175;
    struct Case {
        std::vector<std::pair<int32_t, bool>> done;
        const char* said;
        int32_t tokens;
    };
    const Case cases[] = {
        {{}, "250 4 8 226 1", 1},
        {{{302, true}}, "250 4 8 11 1", 1},
        {{{302, true}, {297, true}}, "250 4 8 12 1", 1},
        {{{302, true}, {297, true}, {290, true}, {171, true}}, "250 4 8 15 1", 1},
        {{{302, true}, {297, true}, {290, true}, {171, true}, {293, true}}, "250 4 8 16 1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        TearDown();
        SetUp();
        scenario.flags = {{334, true}, {341, true}, {342, true}};
        // Added to the flags of a quiet stay, which are written out above because EnterQuietly
        // would overwrite the longer list.
        scenario.flags.insert(scenario.flags.end(), c.done.begin(), c.done.end());
        scenario.items = {{kToken, 1}};
        Enter();
        Frames(1);
        KzCharacter* host = PersonOfNoun(4);
        ASSERT_NE(host, nullptr);
        Carry(kToken);
        trace.Take();
        EXPECT_EQ(PersonEvent(host, kUseItem, 10), 0);
        gKzInterfaceMgr->chosenItem = nullptr; // the token may be gone
        Frames(3);
        // Set in each row, so showing the token is marked even when it only brings a hint.
        EXPECT_TRUE(Flag(304));
        const Keys said = Said();
        // The line is looked for among those said rather than compared alone, so other words of
        // the host don't disturb the check.
        EXPECT_NE(std::find(said.begin(), said.end(), c.said), said.end()) << ::testing::PrintToString(said);
        EXPECT_EQ(Count(kToken), c.tokens);
    }
}

// The strong drink by the visit scene: after the fires (scenes 7 and 8) the
// warm pulse and its remark, in scene 10 the sparkles and their two
// remarks, in any other scene a drink like the others; each ends with the
// level's line and gives the input back.
TEST_F(KzStage250, TheStrongDrinkHasTheScenesOfItsVisit) {
    constexpr int32_t kStrong = 101221;
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t scene;
        Keys said;
        int32_t sound; // started besides the level's (0: none)
    };
    // It is the first drink in each row, so the list ends with the line of level 1, number 12, and
    // the level's sound is 60925 + 1.
    const Case cases[] = {
        {"after the fire", {{334, true}, {254, true}}, 7, {"255 65 8 5 1", "101 3 8 12 1"}, 60035},
        {"after the second fire", {{334, true}, {253, true}}, 8, {"255 65 8 5 1", "101 3 8 12 1"}, 60035},
        {"the guild's word",
         {{334, true}, {313, true}},
         10,
         {"255 65 8 9 1", "255 65 8 10 1", "101 3 8 12 1"},
         60503},
        {"a quiet stay", {{334, true}, {341, true}, {342, true}}, 14, {"101 3 8 12 1"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        scenario.items = {{kStrong, 1}};
        Enter();
        ASSERT_EQ(Block().visitScene, c.scene);
        Frames(1);
        trace.Take();
        EXPECT_EQ(Drink(kStrong, 195), 0);
        gKzInterfaceMgr->chosenItem = nullptr; // the glass is emptied
        EXPECT_EQ(Count(kStrong), 0);
        EXPECT_EQ(Block().drinks, 1);
        // Both conditions are needed: the lines show that the scene has played through, and busy
        // at 0 shows that the hero can be moved again.
        ASSERT_TRUE(
            FramesUntil([&] { return Said().size() >= c.said.size() && game->hero->busy == 0; }, 1500))
            << ::testing::PrintToString(Said());
        EXPECT_EQ(Said(), c.said);
        EXPECT_TRUE(Played(60926));
        if (c.sound != 0) {
            EXPECT_TRUE(Played(c.sound));
        }
    }
}

// Each named person's conversation has the thief's reply: offered to a hero
// with both thief skills until it is given once a game; chosen, the hero's
// reaction and line, its flag (set at once or awarded at the line's end)
// and the page closes.
TEST_F(KzStage250, EachPersonsThiefReplyIsGivenOnceAGame) {
    struct Case {
        int32_t noun;
        int32_t flag;
    };
    for (const Case c :
         {Case{1, 716}, Case{3, 531}, Case{4, 537}, Case{5, 717}, Case{6, 718}, Case{7, 715}}) {
        SCOPED_TRACE(c.noun);
        TearDown();
        SetUp();
        // Day 1 without flags is scene 1, the arrival at which all six people of the list are
        // present.
        scenario.day = 1;
        Enter();
        ASSERT_EQ(Block().visitScene, 1);
        Frames(60);
        ASSERT_TRUE(services->heroStats->HasSkills12And13() != 0) << "a new game's hero has both";
        // The host's greeting is over (the drinker waits for it).
        void* data = nullptr;
        int32_t size = 0;
        // Block gives a copy, so the live block is fetched to change it. Its size is checked
        // before the cast, because a block of another layout would be written in the wrong place.
        Room()->GetStateBlock(&data, &size);
        ASSERT_EQ(size, static_cast<int32_t>(sizeof(KzStage250State)));
        static_cast<KzStage250State*>(data)->greetingDone = 1;
        KzCharacter* person = PersonOfNoun(c.noun);
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(PersonEvent(person, kAct), 0);
        ASSERT_TRUE(FramesUntil([&] { return !KzOpenTalk(Pages()).empty(); }, 1500))
            << ::testing::PrintToString(Said());
        // For an offer the answer 1 shows the reply and 0 hides it; the same reply is asked for
        // again at the end and must then be hidden.
        EXPECT_EQ(TalkReply(kKzTalkOffer, c.noun, 4, 222, 0), 1);
        // Dropped here so that the line found below can only come from the chosen reply.
        trace.Take();
        EXPECT_EQ(TalkReply(kKzTalkChosen, c.noun, 4, 222, 0), 0);
        const std::string line = "250 " + std::to_string(c.noun) + " 38 0 1";
        // Flag and line are waited for together, since for some people the flag comes at once and
        // for others only when the line has ended.
        ASSERT_TRUE(FramesUntil(
            [&] {
                const Keys said = Said();
                return Flag(c.flag) && std::find(said.begin(), said.end(), line) != said.end();
            },
            600))
            << "the reply's flag and the hero's line " << ::testing::PrintToString(Said());
        KzEndTalks(Pages());
        Frames(20);
        EXPECT_EQ(PersonEvent(person, kAct), 0);
        // A second talk need not open for everyone; the offer is checked where one does.
        if (FramesUntil([&] { return !KzOpenTalk(Pages()).empty(); }, 1500)) {
            EXPECT_EQ(TalkReply(kKzTalkOffer, c.noun, 4, 222, 0), 0) << "once a game";
        }
        KzEndTalks(Pages());
    }
}

// The old woman's replies: each marks what it says it marks; her word on
// the letter (82) is only hers to give once flag 111 is set, and then closes
// the talk.
TEST_F(KzStage250, TheOldWomansRepliesMarkTheirFlags) {
    // The old woman, noun 5, is among the people of scene 1.
    scenario.day = 1;
    Enter();
    ASSERT_EQ(Block().visitScene, 1);
    Frames(60);
    KzCharacter* woman = PersonOfNoun(5);
    ASSERT_NE(woman, nullptr);
    EXPECT_EQ(PersonEvent(woman, kAct), 0);
    ASSERT_TRUE(FramesUntil([&] { return !KzOpenTalk(Pages()).empty(); }, 1500))
        << ::testing::PrintToString(Said());
    EXPECT_EQ(TalkReply(kKzTalkOffer, 5, 4, 160, 0), 1) << "a thief is offered the thieves' reply";
    struct Row {
        int32_t condition;
        int32_t flag;
    };
    // These replies only set their flag and return 1, so the talk stays open and all three can be
    // chosen in turn.
    for (const Row r : {Row{149, 599}, Row{159, 518}, Row{160, 70}}) {
        SCOPED_TRACE(r.condition);
        EXPECT_FALSE(Flag(r.flag));
        EXPECT_EQ(TalkReply(kKzTalkChosen, 5, 4, r.condition, 0), 1);
        EXPECT_TRUE(Flag(r.flag));
    }
    trace.Take();
    // The same reply is sent twice, before and after flag 111, so that the flag alone makes the
    // difference: first 1 and silence, then 0, the line and the end of the talk.
    EXPECT_EQ(TalkReply(kKzTalkChosen, 5, 4, 82, 0), 1) << "without flag 111 the page goes on";
    Frames(5);
    EXPECT_TRUE(Said().empty()) << ::testing::PrintToString(Said());
    State().SetFlag(111, true);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 5, 4, 82, 0), 0);
    ASSERT_TRUE(FramesUntil([&] { return !Said().empty(); }, 100));
    EXPECT_EQ(Said(), (Keys{"250 10 29 74 1"}));
    EXPECT_TRUE(KzOpenTalk(Pages()).empty()) << "the talk closes";
    KzEndTalks(Pages());
}

// The host's lines that mark the tasks of the inn once said, and his word
// on the casino's deed (95) once flag 297 is set, given once.
TEST_F(KzStage250, TheHostsLinesMarkTheInnsTasks) {
    EnterQuietly();
    KzCharacter* host = PersonOfNoun(4);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(PersonEvent(host, kAct), 0);
    ASSERT_TRUE(FramesUntil([&] { return !KzOpenTalk(Pages()).empty(); }, 1500))
        << ::testing::PrintToString(Said());
    struct Row {
        int32_t condition;
        int32_t flag;
    };
    for (const Row r : {Row{32, 307}, Row{122, 305}, Row{126, 309}}) {
        SCOPED_TRACE(r.condition);
        // Sent as the end of a spoken line and not as a choice: the task is marked when the host
        // has finished saying it.
        EXPECT_EQ(TalkReply(kKzTalkLineEnded, 4, 8, r.condition, 0), 1);
        EXPECT_TRUE(Flag(r.flag));
    }
    // Without flag 297 the reply leaves no trace and the talk goes on; with it, flag 303 is set at
    // once and the line follows.
    EXPECT_EQ(TalkReply(kKzTalkChosen, 4, 4, 95, 0), 1) << "the deed's word waits for flag 297";
    EXPECT_FALSE(Flag(303));
    State().SetFlag(297, true);
    trace.Take();
    EXPECT_EQ(TalkReply(kKzTalkChosen, 4, 4, 95, 0), 0);
    EXPECT_TRUE(Flag(303));
    ASSERT_TRUE(FramesUntil([&] { return !Said().empty(); }, 100));
    // The same line that the reward token brings as a hint when 302 and 297 are done and the next
    // task is open.
    EXPECT_EQ(Said(), (Keys{"250 4 8 12 1"}));
    KzEndTalks(Pages());
}
