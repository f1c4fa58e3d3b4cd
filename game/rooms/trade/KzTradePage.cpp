/*
 * Lets the hero haggle over one offer and settles it. OnCommand takes typed and clicked input into
 * offer and quantity; Offer weighs the price against the bounds from Margin and Limits, then
 * either moves the merchant's asking price and says a line or hands over to Deal, which moves
 * money and items. The prices asking and offer are per item, and the totals on screen are those
 * times quantity. When Offer returns 1 the page is settled: the offer button is held and only the
 * done button still acts. Leaving before that sets the controller's greet flag.
 */
#include "game/rooms/trade/KzTradePage.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzText.h"
#include "game/rooms/trade/KzTradeController.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzHeldSound.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzNumberField.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzTextBox.h"
#include "game/ui/KzTextField.h"
#include "game/world/KzHero.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr int32_t kSpellItems = KzItemPage::kFirstSpell;
constexpr int32_t kButtonPicture = KzItemPage::kButtonPicture;
constexpr int32_t kButtonStyle = KzItemPage::kButtonStyle;
constexpr int32_t kFramePicture = 120013;
constexpr int32_t kBoxPicture = 120012;
constexpr int32_t kArrowDown = 120006;
constexpr int32_t kArrowUp = 120007;
// Nine digits keep the largest entry, 999999999, within int32_t; ten could pass 2147483647.
constexpr int32_t kEntryLength = 9; // digits of a typed offer or quantity
constexpr int32_t kLabelStyle = 6;
constexpr int32_t kFieldStyle = 2;
constexpr int32_t kUpKey = 30;
constexpr int32_t kDownKey = 31;
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// Interface texts of the page.
enum : int32_t {
    kBuyNowText = 85,
    kCancelText = 2,
    kTotalText = 105,
    kMerchantBuyText = 106,
    kHeroBuyText = 107,
    kPriceText = 108,
    kOfferText = 112,
    kCoinsText = 113,
    kCoinText = 114,
    kQuantityText = 130,
    kMerchantSellText = 195,
    kHeroSellText = 196,
};

const KzVector kBlack{0.0, 0.0, 0.0};
const KzVector kGrey6{0.6, 0.6, 0.6};
const KzVector kGrey4{0.4, 0.4, 0.4};

int32_t iSaturated(int64_t value) {
    return KzItemPage::Saturated(value);
}

int64_t iFloorHalf(int64_t sum) {
    // Rounds down for negative sums too, where plain division would round towards zero: 7 gives 3
    // and -7 gives -4.
    return sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
}

const char* iItemText(int32_t noun, int32_t verb, int32_t condition) {
    return KzItemPage::ItemText(noun, verb, condition);
}

KzHeroStats* iHeroStats() {
    return gKzGame->hero != nullptr ? &gKzGame->hero->stats : nullptr;
}

} // namespace

// The rules of haggling and paying.

int32_t KzTradePage::Margin(int32_t generous, int32_t statistics, int32_t temper) {
    static constexpr int32_t kByTemper[5] = {10, 5, 0, -5, -10};
    // A temper outside the table adds nothing, so the index is never out of range.
    const int32_t byTemper = temper >= 0 && temper < 5 ? kByTemper[temper] : 0;
    // The result is a percentage of the price. A generous merchant of temper 1 facing statistics
    // of 160 gives 5 + 4 + 5 = 14; an ungenerous one of temper 4 facing 0 gives -15.
    return (generous != 0 ? 5 : -5) + statistics / 40 + byTemper;
}

KzHaggleLimits KzTradePage::Limits(int32_t price, int32_t margin, int32_t counters, int32_t asking) {
    KzHaggleLimits limits{};
    if (counters <= 3) {
        // For a price of 200 and a margin of 10 the swing is 20: the merchant sells from 180 up
        // and buys up to 220. A negative margin turns this round, so -10 gives 220 and 180.
        const double swing = static_cast<double>(margin) * price / 100.0;
        limits.low = std::max<int64_t>(1, static_cast<int64_t>(std::trunc(price - swing)));
        limits.high = static_cast<int64_t>(std::trunc(price + swing));
    } else {
        // After the fourth counter-offer the price he asks is itself the limit, so only meeting it
        // closes the deal.
        limits.low = limits.high = asking;
    }
    // Here the margin counts as coins, not percent: price 200 and margin 10 give insults below 90
    // when buying and above 410 when selling. The 64-bit arithmetic keeps twice a large price from
    // overflowing.
    limits.insultBelow = int64_t{price / 2} - margin;
    limits.insultAbove = 2 * int64_t{price} + margin;
    return limits;
}

