/*
 * Runs a trade as a chain of pages tied together by end callbacks. Start shows a goods page; when
 * that closes on a pick, GoodsPageClosed opens the trade page, and when that closes,
 * TradePageClosed goes back through Reopen to a fresh goods page. Each callback gets the
 * controller as its argument and clears the matching page pointer before going on. A closing that
 * does not lead to a next page deletes the controller, and the destructor then detaches whatever
 * still points to it. Code that calls Start, Reopen or a page's Close must therefore return
 * without touching members.
 */
#include "game/rooms/trade/KzTradeController.h"

#include <utility>

#include "game/frame/KzMessageTree.h"
#include "game/rooms/trade/KzItemPage.h"
#include "game/rooms/trade/KzTradePage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzCharacter.h"
#include "scenes/framework/KzRoomServices.h"

#include <exception>
#include <utility>

namespace {

constexpr int32_t kShowPageFlag = 1; // goods and trade pages cover the view
constexpr int32_t kTextOnly = -1;

// Turns the callback argument back into the controller; the Set calls below pack the pointer with
// the opposite cast.
KzTradeController* iController(KzCallbackArg argument) {
    return reinterpret_cast<KzTradeController*>(argument);
}

void iStopSpeech() {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->StopSpeech(0);
    }
}

void iShow(KzPage* page) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->ShowPage(page, kShowPageFlag);
    }
}

// Whether a page we remember is still open; compared by address only, since
// a page the stack deleted (a room change) is gone.
bool iOpen(const KzPage* page) {
    if (page == nullptr || gKzInterfaceMgr == nullptr) {
        return false;
    }
    for (const KzListNode* node = gKzInterfaceMgr->pageStack.First(); node != nullptr; node = node->Next()) {
        if (node == page) {
            return true;
        }
    }
    return false;
}

void iDebug(const char* text) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->DebugText(text);
    }
}

} // namespace

KzTradeController::KzTradeController(int32_t buy, KzWorldObject* merchant, KzRoomServices* services)
    : buy(buy), merchant(merchant), services(services) {}

KzTradeController::~KzTradeController() {
    // Pages still open (the module ended the trade itself) forget it and go.
    for (KzItemPage* open : {static_cast<KzItemPage*>(tradePage), page}) {
        if (open != nullptr) {
            // Both links are cut before the page is closed. With the end callback still set, the
            // closing page would run GoodsPageClosed or TradePageClosed, which would delete this
            // controller a second time.
            open->controller = nullptr;
            open->endCallback.Set(nullptr, 0);
            if (gKzInterfaceMgr != nullptr) {
                gKzInterfaceMgr->ClosePage(open);
            } else {
                delete open;
            }
        }
    }
    tradePage = nullptr;
    page = nullptr;
    // A line still being said, and a conversation still open, end without us.
    if (services != nullptr && services->sayCallback.function == LineEnded &&
        services->sayCallback.argument == reinterpret_cast<KzCallbackArg>(this)) {
        services->sayCallback = {nullptr, 0};
    }
    // iOpen has to come first: the pointer may be that of a page already deleted, and only a page
    // found on the stack may be dereferenced.
    if (iOpen(conversation) && conversation->completion.Argument() == reinterpret_cast<KzCallbackArg>(this)) {
        conversation->completion.Set(nullptr, 0);
    }
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->ClearTalkers(0);
    }
    // The end function runs before the goods are deleted, so it can still read the offers and what
    // is left of each.
    Call(this);
    goods.DeleteAll();
}

void KzTradeController::SetHaggling(int32_t generousValue, int32_t temperValue) {
    // Margin only asks whether generous is zero, and gives temper a weight from 0 to 4; other
    // temper values count as neutral.
    generous = generousValue;
    temper = temperValue;
}

void KzTradeController::SetMessageTree(KzMessageTree* messageTree) {
    tree = messageTree;
}

void KzTradeController::SetCounterLines(KzMessage* first, KzMessage* second, KzMessage* third) {
    // KzTradePage::Offer picks the line by its count of counter-offers, the first at index 0. The
    // third also stands in when there is no final line.
    counterLines[0] = first;
    counterLines[1] = second;
    counterLines[2] = third;
}

