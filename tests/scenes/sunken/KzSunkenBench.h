// The room bench for the sunken city's rooms: a hero who can stay and work
// under water (the breathing item worn, statistic 15 at 100: a new hero
// drowns in seconds and swims too badly to work at a gate), characters by
// id, sounds and lines, entry points and room changes.
#pragma once

#include "tests/scenes/bench/KzRoomBench.h"

#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <string>

class KzSunkenBench : public KzRoomBench {
protected:
    static constexpr int32_t kBreathing = 101185;

    void SetUp() override {
        KzRoomBench::SetUp();
        scenario.items = {{kBreathing, 1}};
    }

    void Swimmer() {
        services->heroStats->value[15] = 100;
        game->hero->motion.motion = 0;
        KzInventoryItem* breathing = services->inventory->Find(kBreathing, KzInventoryMgr::kHero);
        ASSERT_NE(breathing, nullptr);
        services->inventory->Equip(breathing, 0);
    }
    void EnterRoom() {
        Enter();
        Swimmer();
    }
    void RestoreRoom() {
        Restore();
        Swimmer();
    }

    KzCharacter* Character(int32_t id) const {
        KzWorldObject* object = Object(id);
        return object != nullptr && object->type == kKzCharacterType ? static_cast<KzCharacter*>(object)
                                                                     : nullptr;
    }
    bool Played(int32_t sound) const {
        const std::vector<int32_t> sounds = Sounds();
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }
    bool SaidKey(const std::string& key) const {
        const Keys said = Said();
        return std::find(said.begin(), said.end(), key) != said.end();
    }
    KzVector EntryPoint(int32_t entry) const {
        KzVector at;
        double heading = 0.0;
        int32_t region = -1;
        services->GetEntryPoint(entry, &at, &heading, &region);
        return at;
    }
    void ChangeTo(int32_t room, int32_t view = 0) {
        KzRoomTarget to{room, view, 0};
        game->ChangeRoom(&to, 0, 0);
    }
};
