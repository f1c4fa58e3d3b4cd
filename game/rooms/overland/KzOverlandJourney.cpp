// What happens on the overland map each frame: the display size and light,
// steering, the barriers that keep the party inside the part of the land the
// story has opened, the regions that lead into rooms, random encounters, the
// lit area, clicks and the vehicles the party boards and leaves.
#include "game/frame/GameStateBlock.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/rooms/overland/KzOverlandMap.h"
#include "game/ui/KzElement.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzHotSpot.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzKeyboard.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// These numbers are compared with KzMapToken::kind and handed to SetKind, so each has to match an
// entry of the token kind table.
constexpr int32_t kHeroKind = 10;
constexpr int32_t kHarbourKind = 115;
constexpr int32_t kBoatKind = 126;
constexpr int32_t kRiverBoatKind = 127;
constexpr int32_t kMountKind = 128;
// Measured on gameClock, like the gap below.
constexpr int32_t kLightPeriod = 5000;
constexpr int32_t kSizeSwitchGap = 200;
constexpr int32_t kSizeKey = 20;
constexpr int32_t kOnce = 60;
constexpr int32_t kFade = 1000;
constexpr KzRect kSmallMap = KzGame::kFramedView;
constexpr KzRect kLargeMap = KzGame::kLargeView;
// Region ids with a meaning of their own.
constexpr int32_t kLand = 56;
// Region 67 bars both the mount and, in the later stages, the river boat, and BuildLitArea leaves
// it dark through complement.
constexpr int32_t kMountBarrier = 67;
// The ship's swell by animation frame.
constexpr double kSwell[10] = {1.0, 1.0, 1.05, 1.1, 1.2, 1.2, 1.1, 1.05, 1.0, 1.0};

int32_t iClock() {
    return gKzGame != nullptr ? gKzGame->gameClock : 0;
}

KzHero* iHero() {
    return gKzGame != nullptr ? gKzGame->hero : nullptr;
}

int32_t iBusy() {
    const KzHero* hero = iHero();
    return hero != nullptr ? hero->busy : 0;
}

bool iPageOpen() {
    return gKzGame != nullptr && gKzGame->gameMode == kKzModePage;
}

void iSound(int32_t number) {
    KzElement::PlaySound(number);
}

void iAmbience(int32_t kind) {
    if (gKzRoomServices != nullptr) {
        gKzRoomServices->StartAmbience(kind, kFade, kFade);
    }
}

bool iHolds(int32_t item, int32_t owner) {
    return gKzInventoryMgr != nullptr && gKzInventoryMgr->Find(item, owner) != nullptr;
}

// The first-visit message of a stage: once ever by its own flag, else the
// plain one, each at most once per stay (flag 281).
void iFirstVisit(KzOverlandMap& map, int32_t everFlag, int32_t first, int32_t again) {
    // Flag 281 is tested before anything is said, so a second call in the same stay does nothing.
    // ApplyJourneyRules can therefore call this every frame.
    if (KzMapFlag(281)) {
        return;
    }
    // With the call (273, 1, 2), the first stay finds flag 273 clear, sets it and says message 1;
    // a later stay finds it set and says message 2. An everFlag of 0 goes straight to the plain
    // message.
    if (everFlag != 0 && !KzMapFlag(everFlag)) {
        KzSetMapFlag(everFlag, true);
        map.SayMap(1, 8, first);
    } else {
        map.SayMap(1, 8, again);
    }
    KzSetMapFlag(281, true);
}

// An edge range of a barrier and what it says (0: nothing).
struct iEdges {
    // Both ends belong to the range, and barrier takes the first range that holds the edge.
    int32_t from, to, message;
};

// The room reached by a destination region.
struct iDestination {
    // A room of 0 means that no destination has been chosen; the region loop runs on while it is
    // 0.
    int32_t room = 0, view = 0, entry = 0, region = 0;
};

} // namespace

void KzOverlandMap::RefreshLight() {
    // White is the starting value, so without room services the picture is tinted with full light.
    // The colour is kept in light even while no picture is loaded.
    KzVector colour{1.0, 1.0, 1.0};
    if (gKzRoomServices != nullptr) {
        gKzRoomServices->GetAmbientLight(&colour);
    }
    light[0] = colour.x;
    light[1] = colour.y;
    light[2] = colour.z;
    if (picture.IsLoaded()) {
        picture.Tint(exponents, light);
    }
}

bool KzOverlandMap::InRegion(int32_t id) {
    const KzPolygon* polygon = regions.Find(id);
    // The position is cut to whole pixels before the test. An absent region counts as not
    // containing the token, so callers that require a region put the party back, while those that
    // forbid one let it pass.
    return polygon != nullptr && heroToken != nullptr &&
           polygon->Contains(static_cast<int>(heroToken->x), static_cast<int>(heroToken->y)) != 0;
}

