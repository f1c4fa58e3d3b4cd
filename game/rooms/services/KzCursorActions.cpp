// Cursor actions: a press in the play area becomes an event for the room.
// The engine finds what lies under the cursor, asks the room (or the
// character) with the query, turns or walks the hero there and on arrival
// hands the event to the room; what the room leaves, the engine answers.
// Also the room's message table and the view's hot spots (slots 97-100).
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzResourceMgr.h"
#include "game/rooms/host/KzRoomCalls.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/scene/KzSpellMgr.h"
#include "game/scene/KzSceneWorldModel.h"
#include "game/ui/KzHotSpot.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "game/world/KzScriptAtom.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The action while the hero approaches, the item being picked up and the
// room of the last look at nothing.
KzRoomEvent gPending{};
int32_t gPickingUp = 0;
int32_t gEmptyLookRoom = 0;

constexpr int32_t kFarAway = 1000000;
constexpr int32_t kWalkCommandFirst = 256;
constexpr int32_t kWalkCommandLast = 263;
constexpr int32_t kMotionRefused = 9;
constexpr int32_t kRunMotion = 2;
constexpr int32_t kBendAnimation = 29;
constexpr int32_t kNoItemKey = 72; // an item of this key is shot, not thrown
constexpr double kBendHeight = 1.0;
constexpr int32_t kCaptionFlag = 332;
constexpr int32_t kBlockedEffect = 101512;
constexpr int32_t kBindSpell = 101528;
constexpr int32_t kFetchSpell = 101501;
constexpr double kThrowLift = 5.0;
// The verbs of practising with a character and of praying at a place, the
// hero's animation for both and the prayer's sound.
constexpr int32_t kSparVerb = 97;
constexpr int32_t kPrayVerb = 49;
constexpr int32_t kPracticeAnimation = 48;
constexpr int32_t kPraySound = 60467;
constexpr int16_t kPotionKind = 8;
// Spells that may be cast at a character; others are cast at no one.
constexpr int32_t kCharacterSpells[] = {101501, 101502, 101503, 101504, 101506, 101527, 101528,
                                        101600, 101603, 101605, 101706, 101707, 101511};

// Takes the item being picked up, when it is still there.
void iTakeItem(void*, KzCallbackArg) {
    const int32_t id = gPickingUp;
    // Cleared before the item is taken, so a second call finds 0 and does nothing.
    gPickingUp = 0;
    KzGame* game = gKzGame;
    if (id != 0 && game != nullptr && game->roomHost != nullptr && gKzRoomServices != nullptr &&
        gKzRoomServices->world != nullptr) {
        gKzRoomServices->world->SendDeleteObject(game->roomHost->room, id, 0);
    }
}
// Static because the hero's bend command is given its address and calls it only later, when the
// code that started the bend has returned.
KzCallback gTake{iTakeItem, 0};

// The address of this function also serves as a mark: hero->arrival == iArrived means that the
// hero is on the way for gPending and not for someone else's callback.
void iArrived(KzHero*, intptr_t) {
    if (gKzRoomServices != nullptr) {
        gKzRoomServices->FinishCursorAction(0, &gPending);
    }
}

KzRoom* iRoom() {
    return gKzGame != nullptr && gKzGame->roomHost != nullptr ? gKzGame->roomHost->roomObject : nullptr;
}

KzRoomView* iView() {
    return gKzGame != nullptr && gKzGame->roomHost != nullptr ? gKzGame->roomHost->currentView : nullptr;
}

int32_t iRoomNumber() {
    return gKzGame != nullptr && gKzGame->roomHost != nullptr ? gKzGame->roomHost->room : -1;
}

// The event filter of a character, else the room; no room refuses.
int32_t iAsk(const KzRoomEvent& event, int32_t type) {
    // Despite its name this is the caller's event, not a copy. What a filter writes into it, such
    // as an entry point, is still there when the action goes on.
    auto* copy = const_cast<KzRoomEvent*>(&event);
    if (event.character != nullptr) {
        return event.character->CommandFilter(type, copy);
    }
    KzRoom* room = iRoom();
    return room != nullptr ? KzRoomHandleEvent(room, type, copy) : 0;
}

// The screen rectangle a world object was last drawn in, or an empty one.
KzRect iDrawnRect(KzWorldObject* object) {
    KzSceneModel* model = KzSceneModelOf(object);
    if (model == nullptr || model->hidden != 0 || model->drawn == 0) {
        return KzRect{};
    }
    return model->screenRect;
}

