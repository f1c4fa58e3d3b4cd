// Room 340, the bank, on the room bench: the room event chosen on entry by
// day and by night with its actions and the banker's greeting, the vault
// flags of the night of a robbery, the room's events and the banker's
// filter, the lock, the vault game's three ends, both robberies and their
// payments, the bank's game-state words mended when a saved game brings
// them out of range, a save and load in the middle of the room, leaving and
// coming back, and tvx5 run in the room.
#include "tests/scenes/city/KzShopBench.h"

#include "game/rooms/money/KzBankPage.h"
#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/world/KzHeroStats.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int32_t kBankerModel = 57;
// Times of day are seconds since midnight: 30000 is 08:20, 50000 is 13:53:20, 80000 is 22:13:20
// and 7200 is 02:00. The late night thus lies before noon and belongs to the night that began on
// the day before.
constexpr double kMorning = 30000.0;
constexpr double kAfternoon = 50000.0;
constexpr double kNight = 80000.0;
constexpr double kLateNight = 7200.0;

// Mirrors the room's saved block, two 32-bit words in this order. Block() copies raw bytes into
// it, so a change of field order or size here breaks the match with the room.
struct iState {
    int32_t roomEvent;
    int32_t greeted;
};

// The tests fill in the scenario first and enter the room afterwards. What has to change once the
// hero is inside goes through State() or services instead.
class KzStage340 : public KzShopBench {
protected:
    // The base set-up runs first, and the room's own defaults go over it. Day 10 is built into
    // later expectations: the break-in days 9 and 10, the payment for the days since, and the line
    // picked by the day.
    void SetUp() override {
        KzShopBench::SetUp();
        scenario.room = {340, 0, 0};
        scenario.timeOfDay = kAfternoon;
        scenario.day = 10;
    }
    // A block of any other size leaves both words at -1, a value no test expects, so a wrong
    // layout fails the comparison instead of being read past its end.
    iState Block() const {
        const std::vector<uint8_t> bytes = RoomState();
        iState s{-1, -1};
        if (bytes.size() == sizeof s) {
            std::memcpy(&s, bytes.data(), sizeof s);
        }
        return s;
    }
    KzCharacter* Banker() const { return CharacterOfModel(kBankerModel); }
    // Entered with the break-in day today (so that the scenario's vault
    // flags stand), the hero's class, then what prepare sets.
    void EnterBank(int32_t classMask = 1, const std::function<void(GameStateBlock&)>& prepare = {}) {
        EnterWith([&](GameStateBlock& s) {
            // Before noon the current night began yesterday. On day 10 this stores 9 at 02:00 and
            // 10 at 22:13, and either value counts as tonight's break-in.
            s.word1244 = s.timeOfDay < kNoon ? s.day - 1 : s.day;
            // Set while the state is being prepared, because the choice of room event on entry
            // depends on the class.
            if (game->hero != nullptr) {
                static_cast<KzHeroStats*>(game->hero->GetStats())->classMask = classMask;
            }
            // Runs last so that a test can replace the break-in day stored above, as the tests of
            // the vault flags and of the second robbery do.
            if (prepare) {
                prepare(s);
            }
        });
    }
    // Appends to the scenario's flags and clears none. They take effect at the next entry; a flag
    // for the room already running is set through State().
    void SetFlags(std::initializer_list<int32_t> flags) {
        for (int32_t flag : flags) {
            scenario.flags.push_back({flag, true});
        }
    }
    // Finds the game by its type among the open pages, and gives null when none is open. The
    // pointer is good only until the page is removed and deleted.
    KzStagedGamePage* VaultGame() const {
        for (KzPage* page : Pages()) {
            if (auto* game = dynamic_cast<KzStagedGamePage*>(page)) {
                return game;
            }
        }
        return nullptr;
    }
    // The vault game closed with its flags as the page leaves them.
    void EndVaultGame(bool lost, bool left) {
        // The assertion leaves only this helper, not the test that called it, but it still marks
        // the test as failed.
        KzStagedGamePage* page = VaultGame();
        ASSERT_NE(page, nullptr);
        State().SetFlag(521, lost);
        State().SetFlag(522, left);
        // Flags and result are all written before the page goes, so they are in place whichever
        // step of the closing the room answers to. A loss takes precedence over leaving, and with
        // neither set the game is won.
        page->result = lost   ? KzStagedGamePage::kLost
                       : left ? KzStagedGamePage::kNone
                              : KzStagedGamePage::kWon;
        // Taking the page out of the list does not free it here, so the helper deletes it as a
        // second step.
        services->RemovePage(page);
        delete page;
    }
    // Writes the live stats, so the next talk offer sees the new value without another entry.
    void GiveLockSkill(int32_t value) { services->heroStats->value[13] = value; }
};

