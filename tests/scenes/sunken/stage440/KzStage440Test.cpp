// The sunken city's dock entrance (room 440) on the room bench: the entry by
// the room left, the flags and a saved game; HandleEvent as a table; door A
// by the hinge, door B by the spell and by a throw, stepped on the manual
// clock, with the guards they call (three a player in a network game) and
// the posts they walk out to in turn; the way in through the open gate; the
// guards' and the fish's callbacks; the gate's state shared through object
// 86 (range-checked); the way in stepped on the clock; a save and load
// mid-room, a leave-and-return, and tvx5 itself clicking the crate.
#include "tests/scenes/sunken/KzSunkenBench.h"

#include "game/frame/KzList.h"
#include "game/net/KzNetMgr.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzAttack.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzStats.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/sunken/stage440/KzStage440Room.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Numbers of game flags. Tests seed them through scenario.flags before the room is entered, or
// State().SetFlag between two visits, and read them back with Flag().
constexpr int32_t fAtlantisPeace = 36;
constexpr int32_t fHingeOff = 222;
constexpr int32_t fTritonAlarm = 524;
constexpr int32_t fTritonDead = 525;
constexpr int32_t fUnderWater = 551;
constexpr int32_t pfDidBlackJack = 610;

// Ids of things in the room, passed to Handle as the noun. They also turn up in the line keys: oil
// (verb 49) on noun 13 in room 440 gives "440 13 49 0 1". The verb in the key can differ from the
// one sent, as item verbs 70 and 73 on a door both answer with 37.
constexpr int32_t kGate = 12;
constexpr int32_t kHinge = 13;
constexpr int32_t kHinge14 = 14;
constexpr int32_t kDoorA = 16;
constexpr int32_t kDoorB = 17;
constexpr int32_t kCrate = 11;

class KzStage440 : public KzSunkenBench {
protected:
    // The base SetUp comes first because it fills scenario.items. A test changes the scenario
    // after this and before it enters the room; previousRoom 900 gives the entry at point 21
    // unless the test says otherwise.
    void SetUp() override {
        KzSunkenBench::SetUp();
        scenario.room = {440, 0, 0};
        scenario.previousRoom = 900;
    }

    // Copies the room's saved bytes into the state struct. The block starts zeroed and the copy
    // stops at the shorter of the two sizes, so a size mismatch fails the expectation without
    // reading or writing past either buffer.
    KzStage440State Block() const {
        KzStage440State block{};
        const std::vector<uint8_t> bytes = RoomState();
        EXPECT_EQ(bytes.size(), sizeof block);
        std::memcpy(&block, bytes.data(), std::min(bytes.size(), sizeof block));
        return block;
    }

    // Finds the gate's shared state by id on each call instead of keeping a pointer, since tests
    // rebuild the game and change rooms between uses. The type is checked before the cast, and a
    // missing or different object gives null.
    KzStateObject* Gate() const {
        KzWorldObject* object = Object(86);
        return object != nullptr && object->type == kKzStateType ? static_cast<KzStateObject*>(object)
                                                                 : nullptr;
    }

    // Counts the characters that exist among n consecutive ids. The end is exclusive: Count(96,
    // 10) looks at 96 to 105, and Count(87, 9) at 87 to 95, so fish and guards don't overlap.
    int32_t Count(int32_t first, int32_t n) const {
        int32_t count = 0;
        for (int32_t id = first; id < first + n; ++id) {
            count += Character(id) != nullptr ? 1 : 0;
        }
        return count;
    }
    int32_t Fish() const { return Count(96, 10); }
    int32_t Guards() const { return Count(87, 9); }

    // The frame (from now) at which the key is said; -1 within most frames.
    int32_t FrameOf(const std::string& key, int32_t most) {
        // SaidKey searches all that has been recorded since the last trace.Take(), so a key said
        // before this call would be reported as frame 1. Callers clear the trace before the action
        // they time.
        for (int32_t frame = 1; frame <= most; ++frame) {
            Frames(1);
            if (SaidKey(key)) {
                return frame;
            }
        }
        return -1;
    }

    // Compares x and y only, each to within one unit; the hero's height plays no part.
    bool HeroNear(int32_t entry) const {
        const KzVector at = EntryPoint(entry);
        const KzVector& hero = game->hero->position;
        return std::abs(hero.x - at.x) < 1.0 && std::abs(hero.y - at.y) < 1.0;
    }

    // The gate's pictures linked into the view (door A's is the first).
    std::vector<KzGraphic*> Pictures() const {
        // Stays empty when there is no room host or no current view, so a caller must check the
        // size before it indexes the result.
        std::vector<KzGraphic*> pictures;
        KzRoomView* view = game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
        if (view != nullptr) {
            KzForEach<KzGraphic>(view->graphics, [&](KzGraphic* g) { pictures.push_back(g); });
        }
        return pictures;
    }

    // Goes out to room 250 and back without rebuilding the game, so world objects and the gate's
    // value carry over. The trace is cleared between the two changes: what a test reads afterwards
    // belongs to the return alone. A failed ASSERT here ends this helper only, not the test that
    // called it.
    void LeaveAndReturn() {
        ChangeTo(250);
        trace.Take();
        ChangeTo(440);
        ASSERT_EQ(RoomNumber(), 440);
    }
    // Door B by the spell, and the guards it calls out (two, alone).
    void OpenDoorBAndCallGuards() {
        // The gate must still be shut, as the spell answers 1 on an open one. The first guard is
        // due 4 s after the opening and the second 2 s later; the frames after each wait let the
        // room act on the new time. The gate's value is 2 afterwards.
        ASSERT_EQ(Handle(kKzEventCastSpell, kGate, 143), 0);
        Pass(4000);
        Frames(2);
        Pass(2000);
        Frames(2);
        ASSERT_EQ(Guards(), 2);
    }
};

} // namespace