void KzTradeController::SetDealLines(KzMessage* final, KzMessage* deal, KzMessage* greeting,
                                     KzMessage* haggledDeal, KzMessage* loweredOffer) {
    finalLine = final;
    dealLine = deal;
    greetingLine = greeting;
    haggledDealLine = haggledDeal;
    loweredOfferLine = loweredOffer;
}

void KzTradeController::SetInsultLines(KzMessage* first, KzMessage* second, KzMessage* third,
                                       KzMessage* walkAway) {
    insultLines[0] = first;
    insultLines[1] = second;
    insultLines[2] = third;
    // This one may be null; the merchant then walks away at the third insult instead of the
    // fourth.
    insultLines[3] = walkAway;
}

void KzTradeController::SetConversation(int32_t n, int32_t v, int32_t c, KzConversationHook h) {
    // Stored as 16 bits. If all three numbers are 0, a click on the portrait opens no
    // conversation.
    noun = static_cast<int16_t>(n);
    verb = static_cast<int16_t>(v);
    condition = static_cast<int16_t>(c);
    hook = h;
}

void KzTradeController::AddGoods(int32_t item, int32_t price, int32_t count, int32_t flag) {
    if (!KzInventoryMgr::IsItem(item)) {
        iDebug("KzTradeController::AddGoods: no such item");
        return;
    }
    goods.Append(new KzTradeGoods(item, price, count, flag));
}

void KzTradeController::Start() {
    // A direct trade gets past this test with its page open, since for it Start only attaches the
    // end callback further down.
    if (direct == 0 && (page != nullptr || tradePage != nullptr)) {
        return; // started again while its pages are open
    }
    if (direct == 0) {
        started = 1;
        KzItemPage* made = nullptr;
        if (buy != 0) {
            made = new KzBuyPage(this);
        } else {
            made = new KzSellPage(this);
            // The flag is read after the sell page is built. KzTradePage also sets it when the
            // hero cancels, so a cancelled sale ends here, while in a buy trade the same flag
            // makes the merchant greet again.
            if (greet != 0) {
                // Nothing the merchant takes (or the hero left without a
                // deal): the trade ends here.
                delete made;
                // Reopen sets silent, so the text about an empty list is said only when the trade
                // is first started.
                if (silent == 0) {
                    SayText(kEmptySellText, 0);
                }
                delete this;
                return;
            }
        }
        page = made;
        iShow(made);
        if (Merchant() != nullptr) {
            EnsureTalker();
            if (greet != 0) {
                greet = 0;
                SayLine(greetingLine);
            }
        }
    }
    if (page != nullptr) {
        // The callback must be in place before OpenWithSelection, which may close the page at once
        // and relies on it to open the trade page.
        page->endCallback.Set(GoodsPageClosed, reinterpret_cast<KzCallbackArg>(this));
        OpenWithSelection();
    }
}

void KzTradeController::OpenWithSelection() {
    // Taken out and reset to -1 in one step. If it stayed set, each goods page opened after a
    // trade would pick the same item again.
    const int32_t item = std::exchange(openSelection, -1);
    if (item == -1 || page == nullptr) {
        return;
    }
    for (KzListNode* node = goods.First(); node != nullptr; node = node->Next()) {
        auto* offer = static_cast<KzTradeGoods*>(node);
        // When the item is not on offer or its offer is dimmed, the loop runs out and the goods
        // page simply stays open.
        if (offer->item == item && offer->available != 0) {
            page->selected = offer;
            page->Close(); // the goods page's end opens the trade page
            // The list must not be walked further: the callback may have deleted the controller
            // and its goods.
            return;
        }
    }
}

void KzTradeController::Reopen() {
    // A page that cannot be made (a picture or the pool missing) ends the
    // trade; the end callbacks run inside page destructors, which must not
    // throw.
    try {
        if (direct != 0) {
            auto* made = new KzBuyPage(this);
            page = made;
            iShow(made);
            made->endCallback.Set(GoodsPageClosed, reinterpret_cast<KzCallbackArg>(this));
            return;
        }
        silent = 1;
        // Start's guard lets this through because TradePageClosed has already cleared tradePage,
        // and page was cleared when the goods page closed.
        Start(); // may delete the controller
    } catch (const std::exception&) {
        iDebug("KzTradeController: a goods page could not be made");
        delete this;
    }
}