// The room event: the time, the flags, the network, the event chosen, the
// flags it sets and the greeting said (none at night).
struct iEventCase {
    const char* name;
    double time;
    std::vector<int32_t> flags;
    bool network;
    // A bit mask, not a number of a class: the table uses 1, 4 and 16.
    int32_t classMask;
    int32_t roomEvent;
    // These must be set after entry. Other flags the entry may set are not checked.
    std::vector<int32_t> sets;
    // Null stands for no greeting and also for no banker in the room.
    const char* greeting;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct. Failures then show the row's name instead of its bytes.
void PrintTo(const iEventCase& c, std::ostream* out) {
    *out << c.name;
}

// Flag 43 records the first visit: without it a plain afternoon gives event 1 and sets it, with it
// event 9. The network row wins over the first visit, since it gives event 10 although 43 is
// clear. Flag 27 gives the bonus event for mask 4 but not for mask 1. Flags 390 and 394 leave the
// event at 9 and change just the line said, each setting a flag of its own.
const iEventCase kEvents[] = {
    {"FirstVisit", kAfternoon, {}, false, 1, 1, {43}, "340 1 8 1 1"},
    {"PlainDay", kAfternoon, {43}, false, 1, 9, {}, "340 1 8 50 1"},
    {"Network", kAfternoon, {}, true, 16, 10, {}, "340 1 8 56 1"},
    {"NightBeforeAnyRobbery", kNight, {}, false, 1, 5, {}, nullptr},
    {"NightAfterTheFirst", kNight, {58}, false, 1, 4, {}, nullptr},
    {"NightAfterBoth", kNight, {58, 59}, false, 1, 9, {}, nullptr},
    {"DayAfterTheFirst", kAfternoon, {43, 58}, false, 1, 6, {46}, "340 1 8 10 1"},
    {"DayAfterTheSecond", kAfternoon, {43, 58, 59}, false, 1, 7, {47}, "340 1 8 27 1"},
    {"BonusForAThief", kAfternoon, {27}, false, 4, 3, {45, 44, 43}, "340 1 8 16 1"},
    {"NoBonusForAFighter", kAfternoon, {27, 43}, false, 1, 9, {}, "340 1 8 50 1"},
    {"TheClue", kAfternoon, {314, 43}, false, 4, 2, {44}, "340 1 8 10 1"},
    {"FundRemark", kAfternoon, {43, 390}, false, 1, 9, {52}, "340 1 8 40 1"},
    {"RiteOneRemark", kAfternoon, {43, 394}, false, 1, 9, {53}, "340 1 8 41 1"},
};

class KzStage340Events : public KzStage340, public ::testing::WithParamInterface<iEventCase> {};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// so a new row needs such a name.
std::string iEventName(const ::testing::TestParamInfo<iEventCase>& info) {
    return info.param.name;
}

} // namespace

