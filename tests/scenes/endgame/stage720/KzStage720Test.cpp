// The winged-horse nest (room 720) on the room bench: the catapult built by
// the hero's class, the saved block's rock and plank, the event table, the
// paths under the room's acceleration, the rock fired by a throw, the
// plank ride, the arm's throw, the glide, the flights, the pending walk, a
// save and load mid-room, a leave-and-return, and tvx5 clicking the
// boulders.
#include "tests/scenes/endgame/KzEndgameBench.h"

#include "game/frame/KzGame.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzNpc.h"
#include "game/world/KzRegionManager.h"
#include "scenes/endgame/stage720/KzStage720Keys.h"
#include "scenes/endgame/stage720/KzStage720Room.h"
#include "scenes/framework/KzGameFlags.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "tools/scenario/TvxScenarioGame.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int32_t kNestItem = 101197;
constexpr int32_t kFeather = 101206;
constexpr int32_t kFlightCharm = 101157;
constexpr int32_t kPotion = 101137;
constexpr int32_t kPotionReward = 101139;

class KzStage720 : public KzEndgameBench {
protected:
    void SetUp() override {
        KzEndgameBench::SetUp();
        scenario.room = {720, 3, 0};
        scenario.flags.clear();
        scenario.items.clear();
        scenario.state.reset();
    }

    KzStage720Room* Nest() const { return static_cast<KzStage720Room*>(Room()); }
    KzStage720State Block() const { return BlockAs<KzStage720State>(); }
    KzStage720State& LiveBlock() const {
        void* data = nullptr;
        int32_t size = 0;
        Room()->GetStateBlock(&data, &size);
        return *static_cast<KzStage720State*>(data);
    }
    KzHero* Hero() const { return game->hero; }

    // A new game in the room with the hero of the class (and the charm),
    // entered by a room change.
    void EnterAs(int32_t classMask, bool charm = false) {
        TvxScenarioNewGame(*game, scenario);
        if (Hero() != nullptr) {
            static_cast<KzHeroStats*>(Hero()->GetStats())->classMask = classMask;
        }
        if (charm) {
            services->inventory->Add(kFlightCharm, 1, 0);
        }
        trace.Take();
        KzRoomTarget to = scenario.room;
        game->ChangeRoom(&to, 0, 0);
        ASSERT_EQ(RoomNumber(), 720);
    }

    bool SoftBlocked(int32_t region) const {
        const KzRegion* r = services->regions->Region(region);
        return r != nullptr && (r->flags & kKzRegionSoftBlock) != 0;
    }
    int32_t ItemsInRoom(int32_t item) const {
        int32_t n = 0;
        for (KzListNode* node = RoomObjects().First(); node != nullptr; node = node->Next()) {
            auto* object = static_cast<KzWorldObject*>(node);
            n += object->type == kKzItemType && static_cast<KzItemObject*>(object)->item == item ? 1 : 0;
        }
        return n;
    }
    void PutHero(const KzVector& at, int32_t region = -1) {
        Hero()->position = at;
        if (region >= 0) {
            Hero()->region = region;
        }
    }
    int32_t Feathers() const { return Count(kFeather); }
    void SetFeathers(int32_t n) { services->inventory->Add(kFeather, n - Feathers(), 0); }
    static bool Near(const KzVector& a, const KzVector& b, double within = 1e-6) {
        return std::fabs(a.x - b.x) <= within && std::fabs(a.y - b.y) <= within &&
               std::fabs(a.z - b.z) <= within;
    }
};

} // namespace

// The room's paths: with gravity pulling z down, a thrown body starts
// upward faster than the straight line and rises above both ends, and it
// reaches its end exactly at T.
TEST(KzStage720Paths, AThrownBodyArcsUpAndReachesItsEndAtTheGivenTime) {
    struct Row {
        KzVector from, to;
        double T, g;
    };
    const Row rows[] = {{{12, 0, 1}, {-10, -20, 45}, 2800, 0.00002},
                        {{11, -20, 12}, {8, 0, 5}, 1300, 0.00002},
                        {{0, 0, 70}, {10, 50, 0}, 4000, 0.00001},
                        {{0, 0, 0}, {0, 0, 0}, 1000, 0.002}};
    for (const Row& row : rows) {
        const KzVector a(0, 0, -row.g);
        const KzVector v = KzStage720Room::LaunchVelocity(row.from, row.to, a, row.T);
        const KzVector end = KzStage720Room::PathPoint(row.from, v, a, row.T);
        EXPECT_NEAR(end.x, row.to.x, 1e-9);
        EXPECT_NEAR(end.y, row.to.y, 1e-9);
        EXPECT_NEAR(end.z, row.to.z, 1e-9);
        EXPECT_GT(v.z, (row.to.z - row.from.z) / row.T) << "it starts upward of the straight line";
        const KzVector middle = KzStage720Room::PathPoint(row.from, v, a, row.T / 2.0);
        EXPECT_NEAR(middle.z - (row.from.z + row.to.z) / 2.0, row.g * row.T * row.T / 8.0, 1e-9)
            << "the arc bows upward by g T^2 / 8";
    }
    EXPECT_EQ(KzStage720Room::LaunchVelocity({0, 0, 0}, {1, 1, 1}, {0, 0, -1}, 0.0).z, 0.0)
        << "no time: no speed";
}

