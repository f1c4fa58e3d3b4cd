// Where the start screens lead: the screens themselves, the games they
// start, and the beginning of play.
#include "game/frame/KzGame.h"
#include "game/frame/KzSurface.h"
#include "game/ui/KzCreditsPage.h"
#include "game/ui/KzFilePage.h"
#include "game/ui/KzHeroCreatePage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzScreenPage.h"
#include "game/net/KzNetMgr.h"

void KzDrawTestPattern(KzGame& game);

namespace {

constexpr int32_t kBedrooms = 260; // a network game begins in room 260 plus the player's index
constexpr KzRect kWholeScreen{0, 0, KzGame::kScreenWidth, KzGame::kScreenHeight};

} // namespace

void KzInterfaceMgr::SwitchScreen(int32_t screen) {
    panelActive = 0;
    ShowPage(new KzScreenPage(screen), 1);
    gKzGame->UpdateDisplay();
    gKzGame->WaitFrame();
    SetCursor(kKzCursorDefault);
    if (gKzGame->lobby != 0) {
        // Cleared first: a lobby game that cannot start comes back here.
        gKzGame->lobby = 0;
        ScreenAction(3);
        if (currentPage != nullptr) {
            currentPage->Draw();
        }
    }
}

void KzInterfaceMgr::ScreenAction(int32_t action) {
    KzGame& game = *gKzGame;
    CloseTopPage();
    game.ClearRect(kWholeScreen);
    game.UpdateDisplay();
    KzNetMgr* const net = gKzNetMgr;
    switch (action) {
    case 0:
        if (net != nullptr) {
            net->BeginSingle(0);
        } else {
            KzShowHeroCreation(0);
        }
        break;
    case 1:
    case 2:
        if (net != nullptr) {
            net->SetHost(action == 1 ? 1 : 0);
        }
        KzShowHeroCreation(action);
        break;
    case 3:
        // 3: a lobby session runs and hero creation is open; anything else
        // goes back to the first start screen.
        if (net == nullptr) {
            game.quit = 1;
        } else if (net->StartLobbyGame() != 3) {
            SwitchScreen(0);
        }
        break;
    case 4:
        KzFilePage::Open(KzFilePage::kRestore, LoadGameCallback, 0);
        break;
    default:
        break;
    }
}

void LoadGameCallback(KzFilePage* page, KzCallbackArg) {
    if (KzLoadGameFrom(*gKzGame, *page) == 0) {
        EnterGameWorld(1);
    } else {
        gKzInterfaceMgr->SwitchScreen(0);
    }
}

void EnterGameWorld(int32_t loaded) {
    KzGame& game = *gKzGame;
    gKzInterfaceMgr->ActivatePanel();
    game.WaitFrame();
    game.gameMode = kKzModePlay;
    game.roomChangePending = 0;
    game.viewChangePending = 0;
    if (loaded != 0) {
        if (gKzNetMgr != nullptr) {
            gKzNetMgr->BeginSingle(1);
        }
    } else if (KzNetworkGame()) {
        KzRoomTarget bedroom{kBedrooms + gKzNetMgr->ownSlot, 0, 0};
        game.ChangeRoom(&bedroom, 0, 0);
    } else {
        game.ChangeRoom(&game.start, 0, 0);
    }
    game.Autosave();
}

void KzShowStartScreen(KzGame& game, int32_t screen) {
    if (gKzInterfaceMgr == nullptr) {
        KzDrawTestPattern(game);
        return;
    }
    gKzInterfaceMgr->SwitchScreen(screen);
}

void KzShowCredits(KzGame&) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->ShowPage(new KzCreditsPage(), 1);
        gKzInterfaceMgr->panelActive = 0;
    }
}
