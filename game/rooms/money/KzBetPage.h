// The bet page over the betting board: one contest of the shown week with
// its two sides and their odds; the player chooses a side, enters an amount
// and places it, adding to the contest's stake (at most 1000 in all). Only
// the newly entered amount is paid, through the board's fee payment; every
// refusal is a question box and stores and pays nothing.
#pragma once

#include "game/frame/KzRect.h"
#include "game/ui/KzKitPage.h"
#include "game/ui/KzPageKit.h"

#include <cstdint>

class KzBettingPage;
class KzButton;
class KzTextField;

class KzBetPage : public KzKitPage {
public:
    enum : int32_t {
        kSideA = 1,
        kOddsA = 3,
        kClear = 4,
        kSideB = 5,
        kOddsB = 7,
        kMoney = 11,
        kPlus = 12,
        kAmountBox = 14,
        kBlankBox = 15,
        kMinus = 16,
        kStakeCaption = 17,
        kStakeTotal = 19,
        kClose = 20,
        kRules = 21,
        kPlace = 22,
        kElementCount = 22,
    };
    static constexpr int64_t kMostStake = 1000;

    // Opens the page for row `index` (0-4) of the open board's week.
    static KzBetPage* Open(int32_t index);
    static void Command(int32_t element);

    ~KzBetPage() override;

    void OnKey(int32_t key) override;
    void RunCommand(int32_t element);
    // The amount to value (absolute) or value plus the typed number; below 0
    // asks text 131 and becomes 0.
    void SetAmount(int64_t value, bool absolute);
    // 1 for the keys that also move the box's caret.
    int32_t EditAmountKey(int32_t key);
    // "P:Q" of the row's side (0 A, 1 B) with the stake already placed.
    void OddsText(int32_t side, char* out, size_t capacity) const;

    int32_t row = 0;
    int32_t side = -1; // 0 A, 1 B, -1 none
    int64_t existing = 0;
    int64_t entered = 0;
    int64_t total = 0;
    int32_t cursor = 0;
    int32_t caption = 139;

    KzBettingPage* board = nullptr;
    KzTextField* amountBox = nullptr;
    KzTextField* blankBox = nullptr;
    KzRect amountArea{}; // where the amount is centred

    static KzBetPage* open;

private:
    KzBetPage();

    void Build(int32_t index);
    void Fill(int32_t index);
    void ShowOdds();
    void Refuse(int32_t text);
    void Place();
    void Choose(int32_t chosen);
    KzButton* ButtonAt(int32_t number) const;
    void SetText(int32_t number, const char* text);

    KzPageKit kit;
    KzKitElement table[kElementCount + 2] = {};
};
