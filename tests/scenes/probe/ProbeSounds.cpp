// The sound manager and sounds as the rooms use them.
#include "tests/scenes/probe/KzProbe.h"

KZ_PROBE_STEP(Sounds) {
    KzRoomServices* s = probe.services;
    Sound* sound = s->CreateSound(60028, 0);
    KZ_PROBE_CHECK(sound != nullptr);
    if (sound != nullptr) {
        delete sound;
    }
}
