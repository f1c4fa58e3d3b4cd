// The engine interface object: its fields and resets, the lookups, the
// region map, scripts, the room change and fights, sounds, characters and
// items, distances and the game's own operations.
#include "scenes/framework/KzRoomServices.h"

#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzMoviePlayer.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzTimer.h"
#include "game/frame/KzValueAnimator.h"
#include "game/frame/Sound.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSpellMgr.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzElement.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzHero.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzMonster.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzNpc.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "game/world/KzWorldMgr.h"
#include "game/rooms/host/KzRoomCalls.h"

#include "platform/system/PlatSystem.h"

#include <cstring>
#include <string>

// Gives rooms one object through which they reach the engine's managers. The constructor copies
// the global manager pointers, so those managers must exist first, and it lends the game and the
// interface manager addresses of its own fields, which the destructor withdraws. Characters made
// here follow one path: check the world and the current room, build the object, set its hook and
// entry point, then add it to that room. The Send operations pass a request to the world manager
// or the network instead. A missing manager or room commonly shows as 0, null, -1 or a very large
// distance. The global pointer starts null, and the constructor does not set it.
KzRoomServices* gKzRoomServices = nullptr;

namespace {

// Where no table entry or entry point answers a distance.
constexpr double kFarAway = 5280.0;
// A standing character's middle above its position.
constexpr double kRaise = 4.5;
// The item whose being equipped first some rooms ask for.
constexpr int32_t kSpecialItem = 101237;
// What a payment says when the hero is short: (80, 4, 1) of the interface's
// texts; and the coin sound.
constexpr int32_t kShortNoun = 80;
constexpr int32_t kShortVerb = 4;
constexpr int32_t kShortCondition = 1;
constexpr int32_t kCoinSound = 60300;

// The cast gives null both for a null object and for one that is not a model object, so callers
// test the result once and need no separate null check.
const KzModelObject* iModel(const KzWorldObject* object) {
    return dynamic_cast<const KzModelObject*>(object);
}

} // namespace

// Copies each global once. A manager created or replaced later is not picked up by these members,
// so construction has to come after the managers' own.
KzRoomServices::KzRoomServices() : debugText(PlatDebugText) {
    game = gKzGame;
    resources = gKzResourceMgr;
    interfaceMgr = gKzInterfaceMgr;
    inventory = gKzInventoryMgr;
    network = gKzNetMgr;
    fonts = gKzFontMgr;
    sounds = gKzSoundMgr;
    movies = gKzMoviePlayer;
    world = gKzWorldMgr;
    regions = gKzRegionManager;
    combat = gKzCombatMgr;
    particles = gKzParticleSystem;
    spells = gKzSpellMgr;
    if (game != nullptr) {
        // The game receives the addresses of two members, not copies, so this object must stay
        // where it is until the destructor hands back nulls.
        game->AdoptEngineState(&state, &savePermit);
        state.difficulty = game->profile.settings[KzProfile::kDifficulty];
        // Points into the hero that exists at this moment. With no hero yet it stays null, and no
        // other method here refreshes it.
        heroStats = game->hero != nullptr ? &game->hero->stats : nullptr;
    }
    if (interfaceMgr != nullptr) {
        // The player's skip and the game menu's pause reach what is said here.
        interfaceMgr->SetEngineSpeech(KzSpeechSlots{&speechSound, &textScript});
    }
}

KzRoomServices::~KzRoomServices() {
    // The slots are cleared only if the stored pointer still equals the global one; an interface
    // manager that has been replaced or cleared is not touched through the old pointer.
    if (interfaceMgr != nullptr && gKzInterfaceMgr == interfaceMgr) {
        interfaceMgr->SetEngineSpeech(KzSpeechSlots{});
    }
    // Comes after the slots are withdrawn, so the interface manager no longer holds the address of
    // speechSound when the sound is deleted. Deleting null does nothing, so silence needs no test.
    delete speechSound;
    if (game != nullptr) {
        game->AdoptEngineState(nullptr, nullptr);
    }
    delete defaultMessages;
}

