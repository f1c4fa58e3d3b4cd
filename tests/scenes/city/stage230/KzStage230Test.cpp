// Room 230, the low town streets, on the room bench: the scene chosen on
// entry, the hot spots, the doors' scripts, the night fight and its blue
// lights, the contact, a restore and a return, the faults mended, and tvx5
// running the room headless.
#include "tests/scenes/bench/KzRoomBench.h"
#include "tests/scenes/city/common/KzSpotRun.h"
#include "tests/scenes/city/common/KzTalkPages.h"

#include "game/frame/KzList.h"
#include "game/ui/KzConversationPage.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzStats.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldObject.h"
#include "scenes/city/stage230/KzStage230Room.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "tools/scenario/TvxScenarioGame.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

constexpr double kNoon = 12.0 * 3600.0;
constexpr double kNight = 23.5 * 3600.0;

using Flags = std::vector<std::pair<int32_t, bool>>;

class KzStage230 : public KzRoomBench {
protected:
    void EnterWith(double time, Flags flags, int32_t previous = -1, const std::function<void()>& more = {}) {
        scenario.room = {230, 0, 0};
        scenario.day = 3;
        scenario.timeOfDay = time;
        scenario.flags = std::move(flags);
        scenario.previousRoom = previous;
        TvxScenarioNewGame(*game, scenario);
        if (previous >= 0) {
            game->previousRoom = previous;
        }
        if (more) {
            more();
        }
        trace.Take();
        KzRoomTarget to = scenario.room;
        game->ChangeRoom(&to, 0, 0);
        if (previous >= 0) {
            ASSERT_EQ(game->previousRoom, previous);
        }
    }
    // The blue lights burning: their clusters in the room.
    int32_t Clusters() const {
        int32_t n = 0;
        KzForEach<KzWorldObject>(RoomObjects(),
                                 [&](KzWorldObject* o) { n += o->type == kKzClusterType ? 1 : 0; });
        return n;
    }
    // The light spell is the room's only while the street is closed.
    bool StreetClosed() { return Handle(kKzEventCastSpell, 5, 30) == 0; }
    // The room's eight words of the game-state block.
    KzStage230Words& Words() const { return *reinterpret_cast<KzStage230Words*>(&State().tables784[1][0]); }
    bool SaidKey(const std::string& key) const {
        const Keys said = Said();
        return std::find(said.begin(), said.end(), key) != said.end();
    }
    int32_t CountKind(int32_t kind) const {
        int32_t n = 0;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* o) {
            n += o->type == kKzCharacterType && static_cast<KzCharacter*>(o)->typeCode == kind ? 1 : 0;
        });
        return n;
    }
    KzCharacter* Kind(int32_t kind) const {
        KzCharacter* found = nullptr;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* o) {
            if (o->type == kKzCharacterType && static_cast<KzCharacter*>(o)->typeCode == kind) {
                found = static_cast<KzCharacter*>(o);
            }
        });
        return found;
    }
    Kz2DObject* Street(int32_t id) const {
        KzWorldObject* o = Object(id);
        return o != nullptr && o->type == kKz2DType ? static_cast<Kz2DObject*>(o) : nullptr;
    }
    void Region(int32_t code) { Room()->OnObjectEvent(game->hero, code); }
    bool UntilChange(int most = 800) {
        return FramesUntil([&] { return PendingRoomChange().has_value(); }, most);
    }
};

// The scene chosen on entry.
struct iEntry {
    const char* name;
    double time;
    bool network;
    int32_t previous;
    Flags flags;
    int32_t scene;
};

void PrintTo(const iEntry& e, std::ostream* out) {
    *out << e.name;
}

const iEntry kEntries[] = {
    {"ANewGamesPlainStreet", kNoon, false, -1, {}, 0},
    {"WantedMeansTheRaid", kNoon, false, -1, {{247, true}, {29, true}, {230, true}}, 11},
    {"TheResidentLater", kNoon, false, -1, {{29, true}}, 10},
    {"TheResidentTalks", kNoon, false, -1, {{27, true}}, 9},
    {"Flag401WithoutItsConditionsKeepsScene9", kNoon, false, 210, {{27, true}, {401, true}}, 9},
    {"TheNightFightAfterTheDocks", kNight, false, 210, {{401, true}}, 7},
    {"NoFightOnceTheAssailantFell", kNight, false, 210, {{401, true}, {94, true}}, 0},
    {"TheNetworkFight", kNight, true, -1, {{401, true}}, 8},
    {"Spot60Once", kNoon, false, -1, {{230, true}}, 6},
    {"Spot60SeenBefore", kNoon, false, -1, {{230, true}, {160, true}}, 0},
    {"ThePlaceOfTheItem", kNoon, false, -1, {{176, true}}, 5},
    {"TheAmbushAtNight", kNight, false, -1, {{383, true}}, 4},
    {"NoAmbushByDay", kNoon, false, -1, {{383, true}}, 0},
    {"TheContactWaits", kNight, false, -1, {{395, true}, {344, true}}, 2},
    {"NoContactInANetworkGame", kNight, true, -1, {{395, true}, {344, true}}, 0},
};

