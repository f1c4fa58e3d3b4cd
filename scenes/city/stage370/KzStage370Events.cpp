// Room 370: what the hero does in the house, in the window and on the
// table; the safe and its trap; the table; the blackbird; the room's script
// codes.
#include "scenes/city/stage370/KzStage370Room.h"

#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/scene/KzMovingEffect.h"
#include "game/scene/KzSceneModelObject.h"
#include "game/ui/KzConversationPage.h"
#include "scenes/city/stage370/KzStage370Keys.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomObjects.h"

#include <cmath>

using namespace stage370;

namespace {

// An action reaches the handlers below under two codes, the plain event and the query code derived
// from it here. The table top answers an act, an item or a spell at the query and returns 0; in
// the house many queries return 1 and the work is done at the plain event.
constexpr int32_t kQueryLook = KzQueryOf(kKzEventLook);
constexpr int32_t kQueryWalk = KzQueryOf(kKzEventWalk);
constexpr int32_t kQueryAct = KzQueryOf(kKzEventAct);
constexpr int32_t kQueryUse = KzQueryOf(kKzEventUseItem);
constexpr int32_t kQueryCast = KzQueryOf(kKzEventCastSpell);

} // namespace

// Returning 0 means the room has dealt with the event, 1 leaves it to the engine. The null test
// here lets the house and table top handlers read the event without testing it again. Modes other
// than hanging and on the table, kByWindow among them, go to HouseEvent.
int32_t KzStage370Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    switch (state.mode) {
    case kHanging:
        return HangingEvent(type, event);
    case kOnTable:
        return TableTopEvent(type, event);
    default:
        return HouseEvent(type, event);
    }
}

// Hanging in the window every event is swallowed; he may only talk at the
// window or climb down.
int32_t KzStage370Room::HangingEvent(int32_t type, KzRoomEvent* event) {
    // The filters of the table and the residents call this too while he hangs, so the reply to a
    // look does not depend on what was looked at. Those callers have already ruled out a null
    // event.
    if (type == kQueryLook) {
        Say(tree375, 29, 8, 19);
    } else if (type == kQueryAct && event->noun == kWindow) {
        Talk(3, 4, 0, OnWindowTalk);
    } else if (type == kQueryAct && event->noun == kWayDown) {
        ClimbIn();
    }
    return 0;
}

int32_t KzStage370Room::TableTopEvent(int32_t type, KzRoomEvent* event) {
    const KzWorldObject* target = event->object;
    // bird and copy are null while the thing is not there, and an event without an object has a
    // null target. Without the first test such an event would match the missing bird.
    const bool onBird = target != nullptr && target == bird;
    const bool onCopy = target != nullptr && target == copy;
    switch (type) {
    case kQueryLook:
        // With no approach asked for, the look goes on as a plain event and is answered further
        // down in kKzEventLook, while the hero stays on the table.
        event->approach = 0;
        return 1;
    case kQueryWalk:
        LeaveTable();
        return 0;
    case kQueryAct:
        if (onBird) {
            TableScript(1);
        } else if (onCopy) {
            TableScript(2);
        } else if (event->noun == kStand) {
            // The stand itself stands for whatever is on it: the bird if it is there, otherwise
            // the copy. With neither, the act is swallowed and he stays on the table.
            if (bird != nullptr) {
                TableScript(3);
            } else if (copy != nullptr) {
                TableScript(2);
            }
        } else {
            LeaveTable();
        }
        return 0;
    case kQueryUse:
        if (event->noun == kStand) {
            // On the stand another item than the copy is left to the engine; used elsewhere, such
            // an item is swallowed. The copy starts scene 4 on the stand and scene 5 on the bird.
            if (event->verb != kCopyVerb) {
                return 1;
            }
            TableScript(4);
        } else if (onBird && event->verb == kCopyVerb) {
            TableScript(5);
        }
        return 0;
    case kQueryCast:
        return 0;
    case kKzEventLook:
        if (onCopy) {
            Say(tree375, 37, 1, 0);
        } else if (onBird) {
            Say(tree375, 30, 1, 0);
        } else if (target != nullptr && target == item) {
            Say(tree375, 32, 1, 0);
        } else if (event->noun == kStand) {
            Say(tree375, 22, 1, 1);
        } else {
            return 1;
        }
        return 0;
    default:
        return 1;
    }
}

