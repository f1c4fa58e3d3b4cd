// The docks' people by day: the paid passage out of the city to the
// overland map bought at the booth (its fare, its box, its first line and
// the change of room), refused without the money or with the other button;
// and the dock trader and the passage agent talked to.
#include "tests/scenes/city/stage210/KzDocksBench.h"

#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/world/KzHero.h"
#include "scenes/framework/KzRoomEvent.h"

#include <string>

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
        EXPECT_EQ(Reply(2, 1, 4, 4), 1);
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
    Reply(2, 1, 4, 4);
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
