/*
 * Builds and runs the goods lists of a trade, from the slot icons and their price boxes to the
 * pick that ends the page. The base constructor makes the common elements, then the buy or sell
 * constructor filters goods into offers and calls FinishFill, which sets the scroll range and
 * places them. Update on each offer follows the pointer and brings up the price box. A click
 * reaches OnCommand, which stores the pick in selected and closes the page. The destructor then
 * detaches the page from its controller and calls the end callback last, so whatever the callback
 * reads must be set before Close.
 */
#include "game/rooms/trade/KzItemPage.h"

#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzSurface.h"
#include "game/rooms/trade/KzTradeController.h"
#include "game/rooms/trade/KzTradePage.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzHeldSound.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzNumberField.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzScrollBar.h"
#include "game/world/KzHero.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr int32_t kButtonPicture = KzItemPage::kButtonPicture;
constexpr int32_t kButtonStyle = KzItemPage::kButtonStyle;
constexpr int32_t kSpellItems = KzItemPage::kFirstSpell;
constexpr int32_t kLastSpell = 101528;
constexpr int32_t kFurtherEntries = 101600;
constexpr int32_t kWeaponLike = 101116; // shows its attack value like a weapon
constexpr double kDimmed = 0.6;

// Price box texts: the interface's price label; the item file's labels.
constexpr int32_t kPriceLabel = 108;
constexpr int32_t kNameStyle = 6;
constexpr int32_t kRowStyle = 5;

const KzVector kBoxColour{0.7, 0.5, 0.3};
const KzVector kBlack{0.0, 0.0, 0.0};

// Whether one of the hero's five equipment slots holds the item.
bool iEquipped(int32_t item) {
    for (int32_t slot = 0; slot < KzInventoryMgr::kEquipSlots; ++slot) {
        if (gKzInventoryMgr->EquippedId(slot) == item) {
            return true;
        }
    }
    return false;
}

// The first of the merchant's goods of an item, or none.
KzTradeGoods* iFirstGoods(KzTradeController* controller, int32_t item) {
    for (KzListNode* node = controller->goods.First(); node != nullptr; node = node->Next()) {
        auto* goods = static_cast<KzTradeGoods*>(node);
        if (goods->item == item) {
            return goods;
        }
    }
    return nullptr;
}

const char* iItemText(int32_t noun, int32_t verb, int32_t condition) {
    return KzItemPage::ItemText(noun, verb, condition);
}

// A row of the price box: the label at the left, the value at the right.
void iRow(const KzRect& box, int32_t y, const char* label, const char* value) {
    KzPage::DrawText(label, kRowStyle, KzPoint{box.left + 3, y}, kBlack, 0);
    KzPage::DrawText(value, kRowStyle, KzPoint{box.right - 3, y}, kBlack, 2);
}

// The value is 64-bit so that a weight times a count fits. The longest number has 20 characters,
// so with a unit of two and the end mark it needs 23 of the callers' 32 bytes.
void iNumberWithUnit(char* out, size_t size, int64_t value, const char* unit) {
    std::snprintf(out, size, "%lld%s", static_cast<long long>(value), unit);
}

// The line over the goods, (175, 8, 112) of the interface's texts.
KzLabel* iPrompt() {
    KzMessageTree* texts = gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->uiTree : nullptr;
    const char* prompt = texts != nullptr ? texts->GetText(175, 8, 112, 1) : nullptr;
    return new KzLabel(KzPoint{110, 150}, prompt != nullptr ? prompt : "", 3, kBlack, 0);
}

} // namespace

// Offers.

KzItemElement::KzItemElement(KzTradeGoods* goods, int32_t buy) : goods(goods), buy(buy) {}

void KzItemElement::Draw() {
    if (visible == 0 || gKzInventoryMgr == nullptr) {
        return;
    }
    // Both pictures belong to the inventory manager and are shared by the offers, so cel, flags
    // and position are set anew before each draw. What another offer left in them would show
    // otherwise.
    KzGraphic* const place = gKzInventoryMgr->slotPicture;
    KzGraphic* const icons = gKzInventoryMgr->iconPicture;
    const KzSurfaceLock lock(gKzGame->surface);
    if (place != nullptr) {
        place->SetCel(highlighted != 0 ? 1 : 0, 0);
        place->flags = 0;
        place->x = position.x;
        place->y = position.y;
        // Only the slot is dimmed for goods that are not available; the icon over it is drawn at
        // full strength.
        if (goods->available != 0) {
            place->Draw(1);
        } else {
            place->DrawBlended(kDimmed);
        }
    }
    // The icon only of an id the table knows (goods are checked when added).
    if (icons != nullptr && KzInventoryMgr::IsItem(goods->item)) {
        const int32_t cel = goods->item - KzInventoryMgr::kIconBase;
        if (cel < icons->CelCount()) {
            icons->SetCel(cel, 0);
            icons->flags = 0;
            icons->x = position.x + 4;
            icons->y = position.y + 4;
            icons->Draw(1);
        }
    }
    gKzGame->AddDirtyRect(KzRect{position.x, position.y, position.x + kSize, position.y + kSize});
}