int32_t KzTradePage::MostToBuy(int32_t stock, int32_t held) {
    // The room left in the hero's inventory; a held count outside 0 to kMaxCount is clamped first.
    int32_t most = KzInventoryMgr::kMaxCount - std::clamp(held, 0, KzInventoryMgr::kMaxCount);
    if (stock != KzTradeGoods::kUnlimited) {
        most = std::min(most, std::max(stock, 0));
    }
    // The answer is at least 1, even with no stock or no room, so the page always has a quantity
    // to show.
    return std::max(most, 1);
}

bool KzTradePage::SplitPayment(int64_t total, int32_t coins, int32_t credit, int32_t& fromCoins,
                               int32_t& fromCredit) {
    // Both parts are zeroed first, so a refused payment leaves the caller with nothing to take.
    fromCoins = fromCredit = 0;
    coins = std::max(coins, 0);
    credit = std::max(credit, 0);
    if (total < 0 || total > int64_t{coins} + credit) {
        return false;
    }
    // Pays from the purse down to a reserve of kSpareCoins, then from credit, and touches the
    // reserve last. With 30 coins above the reserve and 50 credit, a total of 20 takes 20 coins,
    // 60 takes 30 and 30, and 90 takes 40 coins and all 50 credit.
    const int64_t spare = int64_t{coins} - kSpareCoins;
    if (total <= spare) {
        fromCoins = static_cast<int32_t>(total);
        return true;
    }
    // A purse below the reserve makes spare negative; nothing is then taken from it as long as
    // credit covers the total.
    const int64_t first = std::max<int64_t>(spare, 0);
    const int64_t rest = total - first;
    if (rest <= credit) {
        fromCoins = static_cast<int32_t>(first);
        fromCredit = static_cast<int32_t>(rest);
    } else {
        // What credit cannot cover comes out of the reserve. The sum is total minus credit, which
        // the test at the top keeps within coins, so the cast loses nothing.
        fromCoins = static_cast<int32_t>(first + rest - credit);
        fromCredit = credit;
    }
    return true;
}

// The page.

