/*
 * Builds the in-game menu, with one set of buttons for a network game and another for a single
 * game, and turns each button into an action followed by closing the menu. Buttons that do not
 * belong to the running game stay null. The quit box and the file pages outlive the menu, so their
 * answers come back to static functions that work on the global game and not on a menu object.
 */
#include "game/ui/KzGameMenuPage.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzSurface.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzFilePage.h"
#include "game/ui/KzGameMenuTips.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzKeysPage.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzPlayersPage.h"
#include "game/ui/KzScreenPage.h"
#include "game/world/KzHero.h"
#include "game/net/KzNetMgr.h"

namespace {

constexpr double kBlend = 0.4;
constexpr int32_t kTipsFlag = 628;
constexpr int32_t kAmbienceFadeOut = 1000; // ms

KzButton* iButton(KzGameMenuPage& page, int32_t text, const KzPoint& at) {
    auto* button = new KzButton(at, gKzInterfaceMgr->UiText(text), 120000, 0, 3);
    page.AddElement(button);
    return button;
}

bool iFlag(int32_t n) {
    return gKzGame->gameState->Flag(n);
}

// Saving needs the rooms to allow it (the hold count, positive once the hero
// has entered a room) and the hero not in the middle of an action.
bool iCanSave() {
    const KzHero* hero = gKzGame->hero;
    return *gKzGame->roomHold > 0 && (hero == nullptr || hero->busy <= 0);
}

} // namespace

KzGameMenuPage::KzGameMenuPage() {
    gKzGame->paused = 1;
    // The picture is not added as an element, so the page draws it itself and frees it in the
    // destructor. Its position is set after construction, which loads one from the cel, and before
    // GetRect, which supplies the page's rectangle.
    picture = new KzGraphic(kPicture);
    picture->x = 180;
    picture->y = 118;
    rect = picture->GetRect();
    AddElement(new KzLabel(KzPoint{320, 142}, gKzInterfaceMgr->UiText(93), 1, KzVector{0.0, 0.0, 0.0}, 1));
    resumeButton = iButton(*this, 92, KzPoint{215, 320});
    quitButton = iButton(*this, 9, KzPoint{337, 320});
    if (KzNetworkGame()) {
        playersButton = iButton(*this, 4, KzPoint{215, 173});
        saveButton = iButton(*this, 135, KzPoint{337, 173});
        optionsButton = iButton(*this, 5, KzPoint{215, 213});
        keysButton = iButton(*this, 158, KzPoint{337, 213});
        listButton = iButton(*this, 7, KzPoint{276, 253});
        // Only the host of a network game may save, and the rooms and the hero must allow it as
        // well. The button is held and not left out, so the layout stays the same.
        if (gKzNetMgr->isHost == 0 || !iCanSave()) {
            saveButton->Hold();
        }
        return;
    }
    KzPoint listAt{276, 253};
    // The tips button takes the right-hand column at x 337, so the list button moves from the
    // middle, 276, to the left column, 215.
    if (iFlag(382) && !iFlag(401) && iFlag(231)) {
        tipsButton = iButton(*this, 159, KzPoint{337, 253});
        listAt = KzPoint{215, 253};
    }
    restoreButton = iButton(*this, 27, KzPoint{215, 173});
    saveButton = iButton(*this, 135, KzPoint{337, 173});
    if (!iCanSave()) {
        saveButton->Hold();
    }
    optionsButton = iButton(*this, 5, KzPoint{215, 213});
    keysButton = iButton(*this, 158, KzPoint{337, 213});
    listButton = iButton(*this, 7, listAt);
}

KzGameMenuPage::~KzGameMenuPage() {
    delete picture;
}

void KzGameMenuPage::Draw() {
    const KzSurfaceLock lock(gKzGame->surface);
    // A factor of 0.4 lets 12 of 32 parts of the view show through (0.4 * 32 = 12.8, cut to 12).
    picture->DrawBlended(kBlend);
    KzPage::Draw();
}

