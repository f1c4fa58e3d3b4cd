// The script actions that act on characters and on the region map. A
// command action gives its character the command on the atom's first run and
// keeps the atom running until that command has ended (its serial number is
// kept in the atom's work area), so nothing points back at the atom.
#include "game/world/KzCharacterActions.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMath.h"
#include "game/world/KzHero.h"
#include "game/world/KzMonster.h"
#include "game/world/KzScript.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldWiring.h"

#include <algorithm>
#include <cmath>

namespace {

KzCharacter* Character(void* target) {
    return dynamic_cast<KzCharacter*>(static_cast<KzWorldObject*>(target));
}

// The first run starts the command; later runs wait for its end.
uint32_t Command(KzScriptAtom& atom, KzCharacter* ch, const KzCommand& command) {
    if (ch == nullptr) {
        return kKzAtomDone;
    }
    if (atom.state == kKzAtomRunning) {
        return ch->CommandEnded(static_cast<int32_t>(atom.work[0])) ? kKzAtomDone : kKzAtomRunning;
    }
    if (ch->ExecuteCommand(command, 0) == 0 || ch->RunningCommand() < 0) {
        return kKzAtomDone; // refused, or over at once
    }
    atom.work[0] = ch->CommandSerial();
    return kKzAtomRunning;
}

intptr_t Address(const void* p) {
    return reinterpret_cast<intptr_t>(p);
}

// v1 the animation with its parameter in the high half; or, as the
// character scripts push it, v1 the animation and v2 the parameter.
uint32_t Animate(KzScriptAtom& atom) {
    const int32_t param = atom.value[1].i;
    const int32_t argument = param != 0
                                 ? static_cast<int32_t>((static_cast<uint32_t>(atom.value[0].i) & 0xFFFF) |
                                                        static_cast<uint32_t>(param) << 16)
                                 : atom.value[0].i;
    return Command(atom, Character(atom.target.p), KzCommand{27, argument, 0, nullptr});
}

// The point an atom carries (values 1-3) as a location: the region of value
// 4, looked up at the point when below 0, and the heading from the
// character toward it. False for a point that is not a number.
bool PointLocation(const KzScriptAtom& atom, const KzCharacter& ch, int32_t region, KzLocation& out) {
    out.position = KzVector{atom.value[0].d, atom.value[1].d, atom.value[2].d};
    if (!std::isfinite(out.position.x) || !std::isfinite(out.position.y) || !std::isfinite(out.position.z)) {
        return false;
    }
    out.region = region;
    if (out.region < 0 && gKzRegionManager != nullptr) {
        out.region = gKzRegionManager->FindRegion(out.position, -ch.partner);
    }
    out.heading = ch.HeadingTo(out.position);
    return true;
}

// A location command to the atom's point; waits.
uint32_t CommandToPoint(KzScriptAtom& atom, int32_t code, int32_t region) {
    KzCharacter* ch = Character(atom.target.p);
    KzLocation where;
    if (ch == nullptr || (atom.state != kKzAtomRunning && !PointLocation(atom, *ch, region, where))) {
        return kKzAtomDone;
    }
    return Command(atom, ch, KzCommand{code, 0, Address(&where), nullptr});
}

// Command 260 to an entry point (v1) or to a point (the region looked up).
uint32_t WalkToEntryPosition(KzScriptAtom& atom) {
    if (atom.atPoint) {
        return CommandToPoint(atom, kKzCmdWalkTo, -1);
    }
    return Command(atom, Character(atom.target.p), KzCommand{kKzCmdWalkTo, atom.value[0].i, 0, nullptr});
}

uint32_t ApproachObject(KzScriptAtom& atom) {
    return Command(atom, Character(atom.target.p),
                   KzCommand{kKzCmdApproach, 0, Address(atom.value[0].p), nullptr});
}

uint32_t WalkToEntryPoint(KzScriptAtom& atom) {
    return Command(atom, Character(atom.target.p),
                   KzCommand{kKzCmdWalkToEntry, atom.value[0].i, atom.value[1].i != 0 ? 1 : 0, nullptr});
}

// Command 256 to an entry point (v1) or to a point in the region of v4.
uint32_t GoToEntry(KzScriptAtom& atom) {
    if (atom.atPoint) {
        return CommandToPoint(atom, kKzCmdWalkToFacing, atom.value[3].i);
    }
    return Command(atom, Character(atom.target.p),
                   KzCommand{kKzCmdWalkToFacing, atom.value[0].i, 0, nullptr});
}

uint32_t GoToTarget(KzScriptAtom& atom) {
    return Command(atom, Character(atom.target.p), KzCommand{kKzCmdWalkToTarget, 0, 0, nullptr});
}

uint32_t GoToEntryPoint(KzScriptAtom& atom) {
    return Command(atom, Character(atom.target.p),
                   KzCommand{kKzCmdGoToEntryFacing, atom.value[0].i, atom.value[1].i != 0 ? 1 : 0, nullptr});
}

uint32_t FaceEntry(KzScriptAtom& atom) {
    KzCharacter* ch = Character(atom.target.p);
    KzLocation l;
    if (ch == nullptr || !KzResolveEntry(atom.value[0].i, l)) {
        return kKzAtomDone;
    }
    const double heading = ch->HeadingTo(l.position) + (atom.value[1].i != 0 ? KzMath::pi : 0.0);
    return Command(atom, ch, KzCommand{kKzCmdTurnTo, 0, Address(&heading), nullptr});
}

uint32_t FaceHeading(KzScriptAtom& atom) {
    const double heading = atom.value[0].d;
    return Command(atom, Character(atom.target.p), KzCommand{kKzCmdTurnTo, 0, Address(&heading), nullptr});
}

uint32_t FaceObject(KzScriptAtom& atom) {
    return Command(atom, Character(atom.target.p),
                   KzCommand{kKzCmdTurnToward, 0, Address(atom.value[0].p), nullptr});
}

uint32_t Stop(KzScriptAtom& atom) {
    if (KzCharacter* ch = Character(atom.target.p)) {
        ch->ExecuteCommand(KzCommand{28, 0, 0, nullptr}, 0);
    }
    return kKzAtomDone;
}

// Any command. v1 the code, v2 an object, v3 the command's argument:
// commands that take a location go to where the object stands (or, without
// an object, to the entry point of the argument). With v4 1 the atom's two
// extra values are the heading of a turn or the point (x, y, at the
// character's height) of a location command. At a point (values 1-3), v4
// is the code and the region is looked up there.
uint32_t AnyCommand(KzScriptAtom& atom) {
    if (atom.atPoint) {
        const int32_t code = atom.value[3].i;
        if (KzCommandTakesLocation(code)) {
            return CommandToPoint(atom, code, -1);
        }
        return Command(atom, Character(atom.target.p), KzCommand{code, 0, 0, nullptr});
    }
    const int32_t code = atom.value[0].i;
    const int32_t argument = atom.value[2].i;
    auto* object = static_cast<KzWorldObject*>(atom.value[1].p);
    KzLocation where;
    intptr_t extra = Address(object);
    KzCharacter* ch = Character(atom.target.p);
    if (atom.value[3].i == 1 && ch != nullptr) {
        // The extra values, copied so that the command reads them at once.
        const double first = atom.extra[0];
        if (code == kKzCmdTurnTo) {
            return Command(atom, ch, KzCommand{code, argument, Address(&first), nullptr});
        }
        if (KzCommandTakesLocation(code)) {
            where.position = KzVector{atom.extra[0], atom.extra[1], ch->position.z};
            if (!std::isfinite(where.position.x) || !std::isfinite(where.position.y)) {
                return kKzAtomDone;
            }
            where.region =
                gKzRegionManager != nullptr ? gKzRegionManager->FindRegion(where.position, -ch->partner) : -1;
            where.heading = ch->HeadingTo(where.position);
            return Command(atom, ch, KzCommand{code, argument, Address(&where), nullptr});
        }
        extra = 0;
    } else if (KzCommandTakesLocation(code) && object == nullptr) {
        extra = 0; // the entry point of the argument
    } else if (KzCommandTakesLocation(code)) {
        auto* model = dynamic_cast<KzModelObject*>(object);
        if (model == nullptr) {
            return kKzAtomDone;
        }
        where.position = model->position;
        where.heading = model->heading;
        where.region = model->region;
        extra = Address(&where);
    } else if (KzCommandTakesEntry(code)) {
        extra = 0;
    }
    return Command(atom, ch, KzCommand{code, argument, extra, nullptr});
}

// The jump to an entry point: the character faces it and plays the jump
// (command 27 with 0x60008) while it flies a ballistic path there: up at
// sqrt(2 height gravity), with the gravity of the region it leaves, and
// across at the distance over the time of flight; the atom ends when it
// lands on the entry point, with its heading. Value 2 is the height. The
// start goes into the work area, the time of flight and the speed up into
// values 3 and 4. Without gravity or height there is no flight: the
// character lands at once.
uint32_t JumpTo(KzScriptAtom& atom) {
    KzCharacter* ch = Character(atom.target.p);
    KzLocation to;
    if (ch == nullptr || !KzResolveEntry(atom.value[0].i, to)) {
        return kKzAtomDone;
    }
    const double height = atom.value[1].d;
    double& flight = atom.value[2].d;
    double& rise = atom.value[3].d;
    if (atom.state != kKzAtomRunning) {
        ch->heading = ch->HeadingTo(to.position);
        ch->ExecuteCommand(KzCommand{27, 0x60008, 0, nullptr}, 0);
        const KzRegion* from = gKzRegionManager != nullptr ? gKzRegionManager->Region(ch->region) : nullptr;
        const double gravity = from != nullptr ? from->gravity : 0.0;
        atom.work[0] = ch->position.x;
        atom.work[1] = ch->position.y;
        atom.work[2] = ch->position.z;
        if (!(gravity > 0.0) || !(height > 0.0) || !std::isfinite(gravity * height)) {
            flight = 0.0;
        } else {
            // Up, and down again to the height of the landing point (no lower
            // than the top of the jump allows).
            rise = std::sqrt(2.0 * height * gravity);
            const double drop = std::max(0.0, rise * rise - 2.0 * gravity * (to.position.z - atom.work[2]));
            flight = (rise + std::sqrt(drop)) / gravity;
        }
    }
    const double t = atom.t;
    if (t >= flight) {
        ch->SetPosition(to, 0);
        return kKzAtomDone;
    }
    const double f = t / flight;
    const double gravity = rise * rise / (2.0 * height);
    ch->position.x = atom.work[0] + (to.position.x - atom.work[0]) * f;
    ch->position.y = atom.work[1] + (to.position.y - atom.work[1]) * f;
    ch->position.z = atom.work[2] + rise * t - 0.5 * gravity * t * t;
    return kKzAtomRunning;
}

uint32_t SetRegion(KzScriptAtom& atom) {
    auto* object = dynamic_cast<KzModelObject*>(static_cast<KzWorldObject*>(atom.target.p));
    if (object == nullptr) {
        return kKzAtomDone;
    }
    const int32_t r = atom.value[0].i;
    auto* ch = dynamic_cast<KzCharacter*>(object);
    if (r == -2) {
        object->region = gKzRegionManager != nullptr
                             ? gKzRegionManager->FindRegion(object->position, ch ? -ch->partner : 0)
                             : -1;
    } else {
        object->region = r;
    }
    if (ch != nullptr) {
        ch->offMap = r == -1; // cleared: off the map until set or looked up again
    }
    return kKzAtomDone;
}

// Hands value 1 to one of the character's setters.
template <void (KzCharacter::*Set)(int32_t)> uint32_t SetValue(KzScriptAtom& atom) {
    if (KzCharacter* ch = Character(atom.target.p)) {
        (ch->*Set)(atom.value[0].i);
    }
    return kKzAtomDone;
}

uint32_t SetTarget(KzScriptAtom& atom) {
    if (KzCharacter* ch = Character(atom.target.p)) {
        ch->SetTarget(Character(atom.value[0].p));
    }
    return kKzAtomDone;
}

uint32_t ClearTarget(KzScriptAtom& atom) {
    if (KzCharacter* ch = Character(atom.target.p)) {
        ch->ClearTarget();
    }
    return kKzAtomDone;
}

uint32_t AttackPattern(KzScriptAtom& atom) {
    if (KzCharacter* ch = Character(atom.target.p)) {
        ch->SetAttackPattern(atom.value[0].i, atom.value[1].i, atom.value[2].i);
    }
    return kKzAtomDone;
}

KzHero* Hero() {
    return gKzGame != nullptr ? gKzGame->hero : nullptr;
}

uint32_t BlockInput(KzScriptAtom&) {
    if (KzHero* hero = Hero()) {
        hero->BlockInput();
    }
    return kKzAtomDone;
}

uint32_t UnblockInput(KzScriptAtom& atom) {
    if (KzHero* hero = Hero()) {
        hero->UnblockInput(atom.value[0].i);
    }
    return kKzAtomDone;
}

// Value 2 above 0 soft-blocks the region of value 1, below 0 blocks it, 0
// unblocks it.
uint32_t RegionBits(KzScriptAtom& atom) {
    if (gKzRegionManager != nullptr) {
        const int32_t r = atom.value[0].i;
        const int32_t how = atom.value[1].i;
        if (how > 0) {
            gKzRegionManager->SoftBlockRegion(r);
        } else if (how < 0) {
            gKzRegionManager->BlockRegion(r);
        } else {
            gKzRegionManager->UnblockRegion(r);
        }
    }
    return kKzAtomDone;
}

KzWorldObject* MakeCharacter(int32_t id, int32_t kind, const char* name) {
    return new KzMonster(id, kind, name);
}

// A saved character comes back as the class its state begins with; a new
// one without a state is a monster.
KzWorldObject* MakeLoadedCharacter(int32_t, int32_t id, const KzByteReader* state) {
    if (state == nullptr) {
        return new KzMonster(id, 0, "");
    }
    KzByteReader ahead = *state;
    const int32_t characterClass = ahead.I32();
    return ahead.Ok() ? KzMakeCharacterOfClass(characterClass, id) : nullptr;
}

} // namespace

