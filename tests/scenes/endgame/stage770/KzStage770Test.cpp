// Sorvel's retreat (room 770) on the room bench: the visit state by the
// story's flags, the greeting at once or by the trigger's script, the
// fountain's conversation, her event handler, the gifts and the proposal as
// tables, the main conversation's replies, the night sound, a save and load
// mid-room, a leave-and-return, and tvx5 itself clicking the bench.
#include "tests/scenes/endgame/KzRetreatBench.h"
#include "tests/scenes/city/common/KzTalkPages.h"

#include "game/frame/KzGame.h"
#include "game/scene/KzSpellMgr.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzNpc.h"
#include "game/world/KzStats.h"
#include "scenes/endgame/stage770/KzStage770Room.h"
#include "scenes/framework/KzGameFlags.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>

namespace {

// The third gift in the gifts test, answered with the line "770 1 55 0 1".
constexpr int32_t kSeeds = 101215;
// Handed over with the spell when the second line of reply 49's answer ends. Room 780 gives a
// different item for its spell.
constexpr int32_t kSpellItem = 101527;

// SetUp fills in the scenario without starting the room, so a test can still change flags, items
// or the time of day before it calls Enter.
class KzStage770 : public KzRetreatBench {
protected:
    void SetUp() override {
        KzRetreatBench::SetUp();
        EnterAt(770, 36000.0);
    }

    // The cast is unchecked, so room 770 must be the current room. The room is looked up again at
    // each call, so no stale pointer is kept across a leave or a load.
    KzStage770Room* Retreat() const { return static_cast<KzStage770Room*>(Room()); }
    // A reference into the game's state, not into the room. That is why met and visit outlast a
    // room change, and why a test can write values here for SaveAndLoad to carry.
    KzStage770Memory& Memory() const { return KzStage770Room::MemoryOf(State()); }
    KzNpc* Her() const { return Retreat()->Sorvel(); }

    // Open conversations are ended before the first change. What was recorded on the way out is
    // taken from the trace, so Said() afterwards holds the lines of the return alone. The ASSERT
    // leaves this helper, not the calling test.
    void LeaveAndReturn() {
        KzTalkPagesEnd();
        KzRoomTarget out{250, 0, 0};
        game->ChangeRoom(&out, 0, 0);
        trace.Take();
        KzRoomTarget back{770, 0, 0};
        game->ChangeRoom(&back, 0, 0);
        ASSERT_EQ(RoomNumber(), 770);
        Frames(1);
    }

    void KzTalkPagesEnd() { KzEndTalks(Pages()); }

    // Returns 0 for a gift and for the ring, even when she refuses the proposal, and 1 for an item
    // she does not take.
    int32_t GiveHer(int32_t item) { return GiveTo(Her(), item); }

    // Calls her hook directly, with no click and no walk to her. The hook answers 1 whether or not
    // a conversation opens, so callers must look at KzOpenTalk for the outcome. The two frames
    // come first so that the page can open.
    void OpenHerTalk() {
        KzRoomEvent event;
        event.verb = 4;
        EXPECT_EQ(Her()->notifyHook(Her(), kKzEventAct, &event), 1);
        Frames(2);
    }
};

} // namespace