// The scenes on the table top: take the bird (1), the copy's stand (2, 3),
// the copy onto the stand (4) and the bird changed for the copy (5).
void KzStage370Room::TableScript(int32_t kind) {
    KzScript* script = NewScript(25, true);
    // A script that is not started still belongs to this method, so it is deleted when there is no
    // hero to play it; deleting null does nothing.
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    if (kind >= 4) {
        script->AddNoOp(kKzFromStart, 0);
    }
    script->AddBlockInput(kKzAfterPrevious, 0);
    // All five scenes share this way in. kOntoTableTop raises the hero and holds the script until
    // he has walked to the stand, and only then may kLowerHero undo the raise. Both run through
    // RunAction when the script reaches them, not while it is being built.
    AddCode(script, kKzAfterPrevious, 0, kOntoTableTop);
    AddCode(script, kKzAfterPrevious, 0, kLowerHero);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 80, 2);
    switch (kind) {
    // No unblock is added here, because the script that kBackDown starts gives the input back as
    // it ends.
    case 1:
        AddCode(script, kKzAfterPrevious, 0, kTakeBird);
        AddCode(script, kKzAfterPrevious, 0, kRaiseHero);
        AddCode(script, kKzAfterPrevious, 0, kBackDown);
        break;
    case 2:
    case 3:
        if (kind == 2) {
            script->AddSay(kKzAfterPrevious, 0, tree375, 37, 4, 0, nullptr);
            script->AddAnimate(kKzWithPrevious, 500, hero, 80, 3);
        } else {
            AddCode(script, kKzAfterPrevious, 0, kTakeBird);
        }
        AddCode(script, kKzAfterPrevious, 0, kRaiseHero);
        AddCode(script, kKzAfterPrevious, 0, kBackDown);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        break;
    case 4:
        // birdTaken tells whether the stand is already free. If it is 1 the copy goes straight on;
        // otherwise kBirdSwapped first removes the bird and then starts a script that leads to
        // kCopyOnStand. Both ways finish in CopyOnStand, whose script brings the hero back and
        // unblocks the input, so nothing after this has to.
        if (birdTaken == 1) {
            script->AddSay(kKzAfterPrevious, 0, tree375, 22, kCopyVerb, 0, nullptr);
            AddCode(script, kKzWithPrevious, 0, kCopyOnStand);
        } else {
            AddCode(script, kKzAfterPrevious, 0, kBirdSwapped);
        }
        break;
    default:
        AddCode(script, kKzAfterPrevious, 0, kBirdSwapped);
        break;
    }
    script->Start();
}

int32_t KzStage370Room::HouseEvent(int32_t type, KzRoomEvent* event) {
    const KzWorldObject* target = event->object;
    const int32_t noun = event->noun;
    const bool onItem = target != nullptr && target == item;
    const bool onBird = target != nullptr && target == bird;
    const bool onCopy = target != nullptr && target == copy;
    // The query only names entry point 49 and lets the act go on; the item is picked up further
    // down, when the plain act arrives.
    if (type == kQueryAct && onItem) {
        event->entryPoint = 49;
        return 1;
    }
    if (type == kQueryUse) {
        // Items used at the window stop here, and only verb 101 gets an answer.
        if (noun == kWindow) {
            if (event->verb == 101) {
                Say(tree375, 27, 101, 0);
            }
            return 0;
        }
        // The pick goes straight to the game page, without the walk, the door and the talk that
        // OpenSafe plays for the bare hand.
        if (noun == kSafe && event->verb == kPickVerb) {
            if (hero != nullptr) {
                hero->GoToLocation(3, 0);
            }
            StartSafeGame();
            return 0;
        }
        if (noun == kSpot21 && event->verb == kPickVerb) {
            Alarm();
            return 0;
        }
        return 1;
    }
    if (type == kKzEventLook && (onCopy || onBird || onItem)) {
        Say(tree375, onCopy ? 37 : onBird ? 30 : 32, 1, 0);
        return 0;
    }
    if (type == kKzEventQueryReach) {
        return noun == kWindow ? 0 : 1;
    }
    // From the floor the copy only earns a reply. The exchange itself needs the table top, where
    // the same use starts scene 5.
    if (type == kKzEventUseItem && onBird && event->verb == kCopyVerb) {
        Say(tree375, 30, kCopyVerb, 17);
        return 0;
    }
    // Below this point only the plain act is left, so the switch can go by noun alone.
    if (type != kKzEventAct) {
        return 1;
    }
    if (onItem) {
        if (services->inventory != nullptr) {
            services->inventory->Add(kItem, 1, 0);
        }
        Say(tree375, 32, 4, 0);
        // OnTableTalk reads itemTaken to decide whether something can still fall from the table.
        // The pointer is cleared along with the delete because the handlers compare event targets
        // with it.
        state.itemTaken = 1;
        delete item;
        item = nullptr;
        return 0;
    }
    if (onBird || onCopy) {
        Say(tree375, onBird ? 30 : 37, 4, onBird ? 17 : 24);
        return 0;
    }
    switch (noun) {
    case 2:
    case 4:
    case 35:
        return 0;
    case kWindow:
        // The talk that leads out of the window needs kByWindow and a hero who stands at x below
        // 1.0. Otherwise the engine answers the act.
        if (state.mode == kByWindow && hero != nullptr && hero->position.x < 1.0) {
            Talk(3, 4, 0, OnWindowTalk);
            return 0;
        }
        return 1;
    case kSpot5:
    case kSpot14:
    case kSpot21:
    case kSpot23:
        TalkAtSpot(noun);
        return 0;
    case kSafe:
        OpenSafe();
        return 0;
    case kStand:
        Say(tree375, 30, 4, 17);
        return 0;
    case kPassage:
        if (hero != nullptr) {
            hero->MoveToLocation(state.mode == kByWindow ? 38 : 5);
        }
        return 0;
    default:
        return 1;
    }
}

