// The item-use reactions that the rooms where Ilvane can be met share: an
// inventory item given to her (the item on the cursor), answered by lines of
// her own tree (noun 2) and of the tree and noun under which the room's
// Ilvane speaks, some awarding flags and standing or taking the item.
//
// GiveIlvaneItem(own tree, talker tree, talker noun): 0 when the item was
// answered (or none is on the cursor), 1 when the event is left to the
// engine (the teeth outside rooms 530 and 540). UseItemCommon(general tree,
// room tree, noun) is the same routine under the name the city rooms use.
//
// AwardFlagWithStanding(flag, points): a clear game flag is set and the
// points go to the hero's standing (1); a set one changes nothing (0).
#pragma once

#include <cstdint>

class KzMessageTree;

int32_t AwardFlagWithStanding(int32_t flag, int32_t points);
int32_t GiveIlvaneItem(KzMessageTree* ownTree, KzMessageTree* talkerTree, int32_t talkerNoun);
inline int32_t UseItemCommon(KzMessageTree* general, KzMessageTree* room, int32_t noun) {
    return GiveIlvaneItem(general, room, noun);
}
