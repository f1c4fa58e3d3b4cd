// The item information page and the loot page in the running game: the
// buttons an entry gets by its kind, flags and room, the amount chooser's
// arrows on the manual clock, drops that fly to the floor of the generated
// room and lie there, and the loot of a holder handed to the hero.
#include "tests/game/main/KzFrontEnd.h"

#include "game/scene/KzMovingEffect.h"
#include "game/ui/KzInventoryPage.h"
#include "game/ui/KzItemInfoPage.h"
#include "game/ui/KzLootPage.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzFreeModel.h"
#include "scenes/framework/KzRoomServices.h"

#include <string>
#include <vector>

namespace {

// Fixture for the item page tests. Each test starts with a new hero in a running game, and the
// helpers hand out entries, open pages and look through the room's object list for what was
// dropped.
class KzItemPages : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        hero = NewGame();
        game->playRunning = 1;
        Ui().ActivatePanel(); // as play begins
        Frames(2);
    }
    // Tests may end with a page still open, as the refused drop does, so open pages are closed
    // here.
    void TearDown() override { Ui().CloseAllPages(); }

    // Entries made here have owner 0, the owner that Find looks up as kHero. The refused drop
    // checks this value to see that the sword stayed with the hero.
    KzInventoryItem* Give(int32_t id, int32_t count) { return gKzInventoryMgr->Add(id, count, 0); }
    static KzRoomServices* services() { return gKzRoomServices; }
    // Returns the manager's own money entry rather than a copy, so a test can hold on to the
    // pointer and watch its count fall when a part is split off.
    KzInventoryItem* Purse(int32_t count) {
        SetPurse(count);
        return gKzInventoryMgr->Find(KzInventoryMgr::kMoney, KzInventoryMgr::kHero);
    }
    // The UI takes the page over and tests don't delete it. Once a click has closed the page, the
    // returned pointer must not be used again; check Ui().currentPage instead.
    KzItemInfoPage* OpenInfo(KzInventoryItem* entry) {
        auto* page = new KzItemInfoPage(KzItemInfoPage::kFromInventory, entry);
        Ui().ShowPage(page, 0);
        return page;
    }
    // A missing button reads as "-", so one comparison covers both the wrong button and no button
    // at all.
    std::string Name(const KzButton* button) { return button != nullptr ? button->name : "-"; }
    // The item objects lying in the current room, by item id.
    std::vector<KzItemObject*> Lying(int32_t id) {
        std::vector<KzItemObject*> found;
        KzForEach<KzWorldObject>(*game->roomHost->objects, [&](KzWorldObject* object) {
            auto* item = dynamic_cast<KzItemObject*>(object);
            if (item != nullptr && item->item == id) {
                found.push_back(item);
            }
        });
        return found;
    }
    // Counts drops still in the air. A drop is first a KzThrownObject and after landing a
    // KzItemObject, so tests run frames until this is 0 and then ask Lying().
    int32_t Flying() {
        int32_t n = 0;
        KzForEach<KzWorldObject>(*game->roomHost->objects, [&](KzWorldObject* object) {
            n += dynamic_cast<KzThrownObject*>(object) != nullptr ? 1 : 0;
        });
        return n;
    }

    KzHero* hero = nullptr;
};

