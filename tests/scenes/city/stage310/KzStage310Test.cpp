// Room 310, the apothecary, on the room bench: the visit event chosen on
// entry and its greeting, the healing of a hurt hero, the shelf and the
// door, the keepers' filters, talks and the items handed to them, the
// buy-back, the shop's trades and its refusals, the keepers' names cut to
// their fields, the shop variables mended from a saved game, a save and
// load in the middle of a visit, leaving and coming back, and tvx5 run in
// the room.
#include "tests/scenes/city/KzShopBench.h"

#include "game/rooms/trade/KzItemPage.h"
#include "game/rooms/trade/KzTradeController.h"
#include "game/rooms/trade/KzTradePage.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzHeroStats.h"

#include <algorithm>
#include <array>

namespace {

// The two keepers are told apart by these model numbers alone: KeeperA and KeeperB look their
// characters up by them, so a changed model breaks the tests that notify a keeper.
constexpr int32_t kKeeperAModel = 54;
constexpr int32_t kKeeperBModel = 53;

class KzStage310 : public KzShopBench {
protected:
    void SetUp() override {
        KzShopBench::SetUp();
        scenario.room = {310, 0, 0};
        scenario.timeOfDay = kNoon;
        // Day 10 is the reference for the day words: a 9 in the visit table is yesterday, a 10 is
        // today, and the item test expects 10 to be written when a gift is taken.
        scenario.day = 10;
    }
    // A pointer into the live state block, fetched again on each call, so a check after a load
    // reads the loaded values. Slot 0 is 1 after an act on the shelf, slot 1 is 1 after a failed
    // buy-back, slot 3 holds the visit event and slot 4 its conversation condition.
    int32_t* Vars() const { return State().tables784[0]; }
    KzCharacter* KeeperA() const { return CharacterOfModel(kKeeperAModel); }
    KzCharacter* KeeperB() const { return CharacterOfModel(kKeeperBModel); }
    KzHeroStats* Stats() const { return services->heroStats; }
    // Until the scripts have run (they may block the hero a moment after
    // they start) and let the hero go.
    void Settle() {
        Frames(100);
        // A fatal assertion in a helper ends only the helper; the calling test runs on, with the
        // failure recorded.
        ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 600));
    }
    // The first open page of type T in the order of Pages(), or null when there is none, so
    // callers assert on the result before they use it.
    template <class T> T* Top() const {
        for (KzPage* page : Pages()) {
            if (auto* found = dynamic_cast<T*>(page)) {
                return found;
            }
        }
        return nullptr;
    }
};

// The visit event: the flags, the block words 1104-1112 (days), the network,
// the class, the event, the conversation condition, the greeting and the
// story flag set (0: none).
struct iVisitCase {
    const char* name;
    std::vector<int32_t> flags;
    // Copied in order to rules1104[0] to [2]. Word 0 goes with flag 178, word 1 with flag 183 and
    // word 2 with flag 182, the same pairs that the item test expects the keepers to write.
    std::array<int32_t, 3> days;
    bool network;
    // A bit mask: 16 is bit 4 and 32 is bit 5. In the table it alters only the greeting of the
    // network event, 94 for mask 1 against 93 and 95.
    int32_t classMask;
    int32_t event;
    int32_t conversation;
    int32_t greeting;
    int32_t story;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing row would be printed as raw bytes.
void PrintTo(const iVisitCase& c, std::ostream* out) {
    *out << c.name;
}

// In each row the conversation is the event plus 123: event 1 gives 124, event 12 gives 135. The
// two chocolate rows differ only in word 0: with 9 the gift was yesterday and event 5 comes, with
// 10 it was today and the visit stays plain. TheTenth carries flag 183 too, and event 10 is
// expected to win over event 9. Rows without flag 117 count as the first visit.
const iVisitCase kVisits[] = {
    {"FirstVisit", {}, {0, 0, 0}, false, 1, 1, 124, 4, 117},
    {"Plain", {117}, {0, 0, 0}, false, 1, 12, 135, 92, 0},
    {"NetworkGame", {117}, {0, 0, 0}, true, 1, 11, 134, 94, 0},
    {"NetworkBit4", {117}, {0, 0, 0}, true, 16, 11, 134, 93, 0},
    {"NetworkBit5", {117}, {0, 0, 0}, true, 32, 11, 134, 95, 0},
    {"Chocolate", {117, 178}, {9, 0, 0}, false, 1, 5, 128, 34, 122},
    {"ChocolateTheSameDay", {117, 178}, {10, 0, 0}, false, 1, 12, 135, 92, 0},
    {"Lotus", {117, 183}, {0, 9, 0}, false, 1, 9, 132, 87, 126},
    {"TheTenth", {117, 182, 183}, {0, 0, 3}, false, 1, 10, 133, 89, 118},
    {"Eighth", {117, 451}, {0, 0, 0}, false, 1, 8, 131, 85, 125},
    {"Fourth", {117, 157}, {0, 0, 0}, false, 1, 4, 127, 26, 121},
    {"Second", {117, 550}, {0, 0, 0}, false, 1, 2, 125, 12, 119},
};

class KzStage310Visits : public KzStage310, public ::testing::WithParamInterface<iVisitCase> {};

// Makes the row's name the suffix of the test name, so names in the table must be unique and made
// of letters, digits or underscores.
std::string iVisitName(const ::testing::TestParamInfo<iVisitCase>& info) {
    return info.param.name;
}

} // namespace

