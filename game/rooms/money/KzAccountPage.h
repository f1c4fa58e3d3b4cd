// The weekly account page: opening it brings the account up to the game's
// day (see KzAccount.h), then shows the five characters and the hero with
// their statuses, the hero's money, the total, and either the fee that opens
// the account or the amount to pay (at least the minimum). The hero pays the
// fee or an amount, asks for help, or gives the account up. One page at a
// time; its texts come from message file 285 (noun 20), the characters'
// initials from file 199.
//
// The amount is worked in 64 bits and never below 0, so paying never hands
// a negative amount to the money operation.
#pragma once

#include "game/rooms/money/KzAccount.h"
#include "game/ui/KzKitPage.h"
#include "game/ui/KzPageKit.h"

#include <cstdint>

class KzButton;
class KzLabel;
class KzMessageTree;
class KzTextField;

class KzAccountPage : public KzKitPage {
public:
    // Builds and shows the page; none while one is open.
    static KzAccountPage* Open();
    static void Command(int32_t element);

    ~KzAccountPage() override;

    void Update() override;
    void OnKey(int32_t key) override;

    void RunCommand(int32_t element);
    // The amount read back from its field plus d, at least the minimum; the
    // hero's status follows (28 above the minimum, 25 at it).
    void ChangeAmount(int64_t d);
    void Pay();
    void Close();

    bool AccountOpen() const;
    // The element of a number, none outside the table.
    KzElement* ElementAt(int32_t number) const;

    // What the page works on: the account's values, the money shown.
    KzAccountValues values{};
    int32_t money = 0;
    int32_t cursor = 0;
    int32_t paid = 0; // a payment was made during this opening

    KzMessageTree* texts = nullptr; // file 285
    KzMessageTree* names = nullptr; // file 199

    // Element numbers, filled when the table is built.
    struct Numbers {
        int32_t initial[6], status[6];
        int32_t quit, pay, help, close, up, down;
    };
    Numbers numbers{};
    KzButton* payButton = nullptr;
    KzButton* upButton = nullptr;
    KzButton* downButton = nullptr;
    KzTextField* amountField = nullptr;

    static KzAccountPage* open;
    // The characters' codes, kept while the program runs.
    static KzAccountRowCodes rows;

private:
    KzAccountPage();

    void Build();
    // The rows' initials and statuses, the arrows and the pay button.
    void FillRows();
    // The amount controls (open) or the fee controls; the total moved aside
    // for the amount.
    void ShowControls(bool accountOpen);
    void MoveTotal(int32_t dx);
    void ShowStatus(int32_t row, int32_t code);
    void ShowAmount();
    const char* Text(int32_t condition) const;
    static void QuitAnswer(void* box, intptr_t argument);

    KzPageKit kit;
    // The table as built: positions, elements and the number labels.
    static constexpr int32_t kRecords = 48;
    KzKitElement table[kRecords] = {};
    int32_t totalRecords[3] = {}; // label, frame, number
    int32_t feeRecords[4] = {};
    int32_t amountRecords[5] = {};
    int32_t moneyRecord = 0;
    int32_t feeNumber = 0;
    int32_t totalNumber = 0;
};