// The expected visit number follows the most advanced story flag. With fRiteSixDone set the entry
// gives 4 and sets fLimnos4 itself, and with fLimnos4 already set it gives 5.
TEST_F(KzStage770, TheVisitStateFollowsTheStoryAndTheFirstEntryMarksTheVisits) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t visit;
        // Flags the entry itself must set. A checked flag found neither here nor in flags must
        // still be clear after the entry.
        std::vector<int32_t> setNow;
    } cases[] = {
        {"before the fifth rite", {}, 1, {fLimnos1, fVisitedSorvel1}},
        {"after the first visit, the fifth rite not yet done",
         {{fLimnos1, true}, {fVisitedSorvel1, true}},
         2,
         {fVisitedSorvel2}},
        {"during the sixth rite",
         {{fLimnos1, true}, {fRiteFiveDone, true}, {fRiteSixBegun, true}},
         3,
         {fVisitedSorvel1}},
        {"after the sixth rite",
         {{fLimnos1, true}, {fRiteSixBegun, true}, {fRiteSixDone, true}},
         4,
         {fLimnos4, fVisitedSorvel1}},
        {"later",
         {{fLimnos1, true}, {fRiteSixBegun, true}, {fRiteSixDone, true}, {fLimnos4, true}},
         5,
         {fVisitedSorvel1}},
        {"the third visit",
         {{fLimnos1, true}, {fVisitedSorvel1, true}, {fVisitedSorvel2, true}},
         2,
         {fVisitedSorvel3}},
        {"three deeds done",
         {{fLimnos1, true}, {fVintaresHealed, true}, {fDeedDone, true}, {fAtlantisPeace, true}},
         2,
         {fSorvelActions, fVisitedSorvel1}},
        {"two deeds are not enough",
         {{fLimnos1, true}, {fVintaresHealed, true}, {fDeedDone, true}},
         2,
         {fVisitedSorvel1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once for the test, so each case first takes down the
        // bench before it. The last case's bench is left to the framework.
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        Enter();
        ASSERT_EQ(RoomNumber(), 770);
        Frames(1);
        EXPECT_EQ(Memory().visit, c.visit);
        // Entering works out the visit, but meeting her is left to the trigger.
        EXPECT_EQ(Memory().met, 0);
        // For "the third visit", fLimnos1 and the first two visit flags were set before and
        // fVisitedSorvel3 is set now, so fLimnos4 and fSorvelActions must be clear.
        for (int32_t flag :
             {fLimnos1, fLimnos4, fVisitedSorvel1, fVisitedSorvel2, fVisitedSorvel3, fSorvelActions}) {
            // Compares the flag's number and not its bool, which works because each row lists its
            // flags as true.
            const bool before =
                std::any_of(c.flags.begin(), c.flags.end(), [&](auto& f) { return f.first == flag; });
            const bool now = std::find(c.setNow.begin(), c.setNow.end(), flag) != c.setNow.end();
            EXPECT_EQ(Flag(flag), before || now) << flag;
        }
        ASSERT_NE(Her(), nullptr);
        EXPECT_EQ(Her()->name, "Sorvel");
        EXPECT_EQ(Said(), Keys{}) << "not met yet: no greeting";
        // Six light points while she waits. The meeting brings a seventh, which later entries have
        // from the start.
        EXPECT_EQ(services->spells->lightPointCount, 6);
        // Entry 3 is where she waits until she is met. The trigger puts her at entry 1.
        const KzVector wait = EntryAt(3);
        EXPECT_NEAR(Her()->position.x, wait.x, 0.5);
        EXPECT_NEAR(Her()->position.y, wait.y, 0.5);
        EXPECT_TRUE(Played(60439)) << "the fountain";
    }
}

TEST_F(KzStage770, TheTriggerGreetsOnceByTheVisitWithAScriptAndLaterEntriesAtOnce) {
    Enter();
    Frames(1);
    ASSERT_EQ(Memory().visit, 1);
    trace.Take();
    // Event 2 must leave met at 0, which shows that the greeting is tied to trigger 1 and not to
    // just any trigger the hero crosses.
    Room()->OnObjectEvent(game->hero, 2);
    EXPECT_EQ(Memory().met, 0) << "another trigger";
    Room()->OnObjectEvent(game->hero, 1);
    EXPECT_EQ(Memory().met, 1);
    const KzVector greet = EntryAt(1);
    EXPECT_NEAR(Her()->position.x, greet.x, 0.5);
    // The move and the extra light point come at the trigger itself, before time passes. Her line
    // is the delayed part.
    EXPECT_EQ(services->spells->lightPointCount, 7);
    // Her line 3 s after the trigger (steps of 100 ms).
    int32_t saidAt = -1;
    // Stops at the first line heard and notes the time: step 30 gives 3000 and step 31 gives 3100,
    // both accepted. If nothing is said within 4 s, saidAt stays -1 and the lower bound fails.
    for (int32_t step = 1; step <= 40 && saidAt < 0; ++step) {
        Pass(100);
        if (!Said().empty()) {
            saidAt = step * 100;
        }
    }
    EXPECT_GE(saidAt, 3000);
    EXPECT_LE(saidAt, 3100);
    EXPECT_EQ(Said(), (Keys{"770 1 8 4 1"}));
    // With met already 1, the trigger must do nothing more. Four seconds is longer than the
    // script's 3 s delay, so a second greeting would show up in the trace, which has not been
    // taken since the first.
    Room()->OnObjectEvent(game->hero, 1);
    for (int32_t step = 0; step < 4; ++step) {
        Pass(1000);
    }
    EXPECT_EQ(Said(), (Keys{"770 1 8 4 1"})) << "once";

    // The next entry greets at once, with the visit state the last left.
    LeaveAndReturn();
    EXPECT_EQ(Memory().visit, 2);
    EXPECT_EQ(Said(), (Keys{"770 1 8 4 1"})) << "the visit state of before the entry";
    EXPECT_EQ(services->spells->lightPointCount, 7);
    LeaveAndReturn();
    EXPECT_EQ(Said(), (Keys{"770 1 8 11 1"}));
}

TEST_F(KzStage770, ASavedGamesOddVisitStateGreetsWithNoLineAndOpensNoConversation) {
    Enter();
    Frames(1);
    // Met must be 1, or the load would leave her waiting for the trigger and the missing line
    // would prove nothing about the visit number.
    Memory().met = 1;
    Memory().visit = 99;
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 770);
    Frames(1);
    // A load does not work out the visit again from the flags, so a value outside the table
    // reaches the greeting and the conversation, and both must cope with it.
    EXPECT_EQ(Memory().visit, 99) << "a load keeps the game's integers";
    EXPECT_EQ(Said(), Keys{});
    OpenHerTalk();
    EXPECT_EQ(KzOpenTalk(Pages()), "");
    // Set in the running game, with no load between: the conversation reads the visit at the
    // moment it is opened, and a number below the table must be handled as well as one above it.
    Memory().visit = -4;
    OpenHerTalk();
    EXPECT_EQ(KzOpenTalk(Pages()), "");
}

