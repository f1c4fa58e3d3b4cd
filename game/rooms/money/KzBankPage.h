// The bank page: the hero moves coins between his purse (the money item) and
// the account balance that the game state keeps, and opens the account for a
// fee of 1000. A scene module opens it through the engine interface with its
// completion function and two message trees (the page's texts and the
// remarks said after an action). One bank page exists at a time.
//
// Amounts are worked in 64 bits and limited to what the purse (depositing)
// or the balance (withdrawing) holds, so no edit can hand a negative or
// wrapped amount to the money operation, and the balance only changes when
// the coins really moved.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/ui/KzPage.h"

#include <cstdint>

class KzButton;
class KzCheckBox;
class KzLabel;
class KzMessageTree;
class KzNumberField;
class KzPicture;
class KzRoomServices;
class KzTextBox;
class KzTextField;

class KzBankPage : public KzPage {
public:
    // Element numbers, in the order the page adds them.
    enum : int32_t {
        kOpenAccount = 7,
        kClosedTitle = 8,
        kClosedText = 9,
        kOpenTitle = 10,
        kOpenText = 11,
        kAmountBox = 14,
        kBlankBox = 15,
        kUp = 16,
        kDown = 17,
        kDeposit = 18,
        kWithdraw = 19,
        kTransfer = 20,
        kClose = 21,
        kElementCount = 28,
    };
    static constexpr int32_t kFee = 1000;
    static constexpr int32_t kAccountFlag = 390;

    // Builds and shows the page; none while one is open or without the
    // engine interface.
    static KzBankPage* Open(KzCallbackFn done, KzMessageTree* remarks, KzMessageTree* texts);
    // The arrows' repeat: a tenth of the maximum (rounded) up or down.
    static void StepAmount(KzButton* button);
    static bool IsAmountKey(int32_t key);

    ~KzBankPage() override;

    void Update() override;
    void OnKey(int32_t key) override;
    int32_t OnCommand(KzElement* element) override;

    // The command of element 7, 18-21; the close command deletes the page.
    void RunCommand(int32_t command);
    // The amount to value (absolute) or to value plus the typed number,
    // limited to 0 and the maximum, shown centred in the amount box with the
    // arrows and the transfer button held where they cannot act.
    void SetAmount(bool absolute, int64_t value);
    void EditAmountKey(int32_t key);
    // Elements 7-9 for a closed account, 10-11 for an open one.
    void ShowAccountLabels(bool redraw);

    // What may move now: the purse when depositing, the balance when
    // withdrawing (never below 0, nor so much that the balance would wrap).
    int64_t Maximum() const;
    // The number in the amount box.
    int64_t Typed() const;
    bool AccountOpen() const;

    int32_t amount = 0;
    int32_t cursor = 0;  // 0 or below: digits left of the last one
    int32_t deposit = 1; // 1 purse to account, 0 account to purse
    int32_t moved = 0;
    int32_t purse = 0;
    int32_t balance = 0;

    KzCallbackFn done = nullptr;
    KzMessageTree* remarks = nullptr;
    KzMessageTree* texts = nullptr;
    KzRoomServices* services = nullptr;

    KzPicture* coin = nullptr;
    KzElement* element[kElementCount + 1] = {}; // by number
    KzTextField* amountBox = nullptr;
    KzTextField* blankBox = nullptr;
    KzButton* up = nullptr;
    KzButton* down = nullptr;
    KzCheckBox* depositBox = nullptr;
    KzCheckBox* withdrawBox = nullptr;
    KzButton* transfer = nullptr;
    KzNumberField* balanceField = nullptr;
    KzNumberField* purseField = nullptr;

    static KzBankPage* open;

private:
    KzBankPage() = default;

    void MakeElements();
    // Purse and balance read again and shown.
    void ReadMoney();
    // Deposit (1) or withdraw (0): the boxes, the transfer button's text.
    void ChooseMode(int32_t mode);
    void OpenAccount();
    void Transfer();
    // The text (22, 8, n, 1) of the page's tree, "" without one.
    const char* Text(int32_t n) const;
    void Remark(int32_t condition);
    void Add(KzElement* e);
};
