/*
 * Lays out the binding fields as a working copy of the keyboard's codes: captures, Defaults and
 * clearing change the fields, and the keyboard and profile see them when OK copies them over. The
 * base page's focus pointer is the shared state; the page works out the row and column from it
 * whenever it needs them. While a capture runs, Update takes the key from the keyboard's snapshot
 * comparison and OnKey ignores what arrives. Closing deletes the page, so no member may be touched
 * after it.
 */
#include "game/ui/KzKeysPage.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzResourceMgr.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzKeyBindingField.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzPicture.h"
#include "game/net/KzNetMgr.h"

namespace {

constexpr KzVector kBlack{0.0, 0.0, 0.0};
constexpr KzVector kWhite{1.0, 1.0, 1.0};
constexpr KzVector kLit{1.0, 1.0, 0.5};
constexpr int32_t kRowStyle = 5;
constexpr int32_t kRowsInFirstColumn = 11;

// The message conditions (151, 0, c, 1) that name the actions.
constexpr int32_t kActionNames[KzKeysPage::kRows] = {57, 58, 65, 59,  60, 61, 62, 63, 64, 66,  114, 69,
                                                     98, 70, 96, 113, 76, 77, 78, 79, 92, 104, 71};

const char* iText(int32_t n) {
    return gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->UiText(n) : "";
}

// Without the interface manager, its tree or the message, the row gets an empty name, so the label
// is not handed a null.
const char* iActionName(int32_t action) {
    const char* text = gKzInterfaceMgr != nullptr && gKzInterfaceMgr->uiTree != nullptr
                           ? gKzInterfaceMgr->uiTree->GetText(151, 0, kActionNames[action], 1)
                           : nullptr;
    return text != nullptr ? text : "";
}

int32_t iClock() {
    return gKzGame->gameClock;
}

} // namespace

// The end of the last capture is put 251 ms into the past, so that OnKey takes keys at once: with
// the clock at 1000 it is 749, and 251 is more than the quiet 250.
KzKeysPage::KzKeysPage() : captureEndTime(iClock() - kQuietAfterCapture - 1) {
    LoadBackground(101000);
    AddElement(new KzPicture(KzPoint{120, 81}, 120016));
    AddElement(new KzLabel(KzPoint{320, 103}, iText(24), 1, kBlack, 1));
    okButton = new KzButton(KzPoint{439, 368}, iText(1), 120000, 0, 3);
    cancelButton = new KzButton(KzPoint{339, 368}, iText(2), 120000, 0, 3);
    defaultsButton = new KzButton(KzPoint{180, 368}, iText(3), 120000, 0, 3);
    AddElement(okButton);
    AddElement(cancelButton);
    AddElement(defaultsButton);
    AddElement(new KzLabel(KzPoint{320, 128}, iText(50), 2, kBlack, 1));
    // Outside network play the last row, the chat action, is not made. Its label and field
    // pointers stay null, so loops over the rows must stop at rowCount and not at kRows.
    rowCount = KzNetworkGame() ? kRows : kRows - 1;
    const KzKeyboard* keyboard = gKzKeyboard;
    for (int32_t row = 0; row < rowCount; ++row) {
        const bool first = row < kRowsInFirstColumn;
        // The second column starts level with the first: row 11 gives 19 * 11 - 63 = 146, the y of
        // row 0.
        const int32_t y = first ? 146 + 19 * row : 19 * row - 63;
        const int32_t labelX = first ? 212 : 420;
        const int32_t fieldX = first ? 220 : 428;
        const int32_t code = keyboard != nullptr ? keyboard->codes[row] : -1;
        const int32_t alt = keyboard != nullptr ? keyboard->altCodes[row] : -1;
        labels[row] =
            new KzLabel(KzPoint{labelX, y}, iActionName(row), kRowStyle, row == 0 ? kLit : kBlack, 2);
        codeFields[row] =
            new KzKeyBindingField(KzRect{fieldX, y - 8, fieldX + 28, y + 2}, code, kRowStyle, kWhite);
        altFields[row] =
            new KzKeyBindingField(KzRect{fieldX + 40, y - 8, fieldX + 68, y + 2}, alt, kRowStyle, kWhite);
        AddElement(labels[row]);
        AddElement(codeFields[row]);
        AddElement(altFields[row]);
    }
    // The focus is set by hand here; the label of row 0 was already made lit to match it.
    focus = codeFields[0];
    codeFields[0]->focused = 1;
}

// On false, row and column are left as they were, so a caller must not use them then.
bool KzKeysPage::FocusedCell(int32_t& row, int32_t& column) const {
    for (int32_t r = 0; r < rowCount; ++r) {
        if (focus == codeFields[r] || focus == altFields[r]) {
            row = r;
            column = focus == codeFields[r] ? 0 : 1;
            return true;
        }
    }
    return false;
}

