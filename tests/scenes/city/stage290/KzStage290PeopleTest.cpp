// The innkeeper, the evening show and the guests of the inn's common room:
// her greeting once a visit, her remarks, the items handed to her, her
// conversation's choices, the dance stepped on the manual clock and the
// pickpocket attempts.
#include "tests/scenes/city/stage290/KzInnCommonRoomBench.h"

#include "game/net/KzNetMgr.h"
#include "game/world/KzHeroStats.h"

namespace {

// Plays the innkeeper's and the guests' parts in the common room by sending them the events a
// click would cause and answering their talk pages. Flags, the time of day and the previous room
// are put in scenario before entering, because they decide which visit is played and who is
// present. After that a test acts through PersonEvent() or Choose(), lets frames or clock time
// pass, and reads the spoken lines and sounds from the trace, the lasting results from flags,
// items and state words. trace.Take() drops what was recorded so far, so a check sees just what
// followed it.
class KzStage290People : public KzInnCommonRoom {
protected:
    // Talking to Fiddock as a click would: her filter's answer.
    int32_t TalkToHer() { return PersonEvent(Fiddock(), kAct); }
};

} // namespace

TEST_F(KzStage290People, SheGreetsOnceAVisitThenOpensHerPage) {
    struct iCase {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        const char* greeting; // "" none
    } const cases[] = {
        {"the first visit", {}, "290 1 8 1 1"},
        {"the picture was shown", {{227, true}, {455, true}}, "290 1 8 25 1"},
        {"the recipe was given", {{227, true}, {176, true}}, "290 1 8 33 1"},
        {"the painting is agreed", {{227, true}, {322, true}}, "290 1 8 38 1"},
        {"the fifth rite", {{227, true}, {382, true}}, "290 1 8 53 1"},
        {"the deed", {{227, true}, {628, true}}, "290 1 8 59 1"},
        {"told of the deed", {{227, true}, {518, true}}, "290 1 8 66 1"},
    };
    for (const iCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        EnterWith({});
        Frames(2);
        // Drops whatever the arrival recorded, so the front of Said() below is her greeting.
        trace.Take();
        EXPECT_EQ(TalkToHer(), 0);
        // The greeting comes first and her page follows it, hence the wait. The second talk
        // further down is checked without one, because the page must then open at once.
        EXPECT_TRUE(FramesUntil([&] { return Talk() == "290 1 4 0"; }, 300));
        EXPECT_EQ(Said().empty() ? "" : Said().front(), c.greeting);
        EXPECT_EQ(Block().greetingPending, 0);
        EndTalks();
        trace.Take();
        TalkToHer();
        EXPECT_EQ(Talk(), "290 1 4 0") << "later the page at once";
        EXPECT_EQ(Said(), Keys{});
        EndTalks();
    }
}

// A first network visit: heroes of class bits 4 and 5 have their own
// greeting and, after a choice that would lead on, only a closing line;
// any other hero gets the bedroom key and the greeting of his player
// number (none for a number outside the three).
TEST_F(KzStage290People, TheNetworkGreetingsGoByClassAndPlayer) {
    struct iGreetingCase {
        const char* what;
        int32_t classMask;
        int32_t slot;
        const char* greeting; // "" none
        bool key;
        const char* followUp; // the page after the choice (1, 4, 89); "" a line only
    };
    const iGreetingCase cases[] = {
        {"class bit 4", 1 << 4, 0, "290 1 8 79 1", false, ""},
        {"class bit 5", 1 << 5, 1, "290 1 8 80 1", false, ""},
        {"the first player", 0, 0, "290 1 8 76 1", true, "290 1 8 105"},
        {"the third player", 0, 2, "290 1 8 78 1", true, "290 1 8 105"},
        {"a player beyond the three", 0, 3, "", true, "290 1 8 105"},
    };
    for (const iGreetingCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.network = true;
        EnterWith({});
        Frames(2);
        ASSERT_EQ(Block().visitEvent, 9);
        ASSERT_NE(services->network, nullptr);
        services->network->ownSlot = c.slot;
        services->heroStats->classMask = c.classMask;
        trace.Take();
        EXPECT_EQ(TalkToHer(), 0);
        EXPECT_TRUE(FramesUntil([&] { return Talk() == "290 1 4 0"; }, 300));
        // The players' lines run on from 76 by slot, so slot 2 gives 78. Slot 3 has no line, and
        // the empty string stands for a silent greeting, yet the key is still handed over.
        EXPECT_EQ(Said().empty() ? "" : Said().front(), c.greeting);
        EXPECT_EQ(Count(kKey), c.key ? 1 : 0);
        trace.Take();
        EXPECT_EQ(Choose(1, 4, 89), 0);
        Frames(2);
        if (*c.followUp == 0) {
            // Comparing the whole list proves that the closing line is the one thing said.
            EXPECT_EQ(Said(), Keys{"290 1 8 82 1"});
        } else {
            EXPECT_EQ(Talk(), c.followUp);
        }
        EndTalks();
    }
}

