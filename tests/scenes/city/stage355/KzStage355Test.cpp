// Room 355, the arena grounds, on the room bench: the fight of each day of
// the calendar and the tournament, the clock on entry, the announcements
// stepped on the manual clock, a defeat and its prize, the leave question,
// the day's result kept to the calendar's days, a restore and a return.
#include "tests/scenes/bench/KzRoomBench.h"
#include "tests/scenes/city/common/KzSpotRun.h"

#include "game/frame/KzList.h"
#include "game/scene/KzSceneModel.h"
#include "game/scene/KzSceneWorldModel.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzStats.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomServices.h"
#include "tools/scenario/TvxScenarioGame.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int32_t kHostKind = 46;
constexpr int32_t kBrawler = 44;
constexpr int32_t kChampion1 = 30;
constexpr int32_t kChampion2 = 25;
constexpr int32_t kChampion3 = 58;
constexpr int32_t kChampion4 = 20;
constexpr int32_t kChampion5 = 32;
constexpr int32_t kHero = 0; // the hero in a table's column
constexpr int32_t kNobody = -1;
constexpr double kEvening = 20.5 * 3600.0;

class KzStage355 : public KzRoomBench {
protected:
    void EnterOn(int32_t day, std::vector<std::pair<int32_t, bool>> flags = {}, int32_t feeDay = 100000,
                 double time = kEvening) {
        scenario.room = {355, 0, 0};
        scenario.day = day;
        scenario.timeOfDay = time;
        scenario.flags = std::move(flags);
        TvxScenarioNewGame(*game, scenario);
        State().feeDay = feeDay;
        trace.Take();
        KzRoomTarget to = scenario.room;
        game->ChangeRoom(&to, 0, 0);
    }
    std::vector<KzCharacter*> Characters() const {
        std::vector<KzCharacter*> found;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* o) {
            if (o->type == kKzCharacterType && o != game->hero) {
                found.push_back(static_cast<KzCharacter*>(o));
            }
        });
        return found;
    }
    KzCharacter* Kind(int32_t kind) const {
        for (KzCharacter* c : Characters()) {
            if (c->typeCode == kind) {
                return c;
            }
        }
        return nullptr;
    }
    // The fighters other than the host, by kind, in the order they stand.
    std::vector<int32_t> FighterKinds() const {
        std::vector<int32_t> kinds;
        for (KzCharacter* c : Characters()) {
            if (c->typeCode != kHostKind) {
                kinds.push_back(c->typeCode);
            }
        }
        return kinds;
    }
    bool HeroFights() const { return game->hero != nullptr && game->hero->deathCallback != nullptr; }
    bool SaidKey(const std::string& key) const {
        const Keys said = Said();
        return std::find(said.begin(), said.end(), key) != said.end();
    }
    static void SetHealth(KzCharacter* c, int32_t health) {
        if (KzStats* stats = c != nullptr ? c->GetStats() : nullptr) {
            stats->value[KzStats::kHealth] = health;
        }
    }
    KzMessageBoxPage* Box() const {
        for (KzPage* page : Pages()) {
            if (auto* box = dynamic_cast<KzMessageBoxPage*>(page)) {
                return box;
            }
        }
        return nullptr;
    }
    int32_t Result(int32_t day) const { return State().counters4[day - 1]; }

    // The frame pixel of the hot spot, in the view shown, farthest from every
    // character drawn there in the next frames (the host stands before the
    // middle of the sand, so a click there would look at him); false when no
    // point of the spot is clear of them by the margin.
    bool ClearSpotPoint(int32_t noun, int frames, KzPoint& point) {
        std::vector<KzRect> drawn;
        for (int f = 0; f < frames; f += 10) {
            Frames(10);
            KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
                const KzSceneModel* model = KzSceneModelOf(object);
                if (object->type == kKzCharacterType && model != nullptr && model->drawn != 0) {
                    drawn.push_back(model->screenRect);
                }
            });
        }
        constexpr int32_t kMargin = 24;
        constexpr int32_t kStep = 4;
        const KzRect& view = game->viewRect;
        int32_t best = -1;
        for (int32_t y = view.top + kMargin; y < view.bottom - kMargin; y += kStep) {
            for (int32_t x = view.left + kMargin; x < view.right - kMargin; x += kStep) {
                // Well inside the spot, so that a pixel's rounding cannot miss it.
                if (SpotAt(x, y) != noun || SpotAt(x - kMargin, y) != noun ||
                    SpotAt(x + kMargin, y) != noun || SpotAt(x, y - kMargin) != noun ||
                    SpotAt(x, y + kMargin) != noun) {
                    continue;
                }
                const KzPoint at{x - view.left, y - view.top};
                int32_t clear = std::numeric_limits<int32_t>::max();
                for (const KzRect& r : drawn) {
                    const int32_t dx = std::max({r.left - at.x, at.x - (r.right - 1), 0});
                    const int32_t dy = std::max({r.top - at.y, at.y - (r.bottom - 1), 0});
                    clear = std::min(clear, std::max(dx, dy));
                }
                if (clear > best) {
                    best = clear;
                    point = KzPoint{x, y};
                }
            }
        }
        return best >= kMargin;
    }
};

