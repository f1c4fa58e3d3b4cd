// Shops in the running game, scripted by the test module through the
// engine interface and the trade controller's own slots: the goods and sell
// lists, a visit that buys and sells, haggling that succeeds, counters,
// insults and ends in a walk-away, how a purchase is paid from coins and
// credit, and totals past the 32-bit range that pay nothing.
#include "tests/scenes/framework/KzTestModule.h"

#include "game/frame/KzMessageTree.h"
#include "game/ui/KzConversationPage.h"
#include "game/rooms/trade/KzItemPage.h"
#include "game/ui/KzScrollBar.h"
#include "game/ui/KzTalker.h"
#include "game/ui/KzTextField.h"
#include "game/rooms/trade/KzTradeController.h"
#include "game/rooms/trade/KzTradePage.h"
#include "game/world/KzNpc.h"
#include "tests/game/KzVtableSlot.h"
#include "tests/game/KzGolden.h"
#include "tests/game/main/KzFrontEnd.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Said = std::tuple<int32_t, int32_t, int32_t, int32_t>; // file, noun, verb, condition
std::vector<Said> gSaid;

TEST(KzTradeController, OperationsKeepTheirSlots) {
    EXPECT_EQ(KzVirtualSlot(&KzTradeController::Set), 1);
    EXPECT_EQ(KzVirtualSlot(&KzTradeController::SetHaggling), 2);
    EXPECT_EQ(KzVirtualSlot(&KzTradeController::SetMessageTree), 3);
    EXPECT_EQ(KzVirtualSlot(&KzTradeController::SetCounterLines), 4);
    EXPECT_EQ(KzVirtualSlot(&KzTradeController::SetDealLines), 5);
    EXPECT_EQ(KzVirtualSlot(&KzTradeController::SetInsultLines), 6);
    EXPECT_EQ(KzVirtualSlot(&KzTradeController::SetConversation), 7);
    EXPECT_EQ(KzVirtualSlot(&KzTradeController::AddGoods), 8);
    EXPECT_EQ(KzVirtualSlot(&KzTradeController::Start), 9);
}

TEST(KzTradeRules, TheMarginComesFromGenerosityStatisticsAndTemper) {
    struct Case {
        int32_t generous, statistics, temper, margin;
    };
    for (const Case& c : {Case{0, 80, 2, -3}, Case{1, 80, 2, 7}, Case{0, 0, 0, 5}, Case{0, 0, 4, -15},
                          Case{0, 39, 1, 0}, Case{1, 200, 3, 5}, Case{0, 0, 7, -5}}) {
        EXPECT_EQ(KzTradePage::Margin(c.generous, c.statistics, c.temper), c.margin)
            << c.generous << " " << c.statistics << " " << c.temper;
    }
    const KzHaggleLimits limits = KzTradePage::Limits(100, -3, 0, 100);
    EXPECT_EQ(limits.low, 103);
    EXPECT_EQ(limits.high, 97);
    EXPECT_EQ(limits.insultBelow, 53);
    EXPECT_EQ(limits.insultAbove, 197);
    // After three counters the merchant holds to his asking price.
    const KzHaggleLimits held = KzTradePage::Limits(100, -3, 4, 101);
    EXPECT_EQ(held.low, 101);
    EXPECT_EQ(held.high, 101);
    EXPECT_EQ(KzTradePage::Limits(1, 50, 0, 1).low, 1) << "never below 1";
}

