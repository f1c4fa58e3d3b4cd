#include "game/rooms/host/KzRoomsWiring.h"

#include "game/frame/KzGame.h"
#include "game/rooms/trade/KzItemPage.h"
#include "game/rooms/pages/KzMessageListPage.h"
#include "game/rooms/pages/KzOptionsPage.h"
#include "game/rooms/overland/KzOverlandMap.h"
#include "game/rooms/pages/KzScorePage.h"
#include "game/scene/KzEffectObject.h"
#include "game/scene/KzSpellMgr.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldWiring.h"
#include "game/rooms/host/KzRoomBuild.h"
#include "game/rooms/host/KzRoomSave.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/rooms/host/KzPanoramaCache.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cmath>

namespace {

// The body of a hero made without the start screens.
constexpr int32_t kKzNewHeroClass = 10;

// The world's own reset and shut-down, which the map's go before.
KzGameHooks::Step gWorldReset = nullptr;
KzGameHooks::Step gWorldTearDown = nullptr;

} // namespace

void KzWireRooms(KzGameHooks& hooks) {
    hooks.factories[kKzPanoramaCache] = {KzCreatePanoramaCache, KzDestroyPanoramaCache};
    hooks.factories[kKzRoomServices] = {KzCreateRoomServices, KzDestroyRoomServices};
    hooks.factories[kKzOverlandMap] = {KzCreateOverlandMap, KzDestroyOverlandMap};
    hooks.overlandMapClick = [](KzGame&, const KzPoint& point) {
        if (!KzOverlandMapShown()) {
            return 0;
        }
        const int at[2] = {point.x, point.y};
        gKzOverlandMap->MoveMarker(at);
        return 1;
    };
    gWorldTearDown = hooks.tearDownRoom;
    hooks.tearDownRoom = [](KzGame& game) {
        if (KzOverlandMapShown()) {
            gKzOverlandMap->Close();
        }
        if (gWorldTearDown != nullptr) {
            gWorldTearDown(game);
        }
    };
    gWorldReset = hooks.resetGame;
    hooks.resetGame = [](KzGame& game) {
        // The line being said stops before the room goes, as at a room
        // change, but reports nothing to the room: it may be one of the
        // room's message trees, which its Shutdown deletes, and the next
        // room change's StopSpeech would read it.
        if (gKzRoomServices != nullptr) {
            gKzRoomServices->sayCallback = KzSayCallback{nullptr, 0};
        }
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->StopSpeech(0);
        }
        if (gKzOverlandMap != nullptr) {
            gKzOverlandMap->Close();
            gKzOverlandMap->Enter();
        }
        if (gWorldReset != nullptr) {
            gWorldReset(game);
        }
    };
    hooks.changeRoom = KzRoomsChangeRoom;
    hooks.roomView = KzRoomsRoomView;
    hooks.setView = [](KzGame& game, int32_t view) {
        if (game.roomHost != nullptr) {
            game.roomHost->SetView(view);
        }
    };
    hooks.newGameIn = KzNewGameIn;
    hooks.gameTime = KzRoomsGameTime;
    hooks.daylightTint = [](KzGame& game) {
        KzRoomView* view = game.roomHost != nullptr ? game.roomHost->currentView : nullptr;
        if (view != nullptr && view->Camera().autoTint != 0 && gKzRoomServices != nullptr) {
            KzVector light;
            view->SetLightColour(*gKzRoomServices->GetAmbientLight(&light));
        }
    };
    hooks.cursorActionAt = [](KzGame&, const KzPoint& point) {
        if (gKzRoomServices != nullptr) {
            const int32_t at[2] = {point.x, point.y};
            gKzRoomServices->DoCursorActionAt(at, nullptr);
        }
    };
}