TEST_P(KzStage340Events, TheRoomEventIsChosenOnEntryWithItsActionsAndGreeting) {
    const iEventCase& c = GetParam();
    scenario.timeOfDay = c.time;
    scenario.network = c.network;
    scenario.flags = {};
    for (int32_t flag : c.flags) {
        scenario.flags.push_back({flag, true});
    }
    EnterBank(c.classMask);
    ASSERT_EQ(RoomNumber(), 340);
    // Read before a frame has run: the event is settled during entry, while the greeting still
    // needs frames to play.
    EXPECT_EQ(Block().roomEvent, c.roomEvent);
    for (int32_t flag : c.sets) {
        EXPECT_TRUE(Flag(flag)) << flag;
    }
    EXPECT_EQ(Banker() != nullptr, c.greeting != nullptr) << "the banker is there by day only";
    EXPECT_DOUBLE_EQ(State().reachDistance, 30.0);
    if (c.greeting != nullptr) {
        // The hero is held while the greeting plays. The wait ends as soon as the busy count is
        // back at 0, and 400 frames is the limit.
        EXPECT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 400))
            << "the greeting releases the hero";
        EXPECT_TRUE(WasSaid(c.greeting)) << ::testing::PrintToString(Said());
        EXPECT_EQ(Block().greeted, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KzStage340Events, ::testing::ValuesIn(kEvents), iEventName);

TEST_F(KzStage340, TheBonusEventAddsToTheDepositWithoutWrapping) {
    // Flag 27 together with class mask 4 selects event 3, as in the table above.
    SetFlags({27});
    // The class test passed through a hero whose class has bit 2.
    EnterBank(4, [](GameStateBlock& s) { s.deposit = std::numeric_limits<int32_t>::max() - 100; });
    ASSERT_EQ(Block().roomEvent, 3);
    // The deposit starts 100 below the largest value, and the bonus is more than fits. The sum has
    // to stop at the limit; a wrapped sum would turn the hero's savings into a debt.
    EXPECT_EQ(State().deposit, std::numeric_limits<int32_t>::max());
}

TEST_F(KzStage340, TheVaultIsLockedAgainAfterTheNightOfARobbery) {
    // The flags of an open, robbed vault, the break-in day, the time: cleared?
    struct iCase {
        double time;
        int32_t breakInDay;
        bool held; // flag 314
        bool cleared;
    };
    // The stored day is compared with the day on which the current night began. On day 10 at 02:00
    // that is day 9, so 9 keeps the flags and 8 clears them; at 22:13 it is day 10, so 10 keeps
    // them and 9 clears them. Flag 314 keeps them however old the break-in is.
    const iCase cases[] = {
        {kLateNight, 9, false, false}, // the same night, after midnight
        {kLateNight, 8, false, true},  {kNight, 10, false, false},
        {kNight, 9, false, true},      {kNoon, 3, false, false}, // exactly noon clears nothing
        {kNight, 2, true, false},
    };
    for (const iCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.time << " " << c.breakInDay << " " << c.held);
        scenario.timeOfDay = c.time;
        scenario.flags = {{61, true}, {49, true}, {60, true}, {58, true}, {43, true}, {314, c.held}};
        // Replaces the break-in day that EnterBank would otherwise set to tonight, which would
        // keep the flags in each case.
        EnterBank(1, [&](GameStateBlock& s) { s.word1244 = c.breakInDay; });
        // Flags 61, 49 and 60 stand or fall together. Flag 58, the record of the first robbery, is
        // set too but is not part of the clearing tested here.
        EXPECT_EQ(Flag(61), !c.cleared);
        EXPECT_EQ(Flag(49), !c.cleared);
        EXPECT_EQ(Flag(60), !c.cleared);
    }
}

// The room's events: the type, the noun, the flags, the answer and the line.
struct iHandleCase {
    int32_t type;
    int16_t noun;
    std::vector<int32_t> flags;
    // 0 means the room has dealt with the event, 1 that it leaves it to the engine.
    int32_t result;
    // Null means that no line is checked, not that silence is required.
    const char* said;
};