TEST(KzTradeRules, ThePurchaseSpendsTheLastFiftyCoinsAfterTheCredit) {
    struct Case {
        int64_t total;
        int32_t coins, credit;
        bool paid;
        int32_t fromCoins, fromCredit;
    };
    const Case cases[] = {
        {30, 60, 20, true, 10, 20},
        {5, 60, 20, true, 5, 0},
        {40, 60, 20, true, 20, 20},
        {80, 60, 20, true, 60, 20},
        {81, 60, 20, false, 0, 0},
        {30, 20, 100, true, 0, 30},
        {-1, 60, 20, false, 0, 0},
        {0, 0, 0, true, 0, 0},
        {4294967296, 65535, 2147483647, false, 0, 0},
        {100, 200, -50, true, 100, 0}, // a credit below 0 pays nothing and costs nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " from " << c.coins << "/" << c.credit);
        int32_t fromCoins = -1;
        int32_t fromCredit = -1;
        EXPECT_EQ(KzTradePage::SplitPayment(c.total, c.coins, c.credit, fromCoins, fromCredit), c.paid);
        EXPECT_EQ(fromCoins, c.fromCoins);
        EXPECT_EQ(fromCredit, c.fromCredit);
    }
    EXPECT_EQ(KzTradePage::MostToBuy(-1, 65000), 535);
    EXPECT_EQ(KzTradePage::MostToBuy(3, 0), 3);
    EXPECT_EQ(KzTradePage::MostToBuy(-1, 65535), 1);
}

class KzShop : public KzFrontEnd {
protected:
    // Before the game starts: the pixel format of the display.
    virtual PlatPixelFormat Format() const { return PlatPixelFormat::RGB565; }

    static constexpr int32_t kMerchantFile = 310;
    static constexpr int32_t kPotion = 101143;
    static constexpr int32_t kDagger = 101110;
    static constexpr int32_t kArmour = 101104;

    void SetUp() override {
        KzFrontEnd::SetUp();
        host.OpenDisplay(Format());
        Start();
        services = gKzRoomServices;
        hero = NewGame();
        m = std::make_unique<KzTestModule>();
        m->Construct(services);
        tree.reset(services->CreateMessageTree(kMerchantFile));
        merchant = services->CreateNpc(1, "Trader", 0, nullptr);
        merchant->modelNumber = 20;
        gSaid.clear();
        services->sayTrace = [](int32_t file, int32_t noun, int32_t verb, int32_t condition, int32_t) {
            gSaid.emplace_back(file, noun, verb, condition);
        };
        SetPurse(1000);
        services->state.deposit = 0;
        // Statistics 4 and 5 add up to 80: the margin of a plain merchant is -3.
        hero->stats.SetStat(4, 40);
        hero->stats.SetStat(5, 40);
    }
    void TearDown() override {
        gKzInterfaceMgr->CloseAllPages();
        services->sayTrace = nullptr;
        m.reset();
        tree.reset();
    }

    KzMessage* Line(int32_t noun, int32_t verb, int32_t condition) {
        return tree->Find(noun, verb, condition, 1);
    }
    intptr_t Op(KzTradeController* c, int32_t op, std::initializer_list<intptr_t> words = {}) {
        KzTestRequest request;
        request.command = kKzTestTradeOp;
        request.a[0] = KzWord(c);
        request.a[1] = op;
        int i = 2;
        for (const intptr_t w : words) {
            request.a[i++] = w;
        }
        return m->Send(request).result;
    }
    // A controller through slot 32 with the sample merchant's lines.
    KzTradeController* Merchant(int32_t mode, int32_t temper = 2, KzWorldObject* who = nullptr) {
        auto* c = reinterpret_cast<KzTradeController*>(
            m->Slot(32, {KzWord(who != nullptr ? who : merchant), mode}).result);
        EXPECT_NE(c, nullptr);
        Op(c, 1, {7});
        Op(c, 2, {0, temper});
        Op(c, 3, {KzWord(tree.get())});
        Op(c, 4, {KzWord(Line(2, 29, 106)), KzWord(Line(2, 29, 107)), KzWord(Line(2, 29, 108))});
        Op(c, 5,
           {KzWord(Line(2, 29, 114)), KzWord(Line(1, 8, 140)), KzWord(Line(2, 29, 113)),
            KzWord(Line(2, 29, 115)), KzWord(Line(2, 29, 116))});
        Op(c, 6,
           {KzWord(Line(2, 29, 117)), KzWord(Line(2, 29, 118)), KzWord(Line(2, 29, 119)),
            KzWord(Line(2, 29, 120))});
        Op(c, 7, {1, 8, 151});
        return c;
    }
    void Goods(KzTradeController* c, int32_t item, int32_t price, int32_t count, int32_t flag = -1) {
        Op(c, 8, {item, price, count, flag});
    }
    bool Ended() { return m->Log().find("TradeDone(7);") != std::string::npos; }
    bool SaidLine(int32_t noun, int32_t verb, int32_t condition) {
        for (const Said& s : gSaid) {
            if (s == Said{kMerchantFile, noun, verb, condition}) {
                return true;
            }
        }
        return false;
    }
    int32_t Held(int32_t item) {
        const KzInventoryItem* entry = gKzInventoryMgr->Find(item, KzInventoryMgr::kHero);
        return entry != nullptr ? entry->count : 0;
    }
    // Picks offer k of the goods page on top; the trade page opens.
    KzTradePage* Pick(size_t k) {
        auto* goods = Top<KzItemPage>();
        EXPECT_NE(goods, nullptr);
        if (goods == nullptr || k >= goods->offers.size()) {
            return nullptr;
        }
        const KzItemElement* offer = goods->offers[k];
        ClickAt(KzPoint{offer->position.x + 20, offer->position.y + 20});
        return Top<KzTradePage>();
    }
    // Types an offer and presses the offer button.
    void Offer(KzTradePage* page, const char* offer) {
        page->offerEntry->SetText(offer);
        Click(page->offerButton);
    }

