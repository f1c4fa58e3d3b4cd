// The conversation at a chest hut's door, on the four exteriors that have
// one (Tinos, Naxos, Keros, Ios) and at Paros's inner door in hut 592: when
// it is offered, the replies it offers, and each way in (the talk, the
// forced door, the picked lock) and the failed ones, stepped on the manual
// clock.
#include "tests/scenes/islands/KzIslandBench.h"

#include "game/ui/KzConversationPage.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <cstdlib>

namespace {

// Where the talk is held: the room, the door's noun there, the chest hut's
// counter and the door script's codes.
struct iTalkCase {
    const char* where;
    int32_t room;
    int32_t previous;
    int16_t noun;
    int32_t target;
    int32_t counterIsland; // the exterior whose counters hold the chest hut's
    int32_t counter;
    int32_t doorOn;
    int32_t doorOff;
};

void PrintTo(const iTalkCase& c, std::ostream* out) {
    *out << c.where;
}

const iTalkCase kTalks[] = {
    {"Tinos", 580, 900, 20, 583, 580, 2, 113, 114},    {"Naxos", 600, 900, 6, 602, 600, 1, 116, 117},
    {"Keros", 610, 900, 36, 617, 610, 6, 113, 114},    {"Ios", 620, 900, 3, 621, 620, 0, 113, 114},
    {"Paros592", 592, 590, 31, 593, 590, 6, 113, 114},
};

class KzHutDoorTalk : public KzIslandBench, public ::testing::WithParamInterface<iTalkCase> {
protected:
    const iTalkCase& Talk() const { return GetParam(); }
    int32_t& ChestCounter() const {
        for (const KzIslandCase& island : KzIslandCases()) {
            if (island.exterior == Talk().counterIsland) {
                return HutCounters(island)[static_cast<size_t>(Talk().counter)];
            }
        }
        std::abort();
    }
    void EnterAtTheDoor(int32_t counter = 4) {
        scenario.room = {Talk().room, 0, 0};
        scenario.previousRoom = Talk().previous;
        scenario.timeOfDay = kNoon;
        Occupy();
        EnterWith([&](GameStateBlock&) { ChestCounter() = counter; });
        ASSERT_EQ(RoomNumber(), Talk().room);
        Frames(100); // past the door script of the entry
    }
    KzConversationPage* Page() const {
        for (KzPage* page : Pages()) {
            if (page->PageType() == kKzPageConversation) {
                return static_cast<KzConversationPage*>(page);
            }
        }
        return nullptr;
    }
    // The page's callback for a reply of the door (noun 3, verb 4, the
    // condition).
    int32_t Reply(int16_t condition, int32_t phase) const { return TalkReply(phase, 3, 4, condition, 1); }
    void Statistics(int32_t talk, int32_t pick) const {
        services->heroStats->SetStat(13, talk);
        services->heroStats->SetStat(0, pick);
    }
    std::string DoorOn() const { return "code " + std::to_string(Talk().doorOn); }
};

std::string iTalkName(const ::testing::TestParamInfo<iTalkCase>& info) {
    return info.param.where;
}

} // namespace

TEST_P(KzHutDoorTalk, TheTalkIsOfferedOnlyWhileGuardsAreInside) {
    EnterAtTheDoor(0);
    EXPECT_EQ(Handle(kKzEventAct, Talk().noun, 4), 0);
    EXPECT_EQ(Page(), nullptr) << "the door simply opens";
    EXPECT_TRUE(FramesUntilRoom(Talk().target));

    EnterAtTheDoor(4);
    EXPECT_EQ(Handle(kKzEventAct, Talk().noun, 4), 0);
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(RoomNumber(), Talk().room);
}

TEST_P(KzHutDoorTalk, TheTalkingReplyNeedsStatistic13) {
    EnterAtTheDoor();
    Statistics(0, 0);
    Handle(kKzEventAct, Talk().noun, 4);
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Reply(8, kKzTalkOffer), 0) << "hidden";
    EXPECT_EQ(Reply(6, kKzTalkOffer), 1);
    EXPECT_EQ(Reply(9, kKzTalkOffer), 1);
    Statistics(1, 0);
    EXPECT_EQ(Reply(8, kKzTalkOffer), 1);
}

