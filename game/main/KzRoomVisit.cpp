#include "game/main/KzRoomVisit.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzTrace.h"
#include "game/rooms/host/KzPanoramaView.h"
#include "game/rooms/host/KzRoomModule.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/ui/KzHotSpot.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A click settles when the hero has stood still this long, or after the
// longest wait (a walk across a room).
constexpr int32_t kSettleFrames = 10;
constexpr int32_t kLongestWait = 150;
constexpr int32_t kViewFrames = 10;
constexpr int32_t kLeaveFrames = 200;
constexpr int32_t kAfterFrames = 20;
constexpr int32_t kLook = 0;
constexpr int32_t kAct = 1;

// The play area's points are tried every few pixels for a hot spot.
constexpr int32_t kScanStep = 2;

enum class iPhase { Enter, View, Spots, Characters, Linger, Leave, Left, Done };

class iVisit {
public:
    KzVisitPlan plan;
    KzGameHooks::Step next = nullptr; // the hook the visit runs after

    void Step(KzGame& game) {
        if (!Settled(game)) {
            return;
        }
        // A page a click opened (a message box, a conversation) is closed.
        if (game.gameMode == kKzModePage && gKzInterfaceMgr != nullptr && phase != iPhase::Left) {
            gKzInterfaceMgr->CloseTopPage();
            Wait(kSettleFrames);
            return;
        }
        KzRoomHost* host = game.roomHost;
        if (phase == iPhase::Enter) {
            if (host == nullptr || host->currentView == nullptr) {
                return; // the room is still to be built
            }
        } else if (phase != iPhase::Left && phase != iPhase::Done &&
                   (host == nullptr || host->room != room || host->currentView == nullptr)) {
            return GoBack(host);
        } else if (returning > 0) {
            // Back in the room after a click led out of it.
            KzTrace("visit back %d", room);
            returning = 0;
            Wait(kViewFrames);
            return;
        }
        switch (phase) {
        case iPhase::Enter:
            room = host->room;
            entered = game.framesRun;
            phase = iPhase::View;
            break;
        case iPhase::View:
            views = static_cast<int32_t>(host->views.Count());
            if (view >= views) {
                phase = iPhase::Characters;
                characters = Characters(game);
                break;
            }
            game.pendingView = view;
            game.viewChangePending = 1;
            KzTrace("visit view %d %d", room, view);
            keys.clear();
            spot = 0;
            mode = kLook;
            phase = iPhase::Spots;
            Wait(kViewFrames);
            break;
        case iPhase::Spots:
            if (keys.empty() && spot == 0 && host->currentView != nullptr &&
                host->currentView->HotSpots() != nullptr) {
                KzForEach<KzHotSpot>(host->currentView->HotSpots()->spots,
                                     [this](KzHotSpot* s) { keys.push_back(s->key); });
            }
            if (spot >= keys.size()) {
                ++view;
                phase = iPhase::View;
                break;
            }
            ClickSpot(game, keys[spot]);
            Advance(spot);
            break;
        case iPhase::Characters:
            if (character >= characters.size()) {
                phase = iPhase::Linger;
                break;
            }
            ClickCharacter(characters[character]);
            Advance(character);
            break;
        case iPhase::Linger:
            if (game.framesRun - entered >= plan.frames) {
                phase = iPhase::Leave;
            }
            break;
        case iPhase::Leave:
            Leave();
            break;
        case iPhase::Left:
            if (host != nullptr && host->room == plan.exit.room) {
                Wait(kAfterFrames);
                phase = iPhase::Done;
            } else if (--leaving <= 0) {
                Finish(game, "visit lost " + std::to_string(room));
            }
            break;
        case iPhase::Done:
            Finish(game, "visit done " + std::to_string(room));
            break;
        }
    }

private:
    void Wait(int32_t frames) {
        minimum = frames;
        waited = 0;
        still = 0;
    }
    // Counts the frames of the wait; true when it is over.
    bool Settled(const KzGame& game) {
        if (minimum <= 0) {
            return true;
        }
        ++waited;
        const KzVector at = game.hero != nullptr ? game.hero->position : KzVector();
        still = at.x == heroAt.x && at.y == heroAt.y && at.z == heroAt.z ? still + 1 : 0;
        heroAt = at;
        if (waited >= kLongestWait || (waited >= minimum && still >= kSettleFrames)) {
            minimum = 0;
            return true;
        }
        return false;
    }
    // Look first, then act, then the next one.
    void Advance(size_t& index) {
        if (mode == kLook) {
            mode = kAct;
        } else {
            mode = kLook;
            ++index;
        }
    }
    static const char* ModeName(int32_t m) { return m == kLook ? "look" : "act"; }