// A static hook has no room of its own, so it asks Current(). It acts on one choice, verb 4 with
// condition 10, and returns 1 for the rest. The two flags are set before the script is made, so
// they hold even if no script can be had; the script then leaves for room 220.
int32_t KzStage370Room::OnWindowTalk(KzConversationHookArgs* record, int32_t kind) {
    KzStage370Room* room = Current();
    if (room == nullptr || record == nullptr || kind != kKzTalkChosen || record->verb != 4 ||
        record->condition != 10) {
        return 1;
    }
    if (room->services->heroStats != nullptr) {
        room->services->heroStats->AwardFlag(kAlertFlag);
    }
    room->services->state.SetFlag(kWindowEscapeFlag, true);
    if (KzScript* script = room->NewScript(10, false)) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddRoomChange(kKzAfterPrevious, 1000, 220, 0, 44, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
    return 0;
}

// The hand on the safe: the door swings open and its talk begins, unless a
// fight is on.
void KzStage370Room::OpenSafe() {
    if (AnyResidentFighting()) {
        Say(tree375, 29, 8, 9);
        return;
    }
    KzScript* script = NewScript(10, false);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 3, 0);
    // Without a door object the script still walks, plays the sound and opens the talk; it merely
    // has no swing to show.
    if (Kz2DObject* door = safe) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, door, 1, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 500, kSafeSound, 1.0, 0);
    // The input comes back before the talk opens, as the player has to choose in it.
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddConversation(kKzAfterPrevious, 100, tree375, 28, 4, 0, TalkHook(OnSafeTalk), 1);
    script->Start();
}

int32_t KzStage370Room::OnSafeTalk(KzConversationHookArgs* record, int32_t kind) {
    KzStage370Room* room = Current();
    if (room == nullptr || record == nullptr || kind != kKzTalkChosen) {
        return 1;
    }
    // A choice other than 3 shuts the door again and lets the talk go on as usual. Choice 3 tries
    // the safe, and kRobbedSafeFlag turns a second try into a mere reply, so the money cannot be
    // had twice by this way.
    if (record->condition != 3) {
        if (Kz2DObject* door = room->safe) {
            door->SetTargetFrame(0);
        }
        return 1;
    }
    if (room->services->state.Flag(kRobbedSafeFlag)) {
        room->Say(room->tree375, 29, 8, 5);
    } else {
        room->services->ResetInterface();
        room->StartSafeGame();
    }
    return 0;
}

// The safe's game page tells the room as it goes; only a game played to its
// end opens the safe (a page that goes unfinished opens nothing).
void KzStage370Room::OnSafeGameDone(void* notifier, KzCallbackArg) {
    KzStage370Room* room = Current();
    if (room == nullptr) {
        return;
    }
    // The member is cleared first, so the room no longer holds the page whatever the outcome. The
    // win is read through the local copy, and it counts only if the call came from this page's own
    // notifier.
    KzStagedGamePage* page = room->safeGame;
    room->safeGame = nullptr;
    const bool won = page != nullptr && notifier == &page->notifier && page->result == KzStagedGamePage::kWon;
    KzRoomServices* services = room->services;
    Kz2DObject* door = room->safe;
    // The lost flag is looked at before anything else, so a lost game springs the trap even if the
    // page is already gone. A page that was left, or that shows no win, just shuts the door.
    if (services->state.Flag(KzStagedGamePage::kLostFlag)) {
        room->Trap();
    } else if (services->state.Flag(KzStagedGamePage::kLeftFlag) || !won) {
        if (door != nullptr) {
            door->SetTargetFrame(0);
        }
    } else {
        // The amount is negative because the hero gains here instead of paying. The flag set below
        // is the one OnSafeTalk tests before it offers the game again.
        services->PayMoney(-1000, 1, 1);
        room->Say(room->tree375, 29, 8, 6);
        services->state.SetFlag(kRobbedSafeFlag, true);
    }
}

