// The docks' HandleEvent as a table: a hot spot's noun, the event's kind and
// verb, and the time of day, to the room's answer, the lines it says, the
// entry point it sends the hero to, the room change it asks for and the
// page it opens. And the hot-spot conversations' replies.
#include "tests/scenes/city/stage210/KzDocksBench.h"

#include "game/ui/KzConversationPage.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzHero.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Event kinds, given to Handle as its first argument. The two queries ask where the hero should
// walk for a noun and leave the answer in the event's entryPoint; look, act and cast are the deeds
// themselves.
constexpr int32_t kQueryAct = 5;
constexpr int32_t kQueryUseItem = 6;
constexpr int32_t kLook = 9;
constexpr int32_t kAct = 13;
constexpr int32_t kCast = 15;
// Asks whether a thing must be within reach: the table expects 0 for the ship, which can be used
// from afar, and 1 for the crates.
constexpr int32_t kReach = 19;

class KzStage210Events : public KzDocks {};

// One row of the table. The members after said have defaults, so a row may stop as soon as the
// rest is ordinary. A result of 1 lets the engine's own handling follow, while 0 means the room
// has dealt with the event.
struct iEventCase {
    const char* what;
    double time;
    int32_t type;
    int32_t noun;
    int32_t verb;
    int32_t result;
    std::vector<std::string> said;                     // in the first 10 frames
    // With -1 the event must come back without an entry point. The inn door shows both: by day the
    // query gives 62, in the evening it leaves -1.
    int32_t entryPoint = -1;                           // left in the event by a query
    std::optional<KzRoomTarget> change = std::nullopt; // asked for at once or within 10 frames
    bool page = false;                                 // a conversation opens
};

} // namespace

// Where the answer depends on the hour, the same noun appears in two rows, as the stall does at
// kTen and kSeven. A new rule that turns on the time needs such a pair, or one of its branches
// goes untested.
TEST_F(KzStage210Events, EachHotSpotAnswersAsTheTableSays) {
    const iEventCase cases[] = {
        {"the stall, walked to", kTen, kQueryAct, 10, 4, 1, {}, 27},
        {"the stall's roof, walked to", kTen, kQueryAct, 50, 4, 1, {}, 27},
        {"the inn door while it is shut", kTen, kQueryAct, 24, 4, 1, {}, 62},
        {"the inn door in the evening", kSeven, kQueryAct, 24, 4, 1, {}},
        {"an item on the gangway", kTen, kQueryUseItem, 17, 30, 1, {}, 24},
        {"the stall looked at by day", kTen, kLook, 10, 1, 1, {}},
        {"the stall looked at with nobody there", kSeven, kLook, 10, 1, 0, {"215 50 1 10 1"}},
        {"the stall acted on by day", kTen, kAct, 50, 4, 1, {}},
        {"the stall acted on with nobody there", kSeven, kAct, 10, 4, 0, {"215 50 4 10 1"}},
        {"the booth", kTen, kAct, 1, 4, 0, {}, -1, std::nullopt, true},
        {"the ship", kTen, kAct, 13, 4, 0, {"215 13 4 0 1"}},
        {"the inn door by day", kTen, kAct, 24, 4, 0, {}, -1, std::nullopt, true},
        {"the window", kTen, kAct, 27, 4, 0, {}, -1, std::nullopt, true},
        {"the inn sign by day", kTen, kAct, 29, 4, 0, {"215 29 1 0 1"}},
        {"the inn sign in the evening", kSeven, kAct, 29, 4, 0, {"215 29 1 0 1"}},
        {"the school door at night", kThree, kAct, 52, 4, 0, {}, -1, std::nullopt, true},
        {"the water", kTen, kAct, 55, 4, 0, {}},
        {"the bollard", kTen, kAct, 8, 4, 0, {}},
        {"the crates", kTen, kAct, 3, 4, 1, {}},
        {"the nets", kTen, kAct, 9, 4, 1, {}},
        {"the ship opened by the spell", kTen, kCast, 13, 143, 0, {"215 13 143 0 1"}},
        {"the inn door opened by day", kTen, kCast, 24, 143, 0, {"215 24 143 12 1"}},
        {"the school door opened at night", kThree, kCast, 52, 143, 0, {"215 52 143 12 1"}},
        {"the lantern lit", kTen, kCast, 44, 180, 0, {"215 44 180 0 1"}},
        {"another spell on the lantern", kTen, kCast, 44, 143, 1, {}},
        {"the ship within no reach", kTen, kReach, 13, 4, 0, {}},
        {"the crates within the reach", kTen, kReach, 3, 4, 1, {}},
        {"a noun the room does not know", kTen, kAct, 77, 4, 1, {}},
    };
    for (const iEventCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.timeOfDay = c.time;
        Enter();
        Frames(1);
        // Empties the trace of what the entry and its first frame left there, so that Said below
        // holds only the lines of the event.
        trace.Take();
        KzRoomEvent event;
        EXPECT_EQ(Handle(c.type, c.noun, c.verb, &event), c.result);
        EXPECT_EQ(event.entryPoint, c.entryPoint);
        // Read before frames are stepped: a conversation has to open within the call, and one
        // opening later would count as missing.
        const bool page = TopConversation() != nullptr;
        // Lines may be said a few frames after the call, so up to ten are run, stopping early if a
        // room change is asked for. No row expects a change; the ship's rows say their line in
        // this time, but the sailing must not come so soon.
        for (int i = 0; i < 10 && !PendingRoomChange().has_value(); ++i) {
            Frames(1);
        }
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(PendingRoomChange(), c.change);
        EXPECT_EQ(page, c.page);
    }
}

