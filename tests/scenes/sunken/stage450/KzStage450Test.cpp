// The sunken city's main entrance (room 450) on the room bench: the entry by
// the room left (the view, the door scene from the temple), HandleEvent as a
// table, the temple door by hand, by its conversation and by the spell, the
// gate by hand, by the item, by its conversation and by the spell, the way
// back, the passage stepped against its times, object 108, the ambience the
// arrival keeps or starts, the hero's water tint, the tritons' reactions to
// items, their deaths and the shark's, a save and load mid-room, a
// leave-and-return, and tvx5 clicking a column.
#include "tests/scenes/sunken/KzSunkenBench.h"

#include "game/scene/KzSceneModel.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzPage.h"
#include "game/world/KzCombatant.h"
#include "game/world/KzStats.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"

namespace {

// The flag numbers below, with either prefix, are read through Flag(); kShark at the end is not a
// flag but a character number, passed to Character().
constexpr int32_t fAtlantisPeace = 36;
constexpr int32_t fTritonAlarm = 524;
constexpr int32_t fTritonDead = 525;
constexpr int32_t fUnderWater = 551;
constexpr int32_t pfDidBlackJack = 610;
constexpr int32_t pfShark = 697;
constexpr int32_t pfTriton = 714;
constexpr int32_t kShark = 124;

// SetUp only prepares the scenario; each test calls EnterRoom itself, so it can still change the
// room left or the network setting first. Tests with a table call TearDown and SetUp for every row
// to get a new bench. The calls stay paired with the framework's own: the first TearDown ends the
// framework's SetUp, and the last SetUp is ended by the framework's TearDown.
class KzStage450 : public KzSunkenBench {
protected:
    void SetUp() override {
        KzSunkenBench::SetUp();
        // A test that wants another room left must overwrite previousRoom after SetUp and before
        // EnterRoom, or it gets 440.
        scenario.room = {450, 0, 0};
        scenario.previousRoom = 440;
    }

    // n runs from 0 to 8, so Triton(4) is character 114. The shark has a number of its own outside
    // this range.
    KzCharacter* Triton(int32_t n) const { return Character(110 + n); }

    // The tritons and the shark of a new game have no health of their own
    // in the sample set: they are given some, and the room entered again,
    // so that its set-up sees them living.
    void LivingGuards() {
        // Health must be given before the two room changes below, since it is the second entry
        // into 450 that has to find the guards alive.
        for (int32_t id : {110, 111, 112, 113, 114, 115, 116, 117, 118, kShark}) {
            KzCharacter* guard = Character(id);
            ASSERT_NE(guard, nullptr) << id;
            guard->GetStats()->value[KzStats::kHealth] = 50;
        }
        // The way round by 250 makes this an entry from elsewhere, whatever previousRoom the
        // scenario named. A test that depends on the room left cannot use this helper after its
        // entry.
        ChangeTo(250);
        ChangeTo(450);
        Swimmer();
        Frames(1);
        // Drops what the entries recorded, so that later checks of lines and sounds see only what
        // the test itself brings about.
        trace.Take();
    }

    void ClosePages() {
        // The first loop stops as soon as CloseTopPage returns null, even with pages left; the
        // second ignores the result and goes on until Pages() is empty.
        while (!Pages().empty() && services->CloseTopPage() != nullptr) {
        }
        while (!Pages().empty()) {
            services->CloseTopPage();
        }
    }
    // A fresh entry, the hero at the entry point on one side of the
    // passage, and the click (by hand or by the spell) that takes him
    // through.
    void EnterAndClickPassage(int32_t type, int32_t noun, int32_t start) {
        // The bench is rebuilt here, so a caller's table loop needs no TearDown and SetUp of its
        // own.
        TearDown();
        SetUp();
        EnterRoom();
        Frames(1);
        // The hero is put on the chosen side and given a frame there before the click, and the
        // trace is emptied last, so that the times and sounds measured afterwards start with the
        // click.
        game->hero->PlaceAtEntryPoint(start, 0);
        Frames(1);
        trace.Take();
        // Verb 4 goes with the hand and 143 with the spell; every type other than kKzEventAct gets
        // 143.
        ASSERT_EQ(Handle(type, noun, type == kKzEventAct ? 4 : 143), 0);
    }
    // True if a room change is asked for within `most` frames and it is exactly `to`, all three
    // numbers included. It stops at the request: the change itself may still need frames, so
    // RoomNumber() can name the old room when this returns.
    bool Changes(const KzRoomTarget& to, int most = 1500) {
        return FramesUntil([this] { return PendingRoomChange().has_value(); }, most) &&
               PendingRoomChange() == to;
    }
};

} // namespace

