/*
 * Supplies the default behaviour of a world object and the teardown that clears what still refers
 * to it. A property change enters through SendProperty, which either sends it over the network or
 * passes it straight to the virtual ApplyProperty. Activate and Deactivate keep host and active in
 * step.
 */
#include "game/world/KzWorldObject.h"

#include "game/net/KzNetMgr.h"
#include "game/world/KzScript.h"

#include <algorithm>
#include <cmath>
#include <cstring>

KzNetMgr* gKzNetMgr = nullptr;
void (*gKzForgetEffectsOf)(const KzWorldObject*) = nullptr;

KzWorldObject::KzWorldObject(int32_t type, int32_t id) : type(type), id(id) {}

KzWorldObject::~KzWorldObject() {
    KzForgetScriptObject(this);
    if (gKzForgetEffectsOf != nullptr) {
        gKzForgetEffectsOf(this);
    }
    // Each Detach moves links on to the next link, so the loop ends with every KzObjectLink to
    // this object reading null.
    while (links != nullptr) {
        links->Detach();
    }
}

bool KzWorldObject::IsShared() const {
    return true;
}

int32_t KzWorldObject::GetSaveSize() const {
    // Runs the virtual Save into a scratch buffer, so a derived class that extends Save gets the
    // right size without overriding this.
    KzByteWriter scratch;
    Save(scratch);
    return static_cast<int32_t>(scratch.Size());
}

void KzWorldObject::Save(KzByteWriter& out) const {
    out.I32(solid);
    out.I32(clickable);
    out.I32(stateWord);
}

bool KzWorldObject::Load(KzByteReader& in) {
    // The order must match Save, as the values carry no tags.
    solid = in.I32();
    clickable = in.I32();
    stateWord = in.I32();
    return in.Ok();
}

void KzWorldObject::ApplyProperty(int32_t, int32_t, const uint8_t*) {}

void KzWorldObject::Activate(KzWorldHost* newHost, int32_t) {
    host = newHost;
    active = 1;
}

void KzWorldObject::Deactivate(KzWorldHost*, int32_t) {
    host = nullptr;
    active = 0;
}

void KzWorldObject::AttachView(KzWorldView*) {}

bool KzWorldObject::Update() {
    return true;
}

void KzWorldObject::Draw() {}

void KzWorldObject::AfterDraw() {}

void KzWorldObject::SetEntryPoint(int32_t) {}

void KzWorldObject::SetMessageTree(KzMessageTree* tree, int32_t noun) {
    messageTree = tree;
    messageNoun = noun;
}

KzMessageTree* KzWorldObject::GetMessageTree() const {
    return messageTree;
}

int32_t KzWorldObject::GetMessageNoun() const {
    return messageNoun;
}

void KzWorldObject::SendProperty(int32_t code, int32_t length, const void* data) {
    if (id >= 0 && KzNetworkGame()) {
        gKzNetMgr->SendObjectMessage(id, code, length, data);
        return;
    }
    ApplyProperty(code, length, static_cast<const uint8_t*>(data));
}

int32_t KzPropertyInt(int32_t length, const uint8_t* data, int32_t index) {
    // Index 1, for example, needs a length of at least 8 and reads bytes 4 to 7.
    if (data == nullptr || index < 0 || length < 4 * (index + 1)) {
        return 0;
    }
    KzByteReader in(data + 4 * index, 4);
    return in.I32();
}

bool KzAllFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}
