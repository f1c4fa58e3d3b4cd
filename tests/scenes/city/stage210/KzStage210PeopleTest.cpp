// The docks' people by day: the paid passage out of the city to the
// overland map bought at the booth (its fare, its box, its first line and
// the change of room), refused without the money or with the other button;
// and the dock trader and the passage agent talked to.
#include "tests/scenes/city/stage210/KzDocksBench.h"

#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kAct = 13;
constexpr int32_t kBooth = 1;

class KzStage210People : public KzDocks {
protected:
    // The passage box on top of the pages, or null.
    KzMessageBoxPage* Box() const {
        const std::vector<KzPage*> pages = Pages();
        return pages.empty() ? nullptr : dynamic_cast<KzMessageBoxPage*>(pages.front());
    }
};

} // namespace

TEST_F(KzStage210People, ThePassageIsBoughtAtTheBoothForItsFareAndLeavesForTheMap) {
    const struct {
        const char* what;
        int32_t money;
        bool halfFare;
        int32_t button;
        bool leaves;
        int32_t paid;
    } cases[] = {
        {"the full fare, yes", 60, false, 2, true, 50},
        {"the half fare, yes", 30, true, 2, true, 25},
        {"no", 60, false, 1, false, 0},
        {"closed without a button", 60, false, 0, false, 0},
        {"too little money", 40, false, 2, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.timeOfDay = kEight;
        scenario.money = c.money;
        scenario.flags = {{18, c.halfFare}};
        Enter();
        Frames(1);
        ASSERT_NE(Person(kAgent), nullptr);
        EXPECT_EQ(Handle(kAct, kBooth), 0);
        ASSERT_NE(TopConversation(), nullptr);
        EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 4, 4, 1), 1);
        KzMessageBoxPage* box = Box();
        ASSERT_NE(box, nullptr) << "the passage's box";
        box->result = c.button;
        gKzInterfaceMgr->ClosePage(box);
        trace.Take();
        const bool left =
            FramesUntil([this] { return PendingRoomChange().has_value(); }, c.leaves ? 300 : 30);
        EXPECT_EQ(left, c.leaves);
        EXPECT_EQ(c.money - Money(), c.paid);
        EXPECT_EQ(Flag(71), c.leaves);
        if (c.leaves) {
            EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{900, 0, 0}));
            EXPECT_EQ(Said(), (Keys{"211 1 8 15 1"})) << "said on the first passage only";
            EXPECT_EQ(Flag(11), !c.halfFare) << "the agent's first stage is paid";
        }
    }
}

TEST_F(KzStage210People, TheSecondPassageLeavesWithoutTheAgentsLine) {
    scenario.timeOfDay = kEight;
    scenario.money = 200;
    scenario.flags = {{217, true}};
    Enter();
    Frames(1);
    Handle(kAct, kBooth);
    ASSERT_NE(TopConversation(), nullptr);
    TalkReply(kKzTalkChosen, 1, 4, 4, 1);
    KzMessageBoxPage* box = Box();
    ASSERT_NE(box, nullptr);
    box->result = 2;
    gKzInterfaceMgr->ClosePage(box);
    trace.Take();
    ASSERT_TRUE(FramesUntil([this] { return PendingRoomChange().has_value(); }, 300));
    EXPECT_EQ(Said(), Keys{});
}

TEST_F(KzStage210People, TheTraderAndTheAgentOpenTheirTalksWhenActedOn) {
    for (const int32_t kind : {kTrader, kAgent}) {
        SCOPED_TRACE(kind);
        TearDown();
        SetUp();
        scenario.timeOfDay = kEight;
        Enter();
        Frames(1);
        KzCharacter* person = Person(kind);
        ASSERT_NE(person, nullptr);
        ActOn(person);
        ASSERT_TRUE(FramesUntil([this] { return TopConversation() != nullptr; }, 400));
        EXPECT_FALSE(Said().empty()) << "a greeting";
    }
}