TEST_F(KzStage290People, HerRemarksServeTwelveGreetingsAndStop) {
    Visited();
    EnterWith({});
    // Thirteen visits are one more than she has remarks for. The counter reaches 12 on visit 11,
    // counted from 0, and on visit 12 it stays there and she says nothing.
    for (int visit = 0; visit < 13; ++visit) {
        SCOPED_TRACE(visit);
        if (visit > 0) {
            // The counter is kept in the game state, not in the room's block, so it goes on
            // counting from visit to visit.
            LeaveAndReturn(250); // a new visit greets again
        }
        ASSERT_EQ(Block().visitEvent, 8);
        trace.Take();
        TalkToHer();
        Frames(2);
        const std::vector<std::string> said = Said();
        EXPECT_EQ(State().byte1492, std::min(visit + 1, 12));
        ASSERT_EQ(said.empty(), visit == 12);
        // Her remark's place: set for all but the first of each six.
        if (!said.empty() && visit % 6 != 0) {
            // The place within a run of six: visit 7 gives 7 % 6 + 1 = 2. Visits 0 and 6 begin a
            // run, and there the branch below checks just the start of the key.
            EXPECT_EQ(said.front(), "290 1 8 67 " + std::to_string(visit % 6 + 1));
        } else if (!said.empty()) {
            // With a start position of 0, rfind can match nowhere but at the front, which makes
            // this a starts-with test.
            EXPECT_EQ(said.front().rfind("290 1 8 67 ", 0), 0u) << said.front();
        }
        EndTalks();
    }
}

TEST_F(KzStage290People, ItemsHandedToHerDoWhatHerTableSays) {
    struct iCase {
        const char* what;
        int32_t item;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t flag; // set by the gift (0: none)
        bool consumed;
        const char* said; // "" any
        // The defaults are the values both words hold when a gift leaves them alone. Just two rows
        // differ: the recipe puts 10 in word 1212, and the torn sheet given after the picture puts
        // 10 in word 1220.
        int32_t w1212 = 0, w1220 = -1;
    } const cases[] = {
        {"a flower", 101150, {}, 0, true, ""},
        {"the deed", 101188, {}, 628, true, ""},
        {"the recipe", 101215, {}, 176, true, "", 10},
        {"the picture", 101205, {}, 455, false, ""},
        {"a torn sheet after the picture", 101203, {{455, true}}, 0, true, "290 1 54 18 1", 0, 10},
        {"a torn sheet before it", 101203, {}, 0, false, "290 1 54 17 1"},
        {"something else", 101158, {}, 0, false, ""},
    };
    for (const iCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Visited();
        for (const auto& flag : c.flags) {
            scenario.flags.push_back(flag);
        }
        EnterWith({});
        Frames(2);
        Carry(c.item, 1);
        trace.Take();
        // Read before the gift because the thanks are checked as a rise, not as a fixed amount.
        const int32_t standing = services->heroStats->value[5];
        PersonEvent(Fiddock(), kUseItem, 47);
        Frames(2);
        // Some gifts come back: the picture sets flag 455 but stays with the hero, and the torn
        // sheet is taken only when that flag is already set.
        EXPECT_EQ(Count(c.item), c.consumed ? 0 : 1);
        if (c.flag != 0) {
            EXPECT_TRUE(Flag(c.flag));
        }
        if (*c.said != 0) {
            EXPECT_TRUE(SaidKey(c.said));
        }
        EXPECT_EQ(State().word1212, c.w1212);
        EXPECT_EQ(State().word1220, c.w1220);
        if (c.item == 101150 || c.item == 101188 || c.item == 101215) {
            EXPECT_GT(services->heroStats->value[5], standing) << "her thanks raise his standing";
        }
    }
    // The last row's item was not taken and is still carried. The refusal here depends on the
    // cursor being empty after the hand-over, not on what the hero owns.
    EXPECT_EQ(PersonEvent(Fiddock(), kUseItem, 47), 1) << "no item on the cursor";
}