int KzOverlandMap::CrossesRegion(int32_t id, double fromX, double fromY, double bounce[2]) {
    const KzPolygon* polygon = regions.Find(id);
    if (polygon == nullptr) {
        return id;
    }
    if (heroToken == nullptr) {
        return 0;
    }
    // The segment runs from where the token stands now back to the point passed in, which callers
    // fill with the position before this frame's move. The result is the number of the edge
    // crossed, 0 for none, and bounce receives the direction that callers push or turn the token
    // along.
    const int from[2] = {static_cast<int>(heroToken->x), static_cast<int>(heroToken->y)};
    const int to[2] = {static_cast<int>(fromX), static_cast<int>(fromY)};
    return polygon->SegmentCrossing(from, to, bounce);
}

void KzOverlandMap::SwitchSize() {
    // This toggles between the two sizes: the large rectangle becomes the small one, and anything
    // else becomes the large one.
    mapRect =
        mapRect.left == kLargeMap.left && mapRect.top == kLargeMap.top && mapRect.right == kLargeMap.right
            ? kSmallMap
            : kLargeMap;
    if (gKzGame != nullptr) {
        gKzGame->SetViewSize(mapRect.left == kLargeMap.left ? 1 : 0, 1);
    }
    const int rect[4] = {mapRect.left, mapRect.top, mapRect.right, mapRect.bottom};
    // The picture is loaded for one rectangle, so a new size needs a fresh load. The tint and the
    // lit area come after it, because RefreshLight skips a picture that is not loaded and
    // BuildLitArea takes its row count from the picture's height.
    picture.Free();
    picture.Load("", gKzGame != nullptr ? &gKzGame->surface : nullptr, rect);
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->ActivatePanel();
    }
    RefreshLight();
    BuildLitArea();
}

void KzOverlandMap::Update() {
    if (shown == 0 || heroToken == nullptr) {
        return;
    }
    const int32_t now = iClock();
    if (now - lightTick >= kLightPeriod) {
        lightTick = now;
        RefreshLight();
    }
    const bool sizeKey = gKzKeyboard != nullptr && gKzKeyboard->actionPressed[kSizeKey] != 0;
    // Without a game the map's own rectangle stands in, so areaMoved stays false.
    const KzRect area = gKzGame != nullptr ? gKzGame->viewRect : mapRect;
    const bool areaMoved = area.left != mapRect.left || area.top != mapRect.top ||
                           area.right != mapRect.right || area.bottom != mapRect.bottom;
    // The gap restrains the key alone: holding it down switches the size at most once per 200
    // clock units. A view rectangle that differs from the map's switches at once.
    if ((sizeKey && now - sizeSwitchTick >= kSizeSwitchGap) || areaMoved) {
        sizeSwitchTick = now;
        SwitchSize();
    }
    // Any of the actions 0 to 4 cancels the walk to a clicked point, so that the keys take over.
    // This is done before the tokens update, and not while the hero is busy.
    if (iBusy() < 1 && heroToken->IsMoving() && gKzKeyboard != nullptr) {
        for (int k = 0; k <= 4; ++k) {
            if (gKzKeyboard->actionPressed[k] != 0) {
                heroToken->Stop();
                break;
            }
        }
    }
    // Taken before any token moves. ApplyJourneyRules uses this point to undo the step, to test
    // which barrier edge was crossed and to tell whether the party moved at all.
    const double oldX = heroToken->x;
    const double oldY = heroToken->y;
    // While flag 226 is set, the hero's token and the one attached to it share a single scale, so
    // they swell together. The clamp keeps the table index within 0 to 9 whatever the frame holds.
    if (KzMapFlag(226)) {
        const double s = kSwell[std::clamp(heroToken->frame, 0, 9)];
        heroToken->scale = s;
        if (heroToken->attached != nullptr) {
            heroToken->attached->scale = s;
        }
        if (heroToken->frame == 5) {
            SayOnce(2, 8, 39, kOnce);
        }
    }
    // An open page freezes all tokens. The rules below still run, but with an unchanged position
    // they roll no encounter.
    if (!iPageOpen()) {
        for (KzListNode* node = tokens.First(); node != nullptr; node = node->Next()) {
            auto* token = static_cast<KzMapToken*>(node);
            // An attached token follows the one it is attached to.
            if (heroToken->attached != token) {
                token->Update();
            }
        }
    }
    ApplyJourneyRules(oldX, oldY);
    // The rules call out to messages and room changes, so both conditions are tested again before
    // the token is used for drawing.
    if (shown == 0 || heroToken == nullptr) {
        return;
    }
    RenderFrame();
    if (KzHero* hero = iHero()) {
        // The hero's heading is the token's turned back by a quarter circle: a token heading of 0
        // gives 1.5 pi, and pi/2 gives 0. fmod keeps the sign of its first operand, so a negative
        // result is lifted by a full turn into the range from 0 to 2 pi.
        const double h = std::fmod(heroToken->heading + 1.5 * std::numbers::pi, 2.0 * std::numbers::pi);
        hero->heading = h < 0.0 ? h + 2.0 * std::numbers::pi : h;
    }
    SendMoves();
    // Only the change counts: message 51 comes on the frame the token becomes blocked, and the
    // interface is reset on the frame it comes free. wasBlocked must be updated after both tests.
    if (heroToken->blocked != 0 && wasBlocked == 0) {
        SayMap(2, 8, 51);
    } else if (heroToken->blocked == 0 && wasBlocked != 0 && gKzRoomServices != nullptr) {
        gKzRoomServices->ResetInterface();
    }
    wasBlocked = heroToken->blocked;
}

