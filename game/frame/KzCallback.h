// The completion record that pages, sprites, talkers, sounds, timers and
// animators embed or derive from: its own table (the deleting destructor,
// then Set), the argument and the function. The owner calls
// function(record owner, argument) when the awaited event happens.
//
// The argument keeps its meaning (one word of user data) but is wide enough
// for a pointer, since callers hand their objects through it.
#pragma once

#include <cstdint>

using KzCallbackArg = std::intptr_t;
// (the object that completed, e.g. the timer or animator; the argument)
using KzCallbackFn = void (*)(void* source, KzCallbackArg argument);

class KzCallback {
public:
    KzCallback() = default;
    KzCallback(KzCallbackFn function, KzCallbackArg argument) : argument(argument), function(function) {}
    virtual ~KzCallback() = default;
    virtual void Set(KzCallbackFn function, KzCallbackArg argument);

    // Calls the function with (source, argument); nothing without one.
    void Call(void* source) const {
        if (function != nullptr) {
            function(source, argument);
        }
    }
    bool IsSet() const { return function != nullptr; }
    KzCallbackArg Argument() const { return argument; }
    KzCallbackFn Function() const { return function; }

protected:
    KzCallbackArg argument = 0;
    KzCallbackFn function = nullptr;
};
