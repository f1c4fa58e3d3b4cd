// The outside of the stronghold on Sifnos (rooms 680 and 681) on the room
// bench: the entry by night, by day and once the stronghold is taken, the
// hot spots as a table, the climbs, the drain and the levitation stepped on
// the manual clock, the blackjack, a guard gone from the world, a save and
// load mid-room, a leave-and-return, and tvx5 itself clicking the rocks
// (the guarded rooms' bench of the labyrinth gives the waits and sounds).
#include "tests/scenes/labyrinth/KzGuardedRoomBench.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzSoundMixer.h"
#include "game/frame/Sound.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzMonster.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomObjects.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/sifnos/stage680/KzStage680Room.h"
#include "tools/scenario/TvxScenarioGame.h"

#include <algorithm>
#include <functional>

namespace {

// Day and night are told apart by the room number here: the day case below enters 681 while the
// scenario still carries this time, and expects the day sound without the night loop.
constexpr double kMidnight = 3600.0;
constexpr double kNoon = 43200.0;

// Flags reach the room in two ways: scenario.flags sets them in the new game before the entry,
// State().SetFlag changes them in a running one. Flag() reads both kinds, f and pf alike.
constexpr int32_t fSifnosAlarmed = 466;
constexpr int32_t fSifnosDone = 467;
constexpr int32_t fAtDrainGate = 468;
constexpr int32_t fOutHouse = 470;
constexpr int32_t fSifnosDoor = 472;
constexpr int32_t fSprungLeak = 490;
constexpr int32_t pfSifnos = 701;
constexpr int32_t pfDidBlackJack = 610;

// Each of these is also in scenario.items of SetUp, since Choose can only pick what the hero
// carries.
constexpr int32_t kBlackjack = 101159;
constexpr int32_t kRope = 101157;
constexpr int32_t kLevitation = 101512;

// A region of each place, and one of none.
constexpr int32_t kFoot = 80;
// A climb or a levitation from the foot ends in this region. The climb's check writes it out as
// 261.
constexpr int32_t kWall = 261;
constexpr int32_t kAbove = 109;
// The gate is more than one region: the climb down leaves the hero in 382, and from there the
// climb out is answered just as it is from 380.
constexpr int32_t kGate = 380;
constexpr int32_t kOpen = 33;

// SetUp only fills in the scenario; no room is entered until a test calls Enter,
// EnterWithLivingGuards or Restore, so changes to the scenario belong before that call. Tests that
// need a new game for each case call TearDown and SetUp themselves, in that order, which keeps the
// pairs balanced with the framework's own first SetUp and last TearDown.
class KzStage680 : public KzGuardedRoomBench {
protected:
    void SetUp() override {
        // The base goes first so that the values below stand over whatever it puts in the
        // scenario. Coming from 690 by night gives view 0, which several tests rely on.
        KzGuardedRoomBench::SetUp();
        scenario.room = {680, 0, 0};
        scenario.previousRoom = 690;
        scenario.timeOfDay = kMidnight;
        scenario.items = {{kBlackjack, 1}, {kRope, 1}, {kLevitation, 1}};
    }

    // The cast is unchecked and holds only while the hero is in 680 or 681. Tests ask for the room
    // anew after a ChangeRoom instead of keeping the pointer.
    KzStage680Room* Exterior() const { return static_cast<KzStage680Room*>(Room()); }

    // The hero stands in a region: the room reads where he is by it.
    void StandIn(int32_t region) const { game->hero->region = region; }

    // The item the interface has on the cursor.
    void Choose(int32_t item) const {
        // Must follow the entry, when the inventory holds the scenario's items. The assertion
        // below ends only this helper, so the calling test runs on with a null chosen item after a
        // failure.
        services->interfaceMgr->chosenItem = services->inventory->Find(item, 0);
        ASSERT_NE(services->interfaceMgr->chosenItem, nullptr) << item;
    }

    // Looks for one line among others, where comparing Said() as a whole would also demand that
    // nothing else was spoken. The local copy makes begin and end belong to the same list.
    bool SaidKey(const std::string& key) const {
        const Keys said = Said();
        return std::find(said.begin(), said.end(), key) != said.end();
    }

