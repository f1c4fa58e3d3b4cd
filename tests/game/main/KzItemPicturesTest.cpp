// The item information page (an item and a spell) and the three views of
// the inventory page with the turning figure, as the player sees them, in
// both pixel formats.
#include "tests/game/main/KzFrontEnd.h"

#include "game/ui/KzInventoryPage.h"
#include "game/ui/KzItemInfoPage.h"
#include "tests/game/KzGolden.h"

#include <string>
#include <tuple>

namespace {

enum iShown { kItemInfo, kSpellInfo, kItemsView, kEquipmentView, kSpellsView };

class KzItemPicture : public KzFrontEnd,
                      public ::testing::WithParamInterface<std::tuple<iShown, PlatPixelFormat>> {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        host.OpenDisplay(std::get<1>(GetParam()));
        Start();
    }
    void TearDown() override { gKzInterfaceMgr->CloseAllPages(); }
};

TEST_P(KzItemPicture, ShowsThePage) {
    KzHero* hero = NewGame();
    hero->stats.SetSpellValue(0, 75);
    SetPurse(120);
    KzInventoryMgr& inventory = *gKzInventoryMgr;
    KzInventoryItem* sword = inventory.Add(101110, 1, 0);
    inventory.Add(101101, 1, 0);
    KzInventoryItem* helm = inventory.Add(101108, 1, 0);
    inventory.Add(101143, 3, 0);
    KzInventoryItem* spell = inventory.Add(101500, 1, 0);
    inventory.Add(101501, 1, 0);
    inventory.Equip(helm, 0);
    sword->enchanted = 1;
    KzInventoryPage::lastItemId = 101110;
    gKzInterfaceMgr->ActivatePanel(); // as play begins
    Frames(2);
    // The room stands still beneath the page, as under the game menu, so
    // that the picture shows the page alone over it.
    game->paused = 1;
    const char* name = "";
    switch (std::get<0>(GetParam())) {
    case kItemInfo:
        gKzInterfaceMgr->ShowPage(new KzItemInfoPage(KzItemInfoPage::kFromInventory, sword), 0);
        name = "item-info-";
        break;
    case kSpellInfo:
        gKzInterfaceMgr->ShowPage(new KzItemInfoPage(KzItemInfoPage::kFromInventory, spell), 0);
        name = "spell-info-";
        break;
    case kItemsView:
    case kEquipmentView:
    case kSpellsView: {
        const int32_t view = std::get<0>(GetParam()) - kItemsView;
        hero->stats.SetStat(8, 10); // the spells button
        gKzInterfaceMgr->ShowPage(new KzInventoryPage(0, view, 0), 1);
        name = view == 0 ? "inventory-items-" : view == 1 ? "inventory-equipment-" : "inventory-spells-";
        break;
    }
    }
    Frames(12);
    const PlatPixelFormat format = std::get<1>(GetParam());
    KzExpectGolden(host.display->Frame(), std::string(name) + KzFormatName(format), format);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, KzItemPicture,
    ::testing::Combine(::testing::Values(kItemInfo, kSpellInfo, kItemsView, kEquipmentView, kSpellsView),
                       ::testing::Values(PlatPixelFormat::RGB555, PlatPixelFormat::RGB565)));

} // namespace
