/*
 * Runs scripts, which are arrays of atoms that wait for a condition, act, and then finish or
 * repeat. KzRunScripts steps each script with the runner's frame time, while Start and Signal step
 * one at once with no time passing. Within a step, Run takes the atoms in order through Arm,
 * Perform, TakeAnswer and Finish. A script deletes itself through End once it has ended and no
 * step of it is on the stack, reporting to the atom that started it if there is one. The runner
 * supplies the list, the clock and the random numbers, and can be replaced.
 */
#include "game/world/KzScript.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzTrace.h"
#include "game/world/KzModelObject.h"

#include <algorithm>
#include <functional>
#include <cstring>

namespace {

// The game object's list, frame time and random numbers.
class iGameRunner : public KzScriptRunner {
public:
    KzList& Running() override { return Game().scripts; }
    int32_t FrameTime() override { return Game().frameTime; }
    int32_t RandomInclusive(int32_t n) override { return Game().RandomInclusive(n); }

private:
    static KzGame& Game() {
        if (gKzGame == nullptr) {
            KzFatal("KzScript", "No game object");
        }
        return *gKzGame;
    }
};

iGameRunner gameRunner;
// Not owned; null selects gameRunner.
KzScriptRunner* runner = nullptr;

// The walks of KzRunScripts under way (a script's step may run scripts of
// its own): each holds the script it goes on with, which a script deleted
// meanwhile (a step that stops another character ends that one's script)
// hands on to its successor.
struct iWalk {
    KzListNode* following;
    iWalk* outer;
};
// The innermost walk comes first. The records live in the stack frames of KzRunScripts.
iWalk* walks = nullptr;

// The height of a model object (0 for anything else).
double iHeightOf(void* target) {
    // A void pointer can only be cast back to the type it was stored as, so the target must have
    // been stored as a KzWorldObject pointer. Null passes through the dynamic_cast and gives 0.
    auto* model = dynamic_cast<KzModelObject*>(static_cast<KzWorldObject*>(target));
    return model != nullptr ? model->position.z : 0.0;
}

// Drops the detached bit, so an atom's condition compares the same whether it is detached or not.
uint32_t iBaseCondition(const KzScriptAtom& atom) {
    return atom.condition & ~kKzDetached;
}

} // namespace

// Returns the raw earlier setting, possibly null, so that a caller can put it back unchanged.
KzScriptRunner* KzSetScriptRunner(KzScriptRunner* next) {
    KzScriptRunner* previous = runner;
    runner = next;
    return previous;
}

KzScriptRunner& KzCurrentScriptRunner() {
    return runner != nullptr ? *runner : gameRunner;
}

void KzRunScripts(KzList& running) {
    // The walk leaves the record also when a step raises, so that no later
    // deletion reads a frame that is gone.
    struct iEnter {
        iWalk walk{nullptr, walks};
        iEnter() { walks = &walk; }
        ~iEnter() { walks = walk.outer; }
        iEnter(const iEnter&) = delete;
        iEnter& operator=(const iEnter&) = delete;
    } entered;
    iWalk& walk = entered.walk;
    for (KzListNode* node = running.First(); node != nullptr; node = walk.following) {
        // Read before Run, which may delete the script. A script appended by the step of the last
        // one in the list is therefore first met by the next walk.
        walk.following = node->Next();
        static_cast<KzScript*>(node)->Run(0);
    }
}

void KzForgetScriptObject(const KzWorldObject* object) {
    // Tests the pointers itself instead of calling KzCurrentScriptRunner, whose default raises a
    // fatal error when there is no game object.
    KzList* running = runner != nullptr    ? &runner->Running()
                      : gKzGame != nullptr ? &gKzGame->scripts
                                           : nullptr;
    if (running == nullptr || object == nullptr) {
        return;
    }
    for (KzListNode* node = running->First(); node != nullptr; node = node->Next()) {
        static_cast<KzScript*>(node)->ForgetObject(object);
    }
}

