/*
 * Keeps the combatants in a list linked through their own combatNext and runs one shared fight
 * over it. Engage lists a combatant and starts the fight if none runs; Update then gives each
 * listed combatant its Fight step and ends the fight once nobody engaged has a living target,
 * which OnDeath can also do at once. The list owns nobody, so a combatant must go through Remove
 * or Forget before it is destroyed. Combatants stay listed after a fight ends, until they are
 * removed or the room is cleared. The room and the music hook may both be null.
 */
#include "game/world/KzCombatMgr.h"

#include "game/world/KzCombatant.h"

#include <algorithm>
#include <limits>

KzCombatMgr* gKzCombatMgr = nullptr;

// Touches settings only; the list, a running fight and the events are left to ClearRoom.
void KzCombatMgr::ResetRoom() {
    option[0] = option[1] = 2;
    zero[0] = zero[1] = 0;
    minusOne[0] = minusOne[1] = -1;
    callback = nullptr;
    closingTrack = -1;
    noBattleMusic = 0;
    musicHook = nullptr;
}

// Drops the fight without EndCombat, so neither the room's OnCombatEnd nor closing music runs.
void KzCombatMgr::ClearRoom(void*) {
    for (KzCombatant* c = first; c != nullptr;) {
        // The next link is read first because the following line clears it.
        KzCombatant* next = c->combatNext;
        c->combatNext = nullptr;
        c->activeWord = 0;
        c = next;
    }
    first = nullptr;
    running = false;
    battleMusic = 0;
    events.clear();
    room = nullptr;
}

void KzCombatMgr::Add(KzCombatant* combatant) {
    // Listing a combatant twice would bend the chain into a loop and the walks over it would not
    // end.
    for (KzCombatant* c = first; c != nullptr; c = c->combatNext) {
        if (c == combatant) {
            return;
        }
    }
    combatant->combatNext = first;
    first = combatant;
}

void KzCombatMgr::Remove(KzCombatant* combatant) {
    // Walks the links themselves, so the head needs no special case; a combatant that is not
    // listed changes nothing.
    for (KzCombatant** link = &first; *link != nullptr; link = &(*link)->combatNext) {
        if (*link == combatant) {
            *link = combatant->combatNext;
            combatant->combatNext = nullptr;
            return;
        }
    }
}

void KzCombatMgr::Forget(KzCharacter* character) {
    // This also works from KzCombatant's destructor, where the object still counts as a
    // KzCombatant. A fight left without targets is ended by the next Update, not here.
    if (auto* combatant = dynamic_cast<KzCombatant*>(character)) {
        Remove(combatant);
    }
    for (KzCombatant* c = first; c != nullptr; c = c->combatNext) {
        if (c->target == character) {
            c->target = nullptr;
            c->fightState = 0;
            c->activeWord = 0;
        }
        if (c->guard == character) {
            c->guard = nullptr;
        }
    }
}

namespace {

// The players' heroes and team 1 are one side; any other team is its own.
int32_t Side(const KzCharacter& c) {
    return c.kind == 0 || c.kind == 1 || c.team == 1 ? 1 : c.team;
}

} // namespace

