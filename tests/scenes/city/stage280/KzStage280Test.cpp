// The thieves' guild (room 280) on the room bench: the guild scene each
// arrival chooses and its cast, the guild's record begun and taken in range,
// the hot spots' and the guildmaster's answers, membership, the dummy and
// the lock practice stepped on the manual clock, the greeting, and a visit
// saved, left and taken up again.
#include "tests/scenes/city/KzCityRoomBench.h"
#include "tests/scenes/city/common/KzTalkPages.h"

#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/ui/KzPage.h"
#include "game/world/KzHeroStats.h"
#include "scenes/city/stage280/KzStage280Room.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

// Chooses a guild scene from flags, day and network play on each arrival, then checks what that
// scene lets the people, the locks, the dummy and the board do. Most tests go in through
// EnterHall, which forces scene 9, waits out the walk-in and empties the trace; tests of other
// scenes fill the scenario and call Enter themselves. The state shared across a visit is the
// room's block with scene and greeting, the guild record in the game state, and the hero's money
// and skills. Values in the record are written after entry, so they reach the room's code directly
// unless the test then saves and loads.
constexpr int32_t kQueryAct = 5;
constexpr int32_t kLook = 9;
constexpr int32_t kAttack = 12;
constexpr int32_t kAct = 13;
constexpr int32_t kUseItem = 14;
// A key code for OnKey; it has the same value as kAct, which is an event type for the room, so the
// two constants are not interchangeable.
constexpr int32_t kEnter = 13;

// Seconds since midnight: 10 * 3600 = 36000. The hour matters because a visit before noon is
// counted to the day before.
constexpr double kTen = 36000.0;
constexpr int32_t kMember = 513;
constexpr int32_t kPickPocket = 14; // the skill the dummy trains

class KzStage280 : public KzCityRoomBench {
protected:
    void SetUp() override {
        KzCityRoomBench::SetUp();
        scenario.room = {280, 0, 0};
        // With flag 505 set, day 2 brings a later-day scene such as 3, while day 1 brings scene 9;
        // EnterHall therefore puts the day back to 1.
        scenario.day = 2;
        scenario.timeOfDay = kTen;
    }

    KzStage280State Block() const { return BlockAs<KzStage280State>(); }

    // A multiset leaves the order of People() out of the comparison but still notices a kind that
    // is present twice.
    std::multiset<int32_t> Cast() const {
        std::multiset<int32_t> cast;
        for (KzCharacter* person : People()) {
            cast.insert(person->typeCode);
        }
        return cast;
    }
    KzCharacter* Master() const { return PersonOfNoun(1); }

    // The lock game played to its end, won or lost, as the page ends it.
    void FinishLockGame(int32_t result) {
        for (KzPage* page : Pages()) {
            if (auto* staged = dynamic_cast<KzStagedGamePage*>(page)) {
                // Result and phase are both written before the next frame, so the page finds a
                // finished game together with its outcome.
                staged->result = result;
                staged->phase = KzStagedGamePage::kFinished;
            }
        }
        Frames(1);
        // Either sign of closing is enough: it fails only when the page still counts as open and
        // no closing line was traced.
        ASSERT_FALSE(PageOpen("KzStagedGamePage") && Lines("page close ").empty()) << "the page closed";
    }

    // A later visit (scene 9) with the walk-in over and the trace empty.
    void EnterHall(std::vector<std::pair<int32_t, bool>> flags = {}) {
        // The list is taken by value, so the caller's flags stay as they were. Flags and day in
        // the scenario are overwritten here, while money and items set beforehand are kept.
        flags.push_back({505, true});
        scenario.flags = flags;
        scenario.day = 1;
        Enter();
        // Guards the tests that follow: a flag that picked another scene would change who is
        // present and what they answer. Being an ASSERT in a helper, it ends the helper and not
        // the test.
        ASSERT_EQ(Block().guildScene, 9);
        Frames(100);
        trace.Take();
    }
};

struct iSceneCase {
    const char* what;
    std::vector<std::pair<int32_t, bool>> flags;
    int32_t day;
    bool network;
    int32_t scene;
    std::multiset<int32_t> cast; // the people's kinds
};

} // namespace

