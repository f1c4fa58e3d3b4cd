/*
 * Runs what the two approach rooms have in common: the saved state, the script step that fades the
 * view, the light points, the gate and the hum. Points set through SetPoint reach the spell
 * manager only when OnViewChanged runs, so a later change waits for the next view change. Shutdown
 * withdraws the points and releases the hum.
 */
#include "scenes/glimmerhold/common/KzApproachRoom.h"

#include "scenes/framework/KzModule.h"

namespace {

constexpr int32_t kHumFadeIn = 1000;
constexpr int32_t kHumFadeOut = 500;

} // namespace

void KzApproachRoom::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// Static, so it has no room to ask and takes the services from the module's global.
uint32_t KzApproachRoom::OnScriptStep(KzScriptAtom* atom) {
    if (atom == nullptr) {
        return kKzAtomDone;
    }
    if (atom->code != kFadeCode) {
        return atom->Execute();
    }
    if (gKzServices != nullptr) {
        gKzServices->StartFadeSteps(kFadeMs, nullptr, 0);
    }
    // Reported even without services, so the atom does not wait on a fade that never began.
    return kKzAtomDone;
}

KzScript* KzApproachRoom::CreateFadeScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnScriptStep);
    }
    return script;
}

void KzApproachRoom::AddFade(KzScript* script, uint32_t cond, int32_t delay) {
    script->AddAtom(cond, delay, kFadeCode, KzScriptPtr(nullptr), {}, {}, {}, {});
}

Kz2DObject* KzApproachRoom::Gate() const {
    KzWorldObject* object = services->FindRoomObject(gateId);
    // The type is checked before the downcast; an object of another type under this id counts as
    // no gate.
    return object != nullptr && object->type == kKz2DType ? static_cast<Kz2DObject*>(object) : nullptr;
}

KzWorldObject* KzApproachRoom::Hero() const {
    return services->game != nullptr ? services->game->hero : nullptr;
}

void KzApproachRoom::SetPoint(int32_t index, const KzVector& point) {
    if (index >= 0 && index < kPointCount) {
        points[index] = point;
    }
}

void KzApproachRoom::SetPointToEntry(int32_t index, int32_t entry) {
    KzVector point;
    double heading = 0.0;
    int32_t region = -1;
    // Zero means the entry was found; otherwise the point keeps its earlier value.
    if (services->GetEntryPoint(entry, &point, &heading, &region) == 0) {
        SetPoint(index, point);
    }
}

void KzApproachRoom::StartHum() {
    humSound = services->CreateSound(kHum, 1);
    if (humSound == nullptr) {
        return;
    }
    humSound->Channel().keep = 1;
    humSound->SetLoops(-1);
    // Silent before Play, so the fade rises from nothing to full over 1000 ms.
    humSound->SetVolume(0.0);
    humSound->Play();
    humSound->FadeTo(1.0, kHumFadeIn, 0);
}

void KzApproachRoom::OnViewChanged(int32_t) {
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(kPointCount, points);
    }
    if (Kz2DObject* gate = Gate()) {
        gate->SetFrame(0);
    }
}

void KzApproachRoom::Shutdown() {
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(0, nullptr);
    }
    // The hum fades out after the room and goes by itself.
    if (humSound != nullptr) {
        humSound->Channel().keep = 0;
        humSound->FadeTo(0.0, kHumFadeOut, 1);
        // Dropping the pointer makes a second Shutdown leave the fading sound alone.
        humSound = nullptr;
    }
}
