// The opened island (room 550) on the room bench: Cerberus by the story
// (resting, at the gate and hostile, gone), the gate scene, HandleEvent as a
// table, the gifts in every order with their hints, the attack and the
// attack key that turn him, the three beatings, the closing of the island
// stepped on the manual clock with its thunder slots, a bad saved block, a
// save and load mid-room, a leave-and-return, and tvx5 clicking a stone.
#include "tests/scenes/underworld/KzIslandBench.h"

#include "game/frame/KzGame.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/scene/KzMovingEffect.h"
#include "game/ui/KzConversationPage.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzStateObject.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/underworld/stage550/KzStage550Room.h"

#include <algorithm>
#include <cstring>

namespace {

// The f and pf constants are flag numbers, read back with Flag() and set through the flag lists
// handed to EnterWith or scenario.flags. They have to agree with the numbers the room itself uses.
constexpr int32_t fBribeCerberus = 93;
constexpr int32_t fCerbGyros = 97;
constexpr int32_t fCerbPiz = 98;
constexpr int32_t fCerbSok = 99;
constexpr int32_t fDefeatedCerberus = 112;
constexpr int32_t fDoneHades = 115;
constexpr int32_t fHadesGate = 215;
constexpr int32_t fHellIsOpen = 219;
constexpr int32_t pfStyxWater = 709;

// These are the nouns handed to Handle. The second number of a spoken key is a noun too: acting on
// kPlaceA, 13, is answered by "557 13 4 1 1".
constexpr int32_t kPassage = 11;
constexpr int32_t kPlaceA = 13;
constexpr int32_t kPlaceB = 27;
constexpr int32_t kSpring = 32;
// Item ids for Select and Count. The two pizzas are separate items with separate verbs, 14 and 13,
// but both set fCerbPiz.
constexpr int32_t kFilledVessel = 101137;
constexpr int32_t kEmptyVessel = 101216;
constexpr int32_t kGyros = 101143;
constexpr int32_t kSok = 101144;
constexpr int32_t kPizza = 101148;
constexpr int32_t kOtherPizza = 101146;

// Fixture for room 550. A test adjusts scenario first and enters afterwards; what it changes in
// scenario after the entry only matters for the next one.
class KzStage550 : public KzIslandBench {
protected:
    // The base sets up the bench before the scenario is filled in. The table tests call this again
    // for each row, so a room, previous room or time changed by one row falls back to these
    // defaults.
    void SetUp() override {
        KzIslandBench::SetUp();
        scenario.room = {550, 0, 0};
        scenario.previousRoom = 900;
        scenario.day = 4;
        scenario.timeOfDay = 43200.0;
    }

    // Returns a copy of the room's state block. A copy taken before an action keeps the old
    // values, so the tests call Block() again to see a change.
    KzStage550State Block() const { return BlockAs<KzStage550State>(); }
    KzMonster* Cerberus() const { return MonsterAt(207); }
    // Looks the guard up by the id the room has stored, unlike Cerberus, whose id 207 is fixed. A
    // wrong guardId therefore shows up as a missing or wrong guard.
    KzMonster* Guard() const { return MonsterAt(Block().guardId); }
    // Reads the gate object's value. The -1 for an absent or differently typed object matches
    // neither 0 nor 1, the two values the tests expect, so a missing gate fails the check.
    int32_t GateValue() const {
        auto* gate = dynamic_cast<KzStateObject*>(Object(208));
        return gate != nullptr ? gate->value : -1;
    }

    // An item event on Cerberus through his own filter, with the item's verb.
    int32_t OnCerberus(int32_t type, int32_t verb, KzRoomEvent* out = nullptr) {
        KzMonster* cerberus = Cerberus();
        // ASSERT_NE can't be used here, because it returns without a value and this function
        // returns an int. The check is therefore recorded with EXPECT_NE and the function leaves
        // by hand with -1, which no caller expects.
        EXPECT_NE(cerberus, nullptr);
        if (cerberus == nullptr || cerberus->notifyHook == nullptr) {
            return -1;
        }
        KzRoomEvent event;
        event.character = cerberus;
        event.kind = type;
        event.verb = static_cast<int16_t>(verb);
        // The type goes in twice, as the argument and as event.kind, and both must agree. The hook
        // may rewrite the event, so it is copied to out only after the call; that is how a test
        // sees a changed verb.
        const int32_t result = cerberus->notifyHook(cerberus, type, &event);
        if (out != nullptr) {
            *out = event;
        }
        return result;
    }

