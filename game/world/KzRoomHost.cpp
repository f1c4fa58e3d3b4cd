/*
 * Brings a room up, steps it each frame and takes it down again. The constructor publishes the
 * host, loads the region map, activates the room's objects and then runs the installed build step;
 * TearDown undoes this from the destructor or after a failed build. Steps that belong to scene
 * modules and views go through the hooks in parts, each tested for null before it is called. The
 * object list belongs to the world manager, while the trigger and view lists are emptied here.
 */
#include "game/world/KzRoomHost.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/Sound.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzScript.h"
#include "game/world/KzWorldMgr.h"

namespace {

// Timed spell effects that end with the room they were cast in.
constexpr int32_t kRoomSpellEffects[] = {101508, 101604};

} // namespace

KzRoomHostParts KzRoomHost::parts;

// The Objects lookup runs in the initialiser list, so if it raises, no global has been pointed at
// this host yet.
KzRoomHost::KzRoomHost(int32_t room, int32_t view, int32_t restored)
    : room(room), objects(gKzWorldMgr != nullptr ? &gKzWorldMgr->Objects(room) : nullptr), view(view),
      restored(restored) {
    if (gKzGame != nullptr) {
        gKzGame->roomHost = this;
    }
    // The map is there before the room's objects are activated, so they
    // find their regions on it, also in rooms that share another's map.
    if (gKzRegionManager != nullptr) {
        // Only the map load takes the mapped number; the object list and RoomNumber() keep to the
        // requested room.
        gKzRegionManager->LoadRoom(parts.regionRoom != nullptr ? parts.regionRoom(room) : room);
    }
    if (gKzCombatMgr != nullptr) {
        gKzCombatMgr->ResetRoom();
    }
    if (gKzWorldMgr != nullptr) {
        gKzWorldMgr->host = this;
    }
    if (objects != nullptr) {
        KzForEach<KzWorldObject>(*objects, [this](KzWorldObject* object) { object->Activate(this, 0); });
    }
    if (parts.build != nullptr) {
        try {
            // C++ does not run the destructor of an object whose constructor throws, so the
            // clean-up is called by hand before the exception goes on.
            parts.build(*this, view, restored);
        } catch (...) {
            // A room that cannot be built leaves nothing half made behind.
            TearDown();
            throw;
        }
    }
}

KzRoomHost::~KzRoomHost() {
    TearDown();
}

void KzRoomHost::TearDown() {
    KzGame* game = gKzGame;
    if (game != nullptr) {
        // Scripts go first, while the room's objects are still active, because deleting a script
        // that has not ended cancels its atoms.
        KzDeleteScripts(game->scripts);
    }
    if (parts.shutdown != nullptr) {
        parts.shutdown(*this);
    }
    if (gKzCombatMgr != nullptr) {
        gKzCombatMgr->ClearRoom(this);
    }
    if (game != nullptr) {
        game->timers.DeleteAll();
        if (game->hero != nullptr) {
            for (const int32_t effect : kRoomSpellEffects) {
                game->hero->stats.AddTimedEffect(effect, 0);
            }
        }
    }
    if (objects != nullptr) {
        KzForEach<KzWorldObject>(*objects, [this](KzWorldObject* object) {
            if (object->active != 0) {
                object->Deactivate(this, 0);
            }
        });
    }
    // Both globals are cleared only while they still point here, so a host that has taken them
    // over in the meantime keeps them.
    if (game != nullptr && game->roomHost == this) {
        game->roomHost = nullptr;
    }
    if (gKzWorldMgr != nullptr && gKzWorldMgr->host == this) {
        gKzWorldMgr->host = nullptr;
    }
    if (parts.release != nullptr) {
        parts.release(*this);
    }
    triggers.DeleteAll();
    views.DeleteAll();
}

// A null colour changes nothing. A colour of (1, 0.5, 0) gives an ambient of (0.6, 0.3, 0) and is
// itself stored as the light.
void KzRoomHost::SetLight(const KzVector* colour, int32_t flag) {
    if (colour == nullptr) {
        return;
    }
    ambient = colour->Multiply(0.6);
    light = *colour;
    if (parts.setLight != nullptr) {
        parts.setLight(*this, *colour, flag);
    }
}

