/*
 * Draws the loot for the holder's model at random, gives it to the hero and lists what was given,
 * all while the page is being made. Coins and extra items wait in a local record, while stacks
 * join the holder's own list and are handed out from there with the entries it already had. The
 * rows are counted first, because the frame's size and the button's place depend on them. AddRow
 * is the one step that both gives an item and shows it, so the two cannot drift apart. The keys
 * and the button afterwards just close the page.
 */
#include "game/ui/KzLootPage.h"

#include "game/frame/KzGame.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzInventoryPage.h"
#include "game/ui/KzItemText.h"
#include "game/ui/KzLabel.h"
#include "game/world/KzModelObject.h"

#include <cstdio>
#include <initializer_list>

namespace {

constexpr KzRect kFrame{144, 96, 496, 384};
constexpr int32_t kCoinSound = 60300;
constexpr int32_t kNoCoinSound = 60214;
const KzVector kGold{1.0, 0.9, 0.4};

int32_t iRandom(int32_t n) {
    return gKzGame->Random(n);
}

// The loot of a model: coins, up to two extra items, and entries added to
// the holder's own list.
struct iLoot {
    int32_t coins = 0;
    int32_t extra1 = 0;
    int32_t extra2 = 0;
};

// Fills the record with coins and extras and adds stacks to the holder. A model without a case
// gets nothing here, though the holder's own entries are still handed out.
void iMakeLoot(KzModelObject& holder, iLoot& loot) {
    const int32_t model = holder.modelNumber;
    // A stack of an item joins the holder's entries: at the end for model
    // 33, at the front for the others.
    const auto stack = [&](int32_t id, int32_t count) {
        auto* entry = new KzItemEntry(id, count, KzInventoryMgr::kHero);
        if (model == 33) {
            holder.heldItems.Append(entry);
        } else {
            holder.heldItems.Prepend(entry);
        }
    };
    // The draw is taken as 0 to n - 1, here and as an index below, so this gives 1 to 5 of the
    // item.
    const auto few = [&](int32_t id) { stack(id, iRandom(5) + 1); };
    // One of several finds, drawn at random: an extra item, or a few of an
    // item (extra 0).
    struct Find {
        int32_t extra;
        int32_t few;
    };
    // Each find in the list has the same chance. An extra item is written to extra1, so a case
    // using this must not also set extra1 itself.
    const auto oneOf = [&](std::initializer_list<Find> finds) {
        const Find& found = finds.begin()[iRandom(static_cast<int32_t>(finds.size()))];
        if (found.extra != 0) {
            loot.extra1 = found.extra;
        } else {
            few(found.few);
        }
    };
    int32_t r = 0;
    switch (model) {
    case 31:
        loot.extra1 = 101112;
        break;
    case 33:
        loot.coins = 100, loot.extra1 = 101179, loot.extra2 = 101178;
        stack(101133, 5);
        stack(101112, 1);
        break;
    case 47:
        loot.coins = 250, loot.extra1 = 101111;
        break;
    case 69:
        // 25 to 45 coins: the draw gives 0 to 20. The other coin ranges read the same way.
        loot.coins = iRandom(21) + 25, loot.extra1 = 101117;
        break;
    case 74:
        // One time in four the extra item, one in four a stack of 5 to 15, and otherwise, half the
        // time, 30 to 50 coins. The second extra comes with every outcome.
        r = iRandom(4);
        if (r == 0) {
            loot.extra1 = 101121;
        } else if (r == 1) {
            stack(101116, iRandom(11) + 5);
        } else {
            loot.coins = iRandom(21) + 30;
        }
        loot.extra2 = 101101;
        break;
    case 75:
        loot.coins = 50, loot.extra1 = 101103, loot.extra2 = 101127;
        break;
    case 76:
        loot.coins = 45, loot.extra1 = 101111, loot.extra2 = 101224;
        break;
    case 77:
        stack(101192, 3);
        stack(101193, 5);
        break;
    case 78:
        loot.extra1 = 101128;
        break;
    case 79:
        loot.coins = iRandom(31) + 20;
        oneOf({{101126, 0}, {101135, 0}, {0, 101132}});
        break;
    case 86:
        loot.coins = iRandom(31) + 30;
        few(101129);
        break;
    case 87:
        loot.coins = iRandom(31) + 40;
        few(101131);
        break;
    case 88:
        loot.coins = iRandom(31) + 50;
        loot.extra1 = iRandom(2) != 0 ? 101134 : 101133;
        break;
    case 89:
        loot.coins = iRandom(16) + 10;
        few(101212);
        break;
    case 90:
        loot.coins = iRandom(16) + 15;
        oneOf({{101117, 0}, {0, 101212}, {0, 101131}});
        break;
    case 91:
        loot.coins = iRandom(11) + 25;
        oneOf({{101106, 0}, {0, 101212}, {0, 101129}});
        break;
    case 92:
        loot.coins = iRandom(11) + 30;
        oneOf({{0, 101212}, {0, 101131}});
        break;
    case 93:
        loot.coins = iRandom(11) + 35;
        oneOf({{101117, 0}, {101106, 0}, {0, 101131}, {0, 101129}});
        break;
    case 94:
        loot.coins = iRandom(11) + 40;
        oneOf({{101104, 0}, {101133, 0}, {101134, 0}});
        break;
    case 95:
        loot.coins = iRandom(16) + 35;
        break;
    case 97:
        r = iRandom(3);
        if (r == 0) {
            loot.coins = iRandom(21) + 20;
        } else {
            loot.extra1 = r == 1 ? 101133 : 101134;
        }
        break;
    case 102:
        loot.coins = iRandom(21) + 60;
        oneOf({{101105, 0}, {101133, 0}, {101134, 0}});
        break;
    case 114:
        loot.coins = iRandom(31) + 20;
        break;
    default:
        break;
    }
}

} // namespace