TEST_F(KzStage340, HandleEventAnswersByTheTable) {
    // The noun 14 rows walk through the vault's states: without flag 49 it is shut, and with 49
    // the line depends on whether 314, 60 or neither is set. Noun 23 is answered with 0 in its
    // rows whether the door is open or not. The rows ending in 1 are events the room passes on.
    const iHandleCase cases[] = {
        {kKzEventLook, 2, {43}, 0, "345 2 1 0 5"}, // day 10: (10 mod 6) + 1
        {kKzEventAct, 2, {43}, 0, "345 2 1 0 5"},
        {kKzEventLook, 14, {43}, 0, "345 23 1 0 1"},
        {kKzEventLook, 14, {43, 49, 314}, 0, "345 5 1 28 1"},
        {kKzEventLook, 14, {43, 49, 60}, 0, "345 14 1 14 1"},
        {kKzEventLook, 14, {43, 49}, 0, "345 14 1 17 1"},
        {kKzEventLook, 23, {43, 49}, 0, nullptr},
        {KzQueryOf(kKzEventAct), 23, {43, 49}, 0, nullptr},
        {kKzEventAct, 23, {43}, 0, nullptr},
        {kKzEventAct, 20, {43}, 1, nullptr},
        {kKzEventUseItem, 14, {43}, 1, nullptr},
        {kKzEventLook, 3, {43}, 1, nullptr},
    };
    for (const iHandleCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " noun " << c.noun);
        // The scenario outlives each turn of the loop, so the flags of the case before have to be
        // dropped.
        scenario.flags = {};
        for (int32_t flag : c.flags) {
            scenario.flags.push_back({flag, true});
        }
        EnterBank();
        // Gives the greeting on entry time to play before the event is sent.
        Frames(60);
        // Looks pass 1 and all other types pass 4. Noun 2 still says the same line for both, with
        // 1 as its third number.
        EXPECT_EQ(Handle(c.type, c.noun, c.type == kKzEventLook ? 1 : 4), c.result);
        Frames(1);
        if (c.said != nullptr) {
            EXPECT_TRUE(WasSaid(c.said)) << ::testing::PrintToString(Said());
        }
        if (c.noun == 2) {
            // The chosen line's number is also kept in the state: 10 mod 6 is 4, plus 1 gives 5,
            // the same 5 that ends the line's key.
            EXPECT_EQ(State().half1240, 5);
        }
        // Acting on noun 23 while it is shut opens a talk, which must not stay open into the next
        // case.
        CloseTalk();
    }
}

TEST_F(KzStage340, TheWayOutSendsTheHeroToItsEntryPoint) {
    SetFlags({43});
    Enter();
    // The query alone is answered with 0 and starts the walk; no act follows it.
    EXPECT_EQ(Handle(KzQueryOf(kKzEventAct), 24, 4), 0);
    EXPECT_TRUE(FramesUntil(
        [this] {
            KzVector at;
            double heading = 0.0;
            int32_t region = 0;
            services->GetEntryPoint(13, &at, &heading, &region);
            // Arrival is judged within a distance of 1, as a walk need not end on the exact point.
            return services->Distance(at, game->hero->position) < 1.0;
        },
        400));
}

TEST_F(KzStage340, TheBankerTalksTakesCoinsAndRepliesToTheFund) {
    SetFlags({43});
    scenario.money = 2000;
    Enter();
    Frames(60);
    KzCharacter* banker = Banker();
    ASSERT_NE(banker, nullptr);
    KzRoomEvent event;
    // The filter answers 1, leaving the look to the engine, yet it has already filled in the entry
    // point. The two results are independent and both count.
    EXPECT_EQ(Notify(banker, kKzEventLook, 1, &event), 1);
    EXPECT_EQ(event.entryPoint, 5) << "every event sends the hero before him";
    EXPECT_EQ(Notify(banker, kKzEventAct), 0);
    ASSERT_NE(Talk(), nullptr);
    // Both values are set to 0 and later both to 10, so the test shows that the offer depends on
    // them but not which of the two decides.
    services->heroStats->value[12] = services->heroStats->value[13] = 0;
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 4, 66, 1), 0);
    services->heroStats->value[12] = services->heroStats->value[13] = 10;
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 4, 66, 1), 1);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 4, 66, 1), 1);
    // The choice sets flag 530, and that flag withdraws the offer when the talk is asked again.
    EXPECT_TRUE(Flag(530));
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 4, 66, 1), 0) << "once";
    // Answered with 0 because the room opens a talk of its own for this reply.
    EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 4, 65, 1), 0);
    ASSERT_NE(Talk(), nullptr) << "the reply's talk";
    CloseTalk();

    // Coins on the banker open the amount page; closing it after paying into
    // the fund brings the reply of room event 8 once.
    Hold(101191);
    EXPECT_EQ(Notify(banker, kKzEventUseItem, 30), 0);
    // The coins are put away before the frame runs, so the page does not depend on the item still
    // being in hand.
    Hold(0);
    Frames(1);
    ASSERT_NE(KzBankPage::open, nullptr);
    // Stands in for a payment into the fund: the room looks at the flag when the page closes, and
    // no coins need to move.
    State().SetFlag(390, true);
    KzBankPage::open->RunCommand(KzBankPage::kClose);
    EXPECT_EQ(Block().roomEvent, 8);
    // Flag 48 is set along with the event and marks the reply as given.
    EXPECT_TRUE(Flag(48));
    EXPECT_NE(Talk(), nullptr);
    Hold(101110);
    EXPECT_EQ(Notify(banker, kKzEventUseItem, 30), 1) << "another item goes to the engine";
}

