/*
 * Keeps the hero's statistics on top of KzStats: class mask, spells, score, training and poison,
 * and their fixed-size saved record. Awards go through one path that sets a flag in the game
 * state, looks up its points for the hero's class, and trains a skill by them; the set flag is
 * what stops a second award. The score table is shared by all heroes and only borrowed, so
 * SetScoreTable must be called with null before its rows go away. Game state, items, messages and
 * sounds are reached through KzRules(), and methods that touch the game state cope with its
 * absence.
 */
#include "game/world/KzHeroStats.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzByteReader.h"
#include "game/frame/KzByteWriter.h"
#include "game/world/KzAttack.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzCombatMgr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

const KzScoreEntry* gScoreTable = nullptr;
size_t gScoreCount = 0;

// Freeing an island counts at block offset 1284; the first and the fifth
// give bonus points.
constexpr int32_t kIslandFlags[] = {234, 245, 312, 333, 515};
constexpr int32_t kFirstIslandBonus = 10;
constexpr int32_t kFifthIslandBonus = 40;
constexpr int32_t kLastSpellFlag = 700; // learning spell 28

// These flags earn their bonus in Award even when the score table has no row for them.
bool IsIslandFlag(int32_t flag) {
    return std::find(std::begin(kIslandFlags), std::end(kIslandFlags), flag) != std::end(kIslandFlags);
}

} // namespace

// A null table forces the count to 0, so the searches end at once and do not read through the
// pointer.
void KzHeroStats::SetScoreTable(const KzScoreEntry* table, size_t count) {
    gScoreTable = table;
    gScoreCount = table != nullptr ? count : 0;
}

KzHeroStats::KzHeroStats(KzCharacter* owner) : KzStats(owner) {}

// Stat 19 lives in its own field outside the value array; SetStat makes the same split, and the
// two must agree.
int32_t KzHeroStats::GetRaw(int32_t stat) const {
    return stat == kStat19 ? stat19 : KzStats::GetRaw(stat);
}

void KzHeroStats::SetStat(int32_t stat, int32_t v) {
    if (stat == kStat19) {
        stat19 = std::clamp(v, 0, kMaxValue);
        return;
    }
    KzStats::SetStat(stat, v);
}

// A negative strength heals, at half the amount while poisoned: -30 gives back 30, or 15. The
// result is the health after the change.
int32_t KzHeroStats::TakeDamage(const KzAttackRecord& attack) {
    // Wide enough for any strength a caller gives, however large.
    const int64_t strength = attack.kind == kKzAttackWhole ? value[kHealth] : attack.strength;
    if (strength < 0) {
        const GameStateBlock* state = KzRules().GameState();
        const bool poisoned = poisonAmount > 0 || (state != nullptr && state->Flag(kPoisonFlag));
        const int64_t heal = poisoned ? -strength / 2 : -strength;
        SetHealth(ToInt(static_cast<double>(value[kHealth] + heal)));
    } else {
        SetHealth(ToInt(static_cast<double>(value[kHealth] - strength)));
    }
    // An eighth of the strength, rounded up, and healing trains as well: a strength of 20 gives 27
    // / 8 = 3. Strength 0 gives 0, which TrainSkill ignores.
    TrainSkill(3, static_cast<int32_t>((std::abs(strength) + 7) / 8));
    return value[kHealth];
}

double KzHeroStats::ThrowRange() const {
    return 10.0 + GetStat(0) / 10.0;
}

// Without body armour the total still starts at 5. Shields and accessories count only for the ids
// tested here; other ones worn in those places add nothing, whereas head items need only be
// present.
int32_t KzHeroStats::ProtectionTotal() const {
    KzRulesHost& rules = KzRules();
    const int32_t body = rules.EquippedItem(KzRulesHost::kBody);
    int32_t total = body == 0 ? 5 : rules.ItemProtection(body);
    const int32_t shield = rules.EquippedItem(KzRulesHost::kShield);
    if ((shield >= 101101 && shield <= 101103) || shield == 101236) {
        total += rules.ItemProtection(shield);
    }
    const int32_t head = rules.EquippedItem(KzRulesHost::kHead);
    if (head != 0) {
        total += rules.ItemProtection(head);
    }
    const int32_t accessory = rules.EquippedItem(KzRulesHost::kAccessory);
    if (accessory == 101178) {
        total += rules.ItemProtection(accessory);
    }
    return total;
}