TEST_F(KzStage280, EachArrivalChoosesItsGuildSceneAndCast) {
    // Flag 142 leads to scene 10 in a network game and to 11 otherwise. With 505 alone the day
    // decides, 9 on day 1 and 3 on day 2, and on day 2 flag 507 or 508 moves that on to 4 or 5.
    // Flag 550 adds kind 47 to the ceremony without changing its scene.
    const iSceneCase cases[] = {
        {"the first visit", {}, 2, false, 1, {51}},
        {"a network game", {{142, true}}, 2, true, 10, {51}},
        {"the ceremony", {{142, true}}, 2, false, 11, {51, 46, 49}},
        {"the ceremony with the heir", {{142, true}, {550, true}}, 2, false, 11, {51, 47, 46, 49}},
        {"the initiation", {{505, true}, {263, true}}, 2, false, 2, {51}},
        {"the theft found out", {{505, true}, {92, true}}, 2, false, 8, {51}},
        {"the book", {{505, true}, {58, true}}, 2, false, 7, {51}},
        {"the heir", {{505, true}, {546, true}}, 2, false, 6, {51}},
        {"the fifth on a later day", {{505, true}, {508, true}}, 2, false, 5, {51, 47}},
        {"the fourth on a later day", {{505, true}, {507, true}}, 2, false, 4, {51, 31}},
        {"the third on a later day", {{505, true}}, 2, false, 3, {51, 47}},
        {"on the same day", {{505, true}}, 1, false, 9, {51}},
    };
    for (const iSceneCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        scenario.day = c.day;
        scenario.network = c.network;
        Enter();
        EXPECT_EQ(Block().guildScene, c.scene);
        EXPECT_EQ(Block().greeted, 0);
        EXPECT_EQ(Cast(), c.cast);
        Frames(5);
    }
}

TEST_F(KzStage280, ANewGamesRecordIsBegunOnTheFirstArrival) {
    Enter();
    const GameStateBlock& s = State();
    EXPECT_EQ(s.rules612, 0);
    // The shift is done before the or, so the last word holds 35 in each 16-bit half: 35 + 35 *
    // 65536 = 2293795. Words 1 and 2 are the lock level and the dummy's score that later tests
    // write.
    const int32_t first[11] = {0, 0, 1, 0, 50, 0, 0, 420, 0, 0, 35 | 35 << 16};
    EXPECT_TRUE(std::equal(std::begin(first), std::end(first), s.guild));
}

TEST_F(KzStage280, TheInitiationAddsTheWinningsToTheCreditWithinTheWord) {
    struct iCreditCase {
        int32_t credit;
        int32_t winnings;
        int32_t after;
    };
    // 100 + 250 gives 350. The other two rows pass the end of the 32-bit word by 95, above and
    // below, and have to stop at its limit instead of wrapping round.
    for (const iCreditCase& c : {iCreditCase{100, 250, 350}, iCreditCase{INT32_MAX - 5, 100, INT32_MAX},
                                 iCreditCase{INT32_MIN + 5, -100, INT32_MIN}}) {
        SCOPED_TRACE(c.credit);
        TearDown();
        SetUp();
        scenario.flags = {{505, true}};
        Enter();
        State().deposit = c.credit;
        State().winnings1496 = c.winnings;
        // Set only after the first entry, so that the return from room 250 is the arrival that
        // starts the initiation and settles the winnings.
        State().SetFlag(263, true);
        const int32_t standing = services->heroStats->GetRaw(5);
        LeaveAndReturn(250);
        ASSERT_EQ(Block().guildScene, 2);
        EXPECT_EQ(State().deposit, c.after);
        // Cleared once added, so another arrival could not add the same winnings again.
        EXPECT_EQ(State().winnings1496, 0);
        EXPECT_TRUE(Flag(27));
        EXPECT_GT(services->heroStats->GetRaw(5), standing);
        Frames(20);
    }
}

