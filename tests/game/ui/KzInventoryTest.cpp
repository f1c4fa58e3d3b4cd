// The inventory: stacking and its limits, equipment, moves between holders,
// thrown items at a room change, ids outside the table, the item table and
// sounds, the answers to the rules, and the saved game's section.
#include "KzUiFixture.h"

#include "game/frame/KzSaveGame.h"
#include "game/frame/KzStateSlots.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzStats.h"

#include "tools/formats/TvxByteWriter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Ids of the item table. The tests below find 101100 and 101608 refused and 101607 accepted.
constexpr int32_t kCoins = 101191;
constexpr int32_t kSword = 101110; // a weapon
constexpr int32_t kStaff = 101114;
constexpr int32_t kShield = 101101;
constexpr int32_t kSpell = 101500;

// Gives each test a fresh world with fonts and interface. The inventory and the quick slots belong
// to two different managers, and many tests check that a change in one shows in the other.
class KzInventoryTest : public ::testing::Test {
protected:
    KzInventoryTest() : world(PlatPixelFormat::RGB565, KzUiWorld::kFonts | KzUiWorld::kInterface) {
        world.game->SetViewSize(1, 0);
        gKzInterfaceMgr->ActivatePanel();
    }
    KzInventoryMgr& Inv() { return *gKzInventoryMgr; }
    KzInterfaceMgr& Ui() { return *gKzInterfaceMgr; }
    // The entries of an owner as (id, count) in list order.
    std::vector<std::pair<int32_t, int32_t>> Of(int32_t owner) {
        std::vector<std::pair<int32_t, int32_t>> out;
        KzForEach<KzInventoryItem>(Inv().entries, [&](KzInventoryItem* e) {
            if (e->owner == owner) {
                out.emplace_back(e->item, e->count);
            }
        });
        return out;
    }
    using Entries = std::vector<std::pair<int32_t, int32_t>>;

    KzUiWorld world;
};

TEST_F(KzInventoryTest, HeroStacksStopAt65535AndGoWhenUsedUp) {
    KzInventoryItem* coins = Inv().Add(kCoins, 300, 0);
    // The same entry comes back, so the second 300 was added to it instead of making a new one.
    EXPECT_EQ(Inv().Add(kCoins, 300, 0), coins);
    EXPECT_EQ(Of(0), (Entries{{kCoins, 600}}));
    Inv().Add(kCoins, 65000, 0);
    // 600 + 65000 would be 65600; the count stops at 65535 and the rest is lost.
    EXPECT_EQ(coins->count, 65535);
    EXPECT_EQ(Ui().quickSlots[0], coins);
    // Used up: out of its equipment slot and its quick slot.
    KzInventoryItem* sword = Inv().Add(kSword, 1, 0);
    Inv().Equip(sword, 0);
    // Slot 1 is the sword's, as the coins took slot 0. Selecting it shows that the selection is
    // dropped along with the item.
    Ui().selectedSlot = 1;
    // 1 - 1 leaves nothing, so the entry goes and null is returned. From here the test looks only
    // at the slots, no longer through the sword pointer.
    EXPECT_EQ(Inv().Add(kSword, -1, 0), nullptr);
    EXPECT_EQ(Inv().equipment[0], nullptr);
    EXPECT_EQ(Ui().quickSlots[1], nullptr);
    EXPECT_EQ(Ui().selectedSlot, -1);
    // Taking what the hero lacks does nothing.
    EXPECT_EQ(Inv().Add(kSword, -3, 0), nullptr);
    EXPECT_EQ(Of(0), (Entries{{kCoins, 65535}}));
    // A new stack of more than the limit is held to it.
    EXPECT_EQ(Inv().Add(kShield, 70000, 0)->count, 65535);
}

