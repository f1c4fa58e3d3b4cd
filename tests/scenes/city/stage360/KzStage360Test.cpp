// The dark house (room 360) on the room bench: the arrivals by the window
// and the door, the light that comes with a lamp and goes without it, the
// dark's refusals and the lit room's hot spots, the hiding places, the
// figure's exchange, the picture, the safe's game and its trap, the
// stumbling in the dark, a stay saved and taken up again, and a visit
// elsewhere and back.
#include "tests/scenes/city/KzCityRoomBench.h"

#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzGraphic.h"
#include "game/world/KzHeroStats.h"
#include "scenes/city/stage360/KzStage360Room.h"

#include <cmath>
#include <string>

namespace {

// The queries and the finished events have separate numbers, and the tests tell them apart: a
// query answered with 1 is left to go on, while one answered with 0 has been dealt with by the
// room itself.
constexpr int32_t kLookAt = 9;
constexpr int32_t kAct = 13;
constexpr int32_t kUseItem = 14;
constexpr int32_t kThrowQuery = 2;
constexpr int32_t kActQuery = 5;

constexpr int32_t kLamp = 101202;

// Every test starts from a scenario set up here and enters through EnterLit, EnterDark, Enter or
// Restore. The first two end by emptying the trace, so what Said and Played report afterwards
// comes from the test's own steps and not from the entry.
class KzStage360 : public KzCityRoomBench {
protected:
    void SetUp() override {
        KzCityRoomBench::SetUp();
        // The base SetUp runs first and these lines then put the room in place. Entry 5 is the one
        // that plays neither arrival sound, which keeps the tests that are not about arriving
        // quiet.
        scenario.room = {360, 0, 5};
        scenario.previousRoom = 220;
    }

    // The cast is unchecked, so this holds only while room 360 is the current room. Call it afresh
    // after a load or a return instead of keeping the pointer.
    KzStage360Room* House() const { return static_cast<KzStage360Room*>(Room()); }

    // The lamp carried in the first equipment slot (or taken off).
    void Lamp(bool on) {
        // Looking for the lamp before adding one keeps repeated calls from piling up lamps. Taking
        // it off only empties the slot; the lamp stays in the inventory, and the next call with
        // true puts the same one back.
        KzInventoryItem* lamp = gKzInventoryMgr->Find(kLamp, KzInventoryMgr::kHero);
        if (lamp == nullptr) {
            lamp = gKzInventoryMgr->Add(kLamp, 1, KzInventoryMgr::kHero);
        }
        gKzInventoryMgr->equipment[0] = on ? lamp : nullptr;
    }

    // In, and lit by the lamp (the ramp done).
    void EnterLit() {
        Enter();
        Lamp(true);
        // The light needs six frames to climb from 0.15 to 0.75 in steps of 0.1, so ten leave some
        // room. With fewer, a test could start in the middle of the ramp.
        Frames(10);
        trace.Take();
    }
    void EnterDark() {
        Enter();
        Frames(2);
        trace.Take();
    }

    int32_t Health() const { return services->heroStats->value[KzStats::kHealth]; }
    void SetHealth(int32_t health) { services->heroStats->value[KzStats::kHealth] = health; }

    // Gives null when no game page is open, so the tests also use it to tell whether an event
    // opened the game.
    KzStagedGamePage* SafeGame() const {
        for (KzPage* page : Pages()) {
            if (auto* game = dynamic_cast<KzStagedGamePage*>(page)) {
                return game;
            }
        }
        return nullptr;
    }
    // The safe's game ends as the page ends it: lost, left or won (the
    // page tells the room as it goes).
    void SafeGameEnds(bool lost, bool left) {
        // An ASSERT in a helper leaves only the helper, so a test goes on after a failure here and
        // reports its later checks as well.
        KzStagedGamePage* page = SafeGame();
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->notifier.function, nullptr);
        // The flags and the result must be in place before the page is deleted, because the room
        // hears of the end while the page goes. If both arguments are true, lost wins; if both are
        // false, the game counts as won.
        State().SetFlag(521, lost);
        State().SetFlag(522, left);
        page->result = lost   ? KzStagedGamePage::kLost
                       : left ? KzStagedGamePage::kNone
                              : KzStagedGamePage::kWon;
        // Once removed, the page belongs to the caller, hence the delete. The pointer is dead
        // afterwards, and a later game has to be looked up with SafeGame again.
        services->RemovePage(page);
        delete page;
    }
    // Needs the lit room with the picture still in its place. It waits for the line that goes with
    // the swing, gives it five more frames, then drops the trace so that the caller starts from
    // silence.
    void PictureAside() {
        EXPECT_EQ(Event(kAct, 20), 0);
        ASSERT_TRUE(FramesUntil([&] { return !Said().empty(); }, 200));
        Frames(5);
        trace.Take();
    }
    // Looks at the change that is asked for, not at a room already entered, so it must be read
    // before the pending change is cleared or carried out.
    bool Leaving(int32_t entry) const { return PendingRoomChange() == KzRoomTarget{220, 0, entry}; }
};

} // namespace