// The page is only built here, not shown, because its action and buttons are already settled by
// the constructor. Hero motion and room therefore have to be in place before that.
TEST_F(KzItemPages, TheActionButtonFollowsKindFlagsAndRoom) {
    struct Case {
        int32_t id;
        bool equipped;
        int32_t motion;
        bool inRoom;
        int32_t action;
        int32_t text; // 0: no button
    };
    // Rows differ in one input at a time. In motion 5, 101110 keeps kEquip while 101104 gets kUse,
    // and 101104 is back to kEquip in motion 3. Without a room 101191 keeps its button and 101110
    // loses it.
    const Case cases[] = {
        {101110, false, 0, true, KzItemInfoPage::kEquip, 99}, // a weapon
        {101110, true, 0, true, KzItemInfoPage::kTakeOff, 181},
        {101110, false, 5, true, KzItemInfoPage::kEquip, 99}, // flag 0x20: also in motion 5
        {101104, false, 5, true, KzItemInfoPage::kUse, 13},   // armour without it: offered for use
        {101104, false, 3, true, KzItemInfoPage::kEquip, 99},
        {101114, false, 0, true, KzItemInfoPage::kUse, 13},  // a staff, for class 20 only
        {101500, false, 0, true, KzItemInfoPage::kCast, 14}, // a spell
        {101201, false, 0, true, KzItemInfoPage::kOpen, 208},
        {101191, false, 0, true, KzItemInfoPage::kUse, 13},
        {101191, false, 0, false, KzItemInfoPage::kUse, 13}, // the overland map: kind 1 only
        {101110, false, 0, false, KzItemInfoPage::kNone, 0},
    };
    KzRoomHost* room = game->roomHost;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " equipped " << c.equipped << " motion " << c.motion);
        KzInventoryItem* entry = Give(c.id, 1);
        ASSERT_NE(entry, nullptr);
        if (c.equipped) {
            gKzInventoryMgr->Equip(entry, 0);
        }
        hero->motion.mode = c.motion;
        // The room host is taken away for the constructor call alone and put back before anything
        // is checked, since the rest of the game still needs it.
        game->roomHost = c.inRoom ? room : nullptr;
        auto page = std::make_unique<KzItemInfoPage>(KzItemInfoPage::kFromInventory, entry);
        game->roomHost = room;
        EXPECT_EQ(page->action, c.action);
        EXPECT_EQ(Name(page->actionButton), c.text != 0 ? UiText(c.text) : "-");
        const bool droppable = (KzInventoryMgr::Record(c.id).flags & 0x01) != 0;
        EXPECT_EQ(page->dropButton != nullptr, c.inRoom && droppable) << "flag 0x01 and a room";
        // The page keeps a pointer to the entry, so it goes first and the entry after it. Deleting
        // the entry also keeps an equipped 101110 from leaking into the next case with the same
        // id.
        page.reset();
        hero->motion.mode = 0;
        delete entry;
    }
}

// Records the arguments of the last item event. The chosen entry has to be copied while the event
// runs, because the UI clears its own pointer afterwards.
struct iItemEvent {
    int32_t kind = 0;
    int32_t verb = 0;
    int32_t value = 0;
    KzInventoryItem* chosen = nullptr;
};
iItemEvent gEvent;

TEST_F(KzItemPages, TheActionButtonActsWhenTheHeroIsIdleAndClosesThePage) {
    KzInventoryItem* sword = Give(101110, 1);
    KzInventoryItem* spell = Give(101500, 1);
    KzInventoryItem* coins = Purse(20);
    auto* const runItemEvent = Ui().runItemEvent;
    // Stands in for the real event runner, so the test sees what the button asks for without its
    // effects. The lambda captures nothing and therefore writes to the namespace-level gEvent.
    Ui().runItemEvent = [](int32_t kind, int32_t verb, int32_t value, int32_t) {
        gEvent = iItemEvent{kind, verb, value, gKzInterfaceMgr->chosenItem};
    };
    Ui().checkItemUse = [](int32_t) { return 1; };
    // Equip, then take off.
    Click(OpenInfo(sword)->actionButton);
    EXPECT_EQ(Ui().currentPage, nullptr);
    EXPECT_EQ(gKzInventoryMgr->EquippedId(0), 101110);
    // The first click closed the page, and the action is chosen at construction, so kTakeOff can
    // only show on a new page.
    KzItemInfoPage* page = OpenInfo(sword);
    EXPECT_EQ(page->action, KzItemInfoPage::kTakeOff);
    Click(page->actionButton);
    EXPECT_EQ(gKzInventoryMgr->EquippedId(0), 0);
    // Use: an event of kind 14 with the item's verb, the entry chosen for it.
    gEvent = iItemEvent{};
    Click(OpenInfo(coins)->actionButton);
    EXPECT_EQ(gEvent.kind, 14);
    EXPECT_EQ(gEvent.verb, KzInventoryMgr::Record(101191).textNumber);
    EXPECT_EQ(gEvent.chosen, coins);
    EXPECT_EQ(Ui().chosenItem, nullptr) << "only while the event runs";
    // Cast: only a spell the hero knows.
    gEvent = iItemEvent{};
    // With a spell value of 0 the click raises no event and kind stays 0. With 40 the event comes,
    // and the same 40 arrives as its value.
    hero->stats.SetSpellValue(0, 0);
    Click(OpenInfo(spell)->actionButton);
    EXPECT_EQ(gEvent.kind, 0);
    hero->stats.SetSpellValue(0, 40);
    Click(OpenInfo(spell)->actionButton);
    EXPECT_EQ(gEvent.kind, 15);
    EXPECT_EQ(gEvent.value, 40);
    // A busy hero does nothing, but the page still closes.
    gEvent = iItemEvent{};
    // The coins raised an event a moment ago, so the blocked input is the only difference and the
    // reason that kind stays 0.
    hero->BlockInput();
    Click(OpenInfo(coins)->actionButton);
    EXPECT_EQ(gEvent.kind, 0);
    EXPECT_EQ(Ui().currentPage, nullptr);
    hero->UnblockInput(0);
    Ui().runItemEvent = runItemEvent;
}

