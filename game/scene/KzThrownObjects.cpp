// The thrown, dropped and flung kinds of moving effects (E, F and G).
#include "game/frame/KzGame.h"
#include "game/frame/KzMath.h"
#include "game/scene/KzLightEffect.h"
#include "game/scene/KzMovingEffect.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSceneWorldModel.h"
#include "game/scene/KzSpellMgr.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace {

constexpr int32_t kModelBase = 100900; // an item's world model is its id less this
constexpr double kItemScale = 1.0 / 12.0;
constexpr int32_t kHitCode = 57;
constexpr int32_t kUnhurtModels = 120;

int32_t iRandom(int32_t n) {
    return gKzGame != nullptr ? gKzGame->RandomInclusive(n) : 0;
}

double iFrameMs() {
    return gKzGame != nullptr ? gKzGame->frameTimeD : 0.0;
}

int32_t iRoom() {
    return gKzGame != nullptr && gKzGame->roomHost != nullptr ? gKzGame->roomHost->room : -1;
}

bool iIn(int32_t item, int32_t first, int32_t last) {
    return item >= first && item <= last;
}

void iSendRoomMessage(int32_t message, const KzVector& point) {
    if (gKzGame != nullptr && gKzGame->roomHost != nullptr) {
        gKzGame->roomHost->SendRoomMessage(message, point);
    }
}

// The item lies in the current room at a point, and its entry in flight
// goes.
void iPlaceItem(int32_t item, const KzVector& at, double heading, double pitch, int32_t count = 1) {
    if (gKzWorldMgr != nullptr && iRoom() >= 0) {
        gKzWorldMgr->SendCreateItemAt(iRoom(), item, at, heading, pitch, 0.0, count, 0);
    }
    if (gKzSpellMgr != nullptr) {
        gKzSpellMgr->ThrownItemGone(item);
    }
}

} // namespace

// E: dropped from the inventory.

KzThrownObject::KzThrownObject(int32_t item, const KzVector& start, const KzVector& startVelocity)
    : KzMovingEffect(item - kModelBase, -1, start, std::atan2(startVelocity.y, startVelocity.x),
                     startVelocity),
      item(item) {
    scale = kItemScale;
    physics = 1;
    restitution = 0.8;
    PlaySound(60314);
}

void KzThrownObject::Land(KzVector&, uint32_t, int32_t contact) {
    if (finished != 0) {
        return;
    }
    contactState = contact;
    position.z += 0.2;
    if (gKzParticleSystem != nullptr) {
        gKzParticleSystem->EmitDustPuff(&position, 32);
    }
    iPlaceItem(item, position, heading, 0.0, count);
    finished = 1;
}

// F: thrown by a character.

namespace {

// Items that bounce (throwing stars), that shatter, and the bouncing ball.
bool iKnife(int32_t item) {
    return iIn(item, 101110, 101113);
}
bool iBreakable(int32_t item) {
    return iIn(item, 101146, 101151);
}
bool iRock(int32_t item) {
    return iIn(item, 101117, 101120) || item == 101235;
}
constexpr int32_t kBall = 101197;
constexpr int32_t kDart = 101116;

} // namespace

KzThrownItem::KzThrownItem(int32_t item, int32_t value, KzCharacter* thrower, double startHeading,
                           const KzVector& startVelocity)
    : KzMovingEffect(item == kFireFlask ? 712 : item - kModelBase, thrower != nullptr ? thrower->id : -1,
                     thrower != nullptr ? thrower->position.Add({0.0, 0.0, 5.0}) : KzVector{}, startHeading,
                     startVelocity),
      item(item), value(value) {
    scale = kItemScale;
    physics = 1;
    restitution = item == kBall ? 0.5 : 0.1;
    // The record starts as the item's, is completed by the thrower's
    // statistics, and then takes the throw's value.
    attack.kind = 128;
    attack.strength = iIn(item, 101110, 101118) ? 10 : 0;
    attack.direction[0] = std::cos(startHeading);
    attack.direction[1] = std::sin(startHeading);
    attack.attacker = thrower;
    attack.item = item;
    if (thrower != nullptr) {
        KzCompleteAttack(attack, *thrower);
    }
    attack.strength =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{attack.strength} + value, INT32_MIN, INT32_MAX));
    bounces = iKnife(item) ? 1 : 0;
}

