/*
 * Keeps the objects of every room in one list per room, indexed by the room's place in
 * kRoomNumbers. New objects are set up first and then go through AddObject, which links them and,
 * when their room is the one shown, passes them to the host. The Send methods hand the request to
 * the network manager in a network game and otherwise carry it out at once. Restoring takes two
 * steps: Read builds all objects in a staging area, and Commit replaces the current world with
 * them, so a save that Read rejects leaves the world as it was.
 */
#include "game/world/KzWorldMgr.h"

#include "game/frame/KzExceptions.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzMobileObject.h"
#include "game/world/KzNewGame.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzWorldHost.h"

#include <algorithm>
#include <cstdio>
#include <vector>

KzWorldMgr* gKzWorldMgr = nullptr;

// Must stay in ascending order without repeats, because FindRoomIndex searches it by halving. A
// room's index is its place here (200 is 1, 261 is 8); saves hold the room number, not the index.
const std::array<int32_t, KzWorldMgr::kRoomCount> KzWorldMgr::kRoomNumbers = {
    0,   200, 210, 220, 230, 240, 250, 260, 261, 262, 263, 264, 265, 266, 267, 268, 269, 270, 280,
    290, 300, 310, 320, 330, 340, 350, 355, 360, 370, 380, 390, 400, 410, 415, 420, 430, 440, 450,
    460, 470, 480, 490, 500, 510, 520, 530, 540, 550, 551, 560, 565, 570, 580, 581, 582, 583, 584,
    585, 586, 587, 588, 589, 590, 591, 592, 593, 594, 595, 596, 597, 598, 599, 600, 601, 602, 603,
    604, 605, 606, 607, 608, 609, 610, 611, 612, 613, 614, 615, 616, 617, 618, 619, 620, 621, 622,
    623, 624, 625, 626, 627, 628, 629, 630, 680, 681, 690, 691, 700, 701, 702, 703, 704, 705, 720,
    730, 735, 740, 750, 760, 761, 762, 765, 766, 767, 770, 780, 790, 791, 795, 800, 801, 805, 806};

namespace {

// The object kinds this subsystem builds itself.
KzWorldObject* iMakeBuiltIn(int32_t type, int32_t id, const KzByteReader*) {
    // The reader is ignored: these kinds start with defaults and get their state from Load
    // afterwards.
    switch (type) {
    case kKzMobileType:
        return new KzMobileObject(type, id);
    case kKzItemType:
        return new KzItemObject(id);
    case kKz2DType:
        return new Kz2DObject(id);
    case kKzFreeModelType:
        return new KzFreeModel(id);
    case kKzStateType:
        return new KzStateObject(id);
    default:
        return nullptr;
    }
}

// Per saved object: type, id and the length of its state.
constexpr size_t kObjectHeader = 12;

} // namespace

KzWorldMgr::KzWorldMgr() {
    // Relies on the built-in type codes lying between these two. A code in the range that the
    // switch does not know passes HasFactory but yields null, so callers test the result as well.
    for (int32_t type = kKzMobileType; type <= kKzStateType; ++type) {
        factories[type] = iMakeBuiltIn;
    }
}

KzWorldMgr::~KzWorldMgr() {
    // Goes through DeleteObject, so hosts of active objects must still exist at this point.
    Clear();
}

int32_t KzWorldMgr::FindRoomIndex(int32_t room) {
    const auto at = std::lower_bound(kRoomNumbers.begin(), kRoomNumbers.end(), room);
    // lower_bound gives the first number not below the one sought: 205 lands on 210, which
    // differs, so the result is -1.
    if (at == kRoomNumbers.end() || *at != room) {
        return -1;
    }
    return static_cast<int32_t>(at - kRoomNumbers.begin());
}

int32_t KzWorldMgr::RoomIndex(int32_t room) {
    const int32_t index = FindRoomIndex(room);
    // Callers rely on this throw to turn away a bad room before they allocate or send something.
    if (index < 0) {
        throw Kz::BadRoomNumber(room);
    }
    return index;
}

void KzWorldMgr::SetFactory(int32_t type, Factory factory) {
    // A type out of range is ignored; a null factory makes the kind unavailable again.
    if (type >= 0 && type < kKzWorldTypeCount) {
        factories[type] = factory;
    }
}

bool KzWorldMgr::HasFactory(int32_t type) const {
    return type >= 0 && type < kKzWorldTypeCount && factories[type] != nullptr;
}