int32_t KzItemElement::HitTest(const KzPoint& point) {
    return visible != 0 && point.x >= position.x && point.x < position.x + kSize && point.y >= position.y &&
                   point.y < position.y + kSize
               ? 1
               : 0;
}

void KzItemElement::Update() {
    // While the interface has a capture, nothing changes here, so a highlight or price box already
    // shown stays until the capture ends.
    if (visible == 0 || goods->available == 0 || gKzInterfaceMgr == nullptr ||
        gKzInterfaceMgr->capture != 0) {
        return;
    }
    if (HitTest(gKzInterfaceMgr->mousePos) != 0) {
        // boxShown turns 1 as soon as the pointer enters, before any box is visible; whether the
        // box was drawn is told by countdown being below 1. With a frame time of 40, the 250 set
        // here falls to 10 after six more updates and to -30 on the seventh, which draws the box.
        // Later updates draw it again without counting further.
        if (boxShown == 0) {
            boxShown = 1;
            highlighted = 1;
            Draw();
            countdown = kBoxDelay;
            return;
        }
        if (countdown >= 1) {
            countdown -= gKzGame->frameTime;
        }
        if (countdown < 1) {
            DrawPriceBox();
        }
        return;
    }
    if (boxShown != 0) {
        // The price box reaches beyond the slot, so once it was drawn the whole page has to be
        // redrawn to remove it. If the pointer left earlier, redrawing the slot is enough.
        const bool drawn = countdown < 1;
        boxShown = 0;
        highlighted = 0;
        Draw();
        if (drawn && page != nullptr) {
            page->Draw();
        }
    }
}

// Works out the box from the rows DrawPriceBox will write, so a change to the rows there needs the
// matching change here. It starts with six line heights plus 14 and then adds or takes off lines.
// For a plain item with a count of 1 and a line height of 16, that is 110 less 32, so 78 high.
KzRect KzItemElement::PriceBox() const {
    const int32_t id = goods->item;
    const KzItemRecord& record = KzInventoryMgr::Record(id);
    const bool spell = id >= kSpellItems;
    const char* name = iItemText(spell ? 2 : 1, record.textNumber, 1);
    int32_t w = gKzFontMgr != nullptr ? gKzFontMgr->TextWidth(name, kNameStyle) : 0;
    int32_t h = 0;
    if (id < kFurtherEntries) {
        w = std::max(w, 96);
        h = gKzFontMgr != nullptr ? gKzFontMgr->LineHeight(kRowStyle) : 0;
    }
    // The 17 and the 6 centre the box on the 40 wide slot: its middle is position.x + 20 for an
    // even w.
    KzRect box{position.x - w / 2 + 17, position.y + 42, 0, position.y + 6 * h + 56};
    box.right = box.left + w + 6;
    if ((record.kind >= kKzItemWeapon && record.kind <= kKzItemHeadArmour) || id == kWeaponLike) {
        box.bottom += h;
    }
    if (id >= kSpellItems && id < kFurtherEntries) {
        box.bottom -= h;
    }
    // A single item has no rows for total weight and count, so two lines go.
    if (goods->count < 2) {
        box.bottom -= 2 * h;
    }
    const int32_t width = box.right - box.left;
    // The box is moved, not cut, to stay between 80 and 560. A slot at x 110 with w at 96 gives a
    // left edge of 79, which becomes 80, and the right edge becomes 182.
    if (box.left < 80) {
        box.left = 80;
        box.right = 80 + width;
    } else if (box.right > 560) {
        box.right = 560;
        box.left = 560 - width;
    }
    if (box.bottom > 400) {
        // The top moves by the overshoot first, because the overshoot is lost once bottom is set
        // to 400.
        box.top -= box.bottom - 400;
        box.bottom = 400;
    }
    return box;
}

