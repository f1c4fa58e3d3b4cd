// The first shoreline arena (rooms 760 and 765) on the room bench: the
// monsters an encounter code asks for (and its bounds), the arrival from the
// map and from the sea, the pillar, the item and the day stamp of room 765,
// HandleEvent as a table, the departure stepped on the manual clock, a kill,
// the fight's music, a save and load mid-fight, a saved block with foreign
// ids, a leave-and-return, and tvx5 itself clicking the rocks.
#include "tests/scenes/encounters/KzShorelineBench.h"

#include "scenes/encounters/stage760/KzStage760Room.h"

namespace {

// Serves below as an id that names an object but not a character.
constexpr int32_t kStateObject = 556;
constexpr int32_t kPillarItem = 101210;

using KzStage760 = KzBeachBench<760>;

} // namespace

// With 15, 15 and 7 asked, group A takes 15 slots and group B the last one, so the last kind is
// 86. With 10, 5 and 7, one slot is left for group C and the last kind is 87.
TEST_F(KzStage760, TheEncounterCodeGivesTheMonstersWithinTheSixteenSlots) {
    const struct {
        const char* what;
        uint32_t code;
        int32_t count;
        int32_t firstKind;
        int32_t lastKind;
        int16_t noun;
    } cases[] = {
        {"no code: an empty beach", 0, 0, 0, 0, 0},
        {"three island guards", Code(74, 3), 3, 74, 74, 45},
        {"a group with count 0 is skipped", Code(86, 0, 74, 2), 2, 74, 74, 45},
        {"two groups, in order", Code(74, 2, 86, 1), 3, 74, 86, 45},
        {"a kind outside the table is named by noun 38", Code(20, 1), 1, 20, 20, 38},
        {"every count at its most: 37 asked, 16 made", Code(74, 15, 86, 15, 87, 7), 16, 74, 86, 45},
        {"group C is cut first", Code(74, 10, 86, 5, 87, 7), 16, 74, 87, 45},
    };
    // Unlike the inland rooms, each case gets a bench of its own. googletest has already called
    // SetUp and will call TearDown at the end, so calling them in this order keeps the pairs
    // matched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith(c.code);
        Frames(1);
        const std::vector<KzCharacter*> monsters = Monsters();
        ASSERT_EQ(static_cast<int32_t>(monsters.size()), c.count);
        EXPECT_EQ(Arena()->Encounter().Count(), c.count);
        EXPECT_EQ(MonstersInRoom(), c.count);
        // front() and back() below need at least one monster.
        if (c.count == 0) {
            continue;
        }
        EXPECT_EQ(monsters.front()->typeCode, c.firstKind);
        EXPECT_EQ(monsters.back()->typeCode, c.lastKind);
        EXPECT_EQ(monsters.front()->GetMessageNoun(), c.noun);
        // Every monster on its own entry point among 0-17.
        const KzStage760State block = Block();
        for (int32_t i = 0; i < c.count; ++i) {
            // The block a save keeps lists the ids in the order the monsters were made, which lets
            // a load put each one back into its slot.
            EXPECT_EQ(block.monsterIds[i], monsters[static_cast<size_t>(i)]->id);
            EXPECT_NE(monsters[static_cast<size_t>(i)]->targetFilter, nullptr);
            EXPECT_NE(monsters[static_cast<size_t>(i)]->deathCallback, nullptr);
        }
    }
}

