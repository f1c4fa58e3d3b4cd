// The interface manager and the inventory as the rooms use them: texts on
// the message line and the caption, the gauges, the quick slots and
// talkers, and the hero's items.
#include "game/ui/KzInventoryPage.h"
#include "tests/scenes/probe/KzProbe.h"

#include "game/rooms/trade/KzTradeController.h"

KZ_PROBE_STEP(Interface) {
    KzRoomServices* s = probe.services;
    KzInterfaceMgr* ui = s->interfaceMgr;
    KzInventoryMgr* items = s->inventory;
    if (!KZ_PROBE_CHECK(ui != nullptr) || !KZ_PROBE_CHECK(items != nullptr)) {
        return;
    }
    const KzVector white{1.0, 1.0, 1.0};
    ui->ShowNarration("A line", white);
    ui->EraseNarration();
    ui->ShowCaption("A caption", white);
    ui->DebugText("A notice");
    ui->UpdateGauges(probe.hero);
    ui->ActivatePanel();
    ui->Deselect();
    ui->ClearTalkers(1);
    ui->SelectedItem();
    ui->speechMusicLevel = 1.8;
    ui->speechMusicLevel = 0.3;
    KZ_PROBE_CHECK(ui->currentPage == nullptr);
    ui->sceneWord = 1;

    // The hero's items.
    KzInventoryItem* money = items->Add(101191, 5, 0);
    if (KZ_PROBE_CHECK(money != nullptr)) {
        KZ_PROBE_CHECK(items->Find(101191, 0) == money);
        KZ_PROBE_CHECK(money->count >= 5);
    }
    items->AddWithSound(101191, -5, 0);
    const KzItemRecord* record = items->ItemInfo(101125);
    KZ_PROBE_CHECK(record != nullptr);
    if (KzInventoryItem* sword = items->Add(101125, 1, 0)) {
        items->Equip(sword, 0);
        items->Unequip(sword);
        items->SetEquipSlot(0, sword, 0);
        items->Unequip(sword);
        items->Transfer(sword, 16);
        items->Transfer(sword, 0);
        delete sword;
    }
    KZ_PROBE_CHECK(items->Find(101125, 0) == nullptr);

    // A holder's inventory page with the completion its closing runs.
    if (KzPage* page = s->CreateInventoryPage(3, 1); KZ_PROBE_CHECK(page != nullptr)) {
        KZ_PROBE_CHECK(page->PageType() == kKzPageInventory);
        static_cast<KzInventoryPage*>(page)->SetCompletion(nullptr, 0);
        s->ShowPage(page);
        KZ_PROBE_CHECK(s->CloseTopPage() != page);
    }
}

// A trade the module steers: its say on a pick and the offer it opens on.
static int32_t iRefuseAll(int32_t) {
    return 0;
}

KZ_PROBE_STEP(Trade) {
    KzRoomServices* s = probe.services;
    KzTradeController* trade = s->CreateTradeController(probe.hero, 0);
    if (!KZ_PROBE_CHECK(trade != nullptr)) {
        return;
    }
    trade->choice = iRefuseAll;
    trade->openSelection = 101143;
    KZ_PROBE_CHECK(trade->choice(101143) == 0);
    delete trade;
}
