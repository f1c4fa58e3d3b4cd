/*
 * Flies objects through a room and turns their collisions into reactions. Each frame Update
 * applies gravity or sliding, records the velocity in flight and has the region manager move the
 * object; the contact events raised during that move reach the virtual reactions, which may set
 * finished. Once finished is set, Update returns false and the room drops the object. The base
 * reactions simply end the flight, while KzSpellBolt bounces, bursts or is turned back by kind and
 * target. Lights and bolt effects go on the spell manager's list, so the pointers to them are
 * registered with HeldBy and tested before use.
 */
#include "game/scene/KzMovingEffect.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMath.h"
#include "game/frame/Sound.h"
#include "game/scene/KzBoltEffect.h"
#include "game/scene/KzClusterObject.h"
#include "game/scene/KzLightEffect.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSceneWorldModel.h"
#include "game/scene/KzSpellMgr.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "game/world/KzStats.h"
#include "game/world/KzWorldMgr.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kLightRadius = 5.0;
constexpr double kSpinRate = 0.02; // radians per ms
constexpr int32_t kBurstSound = 60067;
constexpr int32_t kTurnedBackSound = 60885;
constexpr int32_t kHitCode = 57;
// Characters of this model number and above are not hurt by projectiles.
constexpr int32_t kUnhurtModels = 120;
// Moving effects and their companions are objects of this machine only.
constexpr int32_t kLocalId = -1;

int32_t iNow() {
    return gKzGame != nullptr ? gKzGame->gameClock : 0;
}

double iFrameMs() {
    return gKzGame != nullptr ? gKzGame->frameTimeD : 0.0;
}

bool iPlayRunning() {
    return gKzGame != nullptr && gKzGame->playRunning != 0;
}

int32_t iRandom(int32_t n) {
    return gKzGame != nullptr ? gKzGame->RandomInclusive(n) : 0;
}

// The model objects of the current room, which moving objects meet.
std::vector<KzModelObject*> iRoomObjects() {
    std::vector<KzModelObject*> found;
    KzRoomHost* host = gKzGame != nullptr ? gKzGame->roomHost : nullptr;
    if (host == nullptr || host->objects == nullptr) {
        return found;
    }
    for (KzListNode* node = host->objects->First(); node != nullptr; node = node->Next()) {
        // Entries that are not model objects, or are inactive, are left out, so the caller gets
        // only live candidates for a collision.
        auto* object = dynamic_cast<KzModelObject*>(static_cast<KzWorldObject*>(node));
        if (object != nullptr && object->active != 0) {
            found.push_back(object);
        }
    }
    return found;
}

// Whether spell 101513 protects the character (its statistics, which for a
// player's hero are those of its combatant part).
bool iProtected(KzCharacter* character) {
    KzStats* stats = character->GetStats();
    // A character without statistics counts as unprotected.
    return stats != nullptr && stats->HasEffect(KzSpellMgr::kProtection) != 0;
}

void iSendRoomMessage(int32_t message, const KzVector& point) {
    if (gKzGame != nullptr && gKzGame->roomHost != nullptr) {
        gKzGame->roomHost->SendRoomMessage(message, point);
    }
}

// Gives a unit vector from two angles in steps of pi/128: a turns about the z axis, b tilts away
// from it. With a = 64 and b = 64 both angles are pi/2 and the result is (0, 1, 0). Values 0-255
// for a and 0-127 for b cover the sphere.
KzVector iSphere(int32_t a, int32_t b) {
    const double ta = a * KzMath::piOver128, tb = b * KzMath::piOver128;
    return {std::cos(ta) * std::sin(tb), std::sin(ta) * std::sin(tb), std::cos(tb)};
}

} // namespace

// The base.

KzMovingEffect::KzMovingEffect(int32_t modelNumber, int32_t source, const KzVector& start,
                               double startHeading, const KzVector& startVelocity)
    : KzMovingEffect(modelNumber, source) {
    position = start;
    heading = startHeading;
    velocity = startVelocity;
}