TEST_F(KzStage720, EntryBuildsTheCatapultByTheHerosClass) {
    struct Row {
        const char* name;
        int32_t classMask;
        bool charm;
        bool rite;
        bool catapult;
    };
    const Row rows[] = {{"a fighter", 1, false, false, true},
                        {"a magic user flies", 2, false, true, false},
                        {"a thief with the charm", 4, true, false, false},
                        {"a thief without it", 4, false, true, true},
                        {"a fighter with the charm", 1, true, false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        if (row.rite) {
            scenario.flags = {{fRiteSevenBegun, true}};
        }
        EnterAs(row.classMask, row.charm);
        Frames(1);
        KzStage720Room* nest = Nest();
        EXPECT_EQ(nest->Rock() != nullptr, row.catapult);
        EXPECT_EQ(nest->Plank() != nullptr, row.catapult);
        EXPECT_EQ(nest->Base() != nullptr, row.catapult);
        EXPECT_EQ(nest->RockMarker() != nullptr, row.catapult);
        EXPECT_EQ(ItemsInRoom(kNestItem), row.catapult ? 1 : 0);
        // The plank down blocks its upper side; without a catapult the
        // lower ground and the ride's are blocked.
        EXPECT_EQ(SoftBlocked(1641), !row.catapult);
        EXPECT_TRUE(SoftBlocked(1650));
        EXPECT_EQ(SoftBlocked(1642), row.catapult);
        EXPECT_EQ(SoftBlocked(1651), row.catapult);
        ASSERT_NE(nest->Arm(), nullptr);
        EXPECT_NEAR(nest->ArmUpper() - nest->ArmLower(), 1.4, 1e-12);
        EXPECT_EQ(nest->ArmTilt(), nest->ArmLower());
        ASSERT_NE(nest->Nest(), nullptr);
        EXPECT_EQ(nest->Nest()->modelNumber, row.rite ? 666 : 688);
        ASSERT_NE(nest->Horse(), nullptr);
        EXPECT_EQ(nest->Horse()->name, "Winged horse");
        const KzStage720State block = Block();
        EXPECT_EQ(block.ride, 0);
        EXPECT_EQ(block.rockState, 0);
        EXPECT_EQ(block.sequence, 0);
        EXPECT_EQ(block.armState, 0);
        if (row.catapult) {
            EXPECT_NEAR(block.plankAngle, 0.38 * kPi, 1e-12);
            EXPECT_TRUE(Near(KzVector(block.rock[0], block.rock[1], block.rock[2]), nest->RockHome()));
            EXPECT_TRUE(Near(nest->Rock()->position, nest->RockHome()));
        }
        EXPECT_NE(Hero()->notifyHook, nullptr);
        EXPECT_NE(Hero()->spellCallback, nullptr);
        EXPECT_EQ(services->currentView, 3);
        EXPECT_EQ(nest->Acceleration().z, -0.00002) << "region 1641's gravity, pulling down";
        EXPECT_TRUE(Played(60511));
        EXPECT_TRUE(Played(60505));
    }
}

// The block comes from a saved game: the rock and plank carry over (checked
// for NaN), every sequence starts idle, the rock's heading is the entry's.
TEST_F(KzStage720, ASavedBlockKeepsTheRockAndThePlankAndStartsIdle) {
    struct Row {
        const char* name;
        double rock[3];
        double plank;
        double expectPlank;
        bool plankUp;
    };
    const double nan = std::nan("");
    const Row rows[] = {{"the plank up", {1.0, 2.0, 3.0}, 0.65 * kPi, 0.65 * kPi, true},
                        {"the plank down", {-5.0, 4.0, 12.0}, 0.38 * kPi, 0.38 * kPi, false},
                        {"not a number", {nan, 2.0, 3.0}, nan, 0.38 * kPi, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        KzStage720State saved{};
        std::memcpy(saved.rock, row.rock, sizeof saved.rock);
        saved.rockHeading = 9.0;
        saved.plankAngle = row.plank;
        saved.ride = 2;
        saved.rockState = 2;
        saved.sequence = 17;
        saved.armState = 1;
        scenario.state = BytesOf(saved);
        Restore();
        ASSERT_EQ(RoomNumber(), 720);
        Frames(2);
        const KzStage720State block = Block();
        EXPECT_EQ(block.ride, 0);
        EXPECT_EQ(block.rockState, 0);
        EXPECT_EQ(block.sequence, 0);
        EXPECT_EQ(block.armState, 0);
        EXPECT_NEAR(block.plankAngle, row.expectPlank, 1e-12);
        EXPECT_NE(block.rockHeading, 9.0) << "entry 11's heading";
        EXPECT_TRUE(std::isfinite(block.rock[0]));
        EXPECT_EQ(block.rock[1], row.rock[1]);
        EXPECT_EQ(SoftBlocked(1606), row.plankUp);
        EXPECT_EQ(SoftBlocked(1651), !row.plankUp);
        EXPECT_EQ(ItemsInRoom(kNestItem), 1) << "the one of the arrival it was saved on; no second";
    }
}

TEST_F(KzStage720, HandleEventAnswersByNounViewAndHeight) {
    EnterAs(1);
    Frames(1);
    struct Row {
        int32_t kind, noun, verb, view;
        double heroZ;
        int32_t feathers;
        int32_t result;
        const char* said; // "" none
        int32_t feathersAfter;
    };
    const Row rows[] = {
        {6, 39, 101, 3, 0, 0, 0, "720 39 101 0 1", 0},
        {6, 52, 101, 3, 0, 0, 0, "720 52 101 0 1", 0},
        {6, 10, 101, 0, 0, 0, 0, "720 67 8 4 1", 0},
        {6, 21, 101, 0, 0, 0, 0, "720 67 8 6 1", 0},
        {6, 20, 101, 0, 0, 0, 0, "720 67 8 4 1", 0}, // no rope climbed yet
        {6, 99, 101, 0, 0, 0, 1, "", 0},
        {6, 27, 101, 1, 0, 0, 0, "720 67 8 4 1", 0},
        {6, 26, 101, 1, 0, 0, 0, "720 67 8 6 1", 0},
        {6, 99, 101, 1, 0, 0, 1, "", 0},
        {6, 99, 101, 3, 0, 0, 0, "720 67 8 4 1", 0},
        {6, 39, 100, 3, 0, 0, 1, "", 0},
        {7, 73, 144, 3, 10, 0, 0, "720 73 144 10 1", 0},
        {7, 76, 144, 3, 50, 0, 0, "720 73 144 11 1", 0},
        {7, 77, 144, 3, 70, 100, 0, "720 73 4 16 1", 100},
        {7, 73, 144, 3, 70, 20, 1, "", 20},
        {9, 80, 1, 3, 0, 0, 1, "", 0}, // the item lies there: the engine's look
        {13, 73, 4, 3, 10, 0, 0, "720 73 4 4 1", 0},
        {13, 73, 4, 3, 70, 95, 0, "720 73 4 0 1", 100},
        {13, 76, 4, 3, 70, 50, 0, "720 73 4 0 1", 60},
        {13, 77, 4, 3, 70, 100, 0, "720 73 4 16 1", 100},
        {15, 73, 144, 3, 70, 91, 0, "720 73 144 0 1", 100},
        {15, 73, 30, 3, 70, 0, 1, "", 0},
        {12, 73, 4, 3, 0, 0, 1, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + " " + std::to_string(row.noun) + " " +
                     std::to_string(row.verb) + " view " + std::to_string(row.view));
        services->currentView = row.view;
        SetFeathers(row.feathers);
        Hero()->position.z = row.heroZ;
        trace.Take();
        EXPECT_EQ(Handle(row.kind, row.noun, row.verb), row.result);
        const Keys said = Said();
        if (row.said[0] != '\0') {
            EXPECT_TRUE(SaidKey(row.said));
        } else {
            EXPECT_TRUE(said.empty()) << said.front();
        }
        EXPECT_EQ(Feathers(), row.feathersAfter);
    }
}

TEST_F(KzStage720, TheNestItemIsLookedAtTakenAndThenGone) {
    EnterAs(1);
    Frames(1);
    auto* item = static_cast<KzItemObject*>(services->FindItemObject(kNestItem));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->scale, 0.25);
    KzRoomEvent event;
    event.itemObjectId = item->id;
    EXPECT_EQ(Room()->HandleEvent(kKzEventLook, &event), 0);
    EXPECT_TRUE(SaidKey("720 80 1 0 1"));
    EXPECT_EQ(Room()->HandleEvent(kKzEventAct, &event), 1) << "the engine takes it";
    EXPECT_TRUE(SaidKey("720 80 4 0 1"));
    trace.Take();
    EXPECT_EQ(Handle(kKzEventLook, 80, 1), 0);
    EXPECT_TRUE(SaidKey("720 80 4 14 1"));
    EXPECT_EQ(Handle(kKzEventAct, 80, 4), 0);
    EXPECT_TRUE(SaidKey("720 80 1 14 1"));
}

TEST_F(KzStage720, APotionOnTheHeroIsDrunkAndRewarded) {
    scenario.items = {{kPotion, 2}};
    EnterAs(1);
    Frames(1);
    EXPECT_EQ(Handle(kKzEventUseItem, 1, 91), 0);
    EXPECT_EQ(Count(kPotion), 1);
    ASSERT_TRUE(PassUntil([&] { return Count(kPotionReward) == 1; }, 10000));
    EXPECT_TRUE(PassUntil([&] { return SaidKey("720 1 91 0 1"); }, 5000));
    EXPECT_EQ(Handle(kKzEventUseItem, 1, 92), 1) << "another item";
}

// The rock fired by a throw near its marker, its flight to the plank and
// the hero's launch: both exact at their ends and arcing above the line.
TEST_F(KzStage720, AThrowAtTheRockFiresTheCatapultAndTheHeroFliesToTheLedge) {
    EnterAs(1);
    Frames(1);
    KzStage720Room* nest = Nest();
    ASSERT_NE(nest->Rock(), nullptr);
    // Far from the marker, or with the hero elsewhere: only a sound.
    PutHero(EntryAt(8), 1641);
    KzVector far = nest->RockHome();
    far.x += 6.0;
    Room()->OnMessage(0, &far);
    EXPECT_EQ(Block().rockState, 0);
    EXPECT_NE(nest->RockMarker(), nullptr);
    PutHero(EntryAt(8), 1640);
    KzVector home = nest->RockHome();
    Room()->OnMessage(0, &home);
    EXPECT_EQ(Block().rockState, 0);
    Room()->OnMessage(0, nullptr);

    // Rocking on the ledge, with its rolling sound.
    LiveBlock().rockState = 1;
    Frames(10);
    EXPECT_NE(nest->Rock()->angleY, kPi / 2.0);
    EXPECT_TRUE(Played(60502));
    LiveBlock().rockState = 0;

    PutHero(EntryAt(8), 1641);
    Room()->OnMessage(0, &home);
    EXPECT_GE(Block().rockState, 1);
    EXPECT_EQ(nest->RockMarker(), nullptr);

    // The hero's walk to the plank's foot ends by firing it.
    ASSERT_TRUE(PassUntil([&] { return Block().rockState == 2; }, 30000, 20));
    double highest = -1e9;
    ASSERT_TRUE(FramesUntil(
        [&] {
            highest = std::max(highest, nest->Rock()->position.z);
            return Block().rockState == 0;
        },
        200));
    EXPECT_TRUE(Near(nest->Rock()->position, nest->LandingPoint()));
    EXPECT_GT(highest, nest->RockHome().z) << "it rose before it fell";
    EXPECT_NEAR(Block().plankAngle, 0.65 * kPi, 1e-12);
    EXPECT_TRUE(SoftBlocked(1642));

    ASSERT_TRUE(FramesUntil([&] { return Block().sequence == KzStage720Room::kLaunch; }, 50));
    double top = -1e9;
    ASSERT_TRUE(FramesUntil(
        [&] {
            top = std::max(top, Hero()->position.z);
            return Block().sequence == KzStage720Room::kIdle;
        },
        300));
    EXPECT_TRUE(Near(Hero()->position, nest->LaunchTarget(), 1e-6)) << "snapped onto the target";
    EXPECT_GT(top, nest->LaunchTarget().z) << "the arc rose above the ledge";
}

TEST_F(KzStage720, ThePlankRideLowersTheHeroAndTurnsThePlank) {
    EnterAs(1);
    Frames(1);
    KzStage720Room* nest = Nest();
    PutHero(EntryAt(35), 1641);
    ASSERT_TRUE(FramesUntil([&] { return Block().ride == 1; }, 100));
    EXPECT_EQ(nest->Trigger(0), 0);
    ASSERT_TRUE(FramesUntil([&] { return Block().ride == 0; }, 300));
    EXPECT_NEAR(Block().plankAngle, 0.65 * kPi, 1e-12);
    Frames(10);
    EXPECT_TRUE(SoftBlocked(1641));
    EXPECT_TRUE(SoftBlocked(1606));
    EXPECT_FALSE(SoftBlocked(1650));
    EXPECT_FALSE(SoftBlocked(1642));

    // Saved and loaded mid-room: the plank stays up, the rock where it lay.
    const KzVector rock = nest->Rock()->position;
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 720);
    Frames(1);
    EXPECT_NEAR(Block().plankAngle, 0.65 * kPi, 1e-12);
    EXPECT_TRUE(Near(Nest()->Rock()->position, rock));
    EXPECT_TRUE(SoftBlocked(1606));
    EXPECT_EQ(Block().ride, 0);
}