TEST_F(KzStage360, EachArrivalPlaysItsOwnSceneAndEveryEntrySavesAndAwards) {
    struct iArrivalCase {
        const char* what;
        int32_t entry;
        int32_t sound; // 0: neither arrival sound
    };
    const iArrivalCase cases[] = {
        {"through the window", 20, 60607},
        {"through the door", 0, 60368},
        {"at another entry point", 5, 0},
    };
    for (const iArrivalCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a game of its own: the fixture's SetUp has already run once, so it is
        // torn down first, and the fixture's final TearDown matches the last SetUp of the loop.
        // Without this, flags, items and coins would run over from case to case.
        TearDown();
        SetUp();
        scenario.room = {360, 0, c.entry};
        // Both flags start set so that the checks below can see the entry clear them; starting
        // from clear flags would prove nothing.
        scenario.flags = {{521, true}, {522, true}};
        Enter();
        EXPECT_TRUE(Flag(91));
        EXPECT_FALSE(Flag(521));
        EXPECT_FALSE(Flag(522));
        Frames(60);
        for (int32_t sound : {60607, 60368}) {
            // Both sounds are checked in every case. Entry 20 must play 60607 and must not play
            // 60368, and entry 5, whose sound is 0, must play neither.
            EXPECT_EQ(Played(sound), sound == c.sound) << sound;
        }
        EXPECT_EQ(House()->lit, 0);
        EXPECT_EQ(game->hero->busy, 0) << "input released";
    }
}

TEST_F(KzStage360, TheSafeShowsAsTheFlagsLeftIt) {
    struct iSafeCase {
        const char* what;
        bool aside;
        bool open;
        // Held as 16.16 fixed point like framePos: 1 << 16 is frame 1. An open safe shows frame 0
        // again even though the picture is aside, so flag 429 outranks flag 369.
        int32_t frame;
    };
    const iSafeCase cases[] = {
        {"hidden behind the picture", false, false, 0},
        {"the picture swung aside", true, false, 1 << 16},
        {"open", true, true, 0},
    };
    for (const iSafeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = {{369, c.aside}, {429, c.open}};
        Enter();
        ASSERT_NE(House()->safeGraphic, nullptr);
        // Only the whole frame number is compared; the lower 16 bits are the fraction between
        // frames.
        EXPECT_EQ(House()->safeGraphic->framePos >> 16, c.frame >> 16);
    }
}

TEST_F(KzStage360, TheLampBringsTheLightUpAndItsLossTakesItDown) {
    Enter();
    Frames(2);
    EXPECT_EQ(House()->lit, 0);
    Lamp(true);
    Frames(1);
    EXPECT_EQ(House()->lit, 1);
    EXPECT_EQ(House()->litThisVisit, 1);
    // One frame with the lamp is one step up from the dark level: 0.15 + 0.1 = 0.25. Five more
    // frames give 0.35, 0.45, 0.55, 0.65 and 0.75, where the ramp stops.
    EXPECT_NEAR(House()->lightLevel, 0.25, 1e-9);
    Frames(5);
    EXPECT_EQ(House()->rampActive, 0) << "six steps of 0.1";
    EXPECT_NEAR(House()->lightLevel, 0.75, 1e-9);
    Frames(200);
    // Once the ramp is over the flicker stays within 0.1 of the full level of 0.75. The 1e-9
    // allows for rounding in the floating-point sums.
    EXPECT_GE(House()->flickerLevel, 0.65 - 1e-9);
    EXPECT_LE(House()->flickerLevel, 0.85 + 1e-9);
    trace.Take();
    Lamp(false);
    Frames(10);
    EXPECT_EQ(Said(), (Keys{"360 34 8 13 1"})) << "once";
    EXPECT_EQ(House()->lit, 0);
    EXPECT_NEAR(House()->lightLevel, 0.15, 1e-9);
    // The exchange with the figure depends on this: a room that was lit once in the visit still
    // allows it after the light has gone.
    EXPECT_EQ(House()->litThisVisit, 1) << "kept for the visit";
}

