// The cave behind the hydra (room 540) on the room bench: the entry by
// Ilvane's flags, the network game and the time of day; HandleEvent as a
// table; Ilvane's greeting, the chest's trap by spell, by talk and by game,
// the coins, the sword given with and without object 538, a bad saved
// block, a leave-and-return, and tvx5 itself clicking the boulder.
#include "tests/scenes/labyrinth/KzGuardedRoomBench.h"

#include "game/frame/KzGame.h"
#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzHero.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzMonster.h"
#include "game/world/KzNpc.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/underworld/stage540/KzStage540Room.h" // the state block

namespace {

// The tests play the cave by the calls the engine makes: region crossings, cursor events, talk
// replies and Ilvane's own hook. Most of what they check lives in flags, which decide on the next
// entry whether she is made, whether her greeting is replayed and whether the chest is disarmed;
// the state block adds the follow-up talk. The scenario has to be filled before Enter or Restore,
// and pages a step opens are closed at its end. The rows of a table each get a bench of their own.
constexpr int32_t fIlvaneSword = 138;
// Set when her greeting has ended; an entry that finds it set does not make her.
constexpr int32_t fIlvaneInStage540 = 134;
// On while the greeting runs and off once it is over. Found set on entry, it means the greeting
// was cut short and is to be played again.
constexpr int32_t fIlvaneTrigger540 = 159;
// Set means the chest's trap is gone and a hand on the chest opens it.
constexpr int32_t frm540chest = 425;
// The trap game reports through this flag and the next; with neither set the game counts as won.
// Entry clears both, so an old outcome cannot be read as a new one.
constexpr int32_t fTrapExplodes = 521;
constexpr int32_t fTrapQuit = 522;

// The fixture starts from a first visit by day, coming from the hydra's cave; a test changes just
// what differs from that.
class KzStage540 : public KzGuardedRoomBench {
protected:
    void SetUp() override {
        KzGuardedRoomBench::SetUp();
        scenario.room = {540, 0, 0};
        scenario.previousRoom = 530;
        // The lamp depends on the time: at 43200 its frame is 0, at 70000 it is 1.
        scenario.timeOfDay = 43200.0;
    }

    KzStage540State Block() const { return BlockAs<KzStage540State>(); }

    // Ilvane as the room made her: the one character of kind 20.
    KzNpc* Ilvane() const {
        // In this room she is a character found by her kind, not a monster with a fixed id. Null
        // is a normal answer: she is missing once she has greeted the hero, and in a network game.
        KzNpc* found = nullptr;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
            if (auto* npc = dynamic_cast<KzNpc*>(object); npc != nullptr && npc->typeCode == 20) {
                found = npc;
            }
        });
        return found;
    }
    Kz2DObject* Light() const { return dynamic_cast<Kz2DObject*>(Object(204)); }

    int32_t GiveToIlvane(int32_t item) {
        KzNpc* her = Ilvane();
        // EXPECT and not ASSERT, because ASSERT cannot return from a function with a result. The
        // test therefore goes on without her, and the -1 below stands for that.
        EXPECT_NE(her, nullptr);
        // The event carries no item; the gift is the one selected in the interface.
        gKzInterfaceMgr->chosenItem = services->inventory->Add(item, 1, 0);
        KzRoomEvent event;
        const int32_t result = her != nullptr ? her->notifyHook(her, kKzEventUseItem, &event) : -1;
        // Deselected again, so no later step of the test acts with this item.
        gKzInterfaceMgr->chosenItem = nullptr;
        return result;
    }
};

} // namespace

// She is made unless her greeting is over or the game is a network one; the lamp follows the time
// alone.
TEST_F(KzStage540, TheEntryMakesIlvaneByHerFlagsAndLightsTheLampAtNight) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        bool network;
        double time;
        bool ilvane;
        int32_t lamp;
    } cases[] = {
        {"a first visit by day", {}, false, 43200.0, true, 0},
        {"a first visit at night", {}, false, 70000.0, true, 1},
        {"after her greeting", {{fIlvaneInStage540, true}}, false, 43200.0, false, 0},
        {"in a network game", {}, true, 43200.0, false, 0},
        {"an old trap game's outcome", {{fTrapExplodes, true}, {fTrapQuit, true}}, false, 43200.0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        scenario.network = c.network;
        scenario.timeOfDay = c.time;
        Enter();
        ASSERT_EQ(RoomNumber(), 540);
        Frames(1);
        EXPECT_EQ(Ilvane() != nullptr, c.ilvane);
        ASSERT_NE(Light(), nullptr);
        EXPECT_EQ(Light()->targetFrame, c.lamp);
        // The last row enters with both flags set, so there this check shows that the entry clears
        // them.
        EXPECT_FALSE(Flag(fTrapExplodes));
        EXPECT_FALSE(Flag(fTrapQuit));
        EXPECT_EQ(Block().followUpReady, 0);
    }
}

