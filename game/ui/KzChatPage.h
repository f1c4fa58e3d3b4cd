// The chat line of a network game: a text field of at most 128 characters
// whose text goes to every other player with Send (or Enter).
#pragma once

#include "game/ui/KzPage.h"

class KzButton;
class KzPlainTextField;

class KzChatPage : public KzPage {
public:
    static constexpr int32_t kMostText = 128;

    KzChatPage();

    // Draws the page, then its elements (the caret blinks).
    void Update() override;
    // Enter sends, Esc closes, other keys go into the field.
    void OnKey(int32_t key) override;
    int32_t OnCommand(KzElement* element) override;
    // The text (also an empty one) to every player, then the page closes.
    void Send();

    KzPlainTextField* textField = nullptr;
    KzButton* sendButton = nullptr;
    KzButton* cancelButton = nullptr;
};