    KzRoomServices* services = nullptr;
    KzHero* hero = nullptr;
    KzNpc* merchant = nullptr;
    std::unique_ptr<KzTestModule> m;
    std::unique_ptr<KzMessageTree> tree;
};

TEST_F(KzShop, AVisitBuysAndSellsThroughTheModule) {
    KzTradeController* c = Merchant(1);
    Goods(c, kPotion, 10, 2);
    Goods(c, kDagger, 25, -1, 300);
    Op(c, 9);
    auto* goods = Top<KzBuyPage>();
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->PageType(), kKzPageItem);
    ClickAt(KzPoint{300, 330}); // on no element: nothing
    ClickAt(Centre(goods->moneyField->rect));
    ASSERT_EQ(Top<KzBuyPage>(), goods);
    ASSERT_EQ(goods->offers.size(), 2u);
    EXPECT_EQ(goods->moneyField->value, 1000);
    ASSERT_NE(merchant->talker, nullptr) << "the merchant speaks from a portrait";

    // The potions at their price, two of them: the haggle is won at once.
    KzTradePage* trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->quantity, 2);
    EXPECT_EQ(trade->totalsShown, 1);
    Offer(trade, "10");
    EXPECT_EQ(trade->offerButton->held, 1);
    EXPECT_EQ(Held(KzInventoryMgr::kMoney), 980);
    EXPECT_EQ(Held(kPotion), 2);
    EXPECT_STREQ(trade->doneButton->name, UiText(154).c_str());
    EXPECT_TRUE(SaidLine(1, 8, 140)) << "the deal line";
    Click(trade->doneButton);

    // A fresh goods page without the potions; the dagger sets its flag.
    goods = Top<KzBuyPage>();
    ASSERT_NE(goods, nullptr);
    ASSERT_EQ(goods->offers.size(), 1u);
    trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    EXPECT_NE(trade->quantityEntry, nullptr) << "unlimited goods: the hero chooses how many";
    Offer(trade, "30");
    EXPECT_EQ(Held(kDagger), 1);
    EXPECT_EQ(Held(KzInventoryMgr::kMoney), 950) << "his price was 25, the hero offered 30";
    EXPECT_TRUE(services->state.Flag(300));
    Click(trade->doneButton);
    ASSERT_NE(Top<KzBuyPage>(), nullptr);
    Key(27);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
    EXPECT_TRUE(Ended());

    // Selling: the merchant pays per item; the equipped one stays.
    gKzInventoryMgr->Add(kArmour, 3, KzInventoryMgr::kHero);
    gKzInventoryMgr->Equip(gKzInventoryMgr->Find(kArmour, KzInventoryMgr::kHero), 0);
    m->Ask(kKzTestClearLog);
    c = Merchant(0);
    Goods(c, kPotion, 4, -1);
    Goods(c, kArmour, 30, -1);
    Op(c, 9);
    auto* selling = Top<KzSellPage>();
    ASSERT_NE(selling, nullptr);
    ASSERT_EQ(selling->offers.size(), 2u);
    EXPECT_EQ(selling->offers[1]->goods->count, 2) << "three, one of them equipped";
    trade = Pick(1);
    ASSERT_NE(trade, nullptr);
    trade->SetQuantity(3);
    EXPECT_EQ(trade->quantity, 2);
    Offer(trade, "29"); // at most his limit of 97 %
    EXPECT_EQ(Held(kArmour), 1);
    EXPECT_EQ(Held(KzInventoryMgr::kMoney), 950 + 58);
    EXPECT_NE(gKzInventoryMgr->equipment[2], nullptr);
    Click(trade->doneButton);
    // The potions are still his to sell; then the hero leaves.
    selling = Top<KzSellPage>();
    ASSERT_NE(selling, nullptr);
    EXPECT_EQ(selling->offers.size(), 1u);
    Click(selling->doneButton);
    EXPECT_TRUE(Ended());
}