// Restores what one room may have changed for itself: saving, the item-use block, the interface's
// scene word and the spell manager's light points. The game state is left alone; ResetGameState
// handles that.
void KzRoomServices::ResetForRoom() {
    savePermit = 1;
    itemUseBlock = nullptr;
    if (interfaceMgr != nullptr) {
        interfaceMgr->sceneWord = 1;
    }
    if (spells != nullptr) {
        // A count of 0 goes with the null array, so no points are passed.
        spells->SetLightPoints(0, nullptr);
    }
}

void KzRoomServices::ResetGameState() {
    // The difficulty is passed through the reset so that it survives: it comes from the profile's
    // setting when there is a game, otherwise from the state's present value, read before Reset
    // runs.
    state.Reset(game != nullptr ? game->profile.settings[KzProfile::kDifficulty] : state.difficulty);
}

void KzRoomServices::Unwired(const char* operation) {
    if (debugText != nullptr) {
        debugText((std::string(operation) + " is not available yet\n").c_str());
    }
}

// Answers -1 when there is no game or no room host. Callers test for a value below 0, so room 0
// counts as a real room.
int32_t KzRoomServices::CurrentRoom() const {
    return game != nullptr && game->roomHost != nullptr ? game->roomHost->room : -1;
}

// Passes the room number on untested; the creating methods rule out -1 before they get here.
void KzRoomServices::AddToRoom(KzWorldObject* object) {
    world->AddObject(CurrentRoom(), object, 0);
}

KzCharacter* KzRoomServices::PlaceCharacter(KzCharacter* character, int32_t entry,
                                            KzCharacter::NotifyHookFn hook) {
    // The hook and the entry point are set before the character joins the room, so the world never
    // receives it half prepared. The same pointer comes back, which lets callers cast it down to
    // the type they built.
    character->notifyHook = hook;
    character->SetEntryPoint(entry);
    AddToRoom(character);
    return character;
}

// 0-1: objects of the world.

KzWorldObject* KzRoomServices::FindObject(int32_t room, int32_t id) {
    return world != nullptr ? world->FindObject(room, id) : nullptr;
}

KzWorldObject* KzRoomServices::FindRoomObject(int32_t id) {
    const int32_t room = CurrentRoom();
    return room >= 0 ? FindObject(room, id) : nullptr;
}

KzGraphic* KzRoomServices::CreateGraphic(int32_t graphic) {
    return new KzGraphic(graphic);
}

// 7-10: the region map.

int32_t KzRoomServices::GetEntryPoint(int32_t entry, KzVector* position, double* heading, int32_t* region) {
    // Rooms ask for what they need: an output left null is not written.
    if (regions == nullptr) {
        // Callers take 0 as success and anything else as failure, so -1 makes a missing region
        // manager look like an unknown entry point. The outputs keep their old values in that
        // case.
        return -1;
    }
    return regions->GetEntryPoint(entry, position, heading, region);
}

namespace {

// Folds two kinds of answer into one integer: the record's address if the region manager returned
// a record, otherwise the index that was asked for. With no record for region 12 the caller gets
// 12 back, so the result is not simply a success flag.
intptr_t iBlocked(KzRegion* record, int32_t index) {
    return record != nullptr ? reinterpret_cast<intptr_t>(record) : index;
}

} // namespace

intptr_t KzRoomServices::SoftBlockRegion(int32_t region) {
    return iBlocked(regions != nullptr ? regions->SoftBlockRegion(region) : nullptr, region);
}

intptr_t KzRoomServices::UnblockRegion(int32_t region) {
    return iBlocked(regions != nullptr ? regions->UnblockRegion(region) : nullptr, region);
}

intptr_t KzRoomServices::BlockRegion(int32_t region) {
    return iBlocked(regions != nullptr ? regions->BlockRegion(region) : nullptr, region);
}

KzScript* KzRoomServices::CreateScript(int32_t capacity) {
    return new KzScript(capacity);
}

