/*
 * Keeps the items of the hero and of other holders in one list, where each entry carries its
 * owner. The equipment slots here and the quick slots in the interface manager are plain pointers
 * into that list, so an entry's destructor removes it from both. Add and Transfer keep the hero's
 * like items in one entry, while holders may have several. Gather, Check and Apply carry the state
 * to and from a saved game as item ids, from which the slot pointers are found again.
 */
#include "game/ui/KzInventoryMgr.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzSaveGame.h"
#include "game/ui/KzElement.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzWorldMgr.h"

#include <algorithm>
#include <climits>
#include <memory>

KzInventoryMgr* gKzInventoryMgr = nullptr;

namespace {

constexpr int32_t kAddSound = 60214;

// What the hero wears now, to every machine (when it changed).
void iSendEquipment() {
    if (gKzGame != nullptr && gKzGame->hero != nullptr) {
        gKzGame->hero->SendEquipmentUpdate();
    }
}

// Where Equip puts each kind (-1: not equipped).
constexpr int32_t iEquipSlotOf(int32_t kind) {
    // Shield and staff share slot 1, so equipping one replaces the other.
    switch (kind) {
    case kKzItemWeapon:
        return 0;
    case kKzItemShield:
    case kKzItemStaff:
        return 1;
    case kKzItemBodyArmour:
        return 2;
    case kKzItemHeadArmour:
        return 3;
    case kKzItemAccessory:
        return 4;
    default:
        return -1;
    }
}

// Takes 64 bits so that callers can add two counts without overflow before the cap. There is no
// lower limit; a caller that may go below 1 has to deal with that itself.
int32_t iLimitCount(int64_t count) {
    return static_cast<int32_t>(std::min<int64_t>(count, KzInventoryMgr::kMaxCount));
}

} // namespace

// The slots do not own their entries, so each pointer to this one is cleared before the memory
// goes. Either manager may already be gone, hence the tests.
KzInventoryItem::~KzInventoryItem() {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->RemoveFromQuickSlots(this);
    }
    if (gKzInventoryMgr != nullptr) {
        for (KzInventoryItem*& slot : gKzInventoryMgr->equipment) {
            if (slot == this) {
                slot = nullptr;
            }
        }
    }
    Unlink();
}

KzInventoryMgr::KzInventoryMgr() {
    // The pictures stay in smart pointers until the texts are loaded: a constructor that throws
    // does not run its destructor, so plain pointers would leak if a later load failed.
    std::unique_ptr<KzGraphic> slots(new KzGraphic(kSlotPicture));
    std::unique_ptr<KzGraphic> icons(new KzGraphic(kIconPicture));
    itemTexts = new KzMessageTree(kItemTextFile);
    slotPicture = slots.release();
    iconPicture = icons.release();
}

// The quick slots are emptied in one go before the entries they point to are deleted. The entries'
// destructors still find this object through the global pointer, which KzDestroyInventoryMgr
// clears afterwards.
KzInventoryMgr::~KzInventoryMgr() {
    if (gKzInterfaceMgr != nullptr) {
        std::fill(std::begin(gKzInterfaceMgr->quickSlots), std::end(gKzInterfaceMgr->quickSlots), nullptr);
    }
    delete itemTexts;
    delete slotPicture;
    delete iconPicture;
    itemTexts = nullptr;
    slotPicture = iconPicture = nullptr;
    Clear();
}

void KzInventoryMgr::Equip(KzInventoryItem* entry, int32_t notify) {
    if (entry == nullptr) {
        return;
    }
    const int32_t kind = Record(entry->item).kind;
    const int32_t slot = iEquipSlotOf(kind);
    // A kind that has no slot leaves the equipment as it is and sends nothing.
    if (slot < 0) {
        return;
    }
    // The previous occupant stays in the list; a weapon and a two-handed
    // staff never share the hands.
    equipment[slot] = entry;
    // Taking a weapon puts away a staff in slot 1 but leaves a shield there; taking a staff
    // empties slot 0. Slot 1 itself has already been overwritten by the staff.
    if (kind == kKzItemWeapon && equipment[1] != nullptr && Record(equipment[1]->item).kind == kKzItemStaff) {
        equipment[1] = nullptr;
    } else if (kind == kKzItemStaff) {
        equipment[0] = nullptr;
    }
    if (notify != 0) {
        iSendEquipment();
    }
}

