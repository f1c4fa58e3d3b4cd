// Room 240, the hall of kings, on the room bench: the scene chosen on entry
// and what it places, the pose and the hall's region events, a rite stepped
// to its end, the audiences that lead out, a restore and a return, the open
// points settled, and tvx5 running the hall headless.
#include "tests/scenes/bench/KzRoomBench.h"
#include "tests/scenes/city/common/KzSpotRun.h"
#include "tests/scenes/city/common/KzTalkPages.h"

#include "game/frame/KzList.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/rooms/pages/KzScorePage.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzWorldObject.h"
#include "scenes/city/stage240/KzStage240Room.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomObjects.h"
#include "scenes/framework/KzRoomServices.h"
#include "tools/scenario/TvxScenarioGame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

using Flags = std::vector<std::pair<int32_t, bool>>;

class KzStage240 : public KzRoomBench {
protected:
    void EnterWith(Flags flags, bool network = false) {
        scenario.room = {240, 0, 0};
        scenario.day = 4;
        scenario.timeOfDay = 12.0 * 3600.0;
        scenario.flags = std::move(flags);
        scenario.network = network;
        Enter();
    }
    int32_t CountKind(int32_t kind) const {
        int32_t n = 0;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* o) {
            n += o->type == kKzCharacterType && static_cast<KzCharacter*>(o)->typeCode == kind ? 1 : 0;
        });
        return n;
    }
    KzCharacter* OfKind(int32_t kind) const {
        KzCharacter* found = nullptr;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* o) {
            if (found == nullptr && o->type == kKzCharacterType &&
                static_cast<KzCharacter*>(o)->typeCode == kind) {
                found = static_cast<KzCharacter*>(o);
            }
        });
        return found;
    }
    int32_t People() const {
        int32_t n = 0;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* o) {
            n += o->type == kKzCharacterType && o != game->hero ? 1 : 0;
        });
        return n;
    }
    bool SaidKey(const std::string& key) const {
        const Keys said = Said();
        return std::find(said.begin(), said.end(), key) != said.end();
    }
    int32_t Word(size_t offset) const {
        const std::vector<uint8_t> block = RoomState();
        int32_t v = 0;
        if (offset + 4 <= block.size()) {
            std::memcpy(&v, block.data() + offset, 4);
        }
        return v;
    }
    void Region(int32_t code) { Room()->OnObjectEvent(game->hero, code); }
    // The text pages of the scene's script, read and closed as the player
    // would; whether one was there.
    bool ClosePages() {
        bool closed = false;
        for (KzPage* page : Pages()) {
            if (auto* box = dynamic_cast<KzMessageBoxPage*>(page)) {
                gKzInterfaceMgr->ClosePage(box);
                closed = true;
            }
        }
        return closed;
    }
    // The final ceremony's reward conversation, and its reply 102 taken.
    void TakeTheReward() {
        ASSERT_TRUE(Until([&] { return KzOpenTalk(Pages()) == "240 1 8 125"; }))
            << ::testing::PrintToString(Said());
        EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 29, 102, 0), 1);
    }
    bool Played(int32_t sound) const {
        const std::vector<int32_t> s = Sounds();
        return std::find(s.begin(), s.end(), sound) != s.end();
    }
    // The mini-game's page is shown.
    bool ScoreShown() const {
        for (KzPage* page : Pages()) {
            if (dynamic_cast<KzScorePage*>(page) != nullptr) {
                return true;
            }
        }
        return false;
    }
    // Steps in long frames, closing the text pages, until done holds.
    bool Until(const std::function<bool()>& done, int steps = 60) {
        for (int i = 0; i < steps; ++i) {
            if (done()) {
                return true;
            }
            ClosePages();
            Pass(500);
        }
        return done();
    }
};

// The scene of the flags, seen by what it places and says first.
struct iScene {
    const char* name;
    bool network;
    Flags flags;
    int32_t kind;     // an actor's kind the scene places (0: only actor B and the guards)
    const char* said; // the first line, within 8 s ("" none)
    int32_t flag;     // a flag the scene sets by then (0 none)
};