// The day's fight: who fights whom, what the day marks and awards.
struct iBout {
    const char* name;
    int32_t day;
    std::vector<std::pair<int32_t, bool>> flags;
    int32_t feeDay;
    int32_t first;  // kind, kHero or kNobody
    int32_t second; // kind, kHero or kNobody
    int32_t mark;   // the word at 248 + 4 d
    int32_t award;  // a flag set when the fight is set up, 0 none
    bool arenaDone; // flag 105 after the set-up
};

void PrintTo(const iBout& b, std::ostream* out) {
    *out << b.name;
}

const iBout kBouts[] = {
    {"DayOneChampionOneAndTheBrawler", 1, {}, 100000, kChampion1, kBrawler, 0, 0, false},
    {"DayFiveTheHeroMeetsChampionOne", 5, {}, 100000, kChampion1, kHero, 0, 0, false},
    {"DayNineChampionOne", 9, {}, 100000, kChampion2, kChampion1, 0, 0, false},
    {"DayNineChampionFiveInHisPlace", 9, {{394, true}}, 100000, kChampion2, kChampion5, 10, 0, false},
    {"DayTenTheHeroAgainstChampionTwo", 10, {}, 100000, kChampion2, kHero, 0, 623, false},
    {"DayThirteenChampionFiveInHisPlace", 13, {{394, true}}, 100000, kChampion3, kChampion5, 10, 0, false},
    {"DaySeventeenChampionFiveInHisPlace", 17, {{394, true}}, 100000, kChampion4, kChampion5, 10, 0, false},
    {"DayTwentyTwoChampionThree", 22, {}, 100000, kChampion5, kChampion3, 0, 0, false},
    {"DayTwentyFiveTheLastChampion", 25, {}, 100000, kChampion5, kHero, 0, 622, false},
    {"TournamentFirstDayTheBrawler", 38, {}, 38, kHero, kBrawler, 0, 0, false},
    {"TournamentSecondDayChampionFive", 39, {}, 38, kHero, kChampion5, 0, 622, false},
    {"TournamentFourthDayWithoutFlag412", 41, {}, 38, kHero, kChampion3, 0, 624, false},
    {"TournamentFourthDayWithFlag412", 41, {{412, true}}, 38, kHero, kChampion3, 0, 624, true},
    {"TournamentLastDay", 42, {}, 38, kHero, kChampion2, 0, 623, true},
    {"ADayOutsideTheCalendarIsQuiet", 30, {}, 100000, kNobody, kNobody, 0, 0, false},
    {"AKeptDayAtTheTopOfItsRangeDoesNotOverflow",
     30,
     {},
     std::numeric_limits<int32_t>::max(),
     kNobody,
     kNobody,
     0,
     0,
     false},
};

class KzStage355Bout : public KzStage355, public ::testing::WithParamInterface<iBout> {};

