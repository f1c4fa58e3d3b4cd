// The crowd of the city arena, heard in its antechamber and on its grounds:
// a loop that fades in, and a cheer at random moments (0 to 32.767 s apart)
// while the loop plays. A room embeds one, starts it when a fight is on,
// steps it every frame and stops it in Shutdown.
#pragma once

#include <cstdint>

class KzRoomServices;
class Sound;

class KzArenaCrowd {
public:
    // The loop (sound 60194) from silence to 1.5 over 3 s, and the first
    // cheer's countdown.
    void Start(KzRoomServices* services);
    // The frame time off the countdown; below 0 a cheer (60196, not kept)
    // and a new countdown. Nothing before Start.
    void Step(KzRoomServices* services);
    // The loop goes at once.
    void Stop();

    bool On() const { return loop != nullptr; }

    int32_t countdown = 0; // ms until the next cheer
    Sound* loop = nullptr;

private:
    static int32_t NextCountdown(KzRoomServices* services);
};
