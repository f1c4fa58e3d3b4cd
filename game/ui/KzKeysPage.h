// The key configuration: one row per game action (22, or 23 with the chat
// action during network play) with its name and two binding fields, and OK,
// Cancel and Defaults. OK hands the codes to the keyboard and writes both
// sets into the profile; nothing changes otherwise.
//
// While a field captures, the page takes no keys of its own, and for 250 ms
// after a capture it ignores them again, so that the key just bound does not
// also act on the page.
#pragma once

#include "game/ui/KzKeyboard.h"
#include "game/ui/KzPage.h"

class KzButton;
class KzKeyBindingField;
class KzLabel;

class KzKeysPage : public KzPage {
public:
    static constexpr int32_t kRows = KzKeyboard::kActions;
    static constexpr int32_t kQuietAfterCapture = 250; // ms

    KzKeysPage();

    // The capture: the first changed key (after the keyboard's quiet time)
    // becomes the focused field's code and leaves every other field; Esc
    // leaves it empty and digits are not taken. Then the elements.
    void Update() override;
    // Tab, Enter and Backspace work the fields (through the base page); Esc
    // closes without saving; the arrows move the focus between the fields.
    void OnKey(int32_t key) override;
    int32_t OnCommand(KzElement* element) override;

    // Each row's label lit while one of its fields has the focus.
    void RefreshRowColours();

    int32_t capturing = 0;
    int32_t captureEndTime = 0;
    int32_t rowCount = 0;
    KzButton* okButton = nullptr;
    KzButton* cancelButton = nullptr;
    KzButton* defaultsButton = nullptr;
    KzLabel* labels[kRows] = {};
    KzKeyBindingField* codeFields[kRows] = {};
    KzKeyBindingField* altFields[kRows] = {};

private:
    // The row and column (0 code, 1 alternative) of the focused field;
    // false when the focus is no binding field.
    bool FocusedCell(int32_t& row, int32_t& column) const;
    void FocusCell(int32_t row, int32_t column);
};
