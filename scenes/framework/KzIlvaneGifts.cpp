#include "scenes/framework/KzIlvaneGifts.h"

#include "game/world/KzRoomHost.h"
#include "scenes/framework/KzFlagRules.h"
#include "scenes/framework/KzGameFlags.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomObjects.h"

namespace {

constexpr int32_t kTextOnly = -1;
constexpr int32_t kOwnNoun = 2;  // Ilvane's own lines in her own tree
constexpr int32_t kLineVerb = 8; // the verb of her flag lines
constexpr int32_t kGiftKind = 8; // items of this kind get the kinder refusal
constexpr int32_t kTownRoom = 380;
constexpr int32_t kSwordHolder = 538; // the world object that takes the sword

enum Item : int32_t {
    kMagicSword = 101124,
    kMagicSword2 = 101125,
    kTeeth = 101192,
    kRing = 101175,
    kCandy = 101145,
    kPicture = 101129,
};

// Two or more of her gifts given: she is pleased with the hero's gifts.
constexpr int32_t kGiftRule[] = {fIlvaneItems, 2, fIlvaneFlowers, fIlvaneGift, fIlvaneMagicGift, 0};
// Three or more of the talks she liked: she feels flattered.
constexpr int32_t kCandyRule[] = {
    fIlvaneFlattered, 3, fAskIlvaneHaverdorn, fTellIlvanePast, fTellIlvanePCandy, fTellIlvaneCareful,
    fTellIlvaneLove,  0};
// What she still needs before she takes the ring, in the order asked.
constexpr KzHintLine kRingLines[] = {
    {fIlvaneWilling, kOwnNoun, kLineVerb, 29},
    {fIlvaneItems, kOwnNoun, kLineVerb, 30},
    {fIlvaneFlattered, kOwnNoun, kLineVerb, 31},
    {fIlvaneActions, kOwnNoun, kLineVerb, 32},
    {0, 0, 0, 0},
};

enum class Tree { kOwn, kTalker };
enum class Then { kNothing, kGiftCheck, kCandyCheck };

// The plain rows: an award, one line, what follows it and whether the item goes.
struct GiftRow {
    int32_t item;
    int32_t flag; // 0: no award
    int32_t points;
    Tree tree;
    int32_t verb;
    Then then;
    bool taken;
};

constexpr GiftRow kRows[] = {
    {101113, fIlvaneMagicGift, 50, Tree::kTalker, 43, Then::kGiftCheck, true},
    {101178, fIlvaneMagicGift, 50, Tree::kTalker, 43, Then::kGiftCheck, true},
    {101179, fIlvaneMagicGift, 50, Tree::kTalker, 43, Then::kGiftCheck, true},
    {101181, fIlvaneMagicGift, 50, Tree::kTalker, 43, Then::kGiftCheck, true},
    {kPicture, fIlvaneGift, 50, Tree::kTalker, 42, Then::kGiftCheck, true},
    {101131, 0, 0, Tree::kOwn, 46, Then::kNothing, false},
    {101133, fIlvaneGift, 50, Tree::kTalker, 41, Then::kGiftCheck, true},
    {kCandy, fTellIlvanePCandy, 50, Tree::kOwn, 40, Then::kCandyCheck, false},
    {101162, fIlvaneFlowers, 50, Tree::kTalker, 9, Then::kGiftCheck, true},
};

bool iFlag(int32_t flag) {
    return gKzServices->state.Flag(flag);
}

void iSetFlag(int32_t flag) {
    gKzServices->state.SetFlag(flag, true);
}

int32_t iRoom() {
    const KzGame* game = gKzServices->game;
    return game != nullptr && game->roomHost != nullptr ? game->roomHost->room : -1;
}

int32_t iGiftSaid(int32_t, KzCallbackArg ownTree) {
    SayWhenFlagsSet(reinterpret_cast<KzMessageTree*>(ownTree), kOwnNoun, kLineVerb, 27, kGiftRule);
    return 0;
}

int32_t iCandySaid(int32_t, KzCallbackArg ownTree) {
    SayWhenFlagsSet(reinterpret_cast<KzMessageTree*>(ownTree), kOwnNoun, kLineVerb, 28, kCandyRule);
    return 0;
}

void iSay(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition, KzSayFn done,
          KzMessageTree* ownTree) {
    gKzServices->Say(tree, noun, verb, condition, done, reinterpret_cast<KzCallbackArg>(ownTree), nullptr,
                     kTextOnly, nullptr);
}

void iTake(int32_t item) {
    if (gKzServices->inventory != nullptr) {
        gKzServices->inventory->Add(item, -1, KzInventoryMgr::kHero);
    }
}

const GiftRow* iRow(int32_t item) {
    for (const GiftRow& row : kRows) {
        if (row.item == item) {
            return &row;
        }
    }
    return nullptr;
}

// The row's answer to the item given (the sword is answered as the row of
// another item).
void iAnswer(const GiftRow& row, int32_t item, KzMessageTree* ownTree, KzMessageTree* talkerTree,
             int32_t talkerNoun) {
    if (row.flag != 0) {
        AwardFlagWithStanding(row.flag, row.points);
    }
    // In the town she shows her picture from her own lines.
    const bool own = row.tree == Tree::kOwn || (row.item == kPicture && iRoom() == kTownRoom);
    const KzSayFn done = row.then == Then::kGiftCheck    ? iGiftSaid
                         : row.then == Then::kCandyCheck ? iCandySaid
                                                         : nullptr;
    iSay(own ? ownTree : talkerTree, own ? kOwnNoun : talkerNoun, row.verb, 0, done, ownTree);
    if (row.taken) {
        iTake(item);
    }
}

// The ring: the first thing she still waits for is said and she keeps
// nothing; with all of them done she marries the hero and takes it.
void iRing(KzMessageTree* ownTree) {
    if (iFlag(fChalIlvane)) {
        iSetFlag(fIlvaneActions);
    }
    if (SayFirstUnsetFlagLine(kRingLines, ownTree) == 0) {
        return;
    }
    if (gKzServices->heroStats != nullptr) {
        gKzServices->heroStats->ScoreFlag(fMarriedIlvane);
    }
    iSay(ownTree, kOwnNoun, kLineVerb, 33, nullptr, ownTree);
    iTake(kRing);
}

} // namespace