void KzItemElement::DrawPriceBox() const {
    if (gKzFontMgr == nullptr) {
        return;
    }
    const int32_t id = goods->item;
    const KzItemRecord& record = KzInventoryMgr::Record(id);
    const bool spell = id >= kSpellItems;
    const KzRect box = PriceBox();
    const int32_t h = id < kFurtherEntries ? gKzFontMgr->LineHeight(kRowStyle) : 0;
    const KzSurfaceLock lock(gKzGame->surface);
    gKzGame->FillRect(box, kBoxColour);
    gKzGame->FrameRect(box, kBlack);
    KzPage::DrawText(iItemText(spell ? 2 : 1, record.textNumber, 1), kNameStyle,
                     KzPoint{(box.left + box.right) / 2, box.top + 10}, kBlack, 1);
    char value[32];
    int32_t row = 0;
    // Places each row one line height below the last: with a height of 16 the rows start 30, 46
    // and 62 below the box's top. The buffer value is refilled between calls, so a row must be
    // drawn before the next one is formatted.
    auto next = [&](const char* label, const char* shown) {
        iRow(box, box.top + 30 + row++ * h, label, shown);
    };
    iNumberWithUnit(value, sizeof value, goods->price, " d");
    next(KzItemPage::Text(kPriceLabel), value);
    // Spells end here without weight or count rows. Ids after kLastSpell show the price alone; for
    // the others the index is the distance from the first spell, so 101503 asks for spell 3, and 0
    // is shown when there is no hero.
    if (spell) {
        if (id <= kLastSpell) {
            const KzHero* hero = gKzGame->hero;
            std::snprintf(value, sizeof value, "%d",
                          hero != nullptr ? hero->stats.GetSpellValue(id - kSpellItems) : 0);
            next(iItemText(2, 28, 11), value);
        }
        return;
    }
    iNumberWithUnit(value, sizeof value, record.weight, " q");
    next(iItemText(1, 28, 19), value);
    if (goods->count >= 2) {
        // Widened before the multiplication, so a large stack can't overflow 32 bits. A weight of
        // 5 and a count of 3 give rows of 5, 15 and 3.
        iNumberWithUnit(value, sizeof value, int64_t{record.weight} * goods->count, " q");
        next(iItemText(1, 28, 2), value);
        std::snprintf(value, sizeof value, "%d", goods->count);
        next(iItemText(1, 28, 4), value);
    }
    std::snprintf(value, sizeof value, "%d", record.value);
    if (record.kind == kKzItemWeapon || id == kWeaponLike) {
        next(iItemText(1, 28, 3), value);
    } else if (record.kind >= kKzItemShield && record.kind <= kKzItemHeadArmour) {
        next(iItemText(1, 28, 9), value);
    }
}

// The page.

KzItemPage::KzItemPage(KzTradeController* controller)
    : controller(controller), buy(controller->buy), haggling(controller->direct == 0 ? 1 : 0) {
    // The controller must exist, as its buy and direct fields were already read for the members
    // above. haggling is the opposite of direct at this moment, so a later change to direct
    // doesn't reach it.
    LoadBackground(kBackground);
    AddElement(new KzPicture(KzPoint{120, 81}, kTitlePanel));
    AddElement(new KzPicture(KzPoint{240, 368}, kMoneyPanel));
    doneButton = new KzButton(KzPoint{435, 368}, Text(kDoneText), kButtonPicture, 0, kButtonStyle);
    AddElement(doneButton);
    moneyField = new KzNumberField(KzRect{281, 375, 360, 392}, 0, 2, KzVector{0.6, 0.6, 0.6}, 1);
    AddElement(moneyField);
    scrollBar = new KzScrollBar(KzPoint{536, 113}, 0, kScrollPicture);
    scrollBar->change = ScrollChanged;
    AddElement(scrollBar);
    ShowMoney();
}

KzItemPage::~KzItemPage() {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->EraseNarration();
    }
    KzFadeOutHeldSound(itemSound, 250);
    itemSound = nullptr;
    KzFadeMusic(1.0);
    // The controller forgets this page before it hears of its end, and the
    // page touches neither it nor its goods afterwards.
    if (controller != nullptr) {
        if (controller->page == this) {
            controller->page = nullptr;
        }
        if (static_cast<KzItemPage*>(controller->tradePage) == this) {
            controller->tradePage = nullptr;
        }
    }
    controller = nullptr;
    // The callback is copied and cleared before the call, so it can't run a second time from this
    // page. It receives a page whose derived part is already destroyed, but whose own fields, such
    // as selected and closedByPlayer, can still be read.
    const KzCallback end = endCallback;
    endCallback.Set(nullptr, 0);
    end.Call(this);
}

