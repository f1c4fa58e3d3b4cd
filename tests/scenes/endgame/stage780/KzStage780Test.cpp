// Lurelle's retreat (room 780) on the room bench: the story stage by the
// flags and the evening, the saved game's values range-checked, the device
// used once, her event handler, her conversation and gifts as tables, her
// answer to an attack, the night music and the chain of sounds, a save and
// load mid-room, a leave-and-return, and tvx5 itself clicking the shelf.
#include "tests/scenes/endgame/KzRetreatBench.h"
#include "tests/scenes/city/common/KzTalkPages.h"

#include "game/frame/KzGame.h"
#include "game/scene/KzSpellMgr.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzAttack.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzStats.h"
#include "scenes/endgame/stage780/KzStage780Room.h"
#include "scenes/framework/KzGameFlags.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>

namespace {

// The third kind of gift, the one that completes the set after chocolate and flowers.
constexpr int32_t kDefense = 101178;
// Given when reply 18 is chosen, together with the spell's two flags.
constexpr int32_t kSpellItem = 101526;

// Seconds since midnight: 21 * 3600 = 75600. It is late enough for an entry to leave the clock
// alone.
constexpr double kNine = 75600.0;
// 12 * 3600 = 43200. An entry at this hour moves the clock on to 72000, which is eight in the
// evening.
constexpr double kNoon = 43200.0;

// The default entry is at nine in the evening, so tests that do not care about the hour get
// neither the jump of the clock nor the line that goes with it.
class KzStage780 : public KzRetreatBench {
protected:
    void SetUp() override {
        KzRetreatBench::SetUp();
        EnterAt(780, kNine);
    }

    // Valid while room 780 is current, as the cast checks nothing. A test that leaves the room
    // must fetch what it needs from here beforehand.
    KzStage780Room* Retreat() const { return static_cast<KzStage780Room*>(Room()); }
    // Stage, device and topics live in the game's state, so they pass through a save. Writing to
    // the reference changes what the room reads next.
    KzStage780Values& Values() const { return KzStage780Room::ValuesOf(State()); }
    KzCharacter* Her() const { return Retreat()->Resident(); }
    // Its targetFrame tells the tests whether it is open: 0 is closed, and -1 is what the device's
    // script and a load with the device used leave.
    Kz2DObject* Picture() const { return static_cast<Kz2DObject*>(Object(562)); }

    // Raises the maximum together with the health, giving a round 1000 to measure damage from and
    // enough for the hero to outlive the burst.
    void Sturdy() {
        services->heroStats->maxHealthOverride = 1000;
        services->heroStats->value[KzStats::kHealth] = 1000;
    }

    // Passes the time in small pieces, so that scripts with several steps get a turn between them:
    // Steps(20, 200) is 4 s in twenty turns.
    void Steps(int32_t n, int32_t ms) {
        for (int32_t i = 0; i < n; ++i) {
            Pass(ms);
        }
    }

    // Goes straight to her hook and returns its result. A caller passes its own event when it
    // wants to read the approach written into it.
    int32_t HerEvent(int32_t type, KzRoomEvent* event = nullptr) {
        KzRoomEvent local;
        return Her()->notifyHook(Her(), type, event != nullptr ? event : &local);
    }

    int32_t GiveHer(int32_t item) { return GiveTo(Her(), item); }

    // Two loads are needed. The first gets a room running so that there is a state to write to,
    // and the second sends the values through the load, where they are range-checked. A failed
    // ASSERT here ends the helper and not the test that called it.
    void RestoreWith(const KzStage780Values& values) {
        scenario.state = std::vector<uint8_t>(4, 0);
        Restore();
        ASSERT_EQ(RoomNumber(), 780);
        // The values travel in the saved game's state: set them and load again.
        Values() = values;
        SaveAndLoad();
        ASSERT_EQ(RoomNumber(), 780);
    }
};

} // namespace

