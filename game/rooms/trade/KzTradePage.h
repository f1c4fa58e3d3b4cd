// The page on which one offer picked on a goods page is traded: the item
// large with its name, description and price, the merchant's price, the
// quantity and the totals, and, when the trade haggles, the hero's own offer
// with its arrows. The offer button concludes the deal at the merchant's
// price, or lets the merchant accept, counter or take offence at the hero's
// offer; each answer is one of the controller's lines.
//
// Totals are 64-bit: a typed offer times a typed quantity that passes the
// money the hero has is refused, and no deal ever hands a negative amount to
// the money operation.
#pragma once

#include "game/rooms/trade/KzItemPage.h"

#include <cstdint>
#include <string>

class KzLabel;
class KzTextBox;
class KzTextField;

// The merchant's limits for one round of haggling over price P with margin
// a (percent): he accepts a buy offer of low or more and a sell offer of
// high or less, and takes offence below P / 2 - a (buy) or above 2 P + a
// (sell).
struct KzHaggleLimits {
    int64_t low;
    int64_t high;
    int64_t insultBelow; // buy
    int64_t insultAbove; // sell
};

class KzTradePage : public KzItemPage {
public:
    static constexpr int32_t kTitleText = 91;
    static constexpr int32_t kSpellTitleText = 192;
    static constexpr int32_t kShortText = 116;
    static constexpr int32_t kSeveralCondition = 109;
    static constexpr int32_t kSpareCoins = 50; // spent only after the credit
    static constexpr int32_t kCoinSound = 60300;
    static constexpr int32_t kDescriptionFlag = 126;
    static constexpr int32_t kWalkAwayStanding = -20;
    static constexpr int32_t kMaxCounters = 5;

    KzTradePage(KzTradeController* controller, KzTradeGoods* goods);
    ~KzTradePage() override;

    // Enter takes the typed values, the up and down keys step the offer.
    void OnKey(int32_t key) override;
    int32_t OnCommand(KzElement* element) override;

    // The quantity, within 1, the stock or the hero's count, and what can be
    // carried and paid.
    void SetQuantity(int32_t n);
    // Shows the totals while the quantity is above 1 and hides them at 1.
    void ShowTotals();
    // One press of the offer button: 1 when trading on this page is over.
    int32_t Offer();
    // The deal at the offer: 1 when it was made.
    int32_t Deal();
    void ShowItemDetails(int32_t id);

    // The margin in percent of a merchant (generous or not, temper 0-4) for a
    // hero whose statistics 4 and 5 add up to statistics.
    static int32_t Margin(int32_t generous, int32_t statistics, int32_t temper);
    // counters: the counter-offers made so far; past three the merchant holds
    // to his asking price.
    static KzHaggleLimits Limits(int32_t price, int32_t margin, int32_t counters, int32_t asking);
    // The most of an item the hero can take on (at least 1): the stock
    // (kUnlimited: no limit) and the room left in his stack of held.
    static int32_t MostToBuy(int32_t stock, int32_t held);
    // How a purchase of total is paid from coins and credit: the coins taken
    // (the last 50 only after the credit) and the credit taken; false when
    // coins and credit do not cover it.
    static bool SplitPayment(int64_t total, int32_t coins, int32_t credit, int32_t& fromCoins,
                             int32_t& fromCredit);

    KzTradeGoods* goods;
    std::string description;
    int32_t asking = 0;
    int32_t offer = 0;
    int32_t lastOffer = 0;
    int32_t quantity = 1;
    int32_t counterCount = 0;
    int32_t insultCount = 0;
    KzLabel* itemName = nullptr;
    KzTextBox* itemDescription = nullptr;
    KzButton* offerButton = nullptr;
    KzButton* offerUp = nullptr;
    KzButton* offerDown = nullptr;
    KzButton* quantityUp = nullptr;
    KzButton* quantityDown = nullptr;
    KzNumberField* askingField = nullptr;
    KzNumberField* askingTotal = nullptr;
    KzNumberField* offerTotal = nullptr;
    KzTextField* offerEntry = nullptr;
    KzTextField* quantityEntry = nullptr;
    KzElement* totals[6] = {}; // pictures and labels of both rows' totals
    int32_t totalsShown = 0;
    int32_t itemSoundNumber = 0; // the shown sound the page plays, or 0

private:
    // n within 1, the stock or the hero's count (less an equipped one), and
    // what he can carry.
    int32_t LimitQuantity(int32_t n) const;
    // The totals' values for the quantity.
    void UpdateTotals();
    void ShowAsking();
    void ShowOffer();
    void ShowNumber(KzTextField* field, int32_t value);
    // The value the hero's statistics give the haggling.
    int32_t HeroStatistics() const;
};
