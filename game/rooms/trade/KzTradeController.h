// A shop that a scene module scripts: the module makes the controller through
// the engine interface (buy 1: the merchant sells, 0: the hero sells), gives
// it the merchant's goods with their prices, his lines and his temper, and
// starts it. The controller opens a goods page (KzBuyPage or KzSellPage), a
// trade page for the item picked there (KzTradePage), and a fresh goods page
// after each trade, until the player leaves a goods page without picking or
// the merchant walks away; then it deletes itself, and its end function (the
// completion record it derives from) tells the module.
//
// Scene modules call operations 0-9 by slot, so their order is fixed: the
// deleting destructor and Set come from KzCallback, the rest follow here.
//
// The controller deletes itself from the end callbacks of its pages and
// from Start (a sell trade whose list is empty): nothing touches it after a
// call that may have done so. Pages it made forget it when it goes first.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzList.h"
#include "game/ui/KzConversationPage.h"
#include "game/world/KzWorldObject.h"

#include <cstdint>

class KzItemPage;
class KzMessageTree;
class KzRoomServices;
class KzTradePage;
struct KzMessage;

// One offer of the merchant: an item at a price per item.
struct KzTradeGoods : public KzListNode {
    KzTradeGoods(int32_t item, int32_t price, int32_t count, int32_t flag)
        : item(item), price(price), count(count), flag(flag) {}

    static constexpr int32_t kUnlimited = -1;
    static constexpr int32_t kNoFlag = -1;

    int32_t item;
    int32_t price;         // per item
    int32_t count;         // kUnlimited, or what is left
    int32_t flag;          // the game flag a trade of it sets, or kNoFlag
    int32_t available = 1; // 0: shown dimmed, not to be picked
    int32_t equipped = 0;  // the sell list found one of them equipped
};

class KzTradeController : public KzCallback {
public:
    static constexpr int32_t kEmptySellText = 117;
    static constexpr int32_t kConversationBackground = 120042;
    static constexpr int32_t kConversationScrollBar = 120045;
    static constexpr int32_t kMerchantPlace = 2; // where the merchant's talker goes

    // services: the engine interface through which the trade pages say
    // lines, take and pay money and reach the game state.
    KzTradeController(int32_t buy, KzWorldObject* merchant, KzRoomServices* services);
    // Slot 0: clears the talkers, calls the end function with (controller,
    // argument), deletes the goods; open pages of the trade forget it.
    ~KzTradeController() override;
    // Slot 1 is KzCallback::Set (the end function and its argument).

    virtual void SetHaggling(int32_t generous, int32_t temper);                          // 2
    virtual void SetMessageTree(KzMessageTree* tree);                                    // 3
    virtual void SetCounterLines(KzMessage* first, KzMessage* second, KzMessage* third); // 4
    virtual void SetDealLines(KzMessage* final, KzMessage* deal, KzMessage* greeting, KzMessage* haggledDeal,
                              KzMessage* loweredOffer); // 5
    virtual void SetInsultLines(KzMessage* first, KzMessage* second, KzMessage* third,
                                KzMessage* walkAway);                                                     // 6
    virtual void SetConversation(int32_t noun, int32_t verb, int32_t condition, KzConversationHook hook); // 7
    // Appends an offer; one whose item is not in the item table is refused.
    virtual void AddGoods(int32_t item, int32_t price, int32_t count, int32_t flag); // 8
    // Opens the goods page (or, for a direct trade, only takes its page's end).
    // May delete the controller.
    virtual void Start(); // 9

    // The end callbacks of the pages (source: the page, argument: the
    // controller). Each may delete the controller.
    static void GoodsPageClosed(void* page, KzCallbackArg controller);
    static void TradePageClosed(void* page, KzCallbackArg controller);
    // The end of every merchant line (and of the conversation page).
    static int32_t LineEnded(int32_t result, KzCallbackArg controller);
    static void ConversationEnded(void* page, KzCallbackArg controller);
    // A click on the merchant's portrait while a goods or trade page is on top.
    void PortraitClicked();

    // Says a line of the merchant's tree through the engine interface (as
    // the current line, with LineEnded at its end, when withEnd is set);
    // nothing for none.
    void SayLine(KzMessage* line, bool withEnd = true);
    // The interface text n as text only, with no end.
    void SayText(int32_t n, int32_t condition);
    // Gives the merchant a talker when he is a character without one.
    void EnsureTalker();
    KzCharacter* Merchant() const;

    // Fields, in the order the controller keeps them.
    int32_t buy;
    int32_t refused = 0;
    int32_t busy = 0;
    int32_t direct = 0;
    int32_t started = 0;
    int32_t silent = 0;
    int32_t greet = 0;
    KzItemPage* page = nullptr; // the goods page open now
    int32_t generous = 0;
    int32_t temper = 0;
    KzOwnedList goods;
    KzMessageTree* tree = nullptr;
    KzMessage* currentLine = nullptr;
    KzMessage* counterLines[3] = {};
    KzMessage* finalLine = nullptr;
    KzMessage* dealLine = nullptr;
    KzMessage* greetingLine = nullptr;
    KzMessage* haggledDealLine = nullptr;
    KzMessage* loweredOfferLine = nullptr;
    KzMessage* insultLines[4] = {}; // first, second, third, walk-away
    int16_t noun = 0;
    int16_t verb = 0;
    int16_t condition = 0;
    KzConversationHook hook = nullptr;
    KzObjectRef<KzWorldObject> merchant;
    KzRoomServices* services;
    KzTradePage* tradePage = nullptr;           // the trade page open now
    KzConversationPage* conversation = nullptr; // the one a portrait click opened
    // The module's say on an offer the hero picks (its item): 0 refuses it,
    // and the offer stays in the list; none: every offer may be picked.
    int32_t (*choice)(int32_t item) = nullptr;
    // An item whose offer the trade opens with, already picked (-1: none).
    int32_t openSelection = -1;

private:
    // A fresh goods page after a trade page (or the end of the trade when
    // none can be made). May delete the controller.
    void Reopen();
    // The goods page just shown closed on the offer of openSelection, which
    // opens its trade page at once.
    void OpenWithSelection();
};
