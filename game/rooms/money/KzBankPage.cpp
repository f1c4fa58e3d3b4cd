/*
 * Moves coins between the purse and the balance in the game state through a page of numbered
 * elements. Open reads both sums, picks a direction and proposes all that can move; keys, arrows
 * and buttons then change the amount through SetAmount, which limits it to Maximum and holds the
 * controls that cannot act. Where the purse is involved, PayMoney runs first and the balance
 * changes only if it does not return 0. ReadMoney then refreshes purse and balance, the copies on
 * which Maximum rests.
 */
#include "game/rooms/money/KzBankPage.h"

#include "game/frame/KzMessageTree.h"
#include "game/rooms/money/KzAmountEntry.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzCheckBox.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzNumberField.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzTextBox.h"
#include "game/ui/KzTextField.h"
#include "game/world/KzHeroStats.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

KzBankPage* KzBankPage::open = nullptr;

namespace {

constexpr int32_t kBackground = 120044;
constexpr int32_t kButtonPicture = 120000;
constexpr int32_t kTextNoun = 22;
constexpr int32_t kRemarkNoun = 1;
constexpr int32_t kTextStyle = 2;
constexpr int32_t kOpenAccountText = 180; // interface messages
constexpr int32_t kCloseText = 154;
constexpr int32_t kTooPoorText = 1;
constexpr int32_t kDepositText = 22, kWithdrawText = 23;
constexpr int32_t kOpenedRemark = 32, kDepositRemark = 46, kWithdrawRemark = 47, kNoAccountRemark = 48;
constexpr int32_t kEscape = 27, kEnter = 13, kSpace = 32;
constexpr int32_t kPressSound = 60347, kReleaseSound = 60346;
constexpr int32_t kMoneyNoun = 101191; // the coin's picture is the money item's
// The amount box and the blank box both start with this rectangle; KzShowAmount divides it between
// them again each time an amount is shown.
constexpr KzRect kAmountRect{280, 293, 350, 310};

const KzVector kBlack{0.0, 0.0, 0.0};
const KzVector kWhite{1.0, 1.0, 1.0};

} // namespace

KzBankPage::~KzBankPage() {
    if (open == this) {
        open = nullptr;
    }
}

KzBankPage* KzBankPage::Open(KzCallbackFn doneFn, KzMessageTree* remarkTree, KzMessageTree* textTree) {
    KzRoomServices* services = gKzRoomServices;
    if (open != nullptr || services == nullptr || gKzInterfaceMgr == nullptr) {
        return nullptr;
    }
    auto* page = new KzBankPage;
    // Set before the elements are made, so that the destructor clears it again when building
    // throws.
    open = page;
    page->services = services;
    page->done = doneFn;
    page->remarks = remarkTree;
    page->texts = textTree;
    try {
        page->LoadBackground(kBackground);
        page->MakeElements();
    } catch (...) {
        delete page; // a missing picture: no page, none left open
        throw;
    }
    // The order matters: ChooseMode compares the sums read here, and SetAmount needs both them and
    // the mode to find the maximum. With 300 in the purse and 50 in the account the page starts as
    // a deposit of 300.
    page->ReadMoney();
    page->ShowAccountLabels(false);
    // Towards the account when it holds less than the purse, else out of it.
    page->ChooseMode(page->balance < page->purse ? 1 : 0);
    page->SetAmount(true, page->deposit != 0 ? page->purse : page->balance);
    services->ShowPage(page);
    return page;
}

const char* KzBankPage::Text(int32_t n) const {
    const char* text = texts != nullptr ? texts->GetText(kTextNoun, 8, n, 1) : nullptr;
    return text != nullptr ? text : "";
}

void KzBankPage::Remark(int32_t condition) {
    if (remarks != nullptr) {
        services->Say(remarks, kRemarkNoun, 8, condition, nullptr, 0, nullptr, -1, nullptr);
    }
}