TEST_F(KzStage360, InTheDarkOnlyTheWayOutIsFound) {
    struct iDarkCase {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        Keys said;
    };
    // A result of 1 leaves the event to the engine and 0 means the room took it. The door and the
    // window pass, so the hero can still get out; the chest is refused with a line, while a
    // finished act on the crate is swallowed without one. For the figure the verb decides: 66 is
    // refused, but 70 is not one of the room's items and passes.
    const iDarkCase cases[] = {
        {"an act on the door", kActQuery, 3, 4, 1, {}},
        {"an act on the window", kActQuery, 15, 4, 1, {}},
        {"an act on the chest", kActQuery, 12, 4, 0, {"360 35 4 0 1"}},
        {"a look into nothing", kLookAt, 0, 1, 0, {"360 0 1 16 1"}},
        {"a look at the chest", kLookAt, 12, 1, 0, {"360 35 1 0 1"}},
        {"a throw at something", kThrowQuery, 8, 70, 0, {"360 35 4 0 1"}},
        {"an act on the crate", kAct, 22, 4, 0, {}},
        {"an item on the figure before any light", kUseItem, 1, 66, 0, {"360 35 4 0 1"}},
        {"an item of another kind on the figure", kUseItem, 1, 70, 1, {}},
    };
    for (const iDarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterDark();
        EXPECT_EQ(Event(c.type, c.noun, c.verb), c.result);
        Frames(2);
        EXPECT_EQ(Said(), c.said);
        // The refusals must not pay out either: 420 is the crate's flag and 422 the exchange's.
        EXPECT_FALSE(Flag(420));
        EXPECT_FALSE(Flag(422));
    }
    // A null event is passed on rather than read.
    EXPECT_EQ(Room()->HandleEvent(kAct, nullptr), 1);
}

TEST_F(KzStage360, AThrowAtTheFigureBecomesAUseOfTheItemAndTheExchangeHappensOnce) {
    EnterLit();
    KzRoomEvent event;
    // The room rewrites the caller's event: it goes in as kind 2 and comes back as kind 14 with
    // result 1, so the engine carries on with a use of the item instead of a throw.
    EXPECT_EQ(Event(kThrowQuery, 1, 66, &event), 1);
    EXPECT_EQ(event.kind, kUseItem);
    EXPECT_EQ(Event(kUseItem, 1, 66), 0);
    Frames(2);
    EXPECT_TRUE(Flag(422));
    EXPECT_EQ(Count(101110), 1);
    EXPECT_EQ(Said(), (Keys{"360 1 66 0 1"}));
    trace.Take();
    // Verb 67 is taken for the figure as 66 was, but with flag 422 set it gets the other line and
    // the count of 101110 stays at 1.
    EXPECT_EQ(Event(kUseItem, 1, 67), 0);
    Frames(2);
    EXPECT_EQ(Said(), (Keys{"360 1 66 4 1"}));
    EXPECT_EQ(Count(101110), 1);
    trace.Take();
    // The answer is now 0, so the room runs the walk and the line itself. That takes time, hence
    // the wait for the line and then for busy to drop, which shows that the input was given back.
    EXPECT_EQ(Event(kThrowQuery, 1, 66), 0) << "after the exchange a throw is walked up to";
    EXPECT_TRUE(FramesUntil([&] { return !Said().empty(); }, 400));
    EXPECT_EQ(Said(), (Keys{"360 1 66 4 1"}));
    EXPECT_TRUE(FramesUntil([&] { return game->hero->busy == 0; }, 300));
}