TEST_F(KzStage210Events, TheWindowTakesHeroesOfTwoClassesToTheirOwnBedroom) {
    for (const int32_t mask : {16 | 4, 32 | 1}) {
        TearDown();
        SetUp();
        Enter();
        // The class is set after the entry, so the window has to look at it when it is acted on.
        services->heroStats->classMask = mask;
        trace.Take();
        EXPECT_EQ(Handle(kAct, 27), 1) << "the engine's own handling follows";
        // The change is asked for within the call itself, while the line is looked for only after
        // a frame.
        EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{260, 0, 0}));
        Frames(1);
        EXPECT_EQ(Said(), (Keys{"215 27 4 16 1"}));
    }
}

// In a session the bedroom is 260 plus the player's number: 3 gives 263 and 7 gives 267. The
// numbers 8 and -1 lie just outside the range and must ask for no room; the -1 in their room
// column stands for that.
TEST_F(KzStage210Events, ThePlayerNumberOfTheSessionChoosesTheBedroomAndOneOutsideItNone) {
    scenario.network = true;
    Enter();
    services->heroStats->classMask = 16 | 4;
    for (const auto& [slot, room] :
         {std::pair{3, 263}, std::pair{7, 267}, std::pair{8, -1}, std::pair{-1, -1}}) {
        // Clears the request of the row before. Otherwise the 267 asked for by player 7 would
        // still be pending when player 8 is expected to ask for nothing.
        game->roomChangePending = 0;
        services->network->ownSlot = slot;
        Handle(kAct, 27);
        if (room < 0) {
            EXPECT_FALSE(PendingRoomChange().has_value()) << slot;
        } else {
            EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{room, 0, 0})) << slot;
        }
    }
    // The last row leaves the player's number at -1, so it is put back to 0 before the bench is
    // taken down.
    services->network->ownSlot = 0;
}

TEST_F(KzStage210Events, TheShipIsNotBoardedByHandDuringTheRaidButByTheSpell) {
    scenario.flags = {{247, true}};
    Enter();
    trace.Take();
    // The room answers 0 here too, so the result alone does not tell a refusal from a boarding.
    // The silence and the free input after five frames do.
    EXPECT_EQ(Handle(kAct, 13), 0);
    Frames(5);
    EXPECT_EQ(Said(), Keys{});
    EXPECT_EQ(game->hero->busy, 0);
    EXPECT_EQ(Handle(kCast, 13, 143), 0);
    ASSERT_TRUE(FramesUntil([this] { return PendingRoomChange().has_value(); }, 1000));
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{390, 0, 0}));
    // The trace has not been emptied since before the try by hand, so this single line also shows
    // that the try said nothing.
    EXPECT_EQ(Said(), (Keys{"215 13 143 0 1"}));
}

