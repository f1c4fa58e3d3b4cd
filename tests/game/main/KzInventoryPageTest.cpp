// The inventory page in the running game, driven by a scripted mouse: drags
// to the quick slots, onto the figure and back into the list, the Shift
// shortcut, the combining table, the scroll range and the statistics that
// follow the equipment; the holder's page with its take buttons.
#include "tests/game/main/KzFrontEnd.h"

#include "game/ui/KzCharacterSheetPage.h"
#include "game/ui/KzInventoryPage.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzItemInfoPage.h"
#include "game/ui/KzKeyboard.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzScrollBar.h"
#include "game/scene/KzSceneWorldModel.h"
#include "game/world/KzRemoteHero.h"
#include "scenes/framework/KzRoomServices.h"
#include "game/net/KzNetMessages.h"
#include "tests/game/KzTestNet.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Plays the inventory page with a scripted mouse, or calls its Drop directly, and compares the
// page's lists with the inventory manager, the quick slots and the hero's statistics. Items are
// given to an owner first, 0 being the hero, and the page is opened afterwards so that it lists
// them. An element on the page only points to its inventory entry, so a move shows both in the
// entry and in the page's own lists. Later tests follow the equipment out of the page, to the
// messages for other players and to the hero's body in the room. The last ones cover the pages of
// other holders and the completion they run when closed.
class KzInventoryPages : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        hero = NewGame();
        Ui().ActivatePanel(); // as play begins
        Frames(2);
    }
    void TearDown() override {
        // The keyboard is global and a test may have left Shift pressed, also when an assertion
        // ended it early. Left set, the flag would turn the drops of later tests into Shift drops.
        if (gKzKeyboard != nullptr) {
            gKzKeyboard->actionPressed[9] = 0;
        }
        Ui().CloseAllPages();
    }

    // Items given to the hero also take a free quick slot while there is one, which several tests
    // rely on to find an element on the bar. The returned entry is kept to check that the same
    // entry moves and is not replaced.
    KzInventoryItem* Give(int32_t id, int32_t count = 1, int32_t owner = 0) {
        return gKzInventoryMgr->Add(id, count, owner);
    }
    // View 0 is the plain list and 1 the equipment view with the figure. The page is handed over
    // to the interface and closed through it; the frame lets it settle before a test reads
    // positions.
    KzInventoryPage* Open(int32_t view = 0, int32_t owner = 0) {
        auto* page = new KzInventoryPage(owner, view, 0);
        Ui().ShowPage(page, 1);
        Frames(1);
        return page;
    }
    // Null when the page does not list the item, which tests use as a result of its own: a page
    // may hide things the hero does own.
    static KzInventoryElement* Listed(KzInventoryPage* page, int32_t id) {
        for (KzListNode* node = page->itemList.First(); node != nullptr; node = node->Next()) {
            if (KzInventoryElement::OfLink(node)->entry->item == id) {
                return KzInventoryElement::OfLink(node);
            }
        }
        return nullptr;
    }
    // Twenty in from the corner is the middle of a 40 by 40 cell, the same spacing as the quick
    // slots below.
    static KzPoint Middle(const KzInventoryElement* element) {
        return KzPoint{element->Position().x + 20, element->Position().y + 20};
    }
    // Slot 5, for example, is aimed at 220 to the right of the row's left edge.
    KzPoint QuickSlot(int32_t slot) {
        return KzPoint{Ui().quickSlotRow.left + 40 * slot + 20, Ui().quickSlotRow.top + 20};
    }
    // A press on the element, a drag over a few frames and the release.
    void Drag(const KzPoint& from, const KzPoint& to) {
        game->OnMouseDown(from);
        Frames(1);
        for (const KzPoint& at : {KzPoint{(from.x + to.x) / 2, (from.y + to.y) / 2}, to}) {
            Ui().SetMousePos(at);
            Ui().TrackMouse(); // as the main loop does before each frame
            Frames(1);
        }
        game->OnMouseUp(to);
        Frames(1);
    }
    std::vector<int32_t> QuickIds() {
        std::vector<int32_t> ids;
        for (const KzInventoryItem* entry : Ui().quickSlots) {
            ids.push_back(entry != nullptr ? entry->item : 0);
        }
        return ids;
    }

    KzHero* hero = nullptr;
};

