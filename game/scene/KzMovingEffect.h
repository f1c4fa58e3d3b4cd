// What flies through a room under physics: spell bolts, thrown and dropped
// items and fragments flung off a creature. Each is a mobile world object
// of type 1 with its own scene model, added to the current room by its
// creator; the region manager moves it each frame and raises its collision
// events, and the kinds differ in their constants and in how they react.
//
// Moving effects are never saved nor sent to joining players, and do not
// survive leaving the active room: deactivated, one leaves the room's list
// and goes at the spell manager's next update (or its clear).
//
// The virtual operations after the mobile object's keep their slot order:
// 17 Expire, 18 HitWall, 19 Land, 20 HitCeiling, 21 HitCharacter,
// 22 HitObject.
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/KzAttack.h"
#include "game/world/KzMobileObject.h"
#include "game/world/KzRegionContact.h"

#include <cstdint>

class KzBoltEffect;
class KzCharacter;
class KzClusterObject;
class KzLightEffect;
class Sound;

class KzMovingEffect : public KzMobileObject, public KzRegionContact {
public:
    static constexpr double kExtent = 0.5;
    // Contact states that Land stores (0 while flying).
    enum Contact : int32_t { kStopped = 1, kBounced = 2, kSliding = 3 };

    // Launched from a point with a heading and a velocity (units per ms).
    KzMovingEffect(int32_t modelNumber, int32_t source, const KzVector& position, double heading,
                   const KzVector& velocity);
    // Placed and set moving by its creator.
    KzMovingEffect(int32_t modelNumber, int32_t source);
    // Fades its light out and lets its sound go.
    ~KzMovingEffect() override;

    bool IsShared() const override { return false; }
    int32_t GetSaveSize() const override { return 0; }
    void Save(KzByteWriter&) const override {}
    bool Load(KzByteReader&) override { return false; }
    void Deactivate(KzWorldHost* host, int32_t argument) override;
    // Physics and flight while play runs; false once finished (the room
    // then drops it).
    bool Update() override;

    virtual void Expire();                                                  // 17
    virtual void HitWall(KzVector& velocity, int32_t surface);              // 18
    virtual void Land(KzVector& velocity, uint32_t flags, int32_t contact); // 19
    virtual void HitCeiling(KzVector& velocity, int32_t surface);           // 20
    virtual void HitCharacter(KzVector& velocity, KzCharacter* character);  // 21
    virtual void HitObject(KzVector& velocity);                             // 22

    void OnWall(int32_t region, KzVector& v) override { HitWall(v, region); }
    void OnFloor(uint32_t flags, int32_t kind, KzVector& v) override;
    void OnCeiling(int32_t region, KzVector& v) override { HitCeiling(v, region); }
    void OnCharacter(KzCharacter* character, KzVector& v) override { HitCharacter(v, character); }
    void OnMover(KzMobileObject*, KzVector& v) override { HitObject(v); }

    // A light of a colour that follows the object (radius 5, brightness 1).
    void AddLight(const KzVector& colour);
    // A sound of the object at its position.
    void PlaySound(int32_t sound) const;

    int32_t source;     // the id of the launcher; -1 none
    int32_t launchTime; // game clock at construction
    int32_t contactState = 0;
    int32_t physics = 0;
    int32_t finished = 0;
    KzAttackRecord attack;
    int32_t collisionA = 0;
    int32_t collisionB = 0;         // meets other moving objects
    KzLightEffect* light = nullptr; // in the spell manager's list; null once gone

protected:
    // Turns part 0 of the model about its y axis by the angle.
    void SpinPart(double angle, int axis = 1);
    // The velocity before the last move (the region manager bounces the
    // velocity itself before it raises an event).
    KzVector flight;

private:
    void Physics(double dt);
};

// Spell kinds A-D (KzSpellMgr makes them): a bolt that bounces (A, D), a
// fire with two companions (B) and a ball with eight bolts (C). Each lives
// 5000 ms of play, carries a light and leaves a trail; a character
// protected by spell 101513 turns it back.
class KzSpellBolt : public KzMovingEffect {
public:
    enum Kind : int32_t { kA = 0, kB = 1, kC = 2, kD = 3 };
    static constexpr int32_t kLifetime = 5000;
    static constexpr int32_t kBoltCount = 8;

    KzSpellBolt(Kind kind, int32_t source, const KzVector& position, double heading, const KzVector& velocity,
                const KzAttackRecord& attack);
    ~KzSpellBolt() override;