TEST_F(KzStage290People, HerChoicesSetTheirFlagsAndTheLessonPlays) {
    Visited();
    scenario.flags.push_back({455, true});
    EnterWith({});
    Frames(2);
    TalkToHer();
    ASSERT_TRUE(FramesUntil([&] { return Talk() == "290 1 4 0"; }, 300));
    // An offer query asks whether the choice would be shown, 1 for yes and 0 for no. It does not
    // make the choice, so it can be asked before and after the real one.
    EXPECT_EQ(Choose(1, 29, 32, kKzTalkOffer), 1) << "the paint, once the picture was shown";
    EXPECT_EQ(Choose(1, 29, 30), 1);
    EXPECT_TRUE(Flag(313));
    EXPECT_EQ(Choose(1, 29, 32), 1);
    EXPECT_TRUE(Flag(322));
    EXPECT_EQ(State().word1216, 10);
    EXPECT_EQ(Choose(1, 29, 32, kKzTalkOffer), 0) << "and not once it is agreed";
    // The expected value comes from the hero's own skills, so the check holds whichever way the
    // bench sets them up.
    EXPECT_EQ(Choose(1, 4, 90, kKzTalkOffer), services->heroStats->HasSkills12And13() != 0 ? 1 : 0);
    trace.Take();
    // Checked just before the choice, to show that flag 228 comes from the page closing for the
    // lesson and not from anything earlier.
    EXPECT_FALSE(Flag(228));
    EXPECT_EQ(Choose(1, 4, 90), 0);
    EXPECT_TRUE(Flag(528));
    EXPECT_EQ(Talk(), "") << "her page closes for the lesson";
    EXPECT_TRUE(Flag(228)) << "a closed page of the picture's visit sets its flag";
    // Either of two keys will do as the lesson's line. The wait has to end before her follow-up
    // page is looked for.
    EXPECT_TRUE(FramesUntil([&] { return SaidKey("290 1 8 38 1") || SaidKey("290 1 38 0 1"); }, 300));
    EXPECT_TRUE(FramesUntil([&] { return Talk() == "290 1 8 92"; }, 300)) << "then her follow-up";
    EXPECT_EQ(Choose(1, 4, 90, kKzTalkOffer), 0) << "the lesson once";
    EndTalks();
}

TEST_F(KzStage290People, TheDeclinedDanceOnlySendsHerBack) {
    Visited();
    scenario.flags.push_back({230, true});
    // 70000 seconds is 19:26:40. Together with flag 230 and the arrival from room 230 it selects
    // visit event 5, the evening show.
    scenario.timeOfDay = 70000;
    scenario.previousRoom = 230;
    EnterWith({});
    ASSERT_EQ(Block().visitEvent, 5);
    ASSERT_TRUE(Until([&] { return Talk() == "290 1 8 43"; }, 12000));
    EXPECT_EQ(Choose(1, 29, 44), 1);
    EXPECT_EQ(Block().danceAccepted, 0);
    // The choice just leaves its mark in danceAccepted; the page's end is what acts on it. With 0
    // there the hero is set free again, and neither the flag nor the music follows.
    EXPECT_EQ(Choose(0, 0, 0, kKzTalkEnds), 1);
    EndTalks();
    EXPECT_TRUE(Until([&] { return game->hero->busy == 0; }, 6000));
    EXPECT_FALSE(Flag(631));
    EXPECT_FALSE(Played(70059));
}

TEST_F(KzStage290People, TheAcceptedDanceRunsItsShowAndAwardsTheFlag) {
    Visited();
    scenario.flags.push_back({230, true});
    scenario.timeOfDay = 70000;
    scenario.previousRoom = 230;
    EnterWith({});
    ASSERT_TRUE(Until([&] { return Talk() == "290 1 8 43"; }, 12000));
    EXPECT_EQ(Choose(1, 8, 45), 1);
    EXPECT_EQ(Block().danceAccepted, 1);
    trace.Take();
    // The end of the page starts the dance, so flag 631 can be checked at once, while the music,
    // the audience and the applause need clock time.
    Choose(0, 0, 0, kKzTalkEnds);
    EndTalks();
    EXPECT_TRUE(Flag(631)) << "as the dance starts";
    KzCharacter* strutwell = OfKind(113);
    ASSERT_NE(strutwell, nullptr);
    EXPECT_TRUE(Until([&] { return Played(70059); }, 3000)) << "the show's music";
    EXPECT_TRUE(Until([&] { return OfKind(39) != nullptr && OfKind(71) != nullptr; }, 20000))
        << "the audience comes in the dark";
    EXPECT_TRUE(Until([&] { return Played(60426); }, 60000)) << "the applause";
    EXPECT_TRUE(Until([&] { return game->hero->busy == 0; }, 20000));
    // A second close of a page does not run the show again.
    const size_t people = People().size();
    // The first show's music is still in the trace; without this the check for a second show would
    // find it.
    trace.Take();
    TalkToHer();
    Frames(2);
    Choose(0, 0, 0, kKzTalkEnds);
    EndTalks();
    Frames(10);
    EXPECT_FALSE(Played(70059));
    EXPECT_EQ(People().size(), people);
}

