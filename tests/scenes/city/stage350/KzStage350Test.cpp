// Room 350, the arena antechamber, on the room bench: the calendar's choice
// on entry, the board, the gate, the keeper's fee, the champions' speeches,
// the closing at 22:00, the light of the hall, a restore and a return.
#include "tests/scenes/bench/KzRoomBench.h"
#include "tests/scenes/city/common/KzSpotRun.h"
#include "tests/scenes/city/common/KzTalkPages.h"

#include "game/frame/KzList.h"
#include "scenes/framework/KzRoomServices.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"
#include "tools/scenario/TvxScenarioGame.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int32_t kKeeperKind = 42;
constexpr int32_t kHostKind = 46;
// Counted without regard to order. Kind 30 is the champion whom the speech tests act on.
constexpr int32_t kChampionKinds[] = {30, 25, 58, 20, 32, 61};
// One hour before the hall closes at 22:00, so the night tests can run many frames without meeting
// the closing.
constexpr double kNight = 21.0 * 3600.0;
constexpr double kNoon = 12.0 * 3600.0;

// The state block's words by their offsets.
constexpr size_t kEvent = 0;
// The light is an 8-byte double, while the other words here are 4 bytes. The last word starts at
// 52, which makes the block 56 bytes long, the size the restore test builds.
constexpr size_t kLight = 8;
constexpr size_t kHostTalked = 16;
constexpr size_t kChampion1Talked = 28;
constexpr size_t kArenaOpen = 44;
constexpr size_t kFightStarted = 48;
constexpr size_t kHeroFights = 52;

class KzStage350 : public KzRoomBench {
protected:
    // A new game with the scenario, the block words the scenario cannot give
    // set, then the room entered.
    void EnterWithFeeDay(int32_t feeDay) {
        // The new game sets up the state from the scenario, so the fee day has to be written after
        // it. It must also come before the room change, because the room reads it when it chooses
        // its event on entry.
        TvxScenarioNewGame(*game, scenario);
        State().feeDay = feeDay;
        // Drops what the new game itself recorded, so lines and sounds found later belong to this
        // entry.
        trace.Take();
        // ChangeRoom takes a pointer, and a copy keeps the scenario's own target out of its reach.
        KzRoomTarget to = scenario.room;
        game->ChangeRoom(&to, 0, 0);
    }
    // The default fee day of 100000 lies far beyond each day used here and so keeps the tournament
    // out. A test that wants the tournament passes a day near the current one, such as 38 for day
    // 40.
    void EnterAt(int32_t day, double time, std::vector<std::pair<int32_t, bool>> flags = {},
                 int32_t feeDay = 100000) {
        scenario.room = {350, 0, 0};
        scenario.day = day;
        scenario.timeOfDay = time;
        scenario.flags = std::move(flags);
        EnterWithFeeDay(feeDay);
    }
    // A block too short to hold the word reads as 0. The copy avoids reading an integer through a
    // byte pointer.
    int32_t Word(size_t offset) const {
        const std::vector<uint8_t> block = RoomState();
        int32_t v = 0;
        if (offset + 4 <= block.size()) {
            std::memcpy(&v, block.data() + offset, 4);
        }
        return v;
    }
    // A short block reads as 0.0, which is none of the light levels the tests expect.
    double Light() const {
        const std::vector<uint8_t> block = RoomState();
        double v = 0.0;
        if (kLight + 8 <= block.size()) {
            std::memcpy(&v, block.data() + kLight, 8);
        }
        return v;
    }
    std::vector<KzCharacter*> People(int32_t kind) const {
        std::vector<KzCharacter*> found;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* o) {
            // The object's type is checked first, since the list holds objects of other types too
            // and the cast itself checks nothing.
            if (o->type == kKzCharacterType && static_cast<KzCharacter*>(o)->typeCode == kind) {
                found.push_back(static_cast<KzCharacter*>(o));
            }
        });
        return found;
    }
    KzCharacter* Person(int32_t kind) const {
        const auto all = People(kind);
        return all.empty() ? nullptr : all.front();
    }
    // Counts characters and not kinds, so a champion placed twice would show up as one too many.
    int32_t ChampionsHere() const {
        int32_t n = 0;
        for (int32_t kind : kChampionKinds) {
            n += static_cast<int32_t>(People(kind).size());
        }
        return n;
    }
    // Gives an empty string when no talk is open, and the tests wait on that.
    std::string Talk() const { return KzOpenTalk(Pages()); }
    // The two frames let the room notice that the talks are gone before the test goes on.
    void CloseTalks() {
        KzEndTalks(Pages());
        Frames(2);
    }
    bool SaidKey(const std::string& key) const {
        const Keys said = Said();
        return std::find(said.begin(), said.end(), key) != said.end();
    }
    // The keeper handed an item of the hero's, as the cursor would.
    int32_t UseOnKeeper(int32_t item) {
        KzCharacter* keeper = Person(kKeeperKind);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // by hand. The -1 cannot be mistaken for the 0 that callers expect.
        if (keeper == nullptr || keeper->notifyHook == nullptr) {
            ADD_FAILURE() << "no keeper";
            return -1;
        }
        KzInterfaceMgr* ui = services->interfaceMgr;
        KzInventoryItem* entry = services->inventory->Find(item, KzInventoryMgr::kHero);
        // The item is in hand only for the length of the call. Left set, it would turn up as the
        // chosen item in whatever the test does next.
        ui->chosenItem = entry;
        KzRoomEvent event;
        event.character = keeper;
        event.kind = kKzEventUseItem;
        // Calls the keeper's hook directly, so the answer comes at once without a click or a walk
        // to him.
        const int32_t answer = keeper->notifyHook(keeper, kKzEventUseItem, &event);
        ui->chosenItem = nullptr;
        return answer;
    }
};

