// The inside of the stronghold on Sifnos (rooms 690 and 691) on the room
// bench: the garrison deployed by difficulty, visit and hero, the day room's
// night watch, the yard's hot spots as a table, the stack's count from a bad
// saved game, the blackjack, the wizard's vanishing, the general's death and
// its mark on leaving, a save and load mid-room, a leave-and-return and tvx5
// itself clicking the well.
#include "tests/scenes/labyrinth/KzGuardedRoomBench.h"

#include "game/frame/KzGame.h"
#include "game/frame/Sound.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzAttack.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzMonster.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/sifnos/stage690/KzStage690Room.h"
#include "tools/scenario/TvxScenarioGame.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

// Room 691 looks at the clock, unlike the day case outside: its watch stands at the first of these
// times and is gone at the second.
constexpr double kMidnight = 3600.0;
constexpr double kNoon = 43200.0;

constexpr int32_t fGeneralDead690 = 213;
constexpr int32_t fSifnos1 = 465;
constexpr int32_t fSifnosAlarmed = 466;
constexpr int32_t fSifnosDone = 467;
constexpr int32_t fSifnosWizard = 471;
constexpr int32_t fOutHouse = 470;
constexpr int32_t fSifnosDoor = 472;
constexpr int32_t pfSifnosStealth = 702;
constexpr int32_t kBlackjack = 101159;
constexpr int32_t kStackItem = 101118;

// The order matches the room's slots, as with 507 at index 6; index 15 is the general and 16 the
// wizard. The array has the room's own size, so a missing id would silently become 0.
constexpr int32_t kIds[KzStage690Room::kGarrisonIds] = {499, 500, 501, 502, 505, 506, 507, 508, 509,
                                                        510, 503, 504, 511, 512, 513, 514, 515};

// Every test goes in through EnterWith, which builds the new game, prepares garrison and hero and
// only then changes the room. The scenario, and beforeEntry where it is used, must be set before
// that call.
class KzStage690 : public KzGuardedRoomBench {
protected:
    void SetUp() override {
        KzGuardedRoomBench::SetUp();
        scenario.room = {690, 0, 0};
        scenario.previousRoom = 680;
        scenario.timeOfDay = kMidnight;
        // Below 33, which still counts as level 0, so tests that do not choose a difficulty meet
        // the smallest living garrison: slots 0, 1 and 4 to 9.
        scenario.difficulty = 20;
        scenario.items = {{kBlackjack, 1}};
    }

    // Unchecked, so it holds only while the hero is in 690 or 691.
    KzStage690Room* Interior() const { return static_cast<KzStage690Room*>(Room()); }

    // The sample data gives monsters no statistics (health 0, fallen): the
    // garrison is given health, and the hero his thief's skills or not,
    // before the room is entered.
    void EnterWith(bool thief, int32_t health = 100) {
        // Has to come first, since it creates the monsters and the hero that the lines below
        // change.
        TvxScenarioNewGame(*game, scenario);
        for (const int32_t id : kIds) {
            // Looked up under 690 whichever of the two rooms is entered; an id that is not there
            // is passed over.
            if (auto* member = dynamic_cast<KzMonster*>(services->FindObject(690, id))) {
                member->stats.value[KzStats::kHealth] = health;
            }
        }
        ASSERT_NE(game->hero, nullptr);
        KzStats* stats = game->hero->GetStats();
        ASSERT_NE(stats, nullptr);
        // Having the skills is not enough for a stealthy entry: the room also wants fOutHouse, as
        // the difficulty table shows.
        stats->value[12] = thief ? 50 : 0;
        stats->value[13] = thief ? 50 : 0;
        // Runs after the new game, which would otherwise overwrite the changes, and before the
        // room reads them on entry. SetUp does not clear it, so in a test that starts several
        // games it would act on each.
        if (beforeEntry) {
            beforeEntry();
        }
        trace.Take();
        KzRoomTarget to = scenario.room;
        game->ChangeRoom(&to, 0, 0);
        Frames(1);
    }
    // What a test changes in the saved game's state before the entry.
    std::function<void()> beforeEntry;