    // Hands an item to Cerberus: it is selected first, then the use event goes through his hook.
    // The expected 0 means he dealt with the event himself; 1 would pass it on.
    void Give(int32_t item, int32_t verb) {
        Select(item);
        EXPECT_EQ(OnCerberus(kKzEventUseItem, verb), 0);
    }
};

} // namespace

TEST_F(KzStage550, CerberusRestsIsAtTheGateOrIsGoneByTheStory) {
    const struct {
        const char* what;
        Flags flags;
        int32_t previous;
        bool network;
        bool present;
        bool hostile;
    } cases[] = {
        {"up from the closed island's map side", {}, 900, false, true, false},
        {"back up from the underworld", {}, 565, false, true, true},
        {"a network game", {}, 900, true, true, true},
        {"beaten before", {{fDefeatedCerberus, true}}, 900, false, false, false},
        {"bribed before", {{fBribeCerberus, true}}, 565, false, false, false},
        {"the underworld done", {{fDoneHades, true}}, 900, false, false, false},
    };
    // Each row is played in a bench of its own. Google Test has already run SetUp once before the
    // body, so that bench is torn down first, and the last row's bench is left to the framework's
    // own TearDown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.previousRoom = c.previous;
        EnterWith(c.flags, c.network);
        EXPECT_TRUE(Flag(fHellIsOpen));
        EXPECT_EQ(Cerberus() != nullptr, c.present);
        // The gate's value goes with his hostility and not with his presence: the three rows
        // without Cerberus expect 0, just like the row where he rests.
        EXPECT_EQ(GateValue(), c.hostile ? 1 : 0);
        if (Cerberus() != nullptr) {
            // Side 0 is the hostile Cerberus and side 1 the peaceful one, the reverse of the
            // gate's value: a network game gives side 0 and gate 1.
            EXPECT_EQ(Cerberus()->side, c.hostile ? 0 : 1);
            EXPECT_EQ(Cerberus()->messageNoun, 1);
            EXPECT_EQ(game->hero->keyboardHook != nullptr, true);
        }
        // The block starts with three lives and no warning even in the rows where Cerberus is
        // gone, so the fresh values don't depend on him.
        EXPECT_EQ(Block().cerberusLives, 3);
        EXPECT_EQ(Block().cerberusWarned, 0);
        ASSERT_NE(Guard(), nullptr);
        EXPECT_EQ(Block().guardId, Guard()->id);
        ASSERT_NE(Marker(), nullptr);
        EXPECT_EQ(Marker()->modelNumber, 666);
        EXPECT_EQ(services->ambienceKind, 16);
        EXPECT_TRUE(PlayedOnEntry(60974) && PlayedOnEntry(60973) && PlayedOnEntry(60561) &&
                    PlayedOnEntry(60437));
        EXPECT_FALSE(PlayedOnEntry(60560)) << "kept silent";
    }
}

TEST_F(KzStage550, NearTheGateCerberusComesToStandInItOncePerVisit) {
    EnterWith({});
    ASSERT_NE(Cerberus(), nullptr);
    // The permit is compared with its value before the scene. The scene has to lower it by exactly
    // one and give that one back, or saving would stay blocked after it.
    const int32_t permit = services->savePermit;
    // Region 0 with the hero is the spot near the gate that starts the scene. Regions 1 and 2 lead
    // out of the room instead.
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_EQ(services->savePermit, permit - 1) << "no saving while he comes";
    EXPECT_GT(game->hero->busy, 0);
    ASSERT_TRUE(PassUntil([this] { return HasSaid("550 1 8 1 1"); }, 15000));
    EXPECT_EQ(GateValue(), 1);
    ASSERT_TRUE(UntilFree(15000));
    Frames(2);
    EXPECT_EQ(services->savePermit, permit);
    EXPECT_EQ(Cerberus()->side, 1) << "still peaceful";
    // Empties the trace, so the checks below see only what happens after the first scene. The
    // second step into region 0 must leave the hero free.
    trace.Take();
    Room()->OnObjectEvent(game->hero, 0);
    Frames(5);
    EXPECT_EQ(game->hero->busy, 0) << "no second scene";
    // Walking at the passage now: he stands in the way.
    EXPECT_EQ(Handle(KzQueryOf(kKzEventAct), kPassage), 0);
    Frames(1);
    // The refusal depends on the scene having been played: in the table of the next test the same
    // query on the passage returns 1 and nothing is said while he still rests.
    EXPECT_TRUE(HasSaid("555 36 8 2 1"));

    // A network game never plays it.
    TearDown();
    SetUp();
    EnterWith({}, true);
    Room()->OnObjectEvent(game->hero, 0);
    Frames(5);
    EXPECT_EQ(game->hero->busy, 0);
}

