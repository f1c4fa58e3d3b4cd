// The five hut modules (581, 591, 601, 611, 621) on the room bench, one
// design with the islands as rows: the guards, the ambience and the chest a
// hut chooses on entry, the HandleEvent table, the entry script, leaving
// through the door, the inner doors, the chest opened and shut with the
// island's token in it (from the new game's holders), guards falling and
// their bodies, a save and load in the middle of a hut and leaving and
// coming back.
#include "tests/scenes/islands/KzIslandBench.h"

#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzInventoryPage.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzCombatant.h"
#include "game/world/KzHero.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/islands/common/KzIslandInteriorRoom.h"

namespace {

constexpr int32_t kSpellCode = 143;
constexpr int32_t kStanding = 5; // the statistic the experience of a deed trains

// The tests below run once for each row of KzIslandCases(), so room numbers, flags, door ids and
// counters come from Island(). Where one island differs, the test picks the value by the
// exterior's number.
class KzIslandHut : public KzIslandBench, public ::testing::WithParamInterface<KzIslandCase> {
protected:
    const KzIslandCase& Island() const { return GetParam(); }
    // The cast is unchecked and holds only while the hero is in a hut. After the door script has
    // changed to the exterior, Room() is another type and this must not be used.
    KzIslandInteriorRoom* Hut() const { return static_cast<KzIslandInteriorRoom*>(Room()); }
    // A hut that is not the chest hut and has a door to the exterior: the
    // last door's.
    int32_t PlainHut() const { return Island().doors.back().hutRoom; }
    // Index of the last door, counted from 0, and of its hut's guard counter. With four doors it
    // is 3: the outside door is then firstDoorId + 3 and the exterior's entry point 4.
    int32_t PlainCounter() const { return static_cast<int32_t>(Island().doors.size()) - 1; }
    // The noun of the exit door seen from inside. Outside the 590 island it is the counter's index
    // plus one, so index 3 gives noun 4.
    int32_t PlainNoun() const { return Island().exterior == 590 ? 7 : PlainCounter() + 1; }
    // Fills in the exterior as the previous room only when the scenario names none. The value then
    // stays in the scenario, so a test that enters several times resets it first. The prepare step
    // is where tests set the guard counter, from which the entry picks its guards.
    void EnterHut(int32_t room, const std::function<void(GameStateBlock&)>& prepare = {}, int32_t entry = 0) {
        scenario.room = {room, 0, entry};
        if (scenario.previousRoom < 0) {
            scenario.previousRoom = Island().exterior;
        }
        EnterWith(prepare);
        // A failed ASSERT in a helper ends the helper, not the test that called it.
        ASSERT_EQ(RoomNumber(), room);
    }
    // Looks at four ids in a row. A guard who is gone shortens the list, so an index matches an id
    // offset only while all four are there.
    std::vector<KzCharacter*> Guards() const { return CharactersIn(Island().firstHutGuardId, 4); }
    int32_t& Counter(int32_t k) const { return HutCounters(Island())[static_cast<size_t>(k)]; }
    // Null while no inventory page is open, which is what OpenChest waits on.
    KzInventoryPage* ChestPage() const {
        for (KzPage* page : Pages()) {
            if (page->PageType() == kKzPageInventory) {
                return static_cast<KzInventoryPage*>(page);
            }
        }
        return nullptr;
    }
    // Acts on the chest and steps until its page is open.
    KzInventoryPage* OpenChest() {
        // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT. On a
        // timeout the result is null, so callers check the page before using it.
        EXPECT_EQ(Notify(Hut()->Chest(), kKzEventAct), 0);
        EXPECT_TRUE(FramesUntil([this] { return ChestPage() != nullptr; }));
        return ChestPage();
    }
};

// GoogleTest builds the test's name from this, so it must be unique and hold only letters, digits
// or underscores.
std::string iName(const ::testing::TestParamInfo<KzIslandCase>& info) {
    return info.param.name;
}

} // namespace

