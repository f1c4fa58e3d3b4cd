// The labyrinth's hallway (room 510) on the room bench: the visit modes and
// their rosters, the guards' kind by the difficulty, HandleEvent as a table,
// the alarm, the guard doors releasing five guards each (counted again
// after a save and load), the blow from behind and the climb stepped on the
// manual clock, the hero's death, a bad saved block, a leave-and-return,
// and tvx5 itself clicking the wall.
#include "tests/scenes/labyrinth/KzGuardedRoomBench.h"

#include "game/frame/KzGame.h"
#include "game/ui/KzConversationPage.h"
#include "scenes/framework/KzRoomObjects.h"
#include "game/world/KzRegionManager.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzMonster.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/labyrinth/stage510/KzStage510Room.h" // the state block

#include <algorithm>
#include <cstring>
#include <set>

namespace {

constexpr double kTen = 36000.0;
constexpr int32_t fCombatAlert = 110;
constexpr int32_t fRiteSevenBegun = 401;
constexpr int32_t pfDidBlackJack = 610;
constexpr int32_t pfMinos = 655;
constexpr int32_t pfMinosStealth = 657;

// The fixture fills in the scenario but leaves entering to the test, so a test can still change
// flags, difficulty or the saved state between SetUp and Enter or Restore. Its helpers read the
// room through the saved-state block rather than through the room's own members.
class KzStage510 : public KzGuardedRoomBench {
protected:
    // The table tests call this again for each row, so a row's flags and difficulty do not leak
    // into the next one. Anything a test puts in the scenario has to be set after this call.
    void SetUp() override {
        KzGuardedRoomBench::SetUp();
        scenario.room = {510, 0, 0};
        scenario.day = 2;
        scenario.timeOfDay = kTen;
        scenario.difficulty = 0;
    }

    KzStage510State Block() const { return BlockAs<KzStage510State>(); }

    // The block is read afresh on each call, so the answer follows guards made or dropped since
    // the last one. Null stands for an empty slot (id 0) as well as for an id whose object is
    // missing or no character.
    KzCharacter* Slot(int32_t slot) const {
        const int32_t id = Block().characterIds[slot];
        return id != 0 ? dynamic_cast<KzCharacter*>(Object(id)) : nullptr;
    }

    // The door's conversation opened by a click and a topic chosen in it;
    // the page, or null.
    KzConversationPage* DoorTopic(int16_t noun, int16_t topic) {
        // Emptying the trace here lets OpenDoor wait for this door's sound. With the record kept,
        // a second OpenDoor(8) would be satisfied at once by the sound of the first.
        trace.Take();
        EXPECT_EQ(Handle(kKzEventAct, noun), 0);
        auto* page = Pages().empty() ? nullptr : dynamic_cast<KzConversationPage*>(Pages().back());
        // A function that returns a value cannot use ASSERT_NE, so the failure is noted here, the
        // reply is skipped and the caller gets null to check.
        EXPECT_NE(page, nullptr);
        if (page != nullptr) {
            TalkReply(kKzTalkChosen, noun, 4, topic, 0);
        }
        return page;
    }

    // Opens the door of the noun through its conversation's topic 3; a door
    // that lets a guard out is waited for until it has opened.
    void OpenDoor(int16_t noun, bool released = true) {
        KzConversationPage* page = DoorTopic(noun, 3);
        // A fatal check in a helper leaves only the helper; the calling test runs on and meets its
        // own checks.
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(TalkReply(kKzTalkEnds, noun, 4, 3, 0), 0);
        services->CloseTopPage();
        if (released) {
            // Door 1 has its own opening sound, 60371; any other noun given here is expected to
            // play 60369.
            ASSERT_TRUE(UntilPlayed(noun == 1 ? 60371 : 60369)) << "the door opens";
        }
        // The hero has to be free again before the next click, since the tests open doors one
        // after another.
        ASSERT_TRUE(UntilFree());
    }
};

} // namespace