TEST_F(KzStage720, TheArmLiftsAndThrowsTheHeroToEntry13) {
    EnterAs(1);
    Frames(1);
    KzStage720Room* nest = Nest();
    KzRoomEvent event;
    event.object = nest->Arm();
    PutHero(KzVector(200, 200, 0));
    EXPECT_EQ(Room()->HandleEvent(5, &event), 1) << "too far from entry 15";
    EXPECT_EQ(Room()->HandleEvent(kKzEventQueryReach, &event), 1);
    PutHero(EntryAt(15), 1643);
    EXPECT_EQ(Room()->HandleEvent(kKzEventQueryReach, &event), 0);
    EXPECT_EQ(Room()->HandleEvent(5, &event), 0);
    ASSERT_TRUE(PassUntil([&] { return Block().armState == 1; }, 20000));
    ASSERT_TRUE(FramesUntil([&] { return Block().sequence == KzStage720Room::kArmThrow; }, 500));
    EXPECT_EQ(Block().armState, 2);
    ASSERT_TRUE(FramesUntil([&] { return Block().sequence == KzStage720Room::kIdle; }, 200));
    Frames(5);
    EXPECT_TRUE(Near(Hero()->position, EntryAt(13), 1e-6));
    ASSERT_TRUE(FramesUntil([&] { return Block().armState == 0; }, 1000));
    EXPECT_EQ(nest->ArmTilt(), nest->ArmLower());
}

