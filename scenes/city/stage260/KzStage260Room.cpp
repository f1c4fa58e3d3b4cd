// Rooms 260-269: the players' bedroom.
#include "scenes/city/stage260/KzStage260Room.h"

#include "game/ui/KzInventoryPage.h"
#include "game/ui/KzItemInfoPage.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

// Player actions on the room's spots become timed scripts: HandleEvent picks a method, the method
// queues steps between blocking and unblocking input, and the engine plays them later. Steps and
// pages that need the room again come back through static callbacks, which fetch it with Current()
// and give up when it is null. The chest runs in a circle: OpenChest shows the storage page, and
// closing that page leads to CloseChest. Storing an item passes through StoreItem, OnStore and,
// for a stack, the amount page before IntoChest moves it and opens the lid. Shutdown undoes what
// Init and OnViewChanged set up.
KZ_SCENE_MODULE(KzStage260Room)

namespace {

constexpr int32_t kFile = 260;
constexpr int32_t kChestPicture = 260096;
constexpr int32_t kDoorPicture = 260099;
constexpr int32_t kClusterModel = 820;
constexpr int32_t kFireSound = 60213;
constexpr int32_t kMusic = 70175;
constexpr int32_t kDoorRegion = 15;
constexpr int32_t kChestOwner = 1;
constexpr int32_t kLeftFlag = 67;
// Works once: Init clears it as soon as it has acted on it, so the arrival after that gets its
// walk-in again.
constexpr int32_t kNoWalkInFlag = 552;
constexpr int32_t kPickVerb = 49;
constexpr int32_t kOpenSpell = 143;
// Using this item on the chest does not store it. It opens the chest when shut and does nothing
// when the chest is open.
constexpr int32_t kKeyItem = 101208;

// The bedroom's hot spots.
enum Noun : int16_t { kNounStool = 1, kNounBed = 2, kNounChest = 4, kNounDoor = 5 };

// The entry points the hero walks to for the room's hot spots (and a few
// of its other things, which keep their own texts).
constexpr KzRoomTableEntry kSpotEntries[14] = {
    {3, kNounStool}, {16, kNounBed}, {4, kNounChest}, {15, kNounDoor}, {5, 6},   {6, 7},   {7, 8},
    {8, 9},          {9, 10},        {10, 11},        {11, 12},        {12, 13}, {13, 14}, {14, 15},
};

constexpr int32_t kPreloaded[] = {60322, 60205, 60212, 60320, 60300, 60214};

} // namespace

