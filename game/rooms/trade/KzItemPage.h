// The goods pages of a trade: KzItemPage, the base of the buy page, the sell
// page and the trade page (background, title panel, done button, the money
// the hero has and a scroll bar), and KzItemElement, the icon of one offer
// with its price box. The buy page lists the merchant's goods, the sell page
// the hero's items that the merchant takes; a click on an available offer
// picks it and closes the page, and the controller opens the trade page.
//
// A page calls its end callback (function(page, argument)) from its
// destructor, after which it touches neither the controller nor the goods.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/ui/KzElement.h"
#include "game/ui/KzPage.h"

#include <cstdint>
#include <vector>

class KzButton;
class KzNumberField;
class KzPicture;
class KzScrollBar;
class KzSlider;
class KzTradeController;
class Sound;
struct KzTradeGoods;

class KzItemElement : public KzPlainElement {
public:
    static constexpr int32_t kSize = 40;
    static constexpr int32_t kBoxDelay = 250; // ms the pointer rests before the price box shows

    KzItemElement(KzTradeGoods* goods, int32_t buy);

    void Draw() override;
    // Visible and inside the 40 x 40 square.
    int32_t HitTest(const KzPoint& point) override;
    // The price box.
    void Update() override;

    // The price box's rectangle for the element at its place.
    KzRect PriceBox() const;
    void DrawPriceBox() const;

    int32_t highlighted = 0;
    int32_t countdown = 0;
    KzTradeGoods* goods;
    int32_t boxShown = 0;
    KzPoint position{};
    int32_t buy;
};

class KzItemPage : public KzPage {
public:
    static constexpr int32_t kBackground = 101000;
    static constexpr int32_t kTitlePanel = 120016;
    static constexpr int32_t kMoneyPanel = 120059;
    static constexpr int32_t kScrollPicture = 120009;
    static constexpr int32_t kDoneText = 154;
    static constexpr int32_t kButtonPicture = 120000;
    static constexpr int32_t kButtonStyle = 3;
    static constexpr int32_t kFirstSpell = 101500;
    static constexpr int32_t kColumns = 8;
    static constexpr int32_t kRowsShown = 3;

    explicit KzItemPage(KzTradeController* controller);
    // Narration erased, the item sound faded out, the music back, the end
    // callback; then the elements and the base page.
    ~KzItemPage() override;

    int32_t PageType() override; // 4
    // The base's, then the item picture once more without stepping it.
    void Draw() override;
    // Escape leaves without a pick; Space cuts the merchant's line short.
    void OnKey(int32_t key) override;
    int32_t OnCommand(KzElement* element) override;

    // The interface manager's: a press on the merchant's portrait.
    void PortraitClicked();
    // The offers shown from the scroll bar's value.
    void Layout();
    // After a fill: the scroll bar's maximum for the offers, then the layout.
    void FinishFill();
    // The money field shows coins and credit.
    void ShowMoney();
    // Presents the display and closes the page (which deletes it).
    void Close();
    // Coins, credit (none below 0) and both (64-bit).
    int32_t Coins() const;
    int32_t Credit() const;
    int64_t Money() const;
    // The interface text n.
    static const char* Text(int32_t n);
    // An item text (noun 1 items, 2 spells; verb the text number), or "".
    static const char* ItemText(int32_t noun, int32_t verb, int32_t condition);
    // A 64-bit amount as shown in a 32-bit field.
    static int32_t Saturated(int64_t value);
    static void ScrollChanged(KzSlider* slider);

    KzButton* doneButton = nullptr;
    KzNumberField* moneyField = nullptr;
    KzScrollBar* scrollBar = nullptr;
    std::vector<KzItemElement*> offers; // owned by the element list
    KzTradeGoods* selected = nullptr;
    KzTradeController* controller;
    KzCallback endCallback;
    int32_t buy;
    int32_t haggling;
    KzPicture* itemPicture = nullptr; // the trade page's
    Sound* itemSound = nullptr;       // held while the item picture loops
    int32_t closedByPlayer = 0;       // closed by its own command (not torn down)

protected:
    // Adds an offer's element.
    void AddOffer(KzTradeGoods* goods);
};

class KzBuyPage : public KzItemPage {
public:
    // A controller that was not started becomes a direct trade of this page.
    explicit KzBuyPage(KzTradeController* controller);
};

class KzSellPage : public KzItemPage {
public:
    // An empty list sets the controller's greet field.
    explicit KzSellPage(KzTradeController* controller);
};