TEST_F(KzStage450, TheEntryChoosesTheViewAndFromTheTempleTheDoorScene) {
    const struct {
        const char* what;
        int32_t previous;
        int32_t view;
        bool doorScene;
    } cases[] = {
        {"from the dock entrance", 440, 2, false},
        {"from the temple", 460, 1, true},
        {"from elsewhere", 250, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Set between SetUp, which puts 440 here, and EnterRoom, which uses it.
        scenario.previousRoom = c.previous;
        EnterRoom();
        ASSERT_EQ(RoomNumber(), 450);
        Frames(10);
        EXPECT_EQ(services->currentView, c.view);
        EXPECT_TRUE(Flag(fUnderWater));
        EXPECT_TRUE(Played(60056));
        // busy above 0 means the hero is held. After ten frames only the entry from the temple may
        // hold him; the other two rows must leave him free.
        EXPECT_EQ(game->hero->busy > 0, c.doorScene) << "held from 100 ms on";
        if (c.doorScene) {
            Pass(1000);
            ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 600));
            EXPECT_TRUE(Played(60657));
            // The scene must leave the hero at entry point 21, which shows that the walk was
            // finished before he was let go.
            const KzVector at = EntryPoint(21);
            EXPECT_NEAR(game->hero->position.x, at.x, 1.0);
            EXPECT_NEAR(game->hero->position.y, at.y, 1.0);
        }
    }
}

TEST_F(KzStage450, AFreshEntryWakesTheFirstTwoTritonsAndGivesTheSharkItsPatrol) {
    EnterRoom();
    Frames(1);
    LivingGuards();
    EXPECT_EQ(Triton(0)->combatMode, 4);
    EXPECT_EQ(Triton(1)->combatMode, 4);
    // The third triton stands for those not woken: it has its callbacks like the others but must
    // not be in mode 4.
    EXPECT_NE(Triton(2)->combatMode, 4);
    for (int32_t n = 0; n < 9; ++n) {
        EXPECT_NE(Triton(n)->notifyHook, nullptr) << n;
        EXPECT_NE(Triton(n)->deathCallback, nullptr) << n;
    }
    // The patrol belongs to KzCombatant, while Character() gives a KzCharacter, hence the cast.
    auto* shark = static_cast<KzCombatant*>(Character(kShark));
    ASSERT_EQ(shark->patrol.size(), 10u);
    for (const auto& point : shark->patrol) {
        EXPECT_NE(point.entry, 35) << "the patrol leaves out entry point 35";
    }
    // A save and load: only a fresh entry wakes the tritons and gives the
    // patrol (a patrol is not saved with the world).
    Triton(0)->SetCombatMode(0);
    // Triton 0 was put in mode 0 just before the save, so a 4 after the load could only come from
    // the set-up waking it again.
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 450);
    Frames(1);
    // The shark is looked up anew, not read through the pointer taken before the load.
    EXPECT_EQ(static_cast<KzCombatant*>(Character(kShark))->patrol.size(), 0u);
    EXPECT_NE(Triton(0)->combatMode, 4);
    EXPECT_NE(Triton(0)->notifyHook, nullptr) << "the callbacks come back";
    EXPECT_TRUE(Flag(fUnderWater));
}

