/*
 * Runs a cave room with a trapped chest, coins to pick up and Ilvane, who greets the hero and
 * talks. Init fetches the hero, message trees and room objects that the handlers rely on;
 * HandleEvent then turns acts, items and spells into scripts, a conversation or the trap game.
 * Those report back through static functions, which find the room with Current(). The chest flag
 * frm540chest decides whether the chest is still trapped or simply opens, and two more flags carry
 * Ilvane's greeting across visits. Shutdown detaches the room's callbacks before it frees what
 * they use.
 */
#include "scenes/underworld/stage540/KzStage540Room.h"

#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/ui/KzInventoryPage.h"
#include "game/world/KzAttack.h"
#include "scenes/framework/KzHeldSound.h"
#include "scenes/framework/KzIlvaneGifts.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomObjects.h"

#include <cmath>

namespace {

constexpr int32_t kTextOnly = -1;
constexpr int32_t kChestId = 203;
constexpr int32_t kLightId = 204;
constexpr int32_t kIlvaneKind = 20;
constexpr int32_t kChestOwner = 2;
constexpr int32_t kAmbientLoop = 60493;

constexpr int32_t fIlvaneInStage540 = 134;
constexpr int32_t fIlvaneTrigger540 = 159;
constexpr int32_t frm540chest = 425;
// These two are the page's own flags under local names, so OnTrapGameClosed reads the outcome
// exactly where the page keeps it.
constexpr int32_t fTrapExplodes = KzStagedGamePage::kLostFlag;
constexpr int32_t fTrapQuit = KzStagedGamePage::kLeftFlag;
constexpr int32_t pfShrink = 700;

constexpr int32_t kCoins = 101191;
constexpr int32_t kFloorItem = 101109;
constexpr int32_t kShrinkItem = 101225;
constexpr int32_t kOpenSpell = 101500;
constexpr int32_t kTrapSpell = 101502;
constexpr int16_t kChestNoun = 5;

// OnScriptStep takes every code from the first to the last of these as the room's own. A code
// added outside 110 to 117 needs that range test widened, and an unused one inside it, such as
// 112, ends at once without doing anything.
enum Code : int32_t {
    kCodeGreetingOver = 110,
    kCodeOpenChest = 114,
    kCodeExplosion = 115,
    kCodeDeathMusic = 116,
    kCodeTakeCoins = 117,
};

// The room's messages of tree 545: {entry point, noun}.
constexpr KzRoomTableEntry kMessages[] = {{2, 5}, {12, 6}, {13, 13}, {14, 11}, {15, 26}, {15, 14}, {16, 3}};

// An item that is not in the room gives a null object and matches nothing. The event itself must
// not be null; HandleEvent tests it beforehand.
bool IsObject(const KzRoomEvent* event, const KzWorldObject* object) {
    return object != nullptr && event->itemObjectId == object->id;
}

} // namespace

// Publishes the room for the static callbacks, which have no other way to it.
KzStage540Room::KzStage540Room(KzRoomServices* s) : KzRoom(s) {
    gKzRoom = this;
}

KzStage540Room::~KzStage540Room() {
    // Another room may have taken the pointer by now. Clearing it without this test would cut that
    // room off from its callbacks.
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

KzStage540Room* KzStage540Room::Current() {
    // The cast is unchecked, so it holds only while the current room is of this class. With no
    // current room it yields null, and the callbacks return early.
    return static_cast<KzStage540Room*>(gKzRoom);
}

// Hands out the address of the live member, not a copy, so the pointer is good only as long as the
// room exists.
void KzStage540Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

int32_t KzStage540Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    return services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// Scripts that contain the room's own codes must be made here, because the callback is what turns
// those codes into actions. The result can be null and callers have to test it.
KzScript* KzStage540Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnScriptStep);
    }
    return script;
}

bool KzStage540Room::Night() const {
    const double t = services->state.timeOfDay;
    // The night runs across the end of the day, hence "or": 20000 and 70000 are night, 40000 is
    // not. Both limits count as night.
    return t <= 23400.0 || t >= 64800.0;
}