KzTradePage::KzTradePage(KzTradeController* tradeController, KzTradeGoods* traded)
    : KzItemPage(tradeController), goods(traded) {
    asking = offer = goods->price;
    // A hero who cannot pay the price starts with an offer of all his money: price 100 and money
    // 60 give 60. An empty purse still gives 1, the lowest offer the page allows.
    if (buy != 0 && Money() < offer) {
        offer = iSaturated(std::max<int64_t>(Money(), 1));
    }
    // A limited offer starts at its whole count, an unlimited one at 1, because kUnlimited is -1
    // and no real number.
    const int32_t start = goods->count == KzTradeGoods::kUnlimited ? 1 : goods->count;
    quantity = LimitQuantity(start);
    const bool spell = goods->item >= kSpellItems;
    AddElement(new KzLabel(KzPoint{320, 103}, Text(spell ? kSpellTitleText : kTitleText), 1, kBlack, 1));
    AddElement(new KzPicture(KzPoint{118, 118}, kFramePicture));

    // The merchant's row, then the hero's (buy: merchant above); the
    // hero's price is an entry, added after the row.
    auto row = [&](int32_t y, int32_t label, KzNumberField** field, KzNumberField*& total,
                   int32_t totalSlot) {
        AddElement(new KzLabel(KzPoint{278, y + 17}, Text(label), kLabelStyle, kBlack, 0));
        AddElement(new KzPicture(KzPoint{278, y + 25}, kBoxPicture));
        // The merchant's row fills slots 0 and 1 of totals, the hero's 2 and 3; the number field
        // between them is kept in its own member. ShowTotals switches all of them together.
        totals[totalSlot] = new KzPicture(KzPoint{418, y + 25}, kBoxPicture);
        total = new KzNumberField(KzRect{427, y + 31, 498, y + 44}, 0, kFieldStyle, kGrey4, 1);
        totals[totalSlot + 1] = new KzLabel(KzPoint{458, y + 67}, Text(kTotalText), kLabelStyle, kBlack, 1);
        for (KzElement* e : {totals[totalSlot], static_cast<KzElement*>(total), totals[totalSlot + 1]}) {
            // Totals start hidden, since for a single item they would only repeat the price.
            e->visible = 0;
            AddElement(e);
        }
        if (field != nullptr) {
            *field = new KzNumberField(KzRect{287, y + 31, 358, y + 44}, asking, kFieldStyle, kGrey6, 1);
            AddElement(*field);
        }
    };
    const int32_t merchantRow = buy != 0 ? 125 : 205;
    row(merchantRow, buy != 0 ? kMerchantBuyText : kMerchantSellText, &askingField, askingTotal, 0);
    // Without haggling the hero's row is not made, which is why later code tests the offer
    // elements for null before using them.
    if (haggling != 0) {
        const int32_t heroRow = buy != 0 ? 205 : 125;
        row(heroRow, buy != 0 ? kHeroBuyText : kHeroSellText, nullptr, offerTotal, 2);
        offerEntry = new KzTextField(KzRect{287, heroRow + 31, 356, heroRow + 48}, kEntryLength, 1,
                                     kFieldStyle, kGrey6);
        AddElement(offerEntry);
        offerDown = new KzButton(KzPoint{250, heroRow + 29}, nullptr, kArrowDown, 0, kButtonStyle);
        offerUp = new KzButton(KzPoint{366, heroRow + 29}, nullptr, kArrowUp, 0, kButtonStyle);
        AddElement(offerDown);
        AddElement(offerUp);
        ShowNumber(offerEntry, offer);
    }
    // Spells and single items get no quantity entry, so their quantity keeps the value set above.
    if (!spell && goods->count != 1) {
        AddElement(new KzPicture(KzPoint{418, 310}, kBoxPicture));
        quantityEntry = new KzTextField(KzRect{427, 316, 496, 333}, kEntryLength, 1, kFieldStyle, kGrey6);
        AddElement(quantityEntry);
        quantityDown = new KzButton(KzPoint{390, 314}, nullptr, kArrowDown, 0, kButtonStyle);
        quantityUp = new KzButton(KzPoint{506, 314}, nullptr, kArrowUp, 0, kButtonStyle);
        AddElement(quantityDown);
        AddElement(quantityUp);
        char label[128];
        if (buy != 0) {
            std::snprintf(label, sizeof label, "%s", Text(kQuantityText));
        } else {
            // The number in this label is the quantity at opening; later changes of the quantity
            // do not alter it.
            std::snprintf(label, sizeof label, "%s  %d", iItemText(1, 28, 4), quantity);
        }
        AddElement(new KzLabel(KzPoint{458, 352}, label, kLabelStyle, kBlack, 1));
        ShowNumber(quantityEntry, quantity);
    }
    // The values are filled in before the totals can become visible.
    UpdateTotals();
    ShowTotals();
    offerButton = new KzButton(KzPoint{118, 368}, Text(buy != 0 && haggling == 0 ? kBuyNowText : kOfferText),
                               kButtonPicture, 0, kButtonStyle);
    AddElement(offerButton);
    // The inherited done button reads as cancel until Deal gives it the done text.
    CopyText(Text(kCancelText), doneButton->name, sizeof doneButton->name);
    ShowItemDetails(goods->item);
}

KzTradePage::~KzTradePage() = default;

int32_t KzTradePage::LimitQuantity(int32_t n) const {
    n = std::max(1, n);
    const KzInventoryItem* held =
        gKzInventoryMgr != nullptr ? gKzInventoryMgr->Find(goods->item, KzInventoryMgr::kHero) : nullptr;
    if (buy == 0) {
        if (held != nullptr) {
            // One equipped item is held back: of three held with one equipped, two can be sold.
            n = std::min(n, held->count - (goods->equipped != 0 ? 1 : 0));
        }
    } else if (goods->item < kSpellItems) {
        // Items are bounded by stock and by room in the inventory, spells below by stock alone.
        n = std::min(n, MostToBuy(goods->count, held != nullptr ? held->count : 0));
    } else if (goods->count != KzTradeGoods::kUnlimited) {
        n = std::min(n, goods->count);
    }
    // The lower bound wins over all the limits above, so the result is never 0 or negative.
    return std::max(1, n);
}