    void Activate(KzWorldHost* host, int32_t argument) override;
    bool Update() override;
    void Expire() override;
    void HitWall(KzVector& velocity, int32_t surface) override;
    void Land(KzVector& velocity, uint32_t flags, int32_t contact) override;
    void HitCeiling(KzVector& velocity, int32_t surface) override;
    void HitCharacter(KzVector& velocity, KzCharacter* character) override;
    void HitObject(KzVector& velocity) override;

    Kind kind;
    int32_t lifetime = kLifetime;
    int32_t bounces = 0;

private:
    // A, D: a bounce, or the burst after the third.
    void Bounce(KzVector& velocity);
    // The final burst and the finished flag.
    void Burst();
    // B and C end with their burst on any contact.
    void Contact(KzVector& velocity);
    void MoveCompanions();

    Sound* loop = nullptr;
    KzObjectRef<KzClusterObject> companions[2];
    KzBoltEffect* bolts[kBoltCount] = {};
    KzVector boltOffset[kBoltCount];
    double boltRate[kBoltCount] = {};
};

// Kind E: an item dropped from the inventory falls to the floor; where it
// lands it becomes an item lying in the room, and its entry in flight (owner
// 16) is deleted.
class KzThrownObject : public KzMovingEffect {
public:
    KzThrownObject(int32_t item, const KzVector& position, const KzVector& velocity);

    void Land(KzVector& velocity, uint32_t flags, int32_t contact) override;
    void HitWall(KzVector&, int32_t) override {}
    void HitCeiling(KzVector&, int32_t) override {}
    void HitCharacter(KzVector&, KzCharacter*) override {}
    void HitObject(KzVector&) override {}

    int32_t item;
    int32_t count = 1; // of the pile it becomes
};

// Kind F: an item a character throws. It flies 10000 ms at most; what it
// does when it meets something depends on its group (throwing knives
// bounce, breakables shatter, the fire flask burns, others land).
class KzThrownItem : public KzMovingEffect {
public:
    static constexpr int32_t kLifetime = 10000;
    static constexpr int32_t kFireFlask = 101523;

    KzThrownItem(int32_t item, int32_t value, KzCharacter* thrower, double heading, const KzVector& velocity);

    void Activate(KzWorldHost* host, int32_t argument) override;
    bool Update() override;
    void Expire() override;
    void HitWall(KzVector& velocity, int32_t surface) override;
    void Land(KzVector& velocity, uint32_t flags, int32_t contact) override;
    void HitCeiling(KzVector& velocity, int32_t surface) override;
    void HitCharacter(KzVector& velocity, KzCharacter* character) override;
    void HitObject(KzVector& velocity) override;

    int32_t item;
    int32_t value;
    int32_t lifetime = kLifetime;
    int32_t bounces = 0;

private:
    // The item group's reaction to a contact (after the room's message for
    // walls, ceilings and characters); landing says whether it is a landing
    // and of which kind.
    void React(KzVector& velocity, bool landing, int32_t contact);
    // The item lies in the room at the position (thrown by the local hero).
    void Recreate(double lift);
    bool FromLocalHero() const;
};

// Kind G: a part of a creature's model flung off it, tumbling until it
// rests on the floor or its time runs out.
class KzFragmentObject : public KzMovingEffect {
public:
    KzFragmentObject(KzCharacter* actor, int32_t part);

    void Activate(KzWorldHost* host, int32_t argument) override;
    bool Update() override;
    void Expire() override;
    void HitWall(KzVector&, int32_t) override {}
    void Land(KzVector&, uint32_t, int32_t contact) override { contactState = contact; }
    void HitCeiling(KzVector&, int32_t) override {}
    void HitCharacter(KzVector&, KzCharacter*) override {}
    void HitObject(KzVector&) override {}

    int32_t part;
    int32_t actorModel;
    int32_t lifetime;
    double turn; // the part's present tumble, radians
};

// World type 4 without saved state: a free-standing model that a room moves
// with a motion script (its controller). Deleting it cancels the script.
class KzType4Object : public KzMobileObject {
public:
    KzType4Object(int32_t id, int32_t modelNumber);
    ~KzType4Object() override;

    bool IsShared() const override { return false; }
    int32_t GetSaveSize() const override { return 0; }
    void Save(KzByteWriter&) const override {}

    class KzScript* controller = nullptr;
    int32_t v = 0;
    int32_t w = 0;
};
