// What the endgame rooms (735 and 740) do alike to the fighters of the
// dragon's fight: read and refill their health, scorch them, tell the
// dragon's blows and spare a fighter his last health.
#pragma once

#include <cstdint>

class KzCharacter;
class KzCombatant;
struct KzAttackRecord;

// The item of the dragon's draining blow.
inline constexpr int32_t kKzDragonDrain = 101703;

// The character's health (0 without statistics).
int32_t KzFighterHealth(KzCharacter* c);
// Health back to its maximum.
void KzRefillHealth(KzCharacter* c);
// The scorched look of the dragon's fire on the character's model.
void KzTintScorched(KzCharacter* c);
// The attacker is the dragon, or the weapon is its drain.
bool KzFromDragon(const KzAttackRecord* attack, const KzCharacter* dragon);
// Marn takes up his axe: the axe's parts of his model (8-11) shown, the
// axe in his right hand.
void KzTakeUpAxe(KzCombatant* c, int32_t axe);
// A sword (item noun 80 or 81) given to Ilvane, who keeps only one: unless
// she carries one already (flag 138), honour +100, the sword in her right
// hand, the flag set and one sword taken from the hero. True when taken.
bool KzGiveIlvaneSword(KzCombatant* c, int32_t itemNoun);
// The blow leaves the character at least 1 health.
void KzSpareLastHealth(KzAttackRecord* attack, KzCharacter* c);