TEST_F(KzStage550, HandleEventAnswersTheStonesTheMarkerTheSpringAndThePassage) {
    const struct {
        const char* what;
        bool network;
        int32_t type;
        int32_t noun;
        int32_t result;
        Keys said;
    } cases[] = {
        {"the passage's reach", false, kKzEventQueryReach, kPassage, 0, {}},
        {"the spring's reach", false, kKzEventQueryReach, kSpring, 0, {}},
        {"a stone's reach", false, kKzEventQueryReach, kPlaceB, 0, {}},
        {"another reach", false, kKzEventQueryReach, 5, 1, {}},
        {"a stone acted on", false, kKzEventAct, kPlaceA, 0, {"557 13 4 1 1"}},
        {"the other looked at", false, kKzEventLook, kPlaceB, 0, {"557 27 1 1 1"}},
        {"the passage while he rests", false, KzQueryOf(kKzEventAct), kPassage, 1, {}},
        {"the spring acted on", false, kKzEventAct, kSpring, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith({}, c.network);
        // The verb is 1 for a look and 4 for the rest, and it returns as the third number of the
        // key: looking at kPlaceB gives "557 27 1 1 1", acting on kPlaceA "557 13 4 1 1".
        EXPECT_EQ(Handle(c.type, c.noun, c.type == kKzEventLook ? 1 : 4), c.result);
        Frames(2);
        // The whole list is compared, so a row with an empty list also proves that the room kept
        // silent.
        EXPECT_EQ(Said(), c.said);
    }
    // The marker.
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network);
        TearDown();
        SetUp();
        EnterWith({}, network);
        KzRoomEvent event;
        // The query lets the action go ahead with 1 and writes the point to approach from into the
        // event. The act and the look that follow return 0, as the marker answers them itself.
        EXPECT_EQ(OnObject(Marker(), KzQueryOf(kKzEventAct), &event), 1);
        EXPECT_EQ(event.entryPoint, 27);
        EXPECT_EQ(OnObject(Marker(), kKzEventAct), 0);
        EXPECT_EQ(OnObject(Marker(), kKzEventLook), 0);
        Frames(2);
        // Only the fourth number changes with the kind of game: 1 in a network game, 0 otherwise.
        // The line for the look is the same in both.
        EXPECT_TRUE(HasSaid(network ? "555 35 4 1 1" : "555 35 4 0 1"));
        EXPECT_TRUE(HasSaid("557 39 1 3 1"));
    }
}

TEST_F(KzStage550, TheFilledVesselIsPouredOutHereToo) {
    for (const int32_t noun : {kPlaceA, kSpring}) {
        SCOPED_TRACE(noun);
        TearDown();
        SetUp();
        EnterWith({});
        Select(kFilledVessel);
        EXPECT_EQ(Handle(kKzEventUseItem, noun), 0);
        // Both nouns expect the line of noun 13, so pouring at the spring speaks with the first
        // stone's words. The vessel is swapped and the hero free by the time the line is heard.
        ASSERT_TRUE(PassUntil([this] { return HasSaid("557 13 91 1 1"); }, 10000));
        EXPECT_EQ(Count(kFilledVessel), 0);
        EXPECT_EQ(Count(kEmptyVessel), 1);
        EXPECT_EQ(game->hero->busy, 0);
    }
    // Carries on in the bench of the last pass, where the pouring has just left the hero an empty
    // vessel to select.
    Select(kEmptyVessel);
    EXPECT_EQ(Handle(kKzEventUseItem, kPlaceB), 1) << "only the filled vessel";
}