TEST_P(KzStage355Bout, TheDaySetsUpItsFight) {
    const iBout& b = GetParam();
    EnterOn(b.day, b.flags, b.feeDay);
    ASSERT_EQ(RoomNumber(), 355);
    EXPECT_EQ(State().word1224, b.day);
    EXPECT_DOUBLE_EQ(State().reachDistance, 20.0);
    std::vector<int32_t> expected;
    for (int32_t k : {b.first, b.second}) {
        if (k > 0) {
            expected.push_back(k);
        }
    }
    std::vector<int32_t> kinds = FighterKinds();
    std::sort(kinds.begin(), kinds.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(HeroFights(), b.first == kHero || b.second == kHero);
    if (b.day <= 25) {
        EXPECT_EQ(State().counters2[b.day], b.mark);
    }
    if (b.award != 0) {
        EXPECT_TRUE(Flag(b.award));
    }
    EXPECT_EQ(Flag(105), b.arenaDone);
    const std::vector<int32_t> sounds = Sounds();
    const bool fight = b.first != kNobody;
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 60194) != 0, fight);
    EXPECT_EQ(Kind(kHostKind) != nullptr, fight);
}

INSTANTIATE_TEST_SUITE_P(Calendar, KzStage355Bout, ::testing::ValuesIn(kBouts),
                         [](const ::testing::TestParamInfo<iBout>& info) { return info.param.name; });

// Entering before 20:00 rests the hero until then; later the clock stays.
TEST_F(KzStage355, AnEarlyArrivalWaitsForEightOClock) {
    struct Case {
        double time;
        double after;
    };
    for (const Case c : {Case{18.5 * 3600.0, 20.0 * 3600.0}, Case{21.0 * 3600.0, 21.0 * 3600.0}}) {
        EnterOn(1, {}, 100000, c.time);
        EXPECT_NEAR(State().timeOfDay, c.after, 1.0);
        EXPECT_EQ(State().day, 1);
    }
}

// The announcements of day 1 in their order, the long opening once a game.
TEST_F(KzStage355, TheAnnouncementsComeInTheirOrder) {
    const Keys first = {"355 1 8 2 1", "355 1 8 2 2",  "355 1 8 2 3", "355 1 8 1 1",
                        "355 5 8 8 1", "355 1 8 14 1", "355 7 8 8 1", "355 1 8 2 4"};
    const Keys again = {"355 1 8 2 1",  "355 1 8 1 1", "355 5 8 8 1",
                        "355 1 8 14 1", "355 7 8 8 1", "355 1 8 2 4"};
    for (const bool heard : {false, true}) {
        EnterOn(1, {{218, heard}});
        EXPECT_TRUE(Flag(218));
        ASSERT_TRUE(FramesUntil([&] { return SaidKey("355 1 8 2 4"); }, 3000))
            << ::testing::PrintToString(Said());
        Keys said;
        for (const std::string& k : Said()) {
            if (k.rfind("355 ", 0) == 0) {
                said.push_back(k);
            }
        }
        EXPECT_EQ(said, heard ? again : first);
    }
}

// A defeat decides the day: the survivor wins, the day's result is kept,
// the winner's line is said, the hero's prize paid, and the hero goes out
// to the upper town.
struct iDefeat {
    const char* name;
    int32_t day;
    int32_t feeDay;
    bool firstFalls;
    int32_t result;
    const char* victory;
    const char* prize; // "" none
    int32_t coins;
};

void PrintTo(const iDefeat& d, std::ostream* out) {
    *out << d.name;
}

const iDefeat kDefeats[] = {
    {"TheBrawlerFalls", 1, 100000, false, 1, "355 1 8 21 1", "", 0},
    {"ChampionOneFallsToTheHero", 5, 100000, true, -1, "355 1 8 17 1", "356 34 8 2 1", 250},
    {"TheHeroFallsToChampionOne", 5, 100000, false, 1, "355 1 8 21 1", "", 0},
    {"TheHeroWinsATournamentFight", 38, 38, false, 0, "355 1 8 17 1", "356 34 8 3 1", 500},
};

class KzStage355Defeat : public KzStage355, public ::testing::WithParamInterface<iDefeat> {};