TEST_P(KzStage310Visits, TheVisitEventIsChosenOnceAndKeeperBGreetsByIt) {
    const iVisitCase& c = GetParam();
    scenario.network = c.network;
    for (int32_t flag : c.flags) {
        scenario.flags.push_back({flag, true});
    }
    // The day words and the class go in through the callback because the event is chosen during
    // the entry itself; set after it they would come too late.
    EnterWith([&](GameStateBlock& s) {
        for (int i = 0; i < 3; ++i) {
            s.rules1104[i] = c.days[static_cast<size_t>(i)];
        }
        static_cast<KzHeroStats*>(game->hero->GetStats())->classMask = c.classMask;
    });
    ASSERT_EQ(RoomNumber(), 310);
    // Read before Settle, so the event and its condition must be there as soon as the entry
    // returns, not once the greeting has run.
    EXPECT_EQ(Vars()[3], c.event);
    EXPECT_EQ(Vars()[4], c.conversation);
    if (c.story != 0) {
        EXPECT_TRUE(Flag(c.story));
    }
    Settle();
    // The fourth number of the key is the greeting, so the first visit looks for "310 1 8 4 1".
    // The lines really said are printed on a failure.
    EXPECT_TRUE(WasSaid("310 1 8 " + std::to_string(c.greeting) + " 1")) << ::testing::PrintToString(Said());
}

INSTANTIATE_TEST_SUITE_P(Table, KzStage310Visits, ::testing::ValuesIn(kVisits), iVisitName);

TEST_F(KzStage310, AHeroFiveBelowHisMaximumIsHealedAndFourBelowIsNot) {
    for (const int32_t below : {5, 4}) {
        SCOPED_TRACE(below);
        scenario.flags = {{117, true}};
        EnterWith([&](GameStateBlock&) {
            auto* stats = static_cast<KzHeroStats*>(game->hero->GetStats());
            // Health is lowered before the room is entered, since the healing belongs to the
            // entry. The two passes stand on either side of the threshold: 5 below is healed to
            // the maximum, 4 below stays 4 below.
            stats->value[KzStats::kHealth] = stats->MaxHealth() - below;
        });
        Settle();
        const std::vector<int32_t> sounds = Sounds();
        // The sound is the sign of the healing, and it must be absent in the pass with 4.
        const bool glow = std::find(sounds.begin(), sounds.end(), 60730) != sounds.end();
        EXPECT_EQ(glow, below == 5);
        EXPECT_EQ(Stats()->value[KzStats::kHealth], Stats()->MaxHealth() - (below == 5 ? 0 : below));
        EXPECT_EQ(WasSaid("310 4 8 11 1"), below == 5);
    }
}

TEST_F(KzStage310, TheDoorShutsBehindTheHeroAndLeadsOutToTheSquare) {
    scenario.flags = {{117, true}};
    Enter();
    Settle();
    auto* door = static_cast<Kz2DObject*>(Object(56));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(Handle(kKzEventQueryReach, 1, 4), 0) << "reached from anywhere";
    EXPECT_EQ(Handle(kKzEventAct, 1, 4), 1);
    // Acting on the door only starts the way out; the room change is pending some frames later,
    // and its target is checked without being carried out.
    ASSERT_TRUE(FramesUntil([this] { return PendingRoomChange().has_value(); }, 600));
    EXPECT_EQ(*PendingRoomChange(), (KzRoomTarget{200, 0, 47}));
}