// The room left decides the arrival: from 795 or 806 the hero climbs out at points 31-36 under a
// script that holds the monsters, and from 900 he stands at 37-41 with the monsters active at
// once.
TEST_F(KzStage760, TheEntryPlacesTheHeroByTheRoomLeftAndAPaladinIsTold) {
    const struct {
        const char* what;
        int32_t previous;
        int32_t classes;
        uint32_t code;
        int32_t lowEntry;
        int32_t highEntry;
        bool climbs;
        Keys said;
        bool caption;
    } cases[] = {
        {"from the map", 900, kKzClassFighter, Code(74, 2), 37, 41, false, {}, false},
        {"out of the sea", 795, kKzClassFighter, Code(74, 2), 31, 36, true, {}, false},
        {"out of the sea of 806", 806, kKzClassThief, 0, 31, 36, true, {}, false},
        {"a paladin facing one", 900, kKzClassPaladin, Code(74, 1), 37, 41, false, {"199 45 209 2 1"}, false},
        {"a paladin facing three", 900, kKzClassPaladin, Code(74, 3), 37, 41, false, {}, true},
        {"a paladin on an empty beach", 900, kKzClassPaladin, 0, 37, 41, false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Has to be set before EnterWith, since the arrival reads it while the room is being
        // entered.
        scenario.previousRoom = c.previous;
        EnterWith(c.code, c.classes);
        Frames(3);
        const int32_t at = HeroEntry();
        EXPECT_GE(at, c.lowEntry);
        EXPECT_LE(at, c.highEntry);
        EXPECT_EQ(HasLine("code 106"), c.climbs);
        EXPECT_EQ(Said(), c.said);
        ASSERT_NE(gKzInterfaceMgr, nullptr);
        EXPECT_EQ(gKzInterfaceMgr->captionShown != 0 &&
                      std::string(gKzInterfaceMgr->captionText) == "3 island guards wait here.",
                  c.caption);
        EXPECT_TRUE(Played(70101)) << "the arena's music";
        EXPECT_TRUE(Played(60012)) << "the surf by day";
        // Active is 0 while the monsters are held. Script code 106 goes with the hold and 105 with
        // the release.
        EXPECT_EQ(Arena()->Encounter().Active(), c.climbs ? 0 : 1) << "paused while the hero climbs out";
        if (c.climbs) {
            EXPECT_TRUE(FramesUntil([this] { return HasLine("code 105"); }, 200))
                << "the monsters resume once the hero is out";
            EXPECT_EQ(Arena()->Encounter().Active(), 1);
            EXPECT_EQ(game->hero->busy, 0);
        }
    }
}

// The surf changes between 64790 and 64801 on the game's clock. The start lies just before the
// change, so a single frame after moving the clock is enough to show it.
TEST_F(KzStage760, TheDragonlingFightsAtOnceAndTheSurfFollowsTheNight) {
    scenario.timeOfDay = 64790.0;
    EnterWith(Code(114, 1, 74, 1));
    Frames(1);
    const std::vector<KzCharacter*> monsters = Monsters();
    ASSERT_EQ(monsters.size(), 2u);
    EXPECT_EQ(monsters[0]->combatMode, 8);
    EXPECT_NE(monsters[1]->combatMode, 8);
    trace.Take();
    State().timeOfDay = 64801.0;
    Frames(1);
    // The whole list is compared, so any other sound in that frame would fail the check too.
    EXPECT_EQ(Sounds(), (std::vector<int32_t>{60014}));
    trace.Take();
    Frames(1);
    EXPECT_EQ(Sounds(), (std::vector<int32_t>{})) << "once";
}

// Exits 1 and 2 start the departure script, unless the hero has class bit 16 or 32, in which case
// the room change is asked for at once. The path inland, noun 3, goes straight to room 900 for a
// hero without those bits.
TEST_F(KzStage760, HandleEventAnswersTheExitsThePathAndTheRest) {
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t classes;
        int32_t result;
        bool exitEntry;
        bool leaves; // a room change is asked for at once
        bool departs;
    } cases[] = {
        {"before the walk to the west gap", KzQueryOf(kKzEventAct), 1, kKzClassFighter, 1, true, false,
         false},
        {"before the walk to the east gap", KzQueryOf(kKzEventAct), 2, kKzClassFighter, 1, true, false,
         false},
        {"before the walk to the rocks", KzQueryOf(kKzEventAct), 4, kKzClassFighter, 1, false, false, false},
        {"the reach of an exit", kKzEventQueryReach, 1, kKzClassFighter, 0, false, false, false},
        {"the reach of the rocks", kKzEventQueryReach, 4, kKzClassFighter, 1, false, false, false},
        {"the path inland", kKzEventAct, 3, kKzClassFighter, 0, false, true, false},
        {"an exit: the departure", kKzEventAct, 1, kKzClassFighter, 0, false, false, true},
        {"an exit by a hero of class bit 16: on at once", kKzEventAct, 2, 16, 0, false, true, false},
        {"an exit by a hero of class bit 32: on at once", kKzEventAct, 1, 32 | kKzClassPaladin, 0, false,
         true, false},
        {"the rocks", kKzEventAct, 4, kKzClassFighter, 1, false, false, false},
        {"a look at an exit", kKzEventLook, 1, kKzClassFighter, 1, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith(Code(74, 1), c.classes);
        Frames(2);
        KzRoomEvent event;
        EXPECT_EQ(Handle(c.type, c.noun, 4, &event), c.result);
        // When an exit is expected, the entry point to walk to must lie between 18 and 25.
        ExpectExitPoint(event, c.exitEntry, 18, 25);
        EXPECT_EQ(PendingRoomChange().has_value(), c.leaves);
        if (c.noun == 3 && c.type == kKzEventAct) {
            EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{900, 0, 0}));
        }
        if (c.leaves) {
            continue; // the next frame shows another room
        }
        Frames(1);
        EXPECT_EQ(game->hero->busy > 0, c.departs);
        // Only the departure holds the monsters; a look or a query must leave them fighting.
        EXPECT_EQ(Arena()->Encounter().Active(), c.departs ? 0 : 1);
    }
}

