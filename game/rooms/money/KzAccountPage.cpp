/*
 * Runs the page on which the hero opens the account for a fee, pays what is due or gives the
 * account up. Open brings the account up to date, copies it into values and builds the controls;
 * clicks come in through Command and keys through OnKey, and both can lead to ChangeAmount, Pay or
 * Close. The page works on its copies in values and money, and Close writes the account back to
 * the game state, while the account's flags are set straight away. Only one page can be open at a
 * time.
 */
#include "game/rooms/money/KzAccountPage.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/rooms/money/KzAmountEntry.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzTextField.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cstdio>

// Set from Open until the page's destructor. Command and QuitAnswer get no pointer to the page, so
// they reach it through this and do nothing while it is null.
KzAccountPage* KzAccountPage::open = nullptr;
KzAccountRowCodes KzAccountPage::rows;

namespace {

constexpr int32_t kTextFile = 285;
constexpr int32_t kNameFile = 199;
constexpr int16_t kNoun = 20;
constexpr int32_t kHeroRow = 5;
constexpr int32_t kTotalShift = 97;
constexpr int32_t kArrowStep = 10;
constexpr int32_t kLowestAmount = 50; // the down arrow rests at or below it
constexpr int32_t kNameNouns[kKzAccountRows] = {21, 9, 20, 38, 39};
constexpr int32_t kEscape = 27, kEnter = 13;
constexpr int32_t kPressSound = 60347, kReleaseSound = 60346;
constexpr int32_t kHelpList = 4;

// Texts of file 285 the page shows.
enum : int16_t {
    kTitle = 29,
    kPayCaption = 25,
    kFeeCaption = 27,
    kAboveMinimum = 58,
    kAtMinimum = 57,
    kFeeRefused = 46,
    kPaymentRefused = 47,
    kSettledRefused = 48,
    kQuitPrompt = 88,
};

} // namespace

KzAccountPage::KzAccountPage() : KzKitPage(Command), kit(gKzRoomServices) {}

KzAccountPage::~KzAccountPage() {
    if (open == this) {
        open = nullptr;
    }
    delete texts;
    delete names;
}

KzAccountPage* KzAccountPage::Open() {
    KzRoomServices* services = gKzRoomServices;
    if (open != nullptr || services == nullptr || gKzInterfaceMgr == nullptr) {
        return nullptr;
    }
    auto* page = new KzAccountPage;
    open = page;
    try {
        page->kit.interfaceTree = gKzInterfaceMgr->uiTree;
        page->texts = services->CreateMessageTree(kTextFile);
        page->names = services->CreateMessageTree(kNameFile);
    } catch (...) {
        delete page; // a missing file: no page, none left open, the account untouched
        throw;
    }
    // The purse as the page knows it; Pay keeps it in step and Close compares it with the real
    // one.
    page->money = services->GetMoney();
    // Comes before Build, whose number labels point into values. If Build throws, the new days
    // stay brought in, and the next opening on the same day does not charge them again.
    KzBringAccountUpToDate(services->state, rows);
    page->values = KzReadAccount(services->state);
    try {
        page->Build();
    } catch (...) {
        delete page;
        throw;
    }
    page->FillRows();
    services->ShowPage(page);
    return page;
}

bool KzAccountPage::AccountOpen() const {
    const GameStateBlock& state = kit.services->state;
    return state.Flag(kKzAccountOpenFlag) && !state.Flag(kKzAccountQuitFlag);
}

const char* KzAccountPage::Text(int32_t condition) const {
    const char* text = texts != nullptr ? texts->GetText(kNoun, 8, condition, 1) : nullptr;
    return text != nullptr ? text : "";
}

KzElement* KzAccountPage::ElementAt(int32_t number) const {
    // Record 0, the backdrop, gives null just as a number out of range does.
    return number > 0 && number < kRecords ? table[number].element : nullptr;
}

