// Room 220, the upper town streets, on the room bench: the street scene and
// the visitor chosen on entry, the arena's door by the hour, the hot spots
// and the guards, the rooftop route, object 20's growth, the arrest, a
// restore and a return.
#include "tests/scenes/bench/KzRoomBench.h"
#include "tests/scenes/city/common/KzSpotRun.h"
#include "tests/scenes/city/common/KzTalkPages.h"

#include "game/frame/KzList.h"
#include "game/net/KzNetMgr.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzAttack.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzMonster.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzStats.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "tools/scenario/TvxScenarioGame.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace {

constexpr double kNoon = 12.0 * 3600.0;
constexpr double kEvening = 19.0 * 3600.0;
constexpr double kMidnight = 0.5 * 3600.0;
constexpr size_t kVisitor = 12;
constexpr size_t kScene = 16;
constexpr size_t kStage = 20;

using Flags = std::vector<std::pair<int32_t, bool>>;

class KzStage220 : public KzRoomBench {
protected:
    void EnterWith(int32_t day, double time, Flags flags,
                   const std::function<void(GameStateBlock&)>& more = {}) {
        scenario.room = {220, 0, 0};
        scenario.day = day;
        scenario.timeOfDay = time;
        scenario.flags = std::move(flags);
        TvxScenarioNewGame(*game, scenario);
        // The gate guards stand with their health (the sample set's bodies
        // have none of their own).
        for (int32_t id : {17, 18}) {
            KzWorldObject* o = gKzWorldMgr->FindObject(220, id);
            KzStats* stats = o != nullptr && o->type == kKzCharacterType
                                 ? static_cast<KzCharacter*>(o)->GetStats()
                                 : nullptr;
            if (stats != nullptr) {
                stats->value[KzStats::kHealth] = 50;
            }
        }
        if (more) {
            more(State());
        }
        trace.Take();
        KzRoomTarget to = scenario.room;
        game->ChangeRoom(&to, 0, 0);
    }
    int32_t Word(size_t offset) const {
        const std::vector<uint8_t> block = RoomState();
        int32_t v = 0;
        if (offset + 4 <= block.size()) {
            std::memcpy(&v, block.data() + offset, 4);
        }
        return v;
    }
    KzCharacter* Character(int32_t id) const {
        KzWorldObject* o = Object(id);
        return o != nullptr && o->type == kKzCharacterType ? static_cast<KzCharacter*>(o) : nullptr;
    }
    Kz2DObject* ArenaDoor() const {
        KzWorldObject* o = Object(23);
        return o != nullptr && o->type == kKz2DType ? static_cast<Kz2DObject*>(o) : nullptr;
    }
    KzCharacter* Visitor() const {
        KzCharacter* found = nullptr;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* o) {
            if (o->type == kKzCharacterType && static_cast<KzCharacter*>(o)->typeCode == 55) {
                found = static_cast<KzCharacter*>(o);
            }
        });
        return found;
    }
    bool SaidKey(const std::string& key) const {
        const Keys said = Said();
        return std::find(said.begin(), said.end(), key) != said.end();
    }
    // A saved block taken up at a rooftop stage in a street scene.
    void RestoreAt(int32_t stage, int32_t scene, double time, Flags flags = {}) {
        scenario.room = {220, 0, 0};
        scenario.day = 1;
        scenario.timeOfDay = time;
        scenario.flags = std::move(flags);
        std::vector<uint8_t> block(32, 0);
        std::memcpy(block.data() + kScene, &scene, 4);
        std::memcpy(block.data() + kStage, &stage, 4);
        scenario.state = block;
        Restore();
        ASSERT_EQ(RoomNumber(), 220);
        ASSERT_EQ(Word(kStage), stage);
        Frames(60); // the entry's script holds the input a second
    }
    // An event of a type on a hot spot, as the engine hands it to the room.
    int32_t Event(int32_t type, int32_t noun, int32_t verb = 4) {
        KzRoomEvent event;
        event.noun = static_cast<int16_t>(noun);
        event.verb = static_cast<int16_t>(verb);
        event.kind = type;
        return Room()->HandleEvent(type, &event);
    }
};

// The street scene and the visitor chosen on entry.
struct iEntry {
    const char* name;
    double time;
    bool network;
    Flags flags;
    int32_t scene;
    int32_t visitor;
};

void PrintTo(const iEntry& e, std::ostream* out) {
    *out << e.name;
}

const iEntry kEntries[] = {
    {"ANewGame", kNoon, false, {}, 0, 0},
    {"TheHallsCallAfter390", kNoon, false, {{390, true}}, 1, 0},
    {"Flag252BeforeTheHall", kNoon, false, {{252, true}}, 10, 1},
    {"TheVisitorsFirstCall", kNoon, false, {{252, true}, {390, true}}, 1, 1},
    {"TheVisitorAfterFlag394", kNoon, false, {{252, true}, {390, true}, {394, true}, {373, true}}, 2, 3},
    {"TheVisitorOfTheAttack", kNoon, false, {{252, true}, {390, true}, {406, true}}, 4, 7},
    {"NoVisitorAtNight", kMidnight, false, {{252, true}, {390, true}}, 1, 0},
    {"NoVisitorOnceSheLay", kNoon, false, {{252, true}, {390, true}, {380, true}}, 1, 0},
    {"TheWatchAfterAFall", kNoon, false, {{247, true}}, 10, 0},
    {"Scene8BeforeEverything", kNoon, false, {{371, true}, {403, true}}, 8, 0},
    {"ANetworkGamesFirstScene", kNoon, true, {}, 0, 0},
    {"ANetworkGamesSixthScene", kNoon, true, {{383, true}, {390, true}}, 6, 0},
    {"ANetworkGameWithNoRule", kNoon, true, {{252, true}}, 10, 0},
};

