/*
 * Keeps one process-wide hooks pointer that is never null, falling back to gNoHooks.
 */
#include "PlatCursorHooks.h"

namespace {

PlatCursorHooks gNoHooks;
PlatCursorHooks* gHooks = &gNoHooks;

} // namespace

PlatCursorHooks& PlatGetCursorHooks() {
    return *gHooks;
}

void PlatSetCursorHooks(PlatCursorHooks* hooks) {
    gHooks = hooks != nullptr ? hooks : &gNoHooks;
}
