// What the two faces of the underworld's island (rooms 551 and 550) and the
// underworld's halls share: the hero's walk-in, the earthquake with its
// rumble, a flash of lightning with its thunder, the filled vessel poured
// out, and the guard's one reply that counts.
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/KzScript.h"

#include <cstdint>

class KzMessageTree;
class KzMonster;
class KzRoomServices;
class KzWorldObject;
class Sound;
struct KzConversationHookArgs;

// The walk-in from another room: the hero is held, takes motion command 1,
// stops 750 ms later and is let go.
void KzIslandWalkIn(KzRoomServices* services, KzWorldObject* hero, KzScriptCallback step);

// An earthquake of ms with a strength: the rumble (60524, kept in the slot,
// whose former sound is deleted) swells over the first quarter, holds for
// half and fades over the last quarter while the view shakes for ms.
// Quarters and halves round toward zero; a negative ms counts as 0.
void KzIslandQuake(KzRoomServices* services, Sound*& rumble, int32_t ms, double strength);

// A flash of lightning: the view flares to 2.0 and, 250 ms later, falls
// back to the level given (a colour when back is given, else 0.7); its
// thunder (60525 or 60526) goes into slot count of the table, and count
// grows. Past the last slot the last one is used again (its sound let go
// first) and count stays at the table's size: no thunder is written beyond
// the table.
void KzIslandLightning(KzRoomServices* services, Sound** slots, int32_t slotCount, int32_t& count,
                       const KzVector* back);

// The filled vessel poured out: the hero is held, faces the stones (noun 13
// or 27) or walks to the spring (entry point 9), pours with its sound, is
// let go; then the room's code pouredCode (which calls KzIslandPoured) and
// the line (tree, noun: 13 at the spring, 91, condition).
void KzIslandPour(KzRoomServices* services, KzWorldObject* hero, KzScriptCallback step, KzMessageTree* tree,
                  int32_t noun, int32_t condition, int32_t pouredCode);
void KzIslandPoured(KzRoomServices* services);

// The guard of the island (monster kind 69). On a restore, the monster of
// that kind the saved id names, else the room's one guard of that kind the
// saved game holds (so that a bad id never leaves a second guard beside the
// first); otherwise, and on a fresh entry, a new guard named (34, 4, 1, 1)
// of the names at the entry point. Null when none could be had.
KzMonster* KzIslandGuard(KzRoomServices* services, KzMessageTree* names, int32_t restored, int32_t savedId,
                         int32_t entry);

// The island's three loops: 60974 (0.7), 60973 at the spring and the
// streamed 60561, held by the room until it deletes them.
void KzIslandLoops(KzRoomServices* services, Sound*& high, Sound*& near, Sound*& stream);

// The guard's conversation: the reply (40, 4, 6) sets flag 95 and gives 200
// experience, once. Always 1.
int32_t KzIslandGuardReply(KzRoomServices* services, const KzConversationHookArgs* args, int32_t reason);