void KzTradePage::SetQuantity(int32_t n) {
    // Compares the wanted number, not the limited one. With a limit and quantity of 5, a typed 50
    // goes on, is cut back to 5, and the entry is rewritten to show it.
    if (n == quantity) {
        return;
    }
    quantity = LimitQuantity(n);
    ShowNumber(quantityEntry, quantity);
    // At a quantity of 1 the totals are hidden and may go stale; they are recalculated here before
    // ShowTotals brings them back.
    if (quantity > 1) {
        UpdateTotals();
    }
    ShowTotals();
}

void KzTradePage::UpdateTotals() {
    // Multiplied in 64 bits and then saturated, so large prices and quantities do not wrap in the
    // display.
    askingTotal->SetValue(iSaturated(int64_t{asking} * quantity));
    if (offerTotal != nullptr) {
        offerTotal->SetValue(iSaturated(int64_t{offer} * quantity));
    }
}

void KzTradePage::ShowTotals() {
    const int32_t wanted = quantity > 1 ? 1 : 0;
    // The page is redrawn only when the totals appear or disappear.
    if (wanted == totalsShown) {
        return;
    }
    totalsShown = wanted;
    for (KzElement* e : totals) {
        if (e != nullptr) {
            e->visible = wanted;
        }
    }
    askingTotal->visible = wanted;
    if (offerTotal != nullptr) {
        offerTotal->visible = wanted;
    }
    Draw();
}

void KzTradePage::ShowAsking() {
    askingField->SetValue(asking);
}

void KzTradePage::ShowNumber(KzTextField* field, int32_t value) {
    if (field == nullptr) {
        return;
    }
    // Large enough for any int32_t: at most eleven characters and the terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    field->SetText(digits);
    if (field->visible != 0) {
        field->Draw();
    }
}

void KzTradePage::OnKey(int32_t key) {
    // Only the low byte chooses the case, but the base class gets the whole key.
    switch (key & 0xFF) {
    case 13:
        // Passes no button, so the typed numbers are taken over and no offer is made.
        OnCommand(KzNoElement());
        return;
    case kUpKey:
        // Without haggling the key does nothing, and it is not passed on to the base class either.
        if (offerUp != nullptr) {
            OnCommand(offerUp);
        }
        return;
    case kDownKey:
        if (offerDown != nullptr) {
            OnCommand(offerDown);
        }
        return;
    default:
        KzItemPage::OnKey(key);
    }
}