TEST_F(KzStage540, HandleEventAnswersByKindNounAndVerb) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t type;
        int16_t noun;
        // The id of a spell does not fit in 16 bits: 101500 & 0x7FFF is 3196. With no spell
        // selected the room lets that event go by, and the next test selects the spell and gets an
        // answer.
        int16_t verb;
        int32_t result;
        Keys said;
        // Pages opened by the event: the trapped chest opens one for the hand and one for the
        // tools.
        size_t pages;
        bool busy;
    } cases[] = {
        {"a hand on the trapped chest", {}, kKzEventAct, 5, 4, 0, {}, 1, false},
        {"a hand on the disarmed chest", {{frm540chest, true}}, kKzEventAct, 5, 4, 1, {}, 0, true},
        {"the tools on the trapped chest", {}, kKzEventUseItem, 5, 49, 0, {"140 1 8 1 1"}, 1, false},
        {"the tools on the disarmed chest",
         {{frm540chest, true}},
         kKzEventUseItem,
         5,
         49,
         1,
         {"545 5 49 9 1"},
         0,
         false},
        {"the opening spell on the trapped chest",
         {},
         kKzEventCastSpell,
         5,
         static_cast<int16_t>(101500 & 0x7FFF),
         1,
         {},
         0,
         false},
        {"a look at the boulder", {}, kKzEventLook, 13, 1, 1, {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        Enter();
        Frames(1);
        trace.Take();
        // The difference below is unsigned, so a page closed by the event would give a huge number
        // and fail the row.
        const size_t before = Pages().size();
        EXPECT_EQ(Handle(c.type, c.noun, c.verb), c.result);
        // Read before the next frame, so the hero has to be held by the event itself.
        EXPECT_EQ(game->hero->busy > 0, c.busy);
        Frames(1);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(Pages().size() - before, c.pages);
        gKzInterfaceMgr->CloseAllPages();
    }
}

TEST_F(KzStage540, SpellsOnTheChestAsTheCursorHoldsThem) {
    const struct {
        const char* what;
        bool disarmed;
        int32_t spell;
        int32_t result;
        bool disarmedAfter;
        Keys said;
    } cases[] = {
        {"the opening spell on the trapped chest", false, 101500, 0, false, {"545 5 143 11 1"}},
        {"the trap spell on the trapped chest", false, 101502, 1, true, {"545 5 145 0 1"}},
        {"the trap spell on the disarmed chest", true, 101502, 1, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // A false entry writes the flag as off, so one line serves the trapped and the disarmed
        // chest.
        scenario.flags = {{frm540chest, c.disarmed}};
        Enter();
        Frames(1);
        // Taken before the spell, so that the trap going off would show as lost health.
        const int32_t health = game->hero->GetStats()->value[KzStats::kHealth];
        trace.Take();
        // The spell is known by the selected item; the verb passed below is 0.
        gKzInterfaceMgr->chosenItem = services->inventory->Add(c.spell, 1, 0);
        EXPECT_EQ(Handle(kKzEventCastSpell, 5, 0), c.result);
        // The event has read the selection by now, and the frames that follow run without it.
        gKzInterfaceMgr->chosenItem = nullptr;
        Frames(2);
        ASSERT_TRUE(UntilFree(10000));
        // The opening spell leaves the trap in place; the trap spell removes it, and on a disarmed
        // chest changes and says nothing.
        EXPECT_EQ(Flag(frm540chest), c.disarmedAfter);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(game->hero->GetStats()->value[KzStats::kHealth], health) << "the spell hurts nobody";
        gKzInterfaceMgr->CloseAllPages();
    }
}

TEST_F(KzStage540, IlvaneGreetsTheHeroOnceAndThenOffersTheFollowUp) {
    Enter();
    Frames(1);
    ASSERT_NE(Ilvane(), nullptr);
    trace.Take();
    Room()->OnObjectEvent(game->hero, 2);
    EXPECT_TRUE(Flag(fIlvaneTrigger540));
    // The trigger flag is already on. A second greeting would show as extra lines in the check of
    // what was said.
    Room()->OnObjectEvent(game->hero, 2); // a second crossing starts nothing
    ASSERT_TRUE(PassUntil([this] { return Flag(fIlvaneInStage540); }, 30000));
    EXPECT_FALSE(Flag(fIlvaneTrigger540));
    EXPECT_EQ(Said(), (Keys{"540 1 8 6 1", "540 1 8 7 1"}));
    // The greeting leaves the follow-up ready in the block and not in a flag.
    EXPECT_EQ(Block().followUpReady, 1);

    // The click makes the hero act on her first, so the page is waited for.
    ActOn(Ilvane());
    ASSERT_TRUE(FramesUntil([this] { return !Pages().empty(); }, 400));
    EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 4, 1, 0), 0) << "the follow-up talk";
    gKzInterfaceMgr->CloseAllPages();
}

