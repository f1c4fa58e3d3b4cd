// The menu that Esc opens during play (and the character sheet's menu
// button): resume, quit, restore, save, options, keys, the message list,
// tips, and in a network game the players. It holds the world while it is
// open, and every command closes it.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/ui/KzPage.h"

class KzButton;
class KzFilePage;
class KzGame;
class KzGraphic;

class KzGameMenuPage : public KzPage {
public:
    static constexpr int32_t kPicture = 120015;

    // Sets the game's pause flag and builds the buttons for the game that
    // runs: Save is there but held while saving cannot be done.
    KzGameMenuPage();
    ~KzGameMenuPage() override;

    // The picture blended over the view, then the buttons.
    void Draw() override;
    // Drawn every frame.
    void Update() override;
    // Enter and Esc close the menu.
    void OnKey(int32_t key) override;
    // The button's action, then the menu closes.
    int32_t OnCommand(KzElement* element) override;

    // The quit question's answer: 1 leaves the game, 3 goes back to the
    // start screen, 2 plays on.
    static void OnQuitAnswered(void* box, KzCallbackArg argument);
    // The file pages' ends.
    static void OnRestoreChosen(KzFilePage* page, KzCallbackArg argument);
    static void OnSaveChosen(KzFilePage* page, KzCallbackArg argument);

    KzGraphic* picture = nullptr;
    KzButton* resumeButton = nullptr;
    KzButton* quitButton = nullptr;
    KzButton* restoreButton = nullptr;
    KzButton* saveButton = nullptr;
    KzButton* playersButton = nullptr;
    KzButton* optionsButton = nullptr;
    KzButton* keysButton = nullptr;
    KzButton* listButton = nullptr;
    KzButton* tipsButton = nullptr;
};

// The game's Esc in play: speech pauses and the game menu opens.
void KzOpenGameMenu(KzGame& game);