void KzThrownItem::Activate(KzWorldHost* to, int32_t argument) {
    KzMovingEffect::Activate(to, argument);
}

bool KzThrownItem::FromLocalHero() const {
    return gKzGame != nullptr && gKzGame->hero != nullptr && source == gKzGame->hero->id;
}

void KzThrownItem::Recreate(double lift) {
    if (FromLocalHero()) {
        const double pitch = std::atan2(flight.z, std::hypot(flight.x, flight.y));
        iPlaceItem(item, position.Add({0.0, 0.0, lift}), heading, pitch);
    }
}

bool KzThrownItem::Update() {
    const double ms = iFrameMs();
    // Its time runs also while play is held.
    lifetime -= static_cast<int32_t>(ms);
    if (lifetime < 0) {
        Expire();
        return false;
    }
    if (iKnife(item) ? bounces > 0 : item == kBall) {
        SpinPart(ms * 0.02, 1);
    } else if (iBreakable(item)) {
        SpinPart(ms * 0.02, 2);
    } else if (velocity.x != 0.0 || velocity.y != 0.0) {
        heading = std::atan2(velocity.y, velocity.x);
    }
    if (!KzMovingEffect::Update()) {
        return false;
    }
    if (item == kFireFlask && gKzParticleSystem != nullptr) {
        const KzVector at = position.Add({0.0, 0.0, 0.4});
        const KzVector colour{1.0, 0.6, 0.0};
        gKzParticleSystem->EmitTrailPuffs(&at, &velocity, &colour, static_cast<int32_t>(ms) / 4);
    }
    return true;
}

void KzThrownItem::Expire() {
    finished = 1;
}

void KzThrownItem::React(KzVector& v, bool landing, int32_t contact) {
    if (iKnife(item)) {
        if (landing && contact == kStopped) {
            finished = 1;
            PlaySound(60304);
            Recreate(0.0);
        } else if (bounces > 0) {
            velocity = v;
            --bounces;
            PlaySound(60377);
        }
    } else if (item == kDart) {
        finished = 1;
        PlaySound(60052 + iRandom(2));
    } else if (iRock(item)) {
        if (landing && contact == kStopped) {
            finished = 1;
            Recreate(0.0);
            PlaySound(60064);
        } else {
            velocity = v;
            PlaySound(60060 + iRandom(3));
        }
    } else if (iBreakable(item)) {
        finished = 1;
        if (gKzParticleSystem != nullptr) {
            gKzParticleSystem->EmitRedSpatter(&position);
        }
        PlaySound(60981 + iRandom(1));
        if (FromLocalHero() && gKzSpellMgr != nullptr) {
            gKzSpellMgr->ThrownItemGone(item);
        }
    } else if (item == kBall) {
        PlaySound(60306);
        if (landing && contact == kStopped) {
            finished = 1;
            Recreate(0.0);
        }
    } else if (item == kFireFlask) {
        finished = 1;
        if (FromLocalHero()) {
            if (gKzWorldMgr != nullptr && iRoom() >= 0) {
                gKzWorldMgr->SendCreateEffectObject(iRoom(), position, 14400);
            }
            if (gKzSpellMgr != nullptr) {
                gKzSpellMgr->ThrownItemGone(item);
            }
        }
        PlaySound(60935);
        if (gKzSpellMgr != nullptr) {
            auto* flash = new KzLightEffect(position, {1.0, 0.6, 0.0}, 5.0);
            flash->brightness.Set(0.3, 1.0, 0.001,
                                  KzValueAnimator::kPingPong | KzValueAnimator::kDeleteWhenDone);
            gKzSpellMgr->AddEffect(flash);
        }
    } else {
        finished = 1;
        Recreate(0.2);
    }
}

void KzThrownItem::HitWall(KzVector& v, int32_t) {
    iSendRoomMessage(item, position);
    React(v, false, 0);
}

void KzThrownItem::HitCeiling(KzVector& v, int32_t) {
    iSendRoomMessage(item, position);
    React(v, false, 0);
}

void KzThrownItem::Land(KzVector& v, uint32_t, int32_t contact) {
    contactState = contact;
    React(v, true, contact);
}

void KzThrownItem::HitObject(KzVector& v) {
    React(v, false, 0);
}