// The visit mode follows the flags and not the way in: 0 with neither flag, 1 at peace, 2 with the
// hinge off. The entry point follows the previous room: 460 leads to 8, 900 to 21 and 250 to 0.
TEST_F(KzStage440, TheEntryChoosesThePlaceTheVisitModeAndTheFish) {
    const struct {
        const char* what;
        int32_t previous;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t entry; // where the hero stands (-1: not checked)
        int32_t visitMode;
    } cases[] = {
        {"from the map", 900, {}, 21, 0},
        {"from the temple", 460, {}, 8, 0},
        {"at peace", 900, {{fAtlantisPeace, true}}, 21, 1},
        {"after the hinge came off, a skilled hero", 900, {{fHingeOff, true}}, 21, 2},
        {"from elsewhere", 250, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework sets the fixture up once per test, so each row rebuilds the game by hand.
        // The row's values must be written after SetUp, which resets the scenario, and before
        // Enter, which uses it.
        TearDown();
        SetUp();
        scenario.previousRoom = c.previous;
        scenario.flags = c.flags;
        // Enter and not EnterRoom: Swimmer would raise statistic 15 and set the motion to 0, and
        // the check for motion 6 below needs the untrained hero.
        Enter();
        ASSERT_EQ(RoomNumber(), 440);
        EXPECT_EQ(game->hero->motion.motion, 6) << "a new hero swims badly";
        Frames(2);
        EXPECT_TRUE(HeroNear(c.entry));
        const KzStage440State block = Block();
        EXPECT_EQ(block.visitMode, c.visitMode);
        EXPECT_EQ(block.hingeUntreated, 1);
        EXPECT_EQ(block.hingeFast, 1);
        EXPECT_EQ(block.hinge14Treated, 0);
        EXPECT_TRUE(Flag(fUnderWater));
        EXPECT_FALSE(Flag(fTritonAlarm));
        EXPECT_GE(Fish(), 7) << "none was there: 7 to 10 are made";
        EXPECT_LE(Fish(), 10);
        EXPECT_EQ(Guards(), 0);
        EXPECT_TRUE(Played(60056));
        ASSERT_NE(Gate(), nullptr) << "the new game's state object";
        EXPECT_EQ(Gate()->value, 0);
        EXPECT_EQ(Pictures().size(), 3u);
    }
}

TEST_F(KzStage440, FishThereAlreadyAreKeptAndNoneAreAdded) {
    EnterRoom();
    Frames(1);
    // The number made varies from 7 to 10, so the test remembers this game's count and compares
    // the return with that.
    const int32_t fish = Fish();
    ASSERT_GE(fish, 7);
    LeaveAndReturn();
    Frames(1);
    EXPECT_EQ(Fish(), fish);
    // Being kept is not enough: the fish need their callbacks on the new visit too. Fewer than ten
    // may exist, so absent ids are passed over.
    for (int32_t id = 96; id < 106; ++id) {
        if (KzCharacter* one = Character(id)) {
            EXPECT_NE(one->attackCallback, nullptr);
            EXPECT_NE(one->notifyHook, nullptr);
        }
    }
}

// A result of 0 means the room dealt with the event, and 1 that it is left to the engine. The rows
// also fix what must not happen: a row with no key expects silence, and the gate stays at 0 in
// each row but the opening spell on door B, which makes it 2.
TEST_F(KzStage440, HandleEventAnswersByTheKindTheNounTheVerbAndTheFlags) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        Keys said;
        int32_t entryPoint;
        int32_t gate; // the gate's state after
    } cases[] = {
        {"a door's query", {}, KzQueryOf(kKzEventAct), kDoorA, 4, 1, {}, 8, 0},
        {"the shut gate's query", {}, KzQueryOf(kKzEventAct), kGate, 4, 1, {}, -1, 0},
        {"the shut gate by hand", {}, kKzEventAct, kGate, 4, 1, {}, -1, 0},
        {"the hinge at peace",
         {{fAtlantisPeace, true}},
         kKzEventLook,
         kHinge,
         1,
         0,
         {"440 13 1 19 1"},
         -1,
         0},
        {"the hinge by hand at peace",
         {{fAtlantisPeace, true}},
         kKzEventAct,
         kHinge,
         4,
         0,
         {"440 13 4 19 1"},
         -1,
         0},
        {"the other hinge by hand at peace",
         {{fAtlantisPeace, true}},
         kKzEventAct,
         kHinge14,
         4,
         1,
         {},
         -1,
         0},
        {"a door by hand at peace",
         {{fAtlantisPeace, true}},
         kKzEventAct,
         kDoorA,
         4,
         0,
         {"440 16 4 19 1"},
         -1,
         0},
        {"oil on the untreated hinge", {}, kKzEventUseItem, kHinge, 49, 0, {"440 13 49 0 1"}, -1, 0},
        {"oil at peace", {{fAtlantisPeace, true}}, kKzEventUseItem, kHinge, 49, 0, {"440 13 49 19 1"}, -1, 0},
        {"the lever on the fast hinge", {}, kKzEventUseItem, kHinge, 124, 1, {}, -1, 0},
        {"anything once the hinge is off", {{fHingeOff, true}}, kKzEventUseItem, kHinge, 49, 1, {}, -1, 0},
        {"another item on the hinge", {}, kKzEventUseItem, kHinge, 77, 1, {}, -1, 0},
        {"a bouncing item on a door", {}, kKzEventUseItem, kDoorB, 70, 0, {"440 17 37 0 1"}, -1, 0},
        {"a bouncing item at peace",
         {{fAtlantisPeace, true}},
         kKzEventUseItem,
         kDoorA,
         73,
         0,
         {"440 16 37 19 1"},
         -1,
         0},
        {"an unknown item on a door", {}, kKzEventUseItem, kDoorB, 200, 1, {}, -1, 0},
        {"the calming spell at peace",
         {{fAtlantisPeace, true}},
         kKzEventCastSpell,
         5,
         30,
         0,
         {"440 0 30 3 1"},
         -1,
         0},
        {"the calming spell", {}, kKzEventCastSpell, 5, 30, 1, {}, -1, 0},
        {"the opening spell at peace",
         {{fAtlantisPeace, true}},
         kKzEventCastSpell,
         kGate,
         143,
         0,
         {"440 12 143 19 1"},
         -1,
         0},
        {"the opening spell", {}, kKzEventCastSpell, kDoorB, 143, 0, {}, -1, 2},
        {"the opening spell elsewhere", {}, kKzEventCastSpell, kCrate, 143, 1, {}, -1, 0},
        {"a reach query at the crate", {}, kKzEventQueryReach, kCrate, 4, 0, {}, -1, 0},
        {"a reach query at the gate", {}, kKzEventQueryReach, kGate, 4, 0, {}, -1, 0},
        {"a look", {}, kKzEventLook, kGate, 1, 1, {}, -1, 0},
        {"an attack", {}, kKzEventAttack, kGate, 4, 1, {}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        EnterRoom();
        Frames(1);
        // Clears what the entry recorded, since Said() is compared as a whole list below and an
        // extra line would fail the row.
        trace.Take();
        // A fresh event for each row, so that an entry point written for one row can't show up in
        // the next. Untouched, it reads -1, which is what the shut gate's query leaves.
        KzRoomEvent event;
        EXPECT_EQ(Handle(c.type, c.noun, c.verb, &event), c.result);
        Frames(1);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(event.entryPoint, c.entryPoint);
        ASSERT_NE(Gate(), nullptr);
        EXPECT_EQ(Gate()->value, c.gate);
    }
}