TEST_F(KzStage720, TheFeatherItemGlidesTheHeroDownOnlyFromHighUp) {
    EnterAs(1);
    Frames(1);
    KzRoomEvent event;
    event.kind = kKzEventUseItem;
    event.verb = 130;
    struct Row {
        KzVector at;
        int32_t answer;
    };
    const Row refused[] = {{{15, 30, 24}, 1}, {{15, 95, 45}, 1}};
    for (const Row& row : refused) {
        PutHero(row.at);
        EXPECT_EQ(Hero()->notifyHook(Hero(), kKzEventUseItem, &event), row.answer);
        EXPECT_EQ(Block().sequence, 0);
    }
    event.verb = 131;
    EXPECT_EQ(Hero()->notifyHook(Hero(), kKzEventUseItem, &event), 1);
    event.verb = 130;
    PutHero(EntryAt(13));
    EXPECT_EQ(Hero()->notifyHook(Hero(), kKzEventUseItem, &event), 0);
    ASSERT_TRUE(PassUntil([&] { return Block().sequence == KzStage720Room::kDescent; }, 20000));
    EXPECT_TRUE(PassUntil([&] { return Block().sequence == KzStage720Room::kIdle; }, 10000, 20));
    EXPECT_TRUE(Near(Hero()->position, EntryAt(30), 1e-6));
}

