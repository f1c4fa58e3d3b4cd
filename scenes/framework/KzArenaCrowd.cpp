/*
 * Runs a looping crowd sound and one-shot cheers off a frame countdown. The loop pointer doubles
 * as the on switch: Step does nothing while it is null, and Stop deletes the sound and clears it,
 * so that Start can make a new one.
 */
#include "scenes/framework/KzArenaCrowd.h"

#include "scenes/framework/KzModule.h"

namespace {

constexpr int32_t kCrowdLoop = 60194;
constexpr int32_t kCheer = 60196;
constexpr int32_t kCheerRange = 32767;

} // namespace

int32_t KzArenaCrowd::NextCountdown(KzRoomServices* services) {
    return services->game != nullptr ? services->game->RandomInclusive(kCheerRange) : kCheerRange;
}

void KzArenaCrowd::Start(KzRoomServices* services) {
    // A second Start draws a new countdown but keeps the loop already playing.
    countdown = NextCountdown(services);
    if (loop != nullptr) {
        return;
    }
    loop = services->CreateSound(kCrowdLoop, 0);
    if (loop != nullptr) {
        loop->SetLoops(-1);
        loop->SetVolume(0.0);
        loop->Play();
        loop->FadeTo(1.5, 3000, 0);
    }
}

void KzArenaCrowd::Step(KzRoomServices* services) {
    if (loop == nullptr) {
        return;
    }
    countdown -= services->game != nullptr ? services->game->frameTime : 0;
    if (countdown < 0) {
        if (Sound* cheer = services->CreateSound(kCheer, 0)) {
            cheer->Play();
        }
        countdown = NextCountdown(services);
    }
}

void KzArenaCrowd::Stop() {
    delete loop;
    loop = nullptr;
}
