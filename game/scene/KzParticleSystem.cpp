/*
 * Runs a fixed pool of particle records through a cycle of two steps per frame. Update ages and
 * moves each taken record, then projects it through the current view and leaves a clipped
 * rectangle and a visible mark in the record. Draw relies on those results, so it has to follow
 * Update while the same view is current. Beside the pool runs a table of serials, raised when a
 * record is taken or freed here, by which a handle can tell whether its record is still its own.
 */
#include "game/scene/KzParticleSystem.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMath.h"
#include "game/frame/KzQuaternion.h"
#include "game/scene/KzLightDraw.h"
#include "game/scene/KzWorldView.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzCombatant.h"
#include "game/world/KzHero.h"

#include <algorithm>
#include <cmath>
#include <cstring>

KzParticleSystem* gKzParticleSystem = nullptr;

namespace {

// A streak keeps two screen points in the doubles of its size and shape.
void iStorePair(double& field, int32_t a, int32_t b) {
    // Copying the bytes keeps both integers exact. The field is then no usable number until
    // iLoadPair takes it apart again.
    const int32_t pair[2] = {a, b};
    std::memcpy(&field, pair, sizeof pair);
}

void iLoadPair(const double& field, int32_t& a, int32_t& b) {
    int32_t pair[2];
    std::memcpy(pair, &field, sizeof pair);
    a = pair[0];
    b = pair[1];
}

// The harmful particle's test against one character: within 10 units of the
// point 5 above its feet and moving towards it.
void iHurtCharacter(KzParticle& p, KzCharacter& character, int32_t ms) {
    const KzVector v = p.position.Subtract(character.position.Add({0.0, 0.0, 5.0}));
    // v runs from the character to the particle, so a negative dot product means approach. The
    // bound mixes speed and distance: 10 units away the closing speed must exceed 0.005 units per
    // ms, 5 units away 0.01.
    if (v.Dot(v) <= 100.0 && p.velocity.Dot(v) < -0.05) {
        const double direction[2] = {p.velocity.x, p.velocity.y};
        // The product is formed in 64 bits and clamped because a large rate times a long frame can
        // pass the int32 range. A rate of 3 over 16 ms gives 48.
        const int64_t amount = static_cast<int64_t>(p.motionParamA.value) * ms;
        character.AddParticleHit(static_cast<int32_t>(std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX)),
                                 direction, p.motionParamB.value);
    }
}

// The screen rectangle of a particle this frame, unclipped; false when it is
// not shown (a streak in its first frame or with its tail too near).
bool iScreenRect(KzParticle& p, const KzViewFrame& frame, int32_t rect[4]) {
    switch (p.kind) {
    case kKzDot: {
        int32_t sx = 0, sy = 0;
        frame.Project(p.cameraPos, sx, sy);
        rect[0] = sx, rect[1] = sy, rect[2] = sx + 1, rect[3] = sy + 1;
        return true;
    }
    case kKzStreak: {
        // Never longer than one world unit in camera space.
        const KzVector d = p.prevCameraPos.Subtract(p.cameraPos);
        const double dd = d.Dot(d);
        if (dd >= 1.0) {
            p.prevCameraPos = p.cameraPos.Add(d.Divide(std::sqrt(dd)));
        }
        // The flag is cleared only when the streak gets this far, so frames spent too near or
        // without a view do not use it up.
        if (p.firstFrame != 0) {
            p.firstFrame = 0;
            return false;
        }
        // Update has checked only the head against the near limit; the tail is projected too, and
        // may lie nearer, such as head 5.5 and tail 4.8.
        if (p.prevCameraPos.z < KzParticleSystem::kNearLimit) {
            return false;
        }
        int32_t sx = 0, sy = 0, tx = 0, ty = 0;
        frame.Project(p.cameraPos, sx, sy);
        frame.Project(p.prevCameraPos, tx, ty);
        iStorePair(p.size, tx, ty);
        iStorePair(p.shapeParam, sx, sy);
        // This leaves a margin of 2 pixels around both ends; the extra 1 is there because right
        // and bottom are exclusive. Ends at x 10 and 14 give 8 to 17.
        rect[0] = std::min(tx, sx) - 2, rect[1] = std::min(ty, sy) - 2;
        rect[2] = std::max(tx, sx) + 3, rect[3] = std::max(ty, sy) + 3;
        return true;
    }
    case kKzGlow:
        KzLightShapeRect(frame, kKzLightGlow, p.cameraPos, p.size, p.shapeParam, rect);
        return true;
    case kKzRing:
        KzLightShapeRect(frame, kKzLightRing, p.cameraPos, p.size, p.shapeParam, rect);
        return true;
    case kKzTallRing:
        KzLightShapeRect(frame, kKzLightTallRing, p.cameraPos, p.size, p.shapeParam, rect);
        return true;
    default:
        return false; // a kind written from outside that is none of ours
    }
}

} // namespace

KzParticle* KzParticleHandle::Get() const {
    // The index needs no upper check, since Hold sets it from a pool record and Release puts it
    // back to -1.
    if (system == nullptr || index < 0 || system->serials[index] != serial) {
        return nullptr;
    }
    return &system->pool[index];
}