TEST_F(KzInventoryPages, DragsToAQuickSlotOntoTheFigureAndBack) {
    KzInventoryItem* sword = Give(101110);
    KzInventoryItem* helm = Give(101108);
    KzInventoryPage* page = Open();
    ASSERT_NE(Listed(page, 101110), nullptr);
    // Into quick slot 5: the entry moves there.
    const int32_t from = Ui().QuickSlotOf(sword);
    Drag(Middle(Listed(page, 101110)), QuickSlot(5));
    EXPECT_EQ(Ui().quickSlots[5], sword);
    EXPECT_NE(Ui().quickSlots[from], sword);
    ASSERT_NE(page->quickElements[5], nullptr);
    EXPECT_EQ(page->quickElements[5]->entry, sword);
    EXPECT_NE(Listed(page, 101110), nullptr) << "a hero page keeps it listed";

    // The equipment view: onto the figure equips, back into the list takes off.
    Click(page->equipmentButton);
    ASSERT_NE(page->equipmentView, 0);
    ASSERT_NE(Listed(page, 101110), nullptr);
    const KzPoint figure{220, 240};
    // Elements are looked up again for each drag instead of being kept, because a drop can change
    // the page's lists.
    Drag(Middle(Listed(page, 101110)), figure);
    EXPECT_EQ(gKzInventoryMgr->EquippedId(0), 101110);
    ASSERT_EQ(page->equippedList.Count(), 1);
    Drag(Middle(Listed(page, 101108)), figure);
    EXPECT_EQ(gKzInventoryMgr->EquippedId(3), 101108);
    EXPECT_EQ(page->equippedList.Count(), 2);
    const KzInventoryElement* worn = KzInventoryElement::OfLink(page->equippedList.First());
    EXPECT_EQ(worn->Position().x, 112);
    ASSERT_EQ(worn->entry, sword);
    // The point lies over the item list. Only the sword comes off; the helm in equipment slot 3
    // stays.
    Drag(Middle(worn), KzPoint{480, 330});
    EXPECT_EQ(page->equippedList.Count(), 1);
    EXPECT_EQ(gKzInventoryMgr->EquippedId(0), 0);
    EXPECT_EQ(gKzInventoryMgr->equipment[3], helm);
}

TEST_F(KzInventoryPages, TheStaffAndTheWeaponShareNoHands) {
    // Set before the page opens, because the list is made up according to the hero's class.
    hero->classCode = 20;
    Give(101110);
    Give(101114);
    KzInventoryPage* page = Open(1);
    ASSERT_NE(page->equipmentView, 0);
    ASSERT_NE(Listed(page, 101114), nullptr) << "class 20 lists the staff";
    const KzPoint figure{220, 240};
    Drag(Middle(Listed(page, 101110)), figure);
    EXPECT_EQ(gKzInventoryMgr->EquippedId(0), 101110);
    // The staff goes into equipment slot 1 and the sword into slot 0, yet each one empties the
    // other's slot, so the two are never worn together.
    Drag(Middle(Listed(page, 101114)), figure);
    EXPECT_EQ(gKzInventoryMgr->EquippedId(1), 101114);
    EXPECT_EQ(gKzInventoryMgr->EquippedId(0), 0) << "the staff takes both hands";
    Drag(Middle(Listed(page, 101110)), figure);
    EXPECT_EQ(gKzInventoryMgr->EquippedId(0), 101110);
    EXPECT_EQ(gKzInventoryMgr->EquippedId(1), 0);
}

TEST_F(KzInventoryPages, InMotionOnlyItemsWithTheirFlagGoOnTheFigure) {
    Give(101104); // armour without flag 0x20
    Give(101110); // a sword with it
    // Any item without the flag drops out of the list while this mode is set, so the mode has to
    // be in place before the page is opened.
    hero->motion.mode = 5;
    KzInventoryPage* page = Open(1);
    EXPECT_EQ(Listed(page, 101104), nullptr);
    ASSERT_NE(Listed(page, 101110), nullptr);
    KzInventoryItem* armour = gKzInventoryMgr->Find(101104, 0);
    EXPECT_EQ(page->Drop(Listed(page, 101110), KzPoint{220, 240}), 0);
    EXPECT_EQ(gKzInventoryMgr->EquippedId(0), 101110);
    // An element of the armour (from the quick bar) dropped on the figure
    // does nothing.
    const int32_t slot = Ui().QuickSlotOf(armour);
    ASSERT_GE(slot, 0);
    ASSERT_NE(page->quickElements[slot], nullptr);
    // Drop answers 0 here just as for the sword that was put on; only the empty equipment slot 2
    // tells the two apart.
    EXPECT_EQ(page->Drop(page->quickElements[slot], KzPoint{220, 240}), 0);
    EXPECT_EQ(gKzInventoryMgr->EquippedId(2), 0);
    hero->motion.mode = 0;
}