void KzGameMenuPage::Update() {
    Draw();
}

void KzGameMenuPage::OnKey(int32_t key) {
    const int32_t low = key & 0xFF;
    if (low == 13 || low == 27) {
        gKzInterfaceMgr->CloseTopPage();
    }
}

int32_t KzGameMenuPage::OnCommand(KzElement* element) {
    // Null has to be turned away first: a button that was not built is null too, so in a network
    // game a null element would match restoreButton and open the restore page.
    if (element == nullptr || element == KzNoElement()) {
        return 0;
    }
    if (element == quitButton) {
        KzMessageBoxPage::Show(gKzInterfaceMgr->UiText(179), gKzInterfaceMgr->UiText(9),
                               gKzInterfaceMgr->UiText(178), gKzInterfaceMgr->UiText(182), OnQuitAnswered, 0);
    } else if (element == restoreButton) {
        KzFilePage::Open(KzFilePage::kRestore, OnRestoreChosen, 0);
    } else if (element == saveButton) {
        KzFilePage::Open(KzFilePage::kSave, OnSaveChosen, 0);
    } else if (element == keysButton) {
        gKzInterfaceMgr->ShowPage(new KzKeysPage(), 1);
    } else if (element == tipsButton) {
        // The flag is turned round: once it is set, Show gets 0 and gives the closing text in
        // place of a tip.
        KzGameMenuTips::Show(iFlag(kTipsFlag) ? 0 : 1);
    } else if (element == playersButton) {
        gKzInterfaceMgr->ShowPage(new KzPlayersPage(), 0);
    } else if (element == listButton) {
        if (gKzInterfaceMgr->openMessageList != nullptr) {
            gKzInterfaceMgr->openMessageList(0);
        }
    } else if (element == optionsButton) {
        if (gKzInterfaceMgr->openOptions != nullptr) {
            gKzInterfaceMgr->openOptions();
        }
    } else if (element != resumeButton) {
        return 0;
    }
    // Closes this page by pointer, since the action above may have put another page on top of it.
    gKzInterfaceMgr->ClosePage(this); // gone from here on
    return 1;
}

void KzGameMenuPage::OnQuitAnswered(void* box, KzCallbackArg) {
    KzGame& game = *gKzGame;
    switch (static_cast<KzMessageBoxPage*>(box)->result) {
    case 1:
        game.UpdateDisplay();
        // Leaving a network game ends the session and does not set quit here; a single game sets
        // quit.
        if (KzNetworkGame()) {
            gKzNetMgr->EndSession();
        } else {
            game.quit = 1;
        }
        break;
    case 3:
        // The box has left the page stack already.
        gKzInterfaceMgr->StopSpeech(0);
        game.UpdateDisplay();
        if (gKzInterfaceMgr->stopAmbience != nullptr) {
            gKzInterfaceMgr->stopAmbience(kAmbienceFadeOut);
        }
        // Speech and ambience are stopped before the game is reset, and the screen is switched
        // after it.
        game.ResetGame();
        gKzInterfaceMgr->SwitchScreen(0);
        break;
    default:
        break;
    }
}

void KzGameMenuPage::OnRestoreChosen(KzFilePage* page, KzCallbackArg) {
    // Cancel needs no case of its own: without a path the load returns 1, and play goes on
    // unchanged.
    if (KzLoadGameFrom(*gKzGame, *page) == 0) {
        EnterGameWorld(1);
    }
}

void KzGameMenuPage::OnSaveChosen(KzFilePage* page, KzCallbackArg) {
    // After Cancel there is no path, so nothing is written.
    KzSaveGameAt(*gKzGame, *page);
}

void KzOpenGameMenu(KzGame&) {
    // Without an interface manager the call does nothing.
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->ShowPage(new KzGameMenuPage(), 0);
    }
}