TEST_F(KzInventoryTest, SpellsNeverStackButGetAQuickSlot) {
    KzInventoryItem* spell = Inv().Add(kSpell, 1, 0);
    // Takes away the slot the first Add gave, so the next Add has to give one again even though
    // the count stays.
    Ui().RemoveFromQuickSlots(spell);
    EXPECT_EQ(Inv().Add(kSpell, 5, 0), spell);
    EXPECT_EQ(spell->count, 1);
    EXPECT_EQ(Ui().QuickSlotOf(spell), 0);
    // A negative count does not use a spell up either: the entry stays and its count is still 1.
    EXPECT_EQ(Inv().Add(kSpell, -5, 0), spell);
    EXPECT_EQ(spell->count, 1);
}

// Slot 0 takes the weapon, slot 1 the shield or the staff. The steps build on each other: each
// Equip starts from what the last one left in the hands.
TEST_F(KzInventoryTest, AWeaponAndAStaffNeverShareTheHands) {
    KzInventoryItem* sword = Inv().Add(kSword, 1, 0);
    KzInventoryItem* staff = Inv().Add(kStaff, 1, 0);
    KzInventoryItem* shield = Inv().Add(kShield, 1, 0);
    KzInventoryItem* coins = Inv().Add(kCoins, 5, 0);
    Inv().Equip(staff, 1);
    EXPECT_EQ(Inv().equipment[1], staff);
    // The second argument is not the slot: the sword is passed 1 and lands in slot 0.
    Inv().Equip(sword, 1); // a weapon empties the staff's hand
    EXPECT_EQ(Inv().equipment[0], sword);
    EXPECT_EQ(Inv().equipment[1], nullptr);
    Inv().Equip(shield, 1); // a shield leaves the weapon
    EXPECT_EQ(Inv().equipment[0], sword);
    EXPECT_EQ(Inv().equipment[1], shield);
    Inv().Equip(staff, 1); // a staff empties the weapon's hand
    EXPECT_EQ(Inv().equipment[0], nullptr);
    EXPECT_EQ(Inv().equipment[1], staff);
    Inv().Equip(coins, 1); // not to be worn
    EXPECT_EQ(std::count(std::begin(Inv().equipment), std::end(Inv().equipment), coins), 0);
    Inv().Unequip(staff);
    EXPECT_EQ(Inv().equipment[1], nullptr);
    // Sets the slot directly, without the check by which Equip has just refused these same coins.
    Inv().SetEquipSlot(4, coins, 0);
    Inv().SetEquipSlot(5, coins, 0); // no such slot
    EXPECT_EQ(Inv().EquippedId(4), kCoins);
    // A slot out of range reads as 0, the same answer as an empty slot.
    EXPECT_EQ(Inv().EquippedId(5), 0);
    // The rules see the equipment and the items through the interface.
    KzRulesHost& rules = *world.game->Hooks().playRules;
    // Fills slot 2, which the rules ask for as the body.
    Inv().SetEquipSlot(2, Inv().Add(101104, 1, 0), 0);
    EXPECT_EQ(rules.EquippedItem(KzRulesHost::kBody), 101104);
    EXPECT_EQ(rules.ItemProtection(101104), 20);
    // The staff pushed the shield out of slot 1 and was then taken off itself, so the hand is
    // empty although the hero still has both.
    EXPECT_EQ(rules.EquippedItem(KzRulesHost::kShield), 0);
    EXPECT_TRUE(rules.HasItem(kSword));
    // In use means sitting in an equipment slot: the coins are in slot 4, while the sword is
    // carried but in none.
    EXPECT_TRUE(rules.ItemInUse(kCoins));
    EXPECT_FALSE(rules.ItemInUse(kSword));
    // Items given by the rules go to the hero, owner 0.
    rules.AddItem(101185, 1, 0);
    EXPECT_NE(Inv().Find(101185, 0), nullptr);
}

