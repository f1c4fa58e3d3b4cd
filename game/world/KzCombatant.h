// A character that fights: its fight state and combat values, the idle
// program, patrol route and home, held items, and its place in the combat
// manager's list. Patrol points and idle steps are kept up to 10; further
// ones are ignored.
#pragma once

#include "game/world/KzCharacter.h"

#include <vector>

class KzCombatant : public KzCharacter {
public:
    static constexpr int32_t kEngaged = 4;
    static constexpr int32_t kMaxIdleSteps = 10;
    static constexpr int32_t kMaxPatrolPoints = 10;
    static constexpr int32_t kCombatValueCount = 16;
    static constexpr uint32_t kNoKnockOut = 0x02 | 0x20; // combat flags that refuse a knock-out blow
    static constexpr int32_t kFixedDelayWord = 0x660004b0;

    KzCombatant(int32_t id, int32_t kind, const char* name);
    ~KzCombatant() override;

    void ApplyProperty(int32_t code, int32_t length, const uint8_t* data) override;
    int32_t CommandFilter(int32_t type, KzRoomEvent* event) override;
    void SetTarget(KzCharacter* target) override;

    struct IdleStep {
        int32_t animation;
        int32_t ms;
    };
    struct PatrolPoint {
        int32_t entry;
        int32_t wait;
    };

    void AddIdleStep(int32_t animation, int32_t ms);
    void ClearIdleProgram(int32_t keepMoving);
    int32_t HasIdleProgram() const { return idleSteps.empty() ? 0 : 1; }
    void AddWayPoint(int32_t kindMask, int32_t entry, int32_t addClock);
    void AddPatrolPoint(int32_t entry, int32_t wait);
    int32_t CurrentPatrolPoint() const;
    void StopPatrol(int32_t flag);
    void SetHomeLocation(const KzLocation& location) { home = location; }
    void SetCombatLocation(const KzLocation& location) { combatLocation = location; }
    void SetGuard(KzCharacter* character) { guard = character; }
    void SetCombatValue(int32_t index, int32_t v, int32_t add);
    void SetCombatRanges(double d1, double d2, double d3, double d4, double d5, double d6);
    void SetFixedTiming(int32_t flag);
    void SetHeldItems(int32_t right, int32_t left, int32_t third);
    void ClearCombatFlags() { combatFlags = 0; }
    int32_t Evaluate(int32_t flags, int32_t a, int32_t b);
    void SetCombatScript(int32_t v) { combatScript = v; }
    void SetAttackValue(int32_t v) { SendProperty(12, v); }
    void SendProperty12(int32_t v) { SetAttackValue(v); }
    void SetProperty12(int32_t v) { SetAttackValue(v); }
    void SetProperty13(double v) { SendProperty(13, static_cast<int32_t>(v)); }
    void SetProperty15(int32_t v) { SendProperty(15, v); }
    void SendObjectMessage28(int32_t v) { SendProperty(28, v); }
    // Two combat values; 0 or less keeps the present one.
    void SendObjectMessage18(double a, double b);

    // The fight loop's per-frame work for this combatant.
    void Fight(double ms);

    int32_t fightState = 0;
    int32_t idleLoop = 0;
    uint32_t combatFlags = 0;
    std::vector<IdleStep> idleSteps;
    std::vector<PatrolPoint> patrol;
    size_t patrolAt = 0;
    std::vector<KzLocation> wayPoints;
    KzLocation home;
    KzLocation combatLocation;
    KzObjectRef<KzCharacter> guard;
    int32_t combatValues[kCombatValueCount] = {};
    double ranges[6] = {1.5, 3.0, 6.0, 10.0, 20.0, 40.0}; // the first: reach of a blow
    int32_t fixedTiming = 0;
    int32_t attackInterval = 1000; // ms between blows
    int32_t attackCountdown = 0;
    int32_t heldItems[3] = {0, 0, 0};
    int32_t combatScript = 0;
    int32_t attackValue = 57;
    int32_t property13 = 0;
    int32_t property15 = 0;
    int32_t looted = 0;
    double values18[2] = {0.0, 0.0};
    // The combat manager's list.
    int32_t activeWord = 0;
    KzCombatant* combatNext = nullptr;

protected:
    void OnHitFrame() override;
    // Out of a fight: the patrol route (walk to a point, wait there, on to
    // the next, round again), else the idle program (each step's animation,
    // then its pause; from the start again while the idle-loop word is 1).
    void Idle(double ms) override;

private:
    enum PatrolPhase : int32_t { kToPoint, kWalking, kWaiting };
    int32_t patrolPhase = kToPoint;
    double patrolWait = 0.0;
    size_t idleAt = 0;
    double idleWait = 0.0;
};