void KzBankPage::Add(KzElement* e) {
    AddElement(e);
    // The number is read only after AddElement, and the array has one entry more than
    // kElementCount so that the number itself is the index. Entry 0 stays null.
    if (e->number >= 1 && e->number <= kElementCount) {
        element[e->number] = e;
    }
}

// The order of the Add calls must match the element numbers in the header: the button for opening
// the account is the seventh element added, the amount box the fourteenth, the close button the
// twenty-first. An element put in between shifts all later numbers, and with them the commands and
// the labels that ShowAccountLabels switches.
void KzBankPage::MakeElements() {
    KzRoomServices& s = *services;
    const KzInterfaceMgr& ui = *gKzInterfaceMgr;
    auto picture = [&](int32_t x, int32_t y, int32_t graphic) {
        Add(s.CreateGraphicElement({x, y}, graphic));
    };
    auto label = [&](int32_t x, int32_t y, int32_t text, int32_t style) {
        Add(s.CreateTextLabel({x, y}, Text(text), style, kBlack, 1));
    };
    auto button = [&](int32_t x, int32_t y, const char* name) {
        KzButton* b = s.CreateButton({x, y}, name, kButtonPicture, 3);
        Add(b);
        return b;
    };
    picture(120, 81, 120016);
    picture(245, 120, 120015);
    label(320, 103, 7, 1);
    picture(115, 119, 120013);
    coin = s.CreateGraphicElement({125, 128}, kMoneyNoun);
    coin->graphic->flags = 2;
    Add(coin);
    picture(260, 138, 120014);
    button(271, 148, ui.UiText(kOpenAccountText));
    label(440, 161, 2, 2);
    label(440, 173, 3, 5);
    label(390, 161, 2, 2);
    label(390, 173, 8, 5);
    picture(260, 277, 120014);
    picture(271, 287, 120012);
    amountBox = s.CreateTextField(kAmountRect, 5, 1, kTextStyle, kWhite);
    Add(amountBox);
    blankBox = s.CreateTextField(kAmountRect, 5, 0, kTextStyle, kWhite);
    Add(blankBox);
    up = s.CreateButton({281, 243}, nullptr, 120002, 3);
    // The repeat function is static and receives just the button, so StepAmount finds the page
    // through open.
    up->repeat = StepAmount;
    Add(up);
    down = s.CreateButton({281, 328}, nullptr, 120003, 3);
    down->repeat = StepAmount;
    Add(down);
    depositBox = s.CreateCheckBox({367, 295}, Text(24), kTextStyle, kBlack);
    Add(depositBox);
    withdrawBox = s.CreateCheckBox({367, 316}, Text(25), kTextStyle, kBlack);
    Add(withdrawBox);
    transfer = button(271, 370, Text(kDepositText));
    button(409, 370, ui.UiText(kCloseText));
    picture(133, 287, 120012);
    balanceField = s.CreateNumberField({144, 296, 212, 307}, 0, kTextStyle, kWhite, 1);
    Add(balanceField);
    label(177, 282, 5, 2);
    label(177, 365, 19, 2);
    picture(133, 370, 120012);
    purseField = s.CreateNumberField({144, 379, 212, 390}, 0, kTextStyle, kWhite, 1);
    Add(purseField);
    Add(s.CreateTextBox({348, 203, 512, 277}, Text(26), kTextStyle, kBlack, 0));
}

bool KzBankPage::AccountOpen() const {
    return services->state.Flag(kAccountFlag);
}

void KzBankPage::ReadMoney() {
    // A negative sum of money counts as an empty purse; the balance is taken over as stored.
    purse = std::max(services->GetMoney(), 0);
    balance = services->state.deposit;
    balanceField->SetValue(balance);
    purseField->SetValue(purse);
}

int64_t KzBankPage::Maximum() const {
    if (deposit != 0) {
        // The room left before the balance would pass the int32 limit. With a balance of
        // 2147483000 only 647 more coins can go in, even if the purse holds 5000.
        const int64_t room = int64_t{std::numeric_limits<int32_t>::max()} - balance;
        return std::clamp<int64_t>(purse, 0, room);
    }
    return std::max(balance, 0);
}