TEST_F(KzInventoryTest, HoldersKeepTheirCoinsInPilesOf250AndHeroItemsMergeBack) {
    KzInventoryItem* coins = Inv().Add(kCoins, 600, 0);
    // Transfer returns the quick slot the item was given, or -1 if it got none, as here, where it
    // leaves the hero.
    EXPECT_EQ(Inv().Transfer(coins, 8), -1);
    // 600 is split into 250 + 250 + 100. The hero's own stacks are not split this way.
    EXPECT_EQ(Of(8), (Entries{{kCoins, 250}, {kCoins, 250}, {kCoins, 100}}));
    EXPECT_EQ(Ui().QuickSlotOf(coins), -1);
    // Back to a hero who has coins: merged, no new quick slot.
    const auto taken = [&] {
        // Counts the occupied quick slots, so a merge that wrongly took a second one would show.
        return std::count_if(std::begin(Ui().quickSlots), std::end(Ui().quickSlots),
                             [](const KzInventoryItem* e) { return e != nullptr; });
    };
    // A new stack, since the transfer took all the hero's coins.
    Inv().Add(kCoins, 10, 0);
    EXPECT_EQ(taken(), 1);
    // Find gives one pile, not the holder's whole sum: 250 joins the hero's 10 to make 260, and
    // the other piles stay with holder 8.
    EXPECT_EQ(Inv().Transfer(Inv().Find(kCoins, 8), 0), -1);
    EXPECT_EQ(Of(0), (Entries{{kCoins, 260}}));
    EXPECT_EQ(taken(), 1);
    // A holder's entry of something new comes with a quick slot.
    KzInventoryItem* kept = Inv().Add(kSword, 1, 3);
    // The hero has no sword to merge with, so the entry itself changes hands and takes slot 1, the
    // first one free after the coins.
    EXPECT_EQ(Inv().Transfer(kept, 0), 1);
    EXPECT_EQ(Ui().quickSlots[1], kept);
    EXPECT_EQ(Inv().Transfer(nullptr, 0), -1);
}

TEST_F(KzInventoryTest, AFullBarLeavesNewItemsWithoutASlot) {
    // Nine different ids, so nothing merges and every quick slot is filled.
    const int32_t ids[] = {101101, 101104, 101108, 101110, 101114, 101116, 101143, 101173, 101185};
    for (const int32_t id : ids) {
        Inv().Add(id, 1, 0);
    }
    EXPECT_EQ(Ui().FirstEmptyQuickSlot(), -1);
    KzInventoryItem* coins = Inv().Add(kCoins, 1, 0);
    // The item is still carried; it only has no place on the bar.
    EXPECT_EQ(Ui().QuickSlotOf(coins), -1);
    // The load of what the hero carries.
    EXPECT_EQ(Inv().CarriedLoad(), 720 + 2400 + 150 + 45 + 200 + 10 + 20 + 30 + 10 + 1);
    Inv().Add(kCoins, 9, 3); // a holder's: not carried
    EXPECT_EQ(Inv().CarriedLoad(), 720 + 2400 + 150 + 45 + 200 + 10 + 20 + 30 + 10 + 1);
}

TEST_F(KzInventoryTest, ThrownItemsComeBackAtARoomChangeWithoutMerging) {
    Inv().Add(kCoins, 7, 0);
    // A separate entry, because stacks merge only within one owner and this one belongs to no
    // holder while it flies.
    KzInventoryItem* flying = Inv().Add(kCoins, 2, KzInventoryMgr::kInFlight);
    KzRoomTarget target{250, 0, 0};
    world.game->ChangeRoom(&target, 0, 0);
    EXPECT_EQ(flying->owner, 0);
    // The entry only changes its owner. Merging would have given a single stack of 9 and left the
    // flying pointer without its entry.
    EXPECT_EQ(Of(0), (Entries{{kCoins, 7}, {kCoins, 2}}));
    // A new game empties it all.
    world.game->ResetGame();
    EXPECT_TRUE(Inv().entries.IsEmpty());
    EXPECT_EQ(Ui().FirstEmptyQuickSlot(), 0);
}