// Kinds() sorts what it finds, so each row lists its kinds in ascending order. Difficulty 0, 34
// and 68 give kinds 86, 87 and 88. The rite adds two monsters of kind 76, and an alarm on top of
// it three more guards, 5 + 3 = 8.
TEST_F(KzStage510, TheVisitModeChoosesTheRosterAndTheDifficultyTheGuardsKind) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t difficulty;
        std::vector<int32_t> kinds;
        bool sneaking;
    } cases[] = {
        {"a first visit", {}, 0, {86, 86, 86}, true},
        {"a first visit at difficulty 34", {}, 34, {87, 87, 87}, true},
        {"a first visit at difficulty 68", {}, 68, {88, 88, 88}, true},
        {"after the rite has begun", {{fRiteSevenBegun, true}}, 0, {76, 76, 86, 86, 86}, true},
        {"after the rite under an alarm",
         {{fRiteSevenBegun, true}, {fCombatAlert, true}},
         0,
         {76, 76, 86, 86, 86, 86, 86, 86},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once before the body, so each row first takes that
        // bench down. The last row leaves one standing for the framework's own TearDown.
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        scenario.difficulty = c.difficulty;
        Enter();
        ASSERT_EQ(RoomNumber(), 510);
        Frames(1);
        EXPECT_EQ(Kinds(), c.kinds);
        // Motion 7 is the sneaking one; entering under an alarm must not start it.
        EXPECT_EQ(game->hero->motion.motion == 7, c.sneaking);
        EXPECT_TRUE(Flag(pfMinos));
        const KzStage510State block = Block();
        EXPECT_EQ(block.alertAtEntry, Flag(fCombatAlert) ? 1 : 0);
        // The roster fills the slots from 0 without gaps. The largest one, eight characters, takes
        // slots 0 to 7, so slot 8 is empty in every row.
        for (int32_t slot = 0; slot < static_cast<int32_t>(c.kinds.size()); ++slot) {
            EXPECT_NE(Slot(slot), nullptr) << "slot " << slot;
        }
        EXPECT_EQ(block.characterIds[8], 0);
    }
}

// In these rows a result of 0 comes with a line or a page from the room, and 1 with neither. Being
// watched changes the line by what is touched: a door or its spell gives 510 31 8 6 1, the line on
// the wall 510 31 8 1 1.
TEST_F(KzStage510, HandleEventAnswersByKindNounAndVerb) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        bool watched;
        int32_t type;
        int16_t noun;
        int16_t verb;
        int32_t result;
        Keys said;
        size_t pages;
    } cases[] = {
        {"talk at a guard door", {}, false, kKzEventAct, 1, 4, 0, {}, 1},
        {"talk at the passage door", {}, false, kKzEventAct, 9, 4, 0, {}, 1},
        {"talk at a blind door", {}, false, kKzEventAct, 6, 4, 0, {"510 6 4 12 1"}, 0},
        {"the opening spell on a blind door",
         {},
         false,
         KzQueryOf(kKzEventCastSpell),
         7,
         143,
         0,
         {"510 6 4 13 1"},
         0},
        {"the line on the overhang",
         {},
         false,
         KzQueryOf(kKzEventUseItem),
         30,
         101,
         0,
         {"510 30 101 0 1"},
         0},
        {"a door while watched", {}, true, KzQueryOf(kKzEventAct), 8, 4, 0, {"510 31 8 6 1"}, 0},
        {"a door spell while watched",
         {},
         true,
         KzQueryOf(kKzEventCastSpell),
         1,
         143,
         0,
         {"510 31 8 6 1"},
         0},
        {"the line on the wall while watched",
         {},
         true,
         KzQueryOf(kKzEventUseItem),
         28,
         101,
         0,
         {"510 31 8 1 1"},
         0},
        {"a door unwatched", {}, false, KzQueryOf(kKzEventAct), 8, 4, 1, {}, 0},
        {"a look at the wall", {}, false, kKzEventLook, 28, 1, 1, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        Enter();
        Frames(1);
        if (c.watched) {
            // The guard gets health, takes the hero as his target through his own filter, as a
            // fight would do it, and is put on the hero's spot. This happens before the trace is
            // emptied, so what the alarm plays or says is not counted as the event's answer.
            KzCharacter* guard = Living(Slot(0));
            ASSERT_NE(guard, nullptr);
            guard->targetFilter(guard, game->hero);
            guard->position = game->hero->position;
        }
        trace.Take();
        // Only pages opened by the event count. The sizes are unsigned, so a page lost instead of
        // gained would show up as a huge number and fail the comparison.
        const size_t before = Pages().size();
        EXPECT_EQ(Handle(c.type, c.noun, c.verb), c.result);
        Frames(1);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(Pages().size() - before, c.pages);
        while (Pages().size() > before) {
            services->CloseTopPage();
        }
    }
}

