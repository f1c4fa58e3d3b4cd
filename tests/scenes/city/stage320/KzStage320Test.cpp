// Room 320, the magic shop, on the room bench: the shop event chosen on
// entry and committed on leaving, the keeper's first greeting in the shop,
// the cases, the spell at the door and the door, the keeper's filter, talk,
// items and trades, the refused attack, the spell scene stepped on the
// manual clock, a save and load in the middle of a visit, leaving and
// coming back, and tvx5 run in the room.
#include "tests/scenes/city/KzShopBench.h"

#include "game/rooms/trade/KzItemPage.h"
#include "game/rooms/trade/KzTradeController.h"
#include "game/rooms/trade/KzTradePage.h"
#include "game/world/KzAttack.h"
#include "game/scene/KzSpellMgr.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzWorldMgr.h"

#include <algorithm>
#include <cstring>

namespace {

// Laid over the room's state bytes by memcpy, so the order and the width of the three fields must
// match what the room writes: 12 bytes in all.
struct iState {
    int32_t roomEvent;
    // 1 from the entry until the first talk of the visit, then 0.
    int32_t greetPending;
    int32_t reserved;
};

class KzStage320 : public KzShopBench {
protected:
    void SetUp() override {
        KzShopBench::SetUp();
        scenario.room = {320, 0, 0};
        scenario.timeOfDay = kNoon;
    }
    iState Block() const {
        const std::vector<uint8_t> bytes = RoomState();
        // When the room gives a block of another size the fields stay -1, a value no test expects,
        // so the checks fail instead of reading foreign bytes.
        iState s{-1, -1, -1};
        if (bytes.size() == sizeof s) {
            std::memcpy(&s, bytes.data(), sizeof s);
        }
        return s;
    }
    KzCharacter* Keeper() const {
        KzWorldObject* object = Object(57);
        // The type is checked before the cast, because the number alone does not prove that the
        // object is a character; otherwise null is returned.
        return object != nullptr && object->type == kKzCharacterType ? static_cast<KzCharacter*>(object)
                                                                     : nullptr;
    }
    KzHeroStats* Stats() const { return services->heroStats; }
    void Settle() {
        Frames(60);
        ASSERT_TRUE(FramesUntil([this] { return game->hero->busy == 0; }, 600));
    }
    template <class T> T* Top() const {
        for (KzPage* page : Pages()) {
            if (auto* found = dynamic_cast<T*>(page)) {
                return found;
            }
        }
        return nullptr;
    }
};

struct iEventCase {
    const char* name;
    std::vector<int32_t> flags;
    bool network;
    int32_t event;
    // The flag that must still be clear after the entry and set after leaving.
    int32_t commits; // 0: none
};

void PrintTo(const iEventCase& c, std::ostream* out) {
    *out << c.name;
}

// Where a flag is committed it is the event plus 438, so event 6 gives 444. Flag 387 cancels what
// 386 brings, and the visit is plain again. The network row has no flag 439 and still gets event
// 9, so the network outranks the first visit.
const iEventCase kEvents[] = {
    {"FirstVisit", {}, false, 1, 0},
    {"Plain", {439}, false, 8, 0},
    {"Network", {}, true, 9, 0},
    {"RiteFour", {439, 386}, false, 6, 444},
    {"RiteFourDone", {439, 386, 387}, false, 8, 0},
    {"Saved", {439, 381}, false, 5, 443},
    {"Dead", {439, 380}, false, 4, 442},
    {"Drug", {439, 157}, false, 3, 441},
    {"RiteOne", {439, 394}, false, 2, 440},
};

class KzStage320Events : public KzStage320, public ::testing::WithParamInterface<iEventCase> {};

std::string iEventName(const ::testing::TestParamInfo<iEventCase>& info) {
    return info.param.name;
}

} // namespace