class KzStage220Entry : public KzStage220, public ::testing::WithParamInterface<iEntry> {};

TEST_P(KzStage220Entry, TheEntryChoosesTheSceneAndTheVisitor) {
    const iEntry& e = GetParam();
    scenario.network = e.network;
    EnterWith(1, e.time, e.flags);
    ASSERT_EQ(RoomNumber(), 220);
    EXPECT_EQ(Word(kScene), e.scene);
    EXPECT_EQ(Word(kVisitor), e.visitor);
    EXPECT_EQ(Visitor() != nullptr, e.visitor != 0);
    EXPECT_EQ(Word(kStage), 1);
    const std::vector<int32_t> sounds = Sounds();
    const bool day = e.time > 23400.0 && e.time < 64800.0;
    EXPECT_NE(std::count(sounds.begin(), sounds.end(), day ? 60062 : 60249), 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, KzStage220Entry, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<iEntry>& info) { return info.param.name; });

// The arena's door by the hour: open on day 1, shut by day from day 2,
// open in the evening, shut at night, shut once the grounds were visited
// today or flag 105 is set.
struct iDoor {
    const char* name;
    int32_t day;
    double time;
    Flags flags;
    bool visitedToday;
    bool open;
};

void PrintTo(const iDoor& d, std::ostream* out) {
    *out << d.name;
}

const iDoor kDoors[] = {
    {"DayOneByDay", 1, kNoon, {}, false, true},
    {"DayTwoByDay", 2, kNoon, {}, false, false},
    {"DayTwoInTheEvening", 2, kEvening, {}, false, true},
    {"DayTwoAtNight", 2, 22.0 * 3600.0, {}, false, false},
    {"DayOneAfterTheGrounds", 1, kNoon, {}, true, false},
    {"TheEveningAfterTheGrounds", 2, kEvening, {}, true, false},
    {"TheEveningWithFlag105", 2, kEvening, {{105, true}}, false, false},
};

class KzStage220Door : public KzStage220, public ::testing::WithParamInterface<iDoor> {};

TEST_P(KzStage220Door, TheArenasDoorFollowsTheHour) {
    const iDoor& d = GetParam();
    EnterWith(d.day, d.time, d.flags, [&](GameStateBlock& b) { b.word1224 = d.visitedToday ? d.day : 0; });
    Frames(3);
    Kz2DObject* door = ArenaDoor();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->targetFrame == 0, d.open) << door->targetFrame;
    EXPECT_EQ(Flag(26), d.day > 1);
}

INSTANTIATE_TEST_SUITE_P(Hours, KzStage220Door, ::testing::ValuesIn(kDoors),
                         [](const ::testing::TestParamInfo<iDoor>& info) { return info.param.name; });

// The hot spots: what the room answers, says and where it leads.
struct iSpot {
    const char* name;
    int32_t day;
    double time;
    Flags flags;
    int32_t type;
    int32_t noun;
    int32_t verb;
    int32_t answer;
    const char* said; // "" nothing of the room's
    int32_t room;     // a room change asked for, 0 none
};

void PrintTo(const iSpot& s, std::ostream* out) {
    *out << s.name;
}

const iSpot kSpots[] = {
    {"TheArenaShutOnDayTwo", 2, kNoon, {}, kKzEventAct, 9, 4, 0, "225 77 4 0 1", 0},
    {"TheArenaAtSevenInTheEvening", 2, kEvening, {}, kKzEventAct, 37, 4, 0, "", 350},
    {"TheArenaAfterTheTournament", 2, kEvening, {{105, true}}, kKzEventAct, 9, 4, 0, "225 9 4 15 1", 0},
    {"TheArenaAtNight", 2, 23.0 * 3600.0, {}, kKzEventAct, 77, 4, 0, "225 77 4 0 1", 0},
    {"LookingAtTheShutDoor", 2, kNoon, {}, kKzEventLook, 77, 1, 0, "225 77 1 0 1", 0},
    {"LookingAtTheOpenArena", 1, kNoon, {}, kKzEventLook, 37, 1, 0, "225 10 1 0 1", 0},
    {"TheRopeOnTheWallByDay",
     1,
     10.0 * 3600.0,
     {},
     KzQueryOf(kKzEventUseItem),
     63,
     101,
     1,
     "225 101 4 5 1",
     0},
    {"TheRopeOnTheLowRoofs", 1, kNoon, {}, KzQueryOf(kKzEventUseItem), 30, 101, 1, "225 2 101 45 1", 0},
    {"TheHouseDoorByDay", 1, kNoon, {}, kKzEventUseItem, 36, 49, 0, "225 36 49 5 1", 0},
    {"TheReachWithTheWatch", 1, kNoon, {{247, true}}, kKzEventQueryReach, 3, 4, 0, "", 0},
    {"TheReachWithoutTheWatch", 1, kNoon, {}, kKzEventQueryReach, 18, 4, 1, "", 0},
    {"ANounTheRoomLeaves", 1, kNoon, {}, kKzEventAct, 500, 4, 1, "", 0},
};