// The count has to carry over the save: three releases before it and two after it make five. The
// monsters follow: 3 of the roster + 3 = 6 at the save, 3 + 5 = 8 at the end.
TEST_F(KzStage510, EachGuardDoorReleasesFiveGuardsAcrossASaveAndNoMore) {
    Enter();
    Frames(1);
    for (int32_t k = 0; k < 3; ++k) {
        OpenDoor(8);
    }
    EXPECT_EQ(Block().doorEightReleased, 3);
    EXPECT_EQ(Kinds().size(), 6u);

    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 510);
    Frames(1);
    EXPECT_EQ(Block().doorEightReleased, 3) << "counted again from the guards found";
    EXPECT_EQ(Kinds().size(), 6u) << "nobody made twice";
    OpenDoor(8);
    OpenDoor(8);
    EXPECT_EQ(Block().doorEightReleased, 5);
    // The sixth try opens nothing, so there is no opening sound to wait for; with the default
    // argument the helper would run out its 30 seconds and fail. The refusal line can be read
    // afterwards because DoorTopic emptied the trace just before.
    OpenDoor(8, false);
    EXPECT_EQ(Said(), (Keys{"510 8 4 12 1"}));
    EXPECT_EQ(Block().doorEightReleased, 5);
    EXPECT_EQ(Kinds().size(), 8u);
    EXPECT_EQ(Block().doorOneReleased, 0) << "the other door counts its own";
}

// The block is taken from a real entry and then spoiled field by field, so the ids left alone are
// ones the room itself wrote.
TEST_F(KzStage510, ASavedBlocksForeignAndRepeatedIdsAreDropped) {
    Enter();
    Frames(1);
    const KzStage510State saved = Block();
    KzStage510State bad = saved;
    bad.characterIds[1] = saved.characterIds[0]; // one guard in two slots
    bad.characterIds[9] = 424242;                // nothing
    bad.characterIds[14] = -8;
    bad.doorEightReleased = 77;
    bad.doorOneReleased = -4;
    bad.alertAtEntry = 9;
    TearDown();
    SetUp();
    // Set after SetUp and before Restore, which enters the room from this state instead of making
    // a new visit.
    scenario.state = BytesOf(bad);
    Restore();
    ASSERT_EQ(RoomNumber(), 510);
    Frames(1);
    const KzStage510State mended = Block();
    std::set<int32_t> ids;
    for (int32_t slot = 0; slot < kStage510Slots; ++slot) {
        if (mended.characterIds[slot] != 0) {
            EXPECT_TRUE(ids.insert(mended.characterIds[slot]).second) << "slot " << slot;
            EXPECT_NE(Slot(slot), nullptr);
        }
    }
    // The first slot holding a repeated id keeps it and the later one is emptied, not given a new
    // guard.
    EXPECT_EQ(mended.characterIds[1], 0);
    EXPECT_EQ(mended.characterIds[9], 0);
    EXPECT_EQ(mended.characterIds[14], 0);
    // The saved numbers 77 and -4 do not matter: the counts come from the released guards found,
    // and this block names none.
    EXPECT_EQ(mended.doorEightReleased, 0);
    EXPECT_EQ(mended.doorOneReleased, 0);
    // The odd value 9 is brought back to a plain 1.
    EXPECT_EQ(mended.alertAtEntry, 1);
}