int64_t KzBankPage::Typed() const {
    return KzTypedAmount(*amountBox);
}

bool KzBankPage::IsAmountKey(int32_t key) {
    return KzIsAmountKey(key);
}

// A relative change starts from the number in the box, not from the amount field, so
// SetAmount(false, 0) means: take what is typed and limit it again.
void KzBankPage::SetAmount(bool absolute, int64_t value) {
    int64_t a = absolute ? value : value + Typed();
    up->Release();
    down->Release();
    const int64_t maximum = Maximum();
    // Both limits are tested in turn, so with a maximum of 0 both arrows end up held. Afterwards a
    // lies within 0 and a maximum that fits int32, so the cast below loses nothing.
    if (a >= maximum) {
        a = maximum;
        up->Hold();
    }
    if (a <= 0) {
        a = 0;
        down->Hold();
    }
    amount = static_cast<int32_t>(a);
    KzShowAmount(*this, *amountBox, blankBox, kAmountRect, amount, cursor);
    if (amount == 0) {
        transfer->Hold();
    } else {
        transfer->Release();
    }
}

void KzBankPage::EditAmountKey(int32_t key) {
    // A tenth of the maximum, rounded to the nearest whole: 1234 gives 123, and 5 gives 1. Below 5
    // the step is 0 and the up and down keys change nothing.
    const int64_t step = (Maximum() + 5) / 10;
    const KzAmountEdit edit = KzEditAmount(Typed(), cursor, key, step);
    // Stored even when the number is unchanged, because Left and Right change nothing but the
    // cursor.
    cursor = edit.cursor;
    if (edit.changed) {
        SetAmount(true, edit.value);
    }
}

void KzBankPage::StepAmount(KzButton* button) {
    KzBankPage* page = open;
    if (page == nullptr || (button != page->up && button != page->down)) {
        return;
    }
    const int64_t step = (page->Maximum() + 5) / 10;
    page->SetAmount(false, button == page->down ? -step : step);
}

void KzBankPage::ShowAccountLabels(bool redraw) {
    const int32_t isOpen = AccountOpen() ? 1 : 0;
    // The two groups are never visible together: the button that opens the account disappears
    // along with the texts for a closed one.
    for (const int32_t n : {kOpenAccount, kClosedTitle, kClosedText}) {
        element[n]->visible = 1 - isOpen;
    }
    for (const int32_t n : {kOpenTitle, kOpenText}) {
        element[n]->visible = isOpen;
    }
    if (redraw) {
        Draw();
    }
}

// Leaves the amount alone, although the maximum now comes from the other sum. Callers follow with
// SetAmount: 500 typed for a deposit becomes 200 when the mode changes to withdrawing from a
// balance of 200.
void KzBankPage::ChooseMode(int32_t mode) {
    deposit = mode;
    depositBox->SetValue(mode);
    withdrawBox->SetValue(1 - mode);
    std::snprintf(transfer->name, sizeof transfer->name, "%s",
                  Text(mode != 0 ? kDepositText : kWithdrawText));
}

void KzBankPage::OpenAccount() {
    if (int64_t{purse} + balance < kFee) {
        services->ShowMessageText(texts, kTextNoun, 8, kTooPoorText, 1);
        return;
    }
    // From the purse when it holds more than the fee, else from the balance
    // when that does, else the whole balance and the rest from the purse.
    GameStateBlock& state = services->state;
    if (purse > kFee) {
        if (services->PayMoney(kFee, 1, 1) == 0) {
            return;
        }
    } else if (balance > kFee) {
        state.deposit = balance - kFee;
    } else {
        // Reached when neither sum alone exceeds the fee. With 600 in the purse and 500 in the
        // account, 500 is paid from the purse and the balance drops to 0, leaving 100 coins. When
        // PayMoney returns 0, the balance is still untouched and the account stays closed.
        const int32_t rest = kFee - std::max(balance, 0);
        if (services->PayMoney(rest, 1, 1) == 0) {
            return;
        }
        state.deposit = 0;
    }
    ReadMoney();
    // The fee may have lowered the maximum, so the amount shown before is limited again.
    SetAmount(true, amount);
    if (services->heroStats != nullptr) {
        services->heroStats->ScoreFlag(kAccountFlag);
    } else {
        state.SetFlag(kAccountFlag, true);
    }
    ShowAccountLabels(true);
    Remark(kOpenedRemark);
}