// The rows give the order of the stages: nothing set is 1, fQuorral1 is 2, the sixth rite begun is
// 3 and done is 4, and fQuorral4 is 5. With the fifth rite done and none of these, there is no
// stage.
TEST_F(KzStage780, TheStageFollowsTheStoryAndTheEveningComesWithTheFirstEntry) {
    const struct {
        const char* what;
        double time;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t stage;
        // The numbers of her arrival line and her conversation for the stage, for example 11 and
        // 48 in stage 1. Both are -1 when the entry finds no stage.
        int32_t arrival;
        int32_t talk;
        // The flags this entry adds. The row with no stage adds none, so such an entry does not
        // count as a visit either.
        std::vector<int32_t> setNow;
        double timeAfter;
        Keys said;
    } cases[] = {
        {"at noon before the fifth rite",
         kNoon,
         {},
         1,
         11,
         48,
         {fQuorral1, fVisitedLurelle1},
         72000.0,
         {"785 18 8 7 1"}},
        {"at nine in the evening", kNine, {}, 1, 11, 48, {fQuorral1, fVisitedLurelle1}, kNine, {}},
        {"the second visit",
         kNine,
         {{fQuorral1, true}, {fVisitedLurelle1, true}},
         2,
         19,
         50,
         {fVisitedLurelle2},
         kNine,
         {}},
        {"a first visit in stage 2", kNine, {{fQuorral1, true}}, 2, 19, 50, {fVisitedLurelle1}, kNine, {}},
        {"the sixth rite begun", kNine, {{fRiteSixBegun, true}}, 3, 26, 51, {fVisitedLurelle1}, kNine, {}},
        {"the sixth rite done",
         kNine,
         {{fRiteSixDone, true}},
         4,
         32,
         52,
         {fQuorral4, fVisitedLurelle1},
         kNine,
         {}},
        {"the third visit in stage 5",
         kNine,
         {{fQuorral4, true}, {fVisitedLurelle1, true}, {fVisitedLurelle2, true}},
         5,
         40,
         53,
         {fVisitedLurelle3},
         kNine,
         {}},
        {"no stage: the fifth rite done, nothing else",
         kNine,
         {{fRiteFiveDone, true}},
         0,
         -1,
         -1,
         {},
         kNine,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a fresh game, because flags and values set by one entry would change the
        // stage of the next.
        TearDown();
        SetUp();
        scenario.timeOfDay = c.time;
        scenario.flags = c.flags;
        Enter();
        ASSERT_EQ(RoomNumber(), 780);
        Frames(1);
        EXPECT_EQ(Values().stage, c.stage);
        EXPECT_EQ(Retreat()->ArrivalCondition(), c.arrival);
        EXPECT_EQ(Retreat()->TalkCondition(), c.talk);
        EXPECT_NEAR(State().timeOfDay, c.timeAfter, 5.0) << "a frame's time on";
        EXPECT_EQ(Said(), c.said);
        // For "the third visit in stage 5", fQuorral4 and two visit flags were there before and
        // fVisitedLurelle3 is new, so fQuorral1 must stay clear: a later stage does not fill in
        // the earlier flags.
        for (int32_t flag : {fQuorral1, fQuorral4, fVisitedLurelle1, fVisitedLurelle2, fVisitedLurelle3}) {
            const bool before =
                std::any_of(c.flags.begin(), c.flags.end(), [&](auto& f) { return f.first == flag; });
            const bool now = std::find(c.setNow.begin(), c.setNow.end(), flag) != c.setNow.end();
            EXPECT_EQ(Flag(flag), before || now) << flag;
        }
        ASSERT_NE(Her(), nullptr) << "world object 563";
        // The entry installs these hooks on her and one on the hero. They make her answer events
        // and attacks, and leaving the room must clear them again.
        EXPECT_NE(Her()->notifyHook, nullptr);
        EXPECT_NE(Her()->attackCallback, nullptr);
        ASSERT_NE(Her()->targetable, nullptr);
        EXPECT_EQ(Her()->targetable(Her()), 0) << "never chosen as a target";
        EXPECT_NE(game->hero->attackCallback, nullptr);
        // Two light points while the device is unused. Using it adds the third.
        EXPECT_EQ(services->spells->lightPointCount, 2);
        ASSERT_NE(Picture(), nullptr);
        EXPECT_EQ(Picture()->targetFrame, 0);
    }
}

// A load keeps the saved stage instead of working it out from the flags. Stage 0 then gives the
// conditions 0 and 0, unlike an entry without a stage, which gives -1 and -1.
TEST_F(KzStage780, ASavedGamesValuesAreRangeCheckedAndGiveTheStagesLines) {
    const struct {
        const char* what;
        // The order is stage, deviceUsed, topics. {2, 7, 1000} becomes {2, 1, 5}: the device word
        // turns into a plain 1 and the count is cut to 5. A stage outside the table becomes 0 and
        // not the nearest valid one, so 99 does not end up as 5.
        KzStage780Values saved;
        KzStage780Values kept;
        int32_t arrival;
        int32_t talk;
        // Light points after the load. The row with device word 7 expects 3, since the corrected
        // value counts as used.
        int32_t points;
    } cases[] = {
        {"stage 3", {3, 0, 1}, {3, 0, 1}, 26, 51, 2},
        {"stage 0: condition 0", {0, 0, 0}, {0, 0, 0}, 0, 0, 2},
        {"a stage past the table", {99, 0, 0}, {0, 0, 0}, 0, 0, 2},
        {"a negative stage", {-5, 0, 0}, {0, 0, 0}, 0, 0, 2},
        {"an odd device word and a wild count", {2, 7, 1000}, {2, 1, 5}, 19, 50, 3},
        {"a negative count", {2, 0, -3}, {2, 0, 0}, 19, 50, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        RestoreWith(c.saved);
        Frames(1);
        EXPECT_EQ(Values().stage, c.kept.stage);
        EXPECT_EQ(Values().deviceUsed, c.kept.deviceUsed);
        EXPECT_EQ(Values().topics, c.kept.topics);
        EXPECT_EQ(Retreat()->ArrivalCondition(), c.arrival);
        EXPECT_EQ(Retreat()->TalkCondition(), c.talk);
        EXPECT_EQ(services->spells->lightPointCount, c.points);
    }
}

// Once the device is used, acting on it says a line instead of opening the conversation, and a
// look, which returned 1 before, gets a line and returns 0.
TEST_F(KzStage780, HandleEventUsesTheDeviceOnceAndLooksAtItAfter) {
    const struct {
        const char* what;
        bool used;
        int32_t type;
        int32_t noun;
        // For a used item this is the item's number on the device: 49 is the one it reacts to and
        // 50 is not. After the device is used, 49 returns 1 as well.
        int32_t verb;
        int32_t result;
        std::string talk;
        Keys said;
    } cases[] = {
        {"the device", false, kKzEventAct, 8, 4, 0, "785 8 4 0", {}},
        {"the device used", true, kKzEventAct, 8, 4, 0, "", {"785 8 4 6 1"}},
        {"a look at the device", false, kKzEventLook, 8, 1, 1, "", {}},
        {"a look at the device used", true, kKzEventLook, 8, 1, 0, "", {"785 8 1 2 1"}},
        {"the item on the device used", true, kKzEventUseItem, 8, 49, 1, "", {}},
        {"another item on the device", false, kKzEventUseItem, 8, 50, 1, "", {}},
        {"the shelf", false, kKzEventAct, 5, 4, 1, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Enter();
        Frames(1);
        // Written after the entry, so just the handler's reading of the value is tested. The
        // picture and her place are not touched by it.
        Values().deviceUsed = c.used ? 1 : 0;
        trace.Take();
        EXPECT_EQ(Handle(c.type, c.noun, c.verb), c.result);
        Frames(1);
        EXPECT_EQ(KzOpenTalk(Pages()), c.talk);
        EXPECT_EQ(Said(), c.said);
    }
}

TEST_F(KzStage780, TheDeviceBurstHurtsTheHeroAndSaysSoWhenHeLives) {
    Enter();
    Frames(1);
    // Must come before the burst: it takes 300 of the 1000, and the line at the end is said by a
    // hero who is still alive.
    Sturdy();
    trace.Take();
    EXPECT_EQ(Handle(kKzEventUseItem, 8, 49), 0);
    Frames(1);
    // The hero is held busy while the burst plays. The count must be back at 0 at the end, or the
    // player would not get control back.
    EXPECT_GT(game->hero->busy, 0);
    // The first second covers both sounds and the damage. The line is looked for after two seconds
    // more.
    Steps(10, 100);
    EXPECT_TRUE(Played(60467));
    EXPECT_TRUE(Played(60381)) << "the burst";
    EXPECT_EQ(services->heroStats->value[KzStats::kHealth], 700);
    Steps(20, 100);
    EXPECT_EQ(Said(), (Keys{"785 18 8 5 1"}));
    EXPECT_EQ(game->hero->busy, 0);
    EXPECT_EQ(Values().deviceUsed, 0) << "the item does not use the device up";
}

TEST_F(KzStage780, TheDevicesConversationOpensThePictureAndBringsHerOver) {
    Enter();
    Frames(1);
    // The stage decides which line she arrives with. Stage 1 has condition 11, which is the "780 1
    // 8 11 1" expected below.
    ASSERT_EQ(Values().stage, 1);
    Handle(kKzEventAct, 8, 4);
    Frames(1);
    // Reply 4 depends on statistic 13: hidden at 0, offered at 5. Reply 3 is offered in the same
    // state and is the one that uses the device.
    services->heroStats->value[13] = 0;
    EXPECT_EQ(TalkReply(kKzTalkOffer, 8, 4, 4, 0), 0) << "statistic 13 is 0";
    services->heroStats->value[13] = 5;
    EXPECT_EQ(TalkReply(kKzTalkOffer, 8, 4, 4, 0), 1);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 8, 4, 3, 0), 1);
    trace.Take();
    EXPECT_EQ(TalkReply(kKzTalkChosen, 8, 4, 3, 0), 1);
    EXPECT_EQ(Values().deviceUsed, 1);
    EXPECT_TRUE(Flag(fQuorral1));
    // The conversation is ended before time passes, then 8 s in steps of 200 ms let the whole
    // script run: the sound, the picture, her walk and her line.
    KzEndTalks(Pages());
    Steps(40, 200);
    EXPECT_TRUE(Played(60668));
    EXPECT_EQ(Picture()->targetFrame, -1);
    // Entry 7 is the place by the device. She must have arrived there when the script is over, not
    // merely be on her way.
    const KzVector by = EntryAt(7);
    EXPECT_NEAR(Her()->position.x, by.x, 0.5);
    EXPECT_NEAR(Her()->position.y, by.y, 0.5);
    EXPECT_EQ(services->spells->lightPointCount, 3);
    EXPECT_EQ(Said(), (Keys{"780 1 8 11 1"}));
    EXPECT_EQ(game->hero->busy, 0);
    // With deviceUsed at 1 the same action no longer opens a page, so the script cannot be started
    // a second time from the conversation.
    Handle(kKzEventAct, 8, 4);
    Frames(1);
    EXPECT_EQ(KzOpenTalk(Pages()), "") << "once";

    // A load keeps it used: the picture open, she by the device.
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 780);
    Frames(1);
    EXPECT_EQ(Values().deviceUsed, 1);
    EXPECT_EQ(Picture()->targetFrame, -1);
    EXPECT_EQ(services->spells->lightPointCount, 3);
}