TEST_F(KzStage720, TheFlightSpellChoosesItsPlaceOrLetsTheSpellProceed) {
    EnterAs(2);
    Frames(1);
    struct Row {
        const char* name;
        KzVector at;
        int32_t view;
        int32_t answer;
        int32_t target;
        const char* said;
    };
    const Row rows[] = {{"far west, outside the cliff", {-190, -30, 0}, 3, 1, 0, ""},
                        {"inside the cliff, nowhere to go", {50, -30, 0}, 3, 1, 0, "720 70 154 0 1"},
                        {"beside entry 9", {-100, 62, 0}, 3, 0, 49, ""}};
    Hero()->region = 1640;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PutHero(row.at);
        services->currentView = row.view;
        trace.Take();
        EXPECT_EQ(Hero()->spellCallback(Hero(), Hero(), 101512, 0, 0, 0), row.answer);
        EXPECT_EQ(Hero()->spellCallback(Hero(), Hero(), 101511, 0, 0, 0), 1) << "another spell";
        if (row.said[0] != '\0') {
            EXPECT_TRUE(SaidKey(row.said));
        }
        if (row.target != 0) {
            EXPECT_EQ(Nest()->FlightTarget(), row.target);
        }
    }
    ASSERT_TRUE(PassUntil([&] { return Block().sequence >= KzStage720Room::kFlightRise; }, 20000));
    ASSERT_TRUE(FramesUntil([&] { return Block().sequence == KzStage720Room::kIdle; }, 3000));
    EXPECT_TRUE(Near(Hero()->position, EntryAt(49), 1e-6));
}