// The pointer is cleared only while it still names this room, so destroying an old room cannot
// wipe out a newer one that has taken its place.
KzStage260Room::~KzStage260Room() {
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The cast is unchecked, so gKzRoom must hold this class or null. Null passes through as null,
// which is why the callbacks test the result before using it.
KzStage260Room* KzStage260Room::Current() {
    return static_cast<KzStage260Room*>(gKzRoom);
}

// The block lies inside the room object, so the pointer handed out is good only as long as the
// room lives.
void KzStage260Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// On a fresh arrival (restored is 0) the saved word is ignored and becomes 0, so the walk-in will
// play. On a restore any nonzero word becomes 1: a saved 7 gives 1, a saved 0 stays 0.
void KzStage260Room::Init(int32_t restored) {
    // A saved word is taken as done or not done.
    state.doorEntryDone = restored != 0 && state.doorEntryDone != 0 ? 1 : 0;
    tree = services->CreateMessageTree(kFile);
    services->SetRoomMessages(tree, 14, kSpotEntries, 0);
    // This has to come after the saved word is settled above, which would otherwise overwrite the
    // 1 that keeps OnViewChanged from starting the walk-in.
    if (services->state.Flag(kNoWalkInFlag)) {
        services->state.SetFlag(kNoWalkInFlag, false);
        state.doorEntryDone = 1;
    }
    // The room's track starts only if ambience was playing on arrival. Its call waits the same
    // 3000 that is given to StopAmbience, so the two numbers should change together.
    if (services->IsAmbiencePlaying() != 0) {
        services->StopAmbience(3000);
        if (KzScript* script = NewScript(1)) {
            script->AddCall(kKzFromStart, 3000, OnStartMusic);
            script->Start();
        }
    }
    services->PreloadSounds(kPreloaded, static_cast<int32_t>(std::size(kPreloaded)));
    StartFire(0, KzVector{-6.1886, 21.037, 7.8}, KzVector{-5.0886, 11.037, 7.3}, 1.5, 1.5, 0.3);
    StartFire(1, KzVector{15.3723, 1.3987, 7.8}, KzVector{15.32, 1.3987, 7.1}, 1.5, 1.8, 0.4);
}

// A fireplace: its crackle at the hearth and its flames.
void KzStage260Room::StartFire(int32_t index, const KzVector& at, const KzVector& clusterAt, double a,
                               double b, double c) {
    // The place is kept in a member because SetPosition receives its address. The parameter's own
    // address could not be relied on once this call has returned.
    firePlaces[index] = at;
    if (Sound* fire = services->CreateSound(kFireSound, 0)) {
        fire->Channel().keep = 1;
        fire->SetLoops(-1);
        fire->SetPosition(&firePlaces[index], 1, 0, 0);
        fire->SetVolume(0.5);
        fire->Play();
        fires[index] = fire;
    }
    // Sizes go over as whole hundredths. Adding 0.5 before the cast rounds to the nearest, so a
    // product that falls just below a whole number is not cut down by one: 1.5 gives 150 and 0.3
    // gives 30. This rounding suits only values of zero or more.
    const auto hundredths = [](double v) { return static_cast<int32_t>(v * 100.0 + 0.5); };
    clusters[index] = services->CreateClusterObject(clusterAt, 0.0, hundredths(a), hundredths(b),
                                                    hundredths(a), hundredths(c), kClusterModel);
}

// A track already held is left alone, so a second call cannot lose the pointer to the first one.
// If no sound can be made, music stays null and the room goes on without it.
uint32_t KzStage260Room::OnStartMusic(KzScriptAtom*) {
    KzStage260Room* room = Current();
    if (room == nullptr || room->music != nullptr) {
        return kKzAtomDone;
    }
    room->music = room->services->CreateSound(kMusic, 1);
    if (room->music != nullptr) {
        room->music->Set(OnMusicEnded, 0);
        room->music->Play();
    }
    return kKzAtomDone;
}

void KzStage260Room::OnMusicEnded(void* sound, KzCallbackArg) {
    KzStage260Room* room = Current();
    // Only the end of the track now held clears the pointer; a notice from another sound changes
    // nothing. Once it is null, Shutdown no longer touches the track.
    if (room != nullptr && room->music == sound) {
        room->music = nullptr;
    }
}

void KzStage260Room::Shutdown() {
    services->state.SetFlag(kLeftFlag, true);
    // The pages the room opened are gone by now (a room change closes every
    // page first, and neither tells the room then).
    storagePage = nullptr;
    countPage = nullptr;
    // The message tree is taken away from the room before it is deleted, so the room services are
    // not left with a pointer to freed memory.
    services->SetRoomMessages(nullptr, 0, nullptr, 0);
    delete tree;
    tree = nullptr;
    // Deleting null does nothing, so a cluster or fire that was never made needs no test. Setting
    // each pointer to null keeps a repeated Shutdown from deleting it twice.
    for (KzClusterObject*& cluster : clusters) {
        delete cluster;
        cluster = nullptr;
    }
    for (Sound*& fire : fires) {
        delete fire;
        fire = nullptr;
    }
    delete chestGraphic;
    chestGraphic = nullptr;
    delete doorGraphic;
    doorGraphic = nullptr;
    if (music != nullptr) {
        // The callback is removed before the stop, so stopping cannot lead back into OnMusicEnded.
        // The track is stopped and let go here, not deleted as the fires are.
        music->Set(nullptr, 0);
        music->Stop();
        music = nullptr;
    }
}

// The view number is not used; the current view is read from the room host. Without one nothing is
// made and the walk-in stays pending for a later call.
void KzStage260Room::OnViewChanged(int32_t) {
    KzGame* game = services->game;
    KzRoomView* view = game != nullptr && game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    if (view == nullptr) {
        return;
    }
    // Made once a visit; a later view takes them over.
    if (chestGraphic == nullptr) {
        chestGraphic = services->CreateGraphic(kChestPicture);
    }
    if (doorGraphic == nullptr) {
        doorGraphic = services->CreateGraphic(kDoorPicture);
    }
    // Each view gets both graphics attached again, though they are created only once. A picture
    // that could not be created is skipped here and tried again at the next view.
    for (KzGraphic* graphic : {chestGraphic, doorGraphic}) {
        if (graphic != nullptr) {
            view->AttachGraphic(graphic);
        }
    }
    if (state.doorEntryDone == 0) {
        // Marked before the walk starts, so a further view change does not start it twice. As part
        // of the saved state, it also keeps a restored game from playing it again.
        state.doorEntryDone = 1;
        WalkIn();
    }
}

// The result does not simply mean "handled": the bed and the chest act and still return 1, as
// unknown spots do, while the stool and the door return 0.
int32_t KzStage260Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    if (type == kKzEventAct) {
        switch (noun) {
        case kNounStool:
            Pose();
            return 0;
        case kNounBed:
            Rest();
            return 1;
        case kNounChest:
            if (chestOpen != 0) {
                CloseChest();
            } else {
                OpenChest(1);
            }
            return 1;
        case kNounDoor:
            Leave(false);
            return 0;
        default:
            return 1;
        }
    }
    if (type == kKzEventUseItem && noun == kNounChest) {
        // The lock pick is tested first, since it may also be the selected item and would
        // otherwise be put into the chest.
        if (event->verb == kPickVerb) {
            PickLock(event);
            return 0;
        }
        KzInterfaceMgr* ui = services->interfaceMgr;
        KzInventoryItem* item = ui != nullptr ? ui->SelectedItem() : nullptr;
        if (item != nullptr && item->count > 0 && item->item != kKeyItem) {
            StoreItem(item);
            return 0;
        }
        // Reached with no item that can be stored, such as the key. The event is turned into a
        // plain act with verb 4 and sent round once more; chestOpen is 0, so that pass opens the
        // chest. The type differs, so it cannot loop.
        if (chestOpen == 0) {
            event->verb = 4;
            return HandleEvent(kKzEventAct, event);
        }
        return 0;
    }
    if (type == kKzEventCastSpell && event->verb == kOpenSpell) {
        if (noun == kNounDoor) {
            Leave(true);
            return 0;
        }
        if (noun == kNounChest) {
            OpenChest(0);
            return 0;
        }
    }
    return 1;
}