void KzOverlandMap::RenderFrame() {
    // The view is centred first, because ViewLeft and ViewTop below turn picture positions into
    // screen positions. Tokens and places would lag a frame behind the background if this came
    // later.
    picture.CenterOn(static_cast<int>(heroToken->x), static_cast<int>(heroToken->y));
    if (gKzGame == nullptr) {
        return;
    }
    gKzGame->AddDirtyRect(mapRect);
    KzSurfaceLock lock(gKzGame->surface);
    for (KzListNode* node = places.First(); node != nullptr; node = node->Next()) {
        auto* place = static_cast<KzMapLocation*>(node);
        if (place->picture == nullptr || place->visible == 0) {
            continue;
        }
        // With pictureX 500, ViewLeft 300 and a map starting at screen column 20, the place is
        // drawn at column 220. MoveMarker does the reverse for clicks.
        place->picture->x = place->pictureX - picture.ViewLeft() + mapRect.left;
        place->picture->y = place->pictureY - picture.ViewTop() + mapRect.top;
        place->picture->DrawClipped(mapRect);
    }
    for (KzListNode* node = tokens.First(); node != nullptr; node = node->Next()) {
        auto* token = static_cast<KzMapToken*>(node);
        // The attached token is skipped because the hero's token draws it as part of its own
        // Render.
        if (token->room == kRoom && heroToken->attached != token) {
            token->Render(gKzGame->surface);
        }
    }
}