TEST_F(KzStage720, RegionTriggersSendTheHeroOnAWalkOnlyWhenIdle) {
    EnterAs(1);
    Frames(1);
    KzStage720Room* nest = Nest();
    struct Row {
        int32_t trigger, walk;
    };
    const Row rows[] = {{1, 41}, {2, 40}, {51, 46}, {3, 0}};
    for (const Row& row : rows) {
        Room()->OnObjectEvent(nullptr, row.trigger);
        EXPECT_EQ(nest->PendingWalk(), row.walk) << row.trigger;
        Room()->OnObjectEvent(nullptr, row.trigger);
        EXPECT_EQ(nest->PendingWalk(), 0) << "the next crossing clears it";
    }
    LiveBlock().sequence = KzStage720Room::kLaunch;
    Room()->OnObjectEvent(nullptr, 1);
    EXPECT_EQ(nest->PendingWalk(), 0) << "not while a sequence runs";
    LiveBlock().sequence = 0;
    Room()->OnObjectEvent(nullptr, 1);
    Frames(1);
    EXPECT_EQ(Block().sequence, KzStage720Room::kPendingWalk);
    ASSERT_TRUE(PassUntil([&] { return Block().sequence == KzStage720Room::kIdle; }, 60000, 100));
}

TEST_F(KzStage720, LeavingReleasesTheHooksAndAReturnMakesNoSecondItem) {
    EnterAs(1);
    Frames(2);
    const auto ours = Hero()->notifyHook;
    const auto filter = Hero()->spellCallback;
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    ASSERT_EQ(RoomNumber(), 250);
    EXPECT_NE(Hero()->notifyHook, ours);
    EXPECT_NE(Hero()->spellCallback, filter);
    KzRoomTarget back{720, 3, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 720);
    Frames(2);
    EXPECT_NE(Hero()->notifyHook, nullptr);
    EXPECT_EQ(ItemsInRoom(kNestItem), 2) << "a fresh entry makes another";
}

TEST_F(KzStage720, Tvx5ClickingTheBouldersSaysTheirLine) {
    EnterAs(1);
    Frames(2);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(39, x, y));
    EXPECT_TRUE(Tvx5ClickSays(720, x, y, 30, "say 720 39 4 0 1"));
}

// The climb by the crack (noun 16) from its lower end: the line goes out,
// the hero pulls it and climbs; the skill checks decide: a first check
// failed gives up at once, a skill that fails half-way drops the hero (he
// lies on the ground and the fall's notice ends the game), a good one
// brings him to the top. The other ways end idle with the room's hold given
// back.
TEST_F(KzStage720, TheClimbEndsAtTheTopOnTheGroundOrNotAtAll) {
    enum Ending { kGivesUp, kFalls, kArrives };
    struct Row {
        const char* name;
        int32_t skill;
        Ending ending;
    };
    const Row rows[] = {
        {"no skill", 0, kGivesUp}, {"skill lost half-way", 500, kFalls}, {"skilled", 500, kArrives}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        EnterAs(1);
        Frames(1);
        KzStats* stats = Hero()->GetStats();
        stats->SetStat(10, row.skill);
        PutHero(EntryAt(11), 1641);
        const int32_t hold = services->savePermit;
        EXPECT_EQ(Handle(6, 40, 101), 0) << "the upper end is far: the view's remark";
        EXPECT_TRUE(SaidKey("720 67 8 4 1"));
        EXPECT_EQ(Handle(6, 16, 101), 0);
        ASSERT_TRUE(PassUntil([&] { return Block().sequence == KzStage720Room::kRopeOut; }, 20000, 20));
        bool fell = false;
        ASSERT_TRUE(FramesUntil(
                        [&] {
                            if (row.ending == kFalls && Block().sequence == KzStage720Room::kClimb &&
                                Hero()->position.x < EntryAt(11).x - 6.0) {
                                stats->SetStat(10, 0);
                            }
                            fell = fell || Block().sequence == KzStage720Room::kFall;
                            if (row.ending == kFalls && Block().sequence == KzStage720Room::kLying) {
                                return true; // the notice that follows ends the game
                            }
                            return Block().sequence == KzStage720Room::kIdle &&
                                   (row.ending != kGivesUp || SaidKey("720 67 8 17 1")) &&
                                   Hero()->position.x < 15.0;
                        },
                        3000) ||
                    row.ending == kGivesUp);
        if (row.ending != kFalls) {
            EXPECT_EQ(Block().sequence, KzStage720Room::kIdle);
            EXPECT_GE(services->savePermit, hold) << "saving is allowed again";
        }
        switch (row.ending) {
        case kGivesUp:
            EXPECT_TRUE(SaidKey("720 67 8 17 1"));
            EXPECT_TRUE(Near(Hero()->position, EntryAt(11), 0.5)) << "not a step climbed";
            break;
        case kFalls:
            EXPECT_TRUE(fell);
            EXPECT_EQ(Hero()->position.z, 0.0) << "down on the ground";
            EXPECT_EQ(Hero()->heading, 2.5);
            // Notice 99 is a notice of the game-over page: the fall ends the
            // journey.
            EXPECT_TRUE(PassUntil([&] { return SaidKey("109 2 8 99 1"); }, 5000)) << "the fall's notice";
            break;
        case kArrives:
            EXPECT_FALSE(fell);
            EXPECT_LE(Hero()->position.x, EntryAt(5).x + 1e-9) << "at the top";
            break;
        }
    }
}

