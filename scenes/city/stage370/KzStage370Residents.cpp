// Room 370: how the residents wake and come for the hero: the talks at the
// sleepers' places, the alarm, the fall through the window, the first hit
// on resident 66, resident 67's growing strength and the chain in which a
// defeated resident's fall wakes the next.
#include "scenes/city/stage370/KzStage370Room.h"

#include "game/ui/KzConversationPage.h"
#include "game/world/KzAttack.h"
#include "scenes/city/stage370/KzStage370Keys.h"
#include "scenes/framework/KzModule.h"

#include <algorithm>
#include <cmath>

using namespace stage370;

namespace {

// Turns the sleeping residents into opponents by queueing scripts of door, walk, speech and target
// steps. TalkAtSpot opens a conversation whose hook either wakes one resident through iWakeSleeper
// or, at spot 21, sends out those still in through WakeBlock. These wakes and Alarm call AlertAll
// first, which closes the four spots to further talks. The attack filters and defeat callbacks are
// installed by SetUpResidents and find the room through Current(). Scripts play out over time,
// whereas attack values and marks are set directly.
struct iSpotTalk {
    int16_t noun;
    int32_t KzStage370Room::*mark;
    int32_t entry;
    int32_t (*hook)(KzConversationHookArgs*, int32_t);
};

} // namespace

// A noun missing from the table does nothing. An open spot queues a walk to its entry and then the
// conversation in file 375; a closed one gives a fixed message and queues no walk.
void KzStage370Room::TalkAtSpot(int32_t noun) {
    const iSpotTalk talks[] = {
        {kSpot5, &KzStage370Room::spot5Closed, 6, OnSpotTalk5},
        {kSpot14, &KzStage370Room::spot14Closed, 11, OnSpotTalk14},
        {kSpot23, &KzStage370Room::spot23Closed, 7, OnSpotTalk23},
        {kSpot21, &KzStage370Room::spot21Closed, 14, OnSpotTalk21},
    };
    for (const iSpotTalk& t : talks) {
        if (t.noun != noun) {
            continue;
        }
        if (this->*t.mark == 1) {
            Say(tree375, 29, 8, 22);
            return;
        }
        KzScript* script = NewScript(noun == kSpot21 ? 20 : 5, false);
        // A script not yet started still belongs to this function, so it is deleted on the way
        // out; deleting null is harmless.
        if (script == nullptr || hero == nullptr) {
            delete script;
            return;
        }
        if (noun == kSpot21) {
            script->AddUnblockInput(kKzFromStart, 0, 1);
        } else {
            // An empty first step, so that the walk has a previous step to follow in either case.
            script->AddNoOp(kKzFromStart, 0);
        }
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, t.entry, 0);
        script->AddConversation(kKzAfterPrevious, 0, tree375, noun, 4, 0, TalkHook(t.hook), 1);
        script->Start();
        return;
    }
}

// A wake block: the resident's door opens, he is shown, walks out, the door
// takes its second value, he speaks and targets the hero; his attack value
// is set at once.
void KzStage370Room::WakeBlock(KzScript* script, int32_t r, int32_t secondDoorValue, int32_t exitEntry,
                               int32_t turn, int32_t condition, int32_t attackValue, bool unblockAfterWalk) {
    KzCombatant* resident = Resident(r);
    if (resident == nullptr) {
        return;
    }
    // Only residents 65, 67 and 68 may be passed: resident 66 would end up with door 122 and
    // resident 68's show code.
    const int32_t door = r == k65 ? kDoor121 : r == k67 ? kDoor123 : kDoor122;
    const int32_t show = r == k65 ? kShow65 : r == k67 ? kShow67 : kShow68;
    // The caller must have queued a first step already, because this chain begins with
    // kKzAfterPrevious.
    AddCode(script, kKzAfterPrevious, 1000, door, 1);
    AddCode(script, kKzAfterPrevious, 0, show);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 1000, resident, exitEntry, turn);
    if (unblockAfterWalk) {
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    }
    AddCode(script, kKzAfterPrevious, 500, door, secondDoorValue);
    script->AddSay(kKzAfterPrevious, 1000, tree370, kResidentRecords[r].noun370, 8, condition, nullptr);
    if (hero != nullptr) {
        script->AddSetTarget(kKzAfterPrevious, 0, resident, hero);
    }
    resident->SetAttackValue(attackValue);
}

// One sleeper woken by a talk at his place.
struct iSleeperWake {
    int32_t resident;
    int32_t door;
    int32_t show;
    int32_t command; // of the hero, 264 with this value
    int32_t exitEntry;
    int32_t exitDelay;
    int32_t say;
    int32_t speech; // resident 66's condition with verb 8
    int32_t speechAttack;
    int32_t attack;
    bool unblockFirst; // the hero's input comes back before the walk out
};