TEST_F(KzItemPages, DropsAreRefusedInTheNoDropRoomsForTheKeyAndInAView) {
    KzInventoryItem* sword = Give(101110, 1);
    KzInventoryItem* key = Give(101103, 1);
    KzRoomHost* room = game->roomHost;
    const int32_t own = room->room;
    // Builds a throwaway page and tells whether its drop button is held. A refused drop still has
    // a button, unlike an item without flag 0x01, which gets none.
    auto held = [&](KzInventoryItem* entry) {
        KzItemInfoPage page(KzItemInfoPage::kFromInventory, entry);
        EXPECT_NE(page.dropButton, nullptr);
        return page.dropButton != nullptr && page.dropButton->held != 0;
    };
    EXPECT_FALSE(held(sword));
    EXPECT_TRUE(held(key)) << "item 101103 never drops";
    for (const int32_t refusing : {700, 767, 420, 570}) {
        // Only the number is overwritten; the hero stays in the same room. That is enough because
        // the page reads the number when it is built.
        room->room = refusing;
        EXPECT_TRUE(held(sword)) << refusing;
    }
    room->room = 701 + 100;
    EXPECT_FALSE(held(sword));
    // The own number must be back before the view is tested, otherwise a refusing room could hide
    // a view flag that has no effect.
    room->room = own;
    room->currentView->noDrop = 1;
    EXPECT_TRUE(held(sword)) << "the view refuses drops";
    room->currentView->noDrop = 0;
    // A held drop button takes no clicks.
    room->room = 700;
    KzItemInfoPage* page = OpenInfo(sword);
    // The page was built under number 700 and the click comes under the permitted one. The refusal
    // thus rests on the held state set at construction, not on a second look at the room.
    room->room = own;
    Click(page->dropButton);
    EXPECT_EQ(Top<KzItemInfoPage>(), page);
    EXPECT_EQ(sword->owner, 0);
}

