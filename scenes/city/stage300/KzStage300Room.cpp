// Room 300: the room object, entry, the fires, the walk-in, the hot spots,
// the cupboard, the drawer and the chest.
#include "scenes/city/stage300/KzStage300Room.h"

#include "game/ui/KzInventoryPage.h"
#include "game/ui/KzItemInfoPage.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <iterator>

// Runs room 300 from entry to exit: Init sets up or restores the state, the messages and the
// fires, OnViewChanged hangs the moving pictures and plays the walk-in once, HandleEvent sends
// clicks to the room's actions, and Shutdown gives everything back. Most actions build a script
// that blocks input, plays its steps and unblocks input as its last step. Script calls and page
// callbacks are static, so they find the room again through Current() and do nothing when it is
// gone. The chest shares the hero's inventory manager, and its contents differ only by owner.
KZ_SCENE_MODULE(KzStage300Room)

namespace {

// Chest contents are ordinary inventory entries under this owner, so storing and giving back are
// both a Transfer between owners.
constexpr int32_t kChestOwner = 1;
constexpr int32_t kGift = 101145;
constexpr int32_t kPairA = 101194;
constexpr int32_t kPairB = 101195;
constexpr int32_t kSheet = 101203;
constexpr int32_t kKey = 101208;
// Stays blocked between walks; WalkIn and Leave unblock it just before the hero crosses and block
// it again afterwards.
constexpr int32_t kDoorRegion = 28;
constexpr KzRoomTarget kDoorTarget{290, 0, 13};

// Hot-spot nouns of the room's messages (file 305).
enum Noun : int16_t {
    kNounBed = 5,
    kNounDoor = 10,
    kNounSeat = 14,
    kNounChest = 17,
    kNounCupboard = 22,
    kNounDrawer = 23,
};

// The second numbers include every noun of the enum above, so a new hot spot needs both a row here
// and a case in HandleEvent. First numbers may repeat: 5 stands with 22, 23 and 11.
constexpr KzRoomTableEntry kSpotEntries[17] = {
    {2, 5},   {3, 10}, {4, 19}, {5, 22},  {5, 23},  {6, 18},  {7, 17},  {8, 1},   {9, 3},
    {21, 25}, {5, 11}, {6, 20}, {10, 12}, {11, 13}, {12, 16}, {13, 14}, {14, 15},
};

// Covers the door, chest, cupboard and drawer samples that the scripts below play. The
// lock-picking sample 60467 is not among them, so PickChestLock preloads it in its own script.
constexpr int32_t kPreloaded[] = {60322, 60205, 60212, 60320, 60323, 60325,
                                  60326, 60359, 60300, 60214, 60438};

// One fireplace: the sound and the flame cluster have separate positions, and the three numbers
// are scaled to whole hundredths when the cluster is made.
struct iFire {
    KzVector sound;
    KzVector cluster;
    double a, b, c;
};
const iFire kFires[2] = {
    {{-15.5, 16.2, 8.0}, {-15.5, 16.1558, 7.1}, 1.5, 2.0, 0.4},
    {{6.75, 20.95, 8.0}, {6.1, 10.0, 7.4}, 1.5, 1.5, 0.25},
};

} // namespace

