/*
 * Runs the hero's per-frame upkeep, its arrival callback, and the sending of its equipment and
 * gauges. Update adds up frame time and calls WaterUpkeep once for each full period; that step
 * works on a counter and flags in the game state, which outlast the room, and hurts the hero by
 * delivering attacks to it. Both send methods gather the present values and leave it to
 * SendIfChanged to compare them with the last ones sent, so they can be called often without
 * repeating a message.
 */
#include "game/world/KzHero.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzByteWriter.h"
#include "game/frame/KzGame.h"
#include "game/world/KzScript.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The base class is given kind 0; the body comes from the class code, which is set as the model
// number here.
KzHero::KzHero(int32_t id, int32_t code, const char* name, int32_t player)
    : KzPlayerCharacter(id, 0, name, player), stats(this), classCode(code) {
    modelNumber = code;
    typeCode = kHeroModel;
    // Drawn at scale 1 like every character: the body's size in a room is
    // the model's, as its animations pose it.
}

KzHero::~KzHero() {
    if (gKzGame != nullptr && gKzGame->hero == this) {
        gKzGame->hero = nullptr;
    }
}

void KzHero::Save(KzByteWriter& out) const {
    KzPlayerCharacter::Save(out);
    out.I32(classCode);
}

bool KzHero::Load(KzByteReader& in) {
    if (!KzPlayerCharacter::Load(in)) {
        return false;
    }
    classCode = in.I32();
    return in.Ok();
}

// The hooks of the room before are dropped ahead of the base call, so a hook set while that call
// runs stays.
void KzHero::Activate(KzWorldHost* newHost, int32_t argument) {
    notifyHook = nullptr;
    attackCallback = nullptr;
    spellCallback = nullptr;
    targetFilter = nullptr;
    targetable = nullptr;
    deathCallback = nullptr;
    inputHook = nullptr;
    keyboardHook = nullptr;
    busy = 0;
    KzPlayerCharacter::Activate(newHost, argument);
}

namespace {

constexpr int32_t kUnderWaterFlag = 551;
constexpr int32_t kBreathingItem = 101185;
constexpr int32_t kDrowning = 900;

struct WaterStage {
    int32_t level, flag, condition;
};
constexpr WaterStage kWaterStages[] = {{90, 559, 147}, {240, 560, 146}, {420, 561, 148}, {600, 562, 149}};
constexpr int32_t kWaterAmbience = 9;
constexpr int32_t kLastStageSound = 60242;

} // namespace

void KzHero::OnCommandEnd(int32_t code) {
    // Dying or lying down is no arrival: the callback then stays set and waits for a later command
    // to end.
    const bool walkOrTurn = code != kKzCmdDie && code != kKzCmdLieDown;
    if (walkOrTurn && arrival != nullptr) {
        // Copied and cleared before the call, so the callback runs once and may itself set the
        // next arrival; clearing afterwards would lose that one.
        const ArrivalFn fn = arrival;
        const intptr_t argument = arrivalArgument;
        arrival = nullptr;
        arrivalArgument = 0;
        fn(this, argument);
    }
}

bool KzHero::Update() {
    upkeepTime += KzCurrentScriptRunner().FrameTime();
    // A long frame makes up for missed steps: 2500 ms runs two and keeps 500 ms for the next
    // frame.
    while (upkeepTime >= kUpkeepPeriod) {
        upkeepTime -= kUpkeepPeriod;
        WaterUpkeep();
    }
    return KzPlayerCharacter::Update();
}

void KzHero::WaterUpkeep() {
    KzRulesHost& rules = KzRules();
    GameStateBlock* state = rules.GameState();
    if (state == nullptr) {
        return;
    }
    if (!state->Flag(kUnderWaterFlag) || rules.ItemInUse(kBreathingItem)) {
        // The counter doubles as the sign that there is something to undo, so the flags are
        // cleared once, not on each dry step. Putting the breathing item to use resets it in the
        // same way.
        if (state->rules1516 != 0) {
            state->rules1516 = 0;
            for (const WaterStage& stage : kWaterStages) {
                state->SetFlag(stage.flag, false);
            }
        }
        return;
    }
    // At 30 a step the first stage (90) comes with the third step and drowning (900) with the
    // thirtieth; at 20 it takes five and 45.
    const int32_t add = stats.UseSkill(15, 100, 0) != 0 ? 20 : 30;
    // The count comes with saved games: it stops at the int range.
    state->rules1516 = static_cast<int32_t>(std::min<int64_t>(int64_t{state->rules1516} + add, INT32_MAX));
    KzAttackRecord water;
    water.kind = kKzAttackWater;
    water.strength = add;
    DeliverAttack(*this, water, 51);
    // A stage's flag keeps its text from showing again on later steps. All four are tested each
    // time, so a counter that starts high, as from a saved game, catches up on several at once.
    for (const WaterStage& stage : kWaterStages) {
        if (state->rules1516 >= stage.level && !state->Flag(stage.flag)) {
            state->SetFlag(stage.flag, true);
            rules.ShowMessage(1, 8, stage.condition, 1, 0);
            if (stage.flag == kWaterStages[0].flag) {
                rules.SetAmbience(kWaterAmbience);
            }
            if (stage.flag == kWaterStages[3].flag) {
                rules.PlaySound(kLastStageSound, 1.0);
            }
        }
    }
    if (state->rules1516 >= kDrowning) {
        KzAttackRecord drown;
        // This kind carries no strength: KzHeroStats::TakeDamage takes all the health that is
        // left.
        drown.kind = kKzAttackWhole;
        DeliverAttack(*this, drown, 51);
    }
}

void KzHero::SendEquipmentUpdate() {
    // The places of the rules host in the order of the equipment slots.
    static constexpr int32_t kPlaces[kEquipSlots] = {KzRulesHost::kWeapon, KzRulesHost::kShield,
                                                     KzRulesHost::kBody, KzRulesHost::kHead,
                                                     KzRulesHost::kAccessory};
    int32_t worn[kEquipSlots];
    for (int32_t slot = 0; slot < kEquipSlots; ++slot) {
        worn[slot] = KzRules().EquippedItem(kPlaces[slot]);
    }
    SendIfChanged(kEquipmentProperty, worn, sentEquipment, kEquipSlots);
}

void KzHero::SendGauges() {
    const int32_t now[kGaugeValues] = {stats.GetRaw(KzStats::kHealth),
                                       stats.GetRaw(KzStats::kStamina),
                                       stats.GetRaw(KzStats::kMagic),
                                       stats.MaxHealth(),
                                       stats.MaxStamina(),
                                       stats.MaxMagic()};
    SendIfChanged(kGaugeProperty, now, sentGauges, kGaugeValues);
}

// Both arrays must hold count values. The sent arrays start at zero, so a first call with nothing
// but zeros sends nothing.
void KzHero::SendIfChanged(int32_t code, const int32_t* now, int32_t* last, int32_t count) {
    const size_t bytes = sizeof(int32_t) * static_cast<size_t>(count);
    if (std::memcmp(now, last, bytes) == 0) {
        return;
    }
    // Noted before the send, so a call that comes back here with the same values stops at the
    // comparison.
    std::memcpy(last, now, bytes);
    KzByteWriter out;
    for (int32_t i = 0; i < count; ++i) {
        out.I32(now[i]);
    }
    SendProperty(code, static_cast<int32_t>(out.Data().size()), out.Data().data());
}