// The calendar: what the room chooses on entry.
struct iEntry {
    const char* name;
    int32_t day;
    double time;
    std::vector<std::pair<int32_t, bool>> flags;
    // The day the tournament is counted from; 100000 means that there is none.
    int32_t feeDay;
    int32_t event;
    // The fourth number in the key of the board's line: 3 gives "352 13 8 3 1".
    int32_t board;
    // The last number in the key of the keeper's talk: 114 gives "350 1 8 114".
    int32_t keeper;
    int32_t arenaOpen;
    int32_t heroFights;
    int32_t champions; // characters of the champions standing here
    bool host;
};

// Lets GoogleTest show the row's name in a failure. It is found through the argument's type and so
// has to share its namespace.
void PrintTo(const iEntry& e, std::ostream* out) {
    *out << e.name;
}

// Rows that share a day show what a flag changes: on day 5, flag 102 turns a quiet night into the
// hero's fight, with board 6 instead of 5 and keeper 117 instead of 118. The row at 02:00 shows
// that the hours after midnight count as night. With fee day 38, day 40 is the tournament's third
// night, and flag 105 ends it. The last row holds the largest integer, which must give event 0 and
// not wrap into a tournament.
const iEntry kEntries[] = {
    {"FirstDayByDayTheHostGreets", 1, kNoon, {}, 100000, 1, 1, 114, 0, 0, 0, true},
    {"ByDayOnceTheHostHasMetTheKeeperIsAlone", 3, kNoon, {{26, true}}, 100000, 0, 0, 114, 0, 0, 0, false},
    {"ANightBeforeTheFirstFightChampionOneWaits", 3, kNight, {{26, true}}, 100000, 2, 3, 115, 1, 0, 1, false},
    {"ChampionFiveCameNobodyWaits", 2, kNight, {{394, true}}, 100000, 2, 42, 116, 0, 0, 0, false},
    {"TheFirstFightNightWithoutTheFlagIsQuiet", 5, kNight, {}, 100000, 3, 5, 118, 0, 0, 0, false},
    {"TheFirstFightNightTheHeroFights", 5, kNight, {{102, true}}, 100000, 3, 6, 117, 1, 1, 1, false},
    {"ChampionTwosLastNightAfterChampionFive",
     9,
     2.0 * 3600.0,
     {{394, true}},
     100000,
     4,
     12,
     119,
     1,
     0,
     1,
     false},
    {"ChampionThreeOnNightThirteen", 13, kNight, {}, 100000, 6, 17, 123, 1, 0, 1, false},
    {"ChampionTwoGoneNightEighteen", 18, kNight, {{412, true}}, 100000, 8, 42, 121, 0, 0, 0, false},
    {"TheLastPairOnNightTwentyTwo", 22, kNight, {}, 100000, 10, 30, 130, 1, 0, 2, false},
    {"TheLastFightNight", 25, kNight, {{101, true}}, 100000, 11, 34, 131, 1, 1, 2, false},
    {"TheTournamentsThirdNight", 40, kNight, {}, 38, 12, 37, 133, 1, 0, 0, false},
    {"TheTournamentIsOverWithFlag105", 40, kNight, {{105, true}}, 38, 0, 0, 114, 0, 0, 0, false},
    {"AKeptDayAtTheTopOfItsRangeDoesNotOverflow",
     40,
     kNight,
     {},
     std::numeric_limits<int32_t>::max(),
     0,
     0,
     114,
     0,
     0,
     0,
     false},
};

