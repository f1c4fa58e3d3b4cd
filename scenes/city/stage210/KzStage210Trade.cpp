// Room 210: the dock trader's buy and sell sessions. His goods, his prices
// and what he pays, his lines, and the flags that the four rare wares carry:
// each can be bought once, and selling one back makes it buyable again.
#include "scenes/city/stage210/KzStage210Room.h"

#include "game/rooms/trade/KzTradeController.h"
#include "scenes/city/stage210/KzStage210Keys.h"
#include "scenes/framework/KzModule.h"

using namespace stage210;

namespace {

// Builds the trader's buy and sell sessions and settles the session flags once they end. Both
// sessions follow one path: a trade controller is made for the trader, goods go in from the
// constant tables, filtered by flags or by what the hero carries, and the lines of message tree
// 210 and an end callback are set before Start. The end callbacks are static and reach the room
// through Current(). The rare wares tie the sessions together: the purchase flag keeps a ware out
// of the buy list, and a sale flag makes OnSellEnd clear it again.
constexpr int32_t kClassBit1 = 1 << 1;
constexpr int32_t kClassBit5 = 1 << 5;
constexpr int32_t kUnlimited = KzTradeGoods::kUnlimited;
constexpr int32_t kNoFlag = KzTradeGoods::kNoFlag;

// An offer: the item, its price, how many and the flag a trade sets.
struct iOffer {
    int32_t item;
    int32_t price;
    // Rows that leave out the last two values get these defaults, so {101110, 20} is an unlimited
    // ware at 20 that names no flag.
    int32_t count = kUnlimited;
    int32_t flag = kNoFlag;
};

// What he always sells.
constexpr iOffer kGoods[] = {{101110, 20},  {101117, 50},  {101116, 2},   {101121, 100}, {101214, 500},
                             {101108, 150}, {101101, 200}, {101119, 400}, {101118, 25},  {101122, 550}};

// The rare wares, once each while their flag is clear; and three more, all
// only with his extended wares.
struct iRare {
    iOffer offer;
    // Tested before the ware is offered. It repeats the flag inside the offer, so the trade that
    // sets that flag also keeps the ware out of the next buy session.
    int32_t flag;
};
constexpr iRare kRareGoods[] = {{{101113, 2000, 1, fRareWare1}, fRareWare1},
                                {{101120, 6000, 1, fRareWare2}, fRareWare2},
                                {{101124, 8000, 1, fRareWare3}, fRareWare3},
                                {{101125, 10000, 1, fRareWare4}, fRareWare4}};
// No flag is tested for these rows: 101105 and 101109 record a purchase in theirs, yet stay on
// offer. OnBuyEnd reads fBought101109 for an award.
constexpr iOffer kExtendedGoods[] = {
    {101107, 2000}, {101105, 5000, kUnlimited, fBought101105}, {101109, 4000, kUnlimited, fBought101109}};

// What he pays for the hero's wares, then what he takes only once or by a
// flag.
constexpr iOffer kBought[] = {{101110, 5},   {101117, 15},  {101121, 20},   {101214, 75},   {101108, 40},
                              {101101, 40},  {101107, 600}, {101105, 1000}, {101212, 5},    {101213, 1},
                              {101126, 30},  {101118, 5},   {101178, 100},  {101179, 100},  {101181, 200},
                              {101122, 300}, {101119, 200}, {101127, 600},  {101128, 1000}, {101102, 550},
                              {101106, 30},  {101109, 200}, {101104, 85},   {101116, 1},    {101213, 1, 5}};
// The flags here are the ones OnSellEnd looks for, so a row added to this table needs its partner
// in kSoldBack.
constexpr iOffer kRareBought[] = {{101113, 1000, 1, fSoldRare1},
                                  {101120, 800, 1, fSoldRare2},
                                  {101124, 1000, 1, fSoldRare3},
                                  {101125, 2000, 1, fSoldRare4}};

// A sold-back rare ware: its sale flag and its purchase flag, both cleared.
struct iSoldBack {
    int32_t sold;
    int32_t bought;
};
constexpr iSoldBack kSoldBack[] = {
    {fSoldRare1, fRareWare1}, {fSoldRare2, fRareWare2}, {fSoldRare3, fRareWare3}, {fSoldRare4, fRareWare4}};

void iAdd(KzTradeController* trade, const iOffer& offer) {
    trade->AddGoods(offer.item, offer.price, offer.count, offer.flag);
}

} // namespace

