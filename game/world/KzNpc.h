// A character without statistics of its own, made by the rooms by kind (kept
// as its type code, and the model it is drawn as) and name.
#pragma once

#include "game/world/KzCharacter.h"

class KzNpc : public KzCharacter {
public:
    static constexpr int32_t kNonPlayer = 2;

    KzNpc(int32_t id, int32_t npcKind, const char* name = "") : KzCharacter(id, kNonPlayer, name) {
        typeCode = npcKind;
        modelNumber = npcKind;
    }
};