// The trap goes off in the hero's face: 400 of his health, and if he
// lives through it, the household comes.
void KzStage370Room::Trap() {
    KzVector at;
    KzEntryPosition(services, 9, at);
    // The sound is handed an address, so the point is kept in a member; the local one is gone when
    // this method returns.
    trapPoint = at;
    if (Sound* sound = services->CreateSound(kTrapSound, 0)) {
        sound->SetPosition(&trapPoint, 1, 0, 0);
        sound->Play();
    }
    if (services->spells != nullptr) {
        services->spells->Explosion(KzVector{at.x, at.y, at.z + 5.0}, KzVector{1.0, 1.0, 0.0});
    }
    // left starts at 0, so without hero stats the script takes the branch for a dead hero.
    int32_t left = 0;
    if (services->heroStats != nullptr) {
        KzAttackRecord attack;
        attack.kind = 2;
        attack.strength = 400;
        attack.third = 10000;
        left = services->heroStats->TakeDamage(attack);
    }
    KzScript* script = NewScript(20, true);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 1);
    // The hero survives when health is left after the blow: with 450 left over it is the household
    // scene, with 0 only his fall and notice 10.
    if (left > 0) {
        if (Kz2DObject* door = safe) {
            door->SetTargetFrame(0);
        }
        // Resident 66 is left out if he lies stunned. If he is already fighting he speaks but is
        // not sent to entry point 4, which would pull him out of the fight.
        if (KzCombatant* r66 = Out(k66) ? nullptr : Resident(k66)) {
            if (!Fighting(k66)) {
                script->AddWalkToEntryFacing(kKzAfterPrevious, 0, r66, 4, 0);
            }
            script->AddSay(kKzAfterPrevious, 1000, tree370, 1, 8, 10, nullptr);
        }
        // Order matters here: the door is worked with 1 before resident 67 is shown, and with 0
        // only after the walk to entry point 33, so that 67 comes in through it.
        AddCode(script, kKzAfterPrevious, 1000, kDoor123, 1);
        AddCode(script, kKzAfterPrevious, 0, kShow67);
        if (KzCombatant* r67 = Resident(k67)) {
            script->AddWalkToEntryFacing(kKzAfterPrevious, 1000, r67, 33, 0);
        }
        AddCode(script, kKzAfterPrevious, 500, kDoor123, 0);
        script->AddSay(kKzAfterPrevious, 1000, tree370, 2, 8, 10, nullptr);
        if (hero != nullptr) {
            script->AddAnimate(kKzAfterPrevious, 500, hero, 22, 1);
        }
        script->AddNoticeMessage(kKzAfterPrevious, 5000, 43, 0, -1);
    } else {
        if (hero != nullptr) {
            script->AddAnimate(kKzFromStart, 500, hero, 22, 1);
        }
        script->AddNoticeMessage(kKzFromStart, 4000, 10, 0, -1);
    }
    script->AddUnblockInput(kKzAfterPrevious, 250, 1);
    script->Start();
}

int32_t KzStage370Room::TableEventFilter(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage370Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    if (room->state.mode == kHanging) {
        return room->HangingEvent(type, event);
    }
    // The table has two stages told apart by tableMoved. While it is 0 the query returns 1 and the
    // plain act below opens the talk; once it is 1 the query itself sends the hero up. A fight
    // stops both at the query.
    if (type == kQueryAct) {
        if (room->AnyResidentFighting()) {
            room->Say(room->tree375, 29, 8, 9);
            return 0;
        }
        if (room->state.mode == kOnTable) {
            room->LeaveTable();
            return 0;
        }
        if (room->state.tableMoved == 0) {
            return 1;
        }
        room->ClimbOntoTable();
        return 0;
    }
    if (type == kKzEventAct) {
        if (room->state.tableMoved == 1) {
            return 1;
        }
        if (KzScript* script = room->NewScript(1, false)) {
            script->AddConversation(kKzFromStart, 0, room->tree375, 9, 4, 0, TalkHook(OnTableTalk), 1);
            script->Start();
        }
        return 0;
    }
    if (type == kKzEventLook) {
        room->Say(room->tree375, 9, 1, 0);
        return 0;
    }
    return 1;
}

void KzStage370Room::ClimbOntoTable() {
    if (hero == nullptr) {
        return;
    }
    // The mode changes before the climb is played, so events that arrive on the way are already
    // judged as on the table. The key hook is what lets a movement key bring him down again.
    state.mode = kOnTable;
    hero->keyboardHook = HouseKeyHook;
    if (KzScript* script = NewScript(15, true)) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 45, 0);
        script->AddFaceHeading(kKzAfterPrevious, 50, hero, 0.0);
        script->AddAnimate(kKzAfterPrevious, 100, hero, 80, 1);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 80, 5);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
}