class KzStage220Spot : public KzStage220, public ::testing::WithParamInterface<iSpot> {};

TEST_P(KzStage220Spot, TheRoomAnswersItsHotSpots) {
    const iSpot& s = GetParam();
    EnterWith(s.day, s.time, s.flags);
    Frames(2);
    EXPECT_EQ(Event(s.type, s.noun, s.verb), s.answer);
    if (*s.said != 0) {
        ASSERT_TRUE(FramesUntil([&] { return SaidKey(s.said); }, 300)) << ::testing::PrintToString(Said());
    }
    if (s.room != 0) {
        ASSERT_TRUE(FramesUntil([&] { return PendingRoomChange().has_value() || RoomNumber() != 220; }, 600));
        EXPECT_TRUE(RoomNumber() == s.room || PendingRoomChange()->room == s.room);
    } else {
        Frames(20);
        EXPECT_FALSE(PendingRoomChange().has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(Events, KzStage220Spot, ::testing::ValuesIn(kSpots),
                         [](const ::testing::TestParamInfo<iSpot>& info) { return info.param.name; });

// The rooftop route: the rope up from the street at night, then down again.
TEST_F(KzStage220, TheRopeTakesTheHeroUpAtNightAndDownAgain) {
    EnterWith(1, 22.0 * 3600.0, {});
    Frames(2);
    EXPECT_EQ(Word(kStage), 1);
    EXPECT_EQ(Event(KzQueryOf(kKzEventUseItem), 63, 101), 0);
    EXPECT_EQ(Word(kStage), 2);
    Frames(400);
    EXPECT_EQ(Event(KzQueryOf(kKzEventUseItem), 63, 101), 0);
    EXPECT_EQ(Word(kStage), 1);
    // A noun of a stage the hero is not at is the engine's.
    EXPECT_EQ(Event(KzQueryOf(kKzEventAct), 67), 1);
    EXPECT_EQ(Word(kStage), 1);
}

// Object 20 grows with every blow, never past what an int32 holds, and no
// blow takes its last health.
TEST_F(KzStage220, Object20CannotBeKilledAndItsGrowthIsBounded) {
    EnterWith(1, kNoon, {{169, true}});
    KzCharacter* object20 = Character(20);
    ASSERT_NE(object20, nullptr);
    ASSERT_NE(object20->attackCallback, nullptr);
    KzStats* stats = object20->GetStats();
    ASSERT_NE(stats, nullptr);
    struct Blow {
        int32_t strength;
        int32_t after;
    };
    for (const Blow b : {Blow{10, 10}, Blow{40, 0}, Blow{std::numeric_limits<int32_t>::max(), 0}}) {
        // Each blow's growth fills the pools again: every blow meets 40.
        stats->value[KzStats::kHealth] = 40;
        KzAttackRecord attack;
        attack.strength = b.strength;
        int32_t value = 0;
        const int32_t before = stats->value[1];
        EXPECT_EQ(object20->attackCallback(object20, &attack, &value), 1);
        EXPECT_EQ(attack.strength, b.after) << b.strength;
        EXPECT_GE(stats->value[1], before);
        EXPECT_GE(stats->value[10], 0);
    }
    EXPECT_TRUE(Flag(38));
}

// The first blow on the night figure turns it and the guards hostile; later
// blows grow it.
TEST_F(KzStage220, TheFirstBlowOnTheNightFigureTurnsTheStreetHostile) {
    EnterWith(1, 22.0 * 3600.0, {});
    KzCharacter* figure = Character(19);
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->attackCallback, nullptr);
    KzAttackRecord attack;
    attack.strength = 4;
    int32_t value = 0;
    figure->attackCallback(figure, &attack, &value);
    EXPECT_TRUE(Flag(37));
    EXPECT_EQ(figure->combatMode, 4);
    for (int32_t id : {17, 18}) {
        ASSERT_NE(Character(id), nullptr);
        EXPECT_EQ(Character(id)->combatMode, 4);
    }
    const int32_t before = figure->GetStats()->value[1];
    figure->attackCallback(figure, &attack, &value);
    EXPECT_EQ(figure->GetStats()->value[1], before + 20);
}

// A guard's fall brings the watch: flag 247, and on the next entry five
// watchmen stand at entry points 58-62.
TEST_F(KzStage220, AFallenGuardBringsTheWatch) {
    EnterWith(1, kNoon, {});
    KzCharacter* guard = Character(17);
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(guard->deathCallback, nullptr);
    guard->deathCallback(guard);
    EXPECT_TRUE(Flag(247));
    KzRoomTarget away{350, 0, 0};
    game->ChangeRoom(&away, 0, 0);
    KzRoomTarget back{220, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 220);
    for (int32_t id = 24; id <= 28; ++id) {
        EXPECT_NE(Character(id), nullptr) << id;
    }
    EXPECT_EQ(Character(17)->notifyHook, nullptr);
}

// The arrest: after 18:00 the hero wakes at 6:00 of the next day; verb 34
// more than five days after block word 1252 gives no award.
TEST_F(KzStage220, AnArrestAtNightEndsAtSixTheNextMorning) {
    struct Case {
        double time;
        int32_t day;
        int32_t riteDay;
        int32_t flagSet;
    };
    for (const Case c : {Case{20.0 * 3600.0, 4, 3, 389}, Case{3.0 * 3600.0, 10, 2, 388}}) {
        EnterWith(c.day, c.time, {{386, true}}, [&](GameStateBlock& b) { b.words1252[0] = c.riteDay; });
        KzCharacter* guard = Character(17);
        ASSERT_NE(guard, nullptr);
        KzRoomEvent event;
        event.verb = 34;
        event.kind = kKzEventUseItem;
        event.character = guard;
        EXPECT_EQ(guard->notifyHook(guard, kKzEventUseItem, &event), 0);
        EXPECT_TRUE(Flag(400));
        EXPECT_TRUE(Flag(216));
        EXPECT_TRUE(Flag(c.flagSet));
        ASSERT_TRUE(FramesUntil([&] { return PendingRoomChange().has_value(); }, 1500))
            << ::testing::PrintToString(Said());
        EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{240, 0, 0}));
        EXPECT_EQ(State().day, c.time >= 18.0 * 3600.0 ? c.day + 1 : c.day);
        EXPECT_NEAR(State().timeOfDay, 6.0 * 3600.0, 3600.0);
        game->roomChangePending = 0;
    }
}