TEST_F(KzItemPages, TheArrowsStepByOneTenAndAHundred) {
    KzInventoryItem* coins = Purse(250);
    // This constructor goes straight to the amount choice. The page isn't shown, as the test calls
    // the arrow handler itself.
    KzItemInfoPage page(coins);
    EXPECT_EQ(page.arrowClickTime, game->gameClock) << "the clock at construction";
    EXPECT_EQ(page.amountField->value, 1);
    EXPECT_NE(page.downArrow->held, 0);
    struct Case {
        bool up;
        int32_t heldMs;
        int32_t from;
        int32_t to;
    };
    // A larger step needs both a long enough hold and an amount that is a multiple of it. After
    // 2100 ms, 15 goes to 16 but 20 to 30; after 4100 ms, 30 goes to 40 but 100 to 200. At 1900 ms
    // even 10 moves by 1.
    const Case cases[] = {
        {true, 0, 1, 2},         {true, 1900, 10, 11},   {true, 2100, 15, 16},   {true, 2100, 20, 30},
        {true, 4100, 30, 40},    {true, 4100, 100, 200}, {true, 4100, 240, 250}, {false, 4100, 200, 100},
        {false, 2100, 101, 100}, {false, 0, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.up ? "up" : "down") << " " << c.heldMs << " from " << c.from);
        page.amountField->SetValue(c.from);
        // Moving the start of the press back gives the hold time without running any frames.
        page.arrowClickTime = game->gameClock - c.heldMs;
        KzItemInfoPage::ArrowStep(c.up ? page.upArrow : page.downArrow);
        EXPECT_EQ(page.amountField->value, c.to);
        // An arrow is held at its end of the range: up at 250, the whole purse, and down at 1.
        EXPECT_EQ(page.upArrow->held != 0, c.to == 250);
        EXPECT_EQ(page.downArrow->held != 0, c.to == 1);
    }
}

TEST_F(KzItemPages, HoldingTheUpArrowSpeedsUpOnTheManualClock) {
    KzInventoryItem* coins = Purse(1000);
    // The return value only tells whether a page was opened; the page itself is fetched from the
    // top of the UI.
    KzItemInfoPage* page = services()->OpenCountPage(coins) != nullptr ? Top<KzItemInfoPage>() : nullptr;
    ASSERT_NE(page, nullptr);
    const KzPoint at = Centre(page->upArrow->hitRect);
    game->OnMouseDown(at);
    std::vector<int32_t> seen;
    // The limit of 300 frames ends the loop if the amount stops growing; the checks after it then
    // fail instead of the test hanging.
    for (int i = 0; i < 300 && page->amountField->value < coins->count; ++i) {
        Ui().TrackMouse(); // as the main loop does before each frame
        Frames(1);
        // Only changes are kept, so two neighbours in the list differ by exactly one arrow step.
        if (seen.empty() || seen.back() != page->amountField->value) {
            seen.push_back(page->amountField->value);
        }
    }
    game->OnMouseUp(at);
    ASSERT_GT(seen.size(), 4u);
    // Steps of 1 for the first two seconds, then of 10, then of 100.
    int32_t most = 0;
    bool ten = false;
    bool hundred = false;
    for (size_t i = 1; i < seen.size(); ++i) {
        const int32_t step = seen[i] - seen[i - 1];
        ten = ten || step == 10;
        hundred = hundred || step == 100;
        // The step that reaches the full count may have any size, since the amount is cut off
        // there.
        EXPECT_TRUE(step == 1 || step == 10 || step == 100 || seen[i] == coins->count) << step;
        // Once a step of 100 has been seen, a smaller one is accepted only if it lands on the full
        // count.
        EXPECT_GE(step, most == 100 && seen[i] != coins->count ? 100 : 1);
        most = std::max(most, step);
    }
    EXPECT_TRUE(ten);
    EXPECT_TRUE(hundred);
    EXPECT_EQ(page->amountField->value, coins->count);
    EXPECT_NE(page->upArrow->held, 0);
}