TEST_P(KzStage355Defeat, TheSurvivorWins) {
    const iDefeat& d = GetParam();
    EnterOn(d.day, {{218, true}}, d.feeDay);
    ASSERT_TRUE(FramesUntil([&] { return SaidKey("355 1 8 2 4"); }, 3000));
    std::vector<KzCharacter*> fighters;
    for (KzCharacter* c : Characters()) {
        if (c->typeCode != kHostKind) {
            fighters.push_back(c);
        }
    }
    KzCharacter* hero = HeroFights() ? game->hero : nullptr;
    // Who stands first: the calendar's champion, or the hero in the tournament.
    KzCharacter* first = d.day == d.feeDay ? hero : fighters.front();
    KzCharacter* second = d.day == d.feeDay ? fighters.front() : (hero != nullptr ? hero : fighters.back());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    KzCharacter* fallen = d.firstFalls ? first : second;
    SetHealth(first, d.firstFalls ? 0 : 50);
    SetHealth(second, d.firstFalls ? 50 : 0);
    const int32_t coins = Money();
    ASSERT_NE(fallen->deathCallback, nullptr);
    fallen->deathCallback(fallen);
    // A second call for the same fight changes nothing.
    fallen->deathCallback(fallen);
    if (d.day <= 25) {
        EXPECT_EQ(Result(d.day), d.result);
    }
    ASSERT_TRUE(FramesUntil([&] { return SaidKey(d.victory); }, 1500)) << ::testing::PrintToString(Said());
    FramesUntil(
        [&] { return PendingRoomChange().has_value() || RoomNumber() != 355 || !Lines("refused").empty(); },
        1500);
    if (*d.prize != 0) {
        EXPECT_TRUE(SaidKey(d.prize));
    }
    EXPECT_EQ(Money() - coins, d.coins);
    const Keys said = Said();
    EXPECT_EQ(std::count(said.begin(), said.end(), d.victory), 1);
    EXPECT_TRUE(RoomNumber() == 220 || !Lines("refused 220").empty() ||
                PendingRoomChange() == (KzRoomTarget{220, 0, 10}));
}

INSTANTIATE_TEST_SUITE_P(Fights, KzStage355Defeat, ::testing::ValuesIn(kDefeats),
                         [](const ::testing::TestParamInfo<iDefeat>& info) { return info.param.name; });

// A spectator acting is asked whether to leave; the first button stays, the
// second leaves with a result at random. The result is kept only for the
// calendar's days: a day beyond them writes nothing of the block.
TEST_F(KzStage355, LeavingDecidesTheFightOnlyOnACalendarDay) {
    struct Case {
        int32_t day;
        int32_t button;
        bool leaves;
    };
    for (const Case c : {Case{3, 1, false}, Case{3, 2, true}, Case{26, 2, true}, Case{300, 2, true}}) {
        EnterOn(c.day, {{218, true}});
        const std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(&State()),
                                          reinterpret_cast<const uint8_t*>(&State()) +
                                              sizeof(GameStateBlock));
        // The announcements hold the input; the question comes after them.
        if (c.day <= 25) {
            ASSERT_TRUE(FramesUntil([&] { return SaidKey("355 1 8 2 4"); }, 3000));
            Frames(100);
        }
        Act(1);
        Act(1); // one question at a time
        KzMessageBoxPage* box = Box();
        ASSERT_NE(box, nullptr) << c.day;
        int32_t boxes = 0;
        for (KzPage* page : Pages()) {
            boxes += dynamic_cast<KzMessageBoxPage*>(page) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(boxes, 1);
        ASSERT_NE(box->buttons[c.button - 1], nullptr);
        box->OnCommand(box->buttons[c.button - 1]);
        const std::vector<uint8_t> after(reinterpret_cast<const uint8_t*>(&State()),
                                         reinterpret_cast<const uint8_t*>(&State()) + sizeof(GameStateBlock));
        if (c.day <= 25) {
            const int32_t r = Result(c.day);
            EXPECT_TRUE(c.leaves ? (r == 1 || r == -1) : r == 0) << r;
        } else {
            // Only the clock may have moved: the tables stay as they were.
            EXPECT_TRUE(std::equal(before.begin() + 128, before.begin() + 608, after.begin() + 128)) << c.day;
        }
        EXPECT_EQ(PendingRoomChange() == (KzRoomTarget{220, 0, 10}), c.leaves);
        // The sample data has no upper town to go to.
        game->roomChangePending = 0;
    }
}

// While the hero fights every action is the engine's: no question.
TEST_F(KzStage355, WhileTheHeroFightsNoQuestionIsAsked) {
    EnterOn(5, {{218, true}});
    ASSERT_TRUE(HeroFights());
    Act(1);
    EXPECT_EQ(Box(), nullptr);
}

