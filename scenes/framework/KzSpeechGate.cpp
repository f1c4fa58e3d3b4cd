#include "scenes/framework/KzSpeechGate.h"

#include "scenes/framework/KzModule.h"

namespace {

constexpr int32_t kTextOnly = -1;

} // namespace

int32_t KzSpeechGate::Say(KzMessageTree* tree, int32_t lineNoun, int32_t lineVerb, int32_t lineCondition,
                          int32_t linePriority) {
    if (linePriority >= limit || (busy != 0 && priority < linePriority)) {
        return 0;
    }
    KzRoomServices* engine = services != nullptr ? services : gKzServices;
    if (engine == nullptr) {
        return 0;
    }
    // Counted before the call: the engine may end the line (and call back)
    // inside it. A line that was never said, and so never calls back, is
    // taken off again, so that the count does not stay up for ever.
    const int32_t endedBefore = ended;
    ++pending;
    const int32_t said = engine->Say(tree, lineNoun, lineVerb, lineCondition, OnSayDone,
                                     reinterpret_cast<KzCallbackArg>(this), nullptr, kTextOnly, nullptr);
    if (said == 0) {
        if (ended == endedBefore && pending > 0) {
            --pending;
        }
        return 0;
    }
    busy = 1;
    priority = linePriority;
    noun = static_cast<int16_t>(lineNoun);
    verb = static_cast<int16_t>(lineVerb);
    condition = static_cast<int16_t>(lineCondition);
    return 1;
}

int32_t KzSpeechGate::OnSayDone(int32_t, KzCallbackArg argument) {
    auto* gate = reinterpret_cast<KzSpeechGate*>(argument);
    if (gate != nullptr) {
        gate->busy = 0;
        ++gate->ended;
        if (gate->pending > 0) {
            --gate->pending;
        }
    }
    return 0;
}
