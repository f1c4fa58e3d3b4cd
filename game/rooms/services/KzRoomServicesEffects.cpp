// 3-4, 12-13, 68-70, 115, 127-141, 161 and 162: fades, particles, the
// scripts that move models and characters, the effects that rooms create,
// clusters, fragments and type-4 models. Each effect goes
// into the spell manager's main list, or its second list for the pictures,
// which owns it from then on; each object into the current room.
#include "scenes/framework/KzRoomServices.h"

#include "game/frame/KzGame.h"
#include "game/rooms/host/KzPictureEffects.h"
#include "game/scene/KzBoltEffect.h"
#include "game/scene/KzGlowEffects.h"
#include "game/scene/KzLightEffect.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSceneModel.h"
#include "game/scene/KzSceneWorldModel.h"
#include "game/scene/KzSpellMgr.h"
#include "game/scene/KzViewEffects.h"
#include "game/rooms/host/KzRoomsWiring.h"
#include "game/scene/KzMultiModelObject.h"
#include "game/scene/KzClusterObject.h"
#include "game/scene/KzMovingEffect.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzWorldMgr.h"

namespace {

// The effect into the main list; without a spell manager it is not made.
template <typename T, typename... A> KzEffect* iMain(KzSpellMgr* spells, A&&... args) {
    // The manager is tested before the allocation, so an effect is never built without a list to
    // own it. Callers get null in that case.
    return spells != nullptr ? spells->AddEffect(new T(std::forward<A>(args)...)) : nullptr;
}

// Shared by both fade starters, which differ only in the stepped value they pass. Without a spell
// manager no fade is made, and fn is not called either.
KzEffect* iFade(KzSpellMgr* spells, int32_t duration, int32_t stepped, KzCallbackFn fn,
                KzCallbackArg argument) {
    if (spells == nullptr) {
        return nullptr;
    }
    auto* fade = new KzFadeEffect(duration, stepped);
    // Set before the fade joins the list, so it cannot run there without its completion callback.
    fade->completion.Set(fn, argument);
    return spells->AddEffect(fade);
}

// The hero's item thrown: one from his entries into flight (owner 16).
int32_t iTakeThrown(int32_t item) {
    KzInventoryMgr* inventory = gKzInventoryMgr;
    // An item the hero does not carry returns 0 before either entry is changed, so nothing can be
    // thrown that he does not have.
    if (inventory == nullptr || inventory->Find(item, KzInventoryMgr::kHero) == nullptr) {
        return 0;
    }
    // One is taken from the hero and one added in flight, so the total stays the same: with three
    // carried, two remain and one is flying.
    inventory->Add(item, -1, KzInventoryMgr::kHero);
    inventory->Add(item, 1, KzInventoryMgr::kInFlight);
    return 1;
}

// Landed or used up: its entry in flight goes.
void iDropThrown(int32_t item) {
    if (KzInventoryMgr* inventory = gKzInventoryMgr) {
        // Removes the whole entry in flight instead of lowering its count. Find may return null,
        // and deleting null does nothing.
        delete inventory->Find(item, KzInventoryMgr::kInFlight);
    }
}

// A cluster of the rooms' three values: the spread and the members' size in
// hundredths of a unit, and the model (0: the default).
KzClusterObject* iCluster(int32_t v, int32_t w, int32_t a, int32_t b, int32_t c) {
    // The constructor takes b's value before a's, the reverse of the order here. With a 150, b 25
    // and c 0 it gets the default model, 0.25 and 1.5. A value of 0 or less selects the fallback,
    // 0.1 for b and 0.5 for a. Dividing by 100.0 keeps the fraction that integer division would
    // drop.
    auto* cluster = new KzClusterObject(-1, c > 0 ? c : KzClusterObject::kDefaultModel,
                                        b > 0 ? b / 100.0 : 0.1, a > 0 ? a / 100.0 : 0.5);
    cluster->v = v;
    cluster->w = w;
    return cluster;
}

} // namespace

// Gives the spell manager the two functions above, or clears both, so that it can move thrown
// items without calling the inventory directly. They are set and cleared as a pair, since one puts
// an item in flight and the other removes it.
void KzRoomsConnectSpells(KzSpellMgr* spells, bool connect) {
    if (spells != nullptr) {
        spells->takeThrownItem = connect ? iTakeThrown : nullptr;
        spells->dropThrownItem = connect ? iDropThrown : nullptr;
    }
}