TEST_F(KzStage290People, PickpocketAttemptsOnTheGuests) {
    struct iCase {
        const char* what;
        int32_t kind; // 39 Snuffet, 38 Venna
        int32_t steal, notice;
        std::vector<std::pair<int32_t, bool>> flags;
        const char* said;
        int32_t money;
        int32_t flagSet;
    } const cases[] = {
        {"Snuffet robbed", 39, 400, 0, {}, "290 7 8 110 1", 40, 365},
        {"Snuffet robbed before", 39, 400, 0, {{365, true}}, "290 7 8 111 1", 0, 0},
        {"Snuffet saw the knife", 39, 400, 0, {{582, true}}, "290 7 8 108 1", 0, 0},
        {"a clumsy try unseen", 39, 0, 500, {}, "290 7 8 114 1", 0, 0},
        {"a clumsy try seen", 39, 0, 0, {}, "290 3 8 115 1", 0, 582},
        {"Venna robbed", 38, 400, 0, {}, "290 7 8 112 1", 35, 358},
        {"Venna saw the knife", 38, 400, 0, {{430, true}}, "290 7 8 109 1", 0, 0},
        {"Venna sees a clumsy try", 38, 0, 0, {}, "290 5 8 115 1", 0, 430},
    };
    for (const iCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Visited();
        // Each guest needs a visit that brings them in: flag 322 for Snuffet, flag 230 and the
        // arrival from room 230 for Venna. Both branches build the same pair type, which the
        // conditional operator requires.
        scenario.flags.push_back(c.kind == 39 ? std::pair{322, true} : std::pair{230, true});
        for (const auto& flag : c.flags) {
            scenario.flags.push_back(flag);
        }
        scenario.timeOfDay = 70000;
        scenario.previousRoom = c.kind == 39 ? -1 : 230;
        EnterWith({});
        KzCharacter* guest = OfKind(c.kind);
        ASSERT_NE(guest, nullptr);
        EndTalks();
        KzHeroStats& stats = *services->heroStats;
        // The skills are set after entering and decide the outcome: 400 in value 14 succeeds, 0
        // fails. On a failure value 12 decides whether it is seen, 500 unseen and 0 seen.
        stats.value[14] = c.steal;
        stats.value[12] = c.notice;
        stats.value[5] = 1000;
        Carry(kKnife, 1);
        const int32_t money = Money();
        trace.Take();
        EXPECT_EQ(PersonEvent(guest, kUseItem, 47), 0);
        Frames(2);
        EXPECT_TRUE(SaidKey(c.said));
        // Measured as a difference, so the purse the bench starts with does not matter. Snuffet
        // yields 40 the first time and nothing once flag 365 is set.
        EXPECT_EQ(Money() - money, c.money);
        if (c.flagSet != 0) {
            // A seen failure sets the flag that the "saw the knife" rows start from: 582 for
            // Snuffet, 430 for Venna.
            EXPECT_TRUE(Flag(c.flagSet));
        }
        EXPECT_LT(stats.value[5], 1000) << "standing suffers every time";
    }
}

TEST_F(KzStage290People, TheGuestsLookAndTalkByTheVisit) {
    Visited();
    scenario.flags.push_back({322, true});
    EnterWith({});
    KzCharacter* snuffet = OfKind(39);
    ASSERT_NE(snuffet, nullptr);
    EXPECT_EQ(PersonEvent(snuffet, kLook, 1), 0);
    KzRoomEvent event;
    // The query reports through the event passed in, so the caller must supply one that outlives
    // the call.
    EXPECT_EQ(PersonEvent(snuffet, kQueryAct, 4, &event), 1);
    EXPECT_EQ(event.entryPoint, 28);
    EXPECT_EQ(PersonEvent(snuffet, kAct), 0);
    EXPECT_EQ(Talk(), "290 3 8 95");
    EndTalks();
    Carry(101150, 1);
    EXPECT_EQ(PersonEvent(snuffet, kUseItem, 47), 1) << "only the knife";
}
