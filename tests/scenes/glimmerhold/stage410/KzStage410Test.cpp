// The ground before Tolberic's house (room 410) on the room bench: the
// entry by the room left (out of the house, off the cloud, from elsewhere),
// the door's talk and its replies through the hook, the way in by the
// opening spell, the lookouts and the edges with their question, stepped on
// the manual clock; HandleEvent as a table, a save and load mid-room, a
// leave-and-return, and tvx5 clicking a lookout.
#include "tests/scenes/glimmerhold/KzGlimmerholdBench.h"

#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzRegionManager.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <climits>
#include <cmath>

namespace {

constexpr int32_t kDoor = 84;
constexpr int32_t kDoorNoun = 7;

// The table tests below rebuild this fixture by hand for each row, so anything SetUp puts into the
// scenario is the starting point of a row and not only of a test.
class KzStage410 : public KzGlimmerholdBench {
protected:
    // The defaults go into the scenario before any entry. A test may overwrite them until it calls
    // Enter or Restore, which start the room from what the scenario then holds.
    void SetUp() override {
        KzGlimmerholdBench::SetUp();
        scenario.room = {410, 0, 0};
        scenario.previousRoom = 415;
    }

    // Plays the entry to its end before the test proper starts. It waits up to 600 frames of 20
    // ms, 12 s, for the hero to be released, then takes the entry's lines out of the trace so that
    // a later MsUntilLine or HasLine answers for the test's own action.
    void EnterFrom(int32_t previous, int32_t view = 0) {
        scenario.previousRoom = previous;
        scenario.room = {410, view, 0};
        Enter();
        ASSERT_EQ(RoomNumber(), 410);
        FramesUntil([this] { return game->hero->busy == 0; }, 600);
        trace.Take();
    }

    // The region's blocking bits: 0 open, 1 soft, 2 blocked.
    int32_t Blocking(int32_t region) const {
        // A missing manager and an unknown region both give -1, which no caller expects, so a
        // wrong region number fails the check instead of passing as open.
        const KzRegion* r = services->regions != nullptr ? services->regions->Region(region) : nullptr;
        if (r == nullptr) {
            return -1;
        }
        // The blocked bit is looked at before the soft one, so a region holding both (flags
        // 0x1001) counts as 2 and not 1.
        if ((r->flags & 0x1000u) != 0) {
            return 2;
        }
        return (r->flags & 1u) != 0 ? 1 : 0;
    }

    // The front page is the top one. The cast gives null when a page of another kind lies there,
    // so a conversation on top does not pass for a question.
    KzMessageBoxPage* TopBox() const {
        const std::vector<KzPage*> pages = Pages();
        return pages.empty() ? nullptr : dynamic_cast<KzMessageBoxPage*>(pages.front());
    }

    // Answers the question on top as a click would. The button is stored before ClosePage, and the
    // box is not touched after it. Without a box the assertion leaves this helper before the null
    // pointer is used.
    void Answer(int32_t button) {
        KzMessageBoxPage* box = TopBox();
        ASSERT_NE(box, nullptr);
        box->result = button;
        gKzInterfaceMgr->ClosePage(box);
    }
};

} // namespace

TEST_F(KzStage410, TheEntryFollowsTheRoomLeftAndClosesTheEdgesAndTheDoorway) {
    // The rows differ in the room left and in whether the visit comes from a saved block; saved
    // counts only where restore is true. Only the way out of the house expects the door's sound
    // and the hero standing before the door.
    const struct {
        const char* what;
        int32_t previous;
        bool restore;
        int32_t saved;
        bool doorSound; // the door shut behind the hero
        bool atTheDoor; // the hero ends before the door
    } cases[] = {
        {"out of the house", 420, false, 0, true, true},
        {"off the cloud", 415, false, 0, false, false},
        {"from the map", 900, false, 0, false, false},
        {"a saved game's odd word", 415, true, INT_MIN, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already called SetUp once and will call TearDown after the last row.
        // Taking the old bench down first and then setting up a new one keeps those calls paired
        // and gives each row its own scenario and trace.
        TearDown();
        SetUp();
        scenario.previousRoom = c.previous;
        if (c.restore) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&c.saved);
            // The saved block is the 4 raw bytes of one int32_t. INT_MIN goes in this way and must
            // come out as mode 0 like the other rows.
            scenario.state = std::vector<uint8_t>(bytes, bytes + sizeof c.saved);
            Restore();
        } else {
            Enter();
        }
        ASSERT_EQ(RoomNumber(), 410);
        // The trace is not emptied here, unlike in EnterFrom, because the sounds checked below are
        // made during the entry itself.
        ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 600));
        Frames(2);
        EXPECT_EQ(Block().mode, 0) << "the room keeps nothing";
        EXPECT_TRUE(Played(60561)) << "the hum";
        EXPECT_EQ(Played(60432), c.doorSound);
        for (int32_t region : {192, 29, 40, 26}) {
            EXPECT_EQ(Blocking(region), 1) << region;
        }
        // Soft (1) and blocked (2) both keep the hero out, so either will do; open (0) and unknown
        // (-1) fail.
        EXPECT_GE(Blocking(78), 1) << "the doorway";
        ASSERT_NE(Door(kDoor), nullptr);
        EXPECT_EQ(Door(kDoor)->targetFrame, 0) << "the door shut";
        KzVector at;
        double heading = 0.0;
        int32_t region = -1;
        ASSERT_EQ(services->GetEntryPoint(4, &at, &heading, &region), 0);
        // Near means less than 1 unit away on x and on y, with the height left out. The result is
        // compared with the row in both directions, so the other three entries must end somewhere
        // else than entry point 4.
        const bool near =
            std::abs(game->hero->position.x - at.x) < 1.0 && std::abs(game->hero->position.y - at.y) < 1.0;
        EXPECT_EQ(near, c.atTheDoor);
    }
}