KzMovingEffect::KzMovingEffect(int32_t modelNumber, int32_t source)
    : KzMobileObject(kKzMobileType, kLocalId, modelNumber), source(source), launchTime(iNow()) {
    extents[0] = extents[1] = kExtent;
    restitution = 1.0;
    hitsCharacters = 1;
    hitsMovers = 0;
    solid = 0;
    clickable = 0;
}

KzMovingEffect::~KzMovingEffect() {
    if (light != nullptr) {
        // The light lives on while it fades, so it must first forget the address of the member
        // that is about to vanish.
        light->HeldBy(nullptr);
        light->FadeOut(0.3, 0.0028);
    }
}

void KzMovingEffect::Deactivate(KzWorldHost* from, int32_t argument) {
    KzMobileObject::Deactivate(from, argument);
    // It does not outlive the room it flew in.
    if (gKzSpellMgr != nullptr) {
        gKzSpellMgr->Discard(this);
    }
}

void KzMovingEffect::AddLight(const KzVector& colour) {
    if (gKzSpellMgr == nullptr) {
        return;
    }
    light = new KzLightEffect(position, colour, kLightRadius);
    // The light is given the address of the member so that the pointer becomes null when the light
    // goes.
    light->HeldBy(reinterpret_cast<void**>(&light));
    gKzSpellMgr->AddEffect(light);
}

void KzMovingEffect::PlaySound(int32_t sound) const {
    if (gKzSpellMgr != nullptr) {
        gKzSpellMgr->PlaySound(sound, &position);
    }
}

void KzMovingEffect::SpinPart(double angle, int axis) {
    KzSceneModel* scene = KzSceneModelOf(this);
    KzMatrix* matrix = scene != nullptr ? scene->PartMatrix(0) : nullptr;
    KzVector* at = scene != nullptr ? scene->PartPosition(0) : nullptr;
    if (matrix == nullptr || at == nullptr) {
        return;
    }
    // Both the part's matrix and its position are turned, so the part swings about the model's
    // origin and not about its own. An axis other than 2 means y.
    const KzMatrix turn = axis == 2 ? KzMatrix::RotationZ(angle) : KzMatrix::RotationY(angle);
    *matrix = turn * *matrix;
    *at = turn.Transform(*at);
}

void KzMovingEffect::OnFloor(uint32_t flags, int32_t kind, KzVector& v) {
    // Coming to rest on the floor starts the slide; a bounce is a bounce,
    // unless it is lower than what one frame of gravity takes back (with
    // whole frames of motion it would otherwise hop for ever).
    if (kind == KzRegionContact::kFalling && physics != 0 && gKzRegionManager != nullptr) {
        const KzRegion* r = gKzRegionManager->Region(region < 0 ? 0 : region);
        // The threshold is the speed gravity removes in one frame: with a gravity of 0.001 and a
        // frame of 20 ms, an upward speed below 0.02 becomes a landing at rest.
        if (r != nullptr && v.z < r->gravity * iFrameMs()) {
            v.z = 0.0;
            kind = KzRegionContact::kResting;
        }
    }
    // Only sliding or bounced is reported from here; kStopped comes from Physics once friction has
    // used up the motion.
    Land(v, flags, kind == KzRegionContact::kResting ? kSliding : kBounced);
}