// The hero is put exactly on an exit point, so its distance is 0 and no other can win. Noun 2 is
// asked throughout, which shows that the position decides and not the gap that was clicked. Points
// 18 and 25 are the two ends of the range.
TEST_F(KzStage760, TheNearestExitIsTheExitPointClosestToTheHero) {
    EnterWith(0);
    Frames(2);
    for (const int32_t entry : {18, 21, 25}) {
        SCOPED_TRACE(entry);
        KzVector at;
        double heading = 0.0;
        int32_t region = 0;
        ASSERT_EQ(services->GetEntryPoint(entry, &at, &heading, &region), 0);
        game->hero->position = at;
        KzRoomEvent event;
        EXPECT_EQ(Handle(KzQueryOf(kKzEventAct), 2, 4, &event), 1);
        EXPECT_EQ(event.entryPoint, entry);
    }
}

// The script's stages are followed in order: monsters held, walk, sparkles (code 100), hero
// hidden, monsters released, onward (code 102). Checking between stages that the next has not
// happened yet is what proves the order.
TEST_F(KzStage760, TheDepartureWalksOutSparklesVanishesAndMovesOnWithTheMonstersPaused) {
    EnterWith(Code(74, 2));
    Frames(2);
    const std::vector<KzCharacter*> monsters = Monsters();
    ASSERT_EQ(monsters.size(), 2u);
    // Kept because the hold sets combatMode to 0, and the release must bring back this very value.
    const int32_t fightState = monsters[0]->combatMode;
    ASSERT_EQ(Handle(kKzEventAct, 1), 0);
    Frames(1);
    EXPECT_EQ(game->hero->busy, 1);
    EXPECT_TRUE(HasLine("code 106"));
    EXPECT_EQ(Arena()->Encounter().Active(), 0);
    EXPECT_EQ(monsters[0]->combatMode, 0) << "paused";
    // The target filter is asked directly, since a mode of 0 alone would not show that a held
    // monster refuses the hero.
    EXPECT_EQ(monsters[0]->targetFilter(monsters[0], game->hero), 0) << "no target while paused";
    EXPECT_EQ(game->hero->partner, 1);
    // The walk depends on how far the hero stands from the exit, so it gets a far larger limit
    // than the later stages.
    ASSERT_TRUE(FramesUntil([this] { return HasLine("code 100"); }, 1500)) << "the sparkles";
    EXPECT_FALSE(HasLine("code 102"));
    const KzSceneModel* model = game->hero->SceneModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->hidden, 0);
    ASSERT_TRUE(FramesUntil([model] { return model->hidden != 0; }, 100)) << "the hero vanishes";
    // The hero is already hidden but has not left yet; LeftByExit turns 1 only with code 102.
    EXPECT_EQ(Arena()->LeftByExit(), 0);
    ASSERT_TRUE(FramesUntil([this] { return HasLine("code 102"); }, 100)) << "moves on";
    EXPECT_EQ(Arena()->LeftByExit(), 1);
    EXPECT_EQ(Arena()->Encounter().Active(), 1) << "resumed before moving on";
    EXPECT_EQ(monsters[0]->combatMode, fightState);
    EXPECT_EQ(game->hero->partner, 0);
    Frames(2);
    EXPECT_EQ(game->hero->busy, 0);
}