TEST_F(KzStage540, AnInterruptedGreetingIsReplayedFromHerWalk) {
    // The trigger alone, without the flag of a finished greeting, is what a game broken off in the
    // middle leaves. No region is crossed below: the entry itself has to start her walk.
    scenario.flags = {{fIlvaneTrigger540, true}};
    Enter();
    Frames(1);
    ASSERT_NE(Ilvane(), nullptr);
    ASSERT_TRUE(PassUntil([this] { return Flag(fIlvaneInStage540); }, 30000));
    EXPECT_FALSE(Flag(fIlvaneTrigger540));
}

TEST_F(KzStage540, TheChestsTrapByTalkByGameAndByItsOutcome) {
    const struct {
        const char* what;
        // Forcing the chest has to cost at least 300 and less than 1000, since the one hero dies
        // of it and the other lives.
        int32_t health;           // the hero's before
        int16_t reply;            // 4 force, 5 disarm; 0 the trap game's outcome
        std::vector<int32_t> set; // the game's flags
        bool disarmed;
        bool dead;
    } cases[] = {
        {"forced open and lived", 1000, 4, {}, true, false},
        {"forced open and died", 300, 4, {}, false, true},
        {"the game won", 1000, 0, {}, true, false},
        {"the game given up", 1000, 0, {fTrapQuit}, false, false},
        {"the game lost and lived", 1000, 0, {fTrapExplodes}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // With her greeting over she is not made, so the chest is tried without her.
        scenario.flags = {{fIlvaneInStage540, true}};
        Enter();
        Frames(1);
        game->hero->GetStats()->value[KzStats::kHealth] = c.health;
        ASSERT_EQ(Handle(kKzEventAct, 5), 0);
        if (c.reply == 4) {
            // Forcing answers 1 and disarming 0; in the second case the room puts the game's page
            // up in its place.
            EXPECT_EQ(TalkReply(kKzTalkChosen, 5, 4, 4, 0), 1);
        } else {
            EXPECT_EQ(TalkReply(kKzTalkChosen, 5, 4, 5, 0), 0) << "the disarming starts the game";
            auto* game540 = Pages().empty() ? nullptr : dynamic_cast<KzStagedGamePage*>(Pages().front());
            ASSERT_NE(game540, nullptr);
            // The outcome is laid down before the notifier runs, because the room reads the flags
            // when it is told that the game is over.
            for (int32_t flag : c.set) {
                State().SetFlag(flag, true);
            }
            // Ends the game as its page would, without playing it.
            game540->notifier.function(&game540->notifier, game540->notifier.argument);
            // Taken off after its one call, so closing the pages cannot report the outcome again.
            game540->notifier.function = nullptr;
        }
        // A hero who dies may not come free, so the end page ends the wait too. The result is not
        // checked here; the flag and the health below decide the row.
        PassUntil([this] { return game->hero->busy == 0 || game->endPage != nullptr; }, 10000);
        EXPECT_EQ(Flag(frm540chest), c.disarmed);
        EXPECT_EQ(game->hero->GetStats()->value[KzStats::kHealth] <= 0, c.dead);
        gKzInterfaceMgr->CloseAllPages();
    }
}

TEST_F(KzStage540, TheDisarmingReplyIsOfferedOnlyToASkilledHero) {
    Enter();
    Frames(1);
    ASSERT_EQ(Handle(kKzEventAct, 5), 0);
    // Changed while the talk is already open: the offer is judged when it is asked for, not when
    // the page opens. With 0 here it is withheld, with 10 in both values it is made.
    services->heroStats->value[12] = 0;
    EXPECT_EQ(TalkReply(kKzTalkOffer, 5, 4, 5, 0), 0);
    services->heroStats->value[12] = 10;
    services->heroStats->value[13] = 10;
    EXPECT_EQ(TalkReply(kKzTalkOffer, 5, 4, 5, 0), 1);
    // Forcing is offered beside it to the same hero.
    EXPECT_EQ(TalkReply(kKzTalkOffer, 5, 4, 4, 0), 1);
    gKzInterfaceMgr->CloseAllPages();
}

TEST_F(KzStage540, TheCoinsArePickedUpOnceAfterHerGreeting) {
    scenario.flags = {{fIlvaneInStage540, true}};
    Enter();
    Frames(1);
    KzItemObject* coins = services->FindItemObject(101191);
    ASSERT_NE(coins, nullptr);
    const int32_t before = Count(101191);
    KzRoomEvent event;
    event.noun = 0;
    // The coins are named by the id of their object; the noun stays 0.
    event.itemObjectId = coins->id;
    EXPECT_EQ(Room()->HandleEvent(kKzEventAct, &event), 0);
    // The hero needs some frames to pick them up, and the object's going marks the end. The
    // pointer to it is not used after this.
    ASSERT_TRUE(FramesUntil([this] { return services->FindItemObject(101191) == nullptr; }, 200));
    EXPECT_EQ(Count(101191), before + 1000) << Money();
    // The same event with an id that no longer stands for anything is passed on and must not pay a
    // second time.
    EXPECT_EQ(Room()->HandleEvent(kKzEventAct, &event), 1) << "no coins left: the engine's";
    Frames(5);
    EXPECT_EQ(Count(101191), before + 1000) << "once";
}

TEST_F(KzStage540, TheSwordGoesToObject538OnlyWhenTheRoomHoldsItAsAFighter) {
    // The flag of the gift is set in both rounds; the object is an extra receiver, not a
    // condition.
    for (bool holder : {false, true}) {
        SCOPED_TRACE(holder ? "object 538 in the room" : "no object 538");
        TearDown();
        SetUp();
        Enter();
        Frames(1);
        KzMonster* fighter = nullptr;
        if (holder) {
            // Put into the room by the test after entry, so the room has to look for it when the
            // sword is given.
            fighter = services->FindOrCreateMonster(KzMonsterSetup{538, 20, "fighter", 5, nullptr});
            ASSERT_NE(fighter, nullptr);
        }
        EXPECT_EQ(GiveToIlvane(101124), 0);
        EXPECT_TRUE(Flag(fIlvaneSword));
        if (fighter != nullptr) {
            // The sword given to Ilvane ends in the first hand of 538.
            EXPECT_EQ(fighter->heldItems[0], 101124);
        }
        // Lets what the gift started run on before the next round tears the bench down.
        Frames(2);
    }
}

TEST_F(KzStage540, ASavedFollowUpWordOtherThanOneOffersNothing) {
    // Just 1 is taken as ready; 7 and -1 become 0. This differs from the hydra's room, where a
    // stray value in a yes-or-no field becomes 1.
    for (int32_t saved : {1, 7, -1}) {
        SCOPED_TRACE(saved);
        TearDown();
        SetUp();
        scenario.state = BytesOf(KzStage540State{saved});
        Restore();
        ASSERT_EQ(RoomNumber(), 540);
        Frames(1);
        EXPECT_EQ(Block().followUpReady, saved == 1 ? 1 : 0);
    }
}

TEST_F(KzStage540, ASaveMidRoomKeepsTheFollowUpAndTheChest) {
    Enter();
    Frames(1);
    Room()->OnObjectEvent(game->hero, 2);
    ASSERT_TRUE(PassUntil([this] { return Flag(fIlvaneInStage540); }, 30000));
    // Set by hand, so the save holds a disarmed chest without the trap being played.
    State().SetFlag(frm540chest, true);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 540);
    Frames(1);
    // The follow-up comes back from the saved block even though she is no longer made.
    EXPECT_EQ(Block().followUpReady, 1);
    EXPECT_EQ(Ilvane(), nullptr) << "her greeting is over";
    EXPECT_EQ(Handle(kKzEventAct, 5), 1) << "the disarmed chest opens";
    EXPECT_GT(game->hero->busy, 0);
}