TEST_P(KzStage320Events, TheShopEventIsChosenOnEntryAndCommittedOnLeaving) {
    const iEventCase& c = GetParam();
    scenario.network = c.network;
    for (int32_t flag : c.flags) {
        scenario.flags.push_back({flag, true});
    }
    Enter();
    ASSERT_EQ(RoomNumber(), 320);
    EXPECT_EQ(Block().roomEvent, c.event);
    EXPECT_EQ(Block().greetPending, 1);
    if (c.commits != 0) {
        // Still clear at this point: a visit that has only begun has not used its event up.
        // Leaving for another room is what commits it.
        EXPECT_FALSE(Flag(c.commits));
    }
    ChangeTo(250, 0, 0);
    if (c.commits != 0) {
        EXPECT_TRUE(Flag(c.commits));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KzStage320Events, ::testing::ValuesIn(kEvents), iEventName);

TEST_F(KzStage320, TheKeepersFirstGreetingInTheShopHoldsTheSaveUntilItHasEnded) {
    Enter();
    Settle();
    const std::vector<int32_t> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 70139), sounds.end()) << "the music after a second";
    // The walk in from the door crosses line 0 on the region map.
    EXPECT_TRUE(Flag(449)) << "greeted on the way in";
    ASSERT_TRUE(FramesUntil([this] { return WasSaid("320 1 8 9 1"); }, 600));
    Settle();
    // The walk in has already used the greeting, so the flag is cleared to start it again under
    // the test's control.
    State().SetFlag(449, false);
    const int32_t permit = services->savePermit;
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_TRUE(Flag(449));
    // The permit is a count, one lower while the greeting runs and given back at its end. It is
    // compared with the value read just before, so the test does not depend on where the count
    // stood.
    EXPECT_EQ(services->savePermit, permit - 1);
    EXPECT_EQ(services->spells->lightPointCount, 4);
    ASSERT_TRUE(FramesUntil([this] { return WasSaid("320 1 8 9 1"); }, 600));
    Settle();
    EXPECT_EQ(services->savePermit, permit);
    // Once a game.
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_EQ(services->savePermit, permit);
    // Characters other than the hero cross the lines unheeded.
    Room()->OnObjectEvent(Keeper(), 1);
    EXPECT_FALSE(PendingRoomChange().has_value());
}

TEST_F(KzStage320, TheDoorAndTheSpellAtItLeadOutToTheSquare) {
    // With flag 449 set the greeting is skipped and cannot hold the hero in the middle of the
    // test.
    scenario.flags = {{449, true}};
    Enter();
    EXPECT_EQ(services->spells->lightPointCount, 4);
    // Crossing the door line straight after the entry must be ignored, or the hero would be led
    // out while still walking in.
    Room()->OnObjectEvent(game->hero, 1);
    EXPECT_EQ(game->hero->busy, 0) << "not while the entry script runs";
    Settle();
    EXPECT_EQ(Handle(kKzEventCastSpell, 21, 5), 1) << "another spell";
    // Of the two spells tried only 143 is taken by the door, with a return of 0; spell 5 comes
    // back as 1.
    EXPECT_EQ(Handle(kKzEventCastSpell, 21, 143), 0);
    ASSERT_TRUE(FramesUntil([this] { return PendingRoomChange().has_value(); }, 600));
    EXPECT_EQ(*PendingRoomChange(), (KzRoomTarget{200, 0, 5}));
}

TEST_F(KzStage320, TheCasesTellAMageMoreAndTheDoorLineLeads) {
    for (const int32_t skill : {0, 5}) {
        SCOPED_TRACE(skill);
        scenario.flags = {{449, true}};
        Enter();
        Settle();
        Stats()->value[8] = skill;
        EXPECT_EQ(Handle(kKzEventAct, 4, 4), 0);
        const std::string line = skill > 0 ? "325 4 4 1 1" : "325 4 4 2 1";
        EXPECT_TRUE(FramesUntil([&] { return WasSaid(line); }, 300));
        EXPECT_EQ(Handle(kKzEventAct, 6, 4), 1);
        EXPECT_EQ(Handle(kKzEventLook, 4, 1), 1);
    }
    // Runs in the room left by the last pass, now that no entry script is in the way, and leads to
    // the same target as the spell.
    Room()->OnObjectEvent(game->hero, 1);
    ASSERT_TRUE(FramesUntil([this] { return PendingRoomChange().has_value(); }, 600));
    EXPECT_EQ(*PendingRoomChange(), (KzRoomTarget{200, 0, 5}));
}

TEST_F(KzStage320, TheKeepersFilterSendsTheHeroAndRenamesItemVerbs) {
    Enter();
    ASSERT_NE(Keeper(), nullptr);
    KzRoomEvent event;
    EXPECT_EQ(Notify(Keeper(), KzQueryOf(kKzEventAct), 4, &event), 1);
    EXPECT_EQ(event.entryPoint, 18);
    // The query also sets how near the hero must come, so this is read before the next query is
    // sent.
    EXPECT_DOUBLE_EQ(State().reachDistance, 20.0);
    EXPECT_EQ(Notify(Keeper(), KzQueryOf(kKzEventUseItem), 12, &event), 1);
    // The verb is rewritten in the event during the query: 12 becomes 17 and 14 becomes 16.
    EXPECT_EQ(event.verb, 17);
    EXPECT_EQ(Notify(Keeper(), KzQueryOf(kKzEventUseItem), 14, &event), 1);
    EXPECT_EQ(event.verb, 16);
    EXPECT_EQ(Notify(Keeper(), kKzEventLook, 1), 1);
    EXPECT_EQ(Notify(Keeper(), kKzEventUseItem, 30), 0) << "nothing in hand is swallowed";
}