void PrintTo(const iScene& e, std::ostream* out) {
    *out << e.name;
}

const iScene kScenes[] = {
    {"TheHallAfterTheFirstAudience", false, {{252, true}}, 0, "", 0},
    {"TheFirstAudience", false, {}, 55, "", 0},
    {"TheSecondAudience", false, {{252, true}, {390, true}}, 61, "240 1 28 26 1", 394},
    {"TheClosingAudienceAfterTheRescue", false, {{252, true}, {550, true}}, 0, "240 1 28 31 1", 253},
    {"SentAfterTheReport", false, {{252, true}, {190, true}}, 0, "240 1 28 40 1", 254},
    {"SentFromTheLowTown", false, {{252, true}, {39, true}}, 0, "240 1 28 43 1", 254},
    {"AfterTheVisitorsMinute", false, {{252, true}, {380, true}}, 0, "240 1 28 53 1", 255},
    {"BeforeTheRiteOfConquest", false, {{252, true}, {394, true}}, 20, "240 1 28 29 1", 395},
    {"BeforeTheRiteOfValor", false, {{252, true}, {411, true}}, 20, "240 1 28 51 1", 412},
    {"BeforeTheRiteOfJustice", false, {{252, true}, {403, true}}, 20, "240 1 28 69 1", 404},
    {"ARiteEnteredDirectlyIsEmpty",
     false,
     {{252, true}, {411, true}, {412, true}, {406, true}, {407, true}},
     0,
     "",
     0},
    {"TheNetworkHallsFirstCall", true, {}, 0, "241 1 28 1 1", 394},
    {"TheNetworkRiteOfValor", true, {{394, true}, {411, true}}, 33, "241 1 28 6 1", 406},
};

class KzStage240Scene : public KzStage240, public ::testing::WithParamInterface<iScene> {};

TEST_P(KzStage240Scene, TheFlagsChooseTheScene) {
    const iScene& e = GetParam();
    EnterWith(e.flags, e.network);
    ASSERT_EQ(RoomNumber(), 240);
    EXPECT_EQ(CountKind(41), 1) << "actor B is there in every scene";
    EXPECT_EQ(CountKind(69), 2) << "and both guards";
    if (e.kind != 0) {
        EXPECT_GE(CountKind(e.kind), 1);
    } else {
        EXPECT_EQ(People(), 3);
    }
    if (*e.said != 0 || e.flag != 0) {
        Until([&] { return (*e.said == 0 || SaidKey(e.said)) && (e.flag == 0 || Flag(e.flag)); });
    }
    if (*e.said != 0) {
        EXPECT_TRUE(SaidKey(e.said)) << ::testing::PrintToString(Said());
    }
    if (e.flag != 0) {
        EXPECT_TRUE(Flag(e.flag));
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, KzStage240Scene, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

// The rite of conquest stepped through: its flag, the rite day and the
// hero led out to the upper town.
TEST_F(KzStage240, TheRiteOfConquestLeadsOut) {
    EnterWith({{252, true}, {394, true}});
    ASSERT_TRUE(Until([&] { return Flag(395); })) << ::testing::PrintToString(Said());
    ASSERT_TRUE(Until([&] { return Flag(411); })) << ::testing::PrintToString(Said());
    EXPECT_EQ(State().words1252[0], 4);
    EXPECT_EQ(State().words1252[1], 0);
    EXPECT_TRUE(SaidKey("240 1 28 47 1"));
    ASSERT_TRUE(Until([&] { return PendingRoomChange().has_value(); }));
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{220, 0, 13}));
    game->roomChangePending = 0;
}

