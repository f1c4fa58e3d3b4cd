// 3-4, 115, 127-138, 161 and 162: fades, particles and the effects that
// rooms create; each effect goes into the spell manager's main list, or its
// second list for the pictures, which owns it from then on.
#include "scenes/framework/KzRoomServices.h"

#include "game/frame/KzGame.h"
#include "game/rooms/KzPictureEffects.h"
#include "game/scene/KzBoltEffect.h"
#include "game/scene/KzGlowEffects.h"
#include "game/scene/KzLightEffect.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSceneModel.h"
#include "game/scene/KzSceneWorldModel.h"
#include "game/scene/KzSpellMgr.h"
#include "game/scene/KzViewEffects.h"
#include "game/world/KzHero.h"

namespace {

// The effect into the main list; without a spell manager it is not made.
template <typename T, typename... A> KzEffect* iMain(KzSpellMgr* spells, A&&... args) {
    // Callers name T and the compiler deduces A, so the arguments reach the constructor of T as
    // they were passed, references included.
    return spells != nullptr ? spells->AddEffect(new T(std::forward<A>(args)...)) : nullptr;
}

// Without a spell manager fn is dropped uncalled, so a caller that waits for the end of the fade
// hears nothing.
KzEffect* iFade(KzSpellMgr* spells, int32_t duration, int32_t stepped, KzCallbackFn fn,
                KzCallbackArg argument) {
    if (spells == nullptr) {
        return nullptr;
    }
    auto* fade = new KzFadeEffect(duration, stepped);
    // Set before the effect is handed over, so the callback is in place from the moment the
    // manager has it.
    fade->completion.Set(fn, argument);
    return spells->AddEffect(fade);
}

} // namespace

// Differs from StartFade only in the stepped flag, 1 here and 0 there; neither passes on the
// effect that iFade returns.
void KzRoomServices::StartFadeSteps(int32_t duration, KzCallbackFn fn, KzCallbackArg argument) {
    iFade(spells, duration, 1, fn, argument);
}

void KzRoomServices::StartFade(int32_t duration, KzCallbackFn fn, KzCallbackArg argument) {
    iFade(spells, duration, 0, fn, argument);
}

KzParticle* KzRoomServices::AllocateParticle(int32_t kind) {
    // The kind is narrowed to a signed byte, so only values from -128 to 127 arrive unchanged.
    return particles != nullptr ? particles->Alloc(static_cast<int8_t>(kind)) : nullptr;
}

KzEffect* KzRoomServices::CreateOverlayEffect(int32_t graphic) {
    // AddUnderlay, not AddEffect: this and the sprite effect are the pictures that belong in the
    // second list.
    return spells != nullptr ? spells->AddUnderlay(new KzOverlayEffect(graphic)) : nullptr;
}

KzEffect* KzRoomServices::CreateSpriteEffect(int32_t graphic, double a, double b, double c, double d) {
    return spells != nullptr ? spells->AddUnderlay(new KzSpriteEffect(graphic, a, b, c, d)) : nullptr;
}

// The burst of emitter slot 2 at the entry point plus the offset: a, b and
// c are the colour's red, green and blue in hundredths, d the amount, at a
// power of 1. An entry point the room does not have emits nothing.
int32_t KzRoomServices::StartParticleEmitter(KzEmitterSpec emitter) {
    KzVector at;
    double heading = 0.0;
    int32_t region = 0;
    // GetEntryPoint fills the three locals and reports success with 0. Heading and region are
    // asked for only because the call needs somewhere to put them.
    if (particles == nullptr || GetEntryPoint(emitter.entry, &at, &heading, &region) != 0) {
        return 0;
    }
    // The offset is added along the world's axes; the entry point's heading does not turn it.
    at = at.Add(emitter.offset);
    // 50, 100 and 0 become 0.5, 1.0 and 0.0.
    const KzVector colour{emitter.a / 100.0, emitter.b / 100.0, emitter.c / 100.0};
    return particles->EmitBurst(&at, &colour, 1.0, emitter.d);
}