void KzHeroStats::SetClassFlags(int32_t mask) {
    classMask = mask;
}

// Derives the pools from the attributes, so these must be set first. With value[0] at 100 and
// value[3] at 160, health becomes 420 / 3 = 140. The pools are written directly and the gauges
// told once at the end.
void KzHeroStats::CompleteHero() {
    value[kHealth] = (value[0] + 2 * value[3]) / 3;
    value[kStamina] = (value[2] + value[3]) / 2;
    value[kMagic] = MaxMagic();
    KzRules().UpdateGauges(owner);
}

// A spell number outside the table reads as 0, that is not known, and SetSpellValue ignores it.
int32_t KzHeroStats::GetSpellValue(int32_t spell) const {
    return spell >= 0 && spell < kSpellCount ? spells[spell] : 0;
}

void KzHeroStats::SetSpellValue(int32_t spell, int32_t v) {
    if (spell >= 0 && spell < kSpellCount) {
        spells[spell] = std::clamp(v, 0, kMaxValue);
    }
}

int32_t KzHeroStats::PrepareSpell(int32_t spell, int32_t* v, int32_t) {
    const int32_t known = GetSpellValue(spell);
    if (v != nullptr) {
        *v = known;
    }
    return known > 0 ? 1 : 0;
}

// A negative amount lowers the skill but leaves the training points alone, as they count gains
// only. The sums are made as doubles because an int sum could overflow before it is converted
// back.
void KzHeroStats::TrainSkill(int32_t skill, int32_t amount) {
    if (skill < 0 || skill >= kAttributeCount || amount == 0) {
        return;
    }
    if (amount > 0) {
        trainingPoints = ToInt(static_cast<double>(trainingPoints) + amount);
    }
    SetStat(skill, ToInt(static_cast<double>(value[skill]) + amount));
}

// A loss weighs twice as much as a gain: 3 adds 15 to skill 5, -3 takes 30 away.
void KzHeroStats::AdjustStanding(int32_t n) {
    TrainSkill(5, ToInt((n < 0 ? 10.0 : 5.0) * n));
}

void KzHeroStats::LearnSpell(int32_t spell, int32_t level) {
    // Callers may give the spell's number or its item id; both end up as the number.
    const int32_t number = spell >= kFirstSpell ? spell - kFirstSpell : spell;
    if (number < 0 || number >= kSpellCount) {
        return;
    }
    // A learned spell starts at 200 or more, whatever lower level is given.
    SetSpellValue(number, std::max(level, 200));
    const int32_t id = kFirstSpell + number;
    // The item is added only when missing, so learning a spell again makes no second copy.
    if (!KzRules().HasItem(id)) {
        KzRules().AddItem(id, 1, 0);
    }
    if (number == kSpellCount - 1) {
        AwardFlag(kLastSpellFlag);
    }
}

int32_t KzHeroStats::IsClass0Or3() const {
    return (classMask & (kKzClassFighter | kKzClassPaladin)) != 0;
}

int32_t KzHeroStats::IsClass3() const {
    return (classMask & kKzClassPaladin) != 0;
}

// The flag and the class must both match, so one flag can have rows with different points for
// different classes. Where several fit, the first in the table counts.
const KzScoreEntry* KzHeroStats::FindScore(int32_t flag) const {
    for (size_t i = 0; i < gScoreCount; ++i) {
        if (gScoreTable[i].flag == flag && (gScoreTable[i].classMask & classMask) != 0) {
            return &gScoreTable[i];
        }
    }
    return nullptr;
}