TEST_F(KzShop, TheSellListTakesOnlyWhatTheHeroCanPartWith) {
    // Nothing the merchant takes: text 117, and the trade ends at once.
    ASSERT_EQ(Held(kDagger), 0);
    KzTradeController* c = Merchant(0);
    Goods(c, kDagger, 10, -1);
    Op(c, 9);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
    EXPECT_STREQ(gKzInterfaceMgr->narrationText, UiText(117).c_str());
    EXPECT_TRUE(Ended());

    // Only the equipped one: not listed either.
    m->Ask(kKzTestClearLog);
    gKzInventoryMgr->Add(kArmour, 1, KzInventoryMgr::kHero);
    gKzInventoryMgr->Equip(gKzInventoryMgr->Find(kArmour, KzInventoryMgr::kHero), 0);
    c = Merchant(0);
    Goods(c, kArmour, 10, -1);
    Op(c, 9);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
    EXPECT_TRUE(Ended());

    // Selling the last one ends the trade without a word.
    m->Ask(kKzTestClearLog);
    gKzInventoryMgr->Add(kPotion, 1, KzInventoryMgr::kHero);
    c = Merchant(0);
    Goods(c, kPotion, 5, -1);
    Op(c, 9);
    KzTradePage* trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    Offer(trade, "4");
    EXPECT_EQ(Held(kPotion), 0);
    gKzInterfaceMgr->EraseNarration();
    Click(trade->doneButton);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
    EXPECT_EQ(gKzInterfaceMgr->narrationShown, 0);
    EXPECT_TRUE(Ended());
}

TEST_F(KzShop, LeavingATradePageWithoutADealBringsTheGreeting) {
    KzTradeController* c = Merchant(1);
    Goods(c, kPotion, 10, -1);
    Op(c, 9);
    KzTradePage* trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->quantity, 1);
    EXPECT_EQ(trade->totalsShown, 0);
    gSaid.clear();
    Click(trade->doneButton);
    ASSERT_NE(Top<KzBuyPage>(), nullptr);
    EXPECT_TRUE(SaidLine(2, 29, 113));
    EXPECT_FALSE(Ended());

    // A sell trade left the same way ends without a word.
    Key(27);
    EXPECT_TRUE(Ended());
    m->Ask(kKzTestClearLog);
    gKzInventoryMgr->Add(kPotion, 2, KzInventoryMgr::kHero);
    c = Merchant(0);
    Goods(c, kPotion, 5, -1);
    Op(c, 9);
    trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    Key(27);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(Held(kPotion), 2);
}

TEST_F(KzShop, APickTheModuleRefusesLeavesTheGoodsPageAndATradeMayOpenOnAnOffer) {
    KzTradeController* c = Merchant(1);
    Goods(c, kPotion, 10, 2);
    Goods(c, kDagger, 25, -1);
    c->choice = [](int32_t item) { return item == 101143 ? 0 : 1; };
    Op(c, 9);
    auto* goods = Top<KzBuyPage>();
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(Pick(0), nullptr) << "refused: the potions cannot be chosen";
    EXPECT_EQ(Top<KzBuyPage>(), goods);
    KzTradePage* trade = Pick(1);
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->goods->item, kDagger);
    gKzInterfaceMgr->CloseAllPages();

    // Opened on the dagger's offer: its trade page comes at once.
    KzTradeController* d = Merchant(1);
    Goods(d, kPotion, 10, 2);
    Goods(d, kDagger, 25, -1);
    d->openSelection = kDagger;
    Op(d, 9);
    trade = Top<KzTradePage>();
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->goods->item, kDagger);
    EXPECT_EQ(d->openSelection, -1);
}

