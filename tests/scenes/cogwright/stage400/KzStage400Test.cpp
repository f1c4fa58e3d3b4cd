// The scientists' house (room 400) on the room bench: the scene chosen
// from the story and the time of day, the awake scientist placed by day,
// by night and from a saved game, HandleEvent as a table, the lift stepped
// on the manual clock, the scientists' answers, the wings at the workbench,
// the lab's page, the third character's work in the last scene, a save and
// load mid-room, a leave-and-return, and tvx5
// itself clicking the workbench.
#include "tests/scenes/bench/KzRoomBench.h"

#include "game/frame/KzList.h"
#include "game/rooms/pages/KzKeypadPage.h"
#include "game/scene/KzModelInstance.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzHero.h"
#include "game/world/KzWorldObject.h"
#include "scenes/cogwright/stage400/KzStage400Room.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Times of day are counted in seconds, so noon is 12 * 3600. It lies well inside the bounds 23400
// and 64800 that the tests below give for day.
constexpr double kNoon = 43200.0;
// One in the morning, 3600 seconds into the day, is below the lower bound of 23400 and so counts
// as night.
constexpr double kMidnight = 3600.0;
// This and the next value are matched against a character's typeCode by Person; they are not
// object ids.
constexpr int32_t kGaldrick = 60;
constexpr int32_t kTessamar = 61;

using Flags = std::vector<std::pair<int32_t, bool>>;

// Past scene 1 both by day and by night.
const Flags kPastPizza = {{394, true}, {458, true}, {474, true}};

// Each test starts from a visit to room 400 at noon, coming from room 390, with no story flags of
// its own. A test changes the scenario first and then calls Enter or Restore, because the scenario
// is what the new room is built from.
class KzStage400 : public KzRoomBench {
protected:
    void SetUp() override {
        KzRoomBench::SetUp();
        scenario.room = {400, 0, 0};
        scenario.previousRoom = 390;
        scenario.timeOfDay = kNoon;
    }

    // Returns the room's state block as a copy. Changing the result does not change the room; a
    // test that needs another state writes through the pointer that GetStateBlock gives.
    KzStage400State Block() const {
        KzStage400State block{};
        const std::vector<uint8_t> bytes = RoomState();
        EXPECT_EQ(bytes.size(), sizeof block);
        // The smaller of the two sizes is copied, so a block of the wrong length fails the
        // expectation above without reading or writing past either end. Fields that were not
        // copied stay zero.
        std::memcpy(&block, bytes.data(), std::min(bytes.size(), sizeof block));
        return block;
    }

    // Galdrick is the awake scientist when he is not in bed.
    bool GaldrickAwake() const {
        // Entry 19 is the bed, whichever scientist lies in it. Being awake is therefore judged
        // from where he stands, not from the state block, and a missing Galdrick counts as not
        // awake. In scene 7 he stands at entry 20, which still counts as up.
        const KzCharacter* galdrick = Person(kGaldrick);
        return galdrick != nullptr && EntryOf(galdrick) != 19;
    }

    bool SaidKey(const std::string& key) const {
        const auto said = Said();
        return std::find(said.begin(), said.end(), key) != said.end();
    }

    // Finds a character of the room by its typeCode. The hero is skipped, the first match in list
    // order wins, and the result is null when there is none, so callers assert on it before they
    // use it.
    KzCharacter* Person(int32_t kind) const {
        KzCharacter* found = nullptr;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
            auto* character = dynamic_cast<KzCharacter*>(object);
            if (found == nullptr && character != nullptr && character != game->hero &&
                character->typeCode == kind) {
                found = character;
            }
        });
        return found;
    }

    // The entry point nearest to where a character stands.
    int32_t EntryOf(const KzCharacter* who) const {
        // Stays -1 if no entry can be read or all lie 1e9 or farther away. Only x and y are
        // compared, so height plays no part, and at equal distances the lower number wins.
        int32_t best = -1;
        double nearest = 1e9;
        for (int32_t entry = 0; entry <= 33; ++entry) {
            KzVector at;
            double heading = 0.0;
            int32_t region = -1;
            // A negative answer means that there is no such entry; its position must not be
            // compared, since at would not hold a real place.
            if (services->GetEntryPoint(entry, &at, &heading, &region) < 0) {
                continue;
            }
            const double d = std::hypot(at.x - who->position.x, at.y - who->position.y);
            if (d < nearest) {
                nearest = d;
                best = entry;
            }
        }
        return best;
    }

    // Goes out to room 390 and back through ordinary room changes, keeping the same game and its
    // flags. An ASSERT in a helper returns from the helper alone, so the calling test goes on
    // after a failure here.
    void LeaveAndReturn() {
        KzRoomTarget out{390, 0, 0};
        game->ChangeRoom(&out, 0, 0);
        trace.Take();
        KzRoomTarget back{400, 0, 0};
        game->ChangeRoom(&back, 0, 0);
        ASSERT_EQ(RoomNumber(), 400);
    }
};

} // namespace