void KzInstallCharacterActions() {
    const struct {
        int32_t code;
        KzScriptAction action;
    } table[] = {
        {kKzActAnimate, Animate},
        {kKzActWalkToEntryPosition, WalkToEntryPosition},
        {kKzActApproach, ApproachObject},
        {kKzActWalkToEntryPoint, WalkToEntryPoint},
        {kKzActGoToEntry, GoToEntry},
        {kKzActGoToTarget, GoToTarget},
        {kKzActGoToEntryPoint, GoToEntryPoint},
        {kKzActSetRegion, SetRegion},
        {kKzActSetProperty0, SetValue<&KzCharacter::SetRegionMode>},
        {kKzActFaceEntry, FaceEntry},
        {kKzActSendProperty17, SetValue<&KzCharacter::SetCombatMode>},
        {kKzActCommandPriority, SetValue<&KzCharacter::SetCommandPriority>},
        {kKzActFaceHeading, FaceHeading},
        {kKzActFaceObject, FaceObject},
        {kKzActStop, Stop},
        {kKzActCommand, AnyCommand},
        {kKzActSetMotion, SetValue<&KzCharacter::SetMotion>},
        {kKzActSendProperty17B, SetValue<&KzCharacter::SetCombatMode>},
        {kKzActSetTarget, SetTarget},
        {kKzActClearTarget, ClearTarget},
        {kKzActAttackPattern, AttackPattern},
        {kKzActBlockInput, BlockInput},
        {kKzActUnblockInput, UnblockInput},
        {kKzActFaceEntryAndAnimate, JumpTo},
        {kKzActRegionBits, RegionBits},
    };
    for (const auto& entry : table) {
        KzScriptAtom::SetAction(entry.code, entry.action);
    }
}

void KzRegisterCharacterKinds(KzWorldMgr& world) {
    world.SetCharacterFactory(MakeCharacter);
    world.SetFactory(kKzCharacterType, MakeLoadedCharacter);
}

void KzPrepareCharacters(KzGame& game) {
    KzPrepareFrameCommands(game);
    KzInstallCharacterActions();
}

void KzCreateWorldWithCharacters(KzGame& game) {
    KzCreateWorldMgr(game);
    KzRegisterCharacterKinds(*gKzWorldMgr);
}

void KzReleaseCharacters(KzGame& game) {
    KzReleaseFrameCommands(game);
}