KzWorldObject* KzWorldMgr::Make(int32_t type, int32_t id, const KzByteReader* state) const {
    // A missing factory is fatal on this path. Read and CreateEffectObject ask HasFactory
    // themselves and return a failure instead.
    if (!HasFactory(type)) {
        char detail[32];
        std::snprintf(detail, sizeof detail, "%d", type);
        KzFatal("KzWorldMgr::CreateObject", detail);
    }
    return factories[type](type, id, state);
}

KzWorldObject* KzWorldMgr::CreateObject(int32_t room, int32_t type, int32_t id, KzByteReader* state,
                                        int32_t arrival) {
    const int32_t index = RoomIndex(room);
    KzWorldObject* object = Make(type, id, state);
    if (object == nullptr) {
        return nullptr;
    }
    // Loading comes before linking, so an object with bad state is deleted without having been in
    // a list or seen by the host.
    if (state != nullptr && !object->Load(*state)) {
        delete object;
        return nullptr;
    }
    AddObject(kRoomNumbers[index], object, arrival);
    return object;
}

void KzWorldMgr::DeleteObject(KzWorldObject* object, int32_t) {
    if (object == nullptr) {
        return;
    }
    if (object->active != 0) {
        // Read once up front, so that Deactivate gets the same host whatever RemoveObject does to
        // the object. The host lets go of the object before it is deactivated and deleted.
        KzWorldHost* const roomHost = object->host;
        if (roomHost != nullptr) {
            roomHost->RemoveObject(object);
        }
        object->Deactivate(roomHost, 0);
    }
    delete object;
}

void KzWorldMgr::AddObject(int32_t room, KzWorldObject* object, int32_t arrival) {
    // Linked before the host hears of it, so FindObject already finds the object while it is being
    // activated.
    lists[RoomIndex(room)].Append(object);
    if (host != nullptr && host->RoomNumber() == room) {
        host->AddObject(object, arrival);
    }
}

KzWorldObject* KzWorldMgr::FindObject(int32_t room, int32_t id) const {
    // -1 stands for no object and finds nothing, even if an object carries that id.
    if (id == -1) {
        return nullptr;
    }
    // A negative room searches all rooms in table order and returns the first match; any other
    // room must exist or RoomIndex throws.
    const int32_t first = room < 0 ? 0 : RoomIndex(room);
    const int32_t last = room < 0 ? kRoomCount - 1 : first;
    for (int32_t i = first; i <= last; ++i) {
        for (KzListNode* node = lists[i].First(); node != nullptr; node = node->Next()) {
            auto* object = static_cast<KzWorldObject*>(node);
            if (object->id == id) {
                return object;
            }
        }
    }
    return nullptr;
}

KzWorldObject* KzWorldMgr::CreateCharacter(int32_t room, int32_t id, int32_t kind, const char* name,
                                           int32_t entry, int32_t arrival) {
    // Called only for its throw: a bad room must fail before the character is made, as nothing
    // would own it yet.
    RoomIndex(room);
    if (characterFactory == nullptr) {
        return nullptr;
    }
    KzWorldObject* character = characterFactory(id, kind, name != nullptr ? name : "");
    if (character == nullptr) {
        return nullptr;
    }
    // Set before AddObject, because the host may activate the object there and needs its place by
    // then.
    character->SetEntryPoint(entry);
    AddObject(room, character, arrival);
    return character;
}

KzItemObject* KzWorldMgr::CreateItem(int32_t room, int32_t id, int32_t item, int32_t entry, int32_t quantity,
                                     int32_t arrival) {
    RoomIndex(room);
    auto* pile = new KzItemObject(id, item, quantity);
    pile->SetEntryPoint(entry);
    AddObject(room, pile, arrival);
    return pile;
}

KzItemObject* KzWorldMgr::CreateItemAt(int32_t room, int32_t id, int32_t item, const KzVector& position,
                                       double heading, double pitch, double roll, int32_t quantity,
                                       int32_t arrival) {
    RoomIndex(room);
    auto* pile = new KzItemObject(id, item, quantity);
    // The pose is given directly instead of through an entry point, again before the object is
    // added. Pitch goes into angleY and roll into angleX.
    pile->position = position;
    pile->heading = heading;
    pile->angleY = pitch;
    pile->angleX = roll;
    AddObject(room, pile, arrival);
    return pile;
}

KzWorldObject* KzWorldMgr::CreateEffectObject(int32_t room, int32_t id, const KzVector& position,
                                              int32_t value) {
    RoomIndex(room);
    // An effect kind without a factory gives null here, where Make would treat it as fatal.
    if (!HasFactory(kKzEffectType)) {
        return nullptr;
    }
    KzWorldObject* effect = factories[kKzEffectType](kKzEffectType, id, nullptr);
    if (effect == nullptr) {
        return nullptr;
    }
    // The setter fills in position and value before the effect can be activated; without one it
    // keeps what its factory gave it.
    if (effectSetter != nullptr) {
        effectSetter(effect, position, value);
    }
    AddObject(room, effect, 0);
    return effect;
}