void KzOverlandMap::ApplyJourneyRules(double oldX, double oldY) {
    KzMapToken* token = heroToken;
    if (token == nullptr) {
        return;
    }
    const auto back = [&] { token->SetPosition(oldX, oldY); };
    double bounce[2] = {0.0, 0.0};
    // This acts only on a token walking to a clicked point. One steered by the keys is not turned
    // here and relies on the region checks that follow. From (100, 200) with a bounce of (0, -1),
    // the token returns there, stops and faces (100, 190).
    const auto doBounce = [&] {
        if (token->IsMoving()) {
            back();
            token->Stop();
            token->FacePoint(static_cast<int>(oldX + 10.0 * bounce[0]),
                             static_cast<int>(oldY + 10.0 * bounce[1]));
        }
    };
    const auto keepInside = [&](int32_t id) {
        if (!InRegion(id)) {
            back();
        }
    };
    // A barrier with messages by edge: those in a range say theirs once and
    // bounce; edges outside every range bounce without a word.
    const auto barrier = [&](int32_t id, std::initializer_list<iEdges> ranges, bool silentOthers) {
        const int edge = CrossesRegion(id, oldX, oldY, bounce);
        if (edge == 0) {
            return;
        }
        // Edge 10 of region 68 lies in the range 8 to 31, so message 5 is said and the token
        // bounces. The ranges are tried in order and the first hit ends the search.
        for (const iEdges& r : ranges) {
            if (edge >= r.from && edge <= r.to) {
                if (r.message != 0) {
                    SayOnce(1, 8, r.message, kOnce);
                }
                doBounce();
                return;
            }
        }
        // Without silentOthers, an edge outside the ranges is let through here and left to
        // keepInside. Region 59 passes true, so its edges 32 and 33, which lie between its two
        // ranges, bounce silently.
        if (silentOthers) {
            doBounce();
        }
    };
    const auto inMountBarrier = [&] {
        if (InRegion(kMountBarrier)) {
            back();
            return true;
        }
        return false;
    };

    // 1. Never off the land.
    if (!InRegion(kLand)) {
        // Leaving the land ends the rules for this frame: no barrier speaks, no region triggers,
        // and entryRegion and the encounter values keep what they had.
        back();
        return;
    }
    // 2. The mount flies anywhere but over the mountains.
    if (KzMapFlag(40)) {
        // A walking mount is not merely stopped but sent away from the edge. From (400, 300) with
        // a bounce of (0.6, -0.8), it gets a new target at (418, 276). A steered one is held by
        // the position check after this block.
        if (CrossesRegion(kMountBarrier, oldX, oldY, bounce) != 0) {
            SayOnce(2, 8, 29, kOnce);
            if (token->IsMoving()) {
                back();
                token->Stop();
                token->MoveTo(static_cast<int>(oldX + 30.0 * bounce[0]),
                              static_cast<int>(oldY + 30.0 * bounce[1]));
            }
        }
        if (inMountBarrier()) {
            return;
        }
    }
    // 3. The barriers of the stage, only aboard the river boat.
    if (KzMapFlag(71)) {
        // The first clear flag of 411, 591, 608, 403 and 36 selects the stage, so their order
        // matters. BuildLitArea walks the same chain; a change to a stage's regions usually has to
        // be made in both places.
        if (!KzMapFlag(411)) {
            iFirstVisit(*this, 273, 1, 2);
            barrier(68, {{1, 7, 6}, {8, 31, 5}, {32, 51, 4}, {52, 68, 3}}, false);
            keepInside(68);
        } else if (!KzMapFlag(591)) {
            if (!KzMapFlag(281)) {
                if (!KzMapFlag(467)) {
                    iFirstVisit(*this, 274, 7, 8);
                } else if (!KzMapFlag(406)) {
                    iFirstVisit(*this, 275, 17, 24);
                }
                // iFirstVisit sets flag 281, so this second test passes only when neither call
                // above has spoken, that is, when 467 and 406 are both set.
                if (!KzMapFlag(281) && KzMapFlag(406) && !KzMapFlag(386)) {
                    iFirstVisit(*this, 276, 23, 24);
                }
            }
            // Region 62 lets the party pass only when the two items are split between owners 1 and
            // 0, either way round. One item alone, or both with the same owner, gives message 14
            // and a bounce.
            if (CrossesRegion(62, oldX, oldY, bounce) != 0) {
                const bool keys =
                    (iHolds(101194, 1) && iHolds(101195, 0)) || (iHolds(101195, 1) && iHolds(101194, 0));
                if (keys) {
                    if (!KzMapFlag(467)) {
                        SayOnce(1, 8, 13, kOnce);
                    }
                } else {
                    SayOnce(1, 8, 14, kOnce);
                    doBounce();
                }
            }
            barrier(69, {{1, 9, 12}, {10, 30, 11}, {31, 51, 10}, {52, 70, 9}}, false);
            keepInside(69);
        } else if (!KzMapFlag(608)) {
            if (KzMapFlag(386)) {
                iFirstVisit(*this, 277, 25, 26);
            }
            barrier(70, {{1, 22, 22}, {23, 23, 21}, {24, 24, 20}, {25, 56, 19}}, false);
            keepInside(70);
        } else if (!KzMapFlag(403)) {
            barrier(59, {{1, 31, 28}, {34, 57, 27}}, true);
            keepInside(59);
        } else if (!KzMapFlag(36)) {
            iFirstVisit(*this, 279, 32, 33);
            // The range takes in every positive edge number up to 32767, so all edges of the
            // region give the same message.
            barrier(61, {{1, 0x7FFF, 34}}, false);
            barrier(kMountBarrier, {{1, 0x7FFF, 28}}, false);
            // Region 61 works the other way round from those of the earlier stages: the boat must
            // stay out of it.
            if (InRegion(61)) {
                back();
            }
        } else {
            iFirstVisit(*this, 280, 35, 36);
            barrier(kMountBarrier, {{1, 0x7FFF, 27}}, false);
        }
        if (inMountBarrier()) {
            return;
        }
    }

    // 4. Region triggers.
    encounterClass = 3;
    // Encounter class 3 stands for no region having set one. Both values outlive this call:
    // MoveMarker refuses to dismount while the class is still 3.
    terrainClass = 0;
    iDestination destination;
    // The terrain character gives the terrain class, and the encounter class
    // follows from how near the border the token stands.
    const auto characterRule = [&](const KzPolygon& r) {
        // A '*' gives terrain class 0, a '.' gives 1 and any other character 2. The encounter
        // class is 2 at a border distance of 29 and 1 from 30 on. A region without a character
        // leaves both values as an earlier region set them.
        const int16_t c = r.Terrain();
        if (c != 0) {
            terrainClass = c == '*' ? 0 : c == '.' ? 1 : 2;
            encounterClass =
                r.DistanceToBorder(static_cast<int>(token->x), static_cast<int>(token->y)) < 30 ? 2 : 1;
        }
    };
    const auto choose = [&](int32_t room, int32_t region, int32_t view = 0, int32_t entry = 0) {
        destination = iDestination{room, view, entry, region};
    };
    const auto trigger65 = [&] {
        KzHero* hero = iHero();
        if (KzMapFlag(71) && !KzMapFlag(467) && iBusy() <= 0) {
            if (hero != nullptr) {
                hero->BlockInput();
            }
            // The held state ends any walk, so the party does not travel on while the message is
            // up. The busy test above keeps the trigger from starting while the hero is occupied.
            token->state = KzMapToken::kHeld;
            if (gKzRoomServices != nullptr && messages != nullptr) {
                gKzRoomServices->Say(
                    messages, 1, 8, 15,
                    [](int32_t, KzCallbackArg) -> int32_t {
                        // The callback captures nothing and tests the globals afresh, so it does
                        // not depend on the map or token still being there when it runs. It
                        // requests room 680, sets the hour to 22 and gives back the input blocked
                        // above.
                        if (gKzRoomServices != nullptr) {
                            const KzRoomTarget target{680, 0, 0};
                            gKzRoomServices->RequestRoomChange(&target, 0);
                            gKzRoomServices->SetTime(-1, 22, -1, -1);
                        }
                        if (gKzGame != nullptr && gKzGame->hero != nullptr) {
                            gKzGame->hero->UnblockInput(1);
                        }
                        return 0;
                    },
                    0, nullptr, -1, nullptr);
            }
        }
    };
    const int px = static_cast<int>(token->x);
    const int py = static_cast<int>(token->y);
    // Several regions may lie under one point, and the later ones can overwrite the classes set by
    // the earlier. The loop ends once a room is chosen. FindNext continues the search held in
    // regions, so do not start another FindFirst on it inside this loop.
    for (KzPolygon* r = regions.FindFirst(px, py, 0, 0); r != nullptr && destination.room == 0;
         r = regions.FindNext()) {
        const int32_t id = r->Id();
        switch (id) {
        case 1:
            // Flag 69 makes this happen once, and only for a party on foot. The lit area is
            // rebuilt afterwards because flag 608 decides which stage BuildLitArea shows.
            if (!KzMapFlag(69) && aboard == 0) {
                KzSetMapFlag(69, true);
                if (KzHero* hero = iHero()) {
                    hero->stats.AwardFlag(608);
                } else {
                    KzSetMapFlag(608, true);
                }
                BuildLitArea();
            }
            characterRule(*r);
            break;
        case 2:
        case 8:
        case 13:
        case 16:
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
        case 24:
        case 25:
        case 26:
        case 27:
        case 28:
        case 29:
        case 30:
            characterRule(*r);
            break;
        case 15:
            // The voyage ends here once its scripted journey has run out. Clearing flag 226 also
            // keeps this branch from running again on the next frame.
            if (KzMapFlag(226) && token->scripted == 0) {
                iSound(60628);
                iAmbience(14);
                KzSetMapFlag(226, false);
                SayMap(2, 8, 40);
                if (KzHero* hero = iHero()) {
                    hero->stats.AwardFlag(591);
                } else {
                    KzSetMapFlag(591, true);
                }
                // Dropped before the tokens of kind 115 are deleted, so that the hero's token
                // cannot keep a pointer to one of them.
                token->attached = nullptr;
                DeleteTokens(token->player, kHarbourKind);
                token->SetKind(kHeroKind);
                // The swell has been changing the scale each frame, and nothing resets it once
                // flag 226 is off, so it is put back here.
                token->scale = 1.0;
                if (KzHero* hero = iHero()) {
                    hero->UnblockInput(1);
                }
            }
            break;
        case 17:
            if (KzMapFlag(146)) {
                // Class 0 suppresses the random encounter roll further down.
                encounterClass = 0;
            } else {
                characterRule(*r);
            }
            break;
        case 23:
            if (KzMapFlag(467)) {
                choose(681, id);
            } else {
                trigger65();
            }
            // Runs even when room 681 was chosen, so the classes are set for this region as well.
            characterRule(*r);
            break;
        case 65:
            trigger65();
            break;
        case 35:
        case 37:
        case 43:
        case 45:
            // Unlike characterRule, these regions set one value or the other: with a character the
            // terrain class, without one the encounter class.
            if (r->Terrain() != 0) {
                const int16_t c = r->Terrain();
                terrainClass = c == '*' ? 0 : c == '.' ? 1 : 2;
            } else {
                encounterClass = r->DistanceToBorder(px, py) < 30 ? 2 : 1;
            }
            break;
        case 39:
            // Room 550 needs flag 215 set and flag 115 clear; every other combination leads to
            // 551.
            choose(!KzMapFlag(215) || KzMapFlag(115) ? 551 : 550, id);
            break;
        case 40:
            if (KzMapFlag(146)) {
                choose(770, id);
            }
            break;
        case 49:
            encounterClass = 1;
            break;
        case 50:
            if (!KzMapFlag(194)) {
                choose(767, id);
            }
            break;
        case 74:
            choose(480, id);
            break;
        case 76:
            if (KzMapFlag(226)) {
                choose(750, id);
            } else if (KzMapFlag(71) || KzMapFlag(427)) {
                choose(210, id, 0, 4);
            } else {
                choose(750, id);
            }
            break;
        case 77:
            // Listed so that region 77 does not reach the flag test under default.
            break;
        case 78:
        case 79:
        case 80:
        case 81:
        case 82: {
            static constexpr int32_t kRooms[] = {610, 600, 590, 580, 620};
            // The table is indexed from region 78, so region 80 leads to room 590. A new region
            // needs both a case label and a table entry.
            choose(kRooms[id - 78], id, 0, KzMapFlag(427) || KzMapFlag(71) ? 50 : 0);
            break;
        }
        case 83:
        case 84:
        case 85:
        case 86:
        case 87:
        case 88:
        case 89: {
            static constexpr int32_t kRooms[] = {470, 720, 730, 766, 705, 530, 440};
            // Region 85 gives index 2, room 730, and is the one region here that asks for view 1.
            choose(kRooms[id - 83], id, id == 85 ? 1 : 0);
            break;
        }
        case 90:
            if (KzMapFlag(238)) {
                choose(780, id);
            }
            break;
        case 91:
            choose(704, id);
            break;
        case 92:
            choose(765, id);
            break;
        default:
            // 0x0010 is KzMapToken::kLand, so plain land without a rule of its own gets class 1.
            if ((r->Flags() & 0x0010) != 0) {
                encounterClass = 1;
            }
            break;
        }
    }

    // 5. Into a room, unless it is the one the party came out of.
    if (destination.room != 0) {
        // A party coming out of a room still stands in that room's region. With entryRegion 83,
        // region 83 is ignored until the party steps off it and the reset below runs; stepping
        // back on then leads to room 470. The return applies in either case, so no encounter is
        // rolled on a destination.
        if (destination.region != entryRegion && !KzMapFlag(226) && !KzMapFlag(40)) {
            SetLocationVisible(destination.room, 1);
            if (gKzRoomServices != nullptr) {
                const KzRoomTarget target{destination.room, destination.view, destination.entry};
                gKzRoomServices->RequestRoomChange(&target, 0);
            }
        }
        return;
    }
    entryRegion = 0;

    // 6. A random encounter.
    const bool moved = token->x != oldX || token->y != oldY;
    const GameStateBlock* s = KzMapGameState();
    if (!moved || s == nullptr) {
        return;
    }
    // Day 2 at 3600 seconds gives (172800 + 3600) / 60 = minute 2940.
    const int64_t minute = static_cast<int64_t>((s->day * 86400.0 + s->timeOfDay) / 60.0);
    // A negative value means that no minute has been recorded. The first move just sets the
    // starting point, since the next test then finds no time elapsed.
    if (lastMinuteRolled < 0) {
        lastMinuteRolled = minute;
    }
    if (minute <= lastMinuteRolled || KzMapFlag(40) || KzMapFlag(226) || KzMapFlag(71) || KzMapFlag(427) ||
        encounterClass == 0 || iPageOpen()) {
        return;
    }
    // Minutes spent standing or aboard a vehicle are not recorded as rolled and pile up. The cap
    // turns a gap from 2940 to 2952 into 5 rolls instead of 12.
    int32_t minutes = static_cast<int32_t>(std::min<int64_t>(minute - lastMinuteRolled, 5));
    lastMinuteRolled = minute;
    if (RollEncounter(1, &minutes) != 0) {
        if (encounterClass == 3) {
            encounterClass = 2;
        }
        if (gKzRoomServices != nullptr) {
            gKzRoomServices->StopAmbience(kFade);
        }
        iSound(70078);
        SendEncounterRequest(terrainClass, encounterClass);
    }
}