// 14-19: the room change and fights.

void KzRoomServices::RequestRoomChange(const KzRoomTarget* target, int32_t arrival) {
    if (game == nullptr || target == nullptr) {
        return;
    }
    // The target is copied, so the caller's record need not outlive the call. Nothing changes room
    // here: the request is only stored, the pending flag is raised last, and a second request made
    // before it is served overwrites the first.
    game->pendingTarget = *target;
    game->arrivalCommand = arrival;
    game->roomChangePending = 1;
}

void KzRoomServices::SetCombatOption(int32_t value) {
    if (combat != nullptr) {
        combat->option[0] = value;
    }
}

int32_t KzRoomServices::AddCombatEvent(KzWorldObject* object, int32_t location, int32_t flag) {
    KzLocation at;
    // The tests run left to right, so the region manager is used only once it is known to exist,
    // and the event is added only when GetLocation has filled in the place.
    if (combat == nullptr || regions == nullptr || !regions->GetLocation(location, at)) {
        return 0;
    }
    combat->AddCombatEvent(object, at, flag);
    return 1;
}

int32_t KzRoomServices::AddCombatEventRecord(const KzCombatEventRecord* record) {
    if (combat == nullptr || record == nullptr) {
        return 0;
    }
    // Builds a fresh event from the record's object, two key values and flag, so the caller's
    // record itself is not handed over. Unlike AddCombatEvent, no location is looked up.
    combat->InsertEvent(KzCombatMgr::Event{record->object, {record->key[0], record->key[1]}, record->flag});
    return 1;
}

void KzRoomServices::Reserved18(int32_t) {}

void KzRoomServices::Reserved19(int32_t) {}

// 45-52: sounds.

Sound* KzRoomServices::CreateSound(int32_t sound, int32_t streamed) {
    return new Sound(sound, streamed);
}

void KzRoomServices::PreloadSounds(const int32_t* ids, int32_t count) {
    if (sounds == nullptr || ids == nullptr) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        // The sample is fetched only for the effect of asking the sound manager for it, and the
        // result is dropped. A count of 0 or less asks for nothing.
        sounds->GetSample(ids[i]);
    }
}

KzSoundSample* KzRoomServices::GetSoundControl(int32_t sound) {
    return sounds != nullptr ? sounds->GetSample(sound) : nullptr;
}

void KzRoomServices::NoOperation() {}

void KzRoomServices::NoOperation111() {
    NoOperation();
}

// 53-67: characters, items and the world manager's senders.

KzNpc* KzRoomServices::CreateNpc(int32_t kind, const char* name, int32_t entry,
                                 KzCharacter::NotifyHookFn hook) {
    if (world == nullptr || CurrentRoom() < 0) {
        return nullptr;
    }
    // The kind names the character's model too, as the rooms' casts give it.
    auto* npc = new KzNpc(-1, kind, name != nullptr ? name : "");
    // Set before PlaceCharacter, so the model number is in place when the character enters the
    // room.
    npc->modelNumber = kind;
    return static_cast<KzNpc*>(PlaceCharacter(npc, entry, hook));
}

KzMonster* KzRoomServices::FindOrCreateMonster(KzMonsterSetup monster) {
    if (world == nullptr || CurrentRoom() < 0) {
        return nullptr;
    }
    // An object with this id may already be in the room. A monster is then reused, and only its
    // hook is replaced: kind, name and entry point from the setup are ignored, so it stays where
    // it is.
    if (KzWorldObject* found = FindRoomObject(monster.id)) {
        auto* known = dynamic_cast<KzMonster*>(found);
        if (known != nullptr) {
            known->notifyHook = monster.hook;
        }
        // Null if the id belongs to something other than a monster. No second object is made under
        // an id already in use.
        return known;
    }
    auto* made = new KzMonster(monster.id, monster.kind, monster.name != nullptr ? monster.name : "");
    return static_cast<KzMonster*>(PlaceCharacter(made, monster.entry, monster.hook));
}