// Goes through all atoms, started or not, so an action still to come does not find the object
// either. Addresses are compared as void pointers, so the stored ones must come from the same base
// type.
void KzScript::ForgetObject(const void* object) {
    for (int32_t i = 0; i < count; ++i) {
        KzScriptAtom& atom = atoms[i];
        if (atom.target.p == object) {
            atom.target.p = nullptr;
        }
        // The values that the actions read as objects. A null value there
        // stands for the character's own target, so the atom loses its
        // target too and ends without acting.
        int32_t held = -1;
        // held is the index of the value in which this action keeps an object, or -1 when the code
        // below has nothing more to clear.
        switch (atom.code) {
        case kKzActApproach:
        case kKzActFaceObject:
        case kKzActSetTarget:
            held = 0;
            break;
        case kKzActCommand:
            held = 1;
            break;
        case kKzActCastSpell:
            held = 2;
            break;
        case kKzActInterpolateHeight:
            // Its object is value 2 and its target the profile: without the
            // object the atom ends.
            if (atom.value[1].p == object) {
                atom.value[1].p = nullptr;
            }
            break;
        case kKzActCircle:
            // A circle round an object that is going ends there.
            if (atom.value[0].p == object) {
                atom.value[0].p = nullptr;
                atom.Cancel();
            }
            break;
        default:
            break;
        }
        if (held >= 0 && atom.value[held].p == object) {
            atom.value[held].p = nullptr;
            atom.target.p = nullptr;
        }
    }
}

// Takes the head afresh after each deletion, so no saved pointer can go stale; this relies on a
// deleted node leaving the list. Completions are not called on this route.
void KzDeleteScripts(KzList& running) {
    while (KzListNode* node = running.First()) {
        delete static_cast<KzScript*>(node);
    }
}

// The array never grows, so atom addresses stay valid for the script's life and can serve as
// handles. With a capacity of 0 one atom is still allocated, but AddAtom refuses to use it.
KzScript::KzScript(int32_t capacity)
    : atoms(new KzScriptAtom[capacity > 0 ? capacity : 1]), capacity(capacity) {}

KzScript::~KzScript() {
    // Covers the outer walks as well. If A's step deletes B while B is next, the walk goes on with
    // C. This must happen while the script is still linked, since Next() is needed.
    for (iWalk* walk = walks; walk != nullptr; walk = walk->outer) {
        if (walk->following == this) {
            walk->following = Next();
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        KzScriptAtom& atom = atoms[i];
        // A started script that still reports to this one forgets it.
        if (atom.code == kKzActRunScript && atom.HasStarted() && atom.target.p != nullptr &&
            !atom.IsFinished()) {
            auto* child = static_cast<KzScript*>(atom.target.p);
            // Only a link to this very atom is cut; otherwise the child would later report into
            // the freed array.
            if (child->parentAtom == &atom) {
                child->parentAtom = nullptr;
            }
        }
    }
    if (parentAtom != nullptr) {
        KzScriptAtom* waiting = parentAtom;
        parentAtom = nullptr;
        waiting->target.p = nullptr;
        waiting->script->ReportDone(waiting);
    }
    // An ended script needs no cancelling: CancelAll has done it, or all its atoms had finished.
    if (!ended) {
        for (int32_t i = 0; i < count; ++i) {
            atoms[i].Cancel();
        }
    }
    delete[] atoms;
}

// The script may finish and delete itself within this call, so the caller must not rely on its
// pointer afterwards.
void KzScript::Start() {
    if (Owner() == nullptr) {
        KzCurrentScriptRunner().Running().Append(this);
    }
    Run(1);
}

void KzScript::CancelAll(int32_t callCompletion) {
    if (ended) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        atoms[i].Cancel();
    }
    // Set before the completion is called, so a CancelAll or Run made from there returns at once.
    ended = true;
    if (callCompletion != 0) {
        completion.Call(this);
    }
    // When called from one of the script's own steps, deletion is left to the outermost Run, which
    // still uses the atoms.
    if (depth == 0) {
        End();
    }
}