int32_t KzWorldMgr::CountObjects() const {
    int32_t count = 0;
    for (const KzList& list : lists) {
        count += list.Count();
    }
    return count;
}

void KzWorldMgr::SendDeleteObject(int32_t room, int32_t id, int32_t kind) {
    // Checked in both modes, so a bad room throws at the caller instead of going out in a message.
    RoomIndex(room);
    if (KzNetworkGame()) {
        gKzNetMgr->SendWorld12(room, id, kind);
        return;
    }
    // An id that is not found gives null, which DeleteObject accepts.
    DeleteObject(FindObject(room, id), 0);
}

void KzWorldMgr::SendCreateItem(int32_t room, int32_t item, int32_t entry, int32_t quantity) {
    RoomIndex(room);
    if (KzNetworkGame()) {
        gKzNetMgr->SendWorld15(room, item, entry, quantity, 0);
        return;
    }
    // The id is taken only on this path; the network request carries none.
    CreateItem(room, TakeObjectId(), item, entry, quantity, 0);
}

void KzWorldMgr::SendPlaceItem(int32_t room, int32_t id, int32_t item, int32_t entry, int32_t quantity) {
    RoomIndex(room);
    if (KzNetworkGame()) {
        gKzNetMgr->SendWorld17(room, id, item, entry, quantity, 0);
        return;
    }
    // Uses the caller's id, which the network request carries too, so no free id is used up.
    CreateItem(room, id, item, entry, quantity, 0);
}

void KzWorldMgr::SendCreateItemAt(int32_t room, int32_t item, const KzVector& position, double heading,
                                  double pitch, double roll, int32_t quantity, int32_t flag) {
    RoomIndex(room);
    if (KzNetworkGame()) {
        gKzNetMgr->SendWorld16(room, item, position, heading, pitch, roll, quantity, flag);
        return;
    }
    // The flag ends up as the arrival argument of AddObject.
    CreateItemAt(room, TakeObjectId(), item, position, heading, pitch, roll, quantity, flag);
}

void KzWorldMgr::SendCreateCharacter(int32_t room, int32_t kind, const char* name, int32_t entry) {
    RoomIndex(room);
    if (KzNetworkGame()) {
        gKzNetMgr->SendWorld13(room, kind, name, entry, 0);
        return;
    }
    CreateCharacter(room, TakeObjectId(), kind, name, entry, 0);
}

void KzWorldMgr::SendCreateEffectObject(int32_t room, const KzVector& position, int32_t value) {
    RoomIndex(room);
    if (KzNetworkGame()) {
        gKzNetMgr->SendWorld18(room, position, value);
        return;
    }
    CreateEffectObject(room, TakeObjectId(), position, value);
}

void KzWorldMgr::Clear() {
    for (KzOwnedList& list : lists) {
        // The callback deletes the node it is given, so the walk must know the next node before
        // each call.
        KzForEach<KzWorldObject>(list, [this](KzWorldObject* object) { DeleteObject(object, 0); });
    }
    // Ids below kFirstFreeId are left to fixed objects; with the lists empty, numbering can start
    // over.
    nextObjectId = kFirstFreeId;
}

void KzWorldMgr::SetUpNewGame() {
    // The tables bring fixed ids, which would appear twice if objects of an earlier game stayed.
    Clear();
    for (const KzNewGameTable& table : KzNewGameTables()) {
        for (const KzNewGamePlacement& p : table.placements) {
            Place(table.room, p);
        }
    }
}

void KzWorldMgr::Place(int32_t room, const KzNewGamePlacement& p) {
    switch (p.kind) {
    case kKzPlacePicture:
        AddObject(room, new Kz2DObject(p.id, p.value), 0);
        break;
    case kKzPlaceCharacter:
        CreateCharacter(room, p.id, p.value, p.name != nullptr ? p.name : "", p.entry, 0);
        break;
    case kKzPlaceItem:
        CreateItem(room, p.id, p.value, p.entry, p.quantity, 0);
        break;
    case kKzPlaceState:
        AddObject(room, new KzStateObject(p.id, p.value), 0);
        break;
    case kKzPlaceHeld:
        // A held item makes no world object: it goes to the sink with its holder, or is dropped
        // when no sink is set.
        if (heldItemSink != nullptr) {
            heldItemSink(p.value, p.quantity, p.holder);
        }
        break;
    }
}

