// Room 735's timed scenes stepped on the manual clock: the openings of the
// stages the other file leaves (0-3), the sacrifices with their binding,
// the dragon's flight kept under the region's ceiling, companion 541's
// sequence, 537's heals and counter-spell, the rescue jump, the timeline
// prompts and the dragon's regeneration.
#include "tests/scenes/endgame/stage735/KzStage735Fixture.h"

#include "game/frame/KzGame.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzWorldMgr.h"

#include <cmath>

using namespace stage735test;

namespace {

bool iAt(const KzVector& a, const KzVector& b) {
    return std::fabs(a.x - b.x) < 0.01 && std::fabs(a.y - b.y) < 0.01;
}

} // namespace

// Every opening: its lines in their order, the hero held until its end,
// who stands where on entry, then the fight timer five seconds on.
TEST_F(KzStage735, TheOpeningsOfStagesZeroToThreeSpeakInTheirOrder) {
    const struct {
        int32_t stage;
        std::vector<std::string> lines;
        std::vector<int32_t> hiddenAtFirst; // models hidden while the opening begins
        std::vector<int32_t> gone;          // fighters left out of the stage
        bool bramulAt13;
        int32_t duration;
    } cases[] = {
        {0, {"730 5 8 5 1"}, {kIlvane, kMarn, kBramul}, {kLurelle}, false, 120000},
        {1, {"730 3 8 39 1", "730 4 8 41 1", "730 10 8 14 1"}, {kMarn}, {kLurelle}, true, 120000},
        {2, {"730 2 8 54 1"}, {kMarn, kBramul}, {kSorvel}, false, 140000},
        {3,
         {"730 2 8 68 1", "730 3 8 69 1", "730 2 8 40 1", "730 10 8 14 1"},
         {kMarn},
         {kSorvel},
         true,
         120000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        TearDown();
        SetUp();
        scenario.flags = StageFlags(c.stage);
        Enter();
        Frames(1);
        ASSERT_EQ(Block().stage, c.stage);
        for (int32_t id : c.hiddenAtFirst) {
            ASSERT_NE(Fighter(id), nullptr);
            EXPECT_NE(Fighter(id)->SceneModel()->hidden, 0) << id << " waits for its entrance";
        }
        for (int32_t id : c.gone) {
            EXPECT_EQ(Fighter(id)->motion.motion, KzMotion::kNone) << id << " takes no part";
            EXPECT_NE(Fighter(id)->SceneModel()->hidden, 0);
        }
        if (c.bramulAt13) {
            EXPECT_TRUE(iAt(Fighter(kBramul)->position, EntryPosition(13))) << "Bramul set at once";
        }
        EXPECT_GT(game->hero->busy, 0) << "the opening holds the hero";
        ASSERT_TRUE(PassUntil([this] { return Block().openingDone == 1; }, 60000, 100));
        int32_t last = -1;
        for (const std::string& line : c.lines) {
            const int32_t at = SaidAt(line);
            EXPECT_GT(at, last) << line << " in its place";
            last = at;
        }
        EXPECT_EQ(game->hero->busy, 0) << "let go at the opening's end";
        EXPECT_EQ(Block().fightTimerOn, 0);
        ASSERT_TRUE(PassUntil([this] { return Block().fightTimerOn == 1; }, 6000, 50));
        EXPECT_EQ(Block().fightDuration, c.duration);
    }
}

// The sacrifices: the states set as the sacrifice begins, the companion's
// words, the binding (the body reddens, then darkens, then falls), and only
// then the dragon's flight and the change to room 740.
TEST_F(KzStage735, EachSacrificeBindsItsCompanionBeforeTheDragonFlies) {
    const struct {
        const char* what;
        int32_t stage;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t id;        // who talks and who is bound
        int32_t condition; // the conversation's
        int32_t verb;      // the reply
        std::string words;
    } cases[] = {
        {"Bramul offers himself", 4, {}, kBramul, 99, 25, "730 9 29 87 1"},
        {"Marn for Ilvane", 4, {{fMarriedIlvane, true}}, kMarn, 99, 25, "730 4 8 80 1"},
        {"Sorvel when his talk ends", 1, {{pfDragonPillar, true}}, kSorvel, 110, 25, "730 1 8 48 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        RestoreFight(c.stage, 1000, c.flags);
        KzCombatant* who = Fighter(c.id);
        ASSERT_NE(who, nullptr);
        KzConversationPage* page = Talk(c.id);
        ASSERT_NE(page, nullptr);
        const int32_t noun = c.id == kBramul ? 10 : c.id == kMarn ? 4 : 1;
        Reply(page, noun, c.condition, c.verb, 2);
        if (c.id == kSorvel) {
            EXPECT_EQ(Block().sacrificePending, 1);
            Reply(page, noun, c.condition, c.verb, 0); // the talk ends
            EXPECT_TRUE(Flag(fSacrifice));
            EXPECT_TRUE(Flag(fSorvelSacrificed));
            EXPECT_EQ(Block().out537, 2);
        } else {
            const KzStage735State s = Block();
            EXPECT_EQ(s.phase, 2);
            EXPECT_EQ(c.id == kBramul ? s.state540 : s.state539, 2);
            EXPECT_EQ(c.id == kBramul ? s.sacrificed540 : s.sacrificed539, 1);
        }
        const KzVector saved = who->SceneModel()->ambientFactor;
        double leastGreen = saved.y;
        double redWhileDarkened = -1.0;
        bool flewBeforeTheFall = false;
        bool fell = false;
        for (int32_t ms = 0; ms < 60000 && Block().dragonGone == 0; ms += 40) {
            Pass(40);
            const KzVector now = who->SceneModel()->ambientFactor;
            leastGreen = std::min(leastGreen, now.y);
            if (now.y < 0.01 * saved.y + 1e-9) {
                redWhileDarkened = now.x;
            }
            fell = fell || who->motion.motion == KzMotion::kNone;
        }
        ASSERT_EQ(Block().dragonGone, 1) << "the flight comes";
        flewBeforeTheFall = !fell;
        EXPECT_TRUE(SaidKey(c.words)) << c.words;
        EXPECT_LT(leastGreen, 0.05 * saved.y) << "the red of the dragon's drain";
        EXPECT_GE(redWhileDarkened, 0.0);
        EXPECT_LT(who->SceneModel()->ambientFactor.x, 0.1 * saved.x) << "faded to black";
        EXPECT_FALSE(flewBeforeTheFall) << "the binding ends before the dragon flies";
        EXPECT_TRUE(Played(60938)) << "the binding's sound";
        EXPECT_FALSE(PendingRoomChange().has_value());
        const bool moved = PassUntil(
            [this] {
                return PendingRoomChange().has_value() || !Lines("refused 740").empty() || RoomNumber() == 740;
            },
            40000);
        EXPECT_TRUE(moved) << "room 740 after the subdue";
        if (RoomNumber() == 735) {
            EXPECT_EQ(Block().dragonSubdued, 1);
        }
    }
}

// The hero's own sacrifice (the question's second button): the binding,
// movie 6 and notice 84; no room change.
TEST_F(KzStage735, TheHerosSacrificeEndsWithItsNoticeAndNoRoomChange) {
    RestoreFight(4);
    services->heroStats->classMask = 1;
    KzConversationPage* page = Talk(kBramul);
    ASSERT_NE(page, nullptr);
    for (int k = 0; k < 3; ++k) {
        Reply(page, 10, 98, 26, 2);
    }
    Reply(page, 10, 98, 26, 0);
    Frames(1);
    KzMessageBoxPage* question = nullptr;
    for (KzPage* open : Pages()) {
        question = question != nullptr ? question : dynamic_cast<KzMessageBoxPage*>(open);
    }
    ASSERT_NE(question, nullptr);
    question->result = 2; // the second button
    while (!Pages().empty()) {
        services->CloseTopPage();
    }
    const KzStage735State s = Block();
    EXPECT_EQ(s.heroSacrificed, 1);
    EXPECT_EQ(s.ending, 2);
    EXPECT_EQ(s.phase, 2);
    EXPECT_TRUE(Flag(fSacrifice));
    EXPECT_TRUE(Flag(690));
    ASSERT_TRUE(PassUntil([this] { return SaidKey("109 2 8 84 1"); }, 40000)) << "the notice of the sacrifice";
    EXPECT_TRUE(game->hero == nullptr || game->hero->motion.motion == KzMotion::kNone) << "bound and fallen";
    EXPECT_FALSE(PendingRoomChange().has_value());
    EXPECT_TRUE(Lines("refused 740").empty());
}

// The dragon flies off along two paths; its height never leaves the region
// it stands in (0.01 inside the floor and the ceiling).
TEST_F(KzStage735, TheDragonsFlightStaysUnderItsRegionsCeiling) {
    RestoreFight(4, 1000, {{pfDragonPillar, true}});
    KzCombatant* dragon = Healthy(kDragon, 600, 1000);
    ASSERT_NE(dragon, nullptr);
    ASSERT_NE(services->regions, nullptr);
    const double start = dragon->position.z;
    EXPECT_GE(dragon->region, 0) << "the dragon stands in a region";
    KzAttackRecord after;
    EXPECT_EQ(Attack(dragon, Fighter(kIlvane), 400, 101124, &after), 0);
    double highest = start;
    double ceiling = 1e9;
    bool inside = true;
    for (int32_t ms = 0; ms < 14000 && RoomNumber() == 735; ms += 40) {
        Pass(40);
        highest = std::max(highest, dragon->position.z);
        if (dragon->region >= 0) {
            const double top = services->regions->RegionCeiling(dragon->region, dragon->position);
            const double floor = services->regions->FloorHeight(dragon->region, dragon->position);
            // Standing, it is on the floor; once it rises, 0.01 inside.
            const bool ok = dragon->position.z <= top - 0.01 + 1e-9 &&
                            (dragon->position.z <= start + 1e-9 || dragon->position.z >= floor + 0.01 - 1e-9);
            EXPECT_TRUE(ok) << ms << ": " << dragon->position.z << " in " << floor << "-" << top;
            inside = inside && ok;
            ceiling = top;
        }
    }
    EXPECT_TRUE(inside) << "between the floor and the ceiling all the way";
    EXPECT_GT(highest, start + 5.0) << "it rises";
    EXPECT_NEAR(highest, ceiling - 0.01, 1e-6) << "up to the ceiling, which stops it (its paths go 56 up)";
}
