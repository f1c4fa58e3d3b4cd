/*
 * Gives fight rooms free functions that keep no state of their own: they work on what they are
 * passed and on gKzServices. Flags, honour and items go through gKzServices and fall back to
 * nothing without it. The hook functions hang callbacks on the hero and the fighters at the start,
 * and KzReleaseFightHooks undoes this at the end. The Add functions queue script atoms under the
 * room's codes, and the Step functions read the same atom fields back when the room runs them.
 */
#include "scenes/framework/KzDragonFight.h"

#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzCombatant.h"
#include "game/world/KzHeroStats.h"
#include "scenes/framework/KzGameFlags.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomObjects.h"

#include <algorithm>

// Without services a flag reads as clear, so KzHeroOpeningLine, for one, then gives its plain line
// {3, 89}.
bool KzFightFlag(int32_t flag) {
    return gKzServices != nullptr && gKzServices->state.Flag(flag);
}

KzHeroStats* KzFightHeroStats() {
    return gKzServices != nullptr ? gKzServices->heroStats : nullptr;
}

void KzAwardOnce(int32_t flag) {
    if (KzHeroStats* hero = KzFightHeroStats(); hero != nullptr && !KzFightFlag(flag)) {
        hero->SolvePuzzle(flag);
    }
}

void KzHonour(int32_t n) {
    if (KzHeroStats* hero = KzFightHeroStats()) {
        hero->AdjustStanding(n);
    }
}

void KzRemoveOne(int32_t item) {
    if (gKzServices != nullptr && gKzServices->inventory != nullptr) {
        gKzServices->inventory->Add(item, -1, 0);
    }
}

KzCombatant* KzFindFighter(KzRoomServices* services, int32_t id) {
    KzWorldObject* object = services != nullptr ? services->FindRoomObject(id) : nullptr;
    // static_cast checks nothing at run time, so the type is tested before the cast to KzCharacter
    // and the kind before the one to KzCombatant.
    KzCharacter* c =
        object != nullptr && object->type == kKzCharacterType ? static_cast<KzCharacter*>(object) : nullptr;
    return c != nullptr && c->kind == kKzMonsterCharacterKind ? static_cast<KzCombatant*>(c) : nullptr;
}

bool KzFighterShown(const KzCharacter* character) {
    if (character == nullptr) {
        return false;
    }
    const KzSceneModel* model = const_cast<KzCharacter*>(character)->SceneModel();
    return model == nullptr || model->hidden == 0;
}

bool KzFighterAlive(const KzCharacter* character) {
    return character != nullptr && character->motion.motion != KzMotion::kNone;
}

int32_t KzFighterSlot(const KzObjectRef<KzCombatant>* fighters, int32_t count, const KzCharacter* character) {
    // A null character is turned away here; otherwise it would match the first empty slot, such as
    // those KzReleaseFightHooks leaves.
    for (int32_t k = 0; fighters != nullptr && character != nullptr && k < count; ++k) {
        if (fighters[k].Get() == character) {
            return k;
        }
    }
    return -1;
}

void KzHookHero(KzHero* hero, const KzHeroHooks& hooks) {
    if (hero == nullptr) {
        return;
    }
    // The four callbacks are overwritten whatever was there before, and a null member of hooks
    // clears its callback.
    hero->deathCallback = hooks.died;
    hero->attackCallback = hooks.attacked;
    hero->notifyHook = hooks.event;
    hero->spellCallback = hooks.spell;
    KzTintScorched(hero);
}

void KzHookFighter(KzCombatant* c, KzCharacter::NotifyHookFn event, KzMessageTree* tree, int32_t noun) {
    if (c == nullptr) {
        return;
    }
    c->notifyHook = event;
    c->SetTalkTopic(tree, noun);
    KzTintScorched(c);
}