void KzParticleHandle::Release() {
    // A stale handle frees nothing, so a later owner of the record is unharmed. The raised serial
    // also turns copies of this handle null.
    if (KzParticle* p = Get()) {
        p->inUse = 0;
        ++system->serials[index];
    }
    system = nullptr;
    index = -1;
}

KzParticleSystem::KzParticleSystem() : pool(new KzParticle[kCount]()) {
    for (int i = 0; i < 256; ++i) {
        const double angle = i * KzMath::piOver128;
        sinTable[i] = std::sin(angle);
        cosTable[i] = std::cos(angle);
        const double x = i / 128.0 - 1.0;
        // The pulse is close to 1 over most of the table and peaks at 11 for i = 128, where x is
        // 0.
        pulseTable[i] = 1.0 + 10.0 * std::exp(-100.0 * x * x);
    }
    std::fill(std::begin(serials), std::end(serials), 0u);
}

KzParticleSystem::~KzParticleSystem() {
    delete[] pool;
}

// Orbit centre, orbit axis and motion parameters keep what the last user left, so a taker that
// chooses a motion must also set the fields that motion reads.
KzParticle* KzParticleSystem::Alloc(int8_t kind) {
    for (int32_t i = 0; i < kCount; ++i) {
        KzParticle& p = pool[i];
        if (p.inUse != 0) {
            continue;
        }
        // Raising the serial here as well makes old handles stale even if the record was freed by
        // writing inUse directly.
        ++serials[i];
        p.inUse = 1;
        p.visible = 0;
        p.kind = kind;
        p.motion = kKzFree;
        p.ageing = kKzAgeNone;
        p.firstFrame = 1;
        p.delay = -1;
        p.intensity = 1.0;
        p.size = 1.0;
        p.shapeParam = 1.0;
        return &p;
    }
    return nullptr;
}

KzParticleHandle KzParticleSystem::Hold(int8_t kind) {
    KzParticleHandle handle;
    if (KzParticle* p = Alloc(kind)) {
        handle.system = this;
        handle.index = static_cast<int32_t>(p - pool);
        // Read after Alloc has raised it; an earlier value would make the new handle null at once.
        handle.serial = serials[handle.index];
    }
    return handle;
}

void KzParticleSystem::Clear() {
    for (int32_t i = 0; i < kCount; ++i) {
        pool[i].inUse = 0;
        ++serials[i];
    }
}

int32_t KzParticleSystem::LiveCount() const {
    // Dormant and off-screen records count too.
    return static_cast<int32_t>(
        std::count_if(pool, pool + kCount, [](const KzParticle& p) { return p.inUse != 0; }));
}

int32_t KzParticleSystem::R(int32_t n) const {
    return gKzGame != nullptr ? gKzGame->RandomInclusive(n) : 0;
}

double KzParticleSystem::FrameMs() const {
    return gKzGame != nullptr ? gKzGame->frameTimeD : 0.0;
}

// Tests the hero first, then the active combatants, so one particle can hit several characters in
// the same frame.
void KzParticleSystem::Hurt(KzParticle& p, int32_t ms) {
    KzHero* hero = gKzGame != nullptr ? gKzGame->hero : nullptr;
    if (hero != nullptr) {
        iHurtCharacter(p, *hero, ms);
    }
    if (gKzCombatMgr == nullptr) {
        return;
    }
    for (KzCombatant* c = gKzCombatMgr->First(); c != nullptr; c = c->combatNext) {
        // The hero has had its test already, also when it fights.
        if (c->activeWord != 0 && c != hero) {
            iHurtCharacter(p, *c, ms);
        }
    }
}