TEST_F(KzStage340, TheLockIsPickedByNightAndTheVaultGameOpensTheVault) {
    scenario.timeOfDay = kNight;
    scenario.items = {{101160, 1}};
    Enter();
    ASSERT_EQ(Banker(), nullptr);
    Frames(5);
    // The vault-door talk offers the lock only to a hero with the skill.
    GiveLockSkill(0);
    EXPECT_EQ(Handle(kKzEventAct, 23, 4), 0);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 23, 4, 15, 1), 0);
    GiveLockSkill(1000);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 23, 4, 15, 1), 1);
    bool open = false;
    // A try can leave the lock shut and still be answered with 0, so only flag 49 tells success.
    // The loop stops at the first success, and the limit of 50 keeps a lock that never opens from
    // hanging the test.
    for (int tries = 0; tries < 50 && !open; ++tries) {
        EXPECT_EQ(TalkReply(kKzTalkChosen, 23, 4, 15, 1), 0);
        open = Flag(49);
    }
    ASSERT_TRUE(open);
    EXPECT_EQ(Talk(), nullptr) << "the talk ends with the lock";
    Frames(1);
    EXPECT_TRUE(WasSaid("345 22 8 15 1"));
    // Noun 23 now swallows everything.
    EXPECT_EQ(Handle(kKzEventUseItem, 23, 30), 0);
    EXPECT_EQ(Handle(KzQueryOf(kKzEventAct), 23, 4), 0);

    // With flag 49 set and 61 still clear, an act on the vault opens the game instead of paying
    // out.
    EXPECT_EQ(Handle(kKzEventAct, 14, 4), 0);
    ASSERT_NE(VaultGame(), nullptr);
    EXPECT_EQ(State().stagedGameLevel, 1);
    EndVaultGame(false, false);
    EXPECT_TRUE(Flag(61)) << "won";
    const std::vector<int32_t> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 60408), sounds.end());
}

TEST_F(KzStage340, TheVaultGamesTrapHurtsTheHeroAndGivingUpChangesNothing) {
    for (const bool lost : {true, false}) {
        SCOPED_TRACE(lost);
        scenario.timeOfDay = kNight;
        // Starting with flag 49 skips the lock, so just the game's end is under test.
        scenario.flags = {{49, true}};
        EnterBank();
        Frames(5);
        // Taken after entry and right before the game, so that a difference can come only from the
        // game's end.
        const int32_t health = services->heroStats->value[KzStats::kHealth];
        EXPECT_EQ(Handle(kKzEventAct, 14, 4), 0);
        // Exactly one of the two ends is passed: a loss in the first turn, giving up in the
        // second.
        EndVaultGame(lost, !lost);
        EXPECT_FALSE(Flag(61));
        if (lost) {
            EXPECT_LT(services->heroStats->value[KzStats::kHealth], health) << "the trap's blow";
        } else {
            EXPECT_EQ(services->heroStats->value[KzStats::kHealth], health);
        }
    }
}