TEST_P(KzIslandHut, EntryChoosesGuardsAmbienceAndTheChest) {
    struct Row {
        const char* what;
        bool begun, freed;
        bool chestHut;
        int32_t counter;
        size_t guards;
        int32_t ambience;
        bool chest;
    };
    // The flags outweigh the counter: before the rite and after the freeing, a counter of 4 still
    // gives no guards. The chest needs the rite but not the guards, and it stays once the island
    // is freed.
    const std::vector<Row> rows = {
        {"before the rite", false, false, false, 4, 0, 0, false},
        {"occupied", true, false, false, 4, 4, 15, false},
        {"two left", true, false, false, 2, 2, 15, false},
        {"none left", true, false, false, 0, 0, 8, false},
        {"the chest hut, guarded", true, false, true, 3, 3, 18, true},
        {"the chest hut, empty", true, false, true, 0, 0, 8, true},
        {"the chest hut, freed", true, true, true, 4, 0, 0, true},
        {"the chest hut before the rite", false, false, true, 4, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears the previous room and flags left by the row before.
        scenario = {};
        scenario.flags = {{kRiteBegun, row.begun}, {Island().freeFlag, row.freed}};
        const int32_t room = row.chestHut ? Island().chestRoom : PlainHut();
        const int32_t k = row.chestHut ? Island().chestCounter : PlainCounter();
        EnterHut(room, [&](GameStateBlock&) { Counter(k) = row.counter; });
        Frames(100); // past the stinger
        const std::vector<KzCharacter*> guards = Guards();
        EXPECT_EQ(guards.size(), row.guards);
        for (KzCharacter* guard : guards) {
            EXPECT_EQ(guard->combatMode, 5);
            EXPECT_EQ(guard->GetMessageNoun(), 6);
            EXPECT_NE(guard->deathCallback, nullptr);
            // Guards of a plain hut are not held to this value. The cast relies on hut guards
            // being combatants.
            if (row.chestHut) {
                EXPECT_EQ(static_cast<KzCombatant*>(guard)->combatValues[4], 500) << "the chest's guards";
            }
        }
        EXPECT_EQ(Ambience(), row.ambience);
        // ASSERT, because the next lines use the chest's pointer when the row expects one.
        ASSERT_EQ(Hut()->Chest() != nullptr, row.chest);
        if (row.chest) {
            EXPECT_DOUBLE_EQ(Hut()->Chest()->scale, 0.4);
            EXPECT_EQ(Hut()->Chest()->GetMessageNoun(), 4);
        }
        const std::vector<int32_t> sounds = Sounds();
        // The sound must go with ambience 18 and be absent otherwise; in this table that is the
        // guarded chest hut alone.
        const bool stinger = std::find(sounds.begin(), sounds.end(), 70183) != sounds.end();
        EXPECT_EQ(stinger, row.ambience == 18);
        EXPECT_DOUBLE_EQ(State().reachDistance, 20.0);
    }
}

TEST_P(KzIslandHut, HandleEventAnswersTheDoorsTheQuietThingAndTheSpell) {
    Occupy();
    EnterHut(PlainHut());
    KzRoomEvent query;
    // The query returns 1 even for a door that answers the act itself with 0 further down. What it
    // has to tell is in turnAround.
    EXPECT_EQ(Handle(KzQueryOf(kKzEventAct), PlainNoun(), 4, &query), 1);
    EXPECT_EQ(query.turnAround, 1);
    // The same query object is passed again, so a 0 here shows the field was written and not left
    // at the door's 1.
    EXPECT_EQ(Handle(KzQueryOf(kKzEventAct), 20, 4, &query), 1);
    EXPECT_EQ(query.turnAround, 0) << "the pots are in no room table";
    EXPECT_EQ(Handle(kKzEventAct, 20, 4), 1);
    // A noun of 0 marks an island that has no such thing.
    if (Island().quietHutNoun != 0) {
        EXPECT_EQ(Handle(kKzEventAct, Island().quietHutNoun, 4), 0) << "it does nothing";
    }
    EXPECT_EQ(Handle(kKzEventCastSpell, 0, kSpellCode), 0);
    EXPECT_EQ(Said().back(), "640 1 8 16 1");
    EXPECT_EQ(Handle(kKzEventCastSpell, 0, 144), 1);
    // Comes last because it starts the door script, which leads out of the hut.
    EXPECT_EQ(Handle(kKzEventAct, PlainNoun(), 4), 0);
    EXPECT_TRUE(Hut()->DoorScriptRunning());
    // The outside door is looked up in the exterior while the hero is still in the hut: both sides
    // are set moving at once.
    Kz2DObject* outside = Door(Island().exterior, Island().firstDoorId + PlainCounter());
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->targetFrame, -1) << "the exterior's door opens";
}

