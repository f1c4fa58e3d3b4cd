// The attack record: what hurts a character, whether a blow, an effect or a
// spell. Every such hurt goes through DeliverAttack (KzCharacter.h).
#pragma once

#include <cstdint>

class KzCharacter;

enum KzAttackKind : int32_t {
    kKzAttackEnvironment = 2, // no attacker
    kKzAttackBlow = 4,
    kKzAttackWhole = 8, // the target's whole health
    kKzAttackSpell = 16,
    kKzAttackWater = 32,
};

struct KzAttackRecord {
    int32_t kind = 0;
    int32_t strength = 0; // damage; negative heals
    int32_t third = 0;
    int32_t fourth = 0;
    double direction[2] = {1.0, 0.0}; // cosine and sine of the blow's heading
    KzCharacter* attacker = nullptr;
    int32_t item = 0; // weapon, item or spell id
};