TEST_F(KzStage340, AVaultGameClosedBeforeItsEndIsNoWin) {
    scenario.timeOfDay = kNight;
    scenario.flags = {{49, true}};
    EnterBank();
    EXPECT_EQ(Handle(kKzEventAct, 14, 4), 0);
    KzStagedGamePage* page = VaultGame();
    ASSERT_NE(page, nullptr);
    // No result and no flags are written here, unlike in EndVaultGame. A page that vanishes
    // without a result must not count as won.
    services->RemovePage(page);
    delete page;
    EXPECT_FALSE(Flag(61));
    // Nor when the room goes with the game open.
    EXPECT_EQ(Handle(kKzEventAct, 14, 4), 0);
    ASSERT_NE(VaultGame(), nullptr);
    // The page is still open when the room is left, so the room's own teardown meets an unfinished
    // game.
    ChangeTo(250, 0, 0);
    EXPECT_FALSE(Flag(61));
}

TEST_F(KzStage340, TheFirstRobberyPaysFiveThousandAndTheDepositAndRecordsTheNight) {
    // Flag 58 is clear in the scenario, which makes this the first robbery. Noon itself belongs to
    // the new day, so it records day 10 like the night, while 02:00 records day 9.
    for (const double time : {kNight, kLateNight, kNoon}) {
        SCOPED_TRACE(time);
        scenario.timeOfDay = time;
        scenario.flags = {{49, true}, {61, true}, {43, true}};
        scenario.money = 10;
        EnterBank(1, [](GameStateBlock& s) { s.deposit = 700; });
        Frames(1);
        EXPECT_EQ(Handle(kKzEventAct, 14, 4), 0);
        EXPECT_EQ(Money(), 10 + 5000 + 700);
        EXPECT_EQ(State().deposit, 0);
        EXPECT_TRUE(Flag(58));
        EXPECT_TRUE(Flag(60));
        EXPECT_EQ(State().word1244, time < kNoon ? 9 : 10) << "before noon: the night began yesterday";
        Frames(1);
        EXPECT_TRUE(WasSaid("345 22 8 27 1"));
        // Once: the vault is empty now.
        EXPECT_EQ(Handle(kKzEventAct, 14, 4), 0);
        // The first act set flag 60, and the second one finds it and pays nothing, so the hero
        // stays at 5710.
        EXPECT_EQ(Money(), 10 + 5000 + 700);
    }
}

TEST_F(KzStage340, TheSecondRobberyPaysTheDepositAndAHundredADaySinceTheBreakIn) {
    scenario.timeOfDay = kNight;
    scenario.flags = {{49, true}, {61, true}, {43, true}, {58, true}};
    scenario.money = 0;
    scenario.timeOfDay = kLateNight;
    // The vault still open in the night after the first robbery, whose
    // break-in day was day 9; the stored day is lowered by one before noon.
    EnterBank(1, [](GameStateBlock& s) {
        s.deposit = 300;
        s.word1244 = 9;
    });
    // The entry must not have locked the vault again: at 02:00 on day 10 the night began on day 9,
    // which equals the stored day.
    ASSERT_TRUE(Flag(61));
    EXPECT_EQ(Handle(kKzEventAct, 14, 4), 0);
    // The stored 9 counts as 8 before noon, so two days have passed: 2 times 100 plus the deposit
    // of 300 makes 500. The 5000 of the first robbery is not paid again.
    EXPECT_EQ(Money(), 300 + (10 - 8) * 100);
    EXPECT_TRUE(Flag(59));
    EXPECT_EQ(State().word1244, 9) << "the night of this robbery";
    EXPECT_EQ(State().deposit, 0);
}

