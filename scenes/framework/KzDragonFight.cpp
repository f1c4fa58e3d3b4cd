#include "scenes/framework/KzDragonFight.h"

#include "game/world/KzCombatant.h"
#include "game/world/KzHeroStats.h"
#include "game/ui/KzInventoryMgr.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomObjects.h"

#include <algorithm>

int32_t KzFighterHealth(KzCharacter* c) {
    KzStats* stats = c != nullptr ? c->GetStats() : nullptr;
    return stats != nullptr ? stats->value[KzStats::kHealth] : 0;
}

void KzRefillHealth(KzCharacter* c) {
    if (KzStats* stats = c != nullptr ? c->GetStats() : nullptr) {
        stats->SetHealth(stats->MaxHealth());
    }
}

void KzTintScorched(KzCharacter* c) {
    KzSceneModel* model = c != nullptr ? c->SceneModel() : nullptr;
    if (model != nullptr) {
        const auto times = [](const KzVector& v) { return KzVector{v.x * 0.7, v.y * 0.5, v.z * 0.5}; };
        model->SetLighting(times(model->ambientFactor), times(model->diffuseFactor), 1);
    }
}

bool KzFromDragon(const KzAttackRecord* attack, const KzCharacter* dragon) {
    return attack != nullptr &&
           ((dragon != nullptr && attack->attacker == dragon) || attack->item == kKzDragonDrain);
}

void KzSpareLastHealth(KzAttackRecord* attack, KzCharacter* c) {
    attack->strength = std::max(0, std::min(attack->strength, KzFighterHealth(c) - 1));
}

void KzTakeUpAxe(KzCombatant* c, int32_t axe) {
    if (c == nullptr) {
        return;
    }
    if (KzSceneModel* model = c->SceneModel()) {
        for (int32_t part = 8; part <= 11; ++part) {
            model->ShowPart(part);
        }
    }
    c->SetHeldItems(axe, -1, -1);
}

bool KzGiveIlvaneSword(KzCombatant* c, int32_t itemNoun) {
    constexpr int32_t fIlvaneSword = 138;
    if (c == nullptr || gKzServices == nullptr || gKzServices->state.Flag(fIlvaneSword)) {
        return false;
    }
    const int32_t sword = itemNoun == 80 ? 101124 : 101125;
    if (gKzServices->heroStats != nullptr) {
        gKzServices->heroStats->AdjustStanding(100);
    }
    c->SetHeldItems(sword, -1, -1);
    gKzServices->state.SetFlag(fIlvaneSword, true);
    if (gKzServices->inventory != nullptr) {
        gKzServices->inventory->Add(sword, -1, 0);
    }
    return true;
}