    // The sample data gives monsters no statistics of their kind (health 0,
    // fallen): the guards are given health before the room is entered.
    void EnterWithLivingGuards() {
        // The new game has to be built first, because it places the guards; health given any
        // earlier would have no monster to go to.
        TvxScenarioNewGame(*game, scenario);
        for (int32_t k = 0; k < KzStage680Room::kGuards; ++k) {
            // The guards are looked up under 680 even when the scenario enters 681, so the day
            // case finds them in the world too. Ids run on from 489: k = 2 is guard 491.
            if (auto* guard = dynamic_cast<KzMonster*>(services->FindObject(680, 489 + k))) {
                GiveHealth(guard, 100);
            }
        }
        // Drops what building the new game recorded, so that sounds and lines read later come from
        // the entry onwards.
        trace.Take();
        // ChangeRoom takes a pointer to a target it may write to; the copy keeps scenario.room as
        // it was for Reenter, which reads it again.
        KzRoomTarget to = scenario.room;
        game->ChangeRoom(&to, 0, 0);
        Frames(1);
    }
    // The room left for the inn and entered again: every script of the
    // visit gone, the hero free.
    void Reenter() {
        KzRoomTarget out{250, 0, 0};
        game->ChangeRoom(&out, 0, 0);
        KzRoomTarget again = scenario.room;
        game->ChangeRoom(&again, 0, 0);
        Frames(1);
        // A hold left by the previous visit's script would otherwise count as one started by the
        // next event, since the hot spot table tells scripted answers by busy.
        game->hero->busy = 0;
        trace.Take();
    }

    // Goes through the world and not through the room's own Guard(k), so it gives the guard
    // whether or not the room has taken hold of him. An absent object or one of another kind comes
    // back as null.
    KzMonster* WorldGuard(int32_t k) const { return dynamic_cast<KzMonster*>(Object(489 + k)); }
    static int32_t Health(KzMonster* guard) { return guard->stats.value[KzStats::kHealth]; }
    // Zero or less counts as fallen, 100 as standing; tests also call this mid-room to fell a
    // guard without a fight.
    void GiveHealth(KzMonster* guard, int32_t health) const { guard->stats.value[KzStats::kHealth] = health; }
};

} // namespace