int32_t KzOverlandMap::RollEncounter(int32_t mode, int32_t* minutes) {
    if (encounterPending != 0 || KzMapFlag(40) || KzMapFlag(226) || KzMapFlag(71) || KzMapFlag(427) ||
        minutes == nullptr) {
        return 0;
    }
    // The call that uses up the countdown does not roll either. A countdown of 7 with calls of 5
    // minutes goes to 2, then to -3, and the third call rolls.
    if (encounterCountdown > 0) {
        encounterCountdown -= *minutes;
        return 0;
    }
    const GameStateBlock* s = KzMapGameState();
    const double t0 = s != nullptr ? s->timeOfDay : 43200.0;
    for (int32_t i = 0; i < *minutes; ++i) {
        // The wrap carries rolls past midnight into the early hours, which count as night. Night
        // runs from after 20:00 (72000) to before 4:30 (16200).
        const double t = std::fmod(t0 + 60.0 * i, 86400.0);
        double factor = t > 72000.0 || t < 16200.0 ? 1.15 : 1.0;
        if (mode == 2) {
            factor -= 0.1;
        } else if (mode == 0) {
            factor -= 0.15;
        }
        const int32_t draw = gKzGame != nullptr ? gKzGame->Random(1000) : 0;
        // In mode 1 a draw of 990 is needed by day, but 861 is enough at night, since 861 * 1.15 =
        // 990.15. Without a game the draw is 0 and nothing happens.
        if (draw * factor >= 990.0) {
            // The pending mark stops all further rolls while it is set. On success the caller's
            // count is replaced by the index of the minute that hit, starting from 0.
            encounterPending = 1;
            *minutes = i;
            return 1;
        }
    }
    return 0;
}