// The pose of noun 70, the hall's events and the leave note on every
// second event.
TEST_F(KzStage240, ThePoseAndTheHallsEvents) {
    EnterWith({{252, true}});
    EXPECT_EQ(Handle(KzQueryOf(kKzEventAct), 70), 0);
    EXPECT_EQ(Handle(KzQueryOf(kKzEventAct), 71), 1);
    EXPECT_EQ(Handle(kKzEventAct, 70), 1);
    EXPECT_EQ(Room()->HandleEvent(kKzEventAct, nullptr), 1);
    trace.Take();
    Region(1);
    Region(2);
    Region(1);
    Frames(2);
    const Keys said = Said();
    EXPECT_EQ(std::count(said.begin(), said.end(), "245 69 8 4 1"), 2);
    // Region 0 leads out only in scenes 4 and 5.
    Region(0);
    EXPECT_FALSE(PendingRoomChange().has_value());
    EnterWith({{252, true}, {550, true}});
    Region(0);
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{220, 0, 13}));
    game->roomChangePending = 0;
}

// The first audience's saved marks: kept by a restore (as yes or no),
// cleared by a fresh entry; the opening's leave is open only once heard.
TEST_F(KzStage240, TheSavedMarksOfTheFirstAudience) {
    EnterWith({});
    Region(3);
    EXPECT_FALSE(PendingRoomChange().has_value());
    scenario.state = std::vector<uint8_t>{7, 0, 0, 0, 1, 0, 0, 0};
    Restore();
    ASSERT_EQ(RoomNumber(), 240);
    EXPECT_EQ(Word(0), 1);
    EXPECT_EQ(Word(4), 1);
    SaveAndLoad();
    EXPECT_EQ(Word(0), 1);
    Region(3);
    ASSERT_TRUE(FramesUntil([&] { return PendingRoomChange().has_value(); }, 50));
    game->roomChangePending = 0;
    // Leaving after the opening marks the first audience done.
    KzRoomTarget away{220, 0, 13};
    game->ChangeRoom(&away, 0, 0);
    EXPECT_TRUE(Flag(252));
    KzRoomTarget back{240, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 240);
    EXPECT_EQ(Word(0), 0) << "a fresh entry clears the marks";
    EXPECT_EQ(People(), 3);
}

// Open points: the rite of peace without either flag gives the hall's own
// speech; the counter of an own index beyond the three kept is none.
TEST_F(KzStage240, TheOpenPointsSettled) {
    EXPECT_EQ(KzStage240Room::PeaceSpeechFor(true), 63);
    EXPECT_EQ(KzStage240Room::PeaceSpeechFor(false), 64);
    EXPECT_EQ(KzStage240Room::CounterObjectFor(46, 0), 46);
    EXPECT_EQ(KzStage240Room::CounterObjectFor(49, 2), 51);
    EXPECT_EQ(KzStage240Room::CounterObjectFor(46, 3), -1);
    EXPECT_EQ(KzStage240Room::CounterObjectFor(46, -1), -1);
    EnterWith({{252, true}, {382, true}});
    ASSERT_TRUE(Until([&] { return SaidKey("240 1 28 64 1"); })) << ::testing::PrintToString(Said());
    EXPECT_EQ(CountKind(20), 1);
}

// The network audience names the hero in its text: a name of any length
// fits the text made for it.
TEST_F(KzStage240, TheNetworkAudienceNamesTheHero) {
    EnterWith({{394, true}, {395, true}, {411, true}, {406, true}, {386, true}, {382, true}, {403, true}},
              true);
    ASSERT_NE(game->hero, nullptr);
    game->hero->name = std::string(300, 'x');
    KzRoomTarget again{240, 0, 0};
    game->ChangeRoom(&again, 0, 0);
    ASSERT_TRUE(FramesUntil([&] { return SaidKey("241 1 28 16 1"); }, 100))
        << ::testing::PrintToString(Said());
}