TEST_F(KzStage450, HandleEventAnswersByTheKindTheNounAndTheVerb) {
    // The answer alone does not tell whether something happened: noun 26 gives 1 and yet leads out
    // of the room, as the next test shows. The passage's two sides also differ: by hand both 39
    // and 51 answer 0, but the spell gets 0 only on 51.
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
    } cases[] = {
        {"a look", kKzEventLook, 10, 1, 1},
        {"the way back", kKzEventAct, 26, 4, 1},
        {"object 108 by hand", kKzEventAct, 25, 4, 0},
        {"the passage's first side", kKzEventAct, 39, 4, 0},
        {"the passage's second side", kKzEventAct, 51, 4, 0},
        {"the gate by hand", kKzEventAct, 53, 4, 0},
        {"the temple door by hand", kKzEventAct, 11, 4, 0},
        {"another hot spot by hand", kKzEventAct, 67, 4, 1},
        {"another item on the gate", kKzEventUseItem, 53, 50, 1},
        {"the spell on object 108", kKzEventCastSpell, 25, 143, 0},
        {"the spell on the passage", kKzEventCastSpell, 51, 143, 0},
        {"the spell on the passage's first side", kKzEventCastSpell, 39, 143, 1},
        {"another spell on the gate", kKzEventCastSpell, 53, 30, 1},
        {"the reach", kKzEventQueryReach, 67, 4, 0},
        {"an attack", kKzEventAttack, 53, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterRoom();
        Frames(1);
        // Each row has a room of its own, because an event answered with 0 may start a script or
        // hold the hero, which would change the answers of the rows after it.
        EXPECT_EQ(Handle(c.type, c.noun, c.verb), c.result);
        Frames(2);
        ClosePages();
    }
    // Asked of the room the last row left behind: a missing event must be answered with 1 and not
    // be read.
    EXPECT_EQ(Room()->HandleEvent(kKzEventAct, nullptr), 1);
}

TEST_F(KzStage450, TheWayBackLeadsToTheDockEntrance) {
    EnterRoom();
    Frames(1);
    EXPECT_EQ(Handle(kKzEventAct, 26), 1);
    EXPECT_TRUE(Changes(KzRoomTarget{440, 0, 10}, 200));
}

TEST_F(KzStage450, TheTempleDoorOpensOnAPassedCheckOrAtTheThirdTry) {
    const struct {
        const char* what;
        int32_t strength;
        // The length of this list also sets the number of tries: three lines make three tries,
        // while an empty list still makes one, in which no line is awaited.
        std::vector<std::string> lines; // said at the tries before the door opens
        KzRoomTarget to;
    } cases[] = {
        {"a strong hero", 1000, {}, {460, 1, 1}},
        {"a weak hero", 0, {"450 54 8 12 1", "450 54 8 11 1", "450 54 8 2 1"}, {460, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterRoom();
        Frames(1);
        // A strength of 0 in the table leaves the sample hero's own value as it is; it does not
        // write a 0.
        if (c.strength > 0) {
            services->heroStats->value[0] = c.strength;
        }
        // For the strong hero max(1, 0) gives 1 try, for the weak one max(1, 3) gives 3.
        const size_t tries = std::max<size_t>(1, c.lines.size());
        for (size_t k = 0; k < tries; ++k) {
            // Emptied at each try, so that a line is counted only for the try in which it is said.
            trace.Take();
            game->hero->PlaceAtEntryPoint(18, 0); // before the door: a short walk
            ASSERT_EQ(Handle(kKzEventAct, 10), 0);
            ASSERT_TRUE(FramesUntil([this] { return Talk() != nullptr; }, 600)) << k;
            EXPECT_EQ(TalkReply(kKzTalkChosen, 11, 4, 2, 0), 1);
            ClosePages();
            if (!c.lines.empty()) {
                EXPECT_TRUE(FramesUntil([&] { return SaidKey(c.lines[k]); }, 300)) << c.lines[k];
            }
            Frames(20);
        }
        // Checked once, after the last try. The two rows differ in the target's last number: 1
        // after the passed check, 0 after the third try.
        EXPECT_TRUE(Changes(c.to)) << "through the door";
    }
}

TEST_F(KzStage450, WhileTheHeroFightsTheHandOnTheTempleDoorOnlyWalksThere) {
    EnterRoom();
    Frames(1);
    // Mode 4 is the fighting mode, the same that the woken tritons have. The event still answers
    // 0, so only the absent conversation and room change tell this case from the ordinary one.
    game->hero->combatMode = 4;
    EXPECT_EQ(Handle(kKzEventAct, 11), 0);
    Frames(300);
    EXPECT_EQ(Talk(), nullptr);
    EXPECT_FALSE(PendingRoomChange().has_value());
}

TEST_F(KzStage450, TheSpellOpensTheTempleDoorAndLeadsIntoTheTemple) {
    EnterRoom();
    Frames(1);
    // Needed for the check on triton 0: this entry puts it in mode 4, so that finding 0 after the
    // spell shows a change.
    LivingGuards();
    EXPECT_EQ(Handle(kKzEventCastSpell, 10, 143), 0);
    EXPECT_EQ(Triton(0)->combatMode, 0) << "the tritons are calmed";
    EXPECT_TRUE(Changes(KzRoomTarget{460, 1, 0}));
    // Into the temple, the spell's script ending with the hall.
    Frames(5);
    // Changes() saw only the request; the frames just run are what carry it out.
    ASSERT_EQ(RoomNumber(), 460);
    // Back in the hall nothing of the spell holds the hero.
    ChangeTo(450);
    ASSERT_EQ(RoomNumber(), 450);
    EXPECT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 600)) << "the entry lets the hero go";
}