TEST_F(KzInventoryPages, ShiftDropsIntoTheFirstEmptyQuickSlotOrTheLast) {
    std::vector<KzInventoryItem*> items;
    for (int32_t id = 101120; id < 101130; ++id) {
        items.push_back(Give(id));
    }
    // Ten items: slots 0-8 are taken by the first nine.
    KzInventoryItem* tenth = items.back();
    ASSERT_EQ(Ui().QuickSlotOf(tenth), -1);
    // Frees slot 3 behind the interface's back: item 101123 is still held but is in no slot, and
    // the bar has one gap.
    Ui().quickSlots[3] = nullptr;
    KzInventoryPage* page = Open();
    // Action 9 is the Shift that Drop looks at. While it is set, the drop point does not choose
    // the slot; 300, 200 is not over the bar at all.
    gKzKeyboard->actionPressed[9] = 1;
    EXPECT_EQ(page->Drop(Listed(page, tenth->item), KzPoint{300, 200}), 0);
    EXPECT_EQ(Ui().quickSlots[3], tenth) << "the first empty slot";
    // With every slot taken, an item in none goes to slot 8.
    KzInventoryItem* eleventh = Give(101130);
    ASSERT_EQ(Ui().QuickSlotOf(eleventh), -1);
    // The eleventh item was added while the page was open, so the list has to be filled again
    // before it has an element.
    page->Fill();
    EXPECT_EQ(page->Drop(Listed(page, 101130), KzPoint{300, 200}), 0);
    // The entry that was in slot 8 is pushed off the bar to make room.
    EXPECT_EQ(Ui().quickSlots[8], eleventh);
    // A quick element Shift-dropped goes off the bar.
    ASSERT_NE(page->quickElements[8], nullptr);
    EXPECT_EQ(page->Drop(page->quickElements[8], QuickSlot(8)), 0);
    EXPECT_EQ(Ui().quickSlots[8], nullptr);
    EXPECT_EQ(page->quickElements[8], nullptr);
}

TEST_F(KzInventoryPages, TheCombiningTable) {
    // The selected item is the one whose details are shown, and the dropped one is let go over
    // them. The two flags say which of them are still held afterwards.
    struct Case {
        int32_t selected;
        int32_t dropped;
        int32_t alreadyHeld; // count of the result the hero has before
        int32_t result;      // 0: nothing happens
        bool droppedStays;
        bool selectedStays;
    };
    // The first pair uses up both parts. 101149 and 101150 combine in either order, and with two
    // 101151 held already the count becomes 3. In the pairs with 101156 or 101161 that item is
    // kept, whether it is the selected or the dropped one. The last pair has no result and both
    // stay.
    const Case cases[] = {
        {101146, 101147, 0, 101148, false, false}, {101150, 101149, 0, 101151, false, false},
        {101149, 101150, 0, 101151, false, false}, {101149, 101150, 2, 101151, false, false},
        {101154, 101156, 0, 101157, true, false},  {101156, 101155, 0, 101157, false, true},
        {101161, 101201, 0, 101202, false, true},  {101201, 101161, 0, 101202, true, false},
        {101110, 101149, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << " + " << c.dropped);
        // Clears inventory and interface together, so that no result or quick slot of the previous
        // pair carries over.
        gKzInventoryMgr->Clear();
        Ui().Reset();
        Give(c.selected);
        Give(c.dropped);
        if (c.alreadyHeld != 0) {
            Give(c.result, c.alreadyHeld);
        }
        KzInventoryPage* page = Open();
        page->ShowItemDetails(c.selected);
        // The point lies over the item details. The answer is 0 for the pair without a result too,
        // so whether anything combined is seen from the inventory alone.
        ASSERT_EQ(page->Drop(Listed(page, c.dropped), KzPoint{170, 180}), 0);
        const KzInventoryItem* result = c.result != 0 ? gKzInventoryMgr->Find(c.result, 0) : nullptr;
        if (c.result != 0) {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->count, c.alreadyHeld + 1);
            // The details switch to the new item, so a further part could be dropped on it
            // straight away.
            EXPECT_EQ(page->selectedId, c.result);
        }
        // The ids that turned into the result are gone; a kept dropped item stays.
        const bool selectedLeft = gKzInventoryMgr->Find(c.selected, 0) != nullptr;
        const bool droppedLeft = gKzInventoryMgr->Find(c.dropped, 0) != nullptr;
        EXPECT_EQ(selectedLeft, c.selectedStays);
        EXPECT_EQ(droppedLeft, c.droppedStays);
        Ui().CloseAllPages();
    }
}