int32_t KzTradePage::OnCommand(KzElement* element) {
    // Handled before the held test, since this button must still work once the page is settled.
    if (element == doneButton) {
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->StopSpeech(0);
        }
        if (offerButton->held == 0 && controller != nullptr) {
            // Start reads this on the way back: in a buy trade the merchant greets again, in a
            // sell trade the controller ends.
            controller->greet = 1; // left without a deal
        }
        Close();
        return 1;
    }
    if (offerButton->held != 0) {
        return 0;
    }
    // The typed values count from here on.
    if (focus != nullptr) {
        focus->SetFocus(0);
        focus = nullptr;
    }
    if (haggling != 0) {
        // The entry is read before the clicked element is handled, so typing 50 and then clicking
        // the up arrow gives 51.
        const int32_t typed = TextToInt(offerEntry->text);
        if (typed != offer) {
            // An offer below 1 is raised to 1, and the entry is rewritten to match.
            offer = std::max(typed, 1);
            if (typed < 1) {
                ShowNumber(offerEntry, offer);
            }
            if (quantity > 1) {
                UpdateTotals();
            }
            ShowTotals();
        }
    }
    if (quantityEntry != nullptr) {
        const int32_t typed = TextToInt(quantityEntry->text);
        if (typed != quantity) {
            SetQuantity(typed);
        }
    }
    if (element == offerButton) {
        // A result of 1 means no further offer can be made here, whether through a deal, a
        // walk-away or lack of money; 0 leaves the button and arrows usable.
        if (Offer() == 1) {
            offerButton->Hold();
            for (KzElement* arrow :
                 {static_cast<KzElement*>(offerUp), static_cast<KzElement*>(offerDown),
                  static_cast<KzElement*>(quantityUp), static_cast<KzElement*>(quantityDown)}) {
                if (arrow != nullptr) {
                    arrow->visible = 0;
                }
            }
            Draw();
        }
    } else if (element != nullptr && (element == offerEntry || element == quantityEntry)) {
        // Focus was taken away above so that the typed text could be read; a click on an entry
        // gives it back to that entry.
        focus = element;
        element->SetFocus(1);
    } else if (element != nullptr && (element == quantityUp || element == quantityDown)) {
        // The step may go out of range; SetQuantity brings it back, so going down from 1 asks for
        // 0 and gets 1.
        SetQuantity(quantity + (element == quantityUp ? 1 : -1));
    } else if (element != nullptr && (element == offerUp || element == offerDown)) {
        // Stops at the largest int32_t and at 1, so the steps neither overflow nor reach an offer
        // of nothing.
        offer = element == offerUp ? (offer < kMaxInt ? offer + 1 : offer) : std::max(offer - 1, 1);
        ShowNumber(offerEntry, offer);
        if (quantity > 1) {
            UpdateTotals();
        }
        ShowTotals();
    }
    return 1;
}

int32_t KzTradePage::HeroStatistics() const {
    const KzHeroStats* stats = iHeroStats();
    return stats != nullptr ? stats->GetStat(4) + stats->GetStat(5) : 0;
}

int32_t KzTradePage::Offer() {
    KzTradeController* c = controller;
    if (c == nullptr) {
        return 1;
    }
    if (c->refused != 0) {
        // Said without an end callback, so currentLine and busy stay as the walk-away line left
        // them.
        c->SayLine(c->finalLine, false);
        return 0;
    }
    const int32_t perItem = haggling != 0 ? offer : asking;
    // Tests the price of one item only; Deal tests the total for the whole quantity.
    if (buy != 0 && Money() < perItem) {
        c->SayText(kShortText, 0);
        return 1;
    }
    if (haggling == 0) {
        // Deal charges offer, which equals asking here: the constructor lowers it only when money
        // is short of the price, and the test above catches that case.
        return Deal();
    }
    const bool changed = offer != lastOffer;
    // Offers may only move towards the merchant. After offering 50 for something he sells, 40 gets
    // the lowered-offer line and settles the page without a deal. A lastOffer of 0 means that none
    // was made yet.
    if (changed && lastOffer != 0 && (buy != 0 ? offer < lastOffer : offer > lastOffer)) {
        c->SayLine(c->loweredOfferLine, true);
        return 1;
    }
    // Remembered before the offer is judged, so repeating it counts neither as a new insult nor as
    // a new counter-offer.
    lastOffer = offer;
    const int32_t margin = Margin(c->generous, HeroStatistics(), c->temper);
    const int32_t price = goods->price;
    const KzHaggleLimits limits = Limits(price, margin, counterCount, asking);
    const int64_t limit = buy != 0 ? limits.low : limits.high;

    // Accepted.
    if (buy != 0 ? offer >= limits.low : offer <= limits.high) {
        // The merchant's field now shows the agreed price, which may be better for him than his
        // limit.
        asking = offer;
        ShowAsking();
        if (quantity > 1) {
            UpdateTotals();
        }
        ShowTotals();
        return Deal();
    }
    // Taken as an insult.
    if (buy != 0 ? offer < limits.insultBelow : offer > limits.insultAbove) {
        if (changed) {
            ++insultCount;
        }
        bool walkAway = false;
        switch (insultCount) {
        case 1:
        case 2:
            c->currentLine = c->insultLines[insultCount - 1];
            break;
        case 3:
            c->currentLine = c->insultLines[2];
            // With no walk-away line the third insult ends the trade; otherwise he says the third
            // line and leaves at the fourth.
            walkAway = c->insultLines[3] == nullptr;
            break;
        case 4:
            if (c->insultLines[3] != nullptr) {
                c->currentLine = c->insultLines[3];
            }
            walkAway = true;
            break;
        default:
            break;
        }
        if (walkAway) {
            if (KzHeroStats* stats = iHeroStats()) {
                stats->AdjustStanding(kWalkAwayStanding);
            }
            if (c->temper > 4) {
                c->temper -= 1;
            }
            // TradePageClosed reads this and ends the whole trade instead of opening another goods
            // page.
            c->refused = 1;
        }
        if (insultCount >= 1 && insultCount <= 4) {
            c->SayLine(c->currentLine, true);
        }
        return c->refused != 0 ? 1 : 0;
    }
    // A counter-offer halfway towards his limit.
    if (counterCount < kMaxCounters && changed) {
        ++counterCount;
        // At a price of 200 with a limit of 180, successive counter-offers ask 190, 185 and 182,
        // the last rounded down from 182.5.
        asking = iSaturated(iFloorHalf(int64_t{asking} + limit));
    }
    KzMessage* line = nullptr;
    switch (counterCount) {
    case 1:
    case 2:
        line = c->counterLines[counterCount - 1];
        break;
    case 3:
        line = c->counterLines[2];
        if (c->finalLine == nullptr) {
            // With no final line the third counter line is his last word, so the price goes to the
            // limit one step early.
            asking = iSaturated(limit);
        }
        break;
    case 4:
        // He stops halving and asks the limit itself. From the next offer on, Limits returns this
        // asking price, so it no longer moves.
        asking = iSaturated(limit);
        [[fallthrough]];
    default:
        line = c->finalLine != nullptr ? c->finalLine : c->counterLines[2];
        break;
    }
    // A low limit can round down to 0: price 1 with margin -10 lets him pay at most 0.9, cut to 0,
    // and he still names 1.
    asking = std::max(asking, 1);
    ShowAsking();
    if (quantity > 1) {
        UpdateTotals();
    }
    ShowTotals();
    c->SayLine(line, true);
    return 0;
}

