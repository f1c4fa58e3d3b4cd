// The probe module's room: it lists and runs the registered steps when the
// test asks (KzProbeProtocol.h); every other call of the game on it keeps the
// framework's default.
#include "tests/scenes/probe/KzProbe.h"

namespace {

// Module globals start from these values at every load; the steps register
// themselves while the module's static objects are made.
KzProbeStep* gFirstStep = nullptr;
int32_t gStepCount = 0;

class KzStage998Room : public KzRoom {
public:
    using KzRoom::KzRoom;

    void GetStateBlock(void** data, int32_t* size) override {
        *data = block;
        *size = sizeof block;
    }
    void Init(int32_t) override {}
    void OnMessage(int32_t id, void* data) override {
        if (id != kKzProbeRequest || data == nullptr) {
            KzRoom::OnMessage(id, data);
            return;
        }
        Serve(*static_cast<KzProbeRequest*>(data));
    }

private:
    static void Serve(KzProbeRequest& r) {
        const KzProbeStep* step = KzProbeStep::At(r.index);
        switch (r.command) {
        case kKzProbeCount:
            r.result = KzProbeStep::Count();
            break;
        case kKzProbeName:
            r.result = reinterpret_cast<intptr_t>(step != nullptr ? step->name : nullptr);
            break;
        case kKzProbeRun:
            if (step == nullptr || r.context == nullptr) {
                r.result = -1;
                break;
            }
            step->run(*r.context);
            r.result = r.context->failures;
            break;
        default:
            r.result = -1;
            break;
        }
    }

    uint8_t block[16];
};

} // namespace

KzProbeStep::KzProbeStep(const char* name, RunFn run) : name(name), run(run) {
    KzProbeStep** at = &gFirstStep;
    while (*at != nullptr && std::strcmp((*at)->name, name) < 0) {
        at = &(*at)->next;
    }
    next = *at;
    *at = this;
    ++gStepCount;
}

const KzProbeStep* KzProbeStep::At(int32_t index) {
    const KzProbeStep* step = index >= 0 ? gFirstStep : nullptr;
    for (int32_t i = 0; step != nullptr && i < index; ++i) {
        step = step->next;
    }
    return step;
}

int32_t KzProbeStep::Count() {
    return gStepCount;
}

KZ_SCENE_MODULE(KzStage998Room)