TEST_F(KzInventoryTest, IdsOutsideTheTableAreRefusedWhereTheyComeIn) {
    // 101100 and 101608 lie just outside the two ends of the table; the others are far from it, on
    // both sides.
    for (const int32_t id : {0, 101100, 101608, -5, 2000000000}) {
        EXPECT_EQ(Inv().Add(id, 1, 0), nullptr) << id;
        // Asked for a holder as well, since holders' stacks follow other rules than the hero's.
        EXPECT_EQ(Inv().Add(id, 1, 8), nullptr) << id;
        // There is a record to read even for such an id, with kind 0, so the caller needs no null
        // check.
        EXPECT_EQ(Inv().ItemInfo(id)->kind, 0) << id;
        EXPECT_STREQ(Inv().ItemName(id), "") << id;
    }
    EXPECT_TRUE(Inv().entries.IsEmpty());
    EXPECT_NE(Inv().Add(101607, 1, 0), nullptr); // the last id of the table
}

TEST_F(KzInventoryTest, MoveEntryReordersTheList) {
    KzInventoryItem* a = Inv().Add(kCoins, 1, 0);
    KzInventoryItem* b = Inv().Add(kSword, 1, 0);
    KzInventoryItem* c = Inv().Add(kShield, 1, 0);
    // The last argument picks the side: 0 puts the entry before the other one, 1 after it.
    Inv().MoveEntry(c, a, 0);
    EXPECT_EQ(Of(0), (Entries{{kShield, 1}, {kCoins, 1}, {kSword, 1}}));
    Inv().MoveEntry(c, b, 1);
    EXPECT_EQ(Of(0), (Entries{{kCoins, 1}, {kSword, 1}, {kShield, 1}}));
    Inv().MoveEntry(b, c, 0); // already before it
    Inv().MoveEntry(nullptr, c, 0);
    // An entry moved next to itself must stay linked; taking it out first would lose the place to
    // put it back.
    Inv().MoveEntry(b, b, 1);
    EXPECT_EQ(Of(0), (Entries{{kCoins, 1}, {kSword, 1}, {kShield, 1}}));
}

TEST(KzInventory, TakingAPileAddsItsCountAndTheItemGoesFromItsRoom) {
    KzUiWorld world(PlatPixelFormat::RGB565, KzUiWorld::kInterface | KzUiWorld::kWorld);
    // A pile of 100 coins lying in room 250.
    KzItemObject* pile = gKzWorldMgr->CreateItemAt(250, gKzWorldMgr->TakeObjectId(), kCoins,
                                                   KzVector{1, 2, 0}, 0, 0, 0, 100, 0);
    ASSERT_NE(pile, nullptr);
    // Copied now, because the pile itself is gone once it has been taken.
    const int32_t id = pile->id;
    gKzInventoryMgr->Add(kCoins, 5, 0);
    KzInventoryItem* coins = gKzInventoryMgr->TakePile(pile);
    ASSERT_NE(coins, nullptr);
    // The hero's 5 and the pile's 100.
    EXPECT_EQ(coins->count, 105);
    EXPECT_EQ(gKzWorldMgr->FindObject(250, id), nullptr);
    EXPECT_EQ(gKzInventoryMgr->TakePile(nullptr), nullptr);
}