TEST_F(KzStage780, HerEventsAskTheApproachAndOpenHerTalkByTheStage) {
    Enter();
    Frames(1);
    KzRoomEvent event;
    // The query only asks how the hero should come near, and she answers 6. The look that follows
    // leaves the preset 1 as it is.
    EXPECT_EQ(HerEvent(KzQueryOf(kKzEventAct), &event), 1);
    EXPECT_EQ(event.approach, 6);
    event.approach = 1;
    EXPECT_EQ(HerEvent(kKzEventLook, &event), 1);
    EXPECT_EQ(event.approach, 1);
    services->interfaceMgr->chosenItem = nullptr;
    EXPECT_EQ(HerEvent(kKzEventUseItem), 0) << "nothing on the cursor";

    // The fighter goes first to show the ordinary case: the conversation is the stage's own, 48
    // for stage 1.
    services->heroStats->classMask = kKzClassFighter;
    EXPECT_EQ(HerEvent(kKzEventAct), 0);
    Frames(1);
    EXPECT_EQ(KzOpenTalk(Pages()), "780 1 8 48");
    // The page has to be closed before the next event, or KzOpenTalk could still report the old
    // conversation.
    KzEndTalks(Pages());
    services->heroStats->classMask = kKzClassMagicUser;
    HerEvent(kKzEventAct);
    Frames(1);
    EXPECT_EQ(KzOpenTalk(Pages()), "780 1 4 0") << "a magic user, the first time";
    // Reply 54 sets fTSMEV, and that flag is what ends the special opening. From then on the magic
    // user gets conversation 48 like the fighter.
    EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 4, 54, 0), 1);
    EXPECT_TRUE(Flag(fTSMEV));
    KzEndTalks(Pages());
    HerEvent(kKzEventAct);
    Frames(1);
    EXPECT_EQ(KzOpenTalk(Pages()), "780 1 8 48");
}