    void ClickSpot(KzGame& game, int32_t key) {
        KzRoomView* shown = game.roomHost->currentView;
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->SetMoveMode(mode);
        }
        // The point of the play area nearest the middle of the hot spot's.
        KzPoint best{};
        if (shown->HotSpotPoint(key, best, kScanStep) && gKzRoomServices != nullptr) {
            const int32_t at[2] = {best.x, best.y};
            KzTrace("visit spot %d %d %d %s", room, view, key, ModeName(mode));
            gKzRoomServices->DoCursorActionAt(at, nullptr);
        } else if (gKzRoomServices != nullptr) {
            // Out of sight: the event of its noun, aimed at its middle.
            KzHotSpot* hot = shown->HotSpots() != nullptr ? shown->HotSpots()->Find(key) : nullptr;
            KzRoomEvent event;
            event.noun = static_cast<int16_t>(key);
            if (hot != nullptr) {
                const int32_t middle[2] = {(hot->box.left + hot->box.right) / 2,
                                           (hot->box.top + hot->box.bottom) / 2};
                shown->ScreenToWorldByDepth(event.target, middle);
            }
            KzTrace("visit spot %d %d %d %s replayed", room, view, key, ModeName(mode));
            gKzRoomServices->DoCursorAction(&event);
        }
        Wait(kSettleFrames);
    }

    // The characters of the room other than the hero. Those a room makes for
    // itself have no world id (-1), so they are known by their place; a
    // click may take one away, and one no longer in the room's list is
    // passed over.
    std::vector<const KzWorldObject*> Characters(const KzGame& game) const {
        std::vector<const KzWorldObject*> found;
        if (game.roomHost != nullptr && game.roomHost->objects != nullptr) {
            KzForEach<KzWorldObject>(*game.roomHost->objects, [&](KzWorldObject* o) {
                if (o->type == kKzCharacterType && o != game.hero) {
                    found.push_back(o);
                }
            });
        }
        return found;
    }

    void ClickCharacter(const KzWorldObject* wanted) {
        KzWorldObject* found = nullptr;
        KzGame* game = gKzGame;
        if (game != nullptr && game->roomHost != nullptr && game->roomHost->objects != nullptr) {
            KzForEach<KzWorldObject>(*game->roomHost->objects,
                                     [&](KzWorldObject* o) { found = o == wanted ? o : found; });
        }
        auto* ch = dynamic_cast<KzCharacter*>(found);
        if (ch == nullptr || gKzRoomServices == nullptr) {
            return;
        }
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->SetMoveMode(mode);
        }
        const KzRect& r = ch->screenRect;
        if (ch->shown != 0 && r.right > r.left && r.bottom > r.top) {
            const int32_t at[2] = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            KzTrace("visit character %d %d %s", room, ch->id, ModeName(mode));
            gKzRoomServices->DoCursorActionAt(at, nullptr);
        } else {
            KzRoomEvent event;
            event.character = ch;
            event.target = ch->position;
            KzTrace("visit character %d %d %s replayed", room, ch->id, ModeName(mode));
            gKzRoomServices->DoCursorAction(&event);
        }
        Wait(kSettleFrames);
    }

    void Leave() {
        if (plan.exit.room < 0 || !KzSceneModuleInstalled(plan.exit.room) || gKzRoomServices == nullptr) {
            KzTrace("visit stay %d", room);
            phase = iPhase::Done;
            return;
        }
        KzTrace("visit leave %d %d", room, plan.exit.room);
        gKzRoomServices->RequestRoomChange(&plan.exit, 0);
        leaving = kLeaveFrames;
        phase = iPhase::Left;
    }

    // A click led out of the room (a door, a way out): the visit goes back
    // in by the room's first entry point, to the view it was on, and on.
    void GoBack(const KzRoomHost* host) {
        if (returning == 0 && gKzRoomServices != nullptr) {
            KzTrace("visit out %d %d", room, host != nullptr ? host->room : -1);
            const KzRoomTarget back{room, std::max(0, std::min(view, views - 1)), 0};
            gKzRoomServices->RequestRoomChange(&back, 0);
            returning = kLeaveFrames;
            Wait(kSettleFrames);
        } else if (--returning <= 0) {
            Finish(*gKzGame, "visit lost " + std::to_string(room));
        }
    }

    void Finish(KzGame& game, const std::string& line) {
        KzTrace("%s", line.c_str());
        game.quit = 1;
        phase = iPhase::Done;
        finished = true;
    }

public:
    bool finished = false;

private:
    iPhase phase = iPhase::Enter;
    int32_t room = -1;
    int32_t entered = 0;
    int32_t view = 0;
    std::vector<int32_t> keys;
    size_t spot = 0;
    std::vector<const KzWorldObject*> characters;
    size_t character = 0;
    int32_t mode = kLook;
    int32_t minimum = 0;
    int32_t waited = 0;
    int32_t still = 0;
    KzVector heroAt;
    int32_t leaving = 0;
    int32_t views = 1;
    int32_t returning = 0; // frames left to be back in the room
};

iVisit gVisit;

// A room change the room asks for into a room whose module the install
// does not hold is dropped before the frame would carry it out: the visit
// checks this room, and a neighbour that is not there would end the run as
// a room that does not load.
void iDropChangeToMissingModule(KzGame& game) {
    if (game.roomChangePending == 0) {
        return;
    }
    const int32_t to = game.pendingTarget.room;
    if (KzHasSceneModule(to) && !KzSceneModuleInstalled(to)) {
        KzTrace("visit skip %d", to);
        game.roomChangePending = 0;
    }
}

void iVisitStep(KzGame& game) {
    if (gVisit.next != nullptr) {
        gVisit.next(game);
    }
    if (!gVisit.finished) {
        iDropChangeToMissingModule(game);
        gVisit.Step(game);
    }
}

} // namespace

void KzAddRoomVisit(KzGameHooks& hooks, const KzVisitPlan& plan) {
    gVisit.plan = plan;
    gVisit.next = hooks.trackMouse;
    hooks.trackMouse = iVisitStep;
}
