/*
 * Scales one hit with integer halving that truncates: 30 from spell 101503 becomes 15, then 7
 * without the sacrifice.
 */
#include "scenes/framework/KzDragonWound.h"

int32_t KzDragonWound(int32_t damage, int32_t item, bool sacrificeMade) {
    if (item > 101499) {
        damage = item == 101503 || item == 101506 || item == 101523 ? damage / 2
                 : item == 101505 || item == 101704                 ? damage
                                                                    : 0;
    }
    return sacrificeMade ? damage : damage / 2;
}