int32_t KzStage370Room::OnTableTalk(KzConversationHookArgs* record, int32_t kind) {
    KzStage370Room* room = Current();
    if (room == nullptr || record == nullptr || kind != kKzTalkChosen || record->verb != 4) {
        return 1;
    }
    const int32_t option = record->condition;
    // Option 16 counts only while the table has not been moved, option 20 at this point in either
    // case. Other choices return 1 and change nothing.
    if ((option != 16 || room->state.tableMoved != 0) && option != 20) {
        return 1;
    }
    if (room->AnyResidentFighting()) {
        room->Say(room->tree375, 29, 8, 9);
        return 0;
    }
    KzHero* hero = room->hero;
    // For option 20 nothing is left to do once the item is gone and the table moved. With the item
    // gone but the table still in place, he climbs up, speaks a line and comes down.
    if (hero == nullptr || (option == 20 && room->state.itemTaken == 1 && room->state.tableMoved == 1)) {
        return 1;
    }
    KzScript* script = room->NewScript(15, true);
    if (script == nullptr) {
        return 1;
    }
    // This is the state before the script runs. The whole script is built on it, since itemTaken
    // changes only later, when kItemGone is reached.
    const bool itemThere = room->state.itemTaken == 0;
    script->AddBlockInput(kKzFromStart, 0);
    if (itemThere) {
        script->AddPreloadSound(kKzAfterPrevious, 0, kTableSound);
    }
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 44, 0);
    script->AddFaceHeading(kKzAfterPrevious, 50, hero, 0.0);
    if (option == 16) {
        script->AddAnimate(kKzAfterPrevious, 100, hero, 28, -1);
        // The first push knocks the item down and leaves the table where it was. Only a push with
        // itemTaken at 1 sets tableMoved and sends the table to entry point 34 along with the
        // hero. So with the item still there, option 16 must be chosen twice.
        if (itemThere) {
            room->AddCode(script, kKzWithPrevious, 0, kItemFalls);
            script->AddAnimate(kKzAfterPrevious, 250, hero, 28, 1);
        } else {
            room->state.tableMoved = 1;
            if (KzNpc* table = room->table) {
                script->AddWalkToEntryPositionFacing(kKzWithPrevious, 0, table, 34);
            }
            script->AddAnimate(kKzAfterPrevious, 0, hero, 28, 1);
        }
        script->AddAnimate(kKzAfterPrevious, 500, hero, 0, -1);
    } else if (itemThere) {
        script->AddAnimate(kKzAfterPrevious, 0, hero, 80, 1);
        room->AddCode(script, kKzWithPrevious, 500, kItemFalls);
        script->AddAnimate(kKzAfterPrevious, 750, hero, 80, 4);
        script->AddAnimate(kKzAfterPrevious, 500, hero, 0, -1);
    } else {
        script->AddAnimate(kKzAfterPrevious, 100, hero, 80, 1);
        script->AddSay(kKzAfterPrevious, 0, room->tree375, 29, 8, 21, nullptr);
        script->AddAnimate(kKzAfterPrevious, 100, hero, 80, 4);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    // The item falling from the table wakes resident 66.
    KzCombatant* r66 = room->Out(k66) ? nullptr : room->Resident(k66);
    if (itemThere && r66 != nullptr) {
        // These entries come after the unblock, so the player has control again when the resident
        // turns on the hero. The attack value, unlike the rest, is set at once and not by the
        // script.
        script->AddSay(kKzAfterPrevious, 500, room->tree370, 1, 8, 11, nullptr);
        script->AddSetTarget(kKzAfterPrevious, 0, r66, hero);
        r66->SetAttackValue(44);
    }
    script->Start();
    return 1;
}

// Residents 65, 67 and 68 answer like the window while the hero hangs in
// it, and leave every other event to the engine.
int32_t KzStage370Room::ResidentEventFilter(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage370Room* room = Current();
    if (room == nullptr || event == nullptr || room->state.mode != kHanging) {
        return 1;
    }
    return room->HangingEvent(type, event);
}

int32_t KzStage370Room::Resident66EventFilter(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage370Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    if (room->state.mode == kHanging) {
        return room->HangingEvent(type, event);
    }
    KzCombatant* r66 = room->Resident(k66);
    switch (type) {
    case kQueryLook:
        // As with other things seen from the table top, a look needs no approach. The acts below
        // bring the hero down first and are used up by that, so the player has to repeat them from
        // the floor.
        if (room->state.mode == kOnTable) {
            event->approach = 0;
        }
        return 1;
    case 4:
    case kQueryAct:
    case kQueryUse:
        if (room->state.mode == kOnTable) {
            room->LeaveTable();
            return 0;
        }
        return 1;
    case kKzEventLook:
        if (room->Out(k66)) {
            return 1;
        }
        room->Say(room->tree370, 1, 1, room->Fighting(k66) ? 0 : 17);
        return 0;
    case kKzEventAttack:
        // The blow makes him hostile and still returns 1, so the engine carries out the attack
        // itself.
        if (r66 != nullptr) {
            r66->SendProperty17(kHostile);
        }
        return 1;
    case kKzEventUseItem:
        if (event->verb != kCosh) {
            return 1;
        }
        // The cosh is no use in a fight and gets a reply instead; on a resident who is already out
        // it does nothing. Only then is the blow tried.
        if (room->Fighting(k66)) {
            room->Say(room->tree375, 29, 8, 23);
            return 0;
        }
        if (room->Out(k66)) {
            return 0;
        }
        room->KnockOut();
        return 0;
    default:
        return 1;
    }
}