// A saved block mid-room: the stage and the visitor come back; codes beyond
// their tables give the entry's choice.
TEST_F(KzStage220, ARestoreKeepsTheStageAndABadBlockIsChosenAgain) {
    struct Case {
        int32_t visitor;
        int32_t scene;
        int32_t stage;
        int32_t expectVisitor;
        int32_t expectScene;
        int32_t expectStage;
    };
    for (const Case c : {Case{0, 1, 4, 0, 1, 4}, Case{8, 1, 4, 0, 0, 1}, Case{-1, 1, 4, 0, 0, 1},
                         Case{0, 11, 4, 0, 0, 1}, Case{0, 1, 99, 0, 0, 1}}) {
        scenario.room = {220, 0, 0};
        scenario.day = 1;
        scenario.timeOfDay = kNoon;
        scenario.flags = {};
        std::vector<uint8_t> block(32, 0);
        std::memcpy(block.data() + kVisitor, &c.visitor, 4);
        std::memcpy(block.data() + kScene, &c.scene, 4);
        std::memcpy(block.data() + kStage, &c.stage, 4);
        scenario.state = block;
        Restore();
        ASSERT_EQ(RoomNumber(), 220);
        EXPECT_EQ(Word(kVisitor), c.expectVisitor) << c.visitor;
        EXPECT_EQ(Word(kScene), c.expectScene) << c.scene;
        EXPECT_EQ(Word(kStage), c.expectStage) << c.stage;
    }
}

TEST_F(KzStage220, ALeaveAndReturnChoosesAgain) {
    EnterWith(1, kNoon, {{252, true}, {390, true}});
    EXPECT_EQ(Word(kVisitor), 1);
    KzRoomTarget away{350, 0, 0};
    game->ChangeRoom(&away, 0, 0);
    KzRoomTarget back{220, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 220);
    EXPECT_EQ(Word(kVisitor), 1);
    EXPECT_NE(Visitor(), nullptr);
    int32_t visitors = 0;
    KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* o) {
        visitors += o->type == kKzCharacterType && static_cast<KzCharacter*>(o)->typeCode == 55 ? 1 : 0;
    });
    EXPECT_EQ(visitors, 1);
}

// The visitor's first call: a greeting, the gift once, then her menu (the
// hero of a new game has skills 12 and 13).
TEST_F(KzStage220, TheVisitorGreetsGivesOnceAndTalks) {
    EnterWith(1, kNoon, {{252, true}, {390, true}});
    Frames(60); // the entry's script holds the input a second
    KzCharacter* visitor = Visitor();
    ASSERT_NE(visitor, nullptr);
    ActOn(visitor);
    ASSERT_TRUE(FramesUntil([&] { return KzOpenTalk(Pages()) == "220 3 4 0"; }, 800))
        << ::testing::PrintToString(Said()) << KzOpenTalk(Pages());
    EXPECT_TRUE(SaidKey("220 3 8 9 1"));
    EXPECT_TRUE(SaidKey("220 6 8 10 1"));
    EXPECT_TRUE(Flag(373));
    EXPECT_EQ(Count(101184), 1);
    KzEndTalks(Pages());
    Frames(60);
    trace.Take();
    ActOn(visitor);
    ASSERT_TRUE(FramesUntil([&] { return KzOpenTalk(Pages()) == "220 3 4 0"; }, 800));
    EXPECT_FALSE(SaidKey("220 3 8 9 1"));
    EXPECT_FALSE(SaidKey("220 6 8 10 1"));
    EXPECT_EQ(Count(101184), 1);
    KzEndTalks(Pages());
}