void KzAccountPage::Build() {
    const bool accountOpen = AccountOpen();
    // Tests the open flag alone, so a hero who gave the account up still sees his row, beside the
    // fee controls.
    const bool heroShown = kit.services->state.Flag(kKzAccountOpenFlag);
    int32_t n = 0;
    // Puts a record in the table and returns its index, the number by which ElementAt finds the
    // element and RunCommand knows it. A record with a condition but no tree of its own gets the
    // page's texts.
    auto add = [&](KzKitElement record, int16_t hover = 0) {
        if (record.tree == nullptr && record.condition != 0) {
            record.tree = &texts;
            record.noun = kNoun;
            record.verb = 8;
        }
        if (hover != 0) {
            record.hoverTree = &texts;
            record.hoverNoun = kNoun;
            record.hoverVerb = 8;
            record.hoverCondition = hover;
        }
        table[n] = record;
        return n++;
    };
    auto at = [](int32_t type, int32_t x, int32_t y, int32_t visible = 1) {
        return KzKitElement{.type = type, .placed = 1, .x = x, .y = y, .visible = visible};
    };
    auto text = [&](int32_t type, int32_t x, int32_t y, int16_t c, int32_t placed = 1, int32_t visible = 1) {
        KzKitElement r = at(type, x, y, visible);
        r.placed = placed;
        r.condition = c;
        r.style = type == kKzKitButton ? 3 : 2;
        r.picture = type == kKzKitButton ? 120000 : 0;
        r.alignment = 1;
        return r;
    };
    auto picture = [&](int32_t x, int32_t y, int32_t graphic, int32_t visible = 1) {
        KzKitElement r = at(kKzKitPicture, x, y, visible);
        r.picture = graphic;
        return r;
    };
    auto number = [&](int32_t x, int32_t y, const int32_t* value, int32_t visible = 1) {
        KzKitElement r = at(kKzKitNumberLabel, x, y, visible);
        r.placed = 0;
        // The record keeps the address, not the number, so what it points to must live as long as
        // the table; the values passed are members of the page.
        r.text.number = value;
        r.style = 2;
        r.alignment = 1;
        r.colour = 11;
        return r;
    };
    add(KzKitElement{.picture = 120044});
    add(picture(87, 79, 120019));
    KzKitElement title = text(kKzKitLabel, 233, 45, kTitle, 0);
    title.style = 1;
    add(title);
    // Each row takes four records and stands 32 pixels below the last. ShowControls counts on the
    // hero's four standing together in this order.
    for (int32_t k = 0; k <= kHeroRow; ++k) {
        const int32_t shown = k < kHeroRow || heroShown ? 1 : 0;
        add(picture(109, 170 + 32 * k, 120022, shown), 54);
        KzKitElement initial = at(kKzKitLabel, 124, 189 + 32 * k, shown);
        initial.style = 2;
        numbers.initial[k] = add(initial);
        add(picture(151, 170 + 32 * k, 120021, shown), 55);
        KzKitElement status = at(kKzKitLabel, 166, 189 + 32 * k, shown);
        status.style = 2;
        numbers.status[k] = add(status);
    }
    numbers.quit = add(text(kKzKitButton, 269, 201, 45, 1, accountOpen ? 1 : 0), 83);
    // The total stands aside for the amount while the account is open.
    const int32_t shift = accountOpen ? kTotalShift : 0;
    totalRecords[0] = add(text(kKzKitLabel, 355 + shift, 193, 30), 60);
    totalRecords[1] = add(picture(285 + shift, 201, 120020), 60);
    totalRecords[2] = add(number(70, 19, &values.total));
    // One button serves both states; Pay decides by AccountOpen what a press means.
    numbers.pay = add(text(kKzKitButton, 269, 278, accountOpen ? kPayCaption : kFeeCaption), 56);
    // The fee and the amount controls are both built, with one set hidden, so that ShowControls
    // can swap them without building the page again.
    const int32_t fee = accountOpen ? 0 : 1;
    feeRecords[0] = add(text(kKzKitLabel, 451, 265, 32, 1, fee));
    feeRecords[1] = add(picture(408, 278, 120012, fee), 61);
    feeRecords[2] = add(number(43, 19, &values.fee, fee));
    feeRecords[3] = add(text(kKzKitLabel, 451, 330, 31, 1, fee));
    const int32_t amount = 1 - fee;
    KzKitElement up = picture(420, 237, 120002, amount);
    up.type = kKzKitButton;
    numbers.up = amountRecords[0] = add(up, 62);
    KzKitElement down = picture(420, 317, 120003, amount);
    down.type = kKzKitButton;
    numbers.down = amountRecords[1] = add(down, 64);
    amountRecords[2] = add(picture(408, 278, 120012, amount), 63);
    KzKitElement field = at(kKzKitDigitField, 43, 19, amount);
    field.placed = 0;
    field.style = 2;
    field.colour = 11;
    amountRecords[3] = add(field);
    KzKitElement blank = at(kKzKitTextField, 0, 0, amount);
    blank.placed = 0;
    blank.style = 2;
    blank.colour = 11;
    amountRecords[4] = add(blank);
    numbers.help = add(text(kKzKitButton, 123, 362, 51), 65);
    add(text(kKzKitLabel, 312, 349, 50));
    add(picture(229, 362, 120059), 59);
    moneyRecord = add(number(81, 20, &money));
    numbers.close = add(text(kKzKitButton, 408, 362, 26), 66);
    table[n].type = kKzKitEnd;

    KzPage* self = this;
    kit.Build(&self, table, Command, 0);
    payButton = static_cast<KzButton*>(ElementAt(numbers.pay));
    upButton = static_cast<KzButton*>(ElementAt(numbers.up));
    downButton = static_cast<KzButton*>(ElementAt(numbers.down));
    amountField = static_cast<KzTextField*>(ElementAt(amountRecords[3]));
}

