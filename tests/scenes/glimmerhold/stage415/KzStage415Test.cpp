// The cloud gate of Glimmerhold (room 415) on the room bench: the visit's
// mode by the story, the arrival from the house's ground, the guardian's
// zone and its two lines, the ride up on the cloud and the way down
// stepped on the manual clock (the guardian's face speaking in the view,
// the float onto the cloud), the riddle's answers through the
// conversation's hook, HandleEvent as a table, a saved block's mode, a save
// and load mid-room, a leave-and-return, and tvx5 clicking the cliff.
#include "tests/scenes/glimmerhold/KzGlimmerholdBench.h"

#include "game/rooms/host/KzPanoramaView.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/rooms/host/KzViewTalkerPlace.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzTalker.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzHeroStats.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <climits>
#include <set>

namespace {

constexpr int32_t kGate = 85;
constexpr int32_t fCloud1 = 109;
constexpr int32_t fTolbericDrug = 157;
constexpr int32_t fGlimmerhold6 = 25;

class KzStage415 : public KzGlimmerholdBench {
protected:
    void SetUp() override {
        KzGlimmerholdBench::SetUp();
        scenario.room = {415, 0, 0};
        scenario.previousRoom = 220;
    }

    void EnterWithFlags(std::vector<std::pair<int32_t, bool>> flags, int32_t previous = 220) {
        scenario.flags = std::move(flags);
        scenario.previousRoom = previous;
        Enter();
        ASSERT_EQ(RoomNumber(), 415);
        Frames(1);
        trace.Take();
    }

    void CrossZone(int32_t code) { Room()->OnObjectEvent(game->hero, code); }

    // The stand-alone talker whose portrait the place shows.
    static const KzTalker* GuardianTalker(const KzViewTalkerPlace* place) {
        for (KzListNode* node = gKzInterfaceMgr->talkers.First(); node != nullptr; node = node->Next()) {
            const auto* talker = static_cast<const KzTalker*>(node);
            if (!talker->ForCharacter() && talker->animator == place && talker->portrait == place->Shown()) {
                return talker;
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(KzStage415, TheModeFollowsTheStoryOnEveryEntryAndASavedModeIsNeverUsed) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        bool restore;
        int32_t saved;
        int32_t mode;
    } cases[] = {
        {"a first climb", {}, false, 0, 1},
        {"let through before", {{fCloud1, true}}, false, 0, 2},
        {"the wizard drugged", {{fCloud1, true}, {fTolbericDrug, true}}, false, 0, 3},
        {"the story ended", {{fGlimmerhold6, true}, {fTolbericDrug, true}}, false, 0, 0},
        {"a saved game's mode out of range", {}, true, 99, 1},
        {"a saved game's negative mode", {{fCloud1, true}}, true, INT_MIN, 2},
        {"a saved game's mode of another story", {{fGlimmerhold6, true}}, true, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        if (c.restore) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&c.saved);
            scenario.state = std::vector<uint8_t>(bytes, bytes + sizeof c.saved);
            Restore();
        } else {
            Enter();
        }
        ASSERT_EQ(RoomNumber(), 415);
        Frames(1);
        EXPECT_EQ(Block().mode, c.mode);
        EXPECT_TRUE(Played(60561)) << "the hum";
        ASSERT_NE(Door(kGate), nullptr);
        EXPECT_EQ(Door(kGate)->frame, 0) << "the gate stands shut";
        EXPECT_EQ(game->hero->busy, 0);
    }
}

TEST_F(KzStage415, ANetworkGameAlwaysLetsTheHeroRideWithAFarewellByHisClass) {
    scenario.network = true;
    EnterWithFlags({});
    EXPECT_EQ(Block().mode, 4);
    CrossZone(0);
    EXPECT_GE(MsUntilLine("say 415 1 8 13 1", 200), 0) << "a hero of neither class";
}

TEST_F(KzStage415, ComingOutOfTheGateFromTheHouseGroundTheHeroWalksThroughIt) {
    // Back from the house ground the hero stands in the gate (entry point 1)
    // and walks out of it across no line of the guardian's.
    scenario.room = {415, 0, 1};
    EnterWithFlags({{fCloud1, true}}, 410);
    EXPECT_GT(game->hero->busy, 0) << "held while the gate opens";
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 600));
    ASSERT_NE(Door(kGate), nullptr);
    EXPECT_EQ(Door(kGate)->frame, 0) << "shut behind him";
    KzVector at;
    double heading = 0.0;
    int32_t region = -1;
    ASSERT_EQ(services->GetEntryPoint(4, &at, &heading, &region), 0);
    EXPECT_NEAR(game->hero->position.x, at.x, 1.0);
    EXPECT_NEAR(game->hero->position.y, at.y, 1.0);
}

