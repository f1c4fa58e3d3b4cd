/*
 * Generates one accessor function per named pool from a single macro. Each accessor keeps its pool
 * in a function-local static, so later calls return a reference to the same object.
 */
#include "game/frame/KzPools.h"

// Construction waits for the first call, so using a pool does not depend on the order of static
// initialisation.
#define KZ_NAMED_POOL(function, name, pageSize)                                                              \
    KzPool& function() {                                                                                     \
        static KzPool pool(name, pageSize);                                                                  \
        return pool;                                                                                         \
    }

KZ_NAMED_POOL(KzPagePool, "KzPage", 4096)
KZ_NAMED_POOL(KzElementPool, "KzElement", 8192)
KZ_NAMED_POOL(KzGraphicPool, "KzGraphic", 3872)
KZ_NAMED_POOL(KzTimerPool, "KzTimer", 1184)
KZ_NAMED_POOL(KzMessageTreePool, "KzMessageTree", 2048)
KZ_NAMED_POOL(KzInventoryItemPool, "KzInventoryItem", 2336)
KZ_NAMED_POOL(KzScriptPool, "KzScript", 4096)
KZ_NAMED_POOL(KzEffectPool, "KzEffect", 4096)
KZ_NAMED_POOL(KzSoundPool, "Sound", 4096)
KZ_NAMED_POOL(KzFreeModelPool, "KzFreeModel", 4096)
