#include "game/frame/KzCallback.h"

void KzCallback::Set(KzCallbackFn function, KzCallbackArg argument) {
    this->function = function;
    this->argument = argument;
}

void KzCallback::Call(void* source) const {
    if (function != nullptr) {
        function(source, argument);
    }
}