void KzStage540Room::LightAtNight() {
    // Only ever switches to frame 1. Nothing here puts the light out again once day comes.
    if (light.Get() != nullptr && Night()) {
        light->SetFrame(1);
    }
}

void KzStage540Room::Init(int32_t restored) {
    hero = services->game->hero;
    // OnTrapGameClosed takes a game with neither flag set as won, so a flag left over from earlier
    // would hide a success.
    services->state.SetFlag(fTrapExplodes, false);
    services->state.SetFlag(fTrapQuit, false);
    // A saved word other than 1 offers nothing, as 0 does.
    if (restored == 0 || state.followUpReady != 1) {
        // Comes out as 0 in each case that gets here: a new room with the word at 1, or a restored
        // one with 7. A restored 1 skips the block and stays.
        state.followUpReady = restored != 0 && state.followUpReady == 1 ? 1 : 0;
    }
    ilvane = nullptr;
    chest = nullptr;
    light = nullptr;
    coinsTaken = 0;
    introStarted = 0;
    itemAbsentAtOpen = 0;
    tree540 = services->CreateMessageTree(540);
    tree545 = services->CreateMessageTree(545);
    tree199 = services->CreateMessageTree(199);
    tree300 = services->CreateMessageTree(300);
    services->game->Autosave();
    // The 7 must equal the number of entries in kMessages; change both together.
    services->SetRoomMessages(tree545, 7, kMessages, 0);
    const bool network = services->network != nullptr && services->network->IsNetworkGame();
    // She is there only outside network games and until her greeting has been completed once,
    // since kCodeGreetingOver sets this flag. On later visits she is gone.
    if (!network && !services->state.Flag(fIlvaneInStage540)) {
        const char* name = tree199 != nullptr ? tree199->GetText(5, 4, 1, 1) : nullptr;
        KzNpc* her = services->CreateNpc(kIlvaneKind, name != nullptr ? name : "", 8, OnIlvaneEvent);
        if (her != nullptr) {
            ilvane = her;
            if (KzSceneModel* model = her->SceneModel()) {
                const KzVector a = model->ambientFactor.MultiplyComponents(KzVector{0.8, 0.7, 0.9});
                const KzVector d = model->diffuseFactor.MultiplyComponents(KzVector{0.8, 0.7, 0.9});
                model->SetLightColours(a, d, 1);
            }
            her->SetMessageTree(tree540, 1);
        }
    }
    if (hero != nullptr) {
        if (KzSceneModel* model = hero->SceneModel()) {
            const KzVector a = model->ambientFactor.MultiplyComponents(KzVector{0.75, 0.65, 0.9});
            const KzVector d = model->diffuseFactor.MultiplyComponents(KzVector{0.75, 0.65, 0.9});
            model->SetLightColours(a, d, 1);
        }
    }
    chest = KzFindRoom2D(services, kChestId);
    light = KzFindRoom2D(services, kLightId);
    if (light.Get() != nullptr && services->state.timeOfDay >= 64800.0) {
        light->SetFrame(1);
    }
    // Her trigger flag still set means that an earlier greeting began but never reached its last
    // step, which would have cleared it. It is played again now, without waiting for the hero to
    // come near.
    if (ilvane.Get() != nullptr && services->state.Flag(fIlvaneTrigger540) && introStarted == 0) {
        introStarted = 1;
        StartGreeting(true);
    }
    services->StopAmbience(1000);
    ambientLoop = services->CreateSound(kAmbientLoop, 1);
    if (ambientLoop != nullptr) {
        ambientLoop->Channel().keep = 1;
        ambientLoop->SetLoops(-1);
        ambientLoop->Play();
    }
}