// Returns 1 only when the flag was newly set. With listedOnly a flag without a row for this class
// stays unset; otherwise it is set and simply brings no points.
int32_t KzHeroStats::Award(int32_t flag, bool listedOnly) {
    GameStateBlock* state = KzRules().GameState();
    if (state == nullptr || flag < 0 || flag >= GameStateBlock::kFlagCount || state->Flag(flag)) {
        return 0;
    }
    const KzScoreEntry* entry = FindScore(flag);
    if (listedOnly && entry == nullptr) {
        return 0;
    }
    state->SetFlag(flag, true);
    int32_t points = entry != nullptr ? entry->points : 0;
    if (IsIslandFlag(flag)) {
        state->word1284 = ToInt(static_cast<double>(state->word1284) + 1); // saved games carry the count
        // The bonus hangs on the exact count: a fifth island whose row gives 10 points brings 50
        // in all, and 150 to skill 1.
        points += state->word1284 == 1 ? kFirstIslandBonus : state->word1284 == 5 ? kFifthIslandBonus : 0;
    }
    if (points > 0) {
        // Only the score stops at its maximum; the training below still uses the full points.
        score = std::min(kMaxScore, score + points);
        TrainSkill(1, 3 * points);
        KzRules().PlaySound(kAwardSound, 0.5);
    }
    return 1;
}

int32_t KzHeroStats::AwardFlag(int32_t flag) {
    return Award(flag, false);
}

int32_t KzHeroStats::AwardScoreEvent(int32_t flag) {
    return Award(flag, true);
}

// Tells the other players only about a newly set flag, so repeated calls send nothing more.
int32_t KzHeroStats::AwardFlagAndSend(int32_t flag) {
    const int32_t set = AwardFlag(flag);
    if (set != 0) {
        KzRules().SendStats();
    }
    return set;
}

// Walks the rows of the hero's class one call at a time. A null entry or a non-zero first starts
// from the top; otherwise entry must point into the present table, since the place is found by
// subtracting addresses. At the end it returns null and leaves both outputs as they were.
const KzScoreEntry* KzHeroStats::NextScoreEntry(const KzScoreEntry* entry, int32_t first, int32_t* condition,
                                                int32_t* isSet) const {
    size_t i = first != 0 || entry == nullptr ? 0 : static_cast<size_t>(entry - gScoreTable) + 1;
    GameStateBlock* state = KzRules().GameState();
    for (; i < gScoreCount; ++i) {
        const KzScoreEntry& e = gScoreTable[i];
        // A row without a condition ends the listing, though FindScore reads past it. Rows that
        // give points but should not be listed therefore belong after the listed ones.
        if (e.condition == 0) {
            break;
        }
        if ((e.classMask & classMask) == 0) {
            continue;
        }
        if (condition != nullptr) {
            *condition = e.condition;
        }
        if (isSet != nullptr) {
            *isSet = state != nullptr && state->Flag(e.flag) ? 1 : 0;
        }
        return &e;
    }
    return nullptr;
}

// The clock moves before the base class does its part, so that part already finds the new time. A
// NaN count is refused too.
void KzHeroStats::PassHours(double hours, int32_t flag) {
    if (!(hours > 0.0)) {
        return;
    }
    KzRules().PassTime(hours);
    KzStats::PassHours(hours, flag);
}

int32_t KzHeroStats::CanRest() const {
    // The rules are asked first, then the combat manager, which may not exist; a hero without an
    // owner skips that search.
    const bool foes = KzRules().HostileNearby() || (gKzCombatMgr != nullptr && owner != nullptr &&
                                                    gKzCombatMgr->NearestFoe(*owner) != nullptr);
    return KzRules().RoomAllowsRest() && !foes ? 1 : 0;
}

// An antidote effect is dealt with before all else, so the answer is then 0 even for a call that
// only asks. Without one, an amount of 0 or less changes nothing and tells whether the poison flag
// is set.
int32_t KzHeroStats::Poison(int32_t amount, int32_t level) {
    GameStateBlock* state = KzRules().GameState();
    if (HasEffect(kAntidoteEffect) != 0) {
        AddTimedEffect(kAntidoteEffect, 0);
        return 0;
    }
    if (amount <= 0) {
        return state != nullptr && state->Flag(kPoisonFlag) ? 1 : 0;
    }
    if (state != nullptr) {
        state->SetFlag(kPoisonFlag, true);
    }
    // Amounts add up while the level keeps the highest: 5 at level 2, then 3 at level 1, makes 8
    // at level 2.
    poisonAmount = ToInt(static_cast<double>(poisonAmount) + amount);
    poisonLevel = std::max(poisonLevel, level);
    KzRules().ShowMessage(1, 8, 56, 1, 0);
    return 1;
}