int32_t KzItemPage::PageType() {
    return kKzPageItem;
}

void KzItemPage::Draw() {
    KzPage::Draw();
    if (itemPicture != nullptr && itemPicture->visible != 0) {
        KzGraphic* graphic = itemPicture->graphic;
        // The flags are cleared for this second draw only and then put back, so the picture's next
        // ordinary draw finds its own settings.
        const int32_t flags = graphic->flags;
        graphic->flags = 0;
        DrawGraphic(graphic, 1);
        graphic->flags = flags;
    }
}

void KzItemPage::OnKey(int32_t key) {
    // Only the low byte counts, so 0x11B is taken as 27, like 0x1B.
    switch (key & 0xFF) {
    case 27:
        // An earlier pick is dropped first, so the end callback finds none. The command may delete
        // the page, which is why the method returns without touching it again.
        selected = nullptr;
        OnCommand(doneButton); // closes the page
        return;
    case ' ':
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->StopSpeech(1);
        }
        return;
    default:
        KzPage::OnKey(key);
    }
}

int32_t KzItemPage::OnCommand(KzElement* element) {
    if (element == doneButton) {
        Close();
        return 1;
    }
    if (element == nullptr || element == KzNoElement()) {
        return 0; // a press on no element
    }
    // Labels, pictures and the scroll bar fail this cast and are ignored, as are offers whose
    // goods are not available.
    auto* offer = dynamic_cast<KzItemElement*>(element);
    if (offer == nullptr || offer->goods->available == 0) {
        return 0;
    }
    // The merchant may refuse the pick; the page stays as it is.
    if (controller != nullptr && controller->choice != nullptr && controller->choice(offer->goods->item) == 0) {
        return 0;
    }
    // Must come before Close: the page may be deleted there, and its end callback is the last
    // chance to read the pick.
    selected = offer->goods;
    Close(); // the controller opens the trade page
    return 1;
}

// Sets closedByPlayer before closing so that the end callback can tell this from a teardown.
// Without an interface manager the page deletes itself, so it has to be made with new, and callers
// must not use it after this.
void KzItemPage::Close() {
    closedByPlayer = 1;
    gKzGame->UpdateDisplay();
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->ClosePage(this);
    } else {
        delete this;
    }
}

void KzItemPage::PortraitClicked() {
    if (controller != nullptr) {
        controller->PortraitClicked();
    }
}

// The offer gets no place here. It stays at its default position until FinishFill runs, so that
// call must follow the last offer.
void KzItemPage::AddOffer(KzTradeGoods* goods) {
    auto* element = new KzItemElement(goods, buy);
    AddElement(element);
    offers.push_back(element);
}

void KzItemPage::FinishFill() {
    const auto count = static_cast<int32_t>(offers.size());
    // Counts the rows beyond the 24 offers that fit, rounded up: 24 offers give 7 / 8 = 0, 25 give
    // 1 and 33 give 2. Short lists make the difference negative, hence the lower limit of 0.
    scrollBar->maximum = std::max(0, (count - 17) / kColumns);
    scrollBar->SetValue(0);
    Layout();
}

void KzItemPage::Layout() {
    const int32_t first = kColumns * scrollBar->value;
    for (size_t k = 0; k < offers.size(); ++k) {
        KzItemElement* element = offers[k];
        // Signed, so offers scrolled off the top become negative and hidden instead of wrapping
        // round. At scroll value 1, offer 17 has i = 9, which is column 1 of row 1 at (164, 240).
        const int32_t i = static_cast<int32_t>(k) - first;
        element->visible = i >= 0 && i < kColumns * kRowsShown ? 1 : 0;
        if (element->visible != 0) {
            element->position = KzPoint{110 + 54 * (i % kColumns), 180 + 60 * (i / kColumns)};
        }
    }
}

void KzItemPage::ScrollChanged(KzSlider* slider) {
    // The handler is static, so it finds its page through the slider. The whole page is drawn
    // because every shown offer has changed place.
    auto* itemPage = static_cast<KzItemPage*>(slider->page);
    if (itemPage != nullptr) {
        itemPage->Layout();
        itemPage->Draw();
    }
}