TEST_F(KzStage440, LooksChangeOnceTheHingeIsOffAndReachHangsOnTheHerosHeight) {
    scenario.flags = {{fHingeOff, true}};
    EnterRoom();
    Frames(1);
    for (int32_t noun : {kGate, kDoorA, kDoorB, 23}) {
        KzRoomEvent event;
        // The result stays 1, so the engine still answers the look; the room's part is only to set
        // the condition to 1, which selects the changed description.
        EXPECT_EQ(Handle(kKzEventLook, noun, 1, &event), 1);
        EXPECT_EQ(event.condition, 1) << noun;
    }
    // Both ends of the hinge's height range count as within reach: -2.5 and 5.0 give 0, while a
    // tenth beyond either end gives 1. The crate is asked at the same heights and has no such
    // limit.
    const struct {
        double z;
        int32_t result;
    } heights[] = {{-2.5, 0}, {5.0, 0}, {-2.6, 1}, {5.1, 1}};
    for (const auto& h : heights) {
        game->hero->position.z = h.z;
        EXPECT_EQ(Handle(kKzEventQueryReach, kHinge), h.result) << h.z;
        EXPECT_EQ(Handle(kKzEventQueryReach, kCrate), 0) << h.z;
    }
}

TEST_F(KzStage440, AHeroWhoCanHardlyMoveIsToldSoAtTheGate) {
    EnterRoom();
    Frames(1);
    // Must follow EnterRoom, whose Swimmer call sets the motion to 0. The value 6 is the one a new
    // hero has on entry.
    game->hero->motion.motion = 6;
    trace.Take();
    for (int32_t noun : {kHinge, kHinge14, kDoorA, kDoorB}) {
        EXPECT_EQ(Handle(kKzEventUseItem, noun, 49), 0);
    }
    // A result of 1 and no line: the list below holds exactly four keys, one for each noun in the
    // loop, so a fifth from the gate would fail it.
    EXPECT_EQ(Handle(kKzEventUseItem, kGate, 143), 1) << "the gate itself is not among them";
    Frames(1);
    EXPECT_EQ(Said(), (Keys{"440 24 8 23 1", "440 24 8 23 1", "440 24 8 23 1", "440 24 8 23 1"}));
}

