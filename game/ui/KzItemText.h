// The texts and large pictures of items for the item pages. Texts come from
// the inventory's message tree (file 101): noun 1 for items, 2 for spells;
// the verb names the text (the item's text number for its name and
// description, 28 for the captions of its figures).
#pragma once

#include "game/frame/KzRect.h"

#include <cstdint>

class KzPicture;

// Message (noun of the id, verb, condition, 1), or an empty text.
const char* KzItemText(int32_t id, int32_t verb, int32_t condition);
// The item's text number for its description: number 85 reads as 8 while
// game flag 126 is set.
int32_t KzItemTextNumber(int32_t id);
// The item's large picture (its picture number is the id) at a point, or
// null when the game has none: the page then shows the item without it.
KzPicture* KzItemPicture(const KzPoint& at, int32_t id);