TEST(KzStage400Story, TheFirstRowThatHoldsChoosesTheScene) {
    KzStage400Story base{};
    // The base story passes the scene 1 checks by day and by night and has no later rite. Its day
    // field is false, so a row that does not set day runs by night.
    base.riteOneBegun = true;
    base.cgd1 = base.cgn1 = true;
    // Several rows set more than one fact to prove the order of the checks. Rite three with the
    // first rite done gives 4, though the first rite alone would give 3; once cgn4 is set too, the
    // choice falls through to 3.
    const struct {
        const char* what;
        void (*set)(KzStage400Story&);
        int32_t scene;
    } cases[] = {
        {"before the first rite", [](KzStage400Story& s) { s.riteOneBegun = false; }, 1},
        {"by day without Galdrick's pizza", [](KzStage400Story& s) { s.day = true, s.cgd1 = false; }, 1},
        {"by night without Tessamar's pizza", [](KzStage400Story& s) { s.cgn1 = false; }, 1},
        {"by day with only Tessamar's pizza", [](KzStage400Story& s) { s.day = true, s.cgn1 = false; }, 2},
        {"rite six", [](KzStage400Story& s) { s.riteSixBegun = s.riteFiveBegun = true; }, 7},
        {"rite five", [](KzStage400Story& s) { s.riteFiveBegun = s.riteFourBegun = true; }, 6},
        {"rite four", [](KzStage400Story& s) { s.riteFourBegun = true; }, 5},
        {"rite three before the wings", [](KzStage400Story& s) { s.riteThreeBegun = s.riteOneDone = true; },
         4},
        {"rite three after the wings",
         [](KzStage400Story& s) { s.riteThreeBegun = s.riteOneDone = s.cgn4 = true; }, 3},
        {"the first rite done", [](KzStage400Story& s) { s.riteOneDone = true; }, 3},
        {"otherwise", [](KzStage400Story&) {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row keeps the facts set by one row out of the next.
        KzStage400Story story = base;
        c.set(story);
        EXPECT_EQ(KzStage400Room::ChooseScene(story), c.scene);
    }
}

TEST(KzStage400Story, DayIsStrictlyBetweenItsBoundsAndTheLiftFrameIsClamped) {
    // Both bounds are night: 23400 is 6:30 and 64800 is 18:00. Half a second past the first is
    // already day, so the time must not be cut to whole seconds before it is compared.
    EXPECT_FALSE(KzStage400Room::IsDay(23400.0));
    EXPECT_TRUE(KzStage400Room::IsDay(23400.5));
    EXPECT_FALSE(KzStage400Room::IsDay(64800.0));
    // Frames 0 to 28 are looked up as they are. Below 0 the height of frame 0 is used, 1.0, and
    // above 28 that of frame 28, 13.8, so that a stray frame number never reads outside the table.
    const struct {
        int32_t frame;
        double height;
    } lift[] = {{0, 1.0},   {2, 1.6},     {19, 9.6}, {27, 13.8},
                {28, 13.8}, {1000, 13.8}, {-1, 1.0}, {-70000, 1.0}};
    for (const auto& c : lift) {
        SCOPED_TRACE(c.frame);
        EXPECT_DOUBLE_EQ(KzStage400Room::LiftHeight(c.frame), c.height);
    }
}

TEST_F(KzStage400, TheEntryChoosesTheSceneAndWhoIsAwakeByTheStoryAndTheTime) {
    // By day Galdrick is up at entry 17 and Tessamar lies at 19, and by night they change places.
    // The flag set on entry follows both scene and time: scene 2 sets 459 by day but 475 by night.
    const struct {
        const char* what;
        double time;
        Flags flags;
        int32_t scene;
        bool galdrickActive;
        int32_t galdrickEntry;
        int32_t tessamarEntry;
        std::vector<int32_t> setFlags;
    } cases[] = {
        {"a new game by day", kNoon, {}, 1, true, 17, 19, {617}},
        {"a new game by night", kMidnight, {}, 1, false, 19, 17, {617}},
        {"past the pizzas by day", kNoon, kPastPizza, 2, true, 17, 19, {459}},
        {"past the pizzas by night", kMidnight, kPastPizza, 2, false, 19, 17, {475}},
        {"the first rite done by night",
         kMidnight,
         {{394, true}, {458, true}, {474, true}, {395, true}},
         3,
         false,
         19,
         17,
         {476}},
        {"the sixth rite by day",
         kNoon,
         {{394, true}, {458, true}, {474, true}, {403, true}},
         7,
         true,
         20,
         19,
         {464, 695}},
        {"six-thirty exactly is night", 23400.0, kPastPizza, 2, false, 19, 17, {475}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture has already been set up once when the loop starts, so each row takes it down
        // and builds it again to get a new game. SetUp also resets the scenario, which is why the
        // row's time and flags are written after it.
        TearDown();
        SetUp();
        scenario.timeOfDay = c.time;
        scenario.flags = c.flags;
        Enter();
        ASSERT_EQ(RoomNumber(), 400);
        Frames(2);
        EXPECT_EQ(Block().scene, c.scene);
        // The lab starts locked on every entry, the last scene included.
        EXPECT_EQ(Block().labLocked, 1);
        EXPECT_EQ(GaldrickAwake(), c.galdrickActive);
        KzCharacter* galdrick = Person(kGaldrick);
        KzCharacter* tessamar = Person(kTessamar);
        ASSERT_NE(galdrick, nullptr);
        ASSERT_NE(tessamar, nullptr);
        ASSERT_NE(Person(32), nullptr) << "the third character";
        EXPECT_EQ(EntryOf(galdrick), c.galdrickEntry);
        EXPECT_EQ(EntryOf(tessamar), c.tessamarEntry);
        for (int32_t flag : c.setFlags) {
            EXPECT_TRUE(Flag(flag)) << flag;
        }
    }
}

TEST_F(KzStage400, ASavedGameKeepsWhoWasUpWhateverTheTimeAndRefusesBothUp) {
    // A saved block with exactly one scientist up overrides the clock: Tessamar stays up even at
    // noon. With none or both up the saved words cannot decide, and the time does, so both up at
    // noon gives Galdrick.
    const struct {
        const char* what;
        int32_t galdrickUp;
        int32_t tessamarUp;
        double time;
        bool galdrickActive;
    } cases[] = {
        {"Galdrick up, restored in the night", 1, 0, kMidnight, true},
        {"Tessamar up, restored at noon", 0, 1, kNoon, false},
        {"neither up: the time decides", 0, 0, kMidnight, false},
        {"both up in a spoilt block: the time decides", 1, 1, kNoon, true},
        {"odd words taken as yes", 7, 0, kMidnight, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.timeOfDay = c.time;
        scenario.flags = kPastPizza;
        KzStage400State saved{};
        // Neither 99 nor the 5 below is a value the room would store. The scene must come out as
        // 2, chosen from the flags, and the floor as 1, since a nonzero word is read as yes.
        saved.scene = 99;
        saved.heroUpstairs = 5;
        saved.galdrickUp = c.galdrickUp;
        saved.tessamarUp = c.tessamarUp;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&saved);
        scenario.state = std::vector<uint8_t>(bytes, bytes + sizeof saved);
        Restore();
        ASSERT_EQ(RoomNumber(), 400);
        Frames(2);
        EXPECT_EQ(GaldrickAwake(), c.galdrickActive);
        const KzStage400State block = Block();
        EXPECT_EQ(block.scene, 2) << "the scene is chosen again";
        EXPECT_EQ(block.heroUpstairs, 1);
        // Whatever was loaded, the block must end with at most one scientist up, or the next save
        // would carry the contradiction on.
        EXPECT_FALSE(block.galdrickUp != 0 && block.tessamarUp != 0);
    }
}

TEST_F(KzStage400, HandleEventAnswersTheHotSpotsAsTheTableGivesThem) {
    // The workbench rows add one condition at a time, so each stops at the next check: pizza (flag
    // 184 or 185), wax (563), feathers (572), daylight, then the third rite. Once flag 646 is set
    // none of them speaks and the answer is 1.
    const struct {
        const char* what;
        double time;
        Flags flags;
        int32_t upstairs;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        int32_t entry;
        std::string said;
        std::string page;
    } cases[] = {
        {"no reach test at the lift", kNoon, {}, 0, kKzEventQueryReach, 12, 4, 0, -1, "", ""},
        {"the reach test elsewhere", kNoon, {}, 0, kKzEventQueryReach, 27, 4, 1, -1, "", ""},
        {"downstairs to the upper board", kNoon, {}, 0, KzQueryOf(kKzEventAct), 7, 4, 1, 7, "", ""},
        {"upstairs to the workbench", kNoon, {}, 1, KzQueryOf(kKzEventAct), 27, 4, 1, 18, "", ""},
        {"upstairs to the lift", kNoon, {}, 1, KzQueryOf(kKzEventAct), 12, 4, 1, 27, "", ""},
        {"the lower board without the pizza", kNoon, {}, 0, kKzEventAct, 8, 4, 0, -1, "400 1 8 9 1", ""},
        {"the lower board by night without it",
         kMidnight,
         {},
         0,
         kKzEventAct,
         8,
         4,
         0,
         -1,
         "400 3 8 9 1",
         ""},
        {"the lower board from upstairs", kNoon, {}, 1, kKzEventAct, 8, 4, 1, -1, "", ""},
        {"the upper board by day", kNoon, {}, 1, kKzEventAct, 7, 4, 0, -1, "405 41 8 11 1", ""},
        {"the keypad outside the last scene", kNoon, {}, 1, kKzEventAct, 64, 4, 0, -1, "405 64 4 84 1", ""},
        {"the keypad from downstairs", kNoon, {}, 0, kKzEventAct, 64, 4, 1, -1, "", ""},
        {"the workbench without the pizza", kNoon, {}, 0, kKzEventAct, 27, 4, 0, -1, "400 1 8 9 1", ""},
        {"the workbench without the wax",
         kNoon,
         {{185, true}},
         0,
         kKzEventAct,
         27,
         4,
         0,
         -1,
         "405 43 4 0 1",
         ""},
        {"the workbench without feathers",
         kNoon,
         {{185, true}, {563, true}},
         0,
         kKzEventAct,
         27,
         4,
         0,
         -1,
         "405 44 4 0 1",
         ""},
        {"the workbench by night",
         kMidnight,
         {{184, true}, {563, true}, {572, true}},
         0,
         kKzEventAct,
         27,
         4,
         0,
         -1,
         "405 41 8 15 1",
         ""},
        {"the workbench before the third rite",
         kNoon,
         {{185, true}, {563, true}, {572, true}},
         0,
         kKzEventAct,
         27,
         4,
         0,
         -1,
         "400 1 8 87 1",
         ""},
        {"the workbench after the wings", kNoon, {{646, true}}, 0, kKzEventAct, 27, 4, 1, -1, "", ""},
        {"the workbench looked at", kNoon, {}, 0, kKzEventLook, 27, 1, 0, -1, "405 43 1 0 1", ""},
        {"the lab looked at while locked", kNoon, {}, 0, kKzEventLook, 14, 1, 0, -1, "", ""},
        {"another kind of event", kNoon, {}, 0, kKzEventShoot, 27, 4, 1, -1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.timeOfDay = c.time;
        scenario.flags = c.flags;
        Enter();
        Frames(2);
        if (c.upstairs != 0) {
            KzStage400State block = Block();
            block.heroUpstairs = 1;
            // The floor is forged in the live block instead of riding the lift. The hero is not
            // moved, so these rows test what HandleEvent makes of the stored word, not of his
            // position.
            void* data = nullptr;
            int32_t size = 0;
            Room()->GetStateBlock(&data, &size);
            std::memcpy(data, &block, sizeof block);
        }
        trace.Take();
        KzRoomEvent out;
        EXPECT_EQ(Handle(c.type, c.noun, c.verb, &out), c.result);
        // An entry of -1 means that the event was given no place to walk to; the query rows expect
        // the entry in front of the hot spot.
        EXPECT_EQ(out.entryPoint, c.entry);
        Frames(1);
        if (!c.said.empty()) {
            EXPECT_TRUE(SaidKey(c.said)) << c.said;
        } else {
            // Silence is checked too, so a row without a line fails if the room says anything at
            // all.
            EXPECT_TRUE(Said().empty());
        }
    }
}

TEST_F(KzStage400, TheWingsAreMadeByDayAfterTheThirdRiteAndTakeTheHeroToTheBeach) {
    // These flags meet every workbench condition: Galdrick's pizza, the wax, the feathers and the
    // third rite, with noon from SetUp. Leaving one out would end in one of the spoken refusals of
    // the table above.
    scenario.flags = {{185, true}, {563, true}, {572, true}, {406, true}};
    Enter();
    Frames(2);
    EXPECT_EQ(Handle(kKzEventAct, 27), 0);
    // The story flags are checked before another frame runs, so they must be set by the click
    // itself and not at the end of the fade.
    EXPECT_TRUE(Flag(646));
    EXPECT_TRUE(Flag(226));
    EXPECT_TRUE(Flag(461));
    EXPECT_TRUE(Flag(477));
    // The view fades for 2 s, the line comes 0.5 s later, then the change.
    bool said = false;
    // A frame counts as 20 ms, so 300 frames give the sequence up to 6 s. Fade and pause make 2500
    // ms, or 125 frames; the check for 2400 leaves five frames of slack.
    int frames = 0;
    for (; frames < 300 && RoomNumber() == 400 && !PendingRoomChange(); ++frames) {
        Frames(1);
        // Once heard, the line stays noted, since the loop goes on until the room change and the
        // line is looked for after each frame.
        said = said || SaidKey("405 41 8 14 1");
    }
    EXPECT_TRUE(said);
    EXPECT_GE(frames * 20, 2400);
}

TEST_F(KzStage400, TheWaxAndTheFeathersGoOnTheWingsInTheirOrder) {
    // Feathers offered before the wax are refused: the item stays in the pack, the wings stay at
    // frame 0, and a flag of 0 in the row means there is none to check. In order, the wax shows
    // frame 1 and the feathers frame 2, and each item is used up.
    const struct {
        const char* what;
        Flags flags;
        int32_t item;
        int32_t result;
        std::string said;
        int32_t left;
        int32_t flag;
        int32_t frame;
    } cases[] = {
        {"the wax", {{185, true}}, 101207, 0, "405 43 131 0 1", 0, 563, 1},
        {"the feathers before the wax", {{185, true}}, 101206, 0, "405 43 130 0 1", 1, 0, 0},
        {"the feathers after the wax", {{185, true}, {563, true}}, 101206, 0, "405 44 130 0 1", 0, 572, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        scenario.items = {{c.item, 1}};
        Enter();
        Frames(2);
        KzInventoryItem* entry = gKzInventoryMgr->Find(c.item, KzInventoryMgr::kHero);
        ASSERT_NE(entry, nullptr);
        // The room learns which item is used from the interface's chosen item, not from the event,
        // so it is set before Handle. It is cleared right after, so that the pointer does not
        // outlive this row's inventory.
        gKzInterfaceMgr->chosenItem = entry;
        trace.Take();
        EXPECT_EQ(Handle(kKzEventUseItem, 27, 130), c.result);
        gKzInterfaceMgr->chosenItem = nullptr;
        Frames(1);
        EXPECT_TRUE(SaidKey(c.said));
        EXPECT_EQ(Count(c.item), c.left);
        if (c.flag != 0) {
            EXPECT_TRUE(Flag(c.flag));
        }
        auto* wing = dynamic_cast<Kz2DObject*>(Object(80));
        ASSERT_NE(wing, nullptr);
        EXPECT_EQ(wing->targetFrame, c.frame);
    }
}

// The ride is followed through heroUpstairs, which the loops wait on for at most 600 frames, or 12
// s, so a stuck lift fails the test instead of hanging it.
TEST_F(KzStage400, TheLiftCarriesTheHeroUpWithTheTableHeightsAndBackDown) {
    Enter();
    Frames(40);
    ASSERT_EQ(Block().heroUpstairs, 0);
    EXPECT_EQ(Handle(kKzEventAct, 12), 0);
    double highest = 0.0;
    bool withinTable = true;
    int frames = 0;
    for (; frames < 600 && Block().heroUpstairs == 0; ++frames) {
        Frames(1);
        const double z = game->hero->position.z;
        highest = std::max(highest, z);
        // The lift table ends at 13.8, so 40 is a loose ceiling that catches a height added twice
        // or run away, while the check for 13.0 below proves that the hero really rose with the
        // platform.
        withinTable = withinTable && z < 40.0;
    }
    EXPECT_EQ(Block().heroUpstairs, 1);
    EXPECT_TRUE(withinTable);
    EXPECT_GE(highest, 13.0);
    EXPECT_EQ(game->hero->busy, 0) << "the ride gives the controls back";
    EXPECT_EQ(Handle(kKzEventAct, 12), 0);
    for (frames = 0; frames < 600 && Block().heroUpstairs == 1; ++frames) {
        Frames(1);
    }
    EXPECT_EQ(Block().heroUpstairs, 0);
    // The controls come back a second after the walk from the lift begins.
    Frames(60);
    EXPECT_EQ(game->hero->busy, 0);
    EXPECT_LT(game->hero->position.z, 2.0);
}

TEST_F(KzStage400, TheScientistsAnswerLooksItemsAndTalkByTheScene) {
    // Each pizza is accepted by its own scientist: 101151 by Galdrick sets flag 185, 101148 by
    // Tessamar sets 184. The row with a flag also expects the item to be gone; a flag of 0 leaves
    // only the line to check.
    const struct {
        const char* what;
        double time;
        Flags flags;
        int32_t kind;
        int32_t type;
        int32_t item;
        std::string said;
        int32_t setFlag;
    } cases[] = {
        {"Galdrick looked at", kNoon, {}, kGaldrick, kKzEventLook, 0, "400 1 1 0 1", 0},
        {"Galdrick's pizza", kNoon, {}, kGaldrick, kKzEventUseItem, 101151, "400 1 16 0 1", 185},
        {"Tessamar's pizza offered to Galdrick",
         kNoon,
         {},
         kGaldrick,
         kKzEventUseItem,
         101148,
         "400 1 14 0 1",
         0},
        {"an unknown item", kNoon, {}, kGaldrick, kKzEventUseItem, 101300, "400 1 18 0 1", 0},
        {"Tessamar's pizza by night", kMidnight, {}, kTessamar, kKzEventUseItem, 101148, "400 3 14 0 1", 184},
        {"talk in scene 1 opens with a line", kNoon, {}, kGaldrick, kKzEventAct, 0, "400 1 8 1 1", 0},
        {"talk in scene 2 without the pizza",
         kNoon,
         {{394, true}, {458, true}, {474, true}},
         kGaldrick,
         kKzEventAct,
         0,
         "400 1 8 10 1",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.timeOfDay = c.time;
        scenario.flags = c.flags;
        if (c.item != 0) {
            scenario.items = {{c.item, 1}};
        }
        Enter();
        Frames(2);
        KzCharacter* who = Person(c.kind);
        ASSERT_NE(who, nullptr);
        // Events on a scientist go through the hook on the character and not through the room's
        // Handle, so the room must have installed it by now; calling it while null would crash the
        // test.
        ASSERT_NE(who->notifyHook, nullptr);
        if (c.item != 0) {
            gKzInterfaceMgr->chosenItem = gKzInventoryMgr->Find(c.item, KzInventoryMgr::kHero);
            ASSERT_NE(gKzInterfaceMgr->chosenItem, nullptr);
        }
        trace.Take();
        KzRoomEvent event;
        event.kind = c.type;
        event.character = who;
        EXPECT_EQ(who->notifyHook(who, c.type, &event), 0);
        gKzInterfaceMgr->chosenItem = nullptr;
        Frames(2);
        EXPECT_TRUE(SaidKey(c.said)) << c.said;
        if (c.setFlag != 0) {
            EXPECT_TRUE(Flag(c.setFlag));
            EXPECT_EQ(Count(c.item), 0);
        }
        // Talking can leave a page open. Every page is closed here, so that the next row's
        // TearDown does not run beneath one.
        while (!Pages().empty() && gKzInterfaceMgr != nullptr) {
            services->CloseTopPage();
        }
    }
}

TEST_F(KzStage400, TheLabOpensFromItsPageOnlyInTheLastSceneFromUpstairs) {
    // Flag 403 on top of the past-pizza flags brings scene 7. The keypad needs the hero upstairs
    // as well, so the floor is forged in the live block; from downstairs Handle would return 1 and
    // open no page.
    scenario.flags = {{394, true}, {458, true}, {474, true}, {403, true}};
    Enter();
    Frames(2);
    KzStage400State block = Block();
    block.heroUpstairs = 1;
    void* data = nullptr;
    int32_t size = 0;
    Room()->GetStateBlock(&data, &size);
    std::memcpy(data, &block, sizeof block);
    EXPECT_EQ(Handle(kKzEventAct, 64), 0);
    ASSERT_NE(KzKeypadPage::open, nullptr);
    ASSERT_NE(KzKeypadPage::open->function, nullptr);
    // Calls the page's callback with 1 in place of pressing its keys, so the test covers what the
    // room does with a success, not the entering of a code.
    KzKeypadPage::open->function(1);
    EXPECT_EQ(Block().labLocked, 0);
    EXPECT_TRUE(Flag(464));
    EXPECT_TRUE(Flag(695));
    // The unlocking is immediate, but the line comes later, so up to 6 s of frames are run before
    // it is looked for.
    Frames(300);
    EXPECT_TRUE(SaidKey("400 2 29 55 1"));
    EXPECT_EQ(Handle(kKzEventAct, 64), 1) << "the lab stands open";
}

TEST_F(KzStage400, InTheLastSceneTheThirdCharacterWorksInTheLabOnItsOwnAnimation) {
    scenario.flags = {{394, true}, {458, true}, {474, true}, {403, true}};
    Enter();
    ASSERT_EQ(Block().scene, 7);
    Frames(1);
    KzCharacter* third = Person(32);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->motion.animation, 25) << "10 ms after the motion is set";
    EXPECT_EQ(third->motion.animationParam, 1);
    KzSceneModel* model = third->SceneModel();
    ASSERT_NE(model, nullptr);
    // The animation number in the motion would read 25 even if the model had no such animation; a
    // frame count above zero proves that there is something to play.
    EXPECT_GT(model->Instance().FrameCount(25), 0) << "its model has the animation it plays";
}

TEST_F(KzStage400, ASaveMidRoomKeepsTheFloorAndWhoIsUp) {
    scenario.flags = kPastPizza;
    Enter();
    Frames(2);
    // The block is read before the save and compared field by field after the load, so the test
    // holds for whichever scientist the scene and time put up.
    const KzStage400State before = Block();
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 400);
    const KzStage400State after = Block();
    EXPECT_EQ(after.heroUpstairs, before.heroUpstairs);
    EXPECT_EQ(after.galdrickUp, before.galdrickUp);
    EXPECT_EQ(after.tessamarUp, before.tessamarUp);
    EXPECT_EQ(after.scene, before.scene);
    EXPECT_EQ(after.labLocked, 1);
}

TEST_F(KzStage400, LeavingAndReturningChoosesTheSceneAgain) {
    Enter();
    Frames(2);
    EXPECT_EQ(Block().scene, 1);
    // The flags change while the hero is in the room, and the next entry must turn scene 1 into 2.
    // A room that kept its old block on return would still report 1.
    State().SetFlag(394, true);
    State().SetFlag(458, true);
    State().SetFlag(474, true);
    LeaveAndReturn();
    Frames(2);
    EXPECT_EQ(Block().scene, 2);
    ASSERT_NE(Person(kGaldrick), nullptr);
    ASSERT_NE(Person(kTessamar), nullptr);
}

TEST_F(KzStage400, Tvx5ClicksTheWorkbenchAndHearsThePizzaAsked) {
    Enter();
    Frames(1);
    int32_t x = 0;
    int32_t y = 0;
    // The hero stands before the middle of the bench: any pixel of it will do.
    bool found = SpotPoint(27, x, y);
    // If the bench has no ready point, the 640 by 480 screen is searched at every fourth pixel.
    // Both loops test found, so the search ends at the first hit and x and y keep it.
    for (int32_t row = 0; !found && row < 480; row += 4) {
        for (int32_t column = 0; !found && column < 640; column += 4) {
            if (SpotAt(column, row) == 27) {
                x = column, y = row, found = true;
            }
        }
    }
    ASSERT_TRUE(found);
    // The expected line is the one the table above gives for the workbench without the pizza, here
    // reached by a real click instead of a direct call to Handle.
    EXPECT_TRUE(Tvx5ClickSays(400, x, y, 60, "say 400 1 8 9 1"));
}
