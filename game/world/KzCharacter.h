// The base of every character: a mobile model object (world-object type 0)
// with a motion controller, command programs that walk it on the region map,
// turn it and animate it, replicated properties, the room's hooks, and the
// entry through which attacks hurt it (DeliverAttack).
//
// Commands: codes below 256 go to the motion controller at once; 256 to 301
// are command programs run by Update; any other code is fatal. A command
// whose priority is below that of the running one is refused.
//   - walks to a location: 256 (then takes its heading), 260, 262, 264, 265
//     and 266-268 read the location from `extra` (a KzLocation*) or, when
//     that is 0, from the entry point numbered by `argument`;
//   - walks to an entry point: 258 and 263 go to the entry point `argument`
//     and take its heading; a non-zero `extra` turns them round at the end;
//   - walks to and turns toward an object: 257, 261 and 270 read it from
//     `extra` (0: the target);
//   - turns: 269 reads its heading from `extra` (a double*);
//   - plays: 259 dying, 285 lying down, and the programs 271-301 other than
//     275 play the animation of `argument`'s low half with its high half as
//     the parameter and end with it (an argument of 0 ends at once);
//   - 275 is taken and ends at once.
//
// The virtual operations keep their slot order, continuing the model
// object's; slots without an operation of their own hold placeholders.
#pragma once

#include "game/world/KzAttack.h"
#include "game/world/KzMobileObject.h"
#include "game/world/KzMotion.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzStats.h"

#include <cstdint>
#include <string>
#include <vector>

class KzCharacterScript;
class KzStats;
class KzTalker;
struct KzRoomEvent;

// Commands of 256 and above.
enum KzCommandCode : int32_t {
    kKzCmdWalkToFacing = 256,
    kKzCmdWalkToTarget = 257,
    kKzCmdGoToEntryFacing = 258,
    kKzCmdDie = 259,
    kKzCmdWalkTo = 260,
    kKzCmdApproach = 261,
    kKzCmdWalkToEntry = 263,
    kKzCmdToward = 265,
    kKzCmdTurnTo = 269,
    kKzCmdTurnToward = 270,
    kKzCmdSaved = 275,
    kKzCmdLieDown = 285,
    kKzLastCommand = 301,
};

// Replicated property codes.
enum KzCharacterProperty : int32_t {
    kKzPropGravity = 0, // also the region mode
    kKzPropPartner = 1, // the gravity partner word; non-zero ignores soft blocks
    kKzPropTeam = 2,
    kKzPropObstacle = 5,
    kKzPropMotion = 6,
    kKzPropAttackPattern = 7,
    kKzPropHeading = 8,
    kKzPropCombatMode = 17,
};

// The class a saved character comes back as: the first word of its saved
// state.
enum KzCharacterClass : int32_t {
    kKzClassCharacter = 0,
    kKzClassCombatant = 1,
    kKzClassMonster = 2,
    kKzClassNpc = 3,
    kKzClassPlayerCharacter = 4,
    kKzClassHero = 5,
    kKzClassRemoteHero = 6,
};

#define KZ_CHARACTER_SLOT(n)                                                                                 \
    virtual void Slot##n() {}

class KzCharacter : public KzMobileObject {
public:
    using NotifyHookFn = int32_t (*)(KzCharacter* character, int32_t type, KzRoomEvent* event);
    using AttackCallbackFn = int32_t (*)(KzCharacter* character, KzAttackRecord* attack, int32_t* value);
    using SpellCallbackFn = int32_t (*)(KzCharacter* character, KzCharacter* caster, int32_t spell, int32_t a,
                                        int32_t b, int32_t c);
    using TargetFilterFn = int32_t (*)(KzCharacter* character, KzCharacter* candidate);
    using TargetableFn = int32_t (*)(KzCharacter* character);
    using DeathCallbackFn = int32_t (*)(KzCharacter* character);

    static constexpr double kTurnRate = 0.01; // radians per ms
    static constexpr int32_t kDeathNotice = 57;

    KzCharacter(int32_t id, int32_t kind, const char* name);
    ~KzCharacter() override;

    // World-object slots. The saved state adds the character's own values
    // to the mobile object's.
    void Save(KzByteWriter& out) const override;
    bool Load(KzByteReader& in) override;
    void ApplyProperty(int32_t code, int32_t length, const uint8_t* data) override;
    void Activate(KzWorldHost* host, int32_t argument) override;
    bool Update() override;