TEST_F(KzShop, PagesTornDownByARoomChangeEndTheTrade) {
    KzTradeController* c = Merchant(1);
    Goods(c, kPotion, 10, -1);
    Op(c, 9);
    ASSERT_NE(Pick(0), nullptr);
    const int32_t made = KzPage::pagesMade;
    gKzInterfaceMgr->CloseAllPages(); // what a room change does
    EXPECT_EQ(KzPage::pagesMade, made) << "no goods page made while the pages went";
    EXPECT_EQ(gKzInterfaceMgr->pageStack.First(), nullptr);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
    EXPECT_TRUE(Ended());
}

TEST_F(KzShop, TwentyFiveOffersScrollByOneRow) {
    KzTradeController* c = Merchant(1);
    for (int32_t i = 0; i < 25; ++i) {
        Goods(c, 101101 + i, 5, -1);
    }
    Goods(c, 99, 5, -1);    // no such item: refused
    Goods(c, 101130, 5, 0); // none left: not listed
    Op(c, 9);
    const int32_t made = KzPage::pagesMade;
    Op(c, 9); // a second start while the page is open makes nothing
    EXPECT_EQ(KzPage::pagesMade, made);
    auto* goods = Top<KzBuyPage>();
    ASSERT_NE(goods, nullptr);
    ASSERT_EQ(goods->offers.size(), 25u);
    EXPECT_EQ(goods->scrollBar->maximum, 1);
    EXPECT_EQ(goods->offers[24]->visible, 0);
    goods->scrollBar->SetValue(1);
    goods->Layout();
    EXPECT_EQ(goods->offers[7]->visible, 0);
    EXPECT_EQ(goods->offers[24]->visible, 1);
    EXPECT_EQ(goods->offers[24]->position.x, 110 + 54 * 0);
    EXPECT_EQ(goods->offers[24]->position.y, 180 + 60 * 2);
    // The price box stays within the page: moved right to 80, up to end at 400.
    EXPECT_EQ(goods->offers[0]->PriceBox().left, 80);
    goods->scrollBar->SetValue(0);
    goods->Layout();
    const KzRect low = goods->offers[16]->PriceBox();
    EXPECT_EQ(low.bottom, 400);
    EXPECT_LT(low.top, goods->offers[16]->position.y + 42);
    Op(c, 0); // the module ends the trade itself: its page goes with it
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
    EXPECT_TRUE(Ended());
}

TEST_F(KzShop, HagglingAcceptsCountersAndTakesOffence) {
    KzTradeController* c = Merchant(1);
    Goods(c, kDagger, 100, -1);
    Op(c, 9);
    // 103 meets his limit at once.
    KzTradePage* trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    Offer(trade, "103");
    EXPECT_EQ(Held(kDagger), 1);
    EXPECT_EQ(Held(KzInventoryMgr::kMoney), 897);
    Click(trade->doneButton);

    // 60 is countered halfway to his limit: (100 + 103) / 2.
    trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    gSaid.clear();
    Offer(trade, "60");
    EXPECT_EQ(trade->asking, 101);
    EXPECT_EQ(trade->counterCount, 1);
    EXPECT_EQ(trade->offerButton->held, 0);
    EXPECT_TRUE(SaidLine(2, 29, 106));
    // A lower offer than the last ends the haggling on this page.
    Offer(trade, "59");
    EXPECT_EQ(trade->offerButton->held, 1);
    EXPECT_TRUE(SaidLine(2, 29, 116));
    EXPECT_EQ(Held(kDagger), 1);
    Click(trade->doneButton);

    // 40 is below 53: an insult; the fourth walks him out.
    trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    const int32_t standing = hero->stats.GetRaw(5);
    const char* offers[] = {"40", "41", "42", "43"};
    const int32_t lines[] = {117, 118, 119, 120};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(offers[i]);
        gSaid.clear();
        Offer(trade, offers[i]);
        EXPECT_EQ(trade->insultCount, i + 1);
        EXPECT_TRUE(SaidLine(2, 29, lines[i]));
        EXPECT_EQ(trade->offerButton->held, i == 3 ? 1 : 0);
    }
    EXPECT_EQ(c->refused, 1);
    EXPECT_LE(hero->stats.GetRaw(5), standing);
    Click(trade->doneButton);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr) << "no goods page after a walk-away";
    EXPECT_TRUE(Ended());
    EXPECT_EQ(Held(KzInventoryMgr::kMoney), 897);
}