// Among these rows, result 0 goes with the one event that opens a conversation. Look, the bench
// and a used item all return 1 and open nothing.
TEST_F(KzStage770, HandleEventOpensTheFountainsTalkWhoseDrinkRestoresThePools) {
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        // The key KzOpenTalk should report, or an empty string when no page is open. The
        // fountain's texts are under 775, not under the room's own number.
        std::string talk;
    } cases[] = {
        {"the fountain", kKzEventAct, 8, 4, 0, "775 8 4 0"},
        {"a look at the fountain", kKzEventLook, 8, 1, 1, ""},
        {"the bench", kKzEventAct, 3, 4, 1, ""},
        {"an item on the fountain", kKzEventUseItem, 8, 4, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Enter();
        Frames(1);
        EXPECT_EQ(Handle(c.type, c.noun, c.verb), c.result);
        Frames(1);
        EXPECT_EQ(KzOpenTalk(Pages()), c.talk);
        EXPECT_FALSE(PendingRoomChange().has_value());
    }
    TearDown();
    SetUp();
    Enter();
    Frames(1);
    Handle(kKzEventAct, 8, 4);
    Frames(1);
    // Health is lowered after the page opens, so that a restored pool can be told from an
    // untouched one. Reply 4 must leave it at 1 and reply 3 must raise it. Both return 1, so the
    // result alone does not tell them apart.
    services->heroStats->value[KzStats::kHealth] = 1;
    EXPECT_EQ(TalkReply(kKzTalkChosen, 8, 4, 4, 0), 1);
    EXPECT_EQ(services->heroStats->value[KzStats::kHealth], 1) << "the other reply";
    EXPECT_EQ(TalkReply(kKzTalkChosen, 8, 4, 3, 0), 1);
    EXPECT_GT(services->heroStats->value[KzStats::kHealth], 1);
}

TEST_F(KzStage770, HerEventHandlerAsksTheApproachOpensHerTalkAndTakesGifts) {
    Enter();
    Frames(1);
    ASSERT_NE(Her(), nullptr);
    ASSERT_NE(Her()->notifyHook, nullptr);
    KzRoomEvent event;
    // Preset to 1 so that a write by the handler can be seen. The query form of the act event
    // changes it to 4, and a look leaves it alone.
    event.approach = 1;
    EXPECT_EQ(Her()->notifyHook(Her(), KzQueryOf(kKzEventAct), &event), 1);
    EXPECT_EQ(event.approach, 4);
    event.approach = 1;
    EXPECT_EQ(Her()->notifyHook(Her(), kKzEventLook, &event), 1);
    EXPECT_EQ(event.approach, 1);
    EXPECT_EQ(Her()->notifyHook(Her(), kKzEventAttack, &event), 1);
    // Using an item with an empty cursor must be survived and still return 1. Room 780's resident
    // answers 0 to the same event.
    services->interfaceMgr->chosenItem = nullptr;
    EXPECT_EQ(Her()->notifyHook(Her(), kKzEventUseItem, &event), 1) << "nothing on the cursor";
    OpenHerTalk();
    EXPECT_EQ(KzOpenTalk(Pages()), "770 1 8 47");
}

