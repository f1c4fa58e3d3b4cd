/*
 * Lets the player put money on one side of one contest from the open betting board. The stake lies
 * in counters3 under the contest's row, positive for side A and negative for side B, and its sign
 * decides the chosen side when the page opens. Open builds the element table and Fill sets the
 * starting state; keys and buttons then change the typed addition through SetAmount, and Place
 * checks it, charges it through the board and stores the new stake. The page reads texts, names
 * and money from the board, so it needs an open one.
 */
#include "game/rooms/money/KzBetPage.h"

#include "game/frame/KzMessageTree.h"
#include "game/rooms/money/KzAmountEntry.h"
#include "game/rooms/money/KzBetting.h"
#include "game/rooms/money/KzBettingPage.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzTextField.h"
#include "game/world/KzHeroStats.h"
#include "scenes/framework/KzRoomServices.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>

KzBetPage* KzBetPage::open = nullptr;

namespace {

constexpr int16_t kNoun = 1;
constexpr int32_t kWhite = 11;
// One step for the plus and minus buttons and for the Up and Down keys alike.
constexpr int32_t kStep = 10;
constexpr int32_t kEscape = 27, kEnter = 13;
constexpr int32_t kPressSound = 60347, kReleaseSound = 60346;
constexpr int32_t kRulesList = 3;
constexpr int32_t kHeroSideFlag = 596;    // a bet on the hero himself
constexpr int32_t kAgainstHeroFlag = 514; // a bet against him
constexpr int32_t kTrainedStat = 5;

} // namespace

KzBetPage::KzBetPage() : KzKitPage(Command), kit(gKzRoomServices) {}

KzBetPage::~KzBetPage() {
    if (open == this) {
        open = nullptr;
    }
}

KzBetPage* KzBetPage::Open(int32_t index) {
    KzBettingPage* board = KzBettingPage::open;
    if (open != nullptr || board == nullptr || gKzRoomServices == nullptr || index < 0 || index > 4) {
        return nullptr;
    }
    auto* page = new KzBetPage;
    open = page;
    page->board = board;
    page->kit.interfaceTree = gKzInterfaceMgr->uiTree;
    // The index counts from the first contest of the board's day: with first at 10, index 2 gives
    // row 12.
    page->row = board->day.first + index;
    const int32_t stake = gKzRoomServices->state.counters3[page->row];
    // Widened before taking the absolute value, since the lowest int32 has no positive counterpart
    // in 32 bits. This must come before Build, which picks a label's text by whether a stake
    // exists.
    page->existing = std::llabs(int64_t{stake});
    page->total = page->existing;
    try {
        page->Build(index);
    } catch (...) {
        delete page; // a missing picture: no page, none left open
        throw;
    }
    page->Fill(index);
    gKzRoomServices->ShowPage(page);
    return page;
}

// An element's number is its index in the table. The result is null for a number outside it and
// for an element that is not a button.
KzButton* KzBetPage::ButtonAt(int32_t number) const {
    return number >= 1 && number <= kElementCount ? dynamic_cast<KzButton*>(table[number].element) : nullptr;
}

void KzBetPage::SetText(int32_t number, const char* text) {
    if (auto* label = number >= 1 && number <= kElementCount ? dynamic_cast<KzLabel*>(table[number].element)
                                                             : nullptr) {
        // Erased while the label still holds the old text, then given the new one and drawn.
        label->Erase();
        label->SetLabelText(text);
        label->Draw();
    }
}

