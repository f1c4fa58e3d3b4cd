// The five island exteriors (rooms 580, 590, 600, 610, 620) on the room
// bench, one design with the islands as rows: what each scenario of entry
// chooses, the HandleEvent table, the door scripts, a reinforcement coming
// out and the stinger stepped on the manual clock, the counters handed back
// when the room goes, a save and load in the middle of the room, leaving
// into a hut and coming back, and the counters and doors of a saved game or
// a world that do not fit.
#include "tests/scenes/islands/KzIslandBench.h"

#include "game/frame/KzFile.h"
#include "game/ui/KzPage.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/islands/common/KzIslandExteriorRoom.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>

namespace {

// The previous room that makes an entry count as arriving from the map. Such an entry writes the
// autosave, while an entry with a hut as previous room does not.
constexpr int32_t kOverland = 900;
constexpr int32_t kSpellCode = 143;

// Every TEST_P below runs once per island, with the island's row as its parameter. The scenario
// must be filled in before entering, because the room picks its state on entry. Changes made
// afterwards go to the live game through the bench's accessors.
class KzIslandExterior : public KzIslandBench, public ::testing::WithParamInterface<KzIslandCase> {
protected:
    const KzIslandCase& Island() const { return GetParam(); }
    // The cast is unchecked, so this may be called only while the exterior is the room shown, not
    // after a change into a hut.
    KzIslandExteriorRoom* Exterior() const { return static_cast<KzIslandExteriorRoom*>(Room()); }
    // Overwrites the scenario's room with view 0 and entry point 0 but keeps its flags, time and
    // previous room. A test that needs a certain entry point has to set scenario.room itself and
    // call EnterWith.
    void EnterExterior(const std::function<void(GameStateBlock&)>& prepare = {}) {
        scenario.room = {Island().exterior, 0, 0};
        EnterWith(prepare);
        // A failed ASSERT leaves only this helper. The calling test is marked as failed but goes
        // on running.
        ASSERT_EQ(RoomNumber(), Island().exterior);
    }
    // The ten ids from firstGuardId up. Fallen guards whose objects still exist are counted too.
    std::vector<KzCharacter*> Guards() const { return CharactersIn(Island().firstGuardId, 10); }
    // A guard falls (the end of his dying command) and lies there.
    void Fell(KzCharacter* guard) const {
        ASSERT_NE(guard, nullptr);
        // The flag is set by hand because no dying command is run here. The room's callback then
        // does the bookkeeping: it lowers the roaming counter and adds a body to DeadGuards.
        guard->dead = 1;
        ASSERT_NE(guard->deathCallback, nullptr);
        EXPECT_EQ(guard->deathCallback(guard), 1) << "the death proceeds";
    }
    bool Naxos() const { return Island().exterior == 600; }
};

// googletest puts this name into the test's full name, so each island's name must be unique and
// made of letters, digits and underscores only.
std::string iName(const ::testing::TestParamInfo<KzIslandCase>& info) {
    return info.param.name;
}

} // namespace