// The steps depend on each other through the room's block: item 102 clears hingeUntreated, the oil
// (49) then clears hingeFast, and only then does the lever (124) open door A. Using the lever or
// the oil too early gives a refusal or a different line, as the table test shows.
TEST_F(KzStage440, TheHingeOpensDoorAInThreeStepsAndCallsTheGuards) {
    EnterRoom();
    Frames(1);
    trace.Take();
    // The tool: the walk to entry point 43, the sound, the line.
    EXPECT_EQ(Handle(kKzEventUseItem, kHinge, 102), 0);
    // The block changes as the event is handled, before the hero has walked to the hinge. The line
    // comes later, within the 600 frames allowed.
    EXPECT_EQ(Block().hingeUntreated, 0);
    EXPECT_GT(FrameOf("440 13 102 0 1", 600), 0);
    EXPECT_TRUE(Played(60990));
    EXPECT_GT(game->hero->position.y, EntryPoint(0).y + 4.0) << "on the way to the hinge";
    // Once per visit.
    trace.Take();
    // A repeat is still handled (0), but says the condition 13 line under verb 4 instead of doing
    // the work again.
    EXPECT_EQ(Handle(kKzEventUseItem, kHinge, 102), 0);
    Frames(1);
    EXPECT_EQ(Said(), (Keys{"440 13 4 13 1"}));
    // Still fast: the lever is refused.
    EXPECT_EQ(Handle(kKzEventUseItem, kHinge, 125), 1);
    // The oil.
    trace.Take();
    EXPECT_EQ(Handle(kKzEventUseItem, kHinge, 49), 0);
    Frames(1);
    EXPECT_EQ(Said(), (Keys{"440 13 49 13 1"}));
    EXPECT_EQ(Block().hingeFast, 0);
    EXPECT_TRUE(Played(60497));
    Pass(1000);
    Frames(2);
    EXPECT_TRUE(Played(60498)) << "a second later";

    // A save and load in the middle: the two steps are kept.
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 440);
    Frames(1);
    EXPECT_EQ(Block().hingeUntreated, 0);
    EXPECT_EQ(Block().hingeFast, 0);

    // The lever: door A, the flag, the guards.
    trace.Take();
    // Read before the lever is used, as the expectations below are relative to it. While the
    // guards are on their way the permit is one lower, but not below zero: 1 becomes 0, and 0
    // stays 0. It must be back at this value once the second guard has come.
    const int32_t hold = services->savePermit;
    EXPECT_EQ(Handle(kKzEventUseItem, kHinge, 124), 0);
    Frames(1);
    EXPECT_EQ(Said(), (Keys{"440 13 124 18 1"}));
    EXPECT_TRUE(Flag(fHingeOff));
    EXPECT_EQ(Gate()->value, 1);
    EXPECT_TRUE(Played(60495));
    EXPECT_EQ(Guards(), 0);
    // The wait counts from the opening of the door: one guard at 4000 ms, then the second at 6000
    // ms. Right after the lever there is none yet.
    Pass(4000);
    Frames(1);
    EXPECT_EQ(services->savePermit, std::max(0, hold - 1)) << "held while they come";
    EXPECT_EQ(Guards(), 1) << "the first at once";
    ASSERT_NE(Character(87), nullptr);
    EXPECT_EQ(Character(87)->name, "Triton Guard");
    EXPECT_NE(Character(87)->deathCallback, nullptr);
    Pass(2000);
    Frames(2);
    EXPECT_EQ(Guards(), 2) << "the second two seconds later";
    EXPECT_EQ(services->savePermit, hold);
    // The gate stays open: no more handling at the hinge.
    EXPECT_EQ(Handle(kKzEventUseItem, kHinge, 124), 1);
}

TEST_F(KzStage440, DoorBOpensByTheSpellAndStaysOpenForTheNextVisit) {
    EnterRoom();
    Frames(1);
    trace.Take();
    OpenDoorBAndCallGuards();
    EXPECT_TRUE(Played(60496));
    EXPECT_EQ(Gate()->value, 2);
    EXPECT_EQ(Handle(kKzEventCastSpell, kDoorA, 143), 1) << "open already: the engine's";
    EXPECT_EQ(Handle(kKzEventAct, kDoorA), 1);
    KzRoomEvent event;
    Handle(KzQueryOf(kKzEventAct), kGate, 4, &event);
    // With the gate open its query names entry point 10; shut, it leaves -1.
    EXPECT_EQ(event.entryPoint, 10);

    LeaveAndReturn();
    Frames(1);
    EXPECT_EQ(Gate()->value, 2);
    // LeaveAndReturn cleared the trace, so this covers the return only. The opening sound heard on
    // the first visit must not be repeated for a door that is already open.
    EXPECT_FALSE(Played(60496)) << "shown open at once";
    Handle(KzQueryOf(kKzEventAct), kGate, 4, &event);
    EXPECT_EQ(event.entryPoint, 10);
    EXPECT_EQ(Guards(), 2) << "the guards stay in the world";
    EXPECT_NE(Character(88)->notifyHook, nullptr);
}

TEST_F(KzStage440, ALeaveAndReturnShowsDoorAOpenAtItsLastFrame) {
    EnterRoom();
    Frames(1);
    // Sets the shared value directly, without the lever. The return must then draw the door from
    // that value alone.
    Gate()->SetValue(1);
    LeaveAndReturn();
    Frames(1);
    const std::vector<KzGraphic*> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 3u);
    // The frame number sits above the low 16 bits of framePos, which the shift drops: 39 << 16 is
    // 2555904, and that shifted back is 39.
    EXPECT_EQ(pictures[0]->framePos >> 16, 39);
    EXPECT_EQ(Handle(kKzEventAct, kHinge), 1) << "open: left to the engine";
}

