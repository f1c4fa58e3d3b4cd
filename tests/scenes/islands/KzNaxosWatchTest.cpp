// Room 600, the exterior of Naxos, on the room bench: the island state it
// chooses on entry and keeps through a saved game, the night watch with its
// two watchmen, the blackjack and its two checks, the alarm and the six
// reinforcements of a fight while the watch sleeps.
#include "tests/scenes/islands/KzIslandBench.h"

#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/islands/stage600/KzStage600Room.h"

namespace {

constexpr int32_t kAlarm = 311;
constexpr int32_t kFreed = 312;
constexpr int32_t kBlackjackFlag = 610;
constexpr int32_t kBlackjack = 103;

// Room 600 is in one of four states, 0 to 3, chosen from the flags, the hour, the kind of game and
// the room the hero comes from. The tests set these in the scenario, enter, and then drive the
// room through Notify or OnCombatStart.
class KzNaxos : public KzIslandBench {
protected:
    KzStage600Room* Naxos() const { return static_cast<KzStage600Room*>(Room()); }
    // The previous room matters: coming from hut 601 at night finds no watchmen, so the default of
    // 900 is what gives the tests their guards. Ids 344 to 353 cover both the ten guards of the
    // day and the two watchmen.
    void EnterNaxos(int32_t previous = 900) {
        scenario.room = {600, 0, 0};
        scenario.previousRoom = previous;
        EnterWith({});
        ASSERT_EQ(RoomNumber(), 600);
        for (KzCharacter* guard : CharactersIn(344, 10)) {
            GiveHealth(guard);
        }
    }
    // Statistics 6 and 12 set so that each check passes or fails for sure.
    void Checks(bool blow, bool stealth) const {
        services->heroStats->SetStat(6, blow ? 500 : 0);
        services->heroStats->SetStat(12, stealth ? 500 : 0);
    }
    // Looked up by id on each call and null when there is no such character. By day the same ids
    // belong to ordinary guards.
    KzCharacter* Watchman() const { return Character(KzStage600Room::kWatchmanA); }
};

} // namespace