    // Slot 18: command 256 to the entry point's position and heading.
    virtual int32_t MoveToLocation(int32_t entry);
    // Slot 19: command 256 to a point (region -1: looked up).
    virtual int32_t MoveToPoint(const KzVector& point, int32_t region);
    KZ_CHARACTER_SLOT(20)
    KZ_CHARACTER_SLOT(21)
    KZ_CHARACTER_SLOT(22)
    KZ_CHARACTER_SLOT(23)
    KZ_CHARACTER_SLOT(24)
    KZ_CHARACTER_SLOT(25)
    // Slot 26: the event filter first (0: handled), then the engine's own
    // reaction; non-zero lets the event go on.
    virtual int32_t CommandFilter(int32_t type, KzRoomEvent* event);
    // Slot 27: a mode below 4 allows the double-click run; 2 runs.
    virtual void SetMotionMode(int32_t mode);
    // Slot 28: 1 when the command was taken, 0 when refused.
    virtual int32_t ExecuteCommand(const KzCommand& command, int32_t flag);
    KZ_CHARACTER_SLOT(29)
    // Slot 30: command 27 with animation | param << 16.
    virtual int32_t PlayAnimation(int32_t animation, int32_t param);
    KZ_CHARACTER_SLOT(31)
    KZ_CHARACTER_SLOT(32)
    KZ_CHARACTER_SLOT(33)
    // Slot 34: command 257 to the object.
    virtual int32_t GoToObject(KzWorldObject* object);
    // Slot 35: command 258.
    virtual int32_t GoToLocation(int32_t entry, int32_t turnAround);
    KZ_CHARACTER_SLOT(36)
    // Slot 37: command 269.
    virtual int32_t FaceHeading(double heading);
    KZ_CHARACTER_SLOT(38)
    KZ_CHARACTER_SLOT(39)
    // Slot 40: the character fights the target; null chooses the nearest
    // character of another team that may be chosen.
    virtual void SetTarget(KzCharacter* target);
    // Slot 41
    virtual void ClearTarget();
    KZ_CHARACTER_SLOT(42)
    KZ_CHARACTER_SLOT(43)
    KZ_CHARACTER_SLOT(44)
    KZ_CHARACTER_SLOT(45)
    KZ_CHARACTER_SLOT(46)
    KZ_CHARACTER_SLOT(47)
    // Slot 48: the heading from the character toward a point.
    virtual double HeadingTo(const KzVector& point) const;
    KZ_CHARACTER_SLOT(49)
    // Slot 50: distance minus both radii, not below 0.
    virtual double DistanceBetween(const KzCharacter& other) const;
    // Slot 51
    virtual double DistanceToPoint(const KzVector& point) const;
    KZ_CHARACTER_SLOT(52)
    // Slot 53: a query of the character's state; 0 refuses (spell 101528
    // asks it with 12).
    virtual int32_t Query(int32_t what);
    // Slot 54: null in the base.
    virtual KzStats* GetStats();
    // Slot 55: takes up a pending placement (state word -1).
    virtual void ApplyPendingPlacement();
    KZ_CHARACTER_SLOT(56)
    // Slot 57: property 6.
    virtual void SetMotion(int32_t motion);
    KZ_CHARACTER_SLOT(58)
    // Slots 59-61, 64: replicated properties 2, 0, 1 and 8.
    virtual void SendProperty2(int32_t v);
    virtual void SendProperty0(int32_t v);
    virtual void SendProperty1(int32_t v);
    KZ_CHARACTER_SLOT(62)
    KZ_CHARACTER_SLOT(63)
    virtual void SendProperty8(double heading);
    KZ_CHARACTER_SLOT(65)
    KZ_CHARACTER_SLOT(66)

