// The item icons of the inventory and loot pages: drawing, the hover info
// box and dragging (the drop rules are the inventory page's).
#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzSurface.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzInventoryPage.h"
#include "game/ui/KzItemText.h"
#include "game/world/KzHero.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr int32_t kSize = KzInventoryElement::kSize;
const KzVector kBoxColour{0.7, 0.5, 0.3};
const KzVector kBlack{0.0, 0.0, 0.0};

// The one saved screen area under a dragged icon.
struct iDragArea {
    std::array<uint16_t, kSize * kSize> pixels{};
    KzPoint at{};
    bool saved = false;
};
iDragArea gDragArea;

// Copies one icon-sized square between the surface and the store: from the screen when save is
// true, back to it otherwise. Pixels off the surface are skipped in both directions, and the store
// is indexed by row and column within the square, so a square that hangs over an edge is restored
// pixel for pixel where it was taken.
void iCopyArea(const KzPoint& at, bool save) {
    KzSurface& surface = gKzGame->surface;
    const KzSurfaceLock lock(surface);
    if (surface.pixels == nullptr) {
        return;
    }
    for (int32_t row = 0; row < kSize; ++row) {
        const int32_t y = at.y + row;
        if (y < 0 || y >= surface.height) {
            continue;
        }
        // The pitch counts bytes, so the row is found through a byte pointer before the line is
        // read as 16-bit pixels.
        auto* line = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(surface.pixels) +
                                                 static_cast<ptrdiff_t>(y) * surface.pitch);
        for (int32_t column = 0; column < kSize; ++column) {
            const int32_t x = at.x + column;
            if (x >= 0 && x < surface.width) {
                uint16_t& kept = gDragArea.pixels[static_cast<size_t>(row * kSize + column)];
                if (save) {
                    kept = line[x];
                } else {
                    line[x] = kept;
                }
            }
        }
    }
}

void iSaveArea(const KzPoint& at) {
    iCopyArea(at, true);
    // The position is kept with the pixels, since by the time they go back the icon may have moved
    // on.
    gDragArea.at = at;
    gDragArea.saved = true;
}

void iRestoreArea() {
    // Does nothing unless an area is waiting. The flag is cleared afterwards, so the same pixels
    // are not put back twice over newer drawing.
    if (gDragArea.saved) {
        iCopyArea(gDragArea.at, false);
        gKzGame->AddDirtyRect(
            KzRect{gDragArea.at.x, gDragArea.at.y, gDragArea.at.x + kSize, gDragArea.at.y + kSize});
        gDragArea.saved = false;
    }
}

void iDrawGraphicAt(KzGraphic* graphic, int32_t cel, const KzPoint& at) {
    // The graphic is shared by the elements, so cel, flags and position are set anew before each
    // drawing.
    graphic->SetCel(cel, 0);
    graphic->flags = 0;
    graphic->x = at.x;
    graphic->y = at.y;
    graphic->Draw(1);
}

} // namespace

// draggable keeps the raw flag bit and is compared with 0 alone, while infoBox and place are
// reduced to 0 or 1. kNoPlace is an inverted flag: without it the slot picture is drawn behind the
// icon.
KzInventoryElement::KzInventoryElement(const KzPoint& at, KzInventoryItem* shown, int32_t flags)
    : entry(shown), draggable(flags & kDraggable), infoBox((flags & kInfoBox) != 0 ? 1 : 0),
      place((flags & kNoPlace) != 0 ? 0 : 1), position(at) {}

// Gives null on a page of another class; there pressing, dragging and the hover box have no
// effect, while drawing and hit testing still work.
KzInventoryPage* KzInventoryElement::InventoryPage() const {
    return dynamic_cast<KzInventoryPage*>(page);
}