class KzStage230Entry : public KzStage230, public ::testing::WithParamInterface<iEntry> {};

TEST_P(KzStage230Entry, TheEntryChoosesTheScene) {
    const iEntry& e = GetParam();
    scenario.network = e.network;
    EnterWith(e.time, e.flags, e.previous);
    ASSERT_EQ(RoomNumber(), 230);
    EXPECT_EQ(Words().scene, e.scene);
    EXPECT_EQ(CountKind(69) >= 5, e.scene == 11);
}

INSTANTIATE_TEST_SUITE_P(Rules, KzStage230Entry, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.name); });

// What a scene sets on entry: flags, street objects and people.
TEST_F(KzStage230, TheScenesSetTheirStreetAndPeople) {
    EnterWith(kNoon, {{27, true}});
    EXPECT_TRUE(Flag(30)) << "a hero of another class is marked for scene 9";
    ASSERT_NE(Street(35), nullptr);
    EXPECT_EQ(CountKind(51), 1) << "the resident at his place";

    EnterWith(kNoon, {{230, true}});
    EXPECT_TRUE(Flag(160));

    // Scene 3 waits for the day of the consequence (block word 1260).
    EnterWith(kNoon, {{546, true}}, -1, [this] { State().words1252[2] = 5; });
    EXPECT_EQ(Words().scene, 0);
    EnterWith(kNoon, {{546, true}}, -1, [this] { State().words1252[2] = 3; });
    EXPECT_EQ(Words().scene, 3);
    EXPECT_EQ(CountKind(47), 1) << "the contact lies in the street";
}

// The house door by the hour, the guild door by day and night, the gate
// when wanted: the HandleEvent table.
struct iEvent {
    const char* what;
    double time;
    Flags flags;
    int32_t type;
    int32_t noun;
    int32_t verb;
    int32_t result;
    const char* said; // "" none
    int32_t entry;    // the event's entry point afterwards (-1 unchanged)
    int32_t room;     // the room change the script asks for (0 none)
    const char* talk; // the conversation opened ("" none)
};

