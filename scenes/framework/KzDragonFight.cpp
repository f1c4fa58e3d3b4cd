#include "scenes/framework/KzDragonFight.h"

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