// Class bit 1 is tested first and wins: mask 2 gives 3. With stats, class 0 or 3 or class bit 5
// gives 1, so mask 32 gives 1. What is left gets 2, as does a hero without stats whose mask lacks
// bit 1.
int32_t KzStage210Room::PriceTier() const {
    KzHeroStats* stats = services->heroStats;
    const int32_t mask = ClassMask();
    if ((mask & kClassBit1) != 0) {
        return 3;
    }
    if (stats != nullptr &&
        (stats->IsClass0Or3() != 0 || stats->IsClass3() != 0 || (mask & kClassBit5) != 0)) {
        return 1;
    }
    return 2;
}

void KzStage210Room::OpenBuySession() {
    KzCharacter* trader = people[kTrader];
    KzTradeController* trade = trader != nullptr ? services->CreateTradeController(trader, 1) : nullptr;
    if (trade == nullptr) {
        return;
    }
    trade->SetHaggling(1, PriceTier());
    for (const iOffer& offer : kGoods) {
        iAdd(trade, offer);
    }
    // Either the flag or this visit's own extendedWares opens both the rare and the extended
    // goods.
    const bool extended = Flag(fTraderAsked2) || extendedWares != 0;
    for (const iRare& rare : kRareGoods) {
        // With fRareWare2 set, 101120 at 6000 is left out even when the extended wares are open,
        // until OnSellEnd clears the flag.
        if (!Flag(rare.flag) && extended) {
            iAdd(trade, rare.offer);
        }
    }
    if (extended) {
        for (const iOffer& offer : kExtendedGoods) {
            iAdd(trade, offer);
        }
    }
    const auto line = [this](int32_t condition) {
        return services->FindMessage(tree210, 1, kLine, condition, 1);
    };
    trade->SetMessageTree(tree210);
    trade->SetCounterLines(line(57), line(58), line(58));
    trade->SetInsultLines(line(65), line(66), line(67), nullptr);
    trade->SetDealLines(line(60), line(63), nullptr, line(68), line(69));
    trade->SetConversation(1, kLine, 81, nullptr);
    trade->Set(OnBuyEnd, 0);
    trade->Start();
}

void KzStage210Room::OpenSellSession() {
    KzCharacter* trader = people[kTrader];
    KzTradeController* trade = trader != nullptr ? services->CreateTradeController(trader, 0) : nullptr;
    if (trade == nullptr) {
        return;
    }
    trade->SetHaggling(1, PriceTier());
    // Without an inventory nothing counts as carried, and the session still starts, with no goods
    // added.
    const auto carried = [this](int32_t item) {
        return services->inventory != nullptr &&
               services->inventory->Find(item, KzInventoryMgr::kHero) != nullptr;
    };
    for (const iOffer& offer : kBought) {
        if (carried(offer.item)) {
            iAdd(trade, offer);
        }
    }
    if (Flag(fTraderStage4b) && carried(kSpecialWare)) {
        iAdd(trade, iOffer{kSpecialWare, 600});
    }
    for (const iOffer& offer : kRareBought) {
        if (carried(offer.item)) {
            iAdd(trade, offer);
        }
    }
    const auto line = [this](int32_t condition) {
        return services->FindMessage(tree210, 1, kLine, condition, 1);
    };
    trade->SetMessageTree(tree210);
    trade->SetCounterLines(line(61), line(62), line(60));
    trade->SetInsultLines(line(65), line(66), line(67), nullptr);
    trade->SetDealLines(nullptr, line(63), nullptr, line(68), line(69));
    trade->Set(OnSellEnd, 0);
    trade->Start();
}

// The award flags are tested as well as the purchase flags, so a later session gives no second
// award once they stand.
void KzStage210Room::OnBuyEnd(void*, KzCallbackArg) {
    KzStage210Room* room = Current();
    KzHeroStats* stats = room != nullptr ? room->services->heroStats : nullptr;
    if (stats == nullptr) {
        return;
    }
    if (room->Flag(fBought101109) && !room->Flag(fAward101109)) {
        stats->AwardFlag(fAward101109);
    }
    if (room->Flag(fRareWare4) && !room->Flag(fAwardRare4)) {
        stats->AwardFlag(fAwardRare4);
    }
}

void KzStage210Room::OnSellEnd(void*, KzCallbackArg) {
    KzStage210Room* room = Current();
    if (room == nullptr) {
        return;
    }
    // A sale flag is only a signal from the trade to this loop. After 101113 is sold, fSoldRare1
    // is cleared so that the next sale can be noticed, and fRareWare1 is cleared so that
    // OpenBuySession offers the ware again.
    for (const iSoldBack& back : kSoldBack) {
        if (room->Flag(back.sold)) {
            room->SetFlag(back.sold, false);
            room->SetFlag(back.bought, false);
        }
    }
}