TEST_F(KzShop, ADirectPurchasePaysCoinsThenCreditThenTheLastFifty) {
    auto* c = reinterpret_cast<KzTradeController*>(m->Slot(32, {0, 1}).result);
    ASSERT_NE(c, nullptr);
    Op(c, 1, {7});
    Goods(c, kPotion, 30, -1);
    auto* goods = reinterpret_cast<KzItemPage*>(m->Slot(33, {KzWord(c)}).result);
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(c->direct, 1);
    services->ShowPage(goods);
    SetPurse(60);
    services->state.deposit = 20;
    KzTradePage* trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->haggling, 0);
    EXPECT_EQ(trade->offerEntry, nullptr);
    Click(trade->offerButton);
    EXPECT_EQ(Held(KzInventoryMgr::kMoney), 50);
    EXPECT_EQ(services->state.deposit, 0);
    EXPECT_EQ(Held(kPotion), 1);
    EXPECT_EQ(trade->moneyField->value, 50);
    Click(trade->doneButton);
    // A direct trade goes back to a buy page of its own.
    goods = Top<KzBuyPage>();
    ASSERT_NE(goods, nullptr);
    trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    Click(trade->offerButton); // 50 coins left, 30 to pay: short by the last fifty
    EXPECT_EQ(Held(KzInventoryMgr::kMoney), 20);
    Click(trade->doneButton);
    trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    gKzInterfaceMgr->EraseNarration();
    Click(trade->offerButton);
    EXPECT_STREQ(gKzInterfaceMgr->narrationText, UiText(116).c_str());
    EXPECT_EQ(Held(kPotion), 2);
    Key(27);
    Key(27);
    EXPECT_TRUE(Ended());
}

TEST_F(KzShop, ATotalPastTheIntegerRangeIsRefusedAndPaysNothing) {
    // 41200 a piece (his limit), 60000 of them: negative in 32 bits.
    services->state.deposit = 100000;
    KzTradeController* c = Merchant(1);
    Goods(c, kPotion, 40000, -1);
    Op(c, 9);
    KzTradePage* trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    trade->quantityEntry->SetText("60000");
    gKzInterfaceMgr->EraseNarration();
    Offer(trade, "41200");
    EXPECT_EQ(trade->quantity, 60000);
    EXPECT_EQ(trade->asking, 41200) << "accepted, then refused for the total";
    EXPECT_EQ(Held(KzInventoryMgr::kMoney), 1000);
    EXPECT_EQ(services->state.deposit, 100000);
    EXPECT_EQ(Held(kPotion), 0);
    EXPECT_STREQ(gKzInterfaceMgr->narrationText, "You cannot afford that many.");
    Key(27);
    Key(27);

    // Selling 60000 at 38800 each (his limit) would pay out more than any
    // purse holds.
    m->Ask(kKzTestClearLog);
    gKzInventoryMgr->Add(kPotion, 60000, KzInventoryMgr::kHero);
    c = Merchant(0);
    Goods(c, kPotion, 40000, -1);
    Op(c, 9);
    trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->quantity, 60000);
    Offer(trade, "38800");
    EXPECT_EQ(Held(KzInventoryMgr::kMoney), 1000);
    EXPECT_EQ(Held(kPotion), 60000);
    EXPECT_EQ(trade->offerButton->held, 0);
}

