// The dragon blood pool (room 730) on the room bench: the guardians'
// arrangement by the game flag and the network, the sounds of the room and
// of the fight, HandleEvent as a table, the hot zone stepped on the manual
// clock, the hooks on the hero and the guardians, a save and load mid-room,
// a leave-and-return, and tvx5 itself clicking the pool.
#include "tests/scenes/bench/KzRoomBench.h"

#include "game/frame/KzGame.h"
#include "game/frame/Sound.h"
#include "game/scene/KzClusterObject.h"
#include "game/scene/KzSceneModel.h"
#include "game/scene/KzSpellMgr.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzAttack.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzNpc.h"
#include "game/world/KzStats.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/endgame/stage730/KzStage730Room.h"
#include "scenes/framework/KzGameFlags.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cstring>

namespace {

// Turned over when the hero leaves the room, not by a load. False makes the four fight; true makes
// them stand aside with the leader in view, unless the game is a network one, which fights either
// way.
constexpr int32_t kAsideFlag = 62;
constexpr int32_t kTruthRingFlag = 526;
constexpr int32_t kFireRingFlag = 627;
// One of two deeds the dip asks for; kStyxRingFlag is the other. With both set, the first dip
// yields the ring.
constexpr int32_t kPaladinBloodFlag = 663;
constexpr int32_t kResistLavaFlag = 674;
constexpr int32_t kStyxRingFlag = 708;
constexpr int32_t kTruthRing = 101177;
constexpr int32_t kDipped = 101143; // the stack the player holds on the cursor
// Serves both as the noun of the events passed to HandleEvent and as the spot looked up for the
// click.
constexpr int32_t kPool = 4;

// The order counts in the battle sound test, where the guardian at index 3 is the last to fall.
constexpr int32_t kGuardianIds[] = {531, 532, 533, 534};
constexpr int32_t kLeaderId = 535;

// The helpers look up the room, the guardians and the saved block afresh at each call, so they can
// be used again after a room change or a load, when a pointer kept by a test may be stale.
class KzStage730 : public KzRoomBench {
protected:
    // The base set-up has to run first, as the scenario is filled in on top of it. The table tests
    // call this again for each case, which starts every case from the same room and previous room.
    void SetUp() override {
        KzRoomBench::SetUp();
        scenario.room = {730, 1, 0};
        scenario.previousRoom = 720;
    }

    // The cast is unchecked, so it is valid only while 730 is the current room; tests that change
    // rooms or load assert RoomNumber() first.
    KzStage730Room* Pool() const { return static_cast<KzStage730Room*>(Room()); }

    // Reads the hot zone word through the room's saved bytes instead of a live member. A wrong
    // size is reported with EXPECT, since ASSERT cannot be used in a function that returns a
    // value; the zeroed block and the std::min keep the copy within bounds in that case.
    int32_t Block() const {
        KzStage730State block{};
        const std::vector<uint8_t> bytes = RoomState();
        EXPECT_EQ(bytes.size(), sizeof block);
        std::memcpy(&block, bytes.data(), std::min(bytes.size(), sizeof block));
        return block.inHotZone;
    }

    // The four bytes of the word stand for the whole saved block. They are copied into the
    // scenario, so the local may go out of scope after the restore.
    void RestoreWith(int32_t inHotZone) {
        const auto bytes = reinterpret_cast<const uint8_t*>(&inHotZone);
        scenario.state = std::vector<uint8_t>(bytes, bytes + sizeof inHotZone);
        Restore();
    }

    // A guardian (or the leader) as the world keeps it, shown or not.
    KzCharacter* Keeper(int32_t id) const {
        // Searches room 730 by number, not the current room, so the guardians can still be
        // inspected after the hero has left. The type is checked before the downcast.
        KzWorldObject* object =
            game != nullptr && services->world != nullptr ? services->world->FindObject(730, id) : nullptr;
        return object != nullptr && object->type == kKzCharacterType ? static_cast<KzCharacter*>(object)
                                                                     : nullptr;
    }

    // A missing character or model reads as not hidden: true proves the object is there, false
    // alone does not.
    bool Hidden(int32_t id) const {
        KzCharacter* c = Keeper(id);
        const KzSceneModel* model = c != nullptr ? c->SceneModel() : nullptr;
        return model != nullptr && model->hidden != 0;
    }