// The rope (noun 12, in view 0) between entry points 38 (below) and 39
// (above): from below the hero walks to its foot, casts the line up to 7
// over the upper entry, says his word and, once the line has reached it,
// climbs it to the upper entry's height; from up there he goes down it to
// the ground. Higher up than 35 there is only the remark. Each way holds
// his input while it runs and gives it back at its end.
TEST_F(KzStage720, TheRopeTakesTheHeroUpAndDownBetweenItsEnds) {
    EnterAs(1);
    Frames(1);
    services->currentView = 0;
    const double top = EntryAt(39).z;
    const struct {
        const char* name;
        int32_t along;
        const char* said;
    } ways[] = {{"up", KzStage720Room::kRopeUp, "720 68 101 0 1"},
                {"down", KzStage720Room::kRopeDown, "720 68 101 5 1"}};
    PutHero(EntryAt(38), 1640);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        trace.Take();
        EXPECT_EQ(Handle(6, 12, 101), 0);
        // The sample map has no floor at the rope's top (the walk to entry
        // 39 brings the hero down to the ground): the way down then ends in
        // the frame it begins, so only the way up is seen under way.
        if (way.along == KzStage720Room::kRopeUp) {
            ASSERT_TRUE(PassUntil([&] { return Block().sequence == way.along; }, 20000, 20));
            EXPECT_GT(Hero()->busy, 0) << "his input held on the rope";
        } else {
            ASSERT_TRUE(PassUntil([&] { return SaidKey(way.said); }, 20000, 20));
        }
        EXPECT_TRUE(SaidKey(way.said));
        double lowest = Hero()->position.z;
        double highest = lowest;
        ASSERT_TRUE(FramesUntil(
            [&] {
                lowest = std::min(lowest, Hero()->position.z);
                highest = std::max(highest, Hero()->position.z);
                return Block().sequence == KzStage720Room::kIdle && Hero()->busy == 0;
            },
            4000))
            << "idle, his input given back";
        // Within a frame's step along the rope of its end.
        if (way.along == KzStage720Room::kRopeUp) {
            EXPECT_GE(Hero()->position.z, top - 1e-6) << "up at the upper entry's height";
            EXPECT_LE(highest, top + 0.05) << "not past it";
        } else {
            EXPECT_LE(Hero()->position.z, 1e-6) << "down on the ground";
            EXPECT_GE(lowest, -0.05);
        }
    }
    trace.Take();
    PutHero(KzVector(-40, 110, 40));
    EXPECT_EQ(Handle(6, 12, 101), 0);
    EXPECT_TRUE(SaidKey("720 67 8 4 1")) << "too high up";
    Frames(5);
    EXPECT_EQ(Block().sequence, KzStage720Room::kIdle);
}

