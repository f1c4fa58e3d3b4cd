// The oracle room (480) on the room bench: the music by the visit, the
// Sibyl's two figures, the payment and her prophecy by class and by rite
// stepped on the manual clock, another item offered, the lotus, the
// destiny, the basin, the conversation, the light zones, the fatal
// actions, HandleEvent as a table, saved blocks, a save and load mid-room,
// a leave-and-return, and tvx5 clicking the basin.
#include "tests/scenes/temple/KzTempleBench.h"

#include "game/world/KzHeroStats.h"
#include "scenes/temple/stage480/KzStage480Room.h"

#include <climits>

namespace {

// Two characters of this kind stand in the room, the living figure and the stone one, so the tests
// check their number and pick no single one.
constexpr int32_t kSibylKind = 64;
constexpr int32_t kLotus = 101163;
constexpr int32_t kDestiny = 101196;
constexpr int32_t kAmulet = 101185;
constexpr int32_t fGotAmulet = 193;
constexpr int32_t fGotDestiny = 195;
constexpr int32_t fGotLotus = 197;
constexpr int32_t fKnowsHades = 261;
constexpr int32_t fRiteFiveBegun = 382;
constexpr int32_t fRiteTwoBegun = 411;
constexpr int32_t pfDelos = 608;
constexpr int32_t pfDestiny = 609;
constexpr int32_t pfLotus = 645;

// Handlers are asked in two forms, the event itself and its query. They can differ for the same
// noun: before the first crossing a query act on noun 10 gives 1, while the plain act gives 0 and
// opens the conversation.
constexpr int32_t kQueryAct = KzQueryOf(kKzEventAct);
constexpr int32_t kQueryItem = KzQueryOf(kKzEventUseItem);
constexpr int32_t kQuerySpell = KzQueryOf(kKzEventCastSpell);

// Enters the room from 900 with five coins. Tests that need another scenario change it between
// SetUp and the entry; class and skill values are written afterwards, on the running game's
// services.
class KzStage480 : public KzTempleBench {
protected:
    void SetUp() override {
        KzTempleBench::SetUp();
        scenario.room = {480, 0, 0};
        scenario.previousRoom = 900;
        // The two payments of the lotus and destiny test need at least two coins; the first
        // payment must leave 4.
        scenario.money = 5;
    }

    // The cast is unchecked, so it holds only while 480 is the current room. Call it afresh after
    // a load or a return, because the room object may be a new one.
    KzStage480Room* Oracle() const { return static_cast<KzStage480Room*>(Room()); }
    // Returns a copy, a snapshot of that moment. Read it again after each step that may change the
    // block.
    KzStage480State Block() const { return BlockAs<KzStage480State>(); }

    // An ASSERT that fails in here ends this helper but not the calling test, which then runs on.
    // The hero is not waited for, so a test that needs him idle must wait by itself.
    void EnterRoom() {
        Enter();
        ASSERT_EQ(RoomNumber(), 480);
        Frames(1);
    }

    // Hands the room a crossing code as if the hero had stepped over a line. He does not walk, so
    // his position says nothing about the side he is taken to be on.
    void Cross(int32_t code) { Room()->OnObjectEvent(game->hero, code); }

    // The coin on the Sibyl's noun; the payment then runs to its end.
    void PayAndWait() {
        // The script must be seen running before the wait for its end; otherwise a payment that
        // started nothing would satisfy the wait at once.
        ASSERT_EQ(Handle(kQueryItem, 10, 47), 0);
        ASSERT_NE(Oracle()->oracleScript, nullptr);
        ASSERT_TRUE(PassUntil([this] { return Oracle()->oracleScript == nullptr; }, 100000, 250));
    }
};

} // namespace

