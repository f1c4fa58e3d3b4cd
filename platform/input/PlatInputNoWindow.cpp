/*
 * Gives null for any display, so callers must handle having no input.
 */
#include "PlatInput.h"

std::unique_ptr<PlatInput> PlatOpenWindowInput(PlatDisplay*) {
    return nullptr;
}
