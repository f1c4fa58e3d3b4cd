/*
 * Serves events in the order they were pushed, and ignores key states set outside 0-255.
 */
#include "PlatInput.h"

bool PlatScriptedInput::Poll(PlatEvent& event) {
    if (queue.empty()) {
        return false;
    }
    event = queue.front();
    queue.pop_front();
    return true;
}

void PlatScriptedInput::SetKeyDown(int vk, bool isDown) {
    if (vk >= 0 && vk < 256) {
        down[static_cast<size_t>(vk)] = isDown;
    }
}