void KzReleaseFightHooks(KzHero* hero, const KzHeroHooks& hooks, KzObjectRef<KzCombatant>* fighters,
                         int32_t count, KzCharacter::SpellCallbackFn fighterSpell) {
    if (hero != nullptr) {
        hero->attackCallback = nullptr;
        hero->deathCallback = nullptr;
        if (hero->notifyHook == hooks.event) {
            hero->notifyHook = nullptr;
        }
        if (hero->spellCallback == hooks.spell) {
            hero->spellCallback = nullptr;
        }
    }
    for (int32_t k = 0; fighters != nullptr && k < count; ++k) {
        if (KzCombatant* c = fighters[k].Get()) {
            // The targetable, attack and death callbacks are cleared as well, although
            // KzHookFighter sets none of them. The talk topic and the scorched look stay.
            c->notifyHook = nullptr;
            c->attackCallback = nullptr;
            c->deathCallback = nullptr;
            c->targetable = nullptr;
            if (fighterSpell != nullptr && c->spellCallback == fighterSpell) {
                c->spellCallback = nullptr;
            }
        }
        // Emptied even when Get gave null, so KzFighterSlot finds nobody in these slots
        // afterwards.
        fighters[k] = nullptr;
    }
}

int32_t KzFighterHealth(KzCharacter* c) {
    KzStats* stats = c != nullptr ? c->GetStats() : nullptr;
    return stats != nullptr ? stats->value[KzStats::kHealth] : 0;
}

void KzRefillHealth(KzCharacter* c) {
    if (KzStats* stats = c != nullptr ? c->GetStats() : nullptr) {
        stats->SetHealth(stats->MaxHealth());
    }
}

bool KzDrinkBeforeFalling(KzCharacter* c, KzAttackRecord* attack, int32_t* potions) {
    // With 100 health a blow of 60 leaves 40 and goes through, while one of 61 leaves 39 and costs
    // a potion. A character already below 40 drinks even against a blow of 0. When the answer is
    // false, the attack and the potion count are untouched.
    if (attack == nullptr || potions == nullptr || *potions <= 0 ||
        KzFighterHealth(c) - attack->strength >= 40) {
        return false;
    }
    KzRefillHealth(c);
    *potions -= 1;
    attack->strength = 0;
    return true;
}

void KzTintScorched(KzCharacter* c) {
    KzSceneModel* model = c != nullptr ? c->SceneModel() : nullptr;
    if (model != nullptr) {
        // The new factors are worked out from those the model has now: (1, 1, 1) becomes (0.7,
        // 0.5, 0.5).
        const auto times = [](const KzVector& v) { return KzVector{v.x * 0.7, v.y * 0.5, v.z * 0.5}; };
        model->SetLighting(times(model->ambientFactor), times(model->diffuseFactor), 1);
    }
}

bool KzFromDragon(const KzAttackRecord* attack, const KzCharacter* dragon) {
    // The null test on dragon matters: without it a blow that has no attacker would count as the
    // dragon's whenever dragon is null.
    return attack != nullptr &&
           ((dragon != nullptr && attack->attacker == dragon) || attack->item == kKzDragonDrain);
}

void KzSpareLastHealth(KzAttackRecord* attack, KzCharacter* c) {
    // With 30 health a blow of 50 becomes 29. With 1 health, or 0 for missing statistics, it
    // becomes 0, the outer max keeping the strength from going negative. The attack must not be
    // null.
    attack->strength = std::max(0, std::min(attack->strength, KzFighterHealth(c) - 1));
}

void KzPutAwayAxe(KzCombatant* c) {
    if (KzSceneModel* model = c != nullptr ? c->SceneModel() : nullptr) {
        for (int32_t part = 8; part <= 11; ++part) {
            model->HidePart(part);
        }
    }
}

void KzTakeUpAxe(KzCombatant* c, int32_t axe) {
    if (c == nullptr) {
        return;
    }
    if (KzSceneModel* model = c->SceneModel()) {
        for (int32_t part = 8; part <= 11; ++part) {
            model->ShowPart(part);
        }
    }
    // Done outside the model test, so the axe is held even by a character without a model.
    c->SetHeldItems(axe, -1, -1);
}

void KzGiveMarnAxe(KzCombatant* c, int32_t axe) {
    if (c == nullptr) {
        return;
    }
    // Unlike KzGiveIlvaneSword, this does not test its own flag first; calling it once per axe is
    // up to the caller.
    KzHonour(100);
    KzRemoveOne(axe);
    if (gKzServices != nullptr) {
        gKzServices->state.SetFlag(fGaveMarnAxe, true);
    }
    KzTakeUpAxe(c, axe);
}