int32_t AwardFlagWithStanding(int32_t flag, int32_t points) {
    if (gKzServices == nullptr || iFlag(flag)) {
        return 0;
    }
    iSetFlag(flag);
    if (gKzServices->heroStats != nullptr) {
        gKzServices->heroStats->AdjustStanding(points);
    }
    return 1;
}

int32_t GiveIlvaneItem(KzMessageTree* ownTree, KzMessageTree* talkerTree, int32_t talkerNoun) {
    KzInterfaceMgr* ui = gKzServices != nullptr ? gKzServices->interfaceMgr : nullptr;
    KzInventoryItem* entry = ui != nullptr ? ui->SelectedItem() : nullptr;
    if (entry == nullptr) {
        return 0;
    }
    const int32_t item = entry->item;
    if (item == kMagicSword || item == kMagicSword2) {
        if (iFlag(fIlvaneSword)) {
            iSay(ownTree, kOwnNoun, 18, 0, nullptr, ownTree);
            return 0;
        }
        // The sword goes to the right hand of world object 538 when the
        // current room holds it as a fighter; it lives in a room of its own
        // and is seldom here, and without it the flag, the award and her
        // thanks follow all the same.
        KzCharacter* holder = KzFindRoomCharacter(gKzServices, kSwordHolder);
        if (holder != nullptr && holder->kind == kKzMonsterCharacterKind) {
            static_cast<KzMonster*>(holder)->SetHeldItems(item, -1, -1);
        }
        iSetFlag(fIlvaneSword);
        iAnswer(*iRow(101113), item, ownTree, talkerTree, talkerNoun);
        return 0;
    }
    if (item == kRing) {
        iRing(ownTree);
        return 0;
    }
    if (item == kTeeth) {
        const int32_t room = iRoom();
        if (room != 530 && room != 540) {
            return 1;
        }
        AwardFlagWithStanding(fGaveIlvaneTeeth, 200);
        iSetFlag(fIlvaneActions);
        iSetFlag(fRiteThreeIlvane);
        iSetFlag(fRiteOver);
        iSay(talkerTree, talkerNoun, 33, 0, nullptr, ownTree);
        entry->count = 1; // the whole stack goes
        iTake(kTeeth);
        return 0;
    }
    if (const GiftRow* row = iRow(item)) {
        iAnswer(*row, item, ownTree, talkerTree, talkerNoun);
        return 0;
    }
    const KzItemRecord* record =
        gKzServices->inventory != nullptr ? gKzServices->inventory->ItemInfo(item) : nullptr;
    const bool gift = record != nullptr && record->kind == kGiftKind && iRoom() != kTownRoom;
    iSay(talkerTree, talkerNoun, gift ? 16 : 18, 0, nullptr, ownTree);
    return 0;
}
