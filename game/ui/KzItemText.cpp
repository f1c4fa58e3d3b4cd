/*
 * Looks up texts, text numbers and pictures of items for the item pages. A missing text comes back
 * as an empty string, a number for an id that is no item as 0, and a missing picture as null.
 */
#include "game/ui/KzItemText.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzPicture.h"

const char* KzItemText(int32_t id, int32_t verb, int32_t condition) {
    KzMessageTree* texts = gKzInventoryMgr != nullptr ? gKzInventoryMgr->itemTexts : nullptr;
    const char* text =
        texts != nullptr ? texts->GetText(KzInventoryMgr::IsSpell(id) ? 2 : 1, verb, condition, 1) : nullptr;
    return text != nullptr ? text : "";
}

int32_t KzItemTextNumber(int32_t id) {
    constexpr int32_t kChangedText = 85;
    constexpr int32_t kChangedFlag = 126;
    const int32_t number = KzInventoryMgr::IsItem(id) ? KzInventoryMgr::Record(id).textNumber : 0;
    // Item 101130 carries number 85 in the table: it yields 8 with the flag set, and 85 without it
    // or while no game exists.
    return number == kChangedText && gKzGame != nullptr && gKzGame->gameState->Flag(kChangedFlag) ? 8
                                                                                                  : number;
}

KzPicture* KzItemPicture(const KzPoint& at, int32_t id) {
    if (!KzInventoryMgr::IsItem(id)) {
        return nullptr;
    }
    // Only a missing resource becomes null; other exceptions reach the caller.
    try {
        return new KzPicture(at, id);
    } catch (const Kz::ResNotFound&) {
        return nullptr;
    }
}
