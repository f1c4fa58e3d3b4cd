// Translation of the window system's keys (SDL2 scancodes and key codes) to
// virtual-key numbers and to the game's key codes.
#pragma once

// The virtual-key number of an SDL scancode; 0 when it has none.
int PlatVirtualKeyOfScancode(int scancode);

// The game key code of a pressed key that does not arrive as text (Enter,
// Escape, the arrows, ...); 0 for the others.
int PlatGameKeyOfKeycode(int keycode);