// A spell's item is 101500 plus the spell's number, so 101504 needs a value in spell 4 and 101519
// one in spell 19. Both are dropped from their quick slots.
TEST_F(KzInventoryPages, SpellsCombineOnlyWhenTheHeroCastsThem) {
    KzInventoryItem* box = Give(101201);
    Give(101504);
    KzInventoryItem* sword = Give(101110);
    Give(101519);
    KzInventoryPage* page = Open();
    const int32_t boxSpellSlot = Ui().QuickSlotOf(gKzInventoryMgr->Find(101504, 0));
    const int32_t enchantSlot = Ui().QuickSlotOf(gKzInventoryMgr->Find(101519, 0));
    ASSERT_GE(boxSpellSlot, 0);
    ASSERT_GE(enchantSlot, 0);
    page->ShowItemDetails(101201);
    hero->stats.SetSpellValue(4, 0);
    // The item is there and on the bar, but with the value 0 the drop changes nothing.
    page->Drop(page->quickElements[boxSpellSlot], KzPoint{170, 180});
    EXPECT_EQ(box->item, 101201) << "spell 4 not known";
    hero->stats.SetSpellValue(4, 60);
    page->Drop(page->quickElements[boxSpellSlot], KzPoint{170, 180});
    // The box keeps its entry and only the id in it changes, so the pointer from the start still
    // finds it.
    EXPECT_EQ(box->item, 101202);
    page->ShowItemDetails(101110);
    hero->stats.SetSpellValue(19, 60);
    page->Drop(page->quickElements[enchantSlot], KzPoint{170, 180});
    // Enchanting marks the entry and leaves its id alone, unlike the box above.
    EXPECT_EQ(sword->enchanted, 1);
    EXPECT_NE(gKzInventoryMgr->Find(101519, 0), nullptr) << "the spell stays";
}