// The final ceremony: the reward's reply, the final choice of a hero with
// skills 12 and 13 and no way on, and the mini-game of the game's end.
TEST_F(KzStage240, TheFinalCeremonyEndsInTheCredits) {
    EnterWith({{252, true}, {142, true}});
    EXPECT_EQ(CountKind(20), 1);
    ASSERT_NO_FATAL_FAILURE(TakeTheReward());
    EXPECT_TRUE(SaidKey("240 1 28 101 1"));
    EXPECT_TRUE(Flag(712));
    KzEndTalks(Pages());
    // The mini-game's page of the game's end comes up (its own end asks the
    // player, and then the credits follow).
    ASSERT_TRUE(Until([&] { return ScoreShown(); }, 40)) << ::testing::PrintToString(Said());
    EXPECT_FALSE(PendingRoomChange().has_value());
}

// The speaker who closes the ceremony, by the flags of the hero's deeds.
TEST(KzStage240Speaker, TheDeedsChooseWhoClosesTheCeremony) {
    struct iSpeakerCase {
        bool f237, f286, f287, f155;
        int32_t speaker;
    };
    const iSpeakerCase cases[] = {
        {false, false, false, false, 0}, {true, false, false, false, 19}, {false, true, false, false, 17},
        {true, true, false, false, 19},  {false, false, true, false, 18}, {true, true, true, false, 18},
        {false, false, true, true, 0},   {false, true, true, true, 17},
    };
    for (const iSpeakerCase& c : cases) {
        EXPECT_EQ(KzStage240Room::FinalSpeakerFor(c.f237, c.f286, c.f287, c.f155), c.speaker)
            << c.f237 << c.f286 << c.f287 << c.f155;
    }
}

// With flag 182 the couch is set up: actor N and the couch raised and
// swaying together, actor O above them.
TEST_F(KzStage240, TheCeremonyOfTheJudgedRaisesTheCouch) {
    EnterWith({{252, true}, {142, true}, {182, true}});
    KzCharacter* n = OfKind(62);
    KzCharacter* couch = OfKind(120);
    KzCharacter* o = OfKind(63);
    ASSERT_NE(n, nullptr);
    ASSERT_NE(couch, nullptr);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(CountKind(56), 1) << "actor M";
    KzVector at20, at21;
    ASSERT_TRUE(KzEntryPosition(services, 20, at20));
    ASSERT_TRUE(KzEntryPosition(services, 21, at21));
    EXPECT_NEAR(o->position.z, at21.z + 5.3, 1e-6);
    double low = n->position.z, high = n->position.z;
    for (int i = 0; i < 40; ++i) {
        Pass(50);
        low = std::min(low, n->position.z);
        high = std::max(high, n->position.z);
        EXPECT_NEAR(couch->position.z, n->position.z - 0.5, 1e-6) << "they sway together";
    }
    EXPECT_GT(high - low, 0.1) << "they sway";
    EXPECT_LE(high, at20.z + 5.0 + 0.3 + 1e-6);
    EXPECT_GE(low, at20.z + 5.0 - 0.3 - 1e-6);
    const double h = couch->heading;
    EXPECT_NEAR(couch->position.x, n->position.x - std::cos(h) * 1.5, 1e-6);
}

// A hero with a speaker for his deeds: after the reward the speaker's three
// lines close the ceremony, and the music changes between them.
TEST_F(KzStage240, TheSpeakerOfTheDeedsClosesTheCeremony) {
    EnterWith({{252, true}, {142, true}, {237, true}});
    ASSERT_NO_FATAL_FAILURE(TakeTheReward());
    Frames(10);
    EXPECT_FALSE(Played(70065)) << "the music waits for the speaker";
    KzEndTalks(Pages());
    ASSERT_TRUE(Until([&] { return SaidKey("240 19 28 110 3"); })) << ::testing::PrintToString(Said());
    EXPECT_TRUE(SaidKey("240 19 28 110 1"));
    EXPECT_TRUE(SaidKey("240 19 28 110 2"));
    EXPECT_TRUE(Until([&] { return Played(70110); })) << ::testing::PrintToString(Sounds());
    EXPECT_TRUE(Played(70065));
}