// The visitor of the attack: her welcome on entry, the attack when it ends,
// a minute lying in the street, and the guard's help within it.
TEST_F(KzStage220, TheAttackSceneAndTheVisitorsMinute) {
    EnterWith(1, kNoon, {{252, true}, {390, true}, {406, true}});
    ASSERT_EQ(Word(kVisitor), 7);
    ASSERT_TRUE(FramesUntil([&] { return KzOpenTalk(Pages()) == "220 3 8 90"; }, 400))
        << ::testing::PrintToString(Said());
    EXPECT_TRUE(SaidKey("220 3 8 58 1"));
    KzEndTalks(Pages());
    EXPECT_TRUE(Flag(379));
    ASSERT_TRUE(FramesUntil([&] { return Flag(380); }, 1500)) << ::testing::PrintToString(Said());
    EXPECT_TRUE(SaidKey("220 3 8 64 1"));
    constexpr size_t kTimerOn = 24;
    EXPECT_EQ(Word(kTimerOn), 1);
    // Within the minute the gate guard takes the hero to the hall.
    KzCharacter* guard = Character(17);
    ASSERT_NE(guard, nullptr);
    KzRoomEvent event;
    event.kind = kKzEventAct;
    event.character = guard;
    EXPECT_EQ(guard->notifyHook(guard, kKzEventAct, &event), 0);
    EXPECT_TRUE(Flag(381));
    EXPECT_FALSE(Flag(380));
    ASSERT_TRUE(FramesUntil([&] { return PendingRoomChange().has_value(); }, 500));
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{240, 0, 0}));
    game->roomChangePending = 0;
}

// After the visitor's minute the guards catch the hero out at night: the
// watch's line and the hall of kings, unless flag 255 is set.
TEST_F(KzStage220, TheNightCatchAfterTheMinute) {
    for (const bool spared : {false, true}) {
        EnterWith(1, kNoon, {{380, true}, {255, spared}});
        KzCharacter* guard = Character(17);
        ASSERT_NE(guard, nullptr);
        KzRoomEvent event;
        event.kind = kKzEventAct;
        event.character = guard;
        guard->notifyHook(guard, kKzEventAct, &event);
        FramesUntil([&] { return PendingRoomChange().has_value(); }, 300);
        EXPECT_EQ(SaidKey("200 5 8 1 1"), !spared);
        game->roomChangePending = 0;
    }
}

// Within the minute a potion (verb 85) for the visitor: one item 101130 is
// taken, standing and flag 381 are given and an escort takes the hero to
// the hall.
TEST_F(KzStage220, APotionForTheVisitorWithinHerMinute) {
    scenario.items = {{101130, 2}};
    EnterWith(1, kNoon, {{252, true}, {390, true}, {406, true}});
    ASSERT_TRUE(FramesUntil([&] { return KzOpenTalk(Pages()) == "220 3 8 90"; }, 400));
    KzEndTalks(Pages());
    ASSERT_TRUE(FramesUntil([&] { return Flag(380); }, 1500));
    KzCharacter* visitor = Visitor();
    ASSERT_NE(visitor, nullptr);
    KzRoomEvent event;
    event.kind = kKzEventUseItem;
    event.verb = 85;
    event.character = visitor;
    EXPECT_EQ(visitor->notifyHook(visitor, kKzEventUseItem, &event), 0);
    EXPECT_EQ(Count(101130), 1);
    EXPECT_TRUE(Flag(381));
    EXPECT_FALSE(Flag(380));
    ASSERT_TRUE(FramesUntil([&] { return PendingRoomChange().has_value(); }, 1500))
        << ::testing::PrintToString(Said());
    EXPECT_TRUE(SaidKey("220 3 85 94 1"));
    EXPECT_TRUE(SaidKey("220 2 8 69 1"));
    game->roomChangePending = 0;
}

// The passage spot opens its conversation; the house door at night offers
// the lock-pick line only with the tool.
TEST_F(KzStage220, ThePassageAndTheHouseDoorOpenTheirConversations) {
    struct Case {
        int32_t noun;
        double time;
        const char* talk;
    };
    for (const Case c : {Case{14, kNoon, "225 14 4 9"}, Case{57, kNoon, "225 14 4 9"},
                         Case{36, 23.0 * 3600.0, "225 36 4 6"}}) {
        EnterWith(1, c.time, {});
        Frames(2);
        EXPECT_EQ(Event(kKzEventAct, c.noun), 0);
        EXPECT_EQ(KzOpenTalk(Pages()), c.talk) << c.noun;
        KzEndTalks(Pages());
    }
    // The lock pick fails without the skill: the door stays shut.
    EnterWith(1, 23.0 * 3600.0, {});
    Frames(2);
    EXPECT_EQ(Event(kKzEventUseItem, 36, 49), 0);
    ASSERT_TRUE(
        FramesUntil([&] { return SaidKey("225 36 49 34 1") || PendingRoomChange().has_value(); }, 300));
}