    bool Played(int32_t sound) const {
        const std::vector<int32_t> sounds = Sounds();
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }

    int32_t Health() const { return game->hero->GetStats()->value[KzStats::kHealth]; }

    // The ASSERT in here ends only this helper, not the test that called it.
    void LeaveAndReturn() {
        KzRoomTarget out{250, 0, 0};
        game->ChangeRoom(&out, 0, 0);
        // Drops what was recorded up to the departure, so that Played() afterwards answers for the
        // return alone.
        trace.Take();
        KzRoomTarget back{730, 1, 0};
        game->ChangeRoom(&back, 0, 0);
        ASSERT_EQ(RoomNumber(), 730);
        Frames(1);
    }
};

} // namespace

TEST_F(KzStage730, TheGuardiansFightOrStandAsideByTheFlagAndTheNetwork) {
    const struct {
        const char* what;
        bool aside;
        bool network;
        bool guardiansDead;
        bool guardiansShown;
        int32_t guardianMode;
        bool leaderShown;
        bool battleSound;
    } cases[] = {
        {"the first visit: the four fight", false, false, false, true, 8, false, true},
        {"the visit after: they stand aside, the leader waits", true, false, false, false, 0, true, false},
        {"a network game always fights", true, true, false, true, 8, false, true},
        {"four dead guardians: no battle sound", false, false, true, true, 0, false, false},
    };
    // gtest builds the fixture once per test, so each case tears it down and sets it up by hand;
    // gtest's own TearDown then ends the last one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The flag and the network setting must be in place before Enter(), because the
        // arrangement is made on entry.
        scenario.flags = {{kAsideFlag, c.aside}};
        scenario.network = c.network;
        Enter();
        ASSERT_EQ(RoomNumber(), 730);
        if (c.guardiansDead) {
            // They fell in the fight; the game is saved and loaded.
            Frames(1);
            for (int32_t id : kGuardianIds) {
                ASSERT_NE(Keeper(id), nullptr);
                // The guardians are put out of action without the death callbacks, so the silence
                // after the load comes from what the load finds, not from the callback that ends
                // the sound.
                Keeper(id)->SetMotionState(KzMotion::kNone);
            }
            SaveAndLoad();
            trace.Take();
            ASSERT_EQ(RoomNumber(), 730);
        }
        Frames(2);
        EXPECT_EQ(services->currentView, 1);
        // The dead case has emptied the trace after its load, so the entry sounds are not asked
        // for there; BattleSound() below covers it in all four cases.
        if (!c.guardiansDead) {
            EXPECT_TRUE(Played(60667)) << "the pool";
            EXPECT_EQ(Played(60936), c.battleSound);
        }
        EXPECT_EQ(Pool()->BattleSound() != nullptr, c.battleSound);
        EXPECT_NE(Pool()->OwnAmbience(), nullptr) << "the room's own loop";
        for (int32_t id : kGuardianIds) {
            KzCharacter* g = Keeper(id);
            ASSERT_NE(g, nullptr);
            if (!c.guardiansDead) {
                EXPECT_EQ(Hidden(id), !c.guardiansShown) << id;
            }
            EXPECT_EQ(g->combatMode, c.guardianMode) << id;
            // The hook follows the arrangement and not the guardians' health: the dead case, with
            // the flag false, expects it too. With the flag true it is expected only in a network
            // game.
            EXPECT_EQ(g->deathCallback != nullptr, !c.aside || c.network) << id;
        }
        if (c.guardiansShown && !c.guardiansDead) {
            // Each at its own entry point (531 at entry 1).
            EXPECT_NEAR(Keeper(531)->position.x, -18.0, 0.5);
            EXPECT_NEAR(Keeper(531)->position.y, 30.0, 0.5);
        }
        if (!c.guardiansDead) {
            EXPECT_NEAR(game->hero->position.x, 0.0, 0.5) << "placed at entry 14";
            EXPECT_NEAR(game->hero->position.y, -10.0, 0.5);
        }
        EXPECT_EQ(Hidden(kLeaderId), !c.leaderShown);
        // The leader's hook is the exact opposite of the guardians': set only when they stand
        // aside.
        EXPECT_EQ(Keeper(kLeaderId)->deathCallback != nullptr, c.aside && !c.network);
        EXPECT_NE(game->hero->attackCallback, nullptr);
        EXPECT_NE(services->combat->musicHook, nullptr);
        ASSERT_NE(Pool()->Pillar(), nullptr);
        EXPECT_EQ(Pool()->Pillar()->name, "Pillar");
        EXPECT_EQ(services->spells->lightPointCount, 4);
        EXPECT_EQ(Block(), 0);
    }
}

