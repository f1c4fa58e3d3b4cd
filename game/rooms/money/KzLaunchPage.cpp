/*
 * Lays out two stepped percentages and an either-or option, and turns clicks into changes of plain
 * fields. OnCommand tells the controls apart by comparing the clicked element with the pointers
 * the constructor kept. The fields hold the state, and the widgets are set again from them at each
 * change. Accept and Cancel both end in Finish and leave the values as they stand, so the
 * completion has to look at cancelled before it uses them.
 */
#include "game/rooms/money/KzLaunchPage.h"

#include "game/frame/KzMessageTree.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzCheckBox.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzNumberField.h"
#include "game/ui/KzPicture.h"
#include "scenes/framework/KzRoomServices.h"

namespace {

constexpr int32_t kBackground = 101000;
constexpr int32_t kButtonPicture = 120000;
constexpr int32_t kButtonStyle = 3;
constexpr int32_t kEscape = 27;
const KzVector kBlack{0.0, 0.0, 0.0};
const KzVector kGrey{0.6, 0.6, 0.6};

// A value stepped by 5, round from 100 to 0 and from 0 to 100.
int32_t iStep(int32_t value, int32_t by) {
    // One step past either end lands on the other end: 100 + 5 = 105 gives 0, and 0 - 5 = -5 gives
    // 100.
    const int32_t next = value + by;
    return next > KzLaunchPage::kMaximum ? 0 : next < 0 ? KzLaunchPage::kMaximum : next;
}

// Gives "" and not null when the tree or the text is missing, which lets the constructor look at
// the first character of the cancel text unchecked.
const char* iUiText(int32_t noun, int32_t sequence) {
    KzMessageTree* tree = gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->uiTree : nullptr;
    const char* text = tree != nullptr ? tree->GetText(noun, 0, 0, sequence) : nullptr;
    return text != nullptr ? text : "";
}

} // namespace

KzLaunchPage::KzLaunchPage() {
    // The services must exist before a page is made; they are used here without a test.
    KzRoomServices& s = *gKzRoomServices;
    LoadBackground(kBackground);
    auto button = [&](int32_t x, int32_t y, const char* name, int32_t picture) {
        KzButton* b = s.CreateButton({x, y}, name, picture, kButtonStyle);
        AddElement(b);
        return b;
    };
    auto field = [&](const KzRect& rect) {
        KzNumberField* f = s.CreateNumberField(rect, 0, 2, kGrey, 1);
        AddElement(f);
        return f;
    };
    // The cancel text is asked with sequence 0; a file without it gives the
    // button the usual Cancel of sequence 1.
    const char* cancelText = iUiText(2, 0);
    cancelButton = button(112, 368, *cancelText != '\0' ? cancelText : iUiText(2, 1), kButtonPicture);
    resetButton = button(276, 368, iUiText(118, 1), kButtonPicture);
    acceptButton = button(440, 368, iUiText(142, 1), kButtonPicture);
    oneUp = button(154, 174, nullptr, 120002);
    oneDown = button(154, 241, nullptr, 120003);
    AddElement(s.CreateGraphicElement({142, 209}, 120012));
    oneField = field({152, 216, 221, 229});
    twoUp = button(288, 174, nullptr, 120002);
    twoDown = button(288, 241, nullptr, 120003);
    AddElement(s.CreateGraphicElement({276, 209}, 120012));
    twoField = field({286, 216, 355, 229});
    firstOption = s.CreateCheckBox({420, 209}, iUiText(140, 1), 2, kBlack);
    AddElement(firstOption);
    secondOption = s.CreateCheckBox({420, 238}, iUiText(141, 1), 2, kBlack);
    AddElement(secondOption);
    AddElement(s.CreateTextLabel({186, 154}, iUiText(144, 1), 2, kBlack, 1));
    AddElement(s.CreateTextLabel({320, 154}, iUiText(138, 1), 2, kBlack, 1));
    AddElement(s.CreateTextLabel({420, 154}, iUiText(139, 1), 2, kBlack, 0));
    // Has to agree with the starting value of choice, 1, because Choose is not run here.
    firstOption->SetValue(1);
    secondOption->SetValue(0);
}

KzLaunchPage::~KzLaunchPage() {
    KzCallback::Set(nullptr, 0);
}

// Takes 1 or 0 only, since the second box gets 1 - first. Both boxes are set every time, so
// clicking the one already ticked leaves it ticked.
void KzLaunchPage::Choose(int32_t first) {
    choice = first;
    firstOption->SetValue(first);
    secondOption->SetValue(1 - first);
}

void KzLaunchPage::Reset() {
    valueOne = 0;
    valueTwo = 0;
    oneField->SetValue(0);
    twoField->SetValue(0);
    Choose(1);
}

void KzLaunchPage::Finish() {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->RemovePage(this);
    }
    // The module may delete the page in its completion: the call is last.
    Call(static_cast<KzCallback*>(this));
}

int32_t KzLaunchPage::OnCommand(KzElement* element) {
    if (element == oneUp || element == oneDown) {
        valueOne = iStep(valueOne, element == oneUp ? kStep : -kStep);
        oneField->SetValue(valueOne);
    } else if (element == twoUp || element == twoDown) {
        valueTwo = iStep(valueTwo, element == twoUp ? kStep : -kStep);
        twoField->SetValue(valueTwo);
    } else if (element == firstOption || element == secondOption) {
        Choose(element == firstOption ? 1 : 0);
        Draw();
    } else if (element == resetButton) {
        Reset();
        Draw();
    } else if (element == cancelButton || element == acceptButton) {
        // Set before Finish, because the completion runs inside that call.
        if (element == cancelButton) {
            cancelled = 1;
        }
        Finish();
    } else {
        Draw();
    }
    return 1;
}

void KzLaunchPage::OnKey(int32_t key) {
    // The base class does not see Escape, and cancelled stays as it was.
    if (key == kEscape) {
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->RemovePage(this);
        }
        return;
    }
    KzPage::OnKey(key);
}