void KzCreateRoomServices(KzGame& game) {
    gKzRoomServices = new KzRoomServices;
    if (gKzNetMgr != nullptr) {
        KzRoomsConnectNet(*gKzNetMgr);
    }
    KzInstallRoomsActions();
    KzInstallRoomHostParts();
    game.saves.AddProvider(KzRoomStateProvider(&game));
    // After the place of play, which it marks as on the map while shown.
    if (gKzOverlandMap != nullptr) {
        game.saves.AddProvider(KzOverlandSaveProvider(gKzOverlandMap));
    }
    KzRoomsConnectSpells(gKzSpellMgr, true);
    // The world makes fires and clusters (types 6 and 7) through these.
    if (gKzWorldMgr != nullptr) {
        KzInstallEffectFactories(*gKzWorldMgr);
        // A new game's chests are filled in the inventory.
        gKzWorldMgr->SetHeldItemSink([](int32_t item, int32_t count, int32_t holder) {
            if (gKzInventoryMgr != nullptr) {
                gKzInventoryMgr->Add(item, count, holder);
            }
        });
    }
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->openMessageList = [](int32_t mode) { KzMessageListPage::Open(mode); };
        gKzInterfaceMgr->openOptions = [] { KzOptionsPage::Open(); };
        gKzInterfaceMgr->openScore = [] { KzScorePage::Open(nullptr); };
        gKzInterfaceMgr->itemPortraitClicked = [](KzPage* page) {
            static_cast<KzItemPage*>(page)->PortraitClicked();
        };
        gKzInterfaceMgr->stopAmbience = [](int32_t fadeOut) {
            if (gKzRoomServices != nullptr) {
                gKzRoomServices->StopAmbience(fadeOut);
            }
        };
        gKzInterfaceMgr->checkItemUse = [](int32_t verb) {
            return gKzRoomServices != nullptr ? gKzRoomServices->CheckItemUse(static_cast<int16_t>(verb)) : 0;
        };
        gKzInterfaceMgr->runItemEvent = [](int32_t kind, int32_t verb, int32_t value, int32_t flags) {
            if (gKzRoomServices != nullptr) {
                KzRoomEvent event;
                gKzRoomServices->GetCursorState(&event);
                event.kind = kind;
                event.verb = static_cast<int16_t>(verb);
                event.spellValue = value;
                event.reserved = flags;
                gKzRoomServices->HandleDefaultEvent(&event);
            }
        };
        gKzInterfaceMgr->viewRefusesDrops = [] {
            const KzRoomHost* host = gKzGame != nullptr ? gKzGame->roomHost : nullptr;
            return host != nullptr && host->currentView != nullptr ? host->currentView->noDrop : 0;
        };
    }
}

void KzDestroyRoomServices(KzGame& game) {
    KzRoomsConnectSpells(gKzSpellMgr, false);
    game.saves.RemoveProvider("ROOM");
    game.saves.RemoveProvider("OMAP");
    KzRemoveRoomHostParts();
    delete gKzRoomServices;
    gKzRoomServices = nullptr;
}

void KzRoomsRoomView(KzGame& game) {
    KzRoomHost* host = game.roomHost;
    if (host == nullptr) {
        // The overland map stands in for the room while it is shown.
        if (KzOverlandMapShown() && !(game.paused != 0 && game.gameMode == kKzModePage)) {
            gKzOverlandMap->Update();
        }
        return;
    }
    // While the game menu holds the world, the room stands still beneath it
    // and is not drawn over it.
    if (game.paused != 0 && game.gameMode == kKzModePage) {
        return;
    }
    if (host->currentView != nullptr) {
        host->currentView->Update();
    } else if (game.gameMode != kKzModePage || KzNetworkGame()) {
        // A room without views (the world's own) still moves its objects.
        host->UpdateObjects();
    }
}

void KzRoomsGameTime(KzGame& game) {
    // A game second passes every 13.88888 ms of play.
    constexpr double kMsPerSecond = 13.88888;
    constexpr double kDay = 86400.0;
    GameStateBlock& state = *game.gameState;
    if ((game.roomHost == nullptr && !KzOverlandMapShown()) || !std::isfinite(state.timeOfDay)) {
        return;
    }
    state.playTime += game.frameTimeD;
    state.timeOfDay += game.frameTimeD / kMsPerSecond;
    if (state.timeOfDay >= kDay) {
        const double days = std::floor(state.timeOfDay / kDay);
        state.timeOfDay -= days * kDay;
        state.day += static_cast<int32_t>(std::min(days, 1.0e6));
    }
}

void KzNewGameIn(KzGame& game, const KzRoomTarget& target) {
    if (KzNewGameHero(game, target.room) != nullptr) {
        // Play starts as it does from the start screens: with the icon bar.
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->ActivatePanel();
        }
        KzRoomTarget to = target;
        game.ChangeRoom(&to, 0, 0);
    }
}

KzHero* KzNewGameHero(KzGame& game, int32_t room) {
    game.ResetGame();
    if (gKzWorldMgr == nullptr) {
        return nullptr;
    }
    // The world of a new game, as hero creation sets it up: before the hero
    // takes its id, since setting up starts the ids afresh.
    gKzWorldMgr->SetUpNewGame();
    const int32_t player = gKzNetMgr != nullptr ? gKzNetMgr->ownPlayerId : 0;
    auto* hero = new KzHero(gKzWorldMgr->TakeObjectId(), kKzNewHeroClass, "Hero", player);
    if (gKzNetMgr != nullptr) {
        gKzNetMgr->ownHeroId = hero->id;
    }
    hero->stats.SetClassFlags(kKzClassFighter);
    for (int32_t a = 0; a < KzStats::kAttributeCount; ++a) {
        hero->stats.SetAttribute(a, 50);
    }
    hero->stats.CompleteHero();
    gKzWorldMgr->AddObject(room, hero, 0);
    game.hero = hero;
    game.playRunning = 1;
    return hero;
}
