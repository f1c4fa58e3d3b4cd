/*
 * Builds the monsters an encounter code asks for, keeps them in fixed slots beside their ids, and
 * answers the callbacks they raise. Spawn fills the slots from the front, while Restore puts each
 * monster it finds back in its saved slot; both empty the set first and pass every monster through
 * SetUpMonster, which attaches the name tree, death callback and target filter. The callbacks are
 * static and find the set through gEncounter, so they reach the set constructed last. Pause and
 * Resume work as a pair over the saved combat modes and motions.
 */
#include "scenes/encounters/common/KzArenaEncounter.h"

#include "scenes/encounters/common/KzEncounterCode.h"
#include "scenes/framework/KzModule.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kNameFile = 199;
constexpr int32_t kCountedVerb = 209;
constexpr int32_t kOneCondition = 2;
constexpr int32_t kManyCondition = 0;
constexpr int32_t kUnknownNoun = 38;
constexpr int32_t kFightState = 8;

// One row for each monster kind: its noun while living, its noun once dead, and its points flag.
// Kind 80 is noun 64, then 83 after its death, and scores flag 691; kind 74 has 0 there and scores
// nothing.
struct iKind {
    int32_t kind;
    int32_t living;
    int32_t dead;
    int32_t points;
};
constexpr iKind kKinds[] = {
    {74, 45, 82, 0},   {80, 64, 83, 691},  {83, 49, 84, 0},    {85, 51, 80, 0},   {86, 53, 77, 633},
    {87, 53, 77, 633}, {88, 53, 77, 633},  {89, 92, 93, 600},  {90, 61, 72, 595}, {91, 63, 74, 605},
    {92, 62, 73, 600}, {93, 90, 91, 595},  {94, 94, 95, 605},  {95, 67, 70, 594}, {96, 66, 71, 594},
    {97, 65, 78, 635}, {102, 69, 87, 723}, {114, 68, 76, 613},
};

const iKind* iFindKind(int32_t kind) {
    for (const iKind& k : kKinds) {
        if (k.kind == kind) {
            return &k;
        }
    }
    return nullptr;
}

KzArenaEncounter* gEncounter = nullptr;

} // namespace

KzArenaEncounter::KzArenaEncounter(KzRoomServices* services) : services(services) {
    gEncounter = this;
}

KzArenaEncounter::~KzArenaEncounter() {
    // The monsters go before the name tree, because SetUpMonster handed each of them a pointer to
    // it.
    DeleteAll();
    delete nameTree;
    // A newer set may have taken the pointer already; then it must stay.
    if (gEncounter == this) {
        gEncounter = nullptr;
    }
}

KzArenaEncounter* KzArenaEncounter::Current() {
    return gEncounter;
}

int32_t KzArenaEncounter::KindNouns(int32_t kind, int32_t* dead) {
    const iKind* k = iFindKind(kind);
    const int32_t living = k != nullptr ? k->living : kUnknownNoun;
    if (dead != nullptr) {
        *dead = k != nullptr ? k->dead : living;
    }
    return living;
}

int32_t KzArenaEncounter::PointsFlag(int32_t kind) {
    const iKind* k = iFindKind(kind);
    return k != nullptr ? k->points : 0;
}

void KzArenaEncounter::AwardKill(int32_t kind) {
    KzHeroStats* stats = services->heroStats;
    const int32_t flag = PointsFlag(kind);
    if (stats != nullptr && flag != 0 && stats->IsFighterOrPaladin()) {
        stats->ScoreFlag(flag);
    }
}

// The tree is made on first use and kept for the set's life. If creation fails the result is null
// and the next call tries again.
KzMessageTree* KzArenaEncounter::Names() {
    if (nameTree == nullptr) {
        nameTree = services->CreateMessageTree(kNameFile);
    }
    return nameTree;
}

int32_t KzArenaEncounter::Spawn(int32_t* entryList, uint32_t code) {
    DeleteAll();
    const KzEncounterCode groups = KzEncounterCode::Decode(code, kSlots);
    Names();
    for (const KzEncounterGroup& group : groups.groups) {
        for (int32_t n = 0; n < group.count && count < kSlots; ++n) {
            KzCharacter* monster = SpawnMonster(group.kind, entryList);
            if (monster == nullptr) {
                // A monster that could not be made uses up its turn in the group and its entry
                // point, but no slot, so the filled slots stay contiguous.
                continue;
            }
            monsters[count] = monster;
            ids[count] = monster->id;
            ++count;
        }
    }
    return count;
}

KzCharacter* KzArenaEncounter::SpawnMonster(int32_t kind, int32_t* entryList) {
    // A random entry; when it is taken the next free one after it (the last
    // looked at when all are taken).
    int32_t i = services->game->Random(kSpawnEntries);
    if (i < 0 || i >= kSpawnEntries) {
        i = 0;
    }
    // Wraps at the end of the list: with entries 16, 17 and 0 taken and a draw of 16, the search
    // goes to 17, 0 and 1 and stops at 1. It moves on at most 17 times, so a full list ends the
    // loop as well.
    for (int32_t looked = 1; entryList[i] == -1 && looked < kSpawnEntries; ++looked) {
        i = (i + 1) % kSpawnEntries;
    }
    entryList[i] = -1;
    const int32_t noun = KindNouns(kind, nullptr);
    KzMessageTree* tree = Names();
    const char* name = tree != nullptr ? tree->GetText(noun, 4, 1, 1) : nullptr;
    KzCharacter* monster = services->CreateMonster(kind, name != nullptr ? name : "", i, nullptr);
    if (monster == nullptr) {
        return nullptr;
    }
    SetUpMonster(monster);
    return monster;
}