void KzInventoryElement::Draw() {
    if (visible == 0 || gKzInventoryMgr == nullptr) {
        return;
    }
    const KzSurfaceLock lock(gKzGame->surface);
    KzGraphic* slots = gKzInventoryMgr->slotPicture;
    // highlighted doubles as the cel number, 0 for the plain slot and 1 for the lit one. An
    // element without a place still gets the lit slot while it is highlighted.
    if ((highlighted != 0 || place != 0) && slots != nullptr) {
        iDrawGraphicAt(slots, highlighted, position);
    }
    KzGraphic* icons = gKzInventoryMgr->iconPicture;
    // The cel is the item's distance from kIconBase. An item whose number lies beyond the
    // picture's last cel is left without an icon.
    if (icons != nullptr && entry != nullptr && KzInventoryMgr::IsItem(entry->item) &&
        icons->CelCount() > entry->item - KzInventoryMgr::kIconBase) {
        iDrawGraphicAt(icons, entry->item - KzInventoryMgr::kIconBase,
                       KzPoint{position.x + 4, position.y + 4});
    }
    gKzGame->AddDirtyRect(KzRect{position.x, position.y, position.x + kSize, position.y + kSize});
}

// The right and bottom edges do not count, so elements placed side by side never both claim a
// point.
int32_t KzInventoryElement::HitTest(const KzPoint& p) {
    return visible != 0 && p.x >= position.x && p.x < position.x + kSize && p.y >= position.y &&
                   p.y < position.y + kSize
               ? 1
               : 0;
}

void KzInventoryElement::MouseDown(const KzPoint& point, int32_t) {
    KzInventoryPage* inventory = InventoryPage();
    if (draggable == 0 || inventory == nullptr) {
        return;
    }
    inventory->dragged = this;
    highlighted = 1;
    dragPosition = position;
    // Where in the icon it was gripped: pressing at (110, 205) on an icon at (100, 200) gives (10,
    // 5). MouseDrag subtracts this so that the icon does not jump to the pointer.
    grabOffset = KzPoint{point.x - position.x, point.y - position.y};
    iSaveArea(dragPosition);
    if (boxShown != 0) {
        boxShown = 0;
        inventory->Draw();
    }
}

void KzInventoryElement::MouseDrag(const KzPoint& point) {
    KzInventoryPage* inventory = InventoryPage();
    if (inventory == nullptr || inventory->dragged != this) {
        return;
    }
    // The old area must go back before the new one is saved; where the two squares overlap, the
    // store would otherwise pick up pixels of the icon itself.
    iRestoreArea();
    // The top left corner is held within 0 to 600 and 0 to 440. With a grip of (10, 5), a pointer
    // at (300, 3) gives (290, -2), which becomes (290, 0).
    dragPosition =
        KzPoint{std::clamp(point.x - grabOffset.x, 0, 600), std::clamp(point.y - grabOffset.y, 0, 440)};
    iSaveArea(dragPosition);
}

int32_t KzInventoryElement::MouseUp(const KzPoint& point) {
    KzInventoryPage* inventory = InventoryPage();
    if (inventory == nullptr || inventory->dragged != this) {
        return 1;
    }
    // The drag is ended completely before Drop is called, as no member may be touched after it.
    inventory->dragged = nullptr;
    highlighted = 0;
    iRestoreArea();
    // The drop may delete this element.
    return inventory->Drop(this, point);
}

void KzInventoryElement::Update() {
    KzInventoryPage* inventory = InventoryPage();
    // While something captures the mouse the box is neither shown nor taken away.
    if (visible == 0 || draggable == 0 || inventory == nullptr || gKzInterfaceMgr->capturing != nullptr ||
        entry == nullptr || !KzInventoryMgr::IsItem(entry->item)) {
        return;
    }
    const bool over = HitTest(gKzInterfaceMgr->mousePos) != 0;
    // The box is drawn again on each update while the pointer stays over the icon. When it leaves,
    // the whole page is redrawn once to wipe the box, and boxShown keeps that from repeating.
    if (infoBox != 0 && over) {
        boxShown = 1;
        DrawInfoBox();
    } else if (boxShown != 0) {
        boxShown = 0;
        inventory->Draw();
    }
}