// A flag of 0 advances the clock by the frame time; any other value runs what is due with no time
// passing. Returns 1 while the script goes on and 0 once it has ended, when it may already be
// deleted.
int32_t KzScript::Run(int32_t flag) {
    if (ended) {
        return 0;
    }
    const int32_t dt = flag == 0 ? KzCurrentScriptRunner().FrameTime() : 0;
    stepTime = dt;
    elapsed += dt;
    ++depth;
    const KzScriptAtom* previous = nullptr;
    bool holding = false; // an earlier atom counts down
    bool left = false;
    // Order matters: an atom that finishes here lets a following one with no delay start in the
    // same pass.
    for (int32_t i = 0; i < count && !ended; ++i) {
        KzScriptAtom& atom = atoms[i];
        if (!atom.started) {
            if (Arm(atom, previous, holding) && elapsed >= atom.dueAt) {
                Perform(atom);
            }
        } else if (atom.state == kKzAtomRunning) {
            atom.t += dt;
            Perform(atom);
        } else if (atom.state == kKzAtomWaiting) {
            // A waiting atom is only timed, not performed; ReportDone finishes it.
            atom.t += dt;
        } else if (atom.state != kKzAtomFinished) {
            atom.t += dt;
            // Here state is the time left. An answer of 100 with frames of 40 goes to 60, then 20,
            // and the third frame finishes the atom.
            if (static_cast<uint32_t>(dt) >= atom.state) {
                Finish(atom);
            } else {
                atom.state -= static_cast<uint32_t>(dt);
            }
        }
        // Detached atoms neither hold back later ones nor serve as their previous atom, so the
        // chain passes over them.
        if ((atom.condition & kKzDetached) == 0) {
            holding = holding || (atom.started && atom.state < kKzAtomRunning);
            previous = &atom;
        }
        // Detached atoms do count here: the script lives until they have finished too.
        left = left || !atom.IsFinished();
    }
    --depth;
    if (!ended && !left) {
        ended = true;
        completion.Call(this);
    }
    if (ended) {
        // Only the outermost step may delete the script, as the steps further out still read its
        // members.
        if (depth == 0) {
            End();
        }
        return 0;
    }
    return 1;
}

// Decides whether the atom's condition is met and fixes dueAt. Once armed it stays so, which means
// a random delay is drawn once and not again at each step.
bool KzScript::Arm(KzScriptAtom& atom, const KzScriptAtom* previous, bool holding) {
    if (atom.armed) {
        return true;
    }
    // The kKzAfterAtom case reads atom.delay itself, because these 32 bits could not hold a 64-bit
    // address.
    const uint32_t word = static_cast<uint32_t>(atom.delay);
    switch (iBaseCondition(atom)) {
    case kKzAfterPrevious:
        if (holding || (previous != nullptr && !previous->IsFinished())) {
            return false;
        }
        // Counts from the later of the two times. A previous atom finished at 300 and a delay of
        // 200 give 500, but if this atom was rearmed at 1000 they give 1200.
        atom.dueAt =
            std::max(previous != nullptr ? previous->finishedAt : 0.0, atom.armedFrom) + DelayOf(word);
        break;
    case kKzWithPrevious:
        if (holding || (previous != nullptr && !previous->started)) {
            return false;
        }
        // Counts from the start of the previous atom, which may still be running.
        atom.dueAt =
            std::max(previous != nullptr ? previous->startedAt : 0.0, atom.armedFrom) + DelayOf(word);
        break;
    case kKzOnSignal:
        if (!atom.signalled) {
            return false;
        }
        // The delay word is the signal's key here, not a time, so the atom is due at once.
        atom.dueAt = elapsed;
        break;
    case kKzAfterAtom: {
        // The handle is one of this script's atoms; any other is taken as done.
        const auto* awaited = reinterpret_cast<const KzScriptAtom*>(atom.delay);
        const bool ours = awaited >= atoms && awaited < atoms + count;
        if (ours && !awaited->IsFinished()) {
            return false;
        }
        atom.dueAt = elapsed;
        break;
    }
    case kKzOnHeightCrossed: {
        const double height = iHeightOf(atom.target.p);
        // The level is given in tenths: 125 means 12.5. The first look only records the height.
        // Going from 12 to 13 crosses in either direction, and rising to exactly 12.5 counts, but
        // sinking to exactly 12.5 does not.
        const double level = static_cast<int32_t>(word) / 10.0;
        const bool crossed =
            atom.heightKnown && height != atom.lastHeight && (atom.lastHeight < level) != (height < level);
        atom.lastHeight = height;
        atom.heightKnown = true;
        if (!crossed) {
            return false;
        }
        atom.dueAt = elapsed;
        break;
    }
    default:
        // Depends on no other atom, only on the time from which this one counts.
        atom.dueAt = atom.armedFrom + DelayOf(word);
        break;
    }
    atom.armed = true;
    return true;
}