// Replies 18 and 49 are for the magic user, while 15 is offered to the fighter too. Reply 25 needs
// the spell to have been given, and 49 disappears with it.
TEST_F(KzStage780, HerConversationOffersByClassAndCountsTheTopicsToTheFlattery) {
    Enter();
    Frames(1);
    services->heroStats->classMask = kKzClassFighter;
    HerEvent(kKzEventAct);
    Frames(1);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 18, 0), 0);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 49, 0), 0);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 15, 0), 1);
    services->heroStats->classMask = kKzClassMagicUser;
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 18, 0), 1);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 25, 0), 0) << "the spell not yet";
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 49, 0), 1);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 28, 0), 1);

    // Choosing the reply gives the spell at once: both flags and the item are there without a line
    // having to end, unlike in room 770.
    TalkReply(kKzTalkChosen, 1, 29, 18, 0);
    EXPECT_TRUE(Flag(fLurelleSpell));
    EXPECT_TRUE(Flag(pfSpell));
    EXPECT_EQ(Count(kSpellItem), 1);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 25, 0), 1);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 49, 0), 0);
    // The charm works the same way, and having it takes reply 28 off the list, so it cannot be
    // given twice.
    TalkReply(kKzTalkChosen, 1, 29, 28, 0);
    EXPECT_EQ(Count(kWaterCharm), 1);
    EXPECT_TRUE(Flag(pfBreathWater));
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 28, 0), 0);

    trace.Take();
    // Replies 15, 22 and 36 each raise topics by one. At 2 there is no flattery yet, and at 3 the
    // flag is set and she says her line.
    TalkReply(kKzTalkChosen, 1, 29, 15, 0);
    TalkReply(kKzTalkChosen, 1, 29, 22, 0);
    EXPECT_EQ(Values().topics, 2);
    EXPECT_FALSE(Flag(fLurelleFlattered));
    TalkReply(kKzTalkChosen, 1, 29, 36, 0);
    EXPECT_EQ(Values().topics, 3);
    EXPECT_TRUE(Flag(fLurelleFlattered));
    EXPECT_TRUE(Flag(fTellLurelleKelmarch));
    EXPECT_TRUE(Flag(fTellLurelleSacrifice));
    EXPECT_TRUE(Flag(fTellLurelleKiss));
    // A fourth topic sets its own flag, but the line must not come again: the trace covers all
    // four replies and holds a single entry.
    TalkReply(kKzTalkChosen, 1, 29, 43, 0);
    EXPECT_TRUE(Flag(fTellLurelleLove));
    Frames(1);
    EXPECT_EQ(Said(), (Keys{"780 1 8 2 1"}));
}

