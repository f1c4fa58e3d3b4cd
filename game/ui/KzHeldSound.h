// The music and ambience that pages hold while they are open: started held
// (the keep byte set, so that the sound manager never deletes it under the
// page), and let go of with a fade when the page no longer wants it.
#pragma once

#include <cstdint>

class Sound;

// Starts sound number (streamed or not) with loops repeats (-1 without end),
// fading in over fadeIn ms (0: at once). Null when the sound is missing,
// every channel is busy or there is no sound output: a page without its
// music still works.
Sound* KzStartHeldSound(int32_t number, int32_t streamed, int32_t loops, int32_t fadeIn);
// Plays sound number once, not held (the sound manager deletes it at its
// end); nothing when it is missing or damaged, every channel is busy or
// there is no sound output.
void KzPlayOnce(int32_t number);
// Lets go of a held sound: its end callback is removed and it fades to
// silence over ms, after which the sound manager deletes it. Nothing for
// null.
void KzFadeOutHeldSound(Sound* sound, int32_t ms);
// The music and ambience (channel 1) alone to a level over 500 ms, so that
// a page's own sound among the effects keeps its level; nothing without a
// sound manager.
void KzFadeMusicChannel(double level);