class KzStage350Entry : public KzStage350, public ::testing::WithParamInterface<iEntry> {};

TEST_P(KzStage350Entry, TheNightChoosesWhoIsHereAndWhatTheBoardSays) {
    const iEntry& e = GetParam();
    EnterAt(e.day, e.time, e.flags, e.feeDay);
    ASSERT_EQ(RoomNumber(), 350);
    EXPECT_EQ(Word(kEvent), e.event);
    EXPECT_EQ(Word(kArenaOpen), e.arenaOpen);
    EXPECT_EQ(Word(kHeroFights), e.heroFights);
    EXPECT_DOUBLE_EQ(Light(), 0.4);
    EXPECT_DOUBLE_EQ(State().reachDistance, 30.0);
    EXPECT_NE(Person(kKeeperKind), nullptr);
    EXPECT_EQ(Person(kHostKind) != nullptr, e.host);
    EXPECT_EQ(ChampionsHere(), e.champions);
    // Event 1 sets flag 26, and the second row starts with that flag and finds the host gone.
    if (e.event == 1) {
        EXPECT_TRUE(Flag(26));
    }
    const std::vector<int32_t> sounds = Sounds();
    // Sound 60194 must be present exactly when the arena is open; 60213 is expected in each row.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 60194) != 0, e.arenaOpen == 1);
    EXPECT_NE(std::count(sounds.begin(), sounds.end(), 60213), 0);
    // The keeper has the hero walk to him first.
    ActOn(Person(kKeeperKind));
    FramesUntil([&] { return !Talk().empty(); }, 400);
    EXPECT_EQ(Talk(), "350 1 8 " + std::to_string(e.keeper));
    // The keeper's talk must be out of the way before the hero acts on the board.
    CloseTalks();
    // Noun 13 is the board, and its line is looked for two frames after the act.
    Act(13);
    Frames(2);
    EXPECT_TRUE(SaidKey("352 13 8 " + std::to_string(e.board) + " 1")) << ::testing::PrintToString(Said());
}

INSTANTIATE_TEST_SUITE_P(Calendar, KzStage350Entry, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<iEntry>& info) { return info.param.name; });

// The keeper's fee: what the room answers the item handed over.
struct iFee {
    const char* name;
    int32_t day;
    double time;
    std::vector<std::pair<int32_t, bool>> flags;
    // The coins the hero enters with. The fee is taken from these.
    int32_t money;
    int32_t item;
    const char* said;
    int32_t moneyAfter;
    // Whether the payment sends the hero on to room 355.
    bool toGrounds;
};

void PrintTo(const iFee& f, std::ostream* out) {
    *out << f.name;
}

// The first three rows are refusals, each for its own reason, and leave the 10 coins alone. They
// also keep to an order: coins offered by day meet the closed arena, and coins offered on the
// hero's own fight night are not needed. Only the last row pays, 10 - 5 = 5.
const iFee kFees[] = {
    {"TheArenaClosedByDay", 3, kNoon, {{26, true}}, 10, 101191, "350 1 47 32 1", 10, false},
    {"NotCoins", 3, kNight, {{26, true}}, 10, 101143, "350 1 16 0 1", 10, false},
    {"TheHeroFightsTonight", 5, kNight, {{102, true}}, 10, 101191, "350 1 8 1 1", 10, false},
    {"FiveCoinsForASeat", 3, kNight, {{26, true}}, 10, 101191, "350 1 47 0 1", 5, true},
};

class KzStage350Fee : public KzStage350, public ::testing::WithParamInterface<iFee> {};