TEST_F(KzStage780, GiftsCountEachKindOnceAndTheRingAnswersByClassAndFlags) {
    const std::pair<int32_t, bool> ready[] = {
        {fLurelleItems, true}, {fLurelleFlattered, true}, {fVisitedLurelle3, true}};
    const struct {
        const char* what;
        int32_t classMask;
        std::vector<std::pair<int32_t, bool>> flags;
        bool allReady;
        Keys said;
        // Whether fLurelleActions is set afterwards. It is the sign that she accepted, and just
        // the last row expects it.
        bool actions;
    } cases[] = {
        {"a paladin", kKzClassPaladin, {}, true, {"780 1 8 4 1"}, false},
        {"a magic user", kKzClassMagicUser, {}, true, {"780 1 8 3 1"}, false},
        {"a thief", kKzClassThief, {}, true, {}, false},
        {"promised", kKzClassFighter, {{fYsmeenRing, true}}, true, {"780 1 8 5 1"}, false},
        {"married", kKzClassFighter, {{fMarriedIlvane, true}}, true, {"780 1 8 6 1"}, false},
        {"no gifts", kKzClassFighter, {}, false, {"780 1 8 7 1"}, false},
        {"no flattery", kKzClassFighter, {{fLurelleItems, true}}, false, {"780 1 8 8 1"}, false},
        {"not the third visit",
         kKzClassFighter,
         {{fLurelleItems, true}, {fLurelleFlattered, true}},
         false,
         {"780 1 8 9 1"},
         false},
        {"everything", kKzClassFighter, {}, true, {"780 1 8 10 1"}, true},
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
        services->heroStats->classMask = c.classMask;
        trace.Take();
        // She returns 1 and the ring stays in the inventory even when she accepts, where Sorvel
        // returns 0 and keeps it.
        EXPECT_EQ(GiveHer(kRing), 1);
        Steps(3, 100);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(Flag(fLurelleActions), c.actions);
        EXPECT_EQ(Count(kRing), 1) << "the ring is not taken";
    }

    // The three kinds of gift: the comment with the third kind, not with a
    // second box of the first.
    TearDown();
    SetUp();
    scenario.flags = {};
    // Three boxes of chocolate: two are given and one must be left, so the second box is taken
    // although its kind has already been counted.
    scenario.items = {{kChocolate, 3}, {kFlowers, 1}, {kDefense, 1}};
    Enter();
    Frames(1);
    trace.Take();
    GiveHer(kChocolate);
    GiveHer(kChocolate);
    // The third gift but only the second kind, so fLurelleItems must stay clear. The 4 s after it
    // leave time for a comment that came too early to show.
    GiveHer(kFlowers);
    Steps(20, 200);
    EXPECT_FALSE(Flag(fLurelleItems)) << "two kinds";
    EXPECT_EQ(Count(kChocolate), 1);
    EXPECT_TRUE(Flag(fLurelleGiftChocolate));
    EXPECT_TRUE(Flag(fLurelleGiftLurelle));
    trace.Take();
    // The defense completes the three kinds. Her answer to the gift comes first and the comment on
    // the gifts after it.
    GiveHer(kDefense);
    Steps(20, 200);
    EXPECT_TRUE(Flag(fLurelleGiftDefense));
    EXPECT_TRUE(Flag(fLurelleItems));
    EXPECT_EQ(Said(), (Keys{"780 1 45 0 1", "780 1 8 1 1"}));
}