// Fills the records in order and lets the kit make the elements. Record 0 takes the background, so
// the first add call gives element 1; the element constants depend on this order, and a record put
// in between would shift all that follow.
void KzBetPage::Build(int32_t index) {
    KzMessageTree** texts = &board->texts;
    int32_t n = 0;
    auto add = [&](KzKitElement r, int16_t text = 0, int16_t hover = 0) {
        r.visible = 1;
        if (text != 0) {
            r.tree = texts;
            r.noun = kNoun;
            r.verb = 8;
            r.condition = text;
        }
        if (hover != 0) {
            r.hoverTree = texts;
            r.hoverNoun = kNoun;
            r.hoverVerb = 8;
            r.hoverCondition = hover;
        }
        table[n++] = r;
    };
    auto at = [](int32_t type, int32_t x, int32_t y, int32_t placed = 1) {
        return KzKitElement{.type = type, .placed = placed, .x = x, .y = y};
    };
    auto withPicture = [](KzKitElement r, int32_t picture) {
        r.picture = picture;
        return r;
    };
    auto styled = [](KzKitElement r, int32_t style, int32_t alignment, int32_t colour = 0) {
        r.style = style;
        r.alignment = alignment;
        r.colour = colour;
        return r;
    };
    const KzLabel* weekName = board->LabelAt(KzBettingPage::kWeekName);
    const KzLabel* sideB = board->LabelAt(KzBettingPage::kSideB + index);
    table[n++] = KzKitElement{.picture = 120044};
    KzKitElement a = styled(withPicture(at(kKzKitButton, 113, 113), 120047), 1, 1);
    // The record points at the text of the board's label; without that label the button starts
    // with an empty name.
    a.text.text = weekName != nullptr ? weekName->text : "";
    add(a, 0, 45);
    add(withPicture(at(kKzKitPicture, 42, 68, 0), 120012), 0, 146);
    add(styled(at(kKzKitLabel, 44, 19, 0), 3, 1, kWhite));
    add(styled(withPicture(at(kKzKitButton, 307, 128), 140035), 2, 1), 141, 149);
    KzKitElement b = styled(withPicture(at(kKzKitButton, 355, 113), 120047), 1, 1);
    b.text.text = sideB != nullptr ? sideB->text : "";
    add(b, 0, 46);
    add(withPicture(at(kKzKitPicture, 42, 68, 0), 120012), 0, 148);
    add(styled(at(kKzKitLabel, 44, 19, 0), 3, 1, kWhite));
    add(styled(at(kKzKitLabel, 320, 231), 1, 1), existing != 0 ? 138 : 16);
    add(styled(at(kKzKitLabel, 194, 271), 3, 1), 6);
    add(withPicture(at(kKzKitPicture, 111, 281), 120059), 0, 47);
    KzKitElement money = styled(at(kKzKitNumberLabel, 81, 20, 0), 2, 1, kWhite);
    // The record gets the address of the board's money, not a copy of its value.
    money.text.number = &board->money;
    add(money);
    add(styled(withPicture(at(kKzKitButton, 289, 240), 120002), 3, 1), 0, 48);
    add(withPicture(at(kKzKitPicture, 277, 281), 120012), 0, 135);
    add(styled(at(kKzKitDigitField, 43, 19, 0), 2, 0, kWhite));
    add(styled(at(kKzKitTextField, 0, 0, 0), 2, 0, kWhite));
    add(styled(withPicture(at(kKzKitButton, 289, 320), 120003), 3, 1), 0, 50);
    add(styled(at(kKzKitLabel, 442, 271), 3, 1), static_cast<int16_t>(caption));
    add(withPicture(at(kKzKitPicture, 398, 281), 120012), 0, 49);
    KzKitElement stake = styled(at(kKzKitNumberLabel, 43, 19, 0), 2, 1, kWhite);
    stake.text.number = nullptr;
    add(stake);
    for (const auto& [x, text, hover] :
         {std::tuple{156, 22, 51}, std::tuple{277, 44, 66}, std::tuple{398, 25, 52}}) {
        add(styled(withPicture(at(kKzKitButton, x, 362), 120000), 3, 1), static_cast<int16_t>(text),
            static_cast<int16_t>(hover));
    }
    table[n].type = kKzKitEnd;
    KzPage* self = this;
    kit.Build(&self, table, Command, 0);
    amountBox = dynamic_cast<KzTextField*>(table[kAmountBox].element);
    blankBox = dynamic_cast<KzTextField*>(table[kBlankBox].element);
    if (amountBox != nullptr) {
        // Kept before the first SetAmount, because KzShowAmount moves the left edge of the box to
        // centre the text. Taking the area from the box later would make it narrower with each
        // amount shown.
        amountArea = amountBox->rect;
    }
}