TEST_F(KzStage770, GiftsCountAndTheItemsCommentComesOnceAtTheSecond) {
    // Two boxes of chocolate show that a gift takes one piece and not the whole stack. Item 101143
    // is there to be refused.
    scenario.items = {{kChocolate, 2}, {kFlowers, 1}, {kSeeds, 1}, {101143, 1}};
    Enter();
    Frames(1);
    trace.Take();
    EXPECT_EQ(GiveHer(kChocolate), 0);
    Frames(5);
    EXPECT_EQ(Said(), (Keys{"770 1 11 0 1"}));
    EXPECT_TRUE(Flag(fSorvelGiftChocolate));
    EXPECT_EQ(Count(kChocolate), 1) << "one of the two";
    EXPECT_EQ(Memory().gifts, 1);
    trace.Take();
    EXPECT_EQ(GiveHer(kFlowers), 0);
    // Her answer to the flowers is followed by the comment on the gifts after a pause, so this
    // waits for two lines, for 4 s at most.
    for (int32_t step = 0; step < 40 && Said().size() < 2; ++step) {
        Pass(100);
    }
    EXPECT_EQ(Said(), (Keys{"770 1 9 0 1", "770 1 8 1 1"}));
    EXPECT_TRUE(Flag(fSorvelItems));
    EXPECT_EQ(Memory().gifts, 2);
    trace.Take();
    EXPECT_EQ(GiveHer(kSeeds), 0);
    // Waits the full 4 s rather than stopping at the first line, so that a repeated comment would
    // have time to be heard.
    for (int32_t step = 0; step < 8; ++step) {
        Pass(500);
    }
    EXPECT_EQ(Said(), (Keys{"770 1 55 0 1"})) << "the comment only once";
    EXPECT_EQ(Memory().gifts, 3);
    EXPECT_EQ(GiveHer(101143), 1) << "not a gift she takes";
    EXPECT_EQ(Count(101143), 1);
}

TEST_F(KzStage770, TheProposalAnswersByTheRingsTheGiftsTheFlatteryTheDeedsAndTheVisits) {
    // What acceptance needs. The third visit's flag is set by hand, so one entry is enough.
    const std::pair<int32_t, bool> ready[] = {
        {fSorvelItems, true}, {fSorvelFlattered, true}, {fSorvelActions, true}, {fVisitedSorvel3, true}};
    const struct {
        const char* what;
        int32_t classMask;
        std::vector<std::pair<int32_t, bool>> flags;
        // Adds the ready flags to the row's own. In the refusals this shows that the ring,
        // marriage or class decides even when all else is fulfilled.
        bool allReady;
        Keys said;
        bool married;
    } cases[] = {
        {"another's ring", kKzClassMagicUser, {{fYsmeenRing, true}}, true, {"770 1 8 24 1"}, false},
        {"married already", kKzClassMagicUser, {{fMarriedIlvane, true}}, true, {"770 1 8 25 1"}, false},
        {"no gifts", kKzClassMagicUser, {}, false, {"770 1 8 26 1"}, false},
        {"no flattery", kKzClassMagicUser, {{fSorvelItems, true}}, false, {"770 1 8 27 1"}, false},
        {"no deeds",
         kKzClassMagicUser,
         {{fSorvelItems, true}, {fSorvelFlattered, true}},
         false,
         {"770 1 8 28 1"},
         false},
        {"everything", kKzClassMagicUser, {}, true, {"770 1 8 44 1"}, true},
        {"not yet the third visit",
         kKzClassMagicUser,
         {{fSorvelItems, true}, {fSorvelFlattered, true}, {fSorvelActions, true}},
         false,
         {"770 1 8 36 1"},
         false},
        {"a fighter", kKzClassFighter, {}, true, {"770 1 8 3 1"}, false},
        {"a thief", kKzClassThief, {}, true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        if (c.allReady) {
            scenario.flags.insert(scenario.flags.end(), std::begin(ready), std::end(ready));
        }
        scenario.items = {{kRing, 1}};
        Enter();
        Frames(1);
        // Set after the entry, since the class is looked at when the ring is offered. The thief
        // gets no line at all, though the event still returns 0.
        services->heroStats->classMask = c.classMask;
        trace.Take();
        EXPECT_EQ(GiveHer(kRing), 0);
        Frames(1);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(Flag(fMarriedSorvel), c.married);
        // The ring leaves the inventory with a yes. After a refusal the hero keeps it.
        EXPECT_EQ(Count(kRing), c.married ? 0 : 1);
    }
}

TEST_F(KzStage770, TheMainTalksRepliesSetTheFlagsGiveTheItemsAndTheFlatteryIsSaidOnce) {
    Enter();
    Frames(1);
    OpenHerTalk();
    ASSERT_EQ(KzOpenTalk(Pages()), "770 1 8 47");
    // Offers.
    services->heroStats->value[KzStats::kMagicSkill] = 100;
    // An offer asks whether a reply may be shown: 1 shows it, 0 hides it. Replies 20 and 10 are
    // asked about again further down, once the charm and the spell have been given.
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 10, 0), 1);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 20, 0), 1);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 7, 0), 1);
    // Choices and their flags; the third flattery makes her say so, once.
    EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 29, 7, 0), 1);
    EXPECT_TRUE(Flag(fAskSorvel));
    EXPECT_TRUE(Flag(fVisitedSorvel1));
    TalkReply(kKzTalkChosen, 1, 29, 14, 0);
    EXPECT_TRUE(Flag(fTellSorvelDryad));
    trace.Take();
    // Replies 7, 14 and 22 are the three that add up to fSorvelFlattered. The trace is taken just
    // before the third, so the line must come from this one.
    TalkReply(kKzTalkChosen, 1, 29, 22, 0);
    EXPECT_TRUE(Flag(fTellSorvelDreams));
    EXPECT_TRUE(Flag(fSorvelFlattered));
    Frames(1);
    EXPECT_EQ(Said(), (Keys{"770 1 8 2 1"}));
    // Two more flattering replies set their own flags but must not repeat the line. The trace
    // still holds the first one, so exactly one entry is expected.
    TalkReply(kKzTalkChosen, 1, 29, 32, 0);
    TalkReply(kKzTalkChosen, 1, 29, 40, 0);
    EXPECT_TRUE(Flag(fAskSorvelKiss));
    EXPECT_TRUE(Flag(fTellSorvelLove));
    Frames(1);
    EXPECT_EQ(Said(), (Keys{"770 1 8 2 1"})) << "once";

    // The charm after the third line of its answer; the spell after the second.
    TalkReply(kKzTalkLineEnded, 2, 29, 20, 2);
    EXPECT_EQ(Count(kWaterCharm), 0);
    TalkReply(kKzTalkLineEnded, 2, 29, 20, 3);
    EXPECT_EQ(Count(kWaterCharm), 1);
    EXPECT_TRUE(Flag(pfBreathWater));
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 20, 0), 0) << "no longer offered";
    // The same line ending twice must not give a second charm.
    TalkReply(kKzTalkLineEnded, 2, 29, 20, 3);
    EXPECT_EQ(Count(kWaterCharm), 1) << "only one";
    TalkReply(kKzTalkLineEnded, 2, 29, 49, 2);
    EXPECT_TRUE(Flag(fSorvelSpell));
    EXPECT_TRUE(Flag(pfSpell));
    EXPECT_EQ(Count(kSpellItem), 1);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 10, 0), 0) << "the spell is known";
}

