// The music of the two endgame rooms (the battle at the blood pool and the
// last fight with the dragon): states 0-8, each fading the current music
// out over its own time and starting the next piece; the state is kept.
//
//   0 the music out over the given ms (deleted) and the ambience stopped
//   1 70193 looping from silence up to full over 3000 ms (not again in 1)
//   2 70207 looping              3 the room ambience kind 12 (2000 ms)
//   4 70183 once now, 70207 looping 1657 ms later
//   5 out over 5000 ms and the ambience stopped (the last fight adds its own
//     step to it)                6 70208 once
//   7 out over 3000 ms           8 out over 2000 ms
//
// Every fade-out clears the sound's keep byte first, so the sound goes by
// itself at the end of its fade (also after the room has gone).
#pragma once

#include <cstdint>

class KzRoomServices;
class Sound;

class KzEndgameMusic {
public:
    void Set(KzRoomServices* services, int32_t next, int32_t fadeMs);
    // The current piece out over ms (deleted at the end) and forgotten.
    void FadeOut(int32_t ms);
    // A piece kept by the room: streamed, its keep byte set, looping or not.
    Sound* Start(KzRoomServices* services, int32_t number, bool loop);

    int32_t state = 0;
    Sound* sound = nullptr;
};
