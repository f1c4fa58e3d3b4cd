// The speaker's audience in the temple of Poseidon (460) on the room bench:
// the greetings by the temple's mood and the line crossed, the stand-still
// watch stepped on the clock for a hero who stood still or moved by a hair,
// the speaker's answers to the hand, the reach and items, the gift, the
// replies offered and chosen, the peaceful endings with their points and
// the way out to room 440, the speaker under attack, a save and load with a
// greeting pending, and a leave-and-return in the middle of a watch.
#include "tests/scenes/temple/stage460/KzStage460Bench.h"

#include "game/frame/KzGame.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/world/KzAttack.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzRoomHost.h"

#include <string>

namespace {

constexpr int32_t fAtlantisDefeat = 34;
constexpr int32_t fAtlantisPassage = 35;
constexpr int32_t fAtlantisPeace = 36;
constexpr int32_t fKnowsQueen = 262;
constexpr int32_t pfPoseidon = 671;
constexpr int32_t fUnderWater = 551;
constexpr int32_t kGiftItem = 101162;
constexpr int32_t kPeaceItem = 101169;
// kTouch and kShowItem are event types, passed to Notify as its first argument. The verb is a
// separate value, so the 4 that Notify uses as its default verb only happens to equal kTouch.
constexpr int32_t kTouch = 4;
constexpr int32_t kShowItem = 6;
constexpr int32_t kSentinel = 126;
constexpr int32_t kSpeaker = 128;
constexpr int32_t kStanding = 5;

class KzStage460Audience : public KzStage460Bench {
protected:
    // The hall seen from the entrance, where the speaker is in sight.
    void ToHallView() {
        // The view change is only requested here and the two frames let the game carry it out.
        // Tests that expect the speaker to answer need this first, because from the starting view
        // a touch returns 1. The ASSERT ends this helper alone, so the calling test still goes on
        // after a failure.
        game->pendingView = 0;
        game->viewChangePending = 1;
        Frames(2);
        ASSERT_EQ(game->roomHost->view, 0);
    }

    KzCharacter* Speaker() const { return CharacterById(kSpeaker); }

    // The Tritons standing, whatever statistics the world gave them.
    void StandTritonsUp() {
        // The list leaves out 128, the speaker, and 131, the fish. A Triton that is missing or has
        // no statistics is passed over, so the helper works in any state of the room.
        for (int32_t id : {125, 126, 127, 129, 130, 132}) {
            if (KzCharacter* triton = CharacterById(id); triton != nullptr && triton->GetStats() != nullptr) {
                triton->GetStats()->value[KzStats::kHealth] = 50;
            }
        }
    }

    // Both 0 and 1 are real answers of the speaker's event handler, so a missing speaker gives -1,
    // which no test expects.
    int32_t Notify(int32_t type, int32_t verb = 4) {
        KzCharacter* speaker = Speaker();
        EXPECT_NE(speaker, nullptr);
        return speaker != nullptr ? PersonEvent(speaker, type, verb) : -1;
    }

    // A line crossed, the greeting said, and the hero free again with the
    // watch running.
    void Greet(int32_t line, const std::string& said) {
        // The crossing is reported straight to the room and the hero does not walk, so his
        // position stays the one the watch will compare. The greeting then has 60 frames of 100
        // ms, six seconds, to appear in the trace. The last wait asks for both the timer and a
        // free hero, since a caller may move him next and expects a watch to be under way.
        Room()->OnObjectEvent(game->hero, line);
        ASSERT_GE(MsUntilLine(said, 60, 100), 0) << said;
        ASSERT_TRUE(PassUntil([this] { return Temple()->timer != nullptr && game->hero->busy == 0; }, 6000));
    }

    // The open conversation closed as the page closes itself.
    void CloseConversation() {
        // With no page open this does nothing. The page leaves the interface manager before End is
        // called, and the pointer is not used afterwards.
        if (KzConversationPage* page = Talk()) {
            gKzInterfaceMgr->RemovePage(page);
            page->End();
        }
    }
};

} // namespace