// Changes the velocity alone; the move itself follows in Update. An object sliding on the floor is
// pulled downhill and braked, a stopped one is left as it is, and others fall freely. A slider
// that runs off an edge fails the height test and so falls again.
void KzMovingEffect::Physics(double dt) {
    const KzRegion* r =
        gKzRegionManager != nullptr ? gKzRegionManager->Region(region < 0 ? 0 : region) : nullptr;
    if (r == nullptr) {
        return;
    }
    // The map's gravity is the downward pull (positive).
    const double g = -r->gravity;
    const double floor = gKzRegionManager->FloorHeight(region < 0 ? 0 : region, position);
    // The object's underside lies extents[1] below its position; the small margin absorbs rounding
    // in the floor height.
    if (contactState == kSliding && position.z - extents[1] <= floor + 0.001) {
        const KzPlane& p = r->floor;
        // This vector lies in the floor plane and points downhill when c is positive. For a normal
        // of (0.6, 0, 0.8) it is (0.48, 0, -0.36), normalized (0.8, 0, -0.6). On a level floor it
        // is zero, hence the length test before normalizing.
        KzVector slope{p.a * p.c, p.b * p.c, -(p.a * p.a + p.b * p.b)};
        if (const double l = slope.Length(); l > 0.0) {
            slope.Normalize(l);
        }
        // The speed friction can take away in this frame; g is negative, so the absolute value is
        // needed.
        const double friction = std::fabs(r->friction * g * dt);
        KzVector against = velocity.Multiply(-1.0);
        if (const double l = against.Length(); l > 0.0) {
            against.Normalize(l);
        }
        // g and slope.z are both negative, so the product pushes downhill. At slope.z = -0.6 the
        // push is 0.6 of gravity.
        velocity = velocity.Add(slope.Multiply(g * slope.z * dt));
        // An object slower than the friction of one frame would be reversed by it, so it stops
        // instead. One still moving uphill is exempt, as it may yet slide back down; on a level
        // floor the dot product is 0 and the test can pass.
        bool stop = velocity.Dot(slope) >= 0.0 && velocity.Length() < friction;
        if (!stop) {
            velocity = velocity.Add(against.Multiply(friction));
            // The second test works on the squared speed, so its limit is a speed of 0.001.
            stop = velocity.Dot(slope) >= 0.0 && velocity.Dot(velocity) <= 0.000001;
        }
        if (stop) {
            velocity = {};
            KzVector still;
            // Land is virtual, so each kind reacts to the stop in its own way. It gets a zero
            // vector of its own, not the member velocity.
            Land(still, r->flags, kStopped);
        }
    } else if (contactState != kStopped) {
        velocity.z += g * dt;
    }
}

bool KzMovingEffect::Update() {
    if (iPlayRunning() && finished == 0) {
        const double dt = iFrameMs();
        if (physics != 0) {
            Physics(dt);
        }
        // Physics may have finished the object through Land, so the flag is tested again before
        // the move.
        if (finished == 0 && gKzRegionManager != nullptr) {
            // Saved before the move because the events raised inside MoveObject see a velocity
            // that has already been bounced; Burst and HitCharacter need the incoming direction.
            flight = velocity;
            hitsMovers = collisionB;
            const std::vector<KzModelObject*> others = iRoomObjects();
            gKzRegionManager->MoveObject(*this, velocity.Multiply(dt), &others);
        }
    }
    // Catches an object finished by a contact during the move above as well as one finished
    // earlier.
    if (finished != 0) {
        return false;
    }
    return KzMobileObject::Update();
}

void KzMovingEffect::Expire() {
    finished = 1;
}

void KzMovingEffect::HitWall(KzVector&, int32_t) {
    finished = 1;
}

void KzMovingEffect::Land(KzVector&, uint32_t, int32_t contact) {
    // The state is kept along with the finished flag; an override that lets the object go on must
    // store it too, since Physics chooses between sliding, resting and falling by it.
    contactState = contact;
    finished = 1;
}

void KzMovingEffect::HitCeiling(KzVector&, int32_t) {
    finished = 1;
}

void KzMovingEffect::HitCharacter(KzVector&, KzCharacter*) {
    finished = 1;
}

void KzMovingEffect::HitObject(KzVector&) {
    finished = 1;
}

// Spell kinds A-D.

