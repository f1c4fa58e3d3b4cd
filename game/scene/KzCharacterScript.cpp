/*
 * Directs one bound character by queuing script atoms and carrying them out later. The push
 * methods pack an action code and its values into an atom, mostly through Act, ActAt and
 * ActAtLocation. When the atom's turn comes, HandleMessage puts in the character bound at that
 * moment, so an earlier rebind in the same script redirects the actions after it. Locations and
 * headings, by contrast, are worked out at the push. SetCharacter and the destructor keep the
 * script's reference and the character's script field in step.
 */
#include "game/scene/KzCharacterScript.h"

#include "game/frame/KzMath.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzRegionManager.h"

#include <cstring>

namespace {

constexpr int32_t kLastCharacterAction = 26; // 0-26 act on the bound character
constexpr int32_t kFirstLocationCommand = 256;

} // namespace

// The base is given no object; SetCharacter makes the binding, so that the character's script
// field is set along with the reference.
KzCharacterScript::KzCharacterScript(int32_t capacity, KzWorldObject* character)
    : KzSceneModelObject(capacity, nullptr) {
    kind = kCharacter;
    SetCharacter(character);
}

KzCharacterScript::~KzCharacterScript() {
    // Another script may have taken the character over since, and its claim must survive, so the
    // field is cleared only while it still points here.
    if (KzCharacter* ch = Character(); ch != nullptr && ch->script == this) {
        ch->script = nullptr;
    }
}

// Gives null when nothing is bound and also when the bound world object is not a character, so
// callers must test the result.
KzCharacter* KzCharacterScript::Character() const {
    return dynamic_cast<KzCharacter*>(controlled.Get());
}

// Releases the old character before taking the new one; in this order, binding the same character
// again ends with its field set. A character that belonged to another script is simply taken over,
// which is why the field is compared with this before it is cleared. Null unbinds.
void KzCharacterScript::SetCharacter(KzWorldObject* character) {
    if (KzCharacter* old = Character(); old != nullptr && old->script == this) {
        old->script = nullptr;
    }
    controlled = character;
    if (KzCharacter* ch = Character()) {
        ch->script = this;
    }
}

// Null keeps the present binding. The character is changed before Start, so the restarted script
// begins with the new one.
void KzCharacterScript::Restart(KzWorldObject* character) {
    if (character != nullptr) {
        SetCharacter(character);
    }
    Start();
}

// The qualified call goes straight to the basic script step and passes over any step of the model
// motion class.
int32_t KzCharacterScript::Run(int32_t flag) {
    return KzScript::Run(flag);
}

uint32_t KzCharacterScript::HandleMessage(KzScriptAtom* atom) {
    if (atom->code == kRetarget) {
        // An object given directly wins over the pointer in the first value. With both null, as
        // after PushRebind with a null object, the binding stays as it was.
        if (atom->target.p != nullptr) {
            SetCharacter(static_cast<KzWorldObject*>(atom->target.p));
        } else if (auto** p = static_cast<KzWorldObject**>(atom->value[0].p)) {
            // Modes 0-2 all bind the character the pointer holds now (the
            // character part of a combatant is the combatant itself here);
            // any other mode binds nothing.
            const int32_t mode = atom->value[1].i;
            if (mode >= 0 && mode <= 2) {
                // The pointer is followed only now, so it may be filled after the push. If it
                // holds null or something that is not a character, the cast gives null and the
                // script is left unbound.
                SetCharacter(dynamic_cast<KzCharacter*>(*p));
            }
        }
        return kKzAtomDone;
    }
    if (atom->code >= 0 && atom->code <= kLastCharacterAction) {
        // A code with no action behind it counts as done, so that the script moves on.
        if (KzScriptAtom::GetAction(atom->code) == nullptr) {
            return kKzAtomDone;
        }
        // Replaces the target stored at the push: an atom pushed for one character acts on another
        // if a rebind ran in between. After the character is deleted this is null.
        atom->target.p = controlled.Get();
        return KzScript::HandleMessage(atom);
    }
    return KzSceneModelObject::HandleMessage(atom);
}

