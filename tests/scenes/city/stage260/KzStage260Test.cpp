// The players' bedroom (rooms 260-269) on the room bench: the walk-in on
// arrival and when it is left out, every hot spot's answer stepped on the
// manual clock, the chest that keeps items (a single one at once, a stack by
// the amount page), a saved block from outside, and a stay saved, left and
// taken up again.
#include "tests/scenes/city/KzCityRoomBench.h"

#include "game/ui/KzButton.h"
#include "game/ui/KzInventoryPage.h"
#include "game/ui/KzItemInfoPage.h"
#include "game/ui/KzPage.h"
#include "scenes/city/stage260/KzStage260Room.h"

#include <string>

namespace {

// Fills a scenario, enters or restores room 260, sends events by type, noun and verb, then steps
// frames and compares what was said, played, opened or asked for. The fixture adds the readings
// special to this room: its one-word block, the page in front, the pending way out and the items
// held under the chest's owner number. Table tests rebuild the bench with TearDown and SetUp for
// each row, so a row's scenario has to be filled after SetUp and before Enter or Restore. The
// remaining tests follow a single stay and check between steps, because most answers take many
// frames.
constexpr int32_t kAct = 13;
constexpr int32_t kLook = 9;
constexpr int32_t kUseItem = 14;
constexpr int32_t kCast = 15;

constexpr int32_t kDoorSound = 60320;
constexpr int32_t kLidDown = 60205;
constexpr int32_t kStored = 101158; // a lock pick set, any item will do
constexpr int32_t kKey = 101208;    // the room's key stays with the hero
constexpr int32_t kChest = 1;       // the chest's owner number

class KzStage260 : public KzCityRoomBench {
protected:
    void SetUp() override {
        KzCityRoomBench::SetUp();
        scenario.room = {260, 0, 0};
    }

    KzStage260State Block() const { return BlockAs<KzStage260State>(); }

    template <typename T> T* Top() const {
        // Looks at the first page alone: a T lying behind another page gives null, just as an
        // empty list does.
        const std::vector<KzPage*> pages = Pages();
        return pages.empty() ? nullptr : dynamic_cast<T*>(pages.front());
    }
    // The room change out to the docks, asked for and not taken yet.
    bool Leaving() const { return PendingRoomChange() == KzRoomTarget{210, 0, 44}; }
    int32_t InChest(int32_t item) const {
        int32_t count = 0;
        for (KzListNode* node = gKzInventoryMgr->entries.First(); node != nullptr; node = node->Next()) {
            // The cast is unchecked, so this relies on the manager's list holding nothing but
            // KzInventoryItem nodes.
            auto* entry = static_cast<KzInventoryItem*>(node);
            // && binds tighter than ?:, so both tests guard the count. Three in the chest and two
            // with the hero give 3, and several chest stacks of one item are summed.
            count += entry->owner == kChest && entry->item == item ? entry->count : 0;
        }
        return count;
    }

    // In without the walk-in (an arrival not through the door).
    void EnterAndWalkIn() {
        // The assignment replaces the whole flag list, so flags a test set earlier are lost.
        scenario.flags = {{552, true}};
        Enter();
        Frames(2);
        // Empties the record, so that later Played and Said checks see only what the test itself
        // causes.
        trace.Take();
    }
};

} // namespace

TEST_F(KzStage260, TheHeroWalksInThroughTheDoorOncePerArrival) {
    Enter();
    // Read before any frame has run: the word turns 1 when the walk-in starts, not when it ends.
    EXPECT_EQ(Block().doorEntryDone, 1) << "the first view set up started it";
    EXPECT_TRUE(FramesUntil([&] { return Played(kDoorSound); }, 200));
    Frames(400);
    EXPECT_FALSE(Flag(67));
    LeaveAndReturn(250);
    EXPECT_TRUE(Flag(67)) << "set on leaving";
    EXPECT_TRUE(FramesUntil([&] { return Played(kDoorSound); }, 200)) << "again on the next arrival";
}

TEST_F(KzStage260, AnArrivalWithoutTheDoorHasNoWalkIn) {
    scenario.flags = {{552, true}};
    Enter();
    EXPECT_FALSE(Flag(552)) << "taken once";
    // The word is 1 here as well, so it means that no walk-in is owed, not that one was shown.
    EXPECT_EQ(Block().doorEntryDone, 1);
    Frames(200);
    EXPECT_FALSE(Played(kDoorSound));
}