// Sets the slot as told, without looking at the item's kind or at the other hand as Equip does. A
// null entry empties the slot, and an index out of range is ignored.
void KzInventoryMgr::SetEquipSlot(int32_t index, KzInventoryItem* entry, int32_t notify) {
    if (index >= 0 && index < kEquipSlots) {
        equipment[index] = entry;
        if (notify != 0) {
            iSendEquipment();
        }
    }
}

void KzInventoryMgr::Unequip(KzInventoryItem* entry) {
    // The update is sent once after the loop, and not at all when the entry was in no slot.
    bool held = false;
    for (KzInventoryItem*& slot : equipment) {
        if (entry != nullptr && slot == entry) {
            slot = nullptr;
            held = true;
        }
    }
    if (held) {
        iSendEquipment();
    }
}

const KzItemRecord* KzInventoryMgr::ItemInfo(int32_t id) {
    return &Record(id);
}

// Makes a new entry without looking for a like one and without capping the count; callers that
// want either do it first. The list owns the entry from here on.
KzInventoryItem* KzInventoryMgr::Append(int32_t id, int32_t count, int32_t owner) {
    auto* entry = new KzInventoryItem(id, count, owner);
    entries.Append(entry);
    return entry;
}

void KzInventoryMgr::GiveQuickSlot(KzInventoryItem* entry) {
    if (gKzInterfaceMgr == nullptr) {
        return;
    }
    // When no quick slot is free the item simply stays in the inventory without one.
    const int32_t slot = gKzInterfaceMgr->FirstEmptyQuickSlot();
    if (slot >= 0) {
        gKzInterfaceMgr->SetQuickSlot(slot, entry);
    }
}

// Changes the hero's count of an item by delta, or gives another owner a new entry. Returns the
// entry concerned, or null when the item does not exist, was used up, or was to be taken from a
// hero who has none.
KzInventoryItem* KzInventoryMgr::Add(int32_t id, int32_t delta, int32_t owner) {
    if (!IsItem(id)) {
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->DebugText("KzInventoryMgr::Add: no such item");
        }
        return nullptr;
    }
    // Other owners get a separate entry each time, even when they already hold the same item.
    if (owner != kHero) {
        return Append(id, delta, owner);
    }
    KzInventoryItem* entry = Find(id, kHero);
    // A spell the hero already has keeps its count, whatever delta is.
    if (entry != nullptr && !IsSpell(id)) {
        const int64_t count = int64_t{entry->count} + delta;
        // Taking more than there is removes the entry: 3 with a delta of -5 gives -2, so it is
        // deleted and null is returned. The pointer must be cleared, as the code below tests it.
        if (count <= 0) {
            delete entry; // it leaves its equipment and quick slots
            entry = nullptr;
        } else {
            entry->count = iLimitCount(count);
        }
    }
    // A new item gets a quick slot if one is free, and so does an item already owned that is in
    // none. A new spell stores delta without the cap.
    if (delta > 0) {
        if (entry == nullptr) {
            entry = Append(id, IsSpell(id) ? delta : iLimitCount(delta), kHero);
            GiveQuickSlot(entry);
        } else if (gKzInterfaceMgr != nullptr && gKzInterfaceMgr->QuickSlotOf(entry) < 0) {
            GiveQuickSlot(entry);
        }
    }
    return entry;
}

KzInventoryItem* KzInventoryMgr::AddWithSound(int32_t id, int32_t delta, int32_t owner) {
    // The sound comes first, so if playing it throws, the inventory has not been changed.
    KzElement::PlaySound(kAddSound);
    return Add(id, delta, owner);
}