KzMonster* KzRoomServices::CreateMonster(int32_t kind, const char* name, int32_t entry,
                                         KzCharacter::NotifyHookFn hook) {
    if (world == nullptr || CurrentRoom() < 0) {
        return nullptr;
    }
    // Takes a new id from the world and lets FindOrCreateMonster do the rest. The room is checked
    // first, so no id is used up when there is nowhere to put the monster.
    return FindOrCreateMonster(KzMonsterSetup{world->TakeObjectId(), kind, name, entry, hook});
}

int32_t KzRoomServices::SendCreateCharacter(int32_t kind, const char* name, int32_t entry, int32_t) {
    if (world == nullptr || CurrentRoom() < 0) {
        return 0;
    }
    world->SendCreateCharacter(CurrentRoom(), kind, name, entry);
    return 1;
}

int32_t KzRoomServices::SendCreateItemAt(int32_t item, KzWorldObject* object, double heading, int32_t pitch,
                                         int32_t roll) {
    // Only a model object has a position to create the item at. A null or different object makes
    // the call return 0 without sending anything.
    const KzModelObject* at = iModel(object);
    if (world == nullptr || CurrentRoom() < 0 || at == nullptr) {
        return 0;
    }
    world->SendCreateItemAt(CurrentRoom(), item, at->position, heading, pitch, roll, 1, 0);
    return 1;
}

int32_t KzRoomServices::SendCreateItemAtPoint(int32_t item, const KzVector& point, double heading,
                                              int32_t pitch, int32_t roll) {
    if (world == nullptr || CurrentRoom() < 0) {
        return 0;
    }
    world->SendCreateItemAt(CurrentRoom(), item, point, heading, pitch, roll, 1, 0);
    return 1;
}

int32_t KzRoomServices::SendCreateCharacterWithId(int32_t id, const char* name, int32_t kind, int32_t entry,
                                                  int32_t arrival) {
    if (world == nullptr || CurrentRoom() < 0) {
        return 0;
    }
    if (KzNetworkGame()) {
        // The id comes before the room here, while CreateCharacter below takes the room first. In
        // a network game nothing is created by this method itself; 1 means that the message was
        // sent.
        gKzNetMgr->SendWorld14(id, CurrentRoom(), kind, name, entry, arrival);
        return 1;
    }
    // Alone, this machine is the host and makes it at once.
    if (world->FindObject(CurrentRoom(), id) == nullptr) {
        // Runs only if the id is free, so asking twice for the same character makes one, and the
        // second call still returns 1. The room object is told at once, because in this branch no
        // message goes out.
        KzWorldObject* made = world->CreateCharacter(CurrentRoom(), id, kind, name, entry, arrival);
        if (gKzGame->roomHost != nullptr && gKzGame->roomHost->roomObject != nullptr) {
            KzRoomNetCharacterCreated(gKzGame->roomHost->roomObject, dynamic_cast<KzCharacter*>(made));
        }
    }
    return 1;
}

int32_t KzRoomServices::SendCreateItem(int32_t item, int32_t entry, int32_t quantity, int32_t) {
    if (world == nullptr || CurrentRoom() < 0) {
        return 0;
    }
    world->SendCreateItem(CurrentRoom(), item, entry, quantity);
    return 1;
}

int32_t KzRoomServices::SendPlaceItem(int32_t id, int32_t item, int32_t entry, int32_t quantity, int32_t) {
    if (world == nullptr || CurrentRoom() < 0) {
        return 0;
    }
    world->SendPlaceItem(CurrentRoom(), id, item, entry, quantity);
    return 1;
}

KzItemObject* KzRoomServices::FindItemObject(int32_t item) {
    if (world == nullptr || CurrentRoom() < 0) {
        return nullptr;
    }
    // Walks the room's objects in list order and returns the first match. If two objects hold the
    // same item, the later one is not reached.
    for (KzListNode* node = world->Objects(CurrentRoom()).First(); node != nullptr; node = node->Next()) {
        auto* object = static_cast<KzWorldObject*>(node);
        // The type is compared before the cast, since the item field exists only on item objects
        // and a static cast checks nothing.
        if (object->type == kKzItemType && static_cast<KzItemObject*>(object)->item == item) {
            return static_cast<KzItemObject*>(object);
        }
    }
    return nullptr;
}