TEST_F(KzStage260, ARestoredBlockShowsAWalkInOnlyWhenNoneWasStarted) {
    struct iRestoreCase {
        const char* what;
        int32_t saved;
        int32_t block;
        bool walkIn;
    };
    // Only a saved 0 still owes the walk-in: it is started and the block then reads 1. The -7 is
    // taken as 1, so no door sound may follow.
    const iRestoreCase cases[] = {
        {"saved inside the room", 1, 1, false},
        {"a word out of range counts as done", -7, 1, false},
        {"saved before the walk-in", 0, 1, true},
    };
    for (const iRestoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework has already set up once before the first row and tears down once
        // after the last, so this pair keeps the calls balanced.
        TearDown();
        SetUp();
        scenario.state = BytesOf(KzStage260State{c.saved});
        Restore();
        EXPECT_EQ(Block().doorEntryDone, c.block);
        Frames(200);
        EXPECT_EQ(Played(kDoorSound), c.walkIn);
    }
}

TEST_F(KzStage260, EachHotSpotAnswersAsTheTableSays) {
    struct iEventCase {
        const char* what;
        int32_t type;
        int32_t noun;
        int32_t verb;
        int32_t result;
        Keys said;     // within the frames
        int32_t sound; // played within them (0: none looked for)
        bool storage;  // the chest's page is open then
        bool leaves;   // the room is left for the docks within them
        int frames = 150;
    };
    // A result of 1 does not mean that nothing happened: the bed and the chest return 1 and still
    // play their sounds.
    const iEventCase cases[] = {
        {"the stool", kAct, 1, 4, 0, {"260 1 4 0 1"}, 0, false, false},
        {"the bed", kAct, 2, 4, 1, {}, 60438, false, false, 400},
        {"the chest", kAct, 4, 4, 1, {}, 60322, true, false},
        {"the door", kAct, 5, 4, 0, {}, 60212, false, true, 300},
        {"the lock pick on the chest", kUseItem, 4, 49, 0, {"260 4 49 0 1"}, 60467, true, false, 400},
        {"the opening spell on the door", kCast, 5, 143, 0, {}, 60212, false, true, 400},
        {"the opening spell on the chest", kCast, 4, 143, 0, {}, 60322, true, false},
        {"another spell on the chest", kCast, 4, 30, 1, {}, 0, false, false},
        {"the window", kAct, 6, 4, 1, {}, 0, false, false},
        {"a look at the chest", kLook, 4, 1, 1, {}, 0, false, false},
    };
    for (const iEventCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterAndWalkIn();
        EXPECT_EQ(Event(c.type, c.noun, c.verb), c.result);
        // Stops at the first frame with the change pending, so that it can still be read below.
        // Rows that stay run all their frames, which gives an unwanted exit time to show.
        for (int i = 0; i < c.frames && !Leaving(); ++i) {
            Frames(1);
        }
        // The whole list is compared, so an empty entry in the table demands silence.
        EXPECT_EQ(Said(), c.said);
        if (c.sound != 0) {
            EXPECT_TRUE(Played(c.sound));
        }
        EXPECT_EQ(Top<KzInventoryPage>() != nullptr, c.storage);
        EXPECT_EQ(Leaving(), c.leaves);
        game->roomChangePending = 0; // the docks are another room's
    }
    // Runs on the room the last row left behind: a null event has to give 1 without being read.
    EXPECT_EQ(Room()->HandleEvent(kAct, nullptr), 1);
}

TEST_F(KzStage260, TheSpellLeadsOutOnlyAfterItsPause) {
    EnterAndWalkIn();
    Event(kCast, 5, 143);
    Frames(190); // 3.8 s: the door's sound comes after two pauses of 2 s
    EXPECT_FALSE(Played(60212));
    // With 20 ms a frame the sound has to fall between 3.8 s and 4.4 s, which brackets the two
    // pauses of 2 s.
    EXPECT_TRUE(FramesUntil([&] { return Played(60212); }, 30));
    EXPECT_TRUE(FramesUntil([&] { return Leaving(); }, 300));
    game->roomChangePending = 0;
}