void KzOverlandMap::BuildLitArea() {
    KzSpanList& lit = picture.LitArea();
    // The old area is thrown away and a list with one row per picture line takes its place; the
    // minimum of 1 covers a picture without height.
    lit = KzSpanList(std::max(picture.Height(), 1));
    lit.Lock();
    const KzRect whole{0, 0, picture.Width(), picture.Height()};
    const auto add = [&](int32_t id) {
        if (const KzPolygon* r = regions.Find(id)) {
            // Each region is built in a list of its own and then merged. Crossings of two regions
            // in one list would pair up with each other, which is what complement makes use of.
            KzSpanList one(std::max(picture.Height(), 1));
            BuildPolygonSpans(&one, r, nullptr);
            lit.Merge(one);
        }
    };
    // The complement of some regions: their crossings and the picture's
    // edges in one list, so that the pairs fall outside them.
    const auto complement = [&](std::initializer_list<int32_t> ids) {
        KzSpanList outside(std::max(picture.Height(), 1));
        outside.Lock();
        for (const int32_t id : ids) {
            if (const KzPolygon* r = regions.Find(id)) {
                BuildPolygonSpans(&outside, r, nullptr);
            }
        }
        // On a picture row from 0 to 640 that a region crosses at 200 and 300, the list holds 0,
        // 200, 300 and 640, and the pairs light 0 to 200 and 300 to 640.
        outside.AddRectangle(whole);
        lit.Merge(outside);
        outside.Unlock();
    };
    // The mount comes before the stages: while flag 40 is set, the stage flags have no influence
    // on what is lit.
    if (KzMapFlag(40)) {
        complement({kMountBarrier});
    } else if (!KzMapFlag(411)) {
        add(35);
        add(68);
    } else if (!KzMapFlag(591) && !KzMapFlag(226)) {
        for (const int32_t id : {35, 69, 23, 21, 20, 28}) {
            add(id);
        }
    } else if (!KzMapFlag(608)) {
        // Also reached before flag 591 is set while flag 226 is on, so the voyage already shows
        // the next stage's area.
        for (const int32_t id : {35, 70, 22}) {
            add(id);
        }
    } else if (!KzMapFlag(403)) {
        for (const int32_t id : {35, 59, 22}) {
            add(id);
        }
    } else if (!KzMapFlag(36)) {
        // The regions added afterwards are lit even where they lie inside one of the two left out.
        complement({61, kMountBarrier});
        for (const int32_t id : {22, 13, 2}) {
            add(id);
        }
    } else {
        complement({kMountBarrier});
    }
    lit.Unlock();
}

