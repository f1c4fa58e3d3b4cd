// A scenario (TvxScenario.h) in a running game whose managers exist: the
// room bench sets one up in the test's process, tvxscenario writes its saved
// game for tvx5 --load.
#pragma once

#include "tools/scenario/TvxScenario.h"

#include <string>

class KzGame;

// A new game as tvx5 --room starts one (the reset, the world, the hero in
// the scenario's room) with the scenario's game state, money and items,
// the previous room and the network flag; the flags as they are now count
// as seen by the trace. The room is not entered yet.
void TvxScenarioNewGame(KzGame& game, const TvxScenario& scenario);
// TvxScenarioNewGame, then the room entered by a room change (Init with 0).
void TvxScenarioEnter(KzGame& game, const TvxScenario& scenario);
// The saved game of a scenario at the dos path under the user root: the
// room entered (TvxScenarioEnter) and its state block, when the scenario
// gives one, replaced by the scenario's bytes with zero after them, then
// the game saved as a player would save it on arrival. false with a reason
// (a state longer than the room's block, no room built, a failed write).
bool TvxScenarioSave(KzGame& game, const TvxScenario& scenario, const std::string& dosPath,
                     std::string& error);