int32_t KzTradePage::Deal() {
    KzTradeController* c = controller;
    KzRoomServices* services = c != nullptr ? c->services : nullptr;
    if (services == nullptr || gKzInventoryMgr == nullptr) {
        return 0;
    }
    const int32_t id = goods->item;
    // 64-bit: a typed offer times a typed quantity cannot wrap to a total
    // that passes the money test.
    const int64_t total = int64_t{offer} * quantity;
    bool traded = true;
    if (buy != 0) {
        int32_t fromCoins = 0;
        int32_t fromCredit = 0;
        // Runs before anything is changed, so a failed payment leaves money, inventory and stock
        // as they were and the page open for another offer.
        if (!SplitPayment(total, Coins(), Credit(), fromCoins, fromCredit)) {
            c->SayText(kShortText, quantity > 1 ? kSeveralCondition : 0);
            return 0;
        }
        if (fromCoins > 0) {
            services->PayMoney(fromCoins, 1, 1);
        }
        if (fromCredit > 0) {
            gKzGame->gameState->deposit -= fromCredit;
            // A payment from credit alone does not go through PayMoney, so the coin sound is
            // played here.
            if (fromCoins == 0) {
                KzElement::PlaySound(kCoinSound);
            }
        }
        gKzInventoryMgr->Add(id, quantity, KzInventoryMgr::kHero);
        if (goods->count != KzTradeGoods::kUnlimited) {
            // Cannot fall below 0, which matters because the quantity is at least 1 even for an
            // empty stock.
            goods->count = std::max(goods->count - quantity, 0);
        }
        if (id >= kSpellItems) {
            if (KzHeroStats* stats = iHeroStats()) {
                // Spell items are numbered from kFirstSpell, so the difference is the spell's own
                // number.
                stats->LearnSpell(id - kSpellItems, 200);
            }
        }
    } else if (gKzInventoryMgr->Find(id, KzInventoryMgr::kHero) != nullptr) {
        // Must come before the cast below, which would otherwise cut the total down to a wrong
        // sum.
        if (total > kMaxInt) {
            return 0; // more than any purse holds: nothing is paid
        }
        // A negative amount pays the hero.
        services->PayMoney(-static_cast<int32_t>(total), 1, 1);
        // A sold spell is not taken out of the hero's inventory.
        if (id < kSpellItems) {
            gKzInventoryMgr->Add(id, -quantity, KzInventoryMgr::kHero);
        }
        if (goods->count != KzTradeGoods::kUnlimited) {
            goods->count = std::max(goods->count - quantity, 0);
        }
    } else {
        // The item is no longer held: no money moves and the offer's flag is not set.
        traded = false;
    }
    if (traded && goods->flag != KzTradeGoods::kNoFlag) {
        // A points flag scores; any other is only set.
        if (KzHeroStats* stats = iHeroStats()) {
            stats->AwardFlag(goods->flag);
        } else {
            gKzGame->gameState->SetFlag(goods->flag, true);
        }
    }
    ShowMoney();
    // Leaving is no longer a cancel: returning 1 makes OnCommand hold the offer button, and the
    // done button then leaves greet alone.
    CopyText(Text(kDoneText), doneButton->name, sizeof doneButton->name);
    doneButton->Draw();
    // Any counter-offer made on this page selects the haggled line, even if the hero ended up
    // paying the full price.
    c->SayLine(counterCount != 0 ? c->haggledDealLine : c->dealLine, true);
    return 1;
}

