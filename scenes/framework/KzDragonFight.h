// What the endgame rooms (735 and 740) do alike to the fighters of the
// dragon's fight: find and hook them, read and refill their health, scorch
// them, tell the dragon's blows, spare a fighter his last health, take the
// companions' gifts, and the script steps both rooms push and run under
// their own action codes.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzWorldObject.h"

#include <cstdint>

class KzCombatant;
class KzHero;
class KzHeroStats;
class KzMessageTree;
class KzRoomServices;
class KzScript;
struct KzAttackRecord;
class KzScriptAtom;

// The item of the dragon's draining blow.
inline constexpr int32_t kKzDragonDrain = 101703;

// Game-state reads and the hero's rewards through the module's services
// (nothing without them).
bool KzFightFlag(int32_t flag);
KzHeroStats* KzFightHeroStats();
// The puzzle flag solved unless it is set already.
void KzAwardOnce(int32_t flag);
void KzHonour(int32_t n);
// One of the item taken from the hero (never the whole stack).
void KzRemoveOne(int32_t item);

// The monster-class character of the room under world object `id`; null
// for anything else found there, or nothing.
KzCombatant* KzFindFighter(KzRoomServices* services, int32_t id);
// Shown: the character's model is not hidden (a character without a model
// counts as shown). Alive: its motion is not "none". Both false for null.
bool KzFighterShown(const KzCharacter* character);
bool KzFighterAlive(const KzCharacter* character);
// The slot of `character` among `count` fighters, -1 when not one of them.
int32_t KzFighterSlot(const KzObjectRef<KzCombatant>* fighters, int32_t count, const KzCharacter* character);

// The hooks a fight room hangs on the hero.
struct KzHeroHooks {
    KzCharacter::DeathCallbackFn died;
    KzCharacter::AttackCallbackFn attacked;
    KzCharacter::NotifyHookFn event;
    KzCharacter::SpellCallbackFn spell;
};
// Hooks the hero and gives him the scorched look.
void KzHookHero(KzHero* hero, const KzHeroHooks& hooks);
// A fighter's event hook, its talk topic (noun of `tree`) and the scorched
// look.
void KzHookFighter(KzCombatant* c, KzCharacter::NotifyHookFn event, KzMessageTree* tree, int32_t noun);
// Takes every hook of the room off the hero (his event hook and spell
// filter only while they are still the room's) and off the fighters (a
// fighter's spell filter only while it is `fighterSpell`), and empties the
// fighters' slots.
void KzReleaseFightHooks(KzHero* hero, const KzHeroHooks& hooks, KzObjectRef<KzCombatant>* fighters,
                         int32_t count, KzCharacter::SpellCallbackFn fighterSpell);

// The character's health (0 without statistics).
int32_t KzFighterHealth(KzCharacter* c);
// Health back to its maximum.
void KzRefillHealth(KzCharacter* c);
// A blow that would leave the character below 40 health is cancelled and
// one of his potions drunk instead (health refilled). True when he drank.
bool KzDrinkBeforeFalling(KzCharacter* c, KzAttackRecord* attack, int32_t* potions);
// The scorched look of the dragon's fire on the character's model.
void KzTintScorched(KzCharacter* c);
// The attacker is the dragon, or the weapon is its drain.
bool KzFromDragon(const KzAttackRecord* attack, const KzCharacter* dragon);
// Marn's axe: its parts of his model (8-11) hidden until he takes it up.
void KzPutAwayAxe(KzCombatant* c);
// Marn takes up his axe: the axe's parts of his model shown, the axe in his
// right hand.
void KzTakeUpAxe(KzCombatant* c, int32_t axe);
// The axe given to Marn: honour +100, the axe taken from the hero, flag 189
// set and the axe taken up.
void KzGiveMarnAxe(KzCombatant* c, int32_t axe);
// A sword (item noun 80 or 81) given to Ilvane, who keeps only one: unless
// she carries one already (flag 138), honour +100, the sword in her right
// hand, the flag set and one sword taken from the hero. True when taken.
bool KzGiveIlvaneSword(KzCombatant* c, int32_t itemNoun);
// The blow leaves the character at least 1 health.
void KzSpareLastHealth(KzAttackRecord* attack, KzCharacter* c);

// The hero's comment on a fight's opening, as a noun and condition of the
// room's file (verb 8): Sorvel sacrificed, else a sacrifice with Bramul
// alive, else Lurelle alive, else the plain one.
struct KzHeroLine {
    int32_t noun;
    int32_t condition;
};
KzHeroLine KzHeroOpeningLine(bool bramulAlive);

// The room's script action codes of the steps below.
struct KzFightCodes {
    int32_t comment; // tree; noun, verb, condition, priority
    int32_t fade;    // duration; 1 fades, 0 steps
    int32_t movie;   // the movie
};
// A comment of the room's comment gate as a script atom.
KzScriptAtom* KzAddCommentStep(KzScript* script, const KzFightCodes& codes, uint32_t cond, intptr_t delay,
                               KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                               int32_t priority);
// The losing ending. KzStartLosing fades the view out over 14 s and plays
// the losing sound (the music is the caller's to fade); KzAddLosingSteps
// has the script say the narration's line, fade out, play `movie` and show
// `notice`. The caller starts the script.
void KzStartLosing(KzRoomServices* services, int32_t sound);
void KzAddLosingSteps(KzScript* script, const KzFightCodes& codes, KzMessageTree* narration, int32_t movie,
                      int32_t notice);
// The hero's death: he falls and lies still, the view fades, `movie` and
// `notice`.
void KzAddHeroDeathSteps(KzScript* script, const KzFightCodes& codes, KzCharacter* hero, int32_t movie,
                         int32_t notice);
// The end spell cast by the hero: every fighter (in the given order) and
// the hero stiffen; with the pillar's puzzle solved the notice of the
// ending (89 when the hero heard, else 88), otherwise `movie` then 87.
void KzAddEndSpellSteps(KzScript* script, const KzFightCodes& codes, KzCombatant* const* fighters,
                        int32_t count, KzCharacter* hero, bool pillarSolved, bool heard, int32_t movie);

// Script steps both rooms run under their own codes; each gives the atom's
// state (done or running).
// +400 health, up to the maximum.
uint32_t KzHealStep(KzCharacter* target);
// target: the duration; value 0: 1 fades, 0 steps.
uint32_t KzFadeStep(KzRoomServices* services, const KzScriptAtom* atom);
// target: the music's level while a talker speaks, in thousandths.
uint32_t KzSpeechLevelStep(KzRoomServices* services, const KzScriptAtom* atom);
// target: 1 raises the room's hold count (saving allowed), 0 lowers it
// (never below 0).
uint32_t KzHoldStep(KzRoomServices* services, const KzScriptAtom* atom);
// The camera follows `target`.
uint32_t KzFocusStep(KzRoomServices* services, KzCharacter* target);
// target: the movie. Runs until `*wait` is cleared by `ended` (the room's
// end callback), then brings the panel back. The wait is set before the
// movie starts: the stand-in player ends a movie at once, inside PlayMovie.
uint32_t KzMovieStep(KzRoomServices* services, KzScriptAtom* atom, int32_t* wait, KzCallbackFn ended);