void KzThrownItem::HitCharacter(KzVector& v, KzCharacter* character) {
    if (character == nullptr || finished != 0) {
        return;
    }
    if (!iBreakable(item)) {
        if (FromLocalHero()) {
            auto found = std::find_if(character->projectiles.begin(), character->projectiles.end(),
                                      [this](const auto& entry) { return entry.first == item; });
            if (found != character->projectiles.end()) {
                ++found->second;
            } else {
                character->projectiles.emplace_back(item, 1);
            }
        }
        // As written: a character is spared only when it is immune and of
        // a model number from 120 up.
        if (character->immune == 0 || character->modelNumber < kUnhurtModels) {
            if (value != 0 && gKzSpellMgr != nullptr) {
                gKzSpellMgr->FlashAt(position);
            }
            KzAttackRecord hit = attack;
            character->TakeHit(hit, kHitCode);
            finished = 1;
        }
    }
    iSendRoomMessage(item, position);
    const int32_t was = finished;
    React(v, false, 0);
    finished = finished != 0 || was != 0 ? 1 : 0;
}

// G: a fragment of a creature.

namespace {

bool iBlueBlood(int32_t model) {
    return model >= 83 && model <= 85;
}

} // namespace

KzFragmentObject::KzFragmentObject(KzCharacter* actor, int32_t part)
    : KzMovingEffect(actor != nullptr ? actor->modelNumber : 0, actor != nullptr ? actor->id : -1),
      part(part), actorModel(actor != nullptr ? actor->modelNumber : 0), lifetime(5000 + iRandom(2047)),
      turn(iRandom(255) * KzMath::piOver128) {
    physics = 1;
    collisionB = 1;
    restitution = 0.8;
    extents[0] = 0.01;
    // It falls among the feet of the creature it came off.
    hitsCharacters = 0;
    double partScale = 1.0;
    if (KzSceneModel* scene = actor != nullptr ? KzSceneModelOf(actor) : nullptr) {
        if (const KzMatrix* m = scene->PartMatrix(part)) {
            partScale = KzVector{m->At(0, 0), m->At(0, 1), m->At(0, 2)}.Length();
        }
    }
    scale = (actor != nullptr ? actor->scale : 1.0) * (std::isfinite(partScale) ? partScale : 1.0);
    if (actor != nullptr) {
        position = actor->position.Add({0.0, 0.0, 3.0 + iRandom(255) * 0.004});
    }
    const double speed = 0.015 + iRandom(63) * 0.0001;
    const double direction = iRandom(255) * KzMath::piOver128;
    velocity = {speed * std::cos(direction), speed * std::sin(direction), 0.02 + iRandom(127) * 0.00015};
    heading = direction;
}

void KzFragmentObject::Activate(KzWorldHost* to, int32_t argument) {
    KzMovingEffect::Activate(to, argument);
    if (KzSceneModel* scene = KzSceneModelOf(this)) {
        scene->HideAllParts();
        scene->SetPartShown(part, 1);
    }
    SpinPart(turn, 1);
}

bool KzFragmentObject::Update() {
    const double ms = iFrameMs();
    lifetime -= static_cast<int32_t>(ms);
    const double floor =
        gKzRegionManager != nullptr ? gKzRegionManager->FloorHeight(region < 0 ? 0 : region, position) : 0.0;
    const bool resting =
        std::fabs(velocity.z) < 0.005 && position.z - extents[1] - floor <= 0.05 && contactState != 0;
    if (lifetime < 0 || resting) {
        Expire();
        return false;
    }
    turn += 0.02 * ms;
    SpinPart(0.02 * ms, 1);
    if (!KzMovingEffect::Update()) {
        return false;
    }
    if (KzParticleSystem* particles = gKzParticleSystem) {
        const auto amount = static_cast<int32_t>(ms) / 2;
        if (iBlueBlood(actorModel)) {
            const KzVector blue{0.1, 0.4, 1.0};
            particles->EmitTintedDrips(&position, &velocity, &blue, amount);
        } else {
            particles->EmitRedDrips(&position, &velocity, amount);
        }
    }
    return true;
}

void KzFragmentObject::Expire() {
    if (KzParticleSystem* particles = gKzParticleSystem) {
        if (iBlueBlood(actorModel)) {
            const KzVector blue{0.1, 0.4, 1.0};
            particles->EmitTintedSpray(&position, &blue, 64);
        } else {
            particles->EmitRedSpray(&position, 64);
        }
    }
    finished = 1;
}