TEST_F(KzStage540, LeavingForTheHydrasCaveAndBack) {
    Enter();
    Frames(1);
    Room()->OnObjectEvent(game->hero, 530);
    // The request is read while it is pending: a frame later the engine may already have taken it.
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{530, 1, 10}));
    ASSERT_TRUE(FramesUntil([this] { return RoomNumber() == 530; }, 50)) << "the change the room asked for";
    EXPECT_EQ(Ilvane(), nullptr);
    KzRoomTarget back{540, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 540);
    Frames(1);
    // Region 2 was not crossed, so the greeting is still due and the entry has to make her once
    // more.
    EXPECT_FALSE(Flag(fIlvaneInStage540));
    EXPECT_NE(Ilvane(), nullptr) << "made again while her greeting is due";
}

TEST_F(KzStage540, Tvx5ClickingTheBoulderSaysItsLine) {
    Enter();
    Frames(2);
    int32_t x = 0;
    int32_t y = 0;
    // A point on the spot of noun 13.
    ASSERT_TRUE(SpotPoint(13, x, y));
    // The room answers a look at the boulder with 1 and says nothing itself, so this line shows
    // the whole way from the click through the engine.
    EXPECT_TRUE(Tvx5ClickSays(540, x, y, 30, "say 545 13 4 0 1"));
}