const iEvent kEvents[] = {
    {"ReachOfTheGate", kNoon, {}, kKzEventQueryReach, 3, 4, 0, "", -1, 0, ""},
    {"ReachOfAPlainSpot", kNoon, {}, kKzEventQueryReach, 2, 4, 1, "", -1, 0, ""},
    {"TheGatesApproach", kNoon, {}, KzQueryOf(kKzEventAct), 3, 4, 1, "", 53, 0, ""},
    {"Spot1sApproach", kNoon, {}, KzQueryOf(kKzEventAct), 1, 4, 1, "", 66, 0, ""},
    {"TheSideDoorLook", kNoon, {}, kKzEventLook, 6, 1, 0, "235 37 1 0 1", -1, 0, ""},
    {"TheSideDoorLookWithFlag314", kNoon, {{314, true}}, kKzEventLook, 6, 1, 1, "", -1, 0, ""},
    {"Spot16AtNight", kNight, {}, kKzEventLook, 16, 1, 0, "235 16 1 1 1", -1, 0, ""},
    {"Spot16ByDay", kNoon, {}, kKzEventLook, 16, 1, 1, "", -1, 0, ""},
    {"Spot60Look", kNoon, {}, kKzEventLook, 60, 1, 0, "235 25 1 0 1", -1, 0, ""},
    {"TheGuildByNight", kNight, {}, kKzEventAct, 14, 4, 0, "235 14 4 4 1", -1, 0, ""},
    {"TheGuildByDay", kNoon, {}, kKzEventAct, 14, 4, 0, "235 14 4 0 1", -1, 380, ""},
    {"TheGateWhenWanted", kNoon, {{247, true}}, kKzEventAct, 3, 4, 0, "235 57 8 59 1", -1, 0, ""},
    {"TheGate", kNoon, {}, kKzEventAct, 3, 4, 1, "235 57 8 2 1", -1, 750, ""},
    {"TheHouseAtSix", 21600.0, {{227, true}}, kKzEventAct, 55, 4, 1, "", -1, 290, ""},
    {"TheHouseAtEleven", 82800.0, {{227, true}}, kKzEventAct, 55, 4, 1, "", -1, 290, ""},
    {"TheLockedHouseBeforeSix", 21599.0, {{227, true}}, kKzEventAct, 55, 4, 1, "", -1, 0, "235 55 4 4"},
    {"TheWatchDoorTalk", kNoon, {}, kKzEventAct, 4, 4, 0, "", -1, 0, "235 4 4 0"},
    {"TheSideDoorAtNight", kNight, {}, kKzEventAct, 6, 4, 1, "", -1, 0, "235 6 4 0"},
    {"TheSideDoorByDay", kNoon, {}, kKzEventAct, 6, 4, 1, "235 6 4 5 1", -1, 0, ""},
    {"TheItemsPlace", kNoon, {{176, true}}, kKzEventAct, 2, 4, 1, "235 2 4 36 1", -1, 0, ""},
    {"TheLightSpellWithFlag27", kNoon, {{27, true}}, kKzEventCastSpell, 5, 30, 0, "235 0 30 3 1", -1, 0, ""},
    {"OpeningTheSideDoorBeforeTheTrap",
     kNight,
     {},
     kKzEventCastSpell,
     6,
     143,
     0,
     "235 6 143 17 1",
     -1,
     0,
     ""},
    {"TheSideDoorsLockByDay", kNoon, {}, kKzEventUseItem, 6, 49, 0, "235 6 4 5 1", -1, 0, ""},
    {"AnItemOnTheGate", kNoon, {}, kKzEventUseItem, 3, 85, 1, "", -1, 0, ""},
};

TEST_F(KzStage230, TheHotSpots) {
    for (const iEvent& c : kEvents) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith(c.time, c.flags);
        trace.Take();
        KzRoomEvent event;
        EXPECT_EQ(Handle(c.type, c.noun, c.verb, &event), c.result);
        if (c.entry >= 0) {
            EXPECT_EQ(event.entryPoint, c.entry);
        }
        if (c.room != 0) {
            ASSERT_TRUE(UntilChange()) << ::testing::PrintToString(Said());
            EXPECT_EQ(PendingRoomChange()->room, c.room);
            game->roomChangePending = 0;
        } else {
            Frames(10);
            EXPECT_FALSE(PendingRoomChange().has_value());
        }
        if (*c.said != 0) {
            EXPECT_TRUE(SaidKey(c.said)) << ::testing::PrintToString(Said());
        }
        EXPECT_EQ(KzOpenTalk(Pages()), c.talk);
        KzEndTalks(Pages());
    }
}

// The gate on the manual clock: the hero turns, the gate sounds and opens,
// and the change to the west entrance follows the walk.
TEST_F(KzStage230, TheGateScriptStepsToTheWestEntrance) {
    EnterWith(kNoon, {});
    Frames(2);
    trace.Take();
    Handle(kKzEventAct, 3);
    int soundAt = -1;
    int changeAt = -1;
    for (int f = 0; f < 800 && changeAt < 0; ++f) {
        Frames(1);
        const std::vector<int32_t> sounds = Sounds();
        if (soundAt < 0 && std::find(sounds.begin(), sounds.end(), 60344) != sounds.end()) {
            soundAt = f;
        }
        if (PendingRoomChange().has_value()) {
            changeAt = f;
        }
    }
    ASSERT_GE(soundAt, 0);
    ASSERT_GT(changeAt, soundAt);
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{750, 0, 2}));
    // 300 ms of turning and 300 more before the gate's sound.
    EXPECT_GE(soundAt, 25);
    game->roomChangePending = 0;
}

// Scene 1: the resident walks out by the side door and the walk ends with
// flag 175 and the input given back.
TEST_F(KzStage230, TheResidentLeavesByTheSideDoor) {
    EnterWith(kNoon, {{174, true}}, -1, [this] {
        if (game->hero != nullptr) {
            static_cast<KzHeroStats*>(game->hero->GetStats())->classMask |= 2;
        }
    });
    ASSERT_EQ(Words().scene, 1);
    EXPECT_EQ(CountKind(51), 1);
    ASSERT_TRUE(FramesUntil([&] { return Flag(175); }, 3000)) << ::testing::PrintToString(Said());
    EXPECT_TRUE(SaidKey("235 57 8 50 1"));
}

