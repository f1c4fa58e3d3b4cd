// The room bench for the temple rooms of the sunken city and the oracle
// (460, 470 and 480), over the city rooms' bench: a saved block from the
// room's struct, characters by kind, the clock stepped until a trace line
// comes, an event with the clicked object, and the conversation on top.
#pragma once

#include "tests/scenes/city/KzCityRoomBench.h"

#include "game/ui/KzConversationPage.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzWorldObject.h"

#include <functional>
#include <string>
#include <vector>

class KzTempleBench : public KzCityRoomBench {
protected:
    template <typename Block> void SetSaved(const Block& block) { scenario.state = BytesOf(block); }

    std::vector<KzCharacter*> CharactersOfKind(int32_t kind) const {
        std::vector<KzCharacter*> found;
        for (KzCharacter* person : People()) {
            if (person->modelNumber == kind) {
                found.push_back(person);
            }
        }
        return found;
    }

    KzItemObject* ItemObject(int32_t item) const { return services->FindItemObject(item); }

    bool HasLine(const std::string& line) const {
        const std::vector<std::string> lines = trace.Starting(line);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Frames of ms each (20 by default) until the trace holds the line; its
    // time in ms from now, or -1.
    int32_t MsUntilLine(const std::string& line, int most = 1000, int32_t ms = 20) {
        for (int frame = 1; frame <= most; ++frame) {
            Pass(ms);
            if (HasLine(line)) {
                return frame * ms;
            }
        }
        return -1;
    }

    // An event of the type on a noun, with the object clicked.
    int32_t HandleOn(int32_t type, int32_t noun, int32_t verb, KzWorldObject* object) {
        KzRoomEvent event;
        event.noun = static_cast<int16_t>(noun);
        event.verb = static_cast<int16_t>(verb);
        event.kind = type;
        event.object = object;
        event.itemObjectId = object != nullptr ? object->id : -1;
        return Room()->HandleEvent(type, &event);
    }
};