KzLootPage::KzLootPage(KzModelObject* holder) : KzFramePage(kFrame) {
    iLoot loot;
    if (holder != nullptr) {
        iMakeLoot(*holder, loot);
    }
    // This is an upper estimate: entries that turn out to be worthless, or that the hero cannot be
    // given, are counted too. Without a holder it is 0, which gives the smallest frame.
    const int32_t rows = (loot.extra1 != 0 ? 1 : 0) + (holder != nullptr ? holder->heldItems.Count() : 0) +
                         (loot.coins != 0 ? 1 : 0) + (loot.extra2 != 0 ? 1 : 0);
    // The button takes the last place of the right column, so two columns of 3, 4 or 5 hold 5, 7
    // or 9 rows. A change to these numbers must keep kMostRows in step.
    if (rows <= 5) {
        rect.top += 48, rect.bottom -= 48, rowsPerColumn = 3;
    } else if (rows <= 7) {
        rect.top += 16, rect.bottom -= 16, rowsPerColumn = 4;
    } else {
        rowsPerColumn = 5;
    }
    // Placed from the frame's bottom, so it must come after the resizing above.
    okButton = new KzButton(KzPoint{380, rect.bottom - 56}, gKzInterfaceMgr->UiText(1), 120000, 0, 3);
    AddElement(okButton);
    if (loot.coins != 0) {
        // Money is given and listed as an item like the others, with the coins as its count.
        AddRow(KzInventoryMgr::kMoney, loot.coins);
        KzElement::PlaySound(kCoinSound);
    } else {
        KzElement::PlaySound(kNoCoinSound);
    }
    if (loot.extra1 != 0) {
        AddRow(loot.extra1, 1);
    }
    if (loot.extra2 != 0) {
        AddRow(loot.extra2, 1);
    }
    if (holder == nullptr) {
        return;
    }
    // The holder's entries come from scene modules: one that holds nothing
    // the hero could take (no item of the table, no positive count) goes;
    // what does not fit into the rows stays with the holder.
    KzForEach<KzItemEntry>(holder->heldItems, [&](KzItemEntry* entry) {
        if (rowCount >= kMostRows) {
            return;
        }
        // AddRow also fails when the inventory refuses the item. Such an entry has a real id and a
        // positive count, so it is kept. The current entry is deleted inside the loop, which
        // KzForEach has to allow.
        if (AddRow(entry->item, entry->count) || entry->count <= 0 || !KzInventoryMgr::IsItem(entry->item)) {
            delete entry;
        }
    });
}

bool KzLootPage::AddRow(int32_t id, int32_t count) {
    if (rowCount >= kMostRows || count <= 0 || !KzInventoryMgr::IsItem(id)) {
        return false;
    }
    // The item is given after the row check and before any element is made: a full page gives
    // nothing, and a refused item leaves no half-made row.
    KzInventoryItem* given = gKzInventoryMgr->Add(id, count, KzInventoryMgr::kHero);
    if (given == nullptr) {
        return false;
    }
    const int32_t k = rowCount;
    // With 3 rows to a column, the fifth row (k = 4) starts at top + 220 and moves up by 144 to
    // top + 76, the second place on the right.
    KzPoint at{172, rect.top + 48 * k + 28};
    if (k >= rowsPerColumn) {
        at.x = 320;
        at.y -= 48 * rowsPerColumn;
    }
    AddElement(new KzInventoryElement(at, given, 0));
    AddElement(new KzLabel(KzPoint{at.x + 48, at.y + 10},
                           KzItemText(id, KzInventoryMgr::Record(id).textNumber, 1), 6, kGold, 0));
    // A longer line is cut to 95 characters. The label copies the text, so this local buffer may
    // end with the call.
    char line[96];
    std::snprintf(line, sizeof line, "%s  %d", KzItemText(id, 28, 4), count);
    AddElement(new KzLabel(KzPoint{at.x + 48, at.y + 22}, line, 6, kGold, 0));
    ++rowCount;
    return true;
}

void KzLootPage::OnKey(int32_t key) {
    const int32_t code = key & 0xFF;
    // The base page is not asked, so other keys, Tab included, do nothing here.
    if (code == 13 || code == 27) {
        gKzInterfaceMgr->ClosePage(this);
    }
}

int32_t KzLootPage::OnCommand(KzElement* element) {
    if (element == okButton) {
        gKzInterfaceMgr->ClosePage(this);
        return 1;
    }
    return 0;
}