// Walks the list and returns the first entry that matches both item and owner; a holder with
// several piles of one item gets the earliest.
KzInventoryItem* KzInventoryMgr::Find(int32_t id, int32_t owner) {
    for (KzListNode* node = entries.First(); node != nullptr; node = node->Next()) {
        auto* entry = static_cast<KzInventoryItem*>(node);
        if (entry->item == id && entry->owner == owner) {
            return entry;
        }
    }
    return nullptr;
}

// Takes over an entry that is in no list: it is either appended, with result 0, or added to a like
// one of the same owner and deleted, with result 1. After a 1 the caller must not use the pointer
// again. Without force, just the hero's entries are joined, so separate piles of a holder stay
// separate.
int32_t KzInventoryMgr::Merge(KzInventoryItem* entry, int32_t force) {
    if (entry->owner == kHero || force != 0) {
        for (KzListNode* node = entries.First(); node != nullptr; node = node->Next()) {
            auto* like = static_cast<KzInventoryItem*>(node);
            if (like != entry && like->item == entry->item && like->owner == entry->owner) {
                like->count = iLimitCount(int64_t{like->count} + entry->count);
                delete entry;
                return 1;
            }
        }
    }
    entries.Append(entry);
    return 0;
}

// Moves a whole entry to another owner. Returns the quick slot it was given, or -1 when it got
// none, including when it was joined to an entry that was already there.
int32_t KzInventoryMgr::Transfer(KzInventoryItem* entry, int32_t newOwner) {
    if (entry == nullptr) {
        return -1;
    }
    // Done while the entry still exists by itself, since the merge below may delete it. Passing
    // from the hero to the hero keeps its equipment and quick slots at this point.
    if (entry->owner == kHero && newOwner != kHero) {
        Unequip(entry);
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->RemoveFromQuickSlots(entry);
        }
    }
    // Merge appends the entry, so it has to leave the list first.
    entry->Unlink();
    entry->owner = newOwner;
    const int32_t merged = Merge(entry, 1); // entry is gone when merged
    if (newOwner != kHero) {
        // A holder keeps its coins in piles of at most 250; the piles split
        // off are appended and split in turn when the walk reaches them.
        for (KzListNode* node = entries.First(); node != nullptr; node = node->Next()) {
            auto* pile = static_cast<KzInventoryItem*>(node);
            if (pile->owner == newOwner && pile->item == kMoney && pile->count > kHolderPile) {
                // A pile of 600 becomes 250 and 350; when the walk reaches the 350 it becomes 250
                // and 100.
                Append(kMoney, pile->count - kHolderPile, newOwner);
                pile->count = kHolderPile;
            }
        }
    }
    // The test for a merge must come before the entry is used below, as a merged entry has been
    // deleted.
    if (merged != 0 || newOwner != kHero || gKzInterfaceMgr == nullptr) {
        return -1;
    }
    const int32_t slot = gKzInterfaceMgr->FirstEmptyQuickSlot();
    if (slot >= 0) {
        gKzInterfaceMgr->SetQuickSlot(slot, entry);
    }
    return slot;
}

// Puts entry directly before or after other, to change the order in which the list is walked. Both
// must be in this list and must differ, otherwise nothing happens.
void KzInventoryMgr::MoveEntry(KzInventoryItem* entry, KzInventoryItem* other, int32_t after) {
    if (entry == nullptr || other == nullptr || entry == other || entry->Owner() != &entries ||
        other->Owner() != &entries) {
        return;
    }
    KzListNode* const position = after != 0 ? other : other->Previous();
    // Here the entry already stands directly before the other one, and it cannot be inserted after
    // itself.
    if (position != entry) {
        entries.InsertAfter(entry, position);
    }
}