// Ilvane's greeting; an interrupted one is replayed from her walk.
void KzStage540Room::StartGreeting(bool fromWalk) {
    KzNpc* her = ilvane.Get();
    KzScript* script = her != nullptr ? NewScript(fromWalk ? 20 : 100) : nullptr;
    if (script == nullptr) {
        return;
    }
    if (!fromWalk) {
        // Set as the first step and cleared by the last, so a greeting broken off in between
        // leaves the mark that Init looks for. A replay finds it already set.
        script->AddSetFlag(kKzFromStart, 0, fIlvaneTrigger540);
    }
    // In a replay the walk is the first atom and has no predecessor to wait for, so it must run
    // from the start. Otherwise it follows the flag.
    script->AddWalkToEntryPosition(fromWalk ? kKzFromStart : kKzAfterPrevious, 0, her, 9);
    script->AddAnimate(kKzAfterPrevious, 100, her, 29, -1);
    script->AddSay(kKzAfterPrevious, 1000, tree540, 1, 8, 6, nullptr);
    script->AddSay(kKzAfterPrevious, 100, tree540, 1, 8, 7, nullptr);
    script->AddCommand(kKzAfterPrevious, 1000, her, 25, nullptr);
    script->AddAtom(kKzAfterPrevious, 0, kCodeGreetingOver, {}, {}, {}, {}, {});
    script->Start();
}

void KzStage540Room::OnViewChanged(int32_t) {
    LightAtNight();
}

void KzStage540Room::OnObjectEvent(KzWorldObject*, int32_t code) {
    if (code == 530) {
        const KzRoomTarget back{530, 1, 10};
        services->RequestRoomChange(&back, 0);
    } else if (code == 2 && ilvane.Get() != nullptr && !services->state.Flag(fIlvaneTrigger540) &&
               introStarted == 0) {
        introStarted = 1;
        StartGreeting(false);
    }
}

int32_t KzStage540Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    // Looked up anew for each event and not kept, because taking the coins deletes the piles and a
    // stored pointer would dangle.
    KzItemObject* coins = services->FindItemObject(kCoins);
    KzItemObject* floorItem = services->FindItemObject(kFloorItem);
    if (event == nullptr) {
        return 1;
    }
    int32_t result = 1;
    const bool disarmed = services->state.Flag(frm540chest);
    const bool onChest = event->noun == kChestNoun;
    if (type == kKzEventAct && onChest && disarmed) {
        OpenChest();
    } else if (type == kKzEventAct && onChest) {
        // A trapped chest opens a conversation instead; OnChestConverse then acts on the choice
        // made there.
        StartTalk(tree545, 5, 4, 1, OnChestConverse);
        result = 0;
    }
    if (type == kKzEventUseItem && onChest && event->verb == 49) {
        if (!disarmed) {
            StartTrapGame();
            result = 0;
        } else {
            Say(tree545, 5, 49, 9);
        }
    }
    if (type == kKzEventCastSpell && onChest && hero != nullptr) {
        KzInventoryItem* held =
            services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
        // A selected inventory item takes precedence over the event's verb, which counts only when
        // nothing is selected or there is no interface manager.
        const int32_t spell = held != nullptr ? held->item : event->verb;
        if (spell == kTrapSpell && !disarmed) {
            if (KzScript* script = NewScript(10)) {
                script->AddBlockInput(kKzFromStart, 10);
                script->AddStopAction(kKzAfterPrevious, 0, hero);
                script->AddAnimate(kKzAfterPrevious, 0, hero, 55, 0);
                // The explosion alone is shown: TrapHitsHero is not called on this path, so the
                // trap costs the hero no health. The chest counts as trapped until the flag step
                // further on, and input stays blocked until after that.
                script->AddAtom(kKzAfterPrevious, 0, kCodeExplosion, {}, {}, {}, {}, {});
                script->AddSay(kKzAfterPrevious, 0, tree545, 5, 145, 0, nullptr);
                script->AddSetFlag(kKzAfterPrevious, 0, frm540chest);
                script->AddAnimate(kKzAfterPrevious, 0, hero, 0, -1);
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                script->Start();
            }
        } else if (spell == kOpenSpell && disarmed) {
            if (KzScript* script = NewScript(10)) {
                script->AddBlockInput(kKzFromStart, 10);
                script->AddStopAction(kKzAfterPrevious, 0, hero);
                script->AddAnimate(kKzAfterPrevious, 0, hero, 55, 3);
                // OpenChest builds and starts a script of its own, while this one goes on to end
                // the casting pose and unblock input.
                script->AddAtom(kKzAfterPrevious, 0, kCodeOpenChest, {}, {}, {}, {}, {});
                script->AddAnimate(kKzAfterPrevious, 0, hero, 0, -1);
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                script->Start();
            }
        } else if (spell == kOpenSpell) {
            Say(tree545, 5, 143, 11);
            result = 0;
        }
    }
    // Only the entry point is chosen here; nothing is taken. The coins get point 10 while Ilvane
    // is present and her greeting is not complete.
    if (type == KzQueryOf(kKzEventAct) || type == KzQueryOf(kKzEventLook) || type == kKzEventWalk) {
        if (IsObject(event, floorItem)) {
            event->entryPoint = 11;
        }
        if (IsObject(event, coins) && !services->state.Flag(fIlvaneInStage540) && ilvane.Get() != nullptr) {
            event->entryPoint = 10;
            return result;
        }
    }
    if (type == kKzEventAct && IsObject(event, coins)) {
        // The flag decides, not her presence: once the greeting is over the coins can be taken
        // even though she still stands in the room.
        if (services->state.Flag(fIlvaneInStage540) && coinsTaken == 0 && hero != nullptr) {
            // Set before the script starts, because the coins are added only at its last step. A
            // second click during the animation would otherwise pay out twice.
            coinsTaken = 1;
            if (KzScript* script = NewScript(10)) {
                script->AddAnimate(kKzFromStart, 10, hero, 56, 0);
                script->AddAnimate(kKzAfterPrevious, 10, hero, 56, 2);
                script->AddAtom(kKzAfterPrevious, 0, kCodeTakeCoins, {}, {}, {}, {}, {});
                script->Start();
            }
        }
        result = 0;
    }
    return result;
}

