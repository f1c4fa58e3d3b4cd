/*
 * Keeps an object's pose, held items and pending entry point across saves and room changes, and
 * gives it a drawing model only while it is active. Activate makes the model and settles a pending
 * entry, Update copies the pose into it, and Deactivate deletes it, so the methods between them
 * accept a null model. Save and Load go through the same fields in the same order, with the held
 * items last, behind their count.
 */
#include "game/world/KzModelObject.h"

#include "game/frame/KzMath.h"
#include "game/world/KzItemEntry.h"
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
    out.U32(static_cast<uint32_t>(heldItems.Count()));
    KzForEach<KzItemEntry>(heldItems, [&](KzItemEntry* entry) {
        out.I32(entry->item);
        out.I32(entry->count);
        out.I32(entry->owner);
        out.I32(entry->enchanted);
    });
}

namespace {

// An entry a holder may keep: an item of the table, at least one of it.
bool iHoldable(int32_t item, int32_t count, int32_t enchanted) {
    return item >= KzItemEntry::kFirstItem && item <= KzItemEntry::kLastItem && count >= 1 &&
           count <= KzItemEntry::kMostCount && (enchanted == 0 || enchanted == 1);
}

} // namespace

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
    // The held entries are read whole before any is kept: a count beyond the
    // bytes there, or an entry no holder can keep, refuses the state.
    const uint32_t held = in.U32();
    // An entry takes four int32, 16 bytes: with 40 bytes left, 40 / 16 = 2, so a count of 3 is
    // refused before the loop. Dividing also avoids the overflow that held * 16 could give.
    if (!in.Ok() || held > kMostHeldItems || held > in.Remaining() / 16) {
        return false;
    }
    KzOwnedList entries;
    for (uint32_t i = 0; i < held; ++i) {
        const int32_t item = in.I32();
        const int32_t count = in.I32();
        const int32_t owner = in.I32();
        const int32_t enchanted = in.I32();
        if (!iHoldable(item, count, enchanted)) {
            return false;
        }
        auto* entry = new KzItemEntry(item, count, owner);
        entry->enchanted = enchanted;
        entries.Append(entry);
    }
    if (!in.Ok() ||
        !KzAllFinite({position.x, position.y, position.z, heading, angleY, angleX, scale, radius, height})) {
        return false;
    }
    heldItems.DeleteAll();
    // Each entry leaves the local list before it joins heldItems, so ownership moves over in the
    // saved order and the loop ends once the local list is empty.
    while (KzListNode* entry = entries.First()) {
        entry->Unlink();
        heldItems.Append(entry);
    }
    return true;
}

void KzModelObject::Activate(KzWorldHost* newHost, int32_t argument) {
    KzWorldObject::Activate(newHost, argument);
    if (newHost == nullptr) {
        return;
    }
    // A model that already exists is kept, so a repeated activation does not make a second one.
    if (model == nullptr) {
        model = newHost->CreateModel(modelNumber);
        if (model != nullptr) {
            ModelMade();
        }
    }
    // Exact comparison works because 128.0 is only a marker, never computed. If placing fails,
    // marker and entry both stay, and the next activation tries again.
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
    // pendingEntry is stored first because a successful placement resets it to -1; otherwise it
    // stays, with the marker, for Activate.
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
    // The half turn is added without wrapping: a heading of 4.0 becomes about 7.14.
    heading = turnAround ? point.heading + KzMath::pi : point.heading;
    region = point.region;
    pendingEntry = -1;
    return true;
}