KzEffect* KzRoomServices::CreateBoltEffect(const KzVector& from, const KzVector& to, const KzVector& light,
                                           int32_t a, double b, double c, double d) {
    return iMain<KzBoltEffect>(spells, from, to, light, a, b, c, d);
}

KzEffect* KzRoomServices::CreateLightEffect(const KzVector& position, const KzVector& colour, double radius) {
    return iMain<KzLightEffect>(spells, position, colour, radius);
}

KzEffect* KzRoomServices::CreateMoveToEffect(KzWorldObject* object, int32_t delay) {
    // The object is tested before the effect is built, so its constructor never gets null; the
    // other effects tied to an object do the same.
    return object != nullptr ? iMain<KzMoveToEffect>(spells, object, delay) : nullptr;
}

KzEffect* KzRoomServices::CreateRippleEffect(KzWorldObject* object) {
    return object != nullptr ? iMain<KzRippleEffect>(spells, object) : nullptr;
}

KzEffect* KzRoomServices::CreateHeroEmitterEffect(const KzVector& colour, int32_t lifetime) {
    // The effect is bound to the hero who exists at the time of the call, so without a game or a
    // hero there is nothing to attach it to.
    if (game == nullptr || game->hero == nullptr) {
        return nullptr;
    }
    return iMain<KzObjectEmitterEffect>(spells, game->hero, colour, lifetime);
}

KzEffect* KzRoomServices::CreateActorGlowEffect(KzCharacter* actor, const KzVector& colour, int32_t a) {
    return actor != nullptr ? iMain<KzActorGlowEffect>(spells, actor, colour, a) : nullptr;
}

KzEffect* KzRoomServices::CreateObjectGlowEffect(KzWorldObject* object, const KzVector& colour,
                                                 int32_t lifetime) {
    return object != nullptr ? iMain<KzObjectGlowEffect>(spells, object, colour, lifetime) : nullptr;
}

// spec.where is an untyped pointer and is read as a KzVector here, but as a KzWorldObject in
// CreateParticleEffect. Nothing at run time can tell them apart, so the caller must pick the
// method that fits what it stored.
KzEffect* KzRoomServices::CreateParticleEffectAt(const KzParticleEffectSpec& spec) {
    if (spec.where == nullptr || spec.colour == nullptr) {
        return nullptr;
    }
    // Passing the vector itself selects the constructor for a place; the object pointer in
    // CreateParticleEffect selects the other one.
    return iMain<KzParticleEffect>(spells, *static_cast<const KzVector*>(spec.where), *spec.colour, spec.size,
                                   spec.low, spec.high, spec.rate);
}

KzEffect* KzRoomServices::CreateParticleEffect(const KzParticleEffectSpec& spec) {
    if (spec.where == nullptr || spec.colour == nullptr) {
        return nullptr;
    }
    // The spec holds a pointer to const, while the effect takes an object it may change, so the
    // const is cast away.
    auto* object = const_cast<KzWorldObject*>(static_cast<const KzWorldObject*>(spec.where));
    return iMain<KzParticleEffect>(spells, object, *spec.colour, spec.size, spec.low, spec.high, spec.rate);
}

KzPartTint* KzRoomServices::AddPartTint(KzWorldObject* object, const KzVector& colour, int32_t part,
                                        double start, double end, double rate, uint32_t flags) {
    // A tint belongs to the object's scene model and not to the spell manager, so it works without
    // one.
    KzSceneModel* model = KzSceneModelOf(object);
    if (model == nullptr) {
        return nullptr;
    }
    // Built only after the model is found, so no tint is left without a taker. The caller gets the
    // same pointer that the model was given.
    auto* tint = new KzPartTint(colour, part, start, end, rate, flags);
    model->AddPartTint(tint);
    return tint;
}

// Takes no object, so null here can only come from a missing spell manager or from AddEffect
// itself.
KzEffect* KzRoomServices::CreateTintFlashEffect(const KzVector& colour, int32_t ms) {
    return iMain<KzTintFlashEffect>(spells, colour, ms);
}