    // Shorthands of the commands (the operations themselves follow the
    // slots above, at the end of the class).
    double GapTo(const KzCharacter& other) const { return DistanceBetween(other); }
    int32_t FaceCharacter(KzWorldObject* object) { return FaceTarget(object); }
    void PlaceAtEntryPoint(int32_t entry, int32_t turnAround) { PlaceAt(entry, turnAround); }
    int32_t Notify(int32_t code, KzRoomEvent* event) { return CommandFilter(code, event); }
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) { return CommandFilter(type, event); }
    // Sets the running command's priority.
    void SetCommandPriority(int32_t priority);
    // True once the command the serial names is no longer running.
    bool CommandEnded(int32_t serial) const { return running.serial != serial || running.command.code < 0; }
    int32_t CommandSerial() const { return running.serial; }
    int32_t RunningCommand() const { return running.command.code; }

    void AddParticleHit(int32_t amount, const double direction[2], int32_t kind);
    void BeginTalking();
    void EndTalking();

    // Property setters (replicated).
    void SetGravity(int32_t on) { SendProperty0(on); }
    void SetRegionMode(int32_t mode) { SendProperty0(mode); }
    void SetGravityPartner(int32_t v) { SendProperty1(v); }
    void SetIgnoreSoftBlocks(int32_t v) { SendProperty1(v); }
    void SetTeam(int32_t v) { SendProperty2(v); }
    void SetMotionState(int32_t motion) { SetMotion(motion); }
    void SetCombatMode(int32_t mode) { SendPropertyValue(kKzPropCombatMode, mode); }
    void SendProperty17(int32_t v) { SendPropertyValue(kKzPropCombatMode, v); }
    void SendProperty7(int32_t a, int32_t b, int32_t c) { SetAttackPattern(a, b, c); }
    void SetObstacle(int32_t v) { SendPropertyValue(kKzPropObstacle, v); }
    void SetIdleTiming(int32_t ms) { motion.idleCountdown = motion.idleReload = ms < 0 ? 0 : ms; }
    void SetSide(int32_t v) { side = v; }
    void SetTalkTopic(KzMessageTree* tree, int32_t noun) { SetMessageTree(tree, noun); }

    // Not dead, not lying as none, and health left (when it has statistics).
    // Inline over GetStats (slot 54), so that scene modules reach it.
    bool IsAlive() const {
        const KzStats* stats = const_cast<KzCharacter*>(this)->GetStats();
        return dead == 0 && motion.IsAlive(stats != nullptr ? stats->value[KzStats::kHealth] : 1) != 0;
    }

    // How this character moves on the region map.
    KzMoveRules MoveRules() const;
    // Off the region map: cleared by a script and not set or looked up since.
    bool OffMap() const { return offMap && region == -1; }
    // One step of the character's work of ms milliseconds (Update runs it
    // with the frame time).
    void Step(double ms);

    int32_t kind;
    int32_t typeCode = 0;
    std::string name;
    KzTalker* talker = nullptr;
    int32_t gaugeCount = 0;
    int32_t engaged = 0;
    int32_t side = 0;
    KzCharacterScript* script = nullptr;
    int32_t particleContact = 1;
    int32_t immune = 0;
    std::vector<std::pair<int32_t, int32_t>> projectiles; // item number and count
    KzVector castTarget;
    int32_t gravity = 1;
    int32_t partner = 0;
    // Set when a script takes the character off the region map (its region
    // cleared to -1): its walks then go straight to their goal, walls and
    // floors left out, until its region is set or looked up again.
    bool offMap = false;
    int32_t team = 0;
    int32_t obstacle = 0;
    int32_t combatMode = 0;
    int32_t attackPattern[3] = {0, 0, 0};
    int32_t particleHits = 0;
    int32_t particleKind = 0; // the hit kind (a spell id) of the last particle hit
    double particleDirection[2] = {0.0, 0.0};
    int32_t talking = 0;
    int32_t deathNotice = kDeathNotice; // the hero's, as the last attack left it
    int32_t dead = 0;                   // the default death handling has run
    KzObjectRef<KzCharacter> target;    // null again once the target is destroyed
    KzMotion motion;

    NotifyHookFn notifyHook = nullptr;
    AttackCallbackFn attackCallback = nullptr;
    SpellCallbackFn spellCallback = nullptr;
    TargetFilterFn targetFilter = nullptr;
    TargetableFn targetable = nullptr;
    DeathCallbackFn deathCallback = nullptr;

protected:
    // The default death handling, once the dying command has ended and the
    // death callback let it follow.
    virtual void OnDeath();
    // An attack of the playing animation landed (its hit frame).
    virtual void OnHitFrame() {}
    // A step of ms in which no command runs.
    virtual void Idle(double ms) { (void)ms; }
    // A command program has ended (after its completion record ran).
    virtual void OnCommandEnd(int32_t code) { (void)code; }