TEST_F(KzStage210People, MoneyOfferedToTheTraderOpensHisBuySessionAndAnythingElseHisLine) {
    const struct {
        const char* what;
        int32_t item;
        bool page;
    } cases[] = {
        {"money", 101191, true},
        {"nothing on the cursor", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.timeOfDay = kTen;
        scenario.money = 100;
        Enter();
        Frames(1);
        KzCharacter* trader = Person(kTrader);
        ASSERT_NE(trader, nullptr);
        Carry(c.item);
        trace.Take();
        EXPECT_EQ(PersonEvent(trader, 14, c.item), c.page ? 0 : 1);
        Frames(2);
        EXPECT_EQ(!Lines("page open ").empty(), c.page);
        Carry(0);
    }
}

// The trader's and the agent's trick: offered only to a hero with both
// skills who has not played it on him yet; chosen, it holds input while the
// hero plays it, then releases it and the man's answer and the flag follow.
// Once played, it is offered no more.
TEST_F(KzStage210People, TheTrickOfTheTraderAndOfTheAgentIsPlayedOnceAndOnlyByTheSkilled) {
    const struct {
        int32_t kind;
        int32_t condition; // the reply (1, 4, condition) of the man's talk
        const char* answer;
        int32_t flag;
    } cases[] = {
        {kTrader, 94, "210 1 38 0 1", 541},
        {kAgent, 53, "211 1 38 0 1", 527},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TearDown();
        SetUp();
        scenario.timeOfDay = kTen;
        Enter();
        Frames(1);
        KzCharacter* person = Person(c.kind);
        ASSERT_NE(person, nullptr);
        ActOn(person);
        ASSERT_TRUE(FramesUntil([this] { return TopConversation() != nullptr; }, 400));
        services->heroStats->value[12] = services->heroStats->value[13] = 0;
        EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 4, c.condition, 1), 0) << "not to the unskilled";
        services->heroStats->value[12] = 5;
        EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 4, c.condition, 1), 0) << "nor with one skill";
        services->heroStats->value[13] = 5;
        EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 4, c.condition, 1), 1);
        trace.Take();
        EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 4, c.condition, 1), 1);
        EXPECT_GT(game->hero->busy, 0) << "input held";
        Frames(1);
        EXPECT_FALSE(Flag(c.flag)) << "not before the trick is played";
        ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 500)) << "input released";
        ASSERT_TRUE(FramesUntil([&] { return Flag(c.flag); }, 50));
        Frames(1);
        const Keys said = Said();
        EXPECT_EQ(std::count(said.begin(), said.end(), c.answer), 1);
        if (TopConversation() != nullptr) {
            EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 4, c.condition, 1), 0) << "once";
        }
    }
}