TEST_F(KzStage320, TheFirstTalkOfAVisitOpensWithTheEventsGreeting) {
    scenario.flags = {{439, true}, {386, true}};
    Enter();
    Settle();
    EXPECT_EQ(Notify(Keeper(), kKzEventAct), 0);
    EXPECT_EQ(Block().greetPending, 0);
    ASSERT_TRUE(FramesUntil([this] { return Talk() != nullptr; }, 300));
    EXPECT_TRUE(WasSaid("320 1 8 69 1"));
    // The options by what the hero carries.
    EXPECT_EQ(TalkReply(kKzTalkOffer, 2, 29, 36, 1), 0);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 155, 1), 0);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 4, 156, 1), 0);
    // The same replies are asked for before and after the item is added, so the item alone makes
    // the difference. Flag 450 then withdraws reply 155 although the item is still carried.
    services->inventory->Add(101505, 1, 0);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 155, 1), 1);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 4, 156, 1), 1);
    State().SetFlag(450, true);
    EXPECT_EQ(TalkReply(kKzTalkOffer, 1, 29, 155, 1), 0) << "sold once";
    // The news of event 6.
    EXPECT_EQ(TalkReply(kKzTalkChosen, 1, 4, 151, 1), 1);
    // Closed twice so that no talk is left open; a leftover page would satisfy the wait below at
    // once.
    CloseTalk();
    CloseTalk();
    EXPECT_EQ(Notify(Keeper(), kKzEventAct), 0);
    ASSERT_TRUE(FramesUntil([this] { return Talk() != nullptr; }, 300));
    const Keys said = Said();
    // The line is counted rather than looked for, since it stays in the log from the first talk.
    EXPECT_EQ(std::count(said.begin(), said.end(), "320 1 8 69 1"), 1) << "greeted once";
}

TEST_F(KzStage320, TheKeeperAnswersItemsByTheTable) {
    scenario.flags = {{449, true}};
    scenario.items = {{101146, 2}, {101162, 1}, {101110, 1}};
    Enter();
    Settle();
    Hold(101146);
    EXPECT_EQ(Notify(Keeper(), kKzEventUseItem, 30), 0);
    EXPECT_EQ(Count(101146), 1) << "one taken";
    Hold(101162);
    // Verb 31 is answered like verb 30. The item after it is not in the keeper's table and comes
    // back as 1.
    EXPECT_EQ(Notify(Keeper(), kKzEventUseItem, 31), 0);
    Hold(101110);
    EXPECT_EQ(Notify(Keeper(), kKzEventUseItem, 30), 1);
    Hold(0);
    Frames(1);
    EXPECT_TRUE(WasSaid("320 1 16 0 1"));
    EXPECT_TRUE(WasSaid("320 1 31 0 1"));
}

TEST_F(KzStage320, TheTradesOfferByTheSkillTheNetworkAndTheFlags) {
    // Flags set, the magic skill, the network, and how many offers.
    struct iCase {
        std::vector<int32_t> flags;
        int32_t skill;
        bool network;
        size_t offers;
    };
    // Flags 84 and 81 together bring the 3 offers of a hero without the skill down to 1. Skill 5
    // raises them to 12, and the network takes 2 of those away.
    const iCase cases[] = {
        {{449}, 0, false, 3}, {{449, 84, 81}, 0, false, 1}, {{449}, 5, false, 12}, {{449}, 5, true, 10}};
    for (const iCase& c : cases) {
        SCOPED_TRACE(c.offers);
        // Emptied for each row, since the flags are appended and would otherwise pile up from the
        // rows before.
        scenario.flags = {};
        for (int32_t flag : c.flags) {
            scenario.flags.push_back({flag, true});
        }
        scenario.network = c.network;
        scenario.money = 100;
        Enter();
        Settle();
        // Set before the coins are handed over, because the offers are counted as the page opens.
        Stats()->value[8] = c.skill;
        Hold(101191);
        EXPECT_EQ(Notify(Keeper(), kKzEventUseItem, 30), 0);
        Hold(0);
        auto* buy = Top<KzBuyPage>();
        ASSERT_NE(buy, nullptr);
        EXPECT_EQ(buy->offers.size(), c.offers);
        services->interfaceMgr->CloseAllPages();
    }
}

TEST_F(KzStage320, AnItemHandedOverOpensTheSaleOnItAndSellingTheCharmBackOffersItAgain) {
    scenario.flags = {{449, true}, {81, true}};
    scenario.items = {{101183, 1}};
    Enter();
    Settle();
    Hold(101183);
    EXPECT_EQ(Notify(Keeper(), kKzEventUseItem, 30), 0);
    Hold(0);
    auto* trade = Top<KzTradePage>();
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->goods->item, 101183);
    // The trade opens with the goods already on the item handed over, at its price of 700.
    EXPECT_EQ(trade->goods->price, 700);
    // The sale's flag as the trade sets it; the end of the trade clears both.
    State().SetFlag(485, true);
    services->interfaceMgr->CloseAllPages();
    EXPECT_FALSE(Flag(485));
    EXPECT_FALSE(Flag(81));
}