// Each gift is answered by its own line and then by a hint for each one still missing: 13 for
// gyros, 14 for sok, 15 for pizza. After gyros come 15 and 14, after sok only 15, and the third
// gift brings 16 instead of a hint.
TEST_F(KzStage550, ThreeGiftsInAnyOrderBribeCerberusAndTheHintsNameTheMissingOnes) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> gifts; // item, verb
        std::vector<Keys> said;                         // after each gift
    } cases[] = {
        {"gyros, sok, pizza",
         {{kGyros, 12}, {kSok, 11}, {kPizza, 14}},
         {{"550 1 12 0 1", "550 1 8 15 1", "550 1 8 14 1"},
          {"550 1 11 0 1", "550 1 8 15 1"},
          {"550 1 14 0 1", "550 1 8 16 1"}}},
        {"the other pizza first, then sok and gyros",
         {{kOtherPizza, 13}, {kSok, 11}, {kGyros, 12}},
         {{"550 1 14 0 1", "550 1 8 13 1", "550 1 8 14 1"},
          {"550 1 11 0 1", "550 1 8 13 1"},
          {"550 1 12 0 1", "550 1 8 16 1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith({});
        ASSERT_NE(Cerberus(), nullptr);
        const int32_t before = services->heroStats->value[5];
        for (size_t k = 0; k < c.gifts.size(); ++k) {
            SCOPED_TRACE(k);
            // Cleared before each gift, so that Said() holds this gift's lines alone and can be
            // compared with its own entry in the table.
            trace.Take();
            Give(c.gifts[k].first, c.gifts[k].second);
            EXPECT_EQ(Count(c.gifts[k].first), 0) << "taken";
            const size_t lines = c.said[k].size();
            EXPECT_TRUE(PassUntil([&] { return Said().size() >= lines; }, 20000));
            // The wait above ends as soon as enough lines have come. Three more seconds give a
            // surplus line time to appear, which the comparison of the full list would then catch.
            Pass(3000);
            EXPECT_EQ(Said(), c.said[k]);
        }
        EXPECT_TRUE(Flag(fCerbGyros) && Flag(fCerbSok) && Flag(fCerbPiz));
        EXPECT_TRUE(Flag(fBribeCerberus));
        EXPECT_GT(services->heroStats->value[5], before);
    }
}

TEST_F(KzStage550, ItemsAreAnsweredByTheirVerbAndAWeaponCountsAsAnAttack) {
    const struct {
        const char* what;
        int32_t type;
        int32_t verb;
        int32_t result;
        Keys said;
    } cases[] = {
        {"a verb he knows", kKzEventUseItem, 16, 0, {"550 1 16 0 1"}},
        {"inedible", kKzEventUseItem, 40, 0, {"550 1 17 0 1"}},
        {"laughable", kKzEventUseItem, 18, 0, {"550 1 18 0 1"}},
        {"not worth a look", kKzEventUseItem, 47, 0, {"550 1 47 0 1"}},
        {"an unknown verb", kKzEventUseItem, 5, 1, {}},
        {"talked to", kKzEventAct, 4, 0, {}},
        {"something else", kKzEventWalk, 0, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith({});
        EXPECT_EQ(OnCerberus(c.type, c.verb), c.result);
        Frames(2);
        EXPECT_EQ(Said(), c.said);
        // Talking to him says no line but can leave a conversation page open. It is ended here so
        // that the next row's TearDown doesn't run with a conversation still going.
        for (KzPage* page : Pages()) {
            if (auto* talk = dynamic_cast<KzConversationPage*>(page)) {
                services->EndConversation(talk);
            }
        }
    }
    // Before the hero walks: verbs 96 and 19 become 17; a weapon is an attack,
    // warned of once, and turns him.
    TearDown();
    SetUp();
    EnterWith({});
    KzRoomEvent event;
    Select(kGyros);
    // The query form of the event is the one sent before the hero walks. It returns 1, so he does
    // walk, and the verb written back into the event is what he arrives with.
    EXPECT_EQ(OnCerberus(KzQueryOf(kKzEventUseItem), 96, &event), 1);
    EXPECT_EQ(event.verb, 17);
    int32_t weapon = 0;
    // Takes the first item of kind 2 from the item table instead of a fixed id. The loop stops at
    // the first find and stays below the spells; finding none leaves 0, which the assertion after
    // it catches.
    for (int32_t id = KzInventoryMgr::kFirstItem; id < KzInventoryMgr::kFirstSpell && weapon == 0; ++id) {
        const KzItemRecord* record = gKzInventoryMgr->ItemInfo(id);
        if (record != nullptr && record->kind == 2) {
            weapon = id;
        }
    }
    ASSERT_NE(weapon, 0);
    Select(weapon);
    // The same query with a weapon selected returns 0: the use ends here, before any walk, and the
    // warning, the change of side and the stored cerberusWarned all come from this one call.
    EXPECT_EQ(OnCerberus(KzQueryOf(kKzEventUseItem), 30), 0);
    Frames(2);
    EXPECT_EQ(Said(), (Keys{"550 1 8 9 1"}));
    EXPECT_EQ(Cerberus()->side, 0);
    EXPECT_EQ(Block().cerberusWarned, 1);
    EXPECT_EQ(OnCerberus(kKzEventAttack, 4), 1) << "no longer peaceful: the engine's attack goes on";
}

TEST_F(KzStage550, ABlowOrTheAttackKeyNearHimTurnsThePeacefulCerberus) {
    EnterWith({});
    KzMonster* cerberus = Cerberus();
    ASSERT_NE(cerberus, nullptr);
    ASSERT_NE(cerberus->attackCallback, nullptr);
    KzAttackRecord blow;
    int32_t value = 5;
    // Here 1 lets the blow through. The guard of room 551 is the opposite case: his callback
    // returns 0 and clears the blow.
    EXPECT_EQ(cerberus->attackCallback(cerberus, &blow, &value), 1) << "the blow applies";
    EXPECT_EQ(cerberus->side, 0);
    Frames(2);
    EXPECT_EQ(Said(), Keys{}) << "no warning for a blow";

    for (const bool near : {false, true}) {
        SCOPED_TRACE(near);
        TearDown();
        SetUp();
        EnterWith({});
        cerberus = Cerberus();
        ASSERT_NE(cerberus, nullptr);
        if (near) {
            // The distances 3 and 30 lie on either side of the reach within which the key provokes
            // him. They don't pin the limit itself, so a small change to it passes unnoticed.
            game->hero->position = cerberus->position.Add(KzVector{3.0, 0.0, 0.0});
        } else {
            game->hero->position = cerberus->position.Add(KzVector{30.0, 0.0, 0.0});
        }
        char keys[23] = {};
        ASSERT_NE(game->hero->keyboardHook, nullptr);
        // The first call has no key down and must leave him peaceful. Only then is entry 11 set,
        // so the change of side can be put down to that key and not to the hook being called.
        EXPECT_EQ(game->hero->keyboardHook(keys), 0);
        EXPECT_EQ(cerberus->side, 1);
        keys[11] = 1;
        EXPECT_EQ(game->hero->keyboardHook(keys), 0);
        EXPECT_EQ(cerberus->side, near ? 0 : 1);
    }
}

TEST_F(KzStage550, BeatenDownThreeTimesCerberusLetsTheHeroPassAndNeverDies) {
    EnterWith({});
    KzMonster* cerberus = Cerberus();
    ASSERT_NE(cerberus, nullptr);
    ASSERT_NE(cerberus->deathCallback, nullptr);
    const Keys lines[] = {{"550 1 8 10 1"}, {"550 1 8 11 1"}, {"550 1 8 12 1"}};
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        trace.Take();
        // Health is set to zero by hand because the callback is called directly, without a fight.
        // It has to fill the health up again as well as return 0, or he would stand there with
        // none left.
        cerberus->GetStats()->value[KzStats::kHealth] = 0;
        EXPECT_EQ(cerberus->deathCallback(cerberus), 0) << "the death is cancelled";
        EXPECT_EQ(cerberus->GetStats()->value[KzStats::kHealth], cerberus->GetStats()->MaxHealth());
        Frames(3);
        EXPECT_EQ(Said(), lines[k]);
        // The count runs 2, 1, 0 as k goes 0, 1, 2, and the lines run 10, 11, 12 beside it. The
        // third beating also sets fDefeatedCerberus.
        EXPECT_EQ(Block().cerberusLives, 2 - k);
    }
    EXPECT_TRUE(Flag(fDefeatedCerberus));
    ASSERT_TRUE(UntilFree(15000));
    // More blows while he walks off count for nothing.
    trace.Take();
    EXPECT_EQ(cerberus->deathCallback(cerberus), 0);
    Frames(2);
    EXPECT_EQ(Said(), Keys{});
    // A fourth call must stop at 0 and not count on to -1, and it must stay silent.
    EXPECT_EQ(Block().cerberusLives, 0);
}

TEST_F(KzStage550, ASavedGameContinuesTheCountAndABadBlockIsAFreshVisits) {
    EnterWith({});
    ASSERT_NE(Cerberus(), nullptr);
    Cerberus()->deathCallback(Cerberus());
    EXPECT_EQ(Block().cerberusLives, 2);
    const int32_t guardId = Block().guardId;
    // Objects are looked up again after the load through Cerberus() and Block(); pointers from
    // before it are not used any more.
    SaveAndLoad();
    Frames(1);
    EXPECT_EQ(Block().cerberusLives, 2) << "the count goes on";
    EXPECT_EQ(Block().guardId, guardId);
    ASSERT_NE(Cerberus(), nullptr);
    // The kinds present are the guard, 69, and Cerberus, 97. Comparing the full list shows that
    // the load neither lost one nor placed a second.
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{69, 97}));

    // The last three fields are the lives, the warning and the guard's id. Lives from 1 to 3 are
    // kept and others become 3, so 99, -5 and 0 all give 3 while 1 stays 1. A warning other than 0
    // is read as 1, as the 7 shows.
    const struct {
        const char* what;
        KzStage550State block;
        int32_t lives;
        int32_t warned;
    } cases[] = {
        {"no beatings left", {0, 0, 0, 0}, 3, 0},
        {"more than three", {0, 99, 1, 0}, 3, 1},
        {"negative", {0, -5, 7, -3}, 3, 1},
        {"a foreign guard id", {0, 1, 0, 207}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The bytes are put in as the saved block and Restore enters with them. Id 207 in the last
        // row belongs to Cerberus, a real monster of the wrong kind, so the room must check the
        // type as well as the existence.
        scenario.state = BytesOf(c.block);
        Restore();
        ASSERT_EQ(RoomNumber(), 550);
        Frames(1);
        EXPECT_EQ(Block().cerberusLives, c.lives);
        EXPECT_EQ(Block().cerberusWarned, c.warned);
        ASSERT_NE(Guard(), nullptr);
        EXPECT_EQ(Guard()->typeCode, 69);
        EXPECT_EQ(Kinds(), (std::vector<int32_t>{69, 97})) << "one guard, and Cerberus";
    }
}

TEST_F(KzStage550, ComingBackWithTheWaterOfTheStyxClosesTheIsland) {
    scenario.previousRoom = 565;
    scenario.room = {550, 0, 2};
    // Both flags are needed: the second half of the test has fDoneHades alone, and there the
    // island stays open.
    scenario.flags = {{fDoneHades, true}, {pfStyxWater, true}};
    Enter();
    ASSERT_EQ(RoomNumber(), 550);
    Frames(1);
    EXPECT_FALSE(Flag(fHellIsOpen));
    EXPECT_EQ(Cerberus(), nullptr);
    EXPECT_GT(game->hero->busy, 0);
    // The order is checked by waiting in steps: two thunders, the rumble by then already played,
    // and only after that the change to room 551.
    ASSERT_TRUE(PassUntil([this] { return Thunders() == 2; }, 15000));
    EXPECT_TRUE(Played(60524));
    ASSERT_TRUE(PassUntil([this] { return RoomNumber() == 551; }, 15000)) << "back on the closed island";

    // Without the water the hero only walks in.
    TearDown();
    SetUp();
    scenario.previousRoom = 565;
    EnterWith({{fDoneHades, true}});
    EXPECT_TRUE(Flag(fHellIsOpen));
    EXPECT_EQ(game->hero->busy, 0);
}

TEST_F(KzStage550, MoreFlashesThanThunderSlotsLeaveTheRoomAsItWas) {
    EnterWith({});
    const KzStage550State before = Block();
    // Three times as many flashes as there are slots, so each slot must be used again. Thunders()
    // still has to count every flash.
    for (int32_t k = 0; k < 3 * KzStage550Room::kThunderSlots; ++k) {
        RunRoomCode(115);
        Frames(15);
    }
    EXPECT_EQ(Thunders(), 3 * KzStage550Room::kThunderSlots);
    const KzStage550State after = Block();
    // Compares the blocks byte by byte, so a write past the slots into the saved state would show
    // whichever field it hit.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    ASSERT_NE(Cerberus(), nullptr);
    EXPECT_EQ(Cerberus()->side, 1);
    RunRoomCode(114, 2000, 3.0);
    Pass(2500);
    EXPECT_TRUE(Played(60524));
    KzRoomTarget out{250, 0, 0};
    // Leaving after the slots have been reused also runs the room's end with them in that state.
    game->ChangeRoom(&out, 0, 0);
    EXPECT_EQ(RoomNumber(), 250);
}

TEST_F(KzStage550, ArrivingFromTheClosedIslandFadesInAndCreditsTheGate) {
    scenario.previousRoom = 551;
    scenario.room = {550, 0, 9};
    EnterWith({});
    EXPECT_TRUE(Flag(fHadesGate));
    KzRoomView* view = game->roomHost->currentView;
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->Camera().autoTint, 0) << "the daylight is back after the fade";
}