TEST_F(KzStage360, InTheDarkTheExchangeNeedsTheRoomToHaveBeenLitThisVisit) {
    EnterLit();
    // Ten frames bring the light down while litThisVisit stays 1. Entered dark, the same kind of
    // use is refused; here verb 68 goes through.
    Lamp(false);
    Frames(10);
    trace.Take();
    EXPECT_EQ(Event(kUseItem, 1, 68), 0);
    Frames(2);
    EXPECT_TRUE(Flag(422));
    EXPECT_EQ(Said(), (Keys{"360 1 66 0 1"}));
}

TEST_F(KzStage360, TheLitRoomsHotSpotsAnswerAsTheTableSays) {
    struct iLitCase {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        Keys said;
        int32_t flag;  // set afterwards (0: none looked for)
        int32_t item;  // given (0: none)
        int32_t money; // coins gained
        bool talk;     // a conversation page opened
    };
    // The lock pick row returns 1 because flag 369 is still clear: until the picture is aside, the
    // room does not treat spot 20 as a safe. The rows that open a talk expect no line, and the
    // crate's row expects coins but no item.
    const iLitCase cases[] = {
        {"a look into the room", kLookAt, 0, 1, 0, {"360 0 1 0 1"}, 0, 0, 0, false},
        {"the hiding place", kAct, 16, 4, 0, {"360 16 4 0 1"}, 421, 101174, 0, false},
        {"the crate's purse", kAct, 22, 4, 0, {"360 22 4 0 1"}, 420, 0, 20, false},
        {"the cupboard", kAct, 8, 4, 0, {}, 0, 0, 0, true},
        {"the shelf", kAct, 19, 4, 0, {}, 0, 0, 0, true},
        {"the chest", kAct, 12, 4, 0, {}, 0, 0, 0, true},
        {"the picture", kAct, 20, 4, 0, {"360 20 8 3 1"}, 369, 0, 0, false},
        {"a lock pick on the hidden safe", kUseItem, 20, 49, 1, {}, 0, 0, 0, false},
        {"something else", kAct, 4, 4, 1, {}, 0, 0, 0, false},
    };
    for (const iLitCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterLit();
        // Read before the event, since the lit room's events may pay coins.
        const int32_t money = Money();
        EXPECT_EQ(Event(c.type, c.noun, c.verb), c.result);
        // Long enough for the slowest row, the crate, whose coins come only some time after its
        // line has started.
        Frames(150);
        EXPECT_EQ(Said(), c.said);
        if (c.flag != 0) {
            EXPECT_TRUE(Flag(c.flag));
        }
        if (c.item != 0) {
            EXPECT_EQ(Count(c.item), 1);
        }
        EXPECT_EQ(Money() - money, c.money);
        EXPECT_EQ(Talk() != nullptr, c.talk);
        EXPECT_TRUE(FramesUntil([&] { return game->hero->busy == 0; }, 300)) << "input released";
    }
}

// The item lying in the lit room (object 64) is walked up to from entry
// point 5, for an act or a use on it; any other lying item is left to the
// engine. In the dark the hero does not go for it.
TEST_F(KzStage360, TheHeroGoesForTheItemLyingInTheLitRoomFromEntryPointFive) {
    struct iLyingCase {
        const char* what;
        bool lit;
        int32_t type;
        int32_t objectId;
        int32_t result;
        int32_t entryPoint;
        Keys said;
    };
    // The room answers 1 and writes entry point 5 into the event, which tells the engine where to
    // send the hero. For object 65, and in the dark, entryPoint keeps the -1 it starts with, so
    // the room must leave that field alone in those cases.
    const iLyingCase cases[] = {
        {"acted on", true, KzQueryOf(kKzEventAct), 64, 1, 5, {}},
        {"an item used on it", true, KzQueryOf(kKzEventUseItem), 64, 1, 5, {}},
        {"another lying item", true, KzQueryOf(kKzEventAct), 65, 1, -1, {}},
        {"in the dark", false, KzQueryOf(kKzEventAct), 64, 0, -1, {"360 35 4 0 1"}},
    };
    for (const iLyingCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.lit ? EnterLit() : EnterDark();
        KzRoomEvent event;
        event.noun = 9;
        event.verb = 4;
        event.kind = c.type;
        event.itemObjectId = c.objectId;
        EXPECT_EQ(Room()->HandleEvent(c.type, &event), c.result);
        EXPECT_EQ(event.entryPoint, c.entryPoint);
        Frames(5);
        EXPECT_EQ(Said(), c.said);
    }
}