// Looks only among listed combatants, so one that was never added is not found. At equal distance
// the one nearer the head of the list wins; with no candidate the result is null.
KzCharacter* KzCombatMgr::NearestFoe(const KzCharacter& character) const {
    const int32_t side = Side(character);
    KzCharacter* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (KzCombatant* c = first; c != nullptr; c = c->combatNext) {
        if (c == &character || Side(*c) == side || !c->IsAlive() ||
            (c->targetable != nullptr && c->targetable(c) == 0)) {
            continue;
        }
        const double d = character.DistanceBetween(*c);
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

// May be repeated: Add skips a listed combatant and a running fight is not started again.
void KzCombatMgr::Engage(KzCombatant& combatant) {
    Add(&combatant);
    combatant.activeWord = 1;
    if (!running) {
        StartCombat();
    }
}

void KzCombatMgr::StartCombat() {
    // Set before the hooks are called, so that a combatant engaged from within one does not start
    // a second fight.
    running = true;
    ++fights;
    if (noBattleMusic == 0) {
        battleMusic = kBattleMusic;
        // The hook takes over only the fading of the ambience; the battle music still goes through
        // the room.
        if (musicHook != nullptr) {
            musicHook(0, kStartFade);
        } else if (room != nullptr) {
            room->StopAmbience(kStartFade);
        }
        if (room != nullptr) {
            room->PlayMusic(battleMusic);
        }
    }
    if (room != nullptr) {
        room->OnCombatStart();
    }
}

void KzCombatMgr::EndCombat(int32_t reason) {
    if (!running) {
        return;
    }
    running = false;
    for (KzCombatant* c = first; c != nullptr; c = c->combatNext) {
        c->activeWord = 0;
        // Only the engaged state is reset; other nonzero states outlast the fight.
        if (c->fightState == KzCombatant::kEngaged) {
            c->fightState = 0;
        }
    }
    if (room != nullptr) {
        room->OnCombatEnd(reason);
    }
    if (noBattleMusic == 0) {
        // With -1 the track after the battle music closes the fight: 70100 gives 70101. With 0 no
        // track plays and the ambience returns, through the hook if there is one.
        const int32_t closing = closingTrack == -1 ? battleMusic + 1 : closingTrack;
        if (closing > 0) {
            if (room != nullptr) {
                room->PlayMusic(closing);
            }
        } else if (musicHook != nullptr) {
            musicHook(1, 0);
        } else if (room != nullptr) {
            room->RestartAmbience();
        }
    }
    // Reset last, because the closing track is derived from it.
    battleMusic = 0;
}

bool KzCombatMgr::AnyEngaged() const {
    for (KzCombatant* c = first; c != nullptr; c = c->combatNext) {
        if (c->fightState == KzCombatant::kEngaged && c->IsAlive() && c->target != nullptr &&
            c->target->IsAlive()) {
            return true;
        }
    }
    return false;
}

void KzCombatMgr::OnDeath(KzCharacter& character) {
    for (KzCombatant* c = first; c != nullptr; c = c->combatNext) {
        if (c->target == &character || c == &character) {
            // The dead combatant keeps its own target; those who were aiming at it lose theirs.
            c->target = c == &character ? c->target : nullptr;
            c->fightState = 0;
            c->activeWord = 0;
        }
    }
    if (running && !AnyEngaged()) {
        // Reason 1 tells the room that a character of kind 0 died; other endings here give 0.
        EndCombat(character.kind == 0 ? 1 : 0);
    }
}

void KzCombatMgr::Update(double ms) {
    // The next link is read after Fight returns, so a Fight step must not take its own combatant
    // out of the list.
    for (KzCombatant* c = first; c != nullptr; c = c->combatNext) {
        c->Fight(ms);
    }
    if (running && !AnyEngaged()) {
        EndCombat(0);
    }
}

void KzCombatMgr::RescaleCombatants() {
    for (KzCombatant* c = first; c != nullptr; c = c->combatNext) {
        // Passing the stored flag back recomputes the attack interval from the present statistics
        // without changing the mode.
        c->SetFixedTiming(c->fixedTiming);
    }
}

void KzCombatMgr::SetAllCombatRanges(double d1, double d2, double d3, double d4, double d5, double d6) {
    for (KzCombatant* c = first; c != nullptr; c = c->combatNext) {
        c->SetCombatRanges(d1, d2, d3, d4, d5, d6);
    }
}

void KzCombatMgr::SendAllMessage18(double a, double b) {
    for (KzCombatant* c = first; c != nullptr; c = c->combatNext) {
        c->SendObjectMessage18(a, b);
    }
}

void KzCombatMgr::AddCombatEvent(KzWorldObject* object, const KzLocation& location, int32_t flag) {
    // The sort keys are the position's x and then y, so a second event at the same spot replaces
    // the first.
    InsertEvent(Event{object, {location.position.x, location.position.y}, flag});
}

void KzCombatMgr::InsertEvent(const Event& event) {
    auto before = [](const Event& a, const Event& b) {
        return a.key[0] < b.key[0] || (a.key[0] == b.key[0] && a.key[1] < b.key[1]);
    };
    // Finds the first event not before the new one: (1, 5) goes ahead of (2, 0). An equal key can
    // only be at that place, so one comparison detects it.
    auto at = std::lower_bound(events.begin(), events.end(), event, before);
    if (at != events.end() && at->key[0] == event.key[0] && at->key[1] == event.key[1]) {
        *at = event;
    } else {
        events.insert(at, event);
    }
}

void KzCreateCombatMgr(KzGame&) {
    gKzCombatMgr = new KzCombatMgr;
}

void KzDestroyCombatMgr(KzGame&) {
    delete gKzCombatMgr;
    // Combatants destroyed later test this pointer before they call Forget.
    gKzCombatMgr = nullptr;
}