// A blow from behind with the cosh: both skills must serve, or he turns.
void KzStage370Room::KnockOut() {
    KzHeroStats* stats = services->heroStats;
    // The tests run left to right and stop at the first failure: without stats no skill is used,
    // and skill 6 is not tried when 12 has failed.
    const bool passed =
        stats != nullptr && stats->UseSkill(12, 480, 0) != 0 && stats->UseSkill(6, 480, 0) != 0;
    if (!passed || hero == nullptr) {
        Resident66Speech(8, 8, 35);
        return;
    }
    if (KzScript* script = NewScript(10, true)) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddAnimate(kKzAfterPrevious, 100, hero, 15, -1);
        // The resident goes down through a script code, not here, so that he falls after the
        // hero's swing has played.
        AddCode(script, kKzAfterPrevious, 0, kKnockOut);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
}

int32_t KzStage370Room::HouseKeyHook(const char keys[23]) {
    KzStage370Room* room = Current();
    if (room == nullptr || keys == nullptr) {
        return 1;
    }
    // A held key stays set frame after frame: a key counts as it goes down.
    const bool down0 = keys[0] != 0 && room->keysHeld[0] == 0;
    // The old state must be read before the loop below overwrites it. With key 3 held for three
    // frames, down3 is true in the first and false in the next two. anyMove looks at the present
    // state alone, and key 2 is stored but is no movement.
    const bool down3 = keys[3] != 0 && room->keysHeld[3] == 0;
    const bool anyMove = (keys[0] | keys[1] | keys[3] | keys[4]) != 0;
    for (int32_t k = 0; k < 5; ++k) {
        room->keysHeld[k] = keys[k];
    }
    if (room->state.mode == kHanging) {
        if (down0) {
            room->Fall();
        } else if (down3) {
            room->ClimbIn();
        }
    } else if (room->state.mode == kOnTable && anyMove) {
        room->LeaveTable();
    }
    return 1;
}

// The room's script codes.

uint32_t KzStage370Room::OnHouseAtom(KzScriptAtom* atom) {
    KzStage370Room* room = Current();
    // The room's codes must lie without a gap of foreign ones between kDoor121 and
    // kUntilHeroPasses; a new one outside that range would go to the engine's Execute. One inside
    // it but without a case in RunAction simply finishes.
    if (room == nullptr || atom->code < kDoor121 || atom->code > kUntilHeroPasses) {
        return atom->Execute();
    }
    return room->RunAction(atom);
}

// Codes that run a script of their own finish once it has: the atom asks
// again every step while the wait word says it runs.
uint32_t KzStage370Room::WaitFor(KzScript* sub) {
    // One word serves all waiting codes, so only one may wait at a time. It goes from 0 to
    // kWaitRunning as the sub-script starts; the sub-script must set kWaitFinished near its end,
    // or the atom never finishes. The next call puts it back to 0. A sub-script passed while the
    // word is not 0 would not be started, so callers build one only at 0.
    if (waitWord == kWaitFinished) {
        waitWord = 0;
        return kKzAtomDone;
    }
    if (waitWord == 0) {
        if (sub == nullptr) {
            return kKzAtomDone;
        }
        waitWord = kWaitRunning;
        sub->Start();
    }
    return kKzAtomRunning;
}

uint32_t KzStage370Room::RunAction(KzScriptAtom* atom) {
    const int32_t a = atom->value[0].i;
    switch (atom->code) {
    case kDoor121:
    case kDoor122:
    case kDoor123:
        Door(atom->code, a);
        break;
    case kItemFalls:
        ItemFalls();
        break;
    case kItemGone:
        // The item is lost, so nothing goes into the inventory. ItemFalls puts this code after the
        // movement, because that writes into the item's own position until it ends.
        state.itemTaken = 1;
        delete item;
        item = nullptr;
        break;
    case kShow65:
    case kShow67:
    case kShow68: {
        const int32_t r = atom->code == kShow65 ? k65 : atom->code == kShow67 ? k67 : k68;
        if (KzCombatant* resident = Resident(r)) {
            if (KzSceneModel* model = resident->SceneModel()) {
                model->Show();
            }
        }
        break;
    }
    case kSpeech66:
        return Speech66Step(atom);
    case kTakeBird:
        // The sub-script is built on the first call alone; later calls pass null and merely ask.
        // Its last entry sets birdTaken, by which scene 4 knows that the stand is free.
        if (waitWord == 0) {
            KzScript* sub = NewScript(5, true);
            if (sub != nullptr) {
                sub->AddNoOp(kKzFromStart, 0);
                AddCode(sub, kKzAfterPrevious, 0, kBirdTaken);
                if (hero != nullptr) {
                    sub->AddAnimate(kKzAfterPrevious, 100, hero, 80, 3);
                }
                sub->AddSetInt(kKzAfterPrevious, 0, reinterpret_cast<int32_t*>(&waitWord),
                               static_cast<int32_t>(kWaitFinished));
                sub->AddSetInt(kKzAfterPrevious, 0, &birdTaken, 1);
            }
            return WaitFor(sub);
        }
        return WaitFor(nullptr);
    case kBirdTaken:
    case kBirdSwapped:
        delete bird;
        bird = nullptr;
        if (services->inventory != nullptr) {
            services->inventory->Add(kBird, 1, 0);
        }
        Say(tree375, 30, atom->code == kBirdTaken ? 4 : kCopyVerb, 0);
        // A plain taking ends here and its caller brings the hero back. An exchange has more to
        // show, so it starts a script of its own and the atom finishes without waiting for it.
        if (atom->code == kBirdSwapped) {
            birdTaken = 1;
            if (KzScript* script = NewScript(15, true)) {
                script->AddNoOp(kKzFromStart, 0);
                if (hero != nullptr) {
                    script->AddAnimate(kKzAfterPrevious, 100, hero, 80, 3);
                    script->AddAnimate(kKzAfterPrevious, 200, hero, 80, 2);
                }
                AddCode(script, kKzAfterPrevious, 0, kCopyOnStand);
                script->Start();
            }
        }
        break;
    case kCopyOnStand:
        CopyOnStand();
        break;
    case kKnockOut:
        if (KzCombatant* r66 = Resident(k66)) {
            r66->ExecuteCommand(KzCommand{18, 0}, 0);
        }
        if (services->heroStats != nullptr) {
            services->heroStats->AwardFlag(kKnockOutFlag);
        }
        resident66Stunned = 1;
        break;
    case kRaiseHero:
    case kLowerHero:
        RaiseOrLower(atom->code == kRaiseHero);
        break;
    case kOntoTableTop:
    case kBackDown:
        return TableTopStep(atom->code);
    case kUntilHeroPasses:
        return UntilHeroPasses(atom);
    default:
        break;
    }
    return kKzAtomDone;
}