static int32_t iWakeSleeper(KzConversationHookArgs* record, int32_t kind, const iSleeperWake& w,
                            int32_t answer) {
    KzStage370Room* room = KzStage370Room::Current();
    // Anything but the chosen line with verb 4 and condition 12 leaves the room unchanged and
    // returns 1.
    if (room == nullptr || record == nullptr || kind != kKzTalkChosen || record->verb != 4 ||
        record->condition != 12) {
        return 1;
    }
    room->AlertAll();
    KzCombatant* resident = room->Resident(w.resident);
    // The true attaches OnHouseAtom, which the door, show and speech codes queued by AddCode rely
    // on.
    KzScript* script = room->NewScript(25, true);
    if (script == nullptr) {
        return answer;
    }
    script->AddBlockInput(kKzFromStart, 0);
    room->AddCode(script, kKzAfterPrevious, 500, w.door, 1);
    room->AddCode(script, kKzAfterPrevious, 0, w.show);
    if (room->hero != nullptr) {
        // The command's argument is the atom's third value.
        script->AddCommand(kKzAfterPrevious, 0, room->hero, 264, nullptr)->value[2] = KzScriptInt(w.command);
    }
    // Input is returned once, either here or after the door's second value, so exactly one of the
    // two branches has to run.
    if (w.unblockFirst) {
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    }
    if (resident != nullptr) {
        // Resident 68's wake has a delay of 2000, so his walk is queued with the step before it;
        // the other two have 0 and wait for that step to end.
        script->AddWalkToEntryFacing(w.exitDelay > 0 ? kKzWithPrevious : kKzAfterPrevious, w.exitDelay,
                                     resident, w.exitEntry, 0);
    }
    room->AddCode(script, kKzAfterPrevious, 500, w.door, 0);
    if (!w.unblockFirst) {
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    }
    script->AddSay(kKzAfterPrevious, 500, room->tree370, kResidentRecords[w.resident].noun370, 8, w.say,
                   nullptr);
    if (resident != nullptr && room->hero != nullptr) {
        script->AddSetTarget(kKzAfterPrevious, w.resident == KzStage370Room::k68 ? 1000 : 0, resident,
                             room->hero);
    }
    // The three values are verb, condition and attack value, in the order Resident66Speech takes
    // them.
    room->AddCode(script, kKzAfterPrevious, 0, KzStage370Room::kSpeech66, 8, w.speech, w.speechAttack);
    script->Start();
    room->SetAttack(w.resident, w.attack);
    return answer;
}

int32_t KzStage370Room::OnSpotTalk5(KzConversationHookArgs* record, int32_t kind) {
    static constexpr iSleeperWake kWake{k68, kDoor122, kShow68, 39, 35, 2000, 3, 3, 109, 109, false};
    return iWakeSleeper(record, kind, kWake, 0);
}

int32_t KzStage370Room::OnSpotTalk23(KzConversationHookArgs* record, int32_t kind) {
    static constexpr iSleeperWake kWake{k67, kDoor123, kShow67, 42, 22, 0, 8, 8, 109, 41, false};
    return iWakeSleeper(record, kind, kWake, 0);
}

int32_t KzStage370Room::OnSpotTalk14(KzConversationHookArgs* record, int32_t kind) {
    // Of the three single wakes, the one that gives the hero his input back before the resident
    // walks out and whose hook returns 1 after acting.
    static constexpr iSleeperWake kWake{k65, kDoor121, kShow65, 37, 29, 0, 7, 7, 39, 39, true};
    return iWakeSleeper(record, kind, kWake, 1);
}

int32_t KzStage370Room::OnSpotTalk21(KzConversationHookArgs* record, int32_t kind) {
    KzStage370Room* room = Current();
    if (room == nullptr || record == nullptr || kind != kKzTalkChosen || record->verb != 4) {
        return 1;
    }
    if (record->condition == 12) {
        room->Say(room->tree375, 29, 8, 8);
        return 0;
    }
    if (record->condition != 3) {
        return 1;
    }
    room->AlertAll();
    KzScript* script = room->NewScript(35, true);
    if (script == nullptr || room->hero == nullptr) {
        delete script;
        return 0;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 500, room->hero, 14, 0);
    script->AddSay(kKzAfterPrevious, 0, room->tree370, 5, 8, 9, nullptr);
    room->AddCode(script, kKzAfterPrevious, 0, kSpeech66, 8, 9, 42);
    // Out is also true for a missing resident, so neither he nor a defeated one gets a wake block.
    if (!room->Out(k65)) {
        room->WakeBlock(script, k65, 0, 29, 0, 9, 42, true);
    }
    if (!room->Out(k67)) {
        room->WakeBlock(script, k67, 1, 30, 0, 9, 42, true);
    }
    if (!room->Out(k68)) {
        room->WakeBlock(script, k68, 1, 35, 0, 14, 42, true);
    }
    // If all three are out, no wake block is queued, and this step is then the one that lifts the
    // block on input set at the start.
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
    return 0;
}