TEST_F(KzInventoryPages, TheScrollRangeFollowsTheCount) {
    struct Case {
        int32_t items;
        int32_t maximum;
    };
    // Thirty items fit without scrolling, and each six more, or part of six, add one step: 31
    // items are 1 over and need one step, 37 are 7 over and need two.
    const Case cases[] = {{25, 0}, {30, 0}, {31, 1}, {37, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        gKzInventoryMgr->Clear();
        for (int32_t i = 0; i < c.items; ++i) {
            // Each id is used once, so nothing joins into one entry and the list is as long as the
            // count.
            gKzInventoryMgr->Add(101101 + i, 1, 0);
        }
        KzInventoryPage* page = Open();
        EXPECT_EQ(page->itemList.Count(), c.items);
        EXPECT_EQ(page->scrollBar->maximum, c.maximum);
        // The 31st element shows only once the list scrolls.
        if (c.items > 30) {
            const KzInventoryElement* last = KzInventoryElement::OfLink(page->itemList.Last());
            EXPECT_EQ(last->visible, 0);
            page->scrollBar->SetValue(page->scrollBar->maximum);
            // Layout is called by hand so that the elements follow the new scroll value before
            // their visibility is read.
            page->Layout();
            EXPECT_EQ(last->visible, 1);
        }
        Ui().CloseAllPages();
    }
}

TEST_F(KzInventoryPages, TheStatisticsShowWhatTheEquipmentChanges) {
    Give(101108); // a helm
    KzInventoryPage* page = Open(1);
    // The total when the page opens is what later values are coloured against, so the helm must
    // not be worn yet.
    const int32_t before = hero->stats.ProtectionTotal();
    EXPECT_EQ(std::string(page->protectionValue->text), std::to_string(before));
    EXPECT_EQ(page->protectionValue->colour.x, 0.8);
    Drag(Middle(Listed(page, 101108)), KzPoint{220, 240});
    ASSERT_EQ(gKzInventoryMgr->EquippedId(3), 101108);
    const int32_t after = hero->stats.ProtectionTotal();
    ASSERT_GT(after, before);
    EXPECT_EQ(std::string(page->protectionValue->text), std::to_string(after));
    EXPECT_EQ(page->protectionValue->colour.y, 1.0) << "green: above the value at opening";
    EXPECT_EQ(page->protectionValue->colour.x, 0.0);
    // Taken off again: grey.
    Drag(Middle(KzInventoryElement::OfLink(page->equippedList.First())), KzPoint{480, 330});
    EXPECT_EQ(page->protectionValue->colour.x, 0.8);
}

// The equipment updates that left for the other players (message 19 with
// property 257), each as its five ids.
std::vector<std::array<int32_t, 5>> iEquipmentSent(const PlatRecordingCarrier& carrier) {
    std::vector<std::array<int32_t, 5>> sent;
    for (const auto& message : carrier.sent) {
        const std::vector<uint8_t>& m = message.bytes;
        // The size is tested first so that the reads stay inside shorter messages: the ids start
        // at byte 12 and five of them at 4 bytes each end at 32.
        if (m.size() >= 32 && KzGetI32(m.data(), 0) == 19 &&
            KzGetU16(m.data(), 8) == KzPlayerCharacter::kEquipmentProperty) {
            std::array<int32_t, 5> ids{};
            for (int32_t i = 0; i < 5; ++i) {
                ids[static_cast<size_t>(i)] = KzGetI32(m.data(), 12 + 4 * i);
            }
            sent.push_back(ids);
        }
    }
    return sent;
}

// What the hero wears goes to the other players when it changes: equipping
// with notify, taking off, emptying a slot and closing the inventory page
// (which equips without notify) each send the five ids once; nothing
// changed sends nothing.
TEST_F(KzInventoryPages, WhatTheHeroWearsGoesToTheOtherPlayersWhenItChanges) {
    KzTestNet session;
    KzRemoteHero other(2);
    KzInventoryItem* sword = Give(101110);
    KzInventoryItem* shield = Give(101101);
    KzInventoryItem* helm = Give(101108);
    KzInventoryMgr& inventory = *gKzInventoryMgr;
    // Equipped without notify, the sword is worn but not announced. The next update carries it
    // along, because each one holds all five slots and not just the change.
    inventory.Equip(sword, 0);
    EXPECT_TRUE(iEquipmentSent(*session.carrier).empty()) << "no notify";
    inventory.Equip(shield, 1);
    inventory.SetEquipSlot(0, nullptr, 1);
    inventory.Unequip(shield);
    inventory.Unequip(shield); // no slot holds it: nothing
    inventory.Equip(sword, 1);
    inventory.Equip(sword, 1); // the same again: nothing new
    using Ids = std::array<int32_t, 5>;
    // Seven calls give four updates: the silent sword, the second Unequip and the repeated Equip
    // send nothing. The list starts with sword and shield together, then loses the sword, then the
    // shield, and ends with the sword alone.
    EXPECT_EQ(iEquipmentSent(*session.carrier),
              (std::vector<Ids>{
                  {101110, 101101, 0, 0, 0}, {0, 101101, 0, 0, 0}, {0, 0, 0, 0, 0}, {101110, 0, 0, 0, 0}}));
    EXPECT_EQ(hero->equipment[0], 101110) << "the host's own hero wears it too";
    // Forgets the updates so far, so that what follows comes from the page alone.
    session.carrier->sent.clear();
    KzInventoryPage* page = Open(1);
    Drag(Middle(Listed(page, 101108)), KzPoint{220, 240});
    ASSERT_EQ(inventory.EquippedId(3), 101108);
    EXPECT_TRUE(iEquipmentSent(*session.carrier).empty()) << "the figure is dressed without notify";
    // Closing is what announces the helm, in a single update that also repeats the sword worn
    // since before the page.
    Ui().CloseTopPage();
    EXPECT_EQ(iEquipmentSent(*session.carrier), (std::vector<Ids>{{101110, 0, 0, 101108, 0}}));
    (void)helm;
}

// Alone, the update dresses the hero's own body in the room at once: the
// sword in the weapon hand, the helmet's part shown and the bare head's
// hidden.
TEST_F(KzInventoryPages, TheHerosBodyInTheRoomWearsWhatIsEquipped) {
    KzSceneModel* body = KzSceneModelOf(hero);
    ASSERT_NE(body, nullptr);
    auto* world = dynamic_cast<KzSceneWorldModel*>(hero->model);
    ASSERT_NE(world, nullptr);
    // The new hero starts with an empty weapon hand; otherwise the checks after equipping would
    // prove nothing.
    EXPECT_EQ(world->Worn().HeldModel(0), nullptr);
    gKzInventoryMgr->Equip(Give(101110), 1);
    gKzInventoryMgr->Equip(Give(101108), 1);
    ASSERT_NE(world->Worn().HeldModel(0), nullptr);
    // The model number is the item's id less 100900, so the sword 101110 shows model 210.
    EXPECT_EQ(world->Worn().HeldModel(0)->modelNumber, 101110 - 100900);
    // Parts go in pairs of which one is shown: 14 instead of 13 for the hand that holds something,
    // 8 instead of 6 for the head under a helm. Emptying slot 0 with notify swaps the hand back.
    EXPECT_EQ(body->IsPartShown(14), 1) << "the holding hand";
    EXPECT_EQ(body->IsPartShown(13), 0);
    EXPECT_EQ(body->IsPartShown(8), 1) << "the helm";
    EXPECT_EQ(body->IsPartShown(6), 0);
    gKzInventoryMgr->SetEquipSlot(0, nullptr, 1);
    EXPECT_EQ(world->Worn().HeldModel(0), nullptr);
    EXPECT_EQ(body->IsPartShown(13), 1) << "the open hand again";
}

// The texts of a page's labels.
std::vector<std::string> iLabelTexts(KzPage& page) {
    std::vector<std::string> texts;
    for (KzListNode* node = page.elements.First(); node != nullptr; node = node->Next()) {
        if (const auto* label = dynamic_cast<const KzLabel*>(static_cast<KzElement*>(node))) {
            texts.emplace_back(label->text);
        }
    }
    return texts;
}

// Compares whole texts, so looking for "+10" does not match a label such as "60 (+10)".
bool iHas(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A worn shield adds its value to the hero's parry, worn body armour takes
// a point of agility and stealth for every 100 q: the hero's effective
// values follow (other players' heroes keep theirs), and the item
// information page and the character sheet say so.
TEST_F(KzInventoryPages, WornArmourChangesTheHerosStatisticsAndThePagesSayIt) {
    constexpr int32_t kParry = 7, kAgility = 2, kStealth = 10;
    const int32_t parry = hero->stats.GetRaw(kParry);
    const int32_t agility = hero->stats.GetRaw(kAgility);
    KzInventoryItem* shield = Give(101102); // value 10
    gKzInventoryMgr->Equip(shield, 1);
    gKzInventoryMgr->Equip(Give(101104), 1); // 2400 q
    // GetStat gives the value with equipment and GetRaw the hero's own. The shield adds its 10 to
    // parry, and 2400 q of armour take 2400 / 100 = 24 from agility and from stealth.
    EXPECT_EQ(hero->stats.GetStat(kParry), parry + 10);
    EXPECT_EQ(hero->stats.GetStat(kAgility), agility - 24);
    EXPECT_EQ(hero->stats.GetStat(kStealth), hero->stats.GetRaw(kStealth) - 24);
    EXPECT_EQ(hero->stats.GetRaw(kParry), parry) << "the hero's own value stays";
    // Another player's hero is created while the shield is worn here: its parry of 50 must not
    // pick up the local hero's bonus.
    KzRemoteHero other(2);
    other.stats.SetAttribute(kParry, 50);
    EXPECT_EQ(other.stats.GetStat(kParry), 50);

    KzInventoryPage* page = Open(1);
    EXPECT_EQ(std::string(page->statValues[4]->text), std::to_string(parry + 10)) << "row 4 is parry";
    Ui().CloseAllPages();
    Ui().ShowPage(new KzItemInfoPage(-2, shield), 0);
    const std::vector<std::string> rows = iLabelTexts(*Top<KzItemInfoPage>());
    EXPECT_TRUE(iHas(rows, "Parry")) << "the statistic it changes";
    EXPECT_TRUE(iHas(rows, "+10"));
    Ui().CloseAllPages();
    Ui().ShowPage(new KzCharacterSheetPage(), 1);
    const std::vector<std::string> sheet = iLabelTexts(*Top<KzCharacterSheetPage>());
    // The sheet shows the effective value and the change behind it in brackets, with its sign.
    EXPECT_TRUE(iHas(sheet, std::to_string(parry + 10) + " (+10)"));
    EXPECT_TRUE(iHas(sheet, std::to_string(agility - 24) + " (-24)"));
}

TEST_F(KzInventoryPages, ADoubleClickOpensTheInformationPage) {
    KzInventoryItem* sword = Give(101110);
    KzInventoryPage* page = Open();
    // The point is worked out once, so both clicks land on the same spot; the first selects the
    // item and the second opens its page.
    const KzPoint at = Middle(Listed(page, 101110));
    ClickAt(at);
    EXPECT_EQ(page->selectedId, 101110);
    ClickAt(at);
    auto* info = Top<KzItemInfoPage>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->entry, sword);
    EXPECT_EQ(info->quickSlot, Ui().QuickSlotOf(sword)) << "the quick slot that holds it";
}

TEST_F(KzInventoryPages, TheIconOpensTheHerosInventoryWhenItsBagHasOpened) {
    const KzPoint icon = Centre(Ui().inventoryIcon->GetRect());
    ClickAt(icon);
    EXPECT_EQ(Ui().currentPage, nullptr) << "the icon's animation plays first";
    // Forty frames are enough for the bag to finish opening; only then does the page appear.
    Frames(40);
    auto* page = Top<KzInventoryPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->owner, 0);
    // Closing works the other way round: the page goes at once and the bag closes afterwards. The
    // frames that follow make sure the end of that animation does not open the page again.
    ClickAt(icon);
    EXPECT_EQ(Ui().currentPage, nullptr);
    Frames(40);
    EXPECT_EQ(Ui().currentPage, nullptr) << "the closing bag opens nothing";
    // A holder's page stays when the icon is clicked.
    Ui().ShowPage(gKzRoomServices->CreateInventoryPage(1, 0), 1);
    ClickAt(icon);
    EXPECT_NE(Top<KzInventoryPage>(), nullptr);
}