TEST_P(KzIslandHut, ComingInClosesTheDoorBehindTheHeroAndLeavingChangesRoom) {
    EnterHut(PlainHut());
    // The door sounds half a second earlier in the huts of 580. The three sounds joined by bars
    // are alternatives, and -1 stands for a step without a fixed time.
    const int32_t delay = Island().exterior == 580 ? 500 : 1000;
    EXPECT_TRUE(KzFollowsTimeline(
        Record(2000, {"code ", "sound 603", "sound 606"}, 0),
        {{0, "code 113"}, {delay, "sound 60357|sound 60604|sound 60358"}, {-1, "code 114"}}));
    EXPECT_EQ(HeroBusy(), 0);
    const size_t mark = Mark();
    Act(PlainNoun());
    // In both cases 600 ms more than the delay on entry: 500 gives 1100 and 1000 gives 1600.
    const int32_t change = Island().exterior == 580 ? 1100 : 1600;
    EXPECT_TRUE(KzFollowsTimeline(Record(2400, {"code ", "sound 60603", "sound 60584", "room "}, mark),
                                  {{0, "code 113"},
                                   {800, "sound 60603|sound 60584"},
                                   {change, "room " + std::to_string(Island().exterior)}}));
    KzVector at;
    double heading = 0.0;
    int32_t region = 0;
    // The services now answer for the exterior, whose entry points count from 1 while the hut
    // counters count from 0.
    ASSERT_EQ(services->GetEntryPoint(PlainCounter() + 1, &at, &heading, &region), 0);
    EXPECT_NEAR(game->hero->position.x, at.x, 0.01) << "at the hut's door";
}

TEST_P(KzIslandHut, TheChestOpensOnItsFanfareOnceAndTheTokenFreesTheIsland) {
    Occupy();
    // A counter of 0 leaves the chest without guards, so the test deals with the chest alone.
    EnterHut(Island().chestRoom, [&](GameStateBlock&) { Counter(Island().chestCounter) = 0; });
    ASSERT_NE(Hut()->Chest(), nullptr);
    // Looking at it.
    EXPECT_EQ(Notify(Hut()->Chest(), kKzEventLook, 1), 0);
    EXPECT_EQ(Said().back(), "640 4 1 0 1");
    // Refused while the hero's motion is 1, 3 or 5.
    game->hero->motion.motion = 5;
    // The refusal still returns 0, as an answered event does. The line said and the flag still
    // unset tell it from an opening.
    EXPECT_EQ(Notify(Hut()->Chest(), kKzEventAct), 0);
    EXPECT_EQ(Said().back(), "640 4 4 4 1");
    EXPECT_FALSE(Flag(Island().chestOpenedFlag));
    // Without this reset OpenChest would be refused too and would time out.
    game->hero->motion.motion = 0;

    // The first opening: the fanfare, the flag, the page of the holder that
    // a new game filled with the island's token.
    const size_t mark = Mark();
    KzInventoryPage* page = OpenChest();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Flag(Island().chestOpenedFlag));
    EXPECT_EQ(page->owner, Island().chestHolder);
    // The token must still lie in the chest here, or taking everything later would prove nothing.
    ASSERT_NE(gKzInventoryMgr->Find(Island().token, Island().chestHolder), nullptr);
    EXPECT_TRUE(
        KzFollowsTimeline(Record(0, {"sound 70", "code "}, mark), {{-1, "sound 70184"}, {-1, "code 110"}}));
    // Closed without the token: nothing earned.
    page->OnCommand(page->doneButton);
    Frames(20);
    EXPECT_FALSE(Flag(Island().tokenFlags.front()));

    // Again: no fanfare; the token taken frees the island once.
    const size_t again = Mark();
    page = OpenChest();
    ASSERT_NE(page, nullptr);
    // Read just before the token is taken, so that a rise can come only from the steps after it.
    const int32_t standing = services->heroStats->GetValue(kStanding);
    page->OnCommand(page->takeAllButton);
    Frames(20);
    // An island may have more than one flag for its token, and all of them must be set.
    for (const int32_t flag : Island().tokenFlags) {
        EXPECT_TRUE(Flag(flag)) << flag;
    }
    EXPECT_GT(services->heroStats->GetValue(kStanding), standing) << "the experience of freeing the island";
    const std::vector<std::string> said = Said();
    EXPECT_NE(std::find(said.begin(), said.end(), "640 1 8 15 1"), said.end());
    const std::vector<KzTimedLine> later = Record(0, {"sound 70184"}, again);
    EXPECT_TRUE(later.empty()) << "the fanfare plays the first time only";
    // The third opening finds the island already freed, so closing the page must not say the line
    // of the deed again.
    const size_t third = Mark();
    page = OpenChest();
    ASSERT_NE(page, nullptr);
    page->OnCommand(page->doneButton);
    Frames(20);
    EXPECT_TRUE(Record(0, {"say 640 1 8 15"}, third).empty()) << "earned once";
    EXPECT_TRUE(FramesUntil([this] { return HeroBusy() == 0; })) << "the chest shut, the hero free";
}

