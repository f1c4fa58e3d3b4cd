/*
 * Runs a character's commands and the hurts done to it. ExecuteCommand checks a command's range
 * and priority, hands codes below 256 to the motion and starts the others as a program; `running`
 * holds the one command in progress. Update calls Step, which moves that command on by the frame
 * time through walking, turning or animating until EndCommand clears it and reports its end.
 * Replicated values are sent by the Send methods and reach the fields in ApplyProperty.
 * DeliverAttack takes a hurt through the target's callbacks to its stats and, at zero health,
 * starts the death command, whose end in Step leads to OnDeath.
 */
#include "game/world/KzCharacter.h"

#include "game/frame/KzByteWriter.h"
#include "game/frame/KzExceptions.h"
#include "game/frame/KzMath.h"
#include "game/world/KzCombatMgr.h"
#include "game/frame/KzGame.h"
#include "game/world/KzHero.h"
#include "game/world/KzMonster.h"
#include "game/world/KzNpc.h"
#include "game/world/KzRemoteHero.h"
#include "game/world/KzScript.h"
#include "game/world/KzWorldHost.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <iterator>

namespace {

// Commands 256-301 by priority; those not listed have 1.
int32_t ProgramPriority(int32_t code) {
    // While a death runs at 100, ExecuteCommand refuses every command of priority 1, unless
    // SetCommandPriority has lowered the running one.
    return code == kKzCmdDie ? 100 : 1;
}

// Folds an angle into (-pi, pi]. fmod leaves it within one turn of 0 with its sign kept, so a
// single correction is enough: 3.5 pi becomes 1.5 pi, then -0.5 pi.
double Normalized(double angle) {
    angle = std::fmod(angle, KzMath::twoPi);
    if (angle > KzMath::pi) {
        angle -= KzMath::twoPi;
    } else if (angle <= -KzMath::pi) {
        angle += KzMath::twoPi;
    }
    return angle;
}

// Height is left out, so two points straight above each other are at distance 0.
double Horizontal(const KzVector& a, const KzVector& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace

// For these codes a nonzero `extra` is the address of a KzLocation; with 0 the place is looked up
// from the entry in `argument`.
bool KzCommandTakesLocation(int32_t code) {
    switch (code) {
    case kKzCmdWalkToFacing:
    case kKzCmdWalkTo:
    case 262:
    case 264:
    case kKzCmdToward:
    case 266:
    case 267:
    case 268:
        return true;
    default:
        return false;
    }
}

// Here `extra` is a plain flag, not an address: nonzero means arriving turned by half a circle.
bool KzCommandTakesEntry(int32_t code) {
    return code == kKzCmdGoToEntryFacing || code == kKzCmdWalkToEntry;
}

// Here `extra` is the address of a KzWorldObject, or 0 for the character's current target.
bool KzCommandTakesObject(int32_t code) {
    return code == kKzCmdWalkToTarget || code == kKzCmdApproach || code == kKzCmdTurnToward;
}

bool KzCommandPlaysAnimation(int32_t code) {
    return code >= 271 && code <= kKzLastCommand && code != kKzCmdSaved && code != kKzCmdLieDown;
}

int32_t KzCommandPriority(int32_t code) {
    return code >= 256 ? ProgramPriority(code) : 1;
}

bool KzHeroHolds() {
    return gKzGame != nullptr && gKzGame->hero != nullptr && gKzGame->hero->hold > 0;
}

bool KzResolveEntry(int32_t entry, KzLocation& out) {
    return gKzRegionManager != nullptr && gKzRegionManager->GetLocation(entry, out);
}

KzCharacter::KzCharacter(int32_t id, int32_t kind, const char* name)
    : KzMobileObject(kKzCharacterType, id), kind(kind), name(name != nullptr ? name : "") {
    radius = 1.0;
    height = 6.0;
}

KzCharacter::~KzCharacter() {
    if (gKzCombatMgr != nullptr) {
        gKzCombatMgr->Forget(this);
    }
}

// Both PlanWalk and the steps ask here, so a path is found under the same rules as the moves along
// it. A change of `partner` during a walk affects the remaining steps but not the path already
// planned.
KzMoveRules KzCharacter::MoveRules() const {
    KzMoveRules rules;
    rules.ignoreSoftBlocks = partner != 0;
    rules.switchesViews = kind == 0;
    return rules;
}

namespace {

// The length is saved in one byte, so 255 is the most it can tell; Save cuts longer names.
constexpr size_t kMaxName = 255;

} // namespace

void KzCharacter::Save(KzByteWriter& out) const {
    // The class goes first so that Load can refuse a record of another class before it changes
    // anything.
    out.I32(KzCharacterClassOf(*this));
    KzMobileObject::Save(out);
    const size_t length = std::min(name.size(), kMaxName);
    out.U8(static_cast<uint8_t>(length));
    for (size_t i = 0; i < length; ++i) {
        out.U8(static_cast<uint8_t>(name[i]));
    }
    // This order is the saved format: it must stay the same as that of `fields` in Load.
    for (int32_t v : {kind, typeCode, side, particleContact, immune, gravity, partner, team, obstacle,
                      combatMode, motion.motion, dead}) {
        out.I32(v);
    }
}

// A false result can leave the object partly overwritten, since the base and the number fields are
// read straight into it; only the name is held back until all reads have succeeded.
bool KzCharacter::Load(KzByteReader& in) {
    if (in.I32() != KzCharacterClassOf(*this) || !in.Ok() || !KzMobileObject::Load(in)) {
        return false;
    }
    const size_t length = in.U8();
    std::string text(length, '\0');
    in.Bytes(text.data(), length);
    int32_t* fields[] = {&kind,    &typeCode, &side,     &particleContact, &immune,        &gravity,
                         &partner, &team,     &obstacle, &combatMode,      &motion.motion, &dead};
    for (int32_t* field : fields) {
        *field = in.I32();
    }
    if (!in.Ok()) {
        return false;
    }
    name = std::move(text);
    return true;
}

// dynamic_cast also matches objects of derived classes, so a class has to be tested before any
// class it derives from; a new one must be placed accordingly. KzMakeCharacterOfClass needs a
// matching case, or Load will refuse the object it made.
int32_t KzCharacterClassOf(const KzCharacter& character) {
    const KzCharacter* c = &character;
    if (dynamic_cast<const KzHero*>(c) != nullptr) {
        return kKzClassHero;
    }
    if (dynamic_cast<const KzRemoteHero*>(c) != nullptr) {
        return kKzClassRemoteHero;
    }
    if (dynamic_cast<const KzPlayerCharacter*>(c) != nullptr) {
        return kKzClassPlayerCharacter;
    }
    if (dynamic_cast<const KzMonster*>(c) != nullptr) {
        return kKzClassMonster;
    }
    if (dynamic_cast<const KzCombatant*>(c) != nullptr) {
        return kKzClassCombatant;
    }
    if (dynamic_cast<const KzNpc*>(c) != nullptr) {
        return kKzClassNpc;
    }
    return kKzClassCharacter;
}

// Kind, type code, name and the rest come from the saved state that follows.
KzCharacter* KzMakeCharacterOfClass(int32_t characterClass, int32_t id) {
    // The caller owns the new object; an unknown class gives null.
    switch (characterClass) {
    case kKzClassCharacter:
        return new KzCharacter(id, 0, "");
    case kKzClassCombatant:
        return new KzCombatant(id, 0, "");
    case kKzClassMonster:
        return new KzMonster(id, 0, "");
    case kKzClassNpc:
        return new KzNpc(id, 0, "");
    case kKzClassPlayerCharacter:
        return new KzPlayerCharacter(id, 0, "", 0);
    case kKzClassHero:
        return new KzHero(id, 0, "", 0);
    case kKzClassRemoteHero:
        return new KzRemoteHero(0, id);
    default:
        return nullptr;
    }
}

void KzCharacter::ApplyProperty(int32_t code, int32_t length, const uint8_t* data) {
    const int32_t v = KzPropertyInt(length, data);
    switch (code) {
    case kKzPropGravity:
        // Gravity also sets `partner`: 0 makes it 1, anything else makes it 0. A partner value
        // meant to last must therefore be applied after the gravity value.
        gravity = v;
        partner = v == 0 ? 1 : 0;
        break;
    case kKzPropPartner:
        partner = v;
        break;
    case kKzPropTeam:
        team = v;
        break;
    case kKzPropObstacle:
        obstacle = v;
        break;
    case kKzPropMotion:
        motion.motion = v;
        break;
    case kKzPropAttackPattern:
        for (int32_t i = 0; i < 3; ++i) {
            attackPattern[i] = KzPropertyInt(length, data, i);
        }
        break;
    case kKzPropHeading:
        // The heading travels as an 8-byte double, so the integer read above is no use here; a
        // null or shorter value leaves the heading as it was.
        if (data != nullptr && length >= 8) {
            KzByteReader in(data, 8);
            heading = KzReadF64(in);
        }
        break;
    case kKzPropCombatMode:
        combatMode = v;
        break;
    default:
        KzMobileObject::ApplyProperty(code, length, data);
    }
}

void KzCharacter::Activate(KzWorldHost* newHost, int32_t argument) {
    KzMobileObject::Activate(newHost, argument);
    // A region already known is kept; only a negative one is looked up, from the position as it
    // stands after the base has activated.
    if (region < 0 && gKzRegionManager != nullptr) {
        region = gKzRegionManager->FindRegion(position, -partner);
    }
}

bool KzCharacter::Update() {
    // Stepping first means that the base's update runs with this frame's position and heading.
    Step(static_cast<double>(KzCurrentScriptRunner().FrameTime()));
    return KzMobileObject::Update();
}

int32_t KzCharacter::MoveToLocation(int32_t entry) {
    return ExecuteCommand(KzCommand{kKzCmdWalkToFacing, entry, 0, nullptr}, 0);
}

int32_t KzCharacter::MoveToPoint(const KzVector& point, int32_t pointRegion) {
    KzLocation l;
    l.position = point;
    l.region = pointRegion;
    l.heading = HeadingTo(point);
    // StartProgram copies the location before this call returns, so a local is enough. The address
    // kept in `running.command` is stale afterwards and must not be followed.
    return ExecuteCommand(KzCommand{kKzCmdWalkTo, 0, reinterpret_cast<intptr_t>(&l), nullptr}, 0);
}

int32_t KzCharacter::CommandFilter(int32_t type, KzRoomEvent* event) {
    // The hook can veto by returning 0; with no hook everything passes.
    if (notifyHook != nullptr && notifyHook(this, type, event) == 0) {
        return 0;
    }
    return 1;
}

void KzCharacter::SetMotionMode(int32_t mode) {
    motion.mode = mode;
}

// Returns 1 when the command was taken and 0 when it was refused; a code outside 0 to
// kKzLastCommand throws.
int32_t KzCharacter::ExecuteCommand(const KzCommand& command, int32_t) {
    if (command.code < 0 || command.code > kKzLastCommand) {
        throw Kz::Fatal("KzCharacter::ExecuteCommand", "Undefined command");
    }
    const int32_t priority = KzCommandPriority(command.code);
    // Only a strictly lower priority is refused, so a walk (1) replaces another walk, but does not
    // interrupt a death (100). The running priority is compared, not the one its code had, as
    // SetCommandPriority may have changed it.
    if (running.command.code >= 0 && priority < running.priority) {
        return 0;
    }
    if (command.code < 256) {
        return ExecuteLowCommand(command);
    }
    return StartProgram(command) ? 1 : 0;
}

int32_t KzCharacter::ExecuteLowCommand(const KzCommand& command) {
    // The motion is asked first, so that a refused command leaves the running one, and its
    // completion, untouched.
    if (!motion.HandleLowCommand(command)) {
        return 0;
    }
    EndCommand();
    // A low code still held by the motion means that the command lasts: it becomes the running one
    // and Step ends it with its animation. Otherwise it is already done, and its completion is
    // called here because EndCommand will never see it.
    if (motion.lowCode >= 0) {
        running.command = command;
        running.serial = ++nextSerial;
        running.priority = KzCommandPriority(command.code);
        running.animating = true;
    } else if (command.completion != nullptr) {
        command.completion->Call(this);
    }
    return 1;
}

KzWorldObject* KzCharacter::CommandObject(const KzCommand& command) const {
    return command.extra != 0 ? reinterpret_cast<KzWorldObject*>(command.extra) : target;
}

// Builds the whole new state in `next` before touching `running`, so a place that can't be
// resolved or an unsuitable object leaves the old command going. Once past that check the old
// command is ended, even if no path is then found.
bool KzCharacter::StartProgram(const KzCommand& command) {
    Running next;
    next.command = command;
    next.priority = KzCommandPriority(command.code);
    const int32_t code = command.code;
    KzLocation where;
    bool ok = true;
    if (KzCommandTakesLocation(code) || KzCommandTakesEntry(code)) {
        if (KzCommandTakesLocation(code) && command.extra != 0) {
            where = *reinterpret_cast<const KzLocation*>(command.extra);
        } else {
            ok = KzResolveEntry(command.argument, where);
        }
        // An entry with heading 0 is then left facing pi. The sum may pass pi; StepTurn folds it.
        if (KzCommandTakesEntry(code) && command.extra != 0) {
            where.heading += KzMath::pi;
        }
        next.faceAtEnd = code == kKzCmdWalkToFacing || KzCommandTakesEntry(code);
        next.heading = where.heading;
    } else if (KzCommandTakesObject(code)) {
        next.object = CommandObject(command);
        // The object reference alone can't tell "never had an object" from "its object is gone",
        // as it is null in both cases; this flag lets StepWalk see the difference.
        next.followsObject = true;
        auto* other = dynamic_cast<KzModelObject*>(next.object.Get());
        // The cast gives null for no object and for one that is not a model object; a character
        // can't walk or turn to itself either. StepWalk's static casts rely on this test.
        ok = other != nullptr && other != this;
        if (ok) {
            where.position = other->position;
            where.region = other->region;
            next.heading = HeadingTo(other->position);
        }
    } else if (code == kKzCmdTurnTo) {
        // With no heading given, the character turns to the one it has, and the command ends at
        // the first StepTurn.
        next.heading = command.extra != 0 ? *reinterpret_cast<const double*>(command.extra) : heading;
    }
    if (!ok) {
        return false;
    }
    // Must come before `running` is overwritten: it calls the old command's completion, which
    // would otherwise be lost.
    EndCommand();
    motion.Stop();
    running = std::move(next);
    running.serial = ++nextSerial;
    if (KzCommandTakesLocation(code) || KzCommandTakesEntry(code) || code == kKzCmdWalkToTarget ||
        code == kKzCmdApproach) {
        // On failure the new command is already in `running`, so EndCommand calls its completion
        // although the caller gets false.
        if (!PlanWalk(where.position, where.region)) {
            EndCommand();
            return false;
        }
        return true;
    }
    if (KzCommandPlaysAnimation(code)) {
        // The argument packs two values, the animation in the low 16 bits and its parameter in the
        // high ones: 0x20007 plays animation 7 with parameter 2. Animation 0 plays nothing and the
        // command ends at once, as a success.
        const int32_t animation = command.argument & 0xFFFF;
        if (animation == 0) {
            EndCommand();
        } else {
            motion.Play(animation, command.argument >> 16);
            running.animating = true;
        }
        return true;
    }
    switch (code) {
    case kKzCmdTurnTo:
    case kKzCmdTurnToward:
        running.turning = true;
        break;
    case kKzCmdDie:
        // The character is not dead yet: `dead` is set by OnDeath once this animation has run out
        // in Step.
        motion.Play(kKzAnimDie, 0);
        running.animating = true;
        break;
    case kKzCmdLieDown:
        motion.Play(kKzAnimLieDown, 0);
        running.animating = true;
        break;
    default:
        // The remaining command programs end at once.
        EndCommand();
        break;
    }
    return true;
}

// Without regions, or off the map, the path is one straight leg to the goal and can't fail.
// StepWalk picks its way of moving by the same conditions, so the two must be changed together.
bool KzCharacter::PlanWalk(const KzVector& to, int32_t toRegion) {
    running.path.clear();
    running.next = 0;
    if (gKzRegionManager == nullptr || gKzRegionManager->RegionCount() == 0 || OffMap()) {
        running.path.push_back(to);
    } else if (!gKzRegionManager->FindPath(position, region, to, toRegion, MoveRules(), running.path)) {
        return false;
    }
    running.walking = true;
    return true;
}

void KzCharacter::EndCommand() {
    // With nothing running this does nothing, so it may be called at any time.
    if (running.command.code < 0) {
        return;
    }
    // Completion and code are copied out and `running` is cleared before the callback, because the
    // callback may start a new command, which must find none running and must not be wiped
    // afterwards.
    KzCallback* completion = running.command.completion;
    const int32_t code = running.command.code;
    if (running.walking) {
        motion.movement = 0.0;
    }
    running.command.code = -1;
    running.walking = running.turning = running.animating = false;
    running.path.clear();
    running.object = nullptr;
    running.followsObject = false;
    if (completion != nullptr) {
        completion->Call(this);
    }
    // Uses the saved code, as the completion may have put another command in place; low commands
    // end without this notice.
    if (code >= 256) {
        OnCommandEnd(code);
    }
}

void KzCharacter::SetCommandPriority(int32_t priority) {
    // The new priority lasts only as long as the running command; the next one brings its own.
    if (running.command.code >= 0) {
        running.priority = priority;
    }
}

void KzCharacter::Step(double ms) {
    // The motion goes first so that an animation running out is noticed in the same frame. A
    // command started by the completion below then gets its first walk or turn step in this frame
    // too.
    motion.Update(ms, &listener, !KzHeroHolds());
    if (running.animating && motion.animation < 0) {
        // Read before EndCommand, which resets the code to -1.
        const bool dying = running.command.code == kKzCmdDie;
        EndCommand();
        // A death callback returning 0 holds back OnDeath, so `dead` stays 0.
        if (dying && (deathCallback == nullptr || deathCallback(this) != 0)) {
            OnDeath();
        }
    }
    if (running.walking) {
        StepWalk(ms);
    } else if (running.turning) {
        StepTurn(ms);
    } else if (running.command.code < 0 && motion.movement == 0.0) {
        Idle(ms);
    } else if (running.command.code < 0 && motion.movement > 0.0 && motion.motion >= 1 &&
               motion.motion <= 5) {
        // Moves without a command, straight along the heading. `movement` is distance per ms: 0.01
        // over 50 ms gives a step of 0.5.
        const KzVector step(std::cos(heading) * motion.movement * ms,
                            std::sin(heading) * motion.movement * ms, 0.0);
        velocity = KzVector(std::cos(heading) * motion.movement, std::sin(heading) * motion.movement, 0.0);
        if (gKzRegionManager != nullptr && !OffMap()) {
            const KzMoveResult r = gKzRegionManager->Move(this, position, region, step, MoveRules());
            position = r.position;
            region = r.region;
            offMap = false; // moved on the map: any later -1 is the map's own
        } else {
            position = position.Add(step);
        }
    }
}

void KzCharacter::StepWalk(double ms) {
    if (running.followsObject && running.object == nullptr) {
        // The object walked to is gone: the walk ends where the character stands.
        velocity = KzVector();
        EndCommand();
        return;
    }
    const bool objectGoal = running.object != nullptr;
    if (objectGoal) {
        auto* other = dynamic_cast<KzCharacter*>(running.object.Get());
        // Another character's gap is measured edge to edge from where it stands now; with radius 1
        // each, centres 2.4 apart leave 0.4 and the walk is over. For other objects the end of the
        // path counts. The path itself is not planned again when the object moves.
        const double gap = other != nullptr ? DistanceBetween(*other) : DistanceToPoint(running.path.back());
        if (gap <= 0.5) {
            // The walk becomes a turn toward the object, and the completion is called only when
            // StepTurn finishes.
            running.walking = false;
            motion.movement = 0.0;
            running.heading = HeadingTo(static_cast<KzModelObject*>(running.object.Get())->position);
            running.turning = true;
            return;
        }
    }
    const double speed = motion.speeds[motion.mode == 2 ? 1 : 0];
    motion.movement = speed;
    // The distance this frame allows, spent over as many path points as it reaches: with 0.5 to go
    // and a point 0.2 away, 0.3 is left for the next leg. Stopping at each point would make walks
    // slower on long frames.
    double budget = speed * ms;
    while (budget > 0.0 && running.next < running.path.size()) {
        const KzVector goal = running.path[running.next];
        const double dx = goal.x - position.x;
        const double dy = goal.y - position.y;
        const double distance = std::hypot(dx, dy);
        const bool arrives = distance <= budget;
        // The part of the leg covered now: 0.3 left of a 1.2 leg gives 0.25, and the budget is
        // then 0, which ends the loop.
        const double share = arrives || distance == 0.0 ? 1.0 : budget / distance;
        budget -= arrives ? distance : budget;
        // Standing on the point already, there is no direction to take, and atan2(0, 0) would
        // swing the character to heading 0.
        if (distance > 0.0) {
            heading = std::atan2(dy, dx);
        }
        const KzVector step(dx * share, dy * share, 0.0);
        if (gKzRegionManager != nullptr && gKzRegionManager->RegionCount() > 0 && !OffMap()) {
            const KzMoveResult r = gKzRegionManager->Move(this, position, region, step, MoveRules());
            // Only x and y are taken from the move; the height comes from the floor below, and
            // with gravity 0 it stays as it was.
            position.x = r.position.x;
            position.y = r.position.y;
            region = r.region;
            offMap = false;
            if (gravity != 0 && region >= 0) {
                position.z = gKzRegionManager->FloorHeight(region, position);
            }
            // A block within 0.001 of the point still counts as arriving, so rounding at a wall
            // does not cut the walk short.
            if (r.blocked && Horizontal(position, goal) > 1e-3) {
                EndCommand(); // the way closed since the path was planned
                return;
            }
        } else {
            position = position.Add(step);
        }
        if (arrives) {
            ++running.next;
        }
    }
    velocity = KzVector(std::cos(heading) * speed, std::sin(heading) * speed, 0.0);
    if (running.next < running.path.size()) {
        return;
    }
    running.walking = false;
    motion.movement = 0.0;
    velocity = KzVector();
    // The object may have moved since the command began, so its direction is taken afresh rather
    // than from StartProgram. A walk without a final turn ends here and now.
    if (running.faceAtEnd || objectGoal) {
        if (objectGoal) {
            running.heading = HeadingTo(static_cast<KzModelObject*>(running.object.Get())->position);
        }
        running.turning = true;
    } else {
        EndCommand();
    }
}

void KzCharacter::StepTurn(double ms) {
    // Folding the difference gives the shorter way round: from 3.0 to -3.0 the raw -6.0 becomes
    // about +0.28, across pi.
    const double turn = Normalized(running.heading - heading);
    const double step = kTurnRate * ms;
    // A remainder within one step is taken exactly; stepping past it would make the character
    // swing to and fro.
    if (std::fabs(turn) <= step) {
        heading = Normalized(running.heading);
        running.turning = false;
        EndCommand();
        return;
    }
    heading = Normalized(heading + (turn > 0.0 ? step : -step));
}

int32_t KzCharacter::PlayAnimation(int32_t animation, int32_t param) {
    // Packs the values as StartProgram unpacks them. The shift is done unsigned so that a negative
    // parameter is well defined; the animation must fit in 16 bits or it would mix with the
    // parameter.
    return ExecuteCommand(
        KzCommand{27, animation | static_cast<int32_t>(static_cast<uint32_t>(param) << 16), 0, nullptr}, 0);
}

int32_t KzCharacter::GoToObject(KzWorldObject* object) {
    // A null object arrives as 0 and so means the current target; the same holds for FaceTarget
    // and Approach.
    return ExecuteCommand(KzCommand{kKzCmdWalkToTarget, 0, reinterpret_cast<intptr_t>(object), nullptr}, 0);
}

int32_t KzCharacter::GoToLocation(int32_t entry, int32_t turnAround) {
    return ExecuteCommand(KzCommand{kKzCmdGoToEntryFacing, entry, turnAround != 0 ? 1 : 0, nullptr}, 0);
}

int32_t KzCharacter::FaceHeading(double newHeading) {
    // The heading is copied out during the call, so the address of the parameter need not outlive
    // it.
    return ExecuteCommand(KzCommand{kKzCmdTurnTo, 0, reinterpret_cast<intptr_t>(&newHeading), nullptr}, 0);
}

int32_t KzCharacter::FaceTarget(KzWorldObject* object) {
    return ExecuteCommand(KzCommand{kKzCmdTurnToward, 0, reinterpret_cast<intptr_t>(object), nullptr}, 0);
}

int32_t KzCharacter::MoveTo(int32_t entry) {
    return ExecuteCommand(KzCommand{kKzCmdWalkToFacing, entry, 0, nullptr}, 0);
}

int32_t KzCharacter::Approach(KzWorldObject* other) {
    return ExecuteCommand(KzCommand{kKzCmdApproach, 0, reinterpret_cast<intptr_t>(other), nullptr}, 0);
}

int32_t KzCharacter::FaceLocation(int32_t entry, int32_t back) {
    KzLocation l;
    if (!KzResolveEntry(entry, l)) {
        return 0;
    }
    // Faces the place itself, or turns its back to it; the heading stored with the entry plays no
    // part.
    return FaceHeading(HeadingTo(l.position) + (back != 0 ? KzMath::pi : 0.0));
}

void KzCharacter::PlaceAt(int32_t entry, int32_t turnAround) {
    KzLocation l;
    if (KzResolveEntry(entry, l)) {
        SetPosition(l, turnAround);
    } else {
        // An entry the region manager can't resolve is left to PlaceAtEntry.
        PlaceAtEntry(entry, turnAround != 0);
    }
}

// A nonzero `raised` turns the character by half a circle. A running command is not ended: a walk
// goes on from the new place along its old path.
void KzCharacter::SetPosition(const KzLocation& location, int32_t raised) {
    position = location.position;
    heading = Normalized(location.heading + (raised != 0 ? KzMath::pi : 0.0));
    region = location.region;
    if (region < 0 && gKzRegionManager != nullptr) {
        region = gKzRegionManager->FindRegion(position, -partner);
    }
    offMap = false; // placed: its region is the place's, or looked up
    // Dropped so that ApplyPendingPlacement does not later move the character away again.
    pendingEntry = -1;
}

void KzCharacter::SetTarget(KzCharacter* newTarget) {
    // Null asks for the nearest foe, which is why dropping a target has its own method,
    // ClearTarget. The filter judges the foe found, not the null passed in.
    if (newTarget == nullptr && gKzCombatMgr != nullptr) {
        newTarget = gKzCombatMgr->NearestFoe(*this);
    }
    if (newTarget == this || (targetFilter != nullptr && targetFilter(this, newTarget) == 0)) {
        return;
    }
    target = newTarget;
}

void KzCharacter::ClearTarget() {
    if (targetFilter != nullptr && targetFilter(this, nullptr) == 0) {
        return;
    }
    target = nullptr;
}

double KzCharacter::HeadingTo(const KzVector& point) const {
    return std::atan2(point.y - position.y, point.x - position.x);
}

double KzCharacter::DistanceBetween(const KzCharacter& other) const {
    // The gap between the two outlines, 0 when they touch or overlap: centres 5 apart with radius
    // 1 each give 3.
    return std::max(0.0, Horizontal(position, other.position) - radius - other.radius);
}

double KzCharacter::DistanceToPoint(const KzVector& point) const {
    return Horizontal(position, point);
}

int32_t KzCharacter::Query(int32_t) {
    return 1;
}

KzStats* KzCharacter::GetStats() {
    return nullptr;
}

void KzCharacter::ApplyPendingPlacement() {
    if (stateWord == -1 && pendingEntry >= 0) {
        PlaceAt(pendingEntry, 0);
        // Leaving -1 makes the placement happen once.
        stateWord = 0;
    }
}

void KzCharacter::SetMotion(int32_t m) {
    // Sets nothing itself; ApplyProperty is where the value reaches `motion.motion`.
    SendProperty(kKzPropMotion, m);
}

void KzCharacter::SendProperty2(int32_t v) {
    SendProperty(kKzPropTeam, v);
}

void KzCharacter::SendProperty0(int32_t v) {
    // Where it is applied, this also rewrites `partner`, so a partner value to be kept has to be
    // sent after it.
    SendProperty(kKzPropGravity, v);
}

void KzCharacter::SendProperty1(int32_t v) {
    SendProperty(kKzPropPartner, v);
}

void KzCharacter::SendProperty8(double h) {
    KzByteWriter out;
    out.F64(h);
    SendProperty(kKzPropHeading, static_cast<int32_t>(out.Size()), out.Data().data());
}

void KzCharacter::SetAttackPattern(int32_t a, int32_t b, int32_t c) {
    // ApplyProperty reads these back by index 0 to 2, so their order is fixed.
    KzByteWriter out;
    out.I32(a);
    out.I32(b);
    out.I32(c);
    SendProperty(kKzPropAttackPattern, static_cast<int32_t>(out.Size()), out.Data().data());
}

int32_t KzCharacter::CanSee(const KzWorldObject* seen, int32_t flags, double range) const {
    const auto* other = dynamic_cast<const KzModelObject*>(seen);
    if (other == nullptr || other == this || other->shown == 0) {
        return 0;
    }
    if (Horizontal(position, other->position) > range) {
        return 0;
    }
    // Without flag 1 the object must lie within a quarter turn to either side of the heading:
    // facing 0, one at 0.75 pi is not seen. With the flag set, the facing does not matter.
    if ((flags & 1) == 0 && std::fabs(Normalized(HeadingTo(other->position) - heading)) > KzMath::halfPi) {
        return 0;
    }
    // With no region manager there is nothing to block the view, and the object counts as seen.
    if (gKzRegionManager != nullptr && !gKzRegionManager->LineOfSight(position, region, other->position)) {
        return 0;
    }
    return 1;
}

int32_t KzCharacter::ReceiveAttack(KzAttackRecord& attack, int32_t value) {
    // Tells whether the hurt was taken; TakeHit does the same work but returns the health left,
    // also when the hurt was refused.
    return DeliverAttack(*this, attack, value).taken;
}

int32_t KzCharacter::TakeHit(KzAttackRecord& attack, int32_t reaction) {
    return DeliverAttack(*this, attack, reaction).health;
}

void KzCharacter::AddParticleHit(int32_t amount, const double direction[2], int32_t kind) {
    if (particleContact == 0 || amount <= 0) {
        return;
    }
    // Amounts add up over several hits, while kind and direction are those of the latest; a null
    // direction keeps the earlier one.
    particleHits += amount;
    particleKind = kind;
    if (direction != nullptr) {
        particleDirection[0] = direction[0];
        particleDirection[1] = direction[1];
    }
}

void KzCharacter::SetSpellEffect(int32_t spell, int32_t on) {
    if (KzSpellEffectBit(spell) >= 0 && gKzShowSpellEffect != nullptr) {
        gKzShowSpellEffect(this, spell, on != 0 ? 1 : 0);
    }
}

void KzCharacter::SendPropertyValue(int32_t code, int32_t value) {
    SendProperty(code, value);
}

namespace {

// The spells whose effect lasts on the character they were cast on, each
// with its bit of the effect mask (its place here): the timed spells and
// the protection. Spells that act at once, and ids that are no spell, have
// none.
constexpr int32_t kLastingEffects[] = {101508, 101509, 101510, 101512, 101513, 101514, 101515,
                                       101516, 101517, 101518, 101521, 101524, 101527};
static_assert(std::size(kLastingEffects) <= 32, "one bit each in the 32-bit mask");

} // namespace

// The bit is the place in the table, so 101508 has bit 0 and 101512 bit 3. Inserting or reordering
// entries changes the bits of those after them.
int32_t KzSpellEffectBit(int32_t spell) {
    for (size_t i = 0; i < std::size(kLastingEffects); ++i) {
        if (kLastingEffects[i] == spell) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

const int32_t* KzSpellsWithEffects(int32_t* count) {
    if (count != nullptr) {
        *count = static_cast<int32_t>(std::size(kLastingEffects));
    }
    // The table is static and in bit order; the caller must not free it.
    return kLastingEffects;
}

void (*gKzShowSpellEffect)(KzCharacter* character, int32_t spell, int32_t on) = nullptr;

void KzCharacter::BeginTalking() {
    // `talking` counts talks that overlap: two begins and one end leave 1, and the animation goes
    // on until the second end. Only the first begin starts it, and not over a running command.
    if (host != nullptr && ++talking == 1 && RunningCommand() < 0) {
        motion.Play(kKzAnimTalk, 0);
    }
}

void KzCharacter::EndTalking() {
    // Stops the motion only if it still shows the talk animation, so one begun since by a command
    // plays on. The test for more than 0 keeps an unmatched end from making the count negative.
    if (host != nullptr && talking > 0 && --talking == 0 && motion.animation == kKzAnimTalk) {
        motion.Stop();
    }
}

void KzCharacter::OnDeath() {
    dead = 1;
    motion.motion = KzMotion::kNone;
    motion.mark = 0;
    // Told last, so that the combat manager finds the character already marked dead.
    if (gKzCombatMgr != nullptr) {
        gKzCombatMgr->OnDeath(*this);
    }
}

void KzCharacter::Listener::OnFrameCommand(int32_t, const KzFrameCommand& command) {
    if (command.kind == kKzFrameHit) {
        owner.OnHitFrame();
    }
}

// To be called once per attack, since each call adds a tenth of the stat again: strength 12 with a
// stat of 50 becomes 17. An attacker without stats still gets its name on the record, with the
// strength unchanged.
void KzCompleteAttack(KzAttackRecord& attack, KzCharacter& attacker) {
    static constexpr int32_t kStrength = 0;
    static constexpr int32_t kBlowWord = 10000;
    attack.attacker = &attacker;
    attack.third = kBlowWord;
    if (const KzStats* stats = attacker.GetStats()) {
        // Summed in 64 bits and clamped, so that extreme strengths stop at the limits instead of
        // wrapping round.
        attack.strength = static_cast<int32_t>(std::clamp<int64_t>(
            int64_t{attack.strength} + stats->GetStat(kStrength) / 10, INT32_MIN, INT32_MAX));
    }
}

KzAttackOutcome DeliverAttack(KzCharacter& target, KzAttackRecord& attack, int32_t value) {
    KzAttackOutcome outcome;
    KzStats* stats = target.GetStats();
    const int32_t before = stats != nullptr ? stats->value[KzStats::kHealth] : 0;
    // Set before any refusal, so the caller gets the present health even when nothing is taken;
    // without stats it is 0.
    outcome.health = before;
    if (target.immune != 0 || target.dead != 0 || target.motion.motion == KzMotion::kNone) {
        return outcome;
    }
    // The callback gets the record and the address of `value`, so it can change both before they
    // are used, or refuse the hurt by returning 0. For a spell the second callback then sees the
    // changed record.
    if (target.attackCallback != nullptr && target.attackCallback(&target, &attack, &value) == 0) {
        return outcome;
    }
    if (attack.kind == kKzAttackSpell && target.spellCallback != nullptr &&
        target.spellCallback(&target, attack.attacker, attack.item, attack.strength, attack.third,
                             attack.fourth) == 0) {
        return outcome;
    }
    // Counts as taken even for a target without stats, which has no health to lose.
    outcome.taken = 1;
    if (stats == nullptr) {
        return outcome;
    }
    outcome.health = stats->TakeDamage(attack);
    // For kind 0 the value is stored; for the other kinds it is the reaction command played below.
    if (target.kind == 0) {
        target.deathNotice = value;
    }
    if (outcome.health > 0) {
        // Only 1 to 255 are reactions, all low commands, and a hurt that heals (negative strength)
        // causes none. ExecuteCommand may still refuse it for priority.
        if (target.kind != 0 && value > 0 && value < 256 && attack.strength > 0) {
            target.ExecuteCommand(KzCommand{value, 0, 0, nullptr}, 0);
        }
    } else if (before > 0) {
        // Only the fall from above 0 is a kill. During the death animation `dead` is still 0 and
        // further hurts get this far, but with `before` at 0 they neither count as a second kill
        // nor start the animation again.
        outcome.killed = 1;
        target.ExecuteCommand(KzCommand{kKzCmdDie, 0, 0, nullptr}, 0);
    }
    return outcome;
}