// The times are seconds since midnight. 64790 is ten seconds before 18:00 and 64900 is just after,
// so the sound must start between them.
TEST_F(KzStage770, TheNightSoundStartsOnceAtNightAndFadesAtDay) {
    scenario.timeOfDay = 64790.0;
    Enter();
    Frames(1);
    EXPECT_FALSE(Played(60441));
    State().timeOfDay = 64900.0;
    Frames(1);
    EXPECT_TRUE(Played(60441));
    trace.Take();
    // Two more frames at night must not start the sound again.
    Frames(2);
    EXPECT_FALSE(Played(60441)) << "once";
    ASSERT_NE(Retreat()->NightSound(), nullptr);
    State().timeOfDay = 30000.0;
    // Four seconds of daylight give the fade time to finish. The room still holds the sound
    // afterwards, so its pointer stays usable for the next night.
    for (int32_t step = 0; step < 4; ++step) {
        Pass(1000);
    }
    EXPECT_NE(Retreat()->NightSound(), nullptr) << "kept by the room, not deleted by its fade";
    // 1000 is about a quarter past midnight: the night runs on past the turn of the day, and the
    // faded sound must start anew.
    State().timeOfDay = 1000.0;
    Frames(1);
    EXPECT_TRUE(Played(60441)) << "the next night";
}

TEST_F(KzStage770, Tvx5ClickingTheBenchSaysItsLine) {
    Enter();
    Frames(2);
    int32_t x = 0;
    int32_t y = 0;
    // An ASSERT, because without a point on the bench the click would go to 0, 0. The room's own
    // handler returned 1 and opened nothing for this noun, so the line is checked here through a
    // whole click.
    ASSERT_TRUE(SpotPoint(3, x, y));
    EXPECT_TRUE(Tvx5ClickSays(770, x, y, 30, "say 775 3 4 0 1"));
}