TEST_F(KzItemPages, AStackOfOneDropsWholeAndLiesInTheRoom) {
    KzInventoryItem* sword = Give(101110, 1);
    gKzInventoryMgr->Equip(sword, 0);
    const int32_t slot = Ui().QuickSlotOf(sword);
    ASSERT_GE(slot, 0);
    // With a slot and no entry the page finds the item through the quick slot, which the sword got
    // when it was equipped.
    auto* page = new KzItemInfoPage(slot, nullptr);
    Ui().ShowPage(page, 0);
    EXPECT_EQ(page->quickSlot, slot);
    EXPECT_EQ(page->entry, sword);
    Click(page->dropButton);
    EXPECT_EQ(Ui().currentPage, nullptr) << "dropped at the first press";
    // These checks run before another frame: the slot, the equipment and the owner change at the
    // click itself, while the item is still flying.
    EXPECT_EQ(Ui().quickSlots[slot], nullptr);
    EXPECT_EQ(gKzInventoryMgr->EquippedId(0), 0);
    EXPECT_EQ(sword->owner, KzInventoryMgr::kInFlight);
    EXPECT_EQ(Flying(), 1);
    for (int i = 0; i < 400 && Flying() > 0; ++i) {
        Frames(1);
    }
    // Tells a landing from a loop that ran out of its 400 frames.
    EXPECT_EQ(Flying(), 0);
    const std::vector<KzItemObject*> lying = Lying(101110);
    ASSERT_EQ(lying.size(), 1u);
    EXPECT_EQ(lying[0]->quantity, 1);
    EXPECT_LT(std::abs(lying[0]->position.z - hero->position.z), 3.0) << "on the floor";
    // After landing, the sword exists only as the object in the room. The old entry pointer is no
    // longer read; the lookups go by item id.
    EXPECT_EQ(gKzInventoryMgr->Find(101110, KzInventoryMgr::kInFlight), nullptr);
    EXPECT_EQ(gKzInventoryMgr->Find(101110, KzInventoryMgr::kHero), nullptr);
}

TEST_F(KzItemPages, ASplitStackAsksTheAmountAndDropsIt) {
    KzInventoryItem* coins = Purse(50);
    const int32_t before = coins->count;
    KzItemInfoPage* page = OpenInfo(coins);
    ASSERT_NE(page->descriptionBox, nullptr);
    // The first press on a stack turns the same page into the amount choice, removing the
    // description, action button and rows. The second press throws the chosen amount.
    Click(page->dropButton);
    ASSERT_EQ(Top<KzItemInfoPage>(), page) << "the amount choice first";
    EXPECT_EQ(page->descriptionBox, nullptr);
    EXPECT_EQ(page->actionButton, nullptr);
    for (const KzLabel* row : page->rowLabels) {
        EXPECT_EQ(row, nullptr);
    }
    ASSERT_NE(page->amountField, nullptr);
    Click(page->upArrow);
    Click(page->upArrow);
    // The amount starts at 1, so two clicks give 3.
    EXPECT_EQ(page->amountField->value, 3);
    Click(page->dropButton);
    EXPECT_EQ(Ui().currentPage, nullptr);
    // The original entry stays with the hero and loses 3; the part that flies is a separate entry.
    EXPECT_EQ(coins->count, before - 3);
    for (int i = 0; i < 400 && Flying() > 0; ++i) {
        Frames(1);
    }
    const std::vector<KzItemObject*> lying = Lying(101191);
    ASSERT_EQ(lying.size(), 1u);
    EXPECT_EQ(lying[0]->quantity, 3) << "the pile holds what was dropped";
    EXPECT_EQ(gKzInventoryMgr->Find(101191, KzInventoryMgr::kInFlight), nullptr);
}

// A value of -1 means that the completion callback has not run.
int32_t gChosen = -1;

TEST_F(KzItemPages, TheAmountChooserHandsTheChosenEntryToTheModule) {
    KzInventoryItem* coins = Purse(50);
    const int32_t before = coins->count;
    EXPECT_EQ(services()->OpenCountPage(nullptr), nullptr);
    // Has the item id and owner of a real entry but was not added to the manager, so matching by
    // id alone would wrongly let it through.
    KzInventoryItem stray(101191, 5, 0);
    EXPECT_EQ(services()->OpenCountPage(&stray), nullptr) << "not an entry of the inventory";
    auto* page = static_cast<KzItemInfoPage*>(services()->OpenCountPage(coins));
    ASSERT_EQ(Top<KzItemInfoPage>(), page);
    EXPECT_EQ(page->quickSlot, KzItemInfoPage::kAmountMode);
    gChosen = -1;
    // The callback argument carries a pointer to the split-off entry. It holds 2, one click up
    // from 1, and is already in flight when the callback runs.
    page->completion.Set(
        [](void* record, KzCallbackArg argument) {
            auto* entry = reinterpret_cast<KzInventoryItem*>(argument);
            gChosen = entry->count;
            EXPECT_EQ(static_cast<KzCallback*>(record)->Argument(), argument);
            EXPECT_EQ(entry->owner, KzInventoryMgr::kInFlight);
        },
        0);
    Click(page->upArrow);
    Click(page->dropButton);
    EXPECT_EQ(gChosen, 2);
    EXPECT_EQ(coins->count, before - 2);
    EXPECT_EQ(Ui().currentPage, nullptr);
    EXPECT_EQ(Flying(), 0) << "nothing is thrown in amount mode";
    // Cancel hands nothing over.
    page = static_cast<KzItemInfoPage*>(services()->OpenCountPage(coins));
    gChosen = -1;
    // Would turn gChosen to 0 if it ran, so the -1 below shows that closing the page skips the
    // completion.
    page->completion.Set([](void*, KzCallbackArg) { gChosen = 0; }, 0);
    Click(page->closeButton);
    EXPECT_EQ(gChosen, -1);
}

