/*
 * Runs a timed fire and registers the factories that create it and the cluster. Activate hands a
 * light to the spell manager, Update counts the time down and feeds flicker and flames, and
 * Deactivate or the destructor takes the light away. The light clears the pointer here whenever it
 * goes, so either side may delete it first.
 */
#include "game/scene/KzEffectObject.h"

#include "game/frame/KzGame.h"
#include "game/scene/KzClusterObject.h"
#include "game/scene/KzLightEffect.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSpellMgr.h"
#include "game/world/KzWorldMgr.h"

namespace {

const KzVector kFlame{1.0, 0.6, 0.0};

KzWorldObject* iMake(int32_t type, int32_t id, const KzByteReader*) {
    if (type == kKzClusterType) {
        return new KzClusterObject(id);
    }
    return new KzEffectObject(id);
}

void iSet(KzWorldObject* object, const KzVector& position, int32_t value) {
    if (auto* effect = dynamic_cast<KzEffectObject*>(object)) {
        effect->position = position;
        effect->left = value;
    }
}

} // namespace

KzEffectObject::~KzEffectObject() {
    delete light;
}

void KzEffectObject::Save(KzByteWriter& out) const {
    KzWorldObject::Save(out);
    out.F64(position.x);
    out.F64(position.y);
    out.F64(position.z);
    out.I32(left);
}

bool KzEffectObject::Load(KzByteReader& in) {
    if (!KzWorldObject::Load(in)) {
        return false;
    }
    // The fields are read in the order Save writes them; a place that is not finite fails the
    // load.
    position.x = KzReadF64(in);
    position.y = KzReadF64(in);
    position.z = KzReadF64(in);
    left = in.I32();
    return in.Ok() && KzAllFinite({position.x, position.y, position.z});
}

void KzEffectObject::Activate(KzWorldHost* to, int32_t argument) {
    KzWorldObject::Activate(to, argument);
    if (light == nullptr && gKzSpellMgr != nullptr) {
        light = new KzLightEffect(position, kFlame, 5.0);
        light->HeldBy(reinterpret_cast<void**>(&light));
        gKzSpellMgr->AddEffect(light);
    }
}

void KzEffectObject::Deactivate(KzWorldHost* from, int32_t argument) {
    // Deleting the light also nulls the member through HeldBy, so the destructor's later delete
    // does nothing and a new Activate makes a fresh light.
    delete light;
    KzWorldObject::Deactivate(from, argument);
}

bool KzEffectObject::Update() {
    const int32_t ms = gKzGame != nullptr ? gKzGame->frameTime : 0;
    left -= ms;
    if (left <= 0) {
        return false;
    }
    if (light != nullptr && gKzGame != nullptr) {
        // A new brightness from 0.7 to 1.0 each frame makes the flicker.
        light->brightness.value = 0.7 + gKzGame->RandomInclusive(15) / 50.0;
    }
    if (gKzParticleSystem != nullptr && ms > 0) {
        // The count follows the frame time: 16 ms gives 16 / 5 + 1 = 4.
        gKzParticleSystem->EmitFloatingBurst(&position, &kFlame, 0.3, ms / 5 + 1);
    }
    return true;
}

void KzInstallEffectFactories(KzWorldMgr& world) {
    world.SetFactory(kKzEffectType, iMake);
    world.SetFactory(kKzClusterType, iMake);
    world.SetEffectSetter(iSet);
}