void KzTradePage::ShowItemDetails(int32_t id) {
    const KzItemRecord& record = KzInventoryMgr::Record(id);
    const int32_t noun = id >= kSpellItems ? 2 : 1;
    // The alternative text replaces only the description; the name further down still uses the
    // record's own number.
    const bool plainText = gKzGame->gameState->Flag(kDescriptionFlag) && record.textNumber == 85;
    char price[96];
    std::snprintf(price, sizeof price, "%s %d%s", Text(kPriceText), goods->price,
                  Text(goods->price < 2 ? kCoinText : kCoinsText));
    description = iItemText(noun, plainText ? 8 : record.textNumber, 5);
    description += "\n\n";
    description += price;
    // A null itemName marks the first call, which makes the elements; later calls change them in
    // place.
    if (itemName == nullptr) {
        try {
            itemPicture = new KzPicture(KzPoint{128, 127}, id);
            AddElement(itemPicture);
        } catch (const Kz::ResNotFound&) {
            itemPicture = nullptr; // the page works without the large picture
            if (gKzInterfaceMgr != nullptr) {
                gKzInterfaceMgr->DebugText("KzTradePage: no picture of the item");
            }
        }
        itemName =
            new KzLabel(KzPoint{180, 272}, iItemText(noun, record.textNumber, 1), kLabelStyle, kBlack, 1);
        itemDescription =
            new KzTextBox(KzRect{120, 282, 346, 344}, description.c_str(), kLabelStyle, kBlack, 0);
        AddElement(itemName);
        AddElement(itemDescription);
    } else {
        // Stays null if the first picture was not found, and then no later picture is shown
        // either.
        if (itemPicture != nullptr) {
            itemPicture->SetGraphic(id);
        }
        itemName->SetLabelText(iItemText(noun, record.textNumber, 1));
        CopyText(description.c_str(), itemDescription->text, sizeof itemDescription->text);
    }
    Draw();
    // The item's own sound: a looping picture keeps it going, else it plays once.
    const int32_t sound = record.shownSound;
    // A held sound that already belongs to this item goes on without a restart; anything else is
    // faded out and forgotten first.
    if (sound == 0 || itemSound == nullptr || itemSoundNumber != sound) {
        KzFadeOutHeldSound(itemSound, 250);
        itemSound = nullptr;
        itemSoundNumber = 0;
        if (sound != 0) {
            // Without a picture nothing counts as looping, so the sound plays once.
            const bool looping = itemPicture != nullptr && (itemPicture->graphic->flags & kKzAnimLoop) != 0;
            if (looping) {
                itemSound = KzStartHeldSound(sound, 0, -1, 250);
                // The number is kept only if the sound started, so a failed start is tried again
                // at the next call.
                itemSoundNumber = itemSound != nullptr ? sound : 0;
            } else {
                try {
                    KzElement::PlaySound(sound);
                } catch (const Kz::ResNotFound&) {
                    // an item without its sound is still traded
                }
            }
        }
    }
    KzFadeMusic(0.3);
}