public:
    // The operations scene modules call beyond the slots above, in slot
    // order after them.
    // Command 270 toward the object (0: the target).
    virtual int32_t FaceTarget(KzWorldObject* object);
    // Command 256 to the entry point's position.
    virtual int32_t MoveTo(int32_t entry);
    // Command 261 toward the other.
    virtual int32_t Approach(KzWorldObject* other);
    // Command 269 toward the entry point's position (plus pi with back).
    virtual int32_t FaceLocation(int32_t entry, int32_t back);
    // Placed at once at the entry point (turned round with the flag).
    virtual void PlaceAt(int32_t entry, int32_t turnAround);
    virtual void SetPosition(const KzLocation& location, int32_t raised);
    // Hands a low command to the motion controller at once.
    virtual int32_t ExecuteLowCommand(const KzCommand& command);
    // 1 when the character perceives the target within the range: in front
    // of it (flags bit 0 asks for any direction), nothing but regions in
    // between, and the target shown.
    virtual int32_t CanSee(const KzWorldObject* target, int32_t flags, double range) const;
    // Attacks. ReceiveAttack: non-zero when the attack was taken; TakeHit:
    // the health left.
    virtual int32_t ReceiveAttack(KzAttackRecord& attack, int32_t value);
    virtual int32_t TakeHit(KzAttackRecord& attack, int32_t reaction);
    // Shows (on) or ends the lasting effect of a spell on the character:
    // spells without one (KzSpellEffectBit) change nothing.
    virtual void SetSpellEffect(int32_t spell, int32_t on);
    // Replicated property 7.
    virtual void SetAttackPattern(int32_t a, int32_t b, int32_t c);
    // A replicated property of one 32-bit value (as SendProperty).
    virtual void SendPropertyValue(int32_t code, int32_t value);

private:
    struct Running {
        KzCommand command{-1, 0, 0, nullptr};
        int32_t serial = 0;
        int32_t priority = 0;
        std::vector<KzVector> path;
        size_t next = 0;
        bool faceAtEnd = false;
        double heading = 0.0;
        KzObjectRef<KzWorldObject> object; // the command's object while it lives
        bool followsObject = false;
        bool walking = false;
        bool turning = false;
        bool animating = false;
    };
    class Listener : public KzMotionListener {
    public:
        explicit Listener(KzCharacter& owner) : owner(owner) {}
        void OnFrameCommand(int32_t animation, const KzFrameCommand& command) override;
        KzCharacter& owner;
    };

    void EndCommand();
    bool StartProgram(const KzCommand& command);
    bool PlanWalk(const KzVector& to, int32_t region);
    void StepWalk(double ms);
    void StepTurn(double ms);
    KzWorldObject* CommandObject(const KzCommand& command) const;

    Running running;
    int32_t nextSerial = 0;
    Listener listener{*this};
};

// The class of a character's saved state (the nearest of the kinds above
// that it is), and a new character of a class with the given id (null for a
// class there is none of).
int32_t KzCharacterClassOf(const KzCharacter& character);
KzCharacter* KzMakeCharacterOfClass(int32_t characterClass, int32_t id);

// The priority of a command in the game's command priority table.
int32_t KzCommandPriority(int32_t code);
// The kinds of command programs (above).
bool KzCommandTakesLocation(int32_t code);
bool KzCommandTakesEntry(int32_t code);
bool KzCommandTakesObject(int32_t code);
bool KzCommandPlaysAnimation(int32_t code);

// What came of an attack.
struct KzAttackOutcome {
    int32_t taken = 0;  // the attack filter let it through
    int32_t health = 0; // left afterwards
    int32_t killed = 0; // this attack brought the health to 0
};

// The single entry through which attacks, effects and spells hurt
// characters: the attack filter (which may lower the strength or change the
// value), the damage or healing, the hit reaction (the value, for a
// character that is not the hero) or the death notice (the value, for the
// hero), and at 0 health the dying command.
KzAttackOutcome DeliverAttack(KzCharacter& target, KzAttackRecord& attack, int32_t value);

// Completes an attack record from its attacker's statistics, as a blow is:
// the attacker's strength (statistic 0) adds a tenth of itself to the
// strength, and the record carries the attacker and the third word of a
// blow (10000). An attacker without statistics adds nothing.
void KzCompleteAttack(KzAttackRecord& attack, KzCharacter& attacker);

// While the hero's second hold counter is above 0 characters make no idle
// variations and the attack countdowns of the others do not run.
bool KzHeroHolds();

// A resolved location of an entry point of the current room's map; false
// when there is no such entry.
bool KzResolveEntry(int32_t entry, KzLocation& out);

// The bit of a spell's lasting effect on a character in an effect mask (the
// players' replicated property 256), or -1 for a spell that leaves none.
int32_t KzSpellEffectBit(int32_t spell);
// The spells that have such a bit, in bit order, and how many there are.
const int32_t* KzSpellsWithEffects(int32_t* count);
// Shows (on) or ends the visible effect of a spell on a character; the
// spell manager sets it while it exists (no effect is shown without one).
extern void (*gKzShowSpellEffect)(KzCharacter* character, int32_t spell, int32_t on);