TEST_F(KzStage550, TheGuardTalksOfBuryingTheDeadAndRegionEventsLeadOut) {
    EnterWith({});
    KzCharacter* guard = Guard();
    ASSERT_NE(guard, nullptr);
    KzRoomEvent event;
    EXPECT_EQ(guard->notifyHook(guard, KzQueryOf(kKzEventAct), &event), 1);
    EXPECT_EQ(event.entryPoint, 26);
    EXPECT_EQ(guard->notifyHook(guard, kKzEventLook, &event), 0);
    Frames(2);
    EXPECT_EQ(Said(), (Keys{"557 40 1 0 1"}));
    // Using an item on the guard opens the conversation, just as talking does in room 551, and the
    // page is fetched from the front of the list.
    EXPECT_EQ(guard->notifyHook(guard, kKzEventUseItem, &event), 0);
    auto* page = Pages().empty() ? nullptr : dynamic_cast<KzConversationPage*>(Pages().front());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 40, 4, 6, 0), 1);
    EXPECT_TRUE(Flag(95));
    services->EndConversation(page);

    // Region 1 leads to the underworld, 565, and region 2 to the map, 900. The second request
    // replaces the first, as PendingRoomChange shows.
    Room()->OnObjectEvent(game->hero, 1);
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{565, 0, 0}));
    Room()->OnObjectEvent(game->hero, 2);
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{900, 0, 0}));
}