// Resident 66 speaks and the atom waits for the end of his line; when he
// is out there is no line, and the script goes on at once.
uint32_t KzStage370Room::Speech66Step(KzScriptAtom* atom) {
    // This shares the wait word with WaitFor, and so cannot overlap with a code waiting there. The
    // line counts as over when speechDone is set, or when he is knocked out in the middle of it,
    // which keeps the script from hanging.
    if (waitWord == 0) {
        if (Out(k66)) {
            return kKzAtomDone;
        }
        Resident66Speech(atom->value[0].i, atom->value[1].i, atom->value[2].i);
        waitWord = kWaitRunning;
        return kKzAtomRunning;
    }
    if (waitWord == kWaitRunning && speechDone == 0 && !Out(k66)) {
        return kKzAtomRunning;
    }
    waitWord = 0;
    return kKzAtomDone;
}

void KzStage370Room::CopyOnStand() {
    if (services->inventory != nullptr) {
        services->inventory->Add(kCopy, -1, 0);
    }
    if (services->heroStats != nullptr) {
        services->heroStats->AwardFlag(kChangedBirdFlag);
    }
    // A copy that already stands there is kept, so no second object is made over the first.
    if (copy == nullptr) {
        copy = services->CreateType4ObjectAt(kBirdModel, kStandEntry, 1, 12);
    }
    // The hero is still lowered at the stand. He is raised first, then walks back, and the last
    // entry returns the input that TableScript blocked.
    if (KzScript* script = NewScript(15, true)) {
        script->AddNoOp(kKzFromStart, 0);
        if (hero != nullptr) {
            script->AddAnimate(kKzFromStart, 100, hero, 80, 3);
        }
        AddCode(script, kKzAfterPrevious, 0, kRaiseHero);
        AddCode(script, kKzAfterPrevious, 0, kBackDown);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
}

// Up onto the table top (z below 2.0) or down from it (above 2.0).
void KzStage370Room::RaiseOrLower(bool raise) {
    // The height tells whether the move has already been made, so a repeated code does nothing.
    // From x 10.0 and z 0.0 a raise leads to 11.95 and 3.15; a second one is ignored, and lowering
    // restores the first values.
    if (hero == nullptr || (raise ? hero->position.z >= 2.0 : hero->position.z <= 2.0)) {
        return;
    }
    hero->SendProperty0(raise ? 0 : 1);
    const double sign = raise ? 1.0 : -1.0;
    hero->position.z += sign * 3.15;
    hero->position.x += sign * 1.95;
    if (KzScript* script = NewScript(2, false)) {
        script->AddNoOp(kKzFromStart, 0);
        script->AddStopAction(kKzAfterPrevious, 0, hero);
        script->Start();
    }
}

// The steps along the table top toward the stand and back: the hero walks
// (low command 1 up, 2 back) until his x passes a mark measured from the
// table top's entry point, and the atom waits for it.
uint32_t KzStage370Room::TableTopStep(int32_t code) {
    // While a sub-script runs, the repeated calls must not build another one; they only ask
    // WaitFor. Without a hero and with nothing running, the atom finishes at once.
    if (waitWord != 0 || hero == nullptr) {
        return WaitFor(nullptr);
    }
    KzVector top;
    KzEntryPosition(services, kTableTopEntry, top);
    KzScript* sub = NewScript(10, true);
    if (sub != nullptr) {
        if (code == kOntoTableTop) {
            AddCode(sub, kKzFromStart, 0, kRaiseHero);
            sub->AddClearRegion(kKzFromStart, 0, hero);
            sub->AddCommand(kKzFromStart, 0, hero, 1, nullptr);
            // Script values are whole numbers, so the mark travels in tenths. The 1.95 is the
            // shift that RaiseOrLower adds to x. With the entry point at x 10.0, the sum 13.75
            // becomes 137, a mark of 13.7; the way back uses 11.95, which becomes 119 and 11.9.
            AddCode(sub, kKzFromStart, 0, kUntilHeroPasses,
                    static_cast<int32_t>((top.x + 1.95 + 1.8) * 10.0));
            sub->AddStopAction(kKzAfterPrevious, 0, hero);
        } else {
            sub->AddCommand(kKzFromStart, 0, hero, 2, nullptr);
            AddCode(sub, kKzFromStart, 0, kUntilHeroPasses, static_cast<int32_t>((top.x + 1.95) * 10.0));
            sub->AddStopAction(kKzAfterPrevious, 0, hero);
            // Once stopped, he is put exactly on the entry point, which removes whatever he
            // overshot the mark by. If that already leaves him at z 2.0 or lower, the lowering
            // after it does nothing.
            sub->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, kTableTopEntry, 0);
            AddCode(sub, kKzWithPrevious, 0, kLowerHero);
            sub->AddAnimate(kKzWithPrevious, 0, hero, 80, 5);
            sub->AddUpdateRegion(kKzAfterPrevious, 0, hero);
            sub->AddUnblockInput(kKzAfterPrevious, 0, 1);
        }
        sub->AddSetInt(kKzAfterPrevious, 0, reinterpret_cast<int32_t*>(&waitWord),
                       static_cast<int32_t>(kWaitFinished));
    }
    return WaitFor(sub);
}