// The conversation pages of the room: one at a time.
void KzStage540Room::StartTalk(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                               int32_t (*hook)(KzConversationHookArgs*, int32_t)) {
    EndTalk();
    talk = services->CreateConversationPage(tree, 1, 120042, 120045);
    if (talk != nullptr) {
        // Attached before the conversation starts, so that the hook also gets the calls made while
        // the first topics are being offered.
        talk->hook = hook;
        services->StartConversation(talk, noun, verb, condition);
    }
}

void KzStage540Room::EndTalk() {
    // The page may have closed by itself, so it is touched only if still open. Its hook is removed
    // first, which keeps the closing from calling back into the room.
    if (KzPageIsOpen(services, talk)) {
        talk->hook = nullptr;
        services->EndConversation(talk);
    }
    talk = nullptr;
}

int32_t KzStage540Room::OnChestConverse(KzConversationHookArgs* args, int32_t reason) {
    KzStage540Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    KzRoomServices* s = room->services;
    if (reason == kKzTalkEnds) {
        room->talk = nullptr;
        return 1;
    }
    // Once the chest is disarmed the hook lets everything pass, so a topic picked later in the
    // same talk cannot set the trap off again.
    if (s->state.Flag(frm540chest)) {
        return 1;
    }
    const bool skilled = s->heroStats != nullptr && s->heroStats->HasSkills12And13();
    if (reason == kKzTalkOffer) {
        // The topic with condition 5, trying to disarm the trap, is offered only to a hero with
        // both skills. Missing stats count as unskilled.
        if (args->noun == 5 && args->verb == 4 && args->condition == 5) {
            return skilled ? 1 : 0;
        }
        return 1;
    }
    if (reason != kKzTalkChosen || args->noun != 5 || args->verb != 4) {
        return 1;
    }
    if (args->condition == 5) {
        // The talk page is closed first, so the trap game does not open on top of it. The pointer
        // is dropped as well, leaving EndTalk nothing to close.
        s->CloseTopPage();
        room->talk = nullptr;
        room->StartTrapGame();
        return 0;
    }
    if (args->condition != 4 || room->hero == nullptr) {
        return 1;
    }
    // Condition 4 sets the trap off. The blow is dealt before the script is built, because the
    // health left decides between the death scene and the chest coming open.
    room->TrapExplosion();
    const int32_t health = room->TrapHitsHero();
    KzScript* script = room->NewScript(10);
    if (script == nullptr) {
        return 1;
    }
    KzHero* hero = room->hero;
    if (health <= 0) {
        script->AddBlockInput(kKzFromStart, 100);
        script->AddAnimate(kKzWithPrevious, 0, hero, 22, 1);
        script->AddAtom(kKzWithPrevious, 0, kCodeDeathMusic, {}, {}, {}, {}, {});
        script->AddNoticeMessage(kKzWithPrevious, 3000, 18, 0, -1);
        script->AddUnblockInput(kKzAfterPrevious, 250, 1);
    } else {
        script->AddBlockInput(kKzFromStart, 1);
        script->AddAnimate(kKzFromStart, 1, hero, 18, -1);
        script->AddAtom(kKzFromStart, 100, kCodeOpenChest, {}, {}, {}, {}, {});
        script->AddAnimate(kKzFromStart, 1250, hero, 0, -1);
        script->AddUnblockInput(kKzAfterPrevious, 250, 1);
        const int32_t mask = s->heroStats != nullptr ? s->heroStats->GetClassMask() : 0;
        // Only the bit of value 2 in the class mask matters: a mask of 6 gives message 7, a mask
        // of 5 gives 8. Without stats the mask is 0 and the message 8.
        room->Say(room->tree545, 5, 8, (mask & 2) != 0 ? 7 : 8);
        s->state.SetFlag(frm540chest, true);
    }
    script->Start();
    return 1;
}