int32_t KzInventoryMgr::CarriedLoad() {
    int64_t load = 0;
    // Sums weight times count over the hero's entries in 64 bits and limits the result to what 32
    // bits can hold. Entries in flight are not counted.
    KzForEach<KzInventoryItem>(entries, [&](KzInventoryItem* entry) {
        if (entry->owner == kHero) {
            load += int64_t{Record(entry->item).weight} * entry->count;
        }
    });
    return static_cast<int32_t>(std::clamp<int64_t>(load, 0, INT32_MAX));
}

void KzInventoryMgr::Clear() {
    entries.DeleteAll();
    // The entries' destructors empty the slots through the global pointer; this does it for this
    // object even when that pointer is not set.
    std::fill(std::begin(equipment), std::end(equipment), nullptr);
}

// Changes the owner in place: the entries keep their position in the list and are not joined to
// like ones.
void KzInventoryMgr::ReleaseOwner16() {
    KzForEach<KzInventoryItem>(entries, [](KzInventoryItem* entry) {
        if (entry->owner == kInFlight) {
            entry->owner = kHero;
        }
    });
}

void KzInventoryMgr::PlayItemSound(int32_t id) {
    KzElement::PlaySound(ItemSound(id));
}

KzInventoryItem* KzInventoryMgr::TakePile(KzItemObject* pile) {
    if (pile == nullptr) {
        return nullptr;
    }
    // The id and count are copied out first, because the object is deleted before they are used.
    const int32_t id = pile->modelNumber + kModelBase;
    const int32_t count = pile->quantity;
    if (gKzWorldMgr != nullptr) {
        gKzWorldMgr->DeleteObject(pile, 0);
    } else {
        delete pile;
    }
    PlayItemSound(id);
    return Add(id, count, kHero);
}

// What one worn item adds to a stat. A shield gives its value to parrying, and body armour takes a
// point from agility and from stealth for each full 100 of weight: 250 costs 2 points, 99 costs
// none. Other pairs of kind and stat give 0.
int32_t KzInventoryMgr::ItemBonus(int32_t id, int32_t stat) {
    static constexpr int32_t kParry = 7;
    static constexpr int32_t kAgility = 2;
    static constexpr int32_t kStealth = 10;
    static constexpr int32_t kWeightPerPoint = 100;
    if (!IsItem(id)) {
        return 0;
    }
    const KzItemRecord& r = Record(id);
    if (r.kind == kKzItemShield && stat == kParry) {
        return r.value;
    }
    if (r.kind == kKzItemBodyArmour && (stat == kAgility || stat == kStealth)) {
        return -(r.weight / kWeightPerPoint);
    }
    return 0;
}

int32_t KzInventoryMgr::EquipmentBonus(int32_t stat) const {
    int32_t bonus = 0;
    for (int32_t slot = 0; slot < kEquipSlots; ++slot) {
        bonus += ItemBonus(EquippedId(slot), stat);
    }
    return bonus;
}

// Zero stands for both an empty slot and an index out of range, so callers need no test of their
// own.
int32_t KzInventoryMgr::EquippedId(int32_t slot) const {
    return slot >= 0 && slot < kEquipSlots && equipment[slot] != nullptr ? equipment[slot]->item : 0;
}

// Spells have their texts under a different first key than other items. The result is never null;
// an unknown item or a missing text gives an empty string.
const char* KzInventoryMgr::ItemName(int32_t id) {
    const char* name = itemTexts != nullptr && IsItem(id)
                           ? itemTexts->GetText(IsSpell(id) ? 2 : 1, Record(id).textNumber, 1, 1)
                           : nullptr;
    return name != nullptr ? name : "";
}