// Whether a page the room opened is still on the interface's stack (the
// pages tell the room only when the player has closed or used them).
bool KzStage260Room::Shown(const KzPage* page) const {
    KzInterfaceMgr* ui = services->interfaceMgr;
    for (KzListNode* node = ui != nullptr && page != nullptr ? ui->pageStack.First() : nullptr;
         node != nullptr; node = node->Next()) {
        if (node == page) {
            return true;
        }
    }
    return false;
}

KzHero* KzStage260Room::Hero() const {
    return services->game != nullptr ? services->game->hero : nullptr;
}

KzScript* KzStage260Room::NewScript(int32_t capacity) {
    return services->CreateScript(capacity);
}

// In through the door: it opens, the hero walks in, it closes behind him.
void KzStage260Room::WalkIn() {
    KzHero* hero = Hero();
    KzScript* script = NewScript(10);
    // A script that has not been started still belongs to this method, so it is deleted when there
    // is no hero to move. The walk-in is then skipped.
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPreloadSound(kKzAfterPrevious, 0, 60320);
    // The doorway region must be open before the hero walks through it. It is blocked again after
    // he is in, so that he cannot simply walk out without using the door.
    script->AddUnblockRegion(kKzWithPrevious, 0, kDoorRegion);
    if (doorGraphic != nullptr) {
        script->AddAnimateGraphic(kKzAfterPrevious, 100, doorGraphic, 1);
    }
    script->AddWalkToEntryFacing(kKzAfterPrevious, 100, hero, 15, 0);
    if (doorGraphic != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious | kKzDetached, 600, doorGraphic, 8);
    }
    script->AddPlaySample(kKzWithPrevious | kKzDetached, 600, 60320, 1.0, 0);
    script->AddBlockRegion(kKzAfterPrevious, 0, kDoorRegion);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The hero strikes a pose by the stool.
void KzStage260Room::Pose() {
    KzHero* hero = Hero();
    KzScript* script = NewScript(5);
    // Both are needed, because every step but the blocking concerns the hero or his line. The five
    // steps fill the capacity asked for, so another step needs a larger number.
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 25, 0);
    script->AddSay(kKzAfterPrevious, 1000, tree, 1, 4, 0, nullptr);
    script->AddAnimate(kKzAfterPrevious, 500, hero, 26, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// A rest on the bed: three turns of tossing and sighing, then up again. It
// trains the hero's endurance at once.
void KzStage260Room::Rest() {
    KzHero* hero = Hero();
    KzScript* script = NewScript(20);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 16, 0);
    for (int32_t turn = 0; turn < 3; ++turn) {
        script->AddAnimate(kKzAfterPrevious, 500, hero, 60, 0);
        script->AddPlaySample(kKzWithPrevious | kKzDetached, 400, 60438, 1.0, 0);
    }
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 2, 1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
    // Training is given as soon as the script has started, not when the rest ends. The early
    // return above means that no script or no hero gives no training.
    if (KzHeroStats* stats = services->heroStats) {
        stats->TrainSkill(3, 20);
    }
}