bool KzGiveIlvaneSword(KzCombatant* c, int32_t itemNoun) {
    // Tested before anything changes, so a refused sword brings no honour and stays with the hero.
    if (c == nullptr || gKzServices == nullptr || KzFightFlag(fIlvaneSword)) {
        return false;
    }
    // Noun 80 gives 101124, and any other noun, not just 81, gives 101125. The same id is put in
    // her hand and taken from the inventory.
    const int32_t sword = itemNoun == 80 ? 101124 : 101125;
    KzHonour(100);
    c->SetHeldItems(sword, -1, -1);
    gKzServices->state.SetFlag(fIlvaneSword, true);
    KzRemoveOne(sword);
    return true;
}

KzHeroLine KzHeroOpeningLine(bool bramulAlive) {
    // The first match wins. With fSacrifice set but Bramul dead, the Lurelle flag still decides
    // between {2, 81} and {3, 89}.
    if (KzFightFlag(fSorvelSacrificed)) {
        return {3, 8};
    }
    if (KzFightFlag(fSacrifice) && bramulAlive) {
        return {3, 34};
    }
    if (KzFightFlag(fLurelleAlive)) {
        return {2, 81};
    }
    return {3, 89};
}

KzScriptAtom* KzAddCommentStep(KzScript* script, const KzFightCodes& codes, uint32_t cond, intptr_t delay,
                               KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                               int32_t priority) {
    return script->AddAtom(cond, delay, codes.comment, KzScriptPtr(tree), KzScriptInt(noun),
                           KzScriptInt(verb), KzScriptInt(condition), KzScriptInt(priority));
}

namespace {

void iAddFade(KzScript* script, const KzFightCodes& codes, uint32_t cond, intptr_t delay, int32_t duration,
              int32_t fades) {
    // The duration travels as the atom's target and fades as value 0, where KzFadeStep reads them;
    // the zeros only fill the other values.
    script->AddAtom(cond, delay, codes.fade, KzScriptInt(duration), KzScriptInt(fades), KzScriptInt(0),
                    KzScriptInt(0), KzScriptInt(0));
}

void iAddMovie(KzScript* script, const KzFightCodes& codes, uint32_t cond, intptr_t delay, int32_t movie) {
    script->AddAtom(cond, delay, codes.movie, KzScriptInt(movie), KzScriptInt(0), KzScriptInt(0),
                    KzScriptInt(0), KzScriptInt(0));
}

} // namespace

void KzStartLosing(KzRoomServices* services, int32_t sound) {
    KzGame* game = services != nullptr ? services->game : nullptr;
    // The fade and the sound are independent: without a current view the sound still plays.
    if (game != nullptr && game->roomHost != nullptr && game->roomHost->currentView != nullptr) {
        game->roomHost->currentView->Fade(14000, 1.0);
    }
    if (Sound* s = services != nullptr ? services->CreateSound(sound, 0) : nullptr) {
        s->Channel().keep = 0;
        s->Play();
    }
}

void KzAddLosingSteps(KzScript* script, const KzFightCodes& codes, KzMessageTree* narration, int32_t movie,
                      int32_t notice) {
    KzAddCommentStep(script, codes, kKzFromStart, 1000, narration, 1, 8, 1, 2);
    iAddFade(script, codes, kKzFromStart, 0, 13000, 1);
    // KzFadeStep is done as soon as the fade has started, so the script cannot wait for its end.
    // The delay repeats the fade's 13000 ms instead; change the two together.
    iAddMovie(script, codes, kKzWithPrevious, 13000, movie);
    // KzMovieStep keeps its atom running until the movie is over, which holds this notice back
    // until then.
    script->AddNoticeMessage(kKzAfterPrevious, 0, notice, 0, -1);
}