// Queues an action with four integer values, a to d becoming value[0] to value[3]. The character
// stored here is only the one bound at the push; HandleMessage sets the target again for codes 0
// to 26.
KzScriptAtom* KzCharacterScript::Act(uint32_t cond, intptr_t delay, int32_t code, int32_t a, int32_t b,
                                     int32_t c, int32_t d) {
    return AddAtom(cond, delay, code, KzScriptPtr(controlled.Get()), KzScriptInt(a), KzScriptInt(b),
                   KzScriptInt(c), KzScriptInt(d));
}

KzScriptAtom* KzCharacterScript::ActAt(uint32_t cond, intptr_t delay, int32_t code, const KzVector* at,
                                       int32_t extra) {
    return AddAtomAt(cond, delay, code, KzScriptPtr(controlled.Get()), at, extra);
}

// Looks the location up at once. Without a region manager or a matching location no atom is queued
// and the result is null, so the caller must check before using it. The region goes along only
// when withRegion is set; otherwise the extra value is 0.
KzScriptAtom* KzCharacterScript::ActAtLocation(uint32_t cond, intptr_t delay, int32_t code, int32_t location,
                                               bool withRegion) {
    KzLocation where;
    if (gKzRegionManager == nullptr || !gKzRegionManager->GetLocation(location, where)) {
        return nullptr;
    }
    return ActAt(cond, delay, code, &where.position, withRegion ? where.region : 0);
}

KzScriptAtom* KzCharacterScript::PushNoAction(uint32_t cond, intptr_t delay) {
    return Act(cond, delay, kKzActStop);
}

// This push and the next two differ only in the mode they send, 2, 1 and 0, which HandleMessage
// treats alike. The variable p points to must still exist when the atom runs.
KzScriptAtom* KzCharacterScript::PushRebindCharacterOf(uint32_t cond, intptr_t delay, KzWorldObject** p) {
    return AddAtom(cond, delay, kRetarget, KzScriptPtr(nullptr), KzScriptPtr(p), KzScriptInt(2),
                   KzScriptInt(0), KzScriptInt(0));
}

KzScriptAtom* KzCharacterScript::PushRebindPartOf(uint32_t cond, intptr_t delay, KzWorldObject** p) {
    return AddAtom(cond, delay, kRetarget, KzScriptPtr(nullptr), KzScriptPtr(p), KzScriptInt(1),
                   KzScriptInt(0), KzScriptInt(0));
}

KzScriptAtom* KzCharacterScript::PushRebindFrom(uint32_t cond, intptr_t delay, KzWorldObject** p) {
    return AddAtom(cond, delay, kRetarget, KzScriptPtr(nullptr), KzScriptPtr(p), KzScriptInt(0),
                   KzScriptInt(0), KzScriptInt(0));
}

// The object itself travels in the atom as a plain pointer, so it must still exist when the atom
// runs.
KzScriptAtom* KzCharacterScript::PushRebind(uint32_t cond, intptr_t delay, KzWorldObject* object) {
    return AddAtom(cond, delay, kRetarget, KzScriptPtr(object), KzScriptPtr(nullptr), KzScriptInt(0),
                   KzScriptInt(0), KzScriptInt(0));
}

KzScriptAtom* KzCharacterScript::PushAction0(uint32_t cond, intptr_t delay, int32_t c, int32_t d) {
    return Act(cond, delay, 0, c, d);
}

KzScriptAtom* KzCharacterScript::PushAction1At(uint32_t cond, intptr_t delay, int32_t location) {
    return ActAtLocation(cond, delay, 1, location, false);
}

KzScriptAtom* KzCharacterScript::PushAction1AtRecord(uint32_t cond, intptr_t delay, const KzVector* at) {
    return ActAt(cond, delay, 1, at, 0);
}