void KzStage540Room::StartTrapGame() {
    if (trapGame != nullptr) {
        return; // one game at a time
    }
    services->state.stagedGameLevel = 2;
    KzPage* page = services->CreateStagedGamePage();
    if (page == nullptr) {
        return;
    }
    auto* game = static_cast<KzStagedGamePage*>(page);
    game->notifier.function = OnTrapGameClosed;
    game->notifier.argument = 0;
    // Remembered only once a page exists, so a failed creation leaves the way free for another
    // try. OnTrapGameClosed or Shutdown clears it.
    trapGame = page;
    services->ShowPage(page);
}

// The trap game has closed: its outcome is in the two flags.
void KzStage540Room::OnTrapGameClosed(void*, KzCallbackArg) {
    KzStage540Room* room = Current();
    if (room == nullptr) {
        return;
    }
    // Cleared ahead of every return that follows, as a pointer left here would make StartTrapGame
    // refuse all later games.
    room->trapGame = nullptr;
    KzRoomServices* s = room->services;
    KzHero* hero = room->hero;
    // Three outcomes: the explosion flag brings the blow, neither flag means the trap is disarmed,
    // and the quit flag alone changes nothing, so the chest remains trapped.
    if (s->state.Flag(fTrapExplodes)) {
        room->TrapExplosion();
        s->state.SetFlag(fTrapExplodes, false);
        const int32_t health = room->TrapHitsHero();
        KzScript* script =
            hero != nullptr ? (health <= 0 ? s->CreateScript(10) : room->NewScript(10)) : nullptr;
        if (script == nullptr) {
            return;
        }
        script->AddBlockInput(kKzFromStart, 1);
        if (health <= 0) {
            script->AddAnimate(kKzFromStart, 500, hero, 22, 1);
            script->AddNoticeMessage(kKzFromStart, 4000, 18, 0, -1);
        } else {
            script->AddAnimate(kKzFromStart, 1, hero, 18, -1);
            script->AddAnimate(kKzFromStart, 1250, hero, 0, -1);
            script->AddSay(kKzAfterPrevious, 0, room->tree545, 28, 8, 12, nullptr);
        }
        script->AddUnblockInput(kKzAfterPrevious, 250, 1);
        script->Start();
    } else if (!s->state.Flag(fTrapQuit)) {
        room->Say(room->tree545, 28, 8, 10);
        s->state.SetFlag(frm540chest, true);
    }
}