void KzTradeController::GoodsPageClosed(void* closing, KzCallbackArg argument) {
    KzTradeController* self = iController(argument);
    auto* goodsPage = static_cast<KzItemPage*>(closing);
    KzTradeGoods* picked = goodsPage->selected;
    if (self->page == goodsPage) {
        // Cleared so that the destructor does not close a page that is already closing.
        self->page = nullptr;
    }
    if (picked == nullptr || goodsPage->closedByPlayer == 0) {
        iStopSpeech();
        delete self;
        return;
    }
    try {
        // Building the page may throw, and tradePage is assigned only afterwards, so the handler
        // deletes a controller that holds no half-made page.
        auto* trade = new KzTradePage(self, picked);
        self->tradePage = trade;
        trade->endCallback.Set(TradePageClosed, argument);
        iShow(trade);
    } catch (const std::exception&) {
        iDebug("KzTradeController: the trade page could not be made");
        delete self;
    }
}

void KzTradeController::TradePageClosed(void* closing, KzCallbackArg argument) {
    KzTradeController* self = iController(argument);
    if (self->tradePage == closing) {
        self->tradePage = nullptr;
    }
    // A trade page deleted by a room change or at shut-down ends the trade
    // instead of opening a goods page while the pages are torn down.
    if (self->refused != 0 || static_cast<KzItemPage*>(closing)->closedByPlayer == 0) {
        iStopSpeech();
        delete self;
        return;
    }
    self->Reopen();
}

int32_t KzTradeController::LineEnded(int32_t, KzCallbackArg argument) {
    KzTradeController* self = iController(argument);
    if (self->currentLine != nullptr) {
        // An interrupted line leaves busy set, and the next click on the portrait then only clears
        // it instead of opening a conversation.
        self->busy = self->currentLine->interrupted;
        self->currentLine = nullptr;
    }
    self->EnsureTalker();
    return 0;
}

void KzTradeController::ConversationEnded(void*, KzCallbackArg argument) {
    iController(argument)->conversation = nullptr;
    // PortraitClicked cleared currentLine, so unless a line was started since, this leaves busy
    // alone and only gives the merchant his talker back.
    LineEnded(0, argument);
}

void KzTradeController::PortraitClicked() {
    if (busy == 0 && (noun != 0 || verb != 0 || condition != 0) && services != nullptr && tree != nullptr) {
        KzConversationPage* talk =
            services->CreateConversationPage(tree, 1, kConversationBackground, kConversationScrollBar);
        if (talk != nullptr) {
            currentLine = nullptr;
            conversation = talk;
            // The end callback and the hook are set before Start, so they are there from the
            // conversation's first line.
            talk->completion.Set(ConversationEnded, reinterpret_cast<KzCallbackArg>(this));
            talk->hook = hook;
            talk->Start(noun, verb, condition);
            talk->Draw();
        }
    }
    busy = 0;
}

void KzTradeController::SayLine(KzMessage* line, bool withEnd) {
    if (line == nullptr || services == nullptr || tree == nullptr) {
        return;
    }
    if (withEnd) {
        // Set before Say, because LineEnded reads it. A line said without an end leaves the
        // earlier current line alone.
        currentLine = line;
    }
    services->Say(tree, line->noun, line->verb, line->condition, withEnd ? LineEnded : nullptr,
                  withEnd ? reinterpret_cast<KzCallbackArg>(this) : 0, nullptr, kTextOnly, nullptr);
}

void KzTradeController::SayText(int32_t n, int32_t textCondition) {
    if (services != nullptr && gKzInterfaceMgr != nullptr) {
        // Looks the text up in the interface's own tree, so it works without a merchant's tree.
        services->Say(gKzInterfaceMgr->uiTree, n, 0, textCondition, nullptr, 0, nullptr, kTextOnly, nullptr);
    }
}

KzCharacter* KzTradeController::Merchant() const {
    KzWorldObject* object = merchant.Get();
    // The type is tested before the cast, so a merchant that is some other object, or is gone,
    // gives null.
    return object != nullptr && object->type == kKzCharacterType ? static_cast<KzCharacter*>(object)
                                                                 : nullptr;
}

void KzTradeController::EnsureTalker() {
    KzCharacter* character = Merchant();
    // Repeated calls are harmless: a character that already has a talker is left as he is.
    if (character != nullptr && character->talker == nullptr && services != nullptr) {
        services->CreateTalker(character, kMerchantPlace);
    }
}
