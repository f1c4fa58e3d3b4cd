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
    // Replicated property codes of the combat values.
    static constexpr int32_t kHoldBackProperty = 10;
    static constexpr int32_t kAttackValueProperty = 12;
    static constexpr int32_t kDelay14Property = 14;
    static constexpr int32_t kValues18Property = 18;
    static constexpr int32_t kValue20Property = 20;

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

    int32_t HasIdleProgram() const { return idleSteps.empty() ? 0 : 1; }
    void SetHomeLocation(const KzLocation& location) { home = location; }
    void SetCombatLocation(const KzLocation& location) { combatLocation = location; }
    void ClearCombatFlags() { combatFlags = 0; }
    void SetCombatScript(int32_t v) { combatScript = v; }
    // The replicated combat values, each applied on every machine.
    void SetAttackValue(int32_t v) { SendPropertyValue(kAttackValueProperty, v); }
    void SendProperty12(int32_t v) { SetAttackValue(v); }
    void SetProperty12(int32_t v) { SetAttackValue(v); }
    void SetProperty13(double v) { SendPropertyValue(13, static_cast<int32_t>(v)); }
    void SetProperty15(int32_t v) { SendPropertyValue(15, v); }
    void SendObjectMessage10(int32_t v) { SendPropertyValue(kHoldBackProperty, v); }
    void SendObjectMessage14(int32_t delayWord) { SendPropertyValue(kDelay14Property, delayWord); }
    void SendObjectMessage20(int32_t v) { SendPropertyValue(kValue20Property, v); }
    void SendObjectMessage28(int32_t v) { SendPropertyValue(28, v); }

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
    int32_t holdBack = 0; // property 10: while non-zero the combatant strikes no blow
    int32_t delay14 = 0;  // property 14: a delay word (base ms, jitter in the top byte)
    int32_t value20 = 0;  // property 20
    // The combat manager's list.
    int32_t activeWord = 0;
    KzCombatant* combatNext = nullptr;

protected:
    void OnHitFrame() override;
    // Out of a fight: the patrol route (walk to a point, wait there, on to
    // the next, round again), else the idle program (each step's animation,
    // then its pause; from the start again while the idle-loop word is 1).
    void Idle(double ms) override;

public:
    // The operations scene modules call, in slot order after the
    // character's.
    // Appends a step (at most 10) to the idle program.
    virtual void AddIdleStep(int32_t animation, int32_t ms);
    // Frees the idle program; with 0 the character also stops.
    virtual void ClearIdleProgram(int32_t keepMoving);
    virtual void AddWayPoint(int32_t kindMask, int32_t entry, int32_t addClock);
    // Appends a pair (at most 10) to the patrol route.
    virtual void AddPatrolPoint(int32_t entry, int32_t wait);
    // The entry point of the present pair (0 without a route).
    virtual int32_t CurrentPatrolPoint() const;
    // Frees the route; unless the flag is set the character stops.
    virtual void StopPatrol(int32_t flag);
    virtual void SetGuard(KzCharacter* character);
    // Sets a combat value, or adds to it (not below 0) when the low byte of
    // add is non-zero.
    virtual void SetCombatValue(int32_t index, int32_t v, int32_t add);
    // The six combat distances; 0 or less keeps the present one.
    virtual void SetCombatRanges(double d1, double d2, double d3, double d4, double d5, double d6);
    virtual void SetFixedTiming(int32_t flag);
    // The items held; a negative value keeps that hand.
    virtual void SetHeldItems(int32_t right, int32_t left, int32_t third);
    virtual int32_t Evaluate(int32_t flags, int32_t a, int32_t b);
    // Two combat values (replicated property 18); 0 or less keeps the
    // present one.
    virtual void SendObjectMessage18(double a, double b);

private:
    enum PatrolPhase : int32_t { kToPoint, kWalking, kWaiting };
    int32_t patrolPhase = kToPoint;
    double patrolWait = 0.0;
    size_t idleAt = 0;
    double idleWait = 0.0;
};