// The lid opens (with the hero's reach, or by a spell without it), and the
// chest's page shows what it keeps.
void KzStage260Room::OpenChest(int32_t withReach) {
    KzHero* hero = Hero();
    KzScript* script = NewScript(8);
    if (script == nullptr) {
        return;
    }
    // Set only once a script exists, and before it plays, so the chest counts as open while the
    // lid is still moving.
    chestOpen = 1;
    script->AddBlockInput(kKzFromStart, 0);
    if (withReach != 0 && hero != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 100, hero, 29, 0);
    }
    if (chestGraphic != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious | kKzDetached, 800 * withReach, chestGraphic, 1);
    }
    script->AddPlaySample(kKzWithPrevious, 100 + 800 * withReach, 60322, 1.0, 0);
    script->AddCall(kKzAfterPrevious, 500, OnShowStorage);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

uint32_t KzStage260Room::OnShowStorage(KzScriptAtom*) {
    KzStage260Room* room = Current();
    // A storage page still on the stack is kept, and no second one is laid over it. If no page can
    // be made, chestOpen stays 1 and the next act on the chest closes it.
    if (room == nullptr || room->Shown(room->storagePage)) {
        return kKzAtomDone;
    }
    KzPage* page = room->services->CreateInventoryPage(kChestOwner, 0);
    if (page == nullptr) {
        return kKzAtomDone;
    }
    // The callback is in place before the page is shown, so a close cannot go unnoticed; without
    // it the lid would stay up.
    static_cast<KzInventoryPage*>(page)->SetCompletion(OnStorageClosed, 0);
    room->storagePage = page;
    room->services->ShowPage(page);
    return kKzAtomDone;
}

// The player closed the chest's page, and the lid comes down.
void KzStage260Room::OnStorageClosed(void*, KzCallbackArg) {
    KzStage260Room* room = Current();
    if (room == nullptr) {
        return;
    }
    room->storagePage = nullptr;
    // The chest may have been shut by other means while the page was up; in that case the closing
    // does not play a second time.
    if (room->chestOpen != 0) {
        room->CloseChest();
    }
}