// Entry: peaceful or occupied by the flags, the guards by the roaming
// counter, the ambience, the day or night loop and the autosave.
TEST_P(KzIslandExterior, EntryChoosesTheIslandsStateFromTheScenario) {
    // One scenario of entry and what it must lead to. The guards expected are the roaming counter
    // brought into 0 to 10, so 14 gives 10 and -3 gives none, and they are there only when the
    // rite is begun, not done, and the island not freed.
    struct Row {
        const char* what;
        bool begun, done, freed;
        double time;
        int32_t previous;
        int32_t roaming;
        size_t guards;
        int32_t ambience; // -1: left as it was
    };
    // With guards about, only Tinos sets ambience 8 on arrival from the map. The other islands
    // leave the ambience alone, and so does an entry from a hut.
    const bool tinos = Island().exterior == 580;
    const std::vector<Row> rows = {
        {"before the rite", false, false, false, kNoon, kOverland, 10, 0, 0},
        {"after the rite", true, true, false, kNoon, kOverland, 10, 0, 0},
        {"freed", true, false, true, kNoon, kOverland, 10, 0, 0},
        {"occupied from the map", true, false, false, kNoon, kOverland, 10, 10, tinos ? 8 : -1},
        {"occupied from a hut", true, false, false, kNoon, Island().doors[0].hutRoom, 10, 10, -1},
        {"a few guards left", true, false, false, kNoon, kOverland, 3, 3, tinos ? 8 : -1},
        {"more than ten", true, false, false, kNoon, kOverland, 14, 10, tinos ? 8 : -1},
        {"none left", true, false, false, kNoon, Island().doors[0].hutRoom, 0, 0, 8},
        {"fewer than none", true, false, false, kNoon, kOverland, -3, 0, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts each row from an empty scenario, so that nothing set for the row before carries
        // over.
        scenario = {};
        scenario.flags = {{kRiteBegun, row.begun}, {kRiteDone, row.done}, {Island().freeFlag, row.freed}};
        scenario.timeOfDay = row.time;
        scenario.previousRoom = row.previous;
        // Runs on the new game's state before the room is entered. Setting the counter later would
        // not change how many guards the entry makes.
        EnterExterior([&](GameStateBlock&) {
            Roaming(Island()) = row.roaming;
            // No row expects 99 as a real value, so finding it afterwards proves that the entry
            // did not write the ambience.
            services->ambienceKind = 99; // what "left as it was" finds
        });
        EXPECT_EQ(Guards().size(), row.guards);
        for (KzCharacter* guard : Guards()) {
            EXPECT_EQ(guard->combatMode, 4) << "engaged";
            EXPECT_NE(guard->notifyHook, nullptr);
            EXPECT_NE(guard->deathCallback, nullptr);
            EXPECT_EQ(guard->name, "Island guard");
        }
        EXPECT_EQ(Ambience(), row.ambience < 0 ? 99 : row.ambience);
        EXPECT_DOUBLE_EQ(State().reachDistance, 20.0);
        EXPECT_EQ(services->combat->noBattleMusic, 1);
        EXPECT_EQ(services->roomMessageCount, Island().exterior == 590 ? 7 : 9);
    }
}

TEST_P(KzIslandExterior, TheNightPlaysItsLoopAndTheDayItsRandomSounds) {
    scenario.timeOfDay = kMidnight;
    EnterExterior();
    EXPECT_EQ(Exterior()->DayCountdown(), 0);
    std::vector<int32_t> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 60403), sounds.end()) << "the night loop";
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 60395), sounds.end()) << "the shore loop";

    scenario.timeOfDay = kNoon;
    EnterExterior();
    sounds = Sounds();
    EXPECT_EQ(std::find(sounds.begin(), sounds.end(), 60403), sounds.end());
    // The countdown is drawn at random on entry, so the test reads it and checks only how far it
    // falls.
    const int32_t drawn = Exterior()->DayCountdown();
    Frames(10);
    if (!Island().daySounds) {
        EXPECT_EQ(Exterior()->DayCountdown(), drawn) << "Tinos has no day sounds";
    } else if (drawn > 200) {
        // Each frame takes 20 off, so ten frames take 200: a draw of 1000 stands at 800. A draw of
        // 200 or less would run out within these frames, and no exact value is expected then.
        EXPECT_EQ(Exterior()->DayCountdown(), drawn - 200);
    }
}

TEST_P(KzIslandExterior, ArrivingFromTheMapSavesTheGameAndALoadDoesNot) {
    const auto autosaved = [] {
        // Open answers 0 when it succeeds, so this is true exactly when the autosave can be
        // opened.
        KzFile file;
        return file.Open("DATA\\Autosave.KZ5", 0, 0) == 0;
    };
    // Looks through the whole user directory and compares names in lower case, since the file may
    // be stored there with other capitals. It returns right after the removal, without advancing
    // the iterator again.
    const auto forget = [this] {
        for (const auto& e : std::filesystem::recursive_directory_iterator(host.dir / "user")) {
            std::string name = e.path().filename().string();
            std::transform(name.begin(), name.end(), name.begin(), ::tolower);
            if (name == "autosave.kz5") {
                std::filesystem::remove(e.path());
                return;
            }
        }
    };
    // The entry from the hut comes first, while no autosave exists yet. After the entry from the
    // map, a file would be found whatever the hut entry did.
    scenario.previousRoom = Island().doors[0].hutRoom;
    EnterExterior();
    EXPECT_FALSE(autosaved());
    scenario.previousRoom = kOverland;
    EnterExterior();
    EXPECT_TRUE(autosaved());
    forget();
    // The old file must really be gone, or the last check would find it and blame the load.
    ASSERT_FALSE(autosaved());
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), Island().exterior);
    EXPECT_FALSE(autosaved()) << "a restored game makes no autosave";
}