TEST_F(KzStage410, HandleEventAnswersByTheKindTheNounAndTheView) {
    // In these rows a result of 0 goes with a trace line that follows, and 1 with no page opened.
    // The two rows of verb 143 show the view deciding: from view 0 it gives 1, from view 1 it
    // gives 0 and the fade.
    const struct {
        const char* what;
        int32_t view;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        std::string line; // a trace line that follows ("" none)
    } cases[] = {
        {"the door's talk", 0, kKzEventAct, kDoorNoun, 4, 0, "page open 8 KzConversationPage"},
        {"the west lookout", 0, kKzEventAct, 19, 4, 0, "say 410 19 4 0 1"},
        {"the east lookout", 0, kKzEventAct, 20, 4, 0, "say 410 20 4 0 1"},
        {"the ledge", 0, kKzEventAct, 23, 4, 0, "page open 0 KzMessageBoxPage"},
        {"an edge", 0, kKzEventAct, 25, 4, 0, "page open 0 KzMessageBoxPage"},
        {"another edge", 0, kKzEventAct, 26, 4, 0, "page open 0 KzMessageBoxPage"},
        {"something else", 0, kKzEventAct, 3, 4, 1, ""},
        {"a look at the door", 0, kKzEventLook, kDoorNoun, 1, 1, ""},
        {"the opening spell from afar", 0, kKzEventCastSpell, kDoorNoun, 143, 1, ""},
        {"the opening spell at the door", 1, kKzEventCastSpell, kDoorNoun, 143, 0, "code 110"},
        {"another spell at the door", 1, kKzEventCastSpell, kDoorNoun, 150, 1, ""},
        {"the reach", 0, kKzEventQueryReach, kDoorNoun, 4, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterFrom(415, c.view);
        ASSERT_EQ(services->currentView, c.view);
        EXPECT_EQ(Handle(c.type, c.noun, c.verb), c.result);
        if (!c.line.empty()) {
            // MsUntilLine gives -1 when 600 frames pass without the line, so any value from 0 up
            // means that it came.
            EXPECT_GE(MsUntilLine(c.line, 600), 0);
        } else {
            // There is no line to wait for, so 20 frames, 0.4 s, are given for a page to turn up
            // by mistake.
            Frames(20);
            EXPECT_EQ(Pages().size(), 0u);
        }
        // Ends the talk which the door's row opened. For a question box or no page at all
        // TopConversation is null and this does nothing.
        CloseConversation();
    }
}

TEST_F(KzStage410, TheDoorsRepliesLeadInWithABowOrAWordAndAKnockOnlyKnocks) {
    const struct {
        const char* what;
        int32_t condition;
        std::string said;
        bool enters;
    } cases[] = {
        {"the bow", 1, "say 410 7 8 1 1", true},
        {"the wizard's name", 4, "say 410 7 8 4 1", true},
        {"the knock", 3, "sound 60979", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterFrom(415);
        Handle(kKzEventAct, kDoorNoun);
        ASSERT_TRUE(FramesUntil([this] { return TopConversation() != nullptr; }, 600));
        // The reply is first offered and then chosen, through the same hook the conversation uses;
        // c.condition picks which reply is taken.
        EXPECT_EQ(TalkReply(kKzTalkOffer, kDoorNoun, 4, 1, 1), 1);
        EXPECT_EQ(TalkReply(kKzTalkChosen, kDoorNoun, 4, c.condition, 1), 1);
        CloseConversation();
        EXPECT_GE(MsUntilLine(c.said, 800), 0);
        // A reply that leads in gets up to 20 s to ask for the change. The knock runs through all
        // of its 100 frames, 2 s, and must still have asked for none.
        FramesUntil([this] { return PendingRoomChange().has_value(); }, c.enters ? 1000 : 100);
        if (c.enters) {
            EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{420, 0, 0}));
            EXPECT_TRUE(HasLine("code 110"));
        } else {
            EXPECT_FALSE(PendingRoomChange().has_value());
        }
    }
}

