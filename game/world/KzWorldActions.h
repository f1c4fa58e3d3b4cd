// The script actions of the game state and the world's own objects (flags,
// the rooms' hold count, 2D objects, animation preloading) and of sounds.
// A sound action keeps the channel and reservation of its sound in the atom's
// work area and asks the mixer whether that sound still plays, so no sound
// points back at an atom and an atom never reaches a sound that is gone.
#pragma once

// 39, 47, 51, 61 and 62.
void KzInstallWorldActions();
// 43-46 and 48.
void KzInstallSoundActions();