// Clears the global only while it still points here, so a room that has already taken its place is
// not wiped out.
KzStage300Room::~KzStage300Room() {
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The cast is unchecked: call it only from code that runs for this room, and test for null, since
// the destructor clears the pointer.
KzStage300Room* KzStage300Room::Current() {
    return static_cast<KzStage300Room*>(gKzRoom);
}

// Hands out the address of the live state, not a copy, so anything written through it changes the
// room directly. That is why Init checks the values of a restored block.
void KzStage300Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// A zero argument means a fresh visit, which resets the state and may place the gift; any other
// value keeps the block already loaded and only brings it into range.
void KzStage300Room::Init(int32_t restored) {
    visitorTimer = nullptr;
    dreamLine = 0;
    if (restored == 0) {
        state = KzStage300State{};
        hoursSlept = 0;
        // The gift comes once and only outside network games: flag 382 asks for it, and flag 63,
        // set here, stops it on later visits.
        if (!NetworkGame() && Flag(382) && !Flag(63)) {
            state.bedEvent = 2;
            services->SendCreateItem(kGift, 16, 1, 0);
            SetFlag(63, true);
        }
    } else {
        // A saved block from a file: the night's event and the two marks
        // are taken only within their values.
        if (state.bedEvent < 0 || state.bedEvent >= kBedEvents) {
            state.bedEvent = 0;
        }
        // Any nonzero value from the file counts as done and becomes 1.
        state.ilvaneWarned = state.ilvaneWarned != 0 ? 1 : 0;
        state.walkInDone = state.walkInDone != 0 ? 1 : 0;
    }
    tree305 = services->CreateMessageTree(305);
    services->SetRoomMessages(tree305, static_cast<int32_t>(std::size(kSpotEntries)), kSpotEntries, 0);
    // Flag 552 is used up by one entry: it marks the walk-in as done, so OnViewChanged skips the
    // door scene this time.
    if (Flag(552)) {
        SetFlag(552, false);
        state.walkInDone = 1;
    }
    // The music starts from here only if ambience was playing. The script waits the same 3000 that
    // is given to StopAmbience before it calls StartBedroomMusic.
    if (services->IsAmbiencePlaying() != 0) {
        services->StopAmbience(3000);
        if (KzScript* script = NewScript(5, false)) {
            script->AddCall(kKzFromStart, 3000, StartBedroomMusic);
            script->Start();
        }
    }
    services->PreloadSounds(kPreloaded, static_cast<int32_t>(std::size(kPreloaded)));
    LightFires();
    // Saves only on a fresh entry and last of all, once the state and the gift request are
    // settled; a restored room does not save itself again.
    if (restored == 0 && services->game != nullptr) {
        services->game->Autosave();
    }
}

// Does nothing when music is already held, so a second call cannot start another track over the
// first.
uint32_t KzStage300Room::StartBedroomMusic(KzScriptAtom*) {
    KzStage300Room* room = Current();
    if (room == nullptr || room->music != nullptr) {
        return kKzAtomDone;
    }
    room->music = room->services->CreateSound(70175, 1);
    if (room->music != nullptr) {
        room->music->Set(OnMusicEnded, 0);
        room->music->Play();
    }
    return kKzAtomDone;
}

// The pointer is dropped only if the ended sound is the one the room holds; a late call for an
// older sound leaves the current music alone.
void KzStage300Room::OnMusicEnded(void* sound, KzCallbackArg) {
    KzStage300Room* room = Current();
    if (room != nullptr && room->music == sound) {
        room->music = nullptr;
    }
}

// Each fire and each flame is tested on its own, so calling this again makes only what is absent,
// such as one that could not be created before.
void KzStage300Room::LightFires() {
    for (int32_t i = 0; i < 2; ++i) {
        const iFire& f = kFires[i];
        if (fires[i] == nullptr) {
            if (Sound* fire = services->CreateSound(60213, 1)) {
                // The room stops and deletes its fires itself.
                fire->Channel().keep = 1;
                fire->SetLoops(-1);
                fire->SetPosition(&f.sound, 1, 0, 0);
                fire->SetVolume(0.5);
                fire->Play();
                fires[i] = fire;
            }
        }
        if (flames[i] == nullptr) {
            // Adding 0.5 before the cut rounds to the nearest whole number: 2.0 gives 200, and
            // 0.25 gives 25.5, cut to 25. This holds for values that are not negative, as in the
            // table.
            const auto hundredths = [](double v) { return static_cast<int32_t>(v * 100.0 + 0.5); };
            flames[i] = services->CreateClusterObject(f.cluster, 0.0, hundredths(f.a), hundredths(f.b),
                                                      hundredths(f.a), hundredths(f.c), 820);
        }
    }
}

// The pointers are cleared as well as deleted, so LightFires can fill the same slots again and a
// second call here finds nothing to delete.
void KzStage300Room::PutOutFires() {
    for (KzClusterObject*& flame : flames) {
        delete flame;
        flame = nullptr;
    }
    for (Sound*& fire : fires) {
        if (fire != nullptr) {
            fire->Stop();
            delete fire;
            fire = nullptr;
        }
    }
}

// Records the night first, while the state is at hand, then lets go of pages, timer, actors,
// messages, pictures and sounds. Each pointer is cleared, so nothing is released twice.
void KzStage300Room::Shutdown() {
    SetFlag(68, true);
    // Indexed by the night's event, with 0 for an event that sets no flag: event 3 sets flag 64,
    // while the gift's event 2 sets none. A new event needs its entry in the same position.
    constexpr int32_t kNightFlags[kBedEvents] = {0, 39, 0, 64, 0, 65, 66, 0};
    if (state.bedEvent >= 0 && state.bedEvent < kBedEvents && kNightFlags[state.bedEvent] != 0) {
        SetFlag(kNightFlags[state.bedEvent], true);
    }
    ReleaseSaveHold();
    // The pages are only forgotten here, not deleted; the room keeps these pointers to recognise
    // its pages on the interface's stack.
    chestPage = nullptr;
    countPage = nullptr;
    if (visitorTimer != nullptr) {
        visitorTimer->Stop();
        delete visitorTimer;
        visitorTimer = nullptr;
    }
    delete ilvane.Get();
    ilvane = nullptr;
    delete guard.Get();
    guard = nullptr;
    // The room messages are detached before tree305 is deleted, because Init registered that very
    // tree with the services.
    services->SetRoomMessages(nullptr, 0, nullptr, 0);
    delete tree300;
    tree300 = nullptr;
    delete tree305;
    tree305 = nullptr;
    for (KzGraphic** graphic : {&chest, &door, &drawer, &cupboard}) {
        delete *graphic;
        *graphic = nullptr;
    }
    PutOutFires();
    if (music != nullptr) {
        // The callback is taken off before the stop, so OnMusicEnded is not called for a sound the
        // room is letting go of.
        music->Set(nullptr, 0);
        music->Stop();
        music = nullptr;
    }
}

// Runs at each change of view: pictures already made are attached to the new view, and one that
// failed earlier is tried again. Without a current view nothing is done and the walk-in stays
// pending.
void KzStage300Room::OnViewChanged(int32_t) {
    KzGame* game = services->game;
    KzRoomView* view = game != nullptr && game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    if (view == nullptr) {
        return;
    }
    // Made once a visit; a later view takes them over.
    const struct {
        KzGraphic** graphic;
        int32_t picture;
    } pictures[] = {{&drawer, 300096}, {&cupboard, 300097}, {&chest, 300098}, {&door, 300099}};
    for (const auto& p : pictures) {
        if (*p.graphic == nullptr) {
            *p.graphic = services->CreateGraphic(p.picture);
        }
        if (*p.graphic != nullptr) {
            view->AttachGraphic(*p.graphic);
        }
    }
    if (state.walkInDone == 0) {
        // Marked before the script is built, so another view change during the scene does not
        // start it a second time.
        state.walkInDone = 1;
        WalkIn();
    }
}

// Opens the door, walks the hero to entry 19, then shuts the door and closes the region behind
// him. Throughout the room, graphics are animated with 1 to open and 8 to close.
void KzStage300Room::WalkIn() {
    KzHero* hero = Hero();
    KzScript* script = NewScript(10, false);
    if (script == nullptr || hero == nullptr) {
        // A script that was not started still belongs to this method, so it is deleted here;
        // delete accepts null when it was the script that failed.
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddUnblockRegion(kKzAfterPrevious, 0, kDoorRegion);
    if (door != nullptr) {
        script->AddAnimateGraphic(kKzAfterPrevious, 100, door, 1);
    }
    script->AddWalkToEntryFacing(kKzAfterPrevious, 100, hero, 19, 0);
    if (door != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious | kKzDetached, 300, door, 8);
    }
    script->AddPlaySample(kKzWithPrevious | kKzDetached, 500, 60320, 1.0, 0);
    script->AddBlockRegion(kKzAfterPrevious, 0, kDoorRegion);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The visitor's gift lying in the room, as the event's item object.
bool KzStage300Room::GiftInRoom(KzRoomEvent* event) const {
    KzItemObject* gift = services->FindItemObject(kGift);
    return gift != nullptr && event->itemObjectId >= 0 && event->itemObjectId == gift->id;
}

// Returns 0 where the room answers the event itself and 1 where it leaves the event alone or only
// adjusts it. Acting on the chest does both: the lid script starts and 1 is still returned.
int32_t KzStage300Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    // These types are only adjusted: the gift gets entry point 20, and any other object passes
    // unchanged.
    if (type >= 2 && type <= 8) {
        if (GiftInRoom(event)) {
            event->entryPoint = 20;
        }
        return 1;
    }
    if (type == kKzEventLook) {
        if (noun == kNounBed && Flag(6)) {
            event->condition = 2;
        } else if (noun == kNounDrawer) {
            // Condition 2 once flag 7 says the sheet is taken, 1 before that; OnDrawerOpened uses
            // the same two conditions for its lines.
            event->condition = static_cast<int16_t>(Flag(7) ? 2 : 1);
        }
        return 1;
    }
    if (type == kKzEventAct) {
        switch (noun) {
        case kNounBed:
            // While Ilvane is in the room, the bed and the door each give only a refusal line,
            // with conditions 21 and 20, and neither the bed page nor the exit is started.
            if (ilvane != nullptr) {
                Say(tree305, 21, 8, 21);
            } else if (KzConversationPage* page =
                           services->CreateConversationPage(tree305, 1, 120042, 120045)) {
                page->hook = OnBedChoice;
                services->StartConversation(page, kNounBed, 4, 0);
            }
            return 0;
        case kNounDoor:
            if (ilvane != nullptr) {
                Say(tree305, 21, 8, 20);
            } else {
                Leave(false);
            }
            return 0;
        case kNounSeat:
            Sit();
            return 0;
        case kNounChest:
            if (chestOpen != 0) {
                CloseChest();
            } else {
                OpenChest(1);
            }
            return 1;
        case kNounCupboard:
            OpenCupboard(false);
            return 0;
        case kNounDrawer:
            OpenCupboard(true);
            return 0;
        default:
            return 1;
        }
    }
    if (type == kKzEventUseItem && noun == kNounChest) {
        // Tested before the selected item is looked at, because picking the lock must not store
        // anything in the chest.
        if (event->verb == 49) {
            PickChestLock(event);
            return 0;
        }
        KzInterfaceMgr* ui = services->interfaceMgr;
        KzInventoryItem* item = ui != nullptr ? ui->SelectedItem() : nullptr;
        // The key is kept out of the chest here. Using it, or having no usable item selected,
        // falls through to opening a shut chest and does nothing to an open one.
        if (item != nullptr && item->count > 0 && item->item != kKey) {
            StoreLater(item);
            return 0;
        }
        if (chestOpen == 0) {
            // The event is replayed as a plain act with verb 4, so it takes the chest case above
            // and returns that case's 1.
            event->verb = 4;
            return HandleEvent(kKzEventAct, event);
        }
        return 0;
    }
    if (type == kKzEventCastSpell && event->verb == 143) {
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

// Out through the door to the inn (by hand, or by the opening spell after
// a pause, with the spell's line).
void KzStage300Room::Leave(bool bySpell) {
    KzHero* hero = Hero();
    KzScript* script = NewScript(10, false);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (bySpell) {
        // The 2000 pause comes before the region opens, so the door stays shut to the hero until
        // the spell has had its time.
        script->AddUnblockRegion(kKzAfterPrevious, 2000, kDoorRegion);
        script->AddPlaySample(kKzAfterPrevious, 0, 60212, 1.0, 0);
        if (door != nullptr) {
            script->AddAnimateGraphic(kKzAfterPrevious, 0, door, 1);
        }
        script->AddWalkToEntryFacing(kKzAfterPrevious, 2000, hero, 0, 1);
    } else {
        script->AddUnblockRegion(kKzAfterPrevious, 0, kDoorRegion);
        script->AddAnimate(kKzAfterPrevious, 100, hero, 48, 0);
        script->AddPlaySample(kKzAfterPrevious | kKzDetached, 200, 60212, 1.0, 0);
        if (door != nullptr) {
            script->AddAnimateGraphic(kKzAfterPrevious, 0, door, 1);
        }
        script->AddWalkToEntryFacing(kKzAfterPrevious, 100, hero, 0, 1);
    }
    script->AddBlockRegion(kKzAfterPrevious, 0, kDoorRegion);
    script->AddRoomChangeTo(kKzAfterPrevious, 0, kDoorTarget, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The seat: the hero picks up the visitor's gift when it lies there, sits a
// while and gets up.
void KzStage300Room::Sit() {
    KzHero* hero = Hero();
    KzScript* script = NewScript(10, false);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (KzItemObject* gift = services->FindItemObject(kGift)) {
        // The delete request goes out at once, while the line about the gift waits for the script,
        // 200 after input is blocked.
        services->SendDeleteObject(gift->id, 0);
        script->AddSay(kKzAfterPrevious, 200, tree305, 14, 4, 15, nullptr);
    }
    script->AddAnimate(kKzAfterPrevious, 0, hero, 25, -1);
    script->AddSay(kKzAfterPrevious, 1000, tree305, 14, 4, 0, nullptr);
    script->AddAnimate(kKzAfterPrevious, 500, hero, 26, -1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The cupboard shows its line; the drawer gives its sheet once.
void KzStage300Room::OpenCupboard(bool isDrawer) {
    KzGraphic* graphic = isDrawer ? drawer : cupboard;
    KzScript* script = NewScript(10, false);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPlaySample(kKzAfterPrevious, 0, isDrawer ? 60325 : 60323, 1.0, 0);
    if (graphic != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious, 0, graphic, 1);
    }
    if (isDrawer) {
        // The drawer's line is chosen by a call while the script runs, because it depends on flag
        // 7 and comes with the sheet; the cupboard's line is fixed and can be queued directly.
        script->AddCall(kKzAfterPrevious, 500, OnDrawerOpened);
    } else {
        script->AddSay(kKzAfterPrevious, 500, tree305, kNounCupboard, 4, 0, nullptr);
    }
    script->AddPlaySample(kKzAfterPrevious, 2000, 60326, 1.0, 0);
    if (graphic != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious | kKzDetached, 0, graphic, 8);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The first opening gives the award, sets flag 7, adds the sheet and speaks with condition 1;
// every later one only speaks with condition 2.
uint32_t KzStage300Room::OnDrawerOpened(KzScriptAtom*) {
    KzStage300Room* room = Current();
    if (room == nullptr) {
        return kKzAtomDone;
    }
    if (!room->Flag(7)) {
        if (KzHeroStats* stats = room->services->heroStats) {
            stats->AwardFlag(618);
        }
        room->SetFlag(7, true);
        if (KzInventoryMgr* inventory = room->services->inventory) {
            inventory->AddWithSound(kSheet, 1, KzInventoryMgr::kHero);
        }
        room->Say(room->tree305, kNounDrawer, 4, 1);
    } else {
        room->Say(room->tree305, kNounDrawer, 4, 2);
    }
    return kKzAtomDone;
}

// Unlike the drawer, this checks and sets no flag: each call adds another sheet, so the script
// that uses it must decide how often it runs.
uint32_t KzStage300Room::TakeBedSheet(KzScriptAtom*) {
    KzStage300Room* room = Current();
    if (room != nullptr && room->services->inventory != nullptr) {
        room->services->inventory->AddWithSound(kSheet, 1, KzInventoryMgr::kHero);
    }
    return kKzAtomDone;
}

// Pass exactly 1 or 0, since the argument is also multiplied: 1 moves the hero and delays the lid
// by 800, 0 leaves him still and the lid starts with no delay, as for the spell.
void KzStage300Room::OpenChest(int32_t withAnimation) {
    KzHero* hero = Hero();
    KzScript* script = NewScript(10, false);
    if (script == nullptr) {
        return;
    }
    // Set only after the script exists, so a failed script leaves the chest counted as shut.
    chestOpen = 1;
    script->AddBlockInput(kKzFromStart, 0);
    if (withAnimation != 0 && hero != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 100, hero, 29, -1);
    }
    if (chest != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious, 800 * withAnimation, chest, 1);
    }
    script->AddPlaySample(kKzWithPrevious, 100, 60322, 1.0, 0);
    script->AddCall(kKzAfterPrevious, 500, ShowChestPage);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// A page still on the stack is kept, so storing an item while the chest is already open does not
// lay a second page over it.
uint32_t KzStage300Room::ShowChestPage(KzScriptAtom*) {
    KzStage300Room* room = Current();
    if (room == nullptr || room->Shown(room->chestPage)) {
        return kKzAtomDone;
    }
    KzPage* page = room->services->CreateInventoryPage(kChestOwner, 0);
    if (page == nullptr) {
        return kKzAtomDone;
    }
    static_cast<KzInventoryPage*>(page)->SetCompletion(OnChestClosed, 0);
    room->chestPage = page;
    room->services->ShowPage(page);
    return kKzAtomDone;
}

// The page pointer is cleared before the lid script is built, so the next opening can show a new
// page.
void KzStage300Room::OnChestClosed(void*, KzCallbackArg) {
    KzStage300Room* room = Current();
    if (room == nullptr) {
        return;
    }
    room->chestPage = nullptr;
    room->CloseChest();
}

// The lid comes down; the key and the second of the pair go back to the
// hero, each with its line.
void KzStage300Room::CloseChest() {
    KzHero* hero = Hero();
    // Cleared before the script is made: the chest counts as shut even if no script can be had,
    // though then nothing is handed back.
    chestOpen = 0;
    KzScript* script = NewScript(10, false);
    if (script == nullptr) {
        return;
    }
    KzInventoryMgr* inventory = services->inventory;
    script->AddBlockInput(kKzFromStart, 0);
    // The transfer happens right away, while its line is queued. If the key and the pair both come
    // back, their lines follow one another instead of overlapping.
    if (KzInventoryItem* key = InChest(kKey); key != nullptr && inventory != nullptr) {
        inventory->Transfer(key, KzInventoryMgr::kHero);
        script->AddSay(kKzAfterPrevious, 0, tree305, 21, 8, 16, nullptr);
    }
    KzInventoryItem* a = InChest(kPairA);
    // Only both together in the chest trigger this, and then kPairA alone is moved, leaving kPairB
    // inside. One of the two by itself stays where it is.
    if (a != nullptr && InChest(kPairB) != nullptr && inventory != nullptr) {
        inventory->Transfer(a, KzInventoryMgr::kHero);
        script->AddSay(kKzAfterPrevious, 0, tree305, 21, 8, 22, nullptr);
    }
    if (chest != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious, 300, chest, 8);
    }
    if (hero != nullptr) {
        script->AddAnimate(kKzWithPrevious, 100, hero, 48, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 100, 60205, 1.0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The skill is trained before the script is made, so the attempt counts even without the scene.
// The script needs its callback because of the code atom 116, which goes to OnBedroomAtom.
void KzStage300Room::PickChestLock(KzRoomEvent* event) {
    KzHero* hero = Hero();
    if (KzHeroStats* stats = services->heroStats) {
        stats->TrainSkill(13, 100);
    }
    KzScript* script = NewScript(10, true);
    if (script == nullptr) {
        return;
    }
    // Events without a tree of their own speak from the room's tree.
    KzMessageTree* said = event->messageTree != nullptr ? event->messageTree : tree305;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPreloadSound(kKzWithPrevious, 0, 60467);
    if (hero != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 250, hero, 56, 0);
    }
    script->AddPlaySample(kKzAfterPrevious, 0, 60467, 1.0, 0);
    script->AddSay(kKzAfterPrevious, 0, said, event->noun, event->verb, event->condition, nullptr);
    AddCode(script, kKzAfterPrevious, 0, 116);
    if (hero != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 0, hero, 56, 2);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// An item for the chest: after a moment it goes in, a stack by the amount
// the player picks.
void KzStage300Room::StoreLater(KzInventoryItem* entry) {
    KzScript* script = NewScript(10, false);
    if (script == nullptr) {
        return;
    }
    storing = entry;
    storingItem = entry->item;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddCall(kKzAfterPrevious, 1250, PutItemInChestAtom);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The pending entry is cleared whatever the outcome, so one request stores at most once.
uint32_t KzStage300Room::PutItemInChestAtom(KzScriptAtom*) {
    KzStage300Room* room = Current();
    if (room == nullptr) {
        return kKzAtomDone;
    }
    // The entry may have gone while the room waited.
    KzInventoryItem* entry = room->StillCarried(room->storing);
    room->storing = nullptr;
    if (entry != nullptr && entry->item == room->storingItem) {
        room->PutItemInChest(entry);
    }
    return kKzAtomDone;
}

// The pair's line is only a remark, and the item is still stored. A single item moves at once; a
// stack of 5 opens the count page instead and nothing moves until OnChestCountChosen. If that page
// is already up, the request is dropped.
void KzStage300Room::PutItemInChest(KzInventoryItem* entry) {
    if (entry->item == kPairA || entry->item == kPairB) {
        Say(tree305, 21, 124, 0);
    }
    if (entry->count > 1) {
        if (!Shown(countPage)) {
            if (KzPage* page = services->OpenCountPage(entry)) {
                static_cast<KzItemInfoPage*>(page)->completion.Set(OnChestCountChosen, 0);
                countPage = page;
            }
        }
        return;
    }
    MoveToChest(entry);
}

void KzStage300Room::OnChestCountChosen(void*, KzCallbackArg entry) {
    KzStage300Room* room = Current();
    if (room == nullptr) {
        return;
    }
    room->countPage = nullptr;
    // The page hands back the entry leaving the hero's stack; only one the
    // inventory still holds is moved.
    auto* leaving = reinterpret_cast<KzInventoryItem*>(entry);
    KzInventoryMgr* inventory = room->services->inventory;
    // The argument is only compared with the list, not read, until a match proves it is a live
    // entry. A zero argument matches nothing, so nothing moves and the chest stays as it is.
    for (KzListNode* node = inventory != nullptr ? inventory->entries.First() : nullptr; node != nullptr;
         node = node->Next()) {
        if (node == leaving) {
            room->MoveToChest(leaving);
            return;
        }
    }
}

// Opens the chest with the full animation after the transfer, so the page shown by the script
// already includes the new item.
void KzStage300Room::MoveToChest(KzInventoryItem* entry) {
    if (KzInventoryMgr* inventory = services->inventory; inventory != nullptr && entry != nullptr) {
        inventory->Transfer(entry, kChestOwner);
    }
    OpenChest(1);
}

// Looks for the address in the inventory list before reading the owner, so an entry that has since
// been deleted is not touched. An entry now owned by someone else, such as the chest, gives null.
KzInventoryItem* KzStage300Room::StillCarried(KzInventoryItem* entry) const {
    KzInventoryMgr* inventory = services->inventory;
    for (KzListNode* node = inventory != nullptr && entry != nullptr ? inventory->entries.First() : nullptr;
         node != nullptr; node = node->Next()) {
        if (node == entry) {
            return entry->owner == KzInventoryMgr::kHero ? entry : nullptr;
        }
    }
    return nullptr;
}

// Null means either that the item is not in the chest or that there is no inventory.
KzInventoryItem* KzStage300Room::InChest(int32_t item) const {
    KzInventoryMgr* inventory = services->inventory;
    return inventory != nullptr ? inventory->Find(item, kChestOwner) : nullptr;
}

// Shared rules.

bool KzStage300Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage300Room::SetFlag(int32_t flag, bool on) {
    services->state.SetFlag(flag, on);
}

// Having no network service counts as a single-player game.
bool KzStage300Room::NetworkGame() const {
    return services->network != nullptr && services->network->IsNetworkGame();
}

KzHero* KzStage300Room::Hero() const {
    return services->game != nullptr ? services->game->hero : nullptr;
}

int32_t KzStage300Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    if (tree == nullptr) {
        return 0;
    }
    return services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, -1, nullptr);
}

// May return null, so callers test it before adding steps. Ask for the callback when the script
// carries code atoms from AddCode.
KzScript* KzStage300Room::NewScript(int32_t capacity, bool withCallback) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr && withCallback) {
        script->SetCallback(OnBedroomAtom);
    }
    return script;
}

// The value travels as the atom's first integer; the remaining arguments are filled with zero or
// null.
void KzStage300Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, int32_t value) {
    script->AddAtom(cond, delay, code, KzScriptPtr(nullptr), KzScriptInt(value), KzScriptInt(0),
                    KzScriptInt(0), KzScriptPtr(nullptr));
}

// Fade to black (0), grey (0.7) or normal (1) over a second.
void KzStage300Room::AddFade(KzScript* script, uint32_t cond, int32_t delay, double level) {
    script->AddViewLightFade(cond, delay, KzVector{level, level, level}, 1000);
}

// Compares addresses only and does not read the page, so a pointer to a page that has since closed
// gives false, as null does.
bool KzStage300Room::Shown(const KzPage* page) const {
    KzInterfaceMgr* ui = services->interfaceMgr;
    for (KzListNode* node = ui != nullptr && page != nullptr ? ui->pageStack.First() : nullptr;
         node != nullptr; node = node->Next()) {
        if (node == page) {
            return true;
        }
    }
    return false;
}