// Without a speaker the music changes with the reward itself.
TEST_F(KzStage240, WithoutASpeakerTheRewardChangesTheMusic) {
    EnterWith({{252, true}, {142, true}});
    ASSERT_NO_FATAL_FAILURE(TakeTheReward());
    EXPECT_TRUE(FramesUntil([&] { return Played(70065); }, 200));
}

// The later audiences that end in an arrest: the banishment (scene 20) and
// the trial (scene 22, with actor C's last words), each leading the hero
// out at nightfall; and the later audience of scene 19, whose speech goes
// on over the second music.
TEST_F(KzStage240, TheLaterAudiencesOpenTheirTalks) {
    struct iLaterCase {
        const char* what;
        Flags flags;
        const char* talk;
        Keys said;
        int32_t flag;
        int32_t sound;
        bool departs;
    };
    const iLaterCase cases[] = {
        {"the banishment", {{252, true}, {257, true}}, "240 1 8 118", {"240 1 28 92 1"}, 258, 0, true},
        {"the trial",
         {{252, true}, {257, true}, {526, true}},
         "240 1 8 122",
         {"240 11 28 99 1", "240 1 28 92 1"},
         260,
         0,
         true},
        {"the audience of the report",
         {{252, true}, {94, true}},
         "240 1 8 117",
         {"240 1 28 71 1"},
         257,
         70056,
         false},
    };
    for (const iLaterCase& c : cases) {
        SCOPED_TRACE(c.what);
        EnterWith(c.flags);
        ASSERT_TRUE(Until([&] { return KzOpenTalk(Pages()) == c.talk; })) << ::testing::PrintToString(Said());
        EXPECT_TRUE(Flag(c.flag) == !c.departs) << "set before the talk only by the audience";
        if (c.sound != 0) {
            EXPECT_TRUE(Played(c.sound)) << ::testing::PrintToString(Sounds());
        }
        KzEndTalks(Pages());
        if (c.departs) {
            ASSERT_TRUE(Until([&] { return PendingRoomChange().has_value(); }, 80))
                << ::testing::PrintToString(Said());
            EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{500, 0, 0}));
            EXPECT_TRUE(Flag(c.flag));
            EXPECT_TRUE(Flag(142));
            game->roomChangePending = 0;
        } else {
            ASSERT_TRUE(Until([&] { return PendingRoomChange().has_value(); }, 40));
            EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{220, 0, 13}));
            game->roomChangePending = 0;
        }
        for (const std::string& key : c.said) {
            EXPECT_TRUE(SaidKey(key)) << key << " " << ::testing::PrintToString(Said());
        }
    }
}

// The later audience of a confession: the item once for a confessed hero.
TEST_F(KzStage240, TheConfessionGivesItsItemOnce) {
    EnterWith({{252, true}, {372, true}});
    ASSERT_TRUE(Until([&] { return KzOpenTalk(Pages()) == "240 1 8 119"; }))
        << ::testing::PrintToString(Said());
    KzConversationPage* talk = Talk();
    ASSERT_NE(talk, nullptr);
    TalkReply(kKzTalkChosen, 1, 29, 94, 0);
    KzEndTalks(Pages());
    EXPECT_TRUE(Flag(259));
    EXPECT_EQ(Count(101176), 1);
    ASSERT_TRUE(Until([&] { return PendingRoomChange().has_value(); }));
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{220, 0, 13}));
    game->roomChangePending = 0;
}

// tvx5 headless in the hall: a click on the banner says its line.
TEST_F(KzStage240, Tvx5SaysTheLineOfASpot) {
    scenario.room = {240, 0, 0};
    Enter();
    Frames(60);
    KzPoint at{};
    ASSERT_TRUE(KzSpotPoint(*game, 71, at)) << "the spot is not in sight";
    KzRunSpotClick(KzSpotRun{240, 71, "say 245 71 4 0 1"}, at, TVX_SAMPLE_DATA_DIR);
}

} // namespace