TEST_F(KzStage360, TheHidingPlacesAreEmptiedOnce) {
    EnterLit();
    Event(kAct, 16);
    Event(kAct, 22);
    // Both places must have paid out before the second try. The crate sets flag 420 late, so a
    // shorter wait would meet it still full.
    Frames(150);
    trace.Take();
    const int32_t money = Money();
    Event(kAct, 16);
    Event(kAct, 22);
    Frames(10);
    EXPECT_EQ(Said(), (Keys{"360 16 4 4 1", "360 22 4 4 1"}));
    EXPECT_EQ(Count(101174), 1);
    EXPECT_EQ(Money(), money);
}

TEST_F(KzStage360, TheCratesCoinsComeAfterTheSoundAndWhileItsLineIsSaid) {
    EnterLit();
    const int32_t money = Money();
    Event(kAct, 22);
    Frames(1);
    EXPECT_TRUE(Played(60323));
    EXPECT_FALSE(Flag(420));
    ASSERT_TRUE(FramesUntil([&] { return !Said().empty(); }, 100));
    EXPECT_FALSE(Flag(420)) << "1.5 s after the line starts";
    // Brackets the delay: after 65 frames from the line nothing is paid, and within 20 more the
    // flag must be set, so the coins fall between about 65 and 85 frames. A change of the delay or
    // of the bench's frame length moves this window.
    Frames(65);
    EXPECT_FALSE(Flag(420));
    EXPECT_TRUE(FramesUntil([&] { return Flag(420); }, 20));
    EXPECT_EQ(Money() - money, 20);
}

TEST_F(KzStage360, TheChestsKeyChoiceIsOfferedOnlyWithTheKeyAndEndsTheTalk) {
    EnterLit();
    Event(kAct, 12);
    ASSERT_NE(Talk(), nullptr);
    // The offer reply decides whether a choice is shown, 1 for shown and 0 for hidden. It is
    // worked out at each call: adding the item with the talk still open turns choice 7 from 0 to
    // 1.
    EXPECT_EQ(TalkReply(kKzTalkOffer, 12, 4, 7, 0), 0) << "hidden without item 101160";
    EXPECT_EQ(TalkReply(kKzTalkOffer, 12, 4, 1, 0), 1);
    gKzInventoryMgr->Add(101160, 1, KzInventoryMgr::kHero);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 12, 4, 7, 0), 1);
    trace.Take();
    EXPECT_EQ(TalkReply(kKzTalkChosen, 12, 4, 7, 0), 0);
    ASSERT_TRUE(FramesUntil([&] { return !Said().empty(); }, 100));
    EXPECT_TRUE(Played(60322));
    EXPECT_EQ(Said(), (Keys{"360 12 49 0 1"}));
    // The page closes with the choice, and the room must let go of its pointer then, or it would
    // be left pointing at a page that is gone.
    EXPECT_EQ(House()->noun12Page, nullptr);
    EXPECT_TRUE(FramesUntil([&] { return game->hero->busy == 0; }, 200));
}