void KzArenaEncounter::SetUpMonster(KzCharacter* monster) {
    monster->SetMessageTree(Names(), static_cast<int16_t>(KindNouns(monster->typeCode, nullptr)));
    monster->deathCallback = OnMonsterDeath;
    monster->targetFilter = MayTarget;
    if (monster->typeCode == kDragonling) {
        monster->SetCombatMode(kFightState);
    }
}

// A monster of the room by id: a character with statistics, not the hero.
KzCharacter* KzArenaEncounter::FindMonster(int32_t id) const {
    KzWorldObject* object = services->FindRoomObject(id);
    if (object == nullptr || object->type != kKzCharacterType ||
        object == static_cast<KzWorldObject*>(services->game->hero)) {
        return nullptr;
    }
    auto* character = static_cast<KzCharacter*>(object);
    return character->GetStats() != nullptr ? character : nullptr;
}

void KzArenaEncounter::Restore(const int32_t (&saved)[kSlots]) {
    DeleteAll();
    Names();
    for (int32_t i = 0; i < kSlots; ++i) {
        KzCharacter* monster = saved[i] != 0 ? FindMonster(saved[i]) : nullptr;
        for (int32_t j = 0; monster != nullptr && j < i; ++j) {
            if (monsters[j] == monster) {
                monster = nullptr; // one monster in two slots would be deleted twice
            }
        }
        if (monster == nullptr) {
            continue;
        }
        // The monster keeps its old slot number, so the slots can have gaps after a restore and
        // count is then not the index of the next free one.
        monsters[i] = monster;
        ids[i] = saved[i];
        SetUpMonster(monster);
        ++count;
    }
}

int32_t KzArenaEncounter::Announce() {
    int32_t alive = 0;
    int32_t kind = 0;
    for (const KzObjectRef<KzCharacter>& m : monsters) {
        if (m != nullptr && m->motion.motion != kLyingDead) {
            // The first living monster gives the noun for the whole line, even in a mixed group:
            // two of kind 80 ahead of one of kind 86 are announced as three of noun 64.
            if (alive == 0) {
                kind = m->typeCode;
            }
            ++alive;
        }
    }
    KzMessageTree* tree = Names();
    if (alive == 0 || tree == nullptr) {
        return 0;
    }
    const int32_t noun = KindNouns(kind, nullptr);
    if (alive == 1) {
        services->ShowMessageText2(tree, noun, kCountedVerb, kOneCondition, 1);
        return 1;
    }
    const char* text = tree->GetText(noun, kCountedVerb, kManyCondition, 1);
    if (text == nullptr || services->interfaceMgr == nullptr) {
        return 1;
    }
    char line[256] = {};
    services->FormatInt(text, line, sizeof line, alive);
    services->interfaceMgr->ShowCaption(line, KzVector{1.0, 1.0, 1.0});
    return 1;
}

void KzArenaEncounter::Pause() {
    for (int32_t i = 0; i < kSlots; ++i) {
        KzCharacter* m = monsters[i];
        if (m == nullptr) {
            continue;
        }
        // Resume puts these two values back. A second Pause without a Resume between would save
        // the combat mode 0 set below over the real one.
        savedState[i] = m->combatMode;
        savedMotion[i] = m->motion.motion;
        m->SetCombatMode(0);
        if (services->spells != nullptr) {
            services->spells->RemoveByKey(m);
        }
    }
    // From here MayTarget answers 0 for every pair until Resume.
    active = 0;
}

void KzArenaEncounter::Resume() {
    for (int32_t i = 0; i < kSlots; ++i) {
        if (KzCharacter* m = monsters[i]) {
            m->SetCombatMode(savedState[i]);
            m->SetMotion(savedMotion[i]);
        }
    }
    active = 1;
}

void KzArenaEncounter::SetWayPoint(int32_t entry) {
    for (const KzObjectRef<KzCharacter>& m : monsters) {
        if (m != nullptr && m->GetStats() != nullptr) {
            static_cast<KzCombatant*>(m.Get())->AddWayPoint(1, entry, 0);
        }
    }
}

void KzArenaEncounter::DeleteAll() {
    for (int32_t i = 0; i < kSlots; ++i) {
        KzCharacter* m = monsters[i];
        // The slot is emptied before the delete, so nothing that runs during it can find the dying
        // monster there.
        monsters[i] = nullptr;
        delete m;
        ids[i] = 0;
        savedState[i] = 0;
        savedMotion[i] = 0;
    }
    count = 0;
}

// The monster stays in its slot after death; its noun changes to the dead one and the kill is
// scored. Announce leaves it out by its motion.
int32_t KzArenaEncounter::OnMonsterDeath(KzCharacter* monster) {
    KzArenaEncounter* set = Current();
    if (set == nullptr || monster == nullptr) {
        return 1;
    }
    int32_t dead = 0;
    KindNouns(monster->typeCode, &dead);
    monster->SetMessageTree(set->Names(), static_cast<int16_t>(dead));
    set->AwardKill(monster->typeCode);
    return 1;
}

int32_t KzArenaEncounter::MayTarget(KzCharacter*, KzCharacter*) {
    KzArenaEncounter* set = Current();
    return set != nullptr ? set->active : 1;
}