// The flight spell's places after the one beside entry point 9: each by the
// view and the height the hero stands at (or an entry point near him)
// chooses where he walks, where he flies and the word he says; the flight
// from the ledge of view 3 turns the view to 1 on the way.
TEST_F(KzStage720, EachFlightPlaceChoosesItsWalkItsTargetAndItsWord) {
    struct Row {
        const char* name;
        KzVector at;
        int32_t region;
        int32_t view;
        int32_t target;
        const char* said;
    };
    const Row rows[] = {{"the ledge of view 3", {10, -30, 25}, 1641, 3, 43, "720 72 154 0 1"},
                        {"high on the east of view 0", {15, 30, 45}, 1643, 0, 30, "720 68 154 9 1"},
                        {"beside entry 26", {-100, 88, 0}, 1640, 0, 20, "720 71 154 0 1"},
                        {"the west shelf at 46", {-80, 50, 46.2}, 1640, 0, 51, "720 71 154 8 1"},
                        {"the west shelf at 51", {-70, 60, 51}, 1640, 0, 14, "720 71 154 8 1"},
                        {"above 80 in the west", {-150, 130, 85}, 1644, 3, 47, "720 68 154 5 1"},
                        {"the west ledge at 28", {-60, 30, 28}, 1640, 0, 26, "720 68 154 9 1"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        EnterAs(2);
        Frames(1);
        PutHero(row.at, row.region);
        services->currentView = row.view;
        game->pendingView = 0;
        trace.Take();
        EXPECT_EQ(Hero()->spellCallback(Hero(), Hero(), 101512, 0, 0, 0), 0) << "the room flies him";
        EXPECT_EQ(Nest()->FlightTarget(), row.target);
        EXPECT_TRUE(PassUntil([&] { return SaidKey(row.said); }, 30000, 50)) << "his word";
        EXPECT_EQ(game->pendingView, row.view == 3 && row.target == 43 ? 1 : 0) << "the view to come";
    }
}

// Acting on the hero (noun 1) rests him: his input held while he sits, the
// two sounds of the rest, then his stamina at half of statistics 2 and 3
// together (within its maximum) and his input given back.
TEST_F(KzStage720, RestingOnTheSpotRefillsHalfTheStamina) {
    EnterAs(1);
    Frames(1);
    KzStats* stats = Hero()->GetStats();
    ASSERT_NE(stats, nullptr);
    stats->value[KzStats::kStamina] = 0;
    const int32_t rested = std::min((stats->value[2] + stats->value[3]) / 2, stats->MaxStamina());
    trace.Take();
    EXPECT_EQ(Handle(kKzEventAct, 1, 4), 1) << "the engine goes on with the act";
    Frames(1);
    EXPECT_GT(Hero()->busy, 0) << "held while he rests";
    ASSERT_TRUE(PassUntil([&] { return Hero()->busy == 0; }, 15000, 50));
    EXPECT_TRUE(PassUntil([&] { return stats->value[KzStats::kStamina] == rested; }, 2000, 50))
        << stats->value[KzStats::kStamina] << " of " << rested;
    EXPECT_TRUE(Played(60928));
    EXPECT_TRUE(Played(60873));
}

// The nest's ambience: a random sound of the day (60506-60508) or of the
// night (60509, 60510) every 30 to 60 s, the night's own loop after dark,
// and a rustle every 15 to 30 s, of the heights (60514, 60515) when the
// hero stands at 60 or above, else of the ground (60512, 60513).
TEST_F(KzStage720, TheAmbienceSoundsByTheTimeOfDayAndTheHerosHeight) {
    struct Row {
        const char* name;
        double time;
        bool high;
        std::vector<int32_t> random, otherRandom, rustle, otherRustle;
    };
    const Row rows[] = {
        {"day, below", 36000.0, false, {60506, 60507, 60508}, {60509, 60510}, {60512, 60513}, {60514, 60515}},
        {"day, high up", 36000.0, true, {60506, 60507, 60508}, {60509, 60510}, {60514, 60515}, {}},
        {"night", 3600.0, false, {60509, 60510}, {60506, 60507, 60508}, {60512, 60513}, {60514, 60515}}};
    const auto any = [&](const std::vector<int32_t>& sounds) {
        return std::any_of(sounds.begin(), sounds.end(), [&](int32_t s) { return Played(s); });
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        scenario.timeOfDay = row.time;
        EnterAs(1);
        if (row.high) {
            PutHero(KzVector(-150, 140, 80), 1644);
        }
        EXPECT_TRUE(PassUntil([&] { return any(row.random) && any(row.rustle); }, 65000, 500));
        EXPECT_FALSE(any(row.otherRandom));
        if (!row.high) {
            EXPECT_FALSE(any(row.otherRustle));
        }
        EXPECT_EQ(Played(KzStage720Keys::kNightSound), row.time < KzStage720Keys::kDayBegins)
            << "the night's loop";
    }
}