void KzStage260Room::CloseChest() {
    KzHero* hero = Hero();
    KzScript* script = NewScript(5);
    // Cleared before the script is tested, so the chest counts as shut even when its closing
    // cannot be played. OpenChest does it the other way round and changes nothing without a
    // script.
    chestOpen = 0;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (chestGraphic != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious | kKzDetached, 300, chestGraphic, 8);
    }
    if (hero != nullptr) {
        script->AddAnimate(kKzWithPrevious, 400, hero, 48, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 100, 60205, 1.0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// A lock pick on the chest: a little practice, and it opens.
void KzStage260Room::PickLock(KzRoomEvent* event) {
    KzHero* hero = Hero();
    // Picking cannot fail here, and the practice counts on each try, even if no script can be made
    // afterwards.
    if (KzHeroStats* stats = services->heroStats) {
        stats->TrainSkill(13, 100);
    }
    KzScript* script = NewScript(8);
    if (script == nullptr) {
        return;
    }
    // Tree and condition are taken from the event now, because the script speaks the line later,
    // when the event may no longer exist. Without a tree of its own the event uses the room's.
    KzMessageTree* said = event->messageTree != nullptr ? event->messageTree : tree;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPreloadSound(kKzAfterPrevious, 0, 60467);
    if (hero != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 250, hero, 56, 0);
    }
    script->AddPlaySample(kKzAfterPrevious, 0, 60467, 1.0, 0);
    script->AddSay(kKzAfterPrevious, 0, said, kNounChest, kPickVerb, event->condition, nullptr);
    // The lid opens through a script of its own, without the reach, since the hero is still busy
    // with the picking pose. The eight steps here use up the capacity.
    script->AddCall(kKzAfterPrevious, 0, OnOpenWithoutReach);
    if (hero != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 0, hero, 56, 2);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

uint32_t KzStage260Room::OnOpenWithoutReach(KzScriptAtom*) {
    if (KzStage260Room* room = Current()) {
        room->OpenChest(0);
    }
    return kKzAtomDone;
}

// An item for the chest: after a moment it goes in, a stack by the amount
// the player picks.
void KzStage260Room::StoreItem(KzInventoryItem* entry) {
    KzScript* script = NewScript(3);
    if (script == nullptr) {
        return;
    }
    // The item number is kept beside the pointer because 1250 passes before OnStore runs. By then
    // the entry may be gone and its address may belong to a different item.
    storing = entry;
    storingItem = entry->item;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddCall(kKzFromStart, 1250, OnStore);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The entry, when it is still one of the hero's (it may have gone while the
// room waited).
KzInventoryItem* KzStage260Room::StillCarried(KzInventoryItem* entry) const {
    KzInventoryMgr* inventory = services->inventory;
    if (inventory == nullptr || entry == nullptr) {
        return nullptr;
    }
    // The address is looked up in the list before anything is read through it, so a deleted entry
    // is never touched. An entry that is found but belongs to another owner, such as the chest,
    // also gives null.
    for (KzListNode* node = inventory->entries.First(); node != nullptr; node = node->Next()) {
        if (node == entry) {
            return entry->owner == KzInventoryMgr::kHero ? entry : nullptr;
        }
    }
    return nullptr;
}

void KzStage260Room::IntoChest(KzInventoryItem* entry) {
    if (KzInventoryMgr* inventory = services->inventory; inventory != nullptr && entry != nullptr) {
        // The transfer comes before the opening, so the entry already belongs to the chest when
        // its page is created.
        inventory->Transfer(entry, kChestOwner);
    }
    OpenChest(1);
}

uint32_t KzStage260Room::OnStore(KzScriptAtom*) {
    KzStage260Room* room = Current();
    if (room == nullptr) {
        return kKzAtomDone;
    }
    KzInventoryItem* entry = room->StillCarried(room->storing);
    room->storing = nullptr;
    // Catches an address that was reused while the room waited: the entry is in the hero's list,
    // but it is no longer the item the player chose.
    if (entry == nullptr || entry->item != room->storingItem) {
        return kKzAtomDone;
    }
    // These two items only add a spoken line; after it they are stored like the others.
    if (entry->item == 101194 || entry->item == 101195) {
        room->services->Say(room->tree, 15, 124, 0, nullptr, 0, nullptr, -1, nullptr);
    }
    // A single item goes straight in. A stack, say of 5, needs an amount first, and IntoChest then
    // waits for OnAmountChosen.
    if (entry->count < 2) {
        room->IntoChest(entry);
        return kKzAtomDone;
    }
    if (!room->Shown(room->countPage)) {
        KzPage* page = room->services->OpenCountPage(entry);
        if (page != nullptr) {
            static_cast<KzItemInfoPage*>(page)->completion.Set(OnAmountChosen, 0);
            room->countPage = page;
        }
    }
    return kKzAtomDone;
}

// The amount page hands back the entry that leaves the hero's stack.
void KzStage260Room::OnAmountChosen(void*, KzCallbackArg entry) {
    KzStage260Room* room = Current();
    if (room == nullptr) {
        return;
    }
    room->countPage = nullptr;
    // The entry arrives as a plain number and may be null or out of date, so it is looked for in
    // the inventory before use. If it is not found, nothing moves and the chest stays as it was.
    auto* leaving = reinterpret_cast<KzInventoryItem*>(entry);
    KzInventoryMgr* inventory = room->services->inventory;
    bool known = false;
    for (KzListNode* node = inventory != nullptr ? inventory->entries.First() : nullptr;
         node != nullptr && !known; node = node->Next()) {
        known = node == leaving;
    }
    if (known) {
        room->IntoChest(leaving);
    }
}

// Out through the door to the docks (by hand, or by the opening spell after
// a pause).
void KzStage260Room::Leave(bool bySpell) {
    KzHero* hero = Hero();
    KzScript* script = NewScript(9);
    // Without a hero or a script the room change is never queued, so the player simply stays in
    // the room.
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // The doorway has to be open before the walk below can pass through it. By hand this happens
    // at once; by spell it waits 2000, and the hero does not reach for the door.
    script->AddUnblockRegion(kKzFromStart, bySpell ? 2000 : 0, kDoorRegion);
    if (!bySpell) {
        script->AddAnimate(kKzAfterPrevious, 100, hero, 48, 0);
        script->AddPlaySample(kKzWithPrevious, 200, 60212, 1.0, 0);
    } else {
        script->AddPlaySample(kKzAfterPrevious, 2000, 60212, 1.0, 0);
    }
    if (doorGraphic != nullptr) {
        script->AddAnimateGraphic(kKzAfterPrevious, 0, doorGraphic, 1);
    }
    script->AddWalkToEntryFacing(kKzAfterPrevious, 100, hero, 0, 1);
    // The doorway is blocked again once the hero is through and before the room changes. By hand,
    // with a door picture, the script has nine steps, exactly its capacity.
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, kDoorRegion);
    script->AddRoomChangeTo(kKzAfterPrevious, 0, kKzTarget210_0_44, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}