TEST_F(KzStage550, LeavingAfterTheBribeTakesCerberusOutOfTheWorld) {
    EnterWith({});
    ASSERT_NE(Cerberus(), nullptr);
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    ASSERT_EQ(RoomNumber(), 250);
    KzRoomTarget back{550, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 550);
    Frames(1);
    ASSERT_NE(Cerberus(), nullptr) << "he waits in the world";
    // Coming back must find the Cerberus who stayed and exactly one guard, not a second of either.
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{69, 97}));

    // The gifts are handed over without waiting for the lines between them, so the bribe must also
    // work while earlier answers are still outstanding.
    for (const auto& gift :
         std::vector<std::pair<int32_t, int32_t>>{{kGyros, 12}, {kSok, 11}, {kPizza, 14}}) {
        Give(gift.first, gift.second);
    }
    ASSERT_TRUE(PassUntil([this] { return HasSaid("550 1 8 16 1"); }, 30000));
    ASSERT_TRUE(PassUntil([this] { return !Lines("code 116").empty(); }, 30000)) << "he goes";
    ASSERT_TRUE(Flag(fBribeCerberus));
    game->ChangeRoom(&out, 0, 0);
    ASSERT_EQ(RoomNumber(), 250);
    // Checked while the hero is still in room 250, so it is the leaving that removes him and not
    // the next entry.
    EXPECT_EQ(services->FindObject(550, 207), nullptr) << "he walked off";
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 550);
    Frames(1);
    EXPECT_EQ(Cerberus(), nullptr);
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{69}));
}

TEST_F(KzStage550, Tvx5ClickingAStoneSaysItsLine) {
    // tvx5 --room places the hero without a walk-in: so does the bench here.
    scenario.previousRoom = 250;
    EnterWith({});
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(kPlaceA, x, y));
    // Goes from a screen point through the click to the spoken line, where the table test calls
    // the handler directly. The fourth number is 1 here and 0 for the same stone in the quiet room
    // 551.
    EXPECT_TRUE(Tvx5ClickSays(550, x, y, 30, "say 557 13 4 1 1"));
}