// The night fight: region 101 closes the street; the light spell lights the
// nine lights for five seconds; region events put single lights out and
// light them again; the assailant's fall opens the street.
TEST_F(KzStage230, TheNightFightAndItsLights) {
    EnterWith(kNight, {{401, true}}, 210);
    ASSERT_EQ(Words().scene, 7);
    EXPECT_FALSE(StreetClosed());
    Region(101);
    EXPECT_EQ(Words().fightBegun, 1);
    Frames(2);
    EXPECT_TRUE(Flag(267));
    trace.Take();
    EXPECT_TRUE(StreetClosed());
    Frames(2);
    EXPECT_EQ(Clusters(), KzStage230Room::kLights);
    EXPECT_TRUE(SaidKey("235 0 30 38 1"));
    // Light 0 out: gone ten frames later; out again changes nothing.
    Region(203);
    Frames(11);
    EXPECT_EQ(Clusters(), KzStage230Room::kLights - 1);
    Region(203);
    Frames(11);
    EXPECT_EQ(Clusters(), KzStage230Room::kLights - 1);
    // Relighting one that is not out does nothing; light 0 comes back with
    // its line.
    Region(206);
    EXPECT_EQ(Clusters(), KzStage230Room::kLights - 1);
    trace.Take();
    Region(202);
    EXPECT_EQ(Clusters(), KzStage230Room::kLights);
    EXPECT_TRUE(SaidKey("230 6 8 21 1"));
    // Five seconds after the spell all nine fade.
    Pass(5000);
    Frames(15);
    EXPECT_EQ(Clusters(), 0);
    // The assailant falls: the street opens, flag 94, and the rescue takes
    // the hero to the hall.
    KzCharacter* assailant = static_cast<KzCharacter*>(Object(38));
    ASSERT_NE(assailant, nullptr);
    ASSERT_NE(assailant->deathCallback, nullptr);
    trace.Take();
    EXPECT_EQ(assailant->deathCallback(assailant), 0);
    EXPECT_TRUE(Flag(94));
    ASSERT_TRUE(UntilChange(2000)) << ::testing::PrintToString(Said());
    EXPECT_EQ(PendingRoomChange()->room, 240);
    EXPECT_TRUE(SaidKey("230 8 8 24 1"));
    EXPECT_EQ(Count(101112), 1);
    game->roomChangePending = 0;
    EXPECT_FALSE(StreetClosed());
}

// Saved in the middle of the fight: the street is closed again on loading,
// and a scene word beyond the table is chosen again.
TEST_F(KzStage230, ARestoreInTheFightAndABadSceneWord) {
    EnterWith(kNight, {{401, true}}, 210);
    // The sample set's bodies have no health of their own.
    auto* assailant = static_cast<KzCharacter*>(Object(38));
    ASSERT_NE(assailant, nullptr);
    assailant->GetStats()->value[KzStats::kHealth] = 50;
    Region(101);
    Frames(5);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 230);
    EXPECT_EQ(Words().scene, 7);
    EXPECT_EQ(Words().fightBegun, 1);
    EXPECT_TRUE(StreetClosed());

    for (const int32_t bad : {12, -1, 99999}) {
        EnterWith(kNoon, {{29, true}});
        Words().scene = bad;
        SaveAndLoad();
        ASSERT_EQ(RoomNumber(), 230);
        EXPECT_EQ(Words().scene, 10) << bad;
    }
    // The raid after loading makes its five guards again.
    EnterWith(kNoon, {{247, true}});
    SaveAndLoad();
    EXPECT_EQ(Words().scene, 11);
    EXPECT_EQ(CountKind(69) >= 5, true);
}

// Leaving for the west entrance and coming back: the gate shuts behind the
// hero, the people of the visit are made once.
TEST_F(KzStage230, ALeaveAndReturn) {
    EnterWith(kNoon, {{29, true}});
    KzRoomTarget away{750, 0, 0};
    game->ChangeRoom(&away, 0, 0);
    ASSERT_EQ(RoomNumber(), 750);
    trace.Take();
    KzRoomTarget back{230, 0, 51};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 230);
    EXPECT_EQ(game->previousRoom, 750);
    EXPECT_EQ(CountKind(51), 1);
    Frames(40);
    const std::vector<int32_t> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 60344), sounds.end());
    ASSERT_NE(Street(37), nullptr);
}