void KzInventoryMgr::Gather(KzSaveImage& image) const {
    KzSavedInventory& saved = image.inventory;
    // The image may already hold entries, and these would otherwise stay in front of the new ones.
    saved.entries.clear();
    KzForEach<KzInventoryItem>(entries, [&](KzInventoryItem* entry) {
        saved.entries.push_back(KzSavedItem{entry->item, entry->count, entry->owner, entry->enchanted});
    });
    for (int32_t i = 0; i < KzSavedInventory::kQuickSlots; ++i) {
        const KzInventoryItem* entry = gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->quickSlots[i] : nullptr;
        // Pointers mean nothing in a saved game, so a slot is stored as its item's id, with 0 for
        // an empty one.
        saved.quick[i] = entry != nullptr ? entry->item : 0;
    }
    for (int32_t i = 0; i < KzSavedInventory::kEquipSlots; ++i) {
        saved.equipped[i] = EquippedId(i);
    }
}

// Looks at the image alone and leaves the live inventory untouched, so a refused image changes
// nothing here. An entry must name an existing item, while a slot may also hold 0 for empty.
bool KzInventoryMgr::Check(const KzSaveImage& image, std::string& error) {
    const KzSavedInventory& saved = image.inventory;
    for (const KzSavedItem& entry : saved.entries) {
        if (!IsItem(entry.item)) {
            error = "inventory: an entry of item " + std::to_string(entry.item) + ", which does not exist";
            return false;
        }
    }
    const auto slotOk = [](int32_t id) { return id == 0 || IsItem(id); };
    if (!std::all_of(std::begin(saved.quick), std::end(saved.quick), slotOk) ||
        !std::all_of(std::begin(saved.equipped), std::end(saved.equipped), slotOk)) {
        error = "inventory: a quick or equipment slot names an item that does not exist";
        return false;
    }
    return true;
}

// Replaces the whole inventory. The entries must be in the list before the slots are filled, since
// Find looks the slots' items up there; an id that the hero does not have leaves its slot empty.
void KzInventoryMgr::Apply(const KzSaveImage& image) {
    const KzSavedInventory& saved = image.inventory;
    Clear();
    for (const KzSavedItem& s : saved.entries) {
        auto* entry = new KzInventoryItem(s.item, s.count, s.owner);
        entry->enchanted = s.enchanted != 0 ? 1 : 0;
        // Without force, the hero's like entries are joined on loading while a holder's piles stay
        // as they were saved.
        Merge(entry, 0);
    }
    if (gKzInterfaceMgr != nullptr) {
        for (int32_t i = 0; i < KzSavedInventory::kQuickSlots; ++i) {
            KzInventoryItem* entry = saved.quick[i] != 0 ? Find(saved.quick[i], kHero) : nullptr;
            // An item saved in two quick slots is put in the first alone, which keeps each entry
            // in one slot at most. The array is written directly and drawn once after the loop.
            if (entry != nullptr && gKzInterfaceMgr->QuickSlotOf(entry) < 0) {
                gKzInterfaceMgr->quickSlots[i] = entry;
            }
        }
        gKzInterfaceMgr->DrawQuickSlots();
    }
    for (int32_t i = 0; i < KzSavedInventory::kEquipSlots; ++i) {
        // Goes past the rules of Equip, as the saved slots are taken as they are, and sets empty
        // slots to null as well.
        SetEquipSlot(i, saved.equipped[i] != 0 ? Find(saved.equipped[i], kHero) : nullptr, 1);
    }
}

KzSaveProvider KzInventorySaveProvider(KzInventoryMgr* inventory) {
    KzSaveProvider provider;
    provider.tag = "INVT";
    // The provider does not own the inventory. Gather and apply cast this pointer back to the same
    // class, so it has to stay valid until the provider is removed; check works without it.
    provider.context = inventory;
    provider.gather = [](void* self, KzSaveImage& image) {
        static_cast<KzInventoryMgr*>(self)->Gather(image);
    };
    provider.check = [](void*, const KzSaveImage& image, std::string& error) {
        return KzInventoryMgr::Check(image, error);
    };
    provider.apply = [](void* self, const KzSaveImage& image) {
        static_cast<KzInventoryMgr*>(self)->Apply(image);
    };
    return provider;
}