TEST_F(KzStage280, TheRecordOfASavedGameIsTakenInRange) {
    struct iRecordCase {
        int32_t level;
        int32_t score;
        int32_t levelAfter;
        int32_t scoreAfter;
        const char* look; // the lock's look answer
    };
    // The level is held to 0 to 3 and the score to 0 to 1000. The look's fourth number is the
    // level plus one, so 99 is cut to 3 and answers with 4.
    const iRecordCase cases[] = {
        {2, 4, 2, 4, "285 20 8 3 1"},
        {99, 5000, 3, 1000, "285 20 8 4 1"},
        {-3, -8, 0, 0, "285 20 8 1 1"},
    };
    for (const iRecordCase& c : cases) {
        SCOPED_TRACE(c.level);
        TearDown();
        SetUp();
        EnterHall({{kMember, true}});
        // Written into the running game and then carried through a save and load, which is where
        // the ranges are applied.
        State().guild[1] = c.level;
        State().guild[2] = c.score;
        SaveAndLoad();
        EXPECT_EQ(State().guild[1], c.levelAfter);
        EXPECT_EQ(State().guild[2], c.scoreAfter);
        EXPECT_EQ(Block().guildScene, 9) << "the visit's scene is kept";
        Frames(2);
        // Drops whatever the arrival said, so the exact comparison below sees the look's line
        // alone.
        trace.Take();
        EXPECT_EQ(Event(kLook, 9, 1), 0);
        Frames(2);
        EXPECT_EQ(Said(), (Keys{c.look}));
    }
}

TEST_F(KzStage280, ASavedBlockOutsideItsRangesIsTakenInRange) {
    struct iRestoreCase {
        KzStage280State saved;
        int32_t scene;
        int32_t greeted;
    };
    // Scenes 12, 0 and -4 are worked out again as 9, and the greeting saved with them is dropped.
    // Scene 3 lies in range and is kept although this day would choose 9; its greeting word 77
    // becomes 1.
    for (const iRestoreCase& c :
         {iRestoreCase{{9, 1}, 9, 1}, iRestoreCase{{12, 1}, 9, 0}, iRestoreCase{{0, 0}, 9, 0},
          iRestoreCase{{-4, 5}, 9, 0}, iRestoreCase{{3, 77}, 3, 1}}) {
        SCOPED_TRACE(c.saved.guildScene);
        TearDown();
        SetUp();
        scenario.flags = {{505, true}};
        scenario.day = 1;
        scenario.state = BytesOf(c.saved);
        Restore();
        EXPECT_EQ(Block().guildScene, c.scene);
        EXPECT_EQ(Block().greeted, c.greeted);
        Frames(5);
    }
}

TEST_F(KzStage280, EachHotSpotAnswersAsTheTableSays) {
    struct iEventCase {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t money;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        Keys said;        // within the frames
        const char* page; // opened within them (null: none)
        int frames = 20;
        // Zero would be a possible entry point, so -1 stands for leaving the hero where the entry
        // put him.
        int32_t standAt = -1; // the entry point the hero stands at first
    };
    // Nouns 8 and 16 both reach the board, 9 and 17 both the locks. The game is started by a use
    // with verb 47 or by an attack; it needs membership first and then the fee, and each refusal
    // has its own line.
    const iEventCase cases[] = {
        {"the board to a stranger", {}, 0, kLook, 8, 1, 0, {"280 1 8 10 1"}, nullptr},
        {"the board to a member", {{kMember, true}}, 0, kAct, 16, 4, 0, {}, "KzAccountPage"},
        {"the board after the robbery",
         {{kMember, true}, {28, true}},
         0,
         kAct,
         8,
         4,
         0,
         {"280 1 8 15 1"},
         nullptr},
        {"the locks looked at", {}, 0, kLook, 17, 1, 0, {"285 20 8 1 1"}, nullptr},
        {"the locks", {}, 0, kAct, 9, 4, 0, {"285 9 4 0 1"}, nullptr},
        {"the bell", {}, 0, kAct, 4, 4, 0, {"280 1 8 14 1"}, nullptr, 200, 8},
        {"the lock game to a stranger", {}, 10, kUseItem, 9, 47, 0, {"280 1 8 10 1"}, nullptr},
        {"the lock game without the fee",
         {{kMember, true}},
         0,
         kUseItem,
         9,
         47,
         0,
         {"160 80 4 1 1", "285 20 8 13 1"},
         nullptr}, // the purse's own word first
        {"the lock game", {{kMember, true}}, 10, kUseItem, 17, 47, 0, {"140 1 8 1 1"}, "KzStagedGamePage"},
        {"the lock game by force",
         {{kMember, true}},
         10,
         kAttack,
         9,
         4,
         0,
         {"140 1 8 1 1"},
         "KzStagedGamePage"},
        {"another item on the locks", {{kMember, true}}, 10, kUseItem, 9, 12, 1, {}, nullptr},
        {"the table", {}, 0, kAct, 5, 4, 1, {}, nullptr},
    };
    for (const iEventCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.money = c.money;
        EnterHall(c.flags);
        if (c.standAt >= 0) {
            StandAt(c.standAt);
        }
        EXPECT_EQ(Event(c.type, c.noun, c.verb), c.result);
        // Ends as soon as enough lines are in; a row that expects none does not enter the loop at
        // all.
        for (int i = 0; i < c.frames && Said().size() < c.said.size(); ++i) {
            Frames(1);
        }
        // Two more frames let a surplus line or an unexpected page show up before the exact
        // comparisons.
        Frames(2);
        EXPECT_EQ(Said(), c.said);
        if (c.page != nullptr) {
            EXPECT_TRUE(PageOpen(c.page));
        } else {
            // No page of any kind may open, not just none of those named in the table.
            EXPECT_TRUE(Lines("page open ").empty());
        }
    }
    EXPECT_EQ(Room()->HandleEvent(kAct, nullptr), 1);
}