// Serves both the first call of an atom and each later one while it is running; only the first
// resets its clock and state. A callback, when set, takes the place of HandleMessage.
void KzScript::Perform(KzScriptAtom& atom) {
    if (!atom.started) {
        atom.started = true;
        atom.startedAt = elapsed;
        atom.t = 0.0;
        atom.state = 0;
        if (callback != nullptr) {
            KzTrace("code %d", atom.code); // a room's own step, once each time it starts
        }
    }
    // Saved and restored because an action may step this script again; SetRepeat and ReportDone go
    // by current.
    KzScriptAtom* const outer = current;
    current = &atom;
    const uint32_t answer = callback != nullptr ? callback(&atom) : HandleMessage(&atom);
    current = outer;
    // If the action ended the script, its answer no longer matters. The object is still there,
    // since the Run around this call holds depth above 0.
    if (!ended) {
        TakeAnswer(atom, answer);
    }
}

void KzScript::TakeAnswer(KzScriptAtom& atom, uint32_t answer) {
    // Comes first because a restart action answers kKzAtomDone, which would otherwise finish the
    // atom it has just asked to rearm.
    if (atom.rearm) {
        atom.rearm = false;
        Rearm(atom);
        return;
    }
    if (atom.IsFinished()) {
        return;
    }
    if (answer == kKzAtomRunning || answer == kKzAtomWaiting) {
        atom.state = answer;
    } else if (answer == kKzAtomDone || answer == 0 || answer >= kKzAtomRunning) {
        Finish(atom);
    } else {
        atom.state = answer;
    }
}

void KzScript::Finish(KzScriptAtom& atom) {
    atom.state = kKzAtomFinished;
    atom.finishedAt = elapsed;
    double again = -1.0;
    // The count is the total number of runs: 3 leaves 2 after the first, 1 after the second, and
    // the third is final. Values of 1 or less give a single run.
    if (atom.repeatMode == kKzRepeatCount && atom.runsLeft > 1) {
        --atom.runsLeft;
        again = elapsed + DelayOf(static_cast<uint32_t>(atom.delay));
    } else if (atom.repeatMode == kKzRepeatForever) {
        // A positive repeat value is the interval; otherwise the atom's own delay word is used.
        again =
            elapsed + (atom.repeatValue > 0 ? atom.repeatValue : DelayOf(static_cast<uint32_t>(atom.delay)));
    }
    if (again >= 0.0) {
        atom.started = false;
        // Staying armed means the condition is not tested again, only dueAt. The pass has moved
        // beyond this atom, so even a zero interval gives one run per pass.
        atom.armed = true;
        atom.dueAt = again;
        atom.state = 0;
        atom.t = 0.0;
        atom.work[0] = atom.work[1] = atom.work[2] = 0.0;
    }
}

// Puts an atom back to its first state. Unlike a repeat it is disarmed, so its condition must be
// met anew, and its run count is refilled.
void KzScript::Rearm(KzScriptAtom& atom) {
    // Whatever the atom's action holds is let go first (a fade its sound).
    const uint32_t mode = atom.repeatMode;
    if (atom.started && atom.state != kKzAtomFinished) {
        atom.Cancel();
    }
    // Written back so the atom repeats as before, whatever Cancel did to the mode.
    atom.repeatMode = mode;
    atom.runsLeft = atom.repeatValue;
    atom.started = atom.armed = atom.signalled = atom.heightKnown = false;
    atom.armedFrom = elapsed;
    atom.state = 0;
    atom.t = 0.0;
    atom.work[0] = atom.work[1] = atom.work[2] = 0.0;
}