TEST_F(KzStage450, TheGateOpensToTheItemOnAPassedCheckOrSaysWhyNot) {
    const struct {
        const char* what;
        int32_t skill13;
        bool through;
    } cases[] = {
        {"a skilled hero", 1000, true},
        {"an unskilled hero", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterRoom();
        Frames(1);
        // Statistic 13 alone differs between the rows: 1000 passes the check and 0 fails it, with
        // the same item 49 on the same gate.
        services->heroStats->value[13] = c.skill13;
        trace.Take();
        EXPECT_EQ(Handle(kKzEventUseItem, 53, 49), 0);
        if (c.through) {
            EXPECT_TRUE(Changes(KzRoomTarget{460, 1, 2}));
        } else {
            EXPECT_TRUE(FramesUntil([this] { return SaidKey("450 54 8 7 1"); }, 300));
            // No further waiting here: by the time the first line is found, this one must have
            // been said too.
            EXPECT_TRUE(SaidKey("450 53 8 4 1"));
            EXPECT_FALSE(PendingRoomChange().has_value());
        }
    }
}

TEST_F(KzStage450, TheGateSpellBringsPeaceAndLeadsThrough) {
    EnterRoom();
    Frames(1);
    LivingGuards();
    EXPECT_EQ(Handle(kKzEventCastSpell, 53, 143), 0);
    // Looked at before any frame has run, so the flag has to be set by the event itself and not by
    // the script that leads the hero through.
    EXPECT_TRUE(Flag(fAtlantisPeace));
    EXPECT_TRUE(Changes(KzRoomTarget{460, 1, 2}));
}

TEST_F(KzStage450, TheGatesConversationOffersTheBarToASkilledHeroAndLetsHimThroughAtTheThirdTry) {
    EnterRoom();
    Frames(1);
    // Both statistics are written here so that the sample hero's own values cannot decide what is
    // offered.
    services->heroStats->value[12] = 10;
    services->heroStats->value[13] = 0;
    EXPECT_EQ(Handle(kKzEventAct, 53), 0);
    ASSERT_TRUE(FramesUntil([this] { return Talk() != nullptr; }, 600));
    EXPECT_EQ(TalkReply(kKzTalkOffer, 53, 4, 4, 0), 0) << "statistic 13 is 0";
    // Raised while the conversation is open: the same question that got 0 now gets 1, so the offer
    // is worked out each time it is asked and not once at the opening.
    services->heroStats->value[13] = 10;
    EXPECT_EQ(TalkReply(kKzTalkOffer, 53, 4, 4, 0), 1);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 53, 4, 2, 0), 1);
    // Two tries fail with 10 in statistic 13, and both say the same line. Without emptying the
    // trace, the second round would pass on the line left by the first.
    for (int32_t k = 0; k < 2; ++k) {
        trace.Take();
        EXPECT_EQ(TalkReply(kKzTalkChosen, 53, 4, 4, 0), 1);
        EXPECT_TRUE(FramesUntil([this] { return SaidKey("450 53 8 4 1"); }, 100)) << k;
        EXPECT_FALSE(PendingRoomChange().has_value());
    }
    // The count of tries lasts over replies in the one open conversation; the pages are closed
    // only after the third.
    EXPECT_EQ(TalkReply(kKzTalkChosen, 53, 4, 4, 0), 1);
    ClosePages();
    EXPECT_TRUE(Changes(KzRoomTarget{460, 1, 2})) << "the third try goes through";
}

