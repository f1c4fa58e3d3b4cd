// The docks' hostile side: the evening brawl stepped on the manual clock
// (the brawler provoked, the guard called, walking up, settling it and
// staying), the brawler unharmed by any attack, the guard's warning once a
// visit, the dock workers robbed, and the raid brought by an attack on a
// peaceful person.
#include "tests/scenes/city/stage210/KzDocksBench.h"

#include "game/world/KzAttack.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzStats.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr int32_t kAttack = 12;
constexpr int32_t kAct = 13;
constexpr int32_t kUseItem = 14;
constexpr int32_t kTheft = 97;
constexpr int32_t kBrawlBegun = 171;

class KzStage210Brawl : public KzDocks {
protected:
    // The frame (from now) at which a key is first said; -1 within `most`.
    int32_t FrameOfSay(const std::string& key, int most) {
        for (int frame = 0; frame <= most; ++frame) {
            const Keys said = Said();
            if (std::find(said.begin(), said.end(), key) != said.end()) {
                return frame;
            }
            Frames(1);
        }
        return -1;
    }
    // The hero's 23 keys with the fight key (11) down or up.
    static std::array<char, 23> FightKey(bool down) {
        std::array<char, 23> keys{};
        keys[11] = down ? 1 : 0;
        return keys;
    }
    // Provocations of the brawler, each an attack on him; each one counted
    // answers 1.
    void Provoke(int times) {
        for (int i = 0; i < times; ++i) {
            ASSERT_NE(Person(kBrawler), nullptr);
            EXPECT_EQ(PersonEvent(Person(kBrawler), kAttack), 1);
        }
    }
    int32_t Times(const std::string& key) const {
        const Keys said = Said();
        return static_cast<int32_t>(std::count(said.begin(), said.end(), key));
    }
};

} // namespace

TEST_F(KzStage210Brawl, TheFirstProvocationStartsTheBrawlTheGuardComesSettlesItAndStays) {
    scenario.timeOfDay = kSeven;
    Enter();
    Frames(1);
    KzCharacter* brawler = Person(kBrawler);
    ASSERT_NE(brawler, nullptr);
    ASSERT_EQ(Person(kGuard), nullptr);
    trace.Take();
    EXPECT_EQ(PersonEvent(brawler, kAttack), 0);
    EXPECT_TRUE(Flag(kBrawlBegun));
    EXPECT_EQ(Block().brawlStarted, 1);
    // His challenge, then the guard made at his entry point, who walks up
    // to the hero; then the guard's two lines, and the brawl is over.
    const int32_t challenge = FrameOfSay("210 4 8 78 1", 100);
    ASSERT_GE(challenge, 0);
    ASSERT_TRUE(FramesUntil([this] { return Person(kGuard) != nullptr; }, 200)) << "the guard is called";
    const int32_t first = FrameOfSay("210 3 8 75 1", 2000);
    ASSERT_GE(first, 0);
    const int32_t second = FrameOfSay("210 3 8 77 1", 500);
    ASSERT_GE(second, 0);
    EXPECT_GE(second, 20) << "half a second after the first line at least";
    ASSERT_TRUE(FramesUntil([this] { return Block().guardPresent == 1; }, 2000));
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 500)) << "input released";
    KzCharacter* guard = Person(kGuard);
    ASSERT_NE(guard, nullptr);

    // The guard stays, over a save and load in the middle of the visit.
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 210);
    Frames(1);
    EXPECT_EQ(Block().guardPresent, 1);
    ASSERT_NE(Person(kGuard), nullptr);
    EXPECT_EQ(CountOf(kGuard), 1);

    // Provoked again, the guard takes the hero aside once: by an attack on
    // the brawler, or by the fight key pressed beside the guard, far from
    // the brawler. Each from the saved point.
    enum class By { kAttack, kKeyBesideTheGuard };
    for (const By by : {By::kAttack, By::kKeyBesideTheGuard}) {
        SCOPED_TRACE(by == By::kAttack ? "attack" : "fight key");
        LoadAgain();
        Frames(1);
        ASSERT_NE(Person(kBrawler), nullptr);
        ASSERT_NE(Person(kGuard), nullptr);
        trace.Take();
        if (by == By::kAttack) {
            EXPECT_EQ(PersonEvent(Person(kBrawler), kAttack), 0);
        } else {
            // Beside the guard on his side away from the brawler, who
            // stands and closes in on the hero.
            const KzVector guardAt = Person(kGuard)->position;
            const KzVector away = guardAt.Subtract(Person(kBrawler)->position);
            const double length = std::max(std::hypot(away.x, away.y), 1e-6);
            game->hero->position = guardAt.Add(KzVector{away.x / length, away.y / length, 0.0});
            ASSERT_GE(services->ObjectDistance(game->hero, Person(kBrawler)), 3.0) << "the brawler is near";
            ASSERT_NE(game->hero->keyboardHook, nullptr);
            EXPECT_EQ(game->hero->keyboardHook(FightKey(true).data()), 0);
        }
        EXPECT_GE(FrameOfSay("210 3 8 76 1", 200), 0);
    }
}