    // The slots whose member is in play.
    std::set<int32_t> InPlay() const {
        // Slots without a member are skipped like those out of play, so a missing monster shows up
        // as a slot lacking from the set.
        std::set<int32_t> slots;
        for (int32_t slot = 0; slot < KzStage690Room::kGarrisonIds; ++slot) {
            const KzMonster* member = Interior()->Member(slot);
            if (member != nullptr && member->inPlay != 0) {
                slots.insert(slot);
            }
        }
        return slots;
    }

    // Both ends are included. The last argument is taken by value and filled up, so calls can be
    // nested: Range(0, 1, Range(4, 9)) gives 0, 1 and 4 to 9, eight slots.
    static std::set<int32_t> Range(int32_t first, int32_t last, std::set<int32_t> more = {}) {
        for (int32_t slot = first; slot <= last; ++slot) {
            more.insert(slot);
        }
        return more;
    }

    void Choose(int32_t item) const {
        // SetUp packs only the blackjack, so another item has to be added to the scenario before
        // the entry.
        services->interfaceMgr->chosenItem = services->inventory->Find(item, 0);
        ASSERT_NE(services->interfaceMgr->chosenItem, nullptr) << item;
    }
};

} // namespace

// Level 0 puts eight slots in play, level 1 adds 2 and 3, and level 2 adds 13 and 14. A thief
// through the drain meets one level less than the difficulty asks: 50 is level 1, yet slots 2 and
// 3 stay away. With the general dead nobody is put in play, even at level 2.
TEST_F(KzStage690, TheDifficultyAndTheWayInChooseWhoIsPutInPlay) {
    // Both sides of each boundary: 33 and 34, 66 and 67.
    EXPECT_EQ(KzStage690Room::LevelOf(33), 0);
    EXPECT_EQ(KzStage690Room::LevelOf(34), 1);
    EXPECT_EQ(KzStage690Room::LevelOf(66), 1);
    EXPECT_EQ(KzStage690Room::LevelOf(67), 2);
    const struct {
        const char* what;
        int32_t difficulty;
        bool thief;
        std::vector<std::pair<int32_t, bool>> flags;
        std::set<int32_t> inPlay;
        bool stealth;
    } cases[] = {
        {"level 0, by the door", 33, false, {}, Range(0, 1, Range(4, 9)), false},
        {"level 1, by the door", 34, false, {}, Range(0, 9), false},
        {"level 2, by the door", 67, false, {}, Range(0, 9, {13, 14}), false},
        {"level 1, a thief by the drain", 50, true, {{fOutHouse, true}}, Range(0, 1, Range(4, 9)), true},
        {"level 2, a thief by the door", 90, true, {}, Range(0, 9, {13, 14}), false},
        {"occupied, a later visit", 33, false, {{fSifnos1, true}}, Range(0, 1, Range(4, 9)), false},
        {"once the general is dead", 67, false, {{fSifnos1, true}, {fGeneralDead690, true}}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.difficulty = c.difficulty;
        scenario.flags = c.flags;
        EnterWith(c.thief);
        ASSERT_EQ(RoomNumber(), 690);
        EXPECT_EQ(InPlay(), c.inPlay);
        // Set by every entry, including the first, which is how a later visit is told from it.
        EXPECT_TRUE(Flag(fSifnos1));
        EXPECT_EQ(Flag(pfSifnosStealth), c.stealth);
        EXPECT_EQ(Interior()->HasAlertLayers(), !Flag(fGeneralDead690));
        // The battle's own music is held off just while the room has alert layers to play in its
        // place, so these two checks move together.
        EXPECT_EQ(services->combat->noBattleMusic, Flag(fGeneralDead690) ? 0 : 1);
    }
}

TEST_F(KzStage690, TheFallenStayInSightAndTheDayRoomsWatchStandsAtNightOnly) {
    // At this difficulty a living garrison would fill eight slots. With no health all seventeen
    // are in play, so the fallen are shown without regard to level.
    EnterWith(false, 0);
    EXPECT_EQ(InPlay(), Range(0, 16)) << "every body is shown";

    for (const double t : {kMidnight, kNoon}) {
        SCOPED_TRACE(t);
        TearDown();
        SetUp();
        scenario.room = {691, 0, 0};
        scenario.timeOfDay = t;
        EnterWith(false);
        ASSERT_EQ(RoomNumber(), 691);
        for (int32_t k = 0; k < KzStage690Room::kDayGuards; ++k) {
            ASSERT_NE(Interior()->DayGuard(k), nullptr) << k;
            // The watch exists at either hour; only its being in play changes.
            EXPECT_EQ(Interior()->DayGuard(k)->inPlay, t == kMidnight ? 1 : 0);
        }
        Frames(1);
        // The sound may be null by day, hence the test before the call. The accessor hands out a
        // const pointer while IsPlaying is not a const member, which is all the cast is for.
        EXPECT_EQ(Interior()->NightAmbience() != nullptr &&
                      const_cast<Sound*>(Interior()->NightAmbience())->IsPlaying(),
                  t == kMidnight);
    }
}

// Each ladder has two entry points, chosen by the hero's height: the first gives 9 from the yard
// and 53 from the gallery, the second 8 and 52. In a fight door and drain give a line instead of a
// way out, and the opening spell answers 0 on the door but 1 on the drain with the same words.
TEST_F(KzStage690, TheYardsHotSpotsAnswerByHeightAndFight) {
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t verb;
        bool gallery;
        bool fight;
        int32_t result;
        int32_t entry;
        const char* line;
    } cases[] = {
        {"the first ladder from the yard", 5, 13, 4, false, false, 1, 9, nullptr},
        {"the first ladder from the gallery", 5, 13, 4, true, false, 1, 53, nullptr},
        {"the second ladder from the yard", 5, 14, 4, false, false, 1, 8, nullptr},
        {"the second ladder from the gallery", 5, 14, 4, true, false, 1, 52, nullptr},
        {"the drain is walked to", 5, 18, 4, false, false, 1, 37, nullptr},
        {"the well is walked to", 5, 37, 4, false, false, 1, 47, nullptr},
        {"the barrels are walked to", 5, 36, 4, false, false, 1, 46, nullptr},
        {"a refused spell", 7, 40, 154, false, false, 0, -1, "690 34 8 1 1"},
        {"the door in a fight", 13, 1, 4, false, true, 0, -1, "690 34 8 9 1"},
        {"the drain in a fight", 13, 18, 4, false, true, 0, -1, "690 34 8 9 1"},
        {"the opening spell on the door in a fight", 15, 33, 143, false, true, 0, -1, "690 1 143 0 1"},
        {"the opening spell on the drain in a fight", 15, 18, 143, false, true, 1, -1, "690 1 143 0 1"},
        {"the well from any distance", 19, 56, 4, false, false, 0, -1, nullptr},
        {"the stack's reach is the engine's", 19, 11, 4, false, false, 1, -1, nullptr},
    };
    EnterWith(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        trace.Take();
        // Set in every row because all rows share one visit; a height of 10 is the gallery and 0
        // the yard.
        game->hero->position.z = c.gallery ? 10.0 : 0.0;
        if (c.fight) {
            Room()->OnCombatStart();
        }
        KzRoomEvent event;
        EXPECT_EQ(Handle(c.type, c.noun, c.verb, &event), c.result);
        EXPECT_EQ(event.entryPoint, c.entry);
        Frames(1);
        // A row without a line leaves speech unchecked; it does not demand silence.
        if (c.line != nullptr) {
            EXPECT_EQ(Said(), (Keys{c.line}));
        }
        // Ends the fight again, or the rows after it would be answered as if it were still going
        // on.
        if (c.fight) {
            Room()->OnCombatEnd(0);
        }
        EXPECT_FALSE(PendingRoomChange().has_value());
    }
}