TEST_F(KzStage460Audience, EachMoodAndLineHasItsGreeting) {
    // The spoken line alone does not identify the case: 46 greets both the welcomed hero at the
    // middle line and the stranger at the first. The stage is therefore checked too, and only the
    // stranger at the middle line goes to 4.
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        int32_t line;
        const char* said;
        int32_t watchStage;
    } cases[] = {
        {"welcomed, the first line", {{fAtlantisPassage, true}}, 0, "say 460 1 8 39 1", 2},
        {"welcomed, the middle line", {{fAtlantisPassage, true}}, 1, "say 460 1 8 46 1", 2},
        {"a stranger, the first line", {}, 0, "say 460 1 8 46 1", 2},
        {"a stranger, the middle line", {}, 1, "say 460 1 8 47 1", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an untouched game, because the flags are read on entering the room. The
        // first pass drops the set-up the framework has just made, and the last SetUp is paired
        // with the framework's own TearDown.
        TearDown();
        SetUp();
        scenario.flags = c.flags;
        EnterRoom();
        EXPECT_EQ(Temple()->watchStage, 1) << "not greeted yet";
        Greet(c.line, c.said);
        EXPECT_EQ(Temple()->watchStage, c.watchStage);
        EXPECT_TRUE(Temple()->timer->IsRunning()) << "the watch runs";
        KzCharacter* sentinel = CharacterById(kSentinel);
        ASSERT_NE(sentinel, nullptr);
        EXPECT_EQ(sentinel->combatMode, 0) << "the Tritons are calm";
    }
}

TEST_F(KzStage460Audience, TheLastLineSetsTheSentinelsOnGuardAndTheHostileTempleWarns) {
    EnterRoom();
    Room()->OnObjectEvent(game->hero, 2);
    Frames(1);
    EXPECT_EQ(Block().event2Pending, 0);
    EXPECT_EQ(CharacterById(kSentinel)->combatMode, 4);
    EXPECT_EQ(Temple()->timer, nullptr) << "no greeting, no watch";

    // A blow turns the temple hostile: the first line brings the warning.
    KzCharacter* guard = CharacterById(129);
    ASSERT_NE(guard, nullptr);
    KzAttackRecord blow;
    blow.kind = 1;
    int32_t reaction = 0;
    // The callback is called directly, as a hit on guard 129 would do, and the mood must change
    // inside the call, before any frame runs.
    guard->attackCallback(guard, &blow, &reaction);
    ASSERT_EQ(Block().templeState, KzStage460Room::kHostile);
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_GE(MsUntilLine("say 460 1 4 51 1", 200), 0);
    Room()->OnObjectEvent(game->hero, 1);
    Frames(5);
    EXPECT_EQ(Block().event1Pending, 1) << "the middle line waits for a Triton's death";
    EXPECT_EQ(Block().fishSummoned, 0);
    State().SetFlag(525, true);
    Frames(1);
    EXPECT_EQ(Block().event1Pending, 0);
    EXPECT_EQ(Block().fishSummoned, 1) << "a Triton's death and the middle line bring the fish";
}