// With a hook installed, updating the view member is left to the hook; the host alone just records
// the index.
void KzRoomHost::SetView(int32_t newView) {
    if (parts.setView != nullptr) {
        parts.setView(*this, newView);
    } else {
        view = newView;
    }
}

// The list owns the trigger. The returned pointer is borrowed and is dead at the latest after
// TearDown.
KzProximityTrigger* KzRoomHost::AddProximityTrigger(KzProximityTrigger::CallbackFn callback,
                                                    const KzVector* point, double radius, int32_t mode) {
    auto* trigger = new KzProximityTrigger(callback, point, radius, mode);
    triggers.Append(trigger);
    return trigger;
}

void KzRoomHost::Update() {
    KzForEach<KzProximityTrigger>(triggers, [](KzProximityTrigger* trigger) { trigger->Test(); });
    if (parts.update != nullptr) {
        parts.update(*this);
    }
}

void KzRoomHost::ApplyDetailSetting() {
    if (parts.applyDetail != nullptr) {
        parts.applyDetail(*this);
    }
}

void KzRoomHost::UpdateObjects() {
    if (objects == nullptr) {
        return;
    }
    KzListNode* before = nullptr;
    for (KzListNode* node = objects->First(); node != nullptr;) {
        auto* object = static_cast<KzWorldObject*>(node);
        // Inactive objects are passed over without an update, but still count as the last object
        // known to remain.
        if (object->active == 0 || object->Update()) {
            before = node;
            node = node->Next();
            continue;
        }
        // After a false answer node may already be freed, so it is only compared, not read. In a
        // list A, B, C where B deleted itself, A's successor is now C and the walk goes on there.
        // With no earlier object, or one that has left this list, it resumes at the head.
        KzListNode* after =
            before != nullptr && before->Owner() == objects ? before->Next() : objects->First();
        if (after == node) {
            // It asked to go but is still there: the room drops it.
            after = node->Next();
            // The successor was read just above because this call frees the node that holds the
            // link.
            gKzWorldMgr->DeleteObject(object, 0);
        }
        node = after;
    }
}

void KzRoomHost::AddObject(KzWorldObject* object, int32_t arrival) {
    // The world manager has put it in the room's list already. Joining the
    // view shown gives its model the frame to draw into; without it an
    // object added after the view was set is never drawn.
    object->Activate(this, arrival);
    if (roomView != nullptr) {
        object->AttachView(roomView);
    }
}

// The host walks the world manager's list and has no entry of its own to drop.
void KzRoomHost::RemoveObject(KzWorldObject*) {}

KzWorldModel* KzRoomHost::CreateModel(int32_t modelNumber) {
    return parts.createModel != nullptr ? parts.createModel(modelNumber) : nullptr;
}

KzWorldPicture* KzRoomHost::CreatePicture(int32_t picture, KzWorldView* view) {
    return parts.createPicture != nullptr ? parts.createPicture(*this, picture, view) : nullptr;
}

// Fills a local first, so out stays untouched when the answer is false.
bool KzRoomHost::GetEntryPoint(int32_t entry, KzEntryPoint& out) const {
    KzLocation location;
    if (gKzRegionManager == nullptr || !gKzRegionManager->GetLocation(entry, location)) {
        return false;
    }
    out.position = location.position;
    out.heading = location.heading;
    out.region = location.region;
    return true;
}

// Just these three failures are swallowed; any other exception reaches the caller.
void KzRoomHost::PlaySoundAt(int32_t sound, const KzVector& position, int32_t delay) {
    try {
        Sound* played = new Sound(sound, 0);
        played->SetPosition(&position, 0, 0, 0);
        played->PlayAfter(delay, 0);
    } catch (const G2::TooManySounds&) {
    } catch (const KzNoSound&) {
    } catch (const Kz::ResNotFound&) {
        // A sound the data does not hold is not heard.
    }
}