// The inventory key (I by default) does what the icon does: the bag opens
// and then the page; the key again closes it.
TEST_F(KzInventoryPages, TheInventoryKeyOpensAndClosesTheHerosInventory) {
    // Down and up each get a frame, so the game sees both the press and the release and the second
    // press counts as a new one.
    const auto press = [&](int32_t code) {
        host.input.SetKeyDown(code, true);
        Frames(1);
        host.input.SetKeyDown(code, false);
        Frames(1);
    };
    press('I');
    EXPECT_EQ(Ui().currentPage, nullptr) << "the icon's animation plays first";
    Frames(40);
    auto* page = Top<KzInventoryPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->owner, 0);
    press('I');
    EXPECT_EQ(Ui().currentPage, nullptr);
    Frames(40);
    EXPECT_EQ(Ui().currentPage, nullptr);
}

TEST_F(KzInventoryPages, AQuickSlotItemGoesIntoTheChestButNotToOtherHolders) {
    KzInventoryItem* sword = Give(101110);
    const int32_t slot = Ui().QuickSlotOf(sword);
    ASSERT_GE(slot, 0);
    // Owner 8 has to come first: it refuses the sword, which stays in its slot, while owner 1
    // takes it and leaves the slot empty.
    for (const int32_t owner : {8, 1}) {
        SCOPED_TRACE(owner);
        auto* page = new KzInventoryPage(owner, 0, 1);
        Ui().ShowPage(page, 1);
        ASSERT_NE(page->quickElements[slot], nullptr);
        // Drop answers 1 when the holder does not accept the item and 0 when it went over.
        const int32_t result = page->Drop(page->quickElements[slot], KzPoint{300, 200});
        if (owner == 8) {
            EXPECT_EQ(result, 1) << "nothing happens";
            EXPECT_EQ(sword->owner, 0);
            EXPECT_EQ(Ui().quickSlots[slot], sword);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Ui().quickSlots[slot], nullptr);
            EXPECT_EQ(page->quickElements[slot], nullptr);
            EXPECT_NE(gKzInventoryMgr->Find(101110, 1), nullptr);
            EXPECT_EQ(page->itemList.Count(), 1);
        }
        Ui().CloseAllPages();
    }
}

