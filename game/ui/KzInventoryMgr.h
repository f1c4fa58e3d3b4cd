// The inventory: one list of entries for every item and spell the hero
// carries and for the items kept aside for containers and other holders, the
// hero's five equipment slots, the static item table, stacking, the moves
// between holders, the item handling sounds and the carried load.
//
// Item ids come from saved games, character files, network messages and
// scene modules, so every operation that takes an id refuses one outside the
// item table (KzInventoryMgr::IsItem); the table, the icons and the item
// pictures are only ever reached with an id that passed.
//
// Scene modules call the eight virtual operations by slot; their order is
// fixed.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzPools.h"
#include "game/world/KzItemEntry.h"

#include <cstdint>
#include <string>

class KzGraphic;
class KzItemObject;
class KzMessageTree;
struct KzSaveImage;
struct KzSaveProvider;

// One record of the item table.
struct KzItemRecord {
    int16_t kind;
    uint16_t flags;
    int16_t value;
    int16_t weight;
    int16_t textNumber;
    int32_t shownSound;
    int32_t equipSound;
};

// Item kinds and flags of the table.
enum KzItemKind : int16_t {
    kKzItemNone = 0,
    kKzItemOrdinary = 1,
    kKzItemWeapon = 2,
    kKzItemShield = 3,
    kKzItemBodyArmour = 4,
    kKzItemHeadArmour = 5,
    kKzItemAccessory = 6,
    kKzItemStaff = 7,
    kKzItemSpell = 10,
};
enum : uint16_t {
    kKzItemRoomRule = 0x02,      // read by the room services' item rules
    kKzItemEquipInMotion = 0x20, // may be equipped during the hero's motions 4-6
};

// An entry: an item id and a count kept by an owner (0 the hero, 16 a
// dropped item still in flight, anything else a holder a module names).
class KzInventoryItem : public KzItemEntry {
public:
    KZ_POOL_OPERATORS(KzInventoryItemPool())

    KzInventoryItem(int32_t item, int32_t count, int32_t owner) : KzItemEntry(item, count, owner) {}
    // Leaves the quick slots (a selected slot is deselected and the row
    // redrawn) and the equipment slots, then the list.
    ~KzInventoryItem() override;
};

// Not final: a final class lets the compiler call its operations directly,
// which scene modules must not (they link none of the game).
class KzInventoryMgr {
public:
    static constexpr int32_t kFirstItem = 101101;
    static constexpr int32_t kLastItem = 101607;
    static constexpr int32_t kRecordCount = kLastItem - kFirstItem + 1; // 507
    static constexpr int32_t kFirstSpell = 101500;
    static constexpr int32_t kMoney = 101191;
    static constexpr int32_t kMaxCount = 65535;
    static constexpr int32_t kHero = 0;
    static constexpr int32_t kInFlight = 16;
    static constexpr int32_t kEquipSlots = 5;
    static constexpr int32_t kHolderPile = 250;   // coins per pile of a holder
    static constexpr int32_t kIconBase = 101100;  // cel (id - 101100) of the icon picture
    static constexpr int32_t kModelBase = 100900; // world model (id - 100900)
    static constexpr int32_t kSlotPicture = 101001;
    static constexpr int32_t kIconPicture = 101002;
    static constexpr int32_t kItemTextFile = 101;

    // Empty list and equipment; the slot and icon pictures and the item
    // texts (message file 101) are loaded (Kz::ResNotFound when missing).
    KzInventoryMgr();
    KzInventoryMgr(const KzInventoryMgr&) = delete;
    KzInventoryMgr& operator=(const KzInventoryMgr&) = delete;