void KzOverlandMap::SetHeroTokenKind(int32_t kind) {
    if (heroToken == nullptr || KzMapToken::FindKind(kind) == nullptr) {
        return;
    }
    // The old kind's flag is cleared before SetKind replaces entry, which is where that flag is
    // found. Clearing first and setting last also leaves the flag set when both kinds share it.
    if (heroToken->entry != nullptr && heroToken->entry->flag != 0) {
        KzSetMapFlag(heroToken->entry->flag, false);
    }
    heroToken->SetKind(kind);
    if (heroToken->entry->flag != 0) {
        KzSetMapFlag(heroToken->entry->flag, true);
    }
    if (kind == kBoatKind || kind == kRiverBoatKind) {
        SayMap(2, 8, 46);
        if (gKzRoomServices != nullptr && messages != nullptr) {
            gKzRoomServices->ShowMessageText2(messages, 2, 8, 49, 1);
        }
        iSound(60987);
    } else if (kind == kMountKind) {
        SayMap(2, 8, 45);
        if (gKzRoomServices != nullptr && messages != nullptr) {
            gKzRoomServices->ShowMessageText2(messages, 2, 8, 48, 1);
        }
        iAmbience(0);
        iSound(60987);
        // BuildLitArea reads the game flags, so it has to come after they have changed.
        BuildLitArea();
    }
    heroToken->blocked = 0;
    aboard = 1;
}

void KzOverlandMap::BoardToken(KzMapToken* vehicle) {
    if (heroToken == nullptr || vehicle == nullptr || vehicle == heroToken) {
        return;
    }
    // Kind, position and heading are all read before DeleteToken, after which the vehicle must not
    // be used.
    const int32_t kind = vehicle->kind;
    heroToken->SetPosition(vehicle->x, vehicle->y);
    heroToken->SetHeading(vehicle->heading);
    DeleteToken(vehicle);
    SetHeroTokenKind(kind);
}

void KzOverlandMap::LeaveVehicle(int32_t kind) {
    // Cleared even when the hero's token is already on foot and nothing else is done.
    aboard = 0;
    if (heroToken == nullptr || heroToken->kind == kHeroKind) {
        return;
    }
    // Remembered because SetKind below overwrites it, while the sounds and the lit area depend on
    // the vehicle just left.
    const int32_t present = heroToken->kind;
    if (heroToken->entry != nullptr && heroToken->entry->flag != 0) {
        KzSetMapFlag(heroToken->entry->flag, false);
    }
    // A kind of 0 parks the vehicle the party was using; any other value leaves a vehicle of that
    // kind in its place.
    KzMapToken* vehicle = CreateToken(kind != 0 ? kind : present, heroToken->player);
    vehicle->SetPosition(heroToken->x, heroToken->y);
    vehicle->SetHeading(heroToken->heading);
    heroToken->SetKind(kHeroKind);
    // Comes after SetKind, because the search looks for ground that suits the present kind, now
    // the hero on foot. The vehicle stays where it was.
    heroToken->FindFreeSpot();
    if (present == kBoatKind || present == kRiverBoatKind) {
        iSound(60968);
    } else if (present == kMountKind) {
        iAmbience(14);
        BuildLitArea();
        iSound(60968);
    }
}