TEST_F(KzStage310, EveryActOnTheShelfGivesAJar) {
    scenario.flags = {{117, true}};
    Enter();
    Settle();
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(Handle(kKzEventAct, 27, 4), 1);
        // The slot is 1 after the first act and after the second, yet the jars go from 1 to 2:
        // having been set does not stop the shelf from giving again.
        EXPECT_EQ(Vars()[0], 1);
        // The jar is counted only after the hero is let go, as it arrives with the script and not
        // with the act.
        Settle();
        EXPECT_EQ(Count(101147), i);
    }
    EXPECT_EQ(Handle(kKzEventLook, 27, 1), 1);
    EXPECT_EQ(Handle(kKzEventAct, 12, 4), 1);
}

TEST_F(KzStage310, TheKeepersSendTheHeroBeforeThemAndTalk) {
    scenario.flags = {{117, true}};
    Enter();
    Settle();
    KzRoomEvent event;
    // A query carries nothing out but fills in the event: here the entry point the hero is sent
    // to. The same event serves both keepers, so the 10 of keeper B must replace the 17 of keeper
    // A.
    EXPECT_EQ(Notify(KeeperA(), KzQueryOf(kKzEventAct), 4, &event), 1);
    EXPECT_EQ(event.entryPoint, 17);
    EXPECT_EQ(Notify(KeeperB(), KzQueryOf(kKzEventUseItem), 4, &event), 1);
    EXPECT_EQ(event.entryPoint, 10);
    EXPECT_EQ(Notify(KeeperA(), kKzEventLook, 1), 1);
    EXPECT_EQ(Notify(KeeperA(), kKzEventAttack, 4), 1);
    EXPECT_EQ(Notify(KeeperA(), kKzEventUseItem, 30), 1) << "no item in hand";
    // Here 0 means the keeper took the act himself, and the talk page follows within 20 frames.
    EXPECT_EQ(Notify(KeeperB(), kKzEventAct), 0);
    ASSERT_TRUE(FramesUntil([this] { return Talk() != nullptr; }, 20));
    // The news of the visit in a page of its own.
    EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 4, 120, 1), 1);
    // The expected value is taken from the hero's own skills, so the check holds whichever hero
    // the bench supplies.
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 4, 123, 1), Stats()->HasSkills12And13() != 0 ? 1 : 0);
}

TEST_F(KzStage310, KeeperAsRepliesOfferedByTheFlagsAndRewardedOnceAVisit) {
    scenario.flags = {{117, true}, {220, true}};
    Enter();
    Settle();
    Notify(KeeperA(), kKzEventAct);
    ASSERT_TRUE(FramesUntil([this] { return Talk() != nullptr; }, 20));
    // With flag 220 set, reply 81 is offered and reply 84 is held back.
    EXPECT_EQ(TalkReply(kKzTalkOffer, 4, 29, 81, 1), 1);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 4, 29, 84, 1), 0);
    const int32_t standing = Stats()->value[5];
    EXPECT_EQ(TalkReply(kKzTalkChosen, 4, 29, 81, 1), 1);
    EXPECT_TRUE(Flag(29));
    const int32_t once = Stats()->value[5];
    EXPECT_GT(once, standing);
    // Flag 29 is cleared by hand to show that the limit does not hang on it: reply 81 chosen again
    // leaves the standing where the first choice put it.
    State().SetFlag(29, false);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 4, 29, 81, 1), 1);
    EXPECT_EQ(Stats()->value[5], once) << "the standing once a visit";
    EXPECT_EQ(TalkReply(kKzTalkChosen, 4, 29, 28, 1), 1);
    EXPECT_EQ(Count(101215), 1);
    // Both skills are raised so that reply 123 is offered. Choosing it sets flag 543, and from
    // then on the offer is withdrawn.
    Stats()->value[12] = Stats()->value[13] = 10;
    EXPECT_EQ(TalkReply(kKzTalkOffer, 4, 4, 123, 1), 1);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 4, 4, 123, 1), 1);
    EXPECT_TRUE(Flag(543));
    EXPECT_EQ(TalkReply(kKzTalkOffer, 4, 4, 123, 1), 0);
}

// An item handed to a keeper: the keeper, the item, the line said, whether
// it is taken, the flag and block word set.
struct iItemCase {
    int32_t noun; // 4 keeper A, 1 keeper B
    int32_t item;
    const char* said;
    bool taken;
    int32_t flag;
    // An index into rules1104, used only when the row has a flag, so a row with a flag must also
    // name a word from 0 to 2.
    int32_t dayWord; // -1: none
};