void KzAccountPage::ShowStatus(int32_t row, int32_t code) {
    if (auto* label = static_cast<KzLabel*>(ElementAt(numbers.status[row]))) {
        label->SetLabelText(Text(code));
    }
}

void KzAccountPage::FillRows() {
    // Without an open account all six rows show the text for 35, and the initials and the controls
    // are left as Build made them.
    if (!AccountOpen()) {
        for (int32_t r = 0; r <= kHeroRow; ++r) {
            ShowStatus(r, kKzAccountNothingDue);
        }
        return;
    }
    for (int32_t r = 0; r <= kHeroRow; ++r) {
        char initial[2] = "";
        if (r < kHeroRow) {
            const char* name = names != nullptr ? names->GetText(kNameNouns[r], 4, 1, 1) : nullptr;
            initial[0] = name != nullptr ? name[0] : '\0';
            ShowStatus(r, rows.code[r]);
        } else {
            const KzHero* hero = gKzGame != nullptr ? gKzGame->hero : nullptr;
            initial[0] = hero != nullptr && !hero->name.empty() ? hero->name[0] : '\0';
            ShowStatus(r, values.heroStatus);
        }
        if (auto* label = static_cast<KzLabel*>(ElementAt(numbers.initial[r]))) {
            label->SetLabelText(initial);
        }
    }
    if (values.amount <= kLowestAmount) {
        downButton->Hold();
    }
    // Close puts an unpaid status back to 35, and a new day clears the old one, so 25 or 28 here
    // comes from a payment already made for this day. The controls then rest.
    if (values.heroStatus == kKzAccountSettled || values.heroStatus == kKzAccountCharged) {
        payButton->Hold();
        upButton->Hold();
        downButton->Hold();
        amountField->SetText("");
    } else {
        ChangeAmount(0);
    }
}

void KzAccountPage::ShowAmount() {
    const KzKitElement& frame = table[amountRecords[2]];
    const KzKitElement& box = table[amountRecords[3]];
    const KzRect area{frame.left, box.top, frame.right, box.bottom};
    KzShowAmount(*this, *amountField, static_cast<KzTextField*>(ElementAt(amountRecords[4])), area,
                 values.amount, cursor);
}

void KzAccountPage::ChangeAmount(int64_t d) {
    // Starts from the digits in the field, not from values.amount, so typed digits count. With a
    // minimum of 230, a typed 235 less 10 gives 225 and is raised to 230: status 25, down arrow
    // held. 230 and 10 gives 240: status 28, down arrow free. A 28 stored after paying is what the
    // next day's charges test as late.
    const int64_t typed = KzTypedAmount(*amountField);
    // Never below the minimum, nor below 0 whatever a saved game holds.
    const int64_t a = std::max<int64_t>({typed + d, values.minimum, 0});
    if (a > values.minimum) {
        downButton->Release();
        values.heroStatus = kKzAccountCharged;
        ShowStatus(kHeroRow, kAboveMinimum);
    } else {
        downButton->Hold();
        values.heroStatus = kKzAccountSettled;
        ShowStatus(kHeroRow, kAtMinimum);
    }
    values.amount = KzSaturate32(a);
    ShowAmount();
}