// Boarding by hand, stepped: input held at once, the gangway's three
// regions opened, the ship's line said beside, the ship's gangway lowered
// with its sound, the walk aboard, input released and then the sailing.
TEST_F(KzStage210Events, TheShipIsBoardedByHandStepByStep) {
    Enter();
    Frames(1);
    for (const int32_t region : {1395, 1396, 1397}) {
        ASSERT_TRUE(Soft(region)) << region;
    }
    trace.Take();
    EXPECT_EQ(Handle(kAct, 13), 0);
    // Checked before a frame is stepped: input must be held within the call, or the hero could be
    // moved before the scene takes over.
    EXPECT_GT(game->hero->busy, 0) << "input held";
    Frames(1);
    for (const int32_t region : {1395, 1396, 1397}) {
        EXPECT_FALSE(Soft(region)) << region;
    }
    EXPECT_EQ(Said(), (Keys{"215 13 4 0 1"}));
    EXPECT_FALSE(PendingRoomChange().has_value());
    // The sound marks the lowering of the gangway. It is waited for and not tied to a frame, so
    // the timing may shift within the limit, but the room change must still be absent when it is
    // heard.
    ASSERT_TRUE(FramesUntil(
        [this] {
            const std::vector<int32_t> sounds = Sounds();
            return std::find(sounds.begin(), sounds.end(), 60579) != sounds.end();
        },
        200))
        << "the ship's sound";
    EXPECT_FALSE(PendingRoomChange().has_value()) << "not before the walk";
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 1500)) << "input released";
    EXPECT_LT(FromEntry(58), 1.0) << "aboard";
    // Release of input and the sailing are separate steps. In the frame where input comes back the
    // change must not be pending yet; it has to follow within the next 50.
    EXPECT_FALSE(PendingRoomChange().has_value()) << "half a second after";
    ASSERT_TRUE(FramesUntil([this] { return PendingRoomChange().has_value(); }, 50));
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{390, 0, 0}));
    EXPECT_EQ(Said(), (Keys{"215 13 4 0 1"})) << "said once";
}

TEST_F(KzStage210Events, TheInnDoorSpellInTheEveningAndTheSchoolDoorSpellByDayLeadInside) {
    scenario.timeOfDay = kSeven;
    Enter();
    EXPECT_EQ(Handle(kCast, 24, 143), 0);
    ASSERT_TRUE(FramesUntil([this] { return PendingRoomChange().has_value(); }, 1000));
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{250, 0, 33}));

    TearDown();
    SetUp();
    scenario.timeOfDay = kTen;
    Enter();
    trace.Take();
    EXPECT_EQ(Handle(kCast, 52, 143), 0);
    ASSERT_TRUE(FramesUntil([this] { return PendingRoomChange().has_value(); }, 1000));
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{270, 0, 0}));
    const std::vector<std::string> codes = Lines("code ");
    EXPECT_NE(std::find(codes.begin(), codes.end(), "code 125"), codes.end()) << "the door opens";
    // The spell opened the door: walking through its region does nothing more.
    game->roomChangePending = 0;
    // The pending change was cleared just before, so a second request from the door's region would
    // show. Forty frames leave time for one that comes with a delay.
    RegionEvent(2);
    Frames(40);
    EXPECT_FALSE(PendingRoomChange().has_value());
}

TEST_F(KzStage210Events, TheBoothsPassageIsOfferedWithItsFareOnlyWhileTheAgentIsHere) {
    for (const double time : {kEight, kOne}) {
        TearDown();
        SetUp();
        scenario.timeOfDay = time;
        Enter();
        EXPECT_EQ(Handle(kAct, 1), 0);
        ASSERT_NE(TopConversation(), nullptr);
        // TalkReply takes the noun, verb, condition and sequence of a reply. With kKzTalkOffer it
        // answers whether the reply is shown, with kKzTalkChosen it picks it.
        const int32_t shown = TalkReply(kKzTalkOffer, 1, 4, 4, 1);
        EXPECT_EQ(shown, time == kEight ? 1 : 0) << "the agent is here in the morning only";
        EXPECT_EQ(TalkReply(kKzTalkOffer, 54, 8, 6, 1), shown);
        // This reply is shown at both hours, so the 0 at one o'clock comes from the agent's
        // absence and not from a page that offers nothing.
        EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 4, 3, 1), 1);
    }
}