class KzLoot : public KzItemPages {
protected:
    // By the time this returns, the loot has gone to the hero, so callers can compare Held() and
    // the holder's list at once.
    KzLootPage* Loot(KzFreeModel& holder) {
        auto* page = new KzLootPage(&holder);
        Ui().ShowPage(page, 0);
        return page;
    }
    // The rows: item id and place of each icon.
    struct Row {
        int32_t id;
        KzPoint at;
    };
    // Rows come in the order of the page's element list, which lets tests compare them by index
    // with the order of the loot.
    static std::vector<Row> Rows(KzLootPage* page) {
        std::vector<Row> rows;
        KzForEach<KzElement>(page->elements, [&](KzElement* element) {
            if (auto* icon = dynamic_cast<KzInventoryElement*>(element)) {
                rows.push_back(Row{icon->entry->item, icon->Position()});
            }
        });
        return rows;
    }
    int32_t Held(int32_t id) {
        const KzInventoryItem* entry = gKzInventoryMgr->Find(id, KzInventoryMgr::kHero);
        return entry != nullptr ? entry->count : 0;
    }
};

TEST_F(KzLoot, Model33GivesItsLootInOrderWithTheCoinSound) {
    // Nothing is put into heldItems here: the loot comes with model 33 itself.
    KzFreeModel creature(gKzWorldMgr->TakeObjectId(), 33, 0, 0);
    const int32_t coins = Held(KzInventoryMgr::kMoney);
    KzLootPage* page = Loot(creature);
    const std::vector<Row> rows = Rows(page);
    const std::vector<int32_t> ids = {101191, 101179, 101178, 101133, 101112};
    ASSERT_EQ(rows.size(), ids.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].id, ids[k]) << k;
    }
    EXPECT_EQ(Held(KzInventoryMgr::kMoney), coins + 100);
    EXPECT_EQ(Held(101133), 5);
    EXPECT_TRUE(creature.heldItems.IsEmpty()) << "everything went to the hero";
    // Sound 60300 goes with loot that contains money; the chests without coins below expect 60214
    // instead.
    EXPECT_TRUE(SoundOf(60300));
    EXPECT_FALSE(SoundOf(60214));
    // Five rows: the frame shrinks by 48 and the columns hold three.
    EXPECT_EQ(page->rect.top, 144);
    EXPECT_EQ(page->rowsPerColumn, 3);
    // The first icon sits 28 below the frame top, 144 + 28 = 172. With three to a column, row 3
    // starts the second column at the same height and row 4 follows 48 lower, at 220.
    EXPECT_EQ(rows[0].at.x, 172);
    EXPECT_EQ(rows[0].at.y, 172);
    EXPECT_EQ(rows[3].at.x, 320);
    EXPECT_EQ(rows[3].at.y, 172);
    EXPECT_EQ(rows[4].at.y, 220);
    Key(13);
    EXPECT_EQ(Ui().currentPage, nullptr);
}

