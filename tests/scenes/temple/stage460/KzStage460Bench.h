// The temple of Poseidon (460) on the room bench: the room's fields, its
// characters by id, the game's timers, and a room code run through the
// room's own script step.
#pragma once

#include "tests/scenes/temple/KzTempleBench.h"

#include "game/frame/KzTimer.h"
#include "game/world/KzScript.h"
#include "game/world/KzStateObject.h"
#include "scenes/temple/stage460/KzStage460Room.h"

class KzStage460Bench : public KzTempleBench {
protected:
    void SetUp() override {
        KzTempleBench::SetUp();
        scenario.room = {460, 0, 0};
        scenario.previousRoom = 450;
    }

    KzStage460Room* Temple() const { return static_cast<KzStage460Room*>(Room()); }
    const KzStage460State& Block() const { return Temple()->state; }

    void EnterRoom() {
        Enter();
        ASSERT_EQ(RoomNumber(), 460);
        services->heroStats->value[15] = 100; // stays under water
        Frames(1);
    }

    KzCharacter* CharacterById(int32_t id) const {
        KzWorldObject* object = Object(id);
        return object != nullptr && object->type == kKzCharacterType ? static_cast<KzCharacter*>(object)
                                                                     : nullptr;
    }

    KzStateObject* Passage() const { return static_cast<KzStateObject*>(Object(140)); }

    int32_t Timers() const {
        int32_t n = 0;
        for (KzListNode* node = game->timers.First(); node != nullptr; node = node->Next()) {
            ++n;
        }
        return n;
    }

    // A room code through the room's own step, on a script of the test's.
    void RunCode(int32_t code, int32_t v1 = 0) {
        KzScriptCallback step = nullptr;
        for (KzListNode* node = game->scripts.First(); node != nullptr; node = node->Next()) {
            auto* script = static_cast<KzScript*>(node);
            if (step == nullptr && script->callback != nullptr) {
                step = script->callback;
            }
        }
        ASSERT_NE(step, nullptr) << "no script of the room runs";
        KzScript* script = services->CreateScript(1);
        script->SetCallback(step);
        script->AddAtom(kKzFromStart, 0, code, KzScriptPtr(nullptr), KzScriptInt(v1), {}, {}, {});
        script->Start();
    }
};
