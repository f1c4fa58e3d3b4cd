// The underworld's rooms on the room bench: what their tests do alike: an
// entry that waits out the walk-in, the hero holding an item selected, an
// event on a model object (the marker), a room code run through the room's
// own script step, and the room change asked for or refused (the rooms
// beyond are other modules).
#pragma once

#include "tests/scenes/labyrinth/KzGuardedRoomBench.h"

#include "game/scene/KzMovingEffect.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzScript.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

class KzIslandBench : public KzGuardedRoomBench {
protected:
    using Flags = std::vector<std::pair<int32_t, bool>>;

    // The scenario's room entered with flags; the sounds of the entry kept,
    // the walk-in waited out, the trace emptied.
    void EnterWith(Flags flags, bool network = false) {
        scenario.flags = std::move(flags);
        scenario.network = network;
        Enter();
        ASSERT_EQ(RoomNumber(), scenario.room.room);
        KeepRoomStep();
        Frames(1);
        entrySounds = Sounds();
        ASSERT_TRUE(UntilFree(15000)) << "after the walk-in";
        trace.Take();
    }

    bool PlayedOnEntry(int32_t sound) const {
        return std::find(entrySounds.begin(), entrySounds.end(), sound) != entrySounds.end();
    }

    // The hero holds one of an item and has it selected.
    void Select(int32_t item) {
        KzInventoryItem* entry = gKzInventoryMgr->Find(item, KzInventoryMgr::kHero);
        if (entry == nullptr) {
            entry = gKzInventoryMgr->Add(item, 1, KzInventoryMgr::kHero);
        }
        gKzInterfaceMgr->chosenItem = entry;
    }

    // An event on a model object of the room, as the cursor gives it.
    int32_t OnObject(KzWorldObject* object, int32_t type, KzRoomEvent* out = nullptr) {
        KzRoomEvent event;
        event.object = object;
        event.kind = type;
        event.verb = type == kKzEventLook ? 1 : 4;
        const int32_t result = Room()->HandleEvent(type, &event);
        if (out != nullptr) {
            *out = event;
        }
        return result;
    }

    // A code of the room run through the room's own script step (d: the
    // atom's target word, s: its first value).
    // The step of the room's scripts, taken from one that runs (the walk-in
    // on entry); it stays good while the module is loaded.
    void KeepRoomStep() {
        KzForEach<KzScript>(game->scripts, [&](KzScript* script) {
            if (script->callback != nullptr) {
                roomStep = script->callback;
            }
        });
    }
    void RunRoomCode(int32_t code, int32_t d = 0, double s = 0.0) {
        KeepRoomStep();
        ASSERT_NE(roomStep, nullptr) << "no script of the room ran";
        KzScript* script = services->CreateScript(1);
        script->SetCallback(roomStep);
        script->AddAtom(kKzFromStart, 0, code, KzScriptInt(d), KzScriptDouble(s), {}, {}, {});
        script->Start();
    }

    bool HasSaid(const std::string& key) const {
        const Keys said = Said();
        return std::find(said.begin(), said.end(), key) != said.end();
    }

    // The room change the room asked for, the one the engine refused (a
    // room whose module is not installed), or the one taken.
    bool AskedFor(int32_t room) const {
        const auto pending = PendingRoomChange();
        if (pending.has_value() && pending->room == room) {
            return true;
        }
        for (const std::string& line : Lines("refused ")) {
            if (line == "refused " + std::to_string(room)) {
                return true;
            }
        }
        return RoomNumber() == room;
    }

    // The room's marker: its one free-standing model object.
    KzType4Object* Marker() const {
        KzType4Object* marker = nullptr;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
            if (marker == nullptr) {
                marker = dynamic_cast<KzType4Object*>(object);
            }
        });
        return marker;
    }

    // A monster of the room by its world id.
    KzMonster* MonsterAt(int32_t id) const { return id > 0 ? dynamic_cast<KzMonster*>(Object(id)) : nullptr; }

    // How many thunders the lightning has rolled since the entry.
    int32_t Thunders() const {
        const std::vector<int32_t> sounds = Sounds();
        return static_cast<int32_t>(std::count(sounds.begin(), sounds.end(), 60525) +
                                    std::count(sounds.begin(), sounds.end(), 60526));
    }

    std::vector<int32_t> entrySounds;
    KzScriptCallback roomStep = nullptr;
};