// The hero's x is compared with the mark on every step; a crossing in
// either direction between two steps finishes the atom. A walk that leads
// away from the mark ends at once, and one held up ends after the time
// bound, so that neither blocks the house.
uint32_t KzStage370Room::UntilHeroPasses(KzScriptAtom* atom) const {
    if (hero == nullptr || atom->t >= kMostTableWalkMs) {
        return kKzAtomDone;
    }
    const double mark = atom->value[0].i / 10.0;
    const double x = hero->position.x;
    // work[0] keeps x from the step before and work[1] tells whether there is one, so the first
    // step only stores. With the mark at 13.7, going from 13.6 to 13.9 is a crossing. Going from
    // 12.5 to 12.0 widens the distance from 1.2 to 1.7 and ends the walk as well. The 1e-9 keeps
    // rounding in a standing hero from counting as moving away.
    const double last = atom->work[0];
    const bool known = atom->work[1] != 0.0;
    const bool crossed = known && (last < mark) != (x < mark);
    const bool away = known && std::abs(x - mark) > std::abs(last - mark) + 1e-9;
    atom->work[0] = x;
    atom->work[1] = 1.0;
    return crossed || away ? kKzAtomDone : kKzAtomRunning;
}

// The item knocked off the table falls to the floor and is lost: a model
// script of its own carries it down to entry point 36.
void KzStage370Room::ItemFalls() {
    KzVector floor;
    KzEntryPosition(services, 36, floor);
    // The particles get an address and are played later, so the point has to outlive this method.
    fallPoint = floor;
    KzScript* script = nullptr;
    KzSceneModelObject* fall = item != nullptr ? services->CreateModelObject(10, item) : nullptr;
    if (fall != nullptr) {
        // The model script needs the room's callback for kItemGone to reach RunAction. Without a
        // model object an ordinary script takes over: the item does not travel, but the sound, the
        // particles and the removal still happen.
        fall->SetCallback(OnHouseAtom);
        fall->AddNoOp(kKzFromStart, 0);
        fall->AddInterpolateDouble(kKzAfterPrevious, 0, 0, 0, &item->position.x, floor.x, 1, 50);
        fall->AddInterpolateDouble(kKzWithPrevious, 0, 0, 0, &item->position.y, floor.y, 1, 75);
        fall->AddInterpolateDouble(kKzWithPrevious, 0, 0, 0, &item->position.z, floor.z, 1, 250);
        script = fall;
    } else if ((script = NewScript(10, true)) == nullptr) {
        return;
    }
    script->AddPlaySample(kKzAfterPrevious, 0, kTableSound, 1.0, 0);
    // The colour holds 100 in each of three bytes, which makes 6579300, an even grey.
    script->AddParticles(kKzWithPrevious, 0, &fallPoint, 100 | 100 << 8 | 100 << 16, 20, 0, 200);
    AddCode(script, kKzAfterPrevious, 0, kItemGone);
    // script and fall point to the same object here; the model script is started by its own
    // method, and just one of the two starts may run.
    if (fall != nullptr) {
        fall->StartWith(nullptr);
    } else {
        script->Start();
    }
}