void KzStage540Room::TrapExplosion() {
    // Sound comes before the entry point lookup, so a room without point 1 still gets the bang and
    // loses only the particles and the blast. Damage is left to TrapHitsHero.
    if (Sound* bang = services->CreateSound(60381, 0)) {
        bang->Play();
    }
    KzVector at{};
    if (services->GetEntryPoint(1, &at, nullptr, nullptr) == 0) {
        return;
    }
    const KzVector white{1.0, 1.0, 1.0};
    if (services->particles != nullptr) {
        services->particles->EmitBurst(&at, &white, 1.0, 32);
    }
    if (services->spells != nullptr) {
        services->spells->Explosion(KzVector{at.x, at.y, at.z + 3.0}, KzVector{0.0, 1.0, 1.0});
    }
}

// The trap's blow on the hero: the health left (0: dead).
int32_t KzStage540Room::TrapHitsHero() {
    // With no hero the answer is 1, since 0 or less would send the callers into the death scene.
    if (hero == nullptr) {
        return 1;
    }
    KzAttackRecord hit;
    hit.kind = 4;
    hit.strength = 400;
    hit.third = 10000;
    // The blow points along the hero's own heading, as a vector of length one: heading 0 gives (1,
    // 0).
    hit.direction[0] = std::cos(hero->heading);
    hit.direction[1] = std::sin(hero->heading);
    return hero->TakeHit(hit, 18);
}