void KzInventoryElement::DrawInfoBox() {
    if (gKzFontMgr == nullptr) {
        return;
    }
    const int32_t id = entry->item;
    const KzItemRecord& r = KzInventoryMgr::Record(id);
    const char* name = KzItemText(id, r.textNumber, 1);
    int32_t w = gKzFontMgr->TextWidth(name, 6);
    int32_t h = 0;
    // Ids from 101600 on keep a line height of 0, so their box is 14 high and just fits the name.
    if (id < 101600) {
        w = std::max(w, 96);
        h = gKzFontMgr->LineHeight(5);
    }
    const bool weaponLike = r.kind == kKzItemWeapon || id == 101116;
    // The range test depends on the order of the kinds in their enum.
    const bool armourLike = r.kind >= kKzItemShield && r.kind <= kKzItemHeadArmour;
    const bool spellRow = id >= KzInventoryMgr::kFirstSpell && id <= 101599;
    KzRect box{position.x - w / 2 + 17, position.y + kSize, 0, 0};
    box.right = box.left + w + 6;
    // Four rows are the base, a weapon or armour adds one, an enchantment adds two and a spell
    // drops two. With a line height of 12 a plain item is 62 high, a weapon 74 and a spell 38.
    box.bottom = box.top + 4 * h + 14 + (weaponLike || armourLike ? h : 0) +
                 (entry->enchanted != 0 ? 2 * h : 0) - (spellRow ? 2 * h : 0);
    const KzInventoryPage* inventory = InventoryPage();
    const int32_t leftLimit = inventory != nullptr && inventory->equipmentView != 0 ? 80 : 248;
    // Both edges shift by the same amount, so the width stays. With a limit of 248, a box from 200
    // to 302 moves to 248 to 350.
    if (box.left < leftLimit) {
        box.right += leftLimit - box.left;
        box.left = leftLimit;
    } else if (box.right > 560) {
        box.left -= box.right - 560;
        box.right = 560;
    }
    // A box that would reach below 400 is moved up until its bottom meets the top of the icon, so
    // that it does not cover the icon.
    if (box.bottom > 400) {
        const int32_t up = box.bottom - position.y;
        box.bottom -= up;
        box.top -= up;
    }
    gKzGame->FillRect(box, kBoxColour);
    gKzGame->FrameRect(box, kBlack);
    KzPage::DrawText(name, 6, KzPoint{(box.left + box.right) / 2, box.top + 10}, kBlack, 1);
    char value[32];
    // Draws one line: the caption at the left edge and the number with its unit against the right
    // edge, k line heights below the first row.
    const auto row = [&](int32_t k, int32_t caption, int64_t number, const char* unit) {
        std::snprintf(value, sizeof value, "%lld%s", static_cast<long long>(number), unit);
        const int32_t y = box.top + 30 + k * h;
        KzPage::DrawText(KzItemText(id, 28, caption), 5, KzPoint{box.left + 3, y}, kBlack, 0);
        KzPage::DrawText(value, 5, KzPoint{box.right - 3, y}, kBlack, 2);
    };
    if (id < KzInventoryMgr::kFirstSpell) {
        row(0, 4, entry->count, "");
        row(1, 19, r.weight, " q");
        // Multiplied in 64 bits, since weight times count can exceed 32: a weight of 150 and a
        // count of 3 show 450.
        row(2, 2, int64_t{r.weight} * entry->count, " q");
        if (weaponLike || armourLike) {
            row(3, weaponLike ? 3 : 9, r.value, "");
        }
    } else if (id <= 101528) {
        const KzHero* hero = gKzGame->hero;
        row(0, 11, hero != nullptr ? hero->stats.GetSpellValue(id - KzInventoryMgr::kFirstSpell) : 0, "");
    }
    if (entry->enchanted != 0) {
        KzPage::DrawText(gKzInterfaceMgr->UiText(150), 6, KzPoint{(box.left + box.right) / 2, box.bottom - 4},
                         kBlack, 1);
    }
}
