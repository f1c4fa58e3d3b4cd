#include "game/frame/KzCallback.h"

// Replaces both values together; a null function makes Call do nothing.
void KzCallback::Set(KzCallbackFn function, KzCallbackArg argument) {
    this->function = function;
    this->argument = argument;
}