void KzBankPage::Transfer() {
    // Limits the typed number again and brings the amount field in line with the box before any
    // coins move.
    SetAmount(false, 0);
    moved = 1;
    GameStateBlock& state = services->state;
    // The amount lies within 0 and the maximum: a deposit takes at most the
    // purse, a withdrawal pays out at most the balance.
    if (amount > 0) {
        if (deposit != 0) {
            // A positive argument takes coins from the purse and the negative one below puts them
            // in. Depositing 120 with a balance of 50 pays 120 and stores 170.
            if (services->PayMoney(amount, 1, 1) != 0) {
                state.deposit = KzSaturate32(int64_t{state.deposit} + amount);
                Remark(kDepositRemark);
            }
        } else if (services->PayMoney(-amount, 1, 1) != 0) {
            state.deposit = KzSaturate32(int64_t{state.deposit} - amount);
            Remark(kWithdrawRemark);
        }
    }
    // Needed before SetAmount, which would otherwise work with the sums from before the transfer.
    // The amount of 0 then holds the transfer button until a new one is entered.
    ReadMoney();
    SetAmount(true, 0);
    Draw();
}

void KzBankPage::RunCommand(int32_t command) {
    switch (command) {
    case kOpenAccount:
        OpenAccount();
        break;
    case kDeposit:
    case kWithdraw:
        ChooseMode(command == kDeposit ? 1 : 0);
        SetAmount(false, 0);
        Draw();
        break;
    case kTransfer:
        Transfer();
        break;
    case kClose: {
        // Said only after a transfer was requested, with the page still set to deposit, the
        // account closed and too little money in both places together for the fee.
        if (moved != 0 && deposit != 0 && int64_t{purse} + balance < kFee && !AccountOpen()) {
            Remark(kNoAccountRemark);
        }
        if (done != nullptr) {
            done(nullptr, 0);
        }
        // The completion may have closed the page already; closing deletes
        // it, so nothing of it is touched afterwards.
        if (open == this) {
            gKzInterfaceMgr->ClosePage(this);
        }
        break;
    }
    default:
        break;
    }
}

int32_t KzBankPage::OnCommand(KzElement* pressed) {
    if (pressed == KzNoElement() || pressed == nullptr) {
        return 0;
    }
    // The close command may delete the page, so no member is used after this call.
    RunCommand(pressed->number);
    return 1;
}

void KzBankPage::OnKey(int32_t key) {
    if (focus == amountBox && IsAmountKey(key)) {
        EditAmountKey(key);
        // EditAmountKey has only counted these two keys in cursor; the base class must see them as
        // well so that the field's caret moves along. The other amount keys end here, since
        // SetAmount has already rewritten the text.
        if (key == kKzAmountLeft || key == kKzAmountRight) {
            KzPage::OnKey(key);
        }
        return;
    }
    switch (key) {
    case kEscape:
        RunCommand(kClose);
        break;
    case kEnter:
        KzElement::PlaySound(kPressSound);
        RunCommand(kClose);
        KzElement::PlaySound(kReleaseSound);
        break;
    case kSpace:
        gKzInterfaceMgr->StopSpeech(1);
        break;
    default:
        KzPage::OnKey(key);
        break;
    }
}

void KzBankPage::Update() {
    KzPage::Update();
    // The coin once more, still, over what the elements drew.
    KzGraphic* graphic = coin->graphic;
    // The flags are put back after the extra drawing, so the next KzPage::Update finds the coin as
    // MakeElements set it up.
    const int32_t flags = graphic->flags;
    graphic->flags = 0;
    DrawGraphic(graphic, 1);
    graphic->flags = flags;
}