TEST_F(KzStage460Audience, TheWatchTenSecondsAfterAGreeting) {
    const struct {
        const char* what;
        bool welcomed;
        int32_t line;
        const char* greeting;
        bool moved;
        const char* said; // "" for nothing said
        int32_t watchStage;
        int32_t sentinelMode;
        int32_t speakerMode;
    } cases[] = {
        {"welcomed and still", true, 0, "say 460 1 8 39 1", false, "say 460 1 8 43 1", 4, 0, 0},
        {"welcomed and moved by a hair", true, 0, "say 460 1 8 39 1", true, "", 2, 0, 0},
        {"a stranger still", false, 0, "say 460 1 8 46 1", false, "say 460 1 8 49 1", 2, 0, 0},
        {"a stranger who moved", false, 0, "say 460 1 8 46 1", true, "", 2, 4, 0},
        {"a stranger watched who moved", false, 1, "say 460 1 8 47 1", true, "say 460 1 8 36 1", 4, 4, 10},
        {"a stranger watched and still", false, 1, "say 460 1 8 47 1", false, "", 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.welcomed) {
            scenario.flags = {{fAtlantisPassage, true}};
        }
        EnterRoom();
        StandTritonsUp();
        Greet(c.line, c.greeting);
        if (c.moved) {
            game->hero->position.y += 1e-6;
        }
        // The greeting itself begins with "say 460 1 8". Left in the trace, it would break the
        // check that nothing was said.
        trace.Take();
        if (c.said[0] != '\0') {
            // The time is counted from here, and the watch began while Greet was still waiting for
            // the hero to be free. The lower bound is therefore 9000 ms and not the full 10000;
            // the upper limit is 160 frames of 100 ms, or 16 seconds.
            EXPECT_GE(MsUntilLine(c.said, 160, 100), 9000) << "said after the ten seconds";
        } else {
            Pass(12000);
            EXPECT_TRUE(Lines("say 460 1 8").empty()) << "nothing said";
        }
        // The answer may hold the hero for a while, so the timer, stage and combat modes are read
        // only when he is free again.
        ASSERT_TRUE(PassUntil([this] { return game->hero->busy == 0; }, 10000));
        EXPECT_EQ(Temple()->timer, nullptr) << "the watch is over";
        EXPECT_EQ(Temple()->watchStage, c.watchStage);
        EXPECT_EQ(CharacterById(kSentinel)->combatMode, c.sentinelMode);
        EXPECT_EQ(Speaker()->combatMode, c.speakerMode);
    }
}

