#include "game/world/KzModelObject.h"

#include "game/frame/KzMath.h"
#include "game/world/KzWorldHost.h"

KzModelObject::KzModelObject(int32_t type, int32_t id, int32_t modelNumber)
    : KzWorldObject(type, id), modelNumber(modelNumber) {}

KzModelObject::KzModelObject(int32_t type, int32_t id) : KzWorldObject(type, id) {}

KzModelObject::~KzModelObject() {
    delete model;
}

void KzModelObject::Save(KzByteWriter& out) const {
    KzWorldObject::Save(out);
    out.I32(modelNumber);
    out.F64(position.x);
    out.F64(position.y);
    out.F64(position.z);
    out.F64(heading);
    out.F64(angleY);
    out.F64(angleX);
    out.F64(scale);
    out.I32(shown);
    out.F64(radius);
    out.F64(height);
    out.I32(region);
    out.I32(pendingEntry);
}

bool KzModelObject::Load(KzByteReader& in) {
    if (!KzWorldObject::Load(in)) {
        return false;
    }
    modelNumber = in.I32();
    position.x = KzReadF64(in);
    position.y = KzReadF64(in);
    position.z = KzReadF64(in);
    heading = KzReadF64(in);
    angleY = KzReadF64(in);
    angleX = KzReadF64(in);
    scale = KzReadF64(in);
    shown = in.I32();
    radius = KzReadF64(in);
    height = KzReadF64(in);
    region = in.I32();
    pendingEntry = in.I32();
    return in.Ok() &&
           KzAllFinite({position.x, position.y, position.z, heading, angleY, angleX, scale, radius, height});
}

void KzModelObject::Activate(KzWorldHost* newHost, int32_t argument) {
    KzWorldObject::Activate(newHost, argument);
    if (newHost == nullptr) {
        return;
    }
    if (model == nullptr) {
        model = newHost->CreateModel(modelNumber);
        if (model != nullptr) {
            ModelMade();
        }
    }
    if (heading == kEntryPending && pendingEntry >= 0) {
        PlaceAtEntry(pendingEntry, false);
    }
    if (model != nullptr && shown == 0) {
        model->Hide();
    }
}

void KzModelObject::Deactivate(KzWorldHost* oldHost, int32_t argument) {
    delete model;
    model = nullptr;
    KzWorldObject::Deactivate(oldHost, argument);
}

void KzModelObject::AttachView(KzWorldView* view) {
    if (model != nullptr) {
        model->AttachToView(view);
    }
}

bool KzModelObject::Update() {
    if (model != nullptr) {
        model->SetPose(position, heading, angleY, angleX, scale);
        model->Update();
    }
    return true;
}

void KzModelObject::Draw() {
    if (model != nullptr && shown != 0) {
        model->Draw();
    }
}

void KzModelObject::SetEntryPoint(int32_t entry) {
    pendingEntry = entry;
    if (active == 0 || !PlaceAtEntry(entry, false)) {
        heading = kEntryPending;
    }
}

bool KzModelObject::PlaceAtEntry(int32_t entry, bool turnAround) {
    KzEntryPoint point;
    if (host == nullptr || !host->GetEntryPoint(entry, point)) {
        return false;
    }
    position = point.position;
    heading = turnAround ? point.heading + KzMath::pi : point.heading;
    region = point.region;
    pendingEntry = -1;
    return true;
}