TEST_F(KzStage260, TheChestOpensAndClosesInTurnAndItsPageClosesIt) {
    EnterAndWalkIn();
    Event(kAct, 4);
    ASSERT_TRUE(FramesUntil([&] { return Top<KzInventoryPage>() != nullptr; }, 150));
    Event(kAct, 4);
    EXPECT_TRUE(FramesUntil([&] { return Played(kLidDown); }, 100)) << "acting on the open chest closes it";
    // Without this the lid's sound just recorded would fail the check that the next act does not
    // close the chest.
    trace.Take();
    Event(kAct, 4);
    Frames(10);
    EXPECT_FALSE(Played(kLidDown)) << "and acting again opens it";
    // Either sign of opening ends the wait; if the sound came first, the 50 frames after it leave
    // the page 1 s to appear.
    ASSERT_TRUE(FramesUntil([&] { return Top<KzInventoryPage>() != nullptr || Played(60322); }, 150));
    Frames(50);
    trace.Take();
    ASSERT_NE(Top<KzInventoryPage>(), nullptr);
    // No event goes to the room here, so the lid has to follow from the page's closing.
    game->OnKey(27); // Esc, as the player closes it
    EXPECT_TRUE(FramesUntil([&] { return Played(kLidDown); }, 100)) << "the page's closing lets the lid down";
}

TEST_F(KzStage260, ASingleItemGoesIntoTheChestAndAStackByTheAmountPage) {
    EnterAndWalkIn();
    Carry(kStored, 1);
    EXPECT_EQ(Event(kUseItem, 4, 47), 0);
    Frames(50);
    EXPECT_EQ(Count(kStored), 1) << "a moment first";
    // The item is still with the hero after 1 s and has to be in the chest within 2 s more.
    ASSERT_TRUE(FramesUntil([&] { return InChest(kStored) == 1; }, 100));
    EXPECT_EQ(Count(kStored), 0);
    ASSERT_TRUE(FramesUntil([&] { return Top<KzInventoryPage>() != nullptr; }, 150));
    // Closes the page again, so that the stack below starts from a closed chest.
    game->OnKey(27);
    Frames(100);

    trace.Take();
    KzInventoryItem* stack = gKzInventoryMgr->Add(101201, 5, KzInventoryMgr::kHero);
    ASSERT_NE(stack, nullptr);
    gKzInterfaceMgr->chosenItem = stack;
    EXPECT_EQ(Event(kUseItem, 4, 47), 0);
    ASSERT_TRUE(FramesUntil([&] { return Top<KzItemInfoPage>() != nullptr; }, 100)) << "the amount first";
    EXPECT_EQ(InChest(101201), 0);
    auto* amount = Top<KzItemInfoPage>();
    ASSERT_NE(amount->dropButton, nullptr);
    // Confirms whatever amount the page starts with, so the checks below do not fix a number: if 2
    // go in, 3 must remain with the hero.
    amount->OnCommand(amount->dropButton);
    Frames(2);
    EXPECT_GT(InChest(101201), 0);
    EXPECT_EQ(InChest(101201) + Count(101201), 5) << "nothing lost or made";
    EXPECT_TRUE(FramesUntil([&] { return Top<KzInventoryPage>() != nullptr; }, 150))
        << "then the chest opens";
}

TEST_F(KzStage260, TheKeyIsNotStoredButOpensTheChest) {
    EnterAndWalkIn();
    Carry(kKey, 1);
    // The key gives 1, as a plain act on the closed chest does, where an item that can be stored
    // gives 0.
    EXPECT_EQ(Event(kUseItem, 4, 47), 1) << "handled as an act on the closed chest";
    EXPECT_TRUE(FramesUntil([&] { return Top<KzInventoryPage>() != nullptr; }, 150));
    EXPECT_EQ(Count(kKey), 1);
    EXPECT_EQ(Event(kUseItem, 4, 47), 0) << "on the open chest nothing";
}

TEST_F(KzStage260, AStackGoneWhileTheRoomWaitedIsNotStored) {
    EnterAndWalkIn();
    Carry(kStored, 1);
    Event(kUseItem, 4, 47);
    gKzInterfaceMgr->chosenItem = nullptr;
    // A count of -1 takes the item away after the event was accepted but before the move; the 3 s
    // that follow cover the moment at which the move would come.
    gKzInventoryMgr->Add(kStored, -1, KzInventoryMgr::kHero); // dropped meanwhile
    Frames(150);
    EXPECT_EQ(InChest(kStored), 0);
}

TEST_F(KzStage260, AStaySavedWithTheChestOpenIsTakenUpWithoutAWalkIn) {
    EnterAndWalkIn();
    Carry(kStored, 1);
    Event(kUseItem, 4, 47);
    Frames(150);
    ASSERT_EQ(InChest(kStored), 1);
    SaveAndLoad();
    EXPECT_EQ(Block().doorEntryDone, 1);
    Frames(200);
    EXPECT_FALSE(Played(kDoorSound));
    EXPECT_EQ(InChest(kStored), 1) << "the chest keeps what it holds";
}
