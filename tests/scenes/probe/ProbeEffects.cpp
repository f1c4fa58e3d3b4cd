// The particle system's emitters under the rooms' names and the spell
// manager's casts, cast lines, explosions and light points.
#include "tests/scenes/probe/KzProbe.h"

#include "game/scene/KzLightEffect.h"
#include "game/scene/KzSpellEffects.h"

// Calls the particle emitters and the spell manager's effects around the hero's position, mostly
// to see that each call can be made, with checks where a result can be read back. Both steps give
// up at once when their manager is null. In the spell step the hero's attachedEffect is the shared
// state: a cast line is hung there, changed through it, and ended before the next one begins.
KZ_PROBE_STEP(Particles) {
    KzParticleSystem* p = probe.services->particles;
    if (!KZ_PROBE_CHECK(p != nullptr)) {
        return;
    }
    const KzVector at = probe.hero->position;
    const KzVector up{0.0, 0.0, 0.01};
    const KzVector colour{0.5, 0.6, 0.7};
    KZ_PROBE_CHECK(p->Burst(&at, &colour, 1.0, 4) != 0);
    p->EmitBubbles(&at, 4);
    p->EmitRisingSpray(&at, 4, &colour);
    p->EmitTinted(&at, &up, &colour, 4);
    p->EmitSparks(&at, &up, 4);
    p->EmitAroundObject(probe.hero, &colour);
    p->EmitRedSpray(&at, 4);
    p->EmitFloatingBurst(&at, &colour, 1.0, 4);
    p->EmitStreakFan(&at, 0.1, 0.1, &colour);
    KZ_PROBE_CHECK(p->pool != nullptr);
    // The sine must be at or near its peak of 1 at index 64, as it is when 256 entries make a full
    // turn and 64 is the quarter.
    KZ_PROBE_CHECK(p->sinTable[64] > 0.99);
    if (KzParticle* one = probe.services->AllocateParticle(kKzGlow)) {
        one->life = 100;
        one->position = at;
        one->color = colour;
    }
}

KZ_PROBE_STEP(Spells) {
    KzRoomServices* s = probe.services;
    KzSpellMgr* m = s->spells;
    KzHero* hero = probe.hero;
    if (!KZ_PROBE_CHECK(m != nullptr)) {
        return;
    }
    const KzVector at = hero->position;
    const KzVector colour{1.0, 0.5, 0.1};
    m->Explosion(at, colour);
    m->FlashBurst(at, colour);
    m->FlashAt(at);
    m->ActorBurst(hero, colour);
    m->CastSpell(hero, 101511, nullptr, 0, 0);
    m->SendCast(hero, 101511, nullptr, 0, 0);
    const double target[3] = {at.x + 1.0, at.y, at.z};
    m->LaunchProjectile(hero, 101101, target, 1, 0);

    // The cast line between two points, shown to the room and dropped.
    const KzVector end = at.Add({5.0, 0.0, 4.0});
    m->SendCastBetween(at, end, 0, 1.0);
    KZ_PROBE_CHECK(hero->attachedEffect != nullptr);
    // The cast to KzCastEffect is unchecked, so it relies on SendCastBetween having just attached
    // the line. The second point becomes the hero's position plus (5, 0, 5).
    if (auto* line = static_cast<KzCastEffect*>(hero->attachedEffect)) {
        line->second = end.Add({0.0, 0.0, 1.0});
        line->width = 1.0;
    }
    m->SendCastEnd();
    KZ_PROBE_CHECK(hero->attachedEffect == nullptr);
    m->SendCastStart(at, end, 3, 15.0);
    m->SendCastDrop();
    KzCastEffect* own = m->BeginCast(hero, at, end, 1, 5.0);
    KZ_PROBE_CHECK(own != nullptr && hero->attachedEffect == own);
    m->SendCastEnd();

    // Light points the room owns; effects of an object removed.
    static const KzVector kPoints[2] = {{1.0, 80.0, 0.0}, {5.0, 80.0, 0.0}};
    m->lightPointCount = 2;
    m->lightPoints = kPoints;
    m->lightPointCount = 0;
    m->lightPoints = nullptr;
    m->SetLightPoints(2, kPoints);
    KZ_PROBE_CHECK(m->lightPointCount == 2 && m->lightPoints == kPoints);
    // A null array wins over the count: asking for 1 point with no array must leave the count at
    // 0.
    m->SetLightPoints(1, nullptr);
    KZ_PROBE_CHECK(m->lightPointCount == 0 && m->lightPoints == nullptr);
    auto* light = static_cast<KzLightEffect*>(s->CreateLightEffect(at, {0.1, 0.5, 1.0}, 10.0));
    if (KZ_PROBE_CHECK(light != nullptr)) {
        light->brightness.Set(0.0, 8.0, 0.01, KzValueAnimator::kRun);
        // At 0.01 per unit of time, 100 units would bring the value to about 1.0, well short of
        // 8.0. The check asks only that it has left zero.
        probe.Advance(100);
        KZ_PROBE_CHECK(light->brightness.Value() > 0.0);
        // Starts from the value reached, so the light does not jump. kDeleteWhenDone lets it go at
        // the end of the run, so nothing may use the pointer after this.
        light->brightness.Set(light->brightness.Value(), 8.0, 0.01,
                              KzValueAnimator::kDescending | KzValueAnimator::kDeleteWhenDone);
    }
    s->CreateActorGlowEffect(hero, colour, 500);
    m->RemoveByKey(hero);
}