void KzAccountPage::MoveTotal(int32_t dx) {
    for (const int32_t record : totalRecords) {
        KzElement* e = ElementAt(record);
        if (auto* label = dynamic_cast<KzLabel*>(e)) {
            label->anchor.x += dx;
            label->SetLabelText(label->text); // measured again
        } else if (auto* picture = dynamic_cast<KzPicture*>(e)) {
            picture->graphic->x += dx;
        }
    }
}

void KzAccountPage::ShowControls(bool accountOpen) {
    for (const int32_t record : feeRecords) {
        ElementAt(record)->visible = accountOpen ? 0 : 1;
    }
    for (const int32_t record : amountRecords) {
        ElementAt(record)->visible = accountOpen ? 1 : 0;
    }
    ElementAt(numbers.quit)->visible = accountOpen ? 1 : 0;
    // These are the hero's two pictures, his initial and his status. His initial is record 24, so
    // the loop shows records 23 to 26; a record added among them in Build would break this.
    for (int32_t k = 0; k < 4; ++k) {
        ElementAt(numbers.initial[kHeroRow] - 1 + k)->visible = 1;
    }
}

void KzAccountPage::Pay() {
    KzRoomServices& s = *kit.services;
    const char* ok = gKzInterfaceMgr->UiText(1);
    if (AccountOpen()) {
        // A change of 0 takes over the digits as they stand in the field, raised to the minimum,
        // and sets the status that picks the refusal text below.
        ChangeAmount(0);
        if (values.heroStatus == kKzAccountNothingDue) {
            values.heroStatus = kKzAccountSettled;
        }
        if (s.PayMoney(values.amount, 1, 1) == 0) {
            const int32_t refusal =
                values.heroStatus == kKzAccountSettled ? kSettledRefused : kPaymentRefused;
            s.ShowMessageBox3(Text(refusal), ok, nullptr, nullptr, nullptr, 0);
            values.heroStatus = kKzAccountNothingDue;
            return;
        }
        money = KzSaturate32(int64_t{money} - values.amount);
        kit.SetNumberText(&table[moneyRecord], money);
        // Kept for the days to come: row 3 is done with once this passes 300, row 4 once it passes
        // 600.
        values.lastPayment = values.amount;
        values.changedRow = -1;
        // The payment goes on top of the total and does not reduce it: 1000 and a payment of 230
        // give 1230, which raises the next fee from 400 to 446.
        values.total = KzSaturate32(int64_t{values.total} + values.amount);
        kit.SetNumberText(&table[totalRecords[2]], values.total);
        // Lets Close store the status; without it Close goes back to 35.
        paid = 1;
        ShowStatus(kHeroRow, values.heroStatus);
        // Only the labels go to 35 here; rows.code is left as it is.
        for (int32_t r = 0; r < kKzAccountRows; ++r) {
            if (rows.code[r] != kKzAccountDone) {
                ShowStatus(r, kKzAccountNothingDue);
            }
        }
        payButton->Hold();
        upButton->Hold();
        downButton->Hold();
        amountField->SetText("");
        amountField->SetFocus(0);
        // With the focus gone, OnKey no longer takes digits for the amount.
        if (focus == amountField) {
            focus = nullptr;
        }
    } else {
        // A negative total from a saved game can make the fee negative: -2000 gives -200, for
        // which 0 is asked.
        if (s.PayMoney(std::max(values.fee, 0), 1, 1) == 0) {
            s.ShowMessageBox3(Text(kFeeRefused), ok, nullptr, nullptr, nullptr, 0);
            Draw();
            return;
        }
        money = s.GetMoney();
        kit.SetNumberText(&table[moneyRecord], money);
        values.total = KzSaturate32(int64_t{values.total} + values.fee);
        GameStateBlock& state = s.state;
        // The deed opens the account (and gives its points where the table
        // lists it).
        if (s.heroStats != nullptr) {
            s.heroStats->ScoreFlag(kKzAccountOpenFlag);
        } else {
            state.SetFlag(kKzAccountOpenFlag, true);
        }
        // Clears the mark of an earlier quit. AccountOpen must be true before FillRows runs, or
        // the rows would be filled as for a closed account.
        state.SetFlag(kKzAccountQuitFlag, false);
        std::snprintf(payButton->name, sizeof payButton->name, "%s", Text(kPayCaption));
        ShowControls(true);
        // Build left the total at its unshifted place because the account was not open, so a
        // single move of 97 gives the open layout.
        MoveTotal(kTotalShift);
        kit.SetNumberText(&table[totalRecords[2]], values.total);
        kit.SetHoverText(&table[numbers.pay], kAtMinimum);
        // Set before FillRows, which tests the amount for the down arrow and does not set it when
        // the day's payment is already made.
        values.amount = values.minimum;
        FillRows();
        ShowAmount();
    }
    Draw();
}