namespace {

// The constants in which the four kinds differ. A sound of 0 means none: Activate tests loopSound,
// and kinds B and C never reach Bounce, which plays bounceSound.
struct KzBoltKind {
    double scale;
    KzVector light;
    KzVector burst;
    int32_t bounceSound; // A and D
    int32_t loopSound;   // B and C
};

// The rows follow the order of KzSpellBolt::Kind, which is used directly as the index.
const KzBoltKind kBoltKinds[4] = {
    {0.1, {0.0, 0.6, 2.0}, {0.25, 0.4, 0.5}, 60032, 0},
    {0.1, {1.5, 1.5, 0.3}, {0.5, 0.5, 0.2}, 0, 60030},
    {0.08, {0.2, 0.8, 1.0}, {0.2, 0.8, 1.0}, 0, 60310},
    {0.1, {0.0, 2.0, 0.6}, {0.25, 0.5, 0.4}, 60774, 0},
};

constexpr int32_t kBoltModel = 800;
constexpr int32_t kCompanionModel = 820;
constexpr int32_t kBounceLimit = 3;

} // namespace

KzSpellBolt::KzSpellBolt(Kind kind, int32_t source, const KzVector& start, double startHeading,
                         const KzVector& startVelocity, const KzAttackRecord& record)
    : KzMovingEffect(kBoltModel, source, start, startHeading, startVelocity), kind(kind) {
    attack = record;
    scale = kBoltKinds[kind].scale;
    if (kind == kA || kind == kD) {
        // Bouncing kinds also meet other moving objects; Update copies collisionB to hitsMovers
        // before each move.
        collisionA = collisionB = 1;
    }
    if (kind == kC) {
        for (int32_t i = 0; i < kBoltCount; ++i) {
            // Each bolt end starts in a random direction, between 1 and 1 + 31/32 units from the
            // centre. Its own turning rate, at most 31 x 0.0009375 = 0.0290625 radians per ms,
            // keeps the eight from moving as one.
            const double length = 1.0 + iRandom(31) / 32.0;
            boltOffset[i] = iSphere(iRandom(255), iRandom(127)).Multiply(length);
            boltRate[i] = iRandom(31) * 0.0009375;
        }
    }
}

KzSpellBolt::~KzSpellBolt() {
    if (loop != nullptr) {
        delete loop;
    }
    for (KzBoltEffect*& bolt : bolts) {
        if (bolt != nullptr) {
            // The effect must not write to its slot in this array while it is being deleted.
            bolt->HeldBy(nullptr);
            delete bolt;
        }
    }
    // The room drops the companions at their next update (deleting them
    // here could pull them from under a walk of the room's list); out of
    // the room they go with the discarded.
    for (auto& companion : companions) {
        if (KzClusterObject* cluster = companion) {
            cluster->expired = 1;
        }
    }
}

// Makes the light, the loop and the parts of the kind. Each is made only where its pointer is
// still null, so a repeated call does not double them.
void KzSpellBolt::Activate(KzWorldHost* to, int32_t argument) {
    KzMovingEffect::Activate(to, argument);
    if (KzSceneModel* scene = KzSceneModelOf(this)) {
        scene->SetBlendValue(0.0);
        scene->SetLightColour(KzVector{1.0, 1.0, 1.0});
    }
    if (light == nullptr) {
        AddLight(kBoltKinds[kind].light);
    }
    if (const int32_t sound = kBoltKinds[kind].loopSound; sound != 0 && loop == nullptr) {
        try {
            loop = new Sound(sound, 0);
            loop->SetLoops(-1);
            loop->Follow(this, &position);
            loop->FadeIn(300);
            loop->Play();
        } catch (const G2::TooManySounds&) {
            loop = nullptr;
        } catch (const KzNoSound&) {
            loop = nullptr;
        } catch (const Kz::ResNotFound&) {
            loop = nullptr;
        }
    }
    if (kind == kB && companions[0] == nullptr && gKzWorldMgr != nullptr && to != nullptr) {
        for (auto& companion : companions) {
            auto* cluster = new KzClusterObject(kLocalId, kCompanionModel, 0.1);
            cluster->position = position;
            cluster->heading = heading;
            cluster->companion = 1;
            companion = cluster;
            gKzWorldMgr->AddObject(to->RoomNumber(), cluster, 0);
        }
    }
    if (kind == kC && gKzSpellMgr != nullptr) {
        for (int32_t i = 0; i < kBoltCount; ++i) {
            if (bolts[i] == nullptr) {
                bolts[i] = new KzBoltEffect(position, position.Add(boltOffset[i]), kBoltKinds[kC].light, 0,
                                            0.2, 0, 0.3);
                // As with the light, the slot is cleared when the effect goes, so Update can skip
                // it.
                bolts[i]->HeldBy(reinterpret_cast<void**>(&bolts[i]));
                gKzSpellMgr->AddEffect(bolts[i]);
            }
        }
    }
}