TEST_F(KzStage730, ASavedBlocksHotZoneWordIsAYesOrNoAndARestoreMovesNobody) {
    const struct {
        const char* what;
        int32_t saved;
        int32_t kept;
    } cases[] = {{"outside", 0, 0}, {"inside", 1, 1}, {"an odd word", -77, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        RestoreWith(c.saved);
        ASSERT_EQ(RoomNumber(), 730);
        // Checked before and after a frame, to show that neither the restore nor the first update
        // changes the word. A saved -77 comes back as 1.
        EXPECT_EQ(Block(), c.kept);
        Frames(1);
        EXPECT_EQ(Block(), c.kept);
        EXPECT_NE(Pool()->BattleSound(), nullptr) << "the guardians live: their fight's sound again";
    }
}

TEST_F(KzStage730, HandleEventAwardsTheFlagsAndTurnsOneOfTheStackIntoTheRing) {
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t verb;
        std::vector<std::pair<int32_t, bool>> flags;
        // 0 is expected in the two cases where the room shows a narration, 1 in the others.
        int32_t result;
        const char* narration; // of the default file, shown in the narration box
        std::vector<int32_t> newFlags;
        int32_t stackLeft;
        int32_t rings;
    } cases[] = {
        {"the first dip without the deeds", kKzEventUseItem, kPool, 39, {}, 1, "", {kFireRingFlag}, 3, 0},
        {"a second dip",
         kKzEventUseItem,
         kPool,
         39,
         {{kFireRingFlag, true}},
         0,
         "That power has been claimed already.",
         {},
         3,
         0},
        {"the first dip with both deeds: one of three turns into the ring",
         kKzEventUseItem,
         kPool,
         39,
         {{kPaladinBloodFlag, true}, {kStyxRingFlag, true}},
         0,
         "Something falls out of it.",
         {kFireRingFlag, kTruthRingFlag},
         2,
         1},
        {"another item on the pool", kKzEventUseItem, kPool, 40, {}, 1, "", {}, 3, 0},
        {"the item elsewhere", kKzEventUseItem, 25, 39, {}, 1, "", {}, 3, 0},
        {"the spell", kKzEventCastSpell, 25, 157, {}, 1, "", {kResistLavaFlag}, 3, 0},
        {"another spell", kKzEventCastSpell, 25, 150, {}, 1, "", {}, 3, 0},
        {"a look at the pool", kKzEventLook, kPool, 1, {}, 1, "", {}, 3, 0},
        {"an act on the pool", kKzEventAct, kPool, 4, {}, 1, "", {}, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        scenario.items = {{kDipped, 3}};
        Enter();
        Frames(1);
        // The event carries only noun and verb; the stack on the cursor is set here. In the ring
        // case it drops from three to two while one ring appears.
        services->interfaceMgr->chosenItem = services->inventory->Find(kDipped, 0);
        ASSERT_NE(services->interfaceMgr->chosenItem, nullptr);
        trace.Take();
        EXPECT_EQ(Handle(c.type, c.noun, c.verb), c.result);
        Frames(1);
        // An empty text is a real expectation, and it holds because each case has a fresh room
        // with no narration left from the one before.
        EXPECT_STREQ(services->interfaceMgr->narrationText, c.narration);
        for (int32_t flag : {kFireRingFlag, kTruthRingFlag, kResistLavaFlag}) {
            const bool before =
                std::any_of(c.flags.begin(), c.flags.end(), [&](auto& f) { return f.first == flag; });
            const bool now = std::find(c.newFlags.begin(), c.newFlags.end(), flag) != c.newFlags.end();
            // A flag must be set if it was set beforehand or is newly awarded, and clear
            // otherwise. In the second dip kFireRingFlag counts as before, so it stays set though
            // newFlags is empty.
            EXPECT_EQ(Flag(flag), before || now) << flag;
        }
        EXPECT_EQ(Count(kDipped), c.stackLeft);
        EXPECT_EQ(Count(kTruthRing), c.rings);
        EXPECT_FALSE(PendingRoomChange().has_value());
    }
}

TEST_F(KzStage730, TheFireProofEffectAwardsItsFlagOnce) {
    Enter();
    Frames(1);
    EXPECT_FALSE(Flag(pfFireProof));
    services->heroStats->AddTimedEffect(101136, 60000);
    // The award is made while a frame runs, so the flag is read only after one has passed.
    Frames(1);
    EXPECT_TRUE(Flag(pfFireProof));
}

TEST_F(KzStage730, TheHotZoneHurtsOnceASecondAndWarnsEveryTenSeconds) {
    Enter();
    Frames(1);
    const int32_t start = Health();
    trace.Take();
    // The call reports a crossing, not a direction: the first one by the hero takes him in, the
    // next takes him out. The calls must therefore alternate for the test to know where he stands.
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_EQ(Block(), 1);
    // Steps of 510 ms: a point every second step (more than a second
    // apart), the warning more than 10 s after the crossing.
    int32_t warnedAt = -1;
    // 24 steps make 12240 ms. Two steps are 1020 ms, just over a second, so a point falls on every
    // even step and 24 / 2 = 12 are lost. The run ends well before a second warning could be due.
    for (int32_t step = 1; step <= 24; ++step) {
        Pass(510);
        // Only the first step with a spoken line is kept; the trace was emptied before the
        // crossing, so that line is the warning.
        if (warnedAt < 0 && !Said().empty()) {
            warnedAt = step * 510;
        }
        if (step == 2) {
            EXPECT_EQ(start - Health(), 1) << "one point in the first second";
        }
    }
    EXPECT_EQ(start - Health(), 12);
    // 10710 ms, one step after 20 * 510 = 10200, the first multiple above ten seconds. Changing
    // the step length means working out this number and the damage again.
    EXPECT_EQ(warnedAt, 21 * 510);
    EXPECT_EQ(Said().front(), "732 26 8 1 1");

    // Out again: no more damage; a crossing of another mover changes nothing.
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_EQ(Block(), 0);
    const int32_t outside = Health();
    Room()->OnObjectEvent(Keeper(531), 0);
    EXPECT_EQ(Block(), 0) << "a guardian crossing the line";
    // Each pass is longer than the one-second interval, so a hero still counted as inside would
    // lose health here.
    Pass(1500);
    Pass(1500);
    EXPECT_EQ(Health(), outside);

    // Protection from fire keeps the zone harmless.
    Room()->OnObjectEvent(game->hero, 0);
    // The effect starts after the crossing and before any time passes, and its 60000 far outlasts
    // the 3000 ms that follow.
    services->heroStats->AddTimedEffect(101515, 60000);
    Pass(1500);
    Pass(1500);
    EXPECT_EQ(Health(), outside);
}

TEST_F(KzStage730, TheHerosDeathNoticeNamesWhatKilledHim) {
    Enter();
    Frames(1);
    // The attackers are looked up when the table is built, so it has to come after Enter().
    const struct {
        const char* what;
        KzCharacter* attacker;
        int32_t kind;
        int32_t notice;
    } cases[] = {
        {"the leader", Keeper(kLeaderId), 1, 90},
        {"a guardian", Keeper(531), 1, 91},
        {"the heat", nullptr, 2, 83},
        {"something else without an attacker", nullptr, 1, 57},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KzAttackRecord attack;
        attack.kind = c.kind;
        attack.attacker = c.attacker;
        // Starts at the value the last case expects: with no attacker and kind 1 the callback must
        // leave the notice as it was.
        int32_t notice = 57;
        ASSERT_NE(game->hero->attackCallback, nullptr);
        EXPECT_EQ(game->hero->attackCallback(game->hero, &attack, &notice), 1);
        EXPECT_EQ(notice, c.notice);
    }
}

TEST_F(KzStage730, TheBattleSoundFadesWhenTheLastGuardianFalls) {
    Enter();
    Frames(1);
    ASSERT_NE(Pool()->BattleSound(), nullptr);
    for (int32_t id : kGuardianIds) {
        // All four are given health first, so that each later fall leaves a known number standing.
        Keeper(id)->GetStats()->value[KzStats::kHealth] = 10;
    }
    for (int32_t i = 0; i < 4; ++i) {
        KzCharacter* g = Keeper(kGuardianIds[i]);
        ASSERT_NE(g, nullptr);
        g->GetStats()->value[KzStats::kHealth] = 0;
        ASSERT_NE(g->deathCallback, nullptr);
        // Called directly after the health is set to 0, so no combat has to be run to bring the
        // guardian down.
        EXPECT_EQ(g->deathCallback(g), 1);
        // The sound must still exist after the falls 0 to 2 and be gone after fall 3.
        EXPECT_EQ(Pool()->BattleSound() == nullptr, i == 3) << i;
    }
    EXPECT_EQ(Keeper(531)->messageNoun, 71) << "a guardian's model lies as a fallen guardian";
}

TEST_F(KzStage730, OtherViewsTurnBackAndTheClustersFaceTheCamera) {
    Enter();
    Frames(2);
    ASSERT_EQ(services->currentView, 1);
    Room()->OnViewChanged(2);
    EXPECT_EQ(game->viewChangePending, 1);
    EXPECT_EQ(game->pendingView, 1);
    // Cleared by hand, so that a request made by the next call would show; view 1 must make none.
    game->viewChangePending = 0;
    Room()->OnViewChanged(1);
    EXPECT_EQ(game->viewChangePending, 0);
    for (int32_t i = 0; i < KzStage730Room::kClusters; ++i) {
        ASSERT_NE(Pool()->Cluster(i), nullptr) << i;
    }
}

TEST_F(KzStage730, ASaveAndLoadInTheHotZoneKeepsItAndTheGuardiansWhereTheyStand) {
    Enter();
    Frames(1);
    Room()->OnObjectEvent(game->hero, 0);
    KzCharacter* g = Keeper(532);
    ASSERT_NE(g, nullptr);
    // Moves the guardian off its place by 3.0, far more than the 0.5 tolerance below, so a load
    // that put it back at its entry point would fail the test.
    g->position.x += 3.0;
    const double x = g->position.x;
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 730);
    Frames(1);
    EXPECT_EQ(Block(), 1);
    // Looked up again, as the pointer taken before the load may no longer be valid.
    ASSERT_NE(Keeper(532), nullptr);
    EXPECT_NEAR(Keeper(532)->position.x, x, 0.5);
    EXPECT_FALSE(Flag(kAsideFlag)) << "a load is no leaving";
}