// Both throws are aimed at door A. The first-kind item is used up (2 become 1) and leaves the gate
// shut; the second-kind item is not used up (2 stay 2) and the gate's value becomes 2, which is
// door B, whichever door was named.
TEST_F(KzStage440, AThrowThatHitsUsesTheItemOrOpensDoorB) {
    const struct {
        const char* what;
        int32_t item;
        int32_t verb;
        int32_t gate;
        int32_t countAfter;
        std::string line;
    } cases[] = {
        {"a first-kind item", 101117, 73, 0, 1, "440 24 8 10 1"},
        {"a second-kind item", 101119, 75, 2, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.items = {{kBreathing, 1}, {c.item, 2}};
        EnterRoom();
        Frames(1);
        // Far above the 350 that the missed-throw test stays under, so that this throw hits.
        services->heroStats->value[0] = 1000;
        game->hero->PlaceAtEntryPoint(8, 0);
        trace.Take();
        EXPECT_EQ(Handle(kKzEventUseItem, kDoorA, c.verb), 0);
        EXPECT_GT(game->hero->busy, 0);
        // The limit of 400 frames turns a hero who is never released into a failed check below
        // instead of an endless loop.
        for (int32_t i = 0; i < 400 && game->hero->busy > 0; ++i) {
            Frames(1);
        }
        Frames(5);
        EXPECT_EQ(game->hero->busy, 0) << "input released";
        EXPECT_TRUE(Played(60498));
        // The base class's Count counts an item. It has to be named in full because the fixture's
        // own Count, which counts characters, hides it.
        EXPECT_EQ(KzRoomBench::Count(c.item), c.countAfter);
        EXPECT_EQ(Gate()->value, c.gate);
        if (!c.line.empty()) {
            EXPECT_TRUE(SaidKey(c.line));
        }
    }
}

TEST_F(KzStage440, AMissedThrowSaysSoAndASkilledHeroHearsAHintSevenSecondsLater) {
    scenario.items = {{kBreathing, 1}, {101120, 1}};
    EnterRoom();
    Frames(1);
    ASSERT_LT(services->heroStats->value[0], 350) << "a new hero misses";
    // Statistics 12 and 13 are raised so that this hero gets the hint, while statistic 0 stays low
    // so that the throw still misses.
    services->heroStats->value[12] = 10;
    services->heroStats->value[13] = 10;
    game->hero->PlaceAtEntryPoint(8, 0); // where the throw is made from
    trace.Take();
    EXPECT_EQ(Handle(KzQueryOf(kKzEventThrow), kDoorB, 4), 1) << "nothing selected";
    EXPECT_EQ(Handle(kKzEventUseItem, kDoorB, 76), 0);
    EXPECT_GT(FrameOf("440 24 8 11 1", 400), 0);
    EXPECT_TRUE(Played(60497));
    EXPECT_EQ(game->hero->busy, 0);
    // The line's time (60 ms a character), then seven seconds.
    Frames(30);
    EXPECT_FALSE(SaidKey("440 24 8 12 1"));
    // Stops just short of the seven seconds, so the hint must still be absent. The 30 frames
    // allowed afterwards cover the rest of the wait.
    Pass(6800);
    EXPECT_FALSE(SaidKey("440 24 8 12 1"));
    EXPECT_TRUE(FramesUntil([this] { return SaidKey("440 24 8 12 1"); }, 30));
    EXPECT_EQ(Gate()->value, 0);
    // A miss doesn't use the item up: the one carried at the start is still there.
    EXPECT_EQ(KzRoomBench::Count(101120), 1);
}

TEST_F(KzStage440, TheWayInShieldsTheHeroOnceAndLeadsIntoTheMainEntrance) {
    EnterRoom();
    Frames(1);
    // This call, with the hero and 0, is the step into the gate. The test removes one obstacle at
    // a time: a shut gate, a height of 13, a null object and a second argument of 1 each leave the
    // hero free, and only the last attempt takes hold of him.
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_EQ(game->hero->busy, 0) << "the gate is shut";
    // Door B opened on an earlier visit (no guards walking out of the gate).
    Gate()->SetValue(2);
    LeaveAndReturn();
    Frames(1);
    game->hero->position.z = 13.0;
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_EQ(game->hero->busy, 0) << "at height 13 or above";
    game->hero->position.z = 0.0;
    Room()->OnObjectEvent(nullptr, 0);
    Room()->OnObjectEvent(game->hero, 1);
    EXPECT_EQ(game->hero->busy, 0);
    trace.Take();
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_GT(game->hero->busy, 0);
    // Kept so that the second step into the gate can be shown to add no further hold. An extra one
    // would need an extra release before the hero could move again.
    const int32_t busy = game->hero->busy;
    Room()->OnObjectEvent(game->hero, 0);
    Frames(1);
    EXPECT_EQ(game->hero->busy, busy) << "once";
    EXPECT_TRUE(Played(60531));
    // A blow does nothing now.
    KzAttackRecord blow;
    blow.kind = kKzAttackBlow;
    blow.strength = 30;
    int32_t reaction = 0;
    ASSERT_NE(game->hero->attackCallback, nullptr);
    // The callback returns 0 and also empties the blow itself, taking its strength from 30 to 0.
    EXPECT_EQ(game->hero->attackCallback(game->hero, &blow, &reaction), 0);
    EXPECT_EQ(blow.strength, 0);
    ASSERT_TRUE(FramesUntil([this] { return PendingRoomChange().has_value(); }, 2000));
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{450, 2, 0}));
    EXPECT_TRUE(SaidKey("440 24 8 2 1"));
}