TEST_F(KzStage780, AnAttackOnHerIsCancelledAndAnsweredAndHerBlowsNameHer) {
    Enter();
    Frames(1);
    Sturdy();
    ASSERT_NE(Her()->attackCallback, nullptr);
    KzAttackRecord blow;
    blow.attacker = game->hero;
    blow.strength = 50;
    // A starting value for the callback to overwrite, so that a changed notice can be told from an
    // untouched one.
    int32_t notice = 57;
    // The result 0 cancels the blow. The hero's own callback returns 1 below, which lets blows at
    // him go ahead.
    EXPECT_EQ(Her()->attackCallback(Her(), &blow, &notice), 0) << "she is never hurt";
    Steps(10, 100);
    // Her answer is aimed 5 above the hero's position and not at his feet. By then he must be free
    // to act again.
    EXPECT_NEAR(Her()->castTarget.z, game->hero->position.z + 5.0, 0.01) << "her spell at the hero";
    EXPECT_EQ(game->hero->busy, 0);

    // The hero's callback looks at who struck. With her as attacker the notice changes from 57 to
    // 104, and with another record it stays at 57.
    KzAttackRecord hers;
    hers.attacker = Her();
    notice = 57;
    EXPECT_EQ(game->hero->attackCallback(game->hero, &hers, &notice), 1);
    EXPECT_EQ(notice, 104);
    KzAttackRecord other;
    notice = 57;
    EXPECT_EQ(game->hero->attackCallback(game->hero, &other, &notice), 1);
    EXPECT_EQ(notice, 57);
}