// tvx5 headless in the room: a click on the arena's door on a new game's
// morning; the room walks the hero in or says its line.
TEST_F(KzStage220, Tvx5SaysTheLookLineOfASpot) {
    scenario.room = {220, 0, 0};
    Enter();
    Frames(60);
    KzPoint at{};
    ASSERT_TRUE(KzSpotPoint(*game, 31, at)) << "the spot is not in sight";
    KzRunSpotClick(KzSpotRun{220, 31, "say 225 31 4 0 1"}, at, TVX_SAMPLE_DATA_DIR);
}

// The rooftop route: each climb, rope up and rope down from its stage, and
// the nouns of a stage the hero is not at. The script of each runs out on
// the clock and gives the input back.
struct iRoute {
    const char* name;
    int32_t stage;
    int32_t type;
    int32_t noun;
    int32_t verb;
    int32_t answer;
    int32_t next;
};

void PrintTo(const iRoute& r, std::ostream* out) {
    *out << r.name;
}

constexpr int32_t kRopeVerb = 101;
const iRoute kRoutes[] = {
    {"TheJumpDownToTheStreet", 2, kKzEventAct, 79, 4, 0, 1},
    {"TheJumpOverTheGap", 4, KzQueryOf(kKzEventAct), 32, 4, 0, 3},
    {"TheJumpOverTheGapByItsOtherEdge", 4, KzQueryOf(kKzEventAct), 33, 4, 0, 3},
    {"TheJumpToTheFarRoof", 6, KzQueryOf(kKzEventAct), 58, 4, 0, 7},
    {"TheClimbFromTheLowRoof", 4, KzQueryOf(kKzEventAct), 59, 4, 0, 5},
    {"TheClimbBackFromTheHighRoof", 6, KzQueryOf(kKzEventAct), 59, 4, 0, 5},
    {"TheJumpBackToTheWall", 3, KzQueryOf(kKzEventAct), 63, 4, 0, 2},
    {"TheStepUpToTheRidge", 5, KzQueryOf(kKzEventAct), 67, 4, 0, 6},
    {"TheStepBackFromTheFarRoof", 7, KzQueryOf(kKzEventAct), 67, 4, 0, 6},
    {"TheRopeUpToTheLowRoof", 3, KzQueryOf(kKzEventUseItem), 29, kRopeVerb, 0, 4},
    {"TheRopeUpFromTheRidgeSide", 5, KzQueryOf(kKzEventUseItem), 71, kRopeVerb, 0, 4},
    {"TheRopeUpOverTheGap", 2, KzQueryOf(kKzEventUseItem), 33, kRopeVerb, 0, 3},
    {"TheRopeDownToTheGap", 4, KzQueryOf(kKzEventUseItem), 29, kRopeVerb, 0, 3},
    {"TheRopeDownToTheRidgeSide", 4, KzQueryOf(kKzEventUseItem), 30, kRopeVerb, 0, 5},
    {"TheRopeDownToTheWall", 3, KzQueryOf(kKzEventUseItem), 32, kRopeVerb, 0, 2},
    {"TheRopeOnTheFarEdgeDoesNothing", 4, KzQueryOf(kKzEventUseItem), 59, kRopeVerb, 0, 4},
    {"TheRopeWhereTheHeroJumps", 2, KzQueryOf(kKzEventUseItem), 79, kRopeVerb, 0, 2},
    {"AClimbFromTheStreetIsTheEngines", 1, KzQueryOf(kKzEventAct), 58, 4, 1, 1},
    {"ARopeOfAnotherStageIsTheEngines", 6, KzQueryOf(kKzEventUseItem), 29, kRopeVerb, 1, 6},
};

class KzStage220Route : public KzStage220, public ::testing::WithParamInterface<iRoute> {};

TEST_P(KzStage220Route, EachStageMovesOnlyAlongItsRoute) {
    const iRoute& r = GetParam();
    RestoreAt(r.stage, 0, 23.0 * 3600.0);
    ASSERT_NE(game->hero, nullptr);
    EXPECT_EQ(Event(r.type, r.noun, r.verb), r.answer);
    EXPECT_EQ(Word(kStage), r.next);
    // The sample set's roofs lie flat: the hero is lifted as the line would
    // lift him, a tenth a frame up to 30, so that a climb's wait for his
    // height comes.
    int32_t frame = 0;
    EXPECT_TRUE(FramesUntil(
        [&] {
            game->hero->position.z = std::min(++frame, 300) / 10.0;
            return game->hero->busy == 0;
        },
        1500))
        << "the input stays blocked";
    EXPECT_FALSE(PendingRoomChange().has_value());
}

INSTANTIATE_TEST_SUITE_P(Stages, KzStage220Route, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<iRoute>& info) { return info.param.name; });