// The view follows the room the hero comes from, 900 giving 1 and 690 giving 0, in 680 and 681
// alike. The taken stronghold unhooks and hides the guards but keeps the night loop, while by day
// the guards are in the world and the room simply does not hold them.
TEST_F(KzStage680, TheEntryChoosesTheViewTheGuardsAndTheSoundsByNightDayAndTheStrongholdsFate) {
    const struct {
        const char* what;
        int32_t room;
        int32_t previous;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t view;
        bool guardsHooked;
        bool guardsHidden;
        bool nightLoop;
        bool daySound;
    } cases[] = {
        {"by night from the map", 680, 900, {}, 1, true, false, true, false},
        {"by night out of the stronghold", 680, 690, {}, 0, true, false, true, false},
        {"by night once the stronghold is taken",
         680,
         690,
         {{fSifnosDone, true}},
         0,
         false,
         true,
         true,
         false},
        {"by day from the map", 681, 900, {}, 1, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.room = {c.room, 0, 0};
        scenario.previousRoom = c.previous;
        scenario.flags = c.flags;
        EnterWithLivingGuards();
        ASSERT_EQ(RoomNumber(), c.room);
        ASSERT_NE(Exterior(), nullptr);
        EXPECT_EQ(Exterior()->Number(), c.room);
        EXPECT_EQ(services->currentView, c.view);
        EXPECT_TRUE(Flag(pfSifnos));
        EXPECT_NE(services->combat->musicHook, nullptr) << "a fight leaves the room's sounds alone";
        EXPECT_EQ(services->combat->closingTrack, 0);
        Frames(1);
        EXPECT_TRUE(Played(70188)) << "the music";
        EXPECT_TRUE(Played(60395)) << "the shore";
        // Comparing with the expected value also demands silence: a night loop heard by day fails
        // here just as a missing one by night does.
        EXPECT_EQ(Played(60403), c.nightLoop);
        EXPECT_EQ(Played(60013), c.daySound);
        for (int32_t k = 0; k < KzStage680Room::kGuards; ++k) {
            // Room 681 holds no guards of its own, so Guard(k) is null there although the lookup
            // below still finds the same guard in 680.
            EXPECT_EQ(Exterior()->Guard(k) != nullptr, c.room == 680) << k;
            KzMonster* guard = dynamic_cast<KzMonster*>(services->FindObject(680, 489 + k));
            ASSERT_NE(guard, nullptr) << "the new game places guard " << 489 + k;
            EXPECT_EQ(guard->notifyHook != nullptr, c.guardsHooked) << k;
            EXPECT_EQ(guard->deathCallback != nullptr, c.guardsHooked) << k;
            // The first two places in the list, k = 0 and 1, are 489 and 490; the others must have
            // no filter even when they are hooked.
            EXPECT_EQ(guard->targetFilter != nullptr, c.guardsHooked && k < 2) << "only 489 and 490 patrol";
            // A false entry in this column means not looked at, so the two ordinary night cases do
            // not demand that the guards are in play.
            if (c.guardsHidden) {
                EXPECT_EQ(guard->inPlay, 0);
                EXPECT_EQ(guard->combatMode, 0);
            }
        }
    }
}

// The answer, the entry point and the hold on the hero are checked apart because none follows from
// another. The rope at the wall's foot answers 1 and still starts a script; the drain gate from
// afar answers 0 and starts none; the wall from elsewhere answers 1 and names entry point 13 to
// walk to.
TEST_F(KzStage680, TheHotSpotsAnswerByWhereTheHeroStands) {
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t region;
        int32_t item;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t result;
        int32_t entry;
        bool scripted;
    } cases[] = {
        {"the drain gate from afar is swallowed", 5, 27, 4, kOpen, 0, {}, 0, -1, false},
        {"the drain gate once in by it",
         5,
         27,
         4,
         kGate,
         0,
         {{fAtDrainGate, true}, {fOutHouse, true}},
         0,
         -1,
         true},
        {"the drain gate the first time talks", 5, 27, 4, kGate, 0, {{fAtDrainGate, true}}, 0, -1, true},
        {"the wall from its foot", 5, 29, 4, kFoot, 0, {}, 0, -1, true},
        {"the wall from elsewhere", 5, 29, 4, kOpen, 0, {}, 1, 13, false},
        {"the drain from the gate", 5, 30, 4, kGate, 0, {}, 0, -1, true},
        {"the drain from elsewhere", 5, 30, 4, kOpen, 0, {}, 1, -1, false},
        {"the wall from above", 5, 44, 4, kWall, 0, {}, 0, -1, true},
        {"the wall's top from below", 5, 44, 4, kFoot, 0, {}, 1, -1, false},
        {"the drain from above it", 5, 45, 4, kAbove, 0, {}, 0, -1, true},
        {"the drain from the open ground", 5, 45, 4, kOpen, 0, {}, 1, 11, false},
        {"the drain from down at the gate", 5, 45, 4, kGate, 0, {}, 1, -1, false},
        {"forcing the gate", 14, 27, 49, kGate, kBlackjack, {{fAtDrainGate, true}}, 0, -1, true},
        {"the rope on the wall at its foot", 14, 29, 4, kFoot, kRope, {}, 1, -1, true},
        {"the rope on the wall up on it", 14, 29, 4, kWall, kRope, {}, 1, -1, true},
        {"the rope on the wall elsewhere", 14, 29, 4, kOpen, kRope, {}, 1, -1, false},
        {"the rope on the drain at the gate", 14, 30, 4, kGate, kRope, {}, 0, -1, true},
        {"another item on the wall", 14, 29, 4, kFoot, kBlackjack, {}, 1, -1, false},
        {"the top of the wall with an item", 14, 44, 4, kWall, kBlackjack, {}, 0, -1, true},
        {"an item on the drain as an act", 14, 45, 4, kOpen, kBlackjack, {}, 1, 11, false},
        {"levitation outside every place", 7, 37, 4, kOpen, kLevitation, {}, 1, -1, false},
        {"levitation at the wall's foot", 7, 29, 4, kFoot, kLevitation, {}, 0, -1, true},
        {"an act on the rocks", 13, 37, 4, kFoot, 0, {}, 1, -1, false},
    };
    Enter();
    Frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one game, so the two flags the table uses are cleared before a row sets
        // its own. A further flag added to a row has to be added here too, or it carries over into
        // the rows after it.
        for (const int32_t flag : {fAtDrainGate, fOutHouse}) {
            State().SetFlag(flag, false);
        }
        for (const auto& [flag, on] : c.flags) {
            State().SetFlag(flag, on);
        }
        // Motions 1, 3 and 5 make the room refuse a levitation with a line, so a walk left over
        // from an earlier row would change the levitation rows.
        game->hero->motion.motion = 0;
        services->interfaceMgr->chosenItem = nullptr;
        // Comes after the flags, so the room is set up with them already in place, and before
        // StandIn and Choose, because the entry puts the hero somewhere itself.
        Reenter();
        ASSERT_EQ(RoomNumber(), 680);
        StandIn(c.region);
        if (c.item != 0) {
            Choose(c.item);
        }
        // A new event for each row, so an entry point filled in by one row cannot be read as the
        // answer of the next.
        KzRoomEvent event;
        EXPECT_EQ(Handle(c.type, c.noun, c.verb, &event), c.result);
        EXPECT_EQ(event.entryPoint, c.entry);
        Frames(1);
        EXPECT_EQ(game->hero->busy != 0, c.scripted) << "a climb, walk or talk holds the hero";
        // Only the rows without a script must be silent; a climb or a talk may speak within its
        // first frame, and that is left open here.
        if (!c.scripted) {
            EXPECT_TRUE(Said().empty());
        }
    }
}