TEST_F(KzStage730, LeavingReleasesTheHooksAndTurnsTheArrangementForTheNextVisit) {
    Enter();
    Frames(1);
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    // The flag turns during the change of room itself; no frame is needed in between.
    EXPECT_TRUE(Flag(kAsideFlag));
    EXPECT_EQ(game->hero->attackCallback, nullptr);
    EXPECT_EQ(services->combat->musicHook, nullptr);
    // The guardians stay in the world after the hero has gone, so a hook left on them could still
    // be called.
    for (int32_t id : kGuardianIds) {
        ASSERT_NE(Keeper(id), nullptr);
        EXPECT_EQ(Keeper(id)->deathCallback, nullptr) << "no hook into a module that is gone";
    }
    trace.Take();
    KzRoomTarget back{730, 1, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 730);
    Frames(1);
    EXPECT_TRUE(Hidden(531)) << "aside on the second visit";
    EXPECT_FALSE(Played(60936));
    LeaveAndReturn();
    // Two departures in all: the flag went from false to true on the first and back to false on
    // this one, so the guardians fight again.
    EXPECT_FALSE(Flag(kAsideFlag));
    EXPECT_TRUE(Played(60936)) << "fighting again on the third";
}

TEST_F(KzStage730, Tvx5ClickingThePoolSaysItsLine) {
    Enter();
    Frames(2);
    int32_t x = 0;
    int32_t y = 0;
    // Must hold before the click, since x and y are only meaningful when a point was found.
    ASSERT_TRUE(SpotPoint(kPool, x, y));
    // Goes through tvx5's click, where the table test above hands its events straight to the room.
    EXPECT_TRUE(Tvx5ClickSays(730, x, y, 30, "say 732 4 4 0 1"));
}