// The lock picks at hot spot 21: the house wakes.
void KzStage370Room::Alarm() {
    AlertAll();
    KzScript* script = NewScript(25, true);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 500, hero, 14, 0);
    // Input comes back as soon as the hero has walked to entry 14, so the wake blocks below are
    // told not to return it.
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddSay(kKzAfterPrevious, 0, tree370, 5, 8, 9, nullptr);
    AddCode(script, kKzAfterPrevious, 0, kSpeech66, 8, 9, 42);
    // With both blocks the script holds 5 + 6 + 6 = 17 steps of the 25 asked for. A step added to
    // WakeBlock counts twice here and up to three times in OnSpotTalk21.
    if (!Out(k65)) {
        WakeBlock(script, k65, 0, 29, 0, 9, 42, false);
    }
    if (!Out(k67)) {
        WakeBlock(script, k67, 1, 30, 0, 9, 42, false);
    }
    script->Start();
}

// Key 0 in the window: he loses his hold and falls into the room, where
// resident 66 finds him.
void KzStage370Room::Fall() {
    // Update stops its distance watch while fell is nonzero, so the meeting with resident 66 is
    // left to the script below.
    fell = 1;
    if (hero == nullptr) {
        return;
    }
    hero->motion.jumpHeight = 0.5;
    hero->keyboardHook = nullptr;
    KzCombatant* r66 = Resident(k66);
    if (r66 != nullptr) {
        // SetUpResidents puts a sleeping resident 66 in motion 4; he is taken out of it before he
        // is told to walk.
        r66->SetMotion(0);
    }
    KzScript* script = NewScript(25, false);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPlaceAtEntryPosition(kKzAfterPrevious, 0, hero, 27);
    script->AddPreloadSound(kKzAfterPrevious, 0, kFallSound);
    script->AddPreloadSound(kKzAfterPrevious, 0, kLandSound);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 8, 3);
    script->AddAnimate(kKzWithPrevious, 1850, hero, 30, 0);
    script->AddPlaySample(kKzWithPrevious, 10, kFallSound, 1.0, 0);
    if (r66 != nullptr) {
        script->AddWalkToTarget(kKzAfterPrevious, 0, r66, 0);
    }
    script->AddSay(kKzAfterPrevious, 0, tree370, 1, 28, 1, nullptr);
    if (r66 != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 0, r66, 22, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 1000, kLandSound, 1.0, 0);
    script->AddNoticeMessage(kKzWithPrevious, 1000, 35, 0, -1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

int32_t KzStage370Room::Resident66AttackFilter(KzCharacter* character, KzAttackRecord*, int32_t*) {
    KzStage370Room* room = Current();
    // firstHit makes the speech a one-time answer: it is cleared below, and while it is not 1 hits
    // pass straight through. The return is 1 on every path and the attack record is not touched.
    if (room == nullptr || room->firstHit != 1) {
        return 1;
    }
    room->Resident66Speech(8, 2, 35);
    if (character != nullptr) {
        character->SendProperty17(kHostile);
    }
    room->firstHit = 0;
    return 1;
}

// Each hit raises resident 67's values by what it carried, up to a bound of
// growth, and a hit that would take his last health does him no harm.
int32_t KzStage370Room::Resident67AttackFilter(KzCharacter*, KzAttackRecord* attack, int32_t*) {
    KzStage370Room* room = Current();
    if (room == nullptr || attack == nullptr) {
        return 1;
    }
    KzCombatant* r67 = room->Resident(k67);
    if (r67 == nullptr) {
        return 1;
    }
    // The hit is judged against his health as it stands when it lands.
    const KzStats* stats = r67->GetStats();
    const int32_t health = stats != nullptr ? stats->value[KzStats::kHealth] : 0;
    const int32_t a = std::clamp(attack->strength, 0, kMostResidentValueGrowth);
    if (room->resident67Growth < kMostResidentValueGrowth) {
        // Growth is cut to what is left of the bound: with 3 left, a hit of strength 10 gives 3,
        // so the total cannot pass kMostResidentValueGrowth.
        const int32_t grow = std::min(a, kMostResidentValueGrowth - room->resident67Growth);
        room->resident67Growth += grow;
        auto* monster = static_cast<KzMonster*>(r67);
        // Fractions are dropped: a growth of 5 passes 25 for value 1, 5 for values 3 and 8, 12 for
        // values 5 and 6, and 2 for value 10.
        monster->SetBaseValue(1, static_cast<int32_t>(std::trunc(5.0 * grow)), 1);
        monster->SetBaseValue(3, grow, 1);
        monster->SetBaseValue(8, grow, 1);
        monster->SetBaseValue(5, static_cast<int32_t>(std::trunc(2.5 * grow)), 1);
        monster->SetBaseValue(6, static_cast<int32_t>(std::trunc(2.5 * grow)), 1);
        monster->SetBaseValue(10, static_cast<int32_t>(std::trunc(0.5 * grow)), 1);
    }
    // With 20 health a hit of 20 is set to 0 and a hit of 19 stands. The growth above was taken
    // from the full strength, so a voided blow can still strengthen him.
    if (stats != nullptr && health - attack->strength <= 0) {
        attack->strength = 0;
    }
    return 1;
}

// The defeat chain: the first of the choices that is not out is woken,
// unless it is fighting already.
void KzStage370Room::WakeNext(int32_t first, int32_t second, int32_t third) {
    for (int32_t r : {first, second, third}) {
        // A -1 fills the unused place in the shorter chains.
        if (r < 0 || Out(r)) {
            continue;
        }
        // One already fighting ends the search: if resident 66 falls while 68 fights, nobody is
        // woken, even with 65 still asleep.
        if (!Fighting(r)) {
            Wake(r);
        }
        return;
    }
}

void KzStage370Room::Wake(int32_t r) {
    KzCombatant* resident = Resident(r);
    KzScript* script = NewScript(20, true);
    if (script == nullptr || resident == nullptr) {
        delete script;
        return;
    }
    switch (r) {
    case k68:
        AddCode(script, kKzFromStart, 500, kDoor122, 1);
        AddCode(script, kKzAfterPrevious, 0, kShow68);
        script->AddWalkToEntryFacing(kKzWithPrevious, 2000, resident, 35, 1);
        AddCode(script, kKzAfterPrevious, 500, kDoor122, 0);
        script->AddSay(kKzAfterPrevious, 500, tree370, 3, 8, 3, nullptr);
        break;
    case k65:
        script->AddNoOp(kKzFromStart, 0);
        AddCode(script, kKzAfterPrevious, 1000, kDoor121, 1);
        AddCode(script, kKzAfterPrevious, 0, kShow65);
        script->AddWalkToEntryFacing(kKzAfterPrevious, 1000, resident, 29, 0);
        AddCode(script, kKzAfterPrevious, 500, kDoor121, 0);
        script->AddSay(kKzAfterPrevious, 1000, tree370, 4, 8, 6, nullptr);
        break;
    // Stands for resident 67; the defeat chains never pass resident 66.
    default:
        AddCode(script, kKzFromStart, 1000, kDoor123, 1);
        AddCode(script, kKzAfterPrevious, 0, kShow67);
        script->AddWalkToEntryFacing(kKzAfterPrevious, 1000, resident, 30, 0);
        AddCode(script, kKzAfterPrevious, 500, kDoor123, 1);
        script->AddSay(kKzAfterPrevious, 1000, tree370, 2, 8, 6, nullptr);
        break;
    }
    if (hero != nullptr) {
        script->AddSetTarget(kKzAfterPrevious, r == k68 ? 1000 : 0, resident, hero);
    }
    script->Start();
    resident->SetAttackValue(r == k68 ? 109 : r == k65 ? 55 : 37);
}

// Resident 67 comes last in each of the three chains and has no defeat callback of his own, so the
// waking ends with him. Resident 66 is in none of them.
int32_t KzStage370Room::OnResident66Defeated(KzCharacter*) {
    if (KzStage370Room* room = Current()) {
        room->WakeNext(k68, k65, k67);
    }
    return 1;
}

int32_t KzStage370Room::OnResident68Defeated(KzCharacter*) {
    if (KzStage370Room* room = Current()) {
        room->WakeNext(k65, k67, -1);
    }
    return 1;
}

int32_t KzStage370Room::OnResident65Defeated(KzCharacter*) {
    if (KzStage370Room* room = Current()) {
        room->WakeNext(k68, k67, -1);
    }
    return 1;
}