TEST_F(KzStage415, TheGuardianSpeaksInHisZoneUnlessTheHeroCameOutOfTheGate) {
    EnterWithFlags({{fGlimmerhold6, true}});
    // Someone else crossing the line, or a line of no meaning: nothing.
    Room()->OnObjectEvent(nullptr, 0);
    CrossZone(7);
    Frames(5);
    EXPECT_EQ(Said(), Keys{});
    // Out of the gate: the second line first, then the first says nothing.
    CrossZone(1);
    CrossZone(0);
    Frames(5);
    EXPECT_EQ(Said(), Keys{});
    // The next crossing speaks: the story is over.
    CrossZone(0);
    EXPECT_GE(MsUntilLine("say 416 13 8 4 1", 50), 10);
}

TEST_F(KzStage415, TheRiddleOpensTheGuardiansConversationAndItsAnswersDecide) {
    const struct {
        const char* what;
        int32_t verb;
        int32_t condition;
        bool rides;    // the ride to the house's ground starts
        bool sentDown; // on the end of the talk, back to the upper town
    } cases[] = {
        {"the wizard expects me", 28, 4, true, false}, {"a right answer", 8, 19, true, false},
        {"another right answer", 28, 20, true, false}, {"on to the riddle", 28, 2, false, false},
        {"a wrong answer", 8, 21, false, true},        {"nothing to say", 28, 7, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWithFlags({{fCloud1, false}});
        EXPECT_EQ(Block().mode, 1);
        CrossZone(0);
        ASSERT_GE(MsUntilLine("say 415 1 8 1 1", 100), 0);
        ASSERT_TRUE(FramesUntil([this] { return TopConversation() != nullptr; }, 400));
        EXPECT_EQ(TalkReply(kKzTalkChosen, 2, c.verb, c.condition, 1), 1);
        CloseConversation();
        if (c.rides) {
            EXPECT_GE(MsUntilLine("say 415 1 8 5 1", 200), 0);
        }
        const int32_t left = FramesUntilLeft(415, c.rides || c.sentDown ? 600 : 100);
        if (c.rides) {
            EXPECT_EQ(left, 410);
        } else if (c.sentDown) {
            EXPECT_EQ(left, 220);
            EXPECT_FALSE(Flag(fCloud1)) << "the guardian forgets him";
            EXPECT_TRUE(HasLine("say 415 1 8 6 1"));
        } else {
            EXPECT_EQ(left, -1);
        }
    }
}

TEST_F(KzStage415, TheRideUpOnTheCloudRunsOnTheClockAndEndsInTheHouseGround) {
    EnterWithFlags({{fCloud1, true}});
    CrossZone(0);
    EXPECT_GT(game->hero->busy, 0);
    // The guardian's line a second after the turn, the gate's sound with its
    // opening, the fade code, and the change after the fade's three seconds.
    KzRoomView* view = game->roomHost->currentView;
    ASSERT_NE(view, nullptr);
    auto* place = static_cast<KzViewTalkerPlace*>(view->TalkerPlace());
    const std::vector<uint16_t> before = view->Picture().background;
    const int32_t said = MsUntilLine("say 415 1 8 8 1", 200);
    EXPECT_GE(said, 1000);
    EXPECT_LE(said, 1200);
    // He says it through his face in the view's picture; it is taken off
    // when the line is over.
    const KzTalker* face = place->Shown() != nullptr ? GuardianTalker(place) : nullptr;
    ASSERT_NE(face, nullptr) << "no portrait shown in the view";
    const KzRect r = KzRoomView::GraphicRect(*face->portrait);
    const KzPanoramaPicture& picture = view->Picture();
    const size_t middle = static_cast<size_t>((r.left + r.right) / 2) * picture.rows + (r.top + r.bottom) / 2;
    EXPECT_NE(picture.background[middle], before[middle]) << "drawn into the picture";
    const KzVector start = game->hero->position;
    // His mouth follows the line's track, each frame drawn into the picture.
    std::set<int32_t> mouths;
    std::set<uint16_t> drawn;
    const KzGraphic* portrait = face->portrait; // the talker goes with its line
    for (int frame = 0; frame < 200 && place->Shown() == portrait; ++frame) {
        mouths.insert(portrait->framePos >> 16);
        drawn.insert(picture.background[middle]);
        Frames(1);
    }
    EXPECT_GE(mouths.size(), 2u);
    EXPECT_EQ(drawn.size(), mouths.size());
    const int32_t gate = MsUntilLine("sound 60639", 600);
    EXPECT_GE(gate, 0);
    EXPECT_EQ(place->Shown(), nullptr);
    EXPECT_TRUE(gKzInterfaceMgr->talkers.IsEmpty());
    EXPECT_EQ(picture.background[middle], before[middle]) << "what lay beneath is back";

    // Off his region he floats up to entry point 1 over the music's first
    // three seconds, reaching it as the fade begins.
    KzVector cloud;
    ASSERT_EQ(services->GetEntryPoint(1, &cloud, nullptr, nullptr), 0);
    ASSERT_GE(MsUntilLine("sound 70141", 200), 0);
    Frames(75);
    const KzVector half = game->hero->position;
    EXPECT_NEAR(half.x, (start.x + cloud.x) / 2, 0.5);
    EXPECT_NEAR(half.y, (start.y + cloud.y) / 2, 0.5);
    EXPECT_GE(MsUntilLine("code 110", 600), 0);
    EXPECT_NEAR(game->hero->position.x, cloud.x, 0.05);
    EXPECT_NEAR(game->hero->position.y, cloud.y, 0.05);
    EXPECT_NEAR(game->hero->position.z, cloud.z, 0.05);
    EXPECT_EQ(FramesUntilLeft(415, 600), 410);
    EXPECT_TRUE(HasLine("room 410") || PendingRoomChange() == (KzRoomTarget{410, 0, 0}));
    EXPECT_TRUE(Played(70141)) << "the ride's music";
}

TEST_F(KzStage415, AGuardianWhoLetsThroughOnlyWhileTheStoryStillHolds) {
    // Let through on entry, but the wizard drugged since: the guardian keeps
    // silent; drugged on entry but the flag gone since: likewise.
    EnterWithFlags({{fCloud1, true}});
    State().SetFlag(fTolbericDrug, true);
    CrossZone(0);
    Frames(100);
    EXPECT_EQ(Said(), Keys{});
    EXPECT_EQ(game->hero->busy, 0) << "input released";
}

TEST_F(KzStage415, HandleEventAnswersByTheKindTheNounAndTheVerb) {
    const struct {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        bool down; // leads down to the upper town
    } cases[] = {
        {"the reach", kKzEventQueryReach, 1, 4, 0, false},
        {"the gate", kKzEventAct, 1, 4, 0, false},
        {"a pillar", kKzEventAct, 3, 4, 0, false},
        {"the clouds", kKzEventAct, 10, 4, 0, false},
        {"the face", kKzEventAct, 4, 4, 1, false},
        {"the way down", kKzEventAct, 8, 4, 0, true},
        {"the way-down spell on the cliff", KzQueryOf(kKzEventCastSpell), 6, 145, 0, true},
        {"the way-down spell on the way down", KzQueryOf(kKzEventCastSpell), 8, 145, 0, true},
        {"another spell on the cliff", KzQueryOf(kKzEventCastSpell), 6, 143, 1, false},
        {"the spell on the gate", KzQueryOf(kKzEventCastSpell), 1, 145, 1, false},
        {"a look", kKzEventLook, 8, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWithFlags({});
        EXPECT_EQ(Handle(c.type, c.noun, c.verb), c.result);
        const int32_t left = FramesUntilLeft(415, c.down ? 400 : 60);
        EXPECT_EQ(left, c.down ? 220 : -1);
    }
}

TEST_F(KzStage415, ASaveAndLoadMidRoomAndALeaveAndReturnStartAfresh) {
    EnterWithFlags({{fCloud1, true}});
    EXPECT_EQ(Block().mode, 2);
    State().SetFlag(fTolbericDrug, true);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 415);
    Frames(1);
    EXPECT_EQ(Block().mode, 3) << "worked out again";
    // A half-crossed zone is forgotten with the room.
    CrossZone(1);
    LeaveAndReturn(415, 250);
    Frames(1);
    CrossZone(0);
    EXPECT_GE(MsUntilLine("say 415 1 8 9 1", 200), 0);
}

TEST_F(KzStage415, Tvx5ClickingTheCliffSaysItsLine) {
    Enter();
    Frames(1);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(6, x, y));
    EXPECT_TRUE(Tvx5ClickSays(415, x, y, 30, "say 416 6 4 0 1"));
}