// A second request returns 0 like the first, so the answer alone cannot show the refusal. The
// climb count staying at 1 and the single line spoken at the end do.
TEST_F(KzStage680, TheClimbUpTheWallEndsOnItsTopAndRefusesASecondClimbWhileItRuns) {
    Enter();
    Frames(1);
    trace.Take();
    StandIn(kFoot);
    EXPECT_EQ(Handle(5, 29), 0);
    EXPECT_EQ(Exterior()->Climbing(), 1);
    EXPECT_EQ(Handle(5, 29), 0) << "asked again while it runs";
    EXPECT_EQ(Exterior()->Climbing(), 1);
    // Runs the clock until the hero is released; the count, the line and the landing region are
    // only settled by then.
    ASSERT_TRUE(UntilFree());
    EXPECT_EQ(Exterior()->Climbing(), 0);
    EXPECT_EQ(Said(), (Keys{"680 29 183 14 1"})) << "one climb, one line";
    EXPECT_EQ(game->hero->region, 261) << "set down at entry point 8, on the wall";
}

// Goes down and up again in one visit, so the way out starts from the state the way down really
// leaves.
TEST_F(KzStage680, TheClimbsIntoAndOutOfTheDrainMarkTheGateAndFreeTheHero) {
    Enter();
    Frames(1);
    trace.Take();
    StandIn(kAbove);
    EXPECT_EQ(Handle(5, 45), 0);
    ASSERT_TRUE(UntilFree());
    EXPECT_TRUE(Flag(fAtDrainGate)) << "down at the drain gate";
    // Not kGate but its neighbour 382. No StandIn follows before the climb out, which therefore
    // also shows that this region counts as the gate.
    EXPECT_EQ(game->hero->region, 382) << "set down at entry point 24";
    EXPECT_TRUE(SaidKey("680 30 183 15 1"));

    // Out again: the last pull waits until the hero has risen past the
    // rope's mark (9 x (6 - 4.5) tenths), which the climbing animations of
    // the real data do and the sample's rest poses do not: the test lifts him.
    trace.Take();
    EXPECT_EQ(Handle(5, 30), 0);
    // Lets the climb get under way before the hero is lifted.
    Pass(100);
    // Each poll lifts him by 0.5. The mark is 9 x 1.5 = 13.5 tenths, a rise of 1.35, so if nothing
    // else moves him the third lift (1.5) passes it. The lifting ends with the poll that finds him
    // free.
    ASSERT_TRUE(PassUntil([this] {
        game->hero->position.z += 0.5;
        return game->hero->busy == 0;
    }));
    EXPECT_FALSE(Flag(fAtDrainGate)) << "back up";
    EXPECT_TRUE(SaidKey("680 29 183 14 1"));
    EXPECT_EQ(game->hero->busy, 0);
}

// With fOutHouse set the gate takes the hero straight in; without it the same click opens the
// talk, which has its own test.
TEST_F(KzStage680, TheDrainTakesTheHeroInUnseenAndAnAlarmSpringsTheLeak) {
    for (const bool alarmed : {false, true}) {
        SCOPED_TRACE(alarmed ? "after an alarm" : "unseen");
        TearDown();
        SetUp();
        scenario.flags = {{fAtDrainGate, true}, {fOutHouse, true}, {fSifnosAlarmed, alarmed}};
        Enter();
        Frames(1);
        trace.Take();
        StandIn(kGate);
        EXPECT_EQ(Handle(5, 27), 0);
        // Read before the clock moves on: the leak is decided at the click and not at the end of
        // the way in.
        EXPECT_EQ(Flag(fSprungLeak), alarmed);
        // The change may still be pending or already carried out when the poll looks. Either
        // counts as having left, and the target can be compared only while it is pending.
        ASSERT_TRUE(PassUntil([this] { return PendingRoomChange().has_value() || RoomNumber() != 680; }));
        EXPECT_TRUE(Flag(fOutHouse));
        // The inside of the stronghold uses this flag on arrival: it plays the door's sound and
        // clears the flag.
        EXPECT_TRUE(Flag(fSifnosDoor));
        EXPECT_TRUE(SaidKey("680 39 8 2 1"));
        if (PendingRoomChange().has_value()) {
            EXPECT_EQ(*PendingRoomChange(), (KzRoomTarget{690, 0, 22}));
        }
    }
}