// The far roof: jumping onto it turns object 20 against the hero, stepping
// back makes it peaceful again; from the roof of the house the hero goes in.
TEST_F(KzStage220, TheFarRoofsKeeperAndTheWayIntoTheHouse) {
    RestoreAt(6, 0, 23.0 * 3600.0, {{169, true}});
    KzCharacter* keeper = Character(20);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(Event(KzQueryOf(kKzEventAct), 58), 0);
    EXPECT_EQ(keeper->combatMode, 4);
    ASSERT_TRUE(FramesUntil([&] { return game->hero->busy == 0; }, 1500));
    EXPECT_EQ(Event(KzQueryOf(kKzEventAct), 67), 0);
    EXPECT_EQ(keeper->combatMode, 0);
    EXPECT_EQ(Word(kStage), 6);

    RestoreAt(2, 0, 23.0 * 3600.0);
    EXPECT_EQ(Event(kKzEventAct, 35), 0);
    ASSERT_TRUE(FramesUntil([&] { return PendingRoomChange().has_value(); }, 800));
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{360, 0, 20}));
    game->roomChangePending = 0;
}

// In a network game the gate guards answer the item of each street scene
// once: the first time with the line and the award, after it with the
// refusal; any other item or scene is the engine's.
struct iNetItem {
    const char* name;
    int32_t scene;
    Flags flags;
    int32_t item; // the active item, 0 none
    int32_t verb;
    const char* said;
    int32_t award; // the flag awarded, 0 none
};

void PrintTo(const iNetItem& n, std::ostream* out) {
    *out << n.name;
}

const iNetItem kNetItems[] = {
    {"TheSealOfTheSecondScene", 2, {}, 101165, 31, "220 2 31 0 1", 399},
    {"TheSealAgain", 2, {{395, true}}, 101165, 31, "220 2 31 99 1", 0},
    {"TheThirdScenesItem", 3, {}, 0, 32, "220 2 32 0 1", 414},
    {"TheThirdScenesItemAgain", 3, {{412, true}}, 0, 32, "220 2 32 99 1", 0},
    {"TheFourthScenesItem", 4, {{406, true}}, 0, 33, "220 2 33 0 1", 410},
    {"TheFourthScenesItemTooSoon", 4, {}, 0, 33, "220 2 33 99 1", 0},
    {"TheFifthScenesItem", 5, {{386, true}}, 0, 93, "220 2 35 0 1", 389},
    {"TheFifthScenesItemDone", 5, {{386, true}, {387, true}}, 0, 93, "220 2 35 99 1", 0},
    {"TheSixthScenesItem", 6, {{382, true}}, 0, 36, "220 2 36 0 1", 385},
    {"TheSixthScenesItemTooSoon", 6, {}, 0, 36, "220 2 36 99 1", 0},
    {"AnItemOfAnotherScene", 3, {}, 0, 36, "", 0},
};

class KzStage220NetItem : public KzStage220, public ::testing::WithParamInterface<iNetItem> {};

TEST_P(KzStage220NetItem, TheGuardsAnswerEachScenesItemOnce) {
    const iNetItem& n = GetParam();
    scenario.network = true;
    if (n.item != 0) {
        scenario.items = {{n.item, 1}};
    }
    RestoreAt(1, n.scene, kNoon, n.flags);
    ASSERT_EQ(Word(kScene), n.scene);
    if (n.item != 0) {
        gKzInterfaceMgr->chosenItem = gKzInventoryMgr->Find(n.item, KzInventoryMgr::kHero);
        ASSERT_NE(gKzInterfaceMgr->chosenItem, nullptr);
    }
    KzCharacter* guard = Character(17);
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(guard->notifyHook, nullptr);
    trace.Take();
    KzRoomEvent event;
    event.kind = kKzEventUseItem;
    event.verb = static_cast<int16_t>(n.verb);
    event.character = guard;
    EXPECT_EQ(guard->notifyHook(guard, kKzEventUseItem, &event), 1);
    Frames(5);
    if (*n.said != 0) {
        EXPECT_TRUE(SaidKey(n.said)) << ::testing::PrintToString(Said());
    } else {
        EXPECT_TRUE(Said().empty()) << ::testing::PrintToString(Said());
    }
    if (n.award != 0) {
        EXPECT_TRUE(Flag(n.award));
    }
    gKzInterfaceMgr->chosenItem = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Scenes, KzStage220NetItem, ::testing::ValuesIn(kNetItems),
                         [](const ::testing::TestParamInfo<iNetItem>& info) { return info.param.name; });