TEST_F(KzStage460Audience, TheSpeakerAnswersTheHandTheReachAndItems) {
    // A touch opens the talk only after a greeting, that is, with a stage above 1. In the hostile
    // mood it also needs the fish or the Tritons defeated, and then it raises the defeat flag as
    // well. Among these rows only the stranger's other item is remembered in itemShown, although
    // its answer is 1 like the others.
    const struct {
        const char* what;
        int32_t mood;
        int32_t watchStage;
        bool fishDefeated;
        bool tritonsDefeated;
        int32_t type;
        int32_t verb;
        int32_t answer;
        bool talks;
        bool defeat;
        int32_t itemShown;
    } cases[] = {
        {"the reach", KzStage460Room::kWelcomed, 1, false, false, 19, 4, 0, false, false, 0},
        {"an item before the walk", KzStage460Room::kWelcomed, 2, false, false, kShowItem, 9, 1, false, false,
         0},
        {"the hand before a greeting", KzStage460Room::kWelcomed, 1, false, false, kTouch, 4, 1, false, false,
         0},
        {"the hand, welcomed", KzStage460Room::kWelcomed, 2, false, false, kTouch, 4, 0, true, false, 0},
        {"the hand, a stranger watched", KzStage460Room::kStranger, 4, false, false, kTouch, 4, 0, true,
         false, 0},
        {"the hand in the battle", KzStage460Room::kHostile, 4, false, false, kTouch, 4, 1, false, false, 0},
        {"the hand after the fish", KzStage460Room::kHostile, 4, true, false, kTouch, 4, 0, true, true, 0},
        {"the hand, no Triton left", KzStage460Room::kHostile, 4, false, true, kTouch, 4, 0, true, true, 0},
        {"another item, welcomed", KzStage460Room::kWelcomed, 2, false, false, 14, 5, 1, false, false, 0},
        {"another item, a stranger", KzStage460Room::kStranger, 2, false, false, 14, 5, 1, false, false, 1},
        {"another item, hostile", KzStage460Room::kHostile, 2, false, false, 14, 5, 1, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterRoom();
        ToHallView();
        // The fields are written after the room is entered, because entering works the mood out
        // from the story flags and would replace a value set earlier.
        Temple()->state.templeState = c.mood;
        Temple()->watchStage = c.watchStage;
        Temple()->state.fishDefeated = c.fishDefeated ? 1 : 0;
        Temple()->state.tritonsDefeated = c.tritonsDefeated ? 1 : 0;
        // Code 112 starts the watch by hand. Without it the timer would be null from the start and
        // the later check that the event ended it would prove nothing.
        RunCode(112);
        Frames(1);
        ASSERT_NE(Temple()->timer, nullptr);
        EXPECT_EQ(Notify(c.type, c.verb), c.answer);
        EXPECT_EQ(Temple()->timer, nullptr) << "any word with the speaker ends the watch";
        EXPECT_EQ(Temple()->itemShown, c.itemShown);
        Frames(10);
        EXPECT_EQ(Talk() != nullptr, c.talks);
        EXPECT_EQ(Flag(fAtlantisDefeat), c.defeat);
    }
}

TEST_F(KzStage460Audience, OutOfTheHallViewOnlyTheHostileWarningIsAnswered) {
    EnterRoom();
    ASSERT_NE(game->roomHost->view, 0) << "the room starts looking down the hall";
    // Stage 2 rules out the missing greeting as the reason for the refusal, leaving the view as
    // the cause.
    Temple()->watchStage = 2;
    EXPECT_EQ(Notify(kTouch), 1);
    EXPECT_EQ(Notify(19), 1);
    Temple()->state.templeState = KzStage460Room::kHostile;
    // With the warning pending, the touch returns 0 from the same view that refused it above, and
    // uses up the mark. The warning then comes without the hero reaching the hall.
    Temple()->state.event0Pending = 1;
    EXPECT_EQ(Notify(kTouch), 0);
    EXPECT_EQ(Block().event0Pending, 0);
    EXPECT_GE(MsUntilLine("say 460 1 4 51 1", 200), 0);
}

TEST_F(KzStage460Audience, TheGiftNeedsTheQueensWordAndTheTokenInThePack) {
    const struct {
        const char* what;
        bool knowsQueen;
        bool carries;
        const char* said;
        int32_t taken;
    } cases[] = {
        {"the queen's word and the token", true, true, "say 460 1 9 34 1", 1},
        {"the token without the word", false, true, "say 460 1 9 35 1", 0},
        {"the word without the token", true, false, "say 460 1 9 35 1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.knowsQueen) {
            scenario.flags = {{fKnowsQueen, true}};
        }
        if (c.carries) {
            scenario.items = {{kGiftItem, 1}};
        }
        EnterRoom();
        ToHallView();
        EXPECT_EQ(Notify(14, 9), 0);
        EXPECT_EQ(Temple()->itemShown, 1);
        EXPECT_EQ(Block().giftTaken, c.taken);
        // The pack starts with one token or none. With the word and the token, 1 - 1 leaves 0;
        // with the token alone it stays at 1; with the word alone there was nothing to take.
        EXPECT_EQ(Count(kGiftItem), c.carries && c.taken == 0 ? 1 : 0) << "one token at most leaves the pack";
        EXPECT_GE(MsUntilLine(c.said, 40, 100), 0);
        Room()->OnObjectEvent(game->hero, 0);
        EXPECT_EQ(Block().event0Seen, 0) << "lines are ignored once an item was shown";
    }
    // The gift's conversation: the queen's greeting leads out with the item.
    TearDown();
    SetUp();
    scenario.flags = {{fKnowsQueen, true}};
    // Two tokens are carried this time, so that a count of 1 afterwards proves that a single one
    // was taken and not the whole stack.
    scenario.items = {{kGiftItem, 2}};
    EnterRoom();
    ToHallView();
    // Read before the gift is shown, so that a change made at any step of the gift or its
    // conversation is noticed.
    const int32_t standing = services->heroStats->value[kStanding];
    ASSERT_EQ(Notify(14, 9), 0);
    EXPECT_EQ(Count(kGiftItem), 1);
    ASSERT_TRUE(PassUntil([this] { return Talk() != nullptr; }, 10000));
    EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 29, 33, 1), 1);
    CloseConversation();
    EXPECT_TRUE(Flag(fAtlantisPeace));
    EXPECT_TRUE(Flag(fUnderWater)) << "left to the tear-down";
    EXPECT_NE(services->heroStats->value[kStanding], standing);
    ASSERT_TRUE(PassUntil([this] { return RoomNumber() == 440; }, 20000));
    EXPECT_TRUE(HasLine("say 460 2 29 33 1"));
    EXPECT_TRUE(HasLine("say 465 28 8 2 1"));
    EXPECT_EQ(Count(kPeaceItem), 1);
    EXPECT_TRUE(Flag(pfPoseidon));
}