void KzSpellBolt::MoveCompanions() {
    // The angle of climb against the horizontal speed: a velocity of (0.03, 0, 0.03) gives pi/4.
    // Kinds without companions hold empty references, so the call does nothing for them.
    const double pitch = std::atan2(velocity.z, std::hypot(velocity.x, velocity.y));
    for (auto& companion : companions) {
        if (KzClusterObject* cluster = companion) {
            cluster->position = position;
            cluster->heading = heading;
            cluster->angleY = pitch;
        }
    }
}

bool KzSpellBolt::Update() {
    const double ms = iFrameMs();
    if (iPlayRunning()) {
        // Time is counted in whole milliseconds and only while play runs. At 16 ms a frame, 5000
        // leaves 8 after 312 frames, and the 313th makes it -8 and ends the bolt.
        lifetime -= static_cast<int32_t>(ms);
        if (lifetime < 0) {
            Expire();
            return false;
        }
    }
    SpinPart(ms * kSpinRate);
    if (!KzMovingEffect::Update()) {
        return false;
    }
    // The light, trail and parts are placed after the base update, since only then is the position
    // that of this frame.
    if (light != nullptr) {
        light->position = position;
    }
    KzParticleSystem* particles = gKzParticleSystem;
    // Trails scale with the frame time, so their density hardly depends on the frame rate. A frame
    // of 16 ms gives 16 for A, 4 for B and 8 for D.
    const auto amount = static_cast<int32_t>(ms);
    switch (kind) {
    case kA:
        if (particles != nullptr) {
            particles->EmitSparkleRingSpread(&position, &velocity, amount);
        }
        break;
    case kB:
        if (particles != nullptr) {
            particles->EmitSmokeTrail(&position, &velocity, amount / 4);
        }
        MoveCompanions();
        break;
    case kC: {
        const KzMatrix turnY = KzMatrix::RotationY(0.02 * ms);
        for (int32_t i = 0; i < kBoltCount; ++i) {
            // A common turn about y, then the bolt's own about z. Rotations keep the length, so
            // each end stays at its first distance from the centre.
            boltOffset[i] = KzMatrix::RotationZ(boltRate[i] * ms).Transform(turnY.Transform(boltOffset[i]));
            if (bolts[i] != nullptr) {
                bolts[i]->from = position;
                bolts[i]->to = position.Add(boltOffset[i]);
            }
        }
        if (light != nullptr) {
            // A new value each frame makes the light flicker between 0.25 and 0.25 + 31/16 =
            // 2.1875.
            light->brightness.value = 0.25 + iRandom(31) / 16.0;
        }
        break;
    }
    case kD:
        if (particles != nullptr) {
            particles->EmitBubbleTrail(&position, &velocity, amount / 2);
        }
        break;
    }
    return true;
}

// The quiet end when time runs out, without the sound or burst of a contact. A and D scatter up to
// 16 slow glows that last 600-855 ms; B and C just finish.
void KzSpellBolt::Expire() {
    if ((kind == kA || kind == kD) && gKzParticleSystem != nullptr) {
        const KzVector colour = kind == kA ? KzVector{0.3, 0.8, 1.0} : KzVector{0.3, 1.0, 0.8};
        for (int32_t i = 0; i < 16; ++i) {
            KzParticle* p = gKzParticleSystem->Alloc(kKzGlow);
            // No particle to be had means the rest of the loop would fare no better, so the
            // scatter is cut short.
            if (p == nullptr) {
                break;
            }
            p->position = position;
            p->velocity = iSphere(iRandom(255), iRandom(127)).Multiply(0.01);
            p->acceleration = {};
            p->life = 600 + iRandom(255);
            p->size = 0.15;
            p->color = colour;
        }
    }
    finished = 1;
}