TEST_F(KzInventoryPages, AHoldersItemDraggedToAQuickSlotGoesToTheHero) {
    Give(101110, 1, 1);
    Give(101104, 1, 1);
    // The hero already has two of the same item, so the holder's one has to join them and not
    // become a second entry: 2 + 1 = 3.
    Give(101110, 2, 0);
    auto* page = new KzInventoryPage(1, 0, 1);
    Ui().ShowPage(page, 1);
    ASSERT_EQ(page->selectedId, 101110) << "the first is selected";
    EXPECT_EQ(page->Drop(Listed(page, 101110), QuickSlot(6)), 0);
    const KzInventoryItem* held = gKzInventoryMgr->Find(101110, 0);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->count, 3) << "joined with the hero's own";
    // The slot points at the hero's joined entry and not at the one the holder had.
    EXPECT_EQ(Ui().quickSlots[6], held);
    EXPECT_EQ(gKzInventoryMgr->Find(101110, 1), nullptr);
    // A take button that is held cannot be used. The selected item has left the holder, so there
    // is nothing more to take; before a transfer it reads 0, as the next test checks.
    EXPECT_NE(page->takeButton->held, 0) << "the holder has none of the selected item left";
    EXPECT_EQ(page->itemList.Count(), 1);
    ASSERT_NE(page->quickElements[6], nullptr);
    EXPECT_EQ(page->quickElements[6]->entry, held);
}