// The right and bottom edges are outside, so the empty rectangle of an object that was not drawn
// contains no point.
bool iContains(const KzRect& r, const KzPoint& p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A character that fights: of a side, and not defeated (a body lying there
// is searched, not attacked).
bool iCanFight(const KzCharacter* character, const KzHero* hero) {
    return character != nullptr && character != hero && character->team != 0 && character->IsAlive();
}

// Says a message of a tree when it has it; whether it was said.
bool iSay(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    // The result lets callers join says with ||, so that a missing message falls through to the
    // next choice.
    return tree != nullptr && gKzRoomServices != nullptr && tree->Find(noun, verb, condition, 1) != nullptr &&
           gKzRoomServices->Say(tree, noun, verb, condition, nullptr, 0, nullptr, -1, nullptr) >= 0;
}

// The spell in use (an item of the spells' category), or null.
KzInventoryItem* iSpellInUse(KzRoomServices& services) {
    KzInventoryItem* item =
        services.interfaceMgr != nullptr ? services.interfaceMgr->SelectedItem() : nullptr;
    if (item == nullptr || services.inventory == nullptr || !KzInventoryMgr::IsItem(item->item)) {
        return nullptr;
    }
    const KzItemRecord* record = services.inventory->ItemInfo(item->item);
    return record != nullptr && record->kind == kKzItemSpell ? item : nullptr;
}

} // namespace

// gPending outlives the room, so its pointers have to go before the objects they name do. Another
// owner's arrival callback is left in place.
void KzRoomServices::DropPendingCursorAction() {
    gPending.character = nullptr;
    gPending.object = nullptr;
    gPending.messageTree = nullptr;
    gPickingUp = 0;
    if (game != nullptr && game->hero != nullptr && game->hero->arrival == iArrived) {
        game->hero->SetArrivalCallback(nullptr, 0);
    }
}

int32_t KzRoomServices::DoCursorAction(KzRoomEvent* event) {
    DoCursorActionAt(nullptr, event);
    return 0;
}

KzRect* KzRoomServices::ScreenToPanorama(KzRect* rect) {
    KzRoomView* view = iView();
    if (rect == nullptr || view == nullptr) {
        return rect;
    }
    // Background graphics' x runs from the picture's origin column; the
    // picture wraps, so a column left of the origin counts from its end.
    const KzPanoramaPicture& picture = view->Picture();
    auto toPicture = [&picture](int32_t x) {
        // With 2048 columns and the origin at 300, x 350 becomes 50 and x 250 becomes 1998. The
        // two edges are converted separately, so a rectangle across the origin column ends with
        // left greater than right.
        const int64_t column = int64_t{x} - picture.originColumn;
        return static_cast<int32_t>(column < 0 ? column + picture.columns : column);
    };
    rect->left = toPicture(rect->left);
    rect->right = toPicture(rect->right);
    return rect;
}

// The first half of an action; FinishCursorAction is the second. Without a source the press at
// point is resolved: the object or hot spot under it, the verb from cursor mode and selected item,
// then the query to the room or character. With a source the event's own target and objects are
// used and no query is made. Both ways end by acting at once or by storing the event and sending
// the hero off.
void KzRoomServices::DoCursorActionAt(const int32_t point[2], KzRoomEvent* source) {
    KzHero* hero = game != nullptr ? game->hero : nullptr;
    // A hero who is busy, in the refused motion or claimed by an input hook takes no new action,
    // and the pending one stays as it was.
    if (hero == nullptr || hero->busy > 0 || hero->motion.mode == kMotionRefused ||
        (hero->inputHook != nullptr && hero->inputHook(hero) != 0)) {
        return;
    }
    KzRoomEvent event;
    if (source != nullptr) {
        event = *source;
    }
    // Gait: a double click during a walk only runs.
    const int32_t command = hero->RunningCommand();
    const bool walking = command >= kWalkCommandFirst && command <= kWalkCommandLast;
    // Each double click ends here, whether or not the hero speeds up, so it does not start the
    // action a second time.
    if (source == nullptr && interfaceMgr != nullptr && interfaceMgr->doubleClick != 0) {
        if (walking && hero->motion.mode < 4) {
            hero->running = 1;
            hero->SetMotionMode(kRunMotion);
        }
        return;
    }
    hero->running = resources != nullptr && resources->streaming != 0 ? 0 : 1;

    KzRoomView* view = iView();
    const KzPoint at = point != nullptr ? KzPoint{point[0], point[1]} : KzPoint{0, 0};
    KzVector target = event.target;
    KzPoint background{0, 0}; // (row, column) of the view's picture
    if (source == nullptr && view != nullptr) {
        const KzPoint image = view->Panorama().ScreenToImage(at);
        // Row and column change places: ScreenToImage gives x and y, while the depth lookup and
        // the hot spots take the row first.
        background = KzPoint{image.y, image.x};
        const int32_t picturePoint[2] = {image.y, image.x};
        view->ScreenToWorldByDepth(target, picturePoint);
    }
    int32_t mode = interfaceMgr != nullptr ? interfaceMgr->moveMode : 1;
    KzInventoryItem* item = interfaceMgr != nullptr ? interfaceMgr->SelectedItem() : nullptr;
    const KzItemRecord* record = item != nullptr && inventory != nullptr && KzInventoryMgr::IsItem(item->item)
                                     ? inventory->ItemInfo(item->item)
                                     : nullptr;
    // From here on a non-null item implies a non-null record, which the verb selection below
    // relies on when it reads the record untested.
    if (record == nullptr) {
        item = nullptr;
    }
    // Stored before objects are searched, so for a press it stays the point of the background.
    // Throw aims at this point, not at event.target.
    hero->cursorTarget = target;
    KzVector from = hero->position.Add(KzVector{0.0, 0.0, hero->height / 2.0});

    if (source == nullptr) {
        event = KzRoomEvent{};
        // A hero who is speaking can only be sent walking: mode 1 is forced here, and the verb
        // selection then turns every press into a walk.
        if (hero->speaking > 0) {
            mode = 1;
        }
        // The nearest drawn object under the cursor.
        KzVector picked = target;
        if (view != nullptr) {
            view->ScreenToWorld(picked, at);
        }
        // Squared distances from the camera are compared, so objects 100000 units away or farther
        // are not picked.
        double best = 1e10;
        KzList* objects = game->roomHost != nullptr ? game->roomHost->objects : nullptr;
        if (objects != nullptr) {
            KzForEach<KzWorldObject>(*objects, [&](KzWorldObject* object) {
                if (object->active == 0 || object->clickable == 0 || !iContains(iDrawnRect(object), at)) {
                    return;
                }
                auto* model = dynamic_cast<KzModelObject*>(object);
                if (model == nullptr) {
                    return;
                }
                const KzVector eye = view != nullptr ? view->Camera().position : KzVector{};
                const KzVector toEye = model->position.Subtract(eye);
                double d2 = toEye.Dot(toEye);
                if (object->type == kKzCharacterType) {
                    // The hero can be picked only in mode 1 with an item selected; otherwise a
                    // press on him reaches what lies behind.
                    if (object == hero && (mode != 1 || item == nullptr)) {
                        return;
                    }
                    if (model->modelNumber == 100) {
                        d2 = static_cast<double>(kFarAway) * kFarAway;
                    }
                }
                // At equal distance the object found first stays.
                if (!(d2 < best)) {
                    return;
                }
                best = d2;
                // A nearer object may be of another type than the one before. Clearing all three
                // keeps at most one of character, object and itemObjectId set.
                event.character = nullptr;
                event.object = nullptr;
                event.itemObjectId = -1;
                if (object->type == kKzItemType) {
                    target = model->position;
                    event.itemObjectId = object->id;
                    event.messageTree = nullptr;
                    event.noun = 0;
                } else if (object->type == kKzCharacterType) {
                    event.character = static_cast<KzCharacter*>(object);
                    event.messageTree = object->GetMessageTree();
                    event.noun = static_cast<int16_t>(object->GetMessageNoun());
                    target = model->modelNumber == 77 || model->modelNumber == 100
                                 ? picked
                                 : model->position.Add(KzVector{0.0, 0.0, model->height / 2.0});
                } else if (object->type == kKzFreeModelType) {
                    event.object = object;
                    event.messageTree = object->GetMessageTree();
                    event.noun = static_cast<int16_t>(object->GetMessageNoun());
                    target = picked;
                }
            });
        }
        if (event.character != nullptr) {
            from = hero->position;
        }
        // Hot spots belong to the background, so they count only when no object was hit. A noun of
        // 0 then means that nothing is there.
        if (event.character == nullptr && event.object == nullptr && event.itemObjectId < 0 &&
            view != nullptr && view->HotSpots() != nullptr) {
            event.noun = static_cast<int16_t>(view->HotSpots()->FindAt(background));
        }
    }
    event.target = target;
    event.distance = KzWeightedDistance(from, target);

    int32_t query = 0;
    if (mode == 0) {
        event.verb = 1;
        query = 1;
    } else if (mode == 1) {
        const bool nothing = event.character == nullptr && event.object == nullptr &&
                             event.itemObjectId < 0 && event.noun == 0;
        if (hero->speaking > 0 || nothing) {
            event.verb = 0;
            query = KzQueryOf(kKzEventWalk);
        } else {
            event.verb = 4;
            query = iCanFight(event.character, hero) ? KzQueryOf(kKzEventAttack) : KzQueryOf(kKzEventAct);
            // The selected item's text number becomes the verb. The order of the tests decides the
            // rest: a spell is cast, an item usable here is thrown or shot unless the target is a
            // character without a side, a weapon attacks an opponent who can fight, and what
            // remains is simply used.
            if (item != nullptr && hero->speaking <= 0) {
                event.verb = record->textNumber;
                if (record->kind == kKzItemSpell) {
                    if (CheckItemUse(event.verb) == 0) {
                        return;
                    }
                    query = KzQueryOf(kKzEventCastSpell);
                } else if (CanUseItemHere(item) != 0 &&
                           (event.character == nullptr || event.character->team != 0)) {
                    query = event.verb == kNoItemKey ? KzQueryOf(kKzEventShoot) : KzQueryOf(kKzEventThrow);
                    // What is thrown leaves the hand first.
                    if (inventory != nullptr && inventory->EquippedId(0) != 0) {
                        inventory->SetEquipSlot(0, nullptr, 1);
                        iSay(GetDefaultMessageTree(), 1, 8, 76);
                    }
                } else if (record->kind == kKzItemWeapon && iCanFight(event.character, hero)) {
                    query = KzQueryOf(kKzEventAttack);
                } else {
                    query = KzQueryOf(kKzEventUseItem);
                }
            }
        }
    } else {
        return;
    }
    // Each query number lies 8 below the event it asks about, so the same number first asks
    // whether the action is allowed and later names it.
    event.kind = query + 8;
    // A zero answer ends the action before the hero moves or gPending changes. An event handed in
    // by a caller is not asked about.
    if (source == nullptr && iAsk(event, query) == 0) {
        return;
    }
    if (event.character == nullptr) {
        // Only a character answers with its own texts; for everything else the room's tree
        // replaces what the event held.
        event.messageTree = roomMessageTree;
    }
    const KzRoomTableEntry* entry = event.character == nullptr ? FindRoomTableEntry(event.noun) : nullptr;
    // The local event is gone when the hero arrives, so the copy in gPending is what iArrived
    // passes on. An action still under way is overwritten.
    gPending = event;

    KzRoomEvent& p = gPending;
    const auto arrive = [hero]() { hero->SetArrivalCallback(iArrived, 0); };
    // The spell is prepared before the hero turns, so a refused cast causes no movement.
    // PrepareCast may also clear p.character.
    if (p.kind == kKzEventCastSpell && !PrepareCast(p, item)) {
        return;
    }
    switch (p.kind) {
    case kKzEventCastSpell:
    case kKzEventLook:
    case kKzEventThrow:
    case kKzEventShoot:
        if (hero->stats.HasEffect(kBlockedEffect) != 0) {
            iSay(GetDefaultMessageTree(), 1, 8, 107);
            return;
        }
        // Without an approach, or with the hero as his own target, there is no way to go, so the
        // second half runs directly.
        if (p.approach == 0 || p.character == hero) {
            p.approach = 1;
            FinishCursorAction(0, &p);
            return;
        }
        if (p.kind == kKzEventLook && hero->arrival == iArrived) {
            hero->SetArrivalCallback(nullptr, 0);
        }
        // The callback is set before the turn starts, so a hero who already faces the target can
        // report his arrival at once. The walks below keep the same order.
        arrive();
        hero->FaceHeading(std::atan2(p.target.y - hero->position.y, p.target.x - hero->position.x));
        return;
    case kKzEventWalk:
        if (p.approach == 0) {
            return;
        }
        arrive();
        hero->MoveToPoint(p.target, -1);
        return;
    default:
        if (p.approach == 0 || p.character == hero) {
            p.approach = 1;
            FinishCursorAction(0, &p);
            return;
        }
        arrive();
        // An entry point set in the event comes first. Without one the hero goes to the character,
        // or to the target point for a free model; for the rest the room table's entry for the
        // noun is tried before the bare point.
        if (p.character != nullptr) {
            if (p.entryPoint >= 0) {
                hero->GoToLocation(p.entryPoint, p.turnAround);
            } else {
                hero->GoToObject(p.character);
            }
        } else if (p.object != nullptr && p.entryPoint < 0) {
            hero->MoveToPoint(p.target, -1);
        } else if (p.entryPoint >= 0) {
            hero->GoToLocation(p.entryPoint, p.turnAround);
        } else if (entry != nullptr && entry->entry >= 0) {
            hero->GoToLocation(entry->entry, p.turnAround);
        } else {
            hero->MoveToPoint(p.target, -1);
        }
        return;
    }
}

// Returns false when the cast is off, after saying why where a message exists. The refusals come
// before PrepareSpell, and the item's use block starts only when the spell was prepared.
bool KzRoomServices::PrepareCast(KzRoomEvent& event, KzInventoryItem* item) {
    KzHero* hero = game->hero;
    if (item == nullptr || CheckItemUse(event.verb) == 0) {
        return false;
    }
    KzMessageTree* defaults = GetDefaultMessageTree();
    const int32_t spell = item->item;
    KzCharacter* character = event.character;
    if (spell == kBindSpell) {
        if (character == nullptr) {
            iSay(defaults, 2, 188, 152);
            return false;
        }
        // The first number selects the texts by target: 3 for a character without a side, 7 for
        // one with a side, 2 for no character. The same numbers return in FinishCursorAction.
        if (character->team == 0 || !iCanFight(character, hero)) {
            iSay(defaults, character->team == 0 ? 3 : 7, 188, 152);
            return false;
        }
    }
    // These two verbs need a character without a side, the opposite of the bind spell above.
    if ((event.verb == 168 || event.verb == 169) && (character == nullptr || character->team != 0)) {
        iSay(defaults, 1, 8, 119);
        return false;
    }
    event.spellValue = 0;
    // PrepareSpell counts spells from 0, hence the subtraction, and fills spellValue for the cast.
    const int32_t prepared = hero->stats.PrepareSpell(spell - KzHeroStats::kFirstSpell, &event.spellValue, 1);
    if (prepared == 0) {
        return false;
    }
    // A number carried in a pointer field. FinishCursorAction turns it back into an integer for
    // SendCast; it must not be dereferenced.
    event.spellObject = reinterpret_cast<void*>(static_cast<intptr_t>(prepared));
    if (character != nullptr && std::find(std::begin(kCharacterSpells), std::end(kCharacterSpells), spell) ==
                                    std::end(kCharacterSpells)) {
        // Without the character the cast takes the room's path in FinishCursorAction, while
        // event.target still points at the place pressed.
        event.character = nullptr;
    }
    StartItemUseBlock(spell);
    return true;
}

void KzRoomServices::Throw(KzRoomEvent& event) {
    KzHero* hero = game->hero;
    hero->stats.UseSkill(11, 350, 0);
    // The selection is read again because it may have changed while the hero turned. Without a
    // usable item only a message is said.
    KzInventoryItem* item = interfaceMgr != nullptr ? interfaceMgr->SelectedItem() : nullptr;
    if (item == nullptr || !KzInventoryMgr::IsItem(item->item)) {
        iSay(event.messageTree, event.noun, event.verb, event.condition) ||
            iSay(GetDefaultMessageTree(), 2, 4, 0);
        return;
    }
    // Thrown from the hand's height, no farther than the hero can throw.
    KzVector d = hero->cursorTarget.Subtract(hero->position);
    // The lift is taken off before the length is measured and put back after the cut. With a range
    // of 100, a point 200 away and 5 up gives d = (200, 0, 0), is halved, and ends 100 away and
    // still 5 up.
    d.z -= kThrowLift;
    const double length = std::sqrt(d.Dot(d));
    const double range = hero->stats.ThrowRange();
    if (length > range && length > 0.0) {
        d = d.Multiply(range / length);
        hero->cursorTarget = hero->position.Add(d);
        hero->cursorTarget.z += kThrowLift;
    }
    if (spells != nullptr) {
        const double point[3] = {hero->cursorTarget.x, hero->cursorTarget.y, hero->cursorTarget.z};
        spells->LaunchProjectile(hero, item->item, point, 0, 0);
    }
}

// Carries out an action once the hero has arrived. The distance is measured again, since he has
// moved. A character is asked first and its branch ends there; without one the room is asked. A
// handler that returns 0 has settled the event; otherwise the default answers below follow. The
// result is 0 except for what HandleDefaultEvent returns for the hero himself.
int32_t KzRoomServices::FinishCursorAction(int32_t, KzRoomEvent* event) {
    KzHero* hero = game != nullptr ? game->hero : nullptr;
    if (event == nullptr || hero == nullptr) {
        return 0;
    }
    event->entryPoint = -1;
    // Removed before any handler runs, so that a handler may start a new approach without losing
    // its callback here.
    if (hero->arrival == iArrived) {
        hero->SetArrivalCallback(nullptr, 0);
    }
    if (event->character != nullptr) {
        event->distance = KzWeightedDistance(hero->position, event->character->position);
    } else if (auto* model = dynamic_cast<KzModelObject*>(event->object)) {
        event->distance = KzWeightedDistance(hero->position, model->position);
    } else {
        // The target is lowered by half the hero's height, which matches the measure from his
        // middle in DoCursorActionAt: with a height of 70, a target 35 above his feet counts as
        // level with them.
        event->distance = KzWeightedDistance(hero->position,
                                             event->target.Subtract(KzVector{0.0, 0.0, hero->height / 2.0}));
    }
    KzMessageTree* defaults = GetDefaultMessageTree();
    KzMessageTree* tree = event->messageTree;
    const double reach = state.reachDistance;
    // A chain of says stops at the first that finds its message.
    const auto say = [this](KzMessageTree* from, int32_t noun, int32_t verb, int32_t condition) {
        return from != nullptr && from->Find(noun, verb, condition, 1) != nullptr &&
               Say(from, noun, verb, condition, nullptr, 0, nullptr, -1, nullptr) >= 0;
    };
    const int32_t kind = event->kind;
    // Looking, throwing, shooting and casting work from afar; these three need the hero close by.
    const bool reachKinds = kind == kKzEventAttack || kind == kKzEventAct || kind == kKzEventUseItem;

    if (KzCharacter* character = event->character) {
        // The filter decides whether reach matters at all. If it returns 0, the action goes ahead
        // at any distance.
        if (reachKinds && character->CommandFilter(kKzEventQueryReach, event) != 0 &&
            event->distance > reach) {
            say(defaults, 1, 8, 70);
            return 0;
        }
        if (kind == kKzEventCastSpell) {
            // Selected again at this point; if the spell is no longer in use, texts answer in
            // place of the cast. A character who cannot fight is not passed on as a target.
            if (KzInventoryItem* spell = iSpellInUse(*this)) {
                if (spells != nullptr) {
                    spells->SendCast(hero, spell->item, iCanFight(character, hero) ? character : nullptr,
                                     event->spellValue,
                                     static_cast<int32_t>(reinterpret_cast<intptr_t>(event->spellObject)));
                }
                return 0;
            }
            const int32_t a = character->team == 0 ? 3 : 7;
            // From the particular to the general: the character's own text for this spell, its
            // text for verb 181, then the default texts for the same two verbs.
            say(tree, event->noun, event->verb, 0) || say(tree, event->noun, 181, 0) ||
                say(defaults, a, event->verb, 0) || say(defaults, a, 181, 0);
            return 0;
        }
        if (character == hero) {
            return HandleDefaultEvent(event);
        }
        // Comes before every default answer below, so the character can replace any of them by
        // returning 0.
        if (character->CommandFilter(kind, event) == 0) {
            return 0;
        }
        const int32_t a = character->team == 0 ? 3 : 7;
        if (kind == kKzEventAct) {
            say(tree, event->noun, event->verb, event->condition);
            return 0;
        }
        if (kind == kKzEventLook) {
            say(tree, event->noun, event->verb, event->condition) || say(defaults, a, 1, 0);
            return 0;
        }
        // Only living opponents get past this point; acting on and looking at the others has been
        // answered above.
        if (!iCanFight(character, hero)) {
            return 0;
        }
        // The bout depends on the character having a text for this verb; without one the event
        // goes on to the ordinary answers.
        if (event->verb == kSparVerb && tree != nullptr &&
            tree->Find(event->noun, kSparVerb, 0, 1) != nullptr) {
            // A bout of practice with the character.
            hero->stats.TrainSkill(14, 200);
            if (KzScript* script = CreateScript(10)) {
                // Input is blocked for the animation only and freed before the words. Each step
                // waits for the one before, so their order here is the order on screen.
                script->AddBlockInput(kKzFromStart, 0);
                script->AddAnimate(kKzAfterPrevious, 250, hero, kPracticeAnimation, 0);
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                script->AddSay(kKzAfterPrevious, 0, tree, event->noun, kSparVerb, event->condition, nullptr);
                script->Start();
            }
            return 0;
        }
        if (kind == kKzEventUseItem) {
            KzInventoryItem* item = interfaceMgr != nullptr ? interfaceMgr->SelectedItem() : nullptr;
            const KzItemRecord* record =
                item != nullptr && inventory != nullptr && KzInventoryMgr::IsItem(item->item)
                    ? inventory->ItemInfo(item->item)
                    : nullptr;
            // The general verb to fall back on when the item's own verb has no text: 16 for
            // potions, 18 for the rest.
            const int32_t b = record != nullptr && record->kind == kPotionKind ? 16 : 18;
            say(tree, event->noun, event->verb, event->condition) ||
                say(tree, event->noun, b, event->condition) || say(defaults, a, event->verb, 0) ||
                say(defaults, a, b, 0);
        } else if (kind == kKzEventAttack) {
            say(tree, event->noun, event->verb, event->condition) ||
                say(tree, event->noun, 37, event->condition) || say(defaults, a, 37, 0);
        } else if (kind == kKzEventThrow || kind == kKzEventShoot) {
            Throw(*event);
        }
        return 0;
    }
    if (kind == kKzEventWalk) {
        return 0;
    }
    KzRoom* room = iRoom();
    if (reachKinds && room != nullptr && KzRoomHandleEvent(room, kKzEventQueryReach, event) != 0 &&
        event->distance > reach) {
        say(defaults, 1, 8, 71);
        return 0;
    }
    if (kind == kKzEventCastSpell) {
        if (KzInventoryItem* spell = iSpellInUse(*this)) {
            if (spell->item == kFetchSpell) {
                // This spell needs to know what to fetch, so the item's id replaces the value that
                // PrepareSpell gave; it is negative when no item was hit.
                event->spellValue = event->itemObjectId;
            }
            if (spells != nullptr) {
                spells->SendCast(hero, spell->item, nullptr, event->spellValue,
                                 static_cast<int32_t>(reinterpret_cast<intptr_t>(event->spellObject)));
            }
            return 0;
        }
        say(tree, event->noun, event->verb, event->condition) || say(defaults, 2, 181, 0);
        return 0;
    }
    // Without a room, or when the room settles the event itself, no default answer follows.
    if (room == nullptr || KzRoomHandleEvent(room, kind, event) == 0) {
        return 0;
    }
    if (event->verb == kPrayVerb && tree != nullptr && tree->Find(event->noun, kPrayVerb, 0, 1) != nullptr) {
        hero->stats.TrainSkill(13, 100);
        if (KzScript* script = CreateScript(10)) {
            const int32_t motion = hero->motion.mode;
            uint32_t sayWhen = kKzFromStart;
            // In motion modes 4, 5 and 6 the animation and sound are left out. The words are then
            // the script's first step and have no previous step to wait for, hence the two values
            // of sayWhen.
            if (motion != 4 && motion != 5 && motion != 6) {
                script->AddBlockInput(kKzFromStart, 0);
                // Loaded ahead, so that the sound can begin together with the animation.
                script->AddPreloadSound(kKzAfterPrevious, 0, kPraySound);
                script->AddAnimate(kKzAfterPrevious, 0, hero, kPracticeAnimation, 0);
                script->AddPlaySample(kKzWithPrevious, 0, kPraySound, 1.0, 0);
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                sayWhen = kKzAfterPrevious;
            }
            script->AddSay(sayWhen, 0, tree, event->noun, kPrayVerb, event->condition, nullptr);
            script->Start();
        }
        return 0;
    }
    switch (kind) {
    case kKzEventThrow:
    case kKzEventShoot:
        Throw(*event);
        return 0;
    case kKzEventAttack:
        say(tree, event->noun, event->verb, event->condition) || say(tree, event->noun, 37, 0) ||
            say(defaults, 2, 37, 0);
        return 0;
    case kKzEventLook:
        if (event->itemObjectId >= 0) {
            auto* lying = dynamic_cast<KzItemObject*>(
                world != nullptr ? world->FindObject(iRoomNumber(), event->itemObjectId) : nullptr);
            if (lying == nullptr || inventory == nullptr || !KzInventoryMgr::IsItem(lying->item)) {
                return 0;
            }
            const KzItemRecord* record = inventory->ItemInfo(lying->item);
            KzMessageTree* items = inventory->itemTexts;
            // Item texts stand under two nouns: items from 101500 up, such as the spell 101528,
            // use noun 2, the others noun 1.
            const char* text = record != nullptr && items != nullptr
                                   ? items->GetText(lying->item >= 101500 ? 2 : 1, record->textNumber, 1, 1)
                                   : nullptr;
            if (text != nullptr && interfaceMgr != nullptr) {
                interfaceMgr->ShowNarration(text, KzVector{1.0, 1.0, 1.0});
            }
            return 0;
        }
        if (event->noun == 0) {
            // A look at nothing is answered once until another room gets such a look. Only the
            // last room is remembered, so going from 200 to 210 and back brings the answer again
            // if nothing was also looked at in 210.
            if (iRoomNumber() == gEmptyLookRoom) {
                return 0;
            }
            gEmptyLookRoom = iRoomNumber();
        }
        say(tree, event->noun, event->verb, event->condition) || say(defaults, 2, 1, 0);
        return 0;
    case kKzEventAct:
        if (event->itemObjectId >= 0) {
            auto* lying =
                world != nullptr
                    ? dynamic_cast<KzItemObject*>(world->FindObject(iRoomNumber(), event->itemObjectId))
                    : nullptr;
            if (lying == nullptr) {
                return 0;
            }
            // The id is kept and not the object, which may be gone by the time the bend is
            // finished.
            gPickingUp = lying->id;
            // An item at the hero's feet is taken when he has bent down for it.
            if (std::fabs(lying->position.z - hero->position.z) < kBendHeight) {
                hero->ExecuteLowCommand(KzCommand{0, 0, 0, nullptr});
                // A nonzero result means that the hero bends and gTake takes the item later. If
                // the command is refused, or the item lies higher or lower, it is taken at once
                // below.
                if (hero->ExecuteCommand(KzCommand{27, kBendAnimation, 0, &gTake}, 0) != 0) {
                    return 0;
                }
            }
            iTakeItem(nullptr, 0);
            return 0;
        }
        // Acting on something that is not an item is answered like using an item, with verb 4.
        [[fallthrough]];
    case kKzEventUseItem:
        // A hero with skill 9 gets the text for verb 183 where the tree has one. The verb is
        // changed before the say below, so that text replaces the one for verb 4.
        if (event->verb == 4 && hero->stats.GetSkill(9) > 0 && tree != nullptr &&
            tree->GetText(event->noun, 183, 0, 1) != nullptr) {
            event->verb = 183;
            hero->stats.UseSkill(9, 0, 0);
        }
        // Verb 4 has no default answer, so a plain act on a thing without a text stays silent.
        if (!say(tree, event->noun, event->verb, event->condition) && event->verb != 4) {
            say(defaults, 2, event->verb, 0) || say(defaults, 2, 18, 0);
        }
        return 0;
    default:
        return 0;
    }
}

// 97-100: the room's message table and the view's hot spots.

int32_t KzRoomServices::SetRoomMessages(KzMessageTree* tree, int32_t count, const KzRoomTableEntry* table,
                                        int32_t status) {
    roomMessageTree = tree;
    // Count and table are set together: a missing table or a count of 0 or less leaves 0 and null.
    // The table is not copied, so it must outlive its use here.
    roomMessageCount = table != nullptr && count > 0 ? count : 0;
    roomMessageTable = roomMessageCount > 0 ? table : nullptr;
    // The tree and table are stored even then; a nonzero status skips the caption and goes back to
    // the caller.
    if (status != 0) {
        return status;
    }
    // A hero of the third class under flag 332 hears the room's caption.
    KzHero* hero = game != nullptr ? game->hero : nullptr;
    if (tree != nullptr && hero != nullptr && hero->stats.IsClass3() != 0 && state.Flag(kCaptionFlag) &&
        interfaceMgr != nullptr) {
        if (const char* text = tree->GetText(0, 209, 0, 1)) {
            interfaceMgr->ShowCaption(text, KzVector{1.0, 1.0, 1.0});
        }
    }
    return 0;
}

// The first entry with the key wins, so a later duplicate has no effect. Null means that the noun
// has no place of its own to walk to.
const KzRoomTableEntry* KzRoomServices::FindRoomTableEntry(int32_t key) {
    for (int32_t i = 0; roomMessageTable != nullptr && i < roomMessageCount; ++i) {
        if (roomMessageTable[i].key == key) {
            return &roomMessageTable[i];
        }
    }
    return nullptr;
}

// What it returns is the hot spot list of the current view, null when there is no view.
KzHotSpotList* KzRoomServices::GetViewAnimation() {
    KzRoomView* view = iView();
    return view != nullptr ? view->HotSpots() : nullptr;
}

// Switches the hot spot with this key on or off; a missing view or an unknown key is ignored.
void KzRoomServices::SetViewAnimationFrame(int32_t key, int32_t on) {
    if (KzHotSpotList* list = GetViewAnimation()) {
        if (KzHotSpot* spot = list->Find(key)) {
            spot->SetEnabled(on);
        }
    }
}