// Moves the focus, the old field losing it before the new one gains it. The label colours are left
// alone; a caller that may change the row calls RefreshRowColours afterwards.
void KzKeysPage::FocusCell(int32_t row, int32_t column) {
    KzKeyBindingField* const target = column == 0 ? codeFields[row] : altFields[row];
    if (target == focus) {
        return;
    }
    if (focus != nullptr) {
        focus->SetFocus(0);
    }
    focus = target;
    target->SetFocus(1);
}

void KzKeysPage::RefreshRowColours() {
    for (int32_t row = 0; row < rowCount; ++row) {
        const bool lit = focus == codeFields[row] || focus == altFields[row];
        labels[row]->colour = lit ? kLit : kBlack;
        labels[row]->Draw();
    }
    gKzGame->AddDirtyRect(rect);
}

void KzKeysPage::Update() {
    if (capturing != 0 && gKzKeyboard != nullptr) {
        const int32_t key = gKzKeyboard->FirstChangedKey();
        auto* const field = static_cast<KzKeyBindingField*>(focus);
        // A digit does not end the capture: the page goes on waiting for another key. Digits
        // select the quick slots in play.
        if (key >= 0 && field != nullptr && !(key >= '0' && key <= '9')) {
            capturing = 0;
            captureEndTime = iClock();
            // Esc stores -1, the mark for no key. The search for duplicates is skipped because
            // many fields may hold -1 at once.
            if (key == 27) {
                field->EndCapture(-1);
            } else {
                field->EndCapture(key);
                // One key is bound to one place only.
                for (int32_t row = 0; row < rowCount; ++row) {
                    // Both columns are searched, the other field of the same row included: binding
                    // 65 in row 3 empties a field in row 7 that held 65.
                    for (KzKeyBindingField* other : {codeFields[row], altFields[row]}) {
                        if (other != field && other->code == key) {
                            other->code = -1;
                            other->Draw();
                        }
                    }
                }
            }
        }
    }
    KzPage::Update();
}

void KzKeysPage::OnKey(int32_t key) {
    // The clock is widened to 64 bits so that the subtraction cannot overflow. After a capture
    // that ended at 5000, keys are ignored up to 5250 and taken from 5251.
    if (capturing != 0 || static_cast<int64_t>(iClock()) - captureEndTime <= kQuietAfterCapture) {
        return;
    }
    // The base page goes first because Tab moves the focus there; the cell looked up below is then
    // the new one.
    KzPage::OnKey(key);
    int32_t row = 0;
    int32_t column = 0;
    const bool onField = FocusedCell(row, column);
    switch (key & 0xFF) {
    case 9:
        RefreshRowColours();
        break;
    case 27:
        gKzInterfaceMgr->ClosePage(this); // gone from here on
        break;
    case 28:
        // Left and right stay within the row, so its label is already lit and no colours change.
        if (onField && column == 1) {
            FocusCell(row, 0);
        }
        break;
    case 29:
        if (onField && column == 0) {
            FocusCell(row, 1);
        }
        break;
    case 30:
        // Up and down follow the row numbers, not the screen columns: down from row 10 leads to
        // row 11 at the top of the second column. The ends do not wrap.
        if (onField && row >= 1) {
            FocusCell(row - 1, column);
            RefreshRowColours();
        }
        break;
    case 31:
        if (onField && row <= rowCount - 2) {
            FocusCell(row + 1, column);
            RefreshRowColours();
        }
        break;
    default:
        break;
    }
}

int32_t KzKeysPage::OnCommand(KzElement* element) {
    if (element == okButton) {
        if (KzKeyboard* keyboard = gKzKeyboard) {
            for (int32_t row = 0; row < rowCount; ++row) {
                keyboard->codes[row] = static_cast<int16_t>(codeFields[row]->code);
                keyboard->altCodes[row] = static_cast<int16_t>(altFields[row]->code);
            }
            if (gKzResourceMgr != nullptr) {
                // The whole arrays are handed on, so a chat row that is not shown keeps the codes
                // the keyboard already had.
                gKzResourceMgr->SetKeys(keyboard->codes);
                gKzResourceMgr->SetAltKeys(keyboard->altCodes);
            }
        }
        gKzInterfaceMgr->ClosePage(this);
        return 1;
    }
    if (element == cancelButton) {
        gKzInterfaceMgr->ClosePage(this);
        return 1;
    }
    if (element == defaultsButton) {
        for (int32_t row = 0; row < rowCount; ++row) {
            // The defaults go into the fields alone; Cancel still drops them.
            codeFields[row]->code = KzProfile::kDefaultKeys[row];
            altFields[row]->code = KzProfile::kDefaultAltKeys[row];
        }
        Draw();
        return 1;
    }
    for (int32_t row = 0; row < rowCount; ++row) {
        for (KzKeyBindingField* field : {codeFields[row], altFields[row]}) {
            if (element == field) {
                FocusCell(row, field == codeFields[row] ? 0 : 1);
                RefreshRowColours();
                return 1;
            }
        }
    }
    return 0;
}