TEST_F(KzStage460Audience, RepliesAreOfferedByTheHerosClass) {
    // Conditions 18 and 20 are offered to a paladin only, 19 to everyone else, and 3 and 11 to
    // both. The class is switched within one open conversation, so the offer must read the mask
    // each time it is asked.
    const struct {
        int32_t condition;
        int32_t paladin;
        int32_t other;
    } cases[] = {{18, 1, 0}, {20, 1, 0}, {19, 0, 1}, {3, 1, 1}, {11, 1, 1}};
    EnterRoom();
    ToHallView();
    // A touch at stage 1 is refused, so the stage is raised by hand to stand in for a greeting.
    Temple()->watchStage = 2;
    ASSERT_EQ(Notify(kTouch), 0);
    ASSERT_TRUE(PassUntil([this] { return Talk() != nullptr; }, 5000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        services->heroStats->classMask = kKzClassPaladin;
        EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, c.condition, 1), c.paladin);
        services->heroStats->classMask = 0;
        EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, c.condition, 1), c.other);
    }
    // A peaceful reply calms the Tritons and the speaker.
    StandTritonsUp();
    KzCharacter* sentinel = CharacterById(kSentinel);
    // Both modes are first set to something other than 0, otherwise the calm after reply 22 could
    // not be told from the starting state.
    sentinel->SetCombatMode(4);
    Speaker()->SetCombatMode(10);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 29, 22, 1), 1);
    EXPECT_EQ(sentinel->combatMode, 0);
    EXPECT_EQ(Speaker()->combatMode, 0);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 29, 3, 1), 1) << "nothing else for another reply";
}

TEST_F(KzStage460Audience, ThePeacefulEndingsLeadOutToTheDockEntrance) {
    // An ending needs its condition and the right sequence number. Condition 3 ends at sequence 2
    // but not at 1, and condition 20 at sequence 1 ends only for a paladin. The experience column
    // says whether the standing value changes, which it does for every ending here but A.
    const struct {
        const char* what;
        int32_t condition;
        int32_t sequence;
        bool paladin;
        bool ends;
        bool experience;
        const char* said;
    } cases[] = {
        {"A", 3, 2, false, true, false, "say 460 1 8 1 1"},
        {"B", 11, 3, false, true, true, "say 460 1 8 12 1"},
        {"C by the oath", 18, 2, true, true, true, "say 460 1 8 23 1"},
        {"C by the city", 22, 4, false, true, true, "say 460 1 8 23 1"},
        {"D", 20, 1, true, true, true, "say 465 28 8 4 1"},
        {"D without a paladin", 20, 1, false, false, false, ""},
        {"an answer not at its end", 3, 1, false, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterRoom();
        ToHallView();
        services->heroStats->classMask = c.paladin ? kKzClassPaladin : 0;
        // A hostile temple with the fish defeated is one of the states in which a touch opens the
        // talk. It also raises the defeat flag, checked before the reply is given.
        Temple()->state.templeState = KzStage460Room::kHostile;
        Temple()->state.fishDefeated = 1;
        ASSERT_EQ(Notify(kTouch), 0);
        ASSERT_TRUE(PassUntil([this] { return Talk() != nullptr; }, 5000));
        EXPECT_TRUE(Flag(fAtlantisDefeat));
        const int32_t standing = services->heroStats->value[kStanding];
        EXPECT_EQ(TalkReply(kKzTalkLineEnded, 2, 29, c.condition, c.sequence), 1);
        EXPECT_EQ(Flag(fAtlantisPeace), c.ends);
        // An ending clears the under-water flag at once, while the hero is still in 460. The
        // gift's ending differs: there the flag is still set after the conversation closes.
        EXPECT_EQ(Flag(fUnderWater), !c.ends);
        EXPECT_EQ(services->heroStats->value[kStanding] != standing, c.experience);
        CloseConversation();
        // Without an ending the hero must remain, so three seconds pass to give a wrong exit time
        // to happen before the room number is checked.
        if (!c.ends) {
            Pass(3000);
            EXPECT_EQ(RoomNumber(), 460);
            continue;
        }
        ASSERT_TRUE(PassUntil([this] { return RoomNumber() == 440; }, 20000));
        EXPECT_TRUE(HasLine(c.said));
        EXPECT_TRUE(HasLine("say 465 28 8 2 1"));
        EXPECT_EQ(Count(kPeaceItem), 1) << "one item of peace";
        EXPECT_EQ(game->hero->busy, 0);
    }
}

TEST_F(KzStage460Audience, TheSpeakersFirstDeathIsRefusedAndBringsTheWrath) {
    EnterRoom();
    KzCharacter* speaker = Speaker();
    ASSERT_NE(speaker, nullptr);
    ASSERT_NE(speaker->attackCallback, nullptr);
    KzAttackRecord blow;
    int32_t reaction = 0;
    // Every item is tried with the same three kinds, which shows that the item decides here:
    // 101302 and 101703 are refused for each kind, and 101300 applies for each.
    for (const auto& [item, applies] : {std::pair{101302, 0}, std::pair{101703, 0}, std::pair{101300, 1}}) {
        blow.item = item;
        for (int32_t kind : {0, 1, 4}) {
            blow.kind = kind;
            EXPECT_EQ(speaker->attackCallback(speaker, &blow, &reaction), applies) << item << " " << kind;
        }
    }
    // The refusal works once. The first call returns 0, sets speakerStruck and makes the hero
    // busy; the second, with no frame between, returns 1 and lets the death happen.
    EXPECT_EQ(speaker->deathCallback(speaker), 0) << "the first blow does not kill";
    EXPECT_EQ(Temple()->speakerStruck, 1);
    EXPECT_GT(game->hero->busy, 0);
    EXPECT_EQ(speaker->deathCallback(speaker), 1) << "the second does";
    EXPECT_TRUE(PassUntil([this] { return game->endPage != nullptr || !Pages().empty(); }, 8000))
        << "the wrath's notice";
}

TEST_F(KzStage460Audience, AGreetingPendingAtASaveComesAfterTheLoad) {
    scenario.flags = {{fAtlantisPassage, true}};
    EnterRoom();
    // No frame runs between the crossing and the save, since a frame could already begin the
    // greeting. The assertion confirms that the mark is still pending when the block is saved.
    Room()->OnObjectEvent(game->hero, 0);
    ASSERT_EQ(Block().event0Pending, 1);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 460);
    EXPECT_GE(MsUntilLine("say 460 1 8 39 1", 300), 0);
    EXPECT_EQ(Block().event0Seen, 1);
    EXPECT_EQ(Temple()->watchStage, 2);
}