// HandleEvent: the doors, the walk, the boats, the spell of code 143 and
// everything else left to the engine.
TEST_P(KzIslandExterior, HandleEventAnswersTheDoorsTheWalkTheBoatsAndTheSpell) {
    Occupy();
    EnterExterior();
    for (size_t k = 0; k < Island().doors.size(); ++k) {
        SCOPED_TRACE(k);
        const KzIslandDoorCase& door = Island().doors[k];
        KzRoomEvent query;
        // A query only asks whether the act may go ahead. Answer 1 lets it, and turnAround is
        // filled in on the event passed out.
        EXPECT_EQ(Handle(KzQueryOf(kKzEventAct), door.noun, 4, &query), 1);
        EXPECT_EQ(query.turnAround, 1) << "the walk ends facing the door";
        // The chest door is checked by its query only, as acting on it does not follow the plain
        // door script tested below.
        if (door.noun == Island().chestDoorNoun) {
            continue;
        }
        // No frames run between the doors, so from the second plain door on, the act arrives while
        // the script of the one before is still under way. It must be answered all the same.
        EXPECT_EQ(Handle(kKzEventAct, door.noun, 4), 0);
        // Door k of the exterior pairs with the object firstInsideDoorId + k in the hut's own
        // room. It can be looked up and set moving although that room is not the one shown.
        Kz2DObject* inside = Door(door.hutRoom, Island().firstInsideDoorId + static_cast<int32_t>(k));
        ASSERT_NE(inside, nullptr);
        EXPECT_EQ(inside->targetFrame, -1) << "the door inside the hut opens";
        EXPECT_TRUE(Exterior()->DoorScriptRunning());
    }
    KzRoomEvent other;
    EXPECT_EQ(Handle(KzQueryOf(kKzEventAct), 40, 4, &other), 1);
    EXPECT_EQ(other.turnAround, 0);
    EXPECT_EQ(Handle(kKzEventAct, 40, 4), 1) << "the nets are the engine's";
    EXPECT_EQ(Handle(kKzEventLook, Island().doors[0].noun, 1), 1);

    EXPECT_EQ(Handle(kKzEventCastSpell, 0, kSpellCode), 0);
    EXPECT_EQ(Said().back(), "640 1 8 16 1");
    // The neighbouring code shows that the room answers this one spell and not every spell cast.
    EXPECT_EQ(Handle(kKzEventCastSpell, 0, kSpellCode + 1), 1);

    // A walk noun of 0 means that the island has no such walk.
    if (Island().walkNoun != 0) {
        EXPECT_EQ(Handle(kKzEventAct, Island().walkNoun, 4), 0);
        EXPECT_EQ(game->hero->RunningCommand(), kKzCmdWalkToFacing) << "to entry point 51";
    }
    for (const int16_t boat : Island().boats) {
        EXPECT_EQ(Handle(kKzEventAct, boat, 4), 1) << "without network play the boat is the engine's";
        EXPECT_FALSE(Flag(427));
    }
}

TEST_P(KzIslandExterior, InANetworkGameTheBoatRowsForTheMap) {
    if (Island().boats.empty()) {
        GTEST_SKIP() << Island().name << " has no boat";
    }
    scenario.network = true;
    EnterExterior();
    // Taken before the act, because the line the hero says may be traced at once, before any frame
    // runs.
    const size_t mark = Mark();
    EXPECT_EQ(Handle(kKzEventAct, Island().boats.back(), 4), 0);
    EXPECT_TRUE(Flag(427));
    EXPECT_EQ(HeroBusy(), 1);
    std::vector<KzTimedLine> expected;
    if (Island().exterior == 590) {
        expected.push_back({0, "say 590 16 4 1 1"});
    }
    (void)Record(6000, {"say ", "room "}, mark);
    // The first recording is there to run the 6000 ms, and its lines are dropped. The next one
    // runs no time and reads the same stretch of trace again, which puts every line at 0. The
    // expected time 0 therefore says nothing about when the line was spoken.
    EXPECT_NE(RoomNumber(), Island().exterior) << "the room change to the map was carried out";
    EXPECT_TRUE(KzFollowsTimeline(Record(0, {"say "}, mark), expected));
}