TEST_F(KzLoot, TheLayoutFollowsTheRowCount) {
    struct Case {
        int32_t entries;
        int32_t top;
        int32_t perColumn;
    };
    // The counts sit on both sides of each change: a column grows from 3 to 4 at six entries and
    // to 5 at eight. A single entry still gets the layout of five.
    for (const Case& c :
         {Case{1, 144, 3}, Case{5, 144, 3}, Case{6, 112, 4}, Case{7, 112, 4}, Case{8, 96, 5}}) {
        SCOPED_TRACE(c.entries);
        KzFreeModel chest(gKzWorldMgr->TakeObjectId(), 500, 0, 0);
        for (int32_t i = 0; i < c.entries; ++i) {
            // Each entry gets an id of its own, so the number of rows equals the number of
            // entries.
            chest.heldItems.Append(new KzInventoryItem(101120 + i, 1, 0));
        }
        KzLootPage* page = Loot(chest);
        EXPECT_EQ(page->rect.top, c.top);
        EXPECT_EQ(page->rowsPerColumn, c.perColumn);
        EXPECT_EQ(page->okButton->hitRect.IsEmpty(), false);
        const std::vector<Row> rows = Rows(page);
        ASSERT_EQ(static_cast<int32_t>(rows.size()), c.entries);
        for (int32_t k = 0; k < c.entries; ++k) {
            const bool second = k >= c.perColumn;
            EXPECT_EQ(rows[static_cast<size_t>(k)].at.x, second ? 320 : 172);
            // With six entries the top is 112 and a column holds 4: row 3 lies at 112 + 28 + 144 =
            // 284, and row 4 opens the second column at 140.
            EXPECT_EQ(rows[static_cast<size_t>(k)].at.y, c.top + 28 + 48 * (second ? k - c.perColumn : k));
        }
        EXPECT_TRUE(SoundOf(60214)) << "no coins";
        // The page was given a pointer to the chest, which dies at the end of this pass, so the
        // page is closed first. The hero's items are cleared so that the next case can use the
        // same ids.
        Ui().CloseAllPages();
        gKzInventoryMgr->Clear();
        Ui().Reset();
    }
}

TEST_F(KzLoot, WhatDoesNotFitStaysWithTheHolder) {
    KzFreeModel chest(gKzWorldMgr->TakeObjectId(), 500, 0, 0);
    // Ten entries, one more than the nine rows a page takes. The last id, 101129, is the one left
    // over.
    for (int32_t i = 0; i < 10; ++i) {
        chest.heldItems.Append(new KzInventoryItem(101120 + i, 2, 0));
    }
    KzLootPage* page = Loot(chest);
    EXPECT_EQ(page->rowCount, 9);
    EXPECT_EQ(Held(101128), 2);
    EXPECT_EQ(Held(101129), 0);
    ASSERT_EQ(chest.heldItems.Count(), 1);
    EXPECT_EQ(static_cast<KzInventoryItem*>(chest.heldItems.First())->item, 101129);
    Ui().CloseAllPages();
    // A later search gives the rest.
    Loot(chest);
    EXPECT_EQ(Held(101129), 2);
    EXPECT_TRUE(chest.heldItems.IsEmpty());
}

TEST_F(KzLoot, EntriesThatHoldNothingGiveNoRowAndTakeNothing) {
    // The hero needs a stack of the same item: if the entry of -2 were added, his 3 would become
    // 1.
    Give(101110, 3);
    KzFreeModel chest(gKzWorldMgr->TakeObjectId(), 500, 0, 0);
    chest.heldItems.Append(new KzInventoryItem(101110, -2, 0));
    chest.heldItems.Append(new KzInventoryItem(101110, 0, 0));
    // This id gives no row despite its count of 5, so of the four entries only 101121 is shown and
    // handed over. The other three still leave the holder.
    chest.heldItems.Append(new KzInventoryItem(4711, 5, 0));
    chest.heldItems.Append(new KzInventoryItem(101121, 1, 0));
    KzLootPage* page = Loot(chest);
    EXPECT_EQ(page->rowCount, 1);
    EXPECT_EQ(Held(101110), 3) << "a count below 1 takes nothing from the hero";
    EXPECT_EQ(Held(101121), 1);
    EXPECT_TRUE(chest.heldItems.IsEmpty());
}

} // namespace
