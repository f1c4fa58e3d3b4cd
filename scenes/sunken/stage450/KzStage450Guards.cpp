// Room 450: the nine tritons and the shark of the world list, their set-up,
// the operations that calm or mark them, the items used on a triton (the
// alarm and the knock-out blow) and what their deaths score.
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/sunken/stage450/KzStage450Room.h"

namespace {

// Slot n holds the triton with id 110 + n, so slot 3 is id 113. OnTritonDied relies on that order
// when it picks the next one to alert.
constexpr int32_t kFirstTriton = 110;
constexpr int32_t kSharkId = 124;
// Raised by any item other than 103 used on a triton and by a failed blow. While it is set,
// TritonUsedItem turns down each further blow without a skill check.
constexpr int32_t fTritonAlarm = 524;
constexpr int32_t fTritonDead = 525;
constexpr int32_t pfDidBlackJack = 610;
constexpr int32_t pfShark = 697;
constexpr int32_t pfTriton = 714;
constexpr int32_t kBlackjack = 103;
// The knock-out script puts a triton in this motion, and OnTritonEvent compares against it, so
// both must use the same value.
constexpr int32_t kLyingDead = 0x8000;
constexpr int32_t kEngaged = 4;
constexpr int32_t kSharkPatrol[] = {32, 33, 34, 36, 37, 38, 39, 40, 41, 42};
constexpr int32_t kTritonNoun = 55;
constexpr int32_t kSharkNoun = 56;
// The last slot passes no alert on and is not searched at a death.
constexpr int32_t kSearchedSlots = KzStage450Room::kTritons - 1;

} // namespace

// A monster of the room by id: a character with statistics, not the hero.
KzCharacter* KzStage450Room::FindMonster(int32_t id) const {
    // The type is tested before the cast, and the hero is ruled out because he is in the world as
    // a character too. A character without statistics also gives null, so callers must expect an
    // empty slot.
    KzWorldObject* object = services->FindRoomObject(id);
    if (object == nullptr || object->type != kKzCharacterType || object == hero) {
        return nullptr;
    }
    auto* character = static_cast<KzCharacter*>(object);
    return character->GetStats() != nullptr ? character : nullptr;
}

bool KzStage450Room::Alive(KzCharacter* character) {
    return character != nullptr && character->IsAlive();
}

// Init must have set hero and tree450 before this runs. Combat states, the shark's patrol and its
// message tree are set on a fresh entry only; callbacks, hooks and property 12 are set again on a
// restored one.
void KzStage450Room::SetUpGuards(int32_t restored) {
    for (int32_t n = 0; n < kTritons; ++n) {
        tritons[n] = FindMonster(kFirstTriton + n);
    }
    shark = FindMonster(kSharkId);
    if (restored == 0) {
        // Just slots 0 and 1 start out engaged. OnTritonDied brings in the others one by one as
        // their neighbours fall.
        for (int32_t n = 0; n < 2; ++n) {
            if (Alive(tritons[n])) {
                static_cast<KzMonster*>(tritons[n].Get())->SetCombatState(kEngaged);
            }
        }
        if (KzCharacter* s = shark) {
            auto* combatant = static_cast<KzCombatant*>(s);
            for (int32_t entry : kSharkPatrol) {
                combatant->AddPatrolPoint(entry, 0);
            }
            s->SetMessageTree(tree450, kSharkNoun);
        }
    }
    // Tritons that are already dead get the hooks as well, since the test here is for a filled
    // slot and not for life.
    for (KzObjectRef<KzCharacter>& slot : tritons) {
        if (KzCharacter* triton = slot) {
            triton->deathCallback = OnTritonDied;
            static_cast<KzCombatant*>(triton)->SetProperty12(61);
            triton->SetMessageTree(tree450, kTritonNoun);
            triton->notifyHook = OnTritonEvent;
        }
    }
    if (KzCharacter* s = shark) {
        s->angleX = 0.2; // the third of its orientation values (heading, y, x)
        static_cast<KzCombatant*>(s)->SetProperty12(62);
        s->deathCallback = OnSharkDied;
    }
}

// The scripts that take the hero through a door or passage call this with 0 first. Dead tritons
// and empty slots are passed over.
void KzStage450Room::SetTritonsCombatState(int32_t mode) {
    for (KzObjectRef<KzCharacter>& slot : tritons) {
        if (Alive(slot)) {
            static_cast<KzMonster*>(slot.Get())->SetCombatState(mode);
        }
    }
}

// Unlike the combat state, the property goes to dead tritons too. It replaces the 61 given in
// SetUpGuards.
void KzStage450Room::SetTritonsProperty(int32_t value) {
    for (KzObjectRef<KzCharacter>& slot : tritons) {
        if (KzCharacter* triton = slot) {
            static_cast<KzCombatant*>(triton)->SetProperty12(value);
        }
    }
}