// The door scripts, stepped on the manual clock.
TEST_P(KzIslandExterior, GoingIntoAHutOpensBothDoorsAndChangesRoom) {
    const KzIslandDoorCase& door = Island().doors.back();
    EnterExterior();
    const size_t mark = Mark();
    Act(door.noun);
    const std::string code = "code " + std::to_string(Island().doorOn);
    const std::vector<KzTimedLine> got = Record(2400, {"code ", "sound 60", "room "}, mark);
    // The script's code comes with the act, the door sounds at 800 ms and the room changes at 1600
    // ms. Either of the two sounds is accepted, as the islands' doors differ.
    EXPECT_TRUE(KzFollowsTimeline(
        got, {{0, code}, {800, "sound 60603|sound 60584"}, {1600, "room " + std::to_string(door.hutRoom)}}));
}

TEST_P(KzIslandExterior, ComingOutOfAHutClosesItsDoorBehindTheHero) {
    const size_t k = Island().doors.size() - 1;
    scenario.previousRoom = Island().doors[k].hutRoom;
    // Entry points count from 1 and doors from 0, so door k is left at entry point k + 1.
    // EnterExterior would put the entry back to 0, so EnterWith is called directly.
    scenario.room = {Island().exterior, 0, static_cast<int32_t>(k) + 1};
    EnterWith({});
    // Recording from mark 0 takes in what the entry itself traced. Those lines came before the
    // first frame and so stand at time 0.
    const std::vector<KzTimedLine> got = Record(2000, {"code ", "sound 603", "sound 606"}, 0);
    EXPECT_TRUE(KzFollowsTimeline(got, {{0, "code " + std::to_string(Island().doorOn)},
                                        {1000, "sound 60357|sound 60604|sound 60358"},
                                        {-1, "code " + std::to_string(Island().doorOff)}}));
    EXPECT_EQ(HeroBusy(), 0);
    EXPECT_FALSE(Exterior()->DoorScriptRunning());
    Kz2DObject* door = Door(Island().exterior, Island().firstDoorId + static_cast<int32_t>(k));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->frame, 0) << "shut";
    // Another view of the visit plays nothing again.
    Room()->OnViewChanged(0);
    EXPECT_TRUE(Record(200, {"code "}, Mark()).empty());
}

TEST_P(KzIslandExterior, AttacksDoNothingWhileADoorScriptRuns) {
    Occupy();
    // Coming from a hut starts the door script on entry, which gives the attack below a running
    // script to meet.
    scenario.previousRoom = Island().doors[0].hutRoom;
    EnterExterior();
    ASSERT_NE(game->hero->attackCallback, nullptr);
    KzAttackRecord blow;
    blow.strength = 30;
    // The callback answers 1 whether or not the blow counts. The difference lies in the record,
    // whose strength is set to 0 while the script runs. It has to be filled with 30 again before
    // the second blow.
    EXPECT_EQ(game->hero->attackCallback(game->hero, &blow, nullptr), 1);
    EXPECT_EQ(blow.strength, 0) << "the door script of coming out runs";
    Frames(100);
    blow.strength = 30;
    EXPECT_EQ(game->hero->attackCallback(game->hero, &blow, nullptr), 1);
    EXPECT_EQ(blow.strength, 30);
}