TEST_F(KzStage210Brawl, AttacksNeverHurtTheBrawlerAndTheGuardWarnsOnceAVisit) {
    scenario.timeOfDay = kSeven;
    Enter();
    Frames(1);
    KzCharacter* brawler = Person(kBrawler);
    ASSERT_NE(brawler, nullptr);
    ASSERT_NE(brawler->attackCallback, nullptr);
    KzAttackRecord blow;
    blow.strength = 40;
    blow.attacker = game->hero;
    int32_t value = 0;
    EXPECT_EQ(brawler->attackCallback(brawler, &blow, &value), 0) << "cancelled";
    EXPECT_EQ(blow.strength, 0);
    EXPECT_TRUE(Flag(kBrawlBegun)) << "and the brawl begins";
    ASSERT_TRUE(FramesUntil([this] { return Block().guardPresent == 1; }, 3000));
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 500));

    KzCharacter* guard = Person(kGuard);
    ASSERT_NE(guard, nullptr);
    trace.Take();
    EXPECT_EQ(PersonEvent(guard, kAttack), 0);
    EXPECT_EQ(PersonEvent(guard, kAttack), 1) << "once a visit";
    ASSERT_NE(guard->attackCallback, nullptr);
    blow.strength = 40;
    EXPECT_EQ(guard->attackCallback(guard, &blow, &value), 0);
    EXPECT_EQ(blow.strength, 0);
    // His line, then the engine's notice 52 on the hero taken away.
    EXPECT_GE(FrameOfSay("210 3 8 76 1", 200), 0);
}

TEST_F(KzStage210Brawl, AWorkerTalksAndIsRobbedTwiceAtMostThenTheDockKnowsTheHero) {
    scenario.timeOfDay = kTen;
    Enter();
    Frames(1);
    KzCharacter* worker = Person(kWorker1);
    ASSERT_NE(worker, nullptr);
    trace.Take();
    EXPECT_EQ(PersonEvent(worker, kAct), 0);
    EXPECT_GE(FrameOfSay("200 1 4 0 1", 50), 0);

    // A hand skilled enough for every theft: the first pays, the second
    // finds the pockets empty, the third is not tried.
    services->heroStats->SetStat(14, 300);
    const int32_t money = Money();
    const Keys lines[] = {{"205 64 8 23 1"}, {"205 64 8 18 1"}, {"205 64 8 18 1"}};
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        trace.Take();
        services->heroStats->SetStat(5, 800);
        ASSERT_NE(Person(kWorker1), nullptr);
        EXPECT_EQ(PersonEvent(Person(kWorker1), kUseItem, kTheft), 0);
        Frames(1);
        EXPECT_LT(services->heroStats->GetRaw(5), 800) << "standing lowered";
        EXPECT_EQ(Said(), lines[attempt - 1]);
        EXPECT_TRUE(Flag(353));
        EXPECT_GE(Money() - money, 10);
        EXPECT_LE(Money() - money, 19);
    }
}

TEST_F(KzStage210Brawl, AnAttackOnThePeacefulBringsTheRaidAndTheOthersFlee) {
    scenario.timeOfDay = kTen;
    Enter();
    Frames(1);
    KzCharacter* trader = Person(kTrader);
    ASSERT_NE(trader, nullptr);
    ASSERT_NE(trader->attackCallback, nullptr);
    KzAttackRecord blow;
    blow.strength = 10;
    blow.attacker = game->hero;
    int32_t value = 0;
    EXPECT_EQ(trader->attackCallback(trader, &blow, &value), 1) << "the attack applies";
    EXPECT_TRUE(Flag(247));
    EXPECT_EQ(CountOf(kGuard), 4);
    const KzStage210State block = Block();
    for (int32_t id : block.raidMonsterIds) {
        auto* guard = dynamic_cast<KzCharacter*>(Object(id));
        ASSERT_NE(guard, nullptr) << id;
        ASSERT_NE(guard->GetStats(), nullptr);
        EXPECT_EQ(guard->GetStats()->value[KzStats::kHealth], 550);
    }
    EXPECT_EQ(block.traderHere + block.agentHere + block.brawlerHere + block.nightCallerHere, 0);

    // On a later entry the raid's guards are made again, and nobody else.
    LeaveAndReturn();
    Frames(1);
    EXPECT_EQ(CountOf(kGuard), 4);
    EXPECT_EQ(CountOf(kTrader) + CountOf(kWorker1) + CountOf(kWorker2), 0);
}

