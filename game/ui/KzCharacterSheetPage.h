// The character sheet: the hero's name, class, statistics, pools and score
// points. The character icon is lit while it is open and speech pauses; its
// menu button leaves it for the game menu, its score button is the score
// page's.
#pragma once

#include "game/ui/KzPage.h"

class KzButton;

class KzCharacterSheetPage : public KzPage {
public:
    // Builds the sheet of the current hero (an empty one without a hero).
    KzCharacterSheetPage();
    // The character icon goes dark and speech goes on.
    ~KzCharacterSheetPage() override;

    int32_t PageType() override { return kKzPageCharacterSheet; }
    // Enter and Esc close the sheet.
    void OnKey(int32_t key) override;
    int32_t OnCommand(KzElement* element) override;

    KzButton* menuButton = nullptr;
    KzButton* scoreButton = nullptr;
};