// Covers the three answers to a cast: 0 when it starts or is refused for the hero's motion, and 1
// when one is running or the place has nothing to float to. The running count tells the two zeros
// apart.
TEST_F(KzStage680, ALevitationRunsOnceAndLeavesTheNextOnePossible) {
    Enter();
    Frames(1);
    StandIn(kAbove);
    Choose(kLevitation);
    EXPECT_EQ(Handle(7, 45), 0);
    EXPECT_EQ(Exterior()->Levitating(), 1);
    EXPECT_EQ(Handle(7, 45), 1) << "a second one while it runs is refused";
    // Zero means only that the room has dealt with the click.
    EXPECT_EQ(Handle(5, 45), 0) << "the climb is asked for";
    Frames(1);
    ASSERT_TRUE(UntilFree());
    // Waited for separately from the hero's release, so the float may end a little after he is
    // free.
    EXPECT_TRUE(PassUntil([this] { return Exterior()->Levitating() == 0; }, 5000));
    EXPECT_TRUE(Flag(fAtDrainGate)) << "floated down to the drain gate";
    EXPECT_TRUE(SaidKey("680 39 8 1 1"));

    // Outside every place nothing is made and the next one may start.
    StandIn(kOpen);
    EXPECT_EQ(Handle(7, 37), 1);
    EXPECT_EQ(Exterior()->Levitating(), 0);

    // Moving as motions 1, 3 and 5 have it, no cast.
    for (const int32_t motion : {1, 3, 5}) {
        // The motion is judged before the place: the very same call on the open ground gave 1 just
        // above and now gives 0 with a line. Emptying the trace in each round lets the comparison
        // demand exactly one line per motion.
        trace.Take();
        game->hero->motion.motion = motion;
        EXPECT_EQ(Handle(7, 37), 0);
        Frames(1);
        EXPECT_EQ(Said(), (Keys{"680 39 8 11 1"}));
        EXPECT_EQ(Exterior()->Levitating(), 0);
    }
}

TEST_F(KzStage680, ALevitationFromTheDrainGateRisesAboveTheDrainAndLeavesTheGate) {
    scenario.flags = {{fAtDrainGate, true}};
    Enter();
    Frames(1);
    StandIn(kGate);
    Choose(kLevitation);
    // Noun 37 does nothing on the open ground, yet here it starts the float: where the hero stands
    // decides, not what he casts at.
    EXPECT_EQ(Handle(7, 37), 0);
    EXPECT_EQ(Exterior()->Levitating(), 1);
    EXPECT_EQ(Handle(5, 30), 0) << "the climb out is asked for";
    EXPECT_EQ(Exterior()->Levitating(), 1) << "and refused while it floats";
    // The refused climb must not hold him either, hence the check that he is free as soon as the
    // float is over.
    ASSERT_TRUE(PassUntil([this] { return Exterior()->Levitating() == 0; }, 10000));
    EXPECT_EQ(game->hero->busy, 0);
    KzVector at;
    double heading = 0.0;
    int32_t region = 0;
    // The expected place is read from the room's own data, so a moved entry point does not break
    // the check. Zero is the answer for a point that exists.
    ASSERT_EQ(services->GetEntryPoint(16, &at, &heading, &region), 0);
    EXPECT_EQ(game->hero->region, region) << "set down at entry point 16, above the drain";
    EXPECT_NEAR(game->hero->position.z, at.z, 0.01);
    EXPECT_FALSE(Flag(fAtDrainGate)) << "up from the gate";
    // This is the line a finished climb out of the drain speaks, so its absence shows that the
    // click during the float was dropped and not put off.
    EXPECT_FALSE(SaidKey("680 29 183 14 1")) << "no climb ran";
}

namespace {

// Null until a conversation page with its hook set is among the pages, which makes it fit for
// polling. The hook is required because a page without one is not yet ready to be asked about its
// replies.
KzConversationPage* TalkShown(const std::vector<KzPage*>& pages) {
    for (KzPage* page : pages) {
        if (auto* talk = dynamic_cast<KzConversationPage*>(page); talk != nullptr && talk->hook != nullptr) {
            return talk;
        }
    }
    return nullptr;
}

} // namespace