TEST_F(KzStage320, AnAttackIsRefusedAndAnsweredOnceAVisit) {
    scenario.flags = {{449, true}};
    Enter();
    Settle();
    ASSERT_NE(Keeper(), nullptr);
    // The test calls this pointer itself, so it must be set before going on.
    ASSERT_NE(Keeper()->attackCallback, nullptr);
    KzAttackRecord attack;
    attack.strength = 50;
    int32_t value = 0;
    EXPECT_EQ(Keeper()->attackCallback(Keeper(), &attack, &value), 0);
    // The answer starts on the next frame, and only then is the hero held.
    Frames(1);
    EXPECT_GT(game->hero->busy, 0) << "the answer holds the hero";
    // The return value is 0 again, so the attack stays refused even after the answer has been
    // used.
    EXPECT_EQ(Keeper()->attackCallback(Keeper(), &attack, &value), 0) << "refused without an answer";
}

TEST_F(KzStage320, TheStaffPieceBringsTheSpellSceneToItsEnd) {
    scenario.flags = {{449, true}};
    scenario.items = {{101198, 1}};
    Enter();
    Settle();
    Hold(101198);
    EXPECT_EQ(Notify(Keeper(), kKzEventUseItem, 30), 0);
    Hold(0);
    EXPECT_GT(game->hero->busy, 0);
    // The scene is followed by its effects: first the piece leaves the inventory, then flag 268
    // marks the end. The two waits are separate, so a failure shows which half got stuck.
    ASSERT_TRUE(FramesUntil([this] { return Count(101198) == 0; }, 1500))
        << ::testing::PrintToString(Lines("code "));
    ASSERT_TRUE(FramesUntil([this] { return Flag(268); }, 1500));
    EXPECT_TRUE(Flag(706));
    // The hero must be free as soon as the closing flag is seen, with no further frames allowed.
    EXPECT_EQ(game->hero->busy, 0);
    EXPECT_TRUE(WasSaid("320 1 51 0 1"));
    EXPECT_TRUE(WasSaid("320 1 8 81 1"));
}

TEST_F(KzStage320, ASavedVisitKeepsItsEventAndABadBlockIsMended) {
    scenario.flags = {{439, true}};
    Enter();
    Settle();
    // A talk brings greetPending to 0 before the save. A fresh entry would give 1, so a 0 after
    // the load can only come from the saved block.
    Notify(Keeper(), kKzEventAct);
    ASSERT_EQ(Block().greetPending, 0);
    CloseTalk();
    SaveAndLoad();
    ASSERT_EQ(RoomNumber(), 320);
    EXPECT_EQ(Block().roomEvent, 8);
    EXPECT_EQ(Block().greetPending, 0);
    ASSERT_NE(Keeper(), nullptr);
    EXPECT_NE(Keeper()->notifyHook, nullptr) << "the keeper's hooks set again";

    // All three fields are wrong at once: 77 is mended to the plain event 8, 5 to a pending
    // greeting of 1, and 9 to 0.
    const int32_t bad[3] = {77, 5, 9};
    // The three integers are handed over as their 12 raw bytes, the size that Block() accepts.
    scenario.state = std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(bad),
                                          reinterpret_cast<const uint8_t*>(bad) + 12);
    Restore();
    EXPECT_EQ(Block().roomEvent, 8);
    EXPECT_EQ(Block().greetPending, 1);
    EXPECT_EQ(Block().reserved, 0);
}

TEST_F(KzStage320, LeavingReleasesTheKeepersHooksAndComingBackSetsThem) {
    scenario.flags = {{449, true}};
    Enter();
    ChangeTo(250, 0, 0);
    // Looked up by room number, because the hero is now in room 250. The keeper still exists there
    // after the visit, so hooks left on him would outlive the room they belong to.
    KzWorldObject* keeper = gKzWorldMgr->FindObject(320, 57);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(static_cast<KzCharacter*>(keeper)->notifyHook, nullptr);
    EXPECT_EQ(static_cast<KzCharacter*>(keeper)->attackCallback, nullptr);
    ChangeTo(320, 0, 0);
    ASSERT_NE(Keeper(), nullptr);
    // The entry has to set the hooks anew each time, as leaving has taken them off.
    EXPECT_NE(Keeper()->notifyHook, nullptr);
}

TEST_F(KzStage320, Tvx5SaysTheDoorsLineOnAClick) {
    // Here too the line belongs to another number than the room's, 325 for room 320.
    RunClick(320, 21, "325 21 4 0 1", 250);
}
