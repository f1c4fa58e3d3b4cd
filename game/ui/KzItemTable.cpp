// The static item table: one record for every id from 101101 to 101607 in id
// order, built at compile time from the rows below. Ids without an item (the
// record of 101200, 101238-101499, 101529-101599) stay all zero.
//
// The equipment and the spells are given in full. Of the ordinary and other
// unequippable items (kinds 1, 8 and 9) the kinds, flags and values are
// given, and of their weights, text numbers and shown sounds only those of
// 101116 and the coins 101191; the rest is game data that the game fills with
// its own values: each such item's text number is its id less 101100 plus
// 300 (so every item has verbs of its own in message file 101), and the
// weights and shown sounds are those of its kind (ordinary items 10 q and
// sound 60080, kind 8 20 q and 60152, kind 9 5 q and 60081). The items that
// rooms answer by a verb of their own are the exception: using one on a
// room's thing sends its text number as the event's verb, so theirs are the
// verbs the rooms know them by (the inn's drinks 191-195, the gifts, the
// keys, the pipes, the rings and the rest below).
#include "game/ui/KzInventoryMgr.h"

#include <array>

namespace {

struct iFull {
    int32_t id;
    KzItemRecord record;
};

// Equipment records (kinds 2-7): kind, flags, value, weight, text number,
// shown sound, equip sound.
constexpr iFull kEquipment[] = {
    {101110, {2, 0x23, 10, 45, 66, 60080, 60748}},
    {101111, {2, 0x23, 15, 20, 67, 60081, 60748}},
    {101112, {2, 0x23, 100, 45, 68, 60080, 60748}},
    {101113, {2, 0x21, 20, 30, 69, 60080, 60748}},
    {101117, {2, 0x21, 20, 300, 73, 60080, 60748}},
    {101118, {2, 0x23, 12, 180, 74, 60080, 60748}},
    {101119, {2, 0x21, 30, 270, 75, 60081, 60748}},
    {101120, {2, 0x21, 35, 360, 76, 60080, 60748}},
    {101121, {2, 0x01, 25, 450, 77, 60080, 60748}},
    {101122, {2, 0x01, 35, 450, 78, 60081, 60748}},
    {101123, {2, 0x01, 40, 400, 79, 60102, 60748}},
    {101124, {2, 0x01, 35, 240, 80, 60080, 60748}},
    {101125, {2, 0x01, 40, 480, 81, 60080, 60748}},
    {101126, {2, 0x21, 30, 300, 82, 60080, 60748}},
    {101127, {2, 0x01, 40, 700, 83, 60081, 60748}},
    {101128, {2, 0x01, 45, 3000, 84, 60080, 60748}},
    {101202, {2, 0x00, 15, 60, 128, 60181, 60939}},
    {101214, {2, 0x01, 35, 500, 138, 60080, 60748}},
    {101235, {2, 0x23, 20, 200, 204, 60080, 60748}},
    {101237, {2, 0x20, 5, 150, 206, 60081, 60939}},
    {101101, {3, 0x01, 5, 720, 58, 60080, 60745}},
    {101102, {3, 0x01, 10, 700, 59, 60081, 60745}},
    {101103, {3, 0x01, 15, 700, 32, 60080, 60745}},
    {101236, {3, 0x01, 10, 700, 205, 60080, 60745}},
    {101104, {4, 0x01, 20, 2400, 60, 60080, 60744}},
    {101105, {4, 0x01, 25, 2000, 61, 60081, 60744}},
    {101106, {4, 0x21, 15, 600, 62, 60080, 60747}},
    {101107, {4, 0x21, 20, 540, 63, 60081, 60747}},
    {101108, {5, 0x01, 5, 150, 64, 60080, 60745}},
    {101109, {5, 0x01, 10, 120, 65, 60081, 60745}},
    {101173, {6, 0x20, 0, 30, 53, 60152, 60746}},
    {101174, {6, 0x20, 0, 10, 112, 60152, 60746}},
    {101175, {6, 0x20, 0, 10, 10, 60152, 60746}},
    {101176, {6, 0x20, 0, 10, 39, 60152, 60746}},
    {101177, {6, 0x20, 0, 10, 113, 60152, 60746}},
    {101178, {6, 0x20, 5, 10, 45, 60152, 60746}},
    {101179, {6, 0x20, 5, 10, 44, 60152, 60746}},
    {101180, {6, 0x20, 0, 10, 114, 60152, 60746}},
    {101181, {6, 0x20, 0, 10, 115, 60152, 60746}},
    {101182, {6, 0x20, 0, 10, 116, 60161, 60746}},
    {101183, {6, 0x20, 0, 10, 117, 60879, 60746}},
    {101184, {6, 0x20, 0, 10, 118, 60879, 60746}},
    {101185, {6, 0x20, 0, 10, 119, 60164, 60746}},
    {101186, {6, 0x20, 0, 10, 52, 60165, 60746}},
    {101114, {7, 0x01, 0, 200, 70, 60080, 60748}},
    {101115, {7, 0x01, 0, 200, 71, 60081, 60748}},
    // The two telling rows of kind 1.
    {101116, {1, 0x00, 8, 10, 72, 60080, 0}},
    {101191, {1, 0x01, 0, 1, 47, 60170, 0}},
};

// Spells and the further entries (kind 10): id, text number, shown sound.
struct iSpell {
    int32_t id;
    int16_t text;
    int32_t sound;
};
constexpr iSpell kSpells[] = {
    {101500, 143, 60548}, {101501, 144, 60771}, {101502, 145, 60547}, {101503, 146, 60308},
    {101504, 180, 60030}, {101505, 147, 60770}, {101506, 148, 60310}, {101507, 149, 60218},
    {101508, 150, 60780}, {101509, 152, 60781}, {101510, 153, 60545}, {101511, 30, 60782},
    {101512, 154, 60779}, {101513, 155, 60546}, {101514, 156, 60785}, {101515, 157, 60783},
    {101516, 158, 60311}, {101517, 159, 60786}, {101518, 160, 60784}, {101519, 161, 60549},
    {101520, 162, 60034}, {101521, 163, 60731}, {101522, 164, 60795}, {101523, 186, 60732},
    {101524, 187, 60867}, {101525, 166, 60227}, {101526, 167, 60753}, {101527, 168, 60754},
    {101528, 188, 60743}, {101600, 169, 60794}, {101601, 170, 60793}, {101602, 171, 60792},
    {101603, 172, 60791}, {101604, 173, 60790}, {101605, 174, 60796}, {101606, 175, 60868},
    {101607, 176, 60933},
};

struct iRange {
    int32_t first;
    int32_t last;
    int32_t value;
};

// Kinds of the items not given in full.
constexpr iRange kOtherKinds[] = {
    {101137, 101142, 1}, {101153, 101162, 1}, {101164, 101171, 1}, {101187, 101190, 1}, {101192, 101193, 1},
    {101197, 101197, 1}, {101199, 101199, 1}, {101201, 101201, 1}, {101203, 101213, 1}, {101215, 101216, 1},
    {101222, 101223, 1}, {101234, 101234, 1}, {101143, 101152, 8}, {101217, 101221, 8}, {101129, 101136, 9},
    {101163, 101163, 9}, {101172, 101172, 9}, {101194, 101196, 9}, {101198, 101198, 9}, {101224, 101233, 9},
};
constexpr iRange kOtherFlags[] = {
    {101197, 101197, 0x03}, {101143, 101145, 0x04}, {101147, 101147, 0x04}, {101150, 101150, 0x04},
    {101152, 101152, 0x04}, {101146, 101146, 0x06}, {101148, 101149, 0x06}, {101151, 101151, 0x06},
    {101217, 101221, 0x08}, {101190, 101190, 0x10}, {101224, 101233, 0x10},
};
// Text numbers given (item, text number): the drinks, then the items the
// rooms answer by their verbs.
constexpr int32_t kGivenTexts[][2] = {
    {101217, 194}, {101218, 192}, {101219, 191}, {101220, 193}, {101221, 195}, {101130, 85},  {101139, 57},
    {101141, 94},  {101146, 13},  {101148, 14},  {101149, 15},  {101151, 16},  {101156, 100}, {101157, 101},
    {101159, 103}, {101162, 9},   {101187, 120}, {101194, 124}, {101195, 125}, {101199, 18},  {101204, 129},
    {101209, 133}, {101223, 196}, {101224, 140}, {101225, 141}, {101226, 142}, {101227, 197}, {101228, 198},
    {101229, 199}, {101230, 200}, {101231, 201}, {101232, 202}, {101233, 203},
};
constexpr iRange kOtherValues[] = {
    {101159, 101159, 8},
    {101148, 101149, 15},
    {101151, 101151, 15},
    {101197, 101197, 5},
};

// Weight and shown sound of the items of kinds 1, 8 and 9 that have none given.
constexpr int16_t iKindWeight(int32_t kind) {
    return kind == 1 ? 10 : kind == 8 ? 20 : 5;
}
constexpr int32_t iKindSound(int32_t kind) {
    return kind == 1 ? 60080 : kind == 8 ? 60152 : 60081;
}

constexpr int32_t iValueIn(const iRange* rows, size_t count, int32_t id) {
    for (size_t i = 0; i < count; ++i) {
        if (id >= rows[i].first && id <= rows[i].last) {
            return rows[i].value;
        }
    }
    return 0;
}

template <size_t N> constexpr int32_t iValueIn(const iRange (&rows)[N], int32_t id) {
    return iValueIn(rows, N, id);
}

constexpr std::array<KzItemRecord, KzInventoryMgr::kRecordCount> iBuildTable() {
    std::array<KzItemRecord, KzInventoryMgr::kRecordCount> table{};
    constexpr int32_t first = KzInventoryMgr::kFirstItem;
    for (int32_t id = first; id <= KzInventoryMgr::kLastItem; ++id) {
        const int32_t kind = iValueIn(kOtherKinds, id);
        if (kind != 0) {
            table[id - first] = KzItemRecord{static_cast<int16_t>(kind),
                                             static_cast<uint16_t>(iValueIn(kOtherFlags, id)),
                                             static_cast<int16_t>(iValueIn(kOtherValues, id)),
                                             iKindWeight(kind),
                                             static_cast<int16_t>(id - KzInventoryMgr::kIconBase + 300),
                                             iKindSound(kind),
                                             0};
        }
    }
    for (const auto& given : kGivenTexts) {
        table[given[0] - first].textNumber = static_cast<int16_t>(given[1]);
    }
    for (const iFull& row : kEquipment) {
        table[row.id - first] = row.record;
    }
    for (const iSpell& spell : kSpells) {
        table[spell.id - first] = KzItemRecord{kKzItemSpell, 0, 0, 0, spell.text, spell.sound, 0};
    }
    return table;
}

constexpr std::array<KzItemRecord, KzInventoryMgr::kRecordCount> kItemTable = iBuildTable();
constexpr KzItemRecord kNoItem{};

constexpr int32_t iCountKind(int16_t kind) {
    int32_t n = 0;
    for (const KzItemRecord& r : kItemTable) {
        n += r.kind == kind ? 1 : 0;
    }
    return n;
}
// Every id of the kind lists has its record.
static_assert(iCountKind(1) + iCountKind(2) + iCountKind(3) + iCountKind(4) + iCountKind(5) + iCountKind(6) +
                  iCountKind(7) + iCountKind(8) + iCountKind(9) ==
              136);
static_assert(iCountKind(kKzItemSpell) == 37);
static_assert(kItemTable[101200 - KzInventoryMgr::kFirstItem].kind == 0);

// Handling sounds: the first row that holds the id wins.
constexpr iRange kHandlingSounds[] = {
    {101500, 0x7FFFFFFF, 60920}, {101173, 101186, 60746}, {101101, 101103, 60745}, {101108, 101109, 60745},
    {101236, 101236, 60745},     {101104, 101105, 60744}, {101106, 101107, 60747}, {101110, 101128, 60748},
    {101214, 101214, 60748},     {101235, 101235, 60748}, {101237, 101237, 60748}, {101191, 101191, 60300},
};
constexpr int32_t kDefaultHandlingSound = 60214;

} // namespace

const KzItemRecord& KzInventoryMgr::Record(int32_t id) {
    return IsItem(id) ? kItemTable[static_cast<size_t>(id - kFirstItem)] : kNoItem;
}

int32_t KzInventoryMgr::ItemSound(int32_t id) {
    const int32_t sound = iValueIn(kHandlingSounds, id);
    return sound != 0 ? sound : kDefaultHandlingSound;
}