TEST_F(KzStage340, TheBanksWordsFromASavedGameAreMendedSoNoPaymentBecomesACharge) {
    // A deposit below 0 and a break-in day after today: the robbery would
    // take coins from the hero.
    scenario.timeOfDay = kNight;
    scenario.flags = {{49, true}, {61, true}, {43, true}, {58, true}};
    scenario.money = 50;
    // The bad values go in before the room is entered, as a loaded game would bring them.
    // Unmended, the payment would come to -100000 + (10 - 1000000) * 100, or -100099000 coins.
    EnterBank(1, [](GameStateBlock& s) {
        s.deposit = -100000;
        s.word1244 = 1000000;
        s.stagedGameLevel = -7;
        s.half1240 = 99;
    });
    EXPECT_EQ(State().deposit, 0);
    // A day in the future is brought down to today, not to 0, which would have turned into pay for
    // ten days.
    EXPECT_EQ(State().word1244, 10);
    EXPECT_EQ(State().stagedGameLevel, 1);
    ASSERT_TRUE(Flag(61)) << "today's break-in day keeps the vault open";
    EXPECT_EQ(State().half1240, 1);
    EXPECT_EQ(Handle(kKzEventAct, 14, 4), 0);
    // The mended words give 0 + (10 - 10) * 100 = 0.
    EXPECT_EQ(Money(), 50) << "nothing taken, nothing paid: the night's robbery is today's";
}

TEST_F(KzStage340, TheGuardCatchesTheHeroTheDayAfterTheSecondRobberyIfTheVaultWasFull) {
    // Flag 47 makes the difference: with 58 and 59 but without 47 the daytime entry gives event 7,
    // as in the table of events.
    SetFlags({43, 58, 59, 47});
    Enter();
    EXPECT_EQ(Block().roomEvent, 0);
    EXPECT_GT(game->hero->busy, 0) << "the guard's scene holds the hero";
    const KzCharacter* guard = CharacterOfModel(69);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->name, "City Guard") << "the town's one guard, as the docks name him";
    // The scene runs on its own with no input from the test and ends by opening a page.
    EXPECT_TRUE(FramesUntil([this] { return !Lines("page open").empty(); }, 600));
}

TEST_F(KzStage340, ASavedVisitKeepsItsEventAndGreetingAndABadBlockIsMended) {
    SetFlags({43});
    Enter();
    Frames(60);
    ASSERT_EQ(Block().roomEvent, 9);
    ASSERT_EQ(Block().greeted, 1);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 340);
    EXPECT_EQ(Block().roomEvent, 9);
    EXPECT_EQ(Block().greeted, 1);
    Frames(60);
    const Keys said = Said();
    // The greeting from before the save is the one counted, so a greeting repeated after the load
    // would make it 2.
    EXPECT_EQ(std::count(said.begin(), said.end(), "340 1 8 50 1"), 1) << "no second greeting";

    // Neither word is in range but the size is right, so the values themselves have to be checked.
    // The event is chosen again as 9 and the second word becomes 1.
    const int32_t bad[2] = {4000, -3};
    scenario.state = std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(bad),
                                          reinterpret_cast<const uint8_t*>(bad) + 8);
    Restore();
    ASSERT_EQ(RoomNumber(), 340);
    EXPECT_EQ(Block().roomEvent, 9);
    EXPECT_EQ(Block().greeted, 1);
    ASSERT_NE(Banker(), nullptr);
    Notify(Banker(), kKzEventAct);
    ASSERT_NE(Talk(), nullptr);
    // The reply depends on the room event, so it would go wrong if 4000 were still in the block.
    EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 4, 65, 1), 0) << "the reply by a mended event";
    EXPECT_NE(Talk(), nullptr);
}

TEST_F(KzStage340, LeavingPutsTheReachBackAndComingBackGreetsAgain) {
    SetFlags({43});
    Enter();
    Frames(60);
    ChangeTo(250, 0, 0);
    // The room raises the reach to 30 while the hero is inside, and the value is shared game
    // state, so leaving must restore 20.
    EXPECT_DOUBLE_EQ(State().reachDistance, 20.0);
    ChangeTo(340, 0, 0);
    // Already 1 with no frame run since the return: the word is set when the greeting starts, not
    // when it ends.
    EXPECT_EQ(Block().greeted, 1);
    Frames(60);
    const Keys said = Said();
    EXPECT_EQ(std::count(said.begin(), said.end(), "340 1 8 50 1"), 2) << "once a visit";
}

TEST_F(KzStage340, Tvx5SaysTheWindowsLineOnAClick) {
    // Flag 43 keeps the first visit's event out of an afternoon entry.
    SetFlags({43});
    RunClick(340, 3, "345 3 4 0 1", 250);
}