void KzOverlandMap::MoveMarker(const int screen[2]) {
    if (heroToken == nullptr || iBusy() > 0) {
        return;
    }
    // Screen column 220 with ViewLeft 300 and a map starting at column 20 gives picture column
    // 500. Regions, hot spots and tokens are all tested in picture coordinates.
    const int point[2] = {screen[0] + picture.ViewLeft() - mapRect.left,
                          screen[1] + picture.ViewTop() - mapRect.top};
    const int32_t mode = gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->moveMode : 1;
    if (mode == 0) {
        // Mode 0 describes what was clicked and never moves the party. A visible place that owns
        // the region has precedence, and the hot spots are asked when none does.
        if (const KzPolygon* solid = regions.FindFirst(point[0], point[1], 1, 1)) {
            for (KzListNode* node = places.First(); node != nullptr; node = node->Next()) {
                const auto* place = static_cast<KzMapLocation*>(node);
                if (place->visible != 0 && place->polygon == solid->Id()) {
                    SayMap(2, 8, place->message);
                    return;
                }
            }
        }
        if (hotSpots != nullptr) {
            if (const int32_t key = hotSpots->FindAt(KzPoint{point[0], point[1]}); key != 0) {
                SayMap(key, 1, 0);
            }
        }
        return;
    }
    if (heroToken->scripted != 0) {
        return;
    }
    KzRoomEvent event;
    if (gKzRoomServices != nullptr) {
        gKzRoomServices->GetCursorState(&event);
    }
    const auto dismount = [&] {
        // The order decides which refusal is heard: no region has set an encounter class, the
        // ground is not land, or a solid region is in the way. LeaveVehicle runs only when all
        // three tests pass.
        if (encounterClass == 3) {
            SayMap(2, 8, 30);
        } else if (!heroToken->CanStandAt(heroToken->x, heroToken->y, KzMapToken::kLand)) {
            SayMap(2, 8, 31);
        } else if (regions.FindFirst(static_cast<int>(heroToken->x), static_cast<int>(heroToken->y), 1, 1) !=
                   nullptr) {
            SayMap(2, 8, 50);
        } else {
            SayMap(2, 8, 42);
            LeaveVehicle(0);
        }
    };
    for (KzListNode* node = tokens.First(); node != nullptr; node = node->Next()) {
        auto* token = static_cast<KzMapToken*>(node);
        if (token == heroToken) {
            if (!token->IsNear(point)) {
                continue;
            }
            if (event.kind == 14) {
                if (gKzRoomServices != nullptr) {
                    gKzRoomServices->HandleDefaultEvent(&event);
                }
                return;
            }
            if (KzMapFlag(40) || event.kind == 13) {
                dismount();
            }
            // A click on the hero's own token ends here, so it never becomes a walking target.
            // Returning is also needed after dismount, which may have added a token to the list
            // being walked.
            return;
        }
        // Boarding needs a party on foot, a click near the vehicle and the hero less than 48 map
        // pixels from it. BoardToken deletes this node, so the loop must not go on to its Next.
        if (aboard == 0 && token != heroToken->attached && KzMapToken::IsVehicleKind(token->kind) &&
            token->IsNear(point) && token->DistanceTo(*heroToken) < 48.0 && token->occupied == 0) {
            BoardToken(token);
            return;
        }
    }
    if (aboard != 0) {
        if (!KzMapFlag(40)) {
            // 48 is kLand and kWater together, 16 is kLand alone. The vehicle must be within 20
            // pixels of the border of the clicked region, and region 23 stays closed until flag
            // 467 is set.
            const KzPolygon* land = regions.FindFirst(point[0], point[1], 48, 16);
            if (land != nullptr && (land->Id() != 23 || KzMapFlag(467)) &&
                land->DistanceToBorder(static_cast<int>(heroToken->x), static_cast<int>(heroToken->y)) < 20) {
                if (KzMapFlag(71)) {
                    SayOnce(2, 8, 41, kOnce);
                }
                LeaveVehicle(0);
            }
        } else if (const KzPolygon* solid = regions.FindFirst(point[0], point[1], 1, 1);
                   solid != nullptr && std::hypot(point[0] - heroToken->x, point[1] - heroToken->y) < 30.0) {
            // A click on a solid region lands the mount only within 30 pixels; from farther away
            // it is an ordinary flight target.
            dismount();
            return;
        }
    }
    if (heroToken->scripted == 0) {
        // Also reached straight after LeaveVehicle above, so the party that has just stepped
        // ashore walks on to the clicked point.
        heroToken->MoveTo(point[0], point[1]);
    }
}