KzScriptAtom* KzCharacterScript::PushAction2(uint32_t cond, intptr_t delay, int32_t c) {
    return Act(cond, delay, 2, c);
}

KzScriptAtom* KzCharacterScript::PushAction3(uint32_t cond, intptr_t delay, int32_t c, int32_t d) {
    return Act(cond, delay, 3, c, d);
}

KzScriptAtom* KzCharacterScript::PushAction4At(uint32_t cond, intptr_t delay, int32_t location) {
    return ActAtLocation(cond, delay, 4, location, true);
}

KzScriptAtom* KzCharacterScript::PushAction4AtRecord(uint32_t cond, intptr_t delay, const KzVector* at,
                                                     int32_t extra) {
    return ActAt(cond, delay, 4, at, extra);
}

KzScriptAtom* KzCharacterScript::PushAction5(uint32_t cond, intptr_t delay, int32_t c) {
    return Act(cond, delay, 5, c);
}

KzScriptAtom* KzCharacterScript::PushAction6(uint32_t cond, intptr_t delay, int32_t c, int32_t d) {
    return Act(cond, delay, 6, c, d);
}

// Shares its action with PushUpdateRegion; the value alone, -1 or -2, tells the two apart.
KzScriptAtom* KzCharacterScript::PushClearRegion(uint32_t cond, intptr_t delay) {
    return Act(cond, delay, kKzActSetRegion, -1);
}

KzScriptAtom* KzCharacterScript::PushUpdateRegion(uint32_t cond, intptr_t delay) {
    return Act(cond, delay, kKzActSetRegion, -2);
}

KzScriptAtom* KzCharacterScript::PushAction10(uint32_t cond, intptr_t delay, int32_t c) {
    return Act(cond, delay, 10, c);
}

KzScriptAtom* KzCharacterScript::PushAction11(uint32_t cond, intptr_t delay, int32_t c) {
    return Act(cond, delay, 11, c);
}

KzScriptAtom* KzCharacterScript::PushAction12(uint32_t cond, intptr_t delay, int32_t c) {
    return Act(cond, delay, 12, c);
}

KzScriptAtom* KzCharacterScript::PushAction13(uint32_t cond, intptr_t delay, int32_t c) {
    return Act(cond, delay, 13, c);
}

KzScriptAtom* KzCharacterScript::PushFaceLocation(uint32_t cond, intptr_t delay, int32_t location,
                                                  int32_t away) {
    KzLocation where;
    KzCharacter* ch = Character();
    // The atom is queued before the lookup, so an unknown location or a missing character still
    // yields an atom, just without a computed heading.
    KzScriptAtom* atom = Act(cond, delay, kKzActFaceHeading);
    if (atom != nullptr && ch != nullptr && gKzRegionManager != nullptr &&
        gKzRegionManager->GetLocation(location, where)) {
        // Measured from where the character stands at the push, so moving before the atom runs
        // does not change it. Facing away adds half a turn, and the sum is not wrapped here: a
        // heading of 1.5 pi becomes 2.5 pi.
        atom->value[0].d = ch->HeadingTo(where.position) + (away != 0 ? KzMath::pi : 0.0);
    }
    return atom;
}

KzScriptAtom* KzCharacterScript::PushFaceValues(uint32_t cond, intptr_t delay, double first, double second) {
    KzScriptAtom* atom = Act(cond, delay, kKzActFaceHeading);
    if (atom != nullptr) {
        // Act takes integers only, so the doubles are written in afterwards.
        atom->value[0].d = first;
        atom->value[1].d = second;
    }
    return atom;
}

KzScriptAtom* KzCharacterScript::PushAction15(uint32_t cond, intptr_t delay, int32_t c) {
    return Act(cond, delay, 15, c);
}