void KzRoomServices::StartFadeSteps(int32_t duration, KzCallbackFn fn, KzCallbackArg argument) {
    // The effect is not returned, so the callback is the caller's way to learn that the fade has
    // ended.
    iFade(spells, duration, 1, fn, argument);
}

void KzRoomServices::StartFade(int32_t duration, KzCallbackFn fn, KzCallbackArg argument) {
    iFade(spells, duration, 0, fn, argument);
}

KzParticle* KzRoomServices::AllocateParticle(int32_t kind) {
    // The kind is narrowed to eight signed bits, so only -128 to 127 pass unchanged; 300 would
    // arrive as 44.
    return particles != nullptr ? particles->Alloc(static_cast<int8_t>(kind)) : nullptr;
}

KzEffect* KzRoomServices::CreateOverlayEffect(int32_t graphic) {
    // Goes into the second list through AddUnderlay, not through iMain, and is built only if there
    // is a manager to take it.
    return spells != nullptr ? spells->AddUnderlay(new KzOverlayEffect(graphic)) : nullptr;
}

KzEffect* KzRoomServices::CreateSpriteEffect(int32_t graphic, double a, double b, double c, double d) {
    return spells != nullptr ? spells->AddUnderlay(new KzSpriteEffect(graphic, a, b, c, d)) : nullptr;
}

// The burst of emitter slot 2 at the entry point plus the offset: a, b and
// c are the colour's red, green and blue in hundredths, d the amount, at a
// power of 1. An entry point the room does not have emits nothing.
int32_t KzRoomServices::StartParticleEmitter(KzEmitterSetup emitter) {
    KzVector at;
    double heading = 0.0;
    int32_t region = 0;
    // GetEntryPoint also reports failure when there is no region manager, so that case needs no
    // test of its own here.
    if (particles == nullptr || GetEntryPoint(emitter.entry, &at, &heading, &region) != 0) {
        return 0;
    }
    // The offset is added along the world's axes. The heading is fetched but not applied, so
    // turning the entry point does not turn the offset.
    at = at.Add(emitter.offset);
    // Hundredths become fractions: 50 gives 0.5 and 100 gives 1.0. Values above 100 are not
    // clamped here.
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
    // The object is checked here because iMain tests only the spell manager and passes its
    // arguments straight to the constructor.
    return object != nullptr ? iMain<KzMoveToEffect>(spells, object, delay) : nullptr;
}

KzEffect* KzRoomServices::CreateRippleEffect(KzWorldObject* object) {
    return object != nullptr ? iMain<KzRippleEffect>(spells, object) : nullptr;
}