void KzParticleSystem::Update() {
    if (gKzGame == nullptr) {
        return;
    }
    const int32_t ms = gKzGame->frameTime;
    const double dt = gKzGame->frameTimeD;
    KzViewFrame frame;
    // Without a view the particles still age, move and hurt; only the projection is left out.
    const bool shown = frame.Begin(KzCurrentView());
    for (int32_t i = 0; i < kCount; ++i) {
        KzParticle& p = pool[i];
        if (p.inUse == 0) {
            continue;
        }
        p.life -= ms;
        p.delay -= ms;
        p.visible = 0;
        // A life of exactly 0 lasts one more update. Life also runs down during the delay, so it
        // has to cover both: a delay of 40 at 16 ms a frame goes 24, 8, -8 and starts on the third
        // update.
        if (p.life < 0) {
            p.inUse = 0;
            ++serials[i];
            continue;
        }
        if (p.delay >= 0) {
            continue; // dormant: it ages but neither moves nor shows
        }
        switch (p.ageing) {
        case kKzFade:
        case kKzFadeAndGrow:
            if (p.life < 200) {
                // Reaches 0 with the life: 100 ms left gives 0.5. Any intensity the taker set is
                // replaced from here on.
                p.intensity = p.life * 0.005;
            }
            if (p.ageing == kKzFadeAndGrow) {
                p.size += 0.025 * dt;
            }
            break;
        case kKzTwinkle:
            // At 0.256 steps per ms the 256 entries pass in 1000 ms, one flash a second; the mask
            // wraps the index.
            p.shapeParam += 0.256 * dt;
            p.intensity = pulseTable[KzTruncClamped(p.shapeParam, INT32_MAX) & 255];
            break;
        default:
            break;
        }
        if (p.kind == kKzStreak && shown) {
            // Taken before the move but through this frame's view, so the streak shows the
            // particle's own motion and not the camera's.
            p.prevCameraPos = frame.ToCamera(p.position);
        }
        switch (p.motion) {
        case kKzOrbit: {
            // Velocity turns with the position but without the centre, being a direction. The
            // ordinary step below still applies, so an outward velocity makes the orbit widen.
            const KzMatrix turn =
                KzQuaternion::FromAxisAngle(p.motionParamA.rate * dt, p.orbitAxis).ToMatrix();
            p.position = turn.Transform(p.position.Subtract(p.orbitCenter)).Add(p.orbitCenter);
            p.velocity = turn.Transform(p.velocity);
            break;
        }
        case kKzDrag:
            // Only the horizontal part is slowed; rise and fall are left to the acceleration.
            p.velocity.x -= p.velocity.x * p.motionParamB.rate * dt;
            p.velocity.y -= p.velocity.y * p.motionParamB.rate * dt;
            break;
        case kKzHarmful:
            // Runs before this frame's move, so the hit test uses the position reached in the last
            // update.
            Hurt(p, ms);
            break;
        default:
            break;
        }
        // Velocity comes first, so the position step already uses the new speed.
        p.velocity = p.velocity.Add(p.acceleration.Multiply(dt));
        p.position = p.position.Add(p.velocity.Multiply(dt));
        if (!shown) {
            continue;
        }
        p.cameraPos = frame.ToCamera(p.position);
        // Written as a negation so that a NaN depth is rejected as well.
        if (!(p.cameraPos.z >= kNearLimit)) {
            continue;
        }
        int32_t rect[4];
        if (!iScreenRect(p, frame, rect)) {
            continue;
        }
        p.screenRect[0] = std::max(rect[0], 0);
        p.screenRect[1] = std::max(rect[1], 0);
        p.screenRect[2] = std::min(rect[2], frame.width);
        p.screenRect[3] = std::min(rect[3], frame.height);
        // A rectangle wholly outside the view comes out of the clipping empty or inverted, and
        // visible stays 0.
        if (p.screenRect[2] > p.screenRect[0] && p.screenRect[3] > p.screenRect[1]) {
            frame.view->ClipSpan(p.screenRect[0], p.screenRect[1], p.screenRect[2], p.screenRect[3]);
            p.visible = 1;
        }
    }
}

void KzParticleSystem::Draw() {
    KzViewFrame frame;
    KzLightTarget target;
    if (!frame.Begin(KzCurrentView()) || !target.Begin()) {
        return;
    }
    for (int32_t i = 0; i < kCount; ++i) {
        const KzParticle& p = pool[i];
        if (p.inUse == 0 || p.visible == 0) {
            continue;
        }
        const int32_t dv = KzTruncClamped(p.cameraPos.z * frame.depthScale, 1 << 30);
        if (p.kind == kKzDot) {
            // A dot covers one pixel, so clipping either keeps it whole or drops it, and the
            // corner is still its projected point.
            KzDrawDot(target, p.screenRect[0], p.screenRect[1], dv, p.color, p.intensity);
            continue;
        }
        const KzLightColour light(p.color, p.intensity);
        switch (p.kind) {
        case kKzStreak: {
            int32_t tx = 0, ty = 0, sx = 0, sy = 0;
            // Tail and head must be loaded in the order iScreenRect stored them. They are
            // unclipped, which keeps the line's slope at the view's edge.
            iLoadPair(p.size, tx, ty);
            iLoadPair(p.shapeParam, sx, sy);
            KzDrawLightLine(target, tx, ty, p.prevCameraPos.z * frame.depthScale, sx, sy,
                            p.cameraPos.z * frame.depthScale, light);
            break;
        }
        case kKzGlow:
            KzDrawLightShape(target, frame, kKzLightGlow, p.cameraPos, p.size, p.shapeParam, p.screenRect, dv,
                             light);
            break;
        case kKzRing:
            KzDrawLightShape(target, frame, kKzLightRing, p.cameraPos, p.size, p.shapeParam, p.screenRect, dv,
                             light);
            break;
        case kKzTallRing:
            KzDrawLightShape(target, frame, kKzLightTallRing, p.cameraPos, p.size, p.shapeParam, p.screenRect,
                             dv, light);
            break;
        default:
            break;
        }
    }
}

void KzCreateParticleSystem(KzGame&) {
    gKzParticleSystem = new KzParticleSystem;
}

void KzDestroyParticleSystem(KzGame&) {
    // Handles keep the system's address, so none may be used after this. A second call does no
    // harm, because the pointer is null by then.
    delete gKzParticleSystem;
    gKzParticleSystem = nullptr;
}