TEST_P(KzStage350Fee, TheKeeperTakesFiveCoinsOnANightWithAFight) {
    const iFee& f = GetParam();
    scenario.money = f.money;
    // Coins come from the hero's money, so another item has to be put into his inventory or there
    // would be nothing to hand over.
    if (f.item != 101191) {
        scenario.items = {{f.item, 1}};
    }
    EnterAt(f.day, f.time, f.flags);
    // Both a refusal and a payment are dealt with by the room, so the answer is 0 in each row; the
    // line and the money tell them apart.
    EXPECT_EQ(UseOnKeeper(f.item), 0);
    FramesUntil([&] { return PendingRoomChange().has_value() || SaidKey(f.said); }, 200);
    EXPECT_TRUE(SaidKey(f.said)) << ::testing::PrintToString(Said());
    EXPECT_EQ(Money(), f.moneyAfter);
    if (f.toGrounds) {
        // The walk out takes longer than the line, hence a second and longer wait, for the paying
        // row alone.
        ASSERT_TRUE(
            FramesUntil([&] { return PendingRoomChange().has_value() || RoomNumber() != 350; }, 1500));
    }
    // The change may be waiting or already carried out when this is read, so both count. For the
    // refusals the same comparison demands that neither has happened, since an empty target equals
    // no room.
    EXPECT_EQ(RoomNumber() == 355 || PendingRoomChange() == (KzRoomTarget{355, 0, 0}), f.toGrounds);
}

INSTANTIATE_TEST_SUITE_P(Fees, KzStage350Fee, ::testing::ValuesIn(kFees),
                         [](const ::testing::TestParamInfo<iFee>& info) { return info.param.name; });

TEST_F(KzStage350, TooLittleMoneyShowsTheBoxAndChangesNothing) {
    scenario.money = 3;
    EnterAt(3, kNight, {{26, true}});
    // Counted beforehand so that the box shows as exactly one page more. With 3 coins the fee of 5
    // cannot be met, and no part of it may be taken.
    const size_t pages = Pages().size();
    EXPECT_EQ(UseOnKeeper(101191), 0);
    EXPECT_EQ(Money(), 3);
    EXPECT_EQ(Pages().size(), pages + 1);
    EXPECT_FALSE(PendingRoomChange().has_value());
}

// The champion's first act is his night's speech, the second his
// conversation; on his fight night he takes the hero to the grounds.
TEST_F(KzStage350, AChampionSpeaksFirstAndTalksAfter) {
    EnterAt(3, kNight, {{26, true}});
    KzCharacter* champion = Person(30);
    ASSERT_NE(champion, nullptr);
    ActOn(champion);
    // One act brings both the speech and, when that is over, the talk. That is why the second wait
    // needs no further act.
    ASSERT_TRUE(FramesUntil([&] { return SaidKey("350 5 8 78 1"); }, 300))
        << ::testing::PrintToString(Said());
    EXPECT_EQ(Word(kChampion1Talked), 1);
    ASSERT_TRUE(FramesUntil([&] { return Talk() == "350 5 8 115"; }, 600)) << Talk();
    CloseTalks();
    EXPECT_EQ(Talk(), "");
    // Empties the record, so the check at the end sees just what the second act caused and not the
    // speech from the first.
    trace.Take();
    ActOn(champion);
    // A few frames are enough this time, because no speech comes before the talk.
    Frames(5);
    EXPECT_EQ(Talk(), "350 5 8 115");
    EXPECT_FALSE(SaidKey("350 5 8 78 1"));
}

TEST_F(KzStage350, OnHisFightNightTheChampionLeadsTheHeroThroughTheGate) {
    EnterAt(5, kNight, {{102, true}});
    KzCharacter* champion = Person(30);
    ASSERT_NE(champion, nullptr);
    ActOn(champion);
    // Set by the act itself, before a frame has run and so before the speech is heard.
    EXPECT_EQ(Word(kFightStarted), 1);
    ASSERT_TRUE(FramesUntil([&] { return SaidKey("350 5 8 86 1"); }, 300))
        << ::testing::PrintToString(Said());
    ASSERT_TRUE(FramesUntil([&] { return RoomNumber() == 355 || PendingRoomChange().has_value(); }, 3000));
    // Once the room has changed, the target can no longer be read, so the entry point is checked
    // only while the change is pending. Here it is 3; a paid seat uses 0.
    if (RoomNumber() != 355) {
        EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{355, 0, 3}));
    }
}