TEST_P(KzHutDoorTalk, APassedTalkLetsTheHeroInAndAFailedOneKeepsTheTalkOpen) {
    EnterAtTheDoor();
    Statistics(1, 0);
    Handle(kKzEventAct, Talk().noun, 4);
    EXPECT_EQ(Reply(8, kKzTalkChosen), 0);
    EXPECT_EQ(Said().back(), "640 1 8 11 1");
    EXPECT_NE(Page(), nullptr) << "the room does not end it";

    Statistics(500, 0);
    const size_t mark = Mark();
    EXPECT_EQ(Reply(8, kKzTalkChosen), 0);
    EXPECT_EQ(Page(), nullptr);
    const std::vector<KzTimedLine> got = Record(3000, {"say ", "code ", "room "}, mark);
    EXPECT_TRUE(KzFollowsTimeline(
        got, {{0, "say 640 1 8 10 1"}, {0, DoorOn()}, {-1, "room " + std::to_string(Talk().target)}}));
}

TEST_P(KzHutDoorTalk, TheForcedDoorNeedsNoCheck) {
    EnterAtTheDoor();
    Statistics(0, 0);
    Handle(kKzEventAct, Talk().noun, 4);
    const size_t mark = Mark();
    EXPECT_EQ(Reply(6, kKzTalkChosen), 0);
    EXPECT_EQ(Page(), nullptr);
    EXPECT_EQ(HeroBusy(), 1);
    const std::vector<KzTimedLine> got = Record(4000, {"code ", "room "}, mark);
    EXPECT_TRUE(KzFollowsTimeline(got, {{0, DoorOn()}, {-1, "room " + std::to_string(Talk().target)}}));
}

TEST_P(KzHutDoorTalk, APickedLockOpensTheDoorAndAFailedPickSaysSoAndGivesControlBack) {
    EnterAtTheDoor();
    Statistics(0, 500);
    Handle(kKzEventAct, Talk().noun, 4);
    size_t mark = Mark();
    EXPECT_EQ(Reply(9, kKzTalkChosen), 0);
    EXPECT_EQ(Page(), nullptr);
    std::vector<KzTimedLine> got = Record(4000, {"code ", "sound 60532", "room "}, mark);
    EXPECT_TRUE(KzFollowsTimeline(
        got, {{0, DoorOn()}, {250, "sound 60532"}, {-1, "room " + std::to_string(Talk().target)}}));

    EnterAtTheDoor();
    Statistics(0, 1);
    Handle(kKzEventAct, Talk().noun, 4);
    mark = Mark();
    EXPECT_EQ(Reply(9, kKzTalkChosen), 0);
    EXPECT_EQ(Page(), nullptr) << "the conversation ends";
    got = Record(3000, {"code ", "sound 60532", "say ", "room "}, mark);
    EXPECT_TRUE(KzFollowsTimeline(got, {{0, DoorOn()},
                                        {250, "sound 60532"},
                                        {-1, "code " + std::to_string(Talk().doorOff)},
                                        {-1, "say 640 1 8 12 1"}}));
    EXPECT_EQ(RoomNumber(), Talk().room) << "the door stays shut";
    EXPECT_EQ(HeroBusy(), 0);
}

TEST_P(KzHutDoorTalk, OtherRepliesAreThePagesAndTheTalkEndsWithThePageOrTheRoom) {
    EnterAtTheDoor();
    Handle(kKzEventAct, Talk().noun, 4);
    EXPECT_EQ(Reply(7, kKzTalkChosen), 1) << "not the room's";
    EXPECT_EQ(Reply(7, kKzTalkLine), 1);
    // The page ends the conversation: the room lets it go.
    services->EndConversation(Page());
    EXPECT_EQ(Page(), nullptr);
    EXPECT_EQ(Handle(kKzEventAct, Talk().noun, 4), 0);
    ASSERT_NE(Page(), nullptr) << "a new talk";
    // The room goes with the page open: the page goes with it.
    ChangeTo(Talk().room == 592 ? 591 : Talk().room + 1, 0, 0);
    EXPECT_EQ(Page(), nullptr);
}

// The game ends with the talk open: every page goes before the room, and
// the room's shut-down does not touch the page the interface deleted.
TEST_P(KzHutDoorTalk, TheGameEndsWithTheTalkOpen) {
    EnterAtTheDoor();
    EXPECT_EQ(Handle(kKzEventAct, Talk().noun, 4), 0);
    ASSERT_NE(Page(), nullptr);
    game.reset();
    services = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Doors, KzHutDoorTalk, ::testing::ValuesIn(kTalks), iTalkName);