// Shows that odd saved words are brought back to 0 or 1: a consulted of -7 is read as 1 and picks
// 70171, the same piece as a plain 1.
TEST_F(KzStage480, TheMusicAndTheFiguresFollowTheVisitAndASavedBlockIsReadAsYesOrNo) {
    const struct {
        const char* what;
        bool restore;
        KzStage480State saved;
        int32_t piece;
        int32_t consulted;
    } cases[] = {
        {"a fresh entry", false, {}, 70173, 0},
        {"restored before a payment", true, {0, 0, 0, 0}, 70170, 0},
        {"restored after a payment", true, {0, 0, 1, 0}, 70171, 1},
        {"a saved block of odd words", true, {INT_MIN, 0, -7, 12345}, 70171, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has already run SetUp once for this test, so each case takes that bench down first
        // and builds its own. The calls stay paired, as gtest runs the last TearDown.
        TearDown();
        SetUp();
        if (c.restore) {
            // The block has to be in place before Restore, which brings the room up from it.
            SetSaved(c.saved);
            Restore();
        } else {
            Enter();
        }
        ASSERT_EQ(RoomNumber(), 480);
        Frames(1);
        EXPECT_EQ(Oracle()->musicId, c.piece);
        const KzStage480State block = Block();
        EXPECT_EQ(block.introPending, 0);
        EXPECT_EQ(block.consulted, c.consulted);
        EXPECT_EQ(block.reserved, 0);
        EXPECT_EQ(CharactersOfKind(kSibylKind).size(), 2U) << "the living and the stone figure";
        if (!c.restore) {
            EXPECT_TRUE(Flag(pfDelos)) << "scored on a fresh entry";
        }
        EXPECT_NE(ItemObject(kLotus), nullptr);
        // Holds even for the block of four zeros, so the glow does not simply repeat the saved
        // word; here it goes with the lotus still lying in the room.
        EXPECT_EQ(block.lotusGlow, 1);
        EXPECT_NEAR(Oracle()->heroTint, 0.7, 1e-9) << "the door lies in the dark zone";
        // The count follows what lies in the room: 2 at entry, 3 once a payment has made a place
        // for the destiny, and 2 again when the destiny is taken.
        EXPECT_EQ(Oracle()->spellTargetCount, 2);
        EXPECT_TRUE(Played(60464));
        EXPECT_TRUE(Played(60439));
        EXPECT_TRUE(Played(c.piece));
    }
}

TEST_F(KzStage480, TheMusicChainRunsOnAndItsLongRowsGrowThePause) {
    EnterRoom();
    // 70173 (3 s) -> 70170 after 5 s -> 70169 after 4 s -> 70168 after 5 s
    // -> 70170 after 3 s plus the grown pause of 3 s.
    const struct {
        int32_t piece;
        int32_t pause;
    } chain[] = {{70170, 0}, {70169, 0}, {70168, 0}, {70170, 3000}, {70169, 3000}};
    // The rows must stay in this order. 70170 and 70169 come twice, and the second round is told
    // from the first only because 70168 was reached in between; the pause of 3000 then confirms
    // it.
    for (const auto& step : chain) {
        SCOPED_TRACE(step.piece);
        ASSERT_TRUE(PassUntil([&] { return Oracle()->musicId == step.piece; }, 30000));
        EXPECT_EQ(Oracle()->musicPause, step.pause);
    }
}

TEST_F(KzStage480, APaymentWakesTheSibylForAProphecyByClassAndBringsTheDestiny) {
    EnterRoom();
    // Set before the coin is given, because the prophecy's line is chosen by the class: a fighter
    // hears 8 5, a paladin 8 6.
    services->heroStats->classMask = kKzClassFighter;
    services->heroStats->value[12] = 0;
    ASSERT_EQ(Handle(kQueryItem, 10, 47), 0);
    EXPECT_EQ(Money(), 4);
    EXPECT_EQ(Block().consulted, 1);
    EXPECT_GT(game->hero->busy, 0);
    EXPECT_EQ(Oracle()->spellTargetCount, 3) << "the destiny's place";
    // The waits below follow the scene's own order, and each one moves the manual clock on. A
    // result below 0 means the line did not come in time.
    const int32_t coin = MsUntilLine("say 485 10 47 0 1", 300, 100);
    EXPECT_GE(coin, 0);
    EXPECT_GE(MsUntilLine("code 110", 40, 100), 0) << "the stone glows";
    EXPECT_GE(MsUntilLine("sound 60644", 10, 100), 0);
    const int32_t prophecy = MsUntilLine("say 480 1 8 5 1", 200, 100);
    EXPECT_GE(prophecy, 3000) << "after she has come to life";
    // The gestures run as a second script beside the payment's. It must be under way when the
    // prophecy is spoken and gone by the time the payment's script ends.
    EXPECT_NE(Oracle()->gestureScript, nullptr);
    EXPECT_GE(MsUntilLine("sound 70172", 200, 100), 0);
    EXPECT_GE(MsUntilLine("say 480 1 8 1 1", 200, 100), 0);
    EXPECT_GE(MsUntilLine("sound 60645", 200, 100), 0);
    ASSERT_TRUE(PassUntil([this] { return Oracle()->oracleScript == nullptr; }, 60000));
    EXPECT_EQ(Oracle()->gestureScript, nullptr);
    EXPECT_NE(ItemObject(kDestiny), nullptr) << "the destiny lies at her feet";
    EXPECT_EQ(game->hero->busy, 0);
    // The chain goes on with 70171 after the prophecy's piece.
    EXPECT_TRUE(PassUntil([this] { return Oracle()->musicId == 70171; }, 60000));
}

// The first three rows vary the class in single player. The network rows all use a fighter, so
// their different lines (7, 10 and 12) can come only from the rite flags.
TEST_F(KzStage480, TheProphecyFollowsTheClassOrTheRiteInProgress) {
    const struct {
        const char* what;
        bool network;
        int32_t classMask;
        int32_t skill12;
        std::vector<std::pair<int32_t, bool>> flags;
        const char* line;
    } cases[] = {
        {"a paladin", false, kKzClassPaladin, 1, {}, "say 480 1 8 6 1"},
        {"a magic user", false, kKzClassMagicUser, 1, {}, "say 480 1 8 3 1"},
        {"a thief of skill", false, kKzClassThief, 1, {}, "say 480 1 8 4 1"},
        {"the second rite", true, kKzClassFighter, 1, {{fRiteTwoBegun, true}}, "say 480 1 8 7 1"},
        {"the fifth rite", true, kKzClassFighter, 1, {{fRiteFiveBegun, true}}, "say 480 1 8 10 1"},
        {"no rite open", true, kKzClassFighter, 1, {}, "say 480 1 8 12 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.network = c.network;
        scenario.flags = c.flags;
        EnterRoom();
        services->heroStats->classMask = c.classMask;
        services->heroStats->value[12] = c.skill12;
        services->heroStats->value[13] = 1;
        PayAndWait();
        // The trace is not cleared after the entry, so the whole payment is searched, whenever the
        // line was spoken.
        EXPECT_TRUE(HasLine(c.line));
        EXPECT_EQ(Played(70172), !c.network) << "no music in a network game";
        EXPECT_EQ(HasLine("say 480 1 8 1 1"), !c.network);
    }
}

TEST_F(KzStage480, WithoutACoinNothingHappensAndAnotherItemIsRefusedByWords) {
    EnterRoom();
    // Pays away all the coins. The same event that starts a payment with money in hand must now
    // give 1, start no script and leave consulted at 0.
    ASSERT_EQ(services->PayMoney(Money(), 0, 0), 1);
    ASSERT_EQ(Money(), 0);
    EXPECT_EQ(Handle(kQueryItem, 10, 47), 1);
    EXPECT_EQ(Oracle()->oracleScript, nullptr);
    EXPECT_EQ(Block().consulted, 0);
    trace.Take();
    EXPECT_EQ(Handle(kQueryItem, 13, 101), 0);
    EXPECT_NE(Oracle()->oracleScript, nullptr) << "blocks the music while it runs";
    // Also answered with 0, though nothing new is begun: a result of 0 means the event was dealt
    // with, not that an offering started.
    EXPECT_EQ(Handle(kQueryItem, 19, 47), 0) << "one offering at a time";
    EXPECT_TRUE(PassUntil([this] { return Oracle()->oracleScript == nullptr; }, 60000));
    EXPECT_TRUE(HasLine("say 485 13 1 0 1"));
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(game->hero->busy, 0);
}

TEST_F(KzStage480, TheLotusAndTheDestinyAreTakenOnceAndGoIntoThePack) {
    EnterRoom();
    KzItemObject* lotus = ItemObject(kLotus);
    ASSERT_NE(lotus, nullptr);
    EXPECT_EQ(HandleOn(kKzEventLook, 0, 1, lotus), 0);
    EXPECT_TRUE(FramesUntil([this] { return HasLine("say 485 16 1 0 1"); }, 10));
    EXPECT_EQ(HandleOn(kQueryAct, 0, 4, lotus), 0);
    // Waits for the flag as well as for the idle hero, so that a moment with busy at 0 before the
    // lotus is taken does not end the wait.
    ASSERT_TRUE(PassUntil([this] { return game->hero->busy == 0 && Flag(fGotLotus); }, 60000));
    EXPECT_EQ(ItemObject(kLotus), nullptr);
    EXPECT_EQ(Count(kLotus), 1);
    EXPECT_TRUE(Flag(pfLotus));
    EXPECT_EQ(Block().lotusGlow, 0);
    EXPECT_TRUE(HasLine("say 485 16 4 0 1"));

    PayAndWait();
    KzItemObject* destiny = ItemObject(kDestiny);
    ASSERT_NE(destiny, nullptr);
    EXPECT_EQ(HandleOn(kQueryAct, 0, 4, destiny), 0);
    // Drops back from 3 as soon as the event is answered, before the hero has finished taking the
    // destiny.
    EXPECT_EQ(Oracle()->spellTargetCount, 2);
    ASSERT_TRUE(PassUntil([this] { return game->hero->busy == 0 && Flag(fGotDestiny); }, 60000));
    EXPECT_EQ(ItemObject(kDestiny), nullptr);
    EXPECT_EQ(Count(kDestiny), 1);
    EXPECT_TRUE(Flag(pfDestiny));
    // A second payment brings no second destiny.
    trace.Take();
    // The coin is accepted as before, so 5 - 1 - 1 leaves 3 coins; what differs now is that
    // fGotDestiny is set. The trace was emptied first, so sounds of the first payment cannot count
    // here.
    PayAndWait();
    EXPECT_EQ(ItemObject(kDestiny), nullptr);
    EXPECT_FALSE(Played(60646));
}

TEST_F(KzStage480, TheBasinGivesTheAmuletOnlyDuringTheFifthRiteOfANetworkGame) {
    const struct {
        const char* what;
        bool network;
        bool riteFive;
        bool amulet;
    } cases[] = {
        {"single player", false, true, false},
        {"network, no rite", true, false, false},
        {"network, rite five", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.network = c.network;
        scenario.flags = {{fRiteFiveBegun, c.riteFive}};
        EnterRoom();
        trace.Take();
        EXPECT_EQ(Handle(kQueryAct, 12, 4), 0);
        ASSERT_TRUE(PassUntil([this] { return game->hero->busy == 0; }, 60000));
        // One more second after the hero is free, so that a late line still enters the exact count
        // below.
        Pass(1000);
        EXPECT_EQ(Flag(fGotAmulet), c.amulet);
        EXPECT_EQ(Count(kAmulet) > 0, c.amulet);
        const Keys said = Said();
        // The basin's line is expected twice when there is no amulet and once when there is. The
        // count is exact, which is why the trace was emptied after the entry.
        EXPECT_EQ(std::count(said.begin(), said.end(), "485 12 4 0 1"), c.amulet ? 1 : 2);
    }
}

TEST_F(KzStage480, TheSibylsConversationAnswersByTheReply) {
    const struct {
        const char* what;
        int32_t condition;
        bool network;
        std::vector<std::string> lines;
        int32_t result;
    } cases[] = {
        {"what the gods want", 1, false, {"say 485 10 8 1 1", "say 485 10 8 5 1"}, 0},
        {"the rite, alone", 7, false, {"say 485 10 8 7 1"}, 0},
        {"the rite, in a network game", 7, true, {"say 485 10 8 7 1", "say 485 10 8 8 1"}, 0},
        {"another reply", 3, false, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.network = c.network;
        EnterRoom();
        EXPECT_EQ(Handle(kKzEventAct, 10, 4), 0);
        ASSERT_NE(Talk(), nullptr);
        // For the reply 3 the list of lines is empty and the loop below checks nothing, so the
        // result of 1 is that row's whole proof.
        EXPECT_EQ(TalkReply(kKzTalkChosen, 10, 4, c.condition, 1), c.result);
        Frames(1);
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(HasLine(line)) << line;
        }
    }
}

// A result of 1 does not mean that nothing happened: the sense spell gives 1 and still says its
// line, and the writing gives 1 and still sets fKnowsHades.
TEST_F(KzStage480, HandleEventAnswersByTheKindTheNounAndTheVerb) {
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        const char* line; // traced within a second, or null
    } cases[] = {
        {"the Sibyl from the near side", kQueryAct, 10, 4, 1, nullptr},
        {"the Sibyl", kKzEventAct, 10, 4, 0, "page open 8 KzConversationPage"},
        {"the frieze", kKzEventAct, 4, 4, 0, nullptr},
        {"the mosaic", kKzEventAct, 6, 4, 0, nullptr},
        {"the writing", kKzEventAct, 14, 4, 1, nullptr},
        {"a column", kKzEventAct, 1, 4, 1, nullptr},
        {"the sense spell", kQuerySpell, 3, 30, 1, "say 485 0 30 0 1"},
        {"another spell", kQuerySpell, 3, 31, 1, nullptr},
        {"an item on a column", kQueryItem, 1, 47, 1, nullptr},
        {"a look", kKzEventLook, 12, 1, 1, nullptr},
        {"the take spell on nothing", kKzEventCastSpell, 0, 144, 1, nullptr},
    };
    EnterRoom();
    // All rows share one entry, so what an earlier row started, such as the conversation page, may
    // still be there for the later ones. Only the trace is cleared between them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        trace.Take();
        EXPECT_EQ(Handle(c.type, c.noun, c.verb), c.result);
        if (c.line != nullptr) {
            EXPECT_GE(MsUntilLine(c.line, 50), 0);
        }
    }
    EXPECT_TRUE(Flag(fKnowsHades)) << "the writing tells of the way to Hades";
}

TEST_F(KzStage480, TheCrossingsChooseTheWalkAndTheZonesShadeTheHero) {
    EnterRoom();
    // The near side: the Sibyl's noun is left to the walk.
    EXPECT_EQ(Handle(kQueryAct, 10, 4), 1);
    // Past the first crossing the Sibyl talks from entry point 14.
    Cross(1);
    EXPECT_EQ(Handle(kQueryAct, 10, 4), 0);
    EXPECT_NE(Talk(), nullptr);
    // The zones: dark 0.7, dim 0.8, light 0.9, bright 1.0, and back.
    const struct {
        int32_t code;
        double tint;
    } zones[] = {{102, 0.8}, {101, 0.9}, {100, 1.0}, {100, 0.9},
                 {101, 0.8}, {101, 0.9}, {101, 0.8}, {102, 0.7}};
    // A code names a border, not a zone, so its effect depends on the side the hero is on. From
    // 0.7, code 102 leads to 0.8 and 101 to 0.9; a later 101 leads from 0.9 back to 0.8.
    // Reordering the rows changes the expected tints.
    for (const auto& z : zones) {
        SCOPED_TRACE(z.code);
        Cross(z.code);
        EXPECT_NEAR(Oracle()->heroTint, z.tint, 1e-9);
    }
    // Somebody else crossing, or a code of no meaning: nothing.
    Room()->OnObjectEvent(nullptr, 102);
    // One check covers both calls: had the crossing without a hero counted, code 102 would have
    // led from 0.7 to 0.8.
    Cross(7);
    EXPECT_NEAR(Oracle()->heroTint, 0.7, 1e-9);
}

TEST_F(KzStage480, TheSmokeRisesFourTimesInTenSecondsThenEveryTenSeconds) {
    EnterRoom();
    // Counts over the whole trace, so the expected numbers are running totals and the trace must
    // not be emptied in this test.
    const auto puffs = [this] { return Lines("code 113").size(); };
    const struct {
        int32_t ms;
        size_t puffs;
    } steps[] = {{100, 1}, {2500, 2}, {2500, 3}, {5000, 4}, {10000, 5}, {10000, 6}, {10000, 7}};
    // The checks fall at 0.1, 2.6, 5.1, 10.1, 20.1, 30.1 and 40.1 s. The first short step keeps
    // each one just behind the moment of a puff rather than on it.
    for (const auto& step : steps) {
        // Each puff lives about 13 s while the next ones come.
        for (int32_t ms = 0; ms < step.ms; ms += 500) {
            // The last pass is cut to what remains, so the first step is a single pass of 100 ms
            // and the times do not drift.
            Pass(std::min(500, step.ms - ms));
        }
        EXPECT_EQ(puffs(), step.puffs);
    }
}

TEST_F(KzStage480, TheCleftAndTheDeadlyPotionEndTheGameOnce) {
    EnterRoom();
    Cross(0);
    EXPECT_GT(game->hero->busy, 0);
    // The hero is already falling; a second crossing must not disturb the ending that the waits
    // below look for.
    Cross(0);
    EXPECT_TRUE(FramesUntil([this] { return Played(60647); }, 600));
    // The hero may be gone by the time the ending comes, so his absence is accepted in place of
    // the line.
    EXPECT_TRUE(FramesUntil([this] { return HasLine("say 109 9 8 0 1") || game->hero == nullptr; }, 600));

    // The fall has ended that game, so the potion gets a new one.
    TearDown();
    SetUp();
    EnterRoom();
    KzRoomEvent potion;
    potion.verb = 105;
    ASSERT_NE(game->hero->notifyHook, nullptr);
    EXPECT_EQ(game->hero->notifyHook(game->hero, kKzEventUseItem, &potion), 0);
    EXPECT_GE(MsUntilLine("say 485 17 105 0 1", 100), 0);
    // The same event with another verb gives 1, which shows that the hook picks out the potion by
    // its verb and leaves other items alone.
    potion.verb = 47;
    EXPECT_EQ(game->hero->notifyHook(game->hero, kKzEventUseItem, &potion), 1);
}

TEST_F(KzStage480, ASaveAndLoadMidRoomKeepsTheConsultationAndALeaveAndReturnStartsAfresh) {
    EnterRoom();
    PayAndWait();
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 480);
    Frames(1);
    // The load keeps consulted, and with it the piece 70171. The return further down is a fresh
    // entry instead, with consulted at 0 and the opening piece 70173.
    EXPECT_EQ(Block().consulted, 1);
    EXPECT_EQ(Oracle()->musicId, 70171);
    EXPECT_EQ(CharactersOfKind(kSibylKind).size(), 2U);
    // Away to the docks and back: a new room object plays the opening.
    LeaveAndReturn(210);
    Frames(1);
    EXPECT_EQ(Oracle()->musicId, 70173);
    EXPECT_EQ(Block().consulted, 0);
    EXPECT_EQ(CharactersOfKind(kSibylKind).size(), 2U) << "the old figures went with the old room";
}

TEST_F(KzStage480, Tvx5ClickingTheBasinSaysItsLine) {
    EnterRoom();
    int32_t x = 0;
    int32_t y = 0;
    // Must succeed before the click, as x and y would otherwise still be 0.
    ASSERT_TRUE(SpotPoint(12, x, y));
    // Expects the line that the basin test gets by sending the event directly, reached here from a
    // point on the screen.
    EXPECT_TRUE(Tvx5ClickSays(480, x, y, 30, "say 485 12 4 0 1"));
}