void KzBetPage::Fill(int32_t index) {
    if (blankBox != nullptr && amountBox != nullptr) {
        blankBox->rect = amountBox->rect;
    }
    SetAmount(0, true);
    // The board's hero name replaces the name on side A in week 5 and the one on side B for the
    // last index, 4. The size limit of snprintf cuts a name that is too long for the button.
    if (board->day.week == 5) {
        std::snprintf(ButtonAt(kSideA)->name, sizeof ButtonAt(kSideA)->name, "%s", board->heroName);
    }
    if (index == 4) {
        std::snprintf(ButtonAt(kSideB)->name, sizeof ButtonAt(kSideB)->name, "%s", board->heroName);
    }
    ShowOdds();
    const int32_t stake = kit.services->state.counters3[row];
    // The sign of a stored stake selects its side: -50 chooses side B, 50 side A. With 0 no side
    // is chosen here.
    if (stake < 0) {
        Choose(1);
    } else if (stake > 0) {
        Choose(0);
    }
}

void KzBetPage::OddsText(int32_t which, char* out, size_t capacity) const {
    const GameStateBlock& state = kit.services->state;
    const int64_t stake = state.counters3[row];
    const int64_t placed = std::llabs(stake);
    // The player's own stake is added to the pool of its side. With 500 in counters1 and a stake
    // of 100, pool A is 600; a stake of -100 would go to pool B instead.
    const int64_t poolA = state.counters1[row] + (stake > 0 ? placed : 0);
    const int64_t poolB = state.counters2[row] + (stake < 0 ? placed : 0);
    const double x = static_cast<double>(which == 0 ? poolA : poolB);
    const double y = static_cast<double>(which == 0 ? poolB : poolA);
    // With pools of 600 and 400, which = 0 gives x = 600 and y = 400: trunc(0.9 * 1000) - 400 =
    // 500, so the pair 500 and 400 goes to KzReduceOdds.
    const KzPoolPair odds = KzReduceOdds(std::trunc(0.9 * (x + y)) - y, y);
    std::snprintf(out, capacity, "%d:%d", odds.p, odds.q);
}

void KzBetPage::ShowOdds() {
    char odds[32];
    OddsText(0, odds, sizeof odds);
    SetText(kOddsA, odds);
    OddsText(1, odds, sizeof odds);
    SetText(kOddsB, odds);
}

// Holds the button of the other side, so the choice stays until the clear command releases both.
void KzBetPage::Choose(int32_t chosen) {
    side = chosen;
    KzButton* mine = ButtonAt(chosen == 0 ? kSideA : kSideB);
    KzButton* other = ButtonAt(chosen == 0 ? kSideB : kSideA);
    mine->Release();
    other->Hold();
}

void KzBetPage::Refuse(int32_t text) {
    kit.ShowMessageChoice(board->texts, kNoun, text, 24, 0, 0, nullptr, 0);
}

void KzBetPage::SetAmount(int64_t value, bool absolute) {
    if (amountBox == nullptr) {
        return;
    }
    // A relative value is added to the number in the field, not to the existing stake.
    int64_t amount = absolute ? value : value + KzTypedAmount(*amountBox);
    // Going below 0 brings up a message and then leaves 0: 5 in the field less a step of 10 gives
    // -5. Reaching 0 exactly only holds the minus button.
    if (amount < 0) {
        Refuse(131);
    }
    KzButton* minus = ButtonAt(kMinus);
    if (amount <= 0) {
        amount = 0;
        minus->Hold();
    } else {
        minus->Release();
    }
    // Limits just the typed part. Whether the whole stake is too high is decided by Place, against
    // kMostStake.
    amount = std::min(amount, kKzMaxTypedAmount);
    KzShowAmount(*this, *amountBox, blankBox, amountArea, amount, cursor);
    if (blankBox != nullptr) {
        blankBox->SetText("");
    }
    entered = amount;
    // The total covers money already staked plus the addition: 50 staked and 30 typed show 80.
    total = amount + existing;
    const int32_t wanted = amount != 0 ? 140 : 139;
    // The caption depends on whether an addition is entered, and is rewritten only when that
    // changes.
    if (wanted != caption) {
        caption = wanted;
        SetText(kStakeCaption, board->Text(caption));
    }
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(total));
    SetText(kStakeTotal, digits);
    Draw();
}

int32_t KzBetPage::EditAmountKey(int32_t key) {
    const int64_t typed = KzTypedAmount(*amountBox);
    const KzAmountEdit edit = KzEditAmount(typed, cursor, key, kStep);
    cursor = edit.cursor;
    if (edit.changed) {
        // SetAmount adds its argument to the typed number, so only the difference is passed: 50
        // edited to 503 hands over 453.
        SetAmount(edit.value - typed, false);
    }
    // 1 tells OnKey to pass the key on, so that the caret in the field follows the cursor.
    return key == kKzAmountLeft || key == kKzAmountRight ? 1 : 0;
}