// The contact: his conversation begins at region 101; the antidote saves
// him; leaving after the murder costs standing once.
TEST_F(KzStage230, TheContactsStory) {
    EnterWith(kNight, {{395, true}, {344, true}});
    ASSERT_EQ(Words().scene, 2);
    Region(101);
    EXPECT_TRUE(Flag(545));
    EXPECT_EQ(State().words1252[2], 3);
    ASSERT_TRUE(FramesUntil([&] { return KzOpenTalk(Pages()) == "230 1 8 42"; }, 800))
        << ::testing::PrintToString(Said());
    KzEndTalks(Pages());

    // Reply 43 after the murder: flag 547; leaving sets 546 and costs 100
    // standing once.
    EnterWith(kNight, {{395, true}, {344, true}, {547, true}});
    KzHeroStats* stats = services->heroStats;
    ASSERT_NE(stats, nullptr);
    stats->SetAttribute(5, 300);
    KzRoomTarget away{750, 0, 0};
    game->ChangeRoom(&away, 0, 0);
    EXPECT_TRUE(Flag(546));
    EXPECT_EQ(Words().standingLost, 1);
    const int32_t after = stats->GetSkill(5);
    EXPECT_LT(after, 300);
    State().SetFlag(546, false);
    KzRoomTarget back{230, 0, 51};
    game->ChangeRoom(&back, 0, 0);
    game->ChangeRoom(&away, 0, 0);
    EXPECT_EQ(stats->GetSkill(5), after) << "standing is lost once";
}

// Faults mended: the blast's strength by distance; the names cut to their
// field; filters and scripts without the actor they need.
TEST_F(KzStage230, TheBlastsStrengthByDistance) {
    const std::pair<double, int32_t> cases[] = {{0.0, 100}, {4.0, 100}, {4.5, 25}, {10.0, 10}, {10.5, 1}};
    for (const auto& [d, strength] : cases) {
        EXPECT_EQ(KzStage230Room::BlastStrength(d), strength) << d;
    }
}

TEST_F(KzStage230, NamesAreCutToTheirField) {
    EnterWith(kNoon, {{27, true}});
    KzCharacter* resident = Kind(51);
    ASSERT_NE(resident, nullptr);
    EXPECT_EQ(resident->name, "The Stranger");
    EXPECT_LT(resident->name.size(), static_cast<size_t>(KzStage230Room::kNameBytes));
}

TEST_F(KzStage230, PeopleMissingDoNotBreakTheirScripts) {
    // The murder without the assailant: the reply only ends the talk.
    EnterWith(kNight, {{395, true}, {344, true}});
    delete Object(38);
    Region(101);
    ASSERT_TRUE(FramesUntil([&] { return KzOpenTalk(Pages()) == "230 1 8 42"; }, 800));
    KzConversationPage* talk = Talk();
    ASSERT_NE(talk, nullptr);
    ASSERT_NE(talk->hook, nullptr);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 8, 43, 0), 1);
    KzEndTalks(Pages());
    Frames(200);
    EXPECT_FALSE(Flag(547));
    // The watch door's guard gone: knocking still ends with the input back.
    EnterWith(kNoon, {});
    if (KzCharacter* guard = Kind(69)) {
        delete guard;
    }
    EXPECT_EQ(Handle(kKzEventAct, 4), 0);
    KzConversationPage* door = Talk();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 4, 4, 6, 0), 0);
    ASSERT_TRUE(FramesUntil([&] { return SaidKey("235 4 8 6 1"); }, 800)) << ::testing::PrintToString(Said());
    // A null event is the engine's.
    EXPECT_EQ(Room()->HandleEvent(kKzEventAct, nullptr), 1);
}

// tvx5 headless in the low town: a click on a doorway says its line.
TEST_F(KzStage230, Tvx5SaysTheLineOfASpot) {
    scenario.room = {230, 0, 0};
    Enter();
    Frames(60);
    KzPoint at{};
    ASSERT_TRUE(KzSpotPoint(*game, 2, at)) << "the spot is not in sight";
    KzRunSpotClick(KzSpotRun{230, 2, "say 235 2 4 0 1"}, at, TVX_SAMPLE_DATA_DIR);
}

} // namespace
