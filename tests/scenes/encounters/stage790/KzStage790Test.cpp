// The open sea floor (rooms 790, 800 and 801) on the room bench: the
// encounter within the table of twenty, the fish, the entry by the room left
// and the hero's swimming, the paladin's announcement, the bubbles, kills,
// HandleEvent as a table, the way back up stepped on the manual clock, a
// save and load mid-room (and a forged block), a leave-and-return, and tvx5
// itself clicking the vent.
#include "tests/scenes/encounters/KzUnderwaterBench.h"

#include "scenes/encounters/stage790/KzStage790Room.h"

namespace {

// Starts the bench in room 790. Rooms 800 and 801 share the code under test and are reached by
// setting scenario.room before the entry.
class KzStage790 : public KzUnderwaterBench {
protected:
    KzStage790() : KzUnderwaterBench(790) {}
};

} // namespace

// The groups of a code fill the table in order until twenty monsters are made. For 15, 15 and 7
// the first group takes 15 places, the second gets the remaining 5 and the third gets none, so the
// last kind set up is 81 and the last noun is 47, not the triton's 42.
TEST_F(KzStage790, TheEncounterCodeGivesTheMonstersWithinTheTableOfTwenty) {
    const struct {
        const char* what;
        int32_t room;
        uint32_t code;
        std::vector<int32_t> kinds; // in spawn order
        const char* firstName;
        int32_t lastNoun;
    } cases[] = {
        {"no code: only the fish", 790, 0, {}, nullptr, 0},
        {"two sharks", 790, Code(82, 2), {82, 82}, "Shark", 60},
        {"a triton, then a dragon fish", 800, Code(79, 1, 81, 1), {79, 81}, "Triton Guard", 47},
        {"three groups in order", 801, Code(80, 1, 69, 2, 82, 1), {80, 69, 69, 82}, "Salamander", 60},
        {"15 + 15 + 7 asked: 20 made, B cut", 790, Code(82, 15, 81, 15, 79, 7),
         std::vector<int32_t>{82, 82, 82, 82, 82, 82, 82, 82, 82, 82, 82, 82, 82, 82, 82, 81, 81, 81, 81, 81},
         "Shark", 47},
        {"a kind outside the table: NoName, nothing set up", 790, Code(20, 1), {20}, "NoName", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.room = {c.room, 0, 0};
        EnterSea(c.code);
        Frames(1);
        const std::vector<KzCharacter*> monsters = SeaMonsters();
        ASSERT_EQ(monsters.size(), c.kinds.size());
        EXPECT_EQ(Sea()->MaxMonsters(), static_cast<int32_t>(c.kinds.size()));
        // The room's own count includes the fish, so two sharks give 2 + 15 = 17.
        EXPECT_EQ(MonstersInRoom(), static_cast<int32_t>(c.kinds.size()) + KzUnderwaterState::kFish);
        const KzUnderwaterState block = SeaBlock();
        int32_t total = 0;
        // The block must hold the counts after the cut: 15 + 5 + 0 = 20 for the overfull code, not
        // the 37 asked for.
        for (int32_t g = 0; g < 3; ++g) {
            total += block.counts[g];
        }
        EXPECT_EQ(total, static_cast<int32_t>(c.kinds.size()));
        for (size_t i = 0; i < monsters.size(); ++i) {
            EXPECT_EQ(monsters[i]->typeCode, c.kinds[i]) << i;
            EXPECT_EQ(EntryOf(monsters[i]), static_cast<int32_t>(i) + 1) << "entry points 1, 2, 3 ...";
            EXPECT_EQ(monsters[i]->combatMode, 7);
            // The ids are kept in spawn order; after a load the room finds its monsters again
            // through them.
            EXPECT_EQ(block.monsterIds[i], monsters[i]->id);
            EXPECT_NE(monsters[i]->deathCallback, nullptr);
            const int32_t noun = KzUnderwaterRoom::KindNoun(monsters[i]->typeCode);
            // A kind outside the table has noun 0 and gets no message noun from the room, so there
            // is nothing to compare.
            if (noun != 0) {
                EXPECT_EQ(monsters[i]->GetMessageNoun(), noun);
            }
        }
        // The row without monsters has no first name, and this check also keeps monsters[0] from
        // being read in an empty list.
        if (c.firstName != nullptr) {
            EXPECT_EQ(monsters[0]->name, c.firstName);
        }
        EXPECT_EQ(Sea()->LastNoun(), c.lastNoun) << "the kind set up last";
    }
}

// The kinds repeat every four fish and the entries go up in steps of two. Fish 0 is kind 106 on
// entry 32, fish 5 is kind 107 on entry 42, and fish 14, the last, is kind 108 on entry 60.
TEST_F(KzStage790, FifteenFishSwimOnTheirEntriesInTurnOfKind) {
    EnterSea(0);
    Frames(1);
    // Has to stop the test on a short count, because the loop reads through each fish pointer.
    ASSERT_EQ(FishCount(), KzUnderwaterState::kFish);
    for (int32_t i = 0; i < KzUnderwaterState::kFish; ++i) {
        SCOPED_TRACE(i);
        KzCharacter* fish = Sea()->Fish(i);
        EXPECT_EQ(fish->typeCode, 106 + i % 4);
        EXPECT_EQ(fish->name, "Fish");
        EXPECT_EQ(EntryOf(fish), 32 + 2 * i);
        EXPECT_EQ(fish->combatMode, 1);
        EXPECT_EQ(fish->GetMessageNoun(), 20);
        EXPECT_EQ(fish->gravity, 1) << "the open sea leaves the fish's property 0";
        EXPECT_EQ(SeaBlock().fishIds[i], fish->id);
    }
}

// A room above the sea that the hero came from becomes the way back; coming from the map at 900
// gives no such room, so the target is 790 itself. The struggle starts below a swimming skill of
// 100: 99 struggles, 100 does not.
TEST_F(KzStage790, TheEntryTakesTheReturnTargetFromTheRoomLeftAndTheHeroMayStruggle) {
    const struct {
        const char* what;
        int32_t previous;
        int32_t swimming;
        int32_t returnRoom;
        bool struggles;
    } cases[] = {
        {"from the waters off the first beach", 795, 100, 795, false},
        {"from the waters off the third beach", 806, 150, 806, false},
        {"from anywhere else: back to the room itself", 900, 100, 790, false},
        {"a poor swimmer struggles", 805, 99, 805, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.previousRoom = c.previous;
        EnterSea(Code(82, 1), kKzClassFighter, c.swimming);
        EXPECT_TRUE(Flag(fUnderWater));
        EXPECT_EQ(Sea()->ReturnTarget(), (KzRoomTarget{c.returnRoom, 0, 0}));
        // The target is held by the room and by the saved block, and both must agree, since a load
        // takes the way back from the block.
        EXPECT_EQ(SeaBlock().returnTarget, (KzRoomTarget{c.returnRoom, 0, 0}));
        EXPECT_EQ(services->ambienceKind, c.struggles ? 9 : 2);
        EXPECT_EQ(game->hero->motion.motion == 6, c.struggles);
        EXPECT_GE(Sea()->BubbleCountdown(0), 0);
        EXPECT_LE(Sea()->BubbleCountdown(0), 511);
        Frames(1);
        EXPECT_TRUE(Played(60056)) << "the sea's loop";
    }
}

// A single monster is announced by a spoken line, several by a caption. The caption counts all the
// monsters but names the kind set up last: one triton and two dragon fish make "3 dragon fish".
TEST_F(KzStage790, APaladinIsToldOfTheKindSetUpLast) {
    const struct {
        const char* what;
        int32_t classes;
        uint32_t code;
        Keys said;
        const char* caption;
    } cases[] = {
        {"one shark", kKzClassPaladin, Code(82, 1), {"199 60 209 2 1"}, nullptr},
        {"a triton and two dragon fish: the dragon fish are named",
         kKzClassPaladin,
         Code(79, 1, 81, 2),
         {},
         "3 dragon fish wait here."},
        {"no monsters", kKzClassPaladin, 0, {}, nullptr},
        {"a fighter is told nothing", kKzClassFighter, Code(82, 3), {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterSea(c.code, c.classes);
        Frames(3);
        EXPECT_EQ(Said(), c.said);
        ASSERT_NE(gKzInterfaceMgr, nullptr);
        if (c.caption != nullptr) {
            ASSERT_NE(gKzInterfaceMgr->captionShown, 0);
            EXPECT_EQ(std::string(gKzInterfaceMgr->captionText), c.caption);
        } else {
            // Other captions are allowed here; just the announcement, known by its "wait here",
            // must be absent.
            EXPECT_FALSE(gKzInterfaceMgr->captionShown != 0 &&
                         std::string(gKzInterfaceMgr->captionText).find("wait here") != std::string::npos);
        }
    }
}

// The points depend on the last kind of the code and not on the monster that dies. In the second
// row the triton is killed, yet flag 691 of the salamander is set.
TEST_F(KzStage790, EveryKillScoresThePointsOfTheKindSetUpLast) {
    const struct {
        const char* what;
        uint32_t code;
        int32_t flag;
    } cases[] = {
        {"a shark", Code(82, 1), 697},
        {"a triton before a salamander scores the salamander's", Code(79, 1, 80, 1), 691},
        {"a city guard's kind scores nothing", Code(69, 1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterSea(c.code, kKzClassThief);
        Frames(1);
        KzCharacter* first = SeaMonsters().at(0);
        // Calls the death handler directly, so no fight has to be played out; the same pointer is
        // handed in as the dying monster.
        EXPECT_EQ(first->deathCallback(first), 1);
        EXPECT_EQ(Sea()->LastPointsFlag(), c.flag);
        if (c.flag != 0) {
            EXPECT_TRUE(Flag(c.flag)) << "whoever kills it";
        }
    }
}

TEST_F(KzStage790, BubblesRiseFromTheTwoVents) {
    EnterSea(0);
    ASSERT_NE(services->particles, nullptr);
    const int32_t before = services->particles->LiveCount();
    Frames(30); // 600 ms: both countdowns (at most 511 ms) run out
    // Two more than before means at least one bubble from each of the two vents.
    EXPECT_GE(services->particles->LiveCount(), before + 2);
    for (int32_t i = 0; i < 2; ++i) {
        // A frame takes 20 ms off at a time, so a countdown can pass zero by a little before it
        // starts again; 511 is the longest new wait.
        EXPECT_GE(Sea()->BubbleCountdown(i), -20);
        EXPECT_LE(Sea()->BubbleCountdown(i), 511);
    }
}

// The result is 1 in each row and so can't tell the departure from the rest. The flag and the lock
// on the hero do that: acting on the light clears fUnderWater within the call and locks the hero
// by the next frame.
TEST_F(KzStage790, HandleEventAnswersOneForEveryEventAndTheLightLeadsBackUp) {
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        bool leaves;
    } cases[] = {
        {"act on the light above the rise", kKzEventAct, 24, true},
        {"look at the light", kKzEventLook, 24, false},
        {"act on the vent", kKzEventAct, 1, false},
        {"the reach of the light", kKzEventQueryReach, 24, false},
        {"act on nothing of the room", kKzEventAct, 99, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Gives the light a room to lead back to; without it the target could be this room itself.
        scenario.previousRoom = 795;
        EnterSea(0);
        Frames(2);
        EXPECT_EQ(Handle(c.type, c.noun), 1) << "the engine's default handling follows";
        EXPECT_EQ(Flag(fUnderWater), !c.leaves);
        Frames(1);
        EXPECT_EQ(game->hero->busy > 0, c.leaves);
    }
}

TEST_F(KzStage790, TheWayBackUpSwimsToTheRiseAndChangesRoomASecondLater) {
    scenario.previousRoom = 805;
    EnterSea(Code(82, 1));
    Frames(2);
    ASSERT_EQ(Handle(kKzEventAct, 24), 1);
    ASSERT_TRUE(FramesUntil([this] { return EntryOf(game->hero) == 51; }, 400)) << "at the rise";
    EXPECT_EQ(RoomNumber(), 790) << "not yet";
    // 30 frames are 600 ms, so the second that follows the swim isn't over and the room must still
    // be 790.
    Frames(30);
    EXPECT_EQ(RoomNumber(), 790) << "a second after the swim";
    // The rest of the second needs about 20 more frames; 100 leaves room for the change itself.
    ASSERT_TRUE(FramesUntil([this] { return RoomNumber() != 790; }, 100));
    EXPECT_EQ(RoomNumber(), 805);
    EXPECT_EQ(game->hero->busy, 0);
    EXPECT_EQ(MonstersInRoomOf(790), 0) << "nothing of the sea stays";
}

// The message must go out when the departure starts, exactly once, with the target room and the
// room left. It is therefore counted twice: before a frame of the swim has run and after the room
// has changed.
TEST_F(KzStage790, InANetworkGameTheWayBackUpTellsThePlayersBeforeTheRoomChanges) {
    const struct {
        const char* what;
        int32_t previous;
        bool byTrigger;
        int32_t target;
    } cases[] = {
        {"by the light, up to 806", 806, false, 806},
        {"by the west edge, up to 795", 795, true, 795},
        {"by the light from the map: back into the open sea", 900, false, 790},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.previousRoom = c.previous;
        EnterSea(0);
        Frames(2);
        // The session and the remote host are made after the entry, so messages of the entry
        // aren't in the count. Both are locals of the loop and are gone before the next row tears
        // the bench down.
        KzTestNet session(1, 0);
        KzRemoteHero host(KzNetMgr::kHostPlayer);
        // The row picks one of two ways: trigger 0, the west edge, or acting on noun 24, the
        // light.
        TakeWayOut(c.byTrigger, 0, 24, 1);
        const auto told = MapMessages(session, KzOverlandMap::kTokenArrives);
        ASSERT_EQ(told.size(), 1u) << "at once, before the swim";
        EXPECT_EQ(told[0], (std::pair<int32_t, int32_t>{c.target, 790}));
        EXPECT_TRUE(MapMessages(session, KzOverlandMap::kEncounterRequest).empty());
        // The target equals the current room, so a wait for the room number to differ from 790
        // would run out and fail.
        if (c.target == 790) {
            continue; // into this room again
        }
        ASSERT_TRUE(FramesUntil([this] { return RoomNumber() != 790; }, 500));
        EXPECT_EQ(MapMessages(session, KzOverlandMap::kTokenArrives).size(), 1u)
            << "the room's going adds none";
    }
}

TEST_F(KzStage790, ALeavingTriggerGoesBackUpWithoutTheSwim) {
    const struct {
        const char* what;
        int32_t code;
        bool leaves;
    } cases[] = {
        {"the west edge", 0, true},
        {"the east edge", 1, true},
        {"another trigger", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.previousRoom = 795;
        EnterSea(0);
        Frames(2);
        Room()->OnObjectEvent(game->hero, c.code);
        // This differs from the light, which clears the flag as soon as it is acted on.
        EXPECT_TRUE(Flag(fUnderWater)) << "a trigger keeps the flag until the room goes";
        // The result is left unread on purpose: for trigger 2 the wait has to run its full 80
        // frames, 1.6 seconds, and find the hero still in 790.
        FramesUntil([this] { return RoomNumber() != 790; }, 80);
        EXPECT_EQ(RoomNumber(), c.leaves ? 795 : 790);
    }
}

TEST_F(KzStage790, ASaveMidRoomBringsBackTheSameMonstersAndFishWithoutPoints) {
    scenario.previousRoom = 806;
    EnterSea(Code(79, 1, 82, 2));
    Frames(2);
    const std::vector<int32_t> ids = SeaMonsterIds();
    const int32_t firstFish = Sea()->Fish(0)->id;
    SaveAndLoad();
    Frames(2);
    ASSERT_EQ(RoomNumber(), 790);
    for (KzCharacter* m : SeaMonsters()) {
        // Freshly spawned monsters carry a callback that scores points, restored ones must not.
        // The flag of the last kind is still known after the load, as LastPointsFlag shows below.
        EXPECT_EQ(m->deathCallback, nullptr) << "a restored death awards nothing";
    }
    EXPECT_EQ(SeaMonsterIds(), ids);
    EXPECT_EQ(SeaMonsters()[0]->GetMessageNoun(), 42);
    // Index 2 is the second shark, after the triton and the first shark.
    EXPECT_EQ(SeaMonsters()[2]->GetMessageNoun(), 60);
    EXPECT_EQ(Sea()->LastPointsFlag(), 697);
    EXPECT_EQ(FishCount(), KzUnderwaterState::kFish);
    EXPECT_EQ(Sea()->Fish(0)->id, firstFish);
    // 3 + 15 = 18; a second spawn on top of the restored characters would double that.
    EXPECT_EQ(MonstersInRoom(), 3 + KzUnderwaterState::kFish) << "no new spawn";
    EXPECT_EQ(Sea()->ReturnTarget(), (KzRoomTarget{806, 0, 0})) << "the saved way back";
    EXPECT_TRUE(Flag(fUnderWater));
}

// What a save holds is checked on loading. Counts are cut to the table, an id is kept just if it
// belongs to a monster not yet listed, and a return target that is no way back falls to room 790.
// Refused ids become 0.
TEST_F(KzStage790, AForgedBlockIsCutToTheTableAndItsIdsAndTargetChecked) {
    EnterSea(Code(82, 2));
    Frames(1);
    const int32_t a = SeaMonsters().at(0)->id;
    const int32_t fish = Sea()->Fish(0)->id;
    KzUnderwaterState* block = LiveBlock();
    // 30 is cut to 20 and fills the table, so the 7 of the third group finds no place and becomes
    // 0, as does the negative count.
    block->counts[0] = 30; // more than the table
    block->counts[1] = -4;
    block->counts[2] = 7;
    block->kinds[0] = 82;
    block->monsterIds[0] = a;
    block->monsterIds[1] = a;              // the same monster twice
    block->monsterIds[2] = game->hero->id; // the hero
    block->monsterIds[3] = fish;           // a fish, also in the fish list
    block->monsterIds[4] = 568;            // the state object
    block->monsterIds[5] = 999999;         // nothing
    block->monsterIds[6] = -5;
    block->returnTarget = KzRoomTarget{250, 3, 9}; // no way back leads there
    SaveAndLoad();
    Frames(1);
    ASSERT_EQ(RoomNumber(), 790);
    // Read anew after the load; the pointer used to change the block belongs to the state before
    // it.
    const KzUnderwaterState back = SeaBlock();
    EXPECT_EQ(back.counts[0], 20);
    EXPECT_EQ(back.counts[1], 0);
    EXPECT_EQ(back.counts[2], 0);
    EXPECT_EQ(Sea()->MaxMonsters(), 20);
    EXPECT_EQ(back.monsterIds[0], a);
    for (int32_t i = 1; i < 7; ++i) {
        EXPECT_EQ(back.monsterIds[i], 0) << i;
    }
    // The count of 20 is what the table allows for, while a single id led to a living monster.
    EXPECT_EQ(SeaMonsters().size(), 1u);
    EXPECT_EQ(back.returnTarget, (KzRoomTarget{790, 0, 0}));
    EXPECT_EQ(Sea()->Fish(0)->id, fish) << "the fish stays a fish";
    KzRoomTarget out{250, 0, 0};
    // Leaving is the real test of the id checks: a monster listed twice, or a fish or the hero
    // listed as a monster, could otherwise be deleted twice or wrongly.
    game->ChangeRoom(&out, 0, 0);
    EXPECT_EQ(RoomNumber(), 250) << "each character deleted once";
}

TEST_F(KzStage790, LeavingTakesTheSeaAlongAndAReturnMeetsTheCodeAgain) {
    EnterSea(Code(81, 2));
    Frames(1);
    EXPECT_EQ(LeaveAndCountLeft(), 0) << "no fish, no monster stays";
    // Leaving the room clears the flag, and the new entry below has to set it again.
    EXPECT_FALSE(Flag(fUnderWater));
    trace.Take();
    KzRoomTarget back{790, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 790);
    Frames(1);
    // 2 + 15: the two dragon fish come from the code, which outlasts the room's going, and the
    // fish are made on each entry.
    EXPECT_EQ(MonstersInRoom(), 2 + KzUnderwaterState::kFish);
    EXPECT_TRUE(Flag(fUnderWater));
}

TEST_F(KzStage790, Tvx5ClickingTheVentSaysItsLine) {
    EnterSea(0);
    Frames(30);
    int32_t x = 0;
    int32_t y = 0;
    // Finds a point on the screen for noun 1, the vent; without one the click would go to 0, 0 and
    // prove nothing.
    ASSERT_TRUE(SpotPoint(1, x, y));
    EXPECT_TRUE(Tvx5ClickSays(790, x, y, 30, "say 790 1 4 0 1"));
}

TEST_F(KzStage790, AMissingOrForeignStateObjectMeansOnlyTheFish) {
    const struct {
        const char* what;
        bool replace; // by an object of another type under the same id
    } cases[] = {{"no state object", false}, {"a character under its id", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The new game comes first and the room second, so that the state object can be removed or
        // replaced between the two.
        TvxScenarioNewGame(*game, scenario);
        delete gKzWorldMgr->FindObject(790, 568);
        if (c.replace) {
            // The id is found in this row but the object is a character, so the room has to check
            // the type and not just the id. The stray has the kind of a fish, yet must count
            // neither as a monster nor as a sixteenth fish.
            services->SendCreateCharacterWithId(568, "Stray", 106, 5, 0);
        }
        trace.Take();
        KzRoomTarget to = scenario.room;
        game->ChangeRoom(&to, 0, 0);
        ASSERT_EQ(RoomNumber(), 790);
        Frames(1);
        EXPECT_EQ(SeaMonsters().size(), 0u);
        EXPECT_EQ(Sea()->MaxMonsters(), 0);
        EXPECT_EQ(FishCount(), KzUnderwaterState::kFish);
    }
}