TEST_F(KzStage280, TheBoardInANetworkGameOnlyTalks) {
    scenario.network = true;
    scenario.flags = {{kMember, true}};
    Enter();
    // EnterHall cannot be used here, since it insists on scene 9 and a network game gives 10.
    ASSERT_EQ(Block().guildScene, 10);
    Frames(100);
    trace.Take();
    Event(kAct, 8);
    Frames(2);
    EXPECT_EQ(Said(), (Keys{"285 16 4 19 1"}));
}

TEST_F(KzStage280, TheLockGamesFeeAndRewardFollowTheLevel) {
    struct iLevelCase {
        int32_t level;
        int32_t fee;
        int32_t reward;
    };
    // Level 0 costs 1 and pays 5, so 100 becomes 99 and then 104. Level 40 counts as level 3: 100
    // - 15 + 20 = 105.
    for (const iLevelCase& c : {iLevelCase{0, 1, 5}, iLevelCase{1, 5, 10}, iLevelCase{2, 10, 15},
                                iLevelCase{3, 15, 20}, iLevelCase{40, 15, 20}}) {
        SCOPED_TRACE(c.level);
        TearDown();
        SetUp();
        scenario.money = 100;
        EnterHall({{kMember, true}});
        StandAt(11); // the lock's picture in sight
        // Put straight into the running game with no load in between, so the lock game itself has
        // to cope with level 40.
        State().guild[1] = c.level;
        Event(kUseItem, 9, 47);
        // Read before any frame runs: the fee is taken with the event, not when the game ends.
        EXPECT_EQ(Money(), 100 - c.fee);
        EXPECT_EQ(State().stagedGameLevel, std::min(c.level, 3));
        ASSERT_TRUE(PageOpen("KzStagedGamePage"));
        Frames(2);
        // Removes the line said at the start of the game, leaving Said() to hold the outcome
        // alone.
        trace.Take();
        FinishLockGame(KzStagedGamePage::kWon);
        ASSERT_TRUE(FramesUntil([&] { return !Said().empty(); }, 300));
        EXPECT_EQ(Said(), (Keys{"285 20 8 5 1"}));
        EXPECT_EQ(Money(), 100 - c.fee + c.reward);
        EXPECT_TRUE(Played(60408));
    }
}

TEST_F(KzStage280, ALostLockGamePaysNothing) {
    scenario.money = 100;
    EnterHall({{kMember, true}});
    Event(kUseItem, 9, 47);
    Frames(2);
    trace.Take();
    FinishLockGame(KzStagedGamePage::kLost);
    ASSERT_TRUE(FramesUntil([&] { return !Said().empty(); }, 300));
    EXPECT_EQ(Said(), (Keys{"285 20 8 9 1"}));
    // A new record starts at level 0, so only the fee of 1 is gone.
    EXPECT_EQ(Money(), 99);
    EXPECT_TRUE(Played(60404));
}

