// The platform services the game runs on, chosen at start-up (a window or
// headless) and handed to the game object, which does not own them.
#pragma once

class PlatAudioOutput;
class PlatClock;
class PlatDialogs;
class PlatDisplay;
class PlatInput;

struct KzPlatform {
    PlatClock* clock = nullptr;
    PlatDisplay* display = nullptr;
    PlatInput* input = nullptr;
    PlatDialogs* dialogs = nullptr;
    PlatAudioOutput* audio = nullptr; // may be null: no sound output
    // Folder of the single-instance locks.
    const char* lockFolder = nullptr;
};