void KzBetPage::Place() {
    KzRoomServices& s = *kit.services;
    // Read from the field again, so the checks and the payment use what is on screen.
    entered = KzTypedAmount(*amountBox);
    total = existing + entered;
    if (total == 0) {
        return Refuse(130);
    }
    if (entered < 0) {
        return Refuse(131);
    }
    if (total > kMostStake) {
        return Refuse(152);
    }
    // A negative side means that none has been chosen yet.
    if (side < 0) {
        return Refuse(41);
    }
    // The last test, so nothing is charged for a bet refused above. Only the addition is paid:
    // raising a stake of 50 by 30 costs 30, and 80 is stored. When PayFee fails, the old stake
    // stays as it was.
    if (!board->PayFee(static_cast<int32_t>(entered))) {
        return Refuse(10);
    }
    char money[40];
    kit.FormatNumber(board->money, 0, money, sizeof money);
    SetText(kMoney, money);
    // Must precede SetAmount(0, true), which works out the total from existing; with the old value
    // the page would show the stake from before this bet.
    existing = total;
    entered = 0;
    s.state.counters3[row] = static_cast<int32_t>(side == 1 ? -total : total);
    SetAmount(0, true);
    // Comes after the stake is stored, because OddsText reads it from the game state.
    ShowOdds();
    // A bet on the hero's own contest counts for or against him.
    const KzContest& c = kKzSchedule[row];
    // The first contestant stands in the schedule, while the second is looked up with the game
    // state.
    const int32_t chosen = side == 0 ? c.a : KzContestantB(s.state, row);
    const int32_t other = side == 0 ? KzContestantB(s.state, row) : c.a;
    // Runs for each bet placed, also when it raises an earlier one. A contest without the hero
    // takes neither branch.
    if (chosen == kKzHero) {
        if (s.heroStats != nullptr) {
            s.heroStats->ScoreFlag(kHeroSideFlag);
        }
    } else if (other == kKzHero) {
        s.state.SetFlag(kAgainstHeroFlag, true);
        if (s.heroStats != nullptr) {
            s.heroStats->TrainStat(kTrainedStat, -100);
        }
    }
    Draw();
}

void KzBetPage::RunCommand(int32_t element) {
    switch (element) {
    case kSideA:
    case kSideB:
        Choose(element == kSideA ? 0 : 1);
        break;
    case kClear:
        total = existing;
        entered = 0;
        cursor = 0;
        SetAmount(0, true);
        // Clearing removes the typed addition but not a stored stake. The sides are freed only
        // without one; otherwise the next bet could store the whole stake under the other sign.
        if (kit.services->state.counters3[row] == 0) {
            ButtonAt(kSideA)->Release();
            ButtonAt(kSideB)->Release();
            side = -1;
        }
        break;
    case kPlus:
    case kMinus:
        // Relative to the number in the field, so plus on 25 gives 35.
        SetAmount(element == kPlus ? kStep : -kStep, false);
        break;
    case kPlace:
        Place();
        break;
    case kRules:
        kit.services->OpenMessageListPage(kRulesList);
        break;
    case kClose:
        gKzInterfaceMgr->ClosePage(this); // the page is gone afterwards
        break;
    default:
        break;
    }
}

void KzBetPage::Command(int32_t element) {
    // The kit takes a plain function, so the command reaches the page through open and is dropped
    // when there is none.
    if (open != nullptr) {
        open->RunCommand(element);
    }
}

void KzBetPage::OnKey(int32_t key) {
    // Digits and arrows count as amount keys only while the field has the focus; otherwise they go
    // to the base class.
    if (amountBox != nullptr && focus == amountBox && KzIsAmountKey(key)) {
        if (EditAmountKey(key) != 0) {
            KzPage::OnKey(key);
        }
        return;
    }
    if (key == kEscape) {
        RunCommand(kClose);
    } else if (key == kEnter) {
        KzElement::PlaySound(kPressSound);
        // Enter places the bet and leaves the page open; Escape closes it without placing the
        // typed amount.
        RunCommand(kPlace);
        KzElement::PlaySound(kReleaseSound);
    } else {
        KzPage::OnKey(key);
    }
}