TEST_F(KzStage280, TheDummyCountsItsTriesAndPaysTheFirstSuccess) {
    // Without the skill every try fails: the bell rings, six times a visit.
    EnterHall();
    StandAt(8);
    services->heroStats->SetStat(kPickPocket, 0);
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Emptied for each try, so the wait below ends on this try's line and not on the one
        // before.
        trace.Take();
        EXPECT_EQ(Event(kUseItem, 4, 97), 0);
        ASSERT_TRUE(FramesUntil([&] { return !Said().empty(); }, 200));
        ASSERT_EQ(Said().size(), 1u);
        // A failed try may bring either of two lines, so the test accepts both and does not fix
        // which.
        EXPECT_TRUE(Said()[0] == "285 20 8 14 1" || Said()[0] == "280 1 8 12 1") << Said()[0];
    }
    trace.Take();
    // Striking the dummy counts as a try just like the use with verb 97, so after six it gets the
    // refusal.
    Event(kAttack, 4);
    Frames(5);
    EXPECT_EQ(Said(), (Keys{"285 20 8 18 1"})) << "the seventh try";

    struct iScoreCase {
        int32_t score;
        Keys said;
        int32_t paid;
    };
    // Score 1 is what a new record begins with, so the first success pays 1. Score 5 brings two
    // lines and 50 coins, score 6 a line without pay, and each success raises the score by one.
    const iScoreCase cases[] = {
        {1, {"285 20 8 16 1"}, 1},
        {5, {"280 1 8 13 1", "285 20 8 15 1"}, 50},
        {6, {"285 20 8 17 1"}, 0},
    };
    for (const iScoreCase& c : cases) {
        SCOPED_TRACE(c.score);
        TearDown();
        SetUp();
        EnterHall();
        StandAt(8);
        // The first part failed every try at 0; at 600 each row's single try has to succeed.
        services->heroStats->SetStat(kPickPocket, 600);
        State().guild[2] = c.score;
        const int32_t money = Money();
        Event(kUseItem, 4, 97);
        for (int i = 0; i < 200 && Said().size() < c.said.size(); ++i) {
            Frames(1);
        }
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(Money(), money + c.paid);
        EXPECT_EQ(State().guild[2], c.score + 1);
    }
}

TEST_F(KzStage280, TheGuildmasterAnswersAsHisFilterSays) {
    EnterHall();
    KzCharacter* master = Master();
    ASSERT_NE(master, nullptr);
    KzRoomEvent event;
    // The query returns 1 and passes the place to stand back through the event's entryPoint.
    EXPECT_EQ(PersonEvent(master, kQueryAct, 4, &event), 1);
    EXPECT_EQ(event.entryPoint, 10);
    EXPECT_EQ(PersonEvent(master, kAttack), 0);
    // An attack uses up the visit's greeting just as the greeting itself does.
    EXPECT_EQ(Block().greeted, 1);
    Frames(5);
    EXPECT_EQ(Said(), (Keys{"280 1 8 127 1"}));
    trace.Take();
    EXPECT_EQ(PersonEvent(master, kUseItem, 110), 0);
    // Set at once, before the two lines are said; with this flag the board answers a member with a
    // line instead of the account page.
    EXPECT_TRUE(Flag(28));
    ASSERT_TRUE(FramesUntil([&] { return Said().size() == 2; }, 300));
    EXPECT_EQ(Said(), (Keys{"280 1 10 0 1", "285 20 8 84 1"}));
    // A verb he has no answer for gives 1.
    EXPECT_EQ(PersonEvent(master, kUseItem, 200), 1);
    trace.Take();
    EXPECT_EQ(PersonEvent(master, kAct), 0);
    Frames(5);
    EXPECT_TRUE(PageOpen("KzConversationPage"));
}

TEST_F(KzStage280, AStrangerWhoPaysTheHundredJoinsAndTheShopOpens) {
    scenario.money = 150;
    EnterHall();
    EXPECT_EQ(PersonEvent(Master(), kUseItem, 47), 0);
    Frames(2);
    // Has to hold before the key is sent, or Enter would not reach the question about joining.
    ASSERT_TRUE(PageOpen("KzMessageBoxPage"));
    game->OnKey(kEnter);
    // Membership and payment are settled by the key press itself, with no frame in between: 150 -
    // 100 = 50. The shop waits for his line.
    EXPECT_TRUE(Flag(kMember));
    EXPECT_EQ(Money(), 50);
    EXPECT_TRUE(FramesUntil([&] { return PageOpen("KzBuyPage"); }, 500)) << "after his word the shop";

    TearDown();
    SetUp();
    scenario.money = 20;
    EnterHall();
    PersonEvent(Master(), kUseItem, 47);
    Frames(2);
    // The question is put to a hero with 20 coins as well; the money is looked at only on the
    // answer, and neither the flag nor the purse changes.
    game->OnKey(kEnter);
    Frames(5);
    EXPECT_FALSE(Flag(kMember));
    EXPECT_EQ(Said(), (Keys{"285 20 8 21 1"}));
    EXPECT_EQ(Money(), 20);
}