// The same two guards are called out in each case, and the flag decides what the next entry makes
// of them: both kept, both deleted at peace, or a single one once the hinge is off.
TEST_F(KzStage440, GuardsAtEntryAreDeletedAtPeacePostedAfterTheHingeOrSetUp) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t guards;
    } cases[] = {
        {"called out before", {}, 2},
        {"at peace", {{fAtlantisPeace, true}}, 0},
        {"one posted after the hinge", {{fHingeOff, true}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterRoom();
        Frames(1);
        OpenDoorBAndCallGuards();
        // The flags are set while the hero is away, so it is the entry into room 440 that finds
        // them, with the guards already in the world.
        ChangeTo(250);
        for (const auto& [flag, on] : c.flags) {
            State().SetFlag(flag, on);
        }
        ChangeTo(440);
        Frames(2);
        EXPECT_EQ(Guards(), c.guards);
        // Goes through the whole id range, because the case with one guard doesn't say which id it
        // has. Whoever is there must have both callbacks.
        for (int32_t id = 87; id < 96; ++id) {
            if (KzCharacter* guard = Character(id)) {
                EXPECT_NE(guard->deathCallback, nullptr);
                EXPECT_NE(guard->targetFilter, nullptr);
            }
        }
    }
}

TEST_F(KzStage440, AGuardsDeathCountsOnlyWhenItWasKilledAndTheFightSetsTheAlarm) {
    EnterRoom();
    Frames(1);
    OpenDoorBAndCallGuards();
    KzCharacter* guard = Character(87);
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(guard->deathCallback, nullptr);
    // The callback returns 1 both times, so only the flag tells the cases apart: with 50 health
    // left the death is not counted, at 0 it is.
    guard->GetStats()->value[KzStats::kHealth] = 50;
    EXPECT_EQ(guard->deathCallback(guard), 1);
    EXPECT_FALSE(Flag(fTritonDead)) << "health left";
    guard->GetStats()->SetHealth(0);
    EXPECT_EQ(guard->deathCallback(guard), 1);
    EXPECT_TRUE(Flag(fTritonDead));
    Room()->OnCombatStart();
    EXPECT_TRUE(Flag(fTritonAlarm));
    Frames(1);
    EXPECT_TRUE(Played(70204)) << "the room's battle music";
    trace.Take();
    // Ended twice for a single start: the extra call must not set the battle music going again.
    Room()->OnCombatEnd(0);
    Room()->OnCombatEnd(0);
    Frames(1);
    EXPECT_FALSE(Played(70204));
}

TEST_F(KzStage440, AKnockOutBlowNeedsBothChecksAndScoresOnce) {
    const struct {
        const char* what;
        int32_t skill12;
        int32_t skill6;
        Keys said;
        bool down;
    } cases[] = {
        {"the first check fails", 0, 1000, {"440 33 8 21 1"}, false},
        {"the second check fails", 1000, 0, {}, false},
        {"both pass", 1000, 1000, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterRoom();
        Frames(1);
        OpenDoorBAndCallGuards();
        KzCharacter* guard = Character(88);
        ASSERT_NE(guard, nullptr);
        // A known value above zero, so that a drop to 0 can only come from the knock-out.
        guard->GetStats()->value[KzStats::kHealth] = 50;
        services->heroStats->value[12] = c.skill12;
        services->heroStats->value[6] = c.skill6;
        trace.Take();
        KzRoomEvent event;
        // Verb 103 is the knock-out; with 49 the same hook returns 1 and lets the event go on. The
        // verb is set back to 103 further down, before the guard on the ground is tried again.
        event.verb = 103;
        EXPECT_EQ(guard->notifyHook(guard, kKzEventUseItem, &event), 0);
        event.verb = 49;
        EXPECT_EQ(guard->notifyHook(guard, kKzEventUseItem, &event), 1) << "another item";
        Pass(1000);
        Frames(3);
        const Keys said = Said();
        if (said == Keys{"440 24 8 22 1"}) {
            continue; // the guard saw the hero coming
        }
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(Flag(pfDidBlackJack), c.down);
        // Compares two truths, so it works both ways: the health must be 0 when the guard is down
        // and must not be 0 when he isn't.
        EXPECT_EQ(guard->GetStats()->GetValue(KzStats::kHealth) == 0, c.down);
        if (c.down) {
            EXPECT_EQ(guard->motion.motion, 0x8000);
            event.verb = 103;
            EXPECT_EQ(guard->notifyHook(guard, kKzEventUseItem, &event), 1) << "lying down";
        } else {
            EXPECT_EQ(guard->combatMode, 4) << "it attacks";
        }
    }
}

TEST_F(KzStage440, OnlyTheTwoSpellsKillAFishAndALookSaysWhichFish) {
    EnterRoom();
    Frames(1);
    KzCharacter* fish = Character(96);
    ASSERT_NE(fish, nullptr);
    ASSERT_NE(fish->attackCallback, nullptr);
    KzAttackRecord blow;
    blow.kind = kKzAttackBlow;
    blow.item = 101120;
    // The result is 1 for the blow as well as for the spell, so it can't show whether the fish
    // died. The motion does: 0x8000 is the lying state, also used for a guard knocked out.
    EXPECT_EQ(fish->attackCallback(fish, &blow, nullptr), 1);
    EXPECT_NE(fish->motion.motion, 0x8000);
    trace.Take();
    KzAttackRecord spell;
    spell.kind = kKzAttackSpell;
    spell.item = 101505;
    EXPECT_EQ(fish->attackCallback(fish, &spell, nullptr), 1) << "every attack applies";
    Frames(1);
    EXPECT_EQ(Said(), (Keys{"440 32 147 0 1"}));
    EXPECT_EQ(fish->motion.motion, 0x8000);
    EXPECT_EQ(fish->GetStats()->GetValue(KzStats::kHealth), 0);
    trace.Take();
    // A second fish is needed, as 96 has just been killed.
    KzCharacter* other = Character(97);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->notifyHook(other, kKzEventLook, nullptr), 0);
    Frames(1);
    ASSERT_EQ(Said().size(), 1u);
    // The kind of fish isn't fixed, so any of the three nouns 29, 30 and 31 will do, but exactly
    // one line must be said.
    EXPECT_TRUE(Said()[0] == "440 29 1 0 1" || Said()[0] == "440 30 1 0 1" || Said()[0] == "440 31 1 0 1");
}

TEST_F(KzStage440, TheGateStateFromTheNetworkIsRangeCheckedAndAnOpenedDoorShowsWithinHalfASecond) {
    EnterRoom();
    Frames(1);
    KzRoomEvent event;
    // The valid states are 0 to 2. These are the values just outside at both ends, one a little
    // further and a very large one; each must behave as shut and must not be used as a state.
    for (int32_t bad : {7, -1, 3, 1 << 30}) {
        Gate()->value = bad;
        Frames(30);
        EXPECT_EQ(Handle(KzQueryOf(kKzEventAct), kGate, 4, &event), 1);
        EXPECT_EQ(event.entryPoint, -1) << bad << " reads as shut";
        EXPECT_EQ(Handle(kKzEventCastSpell, kDoorA, 143), 0) << "still shut: the spell works";
        // The spell has just opened the gate in this game, so the next value needs a new one. The
        // last round rebuilds too, which gives the check after the loop a shut gate to start from.
        TearDown();
        SetUp();
        EnterRoom();
        Frames(1);
    }
    // Another player opened door A: it opens here too.
    Gate()->value = 1;
    trace.Take();
    Frames(30);
    EXPECT_TRUE(Played(60495));
    Handle(KzQueryOf(kKzEventAct), kGate, 4, &event);
    EXPECT_EQ(event.entryPoint, 10);
}

TEST_F(KzStage440, ASavedBlocksWordsAreNormalisedOnRestore) {
    // Values no normal visit would save. The three yes-or-no words are nonzero and come back as 1;
    // 99 is not a visit mode and comes back as 0.
    const int32_t saved[4] = {-5, 7, 1 << 30, 99};
    const auto bytes = reinterpret_cast<const uint8_t*>(saved);
    scenario.state = std::vector<uint8_t>(bytes, bytes + sizeof saved);
    RestoreRoom();
    ASSERT_EQ(RoomNumber(), 440);
    Frames(1);
    const KzStage440State block = Block();
    EXPECT_EQ(block.hingeUntreated, 1);
    EXPECT_EQ(block.hingeFast, 1);
    EXPECT_EQ(block.hinge14Treated, 1);
    EXPECT_EQ(block.visitMode, 0);
    // hinge14Treated was restored as 1, so the tool on the other hinge gets the line for work
    // already done. This shows that the room acts on the corrected block and doesn't merely report
    // it.
    EXPECT_EQ(Handle(kKzEventUseItem, kHinge14, 102), 0);
    Frames(1);
    EXPECT_TRUE(SaidKey("440 14 4 13 1"));
}

TEST_F(KzStage440, LeavingReleasesTheHerosCallbacksAndTheUnderwaterFlag) {
    EnterRoom();
    Frames(1);
    EXPECT_NE(game->hero->deathCallback, nullptr);
    ChangeTo(250);
    EXPECT_FALSE(Flag(fUnderWater));
    // The hero goes on into the next room while this one is left behind, so a callback still set
    // would lead back into a room he is no longer in.
    EXPECT_EQ(game->hero->deathCallback, nullptr);
    EXPECT_EQ(game->hero->attackCallback, nullptr);
}

TEST_F(KzStage440, Tvx5ClickingTheCrateSaysItsLine) {
    EnterRoom();
    Frames(1);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(kCrate, x, y));
    EXPECT_TRUE(Tvx5ClickSays(440, x, y, 30, "say 440 11 4 0 1"));
}