TEST_F(KzStage360, ThePictureThenTheSafesTalkThenItsGameWhichOpensTheSafe) {
    EnterLit();
    PictureAside();
    EXPECT_EQ(House()->safeGraphic->framePos >> 16, 1) << "the picture swung aside";
    // The same act on spot 20 now has another meaning: with the picture aside it opens the talk,
    // whose replies come under noun 33 and not 20.
    EXPECT_EQ(Event(kAct, 20), 0);
    ASSERT_NE(Talk(), nullptr);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 33, 4, 1, 0), 0);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 33, 4, 6, 0), 0);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 33, 4, 6, 0), 1) << "offers are the page's";
    Frames(2);
    EXPECT_EQ(Said(), (Keys{"360 33 8 1 1", "360 33 8 6 1"}));
    trace.Take();
    // Choices 1 and 6 only say their lines; choice 10 starts the game.
    EXPECT_EQ(TalkReply(kKzTalkChosen, 33, 4, 10, 0), 0);
    ASSERT_NE(SafeGame(), nullptr);
    EXPECT_EQ(State().stagedGameLevel, 0);
    // Leaving the game sets neither flag 429 nor a line, so the safe stays shut and the lock pick
    // can start the game again.
    SafeGameEnds(false, true);
    Frames(2);
    EXPECT_FALSE(Flag(429)) << "left: nothing";
    EXPECT_EQ(Event(kUseItem, 20, 49), 0);
    ASSERT_NE(SafeGame(), nullptr) << "the lock pick opens the game again";
    SafeGameEnds(false, false);
    Frames(2);
    EXPECT_TRUE(Flag(429));
    EXPECT_EQ(Said(), (Keys{"360 33 49 0 1", "360 34 8 12 1"}));
    trace.Take();

    const int32_t money = Money();
    // With flag 429 set the same use no longer opens a game but empties the safe: 300 coins and
    // one 101186. The next use and the next act each get only the line for an empty safe.
    EXPECT_EQ(Event(kUseItem, 20, 49), 0);
    Frames(20);
    EXPECT_EQ(Said(), (Keys{"360 33 4 15 1"}));
    EXPECT_EQ(Money() - money, 300);
    EXPECT_EQ(Count(101186), 1);
    trace.Take();
    EXPECT_EQ(Event(kUseItem, 20, 49), 0);
    EXPECT_EQ(Event(kAct, 20), 0);
    EXPECT_TRUE(FramesUntil([&] { return Said().size() == 2; }, 400));
    EXPECT_EQ(Said(), (Keys{"360 33 4 4 1", "360 33 4 4 1"})) << "emptied once";
    EXPECT_EQ(Money() - money, 300);
}

TEST_F(KzStage360, TheTrapHurtsAndOnlyAHeroAbove300Survives) {
    struct iTrapCase {
        const char* what;
        int32_t health;
        bool survives;
    };
    // The trap takes 300 whatever the hero has: 340 leaves 40 and he lives, 300 leaves exactly 0
    // and he dies. The second case pins the boundary, where zero already counts as dead.
    const iTrapCase cases[] = {
        {"more than the trap takes", 340, true},
        {"exactly 300", 300, false},
    };
    for (const iTrapCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Starting with the picture aside lets the lock pick open the game at once.
        scenario.flags = {{369, true}};
        EnterLit();
        SetHealth(c.health);
        Event(kUseItem, 20, 49);
        SafeGameEnds(true, false);
        EXPECT_EQ(Health(), c.health - 300);
        EXPECT_FALSE(Flag(429));
        Frames(40);
        EXPECT_TRUE(Played(60381));
        if (c.survives) {
            EXPECT_TRUE(FramesUntil([&] { return !Said().empty(); }, 200));
            EXPECT_EQ(Said(), (Keys{"360 34 8 11 1"}));
            EXPECT_TRUE(FramesUntil([&] { return game->hero->busy == 0; }, 300));
        } else {
            EXPECT_TRUE(FramesUntil(
                [&] {
                    const Keys said = Said();
                    // Searched for among the lines rather than compared with the whole list, so
                    // other lines said around the hero's end do not matter.
                    return std::find(said.begin(), said.end(), "109 2 8 10 1") != said.end();
                },
                300))
                << "the notice of the hero's end";
        }
    }
}

TEST_F(KzStage360, ASafeGameThatGoesUnfinishedOpensNothing) {
    scenario.flags = {{369, true}};
    EnterLit();
    Event(kUseItem, 20, 49);
    KzStagedGamePage* page = SafeGame();
    ASSERT_NE(page, nullptr);
    // Nothing sets a result or a flag here. The entry cleared 521 and 522, so by the flags alone
    // this looks just like a win; the room has to go by the page's result to keep the safe shut.
    services->RemovePage(page);
    delete page; // as a room change or a load takes every page away
    Frames(2);
    EXPECT_FALSE(Flag(429));
    EXPECT_TRUE(Said().empty());
    Event(kUseItem, 20, 49);
    ASSERT_NE(SafeGame(), nullptr) << "the game can be played again";
    // Here the game is still open when the room goes, so the page is taken away by the room change
    // and not by the test.
    LeaveAndReturn(250);
    EXPECT_FALSE(Flag(429)) << "nor does leaving with it open";
}