// Shutdown after the hero's fight at 22:00 moves the clock to 23:59; the
// fighters the room made go with it, the hero's defeat callback too.
TEST_F(KzStage355, LeavingAfterTheHerosFightEndsTheEvening) {
    EnterOn(5, {{218, true}}, 100000, 22.0 * 3600.0);
    ASSERT_TRUE(HeroFights());
    KzRoomTarget away{350, 0, 0};
    game->ChangeRoom(&away, 0, 0);
    EXPECT_EQ(State().day, 5);
    EXPECT_NEAR(State().timeOfDay, 23.0 * 3600.0 + 59.0 * 60.0, 1.0);
    EXPECT_EQ(game->hero->deathCallback, nullptr);
}

// The two doors of the antechamber are set back to their first frame.
TEST_F(KzStage355, TheAntechambersDoorsGoBackToTheirFirstFrame) {
    EnterOn(1, {{218, true}});
    Frames(2);
    for (int32_t id : {60, 61}) {
        KzWorldObject* o = gKzWorldMgr->FindObject(350, id);
        ASSERT_NE(o, nullptr) << id;
        ASSERT_EQ(o->type, kKz2DType);
        EXPECT_EQ(static_cast<Kz2DObject*>(o)->targetFrame, 0);
    }
}

// The game cannot be saved on the grounds (the room takes the save permit
// away); a restored game, however it was made, sets the fight up again and
// never reads the block's word.
TEST_F(KzStage355, ARestoreSetsTheFightUpAgain) {
    EnterOn(1, {{218, true}});
    EXPECT_EQ(services->savePermit, 0);
    scenario.room = {355, 0, 0};
    scenario.day = 1;
    scenario.timeOfDay = kEvening;
    scenario.flags = {{218, true}};
    scenario.state = std::vector<uint8_t>{0xef, 0xbe, 0xad, 0xde};
    Restore();
    ASSERT_EQ(RoomNumber(), 355);
    EXPECT_NE(Kind(kChampion1), nullptr);
    EXPECT_NE(Kind(kBrawler), nullptr);
    EXPECT_NE(Kind(kHostKind), nullptr);
    EXPECT_TRUE(FramesUntil([&] { return SaidKey("355 1 8 2 4"); }, 3000));
}

// Leaving and coming back: one fight again, nothing left of the first.
TEST_F(KzStage355, ALeaveAndReturnSetsUpOneFight) {
    EnterOn(1, {{218, true}});
    KzRoomTarget away{350, 0, 0};
    game->ChangeRoom(&away, 0, 0);
    KzRoomTarget back{355, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 355);
    std::vector<int32_t> kinds = FighterKinds();
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int32_t>{kChampion1, kBrawler}));
}

// tvx5 headless in the room: the host's call is said on entry, and once
// the announcements are over a spectator who switches the icon bar's mode
// and looks at the sand is told what it is.
TEST_F(KzStage355, Tvx5TellsASpectatorWhoLooksAtTheSandWhatItIs) {
    scenario.room = {355, 0, 0};
    Enter();
    ASSERT_TRUE(FramesUntil([&] { return SaidKey("355 1 8 2 4"); }, 3000));
    gKzInterfaceMgr->ActivatePanel();
    const KzGraphic* icon = gKzInterfaceMgr->modeIcon;
    ASSERT_NE(icon, nullptr) << "no mode icon on the icon bar";
    const KzPoint mode{icon->x + 30, icon->y + 30};
    KzPoint sand{};
    ASSERT_TRUE(ClearSpotPoint(1, 300, sand)) << "no point of the sand clear of the people on it";
    // The mode's click sound (one of two) says the icon took the click
    // before the sand is clicked.
    std::ostringstream script;
    script << "0 wait 60000 say 355 1 8 2 1\n1 wait 60000 say 355 1 8 2 4\n"
           << KzClickSteps(100, mode) << "103 wait 20000 sound 6026\n"
           << KzClickSteps(104, sand) << "107 wait 20000 say 356 1 1 0 1\n108 quit\n";
    KzRunRoomScript(355, script.str(), "say 356 1 1 0 1", TVX_SAMPLE_DATA_DIR);
}

} // namespace