TEST_F(KzStage280, MembersAndNetworkPlayersGoStraightToTheShop) {
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network);
        TearDown();
        SetUp();
        // A network visit is scene 10, which EnterHall would reject, so this branch enters and
        // waits out the walk-in by itself.
        if (network) {
            scenario.network = true;
            Enter();
            Frames(100);
        } else {
            EnterHall({{kMember, true}});
        }
        trace.Take();
        PersonEvent(Master(), kUseItem, 47);
        EXPECT_TRUE(FramesUntil([&] { return PageOpen("KzBuyPage"); }, 100));
        // The box asking a stranger to join must not come up on the way to the shop.
        EXPECT_FALSE(PageOpen("KzMessageBoxPage"));
    }
}

TEST_F(KzStage280, TheGuildmasterGreetsOnceAVisitByScene) {
    struct iGreetCase {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t day;
        int32_t classMask;
        Keys said;
    };
    // Class bit 2 alone keeps the guildmaster silent, while 2 | 8 = 10 is greeted like any other
    // hero on a later visit.
    const iGreetCase cases[] = {
        {"the first visit", {}, 2, 1, {"280 1 8 1 1"}},
        {"a later visit", {{505, true}}, 1, 1, {"280 1 8 93 1"}},
        {"after the book", {{505, true}, {58, true}, {511, true}}, 1, 1, {"280 1 8 94 1"}},
        {"after the conspiracy", {{505, true}, {169, true}}, 1, 1, {"280 1 8 95 1"}},
        {"a magic user", {{505, true}}, 1, 2, {}},
        {"a magic user and paladin", {{505, true}}, 1, 2 | 8, {"280 1 8 93 1"}},
    };
    for (const iGreetCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        scenario.day = c.day;
        Enter();
        // Written after Enter and before the greeting, which reads the class when the hero reaches
        // him.
        services->heroStats->classMask = c.classMask;
        Frames(100);
        trace.Take();
        Room()->OnObjectEvent(game->hero, 1);
        // The same event a second time: the single line expected in Said() shows that the greeting
        // is not repeated.
        Room()->OnObjectEvent(game->hero, 1);
        Frames(5);
        EXPECT_EQ(Said(), c.said);
        // A hero he passes over in silence leaves the word at 0, so the visit's greeting is not
        // used up.
        EXPECT_EQ(Block().greeted, c.said.empty() ? 0 : 1);
    }
}

TEST_F(KzStage280, LeavingMarksTheSceneAndTheDayAndTheNextVisitGoesOn) {
    Enter();
    ASSERT_EQ(Block().guildScene, 1);
    LeaveAndReturn(250);
    EXPECT_TRUE(Flag(505));
    EXPECT_EQ(State().guild[0], 1) << "the day before noon counts as yesterday's";
    EXPECT_EQ(Block().guildScene, 9) << "the same day";
    // At ten in the morning day 3 counts as 2, later than the 1 recorded on leaving, so the next
    // arrival is scene 3 and no longer 9.
    State().day = 3;
    LeaveAndReturn(250);
    EXPECT_EQ(Block().guildScene, 3);
    LeaveAndReturn(250);
    // Leaving scene 3 sets 507, the flag that leads to scene 4 on a later day; the same day gives
    // 9 again.
    EXPECT_TRUE(Flag(507));
    EXPECT_EQ(Block().guildScene, 9);
}

TEST_F(KzStage280, AVisitSavedInTheMiddleIsTakenUpAsItWas) {
    scenario.money = 100;
    EnterHall({{kMember, true}});
    // Greets before the save, so that the same event after the load has to find the greeting
    // already spent.
    Room()->OnObjectEvent(game->hero, 1);
    Frames(5);
    SaveAndLoad();
    EXPECT_EQ(Block().guildScene, 9);
    EXPECT_EQ(Block().greeted, 1);
    Room()->OnObjectEvent(game->hero, 1);
    Frames(5);
    EXPECT_TRUE(Said().empty()) << "greeted already";
    EXPECT_EQ(Cast(), (std::multiset<int32_t>{51}));
}