// Guards: a fall lowers the roaming counter; the first search of a body
// calls a reinforcement out of the nearest hut with more than two.
TEST_P(KzIslandExterior, ASearchedBodyCallsAReinforcementOutOfTheNearestHut) {
    Occupy();
    EnterExterior();
    std::vector<KzCharacter*> guards = Guards();
    ASSERT_EQ(guards.size(), 10u);
    Fell(guards[0]);
    EXPECT_EQ(Roaming(Island()), 9);
    EXPECT_EQ(Exterior()->DeadGuards(), 1);
    EXPECT_EQ(guards[0]->GetMessageNoun(), 2);

    // Refused while the hero's motion is 1, 3 or 5.
    game->hero->motion.motion = 3;
    EXPECT_EQ(Notify(guards[0], kKzEventAct), 0);
    EXPECT_EQ(Said().back(), "640 2 4 4 1");
    game->hero->motion.motion = 0;

    // The hero stands at the last door: that hut sends, unless it is the
    // quiet one (then the nearest other).
    const int32_t last = static_cast<int32_t>(Island().doors.size()) - 1;
    // quietCounter is an index into the hut counters, which run parallel to the doors. With five
    // doors last is 4; if 4 is the quiet hut, hut 3 has to send instead.
    const int32_t k = last == Island().quietCounter ? last - 1 : last;
    game->hero->PlaceAt(last + 1, 0);
    const size_t mark = Mark();
    EXPECT_EQ(Notify(guards[0], kKzEventAct), 1) << "the engine searches the body";
    EXPECT_EQ(Exterior()->DeadGuards(), 0);
    // Each hut starts a new game with 4, and sending one man leaves 3.
    EXPECT_EQ(HutCounters(Island())[static_cast<size_t>(k)], 3);
    KzCharacter* out = Character(Island().reinforcementB + k);
    ASSERT_NE(out, nullptr) << "a full hut's first reinforcement takes a B id";
    EXPECT_EQ(out->combatMode, 4);
    EXPECT_NE(out->deathCallback, nullptr);
    const std::vector<KzTimedLine> got = Record(6000, {"code ", "sound 60"}, mark);
    // The hut's door opens at 1800 ms and shuts at 3500 ms, between code 111 at the start and code
    // 110 once it is over. Only then is the guard expected to have the hero as his target.
    EXPECT_TRUE(KzFollowsTimeline(got, {{1000, "code 111"},
                                        {1800, "sound 60603|sound 60584"},
                                        {3500, "sound 60357|sound 60604|sound 60358"},
                                        {-1, "code 110"}}));
    EXPECT_EQ(out->target.Get(), game->hero);

    // The same body again: searched already (its mark), no one comes.
    guards[0]->motion.mark = 1;
    EXPECT_EQ(Notify(guards[0], kKzEventAct), 1);
    EXPECT_EQ(HutCounters(Island())[static_cast<size_t>(k)], 3);
}

TEST_P(KzIslandExterior, ReinforcementsComeFromHutsByTheirCountersAndDistance) {
    Occupy();
    // Uses one body again and again. Clearing its mark makes each call count as a first search,
    // and since no death callback is called, the roaming counter is not lowered by the fall.
    const auto summon = [this] {
        KzCharacter* body = Guards().front();
        body->dead = 1;
        body->motion.mark = 0;
        return Notify(body, kKzEventAct);
    };
    // Halfway between doors 0 and 1 (or the first two that send): the lower counter sends.
    EnterExterior([this](GameStateBlock&) {
        for (int32_t& c : HutCounters(Island())) {
            c = 2;
        }
    });
    // HutCounters gives a view of the live counters, so the values must be copied to have
    // something to compare with after the summons.
    std::vector<int32_t> before(HutCounters(Island()).begin(), HutCounters(Island()).end());
    summon();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), HutCounters(Island()).begin()))
        << "a hut with two or fewer never sends";

    // Picks the first two huts that are not the quiet one. Quiet hut 0 gives 1 and 2, quiet hut 1
    // gives 0 and 2, and a later one gives 0 and 1, or 0 and 1 still when it is 2.
    const int32_t a = Island().quietCounter == 0 ? 1 : 0;
    const int32_t b = a + 1 == Island().quietCounter ? a + 2 : a + 1;
    EnterExterior([&](GameStateBlock&) {
        for (int32_t& c : HutCounters(Island())) {
            c = 2;
        }
        HutCounters(Island())[static_cast<size_t>(a)] = 4;
        HutCounters(Island())[static_cast<size_t>(b)] = 4;
        HutCounters(Island())[static_cast<size_t>(Island().quietCounter)] = 4;
    });
    KzVector pa, pb;
    double heading = 0.0;
    int32_t region = 0;
    ASSERT_EQ(services->GetEntryPoint(a + 1, &pa, &heading, &region), 0);
    ASSERT_EQ(services->GetEntryPoint(b + 1, &pb, &heading, &region), 0);
    // Halfway between the two doors neither is nearer, so the choice falls to the tie rule.
    game->hero->position = KzVector{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2, pa.z};
    summon();
    // Lower here means the lower index, as both counters held 4.
    EXPECT_EQ(HutCounters(Island())[static_cast<size_t>(a)], 3) << "of two as near, the lower counter";
    EXPECT_NE(Character(Island().reinforcementB + a), nullptr);
    summon();
    summon();
    // Over three summons hut a goes from 4 to 3 to 2 and is then spent, so the third call falls to
    // hut b, which goes from 4 to 3.
    EXPECT_EQ(HutCounters(Island())[static_cast<size_t>(a)], 2);
    EXPECT_EQ(HutCounters(Island())[static_cast<size_t>(b)], 3);
    EXPECT_NE(Character(Island().reinforcementA + a), nullptr)
        << "a hut's second reinforcement takes an A id";
    summon();
    summon();
    // Of these two calls the first takes hut b from 3 to 2. The second finds no hut above 2 in
    // reach, and nothing changes.
    EXPECT_EQ(HutCounters(Island())[static_cast<size_t>(b)], 2) << "no hut sends more than two";
    EXPECT_EQ(HutCounters(Island())[static_cast<size_t>(Island().quietCounter)], 4)
        << "the quiet hut never sends";

    // Farther than 5000 from every door: nobody comes.
    EnterExterior();
    game->hero->position = KzVector{6000.0, 0.0, 0.0};
    summon();
    for (const int32_t c : HutCounters(Island())) {
        EXPECT_EQ(c, 4);
    }
}