KzEffect* KzRoomServices::CreateHeroEmitterEffect(const KzVector& colour, int32_t lifetime) {
    // The hero is looked up at the time of the call, so the emitter goes to whoever is the hero
    // now.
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

KzEffect* KzRoomServices::CreateParticleEffectAt(const KzParticleEffectSetup& setup) {
    if (setup.where == nullptr || setup.colour == nullptr) {
        return nullptr;
    }
    // The setup's place is untyped, and this method reads it as a position. Its twin
    // CreateParticleEffect reads the same field as an object, and nothing checks which one was
    // stored, so the caller must pick the method that matches.
    return iMain<KzParticleEffect>(spells, *static_cast<const KzVector*>(setup.where), *setup.colour,
                                   setup.size, setup.low, setup.high, setup.rate);
}

KzEffect* KzRoomServices::CreateParticleEffect(const KzParticleEffectSetup& setup) {
    if (setup.where == nullptr || setup.colour == nullptr) {
        return nullptr;
    }
    // The pointer must have been stored as a KzWorldObject pointer, because a cast from an untyped
    // pointer does not adjust for a derived class. The const is removed to pass the object as a
    // changeable one; the pointer argument, in place of a vector, selects the constructor that
    // takes an object.
    auto* object = const_cast<KzWorldObject*>(static_cast<const KzWorldObject*>(setup.where));
    return iMain<KzParticleEffect>(spells, object, *setup.colour, setup.size, setup.low, setup.high,
                                   setup.rate);
}

KzPartTint* KzRoomServices::AddPartTint(KzWorldObject* object, const KzVector& colour, int32_t part,
                                        double start, double end, double rate, uint32_t flags) {
    // The tint belongs to the scene model and not to the object, so an object without one gets
    // null and no tint is allocated.
    KzSceneModel* model = KzSceneModelOf(object);
    if (model == nullptr) {
        return nullptr;
    }
    auto* tint = new KzPartTint(colour, part, start, end, rate, flags);
    model->AddPartTint(tint);
    // The caller gets the same tint that was given to the model, not a copy.
    return tint;
}

KzEffect* KzRoomServices::CreateTintFlashEffect(const KzVector& colour, int32_t ms) {
    return iMain<KzTintFlashEffect>(spells, colour, ms);
}

KzClusterObject* KzRoomServices::CreateClusterObject(const KzVector& position, double heading, int32_t v,
                                                     int32_t w, int32_t a, int32_t b, int32_t c) {
    // The room is tested before anything is built, so no cluster is left over without a room to
    // hold it.
    if (CurrentRoom() < 0) {
        return nullptr;
    }
    KzClusterObject* cluster = iCluster(v, w, a, b, c);
    // Position and heading are written directly before the cluster joins the room. No region is
    // set here.
    cluster->position = position;
    cluster->heading = heading;
    AddToRoom(cluster);
    return cluster;
}

KzClusterObject* KzRoomServices::CreateClusterObjectAt(int32_t entry, int32_t v, int32_t w, int32_t a,
                                                       int32_t b, int32_t c) {
    if (CurrentRoom() < 0) {
        return nullptr;
    }
    KzClusterObject* cluster = iCluster(v, w, a, b, c);
    // Placement comes from the entry point instead of a given position and heading; the rest
    // matches CreateClusterObject.
    cluster->SetEntryPoint(entry);
    AddToRoom(cluster);
    return cluster;
}

KzFragmentObject* KzRoomServices::CreateFragmentObject(KzCharacter* actor, int32_t part) {
    // The fragment is built from the actor, so a null actor is refused before the constructor sees
    // it.
    if (actor == nullptr || CurrentRoom() < 0) {
        return nullptr;
    }
    auto* fragment = new KzFragmentObject(actor, part);
    AddToRoom(fragment);
    return fragment;
}

KzType4Object* KzRoomServices::CreateType4Object(int32_t kind, const KzVector& position, int32_t v,
                                                 int32_t w) {
    if (CurrentRoom() < 0) {
        return nullptr;
    }
    auto* object = new KzType4Object(-1, kind);
    object->position = position;
    object->v = v;
    object->w = w;
    AddToRoom(object);
    // The scene model is looked up only after the object has joined the room, and may be absent.
    // When there is one, the animation is chosen before the frame, so frame 0 refers to animation
    // 0.
    if (KzSceneModel* model = KzSceneModelOf(object)) {
        model->SetAnimation(0);
        model->SetFrame(0);
    }
    return object;
}

KzType4Object* KzRoomServices::CreateType4ObjectAt(int32_t kind, int32_t location, int32_t v, int32_t w) {
    KzVector at;
    double heading = 0.0;
    int32_t region = 0;
    // Failure returns before the object is made, so an unknown location adds nothing to the room.
    if (GetEntryPoint(location, &at, &heading, &region) != 0) {
        return nullptr;
    }
    KzType4Object* object = CreateType4Object(kind, at, v, w);
    if (object != nullptr) {
        // CreateType4Object takes only a position, so heading and region are filled in afterwards,
        // when the object is already in the room.
        object->heading = heading;
        object->region = region;
    }
    return object;
}

KzType4Object* KzRoomServices::CreateType4ObjectAtOffset(int32_t kind, int32_t location,
                                                         const KzVector& offset, int32_t v, int32_t w) {
    KzType4Object* object = CreateType4ObjectAt(kind, location, v, w);
    if (object != nullptr) {
        // Moves the finished object: an entry point at (10, 20, 0) with offset (0, 0, 5) ends at
        // (10, 20, 5). The region stays that of the entry point, even if the offset reaches beyond
        // it.
        object->position = object->position.Add(offset);
    }
    return object;
}

KzSceneModelObject* KzRoomServices::CreateModelObject(int32_t capacity, KzWorldObject* model) {
    // Unlike the objects above, this one is not added to the room; the caller receives it and
    // decides where it goes.
    return new KzSceneModelObject(capacity, model);
}

KzMultiModelObject* KzRoomServices::CreateMultiModelObject(int32_t capacity, KzWorldObject* character) {
    // Also handed over without joining a room, and no current room is needed to make it.
    return new KzMultiModelObject(capacity, character);
}