// The gate in a network game's first scene: the players of the game are
// counted against room object 21; counts that differ give the guard's
// refusal, two players counted by both give his line and the hero's.
TEST_F(KzStage220, TheGateCountsTheNetworkGamesPlayers) {
    struct Case {
        int32_t others; // players beside this one
        int32_t counted;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {0, 2, {"220 2 8 74 1"}},
        {1, 2, {"220 2 8 72 1", "225 61 28 38 1"}},
        {0, 1, {}},
    };
    for (const Case& c : cases) {
        scenario.network = true;
        RestoreAt(1, 1, kNoon);
        KzWorldObject* count = Object(21);
        ASSERT_NE(count, nullptr);
        ASSERT_EQ(count->type, kKzStateType);
        static_cast<KzStateObject*>(count)->value = c.counted;
        ASSERT_NE(services->network, nullptr);
        std::vector<std::unique_ptr<KzListNode>> others;
        for (int32_t i = 0; i < c.others; ++i) {
            others.push_back(std::make_unique<KzListNode>());
            services->network->players.Append(others.back().get());
        }
        trace.Take();
        Room()->OnObjectEvent(nullptr, 2);
        Room()->OnObjectEvent(nullptr, 3);
        others.clear(); // counted when the hero is stopped
        ASSERT_TRUE(FramesUntil([&] { return game->hero->busy == 0; }, 400));
        Frames(200);
        Keys said = Said();
        for (const std::string& key : c.said) {
            EXPECT_TRUE(SaidKey(key)) << key << ::testing::PrintToString(said);
        }
        if (c.said.empty()) {
            EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
        }
        EXPECT_FALSE(PendingRoomChange().has_value());
    }
}

// The spot of noun 24 by day: the extra line is offered only with the lock
// pick; the first line walks the hero over and starts the spot's loop,
// which the region's edge fades out again.
TEST_F(KzStage220, TheSpotOf24OffersItsLineWithTheToolAndPlaysItsLoop) {
    for (const bool tool : {false, true}) {
        scenario.items = {};
        if (tool) {
            scenario.items = {{101160, 1}};
        }
        EnterWith(1, kNoon, {});
        Frames(60);
        EXPECT_EQ(Event(kKzEventAct, 24), 0);
        EXPECT_EQ(KzOpenTalk(Pages()), "225 24 4 5");
        EXPECT_EQ(TalkReply(kKzTalkOffer, 24, 4, 4, 0), tool ? 1 : 0);
        EXPECT_EQ(TalkReply(kKzTalkChosen, 24, 4, 1, 0), 1);
        KzEndTalks(Pages());
        ASSERT_TRUE(FramesUntil([&] { return SaidKey("225 24 8 1 1"); }, 800))
            << ::testing::PrintToString(Said());
        EXPECT_TRUE(FramesUntil([&] { return game->hero->busy == 0; }, 200));
        Room()->OnObjectEvent(nullptr, 8);
        Frames(5);
    }
}

// The passage spot's lines by the hero's class and flag 157; the chosen
// line of light takes the hero on to room 415, the others only say.
TEST_F(KzStage220, ThePassageSpotsLinesAndTheLineOfLight) {
    EnterWith(1, kNoon, {});
    Frames(60);
    EXPECT_EQ(Event(kKzEventAct, 14), 0);
    ASSERT_EQ(KzOpenTalk(Pages()), "225 14 4 9");
    const bool mage = (services->heroStats->GetClassMask() & 2) != 0;
    EXPECT_EQ(TalkReply(kKzTalkOffer, 14, 4, 7, 0), mage ? 0 : 1);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 14, 4, 8, 0), mage ? 1 : 0);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 14, 4, 12, 0), 0);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 14, 4, 7, 0), 0);
    KzEndTalks(Pages());
    ASSERT_TRUE(FramesUntil([&] { return PendingRoomChange().has_value(); }, 800))
        << ::testing::PrintToString(Said());
    EXPECT_TRUE(SaidKey("225 14 8 7 1"));
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{415, 0, 0}));
    game->roomChangePending = 0;

    EnterWith(1, kNoon, {{157, true}});
    Frames(60);
    EXPECT_EQ(Event(kKzEventAct, 57), 0);
    ASSERT_EQ(KzOpenTalk(Pages()), "225 14 4 13");
    EXPECT_EQ(TalkReply(kKzTalkOffer, 14, 4, 7, 0), 0);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 14, 4, 12, 0), 1);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 14, 4, 12, 0), 0);
    KzEndTalks(Pages());
    ASSERT_TRUE(FramesUntil([&] { return SaidKey("225 14 8 12 1"); }, 800));
    Frames(200);
    EXPECT_FALSE(PendingRoomChange().has_value());
}

// Noun 31: the line says whether the hero stands more than 29 above the
// point under the cursor, found through the picture the view shows there.
TEST_F(KzStage220, TheDropUnderTheCursorIsReadThroughTheView) {
    EnterWith(1, kNoon, {});
    Frames(60);
    KzPoint at{};
    ASSERT_TRUE(KzSpotPoint(*game, 31, at)) << "the spot is not in sight";
    gKzInterfaceMgr->mousePos = at;
    KzRoomView* view = game->roomHost->currentView;
    KzVector under;
    view->PlayPointToWorldByDepth(under, KzPoint{at.x - game->viewRect.left, at.y - game->viewRect.top});
    for (const double above : {28.5, 29.5}) {
        game->hero->position.z = under.z + above;
        trace.Take();
        EXPECT_EQ(Event(kKzEventLook, 31, 1), 1);
        Frames(2);
        const std::string said = above > 29.0 ? "225 31 1 0 1" : "225 31 1 31 1";
        EXPECT_TRUE(SaidKey(said)) << above << ::testing::PrintToString(Said());
    }
}

} // namespace