KzScriptAtom* KzCharacterScript::PushCommandAtRecord(uint32_t cond, intptr_t delay, const KzVector* at,
                                                     int32_t command) {
    return ActAt(cond, delay, kKzActCommand, at, command);
}

KzScriptAtom* KzCharacterScript::PushCommandValues(uint32_t cond, intptr_t delay, int32_t command,
                                                   double first, double second, int32_t e) {
    // Action 17 reads the code from value 1 and the argument from value 3;
    // value 4 = 1 says that the two extra values carry a heading or a point.
    KzScriptAtom* atom = Act(cond, delay, kKzActCommand, command, 0, e, 1);
    // The doubles go into the extra fields because the four values are already in use.
    if (atom != nullptr) {
        atom->extra[0] = first;
        atom->extra[1] = second;
    }
    return atom;
}

KzScriptAtom* KzCharacterScript::PushCommand(uint32_t cond, intptr_t delay, int32_t reference,
                                             int32_t command) {
    // Only a command from 256 up that takes a location resolves the
    // reference as one; it then goes to the point (code in value 4).
    if (command >= kFirstLocationCommand && KzCommandTakesLocation(command)) {
        KzLocation where;
        // A location that cannot be found does not end the push; the reference is then sent as a
        // plain argument below.
        if (gKzRegionManager != nullptr && gKzRegionManager->GetLocation(reference, where)) {
            return ActAt(cond, delay, kKzActCommand, &where.position, command);
        }
    }
    // Otherwise the reference is the command's argument.
    return Act(cond, delay, kKzActCommand, command, 0, reference);
}

KzScriptAtom* KzCharacterScript::PushAction18(uint32_t cond, intptr_t delay, int32_t c) {
    return Act(cond, delay, 18, c);
}

KzScriptAtom* KzCharacterScript::PushAction19(uint32_t cond, intptr_t delay, int32_t c) {
    return Act(cond, delay, 19, c);
}

KzScriptAtom* KzCharacterScript::PushCast(uint32_t cond, intptr_t delay, int32_t c, int32_t flag, int32_t d,
                                          int32_t e, int32_t f) {
    // The order changes here: d goes first and c second. A set flag travels as the sign of the
    // third value, so e = 5 is sent as -5, while e = 0 looks the same with or without it.
    return Act(cond, delay, kKzActCastSpell, d, c, flag != 0 ? -e : e, f);
}

KzScriptAtom* KzCharacterScript::PushAction22(uint32_t cond, intptr_t delay, int32_t c) {
    return Act(cond, delay, kKzActSetTarget, c);
}

KzScriptAtom* KzCharacterScript::PushAction23(uint32_t cond, intptr_t delay) {
    return Act(cond, delay, kKzActClearTarget);
}

// The record must hold six integers. They are copied into the atom at the push, so the caller may
// reuse the record afterwards; a null record leaves the atom's work area as it was.
KzScriptAtom* KzCharacterScript::PushGlow(uint32_t cond, intptr_t delay, const int32_t* record, int32_t e) {
    KzScriptAtom* atom = PushAction(cond, delay, 0, 0, kKzActActorGlow, KzScriptPtr(controlled.Get()),
                                    KzScriptInt(0), KzScriptInt(0), KzScriptInt(0), KzScriptInt(e));
    if (atom != nullptr && record != nullptr) {
        static_assert(sizeof atom->work >= 6 * sizeof(int32_t));
        std::memcpy(atom->work, record, 6 * sizeof(int32_t));
    }
    return atom;
}

// Like PushGlow this calls PushAction directly instead of Act; c, d and e fill the first three
// values and the fourth is 0.
KzScriptAtom* KzCharacterScript::PushAction25(uint32_t cond, intptr_t delay, int32_t c, int32_t d,
                                              int32_t e) {
    return PushAction(cond, delay, 0, 0, kKzActAttackPattern, KzScriptPtr(controlled.Get()), KzScriptInt(c),
                      KzScriptInt(d), KzScriptInt(e), KzScriptInt(0));
}