void KzAccountPage::QuitAnswer(void* box, intptr_t) {
    const auto* answered = static_cast<KzMessageBoxPage*>(box);
    // Any result but 2 leaves the page and the account as they were. open is tested because the
    // answer comes through a callback that holds no page.
    if (open != nullptr && answered != nullptr && answered->result == 2) {
        open->kit.services->state.SetFlag(kKzAccountQuitFlag, true);
        open->Close();
    }
}

void KzAccountPage::Close() {
    KzRoomServices& s = *kit.services;
    if (paid == 0) {
        values.heroStatus = kKzAccountNothingDue;
    }
    // The money shown is the purse the page settled with; coins that came
    // in meanwhile are not taken, and nothing is ever paid out here.
    const int64_t owed = int64_t{s.GetMoney()} - money;
    if (owed > 0) {
        s.PayMoney(KzSaturate32(owed), 1, 1);
    }
    // Read anew so that lastDay, previous and minimum go back just as they are stored; the page
    // does not change them.
    KzAccountValues stored = KzReadAccount(s.state);
    stored.total = values.total;
    stored.fee = KzAccountFee(values.total); // as the next opening reckons it
    stored.amount = values.amount;
    stored.heroStatus = values.heroStatus;
    stored.lastPayment = values.lastPayment;
    stored.changedRow = values.changedRow;
    KzWriteAccount(s.state, stored);
    gKzInterfaceMgr->ClosePage(this); // deletes the page and its trees
}

// Close deletes the page, so nothing may touch its members after that call, here or in the
// callers.
void KzAccountPage::RunCommand(int32_t element) {
    if (element == numbers.pay) {
        Pay();
    } else if (element == numbers.quit) {
        kit.ShowMessageChoice(texts, kNoun, kQuitPrompt, 67, 68, 0, QuitAnswer, 0);
    } else if (element == numbers.up || element == numbers.down) {
        ChangeAmount(element == numbers.up ? kArrowStep : -kArrowStep);
    } else if (element == numbers.help) {
        kit.services->OpenMessageListPage(kHelpList);
    } else if (element == numbers.close) {
        Close();
    }
}

void KzAccountPage::Command(int32_t element) {
    if (open != nullptr) {
        open->RunCommand(element);
    }
}

void KzAccountPage::OnKey(int32_t key) {
    if (focus == amountField && amountField != nullptr && KzIsAmountKey(key)) {
        const int64_t typed = KzTypedAmount(*amountField);
        const KzAmountEdit edit = KzEditAmount(typed, cursor, key, kArrowStep);
        // Set first, since ChangeAmount shows the amount with this cursor.
        cursor = edit.cursor;
        if (edit.changed) {
            // ChangeAmount adds to the digits it reads again from the field, so it is given the
            // difference: 230 edited to 2305 passes 2075.
            ChangeAmount(edit.value - typed);
        }
        if (key == kKzAmountLeft || key == kKzAmountRight) {
            KzPage::OnKey(key);
        }
        return;
    }
    if (key == kEscape) {
        Close();
    } else if (key == kEnter) {
        KzElement::PlaySound(kPressSound);
        Pay();
        KzElement::PlaySound(kReleaseSound);
    } else {
        KzPage::OnKey(key);
    }
}

void KzAccountPage::Update() {
    // Drawn at each update, so a change made without its own Draw, such as a step of the arrows,
    // still gets shown.
    Draw();
    UpdateElements();
}