TEST_F(KzInventoryPages, AHoldersPageHandsItsItemsOver) {
    Give(101110, 1, 1);
    Give(101191, 30, 1);
    auto* page = static_cast<KzInventoryPage*>(gKzRoomServices->CreateInventoryPage(1, 1));
    ASSERT_NE(page, nullptr);
    Ui().ShowPage(page, 1);
    EXPECT_EQ(page->title->text, UiText(89));
    EXPECT_EQ(page->itemList.Count(), 2);
    EXPECT_EQ(page->takeButton->held, 0) << "the first is selected";
    // Take moves the selected item and leaves the page open with the rest; Take all moves what
    // remains and closes the page.
    Click(page->takeButton);
    EXPECT_NE(gKzInventoryMgr->Find(101110, 0), nullptr);
    EXPECT_EQ(gKzInventoryMgr->Find(101110, 1), nullptr);
    EXPECT_EQ(page->itemList.Count(), 1);
    Click(page->takeAllButton);
    EXPECT_EQ(Ui().currentPage, nullptr);
    EXPECT_EQ(gKzInventoryMgr->Find(101191, 0)->count, 30);
}

// What the completion of a holder's page saw when it ran.
struct iClosing {
    // A count and not a flag, so that a completion that ran twice would be noticed.
    int calls = 0;
    bool pageGone = false;
};
// The argument carries the address of the test's iClosing, which therefore has to live until the
// page is closed. The page counts as gone only if no source is passed and the interface has no
// current page.
void iOnClosed(void* source, KzCallbackArg argument) {
    auto* seen = reinterpret_cast<iClosing*>(argument);
    ++seen->calls;
    seen->pageGone = source == nullptr && gKzInterfaceMgr->currentPage == nullptr;
}

TEST_F(KzInventoryPages, AHoldersPageRunsItsCompletionOnceThePlayerHasClosedIt) {
    // Done, Take all and Esc close it as the player does; the completion runs
    // after the page is gone. A page the interface closes (a room change's
    // reset) runs nothing.
    enum Way { kDone, kTakeAll, kEscape, kReset };
    for (const Way way : {kDone, kTakeAll, kEscape, kReset}) {
        SCOPED_TRACE(static_cast<int>(way));
        Give(101110, 1, 3);
        auto* page = static_cast<KzInventoryPage*>(gKzRoomServices->CreateInventoryPage(3, 1));
        ASSERT_NE(page, nullptr);
        iClosing seen;
        // Set before the page is shown, so it is in place whichever way the page closes.
        page->SetCompletion(&iOnClosed, reinterpret_cast<KzCallbackArg>(&seen));
        Ui().ShowPage(page, 1);
        Frames(1);
        switch (way) {
        case kDone:
            Click(page->doneButton);
            break;
        case kTakeAll:
            Click(page->takeAllButton);
            break;
        case kEscape:
            Key(27);
            break;
        case kReset:
            Ui().CloseAllPages();
            break;
        }
        EXPECT_EQ(Ui().currentPage, nullptr);
        EXPECT_EQ(seen.calls, way == kReset ? 0 : 1);
        EXPECT_EQ(seen.pageGone, way != kReset);
        // Take all has moved the item to the hero, so nothing is found for holder 3 then. After
        // the other three ways it is still with the holder and is removed before the next round
        // gives a new one.
        if (KzInventoryItem* left = gKzInventoryMgr->Find(101110, 3)) {
            delete left;
        }
    }
}

} // namespace