TEST_P(KzIslandHut, TheSpellOfCode143OpensTheChestWithoutTheWalk) {
    Occupy();
    EnterHut(Island().chestRoom, [&](GameStateBlock&) { Counter(Island().chestCounter) = 0; });
    ASSERT_NE(Hut()->Chest(), nullptr);
    // The chest acts on the query form of the cast: it returns 0 and the page opens with no plain
    // cast after it. The next code, 144, is handed back as 1.
    EXPECT_EQ(Notify(Hut()->Chest(), KzQueryOf(kKzEventCastSpell), kSpellCode), 0);
    EXPECT_TRUE(FramesUntil([this] { return ChestPage() != nullptr; }));
    EXPECT_EQ(Notify(Hut()->Chest(), kKzEventCastSpell, kSpellCode + 1), 1);
}

TEST_P(KzIslandHut, FallenGuardsLowerTheCounterAndCannotBeSearchedWhileOthersAreLeft) {
    Occupy();
    EnterHut(PlainHut());
    std::vector<KzCharacter*> guards = Guards();
    ASSERT_EQ(guards.size(), 4u);
    // No fight runs here, so the test marks the guard dead and calls the callback by hand. The
    // counter goes from 4 to 3 and the guard's noun from 6 to 2.
    guards[0]->dead = 1;
    EXPECT_EQ(guards[0]->deathCallback(guards[0]), 1);
    EXPECT_EQ(Counter(PlainCounter()), 3);
    EXPECT_EQ(guards[0]->GetMessageNoun(), 2);
    // With three guards left the room answers itself and returns 0. Once the counter is 0 the same
    // act returns 1, leaving the body to the usual search.
    EXPECT_EQ(Notify(guards[0], kKzEventAct), 0);
    EXPECT_EQ(Said().back(), "640 2 4 4 1");
    for (size_t i = 1; i < 4; ++i) {
        guards[i]->dead = 1;
        guards[i]->deathCallback(guards[i]);
    }
    EXPECT_EQ(Counter(PlainCounter()), 0);
    // A second call for the same guard would take a counter without a lower limit to -1.
    guards[0]->deathCallback(guards[0]);
    EXPECT_EQ(Counter(PlainCounter()), 0) << "never below 0";
    EXPECT_EQ(Notify(guards[0], kKzEventAct), 1) << "the last one fell: the body may be searched";
}

TEST_P(KzIslandHut, ASaveInTheMiddleOfAHutFindsItsGuardsAndPlaysNoEntryScript) {
    Occupy();
    EnterHut(PlainHut());
    Frames(100);
    std::vector<KzCharacter*> guards = Guards();
    ASSERT_EQ(guards.size(), 4u);
    guards[1]->dead = 1;
    guards[1]->deathCallback(guards[1]);
    // Set by hand, since calling the callback alone runs no fall. Room 600 gives a knocked-out
    // watchman the same motion.
    guards[1]->motion.motion = 0x8000;
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), PlainHut());
    EXPECT_EQ(Counter(PlainCounter()), 3);
    // Fetched anew: pointers from before the load must not be used. The list has four entries
    // while the counter says 3, because the body is still an object of the room.
    guards = Guards();
    ASSERT_EQ(guards.size(), 4u) << "found again, the fallen one with them";
    for (KzCharacter* guard : guards) {
        EXPECT_EQ(guard->GetMessageNoun(), guard->IsAlive() ? 6 : 2);
        // Checked on the body as well, since it too has to answer a search after the load.
        EXPECT_NE(guard->notifyHook, nullptr);
    }
    EXPECT_TRUE(Record(1500, {"code "}, Mark()).empty()) << "no entry script";
    EXPECT_EQ(HeroBusy(), 0);
}

TEST_P(KzIslandHut, LeavingAndComingBackFindsTheFallenGuardGone) {
    Occupy();
    EnterHut(PlainHut());
    Frames(100);
    std::vector<KzCharacter*> guards = Guards();
    ASSERT_EQ(guards.size(), 4u);
    // The guard with the highest id falls, so the three the counter brings back are the first
    // three ids.
    guards[3]->dead = 1;
    guards[3]->deathCallback(guards[3]);
    Act(PlainNoun());
    ASSERT_TRUE(FramesUntilRoom(Island().exterior));
    // The body goes with the room when the hero leaves, unlike in the save above, where it is
    // kept.
    EXPECT_EQ(gKzWorldMgr->FindObject(PlainHut(), Island().firstHutGuardId + 3), nullptr);
    Frames(100);
    // The same door as PlainNoun(), now by the noun it has outside.
    Act(Island().doors.back().noun);
    ASSERT_TRUE(FramesUntilRoom(PlainHut()));
    EXPECT_EQ(Guards().size(), 3u) << "the counter fell for good";
}