TEST_F(KzStage440, BackFromTheMainEntranceTheHeroIsLedInThroughTheOpenGate) {
    EnterRoom();
    Frames(1);
    Gate()->SetValue(2);
    // Really goes through room 450 instead of setting previousRoom, so that the gate's value made
    // above is still there on the way back.
    ChangeTo(450);
    ASSERT_EQ(RoomNumber(), 450);
    trace.Take();
    ChangeTo(440);
    ASSERT_EQ(RoomNumber(), 440);
    Frames(2);
    EXPECT_GT(game->hero->busy, 0) << "led in";
    EXPECT_GT(game->hero->position.y, 40.0) << "from inside the gate";
    Pass(5000);
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 300));
    EXPECT_TRUE(HeroNear(12));
    // He has just come through the gate himself; being led out must not count as stepping in, or
    // he would be sent straight back to 450.
    EXPECT_FALSE(PendingRoomChange().has_value());
    // A save and load with the hero in the gate passage leads him out again.
    game->hero->PlaceAtEntryPoint(10, 0);
    Frames(1);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 440);
    Swimmer();
    Frames(2);
    EXPECT_GT(game->hero->busy, 0);
    Pass(5000);
    EXPECT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 300));
}

TEST_F(KzStage440, AFishTouchedSwimsOffAndTheHerosDeathPlaysItsMusic) {
    EnterRoom();
    Frames(1);
    KzCharacter* fish = Character(96);
    ASSERT_NE(fish, nullptr);
    trace.Take();
    EXPECT_EQ(fish->notifyHook(fish, kKzEventAct, nullptr), 0);
    // The event pointer is null in both calls, so the answer here rests on the kind alone.
    EXPECT_EQ(fish->notifyHook(fish, kKzEventUseItem, nullptr), 1) << "other kinds go on";
    Frames(1);
    ASSERT_EQ(Said().size(), 1u);
    const std::string said = Said()[0];
    EXPECT_TRUE(said == "440 29 4 0 1" || said == "440 30 4 0 1" || said == "440 31 4 0 1") << said;
    EXPECT_EQ(fish->combatMode, 0);
    trace.Take();
    ASSERT_NE(game->hero->deathCallback, nullptr);
    // The callback adds the music but returns 1, so it does not stop the death.
    EXPECT_EQ(game->hero->deathCallback(game->hero), 1) << "the death goes on";
    Frames(1);
    EXPECT_TRUE(Played(70128));
}