    // The virtual table, in slot order.
    // 0: the entry into its kind's slot (a weapon empties the slot of a
    // staff, a staff the weapon's); other kinds change nothing.
    virtual void Equip(KzInventoryItem* entry, int32_t notify);
    // 1: the entry (or none) into slot 0-4; nothing for another index.
    virtual void SetEquipSlot(int32_t index, KzInventoryItem* entry, int32_t notify);
    // 2: empties the slot that holds the entry.
    virtual void Unequip(KzInventoryItem* entry);
    // 3: the record of an id; an id outside the table gives an all-zero
    // record (callers check ids with IsItem where they come in).
    virtual const KzItemRecord* ItemInfo(int32_t id);
    // 4: adds delta of an item for an owner (stacking for the hero); the
    // entry that holds it now, or none (used up, or an id outside the table).
    virtual KzInventoryItem* Add(int32_t id, int32_t delta, int32_t owner);
    // 5: sound 60214 once, then Add.
    virtual KzInventoryItem* AddWithSound(int32_t id, int32_t delta, int32_t owner);
    // 6: the first entry of an id and owner, or none.
    virtual KzInventoryItem* Find(int32_t id, int32_t owner);
    // 7: hands an entry to another owner; the quick slot it gets, or -1.
    virtual int32_t Transfer(KzInventoryItem* entry, int32_t newOwner);
    // Empties the interface's quick slots, then deletes the pictures, the
    // texts and every entry. Declared after the operations, so that they
    // keep their slots.
    virtual ~KzInventoryMgr();

    // Joins an entry (not in the list) with a like one of its owner, when the
    // owner is the hero or force is set: 1 when merged (the entry is then
    // deleted), else 0 (it is appended).
    int32_t Merge(KzInventoryItem* entry, int32_t force);
    // Moves an entry just after (after non-zero) or before other.
    void MoveEntry(KzInventoryItem* entry, KzInventoryItem* other, int32_t after);
    // Weight times count over the hero's entries.
    int32_t CarriedLoad();
    // Deletes every entry and empties the equipment.
    void Clear();
    // Dropped items still in flight are the hero's again (a room change).
    void ReleaseOwner16();
    // The handling sound of an item, played once.
    void PlayItemSound(int32_t id);
    // The hero takes a pile lying in a room: the item's handling sound, the
    // pile's count of its item (the model number + 100900) to the hero, and
    // the pile goes from its room. The entry that holds the item now.
    KzInventoryItem* TakePile(KzItemObject* pile);
    static int32_t ItemSound(int32_t id);

    // Whether an id lies in the item table.
    static bool IsItem(int32_t id) { return id >= kFirstItem && id <= kLastItem; }
    static bool IsSpell(int32_t id) { return id >= kFirstSpell; }
    static const KzItemRecord& Record(int32_t id);
    // The equipped item of a slot (0 when empty).
    int32_t EquippedId(int32_t slot) const;
    // What an item adds to a statistic of the hero while it is worn: a
    // shield its value to parry (statistic 7); body armour takes a point of
    // agility (2) and of stealth (10) for every 100 q it weighs. Nothing for
    // other items and statistics.
    static int32_t ItemBonus(int32_t id, int32_t stat);
    // The bonus of everything equipped to a statistic.
    int32_t EquipmentBonus(int32_t stat) const;
    // The item's name (noun 1 items, 2 spells; the record's text number;
    // condition 1), or an empty text.
    const char* ItemName(int32_t id);

    // Saved games (section INVT): the entries in list order, the quick-slot
    // and equipped ids (0 empty). A section naming an id outside the table
    // is refused; slot ids that name no hero entry leave their slot empty.
    void Gather(KzSaveImage& image) const;
    static bool Check(const KzSaveImage& image, std::string& error);
    void Apply(const KzSaveImage& image);

    KzOwnedList entries;
    KzInventoryItem* equipment[kEquipSlots] = {};
    KzGraphic* slotPicture = nullptr; // 101001: cel 0 an empty place, cel 1 a highlighted one
    KzGraphic* iconPicture = nullptr; // 101002: cel n the icon of item 101100 + n
    KzMessageTree* itemTexts = nullptr;

private:
    KzInventoryItem* Append(int32_t id, int32_t count, int32_t owner);
    void GiveQuickSlot(KzInventoryItem* entry);
};

// The inventory while it exists.
extern KzInventoryMgr* gKzInventoryMgr;

// The provider of section INVT over the inventory.
KzSaveProvider KzInventorySaveProvider(KzInventoryMgr* inventory);