// The dead noun is taken whoever the hero is, but the flag is set for a fighter or a paladin and
// not for a thief. A flag of 0 in the table means that the kind has none to check.
TEST_F(KzStage760, AKillTakesTheDeadNounAndScoresForAFighterOnly) {
    const struct {
        const char* what;
        int32_t classes;
        uint32_t code;
        int16_t dead;
        int32_t flag;
        bool scored;
    } cases[] = {
        {"a fighter kills a boar", kKzClassFighter, Code(89, 1), 93, 600, true},
        {"a thief kills a boar", kKzClassThief, Code(89, 1), 93, 600, false},
        {"a paladin kills a dragonling", kKzClassPaladin, Code(114, 1), 76, 613, true},
        {"a fighter kills a skeleton, worth nothing", kKzClassFighter, Code(83, 1), 84, 0, false},
        {"a kind outside the table keeps its noun", kKzClassFighter, Code(20, 1), 38, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith(c.code, c.classes);
        Frames(1);
        const std::vector<KzCharacter*> monsters = Monsters();
        ASSERT_EQ(monsters.size(), 1u);
        EXPECT_EQ(monsters[0]->deathCallback(monsters[0]), 1);
        EXPECT_EQ(monsters[0]->GetMessageNoun(), c.dead);
        if (c.flag != 0) {
            EXPECT_EQ(Flag(c.flag), c.scored);
        }
    }
}

// The hook is told of a fight's start, its end and a second start. The arena music must not come
// back at any of these, which is why the trace is emptied after the entry has played it.
TEST_F(KzStage760, TheFightsOwnMusicReplacesTheArenaMusicForGood) {
    EnterWith(Code(74, 1));
    Frames(1);
    ASSERT_NE(services->combat, nullptr);
    ASSERT_NE(services->combat->musicHook, nullptr);
    trace.Take();
    services->combat->musicHook(1, 0);
    services->combat->musicHook(0, 0);
    services->combat->musicHook(1, 0);
    Frames(1);
    EXPECT_FALSE(Played(70101)) << "not started again";
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    // The combat object outlives the room, so a hook left in it would call into a room that is
    // gone.
    EXPECT_EQ(services->combat->musicHook, nullptr) << "the hook goes with the room";
}

TEST_F(KzStage760, ASaveMidFightBringsBackTheSameMonstersWithoutAnArrival) {
    EnterWith(Code(74, 2, 114, 1));
    Frames(2);
    const std::vector<int32_t> ids = MonsterIds();
    ASSERT_EQ(ids.size(), 3u);
    // One dies before the save: it comes back named by its living noun.
    Monsters()[0]->deathCallback(Monsters()[0]);
    // The callback has just given the first guard its dead noun. The restore works the noun out
    // from the kind again, so 45 is expected.
    SaveAndLoad();
    Frames(2);
    ASSERT_EQ(RoomNumber(), 760);
    EXPECT_EQ(MonsterIds(), ids);
    EXPECT_EQ(MonstersInRoom(), 3) << "no new spawn";
    EXPECT_EQ(Monsters()[0]->GetMessageNoun(), 45);
    EXPECT_EQ(Monsters()[2]->combatMode, 8);
    EXPECT_FALSE(HasLine("code ")) << "no arrival script";
    EXPECT_EQ(Lines("object ").size(), 0u) << "no item, no new monster";
}

// Each bad id is one kind of mistake, and each is emptied in its own slot. The valid ones stay at
// 0 and 15, the two ends of the block, instead of closing up.
TEST_F(KzStage760, ASavedBlocksForeignMissingAndRepeatedIdsLeaveTheirSlotsEmpty) {
    EnterWith(Code(74, 2));
    Frames(1);
    const std::vector<KzCharacter*> monsters = Monsters();
    ASSERT_EQ(monsters.size(), 2u);
    const int32_t a = monsters[0]->id;
    const int32_t b = monsters[1]->id;
    // The block the game saves, forged.
    void* data = nullptr;
    int32_t size = 0;
    // Hands out the room's own block and not a copy, so what is written through the pointer is
    // what SaveAndLoad stores.
    Room()->GetStateBlock(&data, &size);
    // Sixteen slots of four bytes. A changed size would make the cast and the slot numbers below
    // wrong, so the test stops here.
    ASSERT_EQ(size, 64);
    auto* block = static_cast<KzStage760State*>(data);
    *block = KzStage760State{};
    block->monsterIds[0] = a;
    block->monsterIds[1] = a;              // the same monster twice
    block->monsterIds[2] = game->hero->id; // the hero
    block->monsterIds[3] = kStateObject;   // not a character
    block->monsterIds[4] = 999999;         // nothing
    block->monsterIds[5] = -5;
    block->monsterIds[15] = b;
    SaveAndLoad();
    Frames(1);
    ASSERT_EQ(RoomNumber(), 760);
    const KzStage760State back = Block();
    EXPECT_EQ(back.monsterIds[0], a);
    for (int32_t i = 1; i < 15; ++i) {
        EXPECT_EQ(back.monsterIds[i], 0) << i;
    }
    EXPECT_EQ(back.monsterIds[15], b);
    // Count gives the monsters found, not the slots, unlike Total in the inland rooms.
    EXPECT_EQ(Arena()->Encounter().Count(), 2);
    EXPECT_FALSE(HasLine("code ")) << "a restore runs no arrival";
    // Leaving deletes each monster once.
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    EXPECT_EQ(RoomNumber(), 250);
}

// The block has the right size and shape, but its ids 400 to 415 name no monster of this world.
// The restore must empty the slots and not take the arrival path to fill them.
TEST_F(KzStage760, ASavedGameOfAnotherWorldRestoresAnEmptyBeach) {
    KzStage760State saved{};
    for (int32_t i = 0; i < KzArenaEncounter::kSlots; ++i) {
        saved.monsterIds[i] = 400 + i;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(&saved);
    // Copied byte by byte into the scenario, as Restore starts from a raw saved block and not from
    // a running room.
    scenario.state = std::vector<uint8_t>(bytes, bytes + sizeof saved);
    Restore();
    Frames(1);
    ASSERT_EQ(RoomNumber(), 760);
    EXPECT_EQ(Block().monsterIds[0], 0);
    EXPECT_EQ(Arena()->Encounter().Count(), 0);
}

// The encounter code outlives the visit in the state object, so the return builds two new guards
// from it.
TEST_F(KzStage760, LeavingTakesTheMonstersAlongAndAReturnFightsAfresh) {
    EnterWith(Code(74, 2));
    Frames(1);
    ASSERT_EQ(MonstersInRoom(), 2);
    EXPECT_EQ(LeaveAndCountLeft(), 0) << "a beach never keeps a fight";
    trace.Take();
    ReturnTo(760);
    EXPECT_EQ(MonstersInRoom(), 2) << "the state object's code again";
    EXPECT_TRUE(Played(70101));
}

// The arrival compares words1504[0] with the current day, which is 2 on this bench, and then
// writes the day there. A stamp of 0 therefore becomes 2, and a stamp of 2 means no monsters,
// while the pillar and the item do not depend on it.
TEST_F(KzStage760, Room765HasThePillarTheItemAndOneEncounterADay) {
    const struct {
        const char* what;
        bool riteFour;
        bool holdsItem;
        int32_t stampDay;
        int32_t pillarKind;
        int16_t pillarNoun;
        bool item;
        int32_t stampAfter;
    } cases[] = {
        {"a first visit", false, false, 0, 129, 20, true, 2},
        {"the fourth rite done: the pillar has sunk", true, false, 0, 130, 21, true, 2},
        {"the item already held", false, true, 0, 129, 20, false, 2},
        {"a second visit on the same day", false, false, 2, 129, 20, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = {{387, c.riteFour}};
        scenario.items = {};
        if (c.holdsItem) {
            scenario.items = {{kPillarItem, 1}};
        }
        scenario.room = {765, 0, 0};
        TvxScenarioNewGame(*game, scenario);
        // The new game already stands in room 765, so the stamp is written over whatever that
        // start left, and the ReturnTo below makes the arrival that the case judges.
        State().words1504[0] = c.stampDay;
        trace.Take();
        ReturnTo(765);
        KzCharacter* pillar = NpcNamed("Pillar");
        ASSERT_NE(pillar, nullptr);
        EXPECT_EQ(pillar->typeCode, c.pillarKind);
        EXPECT_EQ(pillar->GetMessageNoun(), c.pillarNoun);
        // The item lies in the room only while the hero does not hold one.
        EXPECT_EQ(services->FindItemObject(kPillarItem) != nullptr, c.item);
        EXPECT_EQ(State().words1504[0], c.stampAfter);
        if (c.stampDay == 2) {
            EXPECT_EQ(MonstersInRoom(), 0) << "the same day: an empty beach";
        }
        // Room 765 moves on with destination key 1 and takes the pillar along.
        EXPECT_EQ(LeaveAndCountLeft(), 0);
    }
}

TEST_F(KzStage760, Tvx5ClickingTheRocksSaysTheirLine) {
    // Noun 4 is the rocks, for which HandleEvent answers 1, so the engine says the line.
    ExpectTvx5ClickSaysTheLineOf(4);
}