int32_t KzRoomServices::SendDeleteObject(int32_t id, int32_t kind) {
    if (world == nullptr || CurrentRoom() < 0) {
        return 0;
    }
    world->SendDeleteObject(CurrentRoom(), id, kind);
    return 1;
}

KzFreeModel* KzRoomServices::CreateFreeModel(int32_t model, int32_t entry, int32_t v, int32_t w) {
    if (world == nullptr || CurrentRoom() < 0) {
        return nullptr;
    }
    auto* made = new KzFreeModel(-1, model, v, w);
    // The entry point is set before the model joins the room, the same order that PlaceCharacter
    // keeps.
    made->SetEntryPoint(entry);
    AddToRoom(made);
    return made;
}

// 59-61: the hero's equipment.

int32_t KzRoomServices::IsFirstEquippedSpecial() {
    return inventory != nullptr && inventory->EquippedId(0) == kSpecialItem ? 1 : 0;
}

// Searches the slots from 0 upward, so an item worn twice reports its lowest slot. Callers should
// test the first value before using the slot.
KzEquippedSlot KzRoomServices::FindEquippedItem(int32_t item) {
    if (inventory != nullptr && KzInventoryMgr::IsItem(item)) {
        for (int32_t slot = 0; slot < KzInventoryMgr::kEquipSlots; ++slot) {
            if (inventory->EquippedId(slot) == item) {
                return KzEquippedSlot{1, slot};
            }
        }
    }
    // Not found gives 0 and a slot one past the last, which is not a valid index.
    return KzEquippedSlot{0, KzInventoryMgr::kEquipSlots};
}

int32_t KzRoomServices::PlayItemSound(int32_t item) {
    if (inventory == nullptr || !KzInventoryMgr::IsItem(item)) {
        return 0;
    }
    inventory->PlayItemSound(item);
    return 1;
}

// 71-73: message trees.

KzMessageTree* KzRoomServices::CreateMessageTree(int32_t file) {
    return new KzMessageTree(file);
}

KzMessageTree* KzRoomServices::GetDefaultMessageTree() {
    // Made on first request and kept until the destructor deletes it, so every caller shares one
    // tree and must not delete it. Trees from CreateMessageTree are not kept here.
    if (defaultMessages == nullptr) {
        defaultMessages = new KzMessageTree(0);
    }
    return defaultMessages;
}

KzMessage* KzRoomServices::FindMessage(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                                       int32_t sequence) {
    return tree != nullptr ? tree->Find(noun, verb, condition, sequence) : nullptr;
}

// 112-114: timers, animators and memory.

KzTimer* KzRoomServices::CreateTimer(KzCallbackFn fn, KzCallbackArg argument) {
    // The timer is given the game's timer list, or null when there is no game.
    return new KzTimer(game != nullptr ? &game->timers : nullptr, fn, argument);
}

KzValueAnimator* KzRoomServices::CreateValueAnimator(double value, double high, double rate, uint32_t flags,
                                                     KzCallbackFn fn, KzCallbackArg argument) {
    auto* animator = new KzValueAnimator(value, high, rate, flags);
    // The callback is attached before the caller sees the animator, so it is in place for the
    // first update.
    animator->Callback().Set(fn, argument);
    return animator;
}

int32_t KzRoomServices::ZeroMemory(void* block, uint32_t count) {
    if (block != nullptr) {
        std::memset(block, 0, count);
    }
    return 0;
}

// 118-119: money, the count of item 101191 the hero carries.