TEST_F(KzStage350, TheHostGreetsOnceThenTalks) {
    EnterAt(1, kNoon);
    KzCharacter* host = Person(kHostKind);
    ASSERT_NE(host, nullptr);
    ActOn(host);
    ASSERT_TRUE(FramesUntil([&] { return SaidKey("350 3 8 69 1"); }, 300));
    // The word is set as soon as the greeting is under way, and it sends the next act straight to
    // the talk.
    EXPECT_EQ(Word(kHostTalked), 1);
    ASSERT_TRUE(FramesUntil([&] { return Talk() == "350 3 8 114"; }, 600)) << Talk();
    CloseTalks();
    trace.Take();
    ActOn(host);
    Frames(5);
    EXPECT_EQ(Talk(), "350 3 8 114");
    EXPECT_FALSE(SaidKey("350 3 8 69 1"));
}

TEST_F(KzStage350, TheGateOpensOnlyInTheTournament) {
    // Day 40 with fee day 38 lies within the tournament, as in the calendar table.
    EnterAt(40, kNight, {}, 38);
    Act(7);
    ASSERT_TRUE(FramesUntil([&] { return SaidKey("350 2 29 6 1"); }, 300))
        << ::testing::PrintToString(Said());
    ASSERT_TRUE(FramesUntil([&] { return RoomNumber() == 355 || PendingRoomChange().has_value(); }, 600));
}

TEST_F(KzStage350, TheGateOutsideTheTournamentIsTheEnginesToAnswer) {
    // The arena is open on this night too, but with the default fee day there is no tournament,
    // and that is what the gate depends on.
    EnterAt(3, kNight, {{26, true}});
    Act(7);
    // Time for a line or a room change to appear, so their absence means something.
    Frames(30);
    EXPECT_FALSE(SaidKey("350 2 29 6 1"));
    EXPECT_FALSE(PendingRoomChange().has_value());
    EXPECT_EQ(RoomNumber(), 350);
}

// At 21:59 the hall stays open; at 22:00 it closes once and sends the hero
// to the upper town's entry point 10.
TEST_F(KzStage350, TheHallClosesAtTen) {
    EnterAt(3, 21.0 * 3600.0 + 59.0 * 60.0, {{26, true}});
    Frames(5);
    EXPECT_FALSE(SaidKey("352 27 8 41 1"));
    // The clock is moved in the running room, so the closing has to be noticed while the hero is
    // inside and not on entry.
    State().timeOfDay = 22.0 * 3600.0;
    ASSERT_TRUE(FramesUntil([&] { return SaidKey("352 27 8 41 1"); }, 200))
        << ::testing::PrintToString(Said());
    ASSERT_TRUE(FramesUntil([&] { return PendingRoomChange().has_value() || RoomNumber() != 350; }, 400));
    const Keys said = Said();
    // The time stays past 22:00 for the frames that follow, so a closing that did not remember
    // itself would say the line again and again.
    EXPECT_EQ(std::count(said.begin(), said.end(), "352 27 8 41 1"), 1);
    const std::vector<std::string> refused = Lines("refused ");
    // Three outcomes count as being sent out: the hero has arrived, the change is pending, or the
    // trace shows that it was refused.
    EXPECT_TRUE(RoomNumber() == 220 || !refused.empty() || PendingRoomChange() == (KzRoomTarget{220, 0, 10}));
}

// Region events 0-3 move the light between their row's two levels.
TEST_F(KzStage350, TheLightStepsBetweenTheTwoLevelsOfEachLine) {
    EnterAt(3, kNight, {{26, true}});
    struct Step {
        int32_t event;
        double after;
    };
    // The light carries over from step to step, so the order matters. From the upper level of its
    // line an event goes to the lower one, and otherwise to the upper: event 1 takes 0.4 to 0.6
    // and then to 0.5, and event 2 takes 0.5 to 0.7. Event 9 belongs to no line and leaves the
    // light alone.
    const Step steps[] = {{0, 0.5}, {0, 0.4}, {1, 0.6}, {1, 0.5}, {2, 0.7}, {3, 0.8}, {3, 0.7}, {9, 0.7}};
    for (const Step& s : steps) {
        Room()->OnObjectEvent(game->hero, s.event);
        EXPECT_DOUBLE_EQ(Light(), s.after) << "event " << s.event;
    }
}