TEST_F(KzStage280, TheGuildsOtherMembersAnswerAsTheirFiltersSay) {
    struct iMemberCase {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags; // the scene (day 2)
        int32_t noun;
        int32_t type;
        int32_t verb;
        int32_t result;
        Keys said;
        bool talk = false; // a conversation opens
        int32_t paid = 0;  // money the hero gains
    };
    const std::vector<std::pair<int32_t, bool>> fourth = {{505, true}, {507, true}};
    const std::vector<std::pair<int32_t, bool>> third = {{505, true}};
    // Scene 4 brings the trainee as noun 5, scene 3 the fence as noun 8. The coin is taken
    // although the result is 1, leaving 9 of 10; the pocket gives 200 for a total of 210, and with
    // flag 549 set it gives nothing more.
    const iMemberCase cases[] = {
        {"the trainee attacked", fourth, 5, kAttack, 4, 0, {"280 5 37 0 1"}},
        {"the trainee spoken to", fourth, 5, kAct, 4, 0, {}, true},
        {"the trainee looked at", fourth, 5, kLook, 1, 1, {}},
        {"the fence attacked", third, 8, kAttack, 4, 0, {"280 8 8 127 1"}},
        {"the fence spoken to", third, 8, kAct, 4, 0, {}, true},
        {"the fence paid a coin", third, 8, kUseItem, 47, 1, {}, false, -1},
        {"the fence's pocket", third, 8, kUseItem, 97, 0, {"280 9 8 145 1"}, false, 200},
        {"the fence's pocket once more", {{505, true}, {549, true}}, 8, kUseItem, 97, 0, {"280 8 97 146 1"}},
    };
    for (const iMemberCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        scenario.money = 10;
        Enter();
        Frames(100);
        // High enough for the pocket rows to succeed; at a low skill the outcome would not be the
        // one in the table.
        services->heroStats->SetStat(kPickPocket, 600);
        KzCharacter* member = PersonOfNoun(c.noun);
        ASSERT_NE(member, nullptr);
        trace.Take();
        EXPECT_EQ(PersonEvent(member, c.type, c.verb), c.result);
        for (int i = 0; i < 200 && Said().size() < c.said.size(); ++i) {
            // Stops once the expected number of lines is in; the five frames after the loop would
            // bring out one too many.
            Frames(1);
        }
        Frames(5);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(PageOpen("KzConversationPage"), c.talk);
        EXPECT_EQ(Money(), 10 + c.paid);
        // Attacking or speaking to a member uses up the visit's greeting, while a look, a coin or
        // a hand in the pocket leaves it at 0.
        EXPECT_EQ(Block().greeted, c.type == kAttack || c.type == kAct ? 1 : 0);
    }
}

TEST_F(KzStage280, AMemberGivesToTheGuild) {
    EnterHall({{kMember, true}});
    EXPECT_EQ(PersonEvent(Master(), kUseItem, 10), 0) << "the fence's verb is the guildmaster's";
    EXPECT_FALSE(PageOpen("KzBuyPage"));

    TearDown();
    SetUp();
    EnterHall({{kMember, true}});
    Carry(101186);
    const int32_t standing = services->heroStats->GetRaw(5);
    // The result is 1 although the gift is accepted, so acceptance has to be read from the item
    // count and the standing.
    EXPECT_EQ(PersonEvent(Master(), kUseItem, 12), 1);
    EXPECT_EQ(Count(101186), 0) << "the gift is taken";
    EXPECT_GT(services->heroStats->GetRaw(5), standing);
}

// The fence: a member who hands the guildmaster a thief's ware sees the
// fence's page of what it buys; with nothing it buys, no page opens and
// the interface says so.
TEST_F(KzStage280, TheFenceOpensOnlyForWhatItBuys) {
    for (const bool ware : {true, false}) {
        SCOPED_TRACE(ware);
        TearDown();
        SetUp();
        if (ware) {
            // Only the first round gives an item, so the second relies on SetUp starting without
            // any.
            scenario.items = {{101142, 1}};
        }
        EnterHall({{kMember, true}});
        ASSERT_NE(Master(), nullptr);
        // The answer is 0 with or without a ware, so the page and the spoken line are what tell
        // the two rounds apart.
        EXPECT_EQ(PersonEvent(Master(), kUseItem, 52), 0);
        Frames(5);
        EXPECT_EQ(PageOpen("KzSellPage"), ware);
        if (!ware) {
            const Keys said = Said();
            EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& key) {
                // The spaces on both sides keep 117 a number of its own: a key with 1117 in that
                // place would not match.
                return key.find(" 117 0 0 ") != std::string::npos;
            })) << ::testing::PrintToString(said);
        }
    }
}