void KzHeroStats::ShowDefaultMessage(int32_t noun, int32_t verb, int32_t cond, int32_t seq, int32_t caption) {
    KzRules().ShowMessage(noun, verb, cond, seq, caption);
}

// Only ever raises a pool: with a maximum of 200 and a fraction of 0.5, health 60 becomes 100 and
// health 120 stays.
void KzHeroStats::RestorePools(double fraction) {
    SetHealth(std::max(value[kHealth], ToInt(fraction * MaxHealth())));
    SetSecondPool(std::max(value[kStamina], ToInt(fraction * MaxStamina())));
    SetMagic(std::max(value[kMagic], ToInt(fraction * MaxMagic())));
}

namespace {

constexpr size_t kNameSize = sizeof KzHeroStats::name;
constexpr int32_t kMostClassMask = 255;

} // namespace

// The order of the fields is the record's format; TakeRecord reads the same order, so a change
// here needs the same change there. The rest is filled with zeros up to the fixed size, and
// TakeRecord insists on those zeros.
std::vector<uint8_t> KzHeroStats::Record() const {
    KzByteWriter out;
    out.I32(classMask);
    for (const int32_t v : value) {
        out.I32(v);
    }
    out.I32(maxHealthOverride);
    for (const KzTimedEffect& e : effects) {
        out.I32(e.key);
        out.I32(e.remaining);
    }
    out.I32(score);
    for (const int32_t v : spells) {
        out.I32(v);
    }
    for (const int32_t v : {trainingPoints, poisonAmount, poisonLevel, pair[0], pair[1]}) {
        out.I32(v);
    }
    out.Bytes(name, kNameSize);
    out.I32(stat19);
    std::vector<uint8_t> record = std::move(out.Data());
    record.resize(kRecordSize, 0);
    return record;
}

bool KzHeroStats::TakeRecord(const uint8_t* data, size_t size, std::string& error) {
    if (size != kRecordSize) {
        error = "hero statistics have the wrong size";
        return false;
    }
    // Everything is read into a separate object with the same owner and copied over at the very
    // end, so a refused record leaves the hero untouched.
    KzHeroStats read(owner);
    KzByteReader in(data, size);
    bool fits = true;
    // Every value the rules add to or build maxima from stays within 0-1000.
    auto take = [&](int32_t& field, int32_t most) {
        field = in.I32();
        fits = fits && field >= 0 && field <= most;
    };
    take(read.classMask, kMostClassMask);
    for (int32_t& v : read.value) {
        take(v, kMaxValue);
    }
    take(read.maxHealthOverride, kMaxValue);
    for (KzTimedEffect& e : read.effects) {
        take(e.key, INT32_MAX);
        take(e.remaining, INT32_MAX);
        // An effect slot with key 0 is empty and so may have no time left on it.
        fits = fits && (e.key != 0 || e.remaining == 0);
    }
    take(read.score, kMaxScore);
    for (int32_t& v : read.spells) {
        take(v, kMaxValue);
    }
    for (int32_t* v :
         {&read.trainingPoints, &read.poisonAmount, &read.poisonLevel, &read.pair[0], &read.pair[1]}) {
        take(*v, INT32_MAX);
    }
    in.Bytes(read.name, kNameSize);
    take(read.stat19, kMaxValue);
    if (!fits) {
        error = "hero statistics: a value outside its range";
        return false;
    }
    // The name must end within its field, or later use as a C string would run past it.
    if (std::memchr(read.name, 0, kNameSize) == nullptr) {
        error = "hero statistics: the name has no end";
        return false;
    }
    while (in.Remaining() != 0) {
        if (in.U8() != 0) {
            error = "hero statistics: bytes in the unused part";
            return false;
        }
    }
    *this = read;
    return true;
}