INSTANTIATE_TEST_SUITE_P(Islands, KzIslandHut, ::testing::ValuesIn(KzIslandCases()), iName);

// The joined huts: Naxos 601 and 602, Paros 592 and the chest hut 593.
class KzJoinedHuts : public KzIslandBench {};

TEST_F(KzJoinedHuts, NaxosInnerDoorLeadsBetweenItsFirstTwoHutsAndShutsBehind) {
    scenario.room = {601, 0, 0};
    scenario.previousRoom = 600;
    EnterWith({});
    Frames(100);
    const size_t mark = Mark();
    EXPECT_EQ(Handle(kKzEventAct, 10, 4), 0);
    // The door on the far side is already opening while the hero is still in 601.
    Kz2DObject* far = Door(602, 384);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->targetFrame, -1);
    ASSERT_TRUE(FramesUntilRoom(602));
    EXPECT_TRUE(KzFollowsTimeline(Record(0, {"code ", "room "}, mark), {{0, "code 113"}, {-1, "room 602"}}));
    KzVector at;
    double heading = 0.0;
    int32_t region = 0;
    ASSERT_EQ(services->GetEntryPoint(5, &at, &heading, &region), 0);
    EXPECT_NEAR(game->hero->position.x, at.x, 0.01);
    // The same doorway is noun 10 in 601 and noun 11 in 602.
    EXPECT_EQ(Handle(kKzEventAct, 11, 4), 0);
    EXPECT_TRUE(FramesUntilRoom(601));

    // Coming in from 602: 601's inner door shuts behind the hero, 602's too.
    Frames(100);
    const size_t entry = Mark();
    ChangeTo(602, 0, 5);
    EXPECT_TRUE(KzFollowsTimeline(
        Record(2000, {"code ", "sound 603", "sound 606"}, entry),
        {{0, "code 113"}, {1000, "sound 60357|sound 60604|sound 60358"}, {-1, "code 114"}}));
    // One door is checked by the frame it is heading for, the other by the frame it has reached; 0
    // is shut in both.
    EXPECT_EQ(Door(601, 383)->targetFrame, 0);
    EXPECT_EQ(Door(602, 384)->frame, 0);
    EXPECT_EQ(HeroBusy(), 0);
}

TEST_F(KzJoinedHuts, ParosChestHutIsReachedThroughItsInnerDoor) {
    // With the chest hut emptied the inner door simply opens.
    scenario.room = {592, 0, 0};
    scenario.previousRoom = 590;
    Occupy();
    // Index 6 is the chest hut's guard counter; at 0 the inner door opens without a page coming up
    // first.
    EnterWith([this](GameStateBlock&) { State().island590[6] = 0; });
    EXPECT_EQ(Handle(kKzEventAct, 31, 4), 0);
    EXPECT_TRUE(Pages().empty()) << "no talk";
    ASSERT_TRUE(FramesUntilRoom(593));
    EXPECT_NE(static_cast<KzIslandInteriorRoom*>(Room())->Chest(), nullptr);
    // Back through it into 592 at entry point 5.
    Frames(100);
    EXPECT_EQ(Handle(kKzEventAct, 3, 4), 0);
    ASSERT_TRUE(FramesUntilRoom(592));
    KzVector at;
    double heading = 0.0;
    int32_t region = 0;
    ASSERT_EQ(services->GetEntryPoint(5, &at, &heading, &region), 0);
    EXPECT_NEAR(game->hero->position.x, at.x, 0.01);

    // Either way the inner door shuts behind the hero with its own sound.
    for (const int32_t room : {593, 592}) {
        SCOPED_TRACE(room);
        Frames(100);
        const size_t entry = Mark();
        // Entry point 5 puts the hero at the inner door of 592, while 593 takes 0. The sound comes
        // at once, not after the delay of the outer doors.
        ChangeTo(room, 0, room == 593 ? 0 : 5);
        EXPECT_TRUE(KzFollowsTimeline(Record(2000, {"code ", "sound 60331"}, entry),
                                      {{0, "code 113"}, {0, "sound 60331"}, {-1, "code 114"}}));
        EXPECT_EQ(HeroBusy(), 0);
    }
}