// The conversation is opened once and the replies are asked again after each change, so skills,
// carried things and the raid flag have to be read at the moment of asking and not stored when the
// page opens.
TEST_F(KzStage210Events, TheClimbingRepliesNeedTheSkillsOrThePassKeyAndTheBellIsHiddenInTheRaid) {
    scenario.timeOfDay = kThree;
    Enter();
    Handle(kAct, 52);
    ASSERT_NE(TopConversation(), nullptr);
    services->heroStats->value[12] = services->heroStats->value[13] = 0;
    EXPECT_EQ(TalkReply(kKzTalkOffer, 52, 4, 13, 1), 0);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 52, 4, 15, 1), 1);
    services->heroStats->value[12] = services->heroStats->value[13] = 5;
    EXPECT_EQ(TalkReply(kKzTalkOffer, 52, 4, 13, 1), 1);
    // Statistic 13 stays at 5 and only 12 goes back to 0, so it is the carried thing that makes up
    // for the missing one.
    services->heroStats->value[12] = 0;
    Carry(101160);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 52, 4, 13, 1), 1);
    State().SetFlag(247, true);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 52, 4, 15, 1), 0);
}

// Condition 13 is chosen at three nouns, yet only the inn door, 24, lowers the standing; the
// window and the school door say their line and leave it alone. The booth's reply does the
// reverse, lowering it without a word.
TEST_F(KzStage210Events, ChosenRepliesSayTheirLinesAndLowerTheStandingWhereTheyAreRude) {
    const struct {
        int32_t noun, condition;
        int32_t result;
        Keys said;
        bool lowered; // the hero's standing (statistic 5)
    } cases[] = {
        {1, 3, 1, {}, true},
        {24, 1, 0, {"215 24 8 1 1"}, false},
        {24, 13, 1, {"215 24 49 13 1"}, true},
        {27, 13, 1, {"215 27 49 13 1"}, false},
        {52, 13, 1, {"215 52 49 13 1"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.noun << " 4 " << c.condition);
        TearDown();
        SetUp();
        scenario.timeOfDay = kThree;
        Enter();
        Handle(kAct, c.noun);
        ASSERT_NE(TopConversation(), nullptr);
        trace.Take();
        // A known value of 800, set after the page is open, gives the comparison below its
        // baseline: whatever opening the page did to the standing does not count.
        services->heroStats->SetStat(5, 800);
        EXPECT_EQ(TalkReply(kKzTalkChosen, c.noun, 4, c.condition, 1), c.result);
        Frames(1);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(services->heroStats->GetRaw(5) < 800, c.lowered);
    }
}

// The tries at the inn door and at the window, stepped: input held, the
// walk to the door (its region opened on the way and closed again after) or
// up to the window (the climb there and down again, each ended at the
// latest by its time limit), the hero's line, and input released.
TEST_F(KzStage210Events, TheTriesAtTheInnDoorAndTheWindowAreWalkedAndReleaseTheInput) {
    const struct {
        int32_t noun;
        int32_t result;
        Keys atOnce;     // said as the reply is chosen
        int32_t reached; // the entry point the hero walks to
        int32_t back;    // where he stands at the end (-1: where the climb leaves him)
        const char* line;
    } cases[] = {
        {24, 0, {}, 31, 62, "215 24 8 14 1"},
        {27, 1, {"215 27 49 13 1"}, 51, -1, "215 27 8 14 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.noun);
        TearDown();
        SetUp();
        scenario.timeOfDay = kThree;
        Enter();
        Frames(1);
        ASSERT_TRUE(Soft(479)) << "the inn door's region";
        Handle(kAct, c.noun);
        ASSERT_NE(TopConversation(), nullptr);
        trace.Take();
        EXPECT_EQ(TalkReply(kKzTalkChosen, c.noun, 4, 14, 1), c.result);
        EXPECT_GT(game->hero->busy, 0) << "input held";
        Frames(1);
        EXPECT_EQ(Said(), c.atOnce);
        ASSERT_TRUE(FramesUntil([&] { return FromEntry(c.reached) < 1.0; }, 1500)) << "walked";
        // The inn door's region must be open while the hero tries that door, so Soft is false for
        // noun 24. The window's row expects it still closed, since that climb has no business with
        // the door.
        EXPECT_EQ(Soft(479), c.noun != 24) << "open while the hero tries the door";
        EXPECT_GT(game->hero->busy, 0);
        ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 1500)) << "input released";
        EXPECT_TRUE(Soft(479));
        // Only the try at the door has a fixed end, entry point 62. The window's row holds -1, and
        // where the climb leaves the hero is not checked.
        if (c.back >= 0) {
            EXPECT_LT(FromEntry(c.back), 1.0);
        }
        // Ten further frames run after the release, so that a line said late is still counted and
        // one said twice is noticed.
        Frames(10);
        const Keys said = Said();
        EXPECT_EQ(std::count(said.begin(), said.end(), c.line), 1) << "the line once";
    }
}