TEST_F(KzNaxos, EntryChoosesTheIslandStateAndItsGuards) {
    struct Row {
        const char* what;
        bool network, freed, begun, alarm;
        double time;
        int32_t previous;
        int32_t state;
        size_t guards; // ids 344-353
        bool watchmen; // 344 at 51 and 345 at 52 only
        int32_t ambience;
    };
    // Times are seconds of the day: 23400 is 6:30 and 64800 is 18:00, and both edges still count
    // as night. A raised alarm gives state 1 at midnight too, just as by day.
    const std::vector<Row> rows = {
        {"before the rite", false, false, false, false, kMidnight, 900, 0, 0, false, 0},
        {"freed", false, true, true, false, kMidnight, 900, 0, 0, false, 0},
        {"occupied by day", false, false, true, false, kNoon, 900, 1, 10, false, 99},
        {"the watch at night", false, false, true, false, kMidnight, 900, 3, 2, true, 8},
        {"the watch at 6:30", false, false, true, false, 23400.0, 900, 3, 2, true, 8},
        {"the watch at 18:00", false, false, true, false, 64800.0, 900, 3, 2, true, 8},
        {"the watch, from a hut", false, false, true, false, kMidnight, 601, 3, 0, false, 8},
        {"awake after the alarm", false, false, true, true, kMidnight, 900, 1, 10, false, 99},
        // Last: the bench's session of one player stays for the rest of the test.
        {"a network game", true, false, true, false, kMidnight, 900, 2, 0, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        scenario = {};
        scenario.network = row.network;
        scenario.timeOfDay = row.time;
        scenario.flags = {{kFreed, row.freed}, {kRiteBegun, row.begun}, {kAlarm, row.alarm}};
        scenario.room = {600, 0, 0};
        scenario.previousRoom = row.previous;
        // 99 is planted before the room is entered. A row that expects 99 says that entry leaves
        // the ambience alone, which a row expecting 0 could not show.
        EnterWith([this](GameStateBlock&) { services->ambienceKind = 99; });
        EXPECT_EQ(Naxos()->IslandState(), row.state);
        EXPECT_EQ(CharactersIn(344, 10).size(), row.guards);
        if (row.watchmen) {
            for (const int32_t id : {344, 345}) {
                KzCharacter* watchman = Character(id);
                ASSERT_NE(watchman, nullptr);
                // Hut guards do carry a callback, which lowers their hut's counter; a watchman
                // belongs to no hut counter.
                EXPECT_EQ(watchman->deathCallback, nullptr) << "a watchman's death changes no counter";
                EXPECT_EQ(watchman->GetMessageNoun(), 6);
                EXPECT_EQ(watchman->combatMode, 4);
                KzVector at;
                double heading = 0.0;
                int32_t region = 0;
                ASSERT_EQ(services->GetEntryPoint(id == 344 ? 51 : 52, &at, &heading, &region), 0);
                EXPECT_NEAR(watchman->position.x, at.x, 0.01);
            }
        }
        EXPECT_EQ(Ambience(), row.ambience);
    }
}

TEST_F(KzNaxos, ARestoredGameKeepsItsStateAndAStateItDoesNotKnowIsChosenAfresh) {
    Occupy();
    scenario.room = {600, 0, 0};
    scenario.previousRoom = 900;
    scenario.timeOfDay = kNoon;
    // The saved state is a 32-bit number with its lowest byte first, so this is 3, the night
    // watch. Chosen afresh at noon it would be 1.
    scenario.state = std::vector<uint8_t>{3, 0, 0, 0};
    Restore();
    EXPECT_EQ(Naxos()->IslandState(), KzStage600Room::kNightWatch) << "even by day";
    EXPECT_EQ(Character(344)->deathCallback, nullptr);
    // Every guard the saved world held is the room's: none stays when it goes.
    ChangeTo(601, 0, 0);
    // The first and last ids of the range stand for all ten.
    EXPECT_TRUE(gKzWorldMgr->FindObject(600, 344) == nullptr && gKzWorldMgr->FindObject(600, 353) == nullptr);
    // The three values are 4, one past the last state, then the largest and the smallest 32-bit
    // numbers. The last is negative, so a check of the upper limit alone would let it through.
    for (const std::vector<uint8_t>& bad :
         {std::vector<uint8_t>{4, 0, 0, 0}, std::vector<uint8_t>{0xff, 0xff, 0xff, 0x7f},
          std::vector<uint8_t>{0, 0, 0, 0x80}}) {
        scenario.state = bad;
        Restore();
        EXPECT_EQ(Naxos()->IslandState(), KzStage600Room::kOccupied) << "chosen as on entry";
        // It is still noon in the scenario, hence the ten guards of the day.
        EXPECT_EQ(CharactersIn(344, 10).size(), 10u);
    }
}

TEST_F(KzNaxos, TheBlackjackByNightKnocksAWatchmanOutWhenBothChecksPass) {
    Occupy();
    scenario.timeOfDay = kMidnight;
    EnterNaxos();
    ASSERT_NE(Watchman(), nullptr);
    Checks(true, true);
    const size_t mark = Mark();
    EXPECT_EQ(Notify(Watchman(), kKzEventUseItem, kBlackjack), 0);
    // Read before a frame has run: the sneaking and the hold on the hero start within the event
    // itself.
    EXPECT_EQ(game->hero->motion.motion, 7) << "sneaking";
    EXPECT_EQ(HeroBusy(), 1);
    EXPECT_TRUE(KzFollowsTimeline(Record(2000, {"code "}, mark), {{1500, "code 113"}}));
    EXPECT_EQ(HeroBusy(), 0);
    EXPECT_TRUE(Flag(kBlackjackFlag));
    EXPECT_FALSE(Flag(kAlarm));
    EXPECT_EQ(Watchman()->combatMode, 0);
    EXPECT_EQ(Watchman()->motion.motion, 0x8000) << "knocked out";
    // Awarded once.
    const int32_t score = services->heroStats->GetScore();
    KzCharacter* other = Character(KzStage600Room::kWatchmanB);
    ASSERT_NE(other, nullptr);
    Notify(other, kKzEventUseItem, kBlackjack);
    Frames(100);
    EXPECT_EQ(services->heroStats->GetScore(), score);
}

TEST_F(KzNaxos, AFailedCheckRaisesTheAlarmAndTheFightSummonsNoWaves) {
    // Stealth fails in both rounds, and a blow that would have landed must not change the outcome.
    for (const bool blowPasses : {false, true}) {
        SCOPED_TRACE(blowPasses);
        // The alarm raised in the first round would otherwise be in the way: with it set there is
        // no night watch to enter.
        scenario = {};
        Occupy();
        scenario.timeOfDay = kMidnight;
        EnterNaxos();
        Checks(blowPasses, false);
        Notify(Watchman(), kKzEventUseItem, kBlackjack);
        Frames(100);
        EXPECT_TRUE(Flag(kAlarm));
        EXPECT_FALSE(Flag(kBlackjackFlag));
        EXPECT_EQ(Watchman()->combatMode, 5);
        EXPECT_EQ(Watchman()->target.Get(), game->hero);
        const size_t mark = Mark();
        // Waves come two seconds apart from the start of a fight, so 5000 ms would show three of
        // them, at 0, 2000 and 4000.
        Room()->OnCombatStart();
        EXPECT_TRUE(Record(5000, {"code 114"}, mark).empty()) << "the alarm was raised already";
    }
}

TEST_F(KzNaxos, TheBlackjackByDayDoesNothingOfItsOwn) {
    Occupy();
    scenario.timeOfDay = kNoon;
    EnterNaxos();
    KzCharacter* guard = Character(344);
    ASSERT_NE(guard, nullptr);
    // The room hands the event back with 1 and starts no script, so the hero stays free. The next
    // item number gets the same answer.
    EXPECT_EQ(Notify(guard, kKzEventUseItem, kBlackjack), 1);
    EXPECT_EQ(HeroBusy(), 0);
    EXPECT_EQ(Notify(guard, kKzEventUseItem, kBlackjack + 1), 1);
}

TEST_F(KzNaxos, AFightWhileTheWatchSleepsCallsSixReinforcementsTwoSecondsApart) {
    Occupy();
    scenario.timeOfDay = kMidnight;
    EnterNaxos();
    const size_t mark = Mark();
    Room()->OnCombatStart();
    EXPECT_TRUE(Flag(kAlarm));
    // The sixth wave is due at 2000 * 5 = 10000 ms, so 11000 leaves a second to spare. The prefix
    // "code 11" catches both 112 and 114.
    const std::vector<KzTimedLine> got = Record(11000, {"code 11", "sound 70"}, mark);
    EXPECT_TRUE(KzFollowsTimeline(got, {{0, "sound 70183"}, {1700, "code 112"}}));
    std::vector<KzTimedLine> waves;
    for (int32_t i = 0; i < 6; ++i) {
        waves.push_back({2000 * i, "code 114"});
    }
    // The same record is held against a second timeline, because the waves overlap the opening
    // sound and its code.
    EXPECT_TRUE(KzFollowsTimeline(got, waves));
    // Six came out, two from each hut nearest the landing that could send.
    int32_t sent = 0;
    // Every hut counter starts at 4 and loses one for each guard sent out, so the sum of 4 - c
    // over the huts is the number sent. Two huts at 2 and one at 2 would give 2 + 2 + 2 = 6.
    for (const int32_t c : State().island600) {
        sent += 4 - c;
    }
    EXPECT_EQ(sent, 6);
    EXPECT_EQ(Ambience(), 15);
}

TEST_F(KzNaxos, SearchingAWatchmansBodyHandsNoDeathBack) {
    Occupy();
    scenario.timeOfDay = kMidnight;
    EnterNaxos();
    KzCharacter* watchman = Watchman();
    ASSERT_NE(watchman, nullptr);
    watchman->dead = 1;
    // The other watchman is still up, yet the search is left open with 1; in a hut the same act is
    // refused while guards remain.
    EXPECT_EQ(Notify(watchman, kKzEventAct), 1);
    EXPECT_EQ(Naxos()->DeadGuards(), 0) << "a watchman's fall never counted";
    // Read before the room is left and compared after, so a fall handed back on leaving would show
    // as a difference.
    const int32_t roaming = State().islandCounters[4];
    ChangeTo(601, 0, 0);
    EXPECT_EQ(State().islandCounters[4], roaming);
}