TEST_F(KzStage310, TheKeepersAnswerItemsByTheTable) {
    const iItemCase cases[] = {
        {4, 101137, "310 4 91 0 1", false, 0, -1},  {1, 101146, "310 1 15 0 1", false, 0, -1},
        {4, 101144, "310 4 11 0 1", true, 0, -1},   {1, 101173, "310 1 53 0 1", true, 0, -1},
        {4, 101138, "310 4 92 0 1", true, 182, 2},  {1, 101145, "310 1 40 0 1", true, 178, 0},
        {4, 101163, "310 4 105 0 1", true, 183, 1},
    };
    for (const iItemCase& c : cases) {
        SCOPED_TRACE(c.item);
        scenario.flags = {{117, true}};
        // Two of the item are carried, so one taken leaves 1 and a refusal leaves 2; with a single
        // one the item would be gone when taken.
        scenario.items = {{c.item, 2}};
        Enter();
        Settle();
        Hold(c.item);
        EXPECT_EQ(Notify(c.noun == 4 ? KeeperA() : KeeperB(), kKzEventUseItem, 30), 0);
        Hold(0);
        // The line is not yet in the log when Notify returns; it takes a frame to be said.
        Frames(1);
        EXPECT_TRUE(WasSaid(c.said)) << ::testing::PrintToString(Said());
        EXPECT_EQ(Count(c.item), c.taken ? 1 : 2);
        if (c.flag != 0) {
            EXPECT_TRUE(Flag(c.flag));
            // Today's day is written, which is what later lets the visit event wait for the
            // following day.
            EXPECT_EQ(State().rules1104[c.dayWord], 10);
        }
    }
    scenario.items = {{101110, 1}};
    Enter();
    Settle();
    Hold(101110);
    EXPECT_EQ(Notify(KeeperA(), kKzEventUseItem, 30), 1) << "left to the engine";
}

TEST_F(KzStage310, CoinsOpenTheBuyTradeAndAWareOpensTheSellTradeOnItsOffer) {
    scenario.flags = {{117, true}};
    scenario.money = 100;
    scenario.items = {{101129, 2}};
    Enter();
    Settle();
    Hold(101191);
    // Coins in hand are the keeper's cue to sell: the buy page is open as soon as Notify returns.
    EXPECT_EQ(Notify(KeeperB(), kKzEventUseItem, 30), 0);
    Hold(0);
    auto* buy = Top<KzBuyPage>();
    ASSERT_NE(buy, nullptr);
    KzTradeController* shop = buy->controller;
    ASSERT_NE(shop, nullptr);
    // The hook that the shop asks before an item is sold; 0 refuses it and 1 lets it through. It
    // is called directly here, without a purchase.
    ASSERT_NE(shop->choice, nullptr);
    // The keeper's refusals until the feather and the scales have come.
    EXPECT_EQ(shop->choice(101136), 0);
    EXPECT_EQ(shop->choice(101131), 0);
    EXPECT_EQ(shop->choice(101134), 0);
    EXPECT_EQ(shop->choice(101129), 1);
    Frames(1);
    EXPECT_TRUE(WasSaid("310 1 8 1 1"));
    EXPECT_TRUE(WasSaid("310 1 8 2 1"));
    size_t offers = buy->offers.size();
    EXPECT_EQ(offers, 6u) << "the feather's ware only with flag 180";
    // Talk and pages are cleared first, so that the next search cannot meet anything left from the
    // buy trade.
    CloseTalk();
    services->interfaceMgr->CloseAllPages();

    Hold(101129);
    EXPECT_EQ(Notify(KeeperA(), kKzEventUseItem, 30), 0);
    Hold(0);
    auto* trade = Top<KzTradePage>();
    ASSERT_NE(trade, nullptr) << "opened on the pills' offer";
    EXPECT_EQ(trade->goods->item, 101129);
}