// A saved game in the room keeps its event and spoken-to words and does not
// save again; a block from outside with an unknown event or light gives the
// entry's choice.
TEST_F(KzStage350, ARestoreKeepsTheSavedEventAndABadOneIsChosenAgain) {
    struct Case {
        int32_t event;
        double light;
        int32_t expectEvent;
        double expectLight;
    };
    // Day 3 at night would choose event 2, so a saved 4 that survives proves that the block was
    // kept. The bad cases break one value each: an event above or below the range, a light that is
    // not a number, and a light too large. NaN compares false with everything, so a test for "too
    // small or too large" alone would let it in.
    for (const Case c : {Case{4, 0.6, 4, 0.6}, Case{13, 0.6, 2, 0.4}, Case{-7, 0.6, 2, 0.4},
                         Case{4, std::numeric_limits<double>::quiet_NaN(), 2, 0.4}, Case{4, 5.0, 2, 0.4}}) {
        scenario.room = {350, 0, 0};
        scenario.day = 3;
        scenario.timeOfDay = kNight;
        scenario.flags = {{26, true}};
        // The full size of the block with all words zero, so a case is turned down for its values
        // and not for its length.
        std::vector<uint8_t> block(56, 0);
        std::memcpy(block.data() + kEvent, &c.event, 4);
        std::memcpy(block.data() + kLight, &c.light, 8);
        const int32_t one = 1;
        std::memcpy(block.data() + kChampion1Talked, &one, 4);
        scenario.state = block;
        Restore();
        ASSERT_EQ(RoomNumber(), 350);
        EXPECT_EQ(Word(kEvent), c.expectEvent) << c.event;
        EXPECT_DOUBLE_EQ(Light(), c.expectLight);
        // One bad value throws the whole block away: the spoken-to word is 1 only where the event
        // was kept, even though it was valid in each case.
        EXPECT_EQ(Word(kChampion1Talked), c.expectEvent == c.event ? 1 : 0);
    }
}

// Leaving by the board's room change and coming back: the module starts
// afresh and the spoken-to words are cleared.
TEST_F(KzStage350, ALeaveAndReturnStartsTheVisitAfresh) {
    EnterAt(3, kNight, {{26, true}});
    ActOn(Person(30));
    // Makes sure there is a word to clear, since otherwise the 0 after the return would prove
    // nothing.
    EXPECT_EQ(Word(kChampion1Talked), 1);
    KzRoomTarget away{355, 0, 0};
    game->ChangeRoom(&away, 0, 0);
    EXPECT_EQ(RoomNumber(), 355);
    // The reach is shared game state: 30 inside the hall, and back to 20 once the hero has left.
    EXPECT_DOUBLE_EQ(State().reachDistance, 20.0);
    KzRoomTarget back{350, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 350);
    EXPECT_EQ(Word(kChampion1Talked), 0);
    // Exactly one of each: people left over from the first visit would make it two.
    EXPECT_EQ(People(30).size(), 1u);
    EXPECT_EQ(People(kKeeperKind).size(), 1u);
}

// tvx5 headless in the room: a click on the board says its line. The line
// and the click's point come from the bench on the same data as tvx5 enters
// it (a new game's day and time).
TEST_F(KzStage350, Tvx5SaysTheBoardsLineOnAClick) {
    scenario.room = {350, 0, 0};
    Enter();
    // Lets the room settle before the board's place on the screen is worked out.
    Frames(60);
    KzPoint at{};
    ASSERT_TRUE(KzSpotPoint(*game, 13, at)) << "the board is not in sight";
    Act(13);
    Frames(2);
    std::string said;
    for (const std::string& key : Said()) {
        // The fourth number depends on the day, so just the start of the key is matched and the
        // rest is taken as it was said here.
        if (key.rfind("352 13 8 ", 0) == 0) {
            said = "say " + key;
        }
    }
    ASSERT_FALSE(said.empty());
    // The same room, noun and point are given to tvx5, which has to report the line that the bench
    // has just heard.
    KzRunSpotClick(KzSpotRun{350, 13, said}, at, TVX_SAMPLE_DATA_DIR);
}

} // namespace