TEST_F(KzStage460Audience, LeavingInTheMiddleOfAWatchEndsIt) {
    scenario.flags = {{fAtlantisPassage, true}};
    EnterRoom();
    // The room may have timers of its own, so the watch is measured against this count: one more
    // while it runs, and the same number again after the return.
    const int32_t timers = Timers();
    Greet(0, "say 460 1 8 39 1");
    ASSERT_EQ(Timers(), timers + 1);
    LeaveAndReturn(210);
    // EnterRoom sets this value on the first visit, but the return does not pass through
    // EnterRoom, so it is set again before a frame runs.
    services->heroStats->value[15] = 100;
    Frames(1);
    EXPECT_EQ(Timers(), timers) << "the old watch went with the old room";
    EXPECT_EQ(Temple()->timer, nullptr);
    EXPECT_EQ(Temple()->watchStage, 1);
    EXPECT_EQ(Block().event0Seen, 0);
    Pass(11000);
    EXPECT_TRUE(Lines("say 460 1 8 42").empty());
}

TEST_F(KzStage460Audience, WalkingIntoTheHallTurnsTheCameraToTheSpeaker) {
    EnterRoom();
    ASSERT_EQ(game->roomHost->view, 1);
    // With the stage already at 2, the two touches differ only in the view: 1 from the entrance
    // view and 0 once the hall is shown.
    Temple()->watchStage = 2;
    EXPECT_EQ(Notify(kTouch), 1) << "out of sight, no answer";
    game->hero->MoveToLocation(6); // into the hall, short of the first line
    ASSERT_TRUE(PassUntil([this] { return game->roomHost->view == 0; }, 30000, 250)) << "the hall's view";
    EXPECT_EQ(Block().event0Seen, 0);
    EXPECT_EQ(Notify(kTouch), 0) << "the speaker answers there";
}