// The trader's sessions opened from his talk and ended as the player closes
// the pages: the end of a purchase awards the two wares' flags once bought,
// the end of a sale makes a rare ware sold back buyable again (its sale and
// its purchase flags both cleared) and leaves the others alone.
TEST_F(KzStage210People, TheEndsOfTheTradersSessionsAwardAndClearTheRareWaresFlags) {
    const struct {
        const char* what;
        int32_t condition;                          // the reply (1, 4, condition): 92 buy, 93 sell
        std::vector<std::pair<int32_t, bool>> set;  // as the trade leaves them
        std::vector<std::pair<int32_t, bool>> then; // after the session
    } cases[] = {
        {"buy, nothing rare", 92, {}, {{649, false}, {615, false}}},
        {"buy, both wares", 92, {{83, true}, {75, true}}, {{649, true}, {615, true}, {83, true}, {75, true}}},
        {"sell, the first rare ware back",
         93,
         {{88, true}, {486, true}, {89, true}},
         {{88, false}, {486, false}, {89, true}}},
        {"sell, nothing rare", 93, {{88, true}, {89, true}}, {{88, true}, {89, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        scenario.timeOfDay = kTen;
        scenario.money = 100;
        scenario.items = {{101113, 1}, {101110, 1}};
        Enter();
        Frames(1);
        KzCharacter* trader = Person(kTrader);
        ASSERT_NE(trader, nullptr);
        ActOn(trader);
        ASSERT_TRUE(FramesUntil([this] { return TopConversation() != nullptr; }, 400));
        trace.Take();
        EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 4, c.condition, 1), 0);
        Frames(2);
        ASSERT_FALSE(Lines("page open ").empty()) << "the session's page";
        for (const auto& [flag, on] : c.set) {
            State().SetFlag(flag, on);
        }
        services->interfaceMgr->CloseAllPages();
        Frames(1);
        for (const auto& [flag, on] : c.then) {
            EXPECT_EQ(Flag(flag), on) << flag;
        }
    }
}

// The night caller's thanks for each of his four wanted things, and his hint
// once three of them are given: said once, its flag set, not again at the
// fourth.
TEST_F(KzStage210People, TheNightCallersHintComesOnceWithTheThirdThingGiven) {
    scenario.day = 6;
    scenario.timeOfDay = kThree;
    scenario.items = {{101173, 1}, {101144, 1}, {101162, 1}, {101186, 1}};
    Enter();
    Frames(1);
    const struct {
        int32_t item;
        const char* thanks;
        int32_t flag;
        int32_t hints; // how often the hint has been said after this gift
    } gifts[] = {
        {101173, "212 1 53 0 1", 298, 0},
        {101144, "212 1 11 0 1", 299, 0},
        {101162, "212 1 9 0 1", 300, 1},
        {101186, "212 1 52 0 1", 301, 1},
    };
    constexpr const char* kHint = "212 1 8 1 1";
    constexpr int32_t kHinted = 302;
    for (const auto& gift : gifts) {
        SCOPED_TRACE(gift.item);
        KzCharacter* night = Person(kNight);
        ASSERT_NE(night, nullptr);
        Carry(gift.item);
        EXPECT_EQ(PersonEvent(night, 14, gift.item), 0);
        Carry(0);
        EXPECT_TRUE(Flag(gift.flag));
        EXPECT_EQ(Count(gift.item), 0) << "taken";
        ASSERT_TRUE(FramesUntil(
            [&] {
                const Keys said = Said();
                return std::count(said.begin(), said.end(), gift.thanks) == 1;
            },
            400))
            << "his thanks";
        Frames(50);
        const Keys said = Said();
        EXPECT_EQ(std::count(said.begin(), said.end(), kHint), gift.hints);
        EXPECT_EQ(Flag(kHinted), gift.hints > 0);
    }
}

// The night caller's talk: each topic asked sets its flag, and his second
// hint comes once, at the fourth topic of his list heard; a topic asked
// again, or a reply of another verb, changes nothing.
TEST_F(KzStage210People, TheNightCallersTalkMarksTheTopicsAndGivesHisSecondHintOnce) {
    scenario.day = 6;
    scenario.timeOfDay = kThree;
    Enter();
    Frames(1);
    KzCharacter* night = Person(kNight);
    ASSERT_NE(night, nullptr);
    ActOn(night);
    ASSERT_TRUE(FramesUntil([this] { return TopConversation() != nullptr; }, 600));
    constexpr int32_t kTopic = 29;
    constexpr const char* kHint = "212 1 8 21 1";
    constexpr int32_t kHinted = 297;
    const struct {
        int32_t verb, condition;
        int32_t flag; // set by the reply (0: none)
        int32_t hints;
    } replies[] = {
        {8, 5, 0, 0},         {kTopic, 5, 307, 0},  {kTopic, 9, 310, 0},  {kTopic, 16, 306, 0},
        {kTopic, 18, 308, 1}, {kTopic, 10, 307, 1}, {kTopic, 17, 307, 1},
    };
    trace.Take();
    for (const auto& r : replies) {
        SCOPED_TRACE(testing::Message() << r.verb << " " << r.condition);
        EXPECT_EQ(TalkReply(kKzTalkChosen, 1, r.verb, r.condition, 1), 1);
        if (r.flag != 0) {
            EXPECT_TRUE(Flag(r.flag));
        } else {
            EXPECT_FALSE(Flag(307));
        }
        Frames(1);
        const Keys said = Said();
        EXPECT_EQ(std::count(said.begin(), said.end(), kHint), r.hints);
        EXPECT_EQ(Flag(kHinted), r.hints > 0);
    }
}