TEST_F(KzStage360, TheDoorAndTheWindowLeadBackToTheUpperTown) {
    struct iExitCase {
        const char* what;
        bool lit;
        int32_t noun;
        int32_t sound;
        int32_t entry;
    };
    // Each way out has its own sound and its own entry point in room 220, the same in the dark and
    // in the light.
    const iExitCase cases[] = {
        {"the door in the dark", false, 3, 60584, 24},
        {"the window in the dark", false, 15, 60606, 11},
        {"the door in the light", true, 3, 60584, 24},
        {"the window in the light", true, 15, 60606, 11},
    };
    for (const iExitCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.lit) {
            EnterLit();
        } else {
            EnterDark();
        }
        EXPECT_EQ(Event(kAct, c.noun), 0);
        EXPECT_TRUE(FramesUntil([&] { return Leaving(c.entry); }, 200));
        EXPECT_TRUE(Played(c.sound));
        // Drops the change that was asked for, so that nothing later in the case carries it out.
        game->roomChangePending = 0;
    }
}

TEST_F(KzStage360, TheHeroStumblesInTheDarkOncePerEdge) {
    EnterDark();
    struct iEdgeStep {
        int32_t value;
        bool stumbles;
    };
    // The first value is one no other case uses: the last edge is kept while
    // the module stays loaded.
    const iEdgeStep steps[] = {{41, true}, {41, false}, {0, false}, {42, true}, {41, true}};
    for (const iEdgeStep& s : steps) {
        SCOPED_TRACE(s.value);
        trace.Take();
        Room()->OnObjectEvent(nullptr, s.value);
        Frames(1);
        EXPECT_EQ(Said(), s.stumbles ? Keys{"360 34 8 14 1"} : Keys{});
    }
    Lamp(true);
    Frames(10);
    trace.Take();
    // 43 has not been used above, so the silence can only come from the light and not from a
    // repeated edge.
    Room()->OnObjectEvent(nullptr, 43);
    Frames(1);
    EXPECT_TRUE(Said().empty()) << "not in the light";
}

TEST_F(KzStage360, AStaySavedWithThePictureAsideIsTakenUpAsItWas) {
    EnterLit();
    PictureAside();
    Event(kAct, 16);
    Frames(5);
    SaveAndLoad();
    // The room saves a single byte. The picture and the emptied hiding place must come back as
    // they were, which the frame, flag 421 and the line for an empty place show below.
    EXPECT_EQ(RoomState().size(), 1u);
    ASSERT_NE(House()->safeGraphic, nullptr);
    EXPECT_EQ(House()->safeGraphic->framePos >> 16, 1);
    EXPECT_TRUE(Flag(421));
    Frames(10);
    // The light comes back through the lamp in the equipment slot, a few frames after the load.
    EXPECT_EQ(House()->lit, 1) << "the lamp is still on";
    trace.Take();
    Event(kAct, 16);
    Frames(2);
    EXPECT_EQ(Said(), (Keys{"360 16 4 4 1"}));
}

TEST_F(KzStage360, ASavedByteFromOutsideIsKeptAndNotRead) {
    scenario.state = std::vector<uint8_t>{0xA5};
    Restore();
    // The byte goes back into the next save unchanged, and the room stays dark without a lamp, so
    // the value does not turn on the light.
    EXPECT_EQ(RoomState(), (std::vector<uint8_t>{0xA5}));
    Frames(10);
    EXPECT_EQ(House()->lit, 0);
}

TEST_F(KzStage360, AVisitElsewhereAndBackStartsDarkAgain) {
    EnterLit();
    LeaveAndReturn(250);
    // The lamp has to come off before the frames below, since a single frame with it in the slot
    // sets litThisVisit to 1.
    Lamp(false);
    Frames(5);
    EXPECT_EQ(House()->lit, 0);
    EXPECT_EQ(House()->litThisVisit, 0);
    EXPECT_TRUE(Flag(91));
}

TEST_F(KzStage360, Tvx5ClickingAHotSpotInTheDarkSaysItsRefusal) {
    Enter();
    Frames(1);
    int32_t x = 0;
    int32_t y = 0;
    // Finds a screen point on the chest's hot spot. The click is then expected to give the same
    // refusal that an act on the chest gets in the table of dark cases.
    ASSERT_TRUE(SpotPoint(12, x, y));
    EXPECT_TRUE(Tvx5ClickSays(360, x, y, 30, "say 360 35 4 0 1"));
}