TEST_F(KzStage310, TheBuyBackLowersTheStandingAndRefusesASecondTimeAfterAFailure) {
    scenario.flags = {{117, true}};
    scenario.items = {{101153, 1}};
    scenario.money = 0;
    Enter();
    Settle();
    Stats()->value[14] = 0; // no skill: both checks fail
    // A start of 5000 leaves room for the standing to fall twice.
    Stats()->value[5] = 5000;
    const int32_t standing = Stats()->value[5];
    Hold(101153);
    EXPECT_EQ(Notify(KeeperA(), kKzEventUseItem, 30), 0);
    Frames(1);
    EXPECT_TRUE(WasSaid("310 4 8 150 1"));
    EXPECT_EQ(Vars()[1], 1);
    EXPECT_LT(Stats()->value[5], standing);
    EXPECT_EQ(Count(101153), 1) << "the item is not taken";
    const int32_t lowered = Stats()->value[5];
    // The item is still in hand from the first try, as nothing has emptied the hand since.
    EXPECT_EQ(Notify(KeeperA(), kKzEventUseItem, 30), 0);
    Frames(1);
    EXPECT_TRUE(WasSaid("310 4 8 143 1"));
    EXPECT_LT(Stats()->value[5], lowered) << "lowered even when refused";

    // Keeper B, with a skilled hand: the coins once, then the other line.
    Stats()->value[14] = 100000;
    // Keeper A's refusal does not bind keeper B: with the skill raised the same item brings 55
    // coins, from a purse of 0.
    EXPECT_EQ(Notify(KeeperB(), kKzEventUseItem, 30), 0);
    Hold(0);
    EXPECT_EQ(Money(), 55);
    EXPECT_TRUE(Flag(368));
    EXPECT_TRUE(Flag(667));
    Hold(101153);
    EXPECT_EQ(Notify(KeeperB(), kKzEventUseItem, 30), 0);
    Hold(0);
    EXPECT_EQ(Money(), 55);
    Frames(1);
    EXPECT_TRUE(WasSaid("310 9 8 147 1"));
    EXPECT_TRUE(WasSaid("310 9 8 148 1"));
}

TEST_F(KzStage310, TheKeepersNamesAreCutToTheirFields) {
    Enter();
    ASSERT_NE(KeeperA(), nullptr);
    // 29 characters are kept, so the name ends in "of the " with its trailing space. The other
    // name has 15 and stays whole.
    EXPECT_EQ(KeeperA()->name,
              std::string("Master Rue, Herbalist of the Guild of Apothecaries").substr(0, 29));
    EXPECT_EQ(KeeperB()->name, "Mistress Fennel");
    EXPECT_DOUBLE_EQ(KeeperA()->scale, KeeperB()->scale * 1.1);
}

TEST_F(KzStage310, ASavedVisitKeepsItsConditionAndMendsTheShopVariables) {
    Enter();
    Settle();
    ASSERT_EQ(Vars()[4], 124);
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 310);
    auto* door = static_cast<Kz2DObject*>(Object(56));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(Vars()[4], 124) << "kept";
    EXPECT_EQ(game->hero->busy, 0) << "no entry script";
    // Sixty frames give a wrongly started greeting the time to be said before the count is taken.
    Frames(60);
    const Keys said = Said();
    EXPECT_EQ(std::count(said.begin(), said.end(), "310 1 8 4 1"), 1) << "no second greeting";

    // Shop variables out of their ranges in a saved game.
    Vars()[0] = 7;
    Vars()[3] = 400;
    Vars()[4] = -9;
    SaveAndLoad();
    // Slot 0 goes from 7 to 1, and the other two fall back to the plain visit, event 12 with
    // condition 135, which matches the Plain row of the table.
    EXPECT_EQ(Vars()[0], 1);
    EXPECT_EQ(Vars()[3], 12);
    EXPECT_EQ(Vars()[4], 135);
    // Talking after the mended load shows that the keeper still answers and that a mended
    // condition can carry a conversation.
    Notify(KeeperA(), kKzEventAct);
    ASSERT_TRUE(FramesUntil([this] { return Talk() != nullptr; }, 20));
    EXPECT_EQ(TalkReply(kKzTalkChosen, 4, 4, 120, 1), 1);
}

TEST_F(KzStage310, LeavingAndComingBackGreetsWithThePlainLine) {
    Enter();
    Settle();
    EXPECT_TRUE(Flag(117));
    // No flags are given, so the first entry is event 1 and sets flag 117; that flag alone turns
    // the second entry into the plain visit.
    ChangeTo(250, 0, 0);
    ChangeTo(310, 0, 0);
    Settle();
    EXPECT_TRUE(WasSaid("310 1 8 92 1"));
    EXPECT_EQ(Vars()[3], 12);
}

TEST_F(KzStage310, Tvx5SaysTheWindowsLineOnAClick) {
    // The line's key begins with 315, not with the room's own number.
    RunClick(310, 18, "315 18 4 0 1", 250);
}