// While the guard is on his way the brawl runs: provocations only count. The
// fourth brings the brawler's taunt, the fifteenth his other one and starts
// the count again; nothing else happens (no second fight, no second guard).
TEST_F(KzStage210Brawl, ARunningBrawlCountsProvocationsTheFourthAndTheFifteenthSpeak) {
    scenario.timeOfDay = kSeven;
    Enter();
    Frames(1);
    ASSERT_NE(Person(kBrawler), nullptr);
    EXPECT_EQ(PersonEvent(Person(kBrawler), kAttack), 0);
    ASSERT_TRUE(FramesUntil([this] { return Person(kGuard) != nullptr; }, 200)) << "the guard is called";
    Frames(2);
    ASSERT_EQ(Block().guardPresent, 0) << "the brawl still runs";
    constexpr const char* kFourth = "210 4 8 96 1";
    constexpr const char* kFifteenth = "210 4 8 97 1";
    struct Row {
        int provocations;
        int32_t fourth;
        int32_t fifteenth;
    };
    // Counted provocations so far: 3, 4, 14, 15, 18, 19.
    const Row rows[] = {{3, 0, 0}, {1, 1, 0}, {10, 1, 0}, {1, 1, 1}, {3, 1, 1}, {1, 2, 1}};
    trace.Take();
    int counted = 0;
    for (const Row& row : rows) {
        Provoke(row.provocations);
        counted += row.provocations;
        SCOPED_TRACE(counted);
        Frames(1);
        EXPECT_EQ(Times(kFourth), row.fourth);
        EXPECT_EQ(Times(kFifteenth), row.fifteenth);
        EXPECT_EQ(CountOf(kGuard), 1);
        EXPECT_EQ(Block().guardPresent, 0);
    }
    // The brawl is settled as ever; then the guard is there.
    ASSERT_TRUE(FramesUntil([this] { return Block().guardPresent == 1; }, 3000));
}

// The fight key provokes the brawler only when it goes down and the hero
// stands closer than 3 to him; a key held down counts once.
TEST_F(KzStage210Brawl, TheFightKeyProvokesTheBrawlerOnlyCloseByAndOnceAPress) {
    struct Row {
        double away;
        bool down;
        int32_t brawl;
    };
    const Row rows[] = {{1.0, true, 1}, {2.9, true, 1}, {3.1, true, 0}, {8.0, true, 0}, {1.0, false, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.away << (row.down ? " down" : " up"));
        scenario.timeOfDay = kSeven;
        Enter();
        Frames(1);
        KzCharacter* brawler = Person(kBrawler);
        ASSERT_NE(brawler, nullptr);
        KzVector at = brawler->position;
        at.x += row.away;
        game->hero->position = at;
        ASSERT_NE(game->hero->keyboardHook, nullptr);
        EXPECT_EQ(game->hero->keyboardHook(FightKey(row.down).data()), 0);
        EXPECT_EQ(Block().brawlStarted, row.brawl);
        EXPECT_EQ(Flag(kBrawlBegun), row.brawl != 0);
    }
}

TEST_F(KzStage210Brawl, AFightKeyHeldDownProvokesOnceAndAgainAfterItIsLetGo) {
    scenario.timeOfDay = kSeven;
    Enter();
    Frames(1);
    KzCharacter* brawler = Person(kBrawler);
    ASSERT_NE(brawler, nullptr);
    KzVector at = brawler->position;
    at.x += 1.0;
    game->hero->position = at;
    ASSERT_NE(game->hero->keyboardHook, nullptr);
    game->hero->keyboardHook(FightKey(true).data());
    ASSERT_EQ(Block().brawlStarted, 1);
    ASSERT_TRUE(FramesUntil([this] { return Person(kGuard) != nullptr; }, 200));
    Frames(2);
    trace.Take();
    // The frames since asked the hook with the key up, so the key pressed
    // now counts once however long it is held; each press after a let-go
    // counts again.
    for (int frame = 0; frame < 50; ++frame) {
        game->hero->keyboardHook(FightKey(true).data());
    }
    for (int press = 0; press < 2; ++press) {
        game->hero->keyboardHook(FightKey(false).data());
        game->hero->keyboardHook(FightKey(true).data());
    }
    Frames(1);
    EXPECT_EQ(Times("210 4 8 96 1"), 0) << "three counted";
    game->hero->keyboardHook(FightKey(false).data());
    game->hero->keyboardHook(FightKey(true).data());
    Frames(1);
    EXPECT_EQ(Times("210 4 8 96 1"), 1) << "the fourth";
}