// Needs no world: both the records and the sounds are looked up through static functions.
TEST(KzItemTable, RecordsOfTheTableAndTheHandlingSounds) {
    // The fourth number of a record is the weight, the one CarriedLoad adds up: 720 for 101101, 45
    // for 101110. Ids in the gaps of the table, such as 101200, have a record of zeros.
    struct Row {
        int32_t id;
        KzItemRecord record;
    } const rows[] = {
        {101110, {2, 0x23, 10, 45, 66, 60080, 60748}},
        {101237, {2, 0x20, 5, 150, 206, 60081, 60939}},
        {101101, {3, 0x01, 5, 720, 58, 60080, 60745}},
        {101178, {6, 0x20, 5, 10, 45, 60152, 60746}},
        {101114, {7, 0x01, 0, 200, 70, 60080, 60748}},
        {101191, {1, 0x01, 0, 1, 47, 60170, 0}},
        {101116, {1, 0x00, 8, 10, 72, 60080, 0}},
        {101197, {1, 0x03, 5, 10, 397, 60080, 0}},
        {101148, {8, 0x06, 15, 20, 14, 60152, 0}},
        {101224, {9, 0x10, 0, 5, 140, 60081, 0}},
        {101153, {1, 0x00, 0, 10, 353, 60080, 0}},
        // The verbs rooms answer items by: the gift, the counting pipes.
        {101162, {1, 0x00, 0, 10, 9, 60080, 0}},
        {101139, {1, 0x00, 0, 10, 57, 60080, 0}},
        {101217, {8, 0x08, 0, 20, 194, 60152, 0}},
        {101221, {8, 0x08, 0, 20, 195, 60152, 0}},
        {101511, {10, 0, 0, 0, 30, 60782, 0}},
        {101607, {10, 0, 0, 0, 176, 60933, 0}},
        {101200, {0, 0, 0, 0, 0, 0, 0}},
        {101300, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        const KzItemRecord& got = KzInventoryMgr::Record(r.id);
        EXPECT_EQ(got.kind, r.record.kind) << r.id;
        EXPECT_EQ(got.flags, r.record.flags) << r.id;
        EXPECT_EQ(got.value, r.record.value) << r.id;
        EXPECT_EQ(got.weight, r.record.weight) << r.id;
        EXPECT_EQ(got.textNumber, r.record.textNumber) << r.id;
        EXPECT_EQ(got.shownSound, r.record.shownSound) << r.id;
        EXPECT_EQ(got.equipSound, r.record.equipSound) << r.id;
    }
    // These are not simply the equipSound of the record: 101191 has 0 there but sounds 60300, and
    // 101237 has 60939 but sounds 60748.
    const std::pair<int32_t, int32_t> sounds[] = {
        {101500, 60920}, {101607, 60920}, {101180, 60746}, {101236, 60745}, {101105, 60744}, {101106, 60747},
        {101120, 60748}, {101237, 60748}, {101191, 60300}, {101116, 60748}, {101143, 60214},
    };
    for (const auto& [id, sound] : sounds) {
        EXPECT_EQ(KzInventoryMgr::ItemSound(id), sound) << id;
    }
}

// The saved game's inventory section, as bytes.
std::vector<uint8_t> iSection(const KzSaveImage& image) {
    // Encodes this one section alone, so two images can be compared without the rest of the game.
    return KzSaveGame::Encode(image, KzSaveGame::SectionOf("INVT"));
}

TEST_F(KzInventoryTest, SavingLoadingAndSavingAgainGivesTheSameSection) {
    KzInventoryItem* sword = Inv().Add(kSword, 1, 0);
    Inv().Add(kCoins, 321, 0);
    Inv().Add(kShield, 1, 0);
    // Belongs to holder 9: the section has to carry other owners' entries too, not just the
    // hero's.
    Inv().Add(101143, 4, 9);
    Inv().Add(kSpell, 1, 0);
    sword->enchanted = 1;
    Inv().Equip(sword, 0);
    // Passed 0, yet the shield goes to slot 1 and the sword keeps slot 0, which the checks after
    // loading rely on.
    Inv().Equip(Inv().Find(kShield, 0), 0);
    // Away from the slot the sword got when it was added, so that finding it in slot 6 later
    // proves the slot was read from the save.
    Ui().SetQuickSlot(6, sword);
    KzSaveImage first;
    Inv().Gather(first);
    const std::vector<uint8_t> saved = iSection(first);
    KzSaveImage read;
    std::string error;
    ASSERT_TRUE(KzSaveGame::Decode(saved.data(), saved.size(), read, error, nullptr)) << error;
    // Check comes between Decode and Apply: an image that decodes can still name ids the table
    // does not have.
    ASSERT_TRUE(KzInventoryMgr::Check(read, error)) << error;
    // Empties both managers, so nothing found afterwards can be left over from before. Pointers to
    // the old entries are of no use from here on, hence the lookups by id.
    Inv().Clear();
    Ui().Reset();
    Inv().Apply(read);
    EXPECT_EQ(Ui().quickSlots[6], Inv().Find(kSword, 0));
    EXPECT_EQ(Inv().EquippedId(0), kSword);
    EXPECT_EQ(Inv().EquippedId(1), kShield);
    EXPECT_EQ(Inv().Find(kSword, 0)->enchanted, 1);
    KzSaveImage second;
    Inv().Gather(second);
    // Comparing bytes also catches a changed order of the entries and fields the checks above do
    // not name.
    EXPECT_EQ(iSection(second), saved);
}

TEST_F(KzInventoryTest, ASectionNamingItemsOutsideTheTableIsRefusedAndChangesNothing) {
    // Each case spoils one field of an otherwise valid image, so a refusal can only come from that
    // field.
    struct Case {
        const char* what;
        void (*spoil)(KzSavedInventory& inventory);
    } const cases[] = {
        {"an entry",
         [](KzSavedInventory& s) {
             // 555 is no id of the table; count and owner are ordinary.
             s.entries.push_back(KzSavedItem{555, 1, 0, 0});
         }},
        {"a quick slot", [](KzSavedInventory& s) { s.quick[3] = 101099; }},
        {"an equipment slot", [](KzSavedInventory& s) { s.equipped[4] = -1; }},
    };
    Inv().Add(kCoins, 12, 0);
    int n = 0;
    for (const Case& c : cases) {
        KzSaveImage image;
        Inv().Gather(image);
        c.spoil(image.inventory);
        std::string error;
        EXPECT_FALSE(KzInventoryMgr::Check(image, error)) << c.what;
        // The message has to say which part of the save was refused.
        EXPECT_NE(error.find("inventory"), std::string::npos) << c.what;
        // Through a whole saved game: the load is refused and the game is as
        // it was.
        const std::vector<uint8_t> file = KzSaveGame::Encode(image, world.game->saves.Sections());
        // A new file name for each case, so that no case reads the file of another.
        const std::string name = "bad" + std::to_string(n++) + ".SAV";
        ASSERT_TRUE(TvxWriteFile(world.host.dir / ("user/Saved Games/" + name), file));
        // Anything but 0 means the load failed. The game's path uses a backslash for the file
        // written above under the user directory.
        EXPECT_NE(world.game->saves.LoadFrom("Saved Games\\" + name), 0) << c.what;
        EXPECT_NE(world.game->saves.LastError().find("inventory"), std::string::npos) << c.what;
        // The refusal comes before anything is applied, so the 12 coins are still there.
        EXPECT_EQ(Of(0), (Entries{{kCoins, 12}})) << c.what;
    }
    // Slot ids naming no entry of the hero leave those slots empty.
    KzSaveImage image;
    Inv().Gather(image);
    // A valid id, but the hero has only coins. Check looks at the id alone and passes it; Apply
    // then finds no entry for it and leaves the slot empty.
    image.inventory.quick[5] = kSword;
    image.inventory.equipped[0] = kSword;
    std::string error;
    ASSERT_TRUE(KzInventoryMgr::Check(image, error)) << error;
    Inv().Apply(image);
    EXPECT_EQ(Ui().quickSlots[5], nullptr);
    EXPECT_EQ(Inv().EquippedId(0), 0);
}

} // namespace