uint32_t KzRestartAtoms(KzScriptAtom& atom) {
    KzScript* script = atom.script;
    const auto* first = static_cast<const KzScriptAtom*>(atom.target.p);
    if (script == nullptr || first == nullptr) {
        return kKzAtomDone;
    }
    // Only an earlier atom of this script starts a loop.
    const KzScriptAtom* begin = script->atoms;
    const KzScriptAtom* self = &atom;
    // std::less orders pointers into different arrays reliably, which the built-in comparison does
    // not promise.
    const std::less<const KzScriptAtom*> before;
    if (before(first, begin) || !before(first, self)) {
        return kKzAtomDone;
    }
    for (KzScriptAtom* a = script->atoms + (first - begin); a < self; ++a) {
        script->Rearm(*a);
    }
    // This atom is still being performed, so TakeAnswer rearms it afterwards. If atom 3 names atom
    // 1, atoms 1 and 2 are rearmed above, then 3, and the next pass begins the loop again.
    atom.rearm = true;
    return kKzAtomDone;
}

void KzScript::End() {
    if (parentAtom != nullptr) {
        KzScriptAtom* waiting = parentAtom;
        // Cleared before the report so that the destructor does not report a second time. The
        // parent's atom is only finished here; the atoms after it wait for the parent's next step.
        parentAtom = nullptr;
        waiting->target.p = nullptr;
        waiting->script->ReportDone(waiting);
    }
    // Callers must return without touching a member after this.
    delete this;
}

void KzScript::ReportDone(KzScriptAtom* atom) {
    // The atom being performed is left alone, as with a child that ends within its own Start: the
    // action's answer decides then.
    if (atom == nullptr || atom->script != this || atom == current || !atom->started || atom->IsFinished()) {
        return;
    }
    Finish(*atom);
}

void KzScript::SetCallback(KzScriptCallback fn) {
    callback = fn;
}

uint32_t KzScript::HandleMessage(KzScriptAtom* atom) {
    return atom->Execute();
}

void KzScript::SetRepeat(uint32_t mode, int32_t value) {
    // Inside an action this is the atom being performed; outside, the one added last, so call it
    // straight after AddAtom.
    KzScriptAtom* atom = current != nullptr ? current : (count > 0 ? &atoms[count - 1] : nullptr);
    if (atom == nullptr) {
        return;
    }
    atom->repeatMode = mode;
    atom->repeatValue = value;
    atom->runsLeft = value;
}

// The mark is kept until the atom comes to be armed, but an atom already started misses the
// signal. Outside a step the script runs at once and may delete itself.
void KzScript::Signal(int32_t key) {
    for (int32_t i = 0; i < count; ++i) {
        KzScriptAtom& atom = atoms[i];
        if (!atom.started && iBaseCondition(atom) == kKzOnSignal && static_cast<int32_t>(atom.delay) == key) {
            atom.signalled = true;
        }
    }
    if (depth == 0) {
        Run(1);
    }
}

// The low 24 bits are the base and the high 8 the spread in 256ths. Base 1000 with spread 64
// allows 250; a draw of 220 gives 214, which is even and added: 1214. An odd offset is subtracted.
// The offset stays below the base, so the delay cannot turn negative. 64-bit arithmetic is needed
// because the product can exceed 32 signed bits.
int32_t KzScript::DelayOf(uint32_t word) {
    const int64_t base = word & 0xFFFFFF;
    const int64_t jitter = word >> 24;
    if (base * jitter < 256) {
        return static_cast<int32_t>(base);
    }
    int64_t offset = (((base * jitter) >> 8) * KzCurrentScriptRunner().RandomInclusive(255)) >> 8;
    if ((offset & 1) != 0) {
        offset = -offset;
    }
    return static_cast<int32_t>(base + offset);
}

// The returned pointer is the handle that kKzAfterAtom and KzRestartAtoms expect; it is valid as
// long as the script.
KzScriptAtom* KzScript::AddAtom(uint32_t cond, intptr_t delay, int32_t code, KzScriptValue target,
                                KzScriptValue v1, KzScriptValue v2, KzScriptValue v3, KzScriptValue v4) {
    if (count >= capacity) {
        KzFatal("KzScript::AddAtom", "Too many atoms");
    }
    KzScriptAtom& atom = atoms[count++];
    atom.code = code;
    atom.condition = cond;
    atom.delay = delay;
    atom.target = target;
    atom.value[0] = v1;
    atom.value[1] = v2;
    atom.value[2] = v3;
    atom.value[3] = v4;
    atom.script = this;
    return &atom;
}