TEST_F(KzStage510, TheFirstTargetRaisesTheAlarmAndTheLastDroppedOneCalmsTheAmbience) {
    Enter();
    Frames(1);
    KzCharacter* a = Slot(0);
    KzCharacter* b = Slot(1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The trace is emptied before each of the two filters, so the sound 60240 is looked for
    // separately: present for the first guard, absent for the second.
    trace.Take();
    EXPECT_EQ(a->targetFilter(a, game->hero), 1);
    EXPECT_TRUE(Flag(fCombatAlert));
    EXPECT_EQ(game->hero->motion.motion, 0);
    Frames(1);
    EXPECT_TRUE(Played(60240));
    trace.Take();
    EXPECT_EQ(b->targetFilter(b, game->hero), 1);
    Frames(1);
    EXPECT_FALSE(Played(60240));
    a->targetFilter(a, nullptr);
    b->targetFilter(b, nullptr);
    // A second drop by the same guard, who has no target left, must not upset the count; the
    // ambience still ends as kind 11.
    b->targetFilter(b, nullptr);
    EXPECT_EQ(services->ambienceKind, 11);
}

// The blow needs both hero values, 12 and 6, to be high enough. The first guard is struck with
// both at 500, the second with 6 at 0.
TEST_F(KzStage510, TheBlowFromBehindKnocksTheGuardOut) {
    Enter();
    Frames(1);
    KzCharacter* guard = Living(Slot(1));
    ASSERT_NE(guard, nullptr);
    services->heroStats->value[12] = 500;
    services->heroStats->value[6] = 500;
    KzRoomEvent event;
    event.verb = 103;
    EXPECT_EQ(guard->notifyHook(guard, kKzEventUseItem, &event), 0);
    // The guard falls during the animation, not in the hook's call, so the sound is waited for
    // first: 100 frames of 20 ms, two seconds at most. Health goes from the 100 given by Living to
    // 0.
    ASSERT_TRUE(FramesUntil([this] { return Played(60275); }, 100));
    EXPECT_EQ(guard->GetStats()->value[KzStats::kHealth], 0);
    EXPECT_TRUE(Flag(pfDidBlackJack));
    ASSERT_TRUE(UntilFree());

    KzCharacter* other = Living(Slot(2));
    // Value 12 stays at 500, so it is the check on 6 that fails here. The guard then speaks and
    // takes the hero as his target.
    services->heroStats->value[6] = 0;
    trace.Take();
    EXPECT_EQ(other->notifyHook(other, kKzEventUseItem, &event), 0);
    EXPECT_EQ(Said(), (Keys{"510 32 8 9 1"}));
    EXPECT_EQ(other->target, game->hero);
}

TEST_F(KzStage510, ClimbingUnseenScoresTheStealthAndAfterAnAlarmItDoesNot) {
    for (bool alarm : {false, true}) {
        SCOPED_TRACE(alarm ? "after an alarm" : "unseen");
        TearDown();
        SetUp();
        Enter();
        Frames(1);
        if (alarm) {
            // The flag is raised after the entry, so both passes start from the same roster and
            // differ only in the alarm at the time of the climb.
            State().SetFlag(fCombatAlert, true);
        }
        EXPECT_EQ(Handle(KzQueryOf(kKzEventUseItem), 28, 101), 0);
        EXPECT_GT(game->hero->busy, 0);
        ASSERT_TRUE(UntilFree(60000));
        EXPECT_EQ(Flag(pfMinosStealth), !alarm);
        trace.Take();
        // Once above, the room still answers the event itself with 0 but starts no action, so the
        // hero stays free.
        EXPECT_EQ(Handle(KzQueryOf(kKzEventUseItem), 29, 101), 0);
        EXPECT_EQ(game->hero->busy, 0) << "the hero stands above: no second climb";
    }
}

TEST_F(KzStage510, TheHerosDeathInTheFirstModesEndsWithTheirNotice) {
    Enter();
    Frames(1);
    ASSERT_NE(game->hero->deathCallback, nullptr);
    // The callback is called directly, with no fight needed. It clears itself on the hero, so the
    // same death cannot be handled twice.
    EXPECT_EQ(game->hero->deathCallback(game->hero), 0);
    EXPECT_EQ(game->hero->deathCallback, nullptr) << "it is taken off";
    EXPECT_NE(game->endPage, nullptr);
    Frames(1);
    // The notice is closed here so that no page is still open when the bench is taken down.
    gKzInterfaceMgr->CloseAllPages();
}

// One guard let out of door 1 makes 3 + 1 = 4. The return starts from the plain roster of 3 with
// the door's count at 0, so released guards do not outlast the visit.
TEST_F(KzStage510, LeavingDeletesTheRoomsGuardsAndAReturnMakesTheRosterAgain) {
    Enter();
    Frames(1);
    OpenDoor(1);
    EXPECT_EQ(Kinds().size(), 4u);
    const auto notify = game->hero->notifyHook;
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    // The same hero goes on to the next room, so this room's hook must no longer be on him.
    EXPECT_NE(game->hero->notifyHook, notify);
    KzRoomTarget back{510, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 510);
    Frames(1);
    EXPECT_EQ(Kinds().size(), 3u);
    EXPECT_EQ(Block().doorOneReleased, 0);
}

TEST_F(KzStage510, Tvx5ClickingTheWallSaysItsLine) {
    Enter();
    Frames(2);
    int32_t x = 0;
    int32_t y = 0;
    // SpotPoint fills in x and y; without the assertion a failed search would click at 0, 0.
    ASSERT_TRUE(SpotPoint(29, x, y));
    EXPECT_TRUE(Tvx5ClickSays(510, x, y, 30, "say 510 29 4 0 1"));
}

// The same event is handled twice. The first pass returns 0, walks the hero to entry point 6 and
// says the line; the second returns 1 and leaves a spell callback on the hero, and only that
// callback opens the door.
TEST_F(KzStage510, TheDoorSpellWalksThereFirstAndOpensTheDoorWhenItResolvesOnTheHero) {
    Enter();
    Frames(1);
    KzRoomEvent event;
    event.noun = 1;
    event.verb = 143;
    event.condition = 7;
    event.entryPoint = 6;
    trace.Take();
    EXPECT_EQ(Room()->HandleEvent(KzQueryOf(kKzEventCastSpell), &event), 0) << "the first pass";
    event.noun = 9; // the room keeps its own copy of the event
    // The result is not checked here: if the time runs out, the comparison of the lines below
    // fails instead.
    PassUntil([this] { return !Said().empty(); }, 40000);
    EXPECT_EQ(Said(), (Keys{"510 1 143 0 1"}));
    EXPECT_EQ(Block().doorOneReleased, 0) << "the door is not opened by the walk";

    // The noun is put back because the second pass has to name the same door as the first.
    event.noun = 1;
    EXPECT_EQ(Room()->HandleEvent(KzQueryOf(kKzEventCastSpell), &event), 1) << "the second pass casts";
    ASSERT_NE(game->hero->spellCallback, nullptr);
    EXPECT_EQ(game->hero->spellCallback(game->hero, game->hero, 101500, 0, 0, 0), 1);
    EXPECT_EQ(game->hero->spellCallback, nullptr) << "taken off when it has run";
    EXPECT_EQ(Block().doorOneReleased, 1) << "the saved event's door, not the changed one";
    Pass(100);
}

// Listening at a door: the hero walks to its listening point, puts his ear
// to it and hears; at the way out (door 9) its region is opened for him and
// held again once he has stepped back to entry point 10.
TEST_F(KzStage510, ListeningAtADoorWalksThereAndBackFromTheWayOut) {
    const struct {
        const char* what;
        int16_t noun;
        int32_t at;
        int32_t back;
    } cases[] = {
        {"a guards' door", 1, 39, 39},
        {"the way out", 9, 44, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Enter();
        Frames(1);
        // Choosing topic 5 is enough to start the listening; unlike OpenDoor, no closing reply is
        // sent before the page is closed.
        ASSERT_NE(DoorTopic(c.noun, 5), nullptr);
        services->CloseTopPage();
        KzHero* hero = game->hero;
        KzVector at{};
        ASSERT_TRUE(KzEntryPosition(services, c.at, at));
        ASSERT_TRUE(PassUntil([&] { return hero->DistanceToPoint(at) < 0.1; }, 30000)) << "at the door";
        ASSERT_TRUE(UntilPlayed(60212, 3000)) << "he hears";
        KzVector back{};
        ASSERT_TRUE(KzEntryPosition(services, c.back, back));
        // For the guards' door both points are 39, so he need not move; from the way out he has to
        // step back from 44 to 10.
        EXPECT_TRUE(PassUntil([&] { return hero->DistanceToPoint(back) < 0.1; }, 30000));
        if (c.noun == 9) {
            // The region may be held again only some frames after he arrives, so it is waited for,
            // not read once.
            EXPECT_TRUE(PassUntil(
                [] {
                    const KzRegion* r = gKzRegionManager->Region(86);
                    return r != nullptr && (r->flags & kKzRegionSoftBlock) != 0;
                },
                3000))
                << "held again";
        }
    }
}