TEST_F(KzShop, APortraitClickOpensTheMerchantsConversation) {
    KzTradeController* c = Merchant(1);
    Goods(c, kPotion, 10, -1);
    Op(c, 9);
    ASSERT_NE(Top<KzBuyPage>(), nullptr);
    const KzTalker* portrait = merchant->talker;
    ASSERT_NE(portrait, nullptr);
    ClickAt(KzPoint{portrait->x + 10, portrait->y + 10});
    auto* talk = Top<KzConversationPage>();
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(c->conversation, talk);
    Key(27); // its close button
    EXPECT_EQ(c->conversation, nullptr);
    EXPECT_NE(Top<KzBuyPage>(), nullptr);

    // The module may end the trade while a trade page is open.
    ASSERT_NE(Pick(0), nullptr);
    Op(c, 0);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
    EXPECT_TRUE(Ended());
}

TEST_F(KzShop, ABoughtSpellIsLearnedAndAKnownOneIsNotOffered) {
    constexpr int32_t kDart = 101500;
    constexpr int32_t kWard = 101501;
    KzTradeController* c = Merchant(1);
    Goods(c, kWard, 50, 1);
    Op(c, 9);
    KzTradePage* trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->quantityEntry, nullptr) << "one spell at a time";
    Offer(trade, "52");
    EXPECT_EQ(Held(kWard), 1);
    EXPECT_EQ(hero->stats.GetSpellValue(1), 200);
    Click(trade->doneButton);
    EXPECT_TRUE(Top<KzBuyPage>()->offers.empty()) << "the only one was sold";
    Key(27);

    // Spells the hero knows: one whose flag is set is not bought back; a
    // sold spell stays with the hero.
    gKzInventoryMgr->Add(kDart, 1, KzInventoryMgr::kHero);
    services->state.SetFlag(400, true);
    c = Merchant(0);
    Goods(c, kDart, 20, -1, 400);
    Goods(c, kWard, 20, -1, 401);
    Op(c, 9);
    auto* selling = Top<KzSellPage>();
    ASSERT_NE(selling, nullptr);
    ASSERT_EQ(selling->offers.size(), 1u);
    EXPECT_EQ(selling->offers[0]->goods->item, kWard);
    trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    Offer(trade, "19");
    EXPECT_EQ(Held(kWard), 1);
    EXPECT_EQ(Held(KzInventoryMgr::kMoney), 1000 - 52 + 19);
    EXPECT_TRUE(services->state.Flag(401));
}

// The pages as the player sees them: the buy page with the price box over
// an offer, and a trade page in the middle of a haggle over three items.
class KzShopPicture : public KzShop, public ::testing::WithParamInterface<PlatPixelFormat> {
protected:
    PlatPixelFormat Format() const override { return GetParam(); }
    void Expect(const std::string& name) {
        Frames(2);
        KzExpectGolden(host.display->Frame(), name + "-" + KzFormatName(GetParam()), GetParam());
    }
};

TEST_P(KzShopPicture, ShowsTheGoodsAndTheTradePage) {
    KzTradeController* c = Merchant(1);
    Goods(c, kPotion, 12, 5);
    Goods(c, kDagger, 25, -1);
    Goods(c, kArmour, 120, 1);
    Op(c, 9);
    auto* goods = Top<KzBuyPage>();
    ASSERT_NE(goods, nullptr);
    // The price box shows once the pointer has rested on the potion.
    const KzItemElement* potion = goods->offers[0];
    gKzInterfaceMgr->SetMousePos(KzPoint{potion->position.x + 20, potion->position.y + 20});
    Frames(20);
    Expect("trade-goods");

    KzTradePage* trade = Pick(0);
    ASSERT_NE(trade, nullptr);
    trade->quantityEntry->SetText("3");
    Offer(trade, "10");
    ASSERT_EQ(trade->counterCount, 1);
    gKzInterfaceMgr->SetMousePos(KzPoint{600, 20});
    Expect("trade-haggle");
}

INSTANTIATE_TEST_SUITE_P(Formats, KzShopPicture,
                         ::testing::Values(PlatPixelFormat::RGB555, PlatPixelFormat::RGB565));

} // namespace