int32_t KzRoomServices::PayMoney(int32_t amount, int32_t sayIfShort, int32_t coinSound) {
    // Without an inventory GetMoney answers 0, so any positive amount fails here. With 50 coins, a
    // price of 50 passes and 51 does not.
    if (GetMoney() < amount) {
        if (sayIfShort != 0 && interfaceMgr != nullptr) {
            Say(interfaceMgr->uiTree, kShortNoun, kShortVerb, kShortCondition, nullptr, 0, nullptr, -1,
                nullptr);
        }
        return 0;
    }
    // A price of 0 succeeds silently: no coin sound and no change to the inventory.
    if (amount == 0 || inventory == nullptr) {
        return 1;
    }
    if (coinSound != 0) {
        KzElement::PlaySound(kCoinSound);
    }
    // The payment is a negative addition to the hero's money entry: a price of 30 adds -30.
    inventory->Add(KzInventoryMgr::kMoney, -amount, KzInventoryMgr::kHero);
    return 1;
}

int32_t KzRoomServices::GetMoney() {
    const KzInventoryItem* money =
        inventory != nullptr ? inventory->Find(KzInventoryMgr::kMoney, KzInventoryMgr::kHero) : nullptr;
    // Having no money entry is the same as having none, so it counts as 0.
    return money != nullptr ? money->count : 0;
}

// 120-124: distances and heights.

double KzRoomServices::DistanceToTableEntry(KzTableDistance query) {
    const KzRoomTableEntry* entry = FindRoomTableEntry(query.key);
    KzVector point;
    double heading = 0.0;
    int32_t region = -1;
    // Both a key missing from the room table and an entry point that cannot be found give the far
    // distance, so a test for being close simply fails.
    if (entry == nullptr || GetEntryPoint(entry->entry, &point, &heading, &region) != 0) {
        return kFarAway;
    }
    return DistanceToObject(query.object, point, query.raised);
}

double KzRoomServices::DistanceToObject(KzWorldObject* object, const KzVector& point, int32_t raised) {
    const KzModelObject* from = iModel(object);
    if (from == nullptr) {
        return kFarAway;
    }
    KzVector at = from->position;
    if (raised != 0) {
        // Only the object's own position is lifted, and only in this copy. An object at height 10
        // is measured from 14.5, while the point stays as given.
        at.z += kRaise;
    }
    return Distance(at, point);
}

double KzRoomServices::ObjectDistance(KzWorldObject* a, KzWorldObject* b) {
    const KzModelObject* from = iModel(a);
    const KzModelObject* to = iModel(b);
    // Needs two model objects; if either has no position, the result is 5280, not 0, so it cannot
    // be mistaken for touching.
    return from != nullptr && to != nullptr ? Distance(from->position, to->position) : kFarAway;
}

double KzRoomServices::Distance(const KzVector& a, const KzVector& b) {
    return a.Subtract(b).Length();
}

double KzRoomServices::GetFloorHeight(const KzVector& position) {
    return regions != nullptr ? regions->GetFloorHeight(position) : 0.0;
}

// 142-145: the game and object states.

int32_t KzRoomServices::PlayMovie(int32_t movie, KzCallbackFn end) {
    // Without a movie player the answer is 0 and the end callback is not called from here.
    return movies != nullptr ? movies->Play(movie, end, 0) : 0;
}

void KzRoomServices::QuitGame() {
    if (game != nullptr) {
        // Only raises a flag; this call returns normally and the caller's code goes on running.
        game->quit = 1;
    }
}

KzWorldObject* KzRoomServices::ResetObjectState(KzWorldObject* object) {
    if (object != nullptr) {
        // This is the value KickObject looks for, so a reset has to come before a kick. The object
        // is returned to let calls be chained, null included.
        object->stateWord = -1;
    }
    return object;
}

void KzRoomServices::KickObject(KzWorldObject* object) {
    // Acts only on a character whose state word is -1; any other object or state is left as it is.
    // The type test also has to pass before the unchecked cast below.
    if (object != nullptr && object->stateWord == -1 && object->type == kKzCharacterType) {
        static_cast<KzCharacter*>(object)->ApplyPendingPlacement();
    }
}
