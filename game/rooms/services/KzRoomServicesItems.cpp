// The engine interface's item pages: the loot of a holder, a holder's
// inventory page and the amount chooser of an inventory entry.
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzInventoryPage.h"
#include "game/ui/KzItemInfoPage.h"
#include "game/ui/KzLootPage.h"
#include "game/world/KzModelObject.h"
#include "scenes/framework/KzRoomServices.h"

KzPage* KzRoomServices::OpenItemListPage(KzWorldObject* holder) {
    // Only objects with a model hold items.
    auto* modelled = dynamic_cast<KzModelObject*>(holder);
    if (interfaceMgr == nullptr || inventory == nullptr || (holder != nullptr && modelled == nullptr)) {
        return nullptr;
    }
    KzPage* page = new KzLootPage(modelled);
    interfaceMgr->ShowPage(page, 0);
    return page;
}

KzPage* KzRoomServices::CreateInventoryPage(int32_t owner, int32_t quiet) {
    if (interfaceMgr == nullptr || inventory == nullptr) {
        return nullptr;
    }
    return new KzInventoryPage(owner, 0, quiet);
}

KzPage* KzRoomServices::OpenCountPage(KzInventoryItem* entry) {
    // The entry comes from the module: it must be one of the inventory's.
    if (interfaceMgr == nullptr || inventory == nullptr || entry == nullptr ||
        entry->Owner() != &inventory->entries || !KzInventoryMgr::IsItem(entry->item)) {
        return nullptr;
    }
    KzPage* page = new KzItemInfoPage(entry);
    interfaceMgr->ShowPage(page, 0);
    return page;
}