// The reply that leads in is the one with condition 5, offered only when skills 12 and 13 are both
// there; condition 3 stands in for the rest.
TEST_F(KzStage680, TheDrainTalkOffersTheWayInToASkilledHeroAndTakesItWithoutALine) {
    const struct {
        const char* what;
        int32_t skill12;
        int32_t skill13;
        int32_t offered;
    } cases[] = {
        {"both skills", 5, 5, 1},
        {"no skill 12", 0, 5, 0},
        {"no skill 13", 5, 0, 0},
    };
    scenario.flags = {{fAtDrainGate, true}};
    Enter();
    Frames(1);
    StandIn(kGate);
    EXPECT_EQ(Handle(5, 27), 0);
    ASSERT_TRUE(PassUntil([this] { return TalkShown(Pages()) != nullptr; }, 10000));
    // The drain gate's replies are (27, 4, condition).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The skills change while the talk is open, so the offer has to be worked out at every
        // question and not once when the page appears.
        services->heroStats->value[12] = c.skill12;
        services->heroStats->value[13] = c.skill13;
        EXPECT_EQ(TalkReply(kKzTalkOffer, 27, 4, 5, 0), c.offered);
        EXPECT_EQ(TalkReply(kKzTalkOffer, 27, 4, 3, 0), 1) << "every other reply";
    }
    trace.Take();
    // The harmless reply is chosen first, because choosing the other leaves the room. Both return
    // 1, so the flag and the room change are what tells them apart.
    EXPECT_EQ(TalkReply(kKzTalkChosen, 27, 4, 3, 0), 1);
    EXPECT_FALSE(Flag(fOutHouse)) << "another reply goes nowhere";
    // The last row of the table left skill 13 at 0, and the choice still takes him in: the skills
    // govern the offer only.
    EXPECT_EQ(TalkReply(kKzTalkChosen, 27, 4, 5, 0), 1);
    ASSERT_TRUE(PassUntil([this] { return PendingRoomChange().has_value() || RoomNumber() != 680; }));
    EXPECT_TRUE(Flag(fOutHouse));
    EXPECT_FALSE(SaidKey("680 27 143 0 1")) << "the talk's way in says nothing of its own";
    if (PendingRoomChange().has_value()) {
        EXPECT_EQ(*PendingRoomChange(), (KzRoomTarget{690, 0, 22}));
    }
}

// The filters are called directly, as a guard looking for a target would call them. Asking twice
// for the same hero shows that the bell is not limited to the first time.
TEST_F(KzStage680, ThePatrolsRingTheBellAtEveryTargetTheyTake) {
    EnterWithLivingGuards();
    for (const int32_t k : {0, 1}) {
        SCOPED_TRACE(489 + k);
        KzMonster* guard = Exterior()->Guard(k);
        ASSERT_NE(guard, nullptr);
        ASSERT_NE(guard->targetFilter, nullptr);
        // Emptied for each guard, so the count of two belongs to him alone.
        trace.Take();
        EXPECT_EQ(guard->targetFilter(guard, game->hero), 1) << "the target is taken";
        EXPECT_EQ(guard->targetFilter(guard, game->hero), 1);
        Frames(1);
        const std::vector<int32_t> sounds = Sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 60529), 2) << "a bell each time";
    }
}

// The same Sound object is faded out and later played again, which is why the pointer is compared
// as well as the fades.
TEST_F(KzStage680, AFightFadesTheMusicOutAndItsEndBringsItBack) {
    Enter();
    Frames(1);
    const Sound* music = Exterior()->Music();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(gKzSoundMgr, nullptr);
    const KzSoundMixer& mixer = gKzSoundMgr->Mixer();
    Room()->OnCombatStart();
    // Read before any frame runs, so the fade is seen just as it was ordered.
    KzSoundMixer::Fade fade = mixer.FadeOf(music->ChannelIndex());
    EXPECT_EQ(fade.target, 0.0);
    EXPECT_EQ(fade.frames, KzSoundMixer::FramesOf(2000));
    EXPECT_TRUE(fade.stopAtEnd);
    EXPECT_EQ(Exterior()->Music(), music) << "the room keeps the sound";
    trace.Take();
    Room()->OnCombatEnd(0);
    // The channel is asked for again, since a sound that is started anew need not be on the one it
    // had.
    fade = mixer.FadeOf(music->ChannelIndex());
    EXPECT_EQ(fade.target, 1.0);
    EXPECT_EQ(fade.frames, KzSoundMixer::FramesOf(2000));
    EXPECT_FALSE(fade.stopAtEnd);
    Frames(1);
    // The trace was emptied before the fight's end, so this needs a new start of the music and not
    // merely a louder one.
    EXPECT_TRUE(Played(70188)) << "played again from silence";
}