// The initiation stepped on the clock: the guildmaster's word and the oath
// (its replies by the hero's class), the dark, the night's text, then the
// morning at eight of the next day and the way on to room 340.
TEST_F(KzStage280, TheInitiationEndsTheNextMorningOnTheWayTo340) {
    scenario.flags = {{505, true}, {263, true}};
    scenario.day = 2;
    scenario.timeOfDay = kTen;
    Enter();
    ASSERT_EQ(Block().guildScene, 2);
    // Waits for the oath's talk to be the open one, since the two offers checked below belong to
    // it.
    ASSERT_TRUE(FramesUntil([&] { return KzOpenTalk(Pages()) == "280 1 8 112"; }, 800))
        << ::testing::PrintToString(Said()) << KzOpenTalk(Pages());
    const Keys said = Said();
    EXPECT_NE(std::find(said.begin(), said.end(), "280 1 8 19 1"), said.end())
        << ::testing::PrintToString(said);
    const int32_t mask = services->heroStats->GetClassMask();
    // The expected answers are worked out from the hero's own class, so the test holds for
    // whichever class the entry gave him.
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 30, 0), (mask & 2) != 0 ? 1 : 0);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 31, 0), services->heroStats->HasClassBit8() != 0 ? 1 : 0);
    EXPECT_FALSE(PendingRoomChange().has_value());
    // Ends the oath, which is what lets the dark and the night's text follow; until then no room
    // change may be pending.
    KzEndTalks(Pages());
    ASSERT_TRUE(FramesUntil(
        [&] {
            const Keys now = Said();
            return std::find(now.begin(), now.end(), "285 20 8 22 1") != now.end();
        },
        400))
        << "the night's text";
    EXPECT_FALSE(PendingRoomChange().has_value()) << "the text waits for the player";
    // The text stays until this key, and the way to room 340 opens only afterwards.
    game->OnKey(kEnter);
    ASSERT_TRUE(FramesUntil([&] { return PendingRoomChange().has_value(); }, 200));
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{340, 0, 0}));
    EXPECT_TRUE(Flag(216));
    int32_t day = 0, hour = 0, minute = 0, second = 0;
    services->GetTime(&day, &hour, &minute, &second);
    // The visit began on day 2 at ten, so the clock has moved on to eight o'clock on day 3. Minute
    // and second are fetched because GetTime takes all four, and are not compared.
    EXPECT_EQ(day, 3);
    EXPECT_EQ(hour, 8);
    EXPECT_EQ(game->hero->busy, 0);
    game->roomChangePending = 0;
}

// The closing ceremony stepped on the clock: the guildmaster's words (the
// second by flag 169), the dark, then the fast game's page.
TEST_F(KzStage280, TheCeremonyEndsInTheFastGame) {
    struct Case {
        bool heir;
        const char* second;
    };
    for (const Case c : {Case{false, "280 1 28 110 1"}, Case{true, "280 1 28 109 1"}}) {
        SCOPED_TRACE(c.heir);
        TearDown();
        SetUp();
        scenario.flags = {{142, true}, {169, c.heir}};
        Enter();
        ASSERT_EQ(Block().guildScene, 11);
        bool paged = false;
        // At most 900 steps of 100 ms, or 90 s. It stops at the first step that shows the page, so
        // a ceremony that hangs fails at the ASSERT instead of looping on.
        for (int32_t ms = 0; ms < 90000 && !paged; ms += 100) {
            Pass(100);
            paged = PageOpen("KzScorePage");
        }
        ASSERT_TRUE(paged) << ::testing::PrintToString(Said());
        const Keys said = Said();
        EXPECT_NE(std::find(said.begin(), said.end(), "280 1 8 109 1"), said.end())
            << ::testing::PrintToString(said);
        EXPECT_NE(std::find(said.begin(), said.end(), c.second), said.end())
            << ::testing::PrintToString(said);
        // Comparing two truth values checks both ways: the third line has to be said with the flag
        // and must be absent without it.
        EXPECT_EQ(std::find(said.begin(), said.end(), "280 7 28 109 1") != said.end(), c.heir);
        EXPECT_TRUE(Played(70064));
    }
}
