// What a blow or a spell does to the bound dragon of the endgame rooms:
// spells (ids above 101499) 101503, 101506 and 101523 do half their damage,
// 101505 and 101704 all of it, every other spell nothing; weapons keep
// theirs. Until the sacrifice is made the result is halved again.
#pragma once

#include <cstdint>

int32_t KzDragonWound(int32_t damage, int32_t item, bool sacrificeMade);