void KzWorldMgr::Save(KzByteWriter& out) const {
    // Saved so that objects made after a restore do not reuse ids that are already taken.
    out.I32(nextObjectId);
    // Objects without a saved state (moving effects, scripted models) live
    // only while their room is shown and are left out; so are the objects
    // known only here (id below 0), which their room makes anew on every
    // entry, a restored one included.
    const auto kept = [](const KzWorldObject* object) {
        return object->id >= 0 && object->GetSaveSize() != 0;
    };
    // A first pass counts, because the number of rooms and of objects per room is written ahead of
    // the records.
    uint32_t saved[kRoomCount] = {};
    uint32_t rooms = 0;
    for (int32_t i = 0; i < kRoomCount; ++i) {
        for (KzListNode* node = lists[i].First(); node != nullptr; node = node->Next()) {
            saved[i] += kept(static_cast<const KzWorldObject*>(node)) ? 1 : 0;
        }
        rooms += saved[i] != 0 ? 1 : 0;
    }
    out.U32(rooms);
    for (int32_t i = 0; i < kRoomCount; ++i) {
        if (saved[i] == 0) {
            continue;
        }
        out.I32(kRoomNumbers[i]);
        out.U32(saved[i]);
        for (KzListNode* node = lists[i].First(); node != nullptr; node = node->Next()) {
            const auto* object = static_cast<const KzWorldObject*>(node);
            if (!kept(object)) {
                continue;
            }
            // The state goes into a writer of its own first, since its length must stand before
            // its bytes.
            KzByteWriter state;
            object->Save(state);
            out.I32(object->type);
            out.I32(object->id);
            out.U32(static_cast<uint32_t>(state.Size()));
            out.Bytes(state.Data().data(), state.Size());
        }
    }
}

// Fills only the staging area. After a failure that area may hold part of the world and must not
// be committed.
bool KzWorldMgr::Read(KzByteReader& in, Staged& staged, std::string& error) const {
    staged.nextObjectId = in.I32();
    const uint32_t rooms = in.U32();
    if (!in.Ok() || rooms > kRoomCount) {
        error = "world lists: bad room count";
        return false;
    }
    if (staged.nextObjectId < kFirstFreeId) {
        error = "world lists: next object id among the fixed ids";
        return false;
    }
    int32_t previous = -1;
    for (uint32_t r = 0; r < rooms; ++r) {
        const int32_t room = in.I32();
        const uint32_t count = in.U32();
        const int32_t index = FindRoomIndex(room);
        // One test covers three cases: an unknown room has index -1 and fails even against the
        // starting -1, a repeat is equal, and a room out of table order is lower (210 after 220 is
        // 2 against 3). Save writes rooms in table order, so its output passes.
        if (!in.Ok() || index <= previous) {
            error = "world lists: bad or repeated room number";
            return false;
        }
        previous = index;
        // Each object takes at least its 12-byte header, so 100 remaining bytes allow at most 8
        // objects. Dividing avoids the overflow that multiplying the count could cause.
        if (count > in.Remaining() / kObjectHeader) {
            error = "world lists: object count larger than the file";
            return false;
        }
        for (uint32_t k = 0; k < count; ++k) {
            const int32_t type = in.I32();
            const int32_t id = in.I32();
            const uint32_t size = in.U32();
            // The size is checked against the remaining data before a buffer of that size is
            // allocated.
            if (!in.Ok() || !HasFactory(type) || !in.Has(size)) {
                error = "world lists: bad object record";
                return false;
            }
            std::vector<uint8_t> bytes(size);
            in.Bytes(bytes.data(), size);
            // A reader limited to this record keeps a Load that reads too much out of the next
            // object's data.
            KzByteReader state(bytes.data(), bytes.size());
            KzWorldObject* object = factories[type](type, id, &state);
            if (object == nullptr) {
                error = "world lists: object kind not available";
                return false;
            }
            // Appended before loading, so that an object whose Load fails is still held by the
            // staging area.
            staged.lists[index].Append(object);
            // Leftover bytes count as an error too: they mean the record was not written in the
            // layout this type reads.
            if (!object->Load(state) || state.Remaining() != 0) {
                error = "world lists: object state does not fit its type";
                return false;
            }
        }
    }
    return true;
}

void KzWorldMgr::Commit(Staged& staged) {
    Clear();
    for (int32_t i = 0; i < kRoomCount; ++i) {
        // The loop ends only because Append takes the node out of the staged list; otherwise First
        // would keep returning it. The nodes bypass AddObject, so the host is not asked to
        // activate them here.
        while (KzListNode* node = staged.lists[i].First()) {
            lists[i].Append(node);
        }
    }
    // Must come after Clear, which resets the counter to kFirstFreeId.
    nextObjectId = staged.nextObjectId;
}