TEST_F(KzStage690, TheStackGivesAHundredAtMostAndABadSavedCountIsHeldToIt) {
    const struct {
        const char* what;
        int32_t saved;
        int32_t after;
        int32_t result;
    } cases[] = {
        {"none taken yet", 0, 1, 1},          {"the hundredth", 99, 100, 1},
        {"all taken", 100, 100, 0},           {"a saved count above the hundred", 1 << 30, 100, 0},
        {"a negative saved count", -7, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith(false);
        // Written after the entry, so it is the taking itself that has to hold the number within
        // bounds: -7 is treated as 0 and becomes 1, and 1 << 30 comes down to 100 with nothing
        // given.
        State().rules1104[3] = c.saved;
        const int32_t before = Count(kStackItem);
        trace.Take();
        EXPECT_EQ(Handle(13, 11), c.result);
        Frames(1);
        EXPECT_EQ(State().rules1104[3], c.after);
        // The answer doubles as the number of items handed over, 1 or 0, so one column of the
        // table serves both checks.
        EXPECT_EQ(Count(kStackItem) - before, c.result);
        if (c.result == 0) {
            EXPECT_EQ(Said(), (Keys{"690 34 8 13 1"}));
        }
    }
}

TEST_F(KzStage690, ASavedKillCountBelowZeroCountsFromZero) {
    // Put in place before the entry because, unlike the stack's count, this one is corrected when
    // the room is entered.
    beforeEntry = [this] { State().rules1104[4] = -9; };
    scenario.flags = {{fSifnos1, true}};
    EnterWith(false);
    EXPECT_EQ(State().rules1104[4], 0);
    KzMonster* guard = Interior()->Member(0);
    ASSERT_NE(guard, nullptr);
    // Called as the engine would on a death; the count then goes from 0 to 1 and not from -9 to
    // -8.
    guard->deathCallback(guard);
    EXPECT_EQ(State().rules1104[4], 1);
}

TEST_F(KzStage690, TheDoorAndTheDrainLeadOutToTheirPlacesOutside) {
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t verb;
        KzRoomTarget target;
        int32_t sound;
        bool atGate;
    } cases[] = {
        {"the door", 13, 1, 4, {680, 0, 22}, 60883, false},
        {"the door by the opening spell", 15, 33, 143, {680, 0, 22}, 60883, false},
        {"the drain", 13, 18, 4, {680, 0, 23}, 60584, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith(false);
        // The answer is not looked at here; what matters is that the way out, however long its
        // script takes, ends in a room change.
        Handle(c.type, c.noun, c.verb);
        ASSERT_TRUE(
            PassUntil([this] { return PendingRoomChange().has_value() || RoomNumber() != 690; }, 20000));
        if (PendingRoomChange().has_value()) {
            EXPECT_EQ(*PendingRoomChange(), c.target);
        }
        EXPECT_TRUE(Played(c.sound));
        // The outside calls flag 468 fAtDrainGate. Leaving by the drain sets it together with
        // fOutHouse, so the gate outside then takes the hero back in without the talk; leaving by
        // the door sets neither.
        EXPECT_EQ(Flag(468), c.atGate);
        EXPECT_EQ(Flag(fOutHouse), c.atGate);
        if (c.atGate) {
            const Keys said = Said();
            // Counted instead of compared as a whole, so other lines may be spoken on the way but
            // this one exactly once.
            EXPECT_EQ(std::count(said.begin(), said.end(), "690 34 8 12 1"), 1);
        }
    }
}

TEST_F(KzStage690, TheLadderTakesTheHeroUpToTheGalleryAndDown) {
    EnterWith(false);
    trace.Take();
    // The last rung waits until the hero's height has crossed 10 (up) or 0
    // (down), which the climbing animations of the real data do and the
    // sample's rest poses do not: the test moves him.
    EXPECT_EQ(Handle(13, 13), 0);
    Pass(100);
    ASSERT_TRUE(PassUntil([this] {
        // Held at 11, just past the 10 the last rung waits for, so a longer script does not carry
        // him higher and higher.
        game->hero->position.z = std::min(game->hero->position.z + 1.0, 11.0);
        return game->hero->busy == 0;
    }));
    EXPECT_EQ(game->hero->region, 120) << "on the gallery";

    // The direction is read from the height at the click, so he is put exactly on the gallery's
    // level first.
    game->hero->position.z = 10.0;
    EXPECT_EQ(Handle(13, 13), 0) << "from above the same ladder goes down";
    Pass(100);
    ASSERT_TRUE(PassUntil([this] {
        // From 10 it takes eleven steps to get below 0. No lower bound is needed, since the
        // polling stops once the climb releases him.
        game->hero->position.z -= 1.0;
        return game->hero->busy == 0;
    }));
    EXPECT_NE(game->hero->region, 120) << "down in the yard";
}

TEST_F(KzStage690, AWatchfulGuardCannotBeKnockedOutAndGuard507BringsTheWizard) {
    EnterWith(false);
    KzMonster* guard = Interior()->Member(6);
    ASSERT_NE(guard, nullptr);
    ASSERT_EQ(guard->id, 507);
    // This bit makes him watchful. Both skills are set to 1000 below so that the refusal cannot
    // come from a failed check.
    guard->combatFlags = 0x20;
    services->heroStats->value[12] = 1000;
    services->heroStats->value[6] = 1000;
    Choose(kBlackjack);
    KzRoomEvent event;
    EXPECT_EQ(guard->notifyHook(guard, 14, &event), 0);
    Frames(1);
    EXPECT_EQ(Said(), (Keys{"690 52 103 2 1"}));
    EXPECT_TRUE(Flag(fSifnosAlarmed));
    EXPECT_TRUE(Played(60529));
    // Guard 507 is the one whose alarm calls the wizard, so he is in play without any kill.
    ASSERT_NE(Interior()->Member(16), nullptr);
    EXPECT_EQ(Interior()->Member(16)->inPlay, 1) << "the wizard comes";
    EXPECT_TRUE(Flag(fSifnosWizard));

    // Once alarmed every blow only gives the line.
    trace.Take();
    // This guard is not watchful and the skills are still at 1000; the alarm raised by the first
    // blow is enough to give him the other line.
    KzMonster* other = Interior()->Member(4);
    EXPECT_EQ(other->notifyHook(other, 14, &event), 0);
    Frames(1);
    EXPECT_EQ(Said(), (Keys{"690 52 103 4 1"}));
}

// The battle's own music is off whenever the layers exist, even when the general is already out
// and no alert starts. Only with the general dead does a fight get its usual music back.
TEST_F(KzStage690, TheFirstFightOfAVisitBringsTheAlertMusicInsteadOfTheBattlesOwn) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        bool layers;
        bool alert;
    } cases[] = {
        {"a first fight", {}, true, true},
        {"the general already out", {{469, true}}, true, false},
        {"the general dead", {{fGeneralDead690, true}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        EnterWith(false);
        EXPECT_EQ(services->combat->noBattleMusic, c.layers ? 1 : 0);
        trace.Take();
        Room()->OnCombatStart();
        Frames(1);
        EXPECT_EQ(Played(70183), c.alert) << "the first alert layer";
        Room()->OnCombatEnd(0);
        // Without this the first fight's sound would still be in the trace and the second would
        // seem to have played it.
        trace.Take();
        Room()->OnCombatStart();
        Frames(1);
        EXPECT_FALSE(Played(70183)) << "once a visit";
        Room()->OnCombatEnd(0);
    }
}

TEST_F(KzStage690, TheWizardAndTheGeneralComeInAtTheirOwnPoints) {
    EnterWith(false);
    KzMonster* wizard = Interior()->Member(16);
    KzMonster* general = Interior()->Member(15);
    ASSERT_NE(wizard, nullptr);
    ASSERT_NE(general, nullptr);
    ASSERT_EQ(wizard->inPlay, 0);
    // Checks with EXPECT because the lambda returns a value, which an ASSERT inside it would not
    // allow. For a missing entry point it reports the failure and returns the point as it stands.
    const auto at = [this](int32_t entry) {
        KzVector point;
        double heading = 0.0;
        int32_t region = 0;
        EXPECT_EQ(services->GetEntryPoint(entry, &point, &heading, &region), 0) << entry;
        return point;
    };
    // A watchful guard's alarm brings the wizard to entry point 24.
    KzMonster* guard = Interior()->Member(6);
    ASSERT_NE(guard, nullptr);
    guard->combatFlags = 0x20;
    Choose(kBlackjack);
    KzRoomEvent event;
    EXPECT_EQ(guard->notifyHook(guard, 14, &event), 0);
    // Read without a frame in between: the alarm puts the wizard in play at once, within the call.
    ASSERT_EQ(wizard->inPlay, 1);
    EXPECT_NEAR(wizard->position.x, at(24).x, 0.01);
    EXPECT_NEAR(wizard->position.y, at(24).y, 0.01);
    // His death brings the general to entry point 23.
    ASSERT_NE(wizard->deathCallback, nullptr);
    // One summons leads to the next: the guard's alarm brings the wizard, and the wizard's death
    // brings the general.
    wizard->deathCallback(wizard);
    EXPECT_EQ(general->inPlay, 1);
    EXPECT_NEAR(general->position.x, at(23).x, 0.01);
    EXPECT_NEAR(general->position.y, at(23).y, 0.01);
}

// The room takes the order over (0) only if the hero is high, the target is low and he stands near
// a ladder. A target at height 10, a hero in the yard, the gallery's middle or its front edge
// leaves the order to the engine (1).
TEST_F(KzStage690, AWalkOrderFromAboveIntoTheYardBecomesAClimbDownTheNearerLadder) {
    const struct {
        const char* what;
        KzVector hero;
        double targetHeight;
        int32_t result;
    } cases[] = {
        {"high and nearer the first ladder", {7.0, 10.0, 10.0}, 0.0, 0},
        {"high and nearer the second ladder", {21.0, 10.0, 10.0}, 0.0, 0},
        {"on the gallery by its middle point", {12.0, 22.0, 10.0}, 0.0, 1},
        {"an order along the gallery", {7.0, 10.0, 10.0}, 10.0, 1},
        {"from the yard", {7.0, 10.0, 0.0}, 0.0, 1},
        {"from the gallery's front edge", {7.0, 5.0, 10.0}, 0.0, 1},
    };
    EnterWith(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game->hero->position = c.hero;
        KzRoomEvent order;
        order.target = KzVector{12.0, 12.0, c.targetHeight};
        EXPECT_EQ(Room()->HandleEvent(KzQueryOf(kKzEventWalk), &order), c.result);
        // A climb begun by one row would hold the hero and spoil the answer of the next.
        game->hero->busy = 0;
    }
    // An attack ordered from above on a guard in the yard climbs down too.
    KzMonster* guard = Interior()->Member(0);
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(guard->notifyHook, nullptr);
    // The same spot in the yard as the walk orders' target, so the attack differs only in going
    // through the guard's own hook.
    guard->position = KzVector{12.0, 12.0, 0.0};
    game->hero->position = KzVector{21.0, 10.0, 10.0};
    KzRoomEvent attack;
    EXPECT_EQ(guard->notifyHook(guard, KzQueryOf(kKzEventAttack), &attack), 0);
    game->hero->position = KzVector{12.0, 22.0, 10.0};
    EXPECT_EQ(guard->notifyHook(guard, KzQueryOf(kKzEventAttack), &attack), 1) << "by the gallery's middle";
}

TEST_F(KzStage690, EveryFourthHitSendsTheWizardAwayAndTheHitIsRefused) {
    // With this flag set the entry itself brings the wizard, so no alarm is needed first.
    scenario.flags = {{fSifnosWizard, true}};
    EnterWith(false);
    KzMonster* wizard = Interior()->Member(16);
    ASSERT_NE(wizard, nullptr);
    ASSERT_EQ(wizard->inPlay, 1) << "summoned again on entry";
    wizard->stats.value[KzStats::kHealth] = 100; // put in play, his pools follow the sample's statistics
    KzAttackRecord hit;
    // Well below his 100 health, so these hits count towards the four; the 1000 used further down
    // exceeds it and counts as a killing blow.
    hit.strength = 10;
    for (int32_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(wizard->attackCallback(wizard, &hit, nullptr), 1) << n;
    }
    EXPECT_EQ(Interior()->WizardHits(), 3);
    EXPECT_EQ(wizard->attackCallback(wizard, &hit, nullptr), 0) << "the fourth sends him away";
    EXPECT_EQ(Interior()->WizardTeleporting(), 1);
    EXPECT_EQ(wizard->attackCallback(wizard, &hit, nullptr), 0) << "away, he takes no hit";
    hit.strength = 1000;
    // He refuses every hit while away, so the killing blow has to wait until he is back.
    EXPECT_TRUE(PassUntil([this] { return Interior()->WizardTeleporting() == 0; }, 8000));
    EXPECT_EQ(wizard->attackCallback(wizard, &hit, nullptr), 1) << "a killing blow is not counted";
    // Back at 0 after his vanishing, and the killing blow has not raised it to 1.
    EXPECT_EQ(Interior()->WizardHits(), 0);
}

TEST_F(KzStage690, TheGeneralsDeathStandsTheGarrisonDownAndLeavingMarksTheStrongholdDone) {
    scenario.flags = {{fSifnos1, true}};
    EnterWith(false);
    KzMonster* general = Interior()->Member(15);
    ASSERT_NE(general, nullptr);
    KzMonster* guard = Interior()->Member(0);
    ASSERT_NE(guard->deathCallback, nullptr);
    guard->deathCallback(guard);
    EXPECT_EQ(State().rules1104[4], 1) << "a kill while the general lives";
    // A change of view is one of the moments at which the room weighs the kills; with one so far,
    // short of three, the wizard must stay out.
    Room()->OnViewChanged(0);
    EXPECT_EQ(Interior()->Member(16)->inPlay, 0) << "fewer than three kills bring no wizard";
    // The general falls (the room's death callback, which his summoning installs).
    general->stats.value[KzStats::kHealth] = 0;
    // The general has not been summoned here and so has no callback of his own yet. The guard's is
    // the same function and tells them apart by the character it is given.
    const KzCharacter::DeathCallbackFn death = guard->deathCallback;
    death(general);
    EXPECT_EQ(State().rules1104[4], 1) << "the general is no kill of the count";
    EXPECT_TRUE(Flag(fGeneralDead690));
    KzRoomTarget out{680, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    // His death sets only fGeneralDead690; the stronghold counts as done from the moment the hero
    // leaves.
    EXPECT_TRUE(Flag(fSifnosDone));
    EXPECT_EQ(guard->deathCallback, nullptr) << "nothing of the module stays with the garrison";
}

TEST_F(KzStage690, ASaveAndLoadMidRoomAndALeaveAndReturnKeepTheGarrison) {
    EnterWith(false);
    const std::set<int32_t> before = InPlay();
    EXPECT_FALSE(before.empty());
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 690);
    Frames(1);
    EXPECT_EQ(InPlay(), before);
    EXPECT_EQ(RoomState().size(), 4u);
    EXPECT_FALSE(Played(60357)) << "no door sound on a restore";

    KzRoomTarget out{680, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    ASSERT_EQ(RoomNumber(), 680);
    EXPECT_EQ(game->hero->attackCallback, nullptr);
    // Set by hand because this return uses ChangeRoom directly; the way in through the drain
    // outside sets it itself. Clearing it on arrival keeps the door from sounding again at the
    // next entry.
    State().SetFlag(fSifnosDoor, true);
    trace.Take();
    KzRoomTarget back{690, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 690);
    Frames(1);
    // The return is a later visit, with fSifnos1 already set, and must bring the same slots as the
    // first.
    EXPECT_EQ(InPlay(), before);
    EXPECT_TRUE(Played(60357)) << "the door heard on arrival";
    EXPECT_FALSE(Flag(fSifnosDoor));
}

TEST_F(KzStage690, Tvx5ClickingTheWellSaysItsLine) {
    EnterWith(false);
    Frames(1);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(37, x, y));
    // The click is made in a game entered from 680, as in this scenario, so that the point found
    // above lies in the same view.
    EXPECT_TRUE(Tvx5ClickSays(690, x, y, 30, "say 690 37 4 0 1", {"--previous-room", "680"}));
}
