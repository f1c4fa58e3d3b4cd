/*
 * Shows a text field with two buttons and sends its text to the other players. Enter and the send
 * button both go through Send, which closes the page afterwards; Esc and the cancel button close
 * it without sending. Closing is the last thing each of these paths does with the page.
 */
#include "game/ui/KzChatPage.h"

#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzTextField.h"
#include "game/net/KzNetMgr.h"

KzChatPage::KzChatPage() {
    KzGraphic* const picture = LoadBackground(120043);
    picture->x = 150;
    picture->y = 92;
    // Taken after the picture has been moved, so that the page's rectangle matches the place where
    // it is drawn.
    rect = picture->GetRect();
    textField = new KzPlainTextField(KzRect{176, 124, 464, 172}, kMostText, 5, KzVector{1.0, 1.0, 1.0});
    textField->borderColour = KzVector{0.7, 0.5, 0.3};
    AddElement(textField);
    AddElement(new KzLabel(KzPoint{176, 120}, gKzInterfaceMgr->UiText(19), 5, KzVector{0.0, 1.0, 0.0}, 0));
    sendButton = new KzButton(KzPoint{372, 181}, gKzInterfaceMgr->UiText(17), 120000, 0, 3);
    cancelButton = new KzButton(KzPoint{272, 181}, gKzInterfaceMgr->UiText(2), 120000, 0, 3);
    AddElement(sendButton);
    AddElement(cancelButton);
    // The field has the focus from the start, so typing needs no click first.
    focus = textField;
    textField->SetFocus(1);
}

void KzChatPage::Update() {
    Draw();
    UpdateElements();
}

void KzChatPage::OnKey(int32_t key) {
    const int32_t low = key & 0xFF;
    if (low == 13) {
        Send();
    } else if (low == 27) {
        gKzInterfaceMgr->ClosePage(this);
    } else {
        KzPage::OnKey(key);
    }
}

int32_t KzChatPage::OnCommand(KzElement* element) {
    if (element == sendButton) {
        Send();
        return 1;
    }
    if (element == cancelButton) {
        gKzInterfaceMgr->ClosePage(this);
        return 1;
    }
    return 0;
}

void KzChatPage::Send() {
    // Without a network manager the text is dropped, and the page closes all the same.
    if (gKzNetMgr != nullptr) {
        gKzNetMgr->SendText(textField->text, 0);
    }
    gKzInterfaceMgr->ClosePage(this); // gone from here on
}