void KzStage540Room::OpenChest() {
    KzScript* script = hero != nullptr ? NewScript(100) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (chest.Get() != nullptr) {
        script->AddAnimateToFrame(kKzFromStart, 0, chest.Get(), 1, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 200, 60204, 1.0, 0);
    // The inventory page is shown from a script step, so it appears after the chest has swung open
    // and not at the moment of the click.
    script->AddCallWithValue(kKzAfterPrevious, 100, ShowChestContents, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
    // Records that the item could not be found when the chest was opened. If it can be found on
    // closing, it turned up in between, and OnChestClosed scores it; one that was there beforehand
    // earns nothing.
    if (services->FindItemObject(kShrinkItem) == nullptr) {
        itemAbsentAtOpen = 1;
    }
}

uint32_t KzStage540Room::ShowChestContents(KzScriptAtom*, int32_t) {
    KzStage540Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    KzPage* page = room->services->CreateInventoryPage(kChestOwner, 0);
    if (page != nullptr) {
        // Set before the page is shown, since OnChestClosed is what shuts the chest again and
        // awards the score.
        static_cast<KzInventoryPage*>(page)->SetCompletion(OnChestClosed, 0);
        room->services->ShowPage(page);
    }
    return 1;
}

void KzStage540Room::OnChestClosed(void*, KzCallbackArg) {
    KzStage540Room* room = Current();
    if (room == nullptr) {
        return;
    }
    if (KzScript* script = room->hero != nullptr ? room->NewScript(10) : nullptr) {
        script->AddBlockInput(kKzFromStart, 0);
        if (room->chest.Get() != nullptr) {
            script->AddAnimateToFrame(kKzFromStart, 0, room->chest.Get(), 0, 0, 0);
        }
        script->AddPlaySample(kKzWithPrevious, 200, 60530, 1.0, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
    if (room->services->FindItemObject(kShrinkItem) != nullptr && room->itemAbsentAtOpen == 1) {
        // Reset so that the next closing does not score the same item again. If the item is still
        // not found, the mark stays at 1 for a later closing.
        room->itemAbsentAtOpen = 0;
        if (room->services->heroStats != nullptr) {
            room->services->heroStats->ScoreFlag(pfShrink);
        }
    }
}

// Ilvane.

int32_t KzStage540Room::OnIlvaneEvent(KzCharacter*, int32_t type, KzRoomEvent*) {
    KzStage540Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    KzRoomServices* s = room->services;
    switch (type) {
    case kKzEventAttack:
        s->ShowMessageText(room->tree540, 1, 37, 0, 1);
        return 1;
    case kKzEventAct:
        // While the greeting is under way the flag is set and she cannot be drawn into a talk; its
        // last step clears the flag.
        if (!s->state.Flag(fIlvaneTrigger540)) {
            room->StartTalk(room->tree540, 1, 8, 8, OnIlvaneConverse);
        }
        return 1;
    case kKzEventUseItem:
        return GiveIlvaneItem(room->tree300, room->tree540, 1);
    default:
        return 1;
    }
}

int32_t KzStage540Room::OnIlvaneConverse(KzConversationHookArgs* args, int32_t reason) {
    KzStage540Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    if (reason == kKzTalkEnds) {
        room->talk = nullptr;
        return 1;
    }
    if (reason == kKzTalkChosen && args->noun == 1 && args->verb == 4) {
        return room->OfferFollowUp();
    }
    return 1;
}

int32_t KzStage540Room::OfferFollowUp() {
    // Until the greeting is over the word is 0 and the talk goes on as normal. At 1 a new talk
    // replaces the one now calling: StartTalk unhooks and ends the old page, so its end is not
    // reported, and 0 is returned in place of 1.
    if (state.followUpReady != 1) {
        return 1;
    }
    StartTalk(tree540, 1, 8, 8, OnIlvaneConverse);
    return 0;
}

// Script codes.

uint32_t KzStage540Room::OnScriptStep(KzScriptAtom* atom) {
    KzStage540Room* room = Current();
    // Stock atoms such as walks and speech, and any atom that runs when there is no current room,
    // do their normal work. The room's own codes are handled below and never reach Execute.
    if (room == nullptr || atom->code < kCodeGreetingOver || atom->code > kCodeTakeCoins) {
        return atom->Execute();
    }
    KzRoomServices* s = room->services;
    switch (atom->code) {
    case kCodeGreetingOver:
        // These two change together: the first marks the greeting as done for good, the second
        // ends the state that Init would replay.
        s->state.SetFlag(fIlvaneInStage540, true);
        s->state.SetFlag(fIlvaneTrigger540, false);
        // From now on she offers the follow-up talk.
        room->state.followUpReady = 1;
        break;
    case kCodeOpenChest:
        room->OpenChest();
        break;
    case kCodeExplosion:
        room->TrapExplosion();
        break;
    case kCodeDeathMusic:
        s->StopAmbience(1000);
        room->StopAmbientLoop();
        if (Sound* music = s->CreateSound(70007, 1)) {
            music->SetVolume(1.0);
            music->Play();
        }
        break;
    case kCodeTakeCoins:
        if (Sound* clink = s->CreateSound(60300, 0)) {
            clink->Play();
        }
        if (s->inventory != nullptr) {
            s->inventory->Add(kCoins, 1000, 0);
        }
        // Every pile of coins in the room goes.
        for (int32_t k = 0; k < 64; ++k) {
            // Each pass searches again, relying on the delete to take the pile out of the room.
            // With two piles the third search finds nothing and the loop ends; 64 passes are the
            // upper limit.
            KzItemObject* pile = s->FindItemObject(kCoins);
            if (pile == nullptr) {
                break;
            }
            delete pile;
        }
        break;
    default:
        break;
    }
    return kKzAtomDone;
}

void KzStage540Room::StopAmbientLoop() {
    // Reached from both the death music and Shutdown; the test covers a room whose loop could not
    // be created.
    if (ambientLoop != nullptr) {
        ambientLoop->FadeTo(0.0, 1000, 1);
        KzLetGoOfHeldSound(ambientLoop);
    }
}

void KzStage540Room::Shutdown() {
    // Must come before the trees are deleted, because an open conversation page was made from one
    // of them.
    EndTalk();
    if (trapGame != nullptr && KzPageIsOpen(services, trapGame)) {
        // The page may outlive the room, so it must not report its closing here any more.
        static_cast<KzStagedGamePage*>(trapGame)->notifier.function = nullptr;
    }
    trapGame = nullptr;
    for (KzMessageTree** tree : {&tree545, &tree540, &tree199, &tree300}) {
        delete *tree;
        *tree = nullptr;
    }
    if (KzNpc* her = ilvane.Get()) {
        // Hook and reference go before the object does, so that nothing done during her deletion
        // can reach OnIlvaneEvent or find her through the room.
        her->notifyHook = nullptr;
        ilvane = nullptr;
        delete her;
    }
    StopAmbientLoop();
}

KZ_SCENE_MODULE(KzStage540Room)