// Skill 12 is tested first and skill 6 second, each failure with its own line; 1000 is meant to
// pass and 0 to fail. An alarm already raised comes before both, so good skills do not help in the
// last row.
TEST_F(KzStage680, TheBlackjackKnocksAGuardOutOrRaisesTheAlarm) {
    const struct {
        const char* what;
        bool alarmed;
        int32_t stealth;  // skill 12
        int32_t strength; // skill 6
        const char* line;
        bool down;
        bool alarm;
    } cases[] = {
        {"both checks pass", false, 1000, 1000, nullptr, true, false},
        {"the first check fails", false, 0, 1000, "680 40 103 7 1", false, true},
        {"the second check fails", false, 1000, 0, "680 40 103 8 1", false, true},
        {"after an alarm", true, 1000, 1000, "680 40 103 6 1", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = {{fSifnosAlarmed, c.alarmed}};
        EnterWithLivingGuards();
        KzMonster* guard = WorldGuard(2);
        ASSERT_NE(guard, nullptr);
        // In whole numbers 3 / 5 is 0, so a blow reckoned by that share alone would leave him
        // standing; the first row demands that he falls all the same.
        GiveHealth(guard, 3); // fewer than five: a fifth of it is nothing
        services->heroStats->value[12] = c.stealth;
        services->heroStats->value[6] = c.strength;
        Choose(kBlackjack);
        trace.Take();
        KzRoomEvent event;
        event.noun = 45;
        EXPECT_EQ(guard->notifyHook(guard, kKzEventUseItem, &event), 0);
        // The result is left unchecked on purpose. In the three failing rows the flag stays off,
        // so the wait runs its full length and the checks below see the state that lasts.
        PassUntil([this] { return game->hero->busy == 0 && Flag(pfDidBlackJack); }, 4000);
        Frames(1);
        EXPECT_EQ(Health(guard) <= 0, c.down);
        EXPECT_EQ(Flag(pfDidBlackJack), c.down);
        EXPECT_EQ(Flag(fSifnosAlarmed), c.alarm);
        if (c.line != nullptr) {
            EXPECT_EQ(Said(), (Keys{c.line}));
        }
        // True for the two failed checks only: the first row raises no alarm, and in the last it
        // was raised beforehand.
        EXPECT_EQ(Played(60529), c.alarm && !c.alarmed) << "the bell rings at the failed blow";
    }
}

TEST_F(KzStage680, AGuardGoneFromTheWorldIsLeftOutAndCountsAsDown) {
    // Guard 489 is taken out of the world while the hero is away.
    EnterWithLivingGuards();
    KzRoomTarget out{250, 0, 0};
    // Room 680 lets go of its guards on leaving, so the guard can be deleted now without the room
    // holding a pointer to him.
    game->ChangeRoom(&out, 0, 0);
    KzWorldObject* gone = services->FindObject(680, 489);
    ASSERT_NE(gone, nullptr);
    delete gone;
    KzRoomTarget back{680, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 680);
    Frames(1);
    EXPECT_EQ(Exterior()->Guard(0), nullptr);
    for (int32_t k = 1; k < KzStage680Room::kGuards; ++k) {
        ASSERT_NE(Exterior()->Guard(k), nullptr) << k;
        EXPECT_NE(Exterior()->Guard(k)->notifyHook, nullptr) << k;
        // Guard 5 alone is left standing; with guard 0 gone and the rest at zero, he is the one
        // thing that holds back the line.
        GiveHealth(Exterior()->Guard(k), k == 5 ? 100 : 0);
    }
    // One guard still stands: a look at a fallen one says nothing of the rest.
    KzMonster* fallen = Exterior()->Guard(1);
    KzRoomEvent event;
    trace.Take();
    // The answer is 1 both times, so only the spoken line shows whether the room found every guard
    // down.
    EXPECT_EQ(fallen->notifyHook(fallen, 5, &event), 1);
    Frames(1);
    EXPECT_TRUE(Said().empty());
    // Every guard present is down (the missing one counts as down).
    GiveHealth(Exterior()->Guard(5), 0);
    EXPECT_EQ(fallen->notifyHook(fallen, 5, &event), 1);
    Frames(1);
    EXPECT_EQ(Said(), (Keys{"680 41 4 0 1"}));
}

TEST_F(KzStage680, ASaveAndLoadMidRoomAndAnyBlockKeepTheRoomWhole) {
    EnterWithLivingGuards();
    ASSERT_NE(WorldGuard(0), nullptr);
    EXPECT_NE(WorldGuard(0)->notifyHook, nullptr);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 680);
    Frames(1);
    EXPECT_EQ(services->currentView, 0);
    for (int32_t k = 0; k < KzStage680Room::kGuards; ++k) {
        // Guards are fetched anew after the load, since a pointer taken before it may belong to
        // the world that was replaced.
        ASSERT_NE(Exterior()->Guard(k), nullptr) << k;
        EXPECT_NE(Exterior()->Guard(k)->notifyHook, nullptr) << "the loaded guards are the room's again";
    }
    // The 100 came from the bench and not from the data, whose guards start at 0, so it can only
    // have come through the saved game.
    EXPECT_EQ(Health(WorldGuard(0)), 100) << "the guard's state is saved with the world";
    EXPECT_EQ(RoomState().size(), 4u);

    // The block is never read: any bytes give the same room.
    TearDown();
    SetUp();
    scenario.previousRoom = 900;
    scenario.state = std::vector<uint8_t>{0xff, 0xff, 0xff, 0x7f};
    // Enters by way of the saved block instead of a new entry, with four bytes as in the block
    // checked above.
    Restore();
    ASSERT_EQ(RoomNumber(), 680);
    Frames(1);
    EXPECT_NE(Exterior()->Guard(0), nullptr);
}