void KzSpellBolt::Burst() {
    PlaySound(kBurstSound);
    if (KzParticleSystem* particles = gKzParticleSystem) {
        const KzVector& colour = kBoltKinds[kind].burst;
        if (kind == kC) {
            particles->EmitBurst(&position, &colour, 3.0, 200);
        } else {
            // The fan follows flight, the direction of arrival, because velocity may already point
            // away from the surface.
            particles->EmitStreakFan(&position, flight.x, flight.y, &colour);
        }
    }
    finished = 1;
}

void KzSpellBolt::Bounce(KzVector& v) {
    // Sent for the contact that bursts the bolt too, since bounces is still 3 then. After a
    // character hit it is 10 and nothing is sent.
    if (kind == kA && bounces <= kBounceLimit) {
        iSendRoomMessage(KzSpellMgr::kBouncingBolt, position);
    }
    // Contacts one to three raise the count to at most 3 and bounce; the fourth makes it 4 and
    // bursts.
    if (++bounces > kBounceLimit) {
        Burst();
        return;
    }
    PlaySound(kBoltKinds[kind].bounceSound);
    velocity = v;
    heading = std::atan2(v.y, v.x);
    // After a bounce the bolt no longer counts as its launcher's, and its launch time starts anew;
    // lifetime is not renewed.
    source = -1;
    launchTime = iNow();
}

void KzSpellBolt::Contact(KzVector& v) {
    if (kind == kA || kind == kD) {
        Bounce(v);
    } else {
        Burst();
    }
}

void KzSpellBolt::HitWall(KzVector& v, int32_t) {
    Contact(v);
}

void KzSpellBolt::Land(KzVector& v, uint32_t, int32_t contact) {
    contactState = contact;
    Contact(v);
}

void KzSpellBolt::HitCeiling(KzVector& v, int32_t) {
    Contact(v);
}

void KzSpellBolt::HitObject(KzVector& v) {
    Contact(v);
}

void KzSpellBolt::HitCharacter(KzVector& v, KzCharacter* character) {
    if (character == nullptr) {
        return;
    }
    // A protected character takes no hit and the bolt is not used up: bounces and lifetime stay as
    // they are. The incoming velocity is reversed and written to v as well, so the event's
    // velocity and the member agree.
    if (iProtected(character)) {
        // Turned back along its way, it now belongs to no one.
        velocity = v = flight.Multiply(-1.0);
        heading = std::atan2(velocity.y, velocity.x);
        source = -1;
        if (gKzSpellMgr != nullptr) {
            gKzSpellMgr->PlaySound(kTurnedBackSound, &character->position);
        }
        // Turns the companions with the bolt at once, not at its next update.
        MoveCompanions();
        return;
    }
    // Characters of the higher models take no damage, yet the bolt still ends on them below.
    if (character->modelNumber < kUnhurtModels) {
        // TakeHit gets a copy, so the bolt's own record stays as it was launched.
        KzAttackRecord hit = attack;
        character->TakeHit(hit, kHitCode);
    }
    if (kind == kA || kind == kD) {
        // A value past the limit makes Bounce go straight to Burst: 10 becomes 11, which is above
        // 3. Bouncing kinds thus end on a character at first contact.
        bounces = 10;
        Bounce(v);
    } else {
        Burst();
    }
}

// Type 4.

KzType4Object::KzType4Object(int32_t id, int32_t modelNumber)
    : KzMobileObject(kKzFreeModelType, id, modelNumber) {}

KzType4Object::~KzType4Object() {
    if (KzScript* script = controller) {
        // Cleared before the cancel, so that code run by CancelAll finds no controller on an
        // object that is being destroyed.
        controller = nullptr;
        script->CancelAll(1);
    }
}