int32_t KzStage450Room::OnTritonEvent(KzCharacter* triton, int32_t type, KzRoomEvent* event) {
    KzStage450Room* room = Current();
    if (room == nullptr || triton == nullptr) {
        return 1;
    }
    switch (type) {
    case KzQueryOf(kKzEventUseItem):
        // A triton lying in the knock-out motion answers 0 to the item query, any other one 1.
        return triton->motion.motion == kLyingDead ? 0 : 1;
    case kKzEventUseItem:
        return event != nullptr ? room->TritonUsedItem(triton, event->verb) : 1;
    case kKzEventQueryReach:
        return 0;
    default:
        return 1;
    }
}

// Item 103 tries the knock-out blow and returns 0; any other item raises the alarm and returns 1.
// The blow succeeds only if the alarm flag is clear, the hero is not engaged, and checks of skill
// 12 at 400 and then skill 6 at 370 both pass.
int32_t KzStage450Room::TritonUsedItem(KzCharacter* triton, int32_t verb) {
    KzScript* script = NewScript(verb == kBlackjack ? 10 : 5);
    if (script == nullptr) {
        return 1;
    }
    // Timed against the atom added just before it, so the triton turns on the hero 500 after its
    // message begins. It has to be called right after the AddSay.
    const auto attacks = [&] { script->AddSetTarget(kKzWithPrevious, 500, triton, hero); };
    if (verb != kBlackjack) {
        script->AddSay(kKzFromStart, 0, tree450, 54, 8, 16, nullptr);
        attacks();
        script->Start();
        SetFlag(fTritonAlarm, true);
        return 1;
    }
    script->AddBlockInput(kKzFromStart, 0);
    KzHeroStats* stats = services->heroStats;
    if (Flag(fTritonAlarm)) {
        script->AddSay(kKzAfterPrevious, 0, tree450, 54, 8, 13, nullptr);
        attacks();
    } else if (hero->combatMode == kEngaged || stats == nullptr || stats->SkillCheck(12, 400, 0) == 0) {
        // This branch also takes the case of missing hero statistics, which is why the branches
        // after it can use stats without a test.
        script->AddSay(kKzAfterPrevious, 0, tree450, 55, 8, 14, nullptr);
        attacks();
        SetFlag(fTritonAlarm, true);
    } else if (stats->SkillCheck(6, 370, 0) == 0) {
        script->AddSay(kKzAfterPrevious, 0, tree450, 54, 8, 15, nullptr);
        attacks();
        SetFlag(fTritonAlarm, true);
    } else {
        // State and health change at once, while the fall is only queued. OnTritonDied counts a
        // death only at health 0.
        static_cast<KzMonster*>(triton)->SetCombatState(0);
        if (KzStats* tritonStats = triton->GetStats()) {
            tritonStats->SetHealth(0);
        }
        script->AddSetMotion(kKzAfterPrevious, 0, triton, kLyingDead);
        script->AddAnimate(kKzAfterPrevious, 0, triton, 22, 2);
        script->AddSendProperty17(kKzAfterPrevious, 0, triton, 0);
        script->AddPlaySample(kKzFromStart, 0, 60275, 1.0, 0);
        stats->ScoreFlagShared(pfDidBlackJack);
    }
    // Gives back the input blocked at the start of the blow; all four outcomes run into this line.
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
    return 0;
}

// Passes the fight on along the row: the death of slot 3 (id 113) engages slot 4 (id 114) and sets
// it on the hero. If that neighbour is dead or absent, nobody further along is called.
int32_t KzStage450Room::OnTritonDied(KzCharacter* triton) {
    KzStage450Room* room = Current();
    KzStats* stats = triton != nullptr ? triton->GetStats() : nullptr;
    if (room == nullptr || stats == nullptr || stats->GetValue(KzStats::kHealth) != 0) {
        return 1;
    }
    int32_t slot = -1;
    // The search stops one short of the last slot, which keeps slot + 1 inside the array below.
    for (int32_t n = 0; n < kSearchedSlots && slot < 0; ++n) {
        slot = room->tritons[n] == triton ? n : -1;
    }
    if (slot < 0) {
        return 1;
    }
    if (KzCharacter* next = room->tritons[slot + 1]; Alive(next)) {
        static_cast<KzMonster*>(next)->SetCombatState(kEngaged);
        if (room->hero != nullptr) {
            next->SetTarget(room->hero);
        }
    }
    room->SetFlag(fTritonDead, true);
    if (room->services->heroStats != nullptr) {
        room->services->heroStats->ScoreFlag(pfTriton);
    }
    return 1;
}

int32_t KzStage450Room::OnSharkDied(KzCharacter*) {
    KzStage450Room* room = Current();
    if (room != nullptr && room->services->heroStats != nullptr) {
        room->services->heroStats->ScoreFlag(pfShark);
    }
    return 1;
}