TEST_F(KzStage410, ForcingTheDoorIsOfferedOnlyWithHealthAndStaminaLeft) {
    // Both values must be above zero: 1 and 1 is enough, while a stamina of 0 or -3 rules the
    // reply out even with 20 health.
    const struct {
        int32_t health;
        int32_t stamina;
        int32_t offered;
    } cases[] = {{20, 15, 1}, {20, 0, 0}, {0, 15, 0}, {1, 1, 1}, {20, -3, 0}};
    EnterFrom(415);
    Handle(kKzEventAct, kDoorNoun);
    ASSERT_TRUE(FramesUntil([this] { return TopConversation() != nullptr; }, 600));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " " << c.stamina);
        // The stats change while the same conversation stays open, so the hook has to read them at
        // each offer and must not keep an earlier answer.
        services->heroStats->value[KzStats::kHealth] = c.health;
        services->heroStats->value[KzStats::kStamina] = c.stamina;
        EXPECT_EQ(TalkReply(kKzTalkOffer, kDoorNoun, 4, 5, 1), c.offered);
        EXPECT_EQ(TalkReply(kKzTalkOffer, kDoorNoun, 4, 3, 1), 1) << "the knock always";
    }
    CloseConversation();
}

TEST_F(KzStage410, TheOpeningSpellOpensTheDoorFadesTheViewAndLeadsIn) {
    // View 1 is needed here, since the same spell from view 0 is left unhandled.
    EnterFrom(415, 1);
    EXPECT_EQ(Handle(kKzEventCastSpell, kDoorNoun, 143), 0);
    EXPECT_GT(game->hero->busy, 0);
    EXPECT_GE(MsUntilLine("sound 60432", 100), 0);
    EXPECT_TRUE(FramesUntil([this] { return Blocking(78) == 0; }, 100)) << "the doorway opened";
    // The trace has not been emptied since the entry, and the doorway's opening is checked before
    // this wait. Had the fade come already, the wait would end after one frame with 20.
    const int32_t fade = MsUntilLine("code 110", 600);
    EXPECT_GE(fade, 0);
    ASSERT_TRUE(FramesUntil([this] { return PendingRoomChange().has_value(); }, 200));
    // An empty optional never equals a target, so this checks both that a change is pending and
    // that it names room 420, view 0, entry point 0.
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{420, 0, 0}));
}

TEST_F(KzStage410, AnEdgeAsksAndTheAnswerJumpsOrStepsBack) {
    EnterFrom(415);
    EXPECT_EQ(Handle(kKzEventAct, 26), 0);
    EXPECT_GE(MsUntilLine("page open 0 KzMessageBoxPage", 600), 0);
    // Regions 29 and 40 are opened while the question stands. The answer decides what becomes of
    // them, and button 2 must close both and release the hero.
    EXPECT_EQ(Blocking(29), 0);
    EXPECT_EQ(Blocking(40), 0);
    Answer(2);
    Frames(3);
    EXPECT_EQ(Blocking(29), 1) << "closed again";
    EXPECT_EQ(Blocking(40), 1);
    EXPECT_EQ(game->hero->busy, 0);

    // The first question left the same page line in the trace; without this the wait below would
    // find it at once and not wait for the second box.
    trace.Take();
    EXPECT_EQ(Handle(kKzEventAct, 23), 0);
    EXPECT_GE(MsUntilLine("page open 0 KzMessageBoxPage", 600), 0);
    trace.Take();
    Answer(1);
    // The fall's sound 1.5 s into the jump, the notice 3 s after that.
    const int32_t fall = MsUntilLine("sound 60435", 200);
    // The limits allow 100 ms, five frames, either side of the 1.5 s.
    EXPECT_GE(fall, 1400);
    EXPECT_LE(fall, 1600);
    // The count starts at the frame where the fall was heard, so 2900 is measured from there and
    // not from the answer.
    EXPECT_GE(MsUntilLine("say 109 2 8 7 1", 300), 2900);
}

TEST_F(KzStage410, ASaveAndLoadMidRoomAndALeaveAndReturn) {
    EnterFrom(415);
    Handle(kKzEventAct, 19);
    // Three frames put the save in the middle of the walk or talk begun by the click. The load
    // must still release the hero, so no half-done action may hold him.
    Frames(3);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 410);
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 600));
    EXPECT_EQ(Block().mode, 0);
    EXPECT_EQ(Blocking(26), 1);
    LeaveAndReturn(410, 250);
    ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 600));
    EXPECT_EQ(Blocking(192), 1);
    EXPECT_EQ(Handle(kKzEventAct, 20), 0);
    EXPECT_GE(MsUntilLine("say 410 20 4 0 1", 600), 0);
}

TEST_F(KzStage410, Tvx5ClickingALookoutSaysItsLine) {
    Enter();
    Frames(1);
    int32_t x = 0;
    int32_t y = 0;
    // The bench's room serves only to find a point on the spot of noun 19; the click itself is
    // made in a run of tvx5.
    ASSERT_TRUE(SpotPoint(19, x, y));
    EXPECT_TRUE(Tvx5ClickSays(410, x, y, 30, "say 410 19 4 0 1"));
}