TEST_F(KzStage450, InANetworkGameTheGateOnlySaysItsLine) {
    // Must be set before the room is entered. The event answers 0 as in a single game, so the line
    // said and the absence of a conversation make the difference.
    scenario.network = true;
    EnterRoom();
    Frames(1);
    EXPECT_EQ(Handle(kKzEventAct, 53), 0);
    EXPECT_TRUE(FramesUntil([this] { return SaidKey("450 53 4 6 1"); }, 600));
    EXPECT_EQ(Talk(), nullptr);
}

TEST_F(KzStage450, ItemsOnATritonAlarmTheSquareAndTheKnockOutBlowNeedsBothChecks) {
    // The rows follow the order in which the blow is judged: first the alarm, then statistic 12,
    // then statistic 6. With 12 at 0 and 6 at 1000 the line is that of the first check; with 12 at
    // 1000 and 6 at 0 it is that of the second. Only when both pass does the alarm stay off and
    // the triton go down.
    const struct {
        const char* what;
        int32_t verb;
        bool alarmBefore;
        int32_t skill12;
        int32_t skill6;
        std::string line; // "" none
        bool alarm;
        bool down;
    } cases[] = {
        {"another item", 50, false, 1000, 1000, "450 54 8 16 1", true, false},
        {"the blow on an alarmed square", 103, true, 1000, 1000, "450 54 8 13 1", true, false},
        {"the first check fails", 103, false, 0, 1000, "450 55 8 14 1", true, false},
        {"the second check fails", 103, false, 1000, 0, "450 54 8 15 1", true, false},
        {"both pass", 103, false, 1000, 1000, "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterRoom();
        Frames(1);
        LivingGuards();
        // Set after LivingGuards, whose two room changes come between the first entry and the
        // blow.
        State().SetFlag(fTritonAlarm, c.alarmBefore);
        services->heroStats->value[12] = c.skill12;
        services->heroStats->value[6] = c.skill6;
        KzCharacter* triton = Triton(4);
        ASSERT_NE(triton->notifyHook, nullptr);
        // The hook is called directly, past the room's HandleEvent, and only the verb of the event
        // is filled in.
        KzRoomEvent event;
        event.verb = static_cast<int16_t>(c.verb);
        // The answer depends on the item alone: 103 gives 0 whether or not the blow succeeds, any
        // other item gives 1.
        EXPECT_EQ(triton->notifyHook(triton, kKzEventUseItem, &event), c.verb == 103 ? 0 : 1);
        Pass(1000);
        Frames(30);
        if (!c.line.empty()) {
            EXPECT_TRUE(SaidKey(c.line));
        }
        EXPECT_EQ(Flag(fTritonAlarm), c.alarm);
        EXPECT_EQ(Flag(pfDidBlackJack), c.down);
        EXPECT_EQ(game->hero->busy, 0) << "input released";
        if (c.down) {
            EXPECT_EQ(triton->motion.motion, 0x8000);
            EXPECT_EQ(triton->GetStats()->GetValue(KzStats::kHealth), 0);
            // The same event asked as a query: once the triton is down, the hook answers 0.
            EXPECT_EQ(triton->notifyHook(triton, KzQueryOf(kKzEventUseItem), &event), 0)
                << "nothing more on it";
        } else {
            EXPECT_EQ(triton->target.Get(), game->hero) << "it attacks";
        }
    }
}

TEST_F(KzStage450, ATritonsDeathAlertsTheNextAndScoresButNotTheLastSlots) {
    EnterRoom();
    Frames(1);
    LivingGuards();
    KzCharacter* seventh = Triton(7);
    KzCharacter* last = Triton(8);
    // Called by hand with health 50: the callback still answers 1, but sets no flag, because it
    // goes by the health and not by the call.
    EXPECT_EQ(seventh->deathCallback(seventh), 1);
    EXPECT_FALSE(Flag(fTritonDead)) << "health left";
    last->GetStats()->value[KzStats::kHealth] = 0;
    EXPECT_EQ(last->deathCallback(last), 1);
    EXPECT_FALSE(Flag(fTritonDead)) << "slot 8 is not searched";
    EXPECT_FALSE(Flag(pfTriton));
    // The last triton gets its health back so that it can be the living one that the next death
    // alerts.
    last->GetStats()->value[KzStats::kHealth] = 50;
    seventh->GetStats()->value[KzStats::kHealth] = 0;
    EXPECT_EQ(seventh->deathCallback(seventh), 1);
    EXPECT_TRUE(Flag(fTritonDead));
    EXPECT_TRUE(Flag(pfTriton));
    EXPECT_EQ(last->combatMode, 4);
    EXPECT_EQ(last->target.Get(), game->hero);
    KzCharacter* shark = Character(kShark);
    // The shark still has the 50 health from LivingGuards, so unlike a triton's, its flag does not
    // wait for the health to reach 0.
    EXPECT_EQ(shark->deathCallback(shark), 1);
    EXPECT_TRUE(Flag(pfShark));
}

TEST_F(KzStage450, TritonsDeletedUnderTheRoomAreSkipped) {
    EnterRoom();
    Frames(1);
    LivingGuards();
    // Triton 1 is one of the two the entry woke, so the calming below would reach for it. The room
    // has to notice that the character is gone and still calm triton 0.
    delete Triton(1);
    delete Character(kShark);
    EXPECT_EQ(Handle(kKzEventAct, 39), 0) << "calms the tritons left";
    EXPECT_EQ(Triton(0)->combatMode, 0);
    EXPECT_EQ(Handle(kKzEventCastSpell, 53, 143), 0);
    Frames(2);
    ASSERT_EQ(RoomNumber(), 450);
}

TEST_F(KzStage450, LeavingClearsTheUnderwaterFlag) {
    EnterRoom();
    Frames(1);
    // This leaves by a real room change, so the room's own leaving code runs. The return counts as
    // an entry from elsewhere, hence view 2 again.
    ChangeTo(250);
    EXPECT_FALSE(Flag(fUnderWater));
    ChangeTo(450);
    ASSERT_EQ(RoomNumber(), 450);
    EXPECT_TRUE(Flag(fUnderWater));
    EXPECT_EQ(services->currentView, 2);
}

TEST_F(KzStage450, Tvx5ClickingAColumnSaysItsLine) {
    scenario.previousRoom = 250;
    EnterRoom();
    Frames(1);
    int32_t x = 0;
    int32_t y = 0;
    // Finds a point on hot spot 67 and writes it to x and y. Without one the click would have no
    // target, so the test stops here.
    ASSERT_TRUE(SpotPoint(67, x, y));
    EXPECT_TRUE(Tvx5ClickSays(450, x, y, 30, "say 450 67 4 0 1"));
}

TEST_F(KzStage450, ThePassageFromEitherSideEndsWithTheHeroShownOnTheFloorAndFree) {
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t start; // entry point the hero stands at
        // The second side is noun 51, but the line it says is filed under 46.
        std::string line;
    } cases[] = {
        {"from the first side", kKzEventAct, 39, 27, "450 39 8 5 1"},
        {"from the second side", kKzEventAct, 51, 44, "450 46 8 5 1"},
        {"from the second side by the spell", kKzEventCastSpell, 51, 44, "450 46 8 5 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnterAndClickPassage(c.type, c.noun, c.start);
        Frames(2);
        EXPECT_GT(game->hero->busy, 0);
        // At most twelve rounds of a second and five frames, ending as soon as the hero is free. A
        // script that never lets him go fails at the check below instead of looping on.
        for (int32_t k = 0; k < 12 && game->hero->busy > 0; ++k) {
            Pass(1000);
            Frames(5);
        }
        EXPECT_EQ(game->hero->busy, 0) << "input released";
        EXPECT_TRUE(SaidKey(c.line));
        EXPECT_TRUE(Played(60658));
        EXPECT_TRUE(Played(60659));
        // A hero without a scene model counts as not hidden here, so this line fails only for a
        // model that is there and hidden.
        EXPECT_EQ(game->hero->SceneModel() != nullptr && game->hero->SceneModel()->hidden != 0, false);
        EXPECT_EQ(game->hero->gravity, 1);
    }
}

TEST_F(KzStage450, ThePassageKeepsItsTimesFromEitherSide) {
    // When each step of the passage shows, in ms from the click.
    struct Times {
        // -1 stands for a step not seen yet.
        int32_t line = -1, hidden = -1, shown = -1, opens = -1, closes = -1, free = -1;
    };
    const struct {
        const char* what;
        int32_t noun;
        int32_t start;
        std::string line;
    } cases[] = {
        {"from the first side", 39, 27, "450 39 8 5 1"},
        {"from the second side", 51, 44, "450 46 8 5 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnterAndClickPassage(kKzEventAct, c.noun, c.start);
        Times t;
        // Notes only the first moment a condition holds; later calls leave the time alone, so a
        // condition that stays true or comes back does not move it.
        const auto mark = [](int32_t& at, bool now, int32_t ms) {
            if (at < 0 && now) {
                at = ms;
            }
        };
        // Time goes in steps of 20 ms and is looked at after each, so something that happens at
        // 1990 ms is noted as 2000. The loop gives up after 30 seconds, leaving `free` at -1.
        for (int32_t ms = 20; ms <= 30000 && t.free < 0; ms += 20) {
            Pass(20);
            const KzSceneModel* model = game->hero->SceneModel();
            const bool hidden = model != nullptr && model->hidden != 0;
            mark(t.line, SaidKey(c.line), ms);
            mark(t.hidden, hidden, ms);
            // Being visible counts only after having been hidden; otherwise the very first step
            // would be taken for the hero showing again.
            mark(t.shown, t.hidden >= 0 && !hidden, ms);
            mark(t.opens, Played(60658), ms);
            mark(t.closes, Played(60659), ms);
            mark(t.free, game->hero->busy == 0, ms);
        }
        // These three are asserted because the differences below need them. `shown` covers
        // `hidden` as well, and an `opens` or `closes` still at -1 fails the comparisons by
        // itself.
        ASSERT_GT(t.free, 0) << "the hero is let go";
        ASSERT_GT(t.line, 0);
        ASSERT_GT(t.shown, 0);
        if (c.noun == 39) {
            // Out of sight once the line is said; under water for the sink
            // (1 s), the walk and a second more; the passage opens a second
            // after he shows, and closes behind him.
            EXPECT_GE(t.hidden, t.line);
            EXPECT_GE(t.shown - t.hidden, 2000);
            EXPECT_GE(t.opens - t.shown, 1000);
            EXPECT_GT(t.closes, t.opens);
            EXPECT_GE(t.free, t.closes);
        } else {
            // Down for a second before the passage opens; it closes a second
            // after he reaches it; then the line, and he shows again a second
            // after the walk out; up (1 s) before he is let go.
            EXPECT_GE(t.opens, 1000);
            EXPECT_GE(t.closes - t.opens, 1000);
            EXPECT_GE(t.line, t.closes);
            EXPECT_LE(t.hidden, t.line);
            EXPECT_GE(t.shown - t.hidden, 2000);
            EXPECT_GE(t.free - t.shown, 1100);
        }
    }
}

TEST_F(KzStage450, TheArrivalKeepsTheAmbienceItFindsOnlyWhereTheRoomLeftAllowsIt) {
    // Kind 4 is kept or started from any room; 6 survives only from the temple: 460 with 6 stays
    // 6, while 440 or 250 with 6 becomes 4.
    const struct {
        const char* what;
        int32_t previous;
        int32_t kindBefore;
        int32_t kindAfter;
    } cases[] = {
        {"from the dock entrance, already the square's", 440, 4, 4},
        {"from the dock entrance, another", 440, 6, 4},
        {"from the temple, the temple's kept", 460, 6, 6},
        {"from the temple, another", 460, 9, 4},
        {"from elsewhere, always the square's", 250, 6, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // A hero who swims (one who can hardly move gets his own ambience),
        // come from the room with the ambience of the case.
        EnterRoom();
        ChangeTo(c.previous);
        ASSERT_EQ(RoomNumber(), c.previous);
        // Started after the change into the room left, so that it replaces whatever ambience that
        // room began.
        services->StartAmbience(c.kindBefore, 0, 0);
        Sound* before = services->ambienceSound;
        ChangeTo(450);
        ASSERT_EQ(RoomNumber(), 450);
        EXPECT_EQ(services->ambienceKind, c.kindAfter);
        // An equal kind would also be found after stopping and starting the same ambience, so the
        // sound itself is compared, if there was one.
        if (c.kindBefore == c.kindAfter && before != nullptr) {
            EXPECT_EQ(services->ambienceSound, before) << "not started again";
        }
    }
}

TEST_F(KzStage450, TheHerosLightIsTintedTheWaterColourOnEntry) {
    EnterRoom();
    Frames(1);
    const KzSceneModel* model = game->hero->SceneModel();
    ASSERT_NE(model, nullptr);
    // The hero's grey light factors, both of them, times (0.4, 0.8, 1.0)
    // component by component, and applied.
    for (const KzVector& factor : {model->ambientFactor, model->diffuseFactor}) {
        // The ratios below divide by z, so it must not be 0. For a grey factor g the tint gives
        // (0.4g, 0.8g, g), so x/z is 0.4 and y/z is 0.8 whatever g was.
        ASSERT_GT(factor.z, 0.0);
        EXPECT_NEAR(factor.x / factor.z, 0.4, 1e-9);
        EXPECT_NEAR(factor.y / factor.z, 0.8, 1e-9);
    }
    // The colour is looked at too, since a tinted factor that was never applied would leave it
    // grey.
    EXPECT_NEAR(model->ambientColour.x / model->ambientColour.z, 0.4, 1e-9);
}

TEST_F(KzStage450, Object108OpensAndClosesWithItsSoundsByHandOrByTheSpell) {
    const struct {
        const char* what;
        int32_t type;
        int32_t verb;
    } cases[] = {{"by hand", kKzEventAct, 4}, {"by the spell", kKzEventCastSpell, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterRoom();
        Frames(1);
        trace.Take();
        ASSERT_NE(Object(108), nullptr);
        ASSERT_EQ(Handle(c.type, 25, c.verb), 0);
        Frames(1);
        EXPECT_GT(game->hero->busy, 0) << "held from the start";
        // The click only starts the walk; the opening sound must wait until the hero has arrived.
        EXPECT_FALSE(Played(60662));
        // At entry point 24 it opens with its sound, the hero is let go, and
        // it closes with the other.
        ASSERT_TRUE(FramesUntil([this] { return Played(60662); }, 1500));
        const KzVector at = EntryPoint(24);
        EXPECT_NEAR(game->hero->position.x, at.x, 1.0);
        EXPECT_NEAR(game->hero->position.y, at.y, 1.0);
        // Checked at the moment the opening sound is first seen, which proves the order: the
        // closing sound has not come yet.
        EXPECT_FALSE(Played(60663));
        ASSERT_TRUE(FramesUntil([this] { return Played(60663); }, 1500));
        EXPECT_EQ(game->hero->busy, 0);
    }
}

TEST_F(KzStage450, TheDoorSceneFromTheTempleKeepsItsSteps) {
    // The scene plays only on an entry from 460, so this has to be set before EnterRoom.
    scenario.previousRoom = 460;
    EnterRoom();
    ASSERT_EQ(RoomNumber(), 450);
    // In ms from the entry: the hold, the hero placed inside the door, the
    // door closing with its sound, and the hero let go.
    int32_t held = -1, placed = -1, sound = -1, free = -1;
    const KzVector inside = EntryPoint(20);
    for (int32_t ms = 20; ms <= 20000 && free < 0; ms += 20) {
        Pass(20);
        const KzVector& at = game->hero->position;
        if (held < 0 && game->hero->busy > 0) {
            held = ms;
        }
        // Only the distance on the ground counts, x and y; a difference in height is ignored.
        if (placed < 0 && std::hypot(at.x - inside.x, at.y - inside.y) < 0.5) {
            placed = ms;
        }
        if (sound < 0 && Played(60657)) {
            sound = ms;
        }
        // The hero is also free before the hold begins, so `free` is noted only once `held` is.
        if (free < 0 && held >= 0 && game->hero->busy == 0) {
            free = ms;
        }
    }
    EXPECT_GE(held, 100) << "held 100 ms after the start";
    // Two steps of 20 ms are allowed over the 100 ms.
    EXPECT_LE(held, 140);
    ASSERT_GT(placed, 0);
    EXPECT_GE(placed - held, 200) << "after the door opens, +100 twice";
    // A sound never heard stays at -1 and makes this difference negative, so it fails here too;
    // the same goes for `free` in the next check.
    EXPECT_GE(sound - placed, 200) << "the walk in, then the door shuts +100";
    EXPECT_GE(free - sound, 100);
    const KzVector at = EntryPoint(21);
    EXPECT_NEAR(game->hero->position.x, at.x, 1.0);
    EXPECT_NEAR(game->hero->position.y, at.y, 1.0);
}