// The guard outlives the visit, so the pointer is kept across both room changes. Hooks left on him
// would go on calling into a room the hero is no longer in.
TEST_F(KzStage680, LeavingLetsGoOfTheGuardsAndTheHeroAndAReturnHooksThemAgain) {
    EnterWithLivingGuards();
    KzMonster* guard = WorldGuard(0);
    ASSERT_NE(guard, nullptr);
    EXPECT_NE(guard->notifyHook, nullptr);
    EXPECT_NE(game->hero->notifyHook, nullptr);
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    ASSERT_EQ(RoomNumber(), 250);
    EXPECT_EQ(guard->notifyHook, nullptr);
    EXPECT_EQ(guard->deathCallback, nullptr);
    EXPECT_EQ(guard->targetFilter, nullptr);
    KzRoomTarget back{680, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 680);
    Frames(1);
    EXPECT_NE(guard->notifyHook, nullptr);
}

// The inside has the number of the outside plus ten, night to night and day to day: 680 leads to
// 690 and 681 to 691.
TEST_F(KzStage680, TheDoorTriggerLeadsIntoTheStronghold) {
    for (const int32_t room : {680, 681}) {
        SCOPED_TRACE(room);
        TearDown();
        SetUp();
        scenario.room = {room, 0, 0};
        Enter();
        Frames(1);
        Room()->OnObjectEvent(game->hero, 69);
        // No frame runs after the trigger, so the change is seen while still pending.
        ASSERT_TRUE(PendingRoomChange().has_value());
        EXPECT_EQ(*PendingRoomChange(), (KzRoomTarget{room + 10, 0, 0}));
    }
}

TEST_F(KzStage680, Tvx5ClickingTheRocksSaysTheirLine) {
    scenario.previousRoom = 900;
    Enter();
    Frames(2);
    // The point found below is a screen position of this view; in another view the same pixel may
    // belong to something else.
    ASSERT_EQ(services->currentView, 1);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(37, x, y));
    // A guard keeps watch before the middle of the rocks: the click goes to
    // their left part.
    int32_t left = x;
    while (SpotAt(left - 1, y) == 37) {
        --left;
    }
    // A quarter of the way from the left edge to the point found: with the edge at 120 and x at
    // 200 the click goes to 140.
    x = left + (x - left) / 4;
    ASSERT_EQ(SpotAt(x, y), 37);
    // The tool is given the same previous room, so it opens on the same view and the point found
    // here still fits.
    EXPECT_TRUE(Tvx5ClickSays(680, x, y, 30, "say 680 37 4 0 1", {"--previous-room", "900"}));
}

// Region -1 marks the stretch off the map between rise and landing, and the height is measured
// only there.
TEST_F(KzStage680, ALevitationFromTheWallsFootFloatsStraightOverAtItsHeight) {
    Enter();
    Frames(1);
    StandIn(kFoot);
    Choose(kLevitation);
    EXPECT_EQ(Handle(7, 29), 0);
    KzVector top;
    // Entry point 8 is also where the climb up this wall sets the hero down.
    ASSERT_TRUE(KzEntryPosition(services, 8, top));
    // Risen to the top's height, off the map, then across: the float neither
    // drops to the floors below nor follows the map's way round.
    ASSERT_TRUE(PassUntil([this] { return game->hero->region == -1; }, 20000));
    double lowest = game->hero->position.z;
    // Keeps the least height of the crossing until the float is over; the landing is left out
    // because the hero then has a region again.
    ASSERT_TRUE(PassUntil(
        [&] {
            if (game->hero->region == -1) {
                lowest = std::min(lowest, game->hero->position.z);
            }
            return Exterior()->Levitating() == 0;
        },
        20000, 20));
    // As the least height must equal the top's, a single dip on the way fails, and so would a
    // crossing made entirely higher up.
    EXPECT_NEAR(lowest, top.z, 1e-9);
    EXPECT_EQ(game->hero->region, kWall) << "set down on the wall";
    EXPECT_EQ(game->hero->busy, 0);
}
