// A conversation page's hook as a script's conversation atom carries it:
// the atom keeps a general callback, the page calls it with its argument
// block and a reason.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/ui/KzConversationPage.h"

inline KzCallbackFn KzTalkHook(KzConversationHook hook) {
    return reinterpret_cast<KzCallbackFn>(reinterpret_cast<void (*)()>(hook));
}