TEST_P(KzIslandExterior, UnsearchedDeathsAreHandedBackFromTheHutsWhenTheRoomGoes) {
    // Three bodies left, reserves in one hut only: two come back.
    const int32_t full = Island().quietCounter == 0 ? 1 : 0;
    Occupy();
    EnterExterior([&](GameStateBlock&) {
        for (int32_t& c : HutCounters(Island())) {
            c = 2;
        }
        HutCounters(Island())[static_cast<size_t>(full)] = 4;
        HutCounters(Island())[static_cast<size_t>(Island().quietCounter)] = 4;
    });
    std::vector<KzCharacter*> guards = Guards();
    ASSERT_EQ(guards.size(), 10u);
    for (int i = 0; i < 3; ++i) {
        Fell(guards[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(Roaming(Island()), 7);
    ChangeTo(Island().doors[0].hutRoom, 0, 0);
    // Three falls took the counter from 10 to 7. On leaving, each unsearched body may be replaced
    // from a hut holding more than 2. The one such hut goes from 4 to 2, so two come back and the
    // third body stays a loss.
    EXPECT_EQ(Roaming(Island()), 9);
    EXPECT_EQ(HutCounters(Island())[static_cast<size_t>(full)], 2);
    EXPECT_EQ(HutCounters(Island())[static_cast<size_t>(Island().quietCounter)], 4);
    EXPECT_EQ(gKzWorldMgr->FindObject(Island().exterior, Island().firstGuardId), nullptr)
        << "the guards go with the room";
}

TEST_P(KzIslandExterior, TheStingerAndTheCombatAmbience) {
    if (Naxos()) {
        GTEST_SKIP() << "Naxos's fight raises its alarm (its own test)";
    }
    Occupy();
    EnterExterior();
    const size_t mark = Mark();
    Room()->OnCombatStart();
    EXPECT_TRUE(KzFollowsTimeline(Record(2000, {"sound 70", "code "}, mark),
                                  {{0, "sound 70183"}, {1700, "code 112"}}));
    EXPECT_EQ(Ambience(), 15);
    Room()->OnCombatEnd(0);
    EXPECT_EQ(Ambience(), 8);
}

// A save in the middle of the room and its load: the guards are found
// again, not made, and the counters are the saved ones.
TEST_P(KzIslandExterior, ASaveInTheMiddleOfTheRoomLoadsWithItsGuardsAndCounters) {
    Occupy();
    EnterExterior();
    std::vector<KzCharacter*> guards = Guards();
    ASSERT_EQ(guards.size(), 10u);
    // The body is left unsearched on purpose. If the old room's handing back got into the loaded
    // game, the roaming counter would read 10 and one hut 3.
    Fell(guards[4]);
    delete guards[9]; // one gone from the world before the save
    Frames(5);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), Island().exterior);
    EXPECT_EQ(Roaming(Island()), 9) << "the saved counter, not the one the old room handed back";
    for (const int32_t c : HutCounters(Island())) {
        EXPECT_EQ(c, 4);
    }
    // The load builds the characters anew, so the pointers taken before it must not be used any
    // more.
    guards = Guards();
    // Ten less the deleted one. The fallen guard still counts, since his body was saved with the
    // room.
    EXPECT_EQ(guards.size(), 9u) << "found again; a missing one is not made";
    for (KzCharacter* guard : guards) {
        EXPECT_NE(guard->notifyHook, nullptr);
        EXPECT_NE(guard->deathCallback, nullptr);
    }
    EXPECT_NE(game->hero->attackCallback, nullptr);
}

// Into a hut and back out: the hero stands at the door he went in by, the
// door shuts behind him, and a fresh visit's guards stand about.
TEST_P(KzIslandExterior, LeavingIntoAHutAndComingBack) {
    Occupy();
    EnterExterior();
    const KzIslandDoorCase& door = Island().doors.back();
    Act(door.noun);
    ASSERT_TRUE(FramesUntilRoom(door.hutRoom));
    EXPECT_EQ(HeroBusy(), 1) << "the entry script of the hut holds the hero";
    // Lets the hut's entry script finish and release the hero before he is sent to the door again.
    Frames(100);
    // This is the number of the last door counted from 1, which serves both as its entry point
    // outside and, except on 590, as the noun of the door inside.
    const int32_t k = static_cast<int32_t>(Island().doors.size());
    Act(Island().exterior == 590 ? 7 : k); // the hut's door noun
    ASSERT_TRUE(FramesUntilRoom(Island().exterior));
    EXPECT_EQ(game->previousRoom, door.hutRoom);
    KzVector at;
    double heading = 0.0;
    int32_t region = 0;
    ASSERT_EQ(services->GetEntryPoint(k, &at, &heading, &region), 0);
    EXPECT_NEAR(game->hero->position.x, at.x, 0.01);
    EXPECT_NEAR(game->hero->position.y, at.y, 0.01);
    Frames(100);
    EXPECT_EQ(HeroBusy(), 0);
    EXPECT_EQ(Guards().size(), 10u);
}

// Counters from a saved game that play never reaches are brought into range
// on entry; a world without the doors opens none, and the hero still goes.
TEST_P(KzIslandExterior, CountersOutOfRangeAreClampedOnEntry) {
    struct Row {
        int32_t hut;
        int32_t roaming;
        int32_t hutAfter;
        size_t guards;
    };
    // A hut other than the quiet one can hand back at most two men, which bounds how far below
    // zero the counter may stand. Five huts give -8.
    const int32_t lowest = -2 * (Island().hutCount - 1);
    // The first three rows are far out of range and must be clamped: hut counters into 0 to 4, the
    // roaming counter into lowest to 10. The last row is in range, so its hut value 3 must come
    // through unchanged.
    for (const Row& row : {Row{1000, 1000, 4, 10}, Row{-7, INT_MIN, 0, 0}, Row{INT_MAX, INT_MIN + 1, 4, 0},
                           Row{3, -2, 3, 0}}) {
        SCOPED_TRACE(row.hut);
        scenario = {};
        Occupy();
        EnterExterior([&](GameStateBlock&) {
            for (int32_t& c : HutCounters(Island())) {
                c = row.hut;
            }
            Roaming(Island()) = row.roaming;
        });
        for (const int32_t c : HutCounters(Island())) {
            EXPECT_EQ(c, row.hutAfter);
        }
        EXPECT_GE(Roaming(Island()), lowest);
        EXPECT_LE(Roaming(Island()), 10);
        EXPECT_EQ(Guards().size(), row.guards);
        // Only the first row has guards. Its counter was clamped from 1000 to 10, so one fall
        // leaves 9.
        if (!Guards().empty()) {
            Fell(Guards().front()); // lowers the counter without overflowing it
            EXPECT_EQ(Roaming(Island()), 9);
        }
    }
}

TEST_P(KzIslandExterior, DoorsMissingFromTheWorldAreLeftAlone) {
    const KzIslandDoorCase& door = Island().doors.back();
    const int32_t k = static_cast<int32_t>(Island().doors.size()) - 1;
    // The doors are deleted before the room is entered, so the room finds them missing from the
    // start and does not lose them midway. Deleting is harmless if an object was not found, as
    // delete accepts null.
    EnterExterior([&](GameStateBlock&) {
        delete gKzWorldMgr->FindObject(Island().exterior, Island().firstDoorId + k);
        delete gKzWorldMgr->FindObject(door.hutRoom, Island().firstInsideDoorId + k);
    });
    Act(door.noun);
    EXPECT_TRUE(FramesUntilRoom(door.hutRoom)) << "the hero goes in without the doors";
}

// Makes one run of the whole suite per island row, so a new row in KzIslandCases is tested without
// any change here.
INSTANTIATE_TEST_SUITE_P(Islands, KzIslandExterior, ::testing::ValuesIn(KzIslandCases()), iName);