TEST_F(KzStage780, TheNightMusicAndTheChainOfSounds) {
    scenario.timeOfDay = kNine;
    Enter();
    Frames(1);
    EXPECT_TRUE(Played(60441)) << "at night";
    // The chain starts a little after the entry, so 1.8 s pass before its first sound is expected.
    Steps(3, 600);
    EXPECT_TRUE(Played(70081)) << "the chain's first";
    ASSERT_NE(Retreat()->Music(), nullptr);
    // 30000 is twenty past eight in the morning. Daylight must not make the room lose its music
    // object, even after three seconds.
    State().timeOfDay = 30000.0;
    Steps(3, 1000);
    EXPECT_NE(Retreat()->Music(), nullptr) << "the music stays";
}

TEST_F(KzStage780, LeavingReleasesHerHooksAndAReturnKeepsTheStage) {
    Enter();
    Frames(1);
    // Kept before leaving, because Her() goes through the current room and would cast room 250 to
    // the wrong type.
    KzCharacter* her = Her();
    ASSERT_NE(her, nullptr);
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    // The hooks belong to this room, while she and the hero outlive it. Any hook left in place
    // would be called with the room gone.
    EXPECT_EQ(her->notifyHook, nullptr);
    EXPECT_EQ(her->attackCallback, nullptr);
    EXPECT_EQ(her->targetable, nullptr);
    EXPECT_EQ(game->hero->attackCallback, nullptr);
    KzRoomTarget back{780, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 780);
    Frames(1);
    // The first entry set fQuorral1, so the return finds stage 2, as in the table of stages, and
    // marks the second visit.
    EXPECT_EQ(Values().stage, 2) << "the second visit";
    EXPECT_TRUE(Flag(fVisitedLurelle2));
}

TEST_F(KzStage780, Tvx5ClickingTheShelfSaysItsLine) {
    Enter();
    Frames(2);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(5, x, y));
    // The handler returns 1 for the shelf and says nothing itself, so this line can be seen only
    // by going through a whole click.
    EXPECT_TRUE(Tvx5ClickSays(780, x, y, 30, "say 785 5 4 0 1"));
}