void KzAddHeroDeathSteps(KzScript* script, const KzFightCodes& codes, KzCharacter* hero, int32_t movie,
                         int32_t notice) {
    script->AddAnimate(kKzFromStart, 0, hero, 22, -1);
    // KzMotion::kNone is what KzFighterAlive takes for dead, so it is set only after the falling
    // animation.
    script->AddSetMotion(kKzAfterPrevious, 0, hero, KzMotion::kNone);
    iAddFade(script, codes, kKzFromStart, 0, 1000, 0);
    // Counted from the start, like the fade of 1000 ms, so the movie does not wait for the fall to
    // end.
    iAddMovie(script, codes, kKzFromStart, 1000, movie);
    script->AddNoticeMessage(kKzAfterPrevious, 0, notice, 0, -1);
}

void KzAddEndSpellSteps(KzScript* script, const KzFightCodes& codes, KzCombatant* const* fighters,
                        int32_t count, KzCharacter* hero, bool pillarSolved, bool heard, int32_t movie) {
    for (int32_t k = 0; fighters != nullptr && k < count; ++k) {
        // Empty entries are skipped, so the caller can pass its slots without closing the gaps.
        if (fighters[k] != nullptr) {
            script->AddAnimateModel(kKzFromStart, 0, fighters[k], 1000, 0);
        }
    }
    if (hero != nullptr) {
        script->AddAnimateModel(kKzFromStart, 0, hero, 1000, 1);
    }
    // The argument heard counts only in the first branch; in the other, notice 87 follows the end
    // of the movie.
    if (pillarSolved) {
        script->AddNoticeMessage(kKzFromStart, 1000, heard ? 89 : 88, 0, -1);
    } else {
        iAddMovie(script, codes, kKzFromStart, 1000, movie);
        script->AddNoticeMessage(kKzAfterPrevious, 0, 87, 0, -1);
    }
}

uint32_t KzHealStep(KzCharacter* target) {
    if (KzStats* stats = target != nullptr ? target->GetStats() : nullptr) {
        // With 900 health and a maximum of 1000 the result is 1000, not 1300. A null target still
        // reports done, so the script goes on.
        stats->SetHealth(std::min(stats->value[KzStats::kHealth] + 400, stats->MaxHealth()));
    }
    return kKzAtomDone;
}

uint32_t KzFadeStep(KzRoomServices* services, const KzScriptAtom* atom) {
    if (atom->value[0].i != 0) {
        services->StartFade(atom->target.i, nullptr, 0);
    } else {
        services->StartFadeSteps(atom->target.i, nullptr, 0);
    }
    return kKzAtomDone;
}

uint32_t KzSpeechLevelStep(KzRoomServices* services, const KzScriptAtom* atom) {
    if (services->interfaceMgr != nullptr) {
        // Dividing by 1000.0 keeps the fraction: a target of 500 gives 0.5.
        services->interfaceMgr->speechMusicLevel = atom->target.i / 1000.0;
    }
    return kKzAtomDone;
}

uint32_t KzHoldStep(KzRoomServices* services, const KzScriptAtom* atom) {
    // Holds nest: two raises need two lowerings. Any nonzero target raises the count.
    services->savePermit = std::max(0, services->savePermit + (atom->target.i != 0 ? 1 : -1));
    return kKzAtomDone;
}

uint32_t KzFocusStep(KzRoomServices* services, KzCharacter* target) {
    if (services->game != nullptr) {
        services->game->focus = target;
    }
    return kKzAtomDone;
}

uint32_t KzMovieStep(KzRoomServices* services, KzScriptAtom* atom, int32_t* wait, KzCallbackFn ended) {
    // work[2] marks whether the movie was started, so it must be 0 when the atom first runs.
    if (atom->work[2] == 0.0) {
        atom->work[2] = 1.0;
        *wait = 1;
        // On a result of 0 the wait is cleared here rather than left to ended, so the script
        // cannot hang on it. The atom still reports running, and the panel comes back on the next
        // call.
        if (services->PlayMovie(atom->target.i, ended) == 0) {
            *wait = 0;
        }
        return kKzAtomRunning;
    }
    if (*wait != 0) {
        return kKzAtomRunning;
    }
    if (services->interfaceMgr != nullptr) {
        services->interfaceMgr->ActivatePanel();
    }
    return kKzAtomDone;
}