TEST_F(KzStage440, TheWayInWaitsWhileAGuardWalksOutOfTheGate) {
    EnterRoom();
    Frames(1);
    ASSERT_EQ(Handle(kKzEventCastSpell, kGate, 143), 0);
    // Long enough for the first guard but not the second, which is due 2 s later, so the step into
    // the gate is tried while someone is on the way out.
    Pass(4000);
    Frames(2);
    ASSERT_EQ(Guards(), 1) << "the first guard comes out of the gate";
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_EQ(game->hero->busy, 0) << "refused while it walks out";
    // Both guards out at their posts, and three seconds more.
    for (int32_t k = 0; k < 10; ++k) {
        Pass(2000);
        Frames(3);
    }
    ASSERT_EQ(Guards(), 2);
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_GT(game->hero->busy, 0) << "the way is free";
}

TEST_F(KzStage440, InANetworkGameThreeGuardsPerPlayerComeOutAndTakeThePostsInTurn) {
    // The order matters: the test compares positions in this list, not the entry point numbers.
    constexpr int32_t kPosts[] = {12, 15, 16, 17, 18, 19};
    scenario.network = true;
    EnterRoom();
    Frames(1);
    ASSERT_TRUE(services->network != nullptr && services->network->IsNetworkGame());
    ASSERT_NE(game->hero->roomLead, 0) << "the room's master";
    ASSERT_EQ(services->network->CountPlayersInRoom(440), 1);
    ASSERT_EQ(Handle(kKzEventCastSpell, kGate, 143), 0);
    // The k-th (from 0) 2000 k ms after the one before, the first at 4 s:
    // three for the one player.
    for (int32_t guards : {1, 2, 3}) {
        SCOPED_TRACE(guards);
        // Checks just before and just after each guard is due. Counting the waits alone, the first
        // is looked for at 3900 and 4100 ms, the second at 5900 and 6100, the third at 9900 and
        // 10100, around due times of 4000, 6000 and 10000.
        Pass(guards == 1 ? 3900 : 2000 * (guards - 1) - 200);
        Frames(2);
        EXPECT_EQ(Guards(), guards - 1) << "not yet";
        Pass(200);
        Frames(2);
        EXPECT_EQ(Guards(), guards);
    }
    // A fourth guard on the same pattern would be due 6000 ms after the third; the 200 ms already
    // passed put this check beyond that.
    Pass(6000);
    Frames(2);
    EXPECT_EQ(Guards(), 3) << "no fourth";
    ASSERT_NE(Character(89), nullptr);
    // Each walks out of the gate to the next post of the run.
    for (int32_t k = 0; k < 20; ++k) {
        Pass(1000);
        Frames(2);
    }
    std::vector<size_t> posts;
    for (int32_t id = 87; id < 90; ++id) {
        const KzVector& at = Character(id)->position;
        // Finds the closest post by plain distance in x and y. The distance is checked afterwards,
        // because even a guard stuck at the gate has some nearest post.
        size_t nearest = 0;
        for (size_t p = 1; p < std::size(kPosts); ++p) {
            const KzVector a = EntryPoint(kPosts[p]);
            const KzVector b = EntryPoint(kPosts[nearest]);
            if (std::hypot(at.x - a.x, at.y - a.y) < std::hypot(at.x - b.x, at.y - b.y)) {
                nearest = p;
            }
        }
        EXPECT_LT(std::hypot(at.x - EntryPoint(kPosts[nearest]).x, at.y - EntryPoint(kPosts[nearest]).y), 1.5)
            << "guard " << id << " stands at a post";
        posts.push_back(nearest);
    }
    // The first guard's post is not fixed, only the order after it. The remainder wraps the run of
    // six: if the first stands at index 5, the next two must be at 0 and 1.
    EXPECT_EQ(posts[1], (posts[0] + 1) % std::size(kPosts));
    EXPECT_EQ(posts[2], (posts[1] + 1) % std::size(kPosts));
}

TEST_F(KzStage440, TheWayInKeepsItsSteps) {
    EnterRoom();
    Frames(1);
    Gate()->SetValue(2);
    LeaveAndReturn();
    Frames(1);
    trace.Take();
    Room()->OnObjectEvent(game->hero, 0);
    // In ms from the step into the gate: the hero at entry point 45 and out
    // of sight, the line, the hero shown again and the change of room.
    int32_t hidden = -1, line = -1, shown = -1, change = -1;
    // Steps of 20 ms, so each noted time can be up to one step late. The loop ends at the room
    // change, or after 40 s if none comes; a time still at -1 then fails the checks below.
    for (int32_t ms = 20; ms <= 40000 && change < 0; ms += 20) {
        Pass(20);
        const KzSceneModel* model = game->hero->SceneModel();
        const bool out = model != nullptr && model->hidden != 0;
        if (hidden < 0 && out) {
            hidden = ms;
            EXPECT_TRUE(HeroNear(45)) << "hidden at the passage's end";
        }
        if (line < 0 && SaidKey("440 24 8 2 1")) {
            line = ms;
        }
        // Counts only after he has been hidden, since he is in sight at the start too and would
        // otherwise be noted as shown in the first step.
        if (shown < 0 && hidden >= 0 && !out) {
            shown = ms;
        }
        if (change < 0 && PendingRoomChange().has_value()) {
            change = ms;
        }
        if (change < 0) {
            EXPECT_GT(game->hero->busy, 0) << "held all the way, at " << ms;
        }
    }
    ASSERT_GT(hidden, 0);
    // Allows two steps of the loop between the hiding and the line; both seen in the same step
    // gives 0.
    EXPECT_LE(line - hidden, 40) << "the line as he goes out of sight";
    EXPECT_GE(line, hidden);
    ASSERT_GT(shown, 0) << "shown again before the change";
    EXPECT_GE(shown, line);
    EXPECT_GE(change, shown);
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{450, 2, 0}));
}