int32_t KzItemPage::Coins() const {
    const KzInventoryItem* money = gKzInventoryMgr != nullptr
                                       ? gKzInventoryMgr->Find(KzInventoryMgr::kMoney, KzInventoryMgr::kHero)
                                       : nullptr;
    // No money entry and a negative count both mean 0 coins.
    return money != nullptr ? std::max(money->count, 0) : 0;
}

int32_t KzItemPage::Credit() const {
    // The credit is the hero's deposit; a saved game's negative one buys nothing.
    return std::max(gKzGame->gameState->deposit, 0);
}

int64_t KzItemPage::Money() const {
    // One side is widened before the addition, so two amounts of 2,000,000,000 give 4,000,000,000.
    // ShowMoney then shows that as 2,147,483,647, the most its field can take.
    return int64_t{Coins()} + Credit();
}

void KzItemPage::ShowMoney() {
    moneyField->SetValue(Saturated(Money()));
}

const char* KzItemPage::Text(int32_t n) {
    return gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->UiText(n) : "";
}

const char* KzItemPage::ItemText(int32_t noun, int32_t verb, int32_t condition) {
    KzMessageTree* texts = gKzInventoryMgr != nullptr ? gKzInventoryMgr->itemTexts : nullptr;
    const char* text = texts != nullptr ? texts->GetText(noun, verb, condition, 1) : nullptr;
    return text != nullptr ? text : "";
}

int32_t KzItemPage::Saturated(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The buy page: the goods still in stock.

KzBuyPage::KzBuyPage(KzTradeController* tradeController) : KzItemPage(tradeController) {
    // The base constructor has already derived haggling from the old value of direct, so it is
    // reset here by hand. direct and page are set before Start, so that it finds the trade already
    // tied to this page.
    if (tradeController->started == 0) {
        tradeController->direct = 1;
        tradeController->page = this;
        haggling = 0;
        tradeController->Start(); // only takes the page's end
    }
    AddElement(new KzLabel(KzPoint{320, 103}, Text(88), 1, kBlack, 1));
    AddElement(iPrompt());
    for (KzListNode* node = tradeController->goods.First(); node != nullptr; node = node->Next()) {
        auto* goods = static_cast<KzTradeGoods*>(node);
        // Only a count of exactly 0 is left out; a negative count is still listed.
        if (goods->count != 0) {
            AddOffer(goods);
        }
    }
    FinishFill();
}

// The sell page: the hero's items that the merchant takes.

KzSellPage::KzSellPage(KzTradeController* tradeController) : KzItemPage(tradeController) {
    GameStateBlock* state = gKzGame->gameState;
    for (KzListNode* node = gKzInventoryMgr->entries.First(); node != nullptr; node = node->Next()) {
        const auto* entry = static_cast<const KzInventoryItem*>(node);
        if (entry->owner != KzInventoryMgr::kHero) {
            continue;
        }
        KzTradeGoods* goods = iFirstGoods(tradeController, entry->item);
        if (goods == nullptr) {
            continue;
        }
        // Overwrites the count in the controller's own goods with what the hero can sell, even if
        // no offer follows. One equipped piece is held back: three with one equipped leave 2, and
        // a single equipped one leaves 0 and is not offered.
        goods->count = entry->count;
        goods->equipped = 0;
        if (goods->count != 0 && iEquipped(entry->item)) {
            goods->equipped = 1;
            goods->count -= 1;
        }
        // A spell whose flag is set in the game state is not offered. kNoFlag is ruled out first
        // so that it is never looked up as a flag.
        const bool knownSpell =
            goods->item >= kSpellItems && goods->flag != KzTradeGoods::kNoFlag && state->Flag(goods->flag);
        if (goods->count == 0 || knownSpell) {
            continue;
        }
        AddOffer(goods);
    }
    if (offers.empty()) {
        tradeController->greet = 1;
    } else {
        // The first offer decides the title for the whole list, which is why this needs at least
        // one. An empty page gets neither title nor prompt, but still runs FinishFill, which
        // leaves its scroll maximum at 0.
        const int32_t title = offers.front()->goods->item >= kSpellItems ? 192 : 86;
        AddElement(new KzLabel(KzPoint{320, 103}, Text(title), 1, kBlack, 1));
        AddElement(iPrompt());
    }
    FinishFill();
}
